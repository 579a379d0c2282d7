// The contour layer of a gridded field: the PostScript it writes, what it
// paints on a fixed-size image in the pinned font, and a contoured analytic
// field to look at and to run through Ghostscript.
#include "rwindow.h"

#include "paintrecorder.h"
#include "postscriptcheck.h"
#include "rcontourlabel.h"
#include "rcontourlevel.h"
#include "rcontourtracer.h"
#include "rcolorpalette.h"
#include "rpalettelevels.h"
#include "rprojector.h"
#include "rprojectorpoints.h"
#include "restimator.h"
#include "rpostscriptwriter.h"
#include "rtextbox.h"
#include "rtextfont.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace windowcontours_test {

using paintrecorder::capturePostScript;
using paintrecorder::withoutClipPaths;

namespace {

// Axes 0..10 on 10 cm and 0..8 on 8 cm: one axis unit is one centimetre and
// 100 PostScript hundredths on both axes, so coordinates read off directly.
std::unique_ptr<RWindow> makeWindow(QPaintDevice *device)
{
    RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
    return std::make_unique<RWindow>(nullptr, 0.0, 10.0, 10.0, 2.0, 0.0, 8.0, 8.0, 2.0, device);
}

QImage whiteImage(int width = 800, int height = 600)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.setDevicePixelRatio(1);
    image.fill(Qt::white);
    return image;
}

// The image keeps 8 bits a channel, the palette blends in 16.
bool sameColour(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1 &&
           std::abs(a.blue() - b.blue()) <= 1;
}

QByteArray colourLine(const RWindow &w, double index)
{
    return capturePostScript(
        [&](RPostScriptWriter *writer) { writer->setColor(w.palette.colorAt(index)); });
}

// A hill of nodes 2 units apart, 8 in the middle and 0 around it: the level
// crossings fall on exact binary fractions, so every PostScript coordinate
// is known. Level 2 crosses a quarter of the way up from each outer node,
// level 6 a quarter of the way down from the top.
struct Hill
{
    double x[3] = {2, 4, 6};
    double y[3] = {2, 4, 6};
    double grid[9] = {0, 0, 0, 0, 8, 0, 0, 0, 0};
};

// Level 2 is drawn wider than level 6, so it is labelled first.
QMap<double, RContourLevel> hillLevels()
{
    QMap<double, RContourLevel> levels;
    levels.insert(2, RContourLevel(2, 0, 0, 1, 1, 0, 10, 20));
    levels.insert(6, RContourLevel(6, 2, 1, 0, 1, 4, 12, RContourLevel::LevelColor));
    return levels;
}

// An estimator of the hill's own 3 x 3 grid, reliable everywhere: it makes
// the labeller's line-length scale that of a 3-node grid, so the 5-point
// rings of the hill are long enough for a label each.
std::unique_ptr<REstimator> hillEstimator(const Hill &hill)
{
    auto estimator = std::make_unique<REstimator>();
    if (!estimator->allocateGrid(3, 3))
        return nullptr;
    for (int k = 0; k < 3; ++k) {
        estimator->xNodes[k] = hill.x[k];
        estimator->yNodes[k] = hill.y[k];
    }
    for (int k = 0; k < 9; ++k)
        estimator->error[k] = 0;
    return estimator;
}

const char *const FrameClip = "%<ClipPath>\nnp 0 0 M\n1000 0 L\n1000 800 L\n0 800 L\n0 0 L\n"
                              "clip\n%</ClipPath>\n\n";

