// The collection emulated over a netCDF file: the primary variable and its
// lead dimensions give the samples of a station, the other dimensions of the
// station-count variable number the stations in mixed radix (the first one
// varies slowest), and CF contiguous ragged arrays give each station its own
// run of samples.

#include "rnetcdffilereader.h"

#include "calendar.h"
#include "geodesy.h"
#include "huxcollection.h"
#include "huxqualityflagset.h"
#include "huxsamplefilter.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "floatsamples.h"
#include "missingvalues.h"
#include "ncreading.h"
#include "pcollection.h"
#include "pstation.h"
#include "rcollection.h"
#include "rimporter.h"
#include "rimportstation.h"
#include "rimportvariable.h"
#include "rvarassociation.h"
#include "textutils.h"
#include "typedvalues.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUrl>
#include <netcdf.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Maps netCDF dimensions and variables onto numbered stations and fills station records from them.
// The primary variable comes first, because it marks the lead dimensions; setUpEmulation then maps
// collection variables to netCDF variables and ends in updateStationCount, which works out the
// station dimensions and their divisors. selectStation turns a station number into a fixedIndex on
// the dimensions, and readStationRecord, stationPosition and stationTime read at that selection,
// so it has to run before them. stationSummaries does the same arithmetic for a run of stations
// without selecting them where the values are in memory. Missing numbers are -1e10 throughout.
constexpr int64_t IntLimit = INT_MAX;
// Longest text of a char variable the emulation takes: its length comes
// from a dimension of the file, and a damaged header must not size a huge
// buffer or an overflowing byte length.
constexpr int MaxTextLength = 1 << 20;

// Products of lengths saturate instead of wrapping: any count above the int
// range is refused by the callers anyway.
int64_t saturatingProduct(int64_t a, int64_t b)
{
    // A dimension of length 0 makes the whole product 0, so a layout over an empty axis has no
    // stations.
    if (a <= 0 || b <= 0)
        return 0;
    // The test divides instead of multiplying, since a signed overflow is undefined. With a = 2^40
    // and b = 2^30 the quotient is 2^33 - 1, a is larger, and the result is INT64_MAX.
    if (a > INT64_MAX / b)
        return INT64_MAX;
    return a * b;
}

// Clips the upper end alone; the counts passed in are not negative. INT_MAX as a result can mean
// "more than that", so code that must refuse too many stations looks at the 64-bit count, as
// updateStationCount does.
int clampToInt(int64_t n)
{
    return n > IntLimit ? INT_MAX : static_cast<int>(n);
}

// X and Y number stations even when they are lead dimensions; Z and T do so unless the primary
// variable runs along them. For temp(time, depth, lat, lon) with depth as the primary axis, time,
// lat and lon number the stations and depth gives the samples. Dimensions of other roles do not
// multiply the station count.
bool isStationDimension(const RNcDimension &d)
{
    return d.role == RNcDimension::X || d.role == RNcDimension::Y
           || ((d.role == RNcDimension::Z || d.role == RNcDimension::T) && !d.isLeadDim);
}

// Number of indices strtIDX, strtIDX + incIDX, ... up to endIDX.
int64_t subsetLength(const RNcDimension &d)
{
    // An empty subset, or a step below 1 that would divide by zero below, has no indices.
    if (d.endIDX < d.strtIDX || d.incIDX < 1)
        return 0;
    // Both ends count: 2 to 11 in steps of 3 gives 9 / 3 + 1 = 4 indices (2, 5, 8, 11), and 2 to
    // 10 gives 8 / 3 + 1 = 3.
    return (d.endIDX - d.strtIDX) / d.incIDX + 1;
}

// The count value of instance i of a count variable (its values are loaded
// by the ragged-array analysis); -1 when there is none.
int64_t raggedCount(const RNcVariable &count, int64_t i)
{
    // Values that were not loaded and an instance outside them give -1, which selectStation turns
    // into a station without samples.
    if (!count.values || i < 0 || i >= count.valueCount)
        return -1;
    const double v = count.values[i];
    // The upper bound lies just below 2^63 (about 9.22e18), so the cast that follows stays
    // defined. A count of 0 is valid and differs from -1.
    if (HUX::isMissing(v) || !std::isfinite(v) || v < 0 || v > 9.0e18)
        return -1;
    return static_cast<int64_t>(v);
}

// One value of a netCDF-4 string variable at the hyperslab's start.
QString stringAt(int ncid, const RNcVariable &var, const RNcHyperslab &h, int total)
{
    // The caller passes the value count of the hyperslab as total; below 1 there is nothing to
    // read. The test of ndims keeps the loop within the two fixed arrays.
    if (total < 1 || ncid < 0 || var.isIndexVariable || var.ndims > RNcVariable::MaxDims)
        return QString();
    size_t start[RNcVariable::MaxDims];
    size_t count[RNcVariable::MaxDims];
    for (int i = 0; i < var.ndims; ++i) {
        // A negative start would become a huge number as size_t, so it is taken as 0. The counts
        // are all 1, so exactly one string comes back.
        start[i] = static_cast<size_t>(std::max<int64_t>(h.start[i], 0));
        count[i] = 1;
    }
    char *text = nullptr;
    if (nc_get_vara_string(ncid, var.varid, start, count, &text) != NC_NOERR)
        return QString();
    const QString out = text ? ncText(text) : QString();
    // The library allocated the string, so it goes back through the library's own call, after
    // ncText has made the QString from it.
    nc_free_string(1, &text);
    return out;
}

} // namespace

QString RNetCdfFileReader::variableName(const RNcVariable &var)
{
    return ncVariableName(var.name, var.long_name);
}

QString RNetCdfFileReader::variableLabel(const RNcVariable &var)
{
    return ncVariableLabel(var.name, var.long_name, var.units);
}

QString RNetCdfFileReader::variableComment(const RNcVariable &var)
{
    return ncVariableDescription(var.name, var.long_name, var.comment, var.conventions);
}

// Any of the three pointers may be null. The index is -1 or -2 when no variable of the file is
// primary, so it must not be used as a position in m_variables unchecked.
void RNetCdfFileReader::getPrimaryVariable(int *varIndex, int *length, double *value) const
{
    if (varIndex)
        *varIndex = m_primaryVarID;
    if (length)
        *length = m_primaryVarLength;
    if (value)
        *value = m_dmyPrimaryVarVal;
}

// Makes all dimensions of the variable lead dimensions and takes the product of their subset
// lengths as the sample count: a variable over time (10) and depth (50) gives 500 samples. An
// unknown index returns false and leaves the former choice in place. The result follows d->length,
// so it has to be called again after a subset changes, as autoSetUpEmulation does after thinning.
bool RNetCdfFileReader::selectPrimaryVariable(int varIndex)
{
    RNcVariable *var = variable(varIndex);
    if (!var)
        return false;
    // The marks of the former primary variable go first; a Z or T dimension still marked would
    // drop out of the station numbering.
    for (RNcDimension *d : qAsConst(m_dimensions))
        d->isLeadDim = 0;
    m_primaryVar = var;
    m_primaryVarID = varIndex;
    m_dmyPrimaryVarVal = -1e10;
    // A count variable for the first dimension is what later makes the emulation ragged; without
    // one raggedInstanceDimension gives -1 and the grid rule applies.
    m_primaryCountVar = var->ndims > 0 ? raggedCountVariable(var->dimIds[0]) : nullptr;
    int64_t length = 1;
    for (int i = 0; i < var->ndims; ++i) {
        RNcDimension *d = dimension(var->dimIds[i]);
        if (!d)
            continue;
        length = saturatingProduct(length, d->length);
        d->isLeadDim = 1;
    }
    m_primaryVarLength = clampToInt(length);
    return true;
}

