// Functions of the TEOS-10 Gibbs function against the GSW check casts
// (python3-gsw's gsw_cv_v3_0.npz, from GSW-Matlab 3.06-16), each within the
// tolerance stored beside its values.

#include "gswchecks.h"
#include "rteos10.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace teos10exact_test {

namespace {

using Row = std::vector<double>;

// Compares RTeos10 functions of in-situ temperature and its conversions with stored reference
// values, then checks them against each other. The first test is driven by a table: an entry names
// a reference array, its input arrays and a lambda that calls the function, all arrays are loaded
// in one call, and the rows are run through the lambda. The other tests need no reference data:
// they compare Gibbs derivatives with central differences and cover fresh water, unsupported
// derivative orders and round trips.
struct ExactCheck
{
    const char *expected;
    // The order of the names fixes the row layout: the first input is r[0], the next r[1], and the
    // reference value comes last, read as r.back().
    QStringList inputs;
    std::function<double(const RTeos10 &, const Row &)> compute;
    // Null leaves the request's tolerance name empty; a name is given where the tolerance is
    // stored under another quantity, as for t_chck_cast.
    const char *tolerance;
};

TEST(Teos10Exact, CheckCasts)
{
    if (!gswchecks::available())
        GTEST_SKIP() << "python3-gsw not installed";
    const QStringList sat = {"SA_chck_cast", "t_chck_cast", "p_chck_cast"};
    // Entries that append "pr" to the three common inputs read the reference pressure as r[3].
    // CT_from_pt takes two inputs only, so its lambda must not read a pressure.
    const ExactCheck checks[] = {
        {"Gibbs_energy_t_exact", sat, [](const RTeos10 &g, const Row &r) { return g.gsw_gibbs(0, 0, 0, r[0], r[1], r[2]); }, nullptr},
        {"chem_potential_relative_t_exact", sat,
         [](const RTeos10 &g, const Row &r) { return g.gsw_gibbs(1, 0, 0, r[0], r[1], r[2]); }, nullptr},
        {"rho_t_exact", sat, [](const RTeos10 &g, const Row &r) { return g.gsw_rho_t_exact(r[0], r[1], r[2]); }, nullptr},
        {"specvol_t_exact", sat, [](const RTeos10 &g, const Row &r) { return g.gsw_specvol_t_exact(r[0], r[1], r[2]); }, nullptr},
        {"sound_speed_t_exact", sat,
         [](const RTeos10 &g, const Row &r) { return g.gsw_sound_speed_t_exact(r[0], r[1], r[2]); }, nullptr},
        {"kappa_t_exact", sat, [](const RTeos10 &g, const Row &r) { return g.gsw_kappa_t_exact(r[0], r[1], r[2]); }, nullptr},
        {"internal_energy_t_exact", sat,
         [](const RTeos10 &g, const Row &r) { return g.gsw_internal_energy_t_exact(r[0], r[1], r[2]); }, nullptr},
        {"dynamic_enthalpy_t_exact", sat,
         [](const RTeos10 &g, const Row &r) { return g.gsw_dynamic_enthalpy_t_exact(r[0], r[1], r[2]); }, nullptr},
        {"cp_t_exact", sat, [](const RTeos10 &g, const Row &r) { return g.gsw_cp_t_exact(r[0], r[1], r[2]); }, nullptr},
        {"entropy_from_t", sat, [](const RTeos10 &g, const Row &r) { return g.gsw_entropy_t_exact(r[0], r[1], r[2]); }, nullptr},
        {"adiabatic_lapse_rate_from_t", sat,
         [](const RTeos10 &g, const Row &r) { return g.gsw_adiabatic_lapse_rate_t_exact(r[0], r[1], r[2]); }, nullptr},
        {"CT_from_t", sat, [](const RTeos10 &g, const Row &r) { return g.gsw_ct_from_t(r[0], r[1], r[2]); }, nullptr},
        {"pt_from_t", sat + QStringList{"pr"},
         [](const RTeos10 &g, const Row &r) { return g.gsw_pt_from_t(r[0], r[1], r[2], r[3]); }, nullptr},
        {"pot_rho_t_exact", sat + QStringList{"pr"},
         [](const RTeos10 &g, const Row &r) { return g.gsw_pot_rho_t_exact(r[0], r[1], r[2], r[3]); }, nullptr},
        {"CT_from_pt", {"SA_chck_cast", "pt_from_CT"},
         [](const RTeos10 &g, const Row &r) { return g.gsw_ct_from_pt(r[0], r[1]); }, nullptr},
        // t_from_CT returns the cast's in-situ temperature from its CT.
        {"t_chck_cast", {"SA_chck_cast", "CT_chck_cast", "p_chck_cast"},
         [](const RTeos10 &g, const Row &r) { return g.gsw_t_from_ct(r[0], r[1], r[2]); }, "t_from_CT_ca"},
    };
    std::vector<gswchecks::Request> requests;
    for (const ExactCheck &c : checks)
        requests.push_back({c.expected, c.inputs, c.tolerance ? c.tolerance : QString()});
    const std::vector<gswchecks::CheckCase> values = gswchecks::loadAll(requests);
    RTeos10 teos;
    for (const ExactCheck &c : checks) {
        // Results come back in request order, so the position of c in checks selects its values. c
        // has to stay a reference: the address of a copy would give a meaningless index.
        const gswchecks::CheckCase &cv = values[&c - checks];
        ASSERT_TRUE(cv.ok) << c.expected;
        int failures = 0;
        for (const Row &r : cv.rows) {
            const double got = c.compute(teos, r);
            // The negated comparison makes a NaN result fail, which a plain >= test would let
            // through. failures rises only on a mismatch, and at most three are reported per
            // quantity.
            if (!(std::fabs(got - r.back()) < cv.tolerance) && ++failures <= 3)
                ADD_FAILURE() << c.expected << ": " << got << " against " << r.back() << " (tolerance " << cv.tolerance
                              << ") at " << r[0] << " " << r[1] << " " << r[2];
        }
        // Without a minimum row count, an empty array would pass because the loop above never ran.
        EXPECT_GT(cv.rows.size(), 90u) << c.expected;
    }
}

TEST(Teos10Exact, DerivativesAgreeWithDifferences)
{
    RTeos10 teos;
    const double SA = 34.7, t = 4.2, p = 1800.0;
    const double dp = 0.5;   // dbar
    const double dt = 1e-3;  // degC
    // Pressure derivatives are per Pa: a dbar is 1e4 Pa.
    const double gSAp = (teos.gsw_gibbs(1, 0, 0, SA, t, p + dp) - teos.gsw_gibbs(1, 0, 0, SA, t, p - dp)) / (2 * dp * 1e4);
    // The tolerances are relative, since these derivatives differ widely in size. With dp = 0.5
    // the divisor above is 2 * 0.5 * 1e4 = 10000 Pa.
    EXPECT_NEAR(teos.gsw_gibbs(1, 0, 1, SA, t, p), gSAp, 1e-8 * std::fabs(gSAp));
    const double gpp = (teos.gsw_gibbs(0, 0, 1, SA, t, p + dp) - teos.gsw_gibbs(0, 0, 1, SA, t, p - dp)) / (2 * dp * 1e4);
    EXPECT_NEAR(teos.gsw_gibbs(0, 0, 2, SA, t, p), gpp, 1e-7 * std::fabs(gpp));
    // Temperature differences divide by 2 * dt = 0.002 with no unit conversion, as a kelvin and a
    // degree Celsius are the same step.
    const double gtp = (teos.gsw_gibbs(0, 0, 1, SA, t + dt, p) - teos.gsw_gibbs(0, 0, 1, SA, t - dt, p)) / (2 * dt);
    EXPECT_NEAR(teos.gsw_gibbs(0, 1, 1, SA, t, p), gtp, 1e-6 * std::fabs(gtp));
    const double gtt = (teos.gsw_gibbs(0, 1, 0, SA, t + dt, p) - teos.gsw_gibbs(0, 1, 0, SA, t - dt, p)) / (2 * dt);
    EXPECT_NEAR(teos.gsw_gibbs(0, 2, 0, SA, t, p), gtt, 1e-6 * std::fabs(gtt));
    // The shortcut takes no pressure argument and must equal the general second temperature
    // derivative at p = 0.
    EXPECT_NEAR(teos.gsw_gibbs_pt0_pt0(SA, t), teos.gsw_gibbs(0, 2, 0, SA, t, 0), 1e-12);
    // Entropy minus entropy_part depends on SA alone.
    const double d1 = teos.gsw_entropy_t_exact(SA, t, p) - teos.gsw_entropy_part(SA, t, p);
    // A second state with the same SA but a distant temperature and pressure: whatever
    // entropy_part leaves out must cancel to the same number in both.
    const double d2 = teos.gsw_entropy_t_exact(SA, 25.0, 10.0) - teos.gsw_entropy_part(SA, 25.0, 10.0);
    EXPECT_NEAR(d1, d2, 1e-9);
}

TEST(Teos10Exact, GibbsEdgeCases)
{
    RTeos10 teos;
    // No salt: the logarithm is left out and every derivative stays finite.
    for (int code : {0, 10, 1, 20, 11, 2, 100, 101}) {
        // The decimal digits of code are the derivative orders in SA, t and p: 101 gives (1, 0,
        // 1), 20 gives (0, 2, 0), and 0 the function itself.
        const double g = teos.gsw_gibbs(code / 100, code / 10 % 10, code % 10, 0.0, 10.0, 1000.0);
        EXPECT_TRUE(std::isfinite(g)) << code;
    }
    // Orders that gsw_gibbs does not provide are answered by exactly -1e10, so a caller has to
    // test for it before using the result.
    EXPECT_EQ(teos.gsw_gibbs(2, 0, 0, 35, 10, 0), -1e10);
    EXPECT_EQ(teos.gsw_gibbs(1, 1, 0, 35, 10, 0), -1e10);
    EXPECT_EQ(teos.gsw_gibbs(0, 3, 0, 35, 10, 0), -1e10);
    // Potential temperature at its own pressure, and round trips.
    EXPECT_NEAR(teos.gsw_pt_from_t(35, 3, 4000, 4000), 3.0, 1e-12);
    for (double p : {0.0, 1000.0, 5000.0}) {
        // Both directions must use the same p, because CT is tied to an in-situ temperature only
        // at a given pressure.
        const double ct = teos.gsw_ct_from_t(35.2, 2.5, p);
        EXPECT_NEAR(teos.gsw_t_from_ct(35.2, ct, p), 2.5, 1e-10) << p;
    }
}

} // namespace

} // namespace teos10exact_test
