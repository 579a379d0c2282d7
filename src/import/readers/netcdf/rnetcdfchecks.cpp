#include "rnetcdffilereader.h"

#include <netcdf.h>

#include <QByteArray>

#include <cmath>
#include <cstring>
#include <vector>

// Checks of the values against what the file says of them. A damaged file
// reads without an error from the library as long as its header is whole:
// its values are then only other bytes. What the file's own attributes and
// the conventions it follows rule out (a value outside its valid range, a
// flag that is none of its flag values, a coordinate out of order, time
// units without a reference date) is told in the import log, once for each
// variable, so that such a file does not import silently as a different one.

namespace {

// Findings told of one file at most; the rest repeat what is told.
constexpr int MaxReadWarnings = 100;
// A coordinate variable longer than this is not read whole for its check.
constexpr int64_t MaxCheckedCoordinateValues = int64_t(1) << 22;
constexpr double NcCheckMissing = -1e10;

QString ncCheckName(const char *text, size_t size)
{
    return QString::fromUtf8(text, static_cast<int>(strnlen(text, size)));
}

QString ncCheckNumber(double v)
{
    return QString::number(v, 'g', 10);
}

// A character of a text as the log shows it: printable in quotes, others
// by their code.
QString ncCheckCharacter(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u >= 32 && u < 127)
        return QStringLiteral("\"%1\"").arg(QLatin1Char(c));
    return QStringLiteral("byte 0x%1").arg(u, 2, 16, QLatin1Char('0'));
}

bool ncCheckIsTimeVariable(const RNcVariable &var)
{
    return qstricmp(var.standard_name, "time") == 0 || var.axis == 't';
}

} // namespace

void RNetCdfFileReader::addReadWarning(const QString &key, const QString &text)
{
    if (m_readWarningKeys.contains(key) || m_readWarningKeys.size() >= MaxReadWarnings)
        return;
    m_readWarningKeys << key;
    m_readWarnings << text;
}

QStringList RNetCdfFileReader::takeReadWarnings()
{
    QStringList out;
    out.swap(m_readWarnings);
    return out;
}

void RNetCdfFileReader::checkTimeUnits(const RNcVariable &var)
{
    if (!ncCheckIsTimeVariable(var) || var.ncType == NC_CHAR || var.ncType == NC_STRING || !var.units[0])
        return;
    // A Julian-date label names its epoch itself.
    if (qstrnicmp(var.long_name, "Chronological Julian Date", 25) == 0)
        return;
    RDateTime reference;
    if (reference.setFromUnitsText(var.units))
        return;
    const QString name = ncCheckName(var.name, sizeof var.name);
    addReadWarning(QStringLiteral("time:") + name,
                   QStringLiteral("%1: netCDF variable %2: its time units \"%3\" give no reference date "
                                  "(\"<unit> since <date>\"); its times are not dates.")
                       .arg(displayName(), name, ncCheckName(var.units, sizeof var.units)));
}

// The variable that orders a dimension: its coordinate variable (one
// dimension, named as it), else a vertical axis over it alone (depth(z)),
// unless the dimension holds the samples of many stations.
const RNcVariable *RNetCdfFileReader::orderingVariable(const RNcDimension &dim, int index) const
{
    // A dimension without coordinate variable has an index variable of
    // the reader's own.
    const RNcVariable *coordinate = variable(dim.varID);
    if (coordinate && !coordinate->isIndexVariable)
        return coordinate;
    if (dim.isRagged || dim.raggedCountVar >= 0)
        return nullptr;
    for (const RNcVariable *v : qAsConst(m_variables)) {
        if (v && v->axis == 'z' && v->ndims == 1 && v->dimIds[0] == index && !v->sample_dimension[0])
            return v;
    }
    return nullptr;
}

