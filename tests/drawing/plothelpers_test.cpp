/*
 * Checks the drawing helpers one by one, from angles and line outlines through colours, grid nodes
 * and profiles to image files, against values worked by hand or computed a second time in Python.
 * Where a reference script is used, the test pastes its inputs into the script text,
 * runPythonNumbers returns the printed numbers as one flat list, and the test slices that list in
 * the order the script printed it. Output buffers are often filled beforehand with marker values,
 * so that an element the helper failed to write, or should not have written, shows up. The image
 * tests each write into their own temporary folder and read the result back, with ImageMagick's
 * identify as a second reader where it is needed.
 */
#include "plothelpers.h"

#include "huxerror.h"
#include "rtextbox.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPolygon>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace plothelpers_test {

using testsupport::pythonList;
using testsupport::runPythonNumbers;

namespace {

// Kept in double so that outlines can be compared to 1e-12. The integer QPolygon variants are
// checked by tests of their own.
struct Point
{
    double x, y;
};

// ---------------------------------------------------------------- directions

TEST(PlotHelpersDirection, AnglesOfVectors)
{
    struct Case
    {
        // xs and ys multiply the two components of the vector, and the length test sees the scaled
        // vector: 0.0001 with a scale of 10 becomes 0.001, which is past the 0.0005 limit, so that
        // case yields 45 and not 0.
        double x0, y0, x1, y1, xs, ys, angle;
    };
    const Case cases[] = {
        {0, 0, 1, 1, 1, 1, 45},
        {0, 0, -1, 0, 1, 1, 180},
        {0, 0, 0, -1, 1, 1, 270},
        {0, 0, 0, 1, 1, 1, 90},
        {0, 0, -1, -1, 1, 1, 225},
        {0, 0, 1, -1, 1, 1, 315},
        {0, 0, std::sqrt(3.0), 1, 1, 1, 30},
        {0, 0, -std::sqrt(3.0), 1, 1, 1, 150},
        {5, 5, 6, 6, 1, -1, 315}, // a y scale of -1 flips the axis
        {0, 0, 1, 1, 2, 2, 45},
        {0, 0, 1, 2, 2, 1, 45},   // the scales apply before the angle
        // shorter than 0.0005 on both axes
        {0, 0, 0.0001, 0.0001, 1, 1, 0},
        {0, 0, 0.0004, -0.0005, 1, 1, 0},
        {0, 0, 0.0001, 0.0001, 10, 10, 45}, // but scaled it is long enough
        // steeper than 2000:1 is vertical whatever the sign of dx
        {0, 0, 0.001, 10, 1, 1, 90},
        {0, 0, -0.001, 10, 1, 1, 90},
        {0, 0, -0.001, -10, 1, 1, 270},
        {0, 0, 0.001, -10, 1, 1, 270},
        // an angle just below 0 stays inside 0..360
        {0, 0, 1, -1e-18, 1, 1, 0},
        {3, 4, 3, 4, 1, 1, 0},
    };
    for (const Case &c : cases) {
        const double a = directionAngle(c.x0, c.y0, c.x1, c.y1, c.xs, c.ys);
        // Angles are in degrees and grow from the positive x axis towards positive y, as the 90
        // for (0, 1) shows. The coordinates in the message identify the row, since these cases
        // carry no name.
        EXPECT_NEAR(a, c.angle, 1e-12) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
        EXPECT_GE(a, 0.0);
        // The upper bound is strict because of the -1e-18 case: adding 360 to so tiny a negative
        // angle rounds to exactly 360.0 in double, which has to come back as 0.
        EXPECT_LT(a, 360.0);
    }
    // Steeper than 2000:1 but not by much: still the true angle.
    EXPECT_NEAR(directionAngle(0, 0, 0.01, 10, 1, 1), std::atan(1000.0) * 180 / M_PI, 1e-12);
}

// ---------------------------------------------------------------- bands

std::vector<Point> band(const std::vector<Point> &line, double w, std::vector<double> *dx = nullptr,
                        std::vector<double> *dy = nullptr)
{
    // polylineBand takes its coordinates as separate x and y arrays, so the points are split up
    // here and put together again after the call.
    const int n = static_cast<int>(line.size());
    std::vector<double> x, y;
    for (const Point &p : line) {
        x.push_back(p.x);
        y.push_back(p.y);
    }
    // The ring holds n points along one side, n back along the other and the first point once more
    // to close it, so a line of 3 points needs 7 slots. The marker 12345 is far from every
    // expected coordinate, so a slot left unwritten fails the comparison.
    std::vector<double> ox(2 * n + 1, 12345.0), oy(2 * n + 1, 12345.0);
    // The optional vectors get their size here, before the call below takes their data pointers;
    // they hold one offset per line point, not one per outline point.
    if (dx)
        dx->assign(n, 12345.0);
    if (dy)
        dy->assign(n, 12345.0);
    const int m = polylineBand(x.data(), y.data(), n, ox.data(), oy.data(), w,
                               dx ? dx->data() : nullptr, dy ? dy->data() : nullptr);
    // An ASSERT would not compile here, because googletest's fatal assertions need a function that
    // returns void. A wrong count is therefore only recorded, and the size check in expectOutline
    // then stops the comparison of points.
    EXPECT_EQ(m, 2 * n + 1);
    std::vector<Point> out;
    for (int i = 0; i < m; ++i)
        out.push_back({ox[i], oy[i]});
    return out;
}

// Points are compared in order, so the outline must start at the same corner and run the same way
// round, not merely cover the same shape.
void expectOutline(const std::vector<Point> &got, const std::vector<Point> &want, double tol,
                   const std::string &what)
{
    // This leaves only the helper, not the calling test, which goes on with its next case. It has
    // to come first, because the loop below indexes both vectors with the size of one.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, tol) << what << " point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, tol) << what << " point " << i;
    }
}

