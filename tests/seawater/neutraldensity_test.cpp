// Neutral density after Jackett and McDougall (1997) on the reference casts
// of the support folder, which the project may not redistribute: the tests
// read them in place and skip, saying why, where they are absent.

#include "neutraldensity.h"

#include "eos80.h"
#include "huxerror.h"
#include "testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace neutraldensity_test {

namespace {

constexpr double M = -1e10;

struct StateDeleter
{
    void operator()(RNeutralDensity *s) const
    {
        freeNeutralDensityData(s);
        delete s;
    }
};
using State = std::unique_ptr<RNeutralDensity, StateDeleter>;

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
    std::vector<double> gamma, lo, hi;
};

// Potential density difference of a cast parcel and the bottle at their mid
// pressure, in double precision through the EOS-80 of the formula library.
double neutralSigmaDifference(float sc, float tc, float pc, float s, float t, float p)
{
    const double pmid = 0.5 * (double(pc) + p);
    return densityAnomaly(pmid, potentialTemperature(pc, tc, sc, pmid), sc)
         - densityAnomaly(pmid, potentialTemperature(p, t, s, pmid), s);
}

Labels label(RNeutralDensity *state, const std::vector<double> &s, const std::vector<double> &t,
             const std::vector<double> &p, double lon, double lat, double prefill = 123.0)
{
    Labels r;
    const size_t n = s.size();
    r.gamma.assign(n, prefill), r.lo.assign(n, prefill), r.hi.assign(n, prefill);
    r.result = gammaN(s.data(), t.data(), p.data(), int(n), lon, lat, r.gamma.data(), r.lo.data(),
                      r.hi.data(), M, state);
    return r;
}

class NeutralDensityTest : public ::testing::Test
{
protected:
    State state;
    void SetUp() override
    {
        if (!supportFilesPresent())
            return;
        state.reset(loadNeutralDensityData(supportFolder()));
        ASSERT_TRUE(state) << HUX::lastErrorText().toStdString();
    }
};

// The example cast of the published labelling (Jackett and McDougall 1997),
// at 187.317 E, 41.6667 S, with the labels and error bars it prints.
TEST_F(NeutralDensityTest, ExampleCastLabelsAsPublished)
{
    REQUIRE_SUPPORT_FILES();
    const Labels r = label(state.get(), {35.066, 34.456, 34.729}, {12.25, 4.90, 1.38},
                           {1, 1066, 3000}, 187.317, -41.6667);
    ASSERT_EQ(r.result, 0);
    const double gamma[] = {26.6572, 27.4216, 28.1174};
    const double error[] = {0.0013, -1, 0.0005};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(r.gamma[size_t(i)], gamma[i], 1e-4) << i;
        if (error[i] > 0) {
            EXPECT_NEAR(r.lo[size_t(i)], error[i], 1e-4) << i;
            EXPECT_NEAR(r.hi[size_t(i)], error[i], 1e-4) << i;
        }
        EXPECT_GE(r.lo[size_t(i)], 0.0005);
    }
}

// A bottle of a grid cast, labelled at that cast's own position, takes the
// cast's own gamma^n: the other casts weigh 1e-6. This reads the cast table
// in its layout (salinity, temperature, gamma^n per cast).
TEST_F(NeutralDensityTest, GridCastBottlesLabelToTheirOwnGamma)
{
    REQUIRE_SUPPORT_FILES();
    struct Grid
    {
        int i, j;
    };
    // 184 E 44 S (Pacific), 0 E 0 N (Atlantic), 80 E 20 S (Indian).
    for (const Grid g : {Grid{46, 11}, Grid{0, 22}, Grid{20, 17}}) {
        const int index = g.j * NeutralDensity::Longitudes + g.i;
        const int n = state->levelCounts[index];
        ASSERT_GT(n, 2) << index;
        const float *cast = state->castTable.get() + index * NeutralDensity::CastValues;
        std::vector<double> s, t, p;
        for (int k = 0; k < n; k += 3) {
            s.push_back(cast[k]);
            t.push_back(cast[NeutralDensity::Levels + k]);
            p.push_back(state->pressures[k]);
        }
        const Labels r = label(state.get(), s, t, p, state->longitudes[g.i], state->latitudes[g.j]);
        ASSERT_EQ(r.result, 0);
        for (size_t k = 0; k < s.size(); ++k)
            EXPECT_NEAR(r.gamma[k], cast[2 * NeutralDensity::Levels + int(k) * 3], 2e-4)
                << index << " level " << k * 3;
    }
}

