#include "restimator.h"

#include "restimatorthread.h"

#include "gridnodes.h"
#include "huxerror.h"
#include "missingvalues.h"
#include "rprogress.h"
#include "statistics.h"
#include "sysutils.h"

#include <QStringLiteral>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace {

std::atomic<int> threadLimit{0};

template <typename T>
std::unique_ptr<T[]> allocArray(int64_t n)
{
    return std::unique_ptr<T[]>(new (std::nothrow) T[size_t(std::max<int64_t>(n, 1))]());
}

template <typename T>
bool copyArray(std::unique_ptr<T[]> &to, const std::unique_ptr<T[]> &from, int64_t n)
{
    if (!from)
        return true;
    to = allocArray<T>(n);
    if (!to)
        return false;
    std::copy(from.get(), from.get() + n, to.get());
    return true;
}

// Bucket or node index of a coordinate already divided by the cell width:
// truncated toward zero and clamped into 0..n-1 in double, so that a far
// or non-finite coordinate never reaches an integer conversion.
inline int clampedIndex(double t, int n)
{
    if (t >= n)
        return n - 1;
    if (!(t >= 0.0))
        return 0;
    return int(t);
}

// What every datum's weight is formed with at one point.
struct WeightParams
{
    double fx, fy;   // 1.75 / (a * reference scale), a already halved
    double rx, ry;   // inverse reference scales
    const double *table;
};

// The sums of one point estimate, kept in two interleaved sets: the k-th
// datum examined goes to set k % 2, and the sets are added at the end. The
// index-list search adds one datum at a time, gridding two at a time from
// its packed copy; both examine the same data in the same order, so their
// results agree to the bit. A datum out of reach adds nothing, which is the
// same as adding exact zeros, so the paired path masks instead of branching.
struct EstimateSums
{
    int n[2] = {0, 0};
    double sw[2] = {0.0, 0.0}, swv[2] = {0.0, 0.0}, sw2[2] = {0.0, 0.0};
    double sv[2] = {0.0, 0.0}, sv2[2] = {0.0, 0.0}, sw2r2[2] = {0.0, 0.0};
    int lane = 0;

    inline void add(float du, float dv, double val, const WeightParams &p)
    {
        const int l = lane;
        lane ^= 1;
        const double ddu = du * p.fx;
        const double ddv = dv * p.fy;
        // d < 20 compared as d * d < 400: the square root is monotonic and
        // exact at 400, so the same data pass.
        const double d2 = ddu * ddu + ddv * ddv;
        if (!(d2 < 400.0))
            return;
        const double d10 = 10.0 * std::sqrt(d2);
        const int k10 = int(d10);
        const double t = d10 - k10;
        const double w = (1.0 - t) * p.table[k10] + t * p.table[k10 + 1];
        const double ru = du * p.rx;
        const double rv = dv * p.ry;
        const double w2 = w * w;
        ++n[l];
        sw[l] += w;
        swv[l] += w * val;
        sw2[l] += w2;
        sv[l] += val;
        sv2[l] += val * val;
        sw2r2[l] += w2 * (ru * ru + rv * rv);
    }

