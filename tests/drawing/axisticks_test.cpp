#include "axisticks.h"

#include "rdatetime.h"
#include "testsupport.h"
#include "qstringprinter.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace axisticks_test {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double Auto = 1e10;
constexpr double None = -1e10;
const QString Deg = QString(QChar(0x00B0));

struct Axis {
    QList<double> minor, major, row1, row2, row3;
    QStringList text1, text2, text3;
    int kind = -1;
};

Axis labelAxis(double a, double b, double length, int kind, const RDateTime *reference = nullptr,
               int axisType = 0, bool postScript = false, double minorSpacing = Auto,
               double majorSpacing = Auto)
{
    Axis x;
    x.kind = kind;
    EXPECT_TRUE(axisLabels(a, b, length, &x.kind, reference, axisType, postScript, minorSpacing,
                           majorSpacing, x.minor, x.major, x.row1, x.text1, x.row2, x.text2,
                           x.row3, x.text3));
    EXPECT_EQ(x.row1.size(), x.text1.size());
    EXPECT_EQ(x.row2.size(), x.text2.size());
    EXPECT_EQ(x.row3.size(), x.text3.size());
    return x;
}

std::vector<double> sorted(const QList<double> &list)
{
    std::vector<double> v(list.begin(), list.end());
    std::sort(v.begin(), v.end());
    return v;
}

// Values start + i * step for i = 0..n-1.
std::vector<double> steps(double start, double step, int n)
{
    std::vector<double> v;
    for (int i = 0; i < n; ++i)
        v.push_back(start + i * step);
    return v;
}

void expectNear(const std::vector<double> &actual, const std::vector<double> &expected,
                double tolerance, const char *what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " at " << i;
}

// ---------------------------------------------------------------- spacings

struct SpacingCase {
    const char *name;
    double a, b, length;
    int kind;
    double first, minor, major;
    int firstIndex, lastIndex;
};

// Expected values follow from the nice scale (major m, 2m or 5m with m the
// power of ten one half-decade below the span, minor half of it) and the
// widening to at most 2 minor and 1 major tick per cm.
const SpacingCase spacingCases[] = {
    {"unit range", 0, 1, 10, -1, 0, 0.1, 0.2, 0, 5},
    {"0..100 on 10 cm", 0, 100, 10, -1, 0, 10, 20, 0, 5},
    // The major step of 20 is doubled to 40, not rounded up to 50.
    {"0..100 on 5 cm", 0, 100, 5, -1, 0, 20, 40, 0, 2},
    {"reversed", 100, 0, 10, -1, 100, -10, -20, 0, 5},
    {"negative", -50, -10, 10, -1, -50, 5, 10, 0, 4},
    {"tiny", 1e-9, 3.1e-9, 10, -1, 1e-9, 2.5e-10, 5e-10, 0, 4},
    {"huge", -1e300, 1e300, 10, -1, -1e300, 2.5e299, 5e299, 0, 4},
    {"latitudes without poles", -90, 90, 10, 1, -90, 10, 30, 1, 5},
    // 0..1 on 2 cm: major 0.2 widened to 0.6, fewer than 4 majors fit, so
    // the colour bar halves it; a plain axis keeps 0.6.
    {"plain on 2 cm", 0, 1, 2, -1, 0, 0.3, 0.6, 0, 1},
    {"colour bar on 2 cm", 0, 1, 2, -2, 0, 0.3, 0.3, 0, 3},
    {"colour bar with room", 0, 1, 10, -2, 0, 0.1, 0.2, 0, 5},
};

TEST(AxisTicksSpacing, TableOfRanges)
{
    for (const SpacingCase &c : spacingCases) {
        double first = 0, minor = 0, major = 0;
        int firstIndex = -99, lastIndex = -99;
        axisTicks(c.a, c.b, c.length, c.kind, first, minor, major, firstIndex, lastIndex);
        const double tol = 1e-9 * std::fabs(c.major);
        EXPECT_NEAR(first, c.first, 1e-9 * std::max(1.0, std::fabs(c.first))) << c.name;
        EXPECT_NEAR(minor, c.minor, tol) << c.name;
        EXPECT_NEAR(major, c.major, tol) << c.name;
        EXPECT_EQ(firstIndex, c.firstIndex) << c.name;
        EXPECT_EQ(lastIndex, c.lastIndex) << c.name;
    }
}