TEST(PlotHelpersBand, HandCheckedOutlines)
{
    struct Case
    {
        const char *name;
        std::vector<Point> line;
        double w;
        std::vector<Point> outline;
    };
    // The segment from (1, 0) to (2, 0.05) has the direction (1, 0.05) / sqrt(1.0025), so its left
    // normal is (-oy, ox), about (-0.0499, 0.9988). The middle point is moved by that normal alone
    // and no miter is worked out for it.
    const double ox = 1.0 / std::sqrt(1.0025); // w = 1 along slope 0.05
    const double oy = ox * 0.05;
    const std::vector<Case> cases = {
        {"straight", {{0, 0}, {1, 0}, {2, 0}}, 1,
         {{0, 1}, {1, 1}, {2, 1}, {2, -1}, {1, -1}, {0, -1}, {0, 1}}},
        {"straight backwards", {{2, 0}, {1, 0}, {0, 0}}, 1,
         {{2, -1}, {1, -1}, {0, -1}, {0, 1}, {1, 1}, {2, 1}, {2, -1}}},
        {"two points", {{0, 0}, {0, 2}}, 0.5, {{-0.5, 0}, {-0.5, 2}, {0.5, 2}, {0.5, 0}, {-0.5, 0}}},
        // The corner of a right turn into a vertical segment; the last point
        // takes the vertical segment's offsets.
        {"corner", {{0, 0}, {1, 0}, {1, 1}}, 0.1,
         {{0, 0.1}, {0.9, 0.1}, {0.9, 1}, {1.1, 1}, {1.1, -0.1}, {0, -0.1}, {0, 0.1}}},
        // Slopes closer than 0.1: plain offsets of the following segment.
        {"nearly straight", {{0, 0}, {1, 0}, {2, 0.05}}, 1,
         {{0, 1}, {1 - oy, ox}, {2 - oy, 0.05 + ox}, {2 + oy, 0.05 - ox}, {1 + oy, -ox}, {0, -1},
          {0, 1}}},
        // Two steep segments (slopes 100 and -100): plain offsets, which for
        // steep segments are horizontal.
        {"both steep", {{0, 0}, {0.01, 1}, {0, 2}}, 0.1,
         {{-0.1, 0}, {-0.09, 1}, {-0.1, 2}, {0.1, 2}, {0.11, 1}, {0.1, 0}, {-0.1, 0}}},
    };
    // At 1e-12 the steep case tells a purely horizontal offset from the true normal: for slope 100
    // and w = 0.1 the normal would be about (-0.099995, 0.001), while the expected shift is
    // exactly (-0.1, 0).
    for (const Case &c : cases)
        expectOutline(band(c.line, c.w), c.outline, 1e-12, c.name);
}

// The miters of interior points are the intersections of the two offset lines
// on each side, computed here with numpy from the segments' unit normals and
// a linear solve rather than from slopes and intercepts.
TEST(PlotHelpersBand, MitersMatchOffsetLineIntersections)
{
    struct Case
    {
        // The lines here turn sharply enough, and their sloping segments stay flat enough, to need
        // real miters; the shortcuts for nearly straight and very steep pairs are covered by the
        // hand-checked outlines.
        const char *name;
        std::vector<Point> line;
        double w;
    };
    const std::vector<Case> cases = {
        {"zigzag", {{0, 0}, {2, 1}, {4, 0}, {5, 3}}, 0.5},
        {"into and out of a vertical", {{0, 0}, {1, 0}, {1, 1}, {3, 2}}, 0.1},
        {"leftwards", {{3, 0}, {2, 2}, {0, 1}}, 0.25},
        {"down a vertical, then left", {{0, 0}, {0, -2}, {-1, -2.5}}, 0.2},
        {"steep but below 50", {{0, 0}, {1, 30}, {2, 30}}, 0.3},
        {"sharp turn back", {{0, 0}, {4, 1}, {0, 3}}, 0.2},
    };
    for (const Case &c : cases) {
        std::vector<double> x, y;
        for (const Point &p : c.line) {
            x.push_back(p.x);
            y.push_back(p.y);
        }
        // For an interior point the script solves a0 + t * u0 = b0 + s * u1, which is why the
        // columns of the matrix are u0 and -u1, and walks t along the first offset line. The ring
        // is joined as left side, reversed right side and first point, the order polylineBand
        // writes. The two-argument arg() fills %1 and %2 in one go, and 17 digits carry w over
        // without loss.
        const QString script = QStringLiteral(R"(
import numpy as np
x = np.array(%1); y = np.array(%2); w = %3
p = np.stack([x, y], axis=1)
d = p[1:] - p[:-1]
u = d / np.linalg.norm(d, axis=1)[:, None]
nl = np.stack([-u[:, 1], u[:, 0]], axis=1) * w
out = []
for side in (1.0, -1.0):
    pts = [p[0] + side * nl[0]]
    for i in range(1, len(p) - 1):
        a0 = p[i - 1] + side * nl[i - 1]
        b0 = p[i] + side * nl[i]
        t = np.linalg.solve(np.stack([u[i - 1], -u[i]], axis=1), b0 - a0)
        pts.append(a0 + t[0] * u[i - 1])
    pts.append(p[-1] + side * nl[-1])
    out.append(pts)
ring = out[0] + out[1][::-1] + [out[0][0]]
print(' '.join('%r %r' % (float(q[0]), float(q[1])) for q in ring))
)")
                                   .arg(pythonList(x), pythonList(y))
                                   .arg(c.w, 0, 'g', 17);
        bool ok = false;
        const std::vector<double> ref = runPythonNumbers(script, &ok);
        ASSERT_TRUE(ok) << c.name;
        std::vector<Point> want;
        // The script prints x and y alternately. Testing i + 1 keeps the loop inside the vector
        // even for an odd count, and expectOutline would then report the difference in size.
        for (size_t i = 0; i + 1 < ref.size(); i += 2)
            want.push_back({ref[i], ref[i + 1]});
        // The tolerance is wider than for the hand-checked outlines because both sides now carry
        // rounding, from the linear solve here and from slopes and intercepts in the helper.
        expectOutline(band(c.line, c.w), want, 1e-9, c.name);
    }
}

