/*
 * Converts between longitude and latitude and the plane of eight kinds of map view, and fits
 * range, centre and page layout to the kind chosen. Setting a range or a projection cuts the range
 * to what the kind can show, then derives the centre, its sine and cosine and, for the centred
 * orthographic view, a table of visible half-widths per latitude band. The forward and inverse
 * transforms read that state, and outlines, layout, label positions and path lengths are built on
 * them. The forward oblique transform also remembers its last point, so the order of points
 * matters even through const calls.
 */
#include "rgeographicmap.h"

#include "axisticks.h"
#include "geodesy.h"
#include "huxdomain.h"
#include "missingvalues.h"
#include "planegeometry.h"
#include "rmappackage.h"
#include "rtextalignment.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double RadiansPerDegree = 3.14159265358979323846 / 180.0;
// The conversions of the transforms, as the stored tables were made with.
constexpr double DegToRad = 0.017453292519943295;
constexpr double RadToDeg = 57.29577951308232;
constexpr double Pi = 3.14159265358979323846;
// Points along each domain edge for the hemisphere test.
constexpr int EdgeTestPoints = 25;
constexpr int MaxOutlinePoints = 100000;
// Points per edge of the projected border (projectedRange, unprojectRect).
constexpr int BorderSteps = 49;

// Radius to which the inverse pulls points back onto the orthographic disk;
// the oblique view pulls closer so that its horizon table stays exact.
constexpr double DiskRim = 0.999999;
// Has to stay above HorizonRadius: the table is built from points at radius 0.9999999, and a
// smaller rim here would make the inverse pull them off the horizon they stand for.
constexpr double ObliqueRim = 0.9999999999;
// Radius of the horizon points that build the visible half-width table.
constexpr double HorizonRadius = 0.9999999;
// Tied to the half-degree step in buildHalfWidthTable: 720 steps of 0.5 make one full circle.
constexpr int HorizonPoints = 720;
// Longitude difference limits of the equatorial orthographic and of the
// Mollweide, oblique Mollweide forward transforms.
constexpr double EquatorialDeltaLimit = 89.99;
constexpr double WorldDeltaLimit = 179.99;
// Nearest latitude to the opposite pole that the polar views project.
constexpr double PolarLatitudeFloor = 0.01;

// Inverse Mollweide constants: 1/sqrt 2, pi/(2 sqrt 2), 1/pi.
constexpr double MollweideYScale = 0.7071068;
constexpr double MollweideXScale = 1.1107207;
constexpr double MollweideInvPi = 0.318309886;

// Oblique Mollweide polynomials, latitude and longitude of the turned sphere
// in degrees.
constexpr double ObliqueX1 = 0.01928310553799;
constexpr double ObliqueX3 = 2.918286130898466e-7;
constexpr double ObliqueX5 = 1.785287864372062e-11;
constexpr double ObliqueY0 = 0.90560600567451;
constexpr double ObliqueY2 = 0.0001024921641431577;
constexpr double ObliqueY4 = 7.701145053304345e-9;
constexpr double ObliqueY6 = 1.041717976402474e-12;

double rad(double a) { return a * DegToRad; }
double deg(double a) { return a * RadToDeg; }
// a limited to [-m, m]; NaN becomes -m.
double clip(double a, double m)
{
    if (a > m)
        return m;
    // The comparison is negated for the sake of NaN: every ordered comparison with it is false, so
    // this branch is taken, where a <= -m would let it through.
    if (!(a > -m))
        return -m;
    return a;
}
// Rounding can carry a computed sine a hair beyond 1, for which std::asin returns NaN.
double clampUnit(double a) { return std::clamp(a, -1.0, 1.0); }

// The Mollweide tables, rows for latitudes i/2 degrees, i = 0..181: MX[i] =
// (2 sqrt 2 / pi) cos theta, MY[i] = sqrt 2 sin theta, where theta solves
// 2 theta + sin 2 theta = pi sin phi, both rounded to 10 decimals. The pole
// row keeps a tiny width, as the tables the map files were drawn with do,
// and the guard row after it lets the interpolation read one row ahead.
struct MollweideTables
{
    static constexpr int Rows = 182;
    double mx[Rows];
    double my[Rows];
};

double roundTo10(double v) { return std::round(v * 1e10) / 1e10; }

const MollweideTables &mollweideTables()
{
    // Filled on the first call only; the language guarantees that a local static is initialised
    // once even when several threads arrive together.
    static const MollweideTables tables = [] {
        MollweideTables t{};
        for (int i = 0; i < 180; ++i) {
            const double target = Pi * std::sin(rad(i * 0.5));
            double lo = 0, hi = Pi / 2;
            // The left side of the equation rises steadily from 0 to pi over this interval, so
            // halving always closes in on the root, and 100 halvings exhaust the precision of a
            // double. Row 60, latitude 30, has target 1.5708 and theta 0.4158, which gives mx
            // 0.824 and my 0.571.
            for (int k = 0; k < 100; ++k) {
                const double mid = 0.5 * (lo + hi);
                if (2 * mid + std::sin(2 * mid) < target)
                    lo = mid;
                else
                    hi = mid;
            }
            const double theta = 0.5 * (lo + hi);
            t.mx[i] = roundTo10(2 * std::sqrt(2.0) / Pi * std::cos(theta));
            t.my[i] = roundTo10(std::sqrt(2.0) * std::sin(theta));
        }
        // Latitudes from 89.5 up to the pole blend rows 179 and 180. At exactly 90 the weight of
        // row 181 is 0, but project still reads it, so the row has to exist.
        t.mx[180] = 5.6224e-06;
        t.my[180] = 1.4142135623;
        t.mx[181] = 0.0;
        t.my[181] = 1.4143135623;
        return t;
    }();
    return tables;
}

// Abscissa of the oblique Mollweide for the turned latitude p (degrees).
double obliqueAbscissa(double p)
{
    // Odd in p: 90 gives about -1.417 and -90 about 1.417. The inverse depends on the value
    // falling all the way between them.
    const double q = p * p;
    return -(ObliqueX1 - (q * ObliqueX5 + ObliqueX3) * q) * p;
}

// Ordinate factor of the oblique Mollweide for q = p^2.
double obliqueOrdinateFactor(double q)
{
    // Falls from 0.906 at p = 0 to about 0.027 at p = 90 and stays above zero, which lets the
    // inverse divide by it.
    return ((ObliqueY4 - q * ObliqueY6) * q - ObliqueY2) * q + ObliqueY0;
}

// In these views a range of 360 degrees closes round a pole or the globe, so it has no left and
// right border, and a straight line on the map may cross the date line.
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
    // The tangent grows without bound here, so the poles are answered directly: from the equator
    // both lie on the horizon, otherwise the pole on the centre's side is seen from all longitudes
    // and the other from none.
    if (std::fabs(lat) >= 90.0) {
        if (lat0 == 0.0)
            return 90.0;
        return (lat0 > 0) == (lat > 0) ? 180.0 : 0.0;
    }
    const double c = -std::tan(lat0 * RadiansPerDegree) * std::tan(lat * RadiansPerDegree);
    // A value beyond -1 or 1 means that the parallel never meets the horizon. Seen from latitude
    // 40, parallel 60 has c = -1.45 and is visible all round, 180; parallel -30 has c = 0.48 and a
    // half-width of 61 degrees.
    return std::acos(std::clamp(c, -1.0, 1.0)) / RadiansPerDegree;
}

