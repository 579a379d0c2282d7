/*
 * Lays out the collection that holds the station pairs of a section, and fills one pair station
 * from two neighbouring source stations. createGeostrophyCollection fixes the variable order: the
 * source's variables, then velocity, north, east and area, with the distance as last meta
 * variable. computeGeostrophy finds its targets by these positions, so the two must change
 * together. For a pair, both stations are interpolated to the standard depths, the reference depth
 * is read, the profiles are extrapolated, and means and velocities are taken from the same rows.
 * Levels are indices into the standard depths throughout.
 */
#include "geostrophypairs.h"

#include "calendar.h"
#include "geostrophy.h"
#include "huxcollection.h"
#include "huxqualityflagset.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "interpolation.h"
#include "missingvalues.h"
#include "profileextrapolation.h"
#include "rcollection.h"
#include "rstation.h"
#include "statistics.h"
#include "textfiles.h"

#include <QVector>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double M = HUX::MissingValue;
constexpr int L = GeostrophyLevelCount;
const double *const z = geostrophyStandardDepths;

// Meta values of pair stations are computed, not measured.
constexpr quint8 MetaFlag = 127;
// The extrapolation weights of the pair profiles (the only mode there is).
constexpr int ExtrapolationMode = 2;
// The bottom of a pair lies this far below its second deepest level.
constexpr double BottomBelowLevel = 10.0;

constexpr int DistanceDigits = 1;
constexpr int PairDigits = 2;
const char *const VelocityUnits = "cm s~^-~^1";
const char *const AreaUnits = "10~^6 m~^2";

// One station's profiles on the standard depths, a row of L levels per
// source data variable, and the deepest level inside its data.
struct StationProfiles
{
    // Variable v occupies the entries from v * L to v * L + L - 1, so one flat block can be handed
    // to extrapolateProfiles for all variables at once.
    std::vector<double> rows;
    // Stays -1 when no variable gave a value at any standard depth; otherwise it is the largest
    // level index reached by any variable, not by all of them.
    int deepest = -1;
    double *row(int v) { return rows.data() + size_t(v) * L; }
};

// The station's filtered depth values, copied: loading further variables
// may move the station's value cache.
bool depthValues(RStation *s, HUXVariable *depth, std::vector<double> *out)
{
    const double *v = depth ? s->varValues(depth, true) : nullptr;
    const int n = s->sampleCount();
    if (!v || n < 1)
        return false;
    out->assign(v, v + n);
    double lo = 0.0, hi = 0.0;
    // A station whose depths are all missing is refused here, so greatestDepth can rely on at
    // least one real depth.
    return minMaxOfValues(n, out->data(), M, &lo, &hi) > 0;
}

double greatestDepth(const std::vector<double> &depth)
{
    double lo = 0.0, hi = 0.0;
    minMaxOfValues(int(depth.size()), depth.data(), M, &lo, &hi);
    return hi;
}

// Every numeric variable the station has, estimated at the standard depths
// down to the deepest one inside its data; deeper levels stay missing.
StationProfiles stationProfiles(HUXCollection *source, RStation *s,
                                const std::vector<double> &depth, int depthVar)
{
    // Rows are indexed by the source's own variable numbers, and rows of text variables or
    // variables without values simply stay missing. That keeps the row number usable as variable
    // number in the pair collection.
    const int variables = source->variableCount();
    StationProfiles p;
    p.rows.assign(size_t(variables) * L, M);
    // The depth row is the standard depths themselves and is filled over all L levels, below the
    // station's data as well. It is left out of the loop below and so does not count towards
    // deepest, which is why a station with depths alone ends with deepest at -1.
    if (depthVar >= 0 && depthVar < variables)
        std::copy(z, z + L, p.row(depthVar));
    const int n = int(depth.size());
    std::vector<double> quality(L);
    for (int v = 0; v < variables; ++v) {
        HUXVariable *var = source->variable(v);
        if (v == depthVar || !var || !var->isNumeric())
            continue;
        const double *values = s->varValues(var, true);
        if (!values)
            continue;
        double *row = p.row(v);
        double lo = 0.0, hi = 0.0;
        // The start value of last is negative, so a variable for which no level is reported takes
        // the branch that clears its row.
        int first = -1, last = -2;
        interpolateProfile(n, depth.data(), values, M, L, z, row, quality.data(), &lo, &hi,
                           &first, &last);
        if (last < 0) {
            std::fill(row, row + L, M);
            continue;
        }
        // Levels after the last one inside the data are set back to missing, so that nothing the
        // interpolation left there is taken for a value. With last = 7, the levels 0 to 7 are kept
        // and 8 to L - 1 are cleared.
        std::fill(row + last + 1, row + L, M);
        p.deepest = std::max(p.deepest, last);
    }
    return p;
}

