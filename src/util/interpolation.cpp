/*
 * Estimates sampled data at other abscissae: on the straight line between two neighbours, by a
 * line fitted to nearby samples, or as a distance-weighted mean. interpolateProfile() combines the
 * most parts: indexSort() orders the samples, equal abscissae are merged, and
 * leastSquaresLineWeighted() fits each window. The functions share no state and write to arrays of
 * the caller. Samples marked missing are left out; the line fits compare with HUX::MissingValue,
 * the other functions with the value they are passed.
 */
#include "interpolation.h"

#include "missingvalues.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

// Heapsort of the positions, the values themselves staying in place: for 3, 1, 2 the index becomes
// 1, 2, 0.
void indexSort(int n, const double *values, int *index)
{
    if (n < 2) {
        if (n == 1)
            index[0] = 0;
        return;
    }
    // 1-based views of the index table and the values.
    int *T = index - 1;
    // Counting from 1 puts the children of heap node i at 2i and 2i + 1, which the sift below
    // relies on.
    const double *a = values - 1;
    for (int k = 1; k <= n; ++k)
        T[k] = k;
    int l = n / 2 + 1;
    int ir = n;
    for (;;) {
        int t;
        double q;
        // While l is above 1 the heap is being built from the middle down. After that each turn
        // moves the largest remaining entry to the end and sifts the displaced one in from the
        // top.
        if (l > 1) {
            --l;
            t = T[l];
            q = a[t];
        } else {
            t = T[ir];
            q = a[t];
            T[ir] = T[1];
            if (--ir == 1) {
                T[1] = t;
                break;
            }
        }
        int i = l;
        int j = l + l;
        while (j <= ir) {
            // The larger child moves up as long as it exceeds q; t is stored once, where the
            // descent ends.
            if (j < ir && a[T[j]] < a[T[j + 1]])
                ++j;
            if (q < a[T[j]]) {
                T[i] = T[j];
                i = j;
                j += j;
            } else {
                j = ir + 1;
            }
        }
        T[i] = t;
    }
    for (int k = 0; k < n; ++k)
        index[k] -= 1;
}

// Gives the lower index i of the neighbours i and i + 1 that enclose x, or -1 when x is outside or
// there are fewer than two points. The order, rising or falling, is judged by the first two
// values.
int findInterval(const double *xs, int n, double x)
{
    if (!xs || n < 2)
        return -1;
    const bool ascending = xs[1] > xs[0];
    // lo is the end with the smaller value, whatever its index. For 10, 8, 5 and x = 6 the search
    // starts with lo = 2 and hi = 0, moves hi to 1 and returns 1.
    int lo = ascending ? 0 : n - 1;
    int hi = ascending ? n - 1 : 0;
    // Written as a negation so that a NaN is turned away too.
    if (!(x >= xs[lo] && x <= xs[hi]))
        return -1;
    if (std::abs(hi - lo) < 2)
        return std::min(lo, hi);
    while (std::abs(hi - lo) > 1) {
        const int mid = (lo + hi) / 2;
        if (x >= xs[lo] && xs[mid] > x)
            hi = mid;
        else if (x >= xs[mid] && xs[hi] >= x)
            lo = mid;
        else
            return -1; // not monotonic: the search would never end
    }
    return std::min(lo, hi);
}

// Uses the first pair of neighbouring samples that encloses the target, so x need not be sorted. A
// pair with a missing value is passed over, not bridged.
double interpolateAt(int n, const double *x, const double *y, double missing, double xTarget)
{
    if (n < 2 || !x || !y)
        return missing;
    for (int i = 0; i + 1 < n; ++i) {
        if (x[i] == missing || x[i + 1] == missing || y[i] == missing || y[i + 1] == missing)
            continue;
        if (x[i + 1] == x[i])
            continue;
        // The product is negative between the two abscissae and zero on either, in rising and
        // falling order alike. For x 2 and 4, y 10 and 20, the target 3 gives 10 * 1 / 2 + 10 =
        // 15.
        if ((xTarget - x[i + 1]) * (xTarget - x[i]) <= 0)
            return (y[i + 1] - y[i]) * (xTarget - x[i]) / (x[i + 1] - x[i]) + y[i];
    }
    return missing;
}

