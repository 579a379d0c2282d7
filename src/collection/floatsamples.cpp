#include "floatsamples.h"

#include "missingvalues.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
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

// The missing float converts to the missing double exactly (see the
// assertion above), so the conversions need no select. Every station read
// passes all its values through floatsToDoubles, and the compiler's own
// vector code for the plain loop (a wide load split in halves) takes about
// twice as long as converting four floats per instruction straight from
// memory; so the loops are written out, sixteen floats a round.
namespace {

void convertFloatTail(double *out, const char *in, int from, int n)
{
    for (int i = from; i < n; ++i)
        out[i] = static_cast<double>(floatAt(in, i));
}

#if defined(__GNUC__) && defined(__x86_64__)
__attribute__((target("avx"))) void floatsToDoublesAvx(double *out, const char *in, int n)
{
    int i = 0;
    // Thirty-two floats a round while they last: a station's columns are
    // mostly converted in one run of hundreds, where the loop's own count
    // and jump cost a third as much as the conversions.
    for (; i + 32 <= n; i += 32) {
        const float *f = reinterpret_cast<const float *>(in + 4 * static_cast<size_t>(i));
        double *o = out + i;
        _mm256_storeu_pd(o, _mm256_cvtps_pd(_mm_loadu_ps(f)));
        _mm256_storeu_pd(o + 4, _mm256_cvtps_pd(_mm_loadu_ps(f + 4)));
        _mm256_storeu_pd(o + 8, _mm256_cvtps_pd(_mm_loadu_ps(f + 8)));
        _mm256_storeu_pd(o + 12, _mm256_cvtps_pd(_mm_loadu_ps(f + 12)));
        _mm256_storeu_pd(o + 16, _mm256_cvtps_pd(_mm_loadu_ps(f + 16)));
        _mm256_storeu_pd(o + 20, _mm256_cvtps_pd(_mm_loadu_ps(f + 20)));
        _mm256_storeu_pd(o + 24, _mm256_cvtps_pd(_mm_loadu_ps(f + 24)));
        _mm256_storeu_pd(o + 28, _mm256_cvtps_pd(_mm_loadu_ps(f + 28)));
    }
    for (; i + 16 <= n; i += 16) {
        const float *f = reinterpret_cast<const float *>(in + 4 * static_cast<size_t>(i));
        _mm256_storeu_pd(out + i, _mm256_cvtps_pd(_mm_loadu_ps(f)));
        _mm256_storeu_pd(out + i + 4, _mm256_cvtps_pd(_mm_loadu_ps(f + 4)));
        _mm256_storeu_pd(out + i + 8, _mm256_cvtps_pd(_mm_loadu_ps(f + 8)));
        _mm256_storeu_pd(out + i + 12, _mm256_cvtps_pd(_mm_loadu_ps(f + 12)));
    }
    for (; i + 4 <= n; i += 4)
        _mm256_storeu_pd(out + i, _mm256_cvtps_pd(_mm_loadu_ps(reinterpret_cast<const float *>(
                                      in + 4 * static_cast<size_t>(i)))));
    convertFloatTail(out, in, i, n);
}

// Asked once: whether the processor has the AVX instructions.
const bool HasAvx = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
}();
#endif

#if defined(__SSE2__)
void floatsToDoublesSse2(double *out, const char *in, int n)
{
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const float *f = reinterpret_cast<const float *>(in + 4 * static_cast<size_t>(i));
        const __m128 a = _mm_loadu_ps(f);
        const __m128 b = _mm_loadu_ps(f + 4);
        _mm_storeu_pd(out + i, _mm_cvtps_pd(a));
        _mm_storeu_pd(out + i + 2, _mm_cvtps_pd(_mm_movehl_ps(a, a)));
        _mm_storeu_pd(out + i + 4, _mm_cvtps_pd(b));
        _mm_storeu_pd(out + i + 6, _mm_cvtps_pd(_mm_movehl_ps(b, b)));
    }
    convertFloatTail(out, in, i, n);
}
#endif

} // namespace

