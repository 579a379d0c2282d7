/*
 * Checks what an RWindow draws for symbols, cross marks and station marks. Drawing calls take a
 * painter and a PostScript writer. The tests capture the writer's text and compare it with literal
 * output, or read back the primitives that a painter left on a recording device. The device keeps
 * adding to its list, so tests that draw repeatedly clear it between passes. Station marks need a
 * window made from a map, for which a small map class with a visible shift stands in. The last
 * test paints onto a real image, saves it and probes a few pixels.
 */
#include "rwindow.h"

#include "paintrecorder.h"
#include "rdrawingstyles.h"
#include "rgeographicmap.h"
#include "rpostscriptwriter.h"
#include "rtextfont.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace windowsymbols_test {

using paintrecorder::Primitive;
using paintrecorder::RecordingDevice;
using paintrecorder::capturePostScript;
using paintrecorder::withoutClipPaths;

namespace {

// Marks a coordinate that has no value. It is compared exactly, so it must be passed on unchanged
// and not computed with; one missing coordinate is enough to drop the point.
constexpr double Missing = -1e10;

// Axes 0..10 on 10 cm and 0..8 on 8 cm: one axis unit is 100 PostScript
// hundredths on both axes.
std::unique_ptr<RWindow> makeWindow(QPaintDevice *device)
{
    // The font object is shared by the whole program, so this family stays set for tests that run
    // later.
    RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
    // The callers declare the device before the window, so the window is destroyed first and its
    // device pointer stays valid throughout its life.
    return std::make_unique<RWindow>(nullptr, 0.0, 10.0, 10.0, 2.0, 0.0, 8.0, 8.0, 2.0, device);
}

// Gives the lines one pass writes for the two complete points of the next test: (1, 2) becomes
// "100 200" and (4, 5) becomes "400 500", at 100 units per axis unit.
std::string symbolLines(const char *procedure, const char *size)
{
    return std::string("100 200 ") + size + " " + procedure + "\n400 500 " + size + " " +
           procedure + "\n";
}

TEST(WindowSymbols, PostScriptOfEveryType)
{
    RecordingDevice device(800, 600);
    auto w = makeWindow(&device);
    // The second point lacks its x and is left out of every pass.
    const double x[3] = {1, Missing, 4};
    const double y[3] = {2, 3, 5};
    // Runs one type past 7 on purpose. The min below keeps the table lookup in range, so a type
    // beyond the table is expected to come out with the last entry's procedure.
    for (int type = 0; type <= 8; ++type) {
        SCOPED_TRACE(testing::Message() << "type " << type);
        const char *procedure =
            RDrawingStyles::symbolType(std::min(type, RDrawingStyles::SymbolTypeCount - 1))
                ->psName;
        const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
            w->drawSymbols(nullptr, writer, x, y, 3, type, 2.5, 0, 1, 1, 15);
        });
        std::string expected = "%<Symbols>\ngsave\n";
        // Fills only for the closed shapes.
        if (type <= 4)
            expected += "/fill? true def 0.01 smul setlinewidth\n1 setgray\n" +
                        symbolLines(procedure, "2.85");
        // The outline pass follows the fill pass, so outlines lie on top. It is written for open
        // and closed shapes alike.
        expected += "/fill? false def\n0 setgray\nthin_line\ndashed_line\n" +
                    symbolLines(procedure, "2.85") + "grestore\n%</Symbols>\n\n";
        EXPECT_EQ(ps.toStdString(), expected);
    }
    // The expected text above takes its names from the table itself and would follow a change
    // there, so one name is pinned as a literal.
    EXPECT_STREQ(RDrawingStyles::symbolType(7)->psName, "plusr");
}

