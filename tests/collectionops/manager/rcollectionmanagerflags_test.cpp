// Quality-flag rewrites through the collection manager: batches of twenty
// samples in the history, the modes, the scopes, the single-flag
// operations, and rewrites that must change nothing.

#include "managerdoubles.h"
#include "opsfixture.h"

#include "huxqualityflagset.h"
#include "rqualityflagprompt.h"
#include "rstation.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace managertest;
using binarytest::V;

namespace {

// Rewrites quality flags through the manager and checks the number of changed samples, the stored
// flags and the history lines against each other. The fixture builds a small collection of three
// stations, and fakes stand in for the flag dialog and for the view that supplies the current
// station, the current sample and a window's samples. A test sets the prompt's answer or the
// view's position first and then calls the manager. History is read from the manager's collection,
// while flags are read by a fresh second reader, so they count only once they are stored.
class ScriptedPrompt : public RQualityFlagPrompt
{
public:
    // Records how the dialog was called, also when it is then refused. A refusal returns false and
    // leaves choice untouched, as a cancelled dialog would.
    bool chooseFlag(const QString &heading, const HUXQualityFlagSet &, int initialFlag, bool withMode,
                    Choice *choice) override
    {
        headings << heading;
        initials << initialFlag;
        modeShown << withMode;
        if (!accept)
            return false;
        *choice = answer;
        return true;
    }
    bool accept = true;
    // The tests fill it with the index of the new flag, then 0 and -1, in the same order in which
    // rewriteQualityFlags takes flag, mode and the flag the mode refers to.
    Choice answer;
    QStringList headings;
    QList<int> initials;
    QList<bool> modeShown;
};

// A view with a current station and sample and a window showing some
// samples.
class FlagView : public FakeView
{
public:
    using FakeView::FakeView;
    int currentStation() const override { return station; }
    int currentSample() const override { return sample; }
    // Window 2 alone has samples; for another window the result is false and the output lists stay
    // as they were.
    bool windowSamples(int window, QVector<int> *stations, QVector<QVector<int>> *samples) const override
    {
        if (window != 2)
            return false;
        *stations = {0, 1};
        *samples = {{0, 44, 3}, {1}};
        return true;
    }
    int station = 0;
    int sample = 0;
};

class FlagViewService : public FakeViewService
{
public:
    // Supplies a FlagView, which the fixture's cast after opening the collection depends on.
    RManagedView *makeView(RCollection *collection, const QString &) override
    {
        return new FlagView(&journal, collection->viewsDir() + QStringLiteral("Default.xview"));
    }
};

// A second reader; the release of exclusive access reaches the lock file
// through the lock's own thread a moment later.
bool openReader(RCollection &reader)
{
    HUX::Status opened = reader.open(1, QString());
    // Only CollOpenErr is tried again, at most 100 times with 20 ms between, so about two seconds;
    // another status ends the wait at once.
    for (int i = 0; i < 100 && opened == HUX::CollOpenErr; ++i) {
        QThread::msleep(20);
        opened = reader.open(1, QString());
    }
    return opened == HUX::NoErr || opened == HUX::CollReadOnly;
}

class ManagerFlagsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = opstest::pathOf(dir.path(), 102);
        // Station 0: 45 samples; 1: 3 samples; 2: temperatures without depths.
        QList<HUXVariable *> data = {
            binarytest::dataVariable(QStringLiteral("Depth"), V::FLOAT, 4, QStringLiteral("m")),
            binarytest::dataVariable(QStringLiteral("Temperature"), V::FLOAT, 4, QStringLiteral("degC"))};
        {
            // The block destroys the writing collection before the manager opens the same file.
            std::unique_ptr<HUXCollection> c =
                binarytest::createCollection(path, QString(), binarytest::mandatoryMeta(102), data, 0);
            ASSERT_TRUE(c);
            for (int k = 0; k < 3; ++k) {
                HUXStation s(c.get(), 100);
                // 45 samples make two full batches of twenty and a rest of five.
                const int n = k == 0 ? 45 : 3;
                binarytest::fillProfile(s, *c, QStringLiteral("S%1").arg(k), n);
                if (k == 2) {
                    // The depths are overwritten with -1e10 after the profile is filled, which
                    // leaves the temperatures and their flags in place but no depth to name a
                    // sample by.
                    const QVector<double> none(n, -1e10);
                    const QVector<quint8> flags(n, '1');
                    s.setValues(c->variable(0), n, none.constData(), flags.constData());
                }
                ASSERT_EQ(s.write(-1, false, true), HUX::NoErr);
            }
            c->backEnd()->writeStationCount(-1);
        }
        host.user = dir.path() + QLatin1Char('/');
        manager.setViewService(&views);
        manager.setQualityFlagPrompt(&prompt);
        ASSERT_TRUE(manager.openCollection(path, QString(), 3));
        view = dynamic_cast<FlagView *>(manager.currentView());
        ASSERT_NE(view, nullptr);
        // The scheme belongs to the collection that is open now. A test that closes and reopens
        // the collection has to fetch it again.
        scheme = manager.currentCollection()->variable(1)->qualityFlagSet();
        ASSERT_NE(scheme, nullptr);
    }

    // Rewrites take the index of a flag in the scheme, while stored flags and history lines show
    // its code; this leads from the code to the index.
    int flagIndex(char code) const { return scheme->findFlag(code); }

    // Keeps only the lines about flag edits, so entries of other kinds do not disturb the counts.
    // It checks with EXPECT, since an ASSERT cannot be used in a function that returns a value.
    QStringList historyOf(int station)
    {
        RCollection *c = manager.currentCollection();
        RStation s(c, 1000);
        EXPECT_EQ(s.readHeader(station), HUX::NoErr);
        return c->stationHistory(s.accessionNumber()).filter(QStringLiteral("EDITFLAGS"));
    }

    // Gives one character per sample, in sample order, so that a whole station can be compared as
    // a string. A station without flags for the variable gives an empty text.
    QString flagsOf(int station)
    {
        // A second reader of the stored collection.
        RCollection reader(path, QString());
        EXPECT_TRUE(openReader(reader));
        RStation s(&reader, 1000);
        EXPECT_EQ(s.readData(station), HUX::NoErr);
        const quint8 *f = s.qualityFlags(reader.variable(1));
        QString text;
        for (int i = 0; f && i < s.sampleCount(); ++i)
            text += QChar(f[i]);
        return text;
    }

    QTemporaryDir dir;
    QString path;
    FakeHost host;
    FlagViewService views;
    ScriptedPrompt prompt;
    RCollectionManager manager{&host};
    FlagView *view = nullptr;
    const HUXQualityFlagSet *scheme = nullptr;
};

