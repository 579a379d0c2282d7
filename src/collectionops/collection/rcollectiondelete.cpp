/*
 * Removes stations from a collection and copies chosen stations and variables into a newly created
 * one. The copy runs in fixed stages: build the variable set, create and open the target, write
 * the stations, commit, copy linked files, log, rebuild the inventory, close. One source station
 * and one target station are reused for the whole loop, and a job record carries the choices that
 * hold for each station. A cancelled copy or a refused write deletes the target again, so a
 * partial collection is not left behind as a finished one.
 */
#include "rcollection.h"

#include "huxerror.h"
#include "huxsamplefilter.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "metavartemplates.h"
#include "pcollection.h"
#include "rprogress.h"
#include "rstation.h"

#include <QHash>
#include <QSet>

#include <memory>

namespace {

constexpr int ExportingTask = 16;
// Below this many stations a copy is over before a progress bar would show.
constexpr int ProgressThreshold = 300;
// Also the divisor for the announced number of steps: 1050 stations announce 10, and the copy loop
// steps at stations 100, 200 and so on up to 1000.
constexpr int StationsPerStep = 100;

// Null when no optional template has the type; copyVariableSet then adds no P35 variable.
HUXVariable *optionalMetaVariable(int varType)
{
    for (const RMetaVarTemplate &t : optionalMetaTemplates()) {
        if (t.varType == varType)
            return createVariableFromTemplate(t);
    }
    return nullptr;
}

// The station variables of a copy: clones of the chosen ones, the primary
// one at primaryIndex, and the SeaDataNet P35 contributor codes after the
// P01 codes where asked; *sourceMeta gets no source (null) for those, as
// the station copy fills them itself.
HUXVariableSet copyVariableSet(HUXVariableSet set, const QList<HUXVariable *> &meta,
                               const QList<HUXVariable *> &data, int primaryIndex, bool addP35Codes,
                               QList<HUXVariable *> *sourceMeta)
{
    set.clear();
    *sourceMeta = meta;
    // The set gets clones while sourceMeta keeps the originals, both in the same order, so that a
    // position in one list means the same variable in the other.
    for (HUXVariable *v : meta)
        set.appendMetaVariable(v->clone());
    for (HUXVariable *v : data)
        set.appendVariable(v->clone());
    set.setPrimaryVarIndex(primaryIndex);
    if (addP35Codes) {
        // With the P01 codes at position 4 the new variable goes to position 5 in both lists and
        // later ones move up together. Inserting into one list only would pair each later variable
        // with the wrong source. Without P01 codes p01 is negative and nothing is inserted.
        const int p01 = indexOfVarType(meta, HUXVariable::METASDNP01CODES);
        HUXVariable *p35 = p01 >= 0 ? optionalMetaVariable(HUXVariable::METASDNP35CONTRIBUTORCODES) : nullptr;
        if (p35) {
            set.metaVariableList()->insert(p01 + 1, p35);
            sourceMeta->insert(p01 + 1, nullptr);
        }
    }
    return set;
}

// Creates the copy and opens it for writing, its companions attached.
HUX::Status createCopyCollection(const QString &path, const HUXVariableSet &set,
                                 std::unique_ptr<RCollection> *target)
{
    // The caller owns the object even when creating or opening fails, so the status has to be
    // looked at, not the pointer.
    target->reset(new RCollection(path, QString(), nullptr));
    const HUX::Status created = (*target)->create(set);
    if (created != HUX::NoErr)
        return created;
    // The qualified name runs the base class's open, whatever RCollection itself declares under
    // that name.
    const HUX::Status opened = (*target)->HUXCollection::open(PCollection::ReadWrite, QString());
    if (opened == HUX::NoErr || opened == HUX::CollReadOnly) {
        if ((*target)->stateWord() & PCollection::StateFilesOpen)
            (*target)->attachCompanions();
    }
    if (opened != HUX::NoErr)
        (*target)->close();
    return opened;
}

// What copyToNewCollection copies of each station besides its values.
struct CollectionCopyJob
{
    // Runs parallel to the copy's meta variables; a null entry has no source.
    QList<HUXVariable *> sourceMeta;
    QList<HUXVariable *> data;
    // Station ids to copy, total of them; null stands for the ids 0 to total - 1.
    const int *stations;
    int total;
    bool accessionNumbers;
    bool linkedFiles;
    bool histories;
    QString historyLine;
    bool p35Codes;
};

// Copies the stations one by one, appended so that a station left out
// leaves no gap; the linked files named go to *linked. A write the disk
// refused ends the copy (*refusal says why): a copy without those stations
// would pass for the whole collection (and replace it).
HUX::Status copyCollectionStations(RCollection *from, RStation *source, RCollection *target,
                                   const CollectionCopyJob &job, RProgress *progress, int depth,
                                   QHash<QString, int> *linked, bool *cancelled, QString *refusal)
{
    // The source may be the collection's own working station, so its loaded station and the filter
    // left from earlier use are dropped before anything is copied through it.
    source->clear();
    source->setSampleFilter(HUXSampleFilter());
    RStation copy(target, RCollection::WorkingStationCapacity);
    for (int i = 0; i < job.total; ++i) {
        // Without a begun progress (depth 0) the loop neither steps nor can be cancelled. Station
        // 0 is passed over because no work is done yet.
        if (depth && i % StationsPerStep == 0 && i > 0 && progress->step(true)) {
            *cancelled = true;
            // NoErr does not mean a full copy here: the caller must test *cancelled first.
            return HUX::NoErr;
        }
        const int id = job.stations ? job.stations[i] : i;
        // A station that does not read is left out, not replaced by the one
        // loaded before it.
        if (source->readData(id) != HUX::NoErr)
            continue;
        copy.clear();
        copy.copyFromOtherCollection(source, job.sourceMeta, job.data, job.accessionNumbers, job.p35Codes);
        // Cleared before each write, so that an error text found afterwards belongs to this
        // station and not to an earlier failure.
        HUX::clearLastError();
        const HUX::Status written = copy.write(-1, true, true);
        if (written == HUX::CollWriteErr || written == HUX::FileWriteErr) {
            *refusal = HUX::lastErrorText();
            return written;
        }
        // Other failures concern this station alone: it is skipped, and its links and histories
        // with it.
        if (written != HUX::NoErr)
            continue;
        if (job.linkedFiles)
            copy.collectAllLinkedFiles(*linked, target);
        // Read after the write and from the copy, since its number can differ from the source's.
        // History is looked up under the source's number and stored under the copy's; a number of
        // 0 or less has none.
        const int accession = copy.accessionNumber();
        if (accession > 0) {
            if (job.histories && source->accessionNumber() > 0)
                target->addHistoryEntries(accession, from->stationHistory(source->accessionNumber()));
            // Added after the copied entries, so the line about this copy follows the station's
            // older history.
            if (!job.historyLine.isEmpty())
                target->addHistoryEntry(accession, job.historyLine);
        }
    }
    return HUX::NoErr;
}

} // namespace

