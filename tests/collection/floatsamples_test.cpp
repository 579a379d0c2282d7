// The vectorised FLOAT conversions and the flag normalisation of stores,
// each held against the plain typed path it stands in for, value by value,
// at every length that leaves a vector body, a tail or both, from buffers
// at odd addresses.

#include "floatsamples.h"

#include "huxqualityflagset.h"
#include "missingvalues.h"
#include "sampleflags.h"
#include "statistics.h"
#include "typedvalues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using VT = HUXValueTypes;
// The missing value as a double; in a FLOAT column it is stored as -1e10f, which holds it exactly,
// so reading it back gives M again.
const double M = HUX::MissingValue;

// Doubles at the edges of what a FLOAT holds: the missing value and its
// neighbours that round to the missing float, the float range and just
// beyond it, denormals of both types, infinities, NaNs of both signs.
const std::vector<double> &edgeDoubles()
{
    // Floats near 1e10 lie 1024 apart, so M + 1.0 and M * (1 + 1e-9), which is 10 below M, both
    // round to the missing float and have to count as missing. 3.4028235677973366e38 lies halfway
    // between FLT_MAX and the next power of two, the point from which rounding to nearest no
    // longer gives FLT_MAX.
    static const std::vector<double> values = {
        0.0, -0.0, 1.0, -1.5, 1e-3, M, M + 1.0, M * (1 + 1e-9), -M, 1e10 + 1.0,
        FLT_MAX, -FLT_MAX, std::nextafter(double(FLT_MAX), HUGE_VAL),
        -std::nextafter(double(FLT_MAX), HUGE_VAL), 3.4028235677973366e38, 1e39, -1e300, DBL_MAX,
        -DBL_MAX, HUGE_VAL, -HUGE_VAL, std::numeric_limits<double>::quiet_NaN(),
        -std::numeric_limits<double>::quiet_NaN(), 1e-40, -1e-45, 1e-310, -4.9e-324, FLT_MIN,
        123456.789, -7.25};
    return values;
}

const std::vector<float> &edgeFloats()
{
    // The float one step from -1e10f towards zero and the positive 1e10f are present values: only
    // the exact missing float counts as missing.
    static const std::vector<float> values = {
        0.0f, -0.0f, 1.0f, -1.5f, -1e10f, std::nextafter(-1e10f, 0.0f), 1e10f, FLT_MAX, -FLT_MAX,
        std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
        1e-40f, -1e-45f, FLT_MIN, 0.1f, -7.25f};
    return values;
}

// Fills n places by walking round the edges from index shift, so each edge moves to other places
// in the run as the shift changes. With edgeDoubles() and shift 5 the first value is M, and the
// walk starts over after the last edge. The edges must not be empty and the shift must not be
// negative.
template <typename T>
std::vector<T> cycled(const std::vector<T> &edges, int n, int shift)
{
    std::vector<T> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        out[static_cast<size_t>(i)] = edges[static_cast<size_t>(i + shift) % edges.size()];
    return out;
}

// Comparing bits instead of values lets a NaN match itself and tells -0.0 from 0.0, neither of
// which == does. The type may have at most eight bytes; those a float does not fill stay zero.
template <typename T>
uint64_t bitsOf(T v)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof v);
    return bits;
}

// An exclusive bound: the loops that use it end at 69 values.
constexpr int Lengths = 70;

