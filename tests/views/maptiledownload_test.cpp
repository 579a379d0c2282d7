// Tiles of a tiled map package fetched before the map is painted, from a
// loopback HTTP server (python's http.server) that serves zip archives made
// by Info-ZIP's zip from the tile fixtures of tests/data/maptiles, or a
// hostile archive made by python's zipfile.

#include "rmaptiledownload.h"

#include "loopbackserver.h"

#include "rdownloader.h"
#include "rgeographicmap.h"
#include "rmappackageset.h"
#include "rmaptilehost.h"
#include "rmapwindow.h"
#include "rtextfont.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace maptiledownload_test {

namespace {

// Takes a path such as "0/World.cdt" below tile_data. The same fixture files fill the served
// archives and are the expected bytes after unpacking, so a test can compare both ends byte for
// byte.
QString tileFixture(const QString &relative)
{
    return testsupport::dataPath(QStringLiteral("maptiles/tiled/tile_data/") + relative);
}

// The view as far as the tile download sees it.
class Host : public RMapTileHost
{
public:
    // Both pointers are borrowed from the fixture, which owns the objects. They stay null until
    // the end of SetUp, so the download object must not be used before that.
    RMapWindow *window = nullptr;
    RMapPackageSet *set = nullptr;
    // Records the id of each paint request and draws nothing. A download ends in a paint request
    // whether it worked or failed, so the tests wait for this list to fill.
    QVector<int> painted;
    QStringList busy, failures;

