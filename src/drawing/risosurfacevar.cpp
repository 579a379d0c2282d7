/*
 * Gives the value of one variable where another reaches a chosen level, for each position of a
 * station list, and caches the results. value() first aligns the slot with the list through
 * followStationList(), then computeValue() fills it if needed: coordinates come from the
 * inventory, data from the set's shared station buffer. Data go through valueAtSurface(), which
 * tries a near sample, then straight interpolation, then common levels. computeFromGrid() instead
 * fills the cache for many stations by reading whole levels from a netCDF file. Two marker values
 * keep slots that are missing apart from those not yet computed.
 */
#include "risosurfacevar.h"

#include "calendar.h"
#include "huxsamplefilter.h"
#include "huxvariable.h"
#include "interpolation.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rgeographicmap.h"
#include "risosurface.h"
#include "rnetcdffilereader.h"
#include "rstation.h"
#include "scales.h"
#include "statistics.h"

#include <QLatin1String>

#include <algorithm>
#include <cmath>

namespace {

constexpr double IsoVarMissing = HUX::MissingValue;
// A cache entry that has not been computed yet.
constexpr double NotComputed = 1e10;

std::vector<double> isoVarCopyOf(const double *p, int n)
{
    return p && n > 0 ? std::vector<double>(p, p + n) : std::vector<double>();
}

// The special level names, or an empty text for an ordinary number.
QString levelName(double value)
{
    // A missing surface value is a valid request here: it stands for the first sample with a
    // value.
    if (value == HUX::MissingValue)
        return QStringLiteral("first");
    if (value == HUX::LastValue)
        return QStringLiteral("last");
    if (value == HUX::MinimumValue)
        return QStringLiteral("minimum");
    if (value == HUX::MaximumValue)
        return QStringLiteral("maximum");
    return QString();
}

} // namespace

RIsoSurfaceVar::RIsoSurfaceVar(RIsoSurface *set, int varId, int surfaceVarId, double surfaceValue)
{
    setup(set, varId, surfaceVarId, surfaceValue);
}

// Copies the definition but no values or range, because the cache has to fit the station list of
// the new set.
RIsoSurfaceVar::RIsoSurfaceVar(const RIsoSurfaceVar &other, RIsoSurface *set)
{
    setup(set, other.m_varId, other.m_surfaceVarId, other.m_surfaceValue);
}

void RIsoSurfaceVar::setup(RIsoSurface *set, int varId, int surfaceVarId, double surfaceValue)
{
    m_set = set;
    m_varId = varId;
    m_surfaceVarId = surfaceVarId;
    m_surfaceValue = surfaceValue;
    // Comes last, since the cache is sized from the station count of m_set.
    allocateCache();
}

bool RIsoSurfaceVar::isPseudo() const
{
    return RIsoSurface::isPseudoId(m_varId);
}

void RIsoSurfaceVar::clearCache()
{
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<double>().swap(m_values);
    std::vector<int>().swap(m_stations);
    // These two values mark the range as unset, and extendRange() tests for exactly them.
    m_rangeMin = IsoVarMissing;
    m_rangeMax = NotComputed;
}

void RIsoSurfaceVar::allocateCache()
{
    clearCache();
    const int n = m_set ? m_set->stationCount() : 0;
    if (n > 0) {
        m_values.assign(static_cast<size_t>(n), NotComputed);
        // A station of -1 says the slot has not been tied to a station yet; followStationList()
        // enters the real one on first use.
        m_stations.assign(static_cast<size_t>(n), -1);
    }
}

// The station entry stays, so the slot is simply computed again on the next request. Positions
// outside the cache are ignored.
void RIsoSurfaceVar::invalidate(int position)
{
    if (position >= 0 && position < cacheSize())
        m_values[static_cast<size_t>(position)] = NotComputed;
}

