/*
 * Exercises RColorBar by drawing each form of it, then comparing what reaches the output with
 * positions and colours worked out by hand or from the axis and palette helpers. A Plot supplies a
 * window in centimetre units, and bars are drawn through the same calls either to a painter or to
 * a PostScript writer. Painter output is read back as recorded primitives or image pixels, while
 * PostScript text is parsed into polygons and labels by regular expressions that depend on the
 * writer's exact wording. Several tests set the window's clip state or dirty rectangle before
 * creating a bar, because placement and restored state are part of what they check. The last tests
 * save pictures beside the program and run a page through Ghostscript.
 */
#include "rcolorbar.h"

#include "axisticks.h"
#include "paintrecorder.h"
#include "plothelpers.h"
#include "rcontourlevel.h"
#include "rpostscriptwriter.h"
#include "rtextfont.h"
#include "rwindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace colorbar_test {

using paintrecorder::Primitive;
using paintrecorder::RecordingDevice;
using paintrecorder::capturePostScript;

namespace {

// A4 landscape at 40 pixels per cm: 1188 x 840 pixels.
constexpr int PageWidth = 1188, PageHeight = 840;
// Assertions multiply bar centimetres by this to get device pixels, so it has to change together
// with the page size above: 29.7 cm * 40 = 1188 and 21 cm * 40 = 840.
constexpr double PixelsPerCm = 40;

// A window at (6, 5) cm, 16 x 10 cm, with axes 0..16 and 0..10: axis units
// are centimetres, so bar positions read off as page cm minus the
// placement, and PostScript hundredths as 100 times that.
struct Plot
{
    // The width and height serve both as the upper axis values and as the lengths in centimetres,
    // which keeps one axis unit equal to one centimetre for whatever size a test asks for.
    explicit Plot(double width = 16, double height = 10, double x = 6, double y = 5)
        : image(PageWidth, PageHeight, QImage::Format_ARGB32_Premultiplied)
    {
        RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
        image.setDevicePixelRatio(1);
        // A QImage created from a size and format starts with undefined pixels, so it is filled
        // before anything is drawn or sampled.
        image.fill(Qt::white);
        window = std::make_unique<RWindow>(nullptr, 0.0, width, width, x, 0.0, height, height, y,
                                           static_cast<QPaintDevice *>(&image));
        window->setFixedFontSize(12);
        window->setFontScaleFactor(1);
        window->palette.setValueRange(0, 10);
    }
    // The image is declared before the window because members are built in this order and
    // destroyed in reverse: the window is handed a pointer to the image and must not outlive it.
    QImage image;
    std::unique_ptr<RWindow> window;
};

// Bar placement in page centimetres, not axis units. The member order matters, since the tables of
// expected values fill it by position: {1, 3, 8, 8, t} is a horizontal bar at (3, 8), 8 cm long
// and t thick.
struct Geometry
{
    int horizontal;
    double x, y, length, thickness;
};

// Starts from zeros, so the five values are defined even for an orientation that has no geometry,
// which one of the tests asks for.
Geometry geometryOf(const RColorBar &bar)
{
    Geometry g{};
    bar.geometry(&g.horizontal, &g.x, &g.y, &g.length, &g.thickness);
    return g;
}

// One "Polygon" group of the PostScript: its corners in hundredths
// (absolute, the relative steps added up), whether it is filled and
// stroked, and its line width name.
struct PsPolygon
{
    std::vector<QPoint> points;
    bool filled = false;
    bool stroked = false;
    QString width;
};

// Takes each Polygon group on its own and walks its lines, so the pen position starts afresh with
// every group. A move sets the position and a relative step adds to it: "100 -200 M", "100 0 R",
// "0 50 R" gives (100, -200), (200, -200), (200, -150). A closed path therefore repeats its first
// corner, which is why rectangles have five points.
std::vector<PsPolygon> polygonsOf(const QByteArray &ps)
{
    std::vector<PsPolygon> out;
    const QString text = QString::fromLatin1(ps);
    const QRegularExpression group(QStringLiteral("%<Polygon>\\n(.*?)%</Polygon>"),
                                   QRegularExpression::DotMatchesEverythingOption);
    for (auto it = group.globalMatch(text); it.hasNext();) {
        PsPolygon p;
        QPoint at;
        for (const QString &line : it.next().captured(1).split(QLatin1Char('\n'))) {
            const QStringList w = line.split(QLatin1Char(' '));
            if (w.size() == 3 && w[2] == QLatin1String("M")) {
                at = QPoint(w[0].toInt(), w[1].toInt());
                p.points.push_back(at);
            } else if (w.size() == 3 && w[2] == QLatin1String("R")) {
                at += QPoint(w[0].toInt(), w[1].toInt());
                p.points.push_back(at);
            } else if (line == QLatin1String("Fill")) {
                // The writer's polygon groups fill with the capitalised operator "Fill" and stroke
                // with lower-case "stroke"; the comparison is case-sensitive and must follow that
                // wording.
                p.filled = true;
            } else if (line == QLatin1String("stroke")) {
                p.stroked = true;
            } else if (line.endsWith(QLatin1String("_line")) &&
                       !line.startsWith(QLatin1String("solid")) &&
                       !line.startsWith(QLatin1String("dash")) &&
                       !line.startsWith(QLatin1String("dot"))) {
                // Width and dash pattern both appear as names ending in "_line". In
                // "very_thin_line" followed by "solid_line" the pattern comes second and would
                // overwrite the width if the solid, dash and dot names were not excluded above.
                p.width = line;
            }
        }
        out.push_back(p);
    }
    return out;
}

struct PsLabel
{
    QString text;
    int x, y;
    int alignment;
    double size;
};

// Finds labels by their font line, then skips lazily over the fill, stroke and grey settings to
// the text and its position. The captures come in file order, not member order: "/lorg 1 def
// 9.0 SetMyFont" up to "(2.5)" and "0 200 -204 rotatedText" becomes text 2.5 at (200, -204),
// alignment 1, size 9. The literal 0 before the position means that just unrotated labels match.
std::vector<PsLabel> labelsOf(const QByteArray &ps)
{
    std::vector<PsLabel> out;
    const QRegularExpression label(
        QStringLiteral("/lorg (\\d) def +([0-9.]+) SetMyFont\\n(?:.*\\n)*?"
                       "\\((.*)\\)\\n0 (-?\\d+) (-?\\d+) rotatedText"));
    for (auto it = label.globalMatch(QString::fromLatin1(ps)); it.hasNext();) {
        const auto m = it.next();
        out.push_back({m.captured(3), m.captured(4).toInt(), m.captured(5).toInt(),
                       m.captured(1).toInt(), m.captured(2).toDouble()});
    }
    return out;
}

// Tick marks are the short stroked two-point polygons of line width 1.
std::vector<PsPolygon> tickMarksOf(const QByteArray &ps)
{
    // The width test separates tick marks from the other two-point polygons of a bar, and the
    // point count separates them from cells, tips and outlines. Map-layer lines have two points as
    // well, so this helper suits the continuous and class bars.
    std::vector<PsPolygon> marks;
    for (const PsPolygon &p : polygonsOf(ps))
        if (p.points.size() == 2 && p.stroked && p.width == QLatin1String("thin_line"))
            marks.push_back(p);
    return marks;
}

QStringList textsOf(const std::vector<PsLabel> &labels)
{
    QStringList t;
    for (const PsLabel &l : labels)
        t << l.text;
    return t;
}

// ------------------------------------------------------------------ geometry

TEST(ColorBarGeometry, PlacedBesideTheWindowByOrientation)
{
    Plot plot(10, 5, 2, 3);
    RWindow &w = *plot.window;
    // The below bar hangs under what the window has drawn: here 40 pixel
    // rows (1 cm) below the axis rectangle.
    w.dirtyRect = w.plotRect.adjusted(0, 0, 0, 40);
    // The thickness expected for a 10 cm wide window. In the table below, the window covers 2..12
    // cm across and 3..8 cm up. Upright bars take its full height of 5 cm; horizontal ones are
    // inset by a tenth at each end, so they start at 3 and are 8 cm long. The bar below ends 1 cm
    // under the window: 3 - 1 - 0.35 = 1.65.
    const double t = 0.35;
    struct Case {
        int orientation;
        Geometry expected;
    } const cases[] = {
        {1, {0, 2 + 10 + 12 / 28.35, 3, 5, t}},
        {2, {1, 3, 3 - 1 - t, 8, t}},
        {3, {0, -1, 3, 5, t}},
        {4, {1, 3, 8, 8, t}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.orientation);
        const RColorBar bar(&w, c.orientation, false);
        const Geometry g = geometryOf(bar);
        EXPECT_EQ(g.horizontal, c.expected.horizontal);
        EXPECT_EQ(bar.isHorizontal(), c.expected.horizontal == 1);
        EXPECT_NEAR(g.x, c.expected.x, 1e-9);
        EXPECT_NEAR(g.y, c.expected.y, 1e-9);
        EXPECT_NEAR(g.length, c.expected.length, 1e-9);
        EXPECT_NEAR(g.thickness, c.expected.thickness, 1e-12);
    }
    // A window whose dirty rectangle was cleared has drawn nothing: the bar
    // hangs right under the axis rectangle, not off the top of the device.
    w.dirtyRect = QRect();
    // With no drawn area to clear, the bar's top edge touches the axis rectangle's bottom at 3 cm,
    // so its lower edge is at 3 - 0.35 = 2.65.
    EXPECT_NEAR(geometryOf(RColorBar(&w, 2, false)).y, 3 - t, 1e-9);
}

TEST(ColorBarGeometry, ThicknessGrowsWithWideWindows)
{
    // The expected values follow 3 % of the window width with a floor of 0.35 cm: 11 cm would give
    // 0.33 and stays at 0.35, while 20 cm gives 0.6 and 25 cm gives 0.75.
    for (const auto &c : {std::pair<double, double>{10, 0.35}, {11, 0.35}, {20, 0.6}, {25, 0.75}}) {
        SCOPED_TRACE(c.first);
        Plot plot(c.first, 5, 1, 3);
        EXPECT_NEAR(geometryOf(RColorBar(plot.window.get(), 1, false)).thickness, c.second, 1e-12);
    }
}

TEST(ColorBarGeometry, NoOrientationGivesNoGeometryAndDrawsNothing)
{
    Plot plot;
    RWindow &w = *plot.window;
    // Valid orientations are 1 to 4; these values lie on both sides of that range.
    for (const int orientation : {0, 5, -1}) {
        SCOPED_TRACE(orientation);
        RColorBar bar(&w, orientation, true);
        const Geometry g = geometryOf(bar);
        EXPECT_EQ(g.horizontal, 0);
        EXPECT_EQ(g.length, 0);
        EXPECT_EQ(g.thickness, 0);
        RColorBar::MapLayerSet layers;
        // One layer is present so that the empty output is due to the orientation. A set without
        // layers draws nothing anyway and would prove nothing here.
        layers.bathymetry.insert(-100, RColorBar::MapLayer());
        const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
            bar.draw(nullptr, writer, 10, 0, 1e10);
            bar.drawClasses(nullptr, writer, nullptr, 10, 0);
            bar.drawMapLayers(nullptr, writer, &layers, true, 10, 0);
        });
        EXPECT_TRUE(ps.isEmpty()) << ps.toStdString();
        // The title still has a place: it depends on the window alone.
        RTextAlignment a;
        double x = 0, y = 0;
        bar.titleAnchor(&a, &x, &y);
        EXPECT_EQ(a.code(), 6);
        EXPECT_DOUBLE_EQ(x, w.rangeX0);
        EXPECT_DOUBLE_EQ(y, w.rangeY1 + 0.2 * w.yUnitsPerCm);
    }
}

