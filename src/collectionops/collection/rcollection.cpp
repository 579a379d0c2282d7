/*
 * Opens, closes and creates a collection, resolves its variables and copies or counts what it
 * holds, on top of the storage front end and its back end. Opening first settles what an
 * interrupted program left behind, then opens the storage, then attaches the companions, which
 * work on this collection; closing removes them before the storage. Stored and derived variables
 * share one id space, so the list and label methods go through the same lookup. The counting
 * methods read with local stations instead of the working station.
 */
#include "rcollection.h"

#include "collectionformats.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "importjournal.h"
#include "pcollection.h"
#include "rcollectioninventory.h"
#include "rdrvdvariable.h"
#include "rdrvdvariableset.h"
#include "replacementjournal.h"
#include "rgoodcovcriteria.h"
#include "rstation.h"
#include "textutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// CF5 and CF6 keep comment and cruise-report files in their misc folder;
// the other formats have no such folder.
bool hasMiscFolder(int format)
{
    const CollectionFormat f = describeCollectionFormat(format);
    // Both flags are required. Without either, commentsDir() and cruiseReportsDir() return an
    // empty string.
    return f.has(CollectionFormat::DataFolder) && f.has(CollectionFormat::Writable);
}

bool isTextType(int valueType)
{
    return valueType == HUXVariable::TEXT || valueType == HUXVariable::INDEXED_TEXT;
}

} // namespace

RCollection::RCollection(const QString &path, const QString &hint, RProgress *progress)
    : HUXCollection(path, hint), m_progress(progress)
{
    // The format table gives netCDF files and URLs the netCDF-backed storage,
    // made with the hint as its local base folder. The application installs
    // its own inventory after opening, so the back end must not build a
    // plain one.
    backEnd()->setBuildInventory(false);
}

RCollection::~RCollection()
{
    // Runs while the RCollection members still exist; the base destructor could no longer reach
    // the companions.
    close();
}

HUX::Status RCollection::open(int mode, const QString &password)
{
    // A whole-collection rewrite that a program left half done is finished
    // (or undone) before anything reads the files.
    const QString where = path();
    if (QFileInfo::exists(ReplacementJournal::pathFor(where))) {
        recoverReplacement(where);
        // A finished migration puts a collection of another format in place,
        // which the back end chosen at construction cannot read.
        const CollectionFormat entry = collectionFormatForPath(where, QString());
        // The back end is exchanged only when the format found at the path differs from the one
        // chosen at construction.
        if (entry.isValid() && entry.makeBackEnd && entry.format != formatCode())
            replaceBackEnd(entry.makeBackEnd(this, where));
    }
    // Repeated from the constructor because the back end may just have been replaced by a new one
    // that has not been told yet.
    backEnd()->setBuildInventory(false);
    const HUX::Status status = HUXCollection::open(mode, password);
    // CollReadOnly counts as a successful open: the companions are still attached, but the import
    // recovery below, which writes to the log, is left out.
    if (status != HUX::NoErr && status != HUX::CollReadOnly)
        return status;
    // Stored only after a successful open, so a failed attempt does not displace the last password
    // that worked.
    m_openPassword = password;
    if (status == HUX::NoErr)
        recoverInterruptedImport();
    // Without open files the companions stay null, and so do workingStation(), keyVariables() and
    // goodCoverageCriteria(), until attachCompanions() is called.
    if (stateWord() & PCollection::StateFilesOpen)
        attachCompanions();
    return status;
}

void RCollection::recoverInterruptedImport()
{
    // While another program has the collection open, the record may be that
    // of its import under way.
    const QString log = backEnd()->logFilePath();
    if (log.isEmpty() || !isOpen() || effectiveAccessMode() != PCollection::ReadWrite)
        return;
    const QString record = ImportJournal::pathFor(log);
    QString user;
    QList<ImportJournal::File> files;
    // A record that cannot be read ends the recovery here and stays on disk.
    if (!QFileInfo::exists(record) || !ImportJournal::read(record, &user, &files))
        return;
    const QStringList lines = ImportJournal::interruptedLines(files, stationCount());
    if (!lines.isEmpty())
        backEnd()->logImportedFiles(lines, user);
    // The record goes last: removed before the log lines are written, it would leave no trace of
    // the import if the program ended in between. A record that yields no lines is removed as
    // well.
    QFile::remove(record);
}

