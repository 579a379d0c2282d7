#include "restimator3d.h"

#include "gridnodes.h"
#include "missingvalues.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace {

template <typename T>
std::unique_ptr<T[]> estimatorAllocArray(int64_t n)
{
    return std::unique_ptr<T[]>(new (std::nothrow) T[size_t(std::max<int64_t>(n, 1))]());
}

// Data whose distances are formed before any of them is summed.
constexpr int Chunk = 256;

constexpr int BucketTotal =
    REstimator3D::BucketsPerAxis * REstimator3D::BucketsPerAxis * REstimator3D::BucketsPerAxis;

// Bucket index of a coordinate already divided by the bucket width,
// truncated toward zero and clamped into the grid in double, so that a far
// or non-finite coordinate never reaches an integer conversion.
inline int clampedBucket(double t)
{
    if (t >= REstimator3D::BucketsPerAxis)
        return REstimator3D::BucketsPerAxis - 1;
    if (!(t >= 0.0))
        return 0;
    return int(t);
}

// The bucket of a datum: floor of its offset in bucket widths, or -1 when it
// lies outside the grid.
inline int bucketOf(double c, double origin, double inverseWidth)
{
    const double t = std::floor((c - origin) * inverseWidth);
    if (!(t >= 0.0) || t >= REstimator3D::BucketsPerAxis)
        return -1;
    return int(t);
}

// One axis as the stretching and the buckets see it.
struct Axis
{
    int n;
    const double *nodes;
    float *stretched;
    const double *scales;
    double *ref, *refInv;
    double *origin, *width, *widthInv;
};

void stretchAxis(const Axis &a)
{
    double largest = HUX::MissingValue;
    for (int i = 0; i < a.n; ++i)
        if (a.scales[i] != HUX::MissingValue && (largest == HUX::MissingValue || a.scales[i] > largest))
            largest = a.scales[i];
    // A flat axis keeps a zero scale and a zero inverse: every step and
    // distance on it is then 0 instead of 0 / 0.
    const bool flat = !(largest > 0.0) || !std::isfinite(largest);
    *a.ref = flat ? 0.0 : largest;
    *a.refInv = flat ? 0.0 : 1.0 / largest;
    a.stretched[0] = 0.0f;
    for (int i = 1; i < a.n; ++i) {
        const double step = flat || !(a.scales[i - 1] > 0.0)
                                ? 0.0
                                : (a.nodes[i] - a.nodes[i - 1]) * largest / a.scales[i - 1];
        a.stretched[i] = static_cast<float>(a.stretched[i - 1] + step);
    }
}

// A flat axis puts every coordinate at 0.
float stretchOn(double c, int n, const double *nodes, const float *stretched,
                const double *scales, double ref)
{
    if (!(ref > 0.0))
        return 0.0f;
    return stretchedCoordinate(c, n, nodes, stretched, scales, ref);
}

void bucketAxis(const Axis &a)
{
    *a.origin = a.stretched[0];
    *a.width = (double(a.stretched[a.n - 1]) - a.stretched[0]) / (REstimator3D::BucketsPerAxis - 1);
    // No extent, one bucket layer: every coordinate maps onto the first.
    *a.widthInv = *a.width != 0.0 ? 1.0 / *a.width : 0.0;
}

// Bucket index range of the search box c +- h on one axis, ascending.
void searchRange(double c, double h, double origin, double width, double widthInv, int *lo, int *hi)
{
    const double hs = width < 0.0 ? -h : h;
    int a = clampedBucket(std::trunc((c - hs - origin) * widthInv));
    int b = clampedBucket(std::trunc((c + hs - origin) * widthInv));
    if (a > b)
        std::swap(a, b);
    *lo = a;
    *hi = b;
}

} // namespace

struct REstimator3D::Sums
{
    int n = 0;
    double sw = 0.0, swd = 0.0, svwd = 0.0, sv = 0.0, sv2 = 0.0, ssolo = 0.0, sr2 = 0.0;
};

REstimator3D::REstimator3D()
{
    reset();
}

REstimator3D::~REstimator3D() = default;

void REstimator3D::reset()
{
    count = bucketedCount = capacity = 0;
    x.reset();
    y.reset();
    z.reset();
    u.reset();
    v.reset();
    w.reset();
    value.reset();
    soloSpread.reset();
    datumWeight.reset();
    use.reset();
    xMin = yMin = zMin = 0.0;
    xMax = yMax = zMax = 1.0;
    nx = ny = nz = 0;
    xNodes.reset();
    yNodes.reset();
    zNodes.reset();
    uNodes.reset();
    vNodes.reset();
    wNodes.reset();
    xScales.reset();
    yScales.reset();
    zScales.reset();
    xScaleRef = xScaleRefInv = yScaleRef = yScaleRefInv = zScaleRef = zScaleRefInv = 1.0;
    weightTable.reset();
    nbx = nby = nbz = 0;
    bu = bv = bw = 0.0;
    wu = wuInv = wv = wvInv = ww = wwInv = 1.0;
    bucketIndex.reset();
    bucketStart.reset();
    bucketCount.reset();
    m_packed = Packed();
}

