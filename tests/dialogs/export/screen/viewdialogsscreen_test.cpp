// The pick list editor, the station picker, the map statistics, the
// section properties and the range animation on a real screen, photographed
// whole by ImageMagick's import. The pictures are kept as
// picklist_screenshot.png, stationpicker_screenshot.png,
// mapstatistics_screenshot.png, sectionproperties_screenshot.png and
// rangeanimation_screenshot.png in the folder the test runs from.

#include "dlganimrange.h"
#include "dlgmapstatistics.h"
#include "dlgmultistatselect.h"
#include "dlgpicklisteditor.h"
#include "dlgsectionprop.h"

#include "screenshots.h"
#include "stationsfixture.h"
#include "viewfixture.h"

#include "rdialog.h"
#include "rsection.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace viewdialogsscreen_test {

using namespace screenshots;

namespace {

// Shows each dialog on an X display and photographs it through shoot(), over a view of the
// thirty-station collection. The tests first prepare the data a dialog opens on, then build it,
// take the picture and close it with reject(). Most checks count strongly coloured pixels inside
// one widget, which catches a blank or unpainted list without depending on exact pixels. Where the
// display or the import program is not available, the tests skip themselves.
class ScreenHost : public viewstest::RecordingHost
{
public:
    RView *view = nullptr;
    RView *currentView() const override { return view; }
};

class ViewDialogsScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppStatus::instance().setStatus(2);
        RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
        collection = stationstest::makeStationsCollection(dir.filePath(QStringLiteral("S.hux")));
        ASSERT_TRUE(collection);
        view = std::make_unique<RView>(&host, collection.get());
        // The host can answer currentView() from here on, before any dialog is built.
        host.view = view.get();
        view->onCanvasSizeChanged(1200, 900);
        view->createMapWindow(new RGeographicMap(-180, 180, -90, 90), 14.0, 0.5, 9.0, 12.0);
        view->updateView(-1, true);
        RDialog::setMainWindow(&host);
    }
    void TearDown() override
    {
        // The registered host is a fixture member, so the pointer is withdrawn before it goes. The
        // view follows while the collection it was built on still exists.
        RDialog::setMainWindow(nullptr);
        view.reset();
        AppStatus::instance().setStatus(0);
    }
    // Returns the picture, which is why the exposure check is an EXPECT: an ASSERT may be used
    // only in functions returning void. The caller tests the image for being null.
    QImage shoot(QWidget &d, const char *name)
    {
        d.move(20, 20);
        d.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
        // Exposure means that the window is on the screen, not that its contents are painted. The
        // wait keeps processing events for 300 ms so that the painting can finish.
        QTest::qWait(300);
        return takeScreenshot(QLatin1String(name));
    }

    QTemporaryDir dir;
    ScreenHost host;
    std::unique_ptr<RCollection> collection;
    std::unique_ptr<RView> view;
};

TEST_F(ViewDialogsScreen, PickListWithTheSecondRowSelected)
{
    if (!canTakeScreenshots())
        GTEST_SKIP() << "needs an X server (xvfb-run) and ImageMagick's import";
    // The picks belong to the map window and must be there before the editor is built, since the
    // table is photographed as it opens.
    RPickList &picks = view->mapWindow()->pickList();
    ASSERT_TRUE(picks.addWithStyle(2, 1, 4, 2, 3, 5, 1, 6));
    ASSERT_TRUE(picks.addWithStyle(stationstest::StarStation, -1, -1, -1, 0, 2, 0, 0));
    ASSERT_TRUE(picks.addWithStyle(20, 3, 9, 0, 1, 1, 2, 4));
    DlgPickListEditor d(nullptr, collection.get());
    // Rows count from 0, so this is the second one.
    d.table()->selectRow(1);
    const QImage screen = shoot(d, "picklist_screenshot.png");
    ASSERT_FALSE(screen.isNull());
    // Grey and black text has no saturation, so an empty table would stay below the limit. The
    // limit is a lower bound, not the expected count.
    EXPECT_GT(saturatedPixels(screen, d.table()->viewport()), 200)
        << "coloured symbols and the selected row";
    d.reject();
}