// Fills box in the order west, south, east, north, with shift subtracted from the longitudes.
// Without points it returns false and leaves box unset, so the result has to be tested before box
// is read.
template <typename T> bool boundingBox(const T *lonLat, int n, double shift, double box[4])
{
    if (!lonLat || n <= 0)
        return false;
    box[0] = box[1] = 1e300;
    box[2] = box[3] = -1e300;
    for (int i = 0; i < n; ++i) {
        const double lon = double(lonLat[2 * i]) - shift;
        const double lat = lonLat[2 * i + 1];
        // The running value stands first on purpose: std::min and std::max return their first
        // argument when the second is NaN, so a NaN coordinate is passed over instead of spoiling
        // the box.
        box[0] = std::min(box[0], lon);
        box[2] = std::max(box[2], lon);
        box[1] = std::min(box[1], lat);
        box[3] = std::max(box[3], lat);
    }
    return true;
}

// Latitude -90 gives 0, 45.7 gives 135 and 90 gives 180, so the half-width table needs an entry
// for the pole itself. Callers check or clamp the latitude or the index, since nothing is limited
// here.
int bandIndex(double lat) { return int(std::trunc(lat + 90.0)); }

// Pulls the point (x, y) back onto the disk of the given radius; its radius
// afterwards in *radius, false when it had to be pulled.
bool pullOntoProjectionDisk(double &x, double &y, double rim, double *radius)
{
    // A point at the origin has r = 0 and never reaches the division. With a rim of 1, the point
    // (3, 4) has r = 5 and would become (0.6, 0.8): the direction stays, only the distance
    // changes.
    const double r = std::hypot(x, y);
    if (r > rim) {
        x *= rim / r;
        y *= rim / r;
        *radius = rim;
        return false;
    }
    *radius = r;
    return true;
}

} // namespace

RGeographicMap::RGeographicMap(double lonMin, double lonMax, double latMin, double latMax,
                               int kind, double lonCenter, double latCenter)
    : RProjector(-180, 180, -90, 90, GeographicMap, GeographicMap)
{
    // The order counts. setRange reads the kind and the centre flag that reset puts in place, so
    // no projection is set up yet; setProjection comes last because it cuts the range to the kind
    // and looks for the centre inside it.
    reset();
    setRange(lonMin, lonMax, latMin, latMax);
    setProjection(kind, lonCenter, latCenter);
}

RGeographicMap::RGeographicMap(float lonMin, float lonMax, float latMin, float latMax, int kind,
                               float lonCenter, float latCenter)
    : RGeographicMap(double(lonMin), double(lonMax), double(latMin), double(latMax), kind,
                     double(lonCenter), double(latCenter))
{
}

void RGeographicMap::reset()
{
    setAxisType(0, GeographicMap);
    setAxisType(1, GeographicMap);
    unsetLastPoint();
    m_kind = LonLat;
    xMin = -180;
    xMax = 180;
    yMin = -90;
    yMax = 90;
    m_hasCenter = false;
    // As long as this is false, fitToFrame leaves the frame as it was given.
    m_projectionSet = false;
    m_centerLon = m_centerLat = 0;
    m_sinCenterLat = 0;
    m_cosCenterLat = 1;
    // Gives the table its size; the methods that index it do not check its length.
    m_halfWidth.assign(HalfWidthBands, 0.0);
}

bool RGeographicMap::isLinear() const { return m_kind == LonLat; }

bool RGeographicMap::isInside(double x, double y, double xTolerance, double yTolerance) const
{
    if (!RProjector::isInside(x, y, xTolerance, yTolerance))
        return false;
    if (m_kind != CentredOrthographic)
        return true;
    if (!(y >= -90.0 && y <= 90.0))
        return false;
    // The tolerances apply to the range test only, not to the horizon. The longitude difference is
    // taken as it stands, so x has to be in the same turn as the centre: with the centre at 170, a
    // point at 190 is 20 degrees away, while -170 counts as 340.
    return m_halfWidth[size_t(bandIndex(y))] >= std::fabs(x - m_centerLon);
}

int RGeographicMap::project(QVector<QPointF> &points) const
{
    return project(points.size(), points.data());
}

int RGeographicMap::project(int n, QPointF *points) const
{
    // Each array starts without a remembered point, so a point at the antipode does not take its
    // direction from a line projected earlier.
    unsetLastPoint();
    return RProjector::project(n, points);
}

int RGeographicMap::project(int n, double *xy) const
{
    unsetLastPoint();
    return RProjector::project(n, xy);
}

int RGeographicMap::project(int n, double *x, double *y) const
{
    unsetLastPoint();
    return RProjector::project(n, x, y);
}

// Works in place, from degrees to the plane of a globe of radius 1. In a projected kind NaN gives
// false and leaves both values untouched. Positions the kind cannot show are not refused but moved
// to its edge, so a line that leaves the view runs on along the rim.
bool RGeographicMap::project(double &x, double &y) const
{
    if (m_kind < NorthPolarOrthographic || m_kind > Mercator)
        return true;
    if (std::isnan(x) || std::isnan(y))
        return false;
    const double d = x - m_centerLon;
    switch (m_kind) {
    case NorthPolarOrthographic: {
        // The pole is the origin and the centre meridian runs straight down: latitude 60, 90
        // degrees east of the centre, lands at (0.5, 0). Latitudes below 0.01 all land on the rim.
        const double c = std::cos(rad(std::max(y, PolarLatitudeFloor)));
        x = std::sin(rad(d)) * c;
        y = -std::cos(rad(d)) * c;
        break;
    }
    case EquatorialOrthographic: {
        // Without the limit the sine would fold the far side over the near one: a difference of
        // 120 degrees would land where 60 does.
        const double dd = clip(d, EquatorialDeltaLimit);
        const double lat = y;
        x = std::sin(rad(dd)) * std::cos(rad(lat));
        y = std::sin(rad(lat));
        break;
    }
    case SouthPolarOrthographic: {
        // Mirrors the northern view: the centre meridian runs up, and latitudes above -0.01 land
        // on the rim.
        const double c = std::cos(rad(std::min(y, -PolarLatitudeFloor)));
        x = std::sin(rad(d)) * c;
        y = std::cos(rad(d)) * c;
        break;
    }
    case Mollweide: {
        // The tables end at the pole: latitudes beyond it project as the pole.
        const double a = std::min(std::fabs(y), 90.0);
        // Picks the half-degree row below the latitude: 45.3 gives 2a = 90.6, row 90 and f = 0.6,
        // a blend of the rows for 45 and 45.5.
        const int i = int(std::trunc(2 * a));
        const double f = 2 * a - i;
        const MollweideTables &t = mollweideTables();
        const double sign = y < 0 ? -1.0 : 1.0;
        x = ((1 - f) * t.mx[i] + f * t.mx[i + 1]) * rad(clip(d, WorldDeltaLimit));
        y = sign * ((1 - f) * t.my[i] + f * t.my[i + 1]);
        break;
    }
    case CentredOrthographic:
        forwardOblique(x, y);
        break;
    case RotatedPseudoCylindrical: {
        // The sphere is turned so that the equator point on the centre meridian becomes a pole.
        // That point has p = 90 and lands at x = -1.417; the north pole has p = 0 and lands at the
        // top, near (0, 1.42).
        const double t = rad(d + 180);
        const double cp = std::cos(rad(y));
        const double s = std::sin(t) * cp;
        const double z = std::sin(rad(y));
        // At the two poles of the turned sphere both arguments are nothing but rounding noise,
        // from which atan2 would make an arbitrary angle; 0 is taken instead.
        const double a = std::fabs(s) < 1e-8 && std::fabs(z) < 1e-8 ? 0.0 : std::atan2(s, z);
        // The turned longitude runs over -180..180 like the ellipse it fills;
        // atan2 alone would leave half of the southern hemisphere beyond 180,
        // where the clip folds it onto the rim.
        double lonTurned = deg(a) + 90;
        if (lonTurned > 180)
            lonTurned -= 360;
        const double p = deg(std::asin(clampUnit(-cp * std::cos(t))));
        const double L = rad(clip(lonTurned, WorldDeltaLimit));
        x = obliqueAbscissa(p);
        y = obliqueOrdinateFactor(p * p) * L;
        break;
    }
    case Mercator:
        x = rad(d);
        // The latitude is clipped first because the ordinate grows without bound towards the
        // poles. Latitude 45 gives log(tan(67.5 degrees)) = 0.8814.
        y = std::log(std::tan(rad(clip(y, MercatorLatitudeLimit)) * 0.5 + 0.7853981633974483));
        break;
    default:
        break;
    }
    return true;
}