// Must run before a slot is used, as the station list can change without notice. A list of another
// length discards the whole cache; with equal length only a slot whose station differs is reset.
// If the list 7, 9 becomes 7, 12, position 0 keeps its value and position 1 is computed again. The
// result is false when the position has no slot.
bool RIsoSurfaceVar::followStationList(int position)
{
    if (!m_set)
        return false;
    if (m_values.empty() || cacheSize() != m_set->stationCount())
        allocateCache();
    if (position < 0 || position >= cacheSize())
        return false;
    const auto at = static_cast<size_t>(position);
    const int station = m_set->stationAt(position);
    if (m_stations[at] != station) {
        m_stations[at] = station;
        m_values[at] = NotComputed;
    }
    return true;
}

void RIsoSurfaceVar::storeValue(int position, int station, double value)
{
    if (!followStationList(position))
        return;
    const auto at = static_cast<size_t>(position);
    // The value is tied to the station given by the caller. If the list has another station at
    // this position, the next access discards the value.
    m_stations[at] = station;
    m_values[at] = value;
}

// Reads without computing or repairing anything, so it can be const. A slot that is out of step
// with the list gives NotComputed, which callers must tell apart from a missing value.
double RIsoSurfaceVar::cachedValue(int position) const
{
    if (!m_set || position < 0 || position >= cacheSize()
        || cacheSize() != m_set->stationCount()
        || m_stations[static_cast<size_t>(position)] != m_set->stationAt(position))
        return NotComputed;
    return m_values[static_cast<size_t>(position)];
}

// Computes on first request and returns the cached result afterwards. A missing result is cached
// too, so a station without data is not loaded again each time.
double RIsoSurfaceVar::value(int position)
{
    if (!m_set || m_set->stationCount() <= 0)
        return IsoVarMissing;
    if (!followStationList(position))
        return IsoVarMissing;
    if (m_values[static_cast<size_t>(position)] == NotComputed)
        computeValue(position);
    return m_values[static_cast<size_t>(position)];
}

void RIsoSurfaceVar::computeValue(int position)
{
    if (!followStationList(position))
        return;
    // The reference points into m_values, so nothing called from stationValue() may reallocate
    // this cache. Loading stations and building profiles work on the set's buffer and leave it
    // alone.
    double &slot = m_values[static_cast<size_t>(position)];
    if (slot != NotComputed)
        return;
    // Every early way out below leaves the station missing.
    slot = IsoVarMissing;
    slot = stationValue(m_stations[static_cast<size_t>(position)]);
}

double RIsoSurfaceVar::stationValue(int station)
{
    RCollection *c = m_set->collection();
    if (!c)
        return IsoVarMissing;
    HUXVariable *var = isPseudo() ? nullptr : c->variable(m_varId);
    // An id the collection does not know also ends up here, and pseudoValue() answers it with
    // missing.
    if (!var)
        return pseudoValue(station);
    // The surface variable may be null. That is acceptable for the first and last sample, which do
    // not look at it.
    return dataValue(station, var, c->variable(m_surfaceVarId));
}

double RIsoSurfaceVar::pseudoValue(int station) const
{
    RCollection *c = m_set->collection();
    const RCollectionInventory *inventory = c ? c->inventory() : nullptr;
    if (!inventory || !inventory->isValid() || station < 0)
        return IsoVarMissing;
    switch (m_varId) {
    case RIsoSurface::LongitudeId: {
        const RGeographicMap *map = m_set->map();
        // The map's longitude limits go along so that the result follows the map's convention;
        // without a map no domain is given.
        const double domain[2] = {map ? map->lonMin() : 0.0, map ? map->lonMax() : 0.0};
        return inventory->stationLongitude(station, map ? domain : nullptr);
    }
    case RIsoSurface::LatitudeId:
        return inventory->stationLatitude(station);
    case RIsoSurface::TimeId:
        return inventory->stationTime(station);
    case RIsoSurface::DayOfYearId: {
        const double t = inventory->stationTime(station);
        // The missing marker must be caught before the conversion, which would turn it into a day
        // number.
        return HUX::isMissing(t) ? IsoVarMissing : static_cast<double>(dayOfYearOfDecimalYear(t));
    }
    default:
        return IsoVarMissing;
    }
}

