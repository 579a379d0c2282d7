// The carbonate-system solvers: every input pair becomes (TA, DIC) at the
// input conditions, and the system is solved from that pair at the output
// conditions.

#include "carbonate.h"

#include "linearalgebra.h"

#include <cmath>

namespace {

constexpr double Micro = 1e-6;

// The root search over pH.
constexpr double PhLow = 6.0, PhHigh = 10.0;
constexpr double ResidualTolerance = 1e-16; // mol/kg
constexpr int MaxEvaluations = 100;

// Written so that NaN lies outside every range.
bool within(double v, double lo, double hi)
{
    return v >= lo && v <= hi;
}

bool knownSetAndScale(int constantSet, int phScale)
{
    return within(constantSet, CarbonSetDoe1994, CarbonSetLueker) && within(phScale, PhTotal, PhNbs);
}

bool conditionsInRange(double p, double t)
{
    return within(p, 0.0, 15000.0) && within(t, -2.5, 45.0);
}

bool salinityInRange(double S)
{
    return within(S, 0.0, 42.0);
}

double nutrientOrZero(double v, double missing)
{
    return v == missing ? 0.0 : v * Micro;
}

// The alkalinity of everything but the carbonate species at [H+] = H, in
// mol/kg; phosphate and silicate in mol/kg.
double nonCarbonateAlkalinity(double H, double PT, double SiT, const CarbonConstants &k)
{
    const double Hfree = H / (1.0 + k.ST / k.KS);
    const double p1 = k.KP1, p12 = k.KP1 * k.KP2, p123 = p12 * k.KP3;
    const double H2 = H * H, H3 = H2 * H;
    return k.BT / (1.0 + H / k.KB) + k.KW / H
         + PT * (p12 * H + 2.0 * p123 - H3) / (H3 + p1 * H2 + p12 * H + p123)
         + SiT / (1.0 + H / k.KSi) - Hfree - k.ST / (1.0 + k.KS / Hfree)
         - k.FT / (1.0 + k.KF / Hfree);
}

// The pH at which alkalinity(H) equals alk (mol/kg), or false when the root
// search does not converge.
template <typename Alkalinity>
bool findPh(double alk, Alkalinity alkalinity, double *pH)
{
    RootSearchState search;
    double x = PhLow, f = 0.0;
    int state;
    while ((state = rootSearchStep(&search, PhLow, PhHigh, ResidualTolerance, &x, &f,
                                   MaxEvaluations)) == 1)
        f = alkalinity(std::pow(10.0, -x)) - alk;
    if (state != 2 || !std::isfinite(x))
        return false;
    *pH = x;
    return true;
}

void clearSpecies(CarbonSystem *r, double missing)
{
    r->pH = r->fco2 = r->pco2 = r->co2 = r->hco3 = r->co3 = missing;
    r->omegaCalcite = r->omegaAragonite = missing;
}

void clearAll(CarbonSystem *r, double missing)
{
    clearSpecies(r, missing);
    r->alkalinity = r->dic = missing;
}

// The last stage of every solver; leaves alkalinity and dic alone.
bool solveAlkDic(double alk, double dic, double phosphate, double silicate, double p, double t,
                 double S, double missing, CarbonSystem *r, int constantSet, int phScale)
{
    clearSpecies(r, missing);
    if (!knownSetAndScale(constantSet, phScale) || !conditionsInRange(p, t)
        || !salinityInRange(S) || !within(alk, 0.0, 4000.0) || !within(dic, 0.0, 4000.0))
        return false;
    CarbonConstants k;
    carbonConstants(p, t, S, &k, constantSet, phScale);
    const double TA = alk * Micro, TC = dic * Micro;
    const double PT = nutrientOrZero(phosphate, missing), SiT = nutrientOrZero(silicate, missing);
    double pH = 0.0;
    const bool found = findPh(TA, [&](double H) {
        const double carbonate = TC * (k.K1 * H + 2.0 * k.K1 * k.K2) / (H * H + k.K1 * H + k.K1 * k.K2);
        return carbonate + nonCarbonateAlkalinity(H, PT, SiT, k);
    }, &pH);
    if (!found)
        return false;
    const double H = std::pow(10.0, -pH);
    const double co2 = TC / (1.0 + k.K1 / H + k.K1 * k.K2 / (H * H));
    const double hco3 = TC / (1.0 + H / k.K1 + k.K2 / H);
    const double co3 = TC / (1.0 + H / k.K2 + H * H / (k.K1 * k.K2));
    r->pH = pH;
    r->co2 = co2 / Micro;
    r->hco3 = hco3 / Micro;
    r->co3 = co3 / Micro;
    r->fco2 = co2 / k.K0 / Micro;
    r->pco2 = r->fco2 * pco2FugacityRatio(t);
    r->omegaCalcite = co3 * k.CaT / k.Kcalcite;
    r->omegaAragonite = co3 * k.CaT / k.Karagonite;
    return true;
}

bool inputStageInRange(double pIn, double tIn, double S, int constantSet, int inScale)
{
    return knownSetAndScale(constantSet, inScale) && conditionsInRange(pIn, tIn)
        && salinityInRange(S);
}

bool solveDicPh(double dic, double pH, double pIn, double tIn, int inScale, double phosphate,
                double silicate, double p, double t, double S, double missing, CarbonSystem *r,
                int constantSet, int phScale)
{
    if (!within(pH, 5.0, 9.0) || !within(dic, 0.0, 4000.0)
        || !inputStageInRange(pIn, tIn, S, constantSet, inScale))
        return false;
    CarbonConstants k;
    carbonConstants(pIn, tIn, S, &k, constantSet, PhTotal);
    const double H = std::pow(10.0, -convertPhScale(pIn, tIn, S, pH, inScale, PhTotal, constantSet));
    const double TC = dic * Micro;
    const double carbonate = TC * (k.K1 * H + 2.0 * k.K1 * k.K2) / (H * H + k.K1 * H + k.K1 * k.K2);
    const double alk = (carbonate + nonCarbonateAlkalinity(H, nutrientOrZero(phosphate, missing),
                                                          nutrientOrZero(silicate, missing), k))
                     / Micro;
    r->alkalinity = alk;
    return solveAlkDic(alk, dic, phosphate, silicate, p, t, S, missing, r, constantSet, phScale);
}

bool solveAlkPh(double alk, double pH, double pIn, double tIn, int inScale, double phosphate,
                double silicate, double p, double t, double S, double missing, CarbonSystem *r,
                int constantSet, int phScale)
{
    if (!within(pH, 5.0, 9.0) || !within(alk, 0.0, 4000.0)
        || !inputStageInRange(pIn, tIn, S, constantSet, inScale))
        return false;
    CarbonConstants k;
    carbonConstants(pIn, tIn, S, &k, constantSet, PhTotal);
    const double H = std::pow(10.0, -convertPhScale(pIn, tIn, S, pH, inScale, PhTotal, constantSet));
    const double other = nonCarbonateAlkalinity(H, nutrientOrZero(phosphate, missing),
                                                nutrientOrZero(silicate, missing), k);
    const double a = k.K1 / H, b = k.K1 * k.K2 / (H * H);
    const double dic = (alk * Micro - other) * (1.0 + a + b) / (a + 2.0 * b) / Micro;
    r->dic = dic;
    return solveAlkDic(alk, dic, phosphate, silicate, p, t, S, missing, r, constantSet, phScale);
}

} // namespace

