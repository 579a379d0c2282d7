#include "recordjournal.h"

#include <QFile>
#include <QtEndian>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr char Magic[8] = {'H', 'U', 'X', 'R', 'E', 'C', 'J', '1'};
constexpr qint64 HeadBytes = 24;

quint64 fnv1a(const char *bytes, qint64 n, quint64 h = 14695981039346656037ULL)
{
    for (qint64 i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(bytes[i]);
        h *= 1099511628211ULL;
    }
    return h;
}

bool writeAll(int fd, const char *bytes, qint64 n)
{
    qint64 done = 0;
    while (done < n) {
        const ssize_t got = ::write(fd, bytes + done, static_cast<size_t>(n - done));
        if (got <= 0)
            return false;
        done += got;
    }
    return true;
}

} // namespace

namespace recordjournal {

bool write(const QString &path, qint64 offset, const char *bytes, qint64 n)
{
    if (!bytes || n <= 0 || offset < 0)
        return false;
    QByteArray head(HeadBytes, '\0');
    std::memcpy(head.data(), Magic, sizeof Magic);
    qToLittleEndian<qint64>(offset, head.data() + 8);
    qToLittleEndian<qint64>(n, head.data() + 16);
    char sum[8];
    qToLittleEndian<quint64>(fnv1a(bytes, n, fnv1a(head.constData(), head.size())), sum);
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, head.constData(), head.size()) && writeAll(fd, bytes, n)
                         && writeAll(fd, sum, sizeof sum);
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(name.constData());
        return false;
    }
    return true;
}

bool read(const QString &path, qint64 maxBytes, qint64 *offset, QByteArray *bytes)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (size < HeadBytes + 8 || size - HeadBytes - 8 > maxBytes)
        return false;
    const QByteArray all = file.readAll();
    if (all.size() != size || std::memcmp(all.constData(), Magic, sizeof Magic) != 0)
        return false;
    const qint64 at = qFromLittleEndian<qint64>(all.constData() + 8);
    const qint64 n = qFromLittleEndian<qint64>(all.constData() + 16);
    if (n <= 0 || n != size - HeadBytes - 8 || at < 0)
        return false;
    if (fnv1a(all.constData(), HeadBytes + n)
        != qFromLittleEndian<quint64>(all.constData() + HeadBytes + n))
        return false;
    *offset = at;
    *bytes = all.mid(int(HeadBytes), int(n));
    return true;
}

// --- Store journal ---------------------------------------------------------

namespace {

constexpr char StoreMagic[8] = {'H', 'U', 'X', 'S', 'T', 'O', 'J', '1'};
constexpr qint64 StoreHeadBytes = 24;
constexpr qint64 RangeHeadBytes = 24;
constexpr qint64 MaxRanges = 16;

// FNV-1a taken a 64-bit word at a time (the tail byte by byte): a store
// journal holds a whole block, and a byte loop would cost more than the
// writes it guards.
quint64 wordSum(const char *bytes, qint64 n)
{
    quint64 h = 14695981039346656037ULL;
    qint64 i = 0;
    for (; i + 8 <= n; i += 8) {
        h ^= qFromLittleEndian<quint64>(bytes + i);
        h *= 1099511628211ULL;
    }
    return fnv1a(bytes + i, n - i, h);
}

bool pwriteAll(int fd, const char *bytes, qint64 n, qint64 at)
{
    qint64 done = 0;
    while (done < n) {
        const ssize_t got =
            ::pwrite(fd, bytes + done, static_cast<size_t>(n - done), static_cast<off_t>(at + done));
        if (got <= 0)
            return false;
        done += got;
    }
    return true;
}

} // namespace

void StoreJournal::setPath(const QString &path)
{
    if (path == m_path)
        return;
    close();
    m_path = path;
}

bool StoreJournal::begin(const QVector<Range> &ranges)
{
    if (m_path.isEmpty() || ranges.isEmpty() || ranges.size() > MaxRanges)
        return false;
    qint64 total = StoreHeadBytes + 8;
    for (const Range &r : ranges) {
        if (r.offset < 0 || r.bytes.isEmpty())
            return false;
        total += RangeHeadBytes + r.bytes.size();
    }
    if (total > std::numeric_limits<int>::max())
        return false;
    if (m_fd < 0) {
        m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (m_fd < 0)
            return false;
    }
    m_bytes.resize(static_cast<int>(total));
    char *out = m_bytes.data();
    std::memcpy(out, StoreMagic, sizeof StoreMagic);
    qToLittleEndian<qint64>(total, out + 8);
    qToLittleEndian<qint64>(ranges.size(), out + 16);
    char *at = out + StoreHeadBytes;
    for (const Range &r : ranges) {
        qToLittleEndian<qint64>(r.file, at);
        qToLittleEndian<qint64>(r.offset, at + 8);
        qToLittleEndian<qint64>(r.bytes.size(), at + 16);
        std::memcpy(at + RangeHeadBytes, r.bytes.constData(), static_cast<size_t>(r.bytes.size()));
        at += RangeHeadBytes + r.bytes.size();
    }
    qToLittleEndian<quint64>(wordSum(out, total - 8), at);
    if (pwriteAll(m_fd, out, total, 0))
        return true;
    // A journal that is not whole must not be taken for one.
    close();
    return false;
}

