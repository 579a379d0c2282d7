// The point getter: entering points with the mouse in a window, their
// delivery in axis values (longitude and latitude on maps), the ways an
// entry ends, and what the getter leaves behind.

#include "rpointgetter.h"

#include "canvasevents.h"

#include "appstatus.h"
#include "rgeographicmap.h"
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
#include <vector>

namespace pointgetter_test {

namespace {

using namespace canvastest;

// Gives neighbouring pixels different colours, so that comparing whole images shows a leftover
// line even if it is only one pixel wide. Pixel (10, 20) becomes red 70, green 4 (260 modulo 256)
// and blue 30.
QPixmap patternPixmap(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 7) % 256, (y * 13) % 256, (x + y) % 256));
    return QPixmap::fromImage(img);
}

// What a getter delivered: copies of the values, as the receivers take
// them before the arrays go.
struct Delivered
{
    int calls = 0;
    // Read inside the signal, because only there can a test see whether the status was given back
    // before the receivers run.
    int statusAtSignal = 0;
    std::vector<QPointF> points;
};

class PointGetterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        widget.setMouseTracking(true);
        widget.resize(640, 480);
        pixmap = patternPixmap(640, 480);
        // This copy must be taken before a getter draws into the picture; it is the reference for
        // the tests that expect the picture restored.
        original = pixmap.toImage();
        painter.begin(&pixmap);
        window = std::make_unique<RWindow>(nullptr, 0.0, 100.0, 12.0, 2.0, -50.0, 50.0, 8.0, 2.0,
                                           &painter);
        AppStatus::instance().setStatus(AppStatus::Ready);
        instructions.setText(QStringLiteral("Ready"));
    }
    void TearDown() override
    {
        // Ended getters go first, while the painter and the picture they were given still exist.
        // The painter is closed afterwards.
        runDeferredDeletes();
        painter.end();
        AppStatus::instance().setStatus(0);
    }

    // Starts a getter with no given points on the fixture's widget, picture and arrays. Points are
    // appended to the record at each signal and not cleared, so tests check the number of calls as
    // well.
    RPointGetter *start(RWindow *w, int maximum, bool fill, QRect limit = QRect())
    {
        RPointGetter *g = RPointGetter::create(&widget, w, x, y, maximum, 0, &pixmap, &painter,
                                               limit, AppStatus::GettingPoints, fill, 12, 90);
        QObject::connect(g, &RPointGetter::gotPoints,
                         [this](RPointGetter *, double *xs, double *ys, int n) {
                             ++delivered.calls;
                             delivered.statusAtSignal = AppStatus::instance().status();
                             for (int i = 0; i < n; ++i)
                                 delivered.points.emplace_back(xs[i], ys[i]);
                         });
        return g;
    }
    // Turns a pixel into axis values independently of the getter: the left and bottom plot edges
    // give the range starts, and each pixel further adds 1 / xPixelsPerUnit or 1 / yPixelsPerUnit.
    QPointF valueAt(QPoint p) const
    {
        return {(p.x() - window->plotLeft) / window->xPixelsPerUnit + window->rangeX0,
                (p.y() - window->plotBottom) / window->yPixelsPerUnit + window->rangeY0};
    }
    // The result is a whole pixel, so valueAt(pixel(vx, vy)) returns the values only to within
    // about a pixel; tests starting from axis values need that tolerance.
    QPoint pixel(double vx, double vy) const
    {
        return {window->toPixelX(vx), window->toPixelY(vy)};
    }
    // Compares order and values with the pixels clicked. The size check protects the indexing
    // below, but a failing ASSERT leaves only this helper and the calling test goes on.
    void expectPoints(const std::vector<QPoint> &pixels)
    {
        ASSERT_EQ(delivered.points.size(), pixels.size());
        for (size_t i = 0; i < pixels.size(); ++i) {
            EXPECT_DOUBLE_EQ(delivered.points[i].x(), valueAt(pixels[i]).x()) << i;
            EXPECT_DOUBLE_EQ(delivered.points[i].y(), valueAt(pixels[i]).y()) << i;
        }
    }

    // Declared first and so destroyed last, after the picture, painter, window and arrays. A test
    // must therefore end its getter, or the getter would stay on the widget after the things it
    // was given are gone.
    QWidget widget;
    QPixmap pixmap;
    QImage original;
    QPainter painter;
    std::unique_ptr<RWindow> window;
    QLabel instructions, readout;
    // Getters read given points from these arrays and write results into them. The largest maximum
    // used here is 5000, which leaves one element over.
    double x[5001] = {}, y[5001] = {};
    Delivered delivered;
};

