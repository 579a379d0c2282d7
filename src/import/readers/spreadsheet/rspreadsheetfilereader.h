#ifndef RSPREADSHEETFILEREADER_H
#define RSPREADSHEETFILEREADER_H

#include "rfilereader.h"
#include "rimportvarspec.h"
#include "rtextfile.h"

#include <QChar>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <vector>

struct FileReaderFormat;

// The reader of the program's own spreadsheet format and of plain column
// files: one sample per line, the station metadata repeated on every line, a
// label line whose fields are "label [units]" column headers, and optional
// "//" comment lines before it that name the encoding, typed variable
// definitions, the data field and type and missing-value indicators.
// Consecutive lines belong to one station until the station-break rule says
// otherwise; the station's position and time are the means over its lines.
class RSpreadSheetFileReader : public RFileReader, public RTextFile
{
public:
    RSpreadSheetFileReader(RImporter *importer, const QString &sourcePath, const QString &filePath,
                           double positionTolerance, double timeTolerance);
    ~RSpreadSheetFileReader() override;

    static FileReaderFormat formatEntry();

    bool readHeader(RMessageLog *log, bool singleFile, bool newCollection, bool quiet,
                    bool *reviewed) override;
    bool buildImportVariables() override;
    virtual bool buildImportVariables(RMessageLog *log, const QMap<QString, QString> *qualifiers);
    QStringList stationHistory() override { return history; }
    bool atEnd() override;
    void close(RMessageLog *log) override;
    int progressPermille() override { return RTextFile::progressPermille(); }
    bool startReading() override;
    int readNextStation(RImportStation *station, RMessageLog *log) override;
    virtual bool assembleStation(RMessageLog *log, RImportStation *station, Header *header);

    void addMissingValue(double value);
    void parseVariableDefinition(const QString &line);
    int setHeaderLines(RMessageLog *log, int labelLine, const QString &labelText, int unitsLine,
                       const QString &unitsText);
    void splitLabelsAndUnits();
    static bool hasMandatoryMetaColumns(const QList<int> &typeIds);
    static QList<int> metaTypesOfColumns(const QStringList &columnTexts, bool strict);
    static QString stripVersionSuffix(const QString &text);
    static QString attributeValue(const QString &text, const QString &name,
                                  const QString &defaultValue);

    // Column roles.
    static bool isQualityColumn(const QString &header);
    static bool isErrorColumn(const QString &header);
    static bool isInfoColumn(const QString &header);
    int ownerColumn(const QString &header, int column) const;
    int previousValueColumn(int column) const;
    static QString qualityFlagSchemeName(const QString &header);
    static int qualityFlagScheme(const QString &header);
    bool columnAttributes(int column, int &varType, int &valueType, int &byteLength, int &digits,
                          int &qfSetId, QString &comment, bool &primary,
                          const QMap<QString, QString> *qualifiers) const;
    RImportVariable *importVariableForColumn(int column, const QMap<QString, QString> *qualifiers);
    int columnOfMetaVariable(const HUXVariable &meta, int &conversion) const;

    int addSample(RImportStation *station);
    double fieldValue(int column, const RVarAssociation *association);
    bool isMissingValue(const QString &text) const;
    // A field's number in the C locale, surrounding white space allowed;
    // false for any other text and for infinite or undefined results.
    static bool parseNumber(const QString &text, double *value);

    // The side folder of a data file: "data/run1.txt" has "data/run1.misc/".
    static QString sideFolderOf(const QString &path);

    QString encodingName;
    QChar separator = QLatin1Char('\t');
    int labelLine = -1;
    int unitsLine = -1;
    int firstDataLine = -1;
    QList<double> missingValues;
    QMap<QString, RImportVarSpec> definitions;
    bool sideFolderExists = false;
    QString sideFolder;
    QHash<QString, int> linkedFiles;
    // Link texts of the file that lead out of its side folder, each once.
    QStringList refusedLinks;
    bool recognized = false;
    QStringList columns;
    QStringList labels;
    QStringList units;
    QStringList fields;
    int sampleFlagColumn = -1;
    int stationFlagColumn = -1;
    bool linePending = false;
    QStringList history;
    double positionTolerance;
    double timeTolerance;

protected:
    // Reads on until a data line is pending or the file ends.
    void readToNextDataLine(RMessageLog *log);
    QStringList splitLine(const QString &line) const;
    // As splitLine(), into the list given.
    void splitLineInto(const QString &line, QStringList &out) const;
    // Where a damaged file stopped the reading; empty while it reads.
    QString m_stopReason;
    // Formats whose data end at an "END_DATA" line (free text may follow):
    // the file is closed there and m_endDataSeen set.
    bool m_stopAtEndData = false;
    bool m_endDataSeen = false;
    // Formats whose lines may end in a separator: one empty field beyond
    // the columns is no field.
    bool m_dropTrailingEmptyField = false;
    // The log of fieldValue's warnings, for the readers that read their
    // data lines themselves.
    void setValueLog(RMessageLog *log) { m_log = log; }

private:
    // The converted value of one numeric header field as of its last text:
    // the station metadata repeats on every line of a station.
    struct HeaderNumber
    {
        QString text;
        const RVarAssociation *association = nullptr;
        int varType = -1;
        double value = 0.0;
    };

    // A flag field's conversion from one scheme to another, kept for the
    // last code: the flags of a column mostly repeat.
    class FlagConversion
    {
    public:
        quint8 convert(const QString &field, int fromScheme, int toScheme);

    private:
        int m_code = -2;
        int m_from = -1;
        int m_to = -1;
        quint8 m_flag = 0;
    };
    struct SamplePlan
    {
        int column = -1;
        const RVarAssociation *association = nullptr;
        const RImportVariable *source = nullptr;
        bool numeric = true;
        quint8 defaultFlag = 0;
        quint8 missingFlag = 0;
        int flagScheme = -1;
        int sourceFlagScheme = -1;
        FlagConversion flag;
    };

    void planSamples(const HUXVariableSet *vs);
    void setHeaderField(Header &h, int index, int varType, const QString &text, quint8 flag,
                        const RVarAssociation *association);
    void checkHeaderNumberText(HeaderNumber &n, int varType, const QString &text,
                               const RVarAssociation *association, int index);
    bool isMissingNumber(double value) const;
    void warnLimited(RMessageLog *log, int &counter, const QString &message);
    void addLinks(const QString &text, int varType);
    void warnExtraFields(RMessageLog *log);
    void keepRepeatHeader(const Header &h);
    bool sameMetaFields() const;

    std::vector<int> m_sampleColumns;
    std::vector<SamplePlan> m_samplePlans;
    const HUXVariableSet *m_samplePlansSet = nullptr;
    bool m_samplePlansKnown = false;
    FlagConversion m_sampleFlag;
    QVector<QString> m_lastTexts;
    QVector<HeaderNumber> m_headerNumbers;
    // The header of the last comparison line and the texts it was read
    // from, valid within one station.
    Header m_repeatHeader{nullptr};
    std::vector<int> m_repeatColumns;
    const HUXVariableSet *m_repeatColumnsSet = nullptr;
    bool m_repeatColumnsKnown = false;
    QVector<QString> m_repeatTexts;
    bool m_repeatHeaderValid = false;
    RMessageLog *m_log = nullptr;
    bool m_firstLineCut = false;
    int m_extraFieldWarnings = 0;
    int m_nonNumericWarnings = 0;
};

#endif