TEST(AxisTicksSpacing, GeographicRules)
{
    struct GeoCase {
        double a, b;
        int kind;
        double first, minor, major;
    } cases[] = {
        {-100, 100, 0, -90, 10, 30},  // 120 <= span < 270
        {-150, 150, 0, -90, 30, 90},  // span >= 270
        {10, 10.01, 0, 10, 0.001, 0.004},  // major below 0.007 doubled
        {-80, 80, 1, -60, 10, 30},    // latitude majors above 30 become 30
        {0, 40, 1, 0, 5, 10},         // small latitude span keeps its nice scale
    };
    for (const GeoCase &c : cases) {
        double first = 0, minor = 0, major = 0;
        geoTickSpacing(c.a, c.b, c.kind, first, minor, major);
        EXPECT_NEAR(first, c.first, 1e-9) << c.a << ".." << c.b;
        EXPECT_NEAR(minor, c.minor, 1e-12) << c.a << ".." << c.b;
        EXPECT_NEAR(major, c.major, 1e-12) << c.a << ".." << c.b;
    }
}

TEST(AxisTicksSpacing, AutomaticSpacingKeepsGivenOnes)
{
    double first = -1, minor = 7, major = Auto;
    autoTickSpacing(0, 100, 10, -1, first, minor, major);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(minor, 7);
    EXPECT_EQ(major, 20);
}

TEST(AxisTicksSpacing, NiceStepAndAdjustment)
{
    const std::pair<double, double> steps[] = {
        {4, 1}, {7, 5}, {30, 10}, {5, 5}, {0.07, 0.05}, {0.012, 0.01}, {2e-7, 1e-7}, {9.99, 5},
    };
    for (const auto &s : steps)
        EXPECT_NEAR(niceStep(s.first), s.second, 1e-12 * s.second) << s.first;
    EXPECT_EQ(niceStep(0), 0);
    EXPECT_TRUE(std::isnan(niceStep(NaN)));

    // Two passes at most; the factor is whole.
    EXPECT_EQ(adjustTickSpacing(0, 100, 1, 10, 1), 11);
    EXPECT_EQ(adjustTickSpacing(0, 100, 10, 10, 1), 20);
    EXPECT_EQ(adjustTickSpacing(5, 5, 1, 10, 1), 1);
    // Lengths that cannot be divided by count as 1 cm.
    EXPECT_EQ(adjustTickSpacing(0, 10, 1, 0, 2), 6);
    EXPECT_EQ(adjustTickSpacing(0, 10, 1, NaN, 2), 6);
    EXPECT_EQ(adjustTickSpacing(0, 10, 0, 10, 1), 0);
}

TEST(AxisTicksSpacing, ExpandRange)
{
    double a = 0.13, b = 0.87;
    expandRange(a, b, -1e10);
    EXPECT_NEAR(a, 0.1, 1e-12);
    EXPECT_NEAR(b, 0.9, 1e-12);
    a = 0.87, b = 0.13;
    expandRange(a, b, -1e10);
    EXPECT_NEAR(a, 0.9, 1e-12);
    EXPECT_NEAR(b, 0.1, 1e-12);
    for (double f : {0.1, -0.1}) {
        a = 0, b = 10;
        expandRange(a, b, f);
        EXPECT_DOUBLE_EQ(a, -1);
        EXPECT_DOUBLE_EQ(b, 11);
        a = 10, b = 0;
        expandRange(a, b, f);
        EXPECT_DOUBLE_EQ(a, 11);
        EXPECT_DOUBLE_EQ(b, -1);
    }
    a = NaN, b = 1;
    expandRange(a, b, -1e10);
    EXPECT_TRUE(std::isnan(a));
    EXPECT_EQ(b, 1);
}

// ------------------------------------------------------------ tick values

TEST(AxisTicksValues, ZeroSnapAndMargins)
{
    QList<double> v;
    // -3 * 0.1 + 0.3 is 5.6e-17 in floating point; it is listed as 0.
    ASSERT_GT(tickValues(v, -1, 1, 0.1, 0.3), 0);
    EXPECT_TRUE(v.contains(0.0));
    for (double x : v)
        EXPECT_FALSE(x != 0 && std::fabs(x) < 1e-10) << x;

    // A quarter percent beyond either end is still on the axis.
    tickValues(v, 0, 1, 1, 0.002);
    EXPECT_EQ(sorted(v), (std::vector<double>{0.002, 1.002}));
    tickValues(v, 0, 1, 1, 0.003);
    EXPECT_EQ(sorted(v), (std::vector<double>{0.003}));
    tickValues(v, 0, 1, 1, -0.002);
    EXPECT_EQ(sorted(v), (std::vector<double>{-0.002, 0.998}));
    // Either order and either sign of the step gives the same ticks.
    for (double step : {0.25, -0.25}) {
        tickValues(v, 1, 0, step, 0);
        EXPECT_EQ(sorted(v), (std::vector<double>{0, 0.25, 0.5, 0.75, 1})) << step;
    }
}

