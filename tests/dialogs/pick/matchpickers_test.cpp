// The pickers of samples and stations drawn on one spot: their rows, the
// preselected last row, OK, a double click and Cancel, cells of a station
// that cannot be read, missing values, SURFACE windows, and the openers:
// the table up to 499 matches, a number box from 500 on.

#include "dlgmultismplselect.h"
#include "dlgmultistatselect.h"

#include "modaldriver.h"
#include "stationsfixture.h"
#include "viewfixture.h"

#include "restimator.h"
#include "rstationpointlist.h"

#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace matchpickers_test {

namespace {

using stationstest::StationCount;

QString cell(const DlgMatchPicker &d, int row, int column)
{
    return d.itemModel()->index(row, column).data().toString();
}

QStringList rowOf(const DlgMatchPicker &d, int row)
{
    QStringList cells;
    for (int c = 0; c < d.itemModel()->columnCount(); ++c)
        cells << cell(d, row, c);
    return cells;
}

// Takes the place of the interactive pickers: it keeps the matches it was offered and returns an
// answer set beforehand. The preset -1 stands for no choice.
class PickHost : public viewstest::RecordingHost
{
public:
    QVector<int> offeredSamples, offeredStations;
    int sampleAnswer = -1, stationAnswer = -1;
    int chooseMatchingSample(RDataWindow *, const QVector<int> &points) override
    {
        offeredSamples = points;
        return sampleAnswer;
    }
    int chooseMatchingStation(RMapWindow *, const QVector<int> &entries) override
    {
        offeredStations = entries;
        return stationAnswer;
    }
};

// Each test gets its own collection, view, map window and scatter window, so a test may change
// buffers or scope without affecting the next one.
class MatchPickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The status belongs to one instance shared by the whole process, so TearDown() sets it to
        // 0 again.
        AppStatus::instance().setStatus(2);
        RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
        collection = stationstest::makeStationsCollection(dir.filePath(QStringLiteral("S.hux")));
        // A fatal failure in SetUp() keeps the test body from running, so the tests use
        // collection, view and map without checking them; TearDown() runs all the same.
        ASSERT_TRUE(collection);
        view = std::make_unique<RView>(&host, collection.get());
        view->onCanvasSizeChanged(1200, 900);
        view->createMapWindow(new RGeographicMap(-180, 180, -90, 90), 14.0, 0.5, 9.0, 12.0);
        window = view->addDataWindow(nullptr, RDataWindow::SCATTER, 9.0, 1.0, 9.0, 1.5,
                                     viewstest::TemperatureId, false, viewstest::DepthId, false,
                                     viewstest::SalinityId, false);
        view->updateView(-1, true);
        ASSERT_EQ(map()->stationPoints().count(), StationCount);
    }
    void TearDown() override
    {
        // The view was given plain pointers to the host and the collection, so it goes before
        // them.
        view.reset();
        AppStatus::instance().setStatus(0);
    }
    RMapWindow *map() const { return view->mapWindow(); }
    // The list entries of the stations, in the order given.
    QVector<int> entriesOf(std::initializer_list<int> stations) const
    {
        // An entry is a place in the map's station list, not a station number; the station picker
        // takes and returns entries, while the tests name stations.
        QVector<int> entries;
        for (int s : stations)
            entries << map()->stationPoints().indexOfStation(s);
        return entries;
    }

    // Members are destroyed in reverse order, so the folder is removed last, after the collection
    // whose file lies in it.
    QTemporaryDir dir;
    PickHost host;
    std::unique_ptr<RCollection> collection;
    std::unique_ptr<RView> view;
    RDataWindow *window = nullptr;
};