// Beside or above the window the title sits 0.2 cm over the frame, at the left edge with code 6 or
// the right edge with code 4, depending on the flag given to the bar. For the bar below, the flag
// has no influence on the expected result: the title is centred on the bar with code 1, at -1 +
// 0.175 = -0.825.
TEST(ColorBarGeometry, TitleAnchor)
{
    Plot plot;
    RWindow &w = *plot.window;
    struct Case {
        int orientation;
        bool left;
        int code;
        double x, y;
    } const cases[] = {
        {1, false, 4, 16, 10.2}, {1, true, 6, 0, 10.2}, {3, true, 6, 0, 10.2},
        {4, false, 4, 16, 10.2},
        // Middle of the bar (1.6 .. 14.4), 0.175 cm above the lowest drawn
        // row, which lies 1 cm under the axis rectangle.
        {2, true, 1, 8, -1 + 0.175},
    };
    w.dirtyRect = w.plotRect.adjusted(0, 0, 0, 40);
    for (const Case &c : cases) {
        // Packs both inputs into one number for the failure message: 31 is orientation 3 with the
        // title on the left.
        SCOPED_TRACE(c.orientation * 10 + c.left);
        const RColorBar bar(&w, c.orientation, c.left);
        RTextAlignment a;
        double x = 0, y = 0;
        bar.titleAnchor(&a, &x, &y);
        EXPECT_EQ(a.code(), c.code);
        EXPECT_NEAR(x, c.x, 1e-9);
        EXPECT_NEAR(y, c.y, 1e-9);
    }
}

// ------------------------------------------------------------ continuous bar

