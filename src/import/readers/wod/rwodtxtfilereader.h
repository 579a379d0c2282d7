#ifndef RWODTXTFILEREADER_H
#define RWODTXTFILEREADER_H

#include "rfilereader.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

struct FileReaderFormat;

// The reader of World Ocean Database native ASCII files: a stream of casts,
// each a run of self-describing fields (a count digit before every integer,
// significant, total and decimal digits before every float) written in lines
// of fixed length. Every cast becomes one station, its depth levels the
// station's samples; the codes of a cast become texts through the WOD code
// lists (RWodTables).
//
// Every count taken from a cast is checked against the cast's byte count,
// and the byte count against the rest of the file, before anything is sized
// from it. A cast that cannot be read ends the reading with a log line
// naming the file and the byte offset; the casts before it stay imported.
class RWodTxtFileReader : public RFileReader
{
public:
    RWodTxtFileReader(RImporter *importer, const QString &sourcePath, const QString &filePath);
    ~RWodTxtFileReader() override;

    static FileReaderFormat formatEntry();

    bool readHeader(RMessageLog *log, bool singleFile, bool autoCreate, bool quiet,
                    bool *interactiveAssociation) override;
    bool buildImportVariables() override;
    HUXVariableSet *targetVariableSet() override;
    void mergeVariables(HUXVariableSet *target, const HUXVariableSet *source) override;
    bool atEnd() override;
    void close(RMessageLog *log) override;
    int progressPermille() override;
    bool startReading() override;
    int readNextStation(RImportStation *station, RMessageLog *log) override;
    // Its casts are read on a thread of their own already.
    bool readsOnAnyThread() const override { return true; }
    // The largest cast of those the scan found.
    qint64 largestStationBytes() const override;

    static const QString msgCouldNotOpen;

    // One cast as read from the file.
    struct Cast
    {
        qint64 offset = 0;
        bool versioned = false;
        char version = 0;
        qint64 bytes = 0;
        qint64 castNumber = 0;
        QString country;
        qint64 cruiseNumber = 0;
        int year = -9999, month = -9999, day = -9999;
        bool timeMissing = true;
        qint64 timeRaw = 0;
        double time = 9999;
        double latitude = -9999, longitude = -99999;
        int levels = 0;
        int profileType = 0;
        QVector<int> codes; // depth (0) first, then the cast's variables
        // By position in codes.
        QVector<QVector<double>> values;
        QVector<QVector<int>> flags;
        // The most digits behind the decimal point of a value given; -1
        // for a column without values.
        QVector<int> decimals;
        QString originatorsCruise, originatorsStation, project, platform, institute,
            depthCorrection;
        // NaN when the cast gives none.
        double bottomDepth = std::numeric_limits<double>::quiet_NaN();
        QStringList investigatorEntries, projectEntries, instituteEntries, instrumentEntries,
            methodEntries;
    };

    // Reads the cast that starts at the current position of the open file;
    // false at the end of the file (*message empty) or for a cast that
    // cannot be read (*message says why and where).
    bool readCast(Cast *cast, QString *message);

    // The variable codes of the file, each with the most digits behind the
    // decimal point of its values (-1: none given), as the reading of the
    // header found them in the casts up to the first that cannot be read.
    const QMap<int, int> &fileDecimals() const { return m_fileDecimals; }

