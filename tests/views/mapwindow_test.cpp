// The station map window: listing and drawing the stations over the map
// package's layers, picking, the station selection and the map range,
// redraws from the listed stations, the station list text and the position
// and time statistics.

#include "rprojectorinterface.h"
#include "rgazetteer.h"
#include "rmapwindow.h"

#include "../drawing/paintrecorder.h"

#include "binarycollections.h"
#include "huxcruiseinfo.h"
#include "huxerror.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rcolorbar.h"
#include "rgeographicmap.h"
#include "rhistogram.h"
#include "rmaplayer.h"
#include "rmappackage.h"
#include "rmappackageset.h"
#include "rstationfilter.h"
#include "rtextfont.h"
#include "windowfieldset.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace mapwindow_test {

namespace {

using binarytest::V;

// Stations in the Atlantic, in the Pacific on both sides of the date line
// and in the Indian Ocean; the last one lies on the spot of the one before.
struct FixtureStation
{
    const char *cruise;
    double lon, lat;
};

const FixtureStation Stations[] = {
    {"ATL", -30, 0},    {"ATL", -40, 30},  {"ATL", -20, -30}, {"PAC", 178, -10},
    {"PAC", -178, -10}, {"PAC", 170, 20},  {"PAC", -170, 20}, {"IND", 70, -20},
    {"IND", 80, -10},   {"IND", 80, -10},
};
constexpr int StationCount = int(sizeof(Stations) / sizeof(Stations[0]));

std::unique_ptr<RCollection> makeCollection(const QString &path)
{
    {
        std::unique_ptr<HUXCollection> c = binarytest::createCollection(
            path, QString(), binarytest::mandatoryMeta(102), binarytest::profileVariables(), 0);
        if (!c) {
            ADD_FAILURE() << "collection not created: " << qPrintable(HUX::lastErrorText());
            return nullptr;
        }
        for (int i = 0; i < StationCount; ++i) {
            HUXStation s(c.get(), 100);
            binarytest::fillProfile(s, *c, QStringLiteral("S%1").arg(i), 3, i);
            binarytest::setMetaText(s, *c, V::METACRUISE, QLatin1String(Stations[i].cruise));
            binarytest::setMetaText(s, *c, V::METATYPE, QStringLiteral("B"));
            binarytest::setMeta(s, V::METALONGITUDE, Stations[i].lon);
            binarytest::setMeta(s, V::METALATITUDE, Stations[i].lat);
            binarytest::setMeta(s, V::METAYEAR, 2020 + i % 3);
            if (s.write(-1, false, true) != HUX::NoErr) {
                ADD_FAILURE() << "station " << i << ": " << qPrintable(HUX::lastErrorText());
                return nullptr;
            }
        }
        c->backEnd()->writeStationCount(-1);
    }
    std::unique_ptr<RCollection> c(new RCollection(path, QString()));
    if (c->open(3, QString()) != HUX::NoErr) {
        ADD_FAILURE() << "collection not opened: " << qPrintable(HUX::lastErrorText());
        return nullptr;
    }
    return c;
}

// Records the stations offered for a choice and picks the second.
class ChoosingMapWindow : public RMapWindow
{
public:
    using RMapWindow::RMapWindow;
    QVector<int> offered;

protected:
    bool chooseAmongStations(const QVector<int> &entries, int *chosen) override
    {
        offered = entries;
        *chosen = entries.value(1, -1);
        return true;
    }
};

class MapWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
        collection = makeCollection(dir.filePath(QStringLiteral("Oceans.hux")));
        ASSERT_TRUE(collection);
        pixmap = QPixmap(1400, 760);
        pixmap.fill(Qt::white);
        window = std::make_unique<ChoosingMapWindow>(nullptr, collection.get(), nullptr, &map,
                                                     32.0, 2.0, 16.0, 1.5, &pixmap);
    }

    void drawOnPixmap()
    {
        pixmap.fill(Qt::white);
        QPainter painter(&pixmap);
        window->draw(&painter, nullptr);
    }

    QVector<int> listed() const { return window->stationPoints().stationIds; }

    // Where a longitude and latitude lands on a plain 0..360 map: straight
    // from the plot rectangle, independent of the window's transform.
    QPoint expectedPixel(double lon, double lat) const
    {
        const QRect r = window->plotRect;
        if (lon < 0)
            lon += 360;
        return QPoint(int(r.left() + lon / 360.0 * r.width()),
                      int(r.top() + (90.0 - lat) / 180.0 * r.height()));
    }

    QTemporaryDir dir;
    std::unique_ptr<RCollection> collection;
    RGeographicMap map{0, 360, -90, 90};
    QPixmap pixmap;
    std::unique_ptr<ChoosingMapWindow> window;
};

