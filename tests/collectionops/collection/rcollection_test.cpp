// The application's collection over real collections on disk: opening and
// its companions, the variable id space with derived variables, labels,
// counts, creation with key variables and the inventory upkeep.

#include "opsfixture.h"

#include "huxvariableset.h"
#include "missingvalues.h"
#include "pcollectioninventory.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rdrvdvariable.h"
#include "rdrvdvariableset.h"
#include "rkeyvariables.h"
#include "rprogress.h"
#include "rsettingsfile.h"
#include "rstation.h"
#include "testsupport.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace opstest;

namespace {

// Opens with mode 3 for reading and writing or mode 1 for reading only. A read-only open reports
// CollReadOnly, which counts as success here; after any other status the collection is destroyed
// and the caller gets null, so callers assert the pointer first.
std::unique_ptr<RCollection> openCollection(const QString &path, int mode = 3,
                                            RProgress *progress = nullptr)
{
    std::unique_ptr<RCollection> c(new RCollection(path, QString(), progress));
    const HUX::Status s = c->open(mode, QString());
    if (s != HUX::NoErr && s != HUX::CollReadOnly)
        return nullptr;
    return c;
}

// The parameter is the format code. Each test gets its own temporary folder, so a collection of
// one format cannot leave files for the next.
class RCollectionFormats : public ::testing::TestWithParam<int>
{
protected:
    QString path() const { return pathOf(dir.path(), GetParam()); }
    QTemporaryDir dir;
};

TEST_P(RCollectionFormats, OpenAttachesCompanionsInBothModes)
{
    ASSERT_TRUE(makeCollection(path(), GetParam(), 25));
    // The companions (working station, key variables, coverage criteria, inventory) exist between
    // open and close, in both modes alike. Pointers to them must not be kept past close, which
    // sets them back to null; a second close has to do no harm.
    for (int mode : {3, 1}) {
        RCollection c(path(), QString());
        EXPECT_EQ(c.workingStation(), nullptr);
        const HUX::Status s = c.open(mode, QString());
        EXPECT_EQ(s, mode == 3 ? HUX::NoErr : HUX::CollReadOnly);
        ASSERT_NE(c.workingStation(), nullptr);
        ASSERT_NE(c.keyVariables(), nullptr);
        ASSERT_NE(c.goodCoverageCriteria(), nullptr);
        ASSERT_NE(c.inventory(), nullptr);
        EXPECT_EQ(c.keyVariables()->variableCount(), 5);
        EXPECT_TRUE(c.inventory()->isValid());
        EXPECT_EQ(c.inventory()->cruiseCount(), 3);
        EXPECT_EQ(c.inventory()->sampleCount(-1), samplesIn(0, 25));
        c.close();
        EXPECT_EQ(c.workingStation(), nullptr);
        EXPECT_EQ(c.keyVariables(), nullptr);
        EXPECT_EQ(c.inventory(), nullptr);
        c.close();
    }
    // A collection that was never opened can be closed too. Mode 0 is refused, and the failed open
    // leaves no working station behind.
    RCollection never(path(), QString());
    never.close();
    EXPECT_EQ(never.open(0, QString()), HUX::CollOpenErr);
    EXPECT_EQ(never.workingStation(), nullptr);
}

TEST_P(RCollectionFormats, SampleCountsFromListsAndFromTheInventory)
{
    ASSERT_TRUE(makeCollection(path(), GetParam(), 40));
    std::unique_ptr<RCollection> c = openCollection(path());
    ASSERT_TRUE(c);
    // The odd start value shows whether total was written at all; the end of this test relies on
    // the same trick to see that it was not.
    int total = -7;
    QVector<int> all = c->sampleCounts(&total, nullptr, 0);
    EXPECT_EQ(total, samplesIn(0, 40));
    // One count per variable: the first three have a value in every sample, the fourth in a part
    // of the stations, the fifth in none. A null list with length 0 stands for the whole
    // collection.
    EXPECT_EQ(all, QVector<int>({total, total, total, samplesIn(0, 40, true), 0}));

    const int some[] = {3, 4, 5, 6, 7, 8, 30};
    const QVector<int> listed = c->sampleCounts(&total, some, 7);
    // The second bound is exclusive: samplesIn(3, 9) covers the listed stations 3 to 8, and
    // station 30 is added by itself.
    const int expected = samplesIn(3, 9) + samplesOf(30);
    EXPECT_EQ(total, expected);
    EXPECT_EQ(listed.at(1), expected);
    // Variable 3 has values at every third station, so of the seven listed only 3, 6 and 30
    // contribute.
    EXPECT_EQ(listed.at(3), samplesOf(3) + samplesOf(6) + samplesOf(30));

    // A list as long as the collection counts as the whole collection.
    QVector<int> every(40, 0);
    // The list holds station 0 forty times, so equal results show that its length decides and its
    // entries are not read.
    EXPECT_EQ(c->sampleCounts(&total, every.constData(), 40), all);

    // Counts for the whole collection come from the inventory. Once that is discarded the result
    // is five zeros and total keeps its old value, so a caller must not take total as set.
    c->discardInventory();
    EXPECT_FALSE(QFile::exists(c->inventoryFilePath()));
    total = -7;
    EXPECT_EQ(c->sampleCounts(&total, nullptr, 0), QVector<int>(5, 0));
    EXPECT_EQ(total, -7);
}

TEST_P(RCollectionFormats, VariableIdsSpanDataAndDerivedVariables)
{
    ASSERT_TRUE(makeCollection(path(), GetParam(), 3));
    std::unique_ptr<RCollection> c = openCollection(path());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->variableIds(true, true), QList<int>({0, 1, 2, 3, 4}));
    EXPECT_EQ(c->derivedVariableId(DRVDVART::POTTEMP), HUX::MissingInt);
    EXPECT_EQ(c->totalVariableCount(), 5);
    // Without a derived variable set there is no place for the variable: the call returns -1 and
    // the object stays the caller's to delete.
    auto *orphan = new RDrvdVariable(QStringLiteral("x"), QString(), 2, DRVDVART::RATIO);
    EXPECT_EQ(c->addDerivedVariable(orphan, HUX::MissingInt), -1);
    delete orphan;

