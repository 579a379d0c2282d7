#ifndef RSTATIONFILTERMAP_H
#define RSTATIONFILTERMAP_H

class RProjectorInterface;

// What the station selection criteria need of the station map of their view
// when they read a view document: the map's projector and pixel geometry, to
// turn a polygon given in pixels into longitudes and latitudes, and a request
// to rebuild the station layer. The map window implements it.
class RStationFilterMap
{
public:
    virtual ~RStationFilterMap() = default;

    virtual RProjectorInterface *projector() const = 0;
    // Projected x = (pixel x - originX) / scaleX + offsetX, y likewise.
    virtual void pixelGeometry(double *originX, double *scaleX, double *offsetX, double *originY,
                               double *scaleY, double *offsetY) const = 0;
    // Layer 0 also asks for a redraw.
    virtual void markForRedraw(int layer) = 0;
};

#endif
