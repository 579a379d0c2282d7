/*
 * Checks the count, mean and sample standard deviation of RSeriesStats against numpy and against
 * results worked out by hand. The numpy test lets one Python script print three numbers per series
 * and compares them with the class; it is skipped where numpy is absent. The other tests need no
 * Python: they cover input that leaves a statistic without a value, NaN as data or as marker, and
 * data that changes after the first query.
 */
#include "rseriesstats.h"

#include "missingvalues.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <limits>
#include <vector>

namespace seriesstats_test {

namespace {

constexpr double M = HUX::MissingValue;
const double NaN = std::numeric_limits<double>::quiet_NaN();

struct Series {
    const char *name;
    std::vector<double> values;
    double missing;
};

std::vector<Series> referenceSeries()
{
    Series wave{"temperatures with gaps", {}, M};
    for (int i = 0; i < 40; ++i)
        wave.values.push_back(i % 7 == 3 ? M : 10.0 + 3.0 * std::sin(1.7 * i));
    // Far from zero: plain sums of squares lose the variance entirely.
    Series seconds{"seconds since an epoch", {}, M};
    // A square of 1.6e9 is about 2.6e18, where neighbouring doubles lie 512 apart, while these
    // values spread over only about 10.
    for (int i = 0; i < 21; ++i)
        seconds.values.push_back(i % 5 == 4 ? M : 1.6e9 + 0.5 * i + 0.01 * (i % 3));
    Series years{"decimal years", {}, M};
    // Index 0 is missing too, so the first element cannot serve unchecked as a start value.
    for (int i = 0; i < 30; ++i)
        years.values.push_back(i == 0 || i == 17 ? M : 1990.0 + i / 12.0);
    // With a marker of its own, -1e10 is an ordinary value.
    Series marker{"own missing marker", {1.0, -999.0, 2.0, 4.0, -999.0, 7.5, M}, -999.0};
    Series pair{"two values", {-2.5, 4.0}, M};
    return {wave, seconds, years, marker, pair};
}

} // namespace

// numpy: mean and std with ddof=1 of the values that differ from the
// series' missing value.
TEST(SeriesStats, MatchesNumpy)
{
    if (!testsupport::pythonHas({QStringLiteral("numpy")}))
        GTEST_SKIP() << "numpy not available";
    const std::vector<Series> series = referenceSeries();
    QString script = QStringLiteral("import numpy as np\n");
    // Each series prints one line of three numbers, so those of series i start at 3 * i in the
    // flat result. The 17 digits carry the marker to Python exactly, as v != %2 compares for
    // equality.
    for (const Series &s : series)
        script += QStringLiteral("v = np.array(%1); v = v[v != %2]\n"
                                 "print(repr(float(np.mean(v))), repr(float(np.std(v, ddof=1))), len(v))\n")
                      .arg(testsupport::pythonList(s.values))
                      .arg(s.missing, 0, 'g', 17);
    bool ok = false;
    const std::vector<double> ref = testsupport::runPythonNumbers(script, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(ref.size(), 3 * series.size());
    for (size_t i = 0; i < series.size(); ++i) {
        const Series &s = series[i];
        SCOPED_TRACE(s.name);
        RSeriesStats stats(static_cast<int>(s.values.size()), s.values.data(), s.missing);
        const double mean = ref[3 * i], sd = ref[3 * i + 1];
        // Both tolerances are relative: for the mean near 1.6e9 this one allows 1.6e-4. A series
        // with mean 0 would demand an exact match.
        EXPECT_NEAR(stats.mean(), mean, 1e-13 * std::fabs(mean));
        EXPECT_NEAR(stats.stdDev(), sd, 1e-9 * sd);
        EXPECT_EQ(stats.count(), static_cast<int>(ref[3 * i + 2]));
    }
}

TEST(SeriesStats, ShortAndConstantSeries)
{
    // In the constant rows a rounded mean may differ from the value in its last digit, and the
    // tiny variance left by that must not pass for a real one.
    const struct {
        const char *name;
        std::vector<double> values;
        int count;
        double mean, sd;
    } cases[] = {
        {"empty", {}, 0, M, M},
        {"missing only", {M, M, M}, 0, M, M},
        {"one value", {M, 4.25, M}, 1, 4.25, M},
        // A constant series has variance 0: the missing value, not 0.
        {"constant pair", {3.0, 3.0}, 2, 3.0, M},
        {"constant tenths", {0.1, 0.1, M, 0.1, 0.1, 0.1, 0.1, 0.1}, 7, 0.1, M},
        {"constant far from zero", {1.6e9 + 0.3, 1.6e9 + 0.3, 1.6e9 + 0.3}, 3, 1.6e9 + 0.3, M},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RSeriesStats stats(static_cast<int>(c.values.size()), c.values.data(), M);
        EXPECT_EQ(stats.count(), c.count);
        EXPECT_DOUBLE_EQ(stats.mean(), c.mean);
        // Compared exactly, since each row expects the marker itself.
        EXPECT_EQ(stats.stdDev(), c.sd);
    }
    // A null array counts as no data, whatever length is given with it.
    RSeriesStats none(5, nullptr, M);
    EXPECT_EQ(none.count(), 0);
    EXPECT_EQ(none.stdDev(), M);
}

TEST(SeriesStats, NaNIsAValueAndComputedOnce)
{
    const double withNaN[] = {1.0, NaN, 3.0, M};
    RSeriesStats nan(4, withNaN, M);
    EXPECT_EQ(nan.count(), 3);
    EXPECT_TRUE(std::isnan(nan.mean()));
    // Its variance is no number above 0.
    EXPECT_EQ(nan.stdDev(), M);

    // A NaN marker matches nothing, so every value counts.
    const double plain[] = {1.0, 2.0, 6.0};
    RSeriesStats nanMarker(3, plain, NaN);
    EXPECT_EQ(nanMarker.count(), 3);
    EXPECT_DOUBLE_EQ(nanMarker.mean(), 3.0);

    // Mean 4 and variance (4 + 0 + 4) / 2 = 4 give the deviation 2. The array is then overwritten
    // before mean() and count() are first asked, so the one stdDev() call must have settled all
    // three; the new values would give mean 100 and count 2.
    std::vector<double> v = {2.0, 4.0, 6.0};
    RSeriesStats once(3, v.data(), M);
    EXPECT_DOUBLE_EQ(once.stdDev(), 2.0);
    v = {100.0, 100.0, M};
    EXPECT_DOUBLE_EQ(once.mean(), 4.0);
    EXPECT_DOUBLE_EQ(once.stdDev(), 2.0);
    EXPECT_EQ(once.count(), 3);
}

} // namespace seriesstats_test
