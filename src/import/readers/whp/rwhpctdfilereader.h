#ifndef RWHPCTDFILEREADER_H
#define RWHPCTDFILEREADER_H

#include "rwhpfilereader.h"

#include <QHash>

struct FileReaderFormat;

// WHP exchange CTD files: one cast per file, the station in a block of
// "key = value" header lines counted by the NUMBER_HEADERS line, then the
// column names, the units and one line per pressure level. The whole file
// is one station. CTD files mostly come as zip archives of casts, which the
// importer unpacks.
class RWhpCtdFileReader : public RWhpFileReader
{
public:
    RWhpCtdFileReader(RImporter *importer, const QString &sourcePath, const QString &filePath);

    static FileReaderFormat formatEntry();

    bool readHeader(RMessageLog *log, bool singleFile, bool newCollection, bool quiet,
                    bool *reviewed) override;
    bool buildImportVariables(RMessageLog *log, const QMap<QString, QString> *qualifiers) override;
    int readNextStation(RImportStation *station, RMessageLog *log) override;

    bool headerFromValues(Header &header);
    bool fillStation(RImportStation *station);

    QHash<QString, QString> headerValues;
};

#endif
