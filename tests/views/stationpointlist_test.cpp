// The map's shown stations: picking by screen position, the kept device
// positions, renumbering, label sides and sample counts.

#include "rstationpointlist.h"

#include "stationmapdouble.h"
#include "viewscollection.h"

#include "huxerror.h"
#include "rcollection.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>

namespace stationpointlist_test {

using viewstest::StationMapDouble;

namespace {

struct Drawn
{
    double x, y;
    int station;
};

RStationPointList listOf(std::initializer_list<Drawn> drawn)
{
    RStationPointList list(int(drawn.size()));
    for (const Drawn &d : drawn)
        EXPECT_TRUE(list.append(d.x, d.y, d.station));
    return list;
}

int pickedStation(const RStationPointList &list, int x, int y)
{
    return list.stationId(list.nearest(x, y));
}

TEST(StationPointList, PicksTheNearestStation)
{
    // Stations 40, 41 and 42 drawn on one spot, 41 last but one; 77 drawn
    // twice (its marks at two places).
    const RStationPointList list = listOf({{100, 100, 40},
                                           {300, 100, 77},
                                           {100, 100, 41},
                                           {200, 250, 12},
                                           {100, 100, 42},
                                           {600, 400, 77},
                                           {-20000, 50, 5}});
    struct Case
    {
        const char *name;
        int x, y;
        int station;
    };
    const Case cases[] = {
        {"on a lone station", 200, 250, 12},
        {"near a lone station", 210, 240, 12},
        {"on three stations: the one drawn last", 100, 100, 42},
        {"near three stations", 95, 104, 42},
        {"either mark of a station drawn twice", 310, 95, 77},
        {"the other mark", 590, 410, 77},
        // (200, 100) is 100 from (100, 100) and from (300, 100): the entry
        // drawn later, 42 at index 4, wins over 77 at index 1.
        {"a tie between two positions", 200, 100, 42},
        // (400, 325) is as far from 12 (index 3) as from 77's second mark
        // (index 5).
        {"a tie won by the later entry", 400, 325, 77},
        {"clamped to the left edge", -10000, 50, 5},
        {"far off but within 5000 pixels", 4000, 3000, 77},
        {"5000 pixels off on one axis", 600, 5400, -1},
        {"outside every window", 20000, 20000, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pickedStation(list, c.x, c.y), c.station);
    }

    QVector<int> same;
    list.pointsAtNearest(&same, 101, 99);
    EXPECT_EQ(same, QVector<int>({0, 2, 4}));
}

TEST(StationPointList, EmptyListPicksNothing)
{
    RStationPointList list;
    EXPECT_EQ(list.nearest(0, 0), -1);
    EXPECT_EQ(pickedStation(list, 0, 0), -1);
    QVector<int> out = {3};
    list.pointsAtNearest(&out, 0, 0);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.stationId(0), -1);
    EXPECT_EQ(list.sampleCount(-1), 0);
    EXPECT_EQ(list.labelAlignment(3, QPoint(5, 5)).code(), 5);
    list.renumber(1, 2);
    list.squeeze();
}

// A plain reference: the smallest squared distance within the window, the
// last of equal ones, computed in 64 bits.
int referenceNearest(const std::vector<std::pair<int, int>> &points, int x, int y)
{
    int found = -1;
    int64_t best = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < points.size(); ++i) {
        const int64_t dx = points[i].first - int64_t(x);
        const int64_t dy = points[i].second - int64_t(y);
        if (std::abs(dx) >= 5000 || std::abs(dy) >= 5000)
            continue;
        const int64_t d = dx * dx + dy * dy;
        if (d <= best) {
            best = d;
            found = int(i);
        }
    }
    return found;
}

TEST(StationPointList, ManyStationsAgreeWithAPlainSearch)
{
    std::mt19937 random(20261217);
    // Positions on a coarse grid, so that many stations share a spot and
    // ties occur; a few beyond the clamp.
    std::uniform_int_distribution<int> coord(-1200, 1200);
    const int n = 20000;
    RStationPointList list(n);
    std::vector<std::pair<int, int>> kept;
    for (int i = 0; i < n; ++i) {
        const int x = coord(random) * 10;
        const int y = coord(random) * 10;
        ASSERT_TRUE(list.append(x, y, 1000 + i));
        kept.emplace_back(std::clamp(x, -10000, 10000), std::clamp(y, -10000, 10000));
    }
    std::uniform_int_distribution<int> click(-16000, 16000);
    for (int k = 0; k < 500; ++k) {
        const int x = click(random);
        const int y = click(random);
        const int expected = referenceNearest(kept, x, y);
        ASSERT_EQ(list.nearest(x, y), expected) << "click " << x << ", " << y;
        ASSERT_EQ(pickedStation(list, x, y), expected < 0 ? -1 : 1000 + expected);
    }
}

TEST(StationPointList, PositionsAreKeptClampedIn16Bits)
{
    RStationPointList list;
    ASSERT_TRUE(list.append(12.7, -3.2, 1));
    ASSERT_TRUE(list.append(1e9, -1e9, 2));
    ASSERT_TRUE(list.append(40000, -32769, 3));
    EXPECT_EQ(list.x, QVector<qint16>({12, 10000, 10000}));
    EXPECT_EQ(list.y, QVector<qint16>({-3, -10000, -10000}));
    EXPECT_EQ(list.stationIds, QVector<int>({1, 2, 3}));
    // A click at the clamped edge finds the last station put there.
    EXPECT_EQ(pickedStation(list, 10003, -10003), 3);
}

