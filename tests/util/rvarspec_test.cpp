// Axis variables: the 64-bit form that settings and view
// documents keep, and the map-key order of id x 10 + kind.

#include "rvarspec.h"

#include <QMap>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace rvarspec_test {

TEST(RVarSpec, PacksIdLowAndKindHighAndBack)
{
    struct Case
    {
        int32_t id;
        int32_t kind;
        uint64_t packed;
    } const cases[] = {
        {0, 0, 0x0000000000000000ull},
        {3, 1, 0x0000000100000003ull},
        {100000, 1, 0x00000001000186a0ull},
        {100001, 1, 0x00000001000186a1ull},
        {200000, 1, 0x0000000100030d40ull},
        {1, 2, 0x0000000200000001ull},
        {32000, 1, 0x0000000100007d00ull},
        // The unset id is negative as a 32-bit int: its sign must not
        // spill into the kind.
        {static_cast<int32_t>(0x80000002u), 1, 0x0000000180000002ull},
        {-1, 0, 0x00000000ffffffffull},
        {7, -1, 0xffffffff00000007ull},
    };
    for (const Case &c : cases) {
        const RVarSpec varSpec(c.id, c.kind);
        SCOPED_TRACE(testing::Message() << c.id << "/" << c.kind);
        EXPECT_EQ(static_cast<uint64_t>(varSpec.toInt64()), c.packed);
        const RVarSpec back = RVarSpec::fromInt64(static_cast<int64_t>(c.packed));
        EXPECT_EQ(back.id, c.id);
        EXPECT_EQ(back.kind, c.kind);
        EXPECT_EQ(back, varSpec);
    }
}

TEST(RVarSpec, NoneIsTheUnsetIdOfKindOne)
{
    EXPECT_EQ(RVarSpec::none().id, static_cast<int32_t>(0x80000002u));
    EXPECT_EQ(RVarSpec::none().kind, 1);
    EXPECT_EQ(RVarSpec(), RVarSpec::none());
    EXPECT_TRUE(RVarSpec::none().isNone());
    EXPECT_TRUE(RVarSpec::fromInt64(RVarSpec::none().toInt64()).isNone());
    EXPECT_FALSE(RVarSpec(0, 0).isNone());
    EXPECT_FALSE(RVarSpec(RVarSpec::LongitudeId, 1).isNone());
}

TEST(RVarSpec, OrdersByIdTimesTenPlusKind)
{
    struct Case
    {
        RVarSpec varSpec;
        int64_t key;
    } const cases[] = {
        {RVarSpec(0, 0), 0},
        {RVarSpec(0, 2), 2},
        {RVarSpec(1, 0), 10},
        {RVarSpec(1, 1), 11},
        {RVarSpec(100000, 1), 1000001},
        {RVarSpec(200000, 1), 2000001},
        {RVarSpec::none(), -21474836460LL + 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.varSpec.mapKey(), c.key) << c.varSpec.id << "/" << c.varSpec.kind;

    // A map sorts by the key: the unset axis first, then by id, kinds of one
    // id side by side; equal pairs are one entry.
    QMap<RVarSpec, int> map;
    map.insert(RVarSpec(2, 1), 1);
    map.insert(RVarSpec(1, 2), 2);
    map.insert(RVarSpec(1, 0), 3);
    map.insert(RVarSpec::none(), 4);
    map.insert(RVarSpec(100001, 1), 5);
    map.insert(RVarSpec(1, 2), 6);
    const QList<RVarSpec> keys = map.keys();
    const QList<RVarSpec> expected = {RVarSpec::none(), RVarSpec(1, 0), RVarSpec(1, 2),
                                      RVarSpec(2, 1), RVarSpec(100001, 1)};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(map.value(RVarSpec(1, 2)), 6);

    EXPECT_LT(RVarSpec(1, 2), RVarSpec(2, 0));
    EXPECT_GT(RVarSpec(2, 0), RVarSpec(1, 2));
    EXPECT_LE(RVarSpec(1, 1), RVarSpec(1, 1));
    EXPECT_GE(RVarSpec(1, 1), RVarSpec(1, 0));
    EXPECT_NE(RVarSpec(1, 1), RVarSpec(1, 2));
}

} // namespace rvarspec_test
