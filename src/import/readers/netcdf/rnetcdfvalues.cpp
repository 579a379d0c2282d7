#include "rnetcdffilereader.h"

#include "huxerror.h"
#include "rimporter.h"
#include "rimporthost.h"
#include "rncvarcache.h"
#include "rprogress.h"

#include <netcdf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <unistd.h>

namespace {

constexpr double Missing = -1e10;
constexpr int RetrievingRemoteDataTask = 29;

// --- Sizes ---------------------------------------------------------------

bool multiply(int64_t a, int64_t b, int64_t *out)
{
    return !__builtin_mul_overflow(a, b, out);
}

bool add(int64_t a, int64_t b, int64_t *out)
{
    return !__builtin_add_overflow(a, b, out);
}

// Counts come from file headers: anything beyond the machine's memory is a
// damaged or impossible request, refused before it reaches the allocator.
int64_t memoryLimitBytes()
{
    static const int64_t limit = [] {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGE_SIZE);
        int64_t bytes = 0;
        if (pages <= 0 || pageSize <= 0 || !multiply(pages, pageSize, &bytes))
            return int64_t(1) << 32;
        return bytes;
    }();
    return limit;
}

template <typename T> std::unique_ptr<T[]> allocate(int64_t n)
{
    if (n < 0 || n > memoryLimitBytes() / int64_t(sizeof(T)))
        return nullptr;
    return std::unique_ptr<T[]>(new (std::nothrow) T[static_cast<size_t>(std::max<int64_t>(n, 1))]);
}

QString variableText(const RNcVariable &v)
{
    return QString::fromUtf8(v.name, static_cast<int>(strnlen(v.name, sizeof v.name)));
}

int readFailure(const RNcVariable &v, int status)
{
    return HUX::failCode(-1, QStringLiteral("netCDF variable %1: %2")
                                 .arg(variableText(v), QString::fromUtf8(nc_strerror(status))));
}

int sizeFailure(const RNcVariable &v)
{
    return HUX::failCode(-1, QStringLiteral("netCDF variable %1: the request addresses more values "
                                            "than memory can hold")
                                 .arg(variableText(v)));
}

int requestFailure(const RNcVariable &v)
{
    return HUX::failCode(-1, QStringLiteral("netCDF variable %1: the request lies outside the variable")
                                 .arg(variableText(v)));
}

// Bytes of one value of a classic file's type (at least 1).
int64_t classicValueBytes(int ncType)
{
    switch (ncType) {
    case NC_SHORT: case NC_USHORT: return 2;
    case NC_INT: case NC_UINT: case NC_FLOAT: return 4;
    case NC_DOUBLE: case NC_INT64: case NC_UINT64: return 8;
    default: return 1;
    }
}

void fillMissing(int64_t n, double *out)
{
    if (out)
        std::fill(out, out + std::max<int64_t>(n, 0), Missing);
}

int countValid(int64_t n, const double *values)
{
    int valid = 0;
    for (int64_t i = 0; i < n; ++i)
        valid += values[i] != Missing;
    return valid;
}

// Product of the counts of the dimensions that address values (string
// lengths do not); -1 when it overflows or a count is negative.
int64_t addressedCount(const RNetCdfFileReader &reader, const RNcVariable &v, const int64_t *counts)
{
    int64_t total = 1;
    for (int d = 0; d < v.ndims && d < RNcVariable::MaxDims; ++d) {
        const RNcDimension *dim = reader.dimension(v.dimIds[d]);
        if (counts[d] < 0)
            return -1;
        if (dim && dim->role == RNcDimension::StringLength)
            continue;
        if (!multiply(total, counts[d], &total))
            return -1;
    }
    return total;
}

// Elements a getter writes for the counts: every dimension counts.
int64_t elementCount(const RNcVariable &v, const int64_t *counts)
{
    int64_t total = 1;
    for (int d = 0; d < v.ndims && d < RNcVariable::MaxDims; ++d) {
        if (counts[d] < 0 || !multiply(total, counts[d], &total))
            return -1;
    }
    return total;
}

