// The layer groups of a map package in their drawing order with their
// automatic colours, and longitude/latitude polygons with the map's
// wrap-around.

#include "paintrecorder.h"
#include "plothelpers.h"
#include "postscriptcheck.h"
#include "rdrawingstyles.h"
#include "rgeographicmap.h"
#include "rmappackage.h"
#include "rpolyline.h"
#include "rpostscriptwriter.h"
#include "rtextfont.h"
#include "rwindow.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace maplayers_test {

using paintrecorder::Primitive;
using paintrecorder::RecordingDevice;
using paintrecorder::capturePostScript;

namespace {

QString fixture(const QString &relative)
{
    return testsupport::dataPath(QStringLiteral("maptiles/") + relative);
}

struct MapWindow {
    RecordingDevice device{800, 800};
    RGeographicMap map;
    std::unique_ptr<RWindow> window;
    MapWindow(double lon0, double lon1, double lat0, double lat1)
        : map(lon0, lon1, lat0, lat1)
    {
        RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
        window = std::make_unique<RWindow>(nullptr, &map, 10.0, 2.0, 10.0, 2.0, &device);
    }
};

// The group names of "CDT=" and "CSP=" groups, in order.
QStringList layerGroups(const QByteArray &ps)
{
    QStringList out;
    const QRegularExpression re(QStringLiteral("%<(C[DS][TP]=[^>]+)>\\n"));
    for (auto it = re.globalMatch(QString::fromLatin1(ps)); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

// A package of whole files in a temporary folder: two bathymetry layers,
// the coastline, one topography layer, a river overlay and an overlay
// without colours, each a copy of a fixture.
struct WholePackage {
    QTemporaryDir dir;
    std::unique_ptr<RMapPackage> package;
    WholePackage()
    {
        package = std::make_unique<RMapPackage>(dir.path(), QStringLiteral("pkg"),
                                                RMapPackage::WholeFiles);
        const auto add = [&](int group, int key, const RMapLayer &layer) {
            package->group(group).layers.insert(key, layer);
            const QString folder =
                RMapPackage::layerFolder(dir.path(), QStringLiteral("pkg"), group);
            QDir().mkpath(folder);
            QFile::copy(fixture(QStringLiteral("records/east.cdt")),
                        folder + layer.name + QStringLiteral(".cdt"));
        };
        add(RMapPackage::OceanBathymetry, -200, RMapLayer(QStringLiteral("200m"), -1, -2, 0, 0));
        add(RMapPackage::OceanBathymetry, -4000, RMapLayer(QStringLiteral("4000m"), -1, -2, 0, 0));
        add(RMapPackage::Coastlines, 0, RMapLayer(QStringLiteral("World"), 0, -2, 0, 1));
        add(RMapPackage::LandTopography, 500, RMapLayer(QStringLiteral("500m"), -1, -2, 0, 0));
        add(RMapPackage::PostTopography, 0, RMapLayer(QStringLiteral("rivers"), 3, -1, 1, 2));
        add(RMapPackage::PreBathymetry, 0, RMapLayer(QStringLiteral("unseen"), -1, -1, 0, 0));
        // A name that would reach the coastline file from the overlay folder.
        package->group(RMapPackage::PreCoastlines)
            .layers.insert(0, RMapLayer(QStringLiteral("../World"), -1, 3, 0, 0));
    }
};

TEST(MapLayers, GroupsInOrderWithAutomaticColours)
{
    WholePackage whole;
    MapWindow m(-180, 180, -90, 90);
    m.map.setPackage(whole.package.get());
    const RColorPalette &palette = m.window->palette;
    const QByteArray thinnest = QByteArray(RDrawingStyles::lineWidth(0)->psName) + "\n";
    const auto fillBefore = [&](double color, const char *group) {
        return pscheck::PsCapture::colourLine(palette.colorAt(color)) + thinnest + "%<" + group
               + ">\n";
    };

    const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
        EXPECT_TRUE(m.window->drawMapLayers(nullptr, writer, true));
    });
    EXPECT_TRUE(ps.startsWith("%<MapLayers>\ngsave\n%<ClipPath>\n")) << ps.left(80).toStdString();
    EXPECT_TRUE(ps.endsWith("grestore\n%</MapLayers>\n\n"));
    // The deepest bathymetry layer first; the coastline filled, then
    // stroked; the overlay without colours not at all, nor the one whose
    // name leaves its folder.
    EXPECT_EQ(layerGroups(ps),
              (QStringList{"CDT=4000m", "CDT=200m", "CDT=World", "CDT=World", "CDT=500m",
                           "CDT=rivers"}));
    // Graded bathymetry shades 159 .. 145, the land shade beside topography,
    // the one topography layer's shade.
    EXPECT_NE(ps.indexOf(fillBefore(159, "CDT=4000m")), -1);
    EXPECT_NE(ps.indexOf(fillBefore(145, "CDT=200m")), -1);
    EXPECT_NE(ps.indexOf(fillBefore(161, "CDT=World")), -1);
    EXPECT_NE(ps.indexOf(fillBefore(176, "CDT=500m")), -1);
    const QByteArray riverLines = pscheck::PsCapture::colourLine(palette.colorAt(3))
                                  + RDrawingStyles::lineStyle(1)->psName + "\n"
                                  + RDrawingStyles::lineWidth(2)->psName + "\n%<CDT=rivers>\n";
    EXPECT_NE(ps.indexOf(riverLines), -1) << ps.toStdString();

    // Grey mode grades the bathymetry in the grey ramp.
    const QByteArray grey = capturePostScript([&](RPostScriptWriter *writer) {
        m.window->drawMapLayerGroup(nullptr, writer, RMapPackage::OceanBathymetry, false);
    });
    EXPECT_TRUE(grey.startsWith(fillBefore(layerColorIndex(0, 2, 145, 159, false), "CDT=4000m"))) << grey.left(100).toStdString();
    m.map.setPackage(nullptr);
}

TEST(MapLayers, TiledPackagesDrawTheirTilesOrNothing)
{
    RMapPackage tiled(fixture(QString()), QStringLiteral("tiled"), RMapPackage::Tiles);
    tiled.group(RMapPackage::OceanBathymetry)
        .layers.insert(-200, RMapLayer(QStringLiteral("200m"), 4, -2, 0, 0));
    tiled.group(RMapPackage::Coastlines).layers.insert(0, RMapLayer());
    MapWindow m(-40, 20, -60, 60);
    m.map.setPackage(&tiled);

    tiled.setTileGrid(180, 180);
    const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
        m.window->drawMapLayers(nullptr, writer, true);
    });
    // Fill and lines of the shaded layer, then the coastline tiles 1 and -2.
    EXPECT_EQ(layerGroups(ps), (QStringList{"CSP=b200m.csp", "CSP=b200m.csp", "CDT=World",
                                            "CDT=World"}));

    // A grid that gives no tiles draws no shapes; the colours are still set.
    tiled.setTileGrid(0, 0);
    const QByteArray none = capturePostScript([&](RPostScriptWriter *writer) {
        m.window->drawMapLayers(nullptr, writer, true);
    });
    EXPECT_TRUE(layerGroups(none).isEmpty());
    EXPECT_NE(none.indexOf(pscheck::PsCapture::colourLine(m.window->palette.colorAt(159))), -1);
    EXPECT_NE(none.indexOf(pscheck::PsCapture::colourLine(m.window->palette.colorAt(160))), -1);
    m.map.setPackage(nullptr);

    // A window that is no map draws nothing and says so.
    RecordingDevice device(400, 400);
    RWindow plain(nullptr, 0, 20, 10, 2, 0, 20, 10, 2, &device);
    EXPECT_TRUE(capturePostScript([&](RPostScriptWriter *writer) {
                    EXPECT_FALSE(plain.drawMapLayers(nullptr, writer, true));
                }).isEmpty());
}