    // The data pu, pv, pval [0, count) seen from (u0, v0).
    void addRun(const float *pu, const float *pv, const double *pval, int count, float u0,
                float v0, const WeightParams &p)
    {
        int k = 0;
        if (lane == 1 && count > 0) {
            add(std::fabs(u0 - pu[0]), std::fabs(v0 - pv[0]), pval[0], p);
            k = 1;
        }
        if (k + 1 < count)
            k = addPairs(pu, pv, pval, k, count, u0, v0, p);
        for (; k < count; ++k)
            add(std::fabs(u0 - pu[k]), std::fabs(v0 - pv[k]), pval[k], p);
    }

#if defined(__SSE2__)
    // Pairs from k on, lane 0 in the low half; returns where the pairs end.
    int addPairs(const float *pu, const float *pv, const double *pval, int k, int count,
                 float u0, float v0, const WeightParams &p)
    {
        const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
        const __m128 uu = _mm_set1_ps(u0), vv = _mm_set1_ps(v0);
        const __m128d fx = _mm_set1_pd(p.fx), fy = _mm_set1_pd(p.fy);
        const __m128d rx = _mm_set1_pd(p.rx), ry = _mm_set1_pd(p.ry);
        const __m128d limit = _mm_set1_pd(400.0), ten = _mm_set1_pd(10.0);
        const __m128d one = _mm_set1_pd(1.0);
        __m128d aw = _mm_loadu_pd(sw), awv = _mm_loadu_pd(swv), aw2 = _mm_loadu_pd(sw2);
        __m128d av = _mm_loadu_pd(sv), av2 = _mm_loadu_pd(sv2), ar = _mm_loadu_pd(sw2r2);
        int n0 = 0, n1 = 0;
        for (; k + 1 < count; k += 2) {
            float two[2];
            std::memcpy(two, pu + k, sizeof two);
            const __m128 pu2 = _mm_setr_ps(two[0], two[1], 0.0f, 0.0f);
            std::memcpy(two, pv + k, sizeof two);
            const __m128 pv2 = _mm_setr_ps(two[0], two[1], 0.0f, 0.0f);
            const __m128d du = _mm_cvtps_pd(_mm_and_ps(_mm_sub_ps(uu, pu2), absMask));
            const __m128d dv = _mm_cvtps_pd(_mm_and_ps(_mm_sub_ps(vv, pv2), absMask));
            const __m128d ddu = _mm_mul_pd(du, fx);
            const __m128d ddv = _mm_mul_pd(dv, fy);
            const __m128d d2 = _mm_add_pd(_mm_mul_pd(ddu, ddu), _mm_mul_pd(ddv, ddv));
            const __m128d in = _mm_cmplt_pd(d2, limit);
            const int bits = _mm_movemask_pd(in);
            if (bits == 0)
                continue;
            n0 += bits & 1;
            n1 += bits >> 1;
            // Out-of-reach halves look up entry 0 and are masked below.
            const __m128d d10 = _mm_mul_pd(ten, _mm_sqrt_pd(_mm_and_pd(in, d2)));
            const __m128i k10 = _mm_cvttpd_epi32(d10);
            const int k0 = _mm_cvtsi128_si32(k10);
            const int k1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(k10, 1));
            const __m128d t = _mm_sub_pd(d10, _mm_cvtepi32_pd(k10));
            const __m128d lo = _mm_setr_pd(p.table[k0], p.table[k1]);
            const __m128d hi = _mm_setr_pd(p.table[k0 + 1], p.table[k1 + 1]);
            const __m128d w = _mm_add_pd(_mm_mul_pd(_mm_sub_pd(one, t), lo), _mm_mul_pd(t, hi));
            const __m128d val = _mm_loadu_pd(pval + k);
            const __m128d ru = _mm_mul_pd(du, rx);
            const __m128d rv = _mm_mul_pd(dv, ry);
            const __m128d w2 = _mm_mul_pd(w, w);
            const __m128d r2 = _mm_add_pd(_mm_mul_pd(ru, ru), _mm_mul_pd(rv, rv));
            aw = _mm_add_pd(aw, _mm_and_pd(in, w));
            awv = _mm_add_pd(awv, _mm_and_pd(in, _mm_mul_pd(w, val)));
            aw2 = _mm_add_pd(aw2, _mm_and_pd(in, w2));
            av = _mm_add_pd(av, _mm_and_pd(in, val));
            av2 = _mm_add_pd(av2, _mm_and_pd(in, _mm_mul_pd(val, val)));
            ar = _mm_add_pd(ar, _mm_and_pd(in, _mm_mul_pd(w2, r2)));
        }
        _mm_storeu_pd(sw, aw);
        _mm_storeu_pd(swv, awv);
        _mm_storeu_pd(sw2, aw2);
        _mm_storeu_pd(sv, av);
        _mm_storeu_pd(sv2, av2);
        _mm_storeu_pd(sw2r2, ar);
        n[0] += n0;
        n[1] += n1;
        return k;
    }
#else
    int addPairs(const float *pu, const float *pv, const double *pval, int k, int count,
                 float u0, float v0, const WeightParams &p)
    {
        for (; k < count; ++k)
            add(std::fabs(u0 - pu[k]), std::fabs(v0 - pv[k]), pval[k], p);
        return k;
    }
#endif

    double finish(double &pointSpread, double &pointError, int &pointCount) const
    {
        const int total = n[0] + n[1];
        if (total == 0) {
            pointCount = 0;
            pointSpread = 1e10;
            pointError = 1e10;
            return HUX::MissingValue;
        }
        const double w = sw[0] + sw[1], wv = swv[0] + swv[1], w2 = sw2[0] + sw2[1];
        const double s = sv[0] + sv[1], s2 = sv2[0] + sv2[1], r = sw2r2[0] + sw2r2[1];
        pointCount = total;
        pointError = 1.3 * std::sqrt(2.7 * r / w2);
        if (total >= 2) {
            // Rounding can take the variance of equal values a little below 0.
            const double var = (s2 - s * s / total) / (total - 1);
            pointSpread = var > 0.0 ? std::sqrt(var) : 0.0;
        } else {
            pointSpread = 1.0;
        }
        return wv / w;
    }
};

} // namespace

REstimator::REstimator()
{
    reset();
}

REstimator::REstimator(int n, const QString &xTitle_, const QString &yTitle_,
                       const QString &title_, bool xErrors, bool yErrors, bool valueErrors,
                       bool arrows)
{
    reset();
    allocateData(n, xTitle_, yTitle_, title_, xErrors, yErrors, valueErrors, arrows);
}