// Returns the number the storage reports as removed, 0 for an empty or null list. The log is
// written before the deletion, while the indices still lead to the stations whose labels it names.
int RCollection::deleteStations(const int *indices, int n, bool rebuildInventory, bool writeLog,
                                const QString &details)
{
    if (n < 1 || !indices)
        return 0;
    if (writeLog) {
        const QString action = QStringLiteral("DELETESTATION");
        const bool cf6 = formatCode() == PCollection::CF6Format;
        // Elsewhere a station id is its position, which the deletion changes.
        if (!cf6)
            appendLogEntry(action,
                           QStringLiteral("***WARNING*** Station ID values listed above may no "
                                          "longer be valid. Do not use station IDs above."),
                           nullptr);
        // Up to 9 stations are named one by one, as in "3 station(s)={a b c}"; from 10 on the
        // entry holds the count and the caller's details. A header that does not read drops its
        // label, while the count stays n.
        if (n < 10) {
            QStringList labels;
            RStation *station = m_workingStation;
            std::unique_ptr<RStation> own;
            if (!station) {
                own.reset(new RStation(this, HeaderStationCapacity));
                station = own.get();
            }
            for (int i = 0; i < n; ++i) {
                if (station->readHeader(indices[i]) == HUX::NoErr)
                    labels << station->label(cf6, true);
            }
            appendLogEntry(action,
                           QStringLiteral("%1 station(s)={").arg(n) + labels.join(QLatin1Char(' '))
                               + QLatin1Char('}'),
                           nullptr);
        } else {
            appendLogEntry(action, QStringLiteral("%1 station(s)\t%2").arg(n).arg(details), nullptr);
        }
    }
    const int removed = backEnd()->deleteStations(indices, n);
    // The forced update discards the cache file and builds anew. A caller that passes false keeps
    // the old inventory and has to update it itself.
    if (removed != 0 && rebuildInventory)
        updateInventory(true, true);
    // The working station may hold a deleted station, or one whose index has just changed.
    if (m_workingStation)
        m_workingStation->clear();
    return removed;
}

