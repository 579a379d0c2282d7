#include "drvdaggregationkinds.h"

#include "drvdkinds.h"
#include "drvdvartypes.h"
#include "eos80.h"
#include "huxqualityflagset.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "rdrvdcomputeframe.h"
#include "rdrvdvariable.h"
#include "rrecordbuffer.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace DRVDVART;

double drvdMedian(const double *values, int count, double *scratch)
{
    int n = 0;
    for (int i = 0; i < count; ++i) {
        if (!HUX::isMissing(values[i]))
            scratch[n++] = values[i];
    }
    if (n == 0)
        return HUX::MissingValue;
    std::sort(scratch, scratch + n);
    return n % 2 == 1 ? scratch[n / 2] : 0.5 * (scratch[n / 2 - 1] + scratch[n / 2]);
}

namespace {

// A value that is no number at all (an overflowing quotient or conversion)
// is as good as none.
bool usable(double v)
{
    return !HUX::isMissing(v) && std::isfinite(v);
}

qint8 signedFlag(quint8 flag)
{
    return static_cast<qint8>(flag);
}

// The input's flag at the sample in the generic scheme; the generic flag
// of the input's default flag when it has no stored flags.
quint8 genericFlagOf(const RDrvdComputeFrame &frame, int k, int i)
{
    const HUXQualityFlagSet *scheme = frame.inputSchemes.value(k);
    const quint8 *flags = frame.inputFlags.value(k);
    const HUXVariable *var = frame.inputVariables.value(k);
    const quint8 own = flags ? flags[i] : var ? quint8(var->defaultQualityFlag()) : quint8('1');
    return scheme ? quint8(scheme->genericFlag(char(own))) : own;
}

// --- RATIO -----------------------------------------------------------------

int computeRatio(RDrvdComputeFrame &frame)
{
    double smallest = frame.variable->doubleParam(0, 0.0);
    if (HUX::isMissing(smallest))
        smallest = 0.0;
    int count = 0;
    for (int i = 0; i < frame.sampleCount; ++i) {
        const double numerator = frame.input(0, i);
        const double denominator = frame.input(1, i);
        if (HUX::isMissing(numerator) || HUX::isMissing(denominator) || denominator == 0.0
            || !(std::fabs(denominator) > smallest))
            continue;
        const double q = numerator / denominator;
        if (!usable(q))
            continue;
        frame.setComputed(i, q);
        ++count;
    }
    return count;
}

// --- QUALITYFLAG and DATAERRORVAR ---------------------------------------------

// Every sample gets the number of perSample where the input holds a value,
// -1e10 where it does not, and the variable's default flag.
template <typename T>
int fillFromInputArray(RDrvdComputeFrame &frame, const T *perSample)
{
    const quint8 flag = quint8(frame.variable->defaultQualityFlag());
    for (int i = 0; i < frame.sampleCount; ++i) {
        frame.values[i] = HUX::isMissing(frame.input(0, i)) ? HUX::MissingValue : double(perSample[i]);
        frame.flags[i] = flag;
    }
    return frame.sampleCount;
}

int computeQualityFlag(RDrvdComputeFrame &frame)
{
    // Without stored flags there is nothing to show; numbers made up from
    // a default would look like flags someone had set.
    const quint8 *flags = frame.inputFlags.value(0);
    if (!frame.hasInput(0) || !flags)
        return 0;
    std::vector<qint8> asSigned(size_t(frame.sampleCount));
    for (int i = 0; i < frame.sampleCount; ++i)
        asSigned[size_t(i)] = signedFlag(flags[i]);
    return fillFromInputArray(frame, asSigned.data());
}

int computeDataError(RDrvdComputeFrame &frame)
{
    // The station hands out an array of missing values for a variable it
    // stores no error values of; that is no error values either.
    const double *errors = frame.inputErrors.value(0);
    const HUXVariable *input = frame.inputVariables.value(0);
    if (!frame.hasInput(0) || !errors
        || (frame.station && input && !frame.station->hasErrorValues(input->id())))
        return 0;
    // A missing error value is -1e10 already.
    return fillFromInputArray(frame, errors);
}

// --- Conversions and aggregation -------------------------------------------------

// Input k of m: factor doubleParams[k] and offset doubleParams[m + k]. A
// factor or offset that was never given converts nothing rather than
// multiply by the missing value.
double factorOf(const RDrvdVariable &var, int k)
{
    const double a = var.doubleParam(k);
    return HUX::isMissing(a) ? 1.0 : a;
}

double offsetOf(const RDrvdVariable &var, int m, int k)
{
    const double b = var.doubleParam(m + k);
    return HUX::isMissing(b) ? 0.0 : b;
}

double linearValue(const RDrvdVariable &var, int m, int k, double v)
{
    return factorOf(var, k) * v + offsetOf(var, m, k);
}

double convertedValue(const RDrvdComputeFrame &frame, int m, int k, double v)
{
    switch (frame.variable->intParam(k)) {
    case DepthFromPressureConversion:
        return depthFromPressureTeos10(v, frame.latitude);
    case PressureFromDepthConversion:
        return pressureFromDepthTeos10(v, frame.latitude);
    default:
        return linearValue(*frame.variable, m, k, v);
    }
}

// Record 0 of the scratch space: one collected value per input; record 1
// the copy the median sorts.
bool reserveLists(RDrvdComputeFrame &frame, int m, double **collected, double **sorted)
{
    RRecordBuffer &buffer = frame.workBuffer();
    buffer.appendRange(0, 1, m * int(sizeof(double)));
    *collected = reinterpret_cast<double *>(buffer.find(0));
    *sorted = reinterpret_cast<double *>(buffer.find(1));
    return *collected && *sorted;
}

int aggregate(RDrvdComputeFrame &frame, int method)
{
    const int m = frame.inputCount();
    double *collected = nullptr;
    double *sorted = nullptr;
    if (m < 1 || !reserveLists(frame, m, &collected, &sorted)) {
        frame.workBuffer().clear();
        return 0;
    }
    int count = 0;
    for (int i = 0; i < frame.sampleCount; ++i) {
        qint8 flag = '0';
        int listed = 0;
        for (int k = 0; k < m; ++k) {
            const double v = frame.input(k, i);
            if (HUX::isMissing(v))
                continue;
            const double c = convertedValue(frame, m, k, v);
            if (!usable(c))
                continue;
            collected[listed++] = c;
            if (frame.inputSchemes.value(k) && frame.inputFlags.value(k))
                flag = std::max(flag, signedFlag(genericFlagOf(frame, k, i)));
            if (method == FirstValueAggregation)
                break;
        }
        if (listed == 0)
            continue;
        double value = 0.0;
        if (method == MedianAggregation) {
            value = drvdMedian(collected, listed, sorted);
        } else {
            for (int j = 0; j < listed; ++j)
                value += collected[j];
            value /= listed;
        }
        if (!usable(value))
            continue;
        frame.values[i] = value;
        frame.flags[i] = quint8(flag);
        ++count;
    }
    frame.workBuffer().clear();
    return count;
}

int computeAggregated(RDrvdComputeFrame &frame)
{
    return aggregate(frame, frame.variable->intParam(frame.inputCount()));
}

int computeConverted(RDrvdComputeFrame &frame)
{
    return aggregate(frame, FirstValueAggregation);
}

// --- SDNAGGREGATEDVAR ----------------------------------------------------------

struct SdnContribution
{
    int input = 0;
    quint8 storedFlag = 0;
    qint8 genericFlag = 0;
};

// A generic flag in the SeaDataNet scheme, by way of the scheme the
// variable was given: the flag is expressed in that scheme, then converted.
// With the generic scheme, which every caller gives, that is the direct
// conversion; without a scheme the generic one stands in.
quint8 sdnFlagOfGeneric(const HUXQualityFlagSet *given, qint8 generic)
{
    const HUXQualityFlagSet hux(HUXQualityFlagSet::HUX);
    const HUXQualityFlagSet &scheme = given ? *given : hux;
    const char expressed = hux.convertFlag(char(generic), scheme);
    return quint8(scheme.convertFlag(expressed, HUXQualityFlagSet::SEADATANET));
}

// The flag of a single contribution: its stored byte unchanged when the
// input is in the SeaDataNet scheme, as the aggregated variable is; from
// another scheme the byte is converted, since copied it would mean
// something else.
quint8 sdnFlagOfSingle(const RDrvdComputeFrame &frame, const SdnContribution &c)
{
    const HUXQualityFlagSet *scheme = frame.inputSchemes.value(c.input);
    if (!scheme || *scheme == HUXQualityFlagSet::SEADATANET)
        return c.storedFlag;
    return quint8(scheme->convertFlag(char(c.storedFlag), HUXQualityFlagSet::SEADATANET));
}

QString codesOf(const RDrvdComputeFrame &frame, int k)
{
    const HUXVariable *var = frame.inputVariables.value(k);
    return var ? var->codes() : QString();
}

int computeSdnAggregated(RDrvdComputeFrame &frame)
{
    RDrvdVariable &var = *frame.variable;
    const int m = frame.inputCount();
    int method = var.intParam(0, BestFlaggedSdnAggregation);
    if (method == HUX::MissingInt)
        method = BestFlaggedSdnAggregation;
    const bool withInfos = var.intParam(1, 0) > 0;
    const auto *given = static_cast<const HUXQualityFlagSet *>(var.auxPointer());
    double *collected = nullptr;
    double *sorted = nullptr;
    if (m < 1 || !reserveLists(frame, m, &collected, &sorted)) {
        frame.workBuffer().clear();
        return 0;
    }
    std::vector<SdnContribution> recorded;
    recorded.reserve(size_t(m));
    QStringList texts;
    int count = 0;
    for (int i = 0; i < frame.sampleCount; ++i) {
        recorded.clear();
        qint8 best = '8';
        qint8 worst = '0';
        for (int k = 0; k < m; ++k) {
            const double v = frame.input(k, i);
            if (HUX::isMissing(v))
                continue;
            const double c = linearValue(var, m, k, v);
            if (!usable(c))
                continue;
            const quint8 *flags = frame.inputFlags.value(k);
            const HUXVariable *input = frame.inputVariables.value(k);
            SdnContribution contribution;
            contribution.input = k;
            contribution.storedFlag = flags ? flags[i] : quint8(input->defaultQualityFlag());
            contribution.genericFlag = signedFlag(genericFlagOf(frame, k, i));
            best = std::min(best, contribution.genericFlag);
            worst = std::max(worst, contribution.genericFlag);
            collected[recorded.size()] = c;
            recorded.push_back(contribution);
        }
        if (recorded.size() > 1 && method == BestFlaggedSdnAggregation) {
            size_t kept = 0;
            for (size_t j = 0; j < recorded.size(); ++j) {
                if (recorded[j].genericFlag != best)
                    continue;
                collected[kept] = collected[j];
                recorded[kept++] = recorded[j];
            }
            recorded.resize(kept);
        }
        QString text;
        if (recorded.size() == 1) {
            frame.values[i] = collected[0];
            frame.flags[i] = sdnFlagOfSingle(frame, recorded.front());
            text = codesOf(frame, recorded.front().input);
            ++count;
        } else if (recorded.size() > 1) {
            frame.values[i] = drvdMedian(collected, int(recorded.size()), sorted);
            frame.flags[i] = sdnFlagOfGeneric(given, method == BestFlaggedSdnAggregation ? best : worst);
            QStringList parts;
            for (const SdnContribution &c : recorded)
                parts.append(codesOf(frame, c.input));
            text = parts.join(QStringLiteral(" | "));
            ++count;
        }
        if (withInfos)
            texts.append(text);
    }
    frame.workBuffer().clear();
    if (withInfos)
        frame.station->setSampleInfos(&var, frame.sampleCount, texts);
    return count;
}

void add(int kind, int (*compute)(RDrvdComputeFrame &))
{
    DrvdKindEntry entry;
    entry.kind = kind;
    entry.compute = compute;
    registerDrvdKind(entry);
}

} // namespace

void registerAggregationKinds()
{
    add(RATIO, computeRatio);
    add(QUALITYFLAG, computeQualityFlag);
    add(DATAERRORVAR, computeDataError);
    add(AGGREGATEDVAR, computeAggregated);
    // A converted variable of several inputs takes the first that holds a
    // value, so a missing earlier input does not cost the sample.
    add(CONVERTEDVAR, computeConverted);
    add(SDNAGGREGATEDVAR, computeSdnAggregated);
}
