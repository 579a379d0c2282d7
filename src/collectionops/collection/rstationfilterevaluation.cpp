// Whether one station, or the stations of one cruise, pass the station
// selection criteria. The cheap criteria run on the values the collection
// inventory keeps for every station; the station's header is read only for
// label, type and meta-variable criteria.

#include "rstationfilter.h"

#include "calendar.h"
#include "huxcollectioninventory.h"
#include "huxcruiseinfo.h"
#include "huxdomain.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "pcollectioninventory.h"
#include "planegeometry.h"
#include "pstation.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rmacro.h"
#include "rprojectorinterface.h"
#include "rstation.h"

namespace {

// Stored in place of a day or a time of day when a station has none. testTime must compare against
// them before doing arithmetic, since both are ordinary integers that would otherwise pass as very
// early dates or times.
constexpr int NoDay = -2147483646;
constexpr qint16 NoTime = -32768;
constexpr double TenthsOfMinutePerDay = 14400.0;

} // namespace

// Continues test() once the index range, cruise flag and rectangle have passed. The order runs
// from values already in memory to the header read in testHeader, so a station rejected early
// costs no read.
bool RStationFilter::testBeyondDomain(int index, double lon, double lat, int day, qint16 timeOfDay,
                                      const QVector<QBitArray> *availability,
                                      const quint8 *preselection) const
{
    if (m_polygonActive && !pointInPolygonRay(m_polygon, lon, lat))
        return false;
    if (m_timeCriteria && !testTime(day, timeOfDay))
        return false;
    if (m_required && !testRequired(index, availability))
        return false;
    // Without header criteria the header is needed only to match the cruise label. A preselection
    // has already settled that through the cruise's flag byte, and with all cruises active there
    // is nothing to match.
    if (!m_headerCriteria && (preselection || m_allCruises))
        return true;
    return testHeader(index)
           && (preselection || m_allCruises
               || matchesCruise(m_collection->workingStation()->roleValueText(PStation::CruiseRole)));
}

bool RStationFilter::testTime(int day, qint16 timeOfDay) const
{
    const bool hasDate = day != NoDay;
    const bool hasTime = timeOfDay != NoTime;
    if ((m_period || m_season) && !hasDate)
        return false;
    if (m_dayTime && !hasTime)
        return false;
    // A station with a date but no time counts as midnight. With a period starting at day 100.25,
    // such a station on day 100 gives t = 100.0 and is rejected.
    const double fraction = hasTime ? timeOfDay / TenthsOfMinutePerDay : 0.0;
    if (m_period) {
        const double t = day + fraction;
        if (m_periodStart > t || t > m_periodEnd)
            return false;
    }
    if (m_season) {
        int y = 0, m = 0, d = 0;
        dateFromAbsoluteDay(day, y, m, d);
        if (m < 1 || m > 12 || d < 1 || d > 31)
            return false;
        // The day is numbered within 2000 whatever the station's year, so all years share one
        // scale; as a leap year it has a number for February 29 too.
        double s = dayOfYear(2000, m, d) + fraction;
        if (m_seasonStart > s)
            s += m_seasonWrap;
        if (m_seasonStart > s || s > m_seasonWrap + m_seasonEnd)
            return false;
    }
    if (m_dayTime) {
        double f = fraction;
        // Handles windows running past midnight. With start 0.9167 (22:00), end 0.0833 (02:00) and
        // wrap 1, 01:00 gives 0.0417, moves to 1.0417 and passes the limit 1.0833, while noon
        // moves to 1.5 and fails. With wrap 0 this is a plain range test. The season above works
        // the same way in days.
        if (m_dayTimeStart > f)
            f += m_dayTimeWrap;
        if (m_dayTimeStart > f || f > m_dayTimeWrap + m_dayTimeEnd)
            return false;
    }
    return true;
}

