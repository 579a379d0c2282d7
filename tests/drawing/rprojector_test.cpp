/*
 * Checks how data coordinates are turned into plot coordinates and back when each axis can be
 * linear, logarithmic or stretched along a tanh curve. The tests build projectors from a range and
 * a type code per axis, send values through project and unproject, and compare them with closed
 * formulas, reference numbers or the starting values. Failure results matter as much as good ones:
 * the double version still reports each axis on its own, while the point and float versions
 * overwrite both coordinates with a marker. Later tests cover how setRange repairs or refuses a
 * range, and how a subclass that replaces the two core transforms changes the other overloads.
 */
#include "rprojector.h"

#include "huxerror.h"
#include "missingvalues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

namespace rprojector_test {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// One axis setup for the round trip. min may be larger than max, which describes a reversed axis;
// at() walks from min to max in either direction.
struct Range
{
    const char *name;
    int type;
    double min, max;
};

// Every scale on plain and reversed ranges; the round trip must give the
// data value back on both axes, whichever axis carries the scale.
const Range roundTripRanges[] = {
    {"linear", 0, 0, 10},
    {"linear reversed", 0, 10, -5},
    {"linear far", 0, -1e10, 1e10},
    {"unknown type as linear", 7, -3, 3},
    {"log", 1, 1e-3, 1e4},
    {"log reversed", 1, 1000, 1},
    {"stretched low", 10, 0, 1},
    {"stretched low strong", 11, -40, 60},
    {"stretched middle", 12, -5, 5},
    {"stretched middle strong", 13, 5, -5},
    {"stretched high", 14, 1000, 0},
    {"stretched high strong", 15, 2.5, 7.5},
};

// Gives the data value at fraction f of the way from min to max. On a logarithmic range the steps
// are even in log10: for 1e-3 to 1e4 and f = 0.5 the exponent is -3 + 0.5 * 7 = 0.5, so the value
// is about 3.16, where a linear step would give about 5000. Stretched types use the linear branch,
// since only input values inside the range are needed here.
double at(const Range &r, double f)
{
    if (r.type == RProjector::Logarithmic)
        return std::pow(10.0, std::log10(r.min) + f * (std::log10(r.max) - std::log10(r.min)));
    return r.min + f * (r.max - r.min);
}

TEST(RProjectorTransform, RoundTripsEveryScaleOnBothAxes)
{
    const double fractions[] = {0, 0.01, 0.25, 0.5, 0.8, 1};
    for (const Range &r : roundTripRanges) {
        SCOPED_TRACE(r.name);
        // The same range and scale sit on x here and on y in onY, with a plain linear -1..1 on the
        // other axis, so parameters mixed up between the axes spoil the round trip.
        RProjector onX(r.min, r.max, -1, 1, r.type, 0);
        RProjector onY(-1, 1, r.min, r.max, 0, r.type);
        for (double f : fractions) {
            const double v = at(r, f);
            // The tolerance grows with the value but never drops below 1e-9: a value of 0 gets
            // 1e-9, one of 1e10 gets 10.
            const double tol = 1e-9 * std::max(1.0, std::fabs(v));
            double x = v, y = 0.5;
            ASSERT_TRUE(onX.project(x, y));
            // Stretched axes project their range onto 0..1. Linear axes keep the data value and
            // logarithmic ones give its log10, so this bound would be wrong for them.
            if (RProjector::isStretched(r.type)) {
                EXPECT_GE(x, 0);
                EXPECT_LE(x, 1);
            }
            ASSERT_TRUE(onX.unproject(x, y));
            EXPECT_NEAR(x, v, tol);
            EXPECT_DOUBLE_EQ(y, 0.5);

            x = -0.5;
            y = v;
            ASSERT_TRUE(onY.project(x, y));
            ASSERT_TRUE(onY.unproject(x, y));
            EXPECT_NEAR(y, v, tol);
        }
    }
}

TEST(RProjectorTransform, LoopAndFloatOverloadsRoundTripAndCount)
{
    const RProjector p(0, 10, 1, 1000, 12, 1);
    const std::vector<double> xs = {0, 2, 5, 7.5, 10};
    const std::vector<double> ys = {1, 10, 100, 500, 1000};

    QVector<QPointF> points;
    // The transforms work in place, so each overload gets its own copy of the points and xs and ys
    // stay untouched as the reference for the way back.
    std::vector<double> xy, x = xs, y = ys;
    std::vector<float> fx, fy;
    for (size_t i = 0; i < xs.size(); ++i) {
        points.append(QPointF(xs[i], ys[i]));
        xy.push_back(xs[i]);
        xy.push_back(ys[i]);
        fx.push_back(float(xs[i]));
        fy.push_back(float(ys[i]));
    }
    const int n = int(xs.size());
    // The return value is the number of points that were transformed without failure, here all
    // five.
    EXPECT_EQ(p.project(points), n);
    EXPECT_EQ(p.project(n, xy.data()), n);
    EXPECT_EQ(p.project(n, x.data(), y.data()), n);
    for (int i = 0; i < n; ++i) {
        EXPECT_DOUBLE_EQ(points[i].x(), xy[2 * i]);
        EXPECT_DOUBLE_EQ(points[i].y(), y[i]);
        EXPECT_NEAR(y[i], std::log10(ys[i]), 1e-12);
        // The float version for one point works on copies that are then written back, so fx and fy
        // hold projected values when the array call below takes them back.
        float a = fx[i], b = fy[i];
        ASSERT_TRUE(p.project(a, b));
        EXPECT_NEAR(a, x[i], 1e-6);
        fx[i] = a;
        fy[i] = b;
    }
    EXPECT_EQ(p.unproject(points), n);
    EXPECT_EQ(p.unproject(n, x.data(), y.data()), n);
    EXPECT_EQ(p.unproject(n, fx.data(), fy.data()), n);
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(points[i].x(), xs[i], 1e-12);
        EXPECT_NEAR(points[i].y(), ys[i], 1e-9 * ys[i]);
        EXPECT_NEAR(x[i], xs[i], 1e-12);
        EXPECT_NEAR(fx[i], xs[i], 1e-5);
        // The float error on y scales with the value, because the inverse raises 10 to a rounded
        // exponent: an error of 1e-7 in the exponent 3 changes 1000 by a factor of about 1 +
        // 2.3e-7.
        EXPECT_NEAR(fy[i], ys[i], 1e-5 * ys[i]);
    }
}

