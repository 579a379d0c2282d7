// Gas solubilities against the published fits and python3-gsw.

#include "gassolubility.h"
#include "missingvalues.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace gassolubility_test {

namespace {

// ln F at 10 degC, S 35 from the published coefficients: Warner and Weiss
// (1985) Table 5 for CFC-11 and CFC-12 (mol/(kg atm)), Bullister et al.
// (2002) for SF6.
TEST(GasSolubility, PublishedValuesAtTenDegrees)
{
    EXPECT_NEAR(std::log(gasSolubility(10, 35, GasCfc11)), -4.2291, 5e-5);
    EXPECT_NEAR(std::log(gasSolubility(10, 35, GasCfc12)), -5.5695, 5e-5);
    EXPECT_NEAR(std::log(gasSolubility(10, 35, GasSf6)), -8.2277, 5e-5);
    EXPECT_EQ(gasSolubility(10, 35, -1), HUX::MissingValue);
    EXPECT_EQ(gasSolubility(10, 35, TraceGasCount), HUX::MissingValue);
}

TEST(GasSolubility, ColderAndFresherWaterHoldsMore)
{
    for (int gas = 0; gas < TraceGasCount; ++gas) {
        EXPECT_GT(gasSolubility(0, 35, gas), gasSolubility(20, 35, gas)) << gas;
        EXPECT_GT(gasSolubility(10, 30, gas), gasSolubility(10, 38, gas)) << gas;
    }
}

TEST(GasSolubility, ConcentrationAndSaturationAreInverse)
{
    for (int gas = 0; gas < TraceGasCount; ++gas) {
        const double c = concentrationFromSaturation(4, 34.5, 250, gas);
        EXPECT_DOUBLE_EQ(c, gasSolubility(4, 34.5, gas) * 250) << gas;
        EXPECT_NEAR(saturationFromConcentration(4, 34.5, c, gas), 250, 1e-9) << gas;
    }
}

// Weiss (1970) at 10 degC, S 35: 6.3147 ml/l, times 44.661 / 1.025.
TEST(OxygenSaturation, WeissCheckValue)
{
    EXPECT_NEAR(oxygenSaturation(10, 35), 275.309, 1e-3);
}

// Garcia and Gordon (1992) as python3-gsw computes it (O2sol_SP_pt, with
// the density of the sample) differs from Weiss's fit with a fixed density
// by well under one percent over the ocean range.
TEST(OxygenSaturation, WithinOnePercentOfGarciaAndGordon)
{
    if (!testsupport::pythonHas({QStringLiteral("gsw")}))
        GTEST_SKIP() << "python3-gsw not installed";
    std::vector<double> ts, ss;
    for (double t = 0; t <= 30; t += 5)
        for (double s = 30; s <= 37; s += 1) {
            ts.push_back(t);
            ss.push_back(s);
        }
    bool ok = false;
    const std::vector<double> ref = testsupport::runPythonNumbers(
        QStringLiteral("import gsw\nfor s, t in zip(%1, %2):\n    print(gsw.O2sol_SP_pt(s, t))\n")
            .arg(testsupport::pythonList(ss), testsupport::pythonList(ts)),
        &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(ref.size(), ts.size());
    for (size_t i = 0; i < ts.size(); ++i)
        EXPECT_NEAR(oxygenSaturation(ts[i], ss[i]) / ref[i], 1.0, 0.01)
            << "t " << ts[i] << " S " << ss[i];
}

} // namespace

} // namespace gassolubility_test
