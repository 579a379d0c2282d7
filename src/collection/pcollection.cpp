/*
 * Holds the state and the steps that collection formats share, with simple defaults for the
 * operations a format may override. create() and open() are fixed sequences around virtual steps:
 * createFiles() and writeDescriptor() in the one, claimAccess(), openFiles() and
 * releaseAccessClaim() in the other. The state word gates them: creating needs exactly
 * StateConstructed, opening returns early once StateFilesOpen is set, and closing drops the
 * contents only when a higher bit is set. Appended variables are owned here, and appending keeps
 * their ids equal to their list indices.
 */
#include "pcollection.h"

#include "collectionformats.h"
#include "fileutils.h"
#include "huxerror.h"
#include "huxcollectioninventory.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "missingvalues.h"
#include "rsettingsfile.h"
#include "sysutils.h"
#include "textfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cstring>
#include <limits>

PCollection::PCollection(HUXCollection *frontEnd)
    : m_folder(QDir::currentPath()),
      m_stationScheme(HUXQualityFlagSet::HUX),
      m_sampleScheme(HUXQualityFlagSet::HUX),
      m_sessionNumber(HUX::MissingInt),
      m_frontEnd(frontEnd)
{
    // The slot array has no initialiser of its own, and 0 would be a valid index, so it must be
    // filled with -1 before the first lookup.
    clearTypeSlots();
}

PCollection::~PCollection()
{
    // During destruction the format's part is already gone, so this can only reach the base
    // close(). A format with resources of its own has to release them in its own destructor.
    if (m_stateWord > 1)
        PCollection::close();
    delete m_inventory;
    // Variables appended to a back end that was never opened are freed too.
    ::deleteVariables(m_metaVariables);
    ::deleteVariables(m_variables);
}

// ---------------------------------------------------------------------------
// Defaults of the virtual operations

int PCollection::addHistoryEntry(int, const QString &)
{
    return -1;
}

void PCollection::addHistoryReference(int, int) {}

bool PCollection::changePassword(const QString &, const QString &)
{
    return false;
}

void PCollection::dropContents()
{
    // The state becomes 0, not StateConstructed, so create() refuses this object until that bit is
    // set again. Paths and session number stay.
    m_stateWord = 0;
    delete m_inventory;
    m_inventory = nullptr;
    ::deleteVariables(m_metaVariables);
    // Map and slots hold indices into the meta variable list, so they have to be cleared together
    // with it.
    m_typeMap.clear();
    clearTypeSlots();
    ::deleteVariables(m_variables);
    m_stationScheme = HUXQualityFlagSet(HUXQualityFlagSet::HUX);
    m_sampleScheme = HUXQualityFlagSet(HUXQualityFlagSet::HUX);
    m_stationCount = 0;
    // A closed collection reports itself as not open.
    m_accessMode = 0;
}

void PCollection::close()
{
    // A state of 0 or StateConstructed alone is left as it is, so variables appended before any
    // opening survive a close() and are freed by the destructor.
    if (m_stateWord > 1)
        dropContents();
}

bool PCollection::copyTo(const QString &, QStringList *, RProgress *)
{
    return false;
}

QDateTime PCollection::creationTime() const
{
    const QFileInfo info(path());
    const QDateTime born = info.birthTime();
    // Not every file system records a birth time.
    return born.isValid() ? born : info.lastModified();
}

int PCollection::varSampleCount(int var, const quint32 *counts) const
{
    // Without an array or with an index out of range the answer is -1, which stays distinct from a
    // stored count of 0.
    if (!counts || var < 0 || var >= m_variables.size())
        return -1;
    return static_cast<int>(counts[var]);
}

void PCollection::varSampleCounts(int n, const quint32 *counts, int *out) const
{
    // With n = 5 and three variables, entries 0 to 2 are copied and entries 3 and 4 become -1,
    // just as varSampleCount() answers for them.
    const int stored = counts ? std::min(n, static_cast<int>(m_variables.size())) : 0;
    for (int v = 0; v < stored; ++v)
        out[v] = static_cast<int>(counts[v]);
    for (int v = std::max(stored, 0); v < n; ++v)
        out[v] = -1;
}

bool PCollection::hasErrorValues(int, const quint8 *) const
{
    return false;
}

bool PCollection::hasSampleInfos(int, const quint8 *) const
{
    return false;
}

