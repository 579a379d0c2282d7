#include "rdatawindow.h"

#include "axisticks.h"
#include "drvdvartypes.h"
#include "eos80.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "rdrvdvariable.h"
#include "rhistogram.h"
#include "rkeyvariables.h"
#include "rpostscriptwriter.h"
#include "rprojector.h"
#include "rteos10.h"
#include "scales.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double ContoursMissing = HUX::MissingValue;
// Automatic levels stop here whatever the ticks say, so that a histogram or
// a palette range of absurd extent cannot fill the map endlessly.
constexpr int MaxAutoLevels = 2000;
constexpr int MaxIsopycnals = 50;
constexpr int PracticalSalinityRole = 4;

// Every character as a subscript of the label markup.
QString subscripted(const QString &text)
{
    QString out;
    for (const QChar c : text)
        out += QStringLiteral("~_") + c;
    return out;
}

const RDrvdVariable *derivedOf(const HUXVariable *var)
{
    return var && var->isDerived() ? dynamic_cast<const RDrvdVariable *>(var) : nullptr;
}

// The index range k0..k1 of ticks, cut to what the map may hold.
void boundIndexes(int &k0, int &k1, int limit)
{
    if (k1 - k0 >= limit)
        k1 = k0 + limit - 1;
}

} // namespace

bool RDataWindow::hasFilledContours() const
{
    for (const RContourLevel &level : contourLevels) {
        if (static_cast<int>(level.fillColor) != -1)
            return true;
    }
    return false;
}

int RDataWindow::createAutoContours(int labelCount, double lineColor, double fontSize,
                                    double fillColor, QMap<double, RContourLevel> *levels)
{
    QMap<double, RContourLevel> &target = levels ? *levels : contourLevels;
    if (fontSize < 0)
        fontSize = 0.8 * RWindow::fontSize();
    target.clear();
    const RHistogram *h = fieldSet.field(2);
    if (!h || h->binCount < 1 || !h->counts)
        return 0;

    int made = 0;
    auto add = [&](double value, int style, int width) {
        if (!std::isfinite(value))
            return;
        target.insert(value, RContourLevel(value, lineColor, style, width, labelCount, lineColor,
                                           fontSize, fillColor));
        ++made;
    };

    const int n = h->binCount;
    double lo = 0.0, hi = 0.0;
    h->countRange(&lo, &hi);
    const double total = h->totalCount();
    const double t = std::min(2.5 * total / n, 0.25 * hi);
    double peakSum = 0.0, baseSum = 0.0, S = 0.0, Q = 0.0;
    int p = 0, b = 0;
    for (int i = 0; i < n; ++i) {
        const double c = h->counts[i];
        if (c > t) {
            const double x = i * h->binWidth + h->firstEdge + h->binWidth / 2.0;
            peakSum += c;
            S += x;
            Q += x * x;
            ++p;
        } else {
            baseSum += c;
            ++b;
        }
    }
    if (p > 0 && b > 0) {
        const double m = S / p;
        double d = h->binWidth;
        if (p > 1) {
            double v = (Q - m * S) / (p - 1);
            if (v <= 0.0)
                v = 1e10;
            d = std::sqrt(v);
        }
        const double spread = 1.75 * d;
        // Base bins that are all empty make the peak as marked as it gets.
        const bool marked = baseSum <= 0.0 || (peakSum / p) / (baseSum / b) > 5.0;
        if (marked) {
            double first, minor, major;
            int k0, k1;
            axisTicks(m - spread, m + spread, 10.0, 0, first, minor, major, k0, k1);
            boundIndexes(k0, k1, MaxAutoLevels);
            for (int k = k0; k <= k1; ++k)
                add(k * major + first, 1, 0);
        }
    }

    double first, minor, major;
    int k0, k1;
    axisTicks(palette.rangeMin(), palette.rangeMax(), 20.0, 0, first, minor, major, k0, k1);
    int m1 = 2 * k1;
    boundIndexes(k0, m1, MaxAutoLevels);
    for (int k = k0; k <= m1; ++k)
        add(k * minor + first, 0, 0);
    boundIndexes(k0, k1, MaxAutoLevels);
    for (int k = k0; k <= k1; ++k)
        add(k * major + first, 0, 2);
    return made;
}