TEST(StationPointList, SizesAreBoundedAndKeptTogether)
{
    RStationPointList list = listOf({{1, 2, 7}, {3, 4, 8}});
    ASSERT_TRUE(list.resize(4));
    EXPECT_EQ(list.x.size(), 4);
    EXPECT_EQ(list.y.size(), 4);
    EXPECT_EQ(list.stationIds, QVector<int>({7, 8, -1, -1}));
    // New entries are off the screen until drawn: no click finds them.
    EXPECT_EQ(list.x[3], RScreenPointList::OffScreen);
    EXPECT_EQ(pickedStation(list, -10000, -10000), -1);

    for (int bad : {-1, RStationPointList::MaxPoints + 1, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(bad);
        HUX::clearLastError();
        EXPECT_FALSE(list.resize(bad));
        EXPECT_FALSE(list.reserve(bad));
        EXPECT_FALSE(HUX::lastErrorText().isEmpty());
        EXPECT_EQ(list.count(), 4);
        EXPECT_EQ(list.x.size(), 4);
    }
    ASSERT_TRUE(list.resize(1));
    EXPECT_EQ(list.stationIds, QVector<int>({7}));
    EXPECT_EQ(list.x, QVector<qint16>({1}));
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_TRUE(list.x.isEmpty() && list.y.isEmpty());
}

TEST(StationPointList, RenumberFollowsAMovedStation)
{
    struct Case
    {
        int from, to;
        QVector<int> before, after;
    };
    const Case cases[] = {
        {3, 7, {3, 4, 5, 7, 8}, {7, 3, 4, 6, 8}},
        {7, 3, {7, 3, 4, 6, 8}, {3, 4, 5, 7, 8}},
        {5, 5, {5, 6}, {5, 6}},
        {0, 2, {0, 1, 2, 3}, {2, 0, 1, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        RStationPointList list;
        for (int id : c.before)
            list.append(0, 0, id);
        list.renumber(c.from, c.to);
        EXPECT_EQ(list.stationIds, c.after);
    }
    // A move never sends two stations to one index, and moving back undoes
    // it.
    for (int from = 0; from < 8; ++from) {
        for (int to = 0; to < 8; ++to) {
            QVector<int> seen;
            for (int id = 0; id < 8; ++id) {
                const int moved = RStationPointList::renumberedId(id, from, to);
                EXPECT_FALSE(seen.contains(moved)) << from << " -> " << to;
                seen.append(moved);
                EXPECT_EQ(RStationPointList::renumberedId(moved, to, from), id);
            }
        }
    }
}

TEST(StationPointList, LabelGoesToTheSideOfTheClick)
{
    const RStationPointList list = listOf({{100, 100, 9}, {0, 0, 4}, {100, 100, 9}});
    struct Case
    {
        const char *name;
        int station;
        QPoint click;
        int code;
    };
    // Device y runs down: "above" is a smaller y.
    const Case cases[] = {
        {"right", 9, {150, 100}, 8},
        {"30 degrees above the right-hand horizontal", 9, {187, 50}, 6},
        {"above", 9, {100, 40}, 2},
        {"upper left", 9, {50, 50}, 4},
        {"left", 9, {20, 100}, 7},
        {"lower left", 9, {50, 150}, 3},
        {"below", 9, {100, 170}, 1},
        {"lower right", 9, {150, 150}, 5},
        {"on the station", 9, {100, 100}, 8},
        {"a station drawn at the origin", 4, {50, 0}, 5},
        {"a station that is not listed", 11, {150, 100}, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(list.labelAlignment(c.station, c.click).code(), c.code);
    }
}

TEST(StationPointList, SampleCountsFromTheInventory)
{
    QTemporaryDir dir;
    std::unique_ptr<RCollection> c =
        viewstest::makeViewsCollection(dir.filePath(QStringLiteral("Shown.hux")), 6);
    ASSERT_TRUE(c);
    StationMapDouble map;
    RStationPointList &list = map.listed;
    map.listStations({1, 4, 5});
    EXPECT_EQ(list.sampleCount(-1), 0); // no collection yet
    map.collectionPtr = c.get();
    using viewstest::samplesOf;
    EXPECT_EQ(list.sampleCount(-1), samplesOf(1) + samplesOf(4) + samplesOf(5));
    EXPECT_EQ(list.sampleCount(1), samplesOf(4));
    int total = 0;
    for (int i = 0; i < 6; ++i)
        total += samplesOf(i);
    // Beyond the list the inventory answers for the whole collection.
    EXPECT_EQ(list.sampleCount(3), total);

    // The collection layer reads the same list through its own interface.
    const RListedStations &listed = list;
    EXPECT_EQ(listed.count(), 3);
    EXPECT_EQ(listed.stationIndex(2), 5);
    EXPECT_EQ(listed.stationIndex(3), -1);
    EXPECT_EQ(listed.sampleCount(0), samplesOf(1));
    const RIsoStationList &iso = list;
    EXPECT_EQ(iso.stationCount(), 3);
    EXPECT_EQ(iso.stationAt(1), 4);
    EXPECT_EQ(iso.stationAt(-1), -1);
    EXPECT_TRUE(c->hasDataInStations(1, &list));
}

} // namespace

} // namespace stationpointlist_test
