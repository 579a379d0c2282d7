// The carbonate families of the calculator against the scipy solver of the
// carbonate tests (tests/data/derived/carbonate_reference.py, written from
// the published equations), and the neutral density against the check value
// of Jackett and McDougall (1997).

#include "calculatorfunctions.h"
#include "testsupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace calculatorcarbonate_test {

namespace {

// The value an evaluate function gives when it has no result; the tests compare it exactly,
// without a tolerance.
constexpr double M = Calculator::Missing;

// Function indices of the families' quantities.
enum { Alk = 2, Co2 = 25, Co3 = 26, Dic = 31, Fco2 = 32, Hco3 = 35, OmegaA = 41, OmegaC = 42,
       Pco2 = 45, Ph = 46, Revelle = 54 };

// Runs the given python lines with the reference module imported as c and returns the numbers they
// print, in printing order. Folder and body go in through one arg call, so a percent sign followed
// by a digit in the body is not replaced. Check ok before indexing the result.
std::vector<double> reference(const QString &body, bool *ok)
{
    // The import needs the folder that holds the script on sys.path, not the path of the script
    // itself.
    const QString folder =
        QFileInfo(testsupport::dataPath(QStringLiteral("derived/carbonate_reference.py"))).absolutePath();
    return testsupport::runPythonNumbers(QStringLiteral("import sys\nsys.dont_write_bytecode = True\n"
                                                        "sys.path.insert(0, '%1')\n"
                                                        "import carbonate_reference as c\n%2\n")
                                             .arg(folder, body),
                                         ok);
}

// Evaluates one function of the catalogue for one input pair. The families are built once per
// Calc, because every call assembles the catalogue from them anew.
struct Calc
{
    QVector<QVector<CalculatorFunction>> families = calculatorCarbonateFamilies();
    CalculatorOptions options;

