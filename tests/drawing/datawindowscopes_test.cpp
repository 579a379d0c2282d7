// What each scope of data window loads from a meridional section of 20 CTD
// stations along 30 W (pressure, temperature, salinity, oxygen) and three
// stations along 50 W: STATION windows on the picked stations, SCATTER
// windows of potential temperature against salinity, SECTION windows along
// the line and SURFACE windows on isosurfaces, each under sample filters and
// station selections. Expected samples come from the generator; derived and
// isosurface values from a second, plain station read of the collection.
// A netCDF-backed collection loads through its level-wise fast path and
// gives what the plain read gives.

#include "meridionalsection.h"
#include "testsupport.h"

#include "allkinds.h"
#include "drvdvartypes.h"
#include "huxsamplefilter.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "rcollectionfilereader.h"
#include "rdatawindow.h"
#include "rdrvdvariable.h"
#include "rdrvdvariableset.h"
#include "rgeographicmap.h"
#include "risostationlist.h"
#include "risosurface.h"
#include "risosurfacevar.h"
#include "rmessagelog.h"
#include "rprojector.h"
#include "rsection.h"
#include "rsectionowner.h"
#include "rstation.h"

#include <QBitArray>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

namespace datawindowscopes_test {

namespace {

typedef HUXVariable V;
typedef RDataWindow DW;
using namespace meridional;

// (listed station index, sample, raw x, raw y, z) of a loaded value.
typedef std::tuple<int, int, double, double, double> Loaded;

void expectSame(const std::vector<Loaded> &got, const std::vector<Loaded> &want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "value " << i);
        EXPECT_EQ(std::get<0>(got[i]), std::get<0>(want[i]));
        EXPECT_EQ(std::get<1>(got[i]), std::get<1>(want[i]));
        EXPECT_NEAR(std::get<2>(got[i]), std::get<2>(want[i]), 1e-6);
        EXPECT_NEAR(std::get<3>(got[i]), std::get<3>(want[i]), 1e-6);
        EXPECT_NEAR(std::get<4>(got[i]), std::get<4>(want[i]), 1e-6);
    }
}

// What a window holds, raw values through its projector undone.
std::vector<Loaded> loadedValues(const DW &w)
{
    std::vector<Loaded> out;
    for (int i = 0; i < w.estimator.count; ++i) {
        double x = w.estimator.x[i], y = w.estimator.y[i];
        if (w.projector)
            w.projector->unproject(x, y);
        out.emplace_back(w.buffers.stationIdOfPoint(i), w.buffers.sampleIndex[i], x, y,
                         w.estimator.value[i]);
    }
    return out;
}

class DataWindowScopesTest : public CollectionSuite<DataWindowScopesTest>
{
protected:

    void SetUp() override
    {
        openCollection();
        if (HasFatalFailure())
            return;

        canvas = std::make_unique<RWindow>(nullptr, &device);
        view.canvas = canvas.get();
        iso = std::make_unique<RIsoSurface>(collection.get(), &view.listed, nullptr);
        view.iso = iso.get();
        map.collection = collection.get();
        map.variables = &derived;
        section = std::make_unique<RSection>(&map);
        view.sectionOfMap = section.get();
    }
    void TearDown() override
    {
        section.reset();
        iso.reset();
        derived.clear(false);
        collection.reset();
    }

    std::unique_ptr<DW> window(DW::WindowScope scope, int x, int y, int z)
    {
        auto w = std::make_unique<DW>(&view, collection.get(), nullptr, &device, scope, 10.0, 2.0,
                                      8.0, 3.0, x, false, y, true, z, false);
        EXPECT_TRUE(w->setAxisRanges(-1000.0, 1000.0, 500.0, -500.0, 0, 0));
        return w;
    }

    // A variable's values at a station as a plain station read gives them.
    std::vector<double> plainValues(int id, int station, const HUXSampleFilter &filter)
    {
        RStation s(collection.get(), 100);
        s.setSampleFilter(filter);
        if (s.readData(station) != HUX::NoErr)
            return {};
        const double *v = s.varValues(collection->variable(id), true);
        return v ? std::vector<double>(v, v + s.sampleCount()) : std::vector<double>();
    }

