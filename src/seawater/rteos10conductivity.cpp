// Practical Salinity and conductivity: PSS-78 (UNESCO 1983) with the
// extension of Hill et al. (1986) below SP = 2, made continuous at SP = 2,
// and the inverse of McDougall and Wotherspoon's modified Newton-Raphson
// method, as in the GSW library.

#include "rteos10.h"
#include "teos10constants.h"

#include <cmath>

using namespace Teos10;

namespace {

// Converts conductivity to Practical Salinity and back. Both directions work in the square root of
// the temperature-corrected conductivity ratio Rt: one divides pressure and temperature out of the
// measured ratio and evaluates the salinity polynomial, while the other solves that polynomial for
// the root by Newton steps and then puts temperature and pressure back. Below a polynomial value
// of 2 both switch to the Hill form, scaled by a ratio computed at the same temperature. They
// share the coefficients and helpers here, so a change to one affects the round trip.
constexpr double C3515 = 42.9140; // mS/cm at SP 35, t68 15, p 0
constexpr double a0 = 0.0080, a1 = -0.1692, a2 = 25.3851, a3 = 14.0941, a4 = -7.0261, a5 = 2.7081;
constexpr double b0 = 0.0005, b1 = -0.0056, b2 = -0.0066, b3 = -0.0375, b4 = 0.0636, b5 = -0.0144;
constexpr double c0 = 0.6766097, c1 = 2.00564e-2, c2 = 1.104259e-4, c3 = -6.9698e-7, c4 = 1.0031e-9;
constexpr double d1 = 3.426e-2, d2 = 4.464e-4, d3 = 4.215e-1, d4 = -3.107e-3;
constexpr double e1 = 2.070e-5, e2 = -6.370e-10, e3 = 3.989e-15;
constexpr double k = 0.0162;

// Zero at t68 = 15, where the whole b part of the salinity polynomial drops out; at t68 = 25 it is
// 10 / 1.162, about 8.606.
inline double ft68Of(double t68) { return (t68 - 15.0) / (1.0 + k * (t68 - 15.0)); }

// PSS-78 in the square root of the conductivity ratio Rt.
inline double pss78(double rtx, double ft68)
{
    // The a coefficients add up to 35 and the b coefficients to 0, so rtx = 1 gives salinity 35 at
    // any temperature. Editing a single coefficient breaks that anchor.
    return a0 + (a1 + (a2 + (a3 + (a4 + a5 * rtx) * rtx) * rtx) * rtx) * rtx
        + ft68 * (b0 + (b1 + (b2 + (b3 + (b4 + b5 * rtx) * rtx) * rtx) * rtx) * rtx);
}

// Derivative of pss78 with respect to rtx, not Rt. The Newton steps divide by it, so it has to
// follow any change in pss78.
inline double pss78Slope(double rtx, double ft68)
{
    return a1 + (2 * a2 + (3 * a3 + (4 * a4 + 5 * a5 * rtx) * rtx) * rtx) * rtx
        + ft68 * (b1 + (2 * b2 + (3 * b3 + (4 * b4 + 5 * b5 * rtx) * rtx) * rtx) * rtx);
}

// The Hill et al. part removed from PSS-78 below SP 2, before the ratio.
inline double hillRaw(double sp, double rtx, double ft68)
{
    // With rtx = 0 both divisors below are 1, so the subtraction removes a0 + b0 * ft68, which is
    // what pss78 returns there, and salinity goes to zero with conductivity. The divisors grow
    // quickly with rtx: at 0.25, x is 25 and part1 is 663.5, leaving hardly any correction.
    const double x = 400.0 * rtx * rtx;
    const double sqrty = 10.0 * rtx;
    const double part1 = 1.0 + x * (1.5 + x);
    const double part2 = 1.0 + sqrty * (1.0 + sqrty * (1.0 + sqrty));
    return sp - a0 / part1 - b0 * ft68 / part2;
}

// Derivative with respect to rtx of the two terms hillRaw subtracts. The caller adds it to
// pss78Slope and multiplies the sum by the Hill ratio.
inline double hillSlopeTerms(double rtx, double ft68)
{
    const double x = 400.0 * rtx * rtx;
    const double sqrty = 10.0 * rtx;
    const double part1 = 1.0 + x * (1.5 + x);
    const double part2 = 1.0 + sqrty * (1.0 + sqrty * (1.0 + sqrty));
    return a0 * 800.0 * rtx * (1.5 + 2.0 * x) / (part1 * part1)
        + b0 * ft68 * (10.0 + sqrty * (20.0 + 30.0 * sqrty)) / (part2 * part2);
}

// The starting value of Rtx in four ranges of SP (GSW coefficients).
double startRtx(double sp, double x, double t68)
{
    static const double P[21] = {4.577801212923119e-3, 1.924049429136640e-1, 2.183871685127932e-5,
                                 -7.292156330457999e-3, 1.568129536470258e-4, -1.478995271680869e-6,
                                 9.086442524716395e-4, -1.949560839540487e-5, -3.223058111118377e-6,
                                 1.175871639741131e-7, -7.522895856600089e-5, -2.254458513439107e-6,
                                 6.179992190192848e-7, 1.005054226996868e-8, -1.923745566122602e-9,
                                 2.259550611212616e-6, 1.631749165091437e-7, -5.931857989915256e-9,
                                 -4.693392029005252e-9, 2.571854839274148e-10, 4.198786822861038e-12};
    static const double Q[21] = {5.540896868127855e-5, 2.015419291097848e-1, -1.445310045430192e-5,
                                 -1.567047628411722e-2, 2.464756294660119e-4, -2.575458304732166e-7,
                                 5.071449842454419e-3, -9.081985795339206e-5, -3.635420818812898e-6,
                                 2.249490528450555e-8, -1.143810377431888e-3, 2.066112484281530e-5,
                                 7.482907137737503e-7, 4.019321577844724e-8, -5.755568141370501e-10,
                                 1.120748754429459e-4, -2.420274029674485e-6, -4.774829347564670e-8,
                                 -4.279037686797859e-9, -2.045829202713288e-10, 5.025109163112005e-12};
    static const double S[21] = {3.432285006604888e-3, 1.672940491817403e-1, 2.640304401023995e-5,
                                 1.082267090441036e-1, -6.296778883666940e-5, -4.542775152303671e-7,
                                 -1.859711038699727e-1, 7.659006320303959e-4, -4.794661268817618e-7,
                                 8.093368602891911e-9, 1.001140606840692e-1, -1.038712945546608e-3,
                                 -6.227915160991074e-6, 2.798564479737090e-8, -1.343623657549961e-10,
                                 1.024345179842964e-2, 4.981135430579384e-4, 4.466087528793912e-6,
                                 1.960872795577774e-8, -2.723159418888634e-10, 1.122200786423241e-12};
    static const double U[21] = {5.180529787390576e-3, 1.052097167201052e-3, 3.666193708310848e-5,
                                 7.112223828976632e0, -3.631366777096209e-4, -7.336295318742821e-7,
                                 -1.576886793288888e+2, -1.840239113483083e-3, 8.624279120240952e-6,
                                 1.233529799729501e-8, 1.826482800939545e+3, 1.633903983457674e-1,
                                 -9.201096427222349e-5, -9.187900959754842e-8, -1.442010369809705e-10,
                                 -8.542357182595853e+3, -1.408635241899082e0, 1.660164829963661e-4,
                                 6.797409608973845e-7, 3.345074990451475e-10, 8.285687652694768e-13};
    // Each lower bound belongs to its range: SP 35 takes P, 2 takes Q, 0.1 takes S and 0.001 takes
    // U. The order of the tests matters, since each relies on the larger bounds having failed.
    const double *c = sp >= 9.0 ? P : sp >= 0.25 ? Q : sp >= 0.003 ? S : U;
    // A polynomial of total degree five in x, the square root of SP, and t68, which accounts for
    // the 21 coefficients. They are stored by rising total degree, so the indices look scattered
    // in this nested form.
    return c[0] + x * (c[1] + c[4] * t68 + x * (c[3] + c[7] * t68 + x * (c[6] + c[11] * t68 + x * (c[10] + c[16] * t68 + x * c[15]))))
        + t68 * (c[2] + t68 * (c[5] + x * x * (c[12] + x * c[17]) + c[8] * x
                               + t68 * (c[9] + x * (c[13] + x * c[18]) + t68 * (c[14] + c[19] * x + c[20] * t68))));
}

} // namespace

