#ifndef GEOSTROPHYPAIRS_H
#define GEOSTROPHYPAIRS_H

// The station pairs of a geostrophic transport section: the layout of the
// pair collection, and one pair station built from two neighbouring
// stations of the source collection. A pair station sits at the stations'
// mean position and time; its samples lie on the standard depths of the
// geostrophy formulas (geostrophy.h) down to the deeper station's last
// level and hold the pair means of every source variable, the geostrophic
// velocity across the line between the stations with its north and east
// components, and the area of each depth cell.

#include <QString>

class HUXCollection;
class HUXStation;
class RProjectorInterface;
class RStation;

// Labels of the variables the pair collection adds to the source's.
constexpr const char *GeostrophyDistanceLabel = "Distance";
constexpr const char *GeostrophyVelocityLabel = "Geostr. Vel.";
constexpr const char *GeostrophyNorthLabel = "Geostr. Vel. (north comp.)";
constexpr const char *GeostrophyEastLabel = "Geostr. Vel. (east comp.)";
constexpr const char *GeostrophyAreaLabel = "Area";

// What a pair computation needs besides its stations: the source
// collection's depth, temperature, salinity and reference-level variables
// (data-variable indices), the reference value, the tolerances, the cruise
// text of the pair stations and the log file for the pair warnings.
struct GeostrophyParameters
{
    int depthVar = 0;
    int temperatureVar = 0;
    int salinityVar = 0;
    int referenceVar = 0;
    double referenceValue = 3000.0;
    double distanceTolerance = 5.0; // km
    double equatorTolerance = 2.5;  // degrees
    QString cruise;
    QString logFile;
};

// Creates the pair collection at the path: the default meta variables and
// "Distance", clones of the source's data variables and the velocity and
// area variables, ocean profiles with the source's primary variable. True
// on success.
bool createGeostrophyCollection(const QString &path, HUXCollection *source);

// Fills the pair station of the pair collection from stations a and b of
// the source collection (in section order). False only when either station
// has no depth values; a pair whose velocities cannot be computed keeps its
// means, distance and areas, and its warning goes to the log file.
bool computeGeostrophy(HUXCollection *source, HUXCollection *pairs, RStation *a, RStation *b,
                       HUXStation *pair, const RProjectorInterface *projector,
                       const GeostrophyParameters &parameters);

#endif
