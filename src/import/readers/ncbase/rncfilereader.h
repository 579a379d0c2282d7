#ifndef RNCFILEREADER_H
#define RNCFILEREADER_H

#include "ncshape.h"
#include "rdatetime.h"
#include "rfilereader.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class HUXVariable;
class HUXVariableSet;
class RMessageLog;

// The base of the readers of netCDF exchange formats whose variables are
// known in advance by name (Argo, GTSPP, GOSUD, World Ocean Database,
// SeaDataNet). It keeps a catalogue of the file's dimensions and of the
// variables the format asks for, each with its type, fill value, string
// length, time reference and the companions found by name suffix (quality
// flags, errors, ragged-array row sizes); it reads whole variables once into
// the importer's shared record buffer (record number = netCDF variable id,
// negative numbers for scratch records) and serves typed values from there.
//
// The names to read come from class-wide lists that a format's class-wide
// set-up fills once per import run (initNameLists, its own names,
// buildStandardVariables) and its tear-down frees (freeNameLists); one import
// of a format runs at a time. The subclasses give readHeader, startReading
// and readNextStation.
//
// Every size taken from a file is checked before anything is allocated from
// it: a variable whose bytes do not fit a record of the buffer (32-bit
// offsets) is refused with a recorded reason, and every accessor stays
// inside the record it reads.
class RNcFileReader : public RFileReader
{
public:
    RNcFileReader(RImporter *importer, const QString &sourcePath, const QString &filePath);
    ~RNcFileReader() override;

    bool buildImportVariables() override;
    bool atEnd() override;
    void close(RMessageLog *log) override;
    int progressPermille() override;

    // The comment of a standard variable up to the first "|", simplified:
    // the netCDF name the variable stands for.
    static QString baseLabel(const HUXVariable *variable);
    // The code, followed by " (text)" when the table holds a text for it.
    static QString codeWithText(const QString &code, const QHash<QString, QString> &table);

    // Class-wide name lists and standard variables of the current import.
    static void initNameLists();
    static void buildStandardVariables(int importType);
    static void freeNameLists();
    static HUXVariableSet *standardVariables() { return s_standardVariables; }
    // None outside a format's set-up and tear-down.
    static QStringList *metaVariableNames() { return s_metaVariableNames; }
    static QStringList *dataVariableNames() { return s_dataVariableNames; }
    static QStringList *timeVariableNames() { return s_timeVariableNames; }
    // Flag variables that a format names for variables other than by a
    // suffix (Argo's POSITION_QC serves LATITUDE and LONGITUDE): variable
    // name -> flag variable name, looked up before the suffixes.
    static QHash<QString, QString> *flagCompanionNames() { return s_flagCompanionNames; }

    int ncId() const { return m_ncId; }
    int stationCount() const { return m_stationCount; }
    int stationIndex() const { return m_stationIndex; }
    const QStringList &dimensionNames() const { return m_dimensionNames; }
    const QList<quint64> &dimensionLengths() const { return m_dimensionLengths; }
    const QHash<QString, quint64> &dimensionLengthByName() const { return m_dimensionLengthByName; }
    const QHash<QString, int> &variableIds() const { return m_variableIds; }
    const QHash<int, int> &variableTypes() const { return m_variableTypes; }
    const QHash<int, int> &variableDimensionCounts() const { return m_variableDimensionCounts; }
    const QHash<int, int> &stringLengths() const { return m_stringLengths; }
    const QHash<int, double> &fillValues() const { return m_fillValues; }
    const QHash<int, RDateTime> &timeReferences() const { return m_timeReferences; }
    const QHash<int, int> &qcVariableIds() const { return m_qcVariableIds; }
    const QHash<int, int> &errorVariableIds() const { return m_errorVariableIds; }
    const QHash<int, int> &rowSizeVariableIds() const { return m_rowSizeVariableIds; }

    // Bytes of the whole variable in its own type, counted in 64 bits; -1
    // when the file is not open, the variable unknown, its type not one of
    // the fixed-size numeric or character types, or the count beyond 64 bits.
    int64_t variableByteSize(int varId) const;
    // The record under which buildRowOffsets keeps the offsets of a row-size
    // variable: the negated id, and for id 0 (whose negation is the variable's
    // own record) a number no variable id negates to.
    static int rowOffsetRecord(int rowSizeVarId);

    // The variables of the file beyond the format's name lists that the
    // analysis registered for import under their netCDF names, in file order.
    const QStringList &fileVariableNames() const { return m_fileVariableNames; }

protected:
    // Where a variable of the file lies against the format's stations and
    // samples, by its dimensions.
    enum Placement { Elsewhere, PerSample, SeveralPerSample, PerStation };
    using PlacementOf = std::function<Placement(const NcShape &)>;

