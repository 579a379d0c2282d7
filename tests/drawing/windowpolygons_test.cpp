/*
 * Checks how a window draws polygons, rectangles and cell fields, both through a painter and as
 * PostScript text. Most tests hand a draw call either a painter or a writer and pass null for the
 * other, then compare captured text, recorded primitives or image pixels with values worked out by
 * hand. The PostScript tests compare whole strings, so the order of operators and the rounding to
 * hundredths are part of what they hold fast. Cell fields store their values row by row but are
 * written column by column, and an optional quality array with a limit decides which cells are
 * left out or erased. The last test joins these layers and the symbols in one file and runs it
 * through Ghostscript.
 */
#include "rwindow.h"

#include "paintrecorder.h"
#include "rpostscriptwriter.h"
#include "rtextfont.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace windowpolygons_test {

using paintrecorder::Primitive;
using paintrecorder::RecordingDevice;
using paintrecorder::capturePostScript;
using paintrecorder::withoutClipPaths;

namespace {

// Compares false with everything, itself included, so as a quality it is neither at or below a
// limit nor above it.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr float NaNf = std::numeric_limits<float>::quiet_NaN();

// Axes 0..10 on 10 cm and 0..8 on 8 cm: one axis unit is 100 PostScript
// hundredths on both axes, so expected coordinates read off directly.
std::unique_ptr<RWindow> makeWindow(QPaintDevice *device)
{
    RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
    // No owner is given, and both axes start 2 cm from the edge of the page.
    return std::make_unique<RWindow>(nullptr, 0.0, 10.0, 10.0, 2.0, 0.0, 8.0, 8.0, 2.0, device);
}

// White is what the tests take for "nothing drawn here". A device pixel ratio of 1 keeps logical
// and image pixels the same.
QImage whiteImage()
{
    QImage image(800, 600, QImage::Format_ARGB32);
    image.setDevicePixelRatio(1);
    image.fill(Qt::white);
    return image;
}

// Does not close the polygon; callers repeat the first point where they want a closed outline.
QPolygonF polygonOf(std::initializer_list<QPointF> points)
{
    QPolygonF p;
    for (const QPointF &q : points)
        p << q;
    return p;
}

TEST(WindowPolygons, PostScriptOfPolygons)
{
    QImage image = whiteImage();
    auto w = makeWindow(&image);
    // The fill and line colours, then the outline's width and style, in the order of the call's
    // arguments.
    struct Case {
        const char *name;
        QPolygonF polygon;
        double fill, line;
        int width, style;
        const char *expected;
    };
    // The point (1.004, 0.001) falls on hundredth (100, 0) like the one before it and is dropped,
    // while the last point is kept even as a step of 0 0. The far step from right to left exceeds
    // the range of an int and is written as its smallest value, the two steps to the right as its
    // largest.
    const Case cases[] = {
        {"filled and dashed outline; a repeated hundredth is left out, the last kept",
         polygonOf({{0, 0}, {1, 0}, {1.004, 0.001}, {1, 2}, {1, 2}}), 15, 0, 1, 1,
         "%<Polygon>\ngsave\nnp\n0 0 M\n100 0 R\n0 200 R\n0 0 R\n1 setgray\nFill\n"
         "thin_line\ndashed_line\n0 setgray\nstroke\ngrestore\n%</Polygon>\n\n"},
        {"every point on one hundredth", polygonOf({{3, 4}, {3.001, 4.002}, {3.003, 4}}), -1, 0,
         0, 0,
         "%<Polygon>\ngsave\nnp\n300 400 M\n0 0 R\nvery_thin_line\nsolid_line\n0 setgray\n"
         "stroke\ngrestore\n%</Polygon>\n\n"},
        {"steps are differences to the previous point",
         polygonOf({{1, 1}, {2, 3}, {0.5, 3}, {1, 1}}), 0, -1, 1, 0,
         "%<Polygon>\ngsave\nnp\n100 100 M\n100 200 R\n-150 0 R\n50 -200 R\n0 setgray\nFill\n"
         "grestore\n%</Polygon>\n\n"},
        {"no outline without a width", polygonOf({{1, 1}, {2, 2}}), -1, 0, -1, 0,
         "%<Polygon>\ngsave\nnp\n100 100 M\n100 100 R\ngrestore\n%</Polygon>\n\n"},
        {"no outline without a style", polygonOf({{1, 1}, {2, 2}}), -1, 0, 1, -1,
         "%<Polygon>\ngsave\nnp\n100 100 M\n100 100 R\ngrestore\n%</Polygon>\n\n"},
        {"no fill for colour -1, none below", polygonOf({{1, 1}, {2, 2}}), -1.5, -1, 1, 0,
         "%<Polygon>\ngsave\nnp\n100 100 M\n100 100 R\ngrestore\n%</Polygon>\n\n"},
        {"steps between coordinates far off the page saturate",
         polygonOf({{0, 0}, {1e300, 0}, {-1e300, 0}, {0, 0}}), -1, 0, 0, 0,
         "%<Polygon>\ngsave\nnp\n0 0 M\n2147483647 0 R\n-2147483648 0 R\n"
         "2147483647 0 R\nvery_thin_line\nsolid_line\n0 setgray\nstroke\ngrestore\n"
         "%</Polygon>\n\n"},
        {"a single point writes nothing", polygonOf({{1, 1}}), 15, 0, 1, 0, ""},
        {"an empty polygon writes nothing", QPolygonF(), 15, 0, 1, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
            // A null painter limits the call to the PostScript side.
            w->drawPolygon(nullptr, writer, c.polygon, c.fill, c.line, c.width, c.style);
        });
        EXPECT_EQ(ps.toStdString(), std::string(c.expected));
    }
}

