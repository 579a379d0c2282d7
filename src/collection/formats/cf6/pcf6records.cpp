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

#include <QtEndian>

#include <cstring>
#include <limits>

namespace {

// Both masks are stored in the records' flag bytes, so other values would misread existing
// collections. A byte of 3 marks a variable that has both parts.
constexpr quint8 ErrorValuesBit = 0x01;

constexpr quint8 SampleInfosBit = 0x02;

int width(const HUXVariable *var)
{
    // A variable keeps its byte length as byteLengthFor gives it for its type.
    return var->byteLength();
}

// What the station's record info says about its block, beside the sample count. checkBlockParts
// compares its own sums with these lengths, and buildDataBlock leaves out a part whose length here
// is 0.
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

namespace {

// Fields of the fixed part of a CF6 station record.
namespace RecordField {
// Byte offsets from the start of the record. The 32-bit fields from here up to End follow each
// other without a gap, and dataBlockLength adds up all of them, so a field of another kind placed
// among them would be counted as block bytes.
constexpr int64_t FlagBytes = 8;
constexpr int64_t ValueBytes = 12;
// This count also serves as a length, as the station's sample flags take one byte per sample.
constexpr int64_t SampleCount = 16;
constexpr int64_t ErrorBytes = 20;
constexpr int64_t InfoBytes = 24;
constexpr int64_t End = 28;
} // namespace RecordField

} // namespace

void PCF6Collection::computeRecordLength()
{
    // The 5 bytes per data variable are its 32-bit sample count and its flag byte. With 10 data
    // variables, 12 meta variables and 70 meta bytes the length is 29 + 50 + 12 + 70 = 161. The
    // cast makes the sum 64 bits wide, so it cannot wrap before checkedRecordLength sees it.
    m_recordLength = checkedRecordLength(29 + 5 * static_cast<qint64>(variableCount())
                                         + metaVariableCount() + m_metaBytes);
}

// Adds the lengths of the block's parts from a raw record: 20, 80, 10, 40 and 0 give 150. A null
// record, a negative length or a sum beyond an int gives 0.
int PCF6Collection::dataBlockLength(const char *record) const
{
    if (!record)
        return 0;
    qint64 sum = 0;
    // The fixed fields lie within every record: read straight, little-endian.
    for (int64_t at = RecordField::FlagBytes; at < RecordField::End; at += 4) {
        const qint32 length = qFromLittleEndian<qint32>(record + at);
        // A damaged record holds no block that a store could reuse.
        if (length < 0)
            return 0;
        sum += length;
    }
    return sum > std::numeric_limits<int>::max() ? 0 : static_cast<int>(sum);
}

void PCF6Collection::putRecordInfo(char *block, HUXStation *station, qint64 dataOffset) const
{
    PCF5Collection::putRecordInfo(block, station, dataOffset);
    int errors = 0;
    int infos = 0;
    // The lengths come from the station's record info, which must therefore be up to date before
    // the record is built.
    stationRecordInfo(station, nullptr, nullptr, &errors, &infos, nullptr);
    RecordWriter record(block, RecordField::End, ByteOrder::Little);
    record.setI32(RecordField::ErrorBytes, errors);
    record.setI32(RecordField::InfoBytes, infos);
}

// The counterpart of putRecordInfo: it reads the same two offsets as little-endian numbers,
// whatever the host's byte order.
void PCF6Collection::takeRecordInfo(const char *block, HUXStation *station) const
{
    PCF5Collection::takeRecordInfo(block, station);
    if (PStation *record = stationRecord(station)) {
        record->setErrorBytes(qFromLittleEndian<qint32>(block + RecordField::ErrorBytes));
        record->setInfoBytes(qFromLittleEndian<qint32>(block + RecordField::InfoBytes));
    }
}

// Returns the first problem found as text, or an empty string when the record passes. The CF5
// checks go first, and their finding is returned unchanged.
QString PCF6Collection::recordProblem(const RecordView &record) const
{
    const QString problem = PCF5Collection::recordProblem(record);
    if (!problem.isEmpty())
        return problem;
    const qint32 errors = record.i32(RecordField::ErrorBytes);
    const qint32 infos = record.i32(RecordField::InfoBytes);
    // The flag bytes follow the 32-bit sample counts: with 10 variables they start 40 bytes after
    // the fixed part and take 10 bytes.
    const qint64 varFlags = m_fixedRecordBytes + 4 * static_cast<qint64>(variableCount());
    if (!record.contains(varFlags, variableCount()))
        return QStringLiteral("record shorter than its fields");
    if (errors < 0 || infos < 0)
        return QStringLiteral("negative length (error bytes %1, info bytes %2)")
            .arg(errors)
            .arg(infos);
    // Block lengths are kept in an int wherever a station is sized.
    const qint64 block = static_cast<qint64>(record.i32(RecordField::FlagBytes))
                         + record.i32(RecordField::ValueBytes)
                         + record.i32(RecordField::SampleCount) + errors + infos;
    // The sum is 64 bits wide from its first term on, so it cannot wrap: 2000000000 value bytes
    // and as many error bytes are reported as 4000000000.
    if (block > std::numeric_limits<int>::max())
        return QStringLiteral("block of %1 bytes").arg(block);
    return QString();
}

HUX::Status PCF6Collection::readStationRecord(int index, HUXStation *station)
{
    return PCF5Collection::readStationRecord(index, station);
}

// Null flags or a variable out of range count as having no error values, so callers need no check
// of their own.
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
    // Only this bit changes: switching error values off in a byte of 3 leaves 2, and the sample
    // infos stay marked.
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
    return readStationBlock(station);
}

