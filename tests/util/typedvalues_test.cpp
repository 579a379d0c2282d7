/*
 * Checks how doubles are packed into typed storage and read back. One missing marker is used on
 * the double side, while each stored type has its own, and values that an integer type cannot hold
 * turn into missing rather than wrapping. A shared round-trip helper drives most conversion tests
 * through both the array functions and the single-element reader, on deliberately unaligned
 * memory. The other tests cover filling, counting, reordering and formatting, including the types
 * that these functions refuse.
 */
#include "typedvalues.h"

#include "missingvalues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace typedvalues_test {

namespace {

using VT = HUXValueTypes;
// The missing marker for doubles; the stored markers of the numeric types read back as this value.
const double M = HUX::MissingValue;
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

TEST(ValueTypes, SizesMissingValuesDecimalsAndNames)
{
    // The size of TEXT is the length passed in, and codes without a name return that length too.
    // The INTEGER marker is -2147483646, not the smallest int, so two ordinary values lie below
    // it.
    const struct {
        int type;
        int size;
        double missing;
        int decimals;
        const char *name;
    } cases[] = {
        {VT::FLOAT, 4, -1e10, 7, "FLOAT"},
        {VT::DOUBLE, 8, -1e10, 14, "DOUBLE"},
        {VT::BYTE, 1, 255, 0, "BYTE"},
        {VT::SHORT, 2, -32768, 0, "SHORT"},
        {VT::INTEGER, 4, -2147483646, 0, "INTEGER"},
        {VT::UNSIGNED_SHORT, 2, 65535, 0, "UNSIGNED_SHORT"},
        {VT::UNSIGNED_INTEGER, 4, 4294967295.0, 0, "UNSIGNED_INTEGER"},
        {VT::SIGNED_BYTE, 1, 127, 0, "SIGNED_BYTE"},
        {VT::TEXT, 33, 0, 0, "TEXT:20"},
        {VT::INDEXED_TEXT, 4, 0, 0, "INDEXED_TEXT"},
        {VT::NCSTRING, 1, -1e10, 0, "NCSTRING"},
        {VT::UNKNOWN, 0, -1e10, 0, "UNKNOWN"},
        {9, 33, -1e10, 0, ""},
        {0, 33, -1e10, 0, ""},
        {77, 33, -1e10, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        // The lengths here and in the name check differ, so a mix-up between them would show.
        EXPECT_EQ(valueTypeSize(c.type, 33), c.size);
        EXPECT_EQ(missingValueForType(c.type), c.missing);
        EXPECT_EQ(valueTypeDecimals(c.type), c.decimals);
        EXPECT_EQ(valueTypeText(c.type, 20), QString::fromLatin1(c.name));
    }
    EXPECT_EQ(valueTypeText(VT::TEXT, 0), QStringLiteral("TEXT:0"));
}

// One value to store and the result expected after reading. A NaN as the expected result asks for
// any NaN, since NaN never equals itself.
struct ConversionCase {
    double in;
    double out; // what reads back
};

// Stores all inputs at once, reads them back as an array and then again one by one, so both ways
// of reading must agree. It returns void because the ASSERT macros need that; a failed one leaves
// only this helper, not the calling test.
void expectRoundTrip(int type, const std::vector<ConversionCase> &cases)
{
    // Length 0 is enough because the helper is used only with types of fixed size.
    const int size = valueTypeSize(type, 0);
    // The input vector starts empty and grows, but the output needs its full size up front because
    // it is written through a raw pointer.
    std::vector<double> in, out(cases.size(), 0.0);
    for (const auto &c : cases)
        in.push_back(c.in);
    // One byte in, so that multi-byte elements sit unaligned.
    std::vector<unsigned char> buffer(cases.size() * static_cast<size_t>(size) + 1, 0xAB);
    ASSERT_TRUE(doublesToStored(buffer.data() + 1, in.data(), type, static_cast<int>(in.size())));
    // The byte before the data must keep its fill value, which shows that nothing was written
    // ahead of the start.
    EXPECT_EQ(buffer[0], 0xAB);
    ASSERT_TRUE(storedToDoubles(out.data(), buffer.data() + 1, type, static_cast<int>(in.size())));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(testing::Message() << valueTypeText(type, 0).toStdString() << " " << cases[i].in);
        if (std::isnan(cases[i].out))
            EXPECT_TRUE(std::isnan(out[i]));
        else
            EXPECT_EQ(out[i], cases[i].out);
        // The index is turned into an address by the element size, which also checks the pointer
        // function at the odd address.
        const void *element = storedElementPointer(buffer.data() + 1, type, size,
                                                   static_cast<int>(cases.size()), static_cast<int>(i));
        const double single = storedValueToDouble(element, type);
        if (std::isnan(cases[i].out))
            EXPECT_TRUE(std::isnan(single));
        else
            EXPECT_EQ(single, cases[i].out);
    }
}

TEST(TypedValues, ByteConversions)
{
    // Fractions are cut towards zero, so 2.7 gives 2 and -0.5 gives 0, which is valid. 255.5 is
    // cut to 255, the marker itself, and so reads as missing.
    expectRoundTrip(VT::BYTE, {{0, 0}, {2.7, 2}, {254.9, 254}, {-0.5, 0}, {M, M},
                               // 255 is the stored missing value itself.
                               {255, M}, {255.5, M},
                               // Out of range: missing instead of 44 and 255.
                               {300, M}, {-1, M}, {256, M}, {NaN, M}, {Inf, M}, {-Inf, M}});
}

TEST(TypedValues, SignedByteConversions)
{
    // The marker is 127, so the usable range is -128 to 126. The cut comes first: -128.5 becomes
    // -128 and is kept.
    expectRoundTrip(VT::SIGNED_BYTE, {{-128, -128}, {-128.5, -128}, {126.9, 126}, {-2.7, -2},
                                      {127, M}, {128, M}, {200, M}, {-129, M}, {NaN, M}, {M, M}});
}

TEST(TypedValues, ShortConversions)
{
    // The marker takes the smallest value, which leaves -32767 to 32767.
    expectRoundTrip(VT::SHORT, {{-32767, -32767}, {32767, 32767}, {-2.7, -2}, {1.99, 1},
                                {-32768, M}, {32768, M}, {40000, M}, {-40000, M}, {NaN, M}, {M, M}});
}

TEST(TypedValues, UnsignedShortConversions)
{
    expectRoundTrip(VT::UNSIGNED_SHORT, {{0, 0}, {65534, 65534}, {65534.9, 65534}, {65535, M},
                                         {65536, M}, {70000, M}, {-1, M}, {NaN, M}, {M, M}});
}

TEST(TypedValues, IntegerConversions)
{
    // The marker lies inside the range, two above the smallest int. The two values below it must
    // survive, so a plain lower bound at the marker would be wrong.
    expectRoundTrip(VT::INTEGER, {{-2147483647, -2147483647}, {-2147483648.0, -2147483648.0},
                                  {2147483647, 2147483647}, {-3.99, -3}, {123456.7, 123456},
                                  {-2147483646, M}, {2147483648.0, M}, {3e9, M}, {-3e9, M},
                                  {NaN, M}, {Inf, M}, {M, M}});
}

TEST(TypedValues, UnsignedIntegerConversions)
{
    // 3e9 does not fit a signed 32-bit int, so the conversion must not pass through one.
    expectRoundTrip(VT::UNSIGNED_INTEGER,
                    {{0, 0}, {0.9, 0}, {4294967294.0, 4294967294.0}, {3e9, 3e9},
                     {4294967295.0, M}, {-1, M}, {5e9, M}, {NaN, M}, {M, M}});
}

TEST(TypedValues, FloatConversions)
{
    // A value comes back as the nearest float widened to double, so 1.1 is not expected to return
    // exactly. NaN and infinity are kept here, while the integer types turn them into missing.
    expectRoundTrip(VT::FLOAT, {{1.1, static_cast<double>(1.1f)}, {-2.5, -2.5}, {M, M}, {NaN, NaN},
                                {Inf, Inf}, {3.4e38, static_cast<double>(3.4e38f)},
                                // Beyond single precision: missing instead of infinity.
                                {1e39, M}, {-1e39, M}});
}

TEST(TypedValues, DoubleConversions)
{
    expectRoundTrip(VT::DOUBLE, {{1.1, 1.1}, {-1e300, -1e300}, {M, M}, {NaN, NaN}, {Inf, Inf}});
}

TEST(TypedValues, StoredBytesOfMissingValues)
{
    const double m = M;
    // Eight bytes hold the widest type used here.
    unsigned char b[8];
    ASSERT_TRUE(doublesToStored(b, &m, VT::INTEGER, 1));
    int32_t i;
    // Copying avoids reading an int through a byte buffer that may not be aligned for it.
    std::memcpy(&i, b, 4);
    // -2147483646 as a 32-bit pattern is 0x80000002.
    EXPECT_EQ(static_cast<uint32_t>(i), 0x80000002u);
    ASSERT_TRUE(doublesToStored(b, &m, VT::FLOAT, 1));
    float f;
    std::memcpy(&f, b, 4);
    EXPECT_EQ(f, -10000000000.0f);
    ASSERT_TRUE(doublesToStored(b, &m, VT::SIGNED_BYTE, 1));
    EXPECT_EQ(b[0], 127);
    ASSERT_TRUE(doublesToStored(b, &m, VT::UNSIGNED_INTEGER, 1));
    EXPECT_EQ(std::memcmp(b, "\xff\xff\xff\xff", 4), 0);
}

TEST(TypedValues, ConversionsRefuseOtherTypes)
{
    double v[2] = {1, 2};
    unsigned char b[16];
    // A known pattern makes any write by a refused conversion visible.
    std::memset(b, 0x5A, sizeof b);
    for (int type : std::initializer_list<int>{0, 9, VT::TEXT, VT::INDEXED_TEXT, VT::NCSTRING, VT::UNKNOWN}) {
        // Both directions refuse these types and leave their output alone, so the caller must
        // check the result before using the buffer.
        EXPECT_FALSE(doublesToStored(b, v, type, 2)) << type;
        EXPECT_FALSE(storedToDoubles(v, b, type, 2)) << type;
    }
    EXPECT_EQ(b[0], 0x5A);
    EXPECT_EQ(v[0], 1);
}

TEST(TypedValues, FillAndCountMissing)
{
    for (int type : {VT::FLOAT, VT::DOUBLE, VT::BYTE, VT::SHORT, VT::INTEGER, VT::UNSIGNED_SHORT,
                     VT::UNSIGNED_INTEGER, VT::SIGNED_BYTE, VT::INDEXED_TEXT}) {
        SCOPED_TRACE(type);
        // Room for five elements of the widest type, plus one byte to make the start unaligned.
        std::vector<unsigned char> b(5 * 8 + 1, 0);
        ASSERT_TRUE(fillMissingValues(b.data() + 1, type, 0, 5));
        EXPECT_EQ(countStoredNonMissing(b.data() + 1, type, 0, 5), 0);
        // Stored text indexes have no conversion to double, so for them only the count is checked.
        if (type != VT::INDEXED_TEXT) {
            std::vector<double> back(5);
            ASSERT_TRUE(storedToDoubles(back.data(), b.data() + 1, type, 5));
            for (double v : back)
                EXPECT_EQ(v, M);
            const double one = 1;
            // Overwrites the third element, at twice the element size from the start, so exactly
            // one value counts as present.
            doublesToStored(b.data() + 1 + 2 * valueTypeSize(type, 0), &one, type, 1);
            EXPECT_EQ(countStoredNonMissing(b.data() + 1, type, 0, 5), 1);
        }
    }
    std::vector<uint32_t> indexed(3, 0);
    ASSERT_TRUE(fillMissingValues(indexed.data(), VT::INDEXED_TEXT, 0, 3));
    EXPECT_EQ(indexed[1], 4294967295u);

    char text[3 * 4];
    std::memset(text, 'x', sizeof text);
    // A missing text is an empty one: its first byte is zero.
    ASSERT_TRUE(fillMissingValues(text, VT::TEXT, 4, 3));
    EXPECT_EQ(countStoredNonMissing(text, VT::TEXT, 4, 3), 0);
    // Byte 4 starts the second element, which makes it present. Byte 11 is the last of the third
    // element, whose first byte is still zero, so the count is 1.
    text[4] = 'a';
    text[11] = 'b'; // not the first byte of its element
    EXPECT_EQ(countStoredNonMissing(text, VT::TEXT, 4, 3), 1);

    unsigned char untouched[4] = {1, 2, 3, 4};
    // Types without a stored marker are refused before anything is written.
    EXPECT_FALSE(fillMissingValues(untouched, 9, 1, 4));
    EXPECT_FALSE(fillMissingValues(untouched, VT::NCSTRING, 1, 4));
    EXPECT_EQ(untouched[0], 1);
    // A count of zero succeeds without touching the buffer.
    EXPECT_TRUE(fillMissingValues(untouched, VT::BYTE, 1, 0));
    EXPECT_EQ(untouched[0], 1);
    EXPECT_EQ(countStoredNonMissing(untouched, VT::NCSTRING, 1, 4), 0);
}

TEST(TypedValues, NaNCountsAsPresent)
{
    // Only the marker means missing. NaN does not equal it, so it counts along with 2.0. The
    // marker is exact in single precision, so the float comparison holds.
    const float f[3] = {std::numeric_limits<float>::quiet_NaN(), -1e10f, 2.0f};
    EXPECT_EQ(countStoredNonMissing(f, VT::FLOAT, 0, 3), 2);
    const double d[3] = {NaN, M, 0};
    EXPECT_EQ(countNonMissing(d, 3), 2);
    // A null array counts as empty whatever length is given.
    EXPECT_EQ(countNonMissing(nullptr, 3), 0);
}

TEST(TypedValues, CountNotEqual)
{
    // The comparison respects case, so "A" differs from "a" just as "b" does.
    EXPECT_EQ(countNotEqual({"a", "b", "a", "A"}, QStringLiteral("a")), 2);
    EXPECT_EQ(countNotEqual({}, QStringLiteral("a")), 0);
}

TEST(TypedValues, TextElementsReadAsNumbers)
{
    // The reference is the C library's sscanf with "%lg".
    const char *texts[] = {" 12.5abc", "abc", "", "1e3x", "-7", "\t+0.25", "1.5e-3", ".5", "1,5", "inf", "  "};
    for (const char *t : texts) {
        // The array starts as zeros and at most 15 characters are copied, so a zero byte always
        // ends the text.
        char element[16] = {0};
        std::strncpy(element, t, sizeof element - 1);
        double expected = M;
        double parsed = 0;
        // sscanf returns the number of values read. Texts such as "abc" or only blanks read none
        // and keep the missing marker as the expected value.
        if (std::sscanf(t, "%lg", &parsed) == 1)
            expected = parsed;
        EXPECT_EQ(storedValueToDouble(element, VT::TEXT, 16), expected) << '"' << t << '"';
        // Without a width the closing zero byte ends the text, and both calls must agree.
        EXPECT_EQ(storedValueToDouble(element, VT::TEXT), expected) << '"' << t << '"';
    }
    // Eight characters and the zero byte make the width 9.
    EXPECT_EQ(storedValueToDouble(" 12.5abc", VT::TEXT, 9), 12.5);

    // A text that fills its element has no zero byte: the width ends it.
    const char packed[] = {'4', '2', '7', '9'};
    // Reading must stop at the width: 2 gives 42, although more digits follow directly in memory.
    EXPECT_EQ(storedValueToDouble(packed, VT::TEXT, 2), 42);
    EXPECT_EQ(storedValueToDouble(packed, VT::TEXT, 4), 4279);
}

TEST(TypedValues, SingleElementsOfOtherTypes)
{
    const uint32_t index = 5;
    // The index of a text is no numeric value, so it reads as missing instead of 5.
    EXPECT_EQ(storedValueToDouble(&index, VT::INDEXED_TEXT), M);
    EXPECT_EQ(storedValueToDouble(&index, 9), M);
    EXPECT_EQ(storedValueToDouble(&index, 0), M);
    EXPECT_EQ(storedValueToDouble(&index, VT::NCSTRING), M);
    EXPECT_EQ(storedValueToDouble(nullptr, VT::FLOAT), M);
    EXPECT_EQ(storedValueToDouble(&index, VT::UNSIGNED_INTEGER), 5);
}

TEST(TypedValues, ElementPointers)
{
    char buffer[64];
    // The address is the index times the element size, here 3 times 8. The size argument matters
    // only for TEXT, where index 2 with width 7 gives offset 14.
    EXPECT_EQ(storedElementPointer(buffer, VT::DOUBLE, 0, 4, 3), buffer + 24);
    EXPECT_EQ(storedElementPointer(buffer, VT::SHORT, 0, 4, 1), buffer + 2);
    EXPECT_EQ(storedElementPointer(buffer, VT::TEXT, 7, 4, 2), buffer + 14);
    EXPECT_EQ(storedElementPointer(buffer, VT::INDEXED_TEXT, 0, 4, 2), buffer + 8);
    // Valid indexes run from 0 to one less than the count, so 4 of 4 gives a null pointer.
    EXPECT_EQ(storedElementPointer(buffer, VT::BYTE, 0, 4, 4), nullptr);
    EXPECT_EQ(storedElementPointer(buffer, VT::BYTE, 0, 4, -1), nullptr);
    EXPECT_EQ(storedElementPointer(buffer, VT::NCSTRING, 0, 4, 0), nullptr);
    EXPECT_EQ(storedElementPointer(buffer, 9, 0, 4, 0), nullptr);
    EXPECT_EQ(storedElementPointer(static_cast<void *>(nullptr), VT::BYTE, 0, 4, 0), nullptr);
}

TEST(TypedValues, ReorderMovesElementsAndFlags)
{
    // Each entry names the old position whose element moves here: place 0 takes old element 2. The
    // inverse order would give 11, 13, 10, 12, so the checks below tell the two directions apart.
    const int order[4] = {2, 0, 3, 1};
    for (int type : {VT::FLOAT, VT::DOUBLE, VT::BYTE, VT::SHORT, VT::INTEGER, VT::UNSIGNED_SHORT,
                     VT::UNSIGNED_INTEGER, VT::SIGNED_BYTE}) {
        SCOPED_TRACE(type);
        const double in[4] = {10, 11, 12, 13};
        std::vector<unsigned char> b(4 * 8 + 1);
        ASSERT_TRUE(doublesToStored(b.data() + 1, in, type, 4));
        // The flags belong to the elements and must move in the same order, which gives "cadb".
        quint8 flags[4] = {'a', 'b', 'c', 'd'};
        ASSERT_TRUE(reorderStoredValues(b.data() + 1, type, flags, 4, valueTypeSize(type, 0), order));
        double out[4];
        ASSERT_TRUE(storedToDoubles(out, b.data() + 1, type, 4));
        EXPECT_EQ(out[0], 12);
        EXPECT_EQ(out[1], 10);
        EXPECT_EQ(out[2], 13);
        EXPECT_EQ(out[3], 11);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(flags), 4), "cadb");
    }

    // Four elements of 4 bytes; the literal's own closing zero completes the last one.
    char text[] = "aaa\0bbb\0ccc\0ddd";
    // The flags are optional and may be null.
    ASSERT_TRUE(reorderStoredValues(text, VT::TEXT, nullptr, 4, 4, order));
    EXPECT_EQ(std::string(text, 15), std::string("ccc\0aaa\0ddd\0bbb", 15));

    uint32_t indexed[4] = {100, 101, 102, 103};
    ASSERT_TRUE(reorderStoredValues(indexed, VT::INDEXED_TEXT, nullptr, 4, 4, order));
    EXPECT_EQ(indexed[0], 102u);
    EXPECT_EQ(indexed[3], 101u);
}