TEST(WindowPolygons, ArrayVariantsWriteWhatThePolygonWrites)
{
    QImage image = whiteImage();
    auto w = makeWindow(&image);
    // The same closed triangle as separate coordinates, as points and as a polygon, so all three
    // calls must give identical bytes.
    const double x[] = {1, 4, 4, 1};
    const double y[] = {1, 1, 3, 1};
    const QPointF points[] = {{1, 1}, {4, 1}, {4, 3}, {1, 1}};
    const QByteArray direct = capturePostScript([&](RPostScriptWriter *writer) {
        w->drawPolygon(nullptr, writer, polygonOf({{1, 1}, {4, 1}, {4, 3}, {1, 1}}), 0, 0, 2, 2);
    });
    EXPECT_EQ(capturePostScript([&](RPostScriptWriter *writer) {
                  w->drawPolygonXY(nullptr, writer, x, y, 4, 0, 0, 2, 2);
              }),
              direct);
    EXPECT_EQ(capturePostScript([&](RPostScriptWriter *writer) {
                  w->drawPolygonPoints(nullptr, writer, points, 4, 0, 0, 2, 2);
              }),
              direct);
    // One point is too few, and a null array must end the call before its count of 4 is used for
    // reading.
    EXPECT_TRUE(capturePostScript([&](RPostScriptWriter *writer) {
                    w->drawPolygonXY(nullptr, writer, x, y, 1, 0, 0, 2, 2);
                    w->drawPolygonXY(nullptr, writer, nullptr, y, 4, 0, 0, 2, 2);
                    w->drawPolygonPoints(nullptr, writer, nullptr, 4, 0, 0, 2, 2);
                }).isEmpty());
}

TEST(WindowPolygons, ClippedWindowRepeatsTheClipPathFirst)
{
    QImage image = whiteImage();
    auto w = makeWindow(&image);
    // Filled but without an outline, which keeps the text short; the open shape is enough for a
    // fill.
    const QPolygonF triangle = polygonOf({{1, 1}, {2, 1}, {2, 2}});
    // Called twice with only the window's flag changed between, so any difference in the text
    // comes from clipping.
    const auto write = [&] {
        return capturePostScript([&](RPostScriptWriter *writer) {
            w->drawPolygon(nullptr, writer, triangle, 0, -1, 0, 0);
        });
    };
    const QByteArray unclipped = write();
    EXPECT_EQ(unclipped.indexOf("%<ClipPath>"), -1);

    w->clippedToFrame = true;
    const QByteArray clipped = write();
    QList<QByteArray> clips;
    // Once the clip block is taken out, the remaining bytes must equal the unclipped text:
    // clipping adds a block and alters nothing else.
    EXPECT_EQ(withoutClipPaths(clipped, &clips), unclipped);
    ASSERT_EQ(clips.size(), 1);
    // The path comes after gsave, so the closing grestore lifts the clipping again and later
    // drawing is not affected.
    EXPECT_TRUE(clipped.startsWith("%<Polygon>\ngsave\n%<ClipPath>\n"));
    EXPECT_TRUE(clips[0].contains("clip\n"));
}