HUX::Status PCF6Collection::readDataBlock(HUXStation *station)
{
    return readBlockBytes(station);
}

// Converts the variable's error values, one per sample of the station, to doubles. The caller
// names the stored type, which is not compared with the variable's own, and out must have room for
// all samples.
HUX::Status PCF6Collection::readErrorValues(HUXStation *station, int var, int valueType,
                                            double *out)
{
    RRecordBuffer *errors = nullptr;
    stationDataBuffers(station, nullptr, nullptr, &errors, nullptr, nullptr, nullptr);
    if (!errors || !out || valueType < HUXVariable::FLOAT || valueType > HUXVariable::SIGNED_BYTE)
        return HUX::BadParameter;
    const char *record = errors->find(var);
    const int n = stationSampleCount(station);
    // The record must cover every sample: 10 samples of a 4-byte type need 40 bytes.
    if (!record || errors->recordLength(var) < static_cast<qint64>(n) * valueTypeSize(valueType, 0))
        return HUX::BadParameter;
    return storedToDoubles(out, record, valueType, n) ? HUX::NoErr : HUX::BadParameter;
}

// The pointers lead into the station's own storage and nothing is copied. Counts and flags may
// still be null when this returns true; the bit tests take null flags as no parts.
bool PCF6Collection::sampleParts(HUXStation *station, SampleParts *parts)
{
    stationDataBuffers(station, nullptr, nullptr, &parts->errors, &parts->infos, nullptr, nullptr);
    parts->counts = stationCountArray(station);
    parts->varFlags = stationVariableFlagArray(station);
    return parts->errors && parts->infos;
}

// Recomputes both part lengths from the flags, widths and sample count, and changes nothing.
// buildDataBlock copies the records without measuring them, so it relies on the lengths tested
// here.
HUX::Status PCF6Collection::checkBlockParts(HUXStation *station)
{
    SampleParts parts;
    if (!sampleParts(station, &parts))
        return HUX::CollWriteErr;
    RRecordBuffer *errors = parts.errors;
    RRecordBuffer *infos = parts.infos;
    const quint32 *counts = parts.counts;
    const quint8 *varFlags = parts.varFlags;
    const BlockLengths b = lengthsOf(station);
    const int n = b.samples;
    const int vars = variableCount();

    // Both parts must be as long as the record will say before anything is
    // overwritten.
    qint64 errorBytes = 0;
    qint64 infoBytes = 0;
    // Mostly no variable has either part: its flag bytes say so at once.
    bool flagged = false;
    for (int i = 0; varFlags && i < vars; ++i)
        flagged = flagged || (varFlags[i] & (ErrorValuesBit | SampleInfosBit)) != 0;
    for (int i = 0; flagged && i < vars; ++i) {
        // A flagged variable without samples adds nothing. buildDataBlock skips by the same
        // conditions; if the two differed, the block would not have the length its record states.
        const HUXVariable *var = variable(i);
        if (!var || varSampleCount(i, counts) <= 0)
            continue;
        // Sized by the station's sample count, not the variable's: 10 samples of a 4-byte variable
        // take 40 bytes even if fewer hold a value.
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
    // Without any flagged variable both sums are 0, so a record that still states a length is
    // refused here.
    if (errorBytes != b.errors || infoBytes != b.infos)
        return HUX::CollWriteErr;
    return HUX::NoErr;
}

HUX::Status PCF6Collection::buildDataBlock(HUXStation *station, QByteArray *block)
{
    HUX::Status status = PCF5Collection::buildDataBlock(station, block);
    if (status != HUX::NoErr)
        return status;
    SampleParts parts;
    if (!sampleParts(station, &parts))
        return HUX::CollWriteErr;
    RRecordBuffer *errors = parts.errors;
    RRecordBuffer *infos = parts.infos;
    const quint32 *counts = parts.counts;
    const quint8 *varFlags = parts.varFlags;
    const BlockLengths b = lengthsOf(station);
    const int n = b.samples;
    const int vars = variableCount();
    // All error values come first, then all info ids, each in variable order. The parts carry no
    // markers, so a reader depends on this order.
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
            // Kept as an offset, not a pointer, because the append may move the block's bytes.
            const int at = block->size();
            block->append(items, itemSize * n);
            // Swaps the copy in the block, so the station's buffers keep the host's order. Info
            // ids are always 32-bit numbers, while error values of a non-numeric variable have no
            // byte order.
            if (m_byteSwap && (!errorPart || var->isNumeric()))
                swapItemBytes(block->data() + at, n, itemSize);
        }
    }
    return HUX::NoErr;
}

// Swaps the station's buffers in place, without looking at m_byteSwap: the caller decides, and a
// second call would undo the first.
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

// Gives the union over the stations: a bit is set once one of them has the part for that variable.
// Only headers are read, no data blocks. A station whose header cannot be read is passed over, so
// a clear bit does not prove that the part is absent.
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
