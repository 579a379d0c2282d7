// The station deletions, Browse Inventory, Clear NetCDF Cache and Convert
// to HUXCF6 of the Collection menu, driven through the real main window:
// each asks what it must, changes the collection on disk as it says, and a
// second reader of the files afterwards sees the result.

#include "viewwindow.h"

#include "../views/modaldriver.h"

#include "huxvariable.h"
#include "pcollection.h"
#include "pgencollection.h"
#include "rcollectioninventory.h"
#include "rdatawindow.h"
#include "rfilekind.h"
#include "rncvarcache.h"
#include "rnetcdffilereader.h"
#include "rstationfilter.h"
#include "rviewhistory.h"
#include "textfiles.h"

#include <QAction>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

#include <map>

namespace collectiontools_test {

namespace {

using namespace viewwindow;
using namespace windowhome;

// How a test answers a confirmation: the button clicked, or no box at all
// in a quiet run.
enum class Answer { Yes, No, Cancel, Quiet };

// Names the answer in the trace of a failing case. The default branch stands for Quiet and gives
// every path a return value.
const char *answerName(Answer a)
{
    switch (a) {
    case Answer::Yes:
        return "Yes";
    case Answer::No:
        return "No";
    case Answer::Cancel:
        return "Cancel";
    default:
        return "quiet";
    }
}

// The labels and sample counts of every station, read by a reader of its
// own from the files.
std::map<std::string, int> storedStations(const QString &path)
{
    std::map<std::string, int> stations;
    // A second collection object reads the same files, so nothing held in the window's memory can
    // hide a missing write. The callers close the window's collection first.
    RCollection reader(path, QString());
    const HUX::Status opened = reader.open(1, QString());
    // Being opened read-only is as good as success here, since nothing is written. On a real
    // failure the map stays empty, so the caller's comparison fails as well.
    if (opened != HUX::NoErr && opened != HUX::CollReadOnly) {
        ADD_FAILURE() << "does not open: " << qPrintable(HUX::lastErrorText());
        return stations;
    }
    HUXVariable *name = reader.metaVariableByType(HUXVariable::METASTATION);
    RStation s(&reader, 100);
    for (int i = 0; i < reader.stationCount(); ++i) {
        // A station that cannot be read is reported and left out, while the others are still
        // compared.
        if (s.readData(i) != HUX::NoErr) {
            ADD_FAILURE() << "station " << i;
            continue;
        }
        // The map is keyed by label, so two stations with the same label would end up as one
        // entry. The collections used here give each station a label of its own.
        stations[s.metaValueText(name, nullptr, 0).toStdString()] = s.sampleCount();
    }
    return stations;
}

// The fixture's stations by label, without the listed ones.
std::map<std::string, int> fixtureStationsWithout(std::initializer_list<int> gone)
{
    std::map<std::string, int> stations;
    // The numbers in gone are station indices, and the label is made from the same index: without
    // 5, the entry S5 is missing and all others stay.
    for (int i = 0; i < StationCount; ++i)
        if (std::find(gone.begin(), gone.end(), i) == gone.end())
            stations[QStringLiteral("S%1").arg(i).toStdString()] = samplesOf(i);
    return stations;
}

// Shared steps for the tests that change a collection on disk. Each case starts from
// freshCollection(), queues its confirmation with confirm(), dispatches the action, and then
// closes the collection so that storedStations() can read the files.
class CollectionToolsTest : public ViewWindowTest
{
protected:
    // Expects the confirmation and answers it; a quiet run shows none.
    static void confirm(modaltest::ModalDriver &driver, Answer answer, const QString &title,
                        const QString &text, bool withCancel, int *shown)
    {
        // With nothing queued, a box that appears in a quiet run is counted by the driver as
        // unexpected.
        if (answer == Answer::Quiet)
            return;
        // The handler runs later, inside dispatchAction, when this function has long returned.
        // Title and text are therefore captured by value. The counter is reached through a
        // pointer, so the caller's variable has to live until the action is done.
        driver.expect<QMessageBox>([=](QMessageBox *box) {
            ++*shown;
            EXPECT_EQ(box->windowTitle(), title);
            EXPECT_EQ(box->text(), text);
            // The Cancel button is checked both ways: it must be missing when the question offers
            // only Yes and No.
            EXPECT_EQ(box->button(QMessageBox::Cancel) != nullptr, withCancel);
            // Quiet has already returned above, so the last branch can only mean Cancel.
            box->button(answer == Answer::Yes  ? QMessageBox::Yes
                        : answer == Answer::No ? QMessageBox::No
                                               : QMessageBox::Cancel)
                ->click();
        });
    }