TEST(FloatSamples, DoublesToFloatsStoresAndCountsAsThePlainPath)
{
    for (int n = 0; n < Lengths; ++n) {
        for (int shift : {0, 5, 13}) {
            SCOPED_TRACE(testing::Message() << n << " values from edge " << shift);
            const std::vector<double> in = cycled(edgeDoubles(), n, shift);
            // One byte in, so that the floats lie unaligned.
            std::vector<char> fast(4 * static_cast<size_t>(n) + 1, 'x');
            std::vector<char> plain(4 * static_cast<size_t>(n) + 1, 'x');
            // The conversion returns how many of the values it stored are present, so a column
            // needs no second pass to be counted.
            const int present = doublesToFloats(fast.data() + 1, in.data(), n);
            // The plain path is left out for an empty run, so nothing is asked of its result
            // there.
            ASSERT_TRUE(n == 0 || doublesToStored(plain.data() + 1, in.data(), VT::FLOAT, n));
            for (int i = 0; i < n; ++i) {
                // The floats lie at odd addresses, so they are copied out with memcpy; reading
                // them through a float pointer would be undefined.
                float a, b;
                std::memcpy(&a, fast.data() + 1 + 4 * i, 4);
                std::memcpy(&b, plain.data() + 1 + 4 * i, 4);
                EXPECT_EQ(bitsOf(a), bitsOf(b)) << "value " << in[static_cast<size_t>(i)];
            }
            // The byte in front of the floats must still hold its fill: a store that rounds the
            // address down would overwrite it.
            EXPECT_EQ(fast[0], 'x');
            // Two fast counts are held against the plain one: the count taken during the
            // conversion, and a fresh count over the floats it stored.
            EXPECT_EQ(present, countStoredNonMissing(plain.data() + 1, VT::FLOAT, 4, n));
            EXPECT_EQ(present, countPresentFloats(fast.data() + 1, n));
        }
    }
}

// A single value (a meta value) takes a path of its own: every edge alone.
TEST(FloatSamples, OneValueIsStoredAsInAColumn)
{
    for (double edge : edgeDoubles()) {
        SCOPED_TRACE(testing::Message() << edge);
        char one[4], plain[4];
        const int present = doublesToFloats(one, &edge, 1);
        ASSERT_TRUE(doublesToStored(plain, &edge, VT::FLOAT, 1));
        EXPECT_EQ(std::memcmp(one, plain, 4), 0);
        EXPECT_EQ(present, countStoredNonMissing(plain, VT::FLOAT, 4, 1));
    }
}

// The vector path keeps the widest magnitude and the missing floats lane by
// lane: one edge among ordinary values must be seen in every lane, in the
// vector body and in the tail alike.
TEST(FloatSamples, OneEdgeAmongOrdinaryValuesIsSeenAtEveryPlace)
{
    // Multiples of 16 stand beside lengths that leave a rest of 1, 2, 5, 8 or 15 values after the
    // last full 16.
    for (int n : {8, 16, 17, 31, 32, 48, 50, 53}) {
        // FLT_MAX is the largest double that fits a FLOAT unchanged, and the double just above it
        // is the nearest one that does not.
        for (double edge : {M, M * (1 + 1e-9), 1e39, -1e300, DBL_MAX, HUGE_VAL,
                            std::numeric_limits<double>::quiet_NaN(), double(FLT_MAX),
                            std::nextafter(double(FLT_MAX), HUGE_VAL)}) {
            for (int at = 0; at < n; ++at) {
                SCOPED_TRACE(testing::Message() << n << " values, " << edge << " at " << at);
                std::vector<double> in(static_cast<size_t>(n));
                // Adding 0.1 gives values that a float cannot hold exactly, so the ordinary places
                // test the rounding too, while all of them stay far from the missing value.
                for (int i = 0; i < n; ++i)
                    in[static_cast<size_t>(i)] = 10.0 * i + 0.1;
                in[static_cast<size_t>(at)] = edge;
                std::vector<char> fast(4 * static_cast<size_t>(n));
                std::vector<char> plain(4 * static_cast<size_t>(n));
                const int present = doublesToFloats(fast.data(), in.data(), n);
                ASSERT_TRUE(doublesToStored(plain.data(), in.data(), VT::FLOAT, n));
                // Both buffers are compared as bytes, so the sign of a zero and the bits of a NaN
                // have to agree as well.
                EXPECT_EQ(fast, plain);
                EXPECT_EQ(present, countStoredNonMissing(plain.data(), VT::FLOAT, 4, n));
            }
        }
    }
}

