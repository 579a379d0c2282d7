#ifndef PCF5COLLECTION_H
#define PCF5COLLECTION_H

#include "collectionformats.h"
#include "pcollection.h"
#include "recordjournal.h"
#include "recordview.h"
#include "rreadahead.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

class AccessLockThread;
class RAccessLock;
class RWriteBehind;

// The storage back end of HUXCF5 collections, and the base of the HUXCF6 one.
// A collection is the descriptor <name>.hux (a settings file with the
// variable definitions) and the data folder <name>.Data/ beside it, with the
// binary files "metadata" (a header and one fixed-length record per station)
// and "data" (the stations' sample blocks), the side files and the access
// lock. Every number in the binary files is little-endian.
class PCF5Collection : public PCollection
{
public:
    PCF5Collection(HUXCollection *frontEnd, const QString &path);
    ~PCF5Collection() override;

    // --- Slots of the back-end base -----------------------------------------
    void close() override;
    bool copyTo(const QString &targetPath, QStringList *viewFiles, RProgress *progress) override;
    int deleteStations(const int *indices, int n) override;
    HUX::Status readDataValues(HUXStation *station, int var, int valueType, double *out) override;
    bool readsFloatsFromRecords() const override { return true; }
    bool readsWholeMetadataRecords() const override { return true; }
    QString gobjectsDir() const override;
    QDateTime lastModified() const override;
    HUX::Status readVariableDefinitions() override;
    QString miscDir() const override;
    HUX::Status packToZip(const QString &zipPath, RProgress *progress) override;
    QString patchesDir() const override;
    HUX::Status readStationData(HUXStation *station) override;
    bool readsWholeStations() const override { return true; }
    HUX::Status readStation(int index, HUXStation *station, bool *recordRead) override;
    HUX::Status readStationRecord(int index, HUXStation *station) override;
    bool renameFiles(const QString &newPath, QString &recentView, QStringList *viewFiles) override;
    bool refreshAccessLock(bool exclusive) override;
    void initStationBuffers(RRecordBuffer *metaValues, RRecordBuffer *metaFlags,
                            int *countOffset, int *varFlagOffset) override;
    qint64 dataFileSize() const override;
    bool adoptFiles(const QString &otherStem, const RetryCallback &retry) override;
    int accessLockState() const override;
    QString viewsDir() const override;
    HUX::Status writeDescriptor(const QString &stem) override;
    HUX::Status storeStation(int *index, HUXStation *station, bool validate) override;
    bool prepareStoreData(HUXStation *station, QByteArray *block, HUX::Status *status) override;
    bool prepareStoreCheck(HUXStation *station, bool *valid) override;
    HUX::Status writeStationRecord(int index, HUXStation *station, qint64 dataOffset) override;
    HUX::Status writeStationCount(int count) override;
    bool keepWritePoint() override;
    HUX::Status commitWrites() override;
    HUX::Status restoreWritePoint() override;
    HUX::Status createFiles() override;
    int availableAccess() override;
    int claimAccess(int mode) override;
    void releaseAccessClaim() override;
    int openFiles(int mode, const QByteArray &key) override;
    void setPaths(const QString &path) override;
    HUX::Status writeStationData(int index, HUXStation *station, qint64 dataOffset) override;
    bool setWriteThrough(bool on) override;

    // --- Slots of the format ------------------------------------------------
    virtual HUX::Status writeDataFileHeader(const QString &path);
    virtual HUX::Status writeMetadataFileHeader(const QString &path);
    // Of the bytes of a station record as they lie in the file.
    virtual int dataBlockLength(const char *record) const;
    virtual qint64 dataBlockEnd(const char *record) const;
    virtual HUX::Status readDataBlock(HUXStation *station);
    virtual void computeRecordLength();
    virtual void swapDataBlock(HUXStation *station);
    virtual char *swapMetadataRecord(RRecordBuffer *record, bool copyFirst);

    // --- Further operations -------------------------------------------------
    // Deletes a CF5 or CF6 collection given by its descriptor; without
    // removeDataFolder the settings, log file and info stay in the data
    // folder with its sub-folders.
    static HUX::Status deleteFiles(const QString &path, bool removeDataFolder);
    // The entry of the format table.
    static CollectionFormat formatEntry();
    // Replaces ";" by "," and tabs and line breaks by blanks, which would
    // otherwise split a descriptor entry.
    static void cleanDescriptorText(QString &text);

