// Equilibrium constants of the carbonate system, their pressure corrections
// (Millero 1995) and the pH-scale conversions.

#include "carbonate.h"

#include "missingvalues.h"

#include <cmath>

namespace {

constexpr double GasConstant = 83.14472; // cm^3 bar / (mol K)

// Millero (1995) partial molal volume and compressibility changes:
// dV = a0 + a1 t + a2 t^2, dk = (b0 + b1 t) / 1000.
struct PressureFit
{
    // With P in bar, dV is in cm^3/mol and dk, after the division by 1000, in cm^3/(mol bar).
    double a0, a1, a2, b0, b1;
};

// The values index pressureFits, so both lists must keep the same order. Silicic acid has no
// entry; it borrows the boric acid factor.
enum PressureConstant { PK1, PK2, PKW, PKS, PKF, PKB, PKP1, PKP2, PKP3, PKCalcite, PKAragonite };

const PressureFit pressureFits[] = {
    {-25.5, 0.1271, 0.0, -3.08, 0.0877},        // K1
    {-15.82, -0.0219, 0.0, 1.13, -0.1475},      // K2
    {-20.02, 0.1119, -0.001409, -5.13, 0.0794}, // KW
    {-18.03, 0.0466, 0.000316, -4.53, 0.09},    // KS
    {-9.78, -0.009, -0.000942, -3.91, 0.054},   // KF
    {-29.48, 0.1622, -0.002608, -2.84, 0.0},    // KB
    {-14.51, 0.1211, -0.000321, -2.67, 0.0427}, // KP1
    {-23.12, 0.1758, -0.002647, -5.15, 0.09},   // KP2
    {-26.57, 0.202, -0.003042, -4.08, 0.0714},  // KP3
    {-48.76, 0.5304, 0.0, -11.76, 0.3692},      // calcite
    {-45.96, 0.5304, 0.0, -11.76, 0.3692},      // aragonite
};

// P is in bar, which cancels against the gas constant. For K1 at 0 degrees and 100 bar, dV is
// -25.5 and dk -0.00308, so the exponent is (2550 - 15.4) / 22711 = 0.1116 and the factor 1.118.
double pressureFactor(PressureConstant which, double P, double t, double T)
{
    const PressureFit &f = pressureFits[which];
    const double dV = f.a0 + f.a1 * t + f.a2 * t * t;
    const double dk = (f.b0 + f.b1 * t) / 1000.0;
    return std::exp((-dV * P + 0.5 * dk * P * P) / (GasConstant * T));
}

// Ionic strength of seawater (Dickson 1990).
double ionicStrength(double S)
{
    // Salinity 35 gives 697.34 / 964.825, about 0.723.
    return 19.924 * S / (1000.0 - 1.005 * S);
}

// mol/kg-H2O to mol/kg-SW.
double perKgSeawater(double S)
{
    // Returns the natural logarithm of the conversion factor, to be added inside an exponent
    // rather than multiplied: about -0.0358 at salinity 35.
    return std::log(1.0 - 0.001005 * S);
}

// Dickson (1990), free scale.
double ksDickson(double T, double S)
{
    const double I = ionicStrength(S);
    const double lnT = std::log(T);
    return std::exp(-4276.1 / T + 141.328 - 23.093 * lnT
                    + (-13856.0 / T + 324.57 - 47.986 * lnT) * std::sqrt(I)
                    + (35474.0 / T - 771.54 + 114.723 * lnT) * I
                    - 2698.0 / T * std::pow(I, 1.5) + 1776.0 / T * I * I + perKgSeawater(S));
}

// Dickson and Riley (1979), free scale.
double kfDicksonRiley(double T, double S)
{
    return std::exp(1590.2 / T - 12.641 + 1.525 * std::sqrt(ionicStrength(S))
                    + perKgSeawater(S));
}

// Dickson (1990), total scale.
double kbDickson(double T, double S)
{
    // The fit has terms in S to the power 1.5, written as S * sqrtS. Salinity must not be
    // negative, or the root is NaN and spreads to the result.
    const double sqrtS = std::sqrt(S);
    return std::exp((-8966.90 - 2890.53 * sqrtS - 77.942 * S + 1.728 * S * sqrtS - 0.0996 * S * S) / T
                    + 148.0248 + 137.1942 * sqrtS + 1.62142 * S
                    + (-24.4344 - 25.085 * sqrtS - 0.2474 * S) * std::log(T)
                    + 0.053105 * sqrtS * T);
}

// Millero (1995), seawater scale.
double kwMillero(double T, double S)
{
    const double lnT = std::log(T);
    return std::exp(148.9802 - 13847.26 / T - 23.6521 * lnT
                    + (-5.977 + 118.67 / T + 1.0495 * lnT) * std::sqrt(S) - 0.01615 * S);
}

// K1 and K2 of the set, with whether they are on the total scale (else the
// seawater scale, or for the GEOSECS set the NBS scale, which stays as it
// is).
bool dissociationConstants(int set, double T, double S, double *K1, double *K2)
{
    const double lnT = std::log(T);
    const double sqrtS = std::sqrt(S);
    switch (set) {
    case CarbonSetDoe1994:
        // Roy et al. (1993), total scale, in mol/kg-SW.
        *K1 = std::exp(2.83655 - 2307.1266 / T - 1.5529413 * lnT
                       + (-0.20760841 - 4.0484 / T) * sqrtS + 0.08468345 * S
                       - 0.00654208 * S * sqrtS + perKgSeawater(S));
        *K2 = std::exp(-9.226508 - 3351.6106 / T - 0.2005743 * lnT
                       + (-0.106901773 - 23.9722 / T) * sqrtS + 0.1130822 * S
                       - 0.00846934 * S * sqrtS + perKgSeawater(S));
        // The return value decides whether the caller divides K1 and K2 by the surface scale
        // factor; a wrong flag would shift both constants without any error.
        return true;
    case CarbonSetMehrbach:
        // Dickson and Millero (1987), seawater scale.
        *K1 = std::pow(10.0, -(3670.7 / T - 62.008 + 9.7944 * lnT - 0.0118 * S + 0.000116 * S * S));
        *K2 = std::pow(10.0, -(1394.7 / T + 4.777 - 0.0184 * S + 0.000118 * S * S));
        return false;
    case CarbonSetGeosecs:
        *K1 = std::pow(10.0, -(6320.18 / T - 126.3405 + 19.568 * lnT
                               + (19.894 - 840.39 / T - 3.0189 * lnT) * sqrtS + 0.00679 * S));
        *K2 = std::pow(10.0, -(5143.69 / T - 90.1833 + 14.613 * lnT
                               + (17.176 - 690.59 / T - 2.6719 * lnT) * sqrtS + 0.02169 * S));
        return false;
    // At 25 degrees and salinity 35 the K1 exponent comes to -5.847, so K1 is about 1.42e-6.
    default:
        // Lueker et al. (2000), total scale; also for sets the lists never
        // offer.
        *K1 = std::pow(10.0, -(3633.86 / T - 61.2172 + 9.6777 * lnT - 0.011555 * S
                               + 0.0001152 * S * S));
        *K2 = std::pow(10.0, -(471.78 / T + 25.929 - 3.16967 * lnT - 0.01781 * S
                               + 0.0001122 * S * S));
        return true;
    }
}

// Millero (1995) phosphoric and silicic acid constants, seawater scale.
void nutrientConstants(double T, double S, CarbonConstants *k)
{
    const double lnT = std::log(T);
    const double sqrtS = std::sqrt(S);
    k->KP1 = std::exp(-4576.752 / T + 115.54 - 18.453 * lnT
                      + (-106.736 / T + 0.69171) * sqrtS + (-0.65643 / T - 0.01844) * S);
    k->KP2 = std::exp(-8814.715 / T + 172.1033 - 27.927 * lnT
                      + (-160.34 / T + 1.3566) * sqrtS + (0.37335 / T - 0.05778) * S);
    k->KP3 = std::exp(-3070.75 / T - 18.126 + (17.27039 / T + 2.81197) * sqrtS
                      + (-44.99486 / T - 0.09984) * S);
    const double I = ionicStrength(S);
    // Unlike the phosphate fits, this one is in ionic strength and needs the added logarithm to
    // refer to a kilogram of seawater.
    k->KSi = std::exp(-8904.2 / T + 117.4 - 19.334 * lnT + (-458.79 / T + 3.5913) * std::sqrt(I)
                      + (188.74 / T - 1.5998) * I + (-12.1652 / T + 0.07871) * I * I
                      + perKgSeawater(S));
}

// Mucci (1983) stoichiometric solubility products.
void carbonateSolubility(double T, double S, CarbonConstants *k)
{
    const double sqrtS = std::sqrt(S);
    const double log10T = std::log10(T);
    // Solubility products hold no hydrogen ion, so the pH-scale steps in carbonConstants leave
    // them alone.
    k->Kcalcite = std::pow(10.0, -171.9065 - 0.077993 * T + 2839.319 / T + 71.595 * log10T
                                     + (-0.77712 + 0.0028426 * T + 178.34 / T) * sqrtS
                                     - 0.07711 * S + 0.0041249 * S * sqrtS);
    k->Karagonite = std::pow(10.0, -171.945 - 0.077993 * T + 2903.293 / T + 71.595 * log10T
                                       + (-0.068393 + 0.0017276 * T + 88.135 / T) * sqrtS
                                       - 0.10018 * S + 0.0059415 * S * sqrtS);
}

// Multiplying by this factor takes a constant from the seawater to the total scale; dividing goes
// back. It is 1 at salinity 0 and about 0.977 at 25 degrees, salinity 35 and the surface: 1.2816 /
// 1.3112. KS and KF must be set first.
double sulphateFluorideFactor(const CarbonConstants &k)
{
    return (1.0 + k.ST / k.KS) / (1.0 + k.ST / k.KS + k.FT / k.KF);
}

} // namespace

