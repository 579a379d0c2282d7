/*
 * Checks the map projections against worked values and against the proj and invproj programs.
 * Project and UnProject change their two arguments in place and read the global proj, so
 * setProjection has to run before them; adjustMapLayout sets proj itself. runProj supplies the
 * reference, and without the programs the comparison is skipped.
 */
#include "plotwerk.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace project_test {

namespace {

struct LonLat
{
    float lon, lat;
};

// Runs proj (or invproj with inverse) on the pairs; empty when it is not
// installed.
std::vector<std::pair<double, double>> runProj(const QStringList &args, const std::vector<std::pair<double, double>> &in,
                                               bool inverse)
{
    // The empty result for a missing program is what the caller turns into a skip.
    const QString program = QStandardPaths::findExecutable(inverse ? QStringLiteral("invproj") : QStringLiteral("proj"));
    if (program.isEmpty())
        return {};
    QProcess p;
    // Twelve decimals, since the default output is too coarse for the tolerances below; with a
    // format given, invproj also prints plain decimal degrees.
    p.start(program, QStringList{QStringLiteral("-f"), QStringLiteral("%.12f")} + args);
    QByteArray text;
    for (auto &v : in)
        text += QByteArray::number(v.first, 'g', 12) + ' ' + QByteArray::number(v.second, 'g', 12) + '\n';
    p.write(text);
    // proj reads until its input ends, so without this it would not finish and the wait would run
    // into its 30 seconds.
    p.closeWriteChannel();
    p.waitForFinished(30000);
    std::vector<std::pair<double, double>> out;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        // Drops the empty piece after the last line end. A field that is no number becomes 0 and
        // keeps its place, so callers compare the sizes before they pair results with inputs by
        // index.
        if (f.size() >= 2)
            out.push_back({f[0].toDouble(), f[1].toDouble()});
    }
    return out;
}

// Fills the global proj for one kind and centre. The sine and cosine must belong to centerLat, so
// they are set together with it. A half width of 180 at every latitude hides no longitude.
void setProjection(int kind, float centreLon, float centreLat)
{
    proj.projection = kind;
    proj.centerLon = centreLon;
    proj.centerLat = centreLat;
    proj.sinCenterLat = std::sin(centreLat * 0.017453292519943295);
    proj.cosCenterLat = std::cos(centreLat * 0.017453292519943295);
    for (double &v : proj.visibleHalfWidth)
        v = 180;
}

} // namespace

TEST(PlotwerkProjections, WorkedValues)
{
    setProjection(0, 0, 0);
    float x = 12.5f, y = -40;
    Project(&x, &y);
    EXPECT_EQ(x, 12.5f);
    EXPECT_EQ(y, -40);
    setProjection(1, 0, 90);
    // Latitude -30 is on the far side of a map centred on the north pole. It is pulled to 0.01
    // degrees inside the rim, so the radius is cos(0.01°), not cos(30°) = 0.866.
    x = 30, y = -30;
    Project(&x, &y);
    EXPECT_NEAR(std::hypot(x, y), std::cos(0.01 * 0.017453292519943295), 1e-7);
    // The pole itself and points near it come back exactly.
    x = 0, y = 0;
    UnProject(&x, &y);
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_FLOAT_EQ(y, 90);
    // Every longitude meets at the pole, so the inverse returns that of the centre, 20.
    setProjection(3, 20, -90);
    x = 0, y = 0;
    UnProject(&x, &y);
    EXPECT_FLOAT_EQ(x, 20);
    EXPECT_FLOAT_EQ(y, -90);
    setProjection(2, 10, 0);
    // 130 is 120 degrees from the centre at 10 and gets pulled back to 89.99.
    x = 130, y = 0;
    Project(&x, &y);
    EXPECT_NEAR(x, std::sin(89.99 * 0.017453292519943295), 1e-7);
    setProjection(4, 0, 0);
    // 180 is likewise pulled to 179.99. The polynomial gives 2.8449 there, where the exact
    // Mollweide map ends at 2 * sqrt(2) = 2.8284.
    x = 180, y = 0;
    Project(&x, &y);
    EXPECT_NEAR(x, 179.99 * 0.017453292519943295 * 0.90560600567451, 1e-6);
    EXPECT_NEAR(x, 2.8449, 1e-4);
    x = 0, y = 90;
    Project(&x, &y);
    EXPECT_NEAR(y, 1.41732, 1e-5);
    // For kind 4 the way back is not an exact inverse: 90 returns as about 90.53 and latitude 45
    // as 45.034. Code that goes both ways must allow for that.
    x = 90, y = 0;
    Project(&x, &y);
    UnProject(&x, &y);
    EXPECT_NEAR(x, 90.53, 0.01);
    x = 0, y = 45;
    Project(&x, &y);
    UnProject(&x, &y);
    EXPECT_NEAR(y, 45.034, 0.001);

    // Both longitudes move by 360, which keeps the width of 20 degrees, and the latitudes are cut
    // to the poles.
    float w = -190, e = -170, s = -95, n = 95;
    EXPECT_EQ(checkMapDomain(&w, &e, &s, &n), 1);
    EXPECT_EQ(w, 170);
    EXPECT_EQ(e, 190);
    EXPECT_EQ(s, -90);
    EXPECT_EQ(n, 90);
    // Entry i stands for latitude i - 90. For -10.5 that is position 79.5, halfway between entries
    // 79 and 80, so the result shows that the range is interpolated.
    for (int i = 0; i <= 180; ++i)
        proj.visibleHalfWidth[i] = i;
    EXPECT_DOUBLE_EQ(lonVisibleRange(-10.5f), 79.5);
}