int PCollection::deleteStations(const int *, int)
{
    return 0;
}

HUX::Status PCollection::readDataValues(HUXStation *, int, int, double *)
{
    return HUX::NotImplemented;
}

HUX::Status PCollection::readErrorValues(HUXStation *, int, int, double *)
{
    return HUX::NotImplemented;
}

void PCollection::logImportedFiles(const QStringList &files, const QString &user)
{
    if (files.isEmpty())
        return;
    // The status is not used: the files are logged whether or not the count could be written. An
    // empty list has returned before this and touches neither.
    writeStationCount(-1);
    // One opening of the log for the lines of many small files.
    QStringList lines;
    lines.reserve(files.size());
    for (const QString &file : files)
        lines << collectionLogLine(QStringLiteral("IMPORT"), file, user);
    appendLinesToFile(m_logFilePath, lines);
}

QString PCollection::gobjectsDir() const
{
    return m_folder;
}

QStringList PCollection::stationHistory(int)
{
    return QStringList();
}

int PCollection::insertPoolString(const QString &)
{
    return -1;
}

// The inner call is virtual, so a format that overrides only the one-argument form also serves
// callers with hints and insertPoolStrings().
int PCollection::insertPoolString(const QString &text, RStringDictionary::Hint *)
{
    // A back end without a pool of its own has nothing to hint.
    return insertPoolString(text);
}

void PCollection::insertPoolStrings(PoolText *texts, int n)
{
    // PoolText starts with a null text pointer, which is dereferenced here, so the caller must set
    // it in each of the n entries.
    for (int i = 0; i < n; ++i)
        texts[i].id = insertPoolString(*texts[i].text, texts[i].hint);
}

QList<int> PCollection::numericVarIndices() const
{
    QList<int> indices;
    for (int i = 0; i < m_variables.size(); ++i) {
        // This relies on the numeric value types having codes below TEXT; a new numeric type has
        // to keep to that order.
        if (m_variables.at(i)->valueType() < HUXVariable::TEXT)
            indices.append(i);
    }
    return indices;
}

bool PCollection::isPasswordProtected()
{
    return false;
}

QDateTime PCollection::lastModified() const
{
    return QFileInfo(path()).lastModified();
}

// Counterpart of setRecentViewFile(), which strips the views folder from the stored path; here a
// relative entry is resolved against that folder again. Empty when there is no settings file or no
// entry.
QString PCollection::recentViewFile() const
{
    if (m_settingsFilePath.isEmpty() || !QFileInfo::exists(m_settingsFilePath))
        return QString();
    const RSettingsFile settings(m_settingsFilePath, nullptr, QStringLiteral("Recent"));
    QString view = settings.stringValue(QStringLiteral("View"));
    // Separators are unified before resolving, so that an entry such as sub\a is treated like
    // sub/a.
    view.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!view.isEmpty())
        view = resolveRelativePath(view, viewsDir());
    return view;
}

HUX::Status PCollection::readVariableDefinitions()
{
    return HUX::CollFormatUnsupported;
}

QString PCollection::miscDir() const
{
    return m_folder;
}

int PCollection::nextAccessionNumber()
{
    return -1;
}

HUX::Status PCollection::packToZip(const QString &, RProgress *)
{
    return HUX::CollCopyErr;
}

QString PCollection::patchesDir() const
{
    return m_folder;
}

HUX::Status PCollection::loadQualityFlags(HUXStation *, int)
{
    return HUX::NotImplemented;
}

HUX::Status PCollection::readStationData(HUXStation *)
{
    return HUX::CollReadErr;
}

HUX::Status PCollection::readStationRecord(int, HUXStation *)
{
    return HUX::CollFormatUnsupported;
}

HUX::Status PCollection::readStation(int index, HUXStation *station, bool *recordRead)
{
    const HUX::Status status = readStationRecord(index, station);
    *recordRead = status == HUX::NoErr;
    return *recordRead ? readStationData(station) : status;
}

bool PCollection::renameFiles(const QString &, QString &, QStringList *)
{
    return false;
}

int PCollection::open()
{
    // The stored mode is 0 after construction and after a close, and the default claimAccess()
    // grants nothing for 0, so a wanted mode has to be stored first.
    return open(m_accessMode, QByteArray());
}

bool PCollection::refreshAccessLock(bool)
{
    return false;
}

