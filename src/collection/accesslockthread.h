#ifndef ACCESSLOCKTHREAD_H
#define ACCESSLOCKTHREAD_H

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

class RAccessLock;

// Keeps this program's lock-file entry fresh while a collection is open: it
// writes the entry when it starts and then every two minutes, and at once
// when woken. The running flag is read and written only under the mutex,
// which the thread holds from its check of the flag until it waits, so that
// a stop request cannot slip in between.
class AccessLockThread : public QThread
{
public:
    static constexpr unsigned long RefreshMs = 120000;

    // Tests only: the refresh period of threads from now on (0 brings back
    // RefreshMs), so that several refreshes pass within a test.
    static void setRefreshMsForTesting(unsigned long ms);

    // The lock is the back end's and must outlive the thread.
    explicit AccessLockThread(RAccessLock *lock);
    ~AccessLockThread() override;

    // Clears the running flag and wakes the thread; the caller then waits
    // for it to end.
    void stop();
    // Wakes the thread so that it rewrites the entry at once.
    void refresh();

protected:
    void run() override;

private:
    QWaitCondition m_wakeUp;
    QMutex m_mutex;
    bool m_running = true;
    RAccessLock *m_lock;
    static std::atomic<unsigned long> s_refreshMs;
};

#endif
