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
#include <cstdint>
#include <cstring>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/socket.h>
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
// Variables of up to this many values are read whole in the trial, as long
// as the file's budget of values lasts; larger ones by their first and last
// value, so that the trial of a large file stays short.
constexpr size_t NcTrialMaxValues = size_t(1) << 20;
constexpr size_t NcTrialValueBudget = size_t(4) << 20;

struct NcTrialVerdict
{
    qint64 size = -1;
    qint64 modified = 0;
    // NC_NOERR for a sound file, the library's status where it refused the
    // file, NcDamagedNetCdf4 where the trial crashed or did not end.
    int status = NcDamagedNetCdf4;
};

// What a trial sends back: 'k', then the status of its nc_open as four
// bytes in this machine's order.
constexpr size_t NcTrialReportSize = 1 + sizeof(std::int32_t);

void encodeNcTrialReport(int status, char *report)
{
    report[0] = 'k';
    const std::int32_t value = status;
    std::memcpy(report + 1, &value, sizeof value);
}

int decodeNcTrialReport(const char *report)
{
    std::int32_t value = 0;
    std::memcpy(&value, report + 1, sizeof value);
    return value;
}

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

// Reads a variable's values as the program's readers do: all of them where
// the variable is small (the budget is what a file may cost in all), else
// the first and the last. The library then follows the variable's chunk
// index and filters, which the program's reading of the values takes too.
void walkNcTrialValues(int ncid, int varid, nc_type type, int ndims, const int *dims, size_t *budget)
{
    size_t first[NC_MAX_VAR_DIMS] = {};
    size_t last[NC_MAX_VAR_DIMS] = {};
    size_t count = 1;
    for (int d = 0; d < ndims; ++d) {
        size_t length = 0;
        if (nc_inq_dimlen(ncid, dims[d], &length) != NC_NOERR || length == 0)
            return;
        last[d] = length - 1;
        count = length > NcTrialMaxValues / count ? NcTrialMaxValues + 1 : count * length;
    }
    const bool atomic = type >= NC_BYTE && type <= NC_UINT64;
    if ((atomic || type == NC_STRING) && count <= NcTrialMaxValues && count <= *budget) {
        *budget -= count;
        if (type == NC_STRING) {
            std::vector<char *> texts(count, nullptr);
            if (nc_get_var_string(ncid, varid, texts.data()) == NC_NOERR)
                nc_free_string(count, texts.data());
        } else {
            size_t size = 0;
            if (nc_inq_type(ncid, type, nullptr, &size) == NC_NOERR && size > 0 && size <= 8) {
                std::vector<unsigned char> values(count * size);
                nc_get_var(ncid, varid, values.data());
            }
        }
        return;
    }
    for (const size_t *index : {first, last}) {
        if (type == NC_STRING) {
            char *text = nullptr;
            if (nc_get_var1_string(ncid, varid, index, &text) == NC_NOERR && text)
                nc_free_string(1, &text);
        } else if (atomic) {
            alignas(8) unsigned char value[8] = {};
            nc_get_var1(ncid, varid, index, value);
        }
    }
}

void walkNcTrialGroup(int ncid, int depth, size_t *budget)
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
                walkNcTrialValues(ncid, id, type, ndims, dims, budget);
            }
        }
    }
    count = 0;
    if (nc_inq_grps(ncid, &count, nullptr) == NC_NOERR && count > 0) {
        std::vector<int> groups(static_cast<size_t>(count));
        if (nc_inq_grps(ncid, &count, groups.data()) == NC_NOERR)
            for (int g : groups)
                walkNcTrialGroup(g, depth + 1, budget);
    }
}

// A process that walks files for the program: whatever the library does
// wrong ends it alone, quietly (a crash is the expected outcome of some
// inputs, not a fault of this program), its complaints about damaged files
// go nowhere, and it ends with the program rather than hang on in a
// damaged file.
void becomeNcTrialProcess()
{
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP})
        std::signal(s, SIG_DFL);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
        for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
            ::dup2(null, fd);
        if (null > STDERR_FILENO)
            ::close(null);
    }
}

// Opens, walks and closes the file; the status of the open. A file the
// library refuses is never opened in the program: the library's way out of
// a failed open of a damaged file is itself what damages the heap there.
int walkNcTrialFile(const char *path)
{
    int ncid = -1;
    const int status = nc_open(path, NC_NOWRITE, &ncid);
    if (status != NC_NOERR)
        return status == NcDamagedNetCdf4 ? NC_EHDFERR : status;
    size_t budget = NcTrialValueBudget;
    walkNcTrialGroup(ncid, 0, &budget);
    nc_close(ncid);
    return NC_NOERR;
}

