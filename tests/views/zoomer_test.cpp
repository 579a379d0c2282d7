// The zoomers: the plain one-drag band, the normal band with handles and
// the colour-range band over a colour bar; what they deliver, how they
// abort and accept, and what they leave behind (status, labels, cursor,
// the picture under the band).

#include "rzoomer.h"
#include "rzoomernormal.h"
#include "rzoomerz.h"

#include "canvasevents.h"

#include "appstatus.h"
#include "rcolorbar.h"
#include "rwindow.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace zoomer_test {

namespace {

using namespace canvastest;

// The colour depends on the position, so a band that is left behind or a background put back at
// the wrong place shows up when pictures are compared. Pixel (40, 20) gets red 280 % 256 = 24,
// green 260 % 256 = 4 and blue 60.
QPixmap patternPixmap(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 7) % 256, (y * 13) % 256, (x + y) % 256));
    return QPixmap::fromImage(img);
}

// What a zoomer delivered.
struct Delivered
{
    // Counted and not just flagged, so that a zoom that reports twice is noticed.
    int calls = 0;
    RWindow *window = nullptr;
    QRectF rect;
    // Taken inside the signal handler, because a look at the status after the release could not
    // tell whether it was set back before or after the signal.
    int statusAtSignal = 0;
};

// Records what zoomFinished delivers. The handler keeps the bare pointer d, so the Delivered has
// to stay alive until the zoomer can no longer send its signal. The tests read it right after the
// mouse or key event, without running an event loop.
void watch(RZoomer *zoomer, Delivered *d)
{
    QObject::connect(zoomer, &RZoomer::zoomFinished, [d](RWindow *w, QRectF r) {
        ++d->calls;
        d->window = w;
        d->rect = r;
        d->statusAtSignal = AppStatus::instance().status();
    });
}

// An aborted zoom still sends its signal, with all four sides at -1e10. The comparison is exact
// because the value is a marker and not a measurement; a receiver has to look for it before using
// the rectangle.
bool isAbortRect(const QRectF &r)
{
    return r.left() == -1e10 && r.right() == -1e10 && r.top() == -1e10 && r.bottom() == -1e10;
}

// Gives each test a widget, a picture with an open painter, a plot window on it and two labels.
// Zoomers are handed pointers to these members, so they have to be gone before the members are.
class ZoomerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // As on the canvas: moves without a button choose the handle.
        widget.setMouseTracking(true);
        makeDrawing(640, 480);
    }
    // Finished zoomers wait for their deferred deletion and still point to the window, picture and
    // painter, so they go first. After that the painter can be ended, and the status is set back
    // for the tests that follow.
    void TearDown() override
    {
        runDeferredDeletes();
        if (painter.isActive())
            painter.end();
        AppStatus::instance().setStatus(0);
    }

    // Also called in the middle of a test to change the size of the drawing. It replaces the
    // window and the picture, so a zoomer on the old ones must have been deleted before.
    void makeDrawing(int width, int height)
    {
        // A painter must not be active on a pixmap that is being replaced, so it is ended first
        // and begun again on the new one.
        if (painter.isActive())
            painter.end();
        pixmap = patternPixmap(width, height);
        // Taken back from the pixmap and not from the source image, so both sides of later
        // comparisons went through the same conversion.
        original = pixmap.toImage();
        painter.begin(&pixmap);
        // 0..100 by -50..50 in a window of 12 x 8 cm at (2, 2) cm.
        window = std::make_unique<RWindow>(nullptr, 0.0, 100.0, 12.0, 2.0, -50.0, 50.0, 8.0, 2.0,
                                           &painter);
        widget.resize(width, height);
        // The state a zoomer has to return to: status Ready and the mode label "Ready". The tests
        // compare with these after the zoom has ended.
        AppStatus::instance().setStatus(AppStatus::Ready);
        mode.setText(QStringLiteral("Ready"));
        readout.setText(QStringLiteral("old read-out"));
    }

    // The value of a device pixel, as the zoomers convert it.
    double xAt(int px) const
    {
        // The left edge of the plot gives rangeX0, here 0, and each pixel to the right adds 1 /
        // xPixelsPerUnit.
        return (px - window->plotLeft) / window->xPixelsPerUnit + window->rangeX0;
    }
    // Device y grows downwards while values grow upwards, so yPixelsPerUnit is negative: one pixel
    // up from the bottom edge gives a value a little above -50.
    double yAt(int py) const
    {
        return (py - window->plotBottom) / window->yPixelsPerUnit + window->rangeY0;
    }
    // Gives whole pixels, so turning the result back with xAt or yAt need not return the same
    // value. This is why the tests compare a rectangle with xAt of a pixel and not with the number
    // they started from.
    QPoint pixel(double x, double y) const { return {window->toPixelX(x), window->toPixelY(y)}; }

    QWidget widget;
    QPixmap pixmap;
    QImage original;
    QPainter painter;
    std::unique_ptr<RWindow> window;
    QLabel mode, readout;
};

