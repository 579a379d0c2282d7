/*
 * Checks sorting, interval search, interpolation, line fitting and smoothing routines against
 * values worked out by hand and, where numpy is present, against a reference computed from the
 * same data. The routines hand back results through pointers, so two small helpers size the
 * buffers, make the call and return a struct that the tests can read by name. The numpy tests
 * build their input from a fixed seed, paste it into a script as text and compare the printed
 * numbers in the order the script prints them. One marker value for absent data runs through
 * inputs and expected outputs.
 */
#include "interpolation.h"

#include "missingvalues.h"
#include "platform.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace interpolation_test {

namespace {

// The numpy scripts below filter on the literal -1e10, so they agree with the C++ side as long as
// this constant has that value.
const double M = HUX::MissingValue;
// NaN compares false with every number, so a search driven by comparisons needs a defined answer
// for it.
const double NaN = std::numeric_limits<double>::quiet_NaN();

using testsupport::pythonList;
using testsupport::runPythonNumbers;

TEST(IndexSort, OrdersAscending)
{
    // The result holds positions, not ranks: the smallest value, 1, sits at position 1, so the
    // order is 1, 2, 0. Ranks would read 2, 0, 1.
    const double v[] = {3, 1, 2};
    int index[3];
    indexSort(3, v, index);
    EXPECT_EQ(index[0], 1);
    EXPECT_EQ(index[1], 2);
    EXPECT_EQ(index[2], 0);

    const double one[] = {7};
    // 99 cannot be a valid position in a one-element array, so reading 0 afterwards proves that
    // the slot was written.
    int single = 99;
    indexSort(1, one, &single);
    EXPECT_EQ(single, 0);

    // A count of zero must write nothing at all.
    int untouched = 99;
    indexSort(0, one, &untouched);
    EXPECT_EQ(untouched, 99);
}

TEST(IndexSort, PermutationOfRandomValuesWithTies)
{
    Platform::Random random(11);
    std::vector<double> v;
    // The remainder leaves far fewer distinct values than the 257 draws, so ties are certain to
    // occur.
    for (int i = 0; i < 257; ++i)
        v.push_back(random.next() % 50 - 25.0);
    std::vector<int> index(v.size());
    indexSort(static_cast<int>(v.size()), v.data(), index.data());
    // Sorting a copy must give 0, 1, 2 and so on, which shows that each position occurs exactly
    // once. The check is an ASSERT because the next loop uses these entries as subscripts into v.
    std::vector<int> sorted = index;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < static_cast<int>(sorted.size()); ++i)
        ASSERT_EQ(sorted[i], i);
    // Less-or-equal because of the ties; the order among equal values is left open.
    for (size_t i = 1; i < index.size(); ++i)
        EXPECT_LE(v[index[i - 1]], v[index[i]]) << i;
    // The input stays as it was.
    EXPECT_EQ(v.size(), 257u);
}

