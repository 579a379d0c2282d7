// Which netCDF variable feeds which meta variable, and the axis roles that
// longitude, latitude and time give their dimensions.

#include "ncemulationrecords.h"

#include "huxvariable.h"
#include "huxvariableset.h"
#include "rimportvariable.h"
#include "rmetavartemplates.h"
#include "rvarassociation.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<HUXVariableSet> netCdfMetaSet()
{
    return std::make_unique<HUXVariableSet>(RMetaVarTemplates::createMandatoryVariables(1),
                                            QList<HUXVariable *>(), 0, QMap<int, int>(), 0, 0, 0, 0);
}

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
    const int elapsed = r.var("Temperature_age", {n}, "days since 2000-01-01");
    const int temp = r.var("Temperature", {n}, "degC");
    r.var("TemperatureB", {n}, "degC");
    HUXVariable target(QStringLiteral("Temperature"), QString(), 2, 0, HUXVariable::BASIC, HUXVariable::DOUBLE, 8);
    int conversion = -1;
    EXPECT_EQ(r.findSourceVariable(&target, &conversion), temp);
    EXPECT_EQ(conversion, 0);
    r.v(temp).isUsable = 0;
    EXPECT_NE(r.findSourceVariable(&target, nullptr), elapsed);
}

TEST(NetCdfRoles, PositionsAreFoundByAliasUnitsOrAxisRole)
{
    struct Case
    {
        const char *name;
        const char *units;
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
        EXPECT_EQ(r.d(t).role, RNcDimension::T);
    }

    // A three-dimensional source gives no role, an unassociated position
    // neither.
    RecordReader r;
    const int a = r.dim("a", 2), b = r.dim("b", 2), c3 = r.dim("c", 2);
    r.var("longitude", {a, b, c3}, "degrees_east");
    auto set = netCdfMetaSet();
    r.guessMetaAssociations(set.get());
    EXPECT_FALSE(r.setDimensionRole(3, RNcDimension::X));
    EXPECT_FALSE(r.setDimensionRole(4, RNcDimension::Y));
    EXPECT_FALSE(r.setUpCoordinates());
}