TEST_F(ViewDialogsScreen, StationPickerOfTheStackedStations)
{
    if (!canTakeScreenshots())
        GTEST_SKIP() << "needs an X server (xvfb-run) and ImageMagick's import";
    const RStationPointList &list = view->mapWindow()->stationPoints();
    // Stations 10 and 11 share one position, the situation in which a click on the map cannot tell
    // them apart. The picker takes indexes into the map's station list, so the station numbers are
    // translated first.
    const QVector<int> matches = {list.indexOfStation(10), list.indexOfStation(11)};
    int result = -1;
    // The parent is never shown; it just gives the dialog a window of 1200 by 900 to relate to.
    QWidget wide;
    wide.resize(1200, 900);
    DlgMultiStatSelect d(&wide, view->mapWindow(), matches, &result);
    const QImage screen = shoot(d, "stationpicker_screenshot.png");
    ASSERT_FALSE(screen.isNull());
    // The test selects nothing itself, so the coloured pixels show that the picker opens with a
    // row highlighted.
    EXPECT_GT(saturatedPixels(screen, d.tableView()->viewport()), 200) << "the current row";
    d.reject();
}

TEST_F(ViewDialogsScreen, MapStatisticsOfTheThirtyStations)
{
    if (!canTakeScreenshots())
        GTEST_SKIP() << "needs an X server (xvfb-run) and ImageMagick's import";
    DlgMapStatistics d(nullptr, collection.get(), view->mapWindow());
    const QImage screen = shoot(d, "mapstatistics_screenshot.png");
    ASSERT_FALSE(screen.isNull());
    // Compares the field's text instead of counting pixels. The station standing on another one's
    // position still counts, so the number is 30 and not 29.
    EXPECT_EQ(d.edit("XnPts")->text(), QStringLiteral("30"));
    d.reject();
}

TEST_F(ViewDialogsScreen, SectionPropertiesOfANewSection)
{
    if (!canTakeScreenshots())
        GTEST_SKIP() << "needs an X server (xvfb-run) and ImageMagick's import";
    RSection &section = view->mapWindow()->section();
    const double lon[] = {-150.0, 0.0, 140.0};
    const double lat[] = {-60.0, 0.0, 56.0};
    // The track and the properties are set before the dialog is built, because its fields are
    // filled from the section. The stored width 0.1 appears as 250 km.
    section.setTrack(lon, lat, 3);
    section.setProperties(QString(), QStringLiteral("Diagonal"), RSection::Distance,
                          RSection::StationDepths, 17, 0.1);
    bool flag = false;
    DlgSectionProp d(nullptr, &section, &flag);
    const QImage screen = shoot(d, "sectionproperties_screenshot.png");
    ASSERT_FALSE(screen.isNull());
    d.reject();
}

TEST_F(ViewDialogsScreen, RangeAnimationOfTheDepth)
{
    if (!canTakeScreenshots())
        GTEST_SKIP() << "needs an X server (xvfb-run) and ImageMagick's import";
    // Gives the first variable a range of its own before the dialog opens on it.
    collection->variable(0)->setRange(0.0, 50.0);
    // The dialog receives the addresses of these variables, so they are declared before it and
    // outlive it. Their values are not checked here, as the dialog is rejected.
    int variable = 0, frames = 0, type = 0;
    double start = 0, step = 0, width = 0;
    bool zRange = false, zColor = false;
    DlgAnimRange d(nullptr, collection.get(), &variable, &frames, &start, &step, &width, &type,
                   &zRange, &zColor);
    const QImage screen = shoot(d, "rangeanimation_screenshot.png");
    ASSERT_FALSE(screen.isNull());
    EXPECT_GT(saturatedPixels(screen, d.variableList()->viewport()), 100) << "the chosen variable";
    d.reject();
}

} // namespace

} // namespace viewdialogsscreen_test
