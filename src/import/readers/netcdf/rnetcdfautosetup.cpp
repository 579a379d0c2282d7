// A netCDF file without a stored emulation opens with the choices the set-up
// wizard would start with, taken in the wizard's order: the dimensions, the
// meta-variable associations, the primary variable and the station subsets.

#include "rnetcdffilereader.h"

#include "huxvariableset.h"
#include "rimporter.h"

#include <netcdf.h>

#include <QFileInfo>

#include <algorithm>

void RNetCdfFileReader::selectDefaultDimensions(const QList<RNcDimension *> &dimensions)
{
    // At most one dimension per axis role; every dimension without a role
    // takes part. The dimensions most variables use are preferred (the later
    // one on a tie). Of several time axes (an hourly and a daily series
    // beside the full one) the longest is taken, so that the collection has
    // the most stations any variable gives: the others would show only part
    // of the file. Time axes of one length go by the rule before.
    QList<RNcDimension *> shown;
    for (RNcDimension *d : dimensions) {
        d->isUsed = 0;
        if (d->isNeeded)
            shown.append(d);
    }
    std::stable_sort(shown.begin(), shown.end(), [](const RNcDimension *a, const RNcDimension *b) {
        if (a->useCount != b->useCount)
            return a->useCount > b->useCount;
        return a->index > b->index;
    });
    const RNcDimension *longestTime = nullptr;
    for (const RNcDimension *d : qAsConst(shown)) {
        if (d->role != RNcDimension::T)
            continue;
        if (!longestTime || d->fullLength > longestTime->fullLength)
            longestTime = d;
    }
    QList<int> takenRoles;
    for (RNcDimension *d : qAsConst(shown)) {
        const bool hasRole = d->role != RNcDimension::NoRole && d->role != RNcDimension::StringLength;
        if (hasRole && takenRoles.contains(d->role))
            continue;
        if (d->role == RNcDimension::T && d != longestTime)
            continue;
        d->isUsed = 1;
        if (hasRole)
            takenRoles.append(d->role);
    }
}

QString RNetCdfFileReader::seriesNotShownText() const
{
    // Time axes that variables use but the layout leaves out: their series
    // are in the file and nowhere in the collection.
    QStringList left;
    for (const RNcDimension *d : m_dimensions)
        if (d->role == RNcDimension::T && d->isNeeded && !d->isUsed)
            left << QStringLiteral("%1 (%2 steps)").arg(QString::fromLatin1(d->name)).arg(d->fullLength);
    if (left.isEmpty())
        return QString();
    QString shown;
    for (const RNcDimension *d : m_dimensions)
        if (d->role == RNcDimension::T && d->isUsed)
            shown = QStringLiteral("%1 (%2 steps)").arg(QString::fromLatin1(d->name)).arg(d->fullLength);
    const QString list = left.size() == 1 ? left.first()
                                          : QStringList(left.mid(0, left.size() - 1)).join(QStringLiteral(", "))
                                                + QStringLiteral(" and ") + left.last();
    return QStringLiteral("%1: the collection shows the series along %2; the series along %3 %4 not shown. "
                          "To show one of them, open the file with File > Open in the program's window "
                          "(\"Define new view\" when asked) and choose its dimension in the NetCDF Setup "
                          "Wizard.")
        .arg(QFileInfo(m_filePath).fileName(), shown.isEmpty() ? QStringLiteral("none of its time axes") : shown,
             list, left.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"));
}

namespace {

// When the candidate primary variable lies on the dimension that carries
// the longitudes, and usable numeric data variables lie on that dimension
// and exactly one other, the other dimension's coordinate (or index)
// variable: the samples of each station. -1 when there is none.
int samplesBesideStations(const RNetCdfFileReader &reader, int candidate)
{
    const RNcVariable *c = reader.variable(candidate);
    const RNcVariable *lon = reader.variable(reader.associatedSourceVar(3));
    if (!c || !lon || lon->ndims < 1 || c->ndims != 1 || c->dimIds[0] != lon->dimIds[lon->ndims - 1])
        return -1;
    const int stations = c->dimIds[0];
    for (const RNcVariable *v : reader.variables()) {
        if (!v->isUsable || v->ncType == NC_CHAR || v->ncType == NC_STRING || v->isIndexVariable
            || v->ndims != 2 || v->flagOf >= 0 || v->errorOf >= 0)
            continue;
        const int first = v->dimIds[0];
        const int second = v->dimIds[1];
        if (first != stations && second != stations)
            continue;
        const RNcDimension *samples = reader.dimension(first == stations ? second : first);
        if (!samples || samples->index == stations || samples->role == RNcDimension::StringLength)
            continue;
        const RNcVariable *coordinate = reader.variable(samples->varID);
        if (coordinate && coordinate->isUsable && coordinate->ndims == 1)
            return coordinate->varid;
    }
    return -1;
}

} // namespace

bool RNetCdfFileReader::autoSetUpEmulation(HUXVariableSet *variableSet, int maxStations)
{
    if (!variableSet && m_importer)
        variableSet = m_importer->variableSet();

    // Dimensions and the variables that lie only on them; quality-flag and
    // error companions reach the collection through their data variables.
    selectDefaultDimensions(m_dimensions);
    for (RNcVariable *v : qAsConst(m_variables)) {
        bool usable = v->flagOf < 0 && v->errorOf < 0;
        for (int i = 0; i < v->ndims && usable; ++i) {
            const RNcDimension *d = dimension(v->dimIds[i]);
            usable = d && d->isUsed;
        }
        v->isUsable = usable ? 1 : 0;
    }

    guessMetaAssociations(variableSet);

    setDimensionRole(3, RNcDimension::X);
    setDimensionRole(4, RNcDimension::Y);
    setDimensionRole(5, RNcDimension::T);

    // The primary variable: a one-dimensional variable off the horizontal
    // axes, scored by its dimension's role (time 1, vertical 2) with a half
    // point when its own axis agrees; "N_SAMPLES" beats everything.
    int best = -1;
    double bestScore = 0;
    for (const RNcVariable *v : qAsConst(m_variables)) {
        if (!v->isUsable || v->ndims != 1)
            continue;
        const RNcDimension *d = dimension(v->dimIds[0]);
        if (!d || d->role == RNcDimension::X || d->role == RNcDimension::Y)
            continue;
        double score = d->role;
        if (d->role != RNcDimension::NoRole && roleOfAxisLetter(v->axis) == d->role)
            score += 0.5;
        if (qstrcmp(d->name, "N_SAMPLES") == 0)
            score = 5.0;
        if (best < 0 || score >= bestScore) {
            best = v->varid;
            bestScore = score;
        }
    }
    // A candidate on the dimension that carries the positions (a station
    // list whose time runs along its stations) would make the whole file one
    // station. When data variables also run along a second dimension
    // (profiles pres(station, level)), that dimension gives the samples.
    if (best >= 0 && bestScore > 0) {
        const int alongStations = samplesBesideStations(*this, best);
        if (alongStations >= 0)
            best = alongStations;
    }
    if (best >= 0 && bestScore > 0)
        selectPrimaryVariable(best);
    else
        setPrimaryVariable(-1, 1, 0.0);

    setUpCoordinates();
    if (m_lonVar < 0 || m_latVar < 0)
        return false;
    loadAllVariableValues();
    limitStationCount(maxStations);
    // Thinning a lead dimension (a trajectory's positions) changes the
    // samples of a station.
    if (m_primaryVar)
        selectPrimaryVariable(m_primaryVar->varid);
    return updateStationCount() > 0;
}
