// Section stations over a CF6 collection on disk: a meridional line of 20
// CTD stations along 30 W (every other one 0.3 degrees east of it) and three
// stations along 50 W, on a plain longitude/latitude map window.

#include "binarycollections.h"
#include "testsupport.h"

#include "huxerror.h"
#include "missingvalues.h"
#include "rdrvdvariable.h"
#include "rdrvdvariableset.h"
#include "rcollection.h"
#include "rgeographicmap.h"
#include "rsection.h"
#include "rsectionowner.h"
#include "rtextfont.h"
#include "rwindow.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

namespace sectionstations_test {

namespace {

// Writes a small station collection to a temporary directory once for the whole suite, then opens
// it anew for each test and checks what an RSection makes of it. MapDouble answers the section's
// questions about the map, the collection and the shown stations, and holds the derived variable
// set into which the section puts its coordinate variable. The tests run define(), then
// computeStations(), and then read the section's stations, coordinates, band outline and
// bathymetry polygon. Expected values come from the same small formulas that filled the
// collection, from two fixture polygons, or from the external tools geod and ncgen; checks that
// need a tool are skipped where it is not installed.
typedef HUXVariable V;

// Collection indices 0 to 19 are the line and 20 to 22 the western stations; the tests use these
// numbers directly.
const int LineStations = 20;
const int OffStations = 3;
const double TrackLon = -30.0;

// Even stations of the line lie on the track meridian, odd ones beside it: station 3 is at -29.7,
// station 21 at -50.
double stationLon(int i)
{
    if (i >= LineStations)
        return -50.0;
    return i % 2 == 0 ? TrackLon : TrackLon + 0.3;
}
// The line runs from -45 to 50 in steps of 5 degrees; the western stations are at -10, 0 and 10.
double stationLat(int i)
{
    return i < LineStations ? -45.0 + 5.0 * i : -10.0 + 10.0 * (i - LineStations);
}
// Each station has its own depth, from 4000 to 5100, so a depth in a polygon tells which station
// it came from. The values are whole numbers that a 4-byte float holds exactly, which the equality
// checks on them need.
double bottomDepth(int i)
{
    return 4000.0 + 50.0 * i;
}

// TIDESCOPE_SOURCE_DIR has to be a string literal, since it is joined with the path at compile
// time.
QString fixture(const char *name)
{
    return QStringLiteral(TIDESCOPE_SOURCE_DIR "/tests/data/sections/") + QLatin1String(name);
}

// The map window's side of the section.
class MapDouble : public RSectionOwner
{
public:
    // Map and image are declared before the window, which is given pointers to both. Members are
    // destroyed in reverse order, so the window goes first.
    RGeographicMap map{-60, 0, -60, 70};
    // At 50 pixels per cm this is 10 x 20 cm, 2 cm more each way than the map itself.
    QImage image{QSize(500, 1000), QImage::Format_ARGB32};
    std::unique_ptr<RWindow> window;
    HUXCollection *collection = nullptr;
    QVector<int> shown;
    RDrvdVariableSet variables;
    int statusUpdates = 0, variableChanges = 0;

