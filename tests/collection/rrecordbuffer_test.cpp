/*
 * Checks a buffer that keeps records of varying length in one growing block and finds them by
 * number through offsets into it. Numbers within the index array are looked up there, while
 * negative ones and those beyond it go to an overflow map; both kinds share the block. Appending
 * takes space at the used end, whereas placing an entry leaves the used size alone. A buffer can
 * also take over the entries of another one, its layout, without taking its bytes. Pointers into
 * the block hold until it is reallocated, so the tests compare offsets from its start wherever it
 * may move.
 */
#include "rrecordbuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <new>

namespace {

// One row of the growth rule; the failure message shows the first three fields as C, U and n.
struct GrowthCase
{
    int64_t capacity;
    int64_t used;
    int64_t request;
    int64_t expected;
};

TEST(RRecordBufferGrowth, FollowsTheGrowthRule)
{
    // The larger of two candidates wins: C plus a quarter, or a multiple of n plus U. The factor
    // is 3 when n exceeds C and 5 otherwise. In the second row 5 x 25 + 10 = 135 beats 37.5.
    const GrowthCase cases[] = {
        {0, 0, 10, 30},         // request larger than the block: 3 x n + U
        {30, 10, 25, 135},      // request fits in the capacity: 5 x n + U
        {1000, 990, 20, 1250},  // a quarter more wins over 5 x 20 + 990
        {100, 0, 0, 125},
        {7, 0, 1, 8},           // 8.75 truncated toward zero
    };
    for (const GrowthCase &c : cases) {
        EXPECT_EQ(RRecordBuffer::grownCapacity(c.capacity, c.used, c.request), c.expected)
            << "C " << c.capacity << " U " << c.used << " n " << c.request;
    }
}

TEST(RRecordBufferGrowth, LargeSizesNeitherWrapNorExceedTheEntryRange)
{
    const int64_t limit = std::numeric_limits<int32_t>::max();
    // 1.25 x 1.8e9 and 3 x 1e9 both lie beyond 32 bits; in 32-bit arithmetic
    // they wrapped to negative capacities.
    EXPECT_EQ(RRecordBuffer::grownCapacity(1800000000, 1800000000, 10), limit);
    // 3 x 1000000000 + 50 is cut down to the limit of 2147483647, which still has room for the 50
    // bytes used and the request.
    EXPECT_EQ(RRecordBuffer::grownCapacity(100, 50, 1000000000), limit);
    // A request that can never be addressed is refused outright.
    EXPECT_EQ(RRecordBuffer::grownCapacity(2000000000, 2000000000, 200000000), -1);
    EXPECT_EQ(RRecordBuffer::grownCapacity(10, 0, -1), -1);
}

TEST(RRecordBuffer, AppendGrowsTheBlockOnlyWhenNeeded)
{
    RRecordBuffer b;
    EXPECT_EQ(b.capacity(), 0);
    ASSERT_NE(b.append(0, 10), nullptr);
    EXPECT_EQ(b.capacity(), 30);
    EXPECT_EQ(b.usedSize(), 10);

    char *before = b.block();
    ASSERT_NE(b.append(1, 20), nullptr); // U + n == C: no reallocation
    EXPECT_EQ(b.capacity(), 30);
    EXPECT_EQ(b.block(), before);

    // 30 used and 25 more exceed the capacity of 30, so the block grows; 25 is not larger than the
    // old capacity, which selects the factor 5.
    ASSERT_NE(b.append(2, 25), nullptr); // 5 x 25 + 30
    EXPECT_EQ(b.capacity(), 155);
    EXPECT_EQ(b.find(2), b.block() + 30);
    EXPECT_EQ(b.recordLength(2), 25);
    EXPECT_EQ(b.currentRecord(), 2);
}

TEST(RRecordBuffer, RecordsKeepTheirBytesWhenTheBlockMoves)
{
    // Starting from no capacity, the first append makes 3 x 8 = 24 bytes, which three records
    // fill. The fourth grows the block to 5 x 8 + 24 = 64, and the earlier three must come along.
    RRecordBuffer b(0, 4);
    for (int r = 0; r < 4; ++r) {
        char *p = b.append(r, 8);
        ASSERT_NE(p, nullptr);
        std::memset(p, 'a' + r, 8);
    }
    // Offsets are relative to the block, so growth keeps every record valid.
    for (int r = 0; r < 4; ++r) {
        ASSERT_NE(b.find(r), nullptr);
        EXPECT_EQ(b.find(r)[7], 'a' + r);
        EXPECT_EQ(b.find(r) - b.block(), 8 * r);
    }
}

TEST(RRecordBuffer, AllocateSingleOfZeroOnANeverAllocatedBufferIsNull)
{
    RRecordBuffer b;
    EXPECT_EQ(b.allocateSingle(0), nullptr);
    EXPECT_EQ(b.find(-1), nullptr);
    EXPECT_EQ(b.usedSize(), 0);
}

TEST(RRecordBuffer, AllocateSingleReusesTheBlock)
{
    RRecordBuffer b(100, 2);
    char *block = b.block();
    b.append(0, 40);
    // The whole block becomes one record under the number -1. Earlier entries are forgotten, and
    // since 60 fits in 100 nothing is reallocated.
    EXPECT_EQ(b.allocateSingle(60), block);
    EXPECT_EQ(b.find(0), nullptr);
    EXPECT_EQ(b.find(-1), block);
    EXPECT_EQ(b.usedSize(), 60);
    EXPECT_EQ(b.capacity(), 100);
}

TEST(RRecordBuffer, SpecialRecordsLiveInTheOverflowMap)
{
    RRecordBuffer b(64, 3);
    b.append(0, 4);
    // The index array covers 0 to 2, so -2 goes to the map, yet its bytes follow those of record 0
    // in the block.
    char *flags = b.append(-2, 5);
    ASSERT_NE(flags, nullptr);
    EXPECT_EQ(b.find(-2), b.block() + 4);
    EXPECT_EQ(b.recordLength(-2), 5);
    // A number beyond the index array goes to the map as well.
    ASSERT_NE(b.append(7, 2), nullptr);
    EXPECT_EQ(b.find(7), b.block() + 9);

    // The new entry starts at 4 + 5 + 2 = 11. The 5 bytes of the earlier one stay used, though no
    // entry points to them any more.
    b.append(-2, 3); // overwrites the earlier entry
    EXPECT_EQ(b.find(-2), b.block() + 11);
}

TEST(RRecordBuffer, DiscardCurrentTakesBackOnlyTheLastNonNegativeRecord)
{
    RRecordBuffer b(100, 4);
    b.append(0, 40);
    b.append(3, 8);
    EXPECT_EQ(b.usedSize(), 48);
    b.discardCurrent();
    EXPECT_EQ(b.usedSize(), 40);
    EXPECT_EQ(b.find(3), nullptr);
    EXPECT_NE(b.find(0), nullptr);
    // Having no current record is what stops the second discard from taking back record 0 as well.
    EXPECT_EQ(b.currentRecord(), RRecordBuffer::noRecord);
    b.discardCurrent(); // nothing left to take back
    EXPECT_EQ(b.usedSize(), 40);

    b.append(-2, 6);
    b.discardCurrent(); // current is negative: nothing happens
    EXPECT_EQ(b.usedSize(), 46);
    EXPECT_NE(b.find(-2), nullptr);
}

TEST(RRecordBuffer, RemoveDropsTheEntryButNotTheSpace)
{
    RRecordBuffer b(100, 2);
    b.append(1, 10);
    b.remove(1);
    EXPECT_EQ(b.find(1), nullptr);
    // A length of -1 means no entry, which keeps it apart from a record of zero bytes.
    EXPECT_EQ(b.recordLength(1), -1);
    // The next record starts at 10, behind the removed one: space is not reused before the buffer
    // is cleared.
    EXPECT_EQ(b.append(0, 4), b.block() + 10);
    b.append(-2, 1);
    b.remove(-2);
    EXPECT_EQ(b.find(-2), nullptr);
}

TEST(RRecordBuffer, PlaceAtRefusesRecordsBeyondTheCapacity)
{
    RRecordBuffer small(15, 2);
    // 10 + 6 = 16 is one byte more than the capacity. Placing never grows the block, and a refusal
    // leaves no entry.
    EXPECT_EQ(small.placeAt(1, 10, 6), nullptr);
    EXPECT_EQ(small.find(1), nullptr);

    RRecordBuffer b(16, 2);
    EXPECT_EQ(b.placeAt(1, 10, 6), b.block() + 10);
    EXPECT_EQ(b.usedSize(), 0);
    EXPECT_EQ(b.find(1), b.block() + 10);

    RRecordBuffer empty;
    // Zero bytes at offset 0 would pass a check of the range alone, but without a block there is
    // no address to return.
    EXPECT_EQ(empty.placeAt(0, 0, 0), nullptr);
}

TEST(RRecordBuffer, ResetReplacesBlockAndIndex)
{
    RRecordBuffer b(10, 2);
    b.append(1, 4);
    char *p = b.reset(32, 5);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(b.capacity(), 32);
    EXPECT_EQ(b.indexSize(), 5);
    EXPECT_EQ(b.find(1), nullptr);
    // Record 4 needs the new index size, and 28 + 4 ends exactly at the new capacity of 32.
    EXPECT_EQ(b.placeAt(4, 28, 4), p + 28);

    // Here null is the expected result and no sign of failure: a size of zero gives the block up.
    EXPECT_EQ(b.reset(0, 0), nullptr);
    EXPECT_EQ(b.capacity(), 0);
    EXPECT_EQ(b.block(), nullptr);
    EXPECT_EQ(b.indexSize(), 0);
}

TEST(RRecordBuffer, AppendRangePlacesEqualRecordsInTurn)
{
    RRecordBuffer b(0, 10);
    // The range includes both ends: records 2 to 5 lie at 0, 3, 6 and 9 and use 12 bytes.
    b.appendRange(2, 5, 3);
    for (int r = 2; r <= 5; ++r)
        EXPECT_EQ(b.find(r) - b.block(), 3 * (r - 2));
    EXPECT_EQ(b.find(1), nullptr);
    EXPECT_EQ(b.currentRecord(), 5);
    b.appendRange(7, 6, 3); // first > last: nothing
    EXPECT_EQ(b.usedSize(), 12);
}

// A store asks whether a buffer holds any entry before it looks up each
// variable's record in it: every way of making an entry must say so.
TEST(RRecordBuffer, HoldsEntriesOnceAnyRecordHasOne)
{
    struct Case
    {
        const char *name;
        std::function<void(RRecordBuffer &)> make;
    };
    // The rows cover both places an entry can live, the index array and the map, and a record of
    // no bytes, which still counts as an entry.
    const Case cases[] = {
        {"append", [](RRecordBuffer &b) { b.append(1, 4); }},
        {"append of no bytes", [](RRecordBuffer &b) { b.append(2, 0); }},
        {"append beyond the index", [](RRecordBuffer &b) { b.append(9, 2); }},
        {"append of the sample flags", [](RRecordBuffer &b) { b.append(-2, 2); }},
        {"allocateSingle", [](RRecordBuffer &b) { b.allocateSingle(8); }},
        {"placeAt", [](RRecordBuffer &b) { b.placeAt(0, 0, 4); }},
        {"appendRange", [](RRecordBuffer &b) { b.appendRange(0, 2, 3); }},
        {"setEntry", [](RRecordBuffer &b) { b.setEntry(1, 0, 4); }},
        {"takeEntries",
         [](RRecordBuffer &b) {
             // This layout is gone before the checks run, so the entries taken must not depend on
             // it.
             RRecordBuffer layout(64, 3);
             layout.setEntry(2, 8, 4);
             b.takeEntries(layout);
         }},
        {"assignment",
         [](RRecordBuffer &b) {
             RRecordBuffer other(64, 3);
             other.append(0, 4);
             b = other;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RRecordBuffer b(64, 3);
        EXPECT_FALSE(b.holdsEntries());
        c.make(b);
        EXPECT_TRUE(b.holdsEntries());
        b.clear();
        EXPECT_FALSE(b.holdsEntries());
        // These are the numbers the rows use, with -2, -1 and 9 among them, so a clear that
        // emptied just the index array would be noticed.
        for (int r : {-2, -1, 0, 1, 2, 9})
            EXPECT_EQ(b.find(r), nullptr) << r;
    }
    // A layout without entries leaves none behind.
    RRecordBuffer b(64, 3);
    b.append(0, 4);
    RRecordBuffer empty(64, 3);
    b.takeEntries(empty);
    EXPECT_FALSE(b.holdsEntries());
    EXPECT_EQ(b.find(0), nullptr);
}

// A reader takes the same layout for station after station; a change to
// the buffer or to the layout in between, whatever it was, must not leave
// the entries of the take before.
TEST(RRecordBuffer, TakingALayoutAgainFollowsChangesToEither)
{
    struct Case
    {
        const char *name;
        std::function<void(RRecordBuffer &buffer, RRecordBuffer &layout)> change;
    };
    // A layout sharing no entry with the one under test: it has record 3 alone, so entries left
    // over from either show up in the comparison.
    const auto other = [] {
        RRecordBuffer b(64, 4);
        b.setEntry(3, 48, 8);
        return b;
    };
    // The first row changes nothing and shows that a plain repeat gives the same entries. The
    // others change either the buffer or the layout between the two takes.
    const Case cases[] = {
        {"nothing", [](RRecordBuffer &, RRecordBuffer &) {}},
        {"bytes of the buffer", [](RRecordBuffer &b, RRecordBuffer &) { std::memset(b.block(), 7, 16); }},
        {"the buffer's used size", [](RRecordBuffer &b, RRecordBuffer &) { b.clearUsed(); b.useBytes(40); }},
        {"an entry of the layout", [](RRecordBuffer &, RRecordBuffer &l) { l.setEntry(1, 40, 4); }},
        {"a record removed from the layout", [](RRecordBuffer &, RRecordBuffer &l) { l.remove(0); }},
        {"the layout cleared", [](RRecordBuffer &, RRecordBuffer &l) { l.clear(); }},
        {"the layout assigned", [&](RRecordBuffer &, RRecordBuffer &l) { l = other(); }},
        {"the layout taking others", [&](RRecordBuffer &, RRecordBuffer &l) { l.takeEntries(other()); }},
        {"a record appended to the buffer", [](RRecordBuffer &b, RRecordBuffer &) { b.append(2, 4); }},
        {"a record of the buffer removed", [](RRecordBuffer &b, RRecordBuffer &) { b.remove(1); }},
        {"a record placed in the buffer", [](RRecordBuffer &b, RRecordBuffer &) { b.placeAt(0, 8, 4); }},
        {"the buffer cleared", [](RRecordBuffer &b, RRecordBuffer &) { b.clear(); }},
        {"the buffer assigned", [&](RRecordBuffer &b, RRecordBuffer &) { b = other(); }},
        {"the buffer reset", [](RRecordBuffer &b, RRecordBuffer &) { b.reset(64, 4); }},
        {"the buffer taking others", [&](RRecordBuffer &b, RRecordBuffer &) { b.takeEntries(other()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RRecordBuffer layout(64, 4);
        layout.setEntry(0, 0, 8);
        layout.setEntry(1, 8, 8);
        // With -2 in the map and 0 and 1 in the index array, both parts have to be taken over.
        layout.setEntry(-2, 16, 4);
        RRecordBuffer b(64, 4);
        b.useBytes(20);
        ASSERT_TRUE(b.takeEntries(layout));
        c.change(b, layout);
        // This second take is the one under test. If it were skipped because the layout looked
        // familiar, the buffer would keep what the change left in it.
        ASSERT_TRUE(b.takeEntries(layout));
        for (int r : {-2, -1, 0, 1, 2, 3})
            EXPECT_EQ(b.entry(r), layout.entry(r)) << r;
        EXPECT_EQ(b.holdsEntries(), layout.holdsEntries());
        // A take also resets the current record, even after the row that appended record 2 and so
        // made it current.
        EXPECT_EQ(b.currentRecord(), RRecordBuffer::noRecord);
    }
}

// A layout freed and another made at its place is another layout, however
// alike the two were made.
TEST(RRecordBuffer, ALayoutMadeWhereAnotherWasFreedIsTakenAnew)
{
    // Aligned storage lets two layouts live one after the other at the same address. Placement new
    // does not free them, so their destructors are called by hand.
    alignas(RRecordBuffer) unsigned char room[sizeof(RRecordBuffer)];
    RRecordBuffer *first = new (room) RRecordBuffer(64, 4);
    first->setEntry(0, 0, 8);
    RRecordBuffer b(64, 4);
    ASSERT_TRUE(b.takeEntries(*first));
    first->~RRecordBuffer();
    RRecordBuffer *second = new (room) RRecordBuffer(64, 4);
    // Both layouts are constructed alike and changed once, so neither address nor number of
    // changes tells them apart. The offset, 24 instead of 0, shows which one was taken.
    second->setEntry(0, 24, 8);
    ASSERT_TRUE(b.takeEntries(*second));
    EXPECT_EQ(b.entry(0), second->entry(0));
    EXPECT_EQ(b.find(0), b.block() + 24);
    second->~RRecordBuffer();
}

TEST(RRecordBuffer, ClearKeepsTheBlock)
{
    RRecordBuffer b(50, 3);
    b.append(0, 10);
    b.append(-2, 1);
    char *block = b.block();
    // Dropping the entries and the used size while keeping the block lets the next records be
    // written without a new allocation.
    b.clear();
    EXPECT_EQ(b.block(), block);
    EXPECT_EQ(b.capacity(), 50);
    EXPECT_EQ(b.usedSize(), 0);
    EXPECT_EQ(b.find(0), nullptr);
    EXPECT_EQ(b.find(-2), nullptr);
}

TEST(RRecordBuffer, CopiesAreIndependent)
{
    RRecordBuffer a(0, 3);
    std::memcpy(a.append(0, 4), "abcd", 4);
    std::memcpy(a.append(-2, 2), "xy", 2);

    RRecordBuffer copy(a);
    ASSERT_NE(copy.block(), a.block());
    EXPECT_EQ(copy.capacity(), a.capacity());
    EXPECT_EQ(copy.usedSize(), 6);
    // The copy carries over the current record too, here the negative one appended last.
    EXPECT_EQ(copy.currentRecord(), -2);
    EXPECT_EQ(std::memcmp(copy.find(0), "abcd", 4), 0);
    EXPECT_EQ(std::memcmp(copy.find(-2), "xy", 2), 0);

    copy.find(0)[0] = 'Z';
    // An entry added to the copy must not appear in the source, so the index has to be duplicated
    // as well as the bytes.
    copy.append(1, 4);
    EXPECT_EQ(a.find(0)[0], 'a');
    EXPECT_EQ(a.find(1), nullptr);

    RRecordBuffer assigned(5, 1);
    assigned = a;
    EXPECT_EQ(assigned.indexSize(), 3);
    EXPECT_EQ(std::memcmp(assigned.find(0), "abcd", 4), 0);
    const RRecordBuffer &same = assigned;
    // An assignment that released its own block before copying would lose the contents here.
    assigned = same; // self-assignment keeps the contents
    EXPECT_EQ(std::memcmp(assigned.find(-2), "xy", 2), 0);

    RRecordBuffer emptyCopy{RRecordBuffer()};
    EXPECT_EQ(emptyCopy.block(), nullptr);
    EXPECT_EQ(emptyCopy.find(-1), nullptr);
}

TEST(RRecordBuffer, NegativeLengthsAreRefused)
{
    RRecordBuffer b(10, 1);
    EXPECT_EQ(b.append(0, -4), nullptr);
    EXPECT_EQ(b.find(0), nullptr);
    // The end, 2 - 1 = 1, lies within the capacity, so a check of the end alone would let this
    // through. The negative offset below ends at 1 as well.
    EXPECT_EQ(b.placeAt(0, 2, -1), nullptr);
    EXPECT_EQ(b.placeAt(0, -1, 2), nullptr);
}

} // namespace
