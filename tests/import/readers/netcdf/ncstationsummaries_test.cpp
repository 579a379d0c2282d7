// The inventory of a netCDF-backed collection takes every station's sample
// count, position and time from the reader a run of stations at a time.
// Whatever road the reader takes for a run (its held coordinate columns
// indexed station by station, or a selection of each station where the
// layout asks for one), a run must tell each station exactly what the
// reader tells of that station alone, for every layout the program sets up
// (profiles, ragged profiles, a track, a grid, a moving platform's series)
// and for subsets with strides; and the inventory of the collection opened
// the way the program opens it must hold what python's netCDF4 reads from
// the file.

#include "nccollectionfixture.h"

#include "huxcollectioninventory.h"
#include "huxcruiseinfo.h"
#include "pcollectioninventory.h"
#include "missingvalues.h"
#include "ncfixture.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rcollectionmanager.h"
#include "rnetcdfsource.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

namespace ncstationsummaries_test {

namespace {

struct Summaries
{
    std::vector<int> samples;
    std::vector<double> lon, lat, dayTime;
    explicit Summaries(int n) : samples(size_t(n), -7), lon(size_t(n), 7.0), lat(size_t(n), 7.0), dayTime(size_t(n), 7.0) {}
};

uint64_t bitsOf(double x)
{
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// Runs of the given length from first on against the station-by-station
// summaries, bit for bit.
void expectRunsTellTheStations(RNetCdfSource *source, int stations, int first, int run)
{
    for (int from = first; from < stations; from += run) {
        const int n = std::min(run, stations - from);
        Summaries s(n);
        ASSERT_EQ(source->stationSummaries(from, n, s.samples.data(), s.lon.data(), s.lat.data(), s.dayTime.data()),
                  n)
            << "run from " << from;
        for (int j = 0; j < n; ++j) {
            int samples = -1;
            double lon = 0, lat = 0, dayTime = 0;
            ASSERT_TRUE(source->stationSummary(from + j, &samples, &lon, &lat, &dayTime)) << from + j;
            EXPECT_EQ(s.samples[size_t(j)], samples) << "station " << from + j;
            EXPECT_EQ(bitsOf(s.lon[size_t(j)]), bitsOf(lon)) << "station " << from + j << ": " << s.lon[size_t(j)] << " " << lon;
            EXPECT_EQ(bitsOf(s.lat[size_t(j)]), bitsOf(lat)) << "station " << from + j << ": " << s.lat[size_t(j)] << " " << lat;
            EXPECT_EQ(bitsOf(s.dayTime[size_t(j)]), bitsOf(dayTime))
                << "station " << from + j << ": " << s.dayTime[size_t(j)] << " " << dayTime;
        }
    }
}

void expectEveryRunTellsTheStations(RNetCdfSource *source, int stations)
{
    expectRunsTellTheStations(source, stations, 0, stations);
    expectRunsTellTheStations(source, stations, 0, 3);
    expectRunsTellTheStations(source, stations, stations / 2, 1);
}

struct CdlCase
{
    const char *cdl;
    const char *kind;
};

std::ostream &operator<<(std::ostream &os, const CdlCase &c)
{
    return os << c.cdl << " (" << c.kind << ")";
}

class NetCdfStationSummaries : public nctest::NcCollectionFixture
{
protected:
    RCollection *open(const QString &path)
    {
        file = path;
        if (file.isEmpty() || !manager.openCollection(file, QString(), 1))
            return nullptr;
        return manager.currentCollection();
    }
};

class NetCdfStationSummaryLayouts : public NetCdfStationSummaries, public ::testing::WithParamInterface<CdlCase>
{
};

} // namespace

TEST_P(NetCdfStationSummaryLayouts, ARunTellsEachStationAsTheStationAlone)
{
    const CdlCase c = GetParam();
    QString error;
    RCollection *collection = open(ncfixture::makeNc(dir.path(), QStringLiteral("layout"),
                                                     QString::fromLatin1(c.cdl), QString::fromLatin1(c.kind), &error));
    ASSERT_NE(collection, nullptr) << qPrintable(error);
    RNetCdfSource *source = collection->netCdfReader();
    ASSERT_NE(source, nullptr);
    const int n = collection->stationCount();
    ASSERT_GT(n, 0);
    expectEveryRunTellsTheStations(source, n);

    // The collection's inventory holds what the runs told.
    const RCollectionInventory *inventory = collection->inventory();
    ASSERT_NE(inventory, nullptr);
    Summaries s(n);
    ASSERT_EQ(source->stationSummaries(0, n, s.samples.data(), s.lon.data(), s.lat.data(), s.dayTime.data()), n);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(inventory->sampleCount(i), s.samples[size_t(i)]) << i;
        if (!HUX::isMissing(s.dayTime[size_t(i)])) {
            EXPECT_EQ(inventory->stationDays()[i], static_cast<int>(std::trunc(s.dayTime[size_t(i)]))) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, NetCdfStationSummaryLayouts,
                         ::testing::Values(CdlCase{"nccoll_profiles.cdl", "nc4"}, CdlCase{"nccoll_profiles2d.cdl", "nc4"},
                                           CdlCase{"nccoll_ragged.cdl", "nc3"}, CdlCase{"nccoll_trajectory.cdl", "nc3"},
                                           CdlCase{"nccoll_grid.cdl", "nc4"}, CdlCase{"oceansites_flags.cdl", "nc3"},
                                           CdlCase{"ncemulation_grid.cdl", "nc3"}));

TEST_F(NetCdfStationSummaries, SubsetsWithStridesAreToldAsTheirStations)
{
    // A global grid of 2 degrees over 3 times; fitted to a box with a
    // station limit, the subsets start inside the dimensions and stride.
    QStringList lats, lons;
    for (int j = 0; j < 90; ++j)
        lats << QString::number(-89 + 2 * j);
    for (int i = 0; i < 180; ++i)
        lons << QString::number(-179 + 2 * i);
    const QString cdl = QStringLiteral(R"(netcdf strided {
dimensions:
	time = 3 ;
	lat = 90 ;
	lon = 180 ;
variables:
	double time(time) ;
		time:standard_name = "time" ;
		time:units = "hours since 2001-02-27 00:00:00" ;
	float lat(lat) ;
		lat:standard_name = "latitude" ;
		lat:units = "degrees_north" ;
	float lon(lon) ;
		lon:standard_name = "longitude" ;
		lon:units = "degrees_east" ;
	float sst(time, lat, lon) ;
		sst:units = "degC" ;
data:
 time = 0, 30.5, 47.25 ;
 lat = %1 ;
 lon = %2 ;
}
)").arg(lats.join(QStringLiteral(", ")), lons.join(QStringLiteral(", ")));
    QString error;
    const QString path = ncfixture::makeNc(dir.path(), QStringLiteral("strided"), cdl, QStringLiteral("nc4"), &error);
    ASSERT_FALSE(path.isEmpty()) << qPrintable(error);
    RCollection *collection = open(path);
    ASSERT_NE(collection, nullptr);
    RNetCdfSource *source = collection->netCdfReader();
    ASSERT_NE(source, nullptr);
    expectEveryRunTellsTheStations(source, collection->stationCount());
    bool changed = false;
    const int n = source->fitSubsetToDomain(200.0, 300.0, -40.0, 60.0, 150, &changed);
    ASSERT_GT(n, 0);
    EXPECT_TRUE(changed);
    EXPECT_EQ(collection->stationCount(), n);
    expectEveryRunTellsTheStations(source, n);
}

TEST_F(NetCdfStationSummaries, TheInventoryHoldsTheFilePositionsAndTimes)
{
    if (!testsupport::pythonHas({QStringLiteral("netCDF4"), QStringLiteral("numpy")}))
        GTEST_SKIP() << "python3 has no netCDF4";
    // More profiles than the inventory asks for in one run, western
    // longitudes, missing times and latitudes. The reference is python's:
    // longitudes in 0..360, the absolute day of 1 January of year 1 as day
    // 1 (date.toordinal), the time of day in tenths of a minute.
    const int profiles = 9000;
    const QString path = dir.filePath(QStringLiteral("profiles.nc"));
    const QString script = QStringLiteral(R"(
import netCDF4, numpy as np, datetime, math
P, L = %2, 3
d = netCDF4.Dataset(r'''%1''', 'w', format='NETCDF4')
d.createDimension('N_PROF', P)
d.createDimension('N_LEVELS', L)
p = np.arange(P)
lon = -179.5 + np.fmod(p * 0.37, 359.0)
lat = np.ma.masked_array(-60.0 + (p % 1200) * 0.1, mask=(p % 13 == 5))
juld = np.ma.masked_array(20000.0 + p * 0.3, mask=(p % 11 == 4))
for name, units, sn, values in (('LONGITUDE', 'degree_east', 'longitude', lon),
                                ('LATITUDE', 'degree_north', 'latitude', lat),
                                ('JULD', 'days since 1950-01-01 00:00:00', 'time', juld)):
    v = d.createVariable(name, 'f8', ('N_PROF',), fill_value=99999.0)
    v.units = units
    v.standard_name = sn
    v[:] = values
t = d.createVariable('TEMP', 'f4', ('N_PROF', 'N_LEVELS'), fill_value=np.float32(99999.0))
t.units = 'degree_Celsius'
t[:] = np.broadcast_to(10.0 + p[:, None] * 0.001, (P, L))
d.close()
epoch = datetime.datetime(1950, 1, 1)
for i in range(P):
    x, y = float(lon[i]), (None if lat.mask[i] else float(lat[i]))
    pos = '-' if y is None else '%.9f %.9f' % (x + 360.0 if x < 0 else x, y)
    if juld.mask[i]:
        when = '-'
    else:
        at = epoch + datetime.timedelta(days=float(juld[i]))
        frac = (at - datetime.datetime(at.year, at.month, at.day)).total_seconds() / 86400.0
        when = '%d %d' % (at.date().toordinal(), math.floor(frac * 14400.0))
    print(pos + ' ' + when)
)")
                               .arg(path)
                               .arg(profiles);
    bool ok = false;
    const QStringList lines =
        QString::fromUtf8(testsupport::runPython(script, &ok, 120000)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_TRUE(ok);
    ASSERT_EQ(lines.size(), profiles);

    RCollection *collection = open(path);
    ASSERT_NE(collection, nullptr);
    ASSERT_EQ(collection->stationCount(), profiles);
    RNetCdfSource *source = collection->netCdfReader();
    ASSERT_NE(source, nullptr);
    expectRunsTellTheStations(source, profiles, 0, 4096);
    // The station tables as the base class answers them (degrees, longitudes
    // in 0..360).
    const HUXCollectionInventory *inventory = collection->inventory();
    ASSERT_NE(inventory, nullptr);
    int firstDay = INT32_MAX, lastDay = INT32_MIN;
    for (int i = 0; i < profiles; ++i) {
        const QStringList w = lines.at(i).split(QLatin1Char(' '));
        int at = 0;
        EXPECT_EQ(inventory->sampleCount(i), 3) << i;
        if (w.at(0) == QLatin1String("-")) {
            ++at;
            EXPECT_TRUE(HUX::isMissing(inventory->stationLatitude(i))) << i;
            EXPECT_TRUE(HUX::isMissing(inventory->stationLongitude(i))) << i;
        } else {
            EXPECT_NEAR(inventory->stationLongitude(i), w.at(0).toDouble(), 2e-7) << i;
            EXPECT_NEAR(inventory->stationLatitude(i), w.at(1).toDouble(), 2e-7) << i;
            at += 2;
        }
        if (w.at(at) == QLatin1String("-")) {
            EXPECT_EQ(inventory->stationDays()[i], PCollectionInventory::UnknownDay) << i;
            continue;
        }
        const int day = w.at(at).toInt();
        EXPECT_EQ(inventory->stationDays()[i], day) << i;
        // A time of day on a tenth of a minute may fall on either side.
        EXPECT_NEAR(inventory->stationTimesOfDay()[i], w.at(at + 1).toInt(), 1) << i;
        firstDay = std::min(firstDay, day);
        lastDay = std::max(lastDay, day);
    }
    const HUXCruiseInfo *all = inventory->allCruises();
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(inventory->cruiseCount(), 1);
    const HUXCruiseInfo *cruise = inventory->cruise(inventory->cruiseLabels().first());
    ASSERT_NE(cruise, nullptr);
    EXPECT_EQ(cruise->firstDate(), firstDay);
    EXPECT_EQ(cruise->lastDate(), lastDay);
    EXPECT_EQ(cruise->sampleCount(), profiles * 3);
}

} // namespace ncstationsummaries_test
