// Single values of cached variables: read from records that lie at any
// byte offset (the sanitizers catch a misaligned access), compared with the
// fill value in the variable's own type, and never from outside the record.

#include "cachedvalues.h"
#include "rrecordbuffer.h"

#include <netcdf.h>

#include <cstring>
#include <limits>

#include <gtest/gtest.h>

namespace cachedvalues_test {

namespace {

constexpr double Missing = -1e10;

template <class T>
void put(RRecordBuffer &cache, int record, std::initializer_list<T> values)
{
    char *p = cache.append(record, int(values.size() * sizeof(T)));
    ASSERT_NE(p, nullptr);
    for (T v : values) {
        std::memcpy(p, &v, sizeof v);
        p += sizeof v;
    }
}

TEST(CachedValues, ValuesOfEveryTypeWithTheirFillsAndBounds)
{
    RRecordBuffer cache(64, 16);
    // One odd-sized record first: every later record starts unaligned.
    put<char>(cache, 0, {'A', 'B', 'C'});
    put<float>(cache, 1, {1.5f, 99999.0f, std::numeric_limits<float>::quiet_NaN()});
    put<double>(cache, 2, {2.25, 999999.0});
    put<int>(cache, 3, {7, -2147483647});
    put<signed char>(cache, 4, {-5, 0});
    put<unsigned long long>(cache, 5, {18446744073709551615ull, 3});

    EXPECT_EQ(cachedChar(&cache, 0, 1), 'B');
    EXPECT_EQ(cachedChar(&cache, 0, 3), -1);
    EXPECT_EQ(cachedValueCount(&cache, 1, NC_FLOAT), 3);
    EXPECT_EQ(cachedValueCount(&cache, 9, NC_FLOAT), 0);

    const struct
    {
        int record, type, index;
        double fill;
        bool hasFill;
        double want;
    } cases[] = {
        {1, NC_FLOAT, 0, 99999.0, true, 1.5},
        {1, NC_FLOAT, 1, 99999.0, true, Missing},
        {1, NC_FLOAT, 1, 0.0, false, 99999.0},
        {1, NC_FLOAT, 2, 0.0, false, Missing},   // not finite
        {1, NC_FLOAT, 3, 0.0, false, Missing},   // beyond the record
        {1, NC_FLOAT, -1, 0.0, false, Missing},
        {1, NC_FLOAT, 0, 1e300, true, 1.5},      // a fill no float holds
        {2, NC_DOUBLE, 0, 999999.0, true, 2.25},
        {2, NC_DOUBLE, 1, 999999.0, true, Missing},
        {3, NC_INT, 1, -2147483647.0, true, Missing},
        {3, NC_INT, 0, 7.9, true, Missing},      // fill truncated toward zero
        {3, NC_INT, 0, 1e30, true, 7.0},
        {4, NC_BYTE, 0, 0.0, true, -5.0},
        {4, NC_BYTE, 1, 0.0, true, Missing},
        {4, NC_BYTE, 1, Missing, false, 0.0},
        {5, NC_UINT64, 0, -1.0, true, 18446744073709551615.0},
        {5, NC_UINT64, 1, 3.0, true, Missing},
        {0, NC_CHAR, 0, 0.0, false, Missing},    // texts are no numbers
        {9, NC_FLOAT, 0, 0.0, false, Missing},   // not cached
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.record << " " << c.type << " " << c.index);
        EXPECT_EQ(cachedValue(&cache, c.record, c.type, c.index, c.fill, c.hasFill), c.want);
    }
    EXPECT_EQ(cachedValue(nullptr, 1, NC_FLOAT, 0, 0.0, false), Missing);
}

} // namespace

} // namespace cachedvalues_test
