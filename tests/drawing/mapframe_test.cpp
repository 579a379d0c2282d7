// The map frame: checkered boxes of rectangular maps, bands of projected
// maps, labels and graticule, and the outline of projected maps.

#include "paintrecorder.h"
#include "postscriptcheck.h"
#include "rdrawingstyles.h"
#include "rgeographicmap.h"
#include "rpostscriptwriter.h"
#include "rtextfont.h"
#include "rwindow.h"

#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace mapframe_test {

using paintrecorder::Primitive;
using paintrecorder::RecordingDevice;
using paintrecorder::capturePostScript;

namespace {

// A map of a given projection kind that projects as the plain kind does,
// so that its bands follow the axis rectangle.
class KindMap : public RGeographicMap
{
public:
    KindMap(int kind, double lon0, double lon1, double lat0, double lat1)
        : RGeographicMap(lon0, lon1, lat0, lat1), m_kind(kind)
    {
    }
    int projectionKind() const override { return m_kind; }

private:
    int m_kind;
};

struct MapWindow {
    RecordingDevice device{1000, 1000};
    KindMap map;
    std::unique_ptr<RWindow> window;
    MapWindow(int kind, double lon0, double lon1, double lat0, double lat1, double width = 10,
              double height = 8)
        : map(kind, lon0, lon1, lat0, lat1)
    {
        RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
        window = std::make_unique<RWindow>(nullptr, &map, width, 2.0, height, 2.0, &device);
    }
    QVector<Primitive> paint(const std::function<void(QPainter *)> &draw)
    {
        device.primitives().clear();
        {
            QPainter painter(&device);
            draw(&painter);
        }
        return device.primitives();
    }
    QByteArray frame(bool grid, bool labels, double color = 0)
    {
        return capturePostScript([&](RPostScriptWriter *writer) {
            window->drawMapFrame(nullptr, writer, color, 1, grid, labels, 8);
        });
    }
};

struct Box {
    double x, y, w, h;
    QString name;
};

QList<Box> boxesOf(const QByteArray &ps)
{
    QList<Box> out;
    const QRegularExpression re(QStringLiteral(
        "(\\S+) (\\S+) hlp-dev (\\S+) rxh-d abs (\\S+) ryh-d abs (whitebox|blackbox)\\n"));
    for (auto it = re.globalMatch(QString::fromLatin1(ps)); it.hasNext();) {
        const auto m = it.next();
        out.append({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                    m.captured(4).toDouble(), m.captured(5)});
    }
    return out;
}

struct Label {
    QString text;
    int x, y;
};

QList<Label> labelsOf(const QByteArray &ps)
{
    QList<Label> out;
    const QRegularExpression re(
        QStringLiteral("/labl \\[\\((.*)\\)\\] def\\n\\S+  (-?\\d+) (-?\\d+) rotlabl\\n"));
    for (auto it = re.globalMatch(QString::fromLatin1(ps)); it.hasNext();) {
        const auto m = it.next();
        out.append({m.captured(1), m.captured(2).toInt(), m.captured(3).toInt()});
    }
    return out;
}

bool isLatitudeLabel(const QString &text)
{
    return text.endsWith('N') || text.endsWith('S') || text == QLatin1String("EQ");
}

TEST(MapFrame, FrameColourBelowZeroDrawsNothing)
{
    for (int kind : {0, 4}) {
        MapWindow m(kind, -40, 20, -60, 60);
        EXPECT_TRUE(m.frame(true, true, -1).isEmpty());
        EXPECT_TRUE(m.paint([&](QPainter *p) {
                         m.window->drawMapFrame(p, nullptr, -1, 1, true, true, 8);
                     }).isEmpty());
    }
}

// The band is 0.3 to 1 mm wide: 0.00325 of the window's width plus height.
TEST(MapFrame, BandThicknessFollowsTheWindowSize)
{
    struct Case {
        double width, height, cm;
    };
    for (const Case &c : {Case{10, 8, 0.0585}, Case{40, 30, 0.1}, Case{4, 3, 0.03}}) {
        SCOPED_TRACE(c.width);
        MapWindow m(0, -40, 20, -60, 60, c.width, c.height);
        RWindow &w = *m.window;
        const double t = w.xPixelsPerCm * c.cm;
        const QVector<Primitive> rects =
            m.paint([&](QPainter *p) { w.drawMapFrame(p, nullptr, 0, 1, false, false, 8); });
        ASSERT_GE(rects.size(), 4);
        // The corner squares come last.
        const Primitive &corner = rects.last();
        EXPECT_EQ(corner.rect, QRectF(w.plotRight, w.plotTop - int(t) + 1, int(t), int(t)));
        const QList<Box> boxes = boxesOf(m.frame(false, false));
        ASSERT_GE(boxes.size(), 4);
        EXPECT_NEAR(boxes.last().w, t / w.xPixelsPerUnit, 1e-9);
        EXPECT_NEAR(boxes.last().h, std::fabs(t / w.yPixelsPerUnit), 1e-9);
        EXPECT_DOUBLE_EQ(boxes.last().x, w.rangeX1);
        EXPECT_DOUBLE_EQ(boxes.last().y, w.rangeY1);
    }
}

// White and black boxes alternate along each edge and tile the map's range
// without a gap: first the white longitude boxes, then the black ones, the
// same for latitude, then the four white corners.
TEST(MapFrame, RectangularFrameBoxesAlternateAndTileTheRange)
{
    for (int kind : {0, 7}) {
        SCOPED_TRACE(kind);
        MapWindow m(kind, -37, 18, -55, 62, 12, 20);
        const QByteArray ps = m.frame(false, false);
        EXPECT_TRUE(ps.startsWith("%<MapFrame>\n/fill? false def /stroke? false def\n"));
        EXPECT_TRUE(ps.endsWith("%</MapFrame>\n\n"));
        EXPECT_EQ(ps.count("gsave"), 0);
        const QList<Box> boxes = boxesOf(ps);
        QString names;
        for (const Box &b : boxes)
            names += b.name == QLatin1String("whitebox") ? 'w' : 'b';
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^(ww)+(bb)+(ww)+(bb)+wwww$"))
                        .match(names)
                        .hasMatch())
            << names.toStdString();

        for (bool longitude : {true, false}) {
            SCOPED_TRACE(longitude);
            // One box of each pair, ordered along the edge.
            QList<Box> edge;
            for (int i = 0; i + 4 < boxes.size(); i += 2) {
                // Longitude boxes stand below and above the map, the first
                // of each pair below it.
                const bool isLon =
                    std::fabs(boxes[i].y + boxes[i].h - m.window->rangeY0) < 1e-9;
                if (isLon == longitude)
                    edge.append(boxes[i]);
            }
            std::sort(edge.begin(), edge.end(), [&](const Box &a, const Box &b) {
                return longitude ? a.x < b.x : a.y < b.y;
            });
            ASSERT_GE(edge.size(), 3);
            const double lo = longitude ? m.window->rangeX0 : m.window->rangeY0;
            const double hi = longitude ? m.window->rangeX1 : m.window->rangeY1;
            double at = lo;
            for (int i = 0; i < edge.size(); ++i) {
                const double start = longitude ? edge[i].x : edge[i].y;
                const double length = longitude ? edge[i].w : edge[i].h;
                EXPECT_NEAR(start, at, 1e-9) << i;
                at = start + length;
                if (i > 0) {
                    EXPECT_NE(edge[i].name, edge[i - 1].name) << i;
                }
            }
            EXPECT_NEAR(at, hi, 1e-9);
        }
    }
}