void PCollection::setVarSampleCount(int var, quint32 n, quint32 *counts)
{
    if (counts && var >= 0 && var < m_variables.size())
        counts[var] = n;
}

void PCollection::clearVarSampleCounts(quint32 *counts)
{
    // The array must have room for one count per data variable, as no length is passed to check
    // against.
    if (counts && !m_variables.isEmpty())
        std::memset(counts, 0, sizeof(quint32) * static_cast<size_t>(m_variables.size()));
}

void PCollection::setHasErrorValues(int, bool, quint8 *) {}

void PCollection::setHasSampleInfos(int, bool, quint8 *) {}

bool PCollection::setWriteThrough(bool)
{
    return false;
}

bool PCollection::keepWritePoint()
{
    return false;
}

HUX::Status PCollection::commitWrites()
{
    return HUX::NoErr;
}

HUX::Status PCollection::restoreWritePoint()
{
    return HUX::CollWriteErr;
}

void PCollection::initStationBuffers(RRecordBuffer *, RRecordBuffer *, int *, int *) {}

qint64 PCollection::dataFileSize() const
{
    return 0;
}

int PCollection::poolStringId(const QString &)
{
    return -1;
}

QString PCollection::poolString(int)
{
    return QString();
}

void PCollection::setPoolShared(bool)
{
}

bool PCollection::prepareStoreData(HUXStation *, QByteArray *, HUX::Status *)
{
    return false;
}

bool PCollection::prepareStoreCheck(HUXStation *, bool *)
{
    return false;
}

HUX::Status PCollection::readTextValues(HUXStation *, int, int, char *)
{
    return HUX::NotImplemented;
}

bool PCollection::replacePoolString(int, const QString &)
{
    return false;
}

bool PCollection::prepareAdoption(const QString &)
{
    // Nothing has to be carried over by default; whether the files are then taken is up to
    // adoptFiles(), which refuses by default.
    return true;
}

bool PCollection::adoptFiles(const QString &, const RetryCallback &)
{
    return false;
}

int PCollection::accessLockState() const
{
    // One entry means this session alone, so effectiveAccessMode() does not lower a read-write
    // mode.
    return 1;
}

QBitArray PCollection::varsWithErrorValues(const int *, int)
{
    // One cleared bit per data variable, so that a caller can index the result by variable
    // although none is reported.
    return QBitArray(m_variables.size());
}

QBitArray PCollection::varsWithSampleInfos(const int *, int)
{
    return QBitArray(m_variables.size());
}

QString PCollection::viewsDir() const
{
    return m_folder;
}

bool PCollection::setUsageAgreement(const QStringList &, int)
{
    return false;
}

HUX::Status PCollection::writeDescriptor(const QString &)
{
    // create() returns this status as its own, so a format without a descriptor still succeeds
    // there.
    return HUX::NoErr;
}

HUX::Status PCollection::storeStation(int *, HUXStation *, bool)
{
    return HUX::CollFormatUnsupported;
}

HUX::Status PCollection::writeStationRecord(int, HUXStation *, qint64)
{
    return HUX::CollWriteErr;
}

HUX::Status PCollection::writeStationCount(int)
{
    return HUX::CollWriteErr;
}

HUX::Status PCollection::createFiles()
{
    // Without a data folder the folders would land in the working folder.
    if (m_dataFolder.isEmpty())
        return HUX::UnknownFileTypeErr;
    static const char *const folders[][2] = {
        {"gobjects", "HUX gobjects files"},
        {"misc", "HUX misc files"},
        {"patches", "HUX patches files"},
        {"views", "HUX view files"},
        {"web", "HUX web files"},
    };
    for (const auto &f : folders) {
        // The data folder has to end in a slash, as dataDirectory() builds it: a/x.Data/ gives
        // a/x.Data/misc/.
        const QString folder = m_dataFolder + QLatin1String(f[0]) + QLatin1Char('/');
        QDir().mkpath(folder);
        appendLineToFile(folder + QStringLiteral("readme.txt"), QLatin1String(f[1]));
    }
    // This is the answer even after the folders were made. An override that calls this for the
    // folders must return a status of its own, or create() stops.
    return HUX::UnknownFileTypeErr;
}

int PCollection::availableAccess()
{
    return 1;
}

int PCollection::claimAccess(int mode)
{
    // The modes work as bit masks: ReadWrite (3) wanted with ReadOnly (1) available gives 1, so
    // the request is lowered and not refused. A result of 0 grants nothing.
    return availableAccess() & mode;
}

