// Latent heat of melting: the enthalpy difference between seawater and ice
// Ih at the exact freezing temperature, where the chemical potentials of
// water in seawater and in ice are equal (IOC et al. 2010, 3.33-3.34; the
// Gibbs function of ice of IAPWS-06, Feistel and Wagner 2006).

#include "rteos10.h"
#include "teos10constants.h"

#include <cmath>
#include <complex>

using namespace Teos10;

namespace {

using Complex = std::complex<double>;

// Ice Ih: triple-point temperature and pressure, and the coefficients.
constexpr double Tt = 273.16;
constexpr double recTt = 3.660858105139845e-3;
constexpr double recPt = 1.634903221903779e-3;
constexpr double g00 = -6.32020233335886e5, g01 = 6.55022213658955e-1, g02 = -1.89369929326131e-8,
                 g03 = 3.3974612327105304e-15, g04 = -5.564648690589909e-22;
constexpr double s0 = -3.32733756492168e3;
const Complex t1(3.68017112855051e-2, 5.10878114959572e-2);
const Complex t2(3.37315741065416e-1, 3.35449415919309e-1);
const Complex r1(4.47050716285388e1, 6.56876847463481e1);
const Complex r20(-7.25974574329220e1, -7.81008427112870e1);
const Complex r21(-5.57107698030123e-5, 4.64578634580806e-5);
const Complex r22(2.34801409215913e-11, -2.85651142904972e-11);

// Specific Gibbs energy of ice (J/kg) and its temperature derivative.
double gibbsIce(double t, double p, bool dT)
{
    const Complex tau((t + T0) * recTt, 0.0);
    const double dzi = db2Pa * p * recPt;
    const Complex r2 = r20 + dzi * (r21 + r22 * dzi);
    const Complex tauT1 = tau / t1, tauT2 = tau / t2;
    if (dT) {
        const Complex g = r1 * (std::log((1.0 + tauT1) / (1.0 - tauT1)) - 2.0 * tauT1)
            + r2 * (std::log((1.0 + tauT2) / (1.0 - tauT2)) - 2.0 * tauT2);
        return -s0 + g.real();
    }
    const Complex sq1 = tauT1 * tauT1, sq2 = tauT2 * tauT2;
    const double g0 = g00 + dzi * (g01 + dzi * (g02 + dzi * (g03 + g04 * dzi)));
    const Complex g = r1 * (tau * std::log((1.0 + tauT1) / (1.0 - tauT1)) + t1 * (std::log(1.0 - sq1) - sq1))
        + r2 * (tau * std::log((1.0 + tauT2) / (1.0 - tauT2)) + t2 * (std::log(1.0 - sq2) - sq2));
    return g0 - Tt * (s0 * tau.real() - g.real());
}

// The mixed SA-t derivative of the Gibbs function of seawater, which only
// the derivative of the chemical potential of water needs.
double gibbsSaT(double SA, double t, double p)
{
    const double x2 = sfac * SA;
    const double x = std::sqrt(x2);
    const double y = t * 0.025;
    const double z = p * 1e-4;
    double g08 = 1187.3715515697959
        + z * (1458.233059470092
               + z * (-687.913805923122 + z * (249.375342232496 + z * (-63.313928772146 + 14.09317606630898 * z))))
        + x * (-1480.222530425046
               + x * (2175.341332000392 + x * (-980.14153344888 + 220.542973797483 * x)
                      + y * (-548.4580073635929
                             + y * (592.4012338275047 + y * (-274.2361238716608 + 49.9394019139016 * y)))
                      - 90.6734234051316 * z)
               + z * (-525.876123559641 + (249.57717834054571 - 88.449193048287 * z) * z)
               + y * (-258.3988055868252 + z * (2298.348396014856 + z * (-325.1503575102672 + 153.8390924339484 * z))
                      + y * (-90.2046337756875 - 4142.8793862113125 * z
                             + y * (10.50720794170734 + 2814.78225133626 * z))))
        + y * (3520.125411988816
               + y * (-1351.605895580406
                      + y * (731.4083582010072 + y * (-216.60324087531103 + 25.56203650166196 * y)
                             + z * (-2381.829935897496 + (597.809129110048 - 291.8983352012704 * z) * z))
                      + z * (4165.4688847996085
                             + z * (-1229.337851789418 + (681.370187043564 - 66.7696405958478 * z) * z)))
               + z * (-3443.057215135908
                      + z * (1349.638121077468
                             + z * (-713.258224830552 + (176.8161433232 - 31.68006188846728 * z) * z))));
    if (SA > 0.0)
        g08 += 1702.453469893412 * std::log(x);
    return 0.5 * sfac * 0.025 * g08;
}

// Chemical potential of water in seawater, g - SA g_SA, and its
// temperature derivative, both in J/g.
double chemPotentialWater(const RTeos10 &teos, double SA, double t, double p)
{
    return 1e-3 * (teos.gsw_gibbs(0, 0, 0, SA, t, p) - SA * teos.gsw_gibbs(1, 0, 0, SA, t, p));
}

double chemPotentialWaterT(const RTeos10 &teos, double SA, double t, double p)
{
    return 1e-3 * (teos.gsw_gibbs(0, 1, 0, SA, t, p) - SA * gibbsSaT(SA, t, p));
}

// In-situ freezing temperature of air-free seawater from the GSW
// polynomial, the start of the exact iteration.
double tFreezingPolynomial(double SA, double p)
{
    const double t0 = 0.002519, t1p = -5.946302841607319, t2p = 4.136051661346983, t3 = -1.115150523403847e1,
                 t4 = 1.476878746184548e1, t5 = -1.088873263630961e1, t6 = 2.961018839640730,
                 t7 = -7.433320943962606, t8 = -1.561578562479883, t9 = 4.073774363480365e-2,
                 t10 = 1.158414435887717e-2, t11 = -4.122639292422863e-1, t12 = -1.123186915628260e-1,
                 t13 = 5.715012685553502e-1, t14 = 2.021682115652684e-1, t15 = 4.140574258089767e-2,
                 t16 = -6.034228641903586e-1, t17 = -1.205825928146808e-2, t18 = -2.812172968619369e-1,
                 t19 = 1.877244474023750e-2, t20 = -1.204395563789007e-1, t21 = 2.349147739749606e-1,
                 t22 = 2.748444541144219e-3;
    const double saR = SA * 1e-2;
    const double x = std::sqrt(saR);
    const double pR = p * 1e-4;
    return t0 + saR * (t1p + x * (t2p + x * (t3 + x * (t4 + x * (t5 + t6 * x))))) + pR * (t7 + pR * (t8 + t9 * pR))
        + saR * pR
            * (t10 + pR * (t12 + pR * (t15 + t21 * saR)) + saR * (t13 + t17 * pR + t19 * saR)
               + x * (t11 + pR * (t14 + t18 * pR) + saR * (t16 + t20 * pR + t22 * saR)));
}

// Freezing temperature of air-free seawater where the chemical potentials
// of water in seawater and ice are equal (one and a half modified
// Newton-Raphson steps from the polynomial, as GSW does).
double tFreezingExact(const RTeos10 &teos, double SA, double p)
{
    auto f = [&](double t) { return 1e3 * chemPotentialWater(teos, SA, t, p) - gibbsIce(t, p, false); };
    auto slope = [&](double t) { return 1e3 * chemPotentialWaterT(teos, SA, t, p) - gibbsIce(t, p, true); };
    double tf = tFreezingPolynomial(SA, p);
    double dfDt = slope(tf);
    double tfOld = tf;
    double fv = f(tfOld);
    tf = tfOld - fv / dfDt;
    dfDt = slope(0.5 * (tf + tfOld));
    tf = tfOld - fv / dfDt;
    tfOld = tf;
    fv = f(tfOld);
    return tfOld - fv / dfDt;
}

} // namespace

double RTeos10::gsw_ct_freezing(double SA, double p, double saturationFraction) const
{
    // The range of the polynomial that starts the iteration.
    if (!(p <= 10000.0 && SA <= 120.0 && p + 71.4285714285714 * SA <= 13571.42857142857))
        return Missing;
    // Dissolved air lowers the freezing point by about 2.4 mK at SA = 0.
    const double tf = tFreezingExact(*this, SA, p) - saturationFraction * 1e-3 * (2.4 - SA / (2.0 * SSO));
    return gsw_ct_from_t(SA, tf, p);
}

double RTeos10::gsw_latentheat_melting(double SA, double p) const
{
    const double tf = tFreezingExact(*this, SA, p);
    const double enthalpyIce = gibbsIce(tf, p, false) - (tf + T0) * gibbsIce(tf, p, true);
    return 1000.0 * (chemPotentialWater(*this, SA, tf, p) - (T0 + tf) * chemPotentialWaterT(*this, SA, tf, p))
        - enthalpyIce;
}
