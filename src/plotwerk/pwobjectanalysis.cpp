// Estimation of a field from scattered points in two dimensions: adaptive
// axis grids that follow the data density, scaled coordinates in which one
// largest scale length is one local scale length, a 40 x 40 tile index for
// the neighbour search, a distance-weighted average and optimal
// interpolation on top of it.

#include "pwinternal.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

// Nulls the caller's pointer after the release, so freeing the same member twice does nothing the
// second time and a later load can test it for null.
template <typename T>
void freeArray(T *&p)
{
    std::free(p);
    p = nullptr;
}

// The elements start as zero bytes, and at least one is requested, so a null result means failure
// even for n = 0. A previous array in p is not released here; call freeArray first.
template <typename T>
bool allocArray(T *&p, size_t n)
{
    p = static_cast<T *>(std::calloc(std::max<size_t>(n, 1), sizeof(T)));
    return p != nullptr;
}

// Integral of the polynomial c[0] + c[1]t + ... + c[m]t^m from 0 to u, term by term. With c = {1,
// 2}, m = 1 and u = 1 the sum is 1/1 + 2/2 = 2.
double polyIntegral(const double *c, int m, double u)
{
    double s = 0, p = u;
    for (int k = 0; k <= m; ++k) {
        s += c[k] * p / (k + 1);
        p *= u;
    }
    return s;
}

int tileIndex(float s, float origin, float invWidth)
{
    // floor rather than a plain cast: a position just before the origin must give -1, not 0,
    // because OASortDataPoints drops points by that negative index.
    return int(std::floor((s - origin) * invWidth));
}

// Tiles touched by the interval centre ± half, clamped to the index. An interval from tile -3 to
// tile 2 becomes 0 to 2, and one wholly outside becomes the nearest edge tile, so the caller's
// loops stay inside tileFirst and tileLast.
void tileRange(float centre, float half, float origin, float invWidth, int *lo, int *hi)
{
    int a = tileIndex(centre - half, origin, invWidth), b = tileIndex(centre + half, origin, invWidth);
    // On a descending axis invWidth is negative, so the lower coordinate has the higher index.
    if (a > b)
        std::swap(a, b);
    *lo = std::max(0, std::min(a, OASet::Tiles - 1));
    *hi = std::max(0, std::min(b, OASet::Tiles - 1));
}

// Stretches each grid step by the largest scale over the scale at the step's left node, so that
// equal scaled distances mean equal numbers of local scale lengths. Grid 0, 1, 2 with scales 2, 1,
// 2 has mx = 2 and gives scaled nodes 0, 1, 3: the second step is stretched twofold because its
// scale is half the largest.
void scaleAxis(int n, const float *grid, float *scaled, const float *scale, float *maxScale, float *invMaxScale)
{
    float mn, mx;
    mimaex(n, const_cast<float *>(scale), xmiss, &mn, &mx);
    *maxScale = mx;
    *invMaxScale = 1.0f / mx;
    if (n < 1)
        return;
    scaled[0] = 0;
    for (int k = 1; k < n; ++k)
        scaled[k] = scaled[k - 1] + (grid[k] - grid[k - 1]) * mx / scale[k - 1];
}

// The width divides the extent by one less than the tile count, so the last node falls into the
// last tile instead of one past it. The origin is moved slightly outwards, against the direction
// of the axis, to keep the first node inside tile 0. Width and inverse are negative on a
// descending axis.
void tileAxis(int n, const float *scaled, float *origin, float *width, float *invWidth)
{
    const float d = n > 0 ? scaled[n - 1] - scaled[0] : 0.0f;
    *origin = (n > 0 ? scaled[0] : 0.0f) - std::copysign(1e-6f, d);
    *width = d / (OASet::Tiles - 1);
    *invWidth = 1.0f / *width;
}

// Replaces the per-point arrays, which are parallel: one index is one point in all of them. Grid
// and field arrays are left alone. After a failure some arrays may be null, so the set is only
// good for OAFreeSet or another allocation.
bool allocData(OASet *set, int n)
{
    set->nData = set->nSorted = 0;
    set->capacity = n;
    for (float **p : {&set->x, &set->xs, &set->y, &set->ys, &set->value, &set->error, &set->weight}) {
        freeArray(*p);
        if (!allocArray(*p, size_t(n)))
            return false;
    }
    freeArray(set->valid);
    return allocArray(set->valid, size_t(n));
}

} // namespace

