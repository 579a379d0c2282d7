/*
 * Serves one station of a collection to the rest of the program, on top of a record that holds its
 * samples. Value requests go to the record for stored variables; derived variables are computed on
 * first request and then answered from the record's cache. Sample edits change the record first
 * and reach the collection's history only once storage has accepted them. Copying from another
 * collection runs in steps for data variables, contributor codes, meta values and sample flags,
 * converting quality flags to the receiving scheme on the way. Most methods tolerate a station
 * without a collection and then return a neutral result or do nothing.
 */
#include "rstation.h"

#include "geodesy.h"
#include "huxqualityflagset.h"
#include "huxsamplefilter.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "pstation.h"
#include "rcollection.h"
#include "rdrvdvariable.h"
#include "rdrvdvariableset.h"
#include "rprojectorinterface.h"
#include "textutils.h"

#include <QVector>

namespace {

// The edit's detail text: the primary variable's label and the value.
QString sampleEditDetails(const HUXVariable *primary, double value)
{
    const QString label = textCodesToUnicode(primary->displayLabel());
    const int decimals = primary->significantDigits(1);
    // Both arguments go into one arg() call, so a "%2" inside the label is not taken for the
    // value's place. Label "Depth [m]", value 12.5 and two decimals give "Depth [m]=12.50".
    return QStringLiteral("%1=%2").arg(label, QString::number(value, 'f', decimals));
}

} // namespace

// The collection is kept as a plain pointer and not deleted here, so it must outlive the station's
// use of it.
RStation::RStation(RCollection *collection, int sampleCapacity)
    : HUXStation(collection, sampleCapacity), m_collection(collection)
{
}

RStation::~RStation() = default;

// The result points into the record's buffers and is not the caller's to free. Null means there is
// nothing numeric to read, so callers must test for it.
const double *RStation::varValues(const HUXVariable *var, bool filtered)
{
    if (!var)
        return nullptr;
    // A stored variable (every variable of most views): its record answers
    // the same questions of it.
    if (!var->isDerived())
        return record()->storedVarValues(var, filtered);
    if (var->isMetaVariable() || !var->isNumeric() || sampleCount() < 1)
        return nullptr;
    const RDrvdVariable *derived = dynamic_cast<const RDrvdVariable *>(var);
    // A derived variable that no set holds has no id to keep its buffers
    // under (negative ids name the station's own flag records).
    if (!derived || derived->id() < 0)
        return nullptr;

    // Whole-profile kinds always work on the filtered samples.
    const bool set = derived->isSampleWise() ? filtered : true;
    // Buffers are kept by id and sample set. Because whole-profile kinds force the set to
    // filtered, requests with filtered true and false share one buffer for them, while a
    // sample-wise variable can have two.
    const int id = derived->id();
    const int n = sampleCount();
    PStation *r = record();
    bool created = false;
    // A buffer that already existed is returned at once; only a newly created one goes on to the
    // computation.
    double *values = r->derivedValues(id, n, set, &created);
    if (!values || !created)
        return values;
    r->flagRecord(id, n, '1', nullptr);
    // The computation reads its inputs through this station and may enter varValues again for
    // derived ones. The values pointer taken above must therefore not be used after this call.
    const int count = const_cast<RDrvdVariable *>(derived)->compute(this, set);
    if (count == 0) {
        // The fresh buffer of missing values stays, so that a failed
        // computation is not tried again for this station.
        r->discardCachedValues(set);
    } else {
        setDerivedSampleCount(id, count);
    }
    // Derived inputs computed on the way were appended to the same cache,
    // which may have moved the block.
    return r->derivedValues(id, n, set, nullptr);
}

int RStation::arraySlots() const
{
    // The view's derived variables keep their arrays beside the stored ones.
    const RDrvdVariableSet *derived = m_collection ? m_collection->derivedVariableSet() : nullptr;
    return HUXStation::arraySlots() + (derived ? derived->count() : 0);
}

// A station's last remaining sample cannot be deleted this way: with fewer than two samples the
// call returns -1 and changes nothing.
int RStation::deleteSample(int sample)
{
    if (!m_collection || sampleCount() < 2)
        return -1;
    const HUXVariable *primary = m_collection->primaryVariable();
    if (!primary)
        return -1;
    // Index and value are read before the deletion. Afterwards the sample position no longer
    // stands for the deleted sample, and the index is needed to reload the station once it has
    // been cleared.
    const int index = stationIndex();
    const double value = HUXStation::value(const_cast<HUXVariable *>(primary), sample);
    HUX::Status stored = HUX::NoErr;
    const int next = record()->deleteSample(sample, &stored);
    if (next < 0)
        return -1;
    if (stored != HUX::NoErr) {
        // The station in memory lost the sample but the collection kept it
        // (read-only collection, failed write): show what is stored again.
        clear();
        // A station with a negative index has no stored counterpart to read again and stays
        // cleared.
        if (index >= 0)
            readData(index);
        return -1;
    }
    // Reached only when the deletion was stored, so the history never lists a deletion the
    // collection refused.
    m_collection->logStationEdit(QStringLiteral("DELETESAMPLE"),
                                 sampleEditDetails(primary, value), this, QString());
    return next;
}

