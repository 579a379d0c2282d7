#ifndef RWINDOWFIELD_H
#define RWINDOWFIELD_H

#include "rfieldwindow.h"

class RWindow;

// A drawing window as the value histograms see it: its axis transform and
// plot shape. The histograms keep a pointer to this adapter; the painting
// code recovers the window from it for what the histograms themselves never
// need (tick settings, axis types, the map projector). The window is not
// owned and must outlive the adapter's use.
class RWindowField : public RFieldWindow
{
public:
    explicit RWindowField(RWindow *window) : m_window(window) {}

    RWindow *window() const { return m_window; }

    bool isLinear() const override;
    bool unproject(double &x, double &y) const override;
    void getAxisRange(double *x0, double *x1, double *y0, double *y1) const override;
    // The effective placement's width and height in cm.
    void plotSize(double *width, double *height) const override;

private:
    RWindow *m_window;
};

#endif