void RCollection::attachCompanions()
{
    // Called again (a netCDF-backed collection that gets its reader, a new
    // collection that goes on working) it replaces the companions.
    delete m_goodCoverage;
    delete m_workingStation;
    delete m_keyVariables;
    // All three pointers are cleared before anything new is built, so code reached while the
    // inventory is updated meets null and not a deleted object.
    m_goodCoverage = nullptr;
    m_workingStation = nullptr;
    m_keyVariables = nullptr;

    // close() deletes the other companions but not the inventory, which is left to the back end.
    backEnd()->setInventory(new RCollectionInventory(this));
    updateInventory(false, true);

    m_goodCoverage = new RGoodCovCriteria(this);
    m_goodCoverage->load();
    m_workingStation = new RStation(this, WorkingStationCapacity);
    m_keyVariables = new RKeyVariables(settingsFilePath(), variableCount());
}

void RCollection::close()
{
    // The companions go even when the back end was never opened (a created
    // collection that attached them), so nothing outlives its collection.
    m_derivedSet = nullptr;
    if (m_goodCoverage) {
        // Unchanged criteria are what the settings file already gives: the
        // file is not written (each write waits for the disk).
        if (m_goodCoverage->isChanged())
            m_goodCoverage->save();
        delete m_goodCoverage;
        m_goodCoverage = nullptr;
    }
    delete m_workingStation;
    m_workingStation = nullptr;
    delete m_keyVariables;
    m_keyVariables = nullptr;
    // A state word of 0 means there is no storage to close. This and the null pointers above let
    // an explicit close() be followed by the one in the destructor.
    if (stateWord() != 0)
        HUXCollection::close();
}

void RCollection::setDerivedVariableSet(RDrvdVariableSet *set)
{
    // The pointer is borrowed: neither a later call nor close() deletes the set.
    m_derivedSet = set;
}

// --- Variables -----------------------------------------------------------------

HUXVariable *RCollection::variable(int id) const
{
    // With 40 stored variables, id 39 goes to the storage, while 40 and any negative id go to the
    // derived set, or give null when none is attached.
    if (id >= 0 && id < variableCount())
        return HUXCollection::variable(id);
    if (m_derivedSet)
        return m_derivedSet->variable(id);
    return nullptr;
}

int RCollection::addDerivedVariable(RDrvdVariable *var, int id)
{
    if (!m_derivedSet || !var)
        return -1;
    // A variable already tied to a collection keeps it; a new one is tied to this collection
    // before the set receives it.
    if (!var->collection())
        var->setCollection(this);
    return m_derivedSet->add(var, id);
}

QList<int> RCollection::variableIds(bool data, bool derived) const
{
    QList<int> ids;
    if (data) {
        const int n = variableCount();
        ids.reserve(n);
        for (int i = 0; i < n; ++i)
            ids.append(i);
    }
    // Stored ids come first in ascending order, then the derived ids in the order of their set.
    // The lists built from these ids keep that order.
    if (derived && m_derivedSet)
        ids += m_derivedSet->ids();
    return ids;
}

QList<HUXVariable *> RCollection::dataVariables(bool data, bool derived) const
{
    QList<HUXVariable *> list;
    const QList<int> ids = variableIds(data, derived);
    for (int id : ids) {
        // An id without a variable is skipped, so this list can be shorter than variableIds() and
        // positions in the two need not match.
        if (HUXVariable *v = variable(id))
            list.append(v);
    }
    return list;
}

QStringList RCollection::variableLabels(bool data, bool derived, bool plain, bool numbered) const
{
    QStringList labels;
    const QList<HUXVariable *> vars = dataVariables(data, derived);
    for (const HUXVariable *v : vars) {
        QString label = textCodesToUnicode(v->displayLabel(false, numbered));
        // Stripping comes after the conversion to Unicode; the other way round, codes that have a
        // Unicode form would be lost.
        if (plain)
            stripTextCodes(label);
        labels.append(label);
    }
    return labels;
}

QList<HUXVariable *> RCollection::dataVariableClones() const
{
    return cloneVariables(variables());
}

HUXVariableSet RCollection::variableSet() const
{
    return backEnd()->variableSet();
}

QStringList RCollection::metaVariableLabels(const QList<int> &ids, bool stripCodes,
                                            bool idPrefix) const
{
    QStringList labels;
    for (int id : ids) {
        const HUXVariable *v = metaVariable(id);
        if (!v) {
            // An unknown id still gets an entry, so label k belongs to ids[k].
            labels.append(QString());
            continue;
        }
        QString label = labelWithUnits(v->label(), v->units());
        // The number shown counts from 1: id 0 gives the prefix "1: ".
        if (idPrefix)
            label = QStringLiteral("%1: ").arg(id + 1) + label;
        label = textCodesToUnicode(label);
        if (stripCodes)
            stripTextCodes(label);
        labels.append(label);
    }
    return labels;
}