int RStation::insertSample(double primaryValue, quint8 flag, bool writeBack)
{
    if (!m_collection)
        return -1;
    const HUXVariable *primary = m_collection->primaryVariable();
    if (!primary)
        return -1;
    const int index = stationIndex();
    HUX::Status stored = HUX::NoErr;
    const int inserted = record()->insertSample(primaryValue, flag, writeBack, &stored);
    // The record's own negative code is passed on, so callers should test for a value below 0 and
    // not just for -1.
    if (inserted < 0)
        return inserted;
    // The storage status counts only with write-back; otherwise the sample exists in memory alone
    // and there is nothing to reload.
    if (writeBack && stored != HUX::NoErr) {
        clear();
        if (index >= 0)
            readData(index);
        return -1;
    }
    const QString details = sampleEditDetails(primary, primaryValue);
    if (writeBack)
        m_collection->logStationEdit(QStringLiteral("INSERTSAMPLE"), details, this, QString());
    else
        m_pendingInsertions.append(details);
    return inserted;
}

void RStation::logPendingEdits()
{
    // The list is emptied before the collection is tested, so without a collection the waiting
    // lines are dropped, and a second call cannot log them again.
    const QStringList pending = m_pendingInsertions;
    m_pendingInsertions.clear();
    if (!m_collection)
        return;
    for (const QString &details : pending)
        m_collection->logStationEdit(QStringLiteral("INSERTSAMPLE"), details, this, QString());
}

void RStation::dropPendingEdits()
{
    m_pendingInsertions.clear();
}

double RStation::longitude(const RProjectorInterface *projector, quint8 *flag) const
{
    double lon = HUXStation::longitude(flag);
    // A missing longitude is returned as it is, since shifting it by a turn would make it look
    // like a real value. For a map range of -180 to 180, a longitude of 350 becomes -10.
    if (projector && !HUX::isMissing(lon)) {
        double x0 = 0.0, x1 = 0.0, y0 = 0.0, y1 = 0.0;
        projector->getRange(&x0, &x1, &y0, &y1);
        adjustLongitudes(x0, x1, &lon, 1, 2);
    }
    return lon;
}

// Gives one character per variable, in index order, with separators between groups.
QString RStation::availabilityText() const
{
    QString text;
    if (!m_collection)
        return text;
    const int vars = m_collection->variableCount();
    const int samples = sampleCount();
    for (int i = 0; i < vars; ++i) {
        // The digit is the filled share in tenths, rounded down and capped at 9 so that it stays
        // one character. With 20 samples, 13 values give 6, 20 values give 9 and a single value
        // gives 0, which differs from the tilde for none.
        const int count = varSampleCount(i);
        if (count > 0 && samples > 0)
            text += QChar('0' + qMin(count * 10 / samples, 9));
        else
            text += QLatin1Char('~');
        if (i > 0) {
            // The test for 9 comes first, so index 36, a multiple of both 4 and 9, gets the bar.
            // The first separators are dots after indices 4 and 8 and a bar after 9.
            if (i % 9 == 0)
                text += QLatin1Char('|');
            else if (i % 4 == 0)
                text += QLatin1Char('.');
        }
    }
    return text;
}

// Only the record is copied. This station keeps its own collection, waiting history lines and
// auxiliary buffers.
void RStation::copyFrom(const RStation &other)
{
    record()->copyFrom(*other.record());
}