bool carbonFromAlkDic(double alk, double dic, double phosphate, double silicate, double p,
                      double t, double S, double missing, CarbonSystem *result,
                      int constantSet, int phScale)
{
    clearAll(result, missing);
    return solveAlkDic(alk, dic, phosphate, silicate, p, t, S, missing, result, constantSet,
                       phScale);
}

bool carbonFromDicPh(double dic, double pH, double pIn, double tIn, int inScale,
                     double phosphate, double silicate, double p, double t, double S,
                     double missing, CarbonSystem *result, int constantSet, int phScale)
{
    clearAll(result, missing);
    return solveDicPh(dic, pH, pIn, tIn, inScale, phosphate, silicate, p, t, S, missing, result,
                      constantSet, phScale);
}

bool carbonFromAlkPh(double alk, double pH, double pIn, double tIn, int inScale,
                     double phosphate, double silicate, double p, double t, double S,
                     double missing, CarbonSystem *result, int constantSet, int phScale)
{
    clearAll(result, missing);
    return solveAlkPh(alk, pH, pIn, tIn, inScale, phosphate, silicate, p, t, S, missing, result,
                      constantSet, phScale);
}

bool carbonFromDicFco2(double dic, double fco2, double pIn, double tIn, double phosphate,
                       double silicate, double p, double t, double S, double missing,
                       CarbonSystem *result, int constantSet, int phScale)
{
    clearAll(result, missing);
    if (!within(dic, 0.0, 4000.0) || !within(fco2, 0.0, 10000.0)
        || !inputStageInRange(pIn, tIn, S, constantSet, PhTotal))
        return false;
    CarbonConstants k;
    carbonConstants(pIn, tIn, S, &k, constantSet, PhTotal);
    // CO2* cannot reach DIC; tested before dividing, so a zero DIC fails here.
    const double co2 = k.K0 * fco2 * Micro, TC = dic * Micro;
    if (co2 >= TC)
        return false;
    const double RR = co2 / TC;
    const double K1RR = k.K1 * RR;
    const double H = (K1RR + std::sqrt(K1RR * K1RR + 4.0 * (1.0 - RR) * k.K1 * k.K2 * RR))
                   / (2.0 * (1.0 - RR));
    if (!(H > 0.0))
        return false;
    return solveDicPh(dic, -std::log10(H), pIn, tIn, PhTotal, phosphate, silicate, p, t, S,
                      missing, result, constantSet, phScale);
}