TEST(ColorBarTicks, AutomaticSpacingFollowsTheAxisTicks)
{
    // Horizontal bars of 12 and 8 cm over 0..1: the automatic 0.2 is halved
    // because 1 / 0.2 is below 6; the adjustment keeps 0.1 on 12 cm and
    // doubles it back on 8 cm. Vertical bars keep the automatic spacing.
    struct Case {
        const char *what;
        int orientation;
        double x, y, length;
        double lo, hi;
        double spacing;
    } const cases[] = {
        {"horizontal 12 cm", 4, 7, 16, 12, 0, 1, 0.1},
        {"horizontal 8 cm", 4, 7, 16, 8, 0, 1, 0.2},
        {"vertical 8 cm", 1, 23, 5, 8, 0, 1, 0.2},
        {"vertical 10 cm, 0..37", 1, 23, 5, 10, 0, 37, 5},
        {"horizontal 14 cm, -3..1234", 2, 7, 3, 14, -3, 1234, 200},
        {"given spacing", 3, 3, 5, 10, 0, 1, 0.25},
        // A reversed palette runs its ticks from the top value at the bar's start.
        {"vertical 8 cm, reversed 10..0", 1, 23, 5, 8, 10, 0, -2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Plot plot;
        RWindow &w = *plot.window;
        w.palette.setValueRange(c.lo, c.hi);
        RColorBar bar(&w, c.orientation, c.x, c.y, c.length, 0.5);
        // The case's name selects between a fixed spacing of 0.25 and 1e10, the value these tests
        // pass to get automatic ticks. Renaming that table entry would silently change what it
        // tests.
        const bool given = std::string(c.what) == "given spacing";
        const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
            bar.draw(nullptr, writer, 10, 0, given ? 0.25 : 1e10);
        });

        // The reference: the axis ticks with the colour-bar label kind.
        double s = c.spacing;
        // Repeats the choice of spacing with the axis functions, so the bar is held to the same
        // ticks as an axis. Halving applies to horizontal bars with fewer than six steps: 1 / 0.2
        // = 5 is halved, but 1237 / 200 is about 6.2 and the spacing of 200 stays.
        if (!given) {
            double first, minor, major;
            int i0, i1;
            axisTicks(c.lo, c.hi, c.length, -2, first, minor, major, i0, i1);
            s = major;
            if (bar.isHorizontal() && (c.hi - c.lo) / s < 6)
                s = adjustTickSpacing(c.lo, c.hi, s / 2, c.length, 1.0);
        }
        // Checks the reference itself against the number in the table. Without it, a change in the
        // axis functions would move the bar and the reference together and go unnoticed.
        EXPECT_NEAR(s, c.spacing, 1e-12);
        QList<double> values;
        tickValues(values, c.lo, c.hi, s, 0);

        const std::vector<PsLabel> labels = labelsOf(ps);
        ASSERT_EQ(labels.size(), static_cast<std::size_t>(values.size()));
        const std::vector<PsPolygon> marks = tickMarksOf(ps);
        std::size_t inside = 0;
        for (const double v : values)
            inside += (v - c.lo) / (c.hi - c.lo) >= 0 && (v - c.lo) / (c.hi - c.lo) <= 1;
        // The mark count below is twice the label count, which holds just when no tick falls
        // outside the bar, since such a tick is labelled but gets no marks.
        ASSERT_EQ(inside, labels.size()) << "every tick of these cases lies on the bar";
        ASSERT_EQ(marks.size(), 2 * labels.size());
        for (int i = 0; i < values.size(); ++i) {
            SCOPED_TRACE(i);
            // Dividing by the signed range also handles the reversed palette: for 10..0 on 8 cm,
            // the value 8 lies at (8 - 10) / (0 - 10) * 8 = 1.6 cm from the bar's start.
            const double p = (values[i] - c.lo) / (c.hi - c.lo) * c.length;
            EXPECT_EQ(labels[i].text, QString::number(values[i], 'g', 6));
            // Along the bar at p; across it beside the bar, in hundredths
            // from the axis rectangle's corner at (6, 5).
            const double along = 100 * ((bar.isHorizontal() ? c.x - 6 : c.y - 5) + p);
            // Labels stand 0.05 cm clear of the bar. Under a horizontal bar that is 0.05 below its
            // lower edge; beside a vertical one it is the 0.5 cm thickness plus 0.05, so a bar at
            // x = 23 has its labels at 100 * (17 + 0.55) = 1755.
            const double across = 100 * (bar.isHorizontal() ? c.y - 5 - 0.05 : c.x - 6 + 0.55);
            // Coordinates are truncated to hundredths, one at a time.
            EXPECT_NEAR(bar.isHorizontal() ? labels[i].x : labels[i].y, along, 1.01);
            EXPECT_NEAR(bar.isHorizontal() ? labels[i].y : labels[i].x, across, 1.01);
            EXPECT_EQ(labels[i].alignment, bar.isHorizontal() ? 1 : 8);
            EXPECT_DOUBLE_EQ(labels[i].size, 9.0);
            // Two inward marks of a fifth of the thickness, one per side.
            for (int k = 0; k < 2; ++k) {
                // The marks come in pairs in label order, so tick i owns entries 2 * i and 2 * i +
                // 1.
                const std::vector<QPoint> &m = marks[2 * i + k].points;
                const QPoint step = m[1] - m[0];
                const int a0 = bar.isHorizontal() ? m[0].x() : m[0].y();
                EXPECT_NEAR(a0, along, 1.01);
                EXPECT_EQ(bar.isHorizontal() ? step.x() : step.y(), 0);
                // The two marks of a pair point towards each other, so their steps have opposite
                // signs and just the size is compared. A fifth of 0.5 cm is 10 hundredths, and
                // truncating both ends separately can shift the difference by one.
                EXPECT_NEAR(std::abs(bar.isHorizontal() ? step.y() : step.x()), 10, 1);
            }
        }
    }
}

TEST(ColorBarTicks, ValueJustOutsideTheRangeIsLabelledWithoutMarks)
{
    Plot plot;
    RWindow &w = *plot.window;
    // With a spacing of 1 the ticks run from 0 to 10, and the last one lies at 10 / 9.99, just
    // past the end of the bar. It keeps its label, giving 11 texts, but the marks belong to the
    // ten ticks from 0 to 9.
    w.palette.setValueRange(0, 9.99);
    RColorBar bar(&w, 1, 23, 5, 10, 0.5);
    const QByteArray ps =
        capturePostScript([&](RPostScriptWriter *writer) { bar.draw(nullptr, writer, 12, 0, 1); });
    const QStringList texts = textsOf(labelsOf(ps));
    ASSERT_EQ(texts.size(), 11);
    EXPECT_EQ(texts.last(), QStringLiteral("10"));
    EXPECT_EQ(tickMarksOf(ps).size(), 2u * 10);
    EXPECT_DOUBLE_EQ(labelsOf(ps).front().size, 12 * 0.9);
}

TEST(ColorBarTicks, EmptyRangeDrawsCellsWithoutTicks)
{
    Plot plot;
    RWindow &w = *plot.window;
    // Start and end are equal, so there is no span to divide into ticks. The bar must still come
    // out whole: 199 cells, two tips and the outline, with no tick marks among the polygons.
    w.palette.setValueRange(5, 5);
    RColorBar bar(&w, 2, 7, 3, 10, 0.5);
    const QByteArray ps = capturePostScript(
        [&](RPostScriptWriter *writer) { bar.draw(nullptr, writer, 10, 0, 1e10); });
    EXPECT_EQ(polygonsOf(ps).size(), 199u + 3);
    EXPECT_TRUE(labelsOf(ps).empty());
}

TEST(ColorBarTicks, SmallFontsKeepReadableLabels)
{
    Plot plot;
    RColorBar bar(plot.window.get(), 4, false);
    const QByteArray ps =
        capturePostScript([&](RPostScriptWriter *writer) { bar.draw(nullptr, writer, 4, 0, 5); });
    // Nine tenths of the requested size 4 would be 3.6, so the label is raised to a minimum of
    // 5.5. A spacing of 5 on the range 0..10 gives the three labels 0, 5 and 10.
    const std::vector<PsLabel> labels = labelsOf(ps);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_DOUBLE_EQ(labels[0].size, 5.5);
}

