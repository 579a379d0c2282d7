// The library's neutral density on the reference casts of the support
// folder (not part of the project: the tests skip, saying why, without
// them), against the example cast of Jackett and McDougall (1997), and its
// helpers against the program's double-precision EOS-80.

#include "plotwerk.h"

#include "eos80formulas.h"
#include "testsupport.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace neutraldensity_test {

namespace {

constexpr float M = -1e10f;

QString supportFolder()
{
    return testsupport::neutralDensityFolder();
}

bool supportFilesPresent()
{
    return testsupport::neutralDensityFilesPresent();
}

#define REQUIRE_SUPPORT_FILES()                                                                \
    if (!supportFilesPresent())                                                                \
    GTEST_SKIP() << "the neutral density support files (llp.fdt, stga.fdt) are not in "        \
                 << supportFolder().toStdString() << "; they are not part of the project"

struct Labels
{
    int result = -1;
    std::vector<float> gamma, lo, hi;
};

// The example cast of the published labelling at 187.317 E, 41.6667 S.
const std::vector<float> exampleS = {35.066f, 34.456f, 34.729f};
const std::vector<float> exampleT = {12.25f, 4.90f, 1.38f};
const std::vector<float> exampleP = {1.0f, 1066.0f, 3000.0f};
constexpr float exampleLon = 187.317f, exampleLat = -41.6667f;

class NDTest : public ::testing::Test
{
protected:
    std::unique_ptr<NDState> st{new NDState};
    void SetUp() override
    {
        NDinitialize(st.get());
        if (supportFilesPresent()) {
            ASSERT_EQ(NDopen(st.get(), supportFolder().toLocal8Bit().constData()), 0);
        }
    }
    void TearDown() override { NDclose(st.get()); }

    Labels label(const std::vector<float> &s, const std::vector<float> &t,
                 const std::vector<float> &p, float lon, float lat, float prefill = 123.0f)
    {
        Labels r;
        const size_t n = s.size();
        r.gamma.assign(n, prefill), r.lo.assign(n, prefill), r.hi.assign(n, prefill);
        r.result = NDgamma_n(s.data(), t.data(), p.data(), int(n), lon, lat, r.gamma.data(),
                             r.lo.data(), r.hi.data(), M, st.get());
        return r;
    }
};

// The labels and error bars the published example prints (the program's
// gammaN, the same computation in double precision, is held to them by its
// own tests).
TEST_F(NDTest, ExampleCastAsPublished)
{
    REQUIRE_SUPPORT_FILES();
    const Labels r = label(exampleS, exampleT, exampleP, exampleLon, exampleLat);
    ASSERT_EQ(r.result, 0);
    const double gamma[] = {26.6572, 27.4216, 28.1174};
    const double error[] = {0.0013, -1, 0.0005};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(r.gamma[i], gamma[i], 1e-4) << i;
        if (error[i] > 0) {
            EXPECT_NEAR(r.lo[i], error[i], 1e-4) << i;
            EXPECT_NEAR(r.hi[i], error[i], 1e-4) << i;
        }
        EXPECT_GE(r.lo[i], 0.0005f) << i;
        EXPECT_GE(r.hi[i], 0.0005f) << i;
    }
}

TEST_F(NDTest, PositionAndBottleLimits)
{
    REQUIRE_SUPPORT_FILES();
    const std::vector<float> s = {35.0f, 34.9f}, t = {10.0f, 3.0f}, p = {100.0f, 1500.0f};
    const Labels west = label(s, t, p, -30.0f, 40.0f);
    ASSERT_EQ(west.result, 0);
    EXPECT_EQ(west.gamma, label(s, t, p, 330.0f, 40.0f).gamma);
    EXPECT_EQ(label(s, t, p, 360.0f, 2.0f).gamma, label(s, t, p, 0.0f, 2.0f).gamma);
    EXPECT_EQ(label(s, t, p, 2.0f, 64.0f).result, 0);
    // Out of range: 1 and the outputs untouched.
    for (const float lat : {64.1f, -80.1f}) {
        const Labels r = label(s, t, p, 2.0f, lat);
        EXPECT_EQ(r.result, 1) << lat;
        EXPECT_EQ(r.gamma, std::vector<float>(2, 123.0f)) << lat;
    }
    EXPECT_EQ(label(s, t, p, 400.0f, 0.0f).result, 1);
    // Central Asia: four land casts.
    EXPECT_EQ(label(s, t, p, 81.0f, 41.0f).result, 1);

    const Labels bottles = label({42.0f, 42.01f, 34.7f, 34.7f}, {30.0f, 30.0f, 40.1f, 1.0f},
                                 {1000.0f, 1000.0f, 3000.0f, 10000.1f}, exampleLon, exampleLat);
    ASSERT_EQ(bottles.result, 0);
    EXPECT_NE(bottles.gamma[0], M);
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(bottles.gamma[i], M) << i;
        EXPECT_EQ(bottles.lo[i], M) << i;
        EXPECT_EQ(bottles.hi[i], M) << i;
    }
}