extern "C" {

// Clears the members without releasing anything. It is meant for a fresh set; on one that owns
// arrays their pointers would be lost, which is why OAFreeSet frees first and then comes here.
int OAInitializeSet(OASet *set)
{
    std::memset(set, 0, sizeof *set);
    return 0;
}

// Needs a set that was initialized before, since each pointer in it is handed to free. Titles,
// limits and counts are cleared along with the arrays, and the set can be used again at once.
int OAFreeSet(OASet *set)
{
    for (float **p : {&set->x, &set->xs, &set->y, &set->ys, &set->value, &set->error, &set->weight,
                      &set->estimate, &set->spread, &set->relativeError, &set->xGrid, &set->xScaled, &set->xScale,
                      &set->yGrid, &set->yScaled, &set->yScale})
        freeArray(*p);
    freeArray(set->valid);
    return OAInitializeSet(set);
}

// Starts by clearing the set, so arrays from an earlier use have to be freed by the caller
// beforehand. Returns 1 on success; on failure everything is released again and the result is 0.
// nData stays 0, only the capacity is set.
int OAAllocSet(OASet *set, float xlen, float ylen, int maxNx, int nData)
{
    OAInitializeSet(set);
    // Twenty nodes per unit of length, capped at maxNx, and ny follows the aspect ratio: xlen 10,
    // ylen 5 and maxNx 100 give nx = min(200, 100) = 100 and ny = 50. Both are raised to at least
    // 1 below.
    int nx = std::min(int(20 * xlen), maxNx);
    int ny = xlen != 0 ? int(nx * ylen / xlen) : 1;
    set->nx = nx = std::max(nx, 1);
    set->ny = ny = std::max(ny, 1);
    const size_t cells = size_t(nx) * size_t(ny);
    bool ok = allocArray(set->xGrid, size_t(nx)) && allocArray(set->xScaled, size_t(nx))
        && allocArray(set->xScale, size_t(nx)) && allocArray(set->yGrid, size_t(ny))
        && allocArray(set->yScaled, size_t(ny)) && allocArray(set->yScale, size_t(ny))
        && allocData(set, nData) && allocArray(set->estimate, cells) && allocArray(set->spread, cells)
        && allocArray(set->relativeError, cells);
    set->capacity = nData;
    if (!ok) {
        OAFreeSet(set);
        return 0;
    }
    return 1;
}

// Places nodes densely where the data are dense. A cubic fitted to a ten-bin histogram serves as
// density, is kept positive and limited in contrast, and nodes are set at equal steps of its
// integral. The scale at a node is inversely proportional to the density there. Returns the
// largest scale, 0 without nodes and 1 for the degenerate axis.
double OASetupAxisGrid(float *data, int n, float min, float max, float factor, float *grid, float *scale, int nNodes)
{
    const float r = max - min;
    if (nNodes < 1)
        return 0.0;
    if (r == 0.0f || nNodes < 2) {
        // No range to spread nodes over: one node per place, unit scales.
        for (int k = 0; k < nNodes; ++k) {
            grid[k] = min;
            scale[k] = 1.0f;
        }
        return 1.0;
    }
    // Positions as fractions of the range. With max below min both numerator and r are negative,
    // so a descending axis also runs from 0 to 1.
    std::vector<float> u(size_t(std::max(n, 1)));
    for (int k = 0; k < n; ++k)
        u[size_t(k)] = (data[k] - min) / r;
    float centre[10], count[10];
    BinCount(u.data(), n, 0, 1, 10, centre, count);
    float largest = 0;
    for (float c : count)
        largest = std::max(largest, c);
    double c[4] = {1, 0, 0, 0};
    float sig[10];
    std::fill(sig, sig + 10, 1.0f);
    if (largest == 0.0f || !PolyFit(10, centre, count, sig, 3, c)) {
        // Without data in the range the density is taken as uniform.
        c[0] = 1;
        c[1] = c[2] = c[3] = 0;
        largest = 1;
    }
    // The cubic is sampled from -0.1 to 1.1, a little beyond both ends, as it can swing there.
    double pmin = 1e300, pmax = -1e300;
    for (int k = -1; k <= 11; ++k) {
        const double p = PolyVal(0.1 * k, 3, c);
        pmin = std::min(pmin, p);
        pmax = std::max(pmax, p);
    }
    // The density must stay above zero because it is a divisor below and its integral has to rise.
    // The lowest sample is lifted to 5 % of the fullest bin: with largest = 100 and pmin = -10 the
    // whole curve is raised by 15, to a minimum of 5.
    if (pmin < 0.05 * largest) {
        const double raise = 0.05 * largest - pmin;
        c[0] += raise;
        pmin += raise;
        pmax += raise;
    }
    // Limits the contrast to 6:1 by compressing the curve towards pmin, which itself stays in
    // place. With pmin = 5 and pmax = 105, f is 0.25 and the maximum becomes 0.25 * 105 + 0.75 * 5
    // = 30.
    if (pmax / pmin > 6) {
        const double f = 5 * pmin / (pmax - pmin);
        for (double &ck : c)
            ck *= f;
        c[0] += (1 - f) * pmin;
    }
    // Scales the integral over the whole axis to nNodes - 1, so that node k lies where the
    // integral reaches k.
    const double toNodes = (nNodes - 1) / polyIntegral(c, 3, 1.0);
    std::vector<double> un(static_cast<size_t>(nNodes));
    un[0] = 0;
    un[size_t(nNodes - 1)] = 1;
    // Coefficients of the integrated density. P[0] is set to -k for each node, which makes the
    // node a zero of P; the search starts from the node before. For a uniform density and 5 nodes
    // P is 4u - k, giving 0.25, 0.5 and 0.75 between the fixed ends.
    double P[5] = {0, c[0] * toNodes, c[1] * toNodes / 2, c[2] * toNodes / 3, c[3] * toNodes / 4};
    for (int k = 1; k < nNodes - 1; ++k) {
        P[0] = -k;
        un[size_t(k)] = PolyZero(un[size_t(k - 1)], 4, P);
    }
    double dmax = std::max(PolyVal(0, 3, c), PolyVal(1, 3, c));
    for (int k = 1; k < nNodes - 1; ++k)
        dmax = std::max(dmax, PolyVal(un[size_t(k)], 3, c));
    double largestScale = 0;
    for (int k = 0; k < nNodes; ++k) {
        // factor is the scale at the densest node in percent of the range: a range of 200 and a
        // factor of 5 give 10 there, and 40 where the density is a quarter of that.
        scale[k] = float(std::fabs(r) * factor * dmax * 0.01 / PolyVal(un[size_t(k)], 3, c));
        grid[k] = float(un[size_t(k)] * r + min);
        largestScale = std::max(largestScale, double(scale[k]));
    }
    return largestScale;
}

// Maps v from data to scaled coordinates, with g the grid, t the scaled nodes and s the scales.
// Inside the grid it interpolates between nodes; beyond an end it continues with that end's scale.
// For g = 0, 1, 2, t = 0, 1, 3, s = 2, 1, 2 and maxScale 2, v = 1.5 gives 2 and v = 3 gives 3 + 1
// * 2 / 2 = 4.
double OATransformCoord(float v, int n, float *g, float *t, float *s, float maxScale)
{
    if (n < 1)
        return v;
    // lo and hi are the ends with the smallest and largest coordinate, whichever way the grid
    // runs.
    const bool descending = n > 1 && g[n - 1] <= g[0];
    const int lo = descending ? n - 1 : 0, hi = descending ? 0 : n - 1;
    if (v < g[lo])
        return double(v - g[lo]) * maxScale / s[lo] + t[lo];
    if (v >= g[hi])
        return double(v - g[hi]) * maxScale / s[hi] + t[hi];
    for (int k = 1; k < n; ++k) {
        const bool inside = descending ? v >= g[k] && v < g[k - 1] : v < g[k] && v >= g[k - 1];
        if (inside)
            return t[k - 1] + double(t[k] - t[k - 1]) * (v - g[k - 1]) / (g[k] - g[k - 1]);
    }
    // A NaN fails each comparison above and ends up here.
    return t[hi];
}

// The nodes have to be scaled before the points, which are interpolated between them. Run it again
// after any change of grid, scales or point positions, followed by OAInitializeTiles and
// OASortDataPoints, as both work on its results.
void OAScaleTransformation(OASet *set)
{
    scaleAxis(set->nx, set->xGrid, set->xScaled, set->xScale, &set->xMaxScale, &set->xInvMaxScale);
    scaleAxis(set->ny, set->yGrid, set->yScaled, set->yScale, &set->yMaxScale, &set->yInvMaxScale);
    for (int k = 0; k < set->nData; ++k) {
        set->xs[k] = float(OATransformCoord(set->x[k], set->nx, set->xGrid, set->xScaled, set->xScale, set->xMaxScale));
        set->ys[k] = float(OATransformCoord(set->y[k], set->ny, set->yGrid, set->yScaled, set->yScale, set->yMaxScale));
    }
}

void OAInitializeTiles(OASet *set)
{
    set->nTilesX = set->nTilesY = OASet::Tiles;
    tileAxis(set->nx, set->xScaled, &set->tileOriginX, &set->tileWidthX, &set->tileInvWidthX);
    tileAxis(set->ny, set->yScaled, &set->tileOriginY, &set->tileWidthY, &set->tileInvWidthY);
}

// Counting sort of the points by tile, so that each tile is one contiguous run of indices from
// tileFirst to tileLast. Points outside the tiles are dropped from the set for good and nData
// shrinks. Indices held by a caller from before the sort no longer fit.
void OASortDataPoints(OASet *set)
{
    const int n = set->nData, T = OASet::Tiles;
    std::vector<int> tile(size_t(std::max(n, 1)), -1), start(size_t(T * T + 1), 0);
    for (int k = 0; k < n; ++k) {
        const int ix = tileIndex(set->xs[k], set->tileOriginX, set->tileInvWidthX);
        const int iy = tileIndex(set->ys[k], set->tileOriginY, set->tileInvWidthY);
        if (ix < 0 || ix >= T || iy < 0 || iy >= T)
            continue;
        tile[size_t(k)] = iy * T + ix;
        // Counted one slot late, so that the running sum turns counts into start positions. Two
        // points in tile 0 and three in tile 1 give start = 0, 2, 5, and tile 1 covers 2 to 4. An
        // empty tile gets a last index one below its first, and loops over it do not run.
        ++start[size_t(iy * T + ix + 1)];
    }
    for (int t = 0; t < T * T; ++t)
        start[size_t(t + 1)] += start[size_t(t)];
    for (int iy = 0; iy < T; ++iy)
        for (int ix = 0; ix < T; ++ix) {
            set->tileFirst[ix][iy] = start[size_t(iy * T + ix)];
            set->tileLast[ix][iy] = start[size_t(iy * T + ix + 1)] - 1;
        }
    const int kept = start[size_t(T * T)];
    std::vector<int> order(size_t(std::max(kept, 1)));
    // Next free place in each tile; points of one tile keep their order.
    std::vector<int> next(start.begin(), start.end() - 1);
    for (int k = 0; k < n; ++k)
        if (tile[size_t(k)] >= 0)
            order[size_t(next[size_t(tile[size_t(k)])]++)] = k;
    // All per-point arrays must be permuted alike; a new one added to the set belongs here too.
    // The copy is needed because a target place may hold a point that has not been moved yet.
    for (float *a : {set->x, set->xs, set->y, set->ys, set->value, set->error, set->weight}) {
        std::vector<float> copy(a, a + n);
        for (int k = 0; k < kept; ++k)
            a[k] = copy[size_t(order[size_t(k)])];
    }
    std::vector<unsigned char> valid(set->valid, set->valid + n);
    for (int k = 0; k < kept; ++k)
        set->valid[k] = valid[size_t(order[size_t(k)])];
    set->nData = set->nSorted = kept;
}

// Weighted average around a position already in scaled coordinates; lx and ly count local scale
// lengths. relativeError receives the mean squared distance of the points used, in scale lengths.
// Without any point the result is 0 with count 0 and both error outputs at 1e10, so check count
// before using the value.
double OAEstimateValueT(float xs, float ys, float lx, float ly, float *spread, float *relativeError, int *count,
                        OASet *set)
{
    *count = 0;
    *spread = 1e10f;
    *relativeError = 1e10f;
    // Distances are measured in units of half of lx and ly. A weight ends at a squared distance of
    // 10, which in the first pass is sqrt(10) / 2, about 1.58 times lx.
    double rx = 2.0 * set->xInvMaxScale / lx, ry = 2.0 * set->yInvMaxScale / ly;
    double W = 0, A = 0, C = 0, D = 0, sv = 0, sv2 = 0, se = 0;
    int n = 0;
    // Up to three passes, each with twice the reach of the one before, until two points and a
    // weight sum of 0.1 are found. The sums start afresh because a wider pass meets the earlier
    // points again. After the third pass whatever was found is used.
    for (int pass = 0; pass < 3; ++pass) {
        W = A = C = D = sv = sv2 = se = 0;
        n = 0;
        // The box reaches sqrt(10) scaled lengths, as far as a weight
        // reaches, so the estimate does not depend on where tiles end.
        const double reach = std::sqrt(10.0);
        int ix0, ix1, iy0, iy1;
        tileRange(xs, float(reach / rx), set->tileOriginX, set->tileInvWidthX, &ix0, &ix1);
        tileRange(ys, float(reach / ry), set->tileOriginY, set->tileInvWidthY, &iy0, &iy1);
        for (int ix = ix0; ix <= ix1; ++ix)
            for (int iy = iy0; iy <= iy1; ++iy)
                for (int k = set->tileFirst[ix][iy]; k <= set->tileLast[ix][iy]; ++k) {
                    if (!set->valid[k])
                        continue;
                    const double dx = std::fabs(xs - set->xs[k]), dy = std::fabs(ys - set->ys[k]);
                    const double d2 = (dx * rx) * (dx * rx) + (dy * ry) * (dy * ry);
                    if (d2 >= 10)
                        continue;
                    // ExpValue is tabulated in steps of 0.1 of the squared distance and
                    // interpolated linearly: d2 = 0.57 gives m = 5 and f = 0.7. The test above
                    // keeps m at 99 or below, so the table is read up to entry 100.
                    const int m = int(10 * d2);
                    const double f = 10 * d2 - m;
                    const double w = ExpValue[m] * (1 - f) + ExpValue[m + 1] * f;
                    W += w;
                    A += w * set->weight[k] * set->value[k];
                    C += w * set->weight[k];
                    // Uses the plain scale lengths rather than rx and ry, so the result is not
                    // tied to the pass or to lx and ly.
                    D += (dx * set->xInvMaxScale) * (dx * set->xInvMaxScale)
                        + (dy * set->yInvMaxScale) * (dy * set->yInvMaxScale);
                    ++n;
                    sv += set->value[k];
                    sv2 += double(set->value[k]) * set->value[k];
                    se += set->error[k];
                }
        rx /= 2;
        ry /= 2;
        if (W >= 0.1 && n >= 2)
            break;
    }
    // With two or more points the spread is their unweighted standard deviation; a single point
    // has none, and its own error stands in.
    if (n == 0)
        return 0.0;
    *count = n;
    *relativeError = float(D / n);
    *spread = n >= 2 ? float(std::sqrt(std::max(0.0, (sv2 - sv * sv / n) / (n - 1)))) : float(se);
    return A / C;
}

// Only the position is transformed; lx and ly are already in local scale lengths.
double OAEstimateValue(float x, float y, float lx, float ly, float *spread, float *relativeError, int *count,
                       OASet *set)
{
    const float xs = float(OATransformCoord(x, set->nx, set->xGrid, set->xScaled, set->xScale, set->xMaxScale));
    const float ys = float(OATransformCoord(y, set->ny, set->yGrid, set->yScaled, set->yScale, set->yMaxScale));
    return OAEstimateValueT(xs, ys, lx, ly, spread, relativeError, count, set);
}

// Gaussian without the usual factor of one half: one length apart on one axis gives c0 / e, one
// length on both axes c0 * exp(-2), about 0.135 c0.
double OACovariance(float x1, float x2, float y1, float y2, float c0, float lx, float ly)
{
    const double a = (double(x1) - x2) / lx, b = (double(y1) - y2) / ly;
    return c0 * std::exp(-a * a - b * b);
}

// Prepares C, b and sigma for OAObjectAEstimateT. C needs room for nData * nData floats and b for
// nData. On success C holds the inverse of the covariance matrix, not the matrix itself, and b
// that inverse times the residuals divided by sigma. Returns 0 for fewer than two points, for
// residuals without spread or when the decomposition fails; C and b are then not to be used. The
// valid flags are not consulted for the matrix, so pack unwanted points away first.
int OAObjectASetup(OASet *set, int, float *C, float *b, float *sigma)
{
    const int n = set->nData;
    if (n < 2)
        return 0; // no spread of residuals to scale by
    std::vector<float> r(static_cast<size_t>(n)), diag(static_cast<size_t>(n));
    float spread, relativeError;
    int count;
    double s = 0, s2 = 0;
    for (int k = 0; k < n; ++k) {
        r[size_t(k)] = float(set->value[k]
                             - OAEstimateValueT(set->xs[k], set->ys[k], 2, 2, &spread, &relativeError, &count, set));
        s += r[size_t(k)];
        s2 += double(r[size_t(k)]) * r[size_t(k)];
    }
    const double mean = s / n;
    const double sd = std::sqrt(std::max(0.0, (s2 - n * mean * mean) / (n - 1)));
    *sigma = float(sd);
    // Residuals that are all equal leave nothing to interpolate, and sd is a divisor below.
    if (!(sd > 0))
        return 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            C[size_t(i) * size_t(n) + size_t(j)] = float(
                OACovariance(set->xs[i], set->xs[j], set->ys[i], set->ys[j], 1, set->xMaxScale, set->yMaxScale));
    for (int i = 0; i < n; ++i) {
        // The point's own error, at least 0.02, as the noise on the diagonal.
        const float e = std::max(set->error[i], 0.02f);
        // The residuals are scaled to unit variance, so the noise is divided by sd as well: an
        // error of 0.1 with sd = 0.5 makes the diagonal 1.2. Without it two points at one place
        // would give equal rows and a singular matrix.
        C[size_t(i) * size_t(n) + size_t(i)] += float(e / sd);
    }
    if (!LACholeskyDcmpF(n, C, diag.data()))
        return 0;
    // Works on the factor left in C and diag by the decomposition, so the order of these three
    // calls is fixed.
    LAInvertCholDcmpF(n, C, diag.data());
    LAMVMultiplyF(n, n, C, r.data(), b);
    for (int k = 0; k < n; ++k)
        b[k] = float(b[k] / sd);
    return 1;
}

// Adds the interpolated residuals to the local average. C, b and sigma must come from
// OAObjectASetup on the same set with its points unchanged in number and order. error and
// relativeError are written in any case and may not be null. Asking for the error costs nData
// squared steps per position.
float OAObjectAEstimateT(float xs, float ys, float lx, float ly, float *error, float *relativeError, OASet *set,
                         float *C, float *b, float sigma, int wantError)
{
    const int n = set->nData;
    std::vector<double> c(size_t(std::max(n, 1)));
    double sum = 0;
    for (int k = 0; k < n; ++k) {
        c[size_t(k)] = OACovariance(xs, set->xs[k], ys, set->ys[k], 1, lx * set->xMaxScale, ly * set->yMaxScale);
        sum += c[size_t(k)] * b[k];
    }
    float spread, relErr;
    int count;
    // The lengths 2, 2 have to match those in OAObjectASetup, since the residuals behind b were
    // taken from exactly this average.
    const double estimate = OAEstimateValueT(xs, ys, 2, 2, &spread, &relErr, &count, set) + sigma * sum;
    // Supplies the local spread and distance measure with a narrower reach; the spread is replaced
    // below when the interpolation error is wanted.
    OAEstimateValueT(xs, ys, 1, 1, error, relativeError, &count, set);
    if (wantError) {
        if (n == 0) {
            *error = sigma;
        } else {
            // Remaining variance as a fraction of sigma squared: 1 minus the part explained by the
            // data, c' C c with C the inverse. Far from all points c goes to 0 and the error to
            // sigma.
            double v = 1;
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    v -= C[size_t(i) * size_t(n) + size_t(j)] * c[size_t(i)] * c[size_t(j)];
            *error = v > 0 ? float(sigma * std::sqrt(v)) : 1.0f;
        }
    }
    return float(estimate);
}

} // extern "C"

