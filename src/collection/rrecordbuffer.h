#ifndef RRECORDBUFFER_H
#define RRECORDBUFFER_H

#include <QByteArray>
#include <QMap>
#include <cstdint>
#include <cstring>

// One contiguous, growable byte block in which numbered records lie end to
// end, with an index from record number to offset and length. Whole blocks go
// to and from files in one call, so the owner lays records out in file order
// and may also declare records over bytes a read has already filled.
//
// Record numbers 0 .. indexSize()-1 are looked up in an array, the
// anonymous record -1 and the extra flag record -2 (one per station) have
// fixed slots, and all others (sparse numbers) lie in an ordered map. Pointers into the block stay valid until the next operation
// that may move or free it (append, appendRange, allocateSingle, reset,
// assignment, destruction).
class RRecordBuffer
{
public:
    static constexpr int32_t noRecord = static_cast<int32_t>(0x80000002u);

    RRecordBuffer();
    RRecordBuffer(int size, int indexSize);
    RRecordBuffer(const RRecordBuffer &other);
    RRecordBuffer &operator=(const RRecordBuffer &other);
    ~RRecordBuffer();

    // Every record absent, used size 0; block and index array stay.
    void clear()
    {
        m_used = 0;
        m_current = noRecord;
        if (m_holdsEntries)
            dropEntries();
    }
    // clear, but the entries stay for a reader that takes a whole layout
    // (takeEntries) or clears them right after: used size 0.
    void clearUsed()
    {
        m_used = 0;
        m_current = noRecord;
    }
    // Replaces the index array by one of n absent entries (none for n <= 0).
    void resizeIndex(int n);
    // New index, new block of size bytes (none for 0); null without a block.
    char *reset(int size, int indexSize);

    void setEntry(int record, int offset, int length)
    {
        const int64_t entry = static_cast<int64_t>(
            (static_cast<uint64_t>(static_cast<uint32_t>(length)) << 32) | static_cast<uint32_t>(offset));
        ++m_entriesStamp;
        m_holdsEntries = true;
        if (record >= 0 && record < m_indexSize)
            m_index[record] = entry;
        else if (int64_t *slot = fixedSlot(record))
            *slot = entry;
        else
            setOverflowEntry(record, entry);
    }
    // Takes the record entries of layout, not its bytes, so that a reader
    // lays a layout it kept over a block of the same shape; false (nothing
    // taken) when the two indexes differ in size.
    bool takeEntries(const RRecordBuffer &layout)
    {
        // Taken for every part of every station a reader reads: the entries
        // taken from the same layout before, where neither changed since,
        // are still there; and the common case, plain indexes of one size
        // and no sparse records, is kept inline.
        if (holdsEntriesOf(layout)) {
            m_current = noRecord;
            return true;
        }
        if (layout.m_indexSize != m_indexSize || !m_overflow.isEmpty() || !layout.m_overflow.isEmpty())
            return takeEntriesWithOverflow(layout);
        if (layout.m_holdsEntries || m_holdsEntries) {
            if (m_indexSize > 0)
                std::memcpy(m_index, layout.m_index, sizeof(int64_t) * static_cast<size_t>(m_indexSize));
            m_fixed[0] = layout.m_fixed[0];
            m_fixed[1] = layout.m_fixed[1];
            m_holdsEntries = layout.m_holdsEntries;
            ++m_entriesStamp;
        }
        m_current = noRecord;
        noteTakenFrom(layout);
        return true;
    }
    // A number that changes with every change of the entries, and that no
    // other buffer's entries ever had: equal stamps of one buffer mean that
    // its entries did not change in between.
    uint64_t entriesStamp() const { return m_entriesStamp; }
    // Reserves length bytes at the end of the used part, growing the block.
    char *append(int record, int length)
    {
        // A station appends a few records per variable: the common case of
        // a block with room is kept inline.
        if (length >= 0 && m_block && static_cast<int64_t>(m_used) + length <= m_capacity) {
            const int offset = m_used;
            setEntry(record, offset, length);
            m_used += length;
            m_current = record;
            return m_block + offset;
        }
        return appendGrowing(record, length);
    }
    void appendRange(int first, int last, int length);
    // One anonymous record (-1) at the start of the block.
    char *allocateSingle(int length);
    // Declares a record over bytes already in the block.
    char *placeAt(int record, int offset, int length);
    // Makes the used part at least length bytes, growing the block, so that
    // a reader can declare its records over it with setEntry in one pass
    // instead of appending them one by one; null when the block cannot grow
    // (or holds nothing for a length of 0).
    char *useBytes(int length)
    {
        if (length >= 0 && length <= m_capacity && m_block) {
            if (length > m_used)
                m_used = length;
            return m_block;
        }
        return useBytesGrowing(length);
    }
    // Makes the block at least length bytes long, keeping the used part
    // and the records, for a reader that reads more at the block's start
    // than it keeps there; null when the block cannot grow (or holds
    // nothing for a length of 0).
    char *room(int length)
    {
        if (length >= 0 && length <= m_capacity)
            return m_block;
        return roomGrowing(length);
    }

