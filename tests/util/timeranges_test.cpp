// Times of day whose fields lie outside their range (from damaged files:
// 1e20, inf, INT_MAX) are refused by the time-of-day carry and by the
// readers of a time of day; the date carry refuses only what would overflow.

#include "calendar.h"
#include "missingvalues.h"
#include "rdatetime.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace timeranges_test {

const double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(TimeRanges, FieldsOutsideTheirRangeAreRefused)
{
    const struct
    {
        int hour, minute;
        double seconds;
        bool inRange;
    } cases[] = {
        {0, 0, 0.0, true},
        {23, 59, 59.95, true},
        {24, 0, 0.0, true},
        {12, 60, 60.0, true},
        {12, 30, -0.05, true},
        {HUX::MissingInt, HUX::MissingInt, HUX::MissingValue, true},
        {INT_MAX, INT_MAX, 1e20, false},
        {12, INT_MAX, 59.95, false},
        {INT_MAX, 59, 59.95, false},
        {25, 0, 0.0, false},
        {-1, 0, 0.0, false},
        {12, 61, 0.0, false},
        {12, -5, 0.0, false},
        {12, 0, Inf, false},
        {12, 0, -Inf, false},
        {12, 0, NaN, false},
        {12, 0, 61.0, false},
        {12, 0, -3.0, false},
        {INT_MIN, 0, 0.0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute << ":" << c.seconds);
        EXPECT_EQ(timeFieldsInRange(c.hour, c.minute, c.seconds), c.inRange);
        int h = c.hour, mi = c.minute, carry = -1;
        double s = c.seconds;
        const bool carried = normalizeTime(h, mi, s, carry);
        if (!c.inRange) {
            // Refused: nothing changes, nothing is carried.
            EXPECT_FALSE(carried);
            EXPECT_EQ(carry, 0);
            EXPECT_EQ(h, c.hour);
            EXPECT_EQ(mi, c.minute);
        }
        // The date carry takes fields out of their range too, once each (the
        // calendar tests give the values); only a field at the end of the
        // int range, which one more would overflow, leaves everything as it is.
        int y = 2020, mo = 12, d = 31;
        h = c.hour, mi = c.minute, s = c.seconds;
        const bool dateCarried = normalizeDateTime(y, mo, d, h, mi, s);
        if (c.hour == INT_MAX || c.minute == INT_MAX) {
            EXPECT_FALSE(dateCarried);
            EXPECT_EQ(y, 2020);
            EXPECT_EQ(d, 31);
            EXPECT_EQ(h, c.hour);
            EXPECT_EQ(mi, c.minute);
        }
    }
}

TEST(TimeRanges, DatesAtTheEndOfTheIntRangeGainNothing)
{
    int y = INT_MAX, mo = 12, d = 31, h = 23, mi = 59;
    double s = 59.95;
    EXPECT_FALSE(normalizeDateTime(y, mo, d, h, mi, s));
    EXPECT_EQ(y, INT_MAX);
    y = 2020, mo = INT_MAX, d = 1;
    EXPECT_FALSE(normalizeDateTime(y, mo, d, h, mi, s));
    EXPECT_EQ(mo, INT_MAX);
}

TEST(TimeRanges, TimeTextsBeyondTheDayDoNotRead)
{
    for (const char *text : {"1e20", "1e309", "inf", "-1e20", "99999999999999999999", "nan"}) {
        for (const int code : {12, 13, 15, 16, 17}) {
            SCOPED_TRACE(testing::Message() << text << " code " << code);
            int hour = 0, minute = 0;
            double seconds = 0;
            EXPECT_EQ(RDateTime::parseTimeText(text, code, nullptr, hour, minute, seconds), 0);
            EXPECT_EQ(hour, HUX::MissingInt);
            EXPECT_EQ(minute, HUX::MissingInt);
            EXPECT_EQ(seconds, HUX::MissingValue);
        }
    }
    // Times of the day still read, with their carry.
    int hour = 0, minute = 0;
    double seconds = 0;
    ASSERT_EQ(RDateTime::parseTimeText("235959.95", 12, nullptr, hour, minute, seconds), 1);
    EXPECT_EQ(hour, 0);
    EXPECT_EQ(minute, 0);
    ASSERT_EQ(RDateTime::parseTimeText("1230", 13, nullptr, hour, minute, seconds), 1);
    EXPECT_EQ(hour, 12);
    EXPECT_EQ(minute, 30);
}

} // namespace timeranges_test