// The default table gives the above-range entry the colour of the scale's
// last one; a palette file with a green entry 144 tells them apart.
void loadPaletteWithGreenAboveRange(RColorPalette *palette)
{
    // The ASSERT macros leave the enclosing function with a plain return, so this helper has to
    // return void and hands its result back through the pointer. The directory and the palette
    // file in it vanish at the end, by which time the palette has been loaded.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("above.pal"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const RColorPalette standard;
    for (int i = 0; i <= RColorPalette::AboveRangeIndex; ++i) {
        const QColor c =
            i == RColorPalette::AboveRangeIndex ? QColor(0, 255, 0) : standard.color(i);
        // Each line holds the index and three components from 0 to 1, so the green entry reads
        // 0.000 1.000 0.000 after its index. The other entries are rounded to three decimals,
        // which is why the test compares against the loaded palette and not the standard one.
        file.write(QString::asprintf("%3d %6.3f %6.3f %6.3f\n", i, c.redF(), c.greenF(), c.blueF())
                       .toLatin1());
    }
    // Closing writes out what QFile still buffers; load() opens the file by its path and could
    // otherwise find it incomplete.
    file.close();
    ASSERT_TRUE(palette->load(path));
    palette->setValueRange(0, 10);
    // Makes sure that the two colours differ, as the check of the upper tip could not otherwise
    // tell the above-range colour from that of the last cell.
    ASSERT_NE(palette->color(RColorPalette::AboveRangeIndex).rgb(),
              palette->color(RColorPalette::ScaleEndIndex).rgb());
}

TEST(ColorBarCells, ScaleTipsAndOutline)
{
    Plot plot;
    RWindow &w = *plot.window;
    loadPaletteWithGreenAboveRange(&w.palette);
    const RColorPalette &palette = w.palette;
    for (const int orientation : {1, 2, 3, 4}) {
        SCOPED_TRACE(orientation);
        // A fresh recorder for each orientation keeps the primitive indices below starting at the
        // first cell.
        RecordingDevice device(PageWidth, PageHeight);
        QPainter painter(&device);
        painter.setRenderHint(QPainter::Antialiasing);
        // The frame clip would hide a bar outside the axis rectangle.
        w.setPainterClip(&painter, -1, -1);
        RColorBar bar(&w, orientation, false);
        bar.draw(&painter, nullptr, 10, 0, 1e10);
        EXPECT_TRUE(painter.testRenderHint(QPainter::Antialiasing)) << "put back afterwards";
        EXPECT_TRUE(w.clippedToFrame) << "put back afterwards";
        painter.end();

        std::vector<Primitive> rects, polygons;
        for (const Primitive &p : device.primitives()) {
            if (p.kind == Primitive::Rect)
                rects.push_back(p);
            if (p.kind == Primitive::Polygon)
                polygons.push_back(p);
            // Antialiasing has to be off for the bar's straight-edged shapes, although the painter
            // came with it on. Recorded paths are exempt from this check.
            if (p.kind != Primitive::Path) {
                EXPECT_FALSE(p.antialiased);
            }
        }
        // 199 cells, each filled and outlined in its own colour.
        ASSERT_EQ(rects.size(), 2u * 199);
        // Each cell gives two rectangles, first the fill and then the outline, so even indices
        // carry the brush and odd ones the pen. Cell i has the colour of the value at its start:
        // cell 99 stands for 99 * 10 / 199, about 4.97.
        EXPECT_EQ(rects[0].brush.color(), palette.color(RColorPalette::ScaleStartIndex));
        EXPECT_EQ(rects[1].pen.color(), palette.color(RColorPalette::ScaleStartIndex));
        EXPECT_EQ(rects[2 * 99].brush.color(),
                  palette.colorAt(palette.valueToIndex(99 * 10.0 / 199)));
        EXPECT_EQ(rects[2 * 198].brush.color(),
                  palette.colorAt(palette.valueToIndex(198 * 10.0 / 199)));
        // The cells tile the bar without gaps or overlap.
        double covered = 0;
        // Steps by two to count each cell once, leaving out its outline. Gaps would make the sum
        // too small and overlaps would make it too large.
        for (std::size_t i = 0; i < rects.size(); i += 2)
            covered += bar.isHorizontal() ? rects[i].rect.width() : rects[i].rect.height();
        double gx, gy, length, thickness;
        int horizontal;
        bar.geometry(&horizontal, &gx, &gy, &length, &thickness);
        EXPECT_NEAR(covered, length * PixelsPerCm, 1.0);

        // The tips in the below- and above-range colours, apexes beyond the
        // bar ends.
        ASSERT_EQ(polygons.size(), 2u);
        EXPECT_EQ(polygons[0].brush.color(), palette.color(RColorPalette::BelowRangeIndex));
        EXPECT_EQ(polygons[1].brush.color(), palette.color(RColorPalette::AboveRangeIndex));
        const QRectF cells = rects.front().rect.united(rects[2 * 198].rect);
        // A tip is drawn base corner, apex, base corner, so the middle point is the apex.
        const QPointF low = polygons[0].points[1], high = polygons[1].points[1];
        // A tip is as long as three cells. On the 10 cm upright bar that is 3 * 10 / 199 * 40,
        // about 6 pixels.
        const double tip = 3 * length / 199 * PixelsPerCm;
        if (bar.isHorizontal()) {
            EXPECT_NEAR(low.x(), cells.left() - tip, 1.5);
            EXPECT_NEAR(high.x(), cells.right() + tip, 1.5);
            EXPECT_NEAR(low.y(), cells.center().y(), 1.5);
        } else {
            // Device rows count downwards, so the low end of an upright bar is at the bottom of
            // the cells, with its apex at a larger y.
            EXPECT_NEAR(low.y(), cells.bottom() + tip, 1.5);
            EXPECT_NEAR(high.y(), cells.top() - tip, 1.5);
            EXPECT_NEAR(low.x(), cells.center().x(), 1.5);
        }
    }
}