// Orthographic view from the stored centre. It needs the half-width table and the sine and cosine
// to belong to that centre, and longitudes in the same turn as it. Hidden points are moved to the
// horizon circle, so a line behind the globe follows its rim.
void RGeographicMap::forwardOblique(double &x, double &y) const
{
    const double d = x - m_centerLon;
    const double lat = y;
    const double w = visibleHalfWidth(lat);
    const double cp = std::cos(rad(lat));
    double X = std::sin(rad(d)) * cp;
    double Y = std::sin(rad(lat)) * m_cosCenterLat - std::cos(rad(d)) * cp * m_sinCenterLat;
    // A half-width of 180 means the whole parallel is in view, so no difference is too large. One
    // of 0 means that it is wholly hidden; it is tested separately because a point on the centre
    // meridian, with d = 0, is not greater than w.
    if (w < 180 && (std::fabs(d) > w || w == 0)) {
        // Behind the horizon: onto the horizon circle, in the direction of
        // the point or, at the antipode, where the line left the visible side.
        if (std::hypot(X, Y) < 0.01) {
            // With no earlier point there is no direction to continue, so a fixed diagonal is
            // used, which the scaling below turns into about (0.707, 0.707).
            if (m_lastX == UnsetPoint || m_lastY == UnsetPoint) {
                X = Y = 0.01;
            } else {
                X = m_lastX;
                Y = m_lastY;
            }
        }
        // The remembered point may be the centre of the view, with length 0; the lower bound
        // avoids dividing by it.
        const double len = std::max(std::hypot(X, Y), 0.001);
        X /= len;
        Y /= len;
    }
    // Visible points are remembered as well as hidden ones; that is how the last position before
    // the horizon is known when a line reaches the antipode.
    m_lastX = X;
    m_lastY = Y;
    x = X;
    y = Y;
}

// Works in place. In the projected kinds false still comes with a usable result: a point outside
// the map is pulled to its edge and x and y hold the position there. Only input that is not finite
// yields the missing value.
bool RGeographicMap::unproject(double &x, double &y) const
{
    if (m_kind < LonLat || m_kind > Mercator)
        return true;
    if (!std::isfinite(x) || !std::isfinite(y)) {
        x = y = HUX::MissingValue;
        return false;
    }
    switch (m_kind) {
    case LonLat:
        // Only a test: x and y stay as they are whether or not they pass.
        return x >= -360 && x <= 360 && y >= -90 && y <= 90;
    case NorthPolarOrthographic:
    case SouthPolarOrthographic:
        return inversePolarOrthographic(x, y);
    case EquatorialOrthographic:
        return inverseEquatorialOrthographic(x, y);
    case Mollweide:
        return inverseMollweide(x, y);
    case CentredOrthographic:
        return inverseOblique(x, y);
    case RotatedPseudoCylindrical:
        return inverseRotatedPseudoCylindrical(x, y);
    case Mercator:
        // The strip has no rim to pull onto: every abscissa is a longitude,
        // and ordinates beyond the limit stand for the highest latitude.
        x = deg(x) + m_centerLon;
        // The reverse of the logarithm in project: an ordinate of 0.8814 has sinh = 1, and its
        // arctangent is 45 degrees.
        y = deg(std::atan(std::sinh(clip(y, MercatorOrdinateLimit))));
        return true;
    default:
        return true;
    }
}

bool RGeographicMap::inversePolarOrthographic(double &x, double &y) const
{
    double rr = 0;
    const bool inside = pullOntoProjectionDisk(x, y, DiskRim, &rr);
    // At the pole itself the direction is undefined. A tiny step up the middle line fixes it, so
    // the longitude becomes the centre plus 180 in the northern view and the centre in the
    // southern one.
    if (rr < 1e-6) {
        x = 0;
        y = 1e-6;
        rr = 1e-6;
    }
    const double theta = m_kind == NorthPolarOrthographic ? std::atan2(x, -y) : std::atan2(x, y);
    // The distance from the pole is the cosine of the latitude; reading it
    // off one coordinate divided by the sine or cosine of the longitude
    // would give 0/0 on the meridian behind the pole.
    const double lat = deg(std::acos(std::min(rr, 1.0)));
    x = deg(theta) + m_centerLon;
    y = m_kind == NorthPolarOrthographic ? lat : -lat;
    return inside;
}

bool RGeographicMap::inverseEquatorialOrthographic(double &x, double &y) const
{
    double r = 0;
    const bool inside = pullOntoProjectionDisk(x, y, DiskRim, &r);
    // Pulling the point in first keeps y within 0.999999, so cos(p) is at least about 0.0014 and
    // the division in the next step stays finite.
    const double p = std::asin(clampUnit(y));
    x = deg(std::asin(clampUnit(x / std::cos(p)))) + m_centerLon;
    y = deg(p);
    return inside;
}

bool RGeographicMap::inverseMollweide(double &x, double &y) const
{
    bool inside = true;
    // Equals 1 on the rim of the ellipse with half-axes 2 sqrt 2 and sqrt 2: the point (2.8284, 0)
    // gives sqrt(0.125 * 8) = 1.
    const double e = std::sqrt(0.5 * y * y + 0.125 * x * x);
    if (e > DiskRim) {
        inside = false;
        x *= DiskRim / e;
        y *= DiskRim / e;
    }
    const double theta = std::asin(clampUnit(y * MollweideYScale));
    // Near the poles the rounded constants can carry a point of the rim a
    // hair beyond the date line; such a point stays on it.
    double d = deg(x * MollweideXScale / std::cos(theta));
    if (!(std::fabs(d) <= 180.0)) {
        // An overshoot of up to a millionth of a degree still counts as inside; a larger one, or
        // NaN, does not.
        inside = inside && std::fabs(d) <= 180.0 + 1e-6;
        d = clip(d, 180.0);
    }
    x = d + m_centerLon;
    // The equation behind the tables read from the other side: theta is known here, so no search
    // is needed. An ordinate of 0.5713 leads back to latitude 30.
    y = deg(std::asin(clampUnit((std::sin(2 * theta) + 2 * theta) * MollweideInvPi)));
    return inside;
}

