#include "rhistogram2d.h"

#include "linearalgebra.h"
#include "missingvalues.h"
#include "rfieldwindow.h"
#include "scales.h"

#include <QBitArray>

#include <algorithm>
#include <cmath>
#include <new>

// Running sums of one setup. Axis-unit sums are taken about the first
// counted pair, data-unit sums about its converted values, so that series
// far from zero keep their variances; the extremes are in data units.
struct RHistogram2D::Sums {
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    double shiftX = 0, shiftY = 0;
    double dataShiftX = 0, dataShiftY = 0;
    double dsx = 0, dsxx = 0, dsy = 0, dsyy = 0;
    double minX = 1e10, maxX = -1e10, minY = 1e10, maxY = -1e10;
};

namespace {

// Sample variance from sums of deviations; below zero only by rounding.
double sampleVariance(double sum, double sumSquares, int k)
{
    return (sumSquares - sum * sum / k) / (k - 1);
}

double sampleStdDev(double sum, double sumSquares, int k)
{
    const double variance = sampleVariance(sum, sumSquares, k);
    return variance < 0.0 ? 0.0 : std::sqrt(variance);
}

// The tile of a value, cut towards zero; -1 outside 0..n-1 (tested as a
// double, since far-off values would overflow an int).
int tileIndex(double v, double origin, double scale, int n)
{
    const double t = std::trunc((v - origin) * scale);
    return t >= 0.0 && t < n ? static_cast<int>(t) : -1;
}

} // namespace

RHistogram2D::RHistogram2D() = default;

RHistogram2D::~RHistogram2D() = default;

void RHistogram2D::setup(int nx, double x0, double x1, int ny, double y0, double y1, int n,
                         const double *x, const double *y, const QString &xTitle,
                         const QString &yTitle, const QBitArray *mask)
{
    if (nx < 1 || ny < 1 || static_cast<int64_t>(nx) * ny > MaxTiles)
        return;
    const size_t tiles = static_cast<size_t>(nx) * static_cast<size_t>(ny);
    std::unique_ptr<double[]> fresh(new (std::nothrow) double[tiles]());
    if (!fresh)
        return;
    this->nx = nx;
    this->x0 = x0;
    this->xTitle = xTitle;
    dx = (x1 - x0) / nx;
    if (std::fabs(dx) < 1e-9)
        dx = 1.0;
    this->ny = ny;
    this->y0 = y0;
    this->yTitle = yTitle;
    dy = (y1 - y0) / ny;
    if (std::fabs(dy) < 1e-9)
        dy = 1.0;
    counts = std::move(fresh);

    const RFieldWindow *inverse = window && !window->isLinear() ? window : nullptr;
    const double scaleX = 1.0 / dx, scaleY = 1.0 / dy;
    Sums s;
    int k = 0;
    for (int i = 0; x && y && i < n; ++i) {
        if (x[i] == HUX::MissingValue || y[i] == HUX::MissingValue)
            continue;
        if (mask && (i >= mask->size() || !mask->testBit(i)))
            continue;
        double xd = x[i], yd = y[i];
        if (inverse)
            inverse->unproject(xd, yd);
        if (k == 0) {
            s.shiftX = x[i];
            s.shiftY = y[i];
            s.dataShiftX = s.minX = s.maxX = xd;
            s.dataShiftY = s.minY = s.maxY = yd;
        }
        const double ex = x[i] - s.shiftX, ey = y[i] - s.shiftY;
        s.sx += ex;
        s.sy += ey;
        s.sxx += ex * ex;
        s.syy += ey * ey;
        s.sxy += ex * ey;
        ++k;
        s.minX = std::min(s.minX, xd);
        s.maxX = std::max(s.maxX, xd);
        s.minY = std::min(s.minY, yd);
        s.maxY = std::max(s.maxY, yd);
        const double fx = xd - s.dataShiftX, fy = yd - s.dataShiftY;
        s.dsx += fx;
        s.dsxx += fx * fx;
        s.dsy += fy;
        s.dsyy += fy * fy;

        const int ix = tileIndex(x[i], x0, scaleX, nx);
        const int iy = tileIndex(y[i], y0, scaleY, ny);
        if (ix >= 0 && iy >= 0)
            counts[static_cast<size_t>(iy) * nx + ix] += 1.0;
    }

    widenDegenerateRange(&s.minX, &s.maxX);
    widenDegenerateRange(&s.minY, &s.maxY);
    count = 0;
    intercept = slope = correlation = rms = HUX::MissingValue;
    if (k >= 2) {
        fitLine(n, x, y, k);
        const double varX = sampleVariance(s.sx, s.sxx, k);
        const double varY = sampleVariance(s.sy, s.syy, k);
        const double cov = (s.sxy - s.sx * s.sy / k) / (k - 1);
        if (varX > 0.0 && varY > 0.0)
            correlation = cov / std::sqrt(varX) / std::sqrt(varY);
        count = k;
    }
    setPlotRanges(s, k);

    meanX = meanY = HUX::MissingValue;
    stdDevX = stdDevY = -HUX::MissingValue;
    if (k > 0) {
        meanX = s.dataShiftX + s.dsx / k;
        meanY = s.dataShiftY + s.dsy / k;
        count = k;
    }
    if (k > 1) {
        stdDevX = sampleStdDev(s.dsx, s.dsxx, k);
        stdDevY = sampleStdDev(s.dsy, s.dsyy, k);
    }
}

// The line of y on x over every present pair, masked or not, and the rms of
// the residuals divided by the number of counted pairs. When no line can be
// fitted (all x alike) the line and the rms stay missing: a residual about
// a missing line would be a plausible-looking, meaningless number.
void RHistogram2D::fitLine(int n, const double *x, const double *y, int k)
{
    double c[2] = {HUX::MissingValue, HUX::MissingValue};
    if (!polynomialFit(1, c, n, x, y, nullptr))
        return;
    intercept = c[0];
    slope = c[1];
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        if (x[i] == HUX::MissingValue || y[i] == HUX::MissingValue)
            continue;
        const double r = y[i] - (intercept + slope * x[i]);
        sum += r * r;
    }
    rms = std::sqrt(sum / k);
}

void RHistogram2D::setPlotRanges(const Sums &s, int k)
{
    xRangeStart = HUX::MissingValue;
    xRangeEnd = -HUX::MissingValue;
    yRangeStart = HUX::MissingValue;
    yRangeEnd = -HUX::MissingValue;
    if (window)
        window->getAxisRange(&xRangeStart, &xRangeEnd, &yRangeStart, &yRangeEnd);
    if (k < 1)
        return;
    // The nice scale runs the way the window's axis runs.
    double start, end, firstMajor, minor, major;
    if (xRangeEnd >= xRangeStart)
        niceAxisScale(s.minX, s.maxX, &start, &end, &firstMajor, &minor, &major);
    else
        niceAxisScale(s.maxX, s.minX, &start, &end, &firstMajor, &minor, &major);
    xRangeStart = start;
    xRangeEnd = end;
    if (yRangeEnd >= yRangeStart)
        niceAxisScale(s.minY, s.maxY, &start, &end, &firstMajor, &minor, &major);
    else
        niceAxisScale(s.maxY, s.minY, &start, &end, &firstMajor, &minor, &major);
    yRangeStart = start;
    yRangeEnd = end;
}
