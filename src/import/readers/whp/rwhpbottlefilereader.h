#ifndef RWHPBOTTLEFILEREADER_H
#define RWHPBOTTLEFILEREADER_H

#include "rwhpfilereader.h"

#include <QSet>
#include <QString>

struct FileReaderFormat;

// WHP exchange bottle files: one line per water sample, the station in the
// EXPOCODE, SECT_ID, STNNBR, DATE, TIME, LATITUDE and LONGITUDE columns of
// every line. A station of the collection is one cast: the lines of one
// EXPOCODE, SECT_ID, STNNBR and CASTNO, each cast with its own position
// and time. Within a cast the spreadsheet reader's station break holds,
// with tolerances wide enough that its bottles stay together (10 degrees,
// 100 hours).
class RWhpBottleFileReader : public RWhpFileReader
{
public:
    RWhpBottleFileReader(RImporter *importer, const QString &sourcePath, const QString &filePath);

    static FileReaderFormat formatEntry();

    bool readHeader(RMessageLog *log, bool singleFile, bool newCollection, bool quiet,
                    bool *reviewed) override;
    bool buildImportVariables(RMessageLog *log, const QMap<QString, QString> *qualifiers) override;
    int readNextStation(RImportStation *station, RMessageLog *log) override;
    bool assembleStation(RMessageLog *log, RImportStation *station, Header *header) override;

    // The station header of the current data line; false (and the header
    // left empty) without numeric LONGITUDE and LATITUDE fields.
    bool headerFromLine(Header &header);

    int expocodeColumn = -1;
    int sectIdColumn = -1;
    int stnnbrColumn = -1;
    int castnoColumn = -1;
    int dateColumn = -1;
    int timeColumn = -1;
    int longitudeColumn = -1;
    int latitudeColumn = -1;
    int depthColumn = -1;

private:
    // The cast number of the current data line, trimmed; empty without a
    // CASTNO column.
    QString castOfLine() const;
    // The cruise, station and cast of the current data line.
    QString castKeyOfLine() const;

    // The cast of the station being read, and the casts already begun.
    QString m_stationCast;
    QSet<QString> m_castsBegun;
};

#endif