TEST_F(NeutralDensityTest, PositionLimits)
{
    REQUIRE_SUPPORT_FILES();
    const std::vector<double> s = {35.0, 34.9}, t = {10.0, 3.0}, p = {100, 1500};
    const Labels west = label(state.get(), s, t, p, -10.0, 40.0);
    const Labels east = label(state.get(), s, t, p, 350.0, 40.0);
    ASSERT_EQ(west.result, 0);
    EXPECT_EQ(west.gamma, east.gamma);
    EXPECT_EQ(west.hi, east.hi);

    // The Norwegian Sea at 64 N is labelled; north of it the data end.
    EXPECT_EQ(label(state.get(), s, t, p, 2.0, 64.0).result, 0);
    EXPECT_EQ(label(state.get(), s, t, p, 2.0, 64.1).result, 1);
    // The Ross Sea at 80 S is labelled; south of it the data end.
    const Labels ross = label(state.get(), {34.7, 34.72}, {-1.8, -1.9}, {50, 400}, 200.0, -80.0);
    EXPECT_EQ(ross.result, 0);
    EXPECT_GT(ross.gamma[1], 27.0);
    EXPECT_EQ(label(state.get(), s, t, p, 200.0, -80.1).result, 1);
    EXPECT_EQ(label(state.get(), s, t, p, 360.5, 0.0).result, 1);
    // A longitude of 360 is that of 0.
    EXPECT_EQ(label(state.get(), s, t, p, 360.0, 2.0).gamma,
              label(state.get(), s, t, p, 0.0, 2.0).gamma);
    // A missing position.
    EXPECT_EQ(label(state.get(), s, t, p, M, M).result, 1);
}

// A failure leaves no old value behind: every output is missing.
TEST_F(NeutralDensityTest, FailuresSetEveryOutputMissing)
{
    REQUIRE_SUPPORT_FILES();
    const std::vector<double> s = {35.0, 34.9}, t = {10.0, 3.0}, p = {100, 1500};
    const std::vector<double> missing(2, M);
    for (const auto &pos : {std::pair<double, double>{10.0, 70.0}, {400.0, 0.0}, {80.0, 40.0}}) {
        const Labels r = label(state.get(), s, t, p, pos.first, pos.second);
        EXPECT_EQ(r.result, 1) << pos.first << " " << pos.second;
        EXPECT_EQ(r.gamma, missing);
        EXPECT_EQ(r.lo, missing);
        EXPECT_EQ(r.hi, missing);
    }
}

// Central Asia: the four casts around it are all empty.
TEST_F(NeutralDensityTest, PositionOnLandFails)
{
    REQUIRE_SUPPORT_FILES();
    const int i = 80 / 4, j = (40 + 88) / 4;
    for (int dj = 0; dj < 2; ++dj)
        for (int di = 0; di < 2; ++di)
            ASSERT_EQ(state->levelCounts[(j + dj) * NeutralDensity::Longitudes + i + di], 0);
    EXPECT_EQ(label(state.get(), {35}, {10}, {10}, 81.0, 41.0).result, 1);
    EXPECT_EQ(ndReadCasts(81.0, 41.0, state.get()), 1);
    EXPECT_EQ(ndReadCasts(187.317, -41.6667, state.get()), 0);
}