REstimator::REstimator(const REstimator &o)
    : xTitle(o.xTitle), yTitle(o.yTitle), title(o.title)
{
    reset();
    xDigits = o.xDigits;
    yDigits = o.yDigits;
    valueDigits = o.valueDigits;
    if (o.capacity > 0) {
        const int64_t n = o.capacity;
        const bool ok = copyArray(x, o.x, n) && copyArray(y, o.y, n) &&
                        copyArray(value, o.value, n) && copyArray(xError, o.xError, n) &&
                        copyArray(yError, o.yError, n) && copyArray(valueError, o.valueError, n) &&
                        copyArray(arrowU, o.arrowU, n) && copyArray(arrowV, o.arrowV, n) &&
                        copyArray(use, o.use, n) && copyArray(u, o.u, n) &&
                        copyArray(v, o.v, n) &&
                        copyArray(weightTable, o.weightTable, WeightTableSize);
        if (!ok) {
            freeData();
            return;
        }
        capacity = o.capacity;
        count = o.count;
        bucketedCount = o.bucketedCount;
    }
    if (o.nx > 0 && o.ny > 0 && o.xNodes && o.estimate && o.spread && o.error) {
        const int64_t nodes = int64_t(o.nx) * o.ny;
        const bool ok = copyArray(xNodes, o.xNodes, o.nx) && copyArray(yNodes, o.yNodes, o.ny) &&
                        copyArray(uNodes, o.uNodes, o.nx) && copyArray(vNodes, o.vNodes, o.ny) &&
                        copyArray(xScales, o.xScales, o.nx) &&
                        copyArray(yScales, o.yScales, o.ny) &&
                        copyArray(estimate, o.estimate, nodes) &&
                        copyArray(spread, o.spread, nodes) && copyArray(error, o.error, nodes);
        if (!ok) {
            freeGrid();
        } else {
            nx = o.nx;
            ny = o.ny;
            adaptiveGrid = o.adaptiveGrid;
            gridValid = o.gridValid;
            xMin = o.xMin;
            xMax = o.xMax;
            yMin = o.yMin;
            yMax = o.yMax;
            xScaleRef = o.xScaleRef;
            xScaleRefInv = o.xScaleRefInv;
            yScaleRef = o.yScaleRef;
            yScaleRefInv = o.yScaleRefInv;
            xScaleMin = o.xScaleMin;
            xScaleMax = o.xScaleMax;
            yScaleMin = o.yScaleMin;
            yScaleMax = o.yScaleMax;
        }
    }
    if (o.nbx > 0 && o.nby > 0 && o.bucketStart && o.bucketCount) {
        const int64_t buckets = int64_t(o.nbx) * o.nby;
        const bool ok = copyArray(bucketIndex, o.bucketIndex, std::max(o.bucketedCount, 1)) &&
                        copyArray(bucketStart, o.bucketStart, buckets) &&
                        copyArray(bucketCount, o.bucketCount, buckets);
        if (!ok) {
            freeBuckets();
        } else {
            nbx = o.nbx;
            nby = o.nby;
            bu = o.bu;
            wu = o.wu;
            wuInv = o.wuInv;
            bv = o.bv;
            wv = o.wv;
            wvInv = o.wvInv;
        }
    }
}

REstimator::~REstimator() = default;

void REstimator::reset()
{
    xDigits = yDigits = valueDigits = 2;
    capacity = count = bucketedCount = 0;
    nx = ny = nbx = nby = 0;
    xMin = yMin = 0.0;
    xMax = yMax = 1.0;
    xScaleRef = xScaleRefInv = yScaleRef = yScaleRefInv = 1.0;
    xScaleMin = yScaleMin = 0.0;
    xScaleMax = yScaleMax = 1.0;
    bu = bv = 0.0;
    wu = wuInv = wv = wvInv = 1.0;
    gridValid = false;
    adaptiveGrid = false;
}

void REstimator::freeData()
{
    x.reset();
    y.reset();
    value.reset();
    xError.reset();
    yError.reset();
    valueError.reset();
    arrowU.reset();
    arrowV.reset();
    use.reset();
    u.reset();
    v.reset();
    weightTable.reset();
    capacity = count = bucketedCount = 0;
}

void REstimator::freeGrid()
{
    xNodes.reset();
    yNodes.reset();
    uNodes.reset();
    vNodes.reset();
    xScales.reset();
    yScales.reset();
    estimate.reset();
    spread.reset();
    error.reset();
    nx = ny = 0;
    gridValid = false;
}

void REstimator::freeBuckets()
{
    bucketIndex.reset();
    bucketStart.reset();
    bucketCount.reset();
    nbx = nby = 0;
    bucketedCount = 0;
}

void REstimator::clear()
{
    freeData();
    freeGrid();
    freeBuckets();
    reset();
}

int REstimator::dataCount() const
{
    // count is set by the filler; never read past what was allocated.
    return std::max(0, std::min(count, capacity));
}

