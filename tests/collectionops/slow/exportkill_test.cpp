// A program killed at any moment of a quiet export that replaces an
// existing collection must leave the target openable: as the old
// collection, or as the complete new one. The exporting program is a forked
// child killed with SIGKILL, either after a random delay (fixed seed)
// spread over the time one undisturbed run takes, or shortly after its
// replacement plan appears, when the files are being moved; the target is
// then opened as the next session would.

#include "../exportfixture.h"

#include "huxerror.h"
#include "pcollection.h"
#include "replacementjournal.h"
#include "rstation.h"

#include <QDir>
#include <QDirIterator>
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

using namespace managertest;
using namespace exporttest;

namespace {

// The old and the new collection must differ in station count, because check tells them apart by
// that number alone.
constexpr int SourceStations = 300;
constexpr int OldStations = 25;
constexpr int Trials = 40;

using testsupport::copyTree;

// The export the child runs, in the trial's folder.
bool exportIn(const QString &folder)
{
    // The host and the views are declared before the manager that points to them, so they are
    // destroyed after it.
    FakeHost host;
    FakeViewService views;
    RCollectionManager manager(&host);
    manager.setViewService(&views);
    if (!manager.openCollection(folder + QStringLiteral("/Src.hux"), QString(), 3))
        return false;
    FixedList all;
    for (int i = 0; i < SourceStations; ++i)
        all.indices << i;
    dynamic_cast<FakeView *>(manager.currentView())->listed = &all;
    // The caller owns these variables: they must live through the export and are deleted on
    // success and failure alike.
    const QList<HUXVariable *> meta = manager.currentCollection()->exportMetaVariables(true);
    const QString made = manager.exportToNewCollection(QStringLiteral("Export"), QStringLiteral("SDNEXPORT"),
                                                       QStringLiteral("SDN_"), QStringLiteral("one"),
                                                       QStringLiteral("two"), meta, {0, 1, 2, 3});
    qDeleteAll(meta);
    return !made.isEmpty();
}

// Anywhere counts the delay from the fork, OnPlan from the moment the plan file is seen.
enum KillMoment { Anywhere, OnPlan };

// A default Outcome, with micros at -1, stands for a failed run; callers test only that sign to
// detect failure.
struct Outcome
{
    bool killed = false;
    bool duringPlan = false;
    qint64 micros = -1;
};

// A negative delay lets the child run to its end, whatever the moment. Otherwise the parent
// sleeps, kills and reaps it, and takes the result from the wait status, since the child may
// finish before the signal arrives.
Outcome runChild(const QString &folder, KillMoment moment, qint64 delayMicros)
{
    Outcome o;
    const QString plan = ReplacementJournal::pathFor(folder + QStringLiteral("/SDN_Src.hux"));
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    // _exit keeps the child from running the rest of the test, the exit handlers and the flush of
    // output buffers inherited from the parent.
    if (pid == 0)
        _exit(exportIn(folder) ? 0 : 1);
    if (pid < 0)
        return o;
    int status = 0;
    if (delayMicros >= 0) {
        if (moment == OnPlan) {
            // Until the plan appears or the child ends.
            while (!QFileInfo::exists(plan)) {
                // The plan may come and go between two polls, so the loop also watches for the
                // child's end. A successful wait reaps the child, so the function must return
                // here: the pid is no longer ours to signal or wait for.
                if (waitpid(pid, &status, WNOHANG) == pid) {
                    o.micros = timer.nsecsElapsed() / 1000;
                    o.killed = false;
                    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? o : Outcome{};
                }
                usleep(20);
            }
        }
        usleep(static_cast<useconds_t>(delayMicros));
        // A child that ended during the sleep is still unreaped, so the pid remains its own and
        // the signal changes nothing.
        kill(pid, SIGKILL);
        // Noted before check opens the target, since check requires the plan to be gone
        // afterwards.
        o.duringPlan = QFileInfo::exists(plan);
    }
    waitpid(pid, &status, 0);
    o.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    // A crash by another signal or a non-zero exit counts as a failed run, not as a kill.
    if (!o.killed && (!WIFEXITED(status) || WEXITSTATUS(status) != 0))
        return Outcome{};
    o.micros = timer.nsecsElapsed() / 1000;
    return o;
}

// What the next session finds at the target: empty when it opens as the
// old collection (replaced false) or as the complete new one.
QString check(const QString &folder, bool *replaced)
{
    const QString target = folder + QStringLiteral("/SDN_Src.hux");
    RCollection c(target, QString());
    const HUX::Status opened = c.open(PCollection::ReadWrite, QString());
    if (opened != HUX::NoErr)
        return QStringLiteral("the target does not open (%1): %2").arg(int(opened)).arg(HUX::lastErrorText());
    *replaced = c.stationCount() == SourceStations;
    const int expected = *replaced ? SourceStations : OldStations;
    if (c.stationCount() != expected)
        return QStringLiteral("%1 stations").arg(c.stationCount());
    // exportIn passes four variable indices, while the old collection has five variables, so a
    // mixture of the two shows up here.
    if (*replaced && c.variableCount() != 4)
        return QStringLiteral("the new collection has %1 variables").arg(c.variableCount());
    if (!*replaced && c.variableCount() != 5)
        return QStringLiteral("the old collection has %1 variables").arg(c.variableCount());
    RStation s(&c, 1000);
    for (int i = 0; i < expected; ++i) {
        if (s.readData(i) != HUX::NoErr)
            return QStringLiteral("station %1 does not read").arg(i);
        // Both collections number their stations alike, so one test serves either: station 7 must
        // be labelled S7, and its first temperature must be 7.
        if (s.roleValueText(1) != QStringLiteral("S%1").arg(i) || s.sampleCount() != opstest::samplesOf(i))
            return QStringLiteral("station %1 is %2 with %3 samples").arg(i).arg(s.roleValueText(1)).arg(s.sampleCount());
        HUXVariable *temperature = c.variable(1);
        const double *t = s.varValues(temperature, false);
        if (!t || t[0] != i)
            return QStringLiteral("station %1: temperature %2").arg(i).arg(t ? t[0] : -1e10);
    }
    // A kill can leave the plan on disk; opening the target must have settled it by now.
    if (QFileInfo::exists(ReplacementJournal::pathFor(target)))
        return QStringLiteral("the replacement plan is left");
    const QString info = folder + QStringLiteral("/SDN_Src.Data/info");
    if (*replaced && !QFileInfo::exists(info))
        return QStringLiteral("the new collection has no info file");
    return QString();
}

TEST(KilledExport, LeavesTheOldOrTheCompleteNewTarget)
{
    QTemporaryDir templateDir;
    ASSERT_TRUE(templateDir.isValid());
    ASSERT_TRUE(makeSource(templateDir.filePath(QStringLiteral("Src.hux")), 102, SourceStations));
    ASSERT_TRUE(makeSource(templateDir.filePath(QStringLiteral("SDN_Src.hux")), 102, OldStations));

    // One undisturbed run sets the span of the kill moments.
    QTemporaryDir calibration;
    ASSERT_TRUE(copyTree(templateDir.path(), calibration.path()));
    const Outcome undisturbed = runChild(calibration.path(), Anywhere, -1);
    ASSERT_GT(undisturbed.micros, 0) << "the undisturbed export failed";
    // The finished export must be recognised as new; otherwise trials that only ever find the old
    // collection would prove nothing.
    bool replaced = false;
    EXPECT_EQ(check(calibration.path(), &replaced).toStdString(), std::string());
    EXPECT_TRUE(replaced);

    // The seed fixes the random sequence, but the Anywhere delays still scale with the measured
    // span.
    std::mt19937 random(20261218u);
    const qint64 span = undisturbed.micros;
    int killed = 0;
    int killedDuringPlan = 0;
    int replacedRuns = 0;
    for (int trial = 0; trial < Trials; ++trial) {
        QTemporaryDir work;
        ASSERT_TRUE(copyTree(templateDir.path(), work.path()));
        const KillMoment moment = trial % 2 ? OnPlan : Anywhere;
        // A span of 100000 us gives delays from 2000 to 110000 us, so some children may finish
        // before their kill.
        std::uniform_int_distribution<qint64> anywhere(span / 50, span + span / 10);
        std::uniform_int_distribution<qint64> onPlan(0, 3000);
        const qint64 at = moment == OnPlan ? onPlan(random) : anywhere(random);
        const Outcome o = runChild(work.path(), moment, at);
        ASSERT_GE(o.micros, 0) << "trial " << trial << " failed without a kill";
        killed += o.killed ? 1 : 0;
        killedDuringPlan += o.killed && o.duringPlan ? 1 : 0;
        bool now = false;
        EXPECT_EQ(check(work.path(), &now).toStdString(), std::string())
            << "trial " << trial << (moment == OnPlan ? ", on the plan" : "") << ", killed after " << at << " us";
        replacedRuns += now ? 1 : 0;
    }
    // With 40 trials at least 20 must really be killed; the others may end normally.
    EXPECT_GE(killed, Trials / 2);
    EXPECT_GE(killedDuringPlan, 1) << "no kill fell into the replacement";
    RecordProperty("killed", killed);
    RecordProperty("killedDuringPlan", killedDuringPlan);
    RecordProperty("replaced", replacedRuns);
}

} // namespace
