/*
 * Converts between doubles and elements of untyped buffers whose layout is given by a type code.
 * Each numeric type has its own marker for missing data, exchanged for HUX::MissingValue on
 * reading and put back on writing. Whole buffers go through storedToDoubles and doublesToStored,
 * single elements through storedValueToDouble and doubleToStored, and valueTypeSize gives the step
 * from one element to the next. The caller owns the buffers and must pass the same type and width
 * that they were laid out with. The one state kept between calls is a C locale for reading numbers
 * from text.
 */
#include "typedvalues.h"

#include "missingvalues.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <memory>
#include <new>
#include <vector>

namespace {

using VT = HUXValueTypes;

// The float holds this value exactly, because 1e10 is 9765625 times 1024 and 9765625 fits into 24
// bits. The comparisons with == on stored floats rely on that. The integer markers below lie
// inside the range of their types, so a real 255 stored as BYTE reads back as missing.
const float MissingFloat = -1e10f;
const uint8_t MissingByte = 255;
const int16_t MissingShort = -32768;
const int32_t MissingInteger = HUX::MissingInt;
const uint16_t MissingUnsignedShort = 65535;
const uint32_t MissingUnsignedInteger = 4294967295u;
const int8_t MissingSignedByte = 127;

// Relies on the order of the enumeration: the numeric types must lie between FLOAT and
// SIGNED_BYTE. A new value placed between them would pass here and also needs a case in each
// switch below.
bool isNumericType(int type)
{
    return type >= VT::FLOAT && type <= VT::SIGNED_BYTE;
}

// Types whose elements can be filled, counted and reordered. NCSTRING is left out although
// valueTypeSize gives it a size.
bool isBufferType(int type)
{
    return isNumericType(type) || type == VT::TEXT || type == VT::INDEXED_TEXT;
}

// Typed buffers carry no alignment guarantee, so every element goes through
// memcpy.
template <typename T>
T load(const unsigned char *p)
{
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

template <typename T>
void store(unsigned char *p, T v)
{
    std::memcpy(p, &v, sizeof(T));
}

template <typename T>
void fill(unsigned char *p, int n, T v)
{
    // The offset is computed in size_t, as an int product could overflow for large buffers.
    for (int i = 0; i < n; ++i)
        store(p + static_cast<size_t>(i) * sizeof(T), v);
}

// Truncates toward zero into the integer type when the result lies in
// [lo, hi]; anything else (NaN, infinities, values beyond the range) gives
// the type's missing value.
template <typename T>
T truncated(double v, double lo, double hi, T missing)
{
    const double t = std::trunc(v);
    // Written as a negated "inside" test because comparisons with NaN are false, which sends NaN
    // to the missing value too. Truncating first lets -0.5 pass as 0 for an unsigned type; 255.9
    // becomes 255 for BYTE, which is its missing marker.
    if (!(t >= lo && t <= hi))
        return missing;
    return static_cast<T>(static_cast<int64_t>(t));
}

// Compares in the stored type, before any conversion. A NaN in a FLOAT or DOUBLE element is not
// missing. Text is missing when its first byte is zero, so no width is needed, and an unknown type
// counts as missing.
bool isStoredMissing(const unsigned char *p, int type)
{
    switch (type) {
    case VT::FLOAT:
        return load<float>(p) == MissingFloat;
    case VT::DOUBLE:
        return load<double>(p) == HUX::MissingValue;
    case VT::BYTE:
        return load<uint8_t>(p) == MissingByte;
    case VT::SHORT:
        return load<int16_t>(p) == MissingShort;
    case VT::INTEGER:
        return load<int32_t>(p) == MissingInteger;
    case VT::UNSIGNED_SHORT:
        return load<uint16_t>(p) == MissingUnsignedShort;
    case VT::UNSIGNED_INTEGER:
    case VT::INDEXED_TEXT:
        return load<uint32_t>(p) == MissingUnsignedInteger;
    case VT::SIGNED_BYTE:
        return load<int8_t>(p) == MissingSignedByte;
    case VT::TEXT:
        return p[0] == 0;
    default:
        return true;
    }
}

double numericElementToDouble(const unsigned char *p, int type)
{
    // The marker has to be tested before converting; afterwards a missing BYTE would look like the
    // ordinary number 255.
    if (isStoredMissing(p, type))
        return HUX::MissingValue;
    switch (type) {
    case VT::FLOAT:
        return static_cast<double>(load<float>(p));
    case VT::DOUBLE:
        return load<double>(p);
    case VT::BYTE:
        return load<uint8_t>(p);
    case VT::SHORT:
        return load<int16_t>(p);
    case VT::INTEGER:
        return load<int32_t>(p);
    case VT::UNSIGNED_SHORT:
        return load<uint16_t>(p);
    case VT::UNSIGNED_INTEGER:
        return load<uint32_t>(p);
    case VT::SIGNED_BYTE:
        return load<int8_t>(p);
    default:
        return HUX::MissingValue;
    }
}

// Writes one element of a numeric type and nothing for other types. Integer types lose the
// fraction, and values that do not fit become missing instead of wrapping round: 300 stored as
// BYTE gives 255.
void storeDouble(unsigned char *p, int type, double v)
{
    const bool missing = v == HUX::MissingValue;
    switch (type) {
    case VT::FLOAT: {
        float f = MissingFloat;
        // A finite double beyond the float range becomes missing, since narrowing it is undefined.
        // Infinities and NaN have float counterparts and are passed on.
        if (!missing && !(std::isfinite(v) && std::fabs(v) > FLT_MAX))
            f = static_cast<float>(v);
        store(p, f);
        break;
    }
    case VT::DOUBLE:
        // No translation is needed, as DOUBLE elements use HUX::MissingValue itself as their
        // marker.
        store(p, v);
        break;
    case VT::BYTE:
        store(p, missing ? MissingByte : truncated<uint8_t>(v, 0, 255, MissingByte));
        break;
    case VT::SHORT:
        store(p, missing ? MissingShort : truncated<int16_t>(v, -32768, 32767, MissingShort));
        break;
    case VT::INTEGER:
        store(p, missing ? MissingInteger
                         : truncated<int32_t>(v, -2147483648.0, 2147483647.0, MissingInteger));
        break;
    case VT::UNSIGNED_SHORT:
        store(p, missing ? MissingUnsignedShort
                         : truncated<uint16_t>(v, 0, 65535, MissingUnsignedShort));
        break;
    case VT::UNSIGNED_INTEGER:
        store(p, missing ? MissingUnsignedInteger
                         : truncated<uint32_t>(v, 0, 4294967295.0, MissingUnsignedInteger));
        break;
    case VT::SIGNED_BYTE:
        store(p, missing ? MissingSignedByte : truncated<int8_t>(v, -128, 127, MissingSignedByte));
        break;
    default:
        break;
    }
}

// Reads a number as "%lg" does, in the C locale whatever the process uses.
double parseLeadingNumber(const char *text)
{
    // Created once and kept for the life of the process. Under a locale with a decimal comma,
    // plain strtod would read "12.5" as 12; it serves just as a fallback if the locale cannot be
    // created.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    char *end = nullptr;
    const double v = cLocale ? strtod_l(text, &end, cLocale) : std::strtod(text, &end);
    // Nothing was read, as for an empty text or "abc". Text behind a number is ignored, so "12.5
    // m" gives 12.5.
    if (end == text)
        return HUX::MissingValue;
    return v;
}

} // namespace

// Bytes per element. For TEXT, and for codes not listed, the size is the width the caller passes
// in.
int valueTypeSize(int type, int otherSize)
{
    switch (type) {
    case VT::FLOAT:
    case VT::INTEGER:
    case VT::UNSIGNED_INTEGER:
    case VT::INDEXED_TEXT:
        return 4;
    case VT::DOUBLE:
        return 8;
    case VT::BYTE:
    case VT::SIGNED_BYTE:
    case VT::NCSTRING:
        return 1;
    case VT::SHORT:
    case VT::UNSIGNED_SHORT:
        return 2;
    case VT::UNKNOWN:
        return 0;
    default:
        return otherSize;
    }
}

// The stored marker expressed as a double, not HUX::MissingValue, for the integer types. Both text
// types give 0.0, although fillMissingValues marks INDEXED_TEXT elements with 4294967295.
double missingValueForType(int type)
{
    switch (type) {
    case VT::BYTE:
        return MissingByte;
    case VT::SHORT:
        return MissingShort;
    case VT::INTEGER:
        return MissingInteger;
    case VT::UNSIGNED_SHORT:
        return MissingUnsignedShort;
    case VT::UNSIGNED_INTEGER:
        return MissingUnsignedInteger;
    case VT::SIGNED_BYTE:
        return MissingSignedByte;
    case VT::TEXT:
    case VT::INDEXED_TEXT:
        return 0.0;
    default:
        return HUX::MissingValue;
    }
}

int valueTypeDecimals(int type)
{
    if (type == VT::FLOAT)
        return 7;
    if (type == VT::DOUBLE)
        return 14;
    return 0;
}

// TEXT carries its width, as in "TEXT:20". A code outside the list gives an empty string, unlike
// UNKNOWN, which has a name of its own.
QString valueTypeText(int type, int textLength)
{
    switch (type) {
    case VT::FLOAT:
        return QStringLiteral("FLOAT");
    case VT::DOUBLE:
        return QStringLiteral("DOUBLE");
    case VT::BYTE:
        return QStringLiteral("BYTE");
    case VT::SHORT:
        return QStringLiteral("SHORT");
    case VT::INTEGER:
        return QStringLiteral("INTEGER");
    case VT::UNSIGNED_SHORT:
        return QStringLiteral("UNSIGNED_SHORT");
    case VT::UNSIGNED_INTEGER:
        return QStringLiteral("UNSIGNED_INTEGER");
    case VT::SIGNED_BYTE:
        return QStringLiteral("SIGNED_BYTE");
    case VT::TEXT:
        return QStringLiteral("TEXT:") + QString::number(textLength);
    case VT::INDEXED_TEXT:
        return QStringLiteral("INDEXED_TEXT");
    case VT::NCSTRING:
        return QStringLiteral("NCSTRING");
    case VT::UNKNOWN:
        return QStringLiteral("UNKNOWN");
    default:
        return QString();
    }
}

// The result tells whether the type can be stored, not whether anything was written: a null buffer
// or a count of zero still gives true. The buffer must hold n elements of valueTypeSize(type,
// width) bytes.
bool fillMissingValues(void *buffer, int type, int width, int n)
{
    if (!isBufferType(type))
        return false;
    if (!buffer || n <= 0)
        return true;
    auto *p = static_cast<unsigned char *>(buffer);
    switch (type) {
    case VT::FLOAT:
        fill(p, n, MissingFloat);
        break;
    case VT::DOUBLE:
        fill(p, n, HUX::MissingValue);
        break;
    case VT::BYTE:
        fill(p, n, MissingByte);
        break;
    case VT::SHORT:
        fill(p, n, MissingShort);
        break;
    case VT::INTEGER:
        fill(p, n, MissingInteger);
        break;
    case VT::UNSIGNED_SHORT:
        fill(p, n, MissingUnsignedShort);
        break;
    case VT::UNSIGNED_INTEGER:
    case VT::INDEXED_TEXT:
        fill(p, n, MissingUnsignedInteger);
        break;
    case VT::SIGNED_BYTE:
        fill(p, n, MissingSignedByte);
        break;
    case VT::TEXT:
        // Clearing the full width, not just the first byte, leaves no remains of earlier text
        // behind the terminator.
        if (width > 0)
            std::memset(p, 0, static_cast<size_t>(n) * static_cast<size_t>(width));
        break;
    default:
        break;
    }
    return true;
}

int countStoredNonMissing(const void *buffer, int type, int width, int n)
{
    if (!buffer || !isBufferType(type) || n <= 0)
        return 0;
    const size_t size = static_cast<size_t>(valueTypeSize(type, width));
    // TEXT with width 0 has no elements to step through, so nothing is counted.
    if (size == 0)
        return 0;
    const auto *p = static_cast<const unsigned char *>(buffer);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (!isStoredMissing(p + static_cast<size_t>(i) * size, type))
            ++count;
    }
    return count;
}

