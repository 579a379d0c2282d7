// Freezing temperatures and the salinity of brine in equilibrium with ice,
// from the GSW polynomials for the freezing point of seawater with a
// saturation fraction of dissolved air (McDougall, Barker and Feistel 2014).

#include "rteos10.h"
#include "teos10constants.h"

#include <algorithm>
#include <cmath>

using namespace Teos10;

namespace {

// Conservative Temperature of freezing, in SA/100 and p/10^4.
constexpr double c0 = 0.017947064327968736, c1 = -6.076099099929818, c2 = 4.883198653547851,
                 c3 = -11.88081601230542, c4 = 13.34658511480257, c5 = -8.722761043208607,
                 c6 = 2.082038908808201, c7 = -7.389420998107497, c8 = -2.110913185058476,
                 c9 = 0.2295491578006229, c10 = -0.9891538123307282, c11 = -0.08987150128406496,
                 c12 = 0.3831132432071728, c13 = 1.054318231187074, c14 = 1.065556599652796,
                 c15 = -0.7997496801694032, c16 = 0.3850133554097069, c17 = -2.078616693017569,
                 c18 = 0.8756340772729538, c19 = -2.079022768390933, c20 = 1.596435439942262,
                 c21 = 0.1338002171109174, c22 = 1.242891021876471;
// In-situ temperature of freezing, same variables.
constexpr double t1 = -5.946302841607319, t2 = 4.136051661346983, t3 = -1.115150523403847e1,
                 t4 = 1.476878746184548e1, t5 = -1.088873263630961e1, t6 = 2.961018839640730,
                 t10 = 1.158414435887717e-2, t11 = -4.122639292422863e-1, t12 = -1.123186915628260e-1,
                 t13 = 5.715012685553502e-1, t14 = 2.021682115652684e-1, t15 = 4.140574258089767e-2,
                 t16 = -6.034228641903586e-1, t17 = -1.205825928146808e-2, t18 = -2.812172968619369e-1,
                 t19 = 1.877244474023750e-2, t20 = -1.204395563789007e-1, t21 = 2.349147739749606e-1,
                 t22 = 2.748444541144219e-3;
// Dissolved-air terms; airA = 0.502500117621 / SSO.
constexpr double airA = 0.014289763856964, airB = 0.057000649899720;

// The range in which the freezing polynomials hold.
bool inFreezingRange(double SA, double p)
{
    // High pressure and high salinity are not allowed together: the third test cuts the corner
    // along a line from SA 50 at p = 10000 to SA 120 at p = 5000 (71.43 * 120 = 8571.43, which
    // leaves 5000). A NaN in either argument fails the comparisons and counts as out of range.
    return p <= 10000.0 && SA <= 120.0 && p + 71.4285714285714 * SA <= 13571.42857142857;
}

// d t_freezing / d SA of the in-situ polynomial, K/(g/kg).
double tFreezingSA(double SA, double p, double saturationFraction)
{
    const double x = std::sqrt(SA * 1e-2);
    const double pr = p * 1e-4;
    // Each term is differentiated in SA/100: x^n times SA/100 is the power 1 + n/2, hence the
    // factors 1.5 to 3.5. The 1e-2 then makes it a slope per g/kg, and the last term is the slope
    // of the dissolved-air lowering. At SA = 0 and p = 0 without air the result is t1 * 1e-2,
    // about -0.0595.
    return (t1 + x * (1.5 * t2 + x * (2.0 * t3 + x * (2.5 * t4 + x * (3.0 * t5 + 3.5 * t6 * x))))
            + pr * (t10 + x * (1.5 * t11 + x * (2.0 * t13 + x * (2.5 * t16 + x * (3.0 * t19 + 3.5 * t22 * x))))
                    + pr * (t12 + x * (1.5 * t14 + x * (2.0 * t17 + 2.5 * t20 * x))
                            + pr * (t15 + x * (1.5 * t18 + 2.0 * t21 * x)))))
        * 1e-2
        + saturationFraction * 1e-3 / (2.0 * SSO);
}

// The GSW polynomial estimate of the freezing SA from CT and p.
double saFreezingEstimate(double p, double saturationFraction, double ct, double sa)
{
    // The fit takes air-saturated water, so CT is first lowered by the share of the air effect
    // that saturationFraction leaves out; at a fraction of 1 nothing is taken off. The sa argument
    // enters through this small correction alone, so a rough value will do.
    const double q0 = 2.570124672768757e-1, q1 = -1.917742353032266e1, q2 = -1.413382858617969e-2,
                 q3 = -5.427484830917552e-1, q4 = -4.126621135193472e-4, q5 = -4.176407833276121e-7,
                 q6 = 4.688217641883641e-5, q7 = -3.039808885885726e-8, q8 = -4.990118091261456e-11,
                 q9 = -9.733920711119464e-9, q10 = -7.723324202726337e-12, q11 = 7.121854166249257e-16,
                 q12 = 1.256474634100811e-12, q13 = 2.105103897918125e-15, q14 = 8.663811778227171e-19;
    // The CT the water would have if it were saturated with air.
    const double ctSat = ct - (1.0 - saturationFraction) * 1e-3 * (2.4 - airA * sa) * (1.0 + airB * (1.0 - sa / SSO));
    return q0
        + p * (q2 + q4 * ctSat
               + p * (q5 + ctSat * (q7 + q9 * ctSat)
                      + p * (q8 + ctSat * (q10 + q12 * ctSat) + p * (q11 + q13 * ctSat + q14 * p))))
        + ctSat * (q1 + ctSat * (q3 + q6 * p));
}

} // namespace

