/*
 * Fixes the behaviour of the host layer's drawing, palette and message box calls. The drawing
 * tests paint on a small QImage through a device context and then read single pixels back, while
 * the message box test feeds scripted answers to a queue that lives outside any test.
 */
#include "pwtesthost.h"

#include <gtest/gtest.h>

namespace host_test {

// The pixel rules that the library's drawing code relies on.
TEST(PlotwerkHostLayer, LinesStopOnePixelShortAndRectanglesLeaveOutRightAndBottom)
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    HDC dc = pwCreateImageDC(&image);
    HPEN pen = pwCreatePen(PWSolid, 1, PWRGB(255, 0, 0));
    pwSelectObject(dc, pen);
    pwMoveToEx(dc, 2, 5);
    pwLineTo(dc, 12, 5);
    HBRUSH brush = pwCreateSolidBrush(PWRGB(0, 0, 255));
    pwSelectObject(dc, brush);
    // The outline is drawn with the pen, so it gets the brush's colour; in red it would be missing
    // from the blue count of 10 * 5 = 50.
    HPEN bluePen = pwCreatePen(PWSolid, 1, PWRGB(0, 0, 255));
    pwSelectObject(dc, bluePen);
    pwRectangle(dc, 20, 20, 30, 25);
    // The context goes first, so that no pen or brush is deleted while it is still selected.
    pwDeleteDC(dc);

    EXPECT_EQ(image.pixel(2, 5), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(11, 5), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(12, 5), qRgb(255, 255, 255)); // the end point is not drawn
    EXPECT_EQ(image.pixel(20, 20), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(29, 24), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(30, 24), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(29, 25), qRgb(255, 255, 255));
    int blue = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            blue += image.pixel(x, y) == qRgb(0, 0, 255);
    EXPECT_EQ(blue, 50);
    pwDeleteObject(pen);
    pwDeleteObject(bluePen);
    pwDeleteObject(brush);
}

TEST(PlotwerkHostLayer, PaletteReferencesTakeTheSelectedPalettesColours)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    HDC dc = pwCreateImageDC(&image);
    const unsigned char rgb[3][3] = {{0, 0, 0}, {10, 20, 30}, {200, 100, 50}};
    HPALETTE pal = pwCreatePalette(rgb, 3);
    pwSelectPalette(dc, pal);
    // The flag plus 2 names the third palette entry, as indices start at 0.
    EXPECT_EQ(pwResolveColor(dc, PWPaletteIndexFlag + 2), PWRGB(200, 100, 50));
    pwSetPixel(dc, 1, 1, PWPaletteIndexFlag + 1);
    EXPECT_EQ(pwGetPixel(dc, 1, 1), PWRGB(10, 20, 30));
    // Outside the bitmap GetPixel gives the invalid colour.
    EXPECT_EQ(pwGetPixel(dc, 4, 0), PWInvalidColor);
    EXPECT_EQ(pwGetPixel(dc, -1, 0), PWInvalidColor);
    pwDeleteDC(dc);
    pwDeleteObject(pal);
}

TEST(PlotwerkHostLayer, ScriptedMessageBoxAnswersAreTakenInOrder)
{
    // Answers left by an earlier test would be taken first and shift the order, so the queue is
    // emptied before and after use.
    pwClearMessageBoxAnswers();
    pwQueueMessageBoxAnswer(PWIdYes);
    pwQueueMessageBoxAnswer(PWIdNo);
    EXPECT_EQ(pwMessageBox(nullptr, "first", "Title", PWMbYesNo), PWIdYes);
    EXPECT_EQ(pwMessageBox(nullptr, "second", "Title", PWMbYesNo), PWIdNo);
    EXPECT_EQ(pwMessageBoxCount(), 2);
    EXPECT_STREQ(pwLastMessageBoxText(), "second");
    pwClearMessageBoxAnswers();
}

} // namespace host_test
