#include "rdatawindow.h"

#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "rcollection.h"
#include "rdatawindowview.h"
#include "rdatetime.h"
#include "risosurface.h"
#include "risosurfacevar.h"
#include "rprojector.h"
#include "scales.h"

#include <algorithm>
#include <cmath>

namespace {

bool dataAxesValidAxis(int axis)
{
    return axis >= 0 && axis < 3;
}

// An end still at a missing-value marker (either sign: a minimum search
// over nothing leaves 1e10 as the minimum).
bool unsetRange(double lo, double hi)
{
    return std::abs(lo) == 1e10 || std::abs(hi) == 1e10;
}

// Ids that name no collection variable but are always valid on an axis:
// the section coordinate and the fixed longitude and latitude.
bool isFixedAxisId(int id)
{
    return id == RVarSpec::SectionCoordinateId || id == RVarSpec::LongitudeId ||
           id == RVarSpec::LatitudeId;
}

// The variable of another collection that stands for `var`: the same label
// and units, else the same label.
int matchingId(const RCollection *to, const HUXVariable *var)
{
    if (!var)
        return RVarSpec::NoId;
    QList<HUXVariable *> list;
    QList<int> ids;
    for (int id : to->variableIds(true, true)) {
        if (HUXVariable *v = to->variable(id)) {
            list.append(v);
            ids.append(id);
        }
    }
    int index = indexOfLabelAndUnits(list, var->label(false), var->units(false));
    if (index < 0)
        index = indexOfLabel(list, var->label(false));
    return index >= 0 ? ids.at(index) : static_cast<int>(RVarSpec::NoId);
}

} // namespace

// --- Queries ---

int RDataWindow::axisOfVarSpec(qint64 packed) const
{
    const RVarSpec varSpec = RVarSpec::fromInt64(packed);
    for (int axis = 0; axis < 3; ++axis)
        if (axisVariable[axis] == varSpec)
            return axis;
    return -1;
}

RIsoSurfaceVar *RDataWindow::axisIsoSurface(int axis) const
{
    if (!dataAxesValidAxis(axis) || axisVariable[axis].kind != RVarSpec::IsoSurfaceKind)
        return nullptr;
    RIsoSurface *set = view ? view->isoSurface() : nullptr;
    return set ? set->variable(axisVariable[axis].id) : nullptr;
}

HUXVariable *RDataWindow::variableOfAxis(int axis) const
{
    if (!hasAxisVar(axis))
        return nullptr;
    const RVarSpec varSpec = axisVariable[axis];
    if (varSpec.kind == RVarSpec::VariableKind)
        return collection ? collection->variable(varSpec.id) : nullptr;
    if (varSpec.kind == RVarSpec::IsoSurfaceKind) {
        RIsoSurfaceVar *iso = axisIsoSurface(axis);
        if (!iso || iso->isPseudo() || !iso->set() || !iso->set()->collection())
            return nullptr;
        return iso->set()->collection()->variable(iso->varId());
    }
    return nullptr;
}

QString RDataWindow::axisLabel(int axis) const
{
    if (windowScope == SURFACE) {
        const RIsoSurfaceVar *iso = axisIsoSurface(axis);
        return iso ? iso->label(false) : QString();
    }
    const HUXVariable *var = variableOfAxis(axis);
    return var ? var->label(false) : QString();
}

QString RDataWindow::axisUnits(int axis) const
{
    if (windowScope == SURFACE) {
        const RIsoSurfaceVar *iso = axisIsoSurface(axis);
        return iso ? iso->units(false) : QString();
    }
    const HUXVariable *var = variableOfAxis(axis);
    return var ? var->units(false) : QString();
}

QString RDataWindow::axisTitle(int axis) const
{
    const QString label = axisLabel(axis);
    if (windowScope == SURFACE)
        return label;
    const QString units = axisUnits(axis);
    if (units.isEmpty())
        return label;
    return label + QLatin1String(" [") + units + QLatin1Char(']');
}

