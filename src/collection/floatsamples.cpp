#include "floatsamples.h"

#include "missingvalues.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// This file is built without trapping-math (see CMakeLists.txt): the loops
// convert every element and then select, and only without it may the
// compiler turn such a select into vector code. The program never reads the
// floating-point exception flags.

#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
#define FLOAT_SAMPLE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define FLOAT_SAMPLE_CLONES
#endif

namespace {

constexpr float MissingFloat = -1e10f;
static_assert(static_cast<double>(MissingFloat) == HUX::MissingValue, "one missing value");

template <typename To, typename From>
inline To bitsOf(From v)
{
    static_assert(sizeof(To) == sizeof(From), "same width");
    To bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

const uint32_t MissingFloatBits = bitsOf<uint32_t>(MissingFloat);
const int64_t MissingDoubleBits = bitsOf<int64_t>(HUX::MissingValue);
// Magnitudes are compared as bit patterns: above FLT_MAX and below infinity
// is a finite double that no float holds; NaN lies above infinity.
const int64_t FloatMaxBits = bitsOf<int64_t>(static_cast<double>(FLT_MAX));
const int64_t InfinityBits = bitsOf<int64_t>(HUGE_VAL);

inline uint32_t floatBitsAt(const char *in, int i)
{
    uint32_t v;
    std::memcpy(&v, in + 4 * static_cast<size_t>(i), sizeof v);
    return v;
}

inline float floatAt(const char *in, int i)
{
    float v;
    std::memcpy(&v, in + 4 * static_cast<size_t>(i), sizeof v);
    return v;
}

} // namespace

FLOAT_SAMPLE_CLONES void floatsToDoubles(double *__restrict out, const char *__restrict in, int n)
{
    const uint32_t missingBits = MissingFloatBits;
    for (int i = 0; i < n; ++i) {
        const double converted = static_cast<double>(floatAt(in, i));
        out[i] = floatBitsAt(in, i) == missingBits ? HUX::MissingValue : converted;
    }
}

FLOAT_SAMPLE_CLONES int doublesToFloats(char *__restrict out, const double *__restrict in, int n)
{
    const uint32_t missingBits = MissingFloatBits;
    const int64_t missingDouble = MissingDoubleBits;
    const int64_t floatMax = FloatMaxBits;
    const int64_t infinity = InfinityBits;
    int present = 0;
    for (int i = 0; i < n; ++i) {
        const int64_t bits = bitsOf<int64_t>(in[i]);
        const int64_t magnitude = bits & INT64_MAX;
        // Converted before the verdict, so that the loop has no branch; a
        // double beyond the float range converts to an infinity that the
        // select then drops.
        const uint32_t converted = bitsOf<uint32_t>(static_cast<float>(in[i]));
        const bool missing = (bits == missingDouble) | ((magnitude > floatMax) & (magnitude < infinity));
        const uint32_t stored = missing ? missingBits : converted;
        // A present double may round to the missing float; the count is of
        // what is stored.
        present += stored != missingBits;
        std::memcpy(out + 4 * static_cast<size_t>(i), &stored, sizeof stored);
    }
    return present;
}

FLOAT_SAMPLE_CLONES int countPresentFloats(const char *in, int n)
{
    int count = 0;
    for (int i = 0; i < n; ++i)
        count += floatBitsAt(in, i) != MissingFloatBits;
    return count;
}

void settleFloatFlags(unsigned char *__restrict flags, const char *__restrict in, int n,
                      unsigned char withValue, unsigned char withoutValue)
{
    const uint32_t missingBits = MissingFloatBits;
    int i = 0;
#if defined(__SSE2__)
    // Sixteen floats at a time: their compare masks narrowed to bytes pick
    // the flag.
    const __m128i missing = _mm_set1_epi32(static_cast<int>(missingBits));
    const __m128i without = _mm_set1_epi8(static_cast<char>(withoutValue));
    const __m128i change = _mm_set1_epi8(static_cast<char>(withValue ^ withoutValue));
    for (; i + 16 <= n; i += 16) {
        const char *p = in + 4 * static_cast<size_t>(i);
        const __m128i a = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), missing);
        const __m128i b = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16)), missing);
        const __m128i c = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 32)), missing);
        const __m128i d = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 48)), missing);
        const __m128i isMissing = _mm_packs_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
        const __m128i out = _mm_xor_si128(without, _mm_andnot_si128(isMissing, change));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(flags + i), out);
    }
#endif
    for (; i < n; ++i)
        flags[i] = floatBitsAt(in, i) != missingBits ? withValue : withoutValue;
}

bool allBytesEqual(const unsigned char *bytes, int n)
{
    // Each byte equal to the one after it.
    return n <= 1 || std::memcmp(bytes, bytes + 1, static_cast<size_t>(n - 1)) == 0;
}

FLOAT_SAMPLE_CLONES int minMaxOfFloats(const char *in, int n, double *min, double *max)
{
    const uint32_t missingBits = MissingFloatBits;
    double low = -HUX::MissingValue;
    double high = HUX::MissingValue;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (floatBitsAt(in, i) == missingBits)
            continue;
        const double v = static_cast<double>(floatAt(in, i));
        ++count;
        if (v < low)
            low = v;
        if (v > high)
            high = v;
    }
    if (count == 0) {
        low = HUX::MissingValue;
        high = -HUX::MissingValue;
    }
    *min = low;
    *max = high;
    return count;
}
