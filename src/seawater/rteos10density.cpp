// The 48-term rational expression for the density of seawater in terms of
// SA, CT and p (McDougall, Barker, Feistel and Jackett, "A computationally
// efficient 48-term expression for the density of seawater in terms of
// Conservative Temperature", IOC et al. 2010 appendix A.30 and K), with the
// closed-form pressure integral that gives enthalpy, and the height-pressure
// conversions built on it.

#include "rteos10.h"
#include "teos10constants.h"

#include <algorithm>
#include <cmath>

using namespace Teos10;

namespace {

// Coefficients of the two polynomials: density = N / D with N the v01..v20
// terms and D the v21..v48 terms.
constexpr double v01 = 9.998420897506056e+2, v02 = 2.839940833161907, v03 = -3.147759265588511e-2,
                 v04 = 1.181805545074306e-3, v05 = -6.698001071123802, v06 = -2.986498947203215e-2,
                 v07 = 2.327859407479162e-4, v08 = -3.988822378968490e-2, v09 = 5.095422573880500e-4,
                 v10 = -1.426984671633621e-5, v11 = 1.645039373682922e-7, v12 = -2.233269627352527e-2,
                 v13 = -3.436090079851880e-4, v14 = 3.726050720345733e-6, v15 = -1.806789763745328e-4,
                 v16 = 6.876837219536232e-7, v17 = -3.087032500374211e-7, v18 = -1.988366587925593e-8,
                 v19 = -1.061519070296458e-11, v20 = 1.550932729220080e-10;
// The leading 1 fixes the common scale of N and D, so v01 is the density at SA, CT and p all zero.
// The derivative helpers and the enthalpy functions repeat these terms, and specvolSso0 holds them
// already summed; a changed coefficient has to reach all of them.
constexpr double v21 = 1.0, v22 = 2.775927747785646e-3, v23 = -2.349607444135925e-5,
                 v24 = 1.119513357486743e-6, v25 = 6.743689325042773e-10, v26 = -7.521448093615448e-3,
                 v27 = -2.764306979894411e-5, v28 = 1.262937315098546e-7, v29 = 9.527875081696435e-10,
                 v30 = -1.811147201949891e-11, v31 = -3.303308871386421e-5, v32 = 3.801564588876298e-7,
                 v33 = -7.672876869259043e-9, v34 = -4.634182341116144e-11, v35 = 2.681097235569143e-12,
                 v36 = 5.419326551148740e-6, v37 = -2.742185394906099e-5, v38 = -3.212746477974189e-7,
                 v39 = 3.191413910561627e-9, v40 = -1.931012931541776e-12, v41 = -1.105097577149576e-7,
                 v42 = 6.211426728363857e-10, v43 = -1.119011592875110e-10, v44 = -1.941660213148725e-11,
                 v45 = -1.864826425365600e-14, v46 = 1.119522344879478e-14, v47 = -1.200507748551599e-15,
                 v48 = 6.057902487546866e-17;

// The expression holds for non-negative salinity only (it takes the square
// root); the reference library clips the same way.
inline double clipSA(double SA) { return SA < 0.0 ? 0.0 : SA; }

// The caller supplies SA already clipped together with its square root, so the root is taken once
// for all the helpers used in a call.
inline double numerator(double SA, double sqrtSA, double CT, double p)
{
    return v01 + CT * (v02 + CT * (v03 + v04 * CT))
        + SA * (v05 + CT * (v06 + v07 * CT) + sqrtSA * (v08 + CT * (v09 + CT * (v10 + v11 * CT))))
        + p * (v12 + CT * (v13 + v14 * CT) + SA * (v15 + v16 * CT) + p * (v17 + CT * (v18 + v19 * CT) + v20 * SA));
}

// Cubic in pressure where the numerator is quadratic; pressureIntegral is built on exactly these
// degrees.
inline double denominator(double SA, double sqrtSA, double CT, double p)
{
    return v21 + CT * (v22 + CT * (v23 + CT * (v24 + v25 * CT)))
        + SA * (v26 + CT * (v27 + CT * (v28 + CT * (v29 + v30 * CT))) + v36 * SA
                + sqrtSA * (v31 + CT * (v32 + CT * (v33 + CT * (v34 + v35 * CT)))))
        + p * (v37 + CT * (v38 + CT * (v39 + v40 * CT)) + SA * (v41 + v42 * CT)
               + p * (v43 + CT * (v44 + v45 * CT + v46 * SA) + p * (v47 + v48 * CT)));
}

// Partial derivative of numerator in CT at fixed SA and p. The v20 term has no CT in it and drops
// out.
inline double numeratorCT(double SA, double sqrtSA, double CT, double p)
{
    return v02 + CT * (2 * v03 + 3 * v04 * CT)
        + SA * (v06 + 2 * v07 * CT + sqrtSA * (v09 + CT * (2 * v10 + 3 * v11 * CT)))
        + p * (v13 + 2 * v14 * CT + v16 * SA + p * (v18 + 2 * v19 * CT));
}

inline double denominatorCT(double SA, double sqrtSA, double CT, double p)
{
    return v22 + CT * (2 * v23 + CT * (3 * v24 + 4 * v25 * CT))
        + SA * (v27 + CT * (2 * v28 + CT * (3 * v29 + 4 * v30 * CT))
                + sqrtSA * (v32 + CT * (2 * v33 + CT * (3 * v34 + 4 * v35 * CT))))
        + p * (v38 + CT * (2 * v39 + 3 * v40 * CT) + v42 * SA
               + p * (v44 + 2 * v45 * CT + v46 * SA + v48 * p));
}

// SA times its root differentiates to 1.5 times the root, so nothing is divided by sqrtSA and the
// slope stays finite at SA = 0. SA itself is not needed because the numerator has no squared SA
// term.
inline double numeratorSA(double sqrtSA, double CT, double p)
{
    return v05 + CT * (v06 + v07 * CT) + 1.5 * sqrtSA * (v08 + CT * (v09 + CT * (v10 + v11 * CT)))
        + p * (v15 + v16 * CT + v20 * p);
}

// Here the v36 term is quadratic in SA, so unlike numeratorSA this one needs SA as well as its
// root.
inline double denominatorSA(double SA, double sqrtSA, double CT, double p)
{
    return v26 + CT * (v27 + CT * (v28 + CT * (v29 + v30 * CT))) + 2 * v36 * SA
        + 1.5 * sqrtSA * (v31 + CT * (v32 + CT * (v33 + CT * (v34 + v35 * CT))))
        + p * (v41 + v42 * CT + v46 * CT * p);
}

// Derivative per dbar, not per Pa. The terms with the root of SA carry no pressure, so sqrtSA is
// not a parameter.
inline double numeratorP(double SA, double CT, double p)
{
    return v12 + CT * (v13 + v14 * CT) + SA * (v15 + v16 * CT)
        + 2 * p * (v17 + CT * (v18 + v19 * CT) + v20 * SA);
}

inline double denominatorP(double SA, double CT, double p)
{
    return v37 + CT * (v38 + CT * (v39 + v40 * CT)) + SA * (v41 + v42 * CT)
        + p * (2 * (v43 + CT * (v44 + v45 * CT + v46 * SA)) + 3 * p * (v47 + v48 * CT));
}

// Specific volume at SSO, CT = 0 and p: the 48-term expression reduced to
// pressure alone.
inline double specvolSso0(double p)
{
    // At p = 0 this is 0.73532 / 755.989, about 9.7266e-4 m^3/kg, or a density near 1028.1. It
    // must agree with gsw_enthalpy_sso_0, whose pressure derivative it supplies in gsw_p_from_z.
    return (0.7353210476279962 - (3.130793399949778e-5 + (1.11901159287511e-10 + 1.200507748551599e-15 * p) * p) * p)
        / (755.9887586652404 - (0.02868627970489477 + 3.032493888913878e-7 * p) * p);
}

// Integral over pressure of the specific volume 1/rho = D/N, whose
// numerator polynomial D is cubic and denominator N quadratic in p:
// a0 + a1 p + a2 p^2 + a3 p^3 over b0 + 2 b1 p + b2 p^2. Returns J/kg.
double pressureIntegral(double a0, double a1, double a2, double a3, double b0, double b1, double b2, double p)
{
    // b1 is half the linear coefficient, which removes the factors of 2 and 4 from the root
    // formula. In the ordinary range b0 is positive and b2 negative, so the discriminant is
    // positive, with A below zero and B above it.
    const double b1sq = b1 * b1;
    const double sqrtDisc = std::sqrt(b1sq - b0 * b2);
    // Dividing the cubic by the quadratic leaves the remainder N + M p over the quadratic. These
    // are remainder coefficients, not the density numerator of the same letter.
    const double N = a0 + (2 * a3 * b0 * b1 / b2 - a2 * b0) / b2;
    const double M = a1 + (4 * a3 * b1sq / b2 - a3 * b0 - 2 * a2 * b1) / b2;
    const double A = b1 - sqrtDisc;
    const double B = b1 + sqrtDisc;
    // Weight of the second logarithm, from splitting what remains of the remainder into partial
    // fractions over the two roots.
    const double part = (N * b2 - M * b1) / (b2 * (B - A));
    // The first term integrates the linear quotient, and the logarithms integrate the remainder.
    // All three vanish at p = 0, so the integral starts from the sea surface; db2Pa turns dbar
    // into Pa.
    return db2Pa
        * (p * (a2 - 2 * a3 * b1 / b2 + 0.5 * a3 * p) / b2 + (M / (2 * b2)) * std::log(1 + p * (2 * b1 + b2 * p) / b0)
           + part * std::log(1 + (b2 * p * (B - A)) / (A * (B + b2 * p))));
}

// Surface gravity of the international gravity formula used by GSW.
inline double surfaceGravity(double lat)
{
    // Only the squared sine enters, so both hemispheres agree: 9.780327 m/s^2 at the equator and
    // about 9.832186 at the poles.
    const double x = std::sin(lat * deg2rad);
    const double sin2 = x * x;
    return 9.780327 * (1.0 + (5.2792e-3 + 2.32e-5 * sin2) * sin2);
}

} // namespace