// The hyperslab in the library's types; false when a start or count is
// negative or a stride is not positive.
bool libraryHyperslab(const RNcVariable &v, const RNcHyperslab &h, size_t *start, size_t *count,
                      ptrdiff_t *stride)
{
    if (v.ndims < 0 || v.ndims > RNcVariable::MaxDims)
        return false;
    for (int d = 0; d < v.ndims; ++d) {
        if (h.start[d] < 0 || h.count[d] < 0 || h.stride[d] < 1)
            return false;
        start[d] = static_cast<size_t>(h.start[d]);
        count[d] = static_cast<size_t>(h.count[d]);
        stride[d] = static_cast<ptrdiff_t>(h.stride[d]);
    }
    return true;
}

// --- Element types -------------------------------------------------------

template <typename T> struct NcElement;

#define TIDESCOPE_NC_ELEMENT(Type, Fill, Suffix)                                                   \
    template <> struct NcElement<Type>                                                             \
    {                                                                                              \
        static constexpr Type fill = Fill;                                                         \
        static int slab(int nc, int var, const size_t *s, const size_t *c, const ptrdiff_t *st,    \
                        Type *p)                                                                   \
        {                                                                                          \
            return nc_get_vars_##Suffix(nc, var, s, c, st, p);                                     \
        }                                                                                          \
        static int whole(int nc, int var, Type *p) { return nc_get_var_##Suffix(nc, var, p); }     \
    };

TIDESCOPE_NC_ELEMENT(signed char, NC_FILL_BYTE, schar)
TIDESCOPE_NC_ELEMENT(char, NC_FILL_CHAR, text)
TIDESCOPE_NC_ELEMENT(short, NC_FILL_SHORT, short)
TIDESCOPE_NC_ELEMENT(int, NC_FILL_INT, int)
TIDESCOPE_NC_ELEMENT(float, NC_FILL_FLOAT, float)
TIDESCOPE_NC_ELEMENT(double, NC_FILL_DOUBLE, double)
TIDESCOPE_NC_ELEMENT(unsigned char, NC_FILL_UBYTE, uchar)
TIDESCOPE_NC_ELEMENT(unsigned short, NC_FILL_USHORT, ushort)
TIDESCOPE_NC_ELEMENT(unsigned int, NC_FILL_UINT, uint)
TIDESCOPE_NC_ELEMENT(long long, NC_FILL_INT64, longlong)
TIDESCOPE_NC_ELEMENT(unsigned long long, NC_FILL_UINT64, ulonglong)

#undef TIDESCOPE_NC_ELEMENT

// Runs f with a value of the element type of a numeric netCDF type (char
// as its character codes); false for the other types.
template <class F> bool withElementType(int ncType, F &&f)
{
    switch (ncType) {
    case NC_BYTE: f((signed char)0); return true;
    case NC_CHAR: f((char)0); return true;
    case NC_SHORT: f((short)0); return true;
    case NC_INT: f((int)0); return true;
    case NC_FLOAT: f((float)0); return true;
    case NC_DOUBLE: f((double)0); return true;
    case NC_UBYTE: f((unsigned char)0); return true;
    case NC_USHORT: f((unsigned short)0); return true;
    case NC_UINT: f((unsigned int)0); return true;
    case NC_INT64: f((long long)0); return true;
    case NC_UINT64: f((unsigned long long)0); return true;
    default: return false;
    }
}

// An attribute value (a double, -1e10 when not given) in the element type;
// false when it is not given or the type cannot hold it.
template <typename T> bool toElement(double value, T *out)
{
    if (value == Missing || std::isnan(value))
        return false;
    if constexpr (std::is_floating_point<T>::value) {
        if (std::isfinite(value) && std::fabs(value) > double(std::numeric_limits<T>::max()))
            return false;
    } else {
        const double lowest = double(std::numeric_limits<T>::min());
        const double beyond = std::ldexp(1.0, std::numeric_limits<T>::digits);
        if (!(value >= lowest && value < beyond))
            return false;
    }
    *out = static_cast<T>(value);
    return true;
}

template <typename T> double toDouble(T x)
{
    if constexpr (std::is_same<T, char>::value)
        return static_cast<signed char>(x);
    else
        return static_cast<double>(x);
}

// The one missing rule of both the hyperslab and the whole-variable reads:
// the missing sentinel (missing_value, else the type's default fill), the
// fill sentinel (_FillValue, else the default fill) and the default fill
// itself; a quality-flag variable keeps its _FillValue, a valid code.
template <typename T> class MissingRule
{
public:
    explicit MissingRule(const RNcVariable &v)
    {
        if (!toElement(v.missingValue, &m_missing))
            m_missing = NcElement<T>::fill;
        if (!toElement(v.fillValue, &m_fill))
            m_fill = NcElement<T>::fill;
        // A flag variable's _FillValue is a code: its test repeats the
        // missing test instead, so that every value takes the same three
        // comparisons and a block converts without branches.
        if (v.flagOf >= 0)
            m_fill = m_missing;
    }

    double value(T x) const
    {
        // Bitwise ors, so that the tests compile to comparisons rather than
        // branches; a NaN fails the finite test's comparison.
        bool missing = (x == m_missing) | (x == NcElement<T>::fill) | (x == m_fill);
        if constexpr (std::is_floating_point<T>::value)
            missing = missing | !(std::fabs(x) <= std::numeric_limits<T>::max());
        return missing ? Missing : toDouble(x);
    }

    // The sentinels as doubles, for types whose every value a double holds
    // exactly: a test on the widened value then gives the same answer.
    double missingSentinel() const { return static_cast<double>(m_missing); }
    double fillSentinel() const { return static_cast<double>(m_fill); }

private:
    T m_missing = T();
    T m_fill = T();
};

// Output i takes element map[i], else element i when the counts match,
// else element 0; an element outside the buffer is missing.
template <typename T>
void convertBuffer(const T *buffer, int64_t elements, const RNcVariable &v, int64_t n, const int *map,
                   bool countsMatch, double *out)
{
    const MissingRule<T> rule(v);
    if (!map && countsMatch) {
        // A block read whole: output i is element i, in one plain pass.
        const int64_t inside = std::max<int64_t>(0, std::min(n, elements));
        if constexpr (std::is_floating_point<T>::value
                      || (std::is_integral<T>::value && sizeof(T) <= 4 && !std::is_same<T, char>::value)) {
            // The tests of value() on the value widened to a double (exact
            // for these types), which the compiler can vectorise.
            const double missingValue = rule.missingSentinel();
            const double fillValue = rule.fillSentinel();
            const double defaultFill = static_cast<double>(NcElement<T>::fill);
            for (int64_t i = 0; i < inside; ++i) {
                const double x = static_cast<double>(buffer[i]);
                bool missing = (x == missingValue) | (x == defaultFill) | (x == fillValue);
                if constexpr (std::is_floating_point<T>::value)
                    missing = missing | !(std::fabs(x) <= static_cast<double>(std::numeric_limits<T>::max()));
                out[i] = missing ? Missing : x;
            }
        } else {
            for (int64_t i = 0; i < inside; ++i)
                out[i] = rule.value(buffer[i]);
        }
        for (int64_t i = inside; i < n; ++i)
            out[i] = Missing;
        return;
    }
    for (int64_t i = 0; i < n; ++i) {
        const int64_t e = map ? map[i] : countsMatch ? i : 0;
        out[i] = e >= 0 && e < elements ? rule.value(buffer[e]) : Missing;
    }
}

// What a typed read needs of the reader besides the variable.
struct Source
{
    int ncid = -1;
    RNcVarCache *cache = nullptr;
    RProgress *progress = nullptr; // remote sources with a tracker only
};

Source sourceOf(const RNetCdfFileReader &reader)
{
    Source s;
    s.ncid = reader.ncId();
    s.cache = reader.cache();
    if (reader.isRemote() && reader.importer() && reader.importer()->mainWindow())
        s.progress = reader.importer()->mainWindow()->progress();
    return s;
}

// One hyperslab of the variable into n outputs as doubles (without the
// value conversion). A block goes into the cache only after a good read.
template <typename T>
int readHyperslab(const Source &src, const RNcVariable &v, const RNcHyperslab &h, int64_t bufferCount,
                  int64_t n, const int *map, bool countsMatch, double *out)
{
    size_t start[RNcVariable::MaxDims];
    size_t count[RNcVariable::MaxDims];
    ptrdiff_t stride[RNcVariable::MaxDims];
    const int64_t elements = elementCount(v, h.count);
    if (elements < 0 || !libraryHyperslab(v, h, start, count, stride)) {
        fillMissing(n, out);
        return requestFailure(v);
    }
    bufferCount = std::max(bufferCount, elements);
    std::unique_ptr<T[]> buffer = allocate<T>(bufferCount);
    if (!buffer) {
        fillMissing(n, out);
        return sizeFailure(v);
    }
    // The cache keys a block by its addressed count; a block whose element
    // count differs from it is never kept.
    const bool cacheable = src.cache && elements == h.total;
    if (!cacheable || !src.cache->fetch(buffer.get(), sizeof(T), v.varid, v.ndims, h)) {
        const int depth = src.progress ? src.progress->begin(RetrievingRemoteDataTask, 1, 1.0) : 0;
        const int status = NcElement<T>::slab(src.ncid, v.varid, start, count, stride, buffer.get());
        if (status == NC_NOERR && cacheable)
            src.cache->store(buffer.get(), sizeof(T), v.varid, v.ndims, h);
        if (src.progress)
            src.progress->end(depth);
        if (status != NC_NOERR) {
            fillMissing(n, out);
            return readFailure(v, status);
        }
    }
    convertBuffer(buffer.get(), bufferCount, v, n, map, countsMatch, out);
    return 0;
}

int readTyped(const Source &src, const RNcVariable &v, const RNcHyperslab &h, int64_t bufferCount,
              int64_t n, const int *map, bool countsMatch, double *out)
{
    int result = 0;
    const bool numeric = withElementType(v.ncType, [&](auto tag) {
        using T = decltype(tag);
        result = readHyperslab<T>(src, v, h, bufferCount, n, map, countsMatch, out);
    });
    if (!numeric) {
        fillMissing(n, out);
        return HUX::failCode(-1, QStringLiteral("netCDF variable %1: not a numeric variable")
                                     .arg(variableText(v)));
    }
    return result;
}

// The whole variable into out (full.total values); false on a failed read.
// The cache is asked only when it holds something; no progress level is
// opened for whole variables.
template <typename T>
bool readWholeVariable(const Source &src, const RNcVariable &v, const RNcHyperslab &full, double *out)
{
    std::unique_ptr<T[]> buffer = allocate<T>(full.total);
    if (!buffer) {
        sizeFailure(v);
        return false;
    }
    RNcVarCache *cache = src.cache && src.cache->isEnabled() ? src.cache : nullptr;
    const bool fetched = cache && !cache->entries().isEmpty()
                         && cache->fetch(buffer.get(), sizeof(T), v.varid, v.ndims, full);
    if (!fetched) {
        const int status = NcElement<T>::whole(src.ncid, v.varid, buffer.get());
        if (status != NC_NOERR) {
            readFailure(v, status);
            return false;
        }
        if (cache)
            cache->store(buffer.get(), sizeof(T), v.varid, v.ndims, full);
    }
    convertBuffer(buffer.get(), full.total, v, full.total, nullptr, true, out);
    return true;
}

// Values of a variable held in memory (one or two dimensions): element e
// of the hyperslab in the library's row-major order; missing outside.
class MemoryValues
{
public:
    MemoryValues(const RNetCdfFileReader &reader, const RNcVariable &v, const RNcHyperslab &h)
        : m_v(v), m_h(h)
    {
        const RNcDimension *second = v.ndims == 2 ? reader.dimension(v.dimIds[1]) : nullptr;
        m_innerLength = second ? second->fullLength : 1;
        m_innerCount = v.ndims == 2 ? std::max<int64_t>(h.count[1], 1) : 1;
    }

    double element(int64_t e) const
    {
        int64_t i = e, j = 0;
        if (m_v.ndims == 2) {
            i = e / m_innerCount;
            j = e % m_innerCount;
        }
        int64_t k = 0, inner = 0;
        if (!multiply(i, m_h.stride[0], &k) || !add(k, m_h.start[0], &k))
            return Missing;
        if (m_v.ndims == 2
            && (!multiply(k, m_innerLength, &k) || !multiply(j, m_h.stride[1], &inner)
                || !add(inner, m_h.start[1], &inner) || !add(k, inner, &k)))
            return Missing;
        return k >= 0 && k < m_v.valueCount ? m_v.values[k] : Missing;
    }

private:
    const RNcVariable &m_v;
    const RNcHyperslab &m_h;
    int64_t m_innerLength = 1;
    int64_t m_innerCount = 1;
};

bool inMemory(const RNcVariable &v)
{
    return v.values && (v.ndims == 1 || v.ndims == 2);
}

bool isText(const RNcVariable &v)
{
    return v.ncType == NC_STRING || (v.ncType == NC_CHAR && v.stringLength >= 2);
}

} // namespace