// A press and release at one point, without a move, must not deliver an empty rectangle: the
// zoomer widens it to one pixel to the right and one up.
TEST_F(ZoomerTest, PlainClickGivesOnePixelAndRestoresEverything)
{
    Delivered d;
    // A QPointer turns null when its object is deleted, which lets the test see the zoomer go
    // after runDeferredDeletes.
    QPointer<RZoomer> z =
        newZoomer(&widget, window.get(), 20, 10, 20, 10, &pixmap, &painter, AppStatus::Zooming);
    watch(z, &d);
    z->setStatusLabel(&mode, &readout);
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Zooming));
    // The widget can take the keyboard focus while the zoom runs, which the ENTER and ESC keys
    // need. Its former policy, NoFocus by default, is back after the release.
    EXPECT_EQ(widget.focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(mode.text(), QStringLiteral("Zooming:   L-MSE drag,  ENTER accept,  ESC abort"));

    const QPoint start = pixel(20, 10);
    press(&widget, start);
    release(&widget, start);

    ASSERT_EQ(d.calls, 1);
    EXPECT_EQ(d.window, window.get());
    EXPECT_EQ(d.statusAtSignal, int(AppStatus::Ready)) << "status is back before the signal";
    EXPECT_DOUBLE_EQ(d.rect.left(), xAt(start.x()));
    EXPECT_DOUBLE_EQ(d.rect.right(), xAt(start.x() + 1));
    EXPECT_DOUBLE_EQ(d.rect.bottom(), yAt(start.y()));
    EXPECT_DOUBLE_EQ(d.rect.top(), yAt(start.y() - 1));
    EXPECT_GT(d.rect.top(), d.rect.bottom()) << "the larger y is the top";
    EXPECT_EQ(widget.focusPolicy(), Qt::NoFocus);
    // The band is already out of the picture here, before the zoomer itself is deleted.
    EXPECT_EQ(pixmap.toImage(), original);

    runDeferredDeletes();
    EXPECT_TRUE(z.isNull()) << "the zoomer deletes itself";
    EXPECT_EQ(mode.text(), QStringLiteral("Ready"));
}

TEST_F(ZoomerTest, PlainDragRunsFromTheFirstCornerToTheRelease)
{
    Delivered d;
    RZoomer *z =
        newZoomer(&widget, window.get(), 60, 0, 60, 0, &pixmap, &painter, AppStatus::Zooming);
    watch(z, &d);
    const QPoint start = pixel(60, 0);
    // Device coordinates: 120 pixels to the left and 90 up, so the release point becomes the left
    // and top side of the result.
    const QPoint end = start + QPoint(-120, -90); // up and to the left
    press(&widget, start);
    move(&widget, start + QPoint(-40, -30), Qt::LeftButton);
    EXPECT_NE(pixmap.toImage(), original) << "the band is drawn into the picture";
    // During the drag the corners are kept as drawn and not sorted: right() follows the mouse to
    // 40 pixels left of the starting point. The order is restored in the rectangle that is
    // delivered.
    EXPECT_EQ(z->right(), start.x() - 40);
    move(&widget, end, Qt::LeftButton);
    // A plain zoom ends at the release, so the moves must not have reported anything yet.
    EXPECT_EQ(d.calls, 0);
    release(&widget, end);

    ASSERT_EQ(d.calls, 1);
    EXPECT_DOUBLE_EQ(d.rect.left(), xAt(end.x()));
    EXPECT_DOUBLE_EQ(d.rect.right(), xAt(start.x()));
    EXPECT_DOUBLE_EQ(d.rect.top(), yAt(end.y()));
    EXPECT_DOUBLE_EQ(d.rect.bottom(), yAt(start.y()));
    // The same left side in values: 120 pixels less than 60. One pixel of tolerance covers the
    // rounding of the starting point to a whole pixel.
    EXPECT_NEAR(d.rect.left(), 60 - 120 / window->xPixelsPerUnit, 1 / window->xPixelsPerUnit);
    EXPECT_EQ(pixmap.toImage(), original);
}

