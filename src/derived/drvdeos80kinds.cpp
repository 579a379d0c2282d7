#include "drvdeos80kinds.h"

#include "drvdkinds.h"
#include "drvdprofilekinds.h"
#include "drvdvartypes.h"
#include "eos80.h"
#include "fileutils.h"
#include "gassolubility.h"
#include "huxstation.h"
#include "huxstatus.h"
#include "missingvalues.h"
#include "neutraldensity.h"
#include "rdrvdcomputeframe.h"
#include "rdrvdvariable.h"
#include "rrecordbuffer.h"

#include <climits>
#include <cmath>

using namespace DRVDVART;

namespace {

// The accepted input ranges, bounds included.
constexpr double VerticalMin = -100.0, VerticalMax = 12000.0;
constexpr double TemperatureMin = -4.0, TemperatureMax = 90.0;
constexpr double SalinityMin = 0.0, SalinityMax = 45.0;
constexpr double OxygenMin = 0.0, OxygenMax = 1000.0;

bool eos80InRange(double v, double lo, double hi)
{
    // The missing value lies below every range.
    return v >= lo && v <= hi;
}

// A numeric parameter, with the default when absent or given as missing.
double parameter(const RDrvdVariable &var, int i, double defaultValue)
{
    const double v = var.doubleParam(i, defaultValue);
    return HUX::isMissing(v) ? defaultValue : v;
}

// Which conversion turns a depth input into pressure.
enum class DepthConversion { Eos80, Teos10, None };

struct SampleInputs
{
    double z, t, s, o;
};

// One sample-wise kind: which inputs it range-tests (input 1 as temperature
// or as salinity, input 2 salinity, input 3 oxygen), how it converts depth,
// and the value from the sample's pressure and inputs.
struct SampleKind
{
    int kind;
    DepthConversion conversion;
    bool temperature1, salinity1, salinity2, oxygen3;
    double (*value)(const RDrvdComputeFrame &frame, double p, const SampleInputs &in);
};

double referencePressure(const RDrvdComputeFrame &frame)
{
    return parameter(*frame.variable, 0, 0.0);
}

double potentialTemperatureAtSurface(double p, const SampleInputs &in)
{
    return potentialTemperature(p, in.t, in.s, 0.0);
}

const SampleKind sampleKinds[] = {
    {PRESSURE, DepthConversion::Eos80, false, false, false, false,
     [](const RDrvdComputeFrame &, double p, const SampleInputs &) { return p; }},
    {DEPTH, DepthConversion::None, false, false, false, false,
     [](const RDrvdComputeFrame &f, double, const SampleInputs &in) {
         return depthFromPressure(in.z, f.latitude);
     }},
    {POTTEMP, DepthConversion::Eos80, true, false, true, false,
     [](const RDrvdComputeFrame &f, double p, const SampleInputs &in) {
         return potentialTemperature(p, in.t, in.s, referencePressure(f));
     }},
    // Input 1 is a potential temperature; its reference pressure is that of
    // the derived variable it comes from (checked before the loop).
    {INSITUTEMP, DepthConversion::Eos80, true, false, true, false,
     [](const RDrvdComputeFrame &f, double p, const SampleInputs &in) {
         const auto *theta = static_cast<const RDrvdVariable *>(f.inputVariables[1]);
         return potentialTemperature(parameter(*theta, 0, 0.0), in.t, in.s, p);
     }},
    {TFREEZING, DepthConversion::Eos80, false, true, false, false,
     [](const RDrvdComputeFrame &, double p, const SampleInputs &in) {
         return freezingPoint(p, in.t);
     }},
    {SPECIFICHEAT, DepthConversion::Eos80, true, false, true, false,
     [](const RDrvdComputeFrame &, double p, const SampleInputs &in) {
         return specificHeat(p, in.t, in.s);
     }},
    {SPECIFICVOLANOM, DepthConversion::Eos80, true, false, true, false,
     [](const RDrvdComputeFrame &f, double p, const SampleInputs &in) {
         const double sRef = parameter(*f.variable, 0, 35.0);
         const double tRef = parameter(*f.variable, 1, 0.0);
         return (specificVolume(p, in.t, in.s) - specificVolume(p, tRef, sRef)) * 1000.0;
     }},
    {SPICINESS, DepthConversion::Teos10, true, false, true, false,
     [](const RDrvdComputeFrame &, double p, const SampleInputs &in) {
         return spiciness(potentialTemperatureAtSurface(p, in), in.s);
     }},
    {INSITUDENSITY, DepthConversion::Eos80, true, false, true, false,
     [](const RDrvdComputeFrame &, double p, const SampleInputs &in) {
         return densityAnomaly(p, in.t, in.s);
     }},
    {POTDENSITY, DepthConversion::Eos80, true, false, true, false,
     [](const RDrvdComputeFrame &f, double p, const SampleInputs &in) {
         const double pRef = referencePressure(f);
         return densityAnomaly(pRef, potentialTemperature(p, in.t, in.s, pRef), in.s);
     }},
    {SOUNDVEL, DepthConversion::Eos80, true, false, true, false,
     [](const RDrvdComputeFrame &, double p, const SampleInputs &in) {
         return soundSpeed(p, in.t, in.s);
     }},
    {OXYSATUR, DepthConversion::Teos10, true, false, true, true,
     [](const RDrvdComputeFrame &, double p, const SampleInputs &in) {
         return 100.0 * in.o / oxygenSaturation(potentialTemperatureAtSurface(p, in), in.s);
     }},
    {AOU, DepthConversion::Teos10, true, false, true, true,
     [](const RDrvdComputeFrame &, double p, const SampleInputs &in) {
         return oxygenSaturation(potentialTemperatureAtSurface(p, in), in.s) - in.o;
     }},
};

const SampleKind *sampleKind(int kind)
{
    for (const SampleKind &k : sampleKinds) {
        if (k.kind == kind)
            return &k;
    }
    return nullptr;
}

bool inputsInRange(const SampleKind &k, const SampleInputs &in)
{
    return eos80InRange(in.z, VerticalMin, VerticalMax)
        && (!k.temperature1 || eos80InRange(in.t, TemperatureMin, TemperatureMax))
        && (!k.salinity1 || eos80InRange(in.t, SalinityMin, SalinityMax))
        && (!k.salinity2 || eos80InRange(in.s, SalinityMin, SalinityMax))
        && (!k.oxygen3 || eos80InRange(in.o, OxygenMin, OxygenMax));
}

double samplePressure(const RDrvdComputeFrame &frame, DepthConversion conversion, double z)
{
    if (frame.verticalFlag == 1 || conversion == DepthConversion::None)
        return z;
    return conversion == DepthConversion::Eos80 ? pressureFromDepth(z, frame.latitude)
                                                : pressureFromDepthTeos10(z, frame.latitude);
}

int computeSampleWise(RDrvdComputeFrame &frame)
{
    const SampleKind *k = sampleKind(frame.variable->kind());
    if (!k)
        return 0;
    // An in-situ temperature is carried back from a reference pressure that
    // only a derived potential temperature knows.
    if (k->kind == INSITUTEMP
        && (frame.inputVariables.size() < 2
            || !dynamic_cast<const RDrvdVariable *>(frame.inputVariables[1])))
        return 0;
    int count = 0;
    for (int i = 0; i < frame.sampleCount; ++i) {
        const SampleInputs in = {frame.input(0, i), frame.input(1, i), frame.input(2, i),
                                 frame.input(3, i)};
        if (!inputsInRange(*k, in))
            continue;
        ++count;
        const double v = k->value(frame, samplePressure(frame, k->conversion, in.z), in);
        // A formula driven outside its domain gives no value rather than a
        // NaN in a plot or an export.
        if (std::isfinite(v))
            frame.setComputed(i, v);
    }
    return count;
}

// Station meta role of the longitude as stored (0 to 360, -1e10 when missing).
constexpr int LongitudeRole = 3;
// Neutral densities outside this range are not labels but failures.
constexpr double GammaMin = -100.0, GammaMax = 100.0;

RNeutralDensity *neutralDensity(const RDrvdVariable &var)
{
    return static_cast<RNeutralDensity *>(var.auxPointer());
}

void *neutralDensityAux(RDrvdVariable &var, quint64, int *status, QString *message)
{
    const QString folder = var.textParam(0);
    RNeutralDensity *state = loadNeutralDensityData(folder);
    if (!state) {
        // The loader's detail (which file, which check) stays the thread's
        // last error.
        *message = QStringLiteral("Could not load neutral density support files from:\n\n%1")
                       .arg(shortenPath(folder, 80, true));
        return nullptr;
    }
    *status = HUX::NoErr;
    return state;
}

void *copyNeutralDensity(const RDrvdVariable &source)
{
    return loadNeutralDensityData(source.textParam(0));
}

void releaseNeutralDensity(void *object)
{
    auto *state = static_cast<RNeutralDensity *>(object);
    freeNeutralDensityData(state);
    delete state;
}

// The whole station at once: the labelling reads the casts around the
// station's position once for all its samples.
int computeNeutralDensity(RDrvdComputeFrame &frame)
{
    RNeutralDensity *state = neutralDensity(*frame.variable);
    const int n = frame.sampleCount;
    if (!state || !state->loaded || n < 1 || !frame.hasInput(0) || !frame.hasInput(1)
        || !frame.hasInput(2))
        return 0;
    if (n > INT_MAX / int(sizeof(double)))
        return 0;
    // Scratch records 0, 1, 2: pressures, lower and upper error bars.
    RRecordBuffer &buffer = frame.workBuffer();
    buffer.appendRange(0, 2, n * int(sizeof(double)));
    auto *pressure = reinterpret_cast<double *>(buffer.find(0));
    auto *dgLo = reinterpret_cast<double *>(buffer.find(1));
    auto *dgHi = reinterpret_cast<double *>(buffer.find(2));
    int count = 0;
    if (pressure && dgLo && dgHi) {
        const double *z = frame.inputValues[0];
        for (int i = 0; i < n; ++i) {
            // A missing depth stays missing rather than becoming a pressure.
            if (frame.verticalFlag == 1 || HUX::isMissing(z[i]))
                pressure[i] = z[i];
            else
                pressure[i] = pressureFromDepthTeos10(z[i], frame.latitude);
        }
        const double longitude = frame.station->roleValue(LongitudeRole);
        if (gammaN(frame.inputValues[2], frame.inputValues[1], pressure, n, longitude,
                   frame.latitude, frame.values, dgLo, dgHi, HUX::MissingValue, state)
            == 0) {
            count = n;
            for (int i = 0; i < n; ++i) {
                if (!eos80InRange(frame.values[i], GammaMin, GammaMax))
                    frame.values[i] = HUX::MissingValue;
                frame.flags[i] = frame.worstInputFlag(i);
            }
        }
    }
    buffer.clear();
    return count;
}

} // namespace

void registerEos80Kinds()
{
    for (const SampleKind &k : sampleKinds) {
        DrvdKindEntry entry;
        entry.kind = k.kind;
        entry.compute = computeSampleWise;
        registerDrvdKind(entry);
    }
    DrvdKindEntry gamma;
    gamma.kind = GAMMA_N;
    gamma.compute = computeNeutralDensity;
    gamma.createAux = neutralDensityAux;
    gamma.copyAux = copyNeutralDensity;
    gamma.releaseAux = releaseNeutralDensity;
    registerDrvdKind(gamma);
    registerProfileKinds();
}