void floatsToDoubles(double *out, const char *in, int n)
{
#if defined(__GNUC__) && defined(__x86_64__)
    if (HasAvx) {
        floatsToDoublesAvx(out, in, n);
        return;
    }
#endif
#if defined(__SSE2__)
    floatsToDoublesSse2(out, in, n);
#else
    convertFloatTail(out, in, 0, n);
#endif
}

namespace {

constexpr uint32_t MagnitudeBits = 0x7fffffffu;
constexpr uint32_t FloatMaxBits = 0x7f7fffffu;

// The second pass of doublesToFloats, after one whose floats reached
// FLT_MAX or beyond: answers present less the floats made missing.
int dropBeyondFloatRange(char *out, const double *in, int n, int present)
{
    const uint32_t missingBits = MissingFloatBits;
    const double floatMax = FLT_MAX;
    for (int i = 0; i < n; ++i) {
        const double magnitude = std::fabs(in[i]);
        if (magnitude > floatMax && magnitude < HUGE_VAL) {
            std::memcpy(out + 4 * static_cast<size_t>(i), &missingBits, sizeof missingBits);
            --present;
        }
    }
    return present;
}

#if defined(__GNUC__) && defined(__x86_64__)
// The rare end of doublesToFloatsAvx2, out of its way.
__attribute__((noinline)) int countAndDropBeyond(char *out, const double *in, int n, bool missing,
                                                 bool beyond)
{
    const int present = missing ? countPresentFloats(out, n) : n;
    return beyond ? dropBeyondFloatRange(out, in, n, present) : present;
}

// Eight doubles as eight floats.
__attribute__((target("avx2"), always_inline)) inline __m256 eightFloats(const double *p)
{
    const __m128 low = _mm256_cvtpd_ps(_mm256_loadu_pd(p));
    const __m128 high = _mm256_cvtpd_ps(_mm256_loadu_pd(p + 4));
    return _mm256_insertf128_ps(_mm256_castps128_ps256(low), high, 1);
}

// doublesToFloats sixteen values a round. The conversion of four doubles is
// one instruction, rounding as static_cast<float> does (under the same
// rounding mode). Both things the plain loop looks for are rare and lie at
// the ends of the float range: a missing float (-1e10) is at or below
// -1e10, and a double beyond the float range came out as an infinity or
// +-FLT_MAX. So the loop only keeps the lowest and highest float, which a
// NaN never becomes (min_ps and max_ps answer their second operand when
// the first is a NaN), and the missing floats are counted, and those
// beyond the range made missing, only when the extremes say there may be
// any. Every store converts all its values; the compiler's vector code
// for the plain loop took over three instructions a value.
//
// Where the caller asks for them (lanes not null), the lowest and highest
// floats of the lanes go to it: with none missing and none beyond the float
// range they are those of the present floats, the extremes minMaxOfFloats
// answers (see floatLanesRange).
__attribute__((target("avx2"))) int doublesToFloatsAvx2(char *__restrict out, const double *__restrict in,
                                                          int n, FloatLanes *lanes, bool *known)
{
    __m256 lowest = _mm256_set1_ps(FLT_MAX);
    __m256 highest = _mm256_set1_ps(-FLT_MAX);
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256 a = eightFloats(in + i);
        const __m256 b = eightFloats(in + i + 8);
        float *o = reinterpret_cast<float *>(out + 4 * static_cast<size_t>(i));
        _mm256_storeu_ps(o, a);
        _mm256_storeu_ps(o + 8, b);
        lowest = _mm256_min_ps(a, lowest);
        highest = _mm256_max_ps(a, highest);
        lowest = _mm256_min_ps(b, lowest);
        highest = _mm256_max_ps(b, highest);
    }
    for (; i + 4 <= n; i += 4) {
        // Four floats in the low half; the high half repeats them.
        const __m128 f = _mm256_cvtpd_ps(_mm256_loadu_pd(in + i));
        _mm_storeu_ps(reinterpret_cast<float *>(out + 4 * static_cast<size_t>(i)), f);
        const __m256 a = _mm256_insertf128_ps(_mm256_castps128_ps256(f), f, 1);
        lowest = _mm256_min_ps(a, lowest);
        highest = _mm256_max_ps(a, highest);
    }
    if (i < n) {
        // The last one to three: lanes past the end are neither read nor
        // written, and come in as zeros, which change neither extreme's test.
        alignas(32) static const int64_t wide[8] = {-1, -1, -1, -1, 0, 0, 0, 0};
        alignas(16) static const int32_t narrow[8] = {-1, -1, -1, -1, 0, 0, 0, 0};
        const int left = n - i;
        const __m256i wideMask = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(wide + 4 - left));
        const __m128i narrowMask = _mm_loadu_si128(reinterpret_cast<const __m128i *>(narrow + 4 - left));
        const __m128 converted = _mm256_cvtpd_ps(_mm256_maskload_pd(in + i, wideMask));
        _mm_maskstore_ps(reinterpret_cast<float *>(out + 4 * static_cast<size_t>(i)), narrowMask, converted);
        // The lanes past the end repeat the first float of the tail, so that
        // the extremes are of stored floats only.
        const __m128 f = _mm_blendv_ps(_mm_shuffle_ps(converted, converted, 0), converted,
                                       _mm_castsi128_ps(narrowMask));
        const __m256 a = _mm256_insertf128_ps(_mm256_castps128_ps256(f), f, 1);
        lowest = _mm256_min_ps(a, lowest);
        highest = _mm256_max_ps(a, highest);
    }
    const int maybeMissing =
        _mm256_movemask_ps(_mm256_cmp_ps(lowest, _mm256_set1_ps(MissingFloat), _CMP_LE_OQ));
    const int maybeBeyond =
        _mm256_movemask_ps(_mm256_or_ps(_mm256_cmp_ps(lowest, _mm256_set1_ps(-FLT_MAX), _CMP_LE_OQ),
                                        _mm256_cmp_ps(highest, _mm256_set1_ps(FLT_MAX), _CMP_GE_OQ)));
    if (maybeMissing || maybeBeyond)
        return countAndDropBeyond(out, in, n, maybeMissing != 0, maybeBeyond != 0);
    if (lanes) {
        _mm256_storeu_ps(lanes->low, lowest);
        _mm256_storeu_ps(lanes->high, highest);
        *known = n > 0;
    }
    return n > 0 ? n : 0;
}

