/*
 * Maps list positions to station indices and asks the collection's inventory for sample counts
 * afresh at each call.
 */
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
    // A position past the end asks for station -1; a negative answer from the inventory counts as
    // 0.
    if (position >= 0)
        return qMax(0, inv->sampleCount(stationIndex(position)));
    int sum = 0;
    for (int station : m_stations)
        sum += qMax(0, inv->sampleCount(station));
    return sum;
}
