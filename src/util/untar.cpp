// Tar archives: POSIX ustar headers (with their prefix field), GNU long-name
// records and pax path records; data in 512-byte blocks.

#include "archives.h"
#include "archivesupport.h"
#include "fileutils.h"
#include "huxerror.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>

using ArchiveSupport::Placement;

namespace {

// Headers and entry data both come in units of this size, so an entry's last block is padded: 700
// bytes of data take two blocks, 1024 bytes in the archive. Every loop over data therefore reads
// whole blocks and counts the real size down separately.
constexpr int Block = 512;
// Longer names than this are refused; no file system takes them anyway.
constexpr int64_t MaxLongName = 65536;

// Borrows the device and does not close it. Once set, failed stays set, and it is what tells a
// device error from a plain end of data, since both make read() return fewer bytes than asked.
struct Reader
{
    QIODevice *device;
    bool failed = false;

    // Reads up to n bytes; fewer only at the end or on an error.
    int64_t read(char *data, int64_t n)
    {
        // A device may deliver less than was asked without being at its end, so the request is
        // repeated until n bytes are there. Without this a short delivery would look like a cut
        // archive.
        int64_t total = 0;
        while (total < n) {
            const int64_t got = device->read(data + total, n - total);
            if (got < 0) {
                failed = true;
                break;
            }
            if (got == 0)
                break;
            total += got;
        }
        return total;
    }
};

// A numeric header field: octal digits (the first 11 characters), or the
// base-256 form that GNU tar writes for large values.
bool headerNumber(const char *field, int width, int64_t *value)
{
    const unsigned char first = static_cast<unsigned char>(field[0]);
    if (first & 0x80) {
        // The first byte serves only as the marker here, so the value lies in the width - 1 bytes
        // after it, highest byte first.
        if (first != 0x80)
            return false; // negative values mean nothing here
        uint64_t v = 0;
        for (int i = 1; i < width; ++i) {
            // With v below 2^55 the shift by 8 bits stays below 2^63, so the result fits int64_t
            // and cannot turn negative.
            if (v >> 55)
                return false;
            v = (v << 8) | static_cast<unsigned char>(field[i]);
        }
        *value = static_cast<int64_t>(v);
        return true;
    }
    int i = 0;
    // The last character is left for the terminator and is not looked at. A field of width 12 thus
    // has 11 digits, at most 8589934591.
    const int digits = width - 1;
    while (i < digits && field[i] == ' ')
        ++i;
    int64_t v = 0;
    int count = 0;
    // "00000001274" gives 1*512 + 2*64 + 7*8 + 4 = 700.
    for (; i < digits && field[i] >= '0' && field[i] <= '7'; ++i, ++count)
        v = v * 8 + (field[i] - '0');
    // Only blanks and zero bytes may follow the digits, so "12x" is refused instead of being read
    // as 10. A field of nothing but blanks or zero bytes passes as 0.
    for (; i < digits; ++i) {
        if (field[i] != ' ' && field[i] != 0)
            return false;
    }
    if (count == 0 && field[0] != ' ' && field[0] != 0)
        return false;
    *value = v;
    return true;
}

// The header checksum: the sum of the 512 bytes with its own 8-byte field
// counted as blanks. POSIX sums unsigned bytes; some old tars summed signed
// characters, which GNU tar accepts as well, and so do we.
bool checksumMatches(const char *block, int64_t *stored, int64_t *unsignedSum)
{
    // The two sums differ only when a byte is 0x80 or higher: 0xE9 adds 233 to the unsigned sum
    // and -23 to the signed one.
    int64_t sumUnsigned = 0, sumSigned = 0;
    for (int i = 0; i < Block; ++i) {
        // Bytes 148 to 155 are the checksum field itself. Its eight blanks add 8 * 32 = 256 to
        // both sums.
        const char c = (i >= 148 && i < 156) ? ' ' : block[i];
        sumUnsigned += static_cast<unsigned char>(c);
        sumSigned += static_cast<signed char>(c);
    }
    *unsignedSum = sumUnsigned;
    *stored = -1;
    // Octal digits, possibly after blanks, ended by a zero byte or a blank.
    int i = 0;
    while (i < 8 && block[148 + i] == ' ')
        ++i;
    int64_t v = 0;
    int digits = 0;
    for (; i < 8 && block[148 + i] >= '0' && block[148 + i] <= '7'; ++i, ++digits)
        v = v * 8 + (block[148 + i] - '0');
    for (; i < 8; ++i) {
        if (block[148 + i] != ' ' && block[148 + i] != 0)
            return false;
    }
    // Here and in the loop above, stored is still -1, by which the caller tells an unreadable
    // field from a sum that does not match.
    if (digits == 0)
        return false;
    *stored = v;
    return v == sumUnsigned || v == sumSigned;
}

// A name that fills its field has no terminating zero, so the search is bounded by width and the
// full width is taken when none is found.
QString fieldText(const char *field, int width)
{
    const void *zero = std::memchr(field, 0, static_cast<size_t>(width));
    const int length = zero ? static_cast<int>(static_cast<const char *>(zero) - field) : width;
    return QFile::decodeName(QByteArray(field, length));
}

// A block that could not be read whole: the device's error when reading
// failed, else a cut archive.
HUX::Status readStatus(const Reader &reader)
{
    // The end of the data came without a device error, so the archive itself is too short.
    if (!reader.failed)
        return HUX::FileErr;
    // The device need not be a file. For other devices, or a file whose error maps to NoErr,
    // FileReadErr is returned, so that a failed read does not pass for success.
    if (auto *file = qobject_cast<QFileDevice *>(reader.device)) {
        const HUX::Status status = statusFromFileError(file->error());
        if (status != HUX::NoErr)
            return status;
    }
    return HUX::FileReadErr;
}

// Records why a block could not be read whole.
HUX::Status readFailure(const Reader &reader, const QString &entry)
{
    return HUX::fail(readStatus(reader), QStringLiteral("tar entry \"%1\": %2 at byte %3")
                                             .arg(entry,
                                                  reader.failed ? QStringLiteral("read error")
                                                                : QStringLiteral("archive ends inside the entry's data"))
                                             .arg(reader.device->pos()));
}

// Moves past an entry's data by reading it, which works on devices that cannot seek and also
// notices a cut archive. The contents of block are lost. A size of 700 takes two reads (left is
// 700, then 188), and a size of 0 takes none.
HUX::Status skipData(Reader &reader, int64_t size, char *block, const QString &entry)
{
    for (int64_t left = size; left > 0; left -= Block) {
        if (reader.read(block, Block) != Block)
            return readFailure(reader, entry);
    }
    return HUX::NoErr;
}

// The data of a long-name or pax record; false when it is too long or cut.
bool readRecordData(Reader &reader, int64_t size, char *block, QByteArray *data)
{
    if (size > MaxLongName) {
        // The data is passed over even though it is refused, so that the device stands at the next
        // header. The result is dropped because the caller looks at reader.failed itself.
        skipData(reader, size, block, QStringLiteral("long name record"));
        return false;
    }
    data->clear();
    for (int64_t left = size; left > 0; left -= Block) {
        if (reader.read(block, Block) != Block)
            return false;
        // Only the bytes that belong to the record are kept, not the padding of its last block.
        data->append(block, static_cast<int>(std::min<int64_t>(left, Block)));
    }
    return true;
}

// The "path" and "size" of a pax extended header ("%d key=value\n" records).
struct PaxValues
{
    // An empty path and a size of -1 mean that the header gave none.
    QString path;
    int64_t size = -1;
    bool malformed = false;
};

// The length at the start of a record counts the whole record: its own digits, the blank and the
// newline. In "12 path=a/b\n" the blank is at 2, so 12 - 2 - 1 = 9 bytes are taken after it, and
// without the newline and "path=" the path is "a/b".
PaxValues paxValues(const QByteArray &data)
{
    PaxValues values;
    int pos = 0;
    while (pos < data.size()) {
        const int space = data.indexOf(' ', pos);
        if (space < 0)
            break;
        bool ok = false;
        const int length = data.mid(pos, space - pos).toInt(&ok);
        // A length no greater than its own digits would give mid() a negative count, which it
        // takes as "to the end", and a length of 0 would keep pos from advancing.
        if (!ok || length <= space - pos || pos + length > data.size()) {
            values.malformed = true;
            return values;
        }
        QByteArray record = data.mid(space + 1, length - (space - pos) - 1);
        if (record.endsWith('\n'))
            record.chop(1);
        // Records with other keys are passed over, and a repeated key replaces the earlier value.
        if (record.startsWith("path=")) {
            values.path = QFile::decodeName(record.mid(5));
        } else if (record.startsWith("size=")) {
            values.size = record.mid(5).toLongLong(&ok);
            if (!ok || values.size < 0) {
                values.malformed = true;
                return values;
            }
        }
        pos += length;
    }
    return values;
}

} // namespace