bool carbonFromAlkFco2(double alk, double fco2, double pIn, double tIn, double phosphate,
                       double silicate, double p, double t, double S, double missing,
                       CarbonSystem *result, int constantSet, int phScale)
{
    clearAll(result, missing);
    if (!within(alk, 0.0, 4000.0) || !within(fco2, 0.0, 10000.0)
        || !inputStageInRange(pIn, tIn, S, constantSet, PhTotal))
        return false;
    CarbonConstants k;
    carbonConstants(pIn, tIn, S, &k, constantSet, PhTotal);
    const double co2 = k.K0 * fco2 * Micro;
    const double PT = nutrientOrZero(phosphate, missing), SiT = nutrientOrZero(silicate, missing);
    double pH = 0.0;
    const bool found = findPh(alk * Micro, [&](double H) {
        return k.K1 * co2 / H + 2.0 * k.K1 * k.K2 * co2 / (H * H)
             + nonCarbonateAlkalinity(H, PT, SiT, k);
    }, &pH);
    if (!found)
        return false;
    return solveAlkPh(alk, pH, pIn, tIn, PhTotal, phosphate, silicate, p, t, S, missing, result,
                      constantSet, phScale);
}

bool carbonFromFco2Ph(double fco2, double pH, double pIn, double tIn, int inScale,
                      double phosphate, double silicate, double p, double t, double S,
                      double missing, CarbonSystem *result, int constantSet, int phScale)
{
    clearAll(result, missing);
    if (!within(fco2, 0.0, 10000.0) || !within(pH, 5.0, 9.0)
        || !inputStageInRange(pIn, tIn, S, constantSet, inScale))
        return false;
    CarbonConstants k;
    carbonConstants(pIn, tIn, S, &k, constantSet, inScale);
    const double H = std::pow(10.0, -pH);
    const double dic = k.K0 * fco2 * Micro * (H * H + k.K1 * H + k.K1 * k.K2) / (H * H) / Micro;
    result->dic = dic;
    return solveDicPh(dic, pH, pIn, tIn, inScale, phosphate, silicate, p, t, S, missing, result,
                      constantSet, phScale);
}
