// The collection emulated over a netCDF file: the numbering of stations over
// the station dimensions, subsets and their thinning, ragged arrays, the
// collection's variables and the station records. Layouts that need no
// values are laid out as records; the end-to-end files are made by ncgen.

#include "ncemulationrecords.h"

#include "calendar.h"
#include "huxdomain.h"
#include "huxsamplefilter.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "rcollection.h"
#include "memorycollection.h"
#include "metavartemplates.h"
#include "ncfixture.h"
#include "rmetavartemplates.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QBitArray>

#include <algorithm>
#include <climits>
#include <memory>

namespace rnetcdfemulation_test {

namespace {

// The meta variables the importer gives a netCDF collection (Cruise ...
// Second).
std::unique_ptr<HUXVariableSet> netCdfMetaSet()
{
    return std::make_unique<HUXVariableSet>(RMetaVarTemplates::createMandatoryVariables(1),
                                            QList<HUXVariable *>(), 0, QMap<int, int>(), 0, 0, 0, 0);
}

// A plain collection in a temporary folder: the emulation appends its
// variables to it and sets its station count.
struct Collection
{
    QTemporaryDir dir;
    std::unique_ptr<RCollection> c;
    Collection() : c(std::make_unique<RCollection>(dir.filePath(QStringLiteral("emulated.dat")), QString())) {}
};

} // namespace

TEST(NetCdfEmulation, GridStationsStepAlongTheLastStationDimension)
{
    RecordReader r;
    const int time = r.dim("time", 3, RNcDimension::T);
    const int depth = r.dim("depth", 5, RNcDimension::Z);
    const int lat = r.dim("lat", 4, RNcDimension::Y);
    const int lon = r.dim("lon", 6, RNcDimension::X);
    for (int d : {time, depth, lat, lon})
        r.coord(d);
    const int temp = r.var("temp", {time, depth, lat, lon}, "degC");

    ASSERT_TRUE(r.selectPrimaryVariable(r.d(depth).varID));
    EXPECT_EQ(r.d(depth).isLeadDim, 1);
    EXPECT_EQ(r.d(time).isLeadDim + r.d(lat).isLeadDim + r.d(lon).isLeadDim, 0);
    int countVar = -2;
    EXPECT_EQ(r.stationCount(&countVar, nullptr), 3 * 4 * 6);
    EXPECT_EQ(countVar, temp);
    ASSERT_EQ(r.updateStationCount(), 72);
    EXPECT_TRUE(r.emulationValid());
    EXPECT_EQ(r.stationDims(), (QList<int>{time, lat, lon}));
    EXPECT_EQ(r.stationDivisors(), (QList<int>{24, 6, 1}));

    struct Case
    {
        int station;
        int64_t t, y, x;
    } cases[] = {{0, 0, 0, 0}, {1, 0, 0, 1}, {5, 0, 0, 5}, {6, 0, 1, 0}, {24, 1, 0, 0}, {71, 2, 3, 5}};
    for (const Case &c : cases) {
        EXPECT_EQ(r.selectStation(c.station), 5) << c.station;
        EXPECT_EQ(r.d(time).fixedIndex, c.t) << c.station;
        EXPECT_EQ(r.d(lat).fixedIndex, c.y) << c.station;
        EXPECT_EQ(r.d(lon).fixedIndex, c.x) << c.station;
        EXPECT_EQ(r.d(depth).fixedIndex, 0) << c.station;
    }
}

TEST(NetCdfEmulation, SubsetsNumberStationsByStepFromTheFirstIndex)
{
    RecordReader r;
    const int station = r.dim("station", 40, RNcDimension::Y);
    const int z = r.dim("z", 7, RNcDimension::Z);
    r.coord(station);
    const int zv = r.coord(z);
    r.var("temp", {station, z});
    RNcDimension &s = r.d(station);
    s.strtIDX = 10;
    s.incIDX = 2;
    s.endIDX = 20;
    s.length = 6;

    ASSERT_TRUE(r.selectPrimaryVariable(zv));
    ASSERT_EQ(r.updateStationCount(), 6);
    r.selectStation(0);
    EXPECT_EQ(s.fixedIndex, 10);
    r.selectStation(1);
    EXPECT_EQ(s.fixedIndex, 12);
    r.selectStation(5);
    EXPECT_EQ(s.fixedIndex, 20);
}

TEST(NetCdfEmulation, LimitThinsBothHorizontalDimensionsByOneFactor)
{
    struct Case
    {
        bool shared;
        int limit;
        int64_t inc;
        int stations;
    } cases[] = {
        {false, 300000, 2, 250000},  // 1000 x 1000 grid: f = ceil(sqrt(3.33)) = 2
        {false, 1000000, 1, 1000000}, // already small enough
        {false, 10000, 10, 10000},    // f = 10
        {true, 300000, 4, 250000},    // one station dimension is stepped by f twice
    };
    for (const Case &c : cases) {
        RecordReader r;
        int lonDim, latDim, lonVar, latVar;
        if (c.shared) {
            lonDim = latDim = r.dim("station", 1000000, RNcDimension::Y);
            lonVar = r.var("lon", {lonDim}, "degrees_east");
            latVar = r.var("lat", {lonDim}, "degrees_north");
        } else {
            lonDim = r.dim("lon", 1000, RNcDimension::X);
            latDim = r.dim("lat", 1000, RNcDimension::Y);
            lonVar = r.coord(lonDim, "degrees_east");
            latVar = r.coord(latDim, "degrees_north");
            r.var("sst", {latDim, lonDim});
        }
        r.setPrimaryVariable(-1, 1, 0.0);
        r.setCoordinates(lonVar, latVar, lonDim, latDim);
        EXPECT_EQ(r.limitStationCount(c.limit), c.stations) << c.limit << " shared " << c.shared;
        EXPECT_EQ(r.d(lonDim).incIDX, c.inc);
        EXPECT_EQ(r.d(latDim).incIDX, c.inc);
        EXPECT_EQ(r.updateStationCount(), c.stations);
    }

    RecordReader none;
    none.dim("lon", 10, RNcDimension::X);
    EXPECT_EQ(none.limitStationCount(2), 0);
}

TEST(NetCdfEmulation, StationCountBeyondTheIntRangeIsRefused)
{
    RecordReader r;
    const int t = r.dim("time", 100000, RNcDimension::T);
    const int y = r.dim("y", 100000, RNcDimension::Y);
    const int x = r.dim("x", 1000, RNcDimension::X);
    r.var("huge", {t, y, x});
    r.setPrimaryVariable(-1, 1, 0.0);
    EXPECT_EQ(r.stationCount64(nullptr, nullptr), int64_t(100000) * 100000 * 1000);
    EXPECT_EQ(r.stationCount(nullptr, nullptr), INT_MAX);
    EXPECT_EQ(r.updateStationCount(), 0);
    EXPECT_FALSE(r.emulationValid());
    EXPECT_TRUE(r.stationDims().isEmpty());
}

TEST(NetCdfEmulation, RaggedStationsTakeTheirOffsetsAndBoundedCounts)
{
    struct Case
    {
        double counts[3];
        int expected[3];
    } cases[] = {
        {{3, 0, 7}, {3, 0, 7}},
        {{3, 0, 8}, {3, 0, 0}},     // runs one sample past the sample dimension
        {{-1, 1e30, 2}, {0, 0, 2}}, // negative and absurd counts
    };
    for (const Case &c : cases) {
        RecordReader r;
        const int obs = r.dim("obs", 10, RNcDimension::Z);
        const int profile = r.dim("profile", 3, RNcDimension::Y);
        const int z = r.var("z", {obs}, "m");
        r.var("temp", {obs}, "degC");
        r.var("lat", {profile}, "degrees_north");
        const int rowSize = r.var("row_size", {profile}, "", NC_INT);
        RNcVariable &count = r.v(rowSize);
        count.raggedSampleDim = obs;
        count.values = new double[3];
        count.valueCount = 3;
        count.raggedOffsets = new int64_t[3];
        int64_t offset = 0;
        for (int i = 0; i < 3; ++i) {
            count.values[i] = c.counts[i];
            count.raggedOffsets[i] = offset;
            offset += static_cast<int64_t>(c.counts[i] > 0 && c.counts[i] < 100 ? c.counts[i] : 0);
        }
        r.d(obs).isRagged = 1;
        r.d(obs).raggedCountVar = rowSize;
        r.setRagged(1);

        ASSERT_TRUE(r.selectPrimaryVariable(z));
        ASSERT_EQ(r.updateStationCount(), 3);
        EXPECT_EQ(r.stationDims(), QList<int>{profile});
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(r.selectStation(k), c.expected[k]) << "station " << k;
            EXPECT_EQ(r.d(obs).fixedIndex, count.raggedOffsets[k]);
            EXPECT_EQ(r.d(profile).fixedIndex, k);
        }
    }
}

