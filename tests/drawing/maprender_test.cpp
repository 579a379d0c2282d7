// A page with two maps drawn through the whole map drawing: a plain
// longitude/latitude map with shaded bathymetry tiles, coastline tiles,
// frame, labels and graticule, and a north polar orthographic map with its
// band frame. Painted on the screen and written into EPS; Ghostscript must
// render the file without error, and land, coast and frame must fall on
// the same pixels in both pictures.

#include "postscriptcheck.h"
#include "rgeographicmap.h"
#include "rmappackage.h"
#include "rpostscriptwriter.h"
#include "rtextfont.h"
#include "rwindow.h"
#include "testsupport.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace maprender_test {

namespace {

using pscheck::ghostscript;
using pscheck::renderPng;

struct Maps {
    RMapPackage tiled{testsupport::dataPath(QStringLiteral("maptiles")), QStringLiteral("tiled"),
                      RMapPackage::Tiles};
    RMapPackage whole{testsupport::dataPath(QStringLiteral("maptiles")), QStringLiteral("whole"),
                      RMapPackage::WholeFiles};
    RGeographicMap plain{-40, 20, -60, 60};
    // The map's own north polar orthographic projection, 0 E pointing down.
    RGeographicMap polar{-180.0, 180.0, 30.0, 90.0, RGeographicMap::NorthPolarOrthographic,
                         0.0, 90.0};
    Maps()
    {
        tiled.setTileGrid(180, 180);
        tiled.group(RMapPackage::OceanBathymetry)
            .layers.insert(-200, RMapLayer(QStringLiteral("200m"), -1, -2, 0, 0));
        tiled.group(RMapPackage::Coastlines)
            .layers.insert(0, RMapLayer(QStringLiteral("World"), 0, -2, 0, 0));
        whole.group(RMapPackage::Coastlines)
            .layers.insert(0, RMapLayer(QStringLiteral("World"), 0, 4, 0, 0));
        plain.setPackage(&tiled);
        polar.setPackage(&whole);
    }
};

struct Placed {
    QRect plain, polar;
};

Placed drawMapPage(QImage &image, QPainter *p, RPostScriptWriter *ps, Maps &maps)
{
    RTextFont &font = RTextFont::instance();
    font.setFamily(QStringLiteral("Liberation Sans"));
    font.setScaleFactor(1.0);
    RTextFont::useForPostScript();

    RWindow canvas(nullptr, &image);
    if (ps)
        canvas.beginPostScript(ps);
    // Light grey: Ghostscript's bounding box leaves white paint out.
    canvas.drawWindowBackground(p, ps, 31);

    RWindow plain(&canvas, &maps.plain, 7.5, 2.5, 15, 3, &image);
    if (ps)
        plain.beginPostScript(ps);
    plain.drawWindowBackground(p, ps, 15);
    plain.setPainterClip(p, -1, -1);
    plain.drawMapLayers(p, ps, true);
    // A closed circle of 3 degrees about 5 E, 10 N.
    const QString circle = testsupport::dataPath(QStringLiteral("maptiles/records/long.cdt"));
    plain.setFillColor(p, ps, 5, true);
    plain.drawCdtFile(p, ps, circle, true);
    plain.resetPainterClip(p);
    plain.drawMapFrame(p, ps, 0, 1, true, true, 0);

    RWindow polar(&canvas, &maps.polar, 10, 13, 10, 5, &image);
    if (ps)
        polar.beginPostScript(ps);
    polar.drawWindowBackground(p, ps, 15);
    polar.setPainterClip(p, -1, -1);
    polar.drawCdtTiles(p, ps, true, true);
    polar.resetPainterClip(p);
    polar.drawMapFrame(p, ps, 0, 1, true, true, 0);
    return {plain.plotRect, polar.plotRect};
}

bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b))
               + std::abs(qBlue(a) - qBlue(b))
           <= tolerance;
}

// Ink is any dark pixel: the painter smooths the graticule of projected
// maps, so its lines are grey where Ghostscript's are black.
bool matches(QRgb pixel, QRgb color, bool loose)
{
    if (color == qRgb(0, 0, 0))
        return qGray(pixel) < (loose ? 160 : 80);
    return near(pixel, color, loose ? 60 : 30);
}

// Of the pixels of a colour in the reference picture, inside the rectangle,
// the share that has it in the other picture as well, within one pixel.
double sharedShare(const QImage &reference, const QImage &other, const QRect &inside, QRgb color,
                   int *count)
{
    int total = 0, shared = 0;
    for (int y = inside.top() + 2; y < inside.bottom() - 2; ++y)
        for (int x = inside.left() + 2; x < inside.right() - 2; ++x) {
            if (!matches(reference.pixel(x, y), color, false))
                continue;
            ++total;
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx)
                    found = matches(other.pixel(x + dx, y + dy), color, true);
            shared += found;
        }
    *count = total;
    return total ? double(shared) / total : 0;
}