// Polygon PostScript of one test: the move line of every "Polygon" group and
// whether it fills and strokes.
struct PolygonGroups {
    QStringList moves;
    int fills = 0, strokes = 0;
};

PolygonGroups polygonGroups(const QByteArray &ps)
{
    PolygonGroups out;
    const QRegularExpression re(QStringLiteral("%<Polygon>\\ngsave\\nnp\\n(-?\\d+ -?\\d+) M\\n"));
    for (auto it = re.globalMatch(QString::fromLatin1(ps)); it.hasNext();)
        out.moves << it.next().captured(1);
    out.fills = ps.count("Fill\n");
    out.strokes = ps.count("stroke\n");
    return out;
}

QPolygonF square(double w, double s, double e, double n)
{
    return QPolygonF({{w, s}, {e, s}, {e, n}, {w, n}, {w, s}});
}

TEST(MapPolygons, WrappedCopiesAndPasses)
{
    // 1000 hundredths over 360 degrees and over 180 degrees.
    MapWindow m(-180, 180, -90, 90);
    struct Case {
        const char *name;
        QPolygonF polygon;
        double line, fill;
        QStringList moves;
        int fills, strokes;
    };
    const QList<Case> cases = {
        // 200..220 E: only the copy at 160..140 W.
        {"east of the map", square(200, 10, 220, 20), -1, 4, {"55 555"}, 1, 0},
        {"outline only", square(200, 10, 220, 20), 3, -1, {"55 555"}, 0, 1},
        {"inside", square(-10, 10, 10, 20), 3, 4, {"472 555", "472 555"}, 1, 1},
        // Touching 180 E, the copy one revolution west stays whole, off the
        // map, instead of folding its eastern points onto the western edge.
        {"touching 180", square(-170, 0, 180, 10), -1, 4, {"27 500", "-972 500"}, 2, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
            m.window->drawMapPolygons(nullptr, writer, {c.polygon}, c.line, 1, 0, c.fill);
        });
        const PolygonGroups groups = polygonGroups(ps);
        EXPECT_EQ(groups.moves, c.moves) << ps.toStdString();
        EXPECT_EQ(groups.fills, c.fills);
        EXPECT_EQ(groups.strokes, c.strokes);
    }

    // A map that does not reach west of 0 draws no copy; a line width of -1
    // draws no outline.
    MapWindow east(0, 360, -90, 90);
    const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
        east.window->drawMapPolygons(nullptr, writer, {square(200, 10, 220, 20)}, 3, -1, 0, 4);
    });
    EXPECT_EQ(polygonGroups(ps).moves, QStringList{"555 555"});
    EXPECT_EQ(polygonGroups(ps).strokes, 0);
}

TEST(MapPolygons, PolylinePartsAreItsVisibleRuns)
{
    MapWindow m(0, 20, 0, 20);
    RPolyline line;
    line.addPoint({1, 1}, true);
    line.addPoint({2, 1}, true);
    line.addPoint({3, 1}, false);
    line.addPoint({4, 1}, true);
    line.addPoint({5, 1}, true);
    line.addPoint({6, 2}, true);
    line.finish();
    ASSERT_EQ(line.runCount(), 2);
    const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
        m.window->drawPolylineParts(nullptr, writer, line, 0, 1, 0);
    });
    EXPECT_EQ(polygonGroups(ps).moves, (QStringList{"50 50", "200 50"}));
    EXPECT_EQ(ps.count(" R\n"), 1 + 2);
    EXPECT_EQ(ps.count("Fill"), 0);
}

} // namespace

} // namespace maplayers_test
