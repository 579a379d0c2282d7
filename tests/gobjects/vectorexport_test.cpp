// Vector export of graphics objects and vector files drawn as graphics
// objects, checked with GDAL's and PROJ's own command-line tools (gdal-bin:
// ogrinfo, ogr2ogr; proj-bin: cs2cs; libxml2-utils: xmllint).
#include "huxerror.h"
#include "rannotationex.h"
#include "rgeographicmap.h"
#include "rgobjectexport.h"
#include "rgobreader.h"
#include "rgraphicsfile.h"
#include "rpath.h"
#include "rsymbol.h"
#include "rsymbolset.h"
#include "rwindow.h"
#include "testsupport.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vectorexport_test {

namespace {

// Runs a tool with an argument list; empty output and ok false when it is
// missing or fails.
QByteArray runTool(const QString &tool, const QStringList &args, bool *ok,
                   const QByteArray &input = QByteArray())
{
    *ok = false;
    QProcess run;
    run.setProcessChannelMode(QProcess::SeparateChannels);
    run.start(tool, args);
    if (!run.waitForStarted(10000))
        return QByteArray();
    if (!input.isEmpty())
        run.write(input);
    run.closeWriteChannel();
    if (!run.waitForFinished(60000))
        return QByteArray();
    *ok = run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
    return run.readAllStandardOutput() + run.readAllStandardError();
}

// ogrinfo's listing with "52.0" written as "52", as the other coordinates.
QString ogrinfo(const QString &file, bool *ok)
{
    QString text = QString::fromUtf8(runTool("ogrinfo", {"-al", "-geom=ISO_WKT", file}, ok));
    text.replace(QRegularExpression("(\\d)\\.0([ ,)])"), "\\1\\2");
    return text;
}

#define REQUIRE_TOOL(tool)                                                                     \
    if (QStandardPaths::findExecutable(tool).isEmpty())                                        \
    GTEST_SKIP() << tool " is not installed (Debian: gdal-bin, proj-bin, libxml2-utils)"

class VectorExport : public ::testing::Test
{
protected:
    QImage device{800, 600, QImage::Format_ARGB32};
    RGeographicMap map{0.0, 40.0, 30.0, 60.0};
    RWindow mapWindow{nullptr, &map, 20, 2, 15, 2, &device};
    QTemporaryDir dir;
    const QString name = QString::fromUtf8("Fl\u00fcsse \u03b1\u03b2 \u2603");

    QString path(const QString &file) const { return dir.filePath(file); }

    // A symbol, a symbol set with a name outside Latin-1, a polyline and a
    // polygon, in this order.
    QList<RGObject *> objects()
    {
        const double sx[] = {12.5, 13.25, 14};
        const double sy[] = {52, 52.5, 53};
        const double lx[] = {10, 11, 12};
        const double ly[] = {40, 41, 40};
        const double gx[] = {20, 22, 22, 20, 20};
        const double gy[] = {45, 45, 47, 47, 45};
        QList<RGObject *> list;
        list << new RSymbol(&mapWindow, 15, 54, 0, 3, 2, 0, 0, 0, true, false, true)
             << new RSymbolSet(&mapWindow, sx, sy, 3, 1, 2, 3, 0, 0, 0, -1, -1, 0, true, name,
                               true, false, true)
             << new RPath(&mapWindow, RGObject::Polyline, lx, ly, 3, -1, -1, 1, 1, 0, false, -1,
                          1, -1, 1, true, false, true)
             << new RPath(&mapWindow, RGObject::Polygon, gx, gy, 5, -1, 4, 1, 1, 0, false, -1,
                          1, -1, 1, true, false, true);
        mapWindow.gobjects << list;
        return list;
    }
};

} // namespace

