// Damaged collection files must give a clear status, never a crash, a hang
// or a huge allocation. For each format a small good collection is damaged
// file by file (cut short, bits flipped, bytes overwritten, count fields set
// to extreme values, a file missing or empty); each damaged copy is opened
// read-only, every station read with all its values, flags and texts, and
// the getters called, in forked children (a batch of cases each) so that a
// crash or a sanitizer report counts as that case's failure.

#include "formatcases.h"

#include "allformats.h"
#include "huxerror.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "pcollection.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QThread>
#include <QtEndian>

#include <csignal>
#include <functional>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace formatcases;
using testsupport::copyTree;

namespace {

enum ChildExit {
    Refused = 20,     // the open failed with a status
    ReadFailed = 21,  // opened; a station read failed with a status
    ReadAll = 22,     // opened; every station read
    Inconsistent = 23, // a read reported success with data that cannot be
    Fewer = 24,       // opened with fewer stations than the good collection; every one read
    RefusedUnsaid = 25 // the open failed without a recorded detail
};

struct Damage
{
    QString name;   // "<file> truncate 17"
    QString file;   // relative to the collection folder
    std::function<void(QByteArray &bytes, bool &remove)> apply;
};

QString relativeTo(const QString &root, const QString &path)
{
    return QDir(root).relativeFilePath(path);
}

void put32(QByteArray &b, int at, quint32 v)
{
    for (int k = 0; k < 4 && at + k < b.size(); ++k)
        b[at + k] = static_cast<char>((v >> (8 * k)) & 0xff);
}

void put16(QByteArray &b, int at, quint16 v)
{
    for (int k = 0; k < 2 && at + k < b.size(); ++k)
        b[at + k] = static_cast<char>((v >> (8 * k)) & 0xff);
}

// Offsets spread over a file: every byte of a small file, else the first
// 32 bytes, about `spread` more and the last two.
QList<int> offsets(int size, int spread, int denseBytes = 32)
{
    QList<int> out;
    const int dense = size <= 128 && denseBytes >= 32 ? size : qMin(size, denseBytes);
    for (int i = 0; i < dense; ++i)
        out << i;
    if (size > dense) {
        const int step = qMax(1, (size - dense) / spread);
        for (int i = dense; i < size; i += step)
            out << i;
        for (int i = qMax(dense, size - 2); i < size; ++i)
            if (!out.contains(i))
                out << i;
    }
    return out;
}

// Every case of damage to the collection in folder root.
QList<Damage> damages(const StoringFormat &f, const QString &root, const QString &collPath,
                      int stations, int nData)
{
    QList<Damage> out;
    for (const QString &path : collectionFiles(f, collPath)) {
        const QString rel = relativeTo(root, path);
        const QString name = QFileInfo(path).fileName();
        if (name == QLatin1String(".access") || rel.contains(QLatin1String("readme"), Qt::CaseInsensitive))
            continue;
        const int size = static_cast<int>(QFileInfo(path).size());
        // The files that hold the stations and their texts get the full
        // spread; the side files (log, settings, inventory cache, info) a
        // sample of it.
        const bool core = name == QLatin1String("metadata") || name == QLatin1String("data")
                          || name.startsWith(QLatin1String("stringpool"))
                          || name.startsWith(QLatin1String("history"))
                          || name.endsWith(QLatin1String(".hux")) || name.endsWith(QLatin1String(".var"))
                          || name.endsWith(QLatin1String(".hob")) || name.endsWith(QLatin1String(".dob"));
        const int spread = core ? 16 : 4;
        out << Damage{rel + QStringLiteral(" missing"), rel, [](QByteArray &, bool &remove) { remove = true; }};
        out << Damage{rel + QStringLiteral(" empty"), rel, [](QByteArray &b, bool &) { b.clear(); }};
        for (int at : offsets(size, spread, core ? 32 : 4))
            out << Damage{rel + QStringLiteral(" cut at %1").arg(at), rel,
                          [at](QByteArray &b, bool &) { b.truncate(at); }};
        for (int at : offsets(size, spread, core ? 32 : 4)) {
            if (size > 128 && at < 32 && at % 2)
                continue;
            out << Damage{rel + QStringLiteral(" bit %1 of byte %2 flipped").arg(at % 8).arg(at), rel,
                          [at](QByteArray &b, bool &) { b[at] = static_cast<char>(b.at(at) ^ (1 << (at % 8))); }};
        }
        for (int at : offsets(size, spread / 2, core ? 32 : 2)) {
            if (size > 128 && at < 32 && at % 4)
                continue;
            out << Damage{rel + QStringLiteral(" byte %1 = 0xff").arg(at), rel,
                          [at](QByteArray &b, bool &) { b[at] = '\xff'; }};
            out << Damage{rel + QStringLiteral(" byte %1 = 0x00").arg(at), rel,
                          [at](QByteArray &b, bool &) { b[at] = '\0'; }};
        }
        // Count and length fields: the headers and the fixed part of the
        // first and the last station record.
        QList<int> fields32, fields16;
        const bool cfMeta = f.dataFolder && name == QLatin1String("metadata");
        const bool genHeaders = !f.dataFolder && name.endsWith(QLatin1String(".hob"));
        if (cfMeta) {
            const int header = f.entry.format == PCollection::CF6Format ? 34 : 10;
            const int fixed = f.entry.format == PCollection::CF6Format ? 28 : 20;
            fields32 << 6;
            if (f.entry.format == PCollection::CF6Format)
                fields32 << 10;
            const int recLen = stations > 0 ? (size - header) / stations : 0;
            for (int r : {0, stations - 1}) {
                const int start = header + recLen * r;
                for (int k = 0; k < fixed + 4 * nData; k += 4)
                    fields32 << start + k;
            }
        } else if (genHeaders) {
            const int recLen = 80 + 2 * nData;
            for (int r : {0, stations - 1}) {
                const int start = 6 + recLen * r;
                fields32 << start + 72 << start + 76;
                for (int k = 0; k < nData; ++k)
                    fields16 << start + 80 + 2 * k;
            }
        } else if (name.endsWith(QLatin1String(".var"))) {
            for (const char *line : {"Nstat", "Variables"}) {
                for (const char *value : {"2147483647", "-2147483648", "-1", "4294967295", "99999999999"}) {
                    const QByteArray key(line);
                    const QByteArray v(value);
                    out << Damage{rel + QStringLiteral(" %1 %2").arg(QLatin1String(line), QLatin1String(value)), rel,
                                  [key, v](QByteArray &b, bool &) {
                                      const int at = b.indexOf(key + ':');
                                      if (at < 0)
                                          return;
                                      const int end = b.indexOf('\n', at);
                                      b.replace(at, end - at, key + ": " + v);
                                  }};
                }
            }
        } else if (size >= 8) {
            // Pools and other binary files: their leading fields.
            for (int k = 0; k + 4 <= qMin(size, 64); k += 4)
                fields32 << k;
        }
        for (int at : fields32) {
            for (quint32 v : {0x7fffffffu, 0x80000000u, 0xffffffffu}) {
                out << Damage{rel + QStringLiteral(" 32-bit field at %1 = 0x%2").arg(at).arg(v, 0, 16), rel,
                              [at, v](QByteArray &b, bool &) { put32(b, at, v); }};
            }
        }
        for (int at : fields16) {
            for (quint16 v : {quint16(0x7fff), quint16(0x8000), quint16(0xffff)}) {
                out << Damage{rel + QStringLiteral(" 16-bit field at %1 = 0x%2").arg(at).arg(v, 0, 16), rel,
                              [at, v](QByteArray &b, bool &) { put16(b, at, v); }};
            }
        }
    }
    return out;
}

// In the child: open the damaged copy read-only, touch everything, and end
// with the outcome code.
int readEverything(const QString &path, int stations)
{
    HUX::Status status = HUX::NoErr;
    HUX::clearLastError();
    auto c = openCollection(path, PCollection::ReadOnly, &status);
    if (!c)
        return HUX::lastErrorText().isEmpty() ? RefusedUnsaid : Refused;
    bool failed = false;
    volatile double sink = 0;
    const int n = c->stationCount();
    if (n < 0)
        return Inconsistent;
    QVector<int> all;
    for (int i = 0; i < n && i < 100000; ++i) {
        all << i;
        HUXStation s(c.get(), 100);
        if (s.readData(i) != HUX::NoErr) {
            failed = true;
            continue;
        }
        const int samples = s.sampleCount();
        if (samples < 0)
            return Inconsistent;
        sink = sink + s.metaValueTextByType(HUXVariable::METASTATION).size() + s.longitude()
               + s.latitude() + s.accessionNumber();
        for (HUXVariable *meta : c->metaVariables())
            sink = sink + s.metaValueText(meta).size();
        s.history();
        if (const quint8 *row = s.sampleQualityFlags())
            for (int k = 0; k < samples; ++k)
                sink = sink + row[k];
        for (HUXVariable *var : c->variables()) {
            const int count = s.varSampleCount(var->id());
            if (count > samples)
                return Inconsistent;
            if (var->isNumeric()) {
                if (const double *v = s.varValues(var, false))
                    for (int k = 0; k < samples; ++k)
                        sink = sink + v[k];
                if (s.hasErrorValues(var->id()))
                    if (const double *e = s.errorValues(var))
                        for (int k = 0; k < samples; ++k)
                            sink = sink + e[k];
            } else {
                for (int k = 0; k < samples; ++k)
                    sink = sink + s.valueText(var, k).size();
            }
            if (const quint8 *flags = s.qualityFlags(var))
                for (int k = 0; k < samples; ++k)
                    sink = sink + flags[k];
            if (s.hasSampleInfos(var->id()))
                sink = sink + s.sampleInfos(var).size();
        }
        sink = sink + c->stationHistory(s.accessionNumber()).size();
    }
    c->varsWithErrorValues(all.constData(), all.size());
    c->varsWithSampleInfos(all.constData(), all.size());
    c->lastModified();
    c->dataFileSize();
    c->isPasswordProtected();
    c->accessLockState();
    c->close();
    return failed ? ReadFailed : n < stations ? Fewer : ReadAll;
}

long virtualSize()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readAll().split(' ').value(0).toLong() * sysconf(_SC_PAGESIZE);
}

