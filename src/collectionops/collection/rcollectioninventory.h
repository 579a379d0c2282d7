#ifndef RCOLLECTIONINVENTORY_H
#define RCOLLECTIONINVENTORY_H

#include "huxcollectioninventory.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <memory>
#include <vector>

class HUXStation;
class RCollection;
class RProgress;
class RStationFilter;

// The application's collection inventory: the storage inventory with the
// rules of when it is rebuilt or reloaded, the progress of long loads and
// the synthesised one-cruise inventory of netCDF-backed collections, which
// never reaches a cache file.
class RCollectionInventory : public HUXCollectionInventory
{
public:
    // Stations per progress step of a load.
    enum { ProgressStride = 5000 };

    explicit RCollectionInventory(RCollection *collection);
    ~RCollectionInventory() override;

    // The number of cruises; 0 on failure.
    int load(RProgress *progress);
    void clear();
    bool isValid() const;
    bool isUpToDate() const;
    bool hasValidCache() const;

    const int *stationLatitudes() const;
    const unsigned int *stationLongitudes() const;
    // Degrees; -1e10 when unknown. A domain (its two longitude limits,
    // minimum first) moves the value into that longitude range.
    double stationLongitude(int i, const double *domain) const;
    bool stationLongitudes(double *out, int count, const int *indexes,
                           const double *domain) const;

    double packingRatio() const;
    double sortingRatio() const;

    // True when the station opened a new cruise record.
    bool addStation(HUXStation *station, int index, HUXStation *oldStation);
    // cruiseRenamed: every station of the old cruise now has the new label.
    bool updateStationMetadata(HUXStation *station, int index, HUXStation *oldStation,
                               bool cruiseRenamed = false);
    // Sample counts and availability of a stored station whose data changed.
    bool updateStationData(HUXStation *station, int index, HUXStation *oldStation);
    void removeStation(int index, const QString &cruiseLabel);

    // The cruise-level preselection of station selection criteria: one flag
    // byte per cruise id (none before the first preselection).
    void applyStationFilter(RStationFilter *filter, bool domainCheck, bool variableCheck);
    QByteArray *cruiseFilterFlags();
    // False when no cruise has the label or no flags were computed.
    bool isCruiseSelected(const QString &cruiseLabel) const;

    void writeCruiseReport(const QString &path) const;
    void writeVariableReport(const QString &path) const;

    RCollection *collection() const { return m_collection; }
    // Set only while a load runs.
    RProgress *progress() const { return m_progress; }

private:
    bool isNetCdfBacked() const;
    int loadNetCdf();

    RCollection *m_collection;
    RProgress *m_progress = nullptr;
};

// What an inventory build reads of each station, taken from the stations
// as they are written one after another into an empty collection, so that
// its inventory is filled from them instead of reading every station back.
class RWrittenStations
{
public:
    // For a collection of that many data variables.
    void reset(int variables);
    // The station just written; one that is not the next index in order
    // from 0 makes the record unusable.
    void add(const HUXStation &station);
    int count() const { return m_count; }
    bool isUsable() const { return m_usable; }

private:
    friend class RCollection;
    struct Entry
    {
        // In m_labels.
        int label = 0;
        int accessionNumber = -1;
        // Longitude, latitude, year, month, day, hour, minute, second.
        double roles[8] = {};
        int sampleCount = 0;
    };
    // The stations in blocks of a fixed count: a long import neither moves
    // what it recorded as the record grows nor zeroes counts that are
    // written right after.
    static constexpr int BlockStations = 1024;
    struct Block
    {
        std::unique_ptr<Entry[]> entries;
        // m_variables per station.
        std::unique_ptr<int[]> counts;
    };
    const Entry &entry(int i) const
    {
        return m_blocks[static_cast<size_t>(i / BlockStations)].entries[static_cast<size_t>(i % BlockStations)];
    }
    const int *varCounts(int i) const
    {
        return m_blocks[static_cast<size_t>(i / BlockStations)].counts.get()
               + static_cast<size_t>(i % BlockStations) * static_cast<size_t>(m_variables);
    }
    int m_variables = 0;
    bool m_usable = false;
    // The data file's magic counts as used.
    qint64 m_usedBytes = 6;
    int m_count = 0;
    std::vector<Block> m_blocks;
    // The cruise labels as they change from station to station.
    QVector<QString> m_labels;
};

#endif