TEST(MapPage, PainterAndGhostscriptShowTheSameMaps)
{
    if (ghostscript().isEmpty())
        GTEST_SKIP() << "Ghostscript is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Maps maps;

    QImage painted(1000, 800, QImage::Format_RGB32);
    painted.setDevicePixelRatio(1.0);
    painted.fill(Qt::white);
    Placed placed;
    {
        QPainter painter(&painted);
        painter.setRenderHint(QPainter::Antialiasing);
        placed = drawMapPage(painted, &painter, nullptr, maps);
    }

    const QString eps = dir.filePath(QStringLiteral("maps.eps"));
    RPostScriptWriter::setPrologPath(pscheck::sourceProlog());
    double pixelsPerCm = 0;
    {
        RPostScriptWriter writer;
        writer.magnification = 1;
        writer.xOffset = 0;
        writer.yOffset = 0;
        QRect box;
        box.setCoords(0, 596, 842, 0);
        ASSERT_EQ(writer.open(eps, true, box, 1, true), HUX::NoErr);
        QImage scratch(1000, 800, QImage::Format_RGB32);
        scratch.setDevicePixelRatio(1.0);
        drawMapPage(scratch, nullptr, &writer, maps);
        pixelsPerCm = RWindow(nullptr, &scratch).xPixelsPerCm;
        ASSERT_EQ(writer.finish(), HUX::NoErr);
    }
    RPostScriptWriter::setPrologPath(QString());

    QString out;
    const QImage rendered = renderPng(eps, dir.filePath(QStringLiteral("maps.png")), pixelsPerCm,
                                      QSize(1000, 800), &out);
    ASSERT_FALSE(rendered.isNull()) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("Error"))) << out.toStdString();
    ASSERT_EQ(rendered.size(), painted.size());
    if (qEnvironmentVariableIsSet("TIDESCOPE_KEEP_PICTURES")) {
        painted.save(QStringLiteral("maps_painter.png"));
        rendered.save(QStringLiteral("maps_gs.png"));
        QFile::remove(QStringLiteral("maps.eps"));
        QFile::copy(eps, QStringLiteral("maps.eps"));
    }

    const RColorPalette palette;
    struct Check {
        const char *what;
        QRect inside;
        QRgb color;
        double paperShare;
        int least;
    };
    // The polar map's lower half holds its coasts and band frame but none
    // of the latitude labels, whose glyphs differ between the two fonts.
    QRect polarCoasts = placed.polar;
    polarCoasts.setTop(placed.polar.center().y() + 5);
    // Shaded bathymetry tiles (159), the circle on the plain map (5), land of the plain map
    // (160) and of the polar map (4), coastlines, frame boxes and graticule
    // (ink). Ghostscript fills every pixel a shape touches and the painter
    // only those whose centre it covers, so islands of a pixel or two, of
    // which the coastline land mostly consists, show on paper only: of the
    // land on paper a smaller share is found on the screen.
    for (const Check &c :
         {Check{"bathymetry", placed.plain, palette.colorAt(159).rgb(), 0.9, 2500},
          Check{"plain circle", placed.plain, palette.colorAt(5).rgb(), 0.9, 300},
          Check{"plain land", placed.plain, palette.colorAt(160).rgb(), 0.5, 200},
          Check{"polar land", placed.polar, palette.colorAt(4).rgb(), 0.5, 40},
          Check{"plain ink", placed.plain.adjusted(-6, -6, 6, 6), qRgb(0, 0, 0), 0.85, 3000},
          Check{"polar ink", polarCoasts.adjusted(-20, 0, 20, 0), qRgb(0, 0, 0), 0.85, 1000}}) {
        SCOPED_TRACE(c.what);
        int count = 0, back = 0;
        EXPECT_GT(sharedShare(painted, rendered, c.inside, c.color, &count), 0.9);
        EXPECT_GT(sharedShare(rendered, painted, c.inside, c.color, &back), c.paperShare);
        EXPECT_GT(count, c.least);
        EXPECT_GT(back, c.least);
    }

    // Ghostscript's picture is not blank where the maps stand.
    int dark = 0;
    for (int y = 0; y < rendered.height(); ++y)
        for (int x = 0; x < rendered.width(); ++x)
            dark += qGray(rendered.pixel(x, y)) < 80;
    EXPECT_GT(dark, 5000);
}

} // namespace

} // namespace maprender_test