bool RGeographicMap::inverseRotatedPseudoCylindrical(double &x, double &y) const
{
    // The abscissa falls monotonically with the turned latitude p over
    // -90..90, so p is found by bisection; the longitude follows from the
    // ordinate factor of p.
    bool inside = true;
    const double xEdge = -obliqueAbscissa(90.0);
    if (std::fabs(x) > xEdge) {
        inside = false;
        x = clip(x, xEdge);
    }
    double lo = -90.0, hi = 90.0;
    for (int k = 0; k < 60; ++k) {
        const double mid = 0.5 * (lo + hi);
        // A value above x means that p lies higher, because the function falls; for a rising one
        // the test would be reversed. Sixty halvings shrink the 180 degrees to about 1.6e-16.
        if (obliqueAbscissa(mid) > x)
            lo = mid;
        else
            hi = mid;
    }
    const double p = 0.5 * (lo + hi);
    const double g = obliqueOrdinateFactor(p * p);
    const double lEdge = rad(WorldDeltaLimit);
    double L = y / g;
    // project limits the turned longitude to 179.99, and dividing such an ordinate by g can round
    // to just above the edge. The relative allowance keeps those points inside.
    if (std::fabs(L) > lEdge * (1 + 1e-12)) {
        inside = false;
        L = clip(L, lEdge);
    }
    // Undoes the quarter turn that project added. sx, sy and sz are then the point on the unit
    // sphere in the axes of project, with sz the sine of the latitude.
    const double a = rad(deg(L) - 90);
    const double cp = std::cos(rad(p));
    const double sx = -std::sin(rad(p));
    const double sy = cp * std::sin(a);
    const double sz = cp * std::cos(a);
    // atan2 runs over -180..180, so the difference runs over -360..0 at first; the correction
    // below turns -270 into 90.
    double d = deg(std::atan2(sy, sx)) - 180;
    if (d < -180)
        d += 360;
    x = d + m_centerLon;
    y = deg(std::asin(clampUnit(sz)));
    return inside;
}

bool RGeographicMap::inverseOblique(double &x, double &y) const
{
    bool inside = true;
    double r = std::hypot(x, y);
    if (r > ObliqueRim) {
        inside = false;
        x *= ObliqueRim / r;
        y *= ObliqueRim / r;
        r = std::hypot(x, y);
    }
    const double c = std::sqrt(std::max(0.0, 1 - r * r));
    const double lat = deg(std::asin(clampUnit(y * m_cosCenterLat + c * m_sinCenterLat)));
    // The factor r scales both arguments alike and so leaves the angle alone. At r = 0 both are
    // zero, atan2 gives 0, and the centre of the view comes out.
    const double lon =
        deg(std::atan2(r * x, r * m_cosCenterLat * c - y * m_sinCenterLat * r)) + m_centerLon;
    x = lon;
    y = lat;
    return inside;
}

// Box in the plane around the projected border of the range; the interior is not sampled.
bool RGeographicMap::projectedRange(double *x0, double *x1, double *y0, double *y1) const
{
    *x0 = *y0 = 1e10;
    *x1 = *y1 = -1e10;
    const auto take = [&](double lon, double lat) {
        project(lon, lat);
        *x0 = std::min(*x0, lon);
        *x1 = std::max(*x1, lon);
        *y0 = std::min(*y0, lat);
        *y1 = std::max(*y1, lat);
    };
    // With so wide a range much of the border lies behind the globe, so the horizon is walked
    // instead. The points start at radius 1, are pulled onto the rim by the inverse and are
    // clamped to the range before being projected again.
    if (m_kind == CentredOrthographic && (xMax - xMin > 330 || yMax - yMin > 150)) {
        for (int i = 0; i <= 360; ++i) {
            double lon = std::cos(rad(i)), lat = std::sin(rad(i));
            inverseOblique(lon, lat);
            take(std::clamp(lon, xMin, xMax), std::clamp(lat, yMin, yMax));
        }
        return true;
    }
    const double dLon = (xMax - xMin) / BorderSteps;
    const double dLat = (yMax - yMin) / BorderSteps;
    // The edges form one closed circuit of 1 + 4 * 49 = 197 points. Going round in order keeps
    // neighbours together, as the oblique transform may fall back on the point before.
    take(xMin, yMin);
    for (int k = 1; k <= BorderSteps; ++k)
        take(xMin + k * dLon, yMin);
    for (int k = 1; k <= BorderSteps; ++k)
        take(xMax, yMin + k * dLat);
    for (int k = 1; k <= BorderSteps; ++k)
        take(xMax - k * dLon, yMax);
    for (int k = 1; k <= BorderSteps; ++k)
        take(xMin, yMax - k * dLat);
    return true;
}

// A changed range runs the projection set-up again, because the centre has to lie inside the range
// and the horizon table depends on the centre. That set-up may narrow the range further, so the
// values in force are those read back afterwards.
bool RGeographicMap::setRange(double lonMin, double lonMax, double latMin, double latMax)
{
    clampRangeForKind(&lonMin, &lonMax, &latMin, &latMax, m_kind);
    const bool changed = RProjector::setRange(lonMin, lonMax, latMin, latMax);
    // A map without a centre of its own keeps following the range's middle.
    if (changed && m_hasCenter)
        setProjection(m_kind, m_centerLon, m_centerLat);
    return changed;
}

// Returns 1 only when the set-up of the centred view altered the range; corrections made by the
// clamp here are not reported. After the call m_kind can be polar although the centred view was
// asked for, see setupObliqueView.
int RGeographicMap::setProjection(int kind, double lonCenter, double latCenter)
{
    m_kind = kind;
    clampRangeForKind(&xMin, &xMax, &yMin, &yMax, kind);
    // Has to follow the clamp, since the centre is checked against the final range. A centre
    // outside it, or NaN, gives way to the middle: for 0..60 a wanted centre of 100 becomes 30.
    m_centerLon = xMin <= lonCenter && lonCenter <= xMax ? lonCenter : (xMin + xMax) / 2;
    m_centerLat = yMin <= latCenter && latCenter <= yMax ? latCenter : (yMin + yMax) / 2;
    m_hasCenter = true;
    m_projectionSet = true;
    m_sinCenterLat = std::sin(rad(m_centerLat));
    m_cosCenterLat = std::cos(rad(m_centerLat));
    unsetLastPoint();
    return kind == CentredOrthographic ? setupObliqueView() : 0;
}

// Unlike setProjection it neither moves the centre into the range nor cuts the range to the kind.
// The result tells whether kind or centre differ from before or no centre had been set.
bool RGeographicMap::setProjectionParameters(int kind, double lonCenter, double latCenter)
{
    const bool changed = kind != m_kind || lonCenter != m_centerLon || latCenter != m_centerLat
                         || !m_hasCenter;
    m_kind = kind;
    m_centerLon = lonCenter;
    m_centerLat = latCenter;
    m_hasCenter = true;
    m_projectionSet = true;
    m_sinCenterLat = std::sin(rad(m_centerLat));
    m_cosCenterLat = std::cos(rad(m_centerLat));
    // The horizon table must belong to the centre even when the range that
    // follows is unchanged and no set-up runs; the values stay as given.
    if (changed && kind == CentredOrthographic) {
        double lonLo, lonHi, latLo, latHi;
        // Only the table is wanted; the limits of the visible side are dropped, so the range keeps
        // its values.
        buildHalfWidthTable(&lonLo, &lonHi, &latLo, &latHi);
    }
    return changed;
}

HUXDomain RGeographicMap::domain() const { return HUXDomain(xMin, xMax, yMin, yMax); }

void RGeographicMap::longitudeRange(double *minimum, double *maximum) const
{
    if (minimum)
        *minimum = std::min(xMin, xMax);
    if (maximum)
        *maximum = std::max(xMin, xMax);
}