    // The fixture's collection made anew, with the window closed on the
    // last one.
    void freshCollection()
    {
        // Closing comes before the files are removed, so that no open collection is left working
        // on a deleted folder. If there is no window yet, there is nothing to close.
        if (RMainWindow *old = RMainWindow::existingInstance())
            old->collectionManager()->closeCollection(true, false);
        // The whole folder goes, not just the collection file, so that logs, views and other files
        // beside it cannot carry over from the case before.
        QDir(QFileInfo(collectionPath).absolutePath()).removeRecursively();
        QDir().mkpath(QFileInfo(collectionPath).absolutePath());
        ASSERT_TRUE(makeCollection(collectionPath));
    }

    // A changed filter reaches the map's station list only with a redraw, so this has to run
    // before the listed stations are counted.
    static void refreshMap(RView *view)
    {
        view->mapWindow()->markForRedraw(0);
        view->updateView(-1, true);
    }

    static QStringList logLines(RCollection *c)
    {
        // Read from disk on every call, so a call after an action sees the entry the action has
        // just added.
        return readLinesFromFile(QDir::fromNativeSeparators(c->logFilePath()));
    }
};

// Delete Current Station asks without Cancel; Yes removes the station from
// the files and the map, and the current station stays in the collection
// when the last one went.
TEST_F(CollectionToolsTest, DeleteCurrentStationAsksAndRemovesItFromTheFiles)
{
    struct Case
    {
        int station;
        Answer answer;
        bool deleted;
    };
    // The third case deletes the last station while it is the current one. With the fixture's 20
    // stations, index 19 goes and only 0 to 18 remain, so the current station has to move.
    const Case cases[] = {
        {5, Answer::No, false},
        {5, Answer::Yes, true},
        {StationCount - 1, Answer::Yes, true},
        {2, Answer::Quiet, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("station %1, %2").arg(c.station).arg(QLatin1String(answerName(c.answer))).toStdString());
        freshCollection();
        RMainWindow *w = openWindow(c.answer == Answer::Quiet);
        ASSERT_NE(w, nullptr);
        RView *view = w->currentView();
        RCollection *collection = w->currentCollection();
        ASSERT_EQ(listed(w).count(), StationCount);
        view->setCurrentSelection(c.station, 0, true);
        ASSERT_TRUE(w->action(27)->isEnabled());
        // Cleared after the selection was made, so that a modified view afterwards can only come
        // from the deletion.
        view->setModified(false);

        modaltest::ModalDriver driver;
        int shown = 0;
        confirm(driver, c.answer, QStringLiteral("Confirm Station Delete"),
                QStringLiteral("Really want to delete current station?"), false, &shown);
        w->dispatchAction(27);
        EXPECT_EQ(shown, c.answer == Answer::Quiet ? 0 : 1);
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0);

        // One station less after a deletion. The same number is then expected of the collection
        // and of the map, and it bounds the current station's index.
        const int left = c.deleted ? StationCount - 1 : StationCount;
        EXPECT_EQ(collection->stationCount(), left);
        EXPECT_EQ(view->isModified(), c.deleted);
        EXPECT_EQ(listed(w).count(), left) << "the map lists the stations anew";
        EXPECT_LT(view->currentStation(), left);
        if (c.deleted) {
            // The deletion must be the newest entry of the log, written with the count and an
            // opening brace for the station list.
            EXPECT_TRUE(logLines(collection).last().contains(
                QStringLiteral("DELETESTATION\t1 station(s)={")))
                << logLines(collection).last().toStdString();
        }
        // The path is copied while the collection is open, as the object must not be used after
        // closing.
        const QString path = collection->path();
        w->collectionManager()->closeCollection(true, false);
        EXPECT_EQ(storedStations(path), c.deleted ? fixtureStationsWithout({c.station})
                                                  : fixtureStationsWithout({}));
    }
}

// Delete Station Subset asks with Cancel, naming the stations the map
// shows; Yes deletes exactly those, logs the selection criteria, and
// resets the criteria and the map's domain without an undo step. An empty
// set still asks and changes nothing.
TEST_F(CollectionToolsTest, DeleteStationSubsetDeletesWhatTheMapShows)
{
    struct Case
    {
        int first, last; // index range of the station filter
        Answer answer;
        int shownCount;
        bool deleted;
    };
    // Both ends of a range count: 4 to 15 gives 12 stations and 6 to 8 gives 3. The range 50 to 60
    // lies beyond the last index, 19, so the map shows none, and even Yes must delete nothing.
    const Case cases[] = {
        {4, 15, Answer::Cancel, 12, false},
        {4, 15, Answer::No, 12, false},
        {4, 15, Answer::Yes, 12, true},
        {6, 8, Answer::Quiet, 3, true},
        {50, 60, Answer::Yes, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1..%2, %3").arg(c.first).arg(c.last).arg(QLatin1String(answerName(c.answer))).toStdString());
        freshCollection();
        RMainWindow *w = openWindow(c.answer == Answer::Quiet);
        ASSERT_NE(w, nullptr);
        RView *view = w->currentView();
        RCollection *collection = w->currentCollection();
        RStationFilter *filter = view->stationFilter();
        QStringList cruises;
        QString type, firstLabel, lastLabel;
        int a = 0, b = 0;
        // The current settings are read first and passed back unchanged, so that only the index
        // range of the filter differs.
        filter->getNames(cruises, type, firstLabel, lastLabel, a, b);
        ASSERT_TRUE(filter->setNames(cruises, type, firstLabel, lastLabel, c.first, c.last));
        filter->updateActivityFlags();
        refreshMap(view);
        ASSERT_EQ(listed(w).count(), c.shownCount);
        // The text is taken before the action, because a deletion resets the filter while its log
        // entry has to quote the old criteria.
        const QString criteria = filter->toText();
        const int undoSteps = view->history()->undoCount();
        // Brings the enabled state of the actions up to date with the changed station list before
        // it is checked. For the empty set that state is not checked, and the action is dispatched
        // all the same.
        w->enableActionStatusChanged();
        if (c.shownCount > 0) {
            ASSERT_TRUE(w->action(29)->isEnabled());
        }
        view->setModified(false);

        modaltest::ModalDriver driver;
        int shown = 0;
        confirm(driver, c.answer, QStringLiteral("Confirm Station Delete"),
                QStringLiteral("Really want to delete %1 stations?").arg(c.shownCount), true, &shown);
        w->dispatchAction(29);
        EXPECT_EQ(shown, c.answer == Answer::Quiet ? 0 : 1);
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0);

        std::initializer_list<int> none = {};
        std::map<std::string, int> expected = fixtureStationsWithout(none);
        if (c.deleted) {
            // The filter's range includes its last index, so the loop does too.
            for (int i = c.first; i <= c.last; ++i)
                expected.erase(QStringLiteral("S%1").arg(i).toStdString());
            EXPECT_TRUE(filter->isDefault()) << "the criteria are reset";
            EXPECT_EQ(listed(w).count(), int(expected.size())) << "every station left is shown";
            EXPECT_TRUE(view->isModified());
            const QString entry = logLines(collection).last();
            // The log has two forms. The case with 12 stations gives the count followed by the
            // selection criteria, and the one with 3 gives the count followed by a list in braces.
            if (c.shownCount >= 10)
                EXPECT_TRUE(entry.endsWith(QStringLiteral("DELETESTATION\t%1 station(s)\t%2")
                                               .arg(c.shownCount)
                                               .arg(criteria)))
                    << entry.toStdString();
            else
                EXPECT_TRUE(entry.contains(QStringLiteral("DELETESTATION\t%1 station(s)={").arg(c.shownCount)))
                    << entry.toStdString();
        } else {
            // This branch also covers the empty set answered with Yes: its filter stays at 50 to
            // 60 and the view stays unmodified.
            EXPECT_FALSE(filter->isDefault()) << "the criteria stay";
            EXPECT_EQ(listed(w).count(), c.shownCount);
            EXPECT_FALSE(view->isModified());
        }
        // Holds for every case: the reset of criteria and domain after a deletion must not be
        // something the user can undo, since the stations would not come back.
        EXPECT_EQ(view->history()->undoCount(), undoSteps);
        EXPECT_EQ(collection->stationCount(), int(expected.size()));
        const QString path = collection->path();
        w->collectionManager()->closeCollection(true, false);
        EXPECT_EQ(storedStations(path), expected);
    }
}

// Browse Inventory writes the inventory's two reports and hands both to
// the text viewer.
TEST_F(CollectionToolsTest, BrowseInventoryWritesBothReportsForTheViewer)
{
    const QString record = root.filePath(QStringLiteral("viewer.lines"));
    const QString viewer = root.filePath(QStringLiteral("viewer"));
    writeFile(viewer, QByteArray("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '") + QFile::encodeName(record)
                          + "'\n");
    // The script has to be executable, otherwise it cannot be started as a program.
    QFile::setPermissions(viewer, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                      | QFileDevice::ExeOwner);
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    w->setProgramCommands(QString(), viewer);
    RCollection *collection = w->currentCollection();
    ASSERT_TRUE(collection->inventory() && collection->inventory()->isValid());
    ASSERT_TRUE(w->action(31)->isEnabled());

    modaltest::ModalDriver driver;
    w->dispatchAction(31);
    // The viewer is a process of its own and may still be running when the action returns.
    // Counting line ends makes sure that both paths have been written in full.
    ASSERT_TRUE(waitFor([&] { return readFile(record).count('\n') >= 2; }));
    EXPECT_EQ(driver.unexpected(), 0);
    QStringList paths = QString::fromUtf8(readFile(record)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The order in which the paths were recorded is not fixed. After sorting, the report by cruise
    // comes first, because "." sorts before "_", and the indices 0 and 1 used below rely on that.
    paths.sort();
    const QString misc = QDir(collection->miscDir()).absolutePath() + QLatin1Char('/');
    ASSERT_EQ(paths, QStringList({misc + QStringLiteral("inventory_by_cruise.txt"),
                                  misc + QStringLiteral("inventory_by_cruise_and_variable.txt")}));

    // Five cruises of four stations each.
    const QStringList cruises = readLinesFromFile(paths.at(0));
    // Guards the fixed line indices read below.
    ASSERT_GE(cruises.size(), 8);
    EXPECT_EQ(cruises.at(1), QStringLiteral("Collection: %1").arg(collection->path()));
    EXPECT_TRUE(cruises.at(3).startsWith(QStringLiteral("Cruise Label\tCruise ID\tStation Count")));
    EXPECT_TRUE(cruises.at(5).startsWith(QStringLiteral("All Cruises (5)\t"))) << cruises.at(5).toStdString();
    int cr1 = -1;
    // The tab in the pattern keeps a longer label such as CR10 from matching. If no line matches,
    // cr1 stays at -1 and the next assertion stops the test.
    for (int i = 0; i < cruises.size(); ++i)
        if (cruises.at(i).startsWith(QStringLiteral("CR1\t")))
            cr1 = i;
    ASSERT_GE(cr1, 0);
    // The third column is the station count. value() gives an empty string for a missing column,
    // so a short line fails the comparison instead of reading past the end.
    EXPECT_EQ(cruises.at(cr1).split(QLatin1Char('\t')).value(2), QStringLiteral("4"));

    // Every station has depth and temperature: cruise CR1 (stations 4 to 7)
    // holds 40 + 3 + 4 + 1 samples of each.
    const QStringList variables = readLinesFromFile(paths.at(1));
    EXPECT_TRUE(variables.contains(
        QStringLiteral("Cruise Label\tVariable Label\tSample Count\tTotal Sample Count")));
    EXPECT_TRUE(variables.contains(QStringLiteral("CR1\t1: Depth\t48\t48")));
    EXPECT_TRUE(variables.contains(QStringLiteral("CR1\t2: Temperature\t48\t48")))
        << variables.join(QLatin1Char('\n')).toStdString();
}

// A local netCDF file's reader keeps no value cache, so Clear NetCDF Cache
// is hidden; a remote source fills one, and the command empties it so that
// the windows read their values from the source again.
struct RemoteSourceAccess : RNetCdfFileReader
{
    // What opening the file as a remote source would have made of the
    // reader: the cache in its side folder, enabled and loaded.
    static RNcVarCache *makeRemote(RNetCdfFileReader *reader, const QString &sideFolder)
    {
        // C++ lets a derived class form a pointer to a protected member of its base only when it
        // is named through the derived class. The pointer's type still belongs to the base, so it
        // can be applied to a plain reader that is no RemoteSourceAccess.
        RNcVarCache *RNetCdfFileReader::*cache = &RemoteSourceAccess::m_cache;
        bool RNetCdfFileReader::*remote = &RemoteSourceAccess::m_isRemote;
        // The old cache is deleted before its pointer is overwritten. The new one is left with the
        // reader, and the test never deletes it.
        delete (reader->*cache);
        reader->*cache = new RNcVarCache(reader, sideFolder, true);
        (reader->*cache)->load();
        reader->*remote = true;
        return reader->*cache;
    }
};

// Three profiles share one depth axis of four levels, so the temperatures come in rows of four. An
// underscore is CDL's sign for the fill value: the second profile has no value at its third level
// and the third none at its fourth.
const char *const ProfilesCdl = R"(netcdf profiles {
dimensions:
	profile = 3 ;
	z = 4 ;
	name_strlen = 8 ;
variables:
	char station_name(profile, name_strlen) ;
		station_name:cf_role = "profile_id" ;
	double time(profile) ;
		time:standard_name = "time" ;
		time:units = "days since 2000-01-01 00:00:00" ;
		time:axis = "T" ;
	float lat(profile) ;
		lat:standard_name = "latitude" ;
		lat:units = "degrees_north" ;
		lat:axis = "Y" ;
	float lon(profile) ;
		lon:standard_name = "longitude" ;
		lon:units = "degrees_east" ;
		lon:axis = "X" ;
	float depth(z) ;
		depth:standard_name = "depth" ;
		depth:units = "m" ;
		depth:positive = "down" ;
		depth:axis = "Z" ;
	float temperature(profile, z) ;
		temperature:standard_name = "sea_water_temperature" ;
		temperature:units = "degC" ;
		temperature:_FillValue = -999.f ;
		temperature:coordinates = "time lat lon depth" ;
// global attributes:
		:Conventions = "CF-1.6" ;
		:featureType = "profile" ;
data:
 station_name = "ST-1", "ST-2", "ST-3" ;
 time = 7305.25, 7306.5, 7310.125 ;
 lat = 45.5, 46.25, -12.125 ;
 lon = -30.75, 10.5, 179.5 ;
 depth = 0, 10, 25, 50 ;
 temperature = 18.5, 17.25, 15.125, 12.5, 20.125, 19.5, _, 14.25, 27.5, 27.25, 26, _ ;
}
)";