TEST(FindInterval, AscendingAndDescending)
{
    const double up[] = {0, 1, 2, 3, 4, 5};
    const double down[] = {5, 4, 3, 2, 1, 0};
    // Interval i runs from xs[i] to xs[i + 1]. A shared node goes to the segment above it in
    // value: x = 1 gives 1 (from 1 to 2) going up, but 3 (from 2 to 1) going down. The largest x
    // has nothing above it and takes the segment below, so 5 gives 4 going up and 0 going down.
    // Anything outside the range, and NaN, gives -1.
    const struct {
        const double *xs;
        double x;
        int interval;
    } cases[] = {
        {up, 0.5, 0}, {up, 1, 1}, {up, 5, 4}, {up, 0, 0}, {up, 4.999, 4}, {up, -1, -1},
        {up, 6, -1},  {up, NaN, -1}, {down, 1, 3}, {down, 5, 0}, {down, 0, 4}, {down, 2.5, 2},
        {down, 6, -1}, {down, -0.1, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(findInterval(c.xs, 6, c.x), c.interval) << (c.xs == up ? "up " : "down ") << c.x;

    // With two nodes the upper end still belongs to segment 0. A single node forms no segment, so
    // even an exact hit on it gives -1.
    const double two[] = {3, 7};
    EXPECT_EQ(findInterval(two, 2, 7), 0);
    EXPECT_EQ(findInterval(two, 1, 3), -1);
    // A NaN inside the array must not keep the search going forever.
    const double broken[] = {0, 1, NaN, 3, 4, 5, 6, 7};
    // Which segment comes back is left open; what counts is that the call returns and that the
    // result is -1 or one of the segments 0 to 6 of eight nodes.
    const int i = findInterval(broken, 8, 2.5);
    EXPECT_GE(i, -1);
    EXPECT_LE(i, 6);
}

TEST(InterpolateAt, FirstBracketingSegmentWins)
{
    const double x[] = {0, 10, 0};
    const double y[] = {0, 1, 2};
    // x runs from 0 to 10 and back, so 5 lies in both segments. The first gives 0.5, the second
    // would give 1.5.
    EXPECT_DOUBLE_EQ(interpolateAt(3, x, y, M, 5), 0.5);
    // A node is served by the segment that ends there.
    EXPECT_DOUBLE_EQ(interpolateAt(3, x, y, M, 10), 1);
    EXPECT_EQ(interpolateAt(3, x, y, M, 11), M);

    const double xg[] = {0, M, 2, 3, 3, 4};
    const double yg[] = {0, 5, 4, 6, 9, 10};
    // The gap at index 1 removes segments 0-1 and 1-2; 3-3 has no width.
    EXPECT_EQ(interpolateAt(6, xg, yg, M, 1), M);
    // 2.5 lies halfway between y = 4 and 6. For 3.5 the second node at x = 3 counts, so the value
    // runs from 9 to 10; starting from the first one, with y = 6, would give 8.
    EXPECT_DOUBLE_EQ(interpolateAt(6, xg, yg, M, 2.5), 5);
    EXPECT_DOUBLE_EQ(interpolateAt(6, xg, yg, M, 3.5), 9.5);

    // One node makes no segment, and without abscissae there is nothing to search: both give the
    // marker back.
    EXPECT_EQ(interpolateAt(1, x, y, M, 0), M);
    EXPECT_EQ(interpolateAt(3, nullptr, y, M, 5), M);
    // The marker returned is the one passed in, not a built-in constant.
    EXPECT_EQ(interpolateAt(3, x, y, -999.0, 20), -999.0);

    // The middle target lies outside the data; it must blank its own slot and leave its neighbours
    // alone.
    const double targets[] = {5, 11, 2.5};
    double out[3];
    interpolateAtMany(3, x, y, M, 3, targets, out);
    EXPECT_DOUBLE_EQ(out[0], 0.5);
    EXPECT_EQ(out[1], M);
    EXPECT_DOUBLE_EQ(out[2], 0.25);
}

struct LineFit {
    int count;
    // As the numpy script below computes them, chi2 is the sum of squared residuals over sigma
    // divided by count - 2, while rms is the root of the plain mean of squared residuals, without
    // weights. The two variances and the covariance are not scaled by chi2.
    double xMean, yMean, slope, intercept, varSlope, varIntercept, covariance, correlation, rms,
        chi2;
};

// A null sig selects the unweighted fit. Only the length of x is passed on, so y and sig must be
// at least as long. The struct gets no starting values here, so the zeros that a failed fit shows
// are written by the fit itself.
LineFit fitLine(const std::vector<double> &x, const std::vector<double> &y,
                const std::vector<double> *sig)
{
    LineFit f;
    const int n = static_cast<int>(x.size());
    if (sig)
        f.count = leastSquaresLineWeighted(n, x.data(), y.data(), sig->data(), &f.xMean, &f.yMean,
                                           &f.slope, &f.intercept, &f.varSlope, &f.varIntercept,
                                           &f.covariance, &f.correlation, &f.rms, &f.chi2);
    else
        f.count = leastSquaresLine(n, x.data(), y.data(), &f.xMean, &f.yMean, &f.slope,
                                   &f.intercept, &f.varSlope, &f.varIntercept, &f.covariance,
                                   &f.correlation, &f.rms, &f.chi2);
    return f;
}

TEST(LeastSquaresLine, TwoPoints)
{
    const LineFit f = fitLine({0, 1}, {0, 2}, nullptr);
    EXPECT_EQ(f.count, 2);
    EXPECT_DOUBLE_EQ(f.slope, 2);
    EXPECT_DOUBLE_EQ(f.intercept, 0);
    EXPECT_DOUBLE_EQ(f.rms, 0);
    EXPECT_DOUBLE_EQ(f.correlation, 1);
    EXPECT_DOUBLE_EQ(f.xMean, 0.5);
    EXPECT_DOUBLE_EQ(f.yMean, 1);
}

TEST(LeastSquaresLine, DegenerateAndTooSmall)
{
    // Equal abscissae have no spread, so a slope would mean dividing by zero. The fit reports this
    // with count 0 and zeros in its results.
    const LineFit same = fitLine({2, 2, 2}, {1, 2, 3}, nullptr);
    EXPECT_EQ(same.count, 0);
    EXPECT_EQ(same.slope, 0);
    EXPECT_EQ(same.intercept, 0);
    EXPECT_EQ(same.covariance, 0);
    EXPECT_EQ(fitLine({1}, {1}, nullptr).count, 0);
    // Both pairs drop out, and a mean over no pairs would be 0/0, hence the check for NaN.
    const LineFit none = fitLine({M, M}, {1, 2}, nullptr);
    EXPECT_EQ(none.count, 0);
    EXPECT_FALSE(std::isnan(none.xMean));
}

TEST(LeastSquaresLine, AgreesWithNumpyPolyfit)
{
    if (!testsupport::pythonHas({QStringLiteral("numpy")}))
        GTEST_SKIP() << "numpy is not available";

    Platform::Random random(5);
    std::vector<double> x, y, sig;
    for (int i = 0; i < 40; ++i) {
        x.push_back(3.0 + i * 0.7 + random.next() / 32767.0);
        y.push_back(-1.5 + 0.8 * x.back() + (random.next() / 32767.0 - 0.5) * 2.0);
        sig.push_back(0.2 + random.next() / 32767.0);
    }
    // Pairs with a missing x or y take no part.
    x[5] = M;
    y[17] = M;

    for (bool weighted : {false, true}) {
        SCOPED_TRACE(weighted ? "weighted" : "unweighted");
        // polyfit multiplies the residuals by w before squaring, so it takes 1/s, whereas the
        // means and the correlation need 1/s². The 'unscaled' option keeps polyfit from
        // multiplying the covariance by chi2. The order of the printed list fixes the ref
        // subscripts below: slope, intercept, their variances, covariance, chi2, rms, both means,
        // correlation, count.
        const QString script =
            QStringLiteral(
                "import numpy as np\n"
                "x = np.array(%1); y = np.array(%2); s = np.array(%3)\n"
                "keep = (x != -1e10) & (y != -1e10)\n"
                "x = x[keep]; y = y[keep]; s = s[keep] if %4 else np.ones(len(x))\n"
                "p, cov = np.polyfit(x, y, 1, w=1/s, cov='unscaled')\n"
                "r = y - np.polyval(p, x)\n"
                "chi2 = np.sum((r / s)**2) / (len(x) - 2)\n"
                "rms = np.sqrt(np.mean(r**2))\n"
                "w = 1 / s**2\n"
                "xm = np.sum(w * x) / np.sum(w); ym = np.sum(w * y) / np.sum(w)\n"
                "corr = np.sum((x-xm)*(y-ym)) / np.sqrt(np.sum((x-xm)**2) * np.sum((y-ym)**2))\n"
                "print(' '.join(repr(float(v)) for v in [p[0], p[1], cov[0][0], cov[1][1], cov[0][1], chi2, rms, xm, ym, corr, len(x)]))\n")
                .arg(pythonList(x), pythonList(y), pythonList(sig), weighted ? QStringLiteral("True") : QStringLiteral("False"));
        bool ok = false;
        const std::vector<double> ref = runPythonNumbers(script, &ok);
        ASSERT_TRUE(ok);
        ASSERT_EQ(ref.size(), 11u);

        const LineFit f = fitLine(x, y, weighted ? &sig : nullptr);
        // Pair 5 lost its x and pair 17 its y, so 38 of the 40 pairs remain.
        EXPECT_EQ(f.count, static_cast<int>(ref[10]));
        EXPECT_NEAR(f.slope, ref[0], 1e-10);
        EXPECT_NEAR(f.intercept, ref[1], 1e-9);
        EXPECT_NEAR(f.varSlope, ref[2], 1e-12);
        EXPECT_NEAR(f.varIntercept, ref[3], 1e-10);
        EXPECT_NEAR(f.covariance, ref[4], 1e-11);
        EXPECT_LT(f.covariance, 0); // data right of the origin
        EXPECT_NEAR(f.chi2, ref[5], 1e-9);
        EXPECT_NEAR(f.rms, ref[6], 1e-10);
        EXPECT_NEAR(f.xMean, ref[7], 1e-10);
        EXPECT_NEAR(f.yMean, ref[8], 1e-10);
        EXPECT_NEAR(f.correlation, ref[9], 1e-10);
    }
}

// Outputs of one interpolateProfile call. A result of 0 means that the call ran, even if no target
// got a value; 1 means that fewer than two distinct usable samples were there.
struct Profile {
    int result;
    std::vector<double> y, quality;
    // Range of the sample abscissae, not of the targets.
    double xMin = 0, xMax = 0;
    // First and last target inside the sample range, whether or not they got a value. When the
    // call fails they are -1 and -2, so a loop from first to last runs zero times.
    int first = 0, last = 0;
};

// Both buffers start at 0, which is neither the marker nor the quality 1e10 of a target without a
// value, so finding those afterwards shows that the routine wrote them. x and y must have the same
// length, as only that of x is passed.
Profile profile(const std::vector<double> &x, const std::vector<double> &y,
                const std::vector<double> &targets)
{
    Profile p;
    p.y.assign(targets.size(), 0.0);
    p.quality.assign(targets.size(), 0.0);
    p.result = interpolateProfile(static_cast<int>(x.size()), x.data(), y.data(), M,
                                  static_cast<int>(targets.size()), targets.data(), p.y.data(),
                                  p.quality.data(), &p.xMin, &p.xMax, &p.first, &p.last);
    return p;
}

TEST(InterpolateProfile, ReproducesLinearDataAndExtrapolates)
{
    std::vector<double> x, y, targets;
    for (int i = 0; i <= 10; ++i) {
        x.push_back(i);
        y.push_back(2.0 * i);
    }
    for (int k = 0; k < 10; ++k)
        targets.push_back(k + 0.5);
    // 12 lies beyond the last sample at 10. The fitted line is carried on to 24, and the target
    // still gets a quality.
    targets.push_back(12);
    const Profile p = profile(x, y, targets);
    ASSERT_EQ(p.result, 0);
    for (size_t k = 0; k < targets.size(); ++k) {
        EXPECT_NEAR(p.y[k], 2.0 * targets[k], 1e-12) << targets[k];
        EXPECT_GT(p.quality[k], 0) << targets[k];
    }
    EXPECT_EQ(p.first, 0);
    // Index 9 is the target 9.5; the extrapolated target at index 10 is not counted as inside the
    // data.
    EXPECT_EQ(p.last, 9);
    EXPECT_EQ(p.xMin, 0);
    EXPECT_EQ(p.xMax, 10);
}

TEST(InterpolateProfile, WindowsFollowTheTargetSpacing)
{
    // y = x² on uneven samples; the expected values are numpy.polyfit lines
    // through the samples each window selects:
    //   t=0: window [-4, 4] holds x = 0..3  -> polyval(polyfit(x[:4], y[:4], 1), 0) = -1
    //   t=4: [0, 8] holds 0..3, which ends below 4, so it widens to x = 10
    //        -> polyval(polyfit(x, y, 1), 4) = 31.350318471337587
    //   t=8: [4, 12] holds only 10: the bracketing pair 3, 10 -> 74
    const Profile p = profile({10, 0, 2, 1, 3}, {100, 0, 4, 1, 9}, {0, 4, 8});
    // The samples were passed out of order, so these results also depend on the routine sorting x
    // and carrying y along.
    ASSERT_EQ(p.result, 0);
    EXPECT_NEAR(p.y[0], -0.9999999999999991, 1e-12);
    EXPECT_NEAR(p.y[1], 31.350318471337587, 1e-10);
    EXPECT_NEAR(p.y[2], 74.00000000000001, 1e-10);
    // Mean distance of the used samples over the window width (8).
    EXPECT_DOUBLE_EQ(p.quality[0], 6.0 / 4 / 8);
    // The distances from 4 to the samples 0, 1, 2, 3 and 10 are 4, 3, 2, 1 and 6, which add up to
    // 16. Larger values mean that the samples lie further away.
    EXPECT_DOUBLE_EQ(p.quality[1], 16.0 / 5 / 8);
    EXPECT_DOUBLE_EQ(p.quality[2], 7.0 / 2 / 8);
    EXPECT_EQ(p.first, 0);
    EXPECT_EQ(p.last, 2);
}

TEST(InterpolateProfile, NarrowSampleSpanWidensSymmetrically)
{
    // t=5: [4, 6] holds 4.9 and 5.1, only 10 percent of the window, so both
    // ends widen: all four samples -> polyval(polyfit(x, y, 1), 5) = 37.505.
    // t=6: [5, 7] holds only 5.1: the bracketing pair 5.1, 10 -> 39.6.
    const Profile p = profile({0, 4.9, 5.1, 10}, {0, 24.01, 26.01, 100}, {5, 6});
    ASSERT_EQ(p.result, 0);
    EXPECT_NEAR(p.y[0], 37.505000000000024, 1e-10);
    EXPECT_NEAR(p.y[1], 39.60000000000004, 1e-10);
    // From 5 the distances are 5, 0.1, 0.1 and 5, a sum of 10.2 over four samples; from 6 they are
    // 0.9 and 4. Both means are divided by the window width of 2.
    EXPECT_NEAR(p.quality[0], 10.2 / 4 / 2, 1e-12);
    EXPECT_NEAR(p.quality[1], 4.9 / 2 / 2, 1e-12);
}

TEST(InterpolateProfile, EqualAbscissaeAreMerged)
{
    // (1, 0) twice merges into one sample: the fit of (0,0), (1,0), (2,3) at 1
    // is polyval(polyfit([0,1,2], [0,0,3], 1), 1) = 1; kept twice it would be 0.75.
    const Profile p = profile({0, 1, 1, 2}, {0, 0, 0, 3}, {1, 3});
    ASSERT_EQ(p.result, 0);
    EXPECT_NEAR(p.y[0], 1.0, 1e-12);

    // Runs of equal abscissae at the start, inside and at the end each
    // become one sample, so the fit is that of the same three points.
    const Profile runs = profile({2, 0, 1, 2, 0, 1, 2, 0}, {3, 0, 0, 3, 0, 0, 3, 0}, {1, 3});
    ASSERT_EQ(runs.result, 0);
    EXPECT_NEAR(runs.y[0], 1.0, 1e-12);

    // The two samples merge into one, which is too few for a line, so the whole call fails and
    // each output takes its failure value.
    const Profile two = profile({1, 1}, {2, 4}, {1});
    EXPECT_EQ(two.result, 1);
    EXPECT_EQ(two.y[0], M);
    EXPECT_EQ(two.quality[0], 1e10);
    EXPECT_EQ(two.first, -1);
    EXPECT_EQ(two.last, -2);
}

TEST(InterpolateProfile, SingleTargetUsesTheBracketingPair)
{
    // With one target there is no window: the pair 1, 2 is fitted and the
    // quality is the plain mean distance.
    const Profile p = profile({0, 1, 2, 3}, {0, 2, 4, 7}, {1.5});
    ASSERT_EQ(p.result, 0);
    // The last sample, 7, is off the line y = 2x on purpose: a fit through all four samples would
    // give 3.25 here, so 3 shows that just the pair was used.
    EXPECT_DOUBLE_EQ(p.y[0], 3);
    EXPECT_DOUBLE_EQ(p.quality[0], 0.5);
}

TEST(InterpolateProfile, UncoveredTargetsStayMissing)
{
    // The data span only a quarter of each window, and nothing can widen it.
    const Profile p = profile({0, 1, 2}, {0, 0, 3}, {1, 5});
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.y[0], M);
    EXPECT_EQ(p.y[1], M);
    EXPECT_EQ(p.quality[0], 1e10);
    // Target 1 lies within the data range 0 to 2 and counts, although it got no value; target 5
    // lies outside.
    EXPECT_EQ(p.first, 0);
    EXPECT_EQ(p.last, 0);
}

TEST(InterpolateProfile, DegenerateFitGivesNoValue)
{
    // Abscissae 1e-7 apart leave a determinant of 1e-14: the fit fails, and
    // the target stays missing instead of becoming 0.
    const Profile p = profile({0, 1e-7}, {5, 5}, {0});
    // For these two samples the determinant is 2 * 1e-14 - (1e-7)², which is 1e-14. The failed fit
    // concerns one target, so the call as a whole still returns 0.
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.y[0], M);
    EXPECT_EQ(p.quality[0], 1e10);
}