bool RStationFilter::requiredExpressionPasses(const std::function<bool(int)> &present) const
{
    const HUXQualityFlagSet hux(HUXQualityFlagSet::HUX);
    // Inputs are numbered from 1 in list order, not by variable index: for the list 3, 7 the
    // presence of variable 3 goes to #1 and that of 7 to #2.
    for (int i = 0; i < m_requiredVars.size(); ++i)
        m_requiredExpression->setInputValue(i + 1, present(m_requiredVars.at(i)) ? 1.0 : 0.0, '1');
    quint8 flag = static_cast<quint8>(hux.missingValueFlag());
    const double result = m_requiredExpression->evaluate(&flag, HUX::MissingValue,
                                                         static_cast<quint8>(hux.goodFlag()),
                                                         static_cast<quint8>(hux.missingValueFlag()));
    return result != 0.0;
}

bool RStationFilter::testRequired(int index, const QVector<QBitArray> *availability) const
{
    // No availability table, a variable index outside it or a bit array too short for this station
    // all count as no data, so they fail the criterion instead of reading out of bounds.
    auto bit = [availability, index](int var) {
        return availability && var >= 0 && var < availability->size() && index < availability->at(var).size()
               && availability->at(var).testBit(index);
    };
    if (m_requiredExpression)
        return requiredExpressionPasses(bit);
    if (m_orLogic) {
        for (int var : m_requiredVars) {
            if (bit(var))
                return true;
        }
        return false;
    }
    for (int var : m_requiredVars) {
        if (!bit(var))
            return false;
    }
    return true;
}

bool RStationFilter::testLabel(const QString &label) const
{
    // Numeric labels compare by value, so "007" counts as 7, and a label that is not a whole
    // number, such as "12a", fails.
    if (m_numericLabels) {
        bool ok = false;
        const int n = label.toInt(&ok, 10);
        return ok && n >= m_firstLabelNumber && n <= m_lastLabelNumber;
    }
    // Text order alone would admit longer labels: "A10" sorts between "A1" and "A9", but with both
    // length limits at 2 it is rejected for its three characters.
    return label.compare(m_firstStationLabel) >= 0 && label.compare(m_lastStationLabel) <= 0
           && label.size() >= m_firstLabelLength && label.size() <= m_lastLabelLength;
}

// The steps that read the station's header. The cruise step after them
// reads it too, so it is loaded for that step as well: a station left in
// the working station by an earlier call would give another's cruise.
bool RStationFilter::testHeader(int index) const
{
    if (!m_collection)
        return false;
    RStation *station = m_collection->workingStation();
    if (!station)
        return false;
    // The header is read only if the working station holds another index. That object belongs to
    // the collection, so this const method can still change which station it holds.
    if (station->stationIndex() != index && station->readHeader(index) != HUX::NoErr)
        return false;
    for (const RMetaVarRange *r : m_metaRanges) {
        HUXVariable *var = m_collection->metaVariable(r->metaIndex);
        if (!var)
            return false;
        const double v = station->metaValue(var);
        // A value of exactly -1e10 is rejected even when the range's minimum is -1e10 and would
        // let it in.
        if (v == -Unset || r->minimum > v || v > r->maximum)
            return false;
    }
    for (const RMetaVarWildcards *w : m_metaWildcards) {
        HUXVariable *var = m_collection->metaVariable(w->metaIndex);
        if (!var)
            continue;
        const int id = w->indexedText ? station->metaPoolId(w->metaIndex) : -1;
        QString text;
        if (!w->allExact)
            text = w->indexedText ? m_collection->poolString(id) : station->valueText(var, 0);
        bool matched = false;
        // Patterns, expressions and pool ids are parallel lists. An empty expression marks a
        // pattern compared by pool id instead of text, which is why the text is not fetched when
        // allExact is set. One matching pattern is enough, but each entry needs its own match.
        for (int i = 0; i < w->patterns.size() && !matched; ++i) {
            const QRegExp &rx = w->expressions.at(i);
            matched = rx.isEmpty() ? w->poolIds.at(i) == id : rx.exactMatch(text);
        }
        if (!matched)
            return false;
    }
    if (m_type && station->roleValueText(PStation::TypeRole) != m_stationType)
        return false;
    if (m_labelRange && !testLabel(station->roleValueText(PStation::StationRole)))
        return false;
    return true;
}