// Sets the primary variable from stored values. Unlike selectPrimaryVariable it marks just the
// first dimension as lead and takes the length it is given. An index of -1 stands for the constant
// dummy variable and -2 for the time in years that setUpEmulation creates.
void RNetCdfFileReader::setPrimaryVariable(int varIndex, int length, double value)
{
    for (RNcDimension *d : qAsConst(m_dimensions))
        d->isLeadDim = 0;
    RNcVariable *var = varIndex >= 0 ? variable(varIndex) : nullptr;
    // An index that names no variable (a damaged document) is taken as the
    // constant primary variable rather than left dangling.
    if (varIndex >= 0 && !var)
        varIndex = -1;
    // Below -2 no branch of setUpEmulation would create a primary variable, so such an index
    // becomes the constant one.
    if (varIndex < -2)
        varIndex = -1;
    m_primaryVar = var;
    m_primaryVarID = varIndex;
    m_dmyPrimaryVarVal = value;
    RNcDimension *first = var && var->ndims > 0 ? dimension(var->dimIds[0]) : nullptr;
    m_primaryCountVar = first ? raggedCountVariable(first->index) : nullptr;
    // Without a variable the length is stored as given, since there is no dimension to derive it
    // from. With a variable, a length below 1 asks for the full length of its first dimension, or
    // 1 for a scalar.
    if (length >= 1 || !var)
        m_primaryVarLength = length;
    else
        m_primaryVarLength = first ? clampToInt(first->fullLength) : 1;
    if (first)
        first->isLeadDim = 1;
}

// Takes the first match in file order. The test of dimIndex matters because variables that count
// nothing hold a negative raggedSampleDim, which a negative dimIndex would otherwise match.
RNcVariable *RNetCdfFileReader::raggedCountVariable(int dimIndex) const
{
    for (RNcVariable *v : m_variables)
        if (v->raggedSampleDim == dimIndex && dimIndex >= 0)
            return v;
    return nullptr;
}

// A variable is usable when its dimensions all exist and take part in the layout; a StringLength
// dimension is exempt, as it holds the characters of a text. A scalar has no dimension to fail and
// is usable. Flag and error companions stay usable here and are left out later by
// makeCollectionVariable. Returns the number of usable variables.
int RNetCdfFileReader::updateUsableVariables()
{
    int n = 0;
    for (RNcVariable *v : qAsConst(m_variables)) {
        bool usable = true;
        for (int i = 0; i < v->ndims && usable; ++i) {
            const RNcDimension *d = dimension(v->dimIds[i]);
            if (!d)
                usable = false;
            else if (d->role != RNcDimension::StringLength && !d->isUsed)
                usable = false;
        }
        v->isUsable = usable ? 1 : 0;
        n += v->isUsable;
    }
    return n;
}

// The station count is the largest product of station dimension lengths over the usable variables
// except the primary one. With time 12, lat 10, lon 20 and depth as lead dimension, temp(time,
// depth, lat, lon) gives 2400 and lat(lat) gives 10, so the result is 2400. countVar receives a
// position in m_variables, or -1. perVariable needs room for one entry per variable; entries of
// skipped variables are not written, so the caller sets them beforehand.
int64_t RNetCdfFileReader::stationCount64(int *countVar, int *perVariable) const
{
    if (countVar)
        *countVar = -1;
    int64_t maximum = 0;

    // Ragged only when the primary variable lies on a ragged sample
    // dimension; otherwise the grid rule numbers the stations. A ragged
    // file has a station for every instance its subset keeps.
    const int instanceDim = raggedInstanceDimension();
    const bool ragged = instanceDim >= 0;
    int64_t instances = 0;
    if (const RNcDimension *d = dimension(instanceDim))
        instances = subsetLength(*d);

    for (int i = 0; i < m_variables.size(); ++i) {
        const RNcVariable *v = m_variables.at(i);
        if (!v->isUsable || v == m_primaryVar)
            continue;
        // A variable without station dimensions, a scalar for instance, still stands for one
        // station.
        int64_t k = 1;
        if (ragged) {
            const RNcDimension *first = v->ndims > 0 ? dimension(v->dimIds[0]) : nullptr;
            // In a ragged file the stations come from the instance dimension, not from the sample
            // dimension the data lie on: 5000 samples of 40 profiles are 40 stations.
            if (first && first->isRagged) {
                k = instances;
                maximum = std::max(maximum, instances);
            }
            // Here countVar is the first one-dimensional variable along the instances, which need
            // not be a variable that set the maximum.
            if (countVar && *countVar < 0 && v->ndims == 1 && v->dimIds[0] == instanceDim)
                *countVar = i;
        } else {
            for (int j = 0; j < v->ndims; ++j) {
                const RNcDimension *d = dimension(v->dimIds[j]);
                if (d && isStationDimension(*d))
                    k = saturatingProduct(k, d->length);
            }
            // The strict comparison keeps the first of several variables with the same count. Its
            // order of dimensions decides how the stations are numbered, so relaxing the test
            // would renumber them.
            if (k > maximum) {
                maximum = k;
                if (countVar)
                    *countVar = i;
            }
        }
        if (perVariable)
            perVariable[i] = clampToInt(k);
    }
    return maximum;
}

// INT_MAX may stand for a larger count; updateStationCount uses the 64-bit form to tell the two
// apart.
int RNetCdfFileReader::stationCount(int *countVar, int *perVariable) const
{
    return clampToInt(stationCount64(countVar, perVariable));
}

// Has to run after a change of the primary variable, a dimension's role or a subset, since the
// station dimensions, divisors and record dimensions used by selectStation are derived here. The
// old inventory is discarded first, because it describes the former numbering. Returns 0 for a
// layout without stations or with too many, and m_emulationValid then stays false.
int RNetCdfFileReader::updateStationCount()
{
    RCollection *collection = emulatedCollection();
    if (collection)
        collection->discardInventory();
    m_selectionMoved = true;

    int countVar = -1;
    const int64_t n64 = stationCount64(&countVar, nullptr);
    // Cleared before the count is judged, so that a refused layout does not keep the dimensions of
    // the former one.
    m_stationDims.clear();
    m_stationDivisors.clear();
    m_recordDims.clear();
    m_emulationValid = false;
    // Station numbers are ints: a layout with more stations is refused, not
    // wrapped.
    if (n64 <= 0 || n64 > IntLimit)
        return 0;
    const int n = static_cast<int>(n64);

    const int instanceDim = raggedInstanceDimension();
    if (instanceDim >= 0) {
        // Station k is instance strtIDX + k * incIDX of the instance
        // dimension, whatever role that dimension was given.
        m_stationDims.append(instanceDim);
        // With a divisor of 1 the station number itself is the step along the instance dimension,
        // so selectStation needs no separate case for it.
        m_stationDivisors.append(1);
    } else if (const RNcVariable *v = variable(countVar)) {
        int64_t r = n;
        for (int j = 0; j < v->ndims; ++j) {
            const RNcDimension *d = dimension(v->dimIds[j]);
            // The length is a divisor in the next step, so a length of 0 has to be skipped.
            if (!d || !isStationDimension(*d) || d->length <= 0)
                continue;
            // Each divisor is the number of stations one step along that dimension spans. For 2400
            // stations over time 12, lat 10 and lon 20 they become 200, 20 and 1.
            r /= d->length;
            m_stationDims.append(d->index);
            m_stationDivisors.append(static_cast<int>(std::max<int64_t>(r, 1)));
        }
    }
    // Needs the finished list of station dimensions, as it looks for exactly one of them.
    updateRecordDims();
    // Valid before the collection hears of it: its inventory reads the
    // stations through here.
    m_emulationValid = true;
    if (collection) {
        collection->setStationCount(n);
        // While m_holdInventory is set or the collection is not open, the new count is passed on
        // but the inventory is not rebuilt.
        if (collection->isOpen() && !m_holdInventory)
            collection->updateInventory(false, true);
    }
    return n;
}

