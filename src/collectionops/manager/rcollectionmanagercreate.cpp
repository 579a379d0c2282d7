/*
 * Creates collections from templates, and copies, renames and zips the open one. Creation starts
 * in newCollectionFromTemplate(), which closes the open collection and asks for a name and a
 * template; each kind of template yields a variable set, and all of them end in
 * createCollection(), which hands the final path back through its reference argument. An existing
 * collection is exchanged by replaceCollection(). Copying, renaming and zipping need an open
 * collection and first save a working copy of the current view, so that the files hold its present
 * state. Copying and renaming then correct the collection name in the view files.
 */
#include "rcollectionmanager.h"

#include "fileutils.h"
#include "huxerror.h"
#include "huxvariableset.h"
#include "raccesslock.h"
#include "rcollection.h"
#include "rcollectionmanagerhost.h"
#include "rfilekind.h"
#include "rimporterfactory.h"
#include "rkeyvariables.h"
#include "rmanagedview.h"
#include "rviewservice.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

const QString Ellipsis = QString(QChar(0x2026));

// Whether a program holds the collection open now (live entries of its lock
// file; entries of programs that ended do not count).
bool isHeldOpen(const QString &path)
{
    return RCollection::isHeldOpen(path);
}

// A free collection name beside path for the work of a replacement.
QString besideName(const QString &path, const QString &tag)
{
    // For "Atlantic.hux" and the tag "new" this gives "~new1_Atlantic.hux" in the same folder, or
    // "~new2_Atlantic.hux" if the first is taken. A name counts as taken when either the file or
    // its ".Data" companion exists. Staying in the folder keeps the later renames on one volume.
    QString folder, name, suffix;
    splitFilePath(path, folder, name, suffix);
    for (int n = 1;; ++n) {
        const QString stem = folder + QStringLiteral("~%1%2_%3").arg(tag).arg(n).arg(name);
        if (!QFileInfo::exists(stem + suffix) && !QFileInfo::exists(stem + QStringLiteral(".Data")))
            return stem + suffix;
    }
}

// The chosen path's file-name part made valid.
QString validPath(const QString &chosen)
{
    // Only the file name is corrected; the folder part stays as chosen.
    QString folder, name;
    splitFilePath(chosen, folder, name);
    return folder + makeValidFileName(name);
}

} // namespace

void RCollectionManager::fillImportTemplateList()
{
    // The keys are the import types handed to RCollection::templateVariableSet(), so entries must
    // not be renumbered to close the gaps. newCollectionFromTemplate() also relies on 0 and 1
    // coming first: it draws a separator after two entries and treats the first row as the choice
    // of a template file.
    m_importTemplates.clear();
    const std::pair<int, const char *> entries[] = {
        {0, "Use .txt, .hux, .var or other file as template"},
        {1, "User specifies variables manually"},
        {2, "Argo Profile"},
        {3, "Argo Profile (including intermediate variables)"},
        {4, "Argo Trajectory"},
        {6, "GOCD (Global Ocean Currents Data)"},
        {7, "GOSUD (Global Ocean Surface Underway Data)"},
        {9, "GTSPP (Global Temperature-Salinity Profile Program)"},
        {10, "Medatlas Profile"},
        {11, "Medatlas Time Series"},
        {12, "NODC SD2"},
        {13, "WOCE ADCP"},
        {14, "WOCE Current Meter"},
        {15, "WOCE Sea Level"},
        {16, "WOCE Subsurface Float"},
        {17, "WOCE Surface Velocity"},
        {18, "WOCE WHP Bottle"},
        {19, "WOCE WHP CTD"},
        {20, "World Ocean Database"},
    };
    for (const auto &e : entries)
        m_importTemplates.insert(e.first, QLatin1String(e.second));
}

QString RCollectionManager::storedPath(const QString &path)
{
    // A file that exists keeps its name even if that name would be altered for a new one;
    // otherwise an existing collection could be missed.
    if (path.isEmpty() || RFileKind::isUrl(path) || QFileInfo::exists(path))
        return path;
    // makeValidFileName() changes name in place.
    QString folder, name, suffix;
    splitFilePath(path, folder, name, suffix);
    makeValidFileName(name);
    return folder + name + suffix;
}