const bool HasAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif

FLOAT_SAMPLE_CLONES int doublesToFloatsPlain(char *__restrict out, const double *__restrict in, int n)
{
    const uint32_t missingBits = MissingFloatBits;
    int missing = 0;
    uint32_t widest = 0;
    // -1e10 converts to the missing float by itself, and a finite double
    // beyond the float range to an infinity, or to FLT_MAX when it lies
    // within rounding of it: the loop only converts, keeps the largest
    // magnitude that came out (NaN lies above FLT_MAX) and counts the
    // missing floats, and the rare second pass turns those floats that
    // stand for finite doubles beyond the float range into the missing
    // float. NaN and infinities stay what they are.
    for (int i = 0; i < n; ++i) {
        const uint32_t stored = bitsOf<uint32_t>(static_cast<float>(in[i]));
        widest = std::max(widest, stored & MagnitudeBits);
        // A present double may round to the missing float; the count is of
        // what is stored.
        missing += stored == missingBits;
        std::memcpy(out + 4 * static_cast<size_t>(i), &stored, sizeof stored);
    }
    const int present = n > 0 ? n - missing : 0;
    return widest >= FloatMaxBits ? dropBeyondFloatRange(out, in, n, present) : present;
}

} // namespace

namespace {

// doublesToFloats of one value, as a meta value is stored: without the
// set-up of a loop.
inline int doubleToFloat(char *out, double v)
{
    const double magnitude = std::fabs(v);
    const uint32_t stored = magnitude > FLT_MAX && magnitude < HUGE_VAL ? MissingFloatBits
                                                                         : bitsOf<uint32_t>(static_cast<float>(v));
    std::memcpy(out, &stored, sizeof stored);
    return stored != MissingFloatBits;
}

} // namespace

