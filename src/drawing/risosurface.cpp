/*
 * Keeps a map of variables by id, each giving one value per station of a list, and the single
 * station buffer they all read through. The variables compute their own values and call back here:
 * loadStation() fills the buffer, and levelProfile() puts its samples on a common set of levels.
 * The buffer holds one station at a time, so the profiles stored in it are dropped before another
 * is read. A new sample filter or update() empties the buffer along with the value caches built
 * from it. The set owns its variables and deletes them on removal or replacement.
 */
#include "risosurface.h"

#include "huxsamplefilter.h"
#include "huxvariable.h"
#include "interpolation.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rgoodcovcriteria.h"
#include "risosurfacevar.h"
#include "rrecordbuffer.h"
#include "rstation.h"
#include "scales.h"
#include "statistics.h"
#include "textutils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr double Missing = HUX::MissingValue;

// A null pointer or a count of zero gives an empty vector, so callers test empty() instead of the
// pointer.
std::vector<double> copyOf(const double *p, int n)
{
    return p && n > 0 ? std::vector<double>(p, p + n) : std::vector<double>();
}

} // namespace

// reset() has to wait for the body: each variable it creates asks this set for stationCount()
// while sizing its cache, so m_stationList must be in place by then.
RIsoSurface::RIsoSurface(RCollection *collection, const RIsoStationList *stationList,
                         const RGeographicMap *map)
    : m_collection(collection),
      m_stationBuffer(std::make_unique<RStation>(collection, StationCapacity)),
      m_map(map),
      m_stationList(stationList)
{
    reset();
}

RIsoSurface::~RIsoSurface()
{
    remove(-1);
}

int RIsoSurface::stationCount() const
{
    return m_stationList ? std::max(0, m_stationList->stationCount()) : 0;
}

int RIsoSurface::stationAt(int position) const
{
    if (!m_stationList || position < 0 || position >= m_stationList->stationCount())
        return -1;
    return m_stationList->stationAt(position);
}

// The map is empty when the four coordinates are added, so they get the ids 0 to 3.
// removeInvalid() relies on this when it spares every id below m_builtInCount.
int RIsoSurface::reset()
{
    remove(-1);
    m_builtInCount = BuiltInCount;
    for (int id : {LongitudeId, LatitudeId, TimeId, DayOfYearId})
        add(new RIsoSurfaceVar(this, id, 0, Missing), HUX::MissingInt);
    return count();
}

int RIsoSurface::resetWithDefaults()
{
    reset();
    if (!m_collection)
        return count();
    // The primary variable serves as the surface and is skipped as data, but it still counts
    // towards wanted: with three numeric variables including the primary, wanted is 3 and two are
    // added. The surface value Missing asks for the first sample that has a value.
    const int primary = m_collection->primaryVarIndex();
    const QList<int> numeric = m_collection->numericVarIds();
    const int wanted = std::min(4, static_cast<int>(numeric.size()));
    int added = 0;
    for (int id : numeric) {
        if (added >= wanted)
            break;
        if (id == primary)
            continue;
        add(new RIsoSurfaceVar(this, id, primary, Missing), HUX::MissingInt);
        ++added;
    }
    return count();
}

// Takes ownership of v and returns the id it is stored under, or MissingInt for a null v. An id
// already in use has its old variable deleted, unless it is the same object.
int RIsoSurface::add(RIsoSurfaceVar *v, int id)
{
    if (!v)
        return HUX::MissingInt;
    // MissingInt asks for the lowest free id, so gaps are filled: with 0 to 3 and 5 in use the new
    // variable gets 4.
    if (id == HUX::MissingInt) {
        id = 0;
        while (m_variables.contains(id))
            ++id;
    }
    if (RIsoSurfaceVar *old = m_variables.value(id, nullptr)) {
        if (old != v)
            delete old;
    }
    m_variables.insert(id, v);
    return id;
}

// A negative id deletes all variables, the built-in ones included. The result is the number
// deleted, 0 for an unknown id.
int RIsoSurface::remove(int id)
{
    if (id < 0) {
        const int n = count();
        qDeleteAll(m_variables);
        m_variables.clear();
        return n;
    }
    RIsoSurfaceVar *v = m_variables.take(id);
    if (!v)
        return 0;
    delete v;
    return 1;
}

// The shared buffer is emptied even when one id is given, since loadStation() would otherwise
// return the samples it already holds. Cleared caches are allocated again on the next access to a
// value.
int RIsoSurface::update(int id)
{
    m_stationBuffer->clear();
    m_stationBuffer->auxiliaryBuffers()->clear();
    m_stationBuffer->setAuxiliarySampleCount(0);
    if (id < 0) {
        for (RIsoSurfaceVar *v : qAsConst(m_variables))
            v->clearCache();
        return count();
    }
    RIsoSurfaceVar *v = variable(id);
    if (!v)
        return 0;
    v->clearCache();
    return 1;
}