    QImage device{800, 600, QImage::Format_ARGB32};
    std::unique_ptr<RWindow> canvas;
    ScopeView view;
    std::unique_ptr<RIsoSurface> iso;
    SectionMap map;
    std::unique_ptr<RSection> section;
};


QVector<int> range(int from, int to)
{
    QVector<int> v;
    for (int i = from; i < to; ++i)
        v.append(i);
    return v;
}

// Every scope but SURFACE: the samples of the loaded stations in load order,
// those with x and y present under the filter; z may be missing.
TEST_F(DataWindowScopesTest, SampleWindowsLoadExactlyTheExpectedSamples)
{
    QBitArray notBad(128, true);
    notBad.clearBit('4');
    struct Case
    {
        const char *name;
        DW::WindowScope scope;
        QVector<int> listed, picked;
        int x, y, z; // -1 theta, NoVar none
        double pMin, pMax; // a pressure range filter unless pMin < 0
        bool goodSalinity; // a quality filter on salinity
        QVector<int> stations; // loaded, in order
    };
    const QVector<int> line = range(0, LineStations);
    QVector<int> reversed = range(0, StationTotal);
    std::reverse(reversed.begin(), reversed.end());
    const Case cases[] = {
        {"station picks, upper 150 dbar", DW::STATION, reversed, {3, 17, 8, 21}, Oxygen, Pressure,
         Temperature, 0, 150, false, {3, 17, 8, 21}},
        {"station picks the map does not list", DW::STATION, {0, 1}, {9, 0}, Temperature,
         Pressure, NoVar, -1, 0, false, {9, 0}},
        {"theta-S of every station", DW::SCATTER, reversed, {}, Salinity, -1, Oxygen, -1, 0,
         false, reversed},
        {"theta-S with good salinity", DW::SCATTER, reversed, {}, Salinity, -1, Oxygen, -1, 0,
         true, reversed},
        {"theta-S of a selection, 50 to 200 dbar", DW::SCATTER, {5, 2, 14, 22}, {}, Salinity, -1,
         NoVar, 50, 200, false, {5, 2, 14, 22}},
        {"section of the whole line", DW::SECTION, reversed, {}, RVarSpec::SectionCoordinateId,
         Pressure, Oxygen, -1, 0, false, line},
        {"section below 100 dbar with good salinity", DW::SECTION, reversed, {},
         RVarSpec::SectionCoordinateId, Salinity, Temperature, 100, 1000, true, line},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view.listed.stations = c.listed;
        view.picked = c.picked;
        map.shown = c.listed;
        const int x = c.x == -1 ? thetaId : c.x, y = c.y == -1 ? thetaId : c.y;
        if (c.scope == DW::SECTION) {
            const double lon[2] = {-30.0, -30.0}, lat[2] = {-50.0, 50.0};
            section->setTrack(lon, lat, 2);
            section->setProperties(QString(), QStringLiteral("Line"), RSection::Distance,
                                   RSection::StationDepths, 8, 200.0 / RSection::WidthUnitKm);
            ASSERT_TRUE(section->computeStations());
            ASSERT_NE(collection->variable(RVarSpec::SectionCoordinateId), nullptr);
        }
        auto w = window(c.scope, x, y, c.z);
        HUXSampleFilter filter;
        if (c.pMin >= 0) {
            ASSERT_TRUE(filter.setValueRange(Pressure, c.pMin, c.pMax));
        }
        if (c.goodSalinity) {
            ASSERT_TRUE(filter.setAcceptedFlags(Salinity, notBad));
        }
        w->setSampleFilter(filter);

        std::vector<Loaded> want;
        for (int k = 0; k < c.stations.size(); ++k) {
            const int i = c.stations[k];
            // Theta as the plain read gives it, under the same filter.
            const std::vector<double> theta = plainValues(thetaId, i, filter);
            ASSERT_EQ(static_cast<int>(theta.size()), samplesOf(i));
            const double coordinate =
                c.scope == DW::SECTION ? section->stationCoordinates().value(k, M) : M;
            auto at = [&](int var, int s) {
                if (var == thetaId)
                    return theta[static_cast<size_t>(s)];
                if (var == RVarSpec::SectionCoordinateId)
                    return coordinate;
                if (var == NoVar)
                    return M;
                const double p = value(Pressure, i, s);
                if (c.pMin >= 0 && (p < c.pMin || p > c.pMax))
                    return M;
                if (var == Salinity && c.goodSalinity && flagOf(Salinity, i, s) == '4')
                    return M;
                return value(var, i, s);
            };
            for (int s = 0; s < samplesOf(i); ++s) {
                const double xv = at(x, s), yv = at(y, s);
                if (xv == M || yv == M)
                    continue;
                // The window names a station by its place in the map's list.
                const int listedAt = c.listed.indexOf(i);
                want.emplace_back(listedAt, s, xv, yv, at(c.z, s));
            }
        }
        ASSERT_FALSE(want.empty());
        EXPECT_EQ(w->loadData(), static_cast<int>(want.size()));
        expectSame(loadedValues(*w), want);
        if (c.scope == DW::SECTION) {
            // In section order the distances grow.
            EXPECT_LT(w->loadedRanges[0], w->loadedRanges[1]);
            EXPECT_NEAR(w->loadedRanges[0], section->stationCoordinates().first(), 1e-9);
        }
    }
    // Theta really is the potential temperature: below the surface it is
    // colder than the in-situ temperature, at 0 dbar equal to it.
    const std::vector<double> theta = plainValues(thetaId, 1, HUXSampleFilter());
    EXPECT_NEAR(theta[0], value(Temperature, 1, 0), 1e-4);
    EXPECT_LT(theta[7], value(Temperature, 1, 7));
    EXPECT_GT(theta[7], value(Temperature, 1, 7) - 0.1);
}

