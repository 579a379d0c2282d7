#ifndef BSPLINE_H
#define BSPLINE_H

// B-spline curves through the vertices of smoothed paths: a clamped uniform
// knot vector, the non-vanishing basis functions by the Cox-de Boor
// recurrence and a weighted sum of the control points. Written for rational
// curves; the paths use weights of 1. The degree is at most 9.

// N[0..degree] = the basis functions of the knot span at u. Does nothing for
// a degree outside 0 to 9.
void NURBSBasisFuns(double u, const double *U, double *N, int span, int degree);

// The curve point at u for the control points 0..n (n = number of points - 1)
// with knots U (n + degree + 2 values) and weights W.
void NURBSCurveEvalPoint(double *cx, double *cy, double u, const double *U, const double *px,
                         const double *py, const double *W, int n, int degree);

// count points of the curve at u = k / (count - 1), k = 0..count-1, on a
// clamped uniform knot vector: the curve starts at the first and ends at the
// last control point. Needs nPts > degree, count >= 2 and a degree of 0 to 9;
// otherwise the outputs are left untouched.
void NURBSCurveEvalXYPoints(double *outX, double *outY, int count, const double *px,
                            const double *py, int nPts, int degree);

#endif
