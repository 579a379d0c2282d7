#ifndef RSDNTXTFILEREADER_H
#define RSDNTXTFILEREADER_H

#include "rsdnsemanticheader.h"
#include "rspreadsheetfilereader.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

struct FileReaderFormat;

// SeaDataNet spreadsheet files: tab-separated spreadsheets whose comment
// block holds a semantic header binding every data column to its P01
// parameter and P06 unit codes, whose first nine columns are the fixed
// SeaDataNet station header and whose data columns are each followed by a
// "QV:SEADATANET" flag column. CDI summary files (".csv") and readme files
// of the same import are companion files: their contents go into the
// SeaDataNet support data and serve every data file of the run.
class RSdnTxtFileReader : public RSpreadSheetFileReader
{
public:
    RSdnTxtFileReader(RImporter *importer, const QString &sourcePath, const QString &filePath,
                      double positionTolerance, double timeTolerance);
    ~RSdnTxtFileReader() override;

    static FileReaderFormat formatEntry();

    bool readHeader(RMessageLog *log, bool singleFile, bool newCollection, bool quiet,
                    bool *reviewed) override;
    using RSpreadSheetFileReader::buildImportVariables;
    bool buildImportVariables(RMessageLog *log, const QMap<QString, QString> *qualifiers) override;
    void close(RMessageLog *log) override;
    void prefixLogLines(RMessageLog *log) override;
    bool startReading() override;
    bool isCompanionFile() override;
    int readNextStation(RImportStation *station, RMessageLog *log) override;
    void mergeVariables(HUXVariableSet *target, const HUXVariableSet *source) override;

    bool checkHeaderLine(RMessageLog *log);
    bool checkPrimaryVariable(RMessageLog *log);
    bool fillExtraMetaValues(RMessageLog *log, RImportStation *station);
    QString p01CodesText(RImportStation *station) const;
    unsigned cdiRecordIdFromFileName() const;

    QString localCdiId;
    QString edmoCode;
    RSdnHeaderEntries headerEntries;
    QList<RSdnReference> references;
    QVector<int> metaPoolIds;
    QStringList cdiValues;
    double lastLongitude = -1e10;
    double lastLatitude = -1e10;
    double lastTime = -1e10;
    int readCount = 0;
    int skippedCount = 0;
    int writtenCount = 0;
};

#endif
