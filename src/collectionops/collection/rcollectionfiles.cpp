/*
 * Finds, measures, packs, renames and deletes the files that belong to a collection, and gathers
 * the files its stations link to. Most calls go on to the storage back end; what is added here is
 * the format check, the closing before a rename and the shortening of view paths. The format
 * decides the layout: CF5 and CF6 keep "metadata" and "data" in the data directory, the generic
 * format keeps .hob and .dob files beside the base path. Link gathering resolves against a
 * collection's misc folder and does nothing without one.
 */
#include "rcollection.h"
#include "rstation.h"

#include "fileutils.h"
#include "huxvariable.h"
#include "linkpaths.h"
#include "pcollection.h"
#include "raccesslock.h"
#include "rsettingsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Compared with what formatCode() returns, so the values must stay equal to its codes.
enum { GenericFormat = 100, CF5Format = 101, CF6Format = 102 };

bool hasDataFiles(int format)
{
    return format == CF5Format || format == CF6Format;
}

// A missing file or a directory counts as 0, so fileSizes can add up whatever is there.
qint64 sizeOf(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() ? info.size() : 0;
}

} // namespace

QString RCollection::gobjectsDir() const
{
    return backEnd()->gobjectsDir();
}

QString RCollection::miscDir() const
{
    return backEnd()->miscDir();
}

QString RCollection::patchesDir() const
{
    return backEnd()->patchesDir();
}

QString RCollection::viewsDir() const
{
    return backEnd()->viewsDir();
}

// Uses the platform's separators, so on Windows the text can differ from the same path spelt with
// forward slashes.
QString RCollection::infoFilePath() const
{
    return QDir::toNativeSeparators(backEnd()->infoFilePath());
}

void RCollection::setRecentViewFile(const QString &viewFile)
{
    // File names differ by case here, so the view folder is compared as it
    // is spelt.
    const QString folder = viewsDir();
    // Cleaning turns the separators into forward slashes and resolves ".." parts, without which
    // the prefix test below could miss a file inside the view folder. With the folder "/c/views/",
    // "/c/views/a.xview" is stored as "a.xview"; a file elsewhere keeps its full path.
    QString value = viewFile.isEmpty() ? viewFile : QDir::cleanPath(viewFile);
    if (!folder.isEmpty() && value.startsWith(folder, Qt::CaseSensitive))
        value = value.mid(folder.size());
    RSettingsFile settings(settingsFilePath(), nullptr, QStringLiteral("Recent"));
    settings.setValue(QStringLiteral("View"), value);
    settings.save();
}

QStringList RCollection::viewFiles() const
{
    const QString folder = viewsDir();
    // An empty path would make QDir list the current directory.
    if (folder.isEmpty())
        return QStringList();
    // Bare file names without the folder, sorted by name. Suffix case matters: "A.XVIEW" is not
    // listed.
    return QDir(folder).entryList({QStringLiteral("*.xview"), QStringLiteral("*.cfg")},
                                  QDir::Files | QDir::CaseSensitive, QDir::Name);
}

QStringList RCollection::linkFilePaths(const QString &linkText, int metaKind,
                                       const QString &baseFolder, bool relative,
                                       bool existingOnly)
{
    return linkpaths::linkFilePaths(linkText, metaKind, baseFolder, relative, existingOnly);
}

// Bytes of the parts asked for: with 2000 of metadata and 5000 of data, both flags give 7000 and
// metadata alone gives 2000. Other formats give 0.
qint64 RCollection::fileSizes(bool metadata, bool data) const
{
    const int format = formatCode();
    QString metaPath;
    QString dataPath;
    if (hasDataFiles(format)) {
        metaPath = dataDirectory() + QStringLiteral("metadata");
        dataPath = dataDirectory() + QStringLiteral("data");
    } else if (format == GenericFormat) {
        metaPath = basePath() + QStringLiteral(".hob");
        dataPath = basePath() + QStringLiteral(".dob");
    } else {
        return 0;
    }
    return (metadata ? sizeOf(metaPath) : 0) + (data ? sizeOf(dataPath) : 0);
}

// For formats other than CF5 and CF6 the text is just the path or name, whatever the flags say.
// The signatures tell which state of the files was used.
QString RCollection::sourceInfo(bool fullPath, bool metadata, bool data) const
{
    QString text = fullPath ? path() : name();
    if (hasDataFiles(formatCode())) {
        if (metadata)
            text += QStringLiteral(" metadata (%1)")
                        .arg(fileSignatureText(dataDirectory() + QStringLiteral("metadata")));
        if (data)
            text += QStringLiteral(" data (%1)")
                        .arg(fileSignatureText(dataDirectory() + QStringLiteral("data")));
    }
    return text;
}

HUX::Status RCollection::packToZip(const QString &zipPath, RProgress *progress)
{
    // Asked first, so that a format that cannot be packed leaves an earlier
    // file of that name alone.
    if (!hasDataFiles(formatCode()))
        return HUX::CollFormatUnsupported;
    // exists() follows links and is false for a link whose target is gone, so links are tested
    // separately.
    if (QFileInfo::exists(zipPath) || QFileInfo(zipPath).isSymLink())
        QFile::remove(zipPath);
    return backEnd()->packToZip(zipPath, progress);
}

bool RCollection::renameFiles(const QString &newPath, QString &recentView, QStringList *viewFiles)
{
    // The files are closed before they are renamed, and the collection stays closed afterwards,
    // even if the renaming fails.
    close();
    return backEnd()->renameFiles(newPath, recentView, viewFiles);
}

HUX::Status RCollection::deleteCollection(const QString &path, bool removeAll)
{
    return PCollection::deleteCollection(path, removeAll);
}

bool RCollection::isHeldOpen(const QString &path)
{
    QString folder, name, suffix;
    splitFilePath(path, folder, name, suffix);
    // For "/c/x" plus any suffix this is "/c/x.Data/".
    const QString dataFolder = folder + name + QStringLiteral(".Data/");
    // The lock object is made only when the access file exists. The file alone does not mean held
    // open: it must also have entries.
    if (!QFileInfo::exists(dataFolder + QStringLiteral(".access")))
        return false;
    return RAccessLock(dataFolder, -1).entryCount() > 0;
}

// --- Linked files of a station ---------------------------------------------------------

void RStation::collectAllLinkedFiles(QHash<QString, int> &paths, RCollection *collection) const
{
    RCollection *owner = m_collection;
    if (!owner)
        return;
    // A copy passes its target collection here, so that the links resolve against the target's
    // misc folder; the variables still come from the station's own collection.
    const QString base = (collection ? collection : owner)->miscDir();
    if (base.isEmpty())
        return;
    // The reads fill the station's value caches only.
    linkpaths::collectStationLinks(const_cast<RStation &>(*this), owner->metaVariables(),
                                   owner->variables(), true, base, paths);
}

void RStation::collectLinkedFiles(QHash<QString, int> &paths, const QList<int> &metaIndices,
                                  const QList<int> &dataIds) const
{
    if (!m_collection)
        return;
    const QString base = m_collection->miscDir();
    if (base.isEmpty())
        return;
    // Meta variables are picked by index and data variables by id; those the collection does not
    // know come back null and are skipped.
    QList<HUXVariable *> meta;
    for (int i : metaIndices) {
        if (HUXVariable *v = m_collection->metaVariable(i))
            meta << v;
    }
    QList<HUXVariable *> data;
    for (int id : dataIds) {
        if (HUXVariable *v = m_collection->variable(id))
            data << v;
    }
    linkpaths::collectStationLinks(const_cast<RStation &>(*this), meta, data, false, base, paths);
}
