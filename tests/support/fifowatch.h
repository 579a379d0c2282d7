#ifndef FIFOWATCH_H
#define FIFOWATCH_H

// FIFOs for the tests of the readers' refusals, and a watch that frees a
// reader stuck in one: past its time it opens each FIFO for writing and
// closes it again, which ends the reader's open or read with an end of
// file, and notes that it had to. A hang is then a failing test, not a test
// run that never ends.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fifowatch {

inline bool makeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

class FifoWatch
{
public:
    FifoWatch(const QStringList &fifos, std::chrono::seconds limit) : m_fifos(fifos)
    {
        m_thread = std::thread([this, limit] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_cv.wait_for(lock, limit, [this] { return m_done; }))
                return;
            m_fired = true;
            // Until the watch ends: a reader may open the FIFO again.
            while (!m_done) {
                for (const QString &fifo : m_fifos) {
                    const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0)
                        ::close(fd);
                }
                m_cv.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_done; });
            }
        });
    }
    ~FifoWatch() { stop(); }

    // Ends the watch; true when a reader had to be freed.
    bool stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_cv.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_fired;
    }

private:
    QStringList m_fifos;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};

} // namespace fifowatch

#endif