    MapDouble()
    {
        image.setDevicePixelRatio(1);
        // 50 pixels per cm: the 8 x 18 cm map fills the image.
        image.setDotsPerMeterX(5000);
        image.setDotsPerMeterY(5000);
        image.fill(Qt::white);
        // Created only after the image has its resolution, so the window finds 50 pixels per cm
        // whenever it reads it.
        window = std::make_unique<RWindow>(nullptr, &map, 8.0, 1.0, 18.0, 1.0, &image);
    }
    void sectionMapRange(double *a, double *b, double *c, double *d) const override
    {
        map.getRange(a, b, c, d);
    }
    int sectionProjectionKind() const override { return 0; }
    // Width and height repeat the 8 x 18 cm given to the RWindow above; change them together.
    double sectionPlaceWidth() const override { return 8.0; }
    double sectionPlaceHeight() const override { return 18.0; }
    QString sectionViewsDir() const override { return QString(); }
    QString sectionCollectionName() const override { return QStringLiteral("Line"); }
    QString installationFolder() const override { return QString(); }
    QString runSectionSaveDialog(const QString &, const QString &, const QString &,
                                 const QString &, const QStringList &) override
    {
        return QString();
    }
    void updateViewStatus() override { ++statusUpdates; }
    // The coordinate variable is dropped here, in the owner, along with whatever depends on it.
    // DistancesAgreeWithGeod looks for this effect after clearStations().
    void sectionStationsCleared() override
    {
        variables.removeWithDependents(RDrvdVariableSet::SectionCoordinateId);
    }
    // The window stays owned by this object; callers get a borrowed pointer.
    RWindow *sectionMapWindow() const override { return window.get(); }
    HUXCollection *sectionCollection() const override { return collection; }
    // The order of this list matters: it decides the order of stations that share a coordinate, as
    // the longitude case shows.
    QVector<int> sectionShownStations() const override { return shown; }
    // The interface is const but hands out a set that can be changed. The cast is legal because
    // the owner in the fixture is not a const object.
    RDrvdVariableSet *sectionDerivedVariables() const override
    {
        return const_cast<RDrvdVariableSet *>(&variables);
    }
    void sectionCoordinateVariableChanged() override { ++variableChanges; }
};

// Great-circle distances on the sphere of the distance rule (111.194929 km
// per degree) or on WGS84, by PROJ's geod; empty without geod.
std::vector<double> geodKm(const std::vector<std::array<double, 4>> &segments, bool sphere)
{
    // Each segment is {lon0, lat0, lon1, lat1} in degrees. One line per segment goes to geod and
    // one distance per segment comes back in the same order. On failure the result is empty or
    // short, so callers compare its size with the number of segments.
    std::vector<double> km;
    const QString geod = QStandardPaths::findExecutable(QStringLiteral("geod"));
    if (geod.isEmpty())
        return km;
    QByteArray input;
    // geod reads latitude before longitude, hence the swapped indices.
    for (const auto &s : segments)
        input += QString::asprintf("%.9f %.9f %.9f %.9f\n", s[1], s[0], s[3], s[2]).toLatin1();
    QStringList args;
    // A radius of 6371000.14 m gives 6371000.14 * pi / 180 = 111194.929 m per degree, the figure
    // of the distance rule.
    if (sphere)
        args << QStringLiteral("+a=6371000.14") << QStringLiteral("+b=6371000.14");
    else
        args << QStringLiteral("+ellps=WGS84");
    // -I asks for the inverse problem: two points in, two azimuths and the distance between the
    // points out.
    args << QStringLiteral("-I") << QStringLiteral("+units=km") << QStringLiteral("-f")
         << QStringLiteral("%.9f");
    QProcess p;
    p.start(geod, args);
    p.write(input);
    // geod reads until its input ends. Without this it would go on waiting and the call below
    // would run into its 30 seconds.
    p.closeWriteChannel();
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return km;
    // simplified() turns the tabs between fields into single blanks, so the distance is field 2
    // after the two azimuths. The empty piece after the last newline has fewer than three fields
    // and is passed over.
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() >= 3)
            km.push_back(f[2].toDouble());
    }
    return km;
}

