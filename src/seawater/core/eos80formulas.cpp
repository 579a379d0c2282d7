// Coefficients are those of Fofonoff and Millard (1983) and the papers they
// cite; the check values in the tests are the ones printed there.

#include "eos80formulas.h"

#include <cmath>

namespace {

// The missing value of the whole program.
constexpr double MissingValue = -1e10;

inline bool isMissing(double v)
{
    return v == MissingValue;
}

constexpr double Deg2Rad = 3.14159265358979323846 / 180.0;

// Density of seawater at one atmosphere (Millero and Poisson 1981), kg/m^3.
double oneAtmosphereDensity(double t, double s, double sr)
{
    const double rhoW = 999.842594
        + t * (6.793952e-2 + t * (-9.095290e-3 + t * (1.001685e-4 + t * (-1.120083e-6 + t * 6.536332e-9))));
    const double a = 8.24493e-1 + t * (-4.0899e-3 + t * (7.6438e-5 + t * (-8.2467e-7 + t * 5.3875e-9)));
    const double b = -5.72466e-3 + t * (1.0227e-4 - t * 1.6546e-6);
    const double c = 4.8314e-4;
    return rhoW + s * (a + b * sr + c * s);
}

// Secant bulk modulus K(s, t, P) in bar, P in bar.
double secantBulkModulus(double t, double s, double sr, double P)
{
    const double kW = 19652.21 + t * (148.4206 + t * (-2.327105 + t * (1.360477e-2 - t * 5.155288e-5)));
    const double k0 = kW + s * (54.6746 + t * (-0.603459 + t * (1.09987e-2 - t * 6.1670e-5)))
        + s * sr * (7.944e-2 + t * (1.6483e-2 - t * 5.3009e-4));
    const double aW = 3.239908 + t * (1.43713e-3 + t * (1.16092e-4 - t * 5.77905e-7));
    const double a = aW + s * (2.2838e-3 + t * (-1.0981e-5 - t * 1.6078e-6)) + s * sr * 1.91075e-4;
    const double bW = 8.50935e-5 + t * (-6.12293e-6 + t * 5.2787e-8);
    const double b = bW + s * (-9.9348e-7 + t * (2.0816e-8 + t * 9.1697e-10));
    return k0 + P * (a + P * b);
}

} // namespace

double specificVolume(double p, double t, double s)
{
    const double P = p / 10.0;
    const double sr = std::sqrt(std::fabs(s));
    const double rho0 = oneAtmosphereDensity(t, s, sr);
    if (std::fabs(P) < 1e-5)
        return 1000.0 / rho0;
    return 1000.0 * (1.0 - P / secantBulkModulus(t, s, sr, P)) / rho0;
}

double densityAnomaly(double p, double t, double s)
{
    return 1000.0 / specificVolume(p, t, s) - 1000.0;
}

double specificVolumeStandard(double p)
{
    const double P = p / 10.0;
    return 0.972662 * (1.0 - P / (21582.27 + P * (3.359406 + P * 5.03217e-5)));
}

double adiabaticLapseRate(double p, double t, double s)
{
    // Bryden (1973) in degC/dbar with p in dbar, as printed by Fofonoff and
    // Millard; scaled to millidegrees.
    const double ds = s - 35.0;
    const double atg = (((-2.1687e-16 * t + 1.8676e-14) * t - 4.6206e-13) * p
                        + ((2.7759e-12 * t - 1.1351e-10) * ds + ((-5.4481e-14 * t + 8.733e-12) * t - 6.7795e-10) * t
                           + 1.8741e-8))
            * p
        + (-4.2393e-8 * t + 1.8932e-6) * ds + ((6.6228e-10 * t - 6.836e-8) * t + 8.5258e-6) * t + 3.5803e-5;
    return 1000.0 * atg;
}

