// The interrupted world map of a view: the station map or a map-projected
// data window drawn into six Mollweide lobes and the polar caps, written as
// PNG (read back by ImageMagick's identify where it is installed) and as EPS
// (interpreted by Ghostscript where it is installed); stations land in the
// lobe of their longitude; failures are reported as failures.

#include "interruptedmapfixture.h"

#include "huxerror.h"
#include "rviewdoc.h"

#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/resource.h>

namespace interruptedmap_test {

namespace {

using namespace interruptedmaptest;
using viewstest::latitudeOf;
using viewstest::longitudeOf;

// Every station is drawn inside the lobe of its longitude, in the map
// window's symbol colour, and nowhere on the other lobes' side of the page.
TEST_F(InterruptedMapTest, StationsLandInTheLobeOfTheirLongitude)
{
    const QString path = dir.filePath(QStringLiteral("stations.png"));
    ASSERT_TRUE(exportMap(0, path));
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    if (qEnvironmentVariableIsSet("TIDESCOPE_KEEP_PICTURES"))
        image.save(QStringLiteral("interruptedmap_stations.png"));

    // A map of the same layout locates the parts on the page.
    RInterruptedMap layout(dir.filePath(QStringLiteral("unused.png")), RMapPackage(),
                           QStringLiteral("Tidescope"), false, false, Resolution, false);
    const QRect crop = layout.cropRect();
    ASSERT_EQ(image.size(), crop.size());
    const QColor ink = view->mapWindow()->palette.colorAt(SymbolColor);
    QSet<int> lobes;
    for (int i = 0; i < Stations; ++i) {
        const double lon = longitudeOf(i), lat = latitudeOf(i);
        const int lobe = lobeOf(lon, lat);
        if (lobe < 0)
            continue; // on a part edge
        SCOPED_TRACE(QStringLiteral("station %1 at %2, %3 in lobe %4")
                         .arg(i).arg(lon).arg(lat).arg(lobe).toStdString());
        lobes << lobe;
        const QPoint at = pagePixel(layout, lobe, lon, lat) - crop.topLeft();
        ASSERT_TRUE(image.rect().contains(at));
        EXPECT_TRUE(colorNear(image, at, [&](QColor c) { return nearColor(c, ink); }))
            << image.pixelColor(at).name().toStdString() << " instead of "
            << ink.name().toStdString();
    }
    EXPECT_GE(lobes.size(), 4) << "the stations cover lobes of both hemispheres";

    EXPECT_TRUE(image.text(QStringLiteral("Description")).startsWith(QLatin1String("Created by ")));
    const QString seen = identify(path);
    if (!seen.isEmpty()) {
        EXPECT_EQ(seen, QStringLiteral("PNG %1x%2").arg(crop.width()).arg(crop.height()));
    }
    EXPECT_EQ(AppStatus::instance().status(), 2) << "the status comes back";
}

// The page is cut to the parts that are on it: 4.75..18.75 cm without caps,
// 0.75..20.8 cm with both; a cap adds its part to the page. The title
// stands below the lobes: a page with a title keeps the strip below them.
TEST_F(InterruptedMapTest, TheCapsWidenTheCroppedPage)
{
    const double k = Resolution / 2.54;
    struct Case
    {
        bool south, north;
        const char *title;
        double bottomCm, topCm;
    } cases[] = {{false, false, "", 4.75, 18.75},
                 {true, false, "", 0.75, 18.75},
                 {false, true, "", 4.75, 20.8},
                 {true, true, "", 0.75, 20.8},
                 {false, false, "World Ocean", 0.75, 18.75}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("south %1 north %2 title %3")
                         .arg(c.south).arg(c.north).arg(QLatin1String(c.title)).toStdString());
        const QString path = dir.filePath(QStringLiteral("caps.png"));
        QFile::remove(path);
        ASSERT_TRUE(exportMap(0, path, c.south, c.north, false, QLatin1String(c.title)));
        const QImage image(path);
        EXPECT_EQ(image.width(), int(29.5 * k));
        EXPECT_EQ(image.height(), int((c.topCm - c.bottomCm) * k));
        if (*c.title) {
            // The title at 3.5 cm from the page bottom, right of the middle.
            int dark = 0;
            const int row = image.height() - int((3.5 - c.bottomCm) * k);
            for (int y = row - int(0.8 * k); y < row; ++y)
                for (int x = int(15 * k); x < int(26 * k); ++x)
                    dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
            EXPECT_GT(dark, 50) << "the title is on the page";
        }
        RInterruptedMap map(path, RMapPackage(), QStringLiteral("Tidescope"), c.north, c.south,
                            Resolution, false);
        EXPECT_EQ(map.partWindow(RInterruptedMap::NorthCap) != nullptr, c.north);
        EXPECT_EQ(map.partWindow(RInterruptedMap::SouthCap) != nullptr, c.south);
    }
}

// Lobe 5 spans 143 degrees: 28.5 cm x 143 / 395 wide before the map's
// aspect is fitted in; the lobes do not overlap and stay in the page area.
TEST_F(InterruptedMapTest, TheLobesShareThePageWidth)
{
    double width, left, height, bottom;
    RInterruptedMap::partPlacement(5, &width, &left, &height, &bottom);
    EXPECT_NEAR(width, 10.318, 0.001);
    RInterruptedMap map(dir.filePath(QStringLiteral("x.png")), RMapPackage(),
                        QStringLiteral("Tidescope"), true, true, Resolution, false);
    for (int south = 0; south < RInterruptedMap::LobeCount; south += 2) {
        for (int next = south + 2; next < RInterruptedMap::LobeCount; next += 2) {
            double w0, x0, h0, y0, w1, x1, h1, y1;
            map.partWindow(south)->getPlacement(&w0, &x0, &h0, &y0);
            map.partWindow(next)->getPlacement(&w1, &x1, &h1, &y1);
            EXPECT_TRUE(x0 + w0 <= x1 + 0.01 || x1 + w1 <= x0 + 0.01)
                << "lobes " << south << " and " << next << " overlap";
        }
    }
    for (int part = 0; part < RInterruptedMap::PartCount; ++part) {
        double w, x, h, y;
        map.partWindow(part)->getPlacement(&w, &x, &h, &y);
        EXPECT_GE(x, 0.49) << part;
        EXPECT_LE(x + w, 29.01) << part;
    }
}

// The EPS page is one part group after the other and a valid PostScript
// program; JPEG pages stay opaque when transparency is asked for.
TEST_F(InterruptedMapTest, WritesEpsAndOpaqueJpeg)
{
    const QString eps = dir.filePath(QStringLiteral("world.eps"));
    ASSERT_TRUE(exportMap(0, eps, true, true, false, QStringLiteral("World")));
    QFile file(eps);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith("%!PS-Adobe"));
    for (int part = 0; part < RInterruptedMap::PartCount; ++part)
        EXPECT_TRUE(text.contains(QStringLiteral("%<InterruptedMap_Part%1>").arg(part).toLatin1()))
            << part;
    EXPECT_TRUE(text.contains("(World)")) << "the title";
    if (!pscheck::ghostscript().isEmpty()) {
        QString output;
        EXPECT_TRUE(pscheck::runGhostscript({QStringLiteral("-sDEVICE=nullpage"), eps}, &output))
            << output.toStdString();
    }

