// One- and two-dimensional histograms: bin edges, values on and beyond the
// edges, masks, empty input, and counts, statistics and lines checked
// against numpy.

#include "rhistogram.h"
#include "rhistogram2d.h"
#include "testfieldwindow.h"

#include "missingvalues.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QBitArray>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace histogram_test {

namespace {

constexpr double M = HUX::MissingValue;
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Reproducible uniform values in lo..hi.
class Uniform
{
public:
    explicit Uniform(uint32_t seed) : m_state(seed) {}
    double operator()(double lo, double hi)
    {
        m_state = m_state * 1664525u + 1013904223u;
        return lo + (hi - lo) * (m_state >> 8) / 16777216.0;
    }

private:
    uint32_t m_state;
};

// Bin index of the one bin with a count, -1 when none has one.
int occupiedBin(const RHistogram &h)
{
    int found = -1;
    for (int i = 0; i < h.binCount; ++i) {
        if (h.counts[i] != 0.0) {
            EXPECT_EQ(found, -1) << "two bins hold the value";
            found = i;
        }
    }
    return found;
}

bool pythonReady()
{
    return testsupport::pythonHas({QStringLiteral("numpy")});
}

QString bitsList(const QBitArray &mask)
{
    std::vector<double> bits;
    for (int i = 0; i < mask.size(); ++i)
        bits.push_back(mask.testBit(i) ? 1.0 : 0.0);
    return testsupport::pythonList(bits);
}

// numpy's binning for bins that start at e[0] in either direction, with
// the values less than one bin before e[0] in bin 0 (the index is cut
// towards zero): an extra bin before the first, folded into it.
const char *const PythonBins =
    "import numpy as np\n"
    "def extended(e):\n"
    "    e = np.concatenate([[2 * e[0] - e[1]], e])\n"
    "    return (e, False) if e[0] < e[-1] else (e[::-1], True)\n"
    "def fold(c, axis):\n"
    "    c = np.moveaxis(c, axis, 0)\n"
    "    c[1] += c[0]\n"
    "    return np.moveaxis(c[1:], 0, axis)\n"
    "def bins1(v, e):\n"
    "    e, flip = extended(e)\n"
    "    c = np.histogram(v, e)[0]\n"
    "    return fold(c[::-1] if flip else c, 0)\n"
    "def bins2(y, x, ey, ex):\n"
    "    ey, fy = extended(ey); ex, fx = extended(ex)\n"
    "    c = np.histogram2d(y, x, [ey, ex])[0]\n"
    "    c = c[::-1, :] if fy else c\n"
    "    c = c[:, ::-1] if fx else c\n"
    "    return fold(fold(c, 0), 1)\n";

} // namespace

// The upper end widens by 0.1 %, so max falls into the last bin; the bin
// index is cut towards zero, so a value less than one bin below the first
// edge lands in bin 0; values beyond the bins still count in the
// statistics.
TEST(Histogram, ValuesOnAndBeyondTheEdges)
{
    const struct {
        int bins;
        double lo, hi, value;
        int bin;
        double width;
    } cases[] = {
        {100, 0.0, 10.0, 0.0, 0, 0.1001},
        {100, 0.0, 10.0, 10.0, 99, 0.1001},
        {100, 0.0, 10.0, 5.0, 49, 0.1001},      // 5 / 0.1001 = 49.95
        {100, 0.0, 10.0, 0.1001, 1, 0.1001},    // a lower edge belongs to its bin
        {100, 0.0, 10.0, -0.05, 0, 0.1001},     // cut towards zero
        {100, 0.0, 10.0, -0.1002, -1, 0.1001},  // a whole bin below
        {100, 0.0, 10.0, 10.0101, -1, 0.1001},  // beyond the widened end
        {100, 0.0, 10.0, 1e300, -1, 0.1001},    // far beyond an int
        {100, 0.0, 10.0, -1e300, -1, 0.1001},
        {100, 10.0, 0.0, 10.0, 0, -0.1001},     // descending range
        {100, 10.0, 0.0, 0.0, 99, -0.1001},
        {100, 10.0, 0.0, 10.05, 0, -0.1001},
        {4, 5.0, 5.0, 5.5, 0, 1.0},             // degenerate: width 1
        {4, 5.0, 5.0, 7.0, 2, 1.0},
        {1, 0.0, 1.0, 1.0, 0, 1.001},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi << " value " << c.value);
        const double v[] = {M, c.value, M};
        RHistogram h(c.bins, c.lo, c.hi, 3, v, QStringLiteral("T"), nullptr);
        EXPECT_EQ(h.binCount, c.bins);
        EXPECT_EQ(h.firstEdge, c.lo);
        EXPECT_NEAR(h.binWidth, c.width, 1e-14);
        EXPECT_EQ(occupiedBin(h), c.bin);
        EXPECT_EQ(h.totalCount(), c.bin >= 0 ? 1.0 : 0.0);
        EXPECT_EQ(h.count, 1);
        EXPECT_EQ(h.mean, c.value);
        EXPECT_EQ(h.minimum, c.value);
        EXPECT_EQ(h.maximum, c.value);
        EXPECT_EQ(h.stdDev, 1e10) << "one value has no spread";
    }
}

