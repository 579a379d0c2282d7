// Geostrophic velocities of station pairs against python3-gsw
// (tests/data/derived/geostrophy_reference.py), and the pair means, areas,
// reference depths and warnings of a pair.

#include "geostrophy.h"
#include "missingvalues.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <vector>

namespace geostrophy_test {

namespace {

constexpr double M = HUX::MissingValue;
const double *const z = geostrophyStandardDepths;

struct ReferencePair
{
    std::vector<double> tA, sA, tB, sB, velocity;
    bool ok = false;
    int levels() const { return int(velocity.size()); }
};

// The analytic profiles of the script at the standard depths down to
// bottom, with the velocities gsw computes from them.
ReferencePair referencePair(double lonA, double latA, double lonB, double latB, double refDepth,
                            double bottom)
{
    const QString script =
        QFileInfo(testsupport::dataPath(QStringLiteral("derived/geostrophy_reference.py")))
            .absoluteFilePath();
    QStringList args{script};
    for (double v : {lonA, latA, lonB, latB, refDepth, bottom})
        args << QString::number(v, 'g', 17);
    QStringList quoted;
    for (const QString &a : args)
        quoted << QLatin1Char('\'') + a + QLatin1Char('\'');
    const QString run = QStringLiteral("import runpy, sys\nsys.argv = [%1]\n"
                                       "runpy.run_path(sys.argv[0], run_name='__main__')\n")
                            .arg(quoted.join(QLatin1Char(',')));
    bool ok = false;
    const std::vector<double> numbers = testsupport::runPythonNumbers(run, &ok);
    ReferencePair pair;
    if (!ok || numbers.empty() || numbers.size() % 6 != 0)
        return pair;
    for (size_t i = 0; i < numbers.size(); i += 6) {
        if (numbers[i] != z[i / 6])
            return pair;
        pair.tA.push_back(numbers[i + 1]);
        pair.sA.push_back(numbers[i + 2]);
        pair.tB.push_back(numbers[i + 3]);
        pair.sB.push_back(numbers[i + 4]);
        pair.velocity.push_back(numbers[i + 5]);
    }
    pair.ok = true;
    return pair;
}

// Station profiles of the plain kind the non-reference tests need.
struct Column
{
    std::vector<double> t, s;
    explicit Column(double warm = 0.0)
    {
        for (int k = 0; k < GeostrophyLevelCount; ++k) {
            t.push_back(2.0 + (18.0 + warm) * std::exp(-z[k] / 700.0));
            s.push_back(34.7 + 1.0 * std::exp(-z[k] / 500.0));
        }
    }
    GeostrophyProfile at(double lon, double lat) const
    {
        return {lon, lat, t.data(), s.data()};
    }
};

TEST(Geostrophy, VelocitiesMatchGsw)
{
    // Two stations 0.5 degrees apart at 30 S, reference 2997 m (index 74).
    const double lonA = 10.0, lonB = 10.5, lat = -30.0, refDepth = 2997.0;
    const ReferencePair ref = referencePair(lonA, lat, lonB, lat, refDepth, 4000.0);
    ASSERT_TRUE(ref.ok) << "python3 with numpy and gsw did not run";
    ASSERT_EQ(ref.levels(), 81);

    GeostrophyVelocities out;
    const GeostrophyStatus status =
        geostrophicVelocities(refDepth, {lonA, lat, ref.tA.data(), ref.sA.data()},
                              {lonB, lat, ref.tB.data(), ref.sB.data()}, ref.levels(), z, 5.0,
                              2.5, &out);
    ASSERT_EQ(status, GeostrophyStatus::Computed);
    ASSERT_EQ(out.velocity.size(), ref.levels());
    double top = 0.0;
    for (double v : ref.velocity)
        top = std::max(top, std::fabs(v));
    ASSERT_GT(top, 10.0);
    for (int k = 0; k < ref.levels(); ++k)
        EXPECT_NEAR(out.velocity[k], ref.velocity[k], 0.005 * top) << "depth " << z[k];
    EXPECT_NEAR(out.velocity[74], 0.0, 1e-9);
    // Eastward from A to B: the velocity points north.
    EXPECT_NEAR(out.direction, 90.0, 1e-9);
    EXPECT_NEAR(out.distance, 0.5 * 111.194929 * std::cos(30.0 * M_PI / 180.0), 1e-6);
    for (int k = 0; k < ref.levels(); ++k) {
        EXPECT_NEAR(out.north[k], out.velocity[k], 1e-12);
        EXPECT_NEAR(out.east[k], 0.0, 1e-12);
    }
}

TEST(Geostrophy, SwappedStationsReverseVelocityAndDirection)
{
    const Column a, b(1.5);
    GeostrophyVelocities ab, ba;
    ASSERT_EQ(geostrophicVelocities(1000.0, a.at(20.0, 40.0), b.at(20.3, 40.4), 60, z, 5.0, 2.5,
                                    &ab),
              GeostrophyStatus::Computed);
    ASSERT_EQ(geostrophicVelocities(1000.0, b.at(20.3, 40.4), a.at(20.0, 40.0), 60, z, 5.0, 2.5,
                                    &ba),
              GeostrophyStatus::Computed);
    EXPECT_NEAR(std::fmod(ab.direction + 180.0, 360.0), ba.direction, 1e-9);
    EXPECT_DOUBLE_EQ(ab.distance, ba.distance);
    double top = 0.0;
    for (int k = 0; k < 60; ++k) {
        EXPECT_NEAR(ab.velocity[k], -ba.velocity[k], 1e-9);
        // The components rotate with the direction: north = v sin a, east = v cos a.
        const double alpha = ab.direction * M_PI / 180.0;
        EXPECT_NEAR(ab.north[k], ab.velocity[k] * std::sin(alpha), 1e-9);
        EXPECT_NEAR(ab.east[k], ab.velocity[k] * std::cos(alpha), 1e-9);
        top = std::max(top, std::fabs(ab.velocity[k]));
    }
    EXPECT_GT(top, 1.0);
}

TEST(Geostrophy, PairsTooCloseOrEquatorialGetNoVelocities)
{
    const Column a, b(1.0);
    // 4.9 km apart along a meridian.
    const double dLat = 4.9 / 111.194929;
    GeostrophyVelocities out;
    EXPECT_EQ(geostrophicVelocities(1000.0, a.at(0.0, 40.0), b.at(0.0, 40.0 + dLat), 60, z, 5.0,
                                    2.5, &out),
              GeostrophyStatus::TooCloseOrEquatorial);
    EXPECT_NEAR(out.distance, 4.9, 1e-9);
    EXPECT_TRUE(out.velocity.isEmpty());
    // Mean latitude 2.4 N inside a band of 2.5 degrees, across it at 2.6 N.
    EXPECT_EQ(geostrophicVelocities(1000.0, a.at(0.0, 2.4), b.at(1.0, 2.4), 60, z, 5.0, 2.5, &out),
              GeostrophyStatus::TooCloseOrEquatorial);
    EXPECT_EQ(geostrophicVelocities(1000.0, a.at(0.0, -2.6), b.at(1.0, -2.6), 60, z, 5.0, 2.5,
                                    &out),
              GeostrophyStatus::Computed);
}

TEST(Geostrophy, NoVelocityAtOrBelowMissingTemperatureOrSalinity)
{
    Column a, b(1.0);
    const int cut = 50; // 964 m
    b.s[cut] = M;
    GeostrophyVelocities out;
    ASSERT_EQ(geostrophicVelocities(z[40], a.at(0.0, 30.0), b.at(0.5, 30.0), 70, z, 5.0, 2.5,
                                    &out),
              GeostrophyStatus::Computed);
    for (int k = 0; k < 70; ++k) {
        EXPECT_EQ(HUX::isMissing(out.velocity[k]), k >= cut) << k;
        EXPECT_EQ(HUX::isMissing(out.north[k]), k >= cut) << k;
        EXPECT_EQ(HUX::isMissing(out.east[k]), k >= cut) << k;
    }
    EXPECT_NEAR(out.velocity[40], 0.0, 1e-12);
    // A level below the gap gets no value although its samples are present.
    EXPECT_TRUE(HUX::isMissing(out.velocity[cut + 5]));

    // The cut takes the reference level away: no velocities at all.
    for (double refDepth : {z[cut], z[60], M}) {
        GeostrophyVelocities none;
        EXPECT_EQ(geostrophicVelocities(refDepth, a.at(0.0, 30.0), b.at(0.5, 30.0), 70, z, 5.0,
                                        2.5, &none),
                  GeostrophyStatus::NoReferenceLevel)
            << refDepth;
        EXPECT_TRUE(none.velocity.isEmpty());
        EXPECT_GT(none.distance, 40.0);
    }
    // A gap at the surface leaves nothing to compute.
    a.t[0] = M;
    EXPECT_EQ(geostrophicVelocities(0.0, a.at(0.0, 30.0), b.at(0.5, 30.0), 70, z, 5.0, 2.5, &out),
              GeostrophyStatus::NoReferenceLevel);
}

TEST(Geostrophy, PairMeansShiftTowardTheDeeperStation)
{
    const int kS = 40, kD = 50;
    EXPECT_DOUBLE_EQ(geostrophyPairMean(2.0, 4.0, 10, kS, kD, z), 3.0);
    EXPECT_DOUBLE_EQ(geostrophyPairMean(2.0, 4.0, kS, kS, kD, z), 3.0);
    EXPECT_DOUBLE_EQ(geostrophyPairMean(2.0, 4.0, kD, kS, kD, z), 4.0);
    const double w = 0.5 * (z[kD] - z[45]) / (z[kD] - z[kS]);
    EXPECT_DOUBLE_EQ(geostrophyPairMean(2.0, 4.0, 45, kS, kD, z), 4.0 + w * (2.0 - 4.0));
    EXPECT_DOUBLE_EQ(geostrophyPairMean(M, 4.0, 45, kS, kD, z), 4.0);
    EXPECT_DOUBLE_EQ(geostrophyPairMean(2.0, M, 45, kS, kD, z), 2.0);
    EXPECT_TRUE(HUX::isMissing(geostrophyPairMean(M, M, 45, kS, kD, z)));
    // Equal depths: the plain mean at every level.
    EXPECT_DOUBLE_EQ(geostrophyPairMean(2.0, 4.0, kD, kD, kD, z), 3.0);
}

TEST(Geostrophy, AreasUseTheFullWidthDownToTheShallowerBottom)
{
    const double L = 50.0;
    // Equal greatest depths: every cell has the full width, the whole
    // column L x z(kD).
    const QVector<double> equal = geostrophyAreas(60, 60, L, z);
    ASSERT_EQ(equal.size(), 61);
    EXPECT_DOUBLE_EQ(equal[0], L / 1000.0 * (z[1] - z[0]) / 2.0);
    EXPECT_DOUBLE_EQ(equal[30], L / 1000.0 * (z[31] - z[29]) / 2.0);
    double sum = 0.0;
    for (double a : equal)
        sum += a;
    EXPECT_NEAR(sum, L / 1000.0 * z[60], 1e-9);

    // Below the shallower bottom the width shrinks linearly to nothing: the
    // section is a rectangle over z(kS) and a triangle below it.
    const int kS = 40, kD = 60;
    const QVector<double> shrinking = geostrophyAreas(kS, kD, L, z);
    ASSERT_EQ(shrinking.size(), kD + 1);
    sum = 0.0;
    for (double a : shrinking)
        sum += a;
    EXPECT_NEAR(sum, L / 1000.0 * (z[kS] + (z[kD] - z[kS]) / 2.0), 1e-9);
    for (int l = 0; l <= kS - 1; ++l)
        EXPECT_DOUBLE_EQ(shrinking[l], equal[l]) << l;
    EXPECT_LT(shrinking[kS + 5], equal[kS + 5]);
    EXPECT_GT(shrinking[kD], 0.0);
}

TEST(Geostrophy, ReferenceDepth)
{
    // Depth as the reference variable: min(value, z(kD)).
    std::vector<double> depth(z, z + GeostrophyLevelCount);
    EXPECT_NEAR(geostrophyReferenceDepth(depth.data(), 80, 3000.0, z), 3000.0, 1e-6);
    EXPECT_DOUBLE_EQ(geostrophyReferenceDepth(depth.data(), 60, 3000.0, z), z[60]);

    // A pressure profile: a value below both stations gives z(kD).
    std::vector<double> pressure(GeostrophyLevelCount);
    for (int k = 0; k < GeostrophyLevelCount; ++k)
        pressure[k] = 1.01 * z[k];
    EXPECT_NEAR(geostrophyReferenceDepth(pressure.data(), 80, 1010.0, z), 1000.0, 1e-6);
    EXPECT_DOUBLE_EQ(geostrophyReferenceDepth(pressure.data(), 60, 3000.0, z), z[60]);

    // Never reached: no values, or a value above the surface.
    std::vector<double> none(GeostrophyLevelCount, M);
    EXPECT_TRUE(HUX::isMissing(geostrophyReferenceDepth(none.data(), 60, 1000.0, z)));
    std::vector<double> sigma(GeostrophyLevelCount);
    for (int k = 0; k < GeostrophyLevelCount; ++k)
        sigma[k] = 25.0 + z[k] / 1000.0;
    EXPECT_TRUE(HUX::isMissing(geostrophyReferenceDepth(sigma.data(), 60, 24.0, z)));
    EXPECT_NEAR(geostrophyReferenceDepth(sigma.data(), 60, 26.0, z), 1000.0, 1e-6);
    EXPECT_TRUE(HUX::isMissing(geostrophyReferenceDepth(sigma.data(), 60, M, z)));
}

TEST(Geostrophy, GapRuleAndWarnings)
{
    struct Gap
    {
        double shallow, deep;
        bool tooDeep;
    } gaps[] = {
        // allowed 0.25 x (shallow + deep) + 175, at most 700
        {100, 400, false},
        {100, 401, true},
        {1000, 1700, false},
        {1000, 1701, true},
        {3000, 3000, false},
    };
    for (const Gap &g : gaps)
        EXPECT_EQ(geostrophyExtrapolationTooDeep(g.shallow, g.deep), g.tooDeep)
            << g.shallow << " " << g.deep;

    EXPECT_EQ(geostrophyPositionWarning(QStringLiteral("12->13:90 degrees")),
              QStringLiteral("Warning: Pair '12->13:90 degrees'. Geostrophic velocities not "
                             "calculated because positions too close or in equatorial band."));
    EXPECT_EQ(geostrophyExtrapolationWarning(QStringLiteral("a->b:0 degrees"), 1012.0, 2997.9),
              QStringLiteral("Warning: Pair 'a->b:0 degrees'. Extrapolated from 1012 m to 2997 m"));
    EXPECT_TRUE(geostrophyReferenceWarning(QStringLiteral("x")).startsWith(
        QStringLiteral("Warning: Pair 'x'. Geostrophic velocities not calculated because")));
}

TEST(Geostrophy, StandardDepthTable)
{
    EXPECT_EQ(z[0], 0.0);
    EXPECT_EQ(z[74], 2997.0);
    EXPECT_EQ(z[99], 9250.0);
    for (int k = 1; k < GeostrophyLevelCount; ++k)
        EXPECT_GT(z[k], z[k - 1]) << k;
}

} // namespace

} // namespace geostrophy_test