    // The threads that read the runs of casts the scan found, set before the
    // reading starts: 1 reads the casts in turn by one thread; 0 (the
    // default) as many as the processors allow.
    void setRunThreads(int threads) { m_runThreadsAsked = threads; }

private:
    // The log line for a file refused by its first character (EOF: empty).
    QString refusalText(int first, bool netCdf) const;
    // The file offset of a character in the buffer.
    qint64 offsetOf(const char *at) const
    {
        return at ? m_bufferOffset + (at - m_buffer.data()) : m_bufferOffset;
    }
    // Offset of the next character of the file.
    qint64 position() const { return offsetOf(m_next); }
    // One character.
    int rawChar()
    {
        if (m_next == m_end && !refill())
            return EOF;
        return static_cast<unsigned char>(*m_next++);
    }
    // Puts back the character read last.
    void putBack(int c)
    {
        if (c != EOF && m_next && m_next > m_buffer.data())
            --m_next;
    }
    bool refill();
    // The next character with line ends read past (at most two).
    int nextChar()
    {
        int c = rawChar();
        for (int i = 0; i < 2 && (c == '\n' || c == '\r'); ++i)
            c = rawChar();
        return c;
    }
    // As nextChar() on bytes known to be in the buffer: at least three per
    // character taken.
    static int nextBufferedChar(const char *&p)
    {
        int c = static_cast<unsigned char>(*p++);
        if (c == '\n' || c == '\r') {
            c = static_cast<unsigned char>(*p++);
            if (c == '\n' || c == '\r')
                c = static_cast<unsigned char>(*p++);
        }
        return c;
    }
    // The value of n digits (blanks, an optional "-", then digits) from p,
    // past them in *p; false for any other character, p then unspecified.
    // Inline, as the functions below: they run for every character of a
    // cast.
    static bool bufferedDigits(const char *&p, int n, qint64 *value)
    {
        qint64 v = 0;
        bool negative = false;
        bool seenDigit = false;
        for (int i = 0; i < n; ++i) {
            const int c = nextBufferedChar(p);
            if (c >= '0' && c <= '9') {
                v = v * 10 + (c - '0');
                seenDigit = true;
            } else if (c == '-' && !seenDigit && !negative) {
                negative = true;
            } else if (c != ' ' || seenDigit || negative) {
                return false;
            }
        }
        *value = negative ? -v : v;
        return true;
    }
    // Whether the buffer holds the characters of a field of at most n
    // characters, line ends included.
    bool buffered(int n) const { return m_end - m_next >= 3 * n; }
    // The fields of a cast. Each takes its characters from the buffer in
    // one go where the buffer holds them and they are well formed; else
    // (the end of the buffer, a bad character) it reads them one by one
    // from where it began, which also says what is wrong and where.
    bool readDigitCount(int *count);
    bool readDigits(int n, qint64 *value)
    {
        if (buffered(n)) {
            const char *p = m_next;
            if (bufferedDigits(p, n, value)) {
                m_next = p;
                return true;
            }
        }
        return readDigitsByChar(n, value);
    }
    bool readDigitsByChar(int n, qint64 *value);
    bool readInteger(qint64 *value, bool *missing);
    bool readIntegerByChar(qint64 *value, bool *missing);
    bool readFixed(int width, qint64 *value)
    {
        m_fieldOffset = position();
        return readDigits(width, value);
    }
    // A float field from p as readFloat() takes it: "-" (*missing), or the
    // three counts and the digits, whose decimals are put in *decimals;
    // *decimalsAt is where the decimal count stands.
    static bool bufferedFloat(const char *&p, qint64 *raw, int *decimals, bool *missing, const char **decimalsAt)
    {
        const int s = nextBufferedChar(p);
        if (s == '-') {
            *missing = true;
            *raw = -9999;
            return true;
        }
        const int t = nextBufferedChar(p);
        *decimalsAt = p;
        const int d = nextBufferedChar(p);
        if (s < '0' || s > '9' || t < '0' || t > '9' || d < '0' || d > '9' || !bufferedDigits(p, t - '0', raw))
            return false;
        *missing = false;
        *decimals = d - '0';
        return true;
    }
    bool readFloat(double *value, qint64 *raw, bool *missing);
    bool readFloatByChar(double *value, qint64 *raw, bool *missing);
    // Without a text (nullptr) the characters are only read past.
    bool readChars(int n, QString *text);
    bool withinCast(qint64 count, qint64 bytesEach) const;
    // The steps of readCast(), one per section of a cast. beginCast() empties
    // the cast and goes to its first byte (false at the end of the file);
    // each step after it is false when a field cannot be read, with
    // m_fieldError and m_fieldOffset saying why and where.
    bool beginCast(Cast *cast);
    bool readCastHeader(Cast *cast, qint64 *variables);
    bool readVariableCodes(Cast *cast, qint64 variables);
    bool readCharacterData(Cast *cast);
    // The length and entry count that open a secondary or biological
    // header; *present is false where the cast has none.
    bool readHeaderOpening(const char *what, qint64 *entries, bool *present);
    bool readSecondaryHeader(Cast *cast);
    bool readBiologicalHeader(const Cast *cast);
    bool readProfile(Cast *cast);
    // A variable's value at a level and its flags: *decimals the digits
    // behind its decimal point, -1 for a value missing ("-" or -9999).
    // Inlined: the import reads every value of a file through it.
    Q_ALWAYS_INLINE bool readLevelValue(bool versioned, double *value, int *flag, int *decimals);
    // As readLevelValue() from the buffer, where it holds the field and it
    // is well formed, without its value or flag; p past it, or where it was.
    static bool skimBufferedLevelValue(const char *&p, bool versioned, int *decimals)
    {
        qint64 raw = 0, flag = 0;
        bool missing = false;
        const char *q = p;
        const char *decimalsAt = nullptr;
        int d = -1;
        if (!bufferedFloat(q, &raw, &d, &missing, &decimalsAt))
            return false;
        if (!missing && (!bufferedDigits(q, 1, &flag) || (versioned && !bufferedDigits(q, 1, &flag))))
            return false;
        *decimals = missing || raw == -9999 ? -1 : d;
        p = q;
        return true;
    }
    // readProfile() for the scan: the decimals of the cast's columns alone.
    bool skimProfile(Cast *cast);
    void skipLine();
    struct FillState;
    // The associations unpacked for a station of the layout of the given
    // one, with the label stem and the cruise label setting of the reading.
    void unpackEntries(RImportStation *station, FillState *fill) const;
    // The same for the reading threads, whose entries point at no column of
    // the import's buffer.
    void unpackEntriesForThreads(RImportStation *station, FillState *fill) const;
    // The cast into the station as unpacked in fill, which keeps the cruise
    // label of the last cast. Reads nothing of the reader but fill: the
    // reading thread fills stations with it.
    static void fillStation(const Cast &cast, RImportStation *station, FillState *fill);
    void closeFile();
    // Opens the file again at its first byte; false when it cannot be opened.
    bool openFromStart();
    // The casts are read ahead, and filled into stations of the layout of
    // the import's, by a thread of their own while the stations before them
    // are written; from its start to its stop that thread alone reads the
    // file and the parse state below. The station's variable set and the
    // reader's associations are only read meanwhile: they stay as they are
    // from the start of reading to the close.
    struct ReadAhead;
    void startReadAhead(RImportStation *station);
    void stopReadAhead();
    void readAhead();
    // A file the scan laid out in runs of casts is read ahead by several
    // threads at once, each with a reader of its own, a run at a time: run r
    // by thread r modulo their number, into ring place r modulo the places.
    // The import takes the casts run by run, in the file's order; the run
    // that holds the last cast the scan read reads one cast more, which ends
    // the reading as it ends in the file. Should that cast read after all,
    // the rest of the file is read on by the one-thread read-ahead from
    // there.
    struct RunAhead;
    std::unique_ptr<RunAhead> m_runAhead;
    int m_runThreadsAsked = 0;
    // The number of threads for the runs: 1 (no run read-ahead) for a file
    // of fewer runs than a few per thread, or without a scan.
    int runThreads() const;
    void startRunAhead(RImportStation *station, int threads);
    void readRuns(int thread);
    int readNextFromRuns(RImportStation *station, RMessageLog *log);
    // Takes the slot's cast as readNextStation() answers it: its levels
    // (the station filled), 0 and *ended for the end of the reading (the
    // message logged), 0 for a cast without levels.
    struct ReadSlot;
    int takeSlot(ReadSlot &slot, RImportStation *station, RMessageLog *log, bool *ended);
    // The next cast of this reader into the slot, filled with fill.
    void readIntoSlot(ReadSlot &slot, FillState *fill);

