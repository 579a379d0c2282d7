// The field page of pwdemo: two bumps and a trough on a 60 x 45 grid,
// shaded on the colour scale and contoured every 0.25 with labels on every
// other level.

#include "pwdemofield.h"

#include <cmath>
#include <vector>

namespace {

void axes(const float *range)
{
    float start, end, first, tic, ltic;
    SetColor(0);
    FrameVWP(hdcMem, 0);
    AutoScale(range[0], range[1], &start, &end, &first, &tic, &ltic);
    XAxLabels(hdcMem, range[2], first, tic, ltic, "x (cm)", "");
    AutoScale(range[2], range[3], &start, &end, &first, &tic, &ltic);
    YAxLabels(hdcMem, range[0], first, tic, ltic, "y (cm)");
}

} // namespace

void clearOutsideViewport()
{
    HBRUSH white = pwCreateSolidBrush(PWRGB(255, 255, 255));
    pwSetClipRect(hdcMem, nullptr);
    const int w = Vbmp_size_cx, h = Vbmp_size_cy;
    const int left = VX.startPixel, right = VX.endPixel + 1, top = VY.endPixel, bottom = VY.startPixel + 1;
    pwFillRect(hdcMem, PWRect{0, 0, w, top}, white);
    pwFillRect(hdcMem, PWRect{0, bottom, w, h}, white);
    pwFillRect(hdcMem, PWRect{0, top, left, bottom}, white);
    pwFillRect(hdcMem, PWRect{right, top, w, bottom}, white);
    pwDeleteObject(white);
}

void drawFieldPage(PWFILE ps, const float *range)
{
    const int nx = 60, ny = 45;
    std::vector<float> x(nx), y(ny), z(size_t(nx * ny));
    for (int i = 0; i < nx; ++i)
        x[size_t(i)] = i * 20.0f / (nx - 1);
    for (int j = 0; j < ny; ++j)
        y[size_t(j)] = j * 15.0f / (ny - 1);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const float u = x[size_t(i)], v = y[size_t(j)];
            z[size_t(j * nx + i)] = 1.5f * std::exp(-((u - 6) * (u - 6) + (v - 9) * (v - 9)) / 12)
                + std::exp(-((u - 14) * (u - 14) + (v - 5) * (v - 5)) / 8)
                - 0.8f * std::exp(-((u - 15) * (u - 15) + (v - 12) * (v - 12)) / 6);
        }
    const float whole[4] = {0, 20, 0, 15};
    const float *r = range ? range : whole;
    UsrSys(hdcMem, r[0], r[1], 17, 1.5f, r[2], r[3], 12.75f, 1.125f);
    PSUsrSys(ps, "", r[0], r[1], 17, 1.5f, r[2], r[3], 12.75f, 1.125f);
    ShadeField(z.data(), 0, 0, x.data(), nx, y.data(), ny, -1.5f, 1.5f, -1, 1.6f, hdcMem, ps);
    std::vector<ContourLevel> levels;
    for (int k = 0; k < 11; ++k)
        levels.push_back(ContourLevel{-0.75f + 0.25f * k, 0, 0, 1, k % 2 ? 0 : 1, 0, 8, 1});
    ContourField(z.data(), x.data(), nx, y.data(), ny, levels.data(), int(levels.size()), hdcMem, ps);
    if (range) {
        clearOutsideViewport();
        axes(range);
    }
}
