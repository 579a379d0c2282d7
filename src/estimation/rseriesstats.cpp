#include "rseriesstats.h"

#include <cmath>

RSeriesStats::RSeriesStats(int n, const double *values, double missing)
    : m_values(values), m_n(n), m_missing(missing), m_mean(missing), m_variance(missing)
{
}

void RSeriesStats::compute()
{
    if (m_count != -1)
        return;
    // Sums of the deviations from the first value: the same variance as the
    // plain sums, without their cancellation for series far from zero
    // (times in seconds, pressures in pascal).
    double shift = 0.0, sum = 0.0, sumSquares = 0.0;
    int k = 0;
    for (int i = 0; m_values && i < m_n; ++i) {
        const double v = m_values[i];
        if (v == m_missing)
            continue;
        if (k == 0)
            shift = v;
        const double d = v - shift;
        sum += d;
        sumSquares += d * d;
        ++k;
    }
    m_count = k;
    if (k >= 1)
        m_mean = shift + sum / k;
    if (k >= 2)
        m_variance = (sumSquares - sum * sum / k) / (k - 1);
}

int RSeriesStats::count()
{
    compute();
    return m_count;
}

double RSeriesStats::mean()
{
    compute();
    return m_mean;
}

double RSeriesStats::stdDev()
{
    compute();
    // No spread to form a limit from: a constant series (variance 0, also
    // when rounding leaves it a little below), a single value and a series
    // with a NaN all answer the missing value.
    if (m_count < 2 || !(m_variance > 0.0))
        return m_missing;
    return std::sqrt(m_variance);
}