TEST(FloatSamples, FloatsToDoublesReadsAsThePlainPath)
{
    for (int n = 1; n < Lengths; ++n) {
        for (int shift : {0, 4, 11}) {
            SCOPED_TRACE(testing::Message() << n << " floats from edge " << shift);
            const std::vector<float> floats = cycled(edgeFloats(), n, shift);
            // Three bytes in front put the floats at an odd address, a different offset from the
            // one byte used in the other tests.
            std::vector<char> stored(4 * static_cast<size_t>(n) + 3);
            std::memcpy(stored.data() + 3, floats.data(), 4 * static_cast<size_t>(n));
            // One double more than needed is allocated and filled with 7.0; it must still be 7.0
            // after the call, which shows that nothing is written past the nth value.
            std::vector<double> fast(static_cast<size_t>(n) + 1, 7.0);
            std::vector<double> plain(static_cast<size_t>(n), 7.0);
            floatsToDoubles(fast.data(), stored.data() + 3, n);
            ASSERT_TRUE(storedToDoubles(plain.data(), stored.data() + 3, VT::FLOAT, n));
            for (int i = 0; i < n; ++i)
                EXPECT_EQ(bitsOf(fast[static_cast<size_t>(i)]), bitsOf(plain[static_cast<size_t>(i)]))
                    << "float " << floats[static_cast<size_t>(i)];
            EXPECT_EQ(fast.back(), 7.0);
            EXPECT_EQ(countPresentFloats(stored.data() + 3, n),
                      countStoredNonMissing(stored.data() + 3, VT::FLOAT, 4, n));
        }
    }
}

// ownFlagCode() has to give in one step what flagIndex() followed by flagCode() gives in two, for
// known and unknown codes alike.
TEST(FloatSamples, OwnFlagCodeIsTheCodeOfTheFlagIndex)
{
    for (int id = HUXQualityFlagSet::HUX; id <= HUXQualityFlagSet::IODE; ++id) {
        const HUXQualityFlagSet scheme(id);
        // The loop runs over all 256 byte values. Where char is signed, those from 128 up arrive
        // as negative numbers, so a lookup indexed by the code has to cope with them.
        for (int c = 0; c < 256; ++c)
            ASSERT_EQ(scheme.ownFlagCode(static_cast<char>(c)),
                      scheme.flagCode(scheme.flagIndex(static_cast<char>(c))))
                << "scheme " << id << " code " << c;
    }
}

// What normalizeSampleFlags promises, sample by sample, through the
// scheme's own lookups: a present value keeps its flag, the missing-value
// flag too.
std::string expectedFlags(const HUXQualityFlagSet &scheme, const std::string &flags,
                          const std::vector<double> &values)
{
    std::string out = flags;
    for (size_t i = 0; i < out.size(); ++i) {
        // Going through the index and back turns a code that the scheme does not know into the one
        // it uses in its place; a code of its own comes back as the scheme writes it.
        const char normal = scheme.flagCode(scheme.flagIndex(out[i]));
        float stored = static_cast<float>(values[i]);
        // Whether a sample is missing is decided on the stored float, not on the double: M + 1.0
        // differs from M as a double but becomes -1e10f once stored, so its flag has to be the
        // missing-value flag.
        doublesToStored(&stored, &values[i], VT::FLOAT, 1);
        if (stored == -1e10f)
            out[i] = scheme.missingValueFlag();
        else
            out[i] = normal;
    }
    return out;
}