// ---- estimator exchange files ----

namespace {

constexpr int LineSize = 200;
// Keys are written right-aligned in 8 characters and followed by " =", which puts the value at
// column 10.
constexpr int LayoutValueColumn = 10;
// Three titles, four ranges of five lines each and four page entries: 3 + 20 + 4 = 27.
// OAWriteLayout and OALoadLayout depend on this order.
constexpr int LayoutLines = 27;
constexpr int MaxAxisNodes = 100000;
constexpr float RegularScalePercent = 7.5f;

// A null base counts as empty, as std::string may not be built from a null pointer.
std::string fileName(const char *base, const char *suffix)
{
    return std::string(base ? base : "") + suffix;
}

// Owns the file handle and closes it on every return path. Opening can fail, so get() has to be
// tested before line() or finish() is called.
class TextFile
{
public:
    TextFile(const std::string &name, const char *mode) : m_file(std::fopen(name.c_str(), mode)) {}
    ~TextFile()
    {
        if (m_file)
            std::fclose(m_file);
    }
    // A copy would close the same handle a second time.
    TextFile(const TextFile &) = delete;
    TextFile &operator=(const TextFile &) = delete;
    FILE *get() const { return m_file; }
    // Closes a written file; false when anything failed to reach it.
    bool finish()
    {
        // The error flag must be read before the close. The close itself flushes the buffer and
        // can fail on a full disk, so both results count. Clearing m_file keeps the destructor
        // from closing again.
        const bool ok = !std::ferror(m_file);
        const bool closed = std::fclose(m_file) == 0;
        m_file = nullptr;
        return ok && closed;
    }
    // Reads one line into a buffer of LineSize bytes. From a line of 250 characters the first 199
    // are kept and the rest is read away, so the next call starts on the next line.
    bool line(char *buf)
    {
        if (!std::fgets(buf, LineSize, m_file))
            return false;
        const size_t n = std::strlen(buf);
        if (n > 0 && buf[n - 1] != '\n') {
            int c; // the rest of an overlong line is dropped
            while ((c = std::fgetc(m_file)) != EOF && c != '\n') {
            }
        }
        rmNL(buf);
        return true;
    }

private:
    FILE *m_file;
};

bool blank(const char *s)
{
    for (; *s; ++s)
        if (!std::isspace(static_cast<unsigned char>(*s)))
            return false;
    return true;
}

// Writes five lines per range. The start entry holds AutoScale's first value; its start and end
// are not written.
void writeRange(FILE *f, const char *p, float a, float b)
{
    float start, end, first, tic, ltic;
    AutoScale(a, b, &start, &end, &first, &tic, &ltic);
    const std::string q(p);
    std::fprintf(f, "%8s =%9.2f\n%8s =%9.2f\n%8s =%9.2f\n%8s =%9.2f\n%8s =%9.2f\n", (q + "min").c_str(), double(a),
                 (q + "max").c_str(), double(b), (q + "start").c_str(), double(first), (q + "tic").c_str(),
                 double(tic), (q + "ltic").c_str(), double(ltic));
}

// When n is a multiple of perLine the list ends with an empty line. That does no harm, as
// OALoadField reads by white space and not by lines.
void writeList(FILE *f, const float *v, size_t n, size_t perLine)
{
    for (size_t k = 0; k < n; ++k) {
        std::fprintf(f, " %g", double(v[k]));
        if ((k + 1) % perLine == 0)
            std::fputc('\n', f);
    }
    std::fputc('\n', f);
}

// The old contents are lost and the new arrays are zero. The node count in the set is left to the
// caller, who must update it to match.
bool reallocAxis(float *&grid, float *&scaled, float *&scale, int n)
{
    freeArray(grid);
    freeArray(scaled);
    freeArray(scale);
    return allocArray(grid, size_t(n)) && allocArray(scaled, size_t(n)) && allocArray(scale, size_t(n));
}

// Reads n pairs of node and scale; blank lines between them do not count. The scaled nodes are
// mere copies until OAScaleTransformation computes them.
bool readAxis(TextFile &f, int n, float *grid, float *scaled, float *scale)
{
    char buf[LineSize];
    for (int k = 0; k < n;) {
        if (!f.line(buf))
            return false;
        if (blank(buf))
            continue;
        if (std::sscanf(buf, "%f %f", &grid[k], &scale[k]) != 2)
            return false;
        scaled[k] = grid[k];
        ++k;
    }
    return true;
}

// The main program writes -1 as every scale length: it asks for the
// regular grid between the layout's limits with scales of 7.5 % of the range.
void regularAxis(int n, float min, float max, float *grid, float *scaled, float *scale)
{
    for (int k = 0; k < n; ++k) {
        // A single node sits at min, which also avoids dividing by n - 1 = 0. For 0 to 200 with 5
        // nodes the step is 50 and each scale 15.
        grid[k] = scaled[k] = n > 1 ? min + k * (max - min) / (n - 1) : min;
        scale[k] = std::fabs(max - min) * RegularScalePercent * 0.01f;
    }
}

} // namespace

