#ifndef RSTATIONFINDER_H
#define RSTATIONFINDER_H

#include <QMap>
#include <QString>
#include <QtGlobal>

class HUXImportStation;
class QBitArray;
class RCollection;
class RCollectionInventory;

// Finds the stations of a collection that are the same station as an
// imported one. Made once per import for the target collection: the keys of
// every stored station (time, type character, EDMO code, label and
// LOCAL_CDI_ID hashes) are taken at construction, so that each imported
// station is matched by array scans over the inventory. The criteria are
// the collection's, group "Station Finder" of its settings file.
// Longitudes are compared on the circle: 359.95 and 0.02 lie 0.07 degrees
// apart.
class RStationFinder
{
public:
    // Every output takes its default first; keys absent keep it.
    static void readSettings(const QString &path, bool *cruise, bool *station, bool *type,
                             bool *edmo, bool *cdi, bool *time, double *timeTolerance,
                             bool *longitude, double *longitudeTolerance, bool *latitude,
                             double *latitudeTolerance, QMap<QString, QString> *aliases);
    static void writeSettings(const QString &path, bool cruise, bool station, bool type,
                              bool edmo, bool cdi, bool time, double timeTolerance,
                              bool longitude, double longitudeTolerance, bool latitude,
                              double latitudeTolerance, QMap<QString, QString> aliases);

    // In CDI mode only the EDMO code and LOCAL_CDI_ID are compared; a
    // collection without either meta variable then matches nothing.
    RStationFinder(RCollection *collection, bool cdiMode);
    ~RStationFinder();

    RStationFinder(const RStationFinder &) = delete;
    RStationFinder &operator=(const RStationFinder &) = delete;

    int stationCount() const { return m_stationCount; }

    // The imported station is a buffer made for the collection's variable
    // set, so its meta slots are the collection's meta indices. Writes the
    // matching station indices in index order into indices, which must hold
    // stationCount() entries; without all, stops at the first. Stations set
    // in excluded (may be null) are skipped. The number written.
    int find(HUXImportStation &station, int *indices, const QBitArray *excluded, bool all);
    int findByCdi(quint64 cdiHash, int edmo, int *indices, const QBitArray *excluded) const;

private:
    RCollection *m_collection = nullptr;
    RCollectionInventory *m_inventory = nullptr;
    int m_stationCount = 0;
    bool m_cdiMode = false;
    double *m_times = nullptr;
    quint8 *m_types = nullptr;
    int *m_edmoCodes = nullptr;
    quint64 *m_labelHashes = nullptr;
    quint64 *m_cdiHashes = nullptr;
    bool m_checkCruise = true;
    bool m_checkStation = true;
    bool m_checkType = true;
    bool m_checkLongitude = true;
    bool m_checkLatitude = true;
    bool m_checkTime = true;
    bool m_checkEdmo = false;
    bool m_checkCdi = false;
    double m_longitudeTolerance = 0.1;
    double m_latitudeTolerance = 0.1;
    double m_timeTolerance = 1.0;
    QMap<QString, QString> m_aliases;
    double m_scaledLongitudeTolerance = 0.1 * 1e7;
    double m_scaledLatitudeTolerance = 0.1 * 1e7;
};

#endif
