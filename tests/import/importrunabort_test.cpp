// Aborting an import from the progress tracker in each phase, and merging
// or updating an open collection: the collection keeps every station it had
// and opens again.

#include "importrunfixture.h"

#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rimporter.h"

#include <QFileInfo>

namespace importrunabort_test {

using namespace importrun;

namespace {

class AbortTest : public RunFixture
{
protected:
    // A collection "base.hux" with the stations, open in the manager.
    QString openWith(const QVector<Station> &stations)
    {
        const QString file = writeSheet(QStringLiteral("base.txt"), sheetText(stations));
        importer()->importFiles({file});
        EXPECT_NE(manager.currentCollection(), nullptr);
        return out + QStringLiteral("base.hux");
    }
    // The tracker answers abort at the n-th abort check of the task.
    void abortAt(int task, int n)
    {
        host.withTracker = true;
        checks = 0;
        host.tracker.setCallback([this, task, n](double, int id, int, bool check) {
            if (check)
                seenTasks.insert(id);
            return check && id == task && ++checks >= n;
        });
    }
    int checks = 0;
    QSet<int> seenTasks;
};

} // namespace

TEST_F(AbortTest, AnAbortBeforeTheImportLeavesEverythingAsItWas)
{
    // Preparing, analysing, categorising; each ends the run at once.
    for (const int task : {25, 1, 7}) {
        SCOPED_TRACE(task);
        const QString file = writeSheet(QStringLiteral("new%1.txt").arg(task), sheetText(cruiseStations(2)));
        abortAt(task, 1);
        managerHost.status = 7;
        auto imp = importer();
        imp->importFiles({file});
        EXPECT_GE(checks, 1) << "the tracker was asked";
        EXPECT_TRUE(filesIn(out, QStringLiteral("*.hux")).isEmpty());
        EXPECT_EQ(manager.currentCollection(), nullptr);
        EXPECT_EQ(managerHost.status, 7) << "the status is not touched";
        EXPECT_EQ(host.tracker.depth(), 0) << "every level is closed";
    }

    // With a collection open, nothing reaches it either.
    host.withTracker = false;
    const QVector<Station> stations = cruiseStations(3);
    const QString path = openWith(stations);
    for (const int task : {25, 1, 7}) {
        SCOPED_TRACE(task);
        abortAt(task, 1);
        importer()->importFiles({writeSheet(QStringLiteral("more.txt"), sheetText(cruiseStations(2, "X")))});
        ASSERT_NE(manager.currentCollection(), nullptr);
        EXPECT_EQ(manager.currentCollection()->stationCount(), 3);
    }
    manager.closeCollection(true, false);
    bool ok = false;
    expectStations(readBack(path, &ok), stations);
    EXPECT_TRUE(ok);
}

// An abort inside a large file, after stations were written, finishes the
// collection as undone: what this import wrote goes, the rest stays.
TEST_F(AbortTest, AnAbortDuringTheImportUndoesTheCollection)
{
    const QVector<Station> stations = cruiseStations(3);
    const QString path = openWith(stations);

    // Enough stations for a file of more than 250000 bytes, which gets a
    // level of its own that is stepped while the file is read.
    QVector<Station> many;
    for (int block = 0; block < 40; ++block)
        many += cruiseStations(20, QStringLiteral("M%1").arg(block));
    const QByteArray big = sheetText(many);
    ASSERT_GT(big.size(), 250000);
    const QString file = writeSheet(QStringLiteral("big.txt"), big);

    abortAt(22, 3);
    RunDialogs dialogs;
    auto imp = importer();
    imp->setFileDialogs(&dialogs);
    imp->importFiles({file});
    EXPECT_GE(checks, 3);
    EXPECT_GT(imp->stationCounter(), 0) << "stations were written before the abort";
    EXPECT_LT(imp->stationCounter(), many.size()) << "the abort stopped the reading";
    EXPECT_EQ(host.tracker.depth(), 0);
    ASSERT_NE(manager.currentCollection(), nullptr);
    EXPECT_EQ(manager.currentCollection()->stationCount(), 3);
    EXPECT_EQ(managerHost.status, int(RCollectionManagerHost::Ready));
    // The run is undone without a summary that would offer to keep it.
    for (const RunDialogs::Box &box : dialogs.boxes)
        EXPECT_FALSE(box.text.startsWith(QLatin1String("Collection:")) || box.text.startsWith(QLatin1String("No stations")))
            << box.text.toStdString();
    manager.closeCollection(true, false);
    bool ok = false;
    expectStations(readBack(path, &ok), stations);
    EXPECT_TRUE(ok);

    // Aborted at the first file of a new collection: the partly written new
    // collection is deleted with its files.
    abortAt(22, 1);
    auto other = importer();
    other->importFiles({writeSheet(QStringLiteral("fresh.txt"), sheetText(cruiseStations(2)))});
    EXPECT_EQ(manager.currentCollection(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("fresh.hux")));
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("fresh.Data")));
    EXPECT_TRUE(other->createdCollections().isEmpty());
}

// Quiet MERGE and UPDATE runs into the open collection find the stations
// they work on although a quiet run does not check for existing stations.
TEST_F(AbortTest, MergeAndUpdateWorkOnTheStationsOfTheOpenCollection)
{
    const QVector<Station> stations = cruiseStations(3);
    const QString path = openWith(stations);

    auto merge = importer();
    merge->setImportMode(RImporter::Merge);
    merge->importFiles({out + QStringLiteral("base.txt")});
    ASSERT_NE(manager.currentCollection(), nullptr);
    EXPECT_EQ(manager.currentCollection()->stationCount(), 3);
    expectStations(readBack(path), stations);

    // The update file holds station S2 only, one degree warmer and with a
    // changed salinity flag at its first sample.
    QVector<Station> changed = stations;
    for (Sample &s : changed[1].samples)
        s.temperature += 1.0;
    changed[1].samples[0].salinityFlag = '8';
    const QString update = writeSheet(QStringLiteral("update.txt"), sheetText({changed[1]}));
    auto upd = importer();
    upd->setImportMode(RImporter::Update);
    upd->importFiles({update});
    ASSERT_NE(manager.currentCollection(), nullptr);
    EXPECT_EQ(manager.currentCollection()->stationCount(), 3);
    const QString misc = manager.currentCollection()->miscDir();
    manager.closeCollection(true, false);
    bool ok = false;
    expectStations(readBack(path, &ok), changed);
    EXPECT_TRUE(ok);
    const QString log = QDir(misc).filePath(QStringLiteral("import_log_%1.txt").arg(upd->timestamp()));
    EXPECT_TRUE(QString::fromUtf8(testsupport::readBytes(log))
                    .contains(QStringLiteral("UPDATE file: %1\n\t1 station(s) processed successfully").arg(update)));
}

} // namespace importrunabort_test