// Shares one collection file between the tests, while collection object, owner and section are new
// for each. The section keeps working through the owner, and the owner through the collection, so
// they are built in that order and released in reverse.
class SectionStationsTest : public testing::Test
{
protected:
    // Fills the collection so that position, year, sample count and bottom depth all follow from
    // the station index; the tests derive their expected values from the index alone.
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        path = dir->filePath(QStringLiteral("Line.hux"));
        QList<HUXVariable *> meta = binarytest::mandatoryMeta(102);
        // Needed beyond the mandatory metadata because the bathymetry from station depths reads
        // it.
        meta << binarytest::metaVariable(QStringLiteral("Bot. Depth"), V::METABOTDEPTH, V::FLOAT, 4);
        QList<HUXVariable *> data = {
            binarytest::dataVariable(QStringLiteral("Depth"), V::DOUBLE, 8, QStringLiteral("m")),
            binarytest::dataVariable(QStringLiteral("Temperature"), V::DOUBLE, 8, QStringLiteral("degC"))};
        std::unique_ptr<HUXCollection> c =
            binarytest::createCollection(path, QString(), meta, data, 0);
        ASSERT_TRUE(c);
        for (int i = 0; i < LineStations + OffStations; ++i) {
            HUXStation s(c.get(), 100);
            s.resetMetaData();
            binarytest::setMetaText(s, *c, V::METACRUISE, QStringLiteral("LINE"));
            binarytest::setMetaText(s, *c, V::METASTATION, QStringLiteral("S%1").arg(i));
            binarytest::setMetaText(s, *c, V::METATYPE, QStringLiteral("C"));
            binarytest::setMeta(s, V::METALONGITUDE, stationLon(i));
            binarytest::setMeta(s, V::METALATITUDE, stationLat(i));
            // Years repeat after 11 stations: station 10 has 2010, station 11 has 2000 again. Time
            // order therefore differs from order along the line.
            binarytest::setMeta(s, V::METAYEAR, 2000 + i % 11);
            // With 1 January, 0:00, a station's time in years is the whole number 2000 + i % 11,
            // which the time test counts on.
            binarytest::setMeta(s, V::METAMONTH, 1);
            binarytest::setMeta(s, V::METADAY, 1);
            binarytest::setMeta(s, V::METAHOUR, 0);
            binarytest::setMeta(s, V::METAMINUTE, 0);
            binarytest::setMeta(s, V::METABOTDEPTH, bottomDepth(i));
            // Sample counts differ, from 10 at station 0 to 32 at station 22, so a sum of samples
            // exposes a wrong set of stations.
            const int n = 10 + i;
            std::vector<double> depth, temp;
            for (int k = 0; k < n; ++k) {
                depth.push_back(10.0 * k);
                temp.push_back(20.0 - 0.01 * k);
            }
            const std::vector<quint8> flags(size_t(n), '1');
            ASSERT_EQ(s.setValues(c->variable(0), n, depth.data(), flags.data()), HUX::NoErr);
            ASSERT_EQ(s.setValues(c->variable(1), n, temp.data(), flags.data()), HUX::NoErr);
            ASSERT_EQ(binarytest::append(s, *c), HUX::NoErr) << i;
        }
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the directory with the collection in it.
        delete dir;
        dir = nullptr;
    }

    void SetUp() override
    {
        collection = std::make_unique<RCollection>(path, QString());
        ASSERT_EQ(collection->open(3, QString()), HUX::NoErr);
        // The tests take a station's index to be its place in the writing loop, so a lost station
        // must stop them here.
        ASSERT_EQ(collection->stationCount(), LineStations + OffStations);
        owner.collection = collection.get();
        // The shown list in reverse collection order, so that list positions
        // and station indices differ.
        for (int i = LineStations + OffStations - 1; i >= 0; --i)
            owner.shown.append(i);
        // Built last, when the owner already has its collection and shown list to answer with.
        section = std::make_unique<RSection>(&owner);
    }
    void TearDown() override
    {
        // The section goes first because it holds a pointer to the owner and its coordinate
        // variable reads the section. The collection goes last, after the variables are cleared.
        section.reset();
        owner.variables.clear(false);
        collection.reset();
    }

    // A track of two points and a full band width in km.
    void define(double lon0, double lat0, double lon1, double lat1, double widthKm,
                int coordinate = RSection::Distance,
                const QString &source = RSection::StationDepths)
    {
        const double lon[2] = {lon0, lon1}, lat[2] = {lat0, lat1};
        section->setTrack(lon, lat, 2);
        // The width is handed over in units of WidthUnitKm, so the kilometres are divided by it.
        // It is the full width: 200 km reaches 100 km to either side of the track.
        section->setProperties(QString(), QStringLiteral("Line"), coordinate, source, 8,
                               widthKm / RSection::WidthUnitKm);
    }
    // Translates the section's positions in the shown list into collection indices. It passes the
    // current owner.shown, so this must still be the list that computeStations() worked on.
    QVector<int> sectionIds() const { return section->stationIds(owner.shown); }

    static QTemporaryDir *dir;
    static QString path;
    std::unique_ptr<RCollection> collection;
    MapDouble owner;
    std::unique_ptr<RSection> section;
};

QTemporaryDir *SectionStationsTest::dir = nullptr;
QString SectionStationsTest::path;

