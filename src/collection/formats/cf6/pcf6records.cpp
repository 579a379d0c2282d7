// The station records and data blocks of the CF6 back end: beyond the CF5
// record, the byte lengths of the error values and sample-info ids and one
// flag byte per data variable (bit 0 error values, bit 1 sample infos); the
// block carries both parts after the station's sample flags.

#include "pcf6collection.h"

#include "huxstation.h"
#include "huxvariable.h"
#include "pstation.h"
#include "recordview.h"
#include "sysutils.h"
#include "typedvalues.h"

#include <QMutexLocker>
#include <QtEndian>

#include <sys/stat.h>

#include <cstring>
#include <limits>

namespace {

constexpr quint8 ErrorValuesBit = 0x01;

// The CF6 fields behind the CF5 part of a record's fixed bytes.
enum Cf6RecordField : int { ErrorBytesField = 20, InfoBytesField = 24, Cf6FixedBytes = 28 };
constexpr quint8 SampleInfosBit = 0x02;

int width(const HUXVariable *var)
{
    return HUXVariable::byteLengthFor(var->valueType(), var->byteLength());
}

qint64 streamSize(FILE *file)
{
    struct stat info;
    if (!file || fstat(fileno(file), &info) != 0)
        return -1;
    return static_cast<qint64>(info.st_size);
}

struct BlockLengths
{
    int flags = 0;
    int values = 0;
    int errors = 0;
    int infos = 0;
    int samples = 0;
    qint64 offset = -1;
};

BlockLengths lengthsOf(HUXStation *station)
{
    BlockLengths b;
    PCollection::stationRecordInfo(station, &b.flags, &b.values, &b.errors, &b.infos, &b.offset);
    b.samples = PCollection::stationSampleCount(station);
    return b;
}

} // namespace

void PCF6Collection::computeRecordLength()
{
    m_recordLength = 29 + 5 * variableCount() + metaVariableCount() + m_metaBytes;
}

int PCF6Collection::dataBlockLength(const char *record) const
{
    if (!record)
        return 0;
    int sum = 0;
    for (int at = 8; at <= 24; at += 4)
        sum += qFromLittleEndian<qint32>(record + at);
    return sum;
}

void PCF6Collection::putRecordInfo(char *block, HUXStation *station, qint64 dataOffset) const
{
    PCF5Collection::putRecordInfo(block, station, dataOffset);
    int errors = 0;
    int infos = 0;
    stationRecordInfo(station, nullptr, nullptr, &errors, &infos, nullptr);
    RecordWriter record(block, Cf6FixedBytes, ByteOrder::Little);
    record.setI32(ErrorBytesField, errors);
    record.setI32(InfoBytesField, infos);
}

void PCF6Collection::takeRecordInfo(const char *block, HUXStation *station) const
{
    PCF5Collection::takeRecordInfo(block, station);
    const int errors = qFromLittleEndian<qint32>(block + 20);
    const int infos = qFromLittleEndian<qint32>(block + 24);
    setStationRecordInfo(station, nullptr, nullptr, &errors, &infos, nullptr, nullptr);
}

HUX::Status PCF6Collection::readStationRecord(int index, HUXStation *station)
{
    const HUX::Status status = PCF5Collection::readStationRecord(index, station);
    if (status != HUX::NoErr)
        return status;
    int errors = 0;
    int infos = 0;
    stationRecordInfo(station, nullptr, nullptr, &errors, &infos, nullptr);
    return errors < 0 || infos < 0 ? HUX::CollReadErr : HUX::NoErr;
}

bool PCF6Collection::hasErrorValues(int var, const quint8 *varFlags) const
{
    return varFlags && var >= 0 && var < variableCount() && (varFlags[var] & ErrorValuesBit);
}

bool PCF6Collection::hasSampleInfos(int var, const quint8 *varFlags) const
{
    return varFlags && var >= 0 && var < variableCount() && (varFlags[var] & SampleInfosBit);
}

void PCF6Collection::setHasErrorValues(int var, bool on, quint8 *varFlags)
{
    if (!varFlags || var < 0 || var >= variableCount())
        return;
    varFlags[var] = on ? (varFlags[var] | ErrorValuesBit) : (varFlags[var] & ~ErrorValuesBit);
}

void PCF6Collection::setHasSampleInfos(int var, bool on, quint8 *varFlags)
{
    if (!varFlags || var < 0 || var >= variableCount())
        return;
    varFlags[var] = on ? (varFlags[var] | SampleInfosBit) : (varFlags[var] & ~SampleInfosBit);
}