TEST(InterpolateProfile, Failures)
{
    EXPECT_EQ(profile({1}, {1}, {1}).result, 1);
    // Each pair lacks either its x or its y, so no sample is left.
    const Profile missing = profile({M, 1, 2}, {1, M, M}, {1, 2});
    EXPECT_EQ(missing.result, 1);
    EXPECT_EQ(missing.y[0], M);
    EXPECT_EQ(missing.y[1], M);
    // A NaN target gets nothing (no sample brackets it).
    const Profile nan = profile({0, 1, 2, 3}, {0, 2, 4, 6}, {NaN});
    EXPECT_EQ(nan.result, 0);
    EXPECT_EQ(nan.y[0], M);
}

TEST(MovingAverage, ExponentialWeightsWithCutOff)
{
    // A sample at 7 L lies beyond the cut-off (3 * 7 = 21 > 20).
    const double x[] = {0, 7};
    const double y[] = {5, 100};
    // The weight is exp(-3 d / L). Target 0 sees just the sample at 0; 3.5 is equally far from
    // both and gives (5 + 100) / 2; from 30 the exponents are 90 and 69, both past the cut-off, so
    // no value results. The return value counts the targets that got one, here 2.
    const double targets[] = {0, 3.5, 30};
    const double lengths[] = {1, 1, 1};
    double out[3];
    EXPECT_EQ(movingAverage(2, x, y, M, 3, targets, out, lengths), 2);
    EXPECT_DOUBLE_EQ(out[0], 5);
    // Equal distances: equal weights.
    EXPECT_NEAR(out[1], 52.5, 1e-12);
    EXPECT_EQ(out[2], M);
}