// The child's part: walk the file and report.
[[noreturn]] void runNcTrialChild(const QByteArray &path, int reportFd)
{
    becomeNcTrialProcess();
    char report[NcTrialReportSize];
    encodeNcTrialReport(walkNcTrialFile(path.constData()), report);
    ssize_t written = -1;
    do {
        written = ::write(reportFd, report, sizeof report);
    } while (written < 0 && errno == EINTR);
    _exit(0);
}

qint64 ncTrialMillisecondsNow()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// A trial's report from fd by the deadline: 1 with the whole report, 0
// where the other end closed (or the wait failed) first or sent less, -1
// once the deadline has passed. The report comes in one write of the child
// (or one message of the helper), so one read takes all of it.
int readNcTrialReport(int fd, qint64 deadline, char *report)
{
    for (;;) {
        const qint64 left = deadline - ncTrialMillisecondsNow();
        if (left <= 0)
            return -1;
        pollfd p {fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<qint64>(left, 1000)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return 0;
        if (ready == 0)
            continue;
        const ssize_t got = ::read(fd, report, NcTrialReportSize);
        if (got < 0 && errno == EINTR)
            continue;
        return got == ssize_t(NcTrialReportSize) && report[0] == 'k' ? 1 : 0;
    }
}

// The status of the file's open in a child: that of the library where the
// child walked the file or was refused, NcDamagedNetCdf4 where it died or
// ran out of time.
int runNcTrial(const QByteArray &name)
{
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return NcDamagedNetCdf4;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return NcDamagedNetCdf4;
    }
    if (pid == 0) {
        ::close(fds[0]);
        runNcTrialChild(name, fds[1]);
    }
    ::close(fds[1]);

    // The verdict, or none from a child that died before it or ran out of
    // time.
    char report[NcTrialReportSize] = {};
    const int got = readNcTrialReport(fds[0], ncTrialMillisecondsNow() + qint64(ncTrialTimeoutSeconds.load()) * 1000, report);
    ::close(fds[0]);
    if (got == 1) {
        // The child gives its verdict as the last thing before it ends; its
        // end (the release of a copy of this process's memory, milliseconds
        // for a large one) is waited for aside.
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
        return decodeNcTrialReport(report);
    }
    int status = 0;
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return NcDamagedNetCdf4;
}

// --- The trial helper ------------------------------------------------------
//
// A trial child forked from the program once it is large copies the page
// tables of all its memory, and every page the program writes afterwards
// faults once more: for a collection of some hundred thousand stations that
// costs more than the trial itself. The helper is a copy of the program
// made at its start, while it is small, that walks the files itself, one
// request at a time over a socket pair: the file's absolute path, and the
// report back (as from a child) once the walk has ended. A file that crashes the library
// ends the helper; the program then tries that file (and every later one)
// in a child of its own, which tells a damaged file from a helper that an
// earlier file left in a bad state; so is a file whose walk outlasts the
// timeout in the helper. A walk that outlasts it in a child makes the file a
// damaged one. The helper ends when the program
// closes its end or ends.

// Longest path sent to the helper; longer ones are tried by the program.
constexpr int NcTrialHelperMaxPath = 4096;
// How long the program waits for the helper's answer without sleeping.
constexpr qint64 NcTrialSpinMilliseconds = 20;

struct NcTrialHelper
{
    int socket = -1;
    pid_t pid = -1;
};

void stopNcTrialHelper(NcTrialHelper &helper);

// The program's helper, ended (and its process reaped) when the program
// ends normally.
struct NcTrialHelperHolder
{
    NcTrialHelper helper;
    ~NcTrialHelperHolder() { stopNcTrialHelper(helper); }
};

QMutex &ncTrialHelperMutex()
{
    static QMutex mutex;
    return mutex;
}

NcTrialHelper &ncTrialHelper()
{
    static NcTrialHelperHolder holder;
    return holder.helper;
}