// The shapefile export: one multi-point layer with "Name" for the symbol and
// the set, one polygon layer for the polyline and the polygon; ogrinfo finds
// every feature, coordinate and name.
TEST_F(VectorExport, ShapefileThroughOgrinfo)
{
    REQUIRE_TOOL("ogrinfo");
    const RGObjectExportResult r = exportGraphicsObjectsToFile(objects(), path("rivers.shp"),
                                                               &mapWindow);
    ASSERT_EQ(r.status, 0) << qPrintable(r.text);
    EXPECT_EQ(r.written, 4);
    EXPECT_TRUE(r.text.startsWith("4 graphics object(s) written to file:"));
    EXPECT_TRUE(QFileInfo::exists(path("rivers_points.shp")))
        << qPrintable(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' '));
    EXPECT_TRUE(QFileInfo::exists(path("rivers_polygons.shp")));
    EXPECT_FALSE(QFileInfo::exists(path("rivers_points.shp.shp")));

    bool ok = false;
    const QString points = ogrinfo(path("rivers_points.shp"), &ok);
    ASSERT_TRUE(ok) << qPrintable(points);
    EXPECT_TRUE(points.contains("Geometry: Multi Point")) << qPrintable(points);
    EXPECT_TRUE(points.contains("Feature Count: 2"));
    EXPECT_TRUE(points.contains("MULTIPOINT ((15 54))")) << qPrintable(points);
    EXPECT_TRUE(points.contains("MULTIPOINT ((12.5 52),(13.25 52.5),(14 53))"));
    EXPECT_TRUE(points.contains("Name (String) = " + name)) << qPrintable(points);

    const QString polygons = ogrinfo(path("rivers_polygons.shp"), &ok);
    ASSERT_TRUE(ok) << qPrintable(polygons);
    EXPECT_TRUE(polygons.contains("Feature Count: 2"));
    EXPECT_TRUE(polygons.contains("POLYGON ((10 40,11 41,12 40,10 40))")) << qPrintable(polygons);
    // Shapefiles store outer rings clockwise: the counter-clockwise square
    // comes back turned.
    EXPECT_TRUE(polygons.contains("POLYGON ((20 45,20 47,22 47,22 45,20 45))"))
        << qPrintable(polygons);
}

// KML: the same features, valid XML, names in UTF-8.
TEST_F(VectorExport, KmlThroughOgrinfoAndXmllint)
{
    REQUIRE_TOOL("ogrinfo");
    REQUIRE_TOOL("xmllint");
    const RGObjectExportResult r = exportGraphicsObjectsToFile(objects(), path("rivers.kml"),
                                                               &mapWindow);
    ASSERT_EQ(r.status, 0) << qPrintable(r.text);
    bool ok = false;
    const QByteArray lint = runTool("xmllint", {"--noout", path("rivers.kml")}, &ok);
    EXPECT_TRUE(ok) << lint.constData();
    const QString info =
        ogrinfo(path("rivers.kml"), &ok);
    ASSERT_TRUE(ok) << qPrintable(info);
    EXPECT_TRUE(info.contains("Layer name: rivers_points.kml")) << qPrintable(info);
    EXPECT_TRUE(info.contains("Layer name: rivers_polygons.kml"));
    EXPECT_EQ(info.count("Feature Count: 2"), 2) << qPrintable(info);
    EXPECT_TRUE(info.contains("(12.5 52),(13.25 52.5),(14 53)")) << qPrintable(info);
    EXPECT_TRUE(info.contains("(20 45,22 45,22 47,20 47,20 45)"));
    EXPECT_TRUE(info.contains(name)) << qPrintable(info);
}

// Objects without a vector form stop the run with the message of their
// status, after the objects before them were written.
TEST_F(VectorExport, RefusedObjects)
{
    auto *note = new RAnnotationEx(&mapWindow, "text", 10, 40, nullptr, 10, 0,
                                   RTextAlignment(0), 0, -1, -1, -1, 0, -1, true, false, true);
    auto *cdt = new RGraphicsFile(&mapWindow, nullptr, "/coast/shore.cdt", true, 0, 1, 7, 0, 0,
                                  0, 1, 2, 1, false, true, false);
    auto *symbol = new RSymbol(&mapWindow, 15, 54, 0, 3, 2, 0, 0, 0, true, false, true);
    mapWindow.gobjects << note << cdt << symbol;
    for (RGObject *refused : {static_cast<RGObject *>(note), static_cast<RGObject *>(cdt)}) {
        const RGObjectExportResult r =
            exportGraphicsObjectsToFile({symbol, refused}, path("refused.shp"), &mapWindow);
        EXPECT_EQ(r.status, RGObjectExport::NotExportable);
        EXPECT_EQ(r.written, 1);
        EXPECT_EQ(r.title, "Export failed");
        EXPECT_EQ(r.text, "This feature has not been implemented yet.");
    }
    const RGObjectExportResult r =
        exportGraphicsObjectsToFile({symbol}, path("no/folder/x.shp"), &mapWindow);
    EXPECT_EQ(r.title, "Export failed");
    EXPECT_TRUE(r.text.endsWith("could not be created.")) << qPrintable(r.text);
}

