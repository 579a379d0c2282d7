// The value distributions of a window: data ranges or masking by the given
// ranges, the z range of the inside values, tile shapes that follow the
// plot, and ranges kept in data units on logarithmic axes.

#include "windowfieldset.h"
#include "testfieldwindow.h"

#include "missingvalues.h"

#include <gtest/gtest.h>

#include <QString>

#include <cmath>
#include <memory>
#include <vector>

namespace windowfieldset_test {

namespace {

constexpr double M = HUX::MissingValue;

// Ten samples: x 0..9, y 9..0, z 10 x + 1 with z missing at x = 4.
struct Samples {
    // As y = 9 - x, a y range also selects by x: y 0..7 keeps x 2..9. The nine present z values
    // run from 1 to 91.
    std::vector<double> x, y, z;
    Samples()
    {
        for (int i = 0; i < 10; ++i) {
            x.push_back(i);
            y.push_back(9 - i);
            z.push_back(i == 4 ? M : 10.0 * i + 1.0);
        }
    }
    int n() const { return static_cast<int>(x.size()); }
};

// The set keeps the window's address, so window is declared first and outlives the set on
// destruction.
struct Built {
    TestFieldWindow window;
    WindowFieldSet set;
    Built() { set.setWindowSettings(&window); }
    // The defaults ask for a z range from the data. A null z means the sample's own z here, so a
    // test that wants to pass no z at all has to call buildHistograms itself.
    void build(const Samples &s, double xMin, double xMax, double yMin, double yMax,
               double zMin = M, double zMax = 1e10, const double *z = nullptr)
    {
        set.buildHistograms(s.n(), s.x.data(), s.y.data(), z ? z : s.z.data(),
                            QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z"), xMin,
                            xMax, yMin, yMax, zMin, zMax);
    }
};

} // namespace

// Masking needs both starts; a start of -1e10 takes that axis's range
// from the data and counts every value.
TEST(WindowFieldSet, RangesFromDataOrMasking)
{
    const Samples s;
    // One given start is not enough to mask: with y 2..5 and x from the data, the y range is
    // stored as 2..5 but all ten samples are counted. Descending ranges select the same samples as
    // ascending ones and are stored in the order given. In the last row no z is inside, which
    // leaves the z range inverted at 1e10, -1e10.
    const struct {
        const char *name;
        double xMin, xMax, yMin, yMax;
        int counted;                    // by the x and y histograms
        double xLo, xHi, yLo, yHi;      // stored ranges
        int zCounted;
        double zLo, zHi;
    } cases[] = {
        {"both from data", M, 1e10, M, 1e10, 10, 0, 9, 0, 9, 9, 1, 91},
        {"x from data: no masking", M, 1e10, 2, 5, 10, 0, 9, 2, 5, 9, 1, 91},
        {"y from data: no masking", 2, 5, M, 1e10, 10, 2, 5, 0, 9, 9, 1, 91},
        // x 2..6 and y 0..7 leave x = 2..6; range ends are inside; z at
        // x = 4 is missing, so the inside z values are 21, 31, 51, 61.
        {"masked", 2, 6, 0, 7, 5, 2, 6, 0, 7, 4, 21, 61},
        {"masked, descending ranges", 6, 2, 7, 0, 5, 6, 2, 7, 0, 4, 21, 61},
        {"masked to nothing", 20, 30, 0, 9, 0, 20, 30, 0, 9, 0, 1e10, -1e10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Built b;
        b.build(s, c.xMin, c.xMax, c.yMin, c.yMax);
        double r[6];
        b.set.ranges(&r[0], &r[1], &r[2], &r[3], &r[4], &r[5]);
        EXPECT_EQ(r[0], c.xLo);
        EXPECT_EQ(r[1], c.xHi);
        EXPECT_EQ(r[2], c.yLo);
        EXPECT_EQ(r[3], c.yHi);
        EXPECT_EQ(r[4], c.zLo);
        EXPECT_EQ(r[5], c.zHi);
        // The z count ignores masking: it is 9 even in the row where no sample is inside.
        EXPECT_EQ(b.set.zCount(), 9) << "every present z, inside or not";
        ASSERT_TRUE(b.set.field(0));
        ASSERT_TRUE(b.set.field(1));
        EXPECT_EQ(b.set.field(0)->count, c.counted);
        EXPECT_EQ(b.set.field(1)->count, c.counted);
        EXPECT_EQ(b.set.field(0)->binCount, 100);
        // The bins start at the stored start, so the descending range 6..2 has its first edge at
        // 6.
        EXPECT_EQ(b.set.field(0)->firstEdge, c.xLo);
        EXPECT_EQ(b.set.field(1)->firstEdge, c.yLo);
        EXPECT_EQ(b.set.field(0)->title, QStringLiteral("X"));
        EXPECT_EQ(b.set.field(0)->axis, 0);
        EXPECT_EQ(b.set.field(1)->axis, 1);
        // With nothing inside, the x and y histograms still exist with a count of 0, but the z and
        // the joint histogram are absent and must not be dereferenced below.
        if (c.zCounted == 0) {
            EXPECT_FALSE(b.set.field(2));
            EXPECT_FALSE(b.set.histogram2D()) << "no x value counted";
            continue;
        }
        ASSERT_TRUE(b.set.field(2));
        EXPECT_EQ(b.set.field(2)->count, c.zCounted);
        EXPECT_EQ(b.set.field(2)->firstEdge, c.zLo);
        EXPECT_EQ(b.set.field(2)->axis, 2);
        EXPECT_EQ(b.set.field(2)->window, &b.window);
        ASSERT_TRUE(b.set.histogram2D());
        EXPECT_EQ(b.set.histogram2D()->count, c.counted);
    }
}

// A given z range sizes the z histogram, but the stored z range stays that
// of all present z values.
TEST(WindowFieldSet, GivenZRange)
{
    const Samples s;
    Built b;
    // The masking is that of the 2..6, 0..7 row above, where the z range came out as 21..61;
    // giving 0..50 for z changes the stored range to 1..91.
    b.build(s, 2, 6, 0, 7, 0.0, 50.0);
    double lo, hi;
    EXPECT_TRUE(b.set.range(2, &lo, &hi));
    EXPECT_EQ(lo, 1.0);
    EXPECT_EQ(hi, 91.0);
    ASSERT_TRUE(b.set.field(2));
    EXPECT_EQ(b.set.field(2)->firstEdge, 0.0);
    // The last edge lies a thousandth of the range beyond its end, 50 + 0.05, so a value of
    // exactly 50 still falls inside the last bin.
    EXPECT_NEAR(b.set.field(2)->lastEdge(), 50.05, 1e-12);
    // count and totalCount differ on purpose: 21, 31, 51 and 61 pass the x and y masking, but 51
    // and 61 lie beyond the bins.
    EXPECT_EQ(b.set.field(2)->count, 4) << "inside the x and y ranges only";
    EXPECT_EQ(b.set.field(2)->totalCount(), 2.0) << "21 and 31 lie in 0..50";
}

TEST(WindowFieldSet, TilesFollowThePlotShape)
{
    const Samples s;
    // The longer side gets 100 tiles and the shorter one its share: 30 x 7 gives 100 * 7 / 30 =
    // 23.3, so 23. A plot without a size falls back to 100 x 100.
    const struct {
        double width, height;
        int nx, ny;
    } cases[] = {{20, 10, 100, 50}, {10, 20, 50, 100}, {10, 10, 100, 100},
                 {30, 7, 100, 23},  {7, 30, 23, 100},  {0, 0, 100, 100}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        Built b;
        b.window.width = c.width;
        b.window.height = c.height;
        b.build(s, M, 1e10, M, 1e10);
        const RHistogram2D *h = b.set.histogram2D();
        ASSERT_TRUE(h);
        EXPECT_EQ(h->nx, c.nx);
        EXPECT_EQ(h->ny, c.ny);
        // The tiles span the bins of the x and y histograms.
        EXPECT_EQ(h->x0, b.set.field(0)->firstEdge);
        // Fewer tiles must be wider, not cover less: 50 or 100 of them both have to reach the last
        // x edge at 9 * 1.001 = 9.009.
        EXPECT_NEAR(h->x0 + h->nx * h->dx, b.set.field(0)->lastEdge(), 1e-12);
        EXPECT_NEAR(h->y0 + h->ny * h->dy, b.set.field(1)->lastEdge(), 1e-12);
        EXPECT_EQ(h->xTitle, QStringLiteral("X"));
        EXPECT_EQ(h->window, &b.window);
    }
}

// Values and bins are in axis units (log10); the ranges the set keeps are
// in data units.
TEST(WindowFieldSet, LogarithmicAxesKeepDataRanges)
{
    std::vector<double> x = {0.0, 1.0, 2.0, 3.0}; // data 1, 10, 100, 1000
    std::vector<double> y = {-1.0, 0.0, 1.0, 2.0};
    std::vector<double> z = {5, 6, 7, 8};
    Built b;
    // The window is already bound here, so this works only because the set asks it about its axes
    // later than setWindowSettings().
    b.window.logX = b.window.logY = true;
    b.set.buildHistograms(4, x.data(), y.data(), z.data(), QString(), QString(), QString(), M,
                          1e10, M, 1e10, M, 1e10);
    double lo, hi;
    // The window's unproject() raises 10 to the axis value, so 0..3 comes back as 1..1000, and
    // -1..2 on y as 0.1..100.
    EXPECT_TRUE(b.set.range(0, &lo, &hi));
    EXPECT_DOUBLE_EQ(lo, 1.0);
    EXPECT_DOUBLE_EQ(hi, 1000.0);
    EXPECT_TRUE(b.set.range(1, &lo, &hi));
    EXPECT_DOUBLE_EQ(lo, 0.1);
    EXPECT_DOUBLE_EQ(hi, 100.0);
    EXPECT_EQ(b.set.field(0)->firstEdge, 0.0);
    EXPECT_NEAR(b.set.field(0)->lastEdge(), 3.003, 1e-12);
    ASSERT_TRUE(b.set.histogram2D());
    // The mean is taken in data units although the tiles are in axis units: 1111 / 4 = 277.75,
    // whereas averaging the logarithms would give 1.5.
    EXPECT_NEAR(b.set.histogram2D()->meanX, 277.75, 1e-9) << "the mean of 1, 10, 100, 1000";

    // Masking compares axis units: 10 .. 100 in data is 1 .. 2.
    b.set.buildHistograms(4, x.data(), y.data(), z.data(), QString(), QString(), QString(), 1.0,
                          2.0, -1.0, 2.0, M, 1e10);
    // Only the samples at x = 1 and 2 remain, both inside y -1..2, and their z values 6 and 7 set
    // the z range.
    EXPECT_EQ(b.set.field(0)->count, 2);
    EXPECT_TRUE(b.set.range(2, &lo, &hi));
    EXPECT_EQ(lo, 6.0);
    EXPECT_EQ(hi, 7.0);
}

TEST(WindowFieldSet, NothingToBuild)
{
    const Samples s;
    // Without a window the build leaves the set empty. The range then reads -1e10, 1e10, the same
    // pair a caller passes to have the range taken from the data.
    WindowFieldSet unbound;
    unbound.buildHistograms(s.n(), s.x.data(), s.y.data(), s.z.data(), QString(), QString(),
                            QString(), M, 1e10, M, 1e10, M, 1e10);
    EXPECT_FALSE(unbound.field(0)) << "no window";
    double lo, hi;
    EXPECT_FALSE(unbound.range(0, &lo, &hi));
    EXPECT_EQ(lo, M);
    EXPECT_EQ(hi, 1e10);

    Built b;
    b.build(s, M, 1e10, M, 1e10);
    // A build with no values drops the histograms of the build before, but not its ranges: x still
    // reads 0..9.
    b.set.buildHistograms(0, s.x.data(), s.y.data(), s.z.data(), QString(), QString(), QString(),
                          M, 1e10, M, 1e10, M, 1e10);
    EXPECT_FALSE(b.set.field(0)) << "no values: cleared";
    EXPECT_TRUE(b.set.range(0, &lo, &hi)) << "the ranges stay";
    EXPECT_EQ(hi, 9.0);

    // With every z missing, x and y are still built. The z range reports failure with the inverted
    // pair 1e10, -1e10, unlike the -1e10, 1e10 of a range that was never set.
    const std::vector<double> noZ(10, M);
    b.build(s, M, 1e10, M, 1e10, M, 1e10, noZ.data());
    EXPECT_TRUE(b.set.field(0));
    EXPECT_FALSE(b.set.field(2));
    EXPECT_EQ(b.set.zCount(), 0);
    EXPECT_FALSE(b.set.range(2, &lo, &hi));
    EXPECT_EQ(lo, 1e10);
    EXPECT_EQ(hi, -1e10);
    b.set.buildHistograms(s.n(), s.x.data(), s.y.data(), nullptr, QString(), QString(),
                          QString(), M, 1e10, M, 1e10, M, 1e10);
    // The joint histogram needs x and y only, so a null z array does not prevent it.
    EXPECT_TRUE(b.set.histogram2D());
    EXPECT_FALSE(b.set.field(2));

    // An index outside 0..2 is answered with null or false, and range() still writes both outputs.
    EXPECT_FALSE(b.set.field(3));
    EXPECT_FALSE(b.set.field(-1));
    EXPECT_FALSE(b.set.range(3, &lo, &hi));
    EXPECT_EQ(lo, M);
    EXPECT_EQ(hi, 1e10);

    // Resetting the ranges removes the histograms as well.
    b.set.resetRanges();
    EXPECT_FALSE(b.set.field(0));
    EXPECT_FALSE(b.set.range(0, &lo, &hi));
    EXPECT_EQ(lo, M);
    EXPECT_EQ(hi, 1e10);
}

TEST(WindowFieldSet, RebuildingZKeepsTheRest)
{
    const Samples s;
    Built b;
    b.build(s, 2, 6, 0, 7);
    // The set owns both objects; the addresses are kept to show that a z rebuild leaves these very
    // objects in place.
    const RHistogram *x = b.set.field(0);
    const RHistogram2D *joint = b.set.histogram2D();
    ASSERT_TRUE(x && joint);

    std::vector<double> z2 = s.z;
    // Index 3 is x = 3, inside the masking, so the inside z values become 21, -500, 51 and 61 and
    // the range -500..61.
    z2[3] = -500.0;
    b.set.rebuildZHistogram(s.n(), s.x.data(), s.y.data(), z2.data(), QStringLiteral("Z2"), 2,
                            6, 0, 7, M, 1e10);
    EXPECT_EQ(b.set.field(0), x);
    EXPECT_EQ(b.set.histogram2D(), joint);
    ASSERT_TRUE(b.set.field(2));
    EXPECT_EQ(b.set.field(2)->title, QStringLiteral("Z2"));
    EXPECT_EQ(b.set.field(2)->firstEdge, -500.0);
    double lo, hi;
    b.set.range(2, &lo, &hi);
    EXPECT_EQ(lo, -500.0);
    EXPECT_EQ(hi, 61.0);

    // No z value inside the ranges: the z histogram goes, the rest stays.
    const std::vector<double> outsideOnly = {1, 2, M, M, M, M, M, 8, 9, 10};
    b.set.rebuildZHistogram(s.n(), s.x.data(), s.y.data(), outsideOnly.data(), QString(), 2, 6,
                            0, 7, M, 1e10);
    EXPECT_FALSE(b.set.field(2));
    // All five present values, at x = 0, 1, 7, 8 and 9, lie outside 2..6, yet the z count includes
    // them.
    EXPECT_EQ(b.set.zCount(), 5);
    EXPECT_EQ(b.set.field(0), x);
}

// The estimator that holds a window's loaded values hands over its count,
// arrays and titles.
TEST(WindowFieldSet, BuildFromTheEstimator)
{
    // build() and rebuildZHistogram() accept this local type, so they rely on member names, not on
    // a particular estimator class. Changing a name here breaks the compilation.
    struct Estimator {
        int count = 3;
        std::unique_ptr<double[]> x{new double[3]{1, 2, 3}};
        std::unique_ptr<double[]> y{new double[3]{4, 5, 6}};
        std::unique_ptr<double[]> value{new double[3]{7, M, 9}};
        QString xTitle = QStringLiteral("Longitude"), yTitle = QStringLiteral("Latitude"),
                title = QStringLiteral("Oxygen");
    } e;
    WindowFieldSet set;
    TestFieldWindow window;
    set.build(e, M, 1e10, M, 1e10, M, 1e10);
    EXPECT_FALSE(set.field(0)) << "no window yet";
    set.setWindowSettings(&window);
    set.build(e, M, 1e10, M, 1e10, M, 1e10);
    ASSERT_TRUE(set.field(2));
    EXPECT_EQ(set.field(0)->title, QStringLiteral("Longitude"));
    EXPECT_EQ(set.field(2)->title, QStringLiteral("Oxygen"));
    // The middle value is missing, so two of the three count.
    EXPECT_EQ(set.zCount(), 2);
    // The set sees the new title and value only through the rebuild, which reads the estimator
    // afresh; the count goes from 2 to 3.
    e.title = QStringLiteral("Nitrate");
    e.value[1] = 8;
    set.rebuildZHistogram(e, M, 1e10, M, 1e10, M, 1e10);
    EXPECT_EQ(set.field(2)->title, QStringLiteral("Nitrate"));
    EXPECT_EQ(set.field(2)->count, 3);

    TestFieldWindow other;
    // Binding another window also redirects the histograms already built; otherwise they would go
    // on pointing at the former one.
    set.setWindowSettings(&other);
    EXPECT_EQ(set.field(0)->window, &other);
    EXPECT_EQ(set.field(2)->window, &other);
    EXPECT_EQ(set.histogram2D()->window, &other);
}

} // namespace windowfieldset_test
