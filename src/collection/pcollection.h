#ifndef PCOLLECTION_H
#define PCOLLECTION_H

#include "huxqualityflagset.h"
#include "huxstatus.h"
#include "rrecordbuffer.h"
#include "rstringdictionary.h"

#include <QBitArray>
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <mutex>

class HUXCollection;
class HUXCollectionInventory;
class HUXStation;
class HUXVariable;
class HUXVariableSet;
class PStation;
struct StationStoreAhead;
class RProgress;

// The storage back end behind a collection front end: everything the
// collection formats share (paths of the collection and its side files,
// variables, schemes, station count, state, access mode, mutexes, scratch
// buffer) and the virtual operations every format implements. A plain
// PCollection stands behind a path that no format claims; its defaults fail
// cleanly.
class PCollection
{
public:
    // Format codes, as stored in descriptors and logs.
    enum { NetCdfFormat = 1, GenericFormat = 100, CF5Format = 101, CF6Format = 102 };
    // Access modes of opening; read-write wins over read-only.
    enum AccessMode { NoAccess = 0, ReadOnly = 1, ReadWrite = 3 };
    // Bits of the state word.
    enum {
        StateConstructed = 0x01,
        StateNetCdfOpen = 0x10,
        StateVariablesLoaded = 0x20,
        StateFilesOpen = 0x40
    };

    // Asked with the collection name when a file cannot be removed; true to
    // try again.
    typedef std::function<bool(const QString &)> RetryCallback;

    explicit PCollection(HUXCollection *frontEnd);
    virtual ~PCollection();

    PCollection(const PCollection &) = delete;
    PCollection &operator=(const PCollection &) = delete;