TEST(AxisTicksValues, DegenerateInputEndsWithBoundedLists)
{
    QList<double> v{42};
    struct {
        double a, b, step, offset;
    } none[] = {
        {NaN, 1, 0.1, 0}, {0, Inf, 0.1, 0}, {0, 1, 0, 0}, {0, 1, NaN, 0}, {0, 1, 0.1, Inf},
        {3, 3, 0.1, 0},   {0, 1e300, 1e-320, 0},
    };
    for (const auto &c : none) {
        EXPECT_EQ(tickValues(v, c.a, c.b, c.step, c.offset), 0) << c.a << " " << c.b;
        EXPECT_TRUE(v.isEmpty());
    }

    // A step far finer than the range is widened by a whole factor.
    const int n = tickValues(v, 0, 1e6, 1e-6, 0);
    ASSERT_GT(n, 100);
    EXPECT_LE(n, AxisTicks::MaxTickValues);
    const std::vector<double> s = sorted(v);
    const double widened = s[1] - s[0];
    EXPECT_NEAR(std::round(widened / 1e-6) * 1e-6, widened, 1e-9 * widened);
    EXPECT_LE(s.front(), 0.0025e6);
    EXPECT_GE(s.back(), 0.9975e6);

    // Steps finer than the spacing of doubles near 1e16 used to come round
    // to one value again and again; each value is listed once.
    const double a = 1e16, b = std::nextafter(std::nextafter(1e16, 2e16), 2e16);
    const int m = tickValues(v, a, b, 0.5, 0);
    EXPECT_LE(m, 10);
    const std::vector<double> t = sorted(v);
    EXPECT_TRUE(std::adjacent_find(t.begin(), t.end()) == t.end());
}

TEST(AxisTicksValues, LabelTexts)
{
    QStringList t;
    EXPECT_EQ(tickLabels(0, 6, false, {-190, 190, 0, 180, -180, 10.5}, t), 6);
    EXPECT_EQ(t, (QStringList{"170" + Deg + "E", "170" + Deg + "W", "0" + Deg, "180" + Deg + "E",
                              "180" + Deg + "W", "10.5" + Deg + "E"}));
    tickLabels(0, 6, true, {-30}, t);
    EXPECT_EQ(t, QStringList{"30\\312W"});
    tickLabels(1, 6, false, {-30, 0, 45.25}, t);
    EXPECT_EQ(t, (QStringList{"30" + Deg + "S", "EQ", "45.25" + Deg + "N"}));
    tickLabels(1, 6, true, {60}, t);
    EXPECT_EQ(t, QStringList{"60\\312N"});
    tickLabels(-1, 6, false, {3, 2.5, -0.125, 1e7, 1e300, NaN, Inf}, t);
    EXPECT_EQ(t, (QStringList{"3", "2.5", "-0.125", "10000000", "1e+300", "", ""}));
    // Within 1e-8 of a whole number, yet not whole at the label's digits:
    // the ticks of nanometre axes keep their decimals.
    tickLabels(-1, 12, false, {1.000000002, 2e-9, 4.0000000000001, -3e-9}, t);
    EXPECT_EQ(t, (QStringList{"1.000000002", "2e-09", "4", "-3e-09"}));
}

// ----------------------------------------------------------- linear axes

