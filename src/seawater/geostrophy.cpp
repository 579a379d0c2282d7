#include "geostrophy.h"

#include "eos80.h"
#include "geodesy.h"
#include "interpolation.h"
#include "missingvalues.h"

#include <algorithm>
#include <cmath>

const double geostrophyStandardDepths[GeostrophyLevelCount] = {
    0,    5,    11,   16,   23,   29,   36,   43,   50,   58,   66,   74,   83,   92,   102,
    112,  122,  133,  145,  156,  169,  182,  196,  210,  225,  240,  256,  273,  291,  310,
    329,  349,  370,  392,  416,  440,  465,  491,  519,  547,  578,  609,  642,  676,  712,
    749,  789,  829,  872,  917,  964,  1012, 1063, 1117, 1172, 1230, 1291, 1355, 1421, 1490,
    1563, 1639, 1718, 1801, 1887, 1977, 2072, 2170, 2274, 2381, 2494, 2612, 2734, 2863, 2997,
    3137, 3284, 3437, 3597, 3765, 3940, 4122, 4313, 4513, 4721, 4939, 5167, 5405, 5653, 5913,
    6185, 6468, 6765, 7075, 7398, 7737, 8090, 8460, 8846, 9250};

namespace {

constexpr double M = HUX::MissingValue;
constexpr double DegreesPerRadian = 57.29577951308232;

// The default gap rule of good coverage: the allowed gap grows by a quarter
// of the mean depth from 175 m, up to 700 m.
constexpr double GapPerDepth = 0.25;
constexpr double GapAtSurface = 175.0;
constexpr double LargestGap = 700.0;

// Stands for an infinite slope when both stations end at one level.
constexpr double FlatBottomScale = 1e9;

// The levels from the top down to, not including, the first one at which
// either station lacks temperature or salinity: below such a level the
// dynamic heights have no meaning.
int completeLevels(const GeostrophyProfile &a, const GeostrophyProfile &b, int levels)
{
    for (int k = 0; k < levels; ++k) {
        if (HUX::isMissing(a.temperature[k]) || HUX::isMissing(a.salinity[k])
            || HUX::isMissing(b.temperature[k]) || HUX::isMissing(b.salinity[k]))
            return k;
    }
    return levels;
}

// Dynamic height relative to the surface, negative downward, in
// cm^3/g dbar (10 m^2/s^2).
void dynamicHeights(const GeostrophyProfile &station, int levels, const double *p, double *D)
{
    double previous = 0.0;
    for (int k = 0; k < levels; ++k) {
        const double delta = specificVolume(p[k], station.temperature[k], station.salinity[k])
                           - specificVolumeStandard(p[k]);
        D[k] = k == 0 ? 0.0 : D[k - 1] + (delta + previous) / 2.0 * (p[k - 1] - p[k]);
        previous = delta;
    }
}

double velocityAt(const QVector<double> &v, int levels, const double *z, double depth)
{
    if (levels < 2)
        return v[0];
    double value = M, quality = 0.0, xMin = 0.0, xMax = 0.0;
    int first = 0, last = 0;
    interpolateProfile(levels, z, v.constData(), M, 1, &depth, &value, &quality, &xMin, &xMax,
                       &first, &last);
    return value;
}

} // namespace

GeostrophyStatus geostrophicVelocities(double referenceDepth, const GeostrophyProfile &a,
                                       const GeostrophyProfile &b, int levels, const double *z,
                                       double distanceTolerance, double equatorTolerance,
                                       GeostrophyVelocities *out)
{
    levels = std::max(0, std::min(levels, GeostrophyLevelCount));
    double angle = 0.0;
    out->distance = distanceAndAzimuth(a.longitude, a.latitude, b.longitude, b.latitude, &angle);
    out->direction = std::fmod(angle + 90.0, 360.0);
    out->velocity.clear();
    out->north.clear();
    out->east.clear();
    const double latitude = (a.latitude + b.latitude) / 2.0;
    if (out->distance < distanceTolerance || std::fabs(latitude) < equatorTolerance)
        return GeostrophyStatus::TooCloseOrEquatorial;

    const int complete = completeLevels(a, b, levels);
    if (complete == 0 || HUX::isMissing(referenceDepth) || referenceDepth < z[0]
        || referenceDepth > z[complete - 1])
        return GeostrophyStatus::NoReferenceLevel;

    QVector<double> p(complete), Da(complete), Db(complete);
    for (int k = 0; k < complete; ++k)
        p[k] = pressureFromDepthTeos10(z[k], latitude);
    dynamicHeights(a, complete, p.constData(), Da.data());
    dynamicHeights(b, complete, p.constData(), Db.data());

    const double f = coriolisParameter(latitude);
    QVector<double> v(complete);
    for (int k = 0; k < complete; ++k)
        v[k] = k == 0 ? 0.0 : (Db[k] - Da[k]) / (f * out->distance);
    const double atReference = velocityAt(v, complete, z, referenceDepth);
    if (HUX::isMissing(atReference))
        return GeostrophyStatus::NoReferenceLevel;

    const double alpha = out->direction / DegreesPerRadian;
    out->velocity.fill(M, levels);
    out->north.fill(M, levels);
    out->east.fill(M, levels);
    for (int k = 0; k < complete; ++k) {
        const double value = v[k] - atReference;
        out->velocity[k] = value;
        out->north[k] = value * std::sin(alpha);
        out->east[k] = value * std::cos(alpha);
    }
    return GeostrophyStatus::Computed;
}

