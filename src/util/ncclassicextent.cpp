#include "ncclassicextent.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Header tags of the netCDF classic file layout.
constexpr uint32_t NcDimensionTag = 0x0A;
constexpr uint32_t NcVariableTag = 0x0B;
constexpr uint32_t NcAttributeTag = 0x0C;
constexpr uint64_t NcStreamingRecords = 0xFFFFFFFFu;

// Headers are read in growing pieces up to this size; a larger header is
// taken for a damaged one.
constexpr qint64 NcMaxHeaderBytes = qint64(64) << 20;
// Beyond these counts a header is taken for a damaged one.
constexpr uint64_t NcMaxHeaderElements = uint64_t(1) << 24;

int ncHeaderTypeSize(uint32_t type)
{
    switch (type) {
    case 1: case 2: case 7: return 1;  // byte, char, unsigned byte
    case 3: case 8: return 2;          // short, unsigned short
    case 4: case 5: case 9: return 4;  // int, float, unsigned int
    case 6: case 10: case 11: return 8; // double, 64-bit integers
    default: return 0;
    }
}

uint64_t ncHeaderPadded(uint64_t n)
{
    return (n + 3) & ~uint64_t(3);
}

// A big-endian cursor over the bytes read so far; running past them sets
// short (read more and walk again), a value against the format sets bad.
struct NcHeaderCursor
{
    const QByteArray &bytes;
    int version;
    qint64 at = 4;
    bool isShort = false;
    bool bad = false;

    uint64_t number(int size)
    {
        if (at + size > bytes.size()) {
            isShort = true;
            at = bytes.size();
            return 0;
        }
        uint64_t v = 0;
        for (int i = 0; i < size; ++i)
            v = (v << 8) | static_cast<unsigned char>(bytes[static_cast<int>(at + i)]);
        at += size;
        return v;
    }
    uint32_t u32() { return static_cast<uint32_t>(number(4)); }
    // NON_NEG: 64 bits in CDF-5.
    uint64_t count()
    {
        const uint64_t n = number(version == 5 ? 8 : 4);
        if (n > NcMaxHeaderElements && !isShort)
            bad = true;
        return n;
    }
    void skip(uint64_t n)
    {
        if (n > static_cast<uint64_t>(bytes.size() - at)) {
            isShort = true;
            at = bytes.size();
            return;
        }
        at += static_cast<qint64>(n);
    }
    QByteArray name()
    {
        const uint64_t n = count();
        if (bad || isShort)
            return QByteArray();
        if (n > static_cast<uint64_t>(bytes.size() - at)) {
            isShort = true;
            return QByteArray();
        }
        const QByteArray text = bytes.mid(static_cast<int>(at), static_cast<int>(n));
        skip(ncHeaderPadded(n));
        return text;
    }
    bool failed() const { return isShort || bad; }
};

void skipNcHeaderAttributes(NcHeaderCursor &c)
{
    const uint32_t tag = c.u32();
    const uint64_t n = c.count();
    if (tag == 0 && n == 0)
        return;
    if (tag != NcAttributeTag) {
        c.bad = true;
        return;
    }
    for (uint64_t i = 0; i < n && !c.failed(); ++i) {
        c.name();
        const int size = ncHeaderTypeSize(c.u32());
        const uint64_t values = c.count();
        if (size == 0) {
            c.bad = true;
            return;
        }
        c.skip(ncHeaderPadded(values * static_cast<uint64_t>(size)));
    }
}

struct NcHeaderVariable
{
    QString name;
    bool isRecord = false;
    uint64_t bytes = 0; // of one record for record variables
    uint64_t begin = 0;
};

// Walks the header; false when it needs more bytes (isShort) or is bad.
bool walkNcHeader(NcHeaderCursor &c, uint64_t *records, QList<NcHeaderVariable> *variables)
{
    *records = c.number(c.version == 5 ? 8 : 4);

    QList<uint64_t> dimensions;
    uint32_t tag = c.u32();
    uint64_t n = c.count();
    if (!(tag == 0 && n == 0)) {
        if (tag != NcDimensionTag)
            c.bad = true;
        for (uint64_t i = 0; i < n && !c.failed(); ++i) {
            c.name();
            dimensions << c.number(c.version == 5 ? 8 : 4);
        }
    }
    if (c.failed())
        return false;
    skipNcHeaderAttributes(c);

    tag = c.u32();
    n = c.count();
    if (c.failed())
        return false;
    if (tag == 0 && n == 0)
        return true;
    if (tag != NcVariableTag) {
        c.bad = true;
        return false;
    }
    for (uint64_t i = 0; i < n && !c.failed(); ++i) {
        NcHeaderVariable v;
        v.name = QString::fromUtf8(c.name());
        const uint64_t rank = c.count();
        uint64_t values = 1;
        for (uint64_t d = 0; d < rank && !c.failed(); ++d) {
            const uint64_t id = c.count();
            if (id >= static_cast<uint64_t>(dimensions.size())) {
                c.bad = true;
                break;
            }
            const uint64_t length = dimensions.at(static_cast<int>(id));
            if (length == 0 && d == 0) {
                v.isRecord = true;
                continue;
            }
            if (__builtin_mul_overflow(values, length, &values))
                c.bad = true;
        }
        skipNcHeaderAttributes(c);
        const int size = ncHeaderTypeSize(c.u32());
        c.number(c.version == 5 ? 8 : 4); // vsize: rounded, and not reliable beyond 4 GiB
        v.begin = c.number(c.version == 1 ? 4 : 8);
        if (size == 0 || __builtin_mul_overflow(values, static_cast<uint64_t>(size), &v.bytes))
            c.bad = true;
        *variables << v;
    }
    return !c.failed();
}

} // namespace