    RMapWindow *tileMapWindow() override { return window; }
    RMapPackageSet *tileMapPackageSet() override { return set; }
    void paintWindows(int id) override { painted << id; }
    void setTileBusyMessage(const QString &text) override { busy << text; }
    void reportTileFailure(const QString &text) override { failures << text; }
};

// A package "Tiled" of the user folder with two tiles of 180 x 180 degrees,
// none of them on the disk, and the server's folder of its archives.
class MapTileDownloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip here leaves SetUp at once and the test body does not run, but TearDown still
        // does. That is why TearDown touches nothing that SetUp creates.
        if (!loopback::hasPython() || loopback::zipProgram().isEmpty())
            GTEST_SKIP() << "python3 or zip not installed";
        RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
        root = dir.path();
        package = root + QStringLiteral("/user/coast/Tiled/");
        served = root + QStringLiteral("/served/");
        outside = root + QStringLiteral("/outside/");
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/install/coast")));
        ASSERT_TRUE(QDir().mkpath(served + QStringLiteral("coast/Tiled")));
        ASSERT_TRUE(QDir().mkpath(outside));
        // The domain and tile size give 360 / 180 = 2 columns and 180 / 180 = 1 row, hence tiles
        // "0" and "1". The file has to exist before the package set is built, or the contains()
        // check below fails.
        ASSERT_TRUE(testsupport::writeBytes(package + QStringLiteral("Tiled.settings"),
                                            "[Resolution]\nLongitudeRes = 0.1\nLatitudeRes = 0.1\n\n"
                                            "[Domain]\nWestLongitude = 0\nEastLongitude = 360\n"
                                            "SouthLatitude = -90\nNorthLatitude = 90\n\n"
                                            "[General]\nFileType = 2\nTileWidth = 180\nTileHeight = 180\n"));
        set = std::make_unique<RMapPackageSet>(root + QStringLiteral("/install/coast/"),
                                               root + QStringLiteral("/user/coast/"));
        ASSERT_TRUE(set->contains(QStringLiteral("Tiled")));
        pixmap = QPixmap(1400, 760);
        // The second argument, the collection, is null. No station marks are drawn, so a pixel
        // that differs between two drawings comes from the map itself.
        window = std::make_unique<RMapWindow>(nullptr, nullptr, nullptr, &map, 32.0, 2.0, 16.0, 1.5, &pixmap);
        map.setAutoLayerFlags(true, false, true, false, false, false);
        window->setMapPackageSet(set.get());
        // The package is chosen by name, so a test can tell a kept choice ("Tiled") from the
        // fallback after a failure ("(automatic)").
        window->setResolutionName(QStringLiteral("Tiled"));
        host.window = window.get();
        host.set = set.get();
        download = std::make_unique<RMapTileDownload>(&host);
    }

    // The property belongs to the application object, which outlives the fixture. An invalid
    // QVariant removes a dynamic property, so the next test does not inherit the address of a
    // server that is gone.
    void TearDown() override { qApp->setProperty("FileRootURL", QVariant()); }

    // The root URL is read after the start has succeeded; on failure the property is left as it
    // was. The served folder is the root of the URL, so tile 0 is found at "coast/Tiled/0.zip"
    // below it.
    bool startServer()
    {
        if (!server.start(served))
            return false;
        qApp->setProperty("FileRootURL", server.rootUrl());
        return true;
    }

    // Tile folder n of the fixtures as the server's "<n>.zip", made by zip.
    void serveTile(const QString &n)
    {
        // The work folder lies beside the served one, so the server offers the finished archive
        // and not the loose files.
        const QString work = root + QStringLiteral("/work/");
        for (const QString &file : {QStringLiteral("World.cdt"), QStringLiteral("b200m.csp")})
            ASSERT_TRUE(testsupport::writeBytes(work + n + QLatin1Char('/') + file,
                                                testsupport::readBytes(tileFixture(n + QLatin1Char('/') + file))));
        // The folder itself is zipped, not just its files, so entries read "0/World.cdt" and
        // unpack straight into the tile_data layout. The name list matters from the second call
        // on, when the work folder also holds the earlier tile.
        ASSERT_TRUE(loopback::zipFolder(work, served + QStringLiteral("coast/Tiled/") + n + QStringLiteral(".zip"), {n}));
    }

    // Starts from white each time, so two pictures differ just by what the window drew. The
    // painter must end before the pixmap is read.
    QImage drawn()
    {
        pixmap.fill(Qt::white);
        QPainter painter(&pixmap);
        window->draw(&painter, nullptr);
        painter.end();
        return pixmap.toImage();
    }

    // Hidden entries are included so that leftovers of a download or of unpacking show up too. A
    // folder that does not exist gives an empty list, so an empty result does not prove that
    // tile_data was created.
    QStringList tileData() const
    {
        return QDir(package + QStringLiteral("tile_data")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Members are destroyed from the bottom up, and the order matters: the download goes before
    // the host it points to, the window before the map and pixmap it was given, and the temporary
    // folder last.
    QTemporaryDir dir;
    QString root, package, served, outside;
    loopback::HttpServer server;
    std::unique_ptr<RMapPackageSet> set;
    RGeographicMap map{0, 360, -90, 90};
    QPixmap pixmap;
    std::unique_ptr<RMapWindow> window;
    Host host;
    std::unique_ptr<RMapTileDownload> download;
};

TEST_F(MapTileDownloadTest, MissingTilesComeFromTheServerAndAreDrawn)
{
    serveTile(QStringLiteral("0"));
    serveTile(QStringLiteral("1"));
    ASSERT_TRUE(startServer());
    // The whole globe needs both tiles. The tests that use 0..100 E stay inside tile 0 (0..180 E)
    // and so involve a single archive.
    window->setDomain(0, 360, -90, 90, false);
    ASSERT_EQ(map.mapPackage().name(), QStringLiteral("Tiled"));
    const QImage before = drawn();

    // Returns before the tiles have arrived; painting is requested later, while waitFor runs. The
    // check right after this call would catch a paint made too early.
    download->checkTilesAndPaint(-1);
    EXPECT_TRUE(host.painted.isEmpty()) << "painted before the tiles were in";
    ASSERT_TRUE(loopback::waitFor([this] { return !host.painted.isEmpty(); }));
    // Two tiles lead to one paint request, which carries the id given to checkTilesAndPaint.
    EXPECT_EQ(host.painted, QVector<int>{-1});
    EXPECT_TRUE(host.failures.isEmpty()) << host.failures.join('\n').toStdString();
    EXPECT_EQ(host.busy, (QStringList{QStringLiteral("Unpacking."), QString()}));
    // An exact match: the unpacked folders are there and no archive is left beside them.
    EXPECT_EQ(tileData(), (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
    for (const char *file : {"0/World.cdt", "1/World.cdt", "1/b200m.csp"})
        EXPECT_EQ(testsupport::readBytes(package + QStringLiteral("tile_data/") + QLatin1String(file)),
                  testsupport::readBytes(tileFixture(QLatin1String(file)))) << file;
    EXPECT_EQ(window->resolutionName(), QStringLiteral("Tiled"));

    // The map now draws the tiles' coastlines: pixels change in the eastern
    // half of the map (tile 0, 0..180 E) and in the western one (tile 1).
    const QImage after = drawn();
    const QRect r = window->plotRect;
    int changed[2] = {0, 0};
    // The comparison serves as the index: columns left of the centre count in changed[0], the
    // centre column and those right of it in changed[1]. With a plot from x = 100 to 499 the
    // centre is 299, so x = 298 counts left and x = 299 right.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            changed[x >= r.center().x()] += after.pixel(x, y) != before.pixel(x, y);
    EXPECT_GT(changed[0], 500);
    EXPECT_GT(changed[1], 500);

    // Everything is there now: painted at once, without a download.
    download->checkTilesAndPaint(0);
    EXPECT_EQ(host.painted, (QVector<int>{-1, 0}));
    EXPECT_FALSE(download->isDownloading());
}

// Tile 0 is missing and a server address is set, so nothing but the id 2 holds the download back.
// The ids 0 and -1 do start one in the other tests.
TEST_F(MapTileDownloadTest, DataWindowRepaintNeverDownloads)
{
    qApp->setProperty("FileRootURL", QStringLiteral("http://127.0.0.1:9/"));
    window->setDomain(0, 100, -60, 60, false);
    ASSERT_EQ(map.mapPackage().name(), QStringLiteral("Tiled"));
    download->checkTilesAndPaint(2);
    EXPECT_EQ(host.painted, QVector<int>{2});
    EXPECT_FALSE(download->isDownloading());
    EXPECT_FALSE(RDownloader::instance(nullptr)->isBusy());
    EXPECT_TRUE(tileData().isEmpty());
}

// An empty file-server address means that no server is set: nothing is
// requested (no address relative to nothing), the host is told once and
// the map is painted at once with what is on the disk.
TEST_F(MapTileDownloadTest, NoFileServerRequestsNothingAndSaysSo)
{
    qApp->setProperty("FileRootURL", QString());
    EXPECT_TRUE(RMapTileDownload::tileRootUrl().isEmpty());
    window->setDomain(0, 100, -60, 60, false);
    ASSERT_EQ(map.mapPackage().name(), QStringLiteral("Tiled"));
    download->checkTilesAndPaint(0);
    EXPECT_EQ(host.painted, QVector<int>{0});
    EXPECT_FALSE(download->isDownloading());
    EXPECT_FALSE(RDownloader::instance(nullptr)->isBusy());
    ASSERT_EQ(host.failures.size(), 1);
    EXPECT_EQ(host.failures.at(0),
              QStringLiteral("Map tiles of Tiled not downloaded: no file server address is set "
                             "(\"FileRootURL\" of group \"Website\")."));
    EXPECT_EQ(window->resolutionName(), QStringLiteral("(automatic)"));
    EXPECT_TRUE(tileData().isEmpty());

    // The first call has already put the resolution back to automatic, so this one paints at once
    // and adds no second message.
    download->checkTilesAndPaint(-1);
    EXPECT_EQ(host.painted, (QVector<int>{0, -1}));
    EXPECT_EQ(host.failures.size(), 1);
}

TEST_F(MapTileDownloadTest, FailedDownloadLeavesThePackageAndFallsBackToAutomatic)
{
    // The server runs and the folder coast/Tiled exists, but it holds no archive. The failure is
    // thus the server's answer for a missing file, not a refused connection.
    ASSERT_TRUE(startServer()); // serves no tiles
    window->setDomain(0, 100, -60, 60, false);
    ASSERT_EQ(map.mapPackage().name(), QStringLiteral("Tiled"));
    download->checkTilesAndPaint(0);
    ASSERT_TRUE(loopback::waitFor([this] { return !host.painted.isEmpty(); }));
    EXPECT_EQ(host.painted, QVector<int>{0});
    ASSERT_EQ(host.failures.size(), 1);
    EXPECT_TRUE(host.failures.at(0).startsWith(QStringLiteral("map tile download of ") + server.rootUrl()
                                               + QStringLiteral("coast/Tiled/0.zip")))
        << host.failures.at(0).toStdString();
    EXPECT_EQ(window->resolutionName(), QStringLiteral("(automatic)"));
    // The map itself must have moved to another package; a changed resolution name alone would not
    // show that.
    EXPECT_NE(map.mapPackage().name(), QStringLiteral("Tiled"));
    EXPECT_TRUE(tileData().isEmpty());
}

TEST_F(MapTileDownloadTest, HostileArchiveChangesNothingAndIsReported)
{
    const QString absolute = outside + QStringLiteral("abs.txt");
    // The harmless entry comes first on purpose for the checks below: tile_data must end up empty,
    // so a refused archive may not leave even its good entries behind.
    ASSERT_TRUE(loopback::pythonZip(served + QStringLiteral("coast/Tiled/0.zip"),
                                    {{"0/World.cdt", testsupport::readBytes(tileFixture(QStringLiteral("0/World.cdt")))},
                                     {"../../../outside/up.txt", "evil"},
                                     {absolute, "evil"},
                                     {"0/huge.cdt", "small"}},
                                    QStringLiteral("0/huge.cdt"), 0xFFFFFFF0u));
    ASSERT_TRUE(startServer());
    window->setDomain(0, 100, -60, 60, false);
    download->checkTilesAndPaint(-1);
    ASSERT_TRUE(loopback::waitFor([this] { return !host.painted.isEmpty(); }));
    EXPECT_EQ(host.painted, QVector<int>{-1});
    ASSERT_EQ(host.failures.size(), 1);
    EXPECT_TRUE(host.failures.at(0).contains(QLatin1String("entry \"../../../outside/up.txt\" would be written outside")))
        << host.failures.at(0).toStdString();
    EXPECT_TRUE(QDir(outside).isEmpty());
    EXPECT_TRUE(tileData().isEmpty()) << tileData().join(' ').toStdString();
    // QDir sorts by name and ignores case by default, so "tile_data" comes before "Tiled.settings"
    // because '_' sorts before 'd'.
    EXPECT_EQ(QDir(package).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("tile_data"), QStringLiteral("Tiled.settings")}));
    EXPECT_EQ(window->resolutionName(), QStringLiteral("(automatic)"));
}

TEST_F(MapTileDownloadTest, CompletedPairWithoutItsFileIsSkipped)
{
    window->setDomain(0, 100, -60, 60, false);
    // Calls the completion handler directly, without any request. The pair holds the URL and the
    // target path, where no file was ever written, and the QVariant carries the id that is painted
    // afterwards. Such a pair counts neither as a failure nor as a reason to leave the chosen
    // package.
    download->onDownloadTileFinished(RDownloader::instance(nullptr),
                                     {{QStringLiteral("http://127.0.0.1:9/coast/Tiled/0.zip"),
                                       package + QStringLiteral("tile_data/0.zip")}},
                                     QVariant(0));
    EXPECT_EQ(host.painted, QVector<int>{0});
    EXPECT_TRUE(host.failures.isEmpty());
    EXPECT_EQ(window->resolutionName(), QStringLiteral("Tiled"));
}

} // namespace

} // namespace maptiledownload_test
