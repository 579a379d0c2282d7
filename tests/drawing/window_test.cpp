/*
 * Checks RWindow, which maps data to device pixels, page centimetres and PostScript units, and
 * RWindowStateSaver, which lays a window out for another device for a while. A canvas window
 * stands for the page, and plot windows owned by it are placed on it in centimetres. Data values
 * go through the window's projector to axis units and from there by a linear step to pixels;
 * transformPointsFrom carries points between windows. expectInvariants holds the relations that
 * changes of placement, range or device have to leave true. The page format comes from the shared
 * RTextFont and decides the scale.
 */
#include "rwindow.h"

#include "rgeographicmap.h"
#include "rgobject.h"
#include "rlegend.h"
#include "runitarrow.h"
#include "runitdot.h"
#include "rprojector.h"
#include "rtextfont.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace window_test {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// The page format lives in a shared object and sets the centimetre scale of each window, so it is
// reset on both sides of a test.
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override { RTextFont::instance().setPageFormat(0); }
    void TearDown() override { RTextFont::instance().setPageFormat(0); }
};

// The transform invariants every update must leave behind.
void expectInvariants(const RWindow &w)
{
    const double s = w.xPixelsPerCm;
    // One scale serves both directions, so a centimetre is equally long across and down.
    EXPECT_EQ(w.yPixelsPerCm, s);
    EXPECT_EQ(w.plotLeft, int(w.placeX * s));
    EXPECT_EQ(w.plotRight, int((w.placeX + w.placeWidth) * s));
    EXPECT_EQ(w.plotBottom, int(w.layoutHeight - w.placeY * s));
    // The top is counted from the already truncated bottom, not from the page. At 33.67 pixels per
    // cm, y = 3 and height 5 on 800 rows, the bottom is int(698.99) = 698 and the top int(698 -
    // 168.35) = 529; working from the page would give 530.
    EXPECT_EQ(w.plotTop, int(w.plotBottom - w.placeHeight * s));
    EXPECT_EQ(w.plotRect, QRect(QPoint(w.plotLeft, w.plotTop), QPoint(w.plotRight, w.plotBottom)));
    // Ranges and sizes are used as divisors, so none of them may be left at zero.
    EXPECT_NE(w.rangeX0, w.rangeX1);
    EXPECT_NE(w.rangeY0, w.rangeY1);
    EXPECT_NE(w.placeWidth, 0);
    EXPECT_NE(w.placeHeight, 0);
    EXPECT_TRUE(std::isfinite(w.xPixelsPerUnit) && std::isfinite(w.yPixelsPerUnit));
    EXPECT_TRUE(std::isfinite(w.xPsUnitsPerUnit) && std::isfinite(w.yPsUnitsPerUnit));
    // The product also covers a reversed range: its difference is negative, the scale is then
    // positive, and the result is still below zero.
    EXPECT_LT(w.yPixelsPerUnit * (w.rangeY1 - w.rangeY0) * w.placeHeight, 0)
        << "y pixels must grow downward";
}

TEST_F(WindowTest, ScaleMatchesThePageToTheDeviceOrientation)
{
    struct Case
    {
        int format, width, height;
        double scale, widthCm, heightCm;
    } cases[] = {
        {0, 1000, 800, 1000 / 29.7, 29.7, 800 / (1000 / 29.7)},
        // A portrait device is matched against the portrait page.
        {0, 800, 1000, 1000 / 29.7, 800 / (1000 / 29.7), 29.7},
        {0, 2100, 2970, 100, 21.0, 29.7},
        {0, 2970, 2100, 100, 29.7, 21.0},
        {0, 1000, 1000, 1000 / 29.7, 29.7, 29.7},
        {1, 1000, 800, 1000 / 27.94, 27.94, 800 / (1000 / 27.94)},
        // No device: the stand-in layout size.
        {0, 0, 0, 1000 / 29.7, 29.7, 800 / (1000 / 29.7)},
        {0, 500, -3, 1000 / 29.7, 29.7, 800 / (1000 / 29.7)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " format " << c.format);
        // Set before the window is built, because the constructor already computes the scale from
        // it.
        RTextFont::instance().setPageFormat(c.format);
        RWindow w(nullptr, c.width, c.height);
        EXPECT_NEAR(w.xPixelsPerCm, c.scale, 1e-9);
        EXPECT_NEAR(w.deviceWidthCm, c.widthCm, 1e-9);
        EXPECT_NEAR(w.deviceHeightCm, c.heightCm, 1e-9);
        const QSizeF page = RTextFont::instance().pageSize();
        // The canvas's axis units are centimetres of the page.
        EXPECT_NEAR(w.xUnitsPerCm, 1, 1e-12);
        EXPECT_NEAR(w.yUnitsPerCm, 1, 1e-12);
        EXPECT_EQ(w.rangeX1, page.width());
        EXPECT_EQ(w.rangeY1, page.height());
        expectInvariants(w);
    }
}

