// Coastline files (CDT with their CDI index) and shaded contour-patch tiles
// drawn through a map window. The fixtures in tests/data/maptiles are GMT's
// crude GSHHG coastline written into CDT records by make_tiles.py (python
// struct), in both byte orders, and small hand-made records.

#include "paintrecorder.h"
#include "postscriptcheck.h"
#include "rgeographicmap.h"
#include "rmappackage.h"
#include "rpostscriptwriter.h"
#include "rtextfont.h"
#include "rwindow.h"
#include "testsupport.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace cdttiles_test {

using paintrecorder::Primitive;
using paintrecorder::RecordingDevice;
using paintrecorder::capturePostScript;

namespace {

QString tiles(const QString &relative)
{
    return testsupport::dataPath(QStringLiteral("maptiles/") + relative);
}

// A map window on a recording device: 10 x 10 cm, so that on a map of 20 x
// 20 degrees one degree is 50 PostScript hundredths.
struct MapWindow {
    RecordingDevice device{800, 800};
    RGeographicMap map;
    std::unique_ptr<RWindow> window;
    MapWindow(double lon0, double lon1, double lat0, double lat1, double width = 10,
              double height = 10)
        : map(lon0, lon1, lat0, lat1)
    {
        RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
        window = std::make_unique<RWindow>(nullptr, &map, width, 2.0, height, 2.0, &device);
    }
    // The primitives of one painting step.
    QVector<Primitive> paint(const std::function<void(QPainter *)> &draw)
    {
        device.primitives().clear();
        {
            QPainter painter(&device);
            draw(&painter);
        }
        return device.primitives();
    }
};

int countOf(const QByteArray &text, const char *what)
{
    return text.count(what);
}

// The move lines ("x y M") of a PostScript body, in order.
QStringList moves(const QByteArray &ps)
{
    QStringList out;
    const QRegularExpression re(QStringLiteral("(-?\\d+ -?\\d+) M\\n"));
    for (auto it = re.globalMatch(QString::fromLatin1(ps)); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

TEST(CdtFiles, OtherByteOrderDrawsTheSame)
{
    struct Case {
        const char *native, *swapped;
        int records, open;
    };
    // The big-endian count 1200 of long_be.cdt reads as a negative number
    // in little-endian order.
    for (const Case &c : {Case{"whole/World.cdt", "swapped/World.cdt", 160, 36},
                          Case{"records/long.cdt", "records/long_be.cdt", 2, 1}}) {
        SCOPED_TRACE(c.native);
        MapWindow m(-40, 20, -60, 60, 12, 24);
        // The records, without the group lines that name the file.
        const auto draw = [&](const char *file, bool filled) {
            QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
                m.window->drawCdtFile(nullptr, writer, tiles(QString::fromLatin1(file)), filled);
            });
            return QString::fromLatin1(ps).remove(QRegularExpression(QStringLiteral("%</?CDT=\\w+>\n")));
        };
        for (bool filled : {false, true}) {
            const QString native = draw(c.native, filled);
            const QString swapped = draw(c.swapped, filled);
            EXPECT_EQ(native, swapped);
            EXPECT_EQ(native.count(QStringLiteral(" M\n")), filled ? c.records - c.open : c.records);
        }
        const auto painted = [&](const char *file) {
            return m.paint([&](QPainter *p) {
                m.window->drawCdtFile(p, nullptr, tiles(QString::fromLatin1(file)), false);
            });
        };
        const QVector<Primitive> a = painted(c.native), b = painted(c.swapped);
        ASSERT_EQ(a.size(), c.records);
        ASSERT_EQ(b.size(), a.size());
        for (int i = 0; i < a.size(); ++i)
            EXPECT_EQ(a[i].points, b[i].points) << i;
    }
}

TEST(CdtFiles, LinesUseTheirLeadingPointsAndFillsOnlyClosedRecords)
{
    MapWindow m(-40, 20, -60, 60, 12, 24);
    const QString file = tiles(QStringLiteral("records/long.cdt"));
    const QVector<Primitive> lines =
        m.paint([&](QPainter *p) { m.window->drawCdtFile(p, nullptr, file, false); });
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].kind, Primitive::Polyline);
    EXPECT_EQ(lines[0].points.size(), 5);
    EXPECT_EQ(lines[1].points.size(), 4);
    EXPECT_FALSE(lines[0].antialiased);

    // Filled, the closed circle uses all 1200 points; the open record is
    // left out.
    const QVector<Primitive> filled =
        m.paint([&](QPainter *p) { m.window->drawCdtFile(p, nullptr, file, true); });
    ASSERT_EQ(filled.size(), 1);
    EXPECT_EQ(filled[0].kind, Primitive::Polygon);
    EXPECT_EQ(filled[0].points.size(), 1200);
    EXPECT_EQ(filled[0].fillRule, Qt::OddEvenFill);
    // The circle of 3 degrees about 5 E, 10 N, in device pixels.
    const QRectF bounds = filled[0].points.boundingRect();
    EXPECT_NEAR(bounds.center().x(), (5 + 40) * m.window->xPixelsPerUnit + m.window->plotLeft, 1);
    EXPECT_NEAR(bounds.width(), 6 * m.window->xPixelsPerUnit, 1);
}