TEST(WindowContours, PostScriptOfTwoLevels)
{
    QImage image = whiteImage();
    auto w = makeWindow(&image);
    Hill hill;
    const auto estimator = hillEstimator(hill);
    ASSERT_TRUE(estimator);
    const QMap<double, RContourLevel> levels = hillLevels();
    const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
        w->drawContours(nullptr, writer, hill.x, 3, hill.y, 3, hill.grid, levels, nullptr,
                        estimator.get(), 3.0);
    });

    // Rings run counter-clockwise from their first crossing in row order;
    // each is filled on its own, lines are the visible runs as polygons. The
    // labels stand at the right corner of each ring, the wider level first.
    QByteArray expected = QByteArray("%<ContourField>\ngsave\n") + FrameClip +
                          "%C20np\n400 250 M\n550 400 L\n400 550 L\n250 400 L\n400 250 L\nfill\n"
                          "%C6np\n400 350 M\n450 400 L\n400 450 L\n350 400 L\n400 350 L\nfill\n"
                          "%<ContourLabels>\n"
                          "%L0"
                          "10 SetMyFont /lorg TA_CC def /fill? false def\n"
                          "(2) 90 550 400 rotatedText\n"
                          "90 550 400 clipRotatedText\n\n"
                          "%L4"
                          "12 SetMyFont /lorg TA_CC def /fill? false def\n"
                          "(6) 90 450 400 rotatedText\n"
                          "90 450 400 clipRotatedText\n\n"
                          "0 setgray\n%</ContourLabels>\n\n"
                          "%<ContourLines>\n"
                          "%<Polygon>\ngsave\n" +
                          FrameClip +
                          "np\n400 250 M\n150 150 R\n-150 150 R\n-150 -150 R\n150 -150 R\n"
                          "thin_line\nsolid_line\n%L0stroke\ngrestore\n%</Polygon>\n\n"
                          "%<Polygon>\ngsave\n" +
                          FrameClip +
                          "np\n400 350 M\n50 50 R\n-50 50 R\n-50 -50 R\n50 -50 R\n"
                          "very_thin_line\ndashed_line\n%L2stroke\ngrestore\n%</Polygon>\n\n"
                          "%</ContourLines>\n\ngrestore\n%</ContourField>\n\n";
    expected.replace("%C20", colourLine(*w, 20));
    expected.replace("%C6", colourLine(*w, w->palette.valueToIndex(6)));
    for (int c : {0, 2, 4})
        expected.replace("%L" + QByteArray::number(c), colourLine(*w, c));
    EXPECT_EQ(ps.toStdString(), expected.toStdString());
}

TEST(WindowContours, ClipPolygonJoinsTheFieldClipAndNothingIsDrawnWithoutAGrid)
{
    QImage image = whiteImage();
    auto w = makeWindow(&image);
    Hill hill;
    const QPolygonF triangle({{0, 0}, {10, 0}, {0, 8}, {0, 0}});
    const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
        w->drawContours(nullptr, writer, hill.x, 3, hill.y, 3, hill.grid, hillLevels(),
                        &triangle, nullptr, 3.0);
    });
    EXPECT_TRUE(ps.startsWith(QByteArray("%<ContourField>\ngsave\n%<ClipPath>\nnp 0 0 M\n1000 0 "
                                         "L\n1000 800 L\n0 800 L\n0 0 L\nclip\n"
                                         "np 0 0 M\n1000 0 L\n0 800 L\n0 0 L\nclip\n"
                                         "%</ClipPath>\n\n")))
        << ps.toStdString();
    EXPECT_FALSE(w->clippedToFrame) << "the window's clipping is put back";

    const QMap<double, RContourLevel> levels = hillLevels();
    const QMap<double, RContourLevel> none;
    struct Case {
        const char *name;
        const double *x, *y;
        int nx, ny;
        double *grid;
        const QMap<double, RContourLevel> &levels;
    };
    const Case cases[] = {
        {"no grid", hill.x, hill.y, 3, 3, nullptr, levels},
        {"no node coordinates", nullptr, hill.y, 3, 3, hill.grid, levels},
        {"a single column", hill.x, hill.y, 1, 3, hill.grid, levels},
        {"no levels", hill.x, hill.y, 3, 3, hill.grid, none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QPainter painter(&image);
        EXPECT_EQ(capturePostScript([&](RPostScriptWriter *writer) {
                      w->drawContours(&painter, writer, c.x, c.nx, c.y, c.ny, c.grid, c.levels,
                                      nullptr, nullptr, 3.0);
                  }).toStdString(),
                  "");
    }
    EXPECT_EQ(image, whiteImage());
}