// --- Hyperslab records -----------------------------------------------------

int64_t RNetCdfFileReader::stationHyperslab(int var, RNcHyperslab &h) const
{
    const RNcVariable *v = variable(var);
    h.total = 0;
    if (!v || v->ndims < 0 || v->ndims > RNcVariable::MaxDims)
        return 0;
    for (int d = 0; d < v->ndims; ++d) {
        const RNcDimension *dim = dimension(v->dimIds[d]);
        h.start[d] = 0;
        h.count[d] = 0;
        h.stride[d] = 1;
        if (!dim)
            return 0;
        if (dim->raggedCountVar >= 0) {
            const RNcVariable *counts = variable(dim->raggedCountVar);
            const int64_t s = counts ? raggedInstance(*counts) : -1;
            if (counts && counts->values && s >= 0) {
                const double n = counts->values[s];
                h.start[d] = counts->raggedOffsets[s];
                h.count[d] = n > 0 && n < 9.0e18 ? static_cast<int64_t>(n) : 0;
            }
        } else if (dim->isLeadDim) {
            h.start[d] = dim->strtIDX;
            h.count[d] = dim->length;
            h.stride[d] = dim->incIDX;
        } else if (dim->role != RNcDimension::StringLength) {
            h.start[d] = dim->fixedIndex;
            h.count[d] = dim->length == 0 ? 0 : 1;
        } else {
            h.count[d] = dim->fullLength;
        }
    }
    const int64_t total = addressedCount(*this, *v, h.count);
    h.total = std::max<int64_t>(total, 0);
    return h.total;
}