    // --- Virtual operations, in slot order ---------------------------------
    virtual int addHistoryEntry(int accessionNumber, const QString &text);
    virtual void addHistoryReference(int accessionNumber, int textId);
    virtual bool changePassword(const QString &newPassword, const QString &oldPassword);
    virtual void close();
    virtual bool copyTo(const QString &targetPath, QStringList *viewFiles, RProgress *progress);
    virtual QDateTime creationTime() const;
    virtual int varSampleCount(int var, const quint32 *counts) const;
    // varSampleCount(v, counts) of variables 0 .. n-1 into out.
    virtual void varSampleCounts(int n, const quint32 *counts, int *out) const;
    virtual bool hasErrorValues(int var, const quint8 *varFlags) const;
    virtual bool hasSampleInfos(int var, const quint8 *varFlags) const;
    virtual int deleteStations(const int *indices, int n);
    // Fills all of the station's samples of the variable when it answers NoErr.
    virtual HUX::Status readDataValues(HUXStation *station, int var, int valueType, double *out);
    virtual HUX::Status readErrorValues(HUXStation *station, int var, int valueType, double *out);
    // True where readDataValues of a FLOAT variable does nothing but convert
    // the station's value record as it lies: a station then converts the
    // record itself, without the call.
    virtual bool readsFloatsFromRecords() const { return false; }
    // True where a successful readStationRecord fills the station's whole
    // metadata block: a station then does not clear it before the read.
    virtual bool readsWholeMetadataRecords() const { return false; }
    // True where readStation is the back end's own: a station then reads
    // record and block in that one call, and leaves the entries of its data
    // buffers to it (readStation lays every one of them anew, or drops it).
    virtual bool readsWholeStations() const { return false; }
    // readStationRecord, then readStationData, for a station that the
    // caller marked as holding station index: *recordRead tells whether the
    // record part succeeded (its status is then that of the block).
    virtual HUX::Status readStation(int index, HUXStation *station, bool *recordRead);
    virtual void logImportedFiles(const QStringList &files, const QString &user);
    virtual QString gobjectsDir() const;
    virtual QStringList stationHistory(int accessionNumber);
    virtual int insertPoolString(const QString &text);
    // As insertPoolString(text), for a caller that keeps a hint per field
    // whose text mostly repeats from station to station.
    virtual int insertPoolString(const QString &text, RStringDictionary::Hint *hint);
    // The texts of one station, each with its hint, entered in order as
    // insertPoolString(text, hint) enters them: id takes each one's id. A
    // back end whose pool is shared with other threads takes its lock once
    // for them all.
    struct PoolText
    {
        const QString *text = nullptr;
        RStringDictionary::Hint *hint = nullptr;
        int id = -1;
    };
    virtual void insertPoolStrings(PoolText *texts, int n);
    virtual QList<int> numericVarIndices() const;
    virtual bool isPasswordProtected();
    virtual QDateTime lastModified() const;
    virtual QString recentViewFile() const;
    virtual HUX::Status readVariableDefinitions();
    virtual QString miscDir() const;
    virtual int nextAccessionNumber();
    virtual HUX::Status packToZip(const QString &zipPath, RProgress *progress);
    virtual QString patchesDir() const;
    virtual HUX::Status loadQualityFlags(HUXStation *station, int var);
    virtual HUX::Status readStationData(HUXStation *station);
    virtual HUX::Status readStationRecord(int index, HUXStation *station);
    virtual bool renameFiles(const QString &newPath, QString &recentView, QStringList *viewFiles);
    // Opens with the stored access mode as the requested one.
    virtual int open();
    virtual bool refreshAccessLock(bool exclusive);
    virtual void setVarSampleCount(int var, quint32 n, quint32 *counts);
    // setVarSampleCount(var, 0, counts) for every variable at once.
    virtual void clearVarSampleCounts(quint32 *counts);
    virtual void setHasErrorValues(int var, bool on, quint8 *varFlags);
    virtual void setHasSampleInfos(int var, bool on, quint8 *varFlags);
    virtual bool setWriteThrough(bool on);
    virtual void initStationBuffers(RRecordBuffer *metaValues, RRecordBuffer *metaFlags,
                                    int *countOffset, int *varFlagOffset);
    virtual qint64 dataFileSize() const;
    virtual int poolStringId(const QString &text);
    virtual QString poolString(int id);
    // While shared, the pool of texts may be used from two threads at once
    // (an import that prepares stations on a thread of its own while it
    // writes others): every use then holds the pool's lock. Set and cleared
    // while one thread alone uses the collection.
    virtual void setPoolShared(bool shared);
    virtual HUX::Status readTextValues(HUXStation *station, int var, int valueType, char *out);
    virtual bool replacePoolString(int id, const QString &text);
    virtual bool adoptFiles(const QString &otherStem, const RetryCallback &retry);
    // Readies the files of another collection of this format (stem without
    // extension) to take this one's place: what the new files must carry
    // over from the old (CF6: the password state and the accession counter).
    virtual bool prepareAdoption(const QString &otherStem);
    // Entries in the lock file; above 1 means other sessions hold the
    // collection.
    virtual int accessLockState() const;
    virtual QBitArray varsWithErrorValues(const int *stations, int n);
    virtual QBitArray varsWithSampleInfos(const int *stations, int n);
    virtual QString viewsDir() const;
    virtual bool setUsageAgreement(const QStringList &paragraphs, int intervalDays);
    virtual HUX::Status writeDescriptor(const QString &stem);
    virtual HUX::Status storeStation(int *index, HUXStation *station, bool validate);
    // The work of storeStation on the station alone, made ahead on a thread
    // that alone holds it for a station stored next as it is (see
    // PStation::prepareStoreData): its data block as the store would write
    // it, with the status of its making, and the extremes of its primary
    // variable in its meta values. False where the format makes them only
    // in the store.
    virtual bool prepareStoreData(HUXStation *station, QByteArray *block, HUX::Status *status);
    // The store's check of the station's position and its mending, made
    // ahead once its texts are in the pool (the check may enter one): valid
    // as the check found. False where the format checks only in the store.
    virtual bool prepareStoreCheck(HUXStation *station, bool *valid);
    virtual HUX::Status writeStationRecord(int index, HUXStation *station, qint64 dataOffset);
    virtual HUX::Status writeStationCount(int count);
    // A command that stores many stations (an import) keeps the state of
    // the files before its first store; commitWrites() makes its stores
    // durable and says whether every byte reached the disk, and
    // restoreWritePoint() puts the collection back as it was when the point
    // was kept, so that a failed write (a full disk) leaves nothing of the
    // command behind. A format that keeps no point answers false and
    // CollWriteErr; commitWrites() is NoErr where the stores are durable as
    // they return.
    virtual bool keepWritePoint();
    virtual HUX::Status commitWrites();
    virtual HUX::Status restoreWritePoint();
    // Makes the standard sub-folders of the data folder with their readme
    // files; the formats then create their own files.
    virtual HUX::Status createFiles();
    virtual int availableAccess();
    // The access open() starts with: the wanted mode as far as
    // availableAccess() allows. Formats with a lock file take it there in
    // the same step, so that no other program is granted writing between
    // the question and the open; releaseAccessClaim() gives it back when the
    // open then fails.
    virtual int claimAccess(int mode);
    virtual void releaseAccessClaim();
    virtual int openFiles(int mode, const QByteArray &key);
    virtual void setPaths(const QString &path);
    virtual HUX::Status writeStationData(int index, HUXStation *station, qint64 dataOffset);

