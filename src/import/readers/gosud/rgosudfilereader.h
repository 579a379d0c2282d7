#ifndef RGOSUDFILEREADER_H
#define RGOSUDFILEREADER_H

#include "filereaderformats.h"
#include "rncfilereader.h"

#include <QHash>
#include <QString>
#include <QStringList>

class HUXQualityFlagSet;

// Reads GOSUD 3.0 netCDF files: the thermosalinograph records of one ship
// track (sea surface temperature and salinity at the water intake) over the
// dimension DAYD, with the position in LONX and LATX, the time in DATE
// ("YYYYMMDDhhmmss") and byte companions "<name>_QC" holding codes of the
// Argo scheme. Every measurement becomes a station of one sample whose
// depth is the constant 5 m.
//
// Besides the data, startReading writes a small HTML page with the file's
// global attributes into "infos/" of the target collection's misc folder;
// every station links to it through its "Metadata Link" meta variable.
class RGosudFileReader : public RNcFileReader
{
public:
    RGosudFileReader(RImporter *importer, const QString &sourcePath, const QString &filePath);

    static FileReaderFormat formatEntry();
    // True when the file opens as netCDF and its global attribute
    // "Conventions" ends with "GOSUD 3.0".
    static bool isGosudFile(const QString &path);
    static bool isGosudConventions(const QString &conventions);

    bool readHeader(RMessageLog *log, bool singleFile, bool autoCreate, bool quiet,
                    bool *interactiveAssociation) override;
    bool associateVariables(HUXVariableSet *target) override;
    bool buildImportVariables() override;
    bool startReading() override;
    int readNextStation(RImportStation *station, RMessageLog *log) override;
    void close(RMessageLog *log) override;

    // The tables every GOSUD reader of an import run shares.
    static void setupStatics();
    static void freeStatics();
    // None outside the set-up and clean-up.
    static const HUXQualityFlagSet *argoFlags() { return s_argoFlags; }
    static const QHash<QString, QString> *processingStates() { return s_processingStates; }
    static const QHash<QString, QString> *dataCentres() { return s_dataCentres; }

    const QString &infoPageLink() const { return m_infoPageLink; }
    // The page written by startReading; empty when none was written.
    const QString &infoPagePath() const { return m_infoPagePath; }
    const QHash<QString, QString> &globalAttributes() const { return m_globalAttributes; }

    // The page for the global attributes of a file with the given base name.
    static QString infoPageText(const QString &baseName, const QHash<QString, QString> &attributes);

private:
    // Drops the variables (and companions) that do not lie on DAYD as the
    // format has them, with a warning each.
    void dropMisshapenVariables(RMessageLog &log);
    void loadAndReport(int varId);
    void writeInfoPage();
    void setGosudHeader(RImportStation *station, int index);
    void flushMessages(RMessageLog *log);
    // Gives the intake depth to every collection variable that its import
    // variable feeds and that has no constant of its own.
    void giveIntakeDepth();

    QString m_infoPageLink;
    QString m_infoPagePath;
    QHash<QString, QString> m_globalAttributes;
    // The import variable of the intake depth, which no variable of the
    // file feeds.
    RImportVariable *m_intakeDepth = nullptr;
    // Problems found while loading, written to the import log by the next
    // call that has it.
    bool m_dateDoubtTold = false;
    QStringList m_pendingWarnings;
    // Variables of a classic file cut short whose values end beyond it.
    QStringList m_truncatedVariables;

    static HUXQualityFlagSet *s_argoFlags;
    static QHash<QString, QString> *s_processingStates;
    static QHash<QString, QString> *s_dataCentres;
};

#endif