[[noreturn]] void runNcTrialHelper(int socket)
{
    // The helper keeps nothing of the program's open but its socket.
    if (socket != 3) {
        ::dup2(socket, 3);
        ::close(socket);
    }
    ::close_range(4, ~0U, 0);
    becomeNcTrialProcess();
    // The HDF5 library sets itself up on its first file: the helper has it
    // do so before the program asks, with a file made in memory and dropped.
    int scratch = -1;
    if (nc_create("tidescope-trial-helper.nc", NC_NETCDF4 | NC_DISKLESS, &scratch) == NC_NOERR)
        nc_abort(scratch);
    std::vector<char> message(NcTrialHelperMaxPath + 1);
    for (;;) {
        const ssize_t got = ::recv(3, message.data(), message.size() - 1, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            _exit(0); // the program has gone
        message[static_cast<size_t>(got)] = '\0';
        char report[NcTrialReportSize];
        encodeNcTrialReport(walkNcTrialFile(message.data()), report);
        ssize_t sent = -1;
        do {
            sent = ::send(3, report, sizeof report, MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        if (sent != ssize_t(sizeof report))
            _exit(0);
    }
}

void stopNcTrialHelper(NcTrialHelper &helper)
{
    if (helper.socket >= 0)
        ::close(helper.socket);
    if (helper.pid > 0) {
        ::kill(helper.pid, SIGKILL);
        int status = 0;
        while (::waitpid(helper.pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    helper = NcTrialHelper();
}

// The helper's verdict on a file: true with *status set (the library's
// status of the open), false where the helper gave none (none runs, the
// path is too long, the walk ended it or outlasted the timeout: the program
// then tries the file itself).
bool helperNcTrial(const QByteArray &name, int *status)
{
    QMutexLocker lock(&ncTrialHelperMutex());
    NcTrialHelper &helper = ncTrialHelper();
    if (helper.socket < 0 || name.isEmpty() || name.size() > NcTrialHelperMaxPath || name.contains('\0'))
        return false;
    ssize_t sent = -1;
    do {
        sent = ::send(helper.socket, name.constData(), static_cast<size_t>(name.size()), MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent != name.size()) {
        stopNcTrialHelper(helper);
        return false;
    }
    const qint64 deadline = ncTrialMillisecondsNow() + qint64(ncTrialTimeoutSeconds.load()) * 1000;
    // Most walks take a few milliseconds: waited for on the processor
    // first, so that the program goes on where its caches are.
    const qint64 spinUntil = std::min(deadline, ncTrialMillisecondsNow() + NcTrialSpinMilliseconds);
    while (ncTrialMillisecondsNow() < spinUntil) {
        pollfd p {helper.socket, POLLIN, 0};
        if (::poll(&p, 1, 0) != 0)
            break;
        sched_yield();
    }
    char report[NcTrialReportSize] = {};
    const int got = readNcTrialReport(helper.socket, deadline, report);
    if (got == 1) {
        *status = decodeNcTrialReport(report);
        return true;
    }
    stopNcTrialHelper(helper);
    // A helper that ended, or gave no answer in time, may have been left in
    // a bad state by an earlier file (or held up by a loaded machine): the
    // file is tried once more in a child of its own, whose verdict holds.
    *status = NcDamagedNetCdf4;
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

int ncHdf5TrialStatus(const QString &path)
{
    if (!ncIsHdf5File(path))
        return NC_NOERR;
    const QFileInfo info(path);
    const QString key = info.absoluteFilePath();
    const qint64 modified = info.lastModified().toMSecsSinceEpoch();
    {
        QMutexLocker lock(&ncTrialMutex());
        const auto it = ncTrialVerdicts().constFind(key);
        if (it != ncTrialVerdicts().constEnd() && it->size == info.size() && it->modified == modified)
            return it->status;
    }
    NcTrialVerdict verdict;
    verdict.size = info.size();
    verdict.modified = modified;
    const QByteArray name = QFile::encodeName(key);
    if (!helperNcTrial(name, &verdict.status))
        verdict.status = runNcTrial(name);
    QMutexLocker lock(&ncTrialMutex());
    ncTrialVerdicts().insert(key, verdict);
    return verdict.status;
}

bool ncHdf5FileSound(const QString &path)
{
    return ncHdf5TrialStatus(path) == NC_NOERR;
}

QString ncHdf5TrialText(const QString &path)
{
    const int status = ncHdf5TrialStatus(path);
    if (status == NC_NOERR)
        return QString();
    if (status == NcDamagedNetCdf4)
        return ncDamagedNetCdf4Text();
    return QStringLiteral("%1 (%2)").arg(ncDamagedNetCdf4Text(), QString::fromUtf8(nc_strerror(status)));
}

int ncOpenGuarded(const QString &path, int *ncid)
{
    const int trial = ncHdf5TrialStatus(path);
    if (trial != NC_NOERR)
        return trial;
    return nc_open(QFile::encodeName(path).constData(), NC_NOWRITE, ncid);
}

void setNcTrialTimeoutSeconds(int seconds)
{
    ncTrialTimeoutSeconds.store(seconds > 0 ? seconds : 10);
}

void ncStartTrialHelper()
{
    QMutexLocker lock(&ncTrialHelperMutex());
    NcTrialHelper &helper = ncTrialHelper();
    if (helper.socket >= 0)
        return;
    int fds[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0)
        return;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return;
    }
    if (pid == 0) {
        ::close(fds[0]);
        runNcTrialHelper(fds[1]);
    }
    ::close(fds[1]);
    helper.socket = fds[0];
    helper.pid = pid;
}

void ncStopTrialHelper()
{
    QMutexLocker lock(&ncTrialHelperMutex());
    stopNcTrialHelper(ncTrialHelper());
}

qint64 ncTrialHelperProcess()
{
    QMutexLocker lock(&ncTrialHelperMutex());
    return ncTrialHelper().pid;
}

void clearNcTrialVerdicts()
{
    QMutexLocker lock(&ncTrialMutex());
    ncTrialVerdicts().clear();
}
