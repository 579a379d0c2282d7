#ifndef COLLECTIONFORMATS_H
#define COLLECTIONFORMATS_H

#include "huxstatus.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class HUXCollection;
class PCollection;

// One storage format as the rest of the program reaches it: its name and
// suffixes, whether it claims a path, what it can hold, how to make its back
// end for a path, how to delete a collection of it, and how a password
// becomes the key its files are opened with. Callers ask the capabilities,
// never the format code.
struct CollectionFormat
{
    // What a format can hold or do.
    enum Capability : unsigned {
        SampleFlags = 1u << 0,      // a quality flag per sample and variable
        ErrorValues = 1u << 1,      // an error value per sample
        SampleInfos = 1u << 2,      // a sample-info pool id per sample
        StringPool = 1u << 3,       // texts kept as ids into a string pool
        StationHistory = 1u << 4,   // per-station history texts
        AccessionNumbers = 1u << 5, // a running accession number per station
        Passwords = 1u << 6,        // write access guarded by a password
        DataFolder = 1u << 7,       // side files in a "<name>.Data/" folder
        Writable = 1u << 8,         // stations can be stored
        Latin1Texts = 1u << 9,      // fixed-width texts are Latin-1, not Windows-1252
        ExternalStrings = 1u << 10, // string values come from a reader, not the file
        HintForAnySuffix = 1u << 11, // the creation hint holds for every collection suffix
        DefaultFormat = 1u << 12,   // new collections without a hint are made in it
        RemoteSources = 1u << 13    // reads data-server URLs, which name no local file
    };

    // The answer of an identify function.
    enum Claim { No = 0, Yes = 1, Unsure = 2 };

    int format = 0;
    QString name;                 // "HUXCF6", stored in logs and reports
    QStringList suffixes;         // of the file that stands for the collection
    QString creationHint;         // the hint that asks for a new collection of this format
    int mandatoryMetaCount = 0;
    unsigned capabilities = 0;
    int maxSamples = 0;           // a station holds fewer; 0 means no limit of its own
    qint64 maxValues = 0;         // a station holds fewer; 0 means no limit of its own
    int cruiseTextWidth = 0;      // bytes of the cruise text; 0 keeps the template's

    Claim (*identify)(const QString &path, const QByteArray &firstBytes) = nullptr;
    PCollection *(*makeBackEnd)(HUXCollection *frontEnd, const QString &path) = nullptr;
    // Where it is set, the front end makes the back end with its second
    // constructor argument (the local base folder of a remote source's side
    // files) instead of makeBackEnd.
    PCollection *(*makeBackEndAt)(HUXCollection *frontEnd, const QString &path,
                                  const QString &localBase) = nullptr;
    HUX::Status (*deleteFiles)(const QString &path, bool flag) = nullptr;
    QByteArray (*passwordKey)(const QString &password) = nullptr;

    bool has(Capability c) const { return (capabilities & c) != 0; }
    bool isValid() const { return format != 0; }
    // True when the path ends with one of the suffixes (letter case aside).
    bool hasSuffixOf(const QString &path) const;
};

// The number of mandatory meta-variable templates; a format keeps all of
// them or all but the last.
int mandatoryMetaTemplateCount();

// The format with that code; an entry with format 0 and no functions when no
// format of that code is registered.
CollectionFormat findCollectionFormat(int format);

// The registered format of that code; for a code whose format is not
// registered (the netCDF-backed collection is made by the application, and a
// program may run with only some formats registered) the built-in
// description of the code, so that static questions about it still have an
// answer. An entry with format 0 for an unknown code.
CollectionFormat describeCollectionFormat(int format);

// The format that stands behind a collection path: for a data-server URL the
// first format that reads remote sources; for an existing file the first
// format whose identify says yes, else the first that is unsure, else none;
// for a new one the format whose creation hint is the hint (compared as
// whole texts), else the default format. An entry with format 0 when no
// registered format has the path's suffix, and for a new file whose suffix
// only formats that cannot be written have.
CollectionFormat collectionFormatForPath(const QString &path, const QString &hint);

// Every registered format, in the order of registration.
QList<CollectionFormat> collectionFormats();

// Adds a format or replaces the one of the same code. The program's formats
// are registered by registerAllCollectionFormats() (formats/allformats.h);
// tests may bring formats of their own.
void registerCollectionFormat(const CollectionFormat &format);

// Takes the format of that code out of the table (tests that bring a format
// of their own take it out again).
void unregisterCollectionFormat(int format);

#endif