void RNetCdfFileReader::updateRecordDims()
{
    // OceanSITES and Copernicus in-situ files of a moving platform give
    // LATITUDE, LONGITUDE and POSITION dimensions of their own, as long as
    // TIME: entry i of each belongs to record i. Read at their first index
    // they would give every station the first record's position. Only a
    // series of records qualifies (one station dimension), and only where no
    // variable spans both dimensions: such a variable makes them two axes
    // of a grid, whatever their lengths.
    m_recordDims.clear();
    // Ragged files place their sample dimensions through offsets instead, so this pairing is left
    // to plain layouts.
    if (m_stationDims.size() != 1 || m_raggedMode != 0)
        return;
    const RNcDimension *station = dimension(m_stationDims.first());
    // These dimensions can stand for the records of a platform: those of the time, longitude and
    // latitude variables, and one named POSITION in any case of letters. The station dimension has
    // to be one of them too.
    auto isRecordFamily = [this](const RNcDimension &d) {
        return d.index == m_timeDim || d.index == m_lonDim || d.index == m_latDim
               || qstricmp(d.name, "POSITION") == 0;
    };
    if (!station || !isRecordFamily(*station))
        return;
    for (const RNcDimension *d : qAsConst(m_dimensions)) {
        // The full lengths are compared, not the subset lengths, so that thinning one of the
        // dimensions does not break the pairing.
        if (d == station || !d->isUsed || d->isLeadDim || d->role == RNcDimension::StringLength
            || d->isRagged || d->raggedCountVar >= 0 || d->fullLength != station->fullLength
            || !isRecordFamily(*d))
            continue;
        bool crossed = false;
        for (const RNcVariable *v : qAsConst(m_variables)) {
            bool onStation = false;
            bool onThis = false;
            for (int j = 0; j < v->ndims; ++j) {
                onStation = onStation || v->dimIds[j] == station->index;
                onThis = onThis || v->dimIds[j] == d->index;
            }
            if (onStation && onThis) {
                crossed = true;
                break;
            }
        }
        // The map leads from the record dimension to the station dimension. With TIME and LATITUDE
        // both of length 500, record 7 along TIME then also takes entry 7 along LATITUDE.
        if (!crossed)
            m_recordDims.insert(d->index, station->index);
    }
}

// Thins the longitude and latitude subsets by one common step so that the count comes near
// maxStations; a limit below 1 means no limit. It changes steps and lengths alone, so
// updateStationCount has to follow before a station is selected. Without both dimensions it
// returns 0 and changes nothing.
int RNetCdfFileReader::limitStationCount(int maxStations)
{
    RNcDimension *lon = dimension(m_lonDim);
    RNcDimension *lat = dimension(m_latDim);
    if (!lon || !lat)
        return 0;
    // Starting again from step 1 keeps repeated calls from multiplying their steps.
    for (RNcDimension *d : {lon, lat}) {
        d->incIDX = 1;
        d->length = subsetLength(*d);
    }
    const int64_t n = stationCount64(nullptr, nullptr);
    if (maxStations < 1)
        return clampToInt(n);
    // The square root shares the reduction between two axes. For 180 x 200 = 36000 stations and a
    // limit of 1000, f is sqrt(36) = 6; the axes keep 30 and 34 indices, which is 1020 stations.
    // Subset lengths round up, so the limit is a target and the count can end a little above it.
    const int64_t f = static_cast<int64_t>(
        std::ceil(std::sqrt(static_cast<double>(n) / static_cast<double>(maxStations))));
    // A count within the limit gives f of 1 or 0 and keeps the full resolution.
    if (f < 2)
        return clampToInt(n);
    // A shared dimension (a station list) is stepped by f twice, which
    // thins it by f squared like the two dimensions of a grid.
    lon->incIDX *= f;
    lon->length = subsetLength(*lon);
    lat->incIDX *= f;
    lat->length = subsetLength(*lat);
    return stationCount(nullptr, nullptr);
}

// A result of -1 means that the grid rule numbers the stations, and callers use it as the test for
// that. The mode of the file is not enough: the primary variable also has to lie on a dimension
// that has a count variable.
int RNetCdfFileReader::raggedInstanceDimension() const
{
    if (m_raggedMode != 1 || !m_primaryCountVar || m_primaryCountVar->ndims < 1)
        return -1;
    return dimension(m_primaryCountVar->dimIds[0]) ? m_primaryCountVar->dimIds[0] : -1;
}

// Turns the selected station into its index on the instance dimension: with a subset from 10 in
// steps of 5, station 3 is instance 25. Returns -1 when no station is selected, the offsets are
// absent or the instance falls outside the subset or the loaded counts.
int64_t RNetCdfFileReader::raggedInstance(const RNcVariable &count) const
{
    const RNcDimension *d = count.ndims > 0 ? dimension(count.dimIds[0]) : nullptr;
    if (!d || !count.raggedOffsets || m_currentStation < 0 || d->incIDX < 1 || d->strtIDX < 0)
        return -1;
    // The product below would overflow for a very large step, so the largest allowed station is
    // worked out by division first.
    if (m_currentStation > (INT64_MAX - d->strtIDX) / d->incIDX)
        return -1;
    const int64_t instance = d->strtIDX + int64_t(m_currentStation) * d->incIDX;
    if (instance > d->endIDX || instance >= count.valueCount)
        return -1;
    return instance;
}

// Sets fixedIndex on the dimensions and returns the station's sample count. The steps build on
// each other: start indices first, then the station dimensions, then the record dimensions that
// copy from them, and last the ragged sample dimensions. The number is not compared with the count
// here, so the caller keeps it between 0 and the count less one.
int RNetCdfFileReader::selectStation(int station)
{
    m_currentStation = station;
    m_selectionMoved = false;
    const bool ragged = raggedInstanceDimension() >= 0;
    // A ragged station keeps 0 samples unless its count and offset pass the checks at the end.
    m_currentSampleCount = ragged ? 0 : m_primaryVarLength;

    // Dimensions that none of the later steps set, such as those without a role, are read at the
    // start of their subset.
    for (RNcDimension *d : qAsConst(m_dimensions))
        d->fixedIndex = d->strtIDX;

    int64_t r = station;
    for (int i = 0; i < m_stationDims.size() && i < m_stationDivisors.size(); ++i) {
        RNcDimension *d = dimension(m_stationDims.at(i));
        const int64_t divisor = m_stationDivisors.at(i);
        if (!d || divisor < 1)
            continue;
        // Mixed radix, continued from the divisors 200, 20 and 1: station 345 gives 345 / 200 = 1
        // with rest 145, 145 / 20 = 7 with rest 5, and 5. The quotient counts steps within the
        // subset, so the step and start turn it into an index of the file.
        d->fixedIndex = d->incIDX * (r / divisor) + d->strtIDX;
        r %= divisor;
    }
    // Comes after the loop above, as it copies the index the station dimension has just been
    // given.
    for (auto it = m_recordDims.cbegin(); it != m_recordDims.cend(); ++it) {
        RNcDimension *d = dimension(it.key());
        const RNcDimension *along = dimension(it.value());
        if (d && along)
            d->fixedIndex = along->fixedIndex;
    }

    // A ragged sample dimension starts at the first sample of the station's
    // instance, the index the station has on the instance dimension, so
    // that the samples and the metadata of a station come from the same
    // instance.
    for (RNcDimension *d : qAsConst(m_dimensions)) {
        const RNcVariable *count = variable(d->raggedCountVar);
        const int64_t instance = count ? raggedInstance(*count) : -1;
        if (instance >= 0)
            d->fixedIndex = count->raggedOffsets[instance];
    }

    const int64_t instance = ragged ? raggedInstance(*m_primaryCountVar) : -1;
    if (instance >= 0) {
        const int64_t n = raggedCount(*m_primaryCountVar, instance);
        const RNcDimension *samples = dimension(m_primaryCountVar->raggedSampleDim);
        const int64_t offset = m_primaryCountVar->raggedOffsets[instance];
        // A count that runs past the sample dimension (a damaged file) gives
        // no samples rather than a read beyond the data.
        if (n >= 0 && offset >= 0 && samples && offset <= samples->fullLength
            && n <= samples->fullLength - offset)
            m_currentSampleCount = clampToInt(n);
    }
    // Plans made for another subset or layout are dropped here, once per
    // station, rather than checked at every read of a variable.
    checkStationPlans();
    return m_currentSampleCount;
}