// Compares with HUX::MissingValue alone, so NaN counts as present, as it does in
// countStoredNonMissing.
int countNonMissing(const double *values, int n)
{
    if (!values)
        return 0;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (values[i] != HUX::MissingValue)
            ++count;
    }
    return count;
}

int countNotEqual(const QStringList &list, const QString &text)
{
    int count = 0;
    for (const QString &s : list) {
        if (s != text)
            ++count;
    }
    return count;
}

namespace {

// The __restrict qualifiers promise that input and output do not overlap, so a buffer cannot be
// converted in place. The input may be unaligned, the output must be a proper array of doubles.
template <typename T>
void convertStored(double *__restrict out, const unsigned char *__restrict p, int n, T missing)
{
    for (int i = 0; i < n; ++i) {
        const T v = load<T>(p + static_cast<size_t>(i) * sizeof(T));
        const double d = static_cast<double>(v);
        // The flag acts as 0 or 1 in the sum below: for a BYTE of 255 it is 1 and leaves
        // HUX::MissingValue, for 7 it is 0 and leaves 7.0.
        const bool miss = v == missing;
        // Chosen by arithmetic rather than a branch, so that the loop runs on
        // vectors; exact, as a missing value converts to a finite number.
        out[i] = miss * HUX::MissingValue + !miss * d;
    }
}

} // namespace