bool REstimator::allocateData(int n, const QString &xTitle_, const QString &yTitle_,
                              const QString &title_, bool xErrors, bool yErrors,
                              bool valueErrors, bool arrows)
{
    clear();
    xTitle = xTitle_;
    yTitle = yTitle_;
    title = title_;
    if (n < 1)
        return false;
    if (n > MaxCapacity) {
        HUX::failCode(0, QStringLiteral("%1 data exceed the estimator's limit of %2")
                             .arg(n)
                             .arg(MaxCapacity));
        return false;
    }
    x = allocArray<double>(n);
    y = allocArray<double>(n);
    value = allocArray<double>(n);
    u = allocArray<float>(n);
    v = allocArray<float>(n);
    use = allocArray<uint8_t>(n);
    weightTable = allocArray<double>(WeightTableSize);
    bool ok = x && y && value && u && v && use && weightTable;
    if (ok && xErrors)
        ok = bool(xError = allocArray<float>(n));
    if (ok && yErrors)
        ok = bool(yError = allocArray<float>(n));
    if (ok && valueErrors)
        ok = bool(valueError = allocArray<float>(n));
    if (ok && arrows)
        ok = (arrowU = allocArray<float>(n)) && (arrowV = allocArray<float>(n));
    if (!ok) {
        freeData();
        HUX::failCode(0, QStringLiteral("no memory for %1 data").arg(n));
        return false;
    }
    for (int k = 0; k < WeightTableSize; ++k)
        weightTable[k] = std::exp(-0.1 * k);
    capacity = n;
    count = 0;
    return true;
}

bool REstimator::allocateGrid(int nx_, int ny_)
{
    freeGrid();
    nx_ = std::max(2, nx_);
    ny_ = std::max(2, ny_);
    const int64_t nodes = int64_t(nx_) * ny_;
    if (nx_ > MaxNodesPerAxis || ny_ > MaxNodesPerAxis || nodes > MaxGridNodes) {
        HUX::failCode(0, QStringLiteral("a grid of %1 x %2 nodes exceeds the limit of %3 nodes")
                             .arg(nx_)
                             .arg(ny_)
                             .arg(MaxGridNodes));
        return false;
    }
    xNodes = allocArray<double>(nx_);
    yNodes = allocArray<double>(ny_);
    uNodes = allocArray<float>(nx_);
    vNodes = allocArray<float>(ny_);
    xScales = allocArray<double>(nx_);
    yScales = allocArray<double>(ny_);
    estimate = allocArray<double>(nodes);
    spread = allocArray<float>(nodes);
    error = allocArray<float>(nodes);
    if (!(xNodes && yNodes && uNodes && vNodes && xScales && yScales && estimate && spread &&
          error)) {
        freeGrid();
        HUX::failCode(0, QStringLiteral("no memory for a grid of %1 x %2 nodes").arg(nx_).arg(ny_));
        return false;
    }
    nx = nx_;
    ny = ny_;
    return true;
}

bool REstimator::buildAxis(bool adaptive, const double *values, double min, double max,
                           double scalePercent, int n, double *nodes, double *scales,
                           double *scaleMax)
{
    if (!(std::isfinite(min) && std::isfinite(max) && min != max && scalePercent > 0.0 &&
          std::isfinite(scalePercent))) {
        HUX::failCode(0, QStringLiteral("cannot grid over %1 .. %2 with scale length %3 %")
                             .arg(min)
                             .arg(max)
                             .arg(scalePercent));
        return false;
    }
    if (adaptive) {
        // The placement wants an ascending range; a descending axis gets the
        // same nodes in reverse.
        const bool descending = max < min;
        *scaleMax = adaptiveGridPositions(values, dataCount(), std::min(min, max),
                                          std::max(min, max), scalePercent, nodes, scales, n);
        if (descending) {
            std::reverse(nodes, nodes + n);
            std::reverse(scales, scales + n);
        }
        return *scaleMax > 0.0;
    }
    const double s = std::fabs(max - min) * scalePercent * 0.01;
    for (int i = 0; i < n; ++i) {
        nodes[i] = min + i * (max - min) / (n - 1);
        scales[i] = s;
    }
    *scaleMax = s;
    return true;
}

int REstimator::setupGrid(double xMin_, double xMax_, double xScalePercent, double yMin_,
                          double yMax_, double yScalePercent, int nx_, int ny_, bool adaptive)
{
    if (dataCount() == 0)
        return 0;
    xMin = xMin_;
    xMax = xMax_;
    yMin = yMin_;
    yMax = yMax_;
    if (!allocateGrid(nx_, ny_))
        return 0;
    xScaleMin = yScaleMin = 0.0;
    xScaleMax = yScaleMax = 1.0;
    if (!buildAxis(adaptive, x.get(), xMin, xMax, xScalePercent, nx, xNodes.get(), xScales.get(),
                   &xScaleMax) ||
        !buildAxis(adaptive, y.get(), yMin, yMax, yScalePercent, ny, yNodes.get(), yScales.get(),
                   &yScaleMax)) {
        freeGrid();
        return 0;
    }
    adaptiveGrid = adaptive;
    return finishSetup();
}