    // The set lives on the stack and is destroyed before c, so the collection has to let go of it
    // first; the close at the end of the test does that.
    RDrvdVariableSet set;
    c->setDerivedVariableSet(&set);
    auto *theta = new RDrvdVariable(QStringLiteral("Potential Temperature"), QStringLiteral("degC"),
                                    2, DRVDVART::POTTEMP);
    theta->setInputIds({0, 1, 2});
    // MissingInt leaves the choice of the id to the call. Derived ids lie far above the data ids 0
    // to 4, in two separate ranges: 32000 for this variable and 100000 for the longitude.
    EXPECT_EQ(c->addDerivedVariable(theta, HUX::MissingInt), 32000);
    EXPECT_EQ(c->addDerivedVariable(
                  new RDrvdVariable(QStringLiteral("Longitude"), QString(), 2, DRVDVART::LONGITUDE),
                  HUX::MissingInt),
              100000);
    EXPECT_EQ(theta->collection(), c.get());
    // The argument is a position in the input list, not an id; position 1 of {0, 1, 2} happens to
    // hold id 1.
    EXPECT_EQ(theta->inputVariable(1), c->variable(1));

    EXPECT_EQ(c->variableIds(true, true), QList<int>({0, 1, 2, 3, 4, 32000, 100000}));
    EXPECT_EQ(c->variableIds(false, true), QList<int>({32000, 100000}));
    EXPECT_EQ(c->variable(32000), theta);
    // Id 5 lies in the gap between the last data variable and the first derived one and gives
    // null, as a negative id does.
    EXPECT_EQ(c->variable(5), nullptr);
    EXPECT_EQ(c->variable(-1), nullptr);
    EXPECT_EQ(c->variable(VariableRef(0, VariableRef::Meta)), c->metaVariable(0));
    EXPECT_EQ(c->variable(VariableRef(32000, VariableRef::Data)), theta);
    // The second argument picks the id space. A kind that is neither Meta nor Data gives null,
    // although a data variable 1 exists.
    EXPECT_EQ(c->variable(VariableRef(1, 2)), nullptr);
    EXPECT_EQ(c->numericVarIds(), QList<int>({0, 1, 2, 3, 4, 32000, 100000}));
    EXPECT_EQ(c->totalVariableCount(), 7);
    EXPECT_EQ(c->dataVariables(false, true), QList<HUXVariable *>({theta, set.variable(100000)}));

