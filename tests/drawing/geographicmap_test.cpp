// The projections of the geographic map: forward and inverse transforms of
// every kind against PROJ, the Mollweide table, range clamping, the oblique
// set-up with its visibility table, and the answers at and beyond the edges
// of each projection.

#include "rgeographicmap.h"
#include "testsupport.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace geographicmap_test {

namespace {

struct ProjRow {
    int kind;
    double lon0, lat0, in1, in2, out1, out2;
};

// Reference values recorded from PROJ 9.1.1 (`proj`, `proj -I`, Debian
// proj-bin) by tests/data/projections/make_fixture.py. The PROJ twins, all
// on the unit sphere (+R=1):
//   kind 1  +proj=ortho +lat_0=90 +lon_0=λ0
//   kind 2  +proj=ortho +lat_0=0 +lon_0=λ0
//   kind 3  +proj=ortho +lat_0=-90 +lon_0=λ0
//   kind 4  +proj=moll +lon_0=λ0
//   kind 5  +proj=ortho +lat_0=φ0 +lon_0=λ0
//   kind 7  +proj=merc +lon_0=λ0
//   kind 6  +proj=ob_tran +o_proj=moll +o_lat_p=0 +o_lon_p=-90 +lon_0=λ0,
//           with the axes turned (the map's x is PROJ's y, its y PROJ's -x);
//           forward only, as its polynomials only approximate the ellipse
// Kind 0 is the identity.
std::vector<ProjRow> readProjRows(const QString &name)
{
    std::vector<ProjRow> rows;
    QFile file(testsupport::dataPath(QStringLiteral("projections/") + name));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    while (!file.atEnd()) {
        const QString line = QString::fromLatin1(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.size() != 7)
            continue;
        rows.push_back({f[0].toInt(), f[1].toDouble(), f[2].toDouble(), f[3].toDouble(),
                        f[4].toDouble(), f[5].toDouble(), f[6].toDouble()});
    }
    return rows;
}

// A map of the kind centred where PROJ's twin is, over the range the kind
// shows about that centre.
RGeographicMap mapFor(int kind, double lon0, double lat0)
{
    switch (kind) {
    case RGeographicMap::NorthPolarOrthographic:
        return RGeographicMap(lon0 - 180, lon0 + 180, 0, 90, kind, lon0, lat0);
    case RGeographicMap::SouthPolarOrthographic:
        return RGeographicMap(lon0 - 180, lon0 + 180, -90, 0, kind, lon0, lat0);
    case RGeographicMap::EquatorialOrthographic:
        return RGeographicMap(lon0 - 90, lon0 + 90, -90, 90, kind, lon0, lat0);
    case RGeographicMap::Mercator:
        return RGeographicMap(lon0 - 180, lon0 + 180, -85, 85, kind, lon0, lat0);
    default:
        return RGeographicMap(lon0 - 180, lon0 + 180, -90, 90, kind, lon0, lat0);
    }
}

double lonDifference(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

// Largest differences found per kind, for the report below each test.
struct Worst {
    double value = 0;
    void take(double d) { value = std::max(value, d); }
};

} // namespace

// Tolerances, in projected units of the kind (the extent is about 2 for the
// orthographic disks, 5.7 for the Mollweide ellipse and 6.3 for the
// Mercator strip). The orthographic and Mercator kinds are the closed
// formulas and agree to the fixture's 12 decimals; Mollweide interpolates
// linearly in a table of half-degree rows, which follows the curve closely
// up to the last degrees before a pole, where the width of the ellipse falls
// like the square root of the distance to the pole and the interpolation
// between rows lags by up to 2e-3 (at 89.25 degrees). The oblique Mollweide's
// polynomials stay within 0.02 (0.35% of the extent) of the exact ellipse.
TEST(GeographicMapProj, ForwardAgreesWithProj)
{
    const std::vector<ProjRow> rows = readProjRows(QStringLiteral("forward.txt"));
    ASSERT_GT(rows.size(), 500u);
    const std::map<int, double> tolerance = {
        {1, 1e-12}, {2, 1e-12}, {3, 1e-12}, {4, 3e-5}, {5, 1e-12}, {6, 0.02}, {7, 1e-12}};
    // Mollweide within a degree of a pole is reported on its own.
    constexpr int NearPoleMollweide = 40;
    std::map<int, Worst> worst;
    for (const ProjRow &r : rows) {
        const RGeographicMap map = mapFor(r.kind, r.lon0, r.lat0);
        double lonC, latC;
        map.getProjectionCenter(&lonC, &latC);
        ASSERT_EQ(map.projectionKind(), r.kind);
        ASSERT_DOUBLE_EQ(lonC, r.lon0);
        double x = r.in1, y = r.in2;
        EXPECT_TRUE(map.project(x, y));
        const bool turned = r.kind == RGeographicMap::RotatedPseudoCylindrical;
        const double refX = turned ? r.out2 : r.out1;
        const double refY = turned ? -r.out1 : r.out2;
        const double d = std::max(std::fabs(x - refX), std::fabs(y - refY));
        const bool nearPole = r.kind == RGeographicMap::Mollweide && std::fabs(r.in2) > 89;
        worst[nearPole ? NearPoleMollweide : r.kind].take(d);
        EXPECT_LE(d, nearPole ? 2.5e-3 : tolerance.at(r.kind)) << "kind " << r.kind << " centre " << r.lon0 << ","
                                           << r.lat0 << " point " << r.in1 << "," << r.in2;
    }
    for (const auto &w : worst)
        std::printf("forward kind %d: largest difference %.3g\n", w.first, w.second.value);
    EXPECT_EQ(worst.size(), 8u);
}

// Tolerances in degrees. The Mollweide inverse is the closed formula with
// constants of 7 to 9 digits.
TEST(GeographicMapProj, InverseAgreesWithProj)
{
    const std::vector<ProjRow> rows = readProjRows(QStringLiteral("inverse.txt"));
    ASSERT_GT(rows.size(), 300u);
    const std::map<int, double> tolerance = {
        {1, 1e-11}, {2, 1e-11}, {3, 1e-11}, {4, 1e-5}, {5, 1e-11}, {7, 1e-11}};
    std::map<int, Worst> worst;
    for (const ProjRow &r : rows) {
        const RGeographicMap map = mapFor(r.kind, r.lon0, r.lat0);
        double lon = r.in1, lat = r.in2;
        EXPECT_TRUE(map.unproject(lon, lat)) << r.kind << " " << r.in1 << "," << r.in2;
        // Near a pole the longitude carries no weight.
        const double d = std::max(lonDifference(lon, r.out1) * std::cos(r.out2 * M_PI / 180),
                                  std::fabs(lat - r.out2));
        worst[r.kind].take(d);
        EXPECT_LE(d, tolerance.at(r.kind)) << "kind " << r.kind << " centre " << r.lon0 << ","
                                           << r.lat0 << " point " << r.in1 << "," << r.in2;
    }
    for (const auto &w : worst)
        std::printf("inverse kind %d: largest difference %.3g deg\n", w.first, w.second.value);
    EXPECT_EQ(worst.size(), 6u);
}

// Rows of the Mollweide table read back through the forward transform at a
// longitude difference of one radian (x = MX[i], y = MY[i]).
TEST(GeographicMapMollweide, TableRows)
{
    const RGeographicMap map(-180.0, 180, -90, 90, RGeographicMap::Mollweide, 0, 0);
    const double oneRadian = 57.29577951308232;
    struct Row {
        double lat, mx, my;
    };
    const Row rows[] = {{0, 0.9003163162, 0},
                        {45, 0.7255714861, 0.8372734721},
                        {89.5, 0.0402963548, 1.4127963206},
                        {90, 5.6224e-06, 1.4142135623},
                        {-45, 0.7255714861, -0.8372734721}};
    for (const Row &r : rows) {
        double x = oneRadian, y = r.lat;
        map.project(x, y);
        EXPECT_NEAR(x, r.mx, 1e-12) << r.lat;
        EXPECT_NEAR(y, r.my, 1e-12) << r.lat;
    }
    // Beyond the pole the table is not read past its end: the pole's row.
    double x = oneRadian, y = 95;
    EXPECT_TRUE(map.project(x, y));
    EXPECT_NEAR(y, 1.4142135623, 1e-12);
}

// Inputs the forward transforms pull in: the polar views stop short of the
// opposite pole, the equatorial view at 89.99 degrees from the centre, and
// Mercator at 89.9 degrees of latitude.
TEST(GeographicMapForward, ClippedInputs)
{
    struct Case {
        int kind;
        double lon, lat, sameLon, sameLat;
    };
    const Case cases[] = {
        {RGeographicMap::NorthPolarOrthographic, 30, -30, 30, 0.01},
        {RGeographicMap::SouthPolarOrthographic, 30, 30, 30, -0.01},
        {RGeographicMap::EquatorialOrthographic, 120, 10, 89.99, 10},
        {RGeographicMap::Mercator, 10, 90, 10, 89.9},
        {RGeographicMap::Mollweide, 200, 20, 179.99, 20},
    };
    for (const Case &c : cases) {
        const RGeographicMap map(-180.0, 180, -90, 90, c.kind, 0, 0);
        double x = c.lon, y = c.lat, u = c.sameLon, v = c.sameLat;
        map.project(x, y);
        map.project(u, v);
        EXPECT_DOUBLE_EQ(x, u) << c.kind;
        EXPECT_DOUBLE_EQ(y, v) << c.kind;
    }
    const RGeographicMap mercator(-180.0, 180, -85, 85, RGeographicMap::Mercator, 0, 0);
    double x = 0, y = 90;
    mercator.project(x, y);
    EXPECT_NEAR(y, 7.04396, 1e-5);
}

// The inverse at and beyond the edge of each projection, at the poles and
// on the date line: a point off the disk or ellipse is answered false and
// pulled onto the rim, never turned into NaN or a longitude more than half
// a turn from the centre; the Mercator inverse is always true.
TEST(GeographicMapInverse, EdgesPolesAndDateLine)
{
    struct Case {
        const char *what;
        int kind;
        double lon0, lat0, x, y;
        bool inside;
        double lon, lat; // expected, 1e10 = not checked
    };
    const double none = 1e10;
    const Case cases[] = {
        {"north pole", 1, 20, 90, 0, 0, true, 200, 89.99994},
        {"behind the north pole on the date line", 1, 0, 90, 0, 0.5, true, 180, 60},
        {"beside the north pole", 1, 0, 90, 0.5, 0, true, 90, 60},
        {"beyond the polar disk", 1, 0, 90, 3, 0, false, 90, 0.081},
        {"south pole", 3, 0, -90, 0, 0, true, 0, -89.99994},
        {"behind the south pole on the date line", 3, 0, -90, 0, -0.5, true, 180, -60},
        {"beyond the equatorial disk", 2, 0, 0, 0, 1.5, false, none, 89.92},
        {"equatorial rim at the date line side", 2, 0, 0, 1.01, 0, false, 89.92, 0},
        {"beyond the Mollweide ellipse", 4, 0, 0, 3, 0, false, 180, 0},
        {"beyond the Mollweide pole", 4, 0, 0, 0, 1.5, false, 0, 89.997},
        {"Mollweide rim near the pole", 4, 0, 0, 0.3, 1.41, false, none, none},
        {"beyond the oblique disk", 5, 10, 40, 0, -2, false, 10, -50},
        // The Mercator strip has no rim: beyond the date line the abscissa
        // still is a longitude, beyond the ordinate limit the latitude of 7.
        {"beyond the Mercator date line", 7, 0, 0, 3.5, 0, true, 200.535228, 0},
        {"beyond the Mercator ordinate", 7, 0, 0, 0, 8, true, 0, 89.8955},
        {"Mercator on the date line", 7, 0, 0, M_PI, 1, true, 180, 49.6},
        {"beyond the oblique Mollweide", 6, 0, 0, 2, 0, false, none, none},
        {"plain map beyond a turn", 0, 0, 0, 400, 0, false, 400, 0},
    };
    for (const Case &c : cases) {
        const RGeographicMap map = mapFor(c.kind, c.lon0, c.lat0);
        double lon = c.x, lat = c.y;
        EXPECT_EQ(map.unproject(lon, lat), c.inside) << c.what;
        ASSERT_TRUE(std::isfinite(lon) && std::isfinite(lat)) << c.what;
        if (c.kind != 0 && c.kind != 7) {
            EXPECT_LE(std::fabs(lon - c.lon0), 180 + 1e-9) << c.what;
        }
        EXPECT_LE(std::fabs(lat), 90) << c.what;
        if (c.lon != none) {
            EXPECT_NEAR(lon, c.lon, 0.01) << c.what;
        }
        if (c.lat != none) {
            EXPECT_NEAR(lat, c.lat, 0.01) << c.what;
        }
    }
    // What is no number is no point.
    for (int kind = 0; kind <= 7; ++kind) {
        const RGeographicMap map = mapFor(kind, 0, 0);
        double lon = std::nan(""), lat = 0;
        EXPECT_FALSE(map.unproject(lon, lat)) << kind;
        EXPECT_EQ(lon, -1e10) << kind;
        EXPECT_EQ(lat, -1e10) << kind;
    }
}

// The oblique Mollweide has no PROJ twin: its inverse is checked by the
// round trip, over the whole sphere, and its image fills the ellipse on
// both sides (a southern point west of the centre stays off the rim, at the
// turned longitude -150 degrees).
TEST(GeographicMapOblique, MollweideRoundTrip)
{
    for (double lon0 : {0.0, -40.0}) {
        const RGeographicMap map(lon0 - 180, lon0 + 180, -90, 90,
                                 RGeographicMap::RotatedPseudoCylindrical, lon0, 0);
        Worst worst;
        for (double d = -175; d <= 175; d += 25) {
            // Off the seam of the turned sphere (the equator west of the
            // centre), where the clip at 179.99 degrees holds no inverse.
            for (double lat = -84; lat <= 85; lat += 17) {
                double x = lon0 + d, y = lat;
                ASSERT_TRUE(map.project(x, y));
                const double px = x, py = y;
                EXPECT_TRUE(map.unproject(x, y)) << d << "," << lat;
                worst.take(std::max(lonDifference(x, lon0 + d) * std::cos(lat * M_PI / 180),
                                    std::fabs(y - lat)));
                map.project(x, y);
                EXPECT_NEAR(x, px, 1e-9);
                EXPECT_NEAR(y, py, 1e-9);
            }
        }
        std::printf("oblique Mollweide round trip: largest difference %.3g deg\n", worst.value);
        EXPECT_LT(worst.value, 1e-9);
        double x = lon0 - 90, y = -30;
        map.project(x, y);
        EXPECT_NEAR(x, 0, 1e-12);
        EXPECT_NEAR(y, -0.90560600567451 * 150 * M_PI / 180, 1e-12);
    }
}

TEST(GeographicMapRange, ClampingPerKind)
{
    struct Case {
        int kind;
        double in[4], out[4];
        int changes;
    };
    const Case cases[] = {
        {7, {-10, 10, 86, 89}, {-10, 10, 86, 86.5}, 2},
        {7, {-10, 10, -89, 20}, {-10, 10, -85, 20}, 1},
        {1, {-10, 10, -40, -5}, {-180, 180, 0, 90}, 1},
        {1, {-10, 10, -40, 60}, {-10, 10, 0, 60}, 1},
        {3, {-10, 10, 10, 40}, {-180, 180, -90, 0}, 1},
        {3, {-10, 10, -40, 60}, {-10, 10, -40, 0}, 1},
        {2, {-10, 10, -40, 60}, {-10, 10, -40, 60}, 0},
    };
    for (const Case &c : cases) {
        double r[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
        EXPECT_EQ(RGeographicMap::clampRangeForKind(&r[0], &r[1], &r[2], &r[3], c.kind), c.changes)
            << c.kind;
        for (int i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ(r[i], c.out[i]) << c.kind << " limit " << i;
    }
    // A centre outside the range moves to its middle; only kind 0 is linear.
    RGeographicMap equatorial(-30.0, 30, -20, 40, RGeographicMap::EquatorialOrthographic, 0, 0);
    EXPECT_EQ(equatorial.setProjection(RGeographicMap::EquatorialOrthographic, 200, 50), 0);
    double lonC, latC;
    equatorial.getProjectionCenter(&lonC, &latC);
    EXPECT_EQ(lonC, 0);
    EXPECT_EQ(latC, 10);
    EXPECT_FALSE(equatorial.isLinear());
    EXPECT_EQ(equatorial.centerLatitude(), 0);
    EXPECT_TRUE(RGeographicMap(-30.0, 30, -20, 40, RGeographicMap::LonLat, 0, 0).isLinear());

    // setRange keeps the range legal for the kind.
    RGeographicMap mercator(-180.0, 180, -85, 85, RGeographicMap::Mercator, 0, 0);
    mercator.setRange(-30, 30, -89, 89);
    EXPECT_EQ(mercator.latMin(), -85);
    EXPECT_EQ(mercator.latMax(), 85);
}

// The oblique view: its visible half-width table follows the horizon of the
// sphere (cos dLon = -tan(lat0) tan(lat)), and a centre near a pole turns the
// map into the polar view.
TEST(GeographicMapOblique, HorizonTableAndPolarTurn)
{
    const RGeographicMap map(-180.0, 180, -90, 90, RGeographicMap::CentredOrthographic, 10, 40);
    ASSERT_EQ(map.projectionKind(), RGeographicMap::CentredOrthographic);
    // Each band holds the widest horizon point in it, the width at the
    // band's wider end.
    const auto exact = [](double lat) {
        return std::acos(-std::tan(40 * M_PI / 180) * std::tan(lat * M_PI / 180)) * 180 / M_PI;
    };
    for (double lat = -35; lat <= 35; lat += 7)
        EXPECT_NEAR(map.visibleHalfWidth(lat), std::max(exact(lat), exact(lat + 1)), 0.5) << lat;
    EXPECT_EQ(map.visibleHalfWidth(60), 180);
    EXPECT_EQ(map.visibleHalfWidth(-95), 0);
    EXPECT_TRUE(map.isInside(10.0, 40.0, 0.0, 0.0));
    EXPECT_FALSE(map.isInside(170.0, -40.0, 0.0, 0.0));
    EXPECT_FALSE(map.isInside(10.0, 95.0, 0.0, 0.0));

    // New parameters bring a table for the new centre with them, even when
    // no set-up follows.
    RGeographicMap moved(-180.0, 180, -90, 90, RGeographicMap::CentredOrthographic, 10, 0);
    EXPECT_TRUE(moved.setProjectionParameters(RGeographicMap::CentredOrthographic, 10, 40));
    for (double lat = -80; lat <= 80; lat += 10)
        EXPECT_EQ(moved.visibleHalfWidth(lat), map.visibleHalfWidth(lat)) << lat;
    EXPECT_FALSE(moved.setProjectionParameters(RGeographicMap::CentredOrthographic, 10, 40));

    RGeographicMap polar(-180.0, 180, 0, 90, RGeographicMap::CentredOrthographic, 0, 88);
    EXPECT_EQ(polar.projectionKind(), RGeographicMap::NorthPolarOrthographic);
    double lon, lat;
    polar.getProjectionCenter(&lon, &lat);
    EXPECT_EQ(lat, 90);
}

// A line that leaves the visible side sticks to the horizon where it left;
// a hidden antipode that starts a batch goes to (0.01, 0.01) on the circle.
TEST(GeographicMapOblique, HiddenPointsFollowTheHorizon)
{
    const RGeographicMap map(-180.0, 180, -90, 90, RGeographicMap::CentredOrthographic, 0, 0);
    QVector<QPointF> line = {{180, 0}, {80, 0}, {120, 0}, {180, 0}};
    EXPECT_EQ(map.project(line), 4);
    EXPECT_NEAR(line[0].x(), std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(line[0].y(), std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(line[1].x(), std::sin(80 * M_PI / 180), 1e-12);
    // Behind the horizon at 120 and at the antipode: on the horizon east.
    for (int i = 2; i < 4; ++i) {
        EXPECT_NEAR(line[i].x(), 1, 1e-9) << i;
        EXPECT_NEAR(line[i].y(), 0, 1e-9) << i;
    }
}

TEST(GeographicMapLayout, OutlineAndPlacement)
{
    RGeographicMap equatorial(-90.0, 90, -90, 90, RGeographicMap::EquatorialOrthographic, 0, 0);
    QVector<QPointF> points;
    EXPECT_EQ(equatorial.outline(points, 6), 1);
    EXPECT_EQ(equatorial.outline(points, 4), 0);
    EXPECT_EQ(equatorial.outline(points, 40), 37);
    // The hemisphere fills a square of the available area, centred in it.
    double px0, px1, py0, py1, w = 20, x = 1, h = 10, y = 2;
    const int result = equatorial.layoutInArea(&px0, &px1, &w, &x, &py0, &py1, &h, &y, 20, 1, 10, 2);
    EXPECT_EQ(result, 3); // longitudes cut to 89.999 each side, and placed
    // The border is walked in 49 steps an edge, which misses the equator's
    // end by 1.8 degrees.
    EXPECT_NEAR(px1 - px0, 2, 2e-3);
    EXPECT_NEAR(py1 - py0, 2, 1e-9);
    EXPECT_NEAR(w, 10, 1e-2);
    EXPECT_NEAR(h, 10, 1e-9);
    EXPECT_NEAR(x + w / 2, 11, 1e-9);

    // The plain map takes the aspect of the cosine of its middle latitude.
    RGeographicMap plain(0.0, 60, 50, 70, RGeographicMap::LonLat, 30, 60);
    w = 30, x = 0, h = 30, y = 0;
    plain.layoutInArea(&px0, &px1, &w, &x, &py0, &py1, &h, &y, 30, 0, 30, 0);
    EXPECT_NEAR(w / h, 0.5 * 3, 1e-5);

    // A rectangle around the pole of a polar map covers every longitude.
    RGeographicMap polar(-180.0, 180, 0, 90, RGeographicMap::NorthPolarOrthographic, 0, 90);
    double r[4] = {-0.2, 0.3, -0.1, 0.4};
    polar.unprojectRect(&r[0], &r[1], &r[2], &r[3]);
    EXPECT_EQ(r[0], -180);
    EXPECT_EQ(r[1], 180);
    EXPECT_EQ(r[3], 90);
    EXPECT_NEAR(r[2], std::acos(std::hypot(0.3, 0.4)) * 180 / M_PI, 0.01);

    // Distances follow the projected straight line: on the equator of the
    // equatorial view that is the equator itself (111.194929 km a degree).
    EXPECT_NEAR(equatorial.pathLengthKm(0, 0, 10, 0), 1111.94929, 1e-3);
}

} // namespace geographicmap_test
