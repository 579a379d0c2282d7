/*
 * Treats the area between the points as flat, with longitude shrunk by the cosine of the mean
 * latitude for the distance but not for the angle.
 */
#include "distanceazimuth.h"

#include <cmath>

namespace {

constexpr double KmPerDegree = 111.194929;
constexpr double DegreesPerRadian = 57.29577951308232;
constexpr double RadiansPerDegree = 1.0 / DegreesPerRadian;

} // namespace

double distanceAndAzimuth(double lon0, double lat0, double lon1, double lat1, double *azimuth)
{
    const double dLat = lat1 - lat0;
    const double dLon = lon1 - lon0;
    double az = 0.0;
    const double dx = std::cos((lat0 + lat1) / 2.0 * RadiansPerDegree) * KmPerDegree * dLon;
    if (dx == 0.0 && dLat != 0.0)
        az = dLat > 0.0 ? 90.0 : -90.0;
    else
        az = dLon != 0.0 ? std::atan(dLat / dLon) * DegreesPerRadian : 0.0;
    // atan covers only -90 to 90: a dLat of 1 with a dLon of -1 gives -45, turned here into 135.
    if (dx < 0.0)
        az += 180.0;
    if (az < 0.0)
        az += 360.0;
    *azimuth = az;
    const double dy = dLat * KmPerDegree;
    return std::sqrt(dy * dy + dx * dx);
}