bool RDataWindow::setupOverlayContours(const RDataWindow *source)
{
    const double f = RWindow::fontSize();
    double lo = -1e10, hi = 1e10;
    axisFullRange(2, &lo, &hi);
    if (source && plotMode != WeightedGridding && plotMode != DivaGridding)
        setPlotMode(source->plotMode);
    drawShaded = false;
    drawContours = true;
    autoCreateContours = false;
    contourLevels.clear();
    resetSavedArea();
    if (lo == -1e10 || hi == 1e10)
        return false;
    double start, end, firstMajor, minor, major;
    niceAxisScale(lo, hi, &start, &end, &firstMajor, &minor, &major);
    if (!(minor > 0.0) || !std::isfinite(start) || !std::isfinite(end))
        return true;
    const double steps = std::floor((end - start) / minor) + 1.0;
    const int n = static_cast<int>(std::min<double>(steps, MaxAutoLevels));
    for (int i = 0; i < n; ++i) {
        const double value = roundDecimals(start + i * minor, 6);
        contourLevels.insert(value, RContourLevel(value, 30, 0, 1, 1, 30, f, -1));
    }
    return true;
}

bool RDataWindow::hasOverlayContours() const
{
    return isGriddedMode(plotMode) && drawContours && !contourLevels.isEmpty();
}

bool RDataWindow::isTSPlot() const
{
    const RDrvdVariable *y = derivedOf(variableOfAxis(1));
    if (!y)
        return false;
    switch (y->kind()) {
    case DRVDVART::POTTEMP:
    case DRVDVART::TEOS_POTTEMP: {
        RKeyVariables *keys = collection ? collection->keyVariables() : nullptr;
        if (!keys || axisVariable[0].kind != RVarSpec::VariableKind)
            return false;
        // No prompt: a window asking whether it is a T-S plot must not ask
        // the user which variable is the salinity.
        const int salinity = keys->varForRole(PracticalSalinityRole, VariablePrompt());
        return salinity != HUX::MissingInt && salinity == axisVariable[0].id;
    }
    case DRVDVART::TEOS_CONSTEMP: {
        const RDrvdVariable *x = derivedOf(variableOfAxis(0));
        return x && x->kind() == DRVDVART::TEOS_ABSSAL;
    }
    default:
        return false;
    }
}

int RDataWindow::isopycnalField(REstimator *grid, QMap<double, RContourLevel> *levels) const
{
    levels->clear();
    const RDrvdVariable *y = derivedOf(variableOfAxis(1));
    if (!y
        || (y->kind() != DRVDVART::POTTEMP && y->kind() != DRVDVART::TEOS_POTTEMP
            && y->kind() != DRVDVART::TEOS_CONSTEMP))
        return 0;
    const bool conservative = y->kind() == DRVDVART::TEOS_CONSTEMP;
    const double p0 = y->doubleParam(0, ContoursMissing);
    const double pr = isopycnalRefPressure;
    const double f = 0.9 * RWindow::fontSize();

    // The density anomaly on a fixed regular 25 x 25 grid over the window.
    // The grid holds no data, so its nodes are placed here rather than by
    // the estimator's set-up, which places them after the data.
    constexpr int Nodes = 25;
    if (!grid->allocateGrid(Nodes, Nodes) || !grid->estimate)
        return 0;
    grid->xMin = std::min(rangeX0, rangeX1);
    grid->xMax = std::max(rangeX0, rangeX1);
    grid->yMin = std::min(rangeY0, rangeY1);
    grid->yMax = std::max(rangeY0, rangeY1);
    for (int i = 0; i < Nodes; ++i) {
        grid->xNodes[i] = grid->xMin + i * (grid->xMax - grid->xMin) / (Nodes - 1);
        grid->yNodes[i] = grid->yMin + i * (grid->yMax - grid->yMin) / (Nodes - 1);
    }
    double smallest = 1e300, largest = -1e300;
    RTeos10 teos;
    for (int j = 0; j < grid->ny; ++j) {
        for (int i = 0; i < grid->nx; ++i) {
            double s = grid->xNodes[i], t = grid->yNodes[j];
            if (projector)
                projector->unproject(s, t);
            double sigma = ContoursMissing;
            if (conservative) {
                sigma = teos.gsw_rho(s, t, pr) - 1000.0;
            } else {
                const double theta = potentialTemperature(p0 == ContoursMissing ? 0.0 : p0, t, s, pr);
                sigma = densityAnomaly(pr, theta, s);
            }
            if (!std::isfinite(sigma) || std::abs(sigma) > 1e9)
                sigma = ContoursMissing;
            grid->estimate[static_cast<size_t>(j) * grid->nx + i] = sigma;
            if (sigma != ContoursMissing) {
                smallest = std::min(smallest, sigma);
                largest = std::max(largest, sigma);
            }
        }
    }
    if (!(smallest <= largest))
        return 0;
    double start, end, firstMajor, minor, major;
    niceAxisScale(smallest, largest, &start, &end, &firstMajor, &minor, &major);
    if (!(minor > 0.0) || !std::isfinite(start) || !std::isfinite(end))
        return 0;
    const double steps = std::floor((end - start) / minor) + 1.0;
    const int n = static_cast<int>(std::min<double>(steps, MaxIsopycnals));
    for (int i = 0; i < n; ++i) {
        const double value = start + i * minor;
        levels->insert(value, RContourLevel(value, isopycnalColor, isopycnalLineStyle,
                                            isopycnalLineWidth, 1, isopycnalColor, f, -1));
    }
    return levels->size();
}

