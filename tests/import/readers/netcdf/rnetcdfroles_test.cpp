// Which netCDF variable feeds which meta variable, and the axis roles that
// longitude, latitude and time give their dimensions.

#include "ncemulationrecords.h"

#include "huxdomain.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "rimportvariable.h"
#include "rmetavartemplates.h"
#include "rvarassociation.h"

#include <gtest/gtest.h>

#include <memory>

namespace rnetcdfroles_test {

namespace {

// The mandatory templates alone are enough here, and the tests address them by position: 0 is the
// cruise, 3 the longitude, 4 the latitude, and 5 to 10 the parts of date and time. The caller owns
// the set and lends it to guessMetaAssociations with get().
std::unique_ptr<HUXVariableSet> netCdfMetaSet()
{
    return std::make_unique<HUXVariableSet>(RMetaVarTemplates::createMandatoryVariables(1),
                                            QList<HUXVariable *>(), 0, QMap<int, int>(), 0, 0, 0, 0);
}

// Gives -1 both when a position has no association and when its association has no source, so a
// test can compare it directly with the -1 it keeps for a variable it did not create.
int sourceAt(RNetCdfFileReader &r, int metaIndex)
{
    const RVarAssociation *a = r.association(metaIndex);
    return a && a->source ? a->source->valueSource() : -1;
}

} // namespace

TEST(NetCdfRoles, LabelPrefixFindsTheSourceButNotATimeSinceADate)
{
    RecordReader r;
    const int n = r.dim("n", 3);
    // This name starts with the target's label as well and is declared first, so a search that
    // took the first prefix match would return it. Only its time-since-a-date units rule it out.
    const int elapsed = r.var("Temperature_age", {n}, "days since 2000-01-01");
    const int temp = r.var("Temperature", {n}, "degC");
    r.var("TemperatureB", {n}, "degC");
    HUXVariable target(QStringLiteral("Temperature"), QString(), 2, 0, HUXVariable::BASIC, HUXVariable::DOUBLE, 8);
    // Starts at -1 so that the 0 expected below proves that the call wrote it.
    int conversion = -1;
    EXPECT_EQ(r.findSourceVariable(&target, &conversion), temp);
    EXPECT_EQ(conversion, 0);
    // With the exact name out of use, either TemperatureB or no variable at all would pass. The
    // check pins down only that the elapsed time does not step in.
    r.v(temp).isUsable = 0;
    EXPECT_NE(r.findSourceVariable(&target, nullptr), elapsed);
}

TEST(NetCdfRoles, PositionsAreFoundByAliasUnitsOrAxisRole)
{
    struct Case
    {
        const char *name;
        const char *units;
        // The role belongs to the variable's single dimension. The rows that set one have names
        // and units that say nothing, so the role alone must decide.
        int role;
        bool longitude;
    } cases[] = {
        {"Lon_deg", "", RNcDimension::NoRole, true},   // the "Lon" alias
        {"xc", "degrees_east", RNcDimension::NoRole, true},
        {"q", "", RNcDimension::X, true},              // one dimension with role X
        {"yc", "degree_N", RNcDimension::NoRole, false},
        {"p", "", RNcDimension::Y, false},
        {"GEO_LATITUDE", "", RNcDimension::NoRole, false},
    };
    for (const Case &c : cases) {
        RecordReader r;
        const int other = r.dim("other", 2);
        const int d = r.dim("d", 5, c.role);
        // Declared ahead of the wanted variable and on a dimension without a role, so that falling
        // back to the first variable would give a wrong index.
        r.var("depth", {other}, "m");
        const int v = r.var(c.name, {d}, c.units);
        HUXVariable target(c.longitude ? "Longitude" : "Latitude", c.longitude ? "degrees_east" : "degrees_north",
                           3, 0, c.longitude ? HUXVariable::METALONGITUDE : HUXVariable::METALATITUDE,
                           HUXVariable::FLOAT, 4);
        EXPECT_EQ(r.findSourceVariable(&target, nullptr), v) << c.name;
    }
}

TEST(NetCdfRoles, AssociationsNeedAllButTheTimeOfDay)
{
    struct Case
    {
        // Neither case has a variable for the time of day, yet the first must succeed. Leaving out
        // the latitude alone turns the result to false, while the other positions keep the sources
        // that were found for them.
        bool latitude;
        bool expected;
    } cases[] = {{true, true}, {false, false}};
    for (const Case &c : cases) {
        RecordReader r;
        const int st = r.dim("station", 4);
        const int s16 = r.dim("strlen16", 16, RNcDimension::StringLength);
        const int cruise = r.var("cruise", {st, s16}, "", NC_CHAR);
        r.var("station_name", {st, s16}, "", NC_CHAR);
        r.var("type", {st, s16}, "", NC_CHAR);
        const int lon = r.var("longitude", {st}, "degrees_east");
        // The -1 for a missing latitude equals what sourceAt gives for an unassociated position,
        // so the same expectation serves both cases.
        const int lat = c.latitude ? r.var("latitude", {st}, "degrees_north") : -1;
        const int year = r.var("year", {st}, "", NC_SHORT);
        r.var("month", {st}, "", NC_SHORT);
        r.var("day", {st}, "", NC_SHORT);
        auto set = netCdfMetaSet();
        EXPECT_EQ(r.guessMetaAssociations(set.get()), c.expected) << c.latitude;
        EXPECT_EQ(sourceAt(r, 0), cruise);
        EXPECT_EQ(sourceAt(r, 3), lon);
        EXPECT_EQ(sourceAt(r, 4), lat);
        EXPECT_EQ(sourceAt(r, 5), year);
        EXPECT_EQ(sourceAt(r, 8), -1);
        // Every source import variable is a meta source now.
        EXPECT_EQ(r.association(3)->source->varType(), HUXVariable::METABASIC);
    }
}

TEST(NetCdfRoles, TimeSinceADateFillsDateAndTimeWithItsConversion)
{
    struct Case
    {
        const char *units;
        // The conversion code follows the unit: 31 for days, 32 for hours, 33 for minutes, 34 for
        // seconds. The reference dates vary in form too, with and without a time of day and with
        // single-digit month and day.
        int code;
    } cases[] = {{"days since 1950-01-01", 31},
                 {"seconds since 1970-01-01 00:00:00", 34},
                 {"hours since 2000-01-01T00:00:00Z", 32},
                 {"minutes since 1990-1-1", 33}};
    for (const Case &c : cases) {
        RecordReader r;
        const int t = r.dim("time", 4, RNcDimension::T);
        const int tv = r.var("time", {t}, c.units);
        r.var("longitude", {t}, "degrees_east");
        r.var("latitude", {t}, "degrees_north");
        auto set = netCdfMetaSet();
        r.guessMetaAssociations(set.get());
        for (int k = 5; k <= 10; ++k) {
            EXPECT_EQ(sourceAt(r, k), tv) << c.units << " position " << k;
            // sourceAt copes with a null association, but the next line dereferences it, so the
            // test has to stop here if there is none.
            ASSERT_TRUE(r.association(k));
            EXPECT_EQ(r.association(k)->conversion, c.code) << c.units;
        }
        // One record serves all six positions.
        EXPECT_EQ(r.association(5), r.association(10));
    }
}

TEST(NetCdfRoles, CoordinatesTakeTheirDimensionsFromTheSources)
{
    struct Case
    {
        // Curvilinear coordinates both lie over (y, x), otherwise each has one dimension of its
        // own. Either way x must end as the longitude dimension and y as the latitude dimension,
        // so in the 2-D case the last dimension gives X and the first gives Y.
        bool curvilinear;
    } cases[] = {{true}, {false}};
    for (const Case &c : cases) {
        RecordReader r;
        const int t = r.dim("t", 2);
        const int y = r.dim("y", 3);
        const int x = r.dim("x", 4);
        int lon, lat;
        if (c.curvilinear) {
            lon = r.var("nav_lon", {y, x}, "degrees_east");
            lat = r.var("nav_lat", {y, x}, "degrees_north");
        } else {
            lon = r.var("nav_lon", {x}, "degrees_east");
            lat = r.var("nav_lat", {y}, "degrees_north");
        }
        const int time = r.var("time", {t}, "days since 2000-01-01");
        r.var("sst", {t, y, x}, "degC");
        auto set = netCdfMetaSet();
        r.guessMetaAssociations(set.get());
        // The roles below are set through positions 3 and 4, so with wrong sources there the later
        // checks would mean nothing.
        ASSERT_EQ(sourceAt(r, 3), lon);
        ASSERT_EQ(sourceAt(r, 4), lat);

        // The roles the wizard derives first.
        EXPECT_TRUE(r.setDimensionRole(3, RNcDimension::X));
        EXPECT_TRUE(r.setDimensionRole(4, RNcDimension::Y));
        EXPECT_EQ(r.d(x).role, RNcDimension::X);
        EXPECT_EQ(r.d(y).role, RNcDimension::Y);

        ASSERT_TRUE(r.setUpCoordinates());
        int lv, av, ld, ad;
        r.coordinateIndices(&lv, &av, &ld, &ad);
        EXPECT_EQ(lv, lon);
        EXPECT_EQ(av, lat);
        EXPECT_EQ(ld, x);
        EXPECT_EQ(ad, y);
        EXPECT_EQ(r.timeVar(), time);
        EXPECT_EQ(r.timeDim(), t);
        EXPECT_EQ(r.timeConversion(), 31);
        // The test sets only X and Y itself; T has to come from associating and setting up the
        // time variable.
        EXPECT_EQ(r.d(t).role, RNcDimension::T);
    }

    // A three-dimensional source gives no role, an unassociated position
    // neither.
    RecordReader r;
    // Only a longitude exists here, so position 3 fails for its three dimensions and position 4
    // for want of a source, and the coordinates cannot be set up.
    const int a = r.dim("a", 2), b = r.dim("b", 2), c3 = r.dim("c", 2);
    r.var("longitude", {a, b, c3}, "degrees_east");
    auto set = netCdfMetaSet();
    r.guessMetaAssociations(set.get());
    EXPECT_FALSE(r.setDimensionRole(3, RNcDimension::X));
    EXPECT_FALSE(r.setDimensionRole(4, RNcDimension::Y));
    EXPECT_FALSE(r.setUpCoordinates());
}

namespace {

// A regular global grid of one degree: lon(lon) 0.5 .. 359.5 and
// lat(lat) -89.5 .. 89.5, or a smaller one from the given corner.
struct Grid : RecordReader
{
    int lonDim, latDim, lonVar, latVar;
    // Index i holds lon0 + i, so with the defaults longitude 10.5 sits at index 10 and latitude
    // 0.5 at index 90. The region tests rely on this to turn degrees into indices.
    Grid(int nLon = 360, int nLat = 180, double lon0 = 0.5, double lat0 = -89.5)
    {
        latDim = dim("lat", nLat, RNcDimension::Y);
        lonDim = dim("lon", nLon, RNcDimension::X);
        latVar = coord(latDim, "degrees_north");
        lonVar = coord(lonDim, "degrees_east");
        var("sst", {latDim, lonDim}, "degC");
        QVector<double> lons, lats;
        for (int i = 0; i < nLon; ++i)
            lons << lon0 + i;
        for (int j = 0; j < nLat; ++j)
            lats << lat0 + j;
        setValues(lonVar, lons);
        setValues(latVar, lats);
        setPrimaryVariable(-1, 1, 0.0);
        setCoordinates(lonVar, latVar, lonDim, latDim);
    }
};

} // namespace

TEST(NetCdfRoles, DomainOfAStationListVisitsEveryFourthOfTenThousand)
{
    RecordReader r;
    // In a station list one dimension serves both coordinates, which is why it is passed twice to
    // setCoordinates.
    const int st = r.dim("station", 10000, RNcDimension::Y);
    const int lon = r.var("lon", {st}, "degrees_east");
    const int lat = r.var("lat", {st}, "degrees_north");
    QVector<double> lons(10000, 10.0), lats(10000, 0.0);
    lons[1] = 100;  // not visited: step 1 x (9999 / 1 / 2500 + 1) = 4
    lons[4] = 50;   // visited
    lats[8] = 45;   // visited
    lats[9999] = -60; // the last index is not a multiple of the step
    lons[12] = -20; // visited, and moved into 0..360
    r.setValues(lon, lons);
    r.setValues(lat, lats);
    r.setPrimaryVariable(-1, 1, 0.0);
    r.setCoordinates(lon, lat, st, st);

    HUXDomain domain;
    r.dataDomain(domain, true);
    EXPECT_DOUBLE_EQ(domain.latMin(), 0.0);
    EXPECT_DOUBLE_EQ(domain.latMax(), 45.0);
    // 340 (the visited -20) eastwards to 50; the unvisited 100 would widen it.
    EXPECT_DOUBLE_EQ(domain.lonExtent(), 70.0);
    // The walk moves the dimension's fixedIndex and leaves it at the last visited station, 4 x
    // 2499 = 9996. Whoever needs the former station afterwards has to set it again.
    EXPECT_EQ(r.d(st).fixedIndex, 9996);

    // The subset limits the visit; with no coordinates the domain is empty.
    r.d(st).strtIDX = 100;
    r.dataDomain(domain, false);
    EXPECT_DOUBLE_EQ(domain.latMax(), 0.0);
    EXPECT_DOUBLE_EQ(domain.lonExtent(), 0.0);
    RecordReader none;
    none.dataDomain(domain, true);
    // An empty domain is recognised by a minimum above its maximum.
    EXPECT_GT(domain.latMin(), domain.latMax());
}

TEST(NetCdfRoles, DomainOfAGridFollowsItsEdges)
{
    // The grid has 200 x 100 = 20000 nodes. A walk in steps of 4 would stop at indices 196 and 96
    // and miss the far edges at 0.5 + 199 = 199.5 and -49.5 + 99 = 49.5.
    Grid g(200, 100, 0.5, -49.5);
    HUXDomain domain;
    g.dataDomain(domain, true);
    EXPECT_DOUBLE_EQ(domain.latMin(), -49.5);
    EXPECT_DOUBLE_EQ(domain.latMax(), 49.5);
    EXPECT_DOUBLE_EQ(domain.lonMin(), 0.5);
    EXPECT_DOUBLE_EQ(domain.lonMax(), 199.5);
}

TEST(NetCdfRoles, RegionCutsTheGridToTheIndicesInside)
{
    struct Case
    {
        double lonMin, lonMax, latMin, latMax;
        // Both ends are inclusive. For 10 to 20 degrees the nodes 10.5 to 19.5 lie inside, indices
        // 10 to 19, and with ten latitudes that makes 100 stations. In the second row -20 to -10
        // becomes 340 to 350, which gives indices 340 to 349.
        int64_t lonFirst, lonLast, latFirst, latLast;
        int stations;
    } cases[] = {
        {10, 20, 0, 10, 10, 19, 90, 99, 100},
        {-20, -10, -30, -20, 340, 349, 60, 69, 100},  // west of 0: moved to the region's side
        {100, 100, -91, -91, 0, 359, 0, 179, 64800},   // a region without data points
    };
    for (const Case &c : cases) {
        // Fitting changes the subsets of the dimensions, so each region needs a fresh grid.
        Grid g;
        // The limit of 300000 lies above the 64800 nodes of the whole grid, so no thinning mixes
        // with the cut.
        const int n = g.fitSubsetToRegion(c.lonMin, c.lonMax, c.latMin, c.latMax, 300000);
        EXPECT_EQ(n, c.stations) << c.lonMin;
        EXPECT_EQ(g.d(g.lonDim).strtIDX, c.lonFirst) << c.lonMin;
        EXPECT_EQ(g.d(g.lonDim).endIDX, c.lonLast) << c.lonMin;
        EXPECT_EQ(g.d(g.latDim).strtIDX, c.latFirst) << c.lonMin;
        EXPECT_EQ(g.d(g.latDim).endIDX, c.latLast) << c.lonMin;
    }

    // A region beside a small grid leaves the full subsets.
    Grid small(10, 10, 0.5, -4.5);
    EXPECT_EQ(small.fitSubsetToRegion(100, 120, 50, 60, 300000), 100);
    EXPECT_EQ(small.d(small.lonDim).strtIDX, 0);
    EXPECT_EQ(small.d(small.lonDim).endIDX, 9);
    // The station limit still applies afterwards.
    Grid limited;
    // 64800 stations: f = ceil(sqrt(64.8)) = 9, 40 x 20 remain.
    EXPECT_EQ(limited.fitSubsetToRegion(0, 360, -90, 90, 1000), 40 * 20);
    // The factor has to be rounded up: a step of 8 would leave 45 x 23 = 1035 stations, more than
    // the 1000 allowed, while 9 leaves 800.
    EXPECT_EQ(limited.d(limited.lonDim).incIDX, 9);

    RecordReader none;
    // Without coordinates there are no stations to count, hence 0.
    EXPECT_EQ(none.fitSubsetToRegion(0, 10, 0, 10, 100), 0);
}

} // namespace rnetcdfroles_test
