// The 48-term density family: published values of the expression, its
// derivatives against differences, the closed-form enthalpy against a
// numerical integral, and the GSW check casts, whose values come from the
// 75-term polynomial of later GSW releases.

#include "gswchecks.h"
#include "rteos10.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace teos10density_test {

namespace {

using Row = std::vector<double>;

TEST(Teos10Density, PublishedValues)
{
    RTeos10 teos;
    EXPECT_NEAR(teos.gsw_rho(35.16504, 0, 0), 1028.10706, 5e-6);
    EXPECT_NEAR(teos.gsw_rho(35.16504, 0, 1000), 1032.81605, 5e-6);
    double den = 0, num = 0;
    const double rho = teos.gsw_rho_num_den(34.5, 8.0, 1500, den, num);
    EXPECT_DOUBLE_EQ(rho, num / den);
    EXPECT_DOUBLE_EQ(rho, teos.gsw_rho(34.5, 8.0, 1500));
    // The anomaly is taken against SSO, CT 0 at the same pressure.
    for (double p : {0.0, 2000.0, 6000.0})
        EXPECT_NEAR(teos.gsw_specvol_anom(35.16504, 0, p), 0.0, 1e-18) << p;
    EXPECT_NEAR(teos.gsw_enthalpy(35.16504, 0, 2500), teos.gsw_enthalpy_sso_0(2500), 1e-9);
    EXPECT_EQ(teos.gsw_enthalpy(20, 5, 0), 3991.86795711963 * 5);
}

TEST(Teos10Density, DerivativesAgreeWithDifferences)
{
    RTeos10 teos;
    const double points[][3] = {{34.7, 2.0, 4000}, {35.5, 25.0, 10}, {10.0, -1.0, 200}, {38.0, 12.0, 1500}};
    for (const auto &pt : points) {
        const double SA = pt[0], CT = pt[1], p = pt[2];
        const double rho = teos.gsw_rho(SA, CT, p);
        const double h = 1e-4;
        const double alpha = -(teos.gsw_rho(SA, CT + h, p) - teos.gsw_rho(SA, CT - h, p)) / (2 * h) / rho;
        const double beta = (teos.gsw_rho(SA + h, CT, p) - teos.gsw_rho(SA - h, CT, p)) / (2 * h) / rho;
        EXPECT_NEAR(teos.gsw_alpha(SA, CT, p), alpha, 1e-9) << SA << " " << CT;
        EXPECT_NEAR(teos.gsw_beta(SA, CT, p), beta, 1e-10) << SA << " " << CT;
        double a = 0, b = 0;
        EXPECT_DOUBLE_EQ(teos.gsw_rho_alpha_beta(SA, CT, p, a, b), rho);
        EXPECT_DOUBLE_EQ(a, teos.gsw_alpha(SA, CT, p));
        EXPECT_DOUBLE_EQ(b, teos.gsw_beta(SA, CT, p));
        // c^2 = dP/drho with P in Pa.
        const double dp = 0.1;
        const double drho = (teos.gsw_rho(SA, CT, p + dp) - teos.gsw_rho(SA, CT, p - dp)) / (2 * dp * 1e4);
        EXPECT_NEAR(teos.gsw_sound_speed(SA, CT, p), 1.0 / std::sqrt(drho), 1e-4) << SA << " " << CT;
    }
}

TEST(Teos10Density, EnthalpyIsTheIntegralOfSpecificVolume)
{
    // h(SA, CT, p) - cp0 CT is the integral of 1/rho over pressure in Pa;
    // Simpson's rule on 2000 intervals is exact to far below the check.
    RTeos10 teos;
    const double points[][3] = {{34.7, 2.0, 4000}, {35.5, 25.0, 300}, {5.0, 0.5, 1000}, {36.0, 15.0, 8000}};
    for (const auto &pt : points) {
        const double SA = pt[0], CT = pt[1], pEnd = pt[2];
        const int n = 2000;
        const double step = pEnd / n;
        double sum = 0;
        for (int i = 0; i <= n; ++i) {
            const double w = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
            sum += w / teos.gsw_rho(SA, CT, i * step);
        }
        const double integral = sum * step / 3.0 * 1e4;
        EXPECT_NEAR(teos.gsw_enthalpy(SA, CT, pEnd) - 3991.86795711963 * CT, integral, 1e-6 * integral) << SA << " " << CT;
    }
}

TEST(Teos10Density, CabbelingAndThermobaricDifferences)
{
    RTeos10 teos;
    // At p = 0 the thermobaric coefficient is taken at 0.1 dbar.
    EXPECT_DOUBLE_EQ(teos.gsw_thermobaric(35, 10, 0), teos.gsw_thermobaric(35, 10, 0.1));
    // Below SA 0.001 the salinity differences run over [0, SA + 0.001].
    const double SA = 0.0004, CT = 4.0, p = 100.0;
    double a0, b0, aU, bU, aL, bL;
    teos.gsw_rho_alpha_beta(SA, CT, p, a0, b0);
    teos.gsw_rho_alpha_beta(SA + 0.001, CT, p, aU, bU);
    teos.gsw_rho_alpha_beta(0.0, CT, p, aL, bL);
    const double alphaCT = (teos.gsw_alpha(SA, CT + 0.001, p) - teos.gsw_alpha(SA, CT - 0.001, p)) / 0.002;
    const double r = a0 / b0;
    const double expected = alphaCT + r * (2 * (aU - aL) / 0.0014 - r * (bU - bL) / 0.0014);
    EXPECT_NEAR(teos.gsw_cabbeling(SA, CT, p), expected, 1e-12 * std::fabs(expected));
    EXPECT_TRUE(std::isfinite(teos.gsw_cabbeling(0.0, CT, p)));
}

struct DensityCheck
{
    const char *expected;
    std::function<double(const RTeos10 &, const Row &)> compute;
    double bound; // of the 48-term against the 75-term value, in its unit
};

TEST(Teos10Density, CheckCastsOfTheFullerExpression)
{
    if (!gswchecks::available())
        GTEST_SKIP() << "python3-gsw not installed";
    // The stored tolerances (rho 3e-10 kg/m^3) hold between two
    // implementations of the 75-term polynomial; the 48-term expression
    // differs from it by its fit error, bounded here per quantity a little
    // above the largest difference over the casts (rho 8.0e-4 kg/m^3,
    // alpha 7.5e-8 1/K, beta 2.1e-7 kg/g, sound speed 0.15 m/s, specific
    // volume anomaly 8.2e-10 m^3/kg, enthalpy 0.022 J/kg, cabbeling 2.3e-8,
    // thermobaric 8.6e-15).
    const DensityCheck checks[] = {
        {"rho", [](const RTeos10 &g, const Row &r) { return g.gsw_rho(r[0], r[1], r[2]); }, 1e-3},
        {"alpha", [](const RTeos10 &g, const Row &r) { return g.gsw_alpha(r[0], r[1], r[2]); }, 1e-7},
        {"beta", [](const RTeos10 &g, const Row &r) { return g.gsw_beta(r[0], r[1], r[2]); }, 3e-7},
        {"sound_speed", [](const RTeos10 &g, const Row &r) { return g.gsw_sound_speed(r[0], r[1], r[2]); }, 0.2},
        {"specvol_anom_standard", [](const RTeos10 &g, const Row &r) { return g.gsw_specvol_anom(r[0], r[1], r[2]); }, 1e-9},
        {"enthalpy", [](const RTeos10 &g, const Row &r) { return g.gsw_enthalpy(r[0], r[1], r[2]); }, 0.03},
        {"cabbeling", [](const RTeos10 &g, const Row &r) { return g.gsw_cabbeling(r[0], r[1], r[2]); }, 3e-8},
        {"thermobaric", [](const RTeos10 &g, const Row &r) { return g.gsw_thermobaric(r[0], r[1], r[2]); }, 1e-14},
    };
    std::vector<gswchecks::Request> requests;
    for (const DensityCheck &c : checks)
        requests.push_back({c.expected, {"SA_chck_cast", "CT_chck_cast", "p_chck_cast"}, {}});
    const std::vector<gswchecks::CheckCase> values = gswchecks::loadAll(requests);
    RTeos10 teos;
    for (const DensityCheck &c : checks) {
        const gswchecks::CheckCase &cv = values[&c - checks];
        ASSERT_TRUE(cv.ok) << c.expected;
        int failures = 0;
        for (const Row &r : cv.rows) {
            const double got = c.compute(teos, r);
            if (!(std::fabs(got - r.back()) <= c.bound) && ++failures <= 3)
                ADD_FAILURE() << c.expected << ": " << got << " against " << r.back() << " at " << r[0] << " "
                              << r[1] << " " << r[2];
        }
        EXPECT_GT(cv.rows.size(), 90u) << c.expected;
    }
}

} // namespace

} // namespace teos10density_test
