#ifndef PGENCOLLECTION_H
#define PGENCOLLECTION_H

#include "collectionformats.h"
#include "pcollection.h"
#include "recordjournal.h"
#include "rreadahead.h"

#include <QByteArray>
#include <QList>
#include <QVector>

#include <cstdint>
#include <cstdio>
#include <memory>

// The generic collection format: a family of files with one base path, a
// text header ".var" with the data variables and the station count, a
// binary ".hob" of fixed-length station headers and a binary ".dob" of
// sample data, with side files beside them. Every data variable holds 4-byte
// floats, the twelve meta variables live in fixed header fields, quality
// flags are one digit per value. A ".hob" that starts with "HUX4.0" holds
// numbers in the machine's order, one that starts with "HUXsol" big-endian
// numbers; new files are always "HUX4.0".
//
// The station count in ".var" is written only after the blocks and records
// it counts have reached their files, so a program that stops at any moment
// leaves every counted station whole. With write-through on (the default)
// that happens after every store; with it off (imports) at
// logImportedFiles, at close and after every CountInterval bytes written.
class RWriteBehind;

class PGenCollection : public PCollection
{
public:
    // The store journal's range that holds a new station count (8 bytes,
    // little-endian) for the descriptor.
    static constexpr int CountRange = 2;
    static constexpr int MagicLength = 6;
    // Station header bytes before the per-variable counts.
    static constexpr int FixedRecordBytes = 80;
    // A station has fewer samples and stored values than these.
    static constexpr int MaxSamples = 20000;
    static constexpr int MaxStoredValues = 100000;
    static constexpr int LabelColumns = 60;
    // Bytes stored without write-through before the station count follows
    // (as in the other formats: each count waits for the blocks behind it to
    // reach the file, so an import gives its count a few MiB between them).
    static constexpr qint64 CountInterval = 4 * 1024 * 1024;

    PGenCollection(HUXCollection *frontEnd, const QString &path);
    ~PGenCollection() override;

    // New copies of the twelve meta variables every generic collection has,
    // in header order; the caller owns them.
    static QList<HUXVariable *> newMetaVariables();

    // --- Stations (pgencollection.cpp) ---------------------------------------
    int varSampleCount(int var, const quint32 *counts) const override;
    void varSampleCounts(int n, const quint32 *counts, int *out) const override;
    HUX::Status readDataValues(HUXStation *station, int var, int valueType,
                               double *out) override;
    bool readsFloatsFromRecords() const override { return true; }
    HUX::Status readVariableDefinitions() override;
    HUX::Status readStationData(HUXStation *station) override;
    HUX::Status readStationRecord(int index, HUXStation *station) override;
    bool readsWholeStations() const override { return true; }
    HUX::Status readStation(int index, HUXStation *station, bool *recordRead) override;
    void setVarSampleCount(int var, quint32 n, quint32 *counts) override;
    void clearVarSampleCounts(quint32 *counts) override;
    void initStationBuffers(RRecordBuffer *metaValues, RRecordBuffer *metaFlags,
                            int *countOffset, int *varFlagOffset) override;
    HUX::Status writeDescriptor(const QString &target) override;
    HUX::Status storeStation(int *index, HUXStation *station, bool validate) override;
    HUX::Status writeStationRecord(int index, HUXStation *station, qint64 dataOffset) override;
    HUX::Status writeStationCount(int count) override;
    int openFiles(int mode, const QByteArray &key) override;
    void setPaths(const QString &path) override;
    HUX::Status writeStationData(int index, HUXStation *station, qint64 dataOffset) override;
    bool setWriteThrough(bool on) override;

    // --- The family of files (pgencollectionfiles.cpp) -------------------------
    void close() override;
    bool copyTo(const QString &targetPath, QStringList *viewFiles, RProgress *progress) override;
    int deleteStations(const int *indices, int n) override;
    QDateTime lastModified() const override;
    QString recentViewFile() const override;
    HUX::Status packToZip(const QString &zipPath, RProgress *progress) override;
    bool renameFiles(const QString &newPath, QString &recentView, QStringList *viewFiles) override;
    qint64 dataFileSize() const override;
    bool adoptFiles(const QString &otherStem, const RetryCallback &retry) override;
    HUX::Status createFiles() override;
    int availableAccess() override;

    // Deletes the collection of a ".var" path; with all also its log and
    // info files.
    static HUX::Status deleteFiles(const QString &varPath, bool all);

    // The entry of the format table.
    static CollectionFormat formatEntry();

