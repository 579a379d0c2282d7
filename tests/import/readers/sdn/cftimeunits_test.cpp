// The CF time decoding of the SeaDataNet netCDF reader against
// python3-cftime: a table of units, calendars and stored values made by
// tests/data/import/sdn/cftime_table.py at test time (num2date, written as
// proleptic Gregorian dates), and the units that must be refused.

#include "cftimeunits.h"

#include "quietrunfixture.h"
#include "testsupport.h"

#include <gtest/gtest.h>

namespace cftimeunits_test {

namespace {

// One row of the table: the input as units, calendar and stored value, then the date and time that
// cftime makes of it.
struct Expected
{
    QString units, calendar;
    double value = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    double second = 0;
};

// Each line has four tab-separated fields, the last holding six numbers parted by spaces: "2001 12
// 10 17 29 0" becomes 2001-12-10 17:29:00. ok tells only whether the script ran to a normal end
// with exit code 0. Lines of another shape are dropped silently, so the caller must check the
// number of rows as well.
QList<Expected> cftimeTable(bool *ok)
{
    QList<Expected> out;
    const QString script = testsupport::dataPath(QStringLiteral("import/sdn/cftime_table.py"));
    QProcess p;
    p.start(testsupport::python3(), {script});
    *ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList f = line.split(QLatin1Char('\t'));
        // This also drops the empty piece that split gives after the final newline.
        if (f.size() != 4)
            continue;
        const QStringList when = f.at(3).split(QLatin1Char(' '));
        if (when.size() != 6)
            continue;
        Expected e;
        e.units = f.at(0);
        e.calendar = f.at(1);
        e.value = f.at(2).toDouble();
        e.year = when.at(0).toInt();
        e.month = when.at(1).toInt();
        e.day = when.at(2).toInt();
        e.hour = when.at(3).toInt();
        e.minute = when.at(4).toInt();
        e.second = when.at(5).toDouble();
        out << e;
    }
    return out;
}

TEST(CfTimeUnits, DatesEqualThoseOfCftime)
{
    if (!testsupport::pythonHas({QStringLiteral("cftime")}))
        GTEST_SKIP() << "cftime is not available";
    bool ok = false;
    const QList<Expected> table = cftimeTable(&ok);
    ASSERT_TRUE(ok);
    // Should the script's format change, the parser would skip every line and the loop below would
    // pass without comparing anything.
    ASSERT_GE(table.size(), 20);
    for (const Expected &e : table) {
        // Seventeen significant digits identify a double exactly, so a failing value can be
        // reproduced from the trace.
        SCOPED_TRACE((e.units + QLatin1Char('|') + e.calendar + QLatin1Char('|') + QString::number(e.value, 'g', 17))
                         .toStdString());
        const CfTimeUnits units(e.units, e.calendar);
        ASSERT_TRUE(units.ok()) << units.error().toStdString();
        int year = 0, month = 0, day = 0, hour = 0, minute = 0;
        double second = 0;
        ASSERT_TRUE(units.dateTime(e.value, year, month, day, hour, minute, second));
        EXPECT_EQ(year, e.year);
        EXPECT_EQ(month, e.month);
        EXPECT_EQ(day, e.day);
        EXPECT_EQ(hour, e.hour);
        EXPECT_EQ(minute, e.minute);
        // Only the seconds have a tolerance. A result of 59.9999 s in the minute before would
        // already fail the exact comparison of the minutes.
        EXPECT_NEAR(second, e.second, 1e-3);
    }
}

// The Chronological Julian Date of the SeaDataNet files starts its days at
// midnight: no half day comes off.
TEST(CfTimeUnits, ChronologicalJulianDaysKeepTheirTimeOfDay)
{
    const CfTimeUnits units(QStringLiteral("days since -4713-01-01T00:00:00Z"), QStringLiteral("julian"));
    ASSERT_TRUE(units.ok());
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    double s = 0;
    ASSERT_TRUE(units.dateTime(2452254.728472, y, mo, d, h, mi, s));
    // The fraction 0.728472 of a day is about 62939.98 s, that is 17:28:59.98. The minute is
    // therefore raised by one when the seconds round up to 60, which gives 17:29.
    EXPECT_EQ(QString::asprintf("%04d-%02d-%02d %02d:%02d", y, mo, d, h, mi + (s > 59.5 ? 1 : 0)),
              QStringLiteral("2001-12-10 17:29"));
}

TEST(CfTimeUnits, UnitsThatDoNotDecodeAreRefused)
{
    const struct
    {
        // The reason is a word that the error text must contain, so each row has to fail for its
        // own cause. For instance, 1582-10-10 falls into the days skipped between the Julian and
        // the Gregorian calendar, and the 360_day calendar has no 31st because its months all have
        // 30 days.
        const char *units, *calendar, *reason;
    } cases[] = {
        {"days since 1950-01-01", "lunar", "calendar"},
        {"days since 1950-01-01", "Gregorian_Julian", "calendar"},
        {"days", "standard", "form"},
        {"days after 1950-01-01", "standard", "form"},
        {"fortnights since 1950-01-01", "standard", "unit"},
        {"days since yesterday", "standard", "reference"},
        {"days since 1950-13-01", "standard", "reference"},
        {"days since 1950-02-30", "proleptic_gregorian", "reference"},
        {"days since 0000-01-01", "standard", "year 0"},
        {"days since 0000-01-01", "julian", "year 0"},
        {"days since 1582-10-10", "standard", "reference"},
        {"days since 2000-01-31", "360_day", "reference"},
        {"days since 1950-01-01 25:00", "standard", "reference"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.units);
        const CfTimeUnits units(QLatin1String(c.units), QLatin1String(c.calendar));
        EXPECT_FALSE(units.ok());
        EXPECT_TRUE(units.error().contains(QLatin1String(c.reason))) << units.error().toStdString();
        // The 7 is a marker: a refused conversion must leave the caller's year as it was. The
        // value 1.0 is harmless in itself, so the refusal comes from the units.
        int y = 7;
        int mo = 0, d = 0, h = 0, mi = 0;
        double s = 0;
        EXPECT_FALSE(units.dateTime(1.0, y, mo, d, h, mi, s));
        EXPECT_EQ(y, 7);
    }
    // Year 0 exists in the proleptic Gregorian and the model calendars.
    EXPECT_TRUE(CfTimeUnits(QStringLiteral("days since 0000-01-01"), QStringLiteral("proleptic_gregorian")).ok());
    EXPECT_TRUE(CfTimeUnits(QStringLiteral("days since 0000-01-01"), QStringLiteral("360_day")).ok());

    // Values that are no dates of any station.
    const CfTimeUnits days(QStringLiteral("days since 1950-01-01"), QString());
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    double s = 0;
    // The units are valid here, so the value itself must be refused. NaN, infinity and 1e300 fit
    // no integer type, and converting them would be undefined behaviour. -1e12 days is finite but
    // reaches back some 2.7 billion years, beyond a 32-bit year.
    for (double v : {std::nan(""), HUGE_VAL, 1e300, -1e12})
        EXPECT_FALSE(days.dateTime(v, y, mo, d, h, mi, s)) << v;
}

} // namespace

} // namespace cftimeunits_test
