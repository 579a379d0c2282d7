// The work of gamma^n on one reference cast: the equation of state in single
// precision, the neutral surface of a bottle on a cast, the extrapolation
// beyond a cast's ends and the error terms.

#include "neutraldensitycore.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace NeutralDensity;

namespace {

// Thermobaric coefficient of seawater in 1/(degC dbar) (McDougall 1987).
constexpr float Thermobaric = 2.7e-8f;
// Below this gamma^n the stratification is strong enough that further
// crossings of a neutral surface with a cast are not looked for.
constexpr float MultipleCrossingGamma = 26.845f;
// Below this latitude the error terms of further crossings are looked for
// whatever the gamma^n.
constexpr double SouthernOceanLatitude = -60.0;
// Up to this thermobaric ratio the further-crossing error follows the path
// error; beyond it the crossings of the in-situ density surface are found.
constexpr float MaxThermobaricRatio = 0.1f;
// Steps of the extension beyond the bottom (colder) and the top (warmer) of
// a cast in degC, and the salinity change per degree along the extension.
constexpr float BottomStep = -0.1f;
constexpr float TopStep = 0.1f;
constexpr float ExtensionSlope = -0.14f;
// An extension that has not reached the bottle after this many steps (some
// 400 degC) gives up: a bottle of fresh water against a salty cast.
constexpr int MaxExtensionSteps = 4000;
// Limits of the root searches.
constexpr float PressureTolerance = 0.005f;
constexpr int MaxPressureSteps = 20;
constexpr float DensityTolerance = 5e-5f;
constexpr float FractionTolerance = 0.005f;
constexpr int MaxFractionSteps = 21;
constexpr int MaxCrossings = 50;

// A work array of one entry per cast level: on the stack for the reference
// casts, on the heap for the longer casts a host may hand in.
template <typename T>
class LevelWork
{
public:
    explicit LevelWork(int n)
    {
        if (n > Levels) {
            heap_.resize(size_t(n));
            data_ = heap_.data();
        }
    }
    T &operator[](int i) { return data_[i]; }
    T *data() { return data_; }

private:
    T local_[Levels];
    std::vector<T> heap_;
    T *data_ = local_;
};

inline float adiabaticGradient(float s, float t, float p)
{
    const float ds = s - 35.0f;
    return (((-2.1687e-16f * t + 1.8676e-14f) * t - 4.6206e-13f) * p
            + ((2.7759e-12f * t - 1.1351e-10f) * ds
               + ((-5.4481e-14f * t + 8.733e-12f) * t - 6.7795e-10f) * t + 1.8741e-8f))
               * p
         + (-4.2393e-8f * t + 1.8932e-6f) * ds
         + ((6.6228e-10f * t - 6.836e-8f) * t + 8.5258e-6f) * t + 3.5803e-5f;
}

inline float potential(float s, float t, float p, float pr)
{
    // Fourth-order Runge-Kutta over the pressure change, in Gill's form.
    const float h = pr - p;
    float xk = h * adiabaticGradient(s, t, p);
    t += 0.5f * xk;
    float q = xk;
    p += 0.5f * h;
    xk = h * adiabaticGradient(s, t, p);
    t += 0.29289322f * (xk - q);
    q = 0.58578644f * xk + 0.121320344f * q;
    xk = h * adiabaticGradient(s, t, p);
    t += 1.707106781f * (xk - q);
    q = 3.414213562f * xk - 4.121320344f * q;
    p += 0.5f * h;
    xk = h * adiabaticGradient(s, t, p);
    return t + (xk - 2.0f * q) / 6.0f;
}

// The derivatives are left out (and their terms folded away) where alpha
// is null.
// sr is the square root of the salinity.
inline void unesco(float s, float sr, float t, float p, float *sigma, float *alpha, float *beta)
{
    // UNESCO 1981: the one-atmosphere density and the secant bulk modulus,
    // pressure in bar; each term with its t and s derivative.
    const float P = p / 10.0f;

    // Pure water's density less 1000, so that sigma keeps its digits.
    const float rw = ((((6.536332e-9f * t - 1.120083e-6f) * t + 1.001685e-4f) * t
                       - 9.095290e-3f) * t + 6.793952e-2f) * t - 0.157406f;
    const float rwT = (((5 * 6.536332e-9f * t - 4 * 1.120083e-6f) * t + 3 * 1.001685e-4f) * t
                       - 2 * 9.095290e-3f) * t + 6.793952e-2f;
    const float a0 = (((5.3875e-9f * t - 8.2467e-7f) * t + 7.6438e-5f) * t - 4.0899e-3f) * t
                   + 0.824493f;
    const float a0T = ((4 * 5.3875e-9f * t - 3 * 8.2467e-7f) * t + 2 * 7.6438e-5f) * t - 4.0899e-3f;
    const float b0 = (-1.6546e-6f * t + 1.0227e-4f) * t - 5.72466e-3f;
    const float b0T = -2 * 1.6546e-6f * t + 1.0227e-4f;
    const float c0 = 4.8314e-4f;
    const float r0 = rw + (a0 + b0 * sr + c0 * s) * s;
    const float r0T = rwT + (a0T + b0T * sr) * s;
    const float r0S = a0 + 1.5f * b0 * sr + 2.0f * c0 * s;

    const float kw = (((-5.155288e-5f * t + 1.360477e-2f) * t - 2.327105f) * t + 148.4206f) * t
                   + 19652.21f;
    const float kwT = ((-4 * 5.155288e-5f * t + 3 * 1.360477e-2f) * t - 2 * 2.327105f) * t
                    + 148.4206f;
    const float ks = ((-6.1670e-5f * t + 1.09987e-2f) * t - 0.603459f) * t + 54.6746f;
    const float ksT = (-3 * 6.1670e-5f * t + 2 * 1.09987e-2f) * t - 0.603459f;
    const float ks15 = (-5.3009e-4f * t + 1.6483e-2f) * t + 7.944e-2f;
    const float ks15T = -2 * 5.3009e-4f * t + 1.6483e-2f;
    const float k0 = kw + (ks + ks15 * sr) * s;
    const float k0T = kwT + (ksT + ks15T * sr) * s;
    const float k0S = ks + 1.5f * ks15 * sr;

    const float aw = ((-5.77905e-7f * t + 1.16092e-4f) * t + 1.43713e-3f) * t + 3.239908f;
    const float awT = (-3 * 5.77905e-7f * t + 2 * 1.16092e-4f) * t + 1.43713e-3f;
    const float as = (-1.6078e-6f * t - 1.0981e-5f) * t + 2.2838e-3f;
    const float asT = -2 * 1.6078e-6f * t - 1.0981e-5f;
    const float A = aw + (as + 1.91075e-4f * sr) * s;
    const float AT = awT + asT * s;
    const float AS = as + 1.5f * 1.91075e-4f * sr;

    const float bw = (5.2787e-8f * t - 6.12293e-6f) * t + 8.50935e-5f;
    const float bwT = 2 * 5.2787e-8f * t - 6.12293e-6f;
    const float bs = (9.1697e-10f * t + 2.0816e-8f) * t - 9.9348e-7f;
    const float bsT = 2 * 9.1697e-10f * t + 2.0816e-8f;
    const float B = bw + bs * s;
    const float BT = bwT + bsT * s;
    const float BS = bs;

    const float K = k0 + (A + B * P) * P;
    const float KT = k0T + (AT + BT * P) * P;
    const float KS = k0S + (AS + BS * P) * P;

    // rho = (1000 + r0) K / (K - P); d/dK of K / (K - P) is -P / (K - P)^2.
    const float compression = P / (K - P);
    const float f = 1.0f + compression;
    const float fK = -P / ((K - P) * (K - P));
    *sigma = r0 * f + 1000.0f * compression;
    if (!alpha)
        return;
    const float rho = 1000.0f + *sigma;
    const float rhoT = r0T * f + (r0 + 1000.0f) * fK * KT;
    const float rhoS = r0S * f + (r0 + 1000.0f) * fK * KS;
    *alpha = -rhoT / rho;
    *beta = rhoS / rho;
}

// Density anomaly of the parcel s, t, p brought adiabatically to pr.
float rootOf(float s)
{
    return std::sqrt(std::max(s, 0.0f));
}

inline float sigmaAtRoot(float s, float sr, float t, float p, float pr)
{
    float sigma;
    unesco(s, sr, potential(s, t, p, pr), pr, &sigma, nullptr, nullptr);
    return sigma;
}

float sigmaAt(float s, float t, float p, float pr)
{
    return sigmaAtRoot(s, rootOf(s), t, p, pr);
}

// Density anomaly in situ.
float insituSigma(float s, float t, float p)
{
    float sigma;
    unesco(s, rootOf(s), t, p, &sigma, nullptr, nullptr);
    return sigma;
}

// Cast parcel minus bottle, both at their mid pressure: positive where the
// cast is denser than the bottle would be there.
float neutralDifference(float sc, float tc, float pc, float s, float t, float p)
{
    const float pmid = 0.5f * (pc + p);
    return sigmaAt(sc, tc, pc, pmid) - sigmaAt(s, t, p, pmid);
}

float levelDifference(const NdCast &cast, int k, float s, float t, float p)
{
    return neutralDifference(cast.s[k], cast.t[k], cast.p[k], s, t, p);
}

// Salinity and in-situ temperature of the cast at pressure pc inside it:
// salinity and surface potential temperature are linear between levels.
void castAt(const NdCast &cast, float pc, float *sc, float *tc)
{
    const int k = std::max(ndIndx(cast.p, cast.n, pc), 0);
    const int k1 = std::min(k + 1, cast.n - 1);
    const float dp = cast.p[k1] - cast.p[k];
    const float r = dp > 0.0f ? (pc - cast.p[k]) / dp : 0.0f;
    *sc = cast.s[k] + r * (cast.s[k1] - cast.s[k]);
    const float th = cast.theta ? cast.theta[k]
                                : potential(cast.s[k], cast.t[k], cast.p[k], 0.0f);
    const float th1 = cast.theta ? cast.theta[k1]
                                 : potential(cast.s[k1], cast.t[k1], cast.p[k1], 0.0f);
    *tc = potential(*sc, th + r * (th1 - th), 0.0f, pc);
}

void setAll(float v, float *a, float *b, float *c)
{
    *a = *b = *c = v;
}

// The cast parcel at pressure p and its neutral difference with the bottle.
struct CastPoint
{
    float p, s, t, e;
};

CastPoint castPoint(const NdCast &cast, float pc, float s, float t, float p)
{
    CastPoint c;
    c.p = pc;
    castAt(cast, pc, &c.s, &c.t);
    c.e = neutralDifference(c.s, c.t, pc, s, t, p);
    return c;
}

// The crossing between levels k and k + 1, whose differences eLo and eHi have
// opposite signs, bracketed to PressureTolerance. The difference is nearly
// linear in pressure between levels, so each round takes the false-position
// point and probes a little beyond it, by twice the remaining distance the
// secant gives: most crossings are closed in four evaluations where plain
// halving takes seventeen. A round that does not halve the bracket is
// followed by a halving.
void bracketCrossing(const NdCast &cast, int k, float eLo, float eHi, float s, float t, float p,
                     float *sns, float *tns, float *pns, int *count = nullptr)
{
    CastPoint lo{cast.p[k], cast.s[k], cast.t[k], eLo};
    CastPoint hi{cast.p[k + 1], cast.s[k + 1], cast.t[k + 1], eHi};
    int evaluations = 0;
    // Evaluates at pc and narrows the bracket; true when pc is the crossing.
    const auto evaluate = [&](float pc, CastPoint *c) {
        ++evaluations;
        if (count)
            ++*count;
        *c = castPoint(cast, pc, s, t, p);
        if (c->e == 0.0f)
            return true;
        if ((c->e < 0.0f) == (lo.e < 0.0f))
            lo = *c;
        else
            hi = *c;
        return false;
    };
    const float half = 0.5f * PressureTolerance;
    CastPoint c{};
    bool exact = false;
    while (!exact && hi.p - lo.p > PressureTolerance) {
        if (evaluations + 3 > MaxPressureSteps) {
            setAll(NoCrossing, sns, tns, pns);
            return;
        }
        const float width = hi.p - lo.p;
        const float slope = (hi.e - lo.e) / width;
        const float x = lo.p + width * lo.e / (lo.e - hi.e);
        exact = evaluate(std::min(std::max(x, lo.p + 0.5f * half), hi.p - 0.5f * half), &c);
        if (!exact && hi.p - lo.p > PressureTolerance) {
            // From the new end toward the other one, twice the distance the
            // secant puts the crossing at, and at least half a tolerance.
            const float reach = std::max(half, 2.0f * std::fabs(c.e / slope));
            const float y = c.p == lo.p ? c.p + reach : c.p - reach;
            if (y > lo.p && y < hi.p)
                exact = evaluate(y, &c);
        }
        if (!exact && hi.p - lo.p > std::max(0.5f * width, PressureTolerance))
            exact = evaluate(0.5f * (lo.p + hi.p), &c);
    }
    if (exact) {
        *sns = c.s, *tns = c.t, *pns = c.p;
        return;
    }
    *pns = 0.5f * (lo.p + hi.p);
    castAt(cast, *pns, sns, tns);
}

// A crossing of the bottle's neutral surface with the cast: at level k itself
// (exact) or between k and k + 1; stable when the cast is lighter than the
// bottle above it and denser below.
struct Crossing
{
    int k;
    bool exact;
    bool stable;
};

int findCrossings(const float *e, int n, Crossing *out, int maxOut)
{
    int count = 0;
    for (int k = 0; k < n && count < maxOut; ++k) {
        if (e[k] == 0.0f) {
            const bool stable = (k == 0 || e[k - 1] < 0.0f) && (k == n - 1 || e[k + 1] > 0.0f);
            out[count++] = {k, true, stable};
        } else if (k + 1 < n && e[k] * e[k + 1] < 0.0f) {
            out[count++] = {k, false, e[k] < 0.0f};
        }
    }
    return count;
}

// The neutral differences at the cast's levels; the bottle's side comes from
// bottleSigma when given (see ndBottleSigmas).
void levelDifferences(const NdCast &cast, float s, float t, float p, const float *bottleSigma,
                      float *e)
{
    // Square roots apart, so that the loop of the equation of state
    // vectorises.
    LevelWork<float> root(cast.n);
    for (int k = 0; k < cast.n; ++k)
        root[k] = cast.rootS ? cast.rootS[k] : rootOf(cast.s[k]);
    for (int k = 0; k < cast.n; ++k)
        e[k] = sigmaAtRoot(cast.s[k], root[k], cast.t[k], cast.p[k], 0.5f * (cast.p[k] + p));
    if (bottleSigma) {
        for (int k = 0; k < cast.n; ++k)
            e[k] -= bottleSigma[k];
    } else {
        for (int k = 0; k < cast.n; ++k)
            e[k] -= sigmaAt(s, t, p, 0.5f * (cast.p[k] + p));
    }
}

void solveCrossing(const NdCast &cast, const Crossing &c, const float *e, float s, float t,
                   float p, float *sns, float *tns, float *pns)
{
    if (c.exact) {
        *sns = cast.s[c.k], *tns = cast.t[c.k], *pns = cast.p[c.k];
        return;
    }
    bracketCrossing(cast, c.k, e[c.k], e[c.k + 1], s, t, p, sns, tns, pns);
}

} // namespace

