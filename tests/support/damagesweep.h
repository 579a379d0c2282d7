#ifndef DAMAGESWEEP_H
#define DAMAGESWEEP_H

// Seeded damage of whole files and a runner that loads each damaged copy in
// a forked child, for the sweeps that hold the program's readers to "a
// clear outcome, never a crash, a sanitizer report, a hang or a huge
// allocation".
//
// Damage kinds: cut short, a bit flipped, a count or number set to an
// extreme, NUL bytes over the text, a 1 MiB line, invalid UTF-8. The same
// seed gives the same variants, so that a case named in a failure can be
// looked at again by hand (TIDESCOPE_SWEEP_CASES="<text of its name>").
//
// Each child runs a batch of cases one after the other and tells the parent
// through a pipe when a case starts and how it ended; a child that crashes
// or hangs is charged to the case it started last, and the rest of its batch
// goes on in a new child. A child's address space is limited to its size at
// the fork plus 1 GiB, so that a huge allocation fails in the child.

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVector>

#include <algorithm>
#include <csignal>
#include <functional>
#include <random>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace damagesweep {

enum Kind {
    Truncate, BitFlip, HugeNumber, NulBytes, LongLine, BadUtf8, KindCount,
    // Not among the seeded kinds (the seeded variants stay as they were):
    // NUL bytes inserted, so that every structure behind them moves, for
    // the sweeps that ask for it.
    InsertedNuls = KindCount + 1
};

inline const char *kindName(int kind)
{
    static const char *const names[] = {"cut", "bit", "huge", "nul", "longline", "utf8"};
    if (kind == InsertedNuls)
        return "insert";
    return kind >= 0 && kind < KindCount ? names[kind] : "?";
}

// One damaged copy: what is done, where, and with which value.
struct Variant
{
    int kind = Truncate;
    qint64 at = 0;
    quint32 value = 0; // the bit, the extreme's index, the run's length
};

inline const char *const *extremeTexts()
{
    static const char *const texts[] = {"2147483647", "-2147483648", "4294967296",
                                        "99999999999999999999", "1e309", "-inf",
                                        "nan", "0"};
    return texts;
}
const int ExtremeTextCount = 8;
const quint32 ExtremeWords[] = {0x7fffffffu, 0x80000000u, 0xffffffffu, 0x40000000u};
const int ExtremeWordCount = 4;

// A file is taken as binary when its first 4 KiB hold a NUL byte.
inline bool isBinary(const QByteArray &bytes)
{
    return bytes.left(4096).contains('\0');
}

// The offsets of the runs of digits in a text, for the huge numbers.
inline QVector<qint64> digitRuns(const QByteArray &bytes)
{
    QVector<qint64> out;
    for (int i = 0; i < bytes.size(); ++i) {
        const bool digit = bytes.at(i) >= '0' && bytes.at(i) <= '9';
        const bool before = i > 0 && bytes.at(i - 1) >= '0' && bytes.at(i - 1) <= '9';
        if (digit && !before)
            out << i;
    }
    return out;
}

// The seeded variants of one file: count of them, the kinds taken in turn.
inline QVector<Variant> variantsOf(const QByteArray &bytes, int count, quint32 seed)
{
    std::mt19937 gen(seed);
    const qint64 size = qMax(1, bytes.size());
    const QVector<qint64> runs = digitRuns(bytes);
    const bool binary = isBinary(bytes);
    QVector<Variant> out;
    for (int i = 0; i < count; ++i) {
        Variant v;
        v.kind = i % KindCount;
        v.at = static_cast<qint64>(gen() % static_cast<quint32>(size));
        switch (v.kind) {
        case Truncate:
            break;
        case BitFlip:
            v.value = gen() % 8;
            break;
        case HugeNumber:
            if (binary) {
                // A 32-bit field in the header part of the file, where the
                // counts and sizes are.
                v.at = 4 * static_cast<qint64>(gen() % static_cast<quint32>(qMax<qint64>(1, qMin<qint64>(size, 1024) / 4)));
                v.value = gen() % ExtremeWordCount;
            } else {
                if (!runs.isEmpty())
                    v.at = runs.at(static_cast<int>(gen() % static_cast<quint32>(runs.size())));
                v.value = gen() % ExtremeTextCount;
            }
            break;
        case NulBytes:
            v.value = 1 + gen() % 32;
            break;
        case LongLine:
        case BadUtf8:
            break;
        }
        out << v;
    }
    return out;
}

