// Sort and condense, the migration to the CF6 layout and the replacement
// plan that makes both survive a program that ends half-way.

#include "rewritefixture.h"

#include "fileutils.h"
#include "huxvariableset.h"
#include "pcollection.h"
#include "replacementjournal.h"
#include "rfilekind.h"
#include "rprogress.h"
#include "rsettingsfile.h"
#include "textfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rewritetest;

namespace {

// The path is asked of the open collection on each call, because a migration can change where the
// log lies.
QStringList logLines(const RCollection &c)
{
    return readLinesFromFile(c.backEnd()->logFilePath());
}

// Files of the folder that no collection of the test made: copies, plans,
// files kept aside.
QStringList strayFiles(const QString &folder)
{
    // An empty result means that a rewrite cleaned up after itself. Copies and plans are looked
    // for in the folder itself, while files set aside as *.replaced lie next to their targets,
    // possibly inside a data folder, and need the search through subfolders.
    QStringList stray;
    const QStringList all = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &f : all) {
        if (f.contains(QLatin1String("(1)")) || f.endsWith(QLatin1String(".replacing")))
            stray << f;
    }
    QStringList deep;
    findFiles(folder, QStringLiteral("*.replaced"), true, deep);
    return stray + deep;
}

// The parameter is the format code, 100 generic, 101 CF5 or 102 CF6, and each test works in a
// temporary folder of its own.
class SortFormats : public ::testing::TestWithParam<int>
{
protected:
    QString path() const { return opstest::pathOf(dir.path(), GetParam()); }
    QTemporaryDir dir;
};

TEST_P(SortFormats, OrdersByCruiseAndNumberAndKeepsEveryValue)
{
    ASSERT_TRUE(makeShuffled(path(), GetParam(), 420, 7));
    auto c = openRCollection(path());
    ASSERT_TRUE(c);
    // Gaps: every eleventh station goes.
    QVector<int> gone;
    // For 420 stations this picks 3, 14, 25 up to 410, which is 38 stations spread over the whole
    // collection, so there is something to condense as well as to sort.
    for (int i = 3; i < c->stationCount(); i += 11)
        gone << i;
    ASSERT_EQ(c->deleteStations(gone.constData(), gone.size(), true, false, QString()), gone.size());
    const Snapshot before = snapshot(*c);
    ASSERT_TRUE(before.problem.isEmpty()) << before.problem.toStdString();
    // The order check returns an empty text for a sorted collection. Were the input sorted
    // already, a sort that did nothing would pass the test.
    ASSERT_FALSE(orderProblem(before.keys).isEmpty()) << "the fixture must start unsorted";
    const int count = c->stationCount();

    ASSERT_EQ(c->sortAndCondense(RCollection::RetryPrompt()), HUX::NoErr);
    // The files were exchanged underneath the session, which must have opened the new ones again
    // by itself.
    EXPECT_TRUE(c->isOpen());
    ASSERT_EQ(c->stationCount(), count);
    const Snapshot after = snapshot(*c);
    ASSERT_TRUE(after.problem.isEmpty()) << after.problem.toStdString();
    EXPECT_EQ(orderProblem(after.keys), QString());
    // The keys show the order of the stations, the map shows the content per station whatever its
    // place. Together they tell a wrong order from a lost or altered value.
    EXPECT_TRUE(after.byKey == before.byKey);
    EXPECT_EQ(c->inventory()->cruiseMap()->size(), 6);
    // A second reader, while the sorting session still has the collection.
    {
        RCollection reader(path(), QString());
        // CollReadOnly is the good outcome for mode 1 here, not a failure: the reader can take a
        // full snapshot afterwards.
        ASSERT_EQ(reader.open(1, QString()), HUX::CollReadOnly);
        const Snapshot again = snapshot(reader);
        EXPECT_EQ(again.keys, after.keys);
        EXPECT_TRUE(again.byKey == before.byKey);
    }
    const QString last = logLines(*c).last();
    EXPECT_TRUE(last.contains(QLatin1String("\tSORTCONDENSE"))) << last.toStdString();
    // The generic and CF5 formats are expected to warn that station IDs noted earlier in the log
    // may no longer fit; the CF6 log line must not carry that warning.
    EXPECT_EQ(last.contains(QLatin1String("***WARNING*** Station ID values listed above may become invalid")),
              GetParam() != 102);
    // Closing the session first means that the last snapshot is read from the files by a fresh
    // session, not from anything the sorting one still held.
    c.reset();
    EXPECT_EQ(strayFiles(dir.path()), QStringList());
    auto reopened = openRCollection(path());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(snapshot(*reopened).keys, after.keys);
}