// Runs all cases on one section without clearing in between, so each define() also has to replace
// the result of the case before.
TEST_F(SectionStationsTest, StationsInTheBandForTracksAndWidths)
{
    struct Case
    {
        const char *what;
        double lon0, lat0, lon1, lat1, widthKm;
        QVector<int> expected; // collection indices in section order
    };
    QVector<int> all, even, middle;
    for (int i = 0; i < LineStations; ++i) {
        all << i;
        if (i % 2 == 0)
            even << i;
        // Picks latitudes -20 to 20, stations 5 to 13. The next ones, at -25 and 25, lie 3 degrees
        // beyond the ends of the short track.
        if (stationLat(i) > -22 && stationLat(i) < 22)
            middle << i;
    }
    const Case cases[] = {
        {"wide band over the whole line", TrackLon, -55, TrackLon, 55, 200, all},
        // The eastern stations lie 21 to 33 km off the track.
        {"narrow band keeps the stations on the track", TrackLon, -55, TrackLon, 55, 20, even},
        {"a short track takes the middle stations", TrackLon, -22, TrackLon, 22, 200, middle},
        {"reversed track orders from its own start", TrackLon, 22, TrackLon, -22, 200,
         QVector<int>(middle.rbegin(), middle.rend())},
        {"the western line", -50, -20, -50, 30, 200, {20, 21, 22}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        define(c.lon0, c.lat0, c.lon1, c.lat1, c.widthKm);
        ASSERT_TRUE(section->computeStations());
        EXPECT_EQ(sectionIds(), c.expected);
        // One outline point on each side per track point, plus the first again to close the ring:
        // 5 for a track of two points.
        EXPECT_EQ(section->nBand(), 2 * section->nPoints() + 1);
        int samples = 0;
        // Station id holds 10 + id samples; the western line gives 30 + 31 + 32 = 93.
        for (int id : c.expected)
            samples += 10 + id;
        EXPECT_EQ(section->sampleCount(), samples);
        // Coordinates ascend in section order.
        const QVector<double> &coords = section->stationCoordinates();
        for (int k = 1; k < coords.size(); ++k)
            EXPECT_LT(coords[k - 1], coords[k]);
    }
}

TEST_F(SectionStationsTest, BandIsTheGivenWidthOnTheGround)
{
    define(TrackLon, -55, TrackLon, 55, 200);
    ASSERT_TRUE(section->computeStations());
    const QVector<double> &x = section->bandX();
    const QVector<double> &y = section->bandY();
    // For the two-point track the outline runs 0, 1 on one side and 2, 3 back on the other, so
    // point 0 faces point 3 and point 1 faces point 2.
    const int n = section->nPoints();
    // Point i on one side, 2n - 1 - i on the other: on a meridian they lie
    // at the track point's latitude, 100 km east and west of it.
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        const double lat = section->trackLat()[i];
        // A degree of longitude shrinks with the cosine of latitude. At 55 degrees it is about
        // 63.8 km, so the 200 km band spans about 3.14 degrees there, against 1.8 at the equator.
        const double kmPerDegLon = 111.194929 * std::cos(lat * M_PI / 180.0);
        EXPECT_NEAR(y[i], lat, 1e-9);
        EXPECT_NEAR(y[2 * n - 1 - i], lat, 1e-9);
        EXPECT_NEAR(std::fabs(x[i] - x[2 * n - 1 - i]) * kmPerDegLon, 200.0, 0.5);
        EXPECT_NEAR(0.5 * (x[i] + x[2 * n - 1 - i]), TrackLon, 1e-9);
    }
    // Compared exactly, as the closing point should repeat the first and not be computed anew.
    EXPECT_EQ(x[2 * n], x[0]);
    EXPECT_EQ(y[2 * n], y[0]);
}