    void startAccessLock();
    // ReadWrite where the folder and the collection's files may be written,
    // else ReadOnly; other programs' entries are not asked.
    int filePermittedAccess() const;
    // Takes the access claimAccess() had to leave for later because the
    // data folder, which holds the lock file, was not there yet; called
    // once the missing files are made. Returns the mode granted.
    int claimDeferredAccess(int mode);
    // The lock's claim, drawing a new session number while another
    // program's live entry stands under the one drawn.
    int claimWithOwnNumber(int mode);
    bool validateStation(HUXStation *station);
    HUX::Status readRecordAt(int index, RRecordBuffer *values, RRecordBuffer *flags, bool seek);
    HUX::Status writeVariableFlags(int var, HUXStation *station);
    HUX::Status readDescriptor(const char *codec);

    // Limits that no collection this program writes comes near: a byte
    // length or record length beyond them in a descriptor is damage.
    static constexpr int MaxValueBytes = 65535;
    static constexpr int MaxRecordBytes = 1 << 24;
    // The length when it is a usable record length, else 0.
    static int checkedRecordLength(qint64 length);

    int headerLength() const { return m_headerLength; }
    int recordLength() const { return m_recordLength; }
    int metaBytes() const { return m_metaBytes; }
    QString metadataFilePath() const { return m_dataFolder + QStringLiteral("metadata"); }
    QString dataFilePath() const { return m_dataFolder + QStringLiteral("data"); }
    QString descriptorPath() const { return m_stem + m_extension; }