TEST_P(SortFormats, FewerThanTwoStationsWriteNothing)
{
    ASSERT_TRUE(makeShuffled(path(), GetParam(), 1, 1));
    auto c = openRCollection(path());
    ASSERT_TRUE(c);
    // The listing is taken after opening, so files that opening itself may create do not count as
    // a change. One station is in order by definition, and the call must succeed without leaving a
    // new name in the folder.
    const QStringList files = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_EQ(c->sortAndCondense(RCollection::RetryPrompt()), HUX::NoErr);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), files);
}

TEST_P(SortFormats, CancelKeepsTheCollectionAndRemovesTheCopy)
{
    ASSERT_TRUE(makeShuffled(path(), GetParam(), 60, 3));
    int steps = 0;
    // Returning true asks for the cancel. Calls without the check flag are not counted, and the
    // third one with it cancels, by which time the work is under way. The counter is captured by
    // reference and the collection holds a pointer to the progress object, so both are declared
    // before it and outlive it.
    RProgress progress([&steps](double, int, int, bool check) { return check && ++steps == 3; });
    std::unique_ptr<RCollection> c(new RCollection(path(), QString(), &progress));
    ASSERT_EQ(c->open(3, QString()), HUX::NoErr);
    const Snapshot before = snapshot(*c);
    EXPECT_EQ(c->sortAndCondense(RCollection::RetryPrompt()), HUX::UserAbort);
    // The session must still deliver the stations in their old, unsorted order after the abort.
    EXPECT_EQ(snapshot(*c).keys, before.keys);
    EXPECT_EQ(strayFiles(dir.path()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Formats, SortFormats, ::testing::Values(100, 101, 102));

TEST(SortAndCondense, NonNumericLabelsComeFirstAndNumbersByValue)
{
    QTemporaryDir dir;
    const QString path = opstest::pathOf(dir.path(), 102);
    {
        // The inner block ends the writing collection before the path is opened again for the
        // sort.
        std::unique_ptr<HUXCollection> c = binarytest::createCollection(
            path, QString(), binarytest::mandatoryMeta(102), binarytest::profileVariables());
        ASSERT_TRUE(c);
        // As plain text the order would be 10, 9, A, which is also the order of writing. The
        // expected A, 9, 10 therefore arises only if numbers are compared by value and other
        // labels are put in front.
        for (const char *label : {"10", "9", "A"}) {
            HUXStation s(c.get(), 100);
            binarytest::fillProfile(s, *c, QString::fromLatin1(label), 3);
            ASSERT_EQ(binarytest::append(s, *c), HUX::NoErr);
        }
    }
    auto c = openRCollection(path);
    ASSERT_TRUE(c);
    ASSERT_EQ(c->sortAndCondense(RCollection::RetryPrompt()), HUX::NoErr);
    EXPECT_EQ(snapshot(*c).keys, (QStringList{"CR1|A", "CR1|9", "CR1|10"}));
}

TEST(SortAndCondense, RefusesUnopenedCollectionsAndKeepsPasswords)
{
    QTemporaryDir dir;
    const QString path = opstest::pathOf(dir.path(), 102);
    ASSERT_TRUE(makeShuffled(path, 102, 50, 5));
    RCollection closed(path, QString());
    // A collection that was never opened is refused with the same status as one that is open for
    // reading only.
    EXPECT_EQ(closed.sortAndCondense(RCollection::RetryPrompt()), HUX::CollNotSorted);
    {
        // Read only: another program may be writing the files.
        RCollection reader(path, QString());
        ASSERT_EQ(reader.open(1, QString()), HUX::CollReadOnly);
        EXPECT_EQ(reader.sortAndCondense(RCollection::RetryPrompt()), HUX::CollNotSorted);
    }
    {
        auto c = openRCollection(path);
        ASSERT_TRUE(c);
        ASSERT_TRUE(c->changePassword(QStringLiteral("secret"), QString()));
    }
    // Storage refuses the empty password of a protected collection.
    EXPECT_FALSE(openRCollection(path));
    // The sort has to reopen its own new files, which works only if the session keeps the password
    // it was opened with.
    auto c = openRCollection(path, QStringLiteral("secret"));
    ASSERT_TRUE(c);
    const Snapshot before = snapshot(*c);
    ASSERT_EQ(c->sortAndCondense(RCollection::RetryPrompt()), HUX::NoErr);
    // The session reopened its files with the user's password.
    ASSERT_TRUE(c->isOpen());
    EXPECT_TRUE(snapshot(*c).byKey == before.byKey);
    // After the session is closed, the missing and the wrong password must both fail. This shows
    // that the rewritten files are still protected, and not merely that the running session could
    // read them.
    c.reset();
    EXPECT_FALSE(openRCollection(path));
    EXPECT_FALSE(openRCollection(path, QStringLiteral("wrong")));
    auto again = openRCollection(path, QStringLiteral("secret"));
    ASSERT_TRUE(again);
    EXPECT_TRUE(snapshot(*again).byKey == before.byKey);
}

// --- Migration ------------------------------------------------------------------------

// The CF6 copy a conversion writes: every station with the CF6 meta
// variables, beside the collection.
QString writeCF6Copy(RCollection &c, const QString &copyPath)
{
    // The caller owns the variables in this list. They are needed until the copy is written and
    // are deleted after it on success and failure alike.
    const QList<HUXVariable *> meta = c.exportMetaVariables(true);
    const HUX::Status s = c.copyToNewCollection(copyPath, meta, c.variables(), -1, nullptr, 0, true,
                                                false, false, QString(), false);
    qDeleteAll(meta);
    // An empty text means success, so an assertion against QString() prints the status number when
    // the copy fails.
    return s == HUX::NoErr ? QString() : QStringLiteral("copy status %1").arg(s);
}

TEST(MigrateToCF6, CF5CollectionKeepsItsSideFilesAndGetsTheNewFiles)
{
    QTemporaryDir dir;
    const QString path = opstest::pathOf(dir.path(), 101);
    ASSERT_TRUE(makeShuffled(path, 101, 150, 9));
    auto c = openRCollection(path);
    ASSERT_TRUE(c);
    // The directory comes with its trailing separator, since file names are appended to it
    // directly here and below.
    const QString side = c->dataDirectory();
    appendLineToFile(side + QStringLiteral("info"), QStringLiteral("about the cruise"));
    appendLineToFile(side + QStringLiteral("views/keep.xview"), QStringLiteral("<view/>"));
    c->appendLogEntry(QStringLiteral("IMPORT"), QStringLiteral("old line"), nullptr);
    // Both logs are read before the migration, because it merges them and then removes the copy.
    const QStringList oldLog = logLines(*c);
    const Snapshot before = snapshot(*c);
    const QString copy = dir.path() + QStringLiteral("/Ops(1).hux");
    ASSERT_EQ(writeCF6Copy(*c, copy), QString());
    const QStringList newLog = readLinesFromFile(dir.path() + QStringLiteral("/Ops(1).Data/logfile"));
    ASSERT_FALSE(newLog.isEmpty());

    ASSERT_TRUE(c->migrateToCF6(copy));
    EXPECT_EQ(c->formatCode(), 102);
    EXPECT_TRUE(c->isOpen());
    // The descriptor keeps its path and changes its kind: the same file now describes a CF6
    // collection.
    EXPECT_TRUE(RFileKind(path).isCF6Collection());
    EXPECT_EQ(readLinesFromFile(side + QStringLiteral("info")), QStringList{"about the cruise"});
    EXPECT_TRUE(QFileInfo::exists(side + QStringLiteral("views/keep.xview")));
    // The old lines come first and the copy's lines follow. Only that many lines are compared,
    // which leaves room for entries added after them.
    EXPECT_EQ(logLines(*c).mid(0, oldLog.size() + newLog.size()), oldLog + newLog);
    EXPECT_TRUE(snapshot(*c).byKey == before.byKey);
    c.reset();
    // The migration uses up the copy: neither its descriptor nor anything else with its name may
    // stay behind.
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(strayFiles(dir.path()), QStringList());
    auto reopened = openRCollection(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->formatCode(), 102);
    EXPECT_TRUE(snapshot(*reopened).byKey == before.byKey);
}

TEST(MigrateToCF6, GenericCollectionBecomesDescriptorAndSideFolder)
{
    QTemporaryDir dir;
    // A generic collection keeps its parts in files named deep.var, deep.hob and so on, so the
    // copy can be called deep.hux at once without the "(1)" that the CF5 case needs.
    const QString path = opstest::pathOf(dir.path(), 100, QStringLiteral("deep"));
    ASSERT_TRUE(makeShuffled(path, 100, 80, 2));
    auto c = openRCollection(path);
    ASSERT_TRUE(c);
    appendLineToFile(c->infoFilePath(), QStringLiteral("generic info"));
    c->appendLogEntry(QStringLiteral("IMPORT"), QStringLiteral("generic line"), nullptr);
    // A setting outside the usual content is planted to see that the settings file is carried over
    // as a whole, in the same way as the info and log lines.
    RSettingsFile(c->settingsFilePath(), nullptr, QStringLiteral("Extra"))
        .setValue(QStringLiteral("Kept"), QStringLiteral("yes"));
    const QStringList oldLog = logLines(*c);
    const Snapshot before = snapshot(*c);
    const QString copy = dir.path() + QStringLiteral("/deep.hux");
    ASSERT_EQ(writeCF6Copy(*c, copy), QString());

    ASSERT_TRUE(c->migrateToCF6(copy));
    EXPECT_EQ(c->formatCode(), 102);
    // Here the collection changes its path as well, from the generic file to the descriptor of the
    // copy. The session must follow it, or later calls would look for files that are gone.
    EXPECT_EQ(c->path(), copy);
    const QString side = dir.path() + QStringLiteral("/deep.Data/");
    EXPECT_EQ(readLinesFromFile(side + QStringLiteral("info")), QStringList{"generic info"});
    EXPECT_EQ(RSettingsFile(side + QStringLiteral("settings"), nullptr, QStringLiteral("Extra"))
                  .stringValue(QStringLiteral("Kept")),
              QStringLiteral("yes"));
    EXPECT_EQ(readLinesFromFile(side + QStringLiteral("logfile")).mid(0, oldLog.size()), oldLog);
    // Everything the generic collection consisted of must be gone, or the folder would show two
    // collections with the same name.
    for (const char *s : {".var", ".hob", ".dob", ".log", ".info", ".settings"})
        EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/deep") + QLatin1String(s))) << s;
    const Snapshot after = snapshot(*c);
    ASSERT_EQ(after.byKey.size(), before.byKey.size());
    // Equal sizes and an equal value for every old key together mean equal maps. Going key by key
    // makes a failure show the station that differs.
    for (const QString &key : before.byKey.keys())
        EXPECT_EQ(after.byKey.value(key).toStdString(), before.byKey.value(key).toStdString());
}

TEST(MigrateToCF6, RefusesWhatItCannotMoveAndKeepsTheOldFilesOnAFailedMove)
{
    QTemporaryDir dir;
    const QString path = opstest::pathOf(dir.path(), 101);
    ASSERT_TRUE(makeShuffled(path, 101, 40, 4));
    auto c = openRCollection(path);
    ASSERT_TRUE(c);
    const Snapshot before = snapshot(*c);
    // Only a CF6 descriptor can take over, and the collection's own path still names a CF5 one.
    EXPECT_FALSE(c->migrateToCF6(path));   // a CF5 descriptor
    const QString copy = dir.path() + QStringLiteral("/Ops(1).hux");
    ASSERT_EQ(writeCF6Copy(*c, copy), QString());
    // A copy without its data file cannot take the place of the old one.
    ASSERT_TRUE(QFile::remove(dir.path() + QStringLiteral("/Ops(1).Data/data")));
    EXPECT_FALSE(c->migrateToCF6(copy));
    // After the failed move the session must be back on the old files: same format, open, and
    // every value readable.
    EXPECT_EQ(c->formatCode(), 101);
    EXPECT_TRUE(c->isOpen());
    EXPECT_TRUE(RFileKind(path).isCF5Collection());
    EXPECT_TRUE(snapshot(*c).byKey == before.byKey);
    // A plan left behind would be picked up by a later recovery and could start the failed
    // exchange again.
    EXPECT_FALSE(QFileInfo::exists(ReplacementJournal::pathFor(path)));
    QStringList aside;
    // Only files set aside are looked for. The helper for stray files would also report the "(1)"
    // copy, about which this test demands nothing.
    findFiles(dir.path(), QStringLiteral("*.replaced"), true, aside);
    EXPECT_EQ(aside, QStringList());
}

TEST(MetaVariables, ExportListAndDefaults)
{
    QTemporaryDir dir;
    const QString path = opstest::pathOf(dir.path(), 101);
    QList<HUXVariable *> meta = binarytest::mandatoryMeta(101);
    meta << binarytest::metaVariable(QStringLiteral("Investigator"), V::METAINVESTIGATOR, V::TEXT, 41)
         << binarytest::metaVariable(QStringLiteral("Bot. Depth [m]"), V::METABOTDEPTH, V::FLOAT, 4);
    ASSERT_TRUE(binarytest::createCollection(path, opstest::hintOf(101), meta,
                                             binarytest::profileVariables()));
    auto c = openRCollection(path);
    ASSERT_TRUE(c);
    for (bool keep : {false, true}) {
        QList<HUXVariable *> list = c->exportMetaVariables(keep);
        // Twelve mandatory variables come first, then the two added above, then the minimum and
        // maximum of the primary variable.
        ASSERT_EQ(list.size(), 12 + 2 + 2);
        EXPECT_EQ(list.at(11)->varType(), V::METAACCESSIONNUMBER);
        EXPECT_EQ(list.at(12)->varType(), V::METAINVESTIGATOR);
        // The investigator was created as fixed text of 41 bytes and must be exported as indexed
        // text, while the float depth keeps its type.
        EXPECT_EQ(list.at(12)->valueType(), V::INDEXED_TEXT);
        EXPECT_EQ(list.at(13)->valueType(), V::FLOAT);
        // With keep set, the variable retains the ID 11 it has in the source. Otherwise it is
        // numbered by its place in the new list, 12, one further on because the accession number
        // now stands at 11.
        EXPECT_EQ(list.at(12)->id(), keep ? 11 : 12);
        EXPECT_EQ(list.at(14)->label(), QStringLiteral("PrimaryVarMin"));
        EXPECT_EQ(list.at(15)->varType(), V::METAPRIMVARMAX);
        EXPECT_EQ(list.at(15)->valueType(), V::DOUBLE);
        EXPECT_EQ(list.at(15)->id(), 15);
        qDeleteAll(list);
    }
    // The defaults are twelve mandatory variables, the bottom depth and the two for the primary
    // variable, 15 in all. The caller has to delete them.
    QList<HUXVariable *> defaults = RCollection::defaultMetaVariables();
    ASSERT_EQ(defaults.size(), 15);
    EXPECT_EQ(defaults.at(12)->varType(), V::METABOTDEPTH);
    EXPECT_EQ(defaults.at(13)->varType(), V::METAPRIMVARMIN);
    qDeleteAll(defaults);
}

// --- The replacement plan -------------------------------------------------------------

struct PlanCase
{
    // The name becomes part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char *name;
    int movedBeforeEnd;   // moves done before the program "ended"
    bool targetAside;     // the next target was already moved aside
    // Abandoned is expected only where no file has been touched yet; a single file moved aside
    // already commits the exchange to being finished.
    ReplacementJournal::Recovery expected;
};

class ReplacementPlan : public ::testing::TestWithParam<PlanCase>
{
};

// Sets up the files as an interrupted exchange leaves them, then lets the recovery decide from the
// plan and the folder alone what remains to be done.
TEST_P(ReplacementPlan, OpenFinishesOrAbandonsAnInterruptedExchange)
{
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    QDir().mkpath(root + QStringLiteral("a.Data"));
    QDir().mkpath(root + QStringLiteral("a(1).Data"));
    // The order matters: it is the order of the moves in the plan, and the numbers in the cases
    // count along it.
    const QStringList files = {"metadata", "data", "stringpool"};
    for (const QString &f : files) {
        appendLineToFile(root + QStringLiteral("a.Data/") + f, QStringLiteral("old"));
        appendLineToFile(root + QStringLiteral("a(1).Data/") + f, QStringLiteral("new"));
    }
    appendLineToFile(root + QStringLiteral("a(1).hux"), QStringLiteral("copy"));
    // The old inventory describes the old files, so it has to go once the new ones are in place
    // and has to stay if the exchange is abandoned.
    appendLineToFile(root + QStringLiteral("a.Data/inventory"), QStringLiteral("stale"));
    ReplacementJournal plan(root + QStringLiteral("a.hux"));
    for (const QString &f : files)
        plan.addMove(root + QStringLiteral("a(1).Data/") + f, root + QStringLiteral("a.Data/") + f);
    plan.addRemoval(root + QStringLiteral("a.Data/inventory"));
    // The copy's descriptor is entered twice, once for each outcome, because it must disappear
    // whether the exchange is abandoned or finished.
    plan.addAbandonDeletion(root + QStringLiteral("a(1).hux"));
    plan.addDeletion(root + QStringLiteral("a(1).hux"));
    // The plan has to be on disk before the first rename; otherwise an interruption would leave
    // moved files and nothing that says where they belong.
    ASSERT_TRUE(plan.write());
    const PlanCase p = GetParam();
    // Each move is two renames: the old file goes aside, then the new one takes its name. The old
    // content thus exists until the exchange is complete.
    for (int i = 0; i < p.movedBeforeEnd; ++i) {
        const QString target = root + QStringLiteral("a.Data/") + files.at(i);
        ASSERT_TRUE(QFile::rename(target, target + QStringLiteral(".replaced")));
        ASSERT_TRUE(QFile::rename(root + QStringLiteral("a(1).Data/") + files.at(i), target));
    }
    // Reproduces the gap between those two renames. In the case TwoMovedThirdAside, metadata and
    // data are already new while stringpool is missing under its own name and exists only as the
    // old file set aside and the new one in the copy.
    if (p.targetAside) {
        const QString target = root + QStringLiteral("a.Data/") + files.at(p.movedBeforeEnd);
        ASSERT_TRUE(QFile::rename(target, target + QStringLiteral(".replaced")));
    }

    EXPECT_EQ(ReplacementJournal::recover(root + QStringLiteral("a.hux")), p.expected);
    // All three files must be of one kind, all new or all old. A mixture would be a collection
    // whose parts do not belong together.
    const QString want = p.expected == ReplacementJournal::RolledForward ? "new" : "old";
    for (const QString &f : files) {
        EXPECT_EQ(readLinesFromFile(root + QStringLiteral("a.Data/") + f), QStringList{want}) << f.toStdString();
        EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("a.Data/") + f + QStringLiteral(".replaced")));
    }
    EXPECT_EQ(QFileInfo::exists(root + QStringLiteral("a.Data/inventory")),
              p.expected == ReplacementJournal::Abandoned);
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("a(1).hux")));
    // The copy's data folder is not named in the plan and still has to be gone after either
    // outcome.
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("a(1).Data")));
    EXPECT_FALSE(QFileInfo::exists(ReplacementJournal::pathFor(root + QStringLiteral("a.hux"))));
    // A finished recovery removes its plan, so running it again finds nothing and is harmless.
    EXPECT_EQ(ReplacementJournal::recover(root + QStringLiteral("a.hux")), ReplacementJournal::NothingFound);
}

