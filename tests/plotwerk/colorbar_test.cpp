#include "pwtesthost.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

namespace colorbar_test {

TEST(PlotwerkColorBar, PostScriptCellsLabelsAndTitle)
{
    TestHost host;
    QTemporaryDir dir;
    const QString name = dir.filePath("bar.ps");
    for (float fontSize : {10.0f, 5.0f}) {
        FILE *f = std::fopen(name.toLocal8Bit().constData(), "w");
        DrawColorBar(nullptr, f, "Temperature", fontSize, 0, 10, 10, 0, 5, 0, 1, -1, 1);
        std::fclose(f);
        const QString ps = QString::fromLatin1(fileBytes(name));
        EXPECT_TRUE(ps.startsWith("\n%%PS-OBJECT: ColorBar begin\ngsave /fill? false def /stroke? false def /lorg 8 def\n"
                                  "/xll 10.35 def /xur 10.7 def\n"))
            << ps.toStdString();
        const QString cells = ps.section("dely", 1).section("/yp xdef", 0, 0);
        EXPECT_EQ(cells.count(" T "), 199);
        // After the line of /dely: 16 full lines of twelve, then one of seven.
        EXPECT_EQ(cells.count('\n'), 1 + 17);
        EXPECT_TRUE(cells.contains("\n33 T ")) << cells.toStdString();
        EXPECT_TRUE(ps.contains("/yp xdef 144 C newpath"));
        EXPECT_TRUE(ps.contains("/yp 0 def 32 C newpath"));
        const QString labelSize = fontSize == 10 ? "8" : "7", titleSize = fontSize == 10 ? "9.2" : "8.05";
        EXPECT_TRUE(ps.contains(labelSize + " SetMyFont 0 setgray /xur 10.7263 def\n")) << ps.toStdString();
        EXPECT_TRUE(ps.contains("\n/lorg 6 def " + titleSize + " SetMyFont 0 setgray\n(Temperature) 10.28 5.02513 showstring\n"))
            << ps.toStdString();
        // 0..1 in steps of 0.2: six labels.
        EXPECT_EQ(ps.count(QRegularExpression("\\) xur [\\d.]+ showstring\n")), 6);
        EXPECT_TRUE(ps.contains("(0.4) xur 2 showstring\n"));
        EXPECT_TRUE(ps.endsWith("grestore /lorg 0 def\n%%PS-OBJECT: ColorBar end\n\n"));
    }
}

// On the screen the cells run from the scale's first colour at the bottom
// of the viewport to its last at the top, with the triangles beyond.
TEST(PlotwerkColorBar, ScreenCellsAndTriangles)
{
    TestHost host;
    UsrSys(hdcMem, 0, 10, 10, 2, 0, 5, 10, 2);
    DrawColorBar(hdcMem, nullptr, "", 10, 0, 10, 10, 0, 5, 0, 1, -1, 1);
    const int wp = int(0.35f * VX.pixelsPerUnit), left = VX.endPixel + wp, mid = left + wp / 2;
    auto colour = [](int i) { return qRgb(Vcolor[i][0], Vcolor[i][1], Vcolor[i][2]) & 0xFFFFFF; };
    const int y0 = VY.startPixel, yTop = VY.endPixel;
    const double ch = 5.0 / 199 * VY.pixelsPerUnit;
    // Row y lies in cell trunc((y - y0) / ch), give or take the shared rows.
    auto cellColourAt = [&](int y) {
        const int i = int((y - y0) / ch);
        const QRgb c = host.image().pixel(mid, y) & 0xFFFFFF;
        for (int j = std::max(i - 1, 0); j <= std::min(i + 1, 198); ++j)
            if (c == colour(CMapCalColor(j / 199.0f)))
                return true;
        return false;
    };
    for (int y = y0 - 1; y >= yTop + 1; y -= 7)
        EXPECT_TRUE(cellColourAt(y)) << y;
    EXPECT_EQ(host.image().pixel(mid, y0 - 1) & 0xFFFFFF, colour(33));
    EXPECT_EQ(host.image().pixel(mid, y0 + 3) & 0xFFFFFF, colour(32));
    EXPECT_EQ(host.image().pixel(mid, yTop - 3) & 0xFFFFFF, colour(144));
    // The labels are drawn right of the bar.
    int dark = 0;
    for (int y = yTop; y <= y0; ++y)
        for (int x = left + wp + 2; x < left + wp + 40; ++x)
            dark += qGray(host.image().pixel(x, y)) < 128;
    EXPECT_GT(dark, 50);
}

TEST(PlotwerkColorBar, SwatchesOfOwnerDrawnItems)
{
    TestHost host;
    host.image().fill(qRgb(10, 10, 10));
    DRAWITEMSTRUCT item{};
    item.hDC = hdcMem;
    item.rcItem = PWRect{0, 0, 60, 20};
    auto inside = [&host](QRgb c) {
        int n = 0;
        for (int y = 2; y < 18; ++y)
            for (int x = 2; x < 58; ++x)
                n += (host.image().pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF);
        return n;
    };
    item.itemAction = ODA_SELECT;
    item.itemData = 12;
    EXPECT_EQ(ODADrawColorRect(&item, 1), ODA_SELECT - 1);
    EXPECT_EQ(inside(qRgb(10, 10, 10)), 56 * 16); // nothing drawn

    item.itemAction = ODA_DRAWENTIRE;
    EXPECT_EQ(ODADrawColorRect(&item, 0), 0);
    EXPECT_EQ(inside(qRgb(255, 0, 0)), 54 * 14); // colour 12 inside a black frame
    EXPECT_EQ(inside(qRgb(0, 0, 0)), 2 * 56 + 2 * 14);

    host.image().fill(qRgb(10, 10, 10));
    item.itemData = uintptr_t(intptr_t(-3));
    ODADrawColorRect(&item, 0);
    EXPECT_EQ(inside(qRgb(0, 0, 0)), 2 * 56 + 2 * 14); // only the frame
    EXPECT_EQ(inside(qRgb(10, 10, 10)), 54 * 14);

    item.itemData = uintptr_t(intptr_t(-2));
    ODADrawColorRect(&item, 0);
    EXPECT_GT(inside(qRgb(255, 255, 255)), 54 * 14 / 2); // white with "automatic"
    EXPECT_GT(inside(qRgb(0, 0, 0)), 2 * 56 + 2 * 14 + 10);
}

// Contour levels over part of the colour scale of 0..100.
TEST(PlotwerkColorBar, ContourLevelsPastTheReference)
{
    TestHost host;
    CMapInitialize(0, 100, -0.1f, 0.1f);
    struct Case
    {
        float low, high;
        int wanted;
        float zref, first, step, last;
    } cases[] = {
        {0, 1, 10, -20, 0, 20, 100},
        {0, 1, 10, 35, 40, 20, 100},
        {0, 1, 10, -1, 0, 20, 100}, // just below level 0 keeps it
        {0, 1, 10, 0, 20, 20, 100},
        {0, 1, 20, -5, 0, 10, 100},
        {1, 0, 10, 150, 100, -20, 0},
        {1, 0, 10, 55, 40, -20, 0},
    };
    for (const Case &c : cases) {
        float first, step, last;
        CTSelectLines(c.low, c.high, c.wanted, c.zref, &first, &step, &last);
        EXPECT_NEAR(first, c.first, 1e-3) << c.zref;
        EXPECT_NEAR(step, c.step, 1e-4) << c.zref;
        EXPECT_NEAR(last, c.last, 1e-3) << c.zref;
    }
    float first, step, last;
    CTSelectLines(0.5f, 0.5f, 10, 0, &first, &step, &last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(step, 1);
    EXPECT_EQ(last, 0);
}

} // namespace colorbar_test
