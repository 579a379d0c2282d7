#ifndef RISOSTATIONLIST_H
#define RISOSTATIONLIST_H

// What the isosurface set needs of the map window: its list of shown
// stations, by position, each entry a collection station index.
class RIsoStationList
{
public:
    virtual ~RIsoStationList() = default;
    virtual int stationCount() const = 0;
    // -1 beyond the list.
    virtual int stationAt(int position) const = 0;
};

#endif
