#include "planegeometry.h"

#include <algorithm>

namespace {

// Crossing count of the ray from (x, y) towards +x with the polygon's edges;
// vertexY gives the vertex's y after the nudge that keeps a vertex level with
// the test point from being counted twice.
template <typename VertexX, typename VertexY>
int crossingParity(int n, VertexX vertexX, VertexY vertexY, double x, double y)
{
    if (n < 2)
        return 0;
    int crossings = 0;
    double xPrev = vertexX(0);
    double yPrev = vertexY(0);
    for (int i = 1; i < n; ++i) {
        const double xi = vertexX(i);
        const double yi = vertexY(i);
        if (yi != yPrev) {
            const double t = (y - yPrev) / (yi - yPrev);
            if (t >= 0.0 && t <= 1.0 && xPrev + t * (xi - xPrev) >= x)
                ++crossings;
        }
        xPrev = xi;
        yPrev = yi;
    }
    return crossings % 2;
}

double nudgedY(double vy, double y)
{
    if (vy != y)
        return vy;
    return y == 0.0 ? vy + 1e-6 : vy + y * 1e-6;
}

} // namespace

int pointInPolygon(const double *px, double *py, int n, double x, double y)
{
    // The nudge is relative only, so a vertex at y = 0 stays where it is. It
    // is applied to the values as read rather than stored back, so that
    // testing a point never moves the caller's polygon.
    return crossingParity(
        n, [px](int i) { return px[i]; },
        [py, y](int i) { return py[i] == y ? py[i] + py[i] * 1e-6 : py[i]; }, x, y);
}

int pointInPolygonRay(const QPolygonF &polygon, double x, double y)
{
    return crossingParity(
        polygon.size(), [&polygon](int i) { return polygon[i].x(); },
        [&polygon, y](int i) { return nudgedY(polygon[i].y(), y); }, x, y);
}

int pointInIntPolygon(const QPolygon &polygon, int x, int y)
{
    const double dy = y;
    return crossingParity(
        polygon.size(), [&polygon](int i) { return double(polygon[i].x()); },
        [&polygon, dy](int i) { return nudgedY(double(polygon[i].y()), dy); }, double(x), dy);
}

int FindLineIntersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                      double y4, double *x, double *y)
{
    const double d34x = x4 - x3;
    const double d34y = y4 - y3;
    const bool firstVertical = x2 == x1;
    const bool secondVertical = d34x == 0.0;

    if (firstVertical && y2 != y1 && !secondVertical) {
        const double s2 = d34y / d34x;
        *x = x1;
        *y = y3 - s2 * x3 + s2 * x1;
        return 1;
    }
    if (((firstVertical && y2 != y1) || secondVertical) && d34y != 0.0) {
        if (firstVertical)
            return 0;
        const double s1 = (y2 - y1) / (x2 - x1);
        *x = x3;
        *y = y1 - s1 * x1 + s1 * x3;
        return 1;
    }
    if (firstVertical || secondVertical)
        return 0;

    const double s1 = (y2 - y1) / (x2 - x1);
    const double s2 = d34y / d34x;
    if (s1 == s2)
        return 0;
    const double b1 = y1 - s1 * x1;
    const double b2 = y3 - s2 * x3;
    *x = (b2 - b1) / (s1 - s2);
    *y = *x * s1 + b1;
    return 1;
}

int FindRectIntersect(double x1, double y1, double x2, double y2, double rx0, double ry0,
                      double rx1, double ry1, double *x, double *y)
{
    const double sides[4][4] = {
        {rx0, ry0, rx1, ry0}, {rx0, ry1, rx1, ry1}, {rx0, ry0, rx0, ry1}, {rx1, ry0, rx1, ry1}};
    const double xLo = std::min(x1, x2), xHi = std::max(x1, x2);
    const double yLo = std::min(y1, y2), yHi = std::max(y1, y2);
    for (const auto &s : sides) {
        if (FindLineIntersect(x1, y1, x2, y2, s[0], s[1], s[2], s[3], x, y) == 1 && *x >= xLo
            && *x <= xHi && *y >= yLo && *y <= yHi)
            return 1;
    }
    return 0;
}

int nearestPointIndex(double x0, double y0, const double *xs, const double *ys, int n,
                      double xScale, double yScale)
{
    if (xScale == 0.0 || yScale == 0.0 || n < 1)
        return -1;
    int best = -1;
    double bestDistance = 1e32;
    for (int i = 0; i < n; ++i) {
        const double dy = (y0 - ys[i]) / yScale;
        const double dx = (x0 - xs[i]) / xScale;
        const double d = dy * dy + dx * dx;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

int rectContainsPoint(const QRect &r, int x, int y)
{
    return (x >= r.left() && x <= r.right() && y >= r.top() && y <= r.bottom()) ? 1 : 0;
}

void fitBoxWithAspect(double *w, double *x, double *h, double *y, double availW, double x0,
                      double availH, double y0, double aspect)
{
    *h = std::min(availW / aspect, availH);
    *w = *h * aspect;
    *x = (availW - *w) * 0.5 + x0;
    *y = (availH - *h) * 0.5 + y0;
}