// File names taken from a graphics-object file reach GDAL only as existing
// local files: no virtual file systems, URLs or connection strings.
TEST_F(VectorExport, OnlyLocalFilesReachGdal)
{
    ASSERT_TRUE(testsupport::writeBytes(path("real.shp"), "x"));
    ASSERT_TRUE(testsupport::writeBytes(path("PG:dbname=x"), "x"));
    EXPECT_EQ(RGraphicsFile::localVectorPath(path("real.shp")), path("real.shp"));
    for (const QString &bad :
         {QStringLiteral("/vsicurl/http://example.org/a.shp"), QStringLiteral("/vsizip/a.zip/b.shp"),
          QStringLiteral("/VSIMEM/x.shp"), QStringLiteral("http://example.org/a.shp"),
          QStringLiteral("PG:dbname=other"), path("missing.shp"), dir.path(), QString()}) {
        SCOPED_TRACE(qPrintable(bad));
        EXPECT_TRUE(RGraphicsFile::localVectorPath(bad).isEmpty());
        RGraphicsFile file(&mapWindow, nullptr, bad, false, 0, 1, 1, 0, 0, 0, 1, 1, 0, true,
                           true, false);
        EXPECT_EQ(file.checkGisFile(nullptr, nullptr, nullptr), RGraphicsFile::NotOpened);
        RGObjectExport ctx;
        EXPECT_EQ(file.exportToOgr(path("out.shp"), &ctx), RGObjectExport::SourceNotOpened);
    }
    // A connection string given as a relative name is an existing file here,
    // and GDAL gets its absolute path, no connection.
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    EXPECT_EQ(RGraphicsFile::localVectorPath("PG:dbname=x"), path("PG:dbname=x"));
    QDir::setCurrent(cwd);

    // A damaged graphics-object file naming such a source reads, draws and
    // exports without touching it.
    ASSERT_TRUE(testsupport::writeBytes(
        path("remote.gob"), "%GOB1.04 graphics objects\n\n:CDT-FILE\n"
                            "File=/vsicurl/http://example.org/a.shp\ncoordinates=1\nclip=1\n"
                            "iOrder=0\nisFixed=1\nLineColor=1\nLineType=0\nLineWidth=1\n"
                            "FillColor=-1\nsymbolNo=0\nsymbolSize=1\nBorderColor=0\n"
                            "BorderWidth=0\n"));
    RGobReader reader(&mapWindow, nullptr);
    ASSERT_EQ(reader.read(path("remote.gob")), 1);
    auto *remote = static_cast<RGraphicsFile *>(mapWindow.gobjects.last());
    QPainter painter(&device);
    remote->draw(&painter, nullptr, &mapWindow);
    EXPECT_EQ(remote->boundingRect, QRect(0, 0, mapWindow.layoutWidth, mapWindow.layoutHeight));
}

