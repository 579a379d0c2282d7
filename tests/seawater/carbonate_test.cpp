// The carbonate system against the check values of Dickson, Sabine and
// Christian (2007), Guide to Best Practices for Ocean CO2 Measurements
// (PICES Special Publication 3), and against an independent scipy
// implementation of the same equations, tests/data/derived/carbonate_reference.py.

#include "carbonate.h"
#include "missingvalues.h"
#include "testsupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace carbonate_test {

namespace {

constexpr double M = HUX::MissingValue;

QString referenceFolder()
{
    return QFileInfo(testsupport::dataPath(QStringLiteral("derived/carbonate_reference.py")))
        .absolutePath();
}

bool haveScipy()
{
    return testsupport::pythonHas({QStringLiteral("scipy.optimize")});
}

// The values the reference script prints for its loop body, one case per
// line of the cases literal.
std::vector<double> reference(const QString &cases, const QString &body, bool *ok)
{
    const QString script = QStringLiteral("import sys\nsys.dont_write_bytecode = True\n"
                                          "sys.path.insert(0, %1)\n"
                                          "import math\nimport carbonate_reference as c\n"
                                          "for case in %2:\n%3\n")
                               .arg(QStringLiteral("'") + referenceFolder() + QStringLiteral("'"),
                                    cases, body);
    return testsupport::runPythonNumbers(script, ok);
}

// Set 3 (Lueker et al. 2000) with KS, KB, KW on the total scale, 25 degC,
// S 35, the surface: the Guide's values.
TEST(CarbonConstants, BestPracticesGuideCheckValues)
{
    CarbonConstants k;
    carbonConstants(0.0, 25.0, 35.0, &k, CarbonSetLueker, PhTotal);
    EXPECT_NEAR(std::log(k.K0), -3.5617, 5e-5);
    EXPECT_NEAR(-std::log10(k.K1), 5.8472, 5e-5);
    EXPECT_NEAR(-std::log10(k.K2), 8.9660, 5e-5);
    EXPECT_NEAR(std::log(k.KB), -19.7964, 5e-5);
    EXPECT_NEAR(std::log(k.KS), -2.30, 5e-3);
    // Millero's KW is fitted on the seawater scale; brought to the total
    // scale with this program's sulphate and fluoride constants it lies
    // within the difference of the two scales' fits.
    EXPECT_NEAR(std::log(k.KW), -30.434, 0.015);
}

// Only constants fitted on the total scale are divided by the total-to-
// seawater factor: Dickson and Millero's refit of Mehrbach et al. is already
// on the seawater scale, and there it agrees with Lueker et al. (whose fit
// reproduces those data).
TEST(CarbonConstants, SeawaterScaleFitsStayAsFitted)
{
    CarbonConstants mehrbach, lueker;
    carbonConstants(0.0, 25.0, 35.0, &mehrbach, CarbonSetMehrbach, PhSeawater);
    carbonConstants(0.0, 25.0, 35.0, &lueker, CarbonSetLueker, PhSeawater);
    // pK1 = 3670.7/T - 62.008 + 9.7944 ln T - 0.0118 S + 0.000116 S^2.
    EXPECT_NEAR(-std::log10(mehrbach.K1), 5.8372, 1e-4);
    EXPECT_NEAR(-std::log10(lueker.K1), -std::log10(mehrbach.K1), 1e-3);
    EXPECT_NEAR(-std::log10(lueker.K2), -std::log10(mehrbach.K2), 0.01);
}

TEST(CarbonConstants, MatchReferenceOnEveryScaleAndSet)
{
    if (!haveScipy())
        GTEST_SKIP() << "python3-scipy not installed";
    struct Case
    {
        double p, t, S;
        int set, scale;
    };
    std::vector<Case> cases;
    QString literal = QStringLiteral("[");
    for (int set : {0, 1, 3})
        for (int scale : {0, 1, 2})
            for (double p : {0.0, 4000.0})
                for (double t : {2.0, 28.0}) {
                    cases.push_back({p, t, 34.0, set, scale});
                    literal += QStringLiteral("(%1,%2,34,%3,%4),").arg(p).arg(t).arg(set).arg(scale);
                }
    literal += QStringLiteral("]");
    bool ok = false;
    const std::vector<double> out = reference(
        literal,
        QStringLiteral("    k = c.constants(*case)\n"
                       "    print(*[math.log(k[n]) for n in ('K0','K1','K2','KW','KS','KF','KB',"
                       "'KP1','KP2','KP3','KSi','Kca','Kar')])"),
        &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(out.size(), cases.size() * 13);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        CarbonConstants k;
        carbonConstants(c.p, c.t, c.S, &k, c.set, c.scale);
        const double mine[] = {k.K0, k.K1, k.K2, k.KW, k.KS, k.KF, k.KB,
                               k.KP1, k.KP2, k.KP3, k.KSi, k.Kcalcite, k.Karagonite};
        for (int j = 0; j < 13; ++j)
            EXPECT_NEAR(std::log(mine[j]), out[i * 13 + j], 1e-9)
                << "constant " << j << " p " << c.p << " t " << c.t << " set " << c.set
                << " scale " << c.scale;
    }
}

// The Guide's worked system: TA 2300, DIC 2000 umol/kg at 25 degC, S 35.
TEST(CarbonSolvers, AlkalinityAndDicAtTheSurface)
{
    CarbonSystem r;
    ASSERT_TRUE(carbonFromAlkDic(2300, 2000, 0, 0, 0, 25, 35, M, &r, CarbonSetLueker, PhTotal));
    EXPECT_NEAR(r.pH, 8.0458, 1e-4);
    EXPECT_NEAR(r.fco2, 395.79, 0.01);
    EXPECT_NEAR(r.co2 + r.hco3 + r.co3, 2000.0, 1e-9);
    EXPECT_GT(r.pco2, r.fco2);
    EXPECT_EQ(r.alkalinity, M);
    EXPECT_EQ(r.dic, M);
}

TEST(CarbonSolvers, AlkalinityAndDicMatchReferenceOverOceanConditions)
{
    if (!haveScipy())
        GTEST_SKIP() << "python3-scipy not installed";
    struct Case
    {
        double alk, dic, pt, sit, p, t, S;
        int set, scale;
    };
    std::vector<Case> cases;
    for (double p : {0.0, 1000.0, 2500.0, 5000.0})
        for (double t : {-2.0, 5.0, 15.0, 30.0})
            for (double S : {30.0, 35.0, 38.0})
                cases.push_back({2300, 2000, 0, 0, p, t, S, CarbonSetLueker, PhTotal});
    for (int set : {0, 1, 3})
        for (int scale : {0, 1, 2}) {
            cases.push_back({2400, 2250, 2.5, 100, 3000, 1.5, 34.7, set, scale});
            cases.push_back({2250, 1950, 0.5, 5, 0, 27, 36.5, set, scale});
        }
    QString literal = QStringLiteral("[");
    for (const Case &c : cases)
        literal += QStringLiteral("(%1,%2,%3,%4,%5,%6,%7,%8,%9),")
                       .arg(c.alk).arg(c.dic).arg(c.pt).arg(c.sit).arg(c.p).arg(c.t).arg(c.S)
                       .arg(c.set).arg(c.scale);
    literal += QStringLiteral("]");
    bool ok = false;
    const std::vector<double> out =
        reference(literal, QStringLiteral("    print(*c.solve(*case))"), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(out.size(), cases.size() * 8);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        CarbonSystem r;
        ASSERT_TRUE(carbonFromAlkDic(c.alk, c.dic, c.pt, c.sit, c.p, c.t, c.S, M, &r, c.set, c.scale));
        const double *ref = &out[i * 8];
        const auto where = [&] {
            return testing::Message() << "p " << c.p << " t " << c.t << " S " << c.S << " set "
                                      << c.set << " scale " << c.scale;
        };
        EXPECT_NEAR(r.pH, ref[0], 2e-4) << where();
        EXPECT_NEAR(r.fco2, ref[1], 0.2) << where();
        EXPECT_NEAR(r.pco2, ref[2], 0.2) << where();
        EXPECT_NEAR(r.co2, ref[3], 0.01) << where();
        EXPECT_NEAR(r.hco3, ref[4], 0.1) << where();
        EXPECT_NEAR(r.co3, ref[5], 0.1) << where();
        EXPECT_NEAR(r.omegaCalcite, ref[6], 1e-3) << where();
        EXPECT_NEAR(r.omegaAragonite, ref[7], 1e-3) << where();
    }
}

// Every input pair of the calculator, given at the conditions of the
// samples (2000 dbar, 3 degC), solved at the surface at 20 degC: each gives
// back the alkalinity and DIC it was made from, and the system of the
// direct solution.
TEST(CarbonSolvers, EveryInputPairReturnsAlkalinityAndDic)
{
    const double alk = 2350, dic = 2150, pt = 1.8, sit = 60, S = 34.8;
    const double pIn = 2000, tIn = 3, p = 0, t = 20;
    for (int set : {CarbonSetDoe1994, CarbonSetMehrbach, CarbonSetLueker}) {
        for (int inScale : {PhTotal, PhSeawater, PhFree}) {
            CarbonSystem given, direct;
            ASSERT_TRUE(carbonFromAlkDic(alk, dic, pt, sit, pIn, tIn, S, M, &given, set, inScale));
            ASSERT_TRUE(carbonFromAlkDic(alk, dic, pt, sit, p, t, S, M, &direct, set, PhFree));
            const double ph = given.pH, fco2 = given.fco2;
            // The callers turn pCO2 into fCO2 at the input temperature.
            const double fco2FromPco2 = given.pco2 / pco2FugacityRatio(tIn);
            struct Pair
            {
                const char *name;
                bool ok;
                CarbonSystem r;
                bool derivesAlk, derivesDic;
            };
            std::vector<Pair> pairs;
            auto add = [&](const char *name, bool derivesAlk, bool derivesDic, auto solve) {
                Pair pr{name, false, CarbonSystem(), derivesAlk, derivesDic};
                pr.ok = solve(&pr.r);
                pairs.push_back(pr);
            };
            add("ALK,DIC", false, false, [&](CarbonSystem *r) {
                return carbonFromAlkDic(alk, dic, pt, sit, p, t, S, M, r, set, PhFree);
            });
            add("ALK,pH", false, true, [&](CarbonSystem *r) {
                return carbonFromAlkPh(alk, ph, pIn, tIn, inScale, pt, sit, p, t, S, M, r, set, PhFree);
            });
            add("ALK,fCO2", false, true, [&](CarbonSystem *r) {
                return carbonFromAlkFco2(alk, fco2, pIn, tIn, pt, sit, p, t, S, M, r, set, PhFree);
            });
            add("DIC,pH", true, false, [&](CarbonSystem *r) {
                return carbonFromDicPh(dic, ph, pIn, tIn, inScale, pt, sit, p, t, S, M, r, set, PhFree);
            });
            add("DIC,fCO2", true, false, [&](CarbonSystem *r) {
                return carbonFromDicFco2(dic, fco2, pIn, tIn, pt, sit, p, t, S, M, r, set, PhFree);
            });
            add("fCO2,pH", true, true, [&](CarbonSystem *r) {
                return carbonFromFco2Ph(fco2, ph, pIn, tIn, inScale, pt, sit, p, t, S, M, r, set, PhFree);
            });
            add("ALK,pCO2", false, true, [&](CarbonSystem *r) {
                return carbonFromAlkFco2(alk, fco2FromPco2, pIn, tIn, pt, sit, p, t, S, M, r, set, PhFree);
            });
            add("DIC,pCO2", true, false, [&](CarbonSystem *r) {
                return carbonFromDicFco2(dic, fco2FromPco2, pIn, tIn, pt, sit, p, t, S, M, r, set, PhFree);
            });
            add("pCO2,pH", true, true, [&](CarbonSystem *r) {
                return carbonFromFco2Ph(fco2FromPco2, ph, pIn, tIn, inScale, pt, sit, p, t, S, M, r, set,
                                        PhFree);
            });
            for (const Pair &pr : pairs) {
                const auto where = [&] {
                    return testing::Message() << pr.name << " set " << set << " scale " << inScale;
                };
                ASSERT_TRUE(pr.ok) << where();
                if (pr.derivesAlk) {
                    EXPECT_NEAR(pr.r.alkalinity, alk, 0.01) << where();
                }
                if (pr.derivesDic) {
                    EXPECT_NEAR(pr.r.dic, dic, 0.01) << where();
                }
                EXPECT_NEAR(pr.r.pH, direct.pH, 1e-5) << where();
                EXPECT_NEAR(pr.r.fco2, direct.fco2, 0.01) << where();
                EXPECT_NEAR(pr.r.omegaAragonite, direct.omegaAragonite, 1e-4) << where();
            }
        }
    }
}

TEST(CarbonSolvers, RangeLimitsAreInclusive)
{
    CarbonSystem r;
    struct Case
    {
        double alk, dic, p, t, S;
        bool solves;
    };
    const Case cases[] = {
        {2300, 2000, 0, 45, 35, true},     {2300, 2000, 0, -2.5, 35, true},
        {2300, 2000, 0, 45.01, 35, false}, {2300, 2000, 0, -2.51, 35, false},
        {2300, 2000, 0, 20, 42, true},     {2300, 2000, 0, 20, 42.01, false},
        {2300, 2000, 15000, 2, 35, true},  {2300, 2000, 15001, 2, 35, false},
        {2300, 2000, -0.1, 20, 35, false}, {4001, 2000, 0, 20, 35, false},
        {2300, M, 0, 20, 35, false},       {2300, std::nan(""), 0, 20, 35, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(carbonFromAlkDic(c.alk, c.dic, 0, 0, c.p, c.t, c.S, M, &r, CarbonSetLueker, PhTotal),
                  c.solves)
            << "TA " << c.alk << " DIC " << c.dic << " p " << c.p << " t " << c.t << " S " << c.S;
        if (!c.solves) {
            EXPECT_EQ(r.pH, M);
            EXPECT_EQ(r.fco2, M);
        }
    }
    // Sets and scales the selection lists never produce.
    EXPECT_FALSE(carbonFromAlkDic(2300, 2000, 0, 0, 0, 20, 35, M, &r, 4, PhTotal));
    EXPECT_FALSE(carbonFromAlkDic(2300, 2000, 0, 0, 0, 20, 35, M, &r, CarbonSetLueker, 0x80000002));
}

// A pH of exactly 5 or 9 passes the range test: the derived alkalinity is
// stored even where the last stage then finds it out of its own range.
TEST(CarbonSolvers, PhLimitsAreInclusive)
{
    for (double ph : {5.0, 9.0, 4.999, 9.001}) {
        CarbonSystem r;
        carbonFromDicPh(1500, ph, 0, 10, PhTotal, 0, 0, 0, 10, 35, M, &r, CarbonSetLueker, PhTotal);
        const bool accepted = ph >= 5.0 && ph <= 9.0;
        EXPECT_EQ(r.alkalinity != M, accepted) << ph;
    }
}

TEST(CarbonSolvers, MissingNutrientsCountAsZero)
{
    CarbonSystem zero, missing;
    ASSERT_TRUE(carbonFromDicPh(2100, 7.9, 1000, 4, PhTotal, 0, 0, 0, 4, 35, M, &zero,
                                CarbonSetLueker, PhTotal));
    ASSERT_TRUE(carbonFromDicPh(2100, 7.9, 1000, 4, PhTotal, M, M, 0, 4, 35, M, &missing,
                                CarbonSetLueker, PhTotal));
    EXPECT_EQ(zero.alkalinity, missing.alkalinity);
    EXPECT_EQ(zero.pH, missing.pH);
    // A caller's own missing value is recognised too.
    CarbonSystem own;
    ASSERT_TRUE(carbonFromDicPh(2100, 7.9, 1000, 4, PhTotal, -999, -999, 0, 4, 35, -999, &own,
                                CarbonSetLueker, PhTotal));
    EXPECT_EQ(own.alkalinity, zero.alkalinity);
}

// The alkalinity balance takes [H+] free as [H+] / (1 + ST/KS), which is
// exact on the total scale; on the other scales the small difference in the
// sulphate and fluoride terms shifts the pH by a few 1e-6.
TEST(CarbonSolvers, DicAndPhRoundTripOnOneScale)
{
    for (int scale : {PhTotal, PhSeawater, PhFree}) {
        CarbonSystem fromPh, back;
        ASSERT_TRUE(carbonFromDicPh(2050, 7.95, 500, 8, scale, 1, 20, 500, 8, 35, M, &fromPh,
                                    CarbonSetLueker, scale));
        EXPECT_NEAR(fromPh.pH, 7.95, scale == PhTotal ? 1e-9 : 1e-5) << scale;
        ASSERT_TRUE(carbonFromAlkDic(fromPh.alkalinity, 2050, 1, 20, 500, 8, 35, M, &back,
                                     CarbonSetLueker, scale));
        EXPECT_EQ(back.pH, fromPh.pH) << scale;
    }
}

// K0 fCO2 >= DIC has no solution; a zero DIC fails there, before any division.
TEST(CarbonSolvers, DicAndFco2WithoutSolutionFail)
{
    CarbonSystem r;
    EXPECT_FALSE(carbonFromDicFco2(0, 400, 0, 20, 0, 0, 0, 20, 35, M, &r, CarbonSetLueker, PhTotal));
    EXPECT_EQ(r.alkalinity, M);
    EXPECT_FALSE(carbonFromDicFco2(0, 0, 0, 20, 0, 0, 0, 20, 35, M, &r, CarbonSetLueker, PhTotal));
    // CO2* alone would exceed DIC.
    EXPECT_FALSE(carbonFromDicFco2(10, 9000, 0, 20, 0, 0, 0, 20, 35, M, &r, CarbonSetLueker, PhTotal));
    // No CO2 at all is a solution: DIC 0, and nothing divides by it.
    ASSERT_TRUE(carbonFromAlkFco2(0, 0, 0, 20, 0, 0, 0, 20, 35, M, &r, CarbonSetLueker, PhTotal));
    EXPECT_NEAR(r.dic, 0.0, 1e-9);
    EXPECT_TRUE(std::isfinite(r.pH) && std::isfinite(r.omegaCalcite));
    EXPECT_FALSE(carbonFromFco2Ph(10000.1, 8, 0, 20, PhTotal, 0, 0, 0, 20, 35, M, &r,
                                  CarbonSetLueker, PhTotal));
}

TEST(CarbonPhScales, ConversionsReturnToTheirStart)
{
    EXPECT_EQ(convertPhScale(1000, 10, 35, 7.9, PhFree, PhFree, CarbonSetLueker), 7.9);
    for (int via : {PhSeawater, PhFree, PhNbs}) {
        const double there = convertPhScale(1000, 10, 35, 7.9, PhTotal, via, CarbonSetLueker);
        EXPECT_NE(there, 7.9) << via;
        EXPECT_NEAR(convertPhScale(1000, 10, 35, there, via, PhTotal, CarbonSetLueker), 7.9, 1e-12)
            << via;
    }
    // [H+] free is the smallest of the three, so the free scale reads the
    // highest pH.
    const double sws = convertPhScale(0, 25, 35, 8.0, PhTotal, PhSeawater, CarbonSetLueker);
    const double free = convertPhScale(0, 25, 35, 8.0, PhTotal, PhFree, CarbonSetLueker);
    EXPECT_NEAR(sws, 7.99, 0.005);
    EXPECT_NEAR(free, 8.11, 0.01);
    EXPECT_EQ(convertPhScale(0, 25, 35, 8.0, PhTotal, 7, CarbonSetLueker), M);
}

// Weiss (1974): fCO2 is below pCO2 in seawater, by about 0.3 percent.
TEST(CarbonFugacity, RatioOfPartialPressureToFugacity)
{
    EXPECT_NEAR(pco2FugacityRatio(20.0), 1.00340, 5e-6);
    for (double t : {-2.0, 0.0, 10.0, 30.0, 40.0}) {
        EXPECT_GT(pco2FugacityRatio(t), 1.0) << t;
        EXPECT_LT(pco2FugacityRatio(t), 1.005) << t;
    }
}

} // namespace

} // namespace carbonate_test