TEST(NetCdfEmulation, CollectionVariablesFollowTypeFormatAndCompanions)
{
    RecordReader r;
    const int n = r.dim("n", 4, RNcDimension::Y);
    const int strlen8 = r.dim("strlen8", 8, RNcDimension::StringLength);
    const int f = r.var("psal", {n}, "psu", NC_FLOAT);
    const int d = r.var("temp", {n}, "degC", NC_DOUBLE);
    const int i = r.var("count", {n}, "", NC_SHORT);
    const int fmt = r.var("oxy", {n}, "umol/kg", NC_FLOAT);
    r.v(fmt).cFormatDigits = 3;
    const int c = r.var("name", {n, strlen8}, "", NC_CHAR);
    r.v(c).stringLength = 8;
    const int s = r.var("label", {n}, "", NC_STRING);
    const int qc = r.var("temp_qc", {n}, "", NC_BYTE);
    r.v(qc).flagOf = d;
    r.v(qc).flagScheme = 3;
    r.v(d).flagVar = qc;
    const int err = r.var("temp_err", {n}, "degC");
    r.v(err).errorOf = d;
    const int unusable = r.var("off", {n});
    r.v(unusable).isUsable = 0;
    // A text length no real file needs (a damaged header) is not offered.
    const int huge = r.var("huge", {n, strlen8}, "", NC_CHAR);
    r.v(huge).stringLength = INT_MAX;

    struct Case
    {
        int var;
        int digits, valueType, byteLength, scheme;
    } cases[] = {
        {f, 2, HUXVariable::DOUBLE, 8, 0},     {d, 4, HUXVariable::DOUBLE, 8, 3},
        {i, 0, HUXVariable::DOUBLE, 8, 0},     {fmt, 3, HUXVariable::DOUBLE, 8, 0},
        {c, 0, HUXVariable::TEXT, 9, 0},       {s, 2, HUXVariable::NCSTRING, 1, 0},
    };
    for (const Case &k : cases) {
        std::unique_ptr<HUXVariable> v(r.makeCollectionVariable(r.v(k.var), 0));
        ASSERT_TRUE(v) << r.v(k.var).name;
        EXPECT_EQ(v->label(), QString::fromLatin1(r.v(k.var).name));
        EXPECT_EQ(v->significantDigits(), k.digits) << r.v(k.var).name;
        EXPECT_EQ(v->valueType(), k.valueType) << r.v(k.var).name;
        EXPECT_EQ(v->byteLength(), k.byteLength) << r.v(k.var).name;
        EXPECT_EQ(v->qualityFlagSet() ? static_cast<int>(v->qualityFlagSet()->id()) : -1, k.scheme);
        EXPECT_EQ(v->varType(), HUXVariable::BASIC);
    }
    for (int none : {qc, err, unusable, huge})
        EXPECT_EQ(r.makeCollectionVariable(r.v(none), 0), nullptr) << r.v(none).name;

    // Stored digits replace the type's by position.
    r.digits() = {1, 5};
    std::unique_ptr<HUXVariable> v(r.makeCollectionVariable(r.v(f), 1));
    EXPECT_EQ(v->significantDigits(), 5);
}