// The order matters: surface fits, then the seawater scale, then pressure, then the requested
// scale. KS and KF enter both scale steps, first at their surface values and then at their values
// under pressure.
void carbonConstants(double p, double t, double S, CarbonConstants *k, int constantSet,
                     int phScale)
{
    const double T = t + 273.15;
    const double x = T / 100.0;
    // Weiss (1974).
    k->K0 = std::exp(-60.2409 + 93.4517 / x + 23.3585 * std::log(x)
                     + S * (0.023517 - 0.023656 * x + 0.0047036 * x * x));
    // The totals are proportional to salinity: at 17.5 the borate is half of 0.000416, that is
    // 0.000208 mol/kg.
    k->ST = 0.02824 * S / 35.0;
    k->FT = 7e-5 * S / 35.0;
    k->BT = 0.000416 * S / 35.0;
    k->CaT = 0.01028 * S / 35.0;

    bool totalK1K2 = false;
    bool totalKB = true;
    if (constantSet == CarbonSetGeosecs) {
        const double I = 0.7223 * S / 35.0;
        k->KW = std::pow(10.0, -(3441.0 / T + 2.241 - 0.09415 * std::sqrt(S)));
        k->KB = std::pow(10.0, -(1030.5 / T + 5.5076 - 0.015469 * S + 0.00015339 * S * S));
        k->KS = std::pow(10.0, -(647.58 / T - 6.3451 + 0.019085 * T - 0.5208 * std::sqrt(I)));
        k->KF = std::exp(1590.2 / T - 12.641 + 1.525 * std::sqrt(I));
        // This KB is not a total-scale fit, so the division by the surface factor is skipped.
        totalKB = false;
    } else {
        k->KW = kwMillero(T, S);
        k->KB = kbDickson(T, S);
        k->KS = ksDickson(T, S);
        k->KF = kfDicksonRiley(T, S);
    }
    totalK1K2 = dissociationConstants(constantSet, T, S, &k->K1, &k->K2);
    nutrientConstants(T, S, k);
    carbonateSolubility(T, S, k);

    // Everything is corrected for pressure on the seawater scale; only the
    // constants fitted on the total scale are brought there.
    const double surfaceFactor = sulphateFluorideFactor(*k);
    // Must run before the pressure block changes KS and KF, because these fits hold at the
    // surface.
    if (totalK1K2) {
        k->K1 /= surfaceFactor;
        k->K2 /= surfaceFactor;
    }
    if (totalKB)
        k->KB /= surfaceFactor;

    // Dividing dbar by 10 gives the bar that pressureFactor expects. At the surface the factors
    // would be 1, so the block is skipped.
    if (p > 0.0) {
        const double P = p / 10.0;
        k->K1 *= pressureFactor(PK1, P, t, T);
        k->K2 *= pressureFactor(PK2, P, t, T);
        k->KW *= pressureFactor(PKW, P, t, T);
        k->KS *= pressureFactor(PKS, P, t, T);
        k->KF *= pressureFactor(PKF, P, t, T);
        const double boric = pressureFactor(PKB, P, t, T);
        k->KB *= boric;
        k->KSi *= boric;
        k->KP1 *= pressureFactor(PKP1, P, t, T);
        k->KP2 *= pressureFactor(PKP2, P, t, T);
        k->KP3 *= pressureFactor(PKP3, P, t, T);
        k->Kcalcite *= pressureFactor(PKCalcite, P, t, T);
        k->Karagonite *= pressureFactor(PKAragonite, P, t, T);
    }

    // The factor is computed afresh because KS and KF may now hold pressure-corrected values. For
    // the free scale the product reduces to 1 / (1 + ST/KS + FT/KF). The seawater and NBS scales
    // keep 1, which leaves the constants as they are.
    double factor = 1.0;
    if (phScale == PhTotal)
        factor = sulphateFluorideFactor(*k);
    else if (phScale == PhFree)
        factor = sulphateFluorideFactor(*k) / (1.0 + k->ST / k->KS);
    if (factor != 1.0) {
        for (double *c : {&k->K1, &k->K2, &k->KW, &k->KB, &k->KP1, &k->KP2, &k->KP3, &k->KSi})
            *c *= factor;
    }
}