// SURFACE windows: one value per listed station, from the isosurface
// variables; a station without x or y, or without z when there is a z
// variable, is left out.
TEST_F(DataWindowScopesTest, SurfaceWindowsLoadOneValuePerStationOnTheIsosurface)
{
    view.listed.stations = range(0, StationTotal);
    // Isosurface variables 4 and 5: temperature and oxygen at 110 dbar.
    const int t110 = iso->add(new RIsoSurfaceVar(iso.get(), Temperature, Pressure, 110.0),
                              HUX::MissingInt);
    const int o110 = iso->add(new RIsoSurfaceVar(iso.get(), Oxygen, Pressure, 110.0),
                              HUX::MissingInt);
    ASSERT_EQ(t110, 4);
    ASSERT_EQ(o110, 5);
    EXPECT_EQ(DW::isoSurfaceVariableId(iso.get(), DW::isoSurfaceVariable(iso.get(), o110)), o110);
    EXPECT_EQ(DW::isoSurfaceVariable(iso.get(), RVarSpec::LongitudeId), nullptr);
    EXPECT_EQ(DW::isoSurfaceVariableId(iso.get(), nullptr), -1);
    auto linear = [](int var, int i, double p) {
        return value(var, i, 0) + (value(var, i, 1) - value(var, i, 0)) * p / 25.0;
    };
    struct Case
    {
        const char *name;
        int x, y, z;
        double pMax; // the set's pressure filter unless < 0
        QVector<int> skipped;
    };
    // Station 7 never reaches 110 dbar; station 11 has no oxygen. Stations
    // 3, 9 and 18 lack oxygen at 125 dbar, and with fewer than a tenth of
    // their values missing only the samples that bracket 110 dbar count;
    // stations with more gaps interpolate on levels and keep a value.
    const QVector<int> noOxygen = {3, 7, 9, 11, 18};
    const Case cases[] = {
        {"latitude against temperature at 110 dbar, oxygen colour", 1, t110, o110, -1, noOxygen},
        {"without z only the shallow cast is left out", 1, t110, NoVar, -1, {7}},
        {"longitude against oxygen", 0, o110, NoVar, -1, noOxygen},
        {"a filter above 110 dbar leaves nothing", 1, t110, NoVar, 100, range(0, StationTotal)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HUXSampleFilter filter;
        if (c.pMax >= 0)
            filter.setValueRange(Pressure, 0, c.pMax);
        iso->setSampleFilter(filter);
        auto w = std::make_unique<DW>(&view, collection.get(), nullptr, &device, DW::SURFACE,
                                      10.0, 2.0, 8.0, 3.0, c.x, false, c.y, false, c.z, false);
        ASSERT_TRUE(w->setAxisRanges(-1000.0, 1000.0, -1000.0, 1000.0, 0, 0));
        std::vector<Loaded> want;
        for (int i = 0; i < StationTotal; ++i) {
            if (c.skipped.contains(i))
                continue;
            auto of = [&](int id) {
                // Without a map the collection's convention: 0 .. 360 E.
                if (id == 0)
                    return stationLon(i) + 360.0;
                if (id == 1)
                    return stationLat(i);
                if (id == t110)
                    return linear(Temperature, i, 110.0);
                if (id == o110)
                    return linear(Oxygen, i, 110.0);
                return M;
            };
            want.emplace_back(i, 0, of(c.x), of(c.y), of(c.z));
        }
        EXPECT_EQ(w->loadData(), static_cast<int>(want.size()));
        expectSame(loadedValues(*w), want);
        EXPECT_FALSE(w->needsLayer(0));
        EXPECT_EQ(w->sampleFilterStateText(), filter.stateText());
    }

    // Without the y variable in the set nothing is loaded.
    auto w = std::make_unique<DW>(&view, collection.get(), nullptr, &device, DW::SURFACE, 10.0,
                                  2.0, 8.0, 3.0, 1, false, 1, false, NoVar, false);
    iso->remove(1);
    EXPECT_EQ(w->loadData(), 0);
    EXPECT_EQ(w->estimator.count, 0);
}

// Windows drawn on a geographic map take longitudes into the map's
// convention, through a derived longitude and through the isosurface set's
// built-in longitude: the stations at 30 W and 50 W load as 330 and 310 E
// without a map (the collection's convention) and as -30 and -50 on a map
// of 60 W .. 0.
TEST_F(DataWindowScopesTest, LongitudesFollowTheMapOfALonLatWindow)
{
    view.listed.stations = {LineStations - 1, LineStations, LineStations + 1};
    int status = -1;
    QString message;
    auto derivedOf = [&](int kind, const char *label) {
        auto *v = new RDrvdVariable(&status, &message, collection.get(), QLatin1String(label),
                                    QString(), kind, 4, QVector<int>(), QVector<int>(),
                                    QVector<double>(), QVector<QString>());
        EXPECT_EQ(status, HUX::NoErr) << qPrintable(message);
        return collection->addDerivedVariable(v, HUX::MissingInt);
    };
    const int lon = derivedOf(DRVDVART::LONGITUDE, "Longitude");
    const int lat = derivedOf(DRVDVART::LATITUDE, "Latitude");
    RGeographicMap west(-60, 0, -60, 60);
    int samples = 0;
    for (int i : view.listed.stations)
        samples += samplesOf(i);

    for (const bool surface : {false, true}) {
        for (RGeographicMap *map : {static_cast<RGeographicMap *>(nullptr), &west}) {
            SCOPED_TRACE(testing::Message() << (surface ? "SURFACE" : "SCATTER")
                                            << (map ? " on the map" : " without a map"));
            auto w = surface ? std::make_unique<DW>(&view, collection.get(), nullptr, &device,
                                                    DW::SURFACE, 10.0, 2.0, 8.0, 3.0, 0, false,
                                                    1, false, NoVar, false)
                             : window(DW::SCATTER, lon, lat, NoVar);
            if (map) {
                ASSERT_TRUE(w->setMapProjector(map));
                ASSERT_EQ(w->projector->axisType(0), RProjector::GeographicMap);
            }
            iso->update(-1);
            ASSERT_EQ(w->loadData(), surface ? 3 : samples);
            for (const Loaded &l : loadedValues(*w)) {
                const int i = view.listed.stations[std::get<0>(l)];
                const double want = stationLon(i) + (map ? 0.0 : 360.0);
                EXPECT_NEAR(std::get<2>(l), want, 1e-4) << i;
                EXPECT_NEAR(std::get<3>(l), stationLat(i), 1e-4) << i;
            }
            iso->setMap(nullptr);
        }
    }
}

QString makeNc(const QTemporaryDir &dir, const QString &cdl)
{
    const QString out = dir.filePath(QFileInfo(cdl).completeBaseName() + QStringLiteral(".nc"));
    QProcess ncgen;
    ncgen.start(QStringLiteral("ncgen"), {QStringLiteral("-k"), QStringLiteral("nc3"),
                                          QStringLiteral("-o"), out,
                                          testsupport::dataPath(QStringLiteral("netcdf/") + cdl)});
    if (!ncgen.waitForFinished(60000) || ncgen.exitCode() != 0)
        return QString();
    return out;
}

// A netCDF file as a collection reads every variable a level of all
// stations at a time, and gives what reading station by station gives.
TEST(DataWindowNetCdf, FastPathLoadsWhatThePlainReadGives)
{
    QTemporaryDir dir;
    const QString file = makeNc(dir, QStringLiteral("nccoll_profiles.cdl"));
    if (file.isEmpty())
        GTEST_SKIP() << "ncgen is not available";
    RCollectionFileReader reader(nullptr, file, QString());
    {
        RMessageLog log;
        ASSERT_TRUE(reader.readHeader(&log, true, true, true, nullptr) && reader.startReading());
    }
    RCollection *c = reader.sourceCollection.get();
    ASSERT_NE(c, nullptr);
    const int stations = c->stationCount();
    ASSERT_EQ(stations, 3);
    const int depth = c->primaryVarIndex();
    int temperature = -1;
    for (int id : c->variableIds(true, false))
        if (c->variable(id)->label().startsWith(QStringLiteral("Temperature"), Qt::CaseInsensitive))
            temperature = id;
    ASSERT_GE(temperature, 0);

    QImage device(800, 600, QImage::Format_ARGB32);
    RWindow canvas(nullptr, &device);
    ScopeView view;
    view.canvas = &canvas;
    view.listed.stations = {2, 0, 1};
    for (const double maxDepth : {-1.0, 30.0}) {
        SCOPED_TRACE(maxDepth);
        DW w(&view, c, nullptr, &device, DW::SCATTER, 10.0, 2.0, 8.0, 3.0, temperature, false,
             depth, true, NoVar, false);
        ASSERT_TRUE(w.setAxisRanges(0.0, 40.0, 200.0, 0.0, 0, 0));
        HUXSampleFilter filter;
        if (maxDepth >= 0)
            filter.setValueRange(depth, 0.0, maxDepth);
        w.setSampleFilter(filter);
        std::vector<Loaded> want;
        for (int k = 0; k < view.listed.stations.size(); ++k) {
            RStation s(c, 100);
            s.setSampleFilter(filter);
            ASSERT_EQ(s.readData(view.listed.stations[k]), HUX::NoErr);
            const double *t = s.varValues(c->variable(temperature), true);
            const double *d = s.varValues(c->variable(depth), true);
            ASSERT_TRUE(t && d);
            for (int j = 0; j < s.sampleCount(); ++j) {
                if (t[j] != M && d[j] != M)
                    want.emplace_back(k, j, t[j], d[j], M);
            }
        }
        ASSERT_FALSE(want.empty());
        EXPECT_EQ(w.loadData(), static_cast<int>(want.size()));
        expectSame(loadedValues(w), want);
        // Missing values are not loaded, so every loaded value is drawn.
        EXPECT_EQ(w.countInsideAxisRanges(), static_cast<int>(want.size()));
        // The load took the level-wise path, which a direct call repeats.
        const int ids[] = {2, 0, 1};
        EXPECT_EQ(w.loadNetCdfValues(3, ids, c->variable(temperature), c->variable(depth),
                                     nullptr, nullptr, nullptr),
                  static_cast<int>(want.size()));
        expectSame(loadedValues(w), want);
    }
}

} // namespace

} // namespace datawindowscopes_test
