// The canvas widget over a real view in a scroll area: the rubber-band
// zoom in a data window and in the map, its abort, the move threshold,
// clicks against canvas moves, the wheel zoom, window moves, the window
// and objects under the mouse, the context menu and the drag-and-drop
// format of graphics objects.

#include "rcanvas.h"

#include "canvasevents.h"
#include "viewscollection.h"

#include "appstatus.h"
#include "huxerror.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "rcolorbar.h"
#include "rdatawindow.h"
#include "rgeographicmap.h"
#include "rmapwindow.h"
#include "rtextfont.h"
#include "rview.h"
#include "rviewhost.h"
#include "rzoomer.h"
#include "rzoomernormal.h"
#include "rzoomerz.h"
#include "../gobjects/testgobject.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace canvas_test {

namespace {

using namespace canvastest;

// Variable numbers as addDataWindow takes them. The colour range test uses 0 for Depth as its
// third variable.
constexpr int Temperature = 1, Salinity = 2;
// Fills the third variable slot of addDataWindow when a plot gets no third variable. With a real
// variable there the window gets a colour bar, as the colour range test asserts.
constexpr int NoVar = HUX::MissingInt;
using DW = RDataWindow;

// The main window as far as the canvas asks for it: four status-bar
// labels and counters of what it was told.
class CanvasHost : public RViewHost
{
public:
    RCanvas *canvas() const override { return canvasWidget; }
    RView *currentView() const override { return view; }
    QLabel *statusBarLabel(int index) const override
    {
        // An index outside 0 to 3 gives null, and setStatusBarLabel then drops the text, so the
        // canvas may name a label this host lacks.
        return index >= 0 && index < 4 ? &labels[index] : nullptr;
    }
    void setStatusBarLabel(int index, const QString &text, const QString &toolTip) override
    {
        if (QLabel *l = statusBarLabel(index)) {
            l->setText(text);
            l->setToolTip(toolTip);
        }
    }
    void enableActionStatusChanged() override { ++actionRefreshes; }
    void updateGraphicsObjectActions() override { ++objectActionRefreshes; }
    void setKeyContext(int context) override { keyContext = context; }
    void takeFocus() override { ++focusTaken; }
    void refreshCurrentStation() override { ++stationRefreshes; }
    void redrawWindowLayout() override { ++layoutRedraws; }
    // The request is recorded and not carried out, so a test can check both arguments, but nothing
    // is repainted through this path.
    void redrawCanvas(bool redraw, int id) override { redraws.append({redraw, id}); }
    void showWindowDescription(RView *, int id) override { describedWindow = id; }
    void showCanvasContextMenu(int window, const QList<RGObjectId> &objects, QPoint, bool shift,
                               bool ctrl) override
    {
        ++menus;
        menuWindow = window;
        menuObjects = objects;
        menuShift = shift;
        menuCtrl = ctrl;
    }

    RCanvas *canvasWidget = nullptr;
    RView *view = nullptr;
    // Mutable because the const statusBarLabel hands out pointers through which the labels are
    // changed.
    mutable QLabel labels[4];
    int actionRefreshes = 0, objectActionRefreshes = 0, focusTaken = 0, stationRefreshes = 0;
    // The start values lie outside what the tests expect as answers. For describedWindow -1 would
    // not do, since -1 is the canvas itself and a valid result. Tests put keyContext back to -1 to
    // see whether a move was reported at all.
    int layoutRedraws = 0, menus = 0, keyContext = -1, describedWindow = -99;
    int menuWindow = -99;
    bool menuShift = false, menuCtrl = false;
    QList<RGObjectId> menuObjects;
    QList<std::pair<bool, int>> redraws;
};

// What a zoomer started by the canvas delivered.
struct Delivered
{
    // Counts the signals, so that a test tells one delivery from none or two. The other fields
    // hold the last delivery.
    int calls = 0;
    RWindow *window = nullptr;
    QRectF rect;
};

// Shows a 1200 x 900 canvas in a 600 x 400 scroll area, so it can be scrolled in both directions.
// The map is made first and becomes window 0, the scatter plot window 1, and a window added by a
// test gets 2. The canvas window, which is the page under them, counts as -1.
class CanvasTest : public ::testing::Test
{
protected:
    static constexpr int Width = 1200, Height = 900;

    // The order matters: the canvas must be shown before the view is made, because the first
    // resize creates the back buffer whose size the view needs.
    void SetUp() override
    {
        RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
        // The status is one value for the whole process, so each test sets it here and TearDown
        // clears it again for the next one.
        AppStatus::instance().setStatus(AppStatus::Ready);
        collection = viewstest::makeViewsCollection(dir.filePath(QStringLiteral("Canvas.hux")), 12);
        ASSERT_TRUE(collection);
        area = std::make_unique<QScrollArea>();
        area->resize(600, 400);
        canvas = new RCanvas(&host, area.get(), Width, Height, Qt::white);
        host.canvasWidget = canvas;
        area->show();
        ASSERT_NE(canvas->backBuffer(), nullptr) << "the first resize makes the back buffer";
        view = std::make_unique<RView>(&host, collection.get());
        host.view = view.get();
        QObject::connect(canvas, &RCanvas::changedCanvasSize, view.get(),
                         &RView::onCanvasSizeChanged);
        // The first resize came before the connection above existed, so its size is passed on by
        // hand. Later resizes reach the view through the signal.
        view->onCanvasSizeChanged(canvas->backBuffer()->width(), canvas->backBuffer()->height());
        map = view->createMapWindow(new RGeographicMap(-180, 180, -90, 90), 12, 1, 8, 1);
        // Of the four numbers, 8 is the width, 15 the x position and 2 the y position in
        // centimetres. The window move test relies on these values.
        scatter = view->addDataWindow(nullptr, DW::SCATTER, 8, 15, 6, 2, Salinity, false,
                                      Temperature, false, NoVar, false);
        // Painting settles the plot rectangles. The tests derive their mouse positions from
        // plotRect, so nothing may be clicked before this call.
        view->paintWindows(-1);
        ASSERT_TRUE(scatter->plotRect.isValid());
    }
    // Pending deletions run while the view still exists. The host then lets go of the view before
    // it is destroyed, so that the canvas, which lives on until the scroll area goes, cannot get a
    // dangling pointer from it.
    void TearDown() override
    {
        runDeferredDeletes();
        host.view = nullptr;
        view.reset();
        AppStatus::instance().setStatus(0);
    }