// The caller's path may change here: the suffix is added, the name is made valid, or a unique name
// is chosen. Callers must go on with the changed path.
HUX::Status RCollectionManager::createCollection(QString &path, const HUXVariableSet &set,
                                                 bool interactive)
{
    if (!set.hasVariables())
        return HUX::fail(HUX::CollCreateErr, QStringLiteral("%1: the variable set holds no variables")
                                                 .arg(QDir::toNativeSeparators(path)));
    if (!path.endsWith(QLatin1String(".hux")))
        path += QStringLiteral(".hux");
    // The question about an existing collection, and its replacement, are
    // about the file the storage will write.
    path = storedPath(path);

    // A "Yes" only sets this flag. Nothing is removed until the editing stages are through, so
    // giving up in one of them leaves the existing collection as it was.
    bool replace = false;
    if (QFileInfo::exists(path)) {
        if (isHeldOpen(path)) {
            warn(QStringLiteral("Create Collection"),
                 QStringLiteral("Collection %1\nis in use!\n\nImport will be aborted.")
                     .arg(shortenPath(path, 60, true)),
                 QString());
            // The user has just been told, and newCollectionFromTemplate() does not report a
            // UserAbort a second time.
            return HUX::fail(HUX::UserAbort, QStringLiteral("collection %1 is in use").arg(path));
        }
        const YesNoAnswer answer = ask(
            QStringLiteral("Create Collection"),
            QStringLiteral("Collection %1\nalready exists! Delete it?\n\nPress \"Yes\" to delete the "
                           "existing collection, \"No\" to proceed with an automatically generated "
                           "unique name or \"Cancel\" to abort.")
                .arg(shortenPath(path, 60, true)),
            YesNoAnswer::Yes, true);
        if (answer == YesNoAnswer::Cancel)
            return HUX::UserAbort;
        if (answer == YesNoAnswer::No)
            path = uniqueFileName(path);
        else
            replace = true;
    }

    // The stages edit a copy; the caller's set stays unchanged.
    HUXVariableSet edited(set);
    if (interactive && !m_host->isQuiet()) {
        // The three stages work on the same copy in this order, so each sees the changes of those
        // before it. Turning down one ends the creation before any file is made.
        for (auto stage : {RCollectionManagerHost::MetaVariables, RCollectionManagerHost::DataVariables,
                           RCollectionManagerHost::CollectionProperties}) {
            if (!m_host->editNewCollectionSet(stage, edited))
                return HUX::UserAbort;
        }
    }
    if (replace)
        return replaceCollection(path, edited);
    RCollection collection(path, QString());
    return collection.create(edited);
}

// For "Atlantic.hux" the steps are: create "~new1_Atlantic.hux", rename the old collection to
// "~old1_Atlantic.hux", rename the new one to "Atlantic.hux", delete the "~old1_" one. Each
// failure on the way deletes the new collection and returns an error.
HUX::Status RCollectionManager::replaceCollection(const QString &path, const HUXVariableSet &set)
{
    // The new collection is made under a name of its own first, so that a
    // failed creation leaves the old one untouched; the old one is moved
    // aside, not deleted, until the new one has its name.
    const QString fresh = besideName(path, QStringLiteral("new"));
    {
        // Cleared so that the test for an empty error text below speaks of this creation and not
        // of an earlier failure.
        HUX::clearLastError();
        RCollection made(fresh, QString());
        const HUX::Status created = made.create(set);
        if (created != HUX::NoErr) {
            RCollection::deleteCollection(fresh, true);
            // A text left by create() is more exact and is kept; the general one only fills the
            // gap.
            if (HUX::lastErrorText().isEmpty())
                HUX::fail(created, QStringLiteral("the collection replacing %1 could not be created")
                                       .arg(path));
            return created;
        }
    }
    // Asked again: a program may have opened the collection meanwhile.
    if (isHeldOpen(path)) {
        RCollection::deleteCollection(fresh, true);
        warn(QStringLiteral("Create Collection"),
             QStringLiteral("Collection %1\nis in use!\n\nImport will be aborted.")
                 .arg(shortenPath(path, 60, true)),
             QString());
        return HUX::fail(HUX::UserAbort, QStringLiteral("collection %1 is in use").arg(path));
    }
    const QString aside = besideName(path, QStringLiteral("old"));
    // renameFiles() takes the path of a recent view by reference, as in renameCollection(); there
    // is none to carry along here.
    QString noView;
    bool movedAside = false;
    {
        RCollection old(path, QString());
        movedAside = old.renameFiles(aside, noView, nullptr);
    }
    if (!movedAside) {
        RCollection::deleteCollection(fresh, true);
        return HUX::fail(HUX::CollCreateErr,
                         QStringLiteral("the existing collection %1 could not be moved aside").arg(path));
    }
    bool placed = false;
    {
        // A new object on the fresh path; the one that created the files ended with its block.
        RCollection made(fresh, QString());
        placed = made.renameFiles(path, noView, nullptr);
    }
    if (!placed) {
        // The old collection is renamed back from its aside name before the unused new one is
        // deleted.
        RCollection old(aside, QString());
        old.renameFiles(path, noView, nullptr);
        RCollection::deleteCollection(fresh, true);
        return HUX::fail(HUX::CollCreateErr,
                         QStringLiteral("the new collection could not take the place of %1").arg(path));
    }
    // Deleted last, when the new collection already has its name. The result is not passed on,
    // because the replacement itself is done.
    RCollection::deleteCollection(aside, true);
    return HUX::NoErr;
}