TEST(FloatSamples, NormalizedFloatFlagsMatchTheSchemeInEveryScheme)
{
    // Codes that are some scheme's own, and some that are nobody's.
    const std::string codes = "0123456789ABEHKMNPQRSTUVZ ?*<>/|x\x7f";
    for (int id = HUXQualityFlagSet::HUX; id <= HUXQualityFlagSet::IODE; ++id) {
        const HUXQualityFlagSet scheme(id);
        for (int n : {1, 2, 15, 16, 17, 33, 50, 64}) {
            // The scheme's id doubles as the shift, so the edge values meet the flags at different
            // places from one scheme to the next.
            const std::vector<double> values = cycled(edgeDoubles(), n, id);
            std::vector<float> stored(static_cast<size_t>(n));
            doublesToStored(stored.data(), values.data(), VT::FLOAT, n);
            for (size_t k = 0; k < codes.size(); ++k) {
                SCOPED_TRACE(testing::Message() << "scheme " << id << ", " << n << " samples, code '"
                                                << codes[k] << "'");
                // One flag for every sample, the import's case...
                std::string same(static_cast<size_t>(n), codes[k]);
                // The expected flags are worked out before the call, because normalizeSampleFlags
                // overwrites its input.
                std::string expected = expectedFlags(scheme, same, values);
                normalizeSampleFlags(reinterpret_cast<quint8 *>(&same[0]), scheme, stored.data(),
                                     VT::FLOAT, 4, n);
                EXPECT_EQ(same, expected);
                // The pass that also counts settles them alike.
                const int present = countStoredNonMissing(stored.data(), VT::FLOAT, 4, n);
                // A fresh run of the same code is needed, as the one above has been normalised
                // already and would no longer test the conversion of foreign codes.
                std::string counted(static_cast<size_t>(n), codes[k]);
                EXPECT_EQ(normalizeFloatFlags(reinterpret_cast<quint8 *>(&counted[0]), scheme,
                                              reinterpret_cast<const char *>(stored.data()), n),
                          present);
                EXPECT_EQ(counted, expected);
                // ...and flags that differ, one of them in the last sample.
                std::string mixed(static_cast<size_t>(n), codes[k]);
                // Every third flag is taken from further along the list: sample 0 keeps codes[k],
                // sample 3 gets codes[k + 3], and the index wraps at the end of the list.
                for (int i = 0; i < n; i += 3)
                    mixed[static_cast<size_t>(i)] = codes[(k + static_cast<size_t>(i)) % codes.size()];
                // This makes the flags differ even where the loop changes nothing: with n = 2 it
                // only sets sample 0 to codes[k] again, so the difference lies in the last sample
                // alone. With n = 1 the single flag is simply the next code.
                mixed.back() = codes[(k + 1) % codes.size()];
                expected = expectedFlags(scheme, mixed, values);
                // Copied before the first call changes the flags, so that both functions start
                // from the same input.
                std::string countedMixed = mixed;
                normalizeSampleFlags(reinterpret_cast<quint8 *>(&mixed[0]), scheme, stored.data(),
                                     VT::FLOAT, 4, n);
                EXPECT_EQ(mixed, expected);
                EXPECT_EQ(normalizeFloatFlags(reinterpret_cast<quint8 *>(&countedMixed[0]), scheme,
                                              reinterpret_cast<const char *>(stored.data()), n),
                          present);
                EXPECT_EQ(countedMixed, expected);
            }
        }
    }
}

// Runs long enough for the vector loops' partial counts to fill: every
// 13th sample missing, the edge values sprinkled over the run.
TEST(FloatSamples, LongRunsCountAsTheTypedPath)
{
    // A one-byte counter holds at most 255, so 16 such counters are full after 16 * 255 = 4080
    // samples. The lengths are exactly that, one group of 16 more, and two full rounds with a rest
    // of 21.
    for (int n : {16 * 255, 16 * 255 + 16, 2 * 16 * 255 + 21}) {
        SCOPED_TRACE(n);
        std::vector<double> in(static_cast<size_t>(n));
        const std::vector<double> edges = edgeDoubles();
        // The test for 13 comes first, so i = 1261, which is 13 * 97, is missing and not an edge.
        // Elsewhere each multiple of 97 takes the next edge: i = 97 gets edge 1, i = 194 edge 2.
        for (int i = 0; i < n; ++i)
            in[static_cast<size_t>(i)] = i % 13 == 0   ? M
                                         : i % 97 == 0 ? edges[static_cast<size_t>(i / 97) % edges.size()]
                                                       : i * 0.25;
        std::vector<char> fast(4 * static_cast<size_t>(n));
        std::vector<char> typed(4 * static_cast<size_t>(n));
        const int present = doublesToFloats(fast.data(), in.data(), n);
        ASSERT_TRUE(doublesToStored(typed.data(), in.data(), VT::FLOAT, n));
        EXPECT_EQ(fast, typed);
        // The expected count comes from the typed path and not from the pattern, since some of the
        // sprinkled edges are stored as missing too.
        const int expected = countStoredNonMissing(typed.data(), VT::FLOAT, 4, n);
        EXPECT_EQ(present, expected);
        EXPECT_EQ(countPresentFloats(fast.data(), n), expected);
        std::vector<unsigned char> flags(static_cast<size_t>(n));
        EXPECT_EQ(settleFloatFlags(flags.data(), fast.data(), n, 'v', 'm'), expected);
        // The returned count must agree with the flags written: as many 'v' as there are present
        // floats.
        EXPECT_EQ(std::count(flags.begin(), flags.end(), 'v'), expected);
    }
}