int RDataWindow::axisVarSignificantDigits(int axis) const
{
    if (!collection || !hasAxisVar(axis))
        return 0;
    const RVarSpec varSpec = axisVariable[axis];
    const HUXVariable *var = nullptr;
    switch (varSpec.kind) {
    case RVarSpec::VariableKind:
        var = collection->variable(varSpec.id);
        break;
    case RVarSpec::MetaKind:
        var = collection->metaVariable(varSpec.id);
        break;
    case RVarSpec::IsoSurfaceKind:
        if (varSpec.id == 0)
            var = collection->metaVariableByType(HUXVariable::METALONGITUDE);
        else if (varSpec.id == 1)
            var = collection->metaVariableByType(HUXVariable::METALATITUDE);
        else if (const RIsoSurfaceVar *iso = axisIsoSurface(axis))
            var = collection->variable(iso->varId());
        break;
    default:
        break;
    }
    return var ? var->significantDigits(0) : 0;
}

int RDataWindow::timeKindToLabelKind(int timeKind)
{
    switch (timeKind) {
    case 1:
        return 9;
    case 3:
    case 4:
    case 6:
        return 4;
    case 7:
        return 5;
    case 8:
        return 6;
    case 9:
        return 7;
    case 10:
        return 8;
    default:
        return 2;
    }
}

namespace {

// The calendar label kind of a time variable; -1 when it holds no time.
int timeLabelKind(const RCollection *collection, HUXVariable *var, RDateTime *reference)
{
    if (!collection || !var)
        return -1;
    const int kind = collection->timeKind(var);
    if (kind == -1)
        return -1;
    if (reference)
        reference->setFromTimeUnits(var->label(false), var->units(false));
    return RDataWindow::timeKindToLabelKind(kind);
}

} // namespace

int RDataWindow::axisKindOfVariable(HUXVariable *var, RDateTime *reference) const
{
    if (!var)
        return -1;
    if (var->isLongitude())
        return 0;
    if (var->isLatitude())
        return 1;
    return timeLabelKind(collection, var, reference);
}

int RDataWindow::axisKind(int axis, RDateTime *reference) const
{
    if (windowScope != SURFACE)
        return axisKindOfVariable(variableOfAxis(axis), reference);
    const RIsoSurfaceVar *iso = axisIsoSurface(axis);
    if (!iso)
        return -1;
    switch (iso->varId()) {
    case RIsoSurface::LongitudeId:
        return 0;
    case RIsoSurface::LatitudeId:
        return 1;
    case RIsoSurface::TimeId:
    case RIsoSurface::DayOfYearId:
        if (reference)
            reference->setDateTime(0, 1, 1, 0, 0, 0.0);
        return iso->varId() == RIsoSurface::TimeId ? 2 : 4;
    default:
        break;
    }
    const RCollection *c = iso->set() ? iso->set()->collection() : nullptr;
    return timeLabelKind(c, c ? c->variable(iso->varId()) : nullptr, reference);
}

bool RDataWindow::isDateTimeAxis(int axis) const
{
    const int kind = axisKind(axis, nullptr);
    return kind >= 2 && kind <= 9;
}

// --- Variable set and collection changes ---

