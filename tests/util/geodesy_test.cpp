/*
 * Checks the longitude and latitude helpers against tables of hand-worked results and, for
 * distances and angles, against PROJ's geod run as a child process. Many helpers change their
 * arguments through pointers, so the tests hand them copies and compare these with the expected
 * values afterwards. For the geod check, generated segments are sent as text to the program and
 * its answers are matched to them by index, so both lists must keep the same order and length.
 * Results of plain shifts are mostly compared exactly, those of trigonometry with a tolerance.
 */
#include "geodesy.h"

#include "missingvalues.h"

#include <QChar>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace geodesy_test {

namespace {

constexpr double M = HUX::MissingValue;
// Built from the code point, so the expected labels do not depend on the encoding of this source
// file.
const QString Deg = QString(QChar(0x00B0));

// Filled by position from geod's output, so the order of the two fields matters.
struct GeodResult
{
    double azimuth; // clockwise from north
    double km;
};

// PROJ's geod on a sphere of 111.194929 km per degree (radius 6371000.14 m),
// the inverse problem for each (lon0, lat0, lon1, lat1); empty when geod is
// not installed or fails.
std::vector<GeodResult> geodInverse(const std::vector<std::vector<double>> &segments)
{
    // Stays empty on each early return, which lets callers recognise an unusable geod with a
    // single empty() test.
    std::vector<GeodResult> results;
    const QString geod = QStandardPaths::findExecutable(QStringLiteral("geod"));
    if (geod.isEmpty())
        return results;
    QByteArray input;
    // Segments hold longitude first but geod reads latitude first, hence the swapped indices.
    for (const auto &s : segments)
        input += QString::asprintf("%.12f %.12f %.12f %.12f\n", s[1], s[0], s[3], s[2]).toLatin1();
    QProcess p;
    p.start(geod, {QStringLiteral("+a=6371000.14"), QStringLiteral("+b=6371000.14"),
                   QStringLiteral("-I"), QStringLiteral("+units=km"), QStringLiteral("-f"),
                   QStringLiteral("%.9f"), QStringLiteral("-F"), QStringLiteral("%.9f")});
    if (!p.waitForStarted(10000))
        return results;
    p.write(input);
    // geod reads until the end of its input; without closing the channel it would keep waiting and
    // waitForFinished() would run into its timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return results;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        // simplified() turns the tabs between fields into single blanks. A result line has forward
        // azimuth, back azimuth and distance; the back azimuth f[1] is not used. The empty piece
        // after the last newline has one field and is passed over.
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() == 3)
            results.push_back({f[0].toDouble(), f[2].toDouble()});
    }
    // Results are paired with segments by index, so one lost line would shift all later pairs; a
    // partial answer is dropped as a whole.
    if (results.size() != segments.size())
        results.clear();
    return results;
}

// Short segments (at most half a degree each way) from a fixed sequence.
std::vector<std::vector<double>> shortSegments(int n, double latRange)
{
    std::vector<std::vector<double>> segments;
    uint32_t state = 12345;
    // The unsigned 32-bit product wraps by definition, so the sequence is the same on every
    // platform. Sixteen middle bits are scaled to 0..1, both ends included.
    auto next = [&state]() {
        state = state * 1103515245u + 12345u;
        return ((state >> 8) & 0xFFFF) / 65535.0;
    };
    for (int i = 0; i < n; ++i) {
        const double lat = (next() * 2 - 1) * latRange;
        const double lon = (next() * 2 - 1) * 180;
        // Braced initialisers are evaluated left to right, which fixes which next() goes to which
        // coordinate. The end point is not wrapped: a start at 179.9 may end at 180.3, so no
        // segment jumps across the date line.
        segments.push_back({lon, lat, lon + next() - 0.5, lat + next() - 0.5});
    }
    return segments;
}

} // namespace