TEST(WindowSymbols, PostScriptPassesFollowTheColoursAndWidth)
{
    RecordingDevice device(800, 600);
    auto w = makeWindow(&device);
    const double x[1] = {1}, y[1] = {2};
    struct Case {
        const char *name;
        int type;
        double size, line;
        int width;
        double fill;
        const char *expected;
    };
    // Two kinds of nothing are told apart. A valid call with neither fill nor outline still writes
    // an empty group, while a negative type or a size that is zero, negative or NaN writes no text
    // at all. A colour of -1 or a width of -1 switches off the outline.
    const Case cases[] = {
        {"fill only", 1, 1, -1, 1, 0,
         "%<Symbols>\ngsave\n/fill? true def 0.01 smul setlinewidth\n0 setgray\n"
         "100 200 1.14 square\ngrestore\n%</Symbols>\n\n"},
        {"no outline without a width", 3, 1, 0, -1, -1,
         "%<Symbols>\ngsave\ngrestore\n%</Symbols>\n\n"},
        {"a star with a fill writes only its outline", 5, 10, 0, 0, 15,
         "%<Symbols>\ngsave\n/fill? false def\n0 setgray\nvery_thin_line\ndashed_line\n"
         "100 200 11.4 starr\ngrestore\n%</Symbols>\n\n"},
        {"negative type", -1, 1, 0, 1, 0, ""},
        {"zero size", 0, 0, 0, 1, 0, ""},
        {"negative size", 0, -2, 0, 1, 0, ""},
        {"NaN size", 0, std::nan(""), 0, 1, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
            // The style stays at 1, which is why the star's outline is dashed. Its fill colour 15
            // leaves no trace, since an open shape gets no fill pass.
            w->drawSymbols(nullptr, writer, x, y, 1, c.type, c.size, c.line, c.width, 1, c.fill);
        });
        EXPECT_EQ(ps.toStdString(), std::string(c.expected));
    }
}

TEST(WindowSymbols, ClippedWindowRepeatsTheClipPath)
{
    RecordingDevice device(800, 600);
    auto w = makeWindow(&device);
    const double x[1] = {1}, y[1] = {2};
    // Both outputs come from the same call, so the clip flag changed in between is the one thing
    // that can make them differ.
    const auto write = [&] {
        return capturePostScript([&](RPostScriptWriter *writer) {
            w->drawSymbols(nullptr, writer, x, y, 1, 2, 1, 0, 1, 0, 3);
        });
    };
    const QByteArray plain = write();
    w->clippedToFrame = true;
    const QByteArray clipped = write();
    QList<QByteArray> clips;
    // Clipping may add its path but must leave the rest byte for byte as it was. The removed paths
    // are collected in clips, which is counted next.
    EXPECT_EQ(withoutClipPaths(clipped, &clips), plain);
    EXPECT_EQ(clips.size(), 1);
    // The path has to come after gsave: the grestore that closes the group then also undoes the
    // clipping, and later output is not cut.
    EXPECT_TRUE(clipped.startsWith("%<Symbols>\ngsave\n%<ClipPath>\n"));
}

// The painter side, read through a recording device: lengths in pixels of
// a size s are trunc(f * s * P) with P pixels per cm, at least 1.
struct Shape {
    int type;
    Primitive::Kind kind;
    int primitives;          // per point
    bool antialiasedWhenOn;  // the painter's setting survives
};

int len(double f, double size, double p)
{
    // Truncates, then holds the result at one pixel so that tiny symbols keep an extent. With p =
    // 30, f = 0.038 and size 4, 4.56 gives 4; with size 0.5, 0.57 gives 0 and so 1.
    return std::max(1, int(f * size * p));
}

