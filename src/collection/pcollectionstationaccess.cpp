// The formats reach a station's private record only through these helpers of
// the back-end base, which the station front end admits as a friend.

#include "pcollection.h"

#include "floatsamples.h"
#include "huxcollection.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "pstation.h"
#include "statistics.h"

// Forwards requests from a HUXStation to the record behind it, returning or changing block sizes,
// counts, buffers and sample values. Nearly all helpers take one step: they test the station
// pointer, then call the record. A null station gives 0, a null pointer or BadParameter, or leaves
// the outputs alone, depending on the helper. In the helpers that fill or take several values, a
// null argument skips that value. stationValueRange() is the exception with logic of its own,
// choosing between kept extremes, stored floats and doubles.
void PCollection::stationRecordInfo(HUXStation *station, int *valueCount, int *valueBytes,
                                    int *errorBytes, int *infoBytes, qint64 *dataOffset)
{
    // Without a station or a record the outputs keep what they held, so a caller that cannot rule
    // this out must preset them.
    const PStation *r = station ? station->d : nullptr;
    if (!r)
        return;
    if (valueCount)
        *valueCount = r->valueCount();
    if (valueBytes)
        *valueBytes = r->valueBytes();
    if (errorBytes)
        *errorBytes = r->errorBytes();
    if (infoBytes)
        *infoBytes = r->infoBytes();
    if (dataOffset)
        *dataOffset = r->dataOffset();
}

// Takes pointers so that zero can be told from "not given": a pointer to 0 stores 0, a null
// pointer leaves the field as it is. A call with only dataOffset set therefore moves the offset
// and keeps the sizes.
void PCollection::setStationRecordInfo(HUXStation *station, const int *valueCount,
                                       const int *valueBytes, const int *errorBytes,
                                       const int *infoBytes, const qint64 *dataOffset,
                                       const int *sampleCount)
{
    PStation *r = station ? station->d : nullptr;
    if (!r)
        return;
    if (valueCount)
        r->setValueCount(*valueCount);
    if (valueBytes)
        r->setValueBytes(*valueBytes);
    if (errorBytes)
        r->setErrorBytes(*errorBytes);
    if (infoBytes)
        r->setInfoBytes(*infoBytes);
    if (dataOffset)
        r->setDataOffset(*dataOffset);
    if (sampleCount)
        r->setSampleCount(*sampleCount);
}

PStation *PCollection::stationRecord(HUXStation *station)
{
    return station ? station->d : nullptr;
}

int PCollection::stationDataBytes(HUXStation *station)
{
    return station ? station->d->dataBlockSize() : 0;
}

int PCollection::stationSampleCount(HUXStation *station)
{
    return station ? station->d->sampleCount() : 0;
}

// Tries the kept extremes first, then the float record, then the doubles from varValues(). When
// station or var is null, or varValues() gives nothing, low and high are not written here, so the
// caller should set them beforehand.
void PCollection::stationValueRange(HUXStation *station, const HUXVariable *var, double *low,
                                    double *high)
{
    if (!station || !var)
        return;
    PStation *r = station->d;
    const int n = r->sampleCount();
    const int id = var->id();
    const PCollection *b = r->collection() ? r->collection()->backEnd() : nullptr;
    // Only plain FLOAT data columns of a back end that reads floats from its records qualify. Meta
    // and derived variables, other types, an empty station or a missing back end go through
    // varValues().
    const bool storedFloats = b && b->readsFloatsFromRecords() && var->valueType() == HUXVariable::FLOAT
                              && !var->isMetaVariable() && !var->isDerived() && n >= 1;
    // The extremes that setValues found, where nothing changed the column
    // since.
    if (storedFloats && r->keptRange(id, low, high))
        return;
    // A look that changes nothing: the station's marks stay.
    const char *floats = storedFloats && r->valueRecordLength(id) >= 4 * static_cast<qint64>(n)
                             ? r->valueRecord(id)
                             : nullptr;
    // Stored floats give their extremes without a cache of doubles.
    if (floats)
        minMaxOfFloats(floats, n, low, high);
    else if (const double *v = station->varValues(var, false))
        minMaxOfValues(n, v, HUX::MissingValue, low, high);
}

// Unlike stationRecordInfo(), this overwrites each requested output with null when there is no
// record, so the results can be tested without presetting them.
void PCollection::stationMetaBuffers(HUXStation *station, RRecordBuffer **values,
                                     RRecordBuffer **flags)
{
    PStation *r = station ? station->d : nullptr;
    if (values)
        *values = r ? r->metaValueBuffer() : nullptr;
    if (flags)
        *flags = r ? r->metaFlagBuffer() : nullptr;
}

void PCollection::stationDataBuffers(HUXStation *station, RRecordBuffer **values,
                                     RRecordBuffer **flags, RRecordBuffer **errors,
                                     RRecordBuffer **infos, RRecordBuffer **valueCache,
                                     RRecordBuffer **errorCache)
{
    PStation *r = station ? station->d : nullptr;
    if (values)
        *values = r ? r->dataValueBuffer() : nullptr;
    if (flags)
        *flags = r ? r->dataFlagBuffer() : nullptr;
    if (errors)
        *errors = r ? r->errorValueBuffer() : nullptr;
    if (infos)
        *infos = r ? r->sampleInfoBuffer() : nullptr;
    if (valueCache)
        *valueCache = r ? r->unfilteredCache() : nullptr;
    if (errorCache)
        *errorCache = r ? r->errorCache() : nullptr;
}

// Here, as in the other one-line helpers, only the station pointer is tested; a station passed in
// must already have its record.
RBlockLayout *PCollection::stationBlockLayout(HUXStation *station)
{
    return station ? station->d->blockLayout() : nullptr;
}

quint32 *PCollection::stationCountArray(HUXStation *station)
{
    return station ? station->d->countArray() : nullptr;
}

quint8 *PCollection::stationVariableFlagArray(HUXStation *station)
{
    return station ? station->d->variableFlagArray() : nullptr;
}

// Only a null station is answered here; var and sample go to the record as they are, and its
// status is returned unchanged.
HUX::Status PCollection::setStationValue(HUXStation *station, const HUXVariable *var, int sample,
                                         double value, quint8 flag)
{
    return station ? station->d->setValue(var, sample, value, flag) : HUX::BadParameter;
}

StationStoreAhead *PCollection::stationStoreAhead(HUXStation *station)
{
    return station ? station->d->storeAhead() : nullptr;
}

HUX::Status PCollection::setStationTextValue(HUXStation *station, const HUXVariable *var,
                                             int sample, const QString &text, quint8 flag)
{
    return station ? station->d->setTextValue(var, sample, text, flag, false) : HUX::BadParameter;
}
