// A netCDF file shown as a collection lists the stations of its map: a zoom
// cuts the reader's subsets to the new map range, the collection's stations
// are those of the range (renumbered), and whatever held the old numbers (the
// pick list, the current station) lets go of them. Zooming out to the full
// domain brings every station back. Driven through the real main window.

#include "viewwindow.h"

#include "huxvariable.h"
#include "pcollection.h"
#include "rcollectioninventory.h"
#include "rgeographicmap.h"
#include "rmapwindow.h"
#include "rnetcdffilereader.h"
#include "rpicklist.h"
#include "rview.h"
#include "rviewdoc.h"

#include <QProcess>
#include <QRectF>
#include <QSet>
#include <QStandardPaths>

#include <cmath>
#include <ostream>

namespace netcdfsubset_test {

namespace {

using namespace viewwindow;
using namespace windowhome;

// A 10-degree grid over the globe: latitude j = -80 + 10 j (17 rows),
// longitude i = -175 + 10 i (36 columns), two depths. The temperature of
// grid point (j, i) at depth k is 100 j + i + 0.5 k, so that every station's
// values tell which point it is. ncgen makes the file.
constexpr int LatCount = 17;
constexpr int LonCount = 36;

double gridLat(int j)
{
    return -80.0 + 10.0 * j;
}

double gridLon(int i)
{
    return -175.0 + 10.0 * i;
}

// A grid of nLat x nLon points from (lat0, lon0) in steps of dLat and dLon,
// with depth levels; the temperature at (j, i, k) is 100 j + i + 0.5 k.
QByteArray gridCdlOf(int nLat, double lat0, double dLat, int nLon, double lon0, double dLon,
                     int depths)
{
    QStringList lats, lons, levels, temps;
    for (int j = 0; j < nLat; ++j)
        lats << QString::number(lat0 + dLat * j, 'g', 10);
    for (int i = 0; i < nLon; ++i)
        lons << QString::number(lon0 + dLon * i, 'g', 10);
    for (int k = 0; k < depths; ++k) {
        levels << QString::number(100 * k);
        for (int j = 0; j < nLat; ++j)
            for (int i = 0; i < nLon; ++i)
                temps << QString::number(100 * j + i + 0.5 * k, 'g', 10);
    }
    const QString cdl = QStringLiteral(R"(netcdf grid {
dimensions:
	depth = %1 ;
	lat = %2 ;
	lon = %3 ;
variables:
	float depth(depth) ;
		depth:standard_name = "depth" ;
		depth:units = "m" ;
		depth:positive = "down" ;
		depth:axis = "Z" ;
	float lat(lat) ;
		lat:standard_name = "latitude" ;
		lat:units = "degrees_north" ;
		lat:axis = "Y" ;
	float lon(lon) ;
		lon:standard_name = "longitude" ;
		lon:units = "degrees_east" ;
		lon:axis = "X" ;
	float temperature(depth, lat, lon) ;
		temperature:standard_name = "sea_water_temperature" ;
		temperature:units = "degC" ;
		temperature:_FillValue = -999.f ;
data:
 depth = %4 ;
 lat = %5 ;
 lon = %6 ;
 temperature = %7 ;
}
)")
                              .arg(depths)
                              .arg(nLat)
                              .arg(nLon)
                              .arg(levels.join(QStringLiteral(", ")),
                                   lats.join(QStringLiteral(", ")),
                                   lons.join(QStringLiteral(", ")),
                                   temps.join(QStringLiteral(", ")));
    return cdl.toUtf8();
}

QByteArray gridCdl()
{
    return gridCdlOf(LatCount, gridLat(0), 10.0, LonCount, gridLon(0), 10.0, 2);
}

// A grid point as a collection station shows it.
struct GridPoint
{
    int j, i;
    bool operator==(const GridPoint &o) const { return j == o.j && i == o.i; }
};

void PrintTo(const GridPoint &p, std::ostream *os)
{
    *os << "(lat " << gridLat(p.j) << ", lon " << gridLon(p.i) << ")";
}

uint qHash(const GridPoint &p)
{
    return ::qHash(p.j * 1000 + p.i);
}

class NetCdfSubsetTest : public ViewWindowTest
{
protected:
    RMainWindow *openGrid(const QByteArray &cdlText = gridCdl())
    {
        if (QStandardPaths::findExecutable(QStringLiteral("ncgen")).isEmpty())
            return nullptr;
        const QString cdl = root.filePath(QStringLiteral("data/grid.cdl"));
        writeFile(cdl, cdlText);
        collectionPath = root.filePath(QStringLiteral("data/grid.nc"));
        if (QProcess::execute(QStringLiteral("ncgen"), {QStringLiteral("-o"), collectionPath, cdl})
            != 0)
            return nullptr;
        RMainWindow *w = openWindow(true);
        if (w && w->currentCollection()->formatCode() != int(PCollection::NetCdfFormat))
            return nullptr;
        return w;
    }

