#ifndef RSERIESSTATS_H
#define RSERIESSTATS_H

// Mean and sample standard deviation of a series of doubles with a missing
// value, computed once, on the first request. The series is not copied: it
// must outlive every query, and later changes to it are not seen.
class RSeriesStats
{
public:
    RSeriesStats(int n, const double *values, double missing);

    // Number of values that differ from the missing value (a NaN differs).
    int count();
    // The missing value without any such value.
    double mean();
    // Square root of the sample variance (divisor count - 1); the missing
    // value with fewer than two values. A constant series gives 0.
    double stdDev();

private:
    void compute();

    const double *m_values;
    int m_n;
    double m_missing;
    int m_count = -1;
    double m_mean;
    double m_variance;
};

#endif
