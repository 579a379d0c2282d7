// The current station's marker on a real screen (ctest runs this program
// under xvfb-run): the main window on the 20-station collection with two
// scatter windows beside the map, a screenshot before a station is chosen
// and one after, taken by ImageMagick's import as a user would take them.
// The second is kept as current_station_marker.png in the folder the test
// runs from: the cross on the map at station 9 and its curves in the data
// windows.

#include "../viewwindow.h"

#include "rdatawindow.h"
#include "rprojector.h"
#include "screenshots.h"

namespace currentmarkerscreen_test {

namespace {

using namespace viewwindow;

// Pixels of the rectangle (global coordinates) that differ between the
// two screenshots.
int changedOnScreen(const QImage &a, const QImage &b, const QRect &rect)
{
    int n = 0;
    const QRect r = rect.intersected(a.rect()).intersected(b.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    }
    return n;
}

using CurrentMarkerScreen = ViewWindowTest;

TEST_F(CurrentMarkerScreen, CrossAndCurvesOfTheCurrentStationReachTheScreen)
{
    if (!screenshots::onXScreen())
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    if (screenshots::importProgram().isEmpty())
        GTEST_SKIP() << "ImageMagick's import is not installed";

    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    w->setGeometry(0, 0, 1260, 980);
    // The canvas follows the window to its new size first.
    QTest::qWait(300);
    // Two scatter windows of all stations beside the map.
    w->dispatchAction(84);
    QTest::qWait(300);
    RView *view = w->currentView();
    ASSERT_EQ(view->dataWindowCount(), 2);
    view->setCurrentSelection(-2, -1, false);
    AppStatus::instance().setStatus(AppStatus::Ready);
    QTest::qWait(300);
    const QImage none = screenshots::takeScreenshot(QStringLiteral("current_station_none.png"));
    ASSERT_FALSE(none.isNull());

    const int station = 9;
    view->setCurrentSelection(station, 1, false);
    QTest::qWait(300);
    const QImage marked = screenshots::takeScreenshot(QStringLiteral("current_station_marker.png"));
    ASSERT_FALSE(marked.isNull());

    // The cross: around the station's position on the map, nowhere else
    // on it.
    RCanvas *canvas = w->canvas();
    RMapWindow *map = view->mapWindow();
    const double ratio = canvas->pixelRatio();
    double x = -170.0 + 10.0 * station, y = -40.0 + 4.0 * station;
    ASSERT_TRUE(map->projector->project(x, y));
    const QPoint at =
        canvas->mapToGlobal(QPoint(int(map->toPixelX(x) / ratio), int(map->toPixelY(y) / ratio)));
    const QRect aroundCross(at - QPoint(16, 16), QSize(33, 33));
    const QRect mapOnScreen(canvas->mapToGlobal(map->plotRect.topLeft() / ratio),
                            map->plotRect.size() / ratio);
    const int onCross = changedOnScreen(none, marked, aroundCross);
    EXPECT_GT(onCross, 20);
    EXPECT_EQ(changedOnScreen(none, marked, mapOnScreen), onCross);
    // The station's curve in each data window.
    for (RDataWindow *d : view->dataWindows()) {
        const QRect plot(canvas->mapToGlobal(d->plotRect.topLeft() / ratio),
                         d->plotRect.size() / ratio);
        EXPECT_GT(changedOnScreen(none, marked, plot), 10);
    }
}

} // namespace

} // namespace currentmarkerscreen_test
