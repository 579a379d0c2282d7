#include "rheadermean.h"

#include "calendar.h"
#include "missingvalues.h"

RHeaderMean::RHeaderMean(const RImportStation::Header &header)
{
    add(header);
}

void RHeaderMean::add(const RImportStation::Header &header)
{
    bool withTime = false;
    const double day = header.dayNumber(&withTime);
    if (day != HUX::MissingValue) {
        if (withTime)
            m_hasTime = 1;
        m_daySum += day;
        ++m_dateCount;
    }
    if (header.longitude != HUX::MissingValue && header.latitude != HUX::MissingValue) {
        m_longitudeSum += header.longitude;
        m_latitudeSum += header.latitude;
        ++m_positionCount;
    }
}

void RHeaderMean::assignTo(RImportStation::Header &header) const
{
    header.resetNumbers();
    if (m_positionCount > 0) {
        header.longitude = m_longitudeSum / m_positionCount;
        header.latitude = m_latitudeSum / m_positionCount;
    }
    if (m_dateCount > 0) {
        int year, month, day, hour, minute;
        double seconds;
        dayNumberToDateTime(m_daySum / m_dateCount, year, month, day, hour, minute, seconds);
        header.year = year;
        header.month = month;
        header.day = day;
        if (m_hasTime == 1) {
            header.hour = hour;
            header.minute = minute;
            header.second = seconds;
        }
    }
}