TEST_F(NeutralDensityTest, BottlesOutsideTheirRangesAreMissing)
{
    REQUIRE_SUPPORT_FILES();
    // The example cast's bottles with one value each beyond its limit.
    const std::vector<double> s = {35.066, 34.456, 34.729, 42.01, -0.01, 34.7, M, 34.6};
    const std::vector<double> t = {12.25, 4.90, 40.1, 2.0, 2.0, -2.51, 2.0, std::nan("")};
    const std::vector<double> p = {1, 1066, 3000, 3000, 3000, 3000, 3000, 3000};
    const Labels r = label(state.get(), s, t, p, 187.317, -41.6667);
    ASSERT_EQ(r.result, 0);
    EXPECT_NEAR(r.gamma[0], 26.6572, 1e-4);
    EXPECT_NEAR(r.gamma[1], 27.4216, 1e-4);
    for (size_t i = 2; i < s.size(); ++i) {
        EXPECT_EQ(r.gamma[i], M) << i;
        EXPECT_EQ(r.lo[i], M) << i;
        EXPECT_EQ(r.hi[i], M) << i;
    }
    const Labels deep = label(state.get(), {34.7, 34.7}, {1.0, 1.0}, {10000.0, 10000.1}, 187.317,
                              -41.6667);
    EXPECT_NE(deep.gamma[0], M);
    EXPECT_EQ(deep.gamma[1], M);
}

// Bottles beyond the densest or lightest water of the casts are extrapolated:
// denser than the deepest labels, lighter than the shallowest, ordered. A
// bottle 0.3 or more beyond the densest label of every cast has no weight
// left and no label (rather than 0 / 0).
TEST_F(NeutralDensityTest, BottlesBeyondTheCastsAreExtrapolated)
{
    REQUIRE_SUPPORT_FILES();
    ASSERT_EQ(ndReadCasts(187.317, -41.6667, state.get()), 0);
    float deepest = 0, shallowest = 100;
    for (const NdCast &c : state->corners) {
        if (c.n > 0) {
            deepest = std::max(deepest, c.gamma[c.n - 1]);
            shallowest = std::min(shallowest, c.gamma[0]);
        }
    }
    const Labels r = label(state.get(), {34.70, 34.72, 33.0, 32.0}, {-0.5, -1.0, 22.0, 26.0},
                           {4500, 4500, 0, 0}, 187.317, -41.6667);
    ASSERT_EQ(r.result, 0);
    EXPECT_GT(r.gamma[0], deepest);
    EXPECT_LT(r.gamma[0], deepest + 0.3);
    EXPECT_EQ(r.gamma[1], M);
    EXPECT_EQ(r.hi[1], M);
    EXPECT_LT(r.gamma[2], shallowest);
    EXPECT_LT(r.gamma[3], r.gamma[2]);
    // Near potential density at the surface: sigma_0 of the bottle shifted
    // by the casts' difference between gamma^n and sigma_0 there.
    EXPECT_NEAR(r.gamma[2], densityAnomaly(0, 22.0, 33.0), 0.5);
    for (int i : {0, 2, 3})
        EXPECT_GE(r.lo[size_t(i)], 0.0005) << i;
}

// The support files in the other byte order label the same.
TEST_F(NeutralDensityTest, OtherByteOrderGivesTheSameLabels)
{
    REQUIRE_SUPPORT_FILES();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char *name : {"llp.fdt", "stga.fdt"}) {
        QByteArray bytes = testsupport::readBytes(supportFolder() + QLatin1String(name));
        ASSERT_FALSE(bytes.isEmpty());
        char *b = bytes.data();
        for (int i = 0; i + 3 < bytes.size(); i += 4) {
            std::swap(b[i], b[i + 3]);
            std::swap(b[i + 1], b[i + 2]);
        }
        ASSERT_TRUE(testsupport::writeBytes(dir.filePath(QLatin1String(name)), bytes));
    }
    // The folder without its trailing separator.
    State swapped(loadNeutralDensityData(dir.path()));
    ASSERT_TRUE(swapped) << HUX::lastErrorText().toStdString();
    EXPECT_FLOAT_EQ(swapped->pressures[1], 10.0f);
    const std::vector<double> s = {35.066, 34.456, 34.729, 34.70}, t = {12.25, 4.90, 1.38, -0.5};
    const std::vector<double> p = {1, 1066, 3000, 4500};
    const Labels a = label(state.get(), s, t, p, 187.317, -41.6667);
    const Labels b = label(swapped.get(), s, t, p, 187.317, -41.6667);
    EXPECT_EQ(a.gamma, b.gamma);
    EXPECT_EQ(a.lo, b.lo);
    EXPECT_EQ(a.hi, b.hi);
}

