/*
 * Checks the shared drawing state against values worked out by hand, from axis setup and
 * user-to-pixel conversion to line widths, colours, font names and label anchors. Each test first
 * builds a TestHost; its arguments, where given, are the bitmap size in pixels and the paper size
 * in cm, and their quotient is the scale behind the expected pixels. The calls then change globals
 * such as VX, VY, mCGS and dli, which the expectations read directly, so a setup call must come
 * before its checks.
 */
#include "pwtesthost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gstate_test {

TEST(PlotwerkUserSystem, SetupGivesThePixelsAndUnitsOfTheWorkedExample)
{
    TestHost host(400, 800, 10, 20); // 40 pixels per cm both ways
    SetupUsrSys(0, 10, 10, 2, 0, 1, 5, 12);
    EXPECT_EQ(VX.startPixel, 80);
    EXPECT_EQ(VX.endPixel, 480);
    // Both end pixels count: (480 - 80 + 1) / 10 = 40.1. On y the same + 1 shortens a negative
    // span, (120 - 320 + 1) / 1 = -199.
    EXPECT_FLOAT_EQ(VX.pixelsPerUnit, 40.1f);
    EXPECT_EQ(VY.startPixel, 320);
    EXPECT_EQ(VY.endPixel, 120);
    EXPECT_FLOAT_EQ(VY.pixelsPerUnit, -199.0f);
    EXPECT_FLOAT_EQ(VX.unitsPerCm, 1.0f);
    EXPECT_FLOAT_EQ(VY.unitsPerCm, 0.2f);
    EXPECT_FLOAT_EQ(VX.userAtPaperStart, -2.0f);
    EXPECT_FLOAT_EQ(VY.userAtPaperStart, -2.4f);
    EXPECT_FLOAT_EQ(VX.userAtPaperEnd, 8.0f);
    EXPECT_EQ(UserToPixelX(5), 80 + int(5 * 40.1f));
    // A reversed y axis puts its minimum at the top.
    SetupUsrSys(0, 10, 10, 2, 3, 0, 5, 12);
    EXPECT_GT(VY.pixelsPerUnit, 0.0f);
    EXPECT_EQ(UserToPixelY(3), VY.startPixel);
}

TEST(PlotwerkUserSystem, PointsFarOffThePageGiveBoundedPixels)
{
    TestHost host(400, 800, 10, 20);
    SetupUsrSys(0, 10, 10, 2, 0, 1, 5, 12);
    const int bound = 1 << 29;
    struct Case { float user; int x; };
    // NaN is pinned to the lower bound, like minus infinity. The ordinary point 2.5 gives 80 +
    // int(100.25) = 180.
    const Case cases[] = {
        {1e10f, bound}, {-1e10f, -bound}, {-1e30f, -bound}, {INFINITY, bound},
        {-INFINITY, -bound}, {NAN, -bound}, {2.5f, 80 + int(2.5f * 40.1f)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user);
        EXPECT_EQ(UserToPixelX(c.user), c.x);
        // Only the size is checked, since the negative y scale turns the sign round.
        EXPECT_LE(std::abs(UserToPixelY(c.user)), bound);
    }
}

TEST(PlotwerkUserSystem, InitmemDCClearsToWhiteAndStartsYBelowTheLastRow)
{
    TestHost host(300, 200, 10, 10);
    // Black pixels and a set grid flag make the checks below prove a real reset.
    host.image().fill(Qt::black);
    mCGS.grid = 1;
    InitmemDC();
    EXPECT_EQ(host.countNonWhite(), 0);
    EXPECT_EQ(VY.startPixel, 200);
    EXPECT_EQ(mCGS.grid, 0);
    EXPECT_EQ(mCGS.fill, 1);
    EXPECT_EQ(mCGS.labelOrigin, 0);
}

TEST(PlotwerkUserSystem, LineWidthClassesInPixelsAndCm)
{
    TestHost host(400, 400, 20, 20); // 20 pixels per cm
    struct Case
    {
        int widthClass;
        float cm;
        int pixels;
    } cases[] = {{0, 0.005f, 0}, {1, 0.025f, 1}, {2, 0.055f, 2}, {3, 0.11f, 3}, {5, 0.4f, 8}, {7, 0.05f, 1}, {-1, 0.05f, 1}};
    // Class 2 is 0.055 * 20 = 1.1 pixels and gives 2, so widths are not rounded to the nearest.
    // The classes 7 and -1 share one width, 0.05 cm.
    for (const Case &c : cases) {
        float cm = 0;
        EXPECT_EQ(PixelLineWidth(c.widthClass, &cm), c.pixels) << c.widthClass;
        EXPECT_FLOAT_EQ(cm, c.cm) << c.widthClass;
    }
}

TEST(PlotwerkUserSystem, ColourModesAndPostScriptFontNames)
{
    TestHost host;
    Vcolor[200][0] = 10;
    Vcolor[200][1] = 20;
    Vcolor[200][2] = 30;
    SetColorMode(1);
    SetColor(200);
    // Red sits in the low byte: 10 is 0x0A, 20 is 0x14, 30 is 0x1E.
    EXPECT_EQ(mCGS.color, 0x1E140Au);
    SetColorMode(0);
    SetColor(5);
    EXPECT_EQ(mCGS.color, 0x01000005u);
    EXPECT_EQ(mCGS.colorIndex[3], 5);

    struct Case
    {
        const char *face;
        int weightClass, italic;
        const char *name;
    } cases[] = {{"Times New Roman", 3, 1, "Times-BoldItalic"}, {"Times New Roman", 1, 1, "Times-Italic"},
                 {"Courier New", 3, 0, "Courier-Bold"},          {"Arial", 1, 1, "Helvetica-Oblique"},
                 {"Arial", 3, 1, "Helvetica-BoldOblique"},      {"Arial", 1, 0, "Helvetica"}};
    for (const Case &c : cases) {
        FontTable t;
        SetDfltFont(&t);
        std::snprintf(t.textFace, sizeof t.textFace, "%s", c.face);
        t.weightClass = c.weightClass;
        t.italic = c.italic;
        SetPSFontName(&t);
        EXPECT_STREQ(t.psName, c.name) << c.face;
    }
}

TEST(PlotwerkUserSystem, LabelOriginsAndDefaultFontSize)
{
    TestHost host(580, 404, 29, 20.2f);
    struct Case
    {
        int lorg;
        double ax, ay;
    } cases[] = {{1, -0.5, -1}, {2, -0.5, 0}, {3, -1, -1}, {4, -1, 0}, {5, 0, -1},
                 {6, 0, 0},     {7, -1, -0.5}, {8, 0, -0.5}, {0, -0.5, -0.5}, {9, -0.5, -0.5}};
    for (const Case &c : cases) {
        SetLorgVal(hdcMem, c.lorg);
        EXPECT_DOUBLE_EQ(dli.anchorX, c.ax) << c.lorg;
        EXPECT_DOUBLE_EQ(dli.anchorY, c.ay) << c.lorg;
    }
    EXPECT_NEAR(DfltFontSize(29, 20.2f), 29 * 0.4827586 * std::pow(1.5, 0.49), 1e-9);
    EXPECT_NEAR(DfltFontSize(29, 20.2f) / 29, 0.589, 0.001);
}

} // namespace gstate_test