TEST_F(MatchPickerTest, StationPickerListsTheStackedStationsAndReturnsTheChosenEntry)
{
    const QVector<int> matches = entriesOf({10, stationstest::StackedStation});
    int result = -1;
    DlgMultiStatSelect d(nullptr, map(), matches, &result);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("2 Matching Stations: Select One ..."));
    ASSERT_EQ(d.itemModel()->rowCount(), 2);
    QStringList headers;
    for (int c = 0; c < d.itemModel()->columnCount(); ++c)
        headers << d.itemModel()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, QStringList({"Station ID", "Cruise", "Station", "Date", "Position",
                                    "# Samples", "Depth Range"}));
    // The ID column counts from 1: station 10 shows as 11 and station 11 as 12.
    EXPECT_EQ(cell(d, 0, 0), QStringLiteral("11"));
    EXPECT_EQ(cell(d, 1, 0), QStringLiteral("12"));
    EXPECT_EQ(cell(d, 1, 1), QStringLiteral("North"));
    EXPECT_TRUE(cell(d, 1, 2).contains(QLatin1String("S12"))) << cell(d, 1, 2).toStdString();
    EXPECT_EQ(cell(d, 1, 5), QString::number(stationstest::samplesOf(11)));
    EXPECT_EQ(cell(d, 0, 4), cell(d, 1, 4)) << "stacked stations share the position";
    EXPECT_EQ(d.tableView()->currentIndex().row(), 1);
    EXPECT_EQ(d.tableView()->editTriggers(), QAbstractItemView::NoEditTriggers);
    // No row was touched: the last one is current from the start, so OK yields matches[1], which
    // is the list entry and not the row number 1.
    d.okButton()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(result, matches[1]);

    // A double click on any cell takes that row; Cancel leaves the result.
    int clicked = -1;
    DlgMultiStatSelect first(nullptr, map(), matches, &clicked);
    first.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
    // Row 0 is not the preselected one, so a result of matches[0] can only come from the mouse.
    const QModelIndex target = first.itemModel()->index(0, 3);
    QWidget *viewport = first.tableView()->viewport();
    const QPoint at = first.tableView()->visualRect(target).center();
    // An item view reports a double click only for the cell that was pressed before it, hence the
    // single click first.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(first.result(), QDialog::Accepted);
    EXPECT_EQ(clicked, matches[0]);
    int untouched = -1;
    DlgMultiStatSelect cancelled(nullptr, map(), matches, &untouched);
    cancelled.cancelButton()->click();
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_EQ(untouched, -1);
}

TEST_F(MatchPickerTest, AnEntryPastTheListShowsEmptyCellsNotTheStationReadBefore)
{
    // The readable station comes first, so that the work station holds it
    // when the entry past the list is shown.
    const QVector<int> matches = {entriesOf({3})[0], StationCount + 5};
    int result = -1;
    DlgMultiStatSelect d(nullptr, map(), matches, &result);
    EXPECT_EQ(cell(d, 0, 1), QStringLiteral("North"));
    EXPECT_EQ(rowOf(d, 1), QVector<QString>(7).toList());
}

TEST_F(MatchPickerTest, SamplePickerShowsEachPointWithItsValues)
{
    RWindowDataBuffer &buffer = window->buffers;
    ASSERT_GT(buffer.pointSize(), 4);
    REstimator *values = window->divaEstimator();
    ASSERT_GE(values->count, 4);
    // The first point loses its x value.
    values->x[0] = -1e10;
    // A station list of its own: the second group's station cannot be read.
    RStationPointList stations;
    // The buffer's number is a place in the station list; stationId() turns it into the station
    // itself, as is done for the expected cells below.
    const int firstGroup = buffer.stationIdOfPoint(0);
    // This is the point where the second group begins. With fewer than two groups value() returns
    // -1, and the assertion stops the test before that is used as an index.
    const int secondPoint = buffer.firstPoint.value(1, -1);
    ASSERT_GE(secondPoint, 0);
    const int secondGroup = buffer.stationIdOfPoint(secondPoint);
    // The list must reach the larger of the two group numbers, because the picker looks stations
    // up by group. Only the second group's entry points past the last station, StationCount - 1.
    for (int k = 0; k <= std::max(firstGroup, secondGroup); ++k)
        stations.append(0, 0, k == secondGroup ? StationCount + 3 : map()->stationPoints().stationId(k));
    const QVector<int> matches = {0, 1, secondPoint};
    int result = -1;
    DlgMultiSmplSelect d(nullptr, window, &buffer, matches, &stations, &result);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("3 Matching Samples: Select One ..."));
    ASSERT_EQ(d.itemModel()->columnCount(), 9);
    const int station = map()->stationPoints().stationId(firstGroup);
    EXPECT_EQ(cell(d, 0, 0), QString::number(station + 1));
    // The sample's number within its station counts from 1, so points 0 and 1 read 1 and 2 in
    // front of the station's sample total.
    EXPECT_EQ(cell(d, 0, 1), QStringLiteral("1 / %1").arg(stationstest::samplesOf(station)));
    EXPECT_EQ(cell(d, 1, 1), QStringLiteral("2 / %1").arg(stationstest::samplesOf(station)));
    EXPECT_EQ(cell(d, 0, 2), stationstest::cruiseOf(station));
    EXPECT_EQ(cell(d, 0, 6), QString()) << "a missing x value shows an empty cell";
    EXPECT_FALSE(cell(d, 0, 7).isEmpty());
    EXPECT_FALSE(cell(d, 1, 6).isEmpty());
    // The unreadable station's header cells are empty; its values stay.
    EXPECT_EQ(cell(d, 2, 0), QString::number(StationCount + 4));
    for (int c = 1; c <= 5; ++c)
        EXPECT_EQ(cell(d, 2, c), QString()) << "column " << c;
    EXPECT_FALSE(cell(d, 2, 7).isEmpty());
    EXPECT_EQ(d.tableView()->currentIndex().row(), 2);
    d.okButton()->click();
    EXPECT_EQ(result, secondPoint);

    // In a SURFACE window every station holds one sample.
    window->windowScope = RDataWindow::SURFACE;
    DlgMultiSmplSelect surface(nullptr, window, &buffer, {1}, &map()->stationPoints(), &result);
    EXPECT_EQ(cell(surface, 0, 1), QStringLiteral("2 / 1"));
    window->windowScope = RDataWindow::SCATTER;
}