TEST_F(PointGetterTest, OneClickCompletesASinglePoint)
{
    // The guarded pointer turns null when the getter is deleted, which the end of this test
    // checks.
    QPointer<RPointGetter> g = start(window.get(), 1, true);
    g->setStatusLabel(&instructions, &readout, 2, 2);
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::GettingPoints));
    EXPECT_EQ(instructions.text(),
              QStringLiteral(
                  "Get Points:   L-MSE add point,  R-MSE delete point,  ENTER accept,  ESC abort"));
    EXPECT_EQ(widget.focusPolicy(), Qt::StrongFocus);
    // An ASSERT, because the next line dereferences the cursor.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);

    const QPoint p = pixel(25, 10);
    press(&widget, p);
    EXPECT_EQ(delivered.calls, 0) << "presses are swallowed";
    release(&widget, p);

    ASSERT_EQ(delivered.calls, 1);
    EXPECT_EQ(delivered.statusAtSignal, int(AppStatus::Ready));
    expectPoints({p});
    EXPECT_NEAR(delivered.points[0].x(), 25, 1 / window->xPixelsPerUnit);
    EXPECT_EQ(x[0], delivered.points[0].x()) << "written into the caller's arrays";
    EXPECT_EQ(widget.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The getter is deleted only when deferred deletes run, not within the release that ended it.
    // The label is checked after that.
    runDeferredDeletes();
    EXPECT_TRUE(g.isNull());
    EXPECT_EQ(instructions.text(), QStringLiteral("Ready"));
}

TEST_F(PointGetterTest, RightClickDeletesTheNearestPointAndEntryStartsAgain)
{
    start(window.get(), 2, true);
    const QPoint a(150, 200), trailing(300, 250), b(400, 150), c(420, 300);
    click(&widget, a);
    move(&widget, trailing);
    // The deletion brings the count back to 0. If it failed, the click on b would already be the
    // second of two points and would deliver a and b.
    click(&widget, a + QPoint(3, -2), Qt::RightButton); // deletes a
    EXPECT_EQ(delivered.calls, 0);
    click(&widget, b);
    move(&widget, QPoint(200, 200));
    click(&widget, c); // clicked away from the last move
    ASSERT_EQ(delivered.calls, 1);
    expectPoints({b, c});
}

TEST_F(PointGetterTest, RightClickTakesTheNearestOfSeveral)
{
    RPointGetter *g = start(window.get(), 10, false);
    const QPoint a(100, 100), b(200, 100), c(300, 100);
    click(&widget, a);
    click(&widget, b);
    click(&widget, c);
    ASSERT_EQ(g->count(), 3);
    // The squared distances are 9000 to a, 1000 to b and 13000 to c, so b goes.
    click(&widget, QPoint(190, 130), Qt::RightButton);
    EXPECT_EQ(g->count(), 2);
    // Halfway between a and c: the earlier one goes.
    click(&widget, QPoint(200, 100), Qt::RightButton);
    EXPECT_EQ(g->count(), 1);
    QTest::keyRelease(&widget, Qt::Key_Return);
    expectPoints({c});
}