int RNetCdfFileReader::sampleHyperslab(int var, int sample, RNcHyperslab &h) const
{
    const RNcVariable *v = variable(var);
    h.total = 0;
    if (!v || v->ndims < 0 || v->ndims > RNcVariable::MaxDims)
        return 0;
    for (int d = 0; d < v->ndims; ++d) {
        const RNcDimension *dim = dimension(v->dimIds[d]);
        h.start[d] = 0;
        h.count[d] = 1;
        h.stride[d] = 1;
        if (!dim)
            return 0;
        if (dim->isLeadDim) {
            int64_t start = -1;
            if (!multiply(dim->incIDX, sample, &start) || !add(start, dim->strtIDX, &start))
                start = -1; // beyond every file: the read reports it
            h.start[d] = start;
        } else if (dim->role == RNcDimension::StringLength) {
            h.count[d] = dim->fullLength;
        } else {
            h.start[d] = dim->fixedIndex;
        }
    }
    h.total = 1;
    return 1;
}

int64_t RNetCdfFileReader::applyValueConversion(const RNcVariable &var, int64_t n, double *values,
                                                double *firstOutside, int64_t *firstOutsideAt)
{
    if (!values)
        return 0;
    const bool hasMin = var.validMin != Missing;
    const bool hasMax = var.validMax != Missing;
    if (!hasMin && !hasMax) {
        // Without a valid range every present value takes the same
        // arithmetic: one pass without branches.
        const double scale = var.scaleFactor, offset = var.addOffset;
        const double factor = var.cnvFactor, shift = var.cnvOffset;
        if (scale == 1.0 && offset == 0.0 && factor == 1.0 && shift == 0.0) {
            // The identity: the arithmetic comes down to adding zero (which
            // turns -0 into 0 and leaves the missing value as it is), a pass
            // the compiler can vectorise.
            for (int64_t i = 0; i < n; ++i)
                values[i] += 0.0;
            return 0;
        }
        for (int64_t i = 0; i < n; ++i) {
            const double x = values[i];
            const double converted = (x * scale + offset) * factor + shift;
            values[i] = x == Missing ? x : converted;
        }
        return 0;
    }
    int64_t outside = 0;
    for (int64_t i = 0; i < n; ++i) {
        double x = values[i];
        if (x == Missing)
            continue;
        // The valid range is that of the packed values, tested before unpacking.
        if ((hasMin && x < var.validMin) || (hasMax && x > var.validMax)) {
            if (outside++ == 0) {
                if (firstOutside)
                    *firstOutside = x;
                if (firstOutsideAt)
                    *firstOutsideAt = i;
            }
            values[i] = Missing;
            continue;
        }
        x = x * var.scaleFactor + var.addOffset;
        values[i] = x * var.cnvFactor + var.cnvOffset;
    }
    return outside;
}