double RIsoSurfaceVar::dataValue(int station, HUXVariable *var, HUXVariable *surface)
{
    if (station < 0)
        return IsoVarMissing;
    // The set keeps the last station loaded, so several variables asking for the same station in
    // turn cause one read.
    const int n = m_set->loadStation(station);
    if (n <= 0)
        return IsoVarMissing;
    // Copied: computing a derived variable may move the station's buffers.
    const std::vector<double> v = isoVarCopyOf(m_set->stationBuffer()->varValues(var, true), n);
    if (v.empty())
        return IsoVarMissing;
    return valueAtSurface(var, surface, v.data(), n);
}

// Expects n samples of the station now in the buffer, with n above zero because it is used as a
// divisor. The special levels are dealt with first, since their markers must not be taken for
// numbers to interpolate at.
double RIsoSurfaceVar::valueAtSurface(HUXVariable *var, HUXVariable *surface, const double *v,
                                      int n)
{
    const double s = m_surfaceValue;
    if (s == HUX::MissingValue) {
        const double *hit = std::find_if(v, v + n, [](double x) { return !HUX::isMissing(x); });
        return hit == v + n ? IsoVarMissing : *hit;
    }
    if (s == HUX::LastValue) {
        for (int i = n - 1; i >= 0; --i)
            if (!HUX::isMissing(v[i]))
                return v[i];
        return IsoVarMissing;
    }

    RStation *buffer = m_set->stationBuffer();
    // Fetched after the first and last cases have returned, so these work without a surface
    // variable. From here on an empty sv means there are no surface values.
    const std::vector<double> sv = surface ? isoVarCopyOf(buffer->varValues(surface, true), n)
                                           : std::vector<double>();
    if (s == HUX::MinimumValue || s == HUX::MaximumValue) {
        if (sv.empty())
            return IsoVarMissing;
        double meanAbsDiff = 0, lo = 0, hi = 0;
        int iMin = -1, iMax = -1;
        if (seriesExtremes(n, sv.data(), IsoVarMissing, &meanAbsDiff, &iMin, &lo, &iMax, &hi) <= 0)
            return IsoVarMissing;
        // An extreme at an end of the profile may lie beyond what was measured.
        const int at = s == HUX::MinimumValue ? iMin : iMax;
        // The test also covers an index of -1. With five samples an extreme counts at index 1 to
        // 3, and a profile of two samples or fewer gives no result. The value returned may itself
        // be missing.
        return at <= 0 || at >= n - 1 ? IsoVarMissing : v[at];
    }

    if (!sv.empty()) {
        // A measured value at a sample close to the surface is preferred to an interpolated one.
        // If the variable is missing there, the search goes on with interpolation.
        const int hit = indexOfNearValue(sv.data(), n, s, 0.1);
        if (hit != HUX::MissingInt && !HUX::isMissing(v[hit]))
            return v[hit];
    }
    const int present = static_cast<int>(
        std::count_if(v, v + n, [](double x) { return !HUX::isMissing(x); }));
    // A tenth of the samples missing is enough: of 50 samples, 5 missing count as gappy and 4 do
    // not.
    const bool gappy = static_cast<double>(n - present) / n >= 0.1;
    // Bottle casts are too coarse for straight interpolation between samples.
    const bool coarse = buffer->typeCode() == QLatin1String("B") && present < 101;
    // Straight interpolation needs surface values and a dense profile of the variable. Everything
    // else goes through the common levels, where values across wide gaps can be blanked.
    if (!sv.empty() && !gappy && !coarse)
        return interpolateAt(n, sv.data(), v, IsoVarMissing, s);
    return levelMethodValue(var, surface);
}

