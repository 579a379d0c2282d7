#ifndef RPROJECTOR_H
#define RPROJECTOR_H

// Turns the data values of a window's two axes into axis units and back.
// Each axis has a data range and a scale: linear, logarithmic (base 10) or
// stretched, a hyperbolic-tangent mapping of the range onto 0..1 that widens
// one end or the middle. All drawing goes through project(), picking,
// zooming and coordinate read-outs through unproject(). A point that cannot
// be transformed is reported by a false result and the missing value -1e10.
//
// The geographic map derives from this class, reports axis type 100 and
// overrides the core transforms; the looping and converting overloads call
// the core ones virtually, so overriding those changes all of them.

#include "rprojectorinterface.h"

#include <QPointF>
#include <QVector>

// The collection layer reaches windows' transforms through
// RProjectorInterface; every projector is one.
class RProjector : public RProjectorInterface
{
public:
    enum AxisType {
        Linear = 0,
        Logarithmic = 1,
        StretchedLow = 10,        // 0..1 of the tanh curve
        StretchedLowStrong = 11,  // 0..2
        StretchedMiddle = 12,     // -1..1
        StretchedMiddleStrong = 13, // -2..2
        StretchedHigh = 14,       // -1..0
        StretchedHighStrong = 15, // -2..0
        GeographicMap = 100
    };

    // What setRange puts in place of a logarithmic range end of 0 or less,
    // and what it adds to the end of an empty range.
    static constexpr double LogRangeFloor = 1e-6;
    static constexpr double EmptyRangeWidth = 1e-6;

    RProjector();
    RProjector(double xMin, double xMax, double yMin, double yMax, int xType, int yType);
    // A map is deleted through a projector pointer as often as through its
    // own type; without this its own members would leak.
    virtual ~RProjector();

    RProjector(const RProjector &) = default;
    RProjector &operator=(const RProjector &) = default;

    virtual bool isLinear() const;
    virtual bool isInside(double x, double y, double xTolerance, double yTolerance) const;
    // Inside the ranges widened by the same tolerance on both axes.
    bool isInside(double x, double y, double tolerance) const override
    {
        return isInside(x, y, tolerance, tolerance);
    }
    virtual bool isInside(float x, float y, float xTolerance, float yTolerance) const;
    virtual bool containsProjected(double u, double v, bool checkRange) const;
    virtual bool containsProjected(float u, float v, bool checkRange) const;

    virtual int project(QVector<QPointF> &points) const;
    virtual int project(int n, QPointF *points) const;
    virtual int project(int n, double *xy) const;
    virtual int project(int n, double *x, double *y) const;
    virtual bool project(QPointF &point) const;
    virtual bool project(float &x, float &y) const;
    bool project(double &x, double &y) const override;

    virtual bool projectedRange(double *x0, double *x1, double *y0, double *y1) const;
    // Repairs what a logarithmic axis cannot show (ends of 0 or less become
    // 1e-6) and empty ranges (the end moves by 1e-6). A range that stays
    // unusable after that (a bound NaN or infinite, a width that overflows,
    // or ends still equal because 1e-6 is lost in their magnitude) is refused:
    // nothing is stored, the detail is recorded, the result is false.
    // Otherwise true when the stored range changed.
    virtual bool setRange(double xMin, double xMax, double yMin, double yMax);

    virtual int unproject(QVector<QPointF> &points) const;
    virtual int unproject(int n, double *x, double *y) const;
    virtual int unproject(int n, float *x, float *y) const;
    virtual bool unproject(QPointF &point) const;
    virtual bool unproject(float &x, float &y) const;
    bool unproject(double &x, double &y) const override;

    void getRange(double *x0, double *x1, double *y0, double *y1) const override;
    int axisType(int axis) const override;
    // Leaves the range as it is: a logarithmic axis keeps ends of 0 or less
    // until the next setRange.
    bool setAxisType(int axis, int type);
    void unprojectRange(double *x0, double *x1, double *y0, double *y1) const;

    // Applies the repairs of setRange to one axis range; false when the
    // range still cannot be divided by.
    static bool repairAxisRange(bool logarithmic, double &lo, double &hi);
    static bool isStretched(int type) { return type >= StretchedLow && type <= StretchedHighStrong; }

protected:
    int xType = Linear;
    int yType = Linear;
    double xMin = -1e10;
    double xMax = 1e10;
    double yMin = -1e10;
    double yMax = 1e10;
    double xStretchStart = 0, xStretchEnd = 0, xStretchSpan = 0;
    double xTanhStart = 0, xTanhEnd = 0, xTanhScale = 0;
    double yStretchStart = 0, yStretchEnd = 0, yStretchSpan = 0;
    double yTanhStart = 0, yTanhEnd = 0, yTanhScale = 0;

private:
    struct Axis;
    Axis xAxis() const;
    Axis yAxis() const;
    static bool forwardAxis(const Axis &a, double &v);
    static bool inverseAxis(const Axis &a, double &v);
    void setStretch(int axis, int type);
};

#endif
