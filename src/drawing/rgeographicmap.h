#ifndef RGEOGRAPHICMAP_H
#define RGEOGRAPHICMAP_H

#include "rprojector.h"

// The map projector of a map window: an axis transform whose range is the
// map's longitude and latitude domain in degrees and whose axis type is 100
// on both axes. Only what the window base needs is here: the map class fills
// in the projections, the domain clamping and the layout of the map inside
// its frame by overriding the transforms and fitToFrame.
class RGeographicMap : public RProjector
{
public:
    RGeographicMap() : RGeographicMap(-180, 180, -90, 90) {}
    RGeographicMap(double lon0, double lon1, double lat0, double lat1)
        : RProjector(lon0, lon1, lat0, lat1, GeographicMap, GeographicMap)
    {
    }
    ~RGeographicMap() override = default;
    RGeographicMap(const RGeographicMap &) = default;
    RGeographicMap &operator=(const RGeographicMap &) = default;

    // Lays the map out in the nominal frame (width, x, height, y in cm): the
    // projected range and the effective placement of a rectangle of the
    // map's aspect fitted into the frame. Without a projection of its own the
    // map keeps the frame and projects its domain as it stands. The result
    // carries change flags.
    virtual int fitToFrame(double width, double x, double height, double y, double *x0,
                           double *x1, double *y0, double *y1, double *effWidth, double *effX,
                           double *effHeight, double *effY)
    {
        projectedRange(x0, x1, y0, y1);
        *effWidth = width;
        *effX = x;
        *effHeight = height;
        *effY = y;
        return 0;
    }

    // The longitude and latitude domain, degrees.
    double lonMin() const { return xMin; }
    double lonMax() const { return xMax; }
    double latMin() const { return yMin; }
    double latMax() const { return yMax; }
    void getLongitudeRange(double *lon0, double *lon1) const
    {
        *lon0 = xMin;
        *lon1 = xMax;
    }
};

#endif