// Gives the factor that makes the Hill branch return exactly 2 where the plain polynomial does, so
// salinity has no jump at the switch. At t68 = 0 it is about 0.99983.
double RTeos10::gsw_hill_ratio_at_sp2(double t) const
{
    const double g[10] = {2.641463563366498e-1, 2.007883247811176e-4, -4.107694432853053e-6, 8.401670882091225e-8,
                          -1.711392021989210e-9, 3.374193893377380e-11, -5.923731174730784e-13,
                          8.057771569962299e-15, -7.054313817447962e-17, 2.859992717347235e-19};
    const double sp2 = 2.0;
    // PSS-78 is defined on the older IPTS-68 temperature scale, so the ITS-90 input is converted
    // before any coefficient is applied.
    const double t68 = t * 1.00024;
    const double ft68 = ft68Of(t68);
    double rtx0 = g[9];
    for (int i = 8; i >= 0; --i)
        rtx0 = rtx0 * t68 + g[i];
    // One modified Newton-Raphson step to the Rtx of SP 2.
    const double spEst = pss78(rtx0, ft68);
    // The first step only serves to find a midpoint. The next line starts again from rtx0 with the
    // same residual and the slope at that midpoint, which converges faster than a plain Newton
    // step.
    double rtx = rtx0 - (spEst - sp2) / pss78Slope(rtx0, ft68);
    rtx = rtx0 - (spEst - sp2) / pss78Slope(0.5 * (rtx + rtx0), ft68);
    return 2.0 / hillRaw(sp2, rtx, ft68);
}

