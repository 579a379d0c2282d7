#include "gassolubility.h"

#include <cmath>

namespace {

// The missing value of the whole program.
constexpr double SolubilityMissingValue = -1e10;

// ln F = a1 + a2/x + a3 ln x + a4 x^2 + S (b1 + b2 x + b3 x^2), x = T/100.
struct SolubilityFit
{
    double a1, a2, a3, a4, b1, b2, b3;
};

const SolubilityFit solubilityFits[TraceGasCount] = {
    {-232.0411, 322.5546, 120.4956, -1.39165, -0.146531, 0.093621, -0.0160693}, // CFC-11
    {-220.212, 301.8695, 114.8533, -1.39165, -0.147718, 0.093175, -0.015734},   // CFC-12
    {-149.163, 228.998, 63.0162, 0.0, -0.405112, 0.267558, -0.0450331},         // CFC-10
    {-231.902, 322.915, 119.111, -1.3917, -0.02547, 0.00454, 0.0002708},        // CFC-113
    {-68.8862, 101.4956, 28.7314, 0.0, -0.076146, 0.04397, -0.0068672},         // CH4
    {-82.1639, 120.152, 30.6372, 0.0, 0.0293201, -0.0351974, 0.00740056},       // SF6
};

} // namespace

double gasSolubility(double t, double s, int gas)
{
    if (gas < 0 || gas >= TraceGasCount)
        return SolubilityMissingValue;
    const SolubilityFit &f = solubilityFits[gas];
    const double x = (t + 273.15) / 100.0;
    const double lnF = f.a1 + f.a2 / x + f.a3 * std::log(x) + f.a4 * x * x
                     + s * (f.b1 + f.b2 * x + f.b3 * x * x);
    return std::exp(lnF);
}

double concentrationFromSaturation(double t, double s, double x, int gas)
{
    const double F = gasSolubility(t, s, gas);
    return F == SolubilityMissingValue ? SolubilityMissingValue : F * x;
}

double saturationFromConcentration(double t, double s, double c, int gas)
{
    const double F = gasSolubility(t, s, gas);
    return F == SolubilityMissingValue ? SolubilityMissingValue : c / F;
}

double oxygenSaturation(double t, double s)
{
    // Weiss's fit is in absolute temperature over 100 K.
    const double x = (t + 273.15) / 100.0;
    const double lnC = -173.4292 + 249.6339 / x + 143.3483 * std::log(x) - 21.8492 * x
                     + s * (-0.033096 + 0.014259 * x - 0.0017 * x * x);
    return std::exp(lnC) * 44.661 / 1.025;
}