// Gives the depth of the reference level, or missing when there is none. With depth itself as
// reference variable, the value is capped at the deeper station's last level: a reference value of
// 3000 with z[kD] at 2500 gives 2500. For another variable the level is looked up in that
// variable's profile at the deeper station.
double referenceDepth(StationProfiles &deeper, int kD, int variables,
                      const GeostrophyParameters &prm)
{
    if (prm.referenceVar == prm.depthVar)
        return HUX::isMissing(prm.referenceValue) ? M : std::min(prm.referenceValue, z[kD]);
    if (prm.referenceVar < 0 || prm.referenceVar >= variables)
        return M;
    return geostrophyReferenceDepth(deeper.row(prm.referenceVar), kD, prm.referenceValue, z);
}

void setMetaText(HUXStation *pair, HUXCollection *pairs, int type, const QString &text)
{
    if (HUXVariable *var = pairs->metaVariableByType(type))
        pair->setTextValue(var, 0, text, MetaFlag);
}

// The mean is taken on decimal years, not field by field: 1999.98 and 2000.02 give 2000.0, the
// start of January 2000, where averaging the months 12 and 1 would land in the middle of a year.
// If either time is missing, all six fields are set to missing, so that a pair never carries the
// time of one station alone.
void setPairTime(HUXStation *pair, RStation *a, RStation *b)
{
    const double ta = a->metaValueByType(HUXVariable::METATIME);
    const double tb = b->metaValueByType(HUXVariable::METATIME);
    double fields[6] = {M, M, M, M, M, M};
    if (!HUX::isMissing(ta) && !HUX::isMissing(tb)) {
        int year = 0, month = 0, day = 0, hour = 0, minute = 0;
        double seconds = 0.0;
        decimalYearToDateTime((ta + tb) / 2.0, year, month, day, hour, minute, seconds);
        const double values[6] = {double(year), double(month), double(day),
                                  double(hour), double(minute), seconds};
        std::copy(values, values + 6, fields);
    }
    const int types[6] = {HUXVariable::METAYEAR, HUXVariable::METAMONTH, HUXVariable::METADAY,
                          HUXVariable::METAHOUR, HUXVariable::METAMINUTE,
                          HUXVariable::METASECOND};
    for (int i = 0; i < 6; ++i)
        pair->setMetaValueByType(types[i], fields[i], MetaFlag);
}

// Stores the values with the variable's default quality flag on each of them. A null variable is
// passed over, so the callers need not check whether the pair collection has the column.
void setColumn(HUXStation *pair, HUXVariable *var, const double *values, int count)
{
    if (!var)
        return;
    const std::vector<quint8> flags(size_t(count), static_cast<quint8>(var->defaultQualityFlag()));
    pair->setValues(var, count, values, flags.data());
}

// An empty log file name turns the pair warnings off.
void logLine(const GeostrophyParameters &prm, const QString &line)
{
    if (!prm.logFile.isEmpty())
        appendLineToFile(prm.logFile, line);
}

HUXVariable *pairVariable(const char *label, const char *units, int digits, int varType)
{
    return new HUXVariable(QString::fromLatin1(label), QString::fromLatin1(units), digits, 0,
                           varType, HUXVariable::FLOAT, 4);
}

} // namespace