// Returns null for variables that are no column of their own: unusable ones, flag and error
// companions, and the counts of a ragged array. The caller owns the new variable; in
// setUpEmulation it passes to the collection, or is deleted when there is none.
HUXVariable *RNetCdfFileReader::makeCollectionVariable(const RNcVariable &var, int digitsIndex) const
{
    if (!var.isUsable || var.flagOf >= 0 || var.errorOf >= 0 || var.raggedSampleDim >= 0)
        return nullptr;
    if (var.ncType == NC_CHAR && (var.stringLength < 0 || var.stringLength > MaxTextLength))
        return nullptr;
    // The file's own formats come before the default of the type. A stored value in m_digits at
    // digitsIndex overrides all three further down.
    int digits = var.cFormatDigits >= 0 ? var.cFormatDigits
                 : var.altFormatDigits >= 0 ? var.altFormatDigits
                                            : ncDefaultDecimals(var.ncType);
    int valueType = HUXVariable::DOUBLE;
    int byteLength = 8;
    if (var.ncType == NC_CHAR) {
        valueType = HUXVariable::TEXT;
        // One byte more than the text, for its closing zero.
        byteLength = var.stringLength + 1;
    } else if (var.ncType == NC_STRING) {
        valueType = HUXVariable::NCSTRING;
        byteLength = 1;
    }
    const RNcVariable *flag = variable(var.flagVar);
    const int scheme = flag ? flag->flagScheme : m_defaultFlagScheme;
    if (digitsIndex >= 0 && digitsIndex < m_digits.size())
        digits = m_digits.at(digitsIndex);
    return new HUXVariable(variableName(var), ncText(var.units), variableComment(var), digits,
                           scheme, HUXVariable::BASIC, valueType, byteLength);
}

// Time is tested before the vertical, and the time variable itself counts as time whatever role
// its first dimension has.
int RNetCdfFileReader::primaryKindOf(const RNcVariable &var) const
{
    const RNcDimension *first = var.ndims > 0 ? dimension(var.dimIds[0]) : nullptr;
    if ((first && first->role == RNcDimension::T)
        || (m_timeVar >= 0 && variable(m_timeVar) == &var))
        return RCollection::PrimaryTime;
    if (first && first->role == RNcDimension::Z)
        return RCollection::PrimaryVertical;
    return RCollection::PrimaryOther;
}

// Fills the collection with meta variables, the primary variable and the data variables, and
// records in m_varMap and m_varMapByIndex which netCDF variable each column comes from. The
// primary variable has to be chosen before. Returns false when no primary variable can be made or
// the station count is refused.
bool RNetCdfFileReader::setUpEmulation(HUXVariableSet *variableSet)
{
    m_emulationValid = false;
    dropStationBlocks();
    m_varMap.clear();
    m_varMapByIndex.clear();

    // Sources of meta variables whose units have the "since" form get their reference date here;
    // writeSourcedMetaValues later passes this timeRef to the conversion.
    for (auto it = m_metaAssociations.cbegin(); it != m_metaAssociations.cend(); ++it) {
        const RImportVariable *source = it.value() ? it.value()->source : nullptr;
        RNcVariable *v = source ? variable(source->valueSource()) : nullptr;
        if (v && isSinceUnit(ncText(v->units)))
            v->timeRef.setFromUnitsText(v->units);
    }

    // Qt's ordering of the labels; a later variable of the same label
    // replaces an earlier one.
    QMap<QString, int> byLabel;
    for (int i = 0; i < m_variables.size(); ++i)
        if (m_variables.at(i)->isUsable)
            byLabel.insert(variableName(*m_variables.at(i)), i);

    // The collection receives clones, so the variable set keeps its own objects.
    RCollection *collection = emulatedCollection();
    if (collection && variableSet) {
        for (int i = 0; i < variableSet->metaVariableCount(); ++i)
            collection->appendMetaVariable(variableSet->metaVariable(i)->clone());
    }

    int nextIndex = 0;
    // Without a collection the indices are counted here, so the maps are filled in the same way
    // and the variable is deleted at once.
    auto add = [&](HUXVariable *v, int source) {
        const int index = collection ? collection->appendVariable(v) : nextIndex;
        if (!collection)
            delete v;
        nextIndex = index + 1;
        m_varMap.insert(index, source);
        if (index >= 0) {
            // The list is filled up with NoVariable as far as the new index, so that a lookup by
            // index finds an entry for skipped positions too.
            if (index >= m_varMapByIndex.size())
                m_varMapByIndex.insert(m_varMapByIndex.size(), index + 1 - m_varMapByIndex.size(),
                                       NoVariable);
            m_varMapByIndex[index] = source;
        }
    };

    HUXVariable *primary = nullptr;
    int kind = RCollection::PrimaryOther;
    // The constant primary variable has no source in the file; its value is set back to 0 here,
    // whatever setPrimaryVariable stored.
    if (m_primaryVarID == -1) {
        primary = new HUXVariable(QStringLiteral("Dummy"), QString(), 0, HUXQualityFlagSet::HUX,
                                  HUXVariable::BASIC, HUXVariable::FLOAT, 4);
        m_dmyPrimaryVarVal = 0;
    } else if (m_primaryVarID == -2) {
        primary = new HUXVariable(QStringLiteral("Time"), QStringLiteral("yrs"), 3,
                                  HUXQualityFlagSet::HUX, HUXVariable::BASIC, HUXVariable::DOUBLE, 8);
        kind = RCollection::PrimaryTime;
    } else if (m_primaryVar) {
        primary = makeCollectionVariable(*m_primaryVar, 0);
        kind = primaryKindOf(*m_primaryVar);
    }
    // Happens when the chosen variable is unusable, is a companion or count variable, or is too
    // long a text. m_emulationValid is still false from the start of the method.
    if (!primary)
        return false;
    if (!m_digits.isEmpty())
        primary->setSignificantDigits(m_digits.first());
    // The primary variable is added before all others, because the collection is told below that
    // index 0 is the primary one.
    add(primary, m_primaryVarID);
    // Profiles along a vertical axis or series along time: the templates
    // and exports of the collection follow the kind.
    if (collection)
        collection->setPrimaryVariable(0, kind);

    // The first pass takes the numbers and the second the texts, each in the order of the labels,
    // so text columns follow the numeric ones.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto it = byLabel.cbegin(); it != byLabel.cend(); ++it) {
            const RNcVariable *v = m_variables.at(it.value());
            if (v == m_primaryVar)
                continue;
            const bool text = v->ncType == NC_CHAR || v->ncType == NC_STRING;
            if (text != (pass == 1))
                continue;
            // The size of m_varMap is the position the next column will have, the primary one
            // being 0, and so selects its entry in m_digits. A variable that gives no column does
            // not use up an entry.
            if (HUXVariable *cv = makeCollectionVariable(*v, m_varMap.size()))
                add(cv, it.value());
        }
    }

    updateStationCount();
    return m_emulationValid;
}

// Restores a stored layout from a view document. It returns false for a file that cannot be opened
// or parsed, has another root element or holds no netCDF layout. Usability is worked out again
// after loading, since it depends on which dimensions take part.
bool RNetCdfFileReader::loadEmulation(const QString &file, HUXVariableSet *variableSet)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QDomDocument doc;
    if (!doc.setContent(&f))
        return false;
    // The view layer's root check: a view document of any version.
    const QDomElement root = doc.documentElement();
    if (root.isNull() || root.tagName() != QLatin1String("View")
        || root.attribute(QStringLiteral("xview")).isEmpty())
        return false;

    // The digits of a former layout would otherwise be applied by position to different columns.
    m_digits.clear();
    QList<int> metaDigits;
    if (!loadNetcdfEmulation(doc, &metaDigits, &m_digits))
        return false;
    dropStationBlocks();
    updateUsableVariables();
    setUpCoordinates();
    for (RNcVariable *v : qAsConst(m_variables))
        loadVariableValues(*v);
    // The digits are matched by position, so they are applied just when their number equals that
    // of the meta variables.
    if (variableSet && !metaDigits.isEmpty() && metaDigits.size() == variableSet->metaVariableCount()) {
        for (int i = 0; i < metaDigits.size(); ++i)
            variableSet->metaVariable(i)->setSignificantDigits(metaDigits.at(i));
    }
    return true;
}

