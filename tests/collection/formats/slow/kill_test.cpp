// A writer killed at any moment must leave a collection that opens, holds
// every station it reported as stored (with write-through on), holds no
// garbage station, and gives no accession number twice. The writer is the
// kill child; it logs each completed operation to a side file, and this
// suite kills it at random moments (fixed seed) and checks the collection
// before it starts the next writer on the same collection.

#include "formatcases.h"

#include "allformats.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "pcollection.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstring>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

using namespace formatcases;

namespace {

struct Scenario
{
    int format;
    const char *name;
    bool writeThrough;
};

struct Logged
{
    int accession = -1;
    quint32 checksum = 0;
    int seed = -1;
    int samples = 0;
};

struct LogState
{
    int opens = 0;
    QMap<int, Logged> stored;            // by seed, the last store of it
    QList<QPair<int, int>> histories;    // accession, seed
};

LogState readLog(const QString &path)
{
    LogState st;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return st;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        // A line cut by the kill has no end and does not count.
        const QList<QByteArray> w = raw.split(' ');
        if (w.value(0) == "open" && w.size() == 2) {
            ++st.opens;
        } else if (w.value(0) == "stored" && w.size() == 6) {
            Logged l;
            l.accession = w.at(2).toInt();
            l.checksum = w.at(3).toUInt();
            l.seed = w.at(4).toInt();
            l.samples = w.at(5).toInt();
            st.stored.insert(l.seed, l);
        } else if (w.value(0) == "history" && w.size() == 4) {
            st.histories << qMakePair(w.at(1).toInt(), w.at(3).toInt());
        }
    }
    return st;
}

// The log's last line may be cut; only lines with their end count.
QString completeLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QByteArray all = f.readAll();
    const int end = all.lastIndexOf('\n');
    all.truncate(end + 1);
    return QString::fromLatin1(all);
}

pid_t startChild(const Scenario &s, const QString &coll, const QString &log, int run)
{
    const QByteArray code = QByteArray::number(s.format);
    const QByteArray c = QFile::encodeName(coll);
    const QByteArray l = QFile::encodeName(log);
    const QByteArray r = QByteArray::number(run);
    // The child program is built beside this one.
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationDirPath()
                                                 + QStringLiteral("/" TIDESCOPE_KILL_CHILD));
    const pid_t pid = fork();
    if (pid == 0) {
        const char *args[] = {program.constData(), code.constData(), c.constData(), s.name,
                              l.constData(), r.constData(), nullptr};
        execv(program.constData(), const_cast<char *const *>(args));
        _exit(127);
    }
    return pid;
}

struct Outcome
{
    int trials = 0;
    int killed = 0;          // killed while running
    int exitedEarly = 0;     // the child ended on its own (an error code)
    int storedLogged = 0;
    int openFailures = 0;
    int lost = 0;            // logged as stored, missing or different
    int garbage = 0;         // counted but not a station that was stored
    int repeats = 0;         // accession numbers given twice
    int lostHistories = 0;
    QStringList first;       // the first problems, for the message
};

void note(Outcome &o, const QString &problem)
{
    if (o.first.size() < 8)
        o.first << problem;
}

void checkCollection(const StoringFormat &f, const Scenario &sc, const QString &coll,
                     const LogState &log, int trial, Outcome &o)
{
    HUX::Status status = HUX::NoErr;
    auto rw = openCollection(coll, PCollection::ReadWrite, &status);
    if (!rw || rw->effectiveAccessMode() != PCollection::ReadWrite) {
        ++o.openFailures;
        note(o, QStringLiteral("trial %1: no read-write open after the kill (status %2)")
                    .arg(trial).arg(int(status)));
    }
    // A generic collection without stations has no header file to read yet
    // and opens for writing only.
    if (rw && rw->stationCount() == 0 && f.entry.format == PCollection::GenericFormat)
        return;
    auto ro = openCollection(coll, PCollection::ReadOnly, &status);
    if (!ro) {
        ++o.openFailures;
        note(o, QStringLiteral("trial %1: no read-only open after the kill (status %2)")
                    .arg(trial).arg(int(status)));
        return;
    }
    HUXCollection &c = *ro;
    QMap<int, int> indexOfSeed;
    QSet<int> accessions;
    for (int i = 0; i < c.stationCount(); ++i) {
        HUXStation s(&c, 100);
        if (s.readHeader(i) != HUX::NoErr) {
            ++o.garbage;
            note(o, QStringLiteral("trial %1: station %2 of %3 has no readable record")
                        .arg(trial).arg(i).arg(c.stationCount()));
            continue;
        }
        const QString label = s.metaValueTextByType(HUXVariable::METASTATION);
        const int seed = label.startsWith(QLatin1Char('S')) ? label.mid(1).toInt() : -1;
        StationModel m = makeStation(f, c, seed, s.sampleCount(), seed % 3 == 0);
        m.accession = f.accessionNumbers ? s.accessionNumber() : -1;
        const QString diff = seed < 0 ? QStringLiteral("label \"%1\"").arg(label)
                                      : compareStation(f, c, i, m);
        if (!diff.isEmpty()) {
            ++o.garbage;
            note(o, QStringLiteral("trial %1: counted station is garbage: %2").arg(trial).arg(diff));
            continue;
        }
        if (indexOfSeed.contains(seed)) {
            ++o.garbage;
            note(o, QStringLiteral("trial %1: station S%2 is stored twice (%3 and %4)")
                        .arg(trial).arg(seed).arg(indexOfSeed.value(seed)).arg(i));
        }
        indexOfSeed.insert(seed, i);
        if (f.accessionNumbers) {
            if (accessions.contains(s.accessionNumber())) {
                ++o.repeats;
                note(o, QStringLiteral("trial %1: accession number %2 given twice")
                            .arg(trial).arg(s.accessionNumber()));
            }
            accessions.insert(s.accessionNumber());
        }
        // With write-through off, a station may lag behind what was logged,
        // but what is there must be a whole station.
        const Logged l = log.stored.value(seed);
        // A station may be newer than its last log line: the kill can fall
        // between a finished store and its line. Older is lost.
        const bool shrinking = std::strcmp(sc.name, "shrink") == 0;
        const bool newer = shrinking ? s.sampleCount() < l.samples : s.sampleCount() > l.samples;
        if (sc.writeThrough && l.seed == seed && !newer && checksum(m) != l.checksum) {
            ++o.lost;
            note(o, QStringLiteral("trial %1: station S%2 differs from what the writer stored "
                                   "(checksum %3, logged %4)")
                        .arg(trial).arg(seed).arg(checksum(m)).arg(l.checksum));
        }
    }
    if (sc.writeThrough) {
        for (const Logged &l : log.stored) {
            if (!indexOfSeed.contains(l.seed)) {
                ++o.lost;
                note(o, QStringLiteral("trial %1: station S%2 was logged as stored but is not "
                                       "counted (%3 stations)")
                            .arg(trial).arg(l.seed).arg(c.stationCount()));
            }
        }
        if (f.histories) {
            for (const auto &h : log.histories) {
                if (!c.stationHistory(h.first).contains(QStringLiteral("history of %1").arg(h.second))) {
                    ++o.lostHistories;
                    note(o, QStringLiteral("trial %1: history text of accession %2 is lost")
                                .arg(trial).arg(h.first));
                }
            }
        }
    }
}