    const QString jpg = dir.filePath(QStringLiteral("world.jpg"));
    ASSERT_TRUE(exportMap(0, jpg, false, false, true));
    const QImage image(jpg);
    ASSERT_FALSE(image.isNull());
    EXPECT_FALSE(image.hasAlphaChannel());
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));

    const QString png = dir.filePath(QStringLiteral("world.png"));
    ASSERT_TRUE(exportMap(0, png, false, false, true));
    EXPECT_EQ(QImage(png).pixelColor(0, 0).alpha(), 0) << "a transparent PNG page";
}

// A map-projected data window (the surface window of the one-surface
// template): the values land at their stations' positions.
TEST_F(InterruptedMapTest, DrawsAMapProjectedDataWindow)
{
    RView surfaceView(&host, collection.get());
    surfaceView.onCanvasSizeChanged(1200, 900);
    ASSERT_TRUE(RViewDoc::createFromTemplate(&surfaceView, RViewDoc::OneIsoSurfaceWin));
    surfaceView.mapWindow()->setDomain(-180, 180, -90, 90, false);
    surfaceView.updateView(-1, true);
    RDataWindow *w = surfaceView.dataWindow(1);
    ASSERT_TRUE(w && w->geographicMap());
    w->setPlotMode(RDataWindow::ColoredDots);
    w->setSymbol(0, 0, 3.0, 0.2);
    const QString path = dir.filePath(QStringLiteral("data.png"));
    ASSERT_TRUE(surfaceView.exportInterruptedMap(1, path, QString(), QStringLiteral("Label"),
                                                 QString(), 1.0, false, false, false,
                                                 Resolution));
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    if (qEnvironmentVariableIsSet("TIDESCOPE_KEEP_PICTURES"))
        image.save(QStringLiteral("interruptedmap_data.png"));

    RInterruptedMap layout(dir.filePath(QStringLiteral("unused.png")), RMapPackage(),
                           QStringLiteral("Tidescope"), false, false, Resolution, false);
    const QRect crop = layout.cropRect();
    int marked = 0, checked = 0;
    for (int i = 0; i < Stations; ++i) {
        const int lobe = lobeOf(longitudeOf(i), latitudeOf(i));
        if (lobe < 0)
            continue;
        ++checked;
        const QPoint at = pagePixel(layout, lobe, longitudeOf(i), latitudeOf(i)) - crop.topLeft();
        if (colorNear(image, at, [](QColor c) { return c.saturation() > 60; }))
            ++marked;
    }
    EXPECT_EQ(marked, checked) << "every value shows in colour at its position";
}