TEST(PlotHelpersBand, OffsetsPerPointAndShortLines)
{
    std::vector<double> dx, dy;
    // The returned outline is dropped, since the same corner is compared point by point in
    // HandCheckedOutlines; only the two offset vectors matter here.
    band({{0, 0}, {1, 0}, {1, 1}}, 0.1, &dx, &dy);
    // dx receives the y offset and dy the x offset; the last point repeats
    // the last segment's.
    const std::vector<double> wantDx = {0, 0.1, 0.1}, wantDy = {0.1, 0, 0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(dx[i], wantDx[i], 1e-15) << i;
        EXPECT_NEAR(dy[i], wantDy[i], 1e-15) << i;
    }

    // One point (or none) gives no outline and writes nothing.
    for (int n : {0, 1}) {
        const double x[1] = {1}, y[1] = {2};
        // Three slots are what a ring for one point would take by the 2n + 1 rule, so a helper
        // that treated one point as a line would overwrite the sevens within bounds and be
        // noticed.
        double ox[3] = {7, 7, 7}, oy[3] = {7, 7, 7}, ddx[1] = {7}, ddy[1] = {7};
        EXPECT_EQ(polylineBand(x, y, n, ox, oy, 1.0, ddx, ddy), 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(ox[i] == 7 && oy[i] == 7) << n;
        EXPECT_TRUE(ddx[0] == 7 && ddy[0] == 7) << n;
        // The polygon starts with two points, so being empty afterwards shows that the call
        // cleared it and did not just return early.
        QPolygon poly(QVector<QPoint>{QPoint(1, 1), QPoint(2, 2)});
        polylineBandPolygon(x, y, n, &poly, 1.0);
        EXPECT_TRUE(poly.isEmpty()) << n;
    }
}

TEST(PlotHelpersBand, PolygonTruncatesTowardZero)
{
    const double x[] = {0.9, 10.5}, y[] = {-0.2, -0.2};
    // The stale point (99, 99) must vanish: the result replaces what the polygon held and is not
    // appended to it.
    QPolygon poly(QVector<QPoint>{QPoint(99, 99)});
    std::vector<double> dx(2), dy(2);
    polylineBandPolygon(x, y, 2, &poly, 2.7, dx.data(), dy.data());
    // Left at y = 2.5, right at y = -2.9: truncation gives -2, not -3.
    const QPolygon want({QPoint(0, 2), QPoint(10, 2), QPoint(10, -2), QPoint(0, -2), QPoint(0, 2)});
    EXPECT_EQ(poly, want);
    // Only the polygon is cut to integers. The offsets handed back keep their fractions, so the
    // full 2.7 is expected here.
    EXPECT_DOUBLE_EQ(dy[0], 2.7);
    EXPECT_DOUBLE_EQ(dx[1], 0.0);
}

// ---------------------------------------------------------------- boxes

RTextBox sampleBox()
{
    // A 40.8 x 20 box in the text's own frame, y pointing down: bottom at
    // 5.5, top at -14.5.
    RTextBox box;
    // The fifth corner repeats the first, so the box is a closed ring like the polygons made from
    // it. The corners must agree with the width and line height set below: 30.2 + 10.6 = 40.8 and
    // 5.5 + 14.5 = 20.
    const double xs[5] = {-10.6, 30.2, 30.2, -10.6, -10.6};
    const double ys[5] = {5.5, 5.5, -14.5, -14.5, 5.5};
    for (int i = 0; i < 5; ++i) {
        box.x[i] = xs[i];
        box.y[i] = ys[i];
    }
    box.width = 40.8;
    box.lineHeight = 20;
    return box;
}

TEST(PlotHelpersBox, RotatedBoxCornersAndFactors)
{
    const RTextBox box = sampleBox();
    struct Case
    {
        const char *name;
        double angle, xf, yf;
        QPolygon want;
    };
    const Case cases[] = {
        // Corners truncated toward zero, then moved to the centre (100, 200).
        {"plain", 0, 1, 1,
         QPolygon(QVector<QPoint>{QPoint(90, 205), QPoint(130, 205), QPoint(130, 186), QPoint(90, 186),
                   QPoint(90, 205)})},
        // An eighth of the width (5.1) wider on each side; a quarter of the
        // line height (5) lower at the top and higher at the bottom.
        {"factors", 0, 1.25, 0.5,
         QPolygon(QVector<QPoint>{QPoint(85, 200), QPoint(135, 200), QPoint(135, 191), QPoint(85, 191),
                   QPoint(85, 200)})},
        // A quarter turn: (u, v) goes to (v, -u), so the box's right side
        // points up the page.
        {"quarter turn", 90, 1, 1,
         QPolygon(QVector<QPoint>{QPoint(105, 210), QPoint(105, 170), QPoint(86, 170), QPoint(86, 210),
                   QPoint(105, 210)})},
        {"half turn", 180, 1, 1,
         QPolygon(QVector<QPoint>{QPoint(110, 195), QPoint(70, 195), QPoint(70, 214), QPoint(110, 214),
                   QPoint(110, 195)})},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rotatedBoxPolygon(c.angle, 100, 200, &box, c.xf, c.yf), c.want) << c.name;

    // 30 degrees, against the corners turned by hand: (30.2, 5.5) ->
    // (30.2 cos + 5.5 sin, 5.5 cos - 30.2 sin) = (28.90, -10.34).
    const QPolygon turned = rotatedBoxPolygon(30, 0, 0, &box, 1, 1);
    // The size must be right before turned[1] is read below, hence a fatal check.
    ASSERT_EQ(turned.size(), 5);
    EXPECT_EQ(turned[1], QPoint(28, -10));
    // The ring has to stay closed after turning; the first and last corners start from equal
    // coordinates and must end on the same pixel.
    EXPECT_EQ(turned.first(), turned.last());
}

// The expected corner is the centre minus half the size in integer division, minus one more: for x
// = 10 and width 4 that is 10 - 2 - 1 = 7, and width 5 gives 7 as well because 5 / 2 is 2. The
// size itself passes through unchanged.
TEST(PlotHelpersBox, CentredRectangles)
{
    struct Case
    {
        int cx, cy, w, h;
        QRect want;
    };
    const Case cases[] = {
        {10, 20, 4, 6, QRect(7, 16, 4, 6)},
        {10, 20, 5, 7, QRect(7, 16, 5, 7)},
        {0, 0, 1, 1, QRect(-1, -1, 1, 1)},
        {-10, -20, 3, 3, QRect(-12, -22, 3, 3)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(centredRect(c.cx, c.cy, c.w, c.h), c.want) << c.cx << "," << c.cy;
}

// ---------------------------------------------------------------- texts

TEST(PlotHelpersText, ExtentEstimateCountsMarkers)
{
    struct Case
    {
        const char *text;
        // At 28.35 points each counted character adds 0.6 to the width, on top of a fixed 0.1, so
        // "abc" gives 3 * 0.6 + 0.1 = 1.9. Half the size halves the character part and the height
        // but not the 0.1, which gives 0.9 + 0.1 and 0.625.
        double points, width, height;
    };
    const Case cases[] = {
        {"abc", 28.35, 1.9, 1.25},
        {"~^a", 28.35, 0.75 * 0.6 + 0.1, 1.25},     // counts as 0.75 characters
        {"x~_2", 28.35, 1.75 * 0.6 + 0.1, 1.25},
        {"~$a~#", 28.35, 0.6 + 0.1, 1.25},          // symbol codes take no room
        {"~$ab~#~^2", 28.35, 2.75 * 0.6 + 0.1, 1.25},
        {"10~%", 28.35, 4 * 0.6 + 0.1, 1.25},       // the per-mille code counts
        {"", 28.35, 0.1, 1.25},
        {"abc", 14.175, 0.9 + 0.1, 0.625},
    };
    for (const Case &c : cases) {
        // Both start at 0, which no case expects, so an output the estimate leaves unset fails the
        // comparison.
        double w = 0, h = 0;
        estimateTextExtent(QString::fromUtf8(c.text), c.points, &w, &h);
        EXPECT_NEAR(w, c.width, 1e-12) << c.text;
        EXPECT_NEAR(h, c.height, 1e-12) << c.text;
    }
    EXPECT_DOUBLE_EQ(deviceFontScale(2.0), 2.25);
}

// ---------------------------------------------------------------- colours

TEST(PlotHelpersColour, LegacyCodes)
{
    // Pairs of code and expected index. Codes up to 3 map to themselves but never go below -2; 4
    // and 5 jump to 5 and 7, and anything larger stays at 7.
    const int cases[][2] = {{-5, -2}, {-2, -2}, {-1, -1}, {0, 0}, {1, 1}, {2, 2},
                            {3, 3},   {4, 5},   {5, 7},   {6, 7}, {1000, 7}};
    for (const auto &c : cases)
        EXPECT_EQ(legacyColorIndex(c[0]), c[1]) << c[0];
}

// In colour the index runs linearly from the higher end of the interval to the lower: layer 1 of 4
// between 145 and 159 gives 159 - 14 * 1/3 = 154.33. A single layer leaves n - 1 = 0 as divisor
// and so needs its own answer, which is the higher end in both directions.
TEST(PlotHelpersColour, LayerColours)
{
    struct Case
    {
        int i, n, first, last;
        bool colour;
        double want;
    };
    // In the grey rows the ramp falls from 29.6 for the first layer to 20.8 for the last. Layer -1
    // of 2 would continue it upwards to 29.6 + 8.8 = 38.4, and the expected 30 shows that the grey
    // value has a ceiling too.
    const Case cases[] = {
        {0, 4, 145, 159, true, 159},
        {1, 4, 145, 159, true, 145 + 28.0 / 3},
        {2, 4, 145, 159, true, 145 + 14.0 / 3},
        {3, 4, 145, 159, true, 145},
        {0, 1, 145, 159, true, 159},
        // topography runs the other way
        {0, 4, 176, 162, true, 162},
        {3, 4, 176, 162, true, 176},
        {0, 1, 176, 162, true, 176},
        // outside 0..n-1 clamped to the interval
        {-1, 4, 145, 159, true, 159},
        {5, 4, 145, 159, true, 145},
        {-1, 4, 176, 162, true, 162},
        // grey ramp
        {0, 4, 145, 159, false, 29.6},
        {3, 4, 145, 159, false, 20.8},
        {0, 1, 145, 159, false, 29.6},
        {1, 1, 145, 159, false, 20.8},
        {0, 0, 145, 159, false, 23.2},
        {-1, 2, 145, 159, false, 30},
    };
    // 1e-5 leaves room for the single precision constants, whose error is below 1e-6 at this size;
    // the exact check after the loop pins one of them down.
    for (const Case &c : cases)
        EXPECT_NEAR(layerColorIndex(c.i, c.n, c.first, c.last, c.colour), c.want, 1e-5)
            << c.i << " of " << c.n << (c.colour ? " colour" : " grey");
    // The grey constants are single precision: 1.85f * 16, not 29.6.
    EXPECT_EQ(layerColorIndex(0, 4, 145, 159, false), static_cast<double>(29.6f));
}

} // namespace

namespace {

// ---------------------------------------------------------------- grid nodes

struct Grid
{
    // Both vectors have one entry per node, so positions[k] and scales[k] belong together.
    std::vector<double> positions, scales;
    double largest = 0;
};

Grid grid(const std::vector<double> &values, double min, double max, double percent, int n)
{
    Grid g;
    // The marker -7 lies outside the ranges used with this helper except -10..0, and no scale can
    // be negative, so a node that was skipped is bound to show in its scale.
    g.positions.assign(n, -7.0);
    g.scales.assign(n, -7.0);
    // For an empty vector data() may be null. The count of 0 passed with it is what tells the
    // helper that there is nothing to read.
    g.largest = adaptiveGridPositions(values.data(), static_cast<int>(values.size()), min, max,
                                      percent, g.positions.data(), g.scales.data(), n);
    return g;
}

// The same placement done by numpy: its own histogram, least-squares fit
// (np.polyfit), integral (np.polyint) and polynomial roots (np.roots).
// Prints the positions, then the scales, then the largest scale.
std::vector<double> numpyGrid(const std::vector<double> &values, double min, double max,
                              double percent, int n, bool *ok)
{
    // The flattening keeps the minimum and shrinks the rest: with pmin = 1 and pmax = 21, f = 5/20
    // = 0.25 and the new maximum is 1 + 0.25 * 20 = 6. The integral is then scaled to N - 1 at the
    // end of the range, so node k sits where it reaches k, and roots before the previous node are
    // dropped. Each arg() call fills the lowest marker still left, so the calls must keep the
    // order %1 to %5.
    const QString script = QStringLiteral(R"(
import numpy as np
v = np.array(%1, dtype=float); mn = %2; mx = %3; pct = %4; N = %5
u = (v - mn) / (mx - mn)
counts, _ = np.histogram(u, bins=10, range=(0.0, 1.0))
centres = (np.arange(10) + 0.5) / 10
nz = np.nonzero(counts)[0]
p = np.poly1d([1.0])
if len(nz) and nz[-1] - nz[0] + 1 >= 4:
    p = np.poly1d(np.polyfit(centres[nz[0]:nz[-1] + 1], counts[nz[0]:nz[-1] + 1], 3))
C = counts.max() if len(v) else 0.0
s = p(np.linspace(-0.1, 1.1, 13))
pmin, pmax = s.min(), s.max()
if pmin < 0.05 * C:
    p = p + (0.05 * C - pmin); pmax += 0.05 * C - pmin; pmin = 0.05 * C
if pmax / pmin > 6:
    f = 5 * pmin / (pmax - pmin)
    c = p.coeffs * f
    c[-1] += (1 - f) * pmin
    p = np.poly1d(c)
I = np.polyint(p)
I = I * ((N - 1) / I(1.0))
nodes = [0.0]
for k in range(1, N - 1):
    r = np.roots((I - k).coeffs)
    r = sorted(x.real for x in r if abs(x.imag) < 1e-9 and x.real >= nodes[-1] - 1e-12 and x.real <= 1 + 1e-12)
    nodes.append(r[0])
nodes.append(1.0)
nodes = np.array(nodes)
dens = p(nodes)
scales = abs(mx - mn) * pct * 0.01 * dens.max() / dens
pos = mn + (mx - mn) * nodes
print(' '.join(repr(float(x)) for x in list(pos) + list(scales) + [scales.max()]))
)")
                               .arg(pythonList(values))
                               .arg(min, 0, 'g', 17)
                               .arg(max, 0, 'g', 17)
                               .arg(percent, 0, 'g', 17)
                               .arg(n);
    return runPythonNumbers(script, ok);
}

std::vector<double> clusteredValues(int n, double centre, double spread, double lo, double hi,
                                    int uniform)
{
    // The fixed seed gives the same values on each run. The distributions may differ between
    // standard libraries, which does no harm because the helper and the numpy reference receive
    // the same vector.
    std::mt19937 rng(7);
    std::normal_distribution<double> dense(centre, spread);
    std::uniform_real_distribution<double> flat(lo, hi);
    std::vector<double> v;
    // Values outside lo..hi are drawn again, so n counts accepted values only. The centre must lie
    // near enough to the range, or this loop would hardly ever finish.
    while (static_cast<int>(v.size()) < n) {
        const double x = dense(rng);
        if (x >= lo && x <= hi)
            v.push_back(x);
    }
    // The flat share comes on top of n, so the result holds n + uniform values. It puts a thin
    // background under the cluster.
    for (int i = 0; i < uniform; ++i)
        v.push_back(flat(rng));
    return v;
}

TEST(PlotHelpersGrid, MatchesNumpyPlacement)
{
    struct Case
    {
        const char *name;
        std::vector<double> values;
        double min, max, percent;
        int n;
    };
    const std::vector<Case> cases = {
        {"dense near the start", clusteredValues(300, 2.0, 0.8, 0, 10, 100), 0, 10, 5, 15},
        {"dense in the middle", clusteredValues(500, 45.0, 6.0, 20, 80, 50), 20, 80, 2.5, 25},
        {"mild slope", clusteredValues(100, 900, 300, 0, 1000, 200), 0, 1000, 10, 8},
        {"two nodes", clusteredValues(200, 2.0, 0.8, 0, 10, 10), 0, 10, 5, 2},
        // Missing values and values outside the range are not counted.
        {"outside values", [] {
             std::vector<double> v = clusteredValues(200, -3.0, 1.0, -10, 0, 40);
             // -1e10, -50 and 25 lie outside -10..0, but 0.0 is exactly the upper end.
             // np.histogram counts that edge in its last bin, so the helper has to include it too.
             v.insert(v.end(), {-1e10, -50, 25, 0.0});
             return v;
         }(), -10, 0, 4, 12},
    };
    for (const Case &c : cases) {
        bool ok = false;
        const std::vector<double> ref = numpyGrid(c.values, c.min, c.max, c.percent, c.n, &ok);
        ASSERT_TRUE(ok) << c.name;
        // n positions, n scales and the largest scale. The check is fatal because the slices below
        // read up to ref[2 * c.n].
        ASSERT_EQ(ref.size(), static_cast<size_t>(2 * c.n + 1)) << c.name;
        const Grid g = grid(c.values, c.min, c.max, c.percent, c.n);
        const double span = c.max - c.min;
        for (int k = 0; k < c.n; ++k) {
            // Positions are allowed an error relative to the span, since a position may itself be
            // 0, while scales are never 0 here and use their own size.
            EXPECT_NEAR(g.positions[k], ref[k], 1e-7 * span) << c.name << " node " << k;
            EXPECT_NEAR(g.scales[k], ref[c.n + k], 1e-7 * ref[c.n + k]) << c.name << " scale " << k;
        }
        EXPECT_NEAR(g.largest, ref[2 * c.n], 1e-7 * ref[2 * c.n]) << c.name;
    }
}

TEST(PlotHelpersGrid, NodesFollowTheData)
{
    // Density falling linearly from 0 to 10 (19:1 across the bins): x =
    // 10 (1 - sqrt(u)) for evenly spread u.
    std::vector<double> values;
    // The half step keeps u off 0 and 1, so no value falls on an end of the range. The first
    // tenth, x < 1, needs sqrt(u) > 0.9 and so gets 190 of the 1000 values; the last gets those
    // with u below 0.01, which are 10.
    for (int i = 0; i < 1000; ++i)
        values.push_back(10.0 * (1.0 - std::sqrt((i + 0.5) / 1000.0)));
    const int n = 15;
    const Grid g = grid(values, 0, 10, 5, n);
    // The comparison is exact: the end nodes must be the ends of the range themselves and not
    // roots that merely come close to them.
    EXPECT_EQ(g.positions.front(), 0.0);
    EXPECT_EQ(g.positions.back(), 10.0);
    // The percentage is taken of the whole range: 5 percent of 10 is 0.5.
    const double base = 10 * 5 / 100.0;
    for (int k = 1; k < n; ++k) {
        EXPECT_GT(g.positions[k], g.positions[k - 1]) << k;
        EXPECT_GT(g.scales[k], g.scales[k - 1]) << k;
        // A comparison of two gaps needs three nodes, so it can only start at k = 2.
        if (k > 1) {
            EXPECT_GT(g.positions[k] - g.positions[k - 1], g.positions[k - 1] - g.positions[k - 2])
                << k;
        }
    }
    // The densest node, the first, gets the base scale.
    EXPECT_NEAR(g.scales.front(), base, 1e-12);
    // With a falling density the last node is the sparsest, so the returned maximum must be the
    // very value stored there.
    EXPECT_EQ(g.largest, g.scales.back());
    // The density is flattened to 6:1 over -0.1..1.1, so inside 0..1 the
    // scales differ by less; without the flattening they would by ~19:1.
    const double ratio = g.scales.back() / g.scales.front();
    EXPECT_GT(ratio, 3.0);
    EXPECT_LT(ratio, 6.0);
}

TEST(PlotHelpersGrid, EvenSpacingWithoutAShape)
{
    struct Case
    {
        const char *name;
        std::vector<double> values;
    };
    std::vector<double> uniform;
    // The values sit at 0.05, 0.15 and so on, ten to each tenth of the range and none on a bin
    // edge, where rounding could move one into the next bin and spoil the even counts.
    for (int i = 0; i < 100; ++i)
        uniform.push_back(i * 0.1 + 0.05);
    const std::vector<Case> cases = {
        {"no values", {}},
        {"only outside values", {-1e10, -1, 11, 1e10}},
        {"one value per tenth", uniform},
        // Too few filled bins for a cubic: the fit is given up.
        {"all in one bin", std::vector<double>(50, 4.4)},
        {"three bins", {3.1, 3.2, 4.5, 4.6, 4.7, 5.5}},
    };
    for (const Case &c : cases) {
        // Eleven nodes over 0..10 put node k at exactly k when spacing is even, and with 5 percent
        // each scale is 10 * 0.05 = 0.5. A cubic has four coefficients, so the three filled bins
        // of the last case cannot fix one.
        const Grid g = grid(c.values, 0, 10, 5, 11);
        for (int k = 0; k < 11; ++k) {
            EXPECT_NEAR(g.positions[k], k, 1e-9) << c.name << " node " << k;
            EXPECT_NEAR(g.scales[k], 0.5, 1e-9) << c.name << " scale " << k;
        }
        EXPECT_NEAR(g.largest, 0.5, 1e-9) << c.name;
    }
    // With two nodes there is nothing between the ends to place, so the positions are compared
    // exactly.
    const Grid two = grid(uniform, 0, 10, 5, 2);
    EXPECT_EQ(two.positions, (std::vector<double>{0, 10}));
    EXPECT_NEAR(two.scales[0], 0.5, 1e-9);
    EXPECT_NEAR(two.scales[1], 0.5, 1e-9);

    // A range without extent: every node at its one value, no scale, and
    // nothing divided by the empty span.
    const Grid point = grid({4.0, 4.0, 4.0, 4.0, 4.0}, 4, 4, 5, 5);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(point.positions[k], 4.0) << k;
        EXPECT_EQ(point.scales[k], 0.0) << k;
    }
    EXPECT_EQ(point.largest, 0.0);

    // One node is too few for a grid: the call returns 0 and must leave both outputs at their
    // markers.
    double p = -7, s = -7;
    EXPECT_EQ(adaptiveGridPositions(uniform.data(), 100, 0, 10, 5, &p, &s, 1), 0.0);
    EXPECT_TRUE(p == -7 && s == -7);
}

// ---------------------------------------------------------------- stretched axis

TEST(PlotHelpersStretch, InterpolatesAndExtrapolates)
{
    struct Axis
    {
        // The stretched positions are float while nodes and scales are double, which matters for
        // the rounding case further down. The three vectors of an axis must have equal lengths,
        // since only the node count is passed.
        const char *name;
        std::vector<double> nodes;
        std::vector<float> stretched;
        std::vector<double> scales;
    };
    const Axis up{"ascending", {0, 10, 20}, {0, 1, 3}, {5, 5, 5}};
    const Axis upScaled{"ascending, own scales", {0, 10, 20}, {0, 1, 3}, {2, 5, 4}};
    const Axis down{"descending", {20, 10, 0}, {3, 1, 0}, {4, 5, 2}};
    const Axis uneven{"uneven", {-5, -4.5, 0, 30}, {-2, -1.75, 0, 1.5}, {1, 1, 1, 10}};
    struct Case
    {
        // Cases point at the axes declared above rather than copying them, so the axes have to
        // outlive the table.
        const Axis *axis;
        double x;
        float want;
    };
    // Beyond the ends the distance is multiplied by the last argument, 10, and divided by the
    // scale of the end node: for x = 25 on the ascending axis 3 + 5 * 10 / 5 = 13, and with its
    // own scale of 4 there 3 + 5 * 10 / 4 = 15.5. On the descending axis the large x lies beyond
    // the first node, so the first scale applies.
    const Case cases[] = {
        {&up, 15, 2},     {&up, 25, 13},    {&up, -5, -10},   {&up, 0, 0},
        {&up, 10, 1},     {&up, 20, 3},     {&up, 2.5, 0.25},
        {&upScaled, 25, 15.5}, {&upScaled, -5, -25}, {&upScaled, 15, 2},
        {&down, 15, 2},   {&down, 25, 3 + 5 * 10 / 4.0}, {&down, -5, -25},
        {&down, 0, 0},    {&down, 10, 1},   {&down, 20, 3},   {&down, 5, 0.5},
        {&uneven, -4.75, -1.875f}, {&uneven, 15, 0.75}, {&uneven, -6, -12}, {&uneven, 40, 11.5},
    };
    for (const Case &c : cases) {
        const Axis &a = *c.axis;
        EXPECT_FLOAT_EQ(stretchedCoordinate(c.x, static_cast<int>(a.nodes.size()), a.nodes.data(),
                                            a.stretched.data(), a.scales.data(), 10),
                        c.want)
            << a.name << " x = " << c.x;
    }
    // The stretched positions are subtracted as floats: 1.5f - 1e8f is
    // -1e8f, so 0.999999 of the way gives 100, not 101.4999985.
    const double wide[] = {0, 1}, wideScales[] = {1, 1};
    const float wideAt[] = {1e8f, 1.5f};
    EXPECT_FLOAT_EQ(stretchedCoordinate(0.999999, 2, wide, wideAt, wideScales, 1), 100.0f);

    // A single node only extrapolates.
    const double node = 3, scale = 2;
    const float at = 1;
    // With one node the same rule serves both sides: 1 + (4 - 3) * 10 / 2 = 6, and one unit below
    // the node 1 - 5 = -4.
    EXPECT_FLOAT_EQ(stretchedCoordinate(4, 1, &node, &at, &scale, 10), 6);
    EXPECT_FLOAT_EQ(stretchedCoordinate(2, 1, &node, &at, &scale, 10), -4);
}

// ---------------------------------------------------------------- profiles

constexpr int Levels = 100;

// The deeper station has values down to level 7 and the shallower to level 3, so levels 4 to 7 are
// to be filled in the temperature and salinity rows.
TEST(PlotHelpersProfiles, CompletesTheShallowerStation)
{
    // Three rows: depth (skipped), temperature, salinity. Level depths
    // 0, 10, 20, ... so the distance unit below kS is 10 m.
    const int rows = 3, kS = 3, kD = 7;
    std::vector<double> z(Levels);
    for (int l = 0; l < Levels; ++l)
        z[l] = 10.0 * l;
    // Each row takes Levels consecutive entries, so row r, level l is at r * Levels + l. The
    // reference script has that stride written out as 100 and must change along with Levels. -1e10
    // marks a missing value.
    std::vector<double> deep(rows * Levels, -1e10), shallow(rows * Levels, -1e10);
    for (int l = 0; l <= kD; ++l) {
        deep[l] = z[l];
        deep[Levels + l] = 20.0 - 1.5 * l;
        deep[2 * Levels + l] = 34.0 + 0.1 * l;
    }
    deep[Levels + 5] = -1e10; // a gap in the deeper profile takes no part
    for (int l = 0; l <= kS; ++l) {
        shallow[l] = z[l];
        shallow[Levels + l] = 21.0 - 1.2 * l;
        shallow[2 * Levels + l] = 34.5 - 0.05 * l;
    }
    shallow[2 * Levels + kS - 1] = -1e10; // nor does one in the shallower
    shallow[Levels + 9] = 77;             // below kD: left alone
    // The copy is taken before the call because the reference must see only original values: a
    // level that has just been filled does not feed the next one.
    const std::vector<double> before = shallow;

    // For the reference below, take level 4: level 3 is one unit away, so the shallow value there
    // weighs 1 and the deep one 1 / (1 + 2) = 0.33. The deep value at level 4 itself has its
    // distance raised to 0.2 and weighs 1 / (0.04 + 2) = 0.49. Near the old end the shallow
    // station therefore dominates, and the division by zero at distance 0 is avoided.
    extrapolateProfiles(deep.data(), kD, shallow.data(), kS, rows, 0, 2, z.data());

    // Reference: the weighted means written out in plain python.
    const QString script = QStringLiteral(R"(
deep = %1; sh = %2; z = %3; kS = %4; kD = %5
out = []
for r in (1, 2):
    for k in range(kS + 1, kD + 1):
        s = w = 0.0
        for l in range(max(kS - 1, 0), kD + 1):
            d = max(abs(z[l] - z[k]) / (z[kS + 1] - z[kS]), 0.2)
            a = sh[r * 100 + l]
            if l <= kS and a != -1e10:
                s += a / d ** 2; w += 1 / d ** 2
            b = deep[r * 100 + l]
            if b != -1e10:
                s += b / (d ** 2 + 2); w += 1 / (d ** 2 + 2)
        out.append(s / w)
print(' '.join(repr(x) for x in out))
)")
                               .arg(pythonList(deep), pythonList(before), pythonList(z))
                               .arg(kS)
                               .arg(kD);
    bool ok = false;
    const std::vector<double> ref = runPythonNumbers(script, &ok);
    ASSERT_TRUE(ok);
    // Two rows of four new levels make 8 numbers; the loops below consume them in the order
    // printed, row by row and then level by level.
    ASSERT_EQ(ref.size(), 2u * (kD - kS));
    size_t next = 0;
    for (int r = 1; r < rows; ++r)
        for (int k = kS + 1; k <= kD; ++k)
            EXPECT_NEAR(shallow[r * Levels + k], ref[next++], 1e-12) << "row " << r << " level " << k;
    // Everything outside the new levels must be unchanged to the bit, including the whole depth
    // row, the gaps at -1e10 and the stray 77 below the deeper station's end.
    for (int l = 0; l < Levels; ++l) {
        EXPECT_EQ(shallow[l], before[l]) << "depth row, level " << l;
        for (int r = 1; r < rows; ++r) {
            if (l <= kS || l > kD) {
                EXPECT_EQ(shallow[r * Levels + l], before[r * Levels + l]) << r << ", " << l;
            }
        }
    }
}

TEST(PlotHelpersProfiles, LeavesProfilesWithoutValuesOrDepthAlone)
{
    const int rows = 2;
    std::vector<double> z(Levels);
    for (int l = 0; l < Levels; ++l)
        z[l] = 5.0 * l;
    // The deep station is missing throughout, so in the first case the sum of weights for a new
    // level stays zero and there is no mean to form.
    std::vector<double> deep(rows * Levels, -1e10), shallow(rows * Levels, 3.0);
    // Every value of row 1 near the new levels is missing: they keep theirs.
    for (int l = 0; l < Levels; ++l)
        shallow[Levels + l] = l >= 4 ? 50.0 + l : -1e10;
    struct Case
    {
        const char *name;
        int kD, kS;
    };
    // In the other cases the indices already rule out any work: there is no level between the two
    // depths, kS = -1 leaves no level to start from, and kD = 100 is one past the last index of a
    // row.
    const Case cases[] = {
        {"no values", 8, 3}, {"equal depth", 5, 5}, {"shallower is deeper", 4, 6},
        {"no levels", 5, -1}, {"too deep", 100, 3},
    };
    for (const Case &c : cases) {
        // A fresh copy for each case, so that a change made in one cannot hide or cause a failure
        // in the next.
        std::vector<double> s = shallow;
        extrapolateProfiles(deep.data(), c.kD, s.data(), c.kS, rows, 0, 2, z.data());
        EXPECT_EQ(s, shallow) << c.name;
    }
}

} // namespace

namespace {

// ---------------------------------------------------------------- image files

QImage sampleImage()
{
    // x * 4 reaches 252 and y * 5 reaches 235, so both fit a colour byte, and the third channel is
    // masked to fit. The mixed pattern leaves the compressors something to do, which the size
    // comparisons rely on.
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 5, (x * y * 7) & 255));
    return image;
}

