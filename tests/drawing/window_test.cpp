#include "rwindow.h"

#include "rgeographicmap.h"
#include "rgobject.h"
#include "rprojector.h"
#include "rtextfont.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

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
    EXPECT_EQ(w.yPixelsPerCm, s);
    EXPECT_EQ(w.plotLeft, int(w.placeX * s));
    EXPECT_EQ(w.plotRight, int((w.placeX + w.placeWidth) * s));
    EXPECT_EQ(w.plotBottom, int(w.layoutHeight - w.placeY * s));
    EXPECT_EQ(w.plotTop, int(w.plotBottom - w.placeHeight * s));
    EXPECT_EQ(w.plotRect, QRect(QPoint(w.plotLeft, w.plotTop), QPoint(w.plotRight, w.plotBottom)));
    EXPECT_NE(w.rangeX0, w.rangeX1);
    EXPECT_NE(w.rangeY0, w.rangeY1);
    EXPECT_NE(w.placeWidth, 0);
    EXPECT_NE(w.placeHeight, 0);
    EXPECT_TRUE(std::isfinite(w.xPixelsPerUnit) && std::isfinite(w.yPixelsPerUnit));
    EXPECT_TRUE(std::isfinite(w.xPsUnitsPerUnit) && std::isfinite(w.yPsUnitsPerUnit));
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
    RWindow w(&canvas, 0, 100, 10, 2, -50, 50, 5, 3, &device);
    const double s = 1000 / 29.7;
    EXPECT_EQ(w.plotLeft, int(2 * s));
    EXPECT_EQ(w.plotRight, int(12 * s));
    EXPECT_EQ(w.plotBottom, int(800 - 3 * s));
    EXPECT_EQ(w.plotTop, int(int(800 - 3 * s) - 5 * s));
    EXPECT_LT(w.yPixelsPerUnit, 0);
    EXPECT_DOUBLE_EQ(w.xPixelsPerUnit, (w.plotRight - w.plotLeft) / 100.0);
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
        w.getAxisRange(&a, &b, &p, &q);
        EXPECT_EQ(a, 0);
        EXPECT_EQ(b, 10);
        expectInvariants(w);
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
    EXPECT_FALSE(w.setProjectedRange(0, 10 * (1 + 1e-10), 0, 20));
    EXPECT_TRUE(w.setProjectedRange(0, 11, 0, 20));
    EXPECT_FALSE(w.setAxisRanges(0, 11, 0, 20, 0, 0)) << "same types and range";
    EXPECT_TRUE(w.setAxisRanges(1, 1000, 0, 20, 1, 0)) << "new type";
    EXPECT_DOUBLE_EQ(w.rangeX0, 0);
    EXPECT_DOUBLE_EQ(w.rangeX1, 3);
    EXPECT_EQ(w.projector->axisType(0), 1);
    // A logarithmic axis from 0 starts at 1e-6.
    EXPECT_TRUE(w.setRange(0, 100, 0, 20));
    EXPECT_DOUBLE_EQ(w.rangeX0, -6);
    EXPECT_DOUBLE_EQ(w.rangeX1, 2);
    EXPECT_FALSE(w.setRange(0, 100, 0, 20));
    expectInvariants(w);

    EXPECT_EQ(w.setPlacement(10, 2, 5, 3, false), 0);
    EXPECT_EQ(w.setPlacement(10, 2.5, 5, 3, false), 1);
    EXPECT_EQ(w.plotLeft, int(2.5 * w.xPixelsPerCm));
    EXPECT_TRUE(w.setNominalPlacement(8, 1, 4, 1));
    EXPECT_FALSE(w.setNominalPlacement(8 * (1 + 1e-8), 1, 4, 1));
    EXPECT_EQ(w.plotLeft, int(2.5 * w.xPixelsPerCm)) << "nominal placement alone moves nothing";
    double pw, px, ph, py;
    w.getNominalPlacement(&pw, &px, &ph, &py);
    EXPECT_EQ(pw, 8 * (1 + 1e-8));
    w.getPlacement(&pw, &px, &ph, &py);
    EXPECT_EQ(px, 2.5);

    RWindow other(nullptr, 0, 1, 8.000001, 1, 0, 1, 4, 1, &device);
    EXPECT_TRUE(w.hasSamePlacement(&other, 1e-6));
    EXPECT_FALSE(w.hasSamePlacement(&other, 1e-9));
}

} // namespace
