#ifndef RHISTOGRAM_H
#define RHISTOGRAM_H

#include <QRect>
#include <QString>

#include <memory>

class QBitArray;
class RFieldWindow;

// Equal bins over a value range with the counts of the values in each bin,
// and the count, mean, sample standard deviation and extremes of the values
// counted. Values are in the axis units of the window they belong to; -1e10
// is missing. Bin i covers [firstEdge + i binWidth, firstEdge + (i+1)
// binWidth); a value outside every bin still enters the statistics.
class RHistogram
{
public:
    // Bin and tile counts beyond this are refused: they come from a range
    // divided by a bin width, and must neither overflow an int nor turn into
    // a many-gigabyte allocation.
    static constexpr int MaxBins = 10000000;

    RHistogram();
    RHistogram(int bins, double min, double max, int n, const double *values,
               const QString &title, const QBitArray *mask);
    // Bins of the given width from min towards max, the last one reaching
    // max or beyond; stays empty for a zero width, an empty range or no values.
    RHistogram(double binWidth, double min, double max, int n, const double *values,
               const QString &title, const QBitArray *mask);
    ~RHistogram();
    RHistogram(const RHistogram &) = delete;
    RHistogram &operator=(const RHistogram &) = delete;

    // Replaces bins, counts and statistics; with fewer than one bin or value
    // nothing changes. With a mask, value i counts only when bit i is set.
    void setup(int bins, double min, double max, int n, const double *values,
               const QString &title, const QBitArray *mask);
    // Smallest and largest bin count; 1e10 and -1e10 without bins.
    void countRange(double *min, double *max) const;
    double totalCount() const;
    // Lower edge of the bin after the last: firstEdge + binCount binWidth.
    double lastEdge() const { return firstEdge + binCount * binWidth; }

    QString title;
    int count = 0;
    double mean = -1e10;
    double stdDev = 1e10;
    double minimum = 1e10;
    double maximum = -1e10;
    int binCount = 0;
    double firstEdge = 0.0;
    double binWidth = 1.0;
    std::unique_ptr<double[]> counts;
    RFieldWindow *window = nullptr; // not owned
    int axis = 0;                   // of window: 0 x, 1 y, 2 z
    QRect pageRect;

private:
    void resetStatistics();
};

#endif
