/*
 * Matches an imported station against the stored ones by running through parallel arrays indexed
 * by station number. The constructor settles which criteria apply and builds an array of keys for
 * those that the inventory does not hold in comparable form. A search first turns the imported
 * header into the same kind of keys, gives up early if an active criterion has no usable key, and
 * then keeps the stations that pass every active test. The key arrays are not refreshed after
 * construction, so a finder describes the collection as it was then.
 */
#include "rstationfinder.h"

#include "huxcruiseinfo.h"
#include "huxerror.h"
#include "huximportstation.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "pcollectioninventory.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rsettingsfile.h"
#include "stationmatching.h"
#include "textutils.h"

#include <QBitArray>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

const QString Group = QStringLiteral("Station Finder");

// Asks for at least one element, so an empty collection still gets a non-null array and null can
// only mean that the allocation failed. The elements are uninitialised for the number types used
// here; the caller must fill them.
template <typename T>
T *allocate(int n)
{
    T *p = new (std::nothrow) T[size_t(n > 0 ? n : 1)];
    if (!p)
        HUX::fail(HUX::OutOfMemory, QStringLiteral("Out of memory!"));
    return p;
}

bool present(double v)
{
    // The magnitude limit keeps a later conversion to int defined, since values outside the int
    // range must not be cast.
    return !HUX::isMissing(v) && std::isfinite(v) && std::fabs(v) < 2147483647.0;
}

quint8 firstLatin1(const QString &text)
{
    // The empty case is split off because at(0) needs a character to exist. Stored and imported
    // types both pass through here, so "Bottle" and "B" give the same key.
    return text.isEmpty() ? quint8(0) : quint8(text.at(0).toLatin1());
}

} // namespace

void RStationFinder::readSettings(const QString &path, bool *cruise, bool *station, bool *type,
                                  bool *edmo, bool *cdi, bool *time, double *timeTolerance,
                                  bool *longitude, double *longitudeTolerance, bool *latitude,
                                  double *latitudeTolerance, QMap<QString, QString> *aliases)
{
    *cruise = *station = *type = true;
    *edmo = *cdi = false;
    *time = *longitude = *latitude = true;
    *timeTolerance = 1.0;
    *longitudeTolerance = 0.1;
    *latitudeTolerance = 0.1;
    // Cleared before the group is looked up, so that entries the caller already had do not survive
    // when the file has no such group.
    aliases->clear();

    const RSettingsFile settings(path, nullptr, Group);
    if (!settings.hasGroup(Group))
        return;
    *cruise = settings.intValue(QStringLiteral("CheckCruiseLabel"), 1) != 0;
    *station = settings.intValue(QStringLiteral("CheckStationLabel"), 1) != 0;
    *type = settings.intValue(QStringLiteral("CheckStationType"), 1) != 0;
    *longitude = settings.intValue(QStringLiteral("CheckLongitude"), 1) != 0;
    *latitude = settings.intValue(QStringLiteral("CheckLatitude"), 1) != 0;
    *time = settings.intValue(QStringLiteral("CheckTime"), 1) != 0;
    *edmo = settings.intValue(QStringLiteral("CheckEdmoCode"), 0) != 0;
    *cdi = settings.intValue(QStringLiteral("CheckLocalCdiId"), 0) != 0;
    *longitudeTolerance = settings.doubleValue(QStringLiteral("LongitudeTolerance"), 0.1);
    *latitudeTolerance = settings.doubleValue(QStringLiteral("LatitudeTolerance"), 0.1);
    *timeTolerance = settings.doubleValue(QStringLiteral("TimeTolerance"), 1.0);

    QStringList from = settings.stringListValue(QStringLiteral("CruiseAliases"), QLatin1Char('|'));
    QStringList to = settings.stringListValue(QStringLiteral("Cruises"), QLatin1Char('|'));
    from.removeAll(QString());
    to.removeAll(QString());
    // The lists pair by position: entry i of the aliases is replaced by entry i of the cruises.
    // With unequal lengths the pairing is unknown, so the map stays empty. If an alias occurs
    // twice, the later entry wins.
    if (!from.isEmpty() && from.size() == to.size()) {
        for (int i = 0; i < from.size(); ++i)
            aliases->insert(from.at(i), to.at(i));
    }
}