int REstimator::setupGridFrom(const REstimator &o, double xFactor, double yFactor, bool keepY,
                              double yMin_, double yMax_, double yScalePercent, bool keepX,
                              double xMin_, double xMax_, double xScalePercent)
{
    if (dataCount() == 0 || o.nx < 2 || o.ny < 2 || !o.xNodes || !o.yNodes)
        return 0;
    if (&o == this) {
        // Taking the grid from oneself: work from a copy of the nodes.
        const REstimator copy(o);
        return setupGridFrom(copy, xFactor, yFactor, keepY, yMin_, yMax_, yScalePercent, keepX,
                             xMin_, xMax_, xScalePercent);
    }
    if (!allocateGrid(o.nx, o.ny))
        return 0;
    xScaleMin = yScaleMin = 0.0;
    xScaleMax = yScaleMax = 1.0;
    bool ok = true;
    if (keepX) {
        xMin = o.xMin;
        xMax = o.xMax;
        for (int i = 0; i < nx; ++i) {
            xNodes[i] = o.xNodes[i];
            xScales[i] = o.xScales[i] * xFactor;
        }
        xScaleMax = xFactor * o.xScaleMax;
    } else {
        xMin = xMin_;
        xMax = xMax_;
        ok = buildAxis(o.adaptiveGrid, x.get(), xMin, xMax, xFactor * xScalePercent, nx,
                       xNodes.get(), xScales.get(), &xScaleMax);
    }
    if (ok && keepY) {
        yMin = o.yMin;
        yMax = o.yMax;
        for (int j = 0; j < ny; ++j) {
            yNodes[j] = o.yNodes[j];
            yScales[j] = o.yScales[j] * yFactor;
        }
        yScaleMax = yFactor * o.yScaleMax;
    } else if (ok) {
        yMin = yMin_;
        yMax = yMax_;
        ok = buildAxis(o.adaptiveGrid, y.get(), yMin, yMax, yFactor * yScalePercent, ny,
                       yNodes.get(), yScales.get(), &yScaleMax);
    }
    if (!ok) {
        freeGrid();
        return 0;
    }
    adaptiveGrid = o.adaptiveGrid;
    return finishSetup();
}

int REstimator::finishSetup()
{
    transformCoordinates();
    if (!(xScaleRef > 0.0 && yScaleRef > 0.0 && std::isfinite(xScaleRef) &&
          std::isfinite(yScaleRef))) {
        HUX::failCode(0, QStringLiteral("the grid's scale lengths are not positive"));
        freeGrid();
        return 0;
    }
    if (!setupBuckets(BucketsPerAxis, BucketsPerAxis)) {
        freeGrid();
        return 0;
    }
    sortIntoBuckets();
    gridValid = false;
    return bucketedCount;
}

void REstimator::transformCoordinates()
{
    if (nx < 2 || ny < 2)
        return;
    double lo = 0.0, hi = 0.0;
    xScaleRef = minMaxOfValues(nx, xScales.get(), HUX::MissingValue, &lo, &hi) > 0 ? hi : 1.0;
    xScaleRefInv = 1.0 / xScaleRef;
    yScaleRef = minMaxOfValues(ny, yScales.get(), HUX::MissingValue, &lo, &hi) > 0 ? hi : 1.0;
    yScaleRefInv = 1.0 / yScaleRef;
    uNodes[0] = 0.0f;
    for (int i = 1; i < nx; ++i)
        uNodes[i] = float(uNodes[i - 1] + (xNodes[i] - xNodes[i - 1]) * xScaleRef / xScales[i - 1]);
    vNodes[0] = 0.0f;
    for (int j = 1; j < ny; ++j)
        vNodes[j] = float(vNodes[j - 1] + (yNodes[j] - yNodes[j - 1]) * yScaleRef / yScales[j - 1]);
    const int n = dataCount();
    for (int k = 0; k < n; ++k) {
        u[k] = stretchX(x[k]);
        v[k] = stretchY(y[k]);
    }
}

float REstimator::stretchX(double xv) const
{
    if (nx < 2)
        return float(xv);
    return stretchedCoordinate(xv, nx, xNodes.get(), uNodes.get(), xScales.get(), xScaleRef);
}

float REstimator::stretchY(double yv) const
{
    if (ny < 2)
        return float(yv);
    return stretchedCoordinate(yv, ny, yNodes.get(), vNodes.get(), yScales.get(), yScaleRef);
}

bool REstimator::allocateBuckets(int n, int buckets)
{
    bucketIndex = allocArray<int>(n);
    bucketStart = allocArray<int>(buckets);
    bucketCount = allocArray<int>(buckets);
    if (!(bucketIndex && bucketStart && bucketCount)) {
        freeBuckets();
        HUX::failCode(0, QStringLiteral("no memory for the buckets of %1 data").arg(n));
        return false;
    }
    return true;
}