// Converts in two steps, first to the total scale and then to the target, so a new scale needs one
// branch in each step. Pressure matters through KS and KF.
double convertPhScale(double p, double t, double S, double pH, int from, int to,
                      int constantSet)
{
    // Comes before the range check, so equal scales return the pH even when their number is not a
    // known scale.
    if (from == to)
        return pH;
    if (from < PhTotal || from > PhNbs || to < PhTotal || to > PhNbs)
        return HUX::MissingValue;
    CarbonConstants k;
    // Just the totals, KS and KF are used below, and these do not depend on the pH scale asked
    // for.
    carbonConstants(p, t, S, &k, constantSet, PhSeawater);
    const double T = t + 273.15;
    const double swsToTot = sulphateFluorideFactor(k);
    const double freeToTot = 1.0 + k.ST / k.KS;
    // Takahashi et al. (1982) activity coefficient of the NBS scale.
    const double fH = 1.2948 - 0.002036 * T + (0.0004607 - 0.000001475 * T) * S * S;
    double total = pH;
    // pH is a negative logarithm, so a factor that multiplies a constant is subtracted here as a
    // logarithm. With 0.977 the total-scale pH is about 0.01 above the seawater one.
    if (from == PhSeawater)
        total = pH - std::log10(swsToTot);
    else if (from == PhFree)
        total = pH - std::log10(freeToTot);
    else if (from == PhNbs)
        total = pH - std::log10(swsToTot) + std::log10(fH);
    // These branches reverse the signs used above, so converting there and back returns the
    // starting pH up to rounding.
    if (to == PhSeawater)
        return total + std::log10(swsToTot);
    if (to == PhFree)
        return total + std::log10(freeToTot);
    // At the surface, 25 degrees and salinity 35, fH is about 0.713, so a total-scale pH of 8.1
    // becomes 8.1 - 0.010 + 0.147, about 8.237.
    if (to == PhNbs)
        return total + std::log10(swsToTot) - std::log10(fH);
    return total;
}

double pco2FugacityRatio(double t)
{
    const double T = t + 273.15;
    const double B = -1636.75 + 12.0408 * T - 0.0327957 * T * T + 3.16528e-5 * T * T * T;
    const double delta = 57.7 - 0.118 * T;
    // 1.01325 is one atmosphere in bar, matching the gas constant. At 25 degrees B is about -123.2
    // and delta 22.5, which gives a ratio of 1.0032.
    return std::exp(-(B + 2.0 * delta) * 1.01325 / (GasConstant * T));
}
