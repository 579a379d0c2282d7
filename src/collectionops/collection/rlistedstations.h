#ifndef RLISTEDSTATIONS_H
#define RLISTEDSTATIONS_H

// The stations a view lists on its map, as the collection operations see
// them: collection station indices by list position, with their inventory
// sample counts. The map window's station point list implements it, so that
// the collection layer reads the list without depending on the views.
class RListedStations
{
public:
    virtual ~RListedStations() = default;

    virtual int count() const = 0;
    // The station index at the list position; -1 outside the list.
    virtual int stationIndex(int position) const = 0;
    // The inventory's sample count of the station at the position; -1 sums
    // over the list.
    virtual int sampleCount(int position) const = 0;
};

#endif