// Corrects the four values in place and returns the number of corrections, where 0 means that the
// range could stay. It takes the kind as an argument and does not read the stored one.
int RGeographicMap::clampRangeForKind(double *lonMin, double *lonMax, double *latMin,
                                      double *latMax, int kind)
{
    int changes = validateLonLatDomain(lonMin, lonMax, latMin, latMax);
    switch (kind) {
    case NorthPolarOrthographic:
        // A range without any northern part is replaced by the whole hemisphere, one that crosses
        // the equator is only cut: -50..-10 becomes 0..90 with all longitudes, -20..50 becomes
        // 0..50.
        if (*latMax <= 0) {
            *lonMin = -180;
            *lonMax = 180;
            *latMin = 0;
            *latMax = 90;
            ++changes;
        }
        if (*latMin < 0) {
            *latMin = 0;
            ++changes;
        }
        break;
    case SouthPolarOrthographic:
        if (*latMin >= 0) {
            *lonMin = -180;
            *lonMax = 180;
            *latMin = -90;
            *latMax = 0;
            ++changes;
        } else if (*latMax > 0) {
            *latMax = 0;
            ++changes;
        }
        break;
    case Mercator:
        if (*latMin < -MercatorRangeLimit) {
            *latMin = -MercatorRangeLimit;
            ++changes;
        }
        if (*latMax > MercatorRangeLimit) {
            *latMax = MercatorRangeLimit;
            ++changes;
        }
        // A range lying wholly beyond one limit comes out of the two cuts upside down. It becomes
        // a strip half a degree high, so the height is never zero or negative.
        if (*latMax <= *latMin) {
            *latMax = *latMin + 0.5;
            ++changes;
        }
        break;
    default:
        break;
    }
    return changes;
}

// Unprojects points all round the horizon and keeps, for each latitude band, the largest longitude
// distance from the centre. inverseOblique reads the centre longitude and the sine and cosine of
// the centre latitude, so these have to be current before the call. The four outputs receive the
// limits of the visible side.
void RGeographicMap::buildHalfWidthTable(double *lonLo, double *lonHi, double *latLo,
                                         double *latHi)
{
    std::fill(m_halfWidth.begin(), m_halfWidth.end(), 0.0);
    *lonLo = *latLo = 1000;
    *lonHi = *latHi = -1000;
    for (int i = 0; i < HorizonPoints; ++i) {
        const double t = rad(i * 0.5);
        double lon = HorizonRadius * std::cos(t), lat = HorizonRadius * std::sin(t);
        inverseOblique(lon, lat);
        const int j = std::clamp(bandIndex(lat), 0, HalfWidthBands - 1);
        m_halfWidth[size_t(j)] = std::max(m_halfWidth[size_t(j)], std::fabs(lon - m_centerLon));
        *lonLo = std::min(*lonLo, lon);
        *lonHi = std::max(*lonHi, lon);
        *latLo = std::min(*latLo, lat);
        *latHi = std::max(*latHi, lat);
    }
    // The bands between the horizon and the pole on the visible side are
    // seen whole.
    if (m_centerLat >= 0) {
        // From a centre at latitude 40 the horizon reaches up to about 50 beyond the pole, so the
        // bands from there to 90 are seen from all longitudes. The southern limit stays at about
        // -50, where the horizon ends.
        for (int j = std::clamp(bandIndex(*latHi), 0, HalfWidthBands); j < HalfWidthBands; ++j)
            m_halfWidth[size_t(j)] = 180;
        *latHi = 90;
    } else {
        for (int j = 0; j <= std::clamp(bandIndex(*latLo), -1, HalfWidthBands - 1); ++j)
            m_halfWidth[size_t(j)] = 180;
        *latLo = -90;
    }
}

// Fits range, centre and horizon table to each other and returns 1 when the range changed, else 0.
// A centre close to a pole turns the map into the polar kind, so m_kind has to be read again after
// the call.
int RGeographicMap::setupObliqueView()
{
    if (m_kind != CentredOrthographic)
        return 0;
    const double before[4] = {xMin, xMax, yMin, yMax};
    // A range this wide, or one that does not hold the centre, is first opened to a full turn and
    // to the pole on the centre's side; the passes below then cut it back to what is visible.
    if (xMax - xMin > 320 || m_centerLat < yMin || m_centerLat > yMax) {
        xMin = m_centerLon - 180;
        xMax = m_centerLon + 180;
        if (m_centerLat >= 0)
            yMax = 90;
        else
            yMin = -90;
    }
    // Tightening the range to the visible side can move the centre, which
    // moves the horizon; a few passes settle it.
    constexpr int AdjustingPasses = 4;
    for (int pass = 1;; ++pass) {
        m_sinCenterLat = std::sin(rad(m_centerLat));
        m_cosCenterLat = std::cos(rad(m_centerLat));
        double lonLo, lonHi, latLo, latHi;
        buildHalfWidthTable(&lonLo, &lonHi, &latLo, &latHi);
        // Tested only after the table is built: if the fourth pass still moved the centre, the
        // fifth round makes the table for its final position and stops there.
        if (pass > AdjustingPasses)
            break;
        xMin = std::max(xMin, lonLo);
        xMax = std::min(xMax, lonHi);
        yMin = std::max(yMin, latLo);
        yMax = std::min(yMax, latHi);
        clampRangeForKind(&xMin, &xMax, &yMin, &yMax, m_kind);
        int changes = 0;
        const double middle = (xMin + xMax) / 2;
        // Without this allowance of 5 degrees each small cut on one side would shift the centre
        // and call for another pass.
        if (std::fabs(middle - m_centerLon) > 5) {
            m_centerLon = middle;
            ++changes;
        }
        if (m_centerLat < yMin || m_centerLat > yMax) {
            m_centerLat = (yMin + yMax) / 2;
            ++changes;
        }
        const double h = yMax - yMin;
        // The distance to the pole is measured against the height of the range: with 90 degrees of
        // latitude the view turns polar within 4.5 degrees of the pole, with 20 degrees within 1.
        if (std::fabs((m_centerLat - 90) / h) < 0.05) {
            m_kind = NorthPolarOrthographic;
            m_centerLat = 90;
            break;
        }
        if (std::fabs((m_centerLat + 90) / h) < 0.05) {
            m_kind = SouthPolarOrthographic;
            m_centerLat = -90;
            break;
        }
        if (changes == 0)
            break;
    }
    if (m_kind != CentredOrthographic) {
        // Turned polar: the range follows the rules of that kind.
        clampRangeForKind(&xMin, &xMax, &yMin, &yMax, m_kind);
        // The centre latitude was set to the pole after the sine and cosine were taken in this
        // pass, so both are renewed.
        m_sinCenterLat = std::sin(rad(m_centerLat));
        m_cosCenterLat = std::cos(rad(m_centerLat));
    }
    return xMin != before[0] || xMax != before[1] || yMin != before[2] || yMax != before[3] ? 1
                                                                                          : 0;
}

// Linear between table entries, entry j standing for latitude j - 90: 45.25 takes three quarters
// of entry 135 and one quarter of entry 136. NaN and latitudes beyond the poles give 0, which
// forwardOblique treats as hidden.
double RGeographicMap::visibleHalfWidth(double lat) const
{
    if (!(lat >= -90.0 && lat <= 90.0))
        return 0.0;
    const int j = bandIndex(lat);
    if (j >= HalfWidthBands - 1)
        return m_halfWidth[size_t(HalfWidthBands - 1)];
    const double f = (lat + 90) - j;
    return m_halfWidth[size_t(j)] + (m_halfWidth[size_t(j + 1)] - m_halfWidth[size_t(j)]) * f;
}