TEST(PlotwerkProjections, LayoutFitsThePlainMapWithTheMeanLatitudeCosine)
{
    float xmin, xmax, width, xoff, ymin, ymax, height, yoff;
    float w = 0, e = 90, cl = 45, s = 0, n = 60, ct = 30;
    EXPECT_EQ(adjustMapLayout(&xmin, &xmax, &width, &xoff, &ymin, &ymax, &height, &yoff, &w, &e, &cl, &s, &n, &ct, 0,
                              10, 1, 10, 2),
              0);
    EXPECT_NEAR(width, 10, 1e-5);
    // 90 degrees of longitude shrink to 90 * cos(30°) = 77.9 at the mean latitude of 0 and 60. The
    // ratio 60 / 77.9 = 0.77 makes the map 10 wide and 7.7 high, so the width is the side that
    // limits it.
    EXPECT_NEAR(height / width, 60 / (90 * std::cos(30 * 0.017453292519943295)), 1e-4);
    EXPECT_NEAR(xoff, 1, 1e-5);
    // An oblique orthographic map centred near the pole becomes the polar one.
    w = -180, e = 180, cl = 0, s = 0, n = 90, ct = 88;
    adjustMapLayout(&xmin, &xmax, &width, &xoff, &ymin, &ymax, &height, &yoff, &w, &e, &cl, &s, &n, &ct, 5, 10, 0,
                    10, 0);
    // Kind 5 was asked for with the centre at latitude 88; the change to kind 1 shows in the
    // global proj.
    EXPECT_EQ(proj.projection, 1);
}

