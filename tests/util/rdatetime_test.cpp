/*
 * Checks how RDateTime reads a reference instant from a units text, splits coded numbers into year
 * to seconds, parses date and time texts and names the kinds of time. Tables pair inputs with
 * expected Fields, which pass through split() or fieldsOf() into expectFields(). Two tests take
 * their expected values from elsewhere: one from cftime in a Python process, one from the integer
 * arithmetic of civilFromDays(). The latter also splits each value with a memo carried along the
 * sweep, which must give exactly what a split without it gives.
 */
#include "rdatetime.h"

#include "calendar.h"
#include "missingvalues.h"
#include "testsupport.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace rdatetime_test {

namespace {

// The marks of a field that a text or value did not supply. They are compared exactly, so
// "missing" and "zero" stay different results: a date without a time may give 0 or U for the hour,
// depending on the code.
constexpr int U = HUX::MissingInt;
constexpr double UD = HUX::MissingValue;

// One instant in the order of the output arguments of splitTimeValue() and parseDateText(). It
// stays an aggregate so that the tables can brace-initialise it, and it normalises nothing:
// whatever the code under test wrote is what gets compared.
struct Fields
{
    int y, m, d, h, mi;
    double s;
};

std::string describe(const Fields &f)
{
    return QString::asprintf("%d-%d-%d %d:%d:%.9g", f.y, f.m, f.d, f.h, f.mi, f.s).toStdString();
}

// Compares the whole fields exactly and the seconds within a tolerance. A tolerance of 0.0 asks
// for equal seconds, which the memo test relies on.
void expectFields(const Fields &got, const Fields &want, double secondsTolerance = 1e-6)
{
    EXPECT_EQ(got.y, want.y) << describe(got);
    EXPECT_EQ(got.m, want.m) << describe(got);
    EXPECT_EQ(got.d, want.d) << describe(got);
    EXPECT_EQ(got.h, want.h) << describe(got);
    EXPECT_EQ(got.mi, want.mi) << describe(got);
    // A missing value has to match as it is; the tolerance is meant for real seconds.
    if (want.s == UD)
        EXPECT_EQ(got.s, UD) << describe(got);
    else
        EXPECT_NEAR(got.s, want.s, secondsTolerance) << describe(got);
}

Fields fieldsOf(const RDateTime &t)
{
    return {t.year(), t.month(), t.day(), t.hour(), t.minute(), t.seconds()};
}

// Takes the starting fields by value and returns them after the split, so parts that a code does
// not write, or reads as context, come from the caller. With the default they start as missing.
// Use it where the split is expected to succeed, as it checks for result 1.
Fields split(double value, int code, const RDateTime *ref, Fields in = {U, U, U, U, U, UD})
{
    EXPECT_EQ(RDateTime::splitTimeValue(value, code, ref, in.y, in.m, in.d, in.h, in.mi, in.s), 1);
    return in;
}

} // namespace