// Checks 25 points on each of the four edges against the entry of their band, without
// interpolation. The interior is not sampled.
bool RGeographicMap::rangeFullyVisible() const
{
    if (m_kind != CentredOrthographic)
        return true;
    const auto band = [&](double lat) {
        return m_halfWidth[size_t(std::clamp(bandIndex(lat), 0, HalfWidthBands - 1))];
    };
    const double dLon = (xMax - xMin) / 24;
    for (int k = 0; k <= 24; ++k) {
        const double d = std::fabs(xMin + k * dLon - m_centerLon);
        if (band(yMin) < d || band(yMax) < d)
            return false;
    }
    const double dLat = (yMax - yMin) / 24;
    for (int k = 0; k <= 24; ++k) {
        const double w = band(yMin + k * dLat);
        if (w < std::fabs(xMin - m_centerLon) || w < std::fabs(xMax - m_centerLon))
            return false;
    }
    return true;
}

bool RGeographicMap::intersectsBox(double minLon, double minLat, double maxLon, double maxLat,
                                   bool wrap) const
{
    if (wrap) {
        // The box is moved by at most one turn towards the range. For a range of -30..30 a box of
        // 340..350 becomes -20..-10; for 170..190 a box of -178..-172 becomes 182..188.
        if (xMin < 0 && minLon > xMax) {
            minLon -= 360;
            maxLon -= 360;
        } else if (maxLon < xMin) {
            minLon += 360;
            maxLon += 360;
        }
    }
    const bool latOverlap = minLat <= yMax && maxLat >= yMin;
    // The part of the box beyond 360 is taken one turn west, as the samples
    // of a box crossing the meridian are.
    const bool lonOverlap = (minLon <= xMax && maxLon >= xMin)
                            || (maxLon > 360 && minLon - 360 <= xMax && maxLon - 360 >= xMin);
    if (latOverlap && lonOverlap)
        return true;
    return xMin >= minLon && xMin <= maxLon && yMin >= minLat && yMin <= maxLat;
}

bool RGeographicMap::intersectsBox(float minLon, float minLat, float maxLon, float maxLat,
                                   bool wrap) const
{
    return intersectsBox(double(minLon), double(minLat), double(maxLon), double(maxLat), wrap);
}

bool RGeographicMap::intersectsPoints(const double *xy, int n, double lonOffset, bool wrap) const
{
    double box[4];
    // box is read only when boundingBox has filled it; for a null or empty list the second call is
    // skipped.
    return boundingBox(xy, n, lonOffset, box) && intersectsBox(box[0], box[1], box[2], box[3], wrap);
}

bool RGeographicMap::intersectsPoints(const float *xy, int n, double lonOffset, bool wrap) const
{
    double box[4];
    return boundingBox(xy, n, lonOffset, box) && intersectsBox(box[0], box[1], box[2], box[3], wrap);
}

// Replaces the contents of points by the closed, projected border and returns their number, which
// may be less than n: an unprojected map needs five corners whatever n is, and n below 5 gives
// none.
int RGeographicMap::outline(QVector<QPointF> &points, int n) const
{
    points.clear();
    if (n < 5)
        return 0;
    // More points than this add nothing a device could show.
    n = std::min(n, MaxOutlinePoints);
    const double lonSpan = xMax - xMin;
    if (m_kind == LonLat) {
        points << QPointF(xMin, yMin) << QPointF(xMax, yMin) << QPointF(xMax, yMax)
               << QPointF(xMin, yMax) << QPointF(xMin, yMin);
        return points.size();
    }
    const bool fullCircle = std::fabs(lonSpan - 360) < 1e-9;
    if ((m_kind == NorthPolarOrthographic || m_kind == SouthPolarOrthographic) && fullCircle) {
        // A full turn around the pole has no side borders, so only the parallel farthest from the
        // pole is drawn. Dividing by n - 1 makes the last point fall on the first one.
        const double lat = m_kind == NorthPolarOrthographic ? yMin : yMax;
        for (int k = 0; k < n; ++k)
            points << QPointF(xMin + k * 360.0 / (n - 1), lat);
    } else if (m_kind == CentredOrthographic && (lonSpan > 330 || yMax - yMin > 150)) {
        for (int k = 0; k < n; ++k) {
            const double t = k * 2 * Pi / (n - 1);
            double lon = std::cos(t), lat = std::sin(t);
            inverseOblique(lon, lat);
            points << QPointF(std::clamp(lon, xMin, xMax), std::clamp(lat, yMin, yMax));
        }
    } else {
        // One corner plus q - 1 steps for each edge: n = 100 gives q = 25 and 1 + 4 * 24 = 97
        // points, the last again at the first corner.
        const int q = n / 4;
        const double dLon = lonSpan / (q - 1);
        const double dLat = (yMax - yMin) / (q - 1);
        points << QPointF(xMin, yMin);
        for (int k = 1; k < q; ++k)
            points << QPointF(xMin + k * dLon, yMin);
        for (int k = 1; k < q; ++k)
            points << QPointF(xMax, yMin + k * dLat);
        for (int k = 1; k < q; ++k)
            points << QPointF(xMax - k * dLon, yMax);
        for (int k = 1; k < q; ++k)
            points << QPointF(xMin, yMax - k * dLat);
    }
    project(points);
    return points.size();
}

int RGeographicMap::outlinePolygon(QVector<QPointF> &points, int n) const
{
    return outline(points, n);
}

// Replaces a rectangle of the plane by the longitude and latitude box around it, sampled along its
// edges. The result of unproject is ignored on purpose: samples off the map are pulled to its rim
// and still count.
void RGeographicMap::unprojectRect(double *x0, double *x1, double *y0, double *y1) const
{
    if (m_kind == LonLat)
        return;
    const double dx = (*x1 - *x0) / BorderSteps;
    const double dy = (*y1 - *y0) / BorderSteps;
    // A rectangle beyond the pole that straddles the centre meridian sees
    // the date line run through it; its eastern half goes one turn west so
    // that the box stays one piece.
    const bool beyondPole = *x0 * *x1 <= 0 && *y0 * *y1 > 0
                            && ((m_kind == NorthPolarOrthographic && *y0 > 0)
                                || (m_kind == SouthPolarOrthographic && *y0 < 0));
    double lon0 = 1e10, lon1 = -1e10, lat0 = 1e10, lat1 = -1e10;
    const auto take = [&](double x, double y, bool rightEdge) {
        // Has to be taken now, because unproject overwrites x with a longitude.
        const bool east = x > 0;
        unproject(x, y);
        if (beyondPole && (rightEdge || east))
            x -= 360;
        lon0 = std::min(lon0, x);
        lon1 = std::max(lon1, x);
        lat0 = std::min(lat0, y);
        lat1 = std::max(lat1, y);
    };
    for (int k = 0; k <= BorderSteps; ++k) {
        take(*x0 + k * dx, *y0, false);
        take(*x0 + k * dx, *y1, false);
        take(*x0, *y0 + k * dy, false);
        take(*x1, *y0 + k * dy, true);
    }
    // The edges never touch a pole inside the rectangle. In a northern view a rectangle from -0.5
    // to 0.5 both ways has edges between latitudes 45 and 60 only, so the box is widened to 90 and
    // to a full turn.
    const bool holdsCentre = *x0 * *x1 <= 0 && *y0 * *y1 <= 0;
    if (holdsCentre && (m_kind == NorthPolarOrthographic || m_kind == SouthPolarOrthographic)) {
        lon0 = m_centerLon - 180;
        lon1 = m_centerLon + 180;
        if (m_kind == NorthPolarOrthographic)
            lat1 = 90;
        else
            lat0 = -90;
    }
    *x0 = lon0;
    *x1 = lon1;
    *y0 = lat0;
    *y1 = lat1;
}