// With a null pointer the call succeeds only if there was nothing to convert. The type is checked
// before that, so a type that is not numeric fails even for n = 0.
bool storedToDoubles(double *out, const void *buffer, int type, int n)
{
    if (!isNumericType(type))
        return false;
    if (!out || !buffer)
        return n <= 0;
    // The type is decided once per buffer: stations are read a whole record
    // at a time.
    const auto *p = static_cast<const unsigned char *>(buffer);
    switch (type) {
    case VT::FLOAT:
        convertStored<float>(out, p, n, MissingFloat);
        break;
    case VT::DOUBLE:
        convertStored<double>(out, p, n, HUX::MissingValue);
        break;
    case VT::BYTE:
        convertStored<uint8_t>(out, p, n, MissingByte);
        break;
    case VT::SHORT:
        convertStored<int16_t>(out, p, n, MissingShort);
        break;
    case VT::INTEGER:
        convertStored<int32_t>(out, p, n, MissingInteger);
        break;
    case VT::UNSIGNED_SHORT:
        convertStored<uint16_t>(out, p, n, MissingUnsignedShort);
        break;
    case VT::UNSIGNED_INTEGER:
        convertStored<uint32_t>(out, p, n, MissingUnsignedInteger);
        break;
    case VT::SIGNED_BYTE:
        convertStored<int8_t>(out, p, n, MissingSignedByte);
        break;
    default:
        return false;
    }
    return true;
}