// numpy.histogram over the same edges (values at an edge excepted, which
// random values avoid), and numpy's mean, std(ddof=1), min and max of every
// present value, also those outside the bins; with and without a mask.
TEST(Histogram, CountsAndStatisticsMatchNumpy)
{
    if (!pythonReady())
        GTEST_SKIP() << "numpy not available";
    const struct {
        int bins;
        double lo, hi, from, to;
        uint32_t seed;
    } cases[] = {
        {100, 0.0, 10.0, -1.0, 11.0, 1},
        {50, 20.0, -5.0, -8.0, 22.0, 2},       // descending bins
        {7, 1990.0, 2000.0, 1989.0, 2000.5, 3}, // far from zero
        {100, -1e-3, 1e-3, -1.2e-3, 1.2e-3, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.bins << " bins " << c.lo << ".." << c.hi);
        Uniform r(c.seed);
        std::vector<double> v;
        QBitArray mask(500);
        for (int i = 0; i < 500; ++i) {
            v.push_back(i % 13 == 5 ? M : r(c.from, c.to));
            mask.setBit(i, r(0.0, 1.0) < 0.7);
        }
        for (const QBitArray *m : {static_cast<const QBitArray *>(nullptr), static_cast<const QBitArray *>(&mask)}) {
            RHistogram h(c.bins, c.lo, c.hi, static_cast<int>(v.size()), v.data(),
                         QString(), m);
            std::vector<double> edges;
            for (int i = 0; i <= h.binCount; ++i)
                edges.push_back(h.firstEdge + i * h.binWidth);
            const QString script =
                QString::fromLatin1(PythonBins) +
                QStringLiteral(
                    "v = np.array(%1); m = np.array(%2) > 0; e = np.array(%3)\n"
                    "v = v[(v != -1e10) & m]\n"
                    "c = bins1(v, e)\n"
                    "print(' '.join(repr(float(x)) for x in list(c) + [np.mean(v), np.std(v, ddof=1), v.min(), v.max(), len(v)]))\n")
                    .arg(testsupport::pythonList(v), m ? bitsList(*m) : QStringLiteral("[1]"),
                         testsupport::pythonList(edges));
            bool ok = false;
            const std::vector<double> ref = testsupport::runPythonNumbers(script, &ok);
            ASSERT_TRUE(ok);
            ASSERT_EQ(ref.size(), static_cast<size_t>(c.bins + 5));
            for (int i = 0; i < c.bins; ++i)
                EXPECT_EQ(h.counts[i], ref[i]) << "bin " << i;
            EXPECT_NEAR(h.mean, ref[c.bins], 1e-12 * std::fabs(ref[c.bins]) + 1e-18);
            EXPECT_NEAR(h.stdDev, ref[c.bins + 1], 1e-10 * ref[c.bins + 1]);
            EXPECT_EQ(h.minimum, ref[c.bins + 2]);
            EXPECT_EQ(h.maximum, ref[c.bins + 3]);
            EXPECT_EQ(h.count, static_cast<int>(ref[c.bins + 4]));
        }
    }
}

