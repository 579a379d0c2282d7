#include "rreadahead.h"

#include <cerrno>

#include <unistd.h>

const char *RReadAhead::fill(int fd, qint64 offset, qint64 n)
{
    drop();
    if (fd < 0 || offset < 0 || n < 0 || n > Bytes)
        return nullptr;
    if (!m_bytes)
        m_bytes.reset(new char[Bytes]);
    qint64 done = 0;
    while (done < n) {
        const ssize_t got =
            ::pread(fd, m_bytes.get() + done, static_cast<size_t>(Bytes - done), static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return nullptr;
        done += got;
    }
    m_start = offset;
    m_length = done;
    return m_bytes.get();
}