void interpolateAtMany(int n, const double *x, const double *y, double missing, int m,
                       const double *xTargets, double *yOut)
{
    for (int k = 0; k < m; ++k)
        yOut[k] = interpolateAt(n, x, y, missing, xTargets[k]);
}

// Fits y = slope * x + intercept with weights 1 / sig², so no sig of a used sample may be 0.
// Returns the number of samples used; 0 means no line, with the fit results left at 0.
int leastSquaresLineWeighted(int n, const double *x, const double *y, const double *sig,
                             double *xMean, double *yMean, double *slope, double *intercept,
                             double *varSlope, double *varIntercept, double *covariance,
                             double *correlation, double *rms, double *chi2)
{
    *slope = *intercept = *varSlope = *varIntercept = *covariance = 0.0;
    *correlation = *rms = *chi2 = 0.0;
    if (n < 2)
        return 0;
    const double M = HUX::MissingValue;
    double S = 0, Sx = 0, Sy = 0, Sxx = 0, Sxy = 0;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (x[i] == M || y[i] == M)
            continue;
        const double w = 1.0 / (sig[i] * sig[i]);
        S += w;
        Sx += w * x[i];
        Sy += w * y[i];
        Sxx += w * x[i] * x[i];
        Sxy += w * x[i] * y[i];
        ++count;
    }
    *xMean = S != 0.0 ? Sx / S : 0.0;
    *yMean = S != 0.0 ? Sy / S : 0.0;
    // Vanishes when all abscissae are equal, as no single line is then determined. For x 1, 2, 3
    // and y 2, 4, 6 with weight 1, D is 3 * 14 - 36 = 6, the intercept 0 and the slope 28 / 14 =
    // 2.
    const double D = S * Sxx - Sx * Sx;
    if (std::fabs(D) < 1e-12)
        return 0;
    *intercept = (Sy * Sxx - Sx * Sxy) / D;
    *slope = (Sxy - *intercept * Sx) / Sxx;
    *varSlope = S / D;
    *varIntercept = Sxx / D;
    // The inverse of the normal matrix has -Sx / D off the diagonal: slope
    // and intercept vary against each other for data right of the origin.
    *covariance = -Sx / D;

    // The residuals need the finished line and the deviations the means, hence a second pass with
    // the same samples left out.
    double r2 = 0, chi = 0, cxx = 0, cxy = 0, cyy = 0;
    for (int i = 0; i < n; ++i) {
        if (x[i] == M || y[i] == M)
            continue;
        const double r = y[i] - (*slope * x[i] + *intercept);
        r2 += r * r;
        chi += (r / sig[i]) * (r / sig[i]);
        const double dx = x[i] - *xMean;
        const double dy = y[i] - *yMean;
        cxx += dx * dx;
        cxy += dx * dy;
        cyy += dy * dy;
    }
    *rms = std::sqrt(r2 / count);
    *chi2 = count > 2 ? chi / (count - 2) : chi;
    const double f = count - 1;
    *correlation = (cxy / f) / std::sqrt((cyy / f) * (cxx / f));
    return count;
}

int leastSquaresLine(int n, const double *x, const double *y, double *xMean, double *yMean,
                     double *slope, double *intercept, double *varSlope, double *varIntercept,
                     double *covariance, double *correlation, double *rms, double *chi2)
{
    std::unique_ptr<double[]> sig(new (std::nothrow) double[static_cast<size_t>(std::max(n, 1))]);
    if (!sig) {
        *slope = *intercept = *varSlope = *varIntercept = *covariance = 0.0;
        *correlation = *rms = *chi2 = 0.0;
        return 0;
    }
    // With every sigma at 1 the fit is unweighted, and the variances refer to that unit error.
    std::fill(sig.get(), sig.get() + std::max(n, 1), 1.0);
    return leastSquaresLineWeighted(n, x, y, sig.get(), xMean, yMean, slope, intercept, varSlope,
                                    varIntercept, covariance, correlation, rms, chi2);
}