NcClassicExtent ncClassicExtent(const QString &path)
{
    NcClassicExtent extent;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return extent;
    extent.fileSize = file.size();
    QByteArray bytes = file.read(4);
    if (bytes.size() < 4 || !bytes.startsWith("CDF") || (bytes.at(3) != char(1) && bytes.at(3) != char(2) && bytes.at(3) != char(5)))
        return extent;
    const int version = bytes.at(3);

    uint64_t records = 0;
    QList<NcHeaderVariable> variables;
    for (qint64 want = 64 * 1024;; want *= 2) {
        file.seek(0);
        bytes = file.read(std::min(want, NcMaxHeaderBytes));
        NcHeaderCursor c{bytes, version};
        variables.clear();
        if (walkNcHeader(c, &records, &variables))
            break;
        // Past the end every read gives zeros, which may look bad as well:
        // a walk that ran out of bytes is walked again over more of them.
        if (c.isShort && bytes.size() < std::min(want, NcMaxHeaderBytes)) {
            extent.headerBeyondFile = bytes.size() == extent.fileSize;
            return extent;
        }
        if (c.isShort && want < NcMaxHeaderBytes)
            continue;
        if (c.bad || want >= NcMaxHeaderBytes) {
            extent.headerDamaged = c.bad;
            return extent;
        }
    }

    // One record holds every record variable, each padded to 4 bytes, but
    // for a single record variable, whose records follow one another.
    uint64_t recordSize = 0;
    int recordVariables = 0;
    for (const NcHeaderVariable &v : qAsConst(variables)) {
        if (v.isRecord) {
            ++recordVariables;
            recordSize += ncHeaderPadded(v.bytes);
        }
    }
    if (recordVariables == 1) {
        for (const NcHeaderVariable &v : qAsConst(variables))
            if (v.isRecord)
                recordSize = v.bytes;
    }

    const uint64_t size = static_cast<uint64_t>(extent.fileSize);
    const bool streaming = records == NcStreamingRecords;
    uint64_t complete = streaming ? 0 : records;
    uint64_t described = 0;
    for (const NcHeaderVariable &v : qAsConst(variables)) {
        uint64_t end = 0;
        if (!v.isRecord) {
            if (__builtin_add_overflow(v.begin, v.bytes, &end) || end > size)
                extent.truncated << v.name;
            else
                described = std::max(described, ncHeaderPadded(end));
            continue;
        }
        // The last record's values of the variable end at begin + (records
        // - 1) * size of a record + its padded bytes; with no record, the
        // records would begin at begin.
        if (!streaming) {
            uint64_t last = 0;
            uint64_t offset = 0;
            const bool fits = records == 0
                                  ? (last = v.begin, true)
                                  : !__builtin_mul_overflow(records - 1, recordSize, &offset)
                                        && !__builtin_add_overflow(v.begin, offset, &last)
                                        && !__builtin_add_overflow(last, recordVariables == 1 ? v.bytes : ncHeaderPadded(v.bytes), &last);
            if (fits && last <= size)
                described = std::max(described, last);
        }
        extent.recordVariables << v.name;
        // Records r = 0, 1, ... of the variable end at begin + r * size of
        // a record + its bytes.
        if (__builtin_add_overflow(v.begin, v.bytes, &end) || end > size)
            complete = 0;
        else if (recordSize > 0)
            complete = std::min<uint64_t>(complete, (size - end) / recordSize + 1);
    }
    const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<qint64>::max());
    extent.records = streaming ? -1 : static_cast<qint64>(std::min(records, limit));
    extent.completeRecords = static_cast<qint64>(std::min(complete, limit));
    extent.recordBytes = static_cast<qint64>(std::min(recordSize, limit));
    // Only a file that holds all it describes is judged by what follows.
    if (!streaming && extent.truncated.isEmpty() && complete == records)
        extent.describedBytes = static_cast<qint64>(described);
    extent.known = true;
    return extent;
}

QString ncClassicExtraBytesWarning(const NcClassicExtent &extent, const QString &displayName)
{
    const qint64 extra = extent.extraBytes();
    if (extra == 0)
        return QString();
    return QStringLiteral("%1: the file holds %2 bytes after the values its netCDF header describes "
                          "(%3 of %4 bytes); bytes were inserted or appended, and values may have been "
                          "read from the wrong place.")
        .arg(displayName)
        .arg(extra)
        .arg(extent.describedBytes)
        .arg(extent.fileSize);
}

bool ncClassicHeaderSafe(const QString &path)
{
    const NcClassicExtent extent = ncClassicExtent(path);
    return !extent.headerBeyondFile && !extent.headerDamaged;
}