// Reference values from /usr/bin/python3:
// (math.tanh((x-lo)/(hi-lo)*(b-a)+a) - math.tanh(a)) / (math.tanh(b) - math.tanh(a))
TEST(RProjectorTransform, StretchedAxesMatchTanhReference)
{
    // expected is the position on the axis, 0 at lo and 1 at hi, and lo may be the larger end.
    // Type 10 runs from a = 0 to b = 1, so x = 0.5 gives tanh(0.5) / tanh(1) = 0.4621 / 0.7616 =
    // 0.6068. On the reversed range 10 to 0 the value 3 lies at fraction (3 - 10) / (0 - 10) = 0.7
    // before the curve is applied.
    struct Case { int type; double lo, hi, x, expected; };
    const Case cases[] = {
        {10, 0, 1, 0.5, 0.6067761335170363},
        {11, 0, 1, 0.5, 0.7900128291929869},
        {12, -5, 5, 0, 0.5},
        {12, -5, 5, 2.5, 0.8033880667585181},
        {13, -5, 5, -2.5, 0.10499358540350655},
        {14, 0, 10, 3, 0.2064437832263688},
        {15, 0, 10, 3, 0.08161170229939566},
        {15, 10, 0, 3, 0.4429105783925823},
        {11, 100, 0, 25, 0.9389236079466524},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " x " << c.x);
        const RProjector p(c.lo, c.hi, 0, 1, c.type, 0);
        double x = c.x, y = 0;
        ASSERT_TRUE(p.project(x, y));
        EXPECT_NEAR(x, c.expected, 1e-14);
        // The range ends land exactly on the frame.
        for (double end : {c.lo, c.hi}) {
            double e = end, ey = 0;
            ASSERT_TRUE(p.project(e, ey));
            EXPECT_EQ(e, end == c.lo ? 0.0 : 1.0);
        }
    }
}