class KillTest : public ::testing::TestWithParam<Scenario>
{
};

TEST_P(KillTest, AKilledWriterLeavesAWholeCollection)
{
    registerAllCollectionFormats();
    const Scenario sc = GetParam();
    StoringFormat f;
    bool found = false;
    for (const StoringFormat &each : storingFormats()) {
        if (each.entry.format == sc.format) {
            f = each;
            found = true;
        }
    }
    ASSERT_TRUE(found);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString coll = collectionPath(f, dir.path(), QStringLiteral("killed"));
    const QString log = dir.filePath(QStringLiteral("writer.log"));
    std::mt19937 random(20261217u + static_cast<unsigned>(sc.format) * 31u
                        + static_cast<unsigned>(qHash(QByteArray(sc.name))));
    const int trials = 30;
    Outcome o;
    for (int trial = 0; trial < trials; ++trial) {
        ++o.trials;
        const qint64 before = QFile(log).size();
        const pid_t pid = startChild(sc, coll, log, trial + 1);
        ASSERT_GT(pid, 0);
        // Wait until the writer has opened the collection, then let it work
        // for a random moment.
        int status = 0;
        bool ended = false;
        for (int k = 0; k < 3000 && !ended; ++k) {
            if (completeLines(log).size() > before)
                break;
            ended = waitpid(pid, &status, WNOHANG) == pid;
            QThread::msleep(5);
        }
        if (!ended) {
            QThread::usleep(random() % 100000u);
            ended = waitpid(pid, &status, WNOHANG) == pid;
        }
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ++o.killed;
        } else {
            ++o.exitedEarly;
            note(o, QStringLiteral("trial %1: the writer ended by itself with %2")
                        .arg(trial).arg(WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status)));
        }
        // The killed writer's entry in the access lock stays live for ten
        // minutes and would keep every later session to reading; no other
        // session holds the collection, so its going stale is played here.
        QFile::remove(dir.filePath(QStringLiteral("killed.Data/.access")));
        const LogState state = readLog(log);
        o.storedLogged = state.stored.size();
        checkCollection(f, sc, coll, state, trial, o);
    }
    std::printf("[kill] %s %s: %d trials, %d killed, %d ended early, %d stations logged, "
                "%d open failures, %d lost, %d garbage, %d repeated accession numbers, "
                "%d lost histories\n",
                qPrintable(f.entry.name), sc.name, o.trials, o.killed, o.exitedEarly,
                o.storedLogged, o.openFailures, o.lost, o.garbage, o.repeats, o.lostHistories);
    EXPECT_EQ(o.exitedEarly, 0) << "the writer failed by itself; first problems:\n"
                                << o.first.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(o.openFailures + o.lost + o.garbage + o.repeats + o.lostHistories, 0)
        << "a killed writer left the collection damaged; first problems:\n"
        << o.first.join(QLatin1Char('\n')).toStdString();
}

const Scenario scenarios[] = {
    {PCollection::CF6Format, "append-wt", true}, {PCollection::CF6Format, "append", false},
    {PCollection::CF6Format, "grow", true},      {PCollection::CF6Format, "history", true},
    {PCollection::CF5Format, "append-wt", true}, {PCollection::GenericFormat, "append-wt", true},
    {PCollection::GenericFormat, "grow", true},  {PCollection::CF6Format, "shrink", true},
    {PCollection::CF5Format, "shrink", true},    {PCollection::GenericFormat, "shrink", true},
    {PCollection::CF6Format, "shrink-behind", false}, {PCollection::CF5Format, "shrink-behind", false},
    {PCollection::GenericFormat, "shrink-behind", false},
};

INSTANTIATE_TEST_SUITE_P(Scenarios, KillTest, ::testing::ValuesIn(scenarios),
                         [](const ::testing::TestParamInfo<Scenario> &info) {
                             std::string name = info.param.format == PCollection::CF6Format ? "CF6"
                                                : info.param.format == PCollection::CF5Format ? "CF5"
                                                                                               : "Generic";
                             for (const char *p = info.param.name; *p; ++p)
                                 if (*p != '-')
                                     name += *p;
                             return name;
                         });

} // namespace