TEST(WindowSymbols, PainterShapesOfEveryType)
{
    RecordingDevice device(800, 600);
    auto w = makeWindow(&device);
    const double P = w->xPixelsPerCm;
    const double size = 4.0;
    // The second point lacks its y here, where the PostScript test leaves out an x. The primitive
    // counts below are therefore those of a single point.
    const double x[2] = {3, 7}, y[2] = {2, Missing};
    // The centre comes from the window's own mapping, so this test judges the shapes around the
    // point and not the axis conversion.
    const int px = w->toPixelX(3), py = w->toPixelY(2);
    // The open shapes are made of separate arms that run outward from the point: eight for the
    // star, four for types 6 and 7. Types 1 and 7 are drawn with antialiasing off even though the
    // painter has it on.
    const Shape shapes[] = {
        {0, Primitive::Ellipse, 1, true}, {1, Primitive::Polygon, 1, false},
        {2, Primitive::Polygon, 1, true}, {3, Primitive::Polygon, 1, true},
        {4, Primitive::Polygon, 1, true}, {5, Primitive::Line, 8, true},
        {6, Primitive::Line, 4, true},    {7, Primitive::Line, 4, false},
    };
    for (const Shape &s : shapes) {
        SCOPED_TRACE(testing::Message() << "type " << s.type);
        // The device is shared by the loop, and shapes left from the previous type would spoil the
        // count and the bounds.
        device.primitives().clear();
        QPainter painter(&device);
        painter.setRenderHint(QPainter::Antialiasing, true);
        w->drawSymbols(&painter, nullptr, x, y, 2, s.type, size, 2, 3, 0, 4);
        // Types 1 and 7 switch the hint off while drawing, so it must be put back for whatever the
        // caller paints next.
        EXPECT_TRUE(painter.testRenderHint(QPainter::Antialiasing));
        painter.end();
        const QVector<Primitive> &drawn = device.primitives();
        ASSERT_EQ(drawn.size(), s.primitives);
        QRectF bounds;
        for (const Primitive &p : drawn) {
            EXPECT_EQ(p.kind, s.kind);
            EXPECT_EQ(p.antialiased, s.antialiasedWhenOn);
            EXPECT_EQ(p.pen.color(), w->palette.colorAt(2));
            // Open shapes are checked for their pen, closed ones for their brush. The line colour
            // 2 is checked on both.
            if (s.type >= 5) {
                EXPECT_EQ(p.pen.widthF(), w->penWidthPixels(3));
                EXPECT_EQ(p.pen.capStyle(), Qt::SquareCap);
                EXPECT_EQ(p.pen.joinStyle(), Qt::BevelJoin);
                EXPECT_EQ(p.points[0], QPointF(px, py)); // arms start at the point
            } else {
                EXPECT_EQ(p.brush.color(), w->palette.colorAt(4));
            }
            // A level or upright arm has a bounding box with one side zero. It still widens the
            // union, because QRectF takes a box as null only when both sides are zero.
            bounds |= p.kind == Primitive::Ellipse ? p.rect : p.points.boundingRect();
        }
        QRectF expected;
        switch (s.type) {
        case 0: {
            // The halves are integer divisions, so an odd diameter reaches one pixel further right
            // and down: d = 7 runs from px - 3 to px + 4. The one-pixel minimum of len is absent,
            // as small dots are drawn in another way, tested below.
            const int d = int(0.08 * size * P);
            expected = QRectF(px - d / 2, py - d / 2, d, d);
            break;
        }
        case 1: {
            const int h = len(0.038, size, P);
            expected = QRectF(QPointF(px - h, py - h), QPointF(px + h, py + h));
            break;
        }
        case 2:
            // This shape is a little taller than wide, with 0.052 against 0.045.
            expected = QRectF(QPointF(px - len(0.045, size, P), py - len(0.052, size, P)),
                              QPointF(px + len(0.045, size, P), py + len(0.052, size, P)));
            break;
        case 3: // apex up: above the point on the screen
            // Pixel rows count downward, so subtracting from py goes up: 0.06 above the point and
            // 0.04 below.
            expected = QRectF(QPointF(px - len(0.05, size, P), py - len(0.06, size, P)),
                              QPointF(px + len(0.05, size, P), py + len(0.04, size, P)));
            break;
        case 4:
            // The mirror image of type 3, with the longer part below the point.
            expected = QRectF(QPointF(px - len(0.05, size, P), py - len(0.04, size, P)),
                              QPointF(px + len(0.05, size, P), py + len(0.06, size, P)));
            break;
        case 5:
            expected = QRectF(QPointF(px - len(0.05, size, P), py - len(0.05, size, P)),
                              QPointF(px + len(0.05, size, P), py + len(0.05, size, P)));
            break;
        case 6:
            expected = QRectF(QPointF(px - len(0.04, size, P), py - len(0.04, size, P)),
                              QPointF(px + len(0.04, size, P), py + len(0.04, size, P)));
            break;
        default:
            expected = QRectF(QPointF(px - len(0.05, size, P), py - len(0.05, size, P)),
                              QPointF(px + len(0.05, size, P), py + len(0.05, size, P)));
            break;
        }
        EXPECT_EQ(bounds, expected);
    }
    // The star's diagonals are shorter than its straight arms.
    device.primitives().clear();
    {
        QPainter painter(&device);
        w->drawSymbols(&painter, nullptr, x, y, 1, 5, size, 2, 3, 0, 4);
    }
    // The bounds above are set by the straight arms and can't show the length of the diagonals, so
    // their end points are looked for here.
    const int d = len(0.038, size, P);
    int diagonals = 0;
    for (const Primitive &p : device.primitives())
        diagonals += p.points[1] == QPointF(px + d, py + d) || p.points[1] == QPointF(px - d, py - d);
    // Of the four diagonals the loop matches the two that end down right and up left, hence 2.
    EXPECT_EQ(diagonals, 2);
}