// NDread's per-call fields name the casts (i, j), (i, j+1), (i+1, j),
// (i+1, j+1) in slots di * 2 + dj.
TEST_F(NDTest, ReadFillsTheCornerSlots)
{
    REQUIRE_SUPPORT_FILES();
    ASSERT_EQ(NDread(exampleLon, exampleLat, st.get()), 0);
    const int i = int(exampleLon / 4), j = int((exampleLat + 88) / 4);
    EXPECT_FLOAT_EQ(st->lon0[0], st->lon[i]);
    EXPECT_FLOAT_EQ(st->lon0[1], st->lon[i] + 4);
    EXPECT_FLOAT_EQ(st->lat0[0], st->lat[j]);
    EXPECT_FLOAT_EQ(st->lat0[1], st->lat[j] + 4);
    for (int di = 0; di < 2; ++di)
        for (int dj = 0; dj < 2; ++dj) {
            const int cast = (j + dj) * 90 + i + di;
            EXPECT_EQ(st->nlev0[di][dj], st->nlev[cast]);
            EXPECT_EQ(st->ocean0[di][dj], st->ocean[cast]);
            EXPECT_EQ(st->s0[di * 2 + dj], st->data + cast * 132);
            EXPECT_EQ(st->g0[di * 2 + dj], st->data + cast * 132 + 66);
        }
    EXPECT_EQ(NDread(81.0f, 41.0f, st.get()), 1);
}

TEST_F(NDTest, OpenAndClose)
{
    REQUIRE_SUPPORT_FILES();
    float *data = st->data;
    EXPECT_EQ(NDopen(st.get(), "/nonexistent/"), 0) << "a loaded state stays as it is";
    EXPECT_EQ(st->data, data);
    EXPECT_FLOAT_EQ(st->p[1], 10.0f);
    NDclose(st.get());
    EXPECT_EQ(st->loaded, 0);
    EXPECT_EQ(st->data, nullptr);
    std::vector<float> g(3, 1.0f), lo(3), hi(3);
    EXPECT_EQ(NDgamma_n(exampleS.data(), exampleT.data(), exampleP.data(), 3, exampleLon,
                        exampleLat, g.data(), lo.data(), hi.data(), M, st.get()),
              1);
    EXPECT_EQ(g[0], 1.0f);
}

// The file checks of the program's loader hold here too, and the reason
// goes to the host's error log.
TEST_F(NDTest, DamagedFilesAreRefused)
{
    REQUIRE_SUPPORT_FILES();
    const QByteArray grid = testsupport::readBytes(supportFolder() + QStringLiteral("llp.fdt"));
    const QByteArray casts = testsupport::readBytes(supportFolder() + QStringLiteral("stga.fdt"));
    QByteArray badLevels = grid;
    badLevels[672 + 4 * 100] = char(34);
    struct Case
    {
        const char *what;
        QByteArray grid, casts;
        const char *detail;
    };
    const Case cases[] = {
        {"short grid file", grid.left(grid.size() - 1), casts, "llp.fdt: 33071 bytes, expected"},
        {"short cast file", grid, casts.left(casts.size() - 4), "stga.fdt: 2138396 bytes"},
        {"34 levels", badLevels, casts, "grid cast 100 has 34 levels"},
    };
    QTemporaryDir logDir;
    const QByteArray log = logDir.filePath(QStringLiteral("pw.log")).toLocal8Bit();
    std::snprintf(szErrorLogFile, sizeof szErrorLogFile, "%s", log.constData());
    for (const Case &c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(testsupport::writeBytes(dir.filePath(QStringLiteral("llp.fdt")), c.grid));
        ASSERT_TRUE(testsupport::writeBytes(dir.filePath(QStringLiteral("stga.fdt")), c.casts));
        NDState fresh;
        NDinitialize(&fresh);
        EXPECT_EQ(NDopen(&fresh, (dir.path() + QLatin1Char('/')).toLocal8Bit().constData()), 1)
            << c.what;
        EXPECT_EQ(fresh.loaded, 0) << c.what;
        EXPECT_EQ(fresh.data, nullptr) << c.what;
        const QByteArray text = testsupport::readBytes(QString::fromLocal8Bit(log));
        EXPECT_TRUE(text.contains("ERROR: ") && text.contains(c.detail)) << c.what << ": " << text.toStdString();
    }
    NDState none;
    NDinitialize(&none);
    EXPECT_EQ(NDopen(&none, "/nonexistent/"), 1);
    szErrorLogFile[0] = 0;
}