// At most one turn is added or removed, so 725 becomes 365 and not 5. 360 itself stays, and so
// does a missing value.
TEST(GeodesyTest, WrapLongitudesTo360)
{
    std::vector<double> lons = {-10, 370, 360, M, 0, -360, 725, 180, -0.5};
    const std::vector<double> want = {350, 10, 360, M, 0, 0, 365, 180, 359.5};
    wrapLongitudesTo360(lons.data(), int(lons.size()));
    EXPECT_EQ(lons, want);

    std::vector<float> f = {-10.f, 370.f, 360.f, -1e10f, -360.f};
    const std::vector<float> fwant = {350.f, 10.f, 360.f, -1e10f, 0.f};
    wrapLongitudesTo360F(f.data(), int(f.size()));
    EXPECT_EQ(f, fwant);
}

// Modes 2, 4 and 5 depend on the range. Mode 2 with -30..30 lowers whatever exceeds 30, so 40
// becomes -320 although that is outside too. Mode 4 moves a value only if it then lies inside: 350
// becomes -10 for -30..30 but stays for 10..50. Mode 5 gives -180..180, except that -170 becomes
// 190 to fit 170..190.
TEST(GeodesyTest, AdjustLongitudes)
{
    struct Case
    {
        double lonMin, lonMax;
        int mode;
        std::vector<double> in, out;
    } cases[] = {
        {-30, 30, 2, {350, 10, -10, 40, M}, {-10, 10, -10, -320, M}},
        {10, 50, 2, {-10, 20, 350}, {350, 20, 350}},
        // The 0/360 meridian belongs to a domain that ends at 360.
        {190, 360, 2, {0, -170, 200, 5}, {360, 190, 200, 5}},
        {0, 360, 2, {0, 360, -0.5}, {0, 360, 359.5}},
        {0, 0, 1, {-10, 370, -400, 400}, {350, 10, 320, 40}},
        {0, 0, 3, {0, 10, 360, -10}, {-360, -350, 0, -10}},
        {-30, 30, 4, {40, 350, 10}, {40, -10, 10}},
        {10, 50, 4, {350, -10}, {350, -10}},
        {170, 190, 5, {-170, 170, 10, 400}, {190, 170, 10, 40}},
        {-10, 10, 5, {200, -200, 190, 180}, {-160, 160, -170, 180}},
        // Any other mode only moves values beyond a full turn.
        {0, 0, 9, {-370, 370, 100, M}, {-10, 10, 100, M}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::asprintf("range %g..%g mode %d", c.lonMin, c.lonMax, c.mode)
                         .toStdString());
        // The helper overwrites its array, and c.in is needed again for the float variant below.
        std::vector<double> d = c.in;
        adjustLongitudes(c.lonMin, c.lonMax, d.data(), int(d.size()), c.mode);
        EXPECT_EQ(d, c.out);

        // Input and expectation are narrowed to float alike, so the missing value must also come
        // back as its float equivalent.
        std::vector<float> f(c.in.begin(), c.in.end());
        adjustLongitudesF(c.lonMin, c.lonMax, f.data(), int(f.size()), c.mode);
        for (size_t i = 0; i < f.size(); ++i)
            EXPECT_EQ(f[i], float(c.out[i])) << i;
    }
}

// The cut lies at 270, which already moves: 270 becomes -90 while 269 stays. On the other side
// -100 is raised to 260.
TEST(GeodesyTest, ShiftEasternLongitudes)
{
    std::vector<double> lons = {-10, 300, 270, 360, 269, -100, M, 0};
    const std::vector<double> want = {-10, -60, -90, 0, 269, 260, M, 0};
    shiftEasternLongitudes(lons.data(), int(lons.size()));
    EXPECT_EQ(lons, want);
}