TEST(WindowSymbols, DotSizesGoFromPixelToSquareToCircle)
{
    RecordingDevice device(800, 600);
    auto w = makeWindow(&device);
    const double P = w->xPixelsPerCm;
    const double x[1] = {5}, y[1] = {4};
    const int px = w->toPixelX(5), py = w->toPixelY(4);
    struct Case {
        double diameter; // wanted 0.08 * s * P
        Primitive::Kind kind;
        QRectF rect;
    };
    // Below 2 pixels a dot is a single point, from 2 to below 4 a square, and from 4 a circle. The
    // diameter is truncated before it is halved: 3.5 gives side 3 starting at px - 1, and 7.2
    // gives 7 starting at px - 3.
    const Case cases[] = {
        {0.5, Primitive::Point, {}},
        {1.99, Primitive::Point, {}},
        {2.0, Primitive::Rect, QRectF(px - 1, py - 1, 2, 2)},
        {3.5, Primitive::Rect, QRectF(px - 1, py - 1, 3, 3)},
        {4.0, Primitive::Ellipse, QRectF(px - 2, py - 2, 4, 4)},
        {7.2, Primitive::Ellipse, QRectF(px - 3, py - 3, 7, 7)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.diameter);
        device.primitives().clear();
        QPainter painter(&device);
        // A hair above the wanted diameter so that truncation lands on it.
        const double size = c.diameter * (1 + 1e-9) / (0.08 * P);
        // Solving 0.08 * s * P for s turns the wanted diameter into a size, so the cases hold
        // whatever the device's resolution is.
        w->drawSymbols(&painter, nullptr, x, y, 1, 0, size, 0, 0, 0, 5);
        painter.end();
        ASSERT_EQ(device.primitives().size(), 1);
        const Primitive &p = device.primitives()[0];
        EXPECT_EQ(p.kind, c.kind);
        if (c.kind == Primitive::Point)
            EXPECT_EQ(p.points[0], QPointF(px, py));
        else
            EXPECT_EQ(p.rect, c.rect);
        // The fill colour is carried by the brush in the point case too.
        EXPECT_EQ(p.brush.color(), w->palette.colorAt(5));
    }
}

