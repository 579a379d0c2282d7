/*
 * Brings a data window up to date layer by layer: data, statistics, estimation grid and gridded
 * field. updateLayers drives the sequence and skips layers whose redraw flag is clear; the later
 * steps rely on the arrays and ranges left by the earlier ones. The grid set-up may lengthen the y
 * scale to bridge gaps in profiles, and the field estimate then runs on that grid. For isopycnic
 * gridding, two helper windows over density are built from this window's grid and owned by it. The
 * remaining methods sample the field, pass ranges on to variables and erase the window.
 */
#include "rdatawindow.h"

#include "drvdvartypes.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "rdatawindowview.h"
#include "risosurfacevar.h"
#include "rprogress.h"
#include "rprojector.h"
#include "rsection.h"
#include "statistics.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int GriddingTask = 21;
constexpr double LayersMissing = HUX::MissingValue;

// The estimator's method of a plot mode; -1 for modes that grid nothing.
int methodOfPlotMode(int mode)
{
    switch (mode) {
    case RDataWindow::QuickGridding:
        return RDataWindow::QuickMethod;
    case RDataWindow::WeightedGridding:
        return RDataWindow::WeightedMethod;
    case RDataWindow::DivaGridding:
        return RDataWindow::DivaMethod;
    default:
        return -1;
    }
}

} // namespace

// Returns true when the field layer was due and the window uses DIVA or isopycnic gridding. The
// two output pointers may be null; the windows they receive still belong to this object and are
// deleted at the next build, so the caller must not delete them.
bool RDataWindow::updateLayers(RDataWindow **first, RDataWindow **second)
{
    if (first)
        *first = nullptr;
    if (second)
        *second = nullptr;
    const int method = methodOfPlotMode(plotMode);
    const int mode = currentPlotMode();
    const bool gridded = isGriddedMode(mode);
    // Read once at the start, because estimateGriddedField clears this flag on success while the
    // return value still needs to know that the layer was due.
    const bool layer3 = needsLayer(3);

    if (needsLayer(0)) {
        validateAxisVariables();
        RGObject::resetSavedArea();
        // A load that returns 0 leaves the flag set, so the next call tries to load again.
        if (loadData() != 0)
            clearRedrawFlags(0);
    }
    if (estimator.count < 1)
        return false;

    // Nothing would be seen: every axis goes back to the data.
    if (countInsideAxisRanges() == 0)
        resetAxesToData();

    if (needsLayer(1)) {
        if (!needsLayer(0))
            updateStatistics();
        clearRedrawFlags(1);
    }
    resolveFullRanges();

    // An axis may run backwards, but the grid wants rising bounds: a y range from 5000 to 0
    // becomes 0 to 5000.
    double x0 = std::min(rangeX0, rangeX1), x1 = std::max(rangeX0, rangeX1);
    double y0 = std::min(rangeY0, rangeY1), y1 = std::max(rangeY0, rangeY1);
    if (needsLayer(2)) {
        setUpEstimationGrid(x0, x1, y0, y1, method, gridded, gridded && mode != QuickGridding);
        clearRedrawFlags(2);
    }

    if (outlierFilterOn)
        estimator.estimateGridRejectingOutliers(x0, x1, y0, y1, 2.0, 2.0, progress);

    if (isopycnicGridding && buildIsopycnicWindows()) {
        if (first)
            *first = isopycnicWindows[0];
        if (second)
            *second = isopycnicWindows[1];
    }

    if (gridded && layer3)
        estimateGriddedField(x0, x1, y0, y1, method);
    return layer3 && (method == DivaMethod || isopycnicGridding);
}

void RDataWindow::resetAxesToData()
{
    resetAxisToFull(0);
    fieldSet.resetRanges();
    resetAxisToFull(1);
    fieldSet.resetRanges();
    if (hasAxisVar(2)) {
        resetAxisToFull(2);
        fieldSet.resetRanges();
    }
    resolveFullRanges();
}

