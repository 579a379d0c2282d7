// Which netCDF variables feed the collection's meta variables, the axis
// roles that follow from longitude, latitude and time, the geographic domain
// of the data and the cut of a grid's subsets to a map region.

#include "rnetcdffilereader.h"

#include "geodesy.h"
#include "huxdomain.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "missingvalues.h"
#include "ncreading.h"
#include "rimporter.h"
#include "rimportvariable.h"
#include "rmetavartemplates.h"
#include "rvarassociation.h"
#include "textutils.h"

#include <QScopedValueRollback>
#include <QVector>

#include <netcdf.h>

#include <algorithm>
#include <vector>

namespace {

enum { LongitudeIndex = 3, LatitudeIndex = 4, YearIndex = 5, MonthIndex = 6, DayIndex = 7 };

// The date-format code of a "<unit> since <date>" units text: years, days,
// hours, minutes, seconds or milliseconds since the reference (30 to 35);
// 0 for other units.
int sinceConversion(const QString &units)
{
    if (!isSinceUnit(units))
        return 0;
    const QString unit = units.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty).toLower();
    static const struct
    {
        const char *names[5];
        int code;
    } table[] = {
        {{"years", "year", "yr", "yrs", nullptr}, 30},
        {{"days", "day", "d", nullptr, nullptr}, 31},
        {{"hours", "hour", "hr", "hrs", "h"}, 32},
        {{"minutes", "minute", "min", "mins", nullptr}, 33},
        {{"seconds", "second", "sec", "secs", "s"}, 34},
        {{"milliseconds", "millisecond", "msec", "ms", nullptr}, 35},
    };
    for (const auto &row : table)
        for (const char *name : row.names)
            if (name && unit == QLatin1String(name))
                return row.code;
    return 0;
}

// The standard target the import driver matches a label against, cut down
// to the targets a netCDF file offers: a time since a date, which fills the
// date and the time of day. The conversion code, 0 when nothing matches.
int guessSourceColumn(const QString &label, const QString &units)
{
    Q_UNUSED(label);
    return sinceConversion(units);
}

bool hasSourceAt(const RFileReader::AssociationMap &map, int index)
{
    const RVarAssociation *a = map.value(index);
    return a && a->source;
}

} // namespace

int RNetCdfFileReader::findSourceVariable(const HUXVariable *target, int *conversion)
{
    if (conversion)
        *conversion = 0;
    if (!target)
        return -1;
    const QString label = target->label();

    if (!label.isEmpty()) {
        for (const RNcVariable *v : qAsConst(m_variables)) {
            const QString text = variableLabel(*v);
            if (v->isUsable && text.startsWith(label, Qt::CaseInsensitive) && !isSinceUnit(text))
                return v->varid;
        }
    }

    const RMetaVarTemplates aliases =
        RMetaVarTemplates(RMetaVarTemplates::Mandatory | RMetaVarTemplates::Optional
                          | RMetaVarTemplates::Formats)
            .templatesOfType(target->varType());
    for (int a = 0; a < aliases.count(); ++a) {
        const QString alias = aliases.at(a).label;
        if (alias.isEmpty())
            continue;
        for (const RNcVariable *v : qAsConst(m_variables)) {
            if (v->isUsable && variableLabel(*v).startsWith(alias, Qt::CaseInsensitive)) {
                if (conversion)
                    *conversion = aliases.at(a).format;
                return v->varid;
            }
        }
    }

    const bool lon = target->varType() == HUXVariable::METALONGITUDE;
    const bool lat = target->varType() == HUXVariable::METALATITUDE;
    if (!lon && !lat)
        return -1;
    const QStringList words = lon ? QStringList{QStringLiteral("degree_e"), QStringLiteral("degrees_e"),
                                                QStringLiteral("longitude")}
                                  : QStringList{QStringLiteral("degree_n"), QStringLiteral("degrees_n"),
                                                QStringLiteral("latitude")};
    const int role = lon ? RNcDimension::X : RNcDimension::Y;
    for (const RNcVariable *v : qAsConst(m_variables)) {
        if (!v->isUsable)
            continue;
        const QString text = variableLabel(*v);
        for (const QString &w : words)
            if (text.contains(w, Qt::CaseInsensitive))
                return v->varid;
        const RNcDimension *d = v->ndims == 1 ? dimension(v->dimIds[0]) : nullptr;
        if (d && d->role == role)
            return v->varid;
    }
    return -1;
}

