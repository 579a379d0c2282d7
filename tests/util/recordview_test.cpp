/*
 * Checks RecordView and RecordWriter against the same packed 26-byte record in both byte orders,
 * so reader and writer are held to one layout. The fields lie at fixed offsets without padding (2
 * + 4 + 8 + 4 + 8 bytes). Accesses outside the buffer must fail through ok() and leave the data
 * alone.
 */
#include "recordview.h"

#include <gtest/gtest.h>

#include <cmath>

namespace recordview_test {

// Field values checked against python's struct module:
//   struct.pack('<hiqfd', -2, 0x01020304, -5, 1.5, -0.25)
//   struct.pack('>hiqfd', -2, 0x01020304, -5, 1.5, -0.25)
TEST(RecordViewTest, ReadsAndWritesBothByteOrders)
{
    const QByteArray little = QByteArray::fromHex(
        "feff04030201fbffffffffffffff0000c03f000000000000d0bf");
    const QByteArray big = QByteArray::fromHex(
        "fffe01020304fffffffffffffffb3fc00000bfd0000000000000");
    for (const auto &c : {std::make_pair(little, ByteOrder::Little),
                          std::make_pair(big, ByteOrder::Big)}) {
        const RecordView r(c.first, c.second);
        EXPECT_EQ(r.i16(0), -2);
        EXPECT_EQ(r.i32(2), 0x01020304);
        EXPECT_EQ(r.i64(6), -5);
        EXPECT_EQ(r.f32(14), 1.5f);
        EXPECT_EQ(r.f64(18), -0.25);
        EXPECT_TRUE(r.ok());

        // The buffer needs its full size beforehand: a write past the end is refused, as the
        // three-byte case below shows.
        QByteArray out(c.first.size(), '\0');
        RecordWriter w(&out, c.second);
        w.setI16(0, -2);
        w.setI32(2, 0x01020304);
        w.setI64(6, -5);
        w.setF32(14, 1.5f);
        w.setF64(18, -0.25);
        EXPECT_TRUE(w.ok());
        EXPECT_EQ(out.toHex(), c.first.toHex());
    }
}

TEST(RecordViewTest, FieldsOutsideTheRecordReadAsZeroAndClearOk)
{
    const QByteArray bytes("\x01\x02\x03\x04\x05", 5);
    RecordView r(bytes, ByteOrder::Little);
    EXPECT_EQ(r.u8(4), 5);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.i32(2), 0); // would need bytes 2..5
    EXPECT_FALSE(r.ok());

    RecordView huge(bytes, ByteOrder::Little);
    // Adding the width of 8 to this offset would overflow a signed 64-bit integer.
    EXPECT_EQ(huge.u64(INT64_MAX - 2), 0u); // no wrap-around in the bounds check
    EXPECT_EQ(huge.bytes(-1, 2), QByteArray());
    EXPECT_EQ(huge.pointer(3, INT64_MAX), nullptr);
    EXPECT_FALSE(huge.ok());

    QByteArray out(3, '\0');
    // Four bytes do not fit into three, and no part of the value may be written.
    RecordWriter w(&out, ByteOrder::Big);
    w.setI32(0, 7);
    EXPECT_FALSE(w.ok());
    EXPECT_EQ(out, QByteArray(3, '\0'));
}

} // namespace recordview_test