// The samples with both values present, in increasing x (the sort is
// stable for equal x), each with weight 1; their x range. Gives the count.
static int profileSortedPresentSamples(int n, const double *x, const double *y, double missing,
                                       int *order, double *xs, double *ys, double *ws,
                                       double *xMin, double *xMax)
{
    indexSort(n, x, order);
    int count = 0;
    for (int s = 0; s < n; ++s) {
        const int i = order[s];
        if (x[i] == missing || y[i] == missing)
            continue;
        xs[count] = x[i];
        ys[count] = y[i];
        ws[count] = 1.0;
        // The range is narrowed from the values the caller put in, so both must be set before the
        // call.
        if (x[i] <= *xMin)
            *xMin = x[i];
        if (x[i] > *xMax)
            *xMax = x[i];
        ++count;
    }
    return count;
}

// Equal abscissae would make the local fits singular: average them,
// pairwise in running order, in one pass. Gives the count left.
static int profileAverageEqualAbscissae(int count, double *xs, double *ys, double *ws)
{
    if (count <= 0)
        return count;
    int kept = 0;
    for (int i = 1; i < count; ++i) {
        // Three values 1, 3, 5 at one abscissa become 2 and then 3.5, so later ones weigh more.
        // Writing in place works because kept never passes i.
        if (xs[i] == xs[kept]) {
            ys[kept] = (ys[kept] + ys[i]) / 2.0;
        } else {
            ++kept;
            xs[kept] = xs[i];
            ys[kept] = ys[i];
            ws[kept] = ws[i];
        }
    }
    return kept + 1;
}

// Fits a line to the samples around each target and takes its value there. Returns 1 when there
// are too few distinct samples or no memory, with the outputs missing. quality is the mean
// distance of the used samples from the target in window widths, and -missing where there is no
// value.
int interpolateProfile(int n, const double *x, const double *y, double missing, int m,
                       const double *xTargets, double *yOut, double *quality, double *xMinOut,
                       double *xMaxOut, int *firstInside, int *lastInside)
{
    *firstInside = -1;
    *lastInside = -2;
    for (int k = 0; k < m; ++k) {
        yOut[k] = missing;
        quality[k] = -missing;
    }
    if (n < 2)
        return 1;
    const size_t size = static_cast<size_t>(n);
    std::unique_ptr<int[]> order(new (std::nothrow) int[size]);
    std::unique_ptr<double[]> xs(new (std::nothrow) double[size]);
    std::unique_ptr<double[]> ys(new (std::nothrow) double[size]);
    std::unique_ptr<double[]> ws(new (std::nothrow) double[size]);
    if (!order || !xs || !ys || !ws)
        return 1;

    double xMin = 1e10;
    double xMax = -1e10;
    int count = profileSortedPresentSamples(n, x, y, missing, order.get(), xs.get(), ys.get(),
                                            ws.get(), &xMin, &xMax);
    count = profileAverageEqualAbscissae(count, xs.get(), ys.get(), ws.get());
    if (count < 2 || xMax == xMin)
        return 1;

    *xMinOut = xMin;
    *xMaxOut = xMax;
    const int last = count - 1;
    for (int k = 0; k < m; ++k) {
        const double t = xTargets[k];
        // For rising targets these end as the first and last index inside the sampled range. The
        // starting values -1 and -2 describe an empty range.
        if (*firstInside == -1 && t >= xMin)
            *firstInside = k;
        if (t <= xMax)
            *lastInside = k;
        if (std::isnan(t))
            continue; // no sample brackets it

        double c = 0.0;
        double windowWidth = 1.0;
        int i0 = -1;
        int i1 = -1;
        // The window reaches h to each side, h being the mean distance to the neighbouring
        // targets: for targets 0, 10, 30 the middle one gets -5 to 25. Beyond the data, a window
        // of the same width is laid against the nearest end of the samples.
        if (m > 1) {
            double h;
            if (k == 0)
                h = std::fabs(xTargets[1] - xTargets[0]);
            else if (k == m - 1)
                h = std::fabs(xTargets[m - 1] - xTargets[m - 2]);
            else
                h = std::fabs(xTargets[k + 1] - xTargets[k - 1]) / 2.0;
            double lo;
            double hi;
            if (t > xMax) {
                lo = xMax - 2.0 * h;
                hi = xMax;
            } else if (t < xMin) {
                lo = xMin;
                hi = xMin + 2.0 * h;
            } else {
                lo = t - h;
                hi = t + h;
            }
            windowWidth = hi - lo;
            c = 1.0 / windowWidth;
            // The samples are in ascending order: the window is the run
            // from the first at or above lo to the last at or below hi.
            const double *begin = xs.get();
            const double *end = begin + count;
            const int from = static_cast<int>(std::lower_bound(begin, end, lo) - begin);
            const int to = static_cast<int>(std::upper_bound(begin, end, hi) - begin) - 1;
            if (lo <= hi && from <= to) {
                i0 = from;
                i1 = to;
            }
        } else {
            // A single target has no spacing to go by. The limit of 0.3 below then means 0.3 / 50,
            // or 0.6 percent of the sampled range.
            c = 50.0 / (xMax - xMin);
        }

        // Equal indices mean that the window held one sample or none. The two samples next to t
        // are taken instead; at an end of the data, where one side is lacking, the two outermost.
        if (m == 1 || i0 == i1) {
            // The last sample at or below t and the first above it.
            const double *begin = xs.get();
            const double *end = begin + count;
            const int above = static_cast<int>(std::upper_bound(begin, end, t) - begin);
            int ia = above - 1;
            int ib = above < count ? above : -1;
            if (ia == -1)
                ia = ib + 1;
            if (ib == -1)
                ib = ia - 1;
            i0 = std::min(ia, ib);
            i1 = std::max(ia, ib);
        }

        double span = 0.0;
        // Widens the run first until it encloses t, as far as the data reach, and then until it
        // spans 0.3 of the window: 9 units for a window of 30. Each turn moves an index or leaves
        // the loop, so it ends.
        for (;;) {
            if (i1 > i0)
                span = std::fabs(xs[i1] - xs[i0]) * c;
            bool needLow = xs[i0] > t && i0 >= 1;
            bool needHigh = xs[i1] < t && i1 < last;
            if (!needLow && !needHigh) {
                if (span >= 0.3)
                    break;
                needLow = i0 > 0;
                needHigh = i1 < last;
                if (!needLow && !needHigh)
                    break;
            }
            if (needLow)
                --i0;
            if (needHigh)
                ++i1;
        }

        if (span >= 0.3) {
            const int used = i1 - i0 + 1;
            double xm, ym, slope, intercept, vs, vi, cov, corr, rms, chi2;
            // A degenerate fit (nearly equal abscissae) gives no value rather
            // than a line through the origin.
            if (leastSquaresLineWeighted(used, xs.get() + i0, ys.get() + i0, ws.get() + i0, &xm,
                                         &ym, &slope, &intercept, &vs, &vi, &cov, &corr, &rms,
                                         &chi2)
                > 0) {
                yOut[k] = slope * t + intercept;
                double distance = 0.0;
                for (int i = i0; i <= i1; ++i)
                    distance += std::fabs(xs[i] - t);
                quality[k] = distance / used / windowWidth;
            }
        }
    }
    return 0;
}