// Collects for a single station the values that test() expects from its caller. The header is
// loaded first because the position comes from it.
bool RStationFilter::acceptsStation(int index, bool checkMap, const quint8 *preselection) const
{
    if (!m_collection)
        return false;
    RStation *station = m_collection->workingStation();
    if (!station)
        return false;
    if (station->stationIndex() != index && station->readHeader(index) != HUX::NoErr)
        return false;
    const double lon = station->longitude(m_projector, nullptr);
    const double lat = station->roleValue(PStation::LatitudeRole);
    const HUXCollectionInventory *inventory = m_collection->HUXCollection::inventory();
    int day = NoDay;
    qint16 time = NoTime;
    const QVector<QBitArray> *availability = nullptr;
    // For an index the inventory does not hold, day and time keep their "none" values and
    // availability stays null, so active time or required-variable criteria reject the station.
    if (inventory && inventory->record() && inventory->record()->isValidStation(index)) {
        if (const int *days = inventory->stationDays())
            day = days[index];
        // The unsigned storage is reinterpreted as signed: a stored 32768 becomes -32768, the
        // NoTime value.
        if (const quint16 *times = inventory->stationTimesOfDay())
            time = static_cast<qint16>(times[index]);
        availability = inventory->availabilityBits();
    }
    if (!test(index, lon, lat, day, time, availability, preselection))
        return false;
    return !checkMap || !m_projector || m_projector->isInside(lon, lat, 0.0);
}

void RStationFilter::preselectCruises(RCollectionInventory *applicationInventory, bool domainCheck,
                                      bool requiredCheck) const
{
    PCollectionInventory *record = applicationInventory ? applicationInventory->record() : nullptr;
    if (!record)
        return;
    // The flags are indexed by cruise id, so the array must reach the highest id, not the number
    // of cruises. Ids 0, 2 and 5 give six bytes, with 1, 3 and 4 left at 0.
    int size = 0;
    for (const HUXCruiseInfo *cruise : record->cruises)
        size = qMax(size, cruise->id() + 1);
    record->filterFlags = QByteArray(size, '\0');

    HUXDomain mapDomain;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    const bool haveMap = projectorRange(&x0, &x1, &y0, &y1);
    if (haveMap)
        mapDomain = HUXDomain(x0, x1, y0, y1);
    const bool required = requiredCheck && (!m_requiredVars.isEmpty() || m_requiredExpression);

    for (auto it = record->cruises.constBegin(); it != record->cruises.constEnd(); ++it) {
        const HUXCruiseInfo *cruise = it.value();
        bool pass = matchesCruise(it.key());
        // A cruise without a domain, or a projector without a usable range, skips this check and
        // stays selected.
        if (pass && domainCheck && haveMap && cruise->domain())
            pass = cruise->domain()->intersects(mapDomain);
        if (pass && required) {
            if (m_requiredExpression) {
                pass = requiredExpressionPasses(
                    [cruise](int var) { return cruise->varSampleCount(var) > 0; });
            } else if (m_orLogic) {
                bool any = false;
                for (int var : m_requiredVars)
                    any = any || cruise->varSampleCount(var) > 0;
                pass = any;
            } else {
                // Counts cover the whole cruise, so one with variable 3 at one station and 7 at
                // another passes although no station has both; testRequired then decides station
                // by station.
                for (int var : m_requiredVars)
                    pass = pass && cruise->varSampleCount(var) > 0;
            }
        }
        if (cruise->id() >= 0 && cruise->id() < size)
            record->filterFlags[cruise->id()] = pass ? 1 : 0;
    }
    record->cruiseFilterValid = true;
}

// The result points into the inventory's record, so the caller does not own it and the next
// preselectCruises call replaces its contents.
const QByteArray *RStationFilter::cruiseFilterFlags(const RCollectionInventory *inventory)
{
    PCollectionInventory *record = inventory ? inventory->record() : nullptr;
    return record && record->cruiseFilterValid ? &record->filterFlags : nullptr;
}

bool RStationFilter::isCruiseSelected(const RCollectionInventory *inventory, const QString &cruiseLabel)
{
    const QByteArray *flags = cruiseFilterFlags(inventory);
    const HUXCruiseInfo *cruise = inventory ? inventory->cruise(cruiseLabel) : nullptr;
    return flags && cruise && cruise->id() >= 0 && cruise->id() < flags->size()
           && flags->at(cruise->id()) != 0;
}