TEST(RProjectorTransform, StretchedValuesOutsideTheRangeAreNotClamped)
{
    const RProjector p(0, 1, 0, 1, 10, 0);
    double below = -0.5, above = 1.5, y = 0;
    ASSERT_TRUE(p.project(below, y));
    ASSERT_TRUE(p.project(above, y));
    // tanh(-0.5) / tanh(1) is about -0.61 and tanh(1.5) / tanh(1) about 1.19, well beyond the
    // snapping distance, so both must come back as computed.
    EXPECT_LT(below, -0.001);
    EXPECT_GT(above, 1.001);

    // Just outside the ends the result lies within 0.001 of the frame and
    // is snapped onto it.
    double justBelow = -0.0004, justAbove = 1.0003;
    // Without snapping the results would be about -0.0004 / 0.7616 = -0.0005 and, with the slope
    // 0.42 of tanh at 1, about 1.00017.
    ASSERT_TRUE(p.project(justBelow, y));
    ASSERT_TRUE(p.project(justAbove, y));
    EXPECT_EQ(justBelow, 0.0);
    EXPECT_EQ(justAbove, 1.0);
}

// The inverse first scales the position back to w and then takes atanh, which has no finite value
// from w = 1 upwards. Beyond the limit w is held at 0.999: the call fails, yet x still receives a
// finite number.
TEST(RProjectorTransform, StretchedInverseBeyondTheTanhLimitFailsClamped)
{
    const RProjector p(0, 10, 0, 1, 10, 0);
    double x = 1.0, y = 0;
    ASSERT_TRUE(p.unproject(x, y)); // w = tanh(1), inside
    EXPECT_NEAR(x, 10, 1e-12);

    x = 2.0; // w = 2 tanh(1) = 1.52
    EXPECT_FALSE(p.unproject(x, y));
    // atanh(0.999) = 3.8002011672501994 (python math.atanh)
    EXPECT_NEAR(x, 3.8002011672501994 * 10, 1e-9);

    QPointF pt(2.0, 0);
    // The point and float versions do not pass the clamped number on. One failed axis marks both
    // coordinates, including the y that could be converted.
    EXPECT_FALSE(p.unproject(pt));
    EXPECT_EQ(pt, QPointF(HUX::MissingValue, HUX::MissingValue));

    float fx = 2.0f, fy = 0;
    EXPECT_FALSE(p.unproject(fx, fy));
    EXPECT_EQ(fx, -1e10f);
    EXPECT_EQ(fy, -1e10f);

    for (double bad : {HUX::MissingValue, NaN}) {
        double v = bad, w = 0;
        EXPECT_FALSE(p.project(v, w));
        // The bad input must come back unchanged; NaN needs its own test because it is not equal
        // to itself.
        EXPECT_TRUE(std::isnan(bad) ? std::isnan(v) : v == bad);
    }
    double n = NaN, m = 0;
    EXPECT_FALSE(p.unproject(n, m));
}