// Painter side of polygons and rectangles, read through a recording device.
TEST(WindowPolygons, PainterFillsOddEvenAndClosesOutlineWithAJoin)
{
    RecordingDevice device(800, 600);
    auto w = makeWindow(&device);
    const QPolygonF square = polygonOf({{1, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 1}});
    QPainter painter(&device);
    w->drawPolygon(&painter, nullptr, square, 5, 0, 3, 1);
    // Drawing ends before the recorded primitives are read.
    painter.end();

    const QVector<Primitive> &drawn = device.primitives();
    // One primitive for the fill and one for the outline; the test stops otherwise, since both are
    // indexed below.
    ASSERT_EQ(drawn.size(), 2);
    const QPolygonF mapped = w->toDevice.map(square);

    EXPECT_EQ(drawn[0].kind, Primitive::Polygon);
    EXPECT_EQ(drawn[0].fillRule, Qt::OddEvenFill);
    EXPECT_EQ(drawn[0].brush.color(), w->palette.colorAt(5));
    EXPECT_EQ(drawn[0].pen.color(), w->palette.colorAt(5));
    // The dash style belongs to the outline only, so the pen of the fill pass stays solid.
    EXPECT_EQ(drawn[0].pen.style(), Qt::SolidLine);
    EXPECT_EQ(drawn[0].points.size(), 5);

    // The closing corner gets a join: the first side is drawn twice.
    EXPECT_EQ(drawn[1].kind, Primitive::Polyline);
    // The five mapped points are followed by the second one again, six in all. Without it the line
    // would begin and end at the first corner with two caps and no join.
    EXPECT_EQ(drawn[1].points, QPolygonF(mapped) << mapped[1]);
    EXPECT_EQ(drawn[1].pen.color(), w->palette.colorAt(0));
    EXPECT_EQ(drawn[1].pen.widthF(), w->penWidthPixels(3));
    // Style 1 means dashes here, as it gives dashed_line in the PostScript text.
    EXPECT_EQ(drawn[1].pen.style(), Qt::DashLine);
    EXPECT_EQ(drawn[1].pen.capStyle(), Qt::RoundCap);
    EXPECT_EQ(drawn[1].pen.joinStyle(), Qt::RoundJoin);
}

TEST(WindowPolygons, PainterOpenOutlinesAndNothingForOnePoint)
{
    RecordingDevice device(800, 600);
    auto w = makeWindow(&device);
    QPainter painter(&device);
    // Open: no extra point, and no fill pass without a fill colour.
    const QPolygonF open = polygonOf({{1, 1}, {3, 1}, {3, 3}});
    // The only one of the four calls that leaves a primitive. Its three points are not closed, so
    // none is repeated.
    w->drawPolygon(&painter, nullptr, open, -1, 2, 1, 0);
    // Nothing for one point, and no outline for width -1 or colour -1.
    w->drawPolygon(&painter, nullptr, polygonOf({{1, 1}}), 5, 0, 1, 0);
    w->drawPolygon(&painter, nullptr, open, -1, 2, -1, 0);
    // A line colour of -1 switches the outline off just as a width of -1 does, so with no fill
    // either nothing is drawn.
    w->drawPolygon(&painter, nullptr, open, -1, -1, 1, 0);
    painter.end();
    ASSERT_EQ(device.primitives().size(), 1);
    EXPECT_EQ(device.primitives()[0].kind, Primitive::Polyline);
    EXPECT_EQ(device.primitives()[0].points, w->toDevice.map(open));
}