TEST(AxisTicksLinear, PositionsAndLabels)
{
    struct LinearCase {
        const char *name;
        double a, b, length;
        std::vector<double> minor, major;
        QStringList texts;
    } cases[] = {
        {"0..100", 0, 100, 10, steps(0, 10, 11), steps(0, 20, 6),
         {"0", "20", "40", "60", "80", "100"}},
        {"100..0", 100, 0, 10, steps(0, 10, 11), steps(0, 20, 6),
         {"100", "80", "60", "40", "20", "0"}},
        {"negative", -1, -0.5, 4, steps(-1, 0.1, 6), steps(-1, 0.2, 3), {"-1", "-0.8", "-0.6"}},
        {"tiny", 0, 4e-9, 4, steps(0, 1e-9, 5), steps(0, 2e-9, 3), {"0", "2e-09", "4e-09"}},
        {"huge", 0, 4e12, 4, steps(0, 1e12, 5), steps(0, 2e12, 3),
         {"0", "2000000000000", "4000000000000"}},
    };
    for (const LinearCase &c : cases) {
        const Axis x = labelAxis(c.a, c.b, c.length, -1);
        const double tol = 1e-9 * std::fabs(c.b - c.a);
        expectNear(sorted(x.minor), c.minor, tol, c.name);
        expectNear(sorted(x.major), c.major, tol, c.name);
        EXPECT_EQ(x.text2, c.texts) << c.name;
        EXPECT_EQ(x.row2, x.major) << c.name;
        EXPECT_TRUE(x.row1.isEmpty() && x.row3.isEmpty()) << c.name;
        EXPECT_EQ(x.kind, -1) << c.name;
    }
}

TEST(AxisTicksLinear, CallerSpacings)
{
    Axis x = labelAxis(0, 100, 10, -1, nullptr, 0, false, Auto, None);
    EXPECT_EQ(x.minor.size(), 11);
    EXPECT_TRUE(x.major.isEmpty() && x.row2.isEmpty());

    x = labelAxis(0, 100, 10, -1, nullptr, 0, false, None, 25);
    EXPECT_TRUE(x.minor.isEmpty());
    EXPECT_EQ(x.text2, (QStringList{"0", "25", "50", "75", "100"}));
    // Given spacings are taken as they are, even when dense.
    x = labelAxis(0, 100, 1, -1, nullptr, 0, false, 1, Auto);
    EXPECT_EQ(x.minor.size(), 101);
}

TEST(AxisTicksLinear, ColourBarHalvesSparseMajors)
{
    // 0..1 on 2 cm: the major step widens to 0.6; a colour bar halves it.
    EXPECT_EQ(labelAxis(0, 1, 2, -1).text2, (QStringList{"0", "0.6"}));
    const Axis bar = labelAxis(0, 1, 2, -2);
    EXPECT_EQ(bar.text2, (QStringList{"0", "0.3", "0.6", "0.9"}));
    EXPECT_EQ(bar.kind, -1);
}

TEST(AxisTicksLinear, GeographicTextsAndKindReset)
{
    Axis x = labelAxis(-180, 180, 12, 0);
    EXPECT_EQ(x.kind, -1);
    EXPECT_EQ(x.text2, (QStringList{"180" + Deg + "W", "90" + Deg + "W", "0" + Deg,
                                    "90" + Deg + "E", "180" + Deg + "E"}));
    x = labelAxis(-90, 90, 12, 1, nullptr, 0, true);
    EXPECT_EQ(x.kind, -1);
    EXPECT_EQ(x.text2, (QStringList{"90\\312S", "60\\312S", "30\\312S", "EQ", "30\\312N",
                                    "60\\312N", "90\\312N"}));
    // Longitudes beyond 180 are labelled wrapped.
    x = labelAxis(150, 210, 6, 0);
    EXPECT_TRUE(x.text2.contains("160" + Deg + "W")) << x.text2.join(' ').toStdString();
}

// ------------------------------------------------------ logarithmic axes

TEST(AxisTicksLog, Decades)
{
    Axis x = labelAxis(1, 500, 10, -1, nullptr, 1);
    std::vector<double> minor = {2, 3, 4, 5, 6, 7, 8, 9, 20, 30, 40, 50, 60, 70, 80, 90,
                                 200, 300, 400, 500};
    EXPECT_EQ(sorted(x.minor), minor);
    EXPECT_EQ(sorted(x.major), (std::vector<double>{1, 10, 100}));
    EXPECT_EQ(x.row2, (QList<double>{1, 10, 100}));
    EXPECT_EQ(x.text2, (QStringList{"10~^0", "10~^1", "10~^2"}));
    EXPECT_EQ(x.row1, (QList<double>{2, 5, 20, 50, 200, 500}));
    EXPECT_EQ(x.text1, (QStringList{"2", "5", "2", "5", "2", "5"}));
    EXPECT_EQ(x.kind, -1) << "the kind stays as given";

    // Less than two decades: every k * 10^e is a major tick.
    x = labelAxis(3, 30, 10, -1, nullptr, 1);
    EXPECT_EQ(sorted(x.major), (std::vector<double>{3, 4, 5, 6, 7, 8, 9, 10, 20, 30}));
    EXPECT_EQ(x.text1, (QStringList{"5", "2"}));

    // Many decades on a short axis: only every q-th exponent is labelled.
    x = labelAxis(1e-3, 1e3, 2, -2, nullptr, 1);
    EXPECT_EQ(x.kind, -2);
    EXPECT_TRUE(x.minor.isEmpty() && x.row1.isEmpty());
    EXPECT_EQ(x.major.size(), 7);
    EXPECT_EQ(x.text2, (QStringList{"10~^0"}));

    // A ratio of 5 or less, or a range reaching 0, is drawn linearly.
    for (auto r : {std::pair<double, double>{1, 5}, {0, 100}, {-10, 100}}) {
        x = labelAxis(r.first, r.second, 10, -2, nullptr, 1);
        EXPECT_EQ(x.kind, -1) << r.first;
        EXPECT_FALSE(x.row2.isEmpty());
    }
}

