#ifndef RSTATIONPOINTLIST_H
#define RSTATIONPOINTLIST_H

#include <QVector>

class RCollection;

// The station selection of a view: the indices of the stations it shows, in
// list order, with their sample counts from the collection's inventory.
class RStationPointList
{
public:
    explicit RStationPointList(RCollection *collection = nullptr);

    void setCollection(RCollection *collection) { m_collection = collection; }
    RCollection *collection() const { return m_collection; }

    void clear() { m_stations.clear(); }
    void append(int stationIndex) { m_stations.append(stationIndex); }
    void setStations(const QVector<int> &stations) { m_stations = stations; }
    const QVector<int> &stations() const { return m_stations; }
    int count() const { return m_stations.size(); }

    // -1 at or beyond the end of the list.
    int stationIndex(int position) const;
    // The inventory's sample count of the station at the position; -1 sums
    // over the list. 0 without a loaded inventory.
    int sampleCount(int position) const;

private:
    RCollection *m_collection;
    QVector<int> m_stations;
};

#endif