TEST(Histogram, BinWidthConstructor)
{
    const std::vector<double> v = {1990.0, 1995.3, 2000.0, M};
    const struct {
        double width, lo, hi;
        int bins;
        double lastEdge;
    } cases[] = {
        {0.25, 1990.0, 2000.0, 40, 2000.01},
        {-0.25, 1990.0, 2000.0, 40, 2000.01},   // the width takes the range's sign
        {0.25, 2000.0, 1990.0, 40, 1989.99},
        {0.3, 0.0, 1.0, 4, 1.2012},             // ceil(3.33) bins of 0.3, widened
        {20.0, 1990.0, 2000.0, 1, 2010.02},     // one bin of the full width
        {0.0, 1990.0, 2000.0, 0, 0.0},          // no width
        {0.25, 1990.0, 1990.0, 0, 0.0},         // no range
        {1e-12, 0.0, 1e6, 0, 0.0},              // 1e18 bins are refused
        {std::numeric_limits<double>::infinity(), 0.0, 1.0, 0, 0.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " over " << c.lo << ".." << c.hi);
        RHistogram h(c.width, c.lo, c.hi, static_cast<int>(v.size()), v.data(), QString(),
                     nullptr);
        EXPECT_EQ(h.binCount, c.bins);
        if (c.bins == 0) {
            EXPECT_FALSE(h.counts);
            EXPECT_EQ(h.count, 0);
            continue;
        }
        EXPECT_EQ(h.firstEdge, c.lo);
        EXPECT_NEAR(h.lastEdge(), c.lastEdge, 1e-9);
    }
    // 1990, 1995.3 and 2000 in bins 0, 21 and 39 of the quarter-year bins.
    RHistogram years(0.25, 1990.0, 2000.0, 4, v.data(), QString(), nullptr);
    EXPECT_EQ(years.counts[0], 1.0);
    EXPECT_EQ(years.counts[21], 1.0);
    EXPECT_EQ(years.counts[39], 1.0);
    EXPECT_EQ(years.totalCount(), 3.0);
    RHistogram none(0.25, 1990.0, 2000.0, 0, v.data(), QString(), nullptr);
    EXPECT_EQ(none.binCount, 0);
}

// Nothing counted leaves the statistics at their empty states; a set-up
// without bins or values leaves an earlier histogram as it was.
TEST(Histogram, EmptyMaskedAndRepeatedSetUp)
{
    const double missing[] = {M, M, M};
    const double values[] = {1.0, 2.0, 4.0};
    QBitArray none(3, false);
    QBitArray middle(3, false);
    middle.setBit(1);
    QBitArray shortMask(2, true); // bits beyond its end count as clear
    const struct {
        const char *name;
        const double *values;
        const QBitArray *mask;
        int count;
        double mean, sd, total;
    } cases[] = {
        {"all missing", missing, nullptr, 0, M, 1e10, 0.0},
        {"all masked", values, &none, 0, M, 1e10, 0.0},
        {"one unmasked", values, &middle, 1, 2.0, 1e10, 1.0},
        {"short mask", values, &shortMask, 2, 1.5, std::sqrt(0.5), 2.0},
        {"no array", nullptr, nullptr, 0, M, 1e10, 0.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RHistogram h(10, 0.0, 5.0, 3, c.values, QStringLiteral("Depth"), c.mask);
        ASSERT_EQ(h.binCount, 10);
        ASSERT_TRUE(h.counts);
        EXPECT_EQ(h.title, QStringLiteral("Depth"));
        EXPECT_EQ(h.count, c.count);
        EXPECT_EQ(h.mean, c.mean);
        EXPECT_NEAR(h.stdDev, c.sd, 1e-15);
        EXPECT_EQ(h.totalCount(), c.total);
        if (c.count == 0) {
            EXPECT_EQ(h.minimum, 1e10);
            EXPECT_EQ(h.maximum, -1e10);
        }
    }

    RHistogram h(10, 0.0, 5.0, 3, values, QStringLiteral("Depth"), nullptr);
    h.setup(0, 0.0, 1.0, 3, missing, QStringLiteral("Other"), nullptr);
    h.setup(5, 0.0, 1.0, 0, missing, QStringLiteral("Other"), nullptr);
    EXPECT_EQ(h.binCount, 10);
    EXPECT_EQ(h.count, 3);
    EXPECT_EQ(h.title, QStringLiteral("Depth"));
    h.setup(5, 0.0, 1.0, 3, missing, QStringLiteral("Other"), nullptr);
    EXPECT_EQ(h.binCount, 5);
    EXPECT_EQ(h.count, 0);
    EXPECT_EQ(h.mean, M) << "statistics start afresh";
    EXPECT_EQ(h.totalCount(), 0.0);
}

TEST(Histogram, CountRangeAndNaN)
{
    const double v[] = {0.5, 0.6, 0.7, 2.5, NaN, M};
    RHistogram h(3, 0.0, 3.0, 6, v, QString(), nullptr);
    double lo, hi;
    h.countRange(&lo, &hi);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 3.0);
    EXPECT_EQ(h.totalCount(), 4.0) << "a NaN falls into no bin";
    EXPECT_EQ(h.count, 5) << "but is a value";
    EXPECT_TRUE(std::isnan(h.mean));

    RHistogram empty;
    empty.countRange(&lo, &hi);
    EXPECT_EQ(lo, 1e10);
    EXPECT_EQ(hi, -1e10);
    EXPECT_EQ(empty.totalCount(), 0.0);
}

