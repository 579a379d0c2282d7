/*
 * Loads whole netCDF variables as raw records into one shared cache, m_recordBuffer, and serves
 * single elements of them as float, int or text. loadVariable sizes a record through
 * variableByteSize and fills it; storedValue finds it again and decodes one element for
 * floatValue, intValue and buildRowOffsets. These readers load nothing themselves, so a variable
 * has to be loaded first, or the caller gets a default or an empty text. Row offsets share the
 * cache under negative keys. An append may move the block, so a pointer into it is good only until
 * the next append.
 */
#include "rncfilereader.h"

#include "huxerror.h"
#include "ncreading.h"
#include "platform.h"
#include "recordview.h"
#include "rrecordbuffer.h"
#include "textutils.h"

#include <QTextCodec>
#include <netcdf.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Without a "_FillValue" the readers take this as the missing value.
constexpr double DefaultFill = -99999.0;

// A record offset of the value cache is a 32-bit number.
constexpr int64_t CacheLimit = std::numeric_limits<int32_t>::max();

// Relies on netCDF numbering its atomic types without gaps from NC_BYTE to NC_UINT64. NC_CHAR lies
// inside the range; NC_NAT, NC_STRING and user-defined types lie outside it.
bool ncValuesIsFixedSizeType(int type)
{
    return type >= NC_BYTE && type <= NC_UINT64;
}

// Texts of netCDF files are UTF-8 when they read as such, else the 8-bit
// code page of the files written on the other platform.
QString ncText(const QByteArray &bytes)
{
    QTextCodec::ConverterState state;
    const QString text =
        QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    // remainingChars catches a multi-byte character cut off at the end of the bytes, which
    // invalidChars alone does not count.
    if (state.invalidChars == 0 && state.remainingChars == 0)
        return text;
    return Platform::fromLocal8Bit(bytes);
}

// A double as float; beyond the float range the infinity of its sign, so
// that no conversion leaves the range the language defines.
float toFloat(double value)
{
    constexpr double largest = std::numeric_limits<float>::max();
    // NaN fails both comparisons and passes through the cast as NaN.
    if (value > largest)
        return std::numeric_limits<float>::infinity();
    if (value < -largest)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// A double as int, truncated toward zero; false when no int holds it.
bool truncatedInt(double value, int *out)
{
    if (!std::isfinite(value))
        return false;
    const double t = std::trunc(value);
    // Both int limits are exact as doubles. Truncating first lets 2147483647.5 pass as 2147483647,
    // while 2147483648.0 is refused.
    if (t < std::numeric_limits<int>::min() || t > std::numeric_limits<int>::max())
        return false;
    *out = static_cast<int>(t);
    return true;
}

} // namespace

