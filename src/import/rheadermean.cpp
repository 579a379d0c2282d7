/*
 * Collects station headers one at a time and writes their mean position and time into a header.
 * Longitudes and times are summed as offsets from the first valid one, which keeps the sums small
 * and lets longitudes wrap correctly. Positions and dates are counted separately, so a header
 * lacking one still contributes the other.
 */
#include "rheadermean.h"

#include "calendar.h"
#include "missingvalues.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

const double MsPerDay = 86400000.0;

} // namespace

RHeaderMean::RHeaderMean(const RImportStation::Header &header)
{
    add(header);
}

void RHeaderMean::add(const RImportStation::Header &header)
{
    // Taken from the first header added, even if that one has no position or date.
    if (!m_haveFlags) {
        std::copy(std::begin(header.flags), std::end(header.flags), std::begin(m_flags));
        m_haveFlags = true;
    }
    bool withTime = false;
    const double day = header.dayNumber(&withTime);
    if (day != HUX::MissingValue) {
        if (withTime)
            m_hasTime = 1;
        // Day numbers with a fraction are not exact in binary; rounding to
        // the millisecond first keeps 10:00 from coming back as 09:59:59.99.
        const qint64 ms = qint64(std::llround(day * MsPerDay));
        if (m_dateCount == 0)
            m_firstMs = ms;
        m_msOffsetSum += double(ms - m_firstMs);
        ++m_dateCount;
    }
    if (header.longitude != HUX::MissingValue && header.latitude != HUX::MissingValue) {
        if (m_positionCount == 0)
            m_firstLongitude = header.longitude;
        // fmod leaves a difference between -360 and 360, so one turn is enough to reach the
        // shorter way round. For 179 and then -179, -358 becomes 2 and the mean is 180.
        double d = std::fmod(header.longitude - m_firstLongitude, 360.0);
        if (d > 180.0)
            d -= 360.0;
        else if (d < -180.0)
            d += 360.0;
        m_longitudeOffsetSum += d;
        if (header.longitude > 180.0)
            m_eastRange = true;
        m_latitudeSum += header.latitude;
        ++m_positionCount;
    }
}

double RHeaderMean::longitude() const
{
    if (m_positionCount == 0)
        return HUX::MissingValue;
    double m = m_firstLongitude + m_longitudeOffsetSum / m_positionCount;
    if (m_eastRange) {
        m = std::fmod(m, 360.0);
        if (m < 0.0)
            m += 360.0;
    } else {
        // Folds into the range above -180 up to 180, so a mean of exactly -180 comes back as 180.
        m = std::fmod(m, 360.0);
        if (m > 180.0)
            m -= 360.0;
        else if (m <= -180.0)
            m += 360.0;
    }
    return m;
}

void RHeaderMean::assignTo(RImportStation::Header &header) const
{
    header.resetNumbers();
    if (m_haveFlags) {
        for (int i = RImportStation::LongitudeFlag; i <= RImportStation::SecondFlag; ++i)
            header.flags[i] = m_flags[i];
    }
    if (m_positionCount > 0) {
        header.longitude = longitude();
        header.latitude = m_latitudeSum / m_positionCount;
    }
    if (m_dateCount > 0) {
        const qint64 meanMs = m_firstMs + qint64(std::llround(m_msOffsetSum / m_dateCount));
        qint64 dayPart = meanMs / qint64(MsPerDay);
        qint64 msOfDay = meanMs % qint64(MsPerDay);
        // Integer division rounds toward zero, so a mean before day 0 needs a borrow: -1 ms
        // becomes day -1 with 86399999 ms.
        if (msOfDay < 0) {
            msOfDay += qint64(MsPerDay);
            --dayPart;
        }
        int year, month, day;
        dateFromAbsoluteDay(int(dayPart), year, month, day);
        header.year = year;
        header.month = month;
        header.day = day;
        if (m_hasTime == 1) {
            // For example, 37230500 ms gives 10 h, 20 min and 30.5 s.
            header.hour = int(msOfDay / 3600000);
            header.minute = int((msOfDay / 60000) % 60);
            header.second = double(msOfDay % 60000) / 1000.0;
        }
    }
}
