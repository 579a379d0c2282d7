// The level path of isosurface variables over netCDF files opened as
// collections: one or two levels of a variable read for all stations at
// once, blended between the levels, under the set's sample filter, and the
// same numbers as the station-by-station road. The files are made by
// ncgen from the CDL fixtures of tests/data/netcdf.

#include "testsupport.h"

#include "huxsamplefilter.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "rcollectionfilereader.h"
#include "risosurface.h"
#include "risosurfacevar.h"
#include "rmessagelog.h"

#include <QBitArray>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace isosurfacenetcdf_test {

namespace {

// Turns a CDL fixture into a temporary netCDF file, opens it as a collection and evaluates
// isosurface variables on it with computeFromGrid, comparing the values left in cacheData. The
// return value alone does not tell the outcomes apart: 0 comes back both for a depth outside the
// levels, with Missing in the cache, and for a variable that the level path does not handle, with
// 1e10 there. In the second case value() still computes a station by itself. Each test checks the
// file name and then the open flag before it touches the collection.
constexpr double Missing = -1e10;

// Gives an empty string when ncgen cannot be started, runs longer than a minute or exits with an
// error, so callers assert on the result. The output takes the fixture's base name:
// nccoll_profiles.cdl becomes nccoll_profiles.nc in dir.
QString makeNc(const QTemporaryDir &dir, const QString &cdl)
{
    const QString out = dir.filePath(QFileInfo(cdl).completeBaseName() + QStringLiteral(".nc"));
    QProcess ncgen;
    ncgen.start(QStringLiteral("ncgen"), {QStringLiteral("-k"), QStringLiteral("nc3"), QStringLiteral("-o"),
                                          out, testsupport::dataPath(QStringLiteral("netcdf/") + cdl)});
    if (!ncgen.waitForFinished(60000) || ncgen.exitCode() != 0)
        return QString();
    return out;
}

// A netCDF file opened as a read-only collection; open while the object lives.
struct NcCollection
{
    explicit NcCollection(const QString &path) : reader(nullptr, path, QString())
    {
        RMessageLog log;
        // The short circuit keeps startReading from running after a failed header; open then stays
        // false.
        open = reader.readHeader(&log, true, true, true, nullptr) && reader.startReading();
    }
    ~NcCollection()
    {
        RMessageLog log;
        reader.close(&log);
    }
    // Borrowed from the reader, so the pointer must not be used after this object is gone.
    RCollection *collection() const { return reader.sourceCollection.get(); }
    int idOf(const QString &label) const
    {
        // The first label that begins with the text wins, whatever its case, so a short prefix
        // such as "temp" is enough; -1 means no match.
        for (int id : collection()->variableIds(true, false))
            if (collection()->variable(id)->label().startsWith(label, Qt::CaseInsensitive))
                return id;
        return -1;
    }

    RCollectionFileReader reader;
    bool open = false;
};

class ThreeStations : public RIsoStationList
{
public:
    int stationCount() const override { return 3; }
    int stationAt(int position) const override { return position >= 0 && position < 3 ? position : -1; }
};

} // namespace

TEST(IsoSurfaceNetCdf, LevelsAreReadForAllStationsAndBlendedBetweenLevels)
{
    // Declared before the collection, so it is destroyed after it: the reader closes the file
    // before the folder is removed.
    QTemporaryDir dir;
    const QString file = makeNc(dir, QStringLiteral("nccoll_profiles.cdl"));
    ASSERT_FALSE(file.isEmpty());
    NcCollection nc(file);
    ASSERT_TRUE(nc.open);
    RCollection *c = nc.collection();
    ASSERT_EQ(c->stationCount(), 3);
    const int depth = c->primaryVarIndex();
    const int temperature = nc.idOf(QStringLiteral("Temperature"));
    ASSERT_GE(temperature, 0);
    ThreeStations list;
    RIsoSurface set(c, &list, nullptr);
    const int stations[] = {0, 1, 2};

    // Levels 0, 10, 25, 50, 100 m; temperature
    //   18.5   17.25 15.125 12.5  9.75
    //   20.125 19.5  _      14.25 10
    //   27.5   27.25 26     _     _
    struct Case
    {
        // -1e10 asks for the first level and 1e10 for the last. The last level is the one at 100 m
        // for all stations, not each station's deepest sample, hence Missing at station 2.
        double surface;
        int result;
        // 17.5 lies halfway between 10 and 25 m: (17.25 + 15.125) / 2 = 16.1875. Station 1 has no
        // sample at 25 m, so its blend is Missing, yet the result still counts all 3 stations.
        double values[3];
    } const cases[] = {
        {-1e10, 3, {18.5, 20.125, 27.5}},
        {1e10, 3, {9.75, 10, Missing}},
        {10, 3, {17.25, 19.5, 27.25}},
        {17.5, 3, {16.1875, Missing, 26.625}},
        {75, 3, {11.125, 12.125, Missing}},
        // Within a thousandth of a level interval: that level alone.
        {25.02, 3, {15.125, Missing, 26}},
        {99.97, 3, {9.75, 10, Missing}},
        {-5, 0, {Missing, Missing, Missing}},
        {150, 0, {Missing, Missing, Missing}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.surface);
        RIsoSurfaceVar v(&set, temperature, depth, k.surface);
        EXPECT_EQ(v.computeFromGrid(3, stations), k.result);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(v.cacheData()[i], k.values[i], 1e-5) << "station " << i;
    }

    // Neither extremes nor other surface variables take this path.
    for (RIsoSurfaceVar *v : {new RIsoSurfaceVar(&set, temperature, depth, 2e10),
                              new RIsoSurfaceVar(&set, depth, temperature, 15)}) {
        EXPECT_EQ(v->computeFromGrid(3, stations), 0);
        EXPECT_EQ(v->cacheData()[0], 1e10);
        // These variables were not added to the set, so the test deletes them itself.
        delete v;
    }

    // The station road gives the same numbers where a profile is complete.
    for (double s : {17.5, 75.0, 37.0}) {
        // Two separate objects, so that value(0) cannot simply return what the grid call cached.
        // At 37 m both should give 15.125 + 12/25 * (12.5 - 15.125) = 13.865.
        RIsoSurfaceVar grid(&set, temperature, depth, s), station(&set, temperature, depth, s);
        ASSERT_EQ(grid.computeFromGrid(3, stations), 3);
        EXPECT_NEAR(station.value(0), grid.cacheData()[0], 1e-5) << s;
    }

    // The set fills every data variable on the primary variable at once.
    set.add(new RIsoSurfaceVar(&set, temperature, depth, 17.5), HUX::MissingInt);
    set.add(new RIsoSurfaceVar(&set, temperature, depth, 3e10), HUX::MissingInt);
    EXPECT_EQ(set.computeFromGrid(3, stations), 1);
    // The two added variables stand at 4 and 5, behind those the set already has.
    EXPECT_NEAR(set.variable(4)->cacheData()[2], 26.625, 1e-5);
    EXPECT_EQ(set.variable(5)->cacheData()[2], 1e10);
}

