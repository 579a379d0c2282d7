// The field and map pages of pwdemo in their window on an X screen (ctest
// runs this program under xvfb-run), driven by QTest as a user would: a
// zoom rectangle dragged with the mouse, the zoom box edited and cancelled
// with Escape or accepted with Enter, points entered and deleted. A script
// of mouse and key events runs from a timer while the library's loop waits,
// one event per pass, as a person's events come.

#include "pwdemowindow.h"
#include "screenshots.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <memory>

namespace pwdemoscreen_test {

using pwdemo::DemoWindow;

namespace {

// Steps run one per timer tick inside the library's loop; when the steps
// are done and the loop still runs, the watchdog ends it and says so.
class Script
{
public:
    void add(std::function<void()> step) { m_steps.push_back(std::move(step)); }
    void start()
    {
        m_next = 0;
        m_timer = std::make_unique<QTimer>();
        QObject::connect(m_timer.get(), &QTimer::timeout, [this] { tick(); });
        m_timer->start(25);
    }
    bool finished() const { return m_next >= m_steps.size(); }
    bool timedOut() const { return m_timedOut; }
    void stop() { m_timer.reset(); }

private:
    void tick()
    {
        if (m_next < m_steps.size()) {
            m_steps[m_next++]();
            return;
        }
        if (++m_idleTicks > 120 && mCGS.inputDone == 0) {
            m_timedOut = true;
            mCGS.inputDone = 1;
        }
    }

    std::vector<std::function<void()>> m_steps;
    size_t m_next = 0;
    int m_idleTicks = 0;
    bool m_timedOut = false;
    std::unique_ptr<QTimer> m_timer;
};

QPoint windowPixel(float x, float y)
{
    return QPoint(UserToPixelX(x) - iHscrollPos, UserToPixelY(y) - iVscrollPos);
}

void send(QWidget *w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, p, w->mapToGlobal(p), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void move(Script &s, QWidget *w, QPoint p, Qt::MouseButtons held = Qt::NoButton)
{
    s.add([=] { send(w, QEvent::MouseMove, p, Qt::NoButton, held); });
}

void press(Script &s, QWidget *w, QPoint p, Qt::MouseButton b = Qt::LeftButton)
{
    s.add([=] { send(w, QEvent::MouseButtonPress, p, b, b); });
}

void release(Script &s, QWidget *w, QPoint p, Qt::MouseButton b = Qt::LeftButton)
{
    s.add([=] { send(w, QEvent::MouseButtonRelease, p, b, Qt::NoButton); });
}

void click(Script &s, QWidget *w, QPoint p, Qt::MouseButton b = Qt::LeftButton)
{
    move(s, w, p);
    press(s, w, p, b);
    release(s, w, p, b);
}

void key(Script &s, QWidget *window, Qt::Key k)
{
    s.add([=] { QTest::keyClick(window, k); });
}

// A drag in steps with the left button held.
void drag(Script &s, QWidget *w, QPoint from, QPoint to, int steps = 6)
{
    for (int i = 1; i <= steps; ++i)
        move(s, w, from + (to - from) * i / steps, Qt::LeftButton);
}

int redPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
    return n;
}

class PwdemoScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::setlocale(LC_NUMERIC, "C");
        initPlotwerk(nullptr);
    }
    void TearDown() override
    {
        window.reset();
        freePlotwerk();
    }
    void open(DemoWindow::Page page, int projection = 0, const char *coast = "")
    {
        window = std::make_unique<DemoWindow>(page, projection, coast);
        window->resize(1040, 840);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::setActiveWindow(window.get());
        QTest::qWait(50);
        viewport = window->client()->viewport();
        ASSERT_EQ(iHscrollPos, 0);
        ASSERT_EQ(iVscrollPos, 0);
    }
    // Runs a command of the window (a key, or the press that starts a
    // drag) with the script feeding the loop it starts.
    void run(Script &script, const std::function<void()> &command)
    {
        script.start();
        command();
        script.stop();
        EXPECT_TRUE(script.finished());
        EXPECT_FALSE(script.timedOut()) << "the loop did not end by itself";
        EXPECT_EQ(mCGS.inputDone, 1);
    }