// Counterpart of storedToDoubles with the same rules for null pointers and types. It can lose
// information: fractions are cut for integer types, and values out of range become missing without
// affecting the result.
bool doublesToStored(void *buffer, const double *values, int type, int n)
{
    if (!isNumericType(type))
        return false;
    if (!buffer || !values)
        return n <= 0;
    // The width of 0 has no effect, as numeric types have fixed sizes.
    const size_t size = static_cast<size_t>(valueTypeSize(type, 0));
    auto *p = static_cast<unsigned char *>(buffer);
    for (int i = 0; i < n; ++i)
        storeDouble(p + static_cast<size_t>(i) * size, type, values[i]);
    return true;
}

// True means that the element was written, even if the value did not fit and the missing marker
// was stored in its place.
bool doubleToStored(void *element, double value, int type)
{
    if (!isNumericType(type) || !element)
        return false;
    storeDouble(static_cast<unsigned char *>(element), type, value);
    return true;
}

// Reads one element, numeric or TEXT; for text the leading number is parsed. A null element, a
// rejected type or a text without a number gives HUX::MissingValue. The width matters for TEXT
// alone.
double storedValueToDouble(const void *element, int type, int width)
{
    if (!element || type < VT::FLOAT || type > VT::TEXT || type == 9)
        return HUX::MissingValue;
    const auto *p = static_cast<const unsigned char *>(element);
    if (type != VT::TEXT)
        return numericElementToDouble(p, type);
    // The element need not hold a terminating zero byte.
    size_t length = 0;
    // With a width the search stays inside the element: "1234" in a width of 4 has no zero byte
    // and gives length 4. Without a width the text must be zero-terminated.
    if (width > 0) {
        const void *zero = std::memchr(p, 0, static_cast<size_t>(width));
        length = zero ? static_cast<size_t>(static_cast<const unsigned char *>(zero) - p)
                      : static_cast<size_t>(width);
    } else {
        length = std::strlen(reinterpret_cast<const char *>(p));
    }
    // The copy adds the terminator that the parser needs; on the original buffer it could read on
    // into the digits of the next element.
    std::vector<char> text(p, p + length);
    text.push_back('\0');
    return parseLeadingNumber(text.data());
}

