#ifndef INTERPOLATION_H
#define INTERPOLATION_H

// Values of irregular profile samples (y measured at positions x) at chosen
// target positions, and straight-line fits. Plain functions over caller-owned
// arrays; a sample takes part only when both its x and its y differ from the
// missing value (exact comparison, so a NaN counts as present). Arrays are
// never reordered in place.

// index receives the permutation of 0..n-1 that orders values ascending
// (heap sort, not stable).
void indexSort(int n, const double *values, int *index);

// Index i of the interval [xs[i], xs[i+1]] of a strictly monotonic array
// (ascending or descending, n >= 2) that holds x; -1 outside the array's
// range, for NaN and for fewer than two values.
int findInterval(const double *xs, int n, double x);

// Linear interpolation in the first segment, in array order, that brackets
// xTarget and has both ends present; missing when none does.
double interpolateAt(int n, const double *x, const double *y, double missing, double xTarget);

// interpolateAt for each of m targets.
void interpolateAtMany(int n, const double *x, const double *y, double missing, int m,
                       const double *xTargets, double *yOut);

// Weighted least-squares line through the pairs whose x and y differ from
// -1e10, with uncertainties sig (weights 1 / sig²). Returns the number of
// pairs used; 0, with slope, intercept, variances, covariance, correlation,
// rms and chi2 all 0, for n < 2 or a determinant below 1e-12. The
// covariance is that of slope and intercept; chi2 is divided by count - 2
// when count > 2.
int leastSquaresLineWeighted(int n, const double *x, const double *y, const double *sig,
                             double *xMean, double *yMean, double *slope, double *intercept,
                             double *varSlope, double *varIntercept, double *covariance,
                             double *correlation, double *rms, double *chi2);

// The same fit with every uncertainty 1.
int leastSquaresLine(int n, const double *x, const double *y, double *xMean, double *yMean,
                     double *slope, double *intercept, double *varSlope, double *varIntercept,
                     double *covariance, double *correlation, double *rms, double *chi2);

// Local straight-line least-squares values at m ascending targets: each
// target fits the samples of a window that follows the target spacing,
// widened until the samples straddle the target and cover 30 percent of the
// window. Targets outside the data are extrapolated; firstInside and
// lastInside name the first and last target inside the data range
// (-1 and -2 when none). quality is the mean distance of the used samples
// from the target relative to the window (smaller is closer). Targets that
// cannot be covered, or whose fit is degenerate, keep the missing value and
// the quality -missing. Returns 0, or 1 when there are fewer than two
// distinct abscissae (or memory is short).
int interpolateProfile(int n, const double *x, const double *y, double missing, int m,
                       const double *xTargets, double *yOut, double *quality, double *xMinOut,
                       double *xMaxOut, int *firstInside, int *lastInside);

// Averages at the targets with weights exp(-3 |dx| / L), L the target's
// length, cut off where 3 |dx| / L reaches 20. Returns the number of targets
// that received a value; the others are missing.
int movingAverage(int n, const double *x, const double *y, double missing, int m,
                  const double *xTargets, double *yOut, const double *lengths);

#endif
