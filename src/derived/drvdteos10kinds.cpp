/*
 * Computes seawater properties one sample at a time and ties each kind to the function that
 * handles its set of inputs. A compute function reads a sample, skips it when a tested input is
 * out of range, turns the vertical coordinate into pressure where the formula needs it, and passes
 * the formula's answer to teos10Store, which writes flag and value. It returns how many samples it
 * stored. A skipped sample is not written here, so its slot in the frame keeps what it held on
 * entry. The formula object comes from the variable, and functions that depend on the salinity
 * atlas check for it before their loop.
 */
#include "drvdteos10kinds.h"

#include "absolutesalinity.h"
#include "drvdkinds.h"
#include "drvdvartypes.h"
#include "huxerror.h"
#include "missingvalues.h"
#include "rdrvdcomputeframe.h"
#include "rdrvdvariable.h"
#include "rteos10.h"

#include <cmath>

using namespace DRVDVART;

namespace {

// The ranges outside which an input gives no value; bounds included, and
// -1e10 lies outside all of them.
bool verticalInRange(double v)
{
    // The same limits serve pressure and depth, because the test runs on the raw input before
    // pressureOf converts it. NaN fails both comparisons and is rejected too.
    return v >= -100.0 && v <= 12000.0;
}

bool temperatureInRange(double v)
{
    // Applied to in-situ and Conservative Temperature alike.
    return v >= -4.0 && v <= 90.0;
}

bool salinityInRange(double v)
{
    // Applied to Practical and Absolute Salinity alike, also to an Absolute Salinity just
    // computed, where it catches a missing result as well.
    return v >= 0.0 && v <= 45.0;
}

// The kind's formula object; the functions keep no state, so a variable
// made without one is served by a shared instance.
const RTeos10 &formula(const RDrvdComputeFrame &frame)
{
    static const RTeos10 shared;
    // The cast below relies on this pointer coming from createFormula or copyFormula, which both
    // make an RTeos10.
    const void *object = frame.variable->auxPointer();
    return object ? *static_cast<const RTeos10 *>(object) : shared;
}

// Returns the sample's pressure. With verticalFlag 1 the input already is one and passes through;
// otherwise it is a depth, positive downwards, and is negated because the GSW functions measure
// height upwards: a depth of 1000 m goes in as -1000.
double pressureOf(const RDrvdComputeFrame &frame, const RTeos10 &teos, double z)
{
    return frame.verticalFlag == 1 ? z : teos.gsw_p_from_z(-z, frame.latitude, 0.0);
}

// A sample whose inputs passed the range tests is flagged and counted with
// whatever the formula answers, -1e10 included (a missing conductivity, a
// position outside the atlas). A formula that gives no finite number at the
// edges of its validity stores -1e10 instead, so no NaN reaches the data.
int teos10Store(RDrvdComputeFrame &frame, int i, double value)
{
    // The sample inherits the worst flag among its inputs, so a result never looks better than the
    // data behind it.
    frame.flags[i] = frame.worstInputFlag(i);
    frame.values[i] = std::isfinite(value) ? value : HUX::MissingValue;
    // The constant lets callers add the result straight to their count.
    return 1;
}

// Without the atlas every Absolute Salinity would be missing; say why once
// per station instead of leaving silently empty values.
bool atlasLoaded(const RDrvdComputeFrame &frame)
{
    if (loadGswData())
        return true;
    // The loader's own explanation is preferred; the general sentence only fills in when it gives
    // none.
    QString reason = gswDataError();
    if (reason.isEmpty())
        reason = QStringLiteral("the TEOS-10 Absolute Salinity data cannot be loaded");
    HUX::fail(HUX::FileReadErr,
              QStringLiteral("The derived variable \"%1\" cannot be computed: %2.")
                  .arg(frame.variable->label(true), reason));
    // Callers return 0 on this, before they touch a sample.
    return false;
}

// --- Pressure and depth -------------------------------------------------------

int computePressure(RDrvdComputeFrame &frame)
{
    const RTeos10 &teos = formula(frame);
    int count = 0;
    for (int i = 0; i < frame.sampleCount; ++i) {
        const double z = frame.input(0, i);
        if (verticalInRange(z))
            count += teos10Store(frame, i, pressureOf(frame, teos, z));
    }
    return count;
}

// Takes input 0 as a pressure whatever verticalFlag says. The GSW height is negative below the
// surface, so the sign is turned: 1000 dbar gives a height of roughly -990 m and is stored as a
// depth of about 990 m.
int computeDepth(RDrvdComputeFrame &frame)
{
    const RTeos10 &teos = formula(frame);
    int count = 0;
    for (int i = 0; i < frame.sampleCount; ++i) {
        const double p = frame.input(0, i);
        if (verticalInRange(p))
            count += teos10Store(frame, i, -teos.gsw_z_from_p(p, frame.latitude, 0.0));
    }
    return count;
}

// --- Salinities and freezing point (input 1 practical salinity) -------------------

int computeFromPracticalSalinity(RDrvdComputeFrame &frame)
{
    const RTeos10 &teos = formula(frame);
    const int kind = frame.variable->kind();
    // Reference Salinity is Practical Salinity times a constant (35 gives 35.16504 g/kg), so it
    // needs neither atlas nor position and goes on without them.
    if (kind != TEOS_REFSAL && !atlasLoaded(frame))
        return 0;
    const double lon = frame.longitude, lat = frame.latitude;
    int count = 0;
    for (int i = 0; i < frame.sampleCount; ++i) {
        const double z = frame.input(0, i), SP = frame.input(1, i);
        if (!verticalInRange(z) || !salinityInRange(SP))
            continue;
        const double p = pressureOf(frame, teos, z);
        double value = HUX::MissingValue;
        switch (kind) {
        case TEOS_ABSSAL:
            value = teos.gsw_sa_from_sp(SP, p, lon, lat);
            break;
        case TEOS_REFSAL:
            value = teos.gsw_sr_from_sp(SP);
            break;
        case TEOS_PRESAL:
            value = teos.gsw_sstar_from_sp(SP, p, lon, lat);
            break;
        case TEOS_TFREEZING: {
            // Without an Absolute Salinity the sample is flagged but has no
            // freezing point to count.
            const double SA = teos.gsw_sa_from_sp(SP, p, lon, lat);
            if (HUX::isMissing(SA)) {
                frame.flags[i] = frame.worstInputFlag(i);
                continue;
            }
            // The result is a Conservative Temperature. The last argument is the saturation
            // fraction of dissolved air, so 1.0 stands for air-saturated water.
            value = teos.gsw_ct_freezing_poly(SA, p, 1.0);
            break;
        }
        case TEOS_MELTINGENTHALPY: {
            const double SA = teos.gsw_sa_from_sp(SP, p, lon, lat);
            // This also rejects a missing Absolute Salinity; unlike the freezing point above, such
            // a sample is left without a flag.
            if (!salinityInRange(SA))
                continue;
            // From J/kg to kJ/kg: 334000 becomes 334.
            value = teos.gsw_latentheat_melting(SA, p) * 0.001;
            break;
        }
        default:
            // The kind is the same for the whole station, so this is reached at the first valid
            // sample, before anything has been stored.
            return 0;
        }
        count += teos10Store(frame, i, value);
    }
    return count;
}

// --- Kinds on in-situ temperature and practical salinity ---------------------------

struct TsSample
{
    // The reference pressure pr is set once per station; the other fields are refilled for each
    // sample that gets as far as tsValue.
    double SP, SA, t, CT, p, pr;
};

// Evaluates one kind for a sample whose fields are all filled in. The functions differ in the
// temperature they expect: those on in-situ temperature get t, the others CT, and as both are
// plain doubles the compiler cannot catch a mix-up. The factors only change units.
double tsValue(const RTeos10 &g, int kind, const TsSample &s)
{
    switch (kind) {
    case TEOS_POTTEMP: return g.gsw_pt_from_t(s.SA, s.t, s.p, s.pr);
    case TEOS_CONSTEMP: return s.CT;
    // Stored as an anomaly: 1027.5 kg/m3 becomes 27.5.
    case TEOS_INSITUDENSITY: return g.gsw_rho(s.SA, s.CT, s.p) - 1000.0;
    // Conservative Temperature stays the same when water is moved adiabatically, so the sample's
    // CT also holds at the reference pressure.
    case TEOS_POTDENSITY: return g.gsw_rho(s.SA, s.CT, s.pr) - 1000.0;
    case TEOS_SOUNDVEL: return g.gsw_sound_speed(s.SA, s.CT, s.p);
    case TEOS_SPECIFICHEAT: return g.gsw_cp_t_exact(s.SA, s.t, s.p);
    case TEOS_SPECIFICVOLANOM: return g.gsw_specvol_anom(s.SA, s.CT, s.p) * 1e6;
    // From K/Pa to mK/dbar: 1e-8 K/Pa is 1e-4 K/dbar, stored as 0.1.
    case TEOS_ADIABATICLAPSERATE: return g.gsw_adiabatic_lapse_rate_t_exact(s.SA, s.t, s.p) * 1e7;
    case TEOS_EXPANSIONCOEFF: return g.gsw_alpha(s.SA, s.CT, s.p) * 1e6;
    case TEOS_CONTRACTIONCOEFF: return g.gsw_beta(s.SA, s.CT, s.p) * 1000.0;
    // From 1/Pa to 1e-6 per dbar: 4.4e-10 becomes 4.4.
    case TEOS_ISENTROPICCOMPRESS: return g.gsw_kappa_t_exact(s.SA, s.t, s.p) * 1e10;
    // Conductivity is defined against Practical Salinity, so this case takes SP and not SA.
    case TEOS_CONDFROMPSAL: return g.gsw_c_from_sp(s.SP, s.t, s.p);
    case TEOS_CABBELINGCOEFF: return g.gsw_cabbeling(s.SA, s.CT, s.p) * 1e6;
    case TEOS_THERMOBARICCOEFF: return g.gsw_thermobaric(s.SA, s.CT, s.p) * 1e12;
    case TEOS_SPECIFICENTHALPY: return g.gsw_enthalpy(s.SA, s.CT, s.p) * 0.001;
    case TEOS_DYNAMICENTHALPY: return g.gsw_dynamic_enthalpy_t_exact(s.SA, s.t, s.p) * 0.001;
    case TEOS_INTERNALENERGY: return g.gsw_internal_energy_t_exact(s.SA, s.t, s.p) * 0.001;
    case TEOS_ENTROPY: return g.gsw_entropy_t_exact(s.SA, s.t, s.p);
    case TEOS_SPICINESS0: return g.gsw_spiciness0(s.SA, s.CT);
    case TEOS_SPICINESS1: return g.gsw_spiciness1(s.SA, s.CT);
    case TEOS_SPICINESS2: return g.gsw_spiciness2(s.SA, s.CT);
    case TEOS_EVAPENTHALPY: return g.gsw_latentheat_evap_t(s.SA, s.t) * 0.001;
    default: return HUX::MissingValue;
    }
}

// Fills a TsSample step by step and lets tsValue pick the formula. The order is fixed: Absolute
// Salinity needs the pressure, and Conservative Temperature needs both.
int computeFromTemperatureAndSalinity(RDrvdComputeFrame &frame)
{
    const RTeos10 &teos = formula(frame);
    if (!atlasLoaded(frame))
        return 0;
    const int kind = frame.variable->kind();
    // The evaporation enthalpy does not depend on pressure; its depth only
    // places the atlas look-up and is not tested here. A missing depth is no
    // number to look up at (it would extrapolate the atlas a billion steps),
    // so such a sample gets no value.
    const bool testsVertical = kind != TEOS_EVAPENTHALPY;
    TsSample s;
    // Parameter 0 is the reference pressure; without a usable one the sea surface, 0 dbar, is the
    // reference.
    s.pr = frame.variable->doubleParam(0, HUX::MissingValue);
    if (HUX::isMissing(s.pr) || !std::isfinite(s.pr))
        s.pr = 0.0;
    int count = 0;
    for (int i = 0; i < frame.sampleCount; ++i) {
        const double z = frame.input(0, i);
        s.t = frame.input(1, i);
        s.SP = frame.input(2, i);
        if (testsVertical ? !verticalInRange(z) : HUX::isMissing(z))
            continue;
        if (!temperatureInRange(s.t) || !salinityInRange(s.SP))
            continue;
        s.p = pressureOf(frame, teos, z);
        s.SA = teos.gsw_sa_from_sp(s.SP, s.p, frame.longitude, frame.latitude);
        // Outside the atlas the salinity comes back missing and fails this test, so it never
        // enters the formulas below.
        if (!salinityInRange(s.SA))
            continue;
        s.CT = teos.gsw_ct_from_t(s.SA, s.t, s.p);
        count += teos10Store(frame, i, tsValue(teos, kind, s));
    }
    return count;
}

// --- Kinds on other inputs --------------------------------------------------------

int computeInSituFromConservative(RDrvdComputeFrame &frame)
{
    // No atlas check here, since the salinity input is already an Absolute one.
    const RTeos10 &teos = formula(frame);
    int count = 0;
    for (int i = 0; i < frame.sampleCount; ++i) {
        const double z = frame.input(0, i), CT = frame.input(1, i), SA = frame.input(2, i);
        if (verticalInRange(z) && temperatureInRange(CT) && salinityInRange(SA))
            count += teos10Store(frame, i, teos.gsw_t_from_ct(SA, CT, pressureOf(frame, teos, z)));
    }
    return count;
}

int computePracticalFromAbsolute(RDrvdComputeFrame &frame)
{
    // Reverses the TEOS_ABSSAL conversion and depends on the atlas and the position in the same
    // way.
    const RTeos10 &teos = formula(frame);
    if (!atlasLoaded(frame))
        return 0;
    int count = 0;
    for (int i = 0; i < frame.sampleCount; ++i) {
        const double z = frame.input(0, i), SA = frame.input(1, i);
        if (verticalInRange(z) && salinityInRange(SA))
            count += teos10Store(frame, i, teos.gsw_sp_from_sa(SA, pressureOf(frame, teos, z),
                                                        frame.longitude, frame.latitude));
    }
    return count;
}

int computePracticalFromConductivity(RDrvdComputeFrame &frame)
{
    const RTeos10 &teos = formula(frame);
    int count = 0;
    for (int i = 0; i < frame.sampleCount; ++i) {
        const double z = frame.input(0, i), t = frame.input(1, i), C = frame.input(2, i);
        // Conductivity is not tested. The formula takes it first, before the temperature, which is
        // not the order of the inputs.
        if (verticalInRange(z) && temperatureInRange(t))
            count += teos10Store(frame, i, teos.gsw_sp_from_c(C, t, pressureOf(frame, teos, z)));
    }
    return count;
}

int computeBrineSalinity(RDrvdComputeFrame &frame)
{
    const RTeos10 &teos = formula(frame);
    int count = 0;
    for (int i = 0; i < frame.sampleCount; ++i) {
        const double z = frame.input(0, i), t = frame.input(1, i);
        // The answer is the Absolute Salinity at which seawater of this temperature starts to
        // freeze, here too for air-saturated water.
        if (verticalInRange(z) && temperatureInRange(t))
            count += teos10Store(frame, i, teos.gsw_brinesa_t(t, pressureOf(frame, teos, z), 1.0));
    }
    return count;
}

// --- The formula object -----------------------------------------------------------

void *createFormula(RDrvdVariable &, quint64, int *status, QString *)
{
    *status = HUX::NoErr;
    // The caller receives ownership and hands the object back through releaseFormula.
    return new RTeos10;
}

// A fresh object is as good as a copy, because the formulas keep no state.
void *copyFormula(const RDrvdVariable &)
{
    return new RTeos10;
}

void releaseFormula(void *object)
{
    // The cast back to the real type is required: deleting through a void pointer would not run
    // the destructor.
    delete static_cast<RTeos10 *>(object);
}

// Registers one kind with the three functions for its formula object together, so whatever is
// created or copied is released by the matching delete.
void teos10Add(int kind, int (*compute)(RDrvdComputeFrame &))
{
    DrvdKindEntry entry;
    entry.kind = kind;
    entry.compute = compute;
    entry.createAux = createFormula;
    entry.copyAux = copyFormula;
    entry.releaseAux = releaseFormula;
    registerDrvdKind(entry);
}

} // namespace