// Sets the grid size, at least 2 and at most 500 nodes each way, and hands the scale lengths to
// the estimator. Windows that grid nothing get a plain 2 by 2 grid.
void RDataWindow::setUpEstimationGrid(double x0, double x1, double y0, double y1, int method,
                                      bool gridded, bool adaptive)
{
    int nx = 2, ny = 2;
    if (gridded) {
        if (autoScaleLengths)
            estimateScaleLengths(x0, x1, y0, y1);
        // The lower bound keeps the division by the width below from hitting zero.
        const double width = std::max(placeWidth, 1e-3);
        // Three nodes per four pixels: 10 cm at 40 pixels per cm give 300 nodes in x, and a height
        // of 5 cm then gives 150 in y.
        nx = std::min(static_cast<int>(width * xPixelsPerCm * 0.75), 500);
        ny = static_cast<int>(std::min(nx * placeHeight / width, 500.0));
        nx = std::max(nx, 2);
        ny = std::max(ny, 2);
    }
    // The DIVA factor scales only what the estimator receives; the window's own scale lengths stay
    // free of it, so it does not pile up over repeated calls.
    const double f = method == DivaMethod && view ? view->divaScaleLengthFactor() / 1.25 : 1.0;
    estimator.setupGrid(x0, x1, f * scaleLengthX, y0, y1, f * scaleLengthY, nx, ny, adaptive);
    // The automatic lengths are measured between neighbouring points, and
    // bottle casts sampled at a few fixed levels leave gaps between levels
    // far longer than that. Where a station stands on one x (a profile), the
    // y scale length grows until every cell of its longest gap lies within
    // one scale length of a level above or below it, so that the field is
    // not hidden across a gap that every cast leaves. Lengths the user chose
    // are kept.
    if (gridded && autoScaleLengths) {
        const double factor = profileGapFactor(y0, y1);
        if (factor > 1.0 && scaleLengthY < 25.0) {
            // A length of 10 with factor 1.8 becomes 18, while factor 4 stops at 25. The grid is
            // then set up again, because the estimator still holds the shorter length.
            scaleLengthY = std::min(25.0, scaleLengthY * factor);
            estimator.setupGrid(x0, x1, f * scaleLengthX, y0, y1, f * scaleLengthY, nx, ny,
                                adaptive);
        }
    }
}

void RDataWindow::estimateGriddedField(double x0, double x1, double y0, double y1, int method)
{
    // DIVA windows first get the weighted-average field: it is what they
    // show when the DIVA programs are missing or their job fails, and the
    // DIVA job replaces it only when both of its result fields were read.
    if (method == DivaMethod) {
        QString why;
        divaAvailable(&why);
        m_griddingMessage = why;
    } else {
        m_griddingMessage.clear();
    }
    const int fieldMethod = method == DivaMethod ? WeightedMethod : method;
    // DIVA windows are covered as well, since their first field is estimated with the weighted
    // method.
    const bool reject = outlierFilterOn && fieldMethod == WeightedMethod;
    int depth = -1;
    if (progress)
        depth = progress->begin(GriddingTask, reject ? 6 : 1);
    bool cancelled = false;
    // A negative result means the rejection pass was cancelled; the estimate below is then
    // skipped.
    if (reject)
        cancelled = estimator.estimateGridRejectingOutliers(x0, x1, y0, y1, 2.0, 2.0, progress) < 0
                    || (progress && progress->isAborted());
    if (!cancelled) {
        estimator.estimateGrid(fieldMethod, 1.0, 1.0, progress);
        cancelled = progress && (progress->step(true) || progress->isAborted());
    }
    if (depth >= 0)
        progress->end(depth);
    // After a cancellation the flag stays set, so the next update grids the field again.
    if (!cancelled)
        clearRedrawFlags(3);
}

void RDataWindow::estimateScaleLengths(double x0, double x1, double y0, double y1)
{
    // The leading colons pick the global function, since the window has a member of the same name
    // that would hide it.
    double sx = scaleLengthX, sy = scaleLengthY;
    ::autoScaleLengths(estimator.count, estimator.x.get(), estimator.y.get(),
                       estimator.value.get(), x0, x1, placeWidth, y0, y1, placeHeight, &sx, &sy);
    scaleLengthX = sx;
    scaleLengthY = sy;
}

