// The EOS-80 state of a parcel with its temperature derivatives, in the
// layout the published labelling code hands around, and the derivatives of
// Bryden's potential temperature.

#include "neutraldensitycore.h"

#include <cmath>

namespace {

// A polynomial in t with its first and second derivatives.
struct Poly
{
    double v = 0.0, d1 = 0.0, d2 = 0.0;
};

template <int N>
Poly horner(const double (&c)[N], double t)
{
    // c[0] + c[1] t + ... by Horner's rule, carrying the derivatives.
    Poly r;
    for (int i = N - 1; i >= 0; --i) {
        r.d2 = r.d2 * t + 2.0 * r.d1;
        r.d1 = r.d1 * t + r.v;
        r.v = r.v * t + c[i];
    }
    return r;
}

Poly plus(Poly a, Poly b, double fb = 1.0)
{
    return {a.v + fb * b.v, a.d1 + fb * b.d1, a.d2 + fb * b.d2};
}

Poly scaled(Poly a, double f)
{
    return {a.v * f, a.d1 * f, a.d2 * f};
}

// V in m^3/kg, with the record in drv when given; P in bar.
double eos8d(double s, double t, double P, float drv[3][8])
{
    const double sr = std::sqrt(std::fabs(s));

    // One-atmosphere density (UNESCO 1981).
    const Poly rw = horner({999.842594, 6.793952e-2, -9.095290e-3, 1.001685e-4, -1.120083e-6,
                            6.536332e-9}, t);
    const Poly a0 = horner({8.24493e-1, -4.0899e-3, 7.6438e-5, -8.2467e-7, 5.3875e-9}, t);
    const Poly b0 = horner({-5.72466e-3, 1.0227e-4, -1.6546e-6}, t);
    const double c0 = 4.8314e-4;
    const Poly rho0 = plus(rw, plus(a0, scaled(b0, sr)), s);
    const double rho0S = a0.v + 1.5 * b0.v * sr + 2.0 * c0 * s;
    const double rho0v = rho0.v + c0 * s * s;

    // Secant bulk modulus at zero pressure and its pressure coefficients.
    const Poly kw = horner({19652.21, 148.4206, -2.327105, 1.360477e-2, -5.155288e-5}, t);
    const Poly ks = horner({54.6746, -0.603459, 1.09987e-2, -6.1670e-5}, t);
    const Poly ks15 = horner({7.944e-2, 1.6483e-2, -5.3009e-4}, t);
    const Poly K0 = plus(kw, plus(ks, scaled(ks15, sr)), s);
    const Poly aw = horner({3.239908, 1.43713e-3, 1.16092e-4, -5.77905e-7}, t);
    const Poly as = horner({2.2838e-3, -1.0981e-5, -1.6078e-6}, t);
    const Poly A = plus(aw, plus(as, Poly{1.91075e-4 * sr, 0.0, 0.0}), s);
    const Poly bw = horner({8.50935e-5, -6.12293e-6, 5.2787e-8}, t);
    const Poly bs = horner({-9.9348e-7, 2.0816e-8, 9.1697e-10}, t);
    const Poly B = plus(bw, bs, s);
    const Poly K = plus(K0, plus(scaled(A, P), scaled(B, P * P)));

    // V0 = 1/rho0, V = V0 (1 - P/K), in m^3/kg.
    const Poly r0{rho0v, rho0.d1, rho0.d2};
    const Poly V0{1.0 / r0.v, -r0.d1 / (r0.v * r0.v),
                  -r0.d2 / (r0.v * r0.v) + 2.0 * r0.d1 * r0.d1 / (r0.v * r0.v * r0.v)};
    const double q = 1.0 - P / K.v;
    const double q1 = P * K.d1 / (K.v * K.v);
    const double q2 = P * (K.d2 / (K.v * K.v) - 2.0 * K.d1 * K.d1 / (K.v * K.v * K.v));
    const Poly V{V0.v * q, V0.d1 * q + V0.v * q1, V0.d2 * q + 2.0 * V0.d1 * q1 + V0.v * q2};
    const Poly sigma{1.0 / V.v - 1000.0, -V.d1 / (V.v * V.v),
                     -V.d2 / (V.v * V.v) + 2.0 * V.d1 * V.d1 / (V.v * V.v * V.v)};

    // Pressure (per dbar) and salinity derivatives of the density.
    const double rho = 1.0 / V.v;
    const double KP = A.v + 2.0 * B.v * P;
    const double KS = ks.v + 1.5 * ks15.v * sr + (as.v + 1.5 * 1.91075e-4 * sr) * P + bs.v * P * P;
    const double dk = K.v - P;
    const double rhoP = rho0v * (K.v - P * KP) / (dk * dk) / 10.0;
    const double rhoS = rho0S * K.v / dk - rho0v * P * KS / (dk * dk);

    if (!drv)
        return V.v;
    const Poly *columns[6] = {&V, &V0, &sigma, &K0, &A, &B};
    for (int j = 0; j < 6; ++j) {
        drv[0][j] = float(columns[j]->v);
        drv[1][j] = float(columns[j]->d1);
        drv[2][j] = float(columns[j]->d2);
    }
    drv[0][6] = float(rhoP);
    drv[1][6] = float(K.v);
    drv[2][6] = float(-rhoP / (rho * rho));
    drv[0][7] = float(rhoS);
    drv[1][7] = 0.0f;
    drv[2][7] = float(-rhoS / (rho * rho));
    return V.v;
}

} // namespace

float ndEos8dRecord(float s, float t, float p, float drv[3][8])
{
    const double P = double(p) / 10.0;
    return float((eos8d(s, t, P, drv) - eos8d(35.0, 0.0, P, nullptr)) * 1e8);
}

float ndSvan(float s, float t, float p, float *sigma)
{
    // At zero pressure 1 - P/K is exactly 1: no bulk modulus term.
    const double P = double(p) / 10.0;
    const double v = eos8d(s, t, P, nullptr);
    *sigma = float(1.0 / v - 1000.0);
    return float((v - eos8d(35.0, 0.0, P, nullptr)) * 1e8);
}

void ndDerThe(float sf, float tf, float pf, float *dthedt, float *dtheds, float *dthedp)
{
    // Bryden (1973) with p in dbar.
    const double a0 = -0.36504e-4, a1 = -0.83198e-5, a2 = 0.54065e-7, a3 = -0.40274e-9;
    const double b0 = -0.17439e-5, b1 = 0.29778e-7;
    const double d0 = 0.41057e-10;
    const double c0 = -0.89309e-8, c1 = 0.31628e-9, c2 = -0.21987e-11;
    const double e0 = 0.16056e-12, e1 = -0.50484e-14;
    const double ds = double(sf) - 35.0, p = pf, t = tf;
    const double p2 = p * p, p3 = p2 * p;
    *dthedt = float(1.0 + p * (a1 + 2.0 * a2 * t + 3.0 * a3 * t * t + ds * b1)
                    + p2 * (c1 + 2.0 * c2 * t) + p3 * e1);
    *dtheds = float(p * (b0 + b1 * t) + p2 * d0);
    *dthedp = float(a0 + a1 * t + a2 * t * t + a3 * t * t * t + ds * (b0 + b1 * t)
                    + 2.0 * p * (c0 + c1 * t + c2 * t * t + d0 * ds) + 3.0 * p2 * (e0 + e1 * t));
}
