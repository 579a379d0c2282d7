#include "planegeometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace planegeometry_test {

namespace {

struct Shape
{
    std::vector<double> x, y;
};

// Runs the three polygon tests on one shape; the integer one on the shape
// scaled by 10 (the shapes below have coordinates in tenths).
void expectInside(const Shape &s, double x, double y, int expected)
{
    std::vector<double> py = s.y;
    EXPECT_EQ(pointInPolygon(s.x.data(), py.data(), int(s.x.size()), x, y), expected)
        << "arrays at " << x << "," << y;
    EXPECT_EQ(py, s.y) << "the caller's vertices stay as they were";

    QPolygonF pf;
    QPolygon pi;
    for (size_t i = 0; i < s.x.size(); ++i) {
        pf << QPointF(s.x[i], s.y[i]);
        pi << QPoint(int(s.x[i] * 10), int(s.y[i] * 10));
    }
    EXPECT_EQ(pointInPolygonRay(pf, x, y), expected) << "ray at " << x << "," << y;
    EXPECT_EQ(pointInIntPolygon(pi, int(x * 10), int(y * 10)), expected)
        << "int at " << x << "," << y;
}

} // namespace

TEST(PlaneGeometryTest, UnitSquareNeedsItsClosingVertex)
{
    const Shape closed = {{0, 1, 1, 0, 0}, {0, 0, 1, 1, 0}};
    expectInside(closed, 0.5, 0.5, 1);
    expectInside(closed, 1.5, 0.5, 0);
    expectInside(closed, -0.5, 0.5, 0);
    expectInside(closed, 0.5, 1.5, 0);
    expectInside(closed, 0.5, -0.5, 0);

    // Without the repeated first vertex the left edge is missing and a point
    // left of the square sees one crossing less.
    const Shape open = {{0, 1, 1, 0}, {0, 0, 1, 1}};
    expectInside(open, 0.5, 0.5, 1);
    expectInside(open, -0.5, 0.5, 1);
    expectInside(open, 1.5, 0.5, 0);
}

TEST(PlaneGeometryTest, ConcavePolygon)
{
    // A "U" open at the top: the notch between x 0.3 and 0.7 above y 0.4.
    const Shape u = {{0, 1, 1, 0.7, 0.7, 0.3, 0.3, 0, 0}, {0, 0, 1, 1, 0.4, 0.4, 1, 1, 0}};
    expectInside(u, 0.5, 0.2, 1);
    expectInside(u, 0.5, 0.6, 0);
    expectInside(u, 0.1, 0.8, 1);
    expectInside(u, 0.9, 0.8, 1);
    expectInside(u, 1.1, 0.8, 0);
}

TEST(PlaneGeometryTest, VertexLevelWithThePointIsNotCountedTwice)
{
    // The right vertex (2, 1) lies level with the test point (1, 1).
    const Shape triangle = {{0, 2, 0, 0}, {0, 1, 2, 0}};
    expectInside(triangle, 1.0, 1.0, 1);
    expectInside(triangle, 2.5, 1.0, 0);
    // A point on an edge, met by the ray at the point itself, counts as inside.
    expectInside(triangle, 1.0, 0.5, 1);
}

TEST(PlaneGeometryTest, VertexAtZeroIsOnlyMovedByTheRayTest)
{
    // The vertex (2, 0) level with the test point (0, 0): the array test
    // moves it relatively (so not at all) and counts both of its edges.
    const double px[] = {-1, 2, -1, -1};
    double py[] = {-1, 0, 1, -1};
    EXPECT_EQ(pointInPolygon(px, py, 4, 0.0, 0.0), 0);
    EXPECT_EQ(py[1], 0.0);

    QPolygonF polygon;
    for (int i = 0; i < 4; ++i)
        polygon << QPointF(px[i], py[i]);
    EXPECT_EQ(pointInPolygonRay(polygon, 0.0, 0.0), 1);
    EXPECT_EQ(pointInIntPolygon(QPolygon(polygon.toPolygon()), 0, 0), 1);
}

TEST(PlaneGeometryTest, DegeneratePolygons)
{
    const double px[] = {0, 1};
    double py[] = {0, 1};
    EXPECT_EQ(pointInPolygon(px, py, 0, 0.5, 0.5), 0);
    EXPECT_EQ(pointInPolygon(px, py, 1, 0.5, 0.5), 0);
    EXPECT_EQ(pointInPolygonRay(QPolygonF(), 0.0, 0.0), 0);
    EXPECT_EQ(pointInIntPolygon(QPolygon(), 0, 0), 0);
}

