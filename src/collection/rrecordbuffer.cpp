/*
 * Does the work the header's inline methods leave over: growing the block, replacing the index,
 * copying, and entries outside the array. Inline append, takeEntries, useBytes and room settle the
 * common case and come here only when it does not apply. An entry holds the length in its upper 32
 * bits and the offset in its lower 32, so a present record is never negative and -1 can mark an
 * absent one. Every change of entries must advance m_entriesStamp, since holdsEntriesOf trusts
 * equal stamps to mean unchanged entries.
 */
#include "rrecordbuffer.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr int64_t absentEntry = -1;

// The lower half: length 8 at offset 16 is stored as 0x0000000800000010 and gives 16.
int entryOffset(int64_t entry)
{
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(entry) & 0xffffffffu));
}

} // namespace

// With 1000 bytes of which 900 are used, a request for 200 gives 5 x 200 + 900 = 1900, one for
// 2000 gives 3 x 2000 + 900 = 6900, and one for 20 gives 1250, the quarter more being larger than
// 1000.
int64_t RRecordBuffer::grownCapacity(int64_t capacity, int64_t used, int64_t length)
{
    constexpr int64_t limit = std::numeric_limits<int32_t>::max();
    if (length < 0 || used < 0 || used + length > limit)
        return -1;
    const int64_t k = length > capacity ? 3 : 5;
    const int64_t quarterMore = static_cast<int64_t>(static_cast<double>(capacity) * 1.25);
    // Offsets are stored in 32 bits, so the block may not outgrow that range;
    // a request that still fits gets the largest block the entries can address.
    return std::min(std::max(k * length + used, quarterMore), limit);
}

uint64_t RRecordBuffer::firstStamp()
{
    // Each buffer counts its changes from a start of its own, 2^40 apart:
    // no buffer changes its entries that often, so stamps of two buffers
    // (one made where another was freed) never meet.
    static std::atomic<uint64_t> buffers{0};
    return (buffers.fetch_add(1, std::memory_order_relaxed) + 1) << 40;
}

RRecordBuffer::RRecordBuffer()
{
    clear();
}

RRecordBuffer::RRecordBuffer(int size, int indexSize)
{
    resizeIndex(indexSize);
    if (size > 0) {
        m_block = static_cast<char *>(std::malloc(static_cast<size_t>(size)));
        // Without memory the capacity stays 0, and the first append tries to allocate again.
        m_capacity = m_block ? size : 0;
    }
    clear();
}

RRecordBuffer::RRecordBuffer(const RRecordBuffer &other)
{
    copyFrom(other);
}

RRecordBuffer &RRecordBuffer::operator=(const RRecordBuffer &other)
{
    // copyFrom frees our index and block before it reads the other's, so a self-assignment would
    // lose both.
    if (this != &other)
        copyFrom(other);
    return *this;
}

RRecordBuffer::~RRecordBuffer()
{
    std::free(m_block);
    delete[] m_index;
}

void RRecordBuffer::copyFrom(const RRecordBuffer &other)
{
    // The copy's entries were taken from no layout of ours.
    m_takenFrom = nullptr;
    resizeIndex(other.m_indexSize);
    if (m_indexSize > 0)
        std::memcpy(m_index, other.m_index, sizeof(int64_t) * static_cast<size_t>(m_indexSize));
    // Until the copy is complete, a clear must not take the entries for none.
    m_holdsEntries = true;

    std::free(m_block);
    m_block = nullptr;
    m_capacity = 0;
    if (other.m_capacity > 0) {
        m_block = static_cast<char *>(std::malloc(static_cast<size_t>(other.m_capacity)));
        if (!m_block) {
            // The entries copied above would point into a block that is not there.
            clear();
            return;
        }
        m_capacity = other.m_capacity;
    }
    m_used = other.m_used;
    m_current = other.m_current;
    m_overflow = other.m_overflow;
    m_fixed[0] = other.m_fixed[0];
    m_fixed[1] = other.m_fixed[1];
    m_holdsEntries = other.m_holdsEntries;
    if (m_used > 0 && m_block && other.m_block)
        std::memcpy(m_block, other.m_block, static_cast<size_t>(m_used));
}

void RRecordBuffer::dropEntries()
{
    for (int32_t i = 0; i < m_indexSize; ++i)
        m_index[i] = absentEntry;
    m_fixed[0] = absentEntry;
    m_fixed[1] = absentEntry;
    if (!m_overflow.isEmpty())
        m_overflow.clear();
    m_holdsEntries = false;
    ++m_entriesStamp;
}