TEST(WindowSymbols, PainterEdgeCases)
{
    RecordingDevice device(800, 600);
    auto w = makeWindow(&device);
    const double x[2] = {5, Missing}, y[2] = {4, 4};
    QPainter painter(&device);
    // Type 8 and the invalid calls draw nothing; the missing point neither.
    w->drawSymbols(&painter, nullptr, x, y, 2, 8, 3, 0, 1, 0, 5);
    w->drawSymbols(&painter, nullptr, x, y, 2, -1, 3, 0, 1, 0, 5);
    w->drawSymbols(&painter, nullptr, x, y, 2, 1, 0, 0, 1, 0, 5);
    // Moving both pointers on by one hands over the missing point alone, so a call without one
    // usable point is covered as well.
    w->drawSymbols(&painter, nullptr, x + 1, y + 1, 1, 1, 3, 0, 1, 0, 5);
    EXPECT_TRUE(device.primitives().isEmpty());
    // Width index 9 is outside the table: one-pixel lines.
    for (int type : {5, 7}) {
        device.primitives().clear();
        w->drawSymbols(&painter, nullptr, x, y, 1, type, 3, 0, 9, 0, -1);
        // Without this the loop below would pass on an empty list.
        ASSERT_FALSE(device.primitives().isEmpty());
        for (const Primitive &p : device.primitives())
            EXPECT_EQ(p.pen.widthF(), 1.0);
    }
    // Sizes far beyond the device draw symbols across it, within the pixel
    // span.
    for (int type = 0; type < 8; ++type) {
        device.primitives().clear();
        // Such a size gives a length far outside the range of int, and converting that is
        // undefined in C++, so the length has to be bounded first. HUGE_VAL adds the infinite
        // case.
        w->drawSymbols(&painter, nullptr, x, y, 1, type, 1e300, 0, 1, 0, 5);
        w->drawSymbols(&painter, nullptr, x, y, 1, type, HUGE_VAL, 0, 1, 0, 5);
        // Two calls are recorded together, so the counts are twice those of one symbol: 2 * 8 for
        // the star, 2 * 4 for types 6 and 7, and 2 * 1 for the rest.
        ASSERT_EQ(device.primitives().size(), type == 5 ? 16 : type >= 6 ? 8 : 2) << type;
        for (const Primitive &p : device.primitives()) {
            const QRectF r = p.kind == Primitive::Ellipse || p.kind == Primitive::Rect
                                 ? p.rect
                                 : p.points.boundingRect();
            const double extent = std::max(r.width(), r.height());
            // The lower limit is over twelve times the device's 800 pixels, so the symbol still
            // crosses it; the upper one keeps coordinates moderate.
            EXPECT_GE(extent, 10000) << type;
            EXPECT_LE(extent, 40000) << type;
        }
    }
    // Line symbols without a line colour show nothing.
    device.primitives().clear();
    // The fill colour 5 is given and must not stand in for the absent line colour.
    w->drawSymbols(&painter, nullptr, x, y, 1, 6, 3, -1, 1, 0, 5);
    EXPECT_TRUE(device.primitives().isEmpty());
    painter.end();
}

TEST(WindowSymbols, CrossMarkIsTwoLinesAndADot)
{
    RecordingDevice device(800, 600);
    auto w = makeWindow(&device);
    const double P = w->xPixelsPerCm;
    QPainter painter(&device);
    w->drawCrossMark(&painter, 2.5, 3.5, Qt::red, 2);
    painter.end();
    const int px = w->toPixelX(2.5), py = w->toPixelY(3.5);
    const int l = int(0.3 * P), d = int(0.125 * P);
    const QVector<Primitive> &drawn = device.primitives();
    ASSERT_EQ(drawn.size(), 3);
    // The far end goes one pixel beyond -l, so the line spans 2 * l + 1: with l = 9 it runs from
    // py + 9 to py - 10. The level line does the same in x.
    EXPECT_EQ(drawn[0].points, QPolygonF() << QPointF(px, py + l) << QPointF(px, py - l - 1));
    EXPECT_EQ(drawn[1].points, QPolygonF() << QPointF(px + l, py) << QPointF(px - l - 1, py));
    EXPECT_EQ(drawn[2].kind, Primitive::Ellipse);
    EXPECT_EQ(drawn[2].rect, QRectF(px - d / 2, py - d / 2, d, d));
    EXPECT_EQ(drawn[2].brush.color(), QColor(Qt::red));
    for (const Primitive &p : drawn) {
        EXPECT_EQ(p.pen.color(), QColor(Qt::red));
        EXPECT_EQ(p.pen.widthF(), 2.0);
        EXPECT_EQ(p.pen.capStyle(), Qt::SquareCap);
    }
}

// A map whose array projection moves every longitude one degree east, so
// that the output shows the points went through it.
class ShiftedMap : public RGeographicMap
{
public:
    ShiftedMap() : RGeographicMap(0, 10, 0, 8) {}
    // Works in place and leaves points with a missing coordinate as they are, so the marker stays
    // recognisable afterwards. Overriding one overload hides the base's others by name, which the
    // using declaration below undoes.
    int project(int n, double *x, double *y) const override
    {
        for (int i = 0; i < n; ++i) {
            if (x[i] != Missing && y[i] != Missing)
                x[i] += 1;
        }
        return n;
    }
    using RGeographicMap::project;
};

// The window is given pointers to the device and the map. Members are destroyed in reverse order,
// so it must stay declared after both.
struct MapWindow {
    RecordingDevice device{800, 600};
    ShiftedMap map;
    std::unique_ptr<RWindow> window;
    MapWindow()
    {
        RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
        window = std::make_unique<RWindow>(nullptr, &map, 10.0, 2.0, 8.0, 2.0, &device);
    }
};

