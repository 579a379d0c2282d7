#ifndef RHEADERMEAN_H
#define RHEADERMEAN_H

#include "rimportstation.h"

#include <QtGlobal>

// The mean position and time of several station headers (for stations that
// an import merges into one). Longitudes are averaged on the circle, so a
// cast drifting across the date line keeps its place; the mean time is kept
// to the millisecond, so equal times give back the very same time.
class RHeaderMean
{
public:
    RHeaderMean() = default;
    explicit RHeaderMean(const RImportStation::Header &header);

    void add(const RImportStation::Header &header);
    // The header's numbers become the means; the time of day only when a
    // header with a time was added.
    void assignTo(RImportStation::Header &header) const;

    // The mean longitude of the positions added so far: in -180..180, or in
    // 0..360 when a longitude above 180 was added; -1e10 without a position.
    double longitude() const;
    int positionCount() const { return m_positionCount; }

private:
    int m_hasTime = 0;
    int m_positionCount = 0;
    int m_dateCount = 0;
    double m_firstLongitude = 0.0;
    double m_longitudeOffsetSum = 0.0;
    bool m_eastRange = false;
    double m_latitudeSum = 0.0;
    // Whole milliseconds since day 0, summed exactly.
    qint64 m_firstMs = 0;
    double m_msOffsetSum = 0.0;
    // The quality flags of the first header: the station's position and
    // time keep the flags the file gave them.
    bool m_haveFlags = false;
    quint8 m_flags[RImportStation::HeaderFlagCount] = {};
};

#endif
