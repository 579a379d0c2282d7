#ifndef RHISTOGRAM2D_H
#define RHISTOGRAM2D_H

#include <QRect>
#include <QString>

#include <memory>

class QBitArray;
class RFieldWindow;

// Joint distribution of two value series on nx x ny equal tiles, with the
// means and sample standard deviations of both series, their correlation and
// the least-squares line of y on x with the rms deviation from it.
//
// Values are in the window's axis units (-1e10 missing); tile (i, j) is
// counts[j * nx + i]. Means, standard deviations and plot ranges are
// converted back to data units through the window's axis transform.
class RHistogram2D
{
public:
    // Tiles beyond this are refused before anything is allocated.
    static constexpr int MaxTiles = 16777216;

    RHistogram2D();
    ~RHistogram2D();
    RHistogram2D(const RHistogram2D &) = delete;
    RHistogram2D &operator=(const RHistogram2D &) = delete;

    // With fewer than one tile along either axis nothing changes. A mask
    // limits the tile counts, extremes, means and correlation to the pairs
    // whose bit is set; the line and its rms use every present pair.
    void setup(int nx, double x0, double x1, int ny, double y0, double y1, int n,
               const double *x, const double *y, const QString &xTitle, const QString &yTitle,
               const QBitArray *mask);

    QString xTitle, yTitle;
    int nx = 0, ny = 0;
    double x0 = 0.0, dx = 1.0, y0 = 0.0, dy = 1.0;
    std::unique_ptr<double[]> counts;
    double xRangeStart = -1e10, xRangeEnd = 1e10, yRangeStart = -1e10, yRangeEnd = 1e10;
    int count = 0;
    double intercept = -1e10, slope = -1e10;
    double correlation = -1e10;
    double rms = -1e10;
    double meanX = -1e10, stdDevX = 1e10, meanY = -1e10, stdDevY = 1e10;
    RFieldWindow *window = nullptr; // not owned
    QRect pageRect;

private:
    struct Sums;
    void fitLine(int n, const double *x, const double *y, int k);
    void setPlotRanges(const Sums &s, int k);
};

#endif