TEST_F(ZoomerTest, EscapeAndRightButtonAbort)
{
    enum Abort { Escape, RightRelease };
    // Both ways run through the same checks on one widget, so the second round also shows that the
    // first left nothing behind.
    for (const Abort how : {Escape, RightRelease}) {
        Delivered d;
        QPointer<RZoomerNormal> z = newNormalZoomer(&widget, window.get(), 20, 30, 70, -20,
                                                    &pixmap, &painter, AppStatus::Zooming);
        watch(z, &d);
        z->setStatusLabel(&mode, &readout);
        if (how == Escape) {
            QTest::keyPress(&widget, Qt::Key_Escape);
            // Keys act on release. The same holds for the right button below, where the press
            // alone must not end the zoom either.
            EXPECT_EQ(d.calls, 0) << "the key press alone does nothing";
            QTest::keyRelease(&widget, Qt::Key_Escape);
        } else {
            press(&widget, QPoint(5, 5), Qt::RightButton);
            EXPECT_EQ(d.calls, 0);
            release(&widget, QPoint(5, 5), Qt::RightButton);
        }
        ASSERT_EQ(d.calls, 1) << how;
        // The receiver is told about an abort as well, once, so it can finish its own work; the
        // marker rectangle is what sets this apart from an accepted zoom.
        EXPECT_TRUE(isAbortRect(d.rect)) << how;
        EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Ready));
        EXPECT_EQ(pixmap.toImage(), original);
        runDeferredDeletes();
        EXPECT_TRUE(z.isNull());
        EXPECT_EQ(mode.text(), QStringLiteral("Ready")) << how;
        // Override cursors are stacked for the whole application, so one that was set and not
        // taken back would still be found here.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the cursor is restored";
    }
}

TEST_F(ZoomerTest, NormalZoomerAcceptsByKeyOrDoubleClick)
{
    enum Accept { Return, Enter, DoubleClick };
    for (const Accept how : {Return, Enter, DoubleClick}) {
        Delivered d;
        RZoomerNormal *z = newNormalZoomer(&widget, window.get(), 20, 30, 70, -20, &pixmap,
                                           &painter, AppStatus::Zooming);
        watch(z, &d);
        // The expected corners are worked out before any event. The clicks at (5, 5) move nothing,
        // so all three ways have to deliver these starting corners.
        const QPoint ul = pixel(20, 30), lr = pixel(70, -20);
        switch (how) {
        case Return:
            QTest::keyPress(&widget, Qt::Key_Return);
            EXPECT_EQ(d.calls, 0);
            QTest::keyRelease(&widget, Qt::Key_Return);
            break;
        case Enter:
            QTest::keyPress(&widget, Qt::Key_Enter);
            QTest::keyRelease(&widget, Qt::Key_Enter);
            break;
        case DoubleClick:
            press(&widget, QPoint(5, 5));
            release(&widget, QPoint(5, 5));
            EXPECT_EQ(d.calls, 0) << "a single click does not end a normal zoom";
            // Qt reports a double click as press, release, double click and a second release. The
            // events are sent in that order, and the zoom ends at the last one.
            sendMouse(&widget, QEvent::MouseButtonDblClick, QPoint(5, 5), Qt::LeftButton,
                      Qt::LeftButton);
            EXPECT_EQ(d.calls, 0) << "it ends at the release that follows";
            release(&widget, QPoint(5, 5));
            break;
        }
        ASSERT_EQ(d.calls, 1) << how;
        EXPECT_DOUBLE_EQ(d.rect.left(), xAt(ul.x())) << how;
        EXPECT_DOUBLE_EQ(d.rect.right(), xAt(lr.x())) << how;
        EXPECT_DOUBLE_EQ(d.rect.top(), yAt(ul.y())) << how;
        EXPECT_DOUBLE_EQ(d.rect.bottom(), yAt(lr.y())) << how;
        // The finished zoomer has to be gone before the next one is set up on the same widget and
        // picture.
        runDeferredDeletes();
    }
}