TEST(FloatSamples, SettledFlagsAndExtremesMatchThePlainPath)
{
    for (int n = 0; n < Lengths; ++n) {
        for (int shift : {0, 4, 11}) {
            SCOPED_TRACE(testing::Message() << n << " floats from edge " << shift);
            const std::vector<float> floats = cycled(edgeFloats(), n, shift);
            // Floats and flags at odd addresses, with a guard byte behind
            // the flags.
            std::vector<char> stored(4 * static_cast<size_t>(n) + 1);
            // An empty vector may hand out a null pointer, which memcpy must not be given even for
            // zero bytes.
            if (n > 0)
                std::memcpy(stored.data() + 1, floats.data(), 4 * static_cast<size_t>(n));
            // Two flags more than needed leave a guard on either side; the call gets the address
            // of the second.
            std::vector<unsigned char> flags(static_cast<size_t>(n) + 2, 'g');
            const int present = settleFloatFlags(flags.data() + 1, stored.data() + 1, n, 'v', 'm');
            EXPECT_EQ(present, countStoredNonMissing(stored.data() + 1, VT::FLOAT, 4, n));
            std::vector<double> doubles(static_cast<size_t>(n));
            if (n > 0)
                floatsToDoubles(doubles.data(), stored.data() + 1, n);
            // The flag follows from the value read back: the missing float becomes exactly M and
            // gets 'm'. A NaN equals nothing, M included, and so counts as present with 'v'.
            for (int i = 0; i < n; ++i)
                EXPECT_EQ(flags[static_cast<size_t>(i) + 1], doubles[static_cast<size_t>(i)] == M ? 'm' : 'v')
                    << "float " << floats[static_cast<size_t>(i)];
            EXPECT_EQ(flags.front(), 'g');
            EXPECT_EQ(flags.back(), 'g');

            if (n == 0)
                continue;
            double low = 0, high = 0, plainLow = 0, plainHigh = 0;
            const int count = minMaxOfFloats(stored.data() + 1, n, &low, &high);
            // M is passed as the value to leave out, so the plain search skips the same samples
            // that the fast one recognises by their stored float.
            const int plainCount = minMaxOfValues(n, doubles.data(), M, &plainLow, &plainHigh);
            EXPECT_EQ(count, plainCount);
            EXPECT_EQ(bitsOf(low), bitsOf(plainLow));
            EXPECT_EQ(bitsOf(high), bitsOf(plainHigh));
        }
    }
    // Nothing present: the empty range, as the plain path gives it.
    const float missing[3] = {-1e10f, -1e10f, -1e10f};
    double low = 0, high = 0;
    EXPECT_EQ(minMaxOfFloats(reinterpret_cast<const char *>(missing), 3, &low, &high), 0);
    // With nothing present the bounds come back as M and -M, whatever they held before; it is the
    // count of 0 that tells the caller there is no range.
    EXPECT_EQ(low, M);
    EXPECT_EQ(high, -M);
}

