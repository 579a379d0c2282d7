/*
 * Runs one worker's share of the row estimation while other threads may call setAbort() and
 * rowsDone(). run() estimates each row outside the mutex and holds the lock only for the abort
 * flag and the row counter.
 */
#include "restimatorthread.h"

#include <QMutexLocker>

REstimatorThread::REstimatorThread(const REstimator *estimator, const REstimator::Packed *packed,
                                   const REstimator::RowTarget *target, int firstRow,
                                   int rowStep, int rowCount, double a, double b)
    : m_estimator(estimator), m_packed(packed), m_target(target), m_firstRow(firstRow),
      m_rowStep(rowStep), m_rowCount(rowCount), m_a(a), m_b(b)
{
}

REstimatorThread::~REstimatorThread()
{
    // Without a prior setAbort() this blocks until all remaining rows are done; with it, at most
    // the current row is finished.
    wait();
}

void REstimatorThread::setAbort()
{
    QMutexLocker lock(&m_mutex);
    m_abort = true;
}

bool REstimatorThread::isAborted()
{
    QMutexLocker lock(&m_mutex);
    return m_abort;
}

int REstimatorThread::rowsDone()
{
    QMutexLocker lock(&m_mutex);
    return m_rowsDone;
}

void REstimatorThread::run()
{
    for (int row = m_firstRow; row < m_rowCount; row += m_rowStep) {
        if (isAborted())
            return;
        m_estimator->estimateRowPacked(*m_packed, row, m_a, m_b, *m_target);
        QMutexLocker lock(&m_mutex);
        ++m_rowsDone;
        if (m_abort)
            return;
    }
}