TEST_F(PointGetterTest, ReturnDeliversThePolygonInEntryOrderAndRestoresThePicture)
{
    RPointGetter *g = start(window.get(), 5000, true);
    const std::vector<QPoint> corners = {{120, 100}, {380, 140}, {250, 330}};
    for (const QPoint &p : corners) {
        move(&widget, p);
        click(&widget, p);
    }
    move(&widget, QPoint(200, 400));
    // The trailing point follows the mouse and is part of points(), but it is not delivered: the
    // corners compared below are only the three clicked.
    EXPECT_EQ(g->points().size(), 4) << "three points and the trailing one";
    EXPECT_EQ(g->points().last(), QPoint(200, 400));
    EXPECT_NE(pixmap.toImage(), original) << "the polygon is drawn into the picture";
    QTest::keyPress(&widget, Qt::Key_Return);
    EXPECT_EQ(delivered.calls, 0) << "the entry ends at the key release";
    QTest::keyRelease(&widget, Qt::Key_Return);
    ASSERT_EQ(delivered.calls, 1);
    expectPoints(corners);
    EXPECT_EQ(pixmap.toImage(), original);
}

TEST_F(PointGetterTest, DoubleClickEndsWithoutAPointForItsSecondRelease)
{
    start(window.get(), 100, false);
    const QPoint a(100, 100), b(250, 180);
    click(&widget, a);
    // Both releases happen at b. If the second one counted as a click too, the result would be a,
    // b, b.
    doubleClick(&widget, b);
    ASSERT_EQ(delivered.calls, 1);
    expectPoints({a, b});
}

TEST_F(PointGetterTest, EscapeDeliversNoPoint)
{
    start(window.get(), 100, true);
    click(&widget, QPoint(100, 100));
    click(&widget, QPoint(200, 100));
    QTest::keyRelease(&widget, Qt::Key_Escape);
    // An aborted entry still signals once, with a count of 0, so receivers learn that it is over.
    ASSERT_EQ(delivered.calls, 1);
    EXPECT_TRUE(delivered.points.empty());
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Ready));
    EXPECT_EQ(pixmap.toImage(), original);
}

TEST_F(PointGetterTest, OnlyClicksAndMovesInsideTheLimitCount)
{
    // The limit covers x 200 to 299 and y 150 to 249, so (100, 100) and (120, 100) lie outside,
    // (250, 200) and (260, 210) inside.
    RPointGetter *g = start(window.get(), 3, false, QRect(200, 150, 100, 100));
    g->setStatusLabel(nullptr, &readout, 1, 1);
    readout.setText(QStringLiteral("before"));
    click(&widget, QPoint(100, 100));
    move(&widget, QPoint(120, 100));
    EXPECT_EQ(g->count(), 0);
    EXPECT_EQ(readout.text(), QStringLiteral("before"));
    click(&widget, QPoint(250, 200));
    move(&widget, QPoint(260, 210));
    EXPECT_EQ(g->count(), 1);
    static const QRegularExpression format(QStringLiteral("^1 / 3:  (\\S+) / (\\S+)$"));
    const QRegularExpressionMatch m = format.match(readout.text());
    ASSERT_TRUE(m.hasMatch()) << qPrintable(readout.text());
    // The tolerance admits a readout rounded to one decimal.
    EXPECT_NEAR(m.captured(1).toDouble(), valueAt(QPoint(260, 210)).x(), 0.05);
    EXPECT_NEAR(m.captured(2).toDouble(), valueAt(QPoint(260, 210)).y(), 0.05);
    // The limit never reaches beyond the picture.
    RPointGetter *wide = RPointGetter::create(&widget, window.get(), x, y, 1, 0, &pixmap,
                                              &painter, QRect(-50, -50, 2000, 2000),
                                              AppStatus::GettingPoints, false, 12, 90);
    EXPECT_EQ(wide->limit(), pixmap.rect());
    // The getter made last filters first: each Escape ends one.
    QTest::keyRelease(&widget, Qt::Key_Escape);
    // The newer getter has to keep the key release to itself; passed on, a single Escape would end
    // both.
    EXPECT_TRUE(g->isRunning());
    QTest::keyRelease(&widget, Qt::Key_Escape);
    EXPECT_FALSE(g->isRunning());
}