double RTeos10::gsw_sp_from_c(double C, double t, double p) const
{
    const double t68 = t * 1.00024;
    const double ft68 = ft68Of(t68);
    const double r = C / C3515;
    const double rtLc = c0 + (c1 + (c2 + (c3 + c4 * t68) * t68) * t68) * t68;
    // The pressure factor depends on the measured ratio r itself and is 1 at p = 0. With C =
    // 42.914, t68 = 15 and p = 0, r, rp and rtLc are all 1 to rounding, so the result is 35.
    const double rp = 1.0 + (p * (e1 + e2 * p + e3 * p * p)) / (1.0 + d1 * t68 + d2 * t68 * t68 + (d3 + d4 * t68) * r);
    const double rt = r / (rp * rtLc);
    // Tested before the square root, so that a negative ratio gives the missing value and not NaN.
    if (rt < 0.0)
        return Missing;
    const double rtx = std::sqrt(rt);
    double sp = pss78(rtx, ft68);
    if (sp < 2.0)
        sp = gsw_hill_ratio_at_sp2(t) * hillRaw(sp, rtx, ft68);
    // Salinity is never negative.
    return sp < 0.0 ? 0.0 : sp;
}

double RTeos10::gsw_c_from_sp(double SP, double t, double p) const
{
    const double t68 = t * 1.00024;
    const double ft68 = ft68Of(t68);
    // A negative SP makes the square root NaN, and the NaN carries through to the result.
    double rtx = startRtx(SP, std::sqrt(SP), t68);
    // The Hill ratio costs a Newton step; fresh water only needs it.
    double hill = 0.0;
    auto hillRatio = [&]() {
        // Zero means not computed yet; the real ratio lies close to 1, so the two cannot be
        // confused.
        if (hill == 0.0)
            hill = gsw_hill_ratio_at_sp2(t);
        return hill;
    };
    // The branch is passed in, not judged from x, so that the slope at a midpoint stays on the
    // branch chosen for the step.
    auto slopeAt = [&](double x, bool belowTwo) {
        double s = pss78Slope(x, ft68);
        if (belowTwo)
            s = hillRatio() * (s + hillSlopeTerms(x, ft68));
        return s;
    };
    // Applies the same test on the unscaled polynomial value as gsw_sp_from_c, so both directions
    // change branch at the same point.
    auto spAt = [&](double x) {
        const double sp = pss78(x, ft68);
        return sp < 2.0 ? hillRatio() * hillRaw(sp, x, ft68) : sp;
    };

    // One and a half modified Newton-Raphson steps.
    double slope = slopeAt(rtx, SP < 2.0);
    double spEst = pss78(rtx, ft68);
    const bool belowTwo = spEst < 2.0;
    spEst = spAt(rtx);
    const double rtxOld = rtx;
    rtx = rtxOld - (spEst - SP) / slope;
    // Restarts from rtxOld with the residual already found, now using the midpoint slope. The last
    // update evaluates a new residual but keeps this slope, which saves another derivative.
    slope = slopeAt(0.5 * (rtx + rtxOld), belowTwo);
    rtx = rtxOld - (spEst - SP) / slope;
    rtx = rtx - (spAt(rtx) - SP) / slope;

    // From Rt to the conductivity ratio R at pressure p.
    const double rt = rtx * rtx;
    // The pressure factor contains the unknown R, so R solves aa R^2 + dd R - rtLc rt (bb + cc) =
    // 0, and ra / (2 aa) is its positive root. At p = 0, cc vanishes and R reduces to rtLc * rt.
    // The division needs aa above zero, which holds for t68 below about 135.
    const double aa = d3 + d4 * t68;
    const double bb = 1.0 + t68 * (d1 + d2 * t68);
    const double cc = p * (e1 + p * (e2 + e3 * p));
    const double rtLc = c0 + (c1 + (c2 + (c3 + c4 * t68) * t68) * t68) * t68;
    const double dd = bb - aa * rtLc * rt;
    const double ee = rtLc * rt * aa * (bb + cc);
    const double ra = std::sqrt(dd * dd + 4.0 * ee) - dd;
    return C3515 * 0.5 * ra / aa;
}