// Returns the factor by which the y scale length must grow; 1 or less means no change. With a
// longest gap of 0.4 and a reference scale of 0.1, the middle of the gap lies 0.2 from both
// levels, which gives factor 2.
double RDataWindow::profileGapFactor(double y0, double y1) const
{
    const int groups = buffers.groupSize();
    const int n = estimator.count;
    const double *x = estimator.x.get();
    const double *y = estimator.y.get();
    const double *value = estimator.value.get();
    const float *v = estimator.v.get();
    if (!x || !y || !value || !v || !(estimator.yScaleRef > 0.0))
        return 1.0;
    // Stretched coordinates of one profile's levels that hold a value.
    std::vector<std::pair<double, float>> levels;
    float longest = 0.0f;
    for (int g = 0; g < groups; ++g) {
        const int first = std::max(0, buffers.firstPoint.value(g, 0));
        const int last = std::min(g + 1 < groups ? buffers.firstPoint.value(g + 1, n) : n, n);
        levels.clear();
        bool profile = true;
        double profileX = 0.0;
        for (int i = first; i < last && profile; ++i) {
            if (value[i] == HUX::MissingValue)
                continue;
            if (levels.empty())
                profileX = x[i];
            // The comparison is exact: a single value at another x disqualifies the group, as it
            // is then no vertical profile.
            profile = x[i] == profileX;
            levels.emplace_back(y[i], v[i]);
        }
        if (!profile || levels.size() < 2)
            continue;
        // Levels can arrive in any order; sorting by y makes neighbours in the list neighbours in
        // the profile, so each difference is a real gap.
        std::sort(levels.begin(), levels.end());
        for (size_t k = 1; k < levels.size(); ++k) {
            // Only gaps wholly outside the visible range are skipped. For a range of 100 to 200, a
            // gap from 50 to 150 counts and one from 0 to 90 does not.
            if (levels[k].first < y0 || levels[k - 1].first > y1)
                continue;
            longest = std::max(longest, std::fabs(levels[k].second - levels[k - 1].second));
        }
    }
    return 0.5 * longest / estimator.yScaleRef;
}

// Prefers GAMMA_N and falls back to TEOS_POTDENSITY; a candidate counts only if the collection can
// also supply the variable. MissingInt means there is none.
int RDataWindow::densityVariableId() const
{
    if (!collection)
        return HUX::MissingInt;
    const int gamma = collection->derivedVariableId(DRVDVART::GAMMA_N);
    if (gamma != HUX::MissingInt && collection->variable(gamma))
        return gamma;
    const int sigma = collection->derivedVariableId(DRVDVART::TEOS_POTDENSITY);
    return sigma != HUX::MissingInt && collection->variable(sigma) ? sigma : HUX::MissingInt;
}

void RDataWindow::deleteIsopycnicWindows()
{
    // Iterating by reference clears the array slots themselves, so a second call deletes nothing
    // twice.
    for (RDataWindow *&w : isopycnicWindows) {
        delete w;
        w = nullptr;
    }
}

