// Map resource packages, the package set and its choice of package for a
// map domain, layer groups, and the package side of the geographic map.

#include "huxdomain.h"
#include "huxerror.h"
#include "paintrecorder.h"
#include "rgeographicmap.h"
#include "rmaplayergroup.h"
#include "rmappackage.h"
#include "rmappackageset.h"
#include "rpostscriptwriter.h"
#include "rtextfont.h"
#include "rwindow.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>

namespace mappackage_test {

namespace {

QString packages(const QString &relative)
{
    return testsupport::dataPath(QStringLiteral("mappackages/") + relative);
}

RMapPackageSet fixtureSet()
{
    return RMapPackageSet(packages(QStringLiteral("installed")), packages(QStringLiteral("user")));
}

int countOf(const QByteArray &text, const QByteArray &what)
{
    int n = 0;
    for (int at = text.indexOf(what); at >= 0; at = text.indexOf(what, at + what.size()))
        ++n;
    return n;
}

} // namespace

TEST(MapPackage, SettingsFileAndCatalogue)
{
    const RMapPackageSet set = fixtureSet();
    // Terrafine, Synth, Damaged, the catalogue's NorthSea and Baltic, and
    // the user's Tiled; not Incomplete, Broken or OffGlobe.
    EXPECT_EQ(set.seriesNames(), (QStringList{"Baltic", "Damaged", "NorthSea", "Synth",
                                              "Terrafine", "Tiled"}));

    const RMapPackage synth = set.package(QStringLiteral("Synth"));
    EXPECT_EQ(synth.baseFolder(), packages(QStringLiteral("installed/")));
    EXPECT_EQ(synth.setFolder(), packages(QStringLiteral("installed/")));
    EXPECT_EQ(synth.packageFolder(), packages(QStringLiteral("installed/Synth/")));
    EXPECT_EQ(synth.fileType(), RMapPackage::WholeFiles);
    EXPECT_EQ(synth.source(), RMapPackage::Installed);
    EXPECT_DOUBLE_EQ(synth.longitudeResolution(), 0.05);
    EXPECT_DOUBLE_EQ(synth.north(), 70);
    EXPECT_EQ(synth.comment(), QStringLiteral("synthetic layers"));
    EXPECT_EQ(synth.tileWidth(), RMapPackage::Unset);

    const RMapPackage north = set.package(QStringLiteral("NorthSea"));
    EXPECT_DOUBLE_EQ(north.west(), -5);
    EXPECT_DOUBLE_EQ(north.latitudeResolution(), 0.015);

    const RMapPackage tiled = set.package(QStringLiteral("Tiled"));
    EXPECT_EQ(tiled.source(), RMapPackage::UserFolder);
    EXPECT_EQ(tiled.fileType(), RMapPackage::Tiles);
    EXPECT_DOUBLE_EQ(tiled.tileWidth(), 5);
    EXPECT_EQ(tiled.setFolder(), packages(QStringLiteral("installed/")));

    // Unknown names give the global package, or a cleared one without it.
    EXPECT_EQ(set.package(QStringLiteral("Nowhere")).name(), QStringLiteral("Terrafine"));
    const RMapPackageSet empty(QStringLiteral("/nonexistent/coast/"), QString());
    EXPECT_EQ(empty.packages().size(), 0);
    EXPECT_FALSE(empty.package(QStringLiteral("Terrafine")).isValid());
}

TEST(MapPackage, UnusableSettingsAreSkippedWithTheirReason)
{
    const QString base = packages(QStringLiteral("installed/"));
    HUX::clearLastError();
    EXPECT_FALSE(RMapPackage(base, QStringLiteral("Incomplete"), base, 1).isValid());
    EXPECT_TRUE(HUX::lastErrorText().isEmpty()) << "an incomplete file is no package, quietly";
    EXPECT_FALSE(RMapPackage(base, QStringLiteral("Broken"), base, 1).isValid());
    EXPECT_TRUE(HUX::lastErrorText().contains(QStringLiteral("Broken.settings skipped: tiles")))
        << HUX::lastErrorText().toStdString();
    EXPECT_FALSE(RMapPackage(base, QStringLiteral("OffGlobe"), base, 1).isValid());
    EXPECT_TRUE(HUX::lastErrorText().contains(QStringLiteral("domain")));
    EXPECT_FALSE(RMapPackage(base, QStringLiteral("Missing"), base, 1).isValid());

    // A settings file far beyond any package's is not read at all.
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Huge"));
    QFile huge(dir.filePath(QStringLiteral("Huge/Huge.settings")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    QFile good(base + QStringLiteral("Synth/Synth.settings"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    huge.write(good.readAll());
    huge.write(QByteArray(RMapPackage::MaxSettingsBytes, '\n'));
    huge.close();
    EXPECT_FALSE(RMapPackage(dir.path(), QStringLiteral("Huge"), dir.path(), 2).isValid());
    EXPECT_TRUE(HUX::lastErrorText().contains(QStringLiteral("more than")));
}

TEST(MapPackage, LayerFolders)
{
    struct Case {
        const char *base, *name;
        int group;
        const char *folder;
    } cases[] = {
        {"/c/", "Pkg", RMapPackage::OceanBathymetry, "/c/Pkg/bathymetry/"},
        {"/c/", "Pkg", RMapPackage::Coastlines, "/c/Pkg/"},
        {"/c/", "Pkg", RMapPackage::PostTopography, "/c/Pkg/overlays/"},
        {"/c/", "Pkg", RMapPackage::LandTopography, "/c/Pkg/topography/"},
        {"/c/", "Pkg", 7, "/c/Pkg/"},
        {"", "/c/Pkg/", RMapPackage::PreBathymetry, "/c/Pkg/overlays/"},
        {"/c/Pkg/", "", RMapPackage::OceanBathymetry, "/c/Pkg/bathymetry/"},
        {"/c", "Pkg\\", RMapPackage::Coastlines, "/c/Pkg\\"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RMapPackage::layerFolder(c.base, c.name, c.group), QString(c.folder))
            << c.base << " " << c.name << " " << c.group;
}

TEST(MapPackage, TileCoverMissingTilesAndDownloads)
{
    const RMapPackageSet set = fixtureSet();
    const RMapPackage tiled = set.package(QStringLiteral("Tiled"));
    // 72 columns of 5 degrees; -10..20 E at 0..4 N: row 18, columns 0..4
    // and, one revolution west, columns 70..71 (the end 360 falls in 71).
    const QList<int> tiles = tiled.tilesForRange(-10, 20, 0, 4);
    EXPECT_EQ(tiles, (QList<int>{1297, 1298, 1299, 1300, 1301, -1367, -1368}));
    EXPECT_EQ(tiled.tilesForDomain(HUXDomain(0, 9, -90, -86)), (QList<int>{1, 2}));

    // Folders 0 and 1 exist.
    EXPECT_EQ(tiled.missingTiles({1, 2, 3, -2}), (QList<int>{3}));
    EXPECT_EQ(tiled.missingTileCount({1, 3, 4}), 2);
    const RStringPairList downloads = tiled.tileDownloads({1, 3, -4}, "https://files/");
    ASSERT_EQ(downloads.size(), 2);
    EXPECT_EQ(downloads[0].first, QStringLiteral("https://files/Tiled/2.zip"));
    EXPECT_EQ(downloads[0].second, tiled.packageFolder() + QStringLiteral("tile_data/2.zip"));
    EXPECT_EQ(downloads[1].first, QStringLiteral("https://files/Tiled/3.zip"));

    // Installed and whole-file packages miss nothing and have no tiles.
    RMapPackage installed(tiled.baseFolder(), QStringLiteral("Tiled"), RMapPackage::Tiles);
    installed.setTileGrid(5, 5);
    EXPECT_EQ(installed.missingTileCount({3, 4}), 0);
    EXPECT_TRUE(installed.tileDownloads({3}, "u/").isEmpty());
    EXPECT_TRUE(set.package(QStringLiteral("Synth")).tilesForRange(0, 10, 40, 50).isEmpty());
}

TEST(MapPackageSet, BestPackageForADomain)
{
    RMapPackageSet set = fixtureSet();
    const HUXDomain between(9.5, 11.5, 54, 57); // inside Baltic and NorthSea
    EXPECT_EQ(set.bestPackageName(between, false), QStringLiteral("NorthSea"));
    EXPECT_EQ(set.setSeriesPriority({"Baltic"}), 1);
    EXPECT_EQ(set.bestPackageName(between, false), QStringLiteral("Baltic"));
    EXPECT_EQ(set.setSeriesPriority({"Baltic"}), 0);
    // Names not in the set are dropped: the list stored is empty.
    EXPECT_EQ(set.setSeriesPriority({"Atlantis", "Lemuria"}), 1);
    EXPECT_TRUE(set.seriesPriority().isEmpty());
    EXPECT_EQ(set.setSeriesPriority({"Atlantis"}), 0);

    // Tiled (5 degree tiles, resolution 0.01): 10 x 10 degrees at 60 N is
    // 5 wide but 10 high, more than 1.95 tiles; 8 x 8 fits, when missing
    // tiles are allowed.
    EXPECT_EQ(set.bestPackageName(HUXDomain(100, 110, 55, 65), true),
              QStringLiteral("Terrafine"));
    EXPECT_EQ(set.bestPackageName(HUXDomain(100, 108, 56, 64), true), QStringLiteral("Tiled"));
    EXPECT_EQ(set.bestPackageName(HUXDomain(100, 108, 56, 64), false),
              QStringLiteral("Terrafine"));
    // Tiles 1 and 2 are there.
    EXPECT_EQ(set.bestPackageName(HUXDomain(0.5, 8, -89, -86), false), QStringLiteral("Tiled"));
    // Synth (0.05) is finer than the global package.
    EXPECT_EQ(set.bestPackageName(HUXDomain(5, 20, 40, 60), false), QStringLiteral("Synth"));

    // Resolving: separators are dropped from names, unknown names and
    // tiled user packages missing over 25 tiles choose automatically.
    EXPECT_EQ(set.resolvePackage(QStringLiteral("Syn/th"), HUXDomain(100, 108, 56, 64), false)
                  .name(),
              QStringLiteral("Synth"));
    EXPECT_EQ(set.resolvePackage(QStringLiteral("Nowhere"), between, false).name(),
              QStringLiteral("NorthSea"));
    EXPECT_EQ(set.resolvePackage(QStringLiteral("Tiled"), HUXDomain(100, 130, 40, 60), false)
                  .name(),
              QStringLiteral("Terrafine"));
    EXPECT_EQ(set.resolvePackage(QStringLiteral("Tiled"), HUXDomain(100, 108, 56, 64), false)
                  .name(),
              QStringLiteral("Tiled"));
}

TEST(MapLayerGroup, KeysOfEachKindOfGroup)
{
    EXPECT_EQ(RMapLayerGroup::layerNumber(QStringLiteral("6500m")), 6500);
    EXPECT_EQ(RMapLayerGroup::layerNumber(QStringLiteral("Backgrd")), RMapLayerGroup::NoNumber);
    EXPECT_EQ(RMapLayerGroup::layerNumber(QStringLiteral("m")), RMapLayerGroup::NoNumber);

    RMapLayerGroup bathymetry(RMapPackage::OceanBathymetry);
    EXPECT_EQ(bathymetry.addLayer(RMapLayer(QStringLiteral("500m"), -1, -2, 0, 0)), -500);
    EXPECT_EQ(bathymetry.addLayer(RMapLayer(QStringLiteral("Backgrd"), -1, -2, 0, 0)),
              int(0x80000003));
    EXPECT_EQ(bathymetry.addLayer(RMapLayer(QStringLiteral("4000m"), -1, -2, 0, 0)), -4000);
    QStringList order;
    for (const RMapLayer &l : bathymetry.layerList())
        order << l.name;
    EXPECT_EQ(order, (QStringList{"Backgrd", "4000m", "500m"}));

    RMapLayerGroup topography(RMapPackage::LandTopography);
    EXPECT_EQ(topography.addLayer(RMapLayer(QStringLiteral("Peaks"), -1, -2, 0, 0)), 0x7ffffffe);
    EXPECT_EQ(topography.addLayer(RMapLayer(QStringLiteral("200m"), -1, -2, 0, 0)), 200);

    RMapLayerGroup overlays(RMapPackage::PostTopography);
    EXPECT_EQ(overlays.addLayer(RMapLayer(QStringLiteral("Lakes"), 9, 9, 0, 0)), 0);
    EXPECT_EQ(overlays.addLayer(RMapLayer(QStringLiteral("Rivers"), 9, -1, 0, 0)), 1);
    // The same name keeps its key and takes the new style.
    EXPECT_EQ(overlays.addLayer(RMapLayer(QStringLiteral("Lakes"), 3, -1, 1, 2)), 0);
    EXPECT_EQ(overlays.layer(0).lineColor, 3);
    int key = 0;
    EXPECT_TRUE(overlays.findLayer(QStringLiteral("Rivers"), &key));
    EXPECT_EQ(key, 1);
    EXPECT_TRUE(overlays.removeLayer(QStringLiteral("Rivers")));
    EXPECT_FALSE(overlays.removeLayer(QStringLiteral("Rivers")));
    EXPECT_FALSE(overlays.findLayer(QStringLiteral("Rivers"), &key));
    EXPECT_EQ(key, RMapLayerGroup::NoNumber);
    const RMapLayer none = overlays.layer(7);
    EXPECT_EQ(none.name, QStringLiteral("World"));
    EXPECT_EQ(none.lineColor, -1);
    EXPECT_EQ(none.fillColor, -2);
}

TEST(MapLayerGroup, DefaultsThinnedAndAutomaticShades)
{
    RMapLayerGroup bathymetry(RMapPackage::OceanBathymetry);
    // Without a map: the 19 default names; 6 at most keep the positions 0,
    // 4, 8, 12, 16 and 18.
    EXPECT_EQ(bathymetry.fillDefaults(nullptr, 6), 6);
    QStringList kept;
    for (const RMapLayer &l : bathymetry.layerList())
        kept << l.name;
    EXPECT_EQ(kept, (QStringList{"Backgrd", "5000m", "3000m", "1250m", "250m", "50m"}));
    EXPECT_EQ(bathymetry.fillDefaults(nullptr, RMapLayerGroup::NoNumber), 19);

    RMapLayerGroup coast(RMapPackage::Coastlines);
    EXPECT_EQ(coast.fillDefaults(nullptr, 20), 1);
    EXPECT_EQ(coast.layer(0).name, QStringLiteral("World"));
    EXPECT_EQ(coast.layer(0).lineColor, 0);
    RMapLayerGroup topography(RMapPackage::LandTopography);
    EXPECT_EQ(topography.fillDefaults(nullptr, 20), 9);
    RMapLayerGroup overlay(RMapPackage::PreCoastlines);
    EXPECT_EQ(overlay.fillDefaults(nullptr, 20), 0);

    // 19 bathymetry layers: 159 for the first, 145 for the last; topography
    // 162 up to 176; the coastline 160, or 161 filled; a set value stays.
    EXPECT_DOUBLE_EQ(bathymetry.automaticValue(0, false, -2, true), 159);
    EXPECT_DOUBLE_EQ(bathymetry.automaticValue(18, false, -2, true), 145);
    EXPECT_NEAR(bathymetry.automaticValue(0, false, -2, false), 29.6, 1e-5);
    EXPECT_NEAR(bathymetry.automaticValue(18, false, -2, false), (1.85 - 0.55) * 16.0, 1e-5);
    EXPECT_DOUBLE_EQ(bathymetry.automaticValue(3, false, 7, true), 7);
    EXPECT_DOUBLE_EQ(topography.automaticValue(0, false, -2, false), 162);
    EXPECT_DOUBLE_EQ(topography.automaticValue(8, false, -2, false), 176);
    EXPECT_DOUBLE_EQ(coast.automaticValue(0, false, -2, true), 160);
    EXPECT_DOUBLE_EQ(coast.automaticValue(0, true, -2, true), 161);
    EXPECT_DOUBLE_EQ(overlay.automaticValue(0, true, -2, true), -1);
    RMapLayerGroup single(RMapPackage::LandTopography);
    single.addLayer(RMapLayer(QStringLiteral("500m"), -1, -2, 0, 0));
    EXPECT_DOUBLE_EQ(single.automaticValue(0, false, -2, true), 176);
}

namespace {

// An elevation extremes file: minima -(100 r + 7) and maxima r * 10 + (c % 50)
// per cell, in big-endian order so that reading it swaps every value.
void writeElevationExtremes(const QString &path)
{
    QByteArray bytes;
    const auto put = [&](int v) {
        const qint16 be = qToBigEndian<qint16>(qint16(v));
        bytes.append(reinterpret_cast<const char *>(&be), 2);
    };
    put(1);
    for (int r = 0; r < 180; ++r)
        for (int c = 0; c < 360; ++c)
            put(-(100 * r + 7) + (c == 0 ? -1 : 0));
    for (int r = 0; r < 180; ++r)
        for (int c = 0; c < 360; ++c)
            put(r * 10 + c % 50);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(GeographicMapPackage, ElevationExtremes)
{
    QTemporaryDir dir;
    // A short file leaves the extremes unloaded.
    QFile shortFile(dir.filePath(RGeographicMap::elevationExtremesFileName()));
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    shortFile.write(QByteArray(1000, '\0'));
    shortFile.close();
    RGeographicMap::loadElevationExtremes(dir.path() + QLatin1Char('/'));
    ASSERT_FALSE(RGeographicMap::elevationExtremesLoaded());
    RGeographicMap map(10, 20, 0, 5);
    double lo, hi;
    map.elevationRange(&lo, &hi);
    EXPECT_EQ(lo, 1e10);
    EXPECT_EQ(hi, -1e10);

    writeElevationExtremes(dir.filePath(RGeographicMap::elevationExtremesFileName()));
    RGeographicMap::loadElevationExtremes(dir.path() + QLatin1Char('/'));
    ASSERT_TRUE(RGeographicMap::elevationExtremesLoaded());
    struct Case {
        double lon0, lon1, lat0, lat1, lo, hi;
    } cases[] = {
        // Rows 90..95, columns 10..20.
        {10, 20, 0, 5, -(100 * 95 + 7), 95 * 10 + 20},
        // 10.5..19.5 reads the same cells.
        {10.5, 19.5, 0.5, 4.5, -(100 * 95 + 7), 95 * 10 + 20},
        // -10..0 reads columns 350..359 and 0 (whose minima are lower).
        {-10, 0, -90, -89, -108, 10 + 9},
        // 0..360 reads column 0 twice and the last row is 179.
        {0, 360, 80, 90, -(100 * 179 + 8), 179 * 10 + 49},
    };
    for (const Case &c : cases) {
        RGeographicMap m(c.lon0, c.lon1, c.lat0, c.lat1);
        m.elevationRange(&lo, &hi);
        EXPECT_EQ(lo, c.lo) << c.lon0 << ".." << c.lon1;
        EXPECT_EQ(hi, c.hi) << c.lon0 << ".." << c.lon1;
    }
}

TEST(GeographicMapPackage, LayerSetsFromAPackageWithBathymetryAndTopography)
{
    const RMapPackageSet set = fixtureSet();
    RGeographicMap map(5, 20, 40, 60);
    bool flags[6];
    map.getAutoLayerFlags(&flags[0], &flags[1], &flags[2], &flags[3], &flags[4], &flags[5]);
    EXPECT_EQ(std::vector<bool>(flags, flags + 6),
              (std::vector<bool>{false, true, true, false, false, false}));
    EXPECT_TRUE(map.setAutoLayerFlags(true, true, true, true, true, true));
    EXPECT_FALSE(map.setAutoLayerFlags(true, true, true, true, true, true));

    EXPECT_TRUE(map.setResolution(QStringLiteral("Synth"), const_cast<RMapPackageSet *>(&set),
                                  false));
    EXPECT_EQ(map.mapPackage().name(), QStringLiteral("Synth"));
    EXPECT_FALSE(map.setResolution(QStringLiteral("Synth"), const_cast<RMapPackageSet *>(&set),
                                   false));
    const auto names = [&](int group) {
        QStringList out;
        for (const RMapLayer &l : map.layerGroup(group).layerList())
            out << l.name;
        return out;
    };
    // Every bathymetry file counts (not notes.txt); with the elevations of
    // the test above, which reach 1520 m up here, 3000m is too high.
    EXPECT_EQ(names(RMapPackage::OceanBathymetry),
              (QStringList{"Backgrd", "6000m", "2000m", "1500m", "1000m"}));
    if (RGeographicMap::elevationExtremesLoaded())
        EXPECT_EQ(names(RMapPackage::LandTopography), (QStringList{"500m", "1000m"}));
    else
        EXPECT_EQ(names(RMapPackage::LandTopography), (QStringList{"500m", "1000m", "3000m"}));
    const RMapLayer coast = map.layerGroup(RMapPackage::Coastlines).layer(0);
    EXPECT_EQ(coast.name, QStringLiteral("World"));
    EXPECT_EQ(coast.lineColor, 17);
    EXPECT_EQ(coast.fillColor, -2);
    EXPECT_EQ(names(RMapPackage::PostTopography),
              (QStringList{"Lakes", "Rivers_Major", "Rivers_Medium", "Rivers_Minor",
                           "Borders_National"}));
    EXPECT_EQ(map.layerGroup(RMapPackage::PostTopography).layer(4).lineColor, 12);
    EXPECT_TRUE(names(RMapPackage::PreBathymetry).isEmpty());

    // Without coastline fill the coastline has no fill colour.
    map.setAutoLayerFlags(false, false, true, false, false, false);
    map.buildLayerSets();
    EXPECT_EQ(map.layerGroup(RMapPackage::Coastlines).layer(0).fillColor, -1);
    EXPECT_TRUE(names(RMapPackage::OceanBathymetry).isEmpty());

    // The drawing sees the map's own package and its layers.
    ASSERT_NE(map.package(), nullptr);
    EXPECT_EQ(map.packageFolder(), packages(QStringLiteral("installed/Synth/")));
    EXPECT_EQ(map.coastlineFile(QStringLiteral("overlays"), QStringLiteral("Lakes")),
              packages(QStringLiteral("installed/Synth/overlays/Lakes.cdt")));
    EXPECT_EQ(map.coastlineFile(QString(), QString()), map.coastlineFolder());

    // Bathymetry contour files: the deepest level not below the depth.
    const QString bathymetry = packages(QStringLiteral("installed/Synth/bathymetry/"));
    EXPECT_EQ(map.bathymetryContourFile(1800, 1e10), bathymetry + QStringLiteral("1500m.cdt"));
    EXPECT_EQ(map.bathymetryContourFile(2000, 1e10), bathymetry + QStringLiteral("2000m.cdt"));
    EXPECT_EQ(map.bathymetryContourFile(900, 1e10), QString());
    EXPECT_EQ(map.bathymetryContourFile(1800, 100), QString());
    EXPECT_EQ(map.bathymetryContourFile(9000, 1e10), bathymetry + QStringLiteral("6000m.cdt"));
}

TEST(GeographicMapPackage, ResolutionChoices)
{
    RMapPackageSet set = fixtureSet();
    RGeographicMap map(100, 108, 56, 64);
    // "(automatic)" rebuilds and says so even when the package stays.
    EXPECT_TRUE(map.setResolution(QStringLiteral("(automatic)"), &set, true));
    EXPECT_EQ(map.mapPackage().name(), QStringLiteral("Tiled"));
    EXPECT_TRUE(map.setResolution(QStringLiteral("(automatic)"), &set, true));
    EXPECT_EQ(map.mapPackage().name(), QStringLiteral("Tiled"));

    // A tiled package whose cover needs more than 36 tiles gives way to the
    // automatic choice: 35 x 5 degrees of 5 degree tiles is 8 x 2 tiles,
    // 36 x 21 degrees 8 x 5 = 40.
    RGeographicMap wide(100, 136, 40, 61);
    EXPECT_TRUE(wide.setResolution(QStringLiteral("Terrafine"), &set, true));
    EXPECT_FALSE(wide.setResolution(QStringLiteral("Tiled"), &set, true));
    EXPECT_EQ(wide.mapPackage().name(), QStringLiteral("Terrafine"));
    // More than 4 missing tiles also do.
    RGeographicMap missing(100, 124, 40, 44);
    missing.setResolution(QStringLiteral("Synth"), &set, true);
    EXPECT_TRUE(missing.setResolution(QStringLiteral("Tiled"), &set, true));
    EXPECT_EQ(missing.mapPackage().name(), QStringLiteral("Terrafine"));
    // Without a set nothing changes.
    EXPECT_FALSE(missing.setResolution(QStringLiteral("(automatic)"), nullptr, true));
}

TEST(GeographicMapPackage, DamagedLayerFilesAreLeftOut)
{
    RMapPackageSet set = fixtureSet();
    RGeographicMap map(1, 9, 1, 9);
    HUX::clearLastError();
    map.setResolution(QStringLiteral("Damaged"), &set, false);
    QStringList bathymetry;
    for (const RMapLayer &l : map.layerGroup(RMapPackage::OceanBathymetry).layerList())
        bathymetry << l.name;
    EXPECT_EQ(bathymetry, (QStringList{"Backgrd", "200m"}));
    // The coastline file counts 5000 points: no coastline layer.
    EXPECT_TRUE(map.layerGroup(RMapPackage::Coastlines).layers.isEmpty());
    const auto usable = [](const char *file) {
        return RMapPackage::isUsableLayerFile(packages(QStringLiteral("installed/") + file));
    };
    EXPECT_TRUE(usable("Synth/World.cdt"));
    EXPECT_FALSE(usable("Damaged/World.cdt"));
    EXPECT_TRUE(HUX::lastErrorText().contains(QStringLiteral("skipped")))
        << HUX::lastErrorText().toStdString();
    EXPECT_TRUE(RMapPackage::isUsableLayerFile(QStringLiteral("/nonexistent/World.cdt")));
}

// The package that scripts/make_coast_package.py makes from GSHHG, read
// back through the package set and drawn through the map window.
TEST(GeographicMapPackage, InstalledCoastlinePackage)
{
    const QString coast = QStringLiteral(TIDESCOPE_BINARY_DIR "/coast/");
    if (!QFileInfo(coast + QStringLiteral("Terrafine/Terrafine.settings")).isFile())
        GTEST_SKIP() << "no package built in " << coast.toStdString();
    RMapPackageSet set(coast, QString());
    const RMapPackage terrafine = set.package(QStringLiteral("Terrafine"));
    ASSERT_TRUE(terrafine.isValid());
    EXPECT_EQ(terrafine.fileType(), RMapPackage::WholeFiles);
    EXPECT_EQ(set.bestPackageName(HUXDomain(-20, 30, 30, 60), false),
              QStringLiteral("Terrafine"));
    const QStringList files = {"World", "overlays/Lakes", "overlays/Borders_National",
                               "overlays/Rivers_Major", "overlays/Rivers_Medium",
                               "overlays/Rivers_Minor"};
    for (const QString &file : files) {
        EXPECT_TRUE(RMapPackage::isUsableLayerFile(terrafine.packageFolder() + file
                                                   + QStringLiteral(".cdt")))
            << file.toStdString();
    }

    paintrecorder::RecordingDevice device(800, 800);
    RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
    RGeographicMap map(0, 360, -90, 90);
    map.setAutoLayerFlags(true, true, true, false, true, true);
    ASSERT_TRUE(map.setResolution(QStringLiteral("Terrafine"), &set, false));
    RWindow window(nullptr, &map, 10.0, 2.0, 10.0, 2.0, &device);
    const QString world = map.coastlineFile(QString(), QStringLiteral("World"));
    const QByteArray lines = paintrecorder::capturePostScript([&](RPostScriptWriter *writer) {
        window.drawCdtFile(nullptr, writer, world, false);
    });
    const QByteArray fills = paintrecorder::capturePostScript([&](RPostScriptWriter *writer) {
        window.drawCdtFile(nullptr, writer, world, true);
    });
    // Every record strokes and every closed one fills: over 5000 shores
    // (5829 records as the tool writes them from GSHHG 2.3.7 low).
    EXPECT_GT(countOf(lines, "stroke\n"), 5000);
    EXPECT_GT(countOf(fills, "fill\n"), 5000);
    EXPECT_EQ(map.layerGroup(RMapPackage::PostTopography).layers.size(), 5);

    // The map's own layer groups find the overlays in their folder; the
    // package has no bathymetry files, so only the background layer is
    // listed and no file of it is drawn.
    const QByteArray layers = paintrecorder::capturePostScript([&](RPostScriptWriter *writer) {
        window.drawMapLayers(nullptr, writer, true);
    });
    for (const char *group : {"%<CDT=World>", "%<CDT=Lakes>", "%<CDT=Rivers_Major>",
                              "%<CDT=Rivers_Medium>", "%<CDT=Rivers_Minor>",
                              "%<CDT=Borders_National>"})
        EXPECT_GE(countOf(layers, group), 1) << group;
    EXPECT_EQ(countOf(layers, "%<CDT=Backgrd>"), 0);
}

} // namespace mappackage_test
