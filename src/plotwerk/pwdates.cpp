// Calendar helpers; arguments are month, day, year throughout.

#include "pwinternal.h"

#include <cmath>
#include <ctime>

extern "C" {

// Converts dates to day numbers, decimal years and printable text, and day numbers back to dates.
// GregorianDay and GregorianDate are inverses built on the leap year and month length rules, with
// day 1 being 1 January of year 1. julday keeps a separate Julian day count that does not mix with
// these numbers.
const char szMonth[13][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul",
                             "Aug", "Sep", "Oct", "Nov", "Dec", "inv"};

int IsGregorianLeapYear(int year)
{
    return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 1 : 0;
}

int LastDayOfGregorianMonth(int month, int year)
{
    switch (month) {
    case 2: return IsGregorianLeapYear(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    default: return 31;
    }
}

int GregorianDayOfYear(int month, int day, int year)
{
    for (int m = month - 1; m > 0; --m)
        day += LastDayOfGregorianMonth(m, year);
    return day;
}

int GetDayOfYear(short month, short day, short year)
{
    return GregorianDayOfYear(month, day, year) + 1 - GregorianDayOfYear(1, 1, year);
}

// Counts the days of the y full years before this one; 1 January 2000 gives 1 + 729635 + 499 - 19
// + 4 = 730120.
int GregorianDay(int month, int day, int year)
{
    const int y = year - 1;
    return GregorianDayOfYear(month, day, year) + 365 * y + y / 4 - y / 100 + y / 400;
}

void GregorianDate(int absday, short *month, short *day, short *year)
{
    // Dividing by 366 can only guess too early a year, so the loop needs to step forward only:
    // 730120 starts at 1994 and climbs to 2000.
    int y = absday / 366;
    while (absday >= GregorianDay(1, 1, y + 1))
        ++y;
    int m = 1;
    while (m < 12 && absday > GregorianDay(m, LastDayOfGregorianMonth(m, y), y))
        ++m;
    *month = short(m);
    *day = short(absday - GregorianDay(m, 1, y) + 1);
    *year = short(y);
}

double GetDecimalTime(short month, short day, short year, short hour, short minute)
{
    const double length = IsGregorianLeapYear(year) ? 366.0 : 365.0;
    return year + (GetDayOfYear(month, day, year) - 1 + (hour + minute / 60.0) / 24.0) / length;
}

int julday(int mm, int id, int iyyy)
{
    // There is no year 0; -1 marks it, and negative years move up by one so that the arithmetic
    // runs without a gap.
    if (iyyy == 0)
        return -1;
    int jy = iyyy < 0 ? iyyy + 1 : iyyy;
    int jm;
    if (mm > 2) {
        jm = mm + 1;
    } else {
        // January and February count as months 13 and 14 of the year before, which puts the leap
        // day at the end.
        --jy;
        jm = mm + 13;
    }
    int jul = int(std::floor(365.25 * jy) + std::floor(30.6001 * jm)) + id + 1720995;
    const int year = iyyy < 0 ? iyyy + 1 : iyyy;
    // 588829 is 15 + 31 * (10 + 12 * 1582), so the Gregorian correction starts on 15 October 1582.
    if (id + 31 * (mm + 12 * year) >= 588829) {
        const int ja = int(0.01 * jy);
        jul += 2 - ja + int(0.25 * ja);
    }
    return jul;
}

int GetDateTime(char *buf)
{
    const time_t now = time(nullptr);
    struct tm t;
    localtime_r(&now, &t);
    return std::sprintf(buf, "%s/%02d/%4d  %02d:%02d:%02d", szMonth[t.tm_mon], t.tm_mday, t.tm_year + 1900,
                        t.tm_hour, t.tm_min, t.tm_sec);
}

} // extern "C"