    // Numbers start at 1, so id 0 is shown as 1, padded to four characters. Derived variables show
    // "drvd" in place of a number, which is just as wide and keeps the labels aligned.
    const QStringList numbered = c->variableLabels(true, true, false, true);
    ASSERT_EQ(numbered.size(), 7);
    EXPECT_EQ(numbered.at(0), QStringLiteral("   1: Depth [m]"));
    EXPECT_EQ(numbered.at(3), QStringLiteral("   4: Oxygen [umol/kg]"));
    EXPECT_EQ(numbered.at(5), QStringLiteral("drvd: Potential Temperature [degC]"));
    EXPECT_EQ(c->variableLabels(true, false, true, false).at(1), QStringLiteral("Temperature [degC]"));

    // Five clones although seven variables are known: derived ones are left out. The clones belong
    // to the caller, hence the qDeleteAll.
    const QList<HUXVariable *> clones = c->dataVariableClones();
    ASSERT_EQ(clones.size(), 5);
    EXPECT_NE(clones.at(0), c->variable(0));
    EXPECT_EQ(clones.at(4)->label(), QStringLiteral("Nitrate"));
    qDeleteAll(clones);

    c->close();
    EXPECT_EQ(c->derivedVariableSet(), nullptr);
    EXPECT_EQ(set.count(), 2); // a closed collection never deletes the view's set
}

// Runs each of the three tests above once per format code, nine runs in all.
INSTANTIATE_TEST_SUITE_P(Formats, RCollectionFormats, ::testing::Values(100, 101, 102));

// For tests that need one format, 102 unless stated. The name argument lets several collections
// share one temporary folder.
class RCollectionTest : public ::testing::Test
{
protected:
    QString path(int format = 102, const QString &name = QStringLiteral("Ops")) const
    {
        return pathOf(dir.path(), format, name);
    }
    QTemporaryDir dir;
};

TEST_F(RCollectionTest, TextValuesAreCountedPerDistinctText)
{
    QList<HUXVariable *> meta = binarytest::mandatoryMeta(102);
    QList<HUXVariable *> data = {
        binarytest::dataVariable(QStringLiteral("Depth"), V::FLOAT, 4, QStringLiteral("m")),
        binarytest::dataVariable(QStringLiteral("Temperature"), V::FLOAT, 4),
        binarytest::dataVariable(QStringLiteral("Bottle"), V::TEXT, 8),
        binarytest::dataVariable(QStringLiteral("Method"), V::INDEXED_TEXT, 4)};
    {
        // The inner block destroys the writing collection before the same files are opened again
        // through RCollection.
        std::unique_ptr<HUXCollection> h = binarytest::createCollection(path(), QString(), meta, data);
        ASSERT_TRUE(h);
        const QStringList bottles = {QStringLiteral("B1"), QString(), QStringLiteral("B2")};
        const QStringList methods = {QStringLiteral("CTD"), QStringLiteral("Winkler"), QString()};
        for (int i = 0; i < 12; ++i) {
            HUXStation s(h.get(), 100);
            binarytest::fillProfile(s, *h, QStringLiteral("S%1").arg(i), 3, i);
            for (int k = 0; k < 3; ++k) {
                // The shift by station i moves the bottle texts through the depths, yet each
                // station still holds B1, B2 and an empty text once. Twelve stations therefore
                // give 12 of each name, and the empty text is not counted.
                s.setTextValue(h->variable(2), k, bottles.at((i + k) % 3), '1');
                s.setTextValue(h->variable(3), k, methods.at(k), '1');
            }
            ASSERT_EQ(binarytest::append(s, *h), HUX::NoErr);
        }
    }
    std::unique_ptr<RCollection> c = openCollection(path());
    ASSERT_TRUE(c);
    const QMap<QString, int> bottles = c->textValueCounts(2, nullptr, 0);
    EXPECT_EQ(bottles, (QMap<QString, int>{{QStringLiteral("B1"), 12}, {QStringLiteral("B2"), 12}}));
    const QMap<QString, int> methods = c->textValueCounts(3, nullptr, 0);
    EXPECT_EQ(methods,
              (QMap<QString, int>{{QStringLiteral("CTD"), 12}, {QStringLiteral("Winkler"), 12}}));
    const int two[] = {0, 1};
    // Station 0 has B2 at sample 2 and station 1 has it at sample 1, since (1 + 1) % 3 is 2;
    // together that makes 2.
    EXPECT_EQ(c->textValueCounts(2, two, 2).value(QStringLiteral("B2")), 2);
    // A numeric variable and an id that does not exist both give an empty map rather than an
    // error.
    EXPECT_TRUE(c->textValueCounts(1, nullptr, 0).isEmpty());
    EXPECT_TRUE(c->textValueCounts(99, nullptr, 0).isEmpty());

    QMap<QString, int> stations;
    c->metaTextValueCounts(&stations, c->metaIndexOfType(V::METASTATION), two, 2);
    EXPECT_EQ(stations, (QMap<QString, int>{{QStringLiteral("S0"), 1}, {QStringLiteral("S1"), 1}}));
    // The map still holds S0 and S1 from the call before. A numeric meta variable has no texts to
    // count, and the empty result shows that old entries are cleared, not added to.
    c->metaTextValueCounts(&stations, c->metaIndexOfType(V::METALONGITUDE), nullptr, 0);
    EXPECT_TRUE(stations.isEmpty());
    c->metaTextValueCounts(&stations, c->metaIndexOfType(V::METACRUISE), nullptr, 0);
    EXPECT_EQ(stations.value(QStringLiteral("CR1")), 12);
}