double geostrophyPairMean(double s, double d, int l, int kS, int kD, const double *z)
{
    if (HUX::isMissing(s))
        return d;
    if (HUX::isMissing(d))
        return s;
    double w = 0.5;
    kS = std::max(kS, 0);
    if (l > kS && kD > kS && kD < GeostrophyLevelCount)
        w = 0.5 * (z[kD] - z[l]) / (z[kD] - z[kS]);
    return d + w * (s - d);
}

double geostrophyReferenceDepth(const double *referenceProfile, int kD, double referenceValue,
                                const double *z)
{
    if (kD < 0 || kD >= GeostrophyLevelCount || HUX::isMissing(referenceValue))
        return M;
    double depth = M, quality = 0.0, xMin = 0.0, xMax = 0.0;
    int first = 0, last = 0;
    interpolateProfile(kD + 1, referenceProfile, z, M, 1, &referenceValue, &depth, &quality,
                       &xMin, &xMax, &first, &last);
    // A value the profile reaches only above the surface is never reached
    // in the water column.
    if (HUX::isMissing(depth) || !std::isfinite(depth) || depth < z[0])
        return M;
    return std::min(depth, z[kD]);
}

QVector<double> geostrophyAreas(int kS, int kD, double distanceKm, const double *z)
{
    QVector<double> area;
    if (kD < 0 || kD >= GeostrophyLevelCount)
        return area;
    // Without data at the shallower station the width shrinks from the top.
    kS = std::max(kS, 0);
    const double g = kD > kS ? 1.0 / (z[kD] - z[kS]) : FlatBottomScale;
    const double width = distanceKm / 1000.0;
    const auto shrink = [&](double depth) {
        return std::min(std::max((depth - z[kS]) * g, 0.0), 1.0);
    };
    area.fill(0.0, kD + 1);
    for (int l = 0; l <= kD; ++l) {
        if (l > 0) {
            const double h = (z[l] - z[l - 1]) / 2.0;
            area[l] += (1.0 - shrink(z[l] - h / 2.0)) * width * h;
        }
        if (l < kD) {
            const double h = (z[l + 1] - z[l]) / 2.0;
            area[l] += (1.0 - shrink(z[l] + h / 2.0)) * width * h;
        }
    }
    return area;
}

bool geostrophyExtrapolationTooDeep(double shallowBottom, double deepBottom)
{
    const double allowed =
        std::min((deepBottom + shallowBottom) * GapPerDepth + GapAtSurface, LargestGap);
    return deepBottom - shallowBottom > allowed;
}

QString geostrophyPositionWarning(const QString &pairLabel)
{
    return QStringLiteral("Warning: Pair '%1'. Geostrophic velocities not calculated because "
                          "positions too close or in equatorial band.")
        .arg(pairLabel);
}

QString geostrophyReferenceWarning(const QString &pairLabel)
{
    return QStringLiteral("Warning: Pair '%1'. Geostrophic velocities not calculated because "
                          "the reference level is not reached or lies below missing temperature or salinity.")
        .arg(pairLabel);
}

QString geostrophyExtrapolationWarning(const QString &pairLabel, double shallowBottom,
                                       double deepBottom)
{
    return QStringLiteral("Warning: Pair '%1'. Extrapolated from %2 m to %3 m")
        .arg(pairLabel)
        .arg(static_cast<int>(shallowBottom))
        .arg(static_cast<int>(deepBottom));
}