TEST(WindowPolygons, RectangleOnPainterAndInPostScript)
{
    RecordingDevice device(800, 600);
    auto w = makeWindow(&device);
    QPainter painter(&device);
    // The corners run from top left to bottom right, so y falls from 2.5 to 0.5; the call must
    // accept either order.
    w->drawRectangle(&painter, nullptr, 1.25, 2.5, 4.75, 0.5, 3, 0, 4, 0);
    painter.end();
    const QVector<Primitive> &drawn = device.primitives();
    ASSERT_EQ(drawn.size(), 2);
    // Axis y grows upwards and device y downwards, so the mapped corners are normalized before
    // they are compared.
    const QRectF expected =
        QRectF(w->toDevice.map(QPointF(1.25, 2.5)), w->toDevice.map(QPointF(4.75, 0.5)))
            .normalized();
    for (const Primitive &p : drawn) {
        EXPECT_EQ(p.kind, Primitive::Rect);
        EXPECT_EQ(p.rect, expected);
    }
    EXPECT_EQ(drawn[0].brush.color(), w->palette.colorAt(3));
    // The outline pass must not use a brush, or it would paint over the fill.
    EXPECT_EQ(drawn[1].brush.style(), Qt::NoBrush);
    EXPECT_EQ(drawn[1].pen.widthF(), w->penWidthPixels(4));
    EXPECT_EQ(drawn[1].pen.joinStyle(), Qt::RoundJoin);

    // The path starts at the first corner and returns to it: 4.75 - 1.25 gives 350 hundredths and
    // 0.5 - 2.5 gives -200.
    EXPECT_EQ(capturePostScript([&](RPostScriptWriter *writer) {
                  w->drawRectangle(nullptr, writer, 1.25, 2.5, 4.75, 0.5, 15, 0, 4, 0);
              }).toStdString(),
              "%<Polygon>\ngsave\nnp\n125 250 M\n350 0 R\n0 -200 R\n-350 0 R\n0 200 R\n"
              "1 setgray\nFill\nmedium_thick_line\nsolid_line\n0 setgray\nstroke\n"
              "grestore\n%</Polygon>\n\n");
}

// A field of 2 x 2 cells: centres x 2, 4 and y 1, 3 give edges 1, 3, 5 and
// 0, 2, 4. With the palette range 0..1, -5 is below the range (32), 5 above
// it (144) and NaN the not-a-number colour (15).
struct SmallField {
    // Inner edges lie halfway between centres and the outer ones half a step beyond: 2 and 4 give
    // 3 inside, with 1 and 5 at the ends.
    const double xs[2] = {2, 4};
    const double ys[2] = {1, 3};
};

TEST(WindowPolygons, ShadedFieldEncodesColumnsWithRunningColour)
{
    QImage image = whiteImage();
    auto w = makeWindow(&image);
    w->palette.setValueRange(0, 1);
    // Checked first because the expected texts contain these indices; a changed palette then fails
    // here and not in a long string.
    ASSERT_EQ(int(w->palette.valueToIndex(-5)), 32);
    ASSERT_EQ(int(w->palette.valueToIndex(5)), 144);
    ASSERT_EQ(int(w->palette.valueToIndex(NaN)), 15);
    const SmallField f;
    struct Case {
        const char *name;
        std::vector<double> values;
        std::vector<float> quality; // empty: none
        float limit;
        const char *columns;
    };
    // Cell (i, j) is values[j * 2 + i]. Column 0 holds -5 and 5, so 32 G and 144 G. Column 1
    // starts with 32, which differs from the running 144 and needs G again, then repeats it with
    // g. In the second case j skips the cells with quality NaN and 0.6, and the NaN value is
    // painted as 15.
    const Case cases[] = {
        {"colours 32, 32, 144, 32 by (i, j): the last index runs across columns",
         {-5, -5, 5, -5}, {}, 0,
         "/xll 100 def /xur 300 def 0\n32 G\n144 G\npop\n"
         "/xll 300 def /xur 500 def 0\n32 G\ng\npop\n"},
        {"quality at the limit paints, above it and NaN leave the cell out",
         {-5, -5, -5, NaN}, {0.5f, 0.6f, NaNf, 0.1f}, 0.5f,
         "/xll 100 def /xur 300 def 0\n32 G\nj\npop\n"
         "/xll 300 def /xur 500 def 0\nj\n15 G\npop\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
            // An empty list is passed as null, which turns the quality test off; the limit is then
            // of no account.
            w->drawShadedField(nullptr, writer, f.xs, 2, f.ys, 2, c.values.data(),
                               c.quality.empty() ? nullptr : c.quality.data(), c.limit, nullptr);
        });
        QList<QByteArray> clips;
        // The row edges 0, 2 and 4 are written once as 0, 200 and 400 and serve every column.
        EXPECT_EQ(withoutClipPaths(ps, &clips).toStdString(),
                  std::string("%<ShadedField>\ngsave\n/yg [\n0\n200\n400\n] def\n\n") +
                      c.columns + "grestore\n%</ShadedField>\n\n");
        // The clip path is written whether or not the window is clipped.
        EXPECT_EQ(clips.size(), 1);
        EXPECT_TRUE(ps.startsWith("%<ShadedField>\ngsave\n%<ClipPath>\n"));
    }
}

