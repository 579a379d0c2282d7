// The view's commands on ranges and domains: zooms in data windows and on
// the map, the colour-range zoom, full ranges, the full and global map
// domains, the axis-variable choice, the property dialogs and the end of
// layout editing, each with the change it records.

#include "viewfixture.h"

#include "rcollection.h"
#include "rdatawindow.h"
#include "rgeographicmap.h"
#include "rmapwindow.h"
#include "rsettingsfile.h"
#include "rview.h"
#include "rviewhistory.h"

#include <QRectF>
#include <gtest/gtest.h>

#include <cmath>

namespace viewcommands_test {

namespace {

using viewstest::DepthId;
using viewstest::SalinityId;
using viewstest::TemperatureId;

// Adds short forms for the zoom rectangles, the data windows and the recorded labels to the shared
// fixture. In the calls below id 0 is the map, and 1 and 2 are the data windows.
class ViewCommands : public viewstest::ViewFixture
{
protected:
    // The zoomers' rectangle: x minimum and y maximum as the top left, so
    // that the height runs downwards (negative).
    static QRectF band(double x0, double x1, double y0, double y1)
    {
        // For example band(2, 5, 10, 30) becomes a rectangle at (2, 30) with width 3 and height
        // -20, so its bottom lies at 10.
        return QRectF(x0, y1, x1 - x0, y0 - y1);
    }

