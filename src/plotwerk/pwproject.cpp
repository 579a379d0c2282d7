// Map projections: the process-wide projection record, the forward and
// inverse transforms, the horizon table of the oblique orthographic
// projection and the fit of a map domain into a plot rectangle.

#include "pwinternal.h"

#include <cmath>

extern "C" {
// The process-wide state that the transforms, horizon table and domain tests share, so a plot has
// to set it before it converts points. adjustMapLayout does this: it stores the projection and
// centre, trims the domain and, for projection 5, has setupGenOrthoProj rebuild the horizon table.
// Project, UnProject and the inside tests then read whatever was stored last, so a second map's
// layout replaces the first one's.
MapProjection proj;
}

namespace {

const double D2R = 0.017453292519943295;
const double R2D = 57.29577951308232;

// Polynomial in q, the squared latitude in degrees, that replaces the iterative Mollweide
// solution; the result scales the longitude offset in radians. It falls from 0.9056 at the equator
// to about 0.027 at q = 8100, so a pole comes out as a very short line, not a point.
double mollP(double q)
{
    return ((7.701145053304345e-09 - 1.041717976402474e-12 * q) * q - 1.024921641431577e-04) * q + 0.90560600567451;
}

// Companion of mollP for the other axis: multiplied by the latitude in degrees it gives the
// height. At 90 degrees that is 90 * 0.015748 = 1.4173, slightly above the exact sqrt(2).
double mollQ(double q)
{
    return (-2.918286130898466e-07 - 1.785287864372062e-11 * q) * q + 0.01928310553799;
}

double clampTo(double v, double lo, double hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// Pulls a point beyond the limit back along its own direction and leaves points inside untouched.
// With limit 0.999999 the point (3, 4) has rho 5 and becomes roughly (0.6, 0.8). rho is taken
// once, before X changes, so both coordinates get the same factor.
void scaleIntoDisc(double &X, double &Y, double limit)
{
    const double rho = std::sqrt(X * X + Y * Y);
    if (rho > limit) {
        X *= limit / rho;
        Y *= limit / rho;
    }
}

void mollweideInverse(double X, double Y, double &lon, double &lat)
{
    // R is 1 on the map's edge, an ellipse with half axes 2*sqrt(2) in X and sqrt(2) in Y. The
    // scaling is needed even for points that Project made: its pole at Y = 1.4173 has R of about
    // 1.002, and the arc sine below would give NaN. It also keeps cos(theta) above zero for the
    // division.
    const double R = std::sqrt(Y * Y / 2 + X * X / 8);
    if (R > 0.999999) {
        X *= 0.999999 / R;
        Y *= 0.999999 / R;
    }
    const double theta = std::asin(Y * 0.7071068);
    lon = X * 1.1107207 / std::cos(theta) * R2D + proj.centerLon;
    lat = std::asin((2 * theta + std::sin(2 * theta)) * 0.318309886) * R2D;
}

// Fills visibleHalfWidth, one row per degree of latitude (row 0 is -90, row 180 is 90), with the
// largest longitude offset still on the near side of the globe. It walks the rim of the disc
// through UnProject, so proj.projection must be 5 and the sines of the centre must be stored
// first. Rows the rim does not reach and the polar cap does not cover stay 0, meaning wholly
// hidden.
void rebuildHorizonTable(double extremes[4])
{
    proj.sinCenterLat = std::sin(proj.centerLat * D2R);
    proj.cosCenterLat = std::cos(proj.centerLat * D2R);
    for (double &v : proj.visibleHalfWidth)
        v = 0;
    double minLon = 1000, minLat = 1000, maxLon = -1000, maxLat = -1000;
    // Steps of half a degree along the rim change the latitude by no more than about half a
    // degree, so no one-degree row within the rim's range is jumped over.
    for (int k = 0; k < 720; ++k) {
        float x = float(0.9999998807907104 * std::cos(k * 0.5 * D2R));
        float y = float(0.9999998807907104 * std::sin(k * 0.5 * D2R));
        UnProject(&x, &y);
        const int i = std::clamp(int(y + 90), 0, 180);
        proj.visibleHalfWidth[i] = std::max(proj.visibleHalfWidth[i], std::fabs(x - proj.centerLon));
        minLon = std::min(minLon, double(x));
        maxLon = std::max(maxLon, double(x));
        minLat = std::min(minLat, double(y));
        maxLat = std::max(maxLat, double(y));
    }
    // The pole on the centre's side is in view, so the rows from the rim's highest latitude up to
    // it are visible all the way round. For centre latitude 40 the rim peaks near 50.03, so rows
    // 140 to 180 get 180 and the northern extreme becomes 90. A southern centre does the same
    // towards row 0.
    if (proj.centerLat >= 0) {
        const int i = int(maxLat + 90);
        if (i <= 180) {
            for (int k = std::max(i, 0); k <= 180; ++k)
                proj.visibleHalfWidth[k] = 180;
            maxLat = 90;
        }
    } else {
        const int i = int(minLat + 90);
        if (i >= 0) {
            for (int k = 0; k <= std::min(i, 180); ++k)
                proj.visibleHalfWidth[k] = 180;
            minLat = -90;
        }
    }
    extremes[0] = minLon;
    extremes[1] = maxLon;
    extremes[2] = minLat;
    extremes[3] = maxLat;
}

} // namespace

extern "C" {

// Converts degrees to map coordinates in place, on a globe of radius 1. Other projection numbers
// leave both values as they are, so plain longitude/latitude maps can pass through here too.
void Project(float *x, float *y)
{
    const double lon = *x, lat = *y;
    const double d = lon - proj.centerLon;
    double X = lon, Y = lat;
    switch (proj.projection) {
    case 1: {
        // Holding the latitude at 0.01 or more puts southern points on the rim. Without it the
        // cosine would fold latitude -30 onto the place of 30.
        const double p = std::max(lat, 0.01);
        X = std::sin(d * D2R) * std::cos(p * D2R);
        Y = -std::cos(d * D2R) * std::cos(p * D2R);
        break;
    }
    case 2: {
        // Points behind the globe stick to the limb. Unclamped, an offset of 120 degrees would
        // land on the place of 60, as both have the same sine.
        const double dd = clampTo(d, -89.99, 89.99);
        X = std::sin(dd * D2R) * std::cos(lat * D2R);
        Y = std::sin(lat * D2R);
        break;
    }
    case 3: {
        const double p = std::min(lat, -0.01);
        X = std::sin(d * D2R) * std::cos(p * D2R);
        Y = std::cos(d * D2R) * std::cos(p * D2R);
        break;
    }
    case 4: {
        const double dd = clampTo(d, -179.99, 179.99);
        X = dd * D2R * mollP(lat * lat);
        Y = lat * mollQ(lat * lat);
        break;
    }
    case 5: {
        // Reads the horizon table, so the table has to match the current centre before points are
        // projected.
        const double V = lonVisibleRange(float(lat));
        X = std::sin(d * D2R) * std::cos(lat * D2R);
        Y = std::sin(lat * D2R) * proj.cosCenterLat - std::cos(d * D2R) * proj.sinCenterLat * std::cos(lat * D2R);
        // A hidden point is pushed out along its direction to the rim at radius 1, so outlines
        // that leave the near side follow the edge. V of 0 marks a row with nothing visible, where
        // even an offset of 0 is hidden; V of 180 needs no test.
        if (V < 180 && (std::fabs(d) > V || V == 0)) {
            // Near the point opposite the centre X and Y both vanish and give no usable direction.
            // Setting both to 0.01 picks a fixed one, which the division turns into (0.707,
            // 0.707).
            if (std::sqrt(X * X + Y * Y) < double(0.01f))
                X = Y = double(0.01f);
            const double rho = std::max(std::sqrt(X * X + Y * Y), 0.001);
            X /= rho;
            Y /= rho;
        }
        break;
    }
    case 6: {
        const double a = (d + 180) * D2R;
        const double u = std::sin(a) * std::cos(lat * D2R), v = std::sin(lat * D2R);
        // At latitude 0 on the centre longitude v is 0 and u is rounding noise of about 1e-16.
        // Without the test the arc tangent would turn that noise into a full 90 degrees.
        const double lon1 = (std::fabs(u) < 1e-8 && std::fabs(v) < 1e-8 ? 0.0 : std::atan2(u, v)) * R2D + 90;
        const double lat1 = std::asin(-std::cos(a) * std::cos(lat * D2R)) * R2D;
        const double lon2 = clampTo(lon1, -179.99, 179.99);
        X = -lat1 * mollQ(lat1 * lat1);
        Y = lon2 * D2R * mollP(lat1 * lat1);
        break;
    }
    default: return;
    }
    *x = float(X);
    *y = float(Y);
}

// The polar aspects invert exactly up to the pole: the latitude is the arc
// cosine of the distance from the centre, the longitude the direction (the
// centre longitude at the pole itself).
void UnProject(float *x, float *y)
{
    double X = *x, Y = *y;
    double lon = X, lat = Y;
    switch (proj.projection) {
    case 1:
    case 3: {
        // Points outside the disc are answered with the rim next to them. The rim's latitude is
        // then acos(0.999999), about 0.08 degrees from the equator, not exactly 0.
        scaleIntoDisc(X, Y, 0.999999);
        const double rho = std::sqrt(X * X + Y * Y);
        // Undoes the sign Project gives Y: the centre longitude points down in projection 1 and up
        // in projection 3.
        const double yy = proj.projection == 1 ? -Y : Y;
        lon = (rho > 0 ? std::atan2(X, yy) * R2D : 0.0) + proj.centerLon;
        lat = std::acos(std::min(rho, 1.0)) * R2D;
        if (proj.projection == 3)
            lat = -lat;
        break;
    }
    case 2: {
        scaleIntoDisc(X, Y, 0.999999);
        const double phi = std::asin(Y);
        lon = std::asin(clampTo(X / std::cos(phi), -1, 1)) * R2D + proj.centerLon;
        lat = phi * R2D;
        break;
    }
    case 4:
    case 6: mollweideInverse(X, Y, lon, lat); break;
    case 5: {
        double rho = std::sqrt(X * X + Y * Y);
        // This limit lies much closer to 1 than in the other cases, so the rim comes out within
        // 0.001 degrees of the true horizon instead of 0.08. rho has to be taken again after
        // scaling, or 1 - rho * rho could be negative and its root NaN.
        if (rho > 0.9999999999) {
            X *= 0.9999999999 / rho;
            Y *= 0.9999999999 / rho;
            rho = std::sqrt(X * X + Y * Y);
        }
        const double c = std::sqrt(1 - rho * rho);
        lat = std::asin(clampTo(proj.cosCenterLat * Y + proj.sinCenterLat * c, -1, 1)) * R2D;
        // Both arguments carry the factor rho, so at the centre of the disc they are zero, the
        // angle is 0 and the centre longitude results.
        lon = std::atan2(rho * X, proj.cosCenterLat * c * rho - proj.sinCenterLat * rho * Y) * R2D + proj.centerLon;
        break;
    }
    default: return;
    }
    *x = float(lon);
    *y = float(lat);
}

// Half width of the visible longitudes at a latitude, interpolated between two table rows.
// Latitude 20.25 gives p = 110.25 and so three quarters of row 110 plus a quarter of row 111. Row
// 180 returns early because it has no following row.
double lonVisibleRange(float latitude)
{
    const double p = double(latitude) + 90;
    const int i = std::clamp(int(p), 0, 180);
    if (i >= 180)
        return proj.visibleHalfWidth[180];
    const double w = p - i;
    return proj.visibleHalfWidth[i] + (proj.visibleHalfWidth[i + 1] - proj.visibleHalfWidth[i]) * w;
}

// Brings a domain into the form the other routines expect and returns 1 if anything moved. The
// order matters: the swap makes the width positive before it is limited, and the shifts by a whole
// turn come last. West 20 and east 400 become 20 and 380, then -340 and 20. Latitudes are cut at
// the poles but not swapped.
int checkMapDomain(float *west, float *east, float *south, float *north)
{
    int changed = 0;
    if (*east < *west) {
        std::swap(*east, *west);
        changed = 1;
    }
    if (*east - *west > 360) {
        *east = *west + 360;
        changed = 1;
    }
    if (*west < 0 && *east < 0) {
        *west += 360;
        *east += 360;
        changed = 1;
    }
    if (*east > 360) {
        *west -= 360;
        *east -= 360;
        changed = 1;
    }
    if (*south < -90) {
        *south = -90;
        changed = 1;
    }
    if (*north > 90) {
        *north = 90;
        changed = 1;
    }
    return changed;
}

// Replaces the oblique view by a polar one when the centre lies within 5 percent of the latitude
// span from a pole. For 40 to 90 that is 2.5 degrees: centre 88 switches to projection 1, centre
// 87 stays.
int switchOrthoProj(int *projection, float centreLat, float south, float north)
{
    if (*projection != 5)
        return 0;
    const double f = 1.0 / (double(north) - south);
    if (std::fabs((centreLat - 90.0) * f) < 0.05) {
        *projection = 1;
        return 1;
    }
    if (std::fabs((centreLat + 90.0) * f) < 0.05) {
        *projection = 3;
        return 1;
    }
    return 0;
}

// Fits domain and centre of projection 5 to each other. Each pass rebuilds the table, cuts the
// domain to what is visible and moves the centre if it no longer suits the domain, which makes the
// table stale and calls for another pass. The result reports changes of the four limits; a moved
// centre shows in the centre arguments.
int setupGenOrthoProj(float *west, float *east, float *centreLon, float *south, float *north, float *centreLat)
{
    if (proj.projection != 5)
        return 0;
    const float entry[4] = {*west, *east, *south, *north};
    if (*east - *west > 320 || proj.centerLat < *south || proj.centerLat > *north) {
        *west = float(proj.centerLon - 180);
        *east = float(proj.centerLon + 180);
        if (proj.centerLat >= 0)
            *north = 90;
        else
            *south = -90;
    }
    for (int pass = 1; pass <= 6; ++pass) {
        double ext[4];
        rebuildHorizonTable(ext);
        // Four passes may adjust. The fifth just rebuilds the table for the centre the fourth one
        // moved, so the table and the centre agree on leaving.
        if (pass > 4)
            break;
        const double cw = std::max(ext[0], double(*west)), ce = std::min(ext[1], double(*east));
        const double cs = std::max(ext[2], double(*south)), cn = std::min(ext[3], double(*north));
        proj.domainWest = cw;
        proj.domainEast = ce;
        proj.domainSouth = cs;
        proj.domainNorth = cn;
        if (std::fabs(*west - cw) > 0.001 || std::fabs(*east - ce) > 0.001 || std::fabs(*south - cs) > 0.001 ||
            std::fabs(*north - cn) > 0.001) {
            *west = float(cw);
            *east = float(ce);
            *south = float(cs);
            *north = float(cn);
            if (*east - *west > 320) {
                *west = float(proj.centerLon - 180);
                *east = float(proj.centerLon + 180);
            }
        }
        checkMapDomain(west, east, south, north);
        bool moved = false;
        const double middle = (double(*west) + *east) / 2;
        // This also follows a shift by checkMapDomain. Centre -100 with domain -130 to -70 becomes
        // 230 to 290 with middle 260, and the centre must move to 260, because longitudes are
        // compared with it without wrapping.
        if (std::fabs(middle - proj.centerLon) > 5) {
            proj.centerLon = middle;
            *centreLon = float(middle);
            moved = true;
        }
        if (proj.centerLat < *south || proj.centerLat > *north) {
            proj.centerLat = (double(*south) + *north) / 2;
            *centreLat = float(proj.centerLat);
            moved = true;
        }
        if (switchOrthoProj(&proj.projection, float(proj.centerLat), *south, *north) || !moved)
            break;
    }
    return (*west != entry[0] || *east != entry[1] || *south != entry[2] || *north != entry[3]) ? 1 : 0;
}

// Finds the box around the projected domain by projecting points along its outline. The corners
// are not enough, because straight edges turn into curves: in projection 1 with offsets from -90
// to 90, the corners have Y near 0 while the middle of the southern edge reaches about -1.
void getMapProjBB(float west, float east, float south, float north, float *xmin, float *xmax, float *ymin,
                  float *ymax)
{
    *xmin = *ymin = 1e10f;
    *xmax = *ymax = -1e10f;
    auto take = [&](float x, float y) {
        Project(&x, &y);
        *xmin = std::min(*xmin, x);
        *xmax = std::max(*xmax, x);
        *ymin = std::min(*ymin, y);
        *ymax = std::max(*ymax, y);
    };
    // For nearly the whole globe the visible outline is the rim itself, so the circle is walked
    // and each point is held inside the domain before it is projected.
    if (proj.projection == 5 && (east - west > 330 || north - south > 150)) {
        for (int k = 0; k <= 360; ++k) {
            float x = float(std::cos(k * D2R)), y = float(std::sin(k * D2R));
            UnProject(&x, &y);
            take(std::clamp(x, west, east), std::clamp(y, south, north));
        }
        return;
    }
    const double dl = (double(east) - west) * 0.020408163, dp = (double(north) - south) * 0.020408163;
    take(west, south);
    for (int i = 1; i <= 49; ++i) {
        take(float(west + i * dl), south);
        take(east, float(south + i * dp));
        take(float(east - i * dl), north);
        take(west, float(north - i * dp));
    }
}

// Sets up a map: stores projection and centre, corrects the domain, measures its projected size
// and fits that into the available rectangle. Corrected values go back through the pointers, and
// the result is 1 if a limit was changed.
int adjustMapLayout(float *xmin, float *xmax, float *width, float *xoff, float *ymin, float *ymax, float *height,
                    float *yoff, float *west, float *east, float *centreLon, float *south, float *north,
                    float *centreLat, int projection, float availWidth, float availX, float availHeight,
                    float availY)
{
    proj.projection = projection;
    proj.centerLon = *centreLon;
    proj.centerLat = *centreLat;
    int changed = 0;
    auto raise = [&](float &v, double limit) {
        if (v < limit) {
            v = float(limit);
            changed = 1;
        }
    };
    auto lower = [&](float &v, double limit) {
        if (v > limit) {
            v = float(limit);
            changed = 1;
        }
    };
    double dx = 0, dy = 0;
    if (projection >= 1 && projection <= 6 && projection != 5) {
        if (projection == 1) {
            raise(*south, 0.1);
            raise(*north, 0.1);
            // Both latitudes end up equal when the domain lies wholly in the other hemisphere, as
            // -60 to -20 becomes 0.1 to 0.1. The full hemisphere is then shown instead of a map
            // without height.
            if (*south == *north) {
                *west = *centreLon - 180;
                *east = *centreLon + 180;
                *south = 0.1f;
                *north = 90;
                changed = 1;
            }
        } else if (projection == 3) {
            lower(*south, -0.1);
            lower(*north, -0.1);
            if (*south == *north) {
                *west = *centreLon - 180;
                *east = *centreLon + 180;
                *south = -90;
                *north = -0.1f;
                changed = 1;
            }
        } else {
            // The same limits Project clamps to. Cut around the old centre, the domain is at most
            // twice this wide, so it still fits once the centre moves to its middle.
            const double span = projection == 2 ? 89.99 : 179.99;
            raise(*west, *centreLon - span);
            lower(*east, *centreLon + span);
        }
        changed |= checkMapDomain(west, east, south, north);
        *centreLon = (*west + *east) / 2;
        // Has to be stored before getMapProjBB runs, since Project measures longitudes from it.
        proj.centerLon = *centreLon;
        proj.domainWest = *west;
        proj.domainEast = *east;
        proj.domainSouth = *south;
        proj.domainNorth = *north;
        getMapProjBB(*west, *east, *south, *north, xmin, xmax, ymin, ymax);
        dx = std::fabs(*xmax - *xmin);
        dy = std::fabs(*ymax - *ymin);
    } else if (projection == 5) {
        changed |= setupGenOrthoProj(west, east, centreLon, south, north, centreLat);
        getMapProjBB(*west, *east, *south, *north, xmin, xmax, ymin, ymax);
        dx = std::fabs(*xmax - *xmin);
        dy = std::fabs(*ymax - *ymin);
    } else {
        changed |= checkMapDomain(west, east, south, north);
        *centreLon = (*west + *east) / 2;
        proj.centerLon = *centreLon;
        proj.domainWest = *west;
        proj.domainEast = *east;
        proj.domainSouth = *south;
        proj.domainNorth = *north;
        *xmin = *west;
        *xmax = *east;
        *ymin = *south;
        *ymax = *north;
        // Narrows the width by the cosine of the middle latitude; the factor is half a degree in
        // radians, which also does the averaging. A domain of 20 by 20 degrees around latitude 50
        // is drawn 0.643 times as wide as it is high.
        dx = std::fabs(*east - *west) * std::cos((*north + *south) * 0.00872665);
        dy = std::fabs(*ymax - *ymin);
    }
    // One scale for both directions keeps the shape, and the leftover space is split evenly. A
    // size of 2 by 1 in a 10 by 10 rectangle gets scale 5, so 10 by 5 with 2.5 free above and
    // below. An empty extent gives size 0 instead of a division by zero.
    const double s = (dx > 0 && dy > 0) ? std::min(availWidth / dx, availHeight / dy) : 0.0;
    *width = float(s * dx);
    *height = float(s * dy);
    *xoff = float((availWidth - *width) / 2 + availX);
    *yoff = float((availHeight - *height) / 2 + availY);
    return changed;
}

int IsProjMapCoord(float x, float y)
{
    switch (proj.projection) {
    case 1:
    case 2:
    case 3:
    case 5: return std::sqrt(double(x) * x + double(y) * y) > 0.999999 ? 0 : 1;
    case 4: return std::sqrt(double(y) * y / 2 + double(x) * x / 8) > 0.999999 ? 0 : 1;
    default: return 1;
    }
}

// Takes the table row as it is, without the interpolation of lonVisibleRange. The longitude has to
// be in the same turn as the centre: with centre 10, 350 counts as 340 degrees away.
int IsInsideGlobalMapDomain(float longitude, float latitude)
{
    if (proj.projection != 5)
        return 1;
    const int i = std::clamp(int(latitude + 90), 0, 180);
    return std::fabs(longitude - proj.centerLon) <= proj.visibleHalfWidth[i] ? 1 : 0;
}

// Limits are inclusive and longitudes are not wrapped. In a domain from 160 to 190 the meridian
// -175 has to be passed as 185, which AdjustLongitude produces.
int IsInsideMapDomain(float longitude, float latitude)
{
    return proj.domainWest <= longitude && longitude <= proj.domainEast && proj.domainSouth <= latitude &&
                   latitude <= proj.domainNorth && IsInsideGlobalMapDomain(longitude, latitude)
               ? 1
               : 0;
}

// Moves longitudes by whole turns into the range of the domain. A west limit of 0 or more has the
// same effect as mode 1 and takes precedence over mode 2. Mode 3 first makes values positive and
// then lowers them all, so 20 becomes -340 and -30 stays. Mode 2 with east 40 turns 350 into -10.
void AdjustLongitude(float *lon, int n, float west, float east, int mode)
{
    if (mode == 1 || mode == 3 || west >= 0) {
        for (int i = 0; i < n; ++i)
            if (lon[i] < 0)
                lon[i] += 360;
        if (mode == 3)
            for (int i = 0; i < n; ++i)
                lon[i] -= 360;
    } else if (mode == 2) {
        for (int i = 0; i < n; ++i)
            if (lon[i] > east)
                lon[i] -= 360;
    }
}

double DfltPoleLat(int projection, float south, float north, float centreLat)
{
    switch (projection) {
    case 0: return (double(south) + north) / 2;
    case 1: return 90;
    case 2:
    case 4: return 0;
    case 3: return -90;
    default: return centreLat;
    }
}

} // extern "C"