namespace {

struct PairSet {
    std::vector<double> x, y;
    QBitArray mask;
};

// A noisy line with missing values in either series.
PairSet noisyLine(uint32_t seed, int n, double slope, double offset, double xFrom, double xTo)
{
    Uniform r(seed);
    PairSet p;
    p.mask = QBitArray(n);
    for (int i = 0; i < n; ++i) {
        const double x = r(xFrom, xTo);
        p.x.push_back(i % 11 == 3 ? M : x);
        p.y.push_back(i % 17 == 8 ? M : offset + slope * x + r(-1.0, 1.0));
        p.mask.setBit(i, i % 3 != 0);
    }
    return p;
}

// numpy for one set-up: tile counts (row j = y tile), the line of y on x
// over every present pair, the rms of its residuals over the counted
// number, correlation, means and stds (ddof=1) of the counted pairs in data
// units (10**v on logarithmic axes).
std::vector<double> numpyReference(const PairSet &p, const QBitArray *mask, const RHistogram2D &h,
                                   bool logX, bool logY, bool *ok)
{
    std::vector<double> ex, ey;
    for (int i = 0; i <= h.nx; ++i)
        ex.push_back(h.x0 + i * h.dx);
    for (int j = 0; j <= h.ny; ++j)
        ey.push_back(h.y0 + j * h.dy);
    const QString script =
        QString::fromLatin1(PythonBins) +
        QStringLiteral(
            "x = np.array(%1); y = np.array(%2); m = np.array(%3) > 0\n"
            "ex = np.array(%4); ey = np.array(%5)\n"
            "present = (x != -1e10) & (y != -1e10)\n"
            "use = present & m\n"
            "xs, ys = x[use], y[use]\n"
            "c = bins2(ys, xs, ey, ex).ravel()\n"
            "b, a = np.polyfit(x[present], y[present], 1)\n"
            "rms = np.sqrt(np.sum((y[present] - (a + b * x[present]))**2) / len(xs))\n"
            "r = np.corrcoef(xs, ys)[0, 1]\n"
            "dx = 10**xs if %6 else xs; dy = 10**ys if %7 else ys\n"
            "out = list(c) + [a, b, rms, r, np.mean(dx), np.std(dx, ddof=1), np.mean(dy), np.std(dy, ddof=1), len(xs), dx.min(), dx.max(), dy.min(), dy.max()]\n"
            "print(' '.join(repr(float(v)) for v in out))\n")
            .arg(testsupport::pythonList(p.x), testsupport::pythonList(p.y),
                 mask ? bitsList(*mask) : QStringLiteral("[1]"), testsupport::pythonList(ex),
                 testsupport::pythonList(ey))
            .arg(logX ? QStringLiteral("True") : QStringLiteral("False"),
                 logY ? QStringLiteral("True") : QStringLiteral("False"));
    return testsupport::runPythonNumbers(script, ok);
}

} // namespace