TEST(NetCdfEmulation, SetUpPutsThePrimaryFirstThenLabelsThenTexts)
{
    Collection c;
    RecordReader r;
    r.setEmulatedCollection(c.c.get());
    const int z = r.dim("z", 3, RNcDimension::Z);
    const int st = r.dim("station", 2, RNcDimension::Y);
    const int strlen4 = r.dim("strlen4", 4, RNcDimension::StringLength);
    const int zv = r.coord(z, "m");
    const int name = r.var("name", {st, strlen4}, "", NC_CHAR);
    r.v(name).stringLength = 4;
    const int temp = r.var("temp", {st, z}, "degC");
    const int alk = r.var("alk", {st, z}, "umol/kg");
    const int sv = r.coord(st);
    // A generic name is labelled by its long name.
    const int generic = r.var("var7", {st, z});
    std::strcpy(r.v(generic).long_name, "Nitrate");

    ASSERT_TRUE(r.selectPrimaryVariable(zv));
    auto set = netCdfMetaSet();
    ASSERT_TRUE(r.setUpEmulation(set.get()));
    EXPECT_EQ(c.c->metaVariableCount(), 11);
    QStringList labels;
    for (HUXVariable *v : c.c->variables())
        labels << v->label();
    EXPECT_EQ(labels, (QStringList{"z", "Nitrate", "alk", "station", "temp", "name"}));
    EXPECT_EQ(r.varMap(), (QMap<int, int>{{0, zv}, {1, generic}, {2, alk}, {3, sv}, {4, temp}, {5, name}}));
    EXPECT_EQ(c.c->stationCount(), 2);
}

TEST(NetCdfEmulation, DummyPrimaryGivesItsValueToEveryStation)
{
    Collection c;
    RecordReader r;
    r.setEmulatedCollection(c.c.get());
    const int st = r.dim("station", 5, RNcDimension::Y);
    r.coord(st);
    r.var("temp", {st});
    r.setPrimaryVariable(-1, 1, 42.0);
    auto set = netCdfMetaSet();
    ASSERT_TRUE(r.setUpEmulation(set.get()));
    EXPECT_EQ(r.fillValue(), 0.0);
    EXPECT_EQ(r.mappedVariable(0), RNetCdfSource::FillVariable);
    ASSERT_GE(c.c->variableCount(), 1);
    EXPECT_EQ(c.c->variable(0)->label(), QStringLiteral("Dummy"));
    EXPECT_EQ(c.c->variable(0)->valueType(), HUXVariable::FLOAT);
    EXPECT_EQ(r.selectStation(3), 1);
    EXPECT_EQ(c.c->stationCount(), 5);
}

TEST(NetCdfEmulation, StationRecordNamesTheFileTheStationAndItsType)
{
    for (int samples : {250, 251}) {
        RCollection collection(QStringLiteral("emulated.dat"), QString());
        collection.replaceBackEnd(new PMemoryCollection(&collection, PCollection::GenericFormat));
        QList<HUXVariable *> meta = createMandatoryMetaVariablesFor(1);
        QList<HUXVariable *> data = {new HUXVariable(QStringLiteral("z"), QString(), 2, 0, HUXVariable::BASIC,
                                                     HUXVariable::DOUBLE, 8)};
        collection.create(meta, data, 0, 0, 0, 0, 0);
        deleteVariables(meta);
        deleteVariables(data);
        ASSERT_EQ(collection.HUXCollection::open(3, QString()), HUX::NoErr);

        RecordReader r;
        r.setEmulatedCollection(&collection);
        const int z = r.dim("z", samples, RNcDimension::Z);
        const int st = r.dim("station", 2, RNcDimension::Y);
        const int zv = r.coord(z);
        r.var("temp", {st, z});
        ASSERT_TRUE(r.selectPrimaryVariable(zv));
        ASSERT_EQ(r.updateStationCount(), 2);
        HUXStation station(&collection, 100);
        r.selectStation(1);
        ASSERT_TRUE(r.readStationRecord(station, 1));
        EXPECT_EQ(station.metaValueTextByType(HUXVariable::METATYPE), samples < 251 ? "B" : "C");
        EXPECT_EQ(station.metaValueTextByType(HUXVariable::METASTATION), "2");
        EXPECT_EQ(station.metaValueTextByType(HUXVariable::METACRUISE), "records.nc");
    }
}

