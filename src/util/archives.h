#ifndef ARCHIVES_H
#define ARCHIVES_H

// Unpacking of the archives that imports and resource packages arrive in:
// tar, zip, gzip, zlib and Unix compress (.Z). Every entry stays inside its
// destination folder, and nothing changes the process's working folder.

#include "huxstatus.h"

#include <QDir>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <cstdio>

class RMessageLog;

// Bounds of one unpacking run: the rounds of nested archives unpacked from
// one another, and the bytes written in all.
struct ArchiveLimits
{
    int maxRounds = 10;
    uint64_t maxTotalBytes = uint64_t(64) << 30;
};

// Result codes of unpackArchive and its parts, beside those the zip library
// passes through.
namespace ArchiveCode {
enum {
    Ok = 0,
    WriteFailed = -1,
    BadData = -3,
    NoMemory = -4,
    ReadOrEnd = -5,
    CannotOpen = -102,
    BadZip = -103,
    Internal = -104,
    NoDestination = -106,
    Exists = -107,
    TooLarge = -108
};
}

// Tar archives (ustar, with GNU and pax long names).
HUX::Status untarArchive(const QString &tarPath, const QString &destination,
                         QStringList *extracted = nullptr);
HUX::Status untarStream(QIODevice *device, const QDir &destination, QStringList *extracted = nullptr);
// Writes one entry's data (its 512-byte blocks follow on the device) below the
// destination; buffer holds 512 bytes.
HUX::Status untarEntry(QIODevice *device, const QDir &destination, const QString &name,
                       int64_t modificationTime, int64_t size, char *buffer,
                       QStringList *extracted = nullptr);

// Why a function below failed is the thread's error detail
// (HUX::lastErrorText()): the message text, then what failed where (the
// entry, the file, the byte offset). It is recorded only on failure.

// Unpacks a zip archive, or decompresses a single gzip, zlib or .Z file, into
// the destination (empty: beside the archive for a single file, the working
// folder for a zip).
int unpackArchive(const QString &archivePath, const QString &destination, const char *password,
                  int extractWithoutPaths, int overwrite, const ArchiveLimits &limits = ArchiveLimits());
// The entry at the position of an open zip handle (unzFile) into the
// destination folder.
int extractZipEntry(void *zipHandle, const QString &destination, int *extractWithoutPaths,
                    int *overwrite, const char *password);
// Decompresses a gzip (all its members), zlib or .Z stream; the time is the
// gzip header's (0 when there is none).
int gunzipStream(FILE *in, FILE *out, uint32_t *modificationTime);

// What the central directory of a zip archive says about one entry: its
// name as stored, the unpacked size it declares, and whether it is a folder
// or a symbolic link (a Unix link, by its external attributes).
struct ZipEntryInfo
{
    QString name;
    uint64_t declaredSize = 0;
    bool isFolder = false;
    bool isSymLink = false;
};

// Lists the entries of a zip archive without unpacking any, for callers
// that check an archive before they unpack it. An archive that cannot be
// read, or that declares more than maxEntries entries, yields false with
// the error detail.
bool listZipEntries(const QString &archivePath, QVector<ZipEntryInfo> *entries, int maxEntries);

// Folder-level unpacking with messages in the log.
QStringList untarToFolder(const QString &tarPath, const QString &destination, RMessageLog &log);
QStringList unpackTarGz(const QString &archivePath, const QString &destination, RMessageLog &log);
bool unpackNestedArchives(const QString &archivePath, const QString &destination, bool nested,
                          RMessageLog &log, const ArchiveLimits &limits = ArchiveLimits());

#endif