// The cast to const void * selects the overload below; without it this function would call itself
// without end. Casting const away from the result is fine, as the buffer came in as writable.
void *storedElementPointer(void *buffer, int type, int width, int n, int index)
{
    return const_cast<void *>(
        storedElementPointer(static_cast<const void *>(buffer), type, width, n, index));
}

// Index 3 of a FLOAT buffer is byte 12. Null is returned for an index outside 0 to n - 1 or a type
// that is not stored. The address may be unaligned, so elements should be copied out rather than
// read through a typed pointer.
const void *storedElementPointer(const void *buffer, int type, int width, int n, int index)
{
    if (!buffer || index < 0 || index >= n || !isBufferType(type))
        return nullptr;
    const size_t size = static_cast<size_t>(valueTypeSize(type, width));
    return static_cast<const unsigned char *>(buffer) + static_cast<size_t>(index) * size;
}

// order[i] is the old position of the element that moves to position i: {2, 0, 1} turns a b c into
// c a b. The flags, one byte per element, follow the same order. Repeated indices are accepted and
// duplicate one element at the cost of another.
bool reorderStoredValues(void *buffer, int type, quint8 *flags, int n, int width,
                         const int *order)
{
    if (n <= 0)
        return isBufferType(type);
    if (!order)
        return false;
    // A bad index would read beyond the buffers.
    for (int i = 0; i < n; ++i) {
        if (order[i] < 0 || order[i] >= n)
            return false;
    }
    const int elementSize = isBufferType(type) ? valueTypeSize(type, width) : 0;
    const size_t size = elementSize > 0 ? static_cast<size_t>(elementSize) : 0;
    // One temporary block serves the flags and then the values. At least one byte per element is
    // reserved, because the flags need it even when the values have no size.
    std::unique_ptr<unsigned char[]> temp(
        new (std::nothrow) unsigned char[static_cast<size_t>(n) * std::max<size_t>(size, 1)]);
    if (!temp)
        return false;

    if (flags) {
        std::memcpy(temp.get(), flags, static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            flags[i] = temp[static_cast<size_t>(order[i])];
    }
    // By now the flags have been reordered, so for a type that is not stored the false refers to
    // the values alone.
    if (!isBufferType(type))
        return false;
    if (!buffer || size == 0)
        return true;
    auto *p = static_cast<unsigned char *>(buffer);
    std::memcpy(temp.get(), p, static_cast<size_t>(n) * size);
    for (int i = 0; i < n; ++i)
        std::memcpy(p + static_cast<size_t>(i) * size,
                    temp.get() + static_cast<size_t>(order[i]) * size, size);
    return true;
}

// Missing values give an empty text. FLOAT and DOUBLE use fixed notation, with negative decimals
// taken as 0; integer types ignore the decimals and drop the fraction.
QString formatTypedValue(double value, int type, int decimals)
{
    if (value == HUX::MissingValue)
        return QString();
    switch (type) {
    case VT::FLOAT:
    case VT::DOUBLE:
        return QString::number(value, 'f', std::max(0, decimals));
    case VT::BYTE:
    case VT::UNSIGNED_SHORT:
    case VT::UNSIGNED_INTEGER:
    case VT::SHORT:
    case VT::INTEGER:
    case VT::SIGNED_BYTE: {
        const double t = std::trunc(value);
        // Beyond 64 bits the wrap-around below would be undefined.
        if (!(t > -9223372036854775808.0 && t < 9223372036854775808.0))
            return QString();
        const int64_t i = static_cast<int64_t>(t);
        // Integers are reduced to 32 bits, not to the size of their type: 300 as BYTE prints
        // "300", and -1 as UNSIGNED_INTEGER prints "4294967295". storeDouble differs here, turning
        // values out of range into missing ones.
        if (type == VT::BYTE || type == VT::UNSIGNED_SHORT || type == VT::UNSIGNED_INTEGER)
            return QString::number(static_cast<uint32_t>(static_cast<uint64_t>(i)));
        return QString::number(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(i))));
    }
    default:
        return QString();
    }
}