inline QString variantName(const Variant &v)
{
    QString name = QStringLiteral("%1@%2").arg(QLatin1String(kindName(v.kind))).arg(v.at);
    if (v.kind == BitFlip || v.kind == HugeNumber || v.kind == NulBytes || v.kind == InsertedNuls)
        name +=  QStringLiteral("/%1").arg(v.value);
    return name;
}

// The damaged bytes.
inline QByteArray applied(QByteArray bytes, const Variant &v)
{
    const int at = static_cast<int>(qBound<qint64>(0, v.at, qMax(0, bytes.size() - 1)));
    switch (v.kind) {
    case Truncate:
        bytes.truncate(at);
        break;
    case BitFlip:
        if (at < bytes.size())
            bytes[at] = static_cast<char>(bytes.at(at) ^ (1 << v.value));
        break;
    case HugeNumber:
        if (isBinary(bytes)) {
            const quint32 w = ExtremeWords[v.value % ExtremeWordCount];
            for (int k = 0; k < 4 && at + k < bytes.size(); ++k)
                bytes[at + k] = static_cast<char>((w >> (24 - 8 * k)) & 0xff); // big-endian
        } else {
            int end = at;
            while (end < bytes.size() && bytes.at(end) >= '0' && bytes.at(end) <= '9')
                ++end;
            bytes.replace(at, end - at, extremeTexts()[v.value % ExtremeTextCount]);
        }
        break;
    case NulBytes:
        for (int k = 0; k < static_cast<int>(v.value) && at + k < bytes.size(); ++k)
            bytes[at + k] = '\0';
        break;
    case LongLine: {
        // At the start of the line the offset lies in.
        const int start = bytes.lastIndexOf('\n', at) + 1;
        bytes.insert(start, QByteArray(1 << 20, 'A'));
        break;
    }
    case BadUtf8:
        bytes.insert(at, QByteArray("\xc3\x28\xa0\xa1\xff\xfe\xed\xa0\x80\xf8\x88\x80\x80\x80", 14));
        break;
    case InsertedNuls:
        bytes.insert(at, QByteArray(static_cast<int>(v.value), '\0'));
        break;
    }
    return bytes;
}

enum Verdict { Exited, Crash, Sanitizer, Huge, Hang };
inline const char *verdictName(int v)
{
    static const char *const names[] = {"exited", "crash", "sanitizer report", "huge allocation",
                                        "hang"};
    return names[v];
}

struct Outcome
{
    Verdict verdict = Crash;
    int code = -1;       // the child's code for the case, when it exited
    QByteArray report;   // the case's standard error: the sanitizer's lines
    QByteArray output;   // what the case wrote to its output file
};

inline long virtualBytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readAll().split(' ').value(0).toLong() * sysconf(_SC_PAGESIZE);
}

// The case's verdict from its child's status and standard error.
inline Verdict verdictOf(int status, bool hung, const QByteArray &report, bool exitedWithCode)
{
    if (hung)
        return Hang;
    const bool huge = report.contains("allocation-size-too-big") || report.contains("out of memory")
                      || report.contains("requested allocation size")
                      || report.contains("std::bad_alloc") || report.contains("rss-limit-exceeded");
    if (huge)
        return Huge;
    if (report.contains("Sanitizer") || report.contains("runtime error"))
        return Sanitizer;
    if (exitedWithCode)
        return Exited;
    (void)status;
    return Crash;
}