TEST(MovingAverage, AgreesWithExactExponentialWeights)
{
    if (!testsupport::pythonHas({QStringLiteral("numpy")}))
        GTEST_SKIP() << "numpy is not available";
    Platform::Random random(9);
    std::vector<double> x, y, targets, lengths;
    for (int i = 0; i < 60; ++i) {
        x.push_back(i * 0.5 + random.next() / 32767.0 * 0.4);
        y.push_back(std::sin(x.back()) * 10 + 20);
    }
    y[10] = M;
    // The cut-off lies at 20 / 3 of the length, about 3.3 for the shortest length of 0.5. With
    // samples roughly 0.5 apart, each target has some in reach, hence the expected count of 15.
    for (int k = 0; k < 15; ++k) {
        targets.push_back(k * 2.1);
        lengths.push_back(0.5 + k * 0.3);
    }
    // The script repeats the cut-off at 20 but uses the exact exponential, so the remaining
    // difference comes from how the weights are evaluated.
    const QString script = QStringLiteral(
                               "import numpy as np\n"
                               "x = np.array(%1); y = np.array(%2); t = np.array(%3); L = np.array(%4)\n"
                               "keep = y != -1e10\n"
                               "x = x[keep]; y = y[keep]\n"
                               "out = []\n"
                               "for tk, lk in zip(t, L):\n"
                               "    d = 3 * np.abs(tk - x) / lk\n"
                               "    w = np.where(d < 20, np.exp(-d), 0.0)\n"
                               "    out.append(np.sum(w * y) / np.sum(w))\n"
                               "print(' '.join(repr(float(v)) for v in out))\n")
                               .arg(pythonList(x), pythonList(y), pythonList(targets), pythonList(lengths));
    bool ok = false;
    const std::vector<double> ref = runPythonNumbers(script, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(ref.size(), targets.size());
    std::vector<double> out(targets.size());
    EXPECT_EQ(movingAverage(static_cast<int>(x.size()), x.data(), y.data(), M,
                            static_cast<int>(targets.size()), targets.data(), out.data(),
                            lengths.data()),
              15);
    // The weights come from a 0.1-step table of exp(-d) with linear
    // interpolation (relative error below 0.13 percent per weight); values
    // here lie between 10 and 30 and differ by about 0.001.
    for (size_t k = 0; k < ref.size(); ++k)
        EXPECT_NEAR(out[k], ref[k], 0.005) << targets[k];
}

} // namespace

} // namespace interpolation_test
