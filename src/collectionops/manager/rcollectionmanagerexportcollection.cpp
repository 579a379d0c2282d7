#include "rcollectionmanager.h"

#include "fileutils.h"
#include "huxerror.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "metavartemplates.h"
#include "pcollection.h"
#include "raccesslock.h"
#include "rcollection.h"
#include "rcollectionmanagerhost.h"
#include "replacementjournal.h"
#include "rexportprompts.h"
#include "rexportroad.h"
#include "rsettingsfile.h"
#include "sysutils.h"
#include "textfiles.h"
#include "textutils.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {

const char *const CollectionFilter = "Collection Files (*.hux)";
// A replacement plan is read back only up to this size; a tree that needs
// a longer one is not replaced.
const int PlanLimit = 60 * 1024;

const RExportPrompts &promptsOf(const std::shared_ptr<RExportPrompts> &prompts)
{
    static const RExportPrompts none;
    return prompts ? *prompts : none;
}

QString sideFolderOf(const QString &path)
{
    return path.left(path.size() - 4) + QStringLiteral(".Data/");
}

bool present(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool isRealDir(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

// In use: the lock file of the collection lists a live entry, this
// program's own included.
bool isInUse(const QString &path)
{
    return path.endsWith(QLatin1String(".hux")) && RCollection::isHeldOpen(path);
}

// A free name beside the target for the new collection while it is made.
QString besideName(const QString &path)
{
    QString folder, name, suffix;
    splitFilePath(path, folder, name, suffix);
    for (int n = 1;; ++n) {
        const QString stem = folder + QStringLiteral("~export%1_%2").arg(n).arg(name);
        if (!present(stem + suffix) && !present(stem + QStringLiteral(".Data")))
            return stem + suffix;
    }
}

// Plans the files of the new tree over the old one: a folder the old tree
// lacks moves whole, a folder both have is entered; every file of the old
// tree the new one lacks is removed once all moved. Symbolic links are
// moved or removed as links, never followed.
bool planTree(ReplacementJournal &plan, const QString &from, const QString &to,
              QStringList *oldOnlyFolders, int *planBytes)
{
    QDir source(from);
    const QFileInfoList entries =
        source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &e : entries) {
        const QString target = to + e.fileName();
        const bool folder = e.isDir() && !e.isSymLink();
        if (folder && isRealDir(target)) {
            if (!planTree(plan, e.filePath() + QLatin1Char('/'), target + QLatin1Char('/'),
                          oldOnlyFolders, planBytes))
                return false;
            continue;
        }
        if (isRealDir(target) || (folder && present(target)))
            return false;
        plan.addMove(e.filePath(), target);
        *planBytes += e.filePath().size() + target.size() + 10;
    }
    QDir old(to);
    const QFileInfoList olds =
        old.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &e : olds) {
        if (present(from + e.fileName()))
            continue;
        if (e.isDir() && !e.isSymLink()) {
            QDirIterator it(e.filePath(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString p = it.next();
                if (isRealDir(p)) {
                    oldOnlyFolders->append(p);
                } else {
                    plan.addRemoval(p);
                    *planBytes += p.size() + 8;
                }
            }
            oldOnlyFolders->append(e.filePath());
        } else {
            plan.addRemoval(e.filePath());
            *planBytes += e.filePath().size() + 8;
        }
    }
    return *planBytes < PlanLimit;
}

// Makes the complete collection at fresh the collection at target in one
// journalled replacement: a program killed on the way leaves a plan that
// the next opening of the target finishes (or abandons, when no file had
// moved), so the target always opens as the old or as the new collection.
bool swapInto(const QString &fresh, const QString &target)
{
    const QString freshSide = sideFolderOf(fresh);
    const QString targetSide = sideFolderOf(target);
    ReplacementJournal plan(target);
    QStringList oldOnlyFolders;
    int planBytes = 0;
    if (isRealDir(targetSide)) {
        if (!planTree(plan, freshSide, targetSide, &oldOnlyFolders, &planBytes))
            return false;
    } else {
        if (present(targetSide))
            return false;
        plan.addMove(freshSide.left(freshSide.size() - 1), targetSide.left(targetSide.size() - 1));
    }
    plan.addMove(fresh, target);
    plan.addDeletion(fresh);
    plan.addAbandonDeletion(fresh);
    if (!plan.write())
        return false;
    if (!plan.commit())
        return false;
    // The emptied folders of the old tree, deepest first.
    std::sort(oldOnlyFolders.begin(), oldOnlyFolders.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &f : qAsConst(oldOnlyFolders))
        QDir().rmdir(f);
    return true;
}

// The info file of two lines and the source's data usage agreement,
// without its acceptance date so that the new collection asks again.
void writeNewCollectionSideFiles(RCollection *source, const QString &path, const QString &line1,
                                 const QString &line2)
{
    const QString side = sideFolderOf(path);
    const QString info = side + QStringLiteral("info");
    QFile::remove(info);
    appendLineToFile(info, line1);
    appendLineToFile(info, line2);
    const QString agreement = source->dataDirectory() + QStringLiteral(".agreement");
    if (!QFileInfo::exists(agreement))
        return;
    RSettingsFile file(agreement, "UTF-8", QStringLiteral("Agreement"));
    file.removeKey(QStringLiteral("LastAgreeDate"));
    file.save(side + QStringLiteral(".agreement"));
}

} // namespace