// Runs work(k, outputPath) for every case k in forked children, `parallel`
// at a time, and gives each case's outcome. work returns a code 0..99 that
// the case's outcome carries; what it writes to outputPath comes back as
// the outcome's output. A case running longer than limitMs is a hang.
inline QVector<Outcome> run(int cases, const std::function<int(int, const QString &)> &work,
                            const QString &folder, int parallel = 2, int batchSize = 10,
                            int limitMs = 10000)
{
    QVector<Outcome> outcomes(cases);
    auto errPath = [&folder](int k) { return folder + QStringLiteral("/case%1.err").arg(k); };
    auto outPath = [&folder](int k) { return folder + QStringLiteral("/case%1.out").arg(k); };
    auto finish = [&](int k, int status, bool hung, bool exitedWithCode, int code) {
        QFile err(errPath(k));
        const QByteArray report = err.open(QIODevice::ReadOnly) ? err.readAll() : QByteArray();
        Outcome &o = outcomes[k];
        o.verdict = verdictOf(status, hung, report, exitedWithCode);
        o.code = code;
        o.report = report.left(20000);
        QFile out(outPath(k));
        if (out.open(QIODevice::ReadOnly))
            o.output = out.readAll();
        QFile::remove(errPath(k));
        QFile::remove(outPath(k));
    };
    struct Running
    {
        pid_t pid;
        int fd;
        int last;
        int current;
        int next;
        QByteArray pending;
        QElapsedTimer since;
    };
    auto startBatch = [&](int first, int last, int reportFd) -> pid_t {
        const pid_t pid = fork();
        if (pid != 0)
            return pid;
        struct rlimit limit;
        limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(virtualBytes()) + (1ull << 30);
        setrlimit(RLIMIT_AS, &limit);
        auto tell = [reportFd](const QByteArray &line) {
            if (::write(reportFd, line.constData(), static_cast<size_t>(line.size())) != line.size())
                _exit(5);
        };
        for (int k = first; k < last; ++k) {
            const int fd = ::open(QFile::encodeName(errPath(k)).constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                  0644);
            if (fd >= 0) {
                dup2(fd, 2);
                ::close(fd);
            }
            tell("S " + QByteArray::number(k) + '\n');
            const int code = work(k, outPath(k));
            tell("E " + QByteArray::number(k) + ' ' + QByteArray::number(code) + '\n');
        }
        _exit(0);
    };
    QList<QPair<int, int>> batches;
    for (int first = 0; first < cases; first += batchSize)
        batches << qMakePair(first, qMin(cases, first + batchSize));
    QList<Running> running;
    auto drain = [&](Running &r) {
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(r.fd, buffer, sizeof buffer);
            if (got <= 0)
                break;
            r.pending.append(buffer, static_cast<int>(got));
        }
        int end;
        while ((end = r.pending.indexOf('\n')) >= 0) {
            const QList<QByteArray> parts = r.pending.left(end).split(' ');
            r.pending.remove(0, end + 1);
            if (parts.value(0) == "S") {
                r.current = parts.value(1).toInt();
                r.next = r.current + 1;
                r.since.start();
            } else if (parts.value(0) == "E" && parts.value(1).toInt() == r.current) {
                finish(r.current, 0, false, true, parts.value(2).toInt());
                r.current = -1;
            }
        }
    };
    while (!batches.isEmpty() || !running.isEmpty()) {
        while (running.size() < parallel && !batches.isEmpty()) {
            const QPair<int, int> b = batches.takeFirst();
            int fds[2];
            if (pipe(fds) != 0)
                return outcomes;
            fcntl(fds[0], F_SETFL, O_NONBLOCK);
            fcntl(fds[0], F_SETFD, FD_CLOEXEC);
            Running r{startBatch(b.first, b.second, fds[1]), fds[0], b.second, -1, b.first, {}, {}};
            ::close(fds[1]);
            r.since.start();
            running << r;
        }
        QThread::msleep(2);
        for (int i = running.size() - 1; i >= 0; --i) {
            Running &r = running[i];
            drain(r);
            int status = 0;
            const bool ended = waitpid(r.pid, &status, WNOHANG) == r.pid;
            const bool stuck = !ended && r.current >= 0 && r.since.elapsed() > limitMs;
            if (!ended && !stuck)
                continue;
            if (stuck) {
                kill(r.pid, SIGKILL);
                waitpid(r.pid, &status, 0);
            }
            drain(r);
            ::close(r.fd);
            if (r.current >= 0) {
                finish(r.current, status, stuck, false, -1);
            } else if ((!WIFEXITED(status) || WEXITSTATUS(status) != 0) && r.next < r.last) {
                finish(r.next, status, false, false, -1);
                ++r.next;
            }
            if (r.next < r.last)
                batches.prepend(qMakePair(r.next, r.last));
            running.removeAt(i);
        }
    }
    return outcomes;
}

// The lines of a sanitizer report worth showing in a failure.
inline QString reportSummary(const QByteArray &report)
{
    QStringList out;
    for (const QByteArray &l : report.split('\n'))
        if (l.contains("ERROR") || l.contains("runtime error") || l.contains("#0 ") || l.contains("#1 ")
            || l.contains("#2 ") || l.contains("#3 "))
            out << QString::fromLocal8Bit(l.trimmed());
    return out.mid(0, 8).join(QStringLiteral("\n      "));
}

// TIDESCOPE_SWEEP_CASES="<text>": only the cases whose name holds the text.
inline bool selected(const QString &name)
{
    const QString only = qEnvironmentVariable("TIDESCOPE_SWEEP_CASES");
    return only.isEmpty() || name.contains(only);
}

} // namespace damagesweep

#endif