    // Inverts the window's pixel transform. With plotLeft 100, 50 pixels per unit and rangeX0 34,
    // pixel 200 gives (200 - 100) / 50 + 34 = 36. yPixelsPerUnit is negative because pixel rows
    // count downwards while values grow upwards. The result holds for the current transform, so it
    // must be taken before a zoom changes the range.
    static QPointF valueAt(const RWindow *w, QPoint p)
    {
        return {(p.x() - w->plotLeft) / w->xPixelsPerUnit + w->rangeX0,
                (p.y() - w->plotBottom) / w->yPixelsPerUnit + w->rangeY0};
    }
    // Finds the zoomer as a child of the canvas and gives null if there is none. A finished zoomer
    // can remain a child until the deferred deletions have run, which is why tests call
    // runDeferredDeletes before they look for another one.
    RZoomer *runningZoomer() const { return canvas->findChild<RZoomer *>(); }
    // Must be called before the event that ends the zoom, or the signal is missed. The lambda
    // keeps the bare pointer, so d has to outlive the last signal of the zoomer.
    static void watch(RZoomer *z, Delivered *d)
    {
        QObject::connect(z, &RZoomer::zoomFinished, [d](RWindow *w, QRectF r) {
            ++d->calls;
            d->window = w;
            d->rect = r;
        });
    }
    // A 60 x 30 pixel object of the canvas window above the windows,
    // drawn so that it can be hit.
    TestGObject *addObject(QPoint at)
    {
        RWindow *page = view->canvasWindow();
        // The object is placed in the units of the canvas window, so the pixel is converted first,
        // while 60 and 30 stay pixels.
        const QPointF cm = valueAt(page, at);
        auto *o = new TestGObject(page, cm.x(), cm.y(), 60, 30, true);
        // In front of the list the object gets index 0, which is why the tests expect the id (-1,
        // 0, 0) for it.
        page->gobjects.prepend(o);
        // The repaint fills savedOutlines, from which the tests take the point to hit.
        view->paintWindows(-1);
        return o;
    }

    CanvasHost host;
    QTemporaryDir dir;
    std::unique_ptr<RCollection> collection;
    std::unique_ptr<QScrollArea> area;
    RCanvas *canvas = nullptr; // owned by the scroll area
    std::unique_ptr<RView> view;
    RMapWindow *map = nullptr;
    DW *scatter = nullptr;
};

TEST_F(CanvasTest, CtrlDragZoomsADataWindowInItsCoordinates)
{
    // Starts up and left of the centre, so that the end point, 100 right and 70 down, lies only 40
    // and 30 pixels past the centre and still inside the plot.
    const QPoint p = scatter->plotRect.center() - QPoint(60, 40);
    // The press acts on the window found by the last move, so the mouse has to be moved there
    // first.
    move(canvas, p);
    ASSERT_EQ(canvas->currentWindow(), 1);
    press(canvas, p, Qt::LeftButton, Qt::ControlModifier);
    RZoomer *z = runningZoomer();
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Zooming));
    Delivered d;
    watch(z, &d);
    const QPoint end = p + QPoint(100, 70);
    move(canvas, p + QPoint(50, 30), Qt::LeftButton, Qt::ControlModifier);
    move(canvas, end, Qt::LeftButton, Qt::ControlModifier);
    // The zoom changes the window's transform: the values before it.
    const QPointF a = valueAt(scatter, p), b = valueAt(scatter, end);
    // The first corner went through the window's units and back to a
    // truncated pixel: at most one pixel off.
    const double px = 1 / scatter->xPixelsPerUnit, py = std::abs(1 / scatter->yPixelsPerUnit);
    release(canvas, end, Qt::LeftButton, Qt::ControlModifier);

    ASSERT_EQ(d.calls, 1);
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Ready));
    EXPECT_EQ(d.window, static_cast<RWindow *>(scatter));
    EXPECT_NEAR(d.rect.left(), a.x(), px);
    // The second corner is converted straight from the release pixel and must match exactly, while
    // the first corner gets the tolerance of one pixel.
    EXPECT_DOUBLE_EQ(d.rect.right(), b.x());
    EXPECT_NEAR(d.rect.top(), a.y(), py);
    EXPECT_DOUBLE_EQ(d.rect.bottom(), b.y());
    EXPECT_GT(d.rect.top(), d.rect.bottom()) << "the larger y is the top";
    // The canvas handed the rectangle to the view, which zoomed the window.
    double x0, x1, y0, y1;
    // The range comes back as x0, x1, y0, y1 with the smaller y first, so y0 is compared with the
    // bottom of the rectangle and y1 with its top.
    scatter->getDataRange(&x0, &x1, &y0, &y1, false);
    EXPECT_NEAR(x0, d.rect.left(), 1e-9);
    EXPECT_NEAR(x1, d.rect.right(), 1e-9);
    EXPECT_NEAR(y0, d.rect.bottom(), 1e-9);
    EXPECT_NEAR(y1, d.rect.top(), 1e-9);
    EXPECT_GT(host.focusTaken, 0) << "the main window takes the focus after a zoom";
}

