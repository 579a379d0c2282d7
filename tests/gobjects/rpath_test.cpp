#include "rgeographicmap.h"
#include "rpath.h"
#include "rwindow.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

namespace rpath_test {

namespace {

class Paths : public ::testing::Test
{
protected:
    QImage device{800, 600, QImage::Format_ARGB32};
    RWindow plot{nullptr, 0.0, 100.0, 8.0, 1.0, 0.0, 50.0, 4.0, 1.0,
                 static_cast<QPaintDevice *>(&device)};
    RGeographicMap map{-30.0, 30.0, -20.0, 20.0};
    RWindow mapWindow{nullptr, &map, 20, 2, 10, 2, &device};

    RPath make(RWindow *w, int type, const QVector<double> &x, const QVector<double> &y,
               bool smooth = false, double fill = -1)
    {
        return RPath(w, type, x.constData(), y.constData(), x.size(), -1, fill, 1, 1, 0, smooth,
                     -1, 1, -1, 1, true, false, true);
    }
};

} // namespace

// Map longitudes are brought into one run across 0/360.
TEST_F(Paths, MapLongitudesNormalised)
{
    const struct {
        QVector<double> in, want;
    } cases[] = {
        {{350, 355, 5, 10}, {-10, -5, 5, 10}},  // downward jump: the run before it
        {{10, 5, 355, 350}, {10, 5, -5, -10}},  // upward jump: the run after it
        {{-10, 10}, {-10, 10}},                 // a change of sign is no jump
        {{-10, -20}, {350, 340}},               // no crossing: into 0..360
        {{-370, -365}, {350, 355}},             // below -360 first shifted once
    };
    for (const auto &c : cases) {
        QVector<double> lon = c.in;
        RPath::normalizeMapLongitudes(lon.data(), lon.size());
        EXPECT_EQ(lon, c.want);
    }
}

// Smoothing needs four control points; the curve has 5 points per control
// point, at most 1000.
TEST_F(Paths, SmoothedStroke)
{
    const struct {
        int n, strokePoints, nStroke;
    } cases[] = {{3, 3, 3}, {4, 20, -1}, {300, 1000, -1}};
    for (const auto &c : cases) {
        QVector<double> x, y;
        for (int i = 0; i < c.n; ++i) {
            x << i;
            y << (i % 2);
        }
        RPath p = make(&plot, RGObject::Polyline, x, y, true);
        EXPECT_EQ(p.strokeX.size(), c.strokePoints) << c.n;
        EXPECT_EQ(p.nStrokePts, c.nStroke) << c.n;
        EXPECT_EQ(p.strokeX.first(), x.first());
        EXPECT_DOUBLE_EQ(p.strokeX.last(), x.last());
    }
}

// Closed within a relative 1e-9; only closed paths are filled, with the
// colour truncated.
TEST_F(Paths, ClosedAndFilled)
{
    RPath closed = make(&plot, RGObject::Polygon, {10, 20, 20, 10 * (1 + 1e-12)},
                        {10, 10, 20, 10}, false, 2.7);
    RPath open = make(&plot, RGObject::Polygon, {10, 20, 20, 10 * (1 + 1e-6)}, {10, 10, 20, 10},
                      false, 2.7);
    EXPECT_TRUE(closed.isClosed());
    EXPECT_FALSE(open.isClosed());
    const QColor fill = plot.palette.colorAt(2);
    for (RPath *p : {&closed, &open}) {
        device.fill(Qt::transparent);
        QPainter painter(&device);
        p->draw(&painter, nullptr, &plot);
    }
    // The open one was drawn last: its inside stays empty.
    EXPECT_NE(device.pixelColor(plot.toPixelX(15), plot.toPixelY(12)), fill);
    device.fill(Qt::transparent);
    {
        QPainter painter(&device);
        closed.draw(&painter, nullptr, &plot);
    }
    EXPECT_EQ(device.pixelColor(plot.toPixelX(15), plot.toPixelY(12)), fill);
}

// A cross bar of size 5 is half a centimetre across the last segment; end
// symbols are restored with the preview but never hit.
TEST_F(Paths, EndSymbols)
{
    const double x[] = {10, 50};
    const double y[] = {25, 25};
    RPath p(&plot, RGObject::Polyline, x, y, 2, -1, -1, 1, 1, 0, false, RPath::FilledDot, 3,
            RPath::CrossBar, 5, true, false, true);
    QPixmap scratch(device.size());
    p.drawPreview(&scratch, &plot);
    ASSERT_TRUE(p.endSymbolRect.isValid());
    ASSERT_TRUE(p.startSymbolRect.isValid());
    EXPECT_EQ(p.savedOutlines.size(), 1);
    EXPECT_EQ(p.savedPieces.size(), 3);
    EXPECT_TRUE(p.boundingRect.contains(p.endSymbolRect));
    const QPoint end(plot.toPixelX(50), plot.toPixelY(25));
    EXPECT_TRUE(p.endSymbolRect.contains(end));
}

// A move that takes a map point out of the map leaves the path as it was.
TEST_F(Paths, MapMoveOutOfTheMap)
{
    RPath p = make(&mapWindow, RGObject::Polyline, {0, 25}, {0, 10});
    const QVector<double> before = p.x;
    const int dx = int(10 * mapWindow.xPixelsPerUnit);
    EXPECT_FALSE(p.moveBy(dx, 0, &mapWindow));
    EXPECT_EQ(p.x, before);
    EXPECT_TRUE(p.moveBy(-dx, 0, &mapWindow));
    EXPECT_LT(p.x[1], 25);
    EXPECT_TRUE(p.moveBy(dx, 0, &mapWindow));
    EXPECT_NEAR(p.x[1], 25, 1e-9);
    EXPECT_FALSE(p.moveBy(0, 0, &mapWindow));
}

} // namespace rpath_test
