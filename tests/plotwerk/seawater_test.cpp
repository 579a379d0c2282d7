// The library's seawater formulas: the UNESCO 1983 check values (Fofonoff
// and Millard, UNESCO Technical Papers in Marine Science 44) through the
// float exports, the constants of set 1 against the values the program's
// carbonate tests hold (Weiss 1974, Dickson 1990, Millero 1995, Dickson and
// Millero 1987), and the carbonate system against a scipy root of the same
// alkalinity balance.

#include "plotwerk.h"

#include "distanceazimuth.h"
#include "eos80formulas.h"
#include "gassolubility.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace seawater_test {

namespace {

TEST(PWSeawater, UnescoCheckValuesThroughTheFloatExports)
{
    // Each row holds its call as a closure, so functions with different argument lists share one
    // loop, and the name tells which row failed. Arguments run pressure in dbar, temperature,
    // salinity. Two rows check one density: 1059.82037 kg/m3 gives EOS80 as its reciprocal times
    // 1000 and sigma as its excess over 1000.
    struct Check
    {
        const char *name;
        std::function<double()> compute;
        double expected, tolerance;
    };
    const Check checks[] = {
        // degC per 1000 dbar.
        {"adtg", [] { return adtg(10000, 40, 40); }, 0.3255976, 1e-7},
        {"theta", [] { return theta(10000, 40, 40, 0); }, 36.89073, 2e-5},
        {"EOS80", [] { return EOS80(10000, 40, 40); }, 1000.0 / 1059.82037, 1e-7},
        {"sigma", [] { return sigma(10000, 40, 40); }, 59.82037, 1e-5},
        {"SoundVel", [] { return SoundVel(10000, 40, 40); }, 1731.995, 1e-3},
        {"cpsw", [] { return cpsw(10000, 40, 40); }, 3849.500, 1e-3},
        {"tfreeze", [] { return tfreeze(500, 40); }, -2.588567, 1e-6},
        {"calDepth", [] { return calDepth(10000, 30); }, 9712.653, 1e-3},
        {"v350p", [] { return v350p(0); }, 0.972662, 1e-7},
        {"coriolis", [] { return coriolis(30); }, 0.5 * 1.45842e-4, 1e-11},
    };
    for (const Check &c : checks)
        EXPECT_NEAR(c.compute(), c.expected, c.tolerance) << c.name;
}

// The wrappers are the program's formulas in single precision, over the
// whole ocean range.
TEST(PWSeawater, FormulaExportsAreTheProgramsFormulas)
{
    for (float p : {0.0f, 1000.0f, 6000.0f})
        for (float t : {-1.5f, 4.0f, 28.0f})
            for (float s : {0.0f, 34.7f, 40.0f}) {
                EXPECT_FLOAT_EQ(adtg(p, t, s), float(adiabaticLapseRate(p, t, s)));
                EXPECT_FLOAT_EQ(EOS80(p, t, s), float(specificVolume(p, t, s)));
                // Compared in double, without the narrowing to float that the other lines apply to
                // the program's result.
                EXPECT_DOUBLE_EQ(sigma(p, t, s), densityAnomaly(p, t, s));
                EXPECT_FLOAT_EQ(SoundVel(p, t, s), float(soundSpeed(p, t, s)));
                EXPECT_FLOAT_EQ(cpsw(p, t, s), float(specificHeat(p, t, s)));
                EXPECT_FLOAT_EQ(theta(p, t, s, 0), float(potentialTemperature(p, t, s, 0)));
            }
    // 9712.653 m at latitude 30 is the depth the check values give for 10000 dbar. Only agreement
    // with pressureFromDepth is tested here, not the return to 10000.
    EXPECT_FLOAT_EQ(calPress(9712.653f, 30), float(pressureFromDepth(9712.653f, 30)));
    float azimuth = -1;
    double az = 0;
    EXPECT_FLOAT_EQ(distance(10, 50, 12, 51, &azimuth), float(distanceAndAzimuth(10, 50, 12, 51, &az)));
    EXPECT_FLOAT_EQ(azimuth, float(az));
    // Straight north: 111.194929 km per degree, azimuth 90.
    EXPECT_FLOAT_EQ(distance(20, 10, 20, 11, &azimuth), 111.194929f);
    // The angle is not a compass bearing, which would be 0 for due north. The arguments are
    // longitude, latitude, longitude, latitude: only the second latitude differs in this call.
    EXPECT_FLOAT_EQ(azimuth, 90.0f);
}

TEST(PWSeawater, GasesAndGravity)
{
    // 43.53 umol/kg per ml/l of Weiss's fit (the program's own conversion
    // gives 275.309 here).
    EXPECT_NEAR(o2sat(10, 35), 275.045, 1e-3);
    for (int kind = 0; kind < 5; ++kind) {
        // The third argument multiplies the solubility, so passing 1 further down yields the
        // solubility itself.
        EXPECT_FLOAT_EQ(CFCSaturation(10, 35, 2.5e-10f, kind), float(gasSolubility(10, 35, kind) * 2.5e-10))
            << kind;
        // Without salinity the solubility depends on temperature only.
        const double x = 283.15 / 100.0;
        // One row per kind, in the order of the kind index. The columns are the constant and the
        // factors of 100/T, ln(T/100) and (T/100) squared, with T in kelvin; a zero in the last
        // column means that the fit has no squared term.
        const double table[5][4] = {{-232.0411, 322.5546, 120.4956, -1.39165},
                                    {-220.212, 301.8695, 114.8533, -1.39165},
                                    {-149.163, 228.998, 63.0162, 0},
                                    {-231.902, 322.915, 119.111, -1.3917},
                                    {-68.8862, 101.4956, 28.7314, 0}};
        const double *a = table[kind];
        // The quotient is compared with 1 instead of taking a difference, which makes the
        // tolerance relative: the solubilities are small numbers and differ in size between the
        // kinds.
        EXPECT_NEAR(CFCSaturation(10, 0, 1, kind) / std::exp(a[0] + a[1] / x + a[2] * std::log(x) + a[3] * x * x),
                    1.0, 1e-6)
            << kind;
    }
    // A kind outside 0 to 4 gives the missing value instead of reading some other gas's
    // coefficients.
    EXPECT_EQ(CFCSaturation(10, 35, 1, 7), xmiss);
    EXPECT_FLOAT_EQ(gravity(0), 9.780318f);
    EXPECT_FLOAT_EQ(gravity(-45), gravity(45));
    // At the pole the latitude terms add up to 5.3024e-3, so gravity grows from 9.780318 at the
    // equator to about 9.83218 m/s2.
    EXPECT_NEAR(gravity(90), 9.780318 * (1 + 5.3024e-3), 1e-6);
}

// Set 1 at S 35, 25 degC: the values of the program's carbonate tests.
TEST(PWSeawater, EquilibriumConstantsOfSetOne)
{
    double K1, K2, KW, KS, KF, KB, K0, tf;
    CO2EquConst(1, 25, 35, &K1, &K2, &KW, &KS, &KF, &KB, &K0, &tf);
    EXPECT_NEAR(std::log(K0), -3.5617, 5e-5);
    EXPECT_NEAR(std::log(KB), -19.7964, 5e-5);
    EXPECT_NEAR(std::log(KS), -2.30, 5e-3);
    EXPECT_NEAR(std::log(KW), -30.434, 0.015);
    // K1 and K2 are compared as pK, the negative base-10 logarithm, while the constants above use
    // natural logarithms. A pK of 5.837 is a K1 of about 1.455e-6.
    EXPECT_NEAR(-std::log10(K1), 5.837, 5e-4);
    EXPECT_NEAR(-std::log10(K2), 8.955, 5e-3);
    // The value is proportional to absolute temperature: 1.6e-9 at 293.15 K becomes about
    // 1.6273e-9 at 298.15 K.
    EXPECT_NEAR(tf, 1.6e-9 * 298.15 / 293.15, 1e-20);
    // Only 1 selects the first set.
    double k[8], first[8];
    CO2EquConst(1, 10, 34, &first[0], &first[1], &first[2], &first[3], &first[4], &first[5], &first[6], &first[7]);
    // Set 2 serves as the reference for every other number, so 0 and 3 must repeat its eight
    // results exactly. Slot 0 is K1, which has to differ from set 1; slot 6 is K0, which must not.
    for (int set : {0, 2, 3}) {
        CO2EquConst(set, 10, 34, &k[0], &k[1], &k[2], &k[3], &k[4], &k[5], &k[6], &k[7]);
        EXPECT_NE(k[0], first[0]) << set;
        double k2[8];
        CO2EquConst(2, 10, 34, &k2[0], &k2[1], &k2[2], &k2[3], &k2[4], &k2[5], &k2[6], &k2[7]);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(k[i], k2[i]) << set << " " << i;
        EXPECT_EQ(k[6], first[6]) << "K0 is common";
    }
}

// The carbonate system from DIC and alkalinity against scipy's brentq on
// the same alkalinity balance (carbonate, borate, water), set 1.
TEST(PWSeawater, CarbonateSystemAgainstScipy)
{
    float pH, pCO2, co2, hco3, co3;
    // The sixth argument is the value written to the outputs when nothing can be computed.
    CComp1(1, 25, 35, 2000, 2300, xmiss, &pH, &pCO2, &co2, &hco3, &co3);
    EXPECT_NEAR(pH, 8.0399, 1e-4);
    EXPECT_NEAR(pCO2, 391.7, 0.05);
    // The three carbon species must add up to the DIC that was put in, 2000.
    EXPECT_NEAR(co2 + hco3 + co3, 2000.0, 1e-2);

    // The fixed values come first so that they are still checked on a machine without scipy.
    if (!testsupport::pythonHas({QStringLiteral("scipy.optimize")}))
        GTEST_SKIP() << "python3-scipy not installed";
    struct Case
    {
        int set;
        float t, s, dic, alk;
    };
    // Set 0 takes the script's else branch just as set 2 does. The last case sits at the upper end
    // of what the limits test below accepts for temperature and alkalinity.
    const Case cases[] = {{1, 25, 35, 2000, 2300}, {1, 2, 34.5f, 2150, 2290}, {2, 28, 36, 1950, 2380},
                          {0, 10, 30, 1800, 2000}, {1, 45, 42, 4000, 4000}};
    QString literal = QStringLiteral("[");
    // Nine significant digits carry a float over to Python without loss, so both sides start from
    // the same input. The first case becomes "(1,25,35,2000,2300),"; Python accepts the comma left
    // after the last tuple.
    for (const Case &c : cases)
        literal += QStringLiteral("(%1,%2,%3,%4,%5),").arg(c.set).arg(double(c.t), 0, 'g', 9)
                       .arg(double(c.s), 0, 'g', 9).arg(double(c.dic), 0, 'g', 9).arg(double(c.alk), 0, 'g', 9);
    literal += QStringLiteral("]");
    // Set 1: Mehrbach et al. refitted by Dickson and Millero (1987), Millero
    // (1995) KW, Dickson (1990) KB; the other set the older fits of the
    // library; K0 of Weiss (1974); borate 4.106e-4 mol/kg at S 35
    // (Uppstroem 1974).
    const QString script = QStringLiteral(R"(import math
from scipy.optimize import brentq
for st, t, S, dic, alk in %1:
    T = t + 273.15; lnT = math.log(T); sq = math.sqrt(S)
    if st == 1:
        K1 = 10 ** -(3670.7 / T - 62.008 + 9.7944 * lnT - 0.0118 * S + 0.000116 * S * S)
        K2 = 10 ** -(1394.7 / T + 4.777 - 0.0184 * S + 0.000118 * S * S)
        KW = math.exp(148.9652 - 13847.26 / T - 23.6521 * lnT + (118.67 / T - 5.977 + 1.0495 * lnT) * sq - 0.01615 * S)
        KB = math.exp((-8966.9 - 2890.53 * sq - 77.942 * S + 1.728 * S ** 1.5 - 0.0996 * S * S) / T + 148.0248
                      + 137.1942 * sq + 1.62142 * S - (24.4344 + 25.085 * sq + 0.2474 * S) * lnT + 0.053105 * sq * T)
    else:
        K1 = 10 ** -(6320.18 / T - 126.3405 + 19.568 * lnT + (19.894 - 840.39 / T - 3.0189 * lnT) * sq + 0.00679 * S)
        K2 = 10 ** -(5143.69 / T - 90.1833 + 14.613 * lnT + (17.176 - 690.59 / T - 2.6719 * lnT) * sq + 0.02169 * S)
        KW = 10 ** -(3441 / T + 2.241 - 0.09415 * sq)
        KB = 10 ** -(1030.5 / T + 5.5076 - 0.015469 * S + 0.00015339 * S * S)
    K0 = math.exp(9345.17 / T - 60.2409 + 23.3585 * math.log(T / 100) + S * (0.023517 - 0.00023656 * T + 4.7036e-7 * T * T))
    TB = S * 4.106e-4 / 35; TC = dic * 1e-6; TA = alk * 1e-6
    def f(pH):
        h = 10 ** -pH
        return TA - TC * (K1 / h) * (1 + 2 * K2 / h) / (1 + (K1 / h) * (1 + K2 / h)) - TB / (h / KB + 1) - KW / h + h
    pH = brentq(f, 6, 10, xtol=1e-13)
    h = 10 ** -pH
    co2 = dic / (K1 * K2 / h / h + K1 / h + 1)
    print(pH, co2 / K0, co2, dic / (K2 / h + h / K1 + 1), dic / (h * h / (K1 * K2) + h / K2 + 1))
)").arg(literal);
    bool ok = false;
    const std::vector<double> ref = testsupport::runPythonNumbers(script, &ok);
    ASSERT_TRUE(ok);
    // The script prints five numbers per case: pH, pCO2, CO2, HCO3, CO3. Case i therefore starts
    // at index 5 * i, and pCO2 of case 2 is ref[11]. The size must be right before the loop
    // indexes up to 24.
    ASSERT_EQ(ref.size(), std::size(cases) * 5);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        CComp1(c.set, c.t, c.s, c.dic, c.alk, xmiss, &pH, &pCO2, &co2, &hco3, &co3);
        // pH has an absolute tolerance of only a few float steps, which are about 1e-6 just above
        // 8. The other four are compared relative to their size.
        EXPECT_NEAR(pH, ref[i * 5], 2e-6) << i;
        EXPECT_NEAR(pCO2, ref[i * 5 + 1], 1e-5 * ref[i * 5 + 1]) << i;
        EXPECT_NEAR(co2, ref[i * 5 + 2], 1e-5 * ref[i * 5 + 2]) << i;
        EXPECT_NEAR(hco3, ref[i * 5 + 3], 1e-5 * ref[i * 5 + 3]) << i;
        EXPECT_NEAR(co3, ref[i * 5 + 4], 1e-5 * ref[i * 5 + 4]) << i;
    }
}