TEST_F(CollectionToolsTest, ClearNetCdfCacheEmptiesTheCacheOfARemoteSource)
{
    // The binary file is made from the text by ncgen, so without this tool the test is skipped
    // rather than failed.
    if (QStandardPaths::findExecutable(QStringLiteral("ncgen")).isEmpty())
        GTEST_SKIP() << "ncgen is missing";
    const QString cdl = root.filePath(QStringLiteral("data/profiles.cdl"));
    writeFile(cdl, ProfilesCdl);
    // openWindow() opens whatever collectionPath names, so setting it here puts the netCDF file in
    // place of the fixture's own collection.
    collectionPath = root.filePath(QStringLiteral("data/profiles.nc"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("ncgen"), {QStringLiteral("-o"), collectionPath, cdl}), 0);
    RMainWindow *w = openWindow(true);
    // The window's manager sets the file's layout up through an importer.
    ASSERT_NE(w, nullptr) << "the netCDF file does not open";
    RCollection *collection = w->currentCollection();
    ASSERT_EQ(collection->formatCode(), int(PCollection::NetCdfFormat));
    auto *reader = dynamic_cast<RNetCdfFileReader *>(collection->netCdfReader());
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(w->action(36)->isVisible());
    EXPECT_FALSE(w->action(37)->isVisible()) << "a local file has no cache to clear";

    // The side folder sits beside the file and carries its base name.
    QString side = QFileInfo(collectionPath).absolutePath() + QStringLiteral("/profiles.Data/");
    RNcVarCache *cache = RemoteSourceAccess::makeRemote(reader, side);
    ASSERT_TRUE(cache->isEnabled());
    // A block the source never gave: nothing may find it after clearing.
    RNcHyperslab slab;
    // Four consecutive values along the first dimension, which makes the total 4, the same number
    // as there are values in the stored block.
    slab.start[0] = 0;
    slab.count[0] = 4;
    slab.stride[0] = 1;
    slab.total = 4;
    const float stale[4] = {-5.0f, -5.0f, -5.0f, -5.0f};
    // The file has six variables, so a block for variable 99 can never be fetched from it. If such
    // a block is found after clearing, it can only be this one left over.
    ASSERT_TRUE(cache->store(stale, 4, 99, 1, slab));
    // Saving and loading again shows that the block is on disk too, not just in memory. It is the
    // first entry, so find() gives index 0.
    cache->save();
    cache->load();
    ASSERT_EQ(cache->find(99, 1, slab), 0);
    ASSERT_TRUE(QFileInfo::exists(cache->indexPath()));

    // The reader became remote behind the window's back, so the state of the actions has to be
    // worked out anew before the command shows.
    w->enableActionStatusChanged();
    ASSERT_TRUE(w->action(37)->isVisible());
    ASSERT_TRUE(w->action(37)->isEnabled());
    w->currentView()->setModified(false);
    modaltest::ModalDriver driver;
    w->dispatchAction(37);
    EXPECT_EQ(driver.unexpected(), 0);
    // The cache is emptied in place. The reader keeps the same object, which also makes the
    // pointer usable in the checks that follow.
    EXPECT_EQ(reader->cache(), cache);
    EXPECT_EQ(cache->find(99, 1, slab), -1);
    // The entries are searched for the old block instead of being expected to be empty, because
    // the redraw may already have filled the cache with values read again.
    for (const RNcCacheEntry *e : cache->entries())
        EXPECT_NE(e->variable, 99);
    EXPECT_TRUE(w->currentView()->isModified()) << "redrawn, marked";
}