namespace {

// A synthetic index variable, as the analysis gives a dimension without
// coordinate variable.
int indexVariable(RecordReader &r, int d)
{
    const int v = r.var(r.d(d).name, {d});
    r.v(v).isIndexVariable = 1;
    r.v(v).ncType = NC_INT;
    r.d(d).varID = v;
    return v;
}

} // namespace

TEST(NetCdfAutoSetUp, OneDimensionPerRoleTheOneMostVariablesUse)
{
    RecordReader r;
    const int st = r.dim("station", 4);
    const int few = r.dim("depth_a", 3, RNcDimension::Z);
    const int many = r.dim("depth_b", 5, RNcDimension::Z);
    const int tieA = r.dim("time_a", 2, RNcDimension::T);
    const int tieB = r.dim("time_b", 2, RNcDimension::T);
    const int unused = r.dim("unused", 7);
    r.d(unused).isNeeded = 0;
    r.var("lon", {st}, "degrees_east");
    r.var("lat", {st}, "degrees_north");
    r.var("a", {st, few});
    for (const char *name : {"b1", "b2", "b3"})
        r.var(name, {st, many});
    r.var("ta", {st, tieA});
    r.var("tb", {st, tieB});
    auto set = netCdfMetaSet();
    ASSERT_TRUE(r.autoSetUpEmulation(set.get()));
    EXPECT_EQ(r.d(st).isUsed, 1);
    EXPECT_EQ(r.d(few).isUsed, 0);
    EXPECT_EQ(r.d(many).isUsed, 1);
    EXPECT_EQ(r.d(tieA).isUsed, 0);
    EXPECT_EQ(r.d(tieB).isUsed, 1);
    EXPECT_EQ(r.d(unused).isUsed, 0);
    EXPECT_FALSE(r.v(2).isUsable); // "a" lies on a dimension left out
    EXPECT_TRUE(r.v(3).isUsable);
}

// Of several time axes the longest is used, though more variables lie on a
// shorter one (the daily means beside a mooring's full series), and the
// file's text names those left out.
TEST(NetCdfAutoSetUp, TheLongestTimeAxisAndTheOthersNamed)
{
    RecordReader r;
    const int full = r.dim("TIME", 48, RNcDimension::T);
    const int hourly = r.dim("TIME_HR", 8, RNcDimension::T);
    const int daily = r.dim("TIME_DY", 2, RNcDimension::T);
    const int lat = r.dim("LATITUDE", 1, RNcDimension::Y);
    const int lon = r.dim("LONGITUDE", 1, RNcDimension::X);
    const int depth = r.dim("DEPTH", 2, RNcDimension::Z);
    r.var("LATITUDE", {lat}, "degrees_north");
    r.var("LONGITUDE", {lon}, "degrees_east");
    r.coord(depth, "m");
    r.var("TEMP", {full, depth});
    r.var("WSPD", {hourly});
    for (const char *name : {"RAIN", "SWR", "AIRT"})
        r.var(name, {daily});
    auto set = netCdfMetaSet();
    ASSERT_TRUE(r.autoSetUpEmulation(set.get()));
    EXPECT_EQ(r.d(full).isUsed, 1);
    EXPECT_EQ(r.d(hourly).isUsed, 0);
    EXPECT_EQ(r.d(daily).isUsed, 0);
    EXPECT_EQ(r.stationCount(nullptr, nullptr), 48);
    const QString text = r.seriesNotShownText();
    EXPECT_TRUE(text.contains(QStringLiteral("the collection shows the series along TIME (48 steps); the series "
                                             "along TIME_HR (8 steps) and TIME_DY (2 steps) are not shown.")))
        << text.toStdString();
}

TEST(NetCdfAutoSetUp, PrimaryVariableByRoleScore)
{
    struct Case
    {
        const char *levelName;
        bool coordinate;
        bool samplesDimension;
        const char *expected;
    } cases[] = {
        {"n_levels", false, false, "n_levels"}, // the level's index variable
        {"depth", true, false, "depth"},
        {"depth", true, true, "sample"},        // the variable on "N_SAMPLES"
        {"level", false, false, "obs_time"},    // time beats a level without role
    };
    for (const Case &c : cases) {
        RecordReader r;
        const int st = r.dim("station", 6);
        const int t = r.dim("time", 6, RNcDimension::T);
        const int lev = r.dim(c.levelName, 10,
                              qstrcmp(c.levelName, "level") ? RNcDimension::Z : RNcDimension::NoRole);
        r.var("lon", {st}, "degrees_east");
        r.var("lat", {st}, "degrees_north");
        r.var("obs_time", {t}, "");
        if (c.coordinate)
            r.coord(lev, "m");
        else
            indexVariable(r, lev);
        r.var("temp", {st, lev}, "degC");
        if (c.samplesDimension) {
            const int ns = r.dim("N_SAMPLES", 3);
            r.var("sample", {ns});
            r.var("temp_s", {st, ns});
        }
        auto set = netCdfMetaSet();
        ASSERT_TRUE(r.autoSetUpEmulation(set.get())) << c.levelName;
        int id = -9;
        r.getPrimaryVariable(&id, nullptr, nullptr);
        const QString name = id >= 0 ? QString::fromLatin1(r.v(id).name) : QStringLiteral("Dummy");
        EXPECT_EQ(name, QLatin1String(c.expected)) << c.levelName;
        EXPECT_GT(r.updateStationCount(), 0);
    }
}