TEST_F(ZoomerTest, HandlesMoveEdgesCornersAndTheWholeBand)
{
    RZoomerNormal *z = newNormalZoomer(&widget, window.get(), 20, 30, 70, -20, &pixmap,
                                       &painter, AppStatus::Zooming);
    // Copies of the starting edges in device pixels; everything below is measured against them, as
    // the zoomer's own values change with each drag.
    const int left = z->left(), right = z->right(), upper = z->upper(), lower = z->lower();
    const int midX = (left + right) / 2, midY = (upper + lower) / 2;

    // Which handle the mouse finds where (moves without a button only
    // choose the handle).
    const struct
    {
        QPoint at;
        int handle;
    } handles[] = {
        {{left, lower}, RZoomerNormal::LowerLeft},   {{right, upper}, RZoomerNormal::UpperRight},
        {{right, lower}, RZoomerNormal::LowerRight}, {{left, upper}, RZoomerNormal::UpperLeft},
        {{midX, upper}, RZoomerNormal::UpperEdge},   {{left, midY}, RZoomerNormal::LeftEdge},
        {{midX, lower}, RZoomerNormal::LowerEdge},   {{right, midY}, RZoomerNormal::RightEdge},
        {{midX, midY}, RZoomerNormal::Inside},       {{right + 40, midY}, RZoomerNormal::NoHandle},
    };
    // Corners, edge middles, the inside, and a point 40 pixels to the right of the band. That last
    // entry has no handle, which is why the arrow cursor is expected after the loop.
    for (const auto &h : handles) {
        move(&widget, h.at);
        EXPECT_EQ(z->handle(), h.handle) << h.at.x() << "," << h.at.y();
    }
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    EXPECT_EQ(z->left(), left) << "choosing a handle moves nothing";

    // Drag the inside by (15, -10), then the upper-left corner.
    press(&widget, QPoint(midX, midY));
    // Dragging the inside shifts all four edges by the same amount, so the size of the band stays
    // as it was.
    move(&widget, QPoint(midX + 15, midY - 10), Qt::LeftButton);
    release(&widget, QPoint(midX + 15, midY - 10));
    EXPECT_EQ(z->left(), left + 15);
    EXPECT_EQ(z->right(), right + 15);
    EXPECT_EQ(z->upper(), upper - 10);
    EXPECT_EQ(z->lower(), lower - 10);
    // The corner now lies at its shifted position. No move without a button comes before this
    // press, so the press has to choose the handle itself.
    press(&widget, QPoint(left + 15, upper - 10));
    EXPECT_EQ(z->handle(), RZoomerNormal::UpperLeft);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeFDiagCursor);
    // From (left + 15, upper - 10) to (left - 5, upper - 30) is a step of 20 pixels left and 20
    // up, and the corner follows it exactly.
    move(&widget, QPoint(left - 5, upper - 30), Qt::LeftButton);
    release(&widget, QPoint(left - 5, upper - 30));
    EXPECT_EQ(z->left(), left - 5);
    EXPECT_EQ(z->upper(), upper - 30);
    QTest::keyRelease(&widget, Qt::Key_Return);
}

