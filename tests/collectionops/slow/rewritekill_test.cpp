// A program killed at any moment of sort and condense, of the migration to
// CF6, of the conversion to CF6 or of a variable-changing rewrite must leave the collection openable, as it was or as the complete
// rewrite, with every station intact. The rewriting program is a forked
// child; the suite kills it with SIGKILL after a random delay (fixed seed)
// spread over the time one undisturbed run takes, then opens the collection
// as the next session would.

#include "huxerror.h"
#include "../rewritefixture.h"

#include "replacementjournal.h"
#include "textfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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

// Killed runs each scenario must see; runs that end before the kill add to
// the count of trials, up to MaxTrials.
constexpr int KilledTrials = 30;
constexpr int MaxTrials = 100;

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

enum Operation { Sort, Migrate, Convert, Rewrite };

struct Scenario
{
    const char *name;
    int format;
    Operation operation;
};

bool lastLogLineIs(const RCollection &c, const char *action)
{
    const QStringList lines = readLinesFromFile(c.backEnd()->logFilePath());
    return !lines.isEmpty() && lines.last().contains(QLatin1Char('\t') + QLatin1String(action));
}

class KilledRewrite : public ::testing::TestWithParam<Scenario>
{
protected:
    void SetUp() override
    {
        const Scenario s = GetParam();
        const QString name = s.format == 100 ? QStringLiteral("deep") : QStringLiteral("Ops");
        path = opstest::pathOf(templateDir.path(), s.format, name);
        ASSERT_TRUE(makeShuffled(path, s.format, 300, 31));
        auto c = openRCollection(path);
        ASSERT_TRUE(c);
        QVector<int> gone;
        for (int i = 5; i < c->stationCount(); i += 13)
            gone << i;
        ASSERT_EQ(c->deleteStations(gone.constData(), gone.size(), true, true, QString()), gone.size());
        expected = snapshot(*c);
        ASSERT_TRUE(expected.problem.isEmpty());
        if (s.operation == Migrate) {
            copyPath = s.format == 100 ? templateDir.path() + QStringLiteral("/deep.hux")
                                       : templateDir.path() + QStringLiteral("/Ops(1).hux");
            const QList<HUXVariable *> meta = c->exportMetaVariables(true);
            const HUX::Status copied = c->copyToNewCollection(copyPath, meta, c->variables(), -1, nullptr,
                                                              0, true, false, false, QString(), false);
            qDeleteAll(meta);
            ASSERT_EQ(copied, HUX::NoErr);
        }
    }

    // The operation, in the trial's folder.
    bool operate(const QString &folder) const
    {
        const QString here = folder + path.mid(templateDir.path().size());
        RCollection c(here, QString());
        if (c.open(3, QString()) != HUX::NoErr)
            return false;
        switch (GetParam().operation) {
        case Sort:
            return c.sortAndCondense(RCollection::RetryPrompt()) == HUX::NoErr;
        case Migrate:
            return c.migrateToCF6(folder + copyPath.mid(templateDir.path().size()));
        case Convert:
            return c.convertToCF6() == HUX::NoErr;
        case Rewrite:
            return c.changeVariables(nullptr, nullptr, HUXCollection::Ocean, HUXCollection::Profiles, 0,
                                     true)
                   == HUX::NoErr;
        }
        return false;
    }