void RStation::copyFromOtherCollection(RStation *source, const QList<HUXVariable *> &sourceMeta,
                                       const QList<HUXVariable *> &sourceData,
                                       bool copyAccessionNumber, bool collectContributorCodes)
{
    // The reset comes before the checks, so a call with a null source still leaves this station
    // without its former metadata.
    resetMetaData();
    if (!source || !m_collection || !source->collection())
        return;
    RCollection *from = source->collection();
    const HUXQualityFlagSet *toStation = m_collection->stationQualityFlagSet();
    const HUXQualityFlagSet *fromStation = from->stationQualityFlagSet();
    if (toStation && fromStation)
        setStationQualityFlag(static_cast<quint8>(
            fromStation->convertFlag(static_cast<char>(source->stationQualityFlag()), *toStation)));

    const int n = source->sampleCount();
    // One scratch array serves the data variables and then the sample flags, each conversion
    // overwriting the one before.
    QVector<quint8> scratch(qMax(n, 1));
    // The list runs parallel to this collection's variables: entry i feeds variable i. Variables
    // beyond the end of the list receive nothing.
    const int vars = qMin(m_collection->variableCount(), sourceData.size());
    for (int i = 0; i < vars && n > 0; ++i)
        copyDataVariableFrom(source, n, i, sourceData.at(i), &scratch);
    // Each aggregated variable names the vocabulary codes of the variables
    // that gave it values in this station.
    const QStringList contributors =
        collectContributorCodes ? contributorCodesOf(source, sourceData) : QStringList();
    copyMetaValuesFrom(source, sourceMeta, contributors, copyAccessionNumber);
    copySampleFlagsFrom(source, n, &scratch);
}

void RStation::copyDataVariableFrom(RStation *source, int n, int i, const HUXVariable *entry,
                                    QVector<quint8> *scratch)
{
    RCollection *from = source->collection();
    // The qualified call uses the base class's lookup even if RCollection has its own.
    HUXVariable *target = m_collection->HUXCollection::variable(i);
    if (!target || !entry || entry->id() < 0)
        return;
    // The entry serves only for its id; the variable itself is looked up in the source collection.
    HUXVariable *var = from->variable(entry->id());
    if (!var)
        return;
    // Computed first: a derived variable counts its samples only then.
    const double *values = var->isNumeric() ? source->varValues(var, false) : nullptr;
    if (source->varSampleCount(var->id()) < 1 || (var->isNumeric() && !values))
        return;
    const quint8 *flags = source->qualityFlags(var);
    if (!flags)
        return;
    // Flags are stored in the scheme of the variable that receives them.
    const HUXQualityFlagSet *fromScheme = var->qualityFlagSet();
    const HUXQualityFlagSet *toScheme = target->qualityFlagSet();
    const quint8 *converted = flags;
    // With equal schemes, or when either is absent, the flags are handed on unconverted.
    if (fromScheme && toScheme && *fromScheme != *toScheme) {
        for (int s = 0; s < n; ++s)
            (*scratch)[s] = static_cast<quint8>(fromScheme->convertFlag(static_cast<char>(flags[s]), *toScheme));
        converted = scratch->constData();
    }
    QStringList texts;
    // Texts are needed as soon as either side is not numeric: a text target stores them, and a
    // numeric target parses them below. Numeric to numeric skips the formatting and keeps full
    // precision.
    if (!var->isNumeric() || !target->isNumeric()) {
        for (int s = 0; s < n; ++s)
            texts.append(source->valueText(var, s));
    }
    // Declared outside the block because values may point into it until the record has taken the
    // data.
    QVector<double> numbers;
    if (target->isNumeric() && !values) {
        numbers.resize(n);
        // A text that does not parse as a number becomes the missing value.
        for (int s = 0; s < n; ++s)
            numbers[s] = toDoubleOr(texts.value(s), HUX::MissingValue);
        values = numbers.constData();
    }
    const bool hasErrors = source->hasErrorValues(var->id());
    const double *errors = hasErrors ? source->errorValues(var) : nullptr;
    const bool hasInfos = source->hasSampleInfos(var->id());
    const QStringList infos = hasInfos ? source->sampleInfos(var) : QStringList();
    // Error values are announced only when their array was really obtained, so the record is never
    // told of errors together with a null pointer.
    record()->setVariableFromImport(i, target, n, converted, values, texts, hasErrors && errors, errors, hasInfos,
                                    infos);
}

// Codes come in the order of the source list, one text per aggregated variable; repeated codes are
// not merged here.
QStringList RStation::contributorCodesOf(RStation *source, const QList<HUXVariable *> &sourceData)
{
    RCollection *from = source->collection();
    QStringList contributors;
    for (const HUXVariable *entry : sourceData) {
        const RDrvdVariable *derived = entry && entry->id() >= 0 ? from->derivedVariable(entry->id()) : nullptr;
        if (!derived || derived->kind() != DRVDVART::SDNAGGREGATEDVAR)
            continue;
        const QString text = derived->sdnAggregationText(source);
        if (!text.isEmpty())
            contributors.append(text);
    }
    return contributors;
}

