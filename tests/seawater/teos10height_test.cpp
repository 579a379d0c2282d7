// Height and pressure of TEOS-10 and the EOS-80 depth converters built on
// them, against GSW's check casts (python3-gsw) and published values.

#include "eos80.h"
#include "gswchecks.h"
#include "rteos10.h"

#include <gtest/gtest.h>

#include <cmath>

namespace teos10height_test {

namespace {

TEST(Teos10Height, PublishedValues)
{
    RTeos10 teos;
    EXPECT_NEAR(teos.gsw_z_from_p(10000, 30, 0), -9713.73, 5e-3);
    EXPECT_NEAR(teos.gsw_p_from_z(-1000, 0, 0), 1007.964, 5e-4);
    // Enthalpy at SSO, CT 0 of the 48-term expression (GSW-Matlab 3.02
    // gsw_enthalpy_SSO_0_p, as printed by its Haskell port's examples).
    const double p[] = {100, 1000, 1500, 2500};
    const double h[] = {972.4363273245723, 9704.322969032506, 14540.028654210344, 24179.386014150285};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(teos.gsw_enthalpy_sso_0(p[i]), h[i], 1e-9 * h[i]) << p[i];
    EXPECT_EQ(teos.gsw_z_from_p(0, 45, 0), 0.0);
    EXPECT_EQ(teos.gsw_p_from_z(0, 45, 0), 0.0);
}

TEST(Teos10Height, CheckCasts)
{
    if (!gswchecks::available())
        GTEST_SKIP() << "python3-gsw not installed";
    RTeos10 teos;
    // The reference library integrates the 75-term specific volume, this
    // one the 48-term expression (checked exactly above): over the casts
    // (to 6131 dbar) their heights differ by up to 2.3 mm, in place of the
    // stored tolerance of 2.3e-8 m that holds between identical formulas.
    const double heightTolerance = 3e-3;
    const std::vector<gswchecks::CheckCase> values = gswchecks::loadAll({
        {"z_from_p", {"p_chck_cast", "lat_chck_cast"}, {}},
        {"p_from_z", {"z_from_p", "lat_chck_cast"}, {}},
        {"grav", {"lat_chck_cast", "p_chck_cast"}, {}},
        {"f", {"lat_chck_cast"}, {}},
    });
    const gswchecks::CheckCase &z = values[0];
    ASSERT_TRUE(z.ok);
    for (const auto &r : z.rows)
        EXPECT_NEAR(teos.gsw_z_from_p(r[0], r[1], 0), r[2], heightTolerance) << r[0] << " " << r[1];
    const gswchecks::CheckCase &p = values[1];
    ASSERT_TRUE(p.ok);
    for (const auto &r : p.rows)
        EXPECT_NEAR(teos.gsw_p_from_z(r[0], r[1], 0), r[2], heightTolerance) << r[0] << " " << r[1];
    // Gravity follows the height: 2.26e-7 g dz, below 1e-8 m/s^2.
    const gswchecks::CheckCase &g = values[2];
    ASSERT_TRUE(g.ok);
    for (const auto &r : g.rows)
        EXPECT_NEAR(teos.gsw_grav(r[0], r[1]), r[2], 1e-8) << r[0] << " " << r[1];
    ASSERT_TRUE(values[3].ok);
    for (const auto &r : values[3].rows)
        EXPECT_LT(std::fabs(teos.gsw_f(r[0]) - r[1]), values[3].tolerance) << r[0];
}

TEST(Teos10Height, RoundTripAndGeopotential)
{
    RTeos10 teos;
    for (double lat : {-80.0, -30.0, 0.0, 45.0, 89.0}) {
        for (double p : {1.0, 250.0, 1500.0, 6000.0, 11000.0}) {
            const double z = teos.gsw_z_from_p(p, lat, 0);
            EXPECT_NEAR(teos.gsw_p_from_z(z, lat, 0), p, 1e-6 * p) << lat << " " << p;
        }
    }
    // A dynamic height anomaly of the surface shifts the height by about
    // geopotential / g.
    const double dz = teos.gsw_z_from_p(1000, 20, 9.78) - teos.gsw_z_from_p(1000, 20, 0);
    EXPECT_NEAR(dz, 1.0, 5e-3);
    const double z = teos.gsw_z_from_p(1000, 20, 9.78);
    EXPECT_NEAR(teos.gsw_p_from_z(z, 20, 9.78), 1000.0, 1e-6 * 1000);
}

TEST(Teos10Height, Eos80DepthConverters)
{
    RTeos10 teos;
    EXPECT_DOUBLE_EQ(depthFromPressureTeos10(10000, 30), -teos.gsw_z_from_p(10000, 30, 0));
    EXPECT_DOUBLE_EQ(pressureFromDepthTeos10(1000, 0), teos.gsw_p_from_z(-1000, 0, 0));
    EXPECT_NEAR(pressureFromDepthTeos10(1000, 0), 1007.964, 5e-4);
    EXPECT_DOUBLE_EQ(pressureFromFeetTeos10(1000, 50), pressureFromDepthTeos10(304.8, 50));
    EXPECT_NEAR(pressureFromDepthTeos10(depthFromPressureTeos10(3000, -60), -60), 3000, 1e-6);
}

TEST(Teos10Height, CoriolisAndVersion)
{
    RTeos10 teos;
    EXPECT_DOUBLE_EQ(teos.gsw_f(90), 1.458423e-4);
    EXPECT_NEAR(teos.gsw_f(-30), -0.5 * 1.458423e-4, 1e-18);
    EXPECT_TRUE(teos.gsw_version().startsWith(QStringLiteral("3.1 - Oct/2018.")));
}

} // namespace

} // namespace teos10height_test