bool createGeostrophyCollection(const QString &path, HUXCollection *source)
{
    if (!source)
        return false;
    // The set starts from the source, so the data variables keep their numbers; only the meta
    // variables are exchanged.
    HUXVariableSet set(*source);
    QList<HUXVariable *> *meta = set.metaVariableList();
    // qDeleteAll frees the variables but leaves their pointers in the list, so the list must be
    // cleared before anything else uses the set.
    qDeleteAll(*meta);
    meta->clear();
    set.appendMetaVariables(RCollection::defaultMetaVariables());
    // The distance has to be appended last among the meta variables, because computeGeostrophy
    // writes it to the last one.
    set.appendMetaVariable(
        pairVariable(GeostrophyDistanceLabel, "km", DistanceDigits, HUXVariable::METABASIC));
    // These three and the area after them land at n to n + 3 for a source of n data variables;
    // computeGeostrophy counts on this order.
    for (const char *label : {GeostrophyVelocityLabel, GeostrophyNorthLabel, GeostrophyEastLabel})
        set.appendVariable(pairVariable(label, VelocityUnits, PairDigits, HUXVariable::BASIC));
    set.appendVariable(pairVariable(GeostrophyAreaLabel, AreaUnits, PairDigits, HUXVariable::BASIC));
    set.setDataField(HUXCollection::Ocean);
    set.setDataType(HUXCollection::Profiles);
    set.clearKeyMap();
    RCollection collection(path, QString());
    return collection.create(set) == HUX::NoErr;
}