TEST_F(WindowTest, PlacedWindowGetsItsPixelRectangleAndDirtyMargin)
{
    QImage device(1000, 800, QImage::Format_ARGB32);
    RWindow canvas(nullptr, &device);
    // The arguments come in fours per direction: range from 0 to 100, width 10, position 2, then
    // the same for y with -50 to 50, height 5 and position 3, sizes in centimetres.
    RWindow w(&canvas, 0, 100, 10, 2, -50, 50, 5, 3, &device);
    const double s = 1000 / 29.7;
    EXPECT_EQ(w.plotLeft, int(2 * s));
    EXPECT_EQ(w.plotRight, int(12 * s));
    EXPECT_EQ(w.plotBottom, int(800 - 3 * s));
    EXPECT_EQ(w.plotTop, int(int(800 - 3 * s) - 5 * s));
    EXPECT_LT(w.yPixelsPerUnit, 0);
    EXPECT_DOUBLE_EQ(w.xPixelsPerUnit, (w.plotRight - w.plotLeft) / 100.0);
    // PostScript positions count 100 units per cm: 10 cm for 100 axis units makes 10 per unit.
    EXPECT_DOUBLE_EQ(w.xPsUnitsPerUnit, 100 * 10 / 100.0);
    EXPECT_DOUBLE_EQ(w.yPsUnitsPerUnit, 100 * 5 / 100.0);
    expectInvariants(w);

    // With an owner the dirty area reaches 0.15 cm beyond the axes; without
    // one it is the axis rectangle itself, and always inside the device.
    const int m = int(0.15 * s);
    EXPECT_EQ(w.dirtyRect, w.plotRect.adjusted(-m, -m, m, m));
    RWindow alone(nullptr, 0, 100, 10, 2, -50, 50, 5, 3, &device);
    EXPECT_EQ(alone.dirtyRect, alone.plotRect);
    RWindow corner(&canvas, 0, 1, 5, 0, 0, 1, 5, 0, &device);
    // The window sits in the lower left corner of the page, so the margin is cut on those two
    // sides. Its plotBottom is 800 while the last device row is 799, hence the intersection with
    // the device.
    EXPECT_EQ(corner.dirtyRect, corner.plotRect.adjusted(0, -m, m, 0) & QRect(0, 0, 1000, 800));

    // The matrix and the conversions agree on the corners.
    const QPointF ll = w.toDevice.map(QPointF(0, -50));
    const QPointF ur = w.toDevice.map(QPointF(100, 50));
    EXPECT_NEAR(ll.x(), w.plotLeft, 1e-9);
    EXPECT_NEAR(ll.y(), w.plotBottom, 1e-9);
    EXPECT_NEAR(ur.x(), w.plotRight, 1e-9);
    EXPECT_NEAR(ur.y(), w.plotTop, 1e-9);
    EXPECT_EQ(w.toPixelX(0), w.plotLeft);
    EXPECT_EQ(w.toPixelY(50), w.plotTop);
    // Measured from the window's own lower left corner: the right end is 10 cm, 1000 units, and
    // the 2 cm page position is not included.
    EXPECT_EQ(w.toPsX(100), 1000);
    EXPECT_EQ(w.toPsY(50), 500);
}