// Averages the samples with weights exp(-3 * distance / length), so one at the full length counts
// about 0.05. Returns how many targets got a value; no length may be 0.
int movingAverage(int n, const double *x, const double *y, double missing, int m,
                  const double *xTargets, double *yOut, const double *lengths)
{
    double E[201];
    for (int i = 0; i <= 200; ++i)
        E[i] = std::exp(-0.1 * i);
    int filled = 0;
    for (int k = 0; k < m; ++k) {
        yOut[k] = missing;
        const double t = xTargets[k];
        const double s = 3.0 / lengths[k];
        double W = 0.0;
        double Y = 0.0;
        for (int i = 0; i < n; ++i) {
            if (x[i] == missing || y[i] == missing)
                continue;
            const double d = std::fabs(t - x[i]) * s;
            // Keeps j at 199 or below, so E[j + 1] stays inside the table. With length 6 and
            // distance 1, d is 0.5, u is 5 and the weight E[5], about 0.61.
            if (d < 20.0) {
                const double u = 10.0 * d;
                const int j = static_cast<int>(u);
                const double f = u - j;
                const double w = (1.0 - f) * E[j] + f * E[j + 1];
                W += w;
                Y += w * y[i];
            }
        }
        // Without a sample near enough the target keeps the missing value.
        if (W > 0.0) {
            yOut[k] = Y / W;
            ++filled;
        }
    }
    return filled;
}