TEST(Histogram2D, MatchesNumpy)
{
    if (!pythonReady())
        GTEST_SKIP() << "numpy not available";
    const struct {
        const char *name;
        uint32_t seed;
        int nx, ny;
        double x0, x1, y0, y1;
        double slope, offset, xFrom, xTo;
        bool logX, logY;
    } cases[] = {
        {"linear axes", 11, 20, 15, 0.0, 10.0, -5.0, 25.0, 2.0, 1.0, -1.0, 11.0, false, false},
        {"falling line, descending tiles", 12, 9, 30, 5.0, -5.0, 8.0, -8.0, -1.2, 0.5, -6.0,
         6.0, false, false},
        {"logarithmic x", 13, 25, 25, 0.0, 3.0, 0.0, 8.0, 2.0, 1.0, 0.1, 2.9, true, false},
        {"logarithmic x and y", 14, 10, 12, 1.0, 2.0, 1.0, 3.0, 1.5, 0.0, 1.1, 1.9, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PairSet p = noisyLine(c.seed, 400, c.slope, c.offset, c.xFrom, c.xTo);
        TestFieldWindow window;
        window.logX = c.logX;
        window.logY = c.logY;
        for (const QBitArray *mask : {static_cast<const QBitArray *>(nullptr), &p.mask}) {
            SCOPED_TRACE(mask ? "masked" : "unmasked");
            RHistogram2D h;
            if (c.logX || c.logY)
                h.window = &window;
            h.setup(c.nx, c.x0, c.x1, c.ny, c.y0, c.y1, 400, p.x.data(), p.y.data(),
                    QStringLiteral("X"), QStringLiteral("Y"), mask);
            ASSERT_EQ(h.nx, c.nx);
            ASSERT_EQ(h.ny, c.ny);
            bool ok = false;
            const std::vector<double> ref = numpyReference(p, mask, h, c.logX, c.logY, &ok);
            ASSERT_TRUE(ok);
            const int tiles = c.nx * c.ny;
            ASSERT_EQ(ref.size(), static_cast<size_t>(tiles + 13));
            for (int t = 0; t < tiles; ++t)
                EXPECT_EQ(h.counts[t], ref[t]) << "tile " << t % c.nx << ", " << t / c.nx;
            const double *r = &ref[tiles];
            EXPECT_NEAR(h.intercept, r[0], 1e-9);
            EXPECT_NEAR(h.slope, r[1], 1e-9);
            EXPECT_NEAR(h.rms, r[2], 1e-9);
            EXPECT_NEAR(h.correlation, r[3], 1e-12);
            EXPECT_NEAR(h.meanX, r[4], 1e-10 * std::fabs(r[4]));
            EXPECT_NEAR(h.stdDevX, r[5], 1e-9 * r[5]);
            EXPECT_NEAR(h.meanY, r[6], 1e-10 * std::fabs(r[6]));
            EXPECT_NEAR(h.stdDevY, r[7], 1e-9 * r[7]);
            EXPECT_EQ(h.count, static_cast<int>(r[8]));
            // The plot ranges are nice scales around the data-unit extremes.
            EXPECT_LE(h.xRangeStart, r[9]);
            EXPECT_GE(h.xRangeEnd, r[10]);
            EXPECT_LE(h.yRangeStart, r[11]);
            EXPECT_GE(h.yRangeEnd, r[12]);
            EXPECT_LT(h.xRangeEnd - h.xRangeStart, 2.5 * (r[10] - r[9]));
        }
    }
}

// Descending tiles, checked by hand: x tiles run 5 .. -5 in steps of -2.5.
TEST(Histogram2D, DescendingTilesAndDescendingWindow)
{
    const double x[] = {4.9, 2.4, -4.9, 0.0, -5.1, M};
    const double y[] = {0.1, 0.1, 0.9, 0.5, 0.5, 0.5};
    TestFieldWindow window;
    window.x0 = 10.0; // the window's x axis runs right to left
    window.x1 = -10.0;
    RHistogram2D h;
    h.window = &window;
    h.setup(4, 5.0, -5.0, 2, 0.0, 1.0, 6, x, y, QString(), QString(), nullptr);
    EXPECT_EQ(h.dx, -2.5);
    const std::vector<double> expected = {1, 1, 0, 0,  // y tile 0: x 4.9, 2.4
                                          0, 0, 1, 1}; // y tile 1: x 0.0, -4.9
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(h.counts[t], expected[t]) << t;
    EXPECT_GT(h.xRangeStart, h.xRangeEnd) << "the plot range runs as the window's axis";
    EXPECT_LE(h.xRangeEnd, -5.1);
    EXPECT_GE(h.xRangeStart, 4.9);
    EXPECT_LT(h.yRangeStart, h.yRangeEnd);
}

TEST(Histogram2D, DegenerateInput)
{
    const double flat[] = {2.0, 2.0, 2.0, 2.0};
    const double rising[] = {1.0, 2.0, 3.0, 5.0};
    const double one[] = {3.0, M, M, M};
    const double missing[] = {M, M, M, M};
    const struct {
        const char *name;
        const double *x, *y;
        int count;
        bool line, correlation;
        double meanX, sdX;
    } cases[] = {
        // Every x alike: no line can be fitted, so no rms either.
        {"vertical", flat, rising, 4, false, false, 2.0, 0.0},
        {"horizontal", rising, flat, 4, true, false, 2.75, std::sqrt(2.9166666666666665)},
        {"one pair", one, rising, 1, false, false, 3.0, 1e10},
        {"no pair", missing, rising, 0, false, false, M, 1e10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RHistogram2D h;
        h.setup(4, 0.0, 4.0, 4, 0.0, 4.0, 4, c.x, c.y, QString(), QString(), nullptr);
        EXPECT_EQ(h.count, c.count);
        EXPECT_EQ(h.intercept != M, c.line);
        EXPECT_EQ(h.slope != M, c.line);
        EXPECT_EQ(h.rms != M, c.line);
        EXPECT_EQ(h.correlation != M, c.correlation);
        EXPECT_EQ(h.meanX, c.meanX);
        EXPECT_NEAR(h.stdDevX, c.sdX, 1e-12);
        if (c.count > 0) {
            // A single value still gets a plot range of some width.
            EXPECT_LT(h.xRangeStart, h.xRangeEnd);
            EXPECT_LT(h.yRangeStart, h.yRangeEnd);
        } else {
            EXPECT_EQ(h.xRangeStart, M);
            EXPECT_EQ(h.xRangeEnd, 1e10);
        }
    }
    {
        // Alike too, but 1.1 is not exact in binary: the rounding left in the
        // normal equations must not make a line.
        const double x[] = {1.1, 1.1, 1.1, 1.1, 1.1};
        const double y[] = {1.0, 2.0, 3.0, 5.0, 8.0};
        RHistogram2D h;
        h.setup(4, 0.0, 4.0, 4, 0.0, 8.0, 5, x, y, QString(), QString(), nullptr);
        EXPECT_EQ(h.count, 5);
        EXPECT_EQ(h.slope, M);
        EXPECT_EQ(h.rms, M);
    }
    RHistogram2D h;
    h.setup(4, 0.0, 4.0, 4, 0.0, 4.0, 4, rising, rising, QString(), QString(), nullptr);
    EXPECT_DOUBLE_EQ(h.slope, 1.0);
    EXPECT_NEAR(h.rms, 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(h.correlation, 1.0);
    h.setup(0, 0.0, 1.0, 4, 0.0, 1.0, 4, flat, flat, QString(), QString(), nullptr);
    EXPECT_EQ(h.nx, 4) << "no tiles: nothing changes";
    EXPECT_EQ(h.count, 4);

    const double far[] = {1e300, -1e300, 0.5, 4.0};
    h.setup(4, 0.0, 4.0, 4, 0.0, 4.0, 4, far, rising, QString(), QString(), nullptr);
    double total = 0;
    for (int t = 0; t < 16; ++t)
        total += h.counts[t];
    EXPECT_EQ(total, 1.0) << "only 0.5 lies inside; 4.0 is the end of the last tile";
}

} // namespace histogram_test
