// Cutting longitude/latitude lines at the 0/360 meridian into pieces, the
// closing of area pieces along the cut and over the poles, and the device
// polygons of the pieces on a map window.

#include "rgeographicmap.h"
#include "rmappolyline.h"
#include "rpolyline.h"
#include "rwindow.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace rmappolyline_test {

namespace {

using Points = std::vector<QPointF>;

Points pointsOf(const RPolyline *piece)
{
    return Points(piece->points().begin(), piece->points().end());
}

// The marked stretches of a piece as (first point, point count) pairs.
std::vector<std::pair<int, int>> runsOf(const RPolyline *piece)
{
    std::vector<std::pair<int, int>> runs;
    for (int k = 0; k < piece->runCount(); ++k)
        runs.emplace_back(piece->runStarts()[k], piece->runLengths()[k]);
    return runs;
}

struct Line {
    std::vector<double> lon, lat;
};

Line ring(double lat, double step, double start)
{
    Line l;
    for (double lon = start; lon <= start + 360 + 1e-9; lon += step) {
        l.lon.push_back(lon > 180 ? lon - 360 : lon);
        l.lat.push_back(lat);
    }
    return l;
}

const double OffCut = double(1.2e-7f);

} // namespace

// A table of lines and the pieces they give. Marked runs are checked where
// the case is about them.
TEST(MapPolylineSplit, PiecesAtTheCut)
{
    struct Case {
        const char *what;
        Line line;
        int nDrawn;
        std::vector<Points> pieces;
        std::vector<std::vector<std::pair<int, int>>> runs; // empty: not checked
    };
    const std::vector<Case> cases = {
        {"crossing once eastward", {{10, -10}, {5, 5}}, -1,
         {{{10, 5}, {0, 5}}, {{360, 5}, {350, 5}}}, {{{0, 2}}, {{0, 2}}}},
        {"crossing once westward with a slope", {{-10, 30}, {0, 8}}, -1,
         {{{350, 0}, {360, 2}}, {{0, 2}, {30, 8}}}, {}},
        {"near the date line, not cut", {{170, -170}, {5, 5}}, -1, {{{170, 5}, {190, 5}}}, {}},
        {"on the seam", {{0, 0, 0}, {-10, 0, 10}}, -1,
         {{{OffCut, -10}, {OffCut, 0}, {OffCut, 10}}}, {{{0, 3}}}},
        {"crossing twice, open", {{10, -10, -10, 10}, {0, 0, 10, 10}}, -1,
         // The first piece is closed along the cut from 0 to 10 before it
         // takes the second crossing, and the second closes back onto its
         // first point at the end. The closing points on the meridian form
         // one straight unmarked stretch, which the polyline keeps by its
         // last point.
         {{{10, 0}, {0, 0}, {0, 10}, {0, 10}, {10, 10}},
          {{360, 0}, {350, 0}, {350, 10}, {360, 10}, {360, 0}}},
         {{{0, 2}, {3, 2}}, {{0, 4}}}},
        {"through the north pole", {{10, -10}, {89, 89}}, -1,
         {{{10, 89}, {0, 89}}, {{360, 89}, {350, 89}}}, {}},
        {"partly drawn", {{10, 20, 30, 40, 50}, {1, 2, 3, 4, 5}}, 3,
         {{{10, 1}, {20, 2}, {30, 3}, {40, 4}, {50, 5}}}, {{{0, 3}}}},
        {"a ring sampled every 90 degrees", ring(80, 90, 0), -1,
         {{{OffCut, 80}, {90, 80}, {180, 80}, {270, 80}, {OffCut, 80}}}, {}},
    };
    for (const Case &c : cases) {
        Line line = c.line;
        QList<RPolyline *> pieces = RMapPolyline::split(line.lon.data(), line.lat.data(),
                                                        int(line.lon.size()), c.nDrawn);
        ASSERT_EQ(pieces.size(), int(c.pieces.size())) << c.what;
        for (int k = 0; k < pieces.size(); ++k) {
            EXPECT_EQ(pointsOf(pieces[k]), c.pieces[size_t(k)]) << c.what << " piece " << k;
            if (!c.runs.empty()) {
                EXPECT_EQ(runsOf(pieces[k]), c.runs[size_t(k)]) << c.what << " piece " << k;
            }
        }
        RMapPolyline::freePieces(pieces);
        EXPECT_TRUE(pieces.isEmpty());
    }
}

