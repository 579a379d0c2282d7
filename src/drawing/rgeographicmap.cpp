#include "rgeographicmap.h"

#include "geodesy.h"
#include "missingvalues.h"
#include "rmappackage.h"
#include "rtextalignment.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double RadiansPerDegree = 3.14159265358979323846 / 180.0;
// Points along each domain edge for the hemisphere test.
constexpr int EdgeTestPoints = 25;
constexpr int MaxOutlinePoints = 100000;

bool isFullCircleKind(int kind)
{
    return kind == RGeographicMap::NorthPolarOrthographic
           || kind == RGeographicMap::SouthPolarOrthographic
           || kind == RGeographicMap::CentredOrthographic;
}

// Half-width of the visible longitudes at a whole-degree latitude, seen
// from a centre at latitude lat0: cos(dLon) >= -tan(lat0) tan(lat).
double halfWidthAt(double lat0, double lat)
{
    if (std::fabs(lat) >= 90.0) {
        if (lat0 == 0.0)
            return 90.0;
        return (lat0 > 0) == (lat > 0) ? 180.0 : 0.0;
    }
    const double c = -std::tan(lat0 * RadiansPerDegree) * std::tan(lat * RadiansPerDegree);
    return std::acos(std::clamp(c, -1.0, 1.0)) / RadiansPerDegree;
}

template <typename T> bool boundingBox(const T *lonLat, int n, double shift, double box[4])
{
    if (!lonLat || n <= 0)
        return false;
    box[0] = box[1] = 1e300;
    box[2] = box[3] = -1e300;
    for (int i = 0; i < n; ++i) {
        const double lon = double(lonLat[2 * i]) - shift;
        const double lat = lonLat[2 * i + 1];
        box[0] = std::min(box[0], lon);
        box[2] = std::max(box[2], lon);
        box[1] = std::min(box[1], lat);
        box[3] = std::max(box[3], lat);
    }
    return true;
}

} // namespace

bool RGeographicMap::isFullCircle() const
{
    return xMax - xMin >= 360.0 - 1e-9 && isFullCircleKind(projectionKind());
}

QString RGeographicMap::packageFolder() const
{
    const RMapPackage *shown = package();
    return shown ? shown->folder() : QString();
}

bool RGeographicMap::overlapsDomain(const float *lonLat, int n, double lonShift, bool wrap) const
{
    double box[4];
    return boundingBox(lonLat, n, lonShift, box)
           && overlapsBox(box[0], box[1], box[2], box[3], wrap);
}

bool RGeographicMap::overlapsDomain(const double *lonLat, int n, double lonShift,
                                    bool wrap) const
{
    double box[4];
    return boundingBox(lonLat, n, lonShift, box)
           && overlapsBox(box[0], box[1], box[2], box[3], wrap);
}

bool RGeographicMap::overlapsBox(double west, double south, double east, double north,
                                 bool wrap) const
{
    if (south > yMax || north < yMin)
        return false;
    const auto overlapsLon = [&](double shift) {
        return west + shift <= xMax && east + shift >= xMin;
    };
    return overlapsLon(0) || (wrap && (overlapsLon(360) || overlapsLon(-360)));
}

bool RGeographicMap::overlapsBox(float west, float south, float east, float north,
                                 bool wrap) const
{
    return overlapsBox(double(west), double(south), double(east), double(north), wrap);
}

void RGeographicMap::getProjectionCenter(double *lon, double *lat) const
{
    *lon = m_hasCenter ? m_centerLon : (xMin + xMax) / 2;
    *lat = m_hasCenter ? m_centerLat : (yMin + yMax) / 2;
}

void RGeographicMap::setProjectionCenter(double lon, double lat)
{
    m_hasCenter = true;
    m_centerLon = lon;
    m_centerLat = lat;
}

double RGeographicMap::visibleLongitudeHalfWidth(double lat) const
{
    if (!(lat >= -90.0 && lat <= 90.0))
        return 0.0;
    double lon0 = 0, lat0 = 0;
    getProjectionCenter(&lon0, &lat0);
    const double below = std::floor(lat);
    const double above = std::min(90.0, below + 1.0);
    const double w0 = halfWidthAt(lat0, below);
    if (above == below)
        return w0;
    return w0 + (halfWidthAt(lat0, above) - w0) * (lat - below);
}

bool RGeographicMap::visible(double lon, double lat) const
{
    double lonC = 0, latC = 0;
    getProjectionCenter(&lonC, &latC);
    const double d = std::remainder(lon - lonC, 360.0);
    return std::fabs(d) <= visibleLongitudeHalfWidth(lat);
}