int RDataWindow::validateAxisVariables()
{
    QList<int> ids;
    const bool surface = windowScope == SURFACE;
    if (surface) {
        RIsoSurface *set = view ? view->isoSurface() : nullptr;
        if (!set)
            return 0;
        ids = set->ids(true, true);
    } else {
        // Without a collection there is nothing to tell a vanished variable
        // from: keep the axes.
        if (!collection)
            return 0;
        ids = collection->variableIds(true, true);
    }
    const RVarSpec defaults[3] = {
        surface ? RVarSpec(0, RVarSpec::IsoSurfaceKind) : RVarSpec(1, RVarSpec::VariableKind),
        surface ? RVarSpec(1, RVarSpec::IsoSurfaceKind) : RVarSpec(0, RVarSpec::VariableKind),
        surface ? RVarSpec(0, RVarSpec::IsoSurfaceKind) : RVarSpec(1, RVarSpec::VariableKind)};
    bool reset = false;
    for (int axis = 0; axis < 3; ++axis) {
        const RVarSpec varSpec = axisVariable[axis];
        if (axis == 2 && varSpec.isNone())
            continue;
        // Isosurface windows name their fixed coordinates by set ids, which
        // the id list holds; the fixed ids of other windows are in no list.
        if ((!surface && isFixedAxisId(varSpec.id)) || varSpec.id == RVarSpec::SectionCoordinateId)
            continue;
        if (ids.contains(varSpec.id))
            continue;
        if (!setAxisVar(axis, defaults[axis], false))
            continue;
        reset = true;
        resetAxisToFull(axis);
        fieldSet.resetRanges();
    }
    if (!reset)
        return 0;
    markForRedraw(0);
    resetSavedArea();
    return 1;
}

bool RDataWindow::setCollection(RCollection *newCollection)
{
    if (windowScope == SURFACE || !newCollection || !collection) {
        collection = newCollection;
        return true;
    }
    const auto match = [&](int id) { return matchingId(newCollection, collection->variable(id)); };
    for (int axis = 0; axis < 3; ++axis) {
        if (axisVariable[axis].kind != RVarSpec::VariableKind || axisVariable[axis].isNone())
            continue;
        const int id = match(axisVariable[axis].id);
        if (id != RVarSpec::NoId)
            axisVariable[axis].id = id;
    }

    HUXSampleFilter filter;
    for (int id : sampleFilter.rangeFilterVars()) {
        const int to = match(id);
        if (to != RVarSpec::NoId)
            filter.setValueRange(to, sampleFilter.valueRange(id));
    }
    for (int id : sampleFilter.qualityFilterVars()) {
        const int to = match(id);
        if (to == RVarSpec::NoId)
            continue;
        const HUXVariable *from = collection->variable(id);
        const HUXVariable *into = newCollection->variable(to);
        const HUXQualityFlagSet *a = from ? from->qualityFlagSet() : nullptr;
        const HUXQualityFlagSet *b = into ? into->qualityFlagSet() : nullptr;
        if (a && b && *a == *b)
            filter.setAcceptedFlags(to, sampleFilter.acceptedFlags(id));
    }
    sampleFilter = filter;
    collection = newCollection;
    return true;
}

// --- Ranges ---

bool RDataWindow::loadedRange(int axis, double *lo, double *hi) const
{
    *lo = loadedRanges[2 * axis];
    *hi = loadedRanges[2 * axis + 1];
    if (unsetRange(*lo, *hi))
        return false;
    widenDegenerateRange(lo, hi);
    return true;
}

bool RDataWindow::variableRange(int axis, double *lo, double *hi) const
{
    if (windowScope == SURFACE) {
        const RIsoSurfaceVar *iso = axisIsoSurface(axis);
        if (!iso)
            return false;
        *lo = iso->rangeMin();
        *hi = iso->rangeMax();
    } else {
        const HUXVariable *var = variableOfAxis(axis);
        if (!var)
            return false;
        *lo = var->rangeMinimum();
        *hi = var->rangeMaximum();
    }
    return true;
}

// The range a full axis resolves to, in the axis's direction; false when
// nothing is known of it, and the axis stays full.
bool RDataWindow::resolvedRange(int axis, double *start, double *end) const
{
    double lo, hi;
    if (!loadedRange(axis, &lo, &hi)) {
        axisValueRange(axis, &lo, &hi);
        if (unsetRange(lo, hi)) {
            if (!variableRange(axis, &lo, &hi) || unsetRange(lo, hi))
                lo = -1e10, hi = 1e10;
            else
                widenDegenerateRange(&lo, &hi);
        }
    }
    if (axis < 2 && axisVariable[axis].id == RVarSpec::SectionCoordinateId) {
        if (!view || !view->sectionCoordinateRange(start, end))
            return false;
    } else {
        if (unsetRange(lo, hi))
            return false;
        double first, minor, major;
        niceAxisScale(lo, hi, start, end, &first, &minor, &major);
    }
    if (reversedAxis[axis])
        std::swap(*start, *end);
    return true;
}