    bool isSwapped() const { return m_swapped; }
    int recordLength() const { return m_recordLength; }
    QString headerFilePath() const { return m_stem + QStringLiteral(".hob"); }
    QString dataFilePath() const { return m_stem + QStringLiteral(".dob"); }
    // The journal of a rewrite of the records in place (a grow).
    QString recordJournalPath() const { return m_stem + QStringLiteral(".~records"); }
    // A station stored over its own place goes through this journal.
    QString storeJournalPath() const { return m_stem + QStringLiteral(".~stores"); }

private:
    struct RecordInfo
    {
        qint64 offset = 0;
        int32_t valueCount = 0;
        qint64 end() const { return offset + 5 * static_cast<qint64>(valueCount); }
    };
    // Where a C stream stands, so that a stream already in place needs no
    // seek; -1 unknown. The C library needs a seek between reading and
    // writing, so the direction is kept too.
    struct StreamPlace
    {
        qint64 position = -1;
        bool writing = false;
    };

    bool openBinaryFiles(int mode);
    // Checks the station count against ".hob" and finds the end of the last
    // block; false with a recorded detail when the files cannot hold the
    // count.
    bool checkOpenedFiles();
    void closeBinaryFiles();
    // The ".var" text for the collection at varPath; countAt takes where the
    // station count's digits begin.
    QByteArray headerText(const QString &varPath, qint64 *countAt) const;
    // Rewrites the count's digits where the header this program last wrote
    // holds them, when nothing else of the header changes; false when it
    // cannot.
    bool rewriteCountInPlace();
    void forgetCountField();
    // What headerText makes the header of: the path and every variable's
    // label, units and digits. Kept for the header last written, so that a
    // store tells that only the count changed without making the text.
    struct HeaderVariable
    {
        QString label;
        QString units;
        int digits = 0;
    };
    void rememberHeaderInputs();
    bool headerInputsUnchanged() const;
    bool placeStream(FILE *file, StreamPlace *place, qint64 at, bool write);
    // Reads n bytes at `at` straight from the file while reads after a write
    // in place are counted down, or when `at` is away from where the last
    // read ended (again: the same read goes on, no count); false when the
    // bytes read ahead are to be used. The stream is not where it stood
    // after it. Asked for every record and block of a run, so a read that
    // goes on from the last one is told inline.
    bool readCold(FILE *file, StreamPlace *place, int *coldReads, qint64 at, char *bytes, qint64 n,
                  bool again = false)
    {
        const qint64 directEnd = file == m_header ? m_headerDirectEnd : m_dataDirectEnd;
        if (!again && *coldReads <= 0 && (at == place->position || at == directEnd))
            return false;
        return readStraight(file, place, coldReads, at, bytes, n, again);
    }
    // readCold's read straight from the file, once it found the bytes are
    // not to come from the window.
    bool readStraight(FILE *file, StreamPlace *place, int *coldReads, qint64 at, char *bytes, qint64 n,
                      bool again);
    // The n bytes at `at` of a read that goes on from the last one, from the
    // bytes read ahead of the file (filled from `at` when they do not hold
    // them); null when the file cannot give them (under the file's mutex).
    // Asked for every record and block of a run: the bytes already read
    // ahead are answered inline.
    const char *aheadBytes(FILE *file, StreamPlace *place, qint64 at, qint64 n)
    {
        const bool header = file == m_header;
        const char *bytes = (header ? m_headerAhead : m_dataAhead).held(at, n);
        if (!bytes)
            bytes = fillAhead(file, at, n);
        // The run goes on from here; the stream is not where it stands.
        place->position = -1;
        (header ? m_headerDirectEnd : m_dataDirectEnd) = bytes ? at + n : -1;
        return bytes;
    }
    // aheadBytes where the window does not hold the bytes.
    const char *fillAhead(FILE *file, qint64 at, qint64 n);
    // Reads n bytes at `at` into bytes: straight from the file as readCold
    // tells, else from the bytes read ahead, or straight from the file where
    // they would not fit in them (under the file's mutex).
    bool readRun(FILE *file, StreamPlace *place, int *coldReads, qint64 at, char *bytes, qint64 n);
    // Bytes of each file read at once for a run of records or blocks that
    // follow one another (under the file's mutex). Every write to a file
    // drops its bytes, as do opening and closing the files.
    RReadAhead m_headerAhead;
    RReadAhead m_dataAhead;
    // Reads after a write in place that go straight to the file.
    static constexpr int ColdReads = 8;
    int m_coldHeaderReads = 0;
    int m_coldDataReads = 0;
    // Where the last read past each stream ended.
    qint64 m_headerDirectEnd = -1;
    qint64 m_dataDirectEnd = -1;
    // Reads the block offset and value count of a stored station and checks
    // them against the limits and ".dob".
    HUX::Status readRecordInfo(int index, RecordInfo *info);
    // The checks of a record's counts and block; a recorded detail on
    // failure. Counts that repeat those the station's block layout was laid
    // for passed them before: only the block's end is checked then.
    HUX::Status checkRecord(int index, int samples, int32_t valueCount, qint64 offset,
                            const char *counts, const RBlockLayout *layout);
    // The steps of readStationData past the record's checks: the block's
    // bytes read into the value and flag blocks (flag digits made flags),
    // the entries of a layout not known before declared, and the entries
    // kept in the station's layout for the next station of that shape.
    HUX::Status readDataBlock(int index, qint64 offset, int valueCount, char *valueBlock, char *flagBlock);
    static void declareBlockEntries(RRecordBuffer *values, RRecordBuffer *flags, int n, int valueCount,
                                    const int *stored, int first, int storedCount);
    static void keepBlockLayout(RBlockLayout *layout, const RRecordBuffer *values, const RRecordBuffer *flags);
    // Whether the layout was laid for a record of this sample count, value
    // count and count array; noteLaidCounts makes it so.
    bool repeatsLaidCounts(const RBlockLayout *layout, int samples, int32_t valueCount,
                           const char *counts) const;
    void noteLaidCounts(RBlockLayout *layout, int samples, int32_t valueCount, const char *counts) const;
    // The size of ".dob", asked again of the file when end lies beyond the
    // known one (another program may have appended).
    qint64 dataSizeFor(qint64 end);
    // Flushes both files, then writes the station count.
    HUX::Status commitStationCount();
    // The record as it goes to ".hob" at the station's place.
    HUX::Status putRecord(int index, HUXStation *station, qint64 dataOffset);
    // The record of a station as it lies in the file (byte order included).
    HUX::Status buildRecord(int index, HUXStation *station, qint64 dataOffset, QByteArray *out);
    // Writes the bytes over the records from the index on through the journal.
    HUX::Status rewriteRecords(int index, const QByteArray &bytes);
    bool replayRecordJournal();
    // Stores waiting for their journal, then the streams and the blocks on
    // their way (flushStreams), go to the files.
    HUX::Status flushFiles();
    HUX::Status flushStreams();
    // Converts a station record between the file's and the machine's byte
    // order (the conversion is its own inverse).
    void convertRecord(char *record) const;
    // The data variables a station's block holds, in block order, in vars
    // (whose room is kept from one station to the next).
    void storedVariables(HUXStation *station, QVector<int> *vars) const;
    void normalizeHeader(HUXStation *station);
    HUX::Status writeBlock(HUXStation *station, const QVector<int> &vars, qint64 offset);
    HUX::Status buildBlock(HUXStation *station, const QVector<int> &vars, QByteArray *block);
    // Writes a station that did not grow over its old block and record,
    // through the store journal.
    HUX::Status writeInPlace(int index, HUXStation *station, const QVector<int> &vars, qint64 offset);
    bool replayStoreJournal();
    recordjournal::StoreJournal m_storeJournal;
    // Stores over their own places without write-through wait here for one
    // store journal per CountInterval bytes, as the count of appended
    // stations does (file 0 ".hob", 1 ".dob"). Reads lay them over the bytes
    // they take from the file (each file's ranges under its mutex; only the
    // writer changes them).
    recordjournal::PendingStores m_pendingStores;
    // Keeps the ranges of a station stored in place for the next journal;
    // writes the waiting ones first where these cannot join them.
    HUX::Status addPendingStores(const QVector<recordjournal::Range> &ranges);
    // The waiting stores through one journal into the files.
    HUX::Status flushPendingStores();
    int dataVariableCount() const;