    std::unique_ptr<DemoWindow> window;
    QWidget *viewport = nullptr;
};

} // namespace

TEST_F(PwdemoScreen, DraggedRectangleZoomsTheField)
{
    ASSERT_NO_FATAL_FAILURE(open(DemoWindow::Field));
    const float ppx = VX.pixelsPerUnit, ppy = -VY.pixelsPerUnit;
    const QPoint from = windowPixel(4, 3), to = windowPixel(12, 9);
    int bandPixels = -1, bitmapRed = -1;
    Script s;
    drag(s, viewport, from, to);
    s.add([&] {
        bandPixels = redPixels(viewport->grab().toImage());
        bitmapRed = redPixels(*hBitmap);
        EXPECT_NE(VStatusLine, std::string()); // "Quick Zoom ..."
        EXPECT_STREQ(VStatusLine, "Quick Zoom ...");
        window->grab().save(QStringLiteral("pwdemo_quickzoom_band.png"));
    });
    release(s, viewport, to);
    run(s, [&] {
        send(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    });
    // The band is on the window, not in the bitmap: its outline at least.
    EXPECT_GT(bandPixels, 2 * (to.x() - from.x()) + 2 * (from.y() - to.y()) - 8);
    EXPECT_EQ(bitmapRed, 0);
    const float *r = window->range();
    EXPECT_NEAR(r[0], 4, 1.5 / ppx);
    EXPECT_NEAR(r[1], 12, 1.5 / ppx);
    EXPECT_NEAR(r[2], 3, 1.5 / ppy);
    EXPECT_NEAR(r[3], 9, 1.5 / ppy);
    // The new user system maps the rectangle onto the viewport.
    EXPECT_FLOAT_EQ(VX.userMin, r[0]);
    EXPECT_FLOAT_EQ(VY.userMax, r[3]);
    EXPECT_STRNE(VStatusLine, "Quick Zoom ...");
    EXPECT_EQ(redPixels(viewport->grab().toImage()), 0) << "the band stayed on the window";
    window->grab().save(QStringLiteral("pwdemo_field_zoomed.png"));
}

TEST_F(PwdemoScreen, ZoomBoxEscapeKeepsTheRangeEnterTakesTheDraggedEdge)
{
    ASSERT_NO_FATAL_FAILURE(open(DemoWindow::Field));
    const float before[4] = {window->range()[0], window->range()[1], window->range()[2], window->range()[3]};
    // The box starts as the whole range: drag its top-right corner inwards,
    // then Escape.
    const QPoint corner = windowPixel(before[1], before[3]);
    int cornerCursor = -1;
    QString part1;
    Script s;
    move(s, viewport, corner + QPoint(-1, 1));
    s.add([&] { cornerCursor = pwCursorShape(hWndClient); });
    press(s, viewport, corner + QPoint(-1, 1));
    drag(s, viewport, corner, corner + QPoint(-200, 150));
    release(s, viewport, corner + QPoint(-200, 150));
    s.add([&] {
        part1 = hWndStatusBar->findChild<QLabel *>()->text();
        window->grab().save(QStringLiteral("pwdemo_zoombox.png"));
    });
    key(s, window.get(), Qt::Key_Escape);
    run(s, [&] { QTest::keyClick(window.get(), Qt::Key_Z); });
    EXPECT_EQ(cornerCursor, PWCursorSizeNESW);
    EXPECT_EQ(window->lastZoomKey(), 27);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(window->range()[k], before[k]) << k;
    // Part 1 showed the dragged box, rounded to two decimals.
    EXPECT_TRUE(part1.startsWith(QStringLiteral("LL: [0/0] - UR: ["))) << part1.toStdString();
    EXPECT_TRUE(hWndStatusBar->findChild<QLabel *>()->text().isEmpty());

    // Now the right edge 100 pixels to the left, and Enter.
    const float ppx = VX.pixelsPerUnit;
    const QPoint edge = windowPixel(before[1], (before[2] + before[3]) / 2);
    Script t;
    move(t, viewport, edge);
    press(t, viewport, edge);
    drag(t, viewport, edge, edge + QPoint(-100, 0), 4);
    release(t, viewport, edge + QPoint(-100, 0));
    key(t, window.get(), Qt::Key_Return);
    run(t, [&] { QTest::keyClick(window.get(), Qt::Key_Z); });
    EXPECT_EQ(window->lastZoomKey(), 13);
    EXPECT_NEAR(window->range()[1], before[1] - 100 / ppx, 1e-3);
    EXPECT_EQ(window->range()[0], before[0]);
    EXPECT_EQ(window->range()[2], before[2]);
    EXPECT_EQ(window->range()[3], before[3]);
}

TEST_F(PwdemoScreen, PointsAreEnteredDeletedAndDroppedWithEscape)
{
    ASSERT_NO_FATAL_FAILURE(open(DemoWindow::Field));
    const float ppx = VX.pixelsPerUnit;
    Script s;
    click(s, viewport, windowPixel(2, 2));
    click(s, viewport, windowPixel(6, 8));
    click(s, viewport, windowPixel(10, 3));
    // A right click near the second point takes it out.
    click(s, viewport, windowPixel(6.3f, 7.8f), Qt::RightButton);
    click(s, viewport, windowPixel(16, 12));
    move(s, viewport, windowPixel(18, 6));
    s.add([&] { window->grab().save(QStringLiteral("pwdemo_points_band.png")); });
    key(s, window.get(), Qt::Key_Return);
    run(s, [&] { QTest::keyClick(window.get(), Qt::Key_P); });
    const QVector<QPointF> &p = window->points();
    ASSERT_EQ(p.size(), 3);
    const float expected[3][2] = {{2, 2}, {10, 3}, {16, 12}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(p[i].x(), expected[i][0], 1.5 / ppx) << i;
        EXPECT_NEAR(p[i].y(), expected[i][1], 1.5 / ppx) << i;
    }
    // The kept points are drawn on the page as a line with marks.
    const QRgb mark = qRgb(Vcolor[2][0], Vcolor[2][1], Vcolor[2][2]);
    int markPixels = 0;
    for (int yy = 0; yy < hBitmap->height(); ++yy)
        for (int xx = 0; xx < hBitmap->width(); ++xx)
            markPixels += (hBitmap->pixel(xx, yy) & 0xFFFFFF) == (mark & 0xFFFFFF);
    EXPECT_GT(markPixels, 2 * (windowPixel(16, 12) - windowPixel(2, 2)).manhattanLength() / 2);
    window->grab().save(QStringLiteral("pwdemo_points.png"));

    // Escape drops what was entered; the points drawn before stay.
    Script t;
    click(t, viewport, windowPixel(5, 5));
    key(t, window.get(), Qt::Key_Escape);
    run(t, [&] { QTest::keyClick(window.get(), Qt::Key_P); });
    EXPECT_EQ(window->points().size(), 3);
}

TEST_F(PwdemoScreen, MapZoomAndScreenshot)
{
    const char *coast = PWDEMO_COAST;
    ASSERT_NO_FATAL_FAILURE(open(DemoWindow::Map, 2, QFile::exists(coast) ? coast : ""));
    const float before[4] = {window->range()[0], window->range()[1], window->range()[2], window->range()[3]};
    const float cx = (before[0] + before[1]) / 2, cy = (before[2] + before[3]) / 2;
    const float hx = (before[1] - before[0]) / 4, hy = (before[3] - before[2]) / 4;
    const QPoint from = windowPixel(cx - hx, cy + hy), to = windowPixel(cx + hx, cy - hy);
    Script s;
    drag(s, viewport, from, to);
    release(s, viewport, to);
    run(s, [&] { send(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton); });
    EXPECT_NEAR(window->range()[1] - window->range()[0], 2 * hx, 3 / VX.pixelsPerUnit);
    EXPECT_NEAR(window->range()[3] - window->range()[2], 2 * hy, 3 / -VY.pixelsPerUnit);
    QTest::qWait(100);
    if (!screenshots::canTakeScreenshots())
        GTEST_SKIP() << "no X screen or no ImageMagick import";
    const QImage shot = screenshots::takeScreenshot(QStringLiteral("pwdemo_map_zoomed_screenshot.png"));
    ASSERT_FALSE(shot.isNull());
    // The zoomed map is on the screen: its coloured scale bar and land.
    EXPECT_GT(screenshots::saturatedPixels(shot, viewport), 2000);
}

// The operations called directly on the demo's window, for the cases a user
// meets less often.
TEST_F(PwdemoScreen, PointEntryEndsAtItsMaximumKeepsGivenPointsAndEndsOnAFrameClick)
{
    ASSERT_NO_FATAL_FAILURE(open(DemoWindow::Field));
    float x[5] = {1}, y[5] = {1};
    int n = -1;
    Script s;
    // A right click with no added points takes out none of the given one.
    click(s, viewport, windowPixel(1, 1), Qt::RightButton);
    click(s, viewport, windowPixel(5, 4));
    // The third point ends the entry by itself.
    click(s, viewport, windowPixel(7, 5));
    run(s, [&] { n = GetPoints(x, y, 3, 1, PWRGB(0, 0, 0)); });
    EXPECT_EQ(n, 3);
    EXPECT_EQ(x[0], 1);
    EXPECT_NEAR(x[1], 5, 1.5 / VX.pixelsPerUnit);
    EXPECT_NEAR(x[2], 7, 1.5 / VX.pixelsPerUnit);

    // Given as many points as fit, the entry ends before it waits (a wait
    // would end with the Escape and no points).
    float full[2] = {1, 2}, fullY[2] = {1, 2};
    Script f;
    key(f, window.get(), Qt::Key_Escape);
    f.start();
    EXPECT_EQ(GetPoints(full, fullY, 2, 2, PWRGB(0, 0, 0)), 2);
    f.stop();

    // A press on the status bar (outside the client) ends with no points.
    Script t;
    click(t, viewport, windowPixel(5, 4));
    // A position past 10000 is that of a mouse left of the window.
    t.add([] { CM_Xpos = 65535 - 7; });
    t.add([] { EXPECT_EQ(CM_Xpos, -7); });
    t.add([&] {
        QWidget *bar = hWndStatusBar;
        send(bar, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
        send(bar, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
    });
    run(t, [&] { n = GetPoints(x, y, 5, 0, PWRGB(0, 0, 0)); });
    EXPECT_EQ(n, 0);
    EXPECT_EQ(pwWindowOverlay(hWndClient), nullptr) << "the band was left on the window";
    EXPECT_EQ(pwCursorShape(hWndClient), PWCursorArrow);
}

TEST_F(PwdemoScreen, LosingTheFocusEndsPointEntry)
{
    ASSERT_NO_FATAL_FAILURE(open(DemoWindow::Field));
    QWidget other;
    other.resize(100, 100);
    other.move(1100, 0);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    QApplication::setActiveWindow(window.get());
    QTest::qWait(50);
    float x[5], y[5];
    int n = -1;
    Script s;
    click(s, viewport, windowPixel(5, 4));
    s.add([&] { QApplication::setActiveWindow(&other); });
    run(s, [&] { n = GetPoints(x, y, 5, 0, PWRGB(0, 0, 0)); });
    EXPECT_EQ(n, 1);
}

TEST_F(PwdemoScreen, QuickZoomClickWithoutMovingGivesAnEmptyRectangleAtTheClick)
{
    ASSERT_NO_FATAL_FAILURE(open(DemoWindow::Field));
    const QPoint at = windowPixel(8, 6);
    float x1, x2, y1, y2;
    int moved = -1;
    Script s;
    release(s, viewport, at);
    run(s, [&] {
        send(viewport, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        CM_Bstatus = 1;
        moved = ZoomViewPortQuick(at.x() + iHscrollPos, at.y() + iVscrollPos, &x1, &x2, &y1, &y2);
    });
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(x1, x2);
    EXPECT_EQ(y1, y2);
    EXPECT_NEAR(x1, 8, 1.5 / VX.pixelsPerUnit);
    EXPECT_NEAR(y1, 6, 1.5 / VX.pixelsPerUnit);
}

TEST_F(PwdemoScreen, ZoomBoxWidensAOnePixelBoxAndSwapsEdgesDraggedPastEachOther)
{
    ASSERT_NO_FATAL_FAILURE(open(DemoWindow::Field));
    float x1 = 10, x2 = 10, y1 = 7, y2 = 7;
    int result = 0;
    Script s;
    key(s, window.get(), Qt::Key_Escape);
    run(s, [&] { result = ZoomViewPort(&x1, &x2, 2, &y1, &y2, 2); });
    EXPECT_EQ(result, 27);
    EXPECT_EQ(UserToPixelX(x2), UserToPixelX(x1) + 1);
    EXPECT_EQ(UserToPixelY(y2), UserToPixelY(y1) - 1);

    // The left edge dragged in one step 100 pixels past the right one: the
    // values swap at the next redraw.
    x1 = 6;
    x2 = 8;
    y1 = 4;
    y2 = 10;
    const QPoint edge = windowPixel(6, 7), past = edge + QPoint(2 * int(VX.pixelsPerUnit) + 100, 0);
    Script t;
    move(t, viewport, edge);
    press(t, viewport, edge);
    drag(t, viewport, edge, past, 1);
    release(t, viewport, past);
    key(t, window.get(), Qt::Key_Return);
    run(t, [&] { result = ZoomViewPort(&x1, &x2, 2, &y1, &y2, 2); });
    EXPECT_EQ(result, 13);
    EXPECT_FLOAT_EQ(x1, 8);
    EXPECT_NEAR(x2, 6 + (past.x() - edge.x()) / VX.pixelsPerUnit, 1e-3);
    EXPECT_LT(x1, x2);
}

TEST_F(PwdemoScreen, ZoomBoxDrawsItsHandlesOnTheWindowAndAMissingBoxErasesNothing)
{
    ASSERT_NO_FATAL_FAILURE(open(DemoWindow::Field));
    DrawZoomBox(xmiss, 0, 0, 0, 1, 1);
    EXPECT_EQ(pwWindowOverlay(hWndClient), nullptr);
    const int outline = [] {
        const int w = UserToPixelX(12) - UserToPixelX(4), h = UserToPixelY(3) - UserToPixelY(9);
        return 2 * (w + h);
    }();
    DrawZoomBox(4, 3, 12, 9, 1, 1);
    ASSERT_NE(pwWindowOverlay(hWndClient), nullptr);
    EXPECT_EQ(redPixels(*pwWindowOverlay(hWndClient)), outline + 8 * 16);
    DrawZoomBox(4, 3, 12, 9, 2, 1);
    EXPECT_EQ(redPixels(*pwWindowOverlay(hWndClient)), outline + 2 * 16);
    DrawZoomBox(xmiss, 0, 0, 0, 1, 1);
    EXPECT_EQ(redPixels(*pwWindowOverlay(hWndClient)), 0);
    EXPECT_EQ(redPixels(*hBitmap), 0);
}

TEST_F(PwdemoScreen, ColourBarRangeFollowsTheDraggedTopAndARightClickCancels)
{
    ASSERT_NO_FATAL_FAILURE(open(DemoWindow::Map, 0));
    float z1 = Vcmap.z1, z2 = Vcmap.z2;
    ASSERT_EQ(z1, 0);
    ASSERT_EQ(z2, 6);
    const double s = (Vcmap.z2 - Vcmap.z1) / (VY.userMax - VY.userMin);
    const int w = int((VX.userMax - VX.userMin) * std::max(0.35f / VX.lengthCm, 0.03f) * VX.pixelsPerUnit);
    const int barX = VX.endPixel + w / 2 + 1 + w - iHscrollPos;
    const int topRow = UserToPixelY(float((z2 - Vcmap.z1) / s + VY.userMin)) - iVscrollPos;
    int result = 0;
    Script t;
    move(t, viewport, QPoint(barX, topRow));
    t.add([&] { EXPECT_EQ(pwCursorShape(hWndClient), PWCursorSizeNS); });
    press(t, viewport, QPoint(barX, topRow));
    drag(t, viewport, QPoint(barX, topRow), QPoint(barX, topRow + 60), 3);
    release(t, viewport, QPoint(barX, topRow + 60));
    key(t, window.get(), Qt::Key_Return);
    run(t, [&] { result = ZoomColorBar(&z1, &z2, 1); });
    EXPECT_EQ(result, 13);
    EXPECT_EQ(z1, 0);
    EXPECT_NEAR(z2, 6 + 60 / VY.pixelsPerUnit * s, 1e-4);

    Script u;
    click(u, viewport, QPoint(barX, topRow), Qt::RightButton);
    run(u, [&] { result = ZoomColorBar(&z1, &z2, 1); });
    EXPECT_EQ(result, 27);
}

TEST_F(PwdemoScreen, PolygonDragGivesTheOffsetAndCanvasMoveScrollsIgnoringJumps)
{
    ASSERT_NO_FATAL_FAILURE(open(DemoWindow::Field));
    window->resize(600, 450);
    QTest::qWait(100);
    ASSERT_GT(iHscrollLim, 100);
    ASSERT_GT(iVscrollLim, 100);
    int px[4] = {100, 200, 200, 100}, py[4] = {100, 100, 180, 180}, dx = 0, dy = 0;
    const QPoint start(150, 140);
    Script s;
    drag(s, viewport, start, start + QPoint(40, 25), 4);
    release(s, viewport, start + QPoint(40, 25));
    run(s, [&] {
        send(viewport, QEvent::MouseMove, start, Qt::NoButton, Qt::LeftButton);
        CM_Bstatus = 1;
        TrackPolygon(px, py, 4, &dx, &dy);
    });
    EXPECT_EQ(dx, 40);
    EXPECT_EQ(dy, 25);

    // The canvas follows the mouse: dragging left and up scrolls right and
    // down; a jump of 1000 pixels or more in one step is left out.
    int total = -1;
    const QPoint from(300, 300);
    Script t;
    t.add([=] { send(viewport, QEvent::MouseMove, from + QPoint(-30, -20), Qt::NoButton, Qt::RightButton); });
    t.add([=] { send(viewport, QEvent::MouseMove, from + QPoint(-1230, -20), Qt::NoButton, Qt::RightButton); });
    t.add([=] { send(viewport, QEvent::MouseMove, from + QPoint(-1240, -20), Qt::NoButton, Qt::RightButton); });
    release(t, viewport, from + QPoint(-1240, -20), Qt::RightButton);
    run(t, [&] {
        send(viewport, QEvent::MouseMove, from, Qt::NoButton, Qt::RightButton);
        total = MoveBitMap();
    });
    EXPECT_EQ(total, 60);
    EXPECT_EQ(iHscrollPos, 40);
    EXPECT_EQ(iVscrollPos, 20);
    int rect[4];
    float xs, ys;
    CopyRectPix(rect, &xs, &ys);
    EXPECT_EQ(rect[0], VX.startPixel);
    EXPECT_EQ(rect[1], VY.endPixel);
    EXPECT_EQ(rect[2], VX.endPixel);
    EXPECT_EQ(rect[3], VY.startPixel);
    EXPECT_EQ(xs, VX.pixelsPerUnit);
    EXPECT_EQ(ys, VY.pixelsPerUnit);
}

TEST_F(PwdemoScreen, MouseOverWindowCountsTheEdges)
{
    ASSERT_NO_FATAL_FAILURE(open(DemoWindow::Field));
    const QPoint topLeft = hWndClient->mapToGlobal(QPoint(0, 0));
    QCursor::setPos(topLeft + QPoint(hWndClient->width(), 10));
    QTest::qWait(50);
    EXPECT_EQ(MouseOverWindow(hWndClient), 1);
    QCursor::setPos(topLeft + QPoint(hWndClient->width() + 1, 10));
    QTest::qWait(50);
    EXPECT_EQ(MouseOverWindow(hWndClient), 0);
}

// The kept points follow the mouse after T and stay where the click drops
// them; on the map, C chooses the colour bar's range by its handles.
TEST_F(PwdemoScreen, KeptPointsMoveWithTheMouseAndTheColourBarRangeIsChosenOnTheMap)
{
    ASSERT_NO_FATAL_FAILURE(open(DemoWindow::Field));
    Script s;
    click(s, viewport, windowPixel(4, 4));
    click(s, viewport, windowPixel(8, 6));
    key(s, window.get(), Qt::Key_Return);
    run(s, [&] { QTest::keyClick(window.get(), Qt::Key_P); });
    ASSERT_EQ(window->points().size(), 2);
    const QPointF before = window->points()[1];
    const QPoint start = windowPixel(10, 10);
    Script t;
    for (int i = 1; i <= 4; ++i)
        move(t, viewport, start + QPoint(50, 30) * i / 4);
    click(t, viewport, start + QPoint(50, 30));
    run(t, [&] {
        send(viewport, QEvent::MouseMove, start, Qt::NoButton, Qt::NoButton);
        QTest::keyClick(window.get(), Qt::Key_T);
    });
    EXPECT_NEAR(window->points()[1].x(), before.x() + 50 / VX.pixelsPerUnit, 1.5 / VX.pixelsPerUnit);
    EXPECT_NEAR(window->points()[1].y(), before.y() + 30 / VY.pixelsPerUnit, 1.5 / -VY.pixelsPerUnit);

    window.reset();
    ASSERT_NO_FATAL_FAILURE(open(DemoWindow::Map, 0));
    const double scale = (Vcmap.z2 - Vcmap.z1) / (VY.userMax - VY.userMin);
    const int w = int((VX.userMax - VX.userMin) * std::max(0.35f / VX.lengthCm, 0.03f) * VX.pixelsPerUnit);
    const QPoint bottom(VX.endPixel + w / 2 + 1 + w - iHscrollPos,
                        UserToPixelY(float((0 - Vcmap.z1) / scale + VY.userMin)) - iVscrollPos);
    Script u;
    move(u, viewport, bottom);
    press(u, viewport, bottom);
    drag(u, viewport, bottom, bottom + QPoint(0, -80), 4);
    release(u, viewport, bottom + QPoint(0, -80));
    u.add([&] { window->grab().save(QStringLiteral("pwdemo_colourbar_zoom.png")); });
    key(u, window.get(), Qt::Key_Return);
    run(u, [&] { QTest::keyClick(window.get(), Qt::Key_C); });
    EXPECT_NEAR(window->depths()[0], -80 / VY.pixelsPerUnit * scale, 1e-3);
    EXPECT_EQ(window->depths()[1], 6);
    // The bar is drawn again for the range chosen.
    EXPECT_EQ(Vcmap.z1, window->depths()[0]);
}

} // namespace pwdemoscreen_test
