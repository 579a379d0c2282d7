#pragma once

// While it lives, no file of the process grows past limit bytes, as on a
// full disk: the soft file size limit (RLIMIT_FSIZE), with SIGXFSZ ignored so
// that a write past it fails with EFBIG ("File too large") instead of ending
// the process; both are put back after.

#include <csignal>
#include <sys/resource.h>

namespace testsupport {

class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        m_set = getrlimit(RLIMIT_FSIZE, &m_old) == 0 && limit <= m_old.rlim_max;
        struct rlimit lower = m_old;
        lower.rlim_cur = limit;
        m_set = m_set && setrlimit(RLIMIT_FSIZE, &lower) == 0;
    }
    ~FileSizeLimit()
    {
        if (m_set)
            setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool isSet() const { return m_set; }

private:
    struct rlimit m_old = {};
    void (*m_signal)(int) = nullptr;
    bool m_set = false;
};

} // namespace testsupport