TEST(PWSeawater, CarbonateSystemLimits)
{
    struct Case
    {
        float t, s, dic, alk;
        bool computed;
    };
    // Rows come in pairs around a limit where possible: alkalinity 4000 passes and 4000.5 fails,
    // 45 degC passes and 45.1 fails. In the last row each input is acceptable alone, but at pH 10
    // ten units of carbon carry at most 20 of alkalinity, borate about 411 and hydroxide about
    // 606, far short of 4000.
    const Case cases[] = {
        {25, 35, 2000, 4000, true},    {25, 35, 2000, 4000.5f, false}, {45, 35, 2000, 2300, true},
        {45.1f, 35, 2000, 2300, false}, {-2.6f, 35, 2000, 2300, false}, {25, 42.1f, 2000, 2300, false},
        {25, 35, -1, 2300, false},      {25, 35, 2000, -1, false},
        // No pH in 6 to 10 balances alkalinity far beyond the carbon.
        {25, 35, 10, 4000, false},
    };
    for (const Case &c : cases) {
        // Starting from 1 shows whether an output was written at all. Passing -99 instead of xmiss
        // shows that the caller's own missing value is used.
        float pH = 1, pCO2 = 1, co2 = 1, hco3 = 1, co3 = 1;
        CComp1(1, c.t, c.s, c.dic, c.alk, -99.0f, &pH, &pCO2, &co2, &hco3, &co3);
        EXPECT_EQ(pH != -99.0f, c.computed) << c.t << " " << c.s << " " << c.dic << " " << c.alk;
        if (!c.computed) {
            // Failure is all or nothing: no output may keep a partial result when pH is missing.
            EXPECT_TRUE(pCO2 == -99.0f && co2 == -99.0f && hco3 == -99.0f && co3 == -99.0f);
        }
    }
}

} // namespace

} // namespace seawater_test