void RStationFinder::writeSettings(const QString &path, bool cruise, bool station, bool type,
                                   bool edmo, bool cdi, bool time, double timeTolerance,
                                   bool longitude, double longitudeTolerance, bool latitude,
                                   double latitudeTolerance, QMap<QString, QString> aliases)
{
    RSettingsFile settings(path, nullptr, Group);
    settings.setGroup(Group);
    settings.setIntValue(QStringLiteral("CheckCruiseLabel"), cruise ? 1 : 0);
    settings.setIntValue(QStringLiteral("CheckStationLabel"), station ? 1 : 0);
    settings.setIntValue(QStringLiteral("CheckStationType"), type ? 1 : 0);
    settings.setIntValue(QStringLiteral("CheckLongitude"), longitude ? 1 : 0);
    settings.setIntValue(QStringLiteral("CheckLatitude"), latitude ? 1 : 0);
    settings.setIntValue(QStringLiteral("CheckTime"), time ? 1 : 0);
    settings.setIntValue(QStringLiteral("CheckEdmoCode"), edmo ? 1 : 0);
    settings.setIntValue(QStringLiteral("CheckLocalCdiId"), cdi ? 1 : 0);
    settings.setDoubleValue(QStringLiteral("LongitudeTolerance"), longitudeTolerance);
    settings.setDoubleValue(QStringLiteral("LatitudeTolerance"), latitudeTolerance);
    settings.setDoubleValue(QStringLiteral("TimeTolerance"), timeTolerance);
    // QMap returns keys() and values() in the same key order, so the two lists written here line
    // up by position, as readSettings() needs.
    settings.setStringListValue(QStringLiteral("CruiseAliases"), aliases.keys(), QLatin1Char('|'));
    settings.setStringListValue(QStringLiteral("Cruises"), aliases.values(), QLatin1Char('|'));
}