void REstimator3D::clear()
{
    reset();
}

bool REstimator3D::allocate(int nxNodes, int nyNodes, int nzNodes, int n)
{
    clear();
    nxNodes = std::max(nxNodes, 1);
    nyNodes = std::max(nyNodes, 1);
    nzNodes = std::max(nzNodes, 1);
    if (n < 0 || n > MaxCapacity || nxNodes > MaxNodesPerAxis || nyNodes > MaxNodesPerAxis
        || nzNodes > MaxNodesPerAxis)
        return false;
    nx = nxNodes;
    ny = nyNodes;
    nz = nzNodes;
    xNodes = estimatorAllocArray<double>(nx);
    yNodes = estimatorAllocArray<double>(ny);
    zNodes = estimatorAllocArray<double>(nz);
    uNodes = estimatorAllocArray<float>(nx);
    vNodes = estimatorAllocArray<float>(ny);
    wNodes = estimatorAllocArray<float>(nz);
    xScales = estimatorAllocArray<double>(nx);
    yScales = estimatorAllocArray<double>(ny);
    zScales = estimatorAllocArray<double>(nz);
    x = estimatorAllocArray<double>(n);
    y = estimatorAllocArray<double>(n);
    z = estimatorAllocArray<double>(n);
    u = estimatorAllocArray<float>(n);
    v = estimatorAllocArray<float>(n);
    w = estimatorAllocArray<float>(n);
    value = estimatorAllocArray<double>(n);
    soloSpread = estimatorAllocArray<double>(n);
    datumWeight = estimatorAllocArray<double>(n);
    use = estimatorAllocArray<uint8_t>(n);
    weightTable = estimatorAllocArray<double>(WeightTableSize);
    if (!xNodes || !yNodes || !zNodes || !uNodes || !vNodes || !wNodes || !xScales || !yScales
        || !zScales || !x || !y || !z || !u || !v || !w || !value || !soloSpread || !datumWeight
        || !use || !weightTable) {
        clear();
        return false;
    }
    for (int k = 0; k < WeightTableSize; ++k)
        weightTable[k] = std::exp(-0.1 * k);
    capacity = n;
    return true;
}

int REstimator3D::dataCount() const
{
    return std::clamp(count, 0, capacity);
}

// Nodes by data density over min..max; a single node stands at min with the
// densest scale, and an axis without extent gets its nodes at its one
// coordinate with scale 0, which the stretching takes as flat.
void REstimator3D::placeAxis(const double *values, double min, double max, double scalePercent,
                             int nodeCount, double *nodes, double *scales) const
{
    const double span = max - min;
    if (!(span != 0.0) || !std::isfinite(span)) {
        std::fill(nodes, nodes + nodeCount, min);
        std::fill(scales, scales + nodeCount, 0.0);
        return;
    }
    if (nodeCount < 2) {
        nodes[0] = min;
        scales[0] = std::fabs(span) * scalePercent * 0.01;
        return;
    }
    adaptiveGridPositions(values, dataCount(), min, max, scalePercent, nodes, scales, nodeCount);
}

bool REstimator3D::setup(double xScalePercent, double yScalePercent, double zScalePercent)
{
    if (!x || !xNodes || !weightTable)
        return false;
    placeAxis(x.get(), xMin, xMax, xScalePercent, nx, xNodes.get(), xScales.get());
    placeAxis(y.get(), yMin, yMax, yScalePercent, ny, yNodes.get(), yScales.get());
    placeAxis(z.get(), zMin, zMax, zScalePercent, nz, zNodes.get(), zScales.get());
    transformCoordinates();
    if (!setupBuckets())
        return false;
    sortIntoBuckets();
    return m_packed.start != nullptr;
}

void REstimator3D::transformCoordinates()
{
    const Axis ax{nx, xNodes.get(), uNodes.get(), xScales.get(), &xScaleRef, &xScaleRefInv,
                  &bu, &wu, &wuInv};
    const Axis ay{ny, yNodes.get(), vNodes.get(), yScales.get(), &yScaleRef, &yScaleRefInv,
                  &bv, &wv, &wvInv};
    const Axis az{nz, zNodes.get(), wNodes.get(), zScales.get(), &zScaleRef, &zScaleRefInv,
                  &bw, &ww, &wwInv};
    stretchAxis(ax);
    stretchAxis(ay);
    stretchAxis(az);
    const int n = dataCount();
    for (int k = 0; k < n; ++k) {
        u[k] = stretchOn(x[k], nx, xNodes.get(), uNodes.get(), xScales.get(), xScaleRef);
        v[k] = stretchOn(y[k], ny, yNodes.get(), vNodes.get(), yScales.get(), yScaleRef);
        w[k] = stretchOn(z[k], nz, zNodes.get(), wNodes.get(), zScales.get(), zScaleRef);
    }
}

