#ifndef RFIELDWINDOW_H
#define RFIELDWINDOW_H

// What the value histograms of a window need to know of that window: its
// axis transform back to data units and its plot geometry. The drawing
// layer's windows answer it; the statistics below them never see a painter.
//
// Axis units are the values after the window's axis transform (log10 on a
// logarithmic axis), data units the values before it.
class RFieldWindow
{
public:
    virtual ~RFieldWindow() = default;

    // True when both axes map data values to axis units unchanged.
    virtual bool isLinear() const = 0;
    // Axis units to data units, in place; false when the point cannot be
    // converted (it is then left as it was).
    virtual bool unproject(double &x, double &y) const = 0;
    // The axis ranges in data units, start and end as the axes run.
    virtual void getAxisRange(double *x0, double *x1, double *y0, double *y1) const = 0;
    // Width and height of the plot, in any one unit.
    virtual void plotSize(double *width, double *height) const = 0;
};

#endif
