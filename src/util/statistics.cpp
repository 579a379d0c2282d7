#include "statistics.h"

#include "missingvalues.h"
#include "platform.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Running extremes of the values that are not the missing value; with none
// the limits come back as the empty range (minimum above maximum) given.
template <typename T>
int minMaxOf(int n, const T *values, T missing, T low, T high, T *min, T *max)
{
    *min = high;
    *max = low;
    if (!values)
        return 0;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const T v = values[i];
        if (v == missing)
            continue;
        ++count;
        if (v < *min)
            *min = v;
        if (v > *max)
            *max = v;
    }
    if (count == 0) {
        *min = low;
        *max = high;
    }
    return count;
}

} // namespace

int minMaxOfValues(int n, const double *values, double missing, double *min, double *max)
{
    return minMaxOf(n, values, missing, HUX::MissingValue, -HUX::MissingValue, min, max);
}

int minMaxOfInts(int n, const int *values, int missing, int *min, int *max)
{
    return minMaxOf(n, values, missing, HUX::MissingInt, 2147483646, min, max);
}

int seriesExtremes(int n, const double *v, double missing, double *meanAbsDiff, int *minIndex,
                   double *min, int *maxIndex, double *max)
{
    *minIndex = *maxIndex = -1;
    *min = -HUX::MissingValue;
    *max = HUX::MissingValue;
    *meanAbsDiff = 0.0;
    if (!v) {
        *min = HUX::MissingValue;
        *max = -HUX::MissingValue;
        return 0;
    }
    int count = 0;
    int steps = 0;
    double sum = 0.0;
    double previous = HUX::MissingValue;
    for (int i = 0; i < n; ++i) {
        const double value = v[i];
        if (value == missing)
            continue;
        ++count;
        if (value < *min) {
            *min = value;
            *minIndex = i;
        }
        if (value > *max) {
            *max = value;
            *maxIndex = i;
        }
        if (previous != HUX::MissingValue) {
            sum += std::fabs(value - previous);
            ++steps;
        }
        previous = value;
    }
    if (steps > 0)
        *meanAbsDiff = sum / steps;
    if (count == 0) {
        *min = HUX::MissingValue;
        *max = -HUX::MissingValue;
    }
    return count;
}

void histogramCounts(const double *values, int n, double lo, double hi, int nBins, double *centres,
                     double *counts, int *firstNonEmpty, int *lastNonEmpty)
{
    *firstNonEmpty = *lastNonEmpty = -1;
    if (nBins < 1)
        return;
    const double width = (hi - lo) / nBins;
    for (int i = 0; i < nBins; ++i) {
        centres[i] = (i + 0.5) * width + lo;
        counts[i] = 0.0;
    }
    if (values) {
        const double span = hi - lo;
        for (int i = 0; i < n; ++i) {
            const double t = (values[i] - lo) / span;
            if (t >= 0.0 && t <= 1.0) {
                const int bin = std::min(static_cast<int>(nBins * t), nBins - 1);
                counts[bin] += 1.0;
            }
        }
    }
    for (int i = 0; i < nBins; ++i) {
        if (counts[i] > 0.0) {
            if (*firstNonEmpty < 0)
                *firstNonEmpty = i;
            *lastNonEmpty = i;
        }
    }
}

void autoScaleLengths(int n, const double *x, const double *y, const double *v, double xMin,
                      double xMax, double xLength, double yMin, double yMax, double yLength,
                      double *sx, double *sy)
{
    const int k = std::min(n, 100);
    std::vector<double> px, py;
    px.reserve(std::max(k, 0));
    py.reserve(std::max(k, 0));

    // Drawing waits for points with both coordinates present; without any
    // such point it would never end.
    bool anyUsable = false;
    for (int i = 0; i < n && !anyUsable; ++i)
        anyUsable = x[i] != HUX::MissingValue && y[i] != HUX::MissingValue;

    Platform::Random random(1);
    const double rmax = Platform::Random::Max;
    const double xRange = xMax - xMin;
    const double yRange = yMax - yMin;
    // Usable points that the index draws seldom reach still end the search.
    const long maxDraws = 1000000L;
    long draws = 0;
    while (anyUsable && static_cast<int>(px.size()) < k && draws < maxDraws) {
        ++draws;
        const int i = static_cast<int>(random.next() * static_cast<double>(n - 1) / rmax);
        if (x[i] == HUX::MissingValue || y[i] == HUX::MissingValue)
            continue;
        px.push_back(x[i] + (2.0 * (random.next() / rmax - 0.5)) * 0.05 * xRange);
        py.push_back(y[i] + (2.0 * (random.next() / rmax - 0.5)) * 0.05 * yRange);
    }

    double sumX = 0.0;
    double sumY = 0.0;
    int found = 0;
    for (size_t s = 0; s < px.size(); ++s) {
        double best = 1e10;
        double bestDx = HUX::MissingValue;
        double bestDy = HUX::MissingValue;
        for (int j = 0; j < n; ++j) {
            if (v[j] == HUX::MissingValue)
                continue;
            const double dx = (x[j] - px[s]) * xLength / xRange;
            const double dy = (y[j] - py[s]) * yLength / yRange;
            if (dx == 0.0 || dy == 0.0)
                continue;
            const double d2 = dx * dx + dy * dy;
            if (d2 < best) {
                best = d2;
                bestDx = std::fabs(dx);
                bestDy = std::fabs(dy);
            }
        }
        if (bestDx != HUX::MissingValue) {
            sumX += bestDx;
            sumY += bestDy;
            ++found;
        }
    }

    double lx = 0.0;
    double ly = 0.0;
    if (found > 0) {
        lx = sumX * 225.0 / xLength / found;
        ly = sumY * 225.0 / yLength / found;
    }
    lx = std::max(0.1, std::min(25.0, lx));
    ly = std::max(0.1, std::min(25.0, ly));
    const double ratio = lx / ly;
    if (ratio < 0.2 || ratio > 5.0)
        lx = ly = (lx + ly) / 2.0;
    *sx = lx;
    *sy = ly;
}