// Both variables are brought onto the same levels of the primary variable, which makes their
// profiles comparable index by index. The station must still be in the buffer. The spread values
// written to m_levelWork are not used here.
double RIsoSurfaceVar::levelMethodValue(HUXVariable *var, HUXVariable *surface)
{
    if (!surface)
        return IsoVarMissing;
    const QVector<double> V = m_set->levelProfile(var, m_levelWork);
    if (V.isEmpty())
        return IsoVarMissing;
    const QVector<double> S = m_set->levelProfile(surface, m_levelWork);
    if (S.isEmpty())
        return IsoVarMissing;
    // The auxiliary count is read after both profiles are built, because building the primary
    // variable's profile is what sets it.
    const int levels = std::min({m_set->stationBuffer()->auxiliarySampleCount(),
                                 static_cast<int>(V.size()), static_cast<int>(S.size())});
    const double s = m_surfaceValue;
    for (int i = 0; i + 1 < levels; ++i) {
        const double a = S[i], b = S[i + 1];
        // Equal surface values would divide by zero below, and a missing end leaves nothing to
        // interpolate.
        if (HUX::isMissing(a) || HUX::isMissing(b) || a == b || HUX::isMissing(V[i])
            || HUX::isMissing(V[i + 1]))
            continue;
        // The first interval containing s wins, whether the surface rises or falls along it. With
        // S from 10 to 20, V from 4 to 6 and s = 15, t is 0.5 and the result 5. Leaving out t = 1
        // assigns a shared level to the next interval, where t is 0.
        const double t = (s - a) / (b - a);
        if (t >= 0.0 && t < 1.0)
            return V[i] + t * (V[i + 1] - V[i]);
    }
    return IsoVarMissing;
}

// Returns the number of stations filled, or 0 when this way cannot serve the variable. The surface
// must be the primary variable, whose level values are the same for all stations in the grid, so
// that one level index fits them all.
int RIsoSurfaceVar::computeFromGrid(int n, const int *stationIds)
{
    RCollection *c = m_set ? m_set->collection() : nullptr;
    if (!c || !stationIds || n <= 0 || isPseudo() || m_surfaceVarId != c->primaryVarIndex()
        || !c->variable(m_varId))
        return 0;
    // The cast gives null when the collection has no reader of this kind, and such collections are
    // left to the computation by station.
    auto *reader = dynamic_cast<RNetCdfFileReader *>(c->netCdfReader());
    // Ragged arrays give every station its own levels: no level to read for all.
    if (!reader || reader->raggedMode() != 0)
        return 0;
    // A minimum or maximum has to be searched for in each station's samples and has no level index
    // that could be read for all.
    if (m_surfaceValue == HUX::MinimumValue || m_surfaceValue == HUX::MaximumValue)
        return 0;

    int primaryIndex = -1, levelCount = 0;
    double constant = IsoVarMissing;
    reader->getPrimaryVariable(&primaryIndex, &levelCount, &constant);
    RNcVariable *primary = reader->variable(primaryIndex);
    // The primary variable has to depend on a single dimension; otherwise its levels could differ
    // between stations.
    if (!primary || primary->ndims != 1 || levelCount < 1)
        return 0;
    if (!primary->values)
        reader->loadVariableValues(*primary);
    // Tested again because loading may have failed or delivered fewer values than there are
    // levels.
    if (!primary->values || primary->valueCount < levelCount)
        return 0;
    // Translates the collection's variable id into the file's own index; a variable without an
    // entry cannot be read from the file.
    const int fileVar = reader->varMap().value(m_varId, -1);
    if (!reader->variable(fileVar))
        return 0;

    // Has to come before the pointer to the values is taken below, since reallocating would leave
    // it dangling.
    if (m_values.empty() || cacheSize() != m_set->stationCount())
        allocateCache();
    n = std::min(n, cacheSize());
    if (n <= 0)
        return 0;
    double *out = m_values.data();
    // The values filled below belong to the stations they were read for.
    std::copy(stationIds, stationIds + n, m_stations.begin());
    const double *levels = primary->values;

    // Level k is read, and t is the share of the way to level k + 1. These starting values serve
    // the first level, and the last level also keeps t at 0, so one read is enough for either.
    int k = 0;
    double t = 0.0;
    if (m_surfaceValue == HUX::LastValue) {
        k = levelCount - 1;
    } else if (m_surfaceValue != HUX::MissingValue) {
        const double s = m_surfaceValue;
        k = findInterval(levels, levelCount, s);
        // A surface outside the levels makes these stations missing. The slots then count as
        // computed, although the result is 0.
        if (k < 0 || k >= levelCount) {
            std::fill(out, out + n, IsoVarMissing);
            return 0;
        }
        if (k < levelCount - 1) {
            t = (s - levels[k]) / (levels[k + 1] - levels[k]);
            // A surface practically on the upper level is moved to it, to spare a second read.
            // With levels 100 and 200, a surface of 199.95 gives t = 0.9995, which becomes level
            // 200 with t = -0.0005 and fails the test for a second read below.
            if (t > 0.999) {
                ++k;
                t -= 1.0;
            }
        }
    }

    // The set's own filter is applied, so that values from the grid agree with those computed
    // through the station buffer.
    const HUXSampleFilter filter = m_set->sampleFilter();
    reader->readFilteredLevelValues(fileVar, m_varId, k, n, stationIds, out, filter);
    if (t > 0.001 && k + 1 < levelCount) {
        // Starts out missing, so a station the reader does not write to cannot contribute a false
        // value.
        std::vector<double> next(static_cast<size_t>(n), IsoVarMissing);
        reader->readFilteredLevelValues(fileVar, m_varId, k + 1, n, stationIds, next.data(), filter);
        for (int i = 0; i < n; ++i) {
            const double b = next[static_cast<size_t>(i)];
            // Both levels must have a value. With t = 0.25, values of 8 and 12 give 6 + 3 = 9.
            out[i] = HUX::isMissing(out[i]) || HUX::isMissing(b) ? IsoVarMissing
                                                                 : (1.0 - t) * out[i] + t * b;
        }
    }
    return n;
}

