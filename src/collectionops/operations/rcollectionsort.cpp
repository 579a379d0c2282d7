#include "rcollection.h"

#include "collectionformats.h"
#include "fileutils.h"
#include "huxcollectioninventory.h"
#include "huxcruiseinfo.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "interpolation.h"
#include "metavartemplates.h"
#include "pcollection.h"
#include "rcollectioninventory.h"
#include "raccesslock.h"
#include "replacementjournal.h"
#include "rprogress.h"
#include "rfilekind.h"
#include "rstation.h"
#include "textfiles.h"

#include <QFileInfo>
#include <QVector>

#include <memory>

namespace {

constexpr int SortingTask = 31;
// Above this many stations a cruise gets its own progress level.
constexpr int LargeCruise = 1000;

// A name beside the collection that neither a descriptor nor a side folder
// uses yet, so that the copy never mixes with leftovers of an earlier run.
QString freeCopyPath(const QString &path, int format)
{
    QString folder, base, suffix;
    splitFilePath(path, folder, base, suffix);
    for (int n = 0;; ++n) {
        const QString name = n == 0 ? base : base + QStringLiteral("(%1)").arg(n);
        const QString candidate = folder + name + suffix;
        const QString data = PCollection::dataDirectory(format, folder, name);
        const bool dataTaken = data != folder && QFileInfo::exists(data);
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink() && !dataTaken)
            return candidate;
    }
}

// Steps the innermost level; true when the user cancelled.
bool cancelledAtStep(RProgress *progress)
{
    // The callback answers true when the user asked to cancel.
    if (progress->step(true))
        progress->setAborted(true);
    return progress->isAborted();
}

int labelNumber(const QString &label)
{
    bool ok = false;
    const int n = label.trimmed().toInt(&ok);
    return ok ? n : 0;
}

HUXVariable *primaryRangeVariable(bool maximum)
{
    return new HUXVariable(maximum ? QStringLiteral("PrimaryVarMax") : QStringLiteral("PrimaryVarMin"),
                           QString(), 2, HUXQualityFlagSet::HUX,
                           maximum ? HUXVariable::METAPRIMVARMAX : HUXVariable::METAPRIMVARMIN,
                           HUXVariable::DOUBLE, 8);
}

// Appends the stations of every cruise, in cruise order and by station number
// within a cruise, to the copy; the number written.
int copyStationsSorted(RCollection *self, RCollection *copy, bool *cancelled)
{
    RProgress *progress = self->progress();
    const QMap<QString, HUXCruiseInfo *> *cruises = self->inventory()->cruiseMap();
    RStation target(copy, RCollection::WorkingStationCapacity);
    RStation source(self, RCollection::WorkingStationCapacity);
    const int depth = progress && cruises && !cruises->isEmpty()
                          ? progress->begin(SortingTask, cruises->size())
                          : 0;
    int written = 0;
    for (auto it = cruises ? cruises->constBegin() : QMap<QString, HUXCruiseInfo *>::const_iterator();
         cruises && it != cruises->constEnd() && !*cancelled; ++it) {
        if (depth && cancelledAtStep(progress)) {
            *cancelled = true;
            break;
        }
        QVector<int> indices;
        QVector<double> keys;
        for (int i = it.value()->firstStationIndex(); i <= it.value()->lastStationIndex(); ++i) {
            if (source.readHeader(i) != HUX::NoErr || source.roleValueText(0) != it.key())
                continue;
            indices << i;
            keys << labelNumber(source.roleValueText(1));
        }
        const int k = indices.size();
        QVector<int> order(k);
        if (k > 0)
            indexSort(k, keys.constData(), order.data());
        const int stride = k / 10;
        const int nested = depth && k > LargeCruise ? progress->begin(SortingTask, stride) : 0;
        for (int c = 0; c < k; ++c) {
            if (nested && c % stride == 0 && cancelledAtStep(progress)) {
                *cancelled = true;
                break;
            }
            if (source.readData(indices.at(order.at(c))) != HUX::NoErr)
                continue;
            target.copyFrom(source);
            if (target.write(-1, false, false) == HUX::NoErr)
                ++written;
        }
        if (nested)
            progress->end(nested);
    }
    if (depth)
        progress->end(depth);
    return written;
}