HUX::Status RCollectionManager::createCollectionFromTemplateFile(QString &path, bool interactive)
{
    QString chosen = path;
    if (m_host->isQuiet()
        || m_host->getFileName(QStringLiteral("Select Template File"), 1,
                               QStringLiteral("Supported Files (*.txt *.hux *.var);;All Files (*)"),
                               QFileInfo(path).path(), chosen)
               == 0)
        return HUX::UserAbort;

    // A collection file brings its own variable set, so neither the importer nor the line end
    // conversion is needed.
    if (RFileKind(chosen).isCollectionFile()) {
        const HUXVariableSet set = RCollection::variableSetOfFile(chosen);
        return createCollection(path, set, interactive);
    }
    QString readPath = chosen;
    QFile source(chosen);
    if (source.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = source.readAll();
        // True only for files whose lines end in a bare carriage return. Files with CR LF contain
        // a line feed and are read as they are. The chosen file is not changed: "stations.txt" is
        // converted into "_stations.txt" beside it, and that copy is read.
        if (bytes.contains('\r') && !bytes.contains('\n')) {
            QString folder, name;
            splitFilePath(chosen, folder, name);
            readPath = folder + QLatin1Char('_') + name;
            QFile copy(readPath);
            if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return HUX::fail(HUX::CollCreateErr, QStringLiteral("%1 cannot be written").arg(readPath));
            QByteArray converted = bytes;
            converted.replace('\r', '\n');
            // The copy is closed as it goes out of scope at the end of this block, so its content
            // is written out before the importer opens it.
            copy.write(converted);
        }
    }
    // Without an importer factory the set is null and ends in the same error as a file without
    // readable variables.
    const std::unique_ptr<HUXVariableSet> set(
        m_importerFactory ? m_importerFactory->spreadsheetTemplate(readPath, m_host->isQuiet())
                          : nullptr);
    if (!set)
        return HUX::fail(HUX::CollCreateErr,
                         QStringLiteral("no variables could be read from %1").arg(chosen));
    return createCollection(path, *set, interactive);
}

HUX::Status RCollectionManager::createCollectionFromUserTemplate(QString &path,
                                                                 const QString &templateBase,
                                                                 bool interactive)
{
    // templateBase is a path without suffix; the variables come from its ".hux" file and the key
    // variable associations from the ".kvs" file beside it.
    HUXVariableSet set = RCollection::variableSetOfFile(templateBase + QStringLiteral(".hux"));
    if (!set.hasVariables())
        return HUX::fail(HUX::CollCreateErr,
                         QStringLiteral("the template %1.hux holds no variables").arg(templateBase));
    {
        // Needs the variable count, so the set has to be read first.
        const RKeyVariables keys(templateBase + QStringLiteral(".kvs"), set.variableCount());
        set.setKeyMap(keys.associationsByRole());
    }
    return createCollection(path, set, interactive);
}