// The end of a continuous bar in PostScript, to the hundredth: the last
// cell, both tips and the seven-point outline, on a vertical bar at (23, 5)
// over the window's corner at (6, 5). Its length of 199/64 cm makes every
// coordinate exact in binary, so the hundredths are plain truncations:
// cells of 1/64 cm, tips of 3/64 cm (4.6875 hundredths).
TEST(ColorBarPostScript, TipsAndOutline)
{
    Plot plot;
    RWindow &w = *plot.window;
    RColorBar bar(&w, 1, 23, 5, 199.0 / 64, 0.5);
    // A window clipped to its frame would cut the bar away in PostScript
    // too: the bar's primitives repeat no clip path.
    w.clippedToFrame = true;
    const QByteArray ps = capturePostScript(
        [&](RPostScriptWriter *writer) { bar.draw(nullptr, writer, 10, 0, 1e10); });
    EXPECT_TRUE(w.clippedToFrame);
    EXPECT_EQ(ps.indexOf("ClipPath"), -1);
    ASSERT_TRUE(ps.startsWith("%<ColorBar>\n%<Polygon>\ngsave\n")) << ps.left(80).toStdString();
    ASSERT_TRUE(ps.endsWith("%</ColorBar>\n\n"));
    const std::vector<PsPolygon> polygons = polygonsOf(ps);
    // The cells take entries 0 to 198, followed by the lower tip, the upper tip and the outline.
    // Tick marks may follow, so the count is a minimum.
    ASSERT_GE(polygons.size(), 199u + 3);
    const PsPolygon &low = polygons[199], &high = polygons[200], &outline = polygons[201];
    // The lower apex at -4.6875 hundredths truncates towards zero to -4, not down to -5.
    EXPECT_EQ(low.points, (std::vector<QPoint>{{1700, 0}, {1725, -4}, {1750, 0}}));
    EXPECT_TRUE(low.filled);
    EXPECT_FALSE(low.stroked);
    // The bar ends at 199 / 64 cm, or 310.9375 hundredths, which gives 310; the apex lies 4.6875
    // further on, at 315.625, which gives 315.
    EXPECT_EQ(high.points, (std::vector<QPoint>{{1750, 310}, {1725, 315}, {1700, 310}}));
    EXPECT_TRUE(high.filled);
    EXPECT_FALSE(high.stroked);
    EXPECT_EQ(outline.points, (std::vector<QPoint>{{1700, 0}, {1725, -4}, {1750, 0}, {1750, 310},
                                                   {1725, 315}, {1700, 310}, {1700, 0}}));
    EXPECT_FALSE(outline.filled);
    EXPECT_TRUE(outline.stroked);
    EXPECT_EQ(outline.width, QStringLiteral("very_thin_line"));
    // The last cell starts at 198 / 64 cm, or 309.375 hundredths. It is just one hundredth high
    // after truncation although a cell measures 1.5625.
    EXPECT_EQ(polygons[198].points,
              (std::vector<QPoint>{
                  {1700, 309}, {1750, 309}, {1750, 310}, {1700, 310}, {1700, 309}}));
}

// ----------------------------------------------------------------- class bar

TEST(ColorBarPostScript, ClassBarExactly)
{
    Plot plot;
    RWindow &w = *plot.window;
    // A horizontal bar of 4 cm at (7, 3): 1..5 cm right of the axis corner,
    // 2 cm below it; its labels stand 0.05 cm lower, at -204.99.. hundredths,
    // which truncate toward zero. Levels at 2.5 (own colour), 4 (no fill: skipped),
    // 5 (fill 0, black) and 20 (outside the range: skipped).
    RColorBar bar(&w, 2, 7, 3, 4, 0.5);
    // The map is keyed by level value, so the levels are visited in ascending order whatever the
    // order of insertion. The last constructor argument is the fill, the only property that
    // differs between these levels apart from the value.
    QMap<double, RContourLevel> levels;
    levels.insert(2.5, RContourLevel(2.5, 0, 0, 0, 1, 0, 10, RContourLevel::LevelColor));
    levels.insert(4, RContourLevel(4, 0, 0, 0, 1, 0, 10, RContourLevel::NoColor));
    levels.insert(5, RContourLevel(5, 0, 0, 0, 1, 0, 10, 0));
    levels.insert(20, RContourLevel(20, 0, 0, 0, 1, 0, 10, 15));
    const QByteArray ps = capturePostScript(
        [&](RPostScriptWriter *writer) { bar.drawClasses(nullptr, writer, &levels, 10, 0); });

    // Colours as the writer prints them.
    const auto colour = [&](double index) {
        // Has a writer print the colour itself, so the expected text follows the writer's number
        // format and the palette without repeating either here.
        QByteArray one = capturePostScript([&](RPostScriptWriter *writer) {
            writer->setColor(w.palette.colorAt(index));
        });
        return std::string(one.constData());
    };
    const auto band = [&](const char *corner, const char *steps, double fill) {
        return std::string("%<Polygon>\ngsave\nnp\n") + corner + " M\n" + steps + colour(fill) +
               "Fill\nvery_thin_line\nsolid_line\n0 setgray\nstroke\ngrestore\n%</Polygon>\n\n";
    };
    const auto label = [](const char *text, int x) {
        return std::string("/lorg 1 def    9.0 SetMyFont\n/fill? false def\n/stroke? false def\n"
                           "0 setgray\n(") +
               text + ")\n0 " + std::to_string(x) + " -204 rotatedText\n";
    };
    // Spells out the order of output: a band is written up to the next level that counts, then
    // that level's label, and the frame comes last so that no band covers it. Positions follow 100
    // + value / 10 * 400, so level 2.5 lands at 200 and level 5 at 300. The level at 4 neither
    // ends a band nor gets a label.
    const std::string expected =
        "%<ColorBar>\n" +
        // 0..2.5 in the colour of the range start, ending at the 2.5 label
        band("100 -200", "100 0 R\n0 50 R\n-100 0 R\n0 -50 R\n", w.palette.valueToIndex(0)) +
        label("2.5", 200) +
        // 2.5..5 in the colour of 2.5, through the unfilled level at 4
        band("200 -200", "100 0 R\n0 50 R\n-100 0 R\n0 -50 R\n", w.palette.valueToIndex(2.5)) +
        label("5", 300) +
        // 5..10 in the level's own fill, then the frame
        band("300 -200", "200 0 R\n0 50 R\n-200 0 R\n0 -50 R\n", 0) +
        "%<Polygon>\ngsave\nnp\n100 -200 M\n400 0 R\n0 50 R\n-400 0 R\n0 -50 R\n"
        "very_thin_line\nsolid_line\n0 setgray\nstroke\ngrestore\n%</Polygon>\n\n"
        "%</ColorBar>\n\n";
    EXPECT_EQ(ps.toStdString(), expected);
}

