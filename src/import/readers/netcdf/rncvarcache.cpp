#include "rncvarcache.h"

#include "recordview.h"
#include "rnetcdffilereader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cstring>
#include <limits>
#include <sys/stat.h>

// The index file "cache": the 12 magic characters, then the entries back to
// back, little-endian and without gaps. One entry:
//   0  int32 variable      4  int32 ndims      8  int32 total
//  12  int32 elemSize     16  uint32 lastAccess (seconds since 1970 UTC)
//  20  int64 offset of the block in "cached"
//  28  int64 start[ndims], then count[ndims], then stride[ndims]
// The data file "cached" holds the blocks (total x elemSize bytes each, the
// getter's in-memory layout) back to back in the order of the entries.
namespace {

const char Magic[] = "HUXCACHE6400";
constexpr int MagicSize = 12;

namespace EntryField {
constexpr int Variable = 0;
constexpr int NDims = 4;
constexpr int Total = 8;
constexpr int ElemSize = 12;
constexpr int LastAccess = 16;
constexpr int Offset = 20;
constexpr int Arrays = 28; // fixed part; the three arrays follow
} // namespace EntryField

constexpr int MaxDims = RNcVariable::MaxDims;

bool validElemSize(int32_t s)
{
    return s == 1 || s == 2 || s == 4 || s == 8;
}

uint32_t now()
{
    return static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch());
}

int64_t fileSize(FILE *file)
{
    struct stat st;
    if (fflush(file) != 0 || fstat(fileno(file), &st) != 0)
        return -1;
    return static_cast<int64_t>(st.st_size);
}

} // namespace

bool RNcCacheEntry::read(FILE *file)
{
    unsigned char head[EntryField::Arrays];
    if (!file || fread(head, 1, sizeof head, file) != sizeof head)
        return false;
    const RecordView r(head, sizeof head, ByteOrder::Little);
    const int32_t dims = r.i32(EntryField::NDims);
    const int32_t size = r.i32(EntryField::ElemSize);
    const int32_t n = r.i32(EntryField::Total);
    const int64_t off = r.i64(EntryField::Offset);
    // The index comes from disk: an entry outside these limits cannot have
    // been written by us and ends the list like a cut-off one.
    if (dims < 0 || dims > MaxDims || !validElemSize(size) || n < 0 || off < 0)
        return false;
    unsigned char arrays[3 * MaxDims * 8];
    const size_t arrayBytes = static_cast<size_t>(dims) * 3 * 8;
    if (arrayBytes > 0 && fread(arrays, 1, arrayBytes, file) != arrayBytes)
        return false;
    const RecordView a(arrays, static_cast<int64_t>(arrayBytes), ByteOrder::Little);
    variable = r.i32(EntryField::Variable);
    ndims = dims;
    total = n;
    elemSize = size;
    lastAccess = r.u32(EntryField::LastAccess);
    offset = off;
    start.clear();
    count.clear();
    stride.clear();
    for (int d = 0; d < dims; ++d) {
        start << a.i64(8 * d);
        count << a.i64(8 * (dims + d));
        stride << a.i64(8 * (2 * dims + d));
    }
    return true;
}

bool RNcCacheEntry::write(FILE *file) const
{
    if (!file || ndims < 0 || ndims > MaxDims || start.size() < ndims || count.size() < ndims
        || stride.size() < ndims)
        return false;
    QByteArray bytes(EntryField::Arrays + 3 * 8 * ndims, '\0');
    RecordWriter w(&bytes, ByteOrder::Little);
    w.setI32(EntryField::Variable, variable);
    w.setI32(EntryField::NDims, ndims);
    w.setI32(EntryField::Total, total);
    w.setI32(EntryField::ElemSize, elemSize);
    w.setU32(EntryField::LastAccess, lastAccess);
    w.setI64(EntryField::Offset, offset);
    for (int d = 0; d < ndims; ++d) {
        w.setI64(EntryField::Arrays + 8 * d, start.at(d));
        w.setI64(EntryField::Arrays + 8 * (ndims + d), count.at(d));
        w.setI64(EntryField::Arrays + 8 * (2 * ndims + d), stride.at(d));
    }
    return w.ok() && fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), file)
                         == static_cast<size_t>(bytes.size());
}

RNcVarCache::RNcVarCache(RNetCdfFileReader *owner, const QString &sideFolder, bool enabled)
    : m_owner(owner), m_sideFolder(sideFolder), m_enabled(enabled)
{
}

RNcVarCache::~RNcVarCache()
{
    // The owner saves before it goes; a second save finds nothing to write.
    save();
    clearEntries();
    if (m_dataFile)
        fclose(m_dataFile);
}

int RNcVarCache::load()
{
    if (!m_enabled)
        return 0;
    const QByteArray index = QFile::encodeName(indexPath());
    if (QFile::exists(indexPath())) {
        if (FILE *f = fopen(index.constData(), "rb")) {
            char magic[MagicSize];
            if (fread(magic, 1, MagicSize, f) != MagicSize || std::memcmp(magic, Magic, MagicSize) != 0) {
                fclose(f);
                removeFiles();
            } else {
                clearEntries();
                for (;;) {
                    auto *entry = new RNcCacheEntry;
                    if (!entry->read(f)) {
                        delete entry;
                        break;
                    }
                    m_entries << entry;
                }
                fclose(f);
            }
        }
    }
    if (!m_dataFile) {
        // The reader loads its cache before the analysis makes the side
        // folder; a remote source's first run would otherwise go uncached.
        if (!m_sideFolder.isEmpty())
            QDir().mkpath(m_sideFolder);
        const QByteArray data = QFile::encodeName(dataPath());
        m_dataFile = fopen(data.constData(), QFile::exists(dataPath()) ? "rb+" : "wb+");
    }
    if (!m_dataFile) {
        m_enabled = false;
        clearEntries();
    }
    return m_entries.size();
}