extern "C" {

// Returns 0 on success, unlike OALoadData, which returns the number of points. With all = 0 only
// valid points are written. Weights are not stored, since a load derives them from the errors.
int OAWriteData(const char *base, OASet *set, int all)
{
    TextFile f(fileName(base, ".oai"), "w+");
    if (!f.get())
        return 1;
    for (int k = 0; k < set->nData; ++k)
        if (all || set->valid[k])
            std::fprintf(f.get(), "%g %g %g %g\n", double(set->x[k]), double(set->y[k]), double(set->value[k]),
                         double(set->error[k]));
    return f.finish() ? 0 : 1;
}

// Replaces the points of the set and returns their number; 0 stands for a failure as well as for
// an empty file. Reading stops at the first entry that is not four numbers. xs and ys are plain
// copies until OAScaleTransformation.
int OALoadData(const char *base, OASet *set)
{
    const std::string name = fileName(base, ".oai");
    const int lines = LinesInFile(name.c_str());
    TextFile f(name, "r");
    if (!f.get() || lines < 0)
        return 0;
    // Room for one more point than lines: a last line without a line end.
    const int room = lines + 1;
    if (!allocData(set, room))
        return 0;
    int n = 0;
    float x, y, v, e;
    // The bound on n matters because fscanf ignores line ends: several points on one line would
    // otherwise run past the arrays.
    while (n < room && std::fscanf(f.get(), "%f%f%f%f", &x, &y, &v, &e) == 4) {
        set->x[n] = set->xs[n] = x;
        set->y[n] = set->ys[n] = y;
        set->value[n] = v;
        set->error[n] = e;
        set->weight[n] = 1.0f / e;
        set->valid[n] = v != xmiss;
        ++n;
    }
    set->nData = set->capacity = n;
    return n;
}

int OAWriteGrid(const char *base, OASet *set)
{
    TextFile f(fileName(base, ".oag"), "w");
    if (!f.get())
        return 1;
    std::fprintf(f.get(), "%d %d\n\n", set->nx, set->ny);
    for (int k = 0; k < set->nx; ++k)
        std::fprintf(f.get(), "%g %g\n", double(set->xGrid[k]), double(set->xScale[k]));
    std::fputs("\n", f.get());
    for (int k = 0; k < set->ny; ++k)
        std::fprintf(f.get(), "%g %g\n", double(set->yGrid[k]), double(set->yScale[k]));
    // OALoadGrid insists on a line with text after the axes, though it does not use its values.
    std::fprintf(f.get(), "\n1 %d  1 %d 1.00 10000 1\n", set->nx, set->ny);
    return f.finish() ? 0 : 1;
}

// Returns 0 on success. The layout has to be loaded first, because the regular grid takes its
// limits from xmin to ymax of the set.
int OALoadGrid(const char *base, OASet *set)
{
    TextFile f(fileName(base, ".oag"), "r");
    if (!f.get())
        return 1;
    char buf[LineSize];
    int nx, ny;
    // The counts are checked before anything is allocated or changed. The last condition reads
    // past the line that follows them.
    if (!f.line(buf) || std::sscanf(buf, "%d %d", &nx, &ny) != 2 || nx < 1 || ny < 1 || nx > MaxAxisNodes
        || ny > MaxAxisNodes || !f.line(buf))
        return 1;
    if (!reallocAxis(set->xGrid, set->xScaled, set->xScale, nx)
        || !reallocAxis(set->yGrid, set->yScaled, set->yScale, ny))
        return 1;
    set->nx = nx;
    set->ny = ny;
    if (!readAxis(f, nx, set->xGrid, set->xScaled, set->xScale)
        || !readAxis(f, ny, set->yGrid, set->yScaled, set->yScale))
        return 1;
    do {
        if (!f.line(buf))
            return 1;
    } while (blank(buf));
    const auto positive = [](const float *s, int n) {
        return std::all_of(s, s + n, [](float v) { return v > 0; });
    };
    // One scale that is not above zero, on either axis, replaces both axes by regular ones.
    if (!positive(set->xScale, nx) || !positive(set->yScale, ny)) {
        regularAxis(nx, set->xmin, set->xmax, set->xGrid, set->xScaled, set->xScale);
        regularAxis(ny, set->ymin, set->ymax, set->yGrid, set->yScaled, set->yScale);
    }
    return 0;
}

// The leading 0 is the number of six-value records that OALoadField skips before the grid size.
// relativeError goes out as the second field, which a load puts into both spread and
// relativeError.
int OAWriteField(const char *base, OASet *set)
{
    TextFile f(fileName(base, ".oao"), "w+");
    if (!f.get())
        return 1;
    const size_t cells = size_t(set->nx) * size_t(set->ny);
    std::fprintf(f.get(), "0\n%d %d\n", set->nx, set->ny);
    writeList(f.get(), set->xGrid, size_t(set->nx), 6);
    writeList(f.get(), set->yGrid, size_t(set->ny), 6);
    writeList(f.get(), set->estimate, cells, 5);
    writeList(f.get(), set->relativeError, cells, 5);
    return f.finish() ? 0 : 1;
}

// Returns 0 on success. After a failure the arrays may be partly filled or null while nx and ny
// already have their new values.
int OALoadField(const char *base, OASet *set)
{
    TextFile f(fileName(base, ".oao"), "r");
    if (!f.get())
        return 1;
    int m, nx, ny;
    float skip;
    if (std::fscanf(f.get(), "%d", &m) != 1 || m < 0)
        return 1;
    for (long k = 0; k < 6L * m; ++k)
        if (std::fscanf(f.get(), "%f", &skip) != 1)
            return 1;
    if (std::fscanf(f.get(), "%d %d", &nx, &ny) != 2)
        return 1;
    nx = std::abs(nx);
    ny = std::abs(ny);
    // The product is formed in 64 bits; two axes of 100000 nodes would overflow an int.
    if (nx < 1 || ny < 1 || nx > MaxAxisNodes || ny > MaxAxisNodes || int64_t(nx) * ny > 100000000)
        return 1;
    // The file holds no scales. With an unchanged size the present ones are kept; otherwise the
    // new arrays hold zeros and have to be filled before OAScaleTransformation divides by them.
    if (nx != set->nx || ny != set->ny || !set->xGrid || !set->yGrid) {
        if (!reallocAxis(set->xGrid, set->xScaled, set->xScale, nx)
            || !reallocAxis(set->yGrid, set->yScaled, set->yScale, ny))
            return 1;
        set->nx = nx;
        set->ny = ny;
    }
    const size_t cells = size_t(nx) * size_t(ny);
    freeArray(set->estimate);
    freeArray(set->spread);
    freeArray(set->relativeError);
    if (!allocArray(set->estimate, cells) || !allocArray(set->spread, cells)
        || !allocArray(set->relativeError, cells))
        return 1;
    const auto read = [&f](float *v, size_t n) {
        for (size_t k = 0; k < n; ++k)
            if (std::fscanf(f.get(), "%f", &v[k]) != 1)
                return false;
        return true;
    };
    if (!read(set->xGrid, size_t(nx)) || !read(set->yGrid, size_t(ny)) || !read(set->estimate, cells))
        return 1;
    // The second field of the file is the spread the outlier test weighs
    // the estimates by. The relative errors take the same values, so that
    // all three fields have the loaded grid's size. The main program writes
    // its fields without the second one: a file that ends after the
    // estimates leaves it unknown (xmiss).
    float first;
    // Reading one value by itself tells a file that ends here from one with unreadable text, which
    // is an error.
    const int got = std::fscanf(f.get(), "%f", &first);
    if (got == EOF) {
        std::fill(set->spread, set->spread + cells, xmiss);
    } else {
        if (got != 1)
            return 1;
        set->spread[0] = first;
        if (!read(set->spread + 1, cells - 1))
            return 1;
    }
    std::copy(set->spread, set->spread + cells, set->relativeError);
    return 0;
}

int OAWriteLayout(const char *base, OASet *set)
{
    TextFile f(fileName(base, ".oal"), "w");
    if (!f.get())
        return 1;
    std::fprintf(f.get(), "   title =%s\n  xtitle =%s\n  ytitle =%s\n", set->title, set->xtitle, set->ytitle);
    writeRange(f.get(), "x", set->xmin, set->xmax);
    writeRange(f.get(), "y", set->ymin, set->ymax);
    writeRange(f.get(), "sx", set->sxmin, set->sxmax);
    writeRange(f.get(), "sy", set->symin, set->symax);
    // The file holds the offsets on the page, one centimetre of margin
    // beyond the plot's own; a load takes them as they stand.
    std::fprintf(f.get(), "   xslen =%9.2f\n     xof =%9.2f\n   yslen =%9.2f\n     yof =%9.2f\n",
                 double(set->xslen), double(set->xof) + 1.0, double(set->yslen), double(set->yof) + 1.0);
    return f.finish() ? 0 : 1;
}

// All lines are read before the set is touched, so a short file leaves it as it was. Values are
// found by line number alone; the keys are not compared.
int OALoadLayout(const char *base, OASet *set)
{
    TextFile f(fileName(base, ".oal"), "r");
    if (!f.get())
        return 1;
    char lines[LayoutLines][LineSize];
    for (auto &l : lines)
        if (!f.line(l))
            return 1;
    // A line that ends before the value column yields an empty string, which gives an empty title
    // or the number 0.
    const auto value = [&lines](int k) {
        return std::strlen(lines[k]) > size_t(LayoutValueColumn) ? lines[k] + LayoutValueColumn : lines[k] + std::strlen(lines[k]);
    };
    const auto number = [&value](int k) { return float(std::atof(value(k))); };
    char *titles[3] = {set->title, set->xtitle, set->ytitle};
    for (int k = 0; k < 3; ++k) {
        pwCopyBounded(titles[k], 121, value(k), "estimator layout title");
        Tstrip(titles[k]);
    }
    set->xmin = number(3);
    set->xmax = number(4);
    set->ymin = number(8);
    set->ymax = number(9);
    set->xslen = number(23);
    set->xof = number(24);
    set->yslen = number(25);
    set->yof = number(26);
    return 0;
}

// Returns 1 when the set is ready for estimates. The set must have been initialized once before
// the first call, as its pointers are freed here. After a failure it may hold part of the data and
// still needs OAFreeSet.
int OALoadSet(const char *base, OASet *set)
{
    // A set loaded again lets its earlier arrays go first.
    OAFreeSet(set);
    // The order counts: the grid may need the limits from the layout.
    if (OALoadLayout(base, set) != 0 || OALoadGrid(base, set) != 0 || OALoadData(base, set) == 0)
        return 0;
    // Each step needs the one before: tiles are laid over the scaled nodes, and the sort files the
    // scaled points into the tiles.
    OAScaleTransformation(set);
    OAInitializeTiles(set);
    OASortDataPoints(set);
    return 1;
}

} // extern "C"

