// Seawater formulas for host programs. The physical properties are float
// entries to the program's own EOS-80 formulas and geodesy; gas
// saturation, gravity and the carbonate system are the library's own
// single-set forms.

#include "pwinternal.h"

#include "distanceazimuth.h"
#include "eos80formulas.h"
#include "gassolubility.h"

#include <cmath>

namespace {

constexpr double Kelvin = 273.15;

// umol/kg per ml/l of Weiss's oxygen fit in the library's conversion (the
// program's own formula takes 44.661 umol/ml at 1.025 kg/l).
constexpr double OxygenUmolPerMl = 43.53;

// The range in which the carbonate system is solved.
constexpr float TemperatureMin = -2.5f, TemperatureMax = 45.0f;
constexpr float SalinityMax = 42.0f;
// Applies to total CO2 and to alkalinity, in umol/kg as the caller passes them; CComp1 converts to
// mol/kg after the check.
constexpr float TotalMax = 4000.0f;
// The pH bracket and the alkalinity residual (mol/kg) of the root search.
constexpr double PhLow = 6.0, PhHigh = 10.0;
constexpr double ResidualTolerance = 1e-16;
constexpr int MaxEvaluations = 100;
// Total borate per unit salinity, mol/kg.
constexpr double BoratePerSalinity = 1.1731428571428571e-5;

// The results of CO2EquConst for one temperature and salinity, kept together so that the root
// search computes them once and reuses them at each trial pH.
struct Constants
{
    double K1, K2, KW, KS, KF, KB, K0, tempFactor;
};

Constants constantsOf(int set, float t, float s)
{
    Constants k;
    CO2EquConst(set, t, s, &k.K1, &k.K2, &k.KW, &k.KS, &k.KF, &k.KB, &k.K0, &k.tempFactor);
    return k;
}

// Total alkalinity less that of the carbonate, borate and water at [H+] h,
// mol/kg.
double alkalinityResidual(const Constants &k, double ta, double tc, double tb, double h)
{
    // Ratio of bicarbonate to dissolved CO2 at this h. Carbonate is K2 / h times the bicarbonate
    // and counts twice in the alkalinity, hence the 2 in the numerator below.
    const double r1 = k.K1 / h;
    // The alkalinity taken off grows with pH, so the residual falls steadily from low to high pH
    // and crosses zero at most once inside the bracket.
    return ta - tc * r1 * (1.0 + 2.0 * k.K2 / h) / (1.0 + r1 * (1.0 + k.K2 / h))
         - tb / (h / k.KB + 1.0) - k.KW / h + h;
}

} // namespace

float CFCSaturation(float t, float s, float pGas, int kind)
{
    const double f = gasSolubility(t, s, kind);
    // A kind outside the table has no solubility to scale.
    if (f == double(xmiss))
        return xmiss;
    return float(f * pGas);
}

// The fit gives the logarithm of ml/l, which the last step converts to umol/kg. At 0 degrees and
// salinity 35 lnC is about 2.085, so 8.05 ml/l and about 350 umol/kg.
float o2sat(float t, float s)
{
    const double x = (t + Kelvin) / 100.0;
    const double lnC = -173.4292 + 249.6339 / x + 143.3483 * std::log(x) - 21.8492 * x
                     + s * (-0.033096 + 0.014259 * x - 0.0017 * x * x);
    return float(OxygenUmolPerMl * std::exp(lnC));
}

// Gravity at sea level in m/s2, the same for north and south. It runs from 9.780318 at the equator
// to about 9.8322 at the poles, where the second sine is zero.
float gravity(float lat)
{
    const double phi = std::fabs(lat) * 0.017453292;
    const double s1 = std::sin(phi), s2 = std::sin(2.0 * phi);
    return float(9.780318 * (1.0 + 5.3024e-3 * s1 * s1 - 5.9e-6 * s2 * s2));
}