// The denominator comes before the numerator in the argument list, and both have the same type, so
// swapped arguments would compile. The trailing underscores keep the parameters from hiding the
// helper functions called in the body.
double RTeos10::gsw_rho_num_den(double SA, double CT, double p, double &denominator_, double &numerator_) const
{
    // Clipping has to come before the square root, which would be NaN for a negative salinity.
    SA = clipSA(SA);
    const double sqrtSA = std::sqrt(SA);
    numerator_ = numerator(SA, sqrtSA, CT, p);
    denominator_ = denominator(SA, sqrtSA, CT, p);
    return numerator_ / denominator_;
}

double RTeos10::gsw_rho(double SA, double CT, double p) const
{
    SA = clipSA(SA);
    const double sqrtSA = std::sqrt(SA);
    return numerator(SA, sqrtSA, CT, p) / denominator(SA, sqrtSA, CT, p);
}

double RTeos10::gsw_alpha(double SA, double CT, double p) const
{
    SA = clipSA(SA);
    const double sqrtSA = std::sqrt(SA);
    const double n = numerator(SA, sqrtSA, CT, p);
    const double d = denominator(SA, sqrtSA, CT, p);
    // Thermal expansion is minus the relative change of density with CT. As the logarithm of
    // density is ln N - ln D, it becomes D'/D - N'/N without forming the density.
    return denominatorCT(SA, sqrtSA, CT, p) / d - numeratorCT(SA, sqrtSA, CT, p) / n;
}