TEST(ColorBarClasses, BandsFromLevels)
{
    Plot plot;
    RWindow &w = *plot.window;
    struct Case {
        const char *what;
        std::vector<std::pair<double, double>> levels; // value, fill
        std::vector<double> fills;                      // band fills, frame excluded
        QStringList labels;
    } const cases[] = {
        {"no levels: one band of the range start", {}, {w.palette.valueToIndex(0)}, {}},
        {"unfilled levels only", {{3, -1}, {6, -1.5}}, {w.palette.valueToIndex(0)}, {}},
        {"level at the end closes the bar", {{0, 40}, {10, 50}},
         {w.palette.valueToIndex(0), 40}, {"0", "10"}},
        {"levels just inside the tolerance", {{-0.09, 40}, {10.09, 50}},
         {w.palette.valueToIndex(0), 40}, {"-0.09", "10.09"}},
        {"levels beyond it", {{-0.11, 40}, {10.11, 50}}, {w.palette.valueToIndex(0)}, {}},
        {"fractional fill", {{5, 60.5}}, {w.palette.valueToIndex(0), 60.5}, {"5"}},
    };
    // The first band starts in the colour of the range start even when a level sits exactly there,
    // so levels at 0 and 10 give two fills: an empty band and then 40 over the whole bar. Fill 50
    // would begin at the end and has no band. For this range of 10, levels 0.09 outside still
    // count and levels 0.11 outside do not.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QMap<double, RContourLevel> levels;
        for (const auto &l : c.levels)
            levels.insert(l.first, RContourLevel(l.first, 0, 0, 0, 1, 0, 10, l.second));
        RColorBar bar(&w, 1, 23, 5, 10, 0.5);
        RecordingDevice device(PageWidth, PageHeight);
        QPainter painter(&device);
        bar.drawClasses(&painter, nullptr, &levels, 10, 0);
        painter.end();
        std::vector<QColor> fills;
        std::size_t outlines = 0;
        for (const Primitive &p : device.primitives()) {
            if (p.kind != Primitive::Rect)
                continue;
            // Rectangles without a brush are outlines; the rest are band fills, collected in
            // drawing order for comparison with the table.
            if (p.brush.style() == Qt::NoBrush)
                ++outlines;
            else
                fills.push_back(p.brush.color());
        }
        ASSERT_EQ(fills.size(), c.fills.size());
        for (std::size_t i = 0; i < fills.size(); ++i)
            EXPECT_EQ(fills[i], w.palette.colorAt(c.fills[i])) << i;
        EXPECT_EQ(outlines, c.fills.size() + 1) << "every band outlined, and the frame";
        const QByteArray ps = capturePostScript(
            [&](RPostScriptWriter *writer) { bar.drawClasses(nullptr, writer, &levels, 10, 0); });
        EXPECT_EQ(textsOf(labelsOf(ps)), c.labels);
        EXPECT_TRUE(tickMarksOf(ps).empty());
    }
    RColorBar bar(&w, 1, 23, 5, 10, 0.5);
    const QByteArray none = capturePostScript(
        [&](RPostScriptWriter *writer) { bar.drawClasses(nullptr, writer, nullptr, 10, 0); });
    // One band in the colour of the range start, and the frame.
    EXPECT_EQ(polygonsOf(none).size(), 2u) << "a null level map is no levels";
}

// ------------------------------------------------------------ map-layer bar

RColorBar::MapLayer layer(const QString &name, int line = -1, int fill = -2)
{
    // The defaults stand for a layer without a line and with an automatic fill: a line colour of
    // -1 draws no line, and a fill of -2 has layerColor() pick the shade, whereas a fill of -1
    // leaves the cell empty.
    RColorBar::MapLayer l;
    l.name = name;
    l.lineColor = line;
    l.fillColor = fill;
    return l;
}

RColorBar::MapLayerSet layersOf(int bathymetry, int topography)
{
    RColorBar::MapLayerSet set;
    for (int i = 0; i < bathymetry; ++i) {
        // Depths are stored under negative keys, so the sorted map begins with the deepest layer.
        // Three layers give the keys -1500, -1000 and -500 with the names 1500m, 1000m and 500m;
        // heights rise from 200 in steps of 200.
        const int depth = 500 * (bathymetry - i);
        set.bathymetry.insert(-depth, layer(QString::number(depth) + QLatin1Char('m')));
    }
    for (int i = 0; i < topography; ++i) {
        const int height = 200 * (i + 1);
        set.topography.insert(height, layer(QString::number(height) + QLatin1Char('m')));
    }
    return set;
}

TEST(ColorBarMapLayers, CellsPerLayerAndTheLandCell)
{
    Plot plot;
    RWindow &w = *plot.window;
    struct Case {
        int bathymetry, topography, cells;
        double labelSize;
    } const cases[] = {
        {3, 0, 3, 9}, {3, 2, 6, 9}, {12, 5, 18, 9 * 0.75}, {0, 1, 2, 9}, {16, 0, 16, 9}};
    // The number of cells is depths plus heights, plus one land cell as soon as there is a height:
    // 3 and 2 make 6, while 16 and 0 stay 16. Labels keep their size at 16 cells and shrink to
    // three quarters at 18.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bathymetry * 100 + c.topography);
        RColorBar::MapLayerSet layers = layersOf(c.bathymetry, c.topography);
        RColorBar bar(&w, 1, 23, 5, 9, 0.5);
        RecordingDevice device(PageWidth, PageHeight);
        QPainter painter(&device);
        bar.drawMapLayers(&painter, nullptr, &layers, true, 10, 0);
        painter.end();
        std::vector<QColor> fills;
        for (const Primitive &p : device.primitives())
            if (p.kind == Primitive::Rect && p.brush.style() != Qt::NoBrush)
                fills.push_back(p.brush.color());
        ASSERT_EQ(fills.size(), static_cast<std::size_t>(c.cells));
        // Deepest layer first in the deepest shade, the land cell after the
        // bathymetry, the topography rising to the highest shade.
        if (c.bathymetry > 0) {
            EXPECT_EQ(fills.front(), w.palette.color(159));
            if (c.bathymetry > 1) {
                EXPECT_EQ(fills[c.bathymetry - 1], w.palette.color(145));
            }
        }
        if (c.topography > 0) {
            EXPECT_EQ(fills[c.bathymetry], w.palette.color(161)) << "land cell";
            // Drawing adds the land layer to the caller's own set, under key 0, which is why the
            // set is passed by a non-const pointer and built anew for each case.
            EXPECT_TRUE(layers.coastlines.contains(0)) << "the land layer stays with the map";
            EXPECT_EQ(layers.coastlines.value(0).name, QStringLiteral("World"));
            EXPECT_EQ(fills.back(), w.palette.color(176));
        } else {
            EXPECT_TRUE(layers.coastlines.isEmpty());
        }

        // The set now already holds the land layer from the first drawing. The label positions
        // below also show that a second drawing does not add another cell.
        const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
            bar.drawMapLayers(nullptr, writer, &layers, true, 10, 0);
        });
        ASSERT_TRUE(ps.startsWith("%<MapColorBar>\n"));
        ASSERT_TRUE(ps.endsWith("%</MapColorBar>\n\n"));
        const std::vector<PsLabel> labels = labelsOf(ps);
        // "World" carries no depth and so no label.
        ASSERT_EQ(labels.size(), static_cast<std::size_t>(c.bathymetry + c.topography));
        EXPECT_EQ(labels.front().text,
                  QStringLiteral("%1 m").arg(c.bathymetry ? 500 * c.bathymetry : 200));
        for (std::size_t i = 0; i < labels.size(); ++i) {
            // Labels skip the land cell, so those of the heights are one behind their cell. With 3
            // depths and 2 heights, label 3 belongs to cell 4 of 6 and stands at 100 * 9 * 4 / 6 =
            // 600.
            const int cell = int(i) + (int(i) >= c.bathymetry && c.topography ? 1 : 0);
            EXPECT_NEAR(labels[i].y, 100 * 9.0 * cell / c.cells, 1) << "at the cell's start";
            EXPECT_NEAR(labels[i].x, 1700 + 60, 1);
            EXPECT_NEAR(labels[i].size, c.labelSize, 0.05) << "written with one decimal";
        }
    }
}

