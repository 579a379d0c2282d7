// The month and day of an absolute day are what taking the months of its
// year off one after another gives, for every day: inside the years (where
// the round trip tests hold) and before year 1, where the truncating
// divisions give days of a year beyond its end or before its start.

#include "calendar.h"

#include <gtest/gtest.h>

namespace calendarmonths_test {

namespace {

// The month and day of the rest-th day of a year, month by month.
void monthByMonth(int year, int rest, int &month, int &day)
{
    int m = 1;
    while (m < 12 && rest > daysInMonth(year, m))
        rest -= daysInMonth(year, m++);
    month = m;
    day = rest;
}

} // namespace

TEST(CalendarMonths, EveryDayMatchesTakingTheMonthsOffOneByOne)
{
    int failures = 0;
    for (int x = -1200000; x <= 1200000; ++x) {
        int y = 0, m = 0, d = 0;
        dateFromAbsoluteDay(x, y, m, d);
        int em = 0, ed = 0;
        monthByMonth(y, x - absoluteDay(y, 1, 1) + 1, em, ed);
        if ((m != em || d != ed) && ++failures <= 5)
            ADD_FAILURE() << x << ": " << y << "-" << m << "-" << d << " against " << em << "-" << ed;
    }
    EXPECT_EQ(failures, 0);
}

} // namespace calendarmonths_test