// Expects the device at the entry's first data block and a buffer of at least Block bytes. When it
// returns NoErr, the data has been read to the end of its last block, whether or not a file was
// written, so the caller can read the next header at once.
HUX::Status untarEntry(QIODevice *device, const QDir &destination, const QString &name,
                       int64_t modificationTime, int64_t size, char *buffer, QStringList *extracted)
{
    Reader reader{device};
    QString relative;
    bool keep = ArchiveSupport::confinedEntryPath(name, &relative)
        && !relative.section(QLatin1Char('/'), -1).startsWith(QStringLiteral("._"));
    QString target;
    if (keep) {
        switch (ArchiveSupport::prepareFolders(destination.absolutePath(), relative, &target, false)) {
        case Placement::Ready:
            break;
        // An entry that would land outside the destination is no error: its data is skipped and
        // the extraction goes on.
        case Placement::Outside:
            keep = false;
            break;
        case Placement::FolderFailed:
            skipData(reader, size, buffer, name);
            return HUX::fail(HUX::DirCreateErr, QStringLiteral("tar entry \"%1\": the folders of %2 cannot be made")
                                                    .arg(name, destination.absolutePath() + QLatin1Char('/') + relative));
        }
    }
    if (!keep)
        return skipData(reader, size, buffer, name);

    ArchiveSupport::OutputFile out(target);
    if (!out.open()) {
        skipData(reader, size, buffer, name);
        return HUX::fail(HUX::FileOpenErr, QStringLiteral("tar entry \"%1\": %2 cannot be created").arg(name, target));
    }
    for (int64_t left = size; left > 0; left -= Block) {
        if (reader.read(buffer, Block) != Block)
            return readFailure(reader, name);
        // The padding is not written: 700 bytes go out as 512 and then 188.
        if (!out.write(buffer, std::min<int64_t>(left, Block))) {
            const HUX::Status status = statusFromFileError(out.error());
            // A failed write must not be returned as NoErr, so a file error without a status of
            // its own becomes FileWriteErr.
            return HUX::fail(status == HUX::NoErr ? HUX::FileWriteErr : status,
                             QStringLiteral("tar entry \"%1\": writing %2 failed").arg(name, target));
        }
    }
    if (!out.commit())
        return HUX::fail(HUX::FileWriteErr, QStringLiteral("tar entry \"%1\": writing %2 failed").arg(name, target));
    // This comes after the commit because writing would change the modification time again. The
    // list likewise gains only files that were written completely.
    ArchiveSupport::setFileTimes(target, modificationTime);
    if (extracted)
        *extracted << target;
    return HUX::NoErr;
}