TEST_F(SectionStationsTest, DistancesAgreeWithGeod)
{
    define(TrackLon, -55, TrackLon, 55, 200);
    ASSERT_TRUE(section->computeStations());
    const QVector<int> ids = sectionIds();
    ASSERT_EQ(ids.size(), LineStations);
    std::vector<std::array<double, 4>> segments;
    // The end point is on the track at the station's latitude, not at the station: the coordinate
    // is the distance along the track, also for stations 0.3 degrees east of it.
    for (int id : ids)
        segments.push_back({TrackLon, -55.0, TrackLon, stationLat(id)});
    // The whole track comes last, so that sphere.back() is its length: 110 degrees, about 12231
    // km.
    segments.push_back({TrackLon, -55.0, TrackLon, 55.0});
    const std::vector<double> sphere = geodKm(segments, true);
    const std::vector<double> wgs84 = geodKm(segments, false);
    // Skipping ends the test, so the checks of the coordinate variable and of clearing further
    // down also run only where geod answered.
    if (sphere.size() != segments.size() || wgs84.size() != segments.size())
        GTEST_SKIP() << "geod is not available";
    for (int k = 0; k < ids.size(); ++k) {
        SCOPED_TRACE(ids[k]);
        const double c = section->stationCoordinates()[k];
        // For station 0, 10 degrees from the start, this allows 1.1 km in 1112 km.
        EXPECT_NEAR(c, sphere[size_t(k)], 1e-3 * sphere[size_t(k)]);
        // The distance rule is spherical; the ellipsoid differs by up to
        // 0.6 % over this line (meridian degrees of 110.6 to 111.4 km).
        EXPECT_NEAR(c, wgs84[size_t(k)], 6e-3 * wgs84[size_t(k)]);
        // coordinateOfStation() takes a collection index, whereas stationCoordinates() is in
        // section order; both must give the very same number.
        EXPECT_EQ(section->coordinateOfStation(ids[k]), c);
    }
    double lo = 0, hi = 0;
    ASSERT_TRUE(section->coordinateRange(&lo, &hi));
    // The range covers the track from its start, not from the first station, which is about 1112
    // km along it.
    EXPECT_EQ(lo, 0.0);
    EXPECT_NEAR(hi, sphere.back(), 1e-3 * sphere.back());

    EXPECT_EQ(section->coordinateOfStation(LineStations), -1e10); // off the band
    // An index outside the collection gets the same answer as a station off the band.
    EXPECT_EQ(section->coordinateOfStation(-1), -1e10);

    // The coordinate variable under its fixed id reads the section.
    RDrvdVariable *var = owner.variables.variable(RDrvdVariableSet::SectionCoordinateId);
    ASSERT_TRUE(var);
    EXPECT_EQ(var->label(), QStringLiteral("Section Distance"));
    EXPECT_EQ(var->units(), QStringLiteral("km"));
    EXPECT_EQ(var->significantDigits(), 0); // a span of more than 3000 km
    // Unlike coordinateRange(), the variable's range runs from the first to the last station. That
    // span, 95 degrees or about 10564 km, also sets its digits.
    EXPECT_EQ(var->rangeMinimum(), section->stationCoordinates().first());
    EXPECT_EQ(var->rangeMaximum(), section->stationCoordinates().last());

    // Clearing drops the stations and the variable.
    EXPECT_TRUE(section->clearStations());
    // From here on var must not be used: clearing has taken the variable out of the set.
    EXPECT_FALSE(section->coordinateRange(&lo, &hi));
    EXPECT_FALSE(owner.variables.contains(RDrvdVariableSet::SectionCoordinateId));
    EXPECT_EQ(section->coordinateOfStation(ids[0]), -1e10);
}

TEST_F(SectionStationsTest, LatitudeAndTimeCoordinates)
{
    define(TrackLon, -22, TrackLon, 22, 200, RSection::Latitude);
    ASSERT_TRUE(section->computeStations());
    const QVector<int> ids = sectionIds();
    // Without this an empty section would pass the loop below unseen.
    ASSERT_FALSE(ids.isEmpty());
    // Exact comparison is possible because the latitudes are whole degrees.
    for (int k = 0; k < ids.size(); ++k)
        EXPECT_EQ(section->stationCoordinates()[k], stationLat(ids[k]));
    // The section's range ends at the track's end points, 22 degrees, though the outermost
    // stations are at 20.
    EXPECT_EQ(section->coordMin(), -22.0);
    EXPECT_EQ(section->coordMax(), 22.0);
    RDrvdVariable *var = owner.variables.variable(RDrvdVariableSet::SectionCoordinateId);
    ASSERT_TRUE(var);
    EXPECT_EQ(var->label(), QStringLiteral("Section Latitude"));
    EXPECT_EQ(var->significantDigits(), 1); // span 40 degrees: 30 <= span < 400

    // The stations on the meridian share one longitude: they come in the
    // reverse order of the shown list (which runs from the last station to
    // the first), before the stations 0.3 degrees east.
    define(TrackLon, -55, TrackLon, 55, 200, RSection::Longitude);
    ASSERT_TRUE(section->computeStations());
    // In the shown list 18 comes before 0; in the section 0 comes first. Hence 0, 2 to 18 on the
    // meridian, then 1, 3 to 19.
    QVector<int> expected;
    for (int i = 0; i < LineStations; i += 2)
        expected << i;
    for (int i = 1; i < LineStations; i += 2)
        expected << i;
    EXPECT_EQ(sectionIds(), expected);
    var = owner.variables.variable(RDrvdVariableSet::SectionCoordinateId);
    ASSERT_TRUE(var);
    EXPECT_EQ(var->label(), QStringLiteral("Section Longitude"));
    EXPECT_EQ(var->significantDigits(), 4); // span 0.3 degrees
    // Positions are stored to 1e-5 degrees.
    EXPECT_NEAR(var->rangeMinimum(), TrackLon, 1e-4);
    EXPECT_NEAR(var->rangeMaximum(), TrackLon + 0.3, 1e-4);

    // Station years 2000 + i % 11 for the middle stations 5..13.
    define(TrackLon, -22, TrackLon, 22, 200, RSection::Time);
    ASSERT_TRUE(section->computeStations());
    // Start values outside any station year, so the first station replaces both.
    double lo = 1e10, hi = -1e10;
    for (int id : sectionIds()) {
        lo = std::min(lo, 2000.0 + id % 11);
        hi = std::max(hi, 2000.0 + id % 11);
    }
    // The time range is widened by 2 % of the span at each end: years 2000 to 2010 give 1999.8 to
    // 2010.2.
    EXPECT_NEAR(section->coordMin(), lo - 0.02 * (hi - lo), 1e-6);
    EXPECT_NEAR(section->coordMax(), hi + 0.02 * (hi - lo), 1e-6);
}

