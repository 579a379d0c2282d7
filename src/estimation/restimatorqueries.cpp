// Queries on a set-up and gridded estimator: point estimates in data
// coordinates, the nearest datum and node, bilinear interpolation of the
// field and the rejection of data that stray too far from it.
#include "restimator.h"

#include "interpolation.h"
#include "missingvalues.h"
#include "rprogress.h"

#include <cmath>

namespace {

// Reported as both error and spread where interpolation finds no usable node, while the estimate
// itself comes back as the missing value.
constexpr double OutsideQuality = 1000.0;

inline int queriesClampedBucket(double t, int n)
{
    if (t >= n)
        return n - 1;
    // Written as a negation so that NaN, which fails every comparison, also ends in bucket 0.
    if (!(t >= 0.0))
        return 0;
    return int(t);
}

// A node's spread that a field without one (DIVA's) leaves: the float of
// the missing value.
inline bool isMissingSpread(double s)
{
    return s <= float(HUX::MissingValue);
}

// Lets callers pass null for a result they don't need; the value is narrowed to T on storing.
template <typename T>
void setIf(T *out, double value)
{
    if (out)
        *out = T(value);
}

} // namespace

// Only the position is converted to stretched coordinates; a and b go to estimatePoint unchanged.
double REstimator::estimateAt(double x0, double y0, double a, double b, double &pointSpread,
                              double &pointError, int &pointCount) const
{
    return estimatePoint(stretchX(x0), stretchY(y0), a, b, pointSpread, pointError, pointCount);
}

// Returns the index of a datum in use, or -1. Distances are compared after scaling by xScaleRefInv
// and yScaleRefInv, so maxDx and maxDy are limits in those scaled units, not in data coordinates.
int REstimator::findNearbyDatum(double x0, double y0, double maxDx, double maxDy) const
{
    if (nbx < 1 || nby < 1 || !bucketStart || bucketedCount == 0)
        return -1;
    const float u0 = stretchX(x0);
    const float v0 = stretchY(y0);
    // A point beyond the bucketed area is searched from the closest edge bucket because the index
    // is clamped.
    const int c = queriesClampedBucket((u0 - bu) / wu, nbx);
    const int r = queriesClampedBucket((v0 - bv) / wv, nby);
    int best = -1;
    double bestD2 = 0.0, bestDu = 0.0, bestDv = 0.0;
    // Pass 0 looks in the home bucket alone; pass 1 widens to the 3 by 3 block around it, cut off
    // at the borders, and runs only if the first found no datum in use.
    for (int pass = 0; pass < 2 && best < 0; ++pass) {
        const int c0 = std::max(0, c - pass), c1 = std::min(nbx - 1, c + pass);
        const int r0 = std::max(0, r - pass), r1 = std::min(nby - 1, r + pass);
        for (int rr = r0; rr <= r1; ++rr) {
            for (int cc = c0; cc <= c1; ++cc) {
                const int bucket = rr * nbx + cc;
                // A negative start marks a bucket without data.
                if (bucketStart[bucket] < 0)
                    continue;
                const int last = bucketStart[bucket] + bucketCount[bucket];
                // The data of a bucket are a contiguous run of bucketIndex, whose entries are
                // indices into u, v and use.
                for (int p = bucketStart[bucket]; p < last; ++p) {
                    const int k = bucketIndex[p];
                    if (!use[k])
                        continue;
                    const double du = float(u0 - u[k]) * xScaleRefInv;
                    const double dv = float(v0 - v[k]) * yScaleRefInv;
                    const double d2 = du * du + dv * dv;
                    if (best < 0 || d2 < bestD2) {
                        best = k;
                        bestD2 = d2;
                        bestDu = du;
                        bestDv = dv;
                    }
                }
            }
        }
    }
    // The limits are applied per axis, to the chosen datum only, so they form a rectangle rather
    // than a circle.
    if (best < 0 || std::fabs(bestDu) > maxDx || std::fabs(bestDv) > maxDy)
        return -1;
    return best;
}

