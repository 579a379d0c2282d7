/*
 * Checks minimum and maximum searches, series extremes, histogram counts and the automatic choice
 * of smoothing lengths, chiefly on data with gaps. Small hand-made arrays fix the exact results,
 * including the markers given when no value is present. The histogram is also compared with numpy
 * when Python has it. The length search is tested mainly by its limits, by repeatability and by
 * the fact that it ends, because its results depend on sampled points.
 */
#include "statistics.h"

#include "missingvalues.h"
#include "platform.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <limits>
#include <vector>

namespace statistics_test {

namespace {

const double M = HUX::MissingValue;
const double NaN = std::numeric_limits<double>::quiet_NaN();

// The returned count is the reliable sign that the limits mean something. Without present values
// they are -1e10 and 1e10, but a null array gives them the other way round, so code that tests the
// markers must know both forms.
TEST(MinMaxOfValues, SkipsMissingAndGivesMarkersWithoutValues)
{
    double mn = 0, mx = 0;
    const double v[] = {3, M, -2, 7, M};
    EXPECT_EQ(minMaxOfValues(5, v, M, &mn, &mx), 3);
    EXPECT_EQ(mn, -2);
    EXPECT_EQ(mx, 7);

    const double none[] = {M, M, M};
    EXPECT_EQ(minMaxOfValues(3, none, M, &mn, &mx), 0);
    EXPECT_EQ(mn, -1e10);
    EXPECT_EQ(mx, 1e10);

    EXPECT_EQ(minMaxOfValues(3, nullptr, M, &mn, &mx), 0);
    EXPECT_EQ(mn, 1e10);
    EXPECT_EQ(mx, -1e10);

    // The caller's marker decides what is missing.
    const double zeros[] = {0, 5, 0, -1e10};
    // Zero is the marker here, so only 5 and -1e10 count. The minimum then equals the no-data
    // marker although it is real data, and only the count of 2 tells the difference.
    EXPECT_EQ(minMaxOfValues(4, zeros, 0.0, &mn, &mx), 2);
    EXPECT_EQ(mn, -1e10);
    EXPECT_EQ(mx, 5);
}

// Same contract as for doubles, with 2147483646 as the marker size: an empty or wholly missing
// array gives the wide range, and a null array the inverted one.
TEST(MinMaxOfInts, SkipsMissingAndGivesMarkersWithoutValues)
{
    int mn = 0, mx = 0;
    const int v[] = {4, HUX::MissingInt, -9, 12};
    EXPECT_EQ(minMaxOfInts(4, v, HUX::MissingInt, &mn, &mx), 3);
    EXPECT_EQ(mn, -9);
    EXPECT_EQ(mx, 12);

    EXPECT_EQ(minMaxOfInts(0, v, HUX::MissingInt, &mn, &mx), 0);
    EXPECT_EQ(mn, -2147483646);
    EXPECT_EQ(mx, 2147483646);

    const int none[] = {HUX::MissingInt, HUX::MissingInt};
    EXPECT_EQ(minMaxOfInts(2, none, HUX::MissingInt, &mn, &mx), 0);
    EXPECT_EQ(mn, -2147483646);
    EXPECT_EQ(mx, 2147483646);

    EXPECT_EQ(minMaxOfInts(2, nullptr, HUX::MissingInt, &mn, &mx), 0);
    EXPECT_EQ(mn, 2147483646);
    EXPECT_EQ(mx, -2147483646);
}

// Indices refer to the original array, gaps included, and the first of equal values wins. The mean
// step is the average absolute difference between neighbouring present values, here 18 / 4.
TEST(SeriesExtremes, FirstOccurrenceAndMeanStep)
{
    double mean = -1, mn = 0, mx = 0;
    int iMin = 0, iMax = 0;
    const double v[] = {5, M, 2, 2, 9, 1};
    EXPECT_EQ(seriesExtremes(6, v, M, &mean, &iMin, &mn, &iMax, &mx), 5);
    EXPECT_EQ(mn, 1);
    EXPECT_EQ(iMin, 5);
    EXPECT_EQ(mx, 9);
    EXPECT_EQ(iMax, 4);
    // Steps 3, 0, 7, 8 between consecutive present values (the gap is skipped).
    EXPECT_DOUBLE_EQ(mean, 4.5);

    const double ties[] = {2, 1, 1, 3, 3};
    EXPECT_EQ(seriesExtremes(5, ties, M, &mean, &iMin, &mn, &iMax, &mx), 5);
    EXPECT_EQ(iMin, 1);
    EXPECT_EQ(iMax, 3);

    // A single value has no neighbour, so the mean step is 0 and both indices point to that value,
    // at position 1 behind the gap.
    const double one[] = {M, 4};
    EXPECT_EQ(seriesExtremes(2, one, M, &mean, &iMin, &mn, &iMax, &mx), 1);
    EXPECT_EQ(mean, 0);
    EXPECT_EQ(iMin, 1);
    EXPECT_EQ(iMax, 1);
}

// Index -1 means not found, so it must be checked before it is used as a subscript. Unlike
// minMaxOfValues, a null array gives the same markers here as an array with nothing present.
TEST(SeriesExtremes, NoValues)
{
    double mean = -1, mn = 0, mx = 0;
    int iMin = 0, iMax = 0;
    const double none[] = {M, M};
    EXPECT_EQ(seriesExtremes(2, none, M, &mean, &iMin, &mn, &iMax, &mx), 0);
    EXPECT_EQ(mn, -1e10);
    EXPECT_EQ(mx, 1e10);
    EXPECT_EQ(iMin, -1);
    EXPECT_EQ(iMax, -1);
    EXPECT_EQ(mean, 0);
    EXPECT_EQ(seriesExtremes(2, nullptr, M, &mean, &iMin, &mn, &iMax, &mx), 0);
    EXPECT_EQ(mn, -1e10);
    EXPECT_EQ(mx, 1e10);
}

// Bins are 2 wide and closed at the lower end, so 2 goes into the second bin while 1.99 stays in
// the first. The exact upper end 10 would start a sixth bin and is counted in the fifth. NaN, the
// missing value, 10.1 and -0.001 are not counted.
TEST(HistogramCounts, UpperEndFallsIntoLastBinAndOutsideIsIgnored)
{
    const double v[] = {10, 10.1, M, 0, 1.99, 2, NaN, -0.001};
    double centres[5], counts[5];
    int first = 0, last = 0;
    histogramCounts(v, 8, 0, 10, 5, centres, counts, &first, &last);
    const double expectedCentres[] = {1, 3, 5, 7, 9};
    const double expectedCounts[] = {2, 1, 0, 0, 1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(centres[i], expectedCentres[i]) << i;
        EXPECT_EQ(counts[i], expectedCounts[i]) << i;
    }
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 4);