extern "C" {

// Index of the nearest valid point, or -1 when it is farther than dx or dy, both in local scale
// lengths. The index refers to the sorted order and holds until the next sort or pack. A position
// outside the tiles is searched from the nearest edge tile.
int OAFindVeryClosePoint(float x, float y, float dx, float dy, OASet *set)
{
    const float xs = float(OATransformCoord(x, set->nx, set->xGrid, set->xScaled, set->xScale, set->xMaxScale));
    const float ys = float(OATransformCoord(y, set->ny, set->yGrid, set->yScaled, set->yScale, set->yMaxScale));
    const int T = OASet::Tiles;
    const int ix = std::max(0, std::min(tileIndex(xs, set->tileOriginX, set->tileInvWidthX), T - 1));
    const int iy = std::max(0, std::min(tileIndex(ys, set->tileOriginY, set->tileInvWidthY), T - 1));
    int best = -1;
    double bestD = 0;
    // The eight neighbouring tiles are searched only when the position's own tile has no valid
    // point.
    for (int widen = 0; widen <= 1 && best < 0; ++widen)
        for (int a = std::max(ix - widen, 0); a <= std::min(ix + widen, T - 1); ++a)
            for (int b = std::max(iy - widen, 0); b <= std::min(iy + widen, T - 1); ++b)
                for (int k = set->tileFirst[a][b]; k <= set->tileLast[a][b]; ++k) {
                    if (!set->valid[k])
                        continue;
                    const double ex = (xs - set->xs[k]) * set->xInvMaxScale, ey = (ys - set->ys[k]) * set->yInvMaxScale;
                    const double d = ex * ex + ey * ey;
                    if (best < 0 || d < bestD) {
                        best = k;
                        bestD = d;
                    }
                }
    if (best < 0)
        return -1;
    const double ex = std::fabs((xs - set->xs[best]) * set->xInvMaxScale);
    const double ey = std::fabs((ys - set->ys[best]) * set->yInvMaxScale);
    // The tolerance is a box, not an ellipse, and is applied to the nearest point alone.
    return ex <= dx && ey <= dy ? best : -1;
}

// Marks points inside the given window that differ from the gridded estimate by more than factor
// times the local spread, and returns how many. Estimate and spread must be filled for the present
// grid. Nothing is moved, so indices stay good; OAPackData takes the marked points out.
int OARemoveOutliers(OASet *set, float factor, float xmin, float xmax, float ymin, float ymax)
{
    int removed = 0;
    const int nx = set->nx;
    for (int k = 0; k < set->nData; ++k) {
        const float x = set->x[k], y = set->y[k];
        if (!set->valid[k] || x < xmin || x > xmax || y < ymin || y > ymax)
            continue;
        const int i = FindBin(set->xGrid, nx, x), j = FindBin(set->yGrid, set->ny, y);
        // The interpolation needs a node on each side, so points beyond the grid are kept
        // untested.
        if (i < 0 || j < 0 || i + 1 >= nx || j + 1 >= set->ny)
            continue;
        const float tx = (x - set->xGrid[i]) / (set->xGrid[i + 1] - set->xGrid[i]);
        const float ty = (y - set->yGrid[j]) / (set->yGrid[j + 1] - set->yGrid[j]);
        const auto bilinear = [&](const float *f) {
            // Fields are stored row by row with x running fastest: nx = 10, i = 3, j = 2 gives
            // cell 23, with neighbours 24, 33 and 34.
            const size_t c = size_t(j) * size_t(nx) + size_t(i);
            return (1 - tx) * (1 - ty) * f[c] + tx * (1 - ty) * f[c + 1] + (1 - tx) * ty * f[c + size_t(nx)]
                + tx * ty * f[c + size_t(nx) + 1];
        };
        const float spread = bilinear(set->spread);
        // An estimate of 5, a value of 9 and a spread of 1 give 4, which a factor of 3 rejects. A
        // zero spread offers no measure, and the point stays.
        if (spread != 0 && std::fabs((bilinear(set->estimate) - set->value[k]) / spread) > factor) {
            set->valid[k] = 0;
            ++removed;
        }
    }
    return removed;
}

// Closes the gaps left by invalid and missing points and returns their number. xs, ys and the tile
// index are not updated, so OAScaleTransformation, OAInitializeTiles and OASortDataPoints must
// follow before the next estimate.
int OAPackData(OASet *set)
{
    int kept = 0;
    for (int k = 0; k < set->nData; ++k) {
        if (!set->valid[k] || set->value[k] == xmiss)
            continue;
        // kept never runs ahead of k, so copying in place overwrites only entries that have been
        // dealt with.
        set->x[kept] = set->x[k];
        set->y[kept] = set->y[k];
        set->value[kept] = set->value[k];
        set->error[kept] = set->error[k];
        set->weight[kept] = set->weight[k];
        set->valid[kept] = set->valid[k];
        ++kept;
    }
    const int removed = set->nData - kept;
    set->nData = kept;
    return removed;
}

// Marks the valid points when which is nonzero, otherwise the rejected ones. Screen and PostScript
// output are independent, and either may be null. Points go out in data coordinates, so the axes'
// transformation has to be in force on both.
void OAMarkDataPos(HDC hdc, PWFILE psFile, OASet *set, float size, int color, int which)
{
    std::vector<float> x, y;
    for (int k = 0; k < set->nData; ++k)
        if ((set->valid[k] == 1) == (which != 0)) {
            x.push_back(set->x[k]);
            y.push_back(set->y[k]);
        }
    if (hdc) {
        SetColor(color);
        SetDoFill(hdc, 1);
        DrawDots(hdc, x.data(), y.data(), int(x.size()), 0.1f * size);
        SetColor(0);
    }
    if (psFile) {
        std::fputs("\n%%PS-OBJECT: DataPointMarks begin\n", psFile);
        PSSetColor(psFile, color);
        // Defines d as a dot of the given size, so each point needs only its coordinates and one
        // letter. The fill flag and the colour set here are put back at the end of the object, so
        // that later objects do not inherit them.
        std::fprintf(psFile, "/d { %5.3f dotr } bind def /fill? true def %s\n", double(size), "very_thin_line");
        for (size_t k = 0; k < x.size(); ++k)
            std::fprintf(psFile, "%g %g d\n", double(x[k]), double(y[k]));
        std::fputs("0 setgray /fill? false def\n%%PS-OBJECT: DataPointMarks end\n\n", psFile);
    }
}

} // extern "C"