// On paper only the clip path clips, so records are cut to the map's
// domain before they are written: a line keeps the pieces inside, without
// a stroke along the edge where it leaves; a filled record is closed along
// the edge.
TEST(CdtFiles, PostScriptRecordsAreCutToTheDomain)
{
    // The open record (-20, 30) (-10, 30) (-10, 40) (-20, 40) on -15..5,
    // 15..35: one degree is 50 hundredths. The circle misses the map.
    MapWindow m(-15, 5, 15, 35);
    const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
        m.window->drawCdtFile(nullptr, writer, tiles(QStringLiteral("records/long.cdt")), false);
    });
    EXPECT_EQ(ps.toStdString(), "%<CDT=long>\ngsave\n"
                                "np\n0 750 M\n250 0 R\n0 250 R\nstroke\n"
                                "grestore\n%</CDT=long>\n\n");

    // The square 9..10 on a map ending at 9.5 E: 1000 / 9.5 hundredths per
    // degree across (the edge truncates to 999), 50 up.
    MapWindow cut(0, 9.5, 0, 20);
    const QByteArray filled = capturePostScript([&](RPostScriptWriter *writer) {
        cut.window->drawCdtFile(nullptr, writer, tiles(QStringLiteral("records/boxes.cdt")), true);
    });
    EXPECT_NE(filled.indexOf("np\n947 450 M\n52 0 R\n0 50 R\n-52 0 R\n0 -50 R\nfill\n"), -1)
        << filled.toStdString();

    // A line that leaves and comes back falls into two pieces of one path.
    RecordingDevice device(800, 800);
    RGeographicMap map(0, 20, 0, 20);
    RWindow w(nullptr, &map, 10, 2, 10, 2, &device);
    const float zigzag[] = {1, 1, 5, 1, 5, 25, 9, 25, 9, 1, 12, 1};
    const QByteArray pieces = capturePostScript([&](RPostScriptWriter *writer) {
        w.drawCdtRecord(nullptr, writer, zigzag, 6, 0, false);
    });
    EXPECT_EQ(pieces.toStdString(), "np\n50 50 M\n200 0 R\n0 950 R\n450 1000 M\n0 -950 R\n"
                                    "150 0 R\nstroke\n");
}

TEST(CdtFiles, FilledRecordsFollowCurvedMeridiansOnProjectedMaps)
{
    // A tile of land 100..150 E, 0..80 N on a Mollweide map of 20..145 E:
    // its east border is a curved meridian. Projected by its corners alone
    // it would be a chord, and the land just inside the meridian would stay
    // unfilled.
    RecordingDevice device(800, 800);
    RGeographicMap map(20.0, 145.0, -90.0, 90.0, RGeographicMap::Mollweide, 82.5, 0.0);
    RWindow w(nullptr, &map, 10, 2, 10, 2, &device);
    const float tile[] = {100, 0, 150, 0, 150, 80, 100, 80, 100, 0};
    device.primitives().clear();
    {
        QPainter painter(&device);
        w.drawCdtRecord(&painter, nullptr, tile, 5, 0, true);
    }
    QPolygonF filled;
    for (const Primitive &p : device.primitives())
        if (p.kind == Primitive::Polygon)
            filled = p.points;
    ASSERT_GT(filled.size(), 4);
    const auto devicePoint = [&](double lon, double lat) {
        map.project(lon, lat);
        return QPointF((lon - w.rangeX0) * w.xPixelsPerUnit + w.plotLeft,
                       (lat - w.rangeY0) * w.yPixelsPerUnit + w.plotBottom);
    };
    for (double lat : {20.0, 40.0, 60.0, 70.0}) {
        EXPECT_TRUE(filled.containsPoint(devicePoint(149.0, lat), Qt::OddEvenFill)) << lat;
        EXPECT_FALSE(filled.containsPoint(devicePoint(151.0, lat), Qt::OddEvenFill)) << lat;
    }

    // On paper the record is cut to the map's edge at 145 E, which is as
    // curved: the path has a point for every degree along it.
    const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
        w.drawCdtRecord(nullptr, writer, tile, 5, 0, true);
    });
    EXPECT_GE(ps.count(" R\n") + ps.count(" L\n"), 80) << ps.left(400).toStdString();
}

