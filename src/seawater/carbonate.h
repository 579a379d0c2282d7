#ifndef CARBONATE_H
#define CARBONATE_H

// The seawater carbonate system: equilibrium constants with their pressure
// corrections, pH-scale conversion and solvers that compute the whole
// system from any pair of its measurable parameters. Alkalinity and DIC are
// conservative, so every input pair is first turned into (TA, DIC) at the
// input conditions and the system is then solved at the output conditions,
// as in CO2SYS (Lewis and Wallace 1998).
//
// Units: p sea pressure in dbar, t in degrees Celsius, S practical
// salinity; TA, DIC, phosphate and silicate, CO2*, HCO3- and CO3-- in
// umol/kg; fCO2 and pCO2 in uatm. Constants are in mol/kg.

// The sets of equilibrium constants.
enum CarbonConstantSet {
    // K1, K2 of Roy et al. (1993): "DOE Handbook 1994".
    CarbonSetDoe1994 = 0,
    // Mehrbach et al. (1973) refitted by Dickson and Millero (1987):
    // "Millero / Mehrbach".
    CarbonSetMehrbach = 1,
    // The NBS-scale fits of the older GEOSECS programs; accepted, not offered.
    CarbonSetGeosecs = 2,
    // K1, K2 of Lueker et al. (2000): "Best Practices Handbook 2007".
    CarbonSetLueker = 3
};

// The pH scales; the selection lists offer the first three.
enum PhScale { PhTotal = 0, PhSeawater = 1, PhFree = 2, PhNbs = 3 };

struct CarbonConstants
{
    // K0 in mol/(kg atm), never pressure-corrected.
    double K0 = 0;
    double K1 = 0, K2 = 0, KW = 0;
    // KS and KF stay on the free scale.
    double KS = 0, KF = 0;
    double KB = 0, KP1 = 0, KP2 = 0, KP3 = 0, KSi = 0;
    // Solubility products of calcite and aragonite (Mucci 1983), mol^2/kg^2.
    double Kcalcite = 0, Karagonite = 0;
    // Totals from salinity: sulphate, fluoride, borate and calcium.
    double ST = 0, FT = 0, BT = 0, CaT = 0;
};

// The constants of the set at (p, t, S), K1, K2, KW, KB, the phosphate
// constants and KSi on the pH scale given.
void carbonConstants(double p, double t, double S, CarbonConstants *k, int constantSet,
                     int phScale);

// The pH on the scale to; equal scales return pH unchanged.
double convertPhScale(double p, double t, double S, double pH, int from, int to,
                      int constantSet);

// pCO2 / fCO2 at t and one atmosphere, from the virial coefficients of
// Weiss (1974); slightly above 1 at ocean temperatures.
double pco2FugacityRatio(double t);

// What a solver computes. Each value is set to the caller's missing value
// first. pH is on the output scale; alkalinity and dic are filled only by
// the solvers that derive them from another pair.
struct CarbonSystem
{
    double pH = 0, fco2 = 0, pco2 = 0, co2 = 0, hco3 = 0, co3 = 0;
    double omegaCalcite = 0, omegaAragonite = 0;
    double alkalinity = 0, dic = 0;
};

// The system from alkalinity and DIC at (p, t, S). False when an input is
// outside 0 <= p <= 15000, -2.5 <= t <= 45, 0 <= S <= 42, 0 <= TA, DIC <=
// 4000, or when no pH matches. Phosphate or silicate equal to missing
// count as zero.
bool carbonFromAlkDic(double alk, double dic, double phosphate, double silicate, double p,
                      double t, double S, double missing, CarbonSystem *result,
                      int constantSet, int phScale);

// The solvers of the other pairs: the given pair at (pIn, tIn), carried to
// (p, t). The given pH is on inScale; the derived DIC or TA is stored in the
// result even when the last stage fails.
bool carbonFromDicPh(double dic, double pH, double pIn, double tIn, int inScale,
                     double phosphate, double silicate, double p, double t, double S,
                     double missing, CarbonSystem *result, int constantSet, int phScale);
bool carbonFromAlkPh(double alk, double pH, double pIn, double tIn, int inScale,
                     double phosphate, double silicate, double p, double t, double S,
                     double missing, CarbonSystem *result, int constantSet, int phScale);
bool carbonFromDicFco2(double dic, double fco2, double pIn, double tIn, double phosphate,
                       double silicate, double p, double t, double S, double missing,
                       CarbonSystem *result, int constantSet, int phScale);
bool carbonFromAlkFco2(double alk, double fco2, double pIn, double tIn, double phosphate,
                       double silicate, double p, double t, double S, double missing,
                       CarbonSystem *result, int constantSet, int phScale);
bool carbonFromFco2Ph(double fco2, double pH, double pIn, double tIn, int inScale,
                      double phosphate, double silicate, double p, double t, double S,
                      double missing, CarbonSystem *result, int constantSet, int phScale);

#endif