HUX::Status PCF6Collection::readStationData(HUXStation *station)
{
    if (!station)
        return HUX::CollReadErr;
    const BlockLengths b = lengthsOf(station);
    RRecordBuffer *values = nullptr;
    RRecordBuffer *flags = nullptr;
    RRecordBuffer *errors = nullptr;
    RRecordBuffer *infos = nullptr;
    stationDataBuffers(station, &values, &flags, &errors, &infos, nullptr, nullptr);
    if (!values || !flags || !errors || !infos || b.samples < 0 || b.flags < 0 || b.values < 0
        || b.errors < 0 || b.infos < 0 || b.offset < 0
        || static_cast<qint64>(b.flags) + b.samples > std::numeric_limits<int>::max())
        return HUX::CollReadErr;
    const int n = b.samples;
    // Lengths from the file size buffers only once the block is known to lie
    // in the file.
    const qint64 end = b.offset + b.flags + b.values + n + b.errors + b.infos;
    {
        QMutexLocker locker(dataMutex());
        if (end > knownDataSize())
            noteDataWritten(streamSize(m_dataFile));
        if (end > knownDataSize())
            return HUX::CollReadErr;
    }
    for (RRecordBuffer *buffer : {values, flags, errors, infos})
        buffer->clear();

    const quint32 *counts = stationCountArray(station);
    const quint8 *varFlags = stationVariableFlagArray(station);
    qint64 valueAt = 0, flagAt = 0, errorAt = 0, infoAt = 0;
    const int vars = variableCount();
    for (int i = 0; i < vars; ++i) {
        const HUXVariable *var = variable(i);
        if (!var || varSampleCount(i, counts) <= 0)
            continue;
        const qint64 bytes = static_cast<qint64>(width(var)) * n;
        const bool withErrors = hasErrorValues(i, varFlags);
        const bool withInfos = hasSampleInfos(i, varFlags);
        if (valueAt + bytes > b.values || flagAt + n > b.flags
            || (withErrors && errorAt + bytes > b.errors)
            || (withInfos && infoAt + 4 * static_cast<qint64>(n) > b.infos))
            return HUX::CollReadErr;
        if (!appendRecord(values, i, bytes) || !appendRecord(flags, i, n)
            || (withErrors && !appendRecord(errors, i, bytes))
            || (withInfos && !appendRecord(infos, i, 4 * static_cast<qint64>(n))))
            return HUX::OutOfMemory;
        valueAt += bytes;
        flagAt += n;
        errorAt += withErrors ? bytes : 0;
        infoAt += withInfos ? 4 * static_cast<qint64>(n) : 0;
    }
    if (!appendRecord(flags, PStation::ExtraFlagRecord, n) || !padRecords(values, b.values)
        || !padRecords(flags, static_cast<qint64>(b.flags) + n) || !padRecords(errors, b.errors)
        || !padRecords(infos, b.infos))
        return HUX::OutOfMemory;
    return readDataBlock(station);
}

HUX::Status PCF6Collection::readDataBlock(HUXStation *station)
{
    const BlockLengths b = lengthsOf(station);
    const int n = b.samples;
    RRecordBuffer *values = nullptr;
    RRecordBuffer *flags = nullptr;
    RRecordBuffer *errors = nullptr;
    RRecordBuffer *infos = nullptr;
    stationDataBuffers(station, &values, &flags, &errors, &infos, nullptr, nullptr);
    if (!values || !flags || !errors || !infos || values->capacity() < b.values
        || flags->capacity() < b.flags + n || errors->capacity() < b.errors
        || infos->capacity() < b.infos)
        return HUX::CollReadErr;
    {
        QMutexLocker locker(dataMutex());
        if (!seekDataForRead(b.offset) || !readData(values->block(), b.values)
            || !readData(flags->block(), static_cast<qint64>(b.flags) + n)
            || !readData(errors->block(), b.errors) || !readData(infos->block(), b.infos))
            return HUX::CollReadErr;
    }
    if (m_byteSwap)
        swapDataBlock(station);
    return HUX::NoErr;
}

HUX::Status PCF6Collection::readErrorValues(HUXStation *station, int var, int valueType,
                                            double *out)
{
    RRecordBuffer *errors = nullptr;
    stationDataBuffers(station, nullptr, nullptr, &errors, nullptr, nullptr, nullptr);
    if (!errors || !out || valueType < HUXVariable::FLOAT || valueType > HUXVariable::SIGNED_BYTE)
        return HUX::BadParameter;
    const char *record = errors->find(var);
    const int n = stationSampleCount(station);
    if (!record || errors->recordLength(var) < static_cast<qint64>(n) * valueTypeSize(valueType, 0))
        return HUX::BadParameter;
    return storedToDoubles(out, record, valueType, n) ? HUX::NoErr : HUX::BadParameter;
}