// A null station list copies the whole collection and ignores count. Returns UserAbort when
// cancelled, otherwise the status of the stage that failed, or NoErr.
HUX::Status RCollection::copyToNewCollection(const QString &path, const QList<HUXVariable *> &meta,
                                             const QList<HUXVariable *> &data, int primaryIndex,
                                             const int *stations, int count,
                                             bool copyAccessionNumbers, bool copyLinkedFiles,
                                             bool copyHistories, const QString &historyLine,
                                             bool addP35Codes)
{
    const int total = stations ? count : stationCount();
    // 300 stations run without progress, 301 begin one with 3 steps. Depth 0 means that none was
    // begun, which both the loop and finish rely on.
    const int depth = m_progress && total > ProgressThreshold
                          ? m_progress->begin(ExportingTask, total / StationsPerStep)
                          : 0;
    // Every return below goes through this, so that a begun progress is ended on failure and
    // cancellation too.
    const auto finish = [&](HUX::Status status) {
        if (m_progress && depth)
            m_progress->end(depth);
        return status;
    };
    // A negative index asks for the collection's own primary variable. With data ids 7, 2, 5 and
    // primary 2 the result is 1; if it is not among the chosen ones, the first is taken.
    if (primaryIndex < 0) {
        primaryIndex = 0;
        for (int i = 0; i < data.size(); ++i) {
            if (data.at(i)->id() == primaryVarIndex()) {
                primaryIndex = i;
                break;
            }
        }
    }
    // sourceMeta starts empty and is filled by copyVariableSet, which therefore has to run before
    // the job is used.
    CollectionCopyJob job{{}, data, stations, total, copyAccessionNumbers, copyLinkedFiles,
                          copyHistories, historyLine, addP35Codes};
    const HUXVariableSet set = copyVariableSet(variableSet(), meta, data, primaryIndex, addP35Codes,
                                               &job.sourceMeta);
    std::unique_ptr<RCollection> target;
    const HUX::Status opened = createCopyCollection(path, set, &target);
    if (opened != HUX::NoErr)
        return finish(opened);

    std::unique_ptr<RStation> own;
    RStation *source = m_workingStation;
    if (!source) {
        own.reset(new RStation(this, WorkingStationCapacity));
        source = own.get();
    }
    QHash<QString, int> linked;
    bool cancelled = false;
    QString refusal;
    HUX::Status refused =
        copyCollectionStations(this, source, target.get(), job, m_progress, depth, &linked, &cancelled, &refusal);
    // Writes may still be refused at the commit, so its status and error text take the same path
    // as a failed station write.
    if (!cancelled && refused == HUX::NoErr) {
        HUX::clearLastError();
        refused = target->commitWrites();
        refusal = HUX::lastErrorText();
    }
    if (refused != HUX::NoErr) {
        // The path is fetched while the target still exists, and the target is closed and
        // destroyed before its files are deleted.
        const QString targetPath = target->path();
        target->close();
        target.reset();
        PCollection::deleteCollection(targetPath, true);
        return finish(HUX::fail(refused, refusal.isEmpty() ? QStringLiteral("%1: the stations could not be written")
                                                                   .arg(targetPath)
                                                             : refusal));
    }
    // Waits until the stations are committed, so a cancelled or failed copy brings no linked files
    // over.
    if (!cancelled && copyLinkedFiles && !linked.isEmpty()) {
        const QList<QString> keys = linked.keys();
        RCollection::copyLinkedFiles(QSet<QString>(keys.begin(), keys.end()), miscDir(),
                                     target->miscDir());
    }
    if (!cancelled) {
        target->appendLogEntry(QStringLiteral("IMPORT"),
                               QStringLiteral("%1 station(s) imported from %2 (%3)")
                                   .arg(total)
                                   .arg(this->path(), sourceInfo(true, true, true)),
                               nullptr);
        // Comes after the stations, linked files and log entry, as the inventory's cache counts as
        // current only if it is no older than the collection.
        target->updateInventory(true, true);
    }
    const QString targetPath = target->path();
    target->close();
    target.reset();
    if (cancelled) {
        PCollection::deleteCollection(targetPath, true);
        return finish(HUX::UserAbort);
    }
    return finish(HUX::NoErr);
}