void RDataWindow::drawIsopycnals(QPainter *painter, RPostScriptWriter *writer)
{
    REstimator grid;
    QMap<double, RContourLevel> levels;
    if (isopycnalField(&grid, &levels) < 1)
        return;
    if (writer) {
        writer->beginGroup(QStringLiteral("Isopycnals"), true);
        if (clippedToFrame)
            writeClipPath(writer, nullptr);
    }
    RWindow::drawContours(painter, writer, grid.xNodes.get(), grid.nx, grid.yNodes.get(),
                          grid.ny, grid.estimate.get(), levels, nullptr, nullptr, 3.0);
    const double f = 0.9 * RWindow::fontSize();
    const QString label = QStringLiteral("~$s~#")
                          + subscripted(QString::number(isopycnalRefPressure, 'g', 6));
    double x0, x1, y0, y1;
    getAxisRange(&x0, &x1, &y0, &y1);
    drawText(painter, writer, label, x0 + 0.1 * xUnitsPerCm, y1 - 0.01 * yUnitsPerCm, 0.0,
             2.0 * f, RTextAlignment(5), isopycnalColor, -1, -1, -1, 0);
    if (writer)
        writer->endGroup(QStringLiteral("Isopycnals"), true);
}

bool RDataWindow::isopycnicGriddingVariable(WindowScope scope, int *id) const
{
    const int density = densityVariableId();
    if (density != HUX::MissingInt && id)
        *id = density;
    return scope == SECTION && scope == windowScope
           && axisVariable[0].id == RVarSpec::SectionCoordinateId && density != HUX::MissingInt;
}

void RDataWindow::composeIsopycnicField()
{
    RDataWindow *one = isopycnicWindows[0];
    RDataWindow *two = isopycnicWindows[1];
    const int nx = estimator.nx, ny = estimator.ny;
    if (nx > 0 && ny > 0 && estimator.estimate && estimator.error) {
        const size_t total = static_cast<size_t>(nx) * static_cast<size_t>(ny);
        std::fill(estimator.estimate.get(), estimator.estimate.get() + total, ContoursMissing);
        std::fill(estimator.error.get(), estimator.error.get() + total, 1000.0f);
        // Both auxiliary grids share the window's x nodes; the second also
        // its y nodes, so node k of the window is node k of the second.
        const bool usable = one && two && one->estimator.gridValid && two->estimator.gridValid
                            && one->estimator.nx == nx && two->estimator.nx == nx
                            && two->estimator.ny == ny && two->estimator.estimate;
        if (usable) {
            for (int j = 0; j < ny; ++j) {
                for (int i = 0; i < nx; ++i) {
                    const size_t k = static_cast<size_t>(j) * nx + i;
                    const double density = two->estimator.estimate[k];
                    if (density == ContoursMissing)
                        continue;
                    float error = 1000.0f;
                    estimator.estimate[k] = one->estimator.interpolateColumn(i, density, &error);
                    estimator.error[k] = error;
                }
            }
            estimator.gridValid = true;
        }
    }
    deleteIsopycnicWindows();
}
