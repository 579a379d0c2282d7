#ifndef RESTIMATORTHREAD_H
#define RESTIMATORTHREAD_H

#include "restimator.h"

#include <QMutex>
#include <QThread>

// One worker of weighted gridding: estimates the rows firstRow,
// firstRow + rowStep, ... below rowCount into the target arrays it is given
// (rows of other workers are never touched, so the arrays need no lock).
// The abort flag is written by the calling thread and read here after every
// row, both under the mutex; the destructor waits for run() to return, so
// deleting the worker joins it.
class REstimatorThread : public QThread
{
    Q_OBJECT

public:
    REstimatorThread(const REstimator *estimator, const REstimator::Packed *packed,
                     const REstimator::RowTarget *target,
                     int firstRow, int rowStep, int rowCount, double a, double b);
    ~REstimatorThread() override;

    void setAbort();
    bool isAborted();
    // Rows this worker has finished.
    int rowsDone();

protected:
    void run() override;

private:
    QMutex m_mutex;
    bool m_abort = false;
    const REstimator *m_estimator;
    const REstimator::Packed *m_packed;
    const REstimator::RowTarget *m_target;
    int m_firstRow;
    int m_rowStep;
    int m_rowCount;
    double m_a;
    double m_b;
    int m_rowsDone = 0;
};

#endif