TEST(WindowPolygons, FieldsNarrowTheClipPathByTheClipPolygon)
{
    QImage image = whiteImage();
    auto w = makeWindow(&image);
    const SmallField f;
    const double values[4] = {0, 0, 0, 0};
    const float quality[4] = {1, 1, 1, 1};
    const QPolygonF clip = polygonOf({{1, 0}, {5, 0}, {5, 2}, {1, 0}});
    // Both fields go into one capture, so one clip block from each is expected.
    const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
        w->drawShadedField(nullptr, writer, f.xs, 2, f.ys, 2, values, nullptr, 0, &clip);
        w->drawErasedField(nullptr, writer, f.xs, 2, f.ys, 2, quality, 0, 0, &clip);
    });
    QList<QByteArray> clips;
    withoutClipPaths(ps, &clips);
    ASSERT_EQ(clips.size(), 2);
    for (const QByteArray &c : clips) {
        // In PostScript, clip intersects with the path already in force. The first call limits
        // drawing to the window, the second narrows it to the polygon.
        EXPECT_EQ(c.count("clip\n"), 2);
        // The polygon's first point (1, 0) in hundredths shows that the polygon itself was
        // written.
        EXPECT_TRUE(c.contains("np 100 0 M\n"));
    }
}

TEST(WindowPolygons, ErasedFieldBlanksCellsAboveTheLimit)
{
    QImage image = whiteImage();
    auto w = makeWindow(&image);
    const SmallField f;
    // Cells (0,0) and (1,1) exceed the limit; 0.5 is at it and NaN is not
    // above it, so neither is erased.
    const float quality[4] = {0.9f, 0.5f, NaNf, 2.0f};
    const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
        w->drawErasedField(nullptr, writer, f.xs, 2, f.ys, 2, quality, 0.5f, 15, nullptr);
    });
    // A column is written with its edges and then the row numbers to blank: row 0 in column 0, row
    // 1 in column 1. Colour 15 appears as 1 setgray.
    EXPECT_EQ(withoutClipPaths(ps).toStdString(),
              "%<ErasedField>\ngsave\n1 setgray\nthin_line\n\n/yg [\n0\n200\n400\n] def\n\n"
              "/xll 100 def /xur 300 def\n0 E\n/xll 300 def /xur 500 def\n1 E\n"
              "grestore\n%</ErasedField>\n\n");
    // Without a quality array no cell can exceed the limit, so not even the enclosing block is
    // written.
    EXPECT_TRUE(capturePostScript([&](RPostScriptWriter *writer) {
                    w->drawErasedField(nullptr, writer, f.xs, 2, f.ys, 2, nullptr, 0.5f, 15,
                                       nullptr);
                }).isEmpty());
}

// Field sizes are checked before anything is read, allocated or drawn: the
// arrays here hold only four cells, so any use of the sizes would be caught
// by the address sanitizer.
TEST(WindowPolygons, FieldSizesOutsideTheScratchCapacityDrawNothing)
{
    QImage image = whiteImage();
    // A QImage copy shares its pixels until one side is changed, so painting on image leaves this
    // one as it was.
    const QImage blank = image;
    auto w = makeWindow(&image);
    const double xs[2] = {2, 4}, ys[2] = {1, 3};
    const double values[4] = {0, 0, 0, 0};
    const float quality[4] = {1, 1, 1, 1};
    // An axis needs at least 2 cells, and 1500 is one more than the largest count drawn in the
    // next test. 65536 x 65536 and 2^30 x 4 both come to 2^32, which wraps to 0 in 32 bits, so a
    // check of the product alone could let them pass.
    const int sizes[][2] = {{1, 2},       {2, 1},       {0, 0},        {-3, 4},
                            {4, -3},      {1500, 2},    {2, 1500},     {INT_MAX, INT_MAX},
                            {INT_MIN, 2}, {65536, 65536}, {1 << 30, 4}};
    QPainter painter(&image);
    for (const auto &s : sizes) {
        SCOPED_TRACE(testing::Message() << s[0] << " x " << s[1]);
        const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
            // The quality of 1 is within the limit of 2 for shading and above the limit of 0 for
            // erasing. With good sizes both calls would draw, so only the sizes can explain the
            // empty output.
            w->drawShadedField(&painter, writer, xs, s[0], ys, s[1], values, quality, 2, nullptr);
            w->drawErasedField(&painter, writer, xs, s[0], ys, s[1], quality, 0, 3, nullptr);
        });
        EXPECT_TRUE(ps.isEmpty());
    }
    // No values: nothing either.
    EXPECT_TRUE(capturePostScript([&](RPostScriptWriter *writer) {
                    w->drawShadedField(&painter, writer, xs, 2, ys, 2, nullptr, nullptr, 0,
                                       nullptr);
                }).isEmpty());
    painter.end();
    // The calls had a painter as well, so this covers the image side of the same rule.
    EXPECT_EQ(image, blank);
}