// The margin is 0.075 of the span, held between 0.075 and 5 degrees: a span of 10 gives 0.75,
// while 200 would give 15 and is cut to 5. In the flat case cos(60) * 100 / 2 adds 25 degrees of
// latitude on each side.
TEST(GeodesyTest, ExpandLonLatBox)
{
    struct Case
    {
        double in[4], out[4];
    } cases[] = {
        {{0, 10, 0, 10}, {-0.75, 10.75, -0.75, 10.75}},
        // A point: margins of 0.075 degrees.
        {{20, 20, 30, 30}, {19.925, 20.075, 29.925, 30.075}},
        // Wide spans get at most 5 degrees.
        {{0, 200, -60, 60}, {-5, 205, -65, 65}},
        // Very flat: the latitudes open by cos(latMin) * dLon / 2.
        {{0, 100, 60, 60.5},
         {-5, 105, 60 - 25 - 0.075, 60.5 + 25 + 0.075}},
        // Very tall: the longitudes open by dLat / 2 / cos(mid latitude).
        {{10, 10.05, -30, 30}, {10 - 30 - 0.075, 10.05 + 30 + 0.075, -34.5, 34.5}},
    };
    for (const Case &c : cases) {
        double a = c.in[0], b = c.in[1], lo = c.in[2], hi = c.in[3];
        expandLonLatBox(&a, &b, &lo, &hi);
        EXPECT_NEAR(a, c.out[0], 1e-9) << c.in[0];
        EXPECT_NEAR(b, c.out[1], 1e-9) << c.in[0];
        EXPECT_NEAR(lo, c.out[2], 1e-9) << c.in[0];
        EXPECT_NEAR(hi, c.out[3], 1e-9) << c.in[0];
    }
}

// Arguments run lon, lat, lon, lat. A degree of latitude is 111.194929 km in either direction, and
// a degree of longitude shrinks with the cosine of the latitude, to half at 60 degrees.
TEST(GeodesyTest, SegmentDistance)
{
    EXPECT_DOUBLE_EQ(segmentDistanceKm(0, 0, 0, 1), 111.194929);
    EXPECT_DOUBLE_EQ(segmentDistanceKm(5, 10, 5, -20), 30 * 111.194929);
    EXPECT_NEAR(segmentDistanceKm(0, 60, 1, 60), 55.5974645, 1e-6);
    EXPECT_NEAR(segmentDistanceKm(0, 0, 1, 0), 111.194929, 1e-9);
    // No wrap at the date line: 179 to -179 is 358 degrees of longitude.
    EXPECT_NEAR(segmentDistanceKm(179, 0, -179, 0), 358 * 111.194929, 1e-6);
    // A long diagonal is summed in one-degree steps of latitude.
    // (11 steps for 10 degrees: trunc(10) + 1).
    double sum = 0;
    // Each step takes its east-west length at its own middle latitude, (i + 0.5) * 10 / 11
    // degrees, so the first uses about 0.45.
    for (int i = 0; i < 11; ++i)
        sum += std::hypot(std::cos((i + 0.5) * 10.0 / 11 * M_PI / 180) * 111.194929 * 20 / 11,
                          111.194929 * 10 / 11);
    EXPECT_NEAR(segmentDistanceKm(0, 0, 20, 10), sum, 1e-9);
    // A missing latitude gives a value without running away.
    EXPECT_TRUE(std::isfinite(segmentDistanceKm(0, M, 1, 10)));
}

