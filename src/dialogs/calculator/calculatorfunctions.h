#ifndef CALCULATORFUNCTIONS_H
#define CALCULATORFUNCTIONS_H

// The vocabulary of the ocean calculator: its 27 input quantities, the 67
// functions it can offer in their fixed order (the function index is the
// position, persisted as "FunctionID") and the carbonate families whose
// variant for the current carbon input pair fills eleven of those positions.
// Every function evaluates from the seawater formula library; a function that
// cannot compute gives the missing value -1e10.

#include <QString>
#include <QStringList>
#include <QVector>

// The input quantities; the index is the input kind.
enum CalculatorInputKind {
    InDepth = 0,
    InPressure = 1,
    InTime = 2,
    InDayOfYear = 3,
    // Pressure or depth by the vertical-coordinate setting.
    InVertical = 4,
    InTemperature = 5,
    InPotentialTemperature = 6,
    InPracticalSalinity = 7,
    InOxygen = 8,
    InGasConcentration = 9,
    InMixingRatio = 10,
    InDic = 11,
    InAlk = 12,
    InPhosphate = 13,
    InSilicate = 14,
    InLongitude = 15,
    InLatitude = 16,
    InReferencePressure = 17,
    InGasConcentrationFemto = 18,
    InFco2 = 19,
    InPco2 = 20,
    InPh = 21,
    InInputPressure = 22,
    InInputTemperature = 23,
    InAbsoluteSalinity = 24,
    InConservativeTemperature = 25,
    InConductivity = 26,
    CalculatorInputKindCount = 27
};

// Positions in the option array handed to every evaluation.
enum CalculatorOption {
    OptVerticalCoordinate = 0, // 0 pressure, 1 depth
    OptCarbonInputPair = 1,    // 0 .. 8
    OptEquilibriumConstants = 2,
    OptInputPhScale = 3,
    OptOutputPhScale = 4,
    CalculatorOptionCount = 5
};

struct CalculatorOptions
{
    int values[CalculatorOptionCount] = {0, 0, 3, 0, 0};
};

// One value per input of the function, in input order; the result or -1e10.
typedef double (*CalculatorCallback)(const double *values, const int *options);

struct CalculatorFunction
{
    int kind = -1;
    // With the text markup codes; textCodesToUnicode shows it.
    QString name;
    QString description;
    QVector<int> inputs;
    // None: the function is not offered.
    CalculatorCallback evaluate = nullptr;
};

namespace Calculator {

constexpr int FunctionCount = 67;
constexpr int CarbonPairCount = 9;
constexpr int CarbonFamilyCount = 11;
constexpr double Missing = -1e10;
// Sweeps beyond this many combinations are refused: the table goes to the
// clipboard as one text.
constexpr double MaxCombinations = 1e6;

} // namespace Calculator

// The 27 labels in kind order; kind 4 says "Depth [m]" when verticalCoordinate
// is not 0.
QStringList calculatorInputLabels(int verticalCoordinate);

// The eleven carbonate families, nine variants each in pair order 0 .. 8.
QVector<QVector<CalculatorFunction>> calculatorCarbonateFamilies();
// The function-list index of each family's quantity.
int carbonateFamilyFunctionIndex(int family);

// The 67 functions for the salinity input type (0 practical, 1 absolute);
// at each carbonate position the family's variant of the pair (an empty
// entry without evaluation for a pair outside 0 .. 8).
QVector<CalculatorFunction> calculatorCatalogue(int salinityInputType, int carbonInputPair,
                                                const QVector<QVector<CalculatorFunction>> &families);

// The carbonate engine: values hold the inputs of the pair's variant (Z, T,
// SP, PO4, SI, the pair's two members, then input pressure and temperature);
// options the calculator options. False when the pair is outside 0 .. 8 or the
// solver refuses its inputs.
bool computeCarbonateSystem(const double *values, const int *options, double *pH, double *fco2,
                            double *pco2, double *co2, double *hco3, double *co3,
                            double *omegaAragonite, double *omegaCalcite, double *dic,
                            double *alk);

// The sea pressure of the vertical input: itself, or the depth converted at
// latitude 0.
double calculatorPressure(double z, const int *options);

// Where the neutral-density function finds "llp.fdt" and "stga.fdt" (a folder
// path ending in a separator); the calculator sets it from the installation.
void setCalculatorNeutralDensityFolder(const QString &folder);
QString calculatorNeutralDensityFolder();

#endif
