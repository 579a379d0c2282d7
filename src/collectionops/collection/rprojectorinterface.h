#ifndef RPROJECTORINTERFACE_H
#define RPROJECTORINTERFACE_H

// The two-axis transform of a window as the collection operations see it:
// the axis ranges (for a map the longitude and latitude range), the inside
// test and the point transforms. The drawing and map layers provide the
// real projectors (linear, logarithmic, stretched, geographic); the
// collection layer only holds pointers to them.
class RProjectorInterface
{
public:
    // Axis types.
    enum { Linear = 0, Log10 = 1, GeographicMap = 100 };

    virtual ~RProjectorInterface() = default;

    // The transform type of axis 0 (x) or 1 (y).
    virtual int axisType(int axis) const = 0;
    // The axis ranges; for a map x0..x1 is its longitude range.
    virtual void getRange(double *x0, double *x1, double *y0, double *y1) const = 0;
    // Whether the point lies inside the axis ranges widened by the tolerance.
    virtual bool isInside(double x, double y, double tolerance) const = 0;
    // Forward and inverse transform of one point in place; false when the
    // point cannot be transformed.
    virtual bool project(double &x, double &y) const = 0;
    virtual bool unproject(double &x, double &y) const = 0;
};

#endif