// Gathers once what stays the same from station to station: the meta variables, their sources,
// conversions and default flags. readStationRecord then goes through the plan instead of looking
// these up for each record.
RNetCdfFileReader::StationMetaPlan &RNetCdfFileReader::stationMetaPlan(RCollection *collection)
{
    StationMetaPlan &p = m_metaPlan;
    // The plan holds a shared copy of the association map. Qt detaches a shared map when it is
    // written to, so a changed m_metaAssociations no longer shares its data and the plan is
    // rebuilt, without comparing entries. What the map's pointers refer to is not compared.
    if (p.valid && p.collection == collection && p.metaCount == collection->metaVariableCount()
        && p.associations.isSharedWith(m_metaAssociations))
        return p;
    p = StationMetaPlan();
    p.collection = collection;
    p.metaCount = collection->metaVariableCount();
    p.associations = m_metaAssociations;
    p.cruiseSlot.meta = collection->metaVariableByType(HUXVariable::METACRUISE);
    p.numberSlot.meta = collection->metaVariableByType(HUXVariable::METASTATION);
    p.typeSlot.meta = collection->metaVariableByType(HUXVariable::METATYPE);
    p.stationFlag = static_cast<quint8>(HUXQualityFlagSet(HUXQualityFlagSet::HUX).defaultFlag());
    for (auto it = p.associations.cbegin(); it != p.associations.cend(); ++it) {
        HUXVariable *mv = collection->metaVariable(it.key());
        if (it.value() && mv) {
            StationMetaPlan::Entry e;
            e.meta = mv;
            e.association = it.value();
            // A constant entry is told by its text: readStationRecord writes its stored value or
            // text and needs no source variable.
            e.constant = !it.value()->text.isEmpty();
            e.numeric = mv->isNumeric();
            e.varType = mv->varType();
            e.conversion = it.value()->conversion;
            e.source = it.value()->source ? it.value()->source->valueSource() : -1;
            e.slot.meta = mv;
            p.entries.push_back(std::move(e));
        }
    }
    // The default flags are those of the meta variables the plan holds.
    for (StationMetaPlan::Slot *slot : {&p.cruiseSlot, &p.numberSlot, &p.typeSlot})
        if (slot->meta)
            slot->flag = static_cast<quint8>(slot->meta->defaultQualityFlag());
    for (StationMetaPlan::Entry &e : p.entries)
        e.slot.flag = static_cast<quint8>(e.meta->defaultQualityFlag());
    p.valid = true;
    return p;
}

// Finds where each meta value lies in the station's record, so that later writes go straight to
// the bytes. A slot that cannot be bound keeps value at -1, and its writes go through the
// station's setters.
void RNetCdfFileReader::bindStationSlots(StationMetaPlan &plan, HUXStation &station)
{
    PStation *r = PCollection::stationRecord(&station);
    RRecordBuffer *values = r ? r->metaValueBuffer() : nullptr;
    RRecordBuffer *flags = r ? r->metaFlagBuffer() : nullptr;
    // The positions hold as long as the record, its two blocks and the stamps of their entries are
    // the same. bound is set just for an existing record, so values and flags are not null when
    // they are used here.
    if (plan.bound && r == plan.boundRecord && values->block() == plan.boundValues
        && flags->block() == plan.boundFlags && values->entriesStamp() == plan.boundValueStamp
        && flags->entriesStamp() == plan.boundFlagStamp)
        return;
    // Everything remembered of a former record is dropped first: an image of a text field must not
    // be copied to a position or width it was not made for.
    auto bind = [&](StationMetaPlan::Slot &slot) {
        slot.value = -1;
        slot.flagAt = -1;
        slot.imageValid = false;
        slot.key = nullptr;
        slot.source.clear();
        const HUXVariable *v = slot.meta;
        if (!v || !values || !v->isMetaVariable())
            return;
        const int type = v->valueType();
        // Relies on the value types from FLOAT to SIGNED_BYTE being consecutive numbers in the
        // enumeration; a type inserted between them would be written directly as a number.
        const bool plainNumber = type >= HUXVariable::FLOAT && type <= HUXVariable::SIGNED_BYTE;
        if (!plainNumber && type != HUXVariable::TEXT)
            return;
        int length = -1;
        const char *record = values->find(v->id(), &length);
        const int width = HUXVariable::byteLengthFor(type, v->byteLength());
        const int size = plainNumber ? valueTypeSize(type, width) : width;
        // A field that is absent or shorter than its type needs is left to the setter, since a
        // direct write would run into the neighbouring bytes.
        if (!record || size < 1 || length < size)
            return;
        // The meta flag goes in only where the record has one, as the
        // setters write it.
        if (const char *f = flags->find(v->id()))
            slot.flagAt = static_cast<int>(f - flags->block());
        // Kept as an offset, not an address, because a setter may move the block between two
        // writes.
        slot.value = static_cast<int>(record - values->block());
        slot.type = type;
        slot.width = width;
        slot.image.assign(static_cast<size_t>(plainNumber ? 0 : width), '\0');
    };
    for (StationMetaPlan::Slot *slot : {&plan.cruiseSlot, &plan.numberSlot, &plan.typeSlot})
        bind(*slot);
    for (StationMetaPlan::Entry &e : plan.entries)
        bind(e.slot);
    plan.bound = r != nullptr;
    plan.boundRecord = r;
    plan.boundValues = values ? values->block() : nullptr;
    plan.boundFlags = flags ? flags->block() : nullptr;
    plan.boundValueStamp = values ? values->entriesStamp() : 0;
    plan.boundFlagStamp = flags ? flags->entriesStamp() : 0;
}

// Repeats the last text write from its stored bytes. The slot has to be bound and its imageValid
// set; the callers test this. Where the earlier write stored nothing, imageWrites is false and
// nothing is written this time either.
void RNetCdfFileReader::writeSlotImage(HUXStation &station, const StationMetaPlan::Slot &slot)
{
    if (!slot.imageWrites)
        return;
    PStation *r = PCollection::stationRecord(&station);
    if (slot.flagAt >= 0 && slot.flag != PStation::KeepFlag)
        r->metaFlagBuffer()->block()[slot.flagAt] = static_cast<char>(slot.flag);
    std::memcpy(r->metaValueBuffer()->block() + slot.value, slot.image.data(), slot.image.size());
}

// Writes through the setter and then copies the finished field back out of the record, so that the
// image holds the setter's own encoding, cutting and filling. The caller sets slot.key to say what
// the image was made from.
void RNetCdfFileReader::writeSlotText(HUXStation &station, StationMetaPlan::Slot &slot, const QString &text)
{
    if (!slot.meta)
        return;
    const HUX::Status status = station.setTextValue(slot.meta, 0, text, slot.flag, true);
    if (slot.value < 0 || slot.type != HUXVariable::TEXT)
        return;
    // The field as the setter wrote it, for the next station of the same text.
    slot.imageWrites = status == HUX::NoErr;
    if (slot.imageWrites)
        std::memcpy(slot.image.data(), PCollection::stationRecord(&station)->metaValueBuffer()->block() + slot.value,
                    slot.image.size());
    // Valid even when the setter refused the text: the same text would be refused again, and
    // imageWrites records that outcome.
    slot.imageValid = true;
}

void RNetCdfFileReader::writeSlotNumber(HUXStation &station, const StationMetaPlan::Slot &slot, double value)
{
    writeSlotNumber(station, PCollection::stationRecord(&station), slot, value);
}

inline void RNetCdfFileReader::writeSlotNumber(HUXStation &station, PStation *r, const StationMetaPlan::Slot &slot,
                                               double value)
{
    // Unbound slots and text fields need the setter, which finds the field and converts the value
    // itself.
    if (!r || slot.value < 0 || slot.type == HUXVariable::TEXT) {
        station.setValue(slot.meta, 0, value, slot.flag);
        return;
    }
    // Stored as the setter stores a meta value: positions and extremes are
    // floats, as a column's floats are.
    char *record = r->metaValueBuffer()->block() + slot.value;
    if (slot.type == HUXVariable::FLOAT)
        doublesToFloats(record, &value, 1);
    else if (!doubleToStored(record, value, slot.type))
        return;
    // Reached after the value has been stored. A value the type cannot take returns above, so
    // neither value nor flag changes.
    if (slot.flagAt >= 0 && slot.flag != PStation::KeepFlag)
        r->metaFlagBuffer()->block()[slot.flagAt] = static_cast<char>(slot.flag);
}