TEST_F(RCollectionTest, CreateWritesTheKeyVariableMap)
{
    // The map goes from key role to data variable index: role 4 takes variable 2, the salinity,
    // and role 0 takes variable 0, the pressure. 777 is no known role.
    const auto makeSet = [](const QMap<int, int> &keys) {
        QList<HUXVariable *> data = {
            binarytest::dataVariable(QStringLiteral("Pressure"), V::FLOAT, 4, QStringLiteral("dbar")),
            binarytest::dataVariable(QStringLiteral("Temperature"), V::FLOAT, 4),
            binarytest::dataVariable(QStringLiteral("Salinity"), V::FLOAT, 4)};
        return HUXVariableSet(binarytest::mandatoryMeta(102), data, 0, keys, HUXCollection::Ocean,
                              HUXCollection::Profiles, 0, 0);
    };
    {
        RCollection c(path(), QString());
        EXPECT_EQ(c.create(makeSet({{4, 2}, {0, 0}, {777, 1}})), HUX::NoErr);
        EXPECT_FALSE(c.isOpen());
    }
    {
        RSettingsFile settings(RCollection(path(), QString()).settingsFilePath(), nullptr,
                               QStringLiteral("Key Variables"));
        // The default -9 tells a missing entry from a stored one: the temperature role was not in
        // the map, yet it is written as -1. The unknown role must be dropped without leaving an
        // entry under an empty key.
        EXPECT_EQ(settings.intValue(QStringLiteral("Pressure in Water Column [db]"), -9), 0);
        EXPECT_EQ(settings.intValue(QStringLiteral("Practical Salinity [psu]"), -9), 2);
        EXPECT_EQ(settings.intValue(QStringLiteral("Temperature [degC]"), -9), -1);
        EXPECT_FALSE(settings.keys().contains(QString()));
    }
    std::unique_ptr<RCollection> c = openCollection(path());
    ASSERT_TRUE(c);
    // The prompt is empty, so the answer 2 can only come from the stored map.
    EXPECT_EQ(c->keyVariables()->varForRole(4, VariablePrompt()), 2);
    // Closes the collection before its files are replaced below.
    c.reset();

    // Creating again over the existing collection replaces its files but
    // keeps its settings; an empty map leaves the key variables untouched.
    {
        RCollection again(path(), QString());
        EXPECT_EQ(again.create(makeSet({})), HUX::NoErr);
        const RSettingsFile settings(again.settingsFilePath(), nullptr,
                                     QStringLiteral("Key Variables"));
        EXPECT_EQ(settings.intValue(QStringLiteral("Practical Salinity [psu]"), -9), 2);
    }
    std::unique_ptr<RCollection> fresh = openCollection(path());
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->stationCount(), 0);
}

