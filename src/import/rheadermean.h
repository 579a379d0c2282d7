#ifndef RHEADERMEAN_H
#define RHEADERMEAN_H

#include "rimportstation.h"

// The mean position and time of several station headers (for stations that
// an import merges into one).
class RHeaderMean
{
public:
    explicit RHeaderMean(const RImportStation::Header &header);

    void add(const RImportStation::Header &header);
    // The header's numbers become the means; the time of day only when a
    // header with a time was added.
    void assignTo(RImportStation::Header &header) const;

private:
    int m_hasTime = 0;
    int m_positionCount = 0;
    int m_dateCount = 0;
    double m_longitudeSum = 0.0;
    double m_latitudeSum = 0.0;
    double m_daySum = 0.0;
};

#endif