// A closed ring around a pole crosses the cut once and stays one piece,
// closed over the pole: from the cut on the east side round to the cut on
// the west side, up to the pole, across and back down.
TEST(MapPolylineSplit, RingsAroundThePolesCloseOverThePole)
{
    for (double lat : {80.0, -70.0}) {
        Line line = ring(lat, 10, 5);
        const int n = int(line.lon.size());
        QList<RPolyline *> pieces = RMapPolyline::split(line.lon.data(), line.lat.data(), n, -1);
        ASSERT_EQ(pieces.size(), 1);
        const Points p = pointsOf(pieces[0]);
        const double pole = lat > 0 ? 90 : -90;
        ASSERT_EQ(p.size(), size_t(n + 5));
        EXPECT_EQ(p.front(), QPointF(0, lat));
        // Eastward without a jump: every step is 10 degrees or less.
        for (size_t k = 1; k < size_t(n + 2); ++k)
            EXPECT_LE(p[k].x() - p[k - 1].x(), 10 + 1e-9) << k;
        EXPECT_EQ(p[size_t(n + 1)], QPointF(360, lat));
        EXPECT_EQ(p[size_t(n + 2)], QPointF(360, pole));
        EXPECT_EQ(p[size_t(n + 3)], QPointF(0, pole));
        EXPECT_EQ(p[size_t(n + 4)], QPointF(0, lat));
        // The ring is stroked, the closure over the pole only filled.
        EXPECT_EQ(runsOf(pieces[0]), (std::vector<std::pair<int, int>>{{0, n + 2}}));
        RMapPolyline::freePieces(pieces);
    }
}

// A closed polygon across the cut twice: two pieces, each closed along the
// cut back to its first point.
TEST(MapPolylineSplit, AreaAcrossTheCutTwiceClosesAlongIt)
{
    std::vector<double> lon = {10, -10, -10, 10, 10};
    std::vector<double> lat = {0, 0, 10.5, 10.5, 0};
    QList<RPolyline *> pieces = RMapPolyline::split(lon.data(), lat.data(), 5, -1);
    ASSERT_EQ(pieces.size(), 2);
    // The first piece climbs the cut in whole degrees from 0 (kept by the
    // last step, 10) before the crossing at 10.5; the second ends on the cut
    // at 10.5 and closes down onto its first point.
    EXPECT_EQ(pointsOf(pieces[0]),
              (Points{{10, 0}, {0, 0}, {0, 10}, {0, 10.5}, {10, 10.5}, {10, 0}}));
    EXPECT_EQ(runsOf(pieces[0]), (std::vector<std::pair<int, int>>{{0, 2}, {3, 3}}));
    EXPECT_EQ(pointsOf(pieces[1]),
              (Points{{360, 0}, {350, 0}, {350, 10.5}, {360, 10.5}, {360, 0}}));
    EXPECT_EQ(runsOf(pieces[1]), (std::vector<std::pair<int, int>>{{0, 4}}));
    RMapPolyline::freePieces(pieces);
}

TEST(MapPolylineSplit, CloseAlongCutSteps)
{
    struct Case {
        double lastLon, from, to;
        std::vector<double> lats; // latitudes added
    };
    // Less than 2 degrees: the middle. Else whole degrees from the start;
    // unmarked points on one meridian merge into the last one of the
    // straight stretch, so the polyline keeps the last step only.
    const std::vector<Case> cases = {
        {0, 3, 4.5, {3.75}},
        {360, 3, 1.5, {2.25}},
        {0, 3, 7, {7}},
        {360, 3, -1.5, {-1}},
        {10, 3, 7, {}},
    };
    for (const Case &c : cases) {
        RPolyline piece;
        piece.addPoint(QPointF(20, 50), true);
        piece.addPoint(QPointF(c.lastLon, c.from), true);
        RMapPolyline::closeAlongCut(&piece, RMapPolyline::OwnLatitude, c.to);
        std::vector<double> added;
        for (int k = 2; k < piece.points().size(); ++k) {
            EXPECT_EQ(piece.points()[k].x(), c.lastLon);
            added.push_back(piece.points()[k].y());
        }
        EXPECT_EQ(added, c.lats) << c.from << ".." << c.to;
    }
    // Closing onto the first point needs it on the same meridian.
    RPolyline open;
    open.addPoint(QPointF(20, 5), true);
    open.addPoint(QPointF(0, 40), true);
    RMapPolyline::closeAlongCut(&open, RMapPolyline::OwnLatitude, RMapPolyline::OwnLatitude);
    EXPECT_EQ(open.points().size(), 2);
    RMapPolyline::closeAlongCut(nullptr, 0, 0);
}