// The old pair goes first, so each return of false leaves both slots null. Until the end the new
// windows are held by unique pointers, which free them on an early return.
bool RDataWindow::buildIsopycnicWindows()
{
    deleteIsopycnicWindows();
    const int density = densityVariableId();
    if (windowScope != SECTION || axisVariable[0].id != RVarSpec::SectionCoordinateId
        || !collection || !collection->variable(RVarSpec::SectionCoordinateId)
        || density == HUX::MissingInt)
        return false;

    // Window 1: the z variable over density; window 2: density over the
    // window's own axes.
    auto one = std::make_unique<RDataWindow>(this, progress, true, 0.0, 0.0);
    one->setAxisVar(1, RVarSpec(density, RVarSpec::VariableKind), true);
    auto two = std::make_unique<RDataWindow>(this, progress, true, 0.0, 0.0);
    two->setAxisVar(2, RVarSpec(density, RVarSpec::VariableKind), false);
    double stn = 50.0, bathymetryValue = defaultDivaBathymetryValue;
    int nonNegative = 0, usePolygon = 0;
    QString bathymetry;
    two->getDivaSettings(&stn, &nonNegative, &bathymetry, &bathymetryValue, &usePolygon);
    // Writes back the settings just read, with only the polygon switch turned off.
    two->setDivaSettings(stn, nonNegative, bathymetry, bathymetryValue, 0);
    if (one->loadData() < 1 || two->loadData() < 1)
        return false;

    // Densities are stretched by a tangent so that the dense deep water
    // gets room on the y axis.
    double m0 = 0.0, m1 = 0.0;
    if (minMaxOfValues(two->estimator.count, two->estimator.value.get(), LayersMissing, &m0, &m1) == 0)
        return false;
    // The margin keeps the largest density below the angle of 90 degrees, where the tangent has no
    // bound. Densities from 22 to 28 widen to 21.664 and 28.336, and 28 then maps to about 12.6.
    const double d = 0.012 * m1;
    m0 -= d;
    m1 += d;
    if (!(m1 > m0))
        return false;
    const double k = (M_PI / 2.0) / (m1 - m0);
    auto stretch = [&](double *v, int n) {
        for (int i = 0; i < n; ++i) {
            // The missing marker is left as it is, or later tests would take the stretched number
            // for data. Both windows use the same limits, so equal densities stay equal after
            // stretching.
            if (v[i] != LayersMissing)
                v[i] = std::tan((v[i] - m0) * k);
        }
    };
    stretch(one->estimator.y.get(), one->estimator.count);
    stretch(two->estimator.value.get(), two->estimator.count);
    double z0 = 0.0, z1 = 0.0;
    minMaxOfValues(two->estimator.count, two->estimator.value.get(), LayersMissing, &z0, &z1);
    const double yMax = 1.05 * z1;
    double x0, x1, y0, y1;
    getAxisRange(&x0, &x1, &y0, &y1);
    one->setRange(x0, x1, yMax, -0.25);

    // Both helper grids are derived from this window's estimator, so setUpEstimationGrid has to
    // have run for the current ranges.
    one->estimator.setupGridFrom(estimator, 1.0, 1.0, false, -0.25, yMax, scaleLengthY, true, 0.0,
                                 0.0, scaleLengthX);
    two->estimator.setupGridFrom(estimator, 1.0, 1.0, true, 0.0, 0.0, scaleLengthY, true, 0.0,
                                 0.0, scaleLengthX);
    isopycnicWindows[0] = one.release();
    isopycnicWindows[1] = two.release();
    return true;
}

// Returns how many points got a value. Without a valid grid, as after an outlier scan with the
// filter off, each output is set to missing; on invalid arguments the output is left untouched.
int RDataWindow::fieldValuesAt(int n, const double *x, const double *y, double *out) const
{
    if (n < 1 || !x || !y || !out)
        return 0;
    int present = 0;
    for (int i = 0; i < n; ++i) {
        out[i] = estimator.gridValid ? estimator.interpolate(x[i], y[i]) : LayersMissing;
        if (out[i] != LayersMissing)
            ++present;
    }
    return present;
}

void RDataWindow::updateVariableRange(int axis)
{
    if (axis < 0 || axis > 2 || !hasAxisVar(axis))
        return;
    double lo = -1e10, hi = 1e10;
    bool fromSection = false;
    RSection *section = view ? view->section() : nullptr;
    // On the section coordinate axis a computed section's own range takes precedence; if it gives
    // none, the range of the loaded field is used.
    if (axisVariable[axis].id == RVarSpec::SectionCoordinateId && section
        && section->isComputed() && section->coordinateRange(&lo, &hi)) {
        fromSection = true;
    } else if (!fieldSet.range(axis, &lo, &hi)) {
        return;
    }
    if (axisVariable[axis].kind == RVarSpec::VariableKind) {
        if (HUXVariable *var = collection ? collection->variable(axisVariable[axis].id) : nullptr)
            var->extendRange(lo, hi, !fromSection);
    } else if (axisVariable[axis].kind == RVarSpec::IsoSurfaceKind) {
        if (RIsoSurfaceVar *iso = axisIsoSurface(axis))
            iso->extendRange(lo, hi, true);
    }
}

void RDataWindow::eraseFromScreen(QPainter *painter, QPixmap *scratch)
{
    if (!painter)
        return;
    erasedFrame = plotRect;
    // The background is restored between the two passes over the graphics objects, so this order
    // has to stay.
    eraseGraphicsObjects(painter, 0, scratch, this);
    restoreBackground(painter, scratch, this);
    eraseGraphicsObjects(painter, 1, scratch, this);
}