TEST_F(CanvasTest, CtrlDragZoomsTheMapInProjectedCoordinates)
{
    const QPoint p = map->plotRect.center();
    move(canvas, p);
    ASSERT_EQ(canvas->currentWindow(), 0);
    press(canvas, p, Qt::LeftButton, Qt::ControlModifier);
    RZoomer *z = runningZoomer();
    ASSERT_NE(z, nullptr);
    Delivered d;
    watch(z, &d);
    // Drags to the left and down, against the direction of the data window test. The press point
    // thus becomes the right and top edge, and the exact comparisons move to the left and bottom.
    // The delivered rectangle is ordered whatever the direction of the drag.
    const QPoint end = p + QPoint(-90, 60);
    move(canvas, end, Qt::LeftButton, Qt::ControlModifier);
    const QPointF a = valueAt(map, p), b = valueAt(map, end);
    const double px = 1 / map->xPixelsPerUnit, py = std::abs(1 / map->yPixelsPerUnit);
    double lon0 = a.x(), lat0 = a.y();
    // Unprojects in place: lon0 and lat0 go in as map coordinates and come out as longitude and
    // latitude.
    ASSERT_TRUE(map->projector->unproject(lon0, lat0));
    // Taken before the release, because the release already makes the view change the range.
    const double spanBefore = map->rangeX1 - map->rangeX0;
    release(canvas, end);
    ASSERT_EQ(d.calls, 1);
    EXPECT_EQ(d.window, static_cast<RWindow *>(map));
    EXPECT_DOUBLE_EQ(d.rect.left(), b.x());
    EXPECT_NEAR(d.rect.right(), a.x(), px);
    EXPECT_NEAR(d.rect.top(), a.y(), py);
    EXPECT_DOUBLE_EQ(d.rect.bottom(), b.y());
    // The press was in the middle of a world map: near 0 / 0.
    EXPECT_NEAR(lon0, 0, 2);
    EXPECT_NEAR(lat0, 0, 2);
    EXPECT_LT(map->rangeX1 - map->rangeX0, spanBefore) << "the view zoomed the map";
}

TEST_F(CanvasTest, EscapeAbortsTheZoomAndRestoresStatusAndPicture)
{
    // A copy of the picture before the zoomer draws, to be compared pixel by pixel after the
    // abort.
    const QImage before = canvas->backBuffer()->toImage();
    const QPoint p = scatter->plotRect.center();
    move(canvas, p);
    press(canvas, p, Qt::LeftButton, Qt::ControlModifier);
    RZoomer *z = runningZoomer();
    ASSERT_NE(z, nullptr);
    Delivered d;
    watch(z, &d);
    move(canvas, p + QPoint(40, 40), Qt::LeftButton, Qt::ControlModifier);
    // The zoom frame is drawn into the back buffer itself. An abort therefore has to put the old
    // pixels back, and a mere repaint of the widget would still show the frame.
    EXPECT_NE(canvas->backBuffer()->toImage(), before);
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Zooming));
    QTest::keyPress(canvas, Qt::Key_Escape);
    QTest::keyRelease(canvas, Qt::Key_Escape);
    ASSERT_EQ(d.calls, 1);
    // An abort emits zoomFinished too, with a left edge of -1e10 or below as its mark. A receiver
    // has to test for this before it uses the rectangle.
    EXPECT_LE(d.rect.left(), -1e10);
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Ready));
    EXPECT_EQ(canvas->backBuffer()->toImage(), before);
    // The canvas takes no keys once the zoomer is gone.
    EXPECT_EQ(canvas->focusPolicy(), Qt::NoFocus);
}

TEST_F(CanvasTest, MovesOfTwoPixelsOrLessChangeNothing)
{
    const QPoint p = scatter->plotRect.center();
    move(canvas, p);
    ASSERT_EQ(canvas->currentWindow(), 1);
    // Reset so that a call of setKeyContext by the following moves shows as a changed value.
    host.keyContext = -1;
    const int refreshes = host.actionRefreshes;
    // Manhattan distances 2 and below from the last accepted move.
    for (const QPoint step : {QPoint(1, 1), QPoint(2, 0), QPoint(0, -2), QPoint(-1, 1)}) {
        // The steps are measured from p and not from each other: an ignored move leaves
        // lastMousePosition alone. Otherwise many tiny moves could never add up to one that
        // counts.
        move(canvas, p + step);
        EXPECT_EQ(host.keyContext, -1) << step.x() << "," << step.y();
        EXPECT_EQ(canvas->lastMousePosition(), p);
    }
    // Into the map, but 2 pixels from the last accepted move: nothing.
    const QPoint inMap = map->plotRect.center();
    // The reference is still p in the data window, so this long way counts, and over the map the
    // key context becomes 1.
    move(canvas, inMap);
    EXPECT_EQ(canvas->currentWindow(), 0);
    EXPECT_EQ(host.keyContext, 1);
    EXPECT_GT(host.actionRefreshes, refreshes) << "a new window re-enables the actions";
    host.keyContext = -1;
    move(canvas, inMap + QPoint(2, 1));
    EXPECT_EQ(host.keyContext, 1) << "three pixels count";
    EXPECT_EQ(canvas->lastMousePosition(), inMap + QPoint(2, 1));
}

