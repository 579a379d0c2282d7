#include "archivesupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <unistd.h>
#include <utime.h>

namespace ArchiveSupport {

const char *const TooLargeMessage = "unpacked data exceed the size limit";

bool confinedEntryPath(const QString &name, QString *relative)
{
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (n.startsWith(QLatin1Char('/')))
        return false;
    if (n.size() >= 2 && n.at(1) == QLatin1Char(':') && n.at(0).isLetter())
        return false;
    QStringList kept;
    for (const QString &part : n.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return false;
        if (part != QLatin1String("."))
            kept << part;
    }
    if (kept.isEmpty())
        return false;
    *relative = kept.join(QLatin1Char('/'));
    return true;
}

namespace {

bool isInside(const QString &canonicalRoot, const QString &canonicalPath)
{
    return canonicalPath == canonicalRoot
        || canonicalPath.startsWith(canonicalRoot.endsWith(QLatin1Char('/')) ? canonicalRoot
                                                                             : canonicalRoot + QLatin1Char('/'));
}

} // namespace

Placement prepareFolders(const QString &root, const QString &relative, QString *target, bool lastIsFolder)
{
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (canonicalRoot.isEmpty())
        return Placement::FolderFailed;
    QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!lastIsFolder && !parts.isEmpty())
        parts.removeLast();
    QString current = QDir(root).absolutePath();
    for (const QString &part : parts) {
        current += QLatin1Char('/') + part;
        const QFileInfo info(current);
        if (info.isSymLink() || info.exists()) {
            if (!info.exists())
                return Placement::Outside; // a link to nowhere could lead anywhere
            if (!info.isDir())
                return Placement::FolderFailed;
            if (!isInside(canonicalRoot, info.canonicalFilePath()))
                return Placement::Outside;
            continue;
        }
        if (!QDir().mkdir(current))
            return Placement::FolderFailed;
    }
    *target = QDir(root).absolutePath() + QLatin1Char('/') + relative;
    return Placement::Ready;
}

OutputFile::OutputFile(const QString &path) : m_path(path) {}

OutputFile::~OutputFile()
{
    discard();
}

bool OutputFile::open()
{
    const QFileInfo info(m_path);
    if (info.isSymLink() && !QFile::remove(m_path))
        return false;
    m_file = std::make_unique<QSaveFile>(m_path);
    return m_file->open(QIODevice::WriteOnly);
}

bool OutputFile::write(const char *data, int64_t length)
{
    if (!m_file)
        return false;
    return m_file->write(data, length) == length;
}

FILE *OutputFile::stream()
{
    if (!m_file)
        return nullptr;
    if (!m_stream) {
        const int fd = ::dup(m_file->handle());
        if (fd < 0)
            return nullptr;
        m_stream = ::fdopen(fd, "wb");
        if (!m_stream)
            ::close(fd);
    }
    return m_stream;
}

bool OutputFile::commit()
{
    if (!m_file)
        return false;
    bool ok = true;
    if (m_stream) {
        ok = std::fflush(m_stream) == 0 && !std::ferror(m_stream);
        ok = std::fclose(m_stream) == 0 && ok;
        m_stream = nullptr;
    }
    if (!ok) {
        discard();
        return false;
    }
    ok = m_file->commit();
    m_file.reset();
    return ok;
}

void OutputFile::discard()
{
    if (m_stream) {
        std::fclose(m_stream);
        m_stream = nullptr;
    }
    if (m_file) {
        m_file->cancelWriting();
        m_file.reset();
    }
}

QFileDevice::FileError OutputFile::error() const
{
    return m_file ? m_file->error() : QFileDevice::WriteError;
}

bool setFileTimes(const QString &path, int64_t time)
{
    struct utimbuf times;
    times.actime = static_cast<time_t>(time);
    times.modtime = static_cast<time_t>(time);
    return ::utime(QFile::encodeName(path).constData(), &times) == 0;
}

} // namespace ArchiveSupport