TEST(TypedValues, ReorderOfOtherTypesStillMovesFlags)
{
    const int order[3] = {1, 2, 0};
    unsigned char values[3] = {1, 2, 3};
    quint8 flags[3] = {'x', 'y', 'z'};
    // The values cannot be moved for this type and the call reports failure, but the flags have
    // been reordered by then. A caller must not take false to mean that nothing changed.
    EXPECT_FALSE(reorderStoredValues(values, 9, flags, 3, 1, order));
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(flags), 3), "yzx");
}

TEST(TypedValues, ReorderRejectsAnOrderOutsideTheElements)
{
    // 3 lies outside the valid positions 0 to 2. The order has to be checked before the first
    // move, so that neither values nor flags end up partly reordered.
    const int order[3] = {0, 3, 1};
    unsigned char values[3] = {1, 2, 3};
    quint8 flags[3] = {'x', 'y', 'z'};
    EXPECT_FALSE(reorderStoredValues(values, VT::BYTE, flags, 3, 1, order));
    EXPECT_EQ(values[1], 2);
    EXPECT_EQ(flags[1], 'y');
}

TEST(TypedValues, FormatTypedValue)
{
    // FLOAT and DOUBLE round to the given decimals, so -0.126 gives "-0.13". Integer types cut the
    // fraction and ignore the decimals, so 200.7 gives "200". A stored marker such as 65535 is
    // printed as a number, since only the double marker counts as missing here. NaN or a value far
    // outside the range gives an empty text for INTEGER.
    const struct {
        double v;
        int type;
        int decimals;
        const char *text;
    } cases[] = {
        {1.5, VT::FLOAT, 3, "1.500"},
        {-0.126, VT::DOUBLE, 2, "-0.13"},
        {1234567.26, VT::DOUBLE, 1, "1234567.3"},
        {2.0, VT::DOUBLE, 0, "2"},
        {3.99, VT::SHORT, 0, "3"},
        {-3.99, VT::INTEGER, 0, "-3"},
        {-128, VT::SIGNED_BYTE, 0, "-128"},
        {200.7, VT::BYTE, 5, "200"},
        {4294967294.0, VT::UNSIGNED_INTEGER, 0, "4294967294"},
        {65535, VT::UNSIGNED_SHORT, 0, "65535"},
        // Unsigned types write the 32-bit pattern of the truncated value.
        {-1, VT::UNSIGNED_INTEGER, 0, "4294967295"},
        {5, VT::TEXT, 0, ""},
        {5, VT::INDEXED_TEXT, 0, ""},
        {5, 9, 0, ""},
        {NaN, VT::INTEGER, 0, ""},
        {1e300, VT::INTEGER, 0, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatTypedValue(c.v, c.type, c.decimals), QString::fromLatin1(c.text))
            << c.v << " type " << c.type;
    // The double marker gives an empty text whatever the type code, including the types that have
    // no numeric form.
    for (int type : {1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 51, 32768})
        EXPECT_TRUE(formatTypedValue(M, type, 3).isEmpty()) << type;
}

} // namespace

} // namespace typedvalues_test