double potentialTemperature(double p, double t, double s, double pRef)
{
    // Fourth-order Runge-Kutta over the whole interval (Fofonoff 1977).
    auto gradient = [s](double pp, double tt) { return 0.001 * adiabaticLapseRate(pp, tt, s); };
    const double h = pRef - p;
    double k = h * gradient(p, t);
    const double t1 = t + 0.5 * k;
    double q = k;
    const double p1 = p + 0.5 * h;
    k = h * gradient(p1, t1);
    const double t2 = t1 + 0.29289322 * (k - q);
    q = 0.58578644 * k + 0.121320344 * q;
    k = h * gradient(p1, t2);
    const double t3 = t2 + 1.707106781 * (k - q);
    q = 3.414213562 * k - 4.121320344 * q;
    k = h * gradient(p1 + 0.5 * h, t3);
    return t3 + (k - 2.0 * q) / 6.0;
}

double depthFromPressure(double p, double lat)
{
    // The pressure term belongs to the gravity in the denominator
    // (Saunders and Fofonoff 1976): with it added to the quotient instead,
    // 10000 dbar at 30 N would give 9712.664 m rather than the published
    // 9712.653 m.
    const double x = std::sin(lat * Deg2Rad);
    const double x2 = x * x;
    const double gravity = 9.780318 * (1.0 + (5.2788e-3 + 2.36e-5 * x2) * x2) + 1.092e-6 * p;
    return (((-1.82e-15 * p + 2.279e-10) * p - 2.2512e-5) * p + 9.72659) * p / gravity;
}

double pressureFromDepth(double depth, double lat)
{
    if (isMissing(depth))
        return MissingValue;
    const double x = std::sin(std::fabs(lat) * Deg2Rad);
    const double c1 = 5.92e-3 + 5.25e-3 * x * x;
    const double a = 1.0 - c1;
    return (a - std::sqrt(a * a - 8.84e-6 * depth)) * 226244.3;
}

double coriolisParameter(double lat)
{
    return 1.45842e-4 * std::sin(lat * Deg2Rad);
}

double specificHeat(double p, double t, double s)
{
    // Millero, Perron and Desnoyers (1973), P in bar.
    const double P = p / 10.0;
    const double sr = std::sqrt(std::fabs(s));
    double a = (-1.38385e-3 * t + 0.1072763) * t - 7.643575;
    double b = (5.148e-5 * t - 4.07718e-3) * t + 0.1770383;
    double c = (((2.093236e-5 * t - 2.654387e-3) * t + 0.1412855) * t - 3.720283) * t + 4217.4;
    const double cp0 = (b * sr + a) * s + c;

    a = (((1.7168e-8 * t + 2.0357e-6) * t - 3.13885e-4) * t + 1.45747e-2) * t - 0.49592;
    b = (((2.2956e-11 * t - 4.0027e-9) * t + 2.87533e-7) * t - 1.08645e-5) * t + 2.4931e-4;
    c = ((6.136e-13 * t - 6.5637e-11) * t + 2.6380e-9) * t - 5.422e-8;
    const double cp1 = ((c * P + b) * P + a) * P;

    a = (((-2.9179e-10 * t + 2.5941e-8) * t + 9.802e-7) * t - 1.28315e-4) * t + 4.9247e-3;
    b = (3.122e-8 * t - 1.517e-6) * t - 1.2331e-4;
    a = (a + b * sr) * s;
    b = ((1.8448e-11 * t - 2.3905e-9) * t + 1.17054e-7) * t - 2.9558e-6;
    b = (b + 9.971e-8 * sr) * s;
    c = (3.513e-13 * t - 1.7682e-11) * t + 5.540e-10;
    c = (c - 1.4300e-12 * t * sr) * s;
    const double cp2 = ((c * P + b) * P + a) * P;
    return cp0 + cp1 + cp2;
}

