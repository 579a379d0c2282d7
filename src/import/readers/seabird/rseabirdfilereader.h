#ifndef RSEABIRDFILEREADER_H
#define RSEABIRDFILEREADER_H

#include "rfilereader.h"
#include "rtextfile.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <QVector>

struct FileReaderFormat;

// One column entry of a CNV header: "# name 3 = t090C: Temperature [ITS-90, deg C]".
struct RSeabirdColumn
{
    int index = -1; // the column's field in the data lines, from 0; -1 when it does not read
    QString name;
    QString description;
};

// One station to be read from a CNV file: a whole cast, or its down-cast or
// up-cast part.
struct RSeabirdCast
{
    enum Direction { Undefined = 0, DownCast = 1, UpCast = 2 };

    int number = 1;
    int direction = Undefined;
    QString name;
    QDateTime time;
    double longitude = -1e10;
    double latitude = -1e10;
    double bottomDepth = -1e10;
    int first = 0;
    int count = 0;
};

// Sea-Bird CNV files: converted CTD casts. The file is text; its header is
// made of lines that begin with "*" or "#" and ends with the line "*END*":
//
//   * Sea-Bird SBE 9 Data File:
//   * NMEA Latitude = 25 27.85 S           navigation entries "key = value"
//   ** Station: 0860                       operator entries "key: value"
//   * cast   1 28 Aug 2008 12:33:46 samples 1 to 2943, avg = 1, stop = mag switch
//   # nquan = 12                           number of columns
//   # nvalues = 88                         number of scans
//   # name 1 = prDM: Pressure, Digiquartz [db]
//   # bad_flag = -9.990e-29                the text of a bad value
//   *END*
//
// Every line after it is one scan: numbers right-aligned in fields of 11
// characters, field i for the column entry numbered i; they are read as
// blank-separated, and by the fixed fields where a value fills its field
// and leaves no blank before it. Without "* cast" lines the file holds one
// cast. Each cast becomes a station, or two when it is split at its deepest
// sample (which ends the down-cast); samples may be averaged into pressure
// bins. The "flag" column is not read. The header lines go
// into a text file of the target collection's comments folder, which every
// station links to.
//
// The column values live in the importer's value buffer: record c holds the
// doubles of column c, one per stored scan; records -2 to -4 are the work
// arrays of the bin averaging.
class RSeabirdFileReader : public RFileReader, public RTextFile
{
public:
    RSeabirdFileReader(RImporter *importer, const QString &sourcePath, const QString &filePath,
                       double binSize, bool splitCasts);
    ~RSeabirdFileReader() override;

    static FileReaderFormat formatEntry();
    // Yes for text that starts with a "* Sea-Bird" line and holds a line
    // "*END*" (looked for in the file beyond the first bytes).
    static int identifyFile(const QString &path, const QByteArray &firstBytes);

    bool readHeader(RMessageLog *log, bool singleFile, bool newCollection, bool quiet,
                    bool *reviewed) override;
    bool buildImportVariables() override;
    bool atEnd() override;
    // Each pass closes the file itself; this only makes sure of it.
    void close(RMessageLog *log) override
    {
        reportTextDamage(log, displayName());
        RTextFile::close();
    }
    int progressPermille() override;
    bool startReading() override;
    int readNextStation(RImportStation *station, RMessageLog *log) override;

    static bool isPrimaryCode(const RSeabirdColumn &column);
    void setStationHeader(RImportStation *station, const RSeabirdCast &cast);

    // Casts (rseabirdcasts.cpp).
    QList<RSeabirdCast> splitCast(const QString &castLine, int castPosition, int castLineCount,
                                  int sampleCount, const double *primary, bool split);
    QString stationName(int castPosition, int castNumber, int castLineCount) const;
    QDateTime castTime(int castPosition) const;
    double latitude(int castPosition) const;
    double longitude(int castPosition) const;
    double bottomDepth(int castPosition) const;
    // Primary values of the code's unit in place to pressures in dbar.
    static void toPressure(int count, double *values, const QString &primaryCode, double latitude);

    // Header entries (keys in lower case, white space simplified).
    QString headerEntry(const QString &key) const { return headerEntries.value(key); }
    const QList<RSeabirdCast> &castList() const { return casts; }
    const QList<RSeabirdColumn> &columnList() const { return columns; }
    int storedSampleCount() const { return sampleCount; }
    // The comments file written by startReading; empty when none.
    QString commentsFilePath() const { return m_commentsPath; }

protected:
    int lineCount = 0;
    int headerEndLine = -1;
    int sampleCount = 0;
    QString badFlagText;
    RSeabirdColumn primaryColumn;
    RSeabirdColumn scanColumn;
    RSeabirdColumn flagColumn;
    QStringList castLines;
    QList<RSeabirdColumn> columns;
    QList<RSeabirdCast> casts;
    QMap<QString, QString> headerEntries;
    int castIndex = -1;
    double binSize = 0.0;
    bool splitCasts = true;

private:
    // How one station's samples are laid out: the cast's own samples, or bins.
    struct BinLayout
    {
        int bins = 0;         // 0: unbinned
        double lowest = 0.0;  // centre of bin 0
    };

    void readHeaderLine(const QString &line, RMessageLog *log);
    void checkColumnNumbers(RMessageLog *log);
    void addHeaderEntry(const QString &key, const QString &value);
    // Numbers the label of a column whose label and units an earlier
    // column already has; taken holds the display texts in lower case.
    void uniqueColumnLabel(RImportVariable *v, const RSeabirdColumn &c, int line, QSet<QString> &taken);
    // The entry of a comma-separated header entry for a cast position.
    QString castEntry(const QString &key, int castPosition) const;
    bool reserveColumnRecords();
    // Where each field of a data line stands.
    struct FieldSpan
    {
        int start = 0;
        int length = 0;
    };
    using FieldSpans = QVarLengthArray<FieldSpan, 32>;
    void storeDataLine(const QString &line);
    static FieldSpans blankSeparatedFields(const QString &line);
    // The line cut into the fixed-width fields Sea-Bird writes; false
    // unless that gives at least `needed` fields that all read as values.
    bool fixedWidthFields(const QString &line, int needed, FieldSpans *fields) const;
    void warnLine(int &counter, const QString &message);
    void openCommentsFile();
    BinLayout binLayout(const RSeabirdCast &cast);
    void fillUnbinned(RImportStation *station, const RSeabirdCast &cast);
    void fillBinned(RImportStation *station, const RSeabirdCast &cast, const BinLayout &layout);
    RMessageLog *runLog() const;

    // Where each column entry and cast line stood in the file.
    QVector<int> m_columnLines;
    QVector<int> m_castLineNumbers;
    // The fields a data line needs: the number of column entries read.
    int m_fieldCount = 0;
    // Records 0 .. m_recordCount - 1 hold the columns.
    int m_recordCount = 0;
    int m_capacity = 0;
    QVector<double *> m_records;
    int m_nquan = -1, m_nquanLine = -1;
    qint64 m_nvalues = -1;
    int m_nvaluesLine = -1;
    int m_shortLines = 0;
    int m_badNumbers = 0;
    QString m_commentsPath;
    bool m_started = false;
    // The log readHeader was given, while it builds the import variables.
    RMessageLog *m_headerLog = nullptr;
};

#endif