    // First and last name the outermost bins that hold anything; with nothing inside the range
    // both are -1, and the counts left by the previous call must be cleared.
    const double outside[] = {-5, 11, M};
    histogramCounts(outside, 3, 0, 10, 5, centres, counts, &first, &last);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -1);
    for (double c : counts)
        EXPECT_EQ(c, 0);

    // The values 4.5 and 5.5 share bin 2 and 6.1 falls into bin 3, so empty bins on both sides are
    // left out of the span.
    const double middle[] = {4.5, 5.5, 6.1};
    histogramCounts(middle, 3, 0, 10, 5, centres, counts, &first, &last);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 3);
}

// The fixed seed gives the same data on each run. The missing values go to numpy as plain numbers,
// which it drops because they lie outside the requested range, just as histogramCounts must.
TEST(HistogramCounts, AgreesWithNumpy)
{
    if (!testsupport::pythonHas({QStringLiteral("numpy")}))
        GTEST_SKIP() << "numpy is not available";

    // Values spread beyond the range on both sides, the range ends themselves
    // and a few missing values.
    Platform::Random random(7);
    std::vector<double> values;
    for (int i = 0; i < 2000; ++i)
        values.push_back(-3.0 + 16.0 * random.next() / 32767.0);
    // These are exactly the ends of the first setup below, which tests the closed upper end
    // against numpy.
    values.push_back(-1.25);
    values.push_back(11.5);
    values.push_back(M);
    values.push_back(M);

    const struct {
        double lo, hi;
        int bins;
    } setups[] = {{-1.25, 11.5, 17}, {0, 10, 5}, {2.5, 3.75, 3}, {-3, 13, 64}};
    for (const auto &s : setups) {
        QStringList list;
        // Seventeen significant digits bring a double back unchanged. With fewer, a value close to
        // a bin edge could land in another bin in Python.
        for (double v : values)
            list << QString::number(v, 'g', 17);
        const QString script = QStringLiteral(
                                   "import numpy as np\n"
                                   "v = np.array([%1])\n"
                                   "c, e = np.histogram(v, bins=%2, range=(%3, %4))\n"
                                   "print(' '.join(str(int(x)) for x in c))\n")
                                   .arg(list.join(QLatin1Char(',')))
                                   .arg(s.bins)
                                   .arg(s.lo, 0, 'g', 17)
                                   .arg(s.hi, 0, 'g', 17);
        bool ok = false;
        const QStringList reference =
            QString::fromLatin1(testsupport::runPython(script, &ok)).simplified().split(QLatin1Char(' '));
        // Both checks must stop the test, since the loop below indexes the reference by bin
        // number.
        ASSERT_TRUE(ok);
        ASSERT_EQ(reference.size(), s.bins);

        std::vector<double> centres(s.bins), counts(s.bins);
        int first = 0, last = 0;
        histogramCounts(values.data(), static_cast<int>(values.size()), s.lo, s.hi, s.bins,
                        centres.data(), counts.data(), &first, &last);
        for (int i = 0; i < s.bins; ++i)
            EXPECT_EQ(counts[i], reference[i].toDouble()) << "range " << s.lo << ".." << s.hi << " bin " << i;
    }
}