// The UNESCO 1983 check values (Fofonoff and Millard) in single precision.
TEST(NDRoutines, EquationOfStateCheckValues)
{
    float sigma = 0;
    EXPECT_NEAR(NDsvan(40, 40, 10000, &sigma), 981.3021, 2e-3);
    EXPECT_NEAR(sigma, 59.82037, 1e-4);
    EXPECT_NEAR(NDsvan(35, 0, 3000, &sigma), 0.0, 1e-9);
    EXPECT_NEAR(NDatg(40, 40, 10000), 3.255976e-4, 1e-10);
    EXPECT_NEAR(NDtheta(40, 40, 10000, 0), 36.89073, 2e-5);
    float drv[3][8];
    EXPECT_NEAR(NDeos8d(40, 40, 10000, drv), 981.3021, 2e-3);
    EXPECT_NEAR(drv[0][2], 59.82037, 1e-4);
    EXPECT_NEAR(drv[0][0], 1.0 / 1059.82037, 1e-10);
    EXPECT_NEAR(drv[0][1], 1.0 / (1000.0 + densityAnomaly(0, 40, 40)), 1e-10);
}

// The record's derivatives against central differences of the program's
// double-precision EOS-80.
TEST(NDRoutines, EquationOfStateDerivatives)
{
    struct Sample
    {
        float s, t, p;
    };
    for (const Sample x : {Sample{35, 10, 0}, Sample{34.7f, 1.5f, 4000}, Sample{38, 28, 10},
                           Sample{40, 40, 10000}}) {
        float drv[3][8];
        NDeos8d(x.s, x.t, x.p, drv);
        const auto v = [&](double s, double t, double p) { return specificVolume(p, t, s) * 1e-3; };
        const auto rho = [&](double s, double t, double p) { return 1.0 / v(s, t, p); };
        const double h = 0.01;
        const double v0 = v(x.s, x.t, x.p);
        const double vt = (v(x.s, x.t + h, x.p) - v(x.s, x.t - h, x.p)) / (2 * h);
        const double vtt = (v(x.s, x.t + h, x.p) - 2 * v0 + v(x.s, x.t - h, x.p)) / (h * h);
        const double rt = (rho(x.s, x.t + h, x.p) - rho(x.s, x.t - h, x.p)) / (2 * h);
        const double rp = (rho(x.s, x.t, x.p + 1) - rho(x.s, x.t, x.p - 1)) / 2;
        const double rs = (rho(x.s + h, x.t, x.p) - rho(x.s - h, x.t, x.p)) / (2 * h);
        const double r = rho(x.s, x.t, x.p);
        const std::string at = std::to_string(x.s) + " " + std::to_string(x.t) + " " + std::to_string(x.p);
        EXPECT_NEAR(drv[0][0], v0, 1e-10) << at;
        EXPECT_NEAR(drv[1][0], vt, 1e-4 * std::fabs(vt)) << at;
        EXPECT_NEAR(drv[2][0], vtt, 1e-3 * std::fabs(vtt)) << at;
        EXPECT_NEAR(drv[1][2], rt, 1e-4 * std::fabs(rt)) << at;
        EXPECT_NEAR(drv[0][6], rp, 1e-4 * rp) << at;
        EXPECT_NEAR(drv[0][7], rs, 1e-4 * rs) << at;
        EXPECT_NEAR(drv[2][6], -rp / (r * r), 1e-4 * rp / (r * r)) << at;
        EXPECT_NEAR(drv[2][7], -rs / (r * r), 1e-4 * rs / (r * r)) << at;
        // K0 + A P + B P^2 is the bulk modulus K.
        const float P = x.p / 10;
        EXPECT_NEAR(drv[1][6], drv[0][3] + drv[0][4] * P + drv[0][5] * P * P, 0.01) << at;
    }
}