// --- Reading ---------------------------------------------------------------

int RNetCdfFileReader::readValues(int var, const RNcHyperslab &h, int n, double *out)
{
    const int read = readConvertedValues(var, h, n, out);
    return read > 0 ? countValid(n, out) : read;
}

int RNetCdfFileReader::readConvertedValues(int var, const RNcHyperslab &h, int n, double *out)
{
    const RNcVariable *v = variable(var);
    if (!v || !out || n <= 0 || isText(*v))
        return 0;
    const int64_t addressed = addressedCount(*this, *v, h.count);
    const bool countsMatch = addressed == n;
    if (inMemory(*v)) {
        const MemoryValues memory(*this, *v, h);
        for (int i = 0; i < n; ++i)
            out[i] = memory.element(countsMatch ? i : 0);
        return 1;
    }
    if (v->isIndexVariable) {
        fillMissing(n, out);
        return HUX::failCode(-1, QStringLiteral("netCDF variable %1: its values are not in memory")
                                     .arg(variableText(*v)));
    }
    if (readTyped(sourceOf(*this), *v, h, n, n, nullptr, countsMatch, out) < 0)
        return -1;
    double outside = Missing;
    m_outsideAt = -1;
    if (applyValueConversion(*v, n, out, &outside, &m_outsideAt) > 0) {
        m_outsideValue = outside;
        // A block of stations tells the station itself.
        if (!m_readingBlock)
            noteOutsideValidRange(*v, outside, QStringLiteral("station %1").arg(m_currentStation + 1));
    }
    return 1;
}

