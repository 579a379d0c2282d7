// Operations of the CF5 back end on a collection's files as a whole:
// copying, renaming, taking over the files of a rewritten copy and packing
// into a zip archive.

#include "pcf5collection.h"

#include "fileutils.h"
#include "rprogress.h"
#include "zipdevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int CopyingTask = 9;

const QFileDevice::Permissions CopyPermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

// Whether two stems (paths without extension) name the same collection,
// also through "..", "." or a symbolic link in the folder.
bool sameStem(const QString &a, const QString &b)
{
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    if (QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath()))
        return true;
    const QString ca = QFileInfo(fa.absolutePath()).canonicalFilePath();
    const QString cb = QFileInfo(fb.absolutePath()).canonicalFilePath();
    return !ca.isEmpty() && ca == cb && fa.fileName() == fb.fileName();
}

bool copyReplacing(const QString &source, const QString &target)
{
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        QFile::remove(target);
    return QFile::copy(source, target);
}

QString withoutSlash(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

bool exists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

bool PCF5Collection::copySideFiles(const QString &)
{
    return true;
}

bool PCF5Collection::adoptSideFiles(const QString &)
{
    return true;
}

void PCF5Collection::dropAdoptedBackups() {}

bool PCF5Collection::copyTo(const QString &targetPath, QStringList *viewFiles, RProgress *progress)
{
    QString folder, name, suffix;
    splitFilePath(targetPath, folder, name, suffix);
    if (suffix != m_extension)
        return false;
    // Copying onto itself would remove the collection's own files first.
    const QString targetData = dataDirectory(CF5Format, folder, name);
    if (sameStem(folder + name, m_stem) || sameStem(withoutSlash(targetData), withoutSlash(m_dataFolder)))
        return false;

    const int depth = progress ? progress->begin(CopyingTask, 3, 1.0) : 0;
    const bool wasOpen = m_metadataFile || m_dataFile;
    // The copy is made from the files: they must count every stored station.
    if (m_accessMode == ReadWrite && m_metadataFile && m_dataFile && commitStores(true) != HUX::NoErr)
        return false;
    closeStreams();

    bool ok = QDir().mkpath(targetData);
    ok = ok && copyReplacing(metadataFilePath(), targetData + QStringLiteral("metadata"));
    if (progress)
        progress->step();
    ok = ok && copyReplacing(dataFilePath(), targetData + QStringLiteral("data"));
    if (progress)
        progress->step();
    if (ok) {
        for (const char *side : {"settings", "logfile", "info", "inventory"}) {
            const QString file = QLatin1String(side);
            if (QFileInfo::exists(m_dataFolder + file))
                copyReplacing(m_dataFolder + file, targetData + file);
        }
        const QStringList patterns{QStringLiteral("*"), QStringLiteral("*.*")};
        for (const char *sub : {"gobjects/", "misc/", "patches/", "views/"})
            copyFiles(m_dataFolder + QLatin1String(sub), targetData + QLatin1String(sub), patterns,
                      CopyPermissions);
        const QStringList miscFolders = QDir(miscDir()).entryList(
            QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden);
        for (const QString &sub : miscFolders)
            copyFiles(miscDir() + sub + QLatin1Char('/'),
                      targetData + QStringLiteral("misc/") + sub + QLatin1Char('/'), patterns,
                      CopyPermissions);
        if (progress)
            progress->step();
        ok = copySideFiles(targetData);
    }
    ok = ok && copyReplacing(descriptorPath(), targetPath);
    if (ok && viewFiles)
        findFiles(targetData + QStringLiteral("views/"), QStringLiteral("*.xview"), true, *viewFiles);

    if (wasOpen && !reopenStreams())
        m_stateWord &= ~StateFilesOpen;
    if (progress)
        progress->end(depth);
    // The partial copy goes, also when its descriptor could not be removed.
    if (!ok && deleteFiles(targetPath, true) != HUX::NoErr)
        removeFolderRecursively(targetData);
    return ok;
}

bool PCF5Collection::renameFiles(const QString &newPath, QString &recentView, QStringList *viewFiles)
{
    QString folder, name, suffix;
    splitFilePath(newPath, folder, name, suffix);
    const QString newData = dataDirectory(CF5Format, folder, name);
    // Open files would go on under the old names. A collection of the new
    // name keeps its data folder, and with it the rename is refused; a
    // descriptor alone there holds no stations and is replaced.
    if (suffix != m_extension || sameStem(folder + name, m_stem) || exists(withoutSlash(newData))
        || (m_stateWord & StateFilesOpen))
        return false;
    if (!renameEntry(withoutSlash(m_dataFolder), withoutSlash(newData)))
        return false;
    if (!renameFile(descriptorPath(), newPath)) {
        renameEntry(withoutSlash(newData), withoutSlash(m_dataFolder));
        return false;
    }

    const QString newViews = newData + QStringLiteral("views/");
    if (!recentView.isEmpty()) {
        const QString oldViews = QDir(viewsDir()).absolutePath() + QLatin1Char('/');
        const QString view = QFileInfo(recentView).absoluteFilePath();
        if (view.startsWith(oldViews))
            recentView = newViews + view.mid(oldViews.size());
        else if (viewFiles)
            viewFiles->append(recentView);
    }
    if (viewFiles)
        findFiles(newViews, QStringLiteral("*.xview"), true, *viewFiles);
    return true;
}

bool PCF5Collection::swapBinaryFiles(const QString &otherDataFolder, const RetryCallback &retry)
{
    const QString own[2] = {metadataFilePath(), dataFilePath()};
    const QString other[2] = {otherDataFolder + QStringLiteral("metadata"),
                              otherDataFolder + QStringLiteral("data")};
    const QString aside[2] = {own[0] + QStringLiteral(".replaced"), own[1] + QStringLiteral(".replaced")};
    bool moved[2] = {false, false};
    const auto restore = [&]() {
        for (int i = 0; i < 2; ++i) {
            if (moved[i])
                renameFile(aside[i], own[i]);
        }
    };

    // The own files are moved aside, not removed, until the new ones are in
    // place: a failure on the way leaves the collection as it was. A file
    // already absent counts as moved.
    for (;;) {
        bool done = true;
        for (int i = 0; i < 2 && done; ++i) {
            if (!moved[i] && exists(own[i]))
                moved[i] = renameFile(own[i], aside[i]);
            done = moved[i] || !exists(own[i]);
        }
        if (done)
            break;
        if (!retry || !retry(m_name)) {
            restore();
            return false;
        }
    }

    bool in[2] = {false, false};
    in[0] = renameFile(other[0], own[0]);
    in[1] = in[0] && renameFile(other[1], own[1]);
    const bool complete = in[0] && in[1] && adoptSideFiles(otherDataFolder);
    if (!complete) {
        for (int i = 0; i < 2; ++i) {
            if (in[i])
                renameFile(own[i], other[i]);
        }
        restore();
        return false;
    }
    for (int i = 0; i < 2; ++i)
        QFile::remove(aside[i]);
    dropAdoptedBackups();
    return true;
}

bool PCF5Collection::adoptFiles(const QString &otherStem, const RetryCallback &retry)
{
    const QString otherData = dataDirectory(CF5Format, QString(), otherStem);
    // Taking over itself would end by deleting itself.
    if (sameStem(otherStem, m_stem) || !QFileInfo(otherData + QStringLiteral("metadata")).isFile()
        || !QFileInfo(otherData + QStringLiteral("data")).isFile())
        return false;
    const bool wasOpen = (m_stateWord & StateFilesOpen) != 0;
    if (m_accessMode == ReadWrite && m_metadataFile && m_dataFile)
        commitStores(true);
    closeStreams();
    m_stateWord &= ~StateFilesOpen;
    const bool ok = swapBinaryFiles(otherData, retry);
    if (ok)
        deleteFiles(otherStem + m_extension, true);
    if (wasOpen)
        open();
    return ok;
}

HUX::Status PCF5Collection::packToZip(const QString &zipPath, RProgress *progress)
{
    if (m_accessMode == ReadWrite && m_metadataFile && m_dataFile && commitStores(true) != HUX::NoErr)
        return HUX::CollCopyErr;
    ZipDevice zip;
    if (!zip.openArchive(zipPath, QIODevice::WriteOnly))
        return HUX::CollCopyErr;
    QStringList files;
    findFiles(m_dataFolder, QStringLiteral("*"), true, files);
    const int depth = progress ? progress->begin(CopyingTask, qMax(1, files.size() - 1), 1.0) : 0;

    bool complete = zip.addFile(m_name + m_extension, m_folder);
    const QString dataRoot = QDir(m_dataFolder).absolutePath() + QLatin1Char('/');
    const QString archive = QFileInfo(zipPath).absoluteFilePath();
    for (const QString &file : files) {
        // Only the part below the data folder is tested, so that a folder
        // named like a skipped file does not drop the whole collection.
        const QString below = file.startsWith(dataRoot) ? file.mid(dataRoot.size()) : file;
        if (below.contains(QLatin1String(".access")) || below.contains(QLatin1String(".DS_Store"))
            || below.contains(QLatin1String("inventory")) || file == archive)
            continue;
        if (!zip.addFile(m_name + QStringLiteral(".Data/") + below, m_folder))
            complete = false;
        if (progress)
            progress->step();
    }
    if (progress)
        progress->end(depth);
    zip.close();
    // An archive that misses files is no copy of the collection.
    return complete ? HUX::NoErr : HUX::CollCopyErr;
}