// Longitude labels and meridians stand within 1.02 of the span from the
// first label: a 0..360 map labels both ends; a full circle starting on a
// quarter meridian uses 0.98 and leaves out the meridian that repeats lon0.
TEST(MapFrame, LongitudeLabelWindow)
{
    struct Case {
        int kind;
        double lon0, lon1;
        bool firstLabelled, lastLabelled;
    };
    for (const Case &c : {Case{0, 0, 360, true, true}, Case{1, -180, 180, true, false},
                          Case{2, -180, 180, true, true}}) {
        SCOPED_TRACE(c.kind);
        MapWindow m(c.kind, c.lon0, c.lon1, 0, 80, 12, 8);
        QList<int> xs;
        for (const Label &l : labelsOf(m.frame(false, true)))
            if (!isLatitudeLabel(l.text))
                xs.append(l.x);
        ASSERT_FALSE(xs.isEmpty());
        EXPECT_EQ(xs.contains(m.window->toPsX(c.lon0)), c.firstLabelled);
        EXPECT_EQ(xs.contains(m.window->toPsX(c.lon1)), c.lastLabelled);
    }
}

// Graticule lines are open polylines of 150 points without antialiasing on
// the plain projection; the parallels come before the meridians.
TEST(MapFrame, GraticuleOfThePlainProjection)
{
    MapWindow m(0, -40, 20, -60, 60, 12, 20);
    const QVector<Primitive> drawn = m.paint([&](QPainter *p) {
        p->setRenderHint(QPainter::Antialiasing, true);
        m.window->drawMapFrame(p, nullptr, 0, 1, true, false, 8);
    });
    int parallels = 0, meridians = 0;
    for (const Primitive &p : drawn) {
        if (p.kind != Primitive::Polyline || p.points.size() < 150)
            continue;
        EXPECT_FALSE(p.antialiased);
        const QRectF r = p.points.boundingRect();
        if (r.height() < 1) {
            EXPECT_EQ(meridians, 0);
            ++parallels;
        } else if (r.width() < 1) {
            ++meridians;
        }
    }
    EXPECT_GE(parallels, 3);
    EXPECT_GE(meridians, 3);
}