TEST_F(ManagerFlagsTest, FortyFiveSamplesGiveThreeEntriesOfTwentyTwentyAndFive)
{
    const char good = scheme->flagCode(1);
    const char bad = scheme->flagCode(scheme->flagCount() - 1);
    prompt.answer = {flagIndex(bad), 0, -1};
    // Scope 433 takes in the whole current station, which is station 0 by the view's default, and
    // the result is the number of samples changed.
    EXPECT_EQ(manager.assignQualityFlags(1, 433), 45);
    EXPECT_EQ(prompt.headings, QStringList{manager.currentCollection()->variable(1)->displayLabel()});
    // The dialog is opened with -1, that is, with no flag of the station offered as the present
    // one.
    EXPECT_EQ(prompt.initials, QList<int>{-1});
    // The current station's scope asks no confirmation.
    EXPECT_EQ(host.count(QStringLiteral("question")), 0);
    const QStringList history = historyOf(0);
    ASSERT_EQ(history.size(), 3) << history.join('\n').toStdString();
    const QString head = manager.currentCollection()->variable(1)->displayLabel() + QStringLiteral(" @ ")
                         + manager.currentCollection()->variable(0)->displayLabel() + QStringLiteral(" = {");
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(history.at(i).contains(head)) << history.at(i).toStdString();
        EXPECT_TRUE(history.at(i).endsWith(QStringLiteral("} -> ") + QChar(bad))) << history.at(i).toStdString();
    }
    // Each sample is written as depth:flag and so brings one colon. Colons standing before the
    // variable's label, as in a time, are subtracted, which leaves the 20 samples of the first
    // batch.
    EXPECT_EQ(history.at(0).count(QLatin1Char(':')) - history.at(0).left(history.at(0).indexOf(head)).count(':'), 20);
    EXPECT_TRUE(history.at(0).contains(QStringLiteral("{0:1 10:1 20:1")));
    // The depths lie 10 apart, so the third batch begins with sample 40 at depth 400 and ends with
    // sample 44 at 440. The 1 after each colon is the old flag; the new one follows the arrow.
    EXPECT_TRUE(history.at(2).contains(QStringLiteral("{400:1 410:1 420:1 430:1 440:1}")));
    EXPECT_EQ(flagsOf(0), QString(45, QChar(bad)));
    (void)good;
}