RStationFinder::RStationFinder(RCollection *collection, bool cdiMode)
    : m_collection(collection),
      m_inventory(collection ? collection->inventory() : nullptr),
      m_stationCount(collection ? collection->stationCount() : 0),
      m_cdiMode(cdiMode)
{
    // The settings file is not read in this mode. The tolerances keep their defaults, which has no
    // effect because the position and time checks are off.
    if (cdiMode) {
        m_checkCruise = m_checkStation = m_checkType = false;
        m_checkLongitude = m_checkLatitude = m_checkTime = false;
        m_checkEdmo = m_checkCdi = true;
    } else if (collection) {
        readSettings(collection->settingsFilePath(), &m_checkCruise, &m_checkStation,
                     &m_checkType, &m_checkEdmo, &m_checkCdi, &m_checkTime, &m_timeTolerance,
                     &m_checkLongitude, &m_longitudeTolerance, &m_checkLatitude,
                     &m_latitudeTolerance, &m_aliases);
    }
    // Must follow readSettings(), which may change the tolerances. The inventory's positions are
    // compared in units of 1e-7 degree, so 0.1 degree becomes 1000000.
    m_scaledLongitudeTolerance = m_longitudeTolerance * 1e7;
    m_scaledLatitudeTolerance = m_latitudeTolerance * 1e7;
    if (!collection)
        return;

    // A collection lacking the variable has nothing to compare, so the criterion is dropped here.
    // An ordinary search then goes on with the remaining criteria, while find() in CDI mode
    // returns 0.
    const int edmoIndex = metaIndexOfKind(collection, HUXVariable::METAEDMOCODE);
    HUXVariable *edmoVar = edmoIndex < 0 ? nullptr : collection->metaVariable(edmoIndex);
    if (!edmoVar)
        m_checkEdmo = false;
    if (metaIndexOfKind(collection, HUXVariable::METALOCALCDIID) < 0)
        m_checkCdi = false;

    const int n = m_stationCount;
    if (m_checkTime && m_inventory) {
        m_times = allocate<double>(n);
        const int *days = m_inventory->stationDays();
        const quint16 *times = m_inventory->stationTimesOfDay();
        // The test of m_times in the loop condition covers a failed allocation; the array then
        // stays null, which find() checks for.
        for (int i = 0; m_times && i < n; ++i) {
            if (!days || days[i] == PCollectionInventory::UnknownDay) {
                m_times[i] = HUX::MissingValue;
                continue;
            }
            m_times[i] = days[i];
            // The time of day counts 14400 steps per day, so 7200 adds 0.5. An unknown time adds
            // nothing and the station stands at the start of its day.
            if (times && times[i] != PCollectionInventory::UnknownTime)
                m_times[i] += times[i] / 14400.0;
        }
    }
    if (m_checkStation)
        m_labelHashes = allocate<quint64>(n);
    if (m_checkType)
        m_types = allocate<quint8>(n);
    if (m_checkCdi)
        m_cdiHashes = allocate<quint64>(n);
    if (m_checkEdmo)
        m_edmoCodes = allocate<int>(n);
    // The remaining keys come from the station headers. If none of these arrays exists, the pass
    // over all headers is skipped.
    if (!m_labelHashes && !m_types && !m_cdiHashes && !m_edmoCodes)
        return;

    // One buffer serves all stations; each readHeader() replaces its contents, so the keys must be
    // taken before the next round.
    HUXStation station(collection, RCollection::WorkingStationCapacity);
    for (int i = 0; i < n; ++i) {
        const bool read = station.readHeader(i) == HUX::NoErr;
        if (m_labelHashes)
            m_labelHashes[i] = read ? hashString64(station.metaValueTextByType(HUXVariable::METASTATION)) : 0;
        if (m_types)
            m_types[i] = read ? firstLatin1(station.metaValueTextByType(HUXVariable::METATYPE)) : 0;
        if (m_cdiHashes)
            m_cdiHashes[i] = read ? hashString64(station.metaValueTextByType(HUXVariable::METALOCALCDIID)) : 0;
        if (m_edmoCodes) {
            const double e = read ? station.metaValue(edmoVar) : HUX::MissingValue;
            // A missing or unusable code is stored as MissingInt, because the floating-point
            // missing value must not be cast to int.
            m_edmoCodes[i] = present(e) ? int(e) : HUX::MissingInt;
        }
    }
}

RStationFinder::~RStationFinder()
{
    // The arrays belong to this object. Those never allocated are still null, which delete[]
    // accepts.
    delete[] m_times;
    delete[] m_types;
    delete[] m_edmoCodes;
    delete[] m_labelHashes;
    delete[] m_cdiHashes;
}