// Convert to HUXCF6 of a generic and of a CF5 collection: asked with
// Cancel; on Yes the collection is rewritten in its place, reopened as CF6
// and holds every station with its values.
class ConvertToCF6Test : public CollectionToolsTest
{
protected:
    // Writes a collection in one of the two older formats and returns its path, or an empty string
    // after reporting a failure. The collection object is released on return, so the files are
    // closed before the window opens them.
    QString makeOldCollection(int format)
    {
        const QString path = root.filePath(format == PCollection::GenericFormat
                                               ? QStringLiteral("data/Old.var")
                                               : QStringLiteral("data/Old.hux"));
        const QString hint = QLatin1String(format == PCollection::GenericFormat ? HUXCollection::GenericHint
                                                                                : HUXCollection::CF5Hint);
        const bool generic = format == PCollection::GenericFormat;
        // The generic format keeps numeric station labels and floats only.
        QList<HUXVariable *> data = {
            binarytest::dataVariable(QStringLiteral("Depth"), V::FLOAT, 4, QStringLiteral("m")),
            binarytest::dataVariable(QStringLiteral("Temperature"), V::FLOAT, 4),
            binarytest::dataVariable(QStringLiteral("Salinity"), generic ? V::FLOAT : V::DOUBLE,
                                     generic ? 4 : 8)};
        // The generic format brings its own set of meta variables, while CF5 takes the mandatory
        // ones.
        std::unique_ptr<HUXCollection> c = binarytest::createCollection(
            path, hint, generic ? PGenCollection::newMetaVariables() : binarytest::mandatoryMeta(101),
            data, 0);
        if (!c) {
            ADD_FAILURE() << qPrintable(HUX::lastErrorText());
            return QString();
        }
        for (int i = 0; i < StationCount; ++i) {
            HUXStation s(c.get(), 100);
            // The labels are the numbers 100 to 119, which suit both formats. The last argument
            // goes into the values: station i has the temperature i + k at sample k, which the
            // test checks at its end.
            binarytest::fillProfile(s, *c, QString::number(100 + i), samplesOf(i), i);
            // Integer division puts four stations into each cruise: 0 to 3 into CR0, 4 to 7 into
            // CR1.
            binarytest::setMetaText(s, *c, V::METACRUISE, QStringLiteral("CR%1").arg(i / 4));
            // Every station gets a position of its own, from -170 to 20 degrees in longitude and
            // from -40 to 36 in latitude.
            binarytest::setMeta(s, V::METALONGITUDE, -170.0 + 10.0 * i);
            binarytest::setMeta(s, V::METALATITUDE, -40.0 + 4.0 * i);
            if (s.write(-1, false, true) != HUX::NoErr) {
                ADD_FAILURE() << "station " << i << ": " << qPrintable(HUX::lastErrorText());
                return QString();
            }
        }
        // The station count is written by itself, once all stations are stored.
        c->backEnd()->writeStationCount(-1);
        return path;
    }
};