TEST(RProjectorTransform, LogAxisRejectsNonPositiveValues)
{
    const RProjector p(0, 100, 1, 10, 1, 0);
    double x0, x1, y0, y1;
    // Zero has no logarithm, so the constructor raised the lower x end to 1e-6. That end projects
    // to -6 and the upper end 100 to 2.
    p.getRange(&x0, &x1, &y0, &y1);
    EXPECT_EQ(x0, 1e-6);
    EXPECT_EQ(x1, 100);
    ASSERT_TRUE(p.projectedRange(&x0, &x1, &y0, &y1));
    EXPECT_NEAR(x0, -6, 1e-12);
    EXPECT_NEAR(x1, 2, 1e-12);

    double x = -5, y = 3;
    EXPECT_FALSE(p.project(x, y));
    EXPECT_EQ(x, HUX::MissingValue);
    EXPECT_EQ(y, 3); // the other axis is still transformed

    // Either axis failing fails the point.
    const RProjector yLog(0, 1, 1, 100, 12, 1);
    x = 0.5;
    y = -1;
    EXPECT_FALSE(yLog.project(x, y));
    EXPECT_EQ(y, HUX::MissingValue);
    // 0.5 is the middle of the symmetric stretched range 0..1 and projects onto itself, so an
    // equal value here is the transformed one.
    EXPECT_EQ(x, 0.5);
    // x = 1 turns back into 10^1 = 10 although y = 2 lies beyond the tanh limit of its stretched
    // axis.
    const RProjector yStretched(1, 100, 0, 1, 1, 10);
    x = 1;
    y = 2;
    EXPECT_FALSE(yStretched.unproject(x, y));
    EXPECT_NEAR(x, 10, 1e-12);

    QPointF pt(0, 3);
    EXPECT_FALSE(p.project(pt));
    EXPECT_EQ(pt, QPointF(HUX::MissingValue, HUX::MissingValue));

    float fx = -1, fy = 3;
    EXPECT_FALSE(p.project(fx, fy));
    EXPECT_EQ(fx, -1e10f);
    EXPECT_EQ(fy, -1e10f);

    QVector<QPointF> pts = {{10, 1}, {-1, 1}, {1000, 2}};
    // A failed point does not stop the loop. 1000 lies above the range end 100 and still counts,
    // with log10 = 3, because the range does not limit a logarithmic axis.
    EXPECT_EQ(p.project(pts), 2);
    EXPECT_EQ(pts[1], QPointF(HUX::MissingValue, HUX::MissingValue));
    EXPECT_NEAR(pts[2].x(), 3, 1e-12);
}

TEST(RProjectorTransform, LogInverseOfMissingValue)
{
    const RProjector p(1, 100, 1, 100, 1, 1);
    double x = HUX::MissingValue, y = 2;
    // A missing x is handed back as it is and fails the call, but y is still converted: 10^2 =
    // 100.
    EXPECT_FALSE(p.unproject(x, y));
    EXPECT_EQ(x, HUX::MissingValue);
    EXPECT_NEAR(y, 100, 1e-12);

    // A missing y stops at once, after x has been transformed.
    x = 1;
    y = HUX::MissingValue;
    EXPECT_FALSE(p.unproject(x, y));
    EXPECT_NEAR(x, 10, 1e-12);
    EXPECT_EQ(y, HUX::MissingValue);

    double a = 0, b = 0, c = 2, d = 2;
    // The arguments run x min, x max, y min, y max, so a and b receive 10^0 = 1 and c and d
    // receive 10^2 = 100.
    p.unprojectRange(&a, &c, &b, &d);
    EXPECT_NEAR(a, 1, 1e-12);
    EXPECT_NEAR(b, 1, 1e-12);
    EXPECT_NEAR(c, 100, 1e-12);
    EXPECT_NEAR(d, 100, 1e-12);
}

TEST(RProjectorRange, IsInsideBorders)
{
    const RProjector p(0, 10, 0, 10, 12, 13); // data values, whatever the scale
    // tol is a fraction of the range width, not a distance: 0.1 of a width of 10 moves each border
    // out by 1, so -0.5 is inside and -1.5 is not.
    struct Case { double x, y, tol; bool inside; };
    const Case cases[] = {
        {0, 5, 0, true},     // x = xMin inside
        {10, 5, 0, false},   // x = xMax outside
        {5, 0, 0, false},    // y = yMin outside
        {5, 10, 0, true},    // y = yMax inside
        {-0.5, 5, 0.1, true},
        {-1.5, 5, 0.1, false},
        {10.5, 10.5, 0.1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " tol " << c.tol);
        EXPECT_EQ(p.isInside(c.x, c.y, c.tol, c.tol), c.inside);
        EXPECT_EQ(p.isInside(float(c.x), float(c.y), float(c.tol), float(c.tol)), c.inside);
    }
}

TEST(RProjectorRange, ContainsProjected)
{
    // The position is unprojected first; the last argument then decides whether the data point
    // must also lie in the range. y = 15 fails only that second test, while x = 5 gives w = 5 *
    // 0.7616 = 3.8 and fails the inverse whatever the flag says.
    const RProjector p(0, 10, 0, 10, 10, 0);
    EXPECT_TRUE(p.containsProjected(0.5, 5.0, true));
    EXPECT_FALSE(p.containsProjected(0.5, 15.0, true));
    EXPECT_TRUE(p.containsProjected(0.5, 15.0, false));
    EXPECT_FALSE(p.containsProjected(5.0, 5.0, false)); // beyond the tanh limit
    EXPECT_TRUE(p.containsProjected(0.5f, 5.0f, true));
}

