#pragma once

#include <QtGlobal>

#include <memory>

// Bytes of one open file read at once for a run of reads that follow one
// another: each read of the run is then answered from here, without a
// system call of its own. A window of `Bytes` bytes (fewer where the file
// ends), filled from the offset of the read that does not find its bytes in
// it.
//
// The window is filled on the caller's thread. A second thread that read the
// next window while the caller took its stations out of this one was tried:
// on a busy machine (and wherever the system woke it on the caller's
// processor) a run took 0.06-0.14 s for 257 MB against a steady 0.055-0.06 s
// without it, the bytes being in the system's cache either way.
//
// The window knows nothing of writes: its owner drops it on every write to
// the file, and fills it only where nothing waits in a stream to reach the
// file. Not safe to share between threads without the owner's lock. The
// file descriptor stays the owner's: release (or destroy) the window before
// closing it.
class RReadAhead
{
public:
    RReadAhead();
    ~RReadAhead();
    RReadAhead(const RReadAhead &) = delete;
    RReadAhead &operator=(const RReadAhead &) = delete;

    // Half a usual second-level cache.
    static constexpr qint64 Bytes = 1 << 19;

    // The n bytes at offset when the window holds them, else null.
    const char *held(qint64 offset, qint64 n) const
    {
        if (m_start >= 0 && offset >= m_start && n >= 0 && n <= m_length - (offset - m_start))
            return m_window + (offset - m_start);
        return nullptr;
    }
    // The n bytes at offset, from the window or read into it from offset on
    // (as much as it holds, at least n: the file may end before it is full);
    // null when n is beyond the window or the file cannot give the bytes
    // (the window is then empty).
    const char *bytes(int fd, qint64 offset, qint64 n)
    {
        if (const char *p = held(offset, n))
            return p;
        return fill(fd, offset, n);
    }
    // Nothing held any more.
    void drop()
    {
        m_start = -1;
        m_length = 0;
    }
    // drop, and the memory goes too (a closed file needs none); the next
    // fill makes it again.
    void release();

private:
    const char *fill(int fd, qint64 offset, qint64 n);

    std::unique_ptr<char[]> m_buffer; // Bytes
    const char *m_window = nullptr;   // the bytes from m_start on, in m_buffer
    qint64 m_start = -1;
    qint64 m_length = 0;
};
