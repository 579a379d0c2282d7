#include "drvdprofilekinds.h"

#include "drvdkinds.h"
#include "drvdvartypes.h"
#include "huxstation.h"
#include "huxstatus.h"
#include "interpolation.h"
#include "missingvalues.h"
#include "rdrvdcollectionservices.h"
#include "rdrvdcomputeframe.h"
#include "rdrvdvariable.h"
#include "rrecordbuffer.h"
#include "rteos10.h"
#include "scales.h"
#include "statistics.h"

#include <QString>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

using namespace DRVDVART;

namespace {

constexpr double ProfileM = HUX::MissingValue;

constexpr double VerticalMin = -100.0, VerticalMax = 12000.0;
constexpr double TemperatureMin = -4.0, TemperatureMax = 90.0;
constexpr double SalinityMin = 0.0, SalinityMax = 45.0;

// A dynamic height this far from the reference level means the profile is
// not one of sea water.
constexpr double LargestDynamicHeight = 10.0;

// Bottle stations are resampled to this many levels whose spacing grows
// with depth by this ratio.
constexpr int BottleLevels = 100;
constexpr double BottleLevelRatio = 1.04;

// Turner angles beyond a half turn are not angles at all.
constexpr double LargestTurnerAngle = 180.0;
// Radians per second in one cycle per hour.
constexpr double RadianPerSecondPerCyclePerHour = 1.0 / CyclesPerHourPerRadianPerSecond;

bool profileInRange(double v, double lo, double hi)
{
    return v >= lo && v <= hi;
}

// The records 0 .. count-1 of the variable's scratch buffer, each of length
// doubles; false when the buffer cannot hold them.
bool reserveScratch(RDrvdComputeFrame &frame, int count, int length, std::vector<double *> &out)
{
    if (length < 1 || length > INT_MAX / int(sizeof(double)))
        return false;
    RRecordBuffer &buffer = frame.workBuffer();
    buffer.appendRange(0, count - 1, length * int(sizeof(double)));
    out.assign(size_t(count), nullptr);
    for (int r = 0; r < count; ++r) {
        out[size_t(r)] = reinterpret_cast<double *>(buffer.find(r));
        if (!out[size_t(r)])
            return false;
    }
    return true;
}

int finish(RDrvdComputeFrame &frame, int count)
{
    frame.workBuffer().clear();
    return count;
}

// The pressure of a vertical value through the formula object.
double pressureOf(const RDrvdComputeFrame &frame, const RTeos10 &teos, double z)
{
    if (frame.verticalFlag == 1 || HUX::isMissing(z))
        return z;
    return teos.gsw_p_from_z(-z, frame.latitude, 0.0);
}

// Every kind here owns a formula object; any instance serves.
void *newFormulaObject(RDrvdVariable &, quint64, int *status, QString *)
{
    *status = HUX::NoErr;
    return new RTeos10;
}

void *copyFormulaObject(const RDrvdVariable &)
{
    return new RTeos10;
}

void releaseFormulaObject(void *object)
{
    delete static_cast<RTeos10 *>(object);
}

// Whether the collection's criteria accept the station's profiles of
// temperature (input 1) and salinity (input 2) from level 0 on: integrals
// and pair values over a sparse column would be taken for a real profile.
bool profileColumnsCovered(const RDrvdComputeFrame &frame)
{
    const RDrvdCollectionServices *services = RDrvdCollectionServices::instance();
    if (!services)
        return true;
    HUXCollection *collection = frame.variable ? frame.variable->collection() : nullptr;
    for (int k : {1, 2}) {
        if (!services->hasGoodCoverage(collection, frame.sampleCount, frame.primaryValues,
                                       frame.inputValues[k], 0.0, ProfileM))
            return false;
    }
    return true;
}

const RTeos10 &formulaObject(const RDrvdComputeFrame &frame)
{
    static const RTeos10 fallback;
    const auto *teos = static_cast<const RTeos10 *>(frame.variable->auxPointer());
    return teos ? *teos : fallback;
}

// --- Dynamic height ----------------------------------------------------------

int computeDynamicHeight(RDrvdComputeFrame &frame)
{
    const int n = frame.sampleCount;
    if (!frame.hasInput(0) || !frame.hasInput(1) || !frame.hasInput(2))
        return 0;
    double pRef = frame.variable->doubleParam(0, 0.0);
    if (HUX::isMissing(pRef))
        pRef = 0.0;
    double zMin = 0.0, zMax = 0.0;
    if (minMaxOfValues(n, frame.inputValues[0], ProfileM, &zMin, &zMax) < 2)
        return 0;
    if (!profileColumnsCovered(frame))
        return 0;

    std::vector<double *> r;
    if (!reserveScratch(frame, 4, n, r))
        return finish(frame, 0);
    double *P = r[0], *D = r[1], *E = r[2], *work = r[3];
    std::fill(P, P + n, ProfileM);
    std::fill(D, D + n, ProfileM);
    const RTeos10 &teos = formulaObject(frame);

    // The present (P, D) pairs, in sample order, for the estimates at the
    // samples whose anomaly cannot be had.
    std::vector<double> presentP, presentD;
    double pMax = ProfileM;
    for (int i = 0; i < n; ++i) {
        const double z = frame.input(0, i), t = frame.input(1, i), s = frame.input(2, i);
        if (!profileInRange(z, VerticalMin, VerticalMax))
            continue;
        P[i] = pressureOf(frame, teos, z);
        if (!profileInRange(t, TemperatureMin, TemperatureMax) || !profileInRange(s, SalinityMin, SalinityMax))
            continue;
        const double SA = teos.gsw_sa_from_sp(s, P[i], frame.longitude, frame.latitude);
        if (!profileInRange(SA, SalinityMin, SalinityMax))
            continue;
        const double CT = teos.gsw_ct_from_t(SA, t, P[i]);
        if (!profileInRange(CT, TemperatureMin, TemperatureMax))
            continue;
        D[i] = teos.gsw_specvol_anom(SA, CT, P[i]) * 1000.0;
        presentP.push_back(P[i]);
        presentD.push_back(D[i]);
        pMax = std::max(pMax, P[i]);
    }
    // The reference level must lie within the data, compared as pressure
    // with pressure (a depth in metres is not a pressure in dbar).
    if (presentP.size() < 2 || !(pRef < pMax))
        return finish(frame, 0);

    // Where the anomaly is missing the profile is bridged straight between
    // the neighbouring present samples, so such a sample still gets its
    // height and the sum over the present ones stays exact; samples beyond
    // the first or last present one have no estimate.
    const int present = int(presentP.size());
    for (int i = 0; i < n; ++i) {
        if (HUX::isMissing(P[i]))
            E[i] = ProfileM;
        else if (!HUX::isMissing(D[i]))
            E[i] = D[i];
        else
            E[i] = interpolateAt(present, presentP.data(), presentD.data(), ProfileM, P[i]);
    }

    // Trapezoid sums from level to level; a level without pressure or
    // estimate is left out rather than summed as -1e10.
    std::vector<int> levels;
    std::vector<double> levelP, levelH;
    for (int i = 0; i < n; ++i) {
        work[i] = ProfileM;
        if (HUX::isMissing(P[i]) || HUX::isMissing(E[i]))
            continue;
        double h = 0.0;
        if (!levels.empty()) {
            const int prev = levels.back();
            h = work[prev] + 0.5 * (E[i] + E[prev]) * (P[prev] - P[i]);
        }
        work[i] = h;
        levels.push_back(i);
        levelP.push_back(P[i]);
        levelH.push_back(h);
    }
    const int m = int(levels.size());
    double v = interpolateAt(m, levelP.data(), levelH.data(), ProfileM, pRef);
    if (HUX::isMissing(v)) {
        double quality = 0.0, xMin = 0.0, xMax = 0.0;
        int first = 0, last = 0;
        interpolateProfile(m, levelP.data(), levelH.data(), ProfileM, 1, &pRef, &v, &quality, &xMin,
                           &xMax, &first, &last);
    }
    // Without a height at the reference level there is no profile to give;
    // reporting its samples as computed would keep an empty result cached.
    if (HUX::isMissing(v) || !(std::fabs(v) < LargestDynamicHeight))
        return finish(frame, 0);
    // A bridged sample is an estimate: its flag stays unknown.
    for (int i : levels) {
        frame.values[i] = work[i] - v;
        if (!HUX::isMissing(D[i]))
            frame.flags[i] = frame.worstInputFlag(i);
    }
    return finish(frame, m);
}

// --- Stratification ----------------------------------------------------------

// The profile the pair values are computed on: pressures, temperatures (in
// situ, or Conservative Temperature for the Turner kinds) and salinities
// (Absolute Salinity after preparation), L levels.
struct Column
{
    double *p, *t, *s;
    int levels = 0;
};

// Bottle samples are few and uneven: the column is resampled to levels
// whose spacing grows with depth.
bool bottleColumn(const RDrvdComputeFrame &frame, const RTeos10 &teos, Column &c)
{
    const int n = frame.sampleCount;
    double zMin = 0.0, zMax = 0.0;
    if (minMaxOfValues(n, frame.inputValues[0], ProfileM, &zMin, &zMax) < 2)
        return false;
    geometricPositions(c.p, BottleLevels, zMin, zMax, BottleLevelRatio);
    std::vector<double> quality(BottleLevels);
    double lo = 0.0, hi = 0.0;
    int f1 = -1, l1 = -2, f2 = -1, l2 = -2;
    if (interpolateProfile(n, frame.inputValues[0], frame.inputValues[1], ProfileM, BottleLevels, c.p,
                           c.t, quality.data(), &lo, &hi, &f1, &l1)
            != 0
        || interpolateProfile(n, frame.inputValues[0], frame.inputValues[2], ProfileM, BottleLevels,
                              c.p, c.s, quality.data(), &lo, &hi, &f2, &l2)
               != 0)
        return false;
    if (f1 < 0 || f2 < 0 || l1 < 0 || l2 < 0)
        return false;
    const int first = std::max(0, std::max(f1, f2) - 1);
    const int last = std::min(BottleLevels - 1, std::min(l1, l2) + 1);
    if (last < first)
        return false;
    c.levels = last - first + 1;
    for (int k = 0; k < c.levels; ++k) {
        const double z = c.p[first + k];
        c.p[k] = pressureOf(frame, teos, z);
        c.t[k] = c.t[first + k];
        c.s[k] = c.s[first + k];
    }
    return true;
}

void sampleColumn(const RDrvdComputeFrame &frame, const RTeos10 &teos, Column &c)
{
    c.levels = 0;
    for (int i = 0; i < frame.sampleCount; ++i) {
        const double z = frame.input(0, i), t = frame.input(1, i), s = frame.input(2, i);
        if (!profileInRange(z, VerticalMin, VerticalMax) || !profileInRange(t, TemperatureMin, TemperatureMax)
            || !profileInRange(s, SalinityMin, SalinityMax))
            continue;
        c.p[c.levels] = pressureOf(frame, teos, z);
        c.t[c.levels] = t;
        c.s[c.levels] = s;
        ++c.levels;
    }
}

// N of the pair k-1, k in cycles per hour, signed as N²: both parcels are
// brought adiabatically to the mid pressure and their specific volumes
// compared there.
bool buoyancyFrequency(const RTeos10 &teos, const Column &c, int k, double g0, double pm,
                       double h, double *value)
{
    if (h == 0.0)
        return false;
    const double Tm = (c.t[k - 1] + c.t[k]) / 2.0;
    const double SAm = (c.s[k - 1] + c.s[k]) / 2.0;
    // The lapse rate is in K/Pa, h half the spacing in dbar.
    const double G = teos.gsw_adiabatic_lapse_rate_t_exact(SAm, Tm, pm) * 10000.0 * h;
    const double va = teos.gsw_specvol_t_exact(c.s[k - 1], c.t[k - 1] + G, pm) * 1000.0;
    const double vb = teos.gsw_specvol_t_exact(c.s[k], c.t[k] - G, pm) * 1000.0;
    const double vm = (va + vb) / 2.0;
    const double dv = (vb - va) / 2.0;
    const double n2 = -0.1 * (g0 / vm) * (g0 / vm) * dv / h;
    const double nf = std::sqrt(std::fabs(n2)) * CyclesPerHourPerRadianPerSecond;
    *value = n2 < 0.0 ? -nf : nf;
    return std::isfinite(*value);
}

bool turnerPair(const RTeos10 &teos, const Column &c, int k, double pm, int kind, double *value)
{
    const double SAm = (c.s[k - 1] + c.s[k]) / 2.0;
    const double CTm = (c.t[k - 1] + c.t[k]) / 2.0;
    double alpha = 0.0, beta = 0.0;
    teos.gsw_rho_alpha_beta(SAm, CTm, pm, alpha, beta);
    const double dSA = c.s[k - 1] - c.s[k];
    const double dCT = c.t[k - 1] - c.t[k];
    if (std::fabs(dSA) <= 0.0001)
        return false;
    if (kind == TEOS_TURNERANGLE)
        *value = std::atan2(alpha * dCT + beta * dSA, alpha * dCT - beta * dSA)
               * 57.29577951308232;
    else
        *value = (alpha * dCT) / (beta * dSA);
    return std::isfinite(*value);
}

int computeStratification(RDrvdComputeFrame &frame)
{
    const int n = frame.sampleCount;
    const int kind = frame.variable->kind();
    if (!frame.hasInput(0) || !frame.hasInput(1) || !frame.hasInput(2))
        return 0;
    if (!profileColumnsCovered(frame))
        return 0;
    std::vector<double *> r;
    if (!reserveScratch(frame, 6, std::max(n, BottleLevels), r))
        return finish(frame, 0);
    Column c{r[0], r[1], r[2]};
    double *pairP = r[3], *pairV = r[4], *work = r[5];
    const RTeos10 &teos = formulaObject(frame);
    const double g0 = teos.gsw_grav(frame.latitude, 0.0);

    if (frame.station->typeCode() == QLatin1String("B")) {
        if (!bottleColumn(frame, teos, c))
            return finish(frame, 0);
    } else {
        sampleColumn(frame, teos, c);
    }

    const bool turner = kind == TEOS_TURNERANGLE || kind == TEOS_STABILITYRATIO;
    for (int k = 0; k < c.levels; ++k) {
        if (HUX::isMissing(c.s[k]) || HUX::isMissing(c.t[k]) || HUX::isMissing(c.p[k])) {
            c.s[k] = ProfileM;
            continue;
        }
        c.s[k] = teos.gsw_sa_from_sp(c.s[k], c.p[k], frame.longitude, frame.latitude);
        if (turner && !HUX::isMissing(c.s[k]))
            c.t[k] = teos.gsw_ct_from_t(c.s[k], c.t[k], c.p[k]);
    }

    int j = 0;
    for (int k = 1; k < c.levels; ++k) {
        if (HUX::isMissing(c.s[k - 1]) || HUX::isMissing(c.s[k]))
            continue;
        const double pm = (c.p[k - 1] + c.p[k]) / 2.0;
        const double h = (c.p[k] - c.p[k - 1]) / 2.0;
        double value = ProfileM;
        const bool ok = turner ? turnerPair(teos, c, k, pm, kind, &value)
                               : buoyancyFrequency(teos, c, k, g0, pm, h, &value);
        if (!ok)
            continue;
        pairP[j] = pm;
        pairV[j] = value;
        ++j;
    }
    if (j < 2)
        return finish(frame, 0);

    for (int i = 0; i < n; ++i)
        work[i] = pressureOf(frame, teos, frame.input(0, i));
    interpolateAtMany(j, pairP, pairV, ProfileM, n, work, frame.values);

    if (kind == TEOS_TURNERANGLE) {
        for (int i = 0; i < n; ++i)
            if (std::fabs(frame.values[i]) > LargestTurnerAngle)
                frame.values[i] = ProfileM;
    } else if (kind == POTVORTICITY) {
        const double q0 = std::fabs(teos.gsw_f(frame.latitude) / g0 * 1e12);
        for (int i = 0; i < n; ++i) {
            if (HUX::isMissing(frame.values[i]))
                continue;
            const double w = frame.values[i] * RadianPerSecondPerCyclePerHour;
            frame.values[i] = q0 * w * w;
        }
    }
    return finish(frame, n);
}

void profileAdd(int kind, int (*compute)(RDrvdComputeFrame &))
{
    DrvdKindEntry entry;
    entry.kind = kind;
    entry.compute = compute;
    entry.createAux = newFormulaObject;
    entry.copyAux = copyFormulaObject;
    entry.releaseAux = releaseFormulaObject;
    registerDrvdKind(entry);
}

} // namespace

void registerProfileKinds()
{
    profileAdd(DYNHEIGHT, computeDynamicHeight);
    for (int kind : {BVFREQU, POTVORTICITY, TEOS_TURNERANGLE, TEOS_STABILITYRATIO})
        profileAdd(kind, computeStratification);
}