// Set 1 selects the first group of formulas and any other number the second; K0 and tempFactor are
// common to both. The inputs are not checked here: salinity must not be negative because of the
// square roots, and CComp1 tests its ranges before it calls.
void CO2EquConst(int set, float t, float s, double *K1, double *K2, double *KW, double *KS,
                 double *KF, double *KB, double *K0, double *tempFactor)
{
    const double T = t + Kelvin, lnT = std::log(T), S = s, sqrtS = std::sqrt(S);
    const double I = 19.924 * S / (1000.0 - 1.005 * S);
    const double I2 = 0.020637142857142857 * S;
    const double ST = 0.5535412803409814 * S * 0.001457392100934813;
    const double L = std::log(1.0 - 0.001005 * S);
    // KS has to be computed before KF in this group, because the KF formula reads it back through
    // its pointer. The result pointers must therefore be valid and distinct.
    if (set == 1) {
        *K1 = std::pow(10.0, -(3670.7 / T - 62.008 + 9.7944 * lnT - 0.0118 * S + 0.000116 * S * S));
        *K2 = std::pow(10.0, -(1394.7 / T + 4.777 - 0.0184 * S + 0.000118 * S * S));
        *KW = std::exp(148.9652 - 13847.26 / T - 23.6521 * lnT
                       + (118.67 / T - 5.977 + 1.0495 * lnT) * sqrtS - 0.01615 * S);
        *KS = std::exp(141.328 - 4276.1 / T - 23.093 * lnT
                       + (324.57 - 13856.0 / T - 47.986 * lnT) * std::sqrt(I)
                       + (35474.0 / T - 771.54 + 114.723 * lnT) * I - 2698.0 * std::pow(I, 1.5) / T
                       + 1776.0 * I * I / T + L);
        *KF = std::exp(1590.2 / T - 12.641 + 1.525 * std::sqrt(I) + L + std::log(1.0 + ST / *KS));
        *KB = std::exp((-8966.9 - 2890.53 * sqrtS - 77.942 * S + 1.728 * std::pow(S, 1.5)
                        - 0.0996 * S * S)
                           / T
                       + 148.0248 + 137.1942 * sqrtS + 1.62142 * S
                       - (24.4344 + 25.085 * sqrtS + 0.2474 * S) * lnT + 0.053105 * sqrtS * T);
    } else {
        *K1 = std::pow(10.0, -(6320.18 / T - 126.3405 + 19.568 * lnT
                               + (19.894 - 840.39 / T - 3.0189 * lnT) * sqrtS + 0.00679 * S));
        *K2 = std::pow(10.0, -(5143.69 / T - 90.1833 + 14.613 * lnT
                               + (17.176 - 690.59 / T - 2.6719 * lnT) * sqrtS + 0.02169 * S));
        *KW = std::pow(10.0, -(3441.0 / T + 2.241 - 0.09415 * sqrtS));
        *KS = std::pow(10.0, -1.0 / (647.58 / T - 6.3451 + 0.019085 * T - 0.5208 * std::sqrt(I2)));
        *KF = std::exp(1590.2 / T - 12.641 + 1.525 * std::sqrt(I2));
        *KB = std::pow(10.0, -(1030.5 / T + 5.5076 - 0.015469 * S + 0.00015339 * S * S));
    }
    *K0 = std::exp(9345.17 / T - 60.2409 + 23.3585 * std::log(T / 100.0)
                   + S * (0.023517 - 0.00023656 * T + 4.7036e-7 * T * T));
    *tempFactor = T * 5.457956677468874e-12;
}

