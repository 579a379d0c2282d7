/*
 * Searches a collection for stations that fit given labels, time and position, reading each
 * station header from the collection as it goes. The search stores its arguments as the current
 * criteria, then runs the match test on one header after another and collects the indices that
 * pass. The criteria remain set afterwards and can be read back, but the collection is held just
 * for the duration of the search.
 */
#include "rstationmatchcriteria.h"

#include "calendar.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "stationmatching.h"

#include <cmath>

namespace {

bool present(double v)
{
    // The range limit keeps the int conversions in stationTime() defined.
    return !HUX::isMissing(v) && std::isfinite(v) && std::fabs(v) < 2147483647.0;
}

// Absolute day and day fraction; missing time parts count as 0.
double stationTime(const HUXStation &station)
{
    typedef HUXVariable V;
    const double year = station.metaValueByType(V::METAYEAR);
    const double month = station.metaValueByType(V::METAMONTH);
    const double day = station.metaValueByType(V::METADAY);
    // A date needs all three parts. Without them the time is missing, and a station under an
    // active time check is then rejected.
    if (!present(year) || !present(month) || !present(day))
        return HUX::MissingValue;
    const double hour = station.metaValueByType(V::METAHOUR);
    const double minute = station.metaValueByType(V::METAMINUTE);
    const double second = station.metaValueByType(V::METASECOND);
    return absoluteDay(int(year), int(month), int(day))
        + dayFraction(present(hour) ? int(hour) : 0, present(minute) ? int(minute) : 0,
                      present(second) ? second : 0.0);
}

} // namespace

RStationMatchCriteria::RStationMatchCriteria() = default;

void RStationMatchCriteria::settings(bool *cruise, bool *station, bool *type, bool *edmo,
                                     bool *cdi, bool *time, double *timeTolerance,
                                     bool *longitude, double *longitudeTolerance, bool *latitude,
                                     double *latitudeTolerance) const
{
    *cruise = m_checkCruise;
    *station = m_checkStation;
    *type = m_checkType;
    *edmo = m_checkEdmo;
    *cdi = m_checkCdi;
    *time = m_checkTime;
    *timeTolerance = m_timeTolerance;
    *longitude = m_checkLongitude;
    *longitudeTolerance = m_longitudeTolerance;
    *latitude = m_checkLatitude;
    *latitudeTolerance = m_latitudeTolerance;
}

// An empty text or a missing number switches its criterion off. The EDMO and CDI criteria are not
// touched here and apply as they stand. Earlier results in indices are dropped even when there is
// no collection.
int RStationMatchCriteria::findStations(RCollection *collection, QList<int> *indices,
                                        const QString &cruise, const QString &station,
                                        const QString &type, double time, double longitude,
                                        double latitude)
{
    indices->clear();
    m_cruise = cruise;
    m_station = station;
    m_type = type;
    m_checkCruise = !cruise.isEmpty();
    m_checkStation = !station.isEmpty();
    m_checkType = !type.isEmpty();
    m_longitude = longitude;
    m_checkLongitude = !HUX::isMissing(longitude);
    m_latitude = latitude;
    m_checkLatitude = !HUX::isMissing(latitude);
    m_time = time;
    m_checkTime = !HUX::isMissing(time);
    if (!collection)
        return 0;

    // matches() refuses to work without a collection, so this must be set before the loop; it is
    // reset afterwards so that no pointer outlives the search.
    m_collection = collection;
    HUXStation header(collection, RCollection::HeaderStationCapacity);
    const int n = collection->stationCount();
    for (int i = 0; i < n; ++i) {
        // A station whose header cannot be read is left out of the result.
        if (header.readHeader(i) == HUX::NoErr && matches(&header) == 0)
            indices->append(i);
    }
    m_collection = nullptr;
    return indices->size();
}

// Returns 0 for a match, 1 when a criterion fails and -1 when there is no collection or station.
// Callers must compare with 0, not treat the result as a truth value.
int RStationMatchCriteria::matches(HUXStation *station) const
{
    if (!m_collection || !station)
        return -1;
    if (m_checkLongitude) {
        const double lon = station->roleValue(3);
        // Both longitudes are in degrees, hence the period of 360: 359.98 and 0.03 lie 0.05 apart.
        // A station without a usable longitude fails.
        if (!present(lon) || circularLongitudeDistance(m_longitude, lon, 360.0) > m_longitudeTolerance)
            return 1;
    }
    if (m_checkLatitude) {
        const double lat = station->roleValue(4);
        if (!present(lat) || std::fabs(m_latitude - lat) > m_latitudeTolerance)
            return 1;
    }
    if (m_checkTime) {
        const double t = stationTime(*station);
        // The difference is in days, so a tolerance of 0.5 allows twelve hours either way.
        if (!present(t) || std::fabs(m_time - t) > m_timeTolerance)
            return 1;
    }
    // Texts must be equal character for character, including case; no aliases are applied here.
    if (m_checkCruise && station->roleValueText(0) != m_cruise)
        return 1;
    if (m_checkStation && station->roleValueText(1) != m_station)
        return 1;
    if (m_checkType && station->typeCode() != m_type)
        return 1;
    if (m_checkEdmo && station->metaValueTextByType(HUXVariable::METAEDMOCODE) != m_edmo)
        return 1;
    if (m_checkCdi && station->metaValueTextByType(HUXVariable::METALOCALCDIID) != m_cdi)
        return 1;
    return 0;
}