void PCollection::releaseAccessClaim() {}

int PCollection::openFiles(int, const QByteArray &)
{
    return 0;
}

void PCollection::setPaths(const QString &) {}

HUX::Status PCollection::writeStationData(int, HUXStation *, qint64)
{
    return HUX::CollWriteErr;
}

// ---------------------------------------------------------------------------
// Shared operations

HUX::Status PCollection::create(const QList<HUXVariable *> &meta, const QList<HUXVariable *> &data,
                                int primaryIndex, int dataField, int dataType, int sampleQFSetId,
                                int stationQFSetId)
{
    // Any further bit refuses too, so a second create() cannot append its variables behind those
    // of the first.
    if (m_stateWord != StateConstructed)
        return HUX::CollCreateErr;
    // The files come first, so that a failure here leaves the settings and variable lists below
    // unchanged.
    const HUX::Status status = createFiles();
    if (status != HUX::NoErr)
        return status;

    m_dataField = dataField;
    m_dataType = dataType;
    m_primaryVarIndex = primaryIndex;
    m_sampleScheme = HUXQualityFlagSet(sampleQFSetId);
    m_stationScheme = HUXQualityFlagSet(stationQFSetId);

    for (const HUXVariable *v : meta)
        appendMetaVariable(v->clone());

    // A collection needs at least two data variables; placeholders fill up.
    QList<const HUXVariable *> columns;
    for (const HUXVariable *v : data)
        columns.append(v);
    // The placeholders live on the stack and are only borrowed by the column list; the loop below
    // appends heap copies, which the back end owns.
    HUXVariable dummy(QStringLiteral("Dummy"), QString(), 2, HUXQualityFlagSet::HUX,
                      HUXVariable::BASIC, HUXVariable::FLOAT, 4);
    HUXVariable dummy1(QStringLiteral("Dummy1"), QString(), 2, HUXQualityFlagSet::HUX,
                       HUXVariable::BASIC, HUXVariable::FLOAT, 4);
    // No columns become Dummy, Dummy1, and a single column T becomes Dummy, T. Prepending shifts
    // the indices, so the primary index is set to 0, the Dummy column.
    if (columns.size() < 2) {
        if (columns.isEmpty())
            columns.append(&dummy1);
        columns.prepend(&dummy);
        m_primaryVarIndex = 0;
    }
    for (const HUXVariable *v : columns) {
        // A plain copy: derived variables become stored ones.
        HUXVariable *copy = new HUXVariable(*v);
        copy->setVarType(HUXVariable::BASIC);
        appendVariable(copy);
    }

    const HUX::Status written = writeDescriptor(QString());
    // The bit is set even when the descriptor failed, because the variables are in memory by now:
    // close() then frees them. The caller learns of the failure from the returned status alone.
    m_stateWord |= StateVariablesLoaded;
    return written;
}

int PCollection::open(int mode, const QByteArray &key)
{
    // An open collection keeps its mode whatever is asked for, so changing from read-only to
    // read-write takes a close() first.
    if (m_stateWord & StateFilesOpen)
        return m_accessMode;
    if (!QFileInfo(m_folder).isDir())
        return HUX::failCode(0, QStringLiteral("%1: no such folder").arg(m_folder));
    // Drawn once per object, from 0 to 32767, and kept over closing and reopening.
    if (m_sessionNumber == HUX::MissingInt) {
        // Drawn from the system's random source, so that programs started
        // in the same second do not share one key in the lock file.
        m_sessionNumber = static_cast<int>(QRandomGenerator::system()->bounded(32768u));
    }
    // The claim precedes the opening, and openFiles() replaces the granted mode with its own
    // result. If that is 0 or negative, the claim is given back, since no open collection remains
    // to hold it.
    m_accessMode = claimAccess(mode);
    if (m_accessMode > 0) {
        m_accessMode = openFiles(m_accessMode, key);
        if (m_accessMode <= 0)
            releaseAccessClaim();
    }
    if (m_accessMode >= ReadOnly && m_buildInventory && m_frontEnd) {
        delete m_inventory;
        // The member is set before build() runs, so inventory() already returns the new object
        // while it is being filled.
        m_inventory = new HUXCollectionInventory(m_frontEnd);
        m_inventory->build();
    }
    return m_accessMode;
}