TEST_F(CanvasTest, PressAndReleaseCountAsAClickUnlessTheCanvasTravelled)
{
    // A press starts a canvas move only if there is something to scroll, so the cases below would
    // test nothing without this.
    ASSERT_TRUE(canvas->isScrollable());
    const RStationPointList &stations = map->stationPoints();
    ASSERT_GE(stations.count(), 6);
    const QPoint station(stations.x[5], stations.y[5]);
    QScrollBar *h = area->horizontalScrollBar();
    QLabel &mode = host.labels[0];
    // Travel x^2 + y^2 below 20 still picks the station under the press.
    const struct
    {
        QPoint step;
        // The squares decide: (4, 1) gives 17 and (-3, -3) gives 18, which still pick. (4, 2)
        // gives exactly 20 and already counts as travel, as does (5, 0) with 25.
        bool picks;
    } cases[] = {{{0, 0}, true}, {{3, 0}, true}, {{4, 1}, true}, {{4, 2}, false}, {{-3, -3}, true},
                 {{5, 0}, false}};
    // A station other than the clicked one, made current before each case, so that a pick shows as
    // a change and a missing pick as no change.
    const int far = stations.stationId(0);
    for (const auto &c : cases) {
        view->setCurrentSelection(far, -1, false);
        ASSERT_EQ(view->currentStation(), far);
        // At 100 the bar has room on both sides for steps of up to 5 pixels, so no limit of the
        // bar can distort the offset.
        h->setValue(100);
        // The canvas replaces this text during the move and has to bring it back at the release.
        mode.setText(QStringLiteral("Ready"));
        // The detour makes the next move 20 pixels long. Coming from the end of the previous case
        // it could be 2 pixels or less and be ignored.
        move(canvas, station + QPoint(10, 10));
        move(canvas, station);
        press(canvas, station);
        EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::MovingCanvas));
        EXPECT_EQ(mode.text(), QStringLiteral("Move Canvas..."));
        EXPECT_FALSE(canvas->markersVisible());
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::OpenHandCursor);
        if (!c.step.isNull())
            move(canvas, station + c.step, Qt::LeftButton);
        // The press point is the reference: the bar moved by the offset.
        EXPECT_EQ(h->value(), 100 - c.step.x()) << c.step.x();
        // The release ends the move, brings back the earlier status, text, markers and cursor, and
        // then decides by the distance from the press whether it was a click.
        release(canvas, station + c.step);
        EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Ready));
        EXPECT_EQ(mode.text(), QStringLiteral("Ready"));
        EXPECT_TRUE(canvas->markersVisible());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(view->currentStation(), c.picks ? stations.stationId(5) : far)
            << c.step.x() << "," << c.step.y();
    }
}

TEST_F(CanvasTest, NoCanvasMoveWithoutScrollingOrWhileAToolRuns)
{
    // 1400 x 1100 holds the whole 1200 x 900 canvas, so nothing is left to scroll and a press must
    // not start a move.
    area->resize(1400, 1100);
    canvas->updateScrollable();
    ASSERT_FALSE(canvas->isScrollable());
    const QPoint p = scatter->plotRect.center();
    move(canvas, p);
    press(canvas, p);
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Ready));
    release(canvas, p);

    area->resize(600, 400);
    canvas->updateScrollable();
    ASSERT_TRUE(canvas->isScrollable());
    AppStatus::instance().setStatus(AppStatus::Working);
    press(canvas, p);
    // A running tool owns the status. If the press set MovingCanvas here, the release would bring
    // trouble to the tool's own state.
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Working));
    release(canvas, p);
    // Before a collection is open the canvas still moves.
    AppStatus::instance().setStatus(AppStatus::NoCollection);
    press(canvas, p);
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::MovingCanvas));
    release(canvas, p);
    // The release returns to the status found at the press and not simply to Ready.
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::NoCollection));
}

TEST_F(CanvasTest, WheelWithCtrlZoomsAboutTheMouseElseTheAreaScrolls)
{
    // Off the centre on purpose: a zoom about the middle of the plot instead of the mouse would
    // fail the checks of the new centre.
    const QPoint p = scatter->plotRect.center() + QPoint(30, -20);
    move(canvas, p);
    ASSERT_EQ(canvas->currentWindow(), 1);
    double x0, x1, y0, y1;
    scatter->getDataRange(&x0, &x1, &y0, &y1, false);

    // Without Ctrl, and with Ctrl outside status 2, the canvas leaves the
    // wheel to the scroll area.
    const int refreshes = host.stationRefreshes;
    EXPECT_FALSE(wheel(canvas, p, 120, Qt::NoModifier));
    AppStatus::instance().setStatus(AppStatus::LayoutEditing);
    EXPECT_FALSE(wheel(canvas, p, -120, Qt::ControlModifier));
    AppStatus::instance().setStatus(AppStatus::Ready);
    EXPECT_FALSE(wheel(canvas, p, 0, Qt::ControlModifier)) << "a sideways turn";
    double n0, n1, m0, m1;
    scatter->getDataRange(&n0, &n1, &m0, &m1, false);
    // Compared exactly, because an ignored wheel must not even recompute the range.
    EXPECT_EQ(n0, x0);
    EXPECT_EQ(m1, y1);
    EXPECT_EQ(host.stationRefreshes, refreshes);

    // Ctrl in status 2: 30 % about the mouse in, 300 % out; a small step
    // of a fine wheel counts as a turn.
    const struct
    {
        int delta;
        // The new span divided by the old one. The last case has a delta of 4 instead of the usual
        // 120 and expects the same factor, so the sign decides and not the size.
        double factor;
    } turns[] = {{120, 0.3}, {-120, 3.0}, {4, 0.3}};
    for (const auto &t : turns) {
        scatter->getDataRange(&x0, &x1, &y0, &y1, false);
        // Read anew for each turn, since the zoom moves the value under the mouse to the middle of
        // the plot. With a span of 10 and the mouse at 4, the first turn gives 2.5 to 5.5, and the
        // mouse, which has not moved, then points at another value.
        const QPointF c = valueAt(scatter, canvas->lastMousePosition());
        EXPECT_TRUE(wheel(canvas, p, t.delta, Qt::ControlModifier));
        scatter->getDataRange(&n0, &n1, &m0, &m1, false);
        EXPECT_NEAR(n1 - n0, (x1 - x0) * t.factor, 1e-6 * (x1 - x0)) << t.delta;
        EXPECT_NEAR(m1 - m0, (y1 - y0) * t.factor, 1e-6 * (y1 - y0)) << t.delta;
        EXPECT_NEAR((n0 + n1) / 2, c.x(), 1e-6 * (x1 - x0)) << t.delta;
        EXPECT_NEAR((m0 + m1) / 2, c.y(), 1e-6 * (y1 - y0)) << t.delta;
    }
    // The three accepted turns refresh the station once each, and the three ignored ones above did
    // not count.
    EXPECT_EQ(host.stationRefreshes, refreshes + 3);
}