void RNetCdfFileReader::readStringValue(QString &out, const HUXVariable *target, int sample)
{
    out.clear();
    const int k = findSourceVariable(target, nullptr);
    const RNcVariable *v = variable(k);
    if (!v || v->ncType != NC_STRING || v->isIndexVariable || m_ncid < 0)
        return;
    RNcHyperslab h;
    if (sampleHyperslab(k, target->isMetaVariable() ? 0 : sample, h) < 1)
        return;
    size_t start[RNcVariable::MaxDims];
    size_t count[RNcVariable::MaxDims];
    for (int i = 0; i < v->ndims; ++i) {
        start[i] = static_cast<size_t>(std::max<int64_t>(h.start[i], 0));
        count[i] = 1;
    }
    char *text = nullptr;
    if (nc_get_vara_string(m_ncid, k, start, count, &text) != NC_NOERR)
        return;
    if (text)
        out = ncText(text);
    nc_free_string(1, &text);
}

bool RNetCdfFileReader::guessMetaAssociations()
{
    return guessMetaAssociations(m_importer ? m_importer->variableSet() : nullptr);
}

bool RNetCdfFileReader::guessMetaAssociations(const HUXVariableSet *set)
{
    clearAssociationMap(m_metaAssociations);
    if (!set)
        return false;
    const RDateTime yearZero(0, 1, 1, 0, 0, 0);

    for (int i = 0; i < set->metaVariableCount(); ++i) {
        int conversion = 0;
        const int k = findSourceVariable(set->metaVariable(i), &conversion);
        RImportVariable *iv = k >= 0 ? importVariable(k) : nullptr;
        if (!iv)
            continue;
        iv->setVarType(HUXVariable::METABASIC);
        setAssociation(i, new RVarAssociation(iv, conversion, 1.0, 0.0, yearZero, QString()));
    }

    if (!(hasSourceAt(m_metaAssociations, YearIndex) && hasSourceAt(m_metaAssociations, MonthIndex)
          && hasSourceAt(m_metaAssociations, DayIndex))) {
        for (const RNcVariable *v : qAsConst(m_variables)) {
            if (!v->isUsable || v->flagOf >= 0 || v->errorOf >= 0)
                continue;
            const int code = guessSourceColumn(variableLabel(*v), ncText(v->units));
            if (code == 0)
                continue;
            RImportVariable *iv = importVariable(v->varid);
            if (!iv)
                continue;
            iv->setVarType(HUXVariable::METABASIC);
            associateTimeVariable(code, iv, m_metaAssociations);
            if (hasSourceAt(m_metaAssociations, YearIndex))
                break;
        }
    }

    for (int i = 0; i < set->metaVariableCount(); ++i) {
        const int type = set->metaVariable(i)->varType();
        if (type == HUXVariable::METAMINUTE || type == HUXVariable::METAHOUR
            || type == HUXVariable::METASECOND || type == HUXVariable::METAPRIMVARMIN
            || type == HUXVariable::METAPRIMVARMAX)
            continue;
        if (!hasSourceAt(m_metaAssociations, i))
            return false;
    }
    return true;
}

RImportVariable *RNetCdfFileReader::importVariable(int varIndex)
{
    const RNcVariable *v = variable(varIndex);
    if (!v)
        return nullptr;
    if (RImportVariable *iv = importVariableByColumn(varIndex))
        return iv;
    int digits = v->cFormatDigits >= 0 ? v->cFormatDigits
                 : v->altFormatDigits >= 0 ? v->altFormatDigits
                                           : ncDefaultDecimals(v->ncType);
    int valueType = HUXVariable::DOUBLE;
    int byteLength = 8;
    if (v->ncType == NC_CHAR) {
        valueType = HUXVariable::TEXT;
        // The length comes from a dimension of the file.
        byteLength = std::min(std::max(v->stringLength, 0), 1 << 20) + 1;
    } else if (v->ncType == NC_STRING) {
        valueType = HUXVariable::NCSTRING;
        byteLength = 1;
    }
    const RNcVariable *flag = variable(v->flagVar);
    const int scheme = flag ? flag->flagScheme : m_defaultFlagScheme;
    return addImportVariable(varIndex, variableName(*v), ncText(v->units), digits, -1, valueType,
                             byteLength, scheme, QString());
}

bool RNetCdfFileReader::setUpCoordinates()
{
    m_lonVar = m_latVar = m_timeVar = -1;
    m_lonDim = m_latDim = m_timeDim = -1;
    m_timeConversion = 0;

    auto sourceOf = [this](int metaIndex) {
        const RVarAssociation *a = association(metaIndex);
        const RNcVariable *v = a && a->source ? variable(a->source->valueSource()) : nullptr;
        return v ? v->varid : -1;
    };
    m_lonVar = sourceOf(LongitudeIndex);
    m_latVar = sourceOf(LatitudeIndex);
    m_timeVar = sourceOf(YearIndex);
    if (m_timeVar >= 0)
        m_timeConversion = association(YearIndex)->conversion;
    if (m_lonVar < 0 || m_latVar < 0)
        return false;

    const RNcVariable *lon = variable(m_lonVar);
    const RNcVariable *lat = variable(m_latVar);
    const RNcVariable *time = variable(m_timeVar);
    if (lon->ndims > 0)
        m_lonDim = lon->dimIds[lon->ndims - 1];
    if (lat->ndims > 0)
        m_latDim = lat->dimIds[lat->ndims > 1 ? lat->ndims - 2 : 0];
    if (time && time->ndims > 0)
        m_timeDim = time->dimIds[0];

    if (RNcDimension *d = dimension(m_lonDim))
        d->role = RNcDimension::X;
    if (RNcDimension *d = dimension(m_latDim))
        d->role = RNcDimension::Y;
    if (RNcDimension *d = dimension(m_timeDim))
        d->role = RNcDimension::T;
    return dimension(m_lonDim) && dimension(m_latDim) && dimension(m_timeDim);
}