    // Registers every numeric variable of the open file that lies per
    // sample, that no name list registered and that is no companion of
    // another variable (flags, errors, row sizes): such variables become
    // import variables under their netCDF names, units and formats, beside
    // the standard ones, so that no measured parameter of the file is left
    // out. A companion shaped unlike its variable is not taken. What cannot
    // be taken is named in the import log when the reader closes: texts or
    // codes per sample, several values per sample, and numbers per station
    // (the word says what a station is) that no meta variable reads. Texts
    // per station and variables elsewhere (history, calibration) are the
    // format's own records and pass without a word. The variables of the
    // name lists are left to the readers' shape checks, which name those
    // they refuse.
    void registerFileVariables(const PlacementOf &placementOf, const QString &stationWord);
    // The import log's note on a variable of the open file that
    // registerFileVariables cannot take, given the general note; a reader
    // that knows more of such a variable (what it holds, what stands in for
    // it) says so. Empty: no note.
    virtual QString fileVariableNote(const QString &name, int varId, Placement placement, const NcShape &shape,
                                     const QString &note);
    // Writes what registerFileVariables could not take into the log, once.
    void reportNotImported(RMessageLog *log);
    // The data variables to load: the format's names, then the file's own.
    QStringList dataNamesToRead() const;

    bool openFile();
    void closeFile();
    // False, with the damage named in the log, for a netCDF-4 file whose
    // trial open crashed the netCDF library or did not end in time.
    bool admitNetCdf4File(RMessageLog &log) const;
    int readDimensions(RMessageLog &log);
    int readVariables(RMessageLog &log);
    int registerVariable(const QString &name);
    // The variable's bytes in the cache; null, with the reason recorded
    // (HUX::fail), when it cannot be read.
    const char *loadVariable(int varId);
    // The variable's name, with its type and fill value recorded first when
    // it is a companion that is not registered by name; "?" for an id the
    // file does not know.
    QString noteVariable(int varId);
    // Loads a variable whole unless it is cached. A variable named in
    // truncated lies beyond the end of a file cut short (its values would
    // read as zeros) and is not read; either failure adds a warning that
    // names the variable.
    void loadReporting(int varId, const QStringList &truncated, QStringList *warnings);
    bool loadMetaVariables();
    bool loadDataVariables();

    float floatValue(const QString &name, int index, float defaultValue) const;
    int intValue(const QString &name, int index, int defaultValue) const;
    QString textValue(const QString &name, int index, const QString &defaultValue) const;
    void buildRowOffsets(int rowSizeVarId);

    int m_ncId = -1;
    int m_stationCount = 0;
    int m_stationIndex = -1;
    QStringList m_dimensionNames;
    QList<quint64> m_dimensionLengths;
    QHash<QString, quint64> m_dimensionLengthByName;
    QHash<QString, int> m_variableIds;
    QHash<int, int> m_variableTypes;
    QHash<int, int> m_variableDimensionCounts;
    QHash<int, int> m_stringLengths;
    QHash<int, double> m_fillValues;
    QHash<int, RDateTime> m_timeReferences;
    QHash<int, int> m_qcVariableIds;
    // The names of the flag variables in m_qcVariableIds, for messages.
    QHash<int, QString> m_flagVariableNames;
    QHash<int, int> m_errorVariableIds;
    QHash<int, int> m_rowSizeVariableIds;

    // Tells in log when the units of the open file's variable name (a
    // time) are not "<unit> since <date>" with a date and time of day that
    // exist ("1900-01-01 40:00:00" is none), and when it has none although
    // the format requires them.
    void reportTimeUnits(RMessageLog &log, const char *name, bool required) const;

private:
    void clearVariableCatalogue();
    void registerCompanions(const QString &name, int varId);
    void registerTimeReference(const QString &name, int varId);
    void registerStringLength(int varId);
    // The stored value number index of a loaded variable as a double; false
    // when the variable is not loaded or the index lies outside its record.
    bool storedValue(int varId, int index, double *value) const;
    void appendImportVariable(const HUXVariable &variable, bool primary);
    // True when the name is a flag, error or row-size companion of another
    // variable of the open file.
    bool isCompanionName(const QString &name) const;
    void dropMisshapenCompanions(const QString &name, int varId, const NcShape &shape);
    void appendFileImportVariables();

    // What a variable of the file needs to become an import variable.
    struct FileVariable
    {
        QString units;
        QString longName;
        int digits = 2;
        int valueType = 0;
    };
    QStringList m_fileVariableNames;
    QHash<QString, FileVariable> m_fileVariables;
    // What registerFileVariables could not take, for the import log.
    QStringList m_notImported;

    static HUXVariableSet *s_standardVariables;
    static QStringList *s_metaVariableNames;
    static QStringList *s_dataVariableNames;
    static QStringList *s_timeVariableNames;
    static QHash<QString, QString> *s_flagCompanionNames;
};

#endif
