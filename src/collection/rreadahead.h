#pragma once

#include <QtGlobal>

#include <memory>

// Bytes of one open file read at once for a run of reads that follow one
// another: each read of the run is then answered from here, without a
// system call of its own. A window of at most `Bytes` bytes, filled from the
// offset of the read that does not find its bytes in it.
//
// The window knows nothing of writes: its owner drops it on every write to
// the file, and fills it only where nothing waits in a stream or a second
// thread to reach the file. Not safe to share between threads without the
// owner's lock.
class RReadAhead
{
public:
    // A quarter of a usual second-level cache: the bytes just read are still
    // there when the stations in them are taken out (a window four times
    // as large reads more slowly, one a quarter as large makes more calls).
    static constexpr qint64 Bytes = 1 << 18;

    // The n bytes at offset when the window holds them, else null.
    const char *held(qint64 offset, qint64 n) const
    {
        if (m_start >= 0 && offset >= m_start && n >= 0 && n <= m_length - (offset - m_start))
            return m_bytes.get() + (offset - m_start);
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
    void drop()
    {
        m_start = -1;
        m_length = 0;
    }
    // drop, and the window's memory goes too (a closed file needs none); the
    // next fill makes it again.
    void release()
    {
        drop();
        m_bytes.reset();
    }

private:
    const char *fill(int fd, qint64 offset, qint64 n);

    std::unique_ptr<char[]> m_bytes;
    qint64 m_start = -1;
    qint64 m_length = 0;
};