TEST_F(MatchPickerTest, NarrowTablesFitTheirColumnsWideOnesKeepTheFormsWidth)
{
    QWidget wide;
    wide.resize(1200, 800);
    int result = -1;
    const QVector<int> matches = entriesOf({10, 11});
    DlgMultiStatSelect d(&wide, map(), matches, &result);
    // The row header takes part in the width as well as the columns, and 22 is added to their sum.
    int columns = d.tableView()->verticalHeader()->width();
    for (int c = 0; c < d.itemModel()->columnCount(); ++c)
        columns += d.tableView()->columnWidth(c);
    EXPECT_EQ(d.width(), columns + 22);
    QWidget narrow;
    // The same table now counts as wide, since the parent's width decides: 300 leaves the dialog
    // at 584 instead of fitting it to the columns.
    narrow.resize(300, 800);
    DlgMultiStatSelect kept(&narrow, map(), matches, &result);
    EXPECT_EQ(kept.width(), 584);
}

TEST_F(MatchPickerTest, OpenersUseTheTableUpTo499AndANumberBoxFrom500)
{
    // Two samples: the host's table; its answer is a point index, the view
    // answers with its place.
    host.sampleAnswer = 7;
    // Point 7 stands at place 1 of {3, 7}, hence the 1. An answer of -1 comes back unchanged.
    EXPECT_EQ(view->chooseMatchingSample(window, {3, 7}), 1);
    EXPECT_EQ(host.offeredSamples, QVector<int>({3, 7}));
    host.sampleAnswer = -1;
    EXPECT_EQ(view->chooseMatchingSample(window, {3, 7}), -1);

    // 500 is the smallest count that leads to the number box. Each element equals its place, so a
    // place and a point index look the same here.
    QVector<int> many(500);
    for (int i = 0; i < many.size(); ++i)
        many[i] = i;
    modaltest::ModalDriver driver;
    QString asked;
    // Registered before the call, because the modal box blocks chooseMatchingSample() until the
    // driver answers it. The box counts from 1 and the result from 0, so 42 gives 41.
    driver.expect<QInputDialog>([&](QInputDialog *box) {
        asked = box->windowTitle() + QLatin1Char('|') + box->labelText();
        box->setIntValue(42);
        box->accept();
    });
    host.offeredSamples.clear();
    EXPECT_EQ(view->chooseMatchingSample(window, many), 41);
    EXPECT_EQ(asked, QStringLiteral("500 Matching Samples|Selection [1 - 500]"));
    EXPECT_TRUE(host.offeredSamples.isEmpty());
    // A cancelled number box takes the first of them.
    driver.expect<QInputDialog>([&](QInputDialog *box) {
        box->setIntValue(42);
        box->reject();
    });
    // The 42 entered before reject() is ignored, and the result is 0, not the -1 that the host's
    // table gives without a choice.
    EXPECT_EQ(view->chooseMatchingSample(window, many), 0);
    EXPECT_EQ(driver.unexpected(), 0);

    // The map's click on the stacked stations asks the host and makes its
    // answer current.
    const QVector<int> stacked = entriesOf({10, 11});
    // The host answers with an entry and the view reports a station: stacked[0] leads to station
    // 10. Both stations share one position, so the spot of the first one matches the two.
    host.stationAnswer = stacked[0];
    const QPoint spot(map()->stationPoints().x.value(stacked[0]),
                      map()->stationPoints().y.value(stacked[0]));
    map()->pickStationAt(spot, true);
    EXPECT_EQ(host.offeredStations.size(), 2);
    EXPECT_EQ(view->currentStation(), 10);
}

} // namespace

} // namespace matchpickers_test
