#ifndef RPOINTPROJECTION_H
#define RPOINTPROJECTION_H

// What traced and stored lines need of a window's axis transform: the
// forward and inverse transform of one point and whether the window projects
// at all. The drawing layer, which owns the transforms, supplies it; lines
// live below that layer because the contour tracer builds them.
class RPointProjection
{
public:
    virtual ~RPointProjection() = default;

    // False for a window whose axes show the data values unchanged (its
    // projection kind is 0); the lines are then left as they are.
    virtual bool projects() const = 0;
    virtual bool project(double &x, double &y) const = 0;
    virtual bool unproject(double &x, double &y) const = 0;
};

#endif