bool replaceFilesFromCopy(RCollection *self, const QString &copyPath,
                          const RCollection::RetryPrompt &retry)
{
    // The plan names the files the back end is about to exchange, so that a
    // program killed in the middle leaves a state the next open completes.
    const int format = self->formatCode();
    const CollectionFormat description = describeCollectionFormat(format);
    QString folder, name, suffix;
    splitFilePath(copyPath, folder, name, suffix);
    const QString copyStem = folder + name;
    ReplacementJournal journal(self->path());
    if (description.has(CollectionFormat::DataFolder)) {
        const QString from = PCollection::dataDirectory(format, folder, name);
        const QString to = self->dataDirectory();
        journal.addMove(from + QStringLiteral("metadata"), to + QStringLiteral("metadata"));
        journal.addMove(from + QStringLiteral("data"), to + QStringLiteral("data"));
        if (description.has(CollectionFormat::StringPool)
            && QFileInfo::exists(from + QStringLiteral("stringpool"))) {
            journal.addMove(from + QStringLiteral("stringpool"), to + QStringLiteral("stringpool"));
            if (QFileInfo::exists(from + QStringLiteral("~stringpool")))
                journal.addMove(from + QStringLiteral("~stringpool"), to + QStringLiteral("~stringpool"));
            else
                journal.addRemoval(to + QStringLiteral("~stringpool"));
        }
    } else {
        journal.addMove(copyStem + QStringLiteral(".hob"), self->basePath() + QStringLiteral(".hob"));
        journal.addMove(copyStem + QStringLiteral(".dob"), self->basePath() + QStringLiteral(".dob"));
    }
    journal.addRemoval(self->inventoryFilePath());
    journal.addDeletion(copyPath);
    journal.addAbandonDeletion(copyPath);
    if (!journal.write()) {
        journal.discard();
        return false;
    }
    if (self->backEnd()->adoptFiles(copyStem, retry)) {
        journal.discard();
        return true;
    }
    // A back end that failed after its first exchange leaves the new files
    // half in place; they are complete, so the exchange is finished.
    const ReplacementJournal::Recovery recovery = ReplacementJournal::recover(self->path());
    if (recovery != ReplacementJournal::RolledForward)
        return false;
    if (!self->isOpen())
        self->backEnd()->open();
    return self->isOpen();
}

} // namespace

// --- Sort and condense ----------------------------------------------------------------

HUX::Status RCollection::sortAndCondense(const RetryPrompt &retry)
{
    const int format = formatCode();
    // Files that another program may be writing are not exchanged under it.
    if (format == PCollection::NetCdfFormat || !inventory() || !isOpen()
        || effectiveAccessMode() != PCollection::ReadWrite)
        return HUX::CollNotSorted;
    const int count = stationCount();
    if (count < 2)
        return HUX::NoErr;
    setExclusiveAccess(true);

    const QString copyPath = freeCopyPath(path(), format);
    const QString hint = QStringLiteral("New collection as: %1").arg(PCollection::formatName(format));
    // A program killed while it writes the copy leaves a plan that names only
    // the copy, which the next open then removes.
    ReplacementJournal plan(path());
    plan.addAbandonDeletion(copyPath);
    plan.write();
    std::unique_ptr<RCollection> copy(new RCollection(copyPath, hint, nullptr));
    int written = 0;
    bool cancelled = false;
    bool created = false;
    {
        const HUXVariableSet set = variableSet();
        created = copy->create(set) == HUX::NoErr;
    }
    if (created && copy->open(PCollection::ReadWrite, QString()) == HUX::NoErr)
        written = copyStationsSorted(this, copy.get(), &cancelled);
    if (copy)
        copy->close();
    copy.reset();

    bool replaced = false;
    if (created && !cancelled && written == count)
        replaced = replaceFilesFromCopy(this, copyPath, retry);
    if (!replaced) {
        PCollection::deleteCollection(copyPath, true);
        plan.discard();
    }
    if (m_workingStation)
        m_workingStation->clear();
    if (!replaced) {
        setExclusiveAccess(false);
        return cancelled ? HUX::UserAbort : HUX::CollNotSorted;
    }
    appendLogEntry(QStringLiteral("SORTCONDENSE"),
                   format == PCollection::CF6Format
                       ? QString()
                       : QStringLiteral("***WARNING*** Station ID values listed above may become "
                                        "invalid and now refer to a different station. Do not "
                                        "use station IDs above."),
                   nullptr);
    updateInventory(true, true);
    setExclusiveAccess(false);
    return HUX::NoErr;
}

