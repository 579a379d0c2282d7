#include "recordjournal.h"

#include <QFile>
#include <QtEndian>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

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

} // namespace recordjournal
