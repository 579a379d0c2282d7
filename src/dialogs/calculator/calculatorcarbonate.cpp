// The carbonate quantities of the calculator: one family per quantity with
// a variant per carbon input pair, all evaluated by one engine that turns
// the pair into the whole system through the carbonate solvers.

#include "calculatorfunctions.h"

#include "carbonate.h"
#include "drvdvartypes.h"

using namespace DRVDVART;

namespace {

// Stands for "no value" in this file: a quantity that cannot be computed is returned as M, and
// callers test for it by exact comparison.
constexpr double M = Calculator::Missing;

// A carbon input pair: the text shown in the row name and the two input kinds, in the order their
// values arrive, first in v[5] and second in v[6]. The position in Pairs is the pair number that
// computeCarbonateSystem switches on, so reordering the table would send values to the wrong
// solver.
struct Pair
{
    const char *text;
    int first;
    int second; // -1: the pair has no input pressure and temperature
};

// By carbonInputPair value.
const Pair Pairs[Calculator::CarbonPairCount] = {
    {"ALK,DIC", InAlk, InDic},    {"ALK,pH", InAlk, InPh},       {"ALK,fCO2", InAlk, InFco2},
    {"DIC,pH", InDic, InPh},      {"DIC,fCO2", InDic, InFco2},   {"fCO2,pH", InFco2, InPh},
    {"ALK,pCO2", InAlk, InPco2},  {"DIC,pCO2", InDic, InPco2},   {"pCO2,pH", InPco2, InPh},
};

// The values index the callbacks array in callbackOf, so both have to keep the same order.
enum Output { OutAlk, OutCo2, OutCo3, OutDic, OutFco2, OutHco3, OutOmegaA, OutOmegaC, OutPco2, OutPh, OutRevelle };

struct Family
{
    int kind;
    const char *stem;
    const char *unit;
    const char *phrase;
    Output output;
    // Pairs without an evaluation (the quantity is one of the pair).
    QVector<int> none;
};

// The row position is the family number that the catalogue and carbonateFamilyFunctionIndex also
// use. Each none list names the pairs that already contain the quantity: Alkalinity excludes 0, 1,
// 2 and 6, the four pairs with ALK. The table is built on the first call and lives on, so the
// reference stays valid; i is not range-checked.
const Family &family(int i)
{
    static const Family families[Calculator::CarbonFamilyCount] = {
        {TALK_ANYP, "Alkalinity", " [umol/kg]", "Total Alkalinity", OutAlk, {0, 1, 2, 6}},
        {CO2_ANYP, "CO2*", " [umol/kg]", "CO2*", OutCo2, {}},
        {CO3_ANYP, "CO3--", " [umol/kg]", "CO3--", OutCo3, {}},
        {TCO2_ANYP, "DIC", " [umol/kg]", "Dissolved Inorganic Carbon", OutDic, {0, 3, 4, 7}},
        {FCO2_ANYP, "fCO2", " [uatm]", "Fugacity fCO2", OutFco2, {2, 4, 5}},
        {HCO3_ANYP, "HCO3-", " [umol/kg]", "HCO3-", OutHco3, {}},
        {OMEGAA_ANYP, "Omega_A", "", "Aragonite solubility ratio", OutOmegaA, {}},
        {OMEGAC_ANYP, "Omega_C", "", "Calcite solubility ratio", OutOmegaC, {}},
        {PCO2_ANYP, "pCO2", " [uatm]", "Partial Pressure pCO2", OutPco2, {6, 7, 8}},
        {PH_ANYP, "pH", "", "pH [total scale]", OutPh, {1, 3, 5, 8}},
        {REVELLEFAC_ANYP, "Revelle Factor", "", "Revelle Factor", OutRevelle, {}},
    };
    return families[i];
}

// The default branch stands for InPco2, the one remaining kind that occurs in Pairs.
QString memberWord(int kind)
{
    switch (kind) {
    case InAlk:
        return QStringLiteral("Total Alkalinity");
    case InDic:
        return QStringLiteral("Dissolved Inorganic Carbon");
    case InPh:
        return QStringLiteral("pH");
    case InFco2:
        return QStringLiteral("fCO2");
    default:
        return QStringLiteral("pCO2");
    }
}

// Fixes the layout that computeCarbonateSystem reads by position: v[0] to v[4] are common to all
// pairs, v[5] and v[6] hold the pair.
QVector<int> pairInputs(int pair)
{
    QVector<int> inputs{InVertical, InTemperature, InPracticalSalinity, InPhosphate, InSilicate,
                        Pairs[pair].first, Pairs[pair].second};
    // ALK,DIC needs no measuring conditions and stops at seven values; the other pairs add the
    // pressure and temperature of the measurement as v[7] and v[8].
    if (pair != 0)
        inputs << InInputPressure << InInputTemperature;
    return inputs;
}

struct Solved
{
    double pH = M, fco2 = M, pco2 = M, co2 = M, hco3 = M, co3 = M, omegaA = M, omegaC = M, dic = M, alk = M;
};

bool solve(const double *v, const int *o, Solved &s)
{
    return computeCarbonateSystem(v, o, &s.pH, &s.fco2, &s.pco2, &s.co2, &s.hco3, &s.co3, &s.omegaA,
                                  &s.omegaC, &s.dic, &s.alk);
}

// Finds the Revelle factor numerically: it solves the system once, raises DIC by 0.01 % at
// unchanged alkalinity, solves again and compares the two fCO2 values.
double revelle(const double *v, const int *o)
{
    Solved s;
    if (!solve(v, o, s) || s.fco2 == M || s.fco2 == 0.0)
        return M;
    // solve does not hand back the pressure it used, so it is derived again for the second
    // solution.
    const double p = calculatorPressure(v[0], o);
    CarbonSystem again;
    if (!carbonFromAlkDic(s.alk, 1.0001 * s.dic, v[3], v[4], p, v[1], v[2], M, &again,
                          o[OptEquilibriumConstants], o[OptOutputPhScale]))
        return M;
    // The relative change of fCO2 over the relative change of DIC, where dividing by 0.0001 is the
    // factor 10000. If fCO2 rises from 400 to 400.4, the result is 0.4 * 10000 / 400 = 10. The
    // test for zero above protects this division.
    return (again.fco2 - s.fco2) * 10000.0 / s.fco2;
}

// One instantiation per output yields plain function pointers that need no further argument to
// know their quantity. Each call solves the whole system and picks one member.
template <Output Out> double carbonValue(const double *v, const int *o)
{
    if (Out == OutRevelle)
        return revelle(v, o);
    Solved s;
    if (!solve(v, o, s))
        return M;
    switch (Out) {
    case OutAlk:
        return s.alk;
    case OutCo2:
        return s.co2;
    case OutCo3:
        return s.co3;
    case OutDic:
        return s.dic;
    case OutFco2:
        return s.fco2;
    case OutHco3:
        return s.hco3;
    case OutOmegaA:
        return s.omegaA;
    case OutOmegaC:
        return s.omegaC;
    case OutPco2:
        return s.pco2;
    case OutPh:
        return s.pH;
    default:
        return M;
    }
}

CalculatorCallback callbackOf(Output out)
{
    static const CalculatorCallback callbacks[] = {
        carbonValue<OutAlk>,    carbonValue<OutCo2>,    carbonValue<OutCo3>, carbonValue<OutDic>,
        carbonValue<OutFco2>,   carbonValue<OutHco3>,   carbonValue<OutOmegaA>, carbonValue<OutOmegaC>,
        carbonValue<OutPco2>,   carbonValue<OutPh>,     carbonValue<OutRevelle>,
    };
    return callbacks[out];
}

} // namespace