void RIsoSurface::invalidateStation(int position)
{
    for (RIsoSurfaceVar *v : qAsConst(m_variables))
        if (v->hasCache())
            v->invalidate(position);
}

// Both flags false gives an empty list. The ids come in ascending order, as do the entries of
// labels(), so the full lists match by position.
QList<int> RIsoSurface::ids(bool builtIn, bool data) const
{
    if (builtIn && data)
        return ids();
    QList<int> list;
    for (auto it = m_variables.cbegin(); it != m_variables.cend(); ++it) {
        const bool pseudo = (*it)->isPseudo();
        if ((pseudo && builtIn) || (!pseudo && data))
            list.append(it.key());
    }
    return list;
}

QStringList RIsoSurface::labels(bool plain) const
{
    QStringList list;
    for (const RIsoSurfaceVar *v : m_variables) {
        QString text = textCodesToUnicode(v->label(plain));
        if (plain)
            stripTextCodes(text);
        list.append(text);
    }
    return list;
}

void RIsoSurface::setCollection(RCollection *collection)
{
    m_collection = collection;
    // The buffer is bound to its collection and has to be replaced with it. The sample filter of
    // the old buffer is not handed on.
    m_stationBuffer = std::make_unique<RStation>(collection, StationCapacity);
    removeInvalid();
}

int RIsoSurface::removeInvalid()
{
    // Without a collection no id is known, so all variables beyond the built-in ones are removed.
    const QList<int> known = m_collection ? m_collection->variableIds(true, true) : QList<int>();
    QList<int> gone;
    for (auto it = m_variables.cbegin(); it != m_variables.cend(); ++it) {
        if (it.key() < m_builtInCount)
            continue;
        if (!known.contains((*it)->varId()) || !known.contains((*it)->surfaceVarId()))
            gone.append(it.key());
    }
    // Removal waits until the loop over the map is done, because taking an entry out would
    // invalidate the iterator.
    for (int id : gone)
        remove(id);
    return gone.size();
}

HUXSampleFilter RIsoSurface::sampleFilter() const
{
    return *m_stationBuffer->sampleFilter();
}

// Returns 1 when the filter changed and 0 when it was equal, in which case the caches are kept.
int RIsoSurface::setSampleFilter(const HUXSampleFilter &filter)
{
    if (*m_stationBuffer->sampleFilter() == filter)
        return 0;
    m_stationBuffer->clear();
    m_stationBuffer->setSampleFilter(filter);
    update(-1);
    return 1;
}

// Handles one station for many variables, so that data variables can share a single load of it. A
// null ids means all; values already computed are left alone.
void RIsoSurface::computeStation(int position, const QList<int> *ids)
{
    for (auto it = m_variables.cbegin(); it != m_variables.cend(); ++it)
        if (!ids || ids->contains(it.key()))
            (*it)->computeValue(position);
}

// Fills the pseudo variables from the inventory without loading station data. The result counts
// values and not variables: four variables over 10 stations give at most 40.
int RIsoSurface::computeMetaValues(int n, const int *stationIds)
{
    const RCollectionInventory *inventory = m_collection ? m_collection->inventory() : nullptr;
    if (!inventory || !inventory->isValid() || !stationIds || n <= 0)
        return 0;
    int present = 0;
    for (RIsoSurfaceVar *v : qAsConst(m_variables)) {
        if (!v->isPseudo())
            continue;
        // storeValue keeps to the length of the station list.
        const int m = std::min(n, stationCount());
        for (int i = 0; i < m; ++i) {
            const double value = v->pseudoValue(stationIds[i]);
            v->storeValue(i, stationIds[i], value);
            if (!HUX::isMissing(value))
                ++present;
        }
    }
    return present;
}

int RIsoSurface::computeFromGrid(int n, const int *stationIds, const QList<int> *ids)
{
    int filled = 0;
    for (auto it = m_variables.cbegin(); it != m_variables.cend(); ++it) {
        if ((*it)->isPseudo() || (ids && !ids->contains(it.key())))
            continue;
        // The result counts variables that could be filled from the grid; the others keep their
        // slots for computation station by station.
        if ((*it)->computeFromGrid(n, stationIds) > 0)
            ++filled;
    }
    return filled;
}

