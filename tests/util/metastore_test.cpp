// The one-value store that a station's meta record is written with must
// store what the store of many values stores, for every numeric type and
// every value that type cannot hold; and a time split that takes the date
// of the last day again must give what a split of its own gives, for times
// that stay in a day, cross midnight (rounding up to it included), a month,
// a year, or go back before the reference.

#include "missingvalues.h"
#include "valuetype.h"
#include "rdatetime.h"
#include "typedvalues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace metastore_test {

TEST(MetaStore, OneValueStoresAsManyValuesDoForEveryType)
{
    const double values[] = {HUX::MissingValue, 0.0, -0.0, 1.9, -1.9, 127.0, 128.0, -128.0, -129.0, 255.0, 256.0,
                             32767.5, -32768.0, 65535.0, 65536.0, 2147483647.0, -2147483649.0, 4294967295.0,
                             4.0e9, 1e300, -1e300, 3.5e38, std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(), 1.0 / 3.0};
    for (int type = HUXValueTypes::FLOAT; type <= HUXValueTypes::SIGNED_BYTE; ++type) {
        for (double v : values) {
            unsigned char one[8];
            unsigned char many[8];
            std::memset(one, 0xA5, sizeof one);
            std::memset(many, 0xA5, sizeof many);
            ASSERT_TRUE(doubleToStored(one, v, type)) << type;
            ASSERT_TRUE(doublesToStored(many, &v, type, 1)) << type;
            EXPECT_EQ(std::memcmp(one, many, sizeof one), 0) << "type " << type << " value " << v;
        }
    }
    unsigned char element[8];
    EXPECT_FALSE(doubleToStored(element, 1.0, HUXValueTypes::TEXT));
    EXPECT_FALSE(doubleToStored(element, 1.0, HUXValueTypes::INDEXED_TEXT));
    EXPECT_FALSE(doubleToStored(nullptr, 1.0, HUXValueTypes::DOUBLE));
}

TEST(MetaStore, ADateTakenAgainForTheSameDayIsTheDateOfItsOwnSplit)
{
    struct Reference
    {
        const char *units;
        int code;
        std::vector<double> times;
    } references[] = {
        // Stations of one day, then the next, a month's and a year's end.
        {"days since 1950-01-01 00:00:00", 31,
         {20000.0, 20000.05, 20000.5, 20000.999999999, 20001.0, 20001.2, 20454.99, 20455.0, 18262.5, 18261.5,
          -0.25, -0.5, -1.0, -400.75, 20000.05}},
        // Hours from a reference inside a day; half a second before midnight
        // rounds up to it.
        {"hours since 2001-02-03 04:00:00", 32, {0.0, 6.5, 19.99999, 19.9999999999, 20.0, 30.25, 1000.0, -5.0}},
        {"seconds since 1970-01-01 00:00:30", 34, {0.0, 86369.6, 86369.4, 86370.0, 1e9, -31.0}},
    };
    for (const Reference &r : references) {
        const RDateTime reference(r.units);
        RDateTime::DayMemo memo;
        for (double t : r.times) {
            int y0 = 0, m0 = 0, d0 = 0, h0 = 0, mi0 = 0;
            double s0 = 0;
            RDateTime::splitTimeValue(t, r.code, &reference, y0, m0, d0, h0, mi0, s0);
            int y = 0, m = 0, d = 0, h = 0, mi = 0;
            double s = 0;
            RDateTime::splitTimeValue(t, r.code, &reference, &memo, y, m, d, h, mi, s);
            EXPECT_EQ(y, y0) << r.units << " " << t;
            EXPECT_EQ(m, m0) << r.units << " " << t;
            EXPECT_EQ(d, d0) << r.units << " " << t;
            EXPECT_EQ(h, h0) << r.units << " " << t;
            EXPECT_EQ(mi, mi0) << r.units << " " << t;
            EXPECT_EQ(s, s0) << r.units << " " << t;
        }
    }
    // A known date through the memo: day 20000 since 1950 is 2004-10-04.
    const RDateTime reference("days since 1950-01-01 00:00:00");
    RDateTime::DayMemo memo;
    int y = 0, m = 0, d = 0, h = 0, mi = 0;
    double s = 0;
    RDateTime::splitTimeValue(20000.25, 31, &reference, &memo, y, m, d, h, mi, s);
    RDateTime::splitTimeValue(20000.75, 31, &reference, &memo, y, m, d, h, mi, s);
    EXPECT_EQ(y, 2004);
    EXPECT_EQ(m, 10);
    EXPECT_EQ(d, 4);
    EXPECT_EQ(h, 18);
    EXPECT_EQ(mi, 0);
}

} // namespace metastore_test