TEST_F(ManagerFlagsTest, ModesAndScopesChangeOnlyWhatTheyName)
{
    const char bad = scheme->flagCode(scheme->flagCount() - 1);
    const char unused = scheme->flagCode(scheme->flagCount() - 2);
    const QByteArray before = testsupport::readBytes(manager.currentCollection()->dataDirectory() + QStringLiteral("data"));
    // Mode 1 with a flag no sample carries: nothing, no history, no write.
    EXPECT_EQ(manager.rewriteQualityFlags(1, 435, flagIndex(bad), 1, flagIndex(unused), QString()), 0);
    EXPECT_TRUE(historyOf(0).isEmpty());
    EXPECT_EQ(testsupport::readBytes(manager.currentCollection()->dataDirectory() + QStringLiteral("data")), before);
    // 436 to 439 and unknown modes rewrite nothing.
    for (int id : {436, 437, 438, 439})
        EXPECT_EQ(manager.rewriteQualityFlags(1, id, flagIndex(bad), 0, -1, QString()), 0) << id;
    EXPECT_EQ(manager.rewriteQualityFlags(1, 435, flagIndex(bad), 3, -1, QString()), 0);

    // The window's samples: 0, 44 and 3 of station 0, 1 of station 1.
    EXPECT_EQ(manager.rewriteQualityFlags(1, 441, flagIndex(bad), 0, -1, QString()), 4);
    QString expected0(45, QChar('1'));
    expected0[0] = expected0[44] = expected0[3] = QChar(bad);
    EXPECT_EQ(flagsOf(0), expected0);
    EXPECT_EQ(flagsOf(1), QStringLiteral("1") + QChar(bad) + QStringLiteral("1"));
    // Mode 2: every sample whose flag is not the bad one, whole collection.
    EXPECT_EQ(manager.rewriteQualityFlags(1, 435, flagIndex(unused), 2, flagIndex(bad), QString()), 42 + 2 + 3);
    EXPECT_EQ(flagsOf(2), QString(3, QChar(unused)));
    // The current sample of a station without depths names it by number.
    view->station = 2;
    view->sample = 1;
    // Scope 432 is the one current sample. Index 1 appears as #2, because the history counts
    // samples from 1, and the old flag shown is the one written by the mode 2 step.
    EXPECT_EQ(manager.rewriteQualityFlags(1, 432, flagIndex(bad), 0, -1, QString()), 1);
    const QStringList history = historyOf(2);
    ASSERT_FALSE(history.isEmpty());
    EXPECT_TRUE(history.last().contains(manager.currentCollection()->variable(1)->displayLabel()
                                        + QStringLiteral(" @ Sample ID = {#2:") + QChar(unused) + QStringLiteral("} -> ")
                                        + QChar(bad)))
        << history.last().toStdString();
}

TEST_F(ManagerFlagsTest, WiderScopesAskFirstAndReadersOnlyChangeNothing)
{
    const char bad = scheme->flagCode(scheme->flagCount() - 1);
    prompt.answer = {flagIndex(bad), 0, -1};
    host.quiet = false;
    host.answers = {YesNoAnswer::No};
    // The flag has been chosen in the dialog, but scope 435 covers the whole collection and needs
    // a confirmation as well; the answer No gives 0.
    EXPECT_EQ(manager.assignQualityFlags(1, 435), 0);
    EXPECT_EQ(host.events.back().title, QStringLiteral("Change Quality Flags"));
    EXPECT_EQ(host.events.back().text, QStringLiteral("Really want to change and re-write quality flags?"));
    // Here the dialog itself is refused. The single-station scope has no further question, so the
    // refusal alone must be enough to stop the rewrite.
    prompt.accept = false;
    EXPECT_EQ(manager.assignQualityFlags(1, 433), 0);
    EXPECT_EQ(flagsOf(0), QString(45, QChar('1')));

    // Open for reading only: exclusive access is refused, nothing changes.
    manager.closeCollection(true, false);
    ASSERT_TRUE(manager.openCollection(path, QString(), 1));
    // The old pointer belonged to the collection just closed, so it is fetched anew before
    // flagIndex is used again.
    scheme = manager.currentCollection()->variable(1)->qualityFlagSet();
    EXPECT_EQ(manager.rewriteQualityFlags(1, 435, flagIndex(bad), 0, -1, QString()), 0);
    EXPECT_EQ(flagsOf(1), QStringLiteral("111"));
}