// All active criteria must hold together. The early returns of 0 mean that no match can be
// decided, and they leave indices untouched.
int RStationFinder::find(HUXImportStation &station, int *indices, const QBitArray *excluded,
                         bool all)
{
    if (!m_collection || !indices || m_stationCount <= 0)
        return 0;
    // Without both keys a search by keys would have no criterion left and
    // take every station for the imported one.
    if (m_cdiMode && (!m_checkEdmo || !m_checkCdi))
        return 0;
    // A criterion whose keys could not be allocated would match everything.
    if ((m_checkTime && !m_times) || (m_checkStation && !m_labelHashes)
        || (m_checkType && !m_types) || (m_checkCdi && !m_cdiHashes)
        || (m_checkEdmo && !m_edmoCodes))
        return 0;
    const HUXImportStation::HeaderFields &header = station.header();

    QString cruiseLabel = header.cruise;
    // Only an exact alias is replaced, and only once: the result is not looked up again. A label
    // without an alias is used as it is.
    const auto alias = m_aliases.constFind(cruiseLabel);
    if (alias != m_aliases.constEnd())
        cruiseLabel = alias.value();
    HUXCruiseInfo *cruise = m_inventory ? m_inventory->cruise(cruiseLabel) : nullptr;
    const int cruiseId = cruise ? cruise->id() : -1;
    // No stored station can belong to a cruise that the inventory does not know. The test also
    // guards the use of the cruise pointer further down.
    if (m_checkCruise && !cruise)
        return 0;

    const MatchKeys keys = importStationKeys(station, m_collection);
    // From here on, an imported station lacking a value for an active criterion matches nothing;
    // skipping the criterion instead would pair it with unrelated stations.
    if (m_checkTime && !present(keys.time))
        return 0;
    if ((m_checkEdmo && !keys.hasEdmo) || (m_checkCdi && !keys.hasCdi))
        return 0;
    if ((m_checkLongitude && !present(header.longitude))
        || (m_checkLatitude && !present(header.latitude)))
        return 0;
    if ((m_checkLongitude || m_checkLatitude || m_checkCruise) && !m_inventory)
        return 0;

    const double lonKey = longitudeKey(header.longitude);
    const double latKey = header.latitude * 1e7;
    // The stored hashes were taken from text read back from the collection, so the imported label
    // goes through storedMetaText() before it is hashed.
    const quint64 labelHash =
        hashString64(storedMetaText(m_collection, HUXVariable::METASTATION, header.station));
    const quint8 typeKey = firstLatin1(header.type);

    int first = 0;
    int last = m_stationCount - 1;
    if (m_checkCruise) {
        // The cruise's first and last index narrow the scan and are clamped to the arrays. The
        // cruise id is still compared for each station in that span.
        first = std::max(0, cruise->firstStationIndex());
        last = std::min(last, cruise->lastStationIndex());
    }
    const int *cruiseIds = m_inventory ? m_inventory->stationCruiseIds() : nullptr;
    const unsigned int *lons = m_inventory ? m_inventory->stationLongitudes() : nullptr;
    const int *lats = m_inventory ? m_inventory->stationLatitudes() : nullptr;

    int found = 0;
    for (int i = first; i <= last; ++i) {
        // The bit array may be shorter than the station count; stations beyond its end count as
        // not excluded, and testBit() is not called out of range.
        if (excluded && i < excluded->size() && excluded->testBit(i))
            continue;
        if (m_checkCruise && (!cruiseIds || cruiseIds[i] != cruiseId))
            continue;
        // An unknown stored longitude fails the test. A distance equal to the tolerance passes, as
        // for latitude and time.
        if (m_checkLongitude
            && (!lons || lons[i] == PCollectionInventory::UnknownLongitude
                || circularLongitudeDistance(lonKey, double(lons[i]))
                    > m_scaledLongitudeTolerance))
            continue;
        if (m_checkLatitude
            && (!lats || lats[i] == PCollectionInventory::UnknownLatitude
                || std::fabs(latKey - double(lats[i])) > m_scaledLatitudeTolerance))
            continue;
        // With a tolerance of 1.0, an imported time of 100.5 accepts stored times from 99.5 to
        // 101.5.
        if (m_checkTime
            && (HUX::isMissing(m_times[i]) || std::fabs(keys.time - m_times[i]) > m_timeTolerance))
            continue;
        if (m_checkStation && m_labelHashes[i] != labelHash)
            continue;
        if (m_checkType && m_types[i] != typeKey)
            continue;
        if (m_checkCdi && m_cdiHashes[i] != keys.cdiHash)
            continue;
        if (m_checkEdmo && m_edmoCodes[i] != keys.edmo)
            continue;
        // found never exceeds the number of stations scanned, which is why stationCount() entries
        // are enough.
        indices[found++] = i;
        if (!all)
            break;
    }
    return found;
}

// Takes finished keys and ignores the other criteria. Both arrays must exist, so both checks must
// have been active at construction; otherwise the result is 0. It does not stop at the first
// match, so indices needs room for stationCount() entries.
int RStationFinder::findByCdi(quint64 cdiHash, int edmo, int *indices,
                              const QBitArray *excluded) const
{
    if (!m_cdiHashes || !m_edmoCodes || !indices)
        return 0;
    int found = 0;
    for (int i = 0; i < m_stationCount; ++i) {
        if (excluded && i < excluded->size() && excluded->testBit(i))
            continue;
        if (m_cdiHashes[i] == cdiHash && m_edmoCodes[i] == edmo)
            indices[found++] = i;
    }
    return found;
}
