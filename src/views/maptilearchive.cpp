/*
 * Unpacks a map tile's zip in stages, each of which must succeed before the next starts.
 * checkEntries judges the entry list alone, unpackArchive writes into a temporary folder,
 * checkSizes compares the result with the list, and moveInto brings it beside the archive.
 * Failures go through failed, which records the error and gives false. Once the temporary folder
 * exists, the returns of unpack go through its done lambda, which removes that folder.
 */
#include "maptilearchive.h"

#include "archivesupport.h"
#include "fileutils.h"
#include "huxerror.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVector>

namespace MapTileArchive {

namespace {

// Returns false so that a caller can record the error and leave in one statement. Where the text
// is HUX::lastErrorText(), it is read as an argument, before the new error is recorded.
bool failed(HUX::Status status, const QString &archivePath, const QString &text)
{
    HUX::fail(status, QStringLiteral("map tile archive %1: %2").arg(archivePath, text));
    return false;
}

// Every entry stays inside the folder, is no link, and the sizes the
// entries declare add up to no more than the bound.
bool checkEntries(const QString &archivePath, const QString &folder, const ArchiveLimits &limits,
                  int maxEntries, QVector<ZipEntryInfo> &entries)
{
    if (!listZipEntries(archivePath, &entries, maxEntries))
        return failed(HUX::FileReadErr, archivePath, HUX::lastErrorText());
    uint64_t declared = 0;
    for (const ZipEntryInfo &entry : entries) {
        QString relative;
        if (entry.isSymLink)
            return failed(HUX::FileReadErr, archivePath,
                          QStringLiteral("entry \"%1\" is a symbolic link").arg(entry.name));
        if (!ArchiveSupport::confinedEntryPath(entry.name, &relative))
            return failed(HUX::FileReadErr, archivePath,
                          QStringLiteral("entry \"%1\" would be written outside %2")
                              .arg(entry.name, folder));
        // Compares with what is left instead of adding first, since a huge declared size could
        // wrap the sum around. declared never exceeds the limit, so the subtraction cannot go
        // below zero. With a limit of 100 and 60 declared so far, an entry of 50 is refused
        // because 50 > 40.
        if (entry.declaredSize > limits.maxTotalBytes - declared)
            return failed(HUX::FileReadErr, archivePath,
                          QStringLiteral("%1: entry \"%2\" declares %3 bytes, more than the %4 "
                                         "bytes left of the limit")
                              .arg(QLatin1String(ArchiveSupport::TooLargeMessage), entry.name)
                              .arg(entry.declaredSize)
                              .arg(limits.maxTotalBytes - declared));
        declared += entry.declaredSize;
    }
    return true;
}

// The zip library stops reading an entry at its stated size but does not
// notice data that end before it, so each unpacked file must have the size
// its entry states.
bool checkSizes(const QString &archivePath, const QString &staging, const QVector<ZipEntryInfo> &entries)
{
    for (const ZipEntryInfo &entry : entries) {
        QString relative;
        if (entry.isFolder || !ArchiveSupport::confinedEntryPath(entry.name, &relative))
            continue;
        const QFileInfo file(staging + QLatin1Char('/') + relative);
        // A file that was not unpacked at all fails too, even if its entry states 0 bytes.
        if (!file.isFile() || uint64_t(file.size()) != entry.declaredSize)
            return failed(HUX::FileReadErr, archivePath,
                          QStringLiteral("entry \"%1\" holds %2 bytes, not the %3 it states")
                              .arg(entry.name)
                              .arg(file.isFile() ? file.size() : 0)
                              .arg(entry.declaredSize));
    }
    return true;
}

// Moves what source holds into target, entry by entry, keeping what target
// holds already; links on either side are never followed.
bool moveInto(const QString &source, const QString &target, QString *problem)
{
    // Hidden and System are needed to list everything that was unpacked; the dot entries are left
    // out, as the recursion would otherwise not end.
    const QFileInfoList entries = QDir(source).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    bool ok = true;
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink())
            continue;
        const QString to = target + QLatin1Char('/') + entry.fileName();
        const QFileInfo existing(to);
        // exists() follows a link and is false for one that points nowhere, so the link itself is
        // tested as well. Otherwise a dangling link would pass for a free name.
        if (!existing.exists() && !existing.isSymLink()) {
            if (!renameEntry(entry.absoluteFilePath(), to)) {
                *problem = QStringLiteral("could not move %1 to %2").arg(entry.absoluteFilePath(), to);
                // The loop goes on with the other entries; problem keeps the last failure.
                ok = false;
            }
        } else if (entry.isDir() && existing.isDir() && !existing.isSymLink()) {
            // The recursive call stands before "&& ok" so that it runs even after an earlier
            // failure. Where target has a file or a link of that name, neither branch applies: the
            // entry stays behind and this is no error.
            ok = moveInto(entry.absoluteFilePath(), to, problem) && ok;
        }
    }
    return ok;
}

} // namespace

ArchiveLimits defaultLimits()
{
    ArchiveLimits limits;
    // Only the total is set; the other limits keep the values ArchiveLimits starts with.
    limits.maxTotalBytes = MaxUnpackedBytes;
    return limits;
}

bool unpack(const QString &archivePath, const ArchiveLimits &limits, int maxEntries)
{
    const QFileInfo archive(archivePath);
    const QString folder = archive.absolutePath();
    // For "12.zip" this is "12", the name of the folder the archive has to contain.
    const QString tile = archive.completeBaseName();
    QVector<ZipEntryInfo> entries;
    if (!checkEntries(archivePath, folder, limits, maxEntries, entries))
        return false;

    // A folder of the program's own beside the tiles: the same file system,
    // so the tile folder comes into place by one rename.
    QTemporaryDir staging(folder + QStringLiteral("/HUX_tile") + tile + QStringLiteral("_XXXXXX"));
    if (!staging.isValid())
        return failed(HUX::DirCreateErr, archivePath,
                      QStringLiteral("no folder for unpacking in %1: %2").arg(folder, staging.errorString()));
    // Removal is left to done, so a return added below must go through it or the folder stays on
    // disk.
    staging.setAutoRemove(false);
    const QString stagingPath = staging.path();
    const auto done = [&stagingPath](bool ok) {
        removeFolderRecursively(stagingPath);
        return ok;
    };

    // The limits are passed again because checkEntries has only seen the declared sizes, not the
    // data.
    if (unpackArchive(archivePath, stagingPath, nullptr, 0, 0, limits) != 0)
        return done(failed(HUX::FileReadErr, archivePath, HUX::lastErrorText()));
    if (!checkSizes(archivePath, stagingPath, entries))
        return done(false);
    // Checked while everything is still in the temporary folder, so an archive without its tile
    // folder puts nothing beside the tiles.
    if (!QFileInfo(stagingPath + QLatin1Char('/') + tile).isDir())
        return done(failed(HUX::FileReadErr, archivePath,
                           QStringLiteral("holds no tile folder \"%1/\"").arg(tile)));
    QString problem;
    if (!moveInto(stagingPath, folder, &problem))
        return done(failed(HUX::FileWriteErr, archivePath, problem));
    // moveInto reports success when a file or link named like the tile was already there and has
    // been kept, so the result is checked once more.
    const QFileInfo placed(folder + QLatin1Char('/') + tile);
    if (!placed.isDir() || placed.isSymLink())
        return done(failed(HUX::FileWriteErr, archivePath,
                           QStringLiteral("the tile folder %1 could not be put in place").arg(placed.filePath())));
    return done(true);
}

} // namespace MapTileArchive