// --------------------------------------------------------- calendar axes

struct CalendarCase {
    const char *name;
    int kind;
    bool hasReference;
    int ry, rm, rd, rh, rmin;
    double a, b, length;
};

// Day counts near 2018 from the program's day count of 1950-01-01.
const CalendarCase calendarCases[] = {
    {"decades of years", 2, true, 1950, 1, 1, 0, 0, 0, 73.5, 15},
    {"centuries without reference", 2, false, 0, 1, 1, 0, 0, 1650.2, 2030.7, 12},
    {"centuries of days", 4, true, 1950, 1, 1, 0, 0, -40000.5, 30000.25, 10},
    {"decades of minutes", 6, true, 1970, 1, 1, 0, 0, 5e6, 2.5e7, 8},
    {"years", 4, true, 1950, 1, 1, 0, 0, 20000, 23000, 15},
    {"months", 4, true, 1950, 1, 1, 0, 0, 24800, 25400, 15},
    {"months as 30-day months", 3, true, 1990, 6, 15, 0, 0, 1.3, 20.5, 10},
    {"months at 1/4 year", 2, true, 2000, 1, 1, 0, 0, 0.2, 2.9, 3},
    {"100 days", 4, true, 1950, 1, 1, 0, 0, 25000.2, 25100.7, 15},
    {"30 days", 4, true, 1970, 1, 1, 0, 0, 17000.5, 17030.1, 15},
    {"10 days across a year", 4, true, 1950, 1, 1, 0, 0, 24835.5, 24845.5, 15},
    {"days from hours", 5, true, 2000, 3, 15, 6, 30, -700, 900, 15},
    {"2 days", 4, true, 1950, 1, 1, 0, 0, 25000.1, 25002.1, 15},
    {"hours", 6, true, 1970, 1, 1, 0, 0, 27000000, 27000600, 12},
    {"half a day of seconds", 7, true, 1970, 1, 1, 0, 0, 1.5e9, 1.5e9 + 40000, 12},
    {"ten minutes", 8, true, 1970, 1, 1, 0, 0, 1.6e12, 1.6e12 + 7.2e6, 12},
    {"ten minutes across midnight", 6, true, 2020, 2, 28, 23, 0, -10, 110, 12},
    {"day numbers", 9, false, 0, 1, 1, 0, 0, 2451540.25, 2451560.75, 12},
    {"day numbers over hours", 9, false, 0, 1, 1, 0, 0, 2451544.6, 2451545.4, 12},
    {"days since year 0", 4, false, 0, 1, 1, 0, 0, 737000.5, 737010.5, 12},
};

