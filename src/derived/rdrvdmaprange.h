#ifndef RDRVDMAPRANGE_H
#define RDRVDMAPRANGE_H

// The longitude range of the geographic map a view shows, as a LONGITUDE
// variable reads it: the map lives in a layer above the derived variables,
// so the map hands itself over through this interface (as the constructor's
// extra value, a pointer to this base) and stays owned by its window.
class RDrvdMapRange
{
public:
    virtual ~RDrvdMapRange() = default;

    // Degrees east, minimum first; a range starting below 0 means the map
    // shows longitudes from -180 to 180 rather than 0 to 360.
    virtual void longitudeRange(double *minimum, double *maximum) const = 0;
};

#endif
