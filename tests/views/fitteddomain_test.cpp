// A map domain fitted to the stations shows every one of them. The map
// lists its stations from the inventory's packed positions (whole units of
// 1e-7 degree, truncated) of the collection's single-precision header
// positions, so a station on the edge of a small domain lies a few 1e-8
// degree west or south of it unless the fit saw the same packed values.
// Each case: a cluster of stations of one or two degrees, on one
// projection, fitted by "Full Map Domain" (the inventory's domain, as a new
// view does) and by "Valid Map Domain" (the stations the filter passes).

#include "viewfixture.h"

#include "binarycollections.h"
#include "rcollection.h"
#include "rgeographicmap.h"
#include "risostationlist.h"
#include "rmapwindow.h"
#include "rview.h"

#include <QPointF>
#include <QVector>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>

namespace fitteddomain_test {

namespace {

using binarytest::V;

// North of the equator the southern edge is the one the truncation crosses,
// south of it the northern edge; the western edge in either.
const QVector<QPointF> ScotianShelf = {{-63.64388333, 45.30}, {-62.50, 46.20},
                                       {-61.90, 44.68426667}, {-62.95, 45.81}};
const QVector<QPointF> Kerguelen = {{68.12345678, -48.40}, {69.30, -47.76543210},
                                    {70.20, -49.10}, {69.00, -48.95}};
// Across the date line the map keeps its longitudes beyond 180.
const QVector<QPointF> Fiji = {{179.12345678, -16.30}, {-179.40, -17.20},
                               {179.80, -15.87654321}, {-179.95, -16.65}};

// Station i at the position at[i], with three samples.
std::unique_ptr<RCollection> makeCollection(const QString &path, const QVector<QPointF> &at)
{
    return viewstest::makeCollectionOf(path, at.size(), [&](HUXStation &s, HUXCollection &c, int i) {
        binarytest::fillProfile(s, c, QStringLiteral("S%1").arg(i), 3, i);
        binarytest::setMeta(s, V::METALONGITUDE, at[i].x());
        binarytest::setMeta(s, V::METALATITUDE, at[i].y());
    });
}

struct Case
{
    const char *name;
    int kind;
    const QVector<QPointF> *stations;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class FittedDomain : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        AppStatus::instance().setStatus(2);
        collection = makeCollection(dir.filePath(QStringLiteral("Edge.hux")), *GetParam().stations);
        ASSERT_TRUE(collection);
        view = std::make_unique<RView>(&host, collection.get());
        view->onCanvasSizeChanged(1200, 900);
        view->createMapWindow(new RGeographicMap(-180, 180, -90, 90), 14.0, 0.5, 9.0, 12.0);
        RMapWindow *map = view->mapWindow();
        const QPointF centre = (*GetParam().stations)[0];
        map->geographicMap()->setProjection(GetParam().kind, centre.x(), centre.y());
        map->updateMapPlacement();
        view->updateView(-1, true);
    }

    void TearDown() override
    {
        view.reset();
        AppStatus::instance().setStatus(0);
    }

    int listed()
    {
        view->updateView(-1, true);
        const RIsoStationList *list = view->mapStationList();
        return list ? list->stationCount() : -1;
    }

    QTemporaryDir dir;
    viewstest::RecordingHost host;
    std::unique_ptr<RCollection> collection;
    std::unique_ptr<RView> view;
};

TEST_P(FittedDomain, ListsEveryStationItWasFittedTo)
{
    const int n = GetParam().stations->size();
    const RGeographicMap *g = view->mapWindow()->geographicMap();
    ASSERT_TRUE(view->setFullMapDomain(true, false));
    ASSERT_EQ(g->projectionKind(), GetParam().kind);
    EXPECT_EQ(listed(), n) << "full domain " << g->lonMin() << ".." << g->lonMax() << ", "
                           << g->latMin() << ".." << g->latMax();
    // The valid domain of a map that lists them all is the same box again.
    view->setValidMapDomain(false);
    EXPECT_EQ(listed(), n) << "valid domain " << g->lonMin() << ".." << g->lonMax() << ", "
                           << g->latMin() << ".." << g->latMax();
}

INSTANTIATE_TEST_SUITE_P(
    Projections, FittedDomain,
    ::testing::Values(Case{"LonLatNorth", RGeographicMap::LonLat, &ScotianShelf},
                      Case{"LonLatSouth", RGeographicMap::LonLat, &Kerguelen},
                      Case{"MercatorNorth", RGeographicMap::Mercator, &ScotianShelf},
                      Case{"MercatorSouth", RGeographicMap::Mercator, &Kerguelen},
                      Case{"NorthPolar", RGeographicMap::NorthPolarOrthographic, &ScotianShelf},
                      Case{"SouthPolar", RGeographicMap::SouthPolarOrthographic, &Kerguelen},
                      Case{"Mollweide", RGeographicMap::Mollweide, &ScotianShelf},
                      Case{"Equatorial", RGeographicMap::EquatorialOrthographic, &Kerguelen},
                      Case{"Centred", RGeographicMap::CentredOrthographic, &ScotianShelf},
                      Case{"Rotated", RGeographicMap::RotatedPseudoCylindrical, &Kerguelen},
                      Case{"LonLatDateLine", RGeographicMap::LonLat, &Fiji},
                      Case{"MercatorDateLine", RGeographicMap::Mercator, &Fiji}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace

} // namespace fitteddomain_test