// Walks the archive header by header. A long-name or pax record describes the entry after it, so
// longName, haveLongName, refuseNext and paxSize carry its content over to a later pass of the
// loop. The first status other than NoErr ends the walk, and files already extracted stay in the
// list.
HUX::Status untarStream(QIODevice *device, const QDir &destination, QStringList *extracted)
{
    Reader reader{device};
    char block[Block];
    HUX::Status status = HUX::NoErr;
    QString longName;
    bool haveLongName = false;
    bool refuseNext = false;
    int64_t paxSize = -1;
    while (!device->atEnd() && status == HUX::NoErr) {
        const int64_t got = reader.read(block, Block);
        if (reader.failed) {
            status = readFailure(reader, QStringLiteral("header"));
            break;
        }
        // A tail of fewer than 100 bytes is ignored, while one of 100 to 511 bytes is reported as
        // a cut header.
        if (got < 100)
            continue;
        if (got < Block) {
            status = HUX::fail(HUX::FileErr, QStringLiteral("tar archive ends inside a header at byte %1")
                                                 .arg(device->pos() - got));
            break;
        }
        // A block starting with a zero byte marks the end of the archive, and anything after it is
        // not read. An archive without such a block simply ends with the device.
        if (block[0] == 0)
            break;
        int64_t storedSum = 0, sum = 0;
        if (!checksumMatches(block, &storedSum, &sum)) {
            const QString what = storedSum < 0
                ? QStringLiteral("header checksum field is no octal number")
                : QStringLiteral("header checksum %1 does not match the sum of its bytes, %2 (octal)")
                      .arg(storedSum, 0, 8)
                      .arg(sum, 0, 8);
            status = HUX::fail(HUX::FileErr, QStringLiteral("tar entry \"%1\" at byte %2: %3")
                                                 .arg(fieldText(block, 100))
                                                 .arg(device->pos() - Block)
                                                 .arg(what));
            break;
        }

        int64_t size = 0, time = 0;
        // Without the size the next header cannot be found, so this ends the extraction. An
        // unreadable time merely becomes 0.
        if (!headerNumber(block + 124, 12, &size)) {
            status = HUX::fail(HUX::FileErr, QStringLiteral("tar entry \"%1\" at byte %2: the size field is no number")
                                                 .arg(fieldText(block, 100))
                                                 .arg(device->pos() - Block));
            break;
        }
        if (!headerNumber(block + 136, 12, &time))
            time = 0;
        // Type, name, size and time are copied out of the header before any data is read, because
        // block is then reused as the data buffer.
        const char type = block[156];

        QString name = fieldText(block, 100);
        // POSIX ustar keeps the leading folders of a long path in its prefix.
        if (std::memcmp(block + 257, "ustar\0" "00", 8) == 0) {
            // The prefix is read only after an exact match of magic and version. GNU tar's own
            // format has blanks there and uses this area for other fields. The literal is split so
            // that "\0" does not absorb the digits "00" into one octal escape.
            const QString prefix = fieldText(block + 345, 155);
            if (!prefix.isEmpty())
                name = prefix + QLatin1Char('/') + name;
        }

        if (type == 'L' || type == 'x') {
            // A long name for the next entry. One that cannot be read makes
            // the next entry be skipped rather than written under the cut
            // name of its own header.
            QByteArray data;
            const bool read = readRecordData(reader, size, block, &data);
            if (reader.failed) {
                status = readFailure(reader, name);
                break;
            }
            if (type == 'L') {
                if (read) {
                    // A GNU long name usually ends with a zero byte counted in its size, which
                    // must not become part of the file name.
                    const int zero = data.indexOf('\0');
                    longName = QFile::decodeName(zero < 0 ? data : data.left(zero));
                    haveLongName = true;
                } else {
                    refuseNext = true;
                }
            } else if (!read) {
                refuseNext = true;
            } else {
                const PaxValues pax = paxValues(data);
                if (pax.malformed) {
                    refuseNext = true;
                } else {
                    // A pax header without a path leaves a name from an earlier 'L' record in
                    // force.
                    if (!pax.path.isEmpty()) {
                        longName = pax.path;
                        haveLongName = true;
                    }
                    paxSize = pax.size;
                }
            }
            continue;
        }
        // These records are skipped without touching the pending name, so an 'L' record followed
        // by a 'K' record still names the entry after both.
        if (type == 'K' || type == 'g') {
            status = skipData(reader, size, block, name);
            continue;
        }

        if (haveLongName)
            name = longName;
        // The pax size replaces the header's, which may be too small a field for it. It must be
        // settled before any data is read, as it decides where the next header is looked for.
        if (paxSize >= 0)
            size = paxSize;
        paxSize = -1;
        // The pending values hold for one entry only, so they are cleared before it is handled,
        // and the refusal is kept in a copy. Otherwise the following entry would take over this
        // one's name.
        const bool refused = refuseNext;
        haveLongName = false;
        refuseNext = false;
        longName.clear();

        if (refused) {
            status = skipData(reader, size, block, name);
        } else if (type == '0' || type == 0) {
            status = untarEntry(device, destination, name, time, size, block, extracted);
        } else if (type == '5') {
            // A folder whose path is not confined to the destination is passed over silently; only
            // a failure to make one ends the extraction. Folders are not added to the extracted
            // list.
            QString relative, target;
            if (ArchiveSupport::confinedEntryPath(name, &relative)
                && ArchiveSupport::prepareFolders(destination.absolutePath(), relative, &target, true)
                    == Placement::FolderFailed)
                status = HUX::fail(HUX::DirCreateErr, QStringLiteral("tar entry \"%1\": the folder cannot be made").arg(name));
            else
                status = skipData(reader, size, block, name);
        } else {
            // Entries of other types, such as links and devices, are not created, but their data
            // still has to be passed over to reach the next header.
            status = skipData(reader, size, block, name);
        }
    }
    if (reader.failed && status != HUX::NoErr)
        return readStatus(reader);
    return status;
}

// The destination must already exist; only folders below it are made. The file closes itself when
// it goes out of scope.
HUX::Status untarArchive(const QString &tarPath, const QString &destination, QStringList *extracted)
{
    if (tarPath.isEmpty() || destination.isEmpty())
        return HUX::fail(HUX::FileErr, tarPath.isEmpty() ? QStringLiteral("tar file name not given")
                                                         : QStringLiteral("destination folder not given"));
    const QDir dir(destination);
    if (!dir.exists())
        return HUX::fail(HUX::NoSuchDirErr, QStringLiteral("destination folder %1 does not exist").arg(destination));
    QFile file(tarPath);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return HUX::fail(HUX::FileOpenErr, QStringLiteral("tar file %1 cannot be opened").arg(tarPath));
    return untarStream(&file, dir, extracted);
}
