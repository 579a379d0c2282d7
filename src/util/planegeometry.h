#ifndef PLANEGEOMETRY_H
#define PLANEGEOMETRY_H

// Point-in-polygon tests, line and rectangle intersections, the nearest point
// of a set, a point-in-rectangle test and the fitting of a box of fixed aspect
// ratio into an area.
//
// Polygons are tested edge by edge between consecutive vertices only: the
// closing edge back to the first vertex is not implied, so a closed polygon
// repeats its first vertex at the end.

#include <QPolygon>
#include <QPolygonF>
#include <QRect>

// 1 when (x, y) lies inside the polygon of n vertices, else 0. Vertices level
// with the test point count as moved up by 1e-6 of their y (not at y = 0).
// The caller's arrays are not changed.
int pointInPolygon(const double *px, double *py, int n, double x, double y);

// Crossing-number tests: 1 inside, 0 outside. Vertices level with the test
// point count as moved up by 1e-6 of their y (by 1e-6 at y = 0).
int pointInPolygonRay(const QPolygonF &polygon, double x, double y);
int pointInIntPolygon(const QPolygon &polygon, int x, int y);

// Intersection of the line through (x1, y1), (x2, y2) with the line through
// (x3, y3), (x4, y4); 1 when found, 0 for parallel, both vertical or
// degenerate lines.
int FindLineIntersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                      double y4, double *x, double *y);

// The first side line of the rectangle (rx0, ry0)-(rx1, ry1), in the order
// y = ry0, y = ry1, x = rx0, x = rx1, that the segment (x1, y1)-(x2, y2)
// crosses within the segment's own extent; 1 when found. The side's own
// extent is not tested.
int FindRectIntersect(double x1, double y1, double x2, double y2, double rx0, double ry0,
                      double rx1, double ry1, double *x, double *y);

// Index of the point nearest to (x0, y0), distances scaled per axis; the
// first of equally near points; -1 for no points or a zero scale.
int nearestPointIndex(double x0, double y0, const double *xs, const double *ys, int n,
                      double xScale, double yScale);

// 1 when the point lies within the rectangle, edges included.
int rectContainsPoint(const QRect &r, int x, int y);

// The largest box with w / h = aspect inside the area availW x availH at
// (x0, y0), centred in it.
void fitBoxWithAspect(double *w, double *x, double *h, double *y, double availW, double x0,
                      double availH, double y0, double aspect);

#endif