TEST_F(ZoomerTest, EdgeDraggedPastTheOtherEndGivesAnOrderedRectangle)
{
    Delivered d;
    RZoomerNormal *z = newNormalZoomer(&widget, window.get(), 20, 30, 70, -20, &pixmap,
                                       &painter, AppStatus::Zooming);
    watch(z, &d);
    z->setStatusLabel(&mode, &readout);
    const int left = z->left(), right = z->right(), midY = (z->upper() + z->lower()) / 2;
    press(&widget, QPoint(left, midY));
    ASSERT_EQ(z->handle(), RZoomerNormal::LeftEdge);
    // The left edge is pulled across the whole band and 40 pixels beyond the right one. The former
    // right edge then becomes the left side, and the dragged edge becomes the right side.
    move(&widget, QPoint(right + 40, midY), Qt::LeftButton);
    // The read-out's redraw put the stored corners back in order.
    EXPECT_EQ(z->left(), right);
    EXPECT_EQ(z->right(), right + 40);
    release(&widget, QPoint(right + 40, midY));
    // A normal zoom does not end with the drag, so the key is needed before anything is delivered.
    QTest::keyRelease(&widget, Qt::Key_Return);
    ASSERT_EQ(d.calls, 1);
    EXPECT_DOUBLE_EQ(d.rect.left(), xAt(right));
    EXPECT_DOUBLE_EQ(d.rect.right(), xAt(right + 40));
    // Whatever way the edge was dragged, the receiver gets left below right and the larger y as
    // top.
    EXPECT_LT(d.rect.left(), d.rect.right());
    EXPECT_GT(d.rect.top(), d.rect.bottom());
    EXPECT_EQ(readout.text().isEmpty(), false) << "the read-out keeps its last text";
}

TEST_F(ZoomerTest, ReadOutShowsTheCornersWithTheirDecimals)
{
    RZoomerNormal *z = newNormalZoomer(&widget, window.get(), 20, 30, 70, -20, &pixmap,
                                       &painter, AppStatus::Zooming);
    z->setStatusLabel(&mode, &readout);
    // One decimal for x and none for y; the tolerances below follow from these two numbers.
    z->setDecimals(1, 0);
    move(&widget, QPoint(z->right() + 50, z->upper() - 50)); // chooses no handle
    press(&widget, QPoint(z->left(), z->lower()));
    // The lower-left corner moves 10 pixels to the left and stays at its height, so of the four
    // numbers in the read-out just the first one changes.
    move(&widget, QPoint(z->left() - 10, z->lower()), Qt::LeftButton);

    static const QRegularExpression format(
        QStringLiteral("^LL: (\\S+) / (\\S+)   UR: (\\S+) / (\\S+)$"));
    const QRegularExpressionMatch m = format.match(readout.text());
    ASSERT_TRUE(m.hasMatch()) << qPrintable(readout.text());
    const double onePixel = 1 / window->xPixelsPerUnit;
    // One pixel for the rounding of the corner, plus half a unit of the last decimal shown: 0.05
    // for one decimal in x, 0.5 for none in y.
    EXPECT_NEAR(m.captured(1).toDouble(), 20 - 10 * onePixel, onePixel + 0.05);
    EXPECT_NEAR(m.captured(2).toDouble(), -20, std::abs(1 / window->yPixelsPerUnit) + 0.5);
    EXPECT_NEAR(m.captured(3).toDouble(), 70, onePixel + 0.05);
    EXPECT_NEAR(m.captured(4).toDouble(), 30, std::abs(1 / window->yPixelsPerUnit) + 0.5);
    EXPECT_FALSE(m.captured(2).contains(QLatin1Char('.'))) << "y has no decimals";
    QTest::keyRelease(&widget, Qt::Key_Escape);
}

TEST_F(ZoomerTest, LineWidthAndHandleSizeFollowTheDrawing)
{
    // 3-pixel lines on drawings wider than 1920 pixels; handles of 1.25 mm,
    // at least 4 pixels.
    const struct
    {
        // The widths 1920 and 1921 stand on either side of the limit for thick lines. For the
        // handles, 1.25 mm is 0.125 cm: 200 pixels per cm give 25 pixels, 40 give 5, and 20 give
        // 2.5, which is raised to the minimum of 4.
        int width;
        double pixelsPerCm;
        int lineWidth;
        int handleSize;
    } cases[] = {{1920, 20, 1, 4}, {1921, 40, 3, 5}, {2400, 200, 3, 25}, {800, 31.9, 1, 4}};
    for (const auto &c : cases) {
        makeDrawing(c.width, 300);
        // Set after makeDrawing, which builds a new window, and before the zoomer is created, so
        // that the zoomer finds the changed resolution.
        window->xPixelsPerCm = c.pixelsPerCm;
        QPointer<RZoomerNormal> z = newNormalZoomer(&widget, window.get(), 20, 30, 70, -20,
                                                    &pixmap, &painter, AppStatus::Zooming);
        EXPECT_EQ(z->lineWidth(), c.lineWidth) << c.width;
        EXPECT_EQ(z->handleSize(), c.handleSize) << c.pixelsPerCm;
        QTest::keyRelease(&widget, Qt::Key_Escape);
        // The zoomer still refers to the current picture and window, which makeDrawing replaces in
        // the next round, so it has to be deleted now.
        runDeferredDeletes();
        ASSERT_TRUE(z.isNull());
    }
}

