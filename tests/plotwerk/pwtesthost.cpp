/*
 * Points the library's global variables at one in-memory image, so that tests can judge drawing by
 * counting pixels. The image belongs to the host, so drawing must happen while the host lives.
 * Teardown releases the palette, font and device context before freeing the library.
 */
#include "pwtesthost.h"

#include <QFile>

TestHost::TestHost(int width, int height, float paperWidthCm, float paperHeightCm)
    : m_image(width, height, QImage::Format_RGB32)
{
    initPlotwerk(nullptr);
    hBitmap = &m_image;
    hdcMem = pwCreateImageDC(&m_image);
    Vbmp_size_cx = width;
    Vbmp_size_cy = height;
    VX.bitmapPixels = width;
    VY.bitmapPixels = height;
    VX.paperCm = paperWidthCm;
    VY.paperCm = paperHeightCm;
    // 800 pixels on 20 cm give 40 pixels per cm; the paper sizes are divisors and must not be
    // zero.
    VX.pixelsPerCm = width / paperWidthCm;
    VY.pixelsPerCm = height / paperHeightCm;
    InitCGS(hdcMem, &mCGS);
    InitmemDC();
    mCGS.paletteName[0] = 0;
    LoadPaletteFile(hdcMem, "/nonexistent/palette.pal");
}

TestHost::~TestHost()
{
    DeleteMYPalette();
    // The library's last font stays selected until its host lets it go.
    pwDeleteObject(pwSelectObject(hdcMem, pwGetStockObject(PWSystemFont)));
    pwDeleteDC(hdcMem);
    hdcMem = nullptr;
    hBitmap = nullptr;
    VCFontHDC = nullptr;
    freePlotwerk();
}

int TestHost::count(QRgb color) const
{
    int n = 0;
    for (int y = 0; y < m_image.height(); ++y)
        for (int x = 0; x < m_image.width(); ++x)
            if ((m_image.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF))
                ++n;
    return n;
}

int TestHost::countNonWhite() const
{
    return m_image.width() * m_image.height() - count(qRgb(255, 255, 255));
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives the same empty array as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
