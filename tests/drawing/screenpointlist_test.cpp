// The nearest-point searches over stored device positions.

#include "rscreenpointlist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace screenpointlist_test {

namespace {

// Builds a list whose point indexes follow the order of the pairs, so the searches return
// positions in the initializer. Coordinates are narrowed to 16 bits.
RScreenPointList pointsAt(std::initializer_list<std::pair<int, int>> points)
{
    RScreenPointList list(int(points.size()));
    int i = 0;
    for (const auto &p : points) {
        list.x[i] = static_cast<qint16>(p.first);
        list.y[i] = static_cast<qint16>(p.second);
        ++i;
    }
    return list;
}

TEST(ScreenPointList, NearestPoint)
{
    const RScreenPointList list = pointsAt({{100, 100}, {200, 100}, {150, 150}, {200, 100},
                                            {RScreenPointList::OffScreen, RScreenPointList::OffScreen}});
    struct Case
    {
        const char *name;
        int x, y;
        int expected;
    };
    // Distances are compared as squares. (126, 126) is 2 * 26^2 = 1352 from the first point and 2
    // * 24^2 = 1152 from the third. (4000, 4000) is 29645000 from the third and 29650000 from the
    // second and fourth. (100, 5200) is at least 5050 away in y, outside the window.
    const Case cases[] = {
        {"on the first point", 100, 100, 0},
        {"closer to the first", 120, 105, 0},
        {"on two equal points: the later one", 200, 100, 3},
        {"near two equal points", 190, 95, 3},
        {"between first and third, nearer the third", 126, 126, 2},
        // (150, 100) is 50 from each of 0, 1/3 and 2: the last drawn wins.
        {"equally far from three positions", 150, 100, 3},
        {"far away but within 5000", 4000, 4000, 2},
        {"near the off-screen mark", -32000, -32000, -1},
        {"beyond the search window", 100, 5200, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(list.nearest(c.x, c.y), c.expected);
    }
}

TEST(ScreenPointList, SearchWindowEndsAt5000PixelsOnEitherAxis)
{
    const RScreenPointList list = pointsAt({{0, 0}});
    EXPECT_EQ(list.nearest(4999, 0), 0);
    EXPECT_EQ(list.nearest(5000, 0), -1);
    EXPECT_EQ(list.nearest(0, -4999), 0);
    EXPECT_EQ(list.nearest(0, -5000), -1);
    // The limit applies to each axis by itself, so this point is found although it is about 7070
    // pixels away along the diagonal.
    EXPECT_EQ(list.nearest(4999, 4999), 0);
    // Clicks far outside any screen do not overflow the differences.
    const int big = std::numeric_limits<int>::max();
    const int small = std::numeric_limits<int>::min();
    EXPECT_EQ(list.nearest(big, big), -1);
    // 0 minus the smallest int is one more than an int can hold; a wrapped difference could pass
    // for a near one.
    EXPECT_EQ(list.nearest(small, 0), -1);
    const RScreenPointList edge = pointsAt({{10000, -10000}});
    EXPECT_EQ(edge.nearest(14999, -14999), 0);
    EXPECT_EQ(edge.nearest(big, small), -1);
    // The off-screen mark is never found, even by a click next to it.
    const RScreenPointList off = pointsAt({{RScreenPointList::OffScreen, 0}});
    EXPECT_EQ(off.nearest(-32768, 0), -1);
    EXPECT_EQ(off.nearest(-30000, 0), -1);
}

TEST(ScreenPointList, PointsAtTheNearestPosition)
{
    const RScreenPointList list = pointsAt({{10, 10}, {50, 50}, {10, 10}, {11, 10}, {10, 10}});
    // The old entry must vanish, since each search replaces the contents of the list.
    QVector<int> out = {99};
    list.pointsAtNearest(&out, 12, 12);
    // (12, 12) is 5 from point 3 and 8 from the three points at (10, 10).
    EXPECT_EQ(out, QVector<int>({3}));
    list.pointsAtNearest(&out, 9, 9);
    // (9, 9) is 2 from the three equal points and 5 from point 3. All points at the winning
    // position are returned, in ascending order.
    EXPECT_EQ(out, QVector<int>({0, 2, 4}));
    list.pointsAtNearest(&out, 9000, 9000);
    EXPECT_TRUE(out.isEmpty());

    const RScreenPointList empty;
    out = {1, 2};
    EXPECT_EQ(empty.nearest(0, 0), -1);
    empty.pointsAtNearest(&out, 0, 0);
    EXPECT_TRUE(out.isEmpty());
    // With an empty list a null output pointer is accepted.
    empty.pointsAtNearest(nullptr, 0, 0);
}

TEST(ScreenPointList, DevicePositionsAreTruncatedAndClamped)
{
    struct Case
    {
        double v;
        qint16 expected;
    };
    const Case cases[] = {
        {0.0, 0},          {12.9, 12},           {-12.9, -12},        {9999.99, 9999},
        {10000.0, 10000},  {10000.5, 10000},     {-10000.5, -10000},  {1e12, 10000},
        {-1e12, -10000},   {32768.0, 10000},     {-40000.0, -10000},
        {std::numeric_limits<double>::infinity(), 10000},
        {-std::numeric_limits<double>::infinity(), -10000},
        {std::nan(""), RScreenPointList::OffScreen},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.v);
        // The fraction is cut off toward zero, so -12.9 becomes -12. The limit of 10000 has to
        // apply before narrowing, as 32768 does not fit in a qint16. NaN compares false with both
        // limits and therefore needs its own result.
        EXPECT_EQ(RScreenPointList::devicePosition(c.v), c.expected);
    }
}

} // namespace

} // namespace screenpointlist_test