TEST_F(WindowTest, DegenerateGeometryIsRepaired)
{
    QImage device(1000, 800, QImage::Format_ARGB32);
    struct Case
    {
        const char *name;
        double x0, x1, width, y0, y1, height;
        double wantX0, wantX1, wantWidth, wantY0, wantY1, wantHeight;
    } cases[] = {
        {"empty x range", 5, 5, 10, 0, 1, 5, 5, 6, 10, 0, 1, 5},
        {"empty y range", 0, 1, 10, -2, -2, 5, 0, 1, 10, -2, -1, 5},
        {"zero width", 0, 1, 0, 0, 1, 5, 0, 1, 1, 0, 1, 5},
        {"zero height", 0, 1, 10, 0, 1, 0, 0, 1, 10, 0, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RWindow w(nullptr, 0, 1, 10, 2, 0, 1, 5, 3, &device);
        w.setPlacement(c.width, 2, c.height, 3, true);
        w.setProjectedRange(c.x0, c.x1, c.y0, c.y1);
        EXPECT_NEAR(w.rangeX0, c.wantX0, 1e-6);
        EXPECT_NEAR(w.rangeX1, c.wantX1, 1e-6);
        EXPECT_NEAR(w.rangeY0, c.wantY0, 1e-6);
        EXPECT_NEAR(w.rangeY1, c.wantY1, 1e-6);
        EXPECT_EQ(w.placeWidth, c.wantWidth);
        EXPECT_EQ(w.placeHeight, c.wantHeight);
        expectInvariants(w);
    }
}

TEST_F(WindowTest, UnusableRangesLeaveTheWindowAsItWas)
{
    QImage device(1000, 800, QImage::Format_ARGB32);
    struct Case
    {
        const char *name;
        double x0, x1, y0, y1;
        bool axisUnitsUsable; // the window separates equal ends itself
    } cases[] = {
        {"NaN", NaN, 1, 0, 1, false},
        {"infinite", 0, Inf, 0, 1, false},
        {"overflowing width", -1.5e308, 1.5e308, 0, 1, false},
        {"end lost in magnitude", 1e300, 1e300, 0, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RWindow w(nullptr, 0, 10, 10, 2, 0, 20, 5, 3, &device);
        const double before = w.xPixelsPerUnit;
        EXPECT_FALSE(w.setRange(c.x0, c.x1, c.y0, c.y1));
        EXPECT_FALSE(w.setAxisRanges(c.x0, c.x1, c.y0, c.y1, 0, 0));
        if (!c.axisUnitsUsable) {
            EXPECT_FALSE(w.setProjectedRange(c.x0, c.x1, c.y0, c.y1));
        }
        EXPECT_EQ(w.rangeX0, 0);
        EXPECT_EQ(w.rangeX1, 10);
        EXPECT_EQ(w.rangeY1, 20);
        EXPECT_EQ(w.xPixelsPerUnit, before);
        double a, b, p, q;
        // The axis values are read as well: a refusal must not leave a new axis range behind an
        // unchanged rangeX0 and rangeX1.
        w.getAxisRange(&a, &b, &p, &q);
        EXPECT_EQ(a, 0);
        EXPECT_EQ(b, 10);
        expectInvariants(w);
        // Comes last because this call succeeds and changes the window.
        if (c.axisUnitsUsable) {
            EXPECT_TRUE(w.setProjectedRange(c.x0, c.x1, c.y0, c.y1));
            expectInvariants(w);
        }
    }
}

TEST_F(WindowTest, RangeSettersReportChanges)
{
    QImage device(1000, 800, QImage::Format_ARGB32);
    RWindow w(nullptr, 0, 10, 10, 2, 0, 20, 5, 3, &device);
    // A relative difference of 1e-10 counts as the same range.
    EXPECT_FALSE(w.setProjectedRange(0, 10 * (1 + 1e-10), 0, 20));
    EXPECT_TRUE(w.setProjectedRange(0, 11, 0, 20));
    EXPECT_FALSE(w.setAxisRanges(0, 11, 0, 20, 0, 0)) << "same types and range";
    EXPECT_TRUE(w.setAxisRanges(1, 1000, 0, 20, 1, 0)) << "new type";
    // The range is kept in axis units: 1 to 1000 on a logarithmic axis is 0 to 3.
    EXPECT_DOUBLE_EQ(w.rangeX0, 0);
    EXPECT_DOUBLE_EQ(w.rangeX1, 3);
    EXPECT_EQ(w.projector->axisType(0), 1);
    // The geographic-map type comes only with a map: a plain projector of
    // that type would pass for one.
    EXPECT_FALSE(w.setAxisRanges(0, 11, 0, 20, RProjector::GeographicMap, 0));
    EXPECT_FALSE(w.setAxisRanges(0, 11, 0, 20, 0, RProjector::GeographicMap));
    EXPECT_EQ(w.geographicMap(), nullptr);
    EXPECT_EQ(w.projector->axisType(0), 1);
    // A logarithmic axis from 0 starts at 1e-6.
    EXPECT_TRUE(w.setRange(0, 100, 0, 20));
    EXPECT_DOUBLE_EQ(w.rangeX0, -6);
    EXPECT_DOUBLE_EQ(w.rangeX1, 2);
    // The given 0 is compared after its repair to 1e-6, so repeating the call is no change.
    EXPECT_FALSE(w.setRange(0, 100, 0, 20));
    expectInvariants(w);

    EXPECT_EQ(w.setPlacement(10, 2, 5, 3, false), 0);
    EXPECT_EQ(w.setPlacement(10, 2.5, 5, 3, false), 1);
    EXPECT_EQ(w.plotLeft, int(2.5 * w.xPixelsPerCm));
    EXPECT_TRUE(w.setNominalPlacement(8, 1, 4, 1));
    // A difference of 1e-8 is reported as no change, yet the new value is stored, as the exact
    // comparison below shows.
    EXPECT_FALSE(w.setNominalPlacement(8 * (1 + 1e-8), 1, 4, 1));
    EXPECT_EQ(w.plotLeft, int(2.5 * w.xPixelsPerCm)) << "nominal placement alone moves nothing";
    double pw, px, ph, py;
    w.getNominalPlacement(&pw, &px, &ph, &py);
    EXPECT_EQ(pw, 8 * (1 + 1e-8));
    w.getPlacement(&pw, &px, &ph, &py);
    EXPECT_EQ(px, 2.5);

    RWindow other(nullptr, 0, 1, 8.000001, 1, 0, 1, 4, 1, &device);
    // The comparison uses the nominal placement. The actual one of w is 10 x 5 cm at (2.5, 3), far
    // from other; the nominal widths differ by about 1e-6 in 8, inside the first tolerance and
    // outside the second.
    EXPECT_TRUE(w.hasSamePlacement(&other, 1e-6));
    EXPECT_FALSE(w.hasSamePlacement(&other, 1e-9));
}

// An object with one anchor in its window's data coordinates; moving it to
// another window converts the anchor the way the real objects do.
class AnchorObject : public RGObject
{
public:
    AnchorObject(RWindow *w, double x_, double y_, bool movable_)
        : RGObject(w, Annotation, false, false, movable_), x(x_), y(y_)
    {
    }
    void drawPreview(QPixmap *, RWindow *) override {}
    bool moveToWindow(RWindow *w) override
    {
        if (!w || w == window)
            return false;
        // The old window is the source of the conversion, so the points are transformed before
        // window is replaced.
        w->transformPointsFrom(window, &x, &y, 1, false);
        window = w;
        ++moves;
        return true;
    }
    // The copy is allocated with new and starts with its own move count of 0.
    RGObject *clone(RWindow *w) const override { return new AnchorObject(w, x, y, movable); }
    RGObject *cloneForWindow(RWindow *w) const override { return clone(w); }
    void draw(QPainter *, RPostScriptWriter *, RWindow *) override {}
    void writeText(FILE *, RWindow *) override {}
    bool moveBy(int, int, RWindow *) override { return false; }

    double x, y;
    // Counts successful moves only, so a test can tell a trip to the page and back from no trip at
    // all.
    int moves = 0;
};

TEST_F(WindowTest, SetRangeKeepsPageBoundObjectsOnThePage)
{
    QImage device(1000, 800, QImage::Format_ARGB32);
    RWindow canvas(nullptr, &device);
    RWindow w(&canvas, 0, 10, 10, 2, 0, 100, 8, 3, &device);
    // The last argument is the movable flag. It decides here whether the object holds its place on
    // the page or its data value.
    auto *onPage = new AnchorObject(&w, 5, 25, true);
    auto *onData = new AnchorObject(&w, 5, 25, false);
    w.gobjects << onPage << onData;
    const int pixelX = w.toPixelX(5), pixelY = w.toPixelY(25);

    EXPECT_TRUE(w.setRange(0, 20, 50, 150));
    EXPECT_EQ(onPage->window, &w);
    EXPECT_EQ(onPage->moves, 2) << "to the canvas and back";
    // x stood halfway, 5 of 0 to 10, and halfway on 0 to 20 is 10. y stood at a quarter of 0 to
    // 100, which is 75 on 50 to 150.
    EXPECT_NEAR(onPage->x, 10, 1e-9);
    EXPECT_NEAR(onPage->y, 75, 1e-9);
    // One pixel of slack, because both positions were truncated.
    EXPECT_NEAR(w.toPixelX(onPage->x), pixelX, 1);
    EXPECT_NEAR(w.toPixelY(onPage->y), pixelY, 1);
    EXPECT_EQ(onData->moves, 0);
    EXPECT_EQ(onData->x, 5);
    EXPECT_EQ(onData->y, 25);

    // Without an owner there is no page to hold on to.
    RWindow alone(nullptr, 0, 10, 10, 2, 0, 100, 8, 3, &device);
    auto *loose = new AnchorObject(&alone, 5, 25, true);
    alone.gobjects << loose;
    alone.setRange(0, 20, 0, 100);
    EXPECT_EQ(loose->moves, 0);
    EXPECT_EQ(loose->x, 5);
}

TEST_F(WindowTest, ValuesSurviveTheWayToPixelsAndBack)
{
    QImage device(1000, 800, QImage::Format_ARGB32);
    RWindow canvas(nullptr, &device);
    struct Case
    {
        const char *name;
        int type;
        double min, max;
        double values[4];
    } cases[] = {
        {"linear", 0, -5, 20, {-5, 0, 7.25, 20}},
        {"reversed", 0, 100, 0, {0, 12.5, 50, 99}},
        {"far range", 0, -1e10, 1e10, {-1e9, 0, 3e9, 1e10}},
        {"logarithmic", 1, 0.01, 1000, {0.01, 0.5, 30, 999}},
        {"logarithmic reversed", 1, 1e4, 1, {1, 3, 700, 9999}},
        {"stretched low", 10, 0, 5000, {0, 100, 2500, 4900}},
        {"stretched middle strong", 13, -2, 2, {-1.5, -0.1, 0.3, 1.9}},
        {"stretched high", 14, 0, 30, {1, 15, 25, 30}},
    };
    for (const Case &c : cases) {
        for (int axis = 0; axis < 2; ++axis) {
            SCOPED_TRACE(testing::Message() << c.name << " on axis " << axis);
            // A new window for each case and axis, so no axis type is carried over from the case
            // before.
            RWindow w(&canvas, 0, 1, 12, 3, 0, 1, 9, 2, &device);
            if (axis == 0)
                ASSERT_TRUE(w.setAxisRanges(c.min, c.max, 0, 1, c.type, 0));
            else
                ASSERT_TRUE(w.setAxisRanges(0, 1, c.min, c.max, 0, c.type));
            expectInvariants(w);
            for (double v : c.values) {
                double x = axis == 0 ? v : 0.5, y = axis == 0 ? 0.5 : v;
                // project() writes over its arguments. u and p become axis units for the pixel
                // checks, while x and y keep the data values for the round trip.
                double u = x, p = y;
                ASSERT_TRUE(w.projector->project(u, p));
                // The truncated pixel lies within one pixel of the exact one.
                const QPointF exact = w.toDevice.map(QPointF(u, p));
                EXPECT_NEAR(w.toPixelX(u), exact.x(), 1);
                EXPECT_NEAR(w.toPixelY(p), exact.y(), 1);
                EXPECT_TRUE(w.isInsidePlot(u, p));
                // Through the page and back gives the value again.
                canvas.transformPointsFrom(&w, &x, &y, 1, false);
                w.transformPointsFrom(&canvas, &x, &y, 1, false);
                const double back = axis == 0 ? x : y;
                // The tolerance is relative above 1 and absolute below, since a value such as 1e10
                // cannot return to within 1e-9.
                EXPECT_NEAR(back, v, 1e-9 * std::max(1.0, std::fabs(v)));
            }
        }
    }
}

TEST_F(WindowTest, PixelsAreClampedAndMissingPointsStayMissing)
{
    QImage device(1000, 800, QImage::Format_ARGB32);
    RWindow canvas(nullptr, &device);
    RWindow w(&canvas, 0, 10, 10, 2, 0, 10, 5, 3, &device);
    // Pixels are held within 10000 either way. For y the signs are swapped because pixels grow
    // downward, and NaN ends at the lower limit.
    EXPECT_EQ(w.toPixelX(1e12), 10000);
    EXPECT_EQ(w.toPixelX(-1e12), -10000);
    EXPECT_EQ(w.toPixelY(1e12), -10000);
    EXPECT_EQ(w.toPixelY(-1e12), 10000);
    EXPECT_EQ(w.toPixelX(NaN), -10000);
    // Truncation toward zero on both sides of the origin.
    EXPECT_EQ(w.toPsX(-0.019), -1);
    // There are 100 PostScript units per axis unit here, so 0.019 is 1.9 and becomes 1, and -0.019
    // becomes -1 where rounding down would give -2.
    EXPECT_EQ(w.toPsX(0.019), 1);

    // -1e10 is the mark for a missing value, and one missing coordinate makes the whole point
    // count as outside.
    EXPECT_FALSE(w.isInsidePlot(-1e10, 5));
    EXPECT_FALSE(w.isInsidePlot(5, -1e10));
    EXPECT_TRUE(w.isInsidePlot(0, 0)) << "borders belong to the plot";
    EXPECT_TRUE(w.isInsidePlot(10, 10));
    EXPECT_FALSE(w.isInsidePlot(10.2, 5));
    EXPECT_FALSE(w.isInsidePlot(5, -0.2));

    // A point the source cannot project and a missing one come out missing.
    ASSERT_TRUE(w.setAxisRanges(1, 100, 0, 10, 1, 0));
    // On the logarithmic x axis -4 has no logarithm, the second point is already missing, and 10
    // is valid.
    double x[3] = {-4, -1e10, 10}, y[3] = {5, 5, 5};
    canvas.transformPointsFrom(&w, x, y, 3, false);
    EXPECT_EQ(x[0], -1e10);
    // Both coordinates are marked, although y itself was a usable 5.
    EXPECT_EQ(y[0], -1e10);
    EXPECT_EQ(x[1], -1e10);
    // Within two pixels: both windows' rectangles are whole pixels.
    EXPECT_NEAR(x[2], 2 + 5, 2 / w.xPixelsPerCm) << "log10(10) is halfway along 10 cm";
    EXPECT_NEAR(y[2], 3 + 2.5, 2 / w.xPixelsPerCm);
}

TEST_F(WindowTest, FontSizeFollowsTheWindowShareOfTheDevice)
{
    struct Case
    {
        const char *name;
        int deviceWidth, deviceHeight;
        double width, height, fixed, factor;
        double want;
    } cases[] = {
        {"fixed", 1000, 800, 10, 5, 12, 1.5, 18},
        {"fixed on a large device", 3000, 300, 25, 15, 12, 1.5, 18},
        // 29.7 x 21 cm exactly: the plain factor 1.2.
        {"automatic", 2970, 2100, 10, 5, -1, 1,
         14 * std::pow(0.75 * (10 / 29.7 + 5 / 21.0), 0.49) * 1.2},
        {"automatic scaled", 2970, 2100, 10, 5, 0, 2,
         2 * 14 * std::pow(0.75 * (10 / 29.7 + 5 / 21.0), 0.49) * 1.2},
        // The 1000 x 800 screen is 23.76 cm high, more than the page.
        {"screen", 1000, 800, 10, 5, -1, 1,
         14 * std::pow(0.75 * (10 / 29.7 + 5 / 23.76), 0.49) * std::sqrt(21 / 23.76)},
        // A device wider than the page, 100 x 21 cm.
        {"wide device", 1000, 210, 10, 5, -1, 1,
         14 * std::pow(0.75 * (10 / 100.0 + 5 / 21.0), 0.49) * std::sqrt(29.7 / 100)},
        // A device taller than the page, 21 x 100 cm.
        {"tall device", 210, 1000, 10, 5, -1, 1,
         14 * std::pow(0.75 * (10 / 21.0 + 5 / 100.0), 0.49) * std::sqrt(21 / 100.0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage device(c.deviceWidth, c.deviceHeight, QImage::Format_ARGB32);
        RWindow w(nullptr, 0, 1, c.width, 1, 0, 1, c.height, 1, &device);
        w.setFixedFontSize(c.fixed);
        w.setFontScaleFactor(c.factor);
        EXPECT_NEAR(w.fontSize(), c.want, 1e-9);
    }

    RWindow w(nullptr, 1000, 800);
    // The setters return 1 for a change and 0 for none; -1 is what a new window holds, so setting
    // it again changes nothing.
    EXPECT_EQ(w.setFixedFontSize(-1), 0) << "the initial value";
    EXPECT_EQ(w.setFixedFontSize(10), 1);
    EXPECT_EQ(w.setFixedFontSize(10), 0);
    EXPECT_EQ(w.setFontScaleFactor(1), 0);
    EXPECT_EQ(w.setBoxScaleFactor(2), 1);
    EXPECT_EQ(w.boxScaleFactor(), 2);
}

TEST_F(WindowTest, TicSettingsSizeClassAndSmallConversions)
{
    QImage device(1000, 800, QImage::Format_ARGB32);
    RWindow w(nullptr, 0, 1, 10, 1, 0, 1, 5, 1, &device);
    int mode = 0;
    double spacing = 0, longSpacing = 0;
    // Axes 0 to 2 start with these defaults, and an index outside gives the same values instead of
    // failing.
    for (int axis : {-1, 0, 1, 2, 3}) {
        SCOPED_TRACE(axis);
        w.getTicSettings(axis, &mode, &spacing, &longSpacing);
        EXPECT_EQ(mode, 1);
        EXPECT_EQ(spacing, 1e10);
        EXPECT_EQ(longSpacing, 1e10);
    }
    EXPECT_EQ(w.setTicSettings(2, 3, 0.5, 2), 1);
    EXPECT_EQ(w.setTicSettings(2, 3, 0.5, 2), 0);
    // Just the long spacing differs, and that alone counts as a change.
    EXPECT_EQ(w.setTicSettings(2, 3, 0.5, 4), 1);
    // Axis 3 does not exist: nothing is stored, and the query below still returns mode 1.
    EXPECT_EQ(w.setTicSettings(3, 0, 1, 1), 0);
    w.getTicSettings(2, &mode, &spacing, &longSpacing);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(spacing, 0.5);
    EXPECT_EQ(longSpacing, 4);
    w.getTicSettings(3, &mode, &spacing, &longSpacing);
    EXPECT_EQ(mode, 1);

    // 10 x 5 cm of 29.7 x 23.76 is 0.07 of the device, 20 x 10 cm 0.28.
    EXPECT_EQ(w.sizeClass(), 1);
    w.setPlacement(20, 1, 10, 1, true);
    EXPECT_EQ(w.sizeClass(), 2);
    EXPECT_EQ(w.highlightPenWidth(), 1);
    w.setDeviceSize(1921, 1200, false);
    // The wide pen begins above 1920 pixels of device width; 1920 itself still gets width 1.
    EXPECT_EQ(w.highlightPenWidth(), 3);
    w.setDeviceSize(1920, 1200, false);
    EXPECT_EQ(w.highlightPenWidth(), 1);

    // 20 cm wide, 10 cm high and 1 unit each way: 0.1 units per cm.
    EXPECT_NEAR(w.lineOffsetY(28.35), -1.1 * 0.1, 1e-12);
    int iw = 0, ih = 0;
    // The longer side gets the 500 pixels. 20 x 10 cm gives 500 x 250; the 3 x 7 cm placement
    // below gives height 500 and width 500 * 3 / 7 = 214.3, cut to 214.
    w.imageSizeForAspect(500, &iw, &ih);
    EXPECT_EQ(iw, 500);
    EXPECT_EQ(ih, 250);
    w.setPlacement(3, 1, 7, 1, true);
    w.imageSizeForAspect(500, &iw, &ih);
    EXPECT_EQ(ih, 500);
    EXPECT_EQ(iw, 214);
    // Each number is scaled by itself and cut toward zero: 4.5 becomes 4, -4.5 becomes -4, 10.5
    // becomes 10 and 13.5 becomes 13.
    EXPECT_EQ(RWindow::scaledRect(QRect(3, -3, 7, 9), 1.5), QRect(4, -4, 10, 13));
    EXPECT_EQ(RWindow::scaledRect(QRect(10, 10, 10, 10), 0.25), QRect(2, 2, 2, 2));
}

TEST_F(WindowTest, AxisValueRangeIsOrderedAndNeverEmpty)
{
    // The x range is reversed and the y range empty, the two shapes the query has to put in order.
    RWindow w(nullptr, 20, 5, 10, 1, 3, 3, 5, 1, static_cast<QPaintDevice *>(nullptr));
    double lo = 0, hi = 0;
    w.axisValueRange(0, &lo, &hi);
    EXPECT_EQ(lo, 5);
    EXPECT_EQ(hi, 20);
    // The projector separated 3..3 by 1e-6, which is a range.
    w.axisValueRange(1, &lo, &hi);
    EXPECT_EQ(lo, 3);
    EXPECT_NEAR(hi, 3 + 1e-6, 1e-12);
    // An empty palette range is widened.
    w.palette.setValueRange(4, 4);
    // Index 2 is the palette's value range, not a drawn axis.
    w.axisValueRange(2, &lo, &hi);
    EXPECT_LT(lo, 4);
    EXPECT_GT(hi, 4);
    w.palette.setValueRange(40, -2);
    w.axisValueRange(2, &lo, &hi);
    EXPECT_EQ(lo, std::min(w.palette.rangeMin(), w.palette.rangeMax()));
    EXPECT_EQ(hi, std::max(w.palette.rangeMin(), w.palette.rangeMax()));
    EXPECT_LT(lo, hi);
    // An unknown axis gets a range wide enough to hold ordinary values, rather than an empty one.
    w.axisValueRange(7, &lo, &hi);
    EXPECT_EQ(lo, -1e10);
    EXPECT_EQ(hi, 1e10);
}

TEST_F(WindowTest, LabelThinningRemovesTheMostCrowdedFirst)
{
    QImage device(1000, 800, QImage::Format_ARGB32);
    RWindow canvas(nullptr, &device);
    // 0..3000 over 3 cm: the labels stand 1 cm apart, and a four-digit
    // label at 12 points is 4 x 0.254 + 0.1 = 1.116 cm wide.
    RWindow w(&canvas, 0, 3000, 3, 2, 0, 1, 5, 3, &device);
    QList<double> positions{1000, 2000, 3000};
    QStringList labels{QStringLiteral("1000"), QStringLiteral("2000"), QStringLiteral("3000")};
    w.removeOverlappingLabels(0, 12, 0, &positions, &labels, false);
    // 2000 overlaps both neighbours, the outer labels just one each, so it goes first. 1000 and
    // 3000 then stand 2 cm apart, more than the 1.116 cm they need, and the thinning ends. The
    // position list has to lose the same entry, since the two lists are matched by index.
    EXPECT_EQ(labels, (QStringList{QStringLiteral("1000"), QStringLiteral("3000")}));
    EXPECT_EQ(positions, (QList<double>{1000, 3000}));

    // Turned on their side they are narrow and all stay.
    positions = {1000, 2000, 3000};
    labels = QStringList{QStringLiteral("1000"), QStringLiteral("2000"), QStringLiteral("3000")};
    w.removeOverlappingLabels(0, 12, 0, &positions, &labels, true);
    EXPECT_EQ(labels.size(), 3);

    // On the y axis the same labels are only their height apart.
    RWindow tall(&canvas, 0, 1, 5, 2, 0, 3000, 3, 3, &device);
    positions = {1000, 2000, 3000};
    tall.removeOverlappingLabels(1, 12, 0, &positions, &labels, false);
    EXPECT_EQ(labels.size(), 3);
    // Turned labels lie along the y axis, so their length counts there and the crowding is the
    // same as for upright labels on x.
    tall.removeOverlappingLabels(1, 12, 0, &positions, &labels, true);
    EXPECT_EQ(labels, (QStringList{QStringLiteral("1000"), QStringLiteral("3000")}));

    // Equal counts: the earlier label goes first.
    positions = {0, 1000};
    // Five digits need 5 x 0.254 + 0.1 = 1.37 cm and stand 1 cm apart, so each label overlaps the
    // other once.
    labels = QStringList{QStringLiteral("00000"), QStringLiteral("10000")};
    w.removeOverlappingLabels(0, 12, 0, &positions, &labels, false);
    EXPECT_EQ(labels, QStringList{QStringLiteral("10000")});

    // Without an owner nothing is thinned.
    RWindow alone(nullptr, 0, 3000, 3, 2, 0, 1, 5, 3, &device);
    positions = {1000, 2000, 3000};
    labels = QStringList{QStringLiteral("1000"), QStringLiteral("2000"), QStringLiteral("3000")};
    alone.removeOverlappingLabels(0, 12, 0, &positions, &labels, false);
    EXPECT_EQ(labels.size(), 3);
}

// A map whose layout centres a square in the frame and projects nothing.
class SquareMap : public RGeographicMap
{
public:
    SquareMap() : RGeographicMap(-60, 20, 10, 70) {}
    int fitToFrame(double width, double x, double height, double y, double *x0, double *x1,
                   double *y0, double *y1, double *effWidth, double *effX, double *effHeight,
                   double *effY) override
    {
        projectedRange(x0, x1, y0, y1);
        // The square takes the shorter side and is centred in what is left. A frame 20 cm wide at
        // 2 and 10 cm high at 3 gives side 10 at x = 2 + 5 = 7 and y = 3.
        const double side = std::min(width, height);
        *effWidth = *effHeight = side;
        *effX = x + (width - side) / 2;
        *effY = y + (height - side) / 2;
        // Lets the tests see when the window asks for a layout: once on construction and once more
        // on updateMapPlacement().
        ++layouts;
        return 1;
    }
    int layouts = 0;
};

TEST_F(WindowTest, MapWindowTakesItsLayoutFromTheMap)
{
    QImage device(1000, 800, QImage::Format_ARGB32);
    RWindow canvas(nullptr, &device);
    // Declared outside the block so that it outlives the window, which uses the map without owning
    // it.
    SquareMap map;
    {
        RWindow w(&canvas, &map, 20, 2, 10, 3, &device);
        EXPECT_EQ(w.geographicMap(), &map);
        EXPECT_TRUE(w.isMap());
        EXPECT_EQ(map.layouts, 1);
        EXPECT_EQ(w.ticMode[2], 0);
        double pw, px, ph, py;
        w.getPlacement(&pw, &px, &ph, &py);
        EXPECT_EQ(pw, 10);
        EXPECT_EQ(px, 7);
        EXPECT_EQ(ph, 10);
        EXPECT_EQ(py, 3);
        EXPECT_EQ(w.rangeX0, -60);
        EXPECT_EQ(w.rangeY1, 70);
        expectInvariants(w);

        // To the frame: 5 cm more on each side at 8 degrees per cm.
        double x0, x1, y0, y1;
        // true asks for the range out to the nominal frame. The map has 80 degrees on 10 cm, so 5
        // cm at each side add 40 degrees: -60 becomes -100 and 20 becomes 60. There is no spare
        // height, so the latitudes stay.
        w.getDataRange(&x0, &x1, &y0, &y1, true);
        EXPECT_NEAR(x0, -100, 1e-9);
        EXPECT_NEAR(x1, 60, 1e-9);
        EXPECT_NEAR(y0, 10, 1e-9);
        EXPECT_NEAR(y1, 70, 1e-9);
        w.getDataRange(&x0, &x1, &y0, &y1, false);
        EXPECT_EQ(x0, -60);

        // Longitudes come into the map's range before they are projected.
        double lon = 300, lat = 40;
        // 300 degrees is -60, the map's left edge, which lies at 7 cm on the page. Taken as it
        // stands, 300 would fall far outside the map.
        canvas.transformPointsFrom(&w, &lon, &lat, 1, true);
        EXPECT_NEAR(lon, 7, 2 / w.xPixelsPerCm);

        // (Clear of the page's left edge, where the latitude labels would
        // take room of the frame.)
        w.setNominalPlacement(10, 5, 20, 0);
        // Setting the nominal frame moves nothing until this call. Width 10 and height 20 leave a
        // square of 10, centred at y = 0 + 5 = 5.
        w.updateMapPlacement();
        EXPECT_EQ(map.layouts, 2);
        w.getPlacement(&pw, &px, &ph, &py);
        EXPECT_EQ(py, 5);

        // Axes replace the map without deleting it.
        EXPECT_TRUE(w.setAxisRanges(0, 1, 0, 1, 0, 0));
        EXPECT_FALSE(w.isMap());
        EXPECT_EQ(w.geographicMap(), nullptr);
        EXPECT_TRUE(w.setMapProjector(&map));
        EXPECT_EQ(w.geographicMap(), &map);
    }
    // The window left the map alone.
    EXPECT_EQ(map.axisType(0), RProjector::GeographicMap);

    // Without a map the nominal frame is used as it stands.
    RWindow plain(&canvas, nullptr, 20, 2, 10, 3, &device);
    EXPECT_FALSE(plain.isMap());
    // With a null map the window still has a projector, which the conversions need.
    ASSERT_NE(plain.projector, nullptr);
    EXPECT_EQ(plain.placeWidth, 20);
    expectInvariants(plain);
}

TEST_F(WindowTest, StateSaverRestoresTheScreenLayout)
{
    QImage device(1000, 800, QImage::Format_ARGB32);
    RWindow canvas(nullptr, &device);
    RWindow w(&canvas, 0, 10, 10, 2, 0, 10, 5, 3, &device);
    auto *a = new AnchorObject(&w, 1, 1, true);
    auto *b = new AnchorObject(&w, 2, 2, false);
    w.gobjects << a << b;
    // Gives the object a screen state that differs from a new one's, so the saver has something to
    // lose and to bring back.
    a->restored = true;
    a->boundingRect = QRect(10, 20, 30, 40);
    a->savedOutlines << QPolygon(QRect(10, 20, 30, 40)) << QPolygon(QRect(0, 0, 2, 2));
    a->savedPieces << RPixmapSnapshot();
    b->boundingRect = QRect(1, 2, 3, 4);
    w.setBoxScaleFactor(1.2);
    w.dirtyRect = QRect(5, 6, 70, 80);
    const QRect plot = w.plotRect;

    struct Case
    {
        double boxScale;
        bool fixed;
        double wantBoxScale;
    } cases[] = {
        {-1, false, 2.5 * 1.125 * 1.2},
        {3, false, 3},
        {-1, true, 2.5 * 1.125 * 1.2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.boxScale << (c.fixed ? " fixed" : ""));
        {
            // The constructor saves and switches to 2500 x 2000; the destructor at the closing
            // brace restores, so the checks after the block see the screen layout again.
            RWindowStateSaver saver(&w, 2500, 2000, c.boxScale, c.fixed);
            EXPECT_EQ(w.deviceWidth, 2500);
            EXPECT_EQ(w.fixedLayout, c.fixed);
            EXPECT_NEAR(w.boxScaleFactor(), c.wantBoxScale, 1e-12);
            EXPECT_NEAR(w.xPixelsPerCm, 2500 / 29.7, 1e-9);
            // A fixed layout leaves the saved areas alone.
            EXPECT_EQ(a->savedOutlines.isEmpty(), !c.fixed);
            EXPECT_EQ(a->boundingRect.isValid(), c.fixed);
            // Spoiled on purpose, so that the old rectangles can only come back through the
            // restore, also when the layout is fixed and they were not cleared.
            a->boundingRect = QRect(0, 0, 999, 999);
            w.dirtyRect = QRect(0, 0, 2500, 2000);
        }
        EXPECT_EQ(w.deviceWidth, 1000);
        EXPECT_EQ(w.deviceHeight, 800);
        EXPECT_FALSE(w.fixedLayout);
        EXPECT_EQ(w.plotRect, plot);
        EXPECT_EQ(w.boxScaleFactor(), 1.2);
        EXPECT_EQ(w.dirtyRect, QRect(5, 6, 70, 80));
        EXPECT_TRUE(a->restored);
        EXPECT_EQ(a->boundingRect, QRect(10, 20, 30, 40));
        EXPECT_EQ(a->savedOutlines.size(), 2);
        EXPECT_EQ(a->savedOutlines.value(1), QPolygon(QRect(0, 0, 2, 2)));
        EXPECT_EQ(a->savedPieces.size(), 1);
        EXPECT_EQ(b->boundingRect, QRect(1, 2, 3, 4));
        EXPECT_FALSE(b->restored);
    }

    // An object deleted on the other device is not touched afterwards.
    {
        RWindowStateSaver saver(&w, 500, 400, 1, false);
        // Taken out of the list before it is deleted. The restore at the end of the block then
        // finds a list without b, although b was there when the state was saved.
        w.gobjects.removeOne(b);
        delete b;
    }
    EXPECT_EQ(w.gobjects.size(), 1);

    // A window without a device scales its boxes from the stand-in width.
    RWindow bare(nullptr, 0, 1, 10, 2, 0, 1, 5, 3, static_cast<QPaintDevice *>(nullptr));
    {
        RWindowStateSaver saver(&bare, 2000, 1600, -1, false);
        EXPECT_NEAR(bare.boxScaleFactor(), 2 * 1.125, 1e-12);
    }
    EXPECT_EQ(bare.deviceWidth, 0);
    EXPECT_EQ(bare.layoutWidth, 1000);
}

TEST_F(WindowTest, TemplateBoxesFollowTheAxisRectangleUnlessTheLayoutIsFixed)
{
    QImage device(1000, 800, QImage::Format_ARGB32);
    RWindow canvas(nullptr, &device);
    RWindow w(&canvas, 0, 100, 10, 2, 0, 50, 5, 3, &device);
    ASSERT_NE(w.legend, nullptr);
    ASSERT_NE(w.unitArrow, nullptr);
    ASSERT_NE(w.unitDot, nullptr);
    // With an owner, the legend is held in the canvas's coordinates.
    EXPECT_EQ(w.legend->window, &canvas);

    // The axis rectangle becomes 12 x 6 cm at (4, 5). The legend goes to its upper left corner,
    // arrow and dot to the lower left one, each 0.1 cm inside: (4.1, 10.9) and (4.1, 5.1).
    w.setPlacement(12, 4, 6, 5, true);
    // The canvas's data coordinates are page centimetres.
    EXPECT_NEAR(w.legend->anchorX, 4.1, 1e-9);
    EXPECT_NEAR(w.legend->anchorY, 5 + 6 - 0.1, 1e-9);
    EXPECT_NEAR(w.unitArrow->anchorX, 4.1, 1e-9);
    EXPECT_NEAR(w.unitArrow->anchorY, 5.1, 1e-9);
    EXPECT_NEAR(w.unitDot->anchorX, 4.1, 1e-9);
    EXPECT_NEAR(w.unitDot->anchorY, 5.1, 1e-9);

    // The last argument fixes the layout. The placement that follows still changes the window, but
    // the boxes keep the anchors from before.
    w.setDeviceSize(1000, 800, true);
    w.setPlacement(8, 1, 4, 1, true);
    EXPECT_NEAR(w.legend->anchorX, 4.1, 1e-9);
    EXPECT_NEAR(w.unitDot->anchorY, 5.1, 1e-9);

    // A window without owner holds its boxes in its own data coordinates.
    RWindow alone(nullptr, 0, 100, 10, 2, 0, 50, 5, 3, &device);
    EXPECT_EQ(alone.legend->window, &alone);
    alone.setPlacement(10, 2, 5, 3, true);
    // 10 cm hold 100 units in x and 5 cm hold 50 in y, so 0.1 cm is 1 unit either way; the legend
    // stands at 50 - 1 = 49.
    EXPECT_NEAR(alone.unitArrow->anchorX, 1, 1e-9);
    EXPECT_NEAR(alone.unitArrow->anchorY, 1, 1e-9);
    EXPECT_NEAR(alone.legend->anchorY, 49, 1e-9);
}

} // namespace

} // namespace window_test
