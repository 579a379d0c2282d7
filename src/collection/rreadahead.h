#pragma once

#include <QtGlobal>

#include <memory>

// Bytes of one open file read at once for a run of reads that follow one
// another: each read of the run is then answered from here, without a
// system call of its own. A window of `Bytes` bytes (fewer where the file
// ends), filled from the offset of the read that does not find its bytes in
// it; where a run goes on into the bytes read ahead, the window also keeps
// the unread end of the last one before them.
//
// Once a run has gone past one window, a second thread reads the bytes after
// the window into another one while the caller takes its stations out of the
// first, so that the system's copy of the next bytes overlaps the work done
// on these; the window that follows is then the unread end of this one and
// the bytes read ahead, without a wait where they are there.
//
// The window knows nothing of writes: its owner drops it on every write to
// the file (which also waits for a read in the second thread and forgets
// it), and fills it only where nothing waits in a stream or a second thread
// to reach the file. Not safe to share between threads without the owner's
// lock. The file descriptor stays the owner's: release (or destroy) the
// window before closing it.
class RReadAhead
{
public:
    RReadAhead();
    ~RReadAhead();
    RReadAhead(const RReadAhead &) = delete;
    RReadAhead &operator=(const RReadAhead &) = delete;

    // Half a usual second-level cache: with the next window read by the
    // second thread, one of 512 KiB read a run about a tenth faster here
    // than windows of 128 KiB, 256 KiB or 1 MiB (the first hands over more
    // often, the last no longer stays in the cache).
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
    // Nothing held any more, nor read ahead.
    void drop()
    {
        if (m_ahead)
            forgetAhead();
        m_start = -1;
        m_length = 0;
    }
    // drop, and the memory and the second thread go too (a closed file needs
    // none); the next fill makes them again.
    void release();

private:
    struct Ahead;

    const char *fill(int fd, qint64 offset, qint64 n);
    // The window from offset on made of the unread end of this one and the
    // bytes read ahead after it; false where they are not the bytes after
    // it or cannot be had.
    bool takeAhead(int fd, qint64 offset);
    // The second thread reads the window after this one.
    void readAhead(int fd);
    // Waits for a read in the second thread and forgets what it read.
    void forgetAhead();

    // Room before the window for the unread end of the last one.
    static constexpr qint64 Tail = Bytes / 4;

    std::unique_ptr<char[]> m_buffer; // Tail + Bytes
    const char *m_window = nullptr;   // the bytes from m_start on, in m_buffer
    qint64 m_start = -1;
    qint64 m_length = 0;
    std::unique_ptr<Ahead> m_ahead;   // the second thread, once a run needs it
    bool m_reading = false;           // it reads the window after this one
    bool m_aheadFull = false;         // the bytes taken from it filled its window
};