// Angles run counter-clockwise from east: north is 90, west 180, south 270. Diagonals take the
// cosine at the middle latitude of 0.5 degrees for the length only; the angle remains exactly 45
// and its counterparts. Coinciding points give 0 for both.
TEST(GeodesyTest, DistanceAndAzimuthDirections)
{
    struct Case
    {
        double lon1, lat1, km, azimuth;
    } cases[] = {
        {0, -1, 111.194929, 270},
        {-1, 0, 111.194929, 180},
        {1, 0, 111.194929, 0},
        {0, 1, 111.194929, 90},
        {1, 1, std::hypot(111.194929, std::cos(0.5 * M_PI / 180) * 111.194929), 45},
        {-1, 1, std::hypot(111.194929, std::cos(0.5 * M_PI / 180) * 111.194929), 135},
        {-1, -1, std::hypot(111.194929, std::cos(0.5 * M_PI / 180) * 111.194929), 225},
        {1, -1, std::hypot(111.194929, std::cos(0.5 * M_PI / 180) * 111.194929), 315},
        {0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        // Starts outside 0..360, so a call that leaves the angle unset fails, even for the row
        // that expects 0.
        double az = -1;
        EXPECT_NEAR(distanceAndAzimuth(0, 0, c.lon1, c.lat1, &az), c.km, 1e-9)
            << c.lon1 << "," << c.lat1;
        EXPECT_NEAR(az, c.azimuth, 1e-9) << c.lon1 << "," << c.lat1;
    }
    // The angle is that of the plain degree differences, also away from the
    // equator.
    double az = 0;
    // With true lengths at this latitude the angle would be about 64 degrees.
    distanceAndAzimuth(10, 60, 11, 61, &az);
    EXPECT_NEAR(az, 45.0, 1e-9);
}

// Distances of short segments at latitudes up to 75 degrees against PROJ's
// geod on a sphere of the same radius: the straight lon/lat measures agree
// with the great circle to 2e-5 relatively for half-degree segments. Near the
// equator the azimuth (counter-clockwise from east) is 90 degrees minus
// geod's (clockwise from north) within 0.01 degrees.
TEST(GeodesyTest, ShortSegmentsAgreeWithGeod)
{
    const auto segments = shortSegments(300, 75);
    const auto ref = geodInverse(segments);
    if (ref.empty())
        GTEST_SKIP() << "geod (proj-bin) is not available";
    for (size_t i = 0; i < segments.size(); ++i) {
        const auto &s = segments[i];
        double az = 0;
        const double d = distanceAndAzimuth(s[0], s[1], s[2], s[3], &az);
        EXPECT_NEAR(d / ref[i].km, 1.0, 2e-5) << i;
        EXPECT_NEAR(segmentDistanceKm(s[0], s[1], s[2], s[3]) / ref[i].km, 1.0, 2e-5) << i;
    }

    // Starts lie within half a degree of the equator, where the cosine is almost 1 and plain
    // degree differences match true directions.
    const auto equatorial = shortSegments(200, 0.5);
    const auto eref = geodInverse(equatorial);
    // geod has just worked for the first batch, so an empty answer here is a failure and no reason
    // to skip.
    ASSERT_FALSE(eref.empty());
    for (size_t i = 0; i < equatorial.size(); ++i) {
        const auto &s = equatorial[i];
        double az = 0;
        distanceAndAzimuth(s[0], s[1], s[2], s[3], &az);
        // fmod() keeps the sign of its first argument, so 720 is added to make it positive: geod's
        // 135 gives 675 and then 315.
        const double want = std::fmod(90.0 - eref[i].azimuth + 720.0, 360.0);
        double diff = std::fabs(az - want);
        // Takes the shorter way round the circle: 359.998 and 0.001 differ by 0.003, not by
        // 359.997.
        diff = std::min(diff, 360.0 - diff);
        EXPECT_LT(diff, 0.01) << i << " " << az << " " << want;
        EXPECT_GE(az, 0.0);
        EXPECT_LT(az, 360.0);
    }
}

// The latitude is interpolated linearly: from 350 to 30 the meridian lies 10 of 40 degrees along,
// a quarter of the way from 0 to 20. The shift is 360 for eastward crossings and 0 for the
// westward one.
TEST(GeodesyTest, ZeroMeridianCrossing)
{
    double shift = -1, lat = -1;
    EXPECT_TRUE(zeroMeridianCrossing(-10, 0, 10, 10, &shift, &lat));
    EXPECT_DOUBLE_EQ(lat, 5.0);
    EXPECT_DOUBLE_EQ(shift, 360.0);
    EXPECT_TRUE(zeroMeridianCrossing(350, 0, 30, 20, &shift, &lat));
    EXPECT_DOUBLE_EQ(lat, 5.0);
    EXPECT_DOUBLE_EQ(shift, 360.0);
    EXPECT_TRUE(zeroMeridianCrossing(10, 0, -10, 10, &shift, &lat));
    EXPECT_DOUBLE_EQ(lat, 5.0);
    EXPECT_DOUBLE_EQ(shift, 0.0);
    // Preset values show that both outputs are left untouched when there is no crossing.
    shift = lat = -7;
    EXPECT_FALSE(zeroMeridianCrossing(5, 0, 5, 10, &shift, &lat));
    EXPECT_EQ(shift, -7);
    EXPECT_EQ(lat, -7);
}

// -1 stands for a sign change through 0 and 1 for a jump between values near 360 and near 0. The
// sign does not tell the direction: 355 to 5 and 5 to 355 both give 1. Passing the date line, as
// 170 to -170 does, gives 0.
TEST(GeodesyTest, ZeroMeridianCrossingKinds)
{
    struct Case
    {
        double a, b;
        int kind;
    } cases[] = {{-5, 5, -1},   {355, 5, 1},  {170, -170, 0}, {10, 20, 0},
                 {5, 355, 1},   {0, 10, -1},  {-100, 100, -1}, {-150, 160, 0},
                 {301, 0.5, 1}, {200, 210, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(zeroMeridianCrossingKind(c.a, c.b), c.kind) << c.a << " " << c.b;

    // Each index returned is that of the point before the crossing: 5 to -5 is 1, -10 to 170 is 3,
    // 350 to 10 is 6. Fewer than two points form no segment.
    const double track[] = {10, 5, -5, -10, 170, -170, 350, 10, 20};
    EXPECT_EQ(zeroMeridianCrossings(9, track), (QList<int>{1, 3, 6}));
    EXPECT_TRUE(zeroMeridianCrossings(1, track).isEmpty());
    EXPECT_TRUE(zeroMeridianCrossings(0, track).isEmpty());
}

// The limits themselves are valid, and longitudes may span a full turn on either side of 0.
TEST(GeodesyTest, ValidLonLat)
{
    EXPECT_TRUE(isValidLonLat(-360, -90));
    EXPECT_TRUE(isValidLonLat(360, 90));
    EXPECT_FALSE(isValidLonLat(360.1, 0));
    EXPECT_FALSE(isValidLonLat(0, -90.1));
    EXPECT_FALSE(isValidLonLat(M, 0));
}

// Minutes after a blank count only with a hemisphere letter or a minute mark: "45 30" is 45, "45
// 30.5 N" is 45 + 30.5 / 60. A minus sign covers the minutes too, and together with S it does not
// cancel out. Empty text, a second point or a decimal comma give the missing value, but letters
// such as "abc" give 0.
TEST(GeodesyTest, ParseDegreesMinutes)
{
    struct Case
    {
        QString text;
        double value;
    } cases[] = {
        {QStringLiteral("45 30.5 N"), 45 + 30.5 / 60},
        {QStringLiteral("45") + Deg + QStringLiteral("30'15\"S"), -(45 + (15.0 / 60 + 30) / 60)},
        {QStringLiteral("12.5"), 12.5},
        {QStringLiteral(""), M},
        {QStringLiteral("1.2.3"), M},
        {QStringLiteral("abc"), 0},
        {QStringLiteral("45 30"), 45},
        {QStringLiteral("45 30.5N"), 45 + 30.5 / 60},
        {QStringLiteral("  12  30  W "), -12.5},
        {QStringLiteral("12 30"), 12},
        {QStringLiteral("12 30 W"), -12.5},
        {QStringLiteral("012") + Deg + QStringLiteral(" 30.0' e"), 12.5},
        {QStringLiteral("45,5"), M},
        {QStringLiteral("45 30,5 N"), M},
        {QStringLiteral("45") + Deg + QStringLiteral("30'.\""), 45.5},
        // The hemisphere letter in front, as Sea-Bird's NMEA entries and
        // Medatlas headers write it: with or without a blank, either case.
        {QStringLiteral("N45 30"), 45.5},
        {QStringLiteral("N44 41.056"), 44 + 41.056 / 60},
        {QStringLiteral("w63 38.633"), -(63 + 38.633 / 60)},
        {QStringLiteral("S 21 57.10"), -(21 + 57.10 / 60)},
        {QStringLiteral("e166 44.82"), 166 + 44.82 / 60},
        {QStringLiteral("W12.25"), -12.25},
        {QStringLiteral(" n 45"), 45},
        {QStringLiteral("s45") + Deg + QStringLiteral("30'15\""), -(45 + (15.0 / 60 + 30) / 60)},
        // Behind the number, with or without a blank.
        {QStringLiteral("23 20.44 S"), -(23 + 20.44 / 60)},
        {QStringLiteral("150 54.32E"), 150 + 54.32 / 60},
        {QStringLiteral("12.25w"), -12.25},
        // A leading sign belongs to the degrees.
        {QStringLiteral("-12.5"), -12.5},
        {QStringLiteral("+12.5"), 12.5},
        {QStringLiteral("-45 30.0 "), -45},
        {QStringLiteral("-45 30.0'"), -45.5},
        {QStringLiteral("-45 30.0 S"), -45.5},
    };
    for (const Case &c : cases) {
        const double v = parseDegreesMinutes(c.text);
        // A missing result must be the exact marker; the tolerance is only for rounding in the
        // minute and second fractions.
        if (c.value == M)
            EXPECT_EQ(v, M) << c.text.toStdString();
        else
            EXPECT_NEAR(v, c.value, 1e-12) << c.text.toStdString();
    }
}

// The second argument replaces the degree sign by the text \312, the third sets the decimals. A
// tiny value is not rounded to the equator: -0.00004 keeps its S and is printed as 4e-05. Trailing
// zeros are dropped, so 89.99999 with three decimals reads 90.
TEST(GeodesyTest, CoordinateLabels)
{
    EXPECT_EQ(latitudeLabel(0, false, 2), QStringLiteral("EQ"));
    EXPECT_EQ(latitudeLabel(M, false, 2), QString());
    EXPECT_EQ(latitudeLabel(-12.345, false, 1), QStringLiteral("12.3") + Deg + QStringLiteral("S"));
    EXPECT_EQ(latitudeLabel(45.5, true, 0), QStringLiteral("46\\312N"));
    EXPECT_EQ(latitudeLabel(-0.00004, false, 2), QStringLiteral("4e-05") + Deg + QStringLiteral("S"));
    EXPECT_EQ(latitudeLabel(89.99999, false, 3), QStringLiteral("90") + Deg + QStringLiteral("N"));

    // The last argument folds longitudes into 180 degrees east or west: 190 becomes 170 W, and
    // without it stays 190 E. 0 and a folded 360 carry no letter.
    EXPECT_EQ(longitudeLabel(190, true, 0, true), QStringLiteral("170\\312W"));
    EXPECT_EQ(longitudeLabel(190, false, 0, false), QStringLiteral("190") + Deg + QStringLiteral("E"));
    EXPECT_EQ(longitudeLabel(-190, false, 0, true), QStringLiteral("170") + Deg + QStringLiteral("E"));
    EXPECT_EQ(longitudeLabel(0, true, 0, true), QStringLiteral("0\\312"));
    EXPECT_EQ(longitudeLabel(0, false, 0, true), QStringLiteral("0") + Deg);
    EXPECT_EQ(longitudeLabel(360, false, 0, true), QStringLiteral("0") + Deg);
    EXPECT_EQ(longitudeLabel(-12.25, false, 2, false), QStringLiteral("12.25") + Deg + QStringLiteral("W"));
    EXPECT_EQ(longitudeLabel(M, false, 0, true), QString());
    // The escape is plain text of a backslash and three digits, not a single character.
    EXPECT_EQ(QStringLiteral("\\312N").size(), 5);
}

// Tiles are numbered from 1, eastward along each row, with the rows going north. With 36 tiles a
// row, latitude 0 starts row 9, so longitude 5 is in 9 * 36 + 1 = 325. Longitude -5 wraps to the
// last column, 360, and its number is negative to mark the wrap. An upper edge on a tile border
// includes the next tile, unless that lies beyond the grid.
TEST(GeodesyTest, TilesForBox)
{
    struct Case
    {
        double box[4];
        double grid[6];
        QList<int> ids;
    } cases[] = {
        {{-5, 5, 0, 5}, {0, 360, 10, -90, 90, 10}, {325, -360}},
        {{12, 28, -88, -75}, {0, 360, 10, -90, 90, 10}, {2, 3, 38, 39}},
        {{355, 365, 85, 95}, {0, 360, 10, -90, 90, 10}, {648}},
        {{0, 360, -90, 90}, {0, 360, 90, -90, 90, 90}, {1, 2, 3, 4, 5, 6, 7, 8}},
        // Rows south of the grid are clamped to the first row.
        {{10, 20, -100, -85}, {0, 360, 10, -90, 90, 10}, {2, 3}},
        {{10, 20, 0, 10}, {0, 360, 0, -90, 90, 10}, {}},
        {{10, 20, 0, 10}, {0, 0, 10, -90, 90, 10}, {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(tilesForBox(c.box[0], c.box[1], c.box[2], c.box[3], c.grid[0], c.grid[1],
                              c.grid[2], c.grid[3], c.grid[4], c.grid[5]),
                  c.ids)
            << c.box[0] << ".." << c.box[1] << " " << c.box[2] << ".." << c.box[3];
    }
}

// Returns how many of the two values changed. Longitudes beyond 360 move by one turn towards 0, so
// 725 ends at 365, and latitudes are clamped. Missing values are neither changed nor counted.
TEST(GeodesyTest, NormalizeLonLat)
{
    struct Case
    {
        double lon, lat, outLon, outLat;
        int count;
    } cases[] = {
        {370, 95, 10, 90, 2}, {-370, -95, -10, -90, 2}, {10, 10, 10, 10, 0},
        {M, M, M, M, 0},      {725, 0, 365, 0, 1},      {360, 90, 360, 90, 0},
    };
    for (const Case &c : cases) {
        double lon = c.lon, lat = c.lat;
        EXPECT_EQ(normalizeLonLat(&lon, &lat), c.count) << c.lon << "," << c.lat;
        EXPECT_EQ(lon, c.outLon);
        EXPECT_EQ(lat, c.outLat);
    }
}

// Returns the number of corrections, not of changed values: swapping two reversed bounds counts
// once. One missing bound resets both of its axis, and an empty span is widened by one degree.
// -100..-100 counts twice, once for widening and once for the shift to 260..261.
TEST(GeodesyTest, ValidateLonLatDomain)
{
    struct Case
    {
        double in[4], out[4];
        int count;
    } cases[] = {
        {{M, 20, 10, 10}, {-180, 180, 10, 11}, 2},
        {{-20, -10, 0, 5}, {340, 350, 0, 5}, 1},
        {{10, 20, M, 5}, {10, 20, -90, 90}, 1},
        {{20, 10, 5, -5}, {10, 20, -5, 5}, 2},
        {{-200, 300, -100, 100}, {-200, 160, -90, 90}, 3},
        {{350, 370, 0, 5}, {-10, 10, 0, 5}, 1},
        {{5, 5, 5, 5}, {5, 6, 5, 6}, 2},
        {{0, 360, -90, 90}, {0, 360, -90, 90}, 0},
        {{-100, -100, 10, 10}, {260, 261, 10, 11}, 3},
    };
    for (const Case &c : cases) {
        double a = c.in[0], b = c.in[1], lo = c.in[2], hi = c.in[3];
        EXPECT_EQ(validateLonLatDomain(&a, &b, &lo, &hi), c.count) << c.in[0] << " " << c.in[1];
        EXPECT_EQ(a, c.out[0]);
        EXPECT_EQ(b, c.out[1]);
        EXPECT_EQ(lo, c.out[2]);
        EXPECT_EQ(hi, c.out[3]);
    }
}

} // namespace geodesy_test