TEST(NetCdfAutoSetUp, NeedsPositionsAndThinsLargeGrids)
{
    RecordReader none;
    const int st = none.dim("station", 4);
    none.var("lon", {st}, "degrees_east");
    none.var("temp", {st}, "degC");
    auto set = netCdfMetaSet();
    EXPECT_FALSE(none.autoSetUpEmulation(set.get()));

    RecordReader grid;
    const int lat = grid.dim("lat", 100, RNcDimension::Y);
    const int lon = grid.dim("lon", 100, RNcDimension::X);
    grid.coord(lat, "degrees_north");
    grid.coord(lon, "degrees_east");
    grid.var("sst", {lat, lon}, "degC");
    ASSERT_TRUE(grid.autoSetUpEmulation(set.get(), 2500));
    EXPECT_EQ(grid.d(lon).incIDX, 2);
    EXPECT_EQ(grid.d(lat).incIDX, 2);
    EXPECT_EQ(grid.updateStationCount(), 2500);
    // Only the horizontal axes: no candidate, a constant primary variable.
    int id = 0;
    grid.getPrimaryVariable(&id, nullptr, nullptr);
    EXPECT_EQ(id, -1);
}

// LATITUDE, LONGITUDE and POSITION dimensions as long as TIME (a moving
// platform's OceanSITES file) follow the stations along TIME, with values
// read at the station's index, in station reads and in level reads. The
// same lengths with a variable across the dimensions make a grid, whose
// stations step along each of them as before.
TEST(NetCdfAutoSetUp, PositionDimensionsAsLongAsTimeFollowItsStations)
{
    for (const bool grid : {false, true}) {
        SCOPED_TRACE(grid ? "grid" : "moving platform");
        RecordReader r;
        const int time = r.dim("TIME", 5, RNcDimension::T);
        const int depth = r.dim("DEPTH", 1, RNcDimension::Z);
        const int lat = r.dim("LATITUDE", 5, RNcDimension::Y);
        const int lon = r.dim("LONGITUDE", 5, RNcDimension::X);
        const int position = r.dim("POSITION", 5);
        r.setValues(r.coord(time, "days since 1950-01-01T00:00:00Z"), {1, 2, 3, 4, 5});
        r.setValues(r.coord(depth, "m"), {0.5});
        const int latVar = r.coord(lat, "degrees_north");
        const int lonVar = r.coord(lon, "degrees_east");
        r.setValues(latVar, {40, 41, 42, 43, 44});
        r.setValues(lonVar, {-10, -11, -12, -13, -14});
        const int system = r.var("POSITIONING", {position});
        r.setValues(system, {7, 8, 9, 10, 11});
        if (grid)
            r.var("TEMP", {time, depth, lat, lon}, "degC");
        else
            r.var("TEMP", {time, depth}, "degC");
        auto set = netCdfMetaSet();
        ASSERT_TRUE(r.autoSetUpEmulation(set.get()));
        if (grid) {
            EXPECT_TRUE(r.recordDims().isEmpty());
            EXPECT_EQ(r.stationDims(), (QList<int>{time, lat, lon}));
            EXPECT_EQ(r.updateStationCount(), 125);
            r.selectStation(7); // time 0, latitude 1, longitude 2
            EXPECT_EQ(r.d(lat).fixedIndex, 1);
            EXPECT_EQ(r.d(lon).fixedIndex, 2);
            continue;
        }
        EXPECT_EQ(r.stationDims(), QList<int>{time});
        EXPECT_EQ(r.recordDims(), (QMap<int, int>{{lat, time}, {lon, time}, {position, time}}));
        ASSERT_EQ(r.updateStationCount(), 5);
        RNcHyperslab h;
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            r.selectStation(i);
            double x = -1, y = -1;
            r.stationPosition(&x, &y, h);
            EXPECT_EQ(y, 40 + i);
            EXPECT_EQ(x, 350 - i);
            double p = -1;
            ASSERT_EQ(r.readStationValues(system, 1, &p), 1);
            EXPECT_EQ(p, 7 + i);
        }
        std::vector<double> level(5, -1);
        const std::vector<int> map{0, 1, 2, 3, 4};
        ASSERT_EQ(r.readLevelValues(latVar, 0, 5, map.data(), level.data()), 5);
        EXPECT_EQ(level, (std::vector<double>{40, 41, 42, 43, 44}));
        HUXDomain domain;
        r.dataDomain(domain, true);
        EXPECT_EQ(domain.latExtent(), 4);
        EXPECT_EQ(domain.lonExtent(), 4);
    }
}

// --- Files made by ncgen, compared with what Python's netCDF4 reads ---------