TEST(FloatSamples, AZeroExtremeIsTheZeroMetFirst)
{
    // +0 and -0 tie: the plain path keeps the one it meets first, wherever
    // the two lie among the other samples.
    for (int n = 8; n < 20; ++n) {
        // first is the place of +0 and second that of -0, not their order: with first = 6 and
        // second = 2 the -0 is met first and has to be the extreme.
        for (int first = 0; first < n; ++first) {
            for (int second = 0; second < n; ++second) {
                if (second == first)
                    continue;
                for (float sign : {1.0f, -1.0f}) {
                    // The sign decides which extreme is a zero: among values of 5 the zeros are
                    // the minimum, among values of -5 the maximum.
                    std::vector<float> floats(static_cast<size_t>(n), sign * 5.0f);
                    // The missing sample goes in before the zeros, so a zero that falls on the
                    // middle place replaces it and the run then has no missing sample at all.
                    floats[static_cast<size_t>(n / 2)] = -1e10f;
                    floats[static_cast<size_t>(first)] = 0.0f;
                    floats[static_cast<size_t>(second)] = -0.0f;
                    std::vector<double> doubles(floats.begin(), floats.end());
                    // The two pairs start from different numbers, so a bound that neither function
                    // writes would show up as a mismatch.
                    double low = 1, high = 1, plainLow = 2, plainHigh = 2;
                    const char *stored = reinterpret_cast<const char *>(floats.data());
                    EXPECT_EQ(minMaxOfFloats(stored, n, &low, &high),
                              minMaxOfValues(n, doubles.data(), M, &plainLow, &plainHigh));
                    // Only the bits show which zero was kept, since 0.0 == -0.0 holds.
                    EXPECT_EQ(bitsOf(low), bitsOf(plainLow)) << n << " " << first << " " << second;
                    EXPECT_EQ(bitsOf(high), bitsOf(plainHigh)) << n << " " << first << " " << second;
                }
            }
        }
    }
}

// Where a conversion tells the extremes of the floats it stored, they are
// what minMaxOfFloats finds in them, bit for bit; the floats and the count
// are those of the conversion without them.
TEST(FloatSamples, ExtremesOfAConversionAreThoseOfTheFloatsStored)
{
    std::vector<std::vector<double>> sources = {edgeDoubles()};
    for (double sign : {1.0, -1.0}) {
        std::vector<double> ordinary;
        // 41 is prime, so i * 37 % 41 gives 40 different steps in mixed order. The values run from
        // 0.5 to 50.5 before the sign is applied, and the extremes lie inside the column instead
        // of at its ends.
        for (int i = 0; i < 40; ++i)
            ordinary.push_back(sign * (0.5 + (i * 37 % 41) * 1.25));
        sources.push_back(ordinary);
    }
    // These values are as large as the missing value or larger in magnitude, yet none of them is
    // missing: -M is the positive 1e10.
    sources.push_back({3e10, 2e10, 7e10, -M});
    // Shifts 0 and 3 start the column with the NaN, shift 7 starts it with 2.5, so the NaN is met
    // both before and after the ordinary values.
    sources.push_back({std::numeric_limits<double>::quiet_NaN(), 2.5, -2.5});
    sources.push_back({std::numeric_limits<double>::quiet_NaN()});
    int told = 0;
    for (const std::vector<double> &source : sources) {
        for (int n = 0; n < Lengths; ++n) {
            for (int shift : {0, 3, 7}) {
                SCOPED_TRACE(testing::Message() << n << " values from " << shift);
                const std::vector<double> in = cycled(source, n, shift);
                std::vector<char> withRange(4 * static_cast<size_t>(n) + 1, 'x');
                std::vector<char> without(4 * static_cast<size_t>(n) + 1, 'x');
                FloatLanes lanes;
                bool known = true;
                // With the two extra arguments the conversion also reports the extremes it saw, in
                // lanes that floatLanesRange() folds into one range. The result counts only if
                // known is still true afterwards.
                const int present = doublesToFloats(withRange.data() + 1, in.data(), n, &lanes, &known);
                EXPECT_EQ(present, doublesToFloats(without.data() + 1, in.data(), n));
                EXPECT_EQ(withRange, without);
                double low = 1, high = 1;
                // Not telling the extremes is allowed: such a column is passed over here, after
                // its floats and count have been compared above.
                if (!known || !floatLanesRange(lanes, &low, &high))
                    continue;
                // Counts the columns whose extremes were really compared, so that the check at the
                // end can tell when the comparison was skipped throughout.
                ++told;
                double expectedLow = 2, expectedHigh = 2;
                minMaxOfFloats(without.data() + 1, n, &expectedLow, &expectedHigh);
                EXPECT_EQ(bitsOf(low), bitsOf(expectedLow));
                EXPECT_EQ(bitsOf(high), bitsOf(expectedHigh));
            }
        }
    }
#if defined(__GNUC__) && defined(__x86_64__)
    // The vector path tells them for columns of ordinary values.
    if (__builtin_cpu_supports("avx2")) {
        // The two ordinary sources alone give 2 * 69 * 3 = 414 columns that are not empty, so 100
        // leaves ample room for columns whose extremes are not told.
        EXPECT_GT(told, 100);
    }
#endif
}