    // Called by a writer after it dropped a file's read-ahead window and
    // before its bytes go to the file (true for "metadata", false for
    // "data"), with the window's lock held; empty unless a test sets it to
    // reach into that moment.
    void setWindowDropHook(std::function<void(bool metadata)> hook) { m_windowDropHook = std::move(hook); }

protected:
    // Copies the files a format keeps beside "metadata" and "data" into the
    // target data folder once those are copied; false fails the copy.
    virtual bool copySideFiles(const QString &targetDataFolder);
    // Puts the rewritten collection's files other than "metadata" and "data"
    // in place once those are; false undoes the whole exchange. The CF6
    // string pool is exchanged here.
    virtual bool adoptSideFiles(const QString &otherDataFolder);
    // Called once the exchange is final: what adoptSideFiles kept to undo it
    // may go.
    virtual void dropAdoptedBackups();
    // The fixed part of a station record at the start of its meta-value
    // block: data offset, flag bytes, value bytes, sample count.
    virtual void putRecordInfo(char *block, HUXStation *station, qint64 dataOffset) const;
    virtual void takeRecordInfo(const char *block, HUXStation *station) const;
    // What is wrong with the fixed part and counts of a station record as
    // read, in words; empty for a record whose fields are usable.
    virtual QString recordProblem(const RecordView &record) const;
    // The checks of recordProblem, and of its CF6 form, in one pass without
    // words: true only for a record that both find usable (false sends the
    // reader to recordProblem for the words).
    bool recordIsSound(const char *record, qint64 bytes) const;
    // recordIsSound for a station's record read, told from the last record
    // this station found sound where their length and count fields are
    // equal (only the offset is then left to check); a record found sound
    // anew leaves its fields there.
    bool stationRecordIsSound(RBlockLayout *last, const char *record, qint64 bytes) const;
    // Refuses a header station count that is negative or that the metadata
    // file has no room for (a damaged or truncated file).
    HUX::Status checkStationCount(qint64 count) const;
    // Refuses an open in which a station would not read: a record whose
    // fields are unusable, or whose block does not lie in the data file (a
    // cut or damaged file). Opened anyway, such a collection shows fewer
    // stations than it has, and the next append writes over the hole that
    // the records still point into. Every record is read, unless the
    // inventory cache was written after both files last changed (it was
    // built from a read of them in which every station read, and a read of
    // every record would cost as much as its load); the first and the last
    // record are read always, the last one's block ending where the data of
    // the blocks before it does.
    HUX::Status checkStationRecords();
    // What a station read would refuse in the bytes of a record, in words
    // (with the file the fault lies in), empty for a record that reads.
    QString recordReadProblem(int index, const char *record, qint64 bytes);
    // Lays out the station's buffers for the block its record describes and
    // reads it; shared by both formats (CF5 records have no error and info
    // parts).
    HUX::Status readStationBlock(HUXStation *station);
    // readStationBlock for a station whose record was just read and has the
    // fields its block layout was laid for (RBlockLayout::laidForSoundRecord):
    // the layout is taken without comparing its shape. *taken stays false
    // (nothing read, buffers to be cleared) where a check fails that
    // readStationBlock would report.
    HUX::Status readRepeatedBlock(HUXStation *station, PStation *record, bool *taken);
    // The record of station index into the station's buffers straight from
    // the bytes read ahead, where it continues the run of reads, repeats
    // the fields of the last sound record (whose block layout was laid for
    // them) and passes what readStationRecord still asks of such a record;
    // false (nothing done) for any other, which readStationRecord reads.
    bool takeRecordAhead(int index, HUXStation *station, PStation *record);
    // The parts of a block of the given byte lengths at offset, one after
    // the other, copied into the buffers (sized for them) straight from the
    // bytes read ahead, as readBlockBytes would copy them; false (nothing
    // done) for a block that does not continue the run of reads or does not
    // lie in those bytes yet, which readBlockBytes then reads.
    bool copyBlockAhead(qint64 offset, RRecordBuffer *const *buffers, const int *bytes);
    HUX::Status readBlockBytes(HUXStation *station);
    // The byte lengths of a block's parts as its record gives them.
    struct BlockPartLengths
    {
        qint64 flags;
        qint64 values;
        qint64 errors;
        qint64 infos;
    };
    // Declares the records of a block whose layout is not known yet, each
    // variable's end to end in every part it has, and checks that they fill
    // the record's lengths exactly; *what says which does not.
    HUX::Status layBlockParts(RRecordBuffer *const *buffers, const quint32 *counts, const quint8 *varFlags,
                              const int *widths, qint64 n, const BlockPartLengths &lengths, QString *what) const;
    // After a block read laid or took its layout: marks whether the layout
    // was laid for the fields of the station's last sound record.
    void noteLayoutRecord(PStation *record, RBlockLayout *layout) const;
    // True when length bytes from offset lie in the data file (under the
    // data mutex).
    bool blockLiesInFile(qint64 offset, qint64 length)
    {
        // Asked twice per station read: the answer from the known size is
        // kept inline; compared apart, so that neither sum can overflow.
        const qint64 size = m_dataSize.load(std::memory_order_acquire);
        if (offset >= 0 && length >= 0 && offset <= size && length <= size - offset)
            return true;
        return blockLiesInGrownFile(offset, length);
    }
    // blockLiesInFile after looking at the file's size again.
    bool blockLiesInGrownFile(qint64 offset, qint64 length);
    // Writes the block without its record (the record follows once the block
    // is in place).
    HUX::Status writeDataBlock(HUXStation *station, qint64 dataOffset);
    // Refuses a station whose block parts are shorter than its record will
    // say (CF6: error values and sample infos); nothing is written then.
    virtual HUX::Status checkBlockParts(HUXStation *) { return HUX::NoErr; }
    // The bytes of a station's block as the data file holds them, after
    // their lengths have been checked against the record.
    virtual HUX::Status buildDataBlock(HUXStation *station, QByteArray *block);
    // The station's block checked against its record and built.
    HUX::Status makeDataBlock(HUXStation *station, QByteArray *block);
    // The station's block into m_blockBytes: the one made ahead where the
    // store takes it over, else made here.
    HUX::Status takeDataBlock(HUXStation *station);
    // The extremes of the primary variable into the station's meta values.
    void setPrimaryRange(HUXStation *station);
    // The header fields behind the magic as they stand now (CF5: the count);
    // closing puts the exact values where a running writer keeps a reserve.
    virtual QByteArray headerState(bool closing);
    // The bytes headerState gave are in the file.
    virtual void headerWritten() {}
    // What must be on disk before the header counts the stations stored
    // since the last commit (CF6: the pool texts they name); false stops
    // the commit.
    virtual bool prepareCommit() { return true; }
    // Makes every store so far durable against a killed process: blocks,
    // then records, then the header that counts them.
    HUX::Status commitStores(bool closing = false);
    bool prepareRecord(HUXStation *station, qint64 dataOffset, RRecordBuffer **values,
                       RRecordBuffer **flags);
    // Writes bytes at an offset of one of the two files. A sequential write
    // goes through the stream and leaves it positioned behind the bytes; any
    // other goes past the stream once the stream's pending bytes are out.
    bool writeFileBytes(bool metadata, qint64 offset, const char *bytes, qint64 n, bool sequential);
    bool flushStream(bool metadata);
    bool readFileBytes(bool metadata, qint64 offset, char *bytes, qint64 n);
    bool writeThrough() const { return m_writeThrough; }
    // Bytes of one value of each data variable, looked up once per layout
    // of the variables rather than per station read; null without variables.
    const int *valueWidths();
    // What a station's block layout depends on per data variable, one word
    // each into out: its value width and whether it holds values, error
    // values and sample infos (BlockShapeBits).
    enum BlockShapeBits { ShapePresent = 1, ShapeWithErrors = 2, ShapeWithInfos = 4, ShapeWidthShift = 3 };
    void variableShapes(const quint32 *counts, const quint8 *varFlags, const int *widths, qint64 n,
                        qint64 *out) const;
    // Positions the data file for a read at offset (under the data mutex);
    // a read that goes on where the previous one ended needs no seek, which
    // would drop the stream's buffer.
    bool seekDataForRead(qint64 offset);
    // Reads bytes at the data file's position and moves the known position
    // on (under the data mutex).
    bool readData(char *block, qint64 bytes);
    // The file's size as far as this back end knows it.
    qint64 knownDataSize() const { return m_dataSize; }
    void noteDataWritten(qint64 end);
    // Opens "metadata" and "data" in the access mode after a copy or exchange.
    bool reopenStreams();
    // Makes the files of a collection that has only its descriptor, once,
    // while other programs that open it at the same moment wait for them.
    HUX::Status createMissingFiles();
    void closeStreams();
    void stopAccessLock();
    // The default flag of the sample scheme for basic variables.
    quint8 defaultSampleFlag() const;

