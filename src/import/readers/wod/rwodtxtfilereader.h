#ifndef RWODTXTFILEREADER_H
#define RWODTXTFILEREADER_H

#include "rfilereader.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdio>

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
    bool atEnd() override;
    void close(RMessageLog *log) override;
    int progressPermille() override;
    bool startReading() override;
    int readNextStation(RImportStation *station, RMessageLog *log) override;

    static const QString msgCouldNotOpen;
    static const QString msgUnsupportedVersion;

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
        QHash<int, QVector<double>> values;
        QHash<int, QVector<int>> flags;
        QString originatorsCruise, originatorsStation, bottomDepth, project, platform,
            institute, depthCorrection;
        QStringList investigatorEntries, projectEntries, instituteEntries, instrumentEntries,
            methodEntries;
    };

    // Reads the cast that starts at the current position of the open file;
    // false at the end of the file (*message empty) or for a cast that
    // cannot be read (*message says why and where).
    bool readCast(Cast *cast, QString *message);

private:
    // One character, the position kept by the reader (no seeking: a seek
    // drops the stream's buffer).
    int rawChar();
    void putBack(int c);
    // The next character with line ends read past (at most two).
    int nextChar();
    bool readDigitCount(int *count);
    bool readDigits(int n, qint64 *value);
    bool readInteger(qint64 *value, bool *missing);
    bool readFixed(int width, qint64 *value);
    bool readFloat(double *value, qint64 *raw, bool *missing);
    bool readChars(int n, QString *text);
    bool withinCast(qint64 count, qint64 bytesEach) const;
    void fillStation(const Cast &cast, RImportStation *station, RMessageLog *log);
    void closeFile();

    std::FILE *m_file = nullptr;
    QString m_labelStem;
    qint64 m_bytesRead = 0;
    // Offset of the next character of the file.
    qint64 m_position = 0;
    // Of the cast being read: where it began and its byte count.
    qint64 m_castOffset = 0;
    qint64 m_castBytes = 0;
    // Why the last field could not be read.
    QString m_fieldError;
    qint64 m_fieldOffset = 0;
};

#endif