namespace {

struct ExpectedStation
{
    double lon = 0, lat = 0, day = 0;
    std::vector<double> values;
};

// netCDF4 (Debian's python3) reads the same file independently: per
// station the longitude (moved into 0..360), the latitude, the date and time
// of the station's time value, and the samples of temp (masked: -1e10).
std::vector<ExpectedStation> expectedStations(const QString &file, const QString &layout, bool *ok)
{
    const QString script = QStringLiteral(R"(
import netCDF4, numpy
ds = netCDF4.Dataset(%1)
layout = %2
lon, lat, time = ds['lon'][:], ds['lat'][:], ds['time'][:]
temp = ds['temp'][:]
def values(a):
    return [(-1e10 if numpy.ma.is_masked(v) else float(v)) for v in a]
rows = []
if layout == 'profile':
    for k in range(len(lon)):
        rows.append((lon[k], lat[k], time[k], values(temp[k, :])))
elif layout == 'trajectory':
    rows.append((lon[0], lat[0], time[0], values(temp[:])))
elif layout == 'ragged':
    o = 0
    for k, n in enumerate(ds['row_size'][:]):
        rows.append((lon[k], lat[k], time[k], values(temp[o:o + n])))
        o += n
elif layout == 'grid':
    for t in range(len(time)):
        for y in range(len(lat)):
            for x in range(len(lon)):
                rows.append((lon[x], lat[y], time[t], values(temp[t, :, y, x])))
units = ds['time'].units
for lo, la, ti, vs in rows:
    d = netCDF4.num2date(ti, units)
    lo = float(lo) + (360 if lo < 0 else 0)
    print(lo, float(la), d.year, d.month, d.day, d.hour, d.minute, d.second + d.microsecond / 1e6, len(vs), *vs)
)")
                               .arg(QLatin1Char('"') + file + QLatin1Char('"'),
                                    QLatin1Char('"') + layout + QLatin1Char('"'));
    const std::vector<double> numbers = testsupport::runPythonNumbers(script, ok);
    std::vector<ExpectedStation> out;
    size_t i = 0;
    while (i + 9 <= numbers.size()) {
        ExpectedStation s;
        s.lon = numbers[i];
        s.lat = numbers[i + 1];
        s.day = absoluteDay(int(numbers[i + 2]), int(numbers[i + 3]), int(numbers[i + 4]))
                + dayFraction(int(numbers[i + 5]), int(numbers[i + 6]), numbers[i + 7]);
        const size_t n = size_t(numbers[i + 8]);
        i += 9;
        for (size_t k = 0; k < n && i < numbers.size(); ++k)
            s.values.push_back(numbers[i++]);
        out.push_back(s);
    }
    return out;
}

struct EmulatedStation
{
    int samples = 0;
    double lon = 0, lat = 0, day = 0;
    std::vector<double> values;
};

// What the emulation delivers for every station: its samples of temp, its
// position and time.
std::vector<EmulatedStation> emulatedStations(RNetCdfFileReader &r, int stations)
{
    std::vector<EmulatedStation> out;
    const int temp = r.variableIndex("temp");
    for (int k = 0; k < stations; ++k) {
        EmulatedStation s;
        s.samples = r.selectStation(k);
        RNcHyperslab h;
        const int64_t n = r.stationHyperslab(temp, h);
        s.values.assign(size_t(std::max<int64_t>(n, 0)), 0.0);
        if (n > 0)
            r.readValues(temp, h, int(n), s.values.data());
        r.stationPosition(&s.lon, &s.lat, h);
        s.day = r.stationTime(h);
        out.push_back(s);
    }
    return out;
}

QString makeFixture(const QTemporaryDir &dir, const char *stem)
{
    QString error;
    const QString file = ncfixture::makeNc(dir.path(), QString::fromLatin1(stem),
                                           QString::fromLatin1(stem) + QStringLiteral(".cdl"),
                                           QStringLiteral("nc3"), &error);
    EXPECT_FALSE(file.isEmpty()) << error.toStdString();
    return file;
}

} // namespace

TEST(NetCdfEmulationFiles, AutomaticSetUpGivesTheStationsNetCdf4Reads)
{
    struct Case
    {
        const char *stem;
        const char *layout;
        const char *primary;
        int stations;
    } cases[] = {
        {"ncemulation_profile", "profile", "z", 3},
        {"ncemulation_trajectory", "trajectory", "time", 1},
        {"ncemulation_ragged", "ragged", "z", 3},
        {"ncemulation_grid", "grid", "depth", 12},
    };
    if (!testsupport::pythonHas({QStringLiteral("netCDF4"), QStringLiteral("numpy")}))
        GTEST_SKIP() << "python3 netCDF4 is not installed";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stem);
        QTemporaryDir dir;
        const QString file = makeFixture(dir, c.stem);
        RNetCdfFileReader r(nullptr, file, QString());
        ASSERT_TRUE(r.readHeader());
        auto set = netCdfMetaSet();
        ASSERT_TRUE(r.autoSetUpEmulation(set.get()));
        Collection collection;
        r.setEmulatedCollection(collection.c.get());
        ASSERT_TRUE(r.setUpEmulation(set.get()));
        EXPECT_EQ(collection.c->stationCount(), c.stations);
        EXPECT_EQ(collection.c->variable(0)->label(), QLatin1String(c.primary));

        bool ok = false;
        const std::vector<ExpectedStation> expected = expectedStations(file, QLatin1String(c.layout), &ok);
        ASSERT_TRUE(ok);
        ASSERT_EQ(int(expected.size()), c.stations);
        const std::vector<EmulatedStation> got = emulatedStations(r, c.stations);
        for (int k = 0; k < c.stations; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(got[k].samples, int(expected[k].values.size()));
            EXPECT_NEAR(got[k].lon, expected[k].lon, 1e-4);
            EXPECT_NEAR(got[k].lat, expected[k].lat, 1e-4);
            EXPECT_NEAR(got[k].day, expected[k].day, 1e-6);
            ASSERT_EQ(got[k].values.size(), expected[k].values.size());
            for (size_t i = 0; i < got[k].values.size(); ++i)
                EXPECT_NEAR(got[k].values[i], expected[k].values[i], 1e-4) << "sample " << i;
        }
    }
}