    // The map window's band zoom over a longitude/latitude box, as the
    // canvas hands it to the view.
    static bool zoomTo(RMainWindow *w, double lonMin, double lonMax, double latMin, double latMax,
                       bool redraw = true)
    {
        RView *view = w->currentView();
        RMapWindow *mapWindow = view->mapWindow();
        const RGeographicMap *map = mapWindow->geographicMap();
        double x0 = lonMin, y0 = latMin, x1 = lonMax, y1 = latMax;
        if (!map->project(x0, y0) || !map->project(x1, y1))
            return false;
        const bool zoomed = view->zoomWindow(mapWindow, QRectF(x0, y0, x1 - x0, y1 - y0), false);
        if (redraw) {
            w->redrawCanvas(true, 1);
            QApplication::processEvents();
        }
        return zoomed;
    }

    static HUXVariable *temperatureOf(RCollection *c)
    {
        for (HUXVariable *v : c->variables()) {
            if (v->label().contains(QLatin1String("temperature"), Qt::CaseInsensitive))
                return v;
        }
        return nullptr;
    }

    // The grid point of every station of the collection, from the station's
    // position; the test fails where a station's values are not that
    // point's in the file.
    static QVector<GridPoint> collectionPoints(RMainWindow *w)
    {
        RCollection *c = w->currentCollection();
        HUXVariable *temperature = temperatureOf(c);
        if (!temperature) {
            ADD_FAILURE() << "the collection has no temperature";
            return {};
        }
        QVector<GridPoint> out;
        RStation s(c, 100);
        for (int k = 0; k < c->stationCount(); ++k) {
            if (s.readData(k) != HUX::NoErr) {
                ADD_FAILURE() << "station " << k << " does not read";
                continue;
            }
            double lon = s.metaValueByType(HUXVariable::METALONGITUDE);
            const double lat = s.metaValueByType(HUXVariable::METALATITUDE);
            if (lon > 180.0)
                lon -= 360.0;
            const GridPoint p{int(std::lround((lat + 80.0) / 10.0)),
                              int(std::lround((lon + 175.0) / 10.0))};
            EXPECT_NEAR(lat, gridLat(p.j), 1e-4) << "station " << k;
            EXPECT_NEAR(lon, gridLon(p.i), 1e-4) << "station " << k;
            EXPECT_EQ(s.sampleCount(), 2) << "station " << k;
            for (int depth = 0; depth < 2 && depth < s.sampleCount(); ++depth)
                EXPECT_NEAR(s.value(temperature, depth), 100 * p.j + p.i + 0.5 * depth, 1e-4)
                    << "station " << k << " depth " << depth;
            out << p;
        }
        return out;
    }

    // The grid points inside the map's range, as the file has them.
    static QSet<GridPoint> pointsInside(const RGeographicMap *map)
    {
        QSet<GridPoint> inside;
        for (int j = 0; j < LatCount; ++j) {
            for (int i = 0; i < LonCount; ++i) {
                double lon = gridLon(i);
                while (lon < map->lonMin())
                    lon += 360.0;
                if (lon <= map->lonMax() && gridLat(j) >= map->latMin()
                    && gridLat(j) <= map->latMax())
                    inside.insert({j, i});
            }
        }
        return inside;
    }

