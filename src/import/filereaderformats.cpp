#include "filereaderformats.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct Registry
{
    QMutex mutex;
    QList<FileReaderFormat> formats;
};

Registry &registry()
{
    static Registry r;
    return r;
}

// Enough for every reader's stamp line or magic number.
QByteArray firstBytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(4096) : QByteArray();
}

} // namespace

FileReaderFormat::Claim claimOf(const FileReaderFormat &format, const QString &path)
{
    if (!format.identify || !QFileInfo(path).isReadable())
        return FileReaderFormat::Unsure;
    return format.identify(path, firstBytesOf(path));
}

QList<FileReaderFormat> fileReaderFormatsClaiming(const QString &path)
{
    QList<FileReaderFormat> yes;
    QList<FileReaderFormat> unsure;
    const QByteArray first = firstBytesOf(path);
    for (const FileReaderFormat &f : fileReaderFormats()) {
        const FileReaderFormat::Claim claim =
            f.identify ? f.identify(path, first) : FileReaderFormat::Unsure;
        if (claim == FileReaderFormat::Yes)
            yes.append(f);
        else if (claim == FileReaderFormat::Unsure && (f.suffixes.isEmpty() || f.hasSuffixOf(path)))
            unsure.append(f);
    }
    return yes.isEmpty() ? unsure : yes;
}

FileReaderFormat fileReaderFormatForFile(const QString &path)
{
    const QList<FileReaderFormat> claiming = fileReaderFormatsClaiming(path);
    return claiming.isEmpty() ? FileReaderFormat() : claiming.first();
}

bool FileReaderFormat::hasSuffixOf(const QString &path) const
{
    for (const QString &suffix : suffixes) {
        if (path.endsWith(suffix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

FileReaderFormat fileReaderFormatFor(int actionId, const QString &filePath)
{
    const QList<FileReaderFormat> candidates = fileReaderFormatsOf(actionId);
    for (const FileReaderFormat &f : candidates) {
        if (f.hasSuffixOf(filePath))
            return f;
    }
    for (const FileReaderFormat &f : candidates) {
        if (f.suffixes.isEmpty())
            return f;
    }
    return FileReaderFormat();
}

QList<FileReaderFormat> fileReaderFormatsOf(int actionId)
{
    QList<FileReaderFormat> out;
    const QList<FileReaderFormat> all = fileReaderFormats();
    for (const FileReaderFormat &f : all) {
        if (f.readsAction(actionId))
            out.append(f);
    }
    return out;
}

QList<FileReaderFormat> fileReaderFormats()
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    return r.formats;
}

void registerFileReaderFormat(const FileReaderFormat &format)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    for (FileReaderFormat &f : r.formats) {
        if (f.name == format.name) {
            f = format;
            return;
        }
    }
    r.formats.append(format);
}

void unregisterFileReaderFormat(const QString &name)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    for (int i = 0; i < r.formats.size(); ++i) {
        if (r.formats.at(i).name == name) {
            r.formats.removeAt(i);
            return;
        }
    }
}