TEST(CdtFiles, RecordsOneRevolutionEastAreDrawnShiftedWest)
{
    struct Case {
        double lon0, lon1;
        const char *moves;
    };
    // The square 190..200 E, 10..20 N.
    for (const Case &c : {Case{-180, 180, "27 500"}, Case{0, 360, "527 500"},
                          Case{-20, 0, ""}}) {
        SCOPED_TRACE(c.lon0);
        MapWindow m(c.lon0, c.lon1, 0, 20);
        const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
            m.window->drawCdtFile(nullptr, writer, tiles(QStringLiteral("records/east.cdt")),
                                  true);
        });
        EXPECT_EQ(moves(ps).join(QLatin1Char(';')).toStdString(), c.moves) << ps.toStdString();
    }
    // Exactly: x = (190 - 360 + 180) * 1000 / 360 hundredths, truncated.
    MapWindow m(-180, 180, 0, 20);
    const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
        m.window->drawCdtFile(nullptr, writer, tiles(QStringLiteral("records/east.cdt")), true);
    });
    EXPECT_NE(ps.indexOf("np\n27 500 M\n28 0 R\n0 500 R\n-28 0 R\n0 -500 R\nfill\n"), -1)
        << ps.toStdString();
    const QVector<Primitive> painted = m.paint([&](QPainter *p) {
        m.window->drawCdtFile(p, nullptr, tiles(QStringLiteral("records/east.cdt")), true);
    });
    ASSERT_EQ(painted.size(), 1);
    EXPECT_LT(painted[0].points.boundingRect().right(),
              m.window->plotLeft + (m.window->plotRight - m.window->plotLeft) / 16);
}

TEST(CdtFiles, TheIndexSkipsRecordsWhoseBoxMissesTheMap)
{
    MapWindow m(0, 20, 0, 20);
    const auto draw = [&](const QString &path) {
        return capturePostScript([&](RPostScriptWriter *writer) {
            m.window->drawCdtFile(nullptr, writer, path, true);
        });
    };
    // The index lists the squares 2, 0, 1 and states a far box for square 1.
    const QByteArray indexed = draw(tiles(QStringLiteral("records/boxes.cdt")));
    EXPECT_EQ(moves(indexed), (QStringList{QStringLiteral("450 450"), QStringLiteral("50 50")}));
    EXPECT_NE(indexed.indexOf("np\n450 450 M\n50 0 R\n0 50 R\n-50 0 R\n0 -50 R\nfill\n"), -1);

    // Without the index every record is read in file order.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("boxes.cdt"));
    ASSERT_TRUE(QFile::copy(tiles(QStringLiteral("records/boxes.cdt")), copy));
    EXPECT_EQ(moves(draw(copy)), (QStringList{QStringLiteral("50 50"), QStringLiteral("250 250"),
                                              QStringLiteral("450 450")}));

    // A whole coastline file draws the same records with and without its
    // index when every box is true.
    MapWindow coast(-40, 20, -60, 60, 12, 24);
    const QString world = dir.filePath(QStringLiteral("World.cdt"));
    ASSERT_TRUE(QFile::copy(tiles(QStringLiteral("whole/World.cdt")), world));
    const auto coastPs = [&](const QString &path) {
        return capturePostScript([&](RPostScriptWriter *writer) {
            coast.window->drawCdtFile(nullptr, writer, path, false);
        });
    };
    EXPECT_EQ(coastPs(world), coastPs(tiles(QStringLiteral("whole/World.cdt"))));
}

TEST(CdtFiles, WhileClippedTheGroupClipsOnceAndAMissingFileDrawsNothing)
{
    MapWindow m(0, 20, 0, 20);
    m.window->clippedToFrame = true;
    const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
        m.window->drawCdtFile(nullptr, writer, tiles(QStringLiteral("records/boxes.cdt")), true);
        m.window->drawCdtFile(nullptr, writer, tiles(QStringLiteral("records/none.cdt")), true);
    });
    EXPECT_EQ(countOf(ps, "%<ClipPath>"), 1);
    EXPECT_TRUE(ps.startsWith("%<CDT=boxes>\ngsave\n%<ClipPath>\n")) << ps.toStdString();
    EXPECT_EQ(countOf(ps, "%<CDT="), 1);
    EXPECT_TRUE(m.window->clippedToFrame);

    // A window that is no map draws nothing.
    RecordingDevice device(400, 400);
    RWindow plain(nullptr, 0, 20, 10, 2, 0, 20, 10, 2, &device);
    EXPECT_TRUE(capturePostScript([&](RPostScriptWriter *writer) {
                    plain.drawCdtFile(nullptr, writer, tiles(QStringLiteral("records/boxes.cdt")),
                                      true);
                }).isEmpty());
}

