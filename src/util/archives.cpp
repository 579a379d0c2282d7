// Zip extraction, the single-file decompression driver and the folder-level
// unpacking of nested archives.

#include "archives.h"
#include "archivesupport.h"
#include "fileutils.h"
#include "huxerror.h"
#include "platform.h"
#include "rmessagelog.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <minizip/unzip.h>

using ArchiveSupport::Budget;
using ArchiveSupport::Placement;

namespace {

constexpr int WorkBufferSize = 8192;

// Names flagged as UTF-8 are UTF-8; others are taken as UTF-8 when they read
// as such (as zip tools on this platform write them), else as local 8-bit.
QString zipEntryName(const QByteArray &bytes, uLong flag)
{
    if (flag & 0x800)
        return QString::fromUtf8(bytes);
    const QString utf8 = QString::fromUtf8(bytes);
    if (!utf8.contains(QChar::ReplacementCharacter) || bytes.contains("\xEF\xBF\xBD"))
        return utf8;
    return Platform::fromLocal8Bit(bytes);
}

int64_t localTimeOf(const tm_unz &t)
{
    const QDateTime when(QDate(static_cast<int>(t.tm_year), static_cast<int>(t.tm_mon) + 1,
                               static_cast<int>(t.tm_mday)),
                         QTime(static_cast<int>(t.tm_hour), static_cast<int>(t.tm_min),
                               static_cast<int>(t.tm_sec)),
                         Qt::LocalTime);
    return when.isValid() ? when.toSecsSinceEpoch() : -1;
}

bool existsOrLink(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

namespace ArchiveSupport {

int extractZipEntryWithin(void *zipHandle, const QString &destination, int *extractWithoutPaths,
                          int *overwrite, const char *password, Budget &budget)
{
    unzFile zip = static_cast<unzFile>(zipHandle);
    unz_file_info64 info;
    char shortName[257] = {0};
    int err = unzGetCurrentFileInfo64(zip, &info, shortName, 256, nullptr, 0, nullptr, 0);
    if (err != UNZ_OK)
        return HUX::failCode(err, QStringLiteral("error with zipfile in getting current file info (zip error %1)").arg(err));
    QByteArray rawName(shortName);
    if (info.size_filename > 256) {
        // The whole name, so that a long one is not written cut short.
        QByteArray full(static_cast<int>(info.size_filename) + 1, '\0');
        err = unzGetCurrentFileInfo64(zip, &info, full.data(), info.size_filename, nullptr, 0, nullptr, 0);
        if (err != UNZ_OK)
            return HUX::failCode(err, QStringLiteral("error with zipfile in getting current file info: entry "
                                                     "\"%1\" (zip error %2)").arg(QString::fromUtf8(shortName)).arg(err));
        rawName = QByteArray(full.constData(), static_cast<int>(info.size_filename));
    }
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[WorkBufferSize]);
    if (!buffer)
        return HUX::failCode(UNZ_INTERNALERROR, QStringLiteral("error allocating memory"));

    const bool withoutPaths = extractWithoutPaths && *extractWithoutPaths;
    const QString name = zipEntryName(rawName, info.flag);
    const QString root = QDir(destination).absolutePath();
    if (name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'))) {
        QString relative, target;
        if (!withoutPaths && confinedEntryPath(name, &relative))
            prepareFolders(root, relative, &target, true);
        return UNZ_OK;
    }

    QString writeName = name;
    if (withoutPaths) {
        const int cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
        writeName = name.mid(cut + 1);
    }
    QString relative;
    if (!confinedEntryPath(writeName, &relative))
        return UNZ_OK; // would leave the destination: not extracted

    if (info.compression_method != 0 && info.compression_method != Z_DEFLATED) {
        // Checked here, since the library hands out unsupported data raw.
        if (info.compression_method == 12 || info.compression_method == 9)
            return HUX::failCode(UNZ_BADZIPFILE,
                                 QStringLiteral("the file is compressed with method \"%1\" - this is not supported but "
                                                "could be if wanted: entry \"%2\"")
                                     .arg(info.compression_method == 12 ? QStringLiteral("BZIP2") : QStringLiteral("Deflate64"),
                                          name));
        return HUX::failCode(UNZ_BADZIPFILE, QStringLiteral("error in opening current file: entry \"%1\" uses "
                                                            "compression method %2")
                                                 .arg(name).arg(info.compression_method));
    }
    err = unzOpenCurrentFilePassword(zip, password);
    if (err != UNZ_OK) {
        unzCloseCurrentFile(zip);
        return HUX::failCode(err, QStringLiteral("%1: entry \"%2\" (zip error %3)")
                                      .arg(password && *password ? QStringLiteral("error in opening current file with password")
                                                                 : QStringLiteral("error in opening current file"),
                                           name)
                                      .arg(err));
    }

    QString target;
    const Placement placement = prepareFolders(root, relative, &target, false);
    if (placement == Placement::Outside) {
        unzCloseCurrentFile(zip);
        return UNZ_OK;
    }
    if (placement == Placement::Ready && !(overwrite && *overwrite) && existsOrLink(target)) {
        unzCloseCurrentFile(zip);
        return UNZ_OK;
    }
    OutputFile out(target);
    if (placement != Placement::Ready || !out.open()) {
        // An entry that cannot be written fails the unpacking.
        unzCloseCurrentFile(zip);
        return HUX::failCode(ArchiveCode::WriteFailed, QStringLiteral("error opening output file: entry \"%1\" as %2")
                                                           .arg(name, placement == Placement::Ready ? target : root + QLatin1Char('/') + relative));
    }

    uint64_t done = 0;
    for (;;) {
        const int n = unzReadCurrentFile(zip, buffer.get(), WorkBufferSize);
        if (n < 0) {
            unzCloseCurrentFile(zip);
            return HUX::failCode(n, QStringLiteral("error in reading current file: entry \"%1\" after %2 bytes "
                                                   "(zip error %3)").arg(name).arg(done).arg(n));
        }
        if (n == 0)
            break;
        if (!budget.take(static_cast<uint64_t>(n))) {
            unzCloseCurrentFile(zip);
            return HUX::failCode(ArchiveCode::TooLarge, QStringLiteral("%1: entry \"%2\"")
                                                            .arg(QLatin1String(TooLargeMessage), name));
        }
        if (!out.write(buffer.get(), n)) {
            unzCloseCurrentFile(zip);
            return HUX::failCode(ArchiveCode::WriteFailed, QStringLiteral("error in writing extracted file: %1 "
                                                                          "after %2 bytes").arg(target).arg(done));
        }
        done += static_cast<uint64_t>(n);
    }
    // The library checks the CRC only once the stated size was read: an
    // entry whose data end early would otherwise pass as whole.
    if (done != static_cast<uint64_t>(info.uncompressed_size)) {
        unzCloseCurrentFile(zip);
        return HUX::failCode(UNZ_BADZIPFILE, QStringLiteral("error in reading current file: entry \"%1\" holds "
                                                            "%2 bytes, not the %3 it states")
                                                 .arg(name)
                                                 .arg(done)
                                                 .arg(static_cast<qulonglong>(info.uncompressed_size)));
    }
    // Closing checks the CRC of the whole entry; a damaged entry is not kept.
    err = unzCloseCurrentFile(zip);
    if (err != UNZ_OK)
        return HUX::failCode(err, QStringLiteral("error in closing current file: entry \"%1\" (zip error %2%3)")
                                      .arg(name)
                                      .arg(err)
                                      .arg(err == UNZ_CRCERROR ? QStringLiteral(", its CRC does not match") : QString()));
    if (!out.commit())
        return HUX::failCode(ArchiveCode::WriteFailed, QStringLiteral("error in writing extracted file: %1").arg(target));
    const int64_t time = localTimeOf(info.tmu_date);
    if (time >= 0)
        setFileTimes(target, time);
    return UNZ_OK;
}

int unpackArchiveWithin(const QString &archivePath, const QString &destination, const char *password,
                        int extractWithoutPaths, int overwrite, Budget &budget)
{
    if (archivePath.isEmpty())
        return HUX::failCode(ArchiveCode::CannotOpen, QStringLiteral("compressed file name not given"));
    const QByteArray encodedPath = QFile::encodeName(archivePath);
    zlib_filefunc64_def functions;
    fill_fopen64_filefunc(&functions);
    if (unzFile zip = unzOpen2_64(encodedPath.constData(), &functions)) {
        // Entries go below the destination by their absolute paths; the
        // working folder of the process stays as it is.
        const QString root = destination.isEmpty() ? QDir::currentPath() : destination;
        if (!QFileInfo(root).isDir()) {
            unzClose(zip);
            return HUX::failCode(ArchiveCode::NoDestination, QStringLiteral("could not change into directory: %1").arg(root));
        }
        unz_global_info64 global;
        std::memset(&global, 0, sizeof(global));
        unzGetGlobalInfo64(zip, &global);
        int result = UNZ_OK;
        for (ZPOS64_T i = 0;;) {
            result = extractZipEntryWithin(zip, root, &extractWithoutPaths, &overwrite, password, budget);
            if (result != UNZ_OK)
                break;
            if (++i >= global.number_entry)
                break;
            result = unzGoToNextFile(zip);
            if (result != UNZ_OK) {
                HUX::failCode(result, QStringLiteral("error in going to next file: entry %1 of %2 in %3 (zip error %4)")
                                          .arg(i + 1)
                                          .arg(global.number_entry)
                                          .arg(archivePath)
                                          .arg(result));
                break;
            }
        }
        unzClose(zip);
        return result;
    }

    FILE *in = std::fopen(encodedPath.constData(), "rb");
    if (!in)
        return HUX::failCode(ArchiveCode::CannotOpen, QStringLiteral("could not open compressed file: %1").arg(archivePath));
    QString outName;
    const QString fileName = QFileInfo(archivePath).fileName();
    if (destination.isEmpty()) {
        outName = archivePath;
    } else {
        outName = destination;
        if (!destination.endsWith(QLatin1Char('/')) && !destination.endsWith(QLatin1Char('\\'))) {
            const int cut = std::max(archivePath.lastIndexOf(QLatin1Char('/')), archivePath.lastIndexOf(QLatin1Char('\\')));
            outName += cut >= 0 ? archivePath.at(cut) : QLatin1Char('/');
        }
        outName += fileName;
    }
    const int lastPart = outName.size() - fileName.size();
    const int dot = outName.lastIndexOf(QLatin1Char('.'));
    if (dot > lastPart) {
        const bool tgz = outName.mid(dot + 1).compare(QLatin1String("tgz"), Qt::CaseInsensitive) == 0;
        outName.truncate(dot);
        if (tgz)
            outName += QStringLiteral(".tar");
    } else {
        outName += QStringLiteral("_unzipped");
    }

    if (!overwrite && existsOrLink(outName)) {
        std::fclose(in);
        return HUX::failCode(ArchiveCode::Exists, QStringLiteral("file does already exist: %1").arg(outName));
    }
    ArchiveSupport::OutputFile out(outName);
    FILE *stream = out.open() ? out.stream() : nullptr;
    if (!stream) {
        std::fclose(in);
        return HUX::failCode(ArchiveCode::CannotOpen,
                             QStringLiteral("could not open uncompressed file for writing: %1").arg(outName));
    }
    uint32_t time = 0;
    int result = gunzipStreamWithin(in, stream, &time, budget, archivePath);
    std::fclose(in);
    if (result != 0) {
        // A partial output is no output.
        out.discard();
        return result;
    }
    if (!out.commit())
        return HUX::failCode(ArchiveCode::ReadOrEnd, QStringLiteral("%1: %2")
                                                         .arg(QString::fromLocal8Bit(std::strerror(errno ? errno : EIO)), outName));
    if (time != 0)
        setFileTimes(outName, time);
    return 0;
}

} // namespace ArchiveSupport

int extractZipEntry(void *zipHandle, const QString &destination, int *extractWithoutPaths, int *overwrite,
                    const char *password)
{
    Budget budget(ArchiveLimits().maxTotalBytes);
    return ArchiveSupport::extractZipEntryWithin(zipHandle, destination, extractWithoutPaths, overwrite, password,
                                                 budget);
}

int unpackArchive(const QString &archivePath, const QString &destination, const char *password,
                  int extractWithoutPaths, int overwrite, const ArchiveLimits &limits)
{
    Budget budget(limits.maxTotalBytes);
    return ArchiveSupport::unpackArchiveWithin(archivePath, destination, password, extractWithoutPaths, overwrite,
                                               budget);
}

bool listZipEntries(const QString &archivePath, QVector<ZipEntryInfo> *entries, int maxEntries)
{
    entries->clear();
    const auto failed = [entries](const QString &text) {
        entries->clear();
        HUX::fail(HUX::FileReadErr, text);
        return false;
    };
    const QByteArray encodedPath = QFile::encodeName(archivePath);
    zlib_filefunc64_def functions;
    fill_fopen64_filefunc(&functions);
    unzFile zip = unzOpen2_64(encodedPath.constData(), &functions);
    if (!zip)
        return failed(QStringLiteral("not recognized as a valid compressed file: %1").arg(archivePath));
    struct Closer {
        unzFile zip;
        ~Closer() { unzClose(zip); }
    } closer{zip};

    unz_global_info64 global;
    std::memset(&global, 0, sizeof(global));
    if (unzGetGlobalInfo64(zip, &global) != UNZ_OK)
        return failed(QStringLiteral("not recognized as a valid compressed file: %1").arg(archivePath));
    if (global.number_entry > static_cast<ZPOS64_T>(std::max(0, maxEntries)))
        return failed(QStringLiteral("%1 declares %2 entries, more than %3")
                          .arg(archivePath).arg(global.number_entry).arg(maxEntries));
    for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
        int err = i == 0 ? unzGoToFirstFile(zip) : unzGoToNextFile(zip);
        if (err != UNZ_OK)
            return failed(QStringLiteral("error in going to next file: entry %1 of %2 in %3 (zip error %4)")
                              .arg(i + 1).arg(global.number_entry).arg(archivePath).arg(err));
        unz_file_info64 info;
        err = unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0);
        // The name field is 16 bits wide, so this stays below 64 KiB.
        QByteArray rawName(err == UNZ_OK ? static_cast<int>(info.size_filename) : 0, '\0');
        if (err == UNZ_OK && !rawName.isEmpty())
            err = unzGetCurrentFileInfo64(zip, &info, rawName.data(), info.size_filename, nullptr, 0, nullptr, 0);
        if (err != UNZ_OK)
            return failed(QStringLiteral("error with zipfile in getting current file info: entry %1 of %2 in %3 "
                                         "(zip error %4)")
                              .arg(i + 1).arg(global.number_entry).arg(archivePath).arg(err));
        ZipEntryInfo entry;
        entry.name = zipEntryName(rawName, info.flag);
        entry.declaredSize = info.uncompressed_size;
        entry.isFolder = entry.name.endsWith(QLatin1Char('/')) || entry.name.endsWith(QLatin1Char('\\'));
        // Made on Unix (system 3): the upper half of the attributes is the
        // file mode.
        constexpr uLong UnixSystem = 3, TypeMask = 0170000, LinkType = 0120000;
        entry.isSymLink = (info.version >> 8) == UnixSystem && ((info.external_fa >> 16) & TypeMask) == LinkType;
        entries->append(entry);
    }
    return true;
}