// The outer index is the family, the inner one the carbon input pair, so families[f][v] can be
// addressed directly.
QVector<QVector<CalculatorFunction>> calculatorCarbonateFamilies()
{
    QVector<QVector<CalculatorFunction>> families;
    for (int f = 0; f < Calculator::CarbonFamilyCount; ++f) {
        const Family &fam = family(f);
        QVector<CalculatorFunction> variants;
        for (int v = 0; v < Calculator::CarbonPairCount; ++v) {
            const Pair &pair = Pairs[v];
            CalculatorFunction e;
            e.kind = fam.kind;
            // Family 0 with pair 3 gives "Alkalinity(DIC,pH) [umol/kg]".
            e.name = QLatin1String(fam.stem) + QLatin1Char('(') + QLatin1String(pair.text) + QLatin1Char(')')
                     + QLatin1String(fam.unit);
            e.description = QLatin1String(fam.phrase)
                            + QStringLiteral(" for seawater at given Pressure/Depth, Temperature, Salinity, ")
                            + memberWord(pair.first) + QStringLiteral(", ") + memberWord(pair.second)
                            + QStringLiteral(", Phospate, and Silicate.");
            e.inputs = pairInputs(v);
            // A pair that contains the quantity keeps its row but gets a null callback; leaving
            // the row out would shift the later pairs. Code that runs a row has to test evaluate
            // first.
            e.evaluate = fam.none.contains(v) ? nullptr : callbackOf(fam.output);
            variants << e;
        }
        families << variants;
    }
    return families;
}

