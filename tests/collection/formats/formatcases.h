#ifndef FORMATCASES_H
#define FORMATCASES_H

// The storage formats the format suites run over, and a model of a station
// that these suites store, read back and compare: deterministic values of
// every value type a format holds, per-value flags, error values, sample
// infos and per-sample flags where the format keeps them.

#include "collectionformats.h"
#include "huxcollection.h"
#include "huxstatus.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <ostream>
#include <vector>

namespace formatcases {

// A registered format that stores stations, with what the suites need to
// make a collection of it and what it can hold.
struct StoringFormat
{
    CollectionFormat entry;
    QString suffix;       // of the file that stands for the collection
    QString hint;         // asks for a new collection of this format
    bool dataFolder = false;
    bool digitFlags = false;     // per-value flags are the digits 0 to 9
    bool sampleFlagRow = false;  // the station's own per-sample flags are stored
    bool errorValues = false;
    bool sampleInfos = false;
    bool histories = false;
    bool accessionNumbers = false;
    QList<int> valueTypes;       // of the data variables of the suites' collections
};

// Names the format in test output.
void PrintTo(const StoringFormat &f, std::ostream *out);

// Every registered format that can store stations, in registration order.
std::vector<StoringFormat> storingFormats();

// The format's name made fit for a test name ("HUXCF6").
std::string caseName(const StoringFormat &f);

// The path of a collection named name in folder dir.
QString collectionPath(const StoringFormat &f, const QString &dir, const QString &name);

// A new collection with one data variable per value type of the format,
// open for reading and writing; none on failure.
std::unique_ptr<HUXCollection> createCollection(const StoringFormat &f, const QString &path);

// Opens an existing collection; status gets the open's status.
std::unique_ptr<HUXCollection> openCollection(const QString &path, int mode,
                                              HUX::Status *status = nullptr);

// Every file of the collection (descriptor, side files, data folder).
QStringList collectionFiles(const StoringFormat &f, const QString &path);

// A station as the suites store it and expect it back.
struct StationModel
{
    int seed = 0;
    int samples = 0;
    QString label;                  // unique per seed
    double longitude = 0;
    int accession = -1;             // kept when the station is stored again
    QVector<QVector<double>> values;  // per data variable; empty: the variable holds nothing
    QVector<QStringList> texts;       // per text variable
    QVector<QByteArray> flags;        // per data variable
    QVector<QVector<double>> errors;  // per data variable; empty: none
    QVector<QStringList> infos;       // per data variable; empty: none
    QByteArray sampleFlags;           // empty: none of its own
};

// A station of seed with n samples; with extras it carries error values,
// sample infos and per-sample flags where the format holds them.
StationModel makeStation(const StoringFormat &f, const HUXCollection &c, int seed, int n,
                         bool extras);

// Stores the station at index (-1 appends); writeCount also writes the
// station count as an import does. storedIndex gets the station's index
// afterwards. The variables are set in the order given (all, by index), else
// in their own.
HUX::Status storeStation(HUXCollection &c, StationModel &m, int index, bool writeCount,
                         int *storedIndex = nullptr, const QVector<int> &order = {});

// Empty when station index reads back as the model; otherwise what differs.
QString compareStation(const StoringFormat &f, HUXCollection &c, int index,
                       const StationModel &m);
// The same, read through a station of the caller's that may have read others
// before.
QString compareStation(const StoringFormat &f, HUXCollection &c, HUXStation &s, int index,
                       const StationModel &m);

// Empty when the collection holds exactly the models in order.
QString compareAll(const StoringFormat &f, HUXCollection &c, const QVector<StationModel> &models);

// A checksum of the model's values, flags and texts (the kill suite's log).
quint32 checksum(const StationModel &m);

} // namespace formatcases

#endif