bool RRecordBuffer::takeEntriesWithOverflow(const RRecordBuffer &layout)
{
    if (layout.m_indexSize != m_indexSize)
        return false;
    // Both without entries (a part that no variable of the shape has, on a
    // cleared buffer): nothing to take.
    if (!layout.m_holdsEntries && !m_holdsEntries) {
        // No entry changed, so the stamp stays.
        m_current = noRecord;
        noteTakenFrom(layout);
        return true;
    }
    if (m_indexSize > 0)
        std::memcpy(m_index, layout.m_index, sizeof(int64_t) * static_cast<size_t>(m_indexSize));
    m_fixed[0] = layout.m_fixed[0];
    m_fixed[1] = layout.m_fixed[1];
    if (!m_overflow.isEmpty() || !layout.m_overflow.isEmpty())
        m_overflow = layout.m_overflow;
    m_holdsEntries = layout.m_holdsEntries;
    m_current = noRecord;
    // Advanced before noteTakenFrom records it; the other way round, holdsEntriesOf would never
    // recognise the entries just taken.
    ++m_entriesStamp;
    noteTakenFrom(layout);
    return true;
}

// Replaces the array only: records -1 and -2 and the sparse ones keep their entries, which is why
// reset calls clear afterwards.
void RRecordBuffer::resizeIndex(int n)
{
    ++m_entriesStamp;
    delete[] m_index;
    m_index = nullptr;
    m_indexSize = 0;
    if (n > 0) {
        m_index = new int64_t[static_cast<size_t>(n)];
        m_indexSize = n;
        for (int i = 0; i < n; ++i)
            m_index[i] = absentEntry;
    }
}

char *RRecordBuffer::reset(int size, int indexSize)
{
    resizeIndex(indexSize);
    std::free(m_block);
    m_block = nullptr;
    m_capacity = 0;
    clear();
    if (size <= 0)
        return nullptr;
    m_block = static_cast<char *>(std::malloc(static_cast<size_t>(size)));
    if (!m_block)
        return nullptr;
    m_capacity = size;
    return m_block;
}

bool RRecordBuffer::reserve(int n)
{
    if (static_cast<int64_t>(m_used) + n <= m_capacity)
        return true;
    const int64_t grown = grownCapacity(m_capacity, m_used, n);
    if (grown < 0)
        return false;
    // Kept apart from m_block, as a failed realloc returns null but leaves the old block
    // allocated. With no block yet, realloc acts as malloc.
    char *moved = static_cast<char *>(std::realloc(m_block, static_cast<size_t>(grown)));
    if (!moved)
        return false;
    m_block = moved;
    m_capacity = static_cast<int32_t>(grown);
    return true;
}

char *RRecordBuffer::appendGrowing(int record, int length)
{
    // reserve(0) succeeds without allocating, hence the separate test for a block.
    if (length < 0 || !reserve(length) || !m_block)
        return nullptr;
    const int offset = m_used;
    setEntry(record, offset, length);
    m_used += length;
    m_current = record;
    return m_block + offset;
}

void RRecordBuffer::appendRange(int first, int last, int length)
{
    // Counted in 64 bits so that last == INT_MAX still ends the loop.
    for (int64_t r = first; r <= last; ++r)
        append(static_cast<int>(r), length);
}

char *RRecordBuffer::allocateSingle(int length)
{
    clear();
    return append(-1, length);
}

// Checked against the capacity, not the used size, and m_used does not move: a later append goes
// behind these bytes only if useBytes has counted them.
char *RRecordBuffer::placeAt(int record, int offset, int length)
{
    if (!m_block || offset < 0 || length < 0
        || static_cast<int64_t>(m_capacity) < static_cast<int64_t>(offset) + length)
        return nullptr;
    setEntry(record, offset, length);
    return m_block + offset;
}

char *RRecordBuffer::useBytesGrowing(int length)
{
    if (length < 0)
        return nullptr;
    if (length > m_used) {
        // reserve counts from the end of the used part: with 300 used, a length of 1000 asks for
        // 700 more.
        if (!reserve(length - m_used))
            return nullptr;
        m_used = length;
    }
    return m_block;
}

char *RRecordBuffer::roomGrowing(int length)
{
    if (length < 0)
        return nullptr;
    if (length > m_capacity && !reserve(length - m_used))
        return nullptr;
    return m_block;
}

void RRecordBuffer::setOverflowEntry(int record, int64_t entry)
{
    m_overflow.insert(record, entry);
}

int64_t RRecordBuffer::overflowEntry(int record) const
{
    return m_overflow.isEmpty() ? absentEntry : m_overflow.value(record, absentEntry);
}

// The record's bytes stay in the used part, and m_holdsEntries stays true even when no entry is
// left.
void RRecordBuffer::remove(int record)
{
    ++m_entriesStamp;
    if (record >= 0 && record < m_indexSize)
        m_index[record] = absentEntry;
    else if (int64_t *slot = fixedSlot(record))
        *slot = absentEntry;
    else
        m_overflow.remove(record);
}

// Goes back one record only: one appended at offset 120 with length 30 puts m_used from 150 back
// to 120, and a second call does nothing. Records -1 and -2 are negative like noRecord and are not
// taken back.
void RRecordBuffer::discardCurrent()
{
    if (m_current < 0)
        return;
    const int64_t entry = entryOf(m_current);
    if (entry < 0)
        return;
    m_used = entryOffset(entry);
    remove(m_current);
    m_current = noRecord;
}
