#ifndef RSTATIONMATCHCRITERIA_H
#define RSTATIONMATCHCRITERIA_H

#include <QList>
#include <QMap>
#include <QString>

class HUXStation;
class RCollection;

// The values of one station to look for among the stations of a collection,
// tested station by station through their headers (the duplicate search).
// Criteria whose value is given are on: texts when not empty, numbers when
// not -1e10. Longitudes are compared on the circle.
class RStationMatchCriteria
{
public:
    RStationMatchCriteria();

    void settings(bool *cruise, bool *station, bool *type, bool *edmo, bool *cdi, bool *time,
                  double *timeTolerance, bool *longitude, double *longitudeTolerance,
                  bool *latitude, double *latitudeTolerance) const;

    // The indices of the matching stations (the list is emptied first); the
    // count.
    int findStations(RCollection *collection, QList<int> *indices, const QString &cruise,
                     const QString &station, const QString &type, double time, double longitude,
                     double latitude);
    // 0 when the station (header read) matches, 1 when not, -1 when no search
    // is running.
    int matches(HUXStation *station) const;

private:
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
    RCollection *m_collection = nullptr;
    QString m_cruise;
    QString m_station;
    QString m_type;
    QString m_edmo;
    QString m_cdi;
    double m_longitude = -1e10;
    double m_latitude = -1e10;
    double m_time = -1e10;
};

#endif
