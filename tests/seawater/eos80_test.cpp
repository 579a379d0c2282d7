// EOS-80 formulas against the check values printed in Fofonoff and Millard
// (1983), UNESCO Technical Papers in Marine Science 44, and Flament (2002).

#include "eos80.h"
#include "missingvalues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace eos80_test {

namespace {

struct UnescoCheck
{
    const char *name;
    std::function<double()> compute;
    double expected;
    // One unit of the last printed digit: the publication printed values of
    // single-precision runs (CPSW comes out 3849.49948 in double precision),
    // and its SVAN shifts the one-atmosphere density by a rounded constant
    // that the direct formula here does not use (sigma 59.8203768).
    double tolerance;
};

TEST(Eos80, UnescoCheckValues)
{
    const UnescoCheck checks[] = {
        {"sigma", [] { return densityAnomaly(10000, 40, 40); }, 59.82037, 1e-5},
        {"theta", [] { return potentialTemperature(10000, 40, 40, 0); }, 36.89073, 1e-5},
        {"ATG", [] { return adiabaticLapseRate(10000, 40, 40) / 1000.0; }, 3.255976e-4, 1e-10},
        {"SVEL", [] { return soundSpeed(10000, 40, 40); }, 1731.995, 1e-3},
        {"CPSW", [] { return specificHeat(10000, 40, 40); }, 3849.500, 1e-3},
        {"TF", [] { return freezingPoint(500, 40); }, -2.588567, 1e-6},
        {"DEPTH", [] { return depthFromPressure(10000, 30); }, 9712.653, 1e-3},
        {"spice", [] { return spiciness(15, 33); }, 0.54458641375, 1e-11},
    };
    for (const UnescoCheck &c : checks)
        EXPECT_NEAR(c.compute(), c.expected, c.tolerance) << c.name;
}

TEST(Eos80, DepthKeepsThePressureTermInTheGravity)
{
    // Adding 1.092e-6 p to the quotient rather than to the gravity moves the
    // UNESCO check value by about 0.011 m; the fix must stay measurable.
    const double p = 10000, x2 = 0.25;
    const double poly = (((-1.82e-15 * p + 2.279e-10) * p - 2.2512e-5) * p + 9.72659) * p;
    const double misplaced = poly / (9.780318 * (1.0 + (5.2788e-3 + 2.36e-5 * x2) * x2)) + 1.092e-6 * p;
    EXPECT_GT(std::fabs(misplaced - 9712.653), 5e-3);
    EXPECT_NEAR(depthFromPressure(p, 30), 9712.653, 5e-4);
    EXPECT_EQ(depthFromPressure(0, 45), 0.0);
}

TEST(Eos80, SpecificVolumeCompressionThreshold)
{
    // Below 1e-5 bar the compression term is left out exactly.
    const double rho0Volume = specificVolume(0, 10, 35);
    EXPECT_EQ(specificVolume(0.00009, 10, 35), rho0Volume);
    EXPECT_EQ(specificVolume(-0.00009, 10, 35), rho0Volume);
    EXPECT_NE(specificVolume(0.0001, 10, 35), rho0Volume);
    EXPECT_LT(specificVolume(0.0001, 10, 35), rho0Volume);
    // Standard seawater at the surface, and sigma of specificVolume.
    EXPECT_NEAR(specificVolumeStandard(0), 0.972662, 1e-12);
    EXPECT_NEAR(specificVolume(0, 0, 35), 0.972662, 5e-7);
    EXPECT_NEAR(densityAnomaly(0, 0, 35), 28.106331, 5e-5);
    // Negative salinity gives a number (square root of |s|).
    EXPECT_TRUE(std::isfinite(specificVolume(1000, 10, -1)));
}

TEST(Eos80, PotentialTemperatureAtItsOwnPressureIsTheTemperature)
{
    for (double p : {0.0, 500.0, 4000.0})
        EXPECT_DOUBLE_EQ(potentialTemperature(p, 12.5, 34.7, p), 12.5) << p;
    // Up and back down returns near the start.
    const double theta = potentialTemperature(5000, 3, 34.9, 0);
    EXPECT_NEAR(potentialTemperature(0, theta, 34.9, 5000), 3.0, 1e-4);
}

TEST(Eos80, PressureFromDepth)
{
    EXPECT_EQ(pressureFromDepth(HUX::MissingValue, 30), HUX::MissingValue);
    EXPECT_EQ(pressureFromDepth(0, 30), 0.0);
    // Not an exact inverse of DEPTH: 9712.653 m at 30 N gives about 10006.3 dbar.
    EXPECT_NEAR(pressureFromDepth(9712.653, 30), 10006.3, 0.05);
    // Southern latitudes use |lat|.
    EXPECT_DOUBLE_EQ(pressureFromDepth(2000, -40), pressureFromDepth(2000, 40));
}

TEST(Eos80, UnitFactorsAndCoriolis)
{
    EXPECT_DOUBLE_EQ(psiToBar(100), 6.89476);
    EXPECT_DOUBLE_EQ(scaleByThousandth(2500), 2.5);
    EXPECT_DOUBLE_EQ(coriolisParameter(90), 1.45842e-4);
    EXPECT_NEAR(coriolisParameter(30), 0.5 * 1.45842e-4, 1e-18);
}

TEST(Eos80, DifferenceQuotients)
{
    const double M = HUX::MissingValue;
    struct Case
    {
        std::vector<double> x, y, backward, forward;
    };
    const double F = -99;
    const Case cases[] = {
        // plain profile
        {{0, 10, 30}, {1, 2, 4}, {F, 0.1, 0.1}, {0.1, 0.1, F}},
        // a missing sample is skipped as neighbour and keeps fill itself
        {{0, 10, 20, 30}, {1, M, 3, 4}, {F, F, 0.1, 0.1}, {0.1, F, 0.1, F}},
        // equal abscissae are no neighbours; all equal leaves fill everywhere
        {{5, 5, 5}, {1, 2, 3}, {F, F, F}, {F, F, F}},
        {{0, 0, 10}, {1, 2, 4}, {F, F, 0.2}, {0.3, 0.2, F}},
        // a sample whose neighbours are all missing
        {{0, M, 10}, {M, 3, 7}, {F, F, F}, {F, F, F}},
    };
    for (const Case &c : cases) {
        const int n = int(c.x.size());
        std::vector<double> b(n, 0), f(n, 0);
        differenceQuotients(n, c.y.data(), c.x.data(), b.data(), f.data(), F);
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(b[i], c.backward[i], 1e-12) << "case " << (&c - cases) << " i " << i;
            EXPECT_NEAR(f[i], c.forward[i], 1e-12) << "case " << (&c - cases) << " i " << i;
        }
    }
}

} // namespace

} // namespace eos80_test