HUX::Status RCollectionManager::createCollectionForImportType(QString &path, int importType,
                                                              bool interactive)
{
    const HUXVariableSet set = RCollection::templateVariableSet(importType);
    return createCollection(path, set, interactive);
}

QString RCollectionManager::newCollectionFromTemplate(QString &path)
{
    path.clear();
    QString chosen = QStringLiteral("HUX_COLLECTION_(") + timeStampForFileName() + QLatin1Char(')');
    // Closed before the dialogs, so the previous collection stays closed even if the user then
    // cancels. The silent form asks nothing and cannot be refused.
    closeCollection(true, true);
    if (m_host->isQuiet()
        || m_host->getFileName(QStringLiteral("Create New Collection"), 3,
                               QStringLiteral("Collection Files (*.hux)"), m_host->dataFolder(),
                               chosen)
               == 0)
        return QString();
    QString target = validPath(chosen);

    // ids runs parallel to choices for the built-in rows only, with -1 for the separator; user
    // templates get no id.
    QStringList choices;
    QList<int> ids;
    for (auto it = m_importTemplates.cbegin(); it != m_importTemplates.cend(); ++it) {
        if (choices.size() == 2) {
            choices << QStringLiteral("------standard templates------------");
            ids << -1;
        }
        choices << it.value();
        ids << it.key();
    }
    // With the 19 built-in entries and their separator this is 20: row 3 is import type 2, row 20
    // is the heading of the user templates, and row 21 is the first of them.
    const int builtIn = choices.size();
    const QString templates = m_host->userFolder() + QStringLiteral("templates/collections/");
    QStringList user;
    listCompleteBaseNames(templates, QStringLiteral("*.hux"), user);
    if (!user.isEmpty()) {
        choices << QStringLiteral("------user templates-----------------");
        choices += user;
    }

    bool interactive = true;
    const int index = m_host->selectCollectionTemplate(choices, &interactive);
    HUX::Status status = HUX::UserAbort;
    // Turns down a cancelled choice and both separator rows. ids.at() is reached only for rows
    // below builtIn, as the list holds nothing for later ones.
    if (index < 0 || index >= choices.size() || index == builtIn || (index < builtIn && ids.at(index) < 0))
        return QString();
    if (index == 0)
        status = createCollectionFromTemplateFile(target, interactive);
    else if (index < builtIn)
        status = createCollectionForImportType(target, ids.at(index), interactive);
    else
        status = createCollectionFromUserTemplate(target, templates + choices.at(index), interactive);
    // An abort is the user's own decision and passes without a message; other failures are
    // reported. Either way path stays empty, as cleared at the start.
    if (status != HUX::NoErr) {
        if (status != HUX::UserAbort)
            m_host->reportStatus(status, QStringLiteral("New Collection"), target);
        return QString();
    }
    path = target;
    return target;
}

bool RCollectionManager::saveCurrentViewWorkingCopy()
{
    if (!m_currentView || !m_viewService)
        return false;
    return m_viewService->saveView(m_currentView, true, false, true, true);
}

// Needs an open collection, which the callers check. A prefix of "copy_of_" proposes
// "copy_of_Atlantic.hux" for "Atlantic.hux". The target counts only if true is returned, since it
// is already set when overwriting is declined.
bool RCollectionManager::chooseTargetPath(const QString &title, const QString &prefix,
                                          QString *target)
{
    const QString suffix = m_collection->extension();
    QString chosen = m_collection->directory() + prefix + m_collection->name() + suffix;
    if (m_host->getFileName(title + Ellipsis, 3, QStringLiteral("Collection Files (*%1)").arg(suffix),
                            m_collection->directory(), chosen)
        == 0)
        return false;
    *target = validPath(chosen);
    if (!target->endsWith(suffix))
        *target += suffix;
    // Asked about the final name, after correction and suffix, because that is the file which
    // would be overwritten.
    return !QFileInfo::exists(*target) || m_host->confirmOverwrite(*target);
}