    bool m_byteSwap = false;
    int m_headerLength = 10;
    int m_metaBytes = 0;
    int m_recordLength = 0;
    FILE *m_metadataFile = nullptr;
    FILE *m_dataFile = nullptr;
    int m_nextRecord = -1;
    QByteArray m_magic;
    std::unique_ptr<RAccessLock> m_lock;
    std::unique_ptr<AccessLockThread> m_lockThread;
    bool m_claimDeferred = false;
    // Bytes before the per-variable counts of a station record.
    int m_fixedRecordBytes = 20;
    // Codec of the descriptor; none is the local 8-bit code page.
    const char *m_descriptorCodec = nullptr;

    // Rewrites a range of the metadata file that spans several pages (moved
    // or compacted records) through the "~records" journal: a kill stops a
    // long write between two pages, and the next read-write open finishes it
    // from the journal.
    bool rewriteRecords(qint64 offset, const char *bytes, qint64 n);
    QString recordJournalPath() const { return m_dataFolder + QStringLiteral("~records"); }
    // A station stored over its own place goes through "~stores" (block and
    // record in one journal).
    QString storeJournalPath() const { return m_dataFolder + QStringLiteral("~stores"); }
    // Finishes what a killed writer left in either journal.
    HUX::Status replayRecordJournal();

private:
    HUX::Status writeRecordBytes(int index, RRecordBuffer *values, RRecordBuffer *flags);
    // The record's bytes as the metadata file holds them.
    bool recordBytes(RRecordBuffer *values, RRecordBuffer *flags, QByteArray *out);
    HUX::Status moveToEnd(int target, HUXStation *station, qint64 dataOffset);
    // Writes a station that did not grow over its old block and record,
    // through the store journal.
    HUX::Status writeInPlace(int target, HUXStation *station, qint64 dataOffset);
    HUX::Status replayStoreJournal();
    recordjournal::StoreJournal m_storeJournal;
    // Stores over their own places without write-through wait here for one
    // store journal per commit, as the count of appended stations does
    // (file 0 "metadata", 1 "data"). Reads lay them over the bytes they take
    // from the file (each file's ranges under its mutex; only the writer
    // changes them).
    recordjournal::PendingStores m_pendingStores;
    bool m_flushingStores = false;
    // Keeps the block and record of a station stored in place for the next
    // journal; writes the waiting ones first where these cannot join them.
    HUX::Status addPendingStore(int target, qint64 dataOffset);
    // The waiting stores through one journal into the files.
    HUX::Status flushPendingStores();
    qint64 recordOffset(int index) const
    {
        return m_headerLength + static_cast<qint64>(m_recordLength) * index;
    }
    // Where the next appended block goes: the end of the last station's
    // block; -1 until it is known.
    qint64 m_appendOffset = -1;
    // The state keepWritePoint() kept: the station count and the sizes of
    // both files once every store before it was committed.
    struct WritePoint
    {
        bool kept = false;
        int stations = 0;
        qint64 metadataBytes = -1;
        qint64 dataBytes = -1;
    };
    WritePoint m_writePoint;
    bool m_writeThrough = true;
    // Bytes stored since the header last counted them.
    qint64 m_uncommittedBytes = 0;
    // The header bytes behind the station count as the file holds them;
    // null when not known.
    QByteArray m_committedHeader;
    // Where the writer left each stream, valid while the stream's read
    // position says the writer positioned it.
    qint64 m_metadataWriteAt = -1;
    qint64 m_dataWriteAt = -1;
    bool m_metadataPending = false;
    bool m_dataPending = false;
    // With write-through off, appended blocks go to the data file from a
    // second thread (made on the first such append); while it is there the
    // data stream itself holds no bytes to write.
    std::unique_ptr<RWriteBehind> m_dataBehind;
    QByteArray m_blockBytes;
    QByteArray m_recordBytes;
    // The record a read takes in at once (under the metadata mutex).
    std::vector<char> m_readRecord;
    QVector<int> m_valueWidths;
    // Counts the times m_valueWidths was worked out, for the layouts laid
    // for them.
    int m_widthsSerial = 0;
    bool swapBinaryFiles(const QString &otherDataFolder, const RetryCallback &retry);