bool REstimator3D::setupBuckets()
{
    bucketIndex = estimatorAllocArray<int>(dataCount());
    bucketStart = estimatorAllocArray<int>(BucketTotal);
    bucketCount = estimatorAllocArray<int>(BucketTotal);
    if (!bucketIndex || !bucketStart || !bucketCount) {
        bucketIndex.reset();
        bucketStart.reset();
        bucketCount.reset();
        nbx = nby = nbz = 0;
        bucketedCount = 0;
        return false;
    }
    nbx = nby = nbz = BucketsPerAxis;
    bucketAxis({nx, nullptr, uNodes.get(), nullptr, nullptr, nullptr, &bu, &wu, &wuInv});
    bucketAxis({ny, nullptr, vNodes.get(), nullptr, nullptr, nullptr, &bv, &wv, &wvInv});
    bucketAxis({nz, nullptr, wNodes.get(), nullptr, nullptr, nullptr, &bw, &ww, &wwInv});
    return true;
}

void REstimator3D::sortIntoBuckets()
{
    if (!bucketStart)
        return;
    const int n = dataCount();
    std::vector<int> bucket(size_t(std::max(n, 0)), -1);
    std::fill(bucketCount.get(), bucketCount.get() + BucketTotal, 0);
    for (int k = 0; k < n; ++k) {
        const int i = bucketOf(u[k], bu, wuInv);
        const int j = bucketOf(v[k], bv, wvInv);
        const int l = bucketOf(w[k], bw, wwInv);
        if (i < 0 || j < 0 || l < 0)
            continue;
        bucket[size_t(k)] = (l * nby + j) * nbx + i;
        ++bucketCount[bucket[size_t(k)]];
    }
    int running = 0;
    for (int b = 0; b < BucketTotal; ++b) {
        bucketStart[b] = bucketCount[b] ? running : -1;
        running += bucketCount[b];
    }
    bucketedCount = running;
    std::vector<int> next(BucketTotal);
    for (int b = 0; b < BucketTotal; ++b)
        next[size_t(b)] = std::max(bucketStart[b], 0);
    for (int k = 0; k < n; ++k)
        if (bucket[size_t(k)] >= 0)
            bucketIndex[next[size_t(bucket[size_t(k)])]++] = k;
    packData();
}

// Without room for the copy no estimate finds data; setup reports it.
bool REstimator3D::packData()
{
    m_packed = Packed();
    const int n = bucketedCount;
    Packed p;
    p.u = estimatorAllocArray<float>(n);
    p.v = estimatorAllocArray<float>(n);
    p.w = estimatorAllocArray<float>(n);
    p.value = estimatorAllocArray<double>(n);
    p.soloSpread = estimatorAllocArray<double>(n);
    p.datumWeight = estimatorAllocArray<double>(n);
    p.start = estimatorAllocArray<int>(BucketTotal + 1);
    if (!p.u || !p.v || !p.w || !p.value || !p.soloSpread || !p.datumWeight || !p.start)
        return false;
    int m = 0;
    for (int b = 0; b < BucketTotal; ++b) {
        p.start[b] = m;
        if (bucketStart[b] < 0)
            continue;
        for (int s = bucketStart[b], e = s + bucketCount[b]; s < e; ++s) {
            const int k = bucketIndex[s];
            if (!use[k])
                continue;
            p.u[m] = u[k];
            p.v[m] = v[k];
            p.w[m] = w[k];
            p.value[m] = value[k];
            p.soloSpread[m] = soloSpread[k];
            p.datumWeight[m] = datumWeight[k];
            ++m;
        }
    }
    p.start[BucketTotal] = m;
    m_packed = std::move(p);
    return true;
}

bool REstimator3D::flatAxis(int axis) const
{
    const double ref = axis == 0 ? xScaleRef : axis == 1 ? yScaleRef : zScaleRef;
    return !(ref > 0.0);
}

double REstimator3D::estimateAt(double xp, double yp, double zp, double fx, double fy, double fz,
                                double &pointSpread, double &pointDistance, int &pointCount) const
{
    const double span = zMax - zMin;
    const bool inside = span == 0.0 ? zp == zMin : [&] {
        const double t = (zp - zMin) / span;
        return t >= 0.0 && t <= 1.0;
    }();
    if (!inside || !m_packed.start) {
        pointCount = 0;
        pointSpread = pointDistance = 1e10;
        return HUX::MissingValue;
    }
    return estimatePoint(
        stretchOn(xp, nx, xNodes.get(), uNodes.get(), xScales.get(), xScaleRef),
        stretchOn(yp, ny, yNodes.get(), vNodes.get(), yScales.get(), yScaleRef),
        stretchOn(zp, nz, zNodes.get(), wNodes.get(), zScales.get(), zScaleRef), fx, fy, fz,
        pointSpread, pointDistance, pointCount);
}