    // What the next session finds; empty when all is well.
    QString check(const QString &folder, bool *rewritten) const
    {
        const QString here = folder + path.mid(templateDir.path().size());
        std::unique_ptr<RCollection> c = openRCollection(here);
        // A generic collection that was migrated lives on as a CF6 descriptor.
        const Operation op = GetParam().operation;
        if (!c && GetParam().format == 100 && (op == Migrate || op == Convert))
            c = openRCollection(folder + QStringLiteral("/deep.hux"));
        if (!c)
            return QStringLiteral("the collection does not open: ") + HUX::lastErrorText();
        const Snapshot now = snapshot(*c);
        if (!now.problem.isEmpty())
            return now.problem;
        if (!(now.byKey == expected.byKey))
            return QStringLiteral("%1 stations differ from the %2 written")
                .arg(now.byKey.size())
                .arg(expected.byKey.size());
        switch (op) {
        case Sort:
            *rewritten = now.keys != expected.keys;
            break;
        case Migrate:
            *rewritten = c->formatCode() == 102;
            break;
        case Convert:
        case Rewrite:
            *rewritten = lastLogLineIs(*c, "COLLECTION_CONVERSION");
            if (*rewritten && c->formatCode() != 102)
                return QStringLiteral("converted but not CF6");
            break;
        }
        if (op == Sort && *rewritten && !orderProblem(now.keys).isEmpty())
            return QStringLiteral("rewritten but not in order");
        c.reset();
        if (QFileInfo::exists(ReplacementJournal::pathFor(here)))
            return QStringLiteral("the replacement plan is left");
        return QString();
    }

    QTemporaryDir templateDir;
    QString path;
    QString copyPath;
    Snapshot expected;
};

TEST_P(KilledRewrite, LeavesTheOldOrTheCompleteNewCollection)
{
    // One undisturbed run sets the span of the kill moments.
    QTemporaryDir calibration;
    ASSERT_TRUE(copyTree(templateDir.path(), calibration.path()));
    bool killed = false;
    const qint64 span = runChild([&] { return operate(calibration.path()); }, -1, &killed);
    ASSERT_GT(span, 0) << "the undisturbed run failed";
    bool done = false;
    EXPECT_EQ(check(calibration.path(), &done).toStdString(), std::string());
    EXPECT_TRUE(done);

    std::mt19937 random(20261217u + static_cast<unsigned>(GetParam().format));
    // Every other moment falls into the last stretch, where the files are
    // exchanged.
    // The span shrinks to any trial that finished before its kill: the
    // calibration may have run on a busier machine than the trials.
    qint64 current = span;
    int killedRuns = 0;
    int rewrittenRuns = 0;
    for (int trial = 0; trial < MaxTrials && killedRuns < KilledTrials; ++trial) {
        QTemporaryDir work;
        ASSERT_TRUE(copyTree(templateDir.path(), work.path()));
        std::uniform_int_distribution<qint64> anywhere(current / 50, current + current / 10);
        std::uniform_int_distribution<qint64> late(current * 3 / 4, current);
        const qint64 at = trial % 2 ? late(random) : anywhere(random);
        const qint64 took = runChild([&] { return operate(work.path()); }, at, &killed);
        ASSERT_GE(took, 0) << "trial " << trial;
        if (!killed && took > 0)
            current = qMin(current, took);
        killedRuns += killed ? 1 : 0;
        bool rewritten = false;
        const QString problem = check(work.path(), &rewritten);
        EXPECT_EQ(problem.toStdString(), std::string()) << "trial " << trial << ", killed after " << at << " us";
        rewrittenRuns += rewritten ? 1 : 0;
    }
    EXPECT_GE(killedRuns, KilledTrials);
    RecordProperty("killed", killedRuns);
    RecordProperty("rewritten", rewrittenRuns);
}

INSTANTIATE_TEST_SUITE_P(
    Rewrites, KilledRewrite,
    ::testing::Values(Scenario{"SortGeneric", 100, Sort}, Scenario{"SortCF5", 101, Sort},
                      Scenario{"SortCF6", 102, Sort}, Scenario{"MigrateCF5", 101, Migrate},
                      Scenario{"MigrateGeneric", 100, Migrate}, Scenario{"ConvertCF5", 101, Convert},
                      Scenario{"ConvertGeneric", 100, Convert}, Scenario{"RewriteCF6", 102, Rewrite}),
    [](const ::testing::TestParamInfo<Scenario> &info) { return std::string(info.param.name); });

} // namespace