TEST_F(MapWindowTest, FullDrawingListsEveryStationAtItsProjectedPosition)
{
    int messages = 0;
    QString message;
    QObject::connect(window.get(), &RMapWindow::infoMsg, [&](QString m) {
        ++messages;
        message = m;
    });
    ASSERT_TRUE(window->needsStationListing());
    drawOnPixmap();
    EXPECT_FALSE(window->needsStationListing());
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(message, QString::number(StationCount));
    ASSERT_EQ(listed(), (QVector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    const QImage image = pixmap.toImage();
    for (int i = 0; i < StationCount; ++i) {
        SCOPED_TRACE(i);
        const QPoint want = expectedPixel(Stations[i].lon, Stations[i].lat);
        EXPECT_NEAR(window->stationPoints().x[i], want.x(), 1);
        EXPECT_NEAR(window->stationPoints().y[i], want.y(), 1);
        EXPECT_NE(image.pixel(want), qRgb(255, 255, 255));
    }
    // The first listed station becomes current.
    EXPECT_EQ(window->currentStation(), 0);
    EXPECT_EQ(window->currentSample(), -1);

    // A drawing without a change draws the listed stations again, without
    // listing them anew.
    const QByteArray ps = paintrecorder::capturePostScript(
        [&](RPostScriptWriter *writer) { window->draw(nullptr, writer); });
    EXPECT_EQ(messages, 1);
    EXPECT_NE(ps.indexOf("Valid Station Marks"), -1);
    EXPECT_NE(ps.indexOf("MapWindow"), -1);
    EXPECT_EQ(listed().size(), StationCount);

    // Marking the window for a level-0 redraw lists them again.
    window->markForRedraw(0);
    EXPECT_TRUE(window->needsStationListing());
    drawOnPixmap();
    EXPECT_EQ(messages, 2);
}

// The installed GSHHG coastline package under the station marks, kept as a
// picture with TIDESCOPE_KEEP_PICTURES.
TEST_F(MapWindowTest, DrawsTheInstalledCoastlinePackageUnderTheStations)
{
    const QString coast = QStringLiteral(TIDESCOPE_BINARY_DIR "/coast/");
    if (!QFileInfo(coast + QStringLiteral("Terrafine/Terrafine.settings")).isFile())
        GTEST_SKIP() << "no package built in " << coast.toStdString();
    RMapPackageSet set(coast, QString());
    map.setAutoLayerFlags(true, true, true, false, true, true);
    window->setMapPackageSet(&set);
    window->setResolutionName(QStringLiteral("Terrafine"));
    window->setBackgroundColor(0 + 7);
    window->setSymbol(0, RMapWindow::ColorByCruise, 2.0, 0.2);
    EXPECT_TRUE(window->setDomain(0, 360, -90, 90, false));
    EXPECT_EQ(map.mapPackage().name(), QStringLiteral("Terrafine"));
    drawOnPixmap();
    const QImage image = pixmap.toImage();
    if (qEnvironmentVariableIsSet("TIDESCOPE_KEEP_PICTURES"))
        image.save(QStringLiteral("mapwindow_coast.png"));
    ASSERT_EQ(listed().size(), StationCount);

    // Land and sea differ in colour: the middle of Africa (20 E, 5 N) and
    // the South Pacific (-120, -30) are not the same, and neither is white.
    const QRgb land = image.pixel(expectedPixel(20, 5));
    const QRgb sea = image.pixel(expectedPixel(-120, -30));
    EXPECT_NE(land, sea);
    EXPECT_NE(land, qRgb(255, 255, 255));
    // The cruises keep their colours (cruise ids by first appearance).
    const RColorPalette &palette = window->palette;
    for (int i : {0, 3, 7}) {
        SCOPED_TRACE(i);
        const int id = collection->inventory()->stationCruiseId(i);
        const QRgb want = palette.colorAt(RMapWindow::cruiseColor(id)).rgb();
        const QPoint at = expectedPixel(Stations[i].lon, Stations[i].lat);
        int found = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                found += image.pixel(at + QPoint(dx, dy)) == want;
        EXPECT_GE(found, 5) << "colour " << RMapWindow::cruiseColor(id);
    }
}

TEST_F(MapWindowTest, PickingTakesTheNearestStationAcrossTheDateLine)
{
    drawOnPixmap();
    // 178 E and 178 W lie 4 degrees apart across the date line; a click
    // 2 pixels east of 178 W takes that one.
    const QPoint west = expectedPixel(-178, -10);
    window->pickStationAt(west + QPoint(2, 0), false);
    EXPECT_EQ(window->currentStation(), 4);
    window->pickStationAt(expectedPixel(178, -10) - QPoint(2, 1), false);
    EXPECT_EQ(window->currentStation(), 3);
    window->pickStationAt(expectedPixel(-30, 1), false);
    EXPECT_EQ(window->currentStation(), 0);

    // Two stations on one spot: a plain click takes the one drawn last, a
    // shift-click offers both.
    const QPoint spot = expectedPixel(80, -10);
    window->pickStationAt(spot, false);
    EXPECT_EQ(window->currentStation(), 9);
    window->pickStationAt(spot + QPoint(1, 1), true);
    EXPECT_EQ(window->offered, (QVector<int>{8, 9}));
    EXPECT_EQ(window->currentStation(), 9);
    // A single station at the spot needs no choice.
    window->offered.clear();
    window->pickStationAt(expectedPixel(70, -20), true);
    EXPECT_TRUE(window->offered.isEmpty());
    EXPECT_EQ(window->currentStation(), 7);
}

TEST_F(MapWindowTest, TheRangeAndTheStationSelectionDecideWhatIsListed)
{
    // The Atlantic only: the stations west of 0 come into 300..360.
    EXPECT_TRUE(window->setDomain(300, 360, -60, 60, false));
    EXPECT_FALSE(window->setDomain(300, 360, -60, 60, false));
    drawOnPixmap();
    EXPECT_EQ(listed(), (QVector<int>{0, 1, 2}));

    // Select cruise PAC, then the inverse, over the whole map.
    window->setDomain(0, 360, -90, 90, false);
    RStationFilter filter(collection.get(), &map);
    QStringList cruises;
    QString type, firstLabel, lastLabel;
    int firstIndex = 0, lastIndex = 0;
    filter.getNames(cruises, type, firstLabel, lastLabel, firstIndex, lastIndex);
    ASSERT_TRUE(filter.setNames({QStringLiteral("PAC")}, type, firstLabel, lastLabel, firstIndex,
                                lastIndex));
    window->setStationFilter(&filter);
    window->markForRedraw(0);
    drawOnPixmap();
    EXPECT_EQ(listed(), (QVector<int>{3, 4, 5, 6}));
    // The current station 0 is no longer listed: the first listed one takes
    // its place.
    EXPECT_EQ(window->currentStation(), 3);
    filter.setInverting(true);
    window->markForRedraw(0);
    drawOnPixmap();
    EXPECT_EQ(listed(), (QVector<int>{0, 1, 2, 7, 8, 9}));
    window->setStationFilter(nullptr);
}

TEST_F(MapWindowTest, PickedStationsThatAreNoLongerShownAreDropped)
{
    drawOnPixmap();
    ASSERT_TRUE(window->pickList().addWithStyle(1, 0, 4, 1, 4, 4, 0, 5));
    ASSERT_TRUE(window->pickList().addWithStyle(7, 0, 3, 1, 3, 3, 0, 5));
    window->setDomain(30, 120, -60, 60, false);
    drawOnPixmap();
    EXPECT_EQ(listed(), (QVector<int>{7, 8, 9}));
    EXPECT_EQ(window->pickList().stationIds(), QVector<int>{7});
}

TEST_F(MapWindowTest, StationListTextGivesPositionsAndMetadata)
{
    window->setDomain(30, 120, -60, 60, false);
    drawOnPixmap();
    RMapWindow::CopyOptions plain;
    plain.separator = 1;
    EXPECT_EQ(window->stationListText(plain),
              QStringLiteral("Longitude [degrees East];Latitude [degrees North]\n"
                             "70;-20\n80;-10\n80;-10\n"));
    RMapWindow::CopyOptions meta;
    meta.labels = false;
    meta.metadata = true;
    meta.separator = 2;
    const QStringList lines = window->stationListText(meta).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("70,-20,8,IND,S7,B,2021-06-15T12:30")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("80,-10,10,IND,S9,B,2020-06-15T12:30")))
        << lines[2].toStdString();
    // Without the copy dialog nothing reaches the clipboard.
    EXPECT_EQ(window->copyStationListToClipboard(), 0);
}