// Runs each text through both the constructor and setFromUnitsText(), which must agree. The
// constructor cannot report a failure, so a text without a date is known there by the fields 0-1-1
// 0:0:0.
TEST(RDateTimeTest, UnitsTexts)
{
    struct Case
    {
        const char *units;
        bool found;
        Fields f;
    } cases[] = {
        {"days since 1950-01-01", true, {1950, 1, 1, 0, 0, UD}},
        {"Days Since 1950-1-1T06:00:00", true, {1950, 1, 1, 6, 0, 0}},
        {"hours since 1900-01-01 00:00:00", true, {1900, 1, 1, 0, 0, 0}},
        {"seconds since 1970-01-01T00:00:00Z", true, {1970, 1, 1, 0, 0, 0}},
        {"minutes since 2000-01-01 12:30", true, {2000, 1, 1, 12, 30, UD}},
        {"hours since 1990-1-1 0:0:0", true, {1990, 1, 1, 0, 0, 0}},
        {"seconds since 1970-01-01 00:00:30.5", true, {1970, 1, 1, 0, 0, 30.5}},
        // A zone after a "T" time does not hide the time.
        {"days since 2000-01-01T12:00:00 UTC", true, {2000, 1, 1, 12, 0, 0}},
        {"days since 2000-01-01 12:00:00 UTC", true, {2000, 1, 1, 12, 0, 0}},
        {"days since 1950-01-01xyz", true, {1950, 1, 1, 0, 0, UD}},
        {"years since 2020-03", true, {2020, 3, U, 0, 0, UD}},
        {"days", false, {0, 1, 1, 0, 0, 0}},
        {"days since", false, {0, 1, 1, 0, 0, 0}},
        {"days since yesterday", false, {0, 1, 1, 0, 0, 0}},
        {"", false, {0, 1, 1, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.units);
        RDateTime t(c.units);
        expectFields(fieldsOf(t), c.f);
        // Starts from a date that none of the texts holds, so a failed read that kept the old
        // fields would show: "days" has to replace 1-2-3 4:5:6 by 0-1-1 0:0:0.
        RDateTime t2(1, 2, 3, 4, 5, 6);
        EXPECT_EQ(t2.setFromUnitsText(c.units), c.found);
        expectFields(fieldsOf(t2), c.f);
        EXPECT_FALSE(t2.isJulianEpoch());
    }
    // Being found and being a valid date are separate results: "2020-03" is read successfully, yet
    // its day stays missing, so the reference is no complete date.
    EXPECT_FALSE(RDateTime("years since 2020-03").isValidDate());
    EXPECT_TRUE(RDateTime("days since 1950-01-01").isValidDate());
    // A null text is permitted and counts as one without a reference.
    RDateTime none;
    EXPECT_FALSE(none.setFromUnitsText(nullptr));

    // Day numbers are Python ordinals: date(1950, 1, 1).toordinal() = 711858.
    EXPECT_DOUBLE_EQ(RDateTime("days since 1950-01-01").dayNumber(), 711858.0);
    // Six hours are 0.25 of a day; the seconds this text does not give must not enter the sum as
    // the missing mark.
    EXPECT_DOUBLE_EQ(RDateTime("days since 1950-01-01 06:00").dayNumber(), 711858.25);
    // The reference's seconds count too.
    EXPECT_DOUBLE_EQ(RDateTime("seconds since 1970-01-01 00:00:30").dayNumber(),
                     719163.0 + 30.0 / 86400.0);
}

TEST(RDateTimeTest, OverlongUnitsTextsAreCut)
{
    // The date starts at offset 311, after 11 characters and 300 blanks, which is beyond what gets
    // read. The result is therefore that of a text without a date, with year 0.
    const std::string longText = "days since " + std::string(300, ' ') + "1950-01-01";
    RDateTime t;
    EXPECT_FALSE(t.setFromUnitsText(longText.c_str()));
    EXPECT_EQ(t.year(), 0);
    // Left without values because just the result is checked here; they must not be read
    // afterwards.
    int y, m, d, h, mi;
    double s;
    EXPECT_EQ(RDateTime::parseDateText(longText.c_str(), 52, nullptr, y, m, d, h, mi, s), 0);
}

TEST(RDateTimeTest, SetDateTime)
{
    // Missing hours and minutes count as 0, and 59.95 s is near enough to the full minute to
    // carry, giving 0:01:00. The day number is taken after that carry, hence the 1/1440 of a day.
    RDateTime t(2020, 3, 5, U, U, 59.95);
    expectFields(fieldsOf(t), {2020, 3, 5, 0, 1, 0});
    EXPECT_DOUBLE_EQ(t.dayNumber(), absoluteDay(2020, 3, 5) + 1.0 / 1440.0);
    EXPECT_TRUE(t.isValidDate());

    // Time carries stop at the day: the date is not changed.
    t.setDateTime(2020, 3, 5, 23, 59, 59.95);
    expectFields(fieldsOf(t), {2020, 3, 5, 0, 0, 0});

    // A full time does not make up for a missing day.
    t.setDateTime(2020, 3, U, 6, 0, 0);
    EXPECT_FALSE(t.isValidDate());

    // Noon of 1 January -4713 is recognised by its fields alone, without any units text. Its day
    // number is 0.5, the time of day, and not an ordinal like those of other dates, so that Julian
    // day numbers can be counted from it.
    t.setDateTime(-4713, 1, 1, 12, 0, 0);
    EXPECT_TRUE(t.isJulianEpoch());
    EXPECT_EQ(t.dayNumber(), 0.5);
}

TEST(RDateTimeTest, ChronologicalJulianDateReference)
{
    RDateTime ref;
    // The first argument alone selects the Julian epoch here, as the units text is empty. With
    // another name, as further down, the reference comes from the units text.
    EXPECT_TRUE(ref.setFromTimeUnits(QStringLiteral("chronological julian date"), QString()));
    expectFields(fieldsOf(ref), {-4713, 1, 1, 12, 0, 0});
    EXPECT_TRUE(ref.isJulianEpoch());
    EXPECT_EQ(ref.dayNumber(), 0.5);

    // Julian days begin at noon, so the whole number 2451545 falls on 12:00, and six hours more on
    // 18:00. Code 55 reads the same number as a calendar day and gives 0:00.
    expectFields(split(2451545.0, 31, &ref), {2000, 1, 1, 12, 0, 0});
    expectFields(split(2451545.0 * 24.0 + 6.0, 32, &ref), {2000, 1, 1, 18, 0, 0}, 1e-4);
    expectFields(split(2451545.0, 55, nullptr), {2000, 1, 1, 0, 0, 0});

    RDateTime other;
    EXPECT_TRUE(other.setFromTimeUnits(QStringLiteral("Time"),
                                       QStringLiteral("days since 1950-01-01")));
    EXPECT_EQ(other.year(), 1950);
    EXPECT_FALSE(other.isJulianEpoch());
    EXPECT_FALSE(other.setFromTimeUnits(QStringLiteral("Time"), QStringLiteral("days")));
}

// Values of codes 31 to 35 against cftime's num2date in the proleptic
// Gregorian calendar for references of several forms; each instant is
// compared as Python ordinal and seconds of the day. The carry of the
// seconds moves an instant by less than 0.1 s.
TEST(RDateTimeTest, SinceReferencesAgreeWithCftime)
{
    if (!testsupport::pythonHas({QStringLiteral("cftime")}))
        GTEST_SKIP() << "cftime is not available";
    struct Case
    {
        const char *units;
        int code;
        // Limits of the random values, in the unit of the text. Negative ones cover instants
        // before the reference.
        double lo, hi;
    } cases[] = {
        {"days since 1950-01-01", 31, -20000, 40000},
        {"days since 1950-01-01 00:00:00", 31, 0, 30000},
        {"Days Since 1950-1-1T06:00:00", 31, -1000, 1000},
        {"days since 1-1-1", 31, 0, 3000000},
        {"days since 2000-01-01T12:00:00 UTC", 31, -5000, 5000},
        {"hours since 1900-01-01 00:00:00", 32, -1e6, 2e6},
        {"hours since 1582-10-15 00:00", 32, 0, 5e6},
        {"hours since 1800-03-01 06:30", 32, -1e5, 1e5},
        {"minutes since 2000-01-01 12:30", 33, -1e7, 1e7},
        {"seconds since 1970-01-01T00:00:00Z", 34, -2e9, 4e9},
        {"seconds since 1970-01-01 00:00:30", 34, -1e6, 1e6},
        {"milliseconds since 2010-06-15 06:00:00", 35, -1e12, 1e12},
    };
    // The fixed seed repeats the same values on each run, and the first five draws are replaced by
    // 0, 1, -1, 0.5 and 1.5 where the limits allow. repr() prints a double so that it reads back
    // unchanged, so both sides work on the same number.
    QString script = QStringLiteral(R"(
import datetime, random, cftime, warnings
warnings.simplefilter('ignore')
random.seed(11)
def run(i, units, lo, hi):
    for k in range(150):
        v = random.uniform(lo, hi)
        if k < 5 and lo <= [0.0, 1.0, -1.0, 0.5, 1.5][k] <= hi:
            v = [0.0, 1.0, -1.0, 0.5, 1.5][k]
        dt = cftime.num2date(v, units, calendar='proleptic_gregorian')
        ordinal = datetime.date(dt.year, dt.month, dt.day).toordinal()
        sod = dt.hour * 3600 + dt.minute * 60 + dt.second + dt.microsecond * 1e-6
        print(i, repr(v), ordinal, repr(sod))
)");
    // Adds one run() call per case, numbered by its index in the table so that an output line can
    // be traced back to its case. 17 significant digits carry the limits over without loss.
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        script += QStringLiteral("run(%1, '%2', %3, %4)\n")
                      .arg(i)
                      .arg(QLatin1String(cases[i].units))
                      .arg(cases[i].lo, 0, 'g', 17)
                      .arg(cases[i].hi, 0, 'g', 17);
    bool ok = false;
    // The last line break is trimmed first, as split() would otherwise return an extra empty line
    // and upset the count.
    const QList<QByteArray> lines = testsupport::runPython(script, &ok).trimmed().split('\n');
    ASSERT_TRUE(ok);
    // Twelve cases of 150 values make 1800 lines; a different number means that the script stopped
    // early or printed something else.
    ASSERT_EQ(lines.size(), 150 * int(sizeof(cases) / sizeof(cases[0])));
    int failures = 0;
    for (const QByteArray &line : lines) {
        const QList<QByteArray> f = line.split(' ');
        const Case &c = cases[f[0].toInt()];
        const double v = f[1].toDouble();
        // Both instants become seconds on one scale. At the largest ordinals, near 3,000,000, the
        // sum is about 2.6e11 s, where doubles lie some 3e-5 s apart, far below the limit of 0.1
        // s.
        const double want = f[2].toDouble() * 86400.0 + f[3].toDouble();
        const RDateTime ref(c.units);
        const Fields got = split(v, c.code, &ref);
        const double gotSeconds =
            absoluteDay(got.y, got.m, got.d) * 86400.0 + got.h * 3600.0 + got.mi * 60.0 + got.s;
        // The sum of seconds cannot tell 24:00 from 0:00 of the next day, or second 60 from the
        // next minute, so the range of each field is checked on its own.
        const bool valid = got.m >= 1 && got.m <= 12 && got.d >= 1
                           && got.d <= daysInMonth(got.y, got.m) && got.h >= 0 && got.h < 24
                           && got.mi >= 0 && got.mi < 60 && got.s >= 0 && got.s < 60;
        // Allows the carry of under 0.1 s plus a little rounding. The counter rises for each
        // mismatch, but just the first ten are printed; the check after the loop sees the full
        // count.
        if ((!valid || std::fabs(gotSeconds - want) > 0.1001) && ++failures <= 10)
            ADD_FAILURE() << c.units << " value " << f[1].constData() << ": got "
                          << describe(got) << ", cftime ordinal " << f[2].constData() << " + "
                          << f[3].constData() << " s";
    }
    EXPECT_EQ(failures, 0);
}

TEST(RDateTimeTest, SplitTimeValueByCode)
{
    // Supplies what a code leaves out: 305.25 with code 4 has no year and takes 1999, and 4.5 with
    // code 6 takes July as well. Codes that read no number must hand this date back unchanged.
    const Fields caller = {1999, 7, 9, U, U, UD};
    // For decimal years, 2020.5 is 0.5 * 366 = 183 days after 1 January, which is 2 July.
    // 20201230.999999 is 30 days elapsed in December, so the 31st, and 0.0864 s short of midnight;
    // that carries through day, month and year to 1 January 2021.
    struct Case
    {
        double value;
        int code;
        Fields want;
    } cases[] = {
        {20200305, 2, {2020, 3, 5, 0, 0, 0}},
        // Days with a fraction (codes 3 and 4) count the days elapsed in the
        // month: 20200305.5 is 6 March 12:00; a plain date (2, 5) is the day.
        {20200305.5, 3, {2020, 3, 6, 12, 0, 0}},
        {20200228.75, 3, {2020, 2, 29, 18, 0, 0}},
        {20200229.5, 3, {2020, 3, 1, 12, 0, 0}},
        {20201230.99, 3, {2020, 12, 31, 23, 45, 36}},
        {20201231.25, 3, {2021, 1, 1, 6, 0, 0}},
        {20201230.999999, 3, {2021, 1, 1, 0, 0, 0}},
        {20200300.0, 3, {2020, 3, 1, 0, 0, 0}},
        {305.25, 4, {1999, 3, 6, 6, 0, 0}},
        {1231, 5, {1999, 12, 31, 0, 0, 0}},
        {4.5, 6, {1999, 7, 5, 12, 0, 0}},
        // Months elapsed in the year (code 7), as in code 8.
        {202003.5, 7, {2020, 4, 15, 0, 0, 0}},
        {202002.99, 7, {2020, 3, 29, 0, 0, 0}},
        {202001.99, 7, {2020, 2, 28, 0, 0, 0}},
        {202000.0, 7, {2020, 1, 1, 0, 0, 0}},
        {202011.5, 7, {2020, 12, 15, 0, 0, 0}},
        // Months elapsed count from January, as days elapsed from the first.
        {3.5, 8, {1999, 4, 15, 0, 0, 0}},
        {0.2, 8, {1999, 1, 6, 0, 0, 0}},
        {1.99, 8, {1999, 2, 28, 0, 0, 0}},
        {11.99, 8, {1999, 12, 29, 0, 0, 0}},
        {2020.5, 9, {2020, 7, 2, 0, 0, 0}},
        {2020.5, 30, {2020, 7, 2, 0, 0, 0}},
        {2020.7, 10, {2020, 6, 15, 0, 0, 0}},
        // Twelfths of a year: the middle of the year is July.
        {0.5, 11, {0, 7, 15, 0, 0, 0}},
        {0.01, 11, {0, 1, 15, 0, 0, 0}},
        {0.99, 11, {0, 12, 15, 0, 0, 0}},
        {3052020, 50, {2020, 3, 5, 0, 0, 0}},
        {12312019, 50, {2019, 12, 31, 0, 0, 0}},
        {5032020, 51, {2020, 3, 5, 0, 0, 0}},
        {31122019, 51, {2019, 12, 31, 0, 0, 0}},
        {2451545.0, 55, {2000, 1, 1, 0, 0, 0}},
        {double(absoluteDay(2020, 3, 5)) + 0.25, 31, {2020, 3, 5, 6, 0, 0}},
        // Codes that read no number set only the time to 00:00:00.
        {20200305, 0, {1999, 7, 9, 0, 0, 0}},
        {20200305, 12, {1999, 7, 9, 0, 0, 0}},
        {20200305, 52, {1999, 7, 9, 0, 0, 0}},
        {20200305, 99, {1999, 7, 9, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::asprintf("value %.17g code %d", c.value, c.code).toStdString());
        // Near 20200305 neighbouring doubles are about 3.7e-9 apart, which is 0.0003 s as a
        // fraction of a day, so the seconds cannot be held to the default tolerance.
        expectFields(split(c.value, c.code, nullptr, caller), c.want, 1e-3);
    }
}

TEST(RDateTimeTest, SplitTimeValueWithReferences)
{
    const RDateTime ref1950("days since 1950-01-01");
    expectFields(split(1.5, 31, &ref1950), {1950, 1, 2, 12, 0, 0});
    // A negative value must borrow from the date: a quarter of a day before midnight is 18:00 of
    // the day before, in the previous year.
    expectFields(split(-0.25, 31, &ref1950), {1949, 12, 31, 18, 0, 0});
    expectFields(split(36.0, 32, &ref1950), {1950, 1, 2, 12, 0, 0});

    // Years since a reference add to its decimal year.
    const RDateTime ref2000("years since 2000-01-01");
    expectFields(split(0.5, 30, &ref2000), {2000, 7, 2, 0, 0, 0});

    // 0.05 s before midnight carries into the next day.
    const RDateTime ref1970("seconds since 1970-01-01");
    // Here the carry does change the date, unlike in setDateTime(). Half a second before midnight,
    // as in the next check, is too far away to carry.
    expectFields(split(86399.95, 34, &ref1970), {1970, 1, 2, 0, 0, 0});
    expectFields(split(86399.5, 34, &ref1970), {1970, 1, 1, 23, 59, 59.5}, 1e-4);
}

// The civil date of a day counted from 1970-01-01, by the algorithm of
// H. Hinnant ("chrono-Compatible Low-Level Date Algorithms"): a reference
// of its own for the calendar arithmetic the splits do.
Fields civilFromDays(int64_t z, int64_t secondOfDay)
{
    // Moves day 0 from 1970-01-01 to 0000-03-01. With years starting in March the leap day comes
    // last, so it does not shift the months before it.
    z += 719468;
    // 400 years have 146097 days. Division in C++ truncates towards zero, so a negative z is
    // lowered first to round down and keep doe within 0 to 146096.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365, which gives a year of 0 to 399 within the
    // era. For 1970-01-01, z is 719468, era 4, doe 135080 and yoe 369.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Counts months from March as 0, using that five months from March on have 153 days. In the
    // example doy is 306, which gives month 10 and day 1.
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February close the year that began in March but belong to the next civil year:
    // 369 + 1600 + 1 = 1970.
    const int y = int(yoe + era * 400 + (m <= 2 ? 1 : 0));
    return {y, m, d, int(secondOfDay / 3600), int(secondOfDay / 60 % 60), double(secondOfDay % 60)};
}

// Times on whole seconds from 1890 to 2110 (every month's end, leap days,
// midnight, whole minutes, the last second of a minute), in days, hours and
// seconds since a reference, split one after the other with one memo as a
// netCDF collection splits its stations' times, and each alone.
TEST(RDateTimeTest, TimesSinceAReferenceSplitAsTheCalendarHasThem)
{
    const RDateTime days("days since 1970-01-01");
    const RDateTime hours("hours since 1950-01-01");
    const RDateTime seconds("seconds since 1970-01-01");
    // The 1950 reference expressed in hours from 1970, hence negative: 7305 days * 24 gives
    // -175320. Subtracting it below turns hours since 1970 into hours since 1950.
    const int64_t hoursFrom1970 = -int64_t(absoluteDay(1970, 1, 1) - absoluteDay(1950, 1, 1)) * 24;
    // One memo for each form, since each has its own code and reference. They live outside the
    // loops so that what a memo keeps from one value meets the next one, on the same day or
    // another.
    RDateTime::DayMemo memos[3];
    int checked = 0;
    for (int64_t day = -29220; day < 51000; day += 7) {
        // The remainder of a negative day is negative, so a day is added and the remainder taken
        // again to stay within 0 to 86399.
        const int64_t scattered = ((day * 7919) % 86400 + 86400) % 86400;
        for (int64_t second : {int64_t(0), int64_t(59), int64_t(3600), int64_t(43261), int64_t(86340),
                               int64_t(86399), scattered}) {
            const Fields want = civilFromDays(day, second);
            const int64_t since1970 = day * 86400 + second;
            const struct
            {
                double value;
                int code;
                const RDateTime *ref;
            } forms[3] = {{double(since1970) / 86400.0, 31, &days},
                          {double(since1970) / 3600.0 - double(hoursFrom1970), 32, &hours},
                          {double(since1970), 34, &seconds}};
            for (int f = 0; f < 3; ++f) {
                Fields alone {};
                Fields memo {};
                RDateTime::splitTimeValue(forms[f].value, forms[f].code, forms[f].ref, alone.y, alone.m,
                                          alone.d, alone.h, alone.mi, alone.s);
                RDateTime::splitTimeValue(forms[f].value, forms[f].code, forms[f].ref, &memos[f], memo.y,
                                          memo.m, memo.d, memo.h, memo.mi, memo.s);
                SCOPED_TRACE(QString::asprintf("day %lld second %lld code %d", (long long)day,
                                               (long long)second, forms[f].code)
                                 .toStdString());
                // Days and hours reach the split as rounded fractions, so the seconds may be off a
                // little, while the whole fields have to be exact.
                expectFields(alone, want, 1e-3);
                // The memo may save work but not alter a result, so even the seconds must be equal
                // to the last bit.
                expectFields(memo, alone, 0.0);
                if (memos[f].timeOfDaySplit) {
                    // What the split says it gave is the time of day alone.
                    Fields time {};
                    RDateTime::splitDaytimeValue(forms[f].value, forms[f].code, forms[f].ref, time.h,
                                                 time.mi, time.s);
                    EXPECT_EQ(time.h, memo.h);
                    EXPECT_EQ(time.mi, memo.mi);
                    EXPECT_EQ(time.s, memo.s);
                }
                ++checked;
                // Stops at the first wrong value; one fault in the arithmetic would otherwise
                // report thousands of times.
                if (::testing::Test::HasFailure())
                    return;
            }
        }
    }
    // The sweep makes 11460 days * 7 times * 3 forms = 240660 checks; the limit notices a loop
    // that hardly ran.
    EXPECT_GT(checked, 90000);
}

TEST(RDateTimeTest, SplitDaytimeValue)
{
    // The 06:00 of the reference adds to the value: 0.25 days give 12:00 with it and 6:00 without,
    // and 30 hours make 36, again 12:00 as whole days drop out.
    const RDateTime ref("days since 1950-01-01 06:00");
    // A time of day has no date to carry into, so 235959.95 wraps to 0:00:00. As a fraction of a
    // day, 1.0 is still accepted and wraps too, while 1.5 and -0.1 are refused with all three
    // fields set to missing.
    struct Case
    {
        double value;
        int code;
        const RDateTime *ref;
        int result, h, mi;
        double s;
    } cases[] = {
        {123005, 12, nullptr, 1, 12, 30, 5},
        {123005.5, 12, nullptr, 1, 12, 30, 5.5},
        {235959.95, 12, nullptr, 1, 0, 0, 0},
        {1230, 13, nullptr, 1, 12, 30, 0},
        {945, 18, nullptr, 1, 9, 45, 0},
        {0.75, 14, nullptr, 1, 18, 0, 0},
        {1.0, 14, nullptr, 1, 0, 0, 0},
        {1.5, 14, nullptr, 0, U, U, UD},
        {-0.1, 14, nullptr, 0, U, U, UD},
        {12.5, 15, nullptr, 1, 12, 30, 0},
        {750.5, 16, nullptr, 1, 12, 30, 30},
        {45005, 17, nullptr, 1, 12, 30, 5},
        {0.25, 31, &ref, 1, 12, 0, 0},
        {30.0, 32, &ref, 1, 12, 0, 0},
        {0.25, 31, nullptr, 1, 6, 0, 0},
        {0.5, 30, &ref, 1, 18, 0, 0},
        {0.5, 30, nullptr, 1, 0, 0, 0},
        {123005, 99, nullptr, 1, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::asprintf("value %.17g code %d", c.value, c.code).toStdString());
        int h = -7, mi = -7;
        double s = -7;
        EXPECT_EQ(RDateTime::splitDaytimeValue(c.value, c.code, c.ref, h, mi, s), c.result);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(mi, c.mi);
        if (c.s == UD)
            EXPECT_EQ(s, UD);
        else
            EXPECT_NEAR(s, c.s, 1e-6);
    }
    // The seconds of an hhmmss value are exact, so they print as written.
    int h, mi;
    double s;
    RDateTime::splitDaytimeValue(123005, 12, nullptr, h, mi, s);
    EXPECT_EQ(timeText(1, h, mi, s), QStringLiteral("123005"));
}

TEST(RDateTimeTest, ParseDateText)
{
    const RDateTime ref("days since 1950-01-01");
    // The result and the fields are separate: "03/05" returns 0 but still delivers month and day,
    // while code 52 is content with a year alone. Code 52 leaves an absent time missing, where the
    // plain date codes set it to 0. Code 31 needs a reference and without one returns 0.
    struct Case
    {
        const char *text;
        int code;
        const RDateTime *ref;
        int result;
        Fields want;
    } cases[] = {
        {"03/05/2020", -1, nullptr, 1, {2020, 3, 5, 0, 0, 0}},
        {"20200305", 2, nullptr, 1, {2020, 3, 5, 0, 0, 0}},
        {"03052020", 50, nullptr, 1, {2020, 3, 5, 0, 0, 0}},
        {"05032020", 51, nullptr, 1, {2020, 3, 5, 0, 0, 0}},
        {" 05/03/2020", 53, nullptr, 1, {2020, 3, 5, 0, 0, 0}},
        {"2020/03/05", 54, nullptr, 1, {2020, 3, 5, 0, 0, 0}},
        {"2020", 2, nullptr, 0, {2020, U, U, 0, 0, 0}},
        {"03/05", -1, nullptr, 0, {U, 3, 5, 0, 0, 0}},
        {"x", 54, nullptr, 0, {U, U, U, 0, 0, 0}},
        {"2020-03-05T12:30:05.5", 52, nullptr, 1, {2020, 3, 5, 12, 30, 5.5}},
        {"2020-03-05 12:30", 52, nullptr, 1, {2020, 3, 5, 12, 30, UD}},
        {"2020-03-05 12", 52, nullptr, 1, {2020, 3, 5, 12, U, UD}},
        {"2020-03-05", 52, nullptr, 1, {2020, 3, 5, U, U, UD}},
        {"2020-03", 52, nullptr, 1, {2020, 3, U, U, U, UD}},
        {"2020", 52, nullptr, 1, {2020, U, U, U, U, UD}},
        {"2020-03-05xyz", 52, nullptr, 1, {2020, 3, 5, U, U, UD}},
        // A damaged minute field is not read as the digits before the damage.
        {"2015-06-02T08:3p:00.000", 52, nullptr, 1, {2015, 6, 2, 8, U, UD}},
        {"2015-06-02T08x:30:00", 52, nullptr, 1, {2015, 6, 2, 8, U, UD}},
        {"2015-06-02T08:30Z", 52, nullptr, 1, {2015, 6, 2, 8, 30, UD}},
        {"2015-06-02T08:30:15Z", 52, nullptr, 1, {2015, 6, 2, 8, 30, 15}},
        {"-4713-01-01 12:00:00", 52, nullptr, 1, {-4713, 1, 1, 12, 0, 0}},
        {"abc", 52, nullptr, 0, {U, U, U, U, U, UD}},
        {"2020-03-05T12:30:00", 56, nullptr, 1, {2020, 3, 5, U, U, UD}},
        {"20200305.5", 3, nullptr, 1, {2020, 3, 6, 12, 0, 0}},
        {"2020.5", 9, nullptr, 1, {2020, 7, 2, 0, 0, 0}},
        {"2451545", 55, nullptr, 1, {2000, 1, 1, 0, 0, 0}},
        {"none", 3, nullptr, 0, {U, U, U, U, U, UD}},
        {"1.5", 31, nullptr, 0, {U, U, U, U, U, UD}},
        {"1.5", 31, &ref, 1, {1950, 1, 2, 12, 0, 0}},
        {"20200305", 99, nullptr, 0, {U, U, U, U, U, UD}},
        {"20200305", 40, nullptr, 0, {U, U, U, U, U, UD}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::asprintf("'%s' code %d", c.text, c.code).toStdString());
        // No expected value is -7, so a field that parseDateText() left untouched would fail, also
        // where it returns 0.
        Fields f = {-7, -7, -7, -7, -7, -7};
        EXPECT_EQ(RDateTime::parseDateText(c.text, c.code, c.ref, f.y, f.m, f.d, f.h, f.mi, f.s),
                  c.result);
        expectFields(f, c.want);
    }
}

TEST(RDateTimeTest, ParseTimeText)
{
    const RDateTime ref("days since 1950-01-01");
    // Here -7 is an expected value: it marks fields that parseTimeText() leaves as the caller had
    // them. Code 40 writes just the parts it finds and returns 1 even for "abc", so a caller has
    // to set the fields beforehand and cannot learn from the result how many were read.
    struct Case
    {
        const char *text;
        int code;
        const RDateTime *ref;
        int result, h, mi;
        double s;
    } cases[] = {
        {"123005", 12, nullptr, 1, 12, 30, 5},
        {"0945", 13, nullptr, 1, 9, 45, 0},
        {"945", 18, nullptr, 1, 9, 45, 0},
        {"0.5", 14, nullptr, 1, 12, 0, 0},
        {"1.5", 14, nullptr, 0, U, U, UD},
        {"12:30:05.5", 40, nullptr, 1, 12, 30, 5.5},
        {"12:30", 40, nullptr, 1, 12, 30, -7},
        {"12", 40, nullptr, 1, 12, -7, -7},
        {"abc", 40, nullptr, 1, -7, -7, -7},
        {"0.25", 31, &ref, 1, 6, 0, 0},
        {"0.25", 31, nullptr, 0, -7, -7, -7},
        {"x", 31, &ref, 0, -7, -7, -7},
        {"", 12, nullptr, 0, -7, -7, -7},
        {"1230", 11, nullptr, 0, -7, -7, -7},
        {"1230", 19, nullptr, 0, -7, -7, -7},
        {"1230", 52, nullptr, 0, -7, -7, -7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::asprintf("'%s' code %d", c.text, c.code).toStdString());
        int h = -7, mi = -7;
        double s = -7;
        EXPECT_EQ(RDateTime::parseTimeText(c.text, c.code, c.ref, h, mi, s), c.result);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(mi, c.mi);
        if (c.s == UD)
            EXPECT_EQ(s, UD);
        else
            EXPECT_NEAR(s, c.s, 1e-9);
    }
}

TEST(RDateTimeTest, TimeKinds)
{
    // With a reference its date is written into the name of the "since" kinds; without one the
    // brackets hold the unit alone.
    const RDateTime ref("days since 1950-01-01");
    struct Case
    {
        // Numbers outside the known kinds give code 0 and an empty name. Code 0 does not by itself
        // mean unknown, as kinds 3 and 4 have it too, and kind 8 has a code but no name.
        int kind, code;
        const char *withRef, *withoutRef;
    } cases[] = {
        {-1, 0, "Not a Time", "Not a Time"},
        {0, 52, "time_ISO8601", "time_ISO8601"},
        {1, 55, "Chronological Julian Date [days]", "Chronological Julian Date [days]"},
        {2, 30, "Time [years since 1950-01-01]", "Time [years]"},
        {3, 0, "Day of Year [days]", "Day of Year [days]"},
        {4, 0, "Day of Month [days]", "Day of Month [days]"},
        {5, 50, "mon/day/yr", "mon/day/yr"},
        {6, 31, "Time [days since 1950-01-01]", "Time [days]"},
        {7, 32, "Time [hours since 1950-01-01]", "Time [hours]"},
        {8, 33, "", ""},
        {9, 34, "Time [seconds since 1950-01-01]", "Time [seconds]"},
        {10, 35, "Time [milliseconds since 1950-01-01]", "Time [milliseconds]"},
        {11, 0, "", ""},
        {-2, 0, "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(RDateTime::formatCodeOfTimeKind(c.kind), c.code) << c.kind;
        EXPECT_EQ(RDateTime::timeKindName(c.kind, &ref), QString::fromLatin1(c.withRef)) << c.kind;
        EXPECT_EQ(RDateTime::timeKindName(c.kind, nullptr), QString::fromLatin1(c.withoutRef))
            << c.kind;
    }
    // Years are padded to four digits, so 25 appears as 0025.
    const RDateTime early(25, 3, 7, 0, 0, 0);
    EXPECT_EQ(RDateTime::timeKindName(6, &early), QStringLiteral("Time [days since 0025-03-07]"));
}

} // namespace rdatetime_test