TEST_F(ConvertToCF6Test, GenericAndCF5CollectionsBecomeCF6WithEveryStation)
{
    struct Case
    {
        int format;
        Answer answer;
    };
    const Case cases[] = {
        {PCollection::GenericFormat, Answer::Cancel}, {PCollection::GenericFormat, Answer::Yes},
        {PCollection::CF5Format, Answer::No},         {PCollection::CF5Format, Answer::Yes},
        {PCollection::CF5Format, Answer::Quiet},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("format %1, %2").arg(c.format).arg(QLatin1String(answerName(c.answer))).toStdString());
        // The steps of freshCollection() are repeated here because the collection has to be made
        // in an older format.
        if (RMainWindow *old = RMainWindow::existingInstance())
            old->collectionManager()->closeCollection(true, false);
        // A converted generic collection leaves Old.hux behind, the very name the CF5 cases use,
        // so the folder is emptied before each case.
        QDir(root.filePath(QStringLiteral("data"))).removeRecursively();
        QDir().mkpath(root.filePath(QStringLiteral("data")));
        collectionPath = makeOldCollection(c.format);
        ASSERT_FALSE(collectionPath.isEmpty());
        RMainWindow *w = openWindow(c.answer == Answer::Quiet);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->currentCollection()->formatCode(), c.format);
        // The format decides which of the two actions is to be seen: 39 for the older formats and
        // 35 for CF6. The checks after a conversion expect the reverse of these.
        ASSERT_TRUE(w->action(39)->isVisible());
        ASSERT_TRUE(w->action(39)->isEnabled());
        ASSERT_FALSE(w->action(35)->isVisible());

        modaltest::ModalDriver driver;
        int shown = 0;
        confirm(driver, c.answer, QStringLiteral("Confirm Change of Format"),
                QStringLiteral("Really want to change the collection format and re-write the "
                               "collection?"),
                true, &shown);
        w->dispatchAction(39);
        EXPECT_EQ(shown, c.answer == Answer::Quiet ? 0 : 1);
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0);

        // A quiet run has nobody to ask and goes on as if the answer were Yes.
        const bool converted = c.answer == Answer::Yes || c.answer == Answer::Quiet;
        // Fetched anew, since a conversion closes the old collection and opens the rewritten one.
        RCollection *now = w->currentCollection();
        ASSERT_NE(now, nullptr);
        ASSERT_NE(w->currentView(), nullptr) << "the collection is open in the window";
        EXPECT_EQ(now->formatCode(), converted ? int(PCollection::CF6Format) : c.format);
        EXPECT_EQ(now->stationCount(), StationCount);
        // A generic collection changes its name from Old.var to Old.hux. A CF5 collection has that
        // name already and is replaced under it.
        const QString expectedPath = converted ? root.filePath(QStringLiteral("data/Old.hux"))
                                               : collectionPath;
        EXPECT_EQ(QDir::cleanPath(now->path()), QDir::cleanPath(expectedPath));
        if (converted) {
            // Looks at the file itself, independently of what the opened collection says about its
            // format.
            EXPECT_TRUE(RFileKind(expectedPath).isCF6Collection());
            EXPECT_FALSE(w->action(39)->isVisible());
            EXPECT_TRUE(w->action(35)->isVisible());
        }
        // Every station with its samples, and the temperatures of one.
        const QString path = now->path();
        w->collectionManager()->closeCollection(true, false);
        std::map<std::string, int> expected;
        // The conversion must keep labels and sample counts, so the same map is expected whether
        // or not it took place.
        for (int i = 0; i < StationCount; ++i)
            expected[std::to_string(100 + i)] = samplesOf(i);
        EXPECT_EQ(storedStations(path), expected);
        RCollection reader(path, QString());
        // This reader expects the read-only status in every case, where storedStations() accepts
        // plain success too.
        ASSERT_EQ(reader.open(1, QString()), HUX::CollReadOnly);
        EXPECT_EQ(reader.formatCode(), converted ? int(PCollection::CF6Format) : c.format);
        RStation s(&reader, 100);
        ASSERT_EQ(s.readData(3), HUX::NoErr);
        const double *t = s.varValues(reader.variable(1), false);
        ASSERT_NE(t, nullptr);
        // Station index 3 was filled with its index plus the sample number, so the temperatures
        // run 3, 4, 5 and so on. They must be the same in the old format and in the new.
        for (int k = 0; k < samplesOf(3); ++k)
            EXPECT_DOUBLE_EQ(t[k], 3.0 + k) << k;
    }
}

} // namespace

} // namespace collectiontools_test