// Potential temperature derivatives against differences of NDtheta, and
// NDeosall's expansion coefficients and sound speed against the double
// EOS-80 (at constant potential temperature) and Chen and Millero's speed.
TEST(NDRoutines, PotentialTemperatureDerivativesAndEosAll)
{
    struct Sample
    {
        float s, t, p;
    };
    for (const Sample x : {Sample{35, 10, 1000}, Sample{34.7f, 1.5f, 4000}, Sample{36, 25, 200}}) {
        const std::string at = std::to_string(x.s) + " " + std::to_string(x.t) + " " + std::to_string(x.p);
        float dt, ds, dp;
        NDderthe(x.s, x.t, x.p, &dt, &ds, &dp);
        const double th = potentialTemperature(x.p, x.t, x.s, 0);
        const double h = 0.01;
        EXPECT_NEAR(dt, (potentialTemperature(x.p, x.t + h, x.s, 0) - potentialTemperature(x.p, x.t - h, x.s, 0)) / (2 * h),
                    2e-4) << at;
        // Bryden's potential temperature fit and the integral of his lapse
        // rate differ in their salinity terms by up to a fifth.
        const double dsNumeric =
            (potentialTemperature(x.p, x.t, x.s + h, 0) - potentialTemperature(x.p, x.t, x.s - h, 0)) / (2 * h);
        EXPECT_NEAR(ds, dsNumeric, 0.25 * std::fabs(dsNumeric)) << at;
        EXPECT_NEAR(dp, (potentialTemperature(x.p + 1, x.t, x.s, 0) - potentialTemperature(x.p - 1, x.t, x.s, 0)) / 2,
                    2e-6) << at;

        float theta0, sth, alpha, beta, gamma, soundv;
        NDeosall(x.s, x.t, x.p, &theta0, &sth, &alpha, &beta, &gamma, &soundv);
        EXPECT_NEAR(theta0, th, 1e-4) << at;
        EXPECT_NEAR(sth, densityAnomaly(0, th, x.s), 1e-4) << at;
        // In-situ density at constant potential temperature.
        const auto rho = [&](double s, double theta, double p) {
            return 1000.0 + densityAnomaly(p, potentialTemperature(0, theta, s, p), s);
        };
        const double r = rho(x.s, th, x.p);
        const double a = -(rho(x.s, th + h, x.p) - rho(x.s, th - h, x.p)) / (2 * h) / r;
        const double b = (rho(x.s + h, th, x.p) - rho(x.s - h, th, x.p)) / (2 * h) / r;
        const double g = (rho(x.s, th, x.p + 1) - rho(x.s, th, x.p - 1)) / 2 / r;
        EXPECT_NEAR(alpha, a, 2e-3 * std::fabs(a) + 1e-7) << at;
        EXPECT_NEAR(beta, b, 2e-3 * b) << at;
        EXPECT_NEAR(gamma, g, 2e-3 * g) << at;
        EXPECT_NEAR(soundv, soundSpeed(x.p, x.t, x.s), 1.0) << at;
    }
}