int doublesToFloats(char *out, const double *in, int n)
{
    if (n == 1)
        return doubleToFloat(out, in[0]);
#if defined(__GNUC__) && defined(__x86_64__)
    if (HasAvx2)
        return doublesToFloatsAvx2(out, in, n, nullptr, nullptr);
#endif
    return doublesToFloatsPlain(out, in, n);
}

int doublesToFloats(char *out, const double *in, int n, FloatLanes *lanes, bool *known)
{
    *known = false;
#if defined(__GNUC__) && defined(__x86_64__)
    if (HasAvx2)
        return doublesToFloatsAvx2(out, in, n, lanes, known);
#endif
    return doublesToFloatsPlain(out, in, n);
}

bool floatLanesRange(const FloatLanes &lanes, double *min, double *max)
{
    float low = lanes.low[0];
    float high = lanes.high[0];
    for (int k = 1; k < 8; ++k) {
        low = std::min(low, lanes.low[k]);
        high = std::max(high, lanes.high[k]);
    }
    // As minMaxOfFloats bounds them: it starts from the far ends of the
    // missing value, which floats that are all NaN leave as they are.
    const double lowest = std::min(static_cast<double>(low), -HUX::MissingValue);
    const double highest = std::max(static_cast<double>(high), HUX::MissingValue);
    if (lowest == 0.0 || highest == 0.0)
        return false;
    *min = lowest;
    *max = highest;
    return true;
}

FLOAT_SAMPLE_CLONES int countPresentFloats(const char *in, int n)
{
    int count = 0;
    for (int i = 0; i < n; ++i)
        count += floatBitsAt(in, i) != MissingFloatBits;
    return count;
}

// A plain loop, which the compiler turns into vector code; built twice, for
// processors with and without 32-byte vectors.
FLOAT_SAMPLE_CLONES void addToBytes(unsigned char *out, const unsigned char *in, int n, unsigned char add)
{
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<unsigned char>(in[i] + add);
}

int settleFloatFlags(unsigned char *__restrict flags, const char *__restrict in, int n,
                     unsigned char withValue, unsigned char withoutValue)
{
    const uint32_t missingBits = MissingFloatBits;
    int i = 0;
    int missingCount = 0;
#if defined(__SSE2__)
    // Sixteen floats at a time: their compare masks narrowed to bytes pick
    // the flag and, subtracted bytewise (a mask byte is -1), count the
    // missing ones; the byte counts are summed before any can pass 255.
    const __m128i missing = _mm_set1_epi32(static_cast<int>(missingBits));
    const __m128i without = _mm_set1_epi8(static_cast<char>(withoutValue));
    const __m128i change = _mm_set1_epi8(static_cast<char>(withValue ^ withoutValue));
    const __m128i zero = _mm_setzero_si128();
    __m128i counts = zero;
    int rounds = 0;
    const auto sumCounts = [&]() {
        const __m128i sums = _mm_sad_epu8(counts, zero);
        missingCount += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
        counts = zero;
        rounds = 0;
    };
    for (; i + 16 <= n; i += 16) {
        const char *p = in + 4 * static_cast<size_t>(i);
        const __m128i a = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), missing);
        const __m128i b = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16)), missing);
        const __m128i c = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 32)), missing);
        const __m128i d = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 48)), missing);
        const __m128i isMissing = _mm_packs_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
        const __m128i out = _mm_xor_si128(without, _mm_andnot_si128(isMissing, change));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(flags + i), out);
        counts = _mm_sub_epi8(counts, isMissing);
        if (++rounds == 255)
            sumCounts();
    }
    sumCounts();