int REstimator::nearestNode(double x0, double y0) const
{
    if (nx < 2 || ny < 2 || !xNodes)
        return HUX::MissingInt;
    // Dividing by the signed extent makes the test work for descending axes too: with nodes from
    // 10 down to 0, x0 = 4 gives 0.6.
    const double tx = (x0 - xNodes[0]) / (xNodes[nx - 1] - xNodes[0]);
    const double ty = (y0 - yNodes[0]) / (yNodes[ny - 1] - yNodes[0]);
    if (!(tx >= 0.0 && tx <= 1.0 && ty >= 0.0 && ty <= 1.0))
        return HUX::MissingInt;
    int i = 0, j = 0;
    double best = 1e10;
    for (int k = 0; k < nx; ++k) {
        const double d = (x0 - xNodes[k]) * (x0 - xNodes[k]);
        if (d < best) {
            best = d;
            i = k;
        }
    }
    best = 1e10;
    for (int k = 0; k < ny; ++k) {
        const double d = (y0 - yNodes[k]) * (y0 - yNodes[k]);
        if (d < best) {
            best = d;
            j = k;
        }
    }
    // Nodes are numbered row by row along x: with nx = 10, i = 3 and j = 2 give 23.
    return j * nx + i;
}

// Interpolates linearly along y in node column i. The return value and both outputs are set on
// every path, so interpolate can call it without checking first.
double REstimator::interpolateColumn(int i, double y0, float *nodeError, float *nodeSpread) const
{
    const int j = (i >= 0 && i < nx && estimate) ? findInterval(yNodes.get(), ny, y0) : -1;
    if (j >= 0) {
        const double t = (y0 - yNodes[j]) / (yNodes[j + 1] - yNodes[j]);
        double sum = 0.0, e = 0.0, err = 0.0, spr = 0.0;
        bool spreadKnown = true;
        // Widened before multiplying, so that a large grid can't overflow int.
        const int64_t nodes[2] = {int64_t(j) * nx + i, int64_t(j + 1) * nx + i};
        const double weights[2] = {1.0 - t, t};
        for (int k = 0; k < 2; ++k) {
            // A missing node is left out and the division by sum rescales the rest. With weights
            // 0.25 and 0.75 and the second node missing, the result is the first node's estimate.
            // If the only node present has weight 0, sum stays 0 and the result is missing.
            if (estimate[nodes[k]] == HUX::MissingValue)
                continue;
            e += weights[k] * estimate[nodes[k]];
            // One contributing node without spread makes the whole spread missing, since averaging
            // the marker in would give a meaningless number.
            spreadKnown = spreadKnown && !isMissingSpread(spread[nodes[k]]);
            spr += weights[k] * spread[nodes[k]];
            err += weights[k] * error[nodes[k]];
            sum += weights[k];
        }
        if (sum > 0.0) {
            setIf(nodeError, err / sum);
            setIf(nodeSpread, spreadKnown ? spr / sum : HUX::MissingValue);
            return e / sum;
        }
    }
    setIf(nodeError, OutsideQuality);
    setIf(nodeSpread, OutsideQuality);
    return HUX::MissingValue;
}

// Bilinear interpolation in two stages: interpolateColumn handles y in the two columns around x0,
// then the results are blended along x. A column without a value is dropped and the other takes
// the full weight.
double REstimator::interpolate(double x0, double y0, float *nodeError, float *nodeSpread) const
{
    const int i = estimate ? findInterval(xNodes.get(), nx, x0) : -1;
    if (i >= 0) {
        const double s = (x0 - xNodes[i]) / (xNodes[i + 1] - xNodes[i]);
        const double weights[2] = {1.0 - s, s};
        double sum = 0.0, e = 0.0, err = 0.0, spr = 0.0;
        bool spreadKnown = true;
        for (int k = 0; k < 2; ++k) {
            float ce = 0.0f, cs = 0.0f;
            const double ve = interpolateColumn(i + k, y0, &ce, &cs);
            if (ve == HUX::MissingValue)
                continue;
            e += weights[k] * ve;
            err += weights[k] * ce;
            // The column's spread has passed through a float, which is why isMissingSpread
            // compares with the float form of the marker.
            spreadKnown = spreadKnown && !isMissingSpread(cs);
            spr += weights[k] * cs;
            sum += weights[k];
        }
        if (sum > 0.0) {
            setIf(nodeError, err / sum);
            setIf(nodeSpread, spreadKnown ? spr / sum : HUX::MissingValue);
            return e / sum;
        }
    }
    setIf(nodeError, OutsideQuality);
    setIf(nodeSpread, OutsideQuality);
    return HUX::MissingValue;
}