INSTANTIATE_TEST_SUITE_P(
    States, ReplacementPlan,
    ::testing::Values(PlanCase{"NotBegun", 0, false, ReplacementJournal::Abandoned},
                      PlanCase{"FirstAside", 0, true, ReplacementJournal::RolledForward},
                      PlanCase{"OneMoved", 1, false, ReplacementJournal::RolledForward},
                      PlanCase{"TwoMovedThirdAside", 2, true, ReplacementJournal::RolledForward},
                      PlanCase{"AllMoved", 3, false, ReplacementJournal::RolledForward}),
    [](const ::testing::TestParamInfo<PlanCase> &info) { return std::string(info.param.name); });

// Paths in a plan are relative to the folder it lies in, and one that leads out of that folder
// must stop the recovery.
TEST(ReplacementPlanFile, RefusesPathsOutsideItsFolder)
{
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    appendLineToFile(root + QStringLiteral("outside"), QStringLiteral("keep"));
    QDir().mkpath(root + QStringLiteral("c"));
    // The plan is written by hand, since it needs an entry the class is not asked to produce: a
    // keyword, a tab and a path. From the folder c, this path leads to the file one level up.
    appendLinesToFile(root + QStringLiteral("c/a.replacing"),
                      {QStringLiteral("remove\t../outside")}, true);
    EXPECT_EQ(ReplacementJournal::recover(root + QStringLiteral("c/a.hux")), ReplacementJournal::Failed);
    // The status alone would not show whether the removal had been carried out before the refusal,
    // so the file itself is checked.
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("outside")));
}

} // namespace