TEST(MapPolylineSplit, ZeroLongitudesMoveOffTheCutInTheCallersArray)
{
    std::vector<double> lon = {0, 5, -0.0};
    std::vector<double> lat = {1, 2, 3};
    QList<RPolyline *> pieces = RMapPolyline::split(lon.data(), lat.data(), 3, -1);
    EXPECT_EQ(lon[0], 1.199999957179898e-7);
    EXPECT_EQ(lon[1], 5);
    EXPECT_EQ(lon[2], 1.199999957179898e-7);
    RMapPolyline::freePieces(pieces);
    // Fewer than two points: one piece with what there is.
    pieces = RMapPolyline::split(lon.data(), lat.data(), 1, -1);
    ASSERT_EQ(pieces.size(), 1);
    EXPECT_EQ(pieces[0]->points().size(), 1);
    RMapPolyline::freePieces(pieces);
    pieces = RMapPolyline::split(nullptr, nullptr, 0, -1);
    ASSERT_EQ(pieces.size(), 1);
    EXPECT_TRUE(pieces[0]->points().isEmpty());
    RMapPolyline::freePieces(pieces);
}

// Device polygons on a plain map from -180 to 180 on a 1000 x 1000 device:
// a piece east of 180 is drawn once more shifted west, far points are
// clamped, and onlyVisible drops pieces outside the plot.
TEST(MapPolylineDevice, ShiftedCopiesAndClamping)
{
    QImage device(1000, 1000, QImage::Format_ARGB32);
    RGeographicMap map(-180.0, 180, -90, 90);
    RWindow window(nullptr, &map, 20, 2, 10, 2, &device);
    const QRect plot = window.plotRect;
    ASSERT_FALSE(plot.isEmpty());

    // 350..355 lies beyond the map's east end; its copy at -10..-5 is drawn.
    const QPolygonF east(QVector<QPointF>{{350, 0}, {355, 10}});
    QList<QPolygon> polygons = RMapPolyline::toDevicePolygons({east}, &window, true);
    ASSERT_EQ(polygons.size(), 1);
    EXPECT_EQ(polygons[0][0].x(), window.toPixelX(-10));
    EXPECT_EQ(polygons[0][1].y(), window.toPixelY(10));

    // 10..20 is drawn as it is and has no copy.
    polygons = RMapPolyline::toDevicePolygons({QPolygonF(QVector<QPointF>{{10, 0}, {20, 10}})}, &window, true);
    ASSERT_EQ(polygons.size(), 1);
    EXPECT_EQ(polygons[0][0].x(), window.toPixelX(10));

    // A piece that reaches far beyond the map stays in -10000..10000.
    polygons = RMapPolyline::toDevicePolygons({QPolygonF(QVector<QPointF>{{0, 0}, {179, 1e7}, {179, -1e7}})},
                                              &window, false);
    ASSERT_EQ(polygons.size(), 1);
    EXPECT_EQ(polygons[0][1].y(), -10000);
    EXPECT_EQ(polygons[0][2].y(), 10000);

    // A window without a map gives nothing.
    RWindow plain(nullptr, 0, 1, 10, 2, 0, 1, 10, 2, &device);
    EXPECT_TRUE(RMapPolyline::toDevicePolygons({east}, &plain, false).isEmpty());
}

// Only pieces with no point on the window's device are left out as
// invisible: a line whose points lie in the margin beside the plot still
// runs across the map.
TEST(MapPolylineDevice, VisiblePiecesHaveAPointOnTheDevice)
{
    QImage device(1000, 1000, QImage::Format_ARGB32);
    RGeographicMap map(-20.0, 20, -10, 10);
    RWindow window(nullptr, &map, 10, 8, 5, 6, &device);
    const QRect plot = window.plotRect;
    const QRect whole(0, 0, window.layoutWidth, window.layoutHeight);
    ASSERT_FALSE(plot.isEmpty());

    // Across the map from the margin on its west to the margin on its east.
    const QPolygonF across(QVector<QPointF>{{-30, 0}, {30, 0}});
    for (const QPointF &p : across) {
        const QPoint pixel(window.toPixelX(p.x()), window.toPixelY(p.y()));
        ASSERT_FALSE(plot.contains(pixel)) << pixel.x();
        ASSERT_TRUE(whole.contains(pixel)) << pixel.x();
    }
    EXPECT_EQ(RMapPolyline::toDevicePolygons({across}, &window, true).size(), 1);

    // Beyond the device on both sides: not drawn when only visible pieces
    // are asked for, drawn otherwise.
    const QPolygonF beyond(QVector<QPointF>{{-1000, 0}, {1000, 0}});
    EXPECT_TRUE(RMapPolyline::toDevicePolygons({beyond}, &window, true).isEmpty());
    EXPECT_FALSE(RMapPolyline::toDevicePolygons({beyond}, &window, false).isEmpty());
}

} // namespace rmappolyline_test