bool RNetCdfFileReader::setDimensionRole(int metaIndex, int role)
{
    const RVarAssociation *a = association(metaIndex);
    const RNcVariable *v = a && a->source ? variable(a->source->valueSource()) : nullptr;
    if (!v)
        return false;
    int dim = -1;
    if (v->ndims == 1)
        dim = v->dimIds[0];
    else if (v->ndims == 2 && metaIndex == LongitudeIndex)
        dim = v->dimIds[1];
    else if (v->ndims == 2 && metaIndex == LatitudeIndex)
        dim = v->dimIds[0];
    RNcDimension *d = dimension(dim);
    if (!d)
        return false;
    d->role = role;
    return true;
}

void RNetCdfFileReader::coordinateIndices(int *lonVar, int *latVar, int *lonDim, int *latDim) const
{
    *lonVar = m_lonVar;
    *latVar = m_latVar;
    *lonDim = m_lonDim;
    *latDim = m_latDim;
}

namespace {

// Longitude and latitude at the current indices (of the reader's own
// position variables); false when either is missing. Negative longitudes
// are brought into 0..360.
bool readPoint(RNetCdfFileReader &r, int lonVar, int latVar, double *lon, double *lat)
{
    Q_UNUSED(lonVar)
    Q_UNUSED(latVar)
    return r.positionAtCurrentIndices(lon, lat);
}

// Indices first, first + step, ... up to last, and last itself.
std::vector<int64_t> sampledIndices(int64_t first, int64_t last, int64_t step)
{
    std::vector<int64_t> out;
    if (last < first || step < 1)
        return out;
    for (int64_t i = first; i <= last; i += step)
        out.push_back(i);
    if (out.back() != last)
        out.push_back(last);
    return out;
}

} // namespace

void RNetCdfFileReader::dataDomain(HUXDomain &out, bool fullDimensions)
{
    HUXDomain domain;
    RNcDimension *lonD = dimension(m_lonDim);
    RNcDimension *latD = dimension(m_latDim);
    if (!lonD || !latD) {
        out = domain;
        return;
    }
    // Longitudes and latitudes on dimensions of their own that both follow
    // the station dimension (a moving platform's series) pair index by
    // index, as on one shared dimension.
    auto stationDimOf = [this](const RNcDimension *dim) {
        return m_stationDims.contains(dim->index) ? dim->index : recordDimensionOf(dim->index);
    };
    const bool paired = lonD != latD && stationDimOf(lonD) >= 0 && stationDimOf(lonD) == stationDimOf(latD);
    const bool shared = lonD == latD || paired;
    const int64_t d = shared ? 2500 : 50;
    auto range = [&](const RNcDimension *dim, int64_t *first, int64_t *last, int64_t *step) {
        *first = fullDimensions ? 0 : dim->strtIDX;
        *last = fullDimensions ? dim->fullLength - 1 : dim->endIDX;
        const int64_t inc = std::max<int64_t>(dim->incIDX, 1);
        *step = inc * ((std::max<int64_t>(*last - *first, 0)) / inc / d + 1);
    };
    auto visit = [&]() {
        double lon, lat;
        if (readPoint(*this, m_lonVar, m_latVar, &lon, &lat))
            domain.addPoint(lon, lat);
    };

    int64_t lonFirst, lonLast, lonStep, latFirst, latLast, latStep;
    // Paired positions run over the stations' subset.
    const RNcDimension *stations = paired ? dimension(stationDimOf(lonD)) : nullptr;
    range(stations ? stations : lonD, &lonFirst, &lonLast, &lonStep);
    range(latD, &latFirst, &latLast, &latStep);
    if (shared) {
        for (int64_t i = lonFirst; i <= lonLast; i += lonStep) {
            lonD->fixedIndex = i;
            latD->fixedIndex = i;
            visit();
        }
    } else {
        for (int64_t i = lonFirst; i <= lonLast; i += lonStep) {
            lonD->fixedIndex = i;
            for (int64_t j : {latFirst, latLast}) {
                latD->fixedIndex = j;
                visit();
            }
        }
        for (int64_t j = latFirst; j <= latLast; j += latStep) {
            latD->fixedIndex = j;
            for (int64_t i : {lonFirst, lonLast}) {
                lonD->fixedIndex = i;
                visit();
            }
        }
    }
    out = domain;
}