bool computeGeostrophy(HUXCollection *source, HUXCollection *pairs, RStation *a, RStation *b,
                       HUXStation *pair, const RProjectorInterface *projector,
                       const GeostrophyParameters &prm)
{
    if (!source || !pairs || !a || !b || !pair)
        return false;
    // Every meta value starts missing, the accession number among them, so
    // that the store gives each pair station a number of its own (a zeroed
    // block would make every pair station number 0).
    pair->resetMetaData();
    HUXVariable *depthVar = source->variable(prm.depthVar);
    std::vector<double> depthA, depthB;
    if (!depthValues(a, depthVar, &depthA) || !depthValues(b, depthVar, &depthB))
        return false;

    // The deeper station by greatest depth; B on a tie.
    const bool aDeeper = greatestDepth(depthA) > greatestDepth(depthB);
    const int variables = source->variableCount();
    StationProfiles profA = stationProfiles(source, a, depthA, prm.depthVar);
    StationProfiles profB = stationProfiles(source, b, depthB, prm.depthVar);
    // References, not copies: the extrapolation below works through them on profA and profB, which
    // the velocity step reads afterwards.
    StationProfiles &deeper = aDeeper ? profA : profB;
    StationProfiles &shallower = aDeeper ? profB : profA;
    const int kD = deeper.deepest;
    // A station with depths but no other values has no level to pair.
    if (kD < 0)
        return false;
    // The deeper station is chosen by its depths, not by its values, so the other one can have
    // values further down. If the deeper ends at level 20 and the other at 24, kS becomes 20 and
    // the pair stops at level 20. It is -1 when the shallower station has no values at all.
    const int kS = std::min(shallower.deepest, kD);

    const double lonA = a->longitude(projector), lonB = b->longitude(projector);
    const double latA = a->latitude(), latB = b->latitude();
    setMetaText(pair, pairs, HUXVariable::METACRUISE, prm.cruise);
    pair->setMetaValueByType(HUXVariable::METALONGITUDE, (lonA + lonB) / 2.0, MetaFlag);
    pair->setMetaValueByType(HUXVariable::METALATITUDE, (latA + latB) / 2.0, MetaFlag);
    setPairTime(pair, a, b);

    // Read before the rows go to the extrapolation, so the reference level rests on the deeper
    // station's interpolated values.
    const double refDepth = referenceDepth(deeper, kD, variables, prm);
    extrapolateProfiles(deeper.rows.data(), kD, shallower.rows.data(), kS, variables,
                        prm.depthVar, ExtrapolationMode, z);

    // Levels 0 to kD make up the pair, so all columns written below have this one length.
    const int count = kD + 1;
    std::vector<double> column(static_cast<size_t>(count));
    for (int v = 0; v < variables; ++v) {
        const HUXVariable *sourceVar = source->variable(v);
        if (!sourceVar || !sourceVar->isNumeric())
            continue;
        for (int l = 0; l < count; ++l)
            column[size_t(l)] = geostrophyPairMean(shallower.row(v)[l], deeper.row(v)[l], l, kS,
                                                   kD, z);
        setColumn(pair, pairs->variable(v), column.data(), count);
    }
    if (HUXQualityFlagSet *scheme = pairs->sampleQualityFlagSet()) {
        const std::vector<quint8> flags(size_t(count), static_cast<quint8>(scheme->defaultFlag()));
        pair->setSampleQualityFlags(count, flags.data());
    }

    const bool withTS = prm.temperatureVar >= 0 && prm.temperatureVar < variables
                     && prm.salinityVar >= 0 && prm.salinityVar < variables;
    GeostrophyVelocities velocities;
    // This start value also serves pairs without temperature or salinity variable: the velocities
    // are then not tried, and the reference warning is logged.
    GeostrophyStatus status = GeostrophyStatus::NoReferenceLevel;
    if (withTS) {
        // The profiles go in as a and b, in section order, and not as deeper and shallower: the
        // station label reads from a to b as well, and exchanging them would turn the line between
        // the stations round.
        const GeostrophyProfile pa{lonA, latA, profA.row(prm.temperatureVar),
                                   profA.row(prm.salinityVar)};
        const GeostrophyProfile pb{lonB, latB, profB.row(prm.temperatureVar),
                                   profB.row(prm.salinityVar)};
        status = geostrophicVelocities(refDepth, pa, pb, count, z, prm.distanceTolerance,
                                       prm.equatorTolerance, &velocities);
    }
    // The cast drops the fraction of the direction, so 47.9 is shown as 47.
    const QString label = QStringLiteral("%1->%2:%3 degrees")
                              .arg(a->metaValueTextByType(HUXVariable::METASTATION),
                                   b->metaValueTextByType(HUXVariable::METASTATION))
                              .arg(static_cast<int>(velocities.direction));
    setMetaText(pair, pairs, HUXVariable::METASTATION, label);

    const int n = variables;
    // Without a computed status the three velocity columns are not written; the means, the
    // distance and the areas are stored either way.
    if (status == GeostrophyStatus::Computed) {
        setColumn(pair, pairs->variable(n), velocities.velocity.constData(), count);
        setColumn(pair, pairs->variable(n + 1), velocities.north.constData(), count);
        setColumn(pair, pairs->variable(n + 2), velocities.east.constData(), count);
    } else if (status == GeostrophyStatus::TooCloseOrEquatorial) {
        logLine(prm, geostrophyPositionWarning(label));
    } else {
        logLine(prm, geostrophyReferenceWarning(label));
    }

    if (pairs->metaVariableCount() > 0) {
        pair->setValue(pairs->metaVariable(pairs->metaVariableCount() - 1), 0,
                       velocities.distance, MetaFlag);
    }
    const QVector<double> area = geostrophyAreas(kS, kD, velocities.distance, z);
    setColumn(pair, pairs->variable(n + 3), area.constData(), count);

    // The check on kS comes first, since at -1 there is no level to read from z.
    if (kS >= 0 && geostrophyExtrapolationTooDeep(z[kS], z[kD]))
        logLine(prm, geostrophyExtrapolationWarning(label, z[kS], z[kD]));
    if (pairs->metaVariableByType(HUXVariable::METABOTDEPTH)) {
        // For a pair with only level 0 the index is held at 0, so the bottom lies 10 below z[0]
        // instead of reading before the start of the table.
        pair->setMetaValueByType(HUXVariable::METABOTDEPTH, z[std::max(kD - 1, 0)] + BottomBelowLevel,
                                 MetaFlag);
    }
    return true;
}