// One ring inside another of the same level: the screen path leaves the
// inner one open, PostScript fills both rings whole.
TEST(WindowContours, RingInsideARingIsAHoleOnlyOnTheScreen)
{
    QImage image = whiteImage();
    auto w = makeWindow(&image);
    const double x[5] = {1, 2, 3, 4, 5}, y[5] = {1, 2, 3, 4, 5};
    double grid[25] = {0, 0, 0, 0, 0, //
                       0, 8, 8, 8, 0, //
                       0, 8, 0, 8, 0, //
                       0, 8, 8, 8, 0, //
                       0, 0, 0, 0, 0};
    const RContourTracer tracer(x, 5, y, 5, grid, RContourLevel(4, -1, 0, 0, 0, 0, 10, 40));
    ASSERT_EQ(tracer.lineCount(), 2);

    QPainter painter(&image);
    w->drawContourFieldLevel(&painter, nullptr, tracer);
    painter.end();
    const QColor fill = w->palette.colorAt(40);
    EXPECT_EQ(image.pixelColor(w->toPixelX(3), w->toPixelY(3)), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(w->toPixelX(2), w->toPixelY(3)), fill);
    EXPECT_EQ(image.pixelColor(w->toPixelX(4.2), w->toPixelY(4.2)), fill);
    EXPECT_EQ(image.pixelColor(w->toPixelX(0.5), w->toPixelY(0.5)), QColor(Qt::white));

    const QByteArray ps = capturePostScript(
        [&](RPostScriptWriter *writer) { w->drawContourFieldLevel(nullptr, writer, tracer); });
    EXPECT_EQ(ps.count("np\n"), 1);
    EXPECT_EQ(ps.count(" M\n"), 2);
    EXPECT_EQ(ps.count("fill\n"), 2) << ps.toStdString();
    // The inner ring goes round the centre node, half way to its neighbours.
    EXPECT_TRUE(ps.contains("250 300 L\n") || ps.contains("250 300 M\n")) << ps.toStdString();
}