// Solves for the pH at which the alkalinity matches, then splits total CO2 into its three forms.
// All five results are set to missing first, so an early return leaves no half-filled answer.
void CComp1(int set, float t, float s, float tco2, float alk, float missing, float *pH,
            float *pCO2, float *co2, float *hco3, float *co3)
{
    *pH = *pCO2 = *co2 = *hco3 = *co3 = missing;
    // Written as a negated list of accepted ranges so that a NaN, which fails every comparison, is
    // rejected too.
    if (!(t >= TemperatureMin && t <= TemperatureMax && s >= 0.0f && s <= SalinityMax
          && tco2 >= 0.0f && tco2 <= TotalMax && alk >= 0.0f && alk <= TotalMax))
        return;
    const double tb = s * BoratePerSalinity, tc = tco2 * 1e-6, ta = alk * 1e-6;
    const Constants k = constantsOf(set, t, s);
    int status = 0;
    double x = 0.0, f = 0.0;
    // The search does not call the residual itself. It hands back a trial pH in x with status 1,
    // the loop puts the residual into f and calls again, and x and f must keep their values
    // between calls. The first call, with status 0, starts it.
    IterateTowardsZero(&status, PhLow, PhHigh, ResidualTolerance, &x, &f, MaxEvaluations);
    while (status == 1) {
        f = alkalinityResidual(k, ta, tc, tb, std::pow(10.0, -x));
        IterateTowardsZero(&status, PhLow, PhHigh, ResidualTolerance, &x, &f, MaxEvaluations);
    }
    // Status 2 means a root was found. With any other end, x is no solution and the results stay
    // missing.
    if (status != 2)
        return;
    const double h = std::pow(10.0, -x);
    const double dic = 1e6 * tc;
    // The three forms add up to dic. With K1 = 1e-6, K2 = 1e-9 and pH 8 the divisor is 10 + 100 +
    // 1 = 111, so 2000 umol/kg split into 18.0 dissolved, 1801.8 bicarbonate and 180.2 carbonate.
    const double dissolved = dic / (k.K1 * k.K2 / (h * h) + k.K1 / h + 1.0);
    *pH = float(x);
    *co2 = float(dissolved);
    *hco3 = float(dic / (k.K2 / h + h / k.K1 + 1.0));
    *co3 = float(dic / (h * h / (k.K1 * k.K2) + h / k.K2 + 1.0));
    *pCO2 = float(dissolved / k.K0);
}

// From here to v350p the entries compute nothing themselves: they pass their arguments in the same
// order to a double formula and round the result to float.
float adtg(float p, float t, float s)
{
    return float(adiabaticLapseRate(p, t, s));
}

float calDepth(float p, float lat)
{
    return float(depthFromPressure(p, lat));
}

// The counterpart of calDepth. Both round to float, in steps of about 0.0005 near 5000, so going
// there and back need not return the identical number.
float calPress(float depth, float lat)
{
    return float(pressureFromDepth(depth, lat));
}

float coriolis(float lat)
{
    return float(coriolisParameter(lat));
}

float cpsw(float p, float t, float s)
{
    return float(specificHeat(p, t, s));
}

// The azimuth is written on every call, so its pointer must not be null. It goes through a local
// double because the formula does not take a float pointer.
float distance(float lon1, float lat1, float lon2, float lat2, float *azimuth)
{
    double az = 0.0;
    const double km = distanceAndAzimuth(lon1, lat1, lon2, lat2, &az);
    *azimuth = float(az);
    return float(km);
}

// Returns the specific volume, not the density: about 0.9737 for water of 1027 kg/m3. A float step
// there is 6e-8, or about 6e-5 in density, so densities are better taken from sigma.
float EOS80(float p, float t, float s)
{
    return float(specificVolume(p, t, s));
}

float SoundVel(float p, float t, float s)
{
    return float(soundSpeed(p, t, s));
}

float tfreeze(float p, float s)
{
    return float(freezingPoint(p, s));
}

float theta(float p0, float t0, float s, float pr)
{
    return float(potentialTemperature(p0, t0, s, pr));
}

float v350p(float p)
{
    return float(specificVolumeStandard(p));
}

// Density less 1000 kg/m3 at the given pressure: a specific volume of 0.9737 gives 1027.01 - 1000
// = 27.01.
double sigma(float p, float t, float s)
{
    // From the double specific volume: its float copy would cost sigma its
    // fifth decimal.
    return 1000.0 / specificVolume(p, t, s) - 1000.0;
}