#endif
    for (; i < n; ++i) {
        const bool present = floatBitsAt(in, i) != missingBits;
        flags[i] = present ? withValue : withoutValue;
        missingCount += !present;
    }
    return n > 0 ? n - missingCount : 0;
}

namespace {

// The extremes of the present floats from i on, in order, on top of those
// given.
int minMaxInOrder(const char *in, int i, int n, double *low, double *high)
{
    const uint32_t missingBits = MissingFloatBits;
    int count = 0;
    for (; i < n; ++i) {
        if (floatBitsAt(in, i) == missingBits)
            continue;
        const double v = static_cast<double>(floatAt(in, i));
        ++count;
        if (v < *low)
            *low = v;
        if (v > *high)
            *high = v;
    }
    return count;
}

} // namespace

int minMaxOfFloats(const char *in, int n, double *min, double *max)
{
    double low = -HUX::MissingValue;
    double high = HUX::MissingValue;
    int count = 0;
    int i = 0;
#if defined(__SSE2__)
    // Four floats at a time. A missing float is made a NaN (its compare
    // mask is all ones), which neither the minimum nor the maximum takes,
    // just as a NaN sample is never taken in order: min_pd(v, low) is
    // "v < low ? v : low". The lanes' extremes are joined at the end, an
    // order in which a tie of +0 and -0 may come out as the other zero, so
    // a zero extreme is found again in order below.
    if (n >= 8) {
        const __m128i missing = _mm_set1_epi32(static_cast<int>(MissingFloatBits));
        __m128d lowA = _mm_set1_pd(low);
        __m128d lowB = lowA;
        __m128d highA = _mm_set1_pd(high);
        __m128d highB = highA;
        __m128i missingCount = _mm_setzero_si128();
        for (; i + 4 <= n; i += 4) {
            const __m128i bits = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 4 * static_cast<size_t>(i)));
            const __m128i isMissing = _mm_cmpeq_epi32(bits, missing);
            const __m128 v = _mm_castsi128_ps(_mm_or_si128(bits, isMissing));
            const __m128d a = _mm_cvtps_pd(v);
            const __m128d b = _mm_cvtps_pd(_mm_movehl_ps(v, v));
            lowA = _mm_min_pd(a, lowA);
            lowB = _mm_min_pd(b, lowB);
            highA = _mm_max_pd(a, highA);
            highB = _mm_max_pd(b, highB);
            missingCount = _mm_sub_epi32(missingCount, isMissing);
        }
        double lanes[8];
        _mm_storeu_pd(lanes, lowA);
        _mm_storeu_pd(lanes + 2, lowB);
        _mm_storeu_pd(lanes + 4, highA);
        _mm_storeu_pd(lanes + 6, highB);
        for (int k = 0; k < 4; ++k) {
            if (lanes[k] < low)
                low = lanes[k];
            if (lanes[4 + k] > high)
                high = lanes[4 + k];
        }
        int32_t missed[4];
        _mm_storeu_si128(reinterpret_cast<__m128i *>(missed), missingCount);
        count = i - (missed[0] + missed[1] + missed[2] + missed[3]);
    }
#endif
    count += minMaxInOrder(in, i, n, &low, &high);
    if (i > 0 && count > 0 && (low == 0.0 || high == 0.0)) {
        low = -HUX::MissingValue;
        high = HUX::MissingValue;
        minMaxInOrder(in, 0, n, &low, &high);
    }
    if (count == 0) {
        low = HUX::MissingValue;
        high = -HUX::MissingValue;
    }
    *min = low;
    *max = high;
    return count;
}
