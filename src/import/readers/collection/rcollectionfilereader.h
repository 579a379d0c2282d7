#ifndef RCOLLECTIONFILEREADER_H
#define RCOLLECTIONFILEREADER_H

#include "huxstatus.h"
#include "rfilereader.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

struct FileReaderFormat;
class RCollection;
class RStation;

// Another collection as import source: every station of the source becomes
// a station of the import, its meta values, samples, quality flags, error
// values, sample infos and history lines mapped onto the target's variables
// through the associations. A netCDF file is a source too: it is opened as a
// read-only collection through the netCDF set-up (a stored emulation or the
// automatic one). The source is opened read-only twice, briefly for the
// analysis and then for the whole import; the documents its stations link
// to are copied into the target collection when the reader is closed.
class RCollectionFileReader : public RFileReader
{
public:
    RCollectionFileReader(RImporter *importer, const QString &sourcePath, const QString &filePath);
    ~RCollectionFileReader() override;

    static FileReaderFormat formatEntry();

    bool readHeader(RMessageLog *log, bool singleFile, bool autoCreate, bool quiet,
                    bool *interactiveAssociation) override;
    // The source's meta variables feed the target's meta variables; its data
    // variables stay data.
    bool associateWithVariableSet(HUXVariableSet *target) override;
    bool buildImportVariables() override;
    QString sourceFileInfo() override;
    bool sourceInfoIsFileSignature() const override { return false; }
    QStringList stationHistory() override { return history; }
    bool atEnd() override;
    void close(RMessageLog *log) override;
    int progressPermille() override;
    bool startReading() override;
    int readNextStation(RImportStation *station, RMessageLog *log) override;

    // The meta part of a station; always true.
    bool copyStationMeta(RImportStation *station);
    // Warns of each imported meta text of the station just read that is
    // damaged: a fixed-width text without its ending zero byte (which
    // copyStationMeta then leaves empty), an indexed text whose id names
    // no text of the source's string pool.
    void checkStationTexts(RMessageLog *log);
    QSet<int> unendedTexts;

    std::unique_ptr<RCollection> sourceCollection;
    std::unique_ptr<RStation> sourceStation;
    int sourceIndex = -1;
    QHash<QString, int> linkedFiles;
    QList<int> metaSourceIndices;
    QList<int> dataSourceIndices;
    QStringList history;

private:
    bool m_admitted = false;
    // What the netCDF importer of a netCDF source refused, for the log.
    QStringList m_sourceErrors;
    // NoErr or CollReadOnly when the source is open afterwards.
    HUX::Status openSource();
    void closeSource();
    bool isNetCdfSource() const;
    // A protected source is refused, and one with a data usage agreement
    // needs an acceptance, asked unless quiet or still valid from before.
    bool admitSource(RMessageLog *log, bool quiet);
    void copyLinkedFiles(const QString &targetFolder, RMessageLog *log);
    void copyStationData(RImportStation *station, int n);
};

#endif