void PCollection::setInventory(HUXCollectionInventory *inventory)
{
    // Without this test, passing the inventory already held would delete it and keep a dangling
    // pointer. Null simply drops the one held.
    if (inventory == m_inventory)
        return;
    delete m_inventory;
    m_inventory = inventory;
}

bool PCollection::setDataFieldAndType(int dataField, int dataType)
{
    const bool changed = dataField != m_dataField || dataType != m_dataType;
    m_dataField = dataField;
    m_dataType = dataType;
    return changed;
}

int PCollection::effectiveAccessMode() const
{
    // The lock is asked at each call and the stored mode stays ReadWrite, so writing becomes
    // possible again once the other sessions have left.
    if (m_accessMode == ReadWrite && accessLockState() > 1)
        return ReadOnly;
    return m_accessMode;
}

HUXVariableSet PCollection::variableSet() const
{
    return HUXVariableSet(cloneVariables(m_metaVariables), cloneVariables(m_variables),
                          m_primaryVarIndex, QMap<int, int>(), m_dataField, m_dataType,
                          m_sampleScheme.id(), m_stationScheme.id());
}

int PCollection::appendVariable(HUXVariable *v)
{
    const int index = m_variables.size();
    v->setId(index);
    m_variables.append(v);
    return index;
}

int PCollection::appendMetaVariable(HUXVariable *v)
{
    const int index = m_metaVariables.size();
    v->setId(index);
    m_metaVariables.append(v);
    // A later variable of the same type replaces the earlier one here and in the slots, so lookups
    // by type find the last one appended.
    m_typeMap.insert(v->varType(), index);
    // The unsigned cast lets one comparison check both ends: type 2000 gives slot 0 and 2063 gives
    // 63, while 2064 gives 64 and 1999 wraps to a huge number, and both are passed over.
    const unsigned slot = static_cast<unsigned>(v->varType() - FirstSlotType);
    if (slot < static_cast<unsigned>(TypeSlots))
        m_typeSlots[slot] = index;
    return index;
}

void PCollection::clearTypeSlots()
{
    for (int &slot : m_typeSlots)
        slot = -1;
}

QList<int> PCollection::allVariableIndices() const
{
    QList<int> indices;
    for (int i = 0; i < m_variables.size(); ++i)
        indices.append(i);
    return indices;
}

HUXVariable *PCollection::metaVariableOfOtherType(int varType) const
{
    // Reached from metaVariableOfType() for types outside the slot range, which are found in the
    // map alone.
    const auto it = m_typeMap.constFind(varType);
    return it == m_typeMap.constEnd() ? nullptr : metaVariable(it.value());
}

int PCollection::metaIndexOfType(int varType) const
{
    // An absent type gives HUX::MissingInt here, not the -1 used in the slots, so callers have to
    // test for that constant.
    return m_typeMap.value(varType, HUX::MissingInt);
}

// Ids equal list indices, as appendMetaVariable() sets them, so each can be passed to
// metaVariable().
QList<int> PCollection::extraMetaVariableIds() const
{
    QList<int> ids;
    for (const HUXVariable *v : m_metaVariables) {
        if (v->isExtraMetaVariable())
            ids.append(v->id());
    }
    return ids;
}

QList<HUXVariable *> PCollection::extraMetaVariables() const
{
    QList<HUXVariable *> list;
    for (HUXVariable *v : m_metaVariables) {
        if (v->isExtraMetaVariable())
            list.append(v);
    }
    return list;
}

// Leaves the list empty. Within the class this member hides the free function of the same name,
// which is why other members call that one with a leading ::.
void PCollection::deleteVariables(QList<HUXVariable *> &list)
{
    while (!list.isEmpty())
        delete list.takeFirst();
}

void PCollection::setRecentViewFile(const QString &viewFile)
{
    RSettingsFile settings(m_settingsFilePath, nullptr, QStringLiteral("Recent"));
    settings.setValue(QStringLiteral("View"),
                      viewFile.isEmpty() ? QString() : stripPrefix(viewFile, viewsDir()));
}