int RNetCdfFileReader::readLevelValues(int var, int level, int n, const int *indexMap, double *out)
{
    RNcVariable *v = variable(var);
    if (!out || n <= 0)
        return 0;
    if (!v || isText(*v) || v->ndims < 0 || v->ndims > RNcVariable::MaxDims) {
        fillMissing(n, out);
        return v ? n : 0;
    }
    RNcHyperslab h;
    for (int d = 0; d < v->ndims; ++d) {
        const int dimIndex = v->dimIds[d];
        const RNcDimension *dim = dimension(dimIndex);
        h.start[d] = 0;
        h.count[d] = 1;
        h.stride[d] = 1;
        if (!dim) {
            fillMissing(n, out);
            return requestFailure(*v);
        }
        if (dim->isLeadDim) {
            int64_t start = -1;
            if (!multiply(dim->incIDX, level, &start) || !add(start, dim->strtIDX, &start))
                start = -1;
            h.start[d] = start;
        } else if (m_stationDims.contains(dimIndex) || recordDimensionOf(dimIndex) >= 0) {
            // A dimension that follows a station dimension runs over that
            // dimension's stations.
            const RNcDimension *along = dimension(recordDimensionOf(dimIndex));
            if (!along)
                along = dim;
            h.start[d] = along->strtIDX;
            h.count[d] = along->length;
            h.stride[d] = along->incIDX;
        } else if (dim->role == RNcDimension::StringLength) {
            h.count[d] = dim->fullLength;
        } else {
            h.start[d] = dim->fixedIndex;
            h.count[d] = dim->length == 0 ? 0 : 1;
        }
    }
    h.total = addressedCount(*this, *v, h.count);
    if (h.total < 0) {
        fillMissing(n, out);
        return sizeFailure(*v);
    }
    // A variable on the lead dimension alone (a depth axis) has one value
    // per level for every station.
    if (v->ndims == 1 && h.total == 1) {
        if (!v->values)
            loadVariableValues(*v);
        if (!v->values) {
            fillMissing(n, out);
            return -1;
        }
        const double value = level >= 0 && level < v->valueCount ? v->values[level] : Missing;
        std::fill(out, out + n, value);
        return n;
    }
    if (inMemory(*v)) {
        const MemoryValues memory(*this, *v, h);
        for (int i = 0; i < n; ++i) {
            const int64_t e = indexMap ? indexMap[i] : 0;
            out[i] = e >= 0 && e < h.total ? memory.element(e) : Missing;
        }
        return n;
    }
    if (readTyped(sourceOf(*this), *v, h, h.total, n, indexMap, false, out) < 0)
        return -1;
    double outside = Missing;
    if (applyValueConversion(*v, n, out, &outside) > 0)
        noteOutsideValidRange(*v, outside, QStringLiteral("level %1").arg(level + 1));
    return n;
}