// Bands of projected maps lie outside the map; none runs along an edge at a
// pole, and a polar full circle has no side bands, and cut meridians only
// when it is not closed.
TEST(MapFrame, BandsLieOutsideTheMapAndFollowThePoleRules)
{
    struct Case {
        int kind;
        double lon0, lon1, lat0, lat1;
        bool top, bottom, sides;
        int cutMeridians;
    };
    for (const Case &c : {Case{2, 0, 40, 0, 90, false, true, true, 0},
                          Case{4, -30, 30, -90, 10, true, false, true, 0},
                          Case{1, 0, 360, 0, 80, true, true, false, 0},
                          Case{1, 0, 300, 0, 80, true, true, false, 2}}) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.lon1 << " " << c.lat1);
        MapWindow m(c.kind, c.lon0, c.lon1, c.lat0, c.lat1, 12, 10);
        const RWindow &w = *m.window;
        const QVector<Primitive> drawn =
            m.paint([&](QPainter *p) { m.window->drawMapFrame(p, nullptr, 0, 1, false, false, 8); });
        bool top = false, bottom = false, sides = false;
        int cuts = 0;
        for (const Primitive &p : drawn) {
            if (p.kind == Primitive::Polyline && p.points.size() == 2)
                ++cuts;
            if (p.kind != Primitive::Polygon)
                continue;
            ASSERT_EQ(p.points.size(), 51);
            for (const QPointF &q : p.points)
                EXPECT_FALSE(q.x() > w.plotLeft + 1 && q.x() < w.plotRight - 1
                             && q.y() > w.plotTop + 1 && q.y() < w.plotBottom - 1)
                    << q.x() << "," << q.y();
            const QRectF r = p.points.boundingRect();
            top = top || r.bottom() <= w.plotTop + 1;
            bottom = bottom || r.top() >= w.plotBottom - 1;
            sides = sides || r.right() <= w.plotLeft + 1 || r.left() >= w.plotRight - 1;
        }
        EXPECT_EQ(top, c.top);
        EXPECT_EQ(bottom, c.bottom);
        EXPECT_EQ(sides, c.sides);
        // Each cut meridian is a two-point line, drawn once more to join
        // its corners.
        EXPECT_EQ(cuts > 0, c.cutMeridians > 0) << cuts;
    }
}

// A map whose outline is given, with two points on one hundredth.
class OutlineMap : public KindMap
{
public:
    OutlineMap() : KindMap(2, 0, 10, 0, 10) {}
    int outlinePolygon(QVector<QPointF> &outline, int) const override
    {
        outline = {{0, 0}, {10, 0}, {10.001, 0}, {10, 10}, {0, 10}, {0, 0}};
        return outline.size();
    }
};

