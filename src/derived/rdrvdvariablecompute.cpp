// The computation frame shared by every kind: gathering the inputs, the
// dispatch to the kind's registered computation and the closing steps.

#include "rdrvdvariable.h"

#include "drvdkinds.h"
#include "huxcollection.h"
#include "huxerror.h"
#include "huxqualityflagset.h"
#include "huxstation.h"
#include "rdrvdcomputeframe.h"

using namespace DRVDVART;

namespace {

// Station meta roles of the position.
enum { LongitudeRole = 3, LatitudeRole = 4 };

bool toleratesMissingInputs(int kind)
{
    return kind == AGGREGATEDVAR || kind == SDNAGGREGATEDVAR || kind == EXPRESSION
        || kind == MACRO;
}

double positionOrZero(const HUXStation *station, int role)
{
    const double v = station->roleValue(role);
    return HUX::isMissing(v) ? 0.0 : v;
}

} // namespace

int RDrvdVariable::gatherInputs(HUXStation *station, bool applyFilter,
                                RDrvdComputeFrame *frame) const
{
    if (!station || !frame)
        return 0;
    const bool tolerant = toleratesMissingInputs(m_kind);
    int withValues = 0;
    for (int id : m_inputIds) {
        if (id == HUX::MissingInt)
            continue;
        HUXVariable *var = m_collection ? m_collection->variable(id) : nullptr;
        if (!var)
            return 0;
        // A derived input is computed here, through the station's cache.
        if (station->varValues(var, applyFilter))
            ++withValues;
        else if (!tolerant)
            return 0;
    }
    if (tolerant && !m_inputIds.isEmpty() && withValues == 0)
        return 0;

    frame->inputVariables.clear();
    frame->inputValues.clear();
    frame->inputErrors.clear();
    frame->inputFlags.clear();
    frame->inputSchemes.clear();
    const int m = m_inputIds.size();
    frame->inputVariables.reserve(m);
    frame->inputValues.reserve(m);
    frame->inputErrors.reserve(m);
    frame->inputFlags.reserve(m);
    frame->inputSchemes.reserve(m);
    for (int id : m_inputIds) {
        HUXVariable *var = id == HUX::MissingInt ? nullptr : m_collection->variable(id);
        frame->inputVariables.append(var);
        frame->inputValues.append(var ? station->varValues(var, applyFilter) : nullptr);
        // Only the error-value kind reads them, and they may have to be
        // loaded from storage.
        frame->inputErrors.append(var && m_kind == DATAERRORVAR ? station->errorValues(var) : nullptr);
        frame->inputFlags.append(var ? station->qualityFlags(var) : nullptr);
        frame->inputSchemes.append(var ? var->qualityFlagSet() : nullptr);
    }
    // The primary values are loaded here with the inputs, so that a
    // coverage test during the computation loads nothing.
    HUXVariable *primary = m_collection ? m_collection->primaryVariable() : nullptr;
    if (primary)
        station->varValues(primary, applyFilter);
    // Asking for a derived input's values can load nothing else, but it may
    // have grown the station's caches: read the pointers once more so that
    // none of them points into a moved block.
    for (int k = 0; k < frame->inputVariables.size(); ++k) {
        if (HUXVariable *var = frame->inputVariables[k]) {
            frame->inputValues[k] = station->varValues(var, applyFilter);
            frame->inputFlags[k] = station->qualityFlags(var);
        }
    }
    frame->primaryValues = primary ? station->varValues(primary, applyFilter) : nullptr;
    return station->sampleCount();
}

int RDrvdVariable::compute(HUXStation *station, bool applyFilter)
{
    const bool filter = isSampleWise() ? applyFilter : true;
    RDrvdComputeFrame frame;
    frame.variable = this;
    frame.station = station;
    frame.filtered = filter;
    const int n = gatherInputs(station, filter, &frame);
    if (n < 1)
        return 0;
    frame.sampleCount = n;
    frame.values = const_cast<double *>(station->varValues(this, filter));
    frame.flags = station->qualityFlags(this);
    // The station prepared both before the computation, so looking them up
    // loads nothing and the input pointers stay valid.
    if (!frame.values || !frame.flags)
        return 0;
    frame.verticalFlag = intParam(0);
    frame.longitude = positionOrZero(station, LongitudeRole);
    frame.latitude = positionOrZero(station, LatitudeRole);

    const DrvdKindEntry entry = drvdKindEntry(m_kind);
    if (!entry.compute || m_kind == ADTG || m_kind > 200) {
        return HUX::failCode(0, QStringLiteral("The derived variable \"%1\" cannot be computed: "
                                               "kind %2 has no computation.")
                                    .arg(label(true))
                                    .arg(m_kind));
    }
    // What a missing input gives is each kind's own rule: most skip the
    // sample, some (interpolations, flag and error views, aggregations)
    // give it a value all the same.
    const int computed = entry.compute(frame);
    // Kinds empty their scratch records themselves; this catches one that
    // returned early.
    if (m_workBuffer.usedSize() > 0)
        m_workBuffer.clear();

    const int count = qMax(computed, station->varSampleCount(id()));
    if (count != 0 && filter)
        station->applySampleFilter(id(), frame.values);
    return count;
}

quint8 RDrvdVariable::worstInputFlag(const QVector<HUXQualityFlagSet *> &schemes,
                                     const QVector<const quint8 *> &flags, int i)
{
    bool contributed = false;
    qint8 worst = 0;
    const int m = qMin(schemes.size(), flags.size());
    for (int k = 0; k < m; ++k) {
        if (!schemes[k] || !flags[k])
            continue;
        const qint8 generic = static_cast<qint8>(schemes[k]->genericFlag(static_cast<char>(flags[k][i])));
        if (!contributed || generic > worst)
            worst = generic;
        contributed = true;
    }
    return contributed ? static_cast<quint8>(worst) : 127;
}