void RNcVarCache::save()
{
    if (!m_enabled)
        return;
    if (m_dirty && !m_entries.isEmpty()) {
        // Written beside the old index and renamed into place, so a failed
        // write keeps the index that matches the blocks already on disk.
        const QString temporary = indexPath() + QStringLiteral(".tmp");
        const QByteArray name = QFile::encodeName(temporary);
        bool ok = false;
        if (FILE *f = fopen(name.constData(), "wb+")) {
            ok = fwrite(Magic, 1, MagicSize, f) == MagicSize;
            for (const RNcCacheEntry *entry : qAsConst(m_entries))
                ok = ok && entry->write(f);
            ok = (fclose(f) == 0) && ok;
        }
        if (ok)
            ok = std::rename(name.constData(), QFile::encodeName(indexPath()).constData()) == 0;
        if (!ok)
            QFile::remove(temporary);
    }
    clearEntries();
    m_dirty = false;
    if (m_dataFile) {
        fclose(m_dataFile);
        m_dataFile = nullptr;
    }
}

void RNcVarCache::reset()
{
    if (!m_enabled)
        return;
    save();
    removeFiles();
    load();
}

void RNcVarCache::removeFiles()
{
    if (m_dataFile) {
        fclose(m_dataFile);
        m_dataFile = nullptr;
    }
    QFile::remove(indexPath());
    QFile::remove(dataPath());
}

void RNcVarCache::clearEntries()
{
    qDeleteAll(m_entries);
    m_entries.clear();
}

int RNcVarCache::find(int variable, int ndims, const RNcHyperslab &h) const
{
    if (!m_enabled || ndims < 0 || ndims > MaxDims)
        return -1;
    for (int i = 0; i < m_entries.size(); ++i) {
        const RNcCacheEntry *e = m_entries.at(i);
        if (e->variable != variable || e->ndims != ndims || e->total != h.total)
            continue;
        bool same = true;
        for (int d = 0; d < ndims && same; ++d)
            same = e->start.at(d) == h.start[d] && e->count.at(d) == h.count[d]
                   && e->stride.at(d) == h.stride[d];
        if (same)
            return i;
    }
    return -1;
}

bool RNcVarCache::store(const void *block, int elemSize, int variable, int ndims, const RNcHyperslab &h)
{
    if (!m_enabled || !m_dataFile || !block || h.total < 2 || !validElemSize(elemSize) || ndims < 0
        || ndims > MaxDims)
        return false;
    // The index keeps the count in 32 bits; a larger block is read again
    // rather than stored under a wrapped count.
    if (h.total > std::numeric_limits<int32_t>::max())
        return false;
    int64_t offset = 0;
    if (!m_entries.isEmpty()) {
        const RNcCacheEntry *last = m_entries.last();
        offset = last->offset + int64_t(last->elemSize) * last->total;
    }
    const size_t bytes = static_cast<size_t>(h.total) * static_cast<size_t>(elemSize);
    if (fseeko(m_dataFile, static_cast<off_t>(offset), SEEK_SET) != 0
        || fwrite(block, 1, bytes, m_dataFile) != bytes || fflush(m_dataFile) != 0)
        return false;
    auto *e = new RNcCacheEntry;
    e->variable = variable;
    e->ndims = ndims;
    e->total = static_cast<int32_t>(h.total);
    e->elemSize = elemSize;
    e->lastAccess = now();
    e->offset = offset;
    for (int d = 0; d < ndims; ++d) {
        e->start << h.start[d];
        e->count << h.count[d];
        e->stride << h.stride[d];
    }
    m_entries << e;
    m_dirty = true;
    return true;
}

bool RNcVarCache::fetch(void *block, int elemSize, int variable, int ndims, const RNcHyperslab &h)
{
    if (!m_enabled || !m_dataFile || !block || m_entries.isEmpty())
        return false;
    const int i = find(variable, ndims, h);
    if (i < 0)
        return false;
    RNcCacheEntry *e = m_entries.at(i);
    // The caller's buffer holds total elements of its own size: an entry of
    // another width, or a block that the data file does not hold whole, is a
    // miss and never a short or oversized read into that buffer.
    if (e->elemSize != elemSize)
        return false;
    const int64_t bytes = int64_t(e->total) * e->elemSize;
    const int64_t size = fileSize(m_dataFile);
    if (size < 0 || e->offset > size || bytes > size - e->offset)
        return false;
    if (fseeko(m_dataFile, static_cast<off_t>(e->offset), SEEK_SET) != 0
        || fread(block, 1, static_cast<size_t>(bytes), m_dataFile) != static_cast<size_t>(bytes))
        return false;
    e->lastAccess = now();
    m_dirty = true;
    return true;
}
