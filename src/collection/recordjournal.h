#ifndef RECORDJOURNAL_H
#define RECORDJOURNAL_H

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QtGlobal>

// The journal of a rewrite of station records in place: the final bytes of
// the range are kept in a side file before the range is written, so that a
// rewrite stopped between two pages is finished by the next writer instead
// of leaving some records moved and others not.
//
// Layout: the magic "HUXRECJ1", the offset and length of the range (64-bit
// little-endian), the bytes, and a 64-bit FNV-1a over all of that. A journal
// cut short by a kill fails the check: the records were not touched yet
// then, and it is dropped.
namespace recordjournal {

// False when the journal could not be written whole (the caller then must
// not touch the records).
bool write(const QString &path, qint64 offset, const char *bytes, qint64 n);

// A complete journal of at most maxBytes bytes of records: true with its
// range and bytes. False when there is none, or it is cut short or damaged.
bool read(const QString &path, qint64 maxBytes, qint64 *offset, QByteArray *bytes);

// One range of a store journal: where its bytes go (0 the records file, 1
// the blocks file; a format may give other numbers, up to 15, a meaning of
// its own), the offset, and the bytes.
struct Range
{
    int file = 0;
    qint64 offset = 0;
    QByteArray bytes;
};

// The journal of a station stored over its own place: the new block and
// the new record are kept in a side file before either is written, so that
// a kill between the two (or inside a block longer than a page) is finished
// by the next writer instead of leaving the old record over the new block.
// The file stays open while the collection is; after each store it is made
// void by clearing its magic, which costs one small write instead of a
// create and a removal per station.
//
// Layout: the magic "HUXSTOJ1", the length of the whole journal with its
// check sum, the number of ranges, per range its file, offset and length
// (all 64-bit little-endian) and its bytes, then a 64-bit FNV-1a over all of
// that, taken a little-endian 64-bit word at a time. Bytes behind the
// length are what an earlier, longer journal left.
class StoreJournal
{
public:
    StoreJournal() = default;
    StoreJournal(const StoreJournal &) = delete;
    StoreJournal &operator=(const StoreJournal &) = delete;
    ~StoreJournal() { close(); }

    // The side file's path; an open file is closed and removed first.
    void setPath(const QString &path);
    QString path() const { return m_path; }
    // Writes the ranges as one complete journal. False when it could not be
    // written whole: the caller then must not touch the files.
    bool begin(const QVector<Range> &ranges);
    // The ranges are in their files: the journal no longer counts. False
    // when it could not be made void (it is removed then).
    bool finish();
    // Closes the side file and removes it.
    void close();

    // The ranges of a complete journal of at most maxBytes bytes of ranges.
    // False when there is none, it is void, cut short or damaged.
    static bool read(const QString &path, qint64 maxBytes, QVector<Range> *ranges);

private:
    QString m_path;
    int m_fd = -1;
    QByteArray m_bytes;
};

// Stores over their own places that wait for one store journal (a format
// without write-through keeps them until its next commit): per file (0 or
// 1) the ranges in the order stored, none overlapping another; a range that
// goes on where the last one of its file ends joins it, so that a run of
// stations stored one after the other is one range per file. Reads lay the
// ranges over the bytes they take from the file. Not locked: the owner
// changes a file's ranges under the lock its readers of that file take.
class PendingStores
{
public:
    bool isEmpty() const { return m_files[0].isEmpty() && m_files[1].isEmpty(); }
    qint64 bytes() const { return m_bytes; }
    // True when the parts join these in one journal: none overlaps a range
    // (a station stored twice), and the ranges stay within what a journal
    // holds.
    bool takes(const QVector<Range> &parts) const;
    // Adds a part (see takes); room is what a new range reserves for the
    // parts that will join it.
    void add(const Range &part, qint64 room);
    bool overlaps(int file, qint64 offset, qint64 n) const;
    // Copies what the ranges hold of the n bytes at offset over bytes.
    void overlay(int file, qint64 offset, char *bytes, qint64 n) const
    {
        if (!m_files[file].isEmpty())
            overlayRanges(file, offset, bytes, n);
    }
    // The ranges of both files, those of file 1 first.
    QVector<Range> ranges() const { return m_files[1] + m_files[0]; }
    void clear(int file);

private:
    void overlayRanges(int file, qint64 offset, char *bytes, qint64 n) const;

    QVector<Range> m_files[2];
    qint64 m_bytes = 0;
};

} // namespace recordjournal

#endif