// Trims range and centre for the kind, computes the projected range and fits a box of its aspect
// into the available area. The result adds 2 when the range was corrected and 1 when the box
// differs from the one passed in, so 3 means both.
int RGeographicMap::layoutInArea(double *pxMin, double *pxMax, double *width, double *left,
                                 double *pyMin, double *pyMax, double *height, double *top,
                                 double availWidth, double availLeft, double availHeight,
                                 double availTop)
{
    int changes = 0;
    const auto cutLongitudes = [&](double half) {
        if (xMin < m_centerLon - half) {
            xMin = m_centerLon - half;
            ++changes;
        }
        if (xMax > m_centerLon + half) {
            xMax = m_centerLon + half;
            ++changes;
        }
    };
    double aspect = 1;
    switch (m_kind) {
    case NorthPolarOrthographic:
    case SouthPolarOrthographic:
    case EquatorialOrthographic:
    case Mollweide:
    case RotatedPseudoCylindrical:
    case Mercator:
        if (m_kind == NorthPolarOrthographic) {
            if (yMin < 0.1) { yMin = 0.1; ++changes; }
            if (yMax < 0.1) { yMax = 0.1; ++changes; }
            if (yMin == yMax) {
                yMin = 0.1;
                yMax = 90;
                xMin = m_centerLon - 180;
                xMax = m_centerLon + 180;
                ++changes;
            }
        } else if (m_kind == SouthPolarOrthographic) {
            if (yMin > -0.1) { yMin = -0.1; ++changes; }
            if (yMax > -0.1) { yMax = -0.1; ++changes; }
            if (yMin == yMax) {
                yMax = -0.1;
                yMin = -90;
                xMin = m_centerLon - 180;
                xMax = m_centerLon + 180;
                ++changes;
            }
        } else if (m_kind == EquatorialOrthographic) {
            cutLongitudes(89.999);
        } else {
            cutLongitudes(179.9999);
        }
        changes += clampRangeForKind(&xMin, &xMax, &yMin, &yMax, m_kind);
        // The cuts above measure from the old centre, so it moves only now. projectedRange reads
        // it and has to come after.
        m_centerLon = (xMin + xMax) / 2;
        projectedRange(pxMin, pxMax, pyMin, pyMax);
        aspect = std::fabs(*pxMax - *pxMin) / std::fabs(*pyMax - *pyMin);
        break;
    case CentredOrthographic:
        // May turn the map polar; projectedRange then already works with the new kind.
        changes += setupObliqueView();
        projectedRange(pxMin, pxMax, pyMin, pyMax);
        aspect = std::fabs(*pxMax - *pxMin) / std::fabs(*pyMax - *pyMin);
        break;
    default:
        changes += clampRangeForKind(&xMin, &xMax, &yMin, &yMax, m_kind);
        m_centerLon = (xMin + xMax) / 2;
        *pxMin = xMin;
        *pxMax = xMax;
        *pyMin = yMin;
        *pyMax = yMax;
        // The factor halves the sum and converts it to radians, which gives the cosine of the
        // middle latitude: 40..60 gives cos 50 = 0.643, so 20 by 20 degrees are drawn with an
        // aspect of 0.643.
        aspect = std::cos((yMin + yMax) * 0.00872665) * std::fabs(xMax - xMin)
                 / std::fabs(yMax - yMin);
        break;
    }
    // The box values are inputs as well: they are compared with the new box below, so the caller
    // has to set them before the call.
    const double given[4] = {*width, *left, *height, *top};
    // A range projected to no height or no width gives an infinite, zero or NaN aspect; the map
    // then fills the whole area.
    if (std::isfinite(aspect) && aspect > 0) {
        fitBoxWithAspect(width, left, height, top, availWidth, availLeft, availHeight, availTop,
                         aspect);
    } else {
        *width = availWidth;
        *left = availLeft;
        *height = availHeight;
        *top = availTop;
    }
    const bool moved = *width != given[0] || *left != given[1] || *height != given[2]
                       || *top != given[3];
    return (changes ? 2 : 0) + (moved ? 1 : 0);
}

int RGeographicMap::fitToFrame(double width, double x, double height, double y, double *x0,
                               double *x1, double *y0, double *y1, double *effWidth,
                               double *effX, double *effHeight, double *effY)
{
    *effWidth = width;
    *effX = x;
    *effHeight = height;
    *effY = y;
    // A map that was never given a projection keeps the frame as it is.
    if (!m_projectionSet) {
        // The projected range is still filled in for the caller, and 0 reports that neither range
        // nor frame changed.
        projectedRange(x0, x1, y0, y1);
        return 0;
    }
    return layoutInArea(x0, x1, effWidth, effX, y0, y1, effHeight, effY, width, x, height, y);
}

bool RGeographicMap::matchAspect(double *lonMin, double *lonMax, double *latMin, double *latMax,
                                 double aspect) const
{
    if (m_kind != LonLat)
        return true;
    const double c = std::cos((*latMin + *latMax) * 0.00872665);
    const double ratio = (*lonMax - *lonMin) * c / (*latMax - *latMin) / aspect;
    if (ratio < 1) {
        const double e = std::min((1 / ratio - 1) * (*lonMax - *lonMin) * 0.5 / c, 20.0);
        *lonMin -= e;
        *lonMax += e;
    } else {
        // At ratio 2 a latitude span of 10 gains 5 degrees above and below. The gain is limited to
        // 20 degrees a side, so a very flat range can stay short of the wanted aspect.
        const double e = std::min((ratio - 1) * (*latMax - *latMin) * 0.5, 20.0);
        *latMin -= e;
        *latMax += e;
    }
    validateLonLatDomain(lonMin, lonMax, latMin, latMax);
    return true;
}

double RGeographicMap::centerLatitude() const
{
    return centerLatitudeFor(m_kind, yMin, yMax, m_centerLat);
}

// For the polar, equatorial and Mollweide kinds the latitude follows from the kind alone, whatever
// centre latitude is passed; the centred view accepts it only inside the range.
double RGeographicMap::centerLatitudeFor(int kind, double latMin, double latMax,
                                         double latCenter)
{
    switch (kind) {
    case NorthPolarOrthographic: return 90;
    case EquatorialOrthographic:
    case Mollweide: return 0;
    case SouthPolarOrthographic: return -90;
    case CentredOrthographic:
        return latMin <= latCenter && latCenter <= latMax ? latCenter : (latMin + latMax) / 2;
    case LonLat: return (latMin + latMax) / 2;
    default: return latCenter;
    }
}