// Picks the solver for the pair and copies its result to the ten outputs, which must all be valid
// pointers. An invalid pair number returns false before anything is written.
bool computeCarbonateSystem(const double *v, const int *o, double *pH, double *fco2, double *pco2,
                            double *co2, double *hco3, double *co3, double *omegaAragonite,
                            double *omegaCalcite, double *dic, double *alk)
{
    const double p = calculatorPressure(v[0], o);
    const int pair = o[OptCarbonInputPair];
    if (pair < 0 || pair >= Calculator::CarbonPairCount)
        return false;
    const double t = v[1], S = v[2], po4 = v[3], si = v[4];
    const int constants = o[OptEquilibriumConstants];
    const int inScale = o[OptInputPhScale];
    const int outScale = o[OptOutputPhScale];
    // The value list of pair 0 ends at v[6], so v[7] and v[8] must not be read for it.
    const double pIn = pair != 0 ? v[7] : 0.0;
    const double tIn = pair != 0 ? v[8] : 0.0;
    // The solvers refuse a missing pressure, as every pressure outside their range.
    CarbonSystem r;
    bool ok = false;
    switch (pair) {
    case 0:
        ok = carbonFromAlkDic(v[5], v[6], po4, si, p, t, S, M, &r, constants, outScale);
        // The given members of the pair are copied into the result, so alkalinity and DIC are
        // returned exactly as entered. The other cases do the same for the one they were given.
        r.alkalinity = v[5];
        r.dic = v[6];
        break;
    case 1:
        ok = carbonFromAlkPh(v[5], v[6], pIn, tIn, inScale, po4, si, p, t, S, M, &r, constants, outScale);
        r.alkalinity = v[5];
        break;
    case 2:
    case 6: {
        // Pair 6 shares the fCO2 solver, so its pCO2 is first converted at the input temperature,
        // where it was measured. With a ratio of 1.004, a pCO2 of 401.6 becomes an fCO2 of 400.
        const double f = pair == 6 ? v[6] / pco2FugacityRatio(tIn) : v[6];
        ok = carbonFromAlkFco2(v[5], f, pIn, tIn, po4, si, p, t, S, M, &r, constants, outScale);
        r.alkalinity = v[5];
        break;
    }
    case 3:
        ok = carbonFromDicPh(v[5], v[6], pIn, tIn, inScale, po4, si, p, t, S, M, &r, constants, outScale);
        r.dic = v[5];
        break;
    case 4:
    case 7: {
        const double f = pair == 7 ? v[6] / pco2FugacityRatio(tIn) : v[6];
        ok = carbonFromDicFco2(v[5], f, pIn, tIn, po4, si, p, t, S, M, &r, constants, outScale);
        r.dic = v[5];
        break;
    }
    // Pairs 5 and 8, as the range check above leaves no others. Here the CO2 value comes first, in
    // v[5], and pH second; neither alkalinity nor DIC is given, so both are taken from the solver.
    default: {
        const double f = pair == 8 ? v[5] / pco2FugacityRatio(tIn) : v[5];
        ok = carbonFromFco2Ph(f, v[6], pIn, tIn, inScale, po4, si, p, t, S, M, &r, constants, outScale);
        break;
    }
    }
    *pH = r.pH;
    *fco2 = r.fco2;
    *pco2 = r.pco2;
    *co2 = r.co2;
    *hco3 = r.hco3;
    *co3 = r.co3;
    *omegaAragonite = r.omegaAragonite;
    *omegaCalcite = r.omegaCalcite;
    *dic = r.dic;
    *alk = r.alkalinity;
    // The outputs have been written even when the solver failed, so they count only if this is
    // true.
    return ok;
}
