#ifndef GEOSTROPHY_H
#define GEOSTROPHY_H

// Geostrophic velocities and transports between two hydrographic stations
// whose profiles lie on the table of standard depths: the pair means of the
// profiles, the reference depth, the velocity across the line between the
// stations (classic dynamic method on EOS-80 specific-volume anomalies) and
// the area of each depth cell. Depths in metres, velocities in cm/s,
// distances in km, areas in 10^6 m^2; -1e10 marks a missing value.

#include <QString>
#include <QVector>

constexpr int GeostrophyLevelCount = 100;
// The standard depths in metres, index 0 to 99.
extern const double geostrophyStandardDepths[GeostrophyLevelCount];

// One station of a pair: its position and its temperature and salinity
// profiles at the standard depths.
struct GeostrophyProfile
{
    double longitude = 0.0;
    double latitude = 0.0;
    const double *temperature = nullptr;
    const double *salinity = nullptr;
};

enum class GeostrophyStatus {
    Computed,
    // The stations lie closer than the distance tolerance or nearer the
    // Equator than the equator tolerance.
    TooCloseOrEquatorial,
    // There is no reference depth, or temperature or salinity of either
    // station end above it: a velocity relative to it is not defined.
    NoReferenceLevel
};

struct GeostrophyVelocities
{
    // One value per level; -1e10 at and below the first level where either
    // station lacks temperature or salinity.
    QVector<double> velocity, north, east;
    double distance = 0.0;  // km
    double direction = 0.0; // degrees counter-clockwise from east
};

// The velocity relative to the reference depth at the first levels of the
// depth table z. The distance and direction are set in every case; the
// velocity lists hold values only for Computed.
GeostrophyStatus geostrophicVelocities(double referenceDepth, const GeostrophyProfile &a,
                                       const GeostrophyProfile &b, int levels, const double *z,
                                       double distanceTolerance, double equatorTolerance,
                                       GeostrophyVelocities *out);

// The pair value at level l from the shallower station's value s and the
// deeper station's value d: the plain mean down to kS, below it a weight
// that shifts linearly toward the deeper station; one missing value gives
// the other.
double geostrophyPairMean(double s, double d, int l, int kS, int kD, const double *z);

// The depth at which the reference variable's profile (levels 0 .. kD of
// the depth table) takes the reference value, at most z[kD]; -1e10 when the
// profile never gives that value within or below the water column.
double geostrophyReferenceDepth(const double *referenceProfile, int kD, double referenceValue,
                                const double *z);

// The area of the cells around levels 0 .. kD between stations distanceKm
// apart, the width shrinking from the shallower station's bottom z[kS] to
// zero at z[kD]; kD + 1 values.
QVector<double> geostrophyAreas(int kS, int kD, double distanceKm, const double *z);

// True when the deeper station reaches further below the shallower one than
// the default gap rule of good coverage allows.
bool geostrophyExtrapolationTooDeep(double shallowBottom, double deepBottom);

// The log lines of a pair.
QString geostrophyPositionWarning(const QString &pairLabel);
QString geostrophyReferenceWarning(const QString &pairLabel);
QString geostrophyExtrapolationWarning(const QString &pairLabel, double shallowBottom,
                                       double deepBottom);

#endif
