#ifndef HUXCOLLECTIONINVENTORY_H
#define HUXCOLLECTIONINVENTORY_H

#include <QBitArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class HUXCollection;
class HUXCruiseInfo;
class HUXDomain;
class PCollectionInventory;

// The summary of a collection that answers questions about all its stations
// without reading them: the cruises, with one record per cruise label and
// one for "All Cruises", and per station its cruise, position, date, time of
// day, sample count and accession number, and per data variable which
// stations hold values of it. It is built from the station headers once and
// kept in the collection's "inventory" cache file. Station indexes i run
// over 0 .. station count - 1.
class HUXCollectionInventory
{
public:
    explicit HUXCollectionInventory(HUXCollection *collection);
    // Writes the cache file when the inventory changed since it was saved.
    virtual ~HUXCollectionInventory();

    HUXCollectionInventory(const HUXCollectionInventory &) = delete;
    HUXCollectionInventory &operator=(const HUXCollectionInventory &) = delete;

    // From the cache file when it is current, else from the station headers;
    // the cruise count.
    int build();

    int cruiseCount() const;
    HUXCruiseInfo *cruise(const QString &label) const;
    const QMap<QString, HUXCruiseInfo *> *cruiseMap() const;
    QStringList cruiseLabels() const;
    HUXCruiseInfo *allCruises() const;
    HUXDomain *domain() const;
    int varSampleCount(int var) const;

    int stationCruiseId(int i) const;
    bool cruiseIds(int *out, int count, const int *indexes) const;
    const int *stationCruiseIds() const;
    int stationAccessionNumber(int i) const;
    const int *accessionNumbers() const;
    int stationIndexOfAccession(int accessionNumber) const;
    // Degrees; -1e10 when unknown. Longitudes in 0..360.
    double stationLatitude(int i) const;
    double stationLongitude(int i) const;
    bool stationLatitudes(double *out, int count, const int *indexes) const;
    bool stationLongitudes(double *out, int count, const int *indexes) const;
    // Absolute day numbers and tenths of a minute.
    const int *stationDays() const;
    const quint16 *stationTimesOfDay() const;
    // Decimal year; -1e10 when the date is unknown.
    double stationTime(int i) const;
    bool stationTimes(double *out, int count, const int *indexes) const;
    // With -1 the collection's total.
    int sampleCount(int i) const;
    int sampleCountSum(int count, const int *indexes) const;
    const QVector<QBitArray> *availabilityBits() const;

    // The record the storage back end and the application's inventory class
    // work on.
    PCollectionInventory *record() const { return d.get(); }

private:
    std::unique_ptr<PCollectionInventory> d;
};

#endif