void RStation::copyMetaValuesFrom(RStation *source, const QList<HUXVariable *> &sourceMeta,
                                  const QStringList &contributors, bool copyAccessionNumber)
{
    RCollection *from = source->collection();
    const int metas = m_collection->metaVariableCount();
    for (int j = 0; j < metas; ++j) {
        HUXVariable *meta = m_collection->metaVariable(j);
        if (!meta)
            continue;
        const int type = meta->varType();
        HUXVariable *origin = nullptr;
        // Basic meta variables have no type that tells them apart, so they are paired by position
        // in the source list; the others are found by their type. A short list or an entry with a
        // negative id leaves the variable unset.
        if (type == HUXVariable::METABASIC) {
            const HUXVariable *entry = sourceMeta.value(j, nullptr);
            origin = entry && entry->id() >= 0 ? from->metaVariable(entry->id()) : nullptr;
        } else {
            origin = from->metaVariableByType(type);
        }
        // The collected codes stand in only when the source has no such meta variable; if it has
        // one, its own text is copied like any other.
        if (type == HUXVariable::METASDNP35CONTRIBUTORCODES && !origin) {
            if (!contributors.isEmpty())
                setTextValue(meta, 0, contributors.join(QStringLiteral(", ")),
                             static_cast<quint8>(meta->defaultQualityFlag()));
            continue;
        }
        if (!origin)
            continue;
        if (type == HUXVariable::METAACCESSIONNUMBER && !copyAccessionNumber)
            continue;
        quint8 flag = static_cast<quint8>(meta->defaultQualityFlag());
        // The receiving variable decides whether text or number is read. Only one of the two calls
        // runs, so the flag belongs to the value that is stored.
        const QString text = meta->isNumeric() ? QString() : source->metaValueText(origin, &flag);
        const double value = meta->isNumeric() ? source->metaValue(origin, &flag) : HUX::MissingValue;
        const HUXQualityFlagSet *fromScheme = origin->qualityFlagSet();
        const HUXQualityFlagSet *toScheme = meta->qualityFlagSet();
        if (fromScheme && toScheme)
            flag = static_cast<quint8>(fromScheme->convertFlag(static_cast<char>(flag), *toScheme));
        if (meta->isNumeric())
            setValue(meta, 0, value, flag);
        else
            setTextValue(meta, 0, text, flag);
    }
}

void RStation::copySampleFlagsFrom(RStation *source, int n, QVector<quint8> *scratch)
{
    const quint8 *sampleFlags = source->sampleQualityFlags();
    if (!sampleFlags || n <= 0)
        return;
    const HUXQualityFlagSet *fromScheme = source->collection()->sampleQualityFlagSet();
    const HUXQualityFlagSet *toScheme = m_collection->sampleQualityFlagSet();
    if (fromScheme && toScheme && *fromScheme != *toScheme) {
        for (int s = 0; s < n; ++s)
            (*scratch)[s] = static_cast<quint8>(fromScheme->convertFlag(static_cast<char>(sampleFlags[s]), *toScheme));
        sampleFlags = scratch->constData();
    }
    setSampleQualityFlags(n, sampleFlags);
}

bool RStation::hasGoodCoverage(int varId, double start, double end)
{
    return m_collection ? m_collection->hasGoodCoverage(this, varId, start, end) : false;
}

double RStation::gridSpacingRatio() const
{
    return m_collection ? m_collection->gridSpacingRatio() : 1.0;
}

void RStation::setDerivedSampleCount(int varId, int count)
{
    // The lookup keeps stored variables' counts from being overwritten; without a collection the
    // count is dropped.
    const HUXVariable *var = m_collection ? m_collection->variable(varId) : nullptr;
    if (var && var->isDerived())
        record()->setVarSampleCount(varId, count);
}

HUX::Status RStation::storeVariableSamples(int index, const HUXVariable *var, int count,
                                           const quint8 *flags, const double *values,
                                           const QStringList &texts, bool hasErrors,
                                           const double *errors, bool hasInfos,
                                           const QStringList &infos)
{
    return record()->setVariableFromImport(index, var, count, flags, values, texts, hasErrors,
                                           errors, hasInfos, infos);
}

void RStation::setLoadedParts(int flags)
{
    record()->setLoadState(flags);
}

bool RStation::setSampleFilter(const HUXSampleFilter &filter)
{
    return record()->setSampleFilter(filter);
}

// Created on first request and owned by the station, so the pointer is valid only as long as the
// station lives.
RRecordBuffer *RStation::auxiliaryBuffers()
{
    if (!m_auxiliary)
        m_auxiliary = std::make_unique<RRecordBuffer>();
    return m_auxiliary.get();
}

// The count is kept apart from the buffers: setting it allocates nothing, and it stays 0 until a
// caller sets it.
void RStation::setAuxiliarySampleCount(int count)
{
    m_auxiliaryCount = count;
}

int RStation::auxiliarySampleCount() const
{
    return m_auxiliaryCount;
}