// Reference: PROJ's proj and invproj with +R=1 (the unit sphere): kinds 1,
// 2, 3 and 5 are its orthographic projection with the same centre, kind 4
// a polynomial form of its Mollweide projection.
TEST(PlotwerkProjections, OrthographicAndMollweideAgreeWithProj)
{
    struct Kind
    {
        int kind;
        float lon0, lat0;
        QStringList args;
    } kinds[] = {{1, 15, 90, {"+proj=ortho", "+R=1", "+lat_0=90", "+lon_0=15"}},
                 {2, -30, 0, {"+proj=ortho", "+R=1", "+lat_0=0", "+lon_0=-30"}},
                 {3, 40, -90, {"+proj=ortho", "+R=1", "+lat_0=-90", "+lon_0=40"}},
                 {5, 10, 35, {"+proj=ortho", "+R=1", "+lat_0=35", "+lon_0=10"}}};
    for (const Kind &k : kinds) {
        std::vector<std::pair<double, double>> points;
        for (int i = 0; i < 400; ++i) {
            // Steps of 37 and 53 scatter the points without a random source. Longitudes stay
            // within 85 degrees of the centre, short of the rim where Project pulls points in.
            const double lon = k.lon0 - 85 + (i * 37 % 170);
            double lat = -85 + (i * 53 % 171);
            // Folds the latitudes into 1 to 84.3, the visible side of the north polar map; kind 3
            // gets the mirror image.
            if (k.kind == 1)
                lat = 1 + std::fabs(lat) * 0.98;
            if (k.kind == 3)
                lat = -1 - std::fabs(lat) * 0.98;
            if (k.kind == 5) {
                // Only the visible hemisphere: angular distance below 85°.
                const double c = std::sin(lat * M_PI / 180) * std::sin(k.lat0 * M_PI / 180) +
                                 std::cos(lat * M_PI / 180) * std::cos(k.lat0 * M_PI / 180) *
                                     std::cos((lon - k.lon0) * M_PI / 180);
                // c is the cosine of the angle from the centre, and 0.1 is about 84.3 degrees.
                if (c < 0.1)
                    continue;
            }
            points.push_back({lon, lat});
        }
        const auto forward = runProj(k.args, points, false);
        if (forward.empty())
            GTEST_SKIP() << "proj is not installed";
        ASSERT_EQ(forward.size(), points.size());
        setProjection(k.kind, k.lon0, k.lat0);
        for (size_t i = 0; i < points.size(); ++i) {
            float x = float(points[i].first), y = float(points[i].second);
            Project(&x, &y);
            EXPECT_NEAR(x, forward[i].first, 1e-6) << k.kind << " " << points[i].first << " " << points[i].second;
            EXPECT_NEAR(y, forward[i].second, 1e-6) << k.kind;
        }
        // invproj and UnProject both start from the output of proj, so an error in Project cannot
        // leak into this comparison.
        const auto inverse = runProj(k.args, forward, true);
        ASSERT_EQ(inverse.size(), points.size());
        for (size_t i = 0; i < points.size(); ++i) {
            float x = float(forward[i].first), y = float(forward[i].second);
            UnProject(&x, &y);
            // 1e-6 in the map is 1e-6 / cos(c) on the sphere at the angular
            // distance c from the centre, where the map compresses.
            const double rho = std::min(std::hypot(forward[i].first, forward[i].second), 0.999999);
            const double r = M_PI / 180;
            // Compares by the angle on the sphere, so longitudes that differ by 360, or by much
            // close to a pole, do not count as errors.
            const double cosDist = std::sin(y * r) * std::sin(inverse[i].second * r) +
                                   std::cos(y * r) * std::cos(inverse[i].second * r) * std::cos((x - inverse[i].first) * r);
            // Rounding can lift the cosine just over 1, where acos would give NaN.
            const double dist = std::acos(std::min(1.0, cosDist));
            // In radians: 1.1e-6 at the centre, about 7e-6 at rho = 0.99.
            EXPECT_LT(dist, 1e-6 / std::sqrt(1 - rho * rho) + 1e-7) << k.kind << " " << forward[i].first << " " << forward[i].second;
        }
    }
    // Mollweide: within 1 % of the map's width (2 × 2.8284).
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 300; ++i)
        points.push_back({-179 + (i * 41 % 358), -89 + (i * 29 % 178)});
    // No skip is needed here: without proj the loop above has already left the test.
    const auto moll = runProj({"+proj=moll", "+R=1", "+lon_0=0"}, points, false);
    ASSERT_EQ(moll.size(), points.size());
    setProjection(4, 0, 0);
    const double width = 4 * std::sqrt(2.0);
    for (size_t i = 0; i < points.size(); ++i) {
        float x = float(points[i].first), y = float(points[i].second);
        Project(&x, &y);
        // The limit is 0.01 * 5.657, about 0.057 in map units, much wider than for the other kinds
        // because kind 4 is an approximation.
        EXPECT_LT(std::hypot(x - moll[i].first, y - moll[i].second), 0.01 * width)
            << points[i].first << " " << points[i].second;
    }
}

} // namespace project_test