double RTeos10::gsw_beta(double SA, double CT, double p) const
{
    SA = clipSA(SA);
    const double sqrtSA = std::sqrt(SA);
    const double n = numerator(SA, sqrtSA, CT, p);
    const double d = denominator(SA, sqrtSA, CT, p);
    // The sign is opposite to that in gsw_alpha, because contraction is the relative increase of
    // density with SA.
    return numeratorSA(sqrtSA, CT, p) / n - denominatorSA(SA, sqrtSA, CT, p) / d;
}

// Evaluates both polynomials once for all three results. The formulas repeat those of gsw_alpha,
// gsw_beta and gsw_rho and have to stay equal to them; the finite differences below use this
// version.
double RTeos10::gsw_rho_alpha_beta(double SA, double CT, double p, double &alpha, double &beta) const
{
    SA = clipSA(SA);
    const double sqrtSA = std::sqrt(SA);
    const double n = numerator(SA, sqrtSA, CT, p);
    const double d = denominator(SA, sqrtSA, CT, p);
    alpha = denominatorCT(SA, sqrtSA, CT, p) / d - numeratorCT(SA, sqrtSA, CT, p) / n;
    beta = numeratorSA(sqrtSA, CT, p) / n - denominatorSA(SA, sqrtSA, CT, p) / d;
    return n / d;
}