// Python's calendar of the instant at an axis value of a case, read shift
// days later and rounded to the minute: "Y M D h m" per query line.
const char *pythonCalendar = R"(
import datetime as dt
def decimal_year_to_dt(y):
    yi = int(y // 1)
    start = dt.datetime(yi, 1, 1)
    days = (dt.datetime(yi + 1, 1, 1) - start).days
    return start + dt.timedelta(days=(y - yi) * days)
def dt_to_decimal_year(t):
    start = dt.datetime(t.year, 1, 1)
    days = (dt.datetime(t.year + 1, 1, 1) - start).days
    return t.year + (t - start).total_seconds() / 86400.0 / days
for kind, has_ref, ry, rm, rd, rh, rmin, v, shift in QUERIES:
    if has_ref:
        ref = dt.datetime(ry, rm, rd, rh, rmin)
    else:
        # Year 0, 1 January: the program's day count counts no leap day
        # before year 1, so it lies 365 days before 1 January of year 1.
        ref = None
    if kind == 2:
        base = dt_to_decimal_year(ref) if ref else 0.0
        t = decimal_year_to_dt(base + v)
    elif kind == 9:
        t = dt.datetime(1, 1, 1) + dt.timedelta(days=v - 1721426)
    else:
        days = {3: v * 30, 4: v, 5: v / 24, 6: v / 1440, 7: v / 86400, 8: v / 86400000}[kind]
        if ref:
            t = ref + dt.timedelta(days=days)
        else:
            t = dt.datetime(1, 1, 1) + dt.timedelta(days=days - 365)
    t = t + dt.timedelta(days=shift, seconds=30)
    print(t.year, t.month, t.day, t.hour, t.minute)
)";

struct Label {
    const CalendarCase *c;
    int row;
    double pos;
    QString text;
};

QString monthName(int m)
{
    static const char *names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return QString::fromLatin1(names[m - 1]);
}

// Days per axis unit of a case, for telling which path it takes.
double daysPerUnit(int kind)
{
    switch (kind) {
    case 2:
        return 365.2425;
    case 3:
        return 30;
    case 5:
        return 1 / 24.0;
    case 6:
        return 1 / 1440.0;
    case 7:
        return 1 / 86400.0;
    case 8:
        return 1 / 86400000.0;
    default:
        return 1;
    }
}

TEST(AxisTicksCalendar, LabelsAgreeWithPythonDatetime)
{
    std::vector<Label> labels;
    std::vector<Axis> axes;
    for (const CalendarCase &c : calendarCases) {
        const RDateTime ref(c.ry, c.rm, c.rd, c.rh, c.rmin, 0);
        const Axis x = labelAxis(c.a, c.b, c.length, c.kind, c.hasReference ? &ref : nullptr);
        EXPECT_EQ(x.kind, c.kind) << c.name;
        EXPECT_FALSE(x.row1.isEmpty() && x.row2.isEmpty() && x.row3.isEmpty()) << c.name;
        for (int i = 0; i < x.row1.size(); ++i)
            labels.push_back({&c, 1, x.row1[i], x.text1[i]});
        for (int i = 0; i < x.row2.size(); ++i)
            labels.push_back({&c, 2, x.row2[i], x.text2[i]});
        for (int i = 0; i < x.row3.size(); ++i)
            labels.push_back({&c, 3, x.row3[i], x.text3[i]});
        // Every position lies on the axis (within the quarter-percent margin),
        // but coarse labels: a month name may stand at the day before the
        // first whole day (up to 0.3 days out), a date half a step after the
        // last hour or ten-minute step.
        const double lo = std::min(c.a, c.b), hi = std::max(c.a, c.b), m = 0.0025 * (hi - lo);
        for (const QList<double> *l : {&x.minor, &x.major, &x.row1, &x.row2})
            for (double p : *l)
                EXPECT_TRUE(p >= lo - m && p <= hi + m) << c.name << " " << p;
        const double spanDays = (hi - lo) * daysPerUnit(c.kind);
        const double out3 = (spanDays > 4 ? 0.3 : spanDays > 0.1 ? 0.5 / 24 : 0.5 / 144)
                            / daysPerUnit(c.kind);
        for (double p : x.row3)
            EXPECT_TRUE(p >= lo - m - out3 && p <= hi + m + out3) << c.name << " " << p;
        axes.push_back(x);
    }

    // Year labels sit at year boundaries mapped linearly from decimal years,
    // which can put them a fraction of a day off the boundary on axes of
    // days; their year is read a day later. Every other label is read where
    // it stands.
    QString queries = QStringLiteral("QUERIES = [\n");
    std::vector<int> paths;
    for (const Label &l : labels) {
        const CalendarCase &c = *l.c;
        const double span = (c.b - c.a) * daysPerUnit(c.kind);
        const int path = span > 150 ? 0 : span > 4 ? 1 : span > 0.1 ? 2 : 3;
        paths.push_back(path);
        const int shift = path == 0 && l.row != 1 ? 1 : 0;
        queries += QString::asprintf("(%d, %s, %d, %d, %d, %d, %d, %.17g, %d),\n", c.kind,
                                     c.hasReference ? "True" : "False", c.ry, c.rm, c.rd, c.rh,
                                     c.rmin, l.pos, shift);
    }
    queries += QStringLiteral("]\n");
    bool ok = false;
    const QByteArray out =
        testsupport::runPython(queries + QString::fromLatin1(pythonCalendar), &ok);
    ASSERT_TRUE(ok) << out.constData();
    const QList<QByteArray> lines = out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), static_cast<int>(labels.size()));

    int checked = 0;
    for (size_t i = 0; i < labels.size(); ++i) {
        const Label &l = labels[i];
        const QList<QByteArray> f = lines[static_cast<int>(i)].split(' ');
        ASSERT_EQ(f.size(), 5);
        const int Y = f[0].toInt(), M = f[1].toInt(), D = f[2].toInt(), h = f[3].toInt(),
                  mi = f[4].toInt();
        const QString year = Y > 1 ? QString::asprintf(" %04d", Y) : QString();
        QString expected;
        switch (paths[i]) {
        case 0: // years and months
            expected = l.row == 1 ? monthName(M) : QString::number(Y);
            break;
        case 1: // days: the day at its middle, the month under it
            expected = l.row == 1 ? QString::number(D) : monthName(M) + year;
            break;
        case 2: // hours, and the date half an hour after an hour
            expected = l.row == 1 ? QString::asprintf("%d:00", h)
                                  : QString::asprintf("%02d ", D) + monthName(M) + year;
            break;
        default: // ten-minute steps
            expected = l.row == 1 ? QString::asprintf("%d:%02d", h, mi)
                                  : QString::asprintf("%02d ", D) + monthName(M) + year;
            break;
        }
        EXPECT_EQ(l.text, expected) << l.c->name << " row " << l.row << " at " << l.pos;
        ++checked;
    }
    EXPECT_GT(checked, 100);
}