RCollectionInventory *RCollection::inventory() const
{
    // Null when there is no inventory or it is of another class, so callers have to test the
    // result.
    return dynamic_cast<RCollectionInventory *>(HUXCollection::inventory());
}

// --- Creation, copies, side files -------------------------------------------------

HUX::Status RCollection::create(const HUXVariableSet &set)
{
    const QString target = basePath() + extension();
    if (QFileInfo::exists(target)) {
        // A collection already at the target is deleted first; if that fails, nothing new is
        // created.
        const HUX::Status deleted = PCollection::deleteCollection(target, false);
        if (deleted != HUX::NoErr)
            return deleted;
    }
    const HUX::Status created =
        HUXCollection::create(set.metaVariables(), set.variables(), set.primaryVarIndex(),
                              set.dataField(), set.dataType(), set.sampleQFSetId(),
                              set.stationQFSetId());
    if (created != HUX::NoErr)
        return created;
    const QMap<int, int> keys = set.keyMap();
    if (keys.isEmpty())
        return HUX::NoErr;
    // The store writes the associations when it goes.
    RKeyVariables store(settingsFilePath(), set.variableCount());
    // The associations reach the settings file when the store is destroyed on return;
    // attachCompanions() later builds its key variables from the same path.
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        store.setRoleAssociation(it.key(), it.value());
    return HUX::NoErr;
}

bool RCollection::copyTo(const QString &targetPath, QStringList *viewFiles, RProgress *progress)
{
    return backEnd()->copyTo(targetPath, viewFiles, progress);
}

namespace {

// A relative path from imported metadata as a clean list of names; empty
// when it is absolute or leaves its folder.
QStringList confinedParts(QString path)
{
    // Backslashes are converted first so that "..\x" is split and its ".." part seen; otherwise it
    // would pass as a single name where "\" is no separator.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || QDir::isAbsolutePath(path))
        return QStringList();
    QStringList parts;
    const QStringList raw = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : raw) {
        // One ".." refuses the whole path, even "a/../b", which would end up inside. A path like
        // "a\.\b//c.txt" gives a, b, c.txt.
        if (part == QLatin1String(".."))
            return QStringList();
        if (part != QLatin1String("."))
            parts.append(part);
    }
    return parts;
}

bool isInside(const QString &canonicalPath, const QString &canonicalRoot)
{
    // The added separator keeps a root "/d/coll" from matching "/d/coll2/x". The root itself does
    // not count as inside, nor does the empty canonical path of a missing file.
    return canonicalPath.startsWith(canonicalRoot + QLatin1Char('/'));
}

// Makes the folders of parts below root one by one, refusing to pass
// through anything but a real folder inside root.
bool makeConfinedFolder(const QString &root, const QStringList &parts, QString *folder)
{
    QString path = root;
    for (const QString &part : parts) {
        path += QLatin1Char('/') + part;
        const QFileInfo info(path);
        // The link test stands on its own because exists() follows links and is false for a
        // dangling one. Folders made before a refused part remain.
        if (info.isSymLink() || (info.exists() && !info.isDir()))
            return false;
        if (!info.exists() && !QDir().mkdir(path))
            return false;
    }
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // With no parts the path is the root itself, which isInside() rejects, hence the separate
    // comparison.
    if (canonical != root && !isInside(canonical, root))
        return false;
    *folder = canonical;
    return true;
}

} // namespace

int RCollection::copyLinkedFiles(const QSet<QString> &relativePaths, const QString &sourceFolder,
                                 const QString &targetFolder)
{
    const QString sourceRoot = QFileInfo(sourceFolder).canonicalFilePath();
    if (sourceRoot.isEmpty())
        return 0;
    // The target folder must exist before the next step, since the canonical path of a missing
    // folder is empty.
    if (!QFileInfo::exists(targetFolder))
        QDir().mkpath(targetFolder);
    const QString targetRoot = QFileInfo(targetFolder).canonicalFilePath();
    if (targetRoot.isEmpty())
        return 0;

    int copied = 0;
    for (const QString &relative : relativePaths) {
        QStringList parts = confinedParts(relative);
        if (parts.isEmpty())
            continue;
        const QString joined = parts.join(QLatin1Char('/'));
        const QFileInfo source(sourceRoot + QLatin1Char('/') + joined);
        // The canonical path is tested, so a link leading out of the source folder is skipped
        // while one that stays inside is copied.
        if (!source.isFile() || !isInside(source.canonicalFilePath(), sourceRoot))
            continue;
        // For "a/b/c.txt" this takes "c.txt" and leaves a and b as the folders to make; the full
        // path was joined beforehand because takeLast() shortens the list.
        const QString name = parts.takeLast();
        QString folder;
        if (!makeConfinedFolder(targetRoot, parts, &folder))
            continue;
        const QString target = folder + QLatin1Char('/') + name;
        const QFileInfo targetInfo(target);
        // An existing target is kept and not counted. The link test catches a dangling link, for
        // which exists() is false.
        if (targetInfo.exists() || targetInfo.isSymLink())
            continue;
        if (QFile::copy(source.canonicalFilePath(), target))
            ++copied;
    }
    return copied;
}