TEST_F(CanvasTest, WindowUnderTheMouseInReadyAndLayoutEditing)
{
    // Between the plot area and the outer rectangle of the data window.
    const QRect outer = scatter->dirtyRect;
    // Four pixels left of the plot, among the axis labels. In Ready this belongs to the canvas, in
    // LayoutEditing to the window, because there the outer rectangle counts.
    const QPoint margin(scatter->plotRect.left() - 4, scatter->plotRect.center().y());
    ASSERT_TRUE(outer.contains(margin));
    ASSERT_FALSE(scatter->plotRect.contains(margin));
    // The read-out of status-bar label 1 comes from the view.
    const struct
    {
        int status;
        QPoint at;
        int window;
        const char *readout;
    } cases[] = {
        {AppStatus::Ready, scatter->plotRect.center(), 1, "Window 1:"},
        {AppStatus::Ready, margin, -1, "Canvas:  "},
        {AppStatus::LayoutEditing, margin, 1, "Window 1:"},
        {AppStatus::Ready, map->plotRect.center(), 0, "Map:  "},
        {AppStatus::Zooming, scatter->plotRect.center(), -1, nullptr},
        {AppStatus::NoCollection, map->plotRect.center(), -1, nullptr},
    };
    for (const auto &c : cases) {
        AppStatus::instance().setStatus(c.status);
        // Goes away and comes back, so that the second move is long enough to count even if the
        // mouse already stood at this point.
        move(canvas, c.at + QPoint(20, 20));
        move(canvas, c.at);
        canvas->updateObjectsUnderMouse();
        EXPECT_EQ(canvas->currentWindow(), c.window) << c.status << " " << c.at.x();
        // Without a read-out the label and describedWindow may still hold the result of an earlier
        // case, so they are not checked.
        if (c.readout) {
            EXPECT_EQ(host.describedWindow, c.window);
            EXPECT_TRUE(host.labels[1].text().startsWith(QLatin1String(c.readout)))
                << qPrintable(host.labels[1].text());
        }
    }
}

TEST_F(CanvasTest, ObjectsUnderTheMouseInReadyAndLayoutEditing)
{
    // The id for no object. Its window is -2 because -1 already stands for the canvas window.
    EXPECT_EQ(canvas->firstObjectUnderMouse(), RGObjectId(-2, -1, -1));
    TestGObject *a = addObject(QPoint(700, 150));
    ASSERT_FALSE(a->savedOutlines.isEmpty());
    const QPoint on = a->savedOutlines.first().boundingRect().center();
    const int before = host.objectActionRefreshes;
    for (const int status : {int(AppStatus::Ready), int(AppStatus::LayoutEditing)}) {
        AppStatus::instance().setStatus(status);
        // Leaves the object, so that coming back is a change of the first object in each round and
        // refreshes the object actions again.
        move(canvas, on + QPoint(300, 300));
        move(canvas, on);
        ASSERT_EQ(canvas->objectsUnderMouse().size(), 1) << status;
        EXPECT_EQ(canvas->firstObjectUnderMouse(), RGObjectId(-1, 0, 0)) << status;
        EXPECT_EQ(view->graphicsObject(canvas->firstObjectUnderMouse()), a);
    }
    EXPECT_GE(host.objectActionRefreshes, before + 2) << "each change of the first object";
    // Outside status 2 and 8 nothing is under the mouse.
    AppStatus::instance().setStatus(AppStatus::Working);
    // Four pixels are enough to count as a move but stay inside the 60 x 30 object, so it is the
    // status that empties the list and not the position.
    move(canvas, on + QPoint(4, 0));
    canvas->updateObjectsUnderMouse();
    EXPECT_TRUE(canvas->objectsUnderMouse().isEmpty());
    EXPECT_EQ(canvas->firstObjectUnderMouse(), RGObjectId(-2, -1, -1));
}

TEST_F(CanvasTest, PressOnAMovableObjectStartsItsDrag)
{
    TestGObject *a = addObject(QPoint(700, 150));
    const QPoint on = a->savedOutlines.first().boundingRect().center();
    move(canvas, on);
    EXPECT_TRUE(canvas->dragLimit().isEmpty());
    // The platform of the tests ends a drag at once; the drag was set up.
    press(canvas, on);
    // The limit is the plot area of the window that holds the object, here the canvas window, so
    // the object can be dragged over the whole page.
    EXPECT_EQ(canvas->dragLimit(), view->canvasWindow()->plotRect);
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Ready));
    release(canvas, on);
    EXPECT_NE(AppStatus::instance().status(), int(AppStatus::MovingCanvas))
        << "an object press never moves the canvas";
}