enum Verdict { VRefused, VRefusedUnsaid, VReadFailed, VReadAll, VFewer, VInconsistent, VCrash, VSanitizer, VHuge,
               VHang };
constexpr int VerdictCount = VHang + 1;
const char *const verdictNames[] = {"refused", "refused without a word", "read failed", "read all",
                                    "fewer stations", "inconsistent",
                                    "crash", "sanitizer report", "huge allocation", "hang"};

// One case, in a child: the damaged copy made and read; its outcome code.
int runCase(const Damage &d, const QString &good, const QString &work, const QString &collName, int stations)
{
    if (!copyTree(good, work))
        return 3;
    const QString target = work + QLatin1Char('/') + d.file;
    QFile in(target);
    QByteArray bytes;
    if (in.open(QIODevice::ReadOnly))
        bytes = in.readAll();
    in.close();
    bool remove = false;
    d.apply(bytes, remove);
    if (remove) {
        QFile::remove(target);
    } else {
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 4;
        out.write(bytes);
        out.close();
    }
    return readEverything(work + QLatin1Char('/') + collName, stations);
}

// Runs a batch of cases one after the other in a forked child, which tells
// the parent through the pipe when each case starts ("S k") and how it ended
// ("E k code"), with each case's standard error in a file of its own. A
// child that crashes or hangs is charged to the case it started last; the
// rest of its batch runs in a new child. A child per batch, not per case:
// a fork of a sanitizer process and the copy-on-write of its pages cost more
// than most cases.
pid_t startBatch(const QList<Damage> &cases, int first, int last, const QString &good,
                 const std::function<QString(int)> &workPath,
                 const std::function<QString(int)> &errPath, const QString &collName,
                 int stations, int reportFd)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // A huge allocation fails instead of taking the machine's memory.
    struct rlimit limit;
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(virtualSize()) + (2ull << 30);
    setrlimit(RLIMIT_AS, &limit);
    auto tell = [reportFd](const QByteArray &line) {
        if (::write(reportFd, line.constData(), static_cast<size_t>(line.size())) != line.size())
            _exit(5);
    };
    for (int k = first; k < last; ++k) {
        const int fd = ::open(QFile::encodeName(errPath(k)).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 2);
            ::close(fd);
        }
        tell("S " + QByteArray::number(k) + '\n');
        const int code = runCase(cases.at(k), good, workPath(k), collName, stations);
        tell("E " + QByteArray::number(k) + ' ' + QByteArray::number(code) + '\n');
    }
    _exit(0);
}

