// The drawing library's curve and symbols through its platform layer next
// to plain QPainter calls on the same pixel points: 100,000 points of a
// noisy sine on a 1600 x 1200 bitmap, a 1-pixel curve and filled squares.

#include "plotwerk.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int Points = 100000;

// Sets up the drawing library on a bitmap and keeps the curve twice: in user coordinates for the
// library and as pixels for QPainter.
struct Scene
{
    std::vector<float> x, y;
    std::vector<QPoint> pixels;
    QImage image{1600, 1200, QImage::Format_RGB32};
    QImage plain{1600, 1200, QImage::Format_RGB32}; // for the QPainter runs

    Scene()
    {
        initPlotwerk(nullptr);
        // The device context is made from the address of image, so the scene must not move;
        // scene() keeps it in a static object.
        hdcMem = pwCreateImageDC(&image);
        Vbmp_size_cx = VX.bitmapPixels = image.width();
        Vbmp_size_cy = VY.bitmapPixels = image.height();
        // These values have to agree with the bitmap: 1600 / 32 and 1200 / 24 both give 50 pixels
        // per cm.
        VX.paperCm = 32;
        VY.paperCm = 24;
        VX.pixelsPerCm = VY.pixelsPerCm = 50;
        InitCGS(hdcMem, &mCGS);
        InitmemDC();
        LoadPaletteFile(hdcMem, "");
        // Must come before the loop below, whose UserToPixel calls depend on this scaling. The
        // curve stays within 1.3 of zero and so fits the y range of -1.5 to 1.5.
        UsrSys(hdcMem, 0, 1, 30, 1, -1.5f, 1.5f, 22, 1);
        for (int i = 0; i < Points; ++i) {
            x.push_back(float(i) / Points);
            // About 11 slow waves over all the points, with a ripple that repeats every 17 points
            // or so.
            y.push_back(float(std::sin(i * 0.0007) + 0.3 * std::sin(i * 0.37)));
            pixels.emplace_back(UserToPixelX(x.back()), UserToPixelY(y.back()));
        }
    }
};

// Built on first use, not at program start, because main has to create the QGuiApplication first.
Scene &scene()
{
    static Scene s;
    return s;
}

void BM_PlotwerkCurve(benchmark::State &state)
{
    Scene &s = scene();
    SetColor(1);
    for (auto _ : state) {
        DrawCurve(hdcMem, nullptr, s.x.data(), s.y.data(), Points, xmiss, 0, 0, 0);
        // Makes the compiler treat the pixels as read, so the drawing cannot be dropped.
        benchmark::ClobberMemory();
    }
}

void BM_QPainterCurve(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state) {
        // Created anew in each iteration, so beginning and ending the painter is part of the
        // measured time. A pen of width 0 draws one pixel wide.
        QPainter p(&s.plain);
        p.setPen(QPen(QColor(0, 0, 255), 0));
        p.drawPolyline(s.pixels.data(), int(s.pixels.size()));
        benchmark::ClobberMemory();
    }
}

void BM_PlotwerkSquares(benchmark::State &state)
{
    Scene &s = scene();
    SetColor(12);
    mCGS.fill = 1;
    for (auto _ : state) {
        DrawSymbols(hdcMem, nullptr, s.x.data(), s.y.data(), Points, 2, 0.1f);
        benchmark::ClobberMemory();
    }
}

void BM_QPainterSquares(benchmark::State &state)
{
    Scene &s = scene();
    // Half the side in pixels, from the 50 pixels per cm and the size 0.1 passed to DrawSymbols:
    // 0.41 * 50 * 0.1 = 2.05, cut to 2. The squares are 4 wide, or 5 pixels with the outline.
    const int h = std::max(int(0.41 * 50 * 0.1), 1);
    for (auto _ : state) {
        QPainter p(&s.plain);
        p.setPen(QPen(QColor(255, 0, 0), 0));
        p.setBrush(QColor(255, 0, 0));
        for (const QPoint &c : s.pixels)
            p.drawRect(c.x() - h, c.y() - h, 2 * h, 2 * h);
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_PlotwerkCurve)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPainterCurve)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotwerkSquares)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPainterSquares)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Qt reads this when the application object is constructed, so it must be set before that; no
    // display is needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