// Contains a space and a comma, so a description cut at the first word would be caught. PNG stores
// it under a key, while the JPEG and GIF reports are searched for the text itself.
const QString Description = QStringLiteral("Tidescope plot, 12 stations");

// ImageMagick's report of the file, as a second reader.
QString identifyVerbose(const QString &path, bool *ok)
{
    // The arguments go over as a list without a shell, so a path with spaces needs no quoting. A
    // report counts as good only if the process ends by itself with code 0 within 30 seconds.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/identify"), {QStringLiteral("-verbose"), path});
    *ok = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// FLEVEL of the zlib stream in the first IDAT chunk, read with python's
// struct: 0 fastest, 3 maximum compression.
int pngCompressionLevel(const QString &path)
{
    // After the 8 signature bytes each chunk has a 4-byte big-endian length, a 4-byte type, the
    // data and a 4-byte checksum, hence the step of 12 + n. The IDAT data start at i + 8 with the
    // zlib header, whose second byte has FLEVEL in its top two bits. The path is placed between
    // single quotes, so it must contain neither a quote nor a backslash.
    const QString script = QStringLiteral(R"(
import struct
b = open(%1, 'rb').read()
i = 8
while i < len(b):
    n, t = struct.unpack('>I4s', b[i:i + 8])
    if t == b'IDAT':
        print(b[i + 9] >> 6)
        break
    i += 12 + n
)")
                               .arg(QLatin1Char('\'') + path + QLatin1Char('\''));
    bool ok = false;
    const std::vector<double> level = runPythonNumbers(script, &ok);
    // -1 matches none of the expected levels, so a script that fails or finds no IDAT chunk fails
    // the test too.
    return ok && level.size() == 1 ? static_cast<int>(level[0]) : -1;
}

TEST(PlotHelpersImage, PngSettingsDependOnTheFormatsCase)
{
    // The check stands before any other work because the skip ends the test right here; without it
    // a machine that lacks the tool would report a failure.
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/identify")))
        GTEST_SKIP() << "ImageMagick's identify is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QImage image = sampleImage();
    struct Case
    {
        const char *format;
        int level; // "png": compression 100, the most; any other: quality 80, the least
    };
    const Case cases[] = {{"png", 3}, {"PNG", 0}};
    qint64 sizes[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const Case &c = cases[i];
        const QString path = dir.filePath(QStringLiteral("plot-%1.png").arg(i));
        ASSERT_TRUE(writeImageFile(image, path, QString::fromLatin1(c.format), Description))
            << c.format;
        sizes[i] = QFileInfo(path).size();
        EXPECT_EQ(pngCompressionLevel(path), c.level) << c.format;

        QImageReader reader(path);
        EXPECT_EQ(reader.format(), QByteArray("png")) << c.format;
        EXPECT_EQ(reader.text(QStringLiteral("Description")), Description) << c.format;
        // QImage's comparison also looks at the pixel format, and a reader may deliver another one
        // than RGB32, so the picture is converted first. PNG is lossless, so every pixel must
        // match.
        EXPECT_EQ(reader.read().convertToFormat(QImage::Format_RGB32), image) << c.format;

        bool ok = false;
        const QString report = identifyVerbose(path, &ok);
        ASSERT_TRUE(ok) << c.format;
        EXPECT_TRUE(report.contains(QStringLiteral("Description: ") + Description))
            << c.format << "\n" << report.toStdString();
        EXPECT_TRUE(report.contains(QStringLiteral("Geometry: 64x48"))) << c.format;
    }
    // Same pixels and same description, so the difference in size comes from the compression
    // setting alone.
    EXPECT_LT(sizes[0], sizes[1]);
}

TEST(PlotHelpersImage, JpegQualityAndOptimisedWrite)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/identify")))
        GTEST_SKIP() << "ImageMagick's identify is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QImage image = sampleImage();
    qint64 sizes[3] = {0, 0, 0};
    const char *formats[] = {"jpg", "jpeg", "JPG"};
    for (int i = 0; i < 3; ++i) {
        const QString path = dir.filePath(QStringLiteral("plot-%1.jpg").arg(i));
        ASSERT_TRUE(writeImageFile(image, path, QString::fromLatin1(formats[i]), Description))
            << formats[i];
        sizes[i] = QFileInfo(path).size();
        bool ok = false;
        const QString report = identifyVerbose(path, &ok);
        ASSERT_TRUE(ok) << formats[i];
        EXPECT_TRUE(report.contains(QStringLiteral("Quality: 80"))) << formats[i];
        EXPECT_TRUE(report.contains(Description)) << formats[i];
        // JPEG loses detail, so only the dimensions can be compared here, not the pixels.
        EXPECT_EQ(QImageReader(path).read().size(), image.size()) << formats[i];
    }
    // Only "jpg", compared case-sensitively, gets optimised Huffman tables.
    EXPECT_LT(sizes[0], sizes[1]);
    // "jpeg" and "JPG" must lead to the same settings, and with the same picture and text that
    // makes files of equal size.
    EXPECT_EQ(sizes[1], sizes[2]);
}