// The colour of a "setgray" or "S" line.
QColor colorOfLine(const QByteArray &line)
{
    // The number of fields tells the two forms apart: "0 setgray" has two, three components and
    // "S" make four. Other lines give an invalid colour.
    const QList<QByteArray> f = line.trimmed().split(' ');
    if (f.size() == 2 && f[1] == "setgray")
        return QColor::fromRgbF(f[0].toDouble(), f[0].toDouble(), f[0].toDouble());
    if (f.size() == 4 && f[3] == "S")
        return QColor::fromRgbF(f[0].toDouble(), f[1].toDouble(), f[2].toDouble());
    return QColor();
}

bool sameColor(const QColor &a, const QColor &b)
{
    // One colour was read back from decimal text, so each channel may differ by one step of 255.
    return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1 &&
           std::abs(a.blue() - b.blue()) <= 1;
}

struct MarkRun {
    // Stays -1 when the colour is not among the palette's first sixteen.
    int color; // palette index
    int points;
};

// The runs of a station-mark output: per "Symbols" group the colour of its
// fill pass, checked against its outline pass, and its number of points.
std::vector<MarkRun> runsOf(const QByteArray &ps, const RColorPalette &palette, bool *ok)
{
    *ok = true;
    std::vector<MarkRun> runs;
    // Splitting at the percent sign removes it, so a group begins with "<Symbols>" and its closing
    // comment falls into the next piece. A clip path comment inside would cut the group short, so
    // the text must come from an unclipped window.
    const QList<QByteArray> groups = ps.split('%');
    for (const QByteArray &g : groups) {
        if (!g.startsWith("<Symbols>"))
            continue;
        const QList<QByteArray> lines = g.split('\n');
        QList<QColor> colors;
        int points = 0;
        for (int i = 0; i < lines.size(); ++i) {
            // The colour is read from the line after "/fill?", because the writer sets it directly
            // after choosing the pass.
            if (lines[i].startsWith("/fill?"))
                colors << colorOfLine(lines[i + 1]);
            // Counts squares, so the marks must be drawn as type 1.
            if (lines[i].endsWith(" square"))
                ++points;
        }
        // A group needs a fill and an outline pass in the same colour. Points appear in both, so
        // their lines must come to an even number and are halved below. Otherwise the runs found
        // so far are returned with ok false.
        if (colors.size() != 2 || !sameColor(colors[0], colors[1]) || points % 2) {
            *ok = false;
            return runs;
        }
        int index = -1;
        for (int c = 0; c < 16 && index < 0; ++c) {
            if (sameColor(palette.color(c), colors[0]))
                index = c;
        }
        runs.push_back({index, points / 2});
    }
    return runs;
}

TEST(WindowSymbols, StationMarksColourRunsByGroup)
{
    MapWindow m;
    ASSERT_TRUE(m.window->isMap());
    // The palette's first sixteen colours are told apart by the parser.
    for (int a = 0; a < 16; ++a)
        for (int b = 0; b < a; ++b)
            ASSERT_FALSE(sameColor(m.window->palette.color(a), m.window->palette.color(b)))
                << a << " " << b;
    struct Case {
        const char *name;
        std::vector<int> ids;
        std::vector<MarkRun> runs;
    };
    // Id -1 means ungrouped; other ids pick a colour after wrapping into 0..15. So -7 becomes 9
    // and gets colour 14, 17 becomes 1 and gets colour 1, and 16 becomes 0 and gets colour 4.
    const Case cases[] = {
        {"two groups", {3, 3, 5, 5, 5}, {{6, 2}, {0, 3}}},
        {"ungrouped stations join the run after them", {-1, -1, 3, 3}, {{6, 4}}},
        {"a last ungrouped run takes the colour before it", {3, -1, -1}, {{6, 1}, {6, 2}}},
        {"ungrouped alone is black", {-1, -1}, {{0, 2}}},
        {"one ungrouped between", {2, -1, 4}, {{3, 1}, {8, 2}}},
        {"ids wrap by sixteen, negative ones too", {-7, 17, 16}, {{14, 1}, {1, 1}, {4, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.ids.size());
        std::vector<double> lon(n), lat(n, 4);
        for (int i = 0; i < n; ++i)
            lon[i] = 1 + i;
        const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
            // After the ids come type, size, colour, width and style. Colour -2 asks for colours
            // by group. The call changes the coordinate arrays, which is why they are built anew
            // for each case.
            m.window->drawValidStationMarks(nullptr, writer, n, lon.data(), lat.data(),
                                            c.ids.data(), 1, 2, -2, 0, 0);
        });
        EXPECT_TRUE(ps.startsWith("%<Valid Station Marks>\n%<Symbols>\ngsave\n"));
        EXPECT_TRUE(ps.endsWith("%</Symbols>\n\n%</Valid Station Marks>\n\n"));
        bool ok = false;
        const std::vector<MarkRun> runs = runsOf(ps, m.window->palette, &ok);
        ASSERT_TRUE(ok) << ps.toStdString();
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t r = 0; r < runs.size(); ++r) {
            EXPECT_EQ(runs[r].color, c.runs[r].color) << "run " << r;
            EXPECT_EQ(runs[r].points, c.runs[r].points) << "run " << r;
        }
    }
}

