#include "drvdtracegaskinds.h"

#include "drvdkinds.h"
#include "drvdvartypes.h"
#include "eos80.h"
#include "fileutils.h"
#include "gassolubility.h"
#include "huxerror.h"
#include "huxstation.h"
#include "huxstatus.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "rdrvdcomputeframe.h"
#include "rdrvdvariable.h"
#include "rtracegashistory.h"

#include <cmath>
#include <memory>

using namespace DRVDVART;

namespace {

const int saturationKinds[] = {CFC11SATUR, CFC12SATUR, CFC10SATUR, CFC113SATUR, CH4SATUR, SF6SATUR};
const int partialPressureKinds[] = {CFC11PPRESS, CFC12PPRESS, CFC10PPRESS,
                                    CFC113PPRESS, CH4PPRESS, SF6PPRESS};

bool isSaturationKind(int kind)
{
    for (int k : saturationKinds) {
        if (k == kind)
            return true;
    }
    return false;
}

// The accepted input ranges, bounds included; the missing value lies
// outside all of them.
bool traceGasInRange(double v, double lo, double hi)
{
    return v >= lo && v <= hi;
}

// SF6 is measured in fmol/kg, the solubility gives pmol/kg.
constexpr double Sf6Scale = 0.001;

int computeTraceGas(RDrvdComputeFrame &frame)
{
    const auto *history = static_cast<const RTraceGasHistory *>(frame.variable->auxPointer());
    const double time = frame.station->metaValueByType(HUXVariable::METATIME);
    if (!history || HUX::isMissing(time))
        return 0;
    const int kind = frame.variable->kind();
    const int gas = RDrvdVariable::traceGasIndex(kind);
    const bool saturation = isSaturationKind(kind);
    const double atmosphere = history->value(time, frame.latitude);
    // Outside the history's years (or beyond the poles) there is no
    // atmosphere to compare with: a saturation against -1e10 would be a
    // plausible-looking negative number.
    if (saturation && HUX::isMissing(atmosphere))
        return 0;
    const bool sf6 = kind == SF6SATUR || kind == SF6PPRESS;
    int count = 0;
    for (int i = 0; i < frame.sampleCount; ++i) {
        const double z = frame.input(0, i), t = frame.input(1, i), s = frame.input(2, i);
        double c = frame.input(3, i);
        if (sf6 && !HUX::isMissing(c))
            c *= Sf6Scale;
        if (!traceGasInRange(z, -100.0, 12000.0) || !traceGasInRange(t, -4.0, 90.0) || !traceGasInRange(s, 0.0, 45.0)
            || !traceGasInRange(c, -0.1, 100.0))
            continue;
        const double p = frame.verticalFlag == 1 ? z : pressureFromDepthTeos10(z, frame.latitude);
        const double theta = potentialTemperature(p, t, s, 0.0);
        const double value = saturation
                                 ? 100.0 * c / concentrationFromSaturation(theta, s, atmosphere, gas)
                                 : saturationFromConcentration(theta, s, c, gas);
        // The sample passed its tests and counts; an atmosphere of zero (the
        // years before a gas was released) leaves no finite saturation, and
        // no infinity goes into the data.
        frame.setComputed(i, std::isfinite(value) ? value : HUX::MissingValue);
        ++count;
    }
    return count;
}

void *loadHistory(RDrvdVariable &var, quint64, int *status, QString *message)
{
    const QString path = var.textParam(0);
    auto history = std::make_unique<RTraceGasHistory>(path);
    if (history->rowCount() < 1) {
        *status = HUX::VarNotFound;
        *message = traceGasLoadFailureText(path);
        HUX::fail(HUX::VarNotFound, *message);
        return nullptr;
    }
    *status = HUX::NoErr;
    return history.release();
}

void *copyHistory(const RDrvdVariable &source)
{
    const auto *history = static_cast<const RTraceGasHistory *>(source.auxPointer());
    return history ? new RTraceGasHistory(*history) : nullptr;
}

void releaseHistory(void *object)
{
    delete static_cast<RTraceGasHistory *>(object);
}

} // namespace

int RDrvdVariable::traceGasIndex(int kind)
{
    for (int gas = 0; gas < TraceGasCount; ++gas) {
        if (saturationKinds[gas] == kind || partialPressureKinds[gas] == kind)
            return gas;
    }
    return GasCfc11;
}

QString traceGasLoadFailureText(const QString &path)
{
    return QStringLiteral("Could not load trace gas data:\n\n%1").arg(shortenPath(path, 80, false));
}

void registerTraceGasKinds()
{
    for (int gas = 0; gas < TraceGasCount; ++gas) {
        for (int kind : {saturationKinds[gas], partialPressureKinds[gas]}) {
            DrvdKindEntry entry;
            entry.kind = kind;
            entry.compute = computeTraceGas;
            entry.createAux = loadHistory;
            entry.copyAux = copyHistory;
            entry.releaseAux = releaseHistory;
            registerDrvdKind(entry);
        }
    }
}
