#ifndef RWHPFILEREADER_H
#define RWHPFILEREADER_H

#include "rspreadsheetfilereader.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

class RMessageLog;
struct ReaderTableSetup;

// The common part of the WOCE WHP exchange readers (bottle and CTD files):
// comma-separated text with a stamp line, comment lines, a line of column
// names, a line of units, the data lines and a closing END_DATA line. Each
// data column becomes a data variable named through the WHP import
// settings; the following "_FLAG_W" or "_FLAG_I" column is its flag column
// and an error column named in the settings its error column. The lines
// before the column names go to a comment file of the collection, and the
// cruise reports lying next to the file are copied into the collection.
class RWhpFileReader : public RSpreadSheetFileReader
{
public:
    RWhpFileReader(RImporter *importer, const QString &sourcePath, const QString &filePath);
    ~RWhpFileReader() override;

    // The process-wide tables of the WHP import settings file. A missing or
    // unreadable file, or a section without entries, leaves the tables as
    // they were; freeSettings() deletes them. A table that does not exist
    // reads as empty.
    static void loadSettings(const QString &path);
    static void freeSettings();
    static void loadTables(const ReaderTableSetup &setup);
    static QHash<QString, QString> varLabelSubstitutions();
    static QHash<QString, QString> errorVarLabels();
    static QStringList metaVarLabels();
    static QStringList descriptorVarLabels();

    bool startReading() override;
    void close(RMessageLog *log) override;
    QStringList descriptorVariableLabels() const override { return descriptorVarLabels(); }

    bool buildWhpImportVariables(int importType, int scheme);

    // Whether the first line is the stamp line of the kind ("BOTTLE",
    // "CTD"), letter case aside and with an optional leading double quote.
    static bool hasStamp(const QString &line, const QString &kind);
    // The first bytes of a file: the same test, for identify functions.
    static bool bytesHaveStamp(const QByteArray &firstBytes, const char *kind);

    QString commentsFileName;
    QString cruiseReportNames;

protected:
    // A column-name or units line split at ',' without quote handling,
    // empty fields kept; one trailing ',' is dropped first.
    static QStringList splitHeaderLine(QString line);
    // A data line split like the spreadsheet's; a ',' that ends the line
    // gives no further field.
    QStringList splitDataLine(const QString &line) const;
    // A units line that holds numbers where units belong: the file has no
    // units line and that line is its first data line.
    static bool looksLikeDataLine(const QStringList &fields);
    // Reads the line after the column names as the units line; reports a
    // missing one, which leaves the units empty.
    void readUnitsLine(RMessageLog *log);
    // The settings tables' absence, reported once after each load.
    void reportMissingSettings(RMessageLog *log);
    // The start of both header readings: the missing-settings note, the file
    // opened and its stamp line checked for kind ("bottle", "ctd"); false,
    // with the refusal (or the open failure) logged and the file closed,
    // when it is not such a file.
    bool openAtStamp(RMessageLog *log, const QString &kind, const QString &refusal);
    // The reader's messages that are not tied to a line of the header.
    RMessageLog *importLog() const;
    // "file: message (line=n)".
    QString located(const QString &message, int line) const;
    // Reports a file that ended without its END_DATA line.
    void reportMissingEndData(RMessageLog *log);
    // Reports column names that the exchange format does not allow: a name
    // of other characters than letters, digits, "_", "+" and "-", and a
    // quality column "<P>_FLAG_W" that does not follow its parameter <P>.
    void checkColumnNames(RMessageLog *log) const;
    // Reads the data lines that follow the units line (the file stands
    // there) and keeps, per column, the most decimals a number of it is
    // written with; the line read as units is taken too when the file has
    // none.
    void scanColumnDecimals();

private:
    void copyCruiseReports(const QString &targetFolder);
    void openCommentsFile(const QString &commentsFolder);

    bool m_endDataReported = false;
    // Per column of labels: the decimals its numbers are written with, -1
    // for a column without a number written in fixed-point form.
    QVector<int> m_columnDecimals;
    // Per column: a number of it that a float does not hold as the file
    // writes it (a date such as 20080205 among them).
    QVector<bool> m_columnNeedsDouble;
};

#endif