TEST(WindowContours, FillColourOfALevel)
{
    QImage image = whiteImage();
    auto w = makeWindow(&image);
    struct Case {
        const char *name;
        double fill;
        double expectedIndex; // -1: nothing written or painted
    };
    const Case cases[] = {
        {"a palette index", 40, 40},
        {"a fractional index blends", 40.5, 40.5},
        {"-2 is the colour of the level value", -2, -3},
        {"-1 fills nothing", -1, -1},
        {"-1.5 is -1 as an int", -1.5, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Hill hill;
        const RContourTracer tracer(hill.x, 3, hill.y, 3, hill.grid,
                                    RContourLevel(2, 0, 0, 0, 1, 0, 10, c.fill));
        const double index = c.expectedIndex == -3 ? w->palette.valueToIndex(2) : c.expectedIndex;
        QImage picture = whiteImage();
        QPainter painter(&picture);
        w->drawContourFieldLevel(&painter, nullptr, tracer);
        painter.end();
        const QByteArray ps = capturePostScript(
            [&](RPostScriptWriter *writer) { w->drawContourFieldLevel(nullptr, writer, tracer); });
        if (index == -1) {
            EXPECT_EQ(picture, whiteImage());
            EXPECT_EQ(ps.toStdString(), "");
            continue;
        }
        EXPECT_TRUE(sameColour(picture.pixelColor(w->toPixelX(4), w->toPixelY(4)),
                               w->palette.colorAt(index)));
        EXPECT_TRUE(ps.startsWith(colourLine(*w, index) + "np\n")) << ps.toStdString();
    }
}

// Bands in the level colours, the lines on the crossings the tracer found.
TEST(WindowContours, PainterFillsBandsAndDrawsLines)
{
    QImage image = whiteImage();
    auto w = makeWindow(&image);
    Hill hill;
    QMap<double, RContourLevel> levels = hillLevels();
    levels[6].lineStyle = 0;
    QPainter painter(&image);
    w->drawContours(&painter, nullptr, hill.x, 3, hill.y, 3, hill.grid, levels, nullptr, nullptr,
                    3.0);
    painter.end();

    const QColor white(Qt::white);
    const QColor band2 = w->palette.colorAt(20);
    const QColor band6 = w->palette.colorAt(w->palette.valueToIndex(6));
    EXPECT_EQ(image.pixelColor(w->toPixelX(4), w->toPixelY(3)), band2);
    EXPECT_EQ(image.pixelColor(w->toPixelX(4), w->toPixelY(4)), band6);
    EXPECT_EQ(image.pixelColor(w->toPixelX(1), w->toPixelY(1)), white);
    EXPECT_EQ(image.pixelColor(w->toPixelX(4), w->toPixelY(1.9)), white);

    // Somewhere within a pixel of the middle of a ring's side lies its line.
    const auto lineNear = [&](double u, double v, const QColor &color) {
        const int px = w->toPixelX(u), py = w->toPixelY(v);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (image.pixelColor(px + dx, py + dy) == color)
                    return true;
        return false;
    };
    const QColor black = w->palette.colorAt(0), line6 = w->palette.colorAt(2);
    EXPECT_TRUE(lineNear(4.75, 3.25, black));
    EXPECT_TRUE(lineNear(3.25, 4.75, black));
    EXPECT_TRUE(lineNear(4.25, 3.75, line6));
    EXPECT_TRUE(lineNear(3.75, 4.25, line6));
    EXPECT_FALSE(lineNear(4.5, 3.5, black)) << "between the rings there is no line";
}

// The label boxes keep the contour lines off the labels only while the layer
// draws; whatever is drawn after it crosses them again.
TEST(WindowContours, LabelGapsEndWithTheLayer)
{
    QImage image = whiteImage();
    auto w = makeWindow(&image);
    Hill hill;
    const auto estimator = hillEstimator(hill);
    ASSERT_TRUE(estimator);
    QMap<double, RContourLevel> levels = hillLevels();
    levels[2].labelColor = 4;
    levels[2].fillColor = -1;
    levels[6].fillColor = -1;
    QPainter painter(&image);
    w->drawContours(&painter, nullptr, hill.x, 3, hill.y, 3, hill.grid, levels, nullptr,
                    estimator.get(), 3.0);
    const int px = w->toPixelX(5.5), py = w->toPixelY(4);
    const QColor black = w->palette.colorAt(0), text = w->palette.colorAt(4);
    int lineAtLabel = 0, textAtLabel = 0;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            lineAtLabel += image.pixelColor(px + dx, py + dy) == black;
            textAtLabel += image.pixelColor(px + dx, py + dy) == text;
        }
    EXPECT_EQ(lineAtLabel, 0) << "the ring's corner lies under the label of level 2";
    EXPECT_GT(textAtLabel, 0);

    w->drawLine(&painter, nullptr, 5, 4, 6, 4, 2, 0, 0);
    painter.end();
    EXPECT_EQ(image.pixelColor(px, py), w->palette.colorAt(2));
}