bool REstimator::setupBuckets(int nbx_, int nby_)
{
    freeBuckets();
    if (nx < 2 || ny < 2 || nbx_ < 2 || nby_ < 2 || int64_t(nbx_) * nby_ > MaxGridNodes)
        return false;
    if (!allocateBuckets(std::max(dataCount(), 1), nbx_ * nby_))
        return false;
    nbx = nbx_;
    nby = nby_;
    const double mu = std::copysign(2.5 * xScaleRef, double(uNodes[nx - 1]) - uNodes[0]);
    bu = uNodes[0] - mu;
    wu = (uNodes[nx - 1] + mu - bu) / (nbx - 1);
    wuInv = 1.0 / wu;
    const double mv = std::copysign(2.5 * yScaleRef, double(vNodes[ny - 1]) - vNodes[0]);
    bv = vNodes[0] - mv;
    wv = (vNodes[ny - 1] + mv - bv) / (nby - 1);
    wvInv = 1.0 / wv;
    return true;
}

void REstimator::sortIntoBuckets()
{
    bucketedCount = 0;
    if (nbx < 1 || nby < 1 || !bucketStart)
        return;
    const int buckets = nbx * nby;
    std::fill(bucketCount.get(), bucketCount.get() + buckets, 0);
    const int n = dataCount();
    // The count may have grown since the buckets were allocated.
    bucketIndex = allocArray<int>(n);
    std::unique_ptr<int[]> home = allocArray<int>(n);
    std::unique_ptr<int[]> fill = allocArray<int>(buckets);
    if (!(bucketIndex && home && fill)) {
        freeBuckets();
        HUX::failCode(0, QStringLiteral("no memory for the buckets of %1 data").arg(n));
        return;
    }
    // Bucket of every datum, -1 outside the bucket grid.
    for (int k = 0; k < n; ++k) {
        home[k] = -1;
        const double c = std::floor((u[k] - bu) / wu);
        const double r = std::floor((v[k] - bv) / wv);
        if (!(c >= 0.0 && c < nbx && r >= 0.0 && r < nby))
            continue;
        home[k] = int(r) * nbx + int(c);
        ++bucketCount[home[k]];
        ++bucketedCount;
    }
    int sum = 0;
    for (int b = 0; b < buckets; ++b) {
        bucketStart[b] = bucketCount[b] > 0 ? sum : -1;
        fill[b] = sum;
        sum += bucketCount[b];
    }
    for (int k = 0; k < n; ++k)
        if (home[k] >= 0)
            bucketIndex[fill[home[k]]++] = k;
}

void REstimator::searchRange(float u0, float v0, double fx, double fy, int *c0, int *c1, int *r0,
                             int *r1) const
{
    const double hu = std::copysign(3.0 * (3.0 / fx), wu);
    const double hv = std::copysign(3.0 * (3.0 / fy), wv);
    *c0 = clampedIndex((u0 - hu - bu) / wu, nbx);
    *c1 = clampedIndex((u0 + hu - bu) / wu, nbx);
    if (*c0 > *c1)
        std::swap(*c0, *c1);
    *r0 = clampedIndex((v0 - hv - bv) / wv, nby);
    *r1 = clampedIndex((v0 + hv - bv) / wv, nby);
    if (*r0 > *r1)
        std::swap(*r0, *r1);
}

double REstimator::estimatePoint(float u0, float v0, double a, double b, double &pointSpread,
                                 double &pointError, int &pointCount) const
{
    EstimateSums sums;
    if (nbx > 0 && nby > 0 && bucketStart && weightTable && bucketedCount > 0) {
        a *= 0.5;
        b *= 0.5;
        const double fx = 1.75 / (a * xScaleRef);
        const double fy = 1.75 / (b * yScaleRef);
        int c0, c1, r0, r1;
        searchRange(u0, v0, fx, fy, &c0, &c1, &r0, &r1);
        const WeightParams params{fx, fy, xScaleRefInv, yScaleRefInv, weightTable.get()};
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                const int bucket = r * nbx + c;
                const int first = bucketStart[bucket];
                if (first < 0)
                    continue;
                const int last = first + bucketCount[bucket];
                for (int p = first; p < last; ++p) {
                    const int k = bucketIndex[p];
                    if (!use[k] || value[k] == HUX::MissingValue)
                        continue;
                    sums.add(std::fabs(u0 - u[k]), std::fabs(v0 - v[k]), value[k], params);
                }
            }
        }
    }
    return sums.finish(pointSpread, pointError, pointCount);
}

int REstimator::estimateRow(int j, double a, double b)
{
    if (j < 0 || j >= ny || !estimate)
        return 0;
    for (int i = 0; i < nx; ++i) {
        double s = 0.0, e = 0.0;
        int n = 0;
        const int64_t node = int64_t(j) * nx + i;
        estimate[node] = estimatePoint(uNodes[i], vNodes[j], a, b, s, e, n);
        spread[node] = float(s);
        error[node] = float(e);
    }
    return nx;
}