    // The current station is one of the collection's stations, and the
    // station buffer holds that station.
    static void expectValidCurrentStation(RMainWindow *w)
    {
        RView *view = w->currentView();
        RCollection *c = w->currentCollection();
        const int current = view->currentStation();
        ASSERT_GE(current, 0) << "the map makes one of its stations current";
        ASSERT_LT(current, c->stationCount());
        EXPECT_GE(listed(w).indexOfStation(current), 0);
        RStation *buffer = c->workingStation();
        ASSERT_NE(buffer, nullptr);
        RStation fresh(c, 100);
        ASSERT_EQ(fresh.readData(current), HUX::NoErr);
        EXPECT_EQ(buffer->stationIndex(), current);
        EXPECT_EQ(buffer->metaValueByType(HUXVariable::METALONGITUDE),
                  fresh.metaValueByType(HUXVariable::METALONGITUDE));
        EXPECT_EQ(buffer->metaValueByType(HUXVariable::METALATITUDE),
                  fresh.metaValueByType(HUXVariable::METALATITUDE));
        ASSERT_EQ(buffer->sampleCount(), fresh.sampleCount());
        HUXVariable *temperature = temperatureOf(c);
        ASSERT_NE(temperature, nullptr);
        for (int k = 0; k < fresh.sampleCount(); ++k)
            EXPECT_EQ(buffer->value(temperature, k), fresh.value(temperature, k));
    }
};

TEST_F(NetCdfSubsetTest, AZoomListsExactlyTheStationsOfTheNewRange)
{
    RMainWindow *w = openGrid();
    if (!w)
        GTEST_SKIP() << "ncgen is missing or the grid does not open";
    RView *view = w->currentView();
    RCollection *c = w->currentCollection();
    ASSERT_EQ(c->stationCount(), LatCount * LonCount);
    ASSERT_EQ(listed(w).count(), LatCount * LonCount);

    // Picks and a current station in the old numbering.
    RPickList &picks = view->mapWindow()->pickList();
    for (int station : {0, 250, 611})
        ASSERT_TRUE(picks.add(station, 5));
    // A small index: the new numbering has it too, for another station.
    view->setCurrentSelection(5, 0, false);
    ASSERT_EQ(view->currentStation(), 5);

    ASSERT_TRUE(zoomTo(w, -32.0, 43.0, -24.0, 36.0, false));
    // Before the map lists its stations again, nothing shows the station
    // that had the current index in the old numbering.
    RStation *buffer = c->workingStation();
    if (view->currentStation() >= 0 && buffer->stationIndex() == view->currentStation()) {
        RStation fresh(c, 100);
        ASSERT_EQ(fresh.readData(view->currentStation()), HUX::NoErr);
        EXPECT_EQ(buffer->metaValueByType(HUXVariable::METALONGITUDE),
                  fresh.metaValueByType(HUXVariable::METALONGITUDE))
            << "the station buffer still holds the station of the old numbering";
        EXPECT_EQ(buffer->metaValueByType(HUXVariable::METALATITUDE),
                  fresh.metaValueByType(HUXVariable::METALATITUDE));
    }
    w->redrawCanvas(true, 1);
    QApplication::processEvents();
    const RGeographicMap *map = view->mapWindow()->geographicMap();
    const QSet<GridPoint> expected = pointsInside(map);
    ASSERT_GT(expected.size(), 20);
    ASSERT_LT(expected.size(), LatCount * LonCount / 4);

    const QVector<GridPoint> points = collectionPoints(w);
    EXPECT_EQ(points.size(), expected.size());
    const QSet<GridPoint> got(points.begin(), points.end());
    EXPECT_EQ(got.size(), points.size()) << "a grid point is listed twice";
    EXPECT_EQ(got, expected);
    // The inventory and the map list the same stations.
    ASSERT_TRUE(c->inventory() && c->inventory()->isValid());
    EXPECT_EQ(listed(w).count(), expected.size());

    EXPECT_EQ(picks.count(), 0) << "the picks named stations of the old numbering";
    expectValidCurrentStation(w);
}

TEST_F(NetCdfSubsetTest, TheCurrentStationStaysCurrentWhereItIsStillInside)
{
    RMainWindow *w = openGrid();
    if (!w)
        GTEST_SKIP() << "ncgen is missing or the grid does not open";
    RView *view = w->currentView();
    // Grid point (lat 10, lon 5): row 9, column 18.
    const int old = 9 * LonCount + 18;
    view->setCurrentSelection(old, 1, false);
    ASSERT_EQ(view->currentStation(), old);

    ASSERT_TRUE(zoomTo(w, -32.0, 43.0, -24.0, 36.0));
    ASSERT_LT(w->currentCollection()->stationCount(), old);
    expectValidCurrentStation(w);
    RStation *buffer = w->currentCollection()->workingStation();
    EXPECT_DOUBLE_EQ(buffer->metaValueByType(HUXVariable::METALATITUDE), 10.0);
    EXPECT_DOUBLE_EQ(buffer->metaValueByType(HUXVariable::METALONGITUDE), 5.0);
    EXPECT_EQ(view->currentSample(), 1);
}

TEST_F(NetCdfSubsetTest, TheFullMapDomainBringsEveryStationBack)
{
    RMainWindow *w = openGrid();
    if (!w)
        GTEST_SKIP() << "ncgen is missing or the grid does not open";
    RView *view = w->currentView();
    ASSERT_TRUE(zoomTo(w, 60.0, 120.0, 20.0, 60.0));
    ASSERT_LT(w->currentCollection()->stationCount(), 100);

    ASSERT_TRUE(view->setFullMapDomain(true, true));
    w->redrawCanvas(true, 1);
    QApplication::processEvents();
    const QVector<GridPoint> points = collectionPoints(w);
    const QSet<GridPoint> got(points.begin(), points.end());
    EXPECT_EQ(points.size(), LatCount * LonCount);
    EXPECT_EQ(got.size(), LatCount * LonCount);
    EXPECT_EQ(listed(w).count(), LatCount * LonCount);
    expectValidCurrentStation(w);
}

TEST_F(NetCdfSubsetTest, AZoomThatKeepsEveryStationKeepsThePicks)
{
    RMainWindow *w = openGrid();
    if (!w)
        GTEST_SKIP() << "ncgen is missing or the grid does not open";
    RView *view = w->currentView();
    RPickList &picks = view->mapWindow()->pickList();
    for (int station : {3, 400})
        ASSERT_TRUE(picks.add(station, 5));
    view->setCurrentSelection(400, 1, false);

    // Every grid point stays inside: nothing is renumbered.
    ASSERT_TRUE(zoomTo(w, -178.0, 178.0, -84.0, 84.0));
    EXPECT_EQ(w->currentCollection()->stationCount(), LatCount * LonCount);
    ASSERT_EQ(picks.count(), 2);
    EXPECT_EQ(picks.stationId(0), 3);
    EXPECT_EQ(picks.stationId(1), 400);
    EXPECT_EQ(view->currentStation(), 400);
    expectValidCurrentStation(w);
}

// A file with more stations than a map shows at once (the set-up thins the
// file; here its subsets are widened to the whole grid again, as a stored
// set-up may leave them), over a long, thin band of latitudes.
TEST_F(NetCdfSubsetTest, AFirstMapOfAFileTooLargeToShowCutsTheSubsetAndKeepsItsAspect)
{
    constexpr int Lats = 501, Lons = 600;
    RMainWindow *w = openGrid(gridCdlOf(Lats, -15.0, 0.06, Lons, 0.0, 0.6, 1));
    if (!w)
        GTEST_SKIP() << "ncgen is missing or the grid does not open";
    RCollection *c = w->currentCollection();
    auto *reader = dynamic_cast<RNetCdfFileReader *>(c->netCdfReader());
    ASSERT_NE(reader, nullptr);
    int lonVar, latVar, lonDim, latDim;
    reader->coordinateIndices(&lonVar, &latVar, &lonDim, &latDim);
    for (int d : {lonDim, latDim}) {
        RNcDimension *dim = reader->dimension(d);
        ASSERT_NE(dim, nullptr);
        dim->strtIDX = 0;
        dim->incIDX = 1;
        dim->endIDX = dim->fullLength - 1;
        dim->length = dim->fullLength;
    }
    ASSERT_EQ(reader->updateStationCount(), Lats * Lons);
    ASSERT_EQ(c->stationCount(), Lats * Lons);

    RView view(w, c);
    ASSERT_TRUE(RViewDoc::createFromTemplate(&view, RViewDoc::FullScreenMap));
    EXPECT_LE(c->stationCount(), RView::MaxNetCdfMapStations);
    EXPECT_GT(c->stationCount(), 0);
    ASSERT_TRUE(c->inventory() && c->inventory()->isValid());
    EXPECT_EQ(c->inventory()->cruiseCount(), 1);
    // The band is 20 times as wide as high; the map takes the window's
    // shape instead of a strip.
    const RGeographicMap *map = view.mapWindow()->geographicMap();
    ASSERT_NE(map, nullptr);
    const double aspect = (map->lonMax() - map->lonMin()) / (map->latMax() - map->latMin());
    EXPECT_LE(aspect, 5.0) << map->lonMin() << ".." << map->lonMax() << ", " << map->latMin()
                           << ".." << map->latMax();
}

} // namespace

} // namespace netcdfsubset_test