// Computes the value if needed. A missing one gives an empty text, and a negative digits selects
// the number of decimals by variable.
QString RIsoSurfaceVar::valueText(int position, int digits)
{
    const double v = value(position);
    if (HUX::isMissing(v))
        return QString();
    int d = digits;
    if (d < 0) {
        switch (m_varId) {
        case RIsoSurface::LongitudeId:
        case RIsoSurface::LatitudeId:
        case RIsoSurface::TimeId:
            d = 3;
            break;
        case RIsoSurface::DayOfYearId:
            d = 0;
            break;
        default: {
            const RCollection *c = m_set ? m_set->collection() : nullptr;
            const HUXVariable *var = c && !isPseudo() ? c->variable(m_varId) : nullptr;
            // Data variables bring their own number of decimals; 3 applies when the variable
            // cannot be found.
            d = var ? var->significantDigits(0) : 3;
        }
        }
    }
    // The value follows the map's convention (0..360 on a map across the
    // date line); the dock shows a longitude in -180..180, as the station
    // dock's position does, whatever map the view has.
    double shown = v;
    // Changes the displayed number only and leaves the cache as it is: 200 is shown as -160 and
    // -190 as 170.
    if (m_varId == RIsoSurface::LongitudeId) {
        if (shown > 180.0)
            shown -= 360.0;
        else if (shown < -180.0)
            shown += 360.0;
    }
    return QStringLiteral("%1").arg(shown, 0, 'f', d, QLatin1Char(' '));
}

QString RIsoSurfaceVar::label(bool plain) const
{
    return labelFor(m_set ? m_set->collection() : nullptr, m_varId, m_surfaceVarId,
                    m_surfaceValue, plain);
}