TEST(WindowSymbols, StationMarksInOneColourAreProjectedInPlace)
{
    MapWindow m;
    double lon[3] = {1, Missing, 3}, lat[3] = {2, 2, 4};
    const int ids[3] = {3, 4, 5};
    const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
        m.window->drawValidStationMarks(nullptr, writer, 3, lon, lat, ids, 3, 1, -1, 1, 0);
    });
    // The caller's own longitudes now hold projected values, while the missing one is untouched.
    // The output agrees: longitude 1 became 2 and is written as 200.
    EXPECT_EQ(lon[0], 2);
    EXPECT_EQ(lon[1], Missing);
    EXPECT_EQ(lon[2], 4);
    // Colour -1 becomes black for line and fill; one group for all points.
    EXPECT_EQ(ps.toStdString(),
              "%<Valid Station Marks>\n%<Symbols>\ngsave\n"
              "/fill? true def 0.01 smul setlinewidth\n0 setgray\n"
              "200 200 1.14 trianr\n400 400 1.14 trianr\n"
              "/fill? false def\n0 setgray\nthin_line\nsolid_line\n"
              "200 200 1.14 trianr\n400 400 1.14 trianr\n"
              "grestore\n%</Symbols>\n\n%</Valid Station Marks>\n\n");

    // On the painter the groups get their colours too.
    double lon2[2] = {1, 3}, lat2[2] = {2, 2};
    const int ids2[2] = {3, 5};
    QPainter painter(&m.device);
    m.window->drawValidStationMarks(&painter, nullptr, 2, lon2, lat2, ids2, 1, 3, -2, 0, 0);
    painter.end();
    const QVector<Primitive> &drawn = m.device.primitives();
    ASSERT_EQ(drawn.size(), 2);
    EXPECT_EQ(drawn[0].brush.color(), m.window->palette.colorAt(6));
    EXPECT_EQ(drawn[1].brush.color(), m.window->palette.colorAt(0));
    // Longitude 1 is drawn at 2, so the painter path goes through the projection too. The square
    // is symmetric, so the centre of its bounds is the point itself.
    EXPECT_EQ(drawn[0].points.boundingRect().center().x(), m.window->toPixelX(2));
}

TEST(WindowSymbols, StationMarksNeedAMapWindow)
{
    RecordingDevice device(800, 600);
    auto w = makeWindow(&device);
    double lon[2] = {1, 3}, lat[2] = {2, 2};
    const int ids[2] = {3, 5};
    QPainter painter(&device);
    const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
        w->drawValidStationMarks(&painter, writer, 2, lon, lat, ids, 1, 3, -2, 0, 0);
    });
    painter.end();
    EXPECT_TRUE(ps.isEmpty());
    EXPECT_TRUE(device.primitives().isEmpty());
    // The longitudes are unchanged as well, so the call must give up before it projects anything.
    EXPECT_EQ(lon[0], 1);
}

} // namespace