// A missing node above which a ring runs: the ring is filled whole, but its
// stretch next to the missing node is no line.
TEST(WindowContours, MissingNodeLeavesAGapInTheLine)
{
    QImage image = whiteImage();
    auto w = makeWindow(&image);
    const double x[4] = {1, 2, 3, 4}, y[3] = {1, 2, 3};
    double grid[12] = {0, 0, 0, 0, //
                       0, 8, -1e10, 0, //
                       0, 0, 0, 0};
    QMap<double, RContourLevel> levels;
    levels.insert(4, RContourLevel(4, 0, 0, 1, 0, 0, 10, 40));

    const QByteArray ps = withoutClipPaths(capturePostScript([&](RPostScriptWriter *writer) {
        w->drawContours(nullptr, writer, x, 4, y, 3, grid, levels, nullptr, nullptr, 3.0);
    }));
    // The fill takes every point, the one beside the missing node too; the
    // line is the one visible run from the top round the left to the bottom.
    EXPECT_TRUE(ps.contains("np\n200 150 M\n200 200 L\n200 250 L\n150 200 L\n200 150 L\nfill\n"))
        << ps.toStdString();
    EXPECT_EQ(ps.count("%<Polygon>"), 1);
    EXPECT_TRUE(ps.contains("np\n200 250 M\n-50 -50 R\n50 -50 R\nthin_line\n"))
        << ps.toStdString();

    levels[4].fillColor = -1;
    QPainter painter(&image);
    w->drawContours(&painter, nullptr, x, 4, y, 3, grid, levels, nullptr, nullptr, 3.0);
    painter.end();
    const QColor black = w->palette.colorAt(0);
    const auto column = [&](double u, double v) {
        int found = 0;
        for (int dx = -2; dx <= 2; ++dx)
            found += image.pixelColor(w->toPixelX(u) + dx, w->toPixelY(v)) == black;
        return found;
    };
    EXPECT_GT(column(1.75, 2.25), 0);
    EXPECT_GT(column(1.75, 1.75), 0);
    EXPECT_EQ(column(2, 1.75), 0) << "no line beside the missing node";
    EXPECT_EQ(column(2, 2.25), 0) << "no line beside the missing node";
}

RContourLabel makeLabel(double x, double y, double angle, double value, double size, double color)
{
    return RContourLabel(x, y, angle, RContourLevel(value, 0, 0, 0, 1, color, size, -1));
}

TEST(WindowContours, PostScriptOfLabels)
{
    QImage image = whiteImage();
    auto w = makeWindow(&image);
    const QVector<RContourLabel> labels = {makeLabel(1.5, 2.25, 30, -0.125, 9.5, 4),
                                         makeLabel(7, 6, 315.5, 1234567, 10, 0)};
    QByteArray expected = "%<ContourLabels>\n"
                          "%L4"
                          "9.5 SetMyFont /lorg TA_CC def /fill? false def\n"
                          "(-0.125) 30 150 225 rotatedText\n"
                          "30 150 225 clipRotatedText\n\n"
                          "%L0"
                          "10 SetMyFont /lorg TA_CC def /fill? false def\n"
                          "(1.23457e+06) 315.5 700 600 rotatedText\n"
                          "315.5 700 600 clipRotatedText\n\n"
                          "0 setgray\n%</ContourLabels>\n\n";
    expected.replace("%L4", colourLine(*w, 4));
    expected.replace("%L0", colourLine(*w, 0));
    EXPECT_EQ(capturePostScript([&](RPostScriptWriter *writer) {
                  w->drawContourLabels(nullptr, writer, labels);
              }).toStdString(),
              expected.toStdString());
    EXPECT_EQ(capturePostScript([&](RPostScriptWriter *writer) {
                  w->drawContourLabels(nullptr, writer, {});
              }).toStdString(),
              "%<ContourLabels>\n0 setgray\n%</ContourLabels>\n\n");
}

// The text box of a label as the layout makes it, for checking the gap.
RTextBox labelBox(RWindow &w, const RContourLabel &label)
{
    QImage scratch = whiteImage();
    QPainter painter(&scratch);
    RTextBox box;
    w.drawText(&painter, nullptr, QString::number(label.level.value, 'g', 6), label.x, label.y,
               label.angle, label.level.fontSize, 0, 0, -1, -1, -1, 0, &box);
    return box;
}

