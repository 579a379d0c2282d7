/*
 * Checks numeric helpers for axes, rounding, comparison, lookup and spacing. Many tests push a
 * table of inputs and expected results through one function and print the inputs on failure, so
 * that a bad row can be found. niceAxisScale is approached from two sides: exact results for
 * chosen ranges, then properties that must hold over a wider list. NaN, infinities, null arrays
 * and zero counts are fed in where a helper has a defined answer for them.
 */
#include "scales.h"

#include "missingvalues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace scales_test {

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// One row holds the raw ends a and b, then the five results in the order of niceAxisScale's output
// arguments. Steps are signed, so a descending axis has negative ones.
struct AxisCase {
    double a, b;
    double start, end, firstMajor, minor, major;
};

// The ends are whole multiples of the minor step, but the first major tick may lie inside the
// axis. For 0.013 .. 0.047 the minor step 0.005 gives the ends 0.01 and 0.05, while the first
// multiple of the major step 0.01 that is not below the raw start is 0.02.
TEST(NiceAxisScale, RoundsOutwardsToWholeMinorSteps)
{
    const AxisCase cases[] = {
        // 10^1 gives 9 steps over 0..97, so the major step doubles.
        {0, 97, 0, 100, 0, 10, 20},
        // A descending axis keeps its direction with negative steps.
        {100, 0, 100, 0, 100, -10, -20},
        // Equal ends work on a - 1 .. b + 1.
        {5, 5, 4, 6, 4, 0.25, 0.5},
        {0, 1, 0, 1, 0, 0.1, 0.2},
        // 15 unit steps: the major step becomes 5.
        {-3.7, 12.2, -5, 12.5, 0, 2.5, 5},
        {0.013, 0.047, 0.01, 0.05, 0.02, 0.005, 0.01},
        {-0.5, -20, 0, -20, -5, -2.5, -5},
    };
    for (const AxisCase &c : cases) {
        double start, end, first, minor, major;
        niceAxisScale(c.a, c.b, &start, &end, &first, &minor, &major);
        SCOPED_TRACE(testing::Message() << c.a << " .. " << c.b);
        // Steps such as 0.1 have no exact binary form, so ends built from them are compared with a
        // tolerance.
        EXPECT_NEAR(start, c.start, 1e-12);
        EXPECT_NEAR(end, c.end, 1e-12);
        EXPECT_NEAR(first, c.firstMajor, 1e-12);
        EXPECT_NEAR(minor, c.minor, 1e-12);
        EXPECT_NEAR(major, c.major, 1e-12);
    }
}

// One missing end is enough to give up on the scale, even though the other end, 5, is usable. The
// outputs start at 0, so a result that was never written would fail.
TEST(NiceAxisScale, MissingStartGivesMarkers)
{
    double start = 0, end = 0, first = 0, minor = 0, major = 0;
    niceAxisScale(HUX::MissingValue, 5, &start, &end, &first, &minor, &major);
    EXPECT_EQ(start, -1e10);
    EXPECT_EQ(first, -1e10);
    EXPECT_EQ(end, 1e10);
    EXPECT_EQ(minor, 1e10);
    EXPECT_EQ(major, 1e10);
}

// Properties that hold whatever step is picked, for ranges from about 1e-6 to 1e5 in size. The
// ascending order of each pair matters, because the comparisons below assume positive steps.
TEST(NiceAxisScale, CoversRangeWithThreeToSixMajorSteps)
{
    const double ranges[][2] = {{0, 1},      {0, 3.2},     {-1, 1},   {12.3, 12.9},
                                {0, 7000},   {1e-6, 9e-6}, {-40, 35}, {1013.2, 1013.25},
                                {0, 31.5},   {2, 3},       {0, 0.6},  {-1e5, 3e5}};
    for (const auto &r : ranges) {
        double start, end, first, minor, major;
        niceAxisScale(r[0], r[1], &start, &end, &first, &minor, &major);
        SCOPED_TRACE(testing::Message() << r[0] << " .. " << r[1]);
        EXPECT_LE(start, r[0]);
        EXPECT_GE(end, r[1]);
        EXPECT_DOUBLE_EQ(minor * 2, major);
        // This divides the raw range, not the rounded axis, so the count is seldom whole and the
        // limits are wider than three to six. For example, 0 .. 97 with step 20 gives 4.85.
        const double majors = (r[1] - r[0]) / major;
        EXPECT_GE(majors, 2.5);
        EXPECT_LT(majors, 7.0);
        // The first major tick is the first multiple of the step at or above a.
        EXPECT_GE(first, r[0] - 1e-9 * std::fabs(major));
        // Together with the check above this pins the tick: one step earlier would already lie
        // before the range.
        EXPECT_LT(first - major, r[0]);
    }
}