    RDataWindow *data(int id) const { return view->dataWindow(id); }
    // The labels pile up over a test, so a later expectation lists the earlier changes too.
    QStringList recorded() const { return host.undoLabels; }
};

TEST_F(ViewCommands, ZoomInADataWindowSetsItsAxisRanges)
{
    // Taken before the zoom, since window 2 shares the temperature axis and would show a zoom that
    // spread to it.
    const Range before2 = axisRange(data(2));
    ASSERT_TRUE(view->zoomWindow(data(1), band(2.0, 5.0, 10.0, 30.0), false));

    const Range r = axisRange(data(1));
    EXPECT_DOUBLE_EQ(r.x0, 2.0);
    EXPECT_DOUBLE_EQ(r.x1, 5.0);
    EXPECT_DOUBLE_EQ(r.y0, 10.0);
    EXPECT_DOUBLE_EQ(r.y1, 30.0);
    // Window 2 shows temperature too but was not zoomed.
    const Range r2 = axisRange(data(2));
    EXPECT_DOUBLE_EQ(r2.x0, before2.x0);
    EXPECT_DOUBLE_EQ(r2.x1, before2.x1);
    EXPECT_EQ(recorded(), QStringList({"Zoom Window 1"}));
    EXPECT_TRUE(view->isModified());

    // A band drawn from the other corner means the same box.
    ASSERT_TRUE(view->zoomWindow(data(1), QRectF(4.0, 12.0, -1.5, 8.0), false));
    // The width of -1.5 runs from 4.0 back to 2.5 and the height of 8 from 12 up to 20, so minimum
    // and maximum must be sorted on each axis separately.
    const Range back = axisRange(data(1));
    EXPECT_DOUBLE_EQ(back.x0, 2.5);
    EXPECT_DOUBLE_EQ(back.x1, 4.0);
    EXPECT_DOUBLE_EQ(back.y0, 12.0);
    EXPECT_DOUBLE_EQ(back.y1, 20.0);
}

// The last argument of zoomWindow turns the spreading on. It goes by variable and not by axis
// position: window 2 takes the temperature range, while the depth range finds no axis there.
TEST_F(ViewCommands, SynchronizedZoomSetsTheVariableInEveryWindowShowingIt)
{
    const Range before2 = axisRange(data(2));
    ASSERT_TRUE(view->zoomWindow(data(1), band(2.0, 5.0, 10.0, 30.0), true));
    const Range r2 = axisRange(data(2));
    EXPECT_DOUBLE_EQ(r2.x0, 2.0);
    EXPECT_DOUBLE_EQ(r2.x1, 5.0);
    // Window 2's y axis shows salinity, not depth.
    EXPECT_DOUBLE_EQ(r2.y0, before2.y0);
    EXPECT_DOUBLE_EQ(r2.y1, before2.y1);
}

TEST_F(ViewCommands, ZoomsThatAreNoZoomChangeNothing)
{
    RDataWindow *w = data(1);
    const Range r = axisRange(w);
    // The scale may be negative for an axis that runs downwards, hence the absolute value.
    // Multiplied by 3.5 it gives a band of 3.5 pixels at the window's present scale, whatever its
    // range.
    const double unitsPerPixelY = 1.0 / std::fabs(w->yPixelsPerUnit);
    const double unitsPerPixelX = 1.0 / std::fabs(w->xPixelsPerUnit);
    // A second view on the same collection supplies a window that is valid but does not belong to
    // the view under test. It has to outlive the loop that uses the foreign pointer.
    RView other(nullptr, collection.get());
    other.onCanvasSizeChanged(SurfaceWidth, SurfaceHeight);
    RDataWindow *foreign = other.addDataWindow(nullptr, RDataWindow::SCATTER, 9, 1, 9, 1,
                                               TemperatureId, false, DepthId, false,
                                               SalinityId, false);
    // In each of the two thin bands only one side is too small, so either side alone must be
    // enough to refuse. The aborted rectangle is very large, so its refusal has to come from its
    // far-off coordinate and not from its size.
    const struct
    {
        const char *what;
        RWindow *window;
        QRectF rect;
    } cases[] = {
        {"3 pixels high", w, band(2.0, 5.0, 10.0, 10.0 + 3.5 * unitsPerPixelY)},
        {"3 pixels wide", w, band(2.0, 2.0 + 3.5 * unitsPerPixelX, 10.0, 30.0)},
        {"aborted", w, QRectF(-1e10, 30.0, 1e10, -20.0)},
        {"the current range", w, band(r.x0, r.x1, r.y0, r.y1)},
        {"the canvas", view->canvasWindow(), band(2.0, 5.0, 2.0, 5.0)},
        {"another view's window", foreign, band(2.0, 5.0, 10.0, 30.0)},
        {"no window", nullptr, band(2.0, 5.0, 10.0, 30.0)},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(view->zoomWindow(c.window, c.rect, false)) << c.what;
    // The false results alone would not show that the window was left as it was, so range, labels
    // and modified flag are checked after all the cases.
    const Range after = axisRange(w);
    EXPECT_DOUBLE_EQ(after.y0, r.y0);
    EXPECT_DOUBLE_EQ(after.y1, r.y1);
    EXPECT_TRUE(recorded().isEmpty());
    EXPECT_FALSE(view->isModified());
}

TEST_F(ViewCommands, ZoomOnTheMapTakesTheBoxAsTheMapDomain)
{
    // The box is given in negative longitudes and comes back shifted by 360: -165 becomes 195 and
    // -95 becomes 265. Latitudes are kept as given.
    RMapWindow *map = view->mapWindow();
    ASSERT_TRUE(view->zoomWindow(map, band(-165.0, -95.0, -45.0, 0.0), false));
    const RGeographicMap *g = map->geographicMap();
    // West of 0 only: the map holds the box in the 0..360 convention.
    EXPECT_DOUBLE_EQ(g->lonMin(), 195.0);
    EXPECT_DOUBLE_EQ(g->lonMax(), 265.0);
    EXPECT_DOUBLE_EQ(g->latMin(), -45.0);
    EXPECT_DOUBLE_EQ(g->latMax(), 0.0);
    // The redraw listed the stations inside the box: all but station 0.
    EXPECT_EQ(map->stationPoints().stationIds, QVector<int>({1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(recorded(), QStringList({"Zoom Map"}));
}

TEST_F(ViewCommands, ColourBarZoomSetsTheZRange)
{
    // Only the vertical extent counts: from 35.04 down by 0.03 gives the range 35.01 to 35.04. The
    // sum is not exact in binary, so the limits are compared with a tolerance.
    ASSERT_TRUE(view->zZoomWindow(data(1), QRectF(0.0, 35.04, 1.0, -0.03)));
    EXPECT_NEAR(data(1)->palette.rangeMin(), 35.01, 1e-12);
    EXPECT_NEAR(data(1)->palette.rangeMax(), 35.04, 1e-12);
    EXPECT_EQ(recorded(), QStringList({"Z-Zoom Window 1"}));
    // Without the canvas's synchronisation window 2 keeps its salinity range.
    EXPECT_GT(std::fabs(data(2)->palette.rangeMin() - 35.01), 1e-6);

    // Unlike zoomWindow, which takes the choice as an argument, the colour zoom asks the host
    // whether to synchronize. The new maximum of 35.03 differs from the first zoom, so window 2
    // can only have it from this call.
    host.synchronize = true;
    ASSERT_TRUE(view->zZoomWindow(data(1), QRectF(0.0, 35.03, 1.0, -0.02)));
    EXPECT_NEAR(data(2)->palette.rangeMin(), 35.01, 1e-12);
    EXPECT_NEAR(data(2)->palette.rangeMax(), 35.03, 1e-12);

    // The map has no colour bar; a window without a Z variable neither.
    EXPECT_FALSE(view->zZoomWindow(view->mapWindow(), QRectF(0, 35.1, 1, -0.1)));
    // This comes after the synchronized zoom, which needs window 2 to have a Z variable still.
    data(2)->setAxisVar(2, RVarSpec::none(), false);
    EXPECT_FALSE(view->zZoomWindow(data(2), QRectF(0, 35.1, 1, -0.1)));
    EXPECT_FALSE(view->zZoomWindow(data(1), QRectF(0, -1e10, 1, 1)));
}

// The result counts changed axes and not windows. Resetting window 1 after the synchronized zoom
// gives 2, for x and y; the later call for all windows gives 1, as only the x axis of window 2 is
// still zoomed.
TEST_F(ViewCommands, FullRangesUndoZoomsAndRecordOnlyWhenSomethingChanged)
{
    // The windows start at their full ranges, so these values serve as the expected result after
    // the zoom. For the same reason the call with -1, which means all windows, finds nothing to
    // change yet.
    const Range full1 = axisRange(data(1));
    const Range full2 = axisRange(data(2));
    EXPECT_EQ(view->setFullRanges(0), 0);
    EXPECT_EQ(view->setFullRanges(3), 0);
    EXPECT_EQ(view->setFullRanges(-1), 0);
    EXPECT_TRUE(recorded().isEmpty());

    ASSERT_TRUE(view->zoomWindow(data(1), band(2.0, 5.0, 10.0, 30.0), true));
    EXPECT_EQ(view->setFullRanges(1), 2);
    const Range r1 = axisRange(data(1));
    EXPECT_DOUBLE_EQ(r1.x0, full1.x0);
    EXPECT_DOUBLE_EQ(r1.x1, full1.x1);
    EXPECT_DOUBLE_EQ(r1.y0, full1.y0);
    EXPECT_DOUBLE_EQ(r1.y1, full1.y1);
    // Window 2 was zoomed with it but only window 1 was asked for.
    EXPECT_DOUBLE_EQ(axisRange(data(2)).x0, 2.0);
    EXPECT_EQ(view->setFullRanges(-1), 1);
    EXPECT_DOUBLE_EQ(axisRange(data(2)).x0, full2.x0);
    EXPECT_DOUBLE_EQ(axisRange(data(2)).x1, full2.x1);
    EXPECT_EQ(recorded(), QStringList({"Zoom Window 1", "Set Full Range: Window 1",
                                       "Set Full Range: All Windows"}));
}

// The domain reaches 180 degrees to either side of the centre, so a centre at 30 gives -150 to
// 210.
TEST_F(ViewCommands, GlobalDomainCentresOnTheProjectionCentre)
{
    RMapWindow *map = view->mapWindow();
    RGeographicMap *g = map->geographicMap();
    // Starts from a small domain, because an unchanged one is refused and not recorded.
    ASSERT_TRUE(map->setDomain(0.0, 60.0, -30.0, 30.0, false));
    g->setProjectionCenter(30.0, 0.0);

    ASSERT_TRUE(view->setGlobalMapDomain());
    EXPECT_DOUBLE_EQ(g->lonMin(), -150.0);
    EXPECT_DOUBLE_EQ(g->lonMax(), 210.0);
    EXPECT_DOUBLE_EQ(g->latMin(), -90.0);
    EXPECT_DOUBLE_EQ(g->latMax(), 90.0);
    EXPECT_EQ(recorded(), QStringList({"Set Global Map Domain"}));
    // Already global: the map refuses the unchanged domain, nothing more is
    // recorded.
    EXPECT_FALSE(view->setGlobalMapDomain());
    EXPECT_EQ(recorded().size(), 1);

    // The small domain is put back so that the maximum of 210 below can only come from
    // setGlobalDomain, which sets the same domain but records nothing.
    ASSERT_TRUE(map->setDomain(0.0, 60.0, -30.0, 30.0, false));
    EXPECT_TRUE(view->setGlobalDomain());
    EXPECT_DOUBLE_EQ(g->lonMax(), 210.0);
    EXPECT_EQ(recorded().size(), 1);
}

TEST_F(ViewCommands, FullMapDomainCoversTheCollectionsStations)
{
    // With the first argument false the call reports no change, and the single label expected
    // further down shows that it recorded none.
    EXPECT_FALSE(view->setFullMapDomain(false, true));
    ASSERT_TRUE(view->setFullMapDomain(true, true));
    const RGeographicMap *g = view->mapWindow()->geographicMap();
    // Each station must lie inside the domain, edges included. If the map holds its longitudes
    // from 0 upwards, the station's is shifted to match, as -95 to 265.
    for (int i = 0; i < Stations; ++i) {
        SCOPED_TRACE(i);
        // The map keeps its longitudes in 0..360 here.
        const double lon = viewstest::longitudeOf(i) + (g->lonMin() >= 0 ? 360.0 : 0.0);
        EXPECT_LE(g->lonMin(), lon);
        EXPECT_GE(g->lonMax(), lon);
        EXPECT_LE(g->latMin(), viewstest::latitudeOf(i));
        EXPECT_GE(g->latMax(), viewstest::latitudeOf(i));
    }
    // Much smaller than the globe it started from.
    EXPECT_LT(g->lonMax() - g->lonMin(), 180.0);
    EXPECT_EQ(recorded(), QStringList({"Set Full Map Domain"}));
    // Asked again the domain stays and nothing is recorded.
    EXPECT_FALSE(view->setFullMapDomain(true, true));
    EXPECT_EQ(recorded().size(), 1);
}

// The host stands in for the dialog: accept is the user's answer and chosenIndex the entry picked.
// The index counts the offered list, so for Z, where "(none)" comes first, index 0 clears the
// variable.
TEST_F(ViewCommands, AxisVariableChoice)
{
    host.accept = true;
    host.chosenIndex = 0;
    ASSERT_TRUE(view->editAxisVariable(RView::EditZVariable, 1));
    EXPECT_EQ(host.dialogTitles.last(), "Z-Axis Variable: Window 1");
    ASSERT_GE(host.offeredNames.size(), 4);
    EXPECT_EQ(host.offeredNames.mid(0, 4),
              QStringList({"(none)", "Depth [m]", "Temperature [degC]", "Salinity"}));
    EXPECT_TRUE(data(1)->axisVarSpec(2).isNone());
    EXPECT_EQ(data(1)->axisVarSpec(2).id, RView::AnyVariable);
    EXPECT_EQ(recorded(), QStringList({"Edit Z-Axis Variable Window 1"}));

    // The x choice has no "(none)"; the current variable is offered as the
    // choice, and taking it again changes nothing and records nothing.
    host.chosenIndex = -2;
    // A cancelled dialog still shows what was offered, without changing the window.
    host.accept = false;
    EXPECT_FALSE(view->editAxisVariable(RView::EditXVariable, 2));
    EXPECT_EQ(host.offeredNames.value(0), "Depth [m]");
    EXPECT_EQ(host.dialogTitles.last(), "X-Axis Variable: Window 2");
    host.accept = true;
    // Without "(none)" in front, the position in the list equals the variable's id, so the ids can
    // serve as the index here.
    host.chosenIndex = TemperatureId;
    EXPECT_FALSE(view->editAxisVariable(RView::EditXVariable, 2));
    host.chosenIndex = SalinityId;
    EXPECT_TRUE(view->editAxisVariable(RView::EditYVariable, 1));
    EXPECT_EQ(data(1)->axisVarId(1), SalinityId);

    // The count must stay the same over the three calls below: an unknown axis, the map and a
    // missing window are turned down before a dialog opens.
    const int titles = host.dialogTitles.size();
    EXPECT_FALSE(view->editAxisVariable(RView::EditXVariable - 1, 1));
    EXPECT_FALSE(view->editAxisVariable(RView::EditXVariable, 0));
    EXPECT_FALSE(view->editAxisVariable(RView::EditXVariable, 3));
    EXPECT_EQ(host.dialogTitles.size(), titles);
    EXPECT_EQ(recorded(),
              QStringList({"Edit Z-Axis Variable Window 1", "Edit Y-Axis Variable Window 1"}));
}

TEST_F(ViewCommands, PropertyDialogsKeepTheirPageAndRecordWhenAccepted)
{
    // Opens the settings anew on each call, so it reads what the view has stored by then. The
    // fallback of -1 tells a missing key from page 0.
    const auto page = [&](const char *key) {
        const RSettingsFile settings(collection->settingsFilePath(), nullptr,
                                     QStringLiteral("Recent"));
        return settings.intValue(QLatin1String(key), -1);
    };
    // The host does not accept yet, but the page the user left is stored all the same; only the
    // change goes unrecorded.
    host.pageShown = 3;
    EXPECT_EQ(view->editWindowProperties(2), 0);
    // The dialog counts data windows from 0, so id 2 is "window 1" here while the recorded label
    // says Window 2.
    EXPECT_EQ(host.dialogTitles.last(), "window 1");
    EXPECT_EQ(host.pageOffered, 0);
    EXPECT_EQ(page("WinProperties_Page"), 3);
    EXPECT_TRUE(host.markersHiddenDuringDialog);
    EXPECT_TRUE(host.markersVisible);
    EXPECT_TRUE(recorded().isEmpty());

    host.accept = true;
    host.pageShown = 1;
    EXPECT_EQ(view->editWindowProperties(2), 1);
    // The page kept from the cancelled dialog is the one offered now.
    EXPECT_EQ(host.pageOffered, 3);
    EXPECT_EQ(page("WinProperties_Page"), 1);
    host.pageShown = 2;
    EXPECT_EQ(view->editWindowProperties(0), 1);
    EXPECT_EQ(host.dialogTitles.last(), "map");
    // The map keeps its page under a key of its own, apart from that of the data windows.
    EXPECT_EQ(page("MapProperties_Page"), 2);
    // Accepting the map's properties leaves its stations to be listed again.
    EXPECT_TRUE(view->mapWindow()->needsStationListing());
    EXPECT_EQ(recorded(), QStringList({"Edit Window 2 Properties", "Edit Map Properties"}));

    const int dialogs = host.dialogTitles.size();
    EXPECT_EQ(view->editWindowProperties(-1), 0);
    EXPECT_EQ(view->editWindowProperties(3), 0);
    EXPECT_EQ(host.dialogTitles.size(), dialogs);
}

// The status is shared by the whole program and not held by the view, so it is set before the
// first command and changed again near the end.
TEST_F(ViewCommands, NothingIsRecordedWhileTheLayoutIsEdited)
{
    AppStatus::instance().setStatus(AppStatus::LayoutEditing);
    // The zoom itself still takes effect and returns true; only the label and the modified flag
    // are held back. A direct recordChange is held back in the same way.
    ASSERT_TRUE(view->zoomWindow(data(1), band(2.0, 5.0, 10.0, 30.0), false));
    view->recordChange(QStringLiteral("Anything"));
    EXPECT_TRUE(recorded().isEmpty());
    EXPECT_FALSE(view->isModified());

    // The end of the editing records its one entry, also when the canvas
    // tells it before leaving the editing status.
    view->windowLayoutChanged(false);
    EXPECT_TRUE(recorded().isEmpty());
    // The argument says whether the editing has ended. With true the entry is recorded although
    // the status is still LayoutEditing, so this call must get past the block that stopped
    // recordChange above.
    view->windowLayoutChanged(true);
    EXPECT_EQ(recorded(), QStringList({"Change Window Layout"}));
    EXPECT_TRUE(view->isModified());
    AppStatus::instance().setStatus(2);
    // A second end of editing adds its own entry; equal labels are not merged.
    view->windowLayoutChanged(true);
    EXPECT_EQ(recorded(), QStringList({"Change Window Layout", "Change Window Layout"}));
}

TEST_F(ViewCommands, ResetAllSavedAreasLeavesEveryWindowUnpainted)
{
    // Both must be ready beforehand, or the checks after the reset would pass without it having
    // done anything.
    ASSERT_TRUE(view->isWindowReady(0));
    ASSERT_TRUE(view->isWindowReady(1));
    view->resetAllSavedAreas();
    for (int id = 0; id <= 2; ++id)
        EXPECT_FALSE(view->isWindowReady(id)) << id;
}

} // namespace

} // namespace viewcommands_test
