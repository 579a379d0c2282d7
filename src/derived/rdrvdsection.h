#ifndef RDRVDSECTION_H
#define RDRVDSECTION_H

// The section of a view's map as a SECTION_COORDINATE variable reads it:
// the section belongs to the map window, a layer above the derived
// variables, so it hands itself over through this interface (as the
// constructor's extra value, a pointer to this base) and stays owned by the
// window.
class RDrvdSection
{
public:
    virtual ~RDrvdSection() = default;

    // The coordinate along the section of the collection's station index,
    // -1e10 when the station is not in the section.
    virtual double stationCoordinate(int stationIndex) const = 0;
};

#endif