// The comparison is exact, because the sampling inside must follow the same sequence on each call;
// otherwise the same data would give different lengths. Every seventh value is missing, so such
// points have to be coped with as well.
TEST(AutoScaleLengths, RepeatsFromCallToCall)
{
    std::vector<double> x, y, v;
    Platform::Random random(3);
    for (int i = 0; i < 400; ++i) {
        x.push_back(random.next() / 32767.0 * 40.0 - 20.0);
        y.push_back(random.next() / 32767.0 * 1000.0);
        v.push_back(i % 7 == 0 ? M : i * 0.1);
    }
    double sx1, sy1, sx2, sy2;
    autoScaleLengths(400, x.data(), y.data(), v.data(), -20, 20, 15, 0, 1000, 10, &sx1, &sy1);
    autoScaleLengths(400, x.data(), y.data(), v.data(), -20, 20, 15, 0, 1000, 10, &sx2, &sy2);
    EXPECT_EQ(sx1, sx2);
    EXPECT_EQ(sy1, sy2);
    // The result is held between 0.1 and 25, the limits that the tests below reach from either
    // side.
    EXPECT_GE(sx1, 0.1);
    EXPECT_LE(sx1, 25);
    EXPECT_GE(sy1, 0.1);
    EXPECT_LE(sy1, 25);
    // 400 scattered points: neighbours lie a few percent of the range apart.
    EXPECT_LT(sx1, 10);
    EXPECT_LT(sy1, 10);
}

TEST(AutoScaleLengths, EndsWithoutUsablePoints)
{
    // Every point lacks a coordinate: the search for samples must still end.
    const double x[] = {M, 1, M};
    const double y[] = {2, M, M};
    const double v[] = {1, 2, 3};
    double sx = 0, sy = 0;
    autoScaleLengths(3, x, y, v, 0, 10, 10, 0, 10, 10, &sx, &sy);
    EXPECT_EQ(sx, 0.1);
    EXPECT_EQ(sy, 0.1);

    autoScaleLengths(0, x, y, v, 0, 10, 10, 0, 10, 10, &sx, &sy);
    EXPECT_EQ(sx, 0.1);
    EXPECT_EQ(sy, 0.1);
}

// Only the second point has a value, so the distance that is found exceeds the limit and is cut to
// 25 on both axes.
TEST(AutoScaleLengths, SparseDataClampsToUpperLimit)
{
    // Samples are drawn near the first point, whose value is missing, so the
    // nearest point with a value lies a whole axis away, far beyond the
    // 25 permille limit.
    const double x[] = {0, 100};
    const double y[] = {0, 100};
    const double v[] = {M, 2};
    double sx = 0, sy = 0;
    autoScaleLengths(2, x, y, v, 0, 100, 20, 0, 100, 20, &sx, &sy);
    EXPECT_EQ(sx, 25);
    EXPECT_EQ(sy, 25);
}

TEST(AutoScaleLengths, UnevenLengthsAreAveraged)
{
    // Two columns of closely stacked points: neighbours are near in y but
    // about a sample offset away in x, so the x length is many times the
    // y length and both become their mean.
    std::vector<double> x, y, v;
    for (int i = 0; i < 200; ++i) {
        x.push_back((i % 2) * 1.0);
        y.push_back(i * 0.005);
        v.push_back(1.0);
    }
    double sx = 0, sy = 0;
    autoScaleLengths(200, x.data(), y.data(), v.data(), 0, 1, 10, 0, 1, 10, &sx, &sy);
    // Only equality is checked, since the mean itself depends on which samples are drawn.
    EXPECT_EQ(sx, sy);
}

} // namespace

} // namespace statistics_test
