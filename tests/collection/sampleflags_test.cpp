/*
 * Checks how two samples are merged into one and how quality flags are brought in line with the
 * presence of values. mergeSampleValue works in place on an accumulated value, error and flag,
 * while normalizeSampleFlags rewrites a flag array by looking at a typed value buffer. The buffers
 * are made with doublesToStored and fillMissingValues, so those have to agree with
 * normalizeSampleFlags on how each type marks a missing value. The flag codes depend on the scheme
 * given to HUXQualityFlagSet.
 */
#include "sampleflags.h"

#include "huxqualityflagset.h"
#include "missingvalues.h"
#include "typedvalues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using VT = HUXValueTypes;
const double M = HUX::MissingValue;

TEST(MergeSampleValue, AveragesValuesAndCombinesErrors)
{
    const HUXQualityFlagSet hux(HUXQualityFlagSet::HUX);
    double v = 10, acc = 20, e = 0.3, accE = 0.4;
    quint8 f = '0', accF = '0';
    // The values give (10 + 20) / 2 = 15 and the errors sqrt(0.3² + 0.4²) / 1.4 = 0.5 / 1.4, about
    // 0.357.
    EXPECT_EQ(mergeSampleValue(&v, &acc, &e, &accE, &f, &accF, hux), 0);
    EXPECT_DOUBLE_EQ(acc, 15);
    EXPECT_DOUBLE_EQ(accE, 0.5 / 1.4);
    EXPECT_EQ(accF, '0');
}

TEST(MergeSampleValue, MissingValues)
{
    const HUXQualityFlagSet argo(HUXQualityFlagSet::ARGO);
    double v = M, acc = 5, e = 1, accE = 2;
    quint8 f = '4', accF = '1';
    // A missing new value contributes nothing: its flag '4' is worse than '1' and still does not
    // get through.
    EXPECT_EQ(mergeSampleValue(&v, &acc, &e, &accE, &f, &accF, argo), 0);
    EXPECT_EQ(acc, 5);
    EXPECT_EQ(accE, 2);
    EXPECT_EQ(accF, '1');

    // A missing accumulated value takes the new value, flag and error.
    v = 7;
    acc = M;
    accE = M;
    f = '3';
    // The result is 1 when the accumulated value goes from missing to present and 0 when it was
    // present already or stays as it was.
    EXPECT_EQ(mergeSampleValue(&v, &acc, &e, &accE, &f, &accF, argo), 1);
    EXPECT_EQ(acc, 7);
    EXPECT_EQ(accE, 1);
    EXPECT_EQ(accF, '3');

    // Without errors only values and flags change.
    v = 9;
    acc = M;
    EXPECT_EQ(mergeSampleValue(&v, &acc, nullptr, nullptr, &f, &accF, argo), 1);
    EXPECT_EQ(acc, 9);
    v = 11;
    EXPECT_EQ(mergeSampleValue(&v, &acc, nullptr, nullptr, &f, &accF, argo), 0);
    EXPECT_EQ(acc, 10);
}

TEST(MergeSampleValue, ErrorsWhenOneSideHasNone)
{
    const HUXQualityFlagSet hux(HUXQualityFlagSet::HUX);
    quint8 f = '0', accF = '0';
    double v = 1, acc = 3, e = 0.2, accE = M;
    mergeSampleValue(&v, &acc, &e, &accE, &f, &accF, hux);
    // The only known error is taken over undivided: 0.2, not 0.2 / 1.4.
    EXPECT_EQ(accE, 0.2);

    // A missing new error keeps the accumulated one instead of turning it
    // into sqrt(a² + 1e20) / 1.4.
    e = M;
    accE = 0.4;
    mergeSampleValue(&v, &acc, &e, &accE, &f, &accF, hux);
    EXPECT_EQ(accE, 0.4);
}

TEST(MergeSampleValue, WorseFlagWinsInTheGenericScheme)
{
    // The flags are compared by their generic meaning, but the result is a code of the scheme
    // itself. Both values are present below, since a missing one would decide the flag without a
    // comparison.
    const struct {
        int scheme;
        quint8 newFlag, accFlag, result;
    } cases[] = {
        {HUXQualityFlagSet::HUX, '8', '0', '8'},
        {HUXQualityFlagSet::HUX, '0', '8', '8'},
        {HUXQualityFlagSet::HUX, '4', '1', '4'},
        // GTSPP "1" and "2" are both good in the generic scheme: the new code wins.
        {HUXQualityFlagSet::GTSPP, '2', '1', '2'},
        {HUXQualityFlagSet::GTSPP, '1', '4', '4'},
        // BODC "K" (generic 8) beats the blank good flag.
        {HUXQualityFlagSet::BODC, 'K', ' ', 'K'},
        {HUXQualityFlagSet::BODC, ' ', 'K', 'K'},
    };
    for (const auto &c : cases) {
        const HUXQualityFlagSet set(c.scheme);
        double v = 1, acc = 2;
        quint8 f = c.newFlag, accF = c.accFlag;
        mergeSampleValue(&v, &acc, nullptr, nullptr, &f, &accF, set);
        EXPECT_EQ(accF, c.result) << c.scheme << " '" << c.newFlag << "' into '" << c.accFlag << "'";
    }
}

