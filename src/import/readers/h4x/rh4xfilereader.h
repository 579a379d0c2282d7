#ifndef RH4XFILEREADER_H
#define RH4XFILEREADER_H

#include "rfilereader.h"
#include "rtextfile.h"

#include <QString>
#include <QStringList>

struct FileReaderFormat;

// The reader of H4x listing files: a variables section names the variables
// (one "label [units]" line each, the last character the significant
// digits), then every station is one fixed-column station line, one line
// that is skipped and one line per sample holding, per variable, a value
// and its quality flag in the HUX scheme. Lines are read as UTF-8 when they
// are valid UTF-8 and as Windows-1252 otherwise.
//
// Damaged listings are read as far as they make sense: a station skipped
// for its position still consumes its sample lines, a sample count beyond
// the end of the file or running into the next station line keeps the
// samples found, and short sample lines give missing values. Every such
// case is logged with the file and the line.
class RH4xFileReader : public RFileReader, public RTextFile
{
public:
    RH4xFileReader(RImporter *importer, const QString &sourcePath, const QString &filePath);
    ~RH4xFileReader() override;

    static FileReaderFormat formatEntry();

    bool readHeader(RMessageLog *log, bool singleFile, bool autoCreate, bool quiet,
                    bool *interactiveAssociation) override;
    // Listings get no automatic meta association.
    bool associateWithVariableSet(HUXVariableSet *target) override;
    HUXVariableSet *targetVariableSet() override;
    bool atEnd() override;
    void close(RMessageLog *log) override;
    int progressPermille() override { return RTextFile::progressPermille(); }
    bool startReading() override;
    int readNextStation(RImportStation *station, RMessageLog *log) override;

    // The line number of the first station line; 0 before the header was
    // read.
    int firstStationLine() const { return m_firstStationLine; }

    static const QString msgNotH4x;
    static const QString msgNoVariablesSection;
    static const QString msgNoVariablesCount;
    static const QString msgNoFirstDataLine;
    static const QString msgNoLongitude;
    static const QString msgNoLatitude;

private:
    // The next line of the file: the one put back by the last station, or
    // a new one.
    QString nextLine(int *number);
    // The steps of readNextStation: the station's sample lines (a line that
    // opens the next station put back), its header fields from the station
    // line, and the bottom depth meta value.
    QStringList readSampleLines(const QString &line, int stationNumber, RMessageLog *log, int *firstSampleLine);
    void fillStationHeader(Header &h, const QString &line);
    void storeBottomDepth(RImportStation *station, const HUXVariableSet *set, const QString &depthText);
    // "file, line N: text"
    QString lineMessage(int line, const QString &text) const;
    // The values of one sample line; a value field that is not a number
    // is told with the line (lineNumber) and left missing.
    void storeSample(RImportStation *station, int sample, const QStringList &fields, RMessageLog *log,
                     int lineNumber);

    int m_firstStationLine = 0;
    int m_variableCount = 0;
    // A station line met among the sample lines of the station before it.
    bool m_linePending = false;
    QString m_pendingLine;
    int m_pendingNumber = 0;
};

#endif