QString RCollection::dataFolderPath(int format, const QString &folder, const QString &name)
{
    return PCollection::dataDirectory(format, folder, name);
}

QString RCollection::commentsDir() const
{
    if (!hasMiscFolder(formatCode()))
        return QString();
    // No separator is added, so miscDir() has to end with one; the result ends with one too.
    return backEnd()->miscDir() + QStringLiteral("comments/");
}

QString RCollection::cruiseReportsDir() const
{
    if (!hasMiscFolder(formatCode()))
        return QString();
    return backEnd()->miscDir() + QStringLiteral("cruise_reports/");
}

QString RCollection::recentViewFile() const
{
    return backEnd()->recentViewFile();
}

QString RCollection::logFilePath() const
{
    // On Windows this has backslashes, unlike the back end's own path used in
    // recoverInterruptedImport(), so the two should not be compared as strings.
    return QDir::toNativeSeparators(backEnd()->logFilePath());
}

// --- Counting ----------------------------------------------------------------------

QVector<int> RCollection::sampleCounts(int *total, const int *stations, int count) const
{
    const int n = variableCount();
    QVector<int> counts(n, 0);
    // A list as long as the collection is taken to name every station and is answered from the
    // inventory without reading any, which relies on a list without repeats.
    if (stations && count != stationCount()) {
        int sum = 0;
        RStation station(const_cast<RCollection *>(this), HeaderStationCapacity);
        for (int k = 0; k < count; ++k) {
            if (station.readHeader(stations[k]) != HUX::NoErr)
                continue;
            sum += station.sampleCount();
            for (int i = 0; i < n; ++i)
                counts[i] += station.varSampleCount(i);
        }
        if (total)
            *total = sum;
        return counts;
    }
    const RCollectionInventory *inv = inventory();
    // Without a valid inventory every count is 0 and *total keeps the value the caller gave it.
    if (!inv || !inv->isValid())
        return counts;
    // The argument -1 asks for the samples of the whole collection instead of those of one
    // variable.
    if (total)
        *total = inv->sampleCount(-1);
    // A negative count from the inventory is reported as 0.
    for (int i = 0; i < n; ++i)
        counts[i] = qMax(0, inv->varSampleCount(i));
    return counts;
}

QMap<QString, int> RCollection::textValueCounts(int varId, const int *stations, int count) const
{
    QMap<QString, int> counts;
    HUXVariable *var = variable(varId);
    if (!var || !isTextType(var->valueType()))
        return counts;
    RStation station(const_cast<RCollection *>(this), WorkingStationCapacity);
    // A null list means all stations, with k itself as the station index; count is then ignored.
    const int n = stations ? count : stationCount();
    for (int k = 0; k < n; ++k) {
        if (station.readData(stations ? stations[k] : k) != HUX::NoErr)
            continue;
        const int samples = station.sampleCount();
        for (int s = 0; s < samples; ++s) {
            const QString text = station.valueText(var, s);
            // Empty texts are left out, so samples "A", "", "A" give A = 2 and the counts can add
            // up to less than the number of samples.
            if (!text.isEmpty())
                ++counts[text];
        }
    }
    return counts;
}

void RCollection::metaTextValueCounts(QMap<QString, int> *result, int metaIndex,
                                      const int *stations, int count) const
{
    if (!result)
        return;
    // Cleared before the variable is checked, so an unknown or non-text variable gives an empty
    // map and not the counts of an earlier call.
    result->clear();
    HUXVariable *var = metaVariable(metaIndex);
    if (!var || !isTextType(var->valueType()))
        return;
    RStation station(const_cast<RCollection *>(this), HeaderStationCapacity);
    const int n = stations ? count : stationCount();
    for (int k = 0; k < n; ++k) {
        // Meta values belong to the station, so its header is enough and each readable station
        // adds at most 1: three stations with "X", "X" and "" give X = 2.
        if (station.readHeader(stations ? stations[k] : k) != HUX::NoErr)
            continue;
        const QString text = station.metaValueText(var);
        if (!text.isEmpty())
            ++(*result)[text];
    }
}