double RTeos10::gsw_ct_freezing_poly(double SA, double p, double saturationFraction) const
{
    if (!inFreezingRange(SA, p))
        return Missing;
    const double saR = SA * 1.0e-2;
    const double x = std::sqrt(saR);
    const double pR = p * 1.0e-4;
    const double ct = c0 + saR * (c1 + x * (c2 + x * (c3 + x * (c4 + x * (c5 + c6 * x)))))
        + pR * (c7 + pR * (c8 + c9 * pR))
        + saR * pR
            * (c10 + pR * (c12 + pR * (c15 + c21 * saR)) + saR * (c13 + c17 * pR + c19 * saR)
               + x * (c11 + pR * (c14 + c18 * pR) + saR * (c16 + c20 * pR + c22 * saR)));
    // Air lowers the result by about 2.5 mK in fresh water: at SA = 0, p = 0 and a fraction of 1,
    // 0.017947 - 0.001 * 2.4 * 1.057 = 0.015410.
    return ct - saturationFraction * 1e-3 * (2.4 - airA * SA) * (1.0 + airB * (1.0 - SA / SSO));
}

double RTeos10::gsw_t_freezing(double SA, double p, double saturationFraction) const
{
    // Tested here as well, so that the Missing of the polynomial is not converted as if it were a
    // temperature.
    if (!inFreezingRange(SA, p))
        return Missing;
    return gsw_t_from_ct(SA, gsw_ct_freezing_poly(SA, p, saturationFraction), p);
}

// Inverts gsw_t_freezing for SA at a given t and p: a polynomial supplies the start, then Newton
// steps use tFreezingSA as the slope.
double RTeos10::gsw_brinesa_t(double t, double p, double saturationFraction) const
{
    const double tFreezingZero = gsw_t_freezing(0.0, p, saturationFraction);
    // Ice cannot be in equilibrium with brine above the freezing point of fresh water, the highest
    // there is at this pressure.
    if (tFreezingZero == Missing || t > tFreezingZero)
        return Missing;
    // A straight-line guess, needed to convert t to CT: t = -1.9 at p = 0 gives 1.9 / 0.06 = 31.7
    // g/kg.
    const double sa0 = std::max(-(t + 9e-4 * p) / 0.06, 0.0);
    double sa = saFreezingEstimate(p, saturationFraction, gsw_ct_from_t(sa0, t, p), sa0);
    if (sa < -2.5)
        return Missing;
    // Estimates from -2.5 to 0 count as scatter of the fit around fresh water. They are raised to
    // 0 because tFreezingSA takes the square root of SA.
    sa = std::max(sa, 0.0);
    double slope = tFreezingSA(sa, p, saturationFraction);
    // Near SA = 0 the estimate is poor; start from the slope instead.
    if (std::fabs(sa) < 2.5)
        sa = (t - tFreezingZero) / slope;
    for (int iter = 0; iter < 5; ++iter) {
        const double saOld = sa;
        const double tf = gsw_t_freezing(saOld, p, saturationFraction);
        if (tf == Missing)
            return Missing;
        const double f = tf - t;
        sa = saOld - f / slope;
        // The second half of the step repeats the move from saOld with the same f, but with the
        // slope at the midpoint of the first move. That slope also serves the first half of the
        // next round.
        slope = tFreezingSA(0.5 * (sa + saOld), p, saturationFraction);
        sa = saOld - f / slope;
    }
    // The last step has not been through the range test of gsw_t_freezing, so it is tested here; a
    // NaN also ends as Missing.
    return inFreezingRange(sa, p) ? sa : Missing;
}
