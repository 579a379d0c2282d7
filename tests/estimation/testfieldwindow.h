#ifndef TESTFIELDWINDOW_H
#define TESTFIELDWINDOW_H

// A window for the histogram tests: linear or base-10 logarithmic axes, an
// axis range in data units and a plot size.

#include "rfieldwindow.h"

#include <cmath>

class TestFieldWindow : public RFieldWindow
{
public:
    bool logX = false, logY = false;
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    double width = 10, height = 10;
    mutable int unprojected = 0;

    bool isLinear() const override { return !logX && !logY; }
    bool unproject(double &x, double &y) const override
    {
        ++unprojected;
        if (logX)
            x = std::pow(10.0, x);
        if (logY)
            y = std::pow(10.0, y);
        return true;
    }
    void getAxisRange(double *a, double *b, double *c, double *d) const override
    {
        *a = x0;
        *b = x1;
        *c = y0;
        *d = y1;
    }
    void plotSize(double *w, double *h) const override
    {
        *w = width;
        *h = height;
    }
};

#endif
