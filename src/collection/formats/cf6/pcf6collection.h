#ifndef PCF6COLLECTION_H
#define PCF6COLLECTION_H

#include "pcf5collection.h"
#include "rpairpool.h"
#include "rstringdictionary.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <mutex>

// The storage back end of HUXCF6 collections, the format of every new
// collection. It keeps the CF5 layout and adds: a 34-byte metadata header
// with the next accession number and a password digest; per station and data
// variable optional error values and sample-info texts; a string pool for
// indexed texts and sample infos; station histories keyed by accession
// number; a data-usage agreement; a descriptor in UTF-8.
//
// The password is a deterrent against casual opening in this program only:
// the files are not encrypted, and anyone who reads them reads the data.
class PCF6Collection : public PCF5Collection
{
public:
    PCF6Collection(HUXCollection *frontEnd, const QString &path);
    ~PCF6Collection() override;

    using PCollection::open;

    // --- Slots of the back-end base -----------------------------------------
    int addHistoryEntry(int accessionNumber, const QString &text) override;
    void addHistoryReference(int accessionNumber, int textId) override;
    bool changePassword(const QString &newPassword, const QString &oldPassword) override;
    void close() override;
    bool copyTo(const QString &targetPath, QStringList *viewFiles, RProgress *progress) override;
    bool hasErrorValues(int var, const quint8 *varFlags) const override;
    bool hasSampleInfos(int var, const quint8 *varFlags) const override;
    HUX::Status readErrorValues(HUXStation *station, int var, int valueType, double *out) override;
    void logImportedFiles(const QStringList &files, const QString &user) override;
    QStringList stationHistory(int accessionNumber) override;
    int insertPoolString(const QString &text) override;
    int insertPoolString(const QString &text, RStringDictionary::Hint *hint) override; // as the one above
    void insertPoolStrings(PoolText *texts, int n) override;
    bool isPasswordProtected() override;
    int nextAccessionNumber() override;
    HUX::Status packToZip(const QString &zipPath, RProgress *progress) override;
    HUX::Status readStationData(HUXStation *station) override;
    HUX::Status readStationRecord(int index, HUXStation *station) override;
    int open() override;
    void setHasErrorValues(int var, bool on, quint8 *varFlags) override;
    void setHasSampleInfos(int var, bool on, quint8 *varFlags) override;
    bool setWriteThrough(bool on) override;
    int poolStringId(const QString &text) override;
    QString poolString(int id) override;
    void setPoolShared(bool shared) override;
    bool replacePoolString(int id, const QString &text) override;
    bool adoptFiles(const QString &otherStem, const RetryCallback &retry) override;
    bool prepareAdoption(const QString &otherStem) override;
    QBitArray varsWithErrorValues(const int *stations, int n) override;
    QBitArray varsWithSampleInfos(const int *stations, int n) override;
    bool setUsageAgreement(const QStringList &paragraphs, int intervalDays) override;
    HUX::Status storeStation(int *index, HUXStation *station, bool validate) override;
    bool keepWritePoint() override;
    HUX::Status restoreWritePoint() override;
    int openFiles(int mode, const QByteArray &key) override;

    // --- Slots of the CF5 format --------------------------------------------
    HUX::Status writeMetadataFileHeader(const QString &path) override;
    int dataBlockLength(const char *record) const override;
    HUX::Status readDataBlock(HUXStation *station) override;
    void computeRecordLength() override;
    void swapDataBlock(HUXStation *station) override;

    // --- Added by CF6 -------------------------------------------------------
    virtual bool writeAccessionCounter(FILE *file);

    // 20-byte SHA-1 digests: of a password, and the one that stands for no
    // password in a header whose counter is the given one.
    static QByteArray hashCollectionPassword(const QString &password);
    static QByteArray hashCollectionDefaultKey(quint32 counter);
    static CollectionFormat formatEntry();

    QString agreementFilePath() const { return m_dataFolder + QStringLiteral(".agreement"); }
    const RStringDictionary &stringPool() const { return m_stringPool; }
    const RPairPool &historyPool() const { return m_historyPool; }
    quint32 accessionCounter() const { return m_nextAccession; }

protected:
    bool copySideFiles(const QString &targetDataFolder) override;
    bool adoptSideFiles(const QString &otherDataFolder) override;
    void dropAdoptedBackups() override;
    void putRecordInfo(char *block, HUXStation *station, qint64 dataOffset) const override;
    void takeRecordInfo(const char *block, HUXStation *station) const override;
    QString recordProblem(const RecordView &record) const override;
    HUX::Status checkBlockParts(HUXStation *station) override;
    HUX::Status buildDataBlock(HUXStation *station, QByteArray *block) override;
    QByteArray headerState(bool closing) override;
    bool prepareCommit() override;
    void headerWritten() override;

private:
    // The station's error and info records with the counts and flags that
    // say which variables hold them; false when the station has no buffers.
    struct SampleParts
    {
        RRecordBuffer *errors = nullptr;
        RRecordBuffer *infos = nullptr;
        const quint32 *counts = nullptr;
        const quint8 *varFlags = nullptr;
    };
    static bool sampleParts(HUXStation *station, SampleParts *parts);

    // Why the string pool cannot be the one the stations were stored with:
    // it holds no texts, yet the first or last station names one; empty
    // otherwise.
    QString missingPoolText();
    // Saves both pools when this program may write the collection.
    void savePools();
    void bindPools();
    QBitArray varsWith(const int *stations, int n, bool errors);

    RStringDictionary m_stringPool;
    // Held by every use of the pool while it is shared.
    std::mutex m_poolMutex;
    bool m_poolShared = false;
    std::unique_lock<std::mutex> poolLock()
    {
        return m_poolShared ? std::unique_lock<std::mutex>(m_poolMutex) : std::unique_lock<std::mutex>();
    }
    RPairPool m_historyPool;
    QByteArray m_currentKey;
    QByteArray m_storedDigest;
    bool m_passwordSet = false;
    quint32 m_nextAccession = 1;
    // The counter as the header holds it: while the collection is open for
    // writing, ahead of every number handed out.
    quint32 m_storedCounter = 1;
    // The counters and the number of history pairs at the write point.
    quint32 m_pointAccession = 0;
    quint32 m_pointStoredCounter = 0;
    int m_pointHistoryPairs = -1;
    quint32 m_headerCounter = 1;
    QByteArray m_headerDigest;
    // hashCollectionDefaultKey of the counter beside it.
    QByteArray m_defaultKey;
    quint32 m_defaultKeyCounter = 0;
    QStringList m_adoptedBackups;
};

#endif