// Damaged or foreign support files are refused with a detail, never read
// beyond their end or used to index beyond a cast.
TEST_F(NeutralDensityTest, DamagedFilesAreRefused)
{
    REQUIRE_SUPPORT_FILES();
    const QByteArray grid = testsupport::readBytes(supportFolder() + QStringLiteral("llp.fdt"));
    const QByteArray casts = testsupport::readBytes(supportFolder() + QStringLiteral("stga.fdt"));
    ASSERT_EQ(grid.size(), NeutralDensity::GridFileSize);
    auto setInt = [](QByteArray b, int64_t offset, uint32_t v, bool big) {
        for (int k = 0; k < 4; ++k)
            b[int(offset) + k] = char((v >> (big ? 24 - 8 * k : 8 * k)) & 0xff);
        return b;
    };
    const uint32_t twenty = 0x41a00000u; // 20.0f
    struct Case
    {
        const char *what;
        QByteArray grid, casts;
        const char *detail;
    };
    const Case cases[] = {
        {"short grid file", grid.left(int(NeutralDensity::GridFileSize) - 1), casts,
         "bytes, expected"},
        {"short cast file", grid, casts.left(casts.size() - 4), "bytes, expected"},
        {"empty cast file", grid, QByteArray(), "bytes, expected"},
        {"34 levels", setInt(grid, NeutralDensity::LevelCountsOffset + 4 * 100, 34, false), casts,
         "levels"},
        {"-1 levels", setInt(grid, NeutralDensity::LevelCountsOffset, 0xffffffffu, false), casts,
         "levels"},
        {"second pressure 20, little-endian",
         setInt(grid, NeutralDensity::PressuresOffset + 4, twenty, false), casts, "byte order"},
        {"second pressure 20, big-endian",
         setInt(grid, NeutralDensity::PressuresOffset + 4, twenty, true), casts, "byte order"},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(testsupport::writeBytes(dir.filePath(QStringLiteral("llp.fdt")), c.grid));
        ASSERT_TRUE(testsupport::writeBytes(dir.filePath(QStringLiteral("stga.fdt")), c.casts));
        HUX::clearLastError();
        State loaded(loadNeutralDensityData(dir.path() + QLatin1Char('/')));
        EXPECT_FALSE(loaded) << c.what;
        EXPECT_TRUE(HUX::lastErrorText().contains(QLatin1String(c.detail)))
            << c.what << ": " << HUX::lastErrorText().toStdString();
    }
    QTemporaryDir empty;
    EXPECT_FALSE(State(loadNeutralDensityData(empty.path())));
    EXPECT_TRUE(HUX::lastErrorText().contains(QStringLiteral("llp.fdt")));
    // An empty folder name does not mean the current folder.
    EXPECT_FALSE(State(loadNeutralDensityData(QString())));
}

TEST_F(NeutralDensityTest, FreedDataLabelNothing)
{
    REQUIRE_SUPPORT_FILES();
    freeNeutralDensityData(state.get());
    EXPECT_EQ(state->loaded, 0);
    EXPECT_FALSE(state->castTable);
    EXPECT_EQ(label(state.get(), {35}, {10}, {10}, 187.317, -41.6667).result, 1);
    EXPECT_EQ(gammaN(nullptr, nullptr, nullptr, 0, 187.317, -41.6667, nullptr, nullptr, nullptr, M,
                     nullptr),
              1);
}

