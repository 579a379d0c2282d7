#ifndef STATISTICS_H
#define STATISTICS_H

// Extremes, counts and bins of value arrays, and the automatic averaging
// scale lengths of the gridding estimator. Doubles mark a missing value with
// -1e10, integers with 0x80000002; results for input without present values
// are marker pairs, so callers test the returned count.

// Minimum and maximum of the values that differ from missing; the number of
// such values. Without any: min = -1e10 and max = 1e10 (absent values leave
// min = 1e10 and max = -1e10).
int minMaxOfValues(int n, const double *values, double missing, double *min, double *max);

// The same for integers: without present values min = -2147483646 and
// max = 2147483646 (absent values leave them the other way round).
int minMaxOfInts(int n, const int *values, int missing, int *min, int *max);

// Extremes of a series with the indices of their first occurrence, and the
// mean absolute difference of consecutive present values. Returns the number
// of present values; without any, min = -1e10, max = 1e10 and both indices -1.
int seriesExtremes(int n, const double *v, double missing, double *meanAbsDiff, int *minIndex,
                   double *min, int *maxIndex, double *max);

// Counts the values in nBins equal-width bins over lo..hi (hi itself falls
// into the last bin; values outside, the missing value among them, are
// ignored). centres and counts hold nBins entries; the first and last
// non-empty bins are -1 when all are empty.
void histogramCounts(const double *values, int n, double lo, double hi, int nBins, double *centres,
                     double *counts, int *firstNonEmpty, int *lastNonEmpty);

// Automatic averaging scale lengths, in permille of the axis ranges, from the
// mean distance on the page between up to 100 random points near the data
// and their nearest data neighbours. x and y are the data positions in axis
// units, v the values (-1e10 missing); xLength and yLength the axis lengths
// on the page. The random sequence restarts at every call, so results repeat.
void autoScaleLengths(int n, const double *x, const double *y, const double *v, double xMin,
                      double xMax, double xLength, double yMin, double yMax, double yLength,
                      double *sx, double *sy);

#endif
