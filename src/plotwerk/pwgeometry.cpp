// Tick values, directions and the point-in-polygon test that the map and
// colour-bar drawing share.

#include "pwinternal.h"

#include <cmath>

void pwAutoScale(float a, float b, float *start, float *end, float *first, float *tic, float *ltic)
{
    const double r = std::fabs(double(a) - double(b));
    if (r == 0) {
        *start = a - 1;
        *end = a + 1;
        *first = a - 1;
        *tic = 0.1f;
        *ltic = 0.5f;
        return;
    }
    const double p = std::pow(10.0, std::floor(std::log10(r) - 0.5));
    const int k = pwTrunc(r / p);
    double major = k < 3 ? p / 2 : k <= 6 ? p : k <= 12 ? 2 * p : 5 * p;
    double minor = major / 2;
    if (b > a) {
        *start = float(std::floor(a / minor) * minor);
        *end = float(std::ceil(b / minor) * minor);
        *first = float(std::ceil(a / major) * major);
    } else {
        *start = float(std::ceil(a / minor) * minor);
        *end = float(std::floor(b / minor) * minor);
        *first = float(std::floor(a / major) * major);
        major = -major;
        minor = -minor;
    }
    *tic = float(minor);
    *ltic = float(major);
}

double pwAngle(float x1, float y1, float x2, float y2, float sx, float sy)
{
    double dx = (double(x2) - x1) * sx, dy = (double(y2) - y1) * sy;
    if (std::fabs(dx) <= 0.001 && std::fabs(dy) <= 0.001)
        return 0;
    if (std::fabs(dx) < 0.001 * std::fabs(dy))
        dx = 0;
    double a;
    if (dx == 0)
        a = dy > 0 ? 90 : -90;
    else
        a = std::atan(dy / dx) * 57.29577951308232 + (dx < 0 ? 180 : 0);
    return a < 0 ? a + 360 : a;
}

bool pwPointInPolygon(const float *xs, const float *ys, int n, float x, float y)
{
    auto level = [y](float v) { return v == y ? v + v * 1e-6f : v; };
    int crossings = 0;
    for (int i = 0; i + 1 < n; ++i) {
        const double y1 = level(ys[i]), y2 = level(ys[i + 1]);
        if (y1 == y2)
            continue;
        const double t = (y - y1) / (y2 - y1);
        if (t >= 0 && t <= 1 && xs[i] + (double(xs[i + 1]) - xs[i]) * t >= x)
            ++crossings;
    }
    return crossings % 2 == 1;
}
