#ifndef HUXDOMAIN_H
#define HUXDOMAIN_H

#include "missingvalues.h"

#include <QString>

#include <memory>

struct PDomain;

// The six limits of a domain as plain numbers (see HUXDomain): addPoint
// gathers a position into them as HUXDomain::addPoint does, so that a loop
// over many positions keeps them in registers and lays them onto a domain
// once, with HUXDomain::addLimits (the minima and maxima of a run of
// positions are those its positions give one by one).
struct HUXDomainLimits
{
    double west360 = 1e10;
    double west180 = 1e10;
    double east360 = -1e10;
    double east180 = -1e10;
    double latMin = 1e10;
    double latMax = -1e10;

    // A position with a missing coordinate changes nothing.
    void addPoint(double lon, double lat)
    {
        if (HUX::isMissing(lon) || HUX::isMissing(lat))
            return;
        double x = lon;
        if (x < 0.0)
            x += 360.0;
        if (x > 360.0)
            x -= 360.0;
        west360 = x < west360 ? x : west360;
        east360 = east360 < x ? x : east360;
        if (x >= 180.0)
            x -= 360.0;
        west180 = x < west180 ? x : west180;
        east180 = east180 < x ? x : east180;
        latMin = lat < latMin ? lat : latMin;
        latMax = latMax < lat ? lat : latMax;
    }
};

// The longitude/latitude box of a cruise, a collection, a station filter or a
// map. Every longitude limit is kept twice, in the 0..360 and in the
// -180..180 convention, and the box is read in whichever gives the narrower
// span: stations on both sides of the date line read as 170..190, stations on
// both sides of the prime meridian as -10..10.
//
// The six limits, in this order: west (0..360), west (-180..180),
// east (0..360), east (-180..180), latitude minimum, latitude maximum. An
// empty domain holds 1e10 in the minima and -1e10 in the maxima.
class HUXDomain
{
public:
    HUXDomain();
    // The box with these limits; a missing (-1e10) longitude limit gives the
    // whole 0..360, a missing latitude limit -90..90.
    HUXDomain(double lonMin, double lonMax, double latMin, double latMax);
    HUXDomain(const HUXDomain &other);
    HUXDomain &operator=(const HUXDomain &other);
    ~HUXDomain();

    void clear();
    // A position with a missing coordinate changes nothing.
    void addPoint(double lon, double lat);
    // The limits of the positions gathered into them, as though each
    // position were added here.
    void addLimits(const HUXDomainLimits &gathered);
    void addDomain(const HUXDomain &other);
    void setLimits(double west360, double west180, double east360, double east180,
                   double latMin, double latMax);
    void limits(double *west360, double *west180, double *east360, double *east180,
                double *latMin, double *latMax) const;

    // Limits and span in the narrower convention.
    double lonMin() const;
    double lonMax() const;
    double latMin() const;
    double latMax() const;
    double lonExtent() const;
    double latExtent() const;
    double latCenter() const;

    // The range in which to show the domain on a map (widened for a point or
    // a line, or when asked); false, with the outputs untouched, when empty.
    bool mapRange(double *lonMin, double *lonMax, double *latMin, double *latMax,
                  bool widen) const;
    // Overlap of the two map ranges, across the date line too; false when
    // either domain is empty.
    bool intersects(const HUXDomain &other) const;
    // True when this domain's map range lies inside the other's; false when
    // either domain is empty.
    bool isWithin(const HUXDomain &other) const;

    // "12°N - 30°N" and "170°E - 190°E" style texts.
    QString latRangeText(int decimals) const;
    QString lonRangeText(int decimals) const;

private:
    bool isEmpty() const;
    bool usesWesternConvention() const;
    void addBox(double lonStart, double lonEnd, double lat1, double lat2);

    std::unique_ptr<PDomain> d;
};

#endif