bool StoreJournal::finish()
{
    if (m_fd < 0)
        return false;
    static const char cleared[sizeof StoreMagic] = {};
    if (pwriteAll(m_fd, cleared, sizeof cleared, 0))
        return true;
    close();
    return false;
}

void StoreJournal::close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
        ::unlink(QFile::encodeName(m_path).constData());
    }
}

bool StoreJournal::read(const QString &path, qint64 maxBytes, QVector<Range> *ranges)
{
    QFile file(path);
    if (!ranges || !file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    char head[StoreHeadBytes];
    if (file.read(head, StoreHeadBytes) != StoreHeadBytes
        || std::memcmp(head, StoreMagic, sizeof StoreMagic) != 0)
        return false;
    const qint64 total = qFromLittleEndian<qint64>(head + 8);
    const qint64 count = qFromLittleEndian<qint64>(head + 16);
    if (total < StoreHeadBytes + 8 || total > file.size() || count < 1 || count > MaxRanges
        || total - StoreHeadBytes - 8 - count * RangeHeadBytes > maxBytes
        || total > std::numeric_limits<int>::max())
        return false;
    file.seek(0);
    const QByteArray all = file.read(total);
    if (all.size() != total
        || wordSum(all.constData(), total - 8) != qFromLittleEndian<quint64>(all.constData() + total - 8))
        return false;
    QVector<Range> out;
    qint64 at = StoreHeadBytes;
    for (qint64 k = 0; k < count; ++k) {
        if (at + RangeHeadBytes > total - 8)
            return false;
        Range r;
        const qint64 file = qFromLittleEndian<qint64>(all.constData() + at);
        r.offset = qFromLittleEndian<qint64>(all.constData() + at + 8);
        const qint64 n = qFromLittleEndian<qint64>(all.constData() + at + 16);
        if (file < 0 || file > 15 || r.offset < 0 || n <= 0 || at + RangeHeadBytes + n > total - 8)
            return false;
        r.file = static_cast<int>(file);
        r.bytes = all.mid(static_cast<int>(at + RangeHeadBytes), static_cast<int>(n));
        out.push_back(r);
        at += RangeHeadBytes + n;
    }
    if (at != total - 8)
        return false;
    *ranges = out;
    return true;
}

// --- Pending stores --------------------------------------------------------

namespace {

bool rangesMeet(qint64 a, qint64 n, qint64 b, qint64 m)
{
    return a < b + m && b < a + n;
}

bool continuesLast(const QVector<Range> &ranges, qint64 offset)
{
    return !ranges.isEmpty() && ranges.last().offset + ranges.last().bytes.size() == offset;
}

} // namespace

bool PendingStores::takes(const QVector<Range> &parts) const
{
    qint64 count = m_files[0].size() + m_files[1].size();
    for (const Range &part : parts) {
        if (part.file < 0 || part.file > 1 || overlaps(part.file, part.offset, part.bytes.size()))
            return false;
        if (!continuesLast(m_files[part.file], part.offset))
            ++count;
    }
    return count <= MaxRanges;
}

void PendingStores::add(const Range &part, qint64 room)
{
    QVector<Range> &ranges = m_files[part.file];
    if (!continuesLast(ranges, part.offset)) {
        ranges.push_back({part.file, part.offset, QByteArray()});
        // Grown part by part, the range would be copied about once more on
        // the way to its journal.
        ranges.last().bytes.reserve(
            static_cast<int>(std::min<qint64>(std::max(room, qint64(part.bytes.size())),
                                              std::numeric_limits<int>::max() / 2)));
    }
    ranges.last().bytes.append(part.bytes);
    m_bytes += part.bytes.size();
}

bool PendingStores::overlaps(int file, qint64 offset, qint64 n) const
{
    for (const Range &r : m_files[file]) {
        if (rangesMeet(offset, n, r.offset, r.bytes.size()))
            return true;
    }
    return false;
}

void PendingStores::overlayRanges(int file, qint64 offset, char *bytes, qint64 n) const
{
    for (const Range &r : m_files[file]) {
        const qint64 from = std::max(offset, r.offset);
        const qint64 to = std::min(offset + n, r.offset + r.bytes.size());
        if (from < to)
            std::memcpy(bytes + (from - offset), r.bytes.constData() + (from - r.offset),
                        static_cast<size_t>(to - from));
    }
}

void PendingStores::clear(int file)
{
    for (const Range &r : m_files[file])
        m_bytes -= r.bytes.size();
    m_files[file].clear();
}

} // namespace recordjournal