    // --- Shared operations ------------------------------------------------
    HUX::Status create(const QList<HUXVariable *> &meta, const QList<HUXVariable *> &data,
                       int primaryIndex, int dataField, int dataType, int sampleQFSetId,
                       int stationQFSetId);
    int open(int mode, const QByteArray &key);
    // Read-only as soon as another session holds the collection.
    int effectiveAccessMode() const;
    // Clones of the variables with the collection's settings.
    HUXVariableSet variableSet() const;

    // The back end owns appended variables; each gets its list index as id.
    int appendVariable(HUXVariable *v);
    int appendMetaVariable(HUXVariable *v);
    HUXVariable *variable(int index) const
    {
        return index >= 0 && index < m_variables.size() ? m_variables.at(index) : nullptr;
    }
    HUXVariable *metaVariable(int index) const
    {
        return index >= 0 && index < m_metaVariables.size() ? m_metaVariables.at(index) : nullptr;
    }
    int variableCount() const { return m_variables.size(); }
    int metaVariableCount() const { return m_metaVariables.size(); }
    QList<HUXVariable *> variables() const { return m_variables; }
    QList<HUXVariable *> metaVariables() const { return m_metaVariables; }
    QList<int> allVariableIndices() const;
    HUXVariable *metaVariableOfType(int varType) const
    {
        const unsigned slot = static_cast<unsigned>(varType - FirstSlotType);
        if (slot < static_cast<unsigned>(TypeSlots)) {
            const int index = m_typeSlots[slot];
            return index >= 0 && index < m_metaVariables.size() ? m_metaVariables.at(index) : nullptr;
        }
        return metaVariableOfOtherType(varType);
    }
    int metaIndexOfType(int varType) const;
    QList<int> extraMetaVariableIds() const;
    QList<HUXVariable *> extraMetaVariables() const;
    void deleteVariables(QList<HUXVariable *> &list);

    void setRecentViewFile(const QString &viewFile);
    // Appends "time<TAB>user@computer<TAB>action" and the non-empty details
    // to the collection log.
    void writeLogLine(const QString &action, const QString &details1 = QString(),
                      const QString &details2 = QString());
    void setFrontEnd(HUXCollection *frontEnd) { m_frontEnd = frontEnd; }
    HUXCollection *frontEnd() const { return m_frontEnd; }

    static QString dataDirectory(int format, const QString &folder, const QString &name);
    static QString formatName(int format);
    static HUX::Status deleteCollection(const QString &path, bool flag);

    // Writes n items; with swap a byte-reversed copy in the scratch buffer.
    HUX::Status writeItems(FILE *file, const void *items, int n, int itemSize, bool swap);
    // Lays the meta-value records of a station record and the meta flags
    // (one byte per meta variable, then the station's own flag as -2).
    void layoutStationRecord(RRecordBuffer *values, RRecordBuffer *flags, int recordBytes,
                             int firstOffset) const;

    // --- Station access for the formats (pcollectionstationaccess.cpp) ----
    // The one road into a station's private record. Every pointer may be
    // none and is then skipped.
    static void stationRecordInfo(HUXStation *station, int *valueCount, int *valueBytes,
                                  int *errorBytes, int *infoBytes, qint64 *dataOffset);
    static void setStationRecordInfo(HUXStation *station, const int *valueCount,
                                     const int *valueBytes, const int *errorBytes,
                                     const int *infoBytes, const qint64 *dataOffset,
                                     const int *sampleCount);
    // The private record itself, for a reader that reaches many of its
    // fields for every station it reads; none without a station.
    static PStation *stationRecord(HUXStation *station);
    // Byte size of the station's data block; 0 without a station.
    static int stationDataBytes(HUXStation *station);
    static int stationSampleCount(HUXStation *station);
    // The extremes of the station's present values of a data variable, as
    // minMaxOfValues gives them; both stay as they are without values.
    static void stationValueRange(HUXStation *station, const HUXVariable *var, double *low,
                                  double *high);
    static void stationMetaBuffers(HUXStation *station, RRecordBuffer **values,
                                   RRecordBuffer **flags);
    // Values, flags, error values, sample infos and the unfiltered and
    // error caches of doubles.
    static void stationDataBuffers(HUXStation *station, RRecordBuffer **values,
                                   RRecordBuffer **flags, RRecordBuffer **errors,
                                   RRecordBuffer **infos, RRecordBuffer **valueCache,
                                   RRecordBuffer **errorCache);
    // The layout of the last data block read into the station, for the
    // next block of the same shape.
    static RBlockLayout *stationBlockLayout(HUXStation *station);
    static quint32 *stationCountArray(HUXStation *station);
    static quint8 *stationVariableFlagArray(HUXStation *station);
    static HUX::Status setStationValue(HUXStation *station, const HUXVariable *var, int sample,
                                       double value, quint8 flag);
    static HUX::Status setStationTextValue(HUXStation *station, const HUXVariable *var,
                                           int sample, const QString &text, quint8 flag);
    // What the store under way takes over of the station's work made ahead
    // (prepareStoreData and prepareStoreCheck); none where it takes over
    // nothing.
    static StationStoreAhead *stationStoreAhead(HUXStation *station);

