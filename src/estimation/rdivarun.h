#ifndef RDIVARUN_H
#define RDIVARUN_H

#include "rdivamanager.h"

#include <QThread>

// One worker of RDivaManager::runJobs: runs its share of the job list and
// writes the outcome of each job into the shared result list at the job's
// index, which no other worker touches.
class RDivaManager::RDivaRunThread : public QThread
{
public:
    RDivaRunThread(RDivaManager *manager, const QList<RDivaJobWindow *> &jobs, int first, int count,
                   QVector<JobResult> *results);
    // Waits for the thread without a time limit.
    ~RDivaRunThread() override;

protected:
    void run() override;

private:
    RDivaManager *m_manager;
    QList<RDivaJobWindow *> m_jobs;
    int m_first;
    int m_count;
    QVector<JobResult> *m_results;
};

#endif