TEST(PlotHelpersImage, GifGoesThroughOurOwnWriter)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/identify")))
        GTEST_SKIP() << "ImageMagick's identify is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 48 colours, which the file keeps exactly.
    QImage image(64, 48, QImage::Format_RGB32);
    // Blocks of 8 x 8 pixels give 8 steps of red and 6 of green, which makes the 48 colours. That
    // is well under the 256 a GIF palette can hold, so the pixels can be compared exactly below.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x / 8 * 32, y / 8 * 40, 90));
    for (const char *format : {"gif", "GIF"}) {
        const QString path = dir.filePath(QStringLiteral("plot-%1.gif").arg(format));
        ASSERT_TRUE(writeImageFile(image, path, QString::fromLatin1(format), Description))
            << format;
        bool ok = false;
        const QString report = identifyVerbose(path, &ok);
        ASSERT_TRUE(ok) << format;
        EXPECT_TRUE(report.contains(QStringLiteral("Format: GIF"))) << format;
        EXPECT_TRUE(report.contains(QStringLiteral("Geometry: 64x48"))) << format;
        EXPECT_TRUE(report.contains(QStringLiteral("comment: ") + Description))
            << format << "\n" << report.toStdString();
        // The format is named explicitly, so that loading does not depend on the file's suffix,
        // which is ".GIF" in the second round.
        EXPECT_EQ(QImage(path, "gif").convertToFormat(QImage::Format_RGB32), image) << format;
    }
}