    // Looked up for every value a station hands out: inline.
    char *find(int record) const
    {
        if (!m_block)
            return nullptr;
        const int64_t entry = entryOf(record);
        return entry < 0 ? nullptr : m_block + static_cast<uint32_t>(static_cast<uint64_t>(entry));
    }
    // The same, with the record's length in bytes (-1 when it is absent).
    char *find(int record, int *length) const
    {
        const int64_t entry = m_block ? entryOf(record) : -1;
        *length = entry < 0 ? -1 : static_cast<int>(static_cast<uint64_t>(entry) >> 32);
        return entry < 0 ? nullptr : m_block + static_cast<uint32_t>(static_cast<uint64_t>(entry));
    }
    // A record's place and length as one number, negative when it is absent:
    // equal numbers of two stations mean the same record at the same place.
    int64_t entry(int record) const { return m_block ? entryOf(record) : -1; }
    // The entries of records 0 .. indexSize()-1, for comparing whole layouts.
    const int64_t *indexEntries() const { return m_index; }
    // Length in bytes of a present record; -1 when it is absent.
    int recordLength(int record) const
    {
        const int64_t entry = entryOf(record);
        return entry < 0 ? -1 : static_cast<int>(static_cast<uint64_t>(entry) >> 32);
    }
    void remove(int record);
    // Takes back the record appended last.
    void discardCurrent();

    // Capacity after growing a block of capacity bytes, used of them taken,
    // for a request of length more: max(k x length + used, capacity x 1.25)
    // with k = 3 for a request larger than the block and 5 otherwise, worked
    // out in 64 bits and kept within the 32-bit offsets of the entries; -1
    // when the request cannot be held at all.
    static int64_t grownCapacity(int64_t capacity, int64_t used, int64_t length);

    // False when no record has an entry (find answers none for every one).
    bool holdsEntries() const { return m_holdsEntries; }
    // Whether the entries are those takeEntries took from layout, neither
    // of the two changed since.
    bool holdsEntriesOf(const RRecordBuffer &layout) const
    {
        return m_takenFrom == &layout && m_takenStamp == layout.m_entriesStamp
               && m_stampAfterTake == m_entriesStamp;
    }
    char *block() const { return m_block; }
    int capacity() const { return m_capacity; }
    int usedSize() const { return m_used; }
    int currentRecord() const { return m_current; }
    int indexSize() const { return m_indexSize; }

    // Makes room for n more bytes after the used part; false when the block
    // could not grow (the old block then stays as it was). Moves the block,
    // so records handed out before are no longer where they were.
    bool reserve(int n);

private:
    int64_t entryOf(int record) const
    {
        if (record >= 0 && record < m_indexSize)
            return m_index[record];
        if (record == -1 || record == -2)
            return m_fixed[-record - 1];
        return overflowEntry(record);
    }
    int64_t overflowEntry(int record) const;
    void setOverflowEntry(int record, int64_t entry);
    // The fixed slot of records -1 and -2; none for every other number.
    int64_t *fixedSlot(int record)
    {
        // Each slot named, so that no compiler takes a record it has seen
        // to be positive for an index below the array.
        return record == -1 ? &m_fixed[0] : record == -2 ? &m_fixed[1] : nullptr;
    }
    void copyFrom(const RRecordBuffer &other);
    void noteTakenFrom(const RRecordBuffer &layout)
    {
        m_takenFrom = &layout;
        m_takenStamp = layout.m_entriesStamp;
        m_stampAfterTake = m_entriesStamp;
    }
    // The first stamp of a new buffer, far from those of every other.
    static uint64_t firstStamp();
    void dropEntries();
    char *appendGrowing(int record, int length);
    bool takeEntriesWithOverflow(const RRecordBuffer &layout);
    char *useBytesGrowing(int length);
    char *roomGrowing(int length);
    char *m_block = nullptr;
    int32_t m_capacity = 0;
    int32_t m_used = 0;
    int32_t m_current = noRecord;
    int32_t m_indexSize = 0;
    int64_t *m_index = nullptr;
    int64_t m_fixed[2] = {-1, -1};
    // False from a clear until the next entry is set: a station clears its
    // buffers several times per store, mostly while they are still empty.
    bool m_holdsEntries = false;
    QMap<int32_t, int64_t> m_overflow;
    uint64_t m_entriesStamp = firstStamp();
    // The layout the entries were last taken from, its stamp then and ours
    // right after.
    const RRecordBuffer *m_takenFrom = nullptr;
    uint64_t m_takenStamp = 0;
    uint64_t m_stampAfterTake = 0;
};

// The record layout of one station's data block as a reader laid it out,
// kept for the next block of the same shape: shape is the reader's own
// description of the block, parts hold the entries of its value, flag,
// error and info records (no bytes).
struct RBlockLayout
{
    QByteArray shape;
    RRecordBuffer parts[4];
    // The reader's copy of the length and count fields of the last station
    // record it found sound (each format keeps its own fields here), so that
    // a record with the same fields is known sound from a comparison.
    QByteArray soundRecord;
    // Whether shape and parts were laid for a record with the fields of
    // soundRecord, and for value widths of the reader's count widthsSerial:
    // a record that repeats those fields then takes the parts as they are.
    bool laidForSoundRecord = false;
    int widthsSerial = -1;
};

#endif
