/*
 * Checks conversions between calendar dates, absolute day numbers, Julian dates, decimal years,
 * day fractions and texts, using fixed tables, Python's datetime, cftime and round trips. Absolute
 * day numbers, where day 1 is 1 January of year 1, are the common scale: several tests turn a date
 * and time into seconds on it, so two results compare as one number. Two rules recur: some
 * conversions carry a time within about 0.1 s of the next minute into it, and missing or
 * out-of-range fields have a defined result for each function.
 */
#include "calendar.h"

#include "missingvalues.h"
#include "testsupport.h"

#include <QList>
#include <QString>
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

namespace calendar_test {

namespace {

struct Ymd
{
    int y, m, d;
};

// Drops blank lines at the end so that the number of lines equals the number of records printed.
// The ok flag comes straight from runPython(), and the caller decides whether a failed run skips
// or fails the test.
QList<QByteArray> pythonLines(const QString &script, bool *ok)
{
    const QByteArray out = testsupport::runPython(script, ok);
    QList<QByteArray> lines = out.split('\n');
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

TEST(CalendarTest, LeapYearsAndMonthLengths)
{
    struct Case
    {
        // The Gregorian rule also applies to years before the calendar was introduced: 1500 is
        // divisible by 100 but not by 400 and so is a common year, while 1204 is a leap year.
        int year;
        bool leap;
    } cases[] = {{1900, false}, {2000, true}, {2024, true}, {2023, false}, {1600, true},
                 {1700, false}, {2100, false}, {2400, true}, {4, true},     {1, false},
                 {1500, false}, {1204, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(isLeapYear(c.year), c.leap);
        EXPECT_EQ(daysInYear(c.year), c.leap ? 366 : 365);
        EXPECT_EQ(daysInMonth(c.year, 2), c.leap ? 29 : 28);
    }
    const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(daysInMonth(2023, m), lengths[m - 1]) << m;
    // Month numbers outside 1..12 count as 31 days.
    EXPECT_EQ(daysInMonth(2023, 0), 31);
    EXPECT_EQ(daysInMonth(2023, -3), 31);
    EXPECT_EQ(daysInMonth(2023, 13), 31);
}

TEST(CalendarTest, DayOfYearNeedsNoValidMonth)
{
    // 31 + 29 + 1 = 61 in a leap year, 60 otherwise.
    EXPECT_EQ(dayOfYear(2020, 3, 1), 61);
    EXPECT_EQ(dayOfYear(2019, 3, 1), 60);
    EXPECT_EQ(dayOfYear(2020, 12, 31), 366);
    EXPECT_EQ(dayNumberInYear(2021, 12, 31), 365);
    // The day is added without a check against the month's length, so 45 January is day 45. With
    // month 0 or a missing month no earlier months are added, and the day comes back as it is.
    EXPECT_EQ(dayOfYear(2020, 1, 45), 45);
    EXPECT_EQ(dayOfYear(2020, 0, 7), 7);
    EXPECT_EQ(dayOfYear(2020, HUX::MissingInt, 7), 7);
    // Month 14: the twelve months and a thirteenth of 31 days.
    EXPECT_EQ(dayOfYear(2019, 14, 2), 365 + 31 + 2);
}

// Absolute day numbers, weekdays, days of the year and Julian Day Numbers of a
// large table of dates (every year's turn and February end in the leap and
// century years, plus random dates of years 1 to 9999), checked against
// Python's date.toordinal(), weekday() and timetuple().tm_yday; the Julian Day
// Number is the ordinal plus 1721425 (ordinal 730120 is JDN 2451545).
TEST(CalendarTest, AbsoluteDayAndWeekdayAgreeWithPython)
{
    const QString script = QStringLiteral(R"(
import datetime, random
random.seed(4)
dates = []
for y in [1, 2, 3, 4, 5, 99, 100, 101, 399, 400, 401, 1582, 1600, 1700, 1800, 1899, 1900,
          1901, 1970, 1999, 2000, 2001, 2004, 2019, 2020, 2023, 2024, 2100, 2400, 9999]:
    for (m, d) in [(1, 1), (2, 28), (3, 1), (6, 30), (12, 31)]:
        dates.append(datetime.date(y, m, d))
    if (y % 4 == 0 and y % 100 != 0) or y % 400 == 0:
        dates.append(datetime.date(y, 2, 29))
lo = datetime.date(1, 1, 1).toordinal()
hi = datetime.date(9999, 12, 31).toordinal()
for i in range(5000):
    dates.append(datetime.date.fromordinal(random.randint(lo, hi)))
for dt in dates:
    print(dt.year, dt.month, dt.day, dt.toordinal(), dt.weekday(), dt.timetuple().tm_yday)
)");
    bool ok = false;
    const QList<QByteArray> lines = pythonLines(script, &ok);
    // A run that fails skips the test here, since no check for Python comes before it.
    if (!ok)
        GTEST_SKIP() << "python3 is not available";
    // Thirty years with five dates each, eight leap days and 5000 random dates make 5158 lines.
    ASSERT_GT(lines.size(), 5000);
    int failures = 0;
    for (const QByteArray &line : lines) {
        const QList<QByteArray> f = line.split(' ');
        ASSERT_EQ(f.size(), 6) << line.constData();
        const int y = f[0].toInt(), m = f[1].toInt(), d = f[2].toInt();
        const int ordinal = f[3].toInt(), weekday = f[4].toInt(), yday = f[5].toInt();
        int y2 = 0, m2 = 0, d2 = 0;
        dateFromAbsoluteDay(ordinal, y2, m2, d2);
        int m3 = 0, d3 = 0;
        monthDayFromDayOfYear(y, yday, m3, d3);
        // One flag covers both directions: the date to its numbers, and the ordinal and day of the
        // year back to the date. Weekdays follow Python's count, with Monday as 0.
        const bool good = absoluteDay(y, m, d) == ordinal && dayOfWeek(y, m, d) == weekday
                          && dayOfYear(y, m, d) == yday
                          && julianDayNumber(y, m, d) == ordinal + 1721425 && y2 == y
                          && m2 == m && d2 == d && m3 == m && d3 == d;
        // The counter goes up for failing dates alone, because && evaluates its right side just
        // when good is false. Ten are reported in detail; the total is checked after the loop.
        if (!good && ++failures <= 10)
            ADD_FAILURE() << "date " << line.constData();
    }
    EXPECT_EQ(failures, 0);
}

TEST(CalendarTest, FixedDayNumbers)
{
    EXPECT_EQ(absoluteDay(1, 1, 1), 1);
    EXPECT_EQ(julianDayNumber(2000, 1, 1), 2451545);
    EXPECT_EQ(julianDayNumber(1858, 11, 17), 2400001); // modified Julian date 0 at midnight
    // 1 January 2024 was a Monday and 7 January a Sunday, so the weekday runs from 0 for Monday to
    // 6 for Sunday.
    EXPECT_EQ(dayOfWeek(2024, 1, 1), 0);
    EXPECT_EQ(dayOfWeek(2024, 1, 7), 6);
    EXPECT_EQ(dayOfWeek(1, 1, 1), 0);
}

TEST(CalendarTest, DateFromAbsoluteDayInvertsEveryDayFromYearOne)
{
    // The state before day 1 is 31 December of year 0. The first step makes day 32, which rolls
    // over to month 13 and then to 1 January of year 1.
    int prevY = 0, prevM = 12, prevD = 31;
    // 3000 * 365 days plus 750 - 30 + 7 = 727 leap days, 1095727 in all.
    const int last = absoluteDay(3000, 12, 31);
    int failures = 0;
    for (int x = 1; x <= last; ++x) {
        int y, m, d;
        dateFromAbsoluteDay(x, y, m, d);
        // Each day follows the one before it.
        int ey = prevY, em = prevM, ed = prevD + 1;
        if (ed > daysInMonth(ey, em)) {
            ed = 1;
            if (++em > 12) {
                em = 1;
                ++ey;
            }
        }
        if ((y != ey || m != em || d != ed || absoluteDay(y, m, d) != x) && ++failures <= 5)
            ADD_FAILURE() << x << ": " << y << "-" << m << "-" << d;
        // The next expectation builds on the date returned, not on the one expected, so a single
        // wrong date does not make the rest of the run fail as well.
        prevY = y;
        prevM = m;
        prevD = d;
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(prevY, 3000);
}

TEST(CalendarTest, DaysBeforeYearOneGiveMonthsInRange)
{
    // Before year 1 the truncating divisions make the day numbers of adjacent
    // years overlap or leave gaps, so only the ranges are checked there.
    for (int x = -3000; x <= 1; ++x) {
        int y, m, d;
        dateFromAbsoluteDay(x, y, m, d);
        ASSERT_GE(m, 1) << x;
        ASSERT_LE(m, 12) << x;
        ASSERT_GE(d, 1) << x;
        // The bound is 32 rather than 31: before year 1 a day number need not give a day that
        // exists in its month.
        ASSERT_LE(d, 32) << x;
        ASSERT_LE(y, 1) << x;
    }
    int y, m, d;
    dateFromAbsoluteDay(1, y, m, d);
    EXPECT_EQ(y, 1);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(d, 1);
    // Day 0 must fall in December of year 0; its day of the month is left unchecked for the reason
    // given above.
    dateFromAbsoluteDay(0, y, m, d);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(m, 12);
}

TEST(CalendarTest, MonthDayFromDayOfYear)
{
    struct Case
    {
        // A day past the year's end wraps into the next year, but the function has no output for
        // the year, so the caller must notice the wrap. In 2019, 425 - 365 = 60 is counted in the
        // leap year 2020 and gives 29 February, while day 60 of 2019 itself is 1 March. Day 0
        // stays day 0 of January.
        int year, doy, month, day;
    } cases[] = {{2019, 366, 1, 1}, {2020, 366, 12, 31}, {2020, 60, 2, 29}, {2019, 60, 3, 1},
                 {2019, 1, 1, 1},   {2019, 365, 12, 31}, {2019, 0, 1, 0},   {2020, 367, 1, 1},
                 {2019, 425, 2, 29}};
    for (const Case &c : cases) {
        // -1 is not an expected value in the table, so an output left unset is noticed.
        int m = -1, d = -1;
        monthDayFromDayOfYear(c.year, c.doy, m, d);
        EXPECT_EQ(m, c.month) << c.year << " " << c.doy;
        EXPECT_EQ(d, c.day) << c.year << " " << c.doy;
    }
}

TEST(CalendarTest, JulianDateReferencePoints)
{
    int y, m, d, h, mi;
    double s;
    // The return value tells whether a carry took place, which an exact noon does not need. Julian
    // days begin at noon, so a whole number means 12:00.
    EXPECT_FALSE(julianDayToDateTime(2451545.0, false, y, m, d, h, mi, s));
    EXPECT_EQ(y, 2000);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(h, 12);
    EXPECT_EQ(mi, 0);
    EXPECT_DOUBLE_EQ(s, 0.0);

    // With the flag set, days begin at midnight: the same number now means 00:00 of the same date.
    julianDayToDateTime(2451545.0, true, y, m, d, h, mi, s);
    EXPECT_EQ(y, 2000);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(mi, 0);

    // Half a day before noon of 1 January is its midnight; the fraction .5 marks the start of a
    // civil day.
    julianDayToDateTime(2451544.5, false, y, m, d, h, mi, s);
    EXPECT_EQ(y, 2000);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(h, 0);

    // 0.05 s before midnight of the new year carries into it.
    EXPECT_TRUE(julianDayToDateTime(2451544.5 - 0.05 / 86400.0, false, y, m, d, h, mi, s));
    EXPECT_EQ(y, 2000);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(mi, 0);
    EXPECT_EQ(s, 0.0);
}

// Julian dates with fractions against cftime: the date-time of
// "days since 2000-01-01 12:00:00" (JD 2451545.0) in the proleptic Gregorian
// calendar, given as the Python ordinal and the seconds of the day.
TEST(CalendarTest, JulianDatesAgreeWithCftime)
{
    if (!testsupport::pythonHas({QStringLiteral("cftime")}))
        GTEST_SKIP() << "cftime is not available";
    const QString script = QStringLiteral(R"(
import datetime, random, cftime, warnings
warnings.simplefilter('ignore')
random.seed(7)
units = 'days since 2000-01-01 12:00:00'
for i in range(2000):
    jd = random.randint(1721426 * 1000, 5373484 * 1000) / 1000.0 + random.random() / 1000.0
    dt = cftime.num2date(jd - 2451545.0, units, calendar='proleptic_gregorian')
    ordinal = datetime.date(dt.year, dt.month, dt.day).toordinal()
    sod = dt.hour * 3600 + dt.minute * 60 + dt.second + dt.microsecond * 1e-6
    print(repr(jd), ordinal, repr(sod))
)");
    bool ok = false;
    const QList<QByteArray> lines = pythonLines(script, &ok);
    // cftime was found above, so a failing script is a real failure here and not a reason to skip.
    ASSERT_TRUE(ok);
    ASSERT_EQ(lines.size(), 2000);
    int failures = 0;
    for (const QByteArray &line : lines) {
        const QList<QByteArray> f = line.split(' ');
        const double jd = f[0].toDouble();
        // Date and time as one count of seconds. A result carried over midnight then differs by a
        // fraction of a second instead of by a whole day.
        const double expected = f[1].toDouble() * 86400.0 + f[2].toDouble();
        for (bool chronological : {false, true}) {
            int y, m, d, h, mi;
            double s;
            // The count that begins at midnight is half a day ahead for the same instant, so both
            // passes must give the same date and time.
            julianDayToDateTime(chronological ? jd + 0.5 : jd, chronological, y, m, d, h, mi, s);
            const double got = absoluteDay(y, m, d) * 86400.0 + h * 3600.0 + mi * 60.0 + s;
            // The carry moves an instant by at most 0.1 s; a Julian date of
            // 5e6 days resolves about 0.1 ms.
            const bool fieldsValid = m >= 1 && m <= 12 && d >= 1 && d <= daysInMonth(y, m)
                                     && h >= 0 && h < 24 && mi >= 0 && mi < 60 && s >= 0
                                     && s < 60;
            // The fields are checked on their own because the sum in got cannot tell 24:00:00 from
            // 00:00:00 of the next day. The limit is the 0.1 s of the carry plus the 0.1 ms that
            // the Julian date resolves.
            if ((!fieldsValid || std::fabs(got - expected) > 0.1001) && ++failures <= 10)
                ADD_FAILURE() << line.constData() << " chronological " << chronological
                              << " got " << y << "-" << m << "-" << d << " " << h << ":" << mi
                              << ":" << s;
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(CalendarTest, DayNumberToDateTime)
{
    int y, m, d, h, mi;
    double s;
    // Absolute days begin at midnight, so a fraction of 0.75 is 18:00.
    dayNumberToDateTime(absoluteDay(2020, 3, 5) + 0.75, y, m, d, h, mi, s);
    EXPECT_EQ(y, 2020);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(d, 5);
    EXPECT_EQ(h, 18);
    EXPECT_EQ(mi, 0);
    EXPECT_NEAR(s, 0.0, 1e-6);
    // No carry: a time just before midnight stays on its day.
    dayNumberToDateTime(absoluteDay(2020, 12, 31) + 1.0 - 0.01 / 86400.0, y, m, d, h, mi, s);
    EXPECT_EQ(y, 2020);
    EXPECT_EQ(m, 12);
    EXPECT_EQ(d, 31);
    EXPECT_EQ(h, 23);
    EXPECT_EQ(mi, 59);
    // 0.01 s before midnight gives about 59.99 s. A carry at this point would have returned 1
    // January 2021.
    EXPECT_GT(s, 59.9);
}

TEST(CalendarTest, DecimalYears)
{
    // 2 July 2020 is day 184, so 183 of 366 days have passed, exactly half the year. In 2019 the
    // same date is day 183, and noon adds the missing half day: 182.5 / 365 is also one half.
    EXPECT_DOUBLE_EQ(decimalYear(2020, 7, 2, 0, 0, 0.0), 2020.0 + 183.0 / 366.0);
    EXPECT_DOUBLE_EQ(decimalYear(2019, 7, 2, 12, 0, 0.0), 2019.0 + 182.5 / 365.0);
    // An hour out of range counts as midnight.
    EXPECT_DOUBLE_EQ(decimalYear(2020, 7, 2, 25, 0, 0.0), 2020.0 + 183.0 / 366.0);
    // A year, month or day that cannot be used makes the whole result missing, whereas the bad
    // hour above merely loses the time of day.
    EXPECT_EQ(decimalYear(HUX::MissingInt, 7, 2, 0, 0, 0.0), HUX::MissingValue);
    EXPECT_EQ(decimalYear(-2147483647, 7, 2, 0, 0, 0.0), HUX::MissingValue);
    EXPECT_EQ(decimalYear(2020, 13, 2, 0, 0, 0.0), HUX::MissingValue);
    EXPECT_EQ(decimalYear(2020, 0, 2, 0, 0, 0.0), HUX::MissingValue);
    EXPECT_EQ(decimalYear(2020, 7, 32, 0, 0, 0.0), HUX::MissingValue);
    EXPECT_EQ(decimalYear(2020, 7, 0, 0, 0, 0.0), HUX::MissingValue);

    EXPECT_DOUBLE_EQ(absoluteDayToDecimalYear(absoluteDay(2019, 7, 2) + 0.5),
                     2019.0 + 182.5 / 365.0);
    // The missing value must pass through unchanged instead of being taken for a day number.
    EXPECT_EQ(absoluteDayToDecimalYear(HUX::MissingValue), HUX::MissingValue);
}

TEST(CalendarTest, DayNumbersGiveTheDecimalYearOfTheirDateExactly)
{
    // The day number's decimal year is that of its date plus the day's
    // fraction, to the last bit, for every day from year 1 to 3000 and
    // before it.
    int failures = 0;
    for (int x = -800; x <= absoluteDay(3000, 12, 31); ++x) {
        int y, m, d;
        dateFromAbsoluteDay(x, y, m, d);
        for (double f : {0.0, 0.25, 0.999}) {
            // Before day 1 a fraction truncates towards the next day.
            if (x < 1 && f > 0.0)
                continue;
            // The sum rounds, so t - x can differ from f in its last bits, as with 0.999. The line
            // below uses t - x, the fraction t really holds; with f the exact comparison could
            // fail for a correct result.
            const double t = x + f;
            const double viaDate = decimalYear(y, m, d, 0, 0, 0.0) + (t - x) / daysInYear(y);
            if (absoluteDayToDecimalYear(t) != viaDate && ++failures <= 5)
                ADD_FAILURE() << x << " + " << f;
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(CalendarTest, DecimalYearRoundTrip)
{
    struct Case
    {
        int y, m, d, h, mi;
        double s;
    } cases[] = {{2020, 1, 1, 0, 0, 0.0},    {2020, 2, 29, 6, 30, 0.0},
                 {2019, 12, 31, 23, 59, 0.0}, {1900, 3, 1, 12, 0, 0.0},
                 {2000, 2, 29, 18, 45, 30.0}, {1, 1, 1, 0, 1, 0.0},
                 {2023, 7, 15, 9, 10, 20.0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::asprintf("%d-%d-%d %d:%d:%g", c.y, c.m, c.d, c.h, c.mi, c.s)
                         .toStdString());
        const double t = decimalYear(c.y, c.m, c.d, c.h, c.mi, c.s);
        int y, m, d, h, mi;
        double s;
        decimalYearToDateTime(t, y, m, d, h, mi, s);
        // Both sides become seconds, so a time that comes back as 59.99 s or as the next full
        // minute passes alike. Doubles near 2020 resolve about 7 microseconds of a year; the 0.1 s
        // tolerance is there for the carry.
        const double got = absoluteDay(y, m, d) * 86400.0 + h * 3600 + mi * 60 + s;
        const double want = absoluteDay(c.y, c.m, c.d) * 86400.0 + c.h * 3600 + c.mi * 60 + c.s;
        EXPECT_NEAR(got, want, 0.1);
        // The day of the year must agree even for the cases at exactly midnight, where a rounding
        // error downwards would otherwise give the previous day.
        EXPECT_EQ(dayOfYearOfDecimalYear(t), dayOfYear(c.y, c.m, c.d));
    }
    // 0.05 s before the new year: the carry moves the day of the year to 1.
    const double t = 2020.0 - 0.05 / 86400.0 / 365.0;
    // Without the carry this would be day 365 of 2019. The divisor 365 in t is the length of that
    // year, the one the instant lies in.
    EXPECT_EQ(dayOfYearOfDecimalYear(t), 1);
    int y, m, d, h, mi;
    double s;
    decimalYearToDateTime(t, y, m, d, h, mi, s);
    EXPECT_EQ(y, 2020);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(mi, 0);
}

TEST(CalendarTest, DayFractions)
{
    struct Case
    {
        // An hour or minute out of range makes the whole fraction 0, as in {24, 30} and {6, 60}. A
        // bad second is dropped and the rest kept: 12:00:60 gives 0.5. Missing values are treated
        // as out of range.
        int h, mi;
        double s, fraction;
    } cases[] = {{12, 0, 0.0, 0.5},         {6, 0, 0.0, 0.25},
                 {18, 30, 0.0, 18.5 / 24},  {0, 0, 30.0, 30.0 / 86400},
                 {24, 30, 0.0, 0.0},        {6, 60, 0.0, 0.0},
                 {-1, 30, 0.0, 0.0},        {12, 0, 60.0, 0.5},
                 {12, 0, -1.0, 0.5},        {HUX::MissingInt, 0, 0.0, 0.0},
                 {0, 0, HUX::MissingValue, 0.0}};
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(dayFraction(c.h, c.mi, c.s), c.fraction)
            << c.h << ":" << c.mi << ":" << c.s;

    int h, mi;
    double s;
    dayFractionToTime(0.75, h, mi, s);
    EXPECT_EQ(h, 18);
    EXPECT_EQ(mi, 0);
    EXPECT_NEAR(s, 0.0, 1e-9);
    dayFractionToTime((12 * 3600 + 30 * 60 + 5.5) / 86400.0, h, mi, s);
    EXPECT_EQ(h, 12);
    EXPECT_EQ(mi, 30);
    EXPECT_NEAR(s, 5.5, 1e-6);
}

TEST(CalendarTest, NormalizeDateTimeCarriesOncePerField)
{
    struct Case
    {
        // The e fields are the expected results and carried is the expected return value. Seconds
        // are cleared when they carry, so 61 s becomes the next minute and 0 s, but minutes, hours
        // and days keep what is left: 12:125 becomes 13:65, and 40 March becomes 9 April. Seconds
        // of 59.95 carry and 59.9 do not. Seconds within 0.05 of zero become 0 without counting as
        // a carry. Negative and missing fields stay as they are.
        int y, m, d, h, mi;
        double s;
        int ey, em, ed, eh, emi;
        double es;
        bool carried;
    } cases[] = {
        {2019, 12, 31, 23, 59, 59.95, 2020, 1, 1, 0, 0, 0.0, true},
        {2020, 3, 5, 12, 0, 0.05, 2020, 3, 5, 12, 0, 0.0, false},
        {2020, 3, 5, 12, 0, -0.05, 2020, 3, 5, 12, 0, 0.0, false},
        // Fields beyond their range carry once each, whatever is left over.
        {2020, 3, 5, 12, 125, 0.0, 2020, 3, 5, 13, 65, 0.0, true},
        {2020, 3, 5, 12, 61, 0.0, 2020, 3, 5, 13, 1, 0.0, true},
        {2020, 3, 5, 25, 0, 0.0, 2020, 3, 6, 1, 0, 0.0, true},
        {2020, 3, 5, 50, 0, 0.0, 2020, 3, 6, 26, 0, 0.0, true},
        {2020, 3, 5, 12, 30, 61.0, 2020, 3, 5, 12, 31, 0.0, true},
        {2020, 3, 5, 12, 30, 1e20, 2020, 3, 5, 12, 31, 0.0, true},
        {2020, 3, 40, 12, 0, 0.0, 2020, 4, 9, 12, 0, 0.0, true},
        {2020, 3, 5, -1, -5, -3.0, 2020, 3, 5, -1, -5, -3.0, false},
        {2020, 3, 5, 12, 60, 0.0, 2020, 3, 5, 13, 0, 0.0, true},
        {2019, 2, 29, 0, 0, 0.0, 2019, 3, 1, 0, 0, 0.0, true},
        {2020, 2, 29, 0, 0, 0.0, 2020, 2, 29, 0, 0, 0.0, false},
        {2020, 12, 32, 0, 0, 0.0, 2021, 1, 1, 0, 0, 0.0, true},
        {2020, 13, 5, 0, 0, 0.0, 2021, 1, 5, 0, 0, 0.0, true},
        {2020, 3, 5, 24, 0, 0.0, 2020, 3, 6, 0, 0, 0.0, true},
        {2020, 3, 5, 12, 30, 59.9, 2020, 3, 5, 12, 30, 59.9, false},
        {2020, 3, 5, 12, 30, HUX::MissingValue, 2020, 3, 5, 12, 30, HUX::MissingValue, false},
        {2020, 3, 5, HUX::MissingInt, HUX::MissingInt, 0.0, 2020, 3, 5, HUX::MissingInt,
         HUX::MissingInt, 0.0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::asprintf("%d-%d-%d %d:%d:%g", c.y, c.m, c.d, c.h, c.mi, c.s)
                         .toStdString());
        // The function changes its arguments in place, so each call works on copies and the case
        // stays intact for the second call.
        int y = c.y, m = c.m, d = c.d, h = c.h, mi = c.mi;
        double s = c.s;
        EXPECT_EQ(normalizeDateTime(y, m, d, h, mi, s), c.carried);
        EXPECT_EQ(y, c.ey);
        EXPECT_EQ(m, c.em);
        EXPECT_EQ(d, c.ed);
        EXPECT_EQ(h, c.eh);
        EXPECT_EQ(mi, c.emi);
        EXPECT_DOUBLE_EQ(s, c.es);

        // Double arguments select the other overload, which must give the same fields and the same
        // return value for the same table.
        double dy = c.y, dm = c.m, dd = c.d, dh = c.h, dmi = c.mi, ds = c.s;
        EXPECT_EQ(normalizeDateTime(dy, dm, dd, dh, dmi, ds), c.carried);
        EXPECT_EQ(dy, c.ey);
        EXPECT_EQ(dm, c.em);
        EXPECT_EQ(dd, c.ed);
        EXPECT_EQ(dh, c.eh);
        EXPECT_EQ(dmi, c.emi);
        EXPECT_DOUBLE_EQ(ds, c.es);
    }
}

TEST(CalendarTest, NormalizeTimeReportsTheDayCarry)
{
    // With no date to change, the overflow of the day is handed back in carry. It starts at -1 to
    // show that the function sets it.
    int h = 23, mi = 59, carry = -1;
    double s = 59.95;
    EXPECT_TRUE(normalizeTime(h, mi, s, carry));
    EXPECT_EQ(h, 0);
    EXPECT_EQ(mi, 0);
    EXPECT_EQ(s, 0.0);
    EXPECT_EQ(carry, 1);

    // Here the minute and hour carry but the day does not: the function returns true with carry 0,
    // so the return value alone does not tell the caller to advance the date.
    h = 10, mi = 59, s = 59.95;
    EXPECT_TRUE(normalizeTime(h, mi, s, carry));
    EXPECT_EQ(h, 11);
    EXPECT_EQ(mi, 0);
    EXPECT_EQ(carry, 0);

    // The seconds are set to 0, yet the result is false, because no other field moved.
    h = 10, mi = 5, s = 0.05;
    EXPECT_FALSE(normalizeTime(h, mi, s, carry));
    EXPECT_EQ(s, 0.0);
    EXPECT_EQ(carry, 0);
}

TEST(CalendarTest, DateTexts)
{
    const double M = HUX::MissingValue;
    struct Case
    {
        // Codes outside the table, 99 and -1, use the form of code 2. Code 0 stops at the first
        // unusable field, so month 13 leaves just "2020" and a missing year leaves nothing. Code 1
        // keeps its slashes, as in "03/ /2020", and codes 3 to 5 leave the field out. Fractions
        // are cut, so 3.7 is March, and years are padded to four digits.
        int code;
        double y, m, d;
        const char *text;
    } cases[] = {
        {0, 2020, 3, 5, "2020-03-05"},   {1, 2020, 3, 5, "03/05/2020"},
        {2, 2020, 3, 5, "Mar 05 2020"},  {3, 2020, 3, 5, "05 March 2020"},
        {4, 2020, 3, 5, "05 Mar 2020"},  {5, 2020, 3, 5, "20200305"},
        {99, 2020, 3, 5, "Mar 05 2020"}, {-1, 2020, 3, 5, "Mar 05 2020"},
        {0, 2020, 3, 0, "2020-03"},      {0, 2020, 13, 5, "2020"},
        {0, M, 3, 5, ""},                {4, 2020, 3, 0, "Mar 2020"},
        {1, 2020, 3, 0, "03/ /2020"},    {3, 2020, 0, 5, "05 2020"},
        {5, 2020, 3, 32, "202003"},      {3, 2020, 12, 31, "31 December 2020"},
        {0, 25, 1, 9, "0025-01-09"},     {1, M, 3, 5, "03/05/"},
        {0, 2020.9, 3.7, 5.2, "2020-03-05"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dateText(c.code, c.y, c.m, c.d), QString::fromLatin1(c.text))
            << c.code << " " << c.y << " " << c.m << " " << c.d;

    EXPECT_EQ(dateText(0, 2020, 3, 5), QStringLiteral("2020-03-05"));
    // Integer dates mark a missing field with HUX::MissingInt, which must drop out of the text
    // just as HUX::MissingValue does for doubles.
    EXPECT_EQ(dateText(0, 2020, 3, HUX::MissingInt), QStringLiteral("2020-03"));
    EXPECT_EQ(dateText(0, HUX::MissingInt, 3, 5), QString());
    EXPECT_EQ(dateText(4, 2020, HUX::MissingInt, 5), QStringLiteral("05 2020"));
}

TEST(CalendarTest, TimeTexts)
{
    const double M = HUX::MissingValue;
    struct Case
    {
        // Code 7, outside the known ones, uses the form of code 0, which ends before the first
        // unusable field: hour 24 gives nothing and minute -1 gives "12". Codes 1 and 2 have no
        // separators, so two blanks hold the place of a missing field, as in "12  05". Seconds are
        // cut, not rounded: 59.95 prints as 59.
        int code;
        double h, mi, s;
        const char *text;
    } cases[] = {
        {0, 12, 30, 5, "12:30:05"},     {7, 12, 30, 5, "12:30:05"}, {1, 12, 30, 5, "123005"},
        {2, 12, 30, 5, "1230"},         {0, 24, 30, 5, ""},         {0, 12, -1, 5, "12"},
        {0, 12, 30, 60, "12:30"},       {0, 12, 30, 59.95, "12:30:59"},
        {1, 12, M, 5, "12  05"},        {2, M, 30, 0, "  30"},      {0, 9.99, 5.5, 0.5, "09:05:00"},
        {0, -1, 30, 5, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(timeText(c.code, c.h, c.mi, c.s), QString::fromLatin1(c.text))
            << c.code << " " << c.h << " " << c.mi << " " << c.s;
}

TEST(CalendarTest, DateTimeTexts)
{
    EXPECT_EQ(dateTimeText(2020, 3, 5, 12, 30, 5), QStringLiteral("2020-03-05T12:30:05"));
    // The text cuts the seconds, however close to the next one; only the
    // carry rounds, and the text applies none of its own.
    EXPECT_EQ(dateTimeText(2020, 3, 5, 12, 30, 5.9996), QStringLiteral("2020-03-05T12:30:05"));
    EXPECT_EQ(dateTimeText(2003, 8, 13, 8, 52, 55.99999), QStringLiteral("2003-08-13T08:52:55"));
    EXPECT_EQ(dateTimeText(2020, 12, 31, 23, 59, 59.99999), QStringLiteral("2020-12-31T23:59:59"));
    // A missing second shortens the time, and a missing hour removes the time together with its
    // "T", leaving the date alone.
    EXPECT_EQ(dateTimeText(2020, 3, 5, 12, 30, HUX::MissingValue),
              QStringLiteral("2020-03-05T12:30"));
    EXPECT_EQ(dateTimeText(2020, 3, 5, HUX::MissingValue, 30, 5), QStringLiteral("2020-03-05"));
}

TEST(CalendarTest, ParseDateTimeUsesEnglishNames)
{
    // The names are read as English whatever the system's language, so the German "Mrz" further
    // down must give an invalid result.
    const QDateTime t = parseDateTime(QStringLiteral("05 Mar 2020 12:30"),
                                      QStringLiteral("dd MMM yyyy hh:mm"));
    ASSERT_TRUE(t.isValid());
    EXPECT_EQ(t.date(), QDate(2020, 3, 5));
    EXPECT_EQ(t.time(), QTime(12, 30));
    EXPECT_EQ(parseDateTime(QStringLiteral("Thursday, March 5, 2020"),
                            QStringLiteral("dddd, MMMM d, yyyy"))
                  .date(),
              QDate(2020, 3, 5));
    EXPECT_FALSE(parseDateTime(QStringLiteral("05 Mrz 2020 12:30"),
                               QStringLiteral("dd MMM yyyy hh:mm"))
                     .isValid());
}

// Cast times are UTC: the local zone's clock changes must not move them, as
// they would a local time read in the spring's missing hour.
TEST(CalendarTest, ParseDateTimeReadsAUtcTimeWhateverTheLocalZone)
{
    // qgetenv() returns a null array for an unset variable and an empty one for a variable set to
    // nothing. The isNull() test below relies on this to restore the environment as it was.
    const QByteArray saved = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // The C library keeps its own copy of the zone settings; tzset() makes it read TZ again, both
    // here and after the old value is restored.
    tzset();
    // On this day clocks in Berlin went from 02:00 to 03:00, so 02:30 did not exist as local time.
    // In the October text 02:30 occurred twice. Reading either one as local time could shift or
    // misplace it.
    const QDateTime gap = parseDateTime(QStringLiteral("Mar 29 2020 02:30:00"), QStringLiteral("MMM dd yyyy hh:mm:ss"));
    const QDateTime turn = parseDateTime(QStringLiteral("25 Oct 2020 02:30:00"), QStringLiteral("dd MMM yyyy hh:mm:ss"));
    const QDateTime day = parseDateTime(QStringLiteral("Thursday, March 5, 2020"), QStringLiteral("dddd, MMMM d, yyyy"));
    if (saved.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", saved);
    // The zone is restored before the checks, so later tests in the same process do not run in
    // Berlin time even if one of these fails.
    tzset();
    EXPECT_EQ(gap, QDateTime(QDate(2020, 3, 29), QTime(2, 30), Qt::UTC));
    EXPECT_EQ(turn, QDateTime(QDate(2020, 10, 25), QTime(2, 30), Qt::UTC));
    EXPECT_EQ(day, QDateTime(QDate(2020, 3, 5), QTime(0, 0), Qt::UTC));
    // Equality of QDateTime compares instants, so a local time for the same moment would pass the
    // checks above; this one requires the UTC specification itself.
    EXPECT_EQ(gap.timeSpec(), Qt::UTC);
}

} // namespace calendar_test
