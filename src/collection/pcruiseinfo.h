#ifndef PCRUISEINFO_H
#define PCRUISEINFO_H

#include "huxdomain.h"

#include <QVector>

#include <cstdint>
#include <cstdio>

class HUXCollectionInventory;
class HUXCruiseInfo;
class HUXStation;
class QDataStream;

// What a station's header gives its cruise record and the inventory's
// tables, as the station model reads it: missing values as it gives them,
// the longitude in 0..360.
struct PStationEntry
{
    int index = -1;
    int accessionNumber = -1;
    double longitude = 0.0;
    double latitude = 0.0;
    double year = 0.0;
    double month = 0.0;
    double day = 0.0;
    double hour = 0.0;
    double minute = 0.0;
    double second = 0.0;
    int sampleCount = 0;
    // Samples of each data variable, for as many as the collection has.
    const int *varCounts = nullptr;
};

// The record behind a cruise summary. With an inventory it also fills and
// reads the inventory's per-station tables (day, time of day, position,
// sample count, availability bits, accession number); without one it only
// counts.
class PCruiseInfo
{
public:
    // Unset index and date limits.
    static constexpr int32_t UnsetMin = 2147483646;
    static constexpr int32_t UnsetMax = -2147483646;

    PCruiseInfo(HUXCruiseInfo *owner, HUXCollectionInventory *inventory);

    void clear();
    // Per-variable counts sized to the collection's data variables, all 0.
    void resizeCounts();
    void addStation(HUXStation *station);
    void addStation(const PStationEntry &entry);
    // The stations left; index range, dates and domain wait for recompute.
    int removeStation(HUXStation *station);
    void adjustCounts(int sampleDelta, const QVector<int> &varDeltas);
    void stationRemovedAt(int index);
    void merge(const PCruiseInfo &other);
    // Station count, dates and domain again from the inventory's tables.
    void recompute();

    // The cache-file form; false when the stream ran short or is damaged.
    bool read(QDataStream &in);
    void write(QDataStream &out) const;
    // One tab-separated report row, without a line end.
    void writeReportRow(FILE *file) const;

    // For inventories made without station headers: one record for every
    // station at once, then the stations' own entries.
    void initAllStations(int stations, int samplesPerVariable);
    void setStation(int index, int samples, double lon, double lat, double dayTime);

    int varSampleCount(int var) const;

    int32_t id = -1;
    int32_t firstStationIndex = UnsetMin;
    int32_t lastStationIndex = UnsetMax;
    int32_t firstDate = UnsetMin;
    int32_t lastDate = UnsetMax;
    int32_t stationCount = 0;
    int32_t sampleCount = 0;
    QVector<int32_t> varCounts;
    HUXDomain domain;
    HUXCruiseInfo *owner;
    HUXCollectionInventory *inventory;
};

#endif
