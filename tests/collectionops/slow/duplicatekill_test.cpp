// A program killed at any moment of merging the groups of a duplicates list
// must leave every station readable, and each group as it was, with its
// merged station added beside it, or merged, in list order. The merging
// program is a forked child killed with SIGKILL after a random delay (fixed
// seed) spread over one undisturbed run.

#include "../dupfixture.h"

#include <QDir>
#include <QDirIterator>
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

using namespace duptest;

namespace {

constexpr int KilledTrials = 30;
constexpr int MaxTrials = 100;
constexpr int Groups = 10;

using testsupport::copyTree;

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

// The fingerprints of every station, sorted; empty with the problem set
// when a station does not read.
QStringList fingerprints(RCollection &c, QString *problem)
{
    QStringList out;
    RStation s(&c, 10000);
    for (int i = 0; i < c.stationCount(); ++i) {
        if (s.readData(i) != HUX::NoErr) {
            *problem = QStringLiteral("station %1 does not read").arg(i);
            return {};
        }
        out << rewritetest::fingerprint(c, s);
    }
    out.sort();
    return out;
}

// Group k: two or three casts near 10 k degrees; between the groups lone
// stations.
QVector<StationSpec> groupedStations()
{
    QVector<StationSpec> specs;
    for (int k = 0; k < Groups; ++k) {
        const double lon = 10.0 * k;
        const QString g = QStringLiteral("G%1").arg(k);
        specs << StationSpec{"CR1", g, lon, 5.0, 15, 12, 0, {10, 20, 30}, {1, 2, 3}};
        specs << StationSpec{"CR2", "L" + g, lon + 5.0, 5.0, 15, 12, 0, {10}, {double(k)}};
        specs << StationSpec{"CR1", g, lon + 0.1, 5.0, 15, 12, 0, {5, 20.05, 40}, {7, 8, 9}};
        if (k % 2)
            specs << StationSpec{"CR1", g, lon + 0.2, 5.0, 15, 13, 0, {15}, {11}};
    }
    return specs;
}

class KilledMerge : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        path = opstest::pathOf(templateDir.path(), GetParam());
        ASSERT_TRUE(makeStations(path, GetParam(), groupedStations()));
        auto c = openWithInventory(path);
        ASSERT_TRUE(c);
        const AllStations all(c->stationCount());
        int d = 0, g = 0;
        ASSERT_EQ(c->findDuplicateStations({}, {}, 6.0, 0.25, 0.25, &all, listPath(templateDir.path()),
                                           &d, &g),
                  HUX::NoErr);
        ASSERT_EQ(g, Groups);
        // The fingerprints of each group's casts and of the lone stations.
        RStation s(c.get(), 10000);
        originals.resize(Groups);
        for (int i = 0; i < c->stationCount(); ++i) {
            ASSERT_EQ(s.readData(i), HUX::NoErr);
            const QString label = s.roleValueText(1);
            if (label.startsWith(QLatin1Char('G')))
                originals[label.mid(1).toInt()] << rewritetest::fingerprint(*c, s);
            else
                loners << rewritetest::fingerprint(*c, s);
        }
    }

    QString listPath(const QString &folder) const
    {
        return folder + QStringLiteral("/duplicates.txt");
    }

    bool operate(const QString &folder) const
    {
        RCollection c(folder + path.mid(templateDir.path().size()), QString());
        if (c.open(3, QString()) != HUX::NoErr)
            return false;
        c.updateInventory(false, true);
        return c.processDuplicates(listPath(folder), Groups, RCollection::DuplicateActionPrompt())
               == HUX::NoErr;
    }

    // The merged station of each group, from a complete run.
    QString learnMerged(const QString &folder)
    {
        std::unique_ptr<RCollection> c = rewritetest::openRCollection(folder + path.mid(templateDir.path().size()));
        if (!c)
            return QStringLiteral("the collection does not open");
        if (c->stationCount() != 2 * Groups)
            return QStringLiteral("%1 stations after the merge").arg(c->stationCount());
        RStation s(c.get(), 10000);
        merged.clear();
        for (int k = 0; k < Groups; ++k) {
            if (s.readData(Groups + k) != HUX::NoErr)
                return QStringLiteral("merged station %1 does not read").arg(k);
            if (s.roleValueText(1) != QStringLiteral("G%1").arg(k))
                return QStringLiteral("merged station %1 is %2").arg(k).arg(s.roleValueText(1));
            merged << rewritetest::fingerprint(*c, s);
        }
        return QString();
    }

    // The collection as it is after `done` groups, with the next one's
    // merged station written when `added`.
    QStringList state(int done, bool added) const
    {
        QStringList out = loners;
        for (int k = 0; k < Groups; ++k) {
            if (k < done) {
                out << merged.at(k);
            } else {
                out << originals.at(k);
                if (k == done && added)
                    out << merged.at(k);
            }
        }
        out.sort();
        return out;
    }

    // Empty when the collection is one of the states; done receives the
    // number of merged groups.
    QString check(const QString &folder, int *done) const
    {
        std::unique_ptr<RCollection> c = rewritetest::openRCollection(folder + path.mid(templateDir.path().size()));
        if (!c)
            return QStringLiteral("the collection does not open: ") + HUX::lastErrorText();
        QString problem;
        const QStringList now = fingerprints(*c, &problem);
        if (!problem.isEmpty())
            return problem;
        for (int k = 0; k <= Groups; ++k) {
            for (bool added : {false, true}) {
                if (k == Groups && added)
                    continue;
                if (now == state(k, added)) {
                    *done = k;
                    return QString();
                }
            }
        }
        return QStringLiteral("%1 stations in no state between before and after").arg(now.size());
    }

    QTemporaryDir templateDir;
    QString path;
    QVector<QStringList> originals;
    QStringList loners;
    QStringList merged;
};