TEST_F(MapWindowTest, StatisticsOfTheShownStations)
{
    drawOnPixmap();
    double lonMin = 0, lonMax = 0, latMin = 0, latMax = 0;
    WindowFieldSet *field = window->positionFieldSet(&lonMin, &lonMax, &latMin, &latMax);
    ASSERT_NE(field, nullptr);
    EXPECT_DOUBLE_EQ(lonMin, 70);
    EXPECT_DOUBLE_EQ(lonMax, 340);
    EXPECT_DOUBLE_EQ(latMin, -30);
    EXPECT_DOUBLE_EQ(latMax, 30);
    RHistogram *days = window->dayOfYearHistogram();
    ASSERT_NE(days, nullptr);
    EXPECT_EQ(days->binCount, 26);
    EXPECT_DOUBLE_EQ(days->totalCount(), StationCount);
    RHistogram *years = window->timeHistogram();
    ASSERT_NE(years, nullptr);
    EXPECT_DOUBLE_EQ(years->totalCount(), StationCount);
    EXPECT_LE(years->binWidth, 1.0);
    // The same objects until the next full drawing.
    EXPECT_EQ(window->timeHistogram(), years);
    window->markForRedraw(0);
    drawOnPixmap();
    window->clearStatistics();
    EXPECT_NE(window->positionFieldSet(nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(MapWindowTest, HighlightsMarkOneCruiseOrOneStation)
{
    drawOnPixmap();
    const RColorPalette &palette = window->palette;
    const QRgb red = palette.colorAt(12).rgb();
    const auto marked = [&](const QImage &image, int i) {
        return image.pixel(expectedPixel(Stations[i].lon, Stations[i].lat)) == red;
    };
    HUXCruiseInfo *pacific = collection->inventory()->cruise(QStringLiteral("PAC"));
    ASSERT_NE(pacific, nullptr);
    {
        QPainter painter(&pixmap);
        window->highlightStations(&painter, QStringLiteral("PAC"), pacific);
    }
    QImage image = pixmap.toImage();
    for (int i = 0; i < StationCount; ++i)
        EXPECT_EQ(marked(image, i), i >= 3 && i <= 6) << i;

    drawOnPixmap();
    {
        QPainter painter(&pixmap);
        window->markStation(&painter, 7);
    }
    image = pixmap.toImage();
    for (int i = 0; i < StationCount; ++i)
        EXPECT_EQ(marked(image, i), i == 7) << i;
}

// The gazetteer over the map window: markers where its features lie, found
// again by the nearest-marker search, and forgotten with the map's own saved
// image.
TEST_F(MapWindowTest, GazetteerMarkersFollowTheMapAndForgetWithIt)
{
    drawOnPixmap();
    RGazetteer gazetteer(window.get(), testsupport::dataPath(QStringLiteral("gazetteer/small.gzt")),
                         1, 6, 0.9, -1);
    ASSERT_GT(gazetteer.featureCount(), 3);
    window->setGazetteer(&gazetteer);
    gazetteer.drawPreview(&pixmap, window.get());
    EXPECT_FALSE(gazetteer.savedPieces.isEmpty());

    int kiel = -1;
    for (int i = 0; i < gazetteer.featureCount(); ++i) {
        if (gazetteer.feature(i)->name == QLatin1String("Kiel Bight"))
            kiel = i;
    }
    ASSERT_GE(kiel, 0);
    EXPECT_EQ(gazetteer.placeNearPoint(expectedPixel(10.5, 54.5)), kiel);

    window->resetSavedArea();
    EXPECT_TRUE(gazetteer.savedPieces.isEmpty());
    window->setGazetteer(nullptr);
}

// The station filter reaches the map through the collection layer's
// projector interface: the map's own range, and a cruise across the date
// line passes the cruise-domain check of a whole-world map.
TEST_F(MapWindowTest, StationFilterSeesTheMapRange)
{
    window->setDomain(0, 360, -90, 90, false);
    RStationFilter filter(collection.get(), &map);
    ASSERT_NE(filter.projector(), nullptr);
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    filter.projector()->getRange(&x0, &x1, &y0, &y1);
    EXPECT_EQ(std::vector<double>({x0, x1, y0, y1}), std::vector<double>({0, 360, -90, 90}));
    EXPECT_EQ(filter.projector()->axisType(0), RProjector::GeographicMap);

    RCollectionInventory *inventory = collection->inventory();
    ASSERT_NE(inventory, nullptr);
    inventory->applyStationFilter(&filter, true, true);
    const QByteArray *flags = inventory->cruiseFilterFlags();
    ASSERT_NE(flags, nullptr);
    ASSERT_FALSE(flags->isEmpty());
    EXPECT_EQ(flags->count('\0'), 0) << "every cruise lies on the whole-world map";
}

// The colour-bar setting of the map ("Draw color bar") draws the key of
// the map's depth and height layers to the right of the map, with the
// depth of each layer; without it the strip stays empty.
TEST_F(MapWindowTest, ColourBarSettingDrawsTheLayerKeyBesideTheMap)
{
    map.setPackage(RMapPackage(dir.path() + QLatin1Char('/'), QStringLiteral("Layers"),
                               RMapPackage::WholeFiles));
    for (const char *name : {"6500m", "4000m", "1000m"})
        map.layerGroup(RMapPackage::OceanBathymetry)
            .addLayer(RMapLayer(QLatin1String(name), -1, -2, 0, 0));
    for (const char *name : {"500m", "2000m"})
        map.layerGroup(RMapPackage::LandTopography)
            .addLayer(RMapLayer(QLatin1String(name), -1, -2, 0, 0));
    ASSERT_TRUE(map.layerGroup(RMapPackage::Coastlines).layers.isEmpty());

    struct Case
    {
        int mode;
        bool drawn;
    };
    const Case cases[] = {{0, false}, {1, true}, {2, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        window->setTicSettings(2, c.mode, 1e10, 1e10);
        drawOnPixmap();
        const QRect strip = RColorBar(window.get(), RColorBar::Right, false).deviceRect();
        ASSERT_TRUE(QRect(QPoint(0, 0), pixmap.size()).contains(strip)) << strip.x();
        ASSERT_GT(strip.left(), window->plotRect.right());
        const QImage image = pixmap.toImage();
        int painted = 0;
        const int x = strip.center().x();
        for (int y = strip.top() + 2; y < strip.bottom() - 2; ++y)
            painted += image.pixel(x, y) != qRgb(255, 255, 255);
        if (c.drawn)
            EXPECT_GT(painted, (strip.height() - 4) * 9 / 10);
        else
            EXPECT_EQ(painted, 0);

        const QByteArray ps = paintrecorder::capturePostScript(
            [&](RPostScriptWriter *writer) { window->draw(nullptr, writer); });
        EXPECT_EQ(ps.contains("MapColorBar"), c.drawn);
        EXPECT_EQ(ps.contains("6500 m"), c.drawn);
        EXPECT_EQ(ps.contains("2000 m"), c.drawn);
        // The land cell between depths and heights is the map's coastline
        // layer from then on.
        EXPECT_EQ(map.layerGroup(RMapPackage::Coastlines).layers.contains(0), c.drawn);
    }
}

TEST(MapWindow, SettingsAndClassifications)
{
    EXPECT_EQ(RMapWindow::chunkSize(5000), 1000);
    EXPECT_EQ(RMapWindow::chunkSize(100000), 10000);
    EXPECT_EQ(RMapWindow::chunkSize(2000000), 99000);
    // Cruise colours repeat every 16 cruises.
    EXPECT_EQ(RMapWindow::cruiseColor(0), 4);
    EXPECT_EQ(RMapWindow::cruiseColor(16), 4);
    EXPECT_EQ(RMapWindow::cruiseColor(6), 12);
    EXPECT_EQ(RMapWindow::cruiseColor(15), 4);

    const int before = RMapWindow::highlightColor();
    RMapWindow::setHighlightColor(40);
    EXPECT_EQ(RMapWindow::highlightColor(), before);
    RMapWindow::setHighlightColor(3);
    EXPECT_EQ(RMapWindow::highlightColor(), 3);
    RMapWindow::setHighlightColor(before);

    paintrecorder::RecordingDevice device(800, 400);
    struct Case
    {
        double lon0, lon1, lat0, lat1;
        int axis, sizeClass;
    };
    const Case cases[] = {
        {0, 0.5, 0, 10, 0, 3},    {0, 0.4, 0, 10, 0, 4},  {0, 2.5, 0, 10, 0, 2},
        {0, 30, 0, 10, 0, 1},     {0, 360, 0, 10, 0, 1},  {0, 30, 0, 10, 1, 2},
        {0, 30, 0, 10, 2, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.lon0 << ".." << c.lon1 << " axis " << c.axis);
        RGeographicMap m(0, 360, -90, 90);
        RMapWindow w(nullptr, nullptr, nullptr, &m, 20, 1, 10, 1, &device);
        w.setRange(c.lon0, c.lon1, c.lat0, c.lat1);
        EXPECT_EQ(w.domainSizeClass(c.axis), c.sizeClass);
    }

    RGeographicMap m(0, 360, -90, 90);
    RMapWindow w(nullptr, nullptr, nullptr, &m, 20, 1, 10, 1, &device);
    EXPECT_EQ(w.resolutionName(), QStringLiteral("(automatic)"));
    EXPECT_TRUE(w.setResolutionName(QStringLiteral("Terra/fi\\ne")));
    EXPECT_EQ(w.resolutionName(), QStringLiteral("Terrafine"));
    EXPECT_FALSE(w.setResolutionName(QStringLiteral("Terrafine")));
    EXPECT_TRUE(w.isDefaultSymbol());
    EXPECT_TRUE(w.isDefaultAxisSettings());
    EXPECT_TRUE(w.isDefaultAnnotationStyle());
    w.setSymbol(0, 1, 0.7, 0.21);
    EXPECT_FALSE(w.isDefaultSymbol());
    w.setAxisSettings(true, false, 0);
    EXPECT_FALSE(w.isDefaultAxisSettings());
    EXPECT_EQ(w.type, RGObject::MapWindow);
    // Without a collection nothing is listed or drawn, and nothing fails.
    const QByteArray ps = paintrecorder::capturePostScript(
        [&](RPostScriptWriter *writer) { w.draw(nullptr, writer); });
    EXPECT_EQ(ps.indexOf("Valid Station Marks"), -1);
    EXPECT_EQ(w.stationPoints().count(), 0);
}

} // namespace

} // namespace mapwindow_test