// With neither picture nor painter there is no band to draw, but the corners, the read-out and the
// result have to work as before.
TEST_F(ZoomerTest, WithoutPictureTheZoomStillWorks)
{
    Delivered d;
    RZoomerNormal *z = newNormalZoomer(&widget, window.get(), 20, 30, 70, -20, nullptr,
                                       nullptr, AppStatus::Zooming);
    watch(z, &d);
    EXPECT_EQ(z->rubberBand(), nullptr);
    // The mode label may be null while the read-out is given; the two are independent of each
    // other.
    z->setStatusLabel(nullptr, &readout);
    const QPoint ul = pixel(20, 30);
    press(&widget, ul);
    // The press took hold of the upper-left corner, so the left side of the result lies 20 pixels
    // further left.
    move(&widget, ul + QPoint(-20, 0), Qt::LeftButton);
    EXPECT_TRUE(readout.text().startsWith(QLatin1String("LL: ")));
    release(&widget, ul + QPoint(-20, 0));
    QTest::keyRelease(&widget, Qt::Key_Enter);
    ASSERT_EQ(d.calls, 1);
    EXPECT_DOUBLE_EQ(d.rect.left(), xAt(ul.x() - 20));
    EXPECT_EQ(pixmap.toImage(), original);
}

TEST_F(ZoomerTest, AZoomerGoingWithItsWidgetGivesTheStatusBack)
{
    // On the heap and not the fixture's widget, because the test deletes it while the zoom is
    // still running. The window, picture and painter belong to the fixture and outlive it.
    auto *picture = new QWidget;
    picture->resize(640, 480);
    Delivered d;
    QPointer<RZoomerNormal> z = newNormalZoomer(picture, window.get(), 20, 30, 70, -20, &pixmap,
                                                &painter, AppStatus::Zooming);
    watch(z, &d);
    z->setStatusLabel(&mode, &readout);
    delete picture; // a dialog closed while its zoom runs
    // Gone at once, without runDeferredDeletes: the zoomer is destroyed along with its widget and
    // not through its usual way of ending.
    EXPECT_TRUE(z.isNull());
    // No signal on this way out, not even the abort rectangle, so a receiver cannot count on one
    // signal for each zoom it started.
    EXPECT_EQ(d.calls, 0);
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Ready));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(mode.text(), QStringLiteral("Ready"));
    // The band had been drawn into the fixture's picture, which lives on, so the zoomer has to
    // take it out again while it is being destroyed.
    EXPECT_EQ(pixmap.toImage(), original);
}

TEST_F(ZoomerTest, CornersFarOutsideAreClamped)
{
    // The corners are given as left, upper, right, lower in values. Pixel positions are held to
    // -10000..10000, and since device y points down, the large upper value ends at -10000 and the
    // small lower one at 10000.
    RZoomer *z = newZoomer(&widget, window.get(), -1e9, 1e9, 1e9, -1e9, nullptr, nullptr,
                           AppStatus::Zooming);
    EXPECT_EQ(z->left(), -10000);
    EXPECT_EQ(z->right(), 10000);
    EXPECT_EQ(z->upper(), -10000);
    EXPECT_EQ(z->lower(), 10000);
    QTest::keyRelease(&widget, Qt::Key_Escape);
}