TEST(AxisTicksCalendar, LabelDensityFollowsTheSpan)
{
    const RDateTime ref(1950, 1, 1, 0, 0, 0);
    // Positions come back through calendar fields, a few microseconds off.
    const auto frac = [](double v) { return v - std::floor(v + 1e-6); };

    // Under 20 days every day is labelled at its middle.
    Axis x = labelAxis(25000.2, 25010.2, 15, 4, &ref);
    ASSERT_EQ(x.row1.size(), 10);
    for (int i = 0; i < x.row1.size(); ++i) {
        EXPECT_NEAR(frac(x.row1[i]), 0.5, 1e-6);
        if (i > 0) {
            EXPECT_TRUE(x.text1[i].toInt() == x.text1[i - 1].toInt() + 1 || x.text1[i] == "1");
        }
    }
    EXPECT_EQ(x.minor.size(), 10);

    // Under 50 days the days that are multiples of 5, over that 10, 20, 30.
    for (auto c : {std::pair<double, int>{30, 5}, {100, 10}}) {
        x = labelAxis(25000.2, 25000.2 + c.first, 15, 4, &ref);
        EXPECT_GE(x.row1.size(), static_cast<int>(c.first / c.second) - 1);
        for (const QString &t : x.text1)
            EXPECT_EQ(t.toInt() % c.second, 0) << c.first << " days: " << t.toStdString();
        EXPECT_FALSE(x.major.isEmpty()) << "the first of a month is a major tick";
        for (double p : x.major)
            EXPECT_NEAR(frac(p), 0.0, 1e-6);
    }
    EXPECT_GE(x.row3.size(), 3);

    // Two days: every 4th hour, majors at midnight, dates half an hour
    // after noon.
    x = labelAxis(25000.1, 25002.1, 15, 4, &ref);
    EXPECT_EQ(x.text1, (QStringList{"4:00", "8:00", "12:00", "16:00", "20:00", "0:00", "4:00",
                                    "8:00", "12:00", "16:00", "20:00", "0:00"}));
    ASSERT_EQ(x.major.size(), 2);
    EXPECT_NEAR(x.major[0], 25001, 1e-6);
    EXPECT_NEAR(x.major[1], 25002, 1e-6);
    ASSERT_EQ(x.row3.size(), 2);
    for (double p : x.row3)
        EXPECT_NEAR(frac(p), 12.5 / 24, 1e-9);
    EXPECT_EQ(x.minor.size(), 48);

    // 0.004 days is left to the plain numbers.
    x = labelAxis(25000.1, 25000.104, 15, 4, &ref);
    EXPECT_EQ(x.kind, -1);
    EXPECT_TRUE(x.row1.isEmpty() && x.row3.isEmpty());
    EXPECT_FALSE(x.row2.isEmpty());
}