TEST(PlaneGeometryTest, LineIntersections)
{
    struct Case
    {
        double x1, y1, x2, y2, x3, y3, x4, y4;
        int found;
        double x, y;
    } cases[] = {
        {0, 0, 1, 1, 0, 1, 1, 2, 0, 0, 0},           // parallel
        {2, 0, 2, 1, 0, 0, 1, 1, 1, 2, 2},           // vertical x = 2 and y = x
        {0, 0, 1, 1, 2, 0, 2, 1, 1, 2, 2},           // y = x and vertical x = 2
        {2, 0, 2, 1, 3, 0, 3, 1, 0, 0, 0},           // both vertical
        {0, 0, 1, 1, 0, 1, 1, 0, 1, 0.5, 0.5},       // crossing diagonals
        {0, 3, 5, 3, 2, 0, 2, 1, 1, 2, 3},           // horizontal and vertical
        {1, 1, 1, 1, 0, 0, 1, 2, 0, 0, 0},           // first line a point
        {0, 0, 1, 2, 3, 3, 3, 3, 0, 0, 0},           // second line a point
        {0, 0, 4, 2, 0, 2, 4, 0, 1, 2, 1},           // lines, not segments: beyond ends too
        {0, 0, 1, 1, 10, 0, 11, -1, 1, 5, 5},
    };
    for (const Case &c : cases) {
        double x = -99, y = -99;
        const int found = FindLineIntersect(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, &x, &y);
        EXPECT_EQ(found, c.found) << c.x1 << "," << c.y1 << " " << c.x3 << "," << c.y3;
        if (c.found) {
            EXPECT_DOUBLE_EQ(x, c.x);
            EXPECT_DOUBLE_EQ(y, c.y);
        }
    }
}

TEST(PlaneGeometryTest, RectangleIntersections)
{
    double x = -99, y = -99;
    EXPECT_EQ(FindRectIntersect(5, 5, 15, 5, 0, 0, 10, 10, &x, &y), 1);
    EXPECT_DOUBLE_EQ(x, 10.0);
    EXPECT_DOUBLE_EQ(y, 5.0);

    // The sides are tried in the order bottom, top, left, right.
    EXPECT_EQ(FindRectIntersect(5, 5, 5, 15, 0, 0, 10, 10, &x, &y), 1);
    EXPECT_DOUBLE_EQ(x, 5.0);
    EXPECT_DOUBLE_EQ(y, 10.0);
    EXPECT_EQ(FindRectIntersect(-5, -5, 15, 15, 0, 0, 10, 10, &x, &y), 1);
    EXPECT_DOUBLE_EQ(x, 0.0);
    EXPECT_DOUBLE_EQ(y, 0.0);

    // A segment inside the rectangle crosses none of its sides.
    EXPECT_EQ(FindRectIntersect(2, 2, 3, 4, 0, 0, 10, 10, &x, &y), 0);

    // Only the segment's extent counts: the bottom side's line is met outside
    // the rectangle.
    EXPECT_EQ(FindRectIntersect(20, -5, 20, 5, 0, 0, 10, 10, &x, &y), 1);
    EXPECT_DOUBLE_EQ(x, 20.0);
    EXPECT_DOUBLE_EQ(y, 0.0);
}

TEST(PlaneGeometryTest, NearestPoint)
{
    const double xs[] = {0, 10, 3, 3, -4};
    const double ys[] = {0, 0, 4, 4, 1};
    EXPECT_EQ(nearestPointIndex(3.1, 3.9, xs, ys, 5, 1, 1), 2);  // the first of two equal
    EXPECT_EQ(nearestPointIndex(9, 1, xs, ys, 5, 1, 1), 1);
    // A large x scale makes x distances count little.
    EXPECT_EQ(nearestPointIndex(-3, 0.1, xs, ys, 5, 1, 1), 4);
    EXPECT_EQ(nearestPointIndex(-3, 0.1, xs, ys, 5, 1000, 1), 0);
    EXPECT_EQ(nearestPointIndex(0, 0, xs, ys, 0, 1, 1), -1);
    EXPECT_EQ(nearestPointIndex(0, 0, xs, ys, 5, 0, 1), -1);
    EXPECT_EQ(nearestPointIndex(0, 0, xs, ys, 5, 1, 0), -1);
    const double far[] = {1e20};
    EXPECT_EQ(nearestPointIndex(0, 0, far, far, 1, 1, 1), -1);
}

TEST(PlaneGeometryTest, RectangleContainsPointWithInclusiveEdges)
{
    const QRect r(2, 3, 10, 5); // right 11, bottom 7
    struct Case
    {
        int x, y, inside;
    } cases[] = {{2, 3, 1},  {11, 7, 1}, {12, 7, 0}, {11, 8, 0},
                 {1, 5, 0},  {5, 2, 0},  {6, 5, 1}};
    for (const Case &c : cases)
        EXPECT_EQ(rectContainsPoint(r, c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(PlaneGeometryTest, BoxWithAspectIsCentred)
{
    struct Case
    {
        double availW, x0, availH, y0, aspect;
        double w, x, h, y;
    } cases[] = {{10, 0, 4, 0, 2, 8, 1, 4, 0},
                 {10, 5, 4, 7, 2, 8, 6, 4, 7},
                 {4, 1, 10, 2, 2, 4, 1, 2, 6},
                 {6, 0, 3, 0, 2, 6, 0, 3, 0}};
    for (const Case &c : cases) {
        double w, x, h, y;
        fitBoxWithAspect(&w, &x, &h, &y, c.availW, c.x0, c.availH, c.y0, c.aspect);
        EXPECT_DOUBLE_EQ(w, c.w);
        EXPECT_DOUBLE_EQ(x, c.x);
        EXPECT_DOUBLE_EQ(h, c.h);
        EXPECT_DOUBLE_EQ(y, c.y);
    }
}

} // namespace planegeometry_test
