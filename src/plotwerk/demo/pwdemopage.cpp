/*
 * Makes the demo's page image, 1000 by 750 pixels, and points the library's globals at it.
 */
#include "pwdemopage.h"

#include "plotwerk.h"

namespace pwdemo {

QImage pageBitmap()
{
    return QImage(int(PaperWidth * PixelsPerCm), int(PaperHeight * PixelsPerCm), QImage::Format_RGB32);
}

void attachPageBitmap(QImage *bitmap)
{
    hBitmap = bitmap;
    // The context keeps the bare pointer, so the bitmap must outlive it.
    hdcMem = pwCreateImageDC(bitmap);
    Vbmp_size_cx = VX.bitmapPixels = bitmap->width();
    Vbmp_size_cy = VY.bitmapPixels = bitmap->height();
    VX.paperCm = PaperWidth;
    VY.paperCm = PaperHeight;
    VX.pixelsPerCm = VY.pixelsPerCm = PixelsPerCm;
    InitCGS(hdcMem, &mCGS);
    InitmemDC();
    LoadPaletteFile(hdcMem, "");
    mCGS.clip = 0;
}

} // namespace pwdemo