// Ranges that have no scale, or strain the arithmetic of one: every call
// ends, lists stay small, no position or text is NaN, and an axis whose
// range cannot be resolved still shows its finite ends.
TEST(AxisTicksDegenerate, EveryKindEndsWithASoundAxis)
{
    const double up = std::nextafter(1e6, 2e6);
    struct {
        const char *name;
        double a, b;
        bool resolvable;
    } ranges[] = {
        {"equal", 5, 5, false},
        {"zero", 0, 0, false},
        {"1e-12 around 1e6", 1e6 - 5e-13, 1e6 + 5e-13, false},
        {"two ulps at 1e6", 1e6, std::nextafter(up, 2e6), false},
        {"nan low", NaN, 1, false},
        {"nan high", 1, NaN, false},
        {"nan both", NaN, NaN, false},
        {"infinite", -Inf, Inf, false},
        {"half infinite", 0, Inf, false},
        {"1e-300..1e300", 1e-300, 1e300, true},
        {"-1e300..1e300", -1e300, 1e300, true},
        {"width overflows", 1e308, -1e308, false},
        {"denormal", 0, 1e-310, true},
        {"far from zero", 1e15, 1e15 + 8, true},
        {"200000 years of days", -3.6e7, 3.6e7, true},
        {"beyond the calendar", 3e7, 4e7, true},
    };
    const int kinds[] = {-1, -2, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const double lengths[] = {10, 0, -3, 1e-9, 1e9, NaN};
    const RDateTime ref(1950, 1, 1, 0, 0, 0);
    for (const auto &r : ranges) {
        for (int kind : kinds) {
            for (int axisType : {0, 1}) {
                for (double length : lengths) {
                    const Axis x = labelAxis(r.a, r.b, length, kind, &ref, axisType);
                    const std::string where = std::string(r.name) + " kind " + std::to_string(kind)
                                              + " type " + std::to_string(axisType) + " length "
                                              + std::to_string(length);
                    for (const QList<double> *l : {&x.minor, &x.major, &x.row1, &x.row2, &x.row3}) {
                        EXPECT_LE(l->size(), AxisTicks::MaxTickValues) << where;
                        for (double p : *l)
                            EXPECT_TRUE(std::isfinite(p)) << where;
                    }
                    for (const QStringList *t : {&x.text1, &x.text2, &x.text3})
                        for (const QString &s : *t) {
                            EXPECT_FALSE(s.isEmpty()) << where;
                            EXPECT_FALSE(s.contains("nan", Qt::CaseInsensitive)
                                         || s.contains("inf", Qt::CaseInsensitive))
                                << where << ": " << s.toStdString();
                        }
                    // (On an axis of about 1 cm the widened major step may
                    // pass over the whole range; that is no fault.)
                    if (r.resolvable) {
                        if (!(length >= 10))
                            continue;
                        EXPECT_FALSE(x.row2.isEmpty() && x.row1.isEmpty() && x.row3.isEmpty())
                            << where;
                        continue;
                    }
                    EXPECT_EQ(x.kind, -1) << where;
                    for (double end : {r.a, r.b}) {
                        if (std::isfinite(end)) {
                            EXPECT_TRUE(x.row2.contains(end) && x.major.contains(end)) << where;
                        }
                    }
                    EXPECT_LE(x.row2.size(), 2) << where;
                }
            }
        }
    }

    // The ends of an unresolvable range read as the one number they are.
    Axis x = labelAxis(1e6 - 5e-13, 1e6 + 5e-13, 10, -1);
    EXPECT_EQ(x.text2, QStringList{"1000000"});
    x = labelAxis(-30, -30, 10, 1);
    EXPECT_EQ(x.text2, QStringList{"30" + Deg + "S"});

    double first = NaN, minor = NaN, major = NaN;
    int i0 = -1, i1 = -1;
    for (auto r : {std::pair<double, double>{NaN, 1}, {0, Inf}, {3, 3}}) {
        axisTicks(r.first, r.second, 10, -1, first, minor, major, i0, i1);
        EXPECT_TRUE(std::isfinite(first) && std::isfinite(minor) && std::isfinite(major));
        EXPECT_NE(major, 0.0);
        EXPECT_LE(i0, i1);
    }
}

} // namespace

} // namespace axisticks_test