double RTeos10::gsw_sound_speed(double SA, double CT, double p) const
{
    SA = clipSA(SA);
    const double sqrtSA = std::sqrt(SA);
    const double n = numerator(SA, sqrtSA, CT, p);
    const double d = denominator(SA, sqrtSA, CT, p);
    // d rho / dp per dbar; the square root of its inverse per Pa is the speed.
    const double drhoDp = (numeratorP(SA, CT, p) * d - n * denominatorP(SA, CT, p)) / (d * d);
    // One dbar is 1e4 Pa, and the square root of that gives the factor 100. A slope of 0.0045
    // kg/m^3 per dbar gives about 1491 m/s.
    return 100.0 / std::sqrt(drhoDp);
}

double RTeos10::gsw_specvol_anom(double SA, double CT, double p) const
{
    SA = clipSA(SA);
    const double sqrtSA = std::sqrt(SA);
    // Specific volume is D / N, the inverse of density. The anomaly is zero, to rounding, for
    // water at SSO and CT = 0 at any pressure.
    return denominator(SA, sqrtSA, CT, p) / numerator(SA, sqrtSA, CT, p) - specvolSso0(p);
}

double RTeos10::gsw_enthalpy(double SA, double CT, double p) const
{
    SA = clipSA(SA);
    const double sqrtSA = std::sqrt(SA);
    // The same polynomials as in denominator and numerator, sorted by powers of p: a0 to a3 come
    // from D, b0 to b2 from N.
    const double a0 = v21 + CT * (v22 + CT * (v23 + CT * (v24 + v25 * CT)))
        + SA * (v26 + CT * (v27 + CT * (v28 + CT * (v29 + v30 * CT))) + v36 * SA
                + sqrtSA * (v31 + CT * (v32 + CT * (v33 + CT * (v34 + v35 * CT)))));
    const double a1 = v37 + CT * (v38 + CT * (v39 + v40 * CT)) + SA * (v41 + v42 * CT);
    const double a2 = v43 + CT * (v44 + v45 * CT + v46 * SA);
    const double a3 = v47 + v48 * CT;
    const double b0 = v01 + CT * (v02 + CT * (v03 + v04 * CT))
        + SA * (v05 + CT * (v06 + v07 * CT) + sqrtSA * (v08 + CT * (v09 + CT * (v10 + v11 * CT))));
    // Halved because pressureIntegral expects the linear term as 2 b1 p.
    const double b1 = 0.5 * (v12 + CT * (v13 + v14 * CT) + SA * (v15 + v16 * CT));
    const double b2 = v17 + CT * (v18 + v19 * CT) + v20 * SA;
    // The integral is zero at p = 0, so cp0 * CT is the enthalpy at the sea surface.
    return cp0 * CT + pressureIntegral(a0, a1, a2, a3, b0, b1, b2, p);
}

// gsw_enthalpy with SA = SSO and CT = 0: every term holding CT is gone, including cp0 * CT, and
// the quadratic and cubic coefficients of D are plain v43 and v47.
double RTeos10::gsw_enthalpy_sso_0(double p) const
{
    const double sqrtSSO = std::sqrt(SSO);
    const double a0 = v21 + SSO * (v26 + v36 * SSO + v31 * sqrtSSO);
    const double a1 = v37 + v41 * SSO;
    const double b0 = v01 + SSO * (v05 + v08 * sqrtSSO);
    const double b1 = 0.5 * (v12 + v15 * SSO);
    const double b2 = v17 + v20 * SSO;
    return pressureIntegral(a0, a1, v43, v47, b0, b1, b2, p);
}

double RTeos10::gsw_cabbeling(double SA, double CT, double p) const
{
    const double dCT = 1e-3, dSA = 1e-3;
    const double alphaCT = (gsw_alpha(SA, CT + dCT, p) - gsw_alpha(SA, CT - dCT, p)) / (2 * dCT);

    double alpha, beta, alphaU, betaU, alphaL, betaL;
    gsw_rho_alpha_beta(SA, CT, p, alpha, beta);
    const double saUpper = SA + dSA;
    // The lower point stops at zero and the real width is used in the division. At SA = 0 the
    // points are 0.001 and 0, so the width is 0.001; at SA = 35 it is 0.002. A fixed 2 * dSA would
    // halve the slopes at zero.
    const double saLower = std::max(SA - dSA, 0.0);
    gsw_rho_alpha_beta(saUpper, CT, p, alphaU, betaU);
    gsw_rho_alpha_beta(saLower, CT, p, alphaL, betaL);
    const double width = saUpper - saLower;
    const double alphaSA = (alphaU - alphaL) / width;
    const double betaSA = (betaU - betaL) / width;
    const double ratio = alpha / beta;
    // Change of alpha with CT along a line of constant density, where SA rises by alpha / beta per
    // unit of CT. That ratio brings in the salinity slopes, once for alphaSA twice over and
    // squared for betaSA.
    return alphaCT + ratio * (2.0 * alphaSA - ratio * betaSA);
}