bool REstimator::packData(Packed &packed) const
{
    const int buckets = nbx * nby;
    int n = 0;
    for (int p = 0; p < bucketedCount; ++p) {
        const int k = bucketIndex[p];
        if (use[k] && value[k] != HUX::MissingValue)
            ++n;
    }
    packed.u = allocArray<float>(n);
    packed.v = allocArray<float>(n);
    packed.value = allocArray<double>(n);
    packed.start = allocArray<int>(int64_t(buckets) + 1);
    if (!(packed.u && packed.v && packed.value && packed.start)) {
        HUX::failCode(0, QStringLiteral("no memory to grid %1 data").arg(n));
        return false;
    }
    int q = 0;
    for (int b = 0; b < buckets; ++b) {
        packed.start[b] = q;
        if (bucketStart[b] < 0)
            continue;
        const int last = bucketStart[b] + bucketCount[b];
        for (int p = bucketStart[b]; p < last; ++p) {
            const int k = bucketIndex[p];
            if (!use[k] || value[k] == HUX::MissingValue)
                continue;
            packed.u[q] = u[k];
            packed.v[q] = v[k];
            packed.value[q] = value[k];
            ++q;
        }
    }
    packed.start[buckets] = q;
    return true;
}

double REstimator::estimatePacked(const Packed &packed, float u0, float v0, double a, double b,
                                  double &pointSpread, double &pointError) const
{
    a *= 0.5;
    b *= 0.5;
    const double fx = 1.75 / (a * xScaleRef);
    const double fy = 1.75 / (b * yScaleRef);
    int c0, c1, r0, r1;
    searchRange(u0, v0, fx, fy, &c0, &c1, &r0, &r1);
    const WeightParams params{fx, fy, xScaleRefInv, yScaleRefInv, weightTable.get()};
    EstimateSums sums;
    for (int r = r0; r <= r1; ++r) {
        // The buckets c0..c1 of one bucket row lie side by side in the copy.
        const int first = packed.start[r * nbx + c0];
        const int last = packed.start[r * nbx + c1 + 1];
        sums.addRun(packed.u.get() + first, packed.v.get() + first, packed.value.get() + first,
                    last - first, u0, v0, params);
    }
    int n = 0;
    return sums.finish(pointSpread, pointError, n);
}

void REstimator::estimateRowPacked(const Packed &packed, int j, double a, double b,
                                   const RowTarget &target) const
{
    const int64_t row = int64_t(j) * nx;
    for (int i = 0; i < nx; ++i) {
        double s = 0.0, e = 0.0;
        target.estimate[row + i] = estimatePacked(packed, uNodes[i], vNodes[j], a, b, s, e);
        target.spread[row + i] = float(s);
        target.error[row + i] = float(e);
    }
}

int REstimator::griddingThreadCount()
{
    const int limit = threadLimit.load();
    return std::max(1, std::min(limit > 0 ? limit : idealThreadCount(), MaxThreads));
}

void REstimator::setThreadLimit(int limit)
{
    threadLimit.store(limit);
}

int REstimator::estimateGrid(int method, double a, double b, RProgress *progress)
{
    if (method != QuickGridding && method != WeightedGridding) {
        gridValid = false;
        return 0;
    }
    if (bucketedCount == 0 || nx == 0 || ny == 0 || !estimate || !bucketStart)
        return 0;
    return method == QuickGridding ? quickGrid(progress) : weightedGrid(a, b, progress);
}

