#ifndef STATIONFILTERTESTPROJECTOR_H
#define STATIONFILTERTESTPROJECTOR_H

// A plain longitude/latitude projector for the tests of the station
// selection criteria: the range is the map's, projected coordinates are the
// degrees themselves.

#include "rprojectorinterface.h"

class TestProjector : public RProjectorInterface
{
public:
    TestProjector(double x0 = -180, double x1 = 180, double y0 = -90, double y1 = 90)
        : m_x0(x0), m_x1(x1), m_y0(y0), m_y1(y1)
    {
    }

    void setRange(double x0, double x1, double y0, double y1)
    {
        m_x0 = x0;
        m_x1 = x1;
        m_y0 = y0;
        m_y1 = y1;
    }

    int axisType(int) const override { return GeographicMap; }
    void getRange(double *x0, double *x1, double *y0, double *y1) const override
    {
        *x0 = m_x0;
        *x1 = m_x1;
        *y0 = m_y0;
        *y1 = m_y1;
    }
    bool isInside(double x, double y, double tolerance) const override
    {
        return x >= m_x0 - tolerance && x <= m_x1 + tolerance && y >= m_y0 - tolerance
               && y <= m_y1 + tolerance;
    }
    bool project(double &, double &) const override { return true; }
    bool unproject(double &x, double &y) const override
    {
        return x >= m_x0 && x <= m_x1 && y >= m_y0 && y <= m_y1;
    }

private:
    double m_x0, m_x1, m_y0, m_y1;
};

#endif