// A shapefile that ogr2ogr reprojected to UTM zone 33N holds the coordinates
// cs2cs computes, and the graphics file draws its points back at their
// longitude and latitude.
TEST_F(VectorExport, ReprojectedShapefileDrawsWhereCs2csPutsIt)
{
    REQUIRE_TOOL("ogr2ogr");
    REQUIRE_TOOL("ogrinfo");
    REQUIRE_TOOL("cs2cs");
    const double sx[] = {12.5, 15, 17.25};
    const double sy[] = {52, 48.5, 55};
    auto *set = new RSymbolSet(&mapWindow, sx, sy, 3, 0, 2, 3, 0, 0, 0, -1, -1, 0, false,
                               "wells", true, false, true);
    mapWindow.gobjects << set;
    ASSERT_EQ(exportGraphicsObjectsToFile({set}, path("wells.shp"), &mapWindow).status, 0);
    bool ok = false;
    const QByteArray made = runTool("ogr2ogr", {"-s_srs", "EPSG:4326", "-t_srs", "EPSG:32633",
                                                path("utm.shp"), path("wells_points.shp")},
                                    &ok);
    ASSERT_TRUE(ok) << made.constData();

    // cs2cs: longitude and latitude in, easting and northing out.
    QByteArray input;
    for (int i = 0; i < 3; ++i)
        input += QByteArray::number(sx[i], 'g', 17) + ' ' + QByteArray::number(sy[i], 'g', 17) + '\n';
    const QByteArray utm = runTool("cs2cs", {"+proj=longlat", "+datum=WGS84", "+to",
                                             "+proj=utm", "+zone=33", "+datum=WGS84", "-f", "%.3f"},
                                   &ok, input);
    ASSERT_TRUE(ok) << utm.constData();
    const QStringList rows = QString::fromLatin1(utm).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 3);
    const QString info =
        ogrinfo(path("utm.shp"), &ok);
    ASSERT_TRUE(ok);
    const QRegularExpressionMatch m =
        QRegularExpression("MULTIPOINT \\(\\(([^)]*)\\),\\(([^)]*)\\),\\(([^)]*)\\)\\)").match(info);
    ASSERT_TRUE(m.hasMatch()) << qPrintable(info);
    for (int i = 0; i < 3; ++i) {
        const QStringList want = rows[i].simplified().split(' ');
        const QStringList got = m.captured(i + 1).split(' ');
        ASSERT_GE(want.size(), 2);
        ASSERT_EQ(got.size(), 2);
        EXPECT_NEAR(got[0].toDouble(), want[0].toDouble(), 0.01);
        EXPECT_NEAR(got[1].toDouble(), want[1].toDouble(), 0.01);
    }

    RGraphicsFile file(&mapWindow, nullptr, path("utm.shp"), false, 0, 8, 5, 5, 0, 0, -1, -1,
                       0, true, true, false);
    int kind = 0, count = 0;
    QStringList fields;
    ASSERT_EQ(file.checkGisFile(&kind, &fields, &count), 0);
    EXPECT_EQ(kind, RGObject::SymbolSet);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(fields, QStringList{"Name"});
    device.fill(Qt::white);
    {
        QPainter painter(&device);
        file.draw(&painter, nullptr, &mapWindow);
    }
    const QColor fill = mapWindow.palette.colorAt(5);
    for (int i = 0; i < 3; ++i) {
        double u = sx[i], v = sy[i];
        map.project(u, v);
        const QPoint at(mapWindow.toPixelX(u), mapWindow.toPixelY(v));
        EXPECT_EQ(device.pixelColor(at), fill) << "point " << i << " at " << at.x() << "," << at.y();
    }
    // Far from every point the map stays white.
    EXPECT_EQ(device.pixelColor(mapWindow.toPixelX(5), mapWindow.toPixelY(35)), QColor(Qt::white));
}

// Damaged vector files are told in the log and draw nothing.
TEST_F(VectorExport, DamagedVectorFiles)
{
    REQUIRE_TOOL("ogr2ogr");
    ASSERT_TRUE(testsupport::writeBytes(path("garbage.shp"), QByteArray(300, '\x7f')));
    // A real shapefile cut short inside its first record.
    auto *set = new RSymbolSet(&mapWindow, std::vector<double>{12, 13}.data(),
                               std::vector<double>{50, 51}.data(), 2, 0, 2, 3, 0, 0, 0, -1, -1,
                               0, false, "cut", true, false, true);
    mapWindow.gobjects << set;
    ASSERT_EQ(exportGraphicsObjectsToFile({set}, path("cut.shp"), &mapWindow).status, 0);
    QByteArray shp = testsupport::readBytes(path("cut_points.shp"));
    ASSERT_GT(shp.size(), 110);
    ASSERT_TRUE(testsupport::writeBytes(path("cut_points.shp"), shp.left(110)));
    for (const QString &file : {path("garbage.shp"), path("cut_points.shp")}) {
        SCOPED_TRACE(qPrintable(file));
        HUX::clearLastError();
        RGraphicsFile g(&mapWindow, nullptr, file, false, 0, 2, 3, 0, 0, 0, 1, 1, 0, true, true,
                        false);
        g.checkGisFile(nullptr, nullptr, nullptr);
        EXPECT_TRUE(HUX::lastErrorText().startsWith("vector file " + file))
            << qPrintable(HUX::lastErrorText());
        HUX::clearLastError();
        QImage image(device.size(), QImage::Format_ARGB32);
        QPainter painter(&image);
        g.draw(&painter, nullptr, &mapWindow);
        EXPECT_TRUE(HUX::lastErrorText().startsWith("vector file " + file))
            << qPrintable(HUX::lastErrorText());
    }
}

#undef REQUIRE_TOOL

} // namespace vectorexport_test