TEST(RProjectorRange, SetRangeRepairsAndReportsChanges)
{
    RProjector p;
    double x0, x1, y0, y1;
    p.getRange(&x0, &x1, &y0, &y1);
    EXPECT_EQ(x0, -1e10);
    EXPECT_EQ(y1, 1e10);

    // setRange returns true when the stored range changes. An empty range is widened by 1e-6 at
    // its upper end.
    EXPECT_TRUE(p.setRange(3, 3, 0, 1));
    p.getRange(&x0, &x1, &y0, &y1);
    EXPECT_EQ(x0, 3);
    EXPECT_EQ(x1, 3 + 1e-6);

    EXPECT_FALSE(p.setRange(3, 3, 0, 1));           // the same after repair
    EXPECT_FALSE(p.setRange(3 * (1 + 1e-11), 3.000001, 0, 1)); // within 1e-9
    EXPECT_TRUE(p.setRange(3, 4, 0, 1));

    // A logarithmic axis with both ends at or below zero gets a range it
    // can show, and its ends project to finite values.
    RProjector log(-5, -1, 0, 0, 1, 1);
    // Both ends are raised to 1e-6, and the empty range this leaves is widened by another 1e-6,
    // which gives 2e-6.
    log.getRange(&x0, &x1, &y0, &y1);
    EXPECT_EQ(x0, 1e-6);
    EXPECT_EQ(x1, 2e-6);
    EXPECT_EQ(y0, 1e-6);
    EXPECT_EQ(y1, 2e-6);
    ASSERT_TRUE(log.projectedRange(&x0, &x1, &y0, &y1));
    EXPECT_LT(x0, x1);
}

TEST(RProjectorRange, RefusesRangesNoAxisCanDivideBy)
{
    struct Case { const char *name; double x0, x1, y0, y1; bool onLog; };
    // The last two rows defeat the widening: near 1e12 neighbouring doubles are about 1.2e-4
    // apart, so adding 1e-6 rounds back to the same number and the width stays 0. For
    // -1e308..1e308 the ends are finite, but the width 2e308 is more than a double can hold.
    const Case cases[] = {
        {"x min NaN", NaN, 1, 0, 1, true},
        {"x max NaN", 0, NaN, 0, 1, true},
        {"y infinite", 0, 1, 0, Inf, true},
        {"y min minus infinity", 0, 1, -Inf, 1, false}, // log: 1e-6..1
        {"x both infinite", -Inf, Inf, 0, 1, true},
        // a log axis shows this one as 1e-6..1e308
        {"width overflows", -1e308, 1e308, 0, 1, false},
        {"empty x too large to widen", 1e12, 1e12, 0, 1, true},
        {"empty y too large to widen", 0, 1, 3e15, 3e15, true},
    };
    const int types[] = {0, 1, 10, 13, 15};
    for (int type : types) {
        for (const Case &c : cases) {
            // On a logarithmic axis the low end of these rows is raised to 1e-6, which makes the
            // range valid, so no refusal is expected.
            if (type == RProjector::Logarithmic && !c.onLog)
                continue;
            SCOPED_TRACE(testing::Message() << c.name << ", type " << type);
            RProjector p(2, 8, 2, 8, type, type);
            HUX::clearLastError();
            EXPECT_FALSE(p.setRange(c.x0, c.x1, c.y0, c.y1));
            // false alone could also mean that the range was unchanged; the error text, cleared
            // just before, is what marks a refusal.
            EXPECT_FALSE(HUX::lastErrorText().isEmpty());
            double x0, x1, y0, y1;
            p.getRange(&x0, &x1, &y0, &y1);
            EXPECT_EQ(x0, 2);
            EXPECT_EQ(x1, 8);
            EXPECT_EQ(y0, 2);
            EXPECT_EQ(y1, 8);

            // A refused range given to the constructor leaves the default.
            RProjector q(c.x0, c.x1, c.y0, c.y1, type, type);
            q.getRange(&x0, &x1, &y0, &y1);
            EXPECT_EQ(x0, -1e10);
            EXPECT_EQ(y1, 1e10);

            double x = 5, y = 5;
            // p must go on working with its old range 2..8 after the refusal.
            EXPECT_TRUE(p.project(x, y));
            EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
        }
    }
}