bool RCollectionManager::copyCollection()
{
    if (!m_collection)
        return false;
    QString target;
    if (!chooseTargetPath(QStringLiteral("Select Target Collection Name"), QStringLiteral("copy_of_"),
                          &target))
        return false;
    saveCurrentViewWorkingCopy();
    QStringList viewFiles;
    if (!m_collection->copyTo(target, &viewFiles, m_progress)) {
        m_host->reportStatus(HUX::CollCopyErr, QStringLiteral("Collection Copy"), target);
        return false;
    }
    // The copied view files still name the source collection until this is done. The source stays
    // the open collection.
    retargetViewFiles(viewFiles, target);
    return true;
}

bool RCollectionManager::renameCollection()
{
    if (!m_collection)
        return false;
    const QString oldPath = m_collection->path();
    QString target;
    if (!chooseTargetPath(QStringLiteral("Select New Collection Name"), QStringLiteral("renamed_"),
                          &target))
        return false;
    saveCurrentViewWorkingCopy();

    // Passed by reference, so that renameFiles() can adjust it to the new location.
    QString recentView = m_currentView ? m_currentView->documentPath() : QString();
    QStringList viewFiles;
    if (!m_collection->renameFiles(target, recentView, &viewFiles)) {
        // After a failed rename the collection is opened again under its old path, so the user is
        // not left with an object whose files may have been partly touched.
        closeCollection(true, false);
        openCollection(oldPath, QString(), ReadWriteAccess);
        m_host->reportStatus(HUX::CollRenameErr, QStringLiteral("Collection Renaming"), target);
        return false;
    }
    retargetViewFiles(viewFiles, target);
    // Must come before closeCollection(), which saves the current view.
    if (m_currentView)
        m_currentView->setDocumentPath(recentView);
    closeCollection(true, true);
    // A false from here on does not mean that the old name is still in place: the files have been
    // renamed by now.
    if (!openCollection(target, QString(), ReadWriteAccess))
        return false;
    // Logged through the collection just opened under the new name; the object that did the
    // renaming is gone.
    m_collection->appendLogEntry(QStringLiteral("RENAMECOLLECTION"),
                                 QStringLiteral("%1 -> %2").arg(oldPath, target), nullptr);
    return true;
}

bool RCollectionManager::zipCollectionPackage()
{
    if (!m_collection)
        return false;
    QString chosen = m_collection->directory()
                     + QStringLiteral("%1_%2%3").arg(m_collection->name(), timeStampForFileName(),
                                                     QStringLiteral(".zip"));
    if (m_host->getFileName(QStringLiteral("Select Package Name") + Ellipsis, 3,
                            QStringLiteral("ZIP Files (*zip)"), m_collection->directory(), chosen)
        == 0)
        return false;
    QString target = validPath(chosen);
    // Removes repeated endings in any case, so "Atlantic.ZIP.zip" becomes "Atlantic" and then
    // "Atlantic.zip".
    while (target.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
        target.chop(4);
    target += QStringLiteral(".zip");
    if (QFileInfo::exists(target) && !m_host->confirmOverwrite(target))
        return false;
    saveCurrentViewWorkingCopy();
    const HUX::Status status = m_collection->packToZip(target, m_progress);
    if (status != HUX::NoErr) {
        m_host->reportStatus(status, QStringLiteral("Collection Package"), target);
        return false;
    }
    return true;
}

void RCollectionManager::retargetViewFiles(const QStringList &files, const QString &collectionPath)
{
    // Only the last suffix is dropped: "Atlantic.v2.hux" gives "Atlantic.v2".
    const QString name = QFileInfo(collectionPath).completeBaseName();
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QDomDocument doc;
        // The whole document is parsed before the file is opened for writing, so a file that is
        // not well-formed XML is skipped with its content intact.
        if (!doc.setContent(&file) || doc.isNull())
            continue;
        // An open QFile cannot be opened a second time, so it is closed before it is reopened for
        // writing.
        file.close();
        doc.documentElement().setAttribute(QStringLiteral("collection"), name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            continue;
        QTextStream out(&file);
        out.setCodec("UTF-8");
        doc.save(out, 1);
    }
}