TEST(NDRoutines, SmallHelpers)
{
    const float x[] = {0, 10, 20, 30};
    struct Index
    {
        float z;
        int k;
    };
    for (const Index c : {Index{0, 0}, Index{5, 0}, Index{10, 1}, Index{30, 2}, Index{-0.1f, -1},
                          Index{30.1f, -1}})
        EXPECT_EQ(NDindx(x, 4, c.z), c.k) << c.z;

    // r = (p - pl) / (pu - pl); gl + r ((gu - gl) + a (p - pu) / (pu - pl)).
    EXPECT_FLOAT_EQ(NDgamma_qdr(100, 27, 0, 200, 28, 150), 27.5f);
    EXPECT_FLOAT_EQ(NDgamma_qdr(100, 27, 0.2f, 200, 28, 150), 27.0f + 0.5f * (1.0f - 0.1f));
    EXPECT_FLOAT_EQ(NDgamma_qdr(100, 27, 0.2f, 200, 28, 200), 28.0f);

    // Mean latitude -50, codes 3 and 4: connected; -40: not.
    EXPECT_EQ(NDocean_test(100, -50, 3, 104, -50, 4, 100), 1);
    EXPECT_EQ(NDocean_test(100, -40, 3, 104, -40, 4, 100), 0);
    // A mean latitude of exactly -20 belongs to the southern rule: codes 3
    // and 4 are apart there, codes 1 and 5 connected.
    EXPECT_EQ(NDocean_test(100, -22, 3, 104, -18, 4, 100), 0);
    EXPECT_EQ(NDocean_test(100, -22, 1, 104, -18, 5, 100), 1);
    // North of it only the pairs {1, 2}, {3, 4} and {5, 6} are connected.
    EXPECT_EQ(NDocean_test(200, 10, 3, 204, 10, 4, 100), 1);
    EXPECT_EQ(NDocean_test(200, 10, 7, 204, 10, 8, 100), 0);
    EXPECT_EQ(NDocean_test(200, 10, 0, 204, 10, 1, 100), 0);

    // Both bottles referred to their mean pressure.
    float sig1, sig2;
    NDsig_vals(35, 10, 0, 34.7f, 2, 2000, &sig1, &sig2);
    EXPECT_NEAR(sig1, densityAnomaly(1000, potentialTemperature(0, 10, 35, 1000), 35), 1e-4);
    EXPECT_NEAR(sig2, densityAnomaly(1000, potentialTemperature(2000, 2, 34.7, 1000), 34.7), 1e-4);

    // Interpolation is linear in salinity and in potential temperature.
    const float s[] = {35.0f, 34.6f}, t[] = {10.0f, 3.0f}, p[] = {0.0f, 2000.0f};
    float s0, t0;
    NDstp_interp(s, t, p, 2, &s0, &t0, 1000.0f);
    EXPECT_NEAR(s0, 34.8f, 1e-5);
    const double thMid = 0.5 * (10.0 + potentialTemperature(2000, 3, 34.6, 0));
    EXPECT_NEAR(t0, potentialTemperature(0, thMid, 34.8, 1000), 1e-4);
    // A cast without levels is not read.
    NDstp_interp(s, t, p, 0, &s0, &t0, 1000.0f);
    EXPECT_EQ(s0, -99.0f);
}