// Returns false when the value has to be read by another road, and true when memory settles it. An
// index past the loaded values is settled too, as -1e10. Outside the lead dimensions it uses the
// index set by selectStation.
inline bool RNetCdfFileReader::heldFirstSample(const RNcVariable &v, double *value) const
{
    // A number of one dimension held in memory (a station's position or
    // time) is taken from it directly, as memoryValues would.
    const RNcDimension *along = v.values && v.ndims == 1 && v.ncType != NC_CHAR && v.ncType != NC_STRING
                                    ? dimension(v.dimIds[0])
                                    : nullptr;
    // Along a lead dimension the first sample is the start of the subset; along another dimension
    // it is the selected station's index.
    const int64_t at = !along ? -1 : along->isLeadDim ? along->strtIDX : along->fixedIndex;
    if (!along || along->role == RNcDimension::StringLength || at < 0)
        return false;
    *value = at < v.valueCount ? v.values[at] : -1e10;
    return true;
}

// Fills the meta values of one station. selectStation has to have run for the same station,
// because stationIndex itself goes into the station number alone; positions, times and the type
// code follow the selection. With cleared set, the caller has emptied the station already. Returns
// false when there is no collection.
bool RNetCdfFileReader::readStationRecord(HUXStation &station, int stationIndex, bool cleared)
{
    if (!cleared)
        station.clear();
    RCollection *collection = emulatedCollection();
    if (!collection)
        return false;
    StationMetaPlan &plan = stationMetaPlan(collection);
    bindStationSlots(plan, station);
    // The file name serves as the cruise name and is worked out once. For a remote source the path
    // of the address is used, so a query after it does not end up in the name.
    if (m_cruiseText.isEmpty())
        m_cruiseText = m_isRemote ? QUrl(m_sourcePath).fileName() : QFileInfo(m_sourcePath).fileName();
    writeRepeatedText(station, plan.cruiseSlot, m_cruiseText);
    writeStationNumber(station, plan.numberSlot, stationIndex);
    writeStationTypeCode(station, plan.typeSlot);
    for (StationMetaPlan::Entry &e : plan.entries) {
        if (!e.constant)
            continue;
        if (e.numeric)
            writeSlotNumber(station, e.slot, e.association->value);
        else
            writeRepeatedText(station, e.slot, e.association->text);
    }
    // Sources are written after the constants, so an entry that has both ends up with the value
    // from its source.
    writeSourcedMetaValues(station, plan);
    station.setStationQualityFlag(plan.stationFlag);
    return true;
}

// The key tells what the slot's image was made from: here the address of slot.text, elsewhere that
// of slot.source or of a type code. An image made from another origin therefore does not pass for
// this text. Text and key are set after writeSlotText, when the image matches them.
void RNetCdfFileReader::writeRepeatedText(HUXStation &station, StationMetaPlan::Slot &slot, const QString &text)
{
    // A text that is the last station's again is copied as the bytes
    // written then, without an encoding.
    if (slot.imageValid && slot.key == &slot.text && slot.text == text) {
        writeSlotImage(station, slot);
        return;
    }
    writeSlotText(station, slot, text);
    slot.text = text;
    slot.key = &slot.text;
}

// Station numbers are written from 1, so station index 0 becomes "1". The direct road needs a
// bound text field with room for a digit and the closing zero; other cases take the setter.
void RNetCdfFileReader::writeStationNumber(HUXStation &station, const StationMetaPlan::Slot &numberSlot,
                                           int stationIndex)
{
    if (numberSlot.meta && numberSlot.value >= 0 && numberSlot.type == HUXVariable::TEXT && numberSlot.width > 1
        && stationIndex >= 0 && stationIndex < INT_MAX) {
        // The number's digits go straight into its field: ASCII is written
        // as the setter writes it, cut to the field and zero-filled.
        char digits[16];
        int length = 0;
        // Digits come out last first: index 122 is number 123 and is stored as '3', '2', '1'. An
        // int has at most 10 digits, so the 16 characters suffice.
        for (unsigned number = unsigned(stationIndex) + 1; number > 0; number /= 10)
            digits[length++] = static_cast<char>('0' + number % 10);
        PStation *r = PCollection::stationRecord(&station);
        char *field = r->metaValueBuffer()->block() + numberSlot.value;
        std::memset(field, 0, static_cast<size_t>(numberSlot.width));
        // One byte stays zero at the end. In a field of width 3 the number 123 is cut to "12"; the
        // copy below turns the digits round.
        const int n = std::min(length, numberSlot.width - 1);
        for (int i = 0; i < n; ++i)
            field[i] = digits[length - 1 - i];
        if (numberSlot.flagAt >= 0 && numberSlot.flag != PStation::KeepFlag)
            r->metaFlagBuffer()->block()[numberSlot.flagAt] = static_cast<char>(numberSlot.flag);
    } else if (numberSlot.meta) {
        // Widened before adding 1, so that the largest int does not overflow.
        m_stationNumberText.setNum(int64_t(stationIndex) + 1);
        station.setTextValue(numberSlot.meta, 0, m_stationNumberText, numberSlot.flag, true);
    }
}

// The code follows from the number of samples. Codes are compared by address, which spares a text
// comparison for each station in a run of stations of one type.
void RNetCdfFileReader::writeStationTypeCode(HUXStation &station, StationMetaPlan::Slot &typeSlot)
{
    // A ragged station has its own number of samples.
    const int samples = m_raggedMode == 1 && m_primaryCountVar ? m_currentSampleCount : m_primaryVarLength;
    const char *type = HUXStation::typeCodeForSampleCount(samples);
    // The type codes are constant texts: the same code is the same text.
    if (typeSlot.imageValid && typeSlot.key == type) {
        writeSlotImage(station, typeSlot);
        return;
    }
    if (m_stationTypeText != QLatin1String(type))
        m_stationTypeText = QString::fromLatin1(type);
    writeSlotText(station, typeSlot, m_stationTypeText);
    typeSlot.key = type;
}

// Gives the first sample of a numeric source at the selected station: from held values if
// possible, then through memoryValues, and last by readValues. The memo keeps the last source, so
// neighbouring entries fed by one time variable cost one read. A value that could not be had is
// remembered as -1e10 as well.
double RNetCdfFileReader::firstSampleNumber(const RNcVariable &src, SourceNumberMemo *memo)
{
    const int k = src.varid;
    if (k == memo->source)
        return memo->value;
    RNcHyperslab &h = m_metaSlab;
    double value = -1e10;
    // value has room for one number, so a hyperslab of more than one value is not read and the
    // result stays missing.
    if (!heldFirstSample(src, &value) && sampleHyperslab(k, 0, h) > 0 && h.total <= 1) {
        if (!memoryValues(src, h, 1, &value))
            readValues(k, h, 1, &value);
    }
    memo->source = k;
    memo->value = value;
    return value;
}

void RNetCdfFileReader::writeSourcedMetaValues(HUXStation &station, StationMetaPlan &plan)
{
    // A date-time source feeds up to six meta variables: it is read and
    // split once (and not again for the next station of the same time).
    SourceNumberMemo memo;
    // The station's record, where the slots lie (its blocks are asked for
    // at every write: a text's setter may move them).
    PStation *record = PCollection::stationRecord(&station);
    for (StationMetaPlan::Entry &e : plan.entries) {
        const RNcVariable *src = e.source >= 0 ? variable(e.source) : nullptr;
        if (!src)
            continue;
        if (e.numeric && src->ncType != NC_CHAR && src->ncType != NC_STRING) {
            // A number from a number (a position, a time, a depth): the
            // common case, without the roads of texts.
            double value = firstSampleNumber(*src, &memo);
            // A conversion of 0 stores the number as it is. plan.split outlives the call, which
            // lets a time equal to the previous station's be split once.
            if (e.conversion != 0)
                value = RImportStation::convertMetaValue(value, e.varType, e.conversion, src->timeRef, -1e10,
                                                         &plan.split);
            writeSlotNumber(station, record, e.slot, value);
            continue;
        }
        writeMetaValueFromText(station, plan, e, *src, &memo);
    }
}