// A narrow range far from zero needs many digits to tell its ends apart, hence 7 for 1000 .. 1001
// against 4 for 0 .. 100. The answer is 15, the decimal digits a double reliably holds, for a
// range of only 1e-13 and also when an end is NaN or infinite.
TEST(DigitsForRange, TruncatesTheLogarithm)
{
    EXPECT_EQ(digitsForRange(1000, 1001), 7);
    // log10(0.5) truncates to 0, not floors to -1.
    EXPECT_EQ(digitsForRange(0, 100), 4);
    EXPECT_EQ(digitsForRange(0, 1e-6), 10);
    EXPECT_EQ(digitsForRange(5, 5 + 1e-13), 15);
    EXPECT_EQ(digitsForRange(NaN, 1), 15);
    EXPECT_EQ(digitsForRange(0, Inf), 15);
}

// The rows fit one minus the truncated log10 of the magnitude, but not less than 0. For 0.05 the
// logarithm -1.3 truncates to -1 and gives 2; for 12345 it is 4, which would give -3 and becomes
// 0. Zero, NaN and infinity have no finite logarithm and give 0.
TEST(DecimalsForValue, Table)
{
    const struct {
        double x;
        int decimals;
    } cases[] = {{50, 0}, {5, 1}, {0.5, 1}, {0.05, 2}, {-0.05, 2}, {1e-5, 6},
                 {12345, 0}, {0, 0}, {NaN, 0}, {Inf, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(decimalsForValue(c.x), c.decimals) << c.x;
}

// Values such as 2.5, 0.125 and 1.0625 are exact in binary and so are true ties. A negative count
// rounds to the left of the point: -155 with -1 is a tie between -150 and -160 and goes to -160.
TEST(RoundDecimals, HalfAwayFromZero)
{
    // Expected values: Python's decimal module, Decimal(x).quantize(10**-d,
    // rounding=ROUND_HALF_UP), which rounds the exact binary value half away
    // from zero (so 1.005, stored just below, gives 1.00).
    const struct {
        double x;
        int decimals;
        double expected;
    } cases[] = {
        {2.5, 0, 3.0},          {-2.5, 0, -3.0},       {2.345, 2, 2.35},
        {1.005, 2, 1.0},        {-0.125, 2, -0.13},    {0.375, 2, 0.38},
        {-1.0625, 3, -1.063},   {123.456, -1, 120.0},  {-155, -1, -160.0},
        {149.99, -2, 100.0},    {0.123456789, 4, 0.1235}, {-7.77777, 1, -7.8},
        {99.95, 1, 100.0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(roundDecimals(c.x, c.decimals), c.expected) << c.x << " " << c.decimals;
}

// Rounding must not turn a small nonzero value into 0. When the requested decimals hold no
// significant digit, the first one is kept instead: -0.000456 with 2 decimals becomes -0.0005. By
// the same rule 0.5 with 0 decimals stays 0.5 and does not become 1.
TEST(RoundDecimals, KeepsFirstSignificantDigitAndLeavesUnroundableValues)
{
    EXPECT_DOUBLE_EQ(roundDecimals(0.0004, 2), 0.0004);
    EXPECT_DOUBLE_EQ(roundDecimals(-0.000456, 2), -0.0005);
    EXPECT_DOUBLE_EQ(roundDecimals(0.5, 0), 0.5);
    EXPECT_EQ(roundDecimals(1e20, 2), 1e20);
    EXPECT_EQ(roundDecimals(0.0, 3), 0.0);
    EXPECT_EQ(roundDecimals(Inf, 2), Inf);
    EXPECT_EQ(roundDecimals(-Inf, 2), -Inf);
    // These used to search for a significant digit forever.
    EXPECT_TRUE(std::isnan(roundDecimals(NaN, 2)));
    // Ten to the power 400 overflows a double and ten to the power -400 underflows to 0, so
    // scaling by either is useless and the value must come back unchanged.
    EXPECT_EQ(roundDecimals(0.0, 400), 0.0);
    EXPECT_EQ(roundDecimals(1e-5, 400), 1e-5);
    EXPECT_EQ(roundDecimals(12.5, -400), 12.5);
}

TEST(RoundDecimals, FloatVersionRoundsInDouble)
{
    EXPECT_FLOAT_EQ(roundDecimalsF(2.5f, 0), 3.0f);
    EXPECT_FLOAT_EQ(roundDecimalsF(-1.25f, 1), -1.3f);
    EXPECT_FLOAT_EQ(roundDecimalsF(0.0004f, 2), 0.0004f);
}

// The tolerance scales with the operands, so 0 and 1e-20 differ although they are very close. At
// -180 a gap of 1e-7 is about 5.6e-10 relative and passes 1e-9, while 1e-6 is about 5.6e-9 and
// does not. NaN differs from a number, and two equal infinities also count as different.
TEST(DiffersRelative, Table)
{
    const struct {
        double a, b, tol;
        bool differs;
    } cases[] = {
        {1, 1 + 1e-10, 1e-9, false}, {1, 1 + 2e-9, 1e-9, true},  {1, 1 + 2e-9, 1e-7, false},
        {0, 0, 1e-9, false},         {0, 1e-20, 1e-9, true},     {-5, 5, 1e-9, true},
        {1e300, 1e300, 1e-9, false}, {Inf, Inf, 1e-9, true},     {NaN, 1, 1e-9, true},
        {1, NaN, 1e-9, true},        {-180, -180.0000001, 1e-9, false}, {-180, -180.000001, 1e-9, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(differsRelative(c.a, c.b, c.tol), c.differs) << c.a << " " << c.b << " " << c.tol;
}

// The return value tells whether the ends were changed. The widening depends on the size of the
// value: 0.001 each way at 0, a tenth at 3 and a hundredth at 100. The lower end stays first for
// negative values too, so -4 gives -4.4 .. -3.6.
TEST(WidenDegenerateRange, Table)
{
    const struct {
        double a, b;
        bool widened;
        double newA, newB;
    } cases[] = {
        {0, 0, true, -0.001, 0.001}, {100, 100, true, 99, 101}, {1, 2, false, 1, 2},
        {3, 3, true, 2.7, 3.3},      {-4, -4, true, -4.4, -3.6}, {NaN, NaN, false, NaN, NaN},
    };
    for (const auto &c : cases) {
        double a = c.a, b = c.b;
        EXPECT_EQ(widenDegenerateRange(&a, &b), c.widened) << c.a;
        // NaN never compares equal, not even to itself, so the checks below cannot be used for
        // this row.
        if (std::isnan(c.a)) {
            EXPECT_TRUE(std::isnan(a));
            continue;
        }
        EXPECT_DOUBLE_EQ(a, c.newA);
        EXPECT_DOUBLE_EQ(b, c.newB);
    }
}

// The first match wins, not the closest: 0.01 percent of 3 is 0.0003, so 3.0001 at index 3 is
// found before the exact 3 at index 4. The sign of the percentage is ignored, and a NaN element is
// passed over.
TEST(IndexOfNearValue, FindsFirstWithinPercent)
{
    const double values[] = {1, NaN, 2, 3.0001, 3};
    EXPECT_EQ(indexOfNearValue(values, 5, 3, 0.01), 3);
    EXPECT_EQ(indexOfNearValue(values, 5, 3, -0.01), 3);
    // Percent 0 still allows a relative difference of 1e-12.
    EXPECT_EQ(indexOfNearValue(values, 5, 3, 0), 4);
    EXPECT_EQ(indexOfNearValue(values, 5, 2 * (1 + 1e-13), 0), 2);
    EXPECT_EQ(indexOfNearValue(values, 5, 7, 1), HUX::MissingInt);
    EXPECT_EQ(indexOfNearValue(values, 5, NaN, 1), HUX::MissingInt);
    EXPECT_EQ(indexOfNearValue(values, 0, 1, 1), HUX::MissingInt);
    EXPECT_EQ(indexOfNearValue(nullptr, 5, 1, 1), HUX::MissingInt);
}

// Classes count down as values grow, from 4 below the first threshold to 0 from the last one
// upwards. A value equal to a threshold belongs to the larger side, so 0.5 is class 3. NaN falls
// into class 4 with the smallest values.
TEST(ClassifyByThresholds, MapExtentClasses)
{
    const struct {
        double v;
        int cls;
    } cases[] = {{0.4, 4}, {0.5, 3}, {2.4, 3}, {2.5, 2}, {29.9, 2}, {30, 1},
                 {399, 1}, {400, 0}, {1e6, 0}, {-1, 4}, {NaN, 4}};
    for (const auto &c : cases)
        EXPECT_EQ(classifyByThresholds(c.v, 0.5, 2.5, 30, 400), c.cls) << c.v;
}

TEST(FortranMod, SignOfDividend)
{
    // Expected values agree with C's fmod (and Fortran's MOD).
    const struct {
        double a, b, r;
    } cases[] = {{-7, 3, -1}, {7, -3, 1},  {7, 3, 1},   {-7, -3, -1}, {0, 3, 0},
                 {7, 0, 0},   {5.5, 2, 1.5}, {-5.5, 2, -1.5}, {6, 3, 0}, {2, 5, 2},
                 // A quotient beyond the 32-bit range stays exact and defined.
                 {1e12, 7, 1}};
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(FORTRAN_mod(c.a, c.b), c.r) << c.a << " mod " << c.b;
        // A zero divisor gives 0 here, whereas fmod gives NaN, so that row cannot be compared.
        // Adding 0.0 turns a negative zero into a positive one on both sides.
        if (c.b != 0) {
            EXPECT_DOUBLE_EQ(FORTRAN_mod(c.a, c.b) + 0.0, std::fmod(c.a, c.b) + 0.0);
        }
    }
}

// The list is changed in place. The results fit (v - 1) * 2 + 1, so 3 becomes 5.
TEST(TransformValuesLinear, AppliesOffsetScaleOffset)
{
    QList<double> values{1, 2, 3};
    transformValuesLinear(values, 2, 1, 1);
    EXPECT_EQ(values, (QList<double>{1, 3, 5}));
}

// Two positions lie outside the range at each end, so with 8 positions the range spans indices 2
// to 5. Its three gaps are 10/7, 20/7 and 40/7, which add up to 10. The loop also covers the outer
// gaps, which must follow the same ratio.
TEST(GeometricPositions, SpacingGrowsByRatioAndEndsLieOnTheRange)
{
    double out[8];
    geometricPositions(out, 8, 10, 20, 2);
    EXPECT_DOUBLE_EQ(out[2], 10);
    EXPECT_DOUBLE_EQ(out[5], 20);
    for (int i = 1; i < 7; ++i)
        EXPECT_NEAR((out[i + 1] - out[i]) / (out[i] - out[i - 1]), 2.0, 1e-12) << i;
    EXPECT_LT(out[0], out[1]);
    EXPECT_LT(out[1], 10);

    // A range without width is stretched to 0.001.
    geometricPositions(out, 6, 5, 5, 1.0);
    EXPECT_DOUBLE_EQ(out[2], 5);
    EXPECT_DOUBLE_EQ(out[3], 5.001);
}

// Five positions less the four outer ones leave a single inner one, which cannot mark both ends of
// a range. The sevens show that the array is left untouched.
TEST(GeometricPositions, TooFewPositionsWritesNothing)
{
    double out[5] = {7, 7, 7, 7, 7};
    geometricPositions(out, 5, 0, 1, 1.5);
    for (double v : out)
        EXPECT_EQ(v, 7);
}

} // namespace

} // namespace scales_test