    static constexpr size_t ReadBufferBytes = 1 << 16;
    std::FILE *m_file = nullptr;
    // The file's bytes are read a buffer at a time; the reader parses them
    // in place.
    std::vector<char> m_buffer;
    const char *m_next = nullptr;
    const char *m_end = nullptr;
    std::unique_ptr<ReadAhead> m_readAhead;
    // Where readCast() puts each column's levels.
    std::vector<double *> m_valueColumns;
    std::vector<int *> m_flagColumns;
    // The meta values beyond the header a cast gives: the meta index, its
    // association, the kind of meta variable the value comes from (none:
    // the association's own text, kept here with its number), the flag, and
    // whether the target takes the value as a number (a text given for it
    // is converted here, as the station would).
    struct MetaEntry
    {
        int index = 0;
        const RVarAssociation *association = nullptr;
        bool fromSource = false;
        int varType = 0;
        quint8 flag = 0;
        bool number = false;
        QString text;
        double textNumber = 0;
    };
    // The cruise label of the last cast, with what it was made of.
    struct CruiseLabel
    {
        qint64 number = 0;
        QString country;
        QString stem;
        bool shortLabel = false;
        QString digits;
        QString label;
    };
    // What filling a station takes, unpacked once per file and station
    // layout: the numeric data associations, per entry the flag of each
    // digit flag of the file, the meta entries, and the cruise label of the
    // last cast.
    struct FillState
    {
        QVector<AssociationEntry> entries;
        QVector<std::array<char, 10>> entryFlags;
        QVector<MetaEntry> metaEntries;
        QString labelStem;
        bool shortLabels = false;
        CruiseLabel lastCruise;
        const RImportStation *entriesFor = nullptr;
    };
    // For the stations readNextStation() fills itself: those of another
    // layout than the one the read-ahead began with (the read-ahead's own
    // fill state is its thread's alone).
    FillState m_fill;
    QString m_labelStem;
    qint64 m_bytesRead = 0;
    // File offset of the buffer's first byte.
    qint64 m_bufferOffset = 0;
    // Of the cast being read: where it began and its byte count.
    qint64 m_castOffset = 0;
    qint64 m_castBytes = 0;
    // Digits behind the decimal point of the last float field.
    int m_lastDecimals = 0;
    // The scan before the import reads every field and refuses the casts
    // the import refuses, but keeps of a cast only its codes and the
    // decimals of their values: no texts, levels or code-list entries.
    bool m_skim = false;
    // What the file holds by a reading before the import: the variable
    // codes with the most decimals of their values, and the target set made
    // from the standard set for them (the codes outside the standard list
    // as variables of their own, after it, in this order).
    QMap<int, int> m_fileDecimals;
    QVector<int> m_extraCodes;
    bool scanFile();
    // The number of threads a file of the size is scanned by: 1 below the
    // size for parts.
    static int scanParts(qint64 fileSize);
    // The scan in parts: a part's casts from the first that begins on a
    // line at or past from (the first of the file for 0), the casts before
    // an offset, and the scan of the rest in one go.
    struct ScanPart;
    void scanPart(qint64 from, qint64 to, ScanPart *part);
    // The casts the scan read, in runs of at most CastRunLength casts from
    // where each run begins, in the file's order: the import reads runs by
    // several threads at once.
    struct CastRun
    {
        qint64 offset = 0;
        int casts = 0;
        // The byte count of its largest cast.
        qint64 largestBytes = 0;
    };
    static constexpr int CastRunLength = 64;
    std::vector<CastRun> m_castRuns;
    static void addToRuns(std::vector<CastRun> *runs, const Cast &cast);
    void scanFrom(qint64 offset, QMap<int, int> *decimals, std::vector<CastRun> *runs);
    bool openAt(qint64 offset);
    static void addDecimals(QMap<int, int> *decimals, const Cast &cast);
    void buildTargetSet();
    // Why the last field could not be read.
    QString m_fieldError;
    qint64 m_fieldOffset = 0;
};

#endif
