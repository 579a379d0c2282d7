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
        ExternalStrings = 1u << 10  // string values come from a reader, not the file
    };

    // The answer of an identify function.
    enum Claim { No = 0, Yes = 1, Unsure = 2 };

    int format = 0;
    QString name;                 // "HUXCF6", stored in logs and reports
    QStringList suffixes;         // of the file that stands for the collection
    QString creationHint;         // the hint that asks for a new collection of this format
    int mandatoryMetaCount = 0;
    unsigned capabilities = 0;
    int maxSamples = 0;           // per station; 0 means no limit of its own
    qint64 maxValues = 0;         // per station; 0 means no limit of its own

    Claim (*identify)(const QString &path, const QByteArray &firstBytes) = nullptr;
    PCollection *(*makeBackEnd)(HUXCollection *frontEnd, const QString &path) = nullptr;
    HUX::Status (*deleteFiles)(const QString &path, bool flag) = nullptr;
    QByteArray (*passwordKey)(const QString &password) = nullptr;

    bool has(Capability c) const { return (capabilities & c) != 0; }
    bool isValid() const { return format != 0; }
};

// The format with that code; an entry with format 0 and no functions when no
// format of that code is registered.
CollectionFormat findCollectionFormat(int format);

// Every registered format, in the order of registration.
QList<CollectionFormat> collectionFormats();

// Adds a format or replaces the one of the same code. The program's formats
// are registered by registerAllCollectionFormats() (formats/allformats.h);
// tests may bring formats of their own.
void registerCollectionFormat(const CollectionFormat &format);

#endif