// Copies into target through copy; an existing collection there is
// replaced only once the new one is complete, and is never touched when
// the copy fails or the target is taken meanwhile.
static HUX::Status copyReplacing(const QString &target,
                                 const std::function<HUX::Status(const QString &)> &copy)
{
    if (!present(target) && !present(sideFolderOf(target)))
        return copy(target);
    const QString fresh = besideName(target);
    HUX::clearLastError();
    const HUX::Status status = copy(fresh);
    if (status != HUX::NoErr) {
        RCollection::deleteCollection(fresh, true);
        return status;
    }
    if (isInUse(target)) {
        RCollection::deleteCollection(fresh, true);
        return HUX::fail(HUX::CollCreateErr,
                         QStringLiteral("collection %1 was opened while the export was written").arg(target));
    }
    if (!swapInto(fresh, target)) {
        RCollection::deleteCollection(fresh, true);
        return HUX::fail(HUX::CollCreateErr,
                         QStringLiteral("the exported collection could not take the place of %1").arg(target));
    }
    return HUX::NoErr;
}

void RCollectionManager::exportToCollection()
{
    RExportRoad road(this, promptsOf(m_exportPrompts));
    if (!road.isReady())
        return;
    RCollection *c = road.collection();
    const QString title = QStringLiteral("Export to Collection");
    HUXVariable *primary = c->primaryVariable();
    const HUXQualityFlagSet *scheme = primary ? primary->qualityFlagSet() : nullptr;

    QString target;
    if (!road.chooseFile(title, QLatin1String(CollectionFilter), QStringLiteral("data_from_") + c->name(),
                         QStringLiteral(".hux"), &target))
        return;
    if (present(target)) {
        if (isInUse(target)) {
            warn(title,
                 QStringLiteral("Collection %1\nis in use!\n\nExport will be aborted.")
                     .arg(shortenPath(target, 60, true)),
                 QString());
            return;
        }
        const YesNoAnswer answer =
            ask(title,
                QStringLiteral("Collection  %1\nalready exists!\n\nProceed and delete the existing "
                               "collection?")
                    .arg(shortenPath(target, 60, true)),
                YesNoAnswer::Yes, false);
        if (answer != YesNoAnswer::Yes)
            return;
    }

    QList<int> extended;
    if (!road.pickExtendedMetadata(&extended))
        return;
    QList<int> data = c->variableIds(true, false);
    if (!road.pickDataVariables(QStringLiteral("Select Data Variables for Export"), &data))
        return;

    const bool ownsMeta = c->formatCode() != PCollection::CF6Format;
    QList<HUXVariable *> meta = ownsMeta ? c->exportMetaVariables(true) : c->metaVariables();
    QStringList keep = c->metaVariableLabels(extended, false, false);
    for (int i = meta.size() - 1; i >= mandatoryMetaVariableCount(PCollection::CF6Format); --i) {
        HUXVariable *v = meta.at(i);
        if (keep.contains(textCodesToUnicode(labelWithUnits(v->label(), v->units()))))
            continue;
        meta.removeAt(i);
        if (ownsMeta)
            delete v;
    }

    QList<HUXVariable *> clones;
    for (int id : qAsConst(data)) {
        HUXVariable *source = c->variable(id);
        if (!source)
            continue;
        HUXVariable *clone = source->clone();
        if (id >= c->variableCount() && scheme)
            clone->setQualityFlagSet(scheme->id());
        clones << clone;
    }

    const QString history = collectionLogLine(
        QStringLiteral("IMPORT (ADD)"),
        QStringLiteral("source: %1").arg(c->sourceInfo(true, true, true)), QString());
    const HUX::Status status = copyReplacing(target, [&](const QString &path) {
        return c->copyToNewCollection(path, meta, clones, -1, road.stationIds(), road.stationCount(),
                                      false, true, true, history, false);
    });
    if (status == HUX::NoErr) {
        if (!m_host->isQuiet())
            m_host->showMessage(RCollectionManagerHost::Information, title,
                                QStringLiteral("%1 station(s) exported from collection.")
                                    .arg(road.stationCount()),
                                shortenPath(target, 90, true));
        road.rememberFolder(target);
    } else if (!m_host->isQuiet()) {
        m_host->reportStatus(status, title, target);
    }
    qDeleteAll(clones);
    if (ownsMeta)
        qDeleteAll(meta);
}