// The single-precision equation of state against the UNESCO 1983 check
// values (Fofonoff and Millard, UNESCO Technical Papers in Marine Science 44)
// and its derivatives against differences of the double-precision one.
TEST(NeutralDensityRoutines, EquationOfStateMatchesUnesco)
{
    EXPECT_NEAR(ndAtg(40, 40, 10000), 3.255976e-4, 1e-10);
    EXPECT_NEAR(ndTheta(40, 40, 10000, 0), 36.89073, 2e-5);
    EXPECT_NEAR(ndTheta(35, ndTheta(35, 10, 0, 4000), 4000, 0), 10.0, 2e-5);
    float rho, sigma, alpha, beta;
    ndEos8d(40, 40, 10000, &rho, &sigma, &alpha, &beta);
    EXPECT_NEAR(sigma, 59.82037, 5e-5);
    EXPECT_NEAR(rho, 1059.82037, 2e-4);
    struct Sample
    {
        double s, t, p;
    };
    for (const Sample x : {Sample{35, 10, 0}, Sample{34.7, 1.5, 4000}, Sample{0, 20, 100},
                           Sample{38, 28, 10}}) {
        ndEos8d(float(x.s), float(x.t), float(x.p), &rho, &sigma, &alpha, &beta);
        EXPECT_NEAR(sigma, densityAnomaly(x.p, x.t, x.s), 5e-5) << x.s << " " << x.t << " " << x.p;
        const double h = 1e-3;
        const double r = 1000.0 + densityAnomaly(x.p, x.t, x.s);
        const double dt =
            (densityAnomaly(x.p, x.t + h, x.s) - densityAnomaly(x.p, x.t - h, x.s)) / (2 * h);
        const double ds =
            (densityAnomaly(x.p, x.t, x.s + h) - densityAnomaly(x.p, x.t, x.s - h)) / (2 * h);
        EXPECT_NEAR(alpha, -dt / r, 1e-3 * std::fabs(dt / r) + 1e-8) << x.t;
        EXPECT_NEAR(beta, ds / r, 1e-3 * ds / r) << x.s;
    }
}

TEST(NeutralDensityRoutines, IntervalIndex)
{
    const float x[] = {0, 10, 20, 30};
    struct Case
    {
        float z;
        int k;
    };
    for (const Case c : {Case{0, 0}, Case{5, 0}, Case{10, 1}, Case{29.9f, 2}, Case{30, 2},
                         Case{-0.1f, -1}, Case{30.1f, -1}, Case{std::nanf(""), -1}})
        EXPECT_EQ(ndIndx(x, 4, c.z), c.k) << c.z;
    EXPECT_EQ(ndIndx(x, 1, 0), -1);
}