bool RCollection::recoverReplacement(const QString &collectionPath)
{
    if (!QFileInfo::exists(ReplacementJournal::pathFor(collectionPath)))
        return true;
    // Never while a living program may be in the middle of the exchange.
    const QFileInfo info(collectionPath);
    const CollectionFormat format = collectionFormatForPath(collectionPath, QString());
    if (format.isValid() && format.has(CollectionFormat::DataFolder)) {
        const QString folder = info.absolutePath() + QLatin1Char('/');
        RAccessLock lock(PCollection::dataDirectory(format.format, folder, info.completeBaseName()), -1);
        if (lock.availableAccess() != PCollection::ReadWrite)
            return false;
    }
    return ReplacementJournal::recover(collectionPath) != ReplacementJournal::Failed;
}

// --- Migration to the CF6 layout ------------------------------------------------------

namespace {

bool isWritable(const QString &path)
{
    return QFileInfo(path).isWritable();
}

// The old log followed by the new one, as a file beside the new log that
// takes the old log's place in one rename.
bool writeMergedLog(const QString &oldLog, const QString &newLog, const QString &merged)
{
    QStringList lines = readLinesFromFile(oldLog);
    lines += readLinesFromFile(newLog);
    return appendLinesToFile(merged, lines, true);
}

} // namespace

bool RCollection::migrateToCF6(const QString &cf6Path)
{
    if (!RFileKind(cf6Path).isCF6Collection())
        return false;
    QString folder, base, suffix;
    splitFilePath(cf6Path, folder, base, suffix);
    const QString newSide = folder + base + QStringLiteral(".Data/");
    const int format = formatCode();
    const QString oldSide = dataDirectory();
    const QString oldPath = path();
    if ((format != PCollection::GenericFormat && format != PCollection::CF5Format)
        || !isWritable(oldPath) || !isWritable(oldSide) || !isWritable(newSide))
        return false;
    const QString finalPath = directory() + name() + QStringLiteral(".hux");
    const QString finalSide = directory() + name() + QStringLiteral(".Data/");
    if (format == PCollection::GenericFormat) {
        // Never over a collection that is not the new one.
        const auto taken = [](const QString &target, const QString &source) {
            return QFileInfo(target).absoluteFilePath() != QFileInfo(source).absoluteFilePath()
                   && (QFileInfo::exists(target) || QFileInfo(target).isSymLink());
        };
        if (taken(finalPath, cf6Path) || taken(finalSide, newSide))
            return false;
    }

    const int mode = openMode();
    const bool wasOpen = isOpen();
    const QString recentView = recentViewFile();
    const int session = sessionNumber();
    close();

    // While the collection is closed for the moves, an exclusive entry of
    // this program keeps other programs out of the old side folder.
    std::unique_ptr<RAccessLock> lock;
    if (format == PCollection::CF5Format) {
        lock.reset(new RAccessLock(oldSide, session));
        lock->setMode(PCollection::ReadWrite);
        lock->setExclusive(true);
        lock->writeEntry();
    }

    ReplacementJournal journal(oldPath);
    const QString merged = newSide + QStringLiteral("logfile.merged");
    bool prepared = true;
    if (format == PCollection::GenericFormat) {
        prepared = writeMergedLog(backEnd()->logFilePath(), newSide + QStringLiteral("logfile"), merged);
        // Only a view below the collection's own folder is moved.
        const QString view = QFileInfo(recentView).absoluteFilePath();
        if (!recentView.isEmpty() && QFileInfo(view).isFile() && !QFileInfo(view).isSymLink()
            && QFileInfo(view).absolutePath() == QFileInfo(oldPath).absolutePath())
            journal.addMove(view, newSide + QStringLiteral("views/") + QFileInfo(view).fileName());
        journal.addMove(merged, newSide + QStringLiteral("logfile"));
        if (QFileInfo::exists(infoFilePath()))
            journal.addMove(infoFilePath(), newSide + QStringLiteral("info"));
        if (QFileInfo::exists(settingsFilePath()))
            journal.addMove(settingsFilePath(), newSide + QStringLiteral("settings"));
        journal.addMove(cf6Path, finalPath);
        journal.addMove(newSide.left(newSide.size() - 1), finalSide.left(finalSide.size() - 1));
        journal.addDeletion(oldPath);
    } else {
        prepared = writeMergedLog(oldSide + QStringLiteral("logfile"), newSide + QStringLiteral("logfile"),
                                  merged);
        for (const char *file : {"metadata", "data", "stringpool"})
            journal.addMove(newSide + QLatin1String(file), oldSide + QLatin1String(file));
        // A CF5 inventory cache must not outlive its files.
        if (QFileInfo::exists(newSide + QStringLiteral("inventory")))
            journal.addMove(newSide + QStringLiteral("inventory"), oldSide + QStringLiteral("inventory"));
        else
            journal.addRemoval(oldSide + QStringLiteral("inventory"));
        journal.addMove(merged, oldSide + QStringLiteral("logfile"));
        journal.addMove(cf6Path, oldPath);
        journal.addDeletion(cf6Path);
    }
    const bool moved = prepared && journal.write() && journal.commit();
    if (!moved)
        QFile::remove(merged);
    if (lock)
        lock->removeEntry();
    lock.reset();
    if (!moved) {
        // Every file went back to its place; the collection goes on as it was.
        if (wasOpen)
            open(mode, QString());
        return false;
    }

    const CollectionFormat cf6 = findCollectionFormat(PCollection::CF6Format);
    PCollection *backEndCF6 = cf6.makeBackEnd ? cf6.makeBackEnd(this, finalPath) : nullptr;
    if (!backEndCF6)
        return false;
    replaceBackEnd(backEndCF6);
    backEnd()->setBuildInventory(false);
    if (wasOpen)
        open(mode, QString());
    return true;
}