TEST_F(ManagerFlagsTest, AStationThatCannotBeWrittenRecordsAndCountsNothingAndStopsTheRun)
{
    // A folder where the store journal would go makes every write of a
    // station in its place fail before the station is touched.
    const QString dataFolder = manager.currentCollection()->dataDirectory();
    const QByteArray before = testsupport::readBytes(dataFolder + QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(dataFolder + QStringLiteral("~stores")));
    const char bad = scheme->flagCode(scheme->flagCount() - 1);
    // The result counts samples that were really stored, not those that were meant to change.
    EXPECT_EQ(manager.rewriteQualityFlags(1, 435, flagIndex(bad), 0, -1, QString()), 0);
    for (int station : {0, 1, 2})
        EXPECT_TRUE(historyOf(station).isEmpty()) << station;
    EXPECT_EQ(testsupport::readBytes(dataFolder + QStringLiteral("data")), before);
    ASSERT_FALSE(host.log.isEmpty());
    EXPECT_TRUE(host.log.last().startsWith(QStringLiteral("FAILURE\tQuality flags of station 0 not written")))
        << host.log.last().toStdString();
    // Only the first station was tried: the run stopped there.
    EXPECT_EQ(host.log.filter(QStringLiteral("not written")).size(), 1);

    // Once the way is clear the same rewrite goes through.
    ASSERT_TRUE(QDir(dataFolder + QStringLiteral("~stores")).removeRecursively());
    // The run now covers the three stations, 51 samples in all. This also shows that the failed
    // attempt left nothing behind that would block or shorten a later one.
    EXPECT_EQ(manager.rewriteQualityFlags(1, 435, flagIndex(bad), 0, -1, QString()), 45 + 3 + 3);
    EXPECT_EQ(flagsOf(0), QString(45, QChar(bad)));
    EXPECT_EQ(historyOf(0).size(), 3);
}

TEST_F(ManagerFlagsTest, SingleSampleAndStationFlags)
{
    RCollection *c = manager.currentCollection();
    const HUXQualityFlagSet *sampleScheme = c->sampleQualityFlagSet();
    const HUXQualityFlagSet *stationScheme = c->stationQualityFlagSet();
    ASSERT_TRUE(sampleScheme && stationScheme);
    view->station = 1;
    view->sample = 2;
    RStation s(c, 100);
    ASSERT_EQ(s.readData(1), HUX::NoErr);
    // A station may have no array of sample flags; its samples then count as having the first flag
    // of the scheme. Both old codes are copied here, before the rewrites, for the history check
    // below.
    const char oldSample = s.sampleQualityFlags() ? char(s.sampleQualityFlags()[2]) : sampleScheme->flagCode(0);
    const char oldStation = char(s.stationQualityFlag());

    // The flag it has already: nothing.
    prompt.answer = {sampleScheme->findFlag(oldSample), 0, -1};
    EXPECT_EQ(manager.assignSampleQualityFlag(), 0);
    EXPECT_EQ(prompt.headings.last(), QStringLiteral("Entire Sample"));
    // Modes select among several samples by their flag, so the dialog does not offer them for a
    // single one.
    EXPECT_FALSE(prompt.modeShown.last());

    const char newSample = sampleScheme->flagCode(sampleScheme->flagCount() - 1);
    ASSERT_NE(newSample, oldSample);
    // The last flag is given directly by its index, one less than the number of flags; newSample
    // holds the code for the same flag.
    prompt.answer = {sampleScheme->flagCount() - 1, 0, -1};
    EXPECT_EQ(manager.assignSampleQualityFlag(), 1);
    const char newStation = stationScheme->flagCode(stationScheme->flagCount() - 1);
    ASSERT_NE(newStation, oldStation);
    prompt.answer = {stationScheme->flagCount() - 1, 0, -1};
    EXPECT_EQ(manager.assignStationQualityFlag(), 1);
    EXPECT_EQ(prompt.headings.last(), QStringLiteral("Entire Station"));

    const QStringList history = historyOf(1);
    ASSERT_EQ(history.size(), 2) << history.join('\n').toStdString();
    // Sample index 2 is written as #3. The depth is not used here although station 1 has depths,
    // because the flag belongs to the sample as a whole.
    EXPECT_TRUE(history.at(0).contains(QStringLiteral("Sample Flag @ Sample ID = {#3:") + QChar(oldSample)
                                       + QStringLiteral("} -> ") + QChar(newSample)));
    // A station flag has no sample to name, so the line gives just the old and the new code,
    // without braces.
    EXPECT_TRUE(history.at(1).contains(QStringLiteral("Station Flag  ") + QChar(oldStation) + QStringLiteral(" -> ")
                                       + QChar(newStation)));
    // Both flags are read back from the stored collection by a second reader, so a change held
    // only in the manager's memory would not pass.
    RCollection reader(path, QString());
    ASSERT_TRUE(openReader(reader));
    RStation back(&reader, 100);
    ASSERT_EQ(back.readData(1), HUX::NoErr);
    EXPECT_EQ(char(back.stationQualityFlag()), newStation);
    ASSERT_TRUE(back.sampleQualityFlags());
    EXPECT_EQ(char(back.sampleQualityFlags()[2]), newSample);
}

} // namespace