// Track, name and width belong to the section's definition and must outlive a selection without a
// single station in the band.
TEST_F(SectionStationsTest, EmptyBandKeepsTheSection)
{
    define(TrackLon, -55, TrackLon, 55, 200);
    ASSERT_TRUE(section->computeStations());
    // A new station selection shows only the western stations.
    section->clearStations();
    // The list is exchanged only after clearStations(), because the section's station positions
    // refer to the list they were computed from.
    owner.shown = {20, 21, 22};
    section->computeStations();
    EXPECT_TRUE(section->isDefined());
    EXPECT_EQ(section->nPoints(), 2);
    EXPECT_EQ(section->name(), QStringLiteral("Line"));
    EXPECT_DOUBLE_EQ(section->width(), 200 / RSection::WidthUnitKm);
    EXPECT_TRUE(section->stationPositions().isEmpty());
    EXPECT_EQ(section->sampleCount(), 0);
    // With no stations there are no depths to build a polygon from.
    EXPECT_EQ(section->nBathy(), 0);
    EXPECT_EQ(section->nBand(), 5); // still drawn on the map

    // The selection comes back: the same section finds its stations again.
    section->clearStations();
    // Station 20 is on the western line, 20 degrees off the track, and has to be left out.
    owner.shown = {0, 1, 2, 20};
    ASSERT_TRUE(section->computeStations());
    EXPECT_EQ(sectionIds(), QVector<int>({0, 1, 2}));
}

TEST_F(SectionStationsTest, BathymetryFromStationDepths)
{
    define(TrackLon, -55, TrackLon, 55, 200);
    ASSERT_TRUE(section->computeStations());
    const QPolygonF p = section->bathymetryPolygon();
    // One point per station, then the five that close the polygon.
    ASSERT_EQ(p.size(), LineStations + 5);
    const QVector<int> ids = sectionIds();
    for (int k = 0; k < LineStations; ++k) {
        EXPECT_EQ(p[k].x(), section->stationCoordinates()[k]);
        EXPECT_EQ(p[k].y(), bottomDepth(ids[k]));
    }
    const QPointF first = p[0], last = p[LineStations - 1];
    const double e = last.x() - first.x();
    // The end depths are carried on by the full station span e to both sides, and the polygon is
    // closed at 20000, far below the deepest station at 4950. With stations from about 1112 to
    // 11675 km, e is about 10564 and the polygon reaches from -9452 to 22239.
    const QPolygonF closing = QVector<QPointF>{QPointF(last.x() + e, last.y()), QPointF(last.x() + e, 20000),
                               QPointF(first.x() - e, 20000), QPointF(first.x() - e, first.y()),
                               first};
    EXPECT_EQ(p.mid(LineStations), closing);
    EXPECT_FALSE(section->bathymetryFellBack());

    define(TrackLon, -55, TrackLon, 55, 200, RSection::Distance, RSection::NoBathymetry);
    ASSERT_TRUE(section->computeStations());
    // Switching bathymetry off empties the polygon even though the stations are found and have
    // depths.
    EXPECT_EQ(section->nBathy(), 0);
}

