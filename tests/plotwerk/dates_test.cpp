#include "plotwerk.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace dates_test {

TEST(PlotwerkDates, WorkedValues)
{
    EXPECT_EQ(GregorianDay(1, 1, 1), 1);
    short m, d, y;
    GregorianDate(1, &m, &d, &y);
    EXPECT_EQ(m * 10000 + d * 100 + y, 10101);
    EXPECT_EQ(GregorianDayOfYear(3, 1, 2000), 61);
    EXPECT_EQ(GregorianDayOfYear(3, 1, 1900), 60);
    EXPECT_EQ(GetDayOfYear(1, 1, 2021), 1);
    EXPECT_DOUBLE_EQ(GetDecimalTime(7, 2, 2001, 12, 0), 2001 + (182 + 0.5) / 365);
    EXPECT_EQ(julday(10, 15, 1582) - julday(10, 4, 1582), 1);
    EXPECT_EQ(julday(1, 1, 2000), 2451545);
    EXPECT_EQ(julday(1, 1, 0), -1);
    EXPECT_EQ(LastDayOfGregorianMonth(13, 2001), 31);
    EXPECT_EQ(LastDayOfGregorianMonth(2, 1900), 28);
    EXPECT_EQ(LastDayOfGregorianMonth(2, 2000), 29);
    char buf[64];
    const int n = GetDateTime(buf);
    EXPECT_EQ(n, 21);
    EXPECT_EQ(buf[3], '/');
    EXPECT_EQ(buf[11], ' ');
}

// Reference: Python's date.toordinal() (day 1 = 1 January of year 1 in the
// proleptic Gregorian calendar) on 10,000 dates spread over years 1..9999;
// the Julian day number of a Gregorian date is its ordinal + 1721425.
TEST(PlotwerkDates, DayNumbersMatchPythonOrdinals)
{
    if (!testsupport::pythonHas({})) {
        GTEST_SKIP() << "no python3";
    }
    bool ok = false;
    const QByteArray out = testsupport::runPython(QStringLiteral(
                                                      "import datetime, random\n"
                                                      "r = random.Random(41)\n"
                                                      "for i in range(10000):\n"
                                                      "    o = r.randint(1, datetime.date(9999, 12, 31).toordinal())\n"
                                                      "    d = datetime.date.fromordinal(o)\n"
                                                      "    print(d.month, d.day, d.year, o)\n"),
                                                  &ok);
    ASSERT_TRUE(ok);
    const QList<QByteArray> lines = out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 10000);
    int checkedJulian = 0;
    for (const QByteArray &line : lines) {
        const QList<QByteArray> f = line.split(' ');
        const int month = f[0].toInt(), day = f[1].toInt(), year = f[2].toInt(), ordinal = f[3].toInt();
        ASSERT_EQ(GregorianDay(month, day, year), ordinal) << line.constData();
        short m, d, y;
        GregorianDate(ordinal, &m, &d, &y);
        ASSERT_EQ(m * 100 + d, month * 100 + day) << line.constData();
        ASSERT_EQ(y, year) << line.constData();
        if (ordinal >= 577736) { // 15 October 1582
            ASSERT_EQ(julday(month, day, year), ordinal + 1721425) << line.constData();
            ++checkedJulian;
        }
    }
    EXPECT_GT(checkedJulian, 8000);
}

} // namespace dates_test