TEST(WindowPolygons, LargestFieldIsDrawnInFull)
{
    QImage image = whiteImage();
    auto w = makeWindow(&image);
    // One below the size refused above, with the smallest row count accepted.
    const int nx = 1499, ny = 2;
    std::vector<double> xs(nx), ys = {1, 3}, values(static_cast<size_t>(nx) * ny, 0.5);
    for (int i = 0; i < nx; ++i)
        xs[i] = 10.0 * (i + 0.5) / nx;
    // Painter and writer are both given, so one call serves both outputs; the painter ends with
    // the lambda, before image goes away.
    const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
        QPainter painter(&image);
        w->drawShadedField(&painter, writer, xs.data(), nx, ys.data(), ny, values.data(),
                           nullptr, 0, nullptr);
    });
    EXPECT_EQ(ps.count("pop\n"), nx);
    // All cells share the value 0.5, so the colour is written once and the other 1499 * 2 - 1 =
    // 2997 cells repeat it, across column ends too.
    EXPECT_EQ(ps.count(" G\n"), 1);
    EXPECT_EQ(ps.count("g\n"), nx * ny - 1);
    // A column is 10 / 1499 units wide, about 0.67 hundredths, and edges are cut to whole
    // hundredths. The first column thus runs from 0 to 0 and must still be written.
    EXPECT_TRUE(ps.contains("/xll 0 def /xur 0 def 0\n"));
    EXPECT_TRUE(ps.contains("/xll 999 def /xur 1000 def 0\n"));
}

