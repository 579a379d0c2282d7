// A program killed at any moment while it walks an outlier list (flag edits
// or deletions over every station) must leave the collection openable with
// every station either as it was or with all of its edits: a station is
// written back in one piece. The walking program is a forked child killed
// with SIGKILL after a random delay (fixed seed) spread over the time one
// undisturbed run takes; then the collection is opened as the next session
// would.

#include "../rewritefixture.h"

#include "huxerror.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include "testsupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace rewritetest;

using testsupport::copyTree;

namespace {

constexpr int KilledTrials = 30;
constexpr int MaxTrials = 100;
constexpr int Stations = 300;

// Runs the operation in a child; kills it after the delay unless that is
// negative. Returns the microseconds the child lived, -1 when it failed.
qint64 runChild(const std::function<bool()> &operation, qint64 killAfterMicros, bool *killed)
{
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid == 0)
        _exit(operation() ? 0 : 1);
    if (pid < 0)
        return -1;
    if (killAfterMicros >= 0) {
        usleep(static_cast<useconds_t>(killAfterMicros));
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    *killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (!*killed && (!WIFEXITED(status) || WEXITSTATUS(status) != 0))
        return -1;
    return timer.nsecsElapsed() / 1000;
}

enum Edit { FlagEdit = 1, Deletion = 2 };

struct Scenario
{
    const char *name;
    int format;
    Edit edit;
    // Why the scenario cannot hold yet; empty when it must.
    const char *knownFault = "";
};

// A deletion shortens a column of the station's block, which is then
// written over the old one and described by a new record: the store journal
// must make the two one step.
class KilledOutlierRun : public ::testing::TestWithParam<Scenario>
{
protected:
    void SetUp() override
    {
        const Scenario s = GetParam();
        path = opstest::pathOf(templateDir.path(), s.format);
        ASSERT_TRUE(makeShuffled(path, s.format, Stations, 47));
        auto c = openRCollection(path);
        ASSERT_TRUE(c);
        before = snapshot(*c);
        ASSERT_TRUE(before.problem.isEmpty());
        // The first two temperatures of every station.
        QFile list(templateDir.path() + QStringLiteral("/outliers.lst"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("Outlier-Scan (scanMode=1):\tvarID=2\tTemperature\t[-100 - 100]\tDepth [m]\t[0 - 1]\n"
                   "statID\tvalID\tsmplID\tDepth [m]\tTemperature\tQF\tStation\n");
        for (int i = 0; i < c->stationCount(); ++i) {
            for (int k = 1; k <= 2; ++k)
                list.write(QStringLiteral("%1\t%1\t%2\t0\t0\t1\tS\n").arg(i + 1).arg(k).toLatin1());
        }
    }

    bool operate(const QString &folder) const
    {
        RCollection c(folder + path.mid(templateDir.path().size()), QString());
        if (c.open(3, QString()) != HUX::NoErr)
            return false;
        const int edit = GetParam().edit;
        const auto prompt = [edit](const RCollection::OutlierRecord &, const HUXQualityFlagSet &,
                                   int *action, int *mode, char *flag) {
            *action = edit;
            *mode = 3;
            *flag = '8';
            return true;
        };
        return c.processOutlierList(folder + QStringLiteral("/outliers.lst"), prompt) == HUX::NoErr;
    }

    // What the next session finds; empty when all is well. Counts the
    // stations that hold their edits.
    QString check(const QString &folder, int *edited) const
    {
        std::unique_ptr<RCollection> c = openRCollection(folder + path.mid(templateDir.path().size()));
        if (!c)
            return QStringLiteral("the collection does not open: ") + HUX::lastErrorText();
        const Snapshot now = snapshot(*c);
        if (!now.problem.isEmpty())
            return now.problem;
        if (now.keys != before.keys)
            return QStringLiteral("%1 stations, %2 before").arg(now.keys.size()).arg(before.keys.size());
        *edited = 0;
        for (const QString &key : now.keys) {
            const QString state = now.byKey.value(key);
            if (!after.byKey.isEmpty() && state == after.byKey.value(key))
                ++*edited;
            else if (state != before.byKey.value(key))
                return QStringLiteral("station %1 is neither as before nor edited:\n%2\nbefore %3\nafter  %4")
                    .arg(key, state, before.byKey.value(key), after.byKey.value(key));
        }
        return QString();
    }

    QTemporaryDir templateDir;
    QString path;
    Snapshot before;
    Snapshot after;
};

TEST_P(KilledOutlierRun, LeavesEveryStationAsBeforeOrEdited)
{
    if (*GetParam().knownFault)
        GTEST_SKIP() << GetParam().knownFault;
    QTemporaryDir calibration;
    ASSERT_TRUE(copyTree(templateDir.path(), calibration.path()));
    bool killed = false;
    const qint64 span = runChild([&] { return operate(calibration.path()); }, -1, &killed);
    ASSERT_GT(span, 0) << "the undisturbed run failed";
    {
        auto c = openRCollection(calibration.path() + path.mid(templateDir.path().size()));
        ASSERT_TRUE(c);
        after = snapshot(*c);
        ASSERT_TRUE(after.problem.isEmpty());
        for (const QString &key : after.keys)
            ASSERT_NE(after.byKey.value(key), before.byKey.value(key)) << "station " << key.toStdString();
    }

    std::mt19937 random(20261218u + static_cast<unsigned>(GetParam().format * 3 + GetParam().edit));
    qint64 current = span;
    int killedRuns = 0;
    int partialRuns = 0;
    for (int trial = 0; trial < MaxTrials && killedRuns < KilledTrials; ++trial) {
        QTemporaryDir work;
        ASSERT_TRUE(copyTree(templateDir.path(), work.path()))
            << "trial " << trial << ": "
            << QDir(templateDir.path()).entryList(QDir::AllEntries | QDir::Hidden).join(' ').toStdString();
        std::uniform_int_distribution<qint64> anywhere(current / 50, current + current / 10);
        const qint64 at = anywhere(random);
        const qint64 took = runChild([&] { return operate(work.path()); }, at, &killed);
        ASSERT_GE(took, 0) << "trial " << trial;
        if (!killed && took > 0)
            current = qMin(current, took);
        killedRuns += killed ? 1 : 0;
        int edited = 0;
        const QString problem = check(work.path(), &edited);
        EXPECT_EQ(problem.toStdString(), std::string())
            << "trial " << trial << ", killed after " << at << " us";
        partialRuns += edited > 0 && edited < Stations ? 1 : 0;
    }
    EXPECT_GE(killedRuns, KilledTrials);
    RecordProperty("killed", killedRuns);
    RecordProperty("partial", partialRuns);
}

INSTANTIATE_TEST_SUITE_P(
    OutlierLists, KilledOutlierRun,
    ::testing::Values(Scenario{"FlagsGeneric", 100, FlagEdit}, Scenario{"FlagsCF5", 101, FlagEdit},
                      Scenario{"FlagsCF6", 102, FlagEdit},
                      Scenario{"DeleteGeneric", 100, Deletion},
                      Scenario{"DeleteCF5", 101, Deletion},
                      Scenario{"DeleteCF6", 102, Deletion}),
    [](const ::testing::TestParamInfo<Scenario> &info) { return std::string(info.param.name); });

} // namespace
