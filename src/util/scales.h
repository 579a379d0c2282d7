#ifndef SCALES_H
#define SCALES_H

// Axis scales, label precision, display rounding and tolerant comparison of
// doubles. Free functions over caller-owned data; none keeps state.

#include <QList>

// Rounds a..b outwards to whole minor steps and picks major steps so that
// roughly 3 to 6 majors cover the range. A descending range (a > b) gives
// negative steps. a = -1e10 gives start = firstMajor = -1e10 and
// end = minorStep = majorStep = 1e10 without computing anything.
void niceAxisScale(double a, double b, double *start, double *end, double *firstMajor,
                   double *minorStep, double *majorStep);

// Significant digits needed to tell the values of the range a..b apart;
// 15 for a range narrower than 1e-12.
int digitsForRange(double a, double b);

// Decimals needed to label a value of the size of x (0 for x = 0 or NaN).
int decimalsForValue(double x);

// Rounds half away from zero to the given decimals (negative decimals round
// to tens, hundreds, ...). A value that would round to zero keeps its first
// significant digit; values too large to round (|x| * 10^decimals >= 1e14),
// zero and non-finite values come back unchanged.
double roundDecimals(double x, int decimals);
float roundDecimalsF(float x, int decimals);

// True when a and b differ relatively by more than relTol, or either is not
// finite. Ranges and domains treat values as equal with relTol 1e-9.
bool differsRelative(double a, double b, double relTol);

// Moves the ends of a range apart when they are equal within 1e-9
// relatively (by 5 percent of their mean, at least 0.001 and at most 1).
// False, with nothing changed, when the range is not degenerate.
bool widenDegenerateRange(double *a, double *b);

// First index whose value lies within percent of x (relatively, at least
// 1e-12); 0x80000002 when values is absent, n <= 0 or nothing is near.
int indexOfNearValue(const double *values, int n, double x, double percent);

// Class of v among four ascending thresholds: 3 for t1 <= v < t2, 2 for
// t2 <= v < t3, 1 for t3 <= v < t4, 0 for v >= t4, 4 below t1 or NaN.
int classifyByThresholds(double v, double t1, double t2, double t3, double t4);

// Remainder with the sign of a, as Fortran's MOD: a - trunc(a / b) * b;
// 0 when a or b is 0.
double FORTRAN_mod(double a, double b);

// Each value v becomes (v - c) * a + b.
void transformValuesLinear(QList<double> &values, double a, double b, double c);

// n positions whose spacing grows by ratio from one to the next, scaled so
// that out[2] lies at from and out[n-3] at to. Needs n >= 6; smaller n
// writes nothing.
void geometricPositions(double *out, int n, double from, double to, double ratio);

#endif