// Painter side of the fields on an image: every cell shows its palette
// colour, left-out cells keep the background and the clip polygon holds.
TEST(WindowPolygons, ShadedAndErasedFieldsOnAnImage)
{
    QImage image = whiteImage();
    auto w = makeWindow(&image);
    w->palette.setValueRange(0, 1);
    // 3 x 2 cells of 2 x 2 axis units from (2, 2).
    const double xs[3] = {3, 5, 7}, ys[2] = {3, 5};
    // Row 0 holds -1, 0.25 and 0.5, row 1 holds 0.75, 1.5 and NaN. The quality of 9 stands at
    // index 4, the middle cell of row 1.
    const double values[6] = {-1, 0.25, 0.5, 0.75, 1.5, NaN};
    const float quality[6] = {0, 0, 0, 0, 9, 0};
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    w->drawShadedField(&painter, nullptr, xs, 3, ys, 2, values, quality, 1, nullptr);
    // The field call must hand the painter back with the hint it came with.
    EXPECT_TRUE(painter.testRenderHint(QPainter::Antialiasing));
    // Fields are clipped in any case, and the window's own flag must not be left changed by that.
    EXPECT_FALSE(w->clippedToFrame);
    painter.end();
    // Reads the image at a position given in axis units.
    const auto pixel = [&](double x, double y) {
        return image.pixelColor(w->toPixelX(x), w->toPixelY(y));
    };
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << "cell " << i << ", " << j);
            const int cell = j * 3 + i;
            const QColor expected =
                quality[cell] > 1
                    ? QColor(Qt::white)
                    : w->palette.color(int(w->palette.valueToIndex(values[cell])));
            EXPECT_EQ(pixel(xs[i], ys[j]), expected);
            // Cells meet without a seam.
            if (i < 2 && quality[cell] <= 1 && quality[cell + 1] <= 1) {
                // The shared edge lies 1 unit right of the centre, at 4 or 6. It is tested only
                // where both neighbours are painted, which leaves out the whole of row 1, where
                // the middle cell is missing.
                EXPECT_NE(pixel(xs[i] + 1, ys[j]), QColor(Qt::white));
            }
        }
    }
    // The cells begin at (2, 2), so this point is inside the axes but outside the field.
    EXPECT_EQ(pixel(1, 1), QColor(Qt::white));

    // Erasing: the left-out cell and everything inside the clip triangle.
    QImage erased = whiteImage();
    QPainter p2(&erased);
    // Drawn without quality, so every cell has its colour before anything is erased.
    w->drawShadedField(&p2, nullptr, xs, 3, ys, 2, values, nullptr, 0, nullptr);
    const QPolygonF lower = polygonOf({{0, 0}, {10, 0}, {10, 4}, {0, 4}});
    w->drawErasedField(&p2, nullptr, xs, 3, ys, 2, quality, 1, 15, &lower);
    p2.end();
    // This cell exceeds the limit, but it spans y 4 to 6 and the clip polygon ends at 4, so it
    // keeps its colour.
    EXPECT_EQ(erased.pixelColor(w->toPixelX(5), w->toPixelY(5.5)),
              w->palette.color(int(w->palette.valueToIndex(1.5))));
    // Here it is the other way round: the cell lies within the clip polygon, but its quality of 0
    // is below the limit.
    EXPECT_EQ(erased.pixelColor(w->toPixelX(3), w->toPixelY(3)),
              w->palette.color(int(w->palette.valueToIndex(-1))));
    const double values2[6] = {0, 0, 0, 0, 0, 0};
    // Marks all of row 1 for erasing and none of row 0, so the clip polygon alone decides what
    // goes.
    const float quality2[6] = {0, 0, 0, 9, 9, 9};
    QImage half = whiteImage();
    QPainter p3(&half);
    w->drawShadedField(&p3, nullptr, xs, 3, ys, 2, values2, nullptr, 0, nullptr);
    w->drawErasedField(&p3, nullptr, xs, 3, ys, 2, quality2, 1, 15, &lower);
    p3.end();
    // Row 1 (y 4..6) is erased only below y = 4, which leaves it whole.
    EXPECT_NE(half.pixelColor(w->toPixelX(5), w->toPixelY(5)), QColor(Qt::white));
    // Covers the whole axes, so the same erase call now reaches row 1.
    const QPolygonF all = polygonOf({{0, 0}, {10, 0}, {10, 8}, {0, 8}});
    QPainter p4(&half);
    w->drawErasedField(&p4, nullptr, xs, 3, ys, 2, quality2, 1, 15, &all);
    p4.end();
    EXPECT_EQ(half.pixelColor(w->toPixelX(5), w->toPixelY(5)), QColor(Qt::white));
    // Row 0 lies inside this polygon too but has quality 0, so it must survive.
    EXPECT_NE(half.pixelColor(w->toPixelX(5), w->toPixelY(3)), QColor(Qt::white));
}

TEST(WindowPolygons, ShadedFieldStaysInsideThePlotAreaAndTheClipPolygon)
{
    QImage image = whiteImage();
    auto w = makeWindow(&image);
    // Cells reach 2 units beyond the right and the top of the axes.
    const double xs[2] = {5, 9}, ys[2] = {4, 8};
    // The centres 5 and 9 give cells from 3 to 11 across, and 4 and 8 give cells from 2 to 10 up,
    // against axes that end at 10 and 8.
    const double values[4] = {0, 0, 0, 0};
    const QPolygonF triangle = polygonOf({{0, 0}, {10, 0}, {0, 8}});
    QPainter painter(&image);
    w->drawShadedField(&painter, nullptr, xs, 2, ys, 2, values, nullptr, 0, &triangle);
    painter.end();
    const QColor white(Qt::white);
    // A point is inside the triangle while x / 10 + y / 8 stays below 1: (4, 3) gives 0.775 and is
    // painted, (9, 7) gives 1.775 and is not.
    EXPECT_NE(image.pixelColor(w->toPixelX(4), w->toPixelY(3)), white);
    EXPECT_EQ(image.pixelColor(w->toPixelX(9), w->toPixelY(7)), white);   // beyond the diagonal
    EXPECT_EQ(image.pixelColor(w->toPixelX(10.5), w->toPixelY(1)), white); // right of the axes
}

