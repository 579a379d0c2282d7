/*
 * Decodes single numbers and characters from cached record bytes and answers with a sentinel where
 * there is nothing usable. A request passes through the same stages: the record is looked up, the
 * requested position is checked against that record's own length, and only then are bytes read.
 * For numbers, the netCDF type selects the decoding in host byte order and the way the fill value
 * is compared. No state is kept between calls, so each one looks its record up again.
 */
#include "cachedvalues.h"

#include "ncreading.h"
#include "recordview.h"
#include "rrecordbuffer.h"

#include <netcdf.h>

#include <cmath>
#include <limits>

namespace {

constexpr double Missing = -1e10;

// Relies on the netCDF type codes being consecutive from NC_BYTE to NC_UINT64. NC_CHAR lies inside
// that range, so cachedValue has to exclude it separately; NC_STRING and user-defined types lie
// above it.
bool isFixedSizeType(int type)
{
    return type >= NC_BYTE && type <= NC_UINT64;
}

// The fill value as the integer a stored integer is compared with; false
// when no integer of 64 bits holds it.
bool integerFill(double fill, int64_t *out)
{
    if (!std::isfinite(fill))
        return false;
    // A fractional fill loses its fraction, so -99.5 is compared as -99. The bounds below lie
    // inside the int64_t range, which keeps the cast defined.
    const double t = std::trunc(fill);
    if (t < -9.2e18 || t > 9.2e18)
        return false;
    *out = static_cast<int64_t>(t);
    return true;
}

bool equalsIntegerFill(int64_t value, double fill, bool hasFill)
{
    int64_t f = 0;
    return hasFill && integerFill(fill, &f) && value == f;
}

} // namespace

int64_t cachedValueCount(const RRecordBuffer *cache, int record, int type)
{
    if (!cache || !isFixedSizeType(type) || !cache->find(record))
        return 0;
    // Integer division drops an incomplete last value: 10 bytes of NC_INT count as 2 values.
    return cache->recordLength(record) / ncTypeSize(type);
}

double cachedValue(const RRecordBuffer *cache, int record, int type, int64_t index, double fill,
                   bool hasFill)
{
    if (!cache || index < 0 || !isFixedSizeType(type) || type == NC_CHAR)
        return Missing;
    const char *bytes = cache->find(record);
    if (!bytes)
        return Missing;
    const RecordView view(bytes, cache->recordLength(record), hostByteOrder());
    const int size = ncTypeSize(type);
    // Tested by division because index * size itself could overflow.
    if (index > std::numeric_limits<int64_t>::max() / size)
        return Missing;
    const int64_t offset = index * size;
    if (!view.contains(offset, size))
        return Missing;

    switch (type) {
    case NC_FLOAT: {
        // The fill is narrowed to float before comparing, since a stored 0.1f widened to double
        // differs from the double 0.1.
        const float v = view.f32(offset);
        if (!std::isfinite(v))
            return Missing;
        // A fill beyond the float range cannot equal a stored float.
        if (hasFill && std::fabs(fill) <= std::numeric_limits<float>::max()
            && v == static_cast<float>(fill))
            return Missing;
        return v;
    }
    case NC_DOUBLE: {
        const double v = view.f64(offset);
        return !std::isfinite(v) || (hasFill && v == fill) ? Missing : v;
    }
    case NC_BYTE: {
        const int64_t v = view.i8(offset);
        return equalsIntegerFill(v, fill, hasFill) ? Missing : static_cast<double>(v);
    }
    case NC_UBYTE: {
        const int64_t v = view.u8(offset);
        return equalsIntegerFill(v, fill, hasFill) ? Missing : static_cast<double>(v);
    }
    case NC_SHORT: {
        const int64_t v = view.i16(offset);
        return equalsIntegerFill(v, fill, hasFill) ? Missing : static_cast<double>(v);
    }
    case NC_USHORT: {
        const int64_t v = view.u16(offset);
        return equalsIntegerFill(v, fill, hasFill) ? Missing : static_cast<double>(v);
    }
    case NC_INT: {
        const int64_t v = view.i32(offset);
        return equalsIntegerFill(v, fill, hasFill) ? Missing : static_cast<double>(v);
    }
    case NC_UINT: {
        const int64_t v = view.u32(offset);
        return equalsIntegerFill(v, fill, hasFill) ? Missing : static_cast<double>(v);
    }
    case NC_INT64: {
        const int64_t v = view.i64(offset);
        return equalsIntegerFill(v, fill, hasFill) ? Missing : static_cast<double>(v);
    }
    case NC_UINT64: {
        const uint64_t v = view.u64(offset);
        // A negative fill must be ruled out before the cast: -1 would become 18446744073709551615
        // and match the largest stored value.
        int64_t f = 0;
        if (hasFill && integerFill(fill, &f) && f >= 0 && v == static_cast<uint64_t>(f))
            return Missing;
        return static_cast<double>(v);
    }
    default:
        return Missing;
    }
}

int cachedChar(const RRecordBuffer *cache, int record, int64_t index)
{
    const char *bytes = cache ? cache->find(record) : nullptr;
    if (!bytes || index < 0 || index >= cache->recordLength(record))
        return -1;
    // Going through unsigned char gives bytes from 0x80 up as 128 to 255, so none collides with
    // the -1 result.
    return static_cast<unsigned char>(bytes[index]);
}