// Clears use for data in the given window that deviate from the field by more than factor times
// the interpolated spread, and returns how many. The field isn't regridded here, so each datum is
// judged against the same field, whatever the order.
int REstimator::rejectOutliers(double factor, double x0, double x1, double y0, double y1)
{
    if (!gridValid || !estimate)
        return 0;
    const int n = dataCount();
    int rejected = 0;
    for (int k = 0; k < n; ++k) {
        if (!use[k])
            continue;
        const double fx = (x[k] - x0) / (x1 - x0);
        const double fy = (y[k] - y0) / (y1 - y0);
        // The ratios accept a window given in either direction. One of zero width yields NaN or
        // infinity, so no datum passes.
        if (!(fx >= 0.0 && fx <= 1.0 && fy >= 0.0 && fy <= 1.0))
            continue;
        const int i = findInterval(xNodes.get(), nx, x[k]);
        const int j = findInterval(yNodes.get(), ny, y[k]);
        if (i < 0 || j < 0)
            continue;
        const int64_t n00 = int64_t(j) * nx + i, n10 = n00 + 1, n01 = n00 + nx, n11 = n01 + 1;
        // A cell with a node the gridding left without data has no field to
        // compare with; its missing value would reject every datum in it.
        if (estimate[n00] == HUX::MissingValue || estimate[n10] == HUX::MissingValue ||
            estimate[n01] == HUX::MissingValue || estimate[n11] == HUX::MissingValue)
            continue;
        // Nor has a field without spread (a DIVA field) a measure to judge
        // a deviation by.
        if (isMissingSpread(spread[n00]) || isMissingSpread(spread[n10]) ||
            isMissingSpread(spread[n01]) || isMissingSpread(spread[n11]))
            continue;
        const double tx = (x[k] - xNodes[i]) / (xNodes[i + 1] - xNodes[i]);
        const double ty = (y[k] - yNodes[j]) / (yNodes[j + 1] - yNodes[j]);
        const double e = ((1 - tx) * estimate[n00] + tx * estimate[n10]) * (1 - ty) +
                         ((1 - tx) * estimate[n01] + tx * estimate[n11]) * ty;
        const double s = ((1 - tx) * spread[n00] + tx * spread[n10]) * (1 - ty) +
                         ((1 - tx) * spread[n01] + tx * spread[n11]) * ty;
        const double deviation = std::fabs(e - value[k]);
        // An exact fit is kept before the spread is looked at; otherwise a zero spread would
        // reject it below.
        if (deviation == 0.0)
            continue;
        // With factor 1.5 and a deviation of 3, a spread of 1.5 gives 2 and rejects, while a
        // spread of 2 gives exactly 1.5 and keeps. The s <= 0 test comes first to avoid dividing
        // by zero.
        if (s <= 0.0 || deviation / s > factor) {
            use[k] = 0;
            ++rejected;
        }
    }
    return rejected;
}

// Alternates rejection and regridding, and returns the total number of data rejected. Their use
// flags stay cleared afterwards.
int REstimator::estimateGridRejectingOutliers(double x0, double x1, double y0, double y1,
                                              double a, double b, RProgress *progress)
{
    // Without a first gridding there is no field to measure the data against.
    if (estimateGrid(WeightedGridding, a, b, progress) == 0)
        return 0;
    if (progress && progress->step(true))
        return 0;
    int total = 0;
    // Starts at 1 only to let the loop begin.
    int rejected = 1;
    // Each regridding without the outliers changes the field and its spread, which can expose
    // further ones. The loop ends when a pass rejects none, or after four passes.
    for (int pass = 0; pass < 4 && rejected > 0; ++pass) {
        rejected = rejectOutliers(1.5, x0, x1, y0, y1);
        total += rejected;
        // Regridding is needed only if data were dropped. If it returns 0 the loop stops, but the
        // rejections of this pass are already in the total.
        if (rejected > 0 && estimateGrid(WeightedGridding, a, b, progress) == 0)
            break;
        if (progress && progress->step(true))
            break;
    }
    return total;
}