TEST(NeutralDensityRoutines, OceanConnections)
{
    struct Case
    {
        const char *what;
        float lon1, lat1;
        int ocean1;
        float lon2, lat2;
        int ocean2;
        float p;
        int connected;
    };
    const Case cases[] = {
        {"same ocean", 200, 10, 2, 204, 14, 2, 100, 1},
        {"south, 3 and 4", 100, -30, 3, 104, -30, 4, 100, 0},
        {"south of 48 S, 3 and 4", 100, -50, 3, 104, -50, 4, 100, 1},
        {"south of 60 S, 3 and 4", 100, -62, 3, 104, -62, 4, 100, 0},
        {"south, 1 and 5", 0, -30, 1, 4, -30, 5, 100, 1},
        {"north, pair 1 and 2", 200, 10, 1, 204, 10, 2, 100, 1},
        {"north, 2 and 3", 200, 10, 2, 204, 10, 3, 100, 0},
        {"north, pair 5 and 6", 340, 0, 5, 344, -4, 6, 100, 1},
        {"Indonesia above the sills", 124, -8, 2, 128, -8, 4, 1200, 1},
        {"Indonesia below the sills", 124, -8, 2, 128, -8, 4, 1201, 0},
        {"outside Indonesia", 120, -8, 2, 128, -8, 4, 1000, 0},
        {"Japan Sea and Pacific", 134, 40, 2, 144, 40, 2, 100, 0},
        {"within the Japan Sea", 134, 40, 2, 136, 44, 2, 100, 1},
        {"within the Pacific", 141, 34, 2, 148, 36, 2, 100, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ndOceanTest(c.lon1, c.lat1, c.ocean1, c.lon2, c.lat2, c.ocean2, c.p), c.connected)
            << c.what;
}

// A cast with an unstable stretch meets a neutral surface more than once.
// With two crossings the search keeps the one where the cast turns denser
// than the bottle going down; with two such crossings it cannot choose.
TEST(NeutralDensityRoutines, CrossingsOfASyntheticCast)
{
    const float p[] = {0, 500, 1000, 1500, 2000, 2500};
    const float s[] = {34.5f, 34.6f, 34.7f, 34.7f, 34.7f, 34.7f};
    const float t[] = {15.0f, 8.0f, 4.0f, 2.0f, 3.0f, 1.0f};
    const float g[] = {26.0f, 27.0f, 27.6f, 27.9f, 27.8f, 28.0f};
    const float a[] = {0, 0, 0, 0, 0, 0};
    NdCast cast;
    cast.s = s, cast.t = t, cast.p = p, cast.gamma = g, cast.a = a, cast.n = 5;

    float sns, tns, pns;
    // Between the levels at 500 and 1000 dbar, and exactly at a level.
    ndDepthNs(cast, 34.65f, 6.0f, 750.0f, &sns, &tns, &pns);
    EXPECT_GT(pns, 500.0f);
    EXPECT_LT(pns, 1000.0f);
    EXPECT_NEAR(neutralSigmaDifference(sns, tns, pns, 34.65f, 6.0f, 750.0f), 0.0, 2e-4);
    ndDepthNs(cast, s[1], t[1], p[1], &sns, &tns, &pns);
    EXPECT_EQ(pns, p[1]);
    // Denser than the whole cast, lighter than the whole cast.
    ndDepthNs(cast, 34.9f, -1.0f, 1000.0f, &sns, &tns, &pns);
    EXPECT_EQ(pns, NeutralDensity::NoCrossing);
    ndDepthNs(cast, 30.0f, 25.0f, 0.0f, &sns, &tns, &pns);
    EXPECT_EQ(pns, NeutralDensity::NoCrossing);

    // 2.5 degC at 1800 dbar: the cast is denser at 1500 and lighter at 2000.
    float sc[4], tc[4], pc[4];
    EXPECT_EQ(ndDepthScv(cast, 34.7f, 2.5f, 1800.0f, sc, tc, pc, 4), 2);
    EXPECT_GT(pc[1], 1500.0f);
    ndDepthNs(cast, 34.7f, 2.5f, 1800.0f, &sns, &tns, &pns);
    EXPECT_GT(pns, 1000.0f);
    EXPECT_LT(pns, 1500.0f);
    EXPECT_EQ(pns, pc[0]);
    // Denser again at 2500 dbar: two stable crossings.
    cast.n = 6;
    EXPECT_EQ(ndDepthScv(cast, 34.7f, 2.5f, 1800.0f, sc, tc, pc, 4), 3);
    ndDepthNs(cast, 34.7f, 2.5f, 1800.0f, &sns, &tns, &pns);
    EXPECT_EQ(pns, NeutralDensity::SeveralCrossings);
    EXPECT_EQ(sns, NeutralDensity::SeveralCrossings);
}

} // namespace

#undef REQUIRE_SUPPORT_FILES

} // namespace neutraldensity_test
