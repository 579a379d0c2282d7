// The reader's side of a map that follows a netCDF file: cutting the subset
// to a map range tells whether the stations were renumbered, a station's
// summary for the inventory is that of its grid point, and the reader owns
// up when its indices no longer belong to the selected station.

#include "ncemulationrecords.h"

#include "huxdomain.h"
#include "missingvalues.h"

#include <gtest/gtest.h>

namespace ncsubsetfit_test {

namespace {

// A regular global grid of one degree: lon(lon) 0.5 .. 359.5 and
// lat(lat) -89.5 .. 89.5; station k is lat k / 360, lon k % 360.
struct FitGrid : RecordReader
{
    int lonDim, latDim;
    FitGrid()
    {
        latDim = dim("lat", 180, RNcDimension::Y);
        lonDim = dim("lon", 360, RNcDimension::X);
        const int latVar = coord(latDim, "degrees_north");
        const int lonVar = coord(lonDim, "degrees_east");
        var("sst", {latDim, lonDim}, "degC");
        QVector<double> lons, lats;
        for (int i = 0; i < 360; ++i)
            lons << 0.5 + i;
        for (int j = 0; j < 180; ++j)
            lats << -89.5 + j;
        setValues(lonVar, lons);
        setValues(latVar, lats);
        setPrimaryVariable(-1, 1, 0.0);
        setCoordinates(lonVar, latVar, lonDim, latDim);
    }
};

} // namespace

TEST(NetCdfSubsetFit, FittingToAMapRangeTellsWhetherTheStationsMoved)
{
    struct Step
    {
        double lonMin, lonMax, latMin, latMax;
        int stations;
        bool changed;
    } steps[] = {
        {10, 20, 0, 10, 100, true},
        {10, 20, 0, 10, 100, false},      // the same range again
        {10.2, 19.8, 0.1, 9.9, 100, false}, // another range with the same grid points
        {-20, -10, -30, -20, 100, true},  // west of 0: the grid's side of the date line
        {0, 360, -90, 90, 64800, true},   // the whole file
    };
    FitGrid g;
    for (const Step &s : steps) {
        bool changed = !s.changed;
        EXPECT_EQ(g.fitSubsetToDomain(s.lonMin, s.lonMax, s.latMin, s.latMax, 300000, &changed),
                  s.stations)
            << s.lonMin << " " << s.latMin;
        EXPECT_EQ(changed, s.changed) << s.lonMin << " " << s.latMin;
    }
    // The station limit applies to the fitted subsets as well.
    bool changed = false;
    EXPECT_EQ(g.fitSubsetToDomain(0, 360, -90, 90, 1000, &changed), 40 * 20);
    EXPECT_TRUE(changed);

    // A reader without positions has no subset to fit.
    RecordReader none;
    none.dim("n", 5);
    changed = true;
    EXPECT_EQ(none.fitSubsetToDomain(0, 10, 0, 10, 100, &changed), -1);
    EXPECT_FALSE(changed);
}

TEST(NetCdfSubsetFit, StationSummaryIsThatOfTheStationsGridPoint)
{
    FitGrid g;
    ASSERT_EQ(g.fitSubsetToDomain(10, 20, 0, 10, 300000, nullptr), 100);
    struct Case
    {
        int station;
        double lon, lat;
    } cases[] = {{0, 10.5, 0.5}, {13, 13.5, 1.5}, {99, 19.5, 9.5}};
    for (const Case &c : cases) {
        int samples = -1;
        double lon = 0, lat = 0, dayTime = 0;
        ASSERT_TRUE(g.stationSummary(c.station, &samples, &lon, &lat, &dayTime)) << c.station;
        EXPECT_EQ(samples, 1) << c.station;
        EXPECT_DOUBLE_EQ(lon, c.lon) << c.station;
        EXPECT_DOUBLE_EQ(lat, c.lat) << c.station;
        EXPECT_TRUE(HUX::isMissing(dayTime)) << "the grid has no time";
    }
    int samples = 0;
    double lon, lat, dayTime;
    EXPECT_FALSE(g.stationSummary(-1, &samples, &lon, &lat, &dayTime));
}

TEST(NetCdfSubsetFit, TheSelectionIsForgottenOnceTheIndicesMove)
{
    FitGrid g;
    ASSERT_EQ(g.fitSubsetToDomain(10, 20, 0, 10, 300000, nullptr), 100);
    g.selectStation(7);
    EXPECT_EQ(g.selectedStation(), 7);
    // A search over positions leaves the indices elsewhere.
    HUXDomain domain;
    g.dataDomain(domain, false);
    EXPECT_EQ(g.selectedStation(), -1);
    g.selectStation(7);
    // A fit that renumbers nothing still moves the indices.
    g.fitSubsetToDomain(10, 20, 0, 10, 300000, nullptr);
    EXPECT_EQ(g.selectedStation(), -1);
    g.selectStation(3);
    EXPECT_EQ(g.selectedStation(), 3);
}

} // namespace ncsubsetfit_test
