#ifndef WINDOWFIELDSET_H
#define WINDOWFIELDSET_H

#include "rhistogram.h"
#include "rhistogram2d.h"

#include <QString>

#include <memory>

class QBitArray;
class RFieldWindow;

// The value distributions of one window: 100-bin histograms of its x, y and
// z values and the joint x-y tile counts, rebuilt whenever the window loads
// or recomputes its data. When both an x and a y range are given only the
// values inside them are counted.
//
// Values and the ranges passed in are in the window's axis units; the x and
// y ranges the set keeps are converted to data units, the z range is that of
// the data (of the inside values when masking applies and no z range was
// given). An unset range end holds -1e10 (start) or 1e10 (end).
class WindowFieldSet
{
public:
    static constexpr int Bins = 100;

    WindowFieldSet();
    ~WindowFieldSet();
    WindowFieldSet(const WindowFieldSet &) = delete;
    WindowFieldSet &operator=(const WindowFieldSet &) = delete;

    void clear();
    void resetRanges();
    // The owning window, handed on to the histograms (axes 0, 1 and 2).
    void setWindowSettings(RFieldWindow *window);
    RFieldWindow *window() const { return m_window; }

    // Histogram 0 (x), 1 (y) or 2 (z); none for any other index or when
    // not built.
    RHistogram *field(int index) const;
    RHistogram2D *histogram2D() const { return m_histogram2D.get(); }
    int zCount() const { return m_zCount; }

    void ranges(double *xMin, double *xMax, double *yMin, double *yMax, double *zMin,
                double *zMax) const;
    // The range of axis 0, 1 or 2; true when both ends are set (neither
    // is -1e10 or 1e10).
    bool range(int axis, double *min, double *max) const;

    // The other set's histograms and ranges, for a copy of its window; the
    // histograms belong to this set's window.
    void copyFrom(const WindowFieldSet &other);

    // A start of -1e10 asks for the range of the data; z may be none.
    void buildHistograms(int n, const double *x, const double *y, const double *z,
                         const QString &xTitle, const QString &yTitle, const QString &zTitle,
                         double xMin, double xMax, double yMin, double yMax, double zMin,
                         double zMax);
    // Replaces the z histogram only, keeping x, y and the joint histogram.
    void rebuildZHistogram(int n, const double *x, const double *y, const double *z,
                           const QString &zTitle, double xMin, double xMax, double yMin,
                           double yMax, double zMin, double zMax);

    // The same from the estimator that holds the window's loaded values
    // (its count, x, y and value arrays and its three titles).
    template <class Estimator>
    void build(const Estimator &e, double xMin, double xMax, double yMin, double yMax,
               double zMin, double zMax)
    {
        buildHistograms(e.count, e.x.get(), e.y.get(), e.value.get(), e.xTitle, e.yTitle,
                        e.title, xMin, xMax, yMin, yMax, zMin, zMax);
    }
    template <class Estimator>
    void rebuildZHistogram(const Estimator &e, double xMin, double xMax, double yMin,
                           double yMax, double zMin, double zMax)
    {
        rebuildZHistogram(e.count, e.x.get(), e.y.get(), e.value.get(), e.title, xMin, xMax,
                          yMin, yMax, zMin, zMax);
    }

private:
    struct Selection;
    bool select(int n, const double *x, const double *y, const double *z, double xMin,
                double xMax, double yMin, double yMax, double zMin, double zMax,
                Selection *out);
    std::unique_ptr<RHistogram> makeHistogram(int axis, double lo, double hi, int n,
                                              const double *values, const QString &title,
                                              const QBitArray *mask) const;
    void build2D(int n, const double *x, const double *y, const QString &xTitle,
                 const QString &yTitle, const QBitArray *mask);

    std::unique_ptr<RHistogram> m_fields[3];
    std::unique_ptr<RHistogram2D> m_histogram2D;
    RFieldWindow *m_window = nullptr; // not owned
    double m_xMin = -1e10, m_xMax = 1e10;
    double m_yMin = -1e10, m_yMax = 1e10;
    double m_zMin = -1e10, m_zMax = 1e10;
    int m_zCount = 0;
};

#endif