TEST(ColorBarMapLayers, LayerLinesColoursAndLabels)
{
    Plot plot;
    RWindow &w = *plot.window;
    RColorBar::MapLayerSet layers;
    // The layers differ in what they leave to the bar: this one sets line, width, style and fill,
    // the next asks for an automatic line and no fill, the coast gives both colours, and the last
    // has no line at all.
    RColorBar::MapLayer lined = layer(QStringLiteral("6500m"), 3, 70);
    lined.lineWidth = 2;
    lined.lineStyle = 1;
    layers.bathymetry.insert(-6500, lined);
    layers.bathymetry.insert(-3000, layer(QStringLiteral("Backgrd"), -2, -1));
    layers.coastlines.insert(0, layer(QStringLiteral("Coast"), 0, 20));
    layers.topography.insert(100, layer(QStringLiteral("x")));
    RColorBar bar(&w, 4, 7, 16, 8, 0.5);
    const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
        bar.drawMapLayers(nullptr, writer, &layers, false, 10, 0);
    });
    EXPECT_EQ(layers.coastlines.value(0).name, QStringLiteral("Coast")) << "kept as it was";
    // A name gets a label when it is a number followed by "m", written with a space between them;
    // the other three names are drawn as cells without a label.
    EXPECT_EQ(textsOf(labelsOf(ps)), QStringList{QStringLiteral("6500 m")});
    const PsLabel l = labelsOf(ps).front();
    EXPECT_EQ(l.x, 100);
    EXPECT_EQ(l.y, 1100 - 10);
    EXPECT_EQ(l.alignment, 1);

    // Cells: 4 over 8 cm; the lines across the bar at the cell starts of the
    // layers with a line colour, 0.2 thickness beyond both sides.
    std::vector<PsPolygon> cells, lines;
    // Cells are closed rectangles of five points and layer lines have two, so the point count is
    // enough to sort them. Unlike the class bar, this bar has no frame that would count as a fifth
    // cell.
    for (const PsPolygon &p : polygonsOf(ps))
        (p.points.size() == 5 ? cells : lines).push_back(p);
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_FALSE(cells[1].filled) << "fill -1";
    ASSERT_EQ(lines.size(), 3u) << "the automatic line of the second layer, the coast line";
    // The bar reaches from 1100 to 1150, and a fifth of its thickness is added on both sides,
    // giving 1090 to 1160. Cells are 2 cm wide and start at 100, 300, 500 and 700; the last has no
    // line.
    EXPECT_EQ(lines[0].points, (std::vector<QPoint>{{100, 1090}, {100, 1160}}));
    EXPECT_EQ(lines[0].width, QStringLiteral("thin_medium_line"));
    EXPECT_EQ(lines[1].points, (std::vector<QPoint>{{300, 1090}, {300, 1160}}));
    EXPECT_EQ(lines[2].points, (std::vector<QPoint>{{500, 1090}, {500, 1160}}));

    // Grey mode puts the automatic bathymetry shades into the grey ramp;
    // topography stays in colour.
    EXPECT_DOUBLE_EQ(RColorBar::layerColor(RColorBar::BathymetryGroup, 1, 2, 0, -2, false),
                     layerColorIndex(1, 2, 145, 159, false));
    EXPECT_LT(RColorBar::layerColor(RColorBar::BathymetryGroup, 1, 2, 0, -2, false), 32);
    EXPECT_DOUBLE_EQ(RColorBar::layerColor(RColorBar::TopographyGroup, 0, 1, 0, -2, false), 176);
    EXPECT_DOUBLE_EQ(RColorBar::layerColor(RColorBar::CoastlineGroup, 0, 1, 0, -2, true), 160);
    EXPECT_DOUBLE_EQ(RColorBar::layerColor(RColorBar::CoastlineGroup, 0, 1, 3, -2, true), 161);
    // An explicit fill is returned unchanged and wins over the automatic coastline colours 160 and
    // 161, between which the fourth argument decides.
    EXPECT_DOUBLE_EQ(RColorBar::layerColor(RColorBar::CoastlineGroup, 0, 1, 3, 7, true), 7);
    // A group number of 2 has no colour and yields -1, the value that leaves a cell unfilled.
    EXPECT_DOUBLE_EQ(RColorBar::layerColor(2, 0, 1, 0, -2, true), -1);
}

TEST(ColorBarMapLayers, NothingWithoutLayers)
{
    Plot plot;
    RColorBar bar(plot.window.get(), 1, false);
    RColorBar::MapLayerSet empty;
    // Coastlines alone are not enough for a bar. The entry sits under key 5, so the last check can
    // tell that no land layer was added under key 0 when nothing was drawn.
    empty.coastlines.insert(5, layer(QStringLiteral("Coast")));
    const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
        // The casts choose between the overloads for a layer set and for a map, as a bare nullptr
        // would fit both.
        bar.drawMapLayers(nullptr, writer, static_cast<RColorBar::MapLayerSet *>(nullptr), true,
                          10, 0);
        bar.drawMapLayers(nullptr, writer, static_cast<RGeographicMap *>(nullptr), true, 10, 0);
        bar.drawMapLayers(nullptr, writer, &empty, true, 10, 0);
    });
    EXPECT_TRUE(ps.isEmpty()) << ps.toStdString();
    EXPECT_FALSE(empty.coastlines.contains(0));
}

} // namespace

// ------------------------------------------------------------------ pictures

// A map package's layers for the pictures: five depths, the land and two
// heights.
RColorBar::MapLayerSet pictureLayers()
{
    RColorBar::MapLayerSet set = layersOf(5, 2);
    // The first entry is the deepest layer, at -2500; a line colour of 0 gives the pictures a
    // layer line to show.
    set.bathymetry.begin()->lineColor = 0;
    return set;
}

QMap<double, RContourLevel> pictureLevels()
{
    QMap<double, RContourLevel> levels;
    for (const double v : {1.0, 2.5, 4.0, 6.0, 8.5})
        levels.insert(v, RContourLevel(v, 0, 0, 0, 1, 0, 10, RContourLevel::LevelColor));
    return levels;
}