TEST(MapClipPath, OutlineGroupWithFillAndStroke)
{
    RecordingDevice device(800, 800);
    OutlineMap map;
    RWindow w(nullptr, &map, 10, 2, 10, 2, &device);
    const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
        w.drawMapClipPath(nullptr, writer, 0, 1, 0, 3);
    });
    const QByteArray expected =
        "%<MapClipPath>\ngsave\nnp 0 0 M\n1000 0 L\n1000 1000 L\n0 1000 L\n0 0 L\n"
        + pscheck::PsCapture::colourLine(w.palette.colorAt(3)) + "Fill\n"
        + RDrawingStyles::lineWidth(1)->psName + "\n" + RDrawingStyles::lineStyle(0)->psName
        + "\n" + pscheck::PsCapture::colourLine(w.palette.colorAt(0))
        + "stroke\ngrestore\n%</MapClipPath>\n\n";
    EXPECT_EQ(ps.toStdString(), expected.toStdString());

    // No line attributes without a width; the plain projection has no
    // outline of its own.
    const QByteArray fillOnly = capturePostScript([&](RPostScriptWriter *writer) {
        w.drawMapClipPath(nullptr, writer, 0, -1, 0, 3);
    });
    EXPECT_EQ(fillOnly.count("stroke"), 0);
    EXPECT_EQ(fillOnly.count("Fill\n"), 1);
    MapWindow plain(0, 0, 10, 0, 10);
    EXPECT_TRUE(capturePostScript([&](RPostScriptWriter *writer) {
                    plain.window->drawMapClipPath(nullptr, writer, 0, 1, 0, 3);
                }).isEmpty());
}

// An orthographic map about a centre whose domain reaches the far side of
// the globe gets only its outline for a frame.
TEST(MapFrame, CentredOrthographicBeyondTheHemisphereDrawsTheOutline)
{
    MapWindow wide(5, -120, 120, -60, 60, 12, 10);
    wide.map.setProjectionCenter(0, 0);
    EXPECT_FALSE(wide.map.fitsVisibleHemisphere());
    const QByteArray ps = wide.frame(false, false);
    EXPECT_EQ(ps.count("%<MapClipPath>"), 1);
    EXPECT_EQ(ps.count("%<Polygon>"), 0);

    MapWindow narrow(5, -60, 60, -50, 50, 12, 10);
    narrow.map.setProjectionCenter(0, 0);
    EXPECT_TRUE(narrow.map.fitsVisibleHemisphere());
    const QByteArray bands = narrow.frame(false, false);
    EXPECT_EQ(bands.count("%<MapClipPath>"), 0);
    EXPECT_GT(bands.count("%<Polygon>"), 8);
}

} // namespace

namespace {

// Seen from above 45 N the visible hemisphere spans all longitudes at
// 45 N, half of them at the equator and none at 45 S: cos(dLon) >=
// -tan(lat0) tan(lat).
TEST(MapGraticule, ParallelsOfTheCentredOrthographicStopAtTheVisibleHalfWidth)
{
    MapWindow m(5, -120, 120, -60, 60, 12, 10);
    m.map.setProjectionCenter(0, 45);
    // acos is steep at -1 and 1: tan(45°) squared misses 1 by an ulp.
    EXPECT_NEAR(m.map.visibleLongitudeHalfWidth(45), 180, 1e-5);
    EXPECT_NEAR(m.map.visibleLongitudeHalfWidth(0), 90, 1e-9);
    EXPECT_NEAR(m.map.visibleLongitudeHalfWidth(-45), 0, 1e-5);
    EXPECT_EQ(m.map.visibleLongitudeHalfWidth(91), 0);

    const RWindow &w = *m.window;
    const auto extent = [&](double lat) {
        const QVector<Primitive> drawn = m.paint(
            [&](QPainter *p) { m.window->drawParallel(p, nullptr, lat, 50, 0, 0, 0); });
        return drawn.isEmpty() ? QRectF() : drawn.first().points.boundingRect();
    };
    // The equator from 90 W to 90 E, 45 N across the whole map, nothing of
    // 50 S.
    const QRectF equator = extent(0);
    EXPECT_NEAR(equator.left(), w.toPixelX(-90), 1.5);
    EXPECT_NEAR(equator.right(), w.toPixelX(90), 1.5);
    const QRectF north = extent(45);
    EXPECT_NEAR(north.left(), w.toPixelX(-120), 1.5);
    EXPECT_NEAR(north.right(), w.toPixelX(120), 1.5);
    EXPECT_TRUE(extent(-50).isNull());
}

} // namespace

} // namespace mapframe_test