TEST(RProjectorAxes, AxisTypes)
{
    RProjector p(-5, 5, -5, 5, 0, 0);
    EXPECT_TRUE(p.isLinear());
    // Axis 0 is x and 1 is y. For any other index the type reads as linear and setting it returns
    // false, the same answer as for setting a type the axis already has.
    EXPECT_EQ(p.axisType(2), 0);
    EXPECT_FALSE(p.setAxisType(2, 1));
    EXPECT_FALSE(p.setAxisType(0, 0));

    EXPECT_TRUE(p.setAxisType(0, 12));
    EXPECT_FALSE(p.isLinear());
    EXPECT_EQ(p.axisType(0), 12);
    double x = 0, y = 0;
    // The new type takes effect at once, without another setRange: 0 is the middle of -5..5 and
    // lands on 0.5.
    ASSERT_TRUE(p.project(x, y));
    EXPECT_NEAR(x, 0.5, 1e-15);
    ASSERT_TRUE(p.unproject(x, y));
    EXPECT_NEAR(x, 0, 1e-12);

    // The range is not re-validated: the log axis keeps -5 until setRange.
    EXPECT_TRUE(p.setAxisType(1, 1));
    double x0, x1, y0, y1;
    p.getRange(&x0, &x1, &y0, &y1);
    EXPECT_EQ(y0, -5);
    // The numbers are the old ones, but the repair for the logarithmic axis raises -5 to 1e-6, so
    // the range counts as changed.
    EXPECT_TRUE(p.setRange(-5, 5, -5, 5));
    p.getRange(&x0, &x1, &y0, &y1);
    EXPECT_EQ(y0, 1e-6);
}

// A subclass that overrides only the core transforms, as the map does.
class ShiftProjector : public RProjector
{
public:
    // The flag belongs to the test and must outlive the projector, since the destructor writes
    // through the pointer.
    explicit ShiftProjector(bool *destroyed) : destroyed(destroyed) {}
    ~ShiftProjector() override { *destroyed = true; }
    using RProjector::project;
    using RProjector::unproject;
    // An override hides the base overloads of the same name; the using declarations above keep
    // them callable on a ShiftProjector.
    bool project(double &x, double &y) const override
    {
        x += 100;
        y += 100;
        return x < 1000;
    }
    bool unproject(double &x, double &y) const override
    {
        x -= 100;
        y -= 100;
        return x > -1000;
    }

private:
    bool *destroyed;
};

TEST(RProjectorAxes, SubclassCoreTransformsReachEveryOverload)
{
    static_assert(std::has_virtual_destructor<RProjector>::value,
                  "a map is deleted through a projector pointer");
    bool destroyed = false;
    RProjector *p = new ShiftProjector(&destroyed);

    QVector<QPointF> pts = {{1, 2}, {950, 0}};
    // 950 + 100 = 1050 breaks the subclass limit of 1000, so one point counts and the other is
    // overwritten with the marker.
    EXPECT_EQ(p->project(pts), 1);
    EXPECT_EQ(pts[0], QPointF(101, 102));
    EXPECT_EQ(pts[1], QPointF(HUX::MissingValue, HUX::MissingValue));

    float fx = 1, fy = 2;
    EXPECT_TRUE(p->unproject(fx, fy));
    EXPECT_EQ(fx, -99.0f);

    double xy[2] = {1, 2};
    EXPECT_EQ(p->project(1, xy), 1);
    EXPECT_EQ(xy[0], 101);

    // The flag asks for no range check, so the refusal comes from the subclass itself: -950 - 100
    // = -1050 is below its limit of -1000.
    EXPECT_FALSE(p->containsProjected(-950.0, 0.0, false));
    delete p;
    EXPECT_TRUE(destroyed);
}

} // namespace

} // namespace rprojector_test