TEST_F(CanvasTest, ObjectDragDataIsTwentyBigEndianBytes)
{
    // struct.pack('>5i', 10, 20, 0, 3, 1) in Python.
    const QByteArray reference =
        QByteArray::fromHex("0000000a000000140000000000000003" "00000001");
    // Five integers of four bytes each: x and y of the press point, then the three parts of the
    // object id. The caller owns the returned data.
    std::unique_ptr<QMimeData> data(RCanvas::objectMimeData(QPoint(10, 20), RGObjectId(0, 3, 1)));
    ASSERT_TRUE(data->hasFormat(QStringLiteral("application/x-huxpolygon")));
    EXPECT_EQ(data->data(QStringLiteral("application/x-huxpolygon")), reference);
    // struct.pack('>5i', -7, 65536, -1, 0, -2)
    std::unique_ptr<QMimeData> negative(
        RCanvas::objectMimeData(QPoint(-7, 65536), RGObjectId(-1, 0, -2)));
    // Negative numbers are stored in two's complement, so -7 becomes fffffff9. 65536 needs more
    // than 16 bits and shows that the full width is written.
    EXPECT_EQ(negative->data(RCanvas::ObjectMimeType),
              QByteArray::fromHex("fffffff900010000ffffffff00000000fffffffe"));

    QPoint press;
    RGObjectId id;
    ASSERT_TRUE(RCanvas::readObjectMimeData(data.get(), &press, &id));
    EXPECT_EQ(press, QPoint(10, 20));
    EXPECT_EQ(id, RGObjectId(0, 3, 1));
    // Data of the wrong length or type is refused and leaves the outputs.
    for (const QByteArray &bytes : {reference.left(19), reference + '\0', QByteArray()}) {
        QMimeData wrong;
        wrong.setData(RCanvas::ObjectMimeType, bytes);
        // Values that do not occur in the data, so that even a partly filled output would be
        // noticed. The three lengths tried are 19, 21 and 0 bytes.
        RGObjectId untouched(5, 5, 5);
        EXPECT_FALSE(RCanvas::readObjectMimeData(&wrong, &press, &untouched)) << bytes.size();
        EXPECT_EQ(untouched, RGObjectId(5, 5, 5));
    }
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    EXPECT_FALSE(RCanvas::readObjectMimeData(&text, &press, &id));
}