// One picture per orientation, written beside the test program: a framed
// window with its continuous bar and title; the bar stands outside the
// axis rectangle although the painter was clipped to it.
TEST(ColorBarPicture, OnePerOrientation)
{
    for (const int orientation : {1, 2, 3, 4}) {
        SCOPED_TRACE(orientation);
        Plot plot;
        RWindow &w = *plot.window;
        QPainter painter(&plot.image);
        painter.setRenderHint(QPainter::Antialiasing);
        w.drawWindowBackground(&painter, nullptr, 22);
        w.drawFrameOutline(&painter, nullptr, 0, 1);
        // Clips to the frame on purpose, so that a bar which failed to lift the clip would be
        // missing from the picture and from the samples below.
        w.setPainterClip(&painter, -1, -1);
        RColorBar bar(&w, orientation, orientation == 3);
        bar.draw(&painter, nullptr, 10, 0, 1e10);
        EXPECT_TRUE(w.clippedToFrame);
        // The title sets no clipping of its own; above the frame it needs
        // the frame clip lifted.
        w.resetPainterClip(&painter);
        bar.drawTitle(&painter, nullptr, QStringLiteral("Temperature [~^oC]"), 12, 0);
        painter.end();

        // Along the middle of the bar, the cells' colours at a quarter, a
        // half and three quarters of its length.
        const Geometry g = geometryOf(bar);
        for (const double f : {0.25, 0.5, 0.75}) {
            SCOPED_TRACE(f);
            const double cmX = g.horizontal ? g.x + f * g.length : g.x + g.thickness / 2;
            // Page centimetres count up from the bottom edge and image rows down from the top, so
            // the height is subtracted from the page height when the pixel is read.
            const double cmY = g.horizontal ? g.y + g.thickness / 2 : g.y + f * g.length;
            const QColor seen =
                plot.image.pixelColor(int(cmX * PixelsPerCm), int(PageHeight - cmY * PixelsPerCm));
            // The pixel lies in the cell at f or in its neighbour.
            const int cell = int(f * 199);
            const QColor a = w.palette.colorAt(w.palette.valueToIndex(cell * 10.0 / 199));
            const QColor b = w.palette.colorAt(w.palette.valueToIndex((cell - 1) * 10.0 / 199));
            const QColor c = w.palette.colorAt(w.palette.valueToIndex((cell + 1) * 10.0 / 199));
            EXPECT_TRUE(seen.rgb() == a.rgb() || seen.rgb() == b.rgb() || seen.rgb() == c.rgb())
                << seen.name().toStdString() << " for " << a.name().toStdString();
        }

        const QString path = QCoreApplication::applicationDirPath() +
                             QStringLiteral("/colorbar_orientation%1.png").arg(orientation);
        EXPECT_TRUE(plot.image.save(path)) << path.toStdString();
    }
}

// The class and map-layer bars of explicit geometry on one picture.
TEST(ColorBarPicture, ClassAndMapLayerBars)
{
    Plot plot(12, 8, 6, 8);
    RWindow &w = *plot.window;
    QPainter painter(&plot.image);
    w.drawFrameOutline(&painter, nullptr, 0, 1);
    const QMap<double, RContourLevel> levels = pictureLevels();
    RColorBar classes(&w, 2, 7, 6, 10, 0.5);
    classes.drawClasses(&painter, nullptr, &levels, 10, 0);
    RColorBar::MapLayerSet layers = pictureLayers();
    RColorBar map(&w, 1, 19, 8, 8, 0.5);
    map.drawMapLayers(&painter, nullptr, &layers, true, 10, 0);
    RColorBar grey(&w, 4, 7, 2, 10, 0.5);
    grey.drawMapLayers(&painter, nullptr, &layers, false, 10, 0);
    painter.end();
    // The first level is at 1 on a 10 cm bar from 7 cm, so the first band covers 7 to 8 cm. The
    // sample at 7.2 cm, half-way up the 0.5 cm thickness, keeps clear of its outline and of the
    // frame.
    EXPECT_EQ(plot.image.pixelColor(int(7.2 * PixelsPerCm), PageHeight - int(6.25 * PixelsPerCm)),
              w.palette.colorAt(w.palette.valueToIndex(0)))
        << "first band: the colour of the range start";
    EXPECT_TRUE(plot.image.save(QCoreApplication::applicationDirPath() +
                                QStringLiteral("/colorbar_classes.png")));
}

// A page with every form of the bar and its titles runs through Ghostscript
// without an error and puts ink where the bars stand.
TEST(ColorBarPicture, PostScriptPageRendersInGhostscript)
{
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (gs.isEmpty())
        GTEST_SKIP() << "gs is not installed";
    const QString prolog = QDir::cleanPath(
        testsupport::dataPath(QStringLiteral("../../data/postscript/Inkplot4.ps")));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("colorbar.ps"));

    Plot plot(12, 8, 6, 8);
    RWindow canvas(nullptr, &plot.image);
    RWindow w(&canvas, 0.0, 12.0, 12.0, 6.0, 0.0, 8.0, 8.0, 8.0, &plot.image);
    w.setFixedFontSize(12);
    w.palette.setValueRange(0, 10);
    // The prolog path is static and thus shared by the writers of the whole process. It must be
    // set before open() and is reset once the page is finished, so that later tests do not inherit
    // it.
    RPostScriptWriter::setPrologPath(prolog);
    RPostScriptWriter writer;
    QRect box;
    // The corners run from 842 at the top down to 0 at the bottom, as y grows upwards in
    // PostScript. setCoords() keeps them as given, so this QRect has a negative height and must
    // not be normalised.
    box.setCoords(0, 842, 598, 0);
    ASSERT_EQ(writer.open(path, true, box, 1.0, false), HUX::NoErr);
    ASSERT_EQ(w.beginPostScript(&writer), HUX::NoErr);
    // Set by hand to stand for a window already clipped to its frame. The bars lie outside the
    // frame, so they have to lift the clip while drawing and restore it, which is checked after
    // the last one.
    w.clippedToFrame = true;
    w.drawFrameOutline(nullptr, &writer, 0, 1);
    // Orientation 2 is left out because the space below the window is taken by the class bar and
    // the map-layer bar, both placed explicitly.
    for (const int orientation : {1, 3, 4}) {
        RColorBar bar(&w, orientation, orientation == 3);
        bar.draw(nullptr, &writer, 10, 0, 1e10);
        bar.drawTitle(nullptr, &writer, QStringLiteral("T ~^o~#C &#x41;"), 12, 0);
    }
    const QMap<double, RContourLevel> levels = pictureLevels();
    RColorBar classes(&w, 2, 7, 6, 10, 0.5);
    classes.drawClasses(nullptr, &writer, &levels, 10, 0);
    classes.drawTitle(nullptr, &writer, QStringLiteral("Classes"), 12, 0);
    RColorBar::MapLayerSet layers = pictureLayers();
    RColorBar map(&w, 2, 7, 3, 10, 0.5);
    map.drawMapLayers(nullptr, &writer, &layers, true, 10, 0);
    EXPECT_TRUE(w.clippedToFrame) << "the bars put the window's clipping back";
    ASSERT_EQ(writer.finish(), HUX::NoErr);
    RPostScriptWriter::setPrologPath(QString());

    const QString png = QCoreApplication::applicationDirPath() +
                        QStringLiteral("/colorbar_postscript.png");
    QProcess run;
    // Merging the channels brings messages from standard output and standard error into one text,
    // which is searched below and shown when a check fails.
    run.setProcessChannelMode(QProcess::MergedChannels);
    // The batch and no-pause options make Ghostscript run through the page and exit without
    // waiting for a key, so waitForFinished() can return. At 72 dots per inch one pixel is one
    // PostScript point.
    run.start(gs, {QStringLiteral("-q"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
                   QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=png16m"),
                   QStringLiteral("-r72"), QStringLiteral("-sOutputFile=") + png, path});
    ASSERT_TRUE(run.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(run.readAll());
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("Error"))) << output.toStdString();
    QImage page(png);
    ASSERT_FALSE(page.isNull());
    int coloured = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // White, black and grey have no saturation, so text, frames and paper do not count. A
            // single bar of 10 by 0.5 cm covers about 283 * 14 pixels, close to 4000, so the limit
            // of 2000 leaves room for pale colours.
            coloured += c.saturation() > 80;
        }
    EXPECT_GT(coloured, 2000) << "the bars' colours reach the page";
}

} // namespace colorbar_test