void PCollection::writeLogLine(const QString &action, const QString &details1,
                               const QString &details2)
{
    // All four texts go into one arg() call, which fills the places in a single pass. In chained
    // calls, a %2 inside a user name or action would be taken for a place.
    QString line = QStringLiteral("%1\t%2@%3\t%4")
                       .arg(QDateTime::currentDateTime().toString(Qt::ISODate), userName(),
                            computerName(), action);
    if (!details1.isEmpty())
        line += QLatin1Char('\t') + details1;
    // When details1 is empty, details2 follows the action directly and takes its column.
    if (!details2.isEmpty())
        line += QLatin1Char('\t') + details2;
    appendLineToFile(m_logFilePath, line);
}

QString PCollection::dataDirectory(int format, const QString &folder, const QString &name)
{
    const CollectionFormat f = describeCollectionFormat(format);
    if (!f.isValid())
        return QString();
    // The folder is expected to end in a slash: c/ and x give c/x.Data/ for a format with a data
    // folder, and c/ for one without.
    return f.has(CollectionFormat::DataFolder) ? folder + name + QStringLiteral(".Data/") : folder;
}

QString PCollection::formatName(int format)
{
    const CollectionFormat f = describeCollectionFormat(format);
    return f.isValid() ? f.name : QStringLiteral("UNKNOWNFMT");
}

HUX::Status PCollection::deleteCollection(const QString &path, bool flag)
{
    CollectionFormat format = collectionFormatForPath(path, QString());
    // Without a file to identify, the files are those of the format the suffix names.
    if (format.isValid() && !QFileInfo::exists(path)) {
        // The first listed format with the suffix wins; if none has it, the format found from the
        // path stays.
        for (const CollectionFormat &f : collectionFormats()) {
            if (f.hasSuffixOf(path)) {
                format = f;
                break;
            }
        }
    }
    if (!format.isValid())
        return HUX::UnknownFileTypeErr;
    if (!format.deleteFiles)
        return HUX::CollDelErr;
    return format.deleteFiles(path, flag);
}

HUX::Status PCollection::writeItems(FILE *file, const void *items, int n, int itemSize, bool swap)
{
    if (!file || n < 0 || itemSize < 0)
        return HUX::CollWriteErr;
    const void *out = items;
    if (swap) {
        // Widened before multiplying, since 1,000,000,000 items of 8 bytes would overflow an int.
        // The limit applies only to the swapped copy, whose buffer size is an int.
        const int64_t bytes = static_cast<int64_t>(n) * itemSize;
        if (bytes > std::numeric_limits<int32_t>::max())
            return HUX::CollWriteErr;
        // The copy keeps the caller's items in their own byte order. It lies in the one scratch
        // buffer of this back end, so two swapped writes must not run at the same time.
        char *copy = m_scratch.allocateSingle(static_cast<int>(bytes));
        if (!copy && bytes > 0)
            return HUX::CollWriteErr;
        if (bytes > 0) {
            std::memcpy(copy, items, static_cast<size_t>(bytes));
            swapItemBytes(copy, n, itemSize);
        }
        out = copy;
    }
    // fwrite returns 0 for items of size 0, so 5 such items would look like a failed write without
    // this return.
    if (n == 0 || itemSize == 0)
        return HUX::NoErr;
    const size_t written = std::fwrite(out, static_cast<size_t>(itemSize), static_cast<size_t>(n), file);
    return written == static_cast<size_t>(n) ? HUX::NoErr : HUX::CollWriteErr;
}

void PCollection::layoutStationRecord(RRecordBuffer *values, RRecordBuffer *flags, int recordBytes,
                                      int firstOffset) const
{
    // Returning here leaves both buffers as they were. Loaded variables are required because their
    // number and byte lengths determine the layout.
    if (!(m_stateWord & StateVariablesLoaded) || recordBytes <= 0 || firstOffset >= recordBytes)
        return;
    const int n = m_metaVariables.size();
    if (values)
        values->reset(recordBytes, n);
    // One byte more than there are meta variables: with three of them, bytes 0 to 2 are theirs and
    // byte 3 is the station's own flag.
    if (flags)
        flags->reset(n + 1, n);
    // Values follow each other without gaps: from offset 10, lengths 4, 8 and 2 are placed at 10,
    // 14 and 22. recordBytes has to cover the last end, here 24.
    int offset = firstOffset;
    for (int i = 0; i < n; ++i) {
        const int length = m_metaVariables.at(i)->byteLength();
        if (values)
            values->placeAt(i, offset, length);
        if (flags)
            flags->placeAt(i, i, 1);
        offset += length;
    }
    if (flags)
        flags->placeAt(-2, n, 1);
}