// --- Meta variables of CF6 copies and new collections ------------------------------

QList<HUXVariable *> RCollection::exportMetaVariables(bool keepIds) const
{
    QList<HUXVariable *> list = createMandatoryMetaVariablesFor(PCollection::CF6Format);
    for (int i = 0; i < list.size(); ++i)
        list.at(i)->setId(i);
    for (HUXVariable *v : metaVariables()) {
        const int type = v->varType();
        if (type >= HUXVariable::METACRUISE && type <= HUXVariable::METAPRIMVARMAX)
            continue;
        HUXVariable *clone = v->clone();
        // These texts repeat from station to station; the pool keeps each once.
        if (clone->valueType() == HUXVariable::TEXT
            && (type == HUXVariable::METAEXTRACRUISEINFO || type == HUXVariable::METAINVESTIGATOR
                || type == HUXVariable::METACOMMENTSLINK || type == HUXVariable::METACRUISEREPORTLINK))
            clone->setValueType(HUXVariable::INDEXED_TEXT, 21);
        if (!keepIds)
            clone->setId(list.size());
        list.append(clone);
    }
    for (bool maximum : {false, true}) {
        HUXVariable *v = primaryRangeVariable(maximum);
        v->setId(list.size());
        list.append(v);
    }
    return list;
}

QList<HUXVariable *> RCollection::defaultMetaVariables()
{
    QList<HUXVariable *> list = createMandatoryMetaVariablesFor(PCollection::CF6Format);
    for (const RMetaVarTemplate &t : optionalMetaTemplates()) {
        if (t.varType == HUXVariable::METABOTDEPTH) {
            list.append(createVariableFromTemplate(t));
            break;
        }
    }
    list << primaryRangeVariable(false) << primaryRangeVariable(true);
    for (int i = 0; i < list.size(); ++i)
        list.at(i)->setId(i);
    return list;
}
