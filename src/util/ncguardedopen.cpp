#include "ncguardedopen.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <netcdf.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

std::atomic<int> ncTrialTimeoutSeconds{10};

// Attribute values beyond this size are not fetched in the trial: the
// library has allocated for them already when it answers with their length.
constexpr size_t NcTrialMaxAttributeBytes = size_t(64) << 20;
// Groups nested deeper than this end the walk (a damaged file may link a
// group into itself).
constexpr int NcTrialMaxGroupDepth = 64;

struct NcTrialVerdict
{
    qint64 size = -1;
    qint64 modified = 0;
    bool sound = false;
};

QMutex &ncTrialMutex()
{
    static QMutex mutex;
    return mutex;
}

QHash<QString, NcTrialVerdict> &ncTrialVerdicts()
{
    static QHash<QString, NcTrialVerdict> verdicts;
    return verdicts;
}

void walkNcTrialAttributes(int ncid, int varid, int count)
{
    for (int a = 0; a < count; ++a) {
        char name[NC_MAX_NAME + 1] = {};
        nc_type type = NC_NAT;
        size_t length = 0;
        if (nc_inq_attname(ncid, varid, a, name) != NC_NOERR
            || nc_inq_att(ncid, varid, name, &type, &length) != NC_NOERR || length == 0)
            continue;
        if (type == NC_STRING) {
            if (length > NcTrialMaxAttributeBytes / sizeof(char *))
                continue;
            std::vector<char *> strings(length, nullptr);
            if (nc_get_att_string(ncid, varid, name, strings.data()) == NC_NOERR)
                nc_free_string(length, strings.data());
            continue;
        }
        size_t size = 0;
        if (type < NC_BYTE || type > NC_UINT64 || nc_inq_type(ncid, type, nullptr, &size) != NC_NOERR
            || size == 0 || length > NcTrialMaxAttributeBytes / size)
            continue;
        std::vector<char> bytes(length * size);
        nc_get_att(ncid, varid, name, bytes.data());
    }
}

void walkNcTrialGroup(int ncid, int depth)
{
    if (depth > NcTrialMaxGroupDepth)
        return;
    int count = 0;
    if (nc_inq_dimids(ncid, &count, nullptr, 0) == NC_NOERR && count > 0) {
        std::vector<int> ids(static_cast<size_t>(count));
        if (nc_inq_dimids(ncid, &count, ids.data(), 0) == NC_NOERR) {
            for (int id : ids) {
                char name[NC_MAX_NAME + 1] = {};
                size_t length = 0;
                nc_inq_dim(ncid, id, name, &length);
            }
        }
    }
    int natts = 0;
    if (nc_inq_natts(ncid, &natts) == NC_NOERR)
        walkNcTrialAttributes(ncid, NC_GLOBAL, natts);
    count = 0;
    if (nc_inq_varids(ncid, &count, nullptr) == NC_NOERR && count > 0) {
        std::vector<int> ids(static_cast<size_t>(count));
        if (nc_inq_varids(ncid, &count, ids.data()) == NC_NOERR) {
            for (int id : ids) {
                char name[NC_MAX_NAME + 1] = {};
                nc_type type = NC_NAT;
                int ndims = 0;
                int dims[NC_MAX_VAR_DIMS] = {};
                int varAtts = 0;
                if (nc_inq_var(ncid, id, name, &type, &ndims, nullptr, &varAtts) != NC_NOERR
                    || ndims < 0 || ndims > NC_MAX_VAR_DIMS)
                    continue;
                nc_inq_vardimid(ncid, id, dims);
                walkNcTrialAttributes(ncid, id, varAtts);
            }
        }
    }
    count = 0;
    if (nc_inq_grps(ncid, &count, nullptr) == NC_NOERR && count > 0) {
        std::vector<int> groups(static_cast<size_t>(count));
        if (nc_inq_grps(ncid, &count, groups.data()) == NC_NOERR)
            for (int g : groups)
                walkNcTrialGroup(g, depth + 1);
    }
}