double soundSpeed(double p, double t, double s)
{
    // Chen and Millero (1977), P in bar.
    const double P = p / 10.0;
    const double sr = std::sqrt(std::fabs(s));
    const double d = 1.727e-3 - 7.9836e-6 * P;
    const double b1 = 7.3637e-5 + 1.7945e-7 * t;
    const double b0 = -1.922e-2 - 4.42e-5 * t;
    const double b = b0 + b1 * P;
    const double a3 = (-3.389e-13 * t + 6.649e-12) * t + 1.100e-10;
    const double a2 = ((7.988e-12 * t - 1.6002e-10) * t + 9.1041e-9) * t - 3.9064e-7;
    const double a1 = (((-2.0122e-10 * t + 1.0507e-8) * t - 6.4885e-8) * t - 1.2580e-5) * t + 9.4742e-5;
    const double a0 = (((-3.21e-8 * t + 2.006e-6) * t + 7.164e-5) * t - 1.262e-2) * t + 1.389;
    const double a = ((a3 * P + a2) * P + a1) * P + a0;
    const double c3 = (-2.3643e-12 * t + 3.8504e-10) * t - 9.7729e-9;
    const double c2 = (((1.0405e-12 * t - 2.5335e-10) * t + 2.5974e-8) * t - 1.7107e-6) * t + 3.1260e-5;
    const double c1 = (((-6.1185e-10 * t + 1.3621e-7) * t - 8.1788e-6) * t + 6.8982e-4) * t + 0.153563;
    const double c0 = ((((3.1464e-9 * t - 1.47800e-6) * t + 3.3420e-4) * t - 5.80852e-2) * t + 5.03711) * t + 1402.388;
    const double c = ((c3 * P + c2) * P + c1) * P + c0;
    return c + (a + b * sr + d * s) * s;
}

double freezingPoint(double p, double s)
{
    return (-0.0575 + 1.710523e-3 * std::sqrt(std::fabs(s)) - 2.154996e-4 * s) * s - 7.53e-4 * p;
}

double spiciness(double theta, double s)
{
    // Flament (2002), rows in powers of theta, columns in powers of s - 35.
    static const double b[6][5] = {
        {0.0, 7.7442e-01, -5.85e-03, -9.84e-04, -2.06e-04},
        {5.1655e-02, 2.034e-03, -2.742e-04, -8.5e-06, 1.36e-05},
        {6.64783e-03, -2.4681e-04, -1.428e-05, 3.337e-05, 7.894e-06},
        {-5.4023e-05, 7.326e-06, 7.0036e-06, -3.0412e-06, -1.0853e-06},
        {3.949e-07, -3.029e-08, -3.8209e-07, 1.0012e-07, 4.7133e-08},
        {-6.36e-10, -1.309e-09, 6.048e-09, -1.1409e-09, -6.676e-10},
    };
    const double ds = s - 35.0;
    double result = 0.0;
    for (int i = 5; i >= 0; --i) {
        double row = 0.0;
        for (int j = 4; j >= 0; --j)
            row = row * ds + b[i][j];
        result = result * theta + row;
    }
    return result;
}

double psiToBar(double x)
{
    return 0.0689476 * x;
}

double scaleByThousandth(double x)
{
    return 0.001 * x;
}

void differenceQuotients(int n, const double *y, const double *x, double *backward, double *forward, double fill)
{
    for (int i = 0; i < n; ++i)
        backward[i] = forward[i] = fill;
    auto usable = [&](int i) { return !isMissing(x[i]) && !isMissing(y[i]); };
    for (int i = 0; i < n; ++i) {
        if (!usable(i))
            continue;
        for (int j = i - 1; j >= 0; --j) {
            if (usable(j) && std::fabs(x[i] - x[j]) >= 1e-10) {
                backward[i] = (y[i] - y[j]) / (x[i] - x[j]);
                break;
            }
        }
        for (int k = i + 1; k < n; ++k) {
            if (usable(k) && std::fabs(x[k] - x[i]) >= 1e-10) {
                forward[i] = (y[k] - y[i]) / (x[k] - x[i]);
                break;
            }
        }
    }
}