// The colour bar runs from 0 to 100 along 8 cm; the band starts over 20..60.
class ColourRangeZoomerTest : public ZoomerTest
{
protected:
    void SetUp() override
    {
        // The base version creates the window whose palette is changed next, so it has to run
        // first; overriding SetUp means that it is not called by itself.
        ZoomerTest::SetUp();
        window->palette.setValueRange(0, 100);
    }
};

TEST_F(ColourRangeZoomerTest, BandOverTheBarGivesTheValueRange)
{
    const struct
    {
        int orientation;
        bool horizontal;
    } bars[] = {{RColorBar::Below, true}, {RColorBar::Right, false}};
    for (const auto &b : bars) {
        // Local to this round of the loop, and the zoomer points to it, so the zoomer is deleted
        // at the end of the round, before the bar goes.
        RColorBar bar(window.get(), b.orientation, 4.0, 1.0, 8.0, 0.5);
        Delivered d;
        // The band is given by two values on the bar, 20 and 60, and not by corners; its place
        // across the bar comes from the bar itself.
        RZoomerZ *z = newZZoomer(&widget, &bar, 20, 60, &pixmap, &painter, AppStatus::Zooming);
        watch(z, &d);
        z->setStatusLabel(&mode, &readout);
        z->setDecimals(0);
        EXPECT_EQ(z->isHorizontal(), b.horizontal);
        // The mode limits handles to one direction, so that a drag cannot change the band across
        // the bar.
        EXPECT_EQ(z->handleMode(),
                  b.horizontal ? RZoomerNormal::HorizontalOnly : RZoomerNormal::VerticalOnly);
        // Values per device pixel along the bar.
        const double pixelsPerCm =
            b.horizontal ? window->xPixelsPerUnit * window->xUnitsPerCm
                         : std::abs(window->yPixelsPerUnit * window->yUnitsPerCm);
        // The 100 values are spread over 8 cm: at 40 pixels per cm that is 320 pixels, or 0.3125
        // values for each pixel.
        const double perPixel = 100.0 / (8.0 * pixelsPerCm);

        // Move the whole band by 10 pixels along the bar and 10 across it.
        const QPoint middle((z->left() + z->right()) / 2, (z->upper() + z->lower()) / 2);
        const int left = z->left(), lower = z->lower();
        press(&widget, middle);
        ASSERT_EQ(z->handle(), RZoomerNormal::Inside) << b.horizontal;
        // Both steps lead towards larger values: to the right on a horizontal bar, and up, so with
        // a negative y, on a vertical one. The other component is there to show that it is
        // ignored.
        const QPoint step = b.horizontal ? QPoint(10, 10) : QPoint(10, -10);
        move(&widget, middle + step, Qt::LeftButton);
        release(&widget, middle + step);
        if (b.horizontal) {
            EXPECT_EQ(z->left(), left + 10);
            EXPECT_EQ(z->lower(), lower) << "nothing moves across the bar";
        } else {
            EXPECT_EQ(z->left(), left) << "nothing moves across the bar";
            EXPECT_EQ(z->lower(), lower - 10);
        }
        EXPECT_TRUE(readout.text().startsWith(QLatin1String("Z-Range: ")))
            << qPrintable(readout.text());
        QTest::keyRelease(&widget, Qt::Key_Return);

        ASSERT_EQ(d.calls, 1);
        // The value range comes in the bottom and top of the rectangle for both orientations,
        // smaller value at the bottom. Shifting by 10 pixels adds 10 * perPixel to each end; the
        // tolerance of 1.5 pixels allows for corners rounded to whole pixels.
        EXPECT_NEAR(d.rect.bottom(), 20 + 10 * perPixel, 1.5 * perPixel) << b.horizontal;
        EXPECT_NEAR(d.rect.top(), 60 + 10 * perPixel, 1.5 * perPixel) << b.horizontal;
        // The read-out still shows the delivered range after the zoom has ended, rounded to whole
        // numbers because setDecimals was given 0.
        EXPECT_EQ(readout.text(), QStringLiteral("Z-Range: %1 - %2")
                                      .arg(std::round(d.rect.bottom()))
                                      .arg(std::round(d.rect.top())));
        runDeferredDeletes();
    }
}

} // namespace

} // namespace zoomer_test