TEST_F(CanvasTest, ForeignDropsAreAcceptedAndChangeNothing)
{
    TestGObject *a = addObject(QPoint(700, 150));
    const QPoint on = a->savedOutlines.first().boundingRect().center();
    move(canvas, on);
    ASSERT_FALSE(canvas->objectsUnderMouse().isEmpty());
    const double x = a->x, y = a->y;
    // Both statuses are tried because a drag of the canvas's own would change the status, and here
    // it has to stay at whatever it was.
    for (const int status : {int(AppStatus::Ready), int(AppStatus::NoCollection)}) {
        AppStatus::instance().setStatus(status);
        // The data is well formed and names an existing object. What makes the drag foreign is
        // that the canvas did not start it by a press, so a valid format alone must not move
        // anything.
        std::unique_ptr<QMimeData> data(RCanvas::objectMimeData(on, RGObjectId(-1, 0, 0)));
        // Entering and leaving.
        QDragEnterEvent enter(on, Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(canvas, &enter);
        EXPECT_TRUE(enter.isAccepted());
        EXPECT_EQ(AppStatus::instance().status(), status) << "a foreign drag moves nothing";
        QDragLeaveEvent leave;
        QApplication::sendEvent(canvas, &leave);
        EXPECT_EQ(AppStatus::instance().status(), status) << "nor does its leaving";

        // Entering and dropping.
        QDragEnterEvent again(on, Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(canvas, &again);
        // Dropped 40 and 25 pixels away from the object's middle, so an object that followed the
        // drop would show a clear change of x and y.
        QDropEvent drop(QPointF(on + QPoint(40, 25)), Qt::MoveAction | Qt::CopyAction,
                        data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &drop);
        EXPECT_TRUE(drop.isAccepted());
        EXPECT_EQ(drop.dropAction(), drop.proposedAction());
        EXPECT_EQ(a->x, x);
        EXPECT_EQ(a->y, y);
        EXPECT_FALSE(view->isModified());
        EXPECT_EQ(AppStatus::instance().status(), status);
    }
    // Data of another type is not taken.
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    QDragEnterEvent enter(on, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST_F(CanvasTest, WindowMoveRoundsThePlacementOrKeepsAnUnchangedOne)
{
    const QPoint p = scatter->plotRect.center();
    move(canvas, p);
    ASSERT_EQ(canvas->currentWindow(), 1);

    // Accepted at once: the placement stays as it is.
    canvas->startMoveWindow();
    ASSERT_NE(runningZoomer(), nullptr);
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Zooming));
    EXPECT_EQ(host.labels[0].text(),
              QStringLiteral("Zooming:   L-MSE drag,  ENTER accept,  ESC abort"));
    // The release of the Return key accepts the frame. As it was not moved, the placement is
    // neither rounded nor written, and no new layout is asked for.
    QTest::keyRelease(canvas, Qt::Key_Return);
    EXPECT_EQ(host.layoutRedraws, 0);
    EXPECT_EQ(scatter->nominalX, 15.0);
    EXPECT_EQ(scatter->nominalWidth, 8.0);
    // Removes the finished zoomer, as runningZoomer could otherwise return it in place of the one
    // started next.
    runDeferredDeletes();

    // Dragged: the new placement in whole millimetres.
    canvas->startMoveWindow();
    auto *z = qobject_cast<RZoomerNormal *>(runningZoomer());
    ASSERT_NE(z, nullptr);
    // The middle of the frame, away from its edges, so that the press takes hold of the whole
    // frame and does not resize it.
    const QPoint inside((z->left() + z->right()) / 2, (z->upper() + z->lower()) / 2);
    move(canvas, inside);
    press(canvas, inside);
    ASSERT_EQ(z->handle(), RZoomerNormal::Inside);
    // Left and down on the screen. Pixel rows grow downwards but nominalY grows upwards, so both
    // coordinates of the placement become smaller.
    move(canvas, inside + QPoint(-50, 30), Qt::LeftButton);
    EXPECT_TRUE(host.labels[1].text().startsWith(QLatin1String("LL: ")));
    release(canvas, inside + QPoint(-50, 30));
    // Releasing the mouse button only ends the drag. The frame stays open for more changes until
    // Return accepts it.
    QTest::keyRelease(canvas, Qt::Key_Return);
    EXPECT_EQ(host.layoutRedraws, 1);
    const double cmPerPixel = 1 / view->canvasWindow()->xPixelsPerCm;
    // Rounding to a tenth of a centimetre can shift the value by 0.05, and the frame, which sits
    // on whole pixels, by up to one pixel more.
    EXPECT_NEAR(scatter->nominalX, 15.0 - 50 * cmPerPixel, 0.05 + cmPerPixel);
    EXPECT_LT(scatter->nominalY, 2.0);
    // A placement in whole millimetres has at most one decimal in centimetres: 13.7 gives 137,
    // while 13.74 would give 137.4 and fail.
    for (const double v : {scatter->nominalX, scatter->nominalY, scatter->nominalWidth,
                           scatter->nominalHeight})
        EXPECT_NEAR(v * 10, std::round(v * 10), 1e-9) << v;
    EXPECT_NEAR(scatter->nominalWidth, 8.0, 0.1 + 1e-9);
    EXPECT_EQ(scatter->placeX, scatter->nominalX) << "the window takes the new placement";
    EXPECT_TRUE(scatter->savedPieces.isEmpty()) << "and forgets its image";
}

TEST_F(CanvasTest, ContextMenuAndDoubleClickByStatus)
{
    const QPoint p = map->plotRect.center();
    move(canvas, p);
    for (const int status : {int(AppStatus::Ready), int(AppStatus::LayoutEditing),
                             int(AppStatus::Zooming), int(AppStatus::NoCollection)}) {
        AppStatus::instance().setStatus(status);
        QContextMenuEvent e(QContextMenuEvent::Mouse, p, canvas->mapToGlobal(p),
                            Qt::ShiftModifier);
        const int menus = host.menus;
        QApplication::sendEvent(canvas, &e);
        // The statuses are single bits, Ready 2 and LayoutEditing 8, so one mask tests for both
        // and gives zero for the others.
        const bool shown = status & (AppStatus::Ready | AppStatus::LayoutEditing);
        EXPECT_EQ(host.menus, menus + (shown ? 1 : 0)) << status;
        EXPECT_EQ(e.isAccepted(), shown) << status;
    }
    EXPECT_EQ(host.menuWindow, 0);
    EXPECT_TRUE(host.menuShift);
    EXPECT_FALSE(host.menuCtrl);

    // A double click on the map in status 2 is the canvas's; elsewhere not
    // (and goes on to the scroll area, which the test keeps out).
    canvas->setAttribute(Qt::WA_NoMousePropagation);
    AppStatus::instance().setStatus(AppStatus::Ready);
    const int station = map->stationPoints().stationId(4);
    view->setCurrentSelection(station, -1, false);
    ASSERT_EQ(view->currentStation(), station);
    // The count before the double click, as the check is for one more entry and not for a fixed
    // number.
    const int picked = map->pickList().count();
    QMouseEvent onMap(QEvent::MouseButtonDblClick, QPointF(p), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(canvas, &onMap);
    EXPECT_TRUE(onMap.isAccepted());
    EXPECT_EQ(map->pickList().count(), picked + 1) << "the current station is picked";
    ASSERT_EQ(host.redraws.size(), 1);
    EXPECT_EQ(host.redraws.first(), std::make_pair(true, int(RView::NoWindow)));
    // Picked already: accepted, but nothing to redraw.
    QMouseEvent again(QEvent::MouseButtonDblClick, QPointF(p), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(canvas, &again);
    EXPECT_TRUE(again.isAccepted());
    EXPECT_EQ(host.redraws.size(), 1);
    // The same double click over a data window has to be left unaccepted although the status is
    // still Ready: the window decides as well.
    move(canvas, scatter->plotRect.center());
    QMouseEvent onData(QEvent::MouseButtonDblClick, QPointF(scatter->plotRect.center()),
                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &onData);
    EXPECT_FALSE(onData.isAccepted());
}

TEST_F(CanvasTest, ResizeKeepsTheBufferObjectsAndReportsTheSize)
{
    QSignalSpy sizes(canvas, &RCanvas::changedCanvasSize);
    QPixmap *buffer = canvas->backBuffer();
    QPainter *painter = canvas->painter();
    canvas->resize(800, 500);
    QApplication::processEvents();
    ASSERT_EQ(sizes.count(), 1);
    EXPECT_EQ(sizes.first().at(0).toInt(), 800);
    EXPECT_EQ(sizes.first().at(1).toInt(), 500);
    // The buffer and the painter stay the same objects and get new contents, so pointers to them
    // that others keep remain valid after a resize.
    EXPECT_EQ(canvas->backBuffer(), buffer);
    EXPECT_EQ(canvas->painter(), painter);
    EXPECT_EQ(buffer->size(), QSize(800, 500));
    EXPECT_EQ(canvas->previewPixmap()->size(), QSize(800, 500));
    // A painter cannot stay open on a pixmap that is being replaced, so it has to be started again
    // on the new one before the canvas is drawn on.
    EXPECT_TRUE(painter->isActive());
    // The new buffer is filled with the background colour given to the constructor. Without this,
    // the contents of a fresh pixmap would be undefined.
    EXPECT_EQ(buffer->toImage().pixel(10, 10), qRgb(255, 255, 255));
    EXPECT_TRUE(canvas->isScrollable());
    EXPECT_EQ(view->canvasWindow()->deviceWidth, 800) << "the view took the new size";
}

TEST_F(CanvasTest, MenuZoomStartsOnTheWindowRangeAndEscapeKeepsIt)
{
    move(canvas, scatter->plotRect.center());
    double x0, x1, y0, y1;
    scatter->getDataRange(&x0, &x1, &y0, &y1, false);
    canvas->startZoom();
    auto *z = qobject_cast<RZoomerNormal *>(runningZoomer());
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->window(), static_cast<RWindow *>(scatter));
    EXPECT_EQ(z->left(), scatter->toPixelX(x0));
    // The upper edge belongs to y1, the larger value, since pixel rows count from the top.
    EXPECT_EQ(z->upper(), scatter->toPixelY(y1));
    EXPECT_EQ(z->xDecimals(), scatter->axisVarSignificantDigits(0));
    EXPECT_EQ(z->yDecimals(), scatter->axisVarSignificantDigits(1));
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Zooming));
    QTest::keyRelease(canvas, Qt::Key_Escape);
    double n0, n1, m0, m1;
    scatter->getDataRange(&n0, &n1, &m0, &m1, false);
    EXPECT_EQ(n0, x0);
    EXPECT_EQ(m1, y1);
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Ready));
    EXPECT_TRUE(canvas->markersVisible());

    // Needed for the null check below: the aborted zoomer could still be found as a child of the
    // canvas.
    runDeferredDeletes();

    // On the canvas background there is nothing to zoom.
    move(canvas, QPoint(Width - 20, 20));
    // Both zoom calls work on the window under the mouse. With -1 there is none, and they have to
    // return without starting a zoomer.
    ASSERT_EQ(canvas->currentWindow(), -1);
    canvas->startZoom();
    canvas->startZZoom();
    EXPECT_EQ(runningZoomer(), nullptr);
    EXPECT_EQ(canvas->editCurrentWindow(), 0);
}