void REstimator3D::searchPass(float u0, float v0, float w0, const double g[3], Sums &s) const
{
    // Half-widths of the search box; a flat axis searches its one layer.
    const double hx = g[0] != 0.0 ? 3.0 / g[0] : 0.0;
    const double hy = g[1] != 0.0 ? 3.0 / g[1] : 0.0;
    const double hz = g[2] != 0.0 ? 3.0 / g[2] : 0.0;
    int i0, i1, j0, j1, l0, l1;
    searchRange(u0, hx, bu, wu, wuInv, &i0, &i1);
    searchRange(v0, hy, bv, wv, wvInv, &j0, &j1);
    searchRange(w0, hz, bw, ww, wwInv, &l0, &l1);
    const Packed &p = m_packed;
    const double *table = weightTable.get();
    for (int l = l0; l <= l1; ++l) {
        for (int j = j0; j <= j1; ++j) {
            // The columns of one row of buckets follow each other in the copy.
            const int row = (l * nby + j) * nbx;
            const int end = p.start[row + i1 + 1];
            for (int first = p.start[row + i0]; first < end; first += Chunk) {
                // Distances of a chunk first, in a loop the compiler can
                // vectorise; the few data in reach are summed after it.
                const int m = std::min(Chunk, end - first);
                double d2[Chunk];
                for (int c = 0; c < m; ++c) {
                    const int k = first + c;
                    const double gu = double(std::fabs(u0 - p.u[k])) * g[0];
                    const double gv = double(std::fabs(v0 - p.v[k])) * g[1];
                    const double gw = double(std::fabs(w0 - p.w[k])) * g[2];
                    d2[c] = gu * gu + gv * gv + gw * gw;
                }
                for (int c = 0; c < m; ++c) {
                    if (!(d2[c] < 10.0))
                        continue;
                    const int k = first + c;
                    const float du = std::fabs(u0 - p.u[k]);
                    const float dv = std::fabs(v0 - p.v[k]);
                    const float dw = std::fabs(w0 - p.w[k]);
                    const double d10 = 10.0 * d2[c];
                    const int k10 = int(d10);
                    const double t = d10 - k10;
                    const double wt = (1.0 - t) * table[k10] + t * table[k10 + 1];
                    const double val = p.value[k];
                    const double wd = wt * p.datumWeight[k];
                    const double ru = du * xScaleRefInv, rv = dv * yScaleRefInv,
                                 rw = dw * zScaleRefInv;
                    ++s.n;
                    s.sw += wt;
                    s.swd += wd;
                    s.svwd += val * wd;
                    s.sv += val;
                    s.sv2 += val * val;
                    s.ssolo += p.soloSpread[k];
                    s.sr2 += ru * ru + rv * rv + rw * rw;
                }
            }
        }
    }
}

double REstimator3D::estimatePoint(float u0, float v0, float w0, double fx, double fy, double fz,
                                   double &pointSpread, double &pointDistance, int &pointCount) const
{
    pointCount = 0;
    pointSpread = pointDistance = 1e10;
    if (!m_packed.start)
        return HUX::MissingValue;
    // A flat axis has no reference scale to divide by and adds no distance.
    double g[3] = {xScaleRef > 0.0 ? 2.0 / (fx * xScaleRef) : 0.0,
                   yScaleRef > 0.0 ? 2.0 / (fy * yScaleRef) : 0.0,
                   zScaleRef > 0.0 ? 2.0 / (fz * zScaleRef) : 0.0};
    Sums s;
    for (int pass = 0; pass < MaxPasses; ++pass) {
        s = Sums();
        searchPass(u0, v0, w0, g, s);
        for (double &gi : g)
            gi *= 0.5;
        if (s.sw >= 0.1 && s.n >= 2)
            break;
    }
    // Data whose distance weights are all scaled away by their datum
    // weights give no average.
    if (s.n == 0 || !(s.swd != 0.0))
        return HUX::MissingValue;
    pointCount = s.n;
    pointDistance = s.sr2 / s.n;
    if (s.n >= 2) {
        // Rounding can take the sum of squares of equal values just below 0.
        const double var = (s.sv2 - s.sv * s.sv / s.n) / (s.n - 1);
        pointSpread = var > 0.0 ? std::sqrt(var) : 0.0;
    } else {
        pointSpread = s.ssolo / s.n;
    }
    return s.svwd / s.swd;
}