void RDataWindow::resolveFullRanges()
{
    if (needsLayer(0))
        return;
    double x0, x1, y0, y1, start, end;
    getAxisRange(&x0, &x1, &y0, &y1);
    if (isFullRange(x0, x1) && resolvedRange(0, &start, &end))
        setRange(start, end, y0, y1);
    getAxisRange(&x0, &x1, &y0, &y1);
    if (isFullRange(y0, y1) && resolvedRange(1, &start, &end))
        setRange(x0, x1, start, end);
    if (hasAxisVar(2) && isFullRange(palette.rangeMin(), palette.rangeMax()) &&
        resolvedRange(2, &start, &end))
        palette.setRangeAndNonLinearity(start, end, palette.nonLinearityStart(),
                                        palette.nonLinearityEnd());
}

void RDataWindow::growRangesForNewStations(const QVector<int> &stations)
{
    const bool known = m_rangeStationsKnown;
    const QVector<int> before = m_rangeStations;
    m_rangeStations = stations;
    m_rangeStationsKnown = true;
    // The first load keeps the ranges it finds: they may be the user's.
    if (!known || estimator.count < 1)
        return;
    const bool added = std::any_of(stations.begin(), stations.end(),
                                   [&](int id) { return !before.contains(id); });
    if (!added)
        return;
    double x0, x1, y0, y1;
    getAxisRange(&x0, &x1, &y0, &y1);
    bool changed = false;
    // Full ranges are taken from the data anyway; a set range grows, in
    // its own direction, to a nice range over it and the loaded values.
    const auto grow = [&](int axis, double *a, double *b) {
        double lo = 0.0, hi = 0.0;
        if (isFullRange(*a, *b) || !loadedRange(axis, &lo, &hi))
            return;
        const double low = std::min(*a, *b), high = std::max(*a, *b);
        if (lo >= low && hi <= high)
            return;
        double start = 0.0, end = 0.0, first = 0.0, minor = 0.0, major = 0.0;
        niceAxisScale(std::min(low, lo), std::max(high, hi), &start, &end, &first, &minor, &major);
        if (*a > *b)
            std::swap(start, end);
        *a = start;
        *b = end;
        changed = true;
    };
    grow(0, &x0, &x1);
    grow(1, &y0, &y1);
    if (changed)
        setRange(x0, x1, y0, y1);
}

bool RDataWindow::axisFullRange(int axis, double *lo, double *hi) const
{
    axisValueRange(axis, lo, hi);
    if (*lo == -1e10 || *hi == 1e10) {
        double a, b;
        if (variableRange(axis, &a, &b)) {
            *lo = a;
            *hi = b;
        }
    }
    return widenDegenerateRange(lo, hi);
}

void RDataWindow::resetAxisRange(int axis)
{
    resetAxisToFull(axis);
    fieldSet.resetRanges();
}

bool RDataWindow::updateStatistics()
{
    if (needsLayer(0))
        return false;
    resolveFullRanges();
    double x0, x1, y0, y1;
    getAxisRange(&x0, &x1, &y0, &y1);
    fieldSet.build(estimator, x0, x1, y0, y1, palette.rangeMin(), palette.rangeMax());
    resolveFullRanges();
    // The variables learn the ranges their values were seen over, also
    // when the window is a copy (the interrupted map's parts).
    if (fieldSet.histogram2D()) {
        for (int axis = 0; axis < 3; ++axis)
            updateVariableRange(axis);
    }
    return true;
}

bool RDataWindow::rescaleScaleLength(double oldStart, double oldEnd, double newStart,
                                     double newEnd, double *length)
{
    if (std::abs(oldStart) == 1e10 || std::abs(newStart) == 1e10)
        return false;
    const double oldSpan = std::abs(oldEnd - oldStart);
    const double newSpan = std::abs(newEnd - newStart);
    if (!(oldSpan > 0) || !(newSpan > 0) || oldSpan == newSpan)
        return false;
    *length = std::max(0.1, oldSpan / newSpan * *length);
    return true;
}