namespace {

// One picture of every layer of this file and the polygon file, for the
// eye: it is written beside the test program as "window_layers.png".
TEST(WindowSymbols, PictureOfSymbolsPolygonsAndAField)
{
    QImage image(800, 600, QImage::Format_ARGB32);
    image.setDevicePixelRatio(1);
    image.fill(Qt::white);
    auto w = makeWindow(&image);
    // Matches the field values below, which run from 0 to (15 + 9) / 24 = 1.
    w->palette.setValueRange(0, 1);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);

    // A field over the lower left, with a gap of bad quality and an erased
    // corner; clipped to a triangle on its right side.
    const int nx = 16, ny = 10;
    std::vector<double> xs(nx), ys(ny), values(nx * ny);
    std::vector<float> quality(nx * ny, 0.0f);
    for (int i = 0; i < nx; ++i)
        xs[i] = 0.25 + 0.3 * i;
    for (int j = 0; j < ny; ++j)
        ys[j] = 0.25 + 0.3 * j;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            values[j * nx + i] = (i + j) / double(nx + ny - 2);
            // Quality 2 lies above the shading limit 1.0 but below the erasing limit 2.5, so this
            // block is neither shaded nor painted over. The corner with quality 3 exceeds both and
            // gets the erase colour 24.
            if (i >= 6 && i <= 8 && j >= 3 && j <= 5)
                quality[j * nx + i] = 2.0f;
            if (i <= 3 && j >= 7)
                quality[j * nx + i] = 3.0f;
        }
    const QPolygonF clip = QPolygonF() << QPointF(0, 0) << QPointF(5, 0) << QPointF(3.5, 3.2)
                                       << QPointF(0, 3.2) << QPointF(0, 0);
    w->drawShadedField(&painter, nullptr, xs.data(), nx, ys.data(), ny, values.data(),
                       quality.data(), 1.0f, &clip);
    w->drawErasedField(&painter, nullptr, xs.data(), nx, ys.data(), ny, quality.data(), 2.5f, 24,
                       &clip);

    // Polygons: a filled triangle with a dashed outline, a thick closed
    // square whose closing corner shows the join, and a rectangle.
    w->drawPolygon(&painter, nullptr,
                   QPolygonF() << QPointF(6, 0.5) << QPointF(9.5, 0.5) << QPointF(7.75, 3)
                               << QPointF(6, 0.5),
                   40, 0, 2, 1);
    // These calls take the fill before the line colour, unlike drawSymbols, where it comes last.
    // Fill -1 leaves the square empty.
    w->drawPolygon(&painter, nullptr,
                   QPolygonF() << QPointF(6, 4) << QPointF(7.5, 4) << QPointF(7.5, 5.5)
                               << QPointF(6, 5.5) << QPointF(6, 4),
                   -1, 4, 5, 0);
    w->drawRectangle(&painter, nullptr, 8, 4, 9.5, 5.5, 120, 0, 1, 0);

    // Every symbol type in a row, filled and outlined, and a cross mark.
    for (int type = 0; type < 8; ++type) {
        // The row runs from 0.6 to 9.0, inside the axis of 0..10.
        const double x[1] = {0.6 + 1.2 * type}, y[1] = {7};
        w->drawSymbols(&painter, nullptr, x, y, 1, type, 6, 0, 1, 0, 100);
    }
    w->drawCrossMark(&painter, 5, 4.5, Qt::red, 2);
    painter.end();
    // Saving comes before the pixel checks, so the picture is there to look at when one of them
    // fails. The program's directory must be writable.
    ASSERT_TRUE(image.save(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/window_layers.png")));

    EXPECT_NE(image.pixelColor(w->toPixelX(xs[1]), w->toPixelY(ys[1])), QColor(Qt::white));
    // Column 7 and row 4 are the middle of the gap, where the white background must show through.
    EXPECT_EQ(image.pixelColor(w->toPixelX(xs[7]), w->toPixelY(ys[4])), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(w->toPixelX(xs[1]), w->toPixelY(ys[8])), w->palette.colorAt(24));
    // Stops before type 5, because the open shapes have no fill at their centre.
    for (int type = 0; type < 5; ++type)
        EXPECT_EQ(image.pixelColor(w->toPixelX(0.6 + 1.2 * type), w->toPixelY(7)),
                  w->palette.colorAt(100))
            << type;
}

} // namespace

} // namespace windowsymbols_test