float ndSigmaAt(float s, float t, float p, float pr)
{
    return sigmaAt(s, t, p, pr);
}

void ndCastAt(const NdCast &cast, float pc, float *sc, float *tc)
{
    if (cast.n < 1) {
        *sc = *tc = NoCrossing;
        return;
    }
    castAt(cast, pc, sc, tc);
}

float ndAtg(float s, float t, float p)
{
    return adiabaticGradient(s, t, p);
}

float ndTheta(float s, float t, float p, float pr)
{
    return potential(s, t, p, pr);
}

void ndEos8d(float s, float t, float p, float *rho, float *sigma, float *alpha, float *beta)
{
    unesco(s, rootOf(s), t, p, sigma, alpha, beta);
    *rho = 1000.0f + *sigma;
}

void ndBottleSigmas(float s, float t, float p, const float *pressures, int n, float *sigma)
{
    // The square root outside the loop lets it vectorise.
    const float root = rootOf(s);
    for (int k = 0; k < n; ++k)
        sigma[k] = sigmaAtRoot(s, root, t, p, 0.5f * (pressures[k] + p));
}

int ndIndx(const float *x, int n, float z)
{
    if (n < 2 || !(z >= x[0] && z <= x[n - 1]))
        return -1;
    if (z == x[n - 1])
        return n - 2;
    // The first level above z, by bisection.
    int lo = 0, hi = n - 1;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (z >= x[mid])
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

float ndGammaOnCast(const NdCast &cast, int k, float pns)
{
    if (cast.n < 1)
        return 0.0f;
    k = std::max(k, 0);
    if (k >= cast.n - 1)
        return cast.gamma[cast.n - 1];
    const float dp = cast.p[k + 1] - cast.p[k];
    const float x1 = (pns - cast.p[k + 1]) / dp;
    const float x2 = (pns - cast.p[k]) / dp;
    return (cast.a[k] * x1 + (cast.gamma[k + 1] - cast.gamma[k])) * x2 + cast.gamma[k];
}

void ndDepthNs(const NdCast &cast, float s, float t, float p, float *sns, float *tns, float *pns,
               int *crossingCount, const float *bottleSigma, bool reduceCrossings)
{
    setAll(NoCrossing, sns, tns, pns);
    if (crossingCount)
        *crossingCount = 0;
    if (cast.n < 1)
        return;
    LevelWork<float> e(cast.n);
    levelDifferences(cast, s, t, p, bottleSigma, e.data());
    LevelWork<Crossing> crossings(cast.n);
    const int count = findCrossings(e.data(), cast.n, crossings.data(), cast.n);
    if (crossingCount)
        *crossingCount = count;
    if (count == 0)
        return;
    if (count == 1) {
        solveCrossing(cast, crossings[0], e.data(), s, t, p, sns, tns, pns);
        return;
    }
    if (!reduceCrossings) {
        setAll(SeveralCrossings, sns, tns, pns);
        return;
    }
    // Several crossings come from unstable stretches of the cast; they reduce
    // to one when only one of them has the cast lighter above and denser
    // below, as a neutral surface meets a stable column.
    const Crossing *stable = nullptr;
    for (int i = 0; i < count; ++i) {
        if (!crossings[i].stable)
            continue;
        if (stable) {
            setAll(SeveralCrossings, sns, tns, pns);
            return;
        }
        stable = &crossings[i];
    }
    if (!stable) {
        setAll(SeveralCrossings, sns, tns, pns);
        return;
    }
    solveCrossing(cast, *stable, e.data(), s, t, p, sns, tns, pns);
}

int ndDepthScv(const NdCast &cast, float s, float t, float p, float *sns, float *tns, float *pns,
               int maxCrossings, const float *bottleSigma)
{
    if (cast.n < 1 || maxCrossings < 1)
        return 0;
    LevelWork<float> e(cast.n);
    levelDifferences(cast, s, t, p, bottleSigma, e.data());
    LevelWork<Crossing> crossings(cast.n);
    const int count = findCrossings(e.data(), cast.n, crossings.data(), std::min(maxCrossings, cast.n));
    int solved = 0;
    for (int i = 0; i < count; ++i) {
        solveCrossing(cast, crossings[i], e.data(), s, t, p, &sns[solved], &tns[solved], &pns[solved]);
        if (pns[solved] != NoCrossing)
            ++solved;
    }
    return solved;
}

void ndESolve(const NdCast &cast, int k, float s, float t, float p, float *sns, float *tns,
              float *pns, int *evaluations)
{
    setAll(NoCrossing, sns, tns, pns);
    if (k < 0 || k + 1 >= cast.n)
        return;
    const float eLo = levelDifference(cast, k, s, t, p);
    const float eHi = levelDifference(cast, k + 1, s, t, p);
    if (eLo == 0.0f || eHi == 0.0f) {
        const int at = eLo == 0.0f ? k : k + 1;
        *sns = cast.s[at], *tns = cast.t[at], *pns = cast.p[at];
    } else if ((eLo < 0.0f) != (eHi < 0.0f)) {
        bracketCrossing(cast, k, eLo, eHi, s, t, p, sns, tns, pns, evaluations);
    }
}

void ndScvSolve(const NdCast &cast, int k, float s, float t, float p, float *sns, float *tns,
                float *pns, int *evaluations)
{
    ndESolve(cast, k, s, t, p, sns, tns, pns, evaluations);
}

void ndGammaErrors(const NdCast &cast, float s, float t, float p, float sns, float tns, float pns,
                   int kns, float gammaNs, double lat, float *e1, float *e2lo, float *e2hi)
{
    *e1 = *e2lo = *e2hi = 0.0f;
    if (kns < 0 || kns + 1 >= cast.n)
        return;
    // The path error: thermobaric drift along the path from the bottle to
    // the neutral surface, turned into gamma^n by the cast's gamma-density
    // slope between the two levels around the surface.
    const int k1 = kns + 1;
    const float pmid = 0.5f * (cast.p[kns] + cast.p[k1]);
    const float sigmaLo = sigmaAt(cast.s[kns], cast.t[kns], cast.p[kns], pmid);
    const float sigmaHi = sigmaAt(cast.s[k1], cast.t[k1], cast.p[k1], pmid);
    if (sigmaHi == sigmaLo)
        return;
    const float b = (cast.gamma[k1] - cast.gamma[kns]) / (sigmaHi - sigmaLo);
    const float rhoNs = insituSigma(sns, tns, pns) + 1000.0f;
    const float dth = potential(sns, tns, pns, 0.0f) - potential(s, t, p, 0.0f);
    const float dp = pns - p;
    *e1 = rhoNs * b * Thermobaric * std::fabs(dp * dth) / 6.0f;
    // Where the stratification is weak (the Southern Ocean, the densest
    // waters) the surface may meet the cast elsewhere too.
    if (!(lat <= SouthernOceanLatitude || cast.gamma[0] >= MultipleCrossingGamma))
        return;
    const float ratio = Thermobaric * dth
                      / ((sigmaHi - sigmaLo) / ((cast.p[k1] - cast.p[kns]) * rhoNs));
    if (std::fabs(ratio) <= MaxThermobaricRatio) {
        const float g2 = 3.0f * *e1 / (1.0f - ratio);
        if (dp * dth >= 0.0f)
            *e2hi = g2;
        else
            *e2lo = g2;
        return;
    }
    // The surface of constant in-situ density through the bottle: one
    // crossing, or of several the first or the last by the bottle's side of
    // the middle one.
    float sc[MaxCrossings], tc[MaxCrossings], pc[MaxCrossings];
    const int count = ndDepthScv(cast, s, t, p, sc, tc, pc, MaxCrossings);
    if (count < 1)
        return;
    float pscv = pc[0];
    if (count > 1)
        pscv = p <= pc[(count + 1) / 2 - 1] ? pc[0] : pc[count - 1];
    const int k = ndIndx(cast.p, cast.n, pscv);
    if (k < 0)
        return;
    const float gammaScv = ndGammaOnCast(cast, k, pscv);
    if (pscv <= pns)
        *e2lo = gammaNs - gammaScv;
    else
        *e2hi = gammaScv - gammaNs;
}

int ndGoor(const NdCast &cast, float s, float t, float p, float *gamma, float *e1, float *e2lo,
           float *e2hi)
{
    *gamma = *e1 = *e2lo = *e2hi = 0.0f;
    if (cast.n < 2)
        return 0;
    // A bottle denser than the cast's deepest water is met by extending the
    // cast downward along a theta-S line, colder and saltier; any other by
    // extending it upward, warmer. The extension stays at the end level's
    // pressure and is compared with the bottle at their mid pressure.
    const int bottom = cast.n - 1;
    float pmid = 0.5f * (cast.p[bottom] + p);
    float sigmaB = sigmaAt(s, t, p, pmid);
    const bool below = sigmaB > sigmaAt(cast.s[bottom], cast.t[bottom], cast.p[bottom], pmid);
    const int edge = below ? bottom : 0;
    const int next = below ? bottom - 1 : 1;
    const float pEnd = cast.p[edge];
    if (!below) {
        pmid = 0.5f * (cast.p[0] + p);
        sigmaB = sigmaAt(s, t, p, pmid);
        if (!(sigmaB < sigmaAt(cast.s[0], cast.t[0], pEnd, pmid)))
            return 1;
    }
    const float step = below ? BottomStep : TopStep;
    const float slope = below ? ExtensionSlope : 0.0f;
    float s1 = cast.s[edge], t1 = cast.t[edge], s2 = s1, t2 = t1;
    float e2 = 0.0f;
    bool reached = false;
    for (int k = 1; k <= MaxExtensionSteps && !reached; ++k) {
        s1 = s2, t1 = t2;
        s2 = cast.s[edge] + slope * step * float(k);
        t2 = cast.t[edge] + step * float(k);
        e2 = sigmaAt(s2, t2, pEnd, pmid) - sigmaB;
        reached = below ? e2 >= 0.0f : e2 <= 0.0f;
    }
    if (!reached)
        return 0;
    float sns = s2, tns = t2;
    if (e2 != 0.0f && !ndGoorSolve(s1, t1, s2, t2, pEnd, s, t, p, &sns, &tns))
        sns = s2, tns = t2;
    // Beyond the cast gamma^n follows density with the slope of the cast's
    // last two levels.
    const float sigmaEnd = sigmaAt(cast.s[edge], cast.t[edge], cast.p[edge],
                                   0.5f * (cast.p[edge] + cast.p[next]));
    const float sigmaNext = sigmaAt(cast.s[next], cast.t[next], cast.p[next],
                                    0.5f * (cast.p[edge] + cast.p[next]));
    if (sigmaEnd == sigmaNext)
        return 0;
    const float b = (cast.gamma[edge] - cast.gamma[next]) / (sigmaEnd - sigmaNext);
    const float sigmaNs = insituSigma(sns, tns, pEnd);
    *gamma = cast.gamma[edge] + b * (sigmaNs - insituSigma(cast.s[edge], cast.t[edge], pEnd));
    // The error terms of the path from the bottle to the extension.
    const float rhoNs = sigmaNs + 1000.0f;
    const float dth = potential(sns, tns, pEnd, 0.0f) - potential(s, t, p, 0.0f);
    const float dp = pEnd - p;
    *e1 = rhoNs * b * Thermobaric * std::fabs(dp * dth) / 6.0f;
    const float g2 = rhoNs * b * Thermobaric * dp * dth / 2.0f;
    if (g2 > 0.0f)
        *e2hi = g2;
    else
        *e2lo = -g2;
    return 0;
}

bool ndGoorSolve(float s1, float th1, float s2, float th2, float pc, float s, float t, float p,
                 float *sns, float *thns)
{
    float lo = 0.0f, hi = 1.0f;
    float eLo = neutralDifference(s1, th1, pc, s, t, p);
    float eHi = neutralDifference(s2, th2, pc, s, t, p);
    if ((eLo < 0.0f) == (eHi < 0.0f) && eLo != 0.0f && eHi != 0.0f)
        return false;
    // False position along the line, with the Illinois halving of the end
    // that stays, so that both ends close in.
    int kept = 0;
    for (int step = 0; step < MaxFractionSteps; ++step) {
        float x = eLo != eHi ? lo + (hi - lo) * eLo / (eLo - eHi) : 0.5f * (lo + hi);
        if (!(x > lo && x < hi))
            x = 0.5f * (lo + hi);
        *sns = s1 + x * (s2 - s1);
        *thns = th1 + x * (th2 - th1);
        const float e = neutralDifference(*sns, *thns, pc, s, t, p);
        if (std::fabs(e) <= DensityTolerance && hi - lo <= FractionTolerance)
            return true;
        if ((e < 0.0f) == (eLo < 0.0f)) {
            lo = x, eLo = e;
            if (kept == 1)
                eHi *= 0.5f;
            kept = 1;
        } else {
            hi = x, eHi = e;
            if (kept == -1)
                eLo *= 0.5f;
            kept = -1;
        }
    }
    return true;
}
