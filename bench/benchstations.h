#ifndef BENCHSTATIONS_H
#define BENCHSTATIONS_H

// What the collection benchmark and the system-call probe share: the
// formats under test, writing a collection of synthetic stations the way an
// import does, reading every station back the way the program does, and the
// plain C-stream transfers the collection figures are compared with.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace bench {

// Makes the one application object that Qt's event machinery wants (the
// import and netCDF benches need it; the others do not) where the run has
// none at the moment: a case of a GUI application dropped its own at its
// end.
void ensureApplication();
// Drops the application ensureApplication made, for a case that makes a GUI
// application of its own (Qt holds one application at a time): true where
// there was one, and the run then has none. The run's main calls it before
// it returns.
bool dropPlainApplication();

struct Format
{
    const char *name; // "CF6", "CF5", "Generic"
    int code;         // PCollection's format code
    const char *hint; // creation hint; empty for the default format
    const char *file; // the file that stands for a collection in its folder
};

extern const Format CF6;
extern const Format CF5;
extern const Format Generic;
// By name (case-insensitive); none for an unknown name.
const Format *formatNamed(const QString &name);

struct Shape
{
    int stations = 100000;
    int samples = 50;
    int variables = 10;
    int stationsPerCruise = 1000; // cruise "CR<k>" holds stations k x this on
};

struct WriteResult
{
    bool ok = false;
    QString error;
    double seconds = 0.0; // filling and storing the stations through close
};

// A new collection of the format in folder (made if missing, emptied
// otherwise), written station by station with every value flagged, with
// write-through as asked; the import log entry and close are timed with the
// stations, creating the empty collection and making up the stations' texts
// and values (work a plain fwrite does not do either) are not.
WriteResult writeStations(const Format &format, const QString &folder, const Shape &shape,
                          bool writeThrough);

struct ReadResult
{
    bool ok = false;
    QString error;
    double openSeconds = 0.0;
    double readSeconds = 0.0; // the station loop
    double checksum = 0.0;    // keeps the loop from being optimised away
};

// Opens the collection read-only and loads values and flags of every data
// variable of the first `stations` stations (all of them for -1).
ReadResult readStations(const Format &format, const QString &folder, int stations = -1);

// The template of a bench's temporary folder ("<parent>/<name>-XXXXXX"):
// its parent is TIDESCOPE_BENCH_DIR, else the system's temporary folder.
QString benchFolderTemplate(const QString &name);

// Path of the file that stands for the collection in folder.
QString collectionPath(const Format &format, const QString &folder);
// The files that hold the station records and data blocks.
QStringList stationFiles(const Format &format, const QString &folder);
// Bytes of every file below folder.
qint64 folderBytes(const QString &folder);
// Empties folder, keeping the folder itself.
void clearFolder(const QString &folder);

// Plain sequential fwrite of bytes to path in 64 KiB pieces, fclose
// included; seconds, negative on failure.
double plainWrite(const QString &path, qint64 bytes);
// Plain sequential fread of the files in 64 KiB pieces; seconds, negative
// on failure. Sets *bytes to what was read.
double plainRead(const QStringList &paths, qint64 *bytes);

} // namespace bench

#endif