TEST_F(PointGetterTest, PointsOnAMapComeAsLongitudeAndLatitude)
{
    RGeographicMap map(-180, 180, -80, 80);
    RWindow mapWindow(nullptr, &map, 12.0, 2.0, 8.0, 2.0, &pixmap);
    RPointGetter::create(&widget, &mapWindow, x, y, 2, 0, &pixmap, &painter, QRect(),
                         AppStatus::GettingPoints, false, 12, 90);
    const QPointF places[] = {{30, -20}, {-150, 45}};
    for (const QPointF &place : places) {
        double u = place.x(), v = place.y();
        // Projects in place: u and v go in as longitude and latitude and come out in the map's
        // plane, which the window turns into pixels. The getter has to undo both steps.
        ASSERT_TRUE(map.project(u, v));
        click(&widget, QPoint(mapWindow.toPixelX(u), mapWindow.toPixelY(v)));
    }
    // Degrees of longitude per pixel across the plot. Clicks fall on whole pixels, so two pixels
    // of error are allowed.
    const double degreesPerPixel = 360.0 / (mapWindow.plotRight - mapWindow.plotLeft);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(x[i], places[i].x(), 2 * degreesPerPixel) << i;
        EXPECT_NEAR(y[i], places[i].y(), 2 * degreesPerPixel) << i;
    }
}

TEST_F(PointGetterTest, GivenPointsAreShownAndKept)
{
    x[0] = 10;
    y[0] = 20;
    x[1] = 60;
    y[1] = -30;
    // The 2 says how many points the arrays already hold; they count towards the maximum of 4.
    RPointGetter *g = RPointGetter::create(&widget, window.get(), x, y, 4, 2, &pixmap, &painter,
                                           QRect(), AppStatus::GettingPoints, false, 12, 90);
    EXPECT_EQ(g->count(), 2);
    EXPECT_EQ(g->points().first(), pixel(10, 20));
    const QPoint extra(300, 300);
    click(&widget, extra);
    QTest::keyRelease(&widget, Qt::Key_Enter);
    EXPECT_EQ(g->count(), 3);
    // Given points are held as pixels and converted back on delivery, so they return to within a
    // pixel, not exactly.
    EXPECT_NEAR(x[0], 10, 1 / window->xPixelsPerUnit);
    EXPECT_NEAR(y[1], -30, std::abs(1 / window->yPixelsPerUnit));
    EXPECT_DOUBLE_EQ(x[2], valueAt(extra).x());
}

TEST_F(PointGetterTest, AGetterGoingWithItsCanvasGivesStatusAndCursorBack)
{
    auto *canvas = new QWidget;
    RPointGetter::create(canvas, window.get(), x, y, 10, 0, &pixmap, &painter, QRect(),
                         AppStatus::GettingPoints, true, 12, 90);
    click(canvas, QPoint(100, 100));
    click(canvas, QPoint(200, 120));
    // Two of ten points are entered, so the entry is still running and no key or click ends it;
    // deleting the canvas alone must restore everything.
    delete canvas;
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Ready));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(pixmap.toImage(), original);
}

TEST_F(PointGetterTest, WithoutPictureClicksAreSwallowed)
{
    RPointGetter *g = RPointGetter::create(&widget, window.get(), x, y, 1, 0, nullptr, nullptr,
                                           QRect(), AppStatus::GettingPoints, false, 12, 90);
    click(&widget, QPoint(100, 100));
    // With a maximum of 1, a click that counted would have completed the entry. Escape still has
    // to end it without a picture.
    EXPECT_TRUE(g->isRunning());
    EXPECT_EQ(g->count(), 0);
    QTest::keyRelease(&widget, Qt::Key_Escape);
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Ready));
}

} // namespace

} // namespace pointgetter_test