TEST_F(CanvasTest, PaintShowsTheBackBufferAndCentringScrollsToAWindow)
{
    // Grabbing renders the widget through its paint event, so this compares what the user sees
    // with the buffer.
    const QImage shown = canvas->grab().toImage();
    const QImage buffer = canvas->backBuffer()->toImage();
    ASSERT_EQ(shown.size(), buffer.size());
    for (const QPoint p : {map->plotRect.center(), scatter->plotRect.center(), QPoint(3, 3)})
        EXPECT_EQ(shown.pixel(p), buffer.pixel(p)) << p.x() << "," << p.y();

    QScrollBar *h = area->horizontalScrollBar();
    QScrollBar *v = area->verticalScrollBar();
    canvas->centerOnWindow(scatter);
    const QPoint centre = scatter->plotRect.center();
    // The part of the canvas on view, in canvas pixels: the scroll bar values are the offset of
    // its upper left corner.
    const QRect visible(h->value(), v->value(), area->viewport()->width(),
                        area->viewport()->height());
    EXPECT_TRUE(visible.contains(centre)) << h->value() << "," << v->value();
    // Positions outside the canvas end at the limits of the scroll bars: -500 at 0 and 5000 at the
    // maximum.
    canvas->centerOn(-500, 5000);
    EXPECT_EQ(h->value(), 0);
    EXPECT_EQ(v->value(), v->maximum());
}

TEST_F(CanvasTest, ColourRangeZoomMovesTheZRangeAlongTheBar)
{
    constexpr int Depth = 0;
    DW *coloured = view->addDataWindow(nullptr, DW::SCATTER, 8, 15, 6, 10, Salinity, false,
                                       Temperature, false, Depth, false);
    view->paintWindows(-1);
    ASSERT_NE(coloured->colorBar, nullptr);
    move(canvas, coloured->plotRect.center());
    ASSERT_EQ(canvas->currentWindow(), 2);
    double lo, hi;
    // Axis 2 is the colour axis, beside 0 for x and 1 for y. Its range before the zoom is the base
    // for the shift expected at the end.
    coloured->axisValueRange(2, &lo, &hi);
    ASSERT_LT(lo, hi);
    int horizontal = 0;
    double bx, by, length, thickness;
    coloured->colorBar->geometry(&horizontal, &bx, &by, &length, &thickness);
    // Pixels per unit times units per centimetre gives pixels per centimetre, taken from the axis
    // along which the bar runs. The y factor is negative, hence the absolute value.
    const double pixelsPerCm =
        horizontal ? coloured->xPixelsPerUnit * coloured->xUnitsPerCm
                   : std::abs(coloured->yPixelsPerUnit * coloured->yUnitsPerCm);
    // The change in value per pixel of the bar. A range of 4000 on a bar of 5 cm at 40 pixels per
    // cm makes 4000 / 200 = 20 per pixel, so a drag of 20 pixels shifts the range by 400.
    const double perPixel = (hi - lo) / (length * pixelsPerCm);

    canvas->startZZoom();
    auto *z = qobject_cast<RZoomerZ *>(runningZoomer());
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->window(), static_cast<RWindow *>(coloured));
    EXPECT_EQ(z->xDecimals(), coloured->axisVarSignificantDigits(2));
    // The band spans the whole bar; drag its inside 20 pixels towards the
    // high end.
    const QPoint inside((z->left() + z->right()) / 2, (z->upper() + z->lower()) / 2);
    // The high end is on the right of a horizontal bar and at the top of an upright one, where
    // pixel rows get smaller.
    const QPoint step = horizontal ? QPoint(20, 0) : QPoint(0, -20);
    move(canvas, inside);
    press(canvas, inside);
    ASSERT_EQ(z->handle(), RZoomerNormal::Inside);
    move(canvas, inside + step, Qt::LeftButton);
    release(canvas, inside + step);
    EXPECT_TRUE(host.labels[1].text().startsWith(QLatin1String("Z-Range: ")));
    QTest::keyRelease(canvas, Qt::Key_Return);
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Ready));

    double newLo, newHi;
    coloured->axisValueRange(2, &newLo, &newHi);
    // Both ends move by the same amount, so the span is kept and the new upper end lies beyond the
    // old bar. Two pixels of tolerance cover the rounding of the band to whole pixels.
    EXPECT_NEAR(newLo, lo + 20 * perPixel, 2 * perPixel);
    EXPECT_NEAR(newHi, hi + 20 * perPixel, 2 * perPixel);
}

} // namespace

} // namespace canvas_test