// A coordinate rises or falls throughout its dimension.
void RNetCdfFileReader::checkCoordinateOrder()
{
    for (int index = 0; index < m_dimensions.size(); ++index) {
        const RNcDimension *dim = m_dimensions.at(index);
        const RNcVariable *var = dim ? orderingVariable(*dim, index) : nullptr;
        // Positions of a moving platform follow its track; times and
        // levels are in order.
        const bool ordered = var && (ncCheckIsTimeVariable(*var) || var->axis == 'z'
                                     || dim->role == RNcDimension::T || dim->role == RNcDimension::Z);
        if (!ordered || var->isIndexVariable || var->ndims != 1 || var->ncType == NC_CHAR
            || var->ncType == NC_STRING || dim->fullLength < 2 || dim->fullLength > MaxCheckedCoordinateValues)
            continue;
        std::vector<double> values(static_cast<size_t>(dim->fullLength));
        if (nc_get_var_double(m_ncid, var->varid, values.data()) != NC_NOERR)
            continue;
        double previous = 0;
        int64_t previousAt = -1;
        int direction = 0;
        for (int64_t i = 0; i < dim->fullLength; ++i) {
            const double x = values[static_cast<size_t>(i)];
            // Fill values are against the conventions, but leave the order
            // of the others.
            if (x == var->fillValue || x == var->missingValue || x == NcCheckMissing)
                continue;
            const int step = previousAt < 0 ? 0 : x > previous ? 1 : x < previous ? -1 : 2;
            if (std::isnan(x) || step == 2 || (direction != 0 && step != direction)) {
                const QString name = ncCheckName(var->name, sizeof var->name);
                addReadWarning(QStringLiteral("order:") + name,
                               QStringLiteral("%1: netCDF coordinate variable %2: its value %3 at index %4 "
                                              "breaks the order of its values (%5 at index %6).")
                                   .arg(displayName(), name, ncCheckNumber(x))
                                   .arg(i)
                                   .arg(ncCheckNumber(previous))
                                   .arg(previousAt));
                break;
            }
            if (step != 0)
                direction = step;
            previous = x;
            previousAt = i;
        }
    }
}

void RNetCdfFileReader::noteOutsideValidRange(const RNcVariable &var, double value, const QString &place)
{
    const QString name = ncCheckName(var.name, sizeof var.name);
    const QString station = QStringLiteral(", ") + place;
    QString range;
    if (var.validMin != NcCheckMissing && var.validMax != NcCheckMissing)
        range = QStringLiteral("%1 to %2").arg(ncCheckNumber(var.validMin), ncCheckNumber(var.validMax));
    else if (var.validMin != NcCheckMissing)
        range = QStringLiteral("from %1").arg(ncCheckNumber(var.validMin));
    else
        range = QStringLiteral("up to %1").arg(ncCheckNumber(var.validMax));
    addReadWarning(QStringLiteral("range:") + name,
                   QStringLiteral("%1: netCDF variable %2%3: the value %4 lies outside its valid range (%5) "
                                  "and is taken as missing.")
                       .arg(displayName(), name, station, ncCheckNumber(value), range));
}

void RNetCdfFileReader::checkFlagCharacters(const RNcVariable &var, int64_t n, int64_t width, const char *texts)
{
    if (!texts || !var.flagCharacters[0])
        return;
    for (int64_t i = 0; i < n; ++i) {
        for (int64_t c = 0; c < width; ++c) {
            const char ch = texts[i * (width + 1) + c];
            if (ch == var.fillCharacter || (ch != 0 && std::strchr(var.flagCharacters, ch)))
                continue;
            const QString name = ncCheckName(var.name, sizeof var.name);
            const QString station = m_currentStation >= 0
                                        ? QStringLiteral(", station %1").arg(m_currentStation + 1)
                                        : QString();
            addReadWarning(QStringLiteral("flag:") + name,
                           QStringLiteral("%1: netCDF variable %2%3: the code %4 is none of its flag values "
                                          "\"%5\".")
                               .arg(displayName(), name, station, ncCheckCharacter(ch),
                                    QString::fromLatin1(var.flagCharacters)));
            return;
        }
    }
}