// The coastline layer of a whole and of a tiled package: the tiled one
// reads folder 0 for tile 1 and folder 1, one revolution west, for tile -2.
TEST(CdtTiles, CoastlineLayerOfWholeAndTiledPackages)
{
    RMapPackage whole(tiles(QString()), QStringLiteral("whole"), RMapPackage::WholeFiles);
    RMapPackage tiled(tiles(QString()), QStringLiteral("tiled"), RMapPackage::Tiles);
    tiled.setTileGrid(180, 180);
    MapWindow m(-40, 20, -60, 60, 12, 24);
    EXPECT_EQ(tiled.tilesForMap(&m.map), (QList<int>{1, -2}));

    const auto strokes = [&](RMapPackage &package) {
        m.map.setPackage(&package);
        const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
            m.window->drawCdtTiles(nullptr, writer, false, true);
        });
        m.map.setPackage(nullptr);
        return ps;
    };
    const QByteArray fromWhole = strokes(whole);
    const QByteArray fromTiles = strokes(tiled);
    EXPECT_EQ(countOf(fromWhole, "%<CDT=World>"), 1);
    EXPECT_EQ(countOf(fromTiles, "%<CDT=World>"), 2);
    EXPECT_EQ(countOf(fromWhole, "stroke\n"), 160);
    EXPECT_EQ(countOf(fromTiles, "stroke\n"), 160);

    // The default layer has no line colour: its lines are drawn in colour 0,
    // the thinnest width, solid, as setLineAttributes writes them.
    const QByteArray attributes = capturePostScript([&](RPostScriptWriter *writer) {
        m.window->setLineAttributes(nullptr, writer, 0, 0, 0);
    });
    EXPECT_TRUE(fromWhole.startsWith(attributes)) << fromWhole.left(200).toStdString();

    // Filled with the automatic coastline colour 160.
    whole.group(RMapPackage::Coastlines).layers.insert(0, RMapLayer());
    m.map.setPackage(&whole);
    const QByteArray filled = capturePostScript([&](RPostScriptWriter *writer) {
        m.window->drawCdtTiles(nullptr, writer, true, false);
    });
    m.map.setPackage(nullptr);
    const QByteArray fill160 =
        pscheck::PsCapture::colourLine(m.window->palette.colorAt(160));
    EXPECT_TRUE(filled.startsWith(fill160)) << filled.left(100).toStdString();
    EXPECT_EQ(countOf(filled, "fill\n"), 124);

    // Without a package nothing is drawn.
    EXPECT_TRUE(capturePostScript([&](RPostScriptWriter *writer) {
                    m.window->drawCdtTiles(nullptr, writer, true, true);
                }).isEmpty());
}

TEST(CspTiles, ShadedLayerReadsEachTileAndMovesNegativeOnesWest)
{
    // Tile 1 and -1 both read folder 0: the square 2..12 E, 40..50 N, the
    // second time at 358..348 W. 20 hundredths per degree.
    MapWindow m(-40, 20, -60, 60, 12, 24);
    const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
        m.window->drawCspTiles(nullptr, writer, {1, -1}, tiles(QStringLiteral("tiled/")),
                               QStringLiteral("b200m.csp"), 150, -1, 1, 0);
    });
    const QByteArray colour = pscheck::PsCapture::colourLine(m.window->palette.colorAt(150));
    const QByteArray ring = "840 2000 M\n1040 2000 L\n1040 2200 L\n840 2200 L\n840 2000 L\nfill\n";
    const QByteArray west =
        "-6360 2000 M\n-6160 2000 L\n-6160 2200 L\n-6360 2200 L\n-6360 2000 L\nfill\n";
    EXPECT_EQ(ps, "%<CSP=b200m.csp>\ngsave\n" + colour + "np\n" + ring + colour + "np\n" + west
                      + "grestore\n%</CSP=b200m.csp>\n\n");

    // Lines only: each ring's one visible run as a polygon line; a tile
    // whose file is missing adds nothing.
    const QByteArray lines = capturePostScript([&](RPostScriptWriter *writer) {
        m.window->drawCspTiles(nullptr, writer, {1, 5}, tiles(QStringLiteral("tiled/")),
                               QStringLiteral("b200m.csp"), -1, 3, 1, 0);
    });
    EXPECT_EQ(countOf(lines, "%<Polygon>"), 1);
    EXPECT_EQ(countOf(lines, "fill\n"), 0);
    EXPECT_EQ(countOf(lines, "stroke\n"), 1);

    // A file name that would leave the tile folder is refused.
    EXPECT_TRUE(capturePostScript([&](RPostScriptWriter *writer) {
                    m.window->drawCspTiles(nullptr, writer, {1}, tiles(QStringLiteral("tiled/")),
                                           QStringLiteral("../0/b200m.csp"), 150, 3, 1, 0);
                }).isEmpty());
}

} // namespace

} // namespace cdttiles_test
