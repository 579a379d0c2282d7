#include "rstationpointlist.h"

#include "rcollection.h"
#include "rcollectioninventory.h"

RStationPointList::RStationPointList(RCollection *collection) : m_collection(collection) {}

int RStationPointList::stationIndex(int position) const
{
    return position >= 0 && position < m_stations.size() ? m_stations.at(position) : -1;
}

int RStationPointList::sampleCount(int position) const
{
    const RCollectionInventory *inv = m_collection ? m_collection->inventory() : nullptr;
    if (!inv || !inv->isValid())
        return 0;
    if (position >= 0) {
        // Beyond the list there is no station; the inventory would answer
        // its total for the index -1.
        const int station = stationIndex(position);
        return station >= 0 ? qMax(0, inv->sampleCount(station)) : 0;
    }
    int sum = 0;
    for (int station : m_stations)
        sum += qMax(0, inv->sampleCount(station));
    return sum;
}