QString RCollectionManager::exportToNewCollection(const QString &title, const QString &action,
                                                  const QString &prefix, const QString &infoLine1,
                                                  const QString &infoLine2,
                                                  const QList<HUXVariable *> &meta,
                                                  const QList<int> &dataIds)
{
    RExportRoad road(this, promptsOf(m_exportPrompts));
    if (!road.isReady())
        return QString();
    RCollection *c = road.collection();
    const bool quiet = m_host->isQuiet();
    QString target = c->directory() + prefix + c->name();
    if (!quiet) {
        if (m_host->getFileName(title, 3, QLatin1String(CollectionFilter), c->directory(), target) == 0)
            return QString();
        QString folder, name;
        splitFilePath(target, folder, name);
        target = folder + makeValidFileName(name);
    }
    if (!target.endsWith(QLatin1String(".hux")))
        target += QStringLiteral(".hux");
    if (present(target)) {
        if (isInUse(target)) {
            warn(title,
                 QStringLiteral("Collection %1\nis in use!\n\nExport will be aborted.")
                     .arg(shortenPath(target, 60, true)),
                 QString());
            return QString();
        }
        // Quiet runs replace the file of their own name.
        if (ask(title,
                QStringLiteral("Collection  %1\nalready exists!\n\nProceed and delete the existing "
                               "collection?")
                    .arg(shortenPath(target, 60, true)),
                YesNoAnswer::Yes, false)
            != YesNoAnswer::Yes)
            return QString();
    }

    QList<HUXVariable *> data;
    for (int id : dataIds) {
        if (HUXVariable *v = c->variable(id))
            data << v;
    }
    const QString history = collectionLogLine(
        action, QStringLiteral("source: %1").arg(c->sourceInfo(true, true, true)), QString());
    const HUX::Status status = copyReplacing(target, [&](const QString &path) {
        const HUX::Status copied =
            c->copyToNewCollection(path, meta, data, -1, road.stationIds(), road.stationCount(), false,
                                   false, true, history, true);
        if (copied == HUX::NoErr)
            writeNewCollectionSideFiles(c, path, infoLine1, infoLine2);
        return copied;
    });
    if (status != HUX::NoErr) {
        if (!quiet)
            m_host->reportStatus(status, title, target);
        return QString();
    }
    road.rememberFolder(target);
    if (!quiet)
        m_host->showMessage(RCollectionManagerHost::Information, title,
                            QStringLiteral("%1 station(s) exported from collection.")
                                .arg(road.stationCount()),
                            shortenPath(target, 90, true));
    return target;
}
