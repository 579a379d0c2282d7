#ifndef HUXCRUISEINFO_H
#define HUXCRUISEINFO_H

#include <QString>

#include <memory>

class HUXCollectionInventory;
class HUXDomain;
class HUXStation;
class PCruiseInfo;
class QDataStream;

// The summary of one cruise of a collection (all stations with one cruise
// label), or of all its stations: station and sample counts, the range of
// station indexes and dates, the area of the positions and the samples that
// hold a value of each data variable. The inventory keeps one per cruise
// label and one for "All Cruises"; the application derives its own cruise
// class and replaces the availability text.
class HUXCruiseInfo
{
public:
    // An empty record with counts for every data variable of the
    // inventory's collection (the "All Cruises" record).
    explicit HUXCruiseInfo(HUXCollectionInventory *inventory);
    // A record with that id that holds the station.
    HUXCruiseInfo(HUXCollectionInventory *inventory, HUXStation *station, int id);
    // A record read from the inventory cache file.
    HUXCruiseInfo(HUXCollectionInventory *inventory, QDataStream &in);
    virtual ~HUXCruiseInfo();

    HUXCruiseInfo(const HUXCruiseInfo &) = delete;
    HUXCruiseInfo &operator=(const HUXCruiseInfo &) = delete;

    // One character per data variable: "-" without values, else the tenths
    // of the samples that hold a value (at most 9); "." after every fifth
    // and "|" after every tenth variable.
    virtual QString availabilityText() const;

    int id() const;
    int firstStationIndex() const;
    int lastStationIndex() const;
    // Absolute day numbers.
    int firstDate() const;
    int lastDate() const;
    int stationCount() const;
    int sampleCount() const;
    // -1 for an index outside the counts.
    int varSampleCount(int var) const;
    int varCount() const;
    HUXDomain *domain() const;
    // The first (false) or last (true) date in a date-format code;
    // "unavailable" when there is none.
    QString dateText(bool last, int format) const;
    QString latRangeText() const;
    QString lonRangeText() const;

    // The record the inventory and the application's inventory class work
    // on.
    PCruiseInfo *record() const { return d.get(); }

private:
    std::unique_ptr<PCruiseInfo> d;
};

#endif