int RNetCdfFileReader::readTextValues(int var, const RNcHyperslab &h, int n, char *out)
{
    const RNcVariable *v = variable(var);
    if (!v || v->ncType != NC_CHAR || !out || n <= 0)
        return 0;
    const int64_t width = std::max(v->stringLength, 0);
    const auto clear = [&] { std::memset(out, 0, static_cast<size_t>(n) * static_cast<size_t>(width + 1)); };
    size_t start[RNcVariable::MaxDims];
    size_t count[RNcVariable::MaxDims];
    ptrdiff_t stride[RNcVariable::MaxDims];
    const int64_t strings = addressedCount(*this, *v, h.count);
    const int64_t elements = elementCount(*v, h.count);
    if (strings < 0 || elements < 0 || !libraryHyperslab(*v, h, start, count, stride)) {
        clear();
        return requestFailure(*v);
    }
    int64_t chars = 0;
    if (!multiply(std::max<int64_t>(strings, n), width, &chars)) {
        clear();
        return sizeFailure(*v);
    }
    chars = std::max(chars, elements);
    std::unique_ptr<char[]> buffer = allocate<char>(chars);
    if (!buffer) {
        clear();
        return sizeFailure(*v);
    }
    const int status = nc_get_vars_text(m_ncid, v->varid, start, count, stride, buffer.get());
    if (status != NC_NOERR) {
        clear();
        return readFailure(*v, status);
    }
    for (int i = 0; i < n; ++i) {
        const int64_t from = strings == n ? i : 0;
        char *to = out + int64_t(i) * (width + 1);
        std::memcpy(to, buffer.get() + from * width, static_cast<size_t>(width));
        to[width] = 0;
    }
    if (v->flagCharacters[0])
        checkFlagCharacters(*v, n, width, out);
    return n;
}

// --- Whole variables -------------------------------------------------------

int64_t RNetCdfFileReader::loadVariableValues(RNcVariable &var)
{
    if (var.values || var.ncType == NC_CHAR || var.ncType == NC_STRING || var.ndims < 0
        || var.ndims > RNcVariable::MaxDims)
        return 0;
    // Grids stay in the file; coordinates of two dimensions are needed whole.
    if (var.ndims >= 2 && var.varid != m_lonVar && var.varid != m_latVar && var.varid != m_timeVar)
        return 0;
    RNcHyperslab full;
    full.total = 1;
    for (int d = 0; d < var.ndims; ++d) {
        const RNcDimension *dim = dimension(var.dimIds[d]);
        if (!dim || dim->fullLength < 0 || !multiply(full.total, dim->fullLength, &full.total)) {
            sizeFailure(var);
            return 0;
        }
        full.start[d] = 0;
        full.count[d] = dim->fullLength;
        full.stride[d] = 1;
    }
    // Every value of a local classic file lies inside it (an index
    // variable counts the positions of a dimension, each of which holds at
    // least a byte): more values than that come from a damaged header.
    const int64_t valueBytes = var.isIndexVariable ? 1 : classicValueBytes(var.ncType);
    if (m_classicFileBytes > 0 && full.total > m_classicFileBytes / valueBytes) {
        HUX::failCode(-1, QStringLiteral("netCDF variable %1: %2 values, more than the file's %3 bytes hold")
                              .arg(variableText(var))
                              .arg(full.total)
                              .arg(m_classicFileBytes));
        return 0;
    }
    std::unique_ptr<double[]> values = allocate<double>(full.total);
    if (!values) {
        sizeFailure(var);
        return 0;
    }
    std::fill(values.get(), values.get() + full.total, Missing);
    if (var.isIndexVariable) {
        for (int64_t i = 0; i < full.total; ++i)
            values[i] = static_cast<double>(i);
    } else {
        const Source src = sourceOf(*this);
        bool ok = false;
        withElementType(var.ncType, [&](auto tag) {
            using T = decltype(tag);
            ok = readWholeVariable<T>(src, var, full, values.get());
        });
        if (!ok)
            return 0;
        double outside = Missing;
        int64_t at = -1;
        if (applyValueConversion(var, full.total, values.get(), &outside, &at) > 0)
            noteOutsideValidRange(var, outside, QStringLiteral("index %1").arg(at));
    }
    var.values = values.release();
    var.valueCount = full.total;
    return var.valueCount;
}

void RNetCdfFileReader::loadAllVariableValues()
{
    for (RNcVariable *v : qAsConst(m_variables)) {
        if (v)
            loadVariableValues(*v);
    }
}