// A smooth stable cast of many levels (more than the reference casts'
// 33): one neutral crossing where the bottle's potential density at the
// mid pressure equals the cast's; the length limits of the solvers.
TEST(NDRoutines, NeutralSurfaceOnALongCast)
{
    const int n = 150;
    std::vector<float> s(n), t(n), p(n), g(n), a(n, 0.0f);
    for (int k = 0; k < n; ++k) {
        p[k] = 30.0f * k;
        t[k] = 2.0f + 16.0f * std::exp(-p[k] / 700.0f);
        s[k] = 34.6f + 0.6f * std::exp(-p[k] / 900.0f);
        g[k] = 26.0f + 2.0f * k / n;
    }
    float sns, tns, pns;
    EXPECT_EQ(NDdepth_ns(s.data(), t.data(), p.data(), 100, 34.9f, 6.0f, 1200.0f, &sns, &tns, &pns), 0);
    ASSERT_GT(pns, 0.0f);
    float sig1, sig2;
    NDsig_vals(sns, tns, pns, 34.9f, 6.0f, 1200.0f, &sig1, &sig2);
    EXPECT_NEAR(sig1, sig2, 2e-4);
    EXPECT_EQ(NDdepth_ns(s.data(), t.data(), p.data(), n, 34.9f, 6.0f, 1200.0f, &sns, &tns, &pns), 1);

    float sc[50], tc[50], pc[50];
    int count = -1;
    EXPECT_EQ(NDdepth_scv(s.data(), t.data(), p.data(), n, 34.9f, 6.0f, 1200.0f, sc, tc, pc, &count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_NEAR(pc[0], pns, 0.01);

    // Much denser than the cast: no crossing, extrapolated below the cast.
    EXPECT_EQ(NDdepth_ns(s.data(), t.data(), p.data(), 100, 34.95f, -1.5f, 3000.0f, &sns, &tns, &pns), 0);
    EXPECT_EQ(pns, -99.0f);
    float gb, e1, e2l, e2h;
    EXPECT_EQ(NDgoor(s.data(), t.data(), p.data(), g.data(), 100, 34.95f, -1.5f, 3000.0f, &gb, &e1, &e2l, &e2h), 0);
    EXPECT_GT(gb, g[99]);
}

// A bottle denser than a whole cast: the cast is extended below its last
// level along a theta-S line (-0.1 degC and +0.014 per step) until it meets
// the bottle's density at their mid pressure; gamma^n follows the density
// difference in situ with the slope of the cast's last two levels, and the
// error terms come from the path between bottle and extension.
TEST(NDRoutines, BottleBeyondTheCastFollowsTheLastTwoLevels)
{
    const int n = 100;
    std::vector<float> s(n), t(n), p(n), g(n);
    for (int k = 0; k < n; ++k) {
        p[k] = 30.0f * k;
        t[k] = 2.0f + 16.0f * std::exp(-p[k] / 700.0f);
        s[k] = 34.6f + 0.6f * std::exp(-p[k] / 900.0f);
        g[k] = 26.0f + 2.0f * k / n;
    }
    const float sb = 34.95f, tb = -1.5f, pb = 3000.0f;
    float gb, e1, e2l, e2h;
    ASSERT_EQ(NDgoor(s.data(), t.data(), p.data(), g.data(), n, sb, tb, pb, &gb, &e1, &e2l, &e2h), 0);

    // The neutral parcel on the extension line, by bisection in double.
    const int last = n - 1;
    const auto neutral = [&](double x, float *sx, float *tx) {
        *sx = float(s[last] + 0.14 * x);
        *tx = float(t[last] - x);
        float a, b;
        NDsig_vals(*sx, *tx, p[last], sb, tb, pb, &a, &b);
        return double(a) - b;
    };
    double lo = 0, hi = 5;
    float sns = 0, tns = 0;
    ASSERT_LT(neutral(lo, &sns, &tns), 0);
    ASSERT_GT(neutral(hi, &sns, &tns), 0);
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        (neutral(mid, &sns, &tns) < 0 ? lo : hi) = mid;
    }
    neutral(0.5 * (lo + hi), &sns, &tns);
    float sigLo, sigHi, sigNs, sigEnd;
    NDsig_vals(s[last - 1], t[last - 1], p[last - 1], s[last], t[last], p[last], &sigLo, &sigHi);
    const double b = (g[last] - g[last - 1]) / (double(sigHi) - sigLo);
    NDsvan(sns, tns, p[last], &sigNs);
    NDsvan(s[last], t[last], p[last], &sigEnd);
    EXPECT_NEAR(gb, g[last] + b * (double(sigNs) - sigEnd), 2e-4);

    const double rho = sigNs + 1000.0;
    const double dth = double(NDtheta(sns, tns, p[last], 0)) - NDtheta(sb, tb, pb, 0);
    const double dp = double(p[last]) - pb;
    EXPECT_NEAR(e1, rho * b * 2.7e-8 * std::fabs(dp * dth) / 6, 1e-7);
    const double g2 = rho * b * 2.7e-8 * dp * dth / 2;
    EXPECT_NEAR(g2 > 0 ? e2h : -e2l, g2, 1e-7);
    EXPECT_EQ(g2 > 0 ? e2l : e2h, 0.0f);

    // A bottle within the cast's density range is neither below nor
    // lighter than the first level: nothing to extrapolate.
    EXPECT_EQ(NDgoor(s.data(), t.data(), p.data(), g.data(), n, s[40], t[40], p[40], &gb, &e1, &e2l, &e2h), 1);
}

// The error terms of a label read on a cast: the path error scaled by the
// cast's gamma-density slope between the levels around the surface, and in
// the Southern Ocean (weak stratification) a further-crossing error that
// follows the path error while the thermobaric ratio stays small.
TEST(NDRoutines, ErrorTermsOfALabelOnACast)
{
    const int n = 100;
    std::vector<float> s(n), t(n), p(n), g(n), a(n, 0.0f);
    for (int k = 0; k < n; ++k) {
        p[k] = 30.0f * k;
        t[k] = 2.0f + 16.0f * std::exp(-p[k] / 700.0f);
        s[k] = 34.6f + 0.6f * std::exp(-p[k] / 900.0f);
        g[k] = 26.0f + 2.0f * k / n;
    }
    const float sb = 34.9f, tb = 6.0f, pb = 1200.0f;
    float sns, tns, pns;
    ASSERT_EQ(NDdepth_ns(s.data(), t.data(), p.data(), n, sb, tb, pb, &sns, &tns, &pns), 0);
    ASSERT_GT(pns, 0.0f);
    const int k = NDindx(p.data(), n, pns);
    ASSERT_GE(k, 0);
    const float gns = NDgamma_qdr(p[k], g[k], a[k], p[k + 1], g[k + 1], pns);

    float sigLo, sigHi, sigNs;
    NDsig_vals(s[k], t[k], p[k], s[k + 1], t[k + 1], p[k + 1], &sigLo, &sigHi);
    const double b = (g[k + 1] - g[k]) / (double(sigHi) - sigLo);
    ASSERT_GT(std::fabs(b - 1.0), 0.1); // the slope must show in the result
    NDsvan(sns, tns, pns, &sigNs);
    const double rho = sigNs + 1000.0;
    const double dth = double(NDtheta(sns, tns, pns, 0)) - NDtheta(sb, tb, pb, 0);
    const double dp = double(pns) - pb;
    const double e1 = rho * b * 2.7e-8 * std::fabs(dp * dth) / 6;

    float g1, g2l, g2h;
    EXPECT_EQ(NDgamma_errors(s.data(), t.data(), p.data(), g.data(), a.data(), n, 180, 10, sb, tb,
                             pb, sns, tns, pns, k, gns, &g1, &g2l, &g2h),
              0);
    EXPECT_NEAR(g1, e1, 1e-3 * e1 + 1e-9);
    EXPECT_EQ(g2l, 0.0f);
    EXPECT_EQ(g2h, 0.0f);

    const double ratio = 2.7e-8 * dth / ((double(sigHi) - sigLo) / ((p[k + 1] - p[k]) * rho));
    ASSERT_LE(std::fabs(ratio), 0.1);
    NDgamma_errors(s.data(), t.data(), p.data(), g.data(), a.data(), n, 180, -65, sb, tb, pb, sns,
                   tns, pns, k, gns, &g1, &g2l, &g2h);
    const double g2 = 3 * e1 / (1 - ratio);
    EXPECT_NEAR(dp * dth >= 0 ? g2h : g2l, g2, 1e-3 * g2 + 1e-9);
    EXPECT_EQ(dp * dth >= 0 ? g2l : g2h, 0.0f);
}

// A cast with an unstable stretch that the bottle's neutral surface meets
// twice: the library's solver gives -99.2 for all three, as soon as there is
// more than one crossing.
TEST(NDRoutines, TwoCrossingsGiveTheSeveralCrossingsCode)
{
    const float p[] = {0, 500, 1000, 1500, 2000};
    const float s[] = {34.5f, 34.6f, 34.7f, 34.7f, 34.7f};
    const float t[] = {15.0f, 8.0f, 4.0f, 2.0f, 3.0f};
    float sc[50], tc[50], pc[50];
    int count = 0;
    ASSERT_EQ(NDdepth_scv(s, t, p, 5, 34.7f, 2.5f, 1800.0f, sc, tc, pc, &count), 0);
    ASSERT_EQ(count, 2);
    float sns, tns, pns;
    EXPECT_EQ(NDdepth_ns(s, t, p, 5, 34.7f, 2.5f, 1800.0f, &sns, &tns, &pns), 0);
    EXPECT_FLOAT_EQ(pns, -99.2f);
    EXPECT_FLOAT_EQ(sns, -99.2f);
    EXPECT_FLOAT_EQ(tns, -99.2f);
    // One crossing: that one.
    EXPECT_EQ(NDdepth_ns(s, t, p, 5, 34.65f, 6.0f, 750.0f, &sns, &tns, &pns), 0);
    EXPECT_GT(pns, 500.0f);
    EXPECT_LT(pns, 1000.0f);
}

} // namespace

#undef REQUIRE_SUPPORT_FILES

} // namespace neutraldensity_test
