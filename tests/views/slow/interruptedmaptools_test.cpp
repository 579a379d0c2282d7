// The interrupted world map read back by outside programs at 100 and 300
// dpi: ImageMagick's identify for the cropped page sizes and their opacity,
// PROJ's proj (proj-bin) for where the stations sit in the Mollweide lobes
// and the orthographic caps, Ghostscript for the EPS page inside its
// BoundingBox. A test whose program is not installed is skipped and says
// which package brings it.

#include "../interruptedmapfixture.h"

#include "rmappackageset.h"
#include "rviewdoc.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTransform>

namespace interruptedmaptools_test {

namespace {

using namespace interruptedmaptest;
using viewstest::latitudeOf;
using viewstest::longitudeOf;

const int PrintResolutions[] = {100, 300};

// The page that the export writes: 29.5 cm wide, from 4.75 cm (0.75 cm
// with the south cap or the strip of the page texts) up to 18.75 cm
// (20.8 cm with the north cap) of the page height; pixels are cut, not
// rounded.
QSize cropSize(int dpi, bool south, bool north)
{
    const double k = dpi / 2.54;
    const double top = north ? 20.8 : 18.75, bottom = south ? 0.75 : 4.75;
    return QSize(int(29.5 * k), int((top - bottom) * k));
}

struct ToolRun
{
    bool found = false;
    bool ok = false;
    QString output;
};

// Runs an installed program on its arguments and standard input; found is
// false when the program is not installed.
ToolRun runTool(const QString &name, const QStringList &arguments,
                const QByteArray &input = QByteArray())
{
    ToolRun run;
    const QString tool = QStandardPaths::findExecutable(name);
    if (tool.isEmpty())
        return run;
    run.found = true;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tool, arguments);
    if (!p.waitForStarted(30000))
        return run;
    p.write(input);
    p.closeWriteChannel();
    const bool finished = p.waitForFinished(120000);
    run.output = QString::fromUtf8(p.readAll());
    run.ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return run;
}

bool installed(const char *name)
{
    return !QStandardPaths::findExecutable(QLatin1String(name)).isEmpty();
}

// The stations a part shows away from its edges: a lobe those of its
// longitudes and hemisphere, a cap those of its latitudes.
QVector<int> stationsOf(int part)
{
    QVector<int> shown;
    double lon0, lon1, lat0, lat1;
    RInterruptedMap::partRange(part, &lon0, &lon1, &lat0, &lat1);
    for (int i = 0; i < Stations; ++i) {
        const double lat = latitudeOf(i);
        if (part < RInterruptedMap::LobeCount ? lobeOf(longitudeOf(i), lat) == part
                                              : lat > lat0 && lat < lat1)
            shown << i;
    }
    return shown;
}

// The part's projection on the unit sphere as PROJ writes it: Mollweide
// about the centre longitude of the lobe's map, orthographic from above the
// pole for a cap. The centre is the one the part's map holds once its
// window is laid out (for the lobes the middle of their longitudes).
QStringList projArguments(const RGeographicMap &map)
{
    double lon0, lat0;
    map.getProjectionCenter(&lon0, &lat0);
    QStringList arguments;
    if (map.projectionKind() == RGeographicMap::Mollweide)
        arguments << QStringLiteral("+proj=moll");
    else
        arguments << QStringLiteral("+proj=ortho") << QStringLiteral("+lat_0=%1").arg(lat0);
    arguments << QStringLiteral("+lon_0=%1").arg(lon0, 0, 'g', 12) << QStringLiteral("+R=1")
              << QStringLiteral("-f") << QStringLiteral("%.10f");
    return arguments;
}

// PROJ's projected coordinates of the stations; empty when proj failed.
QVector<QPointF> projected(const RGeographicMap &map, const QVector<int> &stations)
{
    QByteArray input;
    for (int i : stations)
        input += QByteArray::number(longitudeOf(i), 'g', 10) + ' '
                 + QByteArray::number(latitudeOf(i), 'g', 10) + '\n';
    const ToolRun run = runTool(QStringLiteral("proj"), projArguments(map), input);
    QVector<QPointF> points;
    const QStringList lines = run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (!run.ok || lines.size() != stations.size())
        return points;
    for (const QString &line : lines) {
        const QStringList xy = line.simplified().split(QLatin1Char(' '));
        if (xy.size() != 2)
            return QVector<QPointF>();
        points << QPointF(xy[0].toDouble(), xy[1].toDouble());
    }
    return points;
}

// Every station of the parts shows the map symbol's colour within radius
// pixels of the point where PROJ puts it in the part's window; the page
// image starts at the crop rectangle of the layout. Our own projection
// agrees with PROJ's to far below a pixel. *checked counts the stations.
void expectStationsWhereProjPutsThem(const QImage &page, const RInterruptedMap &layout,
                                     const QVector<int> &parts, QColor ink, int radius,
                                     int *checked)
{
    const QPoint origin = layout.cropRect().topLeft();
    *checked = 0;
    for (int part : parts) {
        const QVector<int> stations = stationsOf(part);
        *checked += stations.size();
        RWindow *w = layout.partWindow(part);
        ASSERT_TRUE(w);
        RGeographicMap *map = w->geographicMap();
        const QVector<QPointF> points = projected(*map, stations);
        ASSERT_EQ(points.size(), stations.size()) << "proj failed for part " << part;
        for (int k = 0; k < stations.size(); ++k) {
            const int i = stations[k];
            SCOPED_TRACE(QStringLiteral("part %1, station %2 at %3, %4")
                             .arg(part).arg(i).arg(longitudeOf(i)).arg(latitudeOf(i))
                             .toStdString());
            double x = longitudeOf(i), y = latitudeOf(i);
            if (x < map->lonMin())
                x += 360.0;
            map->project(x, y);
            EXPECT_NEAR(x, points[k].x(), 2e-4);
            EXPECT_NEAR(y, points[k].y(), 2e-4);
            const QPoint at =
                QPoint(w->toPixelX(points[k].x()), w->toPixelY(points[k].y())) - origin;
            ASSERT_TRUE(page.rect().contains(at)) << at.x() << ", " << at.y();
            EXPECT_TRUE(colorNear(page, at, [&](QColor c) { return nearColor(c, ink); }, radius))
                << page.pixelColor(at).name().toStdString() << " instead of "
                << ink.name().toStdString();
        }
    }
}

// The parts that lie on top where they are on the page: the lobes when
// there are no caps, else the caps, which are drawn over the lobes.
QVector<int> topParts(bool caps)
{
    if (caps)
        return {RInterruptedMap::NorthCap, RInterruptedMap::SouthCap};
    QVector<int> lobes;
    for (int part = 0; part < RInterruptedMap::LobeCount; ++part)
        lobes << part;
    return lobes;
}

using InterruptedMapToolsTest = InterruptedMapTest;

// ImageMagick reads the PNG and the JPEG page at the crop size of the caps,
// at both resolutions; asked for transparency the JPEG is opaque all the
// same and the PNG is not.
TEST_F(InterruptedMapToolsTest, ImageMagickReadsTheCropSizesAtPrintResolutions)
{
    if (!installed("identify"))
        GTEST_SKIP() << "identify is not installed (Debian package imagemagick)";
    for (int dpi : PrintResolutions) {
        for (bool caps : {false, true}) {
            const QSize size = cropSize(dpi, caps, caps);
            for (const char *suffix : {"png", "jpg"}) {
                const bool jpeg = QByteArray(suffix) == "jpg";
                SCOPED_TRACE(QStringLiteral("%1 dpi, caps %2, %3")
                                 .arg(dpi).arg(caps).arg(QLatin1String(suffix)).toStdString());
                const QString path = dir.filePath(
                    QStringLiteral("page_%1_%2.%3").arg(dpi).arg(caps).arg(QLatin1String(suffix)));
                ASSERT_TRUE(exportMap(0, path, caps, caps, true, QString(), dpi));
                const ToolRun seen =
                    runTool(QStringLiteral("identify"),
                            {QStringLiteral("-format"), QStringLiteral("%m %wx%h %[opaque]"), path});
                ASSERT_TRUE(seen.ok) << seen.output.toStdString();
                EXPECT_EQ(seen.output.trimmed().toLower(),
                          QStringLiteral("%1 %2x%3 %4")
                              .arg(QLatin1String(jpeg ? "jpeg" : "png"))
                              .arg(size.width())
                              .arg(size.height())
                              .arg(QLatin1String(jpeg ? "true" : "false")));
            }
        }
    }
}

// The stations sit where PROJ puts them, in the Mollweide lobes about
// their centre longitudes and in the orthographic polar caps.
TEST_F(InterruptedMapToolsTest, StationsSitWhereProjPutsThem)
{
    if (!installed("proj"))
        GTEST_SKIP() << "proj is not installed (Debian package proj-bin)";
    const QColor ink = view->mapWindow()->palette.colorAt(SymbolColor);
    for (int dpi : PrintResolutions) {
        for (bool caps : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 dpi, caps %2").arg(dpi).arg(caps).toStdString());
            const QString path = dir.filePath(QStringLiteral("stations.png"));
            ASSERT_TRUE(exportMap(0, path, caps, caps, false, QString(), dpi));
            const QImage page(path);
            ASSERT_FALSE(page.isNull());
            const RInterruptedMap layout(dir.filePath(QStringLiteral("layout.png")),
                                         RMapPackage(), QStringLiteral("Tidescope"), caps, caps,
                                         dpi, false);
            ASSERT_EQ(page.size(), layout.cropRect().size());
            int checked = 0;
            expectStationsWhereProjPutsThem(page, layout, topParts(caps), ink, 2, &checked);
            // Four lobes hold stations, and each cap holds a few.
            EXPECT_GE(checked, caps ? 5 : 20);
        }
    }
}

struct Box
{
    double left = 0, bottom = 0, right = 0, top = 0;
    double width() const { return right - left; }
    double height() const { return top - bottom; }
};

// The first "%%BoundingBox:" (or "%%HiResBoundingBox:") line of a text.
bool boundingBox(const QString &text, const char *comment, Box *box)
{
    const QRegularExpression line(QStringLiteral("^%%%1: *([-0-9.]+) +([-0-9.]+) +([-0-9.]+) +"
                                                 "([-0-9.]+)")
                                      .arg(QLatin1String(comment)),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(text);
    if (!m.hasMatch())
        return false;
    *box = {m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
            m.captured(4).toDouble()};
    return true;
}

// Ghostscript finds every mark of the EPS page inside the BoundingBox the
// file declares, which is the raster's crop turned onto the portrait page
// (the page texts' strip included: title and copyright line are drawn).
// Rendered in that box at the crop's size and turned back, the page shows
// the stations where PROJ puts them on the raster.
TEST_F(InterruptedMapToolsTest, GhostscriptDrawsTheEpsInsideItsBoundingBox)
{
    if (pscheck::ghostscript().isEmpty())
        GTEST_SKIP() << "gs is not installed (Debian package ghostscript)";
    const bool haveProj = installed("proj");
    const QColor ink = view->mapWindow()->palette.colorAt(SymbolColor);
    // The marks of the page with and without caps at the first resolution.
    Box first[2];
    for (int dpi : PrintResolutions) {
        for (bool caps : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 dpi, caps %2").arg(dpi).arg(caps).toStdString());
            const QString eps = dir.filePath(QStringLiteral("page_%1_%2.eps").arg(dpi).arg(caps));
            ASSERT_TRUE(view->exportInterruptedMap(0, eps, QStringLiteral("World Ocean Stations"),
                                                   QString(), QStringLiteral("Tidescope tests"),
                                                   1.0, caps, caps, false, dpi));
            Box declared;
            ASSERT_TRUE(boundingBox(QString::fromLatin1(testsupport::readBytes(eps)),
                                    "BoundingBox", &declared));

            QString output;
            ASSERT_TRUE(pscheck::runGhostscript({QStringLiteral("-sDEVICE=bbox"), eps}, &output))
                << output.toStdString();
            Box marks;
            ASSERT_TRUE(boundingBox(output, "HiResBoundingBox", &marks)) << output.toStdString();
            EXPECT_GE(marks.left, declared.left - 1);
            EXPECT_GE(marks.bottom, declared.bottom - 1);
            EXPECT_LE(marks.right, declared.right + 1);
            EXPECT_LE(marks.top, declared.top + 1);
            // The page fills its box: the lobes span nearly all of it, the
            // texts reach down into the strip below them.
            EXPECT_GT(marks.width(), 0.85 * declared.width());
            EXPECT_GT(marks.height(), 0.85 * declared.height());
            // An EPS page is the same whatever raster resolution was asked
            // for (to the point that the crop's whole pixels move it): texts
            // in points do not grow with the dots per inch.
            if (dpi == PrintResolutions[0]) {
                first[caps] = marks;
            } else {
                EXPECT_NEAR(marks.left, first[caps].left, 1.0);
                EXPECT_NEAR(marks.bottom, first[caps].bottom, 1.0);
                EXPECT_NEAR(marks.right, first[caps].right, 1.0);
                EXPECT_NEAR(marks.top, first[caps].top, 1.0);
            }

            // The landscape page stands turned on the portrait paper.
            const QSize crop = cropSize(dpi, true, caps);
            EXPECT_NEAR(declared.height() / declared.width(),
                        double(crop.width()) / crop.height(), 0.01);

            const double r = 72.0 * crop.width() / declared.height();
            const QString png = dir.filePath(QStringLiteral("eps.png"));
            ASSERT_TRUE(pscheck::runGhostscript(
                {QStringLiteral("-sDEVICE=png16m"), QStringLiteral("-dEPSCrop"),
                 QStringLiteral("-r%1").arg(r, 0, 'f', 4), QStringLiteral("-sOutputFile=") + png,
                 eps},
                &output))
                << output.toStdString();
            const QImage rendered = QImage(png).transformed(QTransform().rotate(90));
            ASSERT_FALSE(rendered.isNull());
            if (qEnvironmentVariableIsSet("TIDESCOPE_KEEP_PICTURES"))
                rendered.save(QStringLiteral("interruptedmap_eps_%1_%2.png").arg(dpi).arg(caps));
            EXPECT_NEAR(rendered.width(), crop.width(), 2 + r / 72);
            EXPECT_NEAR(rendered.height(), crop.height(), 2 + r / 72);
            if (!haveProj)
                continue;
            const RInterruptedMap layout(dir.filePath(QStringLiteral("layout.png")),
                                         RMapPackage(), QStringLiteral("Tidescope"), caps, caps,
                                         dpi, false);
            // A BoundingBox of whole points places the page to within a
            // point of the raster.
            int checked = 0;
            expectStationsWhereProjPutsThem(rendered, layout, topParts(caps), ink,
                                            2 + int(std::ceil(r / 72)), &checked);
            EXPECT_GE(checked, caps ? 5 : 20);
        }
    }
    if (!haveProj)
        GTEST_SKIP() << "the stations were not checked: proj is not installed (proj-bin)";
}

// A map-projected data window on an EPS page: Ghostscript reads it without
// error, finds its colour bar and label inside the BoundingBox (they stand
// in the strip below the lobes) and draws the same page at both raster
// resolutions.
TEST_F(InterruptedMapToolsTest, TheColourBarOfADataWindowStaysInsideTheEpsBoundingBox)
{
    if (pscheck::ghostscript().isEmpty())
        GTEST_SKIP() << "gs is not installed (Debian package ghostscript)";
    RView surfaceView(&host, collection.get());
    surfaceView.onCanvasSizeChanged(1200, 900);
    ASSERT_TRUE(RViewDoc::createFromTemplate(&surfaceView, RViewDoc::OneIsoSurfaceWin));
    surfaceView.mapWindow()->setDomain(-180, 180, -90, 90, false);
    surfaceView.updateView(-1, true);
    RDataWindow *w = surfaceView.dataWindow(1);
    ASSERT_TRUE(w && w->geographicMap());
    w->setPlotMode(RDataWindow::ColoredDots);
    Box first;
    for (int dpi : PrintResolutions) {
        SCOPED_TRACE(QStringLiteral("%1 dpi").arg(dpi).toStdString());
        const QString eps = dir.filePath(QStringLiteral("data_%1.eps").arg(dpi));
        ASSERT_TRUE(surfaceView.exportInterruptedMap(1, eps, QString(),
                                                     QStringLiteral("Temperature (deg C)"),
                                                     QString(), 1.0, false, false, false, dpi));
        Box declared, marks;
        ASSERT_TRUE(boundingBox(QString::fromLatin1(testsupport::readBytes(eps)), "BoundingBox",
                                &declared));
        QString output;
        ASSERT_TRUE(pscheck::runGhostscript({QStringLiteral("-sDEVICE=bbox"), eps}, &output))
            << output.toStdString();
        ASSERT_TRUE(boundingBox(output, "HiResBoundingBox", &marks)) << output.toStdString();
        EXPECT_GE(marks.left, declared.left - 1);
        EXPECT_GE(marks.bottom, declared.bottom - 1);
        EXPECT_LE(marks.right, declared.right + 1);
        EXPECT_LE(marks.top, declared.top + 1);
        // The colour bar reaches down to about 1.4 cm of the 0.75..18.75 cm
        // page: the marks cover all but a few per cent of the box.
        EXPECT_GT(marks.width(), 0.9 * declared.width());
        if (dpi == PrintResolutions[0]) {
            first = marks;
        } else {
            EXPECT_NEAR(marks.left, first.left, 1.0);
            EXPECT_NEAR(marks.right, first.right, 1.0);
            EXPECT_NEAR(marks.bottom, first.bottom, 1.0);
            EXPECT_NEAR(marks.top, first.top, 1.0);
        }
    }
}

// With the coastline package that scripts/make_coast_package.py builds in
// the build tree, the lobes show their land filled: Africa is grey where
// the oceans of other lobes keep the page's colour (the package has no
// bathymetry).
TEST_F(InterruptedMapToolsTest, TheLobesShowTheCoastlinesOfTheMapPackage)
{
    const QString coast = QStringLiteral(TIDESCOPE_BINARY_DIR "/coast/");
    if (!QFileInfo(coast + QStringLiteral("Terrafine/Terrafine.settings")).isFile())
        GTEST_SKIP() << "no coastline package built in " << coast.toStdString()
                     << " (scripts/setup.sh builds it)";
    RMapPackageSet set(coast, QString());
    RMapWindow *window = view->mapWindow();
    window->setMapPackageSet(&set);
    window->setResolutionName(QStringLiteral("Terrafine"));
    window->setDomain(-180, 180, -90, 90, false);
    view->updateView(-1, true);
    ASSERT_EQ(window->geographicMap()->mapPackage().name(), QStringLiteral("Terrafine"));

    const int dpi = 300;
    const QString path = dir.filePath(QStringLiteral("coast.png"));
    ASSERT_TRUE(view->exportInterruptedMap(0, path, QStringLiteral("World Ocean Stations"),
                                           QString(), QStringLiteral("Tidescope tests"), 1.0,
                                           true, true, false, dpi));
    const QImage page(path);
    ASSERT_FALSE(page.isNull());
    if (qEnvironmentVariableIsSet("TIDESCOPE_KEEP_PICTURES"))
        page.save(QStringLiteral("interruptedmap_coast.png"));
    window->setMapPackageSet(nullptr);

    const RInterruptedMap layout(dir.filePath(QStringLiteral("layout.png")), RMapPackage(),
                                 QStringLiteral("Tidescope"), true, true, dpi, false);
    const QPoint origin = layout.cropRect().topLeft();
    // Central Africa and the Sahara in lobe 5, the South Pacific in lobe 0
    // and the Indian Ocean in lobe 2, each off the graticule.
    const QRgb land = page.pixel(pagePixel(layout, 5, 22, 7) - origin);
    const QRgb sahara = page.pixel(pagePixel(layout, 5, 13, 23) - origin);
    const QRgb pacific = page.pixel(pagePixel(layout, 0, -125, -33) - origin);
    const QRgb indian = page.pixel(pagePixel(layout, 2, 75, -23) - origin);
    EXPECT_EQ(land, sahara);
    EXPECT_EQ(pacific, indian);
    EXPECT_NE(land, pacific);
    EXPECT_NE(land, qRgb(255, 255, 255));
}

} // namespace

} // namespace interruptedmaptools_test
