#ifndef RSDNSUPPORT_H
#define RSDNSUPPORT_H

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "rsdnimportsettings.h"

class HUXQualityFlagSet;
class HUXVariable;
class HUXVariableSet;
class RFileReader;
class RImportVariable;
struct ReaderTableSetup;

// The CDI summary values of the companion CSV files, by EDMO code and
// LOCAL_CDI_ID and by CDI record id.
class RSdnCdiStore
{
public:
    // Reads one CDI summary file. A header without the identifier columns
    // "LOCAL_CDI_ID" or "CDI-partner" loads nothing and returns false.
    bool loadCsv(const QString &path, const QStringList &columns);
    void insert(unsigned recordId, const QString &localCdiId, const QString &edmoCode,
                const QStringList &values);
    QStringList values(const QString &localCdiId, const QString &edmoCode) const;
    QStringList valuesForRecord(unsigned recordId) const;
    // "EDMO:LOCAL_CDI_ID" of a record; empty when there is none.
    QString keyOfRecord(unsigned recordId) const { return m_records.value(recordId); }
    bool isEmpty() const { return m_values.isEmpty(); }
    int size() const { return m_values.size(); }

    static const QString separator;

private:
    QMap<QString, QString> m_values;
    QMap<unsigned, QString> m_records;
};

// The process-wide data of a SeaDataNet import: the flag scheme, the fixed
// header columns and vertical codes, the import settings, the CDI store and
// the extra meta variables every SeaDataNet station gets. Valid between
// init() and release().
class RSdnSupport
{
public:
    static HUXQualityFlagSet *sdnFlagSet;
    static QStringList *verticalCodes;
    static QStringList *headerLabels;
    static QStringList *headerColumns;
    static QStringList *readmeLines;
    static RSdnImportSettings *settings;
    static RSdnCdiStore *cdiStore;
    static QList<RImportVariable *> *extraMetaVariables;
    static QStringList *cdiColumns;

    // Folders end in "/"; the settings are read from "import/" of both, the
    // CDI column settings from the installation folder only.
    static void init(const QString &supportFolder, const QString &userFolder);
    static void release();
    static bool isInitialized() { return settings != nullptr; }
    static void loadTables(const ReaderTableSetup &setup);

    static int appendExtraMetaVariables(RFileReader *reader);
    static QStringList primaryVarAttributes(const HUXVariable *variable);
    static QString attributesText(const QString &p01Code, const QString &label);
    static QString codeWithPrefix(const HUXVariable *variable, const QString &prefix);
    static QString collectionNameFor(const HUXVariable *variable, const QString &fallback);
    static void mergeVariables(HUXVariableSet *target, const HUXVariableSet *source,
                               RFileReader *reader);

    // A collection name from file text: path separators and ".." become
    // "_", and the list separator "," goes, so that the name can neither
    // leave the output folder nor shift the attribute items.
    static QString safeCollectionName(const QString &name);
};

#endif