// The whole output of these layers, set up as a window's PostScript, runs
// through Ghostscript once the prolog defines every procedure they call.
TEST(WindowPolygons, LayersRunInGhostscript)
{
    const QString prolog = QDir::cleanPath(
        testsupport::dataPath(QStringLiteral("../../data/postscript/Inkplot4.ps")));
    QFile prologFile(prolog);
    ASSERT_TRUE(prologFile.open(QIODevice::ReadOnly));
    const QByteArray procedures = prologFile.readAll();
    // The procedures the layers below call. If one is absent the test is skipped, since the
    // interpreter would stop at an undefined name.
    for (const char *name : {"/np", "/M", "/R", "/Fill", "/G", "/g", "/j", "/E", "/smul",
                             "/dotr", "/square", "/diam", "/trianr", "/utrianr", "/starr", "/xr",
                             "/plusr"}) {
        // The name must be followed by white space or an opening brace, so /g is not found in a
        // longer name such as /gsave.
        if (!QRegularExpression(QRegularExpression::escape(QString::fromLatin1(name)) +
                                QStringLiteral("[\\s{]"))
                 .match(QString::fromLatin1(procedures))
                 .hasMatch())
            GTEST_SKIP() << "the prolog does not define " << name << " yet";
    }
    // Looks along the search path; an empty result means the program is not there and the test is
    // skipped.
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (gs.isEmpty())
        GTEST_SKIP() << "gs is not installed";

    // Removes itself with the file in it when the test ends.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("layers.ps"));
    QImage image = whiteImage();
    RWindow canvas(nullptr, &image);
    RWindow w(&canvas, 0.0, 10.0, 10.0, 2.0, 0.0, 8.0, 8.0, 2.0, &image);
    // The path is set on the class and not on one writer, so it must be in place before open and
    // is set back once the file is finished.
    RPostScriptWriter::setPrologPath(prolog);
    RPostScriptWriter writer;
    QRect box;
    // Left 0, top 800, right 600, bottom 0: the box has y growing upwards, as a PostScript page
    // does.
    box.setCoords(0, 800, 600, 0);
    ASSERT_EQ(writer.open(path, true, box, 1.0, false), HUX::NoErr);
    // Sets up the page for this window, so it comes after open and before the first layer.
    ASSERT_EQ(w.beginPostScript(&writer), HUX::NoErr);
    // Makes the polygon and the rectangle write their clip paths too, so that code is run as well.
    w.clippedToFrame = true;
    w.drawPolygon(nullptr, &writer, polygonOf({{1, 1}, {3, 1}, {2, 3}, {1, 1}}), 40, 0, 2, 1);
    w.drawRectangle(nullptr, &writer, 4, 1, 6, 2, 60, 0, 1, 0);
    const double xs[3] = {1, 2, 3}, ys[2] = {5, 6};
    const double values[6] = {0, 1, 2, 3, 4, 5};
    // The value 2 exceeds the limit and NaN fails the comparison, so shading leaves out two cells
    // and erasing blanks only the first.
    const float quality[6] = {0, 0, 2, 0, NaNf, 0};
    const QPolygonF clip = polygonOf({{0, 4}, {4, 4}, {4, 8}, {0, 4}});
    w.drawShadedField(nullptr, &writer, xs, 3, ys, 2, values, quality, 1, &clip);
    w.drawErasedField(nullptr, &writer, xs, 3, ys, 2, quality, 1, 15, &clip);
    // One symbol of each type from 0 to 8, placed at x = 0.5 to 8.5 so that all stay inside the
    // axes and together call the symbol procedures.
    for (int type = 0; type <= 8; ++type) {
        const double x[1] = {0.5 + type}, y[1] = {7.5};
        w.drawSymbols(nullptr, &writer, x, y, 1, type, 3, 0, 1, 0, 100);
    }
    // The file must be complete before the interpreter opens it.
    ASSERT_EQ(writer.finish(), HUX::NoErr);
    RPostScriptWriter::setPrologPath(QString());

    QProcess run;
    // Messages may come on either output channel; merging them lets one string be searched.
    run.setProcessChannelMode(QProcess::MergedChannels);
    // The nullpage device interprets the whole file without producing an image, and the batch
    // options make the program exit without waiting for a key.
    run.start(gs, {QStringLiteral("-q"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
                   QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=nullpage"), path});
    // Allows 60 seconds, so an interpreter that hangs fails the test and does not block the run.
    ASSERT_TRUE(run.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(run.readAll());
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    // The output is searched in addition to the exit code, so an error that is only reported as
    // text fails the test too.
    EXPECT_FALSE(output.contains(QStringLiteral("Error"))) << output.toStdString();
}

} // namespace

} // namespace windowpolygons_test
