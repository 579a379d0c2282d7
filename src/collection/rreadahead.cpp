#include "rreadahead.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace {

// As much as the file holds of want bytes at offset, at least need of them:
// the bytes read, or -1 where the file ends before need or a read fails.
qint64 readAtLeast(int fd, char *into, qint64 want, qint64 need, qint64 offset)
{
    qint64 done = 0;
    while (done < need) {
        const ssize_t got = ::pread(fd, into + done, static_cast<size_t>(want - done),
                                    static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return -1;
        done += got;
    }
    return done;
}

} // namespace

// The second thread and the buffer it reads into. Between a request and its
// answer the buffer and the request's fields are the thread's alone.
struct RReadAhead::Ahead
{
    std::unique_ptr<char[]> buffer; // Tail + Bytes; the bytes from `Tail` on
    int fd = -1;
    qint64 offset = -1;
    qint64 length = -1; // what it read, -1 for nothing
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    bool asked = false;
    bool stop = false;
    std::thread thread;

    Ahead() : buffer(new char[static_cast<size_t>(Tail + Bytes)])
    {
        thread = std::thread([this]() { run(); });
    }
    ~Ahead()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        wake.notify_one();
        thread.join();
    }
    void run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this]() { return asked || stop; });
            if (stop)
                return;
            lock.unlock();
            const qint64 got = readAtLeast(fd, buffer.get() + Tail, Bytes, 1, offset);
            lock.lock();
            length = got;
            asked = false;
            // Told after the lock is let go, so that the waiting caller does
            // not wake only to wait for it.
            lock.unlock();
            done.notify_one();
            lock.lock();
        }
    }
    void ask(int file, qint64 at)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            fd = file;
            offset = at;
            length = -1;
            asked = true;
        }
        wake.notify_one();
    }
    void wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        done.wait(lock, [this]() { return !asked; });
    }
};

RReadAhead::RReadAhead() = default;
RReadAhead::~RReadAhead() = default;

void RReadAhead::release()
{
    drop();
    m_ahead.reset();
    m_buffer.reset();
    m_window = nullptr;
}

void RReadAhead::forgetAhead()
{
    if (m_reading)
        m_ahead->wait();
    m_reading = false;
}

void RReadAhead::readAhead(int fd)
{
    if (!m_ahead)
        m_ahead.reset(new Ahead);
    m_ahead->ask(fd, m_start + m_length);
    m_reading = true;
}

bool RReadAhead::takeAhead(int fd, qint64 offset)
{
    const qint64 end = m_start + m_length;
    if (!m_reading || m_ahead->fd != fd || m_ahead->offset != end || offset < m_start || offset > end
        || end - offset > Tail)
        return false;
    m_ahead->wait();
    m_reading = false;
    const qint64 got = m_ahead->length;
    if (got <= 0)
        return false;
    const qint64 tail = end - offset;
    char *const base = m_ahead->buffer.get() + Tail;
    std::memcpy(base - tail, m_window + (offset - m_start), static_cast<size_t>(tail));
    m_buffer.swap(m_ahead->buffer);
    m_window = base - tail;
    m_start = offset;
    m_length = tail + got;
    m_aheadFull = got == Bytes;
    return true;
}

const char *RReadAhead::fill(int fd, qint64 offset, qint64 n)
{
    // A run that leaves the window where it ends goes on in the bytes read
    // ahead after it; the second thread then reads the next ones.
    const qint64 lastStart = m_start;
    const qint64 lastEnd = m_start + m_length;
    if (fd >= 0 && n >= 0 && n <= Bytes && takeAhead(fd, offset) && n <= m_length) {
        if (m_aheadFull)
            readAhead(fd);
        return m_window;
    }
    drop();
    if (fd < 0 || offset < 0 || n < 0 || n > Bytes)
        return nullptr;
    if (!m_buffer)
        m_buffer.reset(new char[static_cast<size_t>(Tail + Bytes)]);
    char *const window = m_buffer.get() + Tail;
    const qint64 done = readAtLeast(fd, window, Bytes, n, offset);
    if (done < 0)
        return nullptr;
    m_window = window;
    m_start = offset;
    m_length = done;
    // A read that went on past the last window is a run: what follows this
    // window is read ahead (unless the file ended in it).
    if (lastStart >= 0 && offset >= lastStart && offset <= lastEnd && done == Bytes)
        readAhead(fd);
    return m_window;
}