    FILE *m_header = nullptr;
    FILE *m_data = nullptr;
    bool m_swapped = false;
    bool m_writeThrough = true;
    int m_recordLength = 0;
    StreamPlace m_headerPlace;
    StreamPlace m_dataPlace;
    // ".dob" bytes as far as known; grows with every block written.
    qint64 m_dataSize = 0;
    // End of the last station's block, where the next one goes; -1 when the
    // last record is damaged.
    qint64 m_appendOffset = -1;
    // Bytes stored since the station count was last written.
    qint64 m_uncounted = 0;
    // One block written at a time; kept for the next.
    QByteArray m_writeBuffer;
    // The record a store puts; its room is kept for the next.
    QByteArray m_recordBuffer;
    // The stored variables of the station being stored.
    QVector<int> m_storedVars;
    // The ".var" this program last wrote and where its count's digits lie
    // (-1: not known); the file is kept open for rewriting them, as a count
    // is written with every store while write-through is on.
    QByteArray m_writtenHeader;
    qint64 m_countAt = -1;
    QString m_headerPath;
    QVector<HeaderVariable> m_headerVariables;
    int m_varFd = -1;
    std::unique_ptr<char[]> m_headerStreamBuffer;
    std::unique_ptr<char[]> m_dataStreamBuffer;
    // With write-through off, blocks go to the .dob from a second thread
    // (made on the first such write, under the data mutex); while it is
    // there the data stream holds no bytes to write.
    std::unique_ptr<RWriteBehind> m_dataBehind;
};

#endif