// Handles the sources and targets that involve text: a text into a number, a text into a text, and
// a number into a text. The slot remembers the raw bytes of a char source, so a station that
// repeats them skips the decoding and parsing.
void RNetCdfFileReader::writeMetaValueFromText(HUXStation &station, StationMetaPlan &plan,
                                               StationMetaPlan::Entry &e, const RNcVariable &src,
                                               SourceNumberMemo *memo)
{
    StationMetaPlan::Slot &slot = e.slot;
    RNcHyperslab &h = m_metaSlab;
    const int k = src.varid;
    const bool numericMeta = e.numeric;
    bool isText = false;
    bool textKnown = false;
    QString text;
    double value = -1e10;
    if (src.ncType == NC_CHAR) {
        isText = true;
        bool read = false;
        // A length out of range or an empty hyperslab leaves read false, and the source then
        // counts as an empty text. The buffer is cleared first and has one byte more, so it ends
        // in a zero.
        if (src.stringLength >= 0 && src.stringLength <= MaxTextLength && sampleHyperslab(k, 0, h) > 0) {
            m_metaTextBuffer.assign(static_cast<size_t>(src.stringLength) + 1, '\0');
            read = readTextValues(k, h, 1, m_metaTextBuffer.data()) > 0;
        }
        const char *bytes = m_metaTextBuffer.data();
        const size_t length = read ? qstrnlen(bytes, static_cast<uint>(src.stringLength)) : 0;
        // The same bytes as the last station's: the same text, and the same
        // field or number from it.
        const bool same = read && slot.imageValid == !numericMeta && slot.key == &slot.source
                          && slot.source.size() == length && std::equal(bytes, bytes + length, slot.source.begin());
        // For a numeric target the remembered result is the parsed number; it is still converted
        // and written below.
        if (same && numericMeta) {
            value = slot.number;
            textKnown = true;
        } else if (same && slot.value >= 0 && slot.type == HUXVariable::TEXT) {
            writeSlotImage(station, slot);
            return;
        } else {
            if (read)
                text = ncText(bytes, static_cast<int>(length)).simplified();
            // The former bytes are disowned before the new ones are stored, so that a failed read
            // is not taken for a repeat of them by the next station.
            slot.key = nullptr;
            slot.imageValid = false;
            if (read) {
                slot.source.assign(bytes, bytes + length);
                slot.key = &slot.source;
            }
        }
    } else if (src.ncType == NC_STRING) {
        isText = true;
        slot.key = nullptr;
        // stringAt takes h by reference, so it sees the slab that sampleHyperslab fills while the
        // arguments are evaluated. These strings are not remembered, hence the null key above.
        text = stringAt(m_ncid, src, h, sampleHyperslab(k, 0, h)).simplified();
    } else {
        value = firstSampleNumber(src, memo);
    }
    if (numericMeta) {
        if (isText && !textKnown) {
            bool ok = false;
            // The C locale reads "12.5" with a decimal point whatever the system's settings. A
            // text that is no number becomes missing.
            value = QLocale::c().toDouble(text.trimmed(), &ok);
            if (!ok)
                value = -1e10;
            slot.number = value;
        }
        value = RImportStation::convertMetaValue(value, e.varType, e.conversion, src.timeRef, -1e10, &plan.split);
        writeSlotNumber(station, slot, value);
        return;
    }
    // Six significant digits: 123456.789 is written as 123457. A missing number leaves the text
    // empty, so nothing is written for it.
    if (!isText && !HUX::isMissing(value))
        text = QString::number(value, 'g', 6);
    const bool fromSource = isText && slot.key == &slot.source;
    // An empty result from known bytes is remembered as a write of nothing; the next station with
    // the same bytes then skips the decoding where the slot is bound.
    if (text.isEmpty()) {
        // Nothing is written for an empty text.
        if (fromSource) {
            slot.imageWrites = false;
            slot.imageValid = true;
        }
    } else if (fromSource) {
        writeSlotText(station, slot, text);
    } else {
        station.setTextValue(e.meta, 0, text, slot.flag, true);
    }
}

// Reads the position of the selected station into lon and lat, both -1e10 when a coordinate
// variable is absent. The caller supplies the hyperslab as working space.
void RNetCdfFileReader::stationPosition(double *lon, double *lat, RNcHyperslab &scratch)
{
    *lon = -1e10;
    *lat = -1e10;
    const RNcVariable *lonVar = variable(m_lonVar);
    const RNcVariable *latVar = variable(m_latVar);
    if (!lonVar || !latVar)
        return;
    if (!heldFirstSample(*lonVar, lon) && sampleHyperslab(m_lonVar, 0, scratch) > 0 && scratch.total <= 1)
        readValues(m_lonVar, scratch, 1, lon);
    if (!heldFirstSample(*latVar, lat) && sampleHyperslab(m_latVar, 0, scratch) > 0 && scratch.total <= 1)
        readValues(m_latVar, scratch, 1, lat);
    normalizeLonLat(lon, lat);
    // West longitudes are moved to the range from 180 to 360: -30 becomes 330. A missing value is
    // also negative and must not be shifted, or it would no longer be recognised.
    if (!HUX::isMissing(*lon) && *lon < 0)
        *lon += 360.0;
}

double RNetCdfFileReader::stationTime(RNcHyperslab &scratch)
{
    const RNcVariable *t = variable(m_timeVar);
    if (!t)
        return -1e10;
    double value = -1e10;
    if (!heldFirstSample(*t, &value) && sampleHyperslab(m_timeVar, 0, scratch) > 0 && scratch.total <= 1)
        readValues(m_timeVar, scratch, 1, &value);
    // Tested before the conversion, which would otherwise turn the missing value into a date.
    if (HUX::isMissing(value))
        return -1e10;
    return dayTimeOf(value, *t, nullptr);
}

// Gives an absolute day with the time of day as its fraction, so 18:00 adds 0.75. The memo may be
// null; with one, a run of stations on the same date works out the absolute day once.
double RNetCdfFileReader::dayTimeOf(double value, const RNcVariable &t, DayTimeMemo *memo) const
{
    int year = 0, month = 1, day = 1, hour = 0, minute = 0;
    double seconds = 0;
    RDateTime::splitTimeValue(value, m_timeConversion, &t.timeRef, memo ? &memo->split : nullptr, year,
                              month, day, hour, minute, seconds);
    if (!memo)
        return absoluteDay(year, month, day) + dayFraction(hour, minute, seconds);
    if (!memo->valid || memo->year != year || memo->month != month || memo->day != day) {
        memo->valid = true;
        memo->year = year;
        memo->month = month;
        memo->day = day;
        memo->absolute = absoluteDay(year, month, day);
    }
    return memo->absolute + dayFraction(hour, minute, seconds);
}

// Decides whether a coordinate can be had for any station by index arithmetic on held values, and
// notes how. With stationDim set, the index is that of the station dimension; otherwise it is the
// same fixed index for all stations. False sends stationSummaries to the slower road.
bool RNetCdfFileReader::summaryColumn(const RNcVariable &v, SummaryColumn *out) const
{
    const RNcDimension *along = v.values && v.ndims == 1 && v.ncType != NC_CHAR && v.ncType != NC_STRING
                                    ? dimension(v.dimIds[0])
                                    : nullptr;
    if (!along || along->role == RNcDimension::StringLength)
        return false;
    *out = SummaryColumn();
    out->var = &v;
    // The first sample lies at the start of the subset for all stations, as in heldFirstSample.
    if (along->isLeadDim) {
        out->fixed = along->strtIDX;
        return true;
    }
    // A ragged dimension starts where the station's instance does.
    if (along->raggedCountVar >= 0)
        return false;
    // A record dimension takes the index of its station dimension, unless
    // that is a record dimension itself (whose index then depends on the
    // order of the record dimensions).
    const RNcDimension *from = along;
    const auto record = m_recordDims.constFind(along->index);
    if (record != m_recordDims.cend()) {
        if (const RNcDimension *station = dimension(record.value())) {
            if (m_recordDims.contains(station->index))
                return false;
            from = station;
        }
    }
    out->fixed = from->strtIDX;
    // There is no break on purpose of order: should a dimension occur twice, the later entry
    // counts, as in selectStation, where the later assignment stays.
    for (int i = 0; i < m_stationDims.size() && i < m_stationDivisors.size(); ++i) {
        if (dimension(m_stationDims.at(i)) == from && m_stationDivisors.at(i) >= 1)
            out->stationDim = i;
    }
    return true;
}