// Needs no object, so a label can be made before a variable exists. The coordinates have fixed
// names and work without a collection; other ids give an empty text unless both variables are
// known.
QString RIsoSurfaceVar::labelFor(const RCollection *collection, int varId, int surfaceVarId,
                                 double surfaceValue, bool plain)
{
    switch (varId) {
    case RIsoSurface::LongitudeId:
        return QStringLiteral("Longitude");
    case RIsoSurface::LatitudeId:
        return QStringLiteral("Latitude");
    case RIsoSurface::TimeId:
        return QStringLiteral("Time [yr]");
    case RIsoSurface::DayOfYearId:
        return QStringLiteral("Day of Year");
    default:
        break;
    }
    const HUXVariable *var = collection ? collection->variable(varId) : nullptr;
    const HUXVariable *surface = collection ? collection->variable(surfaceVarId) : nullptr;
    if (!var || !surface)
        return QString();
    QString level = levelName(surfaceValue);
    // An ordinary level is written with the decimals of the surface variable, because it is a
    // value of that variable.
    if (level.isEmpty())
        level = QStringLiteral("%1").arg(surfaceValue, 0, 'f', surface->significantDigits(0));
    return var->label(plain) + QStringLiteral(" @ ") + surface->label(plain) + QLatin1Char('=')
           + level;
}

QString RIsoSurfaceVar::units(bool plain) const
{
    // Time must be handled before the general test for pseudo variables, which returns an empty
    // text for the others.
    if (m_varId == RIsoSurface::TimeId)
        return QStringLiteral("years since 0000-01-01");
    if (isPseudo())
        return QString();
    const RCollection *c = m_set ? m_set->collection() : nullptr;
    const HUXVariable *var = c ? c->variable(m_varId) : nullptr;
    return var ? var->units(plain) : QString();
}

// The two values may come in either order, and the range grows to include them: 2 to 8 extended by
// 10 and 5 becomes 2 to 10. An unset range takes over the values as they are.
void RIsoSurfaceVar::extendRange(double a, double b, bool niceLimits)
{
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    if (HUX::isMissing(m_rangeMin) || m_rangeMin > lo)
        m_rangeMin = lo;
    if (m_rangeMax == NotComputed || m_rangeMax < hi)
        m_rangeMax = hi;
    // Equal limits are moved apart before the axis scale is computed from them.
    widenDegenerateRange(&m_rangeMin, &m_rangeMax);
    if (niceLimits) {
        double start = 0, end = 0, firstMajor = 0, minorStep = 0, majorStep = 0;
        niceAxisScale(m_rangeMin, m_rangeMax, &start, &end, &firstMajor, &minorStep, &majorStep);
        // The rounded limits replace the exact ones, so later extensions start from the wider
        // range.
        m_rangeMin = start;
        m_rangeMax = end;
    }
}

// Counterpart of isoLevelFromText(). A named level survives the round trip exactly, while a number
// keeps just the digits shown: 12.3456 with two digits reads back as 12.35.
QString RIsoSurfaceVar::isoLevelText(double value, int digits)
{
    const QString name = levelName(value);
    return name.isEmpty() ? QStringLiteral("%1").arg(value, 0, 'f', digits, QLatin1Char(' '))
                          : name;
}

// The names must match exactly, including case. Text that is no finite number gives MissingValue,
// the same result as the name for the first sample.
double RIsoSurfaceVar::isoLevelFromText(const QString &text)
{
    if (text == QLatin1String("first"))
        return HUX::MissingValue;
    if (text == QLatin1String("last"))
        return HUX::LastValue;
    if (text == QLatin1String("minimum"))
        return HUX::MinimumValue;
    if (text == QLatin1String("maximum"))
        return HUX::MaximumValue;
    bool ok = false;
    const double v = text.toDouble(&ok);
    // "nan" and "inf" read as numbers but name no surface.
    return ok && std::isfinite(v) ? v : HUX::MissingValue;
}
