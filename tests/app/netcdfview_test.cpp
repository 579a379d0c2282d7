// The first view of a netCDF file opened as a collection, through the real
// main window: its map shows the region of the file's data (the current
// subsets of the emulation), not the whole globe that a collection of
// another format starts from before the map takes its stations' domain.

#include "viewwindow.h"

#include "huxdomain.h"
#include "pcollection.h"
#include "rgeographicmap.h"
#include "rmapwindow.h"
#include "rnetcdffilereader.h"
#include "rview.h"

#include "threeprofilescdl.h"

#include <QProcess>
#include <QStandardPaths>

namespace netcdfview_test {

namespace {

using namespace viewwindow;
using namespace windowhome;

using threeprofilescdl::ThreeProfilesCdl;

class NetCdfViewTest : public ViewWindowTest
{
};

TEST_F(NetCdfViewTest, TheFirstMapShowsTheRegionOfTheData)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ncgen")).isEmpty())
        GTEST_SKIP() << "ncgen is missing";
    const QString cdl = root.filePath(QStringLiteral("data/region.cdl"));
    writeFile(cdl, ThreeProfilesCdl);
    collectionPath = root.filePath(QStringLiteral("data/region.nc"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("ncgen"), {QStringLiteral("-o"), collectionPath, cdl}),
              0);
    RMainWindow *w = openWindow(true);
    ASSERT_NE(w, nullptr) << "the netCDF file does not open";
    RCollection *collection = w->currentCollection();
    ASSERT_EQ(collection->formatCode(), int(PCollection::NetCdfFormat));
    auto *reader = dynamic_cast<RNetCdfFileReader *>(collection->netCdfReader());
    ASSERT_NE(reader, nullptr);
    RMapWindow *mapWindow = w->currentView()->mapWindow();
    ASSERT_NE(mapWindow, nullptr);
    const RGeographicMap *map = mapWindow->geographicMap();
    ASSERT_NE(map, nullptr);

    // The data's box as the reader tells it, widened for display as every
    // first map is.
    HUXDomain data;
    reader->dataDomain(data, false);
    double lonMin, lonMax, latMin, latMax;
    ASSERT_TRUE(data.mapRange(&lonMin, &lonMax, &latMin, &latMax, true));
    EXPECT_NEAR(map->latMin(), latMin, 1e-6);
    EXPECT_NEAR(map->latMax(), latMax, 1e-6);
    EXPECT_NEAR(map->lonMax() - map->lonMin(), lonMax - lonMin, 1e-6);

    // Not the globe: every profile lies on the map, and the map ends well
    // short of the poles and of a full turn of longitude.
    EXPECT_GT(map->latMin(), 20.0);
    EXPECT_LT(map->latMax(), 80.0);
    EXPECT_LT(map->lonMax() - map->lonMin(), 90.0);
    const double lats[] = {40.5, 52.25, 58.125};
    for (double lat : lats) {
        EXPECT_GE(lat, map->latMin());
        EXPECT_LE(lat, map->latMax());
    }
}

} // namespace

} // namespace netcdfview_test