TEST_F(InterruptedMapTest, FailuresAreReported)
{
    // Nothing can be written below a missing folder, in any format.
    for (const char *name : {"none/world.png", "none/world.eps", "world.nosuchformat"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_FALSE(exportMap(0, path));
        EXPECT_FALSE(QFileInfo::exists(path));
    }
    // The scatter window of depth and temperature shows no map; there is
    // no window 9.
    RDataWindow *plain = view->addDataWindow(nullptr, RDataWindow::SCATTER, 9.0, 1.0, 9.0, 1.5,
                                             viewstest::TemperatureId, false, viewstest::DepthId,
                                             false, viewstest::SalinityId, false);
    ASSERT_TRUE(plain);
    const QString path = dir.filePath(QStringLiteral("plain.png"));
    EXPECT_FALSE(exportMap(view->dataWindowCount(), path));
    EXPECT_FALSE(exportMap(9, path));
    EXPECT_FALSE(QFileInfo::exists(path));
    // A negative id names no window: nothing is written, and that fails.
    EXPECT_FALSE(exportMap(-1, path));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(AppStatus::instance().status(), 2);
}

// An EPS file that cannot be opened (here its prolog is missing) fails the
// export with the writer's detail; no raster is written under the ".eps"
// name, and a file already at the path is left as it was.
TEST_F(InterruptedMapTest, AnEpsThatCannotBeOpenedIsNotWrittenAsARaster)
{
    const QString eps = dir.filePath(QStringLiteral("world.eps"));
    const QByteArray earlier("%!PS-Adobe-3.0 EPSF-3.0\n%%Title: an earlier page\n");
    ASSERT_TRUE(testsupport::writeBytes(eps, earlier));
    RPostScriptWriter::setPrologPath(dir.filePath(QStringLiteral("missing/Inkplot4.ps")));
    for (bool earlierFile : {true, false}) {
        SCOPED_TRACE(earlierFile ? "over an earlier file" : "no earlier file");
        if (!earlierFile)
            QFile::remove(eps);
        HUX::clearLastError();
        EXPECT_FALSE(exportMap(0, eps, true, true, false, QStringLiteral("World")));
        EXPECT_EQ(HUX::lastErrorStatus(), HUX::PSPreambleNotFound)
            << HUX::lastErrorText().toStdString();
        EXPECT_EQ(QFileInfo::exists(eps), earlierFile);
        if (earlierFile) {
            EXPECT_EQ(testsupport::readBytes(eps), earlier);
        }
        EXPECT_EQ(AppStatus::instance().status(), 2);
    }
    RPostScriptWriter::setPrologPath(pscheck::sourceProlog());
}

// The result of an EPS export is the writer's finish status: a file that
// fills up while the parts are written fails the export. A file-size limit
// stands in for the full disk: past the header with its prolog (about
// 18 kB), well short of the page (about 600 kB).
TEST_F(InterruptedMapTest, AnEpsThatCannotBeFinishedFails)
{
    constexpr rlim_t Limit = 64 * 1024;
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    if (saved.rlim_cur != RLIM_INFINITY && saved.rlim_cur < 16 * Limit)
        GTEST_SKIP() << "the file-size limit of this process is already " << saved.rlim_cur;
    const QString eps = dir.filePath(QStringLiteral("full.eps"));

    // Writes past the limit fail with EFBIG instead of ending the process.
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &previous), 0);
    struct rlimit limited = saved;
    limited.rlim_cur = Limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    HUX::clearLastError();
    const bool written = exportMap(0, eps, true, true);
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_FALSE(written);
    EXPECT_NE(HUX::lastErrorStatus(), HUX::NoErr);
    EXPECT_LE(QFileInfo(eps).size(), qint64(Limit));
    EXPECT_EQ(AppStatus::instance().status(), 2);

    // Without the limit the same page is written whole.
    ASSERT_TRUE(exportMap(0, eps, true, true));
    EXPECT_GT(QFileInfo(eps).size(), qint64(Limit));
    EXPECT_TRUE(testsupport::readBytes(eps).trimmed().endsWith("%%Trailer"));
}

} // namespace

} // namespace interruptedmap_test