    // The values are pressure, temperature, salinity, the two nutrients and the two members of the
    // pair. Pairs 1 to 8 also take the pressure and temperature of the measurement, so pair 0
    // needs seven values and the others nine. A result of 12345.0 means that the pair does not
    // offer the function, which differs from Missing, an offered function without a result.
    double operator()(int pair, int function, const std::vector<double> &values)
    {
        // The pair is needed twice: the catalogue picks names and inputs by it, and the evaluation
        // reads it from the options. Both must agree.
        options.values[OptCarbonInputPair] = pair;
        const CalculatorFunction f = calculatorCatalogue(0, pair, families)[function];
        if (!f.evaluate)
            return 12345.0;
        // The evaluation gets a bare pointer and cannot tell how many values follow, so the number
        // is compared here.
        EXPECT_EQ(size_t(f.inputs.size()), values.size()) << f.name.toStdString();
        return f.evaluate(values.data(), options.values);
    }
};

// 0 dbar, 25 degC, SP 35, no nutrients, ALK 2300, DIC 2000, best-practice
// constants, total scale.
TEST(CalculatorCarbonate, AlkalinityAndDicAgainstReference)
{
    if (!testsupport::pythonHas({QStringLiteral("scipy.optimize")}))
        GTEST_SKIP() << "python3-scipy not installed";
    bool ok = false;
    // The script prints the solver's eight results and then a Revelle factor as the ninth. That
    // one is a difference quotient: DIC is raised by a factor of 1.0001, and the relative change
    // of fCO2 (r[1]) is divided by 1e-4.
    const std::vector<double> ref = reference(
        QStringLiteral("r = c.solve(2300, 2000, 0, 0, 0, 25, 35, 3, 0)\nprint(*r)\n"
                       "f2 = c.solve(2300, 2000 * 1.0001, 0, 0, 0, 25, 35, 3, 0)[1]\n"
                       "print((f2 - r[1]) * 1e4 / r[1])\n"),
        &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(ref.size(), 9u);
    Calc calc;
    const std::vector<double> in{0, 25, 35, 0, 0, 2300, 2000};
    EXPECT_NEAR(calc(0, Ph, in), 8.0458, 2e-4);
    EXPECT_NEAR(calc(0, Ph, in), ref[0], 2e-4);
    EXPECT_NEAR(calc(0, Fco2, in), 395.79, 0.2);
    EXPECT_NEAR(calc(0, Fco2, in), ref[1], 0.2);
    EXPECT_NEAR(calc(0, Pco2, in), ref[2], 0.2);
    EXPECT_NEAR(calc(0, Co2, in), ref[3], 0.01);
    EXPECT_NEAR(calc(0, Hco3, in), ref[4], 0.1);
    EXPECT_NEAR(calc(0, Co3, in), ref[5], 0.1);
    EXPECT_NEAR(calc(0, OmegaC, in), ref[6], 1e-3);
    EXPECT_NEAR(calc(0, OmegaA, in), ref[7], 1e-3);
    // The bound is 1 % of the reference, which comes from a finite DIC step and not from a
    // derivative.
    EXPECT_NEAR(calc(0, Revelle, in), ref[8], 0.01 * ref[8]);
    // The pair's own members are not offered.
    EXPECT_EQ(calc(0, Alk, in), 12345.0);
    EXPECT_EQ(calc(0, Dic, in), 12345.0);
}

// Every pair, given as the direct solution has it (measured at 0 dbar and
// 25 degC), gives back the alkalinity and DIC, and the Revelle factor.
TEST(CalculatorCarbonate, EveryPairReturnsAlkalinityAndDic)
{
    Calc calc;
    const std::vector<double> base{0, 25, 35, 0, 0};
    std::vector<double> direct = base;
    direct.insert(direct.end(), {2300, 2000});
    const double pH = calc(0, Ph, direct), fco2 = calc(0, Fco2, direct), pco2 = calc(0, Pco2, direct);
    const double revelle = calc(0, Revelle, direct);
    // pH is an input of several pairs below, so a missing one would make their failures
    // meaningless.
    ASSERT_NE(pH, M);
    struct PairCase
    {
        int pair;
        double a, b;
    };
    // The values stand in the order in which the pair names its members. Pairs 1, 2 and 6 contain
    // the alkalinity and pairs 3, 4 and 7 the DIC, so each of these can return only the other one;
    // pairs 5 and 8 return both.
    const PairCase pairs[] = {{1, 2300, pH},  {2, 2300, fco2}, {3, 2000, pH}, {4, 2000, fco2},
                              {5, fco2, pH},  {6, 2300, pco2}, {7, 2000, pco2}, {8, pco2, pH}};
    for (const PairCase &c : pairs) {
        std::vector<double> in = base;
        in.insert(in.end(), {c.a, c.b, 0, 25});
        const double alk = calc(c.pair, Alk, in);
        const double dic = calc(c.pair, Dic, in);
        if (alk != 12345.0) {
            EXPECT_NEAR(alk, 2300, 0.01) << "pair " << c.pair;
        }
        if (dic != 12345.0) {
            EXPECT_NEAR(dic, 2000, 0.01) << "pair " << c.pair;
        }
        EXPECT_NEAR(calc(c.pair, Revelle, in), revelle, 0.01 * revelle) << "pair " << c.pair;
    }
    // Measured at 2000 dbar and 3 degC, the state at the surface is the same.
    std::vector<double> cold = base;
    // Index 0 is the pressure and index 1 the temperature.
    cold[1] = 3;
    cold[0] = 2000;
    cold.insert(cold.end(), {2300, 2000});
    const double coldPh = calc(0, Ph, cold);
    std::vector<double> in = base;
    // The output state stays at 0 dbar and 25 degC, while the last two values say that the pH was
    // measured at 2000 dbar and 3 degC. Alkalinity and DIC do not change between the two states,
    // so the surface fCO2 must equal that of the direct solution.
    in.insert(in.end(), {2000, coldPh, 2000, 3});
    EXPECT_NEAR(calc(3, Alk, in), 2300, 0.01);
    EXPECT_NEAR(calc(3, Fco2, in), fco2, 0.01);
}

TEST(CalculatorCarbonate, InputsAndRefusals)
{
    Calc calc;
    const QVector<CalculatorFunction> list = calculatorCatalogue(0, 6, calc.families);
    EXPECT_EQ(list[Co2].name, QStringLiteral("CO2*(ALK,pCO2) [umol/kg]"));
    ASSERT_EQ(list[Co2].inputs.size(), 9);
    const QStringList labels = calculatorInputLabels(0);
    EXPECT_EQ(labels[list[Co2].inputs[7]], QStringLiteral("Input Pressure [dbar]"));
    EXPECT_EQ(labels[list[Co2].inputs[8]], QStringLiteral("Input Temperature [degC]"));
    EXPECT_EQ(list[Co2].description,
              QStringLiteral("CO2* for seawater at given Pressure/Depth, Temperature, Salinity, Total "
                             "Alkalinity, pCO2, Phospate, and Silicate."));
    EXPECT_EQ(calculatorCatalogue(0, 4, calc.families)[Ph].name, QStringLiteral("pH(DIC,fCO2)"));
    // The pCO2 is the fCO2 times the fugacity ratio at the input temperature.
    const std::vector<double> viaF{0, 25, 35, 0, 0, 2300, 400, 0, 10};
    // Both quotients use the same sample at 10 degC, the input temperature of viaF and viaP, and
    // not at the output temperature of 25 degC.
    const double ratio = calc(0, Pco2, {0, 10, 35, 0, 0, 2300, 2000}) / calc(0, Fco2, {0, 10, 35, 0, 0, 2300, 2000});
    const std::vector<double> viaP{0, 25, 35, 0, 0, 2300, 400 * ratio, 0, 10};
    EXPECT_NEAR(calc(6, Dic, viaP), calc(2, Dic, viaF), 1e-6);

    // A pH of 9.5 is outside every solver's range.
    const std::vector<double> high{0, 25, 35, 0, 0, 2300, 9.5, 0, 25};
    // Alk and Ph are left out because they are the members of pair 1 and would give 12345.0
    // instead of Missing.
    for (int f : {Co2, Co3, Dic, Fco2, Hco3, OmegaA, OmegaC, Pco2, Revelle})
        EXPECT_EQ(calc(1, f, high), M) << f;
    // A pair beyond the table gives nothing, whatever the inputs.
    double out[10];
    const double values[] = {0, 25, 35, 0, 0, 2300, 2000, 0, 25};
    CalculatorOptions o;
    // The last pair of the table is 8.
    o.values[OptCarbonInputPair] = 9;
    EXPECT_FALSE(computeCarbonateSystem(values, o.values, &out[0], &out[1], &out[2], &out[3], &out[4],
                                        &out[5], &out[6], &out[7], &out[8], &out[9]));
}

TEST(CalculatorNeutralDensity, CheckValueAndMissingData)
{
    const QString folder = testsupport::sharedDataPath(QStringLiteral("gamma_n/"));
    const QVector<CalculatorFunction> list = calculatorCatalogue(0, 0, calculatorCarbonateFamilies());
    CalculatorOptions o;
    const double in[] = {1, 12.25, 35.066, 187.317, -41.6667};
    // The folder that does not exist comes first, so this half also runs where the data are not
    // installed. The check value further down then needs the data to be read from the new folder
    // after the failed attempt.
    setCalculatorNeutralDensityFolder(QStringLiteral("/nonexistent/gamma_n/"));
    EXPECT_EQ(list[40].evaluate(in, o.values), M);
    if (!QFileInfo::exists(folder + QStringLiteral("stga.fdt")))
        GTEST_SKIP() << "no neutral-density data in " << folder.toStdString();
    setCalculatorNeutralDensityFolder(folder);
    EXPECT_NEAR(list[40].evaluate(in, o.values), 26.6572, 1e-4);
}

} // namespace

} // namespace calculatorcarbonate_test