bool RNetCdfFileReader::dataDomain(HUXDomain *out, bool fullDimensions)
{
    if (!out)
        return false;
    HUXDomain domain;
    dataDomain(domain, fullDimensions);
    double lonMin, lonMax, latMin, latMax;
    if (!domain.mapRange(&lonMin, &lonMax, &latMin, &latMax, false))
        return false;
    *out = domain;
    return true;
}

int RNetCdfFileReader::fitSubsetToRegion(double lonMin, double lonMax, double latMin, double latMax,
                                         int maxStations)
{
    RNcDimension *lonD = dimension(m_lonDim);
    RNcDimension *latD = dimension(m_latDim);
    if (!lonD || !latD)
        return 0;
    auto recount = [](RNcDimension *dim) {
        dim->length = dim->endIDX < dim->strtIDX ? 0 : (dim->endIDX - dim->strtIDX) / std::max<int64_t>(dim->incIDX, 1) + 1;
    };
    for (RNcDimension *dim : {lonD, latD}) {
        dim->strtIDX = 0;
        dim->endIDX = dim->fullLength - 1;
    }
    limitStationCount(300000);
    recount(lonD);
    recount(latD);
    {
        // Only the final count below is worth an inventory.
        const QScopedValueRollback<bool> hold(m_holdInventory, true);
        updateStationCount();
    }

    HUXDomain domain;
    dataDomain(domain, false);
    validateLonLatDomain(&lonMin, &lonMax, &latMin, &latMax);
    const double lonSpan = lonMax - lonMin;
    const double latSpan = latMax - latMin;

    auto stepFor = [](int64_t length, double extent, double span) {
        const int n = span > 0 ? static_cast<int>(100.0 * extent / span) : 1;
        return length / std::max(n, 1) + 1;
    };
    const std::vector<int64_t> lonIdx =
        sampledIndices(0, lonD->fullLength - 1, stepFor(lonD->fullLength, domain.lonExtent(), lonSpan));
    const std::vector<int64_t> latIdx =
        sampledIndices(0, latD->fullLength - 1, stepFor(latD->fullLength, domain.latExtent(), latSpan));

    int64_t lonLo = INT64_MAX, lonHi = -1, latLo = INT64_MAX, latHi = -1;
    auto test = [&](int64_t i, int64_t j) {
        double lon, lat;
        if (!readPoint(*this, m_lonVar, m_latVar, &lon, &lat))
            return;
        adjustLongitudes(lonMin, lonMax, &lon, 1, 2);
        const double x = (lon - lonMin) / lonSpan;
        const double y = (lat - latMin) / latSpan;
        if (x < 0 || x > 1 || y < 0 || y > 1)
            return;
        lonLo = std::min(lonLo, i);
        lonHi = std::max(lonHi, i);
        latLo = std::min(latLo, j);
        latHi = std::max(latHi, j);
    };
    if (lonD == latD) {
        // A station list: one index gives both coordinates.
        for (int64_t i : lonIdx) {
            lonD->fixedIndex = i;
            test(i, i);
        }
    } else {
        for (int64_t i : lonIdx) {
            lonD->fixedIndex = i;
            for (int64_t j : latIdx) {
                latD->fixedIndex = j;
                test(i, j);
            }
        }
    }
    if (lonHi >= 0) {
        if (lonD == latD) {
            lonD->strtIDX = std::min(lonLo, latLo);
            lonD->endIDX = std::max(lonHi, latHi);
        } else {
            lonD->strtIDX = lonLo;
            lonD->endIDX = lonHi;
            latD->strtIDX = latLo;
            latD->endIDX = latHi;
        }
        recount(lonD);
        recount(latD);
    }
    limitStationCount(maxStations);
    return updateStationCount();
}

int RNetCdfFileReader::fitSubsetToDomain(double lonMin, double lonMax, double latMin,
                                         double latMax, int maxStations, bool *changed)
{
    if (changed)
        *changed = false;
    if (!dimension(m_lonDim) || !dimension(m_latDim))
        return -1;
    auto subsets = [this]() {
        QVector<int64_t> out;
        for (const RNcDimension *d : qAsConst(m_dimensions))
            out << d->strtIDX << d->endIDX << d->incIDX;
        return out;
    };
    const QVector<int64_t> before = subsets();
    const int n = fitSubsetToRegion(lonMin, lonMax, latMin, latMax, maxStations);
    if (changed)
        *changed = subsets() != before;
    return n;
}
