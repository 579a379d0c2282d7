#include "drvdcarbonkinds.h"

#include "carbonate.h"
#include "drvdkinds.h"
#include "drvdtracegaskinds.h"
#include "drvdvartypes.h"
#include "eos80.h"
#include "huxcollection.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "rdrvdcollectionservices.h"
#include "rdrvdcomputeframe.h"
#include "rdrvdvariable.h"

#include <cmath>

using namespace DRVDVART;

namespace {

constexpr double CarbonM = HUX::MissingValue;

// Key-variable role of the pressure variable.
constexpr int PressureRole = 0;

// The factor of the Revelle factor's second solution.
constexpr double RevelleStep = 1.0001;

bool inRange(double v, double lo, double hi)
{
    return v >= lo && v <= hi;
}

double pressureFrom(double z, bool isPressure, double latitude)
{
    if (isPressure || HUX::isMissing(z))
        return z;
    return pressureFromDepthTeos10(z, latitude);
}

// The older kinds keep the constants set in intParams[0], so whether input
// 0 is a pressure is decided by the variable itself: the collection's
// pressure key variable, a derived pressure, or a variable in decibars.
bool inputZeroIsPressure(const RDrvdComputeFrame &frame)
{
    const RDrvdVariable &var = *frame.variable;
    const HUXVariable *input = frame.inputVariables.value(0, nullptr);
    if (!input)
        return false;
    if (const RDrvdCollectionServices *services = RDrvdCollectionServices::instance()) {
        const int pressureIndex = services->varForRole(var.collection(), PressureRole);
        if (pressureIndex != HUX::MissingInt && pressureIndex == var.inputId(0))
            return true;
    }
    if (const auto *derived = dynamic_cast<const RDrvdVariable *>(input))
        return derived->kind() == PRESSURE;
    const QString units = input->units().trimmed().toLower();
    return units == QLatin1String("dbar") || units == QLatin1String("db")
        || units == QLatin1String("decibar");
}

// The value of the kind from a solution.
double resultOf(int kind, const CarbonSystem &r)
{
    switch (kind) {
    case PH_TCO2TALK:
    case PH_ANYP:
        return r.pH;
    case FCO2_TCO2TALK:
    case FCO2_ANYP:
        return r.fco2;
    case PCO2_TCO2TALK:
    case PCO2_ANYP:
        return r.pco2;
    case CO2_TCO2TALK:
    case CO2_ANYP:
        return r.co2;
    case HCO3_TCO2TALK:
    case HCO3_ANYP:
        return r.hco3;
    case CO3_TCO2TALK:
    case CO3_ANYP:
        return r.co3;
    case OMEGAC_TCO2TALK:
    case OMEGAC_ANYP:
        return r.omegaCalcite;
    case OMEGAA_TCO2TALK:
    case OMEGAA_ANYP:
        return r.omegaAragonite;
    case TCO2_ANYP:
        return r.dic;
    case TALK_ANYP:
        return r.alkalinity;
    default:
        return CarbonM;
    }
}

// 10000 (fCO2' - fCO2) / fCO2, fCO2' after raising DIC by one in 10^4.
double revelleFactor(double alk, double dic, double phosphate, double silicate, double p,
                     double t, double S, const CarbonSystem &first, int constantSet, int phScale)
{
    CarbonSystem second;
    if (!carbonFromAlkDic(alk, dic * RevelleStep, phosphate, silicate, p, t, S, CarbonM, &second,
                          constantSet, phScale))
        return CarbonM;
    return (second.fco2 - first.fco2) * 10000.0 / first.fco2;
}

// A computed value; a solution that ends in no finite number (a zero fCO2
// under the Revelle factor) stays without value.
int store(RDrvdComputeFrame &frame, int i, double value)
{
    if (HUX::isMissing(value) || !std::isfinite(value))
        return 0;
    frame.setComputed(i, value);
    return 1;
}

// --- From DIC and alkalinity --------------------------------------------------------

int computeFromAlkDic(RDrvdComputeFrame &frame)
{
    const RDrvdVariable &var = *frame.variable;
    const int kind = var.kind();
    const int constantSet = var.intParam(0);
    const int phScale = var.intParam(1);
    const double fixedPressure = var.doubleParam(0);
    const double temperatureSetting = var.doubleParam(1);
    const bool isPressure = inputZeroIsPressure(frame);
    int count = 0;
    for (int i = 0; i < frame.sampleCount; ++i) {
        const double t = frame.input(1, i), S = frame.input(2, i);
        const double dic = frame.input(3, i), alk = frame.input(4, i);
        const double phosphate = frame.input(5, i), silicate = frame.input(6, i);
        const double sampleP = pressureFrom(frame.input(0, i), isPressure, frame.latitude);
        const double p = HUX::isMissing(fixedPressure) ? sampleP : fixedPressure;
        // The potential temperature is that of the sample at its own pressure.
        const double temperature = RDrvdVariable::inputTemperature(temperatureSetting, nullptr, i,
                                                                   sampleP, t, S);
        CarbonSystem r;
        if (!carbonFromAlkDic(alk, dic, phosphate, silicate, p, temperature, S, CarbonM, &r,
                              constantSet, phScale))
            continue;
        const double value = kind == REVELLEFAC_TCO2TALK
                                 ? revelleFactor(alk, dic, phosphate, silicate, p, temperature, S,
                                                 r, constantSet, phScale)
                                 : resultOf(kind, r);
        count += store(frame, i, value);
    }
    return count;
}

// --- From any input pair ------------------------------------------------------------

enum PairRow {
    AlkDic = 0, AlkPh, AlkFco2, DicPh, DicFco2, Fco2Ph, AlkPco2, DicPco2, Pco2Ph, LastSolvedRow = Pco2Ph
};

struct PairSettings
{
    int row, constantSet, inScale, outScale;
};

// Solves the row's pair at the given conditions and completes the
// solution's alkalinity and DIC with the given ones.
bool solvePair(const PairSettings &s, double a, double b, double phosphate, double silicate,
               double pIn, double tIn, double pOut, double tOut, double S, CarbonSystem *r)
{
    // pCO2 becomes fCO2 at the temperature it was measured at.
    if (s.row == AlkPco2 || s.row == DicPco2 || s.row == Pco2Ph) {
        const double ratio = inRange(tIn, -2.5, 45.0) ? pco2FugacityRatio(tIn) : 0.0;
        if (!(ratio > 0.0))
            return false;
        (s.row == Pco2Ph ? a : b) /= ratio;
    }
    bool ok = false;
    switch (s.row) {
    case AlkDic:
        ok = carbonFromAlkDic(a, b, phosphate, silicate, pOut, tOut, S, CarbonM, r, s.constantSet,
                              s.outScale);
        r->alkalinity = a;
        r->dic = b;
        break;
    case AlkPh:
        ok = carbonFromAlkPh(a, b, pIn, tIn, s.inScale, phosphate, silicate, pOut, tOut, S, CarbonM, r,
                             s.constantSet, s.outScale);
        r->alkalinity = a;
        break;
    case AlkFco2:
    case AlkPco2:
        ok = carbonFromAlkFco2(a, b, pIn, tIn, phosphate, silicate, pOut, tOut, S, CarbonM, r,
                               s.constantSet, s.outScale);
        r->alkalinity = a;
        break;
    case DicPh:
        ok = carbonFromDicPh(a, b, pIn, tIn, s.inScale, phosphate, silicate, pOut, tOut, S, CarbonM, r,
                             s.constantSet, s.outScale);
        r->dic = a;
        break;
    case DicFco2:
    case DicPco2:
        ok = carbonFromDicFco2(a, b, pIn, tIn, phosphate, silicate, pOut, tOut, S, CarbonM, r,
                               s.constantSet, s.outScale);
        r->dic = a;
        break;
    case Fco2Ph:
    case Pco2Ph:
        ok = carbonFromFco2Ph(a, b, pIn, tIn, s.inScale, phosphate, silicate, pOut, tOut, S, CarbonM, r,
                              s.constantSet, s.outScale);
        break;
    default:
        break;
    }
    return ok;
}

int computeFromPair(RDrvdComputeFrame &frame)
{
    const RDrvdVariable &var = *frame.variable;
    const int kind = var.kind();
    const PairSettings settings = {var.intParam(1), var.intParam(2), var.intParam(3),
                                   var.intParam(4)};
    if (settings.row < AlkDic || settings.row > LastSolvedRow)
        return 0;
    const double pInSetting = var.doubleParam(0), tInSetting = var.doubleParam(1);
    const double pOutSetting = var.doubleParam(2), tOutSetting = var.doubleParam(3);
    const bool isPressure = frame.verticalFlag == 1;
    const auto perSample = [&frame](int k) { return frame.hasInput(k) ? frame.inputValues[k] : nullptr; };
    int count = 0;
    for (int i = 0; i < frame.sampleCount; ++i) {
        const double p = pressureFrom(frame.input(0, i), isPressure, frame.latitude);
        const double t = frame.input(1, i), S = frame.input(2, i);
        const double phosphate = frame.input(5, i), silicate = frame.input(6, i);
        const double pIn = RDrvdVariable::inputValue(pInSetting, perSample(7), i, p);
        const double tIn = RDrvdVariable::inputTemperature(tInSetting, perSample(8), i, p, t, S);
        const double pOut = RDrvdVariable::inputValue(pOutSetting, perSample(9), i, p);
        const double tOut = RDrvdVariable::inputTemperature(tOutSetting, perSample(10), i, p, t, S);
        CarbonSystem r;
        if (!solvePair(settings, frame.input(3, i), frame.input(4, i), phosphate, silicate, pIn,
                       tIn, pOut, tOut, S, &r))
            continue;
        const double value = kind == REVELLEFAC_ANYP
                                 ? revelleFactor(r.alkalinity, r.dic, phosphate, silicate, pOut,
                                                 tOut, S, r, settings.constantSet,
                                                 settings.outScale)
                                 : resultOf(kind, r);
        count += store(frame, i, value);
    }
    return count;
}

// --- pCO2 and fCO2 ---------------------------------------------------------------------

int computeConversion(RDrvdComputeFrame &frame)
{
    const RDrvdVariable &var = *frame.variable;
    const bool toFugacity = var.kind() == FCO2_PCO2;
    const double pSetting = var.doubleParam(0), tSetting = var.doubleParam(1);
    const bool isPressure = frame.verticalFlag == 1;
    const double *pPerSample = frame.hasInput(4) ? frame.inputValues[4] : nullptr;
    const double *tPerSample = frame.hasInput(5) ? frame.inputValues[5] : nullptr;
    int count = 0;
    for (int i = 0; i < frame.sampleCount; ++i) {
        const double p = pressureFrom(frame.input(0, i), isPressure, frame.latitude);
        const double t = frame.input(1, i), S = frame.input(2, i), x = frame.input(3, i);
        const double pc = RDrvdVariable::inputValue(pSetting, pPerSample, i, p);
        const double tc = RDrvdVariable::inputTemperature(tSetting, tPerSample, i, p, t, S);
        if (!inRange(pc, -100.0, 12000.0) || !inRange(tc, -4.0, 90.0) || !inRange(S, 0.0, 45.0)
            || !(x >= 0.0 && x < 10000.0))
            continue;
        const double ratio = pco2FugacityRatio(tc);
        frame.setComputed(i, toFugacity ? x / ratio : x * ratio);
        ++count;
    }
    return count;
}

void registerFamily(int first, int last, int (*compute)(RDrvdComputeFrame &))
{
    for (int kind = first; kind <= last; ++kind) {
        DrvdKindEntry entry;
        entry.kind = kind;
        entry.compute = compute;
        registerDrvdKind(entry);
    }
}

} // namespace

void registerCarbonateKinds()
{
    registerFamily(PH_TCO2TALK, CO3_TCO2TALK, computeFromAlkDic);
    registerFamily(FCO2_TCO2TALK, REVELLEFAC_TCO2TALK, computeFromAlkDic);
    registerFamily(CO2_ANYP, TALK_ANYP, computeFromPair);
    registerFamily(FCO2_PCO2, PCO2_FCO2, computeConversion);
    RDrvdVariable::setPotentialTemperatureFormula(potentialTemperature);
    // The trace-gas kinds share the dissolved-gas formulas and register with
    // this family.
    registerTraceGasKinds();
}