    HUX::Status readFileHeaders();

    // Only grows while the files are open; read without the data mutex,
    // which only a block beyond it takes to look at the file again.
    std::atomic<qint64> m_dataSize{0};
    qint64 m_dataPosition = -1;
    // Reads that go straight to the file, each of just its record or block,
    // after a write in place: a station edited and stored one after the
    // other would else refill a whole read-ahead buffer per station.
    int m_coldRecordReads = 0;
    int m_coldBlockReads = 0;
    // The last record read past the stream, and the end of the last block
    // read (blocks are all read past the stream).
    int m_lastDirectRecord = -2;
    qint64 m_lastBlockEnd = -1;
    // Bytes of one of the files read at once for a run of records or blocks
    // that follow one another (under the file's mutex): each record or block
    // of the run is then shared out to the station's buffers from here,
    // without a stream read and a copy of its own. Every write to the file
    // drops them, as does closing the streams.
    RReadAhead m_metadataAhead;
    RReadAhead m_dataAhead;
    std::function<void(bool metadata)> m_windowDropHook;
    // The n bytes at offset of a record or block that continues the run,
    // from the bytes read ahead or read into them from offset on; null when
    // the file cannot give them (under the file's mutex).
    // Asked for every record and block of a run of reads: the bytes already
    // read ahead are answered inline.
    const char *aheadBytes(bool metadata, qint64 offset, qint64 n)
    {
        if (const char *held = (metadata ? m_metadataAhead : m_dataAhead).held(offset, n))
            return held;
        return readAhead(metadata, offset, n);
    }
    // aheadBytes where the bytes are not read ahead yet.
    const char *readAhead(bool metadata, qint64 offset, qint64 n);
    // Stream buffers of our own size; they live until the streams close.
    std::unique_ptr<char[]> m_metadataBuffer;
    std::unique_ptr<char[]> m_dataBuffer;
};

#endif
