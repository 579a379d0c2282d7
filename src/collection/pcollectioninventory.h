#ifndef PCOLLECTIONINVENTORY_H
#define PCOLLECTIONINVENTORY_H

#include "missingvalues.h"

#include <QBitArray>
#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QVector>

#include <cstdint>
#include <cstdio>
#include <functional>

class HUXCollection;
class HUXCollectionInventory;
class HUXCruiseInfo;
class HUXStation;
struct PStationEntry;

// The record behind a collection inventory: the cruise records and flat
// per-station tables, indexed by station, that answer questions about all
// stations without reading them, with the cache file that keeps them
// between sessions.
class PCollectionInventory
{
public:
    // Called with the station index at every 5000th station of a build.
    typedef std::function<void(int)> ProgressCallback;

    // Unknown table entries.
    static constexpr int32_t UnknownLatitude = -2147483646;
    static constexpr uint32_t UnknownLongitude = 0xFFFFFFFFu;
    static constexpr int32_t UnknownDay = -2147483646;
    static constexpr quint16 UnknownTime = 32768;

    static constexpr int32_t CacheMagic = 0x20766E69; // "inv "
    static constexpr int32_t CacheVersion = 13;

    PCollectionInventory(HUXCollectionInventory *owner, HUXCollection *collection);
    ~PCollectionInventory();

    PCollectionInventory(const PCollectionInventory &) = delete;
    PCollectionInventory &operator=(const PCollectionInventory &) = delete;

    // The cruise count.
    int build(const ProgressCallback &progress = ProgressCallback());
    // Tables for the stations and variables; without fill their entries are
    // left for a cache load to overwrite (availability bits then empty).
    bool allocate(int stations, int variables, bool fill = true);
    void release();
    // Files a ready record (replacing one of the same label) and merges it
    // into "All Cruises"; the inventory owns it.
    void addCruise(const QString &label, HUXCruiseInfo *info);
    // Files a station whose header is loaded under its cruise.
    void addStation(HUXStation *station);
    // Files a station under the cruise of that label from its header's
    // values (a writer that has them without reading the station back);
    // cruise, when given, is the record filed under the label, as the last
    // call answered it. Answers the station's cruise record.
    HUXCruiseInfo *addStation(const QString &label, const PStationEntry &entry,
                              HUXCruiseInfo *cruise = nullptr);
    // The end of a build once every station is in: the fill ratio from the
    // bytes the stations' blocks use (the data file's magic counted), the
    // record of all cruises, the sort ratio and the cache file.
    // Without save (a build in which a station's header did not read) no
    // cache file is written, now or later.
    void finishBuild(qint64 usedBytes, bool save = true);
    bool updateStationData(HUXStation *newStation, int index, HUXStation *oldStation);
    // cruiseRenamed: the old cruise label was replaced in all its stations
    // at once, so its record takes the new label (or joins the record that
    // already has it) instead of giving up this one station.
    bool updateStationHeader(HUXStation *newStation, int index, HUXStation *oldStation,
                             bool cruiseRenamed = false);
    // Gives the cruise record of one label the other; false when there is
    // no record of that label.
    bool renameCruise(const QString &from, const QString &to);
    void moveStationToEnd(int index, const QString &cruiseLabel);
    // None unless the filter flags are current.
    QByteArray *cruiseFilterFlags();
    bool isCacheFileValid() const;
    QDateTime cacheFileTime() const;
    int saveCacheFile(const QString &path);
    int loadCacheFile(const QString &path);
    // True when the collection is open for writing; a read-only session
    // writes and deletes no cache file.
    bool mayChangeCacheFile() const;
    void writeCruiseReport(const QString &path) const;
    void writeVariableReport(const QString &path) const;

    // The inventory file of the collection.
    QString cacheFilePath() const;
    // Number of stations and data variables the tables were made for.
    int tableStationCount() const { return m_stations; }
    int tableVariableCount() const { return m_variables; }
    bool isValidStation(int index) const { return index >= 0 && index < m_stations; }

    // Table entries of a station's values; missing values give the unknown
    // entries. Longitudes in 0..360 and latitudes in 1e-7 degree, the day as
    // an absolute day number, the time of day in tenths of a minute.
    static uint32_t longitudeEntry(double lon);
    static int32_t latitudeEntry(double lat);
    static int32_t dayEntry(double year, double month, double day);
    static quint16 timeOfDayEntry(double hour, double minute, double second);
    static double longitudeOf(uint32_t entry)
    {
        return entry == UnknownLongitude ? HUX::MissingValue : entry * 1e-7;
    }
    static double latitudeOf(int32_t entry)
    {
        return entry == UnknownLatitude ? HUX::MissingValue : entry * 1e-7;
    }

    HUXCollection *collection;
    bool dirty = false;
    bool built = false;
    // Built without every station: never written as the cache file.
    bool incomplete = false;
    bool cruiseFilterValid = false;
    double fillRatio = 1.0;
    double sortRatio = 1.0;
    int32_t *accessionNumbers = nullptr;
    QVector<QBitArray> availability;
    HUXCruiseInfo *allCruises = nullptr;
    int32_t *cruiseIds = nullptr;
    QByteArray filterFlags;
    int32_t *latitudes = nullptr;
    uint32_t *longitudes = nullptr;
    int32_t *days = nullptr;
    quint16 *timesOfDay = nullptr;
    int32_t *sampleCounts = nullptr;
    QMap<QString, HUXCruiseInfo *> cruises;
    HUXCollectionInventory *owner;
    int32_t lastCruiseId = -1;

private:
    void freeTables();
    bool readTables(QDataStream &in, bool withAccessionNumbers);
    void addTablePositionsToDomains();
    void writeTables(QDataStream &out, bool withAccessionNumbers) const;
    void writeReportHeader(FILE *file) const;

    int m_stations = 0;
    int m_variables = 0;
    // Every station table lies in this one block.
    void *m_tableBlock = nullptr;
};

#endif