TEST(NetCdfEmulationFiles, FilteredLevelsDropBadFlagsAndValuesOutOfRange)
{
    QTemporaryDir dir;
    const QString file = makeFixture(dir, "ncemulation_flags");
    RNetCdfFileReader r(nullptr, file, QString());
    ASSERT_TRUE(r.readHeader());
    auto set = netCdfMetaSet();
    ASSERT_TRUE(r.autoSetUpEmulation(set.get()));
    ASSERT_TRUE(r.setUpEmulation(set.get()));
    const int temp = r.variableIndex("temp");
    const int qc = r.variableIndex("temp_qc");
    ASSERT_EQ(r.variable(temp)->flagVar, qc);
    // The flags are small numbers: stored as the characters "0" to "9".
    EXPECT_EQ(r.variable(qc)->flagOffset, 48);
    const int tempColumn = r.varMap().key(temp, -1);
    const int psalColumn = r.varMap().key(r.variableIndex("psal"), -1);
    ASSERT_GE(tempColumn, 0);
    ASSERT_GE(psalColumn, 0);

    HUXSampleFilter filter;
    QBitArray good = HUXSampleFilter::allFlags();
    good.fill(false);
    good.setBit('1');
    filter.setAcceptedFlags(tempColumn, good);
    filter.setValueRange(psalColumn, 30.0, 35.5);
    const int map[] = {0, 1, 2};
    struct Case
    {
        int level;
        int count;
        double values[3];
    } cases[] = {
        {0, 1, {10, -1e10, -1e10}}, // station 1's flag is 4, station 2's salinity 36
        {1, 3, {9, 10, 11}},
    };
    for (const Case &c : cases) {
        double out[3] = {0, 0, 0};
        EXPECT_EQ(r.readFilteredLevelValues(temp, tempColumn, c.level, 3, map, out, filter), c.count);
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(out[i], c.values[i]) << "level " << c.level << " station " << i;
    }
    double none[3];
    EXPECT_EQ(r.readFilteredLevelValues(-1, tempColumn, 0, 3, map, none, filter), 0);
    EXPECT_EQ(none[0], -1e10);
}

TEST(NetCdfEmulationFiles, StationRecordsCarryTheAssociatedMetaValues)
{
    // Cruise names in UTF-8 and in Windows-1252 bytes ("\351" is é there),
    // padded with zero bytes as ncgen stores short texts; a generic name
    // ("var9") is known by its long name.
    const QString cdl = QStringLiteral(R"(netcdf meta {
dimensions:
	station = 3 ;
	z = 2 ;
	strlen = 12 ;
variables:
	char cruise(station, strlen) ;
	double time(station) ;
		time:units = "hours since 2001-02-03 04:00:00" ;
	float lat(station) ;
		lat:units = "degrees_north" ;
	float lon(station) ;
		lon:units = "degrees_east" ;
	float var9(station) ;
		var9:long_name = "Bot. Depth" ;
		var9:units = "m" ;
	float z(z) ;
		z:axis = "Z" ;
	float temp(station, z) ;
data:
 cruise = "  Météo 1 ", "Mer\351e", "" ;
 time = 0, 30.5, 48 ;
 lat = 1, 2, 3 ;
 lon = -1, 182, 3 ;
 var9 = 100, 200, 300 ;
 z = 0, 1 ;
 temp = 1, 2, 3, 4, 5, 6 ;
})");
    QTemporaryDir dir;
    QString error;
    const QString file = ncfixture::makeNc(dir.path(), QStringLiteral("meta"), cdl, QStringLiteral("nc3"), &error);
    ASSERT_FALSE(file.isEmpty()) << error.toStdString();

    RCollection collection(QStringLiteral("emulated.dat"), QString());
    collection.replaceBackEnd(new PMemoryCollection(&collection, PCollection::GenericFormat));
    QList<HUXVariable *> meta = createMandatoryMetaVariablesFor(1);
    meta.append(RMetaVarTemplates::createBotDepthVariable());
    QList<HUXVariable *> data = {new HUXVariable(QStringLiteral("z"), QString(), 2, 0, HUXVariable::BASIC,
                                                 HUXVariable::DOUBLE, 8)};
    collection.create(meta, data, 0, 0, 0, 0, 0);
    auto set = std::make_unique<HUXVariableSet>(cloneVariables(meta), QList<HUXVariable *>(), 0,
                                                QMap<int, int>(), 0, 0, 0, 0);
    deleteVariables(meta);
    deleteVariables(data);
    ASSERT_EQ(collection.HUXCollection::open(3, QString()), HUX::NoErr);

    RNetCdfFileReader r(nullptr, file, QString());
    ASSERT_TRUE(r.readHeader());
    ASSERT_TRUE(r.autoSetUpEmulation(set.get()));
    r.setEmulatedCollection(&collection);
    ASSERT_EQ(r.updateStationCount(), 3);

    struct Case
    {
        const char *cruise;
        double lon, lat;
        int year, month, day, hour, minute;
        double botDepth;
    } cases[] = {
        {"Météo 1", -1, 1, 2001, 2, 3, 4, 0, 100},
        {"Merée", 182, 2, 2001, 2, 4, 10, 30, 200},
        {"meta.nc", 3, 3, 2001, 2, 5, 4, 0, 300}, // no text: the file name stays
    };
    for (int k = 0; k < 3; ++k) {
        const Case &c = cases[k];
        HUXStation station(&collection, 100);
        r.selectStation(k);
        ASSERT_TRUE(r.readStationRecord(station, k));
        EXPECT_EQ(station.metaValueTextByType(HUXVariable::METACRUISE), QString::fromUtf8(c.cruise)) << k;
        // The index variable of the dimension "station" matches the label
        // "Station" and gives the station its index.
        EXPECT_EQ(station.metaValueTextByType(HUXVariable::METASTATION), QString::number(k));
        EXPECT_NEAR(station.metaValueByType(HUXVariable::METALONGITUDE), c.lon, 1e-4) << k;
        EXPECT_NEAR(station.metaValueByType(HUXVariable::METALATITUDE), c.lat, 1e-4) << k;
        EXPECT_EQ(station.metaValueByType(HUXVariable::METAYEAR), c.year) << k;
        EXPECT_EQ(station.metaValueByType(HUXVariable::METAMONTH), c.month) << k;
        EXPECT_EQ(station.metaValueByType(HUXVariable::METADAY), c.day) << k;
        EXPECT_EQ(station.metaValueByType(HUXVariable::METAHOUR), c.hour) << k;
        EXPECT_EQ(station.metaValueByType(HUXVariable::METAMINUTE), c.minute) << k;
        EXPECT_NEAR(station.metaValueByType(HUXVariable::METABOTDEPTH), c.botDepth, 1e-4) << k;
    }
}