TEST(NormalizeSampleFlags, FlagsFollowThePresenceOfValues)
{
    // ARGO: default "0", missing-value flag "9".
    const HUXQualityFlagSet argo(HUXQualityFlagSet::ARGO);
    const double values[] = {1.0, M, 2.0, std::numeric_limits<double>::quiet_NaN(), 3.0, M};
    std::vector<unsigned char> stored(sizeof(float) * 6);
    ASSERT_TRUE(doublesToStored(stored.data(), values, VT::FLOAT, 6));
    // present/good, missing/good, present/missing flag (kept: the source
    // said so of a value it gave), NaN/unknown code, present/bad,
    // missing/unknown code
    quint8 flags[] = {'1', '1', '9', 'Z', '4', 'Z'};
    // The NaN sample counts as present: its unknown 'Z' becomes the default '0', while the same
    // 'Z' on the missing last sample becomes '9'.
    normalizeSampleFlags(flags, argo, stored.data(), VT::FLOAT, 4, 6);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(flags), 6), "1990" "49");
}

TEST(NormalizeSampleFlags, EveryBufferType)
{
    const HUXQualityFlagSet hux(HUXQualityFlagSet::HUX);
    for (int type : {VT::FLOAT, VT::DOUBLE, VT::BYTE, VT::SHORT, VT::INTEGER, VT::UNSIGNED_SHORT,
                     VT::UNSIGNED_INTEGER, VT::SIGNED_BYTE, VT::INDEXED_TEXT}) {
        SCOPED_TRACE(type);
        // Room for three values of 8 bytes, the widest type in the list. Only the middle one is
        // then given a value, so its neighbours show a wrong element size or offset.
        std::vector<unsigned char> b(3 * 8);
        ASSERT_TRUE(fillMissingValues(b.data(), type, 0, 3));
        const double one = 1;
        if (type == VT::INDEXED_TEXT) {
            const uint32_t id = 7;
            std::memcpy(b.data() + 4, &id, 4);
        } else {
            doublesToStored(b.data() + valueTypeSize(type, 0), &one, type, 1);
        }
        quint8 flags[3] = {'0', '1', '8'};
        normalizeSampleFlags(flags, hux, b.data(), type, 0, 3);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(flags), 3), "111");
        quint8 more[3] = {'4', '4', '4'};
        // The run above ends in '1' for each sample, so it cannot tell present from missing. Here
        // the present middle sample keeps '4' and the missing ones turn to '1'.
        normalizeSampleFlags(more, hux, b.data(), type, 0, 3);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(more), 3), "141");
    }

    // Three texts of 4 bytes each: "abc", an empty one and "xyz". The empty text counts as
    // missing, so only the middle flag becomes '1'.
    char text[] = "abc\0\0\0\0\0xyz\0";
    quint8 flags[3] = {'8', '8', '8'};
    normalizeSampleFlags(flags, hux, text, VT::TEXT, 4, 3);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(flags), 3), "818");
}

// The buffer holds the numbers 1 and 2, yet for these types no value counts as present, and both
// the good and the bad flag give way to '9'.
TEST(NormalizeSampleFlags, TypesWithoutBuffersMarkEveryFlagMissing)
{
    const HUXQualityFlagSet gtspp(HUXQualityFlagSet::GTSPP);
    const double values[] = {1, 2};
    for (int type : std::initializer_list<int>{9, VT::NCSTRING, VT::UNKNOWN}) {
        quint8 flags[2] = {'1', '4'};
        normalizeSampleFlags(flags, gtspp, values, type, 8, 2);
        EXPECT_EQ(flags[0], '9') << type;
        EXPECT_EQ(flags[1], '9') << type;
    }
}

} // namespace

namespace {

// Long columns are judged in chunks; every sample across the chunk
// boundaries gets its own verdict.
TEST(NormalizeSampleFlags, LongColumnsAcrossChunks)
{
    const HUXQualityFlagSet argo(HUXQualityFlagSet::ARGO);
    const int n = 1500;
    std::vector<double> values(n);
    std::vector<quint8> flags(n);
    std::string expected;
    const char codes[] = {'1', '9', 'Z', '4'};
    for (int i = 0; i < n; ++i) {
        // The periods 7 and 4 share no factor, so each code meets both missing and present
        // samples. Samples 511 and 512 fall outside the period (511 % 7 = 0, 512 % 7 = 1) and are
        // added to have a missing value on either side of 512.
        const bool missing = i % 7 == 3 || i == 511 || i == 512;
        values[i] = missing ? M : i;
        flags[i] = static_cast<quint8>(codes[i % 4]);
        // ARGO: default "0", missing-value flag "9"; an unknown code is the default.
        const char normal = codes[i % 4] == 'Z' ? '0' : codes[i % 4];
        expected += missing ? '9' : normal;
    }
    // The largest value, 1499, fits a qint16, so no present sample is lost in the conversion.
    std::vector<unsigned char> stored(sizeof(qint16) * n);
    ASSERT_TRUE(doublesToStored(stored.data(), values.data(), VT::SHORT, n));
    normalizeSampleFlags(flags.data(), argo, stored.data(), VT::SHORT, 2, n);
    EXPECT_EQ(std::string(flags.begin(), flags.end()), expected);
}

} // namespace