    // --- State and paths ---------------------------------------------------
    int stationCount() const { return m_stationCount; }
    int primaryVarIndex() const { return m_primaryVarIndex; }
    int formatCode() const { return m_formatCode; }
    int dataField() const { return m_dataField; }
    int dataType() const { return m_dataType; }
    HUXQualityFlagSet *stationQualityFlagSet() { return &m_stationScheme; }
    HUXQualityFlagSet *sampleQualityFlagSet() { return &m_sampleScheme; }
    int sessionNumber() const { return m_sessionNumber; }
    int stateWord() const { return m_stateWord; }
    int accessMode() const { return m_accessMode; }
    HUXCollectionInventory *inventory() const { return m_inventory; }
    // Takes over the inventory; the one held before is deleted.
    void setInventory(HUXCollectionInventory *inventory);
    void setStationCount(int count) { m_stationCount = count; }
    // True when either changed; the descriptor is not rewritten.
    bool setDataFieldAndType(int dataField, int dataType);
    void setPrimaryVarIndex(int index) { m_primaryVarIndex = index; }
    bool buildsInventory() const { return m_buildInventory; }
    void setBuildInventory(bool on) { m_buildInventory = on; }

    QString folder() const { return m_folder; }
    QString dataFolder() const { return m_dataFolder; }
    QString name() const { return m_name; }
    QString extension() const { return m_extension; }
    QString stem() const { return m_stem; }
    QString path() const { return m_stem + m_extension; }
    QString infoFilePath() const { return m_infoFilePath; }
    QString inventoryFilePath() const { return m_inventoryFilePath; }
    QString settingsFilePath() const { return m_settingsFilePath; }
    QString logFilePath() const { return m_logFilePath; }

protected:
    // Plain (not recursive) mutexes: a std::lock_guard takes and releases
    // them inline, as the reads of every station of a run do twice each.
    QBasicMutex *metadataMutex() { return &m_locks.metadata; }
    QBasicMutex *dataMutex() { return &m_locks.data; }
    RRecordBuffer *scratchBuffer() { return &m_scratch; }

    int m_stationCount = 0;
    int m_primaryVarIndex = 0;
    QString m_folder;
    QString m_dataFolder;
    QString m_name;
    QString m_extension;
    QString m_stem;
    QString m_infoFilePath;
    QString m_inventoryFilePath;
    QString m_settingsFilePath;
    QString m_logFilePath;
    int m_formatCode = 0;
    int m_dataField = 0;
    int m_dataType = 0;
    HUXQualityFlagSet m_stationScheme;
    HUXQualityFlagSet m_sampleScheme;
    int m_sessionNumber;
    int m_stateWord = 0;
    HUXCollectionInventory *m_inventory = nullptr;
    bool m_buildInventory = true;
    int m_accessMode = 0;

private:
    void dropContents();
    HUXVariable *metaVariableOfOtherType(int varType) const;
    void clearTypeSlots();

    RRecordBuffer m_scratch;
    HUXCollection *m_frontEnd;
    // The writer takes these for every store while other threads read the
    // variables and the type slots beside them, as an import that prepares
    // stations ahead does: on a cache line of their own, so that a store's
    // lock does not move the line those reads need between processors.
    struct alignas(64) Locks
    {
        QBasicMutex metadata;
        QBasicMutex data;
    } m_locks;
    QList<HUXVariable *> m_metaVariables;
    QList<HUXVariable *> m_variables;
    QMap<int, int> m_typeMap;
    // The standard meta types lie in one short range: their indices are
    // looked up in an array (-1 for none), as every store asks for several.
    static constexpr int FirstSlotType = 2000;
    static constexpr int TypeSlots = 64;
    int m_typeSlots[TypeSlots];
};

#endif