TEST(PlotHelpersImage, ReplacesAnOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("plot.png"));
    // The old content is far longer than the new picture, whose raw pixels take only 64 * 48 * 4 =
    // 12288 bytes. If the file were overwritten in place without being cut, its size would still
    // be 100000.
    ASSERT_TRUE(testsupport::writeBytes(path, QByteArray(100000, 'x')));
    ASSERT_TRUE(writeImageFile(sampleImage(), path, QStringLiteral("png"), Description));
    EXPECT_LT(QFileInfo(path).size(), 100000);
    EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_RGB32), sampleImage());
    // The folder must hold nothing but the picture, so a helper file used while writing may not
    // stay behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("plot.png")});
}

TEST(PlotHelpersImage, FailedWritesLeaveNoFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QImage image = sampleImage();
    // The tests may run as root, which writes into read-only folders; a
    // path below a plain file fails for everyone.
    const QString plainFile = dir.filePath(QStringLiteral("notafolder"));
    ASSERT_TRUE(testsupport::writeBytes(plainFile, "x"));
    struct Case
    {
        const char *name;
        QString path;
    };
    const Case cases[] = {
        {"below a plain file", plainFile + QStringLiteral("/plot.png")},
        {"missing folder", dir.filePath(QStringLiteral("missing/plot.png"))},
        {"a folder", dir.path()},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(writeImageFile(image, c.path, QStringLiteral("png"), Description)) << c.name;
        // The folder itself exists before and after the attempt, so the check for a missing file
        // makes sense only for the other two paths.
        if (c.path != dir.path()) {
            EXPECT_FALSE(QFileInfo::exists(c.path)) << c.name;
        }
        EXPECT_FALSE(HUX::lastErrorText().isEmpty()) << c.name;
    }
    // A missing folder makes the write fail; it must not be created on the way.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));

    // A format no writer knows fails too, and the earlier file stays whole.
    const QString old = dir.filePath(QStringLiteral("old.png"));
    ASSERT_TRUE(writeImageFile(image, old, QStringLiteral("png"), Description));
    const QByteArray before = testsupport::readBytes(old);
    // The loop above has left an error text behind. It is cleared so that the text checked below
    // can only come from the next call.
    HUX::clearLastError();
    EXPECT_FALSE(writeImageFile(image, old, QStringLiteral("nosuchformat"), Description));
    EXPECT_FALSE(HUX::lastErrorText().isEmpty());
    // The comparison is byte for byte, so the old picture must not have been emptied or rewritten
    // before the unknown format was noticed.
    EXPECT_EQ(testsupport::readBytes(old), before);
    // entryList sorts by name by default, so the expected order is fixed. Any leftover from the
    // failed writes would appear as an extra entry.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("notafolder"), QStringLiteral("old.png")}));
}

} // namespace

} // namespace plothelpers_test