TEST_P(KilledMerge, LeavesEachGroupWholeOrMerged)
{
    QTemporaryDir calibration;
    ASSERT_TRUE(copyTree(templateDir.path(), calibration.path()));
    bool killed = false;
    const qint64 span = runChild([&] { return operate(calibration.path()); }, -1, &killed);
    ASSERT_GT(span, 0) << "the undisturbed run failed";
    ASSERT_EQ(learnMerged(calibration.path()).toStdString(), std::string());
    int done = -1;
    EXPECT_EQ(check(calibration.path(), &done).toStdString(), std::string());
    EXPECT_EQ(done, Groups);

    std::mt19937 random(20261218u + static_cast<unsigned>(GetParam()));
    qint64 current = span;
    int killedRuns = 0;
    QSet<int> seen;
    for (int trial = 0; trial < MaxTrials && killedRuns < KilledTrials; ++trial) {
        QTemporaryDir work;
        ASSERT_TRUE(copyTree(templateDir.path(), work.path()));
        std::uniform_int_distribution<qint64> anywhere(current / 50, current + current / 10);
        const qint64 at = anywhere(random);
        const qint64 took = runChild([&] { return operate(work.path()); }, at, &killed);
        ASSERT_GE(took, 0) << "trial " << trial;
        if (!killed && took > 0)
            current = qMin(current, took);
        killedRuns += killed ? 1 : 0;
        done = -1;
        EXPECT_EQ(check(work.path(), &done).toStdString(), std::string())
            << "trial " << trial << ", killed after " << at << " us";
        seen << done;
    }
    EXPECT_GE(killedRuns, KilledTrials);
    // The kills fell into the run, not all before or after it.
    EXPECT_GE(seen.size(), 3);
    RecordProperty("killed", killedRuns);
}

INSTANTIATE_TEST_SUITE_P(Formats, KilledMerge, ::testing::Values(100, 101, 102),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::to_string(info.param);
                         });

} // namespace