// Measures the line as it is drawn straight on the map, not the shortest way between its ends:
// points along it are unprojected and the distances between neighbours added up.
double RGeographicMap::pathLengthKm(double lon1, double lat1, double lon2, double lat2) const
{
    if (m_kind == LonLat)
        return segmentDistanceKm(lon1, lat1, lon2, lat2);
    double x1 = lon1, y1 = lat1, x2 = lon2, y2 = lat2;
    project(x1, y1);
    project(x2, y2);
    // Steps of about 0.05 in the plane, never fewer than five: a line of length 1 gets 20.
    const int n = std::max(5, int(std::trunc(std::hypot(x2 - x1, y2 - y1) / 0.05)));
    // Across the date line of a full-circle view the inverse jumps by a turn.
    const bool unwrap = isFullCircleKind(m_kind) && xMax - xMin > 359;
    double km = 0, prevLon = lon1, prevLat = lat1;
    for (int k = 1; k <= n; ++k) {
        double lon = x1 + (x2 - x1) * k / n, lat = y1 + (y2 - y1) * k / n;
        unproject(lon, lat);
        // Going from 179 to -178 the longitude becomes 182, a step of 3 degrees instead of 357.
        // The corrected value is kept as prevLon, so the following points continue in the same
        // turn.
        if (unwrap && std::fabs(lon - prevLon) > 180)
            lon += lon > prevLon ? -360 : 360;
        km += segmentDistanceKm(prevLon, prevLat, lon, lat);
        prevLon = lon;
        prevLat = lat;
    }
    return km;
}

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

// Unlike intersectsBox it tries the box one turn either way whatever the sign of the range: for
// 350..370 a box of 0..5 matches after adding 360. Latitude is tested first because no turn
// changes it.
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

// Both pointers have to be valid, whereas longitudeRange accepts null.
void RGeographicMap::getProjectionCenter(double *lon, double *lat) const
{
    *lon = m_hasCenter ? m_centerLon : (xMin + xMax) / 2;
    *lat = m_hasCenter ? m_centerLat : (yMin + yMax) / 2;
}

// Stores the centre and nothing else: sine, cosine and horizon table keep their values, and the
// range is not consulted. setProjection is the call that derives them.
void RGeographicMap::setProjectionCenter(double lon, double lat)
{
    m_hasCenter = true;
    m_centerLon = lon;
    m_centerLat = lat;
}

double RGeographicMap::visibleLongitudeHalfWidth(double lat) const
{
    if (m_kind == CentredOrthographic)
        return visibleHalfWidth(lat);
    if (!(lat >= -90.0 && lat <= 90.0))
        return 0.0;
    double lon0 = 0, lat0 = 0;
    getProjectionCenter(&lon0, &lat0);
    // floor rather than truncation, so that negative latitudes also get the whole degree below
    // them: -0.5 lies between -1 and 0. At 90 both ends coincide and the first value is returned
    // as it is.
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
    // Brings the difference into -180..180, so any turn is accepted: longitude 350 seen from a
    // centre at 10 is -20, not 340.
    const double d = std::remainder(lon - lonC, 360.0);
    return std::fabs(d) <= visibleLongitudeHalfWidth(lat);
}

// Tests the points themselves, not the lines between them. Kinds other than the centred view
// answer true even for an empty list.
bool RGeographicMap::anyPointVisible(const double *lonLat, int n) const
{
    if (projectionKind() != CentredOrthographic)
        return true;
    if (!lonLat || n < 1)
        return false;
    for (int i = 0; i < n; ++i) {
        const double lon = lonLat[2 * i], lat = lonLat[2 * i + 1];
        if (m_kind != CentredOrthographic) {
            if (visible(lon, lat))
                return true;
        } else if (lat >= -90 && lat <= 90) {
            const double w = visibleHalfWidth(lat);
            // w > 0 is needed because on a wholly hidden parallel a point at the centre longitude
            // would pass as 0 >= 0.
            if (w > 0 && w >= std::fabs(lon - m_centerLon))
                return true;
        }
    }
    return false;
}

bool RGeographicMap::fitsVisibleHemisphere() const
{
    if (projectionKind() != CentredOrthographic)
        return true;
    if (m_kind == CentredOrthographic)
        return rangeFullyVisible();
    // Walks all four edges at once; dividing by EdgeTestPoints - 1 makes the last f exactly 1, so
    // the corners are included.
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
    if (kind != CentredOrthographic || span <= 300.0)
        return xMin;
    // Around the globe the labels stand between two meridians, on the one
    // pair nearest the centre, so that they face the viewer.
    double lonC = 0, latC = 0;
    getProjectionCenter(&lonC, &latC);
    double origin, minor, step;
    int first, last;
    axisTicks(xMin, xMax, 17.5, 0, origin, minor, step, first, last);
    double best = xMin, bestDistance = 1e6;
    for (int k = first; k <= last + 1; ++k) {
        // With origin 0 and step 30, k = 1 gives 7.5 and k = 2 gives 37.5, a quarter of a step
        // past a multiple of it. Of two equally near candidates the first one stays.
        const double candidate = (k - 0.75) * step + origin;
        const double distance = (candidate - lonC) * (candidate - lonC);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    }
    return best;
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
        // Both tests run, and the second one wins: for a range of -20..30 a wanted latitude of 40
        // ends at yMin, -20. One of 15 passes neither test and is used as given.
        if (absNearestLat > std::fabs(yMax)) {
            lat = yMax;
            code = 2;
        }
        if (absNearestLat > std::fabs(yMin)) {
            lat = yMin;
            code = 1;
        }
        break;
    case CentredOrthographic:
        lat = obliqueLongitudeLabelLatitude(nearestLat);
        // Comparing doubles for equality is sound here, because the helper hands back yMin or yMax
        // itself when it chooses an edge.
        code = lat == yMin ? 1 : lat == yMax ? 2 : 0;
        break;
    default:
        break;
    }
    if (alignment)
        alignment->setCode(code);
    return lat;
}

double RGeographicMap::obliqueLongitudeLabelLatitude(double defaultLat) const
{
    double lonC = 0, latC = 0;
    getProjectionCenter(&lonC, &latC);
    // Off the equator the labels go to the range edge nearer to it, unless
    // the view holds a pole all around; then they stand between two
    // parallels near the middle of the range.
    const bool aroundAPole = (yMax == 90 || yMin == -90) && xMax - xMin > 350;
    if (std::fabs(latC) >= 1 && !aroundAPole)
        return std::fabs(yMin) < std::fabs(yMax) ? yMin : yMax;
    double origin, minor, step;
    int first, last;
    axisTicks(yMin, yMax, 15, 1, origin, minor, step, first, last);
    const double middle = (yMin + yMax) / 2;
    double best = defaultLat, bestDistance = 1e300;
    for (int k = first; k <= last + 1; ++k) {
        const double candidate = (k - 0.5) * step + origin;
        // Candidates half a step off can fall outside the range. If none is left, defaultLat is
        // returned.
        if (candidate < yMin || candidate > yMax)
            continue;
        const double distance = std::fabs(candidate - middle);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    }
    return best;
}

void RGeographicMap::adjustLongitudes(QVector<QPointF> &points, int mode) const
{
    adjustLongitudes(points.data(), points.size(), mode);
}

void RGeographicMap::adjustLongitudes(QPointF *points, int n, int mode) const
{
    if (!points || n <= 0)
        return;
    // The helper works on a plain array of longitudes, so they are copied out, adjusted together
    // as one line and written back; the latitudes are not touched. The leading :: is needed
    // because the member functions hide the free one of the same name.
    std::vector<double> lons(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        lons[static_cast<size_t>(i)] = points[i].x();
    ::adjustLongitudes(xMin, xMax, lons.data(), n, mode);
    for (int i = 0; i < n; ++i)
        points[i].setX(lons[static_cast<size_t>(i)]);
}

void RGeographicMap::adjustLongitudes(double *xy, int n, int mode) const
{
    if (!xy)
        return;
    // Here each longitude is passed on its own, with a count of 1, so unlike in the QPointF
    // version the helper sees no neighbouring points.
    for (int i = 0; i < n; ++i)
        ::adjustLongitudes(xMin, xMax, &xy[2 * i], 1, mode);
}