void registerTeos10Kinds()
{
    teos10Add(TEOS_PRESSURE, computePressure);
    teos10Add(TEOS_DEPTH, computeDepth);
    // Each kind listed here needs its own case in computeFromPracticalSalinity; without one it
    // would store nothing.
    for (int kind : {TEOS_ABSSAL, TEOS_REFSAL, TEOS_PRESAL, TEOS_TFREEZING, TEOS_MELTINGENTHALPY})
        teos10Add(kind, computeFromPracticalSalinity);
    // Each of these needs a case in tsValue; without one its samples would be flagged and counted
    // but hold the missing value.
    for (int kind : {TEOS_POTTEMP, TEOS_CONSTEMP, TEOS_INSITUDENSITY, TEOS_POTDENSITY,
                     TEOS_SOUNDVEL, TEOS_SPECIFICHEAT, TEOS_SPECIFICVOLANOM,
                     TEOS_ADIABATICLAPSERATE, TEOS_EXPANSIONCOEFF, TEOS_CONTRACTIONCOEFF,
                     TEOS_ISENTROPICCOMPRESS, TEOS_CONDFROMPSAL, TEOS_CABBELINGCOEFF,
                     TEOS_THERMOBARICCOEFF, TEOS_SPECIFICENTHALPY, TEOS_DYNAMICENTHALPY,
                     TEOS_INTERNALENERGY, TEOS_ENTROPY, TEOS_EVAPENTHALPY, TEOS_SPICINESS0,
                     TEOS_SPICINESS1, TEOS_SPICINESS2})
        teos10Add(kind, computeFromTemperatureAndSalinity);
    teos10Add(TEOS_INSITUTEMPFROMCT, computeInSituFromConservative);
    teos10Add(TEOS_PSALFROMABSSAL, computePracticalFromAbsolute);
    teos10Add(TEOS_PSALFROMCOND, computePracticalFromConductivity);
    teos10Add(TEOS_BRINEABSSAL, computeBrineSalinity);
}
