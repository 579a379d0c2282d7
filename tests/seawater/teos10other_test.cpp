// Freezing, conductivity, spiciness and latent heat of evaporation against
// the GSW check casts and python3-gsw.

#include "gswchecks.h"
#include "rteos10.h"

#include <gtest/gtest.h>

#include <cmath>

namespace teos10other_test {

namespace {

constexpr double Missing = -1e10;

TEST(Teos10Other, CheckCasts)
{
    if (!gswchecks::available())
        GTEST_SKIP() << "python3-gsw not installed";
    const std::vector<gswchecks::CheckCase> v = gswchecks::loadAll({
        {"CT_freezing_poly", {"SA_chck_cast", "p_chck_cast", "0.5"}, {}},
        {"CT_freezing", {"SA_chck_cast", "p_chck_cast", "0.5"}, {}},
        {"C_from_SP", {"SP_chck_cast", "t_chck_cast", "p_chck_cast"}, {}},
        {"SP_from_C", {"C_from_SP", "t_chck_cast", "p_chck_cast"}, {}},
        {"latentheat_evap_t", {"SA_chck_cast", "t_chck_cast"}, {}},
        {"latentheat_melting", {"SA_chck_cast", "p_chck_cast"}, {}},
        {"spiciness0", {"SA_chck_cast", "CT_chck_cast"}, {}},
        {"spiciness1", {"SA_chck_cast", "CT_chck_cast"}, {}},
        {"spiciness2", {"SA_chck_cast", "CT_chck_cast"}, {}},
    });
    RTeos10 g;
    const std::function<double(const std::vector<double> &)> f[] = {
        [&](const auto &r) { return g.gsw_ct_freezing_poly(r[0], r[1], r[2]); },
        [&](const auto &r) { return g.gsw_ct_freezing(r[0], r[1], r[2]); },
        [&](const auto &r) { return g.gsw_c_from_sp(r[0], r[1], r[2]); },
        [&](const auto &r) { return g.gsw_sp_from_c(r[0], r[1], r[2]); },
        [&](const auto &r) { return g.gsw_latentheat_evap_t(r[0], r[1]); },
        [&](const auto &r) { return g.gsw_latentheat_melting(r[0], r[1]); },
        [&](const auto &r) { return g.gsw_spiciness0(r[0], r[1]); },
        [&](const auto &r) { return g.gsw_spiciness1(r[0], r[1]); },
        [&](const auto &r) { return g.gsw_spiciness2(r[0], r[1]); },
    };
    const char *names[] = {"CT_freezing_poly", "CT_freezing", "C_from_SP", "SP_from_C", "latentheat_evap_t",
                           "latentheat_melting", "spiciness0", "spiciness1", "spiciness2"};
    for (size_t i = 0; i < v.size(); ++i) {
        ASSERT_TRUE(v[i].ok) << names[i];
        EXPECT_GT(v[i].rows.size(), 90u) << names[i];
        int failures = 0;
        for (const auto &r : v[i].rows) {
            const double got = f[i](r);
            if (!(std::fabs(got - r.back()) < v[i].tolerance) && ++failures <= 3)
                ADD_FAILURE() << names[i] << ": " << got << " against " << r.back() << " (tolerance "
                              << v[i].tolerance << ") at " << r[0] << " " << r[1];
        }
    }
}

TEST(Teos10Other, FreshWaterConductivityAndFreezingAgainstPythonGsw)
{
    if (!gswchecks::available())
        GTEST_SKIP() << "python3-gsw not installed";
    // Below SP 2 the Hill extension; t_freezing here is t_from_CT of the
    // CT freezing polynomial, which python3-gsw composes the same way.
    bool ok = false;
    const std::vector<double> out = testsupport::runPythonNumbers(QStringLiteral(R"(
import numpy as np, gsw
sp = np.array([0.0005, 0.002, 0.01, 0.2, 0.3, 1.0, 1.99, 2.01, 8.9, 9.1, 35.0, 41.0])
for t in (-1.5, 0.0, 12.0, 30.0):
    for p in (0.0, 2000.0):
        c = gsw.C_from_SP(sp, t, p)
        for row in zip(sp, c, gsw.SP_from_C(c, t, p)):
            print(t, p, *row)
sa = np.array([0.0, 5.0, 20.0, 35.0, 42.0])
for p in (0.0, 500.0, 3000.0):
    tf = gsw.t_from_CT(sa, gsw.CT_freezing_poly(sa, p, 0.7), p)
    for row in zip(sa, tf):
        print(p, *row)
)"),
                                                                  &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(out.size(), 4u * 2 * 12 * 5 + 3u * 5 * 3);
    RTeos10 g;
    size_t i = 0;
    for (; i < 4u * 2 * 12 * 5; i += 5) {
        const double t = out[i], p = out[i + 1], sp = out[i + 2], c = out[i + 3], spBack = out[i + 4];
        EXPECT_NEAR(g.gsw_c_from_sp(sp, t, p), c, 1e-12 * std::max(c, 1.0)) << sp << " " << t << " " << p;
        EXPECT_NEAR(g.gsw_sp_from_c(c, t, p), spBack, 1e-12 * std::max(sp, 1.0)) << sp << " " << t << " " << p;
        EXPECT_NEAR(g.gsw_sp_from_c(g.gsw_c_from_sp(sp, t, p), t, p), sp, 1e-10) << sp << " " << t << " " << p;
    }
    for (; i < out.size(); i += 3)
        EXPECT_NEAR(g.gsw_t_freezing(out[i + 1], out[i], 0.7), out[i + 2], 1e-12) << out[i + 1] << " " << out[i];
}

TEST(Teos10Other, FreezingRangeAndBrine)
{
    RTeos10 g;
    EXPECT_EQ(g.gsw_ct_freezing_poly(35, 10000.01, 1), Missing);
    EXPECT_EQ(g.gsw_ct_freezing_poly(120.01, 0, 1), Missing);
    EXPECT_EQ(g.gsw_ct_freezing_poly(100, 7000, 1), Missing); // p + 71.43 SA above the limit
    EXPECT_NE(g.gsw_ct_freezing_poly(120, 0, 1), Missing);
    EXPECT_NE(g.gsw_ct_freezing_poly(35, 10000, 1), Missing);
    EXPECT_EQ(g.gsw_t_freezing(35, 10000.01, 1), Missing);

    // The brine salinity freezes at the given temperature.
    for (double p : {0.0, 100.0, 1000.0}) {
        // Fresh water freezes near -0.76 degC at 1000 dbar; -6 degC needs
        // about 100 g/kg.
        for (double t : {-1.0, -2.0, -4.0, -6.0}) {
            for (double f : {0.0, 1.0}) {
                const double sa = g.gsw_brinesa_t(t, p, f);
                ASSERT_NE(sa, Missing) << t << " " << p;
                EXPECT_NEAR(g.gsw_t_freezing(sa, p, f), t, 1e-9) << t << " " << p << " " << f;
            }
        }
    }
    // Above the freezing point of fresh water there is no brine.
    EXPECT_EQ(g.gsw_brinesa_t(0.5, 0, 1), Missing);
    EXPECT_EQ(g.gsw_brinesa_t(-1.0, 10000.01, 1), Missing);
    // Freezing at -12 degC would take brine beyond 120 g/kg.
    EXPECT_EQ(g.gsw_brinesa_t(-12.0, 0, 1), Missing);
}

TEST(Teos10Other, ConductivityEdges)
{
    RTeos10 g;
    EXPECT_EQ(g.gsw_sp_from_c(-1.0, 10, 0), Missing);
    // Practical Salinity is never negative, down to zero conductivity.
    for (double c : {0.0, 1e-6, 1e-3, 0.01})
        for (double t : {-2.0, 0.0, 15.0, 35.0})
            EXPECT_GE(g.gsw_sp_from_c(c, t, 0), 0.0) << c << " " << t;
    // C(35, 15 IPTS-68, 0) is the PSS-78 reference conductivity, to the
    // rounding of the published coefficients (rt(15) = 0.99999982).
    EXPECT_NEAR(g.gsw_c_from_sp(35, 15 / 1.00024, 0), 42.914, 1e-6 * 42.914);
    EXPECT_NEAR(g.gsw_sp_from_c(42.914, 15 / 1.00024, 0), 35.0, 1e-6 * 35);
    // The Hill ratio makes the two branches meet at SP 2.
    EXPECT_NEAR(g.gsw_sp_from_c(g.gsw_c_from_sp(2.0, 10, 0), 10, 0), 2.0, 1e-12);
    EXPECT_GT(g.gsw_hill_ratio_at_sp2(10), 0.99);
    EXPECT_LT(g.gsw_hill_ratio_at_sp2(10), 1.01);
}

} // namespace

} // namespace teos10other_test