TEST(NetCdfEmulationFiles, StringVariablesFeedTextMetaVariables)
{
    const QString cdl = QStringLiteral(R"(netcdf strings {
dimensions:
	station = 2 ;
variables:
	string cruise(station) ;
	float lat(station) ;
		lat:units = "degrees_north" ;
	float lon(station) ;
		lon:units = "degrees_east" ;
	float temp(station) ;
data:
 cruise = "  North  Sea ", "Océan" ;
 lat = 55, 56 ;
 lon = 3, 4 ;
 temp = 8, 9 ;
})");
    QTemporaryDir dir;
    QString error;
    const QString file = ncfixture::makeNc(dir.path(), QStringLiteral("strings"), cdl, QStringLiteral("nc4"), &error);
    ASSERT_FALSE(file.isEmpty()) << error.toStdString();

    RCollection collection(QStringLiteral("emulated.dat"), QString());
    collection.replaceBackEnd(new PMemoryCollection(&collection, PCollection::GenericFormat));
    QList<HUXVariable *> meta = createMandatoryMetaVariablesFor(1);
    QList<HUXVariable *> data = {new HUXVariable(QStringLiteral("Dummy"), QString(), 2, 0, HUXVariable::BASIC,
                                                 HUXVariable::FLOAT, 4)};
    collection.create(meta, data, 0, 0, 0, 0, 0);
    auto set = std::make_unique<HUXVariableSet>(cloneVariables(meta), QList<HUXVariable *>(), 0,
                                                QMap<int, int>(), 0, 0, 0, 0);
    deleteVariables(meta);
    deleteVariables(data);
    ASSERT_EQ(collection.HUXCollection::open(3, QString()), HUX::NoErr);

    RNetCdfFileReader r(nullptr, file, QString());
    ASSERT_TRUE(r.readHeader());
    ASSERT_TRUE(r.autoSetUpEmulation(set.get()));
    r.setEmulatedCollection(&collection);
    ASSERT_GT(r.updateStationCount(), 0);
    const char *expected[] = {"North Sea", "Océan"};
    for (int k = 0; k < r.updateStationCount(); ++k) {
        HUXStation station(&collection, 100);
        r.selectStation(k);
        ASSERT_TRUE(r.readStationRecord(station, k));
        EXPECT_EQ(station.metaValueTextByType(HUXVariable::METACRUISE), QString::fromUtf8(expected[k])) << k;
    }
    // The collection's own question: the text as stored, found by label.
    r.selectStation(0);
    QString text;
    r.readStringValue(text, collection.metaVariableByType(HUXVariable::METACRUISE), 0);
    EXPECT_EQ(text, QStringLiteral("  North  Sea "));
    r.readStringValue(text, collection.metaVariableByType(HUXVariable::METALATITUDE), 0);
    EXPECT_TRUE(text.isEmpty());
}

TEST(NetCdfEmulation, CruiseOfARemoteSourceIsTheUrlsFileNameWithoutCredentials)
{
    // The side folder of a URL lies below the working folder when no user
    // folder is known; keep it in a temporary one.
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    {
        RCollection collection(QStringLiteral("emulated.dat"), QString());
        collection.replaceBackEnd(new PMemoryCollection(&collection, PCollection::GenericFormat));
        QList<HUXVariable *> meta = createMandatoryMetaVariablesFor(1);
        QList<HUXVariable *> data = {new HUXVariable(QStringLiteral("Dummy"), QString(), 2, 0,
                                                     HUXVariable::BASIC, HUXVariable::FLOAT, 4)};
        collection.create(meta, data, 0, 0, 0, 0, 0);
        deleteVariables(meta);
        deleteVariables(data);
        ASSERT_EQ(collection.HUXCollection::open(3, QString()), HUX::NoErr);

        RNetCdfFileReader r(nullptr, QStringLiteral("https://user:secret@data.example.org/dodsC/argo/6901.nc?x=1"),
                            QString());
        ASSERT_TRUE(r.isRemote());
        r.setEmulatedCollection(&collection);
        HUXStation station(&collection, 100);
        ASSERT_TRUE(r.readStationRecord(station, 0));
        const QString cruise = station.metaValueTextByType(HUXVariable::METACRUISE);
        EXPECT_EQ(cruise, QStringLiteral("6901.nc"));
        EXPECT_FALSE(cruise.contains(QStringLiteral("secret")));
    }
    QDir::setCurrent(previous);
}

} // namespace rnetcdfemulation_test