// Fills the arrays for n stations from first on and returns how many were filled. It does not
// change the current selection on the direct road, so a caller cannot rely on a station being
// selected afterwards. Its results have to agree with selectStation, stationPosition and
// stationTime; a change to one of them belongs here too.
int RNetCdfFileReader::stationSummaries(int first, int n, int *samples, double *lon, double *lat,
                                        double *dayTime)
{
    // No station lies beyond the largest int.
    n = first >= 0 ? static_cast<int>(std::min<int64_t>(n, int64_t(INT_MAX) - first + 1)) : n;
    if (first < 0 || n < 1 || !m_emulationValid || !samples || !lon || !lat || !dayTime)
        return RNetCdfSource::stationSummaries(first, n, samples, lon, lat, dayTime);
    // The position and the time as heldFirstSample takes them for a selected
    // station, each station's indices worked out as selectStation does;
    // anything else selects every station.
    const RNcVariable *lonVar = variable(m_lonVar);
    const RNcVariable *latVar = variable(m_latVar);
    const RNcVariable *timeVar = variable(m_timeVar);
    const bool position = lonVar && latVar;
    SummaryColumn columns[3];
    // One coordinate that cannot be worked out directly, or a ragged layout with its own sample
    // counts, sends the whole run to the base class.
    if (raggedInstanceDimension() >= 0 || (position && !summaryColumn(*lonVar, &columns[0]))
        || (position && !summaryColumn(*latVar, &columns[1]))
        || (timeVar && !summaryColumn(*timeVar, &columns[2])))
        return RNetCdfSource::stationSummaries(first, n, samples, lon, lat, dayTime);

    const int dims = std::min(m_stationDims.size(), m_stationDivisors.size());
    std::vector<const RNcDimension *> stationDims(static_cast<size_t>(dims));
    std::vector<int64_t> divisors(static_cast<size_t>(dims));
    for (int i = 0; i < dims; ++i) {
        stationDims[static_cast<size_t>(i)] = dimension(m_stationDims.at(i));
        divisors[static_cast<size_t>(i)] = m_stationDivisors.at(i);
    }
    // The extra element keeps the vector from being empty without station dimensions. The -1 marks
    // an index not worked out, which held refuses.
    std::vector<int64_t> at(static_cast<size_t>(dims) + 1, -1);
    // The first sample of a column at the station, false where the index
    // is one heldFirstSample would not take.
    auto held = [&at](const SummaryColumn &c, double *value) {
        const int64_t i = c.stationDim >= 0 ? at[static_cast<size_t>(c.stationDim)] : c.fixed;
        if (i < 0)
            return false;
        *value = i < c.var->valueCount ? c.var->values[i] : -1e10;
        return true;
    };
    DayTimeMemo memo;
    for (int j = 0; j < n; ++j) {
        const int station = first + j;
        int64_t r = station;
        for (size_t i = 0; i < static_cast<size_t>(dims); ++i) {
            const RNcDimension *d = stationDims[i];
            if (!d || divisors[i] < 1)
                continue;
            // The same mixed radix as in selectStation, kept in a local array instead of the
            // dimensions' fixedIndex.
            at[i] = d->incIDX * (r / divisors[i]) + d->strtIDX;
            r %= divisors[i];
        }
        double x = -1e10, y = -1e10, t = -1e10;
        if ((position && (!held(columns[0], &x) || !held(columns[1], &y)))
            || (timeVar && !held(columns[2], &t))) {
            // A station that held refuses goes through stationSummary on its own. If that fails,
            // the stations before it are complete and j is their number.
            if (!stationSummary(station, samples + j, lon + j, lat + j, dayTime + j))
                return j;
            continue;
        }
        samples[j] = m_primaryVarLength;
        if (position) {
            // The same normalization as in stationPosition, so that both give the same longitude
            // for a station.
            normalizeLonLat(&x, &y);
            if (!HUX::isMissing(x) && x < 0)
                x += 360.0;
        }
        lon[j] = x;
        lat[j] = y;
        dayTime[j] = !timeVar || HUX::isMissing(t) ? -1e10 : dayTimeOf(t, *timeVar, &memo);
    }
    return n;
}

// Reads one level for n stations and sets to missing what the filter rejects; returns the number
// of values left. var is a netCDF variable, while collectionVar is the collection's index, by
// which the filter knows it. The filtered variables are read at the same level and stations, so
// entry i of all arrays belongs together.
int RNetCdfFileReader::readFilteredLevelValues(int var, int collectionVar, int level, int n,
                                               const int *indexMap, double *out,
                                               const HUXSampleFilter &filter)
{
    if (n <= 0 || !out)
        return 0;
    for (int i = 0; i < n; ++i)
        out[i] = -1e10;
    const RNcVariable *v = variable(var);
    if (!v)
        return 0;

    const RNcVariable *flagVar = variable(v->flagVar);
    // Without a flag variable there are no flags to test, and the quality filter leaves the values
    // as they are.
    const bool byQuality = filter.hasQualityFilter(collectionVar) && flagVar;
    const QBitArray accepted = byQuality ? filter.acceptedFlags(collectionVar) : QBitArray();

    struct RangeVar
    {
        int var;
        HUXSampleFilter::Range range;
        std::vector<double> values;
    };
    std::vector<RangeVar> ranges;
    // Range filters name collection variables, which m_varMap turns into netCDF variables. One
    // without a source in the file, such as the constant primary variable, is skipped and rejects
    // nothing.
    for (int cv : filter.rangeFilterVars()) {
        const int k = m_varMap.value(cv, -1);
        if (!variable(k))
            continue;
        ranges.push_back({k, filter.valueRange(cv), std::vector<double>(static_cast<size_t>(n), -1e10)});
    }

    readLevelValues(var, level, n, indexMap, out);
    std::vector<double> flags;
    if (byQuality) {
        flags.assign(static_cast<size_t>(n), -1e10);
        readLevelValues(v->flagVar, level, n, indexMap, flags.data());
    }
    for (RangeVar &r : ranges)
        readLevelValues(r.var, level, n, indexMap, r.values.data());

    int count = 0;
    for (int i = 0; i < n; ++i) {
        bool drop = false;
        for (const RangeVar &r : ranges) {
            // The limits themselves are accepted: with a range of 0 to 10, the value 10 stays and
            // 12 is dropped. A missing value, -1e10, lies below such a range and drops the sample
            // too.
            const double x = r.values[static_cast<size_t>(i)];
            if (x < r.range.first || x > r.range.second)
                drop = true;
        }
        if (byQuality && !drop) {
            const double f = flags[static_cast<size_t>(i)];
            const int code = storedFlag(var, f, 0);
            // A sample without a flag is rejected. The size is compared before testBit, which must
            // not be asked for a bit beyond the array.
            if (HUX::isMissing(f) || code >= accepted.size() || !accepted.testBit(code))
                drop = true;
        }
        if (drop)
            out[i] = -1e10;
        if (!HUX::isMissing(out[i]))
            ++count;
    }
    return count;
}

// A collection set directly comes before the importer's. The result is null when there is neither,
// or when the importer's is of another class, so callers test it.
RCollection *RNetCdfFileReader::emulatedCollection() const
{
    if (m_collection)
        return m_collection;
    return m_importer ? dynamic_cast<RCollection *>(m_importer->collection()) : nullptr;
}