// The child's part: open, walk, close and report; whatever the library
// does wrong ends the child alone, quietly (a crash is the expected
// outcome of some inputs, not a fault of this program).
[[noreturn]] void runNcTrialChild(const QByteArray &path, int reportFd)
{
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP})
        std::signal(s, SIG_DFL);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
    }
    int ncid = -1;
    char verdict = 'e'; // the library refused the file with a status
    if (nc_open(path.constData(), NC_NOWRITE, &ncid) == NC_NOERR) {
        walkNcTrialGroup(ncid, 0);
        nc_close(ncid);
        verdict = 'k';
    }
    ssize_t written = -1;
    do {
        written = ::write(reportFd, &verdict, 1);
    } while (written < 0 && errno == EINTR);
    _exit(0);
}

qint64 ncTrialMillisecondsNow()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// True when the child walked the file and said so (also when the library
// refused the file with a status: the program's own open then gives that
// status without danger).
bool runNcTrial(const QString &path)
{
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    const QByteArray name = QFile::encodeName(path);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        ::close(fds[0]);
        runNcTrialChild(name, fds[1]);
    }
    ::close(fds[1]);

    char verdict = 0;
    const qint64 deadline = ncTrialMillisecondsNow() + qint64(ncTrialTimeoutSeconds.load()) * 1000;
    for (;;) {
        const qint64 left = deadline - ncTrialMillisecondsNow();
        if (left <= 0)
            break;
        pollfd p {fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<qint64>(left, 1000)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            break;
        if (ready == 0)
            continue;
        const ssize_t got = ::read(fds[0], &verdict, 1);
        if (got < 0 && errno == EINTR)
            continue;
        break; // the verdict, or the end of a child that died before it
    }
    ::close(fds[0]);
    if (verdict == 'k' || verdict == 'e') {
        // The child gives its verdict as the last thing before it ends; its
        // end (the release of a copy of this process's memory, milliseconds
        // for a large one) is waited for aside.
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
        return true;
    }
    int status = 0;
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return false;
}

} // namespace

QString ncDamagedNetCdf4Text()
{
    return QStringLiteral("damaged netCDF-4 file");
}

bool ncIsHdf5File(const QString &path)
{
    static const QByteArray signature("\x89HDF\r\n\x1a\n", 8);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The HDF5 library also looks for its signature at 512, 1024, 2048 ...
    // bytes (behind a user block).
    for (qint64 at = 0; at < file.size(); at = at == 0 ? 512 : at * 2) {
        if (!file.seek(at))
            break;
        if (file.read(signature.size()) == signature)
            return true;
    }
    return false;
}

bool ncHdf5FileSound(const QString &path)
{
    if (!ncIsHdf5File(path))
        return true;
    const QFileInfo info(path);
    const QString key = info.absoluteFilePath();
    const qint64 modified = info.lastModified().toMSecsSinceEpoch();
    {
        QMutexLocker lock(&ncTrialMutex());
        const auto it = ncTrialVerdicts().constFind(key);
        if (it != ncTrialVerdicts().constEnd() && it->size == info.size() && it->modified == modified)
            return it->sound;
    }
    NcTrialVerdict verdict;
    verdict.size = info.size();
    verdict.modified = modified;
    verdict.sound = runNcTrial(path);
    QMutexLocker lock(&ncTrialMutex());
    ncTrialVerdicts().insert(key, verdict);
    return verdict.sound;
}

int ncOpenGuarded(const QString &path, int *ncid)
{
    if (!ncHdf5FileSound(path))
        return NcDamagedNetCdf4;
    return nc_open(QFile::encodeName(path).constData(), NC_NOWRITE, ncid);
}

void setNcTrialTimeoutSeconds(int seconds)
{
    ncTrialTimeoutSeconds.store(seconds > 0 ? seconds : 10);
}

void clearNcTrialVerdicts()
{
    QMutexLocker lock(&ncTrialMutex());
    ncTrialVerdicts().clear();
}
