#ifndef RMEDATLASFILEREADER_H
#define RMEDATLASFILEREADER_H

#include "rfilereader.h"
#include "rsdnsemanticheader.h"
#include "rtextfile.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

class HUXQualityFlagSet;

struct FileReaderFormat;

// The header of one Medatlas station block.
struct RMedatlasStation
{
    QString localCdiId;
    QString edmoCode;
    QString label;
    QString type;
    QString code;
    QString date;
    QString time;
    QString longitude;
    QString latitude;
    QString bottomDepth;
    QString sensorDepth;
    QString duration;
    int levelCount = -1;
    int parameterCount = -1;
    QStringList codes;
    QStringList names;
    QStringList units;
    QVector<double> missingValues;
    RSdnHeaderEntries mapping;
    QList<RSdnReference> references;
    int firstLine = 0;

    void reset();
};

// The reader of Medatlas files: a cruise header of four lines, an optional
// comment block, then per station a block of "*" header lines, the data
// lines (one value per parameter and a field of flag characters in the
// GTSPP scheme) and a closing line. A file whose first station has the
// parameters YEAR, MNTH and DAYX is read as time series with a computed
// decimal-year time as primary variable.
//
// Damaged files are read as far as they make sense: a "*" line among the
// data lines ends the block, short data lines give missing values, values
// that do not read are missing, and every such case is logged with the
// file and the line.
class RMedatlasFileReader : public RFileReader, public RTextFile
{
public:
    RMedatlasFileReader(RImporter *importer, const QString &sourcePath, const QString &filePath);
    ~RMedatlasFileReader() override;

    static FileReaderFormat formatEntry();

    bool readHeader(RMessageLog *log, bool singleFile, bool autoCreate, bool quiet,
                    bool *interactiveAssociation) override;
    bool associateWithVariableSet(HUXVariableSet *target) override;
    bool buildImportVariables() override;
    bool atEnd() override;
    void close(RMessageLog *log) override;
    int progressPermille() override { return RTextFile::progressPermille(); }
    bool startReading() override;
    int readNextStation(RImportStation *station, RMessageLog *log) override;

    bool readCruiseHeader(RMessageLog *log);
    bool readStationHeader(RMedatlasStation &record, RMessageLog *log);
    static void makeNamesUnique(RMedatlasStation &record);
    void setStationHeader(RImportStation *station);

    int firstStationLine() const { return m_firstStationLine; }
    QString cruiseReference() const { return m_cruiseReference; }
    QString commentsFileName() const { return m_commentsFileName; }

    static const QString msgNotMedatlas;

    enum { RoleCount = 13 };

private:
    QString lineMessage(int line, const QString &text) const;
    QString roleText(int varType) const;
    // The steps of readStationHeader: its reference, date and position, and
    // counts lines, the parameter lines that follow the counts line (the
    // last line read returned) and
    // the keyword lines up to the first data line (false where the file
    // ends in them).
    void readReferenceLine(RMedatlasStation &r, const QString &line) const;
    void readDatePositionLine(RMedatlasStation &r, const QString &line, RMessageLog *log) const;
    void readCountsLine(RMedatlasStation &r, const QString &line, RMessageLog *log) const;
    QString readParameterLines(RMedatlasStation &r, QString line, RMessageLog *log);
    bool readKeywordLines(RMedatlasStation &r, QString line, RMessageLog *log);
    // The steps of readNextStation: the block's data lines, the columns the
    // associations feed (constants filled at once), and each data line into
    // its sample (a time series' date and time made one time value).
    struct SampleFeeds
    {
        // (collection index, parameter)
        QList<QPair<int, int>> parameters;
        // The times go where the association put the reader's "Time": in a
        // collection of moored instruments that is not the primary
        // variable, which holds the sensor depth.
        QList<int> timeColumns;
        int yearAt = -1;
        int monthAt = -1;
        int dayAt = -1;
        int timeAt = -1;
        bool timeSeries = false;
        // The flag of a parameter whose flag the line leaves out.
        char defaultFlag = 0;
    };
    QStringList readStationDataLines(RMessageLog *log, int *firstDataLine);
    SampleFeeds feedStationColumns(RImportStation *station, const HUXVariableSet *set, int n) const;
    void readSampleLine(RImportStation *station, const HUXVariableSet *set, const SampleFeeds &feeds,
                        const HUXQualityFlagSet &gtspp, const QString &line, int s, int lineNo,
                        RMessageLog *log) const;
    // The time of a time series' sample and in *flag the highest flag of
    // the parameters it is made from; missing (said) where they do not read.
    double sampleTime(const QStringList &fields, const QString &flagField, char defaultFlag,
                      const SampleFeeds &feeds, int lineNo, RMessageLog *log, char *flag) const;

    int m_firstStationLine = -1;
    QString m_cruiseReference;
    QString m_cruiseName;
    QString m_platform;
    QString m_institution;
    QString m_investigator;
    QString m_project;
    QString m_commentsFileName;
    QStringList m_commentLines;
    RMedatlasStation m_station;
    int m_roleIndex[RoleCount];
    // The "Time" that a time-series file's YEAR, MNTH, DAYX and TIME make;
    // one of the import variables, null for profiles.
    RImportVariable *m_timeImportVariable = nullptr;
    // The analysis log while readHeader scans the station headers.
    RMessageLog *m_log = nullptr;
};

#endif