int RIsoSurface::loadStation(int station)
{
    if (!m_collection || station < 0)
        return 0;
    RStation *s = m_stationBuffer.get();
    // A station that came out empty is not taken as loaded and is read again on the next call.
    if (s->stationIndex() == station && s->sampleCount() > 0)
        return s->sampleCount();
    // The level profiles belong to the station that was loaded before.
    s->auxiliaryBuffers()->clear();
    s->setAuxiliarySampleCount(0);
    if (s->readData(station) != HUX::NoErr) {
        // A failed read may not leave samples behind that a later call would take for this
        // station.
        s->clear();
        return 0;
    }
    return s->sampleCount();
}

QVector<double> RIsoSurface::levelProfile(HUXVariable *var, double *spread)
{
    RStation *s = m_stationBuffer.get();
    HUXVariable *primary = m_collection ? m_collection->primaryVariable() : nullptr;
    const int samples = s->sampleCount();
    if (!var || !primary || samples <= 0)
        return QVector<double>();
    const int n = RIsoSurfaceVar::LevelCount;
    const int bytes = n * static_cast<int>(sizeof(double));
    RRecordBuffer *records = s->auxiliaryBuffers();
    QVector<double> out(n, Missing);
    if (const char *cached = records->find(var->id())) {
        // A record of another length is not used and the profile is computed anew. A cached
        // profile leaves spread untouched.
        if (records->recordLength(var->id()) == bytes) {
            std::memcpy(out.data(), cached, static_cast<size_t>(bytes));
            return out;
        }
    }

    // Copied at once: computing a derived variable may move the station's buffers.
    const std::vector<double> x = copyOf(s->varValues(primary, true), samples);
    const std::vector<double> y = copyOf(s->varValues(var, true), samples);
    if (x.empty() || y.empty())
        return QVector<double>();

    // The primary variable defines the levels, spaced between its smallest and largest value in
    // this station. Setting the auxiliary count here tells levelMethodValue() how many levels
    // there are.
    if (var->id() == primary->id()) {
        double lo = 0, hi = 0;
        if (minMaxOfValues(samples, x.data(), Missing, &lo, &hi) <= 0)
            return QVector<double>();
        s->setAuxiliarySampleCount(n);
        geometricPositions(out.data(), n, lo, hi, m_collection->gridSpacingRatio());
    } else {
        // Goes one call deep at most, since the primary variable takes the branch above. Its
        // profile is cached on the way, so further variables of the station share the same levels.
        const QVector<double> levels = levelProfile(primary, nullptr);
        if (levels.isEmpty())
            return QVector<double>();
        std::vector<double> quality(static_cast<size_t>(n), -Missing);
        double xMin = 0, xMax = 0;
        int first = -1, last = -2;
        if (interpolateProfile(samples, x.data(), y.data(), Missing, n, levels.constData(),
                               out.data(), quality.data(), &xMin, &xMax, &first, &last)
            != 0)
            return QVector<double>();
        if (spread)
            std::copy(quality.begin(), quality.end(), spread);
        // Levels are kept from one before first to one after last: first 5 and last 20 keep 4 to
        // 21, if their spread is within the limit. The loop stops before the last level because
        // allowedSpread() reads the level after the one it is given.
        const bool none = first < 0 || last < first;
        for (int i = 0; i + 1 < n; ++i) {
            if (none || i < first - 1 || i > last + 1
                || quality[static_cast<size_t>(i)] > allowedSpread(i, levels.constData()))
                out[i] = Missing;
        }
    }
    // When no record can be had the profile is still returned, and the next call computes it
    // again.
    if (char *record = records->append(var->id(), bytes))
        std::memcpy(record, out.constData(), static_cast<size_t>(bytes));
    return out;
}

// The limit is relative to the distance between this level and the next, so level + 1 must exist.
double RIsoSurface::allowedSpread(int level, const double *levels) const
{
    const int format = m_collection ? m_collection->formatCode() : 0;
    const RGoodCovCriteria *criteria = m_collection ? m_collection->goodCoverageCriteria() : nullptr;
    const double step = levels[level + 1] - levels[level];
    // Only the program's own formats carry gap criteria that fit their data.
    if ((format != 100 && format != 101 && format != 102) || !criteria || step == 0.0)
        return 1e10;
    const double m = (levels[level] + levels[level + 1]) / 2.0;
    // The share of the allowed gap grows with the magnitude of the mid-level m and is capped at 1.
    // Levels 90 and 110 give m = 100 and a share of 0.275; an allowed gap of 200 then yields 55 /
    // 20 = 2.75.
    return std::min(1.0, 0.2 + 0.0075 * std::sqrt(std::fabs(m))) * criteria->allowedGap(m) / step;
}