QStringList untarToFolder(const QString &tarPath, const QString &destination, RMessageLog &log)
{
    QStringList extracted;
    if (untarArchive(tarPath, destination, &extracted) != HUX::NoErr) {
        extracted.clear();
        log.addError(QStringLiteral("failed to untar file: %1").arg(HUX::lastErrorText()));
    }
    return extracted;
}

bool unpackNestedArchives(const QString &archivePath, const QString &destination, bool nested, RMessageLog &log,
                          const ArchiveLimits &limits)
{
    Budget budget(limits.maxTotalBytes);
    if (ArchiveSupport::unpackArchiveWithin(archivePath, destination, nullptr, 0, 1, budget) != 0) {
        log.addError(HUX::lastErrorText());
        return false;
    }
    if (!nested)
        return true;
    // The numbered folders of the nested archives go below the destination
    // also when it is given without its final separator.
    QString root = destination;
    if (!root.endsWith(QLatin1Char('/')) && !root.endsWith(QLatin1Char('\\')))
        root += QLatin1Char('/');
    int counter = 0;
    // An archive that holds a copy of itself would otherwise never end.
    for (int round = 1;; ++round) {
        QStringList archives;
        findFiles(root, QStringLiteral("*.zip"), true, archives);
        findFiles(root, QStringLiteral("*.gz"), true, archives);
        if (archives.isEmpty())
            return true;
        if (round > limits.maxRounds) {
            log.addError(QStringLiteral("archives are nested more than %1 levels deep").arg(limits.maxRounds));
            return false;
        }
        for (const QString &archive : archives) {
            const QString folder = QStringLiteral("%1%2/").arg(root).arg(++counter);
            QDir().mkpath(folder);
            const int result = ArchiveSupport::unpackArchiveWithin(archive, folder, nullptr, 0, 1, budget);
            if (result != 0) {
                log.addError(HUX::lastErrorText());
                return false;
            }
            QFile::remove(archive);
        }
    }
}

QStringList unpackTarGz(const QString &archivePath, const QString &destination, RMessageLog &log)
{
    if (!unpackNestedArchives(archivePath, destination, false, log))
        return QStringList();
    QStringList tars;
    findFiles(destination, QStringLiteral("*.tar"), true, tars);
    if (tars.isEmpty())
        return QStringList();
    const QStringList extracted = untarToFolder(tars.first(), destination, log);
    QFile::remove(tars.first());
    return extracted;
}
