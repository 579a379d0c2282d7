#include "rreadahead.h"

#include <cerrno>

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

RReadAhead::RReadAhead() = default;
RReadAhead::~RReadAhead() = default;

void RReadAhead::release()
{
    drop();
    m_buffer.reset();
    m_window = nullptr;
}

const char *RReadAhead::fill(int fd, qint64 offset, qint64 n)
{
    drop();
    if (fd < 0 || offset < 0 || n < 0 || n > Bytes)
        return nullptr;
    if (!m_buffer)
        m_buffer.reset(new char[static_cast<size_t>(Bytes)]);
    char *const window = m_buffer.get();
    const qint64 done = readAtLeast(fd, window, Bytes, n, offset);
    if (done < 0)
        return nullptr;
    m_window = window;
    m_start = offset;
    m_length = done;
    return m_window;
}
