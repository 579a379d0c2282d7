/*
 * Runs the loop that rewrites the lock entry, and the calls that wake or end it through one mutex
 * and wait condition.
 */
#include "accesslockthread.h"

#include "raccesslock.h"

#include <QMutexLocker>

std::atomic<unsigned long> AccessLockThread::s_refreshMs{RefreshMs};

void AccessLockThread::setRefreshMsForTesting(unsigned long ms)
{
    s_refreshMs = ms > 0 ? ms : RefreshMs;
}

AccessLockThread::AccessLockThread(RAccessLock *lock) : QThread(nullptr), m_lock(lock) {}

AccessLockThread::~AccessLockThread()
{
    // Destroying a thread that still runs would abort the program.
    if (isRunning()) {
        stop();
        wait();
    }
}

void AccessLockThread::stop()
{
    QMutexLocker locker(&m_mutex);
    m_running = false;
    m_wakeUp.wakeAll();
}

void AccessLockThread::refresh()
{
    QMutexLocker locker(&m_mutex);
    m_wakeUp.wakeAll();
}

void AccessLockThread::run()
{
    QMutexLocker locker(&m_mutex);
    for (;;) {
        // Written with the mutex held, so a stop() or refresh() made meanwhile blocks until the
        // thread waits, and its wake-up is not lost.
        m_lock->writeEntry();
        if (!m_running)
            break;
        // The wait releases the mutex while it sleeps; a timeout simply goes round to the next
        // write.
        const bool woken = m_wakeUp.wait(&m_mutex, s_refreshMs.load());
        if (woken && !m_running)
            break;
    }
}
