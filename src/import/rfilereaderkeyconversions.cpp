// The association entries as the readers' column loops use them, and the
// conversions of vertical coordinates and temperatures that run after a
// station has been read.

#include "rfilereader.h"

#include "eos80.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "missingvalues.h"
#include "rimportvariable.h"
#include "rkeyvariables.h"
#include "rvarassociation.h"

#include <algorithm>
#include <cmath>

// Joins one association with the station being read: the map key is the column index, used for
// both the station's variable set and its data columns. *out is written only on success, so after
// a false return it still holds what the caller had there.
bool RFileReader::associationEntry(AssociationMap::const_iterator entry, RImportStation *station,
                                   AssociationEntry *out)
{
    if (!station || !out)
        return false;
    const RVarAssociation *record = entry.value();
    const HUXVariableSet *set = station->header().variableSet;
    const int index = entry.key();
    // The set and the column buffer have separate counts, so the index must fit both before
    // set->variable() and station->column() are called with it.
    if (!record || !set || index < 0 || index >= set->variableCount() || index >= station->columnCount())
        return false;

    AssociationEntry e;
    e.index = index;
    e.variable = set->variable(index);
    if (!e.variable)
        return false;
    e.flagScheme = *e.variable->qualityFlagSet();
    e.defaultFlag = e.flagScheme.defaultFlag();
    e.numeric = e.variable->isNumeric();
    // Points into the station's own column, so the entry must not be used after the station or its
    // columns are gone.
    e.column = &station->column(index);
    e.source = record->source;
    // Without a source these fields keep their defaults, while the constant value and text below
    // are copied either way.
    if (e.source) {
        e.valueSource = e.source->valueSource();
        e.flagSource = e.source->flagSource();
        e.errorSource = e.source->errorSource();
        e.extraSource = e.source->extraSource();
    }
    e.conversion = record->conversion;
    e.factor = record->factor;
    e.offset = record->offset;
    e.constantValue = record->value;
    e.constantText = record->text;
    *out = e;
    return true;
}

namespace {

bool isValue(double v)
{
    return v != HUX::MissingValue;
}

// A latitude that TEOS-10's gravity can use; a station without one keeps
// its vertical values as they came rather than getting values computed for
// a made-up place.
bool isLatitude(double lat)
{
    return isValue(lat) && std::isfinite(lat) && std::fabs(lat) <= 90.0;
}

// The column index of a key variable, or -1 when the collection has none
// or the buffer has no active column for it.
int activeColumnOf(RKeyVariables *keys, int role, const VariablePrompt &prompt,
                   const RImportStation &station)
{
    const int index = keys->varForRole(role, prompt);
    if (index < 0 || index >= station.columnCount() || !station.isActiveColumn(index))
        return -1;
    return index;
}

} // namespace

// Makes two passes over the associations and rewrites the station's columns in place, so a second
// call on the same station would convert the values again. Depth and pressure go first because the
// temperature pass reads the vertical column after its conversion: a key depth column filled
// through PressureToDepth holds depths by then.
void RFileReader::applyKeyConversions(RImportStation *station, RKeyVariables *keys,
                                      const VariablePrompt &prompt)
{
    if (!m_needsKeyConversions || !station)
        return;
    const double lat = station->header().latitude;
    const bool located = isLatitude(lat);

    for (auto it = m_dataAssociations.constBegin(); it != m_dataAssociations.constEnd(); ++it) {
        const RVarAssociation *a = it.value();
        const int code = a ? a->conversion : 0;
        if ((code != RVarAssociation::PressureToDepth && code != RVarAssociation::DepthToPressure) || !located || !station->hasValues(it.key()))
            continue;
        for (double &v : station->column(it.key()).values) {
            // Missing values are passed over, since the formulas would take the marker for a real
            // depth or pressure.
            if (isValue(v))
                v = code == RVarAssociation::PressureToDepth ? depthFromPressureTeos10(v, lat) : pressureFromDepthTeos10(v, lat);
        }
    }

    for (auto it = m_dataAssociations.constBegin(); it != m_dataAssociations.constEnd(); ++it) {
        const RVarAssociation *a = it.value();
        if (!a || a->conversion != RVarAssociation::PotentialToInSitu || !keys || !station->hasValues(it.key()))
            continue;
        const int depthIndex = keys->varForRole(RKeyVariables::DepthRole, prompt);
        // Pressure is looked up only when the collection has no depth variable, so at most one of
        // the two indexes is valid.
        const int pressureIndex = depthIndex >= 0 ? -1 : keys->varForRole(RKeyVariables::PressureRole, prompt);
        if (depthIndex < 0 && pressureIndex < 0)
            continue;
        // The temperature formula needs salinity; without an active salinity column the
        // temperatures stay potential.
        const int salinity = activeColumnOf(keys, RKeyVariables::SalinityRole, prompt, *station);
        if (salinity < 0)
            continue;
        const int vertical = depthIndex >= 0 ? depthIndex : pressureIndex;
        if (vertical >= station->columnCount() || !station->isActiveColumn(vertical))
            continue;
        // Works on a copy: depths are turned into pressures below for the formula alone, and the
        // station's depth column must keep its depths.
        QVector<double> pressure = station->column(vertical).values;
        if (depthIndex >= 0) {
            if (!located)
                continue;
            for (double &v : pressure) {
                if (isValue(v))
                    v = pressureFromDepthTeos10(v, lat);
            }
        }
        const QVector<double> &s = station->column(salinity).values;
        QVector<double> &t = station->column(it.key()).values;
        // Samples are paired by row and the shortest column sets the limit: with 100 pressures, 98
        // salinities and 100 temperatures, rows 0 to 97 are handled and the last two temperatures
        // stay as read.
        const int n = std::min({int(pressure.size()), int(s.size()), int(t.size())});
        for (int i = 0; i < n; ++i) {
            // Potential temperature is taken as the temperature at pressure 0 and carried to the
            // sample's pressure, the reverse of the usual direction, which gives the in-situ
            // value.
            if (isValue(pressure.at(i)) && isValue(s.at(i)) && isValue(t.at(i)))
                t[i] = potentialTemperature(0.0, t.at(i), s.at(i), pressure.at(i));
        }
    }
}