TEST(FloatSamples, AllBytesEqualSeesADifferenceAnywhere)
{
    for (int n = 0; n < Lengths; ++n) {
        std::vector<unsigned char> bytes(static_cast<size_t>(n) + 1, '3');
        // An empty run counts as equal, and so does a run of one byte, which is why the check in
        // the loop below expects true for n == 1.
        EXPECT_TRUE(allBytesEqual(bytes.data() + 1, n)) << n;
        for (int i = 0; i < n; ++i) {
            bytes[static_cast<size_t>(i) + 1] = '4';
            EXPECT_EQ(allBytesEqual(bytes.data() + 1, n), n == 1) << n << " bytes, at " << i;
            // Put back so that only one byte differs at a time and each place is tested by itself.
            bytes[static_cast<size_t>(i) + 1] = '3';
        }
    }
}


// Flag digits into flag characters: every length about the vector widths,
// into a buffer of its own and in place, with bytes that pass 255.
TEST(FloatSamples, AddedBytesMatchThePlainSumsAtEveryLength)
{
    for (int n : {0, 1, 15, 16, 17, 31, 32, 33, 63, 64, 65, 500, 1001}) {
        SCOPED_TRACE(n);
        std::vector<unsigned char> in(static_cast<size_t>(n) + 1), out(static_cast<size_t>(n) + 1, 0xee);
        // 37 is odd, so the pattern runs through all 256 byte values before it repeats; the runs
        // of 500 and 1001 bytes contain every one of them.
        for (int i = 0; i < n; ++i)
            in[static_cast<size_t>(i)] = static_cast<unsigned char>(i * 37 + 5);
        in[static_cast<size_t>(n)] = 0x55;
        // The copy is changed in place while the input stays as it was, since the expected sums
        // are worked out from it afterwards.
        std::vector<unsigned char> inPlace = in;
        addToBytes(out.data(), in.data(), n, '0');
        addToBytes(inPlace.data(), inPlace.data(), n, '0');
        for (int i = 0; i < n; ++i) {
            // The sum is cut to one byte, so it wraps: at i = 6 the input is 227, and 227 + 48 =
            // 275 becomes 19. A saturating addition would give 255 there.
            const auto want = static_cast<unsigned char>(in[static_cast<size_t>(i)] + '0');
            ASSERT_EQ(out[static_cast<size_t>(i)], want) << i;
            ASSERT_EQ(inPlace[static_cast<size_t>(i)], want) << i;
        }
        // Nothing beyond the n bytes is touched.
        EXPECT_EQ(out[static_cast<size_t>(n)], 0xee);
        EXPECT_EQ(inPlace[static_cast<size_t>(n)], 0x55);
    }
}

} // namespace