Verdict verdictOf(int status, bool hung, const QString &errPath)
{
    if (hung)
        return VHang;
    QFile err(errPath);
    const QByteArray report = err.open(QIODevice::ReadOnly) ? err.readAll() : QByteArray();
    const bool huge = report.contains("allocation-size-too-big") || report.contains("out of memory")
                      || report.contains("requested allocation size") || report.contains("std::bad_alloc");
    if (WIFEXITED(status)) {
        switch (WEXITSTATUS(status)) {
        case Refused: return VRefused;
        case RefusedUnsaid: return VRefusedUnsaid;
        case ReadFailed: return VReadFailed;
        case ReadAll: return VReadAll;
        case Fewer: return VFewer;
        case Inconsistent: return VInconsistent;
        default: break;
        }
    }
    if (huge)
        return VHuge;
    if (report.contains("Sanitizer") || report.contains("runtime error"))
        return VSanitizer;
    return VCrash;
}

class DamageTest : public ::testing::TestWithParam<StoringFormat>
{
};

TEST_P(DamageTest, DamagedFilesGiveAClearStatus)
{
    const StoringFormat &f = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString good = dir.filePath(QStringLiteral("good"));
    QDir().mkpath(good);
    const QString collName = QStringLiteral("coll") + f.suffix;
    const QString collPath = good + QLatin1Char('/') + collName;
    const int stations = 6;
    int nData = 0;
    {
        auto c = createCollection(f, collPath);
        ASSERT_TRUE(c);
        nData = c->variableCount();
        for (int i = 0; i < stations; ++i) {
            StationModel m = makeStation(f, *c, i, 3 + 4 * i, i % 2 == 0);
            ASSERT_EQ(storeStation(*c, m, -1, true), HUX::NoErr);
            if (f.histories) {
                c->addHistoryEntry(m.accession, QStringLiteral("imported %1").arg(i));
                c->addHistoryEntry(m.accession, QStringLiteral("flags checked"));
            }
        }
        c->backEnd()->logImportedFiles({QStringLiteral("/data/cruise.txt")}, QString());
    }
    QFile::remove(good + QStringLiteral("/coll.Data/.access"));
    QList<Damage> cases = damages(f, good, collPath, stations, nData);
    // TIDESCOPE_DAMAGE_CASES="<text>" keeps the cases whose name holds the
    // text, for looking at one kind of damage by hand.
    const QString only = qEnvironmentVariable("TIDESCOPE_DAMAGE_CASES");
    if (!only.isEmpty()) {
        for (int k = cases.size() - 1; k >= 0; --k)
            if (!cases.at(k).name.contains(only))
                cases.removeAt(k);
        if (cases.isEmpty())
            GTEST_SKIP() << "no case matches " << only.toStdString();
    }
    ASSERT_FALSE(cases.isEmpty());
    int counts[VerdictCount] = {};
    QVector<Verdict> verdicts(cases.size(), VCrash);
    QStringList bad, inconsistent;
    auto errPath = [&dir](int k) { return dir.filePath(QStringLiteral("case%1.err").arg(k)); };
    auto workPath = [&dir](int k) { return dir.filePath(QStringLiteral("case%1").arg(k)); };
    auto finish = [&](int k, int status, bool hung) {
        const Verdict v = verdictOf(status, hung, errPath(k));
        ++counts[v];
        verdicts[k] = v;
        if (v == VInconsistent) {
            inconsistent << QStringLiteral("%1").arg(cases.at(k).name);
        } else if (v > VInconsistent) {
            bad << QStringLiteral("%1: %2").arg(cases.at(k).name, QLatin1String(verdictNames[v]));
            QFile err(errPath(k));
            if (err.open(QIODevice::ReadOnly)) {
                for (const QByteArray &l : err.readAll().split('\n'))
                    if (l.contains("ERROR") || l.contains("runtime error") || l.contains("#0 ")
                        || l.contains("#1 ") || l.contains("#2 ") || l.contains("#3 "))
                        bad.last() += QStringLiteral("\n      ") + QString::fromLocal8Bit(l.trimmed());
            }
        }
        QDir(workPath(k)).removeRecursively();
        QFile::remove(errPath(k));
    };
    // Three batches at a time; a case still running after a minute is stuck.
    struct Running
    {
        pid_t pid;
        int fd;      // the report pipe's reading end
        int last;    // one past the batch's last case
        int current; // the case started last and not ended, or -1
        int next;    // the first case not started
        QByteArray pending;
        QElapsedTimer since; // since the current case started
    };
    QList<QPair<int, int>> batches;
    const int batchSize = 24;
    for (int first = 0; first < cases.size(); first += batchSize)
        batches << qMakePair(first, qMin(int(cases.size()), first + batchSize));
    QList<Running> running;
    // Reads what the child told so far: ended cases are finished here.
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
                finish(r.current, W_EXITCODE(parts.value(2).toInt(), 0), false);
                r.current = -1;
            }
        }
    };
    auto start = [&](int first, int last) {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        Running r{startBatch(cases, first, last, good, workPath, errPath, collName, stations, fds[1]),
                  fds[0], last, -1, first, {}, {}};
        ::close(fds[1]);
        r.since.start();
        running << r;
        return true;
    };
    while (!batches.isEmpty() || !running.isEmpty()) {
        while (running.size() < 3 && !batches.isEmpty()) {
            const QPair<int, int> b = batches.takeFirst();
            ASSERT_TRUE(start(b.first, b.second));
        }
        QThread::msleep(2);
        for (int i = running.size() - 1; i >= 0; --i) {
            Running &r = running[i];
            drain(r);
            int status = 0;
            const bool ended = waitpid(r.pid, &status, WNOHANG) == r.pid;
            const bool stuck = !ended && r.current >= 0 && r.since.elapsed() > 60000;
            if (!ended && !stuck)
                continue;
            if (stuck) {
                kill(r.pid, SIGKILL);
                waitpid(r.pid, &status, 0);
            }
            drain(r);
            ::close(r.fd);
            if (r.current >= 0) {
                // The case the child died in, or was stopped in.
                finish(r.current, status, stuck);
            } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                // Died between cases: the next case takes the blame.
                if (r.next < r.last) {
                    finish(r.next, status, false);
                    ++r.next;
                }
            }
            if (r.next < r.last)
                batches.prepend(qMakePair(r.next, r.last));
            running.removeAt(i);
        }
    }
    std::printf("[damage] %s: %d cases:", qPrintable(f.entry.name), int(cases.size()));
    for (int v = 0; v < VerdictCount; ++v)
        std::printf(" %s %d%s", verdictNames[v], counts[v], v < VerdictCount - 1 ? "," : "\n");
    // The rarest kinds first, so that a hang or a crash is not hidden behind
    // many reports of one overflow.
    auto rank = [](const QString &line) {
        const QString kind = line.section(QLatin1Char('\n'), 0, 0);
        return kind.endsWith(QLatin1String(": crash")) ? 0 : kind.endsWith(QLatin1String(": hang")) ? 1
               : kind.endsWith(QLatin1String(": huge allocation")) ? 2 : 3;
    };
    std::stable_sort(bad.begin(), bad.end(),
                     [&rank](const QString &a, const QString &b) { return rank(a) < rank(b); });
    EXPECT_TRUE(bad.isEmpty()) << bad.size() << " damaged copies crashed, hung or allocated "
                               << "hugely; the first ones:\n  "
                               << bad.mid(0, 12).join(QStringLiteral("\n  ")).toStdString();
    EXPECT_TRUE(inconsistent.isEmpty())
        << inconsistent.size() << " damaged copies read as success with impossible data (a "
        << "variable with more samples than its station); the first ones:\n  "
        << inconsistent.mid(0, 8).join(QStringLiteral("\n  ")).toStdString();

    // A damaged "metadata" or "data" file of a collection with a data folder
    // either is refused with a recorded detail or opens with every station,
    // each of which reads: an open that shows fewer stations, or of which a
    // station does not read, loses stations without a word. The one damage
    // no reader can tell is a station count in the metadata header lowered
    // by it: the records behind the count are bytes that no reader looks at
    // (as after the last stations were deleted), and the collection is a
    // sound one of fewer stations.
    if (f.dataFolder) {
        QStringList lost;
        int undetectable = 0;
        for (int k = 0; k < cases.size(); ++k) {
            const Damage &d = cases.at(k);
            const QString name = QFileInfo(d.file).fileName();
            if (name != QLatin1String("metadata") && name != QLatin1String("data"))
                continue;
            const Verdict v = verdicts.at(k);
            if (v != VRefusedUnsaid && v != VReadFailed && v != VFewer)
                continue;
            if (v == VFewer && name == QLatin1String("metadata")) {
                const QByteArray whole = testsupport::readBytes(good + QLatin1Char('/') + d.file);
                QByteArray damaged = whole;
                bool remove = false;
                d.apply(damaged, remove);
                bool onlyCount = !remove && damaged.size() == whole.size() && whole.size() >= 10;
                for (int i = 0; onlyCount && i < whole.size(); ++i)
                    onlyCount = whole.at(i) == damaged.at(i) || (i >= 6 && i < 10);
                if (onlyCount && qFromLittleEndian<qint32>(damaged.constData() + 6) < stations) {
                    ++undetectable;
                    continue;
                }
            }
            lost << QStringLiteral("%1: %2").arg(d.name, QLatin1String(verdictNames[v]));
        }
        std::printf("[damage] %s: %d damaged metadata or data files lowered the station count only\n",
                    qPrintable(f.entry.name), undetectable);
        EXPECT_TRUE(lost.isEmpty()) << lost.size() << " damaged metadata or data files opened with stations "
                                    << "lost without a word; the first ones:\n  "
                                    << lost.mid(0, 12).join(QStringLiteral("\n  ")).toStdString();
    }
}

std::vector<StoringFormat> formatsUnderTest()
{
    registerAllCollectionFormats();
    return storingFormats();
}

INSTANTIATE_TEST_SUITE_P(Formats, DamageTest, ::testing::ValuesIn(formatsUnderTest()),
                         [](const ::testing::TestParamInfo<StoringFormat> &info) {
                             return caseName(info.param);
                         });

} // namespace