// A line drawn through a label after it stops at the label's box, which is
// an eighth of the text width wider on each side and keeps only the middle
// half of the line height; the label's own text is painted in its colour.
TEST(WindowContours, LinesLeaveAGapAtEveryLabel)
{
    for (double angle : {0.0, 90.0, 30.0}) {
        SCOPED_TRACE(angle);
        QImage image = whiteImage();
        auto w = makeWindow(&image);
        const RContourLabel label = makeLabel(5, 4, angle, 1500, 20, 4);
        const RTextBox box = labelBox(*w, label);
        ASSERT_GT(box.width, 20);
        const double ppcm = w->xPixelsPerCm;
        ASSERT_NEAR(w->yPixelsPerCm, ppcm, 1e-9) << "one axis unit is the same length both ways";
        const double halfGap = box.width * 1.25 / 2 / ppcm;   // axis units
        const double kept = box.lineHeight * 0.25 / ppcm;      // half the kept height
        const double ca = std::cos(angle * M_PI / 180), sa = std::sin(angle * M_PI / 180);
        // A point s along the text and t across it (towards its top), axis units.
        const auto point = [&](double s, double t) {
            return QPointF(5 + s * ca - t * sa, 4 + s * sa + t * ca);
        };
        const auto line = [&](RWindow &win, QPainter *p, double t) {
            const QPointF a = point(-4, t), b = point(4, t);
            win.drawLine(p, nullptr, a.x(), a.y(), b.x(), b.y(), 0, 0, 0);
        };

        QPainter painter(&image);
        w->setPainterClip(&painter, -1, -1);
        w->drawContourLabels(&painter, nullptr, {label});
        const double outside = kept + 3 / ppcm;
        line(*w, &painter, 0);
        line(*w, &painter, outside);
        painter.end();

        const QColor black = w->palette.colorAt(0), text = w->palette.colorAt(4);
        // Whether the colour is within a pixel of the point s along, t across.
        const auto near = [&](double s, double t, const QColor &color) {
            const QPointF p = point(s, t);
            const int px = w->toPixelX(p.x()), py = w->toPixelY(p.y());
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (image.pixelColor(px + dx, py + dy) == color)
                        return true;
            return false;
        };
        int lineInside = 0, textInside = 0;
        const double step = 1 / ppcm;
        for (double s = -halfGap + 3 * step; s <= halfGap - 3 * step; s += step) {
            lineInside += near(s, 0, black);
            textInside += near(s, 0, text);
        }
        EXPECT_EQ(lineInside, 0) << "no line within the widened box";
        EXPECT_GT(textInside, 0) << "the label is painted";
        // Beyond the box the line goes on; outside the kept middle half of
        // the line height it passes over the text.
        int beyond = 0, over = 0, samples = 0;
        for (double s : {-halfGap - 3 * step, halfGap + 3 * step})
            beyond += near(s, 0, black);
        for (double s = -halfGap / 2; s <= halfGap / 2; s += step, ++samples)
            over += near(s, outside, black);
        EXPECT_EQ(beyond, 2);
        EXPECT_GT(over, samples * 3 / 4);
    }
}

// The window's transform and palette as the estimation layer sees them.
TEST(WindowContours, AdaptersLendTheTransformAndThePalette)
{
    const RProjector linear(0, 10, 0, 8, RProjector::Linear, RProjector::Linear);
    const RProjector logX(1, 1000, 0, 8, RProjector::Logarithmic, RProjector::Linear);
    EXPECT_FALSE(RProjectorPoints(&linear).projects());
    EXPECT_FALSE(RProjectorPoints(nullptr).projects());
    ASSERT_TRUE(RProjectorPoints(&logX).projects());

    // Lines traced in data units on a logarithmic x axis go to log10 and back.
    Hill hill;
    const double x[3] = {10, 100, 1000};
    RContourTracer tracer(x, 3, hill.y, 3, hill.grid, RContourLevel(4, 0, 0, 0, 1, 0, 10, -1));
    ASSERT_EQ(tracer.lineCount(), 1);
    const RProjectorPoints points(&logX);
    const QPointF before = tracer.line(0)->points()[1];
    tracer.project(&points);
    const QPointF after = tracer.line(0)->points()[1];
    EXPECT_DOUBLE_EQ(after.x(), std::log10(before.x()));
    EXPECT_DOUBLE_EQ(after.y(), before.y());
    double u = after.x(), v = after.y();
    ASSERT_TRUE(points.unproject(u, v));
    EXPECT_NEAR(u, before.x(), 1e-9 * before.x());

    RColorPalette palette;
    palette.setValueRange(0, 10);
    EXPECT_DOUBLE_EQ(RPaletteLevels(&palette).valueToIndex(5), palette.valueToIndex(5));
    EXPECT_EQ(RPaletteLevels(nullptr).valueToIndex(5), -1);
}

