#include "rhistogram.h"

#include "missingvalues.h"
#include "statistics.h"

#include <QBitArray>

#include <algorithm>
#include <cmath>
#include <new>

RHistogram::RHistogram() = default;

RHistogram::RHistogram(int bins, double min, double max, int n, const double *values,
                       const QString &title, const QBitArray *mask)
{
    setup(bins, min, max, n, values, title, mask);
}

RHistogram::RHistogram(double binWidth, double min, double max, int n, const double *values,
                       const QString &title, const QBitArray *mask)
{
    if (binWidth == 0.0 || min == max || n < 1)
        return;
    const double w = std::copysign(std::fabs(binWidth), max - min);
    const double bins = std::ceil((max - min) / w);
    if (!(bins >= 1.0 && bins <= MaxBins))
        return;
    const int b = static_cast<int>(bins);
    setup(b, min, min + b * w, n, values, title, mask);
}

RHistogram::~RHistogram() = default;

void RHistogram::resetStatistics()
{
    count = 0;
    mean = HUX::MissingValue;
    stdDev = -HUX::MissingValue;
    minimum = -HUX::MissingValue;
    maximum = HUX::MissingValue;
}

void RHistogram::setup(int bins, double min, double max, int n, const double *values,
                       const QString &title, const QBitArray *mask)
{
    if (bins < 1 || n < 1 || bins > MaxBins)
        return;
    std::unique_ptr<double[]> fresh(new (std::nothrow) double[static_cast<size_t>(bins)]());
    if (!fresh)
        return;
    binCount = bins;
    firstEdge = min;
    this->title = title;
    // The range grows by 0.1 % at its upper end so that max itself falls
    // into the last bin.
    binWidth = (max + (max - min) * 0.001 - min) / bins;
    if (std::fabs(binWidth) < 1e-9)
        binWidth = 1.0;
    counts = std::move(fresh);
    resetStatistics();
    if (!values)
        return;

    const double scale = 1.0 / binWidth;
    // Deviations from the first counted value keep the variance of values
    // far from zero (years, pressures in pascal) free of cancellation.
    double shift = 0.0, sum = 0.0, sumSquares = 0.0;
    int k = 0;
    for (int i = 0; i < n; ++i) {
        const double v = values[i];
        if (v == HUX::MissingValue)
            continue;
        if (mask && (i >= mask->size() || !mask->testBit(i)))
            continue;
        // The first value starts the extremes: values beyond +-1e10 would
        // never replace the empty state.
        if (k == 0)
            shift = minimum = maximum = v;
        minimum = std::min(minimum, v);
        maximum = std::max(maximum, v);
        const double d = v - shift;
        sum += d;
        sumSquares += d * d;
        ++k;
        // Cut towards zero, as an int would be: a value less than one bin
        // below firstEdge lands in bin 0. Tested as a double first, since
        // far-off values would overflow the int.
        const double b = std::trunc((v - firstEdge) * scale);
        if (b >= 0.0 && b < binCount)
            counts[static_cast<int>(b)] += 1.0;
    }
    if (k > 0) {
        count = k;
        mean = shift + sum / k;
    }
    if (k > 1) {
        const double variance = (sumSquares - sum * sum / k) / (k - 1);
        stdDev = variance < 0.0 ? 0.0 : std::sqrt(variance);
    }
}

void RHistogram::countRange(double *min, double *max) const
{
    minMaxOfValues(counts ? binCount : 0, counts.get(), HUX::MissingValue, min, max);
    if (!counts) {
        *min = -HUX::MissingValue;
        *max = HUX::MissingValue;
    }
}

double RHistogram::totalCount() const
{
    double total = 0.0;
    for (int i = 0; counts && i < binCount; ++i)
        total += counts[i];
    return total;
}