bool RGeographicMap::anyPointVisible(const double *lonLat, int n) const
{
    if (projectionKind() != CentredOrthographic)
        return true;
    if (!lonLat)
        return false;
    for (int i = 0; i < n; ++i) {
        if (visible(lonLat[2 * i], lonLat[2 * i + 1]))
            return true;
    }
    return false;
}

bool RGeographicMap::fitsVisibleHemisphere() const
{
    if (projectionKind() != CentredOrthographic)
        return true;
    for (int i = 0; i < EdgeTestPoints; ++i) {
        const double f = double(i) / (EdgeTestPoints - 1);
        const double lon = xMin + f * (xMax - xMin);
        const double lat = yMin + f * (yMax - yMin);
        if (!visible(lon, yMin) || !visible(lon, yMax) || !visible(xMin, lat)
            || !visible(xMax, lat))
            return false;
    }
    return true;
}

double RGeographicMap::latitudeLabelLongitude(RTextAlignment *alignment) const
{
    const int kind = projectionKind();
    const double span = xMax - xMin;
    if (alignment)
        alignment->setCode(span >= 360.0 - 1e-9 && isFullCircleKind(kind) ? 0 : 7);
    if (kind == CentredOrthographic && span > 300.0) {
        double lon = 0, lat = 0;
        getProjectionCenter(&lon, &lat);
        return std::clamp(std::round(lon), xMin, xMax);
    }
    return xMin;
}

double RGeographicMap::longitudeLabelLatitude(double nearestLat, double absNearestLat,
                                              RTextAlignment *alignment) const
{
    int code = 1;
    double lat = nearestLat;
    switch (projectionKind()) {
    case LonLat:
    case NorthPolarOrthographic:
    case Mercator:
        lat = yMin;
        break;
    case SouthPolarOrthographic:
        lat = yMax;
        code = 2;
        break;
    case EquatorialOrthographic:
    case Mollweide:
        if (absNearestLat > std::fabs(yMax)) {
            lat = yMax;
            code = 2;
        }
        if (absNearestLat > std::fabs(yMin)) {
            lat = yMin;
            code = 1;
        }
        break;
    case CentredOrthographic: {
        double lon = 0;
        getProjectionCenter(&lon, &lat);
        lat = std::clamp(lat, yMin, yMax);
        code = 0;
        break;
    }
    default:
        break;
    }
    if (alignment)
        alignment->setCode(code);
    return lat;
}

int RGeographicMap::outlinePolygon(QVector<QPointF> &outline, int n) const
{
    outline.clear();
    if (n < 5)
        return 0;
    // More points than this add nothing a device could show.
    n = std::min(n, MaxOutlinePoints);
    const int kind = projectionKind();
    if (kind == LonLat) {
        outline << QPointF(xMin, yMin) << QPointF(xMax, yMin) << QPointF(xMax, yMax)
                << QPointF(xMin, yMax) << QPointF(xMin, yMin);
    } else if (isFullCircle() && kind != CentredOrthographic) {
        // The bounding parallel: the one away from the pole in the centre.
        const double lat = kind == NorthPolarOrthographic ? yMin : yMax;
        outline.reserve(n);
        for (int i = 0; i < n; ++i)
            outline << QPointF(xMin + (xMax - xMin) * i / (n - 1), lat);
    } else {
        // Clockwise on the page: north edge eastward, east edge southward,
        // south edge westward, west edge northward.
        const int k = (n - 1) / 4;
        outline.reserve(4 * k + 1);
        for (int i = 0; i < k; ++i)
            outline << QPointF(xMin + (xMax - xMin) * i / k, yMax);
        for (int i = 0; i < k; ++i)
            outline << QPointF(xMax, yMax - (yMax - yMin) * i / k);
        for (int i = 0; i < k; ++i)
            outline << QPointF(xMax - (xMax - xMin) * i / k, yMin);
        for (int i = 0; i < k; ++i)
            outline << QPointF(xMin, yMin + (yMax - yMin) * i / k);
        outline << QPointF(xMin, yMax);
    }
    for (QPointF &p : outline)
        project(p);
    return outline.size();
}

void RGeographicMap::adjustLongitudes(QVector<QPointF> &points, int mode) const
{
    adjustLongitudes(points.data(), points.size(), mode);
}

void RGeographicMap::adjustLongitudes(QPointF *points, int n, int mode) const
{
    if (!points || n <= 0)
        return;
    std::vector<double> lons(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        lons[static_cast<size_t>(i)] = points[i].x();
    ::adjustLongitudes(xMin, xMax, lons.data(), n, mode);
    for (int i = 0; i < n; ++i)
        points[i].setX(lons[static_cast<size_t>(i)]);
}