// The loaded data range of the axis, rounded outward as a full axis range
// is set: by 1 % of the span on the section coordinate, else to the minor
// steps of a nice scale. False (and -1e10..1e10) without loaded values.
bool RDataWindow::dataFullRange(int axis, double *start, double *end) const
{
    *start = -1e10;
    *end = 1e10;
    double lo, hi;
    if (needsLayer(0) || !loadedRange(axis, &lo, &hi))
        return false;
    if (axisVariable[axis].id == RVarSpec::SectionCoordinateId) {
        const double margin = 0.01 * (hi - lo);
        *start = lo - margin;
        *end = hi + margin;
    } else {
        double first, minor, major;
        niceAxisScale(lo, hi, start, end, &first, &minor, &major);
    }
    return true;
}

int RDataWindow::setAxisRange(qint64 packed, double a, double b, bool adjustScaleLengths)
{
    const RVarSpec varSpec = RVarSpec::fromInt64(packed);
    if (varSpec.isNone())
        return 0;
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    const bool full = unsetRange(lo, hi);
    int changed = 0;
    for (int axis = 0; axis < 3; ++axis) {
        if (axisVariable[axis] != varSpec)
            continue;
        double start = lo, end = hi;
        if (full)
            dataFullRange(axis, &start, &end);
        if (reversedAxis[axis] && start < end)
            std::swap(start, end);
        if (axis < 2) {
            double x0, x1, y0, y1;
            getAxisRange(&x0, &x1, &y0, &y1);
            const double cur0 = axis == 0 ? x0 : y0;
            const double cur1 = axis == 0 ? x1 : y1;
            if (differsRelative(start, cur0, 1e-9) || differsRelative(end, cur1, 1e-9)) {
                if (adjustScaleLengths && isGriddedMode(currentPlotMode()))
                    rescaleScaleLength(cur0, cur1, start, end,
                                       axis == 0 ? &scaleLengthX : &scaleLengthY);
                if (axis == 0)
                    setRange(start, end, y0, y1);
                else
                    setRange(x0, x1, start, end);
                const bool linear = !projector || projector->axisType(axis) == RProjector::Linear;
                markForRedraw(linear ? 1 : 0);
                resetSavedArea();
                ++changed;
            }
        } else if (palette.setValueRange(start, end)) {
            double x0, x1, y0, y1;
            getAxisRange(&x0, &x1, &y0, &y1);
            fieldSet.rebuildZHistogram(estimator, x0, x1, y0, y1, palette.rangeMin(),
                                       palette.rangeMax());
            resetSavedArea();
            ++changed;
        }
        if (varSpec.kind == RVarSpec::VariableKind && !full && collection)
            if (HUXVariable *var = collection->variable(varSpec.id))
                var->setRange(lo, hi);
    }
    return changed;
}

bool RDataWindow::collectFullRange(int axis, QMap<RVarSpec, QPair<double, double>> *ranges,
                                   bool niceLimits) const
{
    double lo, hi;
    if (!ranges || !hasAxisVar(axis) || needsLayer(0) || !loadedRange(axis, &lo, &hi))
        return false;
    const RVarSpec varSpec = axisVariable[axis];
    auto it = ranges->find(varSpec);
    if (it == ranges->end()) {
        it = ranges->insert(varSpec, qMakePair(lo, hi));
    } else {
        it->first = std::min(it->first, lo);
        it->second = std::max(it->second, hi);
    }
    if (niceLimits) {
        double start, end, first, minor, major;
        // The section coordinate is shown over its exact joined range.
        if (varSpec.id == RVarSpec::SectionCoordinateId)
            return true;
        niceAxisScale(it->first, it->second, &start, &end, &first, &minor, &major);
        it->first = start;
        it->second = end;
    }
    return true;
}