TEST_F(SectionStationsTest, UnusableBathymetryFilesAreReportedAndKept)
{
    QTemporaryDir tmp;
    const QString notGrid = tmp.filePath(QStringLiteral("notagrid.nc"));
    {
        // The inner block closes the file, so its text is on disk before a section tries to read
        // it.
        QFile f(notGrid);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is not netCDF\n");
    }
    struct Case
    {
        QString source;
        const char *detail;
    };
    // missing.nc, missing.gob and depths.xyz are not created in the temporary directory;
    // notagrid.nc exists but holds plain text. The detail is what the error text has to mention.
    const Case cases[] = {
        {tmp.filePath(QStringLiteral("missing.nc")), "missing.nc"},
        {notGrid, "notagrid.nc"},
        {tmp.filePath(QStringLiteral("missing.gob")), "missing.gob"},
        // A point count of 2e9 in a file of a few hundred bytes.
        {fixture("bathy_huge_count.gob"), "point count 2000000000"},
        {tmp.filePath(QStringLiteral("depths.xyz")), "depths.xyz"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        define(TrackLon, -55, TrackLon, 55, 200, RSection::Distance, c.source);
        // Cleared for each case, so that a message left by the case before cannot satisfy the
        // check.
        HUX::clearLastError();
        // An unusable file does not make the computation fail; it is reported through
        // bathymetryFellBack() and the last error.
        ASSERT_TRUE(section->computeStations());
        EXPECT_TRUE(section->bathymetryFellBack());
        EXPECT_TRUE(HUX::lastErrorText().contains(QLatin1String(c.detail)))
            << HUX::lastErrorText().toStdString();
        // Drawn from the station depths, stored as the user chose it.
        EXPECT_EQ(section->nBathy(), LineStations + 5);
        EXPECT_EQ(section->bathymetrySource(), c.source);
    }
}

TEST_F(SectionStationsTest, BathymetryFromPolygonFileAndGrid)
{
    define(TrackLon, -55, TrackLon, 55, 200, RSection::Distance, fixture("bathy_polygon.gob"));
    ASSERT_TRUE(section->computeStations());
    EXPECT_FALSE(section->bathymetryFellBack());
    // Four points and no sides down to 20000: a polygon from a file does not get the five closing
    // points.
    EXPECT_EQ(section->bathymetryPolygon(),
              QPolygonF(QVector<QPointF>{QPointF(0, 3000), QPointF(500, 3500), QPointF(1000, 4200),
                         QPointF(0, 3000)}));

    const QString ncgen = QStandardPaths::findExecutable(QStringLiteral("ncgen"));
    // The polygon file has been checked by now; only the grid part depends on ncgen.
    if (ncgen.isEmpty())
        GTEST_SKIP() << "ncgen is not available";
    // Height -(4000 + 10 lat) on nodes every 5 degrees of latitude.
    QTemporaryDir tmp;
    QString cdl = QStringLiteral("netcdf grid {\ndimensions:\n lon = 5 ;\n lat = 25 ;\n"
                                 "variables:\n double lon(lon) ;\n double lat(lat) ;\n"
                                 " float Height(lat, lon) ;\ndata:\n lon = -40, -35, -30, -25, -20 ;\n lat = ");
    QStringList lats, heights;
    // Longitude is the inner loop because Height(lat, lon) is listed with its last dimension
    // varying fastest. Heights are negative below sea level, from -3400 at 60 S to -4600 at 60 N.
    for (int j = 0; j < 25; ++j) {
        const int lat = -60 + 5 * j;
        lats << QString::number(lat);
        for (int i = 0; i < 5; ++i)
            heights << QString::number(-(4000 + 10 * lat));
    }
    cdl += lats.join(QStringLiteral(", ")) + QStringLiteral(" ;\n Height = ")
           + heights.join(QStringLiteral(", ")) + QStringLiteral(" ;\n}\n");
    const QString cdlPath = tmp.filePath(QStringLiteral("grid.cdl"));
    const QString ncPath = tmp.filePath(QStringLiteral("grid.nc"));
    {
        // Closed at the end of the block, before ncgen reads it.
        QFile f(cdlPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cdl.toLatin1());
    }
    ASSERT_EQ(QProcess::execute(ncgen, {QStringLiteral("-k"), QStringLiteral("nc3"),
                                        QStringLiteral("-o"), ncPath, cdlPath}),
              0);
    define(TrackLon, -55, TrackLon, 55, 200, RSection::Distance, ncPath);
    ASSERT_TRUE(section->computeStations());
    EXPECT_FALSE(section->bathymetryFellBack()) << HUX::lastErrorText().toStdString();
    const QPolygonF p = section->bathymetryPolygon();
    // About 500 points along the track plus the five closing ones.
    ASSERT_GT(p.size(), 400);
    ASSERT_LT(p.size(), 520);
    // The track starts right on the node at -55, so the depth is 4000 - 550 = 3450, positive
    // downward.
    EXPECT_EQ(p[0], QPointF(0, 4000 + 10 * -55));
    // Stops short of the five closing points, whose distances do not ascend.
    for (int k = 1; k < p.size() - 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_GT(p[k].x(), p[k - 1].x());
        // The node at or below the point's latitude.
        const double lat = -55 + p[k].x() / 111.194929;
        // Converts the distance back to a latitude and rounds down to the 5 degree grid: 1000 km
        // is latitude -46.0, node -50, depth 3500.
        const double node = -60 + 5 * std::floor((lat + 60) / 5 + 1e-6);
        // Where a point falls on a node, rounding may put it on either side. The two values shift
        // the limit by 1e-6 each way, and either node's depth is accepted.
        const double alt = -60 + 5 * std::floor((lat + 60) / 5 - 1e-6);
        EXPECT_TRUE(p[k].y() == 4000 + 10 * node || p[k].y() == 4000 + 10 * alt) << p[k].y();
    }

    // A time section reads the grid at positions interpolated between its
    // stations' times: 500 times over the range, all on the line's grid.
    define(TrackLon, -55, TrackLon, 55, 200, RSection::Time, ncPath);
    ASSERT_TRUE(section->computeStations());
    EXPECT_FALSE(section->bathymetryFellBack()) << HUX::lastErrorText().toStdString();
    const QPolygonF t = section->bathymetryPolygon();
    // At least two points plus the five closing ones; this also keeps the loop below from being
    // empty.
    ASSERT_GE(t.size(), 7);
    EXPECT_LE(t.size(), 505);
    for (int k = 0; k < t.size() - 5; ++k) {
        EXPECT_GE(t[k].x(), section->coordMin());
        EXPECT_LE(t[k].x(), section->coordMax());
        // 3400 and 4600 are the grid's extreme depths, so a value outside them was not read from
        // it.
        EXPECT_GE(t[k].y(), 3400);
        EXPECT_LE(t[k].y(), 4600);
    }
}

TEST_F(SectionStationsTest, DrawnOnThePlainMap)
{
    RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
    define(-40, -50, TrackLon, 10, 400);
    const double lon[3] = {-40, TrackLon, -20}, lat[3] = {-50, 10, 50};
    // Replaces the two-point track from define() by one with a bend at 30 W, 10 N; the 400 km
    // width set there still applies.
    section->setTrack(lon, lat, 3);
    ASSERT_TRUE(section->computeStations());
    EXPECT_FALSE(section->stationPositions().isEmpty());
    QPainter painter(&owner.image);
    owner.window->drawFrameOutline(&painter, nullptr, 1, 1);
    section->draw(&painter, nullptr);
    // The stations, those of the section filled, for the eye.
    for (int i = 0; i < LineStations + OffStations; ++i) {
        // drawSymbols() takes pointers, hence the local copies.
        double x = stationLon(i), y = stationLat(i);
        const bool in = sectionIds().contains(i);
        owner.window->drawSymbols(&painter, nullptr, &x, &y, 1, 1, 2.0, 1, 1, 0, in ? 1 : -1);
    }
    // Painting must be finished before the image is saved and its pixels are read.
    painter.end();
    const QString png =
        QCoreApplication::applicationDirPath() + QStringLiteral("/section_stations_map.png");
    ASSERT_TRUE(owner.image.save(png));
    // The band outline is drawn in colour 12 between the frame and white.
    int coloured = 0;
    for (int yy = 0; yy < owner.image.height(); ++yy)
        for (int xx = 0; xx < owner.image.width(); ++xx) {
            const QRgb c = owner.image.pixel(xx, yy);
            // Counts pixels whose red, green and blue are not all equal. Black, white and grey
            // fall out, so frame lines in those shades add nothing.
            coloured += qRed(c) != qGreen(c) || qGreen(c) != qBlue(c);
        }
    EXPECT_GT(coloured, 200);
    // The start mark sits on the first track point.
    double sx = -40, sy = -50;
    // project() changes its arguments in place, from longitude and latitude to the map coordinates
    // that the pixel conversion expects.
    owner.map.project(sx, sy);
    const QRgb start = owner.image.pixel(owner.window->toPixelX(sx), owner.window->toPixelY(sy));
    // Checks only that something was painted there, not in which colour.
    EXPECT_NE(start, qRgb(255, 255, 255));
}

} // namespace

} // namespace sectionstations_test