// Every datum adds to the nodes of a small block around it; the sums go to
// scratch fields first, so that a cancel leaves the previous gridding.
int REstimator::quickGrid(RProgress *progress)
{
    const int64_t nodes = int64_t(nx) * ny;
    std::unique_ptr<double[]> sumEstimate = allocArray<double>(nodes);
    std::unique_ptr<float[]> sumWeight = allocArray<float>(nodes);
    std::unique_ptr<float[]> nodeError = allocArray<float>(nodes);
    if (!(sumEstimate && sumWeight && nodeError)) {
        HUX::failCode(0, QStringLiteral("no memory to grid %1 nodes").arg(nodes));
        return 0;
    }
    const double sx = xScales[0];
    const double cx = 1.5 / sx;
    const double gx = 1.0 / (xNodes[1] - xNodes[0]);
    const int mx = clampedIndex(std::fabs(std::trunc(sx * gx)), nx) + 1;
    const double sy = yScales[0];
    const double cy = 1.5 / sy;
    const double gy = 1.0 / (yNodes[1] - yNodes[0]);
    const int my = clampedIndex(std::fabs(std::trunc(sy * gy)), ny) + 1;

    const int n = dataCount();
    const int depth = progress ? progress->begin(GriddingTask, 2) : 0;
    const int inner = progress && n > 20000 ? progress->begin(GriddingTask, n / 20000) : 0;
    bool cancelled = false;
    for (int k = 0; k < n; ++k) {
        if (inner && k % 20000 == 0 && progress->step(true)) {
            cancelled = true;
            break;
        }
        const double xk = x[k], yk = y[k], vk = value[k];
        if (vk == HUX::MissingValue || !use[k])
            continue;
        // Column and row of the datum truncated toward zero; far data are
        // held to a range that cannot overflow and end up clamped to an edge.
        const double tc = std::max(-1e9, std::min(1e9, (xk - xNodes[0]) * gx));
        const double tr = std::max(-1e9, std::min(1e9, (yk - yNodes[0]) * gy));
        const int ic = std::isnan(tc) ? 0 : int(tc);
        const int jc = std::isnan(tr) ? 0 : int(tr);
        const int i0 = std::max(0, std::min(nx - 1, ic - mx));
        const int i1 = std::max(0, std::min(nx - 1, ic + mx));
        const int j0 = std::max(0, std::min(ny - 1, jc - my));
        const int j1 = std::max(0, std::min(ny - 1, jc + my));
        for (int j = j0; j <= j1; ++j) {
            const double wy = 2.0 - std::fabs(yk - yNodes[j]) * cy;
            for (int i = i0; i <= i1; ++i) {
                const double wx = 2.0 - std::fabs(xk - xNodes[i]) * cx;
                const double w = wx * wx + wy * wy;
                const int64_t node = int64_t(j) * nx + i;
                sumEstimate[node] += w * vk;
                sumWeight[node] += float(w);
            }
        }
    }
    if (inner)
        progress->end(inner);
    int filled = 0;
    if (!cancelled) {
        if (progress)
            progress->step();
        const int rowLevel = progress && ny > 20000 ? progress->begin(GriddingTask, ny / 20000) : 0;
        for (int j = 0; j < ny; ++j) {
            if (rowLevel && j > 0 && j % 20000 == 0)
                progress->step();
            for (int i = 0; i < nx; ++i) {
                const int64_t node = int64_t(j) * nx + i;
                if (sumWeight[node] == 0.0f) {
                    sumEstimate[node] = 0.0;
                    sumWeight[node] = 1e10f;
                    nodeError[node] = 1e10f;
                } else {
                    sumEstimate[node] /= sumWeight[node];
                    sumWeight[node] = 1.0f;
                    nodeError[node] = 0.0f;
                    ++filled;
                }
            }
        }
        if (rowLevel)
            progress->end(rowLevel);
    }
    if (depth)
        progress->end(depth);
    if (cancelled)
        return 0;
    estimate = std::move(sumEstimate);
    spread = std::move(sumWeight);
    error = std::move(nodeError);
    gridValid = filled != 0;
    return filled;
}

// Rows 0, T, 2T, ... in the calling thread, the others in T - 1 workers. All
// write into scratch fields that replace the fields only when every row is
// done, so a cancelled run leaves the previous gridding in place.
int REstimator::weightedGrid(double a, double b, RProgress *progress)
{
    const int threads = griddingThreadCount();
    const int64_t nodes = int64_t(nx) * ny;
    const int64_t perStep = std::max(nx, 400);
    Packed packed;
    if (!packData(packed))
        return 0;
    std::unique_ptr<double[]> newEstimate = allocArray<double>(nodes);
    std::unique_ptr<float[]> newSpread = allocArray<float>(nodes);
    std::unique_ptr<float[]> newError = allocArray<float>(nodes);
    if (!(newEstimate && newSpread && newError)) {
        HUX::failCode(0, QStringLiteral("no memory to grid %1 nodes").arg(nodes));
        return 0;
    }
    const RowTarget target{newEstimate.get(), newSpread.get(), newError.get()};

    int depth = 0;
    if (progress && nodes / threads > perStep)
        depth = progress->begin(GriddingTask, int(nodes / (threads * perStep)));

    std::vector<std::unique_ptr<REstimatorThread>> workers;
    for (int w = 1; w < threads; ++w) {
        workers.emplace_back(new REstimatorThread(this, &packed, &target, w, threads, ny, a, b));
        workers.back()->start(QThread::InheritPriority);
    }

    int result = 0;
    int rows = 0;
    bool cancelled = false;
    int stepRow = 0;
    for (int row = 0; row < ny; row += threads) {
        estimateRowPacked(packed, row, a, b, target);
        result += nx;
        ++rows;
        if (depth && int64_t(row - stepRow) * nx / threads >= perStep) {
            stepRow = row;
            if (progress->step(true)) {
                cancelled = true;
                for (auto &worker : workers)
                    worker->setAbort();
                break;
            }
        }
    }
    for (size_t w = 0; w < workers.size(); ++w) {
        REstimatorThread *worker = workers[w].get();
        worker->wait();
        rows += worker->rowsDone();
        if (cancelled)
            continue;
        // A worker that could not start leaves its rows to the calling thread.
        const int first = int(w) + 1;
        for (int row = first + worker->rowsDone() * threads; row < ny; row += threads) {
            estimateRowPacked(packed, row, a, b, target);
            ++rows;
        }
    }
    workers.clear();
    if (depth)
        progress->end(depth);
    m_lastGriddingRows = rows;
    if (cancelled)
        return 0;
    estimate = std::move(newEstimate);
    spread = std::move(newSpread);
    error = std::move(newError);
    gridValid = result != 0;
    return result;
}