double RTeos10::gsw_thermobaric(double SA, double CT, double p) const
{
    const double dp = 0.1;
    // Moves the centre so that the lower point is not above the surface: for p = 0 the three
    // pressures are 0, 0.1 and 0.2 dbar.
    if (p == 0.0)
        p = dp;
    double alpha, beta, alphaU, betaU, alphaL, betaL;
    gsw_rho_alpha_beta(SA, CT, p, alpha, beta);
    gsw_rho_alpha_beta(SA, CT, p + dp, alphaU, betaU);
    gsw_rho_alpha_beta(SA, CT, p - dp, alphaL, betaL);
    const double alphaP = (alphaU - alphaL) / (2 * dp);
    const double betaP = (betaU - betaL) / (2 * dp);
    // The differences are per dbar; the division makes the result per Pa.
    return (alphaP - (alpha / beta) * betaP) / db2Pa;
}

double RTeos10::gsw_z_from_p(double p, double lat, double geopotential) const
{
    // Height solves a z^2 + b z + c = 0, which balances enthalpy against gravity that varies
    // linearly with z.
    const double b = surfaceGravity(lat);
    const double a = -0.5 * gravityGradient * b;
    const double c = gsw_enthalpy_sso_0(p) - geopotential;
    // This form of the root adds two positive numbers, whereas the textbook form would subtract
    // nearly equal ones and divide by the tiny a. With c = 0 it gives 0, and a positive c gives a
    // negative height.
    return -2.0 * c / (b + std::sqrt(b * b - 4.0 * a * c));
}

double RTeos10::gsw_p_from_z(double z, double lat, double geopotential) const
{
    const double x = std::sin(lat * deg2rad);
    const double sin2 = x * x;
    const double g0 = surfaceGravity(lat);
    // Saunders (1981) as the first estimate, then one modified Newton step.
    const double c1 = 5.25e-3 * sin2 + 5.92e-3;
    // Here z is negative below the surface, so the leading minus yields a positive pressure. At
    // the equator z = -1000 gives about 1008 dbar.
    const double pStart = -2.0 * z / ((1 - c1) + std::sqrt((1 - c1) * (1 - c1) + 8.84e-6 * z));
    // Residual of the equation solved in gsw_z_from_p, with the same gravity terms, so that the
    // two conversions undo each other.
    const double f = gsw_enthalpy_sso_0(pStart) + g0 * (z - 0.5 * gravityGradient * (z * z)) - geopotential;
    // Enthalpy grows by db2Pa times the specific volume per dbar, which is the Newton slope. This
    // first result only locates the midpoint; the returned value starts again from pStart with the
    // slope there.
    const double pNext = pStart - f / (db2Pa * specvolSso0(pStart));
    const double pMid = 0.5 * (pNext + pStart);
    return pStart - f / (db2Pa * specvolSso0(pMid));
}

double RTeos10::gsw_grav(double lat, double p) const
{
    // Height is negative below the surface, so with a positive gradient gravity increases with
    // depth. The zero geopotential measures height from the usual sea surface.
    return surfaceGravity(lat) * (1.0 - gravityGradient * gsw_z_from_p(p, lat, 0.0));
}

double RTeos10::gsw_f(double lat) const
{
    // Zero at the equator and negative for southern latitudes; at 30 degrees north it is half the
    // constant, about 7.292e-5 per second.
    return 1.458423e-4 * std::sin(lat * deg2rad);
}

QString RTeos10::gsw_version() const
{
    // The text states which density expression is in use, so it has to change together with the
    // coefficients above.
    return QStringLiteral("3.1 - Oct/2018. Tidescope's implementation of the TEOS-10 Gibbs-SeaWater functions "
                          "(IOC, SCOR and IAPSO 2010), 48-term density expression.");
}