HUX::Status PCF6Collection::writeDataBlock(HUXStation *station, qint64 dataOffset)
{
    RRecordBuffer *errors = nullptr;
    RRecordBuffer *infos = nullptr;
    stationDataBuffers(station, nullptr, nullptr, &errors, &infos, nullptr, nullptr);
    if (!errors || !infos)
        return HUX::CollWriteErr;
    const BlockLengths b = lengthsOf(station);
    const int n = b.samples;
    const quint32 *counts = stationCountArray(station);
    const quint8 *varFlags = stationVariableFlagArray(station);
    const int vars = variableCount();

    // Both parts must be as long as the record will say before anything is
    // overwritten.
    qint64 errorBytes = 0;
    qint64 infoBytes = 0;
    for (int i = 0; i < vars; ++i) {
        const HUXVariable *var = variable(i);
        if (!var || varSampleCount(i, counts) <= 0)
            continue;
        const qint64 bytes = static_cast<qint64>(width(var)) * n;
        if (hasErrorValues(i, varFlags)) {
            if (!errors->find(i) || errors->recordLength(i) < bytes)
                return HUX::CollWriteErr;
            errorBytes += bytes;
        }
        if (hasSampleInfos(i, varFlags)) {
            if (!infos->find(i) || infos->recordLength(i) < 4 * static_cast<qint64>(n))
                return HUX::CollWriteErr;
            infoBytes += 4 * static_cast<qint64>(n);
        }
    }
    if (errorBytes != b.errors || infoBytes != b.infos)
        return HUX::CollWriteErr;

    return PCF5Collection::writeDataBlock(station, dataOffset);
}

HUX::Status PCF6Collection::buildDataBlock(HUXStation *station, QByteArray *block)
{
    HUX::Status status = PCF5Collection::buildDataBlock(station, block);
    if (status != HUX::NoErr)
        return status;
    RRecordBuffer *errors = nullptr;
    RRecordBuffer *infos = nullptr;
    stationDataBuffers(station, nullptr, nullptr, &errors, &infos, nullptr, nullptr);
    if (!errors || !infos)
        return HUX::CollWriteErr;
    const BlockLengths b = lengthsOf(station);
    const int n = b.samples;
    const quint32 *counts = stationCountArray(station);
    const quint8 *varFlags = stationVariableFlagArray(station);
    const int vars = variableCount();
    for (int part = 0; part < 2; ++part) {
        const bool errorPart = part == 0;
        if ((errorPart ? b.errors : b.infos) <= 0)
            continue;
        for (int i = 0; i < vars; ++i) {
            const HUXVariable *var = variable(i);
            if (!var || varSampleCount(i, counts) <= 0
                || !(errorPart ? hasErrorValues(i, varFlags) : hasSampleInfos(i, varFlags)))
                continue;
            const int itemSize = errorPart ? width(var) : 4;
            const char *items = errorPart ? errors->find(i) : infos->find(i);
            if (!items)
                return HUX::CollWriteErr;
            const int at = block->size();
            block->append(items, itemSize * n);
            if (m_byteSwap && (!errorPart || var->isNumeric()))
                swapItemBytes(block->data() + at, n, itemSize);
        }
    }
    return HUX::NoErr;
}

void PCF6Collection::swapDataBlock(HUXStation *station)
{
    PCF5Collection::swapDataBlock(station);
    RRecordBuffer *errors = nullptr;
    RRecordBuffer *infos = nullptr;
    stationDataBuffers(station, nullptr, nullptr, &errors, &infos, nullptr, nullptr);
    const int n = stationSampleCount(station);
    for (int i = 0; i < variableCount(); ++i) {
        const HUXVariable *var = variable(i);
        if (!var)
            continue;
        if (char *p = errors ? errors->find(i) : nullptr) {
            if (var->isNumeric())
                swapItemBytes(p, n, width(var));
        }
        if (char *p = infos ? infos->find(i) : nullptr)
            swapBytes32(p, n);
    }
}

QBitArray PCF6Collection::varsWith(const int *stations, int n, bool errors)
{
    QBitArray bits(variableCount());
    if (!stations || n < 1 || !frontEnd())
        return bits;
    HUXStation scratch(frontEnd(), 100);
    for (int k = 0; k < n; ++k) {
        if (scratch.readHeader(stations[k]) != HUX::NoErr)
            continue;
        for (int i = 0; i < bits.size(); ++i) {
            if (errors ? scratch.hasErrorValues(i) : scratch.hasSampleInfos(i))
                bits.setBit(i);
        }
    }
    return bits;
}

QBitArray PCF6Collection::varsWithErrorValues(const int *stations, int n)
{
    return varsWith(stations, n, true);
}

QBitArray PCF6Collection::varsWithSampleInfos(const int *stations, int n)
{
    return varsWith(stations, n, false);
}