TEST_F(RCollectionTest, DataFolderPathsPerFormat)
{
    const QString folder = QStringLiteral("/c/");
    // The paths are put together from text alone, no such folder is needed. Format 100 keeps its
    // data in the folder itself, 101, 102 and 1 use a subfolder named after the collection, and an
    // unknown code gives an empty path.
    EXPECT_EQ(RCollection::dataFolderPath(100, folder, QStringLiteral("A")), folder);
    EXPECT_EQ(RCollection::dataFolderPath(101, folder, QStringLiteral("A")), QStringLiteral("/c/A.Data/"));
    EXPECT_EQ(RCollection::dataFolderPath(102, folder, QStringLiteral("A")), QStringLiteral("/c/A.Data/"));
    EXPECT_EQ(RCollection::dataFolderPath(1, folder, QStringLiteral("A")), QStringLiteral("/c/A.Data/"));
    EXPECT_EQ(RCollection::dataFolderPath(7, folder, QStringLiteral("A")), QString());

    ASSERT_TRUE(makeCollection(path(102), 102, 2));
    ASSERT_TRUE(makeCollection(path(100), 100, 2));
    std::unique_ptr<RCollection> cf6 = openCollection(path(102));
    std::unique_ptr<RCollection> gen = openCollection(path(100));
    ASSERT_TRUE(cf6 && gen);
    EXPECT_EQ(cf6->commentsDir(), cf6->dataDirectory() + QStringLiteral("misc/comments/"));
    EXPECT_EQ(cf6->cruiseReportsDir(), cf6->dataDirectory() + QStringLiteral("misc/cruise_reports/"));
    // A format without a data folder of its own has no misc folder either, so both paths are
    // empty; callers must test for that before they append a file name.
    EXPECT_EQ(gen->commentsDir(), QString());
    EXPECT_EQ(gen->cruiseReportsDir(), QString());
    EXPECT_TRUE(cf6->logFilePath().endsWith(QStringLiteral(".Data/logfile")));

    const int lon = cf6->metaIndexOfType(V::METALONGITUDE);
    // The units carry font markup, which the labels have to turn into the Greek letter.
    cf6->metaVariable(lon)->setUnits(QStringLiteral("~$m~#rad"));
    EXPECT_EQ(cf6->metaVariableLabels({0, lon}, false, true),
              QStringList({QStringLiteral("1: Cruise"),
                           QStringLiteral("%1: Longitude [\u03BCrad]").arg(lon + 1)}));
    // An index that does not exist yields an empty string in its place, so the result keeps the
    // length and order of the request.
    EXPECT_EQ(cf6->metaVariableLabels({lon, 99}, true, false),
              QStringList({QStringLiteral("Longitude [\u03BCrad]"), QString()}));
}

// --- Inventory upkeep --------------------------------------------------------------

qint64 mtimeOf(const QString &path)
{
    // QFileInfo keeps what it has read about a file; a new object for each call makes sure that a
    // changed time is seen.
    return QFileInfo(path).lastModified().toMSecsSinceEpoch();
}

// Setting a time needs an open file. ReadWrite keeps the content, where WriteOnly alone would
// empty it; a file that does not exist would be created.
bool setMtime(const QString &path, const QDateTime &t)
{
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.setFileTime(t, QFileDevice::FileModificationTime);
}

TEST_F(RCollectionTest, InventoryCacheIsReusedOnlyWhenCurrentOrNotForced)
{
    ASSERT_TRUE(makeCollection(path(), 102, 30));
    std::unique_ptr<RCollection> c = openCollection(path());
    ASSERT_TRUE(c);
    const QString cache = c->inventoryFilePath();
    ASSERT_TRUE(c->inventory()->hasValidCache());
    c.reset();

    // The future time serves as a mark: any rewrite would set the present time, which is earlier,
    // so an unchanged time proves that the cache was reused.
    const QDateTime future = QDateTime::currentDateTime().addDays(2);
    ASSERT_TRUE(setMtime(cache, future));
    c = openCollection(path());
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->inventory()->isUpToDate());
    EXPECT_EQ(mtimeOf(cache), future.toMSecsSinceEpoch()); // reused at open

    // The first argument forces a rebuild, the second asks for the age check. Not forced and with
    // a current cache, the call leaves the file alone.
    c->updateInventory(false, true);
    EXPECT_EQ(mtimeOf(cache), future.toMSecsSinceEpoch());
    c->updateInventory(true, true); // forced: deleted and written anew
    EXPECT_LT(mtimeOf(cache), future.toMSecsSinceEpoch());
    EXPECT_EQ(c->inventory()->cruiseCount(), 3);
    EXPECT_EQ(c->inventory()->sampleCount(-1), samplesIn(0, 30));

    // An older cache is rebuilt with the age check and loaded without it.
    const QDateTime past = c->lastModified().addDays(-3);
    ASSERT_TRUE(setMtime(cache, past));
    EXPECT_FALSE(c->inventory()->isUpToDate());
    c->discardInventory();
    EXPECT_FALSE(QFile::exists(cache));
    // With the cache file gone, the record falls back to a time in 1900, older than any
    // collection, so that it cannot pass for current.
    EXPECT_EQ(c->inventory()->record()->cacheFileTime().date().year(), 1900);
    c->updateInventory(false, true);
    EXPECT_TRUE(c->inventory()->isValid());
    EXPECT_TRUE(QFile::exists(cache));
    // A cache counts as current when it is not older than the collection, so the new file must
    // meet this bound.
    EXPECT_GE(mtimeOf(cache), c->lastModified().toMSecsSinceEpoch());
}

