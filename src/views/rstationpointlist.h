#ifndef RSTATIONPOINTLIST_H
#define RSTATIONPOINTLIST_H

#include "risostationlist.h"
#include "rlistedstations.h"
#include "rscreenpointlist.h"
#include "rtextalignment.h"

#include <QPoint>
#include <QVector>

class RStationMap;

// The stations the map window drew, in drawing order: where each mark was
// drawn (the base's device points) and, parallel to them, its collection
// station index. Clicks on the map pick the nearest of them; the collection
// operations and the data windows read the list through the interfaces.
// x, y and stationIds always have the same length.
class RStationPointList : public RScreenPointList, public RListedStations, public RIsoStationList
{
public:
    // Lists beyond this length are refused before anything is allocated.
    static constexpr int MaxPoints = 100000000;

    explicit RStationPointList(int capacity = 0, RStationMap *owner = nullptr);
    ~RStationPointList() override = default;

    RStationMap *owner() const { return m_owner; }
    void setOwner(RStationMap *owner) { m_owner = owner; }

    // On all three vectors alike. false, with the detail recorded and the
    // list unchanged, for a negative size, one beyond MaxPoints or a failed
    // allocation.
    bool reserve(int n);
    bool resize(int n);
    void squeeze();
    void clear();
    // Appends a station drawn at the device position, clamped to the range
    // that positions are kept in; false when the list is full.
    bool append(double deviceX, double deviceY, int stationId);

    // The station index of entry i; -1 outside the list.
    int stationId(int i) const { return stationIds.value(i, -1); }
    // The first entry of the station; -1 when it is not listed.
    int indexOfStation(int stationId) const;

    // RListedStations
    int count() const override { return stationIds.size(); }
    int stationIndex(int position) const override { return stationId(position); }
    // -1 gives the sum over the listed stations, an entry its station's
    // count, any other index the inventory's answer for -1 (the collection's
    // total). 0 without an owner or a loaded inventory.
    int sampleCount(int index) const override;

    // RIsoStationList
    int stationCount() const override { return count(); }
    int stationAt(int position) const override { return stationId(position); }

    // A station moved from one collection index to another.
    void renumber(int from, int to);
    // The id a station index becomes when the collection moves the station
    // at from to the index to: the moved station takes to, and those in
    // between close the gap it leaves.
    static int renumberedId(int id, int from, int to);

    // Where the label of the station goes for a click at the device point:
    // on the side of the station mark that faces the click; code 5 for a
    // station that is not listed.
    RTextAlignment labelAlignment(int stationId, QPoint click) const;

    QVector<int> stationIds;

private:
    static bool checkSize(int n);

    RStationMap *m_owner;
};

#endif