// Size in bytes of all values, or -1 when it cannot be told. With 4-byte elements and dimensions 3
// and 5 the product runs 4, 12, 60. A scalar has no dimensions and keeps the element size; a
// dimension of length 0 makes the size 0, which is not an error.
int64_t RNcFileReader::variableByteSize(int varId) const
{
    nc_type type = NC_NAT;
    int count = 0;
    if (m_ncId < 0 || varId < 0 || nc_inq_vartype(m_ncId, varId, &type) != NC_NOERR
        || !ncValuesIsFixedSizeType(type) || nc_inq_varndims(m_ncId, varId, &count) != NC_NOERR
        || count < 0 || count > NC_MAX_VAR_DIMS)
        return -1;
    std::vector<int> dims(static_cast<size_t>(std::max(count, 1)));
    if (count > 0 && nc_inq_vardimid(m_ncId, varId, dims.data()) != NC_NOERR)
        return -1;
    uint64_t bytes = static_cast<uint64_t>(ncTypeSize(type));
    for (int i = 0; i < count; ++i) {
        size_t length = 0;
        if (nc_inq_dimlen(m_ncId, dims[static_cast<size_t>(i)], &length) != NC_NOERR)
            return -1;
        // A wrapped product would look like a small size, and nc_get_var would then write past the
        // record allocated for it.
        if (__builtin_mul_overflow(bytes, static_cast<uint64_t>(length), &bytes))
            return -1;
    }
    if (bytes > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return -1;
    return static_cast<int64_t>(bytes);
}

// Variable ids are not negative, so negated ids cannot meet them in the cache: variable 7 has its
// offsets under -7. Zero has no negative of its own and takes the smallest int, which no negated
// id reaches.
int RNcFileReader::rowOffsetRecord(int rowSizeVarId)
{
    return rowSizeVarId == 0 ? std::numeric_limits<int>::min() : -rowSizeVarId;
}

// Returns the cached record, reading the file only on the first request. Except for a negative id,
// which is turned down silently, each failure is reported through HUX::fail before null is
// returned. The record belongs to the cache; the caller must not free it.
const char *RNcFileReader::loadVariable(int varId)
{
    if (varId < 0)
        return nullptr;
    if (!m_recordBuffer) {
        HUX::fail(HUX::ImportErr, QStringLiteral("variable %1: the reader has no value cache").arg(varId));
        return nullptr;
    }
    if (const char *cached = m_recordBuffer->find(varId))
        return cached;

    const int64_t size = variableByteSize(varId);
    if (size < 0) {
        HUX::fail(HUX::FileReadErr, QStringLiteral("variable %1 of %2: its type or dimensions "
                                                   "cannot be read as one block of values")
                                        .arg(varId).arg(fileName()));
        return nullptr;
    }
    // Comparing with the room left avoids the sum of size and usedSize, which could overflow for a
    // huge variable. A size that passes also fits the int cast below.
    if (size > CacheLimit - m_recordBuffer->usedSize()) {
        HUX::fail(HUX::OutOfMemory, QStringLiteral("variable %1 of %2 takes %3 bytes, more than the "
                                                   "value cache can hold beside its %4 bytes")
                                        .arg(varId).arg(fileName()).arg(size)
                                        .arg(m_recordBuffer->usedSize()));
        return nullptr;
    }
    char *record = m_recordBuffer->append(varId, static_cast<int>(size));
    if (!record) {
        HUX::fail(HUX::OutOfMemory, QStringLiteral("variable %1 of %2: no memory for its %3 bytes")
                                        .arg(varId).arg(fileName()).arg(size));
        return nullptr;
    }
    // nc_get_var converts nothing: the values arrive in the variable's own type and the host's
    // byte order, which is how storedValue decodes them.
    const int status = nc_get_var(m_ncId, varId, record);
    if (status != NC_NOERR) {
        // A half-filled record must not be served as values later on.
        if (m_recordBuffer->currentRecord() == varId)
            m_recordBuffer->discardCurrent();
        m_recordBuffer->remove(varId);
        HUX::fail(HUX::FileReadErr, QStringLiteral("variable %1 of %2 could not be read: %3")
                                        .arg(varId).arg(fileName())
                                        .arg(QString::fromUtf8(nc_strerror(status))));
        return nullptr;
    }
    return record;
}

// Names that the file lacks are passed over. The result is true even when a variable fails to
// load; such a failure shows only through HUX::fail and the absent record.
bool RNcFileReader::loadMetaVariables()
{
    if (s_metaVariableNames) {
        for (const QString &name : qAsConst(*s_metaVariableNames)) {
            const int id = m_variableIds.value(name, -1);
            if (id >= 0)
                loadVariable(id);
        }
    }
    return true;
}

bool RNcFileReader::loadDataVariables()
{
    if (!m_recordBuffer)
        return true;
    for (const QString &name : dataNamesToRead()) {
        const int id = m_variableIds.value(name, -1);
        if (id < 0)
            continue;
        // A variable without a quality or error companion yields -1 here, which the check below
        // passes over.
        for (int v : {id, m_qcVariableIds.value(id, -1), m_errorVariableIds.value(id, -1)}) {
            if (v >= 0 && !m_recordBuffer->find(v))
                loadVariable(v);
        }
    }
    return true;
}

// Decodes element index of the flat record as a double. Callers must check the result before using
// *value, as it may have been written even when false is returned.
bool RNcFileReader::storedValue(int varId, int index, double *value) const
{
    if (!m_recordBuffer || varId < 0 || index < 0)
        return false;
    const char *record = m_recordBuffer->find(varId);
    if (!record)
        return false;
    const RecordView view(record, m_recordBuffer->recordLength(varId), hostByteOrder());
    const int type = m_variableTypes.value(varId, NC_NAT);
    // Element 3 of an NC_SHORT variable starts at byte 6. The product is formed in 64 bits, since
    // a large index times 8 would overflow an int.
    const int64_t offset = static_cast<int64_t>(index) * ncTypeSize(type);
    switch (type) {
    case NC_BYTE: *value = view.i8(offset); break;
    case NC_UBYTE: *value = view.u8(offset); break;
    case NC_SHORT: *value = view.i16(offset); break;
    case NC_USHORT: *value = view.u16(offset); break;
    case NC_INT: *value = view.i32(offset); break;
    case NC_UINT: *value = view.u32(offset); break;
    // Whole numbers beyond 2^53 are rounded to the nearest double here.
    case NC_INT64: *value = static_cast<double>(view.i64(offset)); break;
    case NC_UINT64: *value = static_cast<double>(view.u64(offset)); break;
    case NC_FLOAT: *value = view.f32(offset); break;
    case NC_DOUBLE: *value = view.f64(offset); break;
    // NC_CHAR ends here: characters are served by textValue and not as numbers.
    default: return false;
    }
    return view.ok();
}

float RNcFileReader::floatValue(const QString &name, int index, float defaultValue) const
{
    const int id = m_variableIds.value(name, -1);
    double stored = 0.0;
    if (id < 0 || !storedValue(id, index, &stored))
        return defaultValue;
    const float value = toFloat(stored);
    // Both sides are compared as floats. A stored float 0.1 widened to double differs from the
    // double 0.1 of a fill attribute, but the two are equal again once narrowed.
    const float fill = toFloat(m_fillValues.value(id, DefaultFill));
    return value == fill ? defaultValue : value;
}

int RNcFileReader::intValue(const QString &name, int index, int defaultValue) const
{
    const int id = m_variableIds.value(name, -1);
    double stored = 0.0;
    int value = 0;
    if (id < 0 || !storedValue(id, index, &stored) || !truncatedInt(stored, &value))
        return defaultValue;
    int fill = 0;
    // The fill is truncated like the value, so -99999.0 matches a stored -99999. A fill that no
    // int can hold is not compared at all.
    if (truncatedInt(m_fillValues.value(id, DefaultFill), &fill) && value == fill)
        return defaultValue;
    return value;
}

// The default is returned only for a name the file does not have. A known variable that is not
// loaded, has no string length or ends before index gives an empty string.
QString RNcFileReader::textValue(const QString &name, int index, const QString &defaultValue) const
{
    const int id = m_variableIds.value(name, -1);
    if (id < 0)
        return defaultValue;
    const int length = m_stringLengths.value(id, 0);
    const char *record = m_recordBuffer ? m_recordBuffer->find(id) : nullptr;
    if (length < 1 || !record || index < 0)
        return QString();
    const int64_t recordLength = m_recordBuffer->recordLength(id);
    const int64_t offset = static_cast<int64_t>(index) * length;
    if (offset >= recordLength)
        return QString();
    // The last text may be cut short: with length 10 and a record of 25 bytes, index 2 starts at
    // 20 and has 5 bytes left.
    const int n = static_cast<int>(std::min<int64_t>(length, recordLength - offset));
    // Fixed-width texts may fill their width without a terminating zero, so the scan is bounded by
    // n. The QByteArray is a terminated copy, which keeps the trimming away from the cached
    // record.
    QByteArray text(record + offset, static_cast<int>(qstrnlen(record + offset, static_cast<uint>(n))));
    return ncText(QByteArray(trimCString(text.data())));
}

// Stores the running sum of the row sizes, so that a row's first element is found without adding
// up those before it. Sizes 3, 0, 2 give offsets 0, 3, 3; the total of 5 is not stored. The row
// size variable must already be loaded.
void RNcFileReader::buildRowOffsets(int rowSizeVarId)
{
    if (!m_recordBuffer || rowSizeVarId < 0 || !m_recordBuffer->find(rowSizeVarId))
        return;
    const int type = m_variableTypes.value(rowSizeVarId, NC_NAT);
    // NC_CHAR passes the fixed-size test, but storedValue gives no number for it.
    if (!ncValuesIsFixedSizeType(type) || type == NC_CHAR)
        return;
    // The count comes from the loaded record, so no row size is read from
    // beyond it, whatever the file's dimensions claim.
    const int64_t count = m_recordBuffer->recordLength(rowSizeVarId) / ncTypeSize(type);
    const int64_t bytes = count * static_cast<int64_t>(sizeof(int64_t));
    if (bytes > CacheLimit - m_recordBuffer->usedSize()) {
        HUX::fail(HUX::OutOfMemory, QStringLiteral("variable %1 of %2: no room for %3 row offsets")
                                        .arg(rowSizeVarId).arg(fileName()).arg(count));
        return;
    }
    // Without a fill attribute 0 is used instead of DefaultFill, as a row of size 0 adds nothing
    // anyway.
    int fill = 0;
    if (!truncatedInt(m_fillValues.value(rowSizeVarId, 0.0), &fill))
        fill = 0;
    char *out = m_recordBuffer->append(rowOffsetRecord(rowSizeVarId), static_cast<int>(bytes));
    if (!out)
        return;
    // Appending may have moved the block: the row sizes are read after it.
    RecordWriter offsets(out, bytes, hostByteOrder());
    int64_t offset = 0;
    for (int64_t k = 0; k < count; ++k) {
        // Written before the row's own size is added, so each entry is the start of its row and
        // not its end.
        offsets.setI64(k * static_cast<int64_t>(sizeof(int64_t)), offset);
        double stored = 0.0;
        int rowSize = 0;
        if (!storedValue(rowSizeVarId, static_cast<int>(k), &stored) || !truncatedInt(stored, &rowSize))
            rowSize = 0;
        // A fill value is an empty row; a negative size from a damaged file
        // must not move later rows in front of earlier ones.
        if (rowSize != fill && rowSize > 0)
            offset += rowSize;
    }
}