TEST_F(RCollectionTest, ReadOnlySessionsKeepTheCacheFileUnlessARebuildIsForced)
{
    ASSERT_TRUE(makeCollection(path(), 102, 12));
    QString cache;
    {
        std::unique_ptr<RCollection> c = openCollection(path());
        ASSERT_TRUE(c);
        cache = c->inventoryFilePath();
    }
    // The read-write session above has written the cache. Its bytes are the reference for the
    // read-only session, which may drop its inventory in memory but must leave the file as it is.
    const QByteArray before = testsupport::readBytes(cache);
    ASSERT_FALSE(before.isEmpty());
    std::unique_ptr<RCollection> c = openCollection(path(), 1);
    ASSERT_TRUE(c);
    c->updateInventory(false, true);
    EXPECT_TRUE(c->inventory()->isValid());
    c->discardInventory();
    EXPECT_FALSE(c->inventory()->isValid());
    EXPECT_EQ(testsupport::readBytes(cache), before);

    // A forced rebuild deletes the cache also in a read-only session, which
    // builds the inventory in memory and writes no new file.
    c->updateInventory(true, true);
    EXPECT_TRUE(c->inventory()->isValid());
    EXPECT_EQ(c->inventory()->sampleCount(-1), samplesIn(0, 12));
    c.reset();
    EXPECT_FALSE(QFileInfo::exists(cache));
}

// Counts the reports of task 24: one at 0 percent opens a level, other values below 100 are steps,
// and 100 itself is not counted. The callback holds the address of this object, so a record must
// not be copied or moved.
struct ProgressRecord
{
    int levels = 0;
    int steps = 0;
    RProgress progress;
    ProgressRecord()
        : progress([this](double percent, int task, int, bool) {
              if (task == 24 && percent == 0.0)
                  ++levels;
              else if (task == 24 && percent < 100.0)
                  ++steps;
              return false;
          })
    {
    }
};

TEST_F(RCollectionTest, InventoryLoadStepsOncePerFiveThousandStations)
{
    // The two sizes lie on either side of the limit: 5000 stations load without any report, 5001
    // give one level with one step.
    for (int n : {5000, 5001}) {
        const QString p = path(102, QStringLiteral("Big%1").arg(n));
        ASSERT_TRUE(makeCollection(p, 102, n, 1000));
        // Declared before the collection, so that it is destroyed after it; the collection reports
        // to it through a pointer.
        ProgressRecord record;
        std::unique_ptr<RCollection> c = openCollection(p, 3, &record.progress);
        ASSERT_TRUE(c);
        // Opening may have reported as well, so the counts start again here and cover the forced
        // rebuild alone.
        record.levels = record.steps = 0;
        c->updateInventory(true, false);
        EXPECT_EQ(record.levels, n > 5000 ? 1 : 0) << n;
        EXPECT_EQ(record.steps, n > 5000 ? 1 : 0) << n;
        // With 1000 stations per cruise, 5000 stations make 5 cruises; the one station left over
        // from 5001 makes a sixth.
        EXPECT_EQ(c->inventory()->cruiseCount(), n / 1000 + (n % 1000 ? 1 : 0));
        EXPECT_EQ(c->inventory()->sampleCount(-1), samplesIn(0, n));
    }
}

TEST_F(RCollectionTest, LoggingImportedFilesRebuildsTheInventory)
{
    ASSERT_TRUE(makeCollection(path(), 102, 5));
    std::unique_ptr<RCollection> c = openCollection(path());
    ASSERT_TRUE(c);
    c->logImportedFiles(QStringList(), QStringLiteral("u"));
    QFile log(c->logFilePath());
    // Read after the call with the empty list, so anything that call may write does not count as
    // new. A log that cannot be opened counts as empty.
    const QByteArray before = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    log.close();
    c->logImportedFiles({QStringLiteral("a.csv"), QStringLiteral("b.csv")}, QStringLiteral("u"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log grows at its end, so cutting off the old length leaves the new lines. Splitting also
    // yields an empty piece after a final line end, hence the check for at least two.
    const QList<QByteArray> lines = log.readAll().mid(before.size()).split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines.at(0).contains("\tIMPORT\ta.csv"));
    EXPECT_TRUE(lines.at(1).contains("\tIMPORT\tb.csv"));
    EXPECT_TRUE(c->inventory()->isValid());
}

} // namespace