TEST(IsoSurfaceNetCdf, LevelReadsHonourTheSampleFilter)
{
    QTemporaryDir dir;
    const QString file = makeNc(dir, QStringLiteral("ncemulation_flags.cdl"));
    ASSERT_FALSE(file.isEmpty());
    NcCollection nc(file);
    ASSERT_TRUE(nc.open);
    RCollection *c = nc.collection();
    const int temp = nc.idOf(QStringLiteral("temp"));
    const int psal = nc.idOf(QStringLiteral("psal"));
    ASSERT_GE(temp, 0);
    ASSERT_GE(psal, 0);
    ThreeStations list;
    RIsoSurface set(c, &list, nullptr);
    const int stations[] = {0, 1, 2};

    // Levels 0 and 10 m; temp 10 9 / 11 10 / 12 11, the flag of station 1's
    // first level 4, station 2's first salinity 36.
    HUXSampleFilter filter;
    QBitArray good = HUXSampleFilter::allFlags();
    // Clears the flags but keeps the array's size, since bits are indexed by character code; just
    // '1' is then accepted.
    good.fill(false);
    good.setBit('1');
    filter.setAcceptedFlags(temp, good);
    // The range is on salinity while temperature is computed: a sample rejected for one variable
    // is lost to the other too.
    filter.setValueRange(psal, 30.0, 35.5);
    struct Case
    {
        bool filtered;
        double surface;
        double values[3];
    } const cases[] = {
        {false, 5, {9.5, 10.5, 11.5}},
        {true, -1e10, {10, Missing, Missing}},
        {true, 5, {9.5, Missing, Missing}},
        {true, 1e10, {9, 10, 11}},
        {false, -1e10, {10, 11, 12}},
    };
    for (const Case &k : cases) {
        // The closing unfiltered case shows that an empty filter lifts the earlier one: 11 and 12
        // return at the first level.
        set.setSampleFilter(k.filtered ? filter : HUXSampleFilter());
        RIsoSurfaceVar v(&set, temp, c->primaryVarIndex(), k.surface);
        EXPECT_EQ(v.computeFromGrid(3, stations), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(v.cacheData()[i], k.values[i], 1e-5)
                << k.surface << (k.filtered ? " filtered" : "") << " station " << i;
    }
}

TEST(IsoSurfaceNetCdf, RaggedProfilesAreComputedStationByStation)
{
    QTemporaryDir dir;
    const QString file = makeNc(dir, QStringLiteral("nccoll_ragged.cdl"));
    ASSERT_FALSE(file.isEmpty());
    NcCollection nc(file);
    ASSERT_TRUE(nc.open);
    RCollection *c = nc.collection();
    const int primary = c->primaryVarIndex();
    int other = -1;
    for (int id : c->variableIds(true, false))
        if (id != primary && c->variable(id)->isNumeric())
            other = id;
    ASSERT_GE(other, 0);
    ThreeStations list;
    RIsoSurface set(c, &list, nullptr);
    const int stations[] = {0, 1, 2};
    RIsoSurfaceVar v(&set, other, primary, -1e10);
    EXPECT_EQ(v.computeFromGrid(3, stations), 0);
    // Looked at before value(0) is called, so the cache shows just what computeFromGrid left.
    EXPECT_EQ(v.cacheData()[0], 1e10);
    EXPECT_NE(v.value(0), Missing);
}

} // namespace isosurfacenetcdf_test