// A contoured analytic field to look at: two hills of different height and
// a hollow, bands in the colours of their levels, labelled lines. The PNG
// and the EPS are written beside the test program; Ghostscript must run the
// EPS without an error.
TEST(WindowContours, SamplePicture)
{
    constexpr int nx = 61, ny = 41;
    std::vector<double> x(nx), y(ny), grid(nx * ny);
    for (int i = 0; i < nx; ++i)
        x[i] = 10.0 * i / (nx - 1);
    for (int j = 0; j < ny; ++j)
        y[j] = 8.0 * j / (ny - 1);
    const auto hill = [](double u, double v, double u0, double v0, double r, double h) {
        return h * std::exp(-((u - u0) * (u - u0) + (v - v0) * (v - v0)) / (r * r));
    };
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            grid[j * nx + i] = hill(x[i], y[j], 3, 4.5, 2, 10) + hill(x[i], y[j], 7.5, 3, 1.5, 6) -
                               hill(x[i], y[j], 7, 7, 1, 3);
    // Two missing cells on the flank of the left hill.
    grid[20 * nx + 20] = grid[20 * nx + 21] = -1e10;

    QMap<double, RContourLevel> levels;
    for (int k = -2; k <= 9; ++k) {
        const bool major = k % 2 == 0;
        levels.insert(k, RContourLevel(k, 0, 0, major ? 2 : 0, major ? 1 : 0, 0, 9,
                                       RContourLevel::LevelColor));
    }

    QImage image = whiteImage(1280, 960);
    RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
    RWindow w(nullptr, 0.0, 10.0, 20.0, 2.0, 0.0, 8.0, 16.0, 2.0, &image);
    w.palette.setValueRange(-3, 10);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        w.drawContours(&painter, nullptr, x.data(), nx, y.data(), ny, grid.data(), levels, nullptr,
                       nullptr, 3.0);
        w.drawFrameOutline(&painter, nullptr, 0, 1);
    }
    const QString png = QDir::current().filePath(QStringLiteral("windowcontours_sample.png"));
    EXPECT_TRUE(image.save(png)) << png.toStdString();

    const QString eps = QDir::current().filePath(QStringLiteral("windowcontours_sample.eps"));
    RPostScriptWriter::setPrologPath(pscheck::sourceProlog());
    RPostScriptWriter writer;
    QRect box;
    box.setCoords(0, 800, 600, 0);
    ASSERT_EQ(writer.open(eps, true, box, 1.0, true), HUX::NoErr);
    ASSERT_EQ(w.beginPostScript(&writer), HUX::NoErr);
    w.drawContours(nullptr, &writer, x.data(), nx, y.data(), ny, grid.data(), levels, nullptr,
                   nullptr, 3.0);
    w.drawFrameOutline(nullptr, &writer, 0, 1);
    ASSERT_EQ(writer.finish(), HUX::NoErr);
    RPostScriptWriter::setPrologPath(QString());

    if (pscheck::ghostscript().isEmpty())
        GTEST_SKIP() << "gs is not installed";
    QString output;
    const QString rendered =
        QDir::current().filePath(QStringLiteral("windowcontours_sample_eps.png"));
    EXPECT_TRUE(pscheck::runGhostscript({QStringLiteral("-sDEVICE=png16m"), QStringLiteral("-r72"),
                                         QStringLiteral("-dEPSCrop"),
                                         QStringLiteral("-sOutputFile=") + rendered, eps},
                                        &output))
        << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("Error"))) << output.toStdString();
}

} // namespace

} // namespace windowcontours_test
