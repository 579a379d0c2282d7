/*
 * Paints a data window from the points and the grid held in the estimator. draw runs the passes in
 * a fixed order: old objects out, background and lower map layers, frame, data, decorations, frame
 * again, gridding message. drawData takes one of three paths: station profiles, a gridded field or
 * scattered values. The same code serves the screen, a fixed page layout and PostScript; screen
 * positions, label extents and the colour bar's area are updated only with a painter and no
 * fixedLayout. The current station is highlighted in a separate step, on a window that has already
 * been drawn.
 */
#include "rdatawindow.h"

#include "drvdvartypes.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "rannotation.h"
#include "rantialiasingguard.h"
#include "rclipguard.h"
#include "rcollection.h"
#include "rcolorbar.h"
#include "rdatawindowview.h"
#include "rdatetime.h"
#include "rdrvdvariable.h"
#include "rgeographicmap.h"
#include "rhistogram.h"
#include "risosurface.h"
#include "risosurfacevar.h"
#include "rlegend.h"
#include "rpostscriptwriter.h"
#include "rprogress.h"
#include "rprojector.h"
#include "rsection.h"
#include "rstation.h"
#include "rstationfilter.h"
#include "runitarrow.h"
#include "runitdot.h"
#include "geodesy.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int DrawingTask = 12;
constexpr double DrawingMissing = HUX::MissingValue;

// The use flags of the estimator as the point layers take them.
std::unique_ptr<bool[]> useFlags(const REstimator &e)
{
    // At least one element is allocated, so the pointer is usable with no points. If the estimator
    // has no use array, each point is flagged as unused.
    auto flags = std::make_unique<bool[]>(static_cast<size_t>(std::max(e.count, 1)));
    for (int i = 0; i < e.count; ++i)
        flags[i] = e.use && e.use[i] != 0;
    return flags;
}

// Axes of kinds 2 to 9, both ends included, get no automatic title from the two axis methods.
bool isDateOrTimeKind(int kind)
{
    return kind >= 2 && kind <= 9;
}

// The progress level of the data layer; a step or the end answers true for
// an abort.
class DrawingProgress
{
public:
    // A null tracker or a step count of 0 makes the object inert: nothing is begun, tracker() is
    // null, and step and end answer false. drawData relies on this for a gridded field without
    // data marks, which has 0 steps.
    DrawingProgress(RProgress *progress, int steps)
        : m_progress(progress && steps > 0 ? progress : nullptr)
    {
        if (m_progress)
            m_depth = m_progress->begin(DrawingTask, steps);
    }
    // Closes the level on an early return as well. end resets m_depth to -1, so an explicit call
    // followed by this one ends the level only once.
    ~DrawingProgress() { end(); }
    bool step()
    {
        if (!m_progress)
            return false;
        // The tracker's step stands first in the chain, so it advances even after an earlier
        // abort; m_aborted as the last operand keeps that abort from being forgotten.
        m_aborted = m_progress->step(true) || m_progress->isAborted() || m_aborted;
        return m_aborted;
    }
    bool end()
    {
        if (m_progress && m_depth >= 0) {
            m_progress->end(m_depth);
            m_aborted = m_aborted || m_progress->isAborted();
        }
        m_depth = -1;
        return m_aborted;
    }
    RProgress *tracker() const { return m_progress; }

private:
    RProgress *m_progress = nullptr;
    int m_depth = -1;
    bool m_aborted = false;
};

} // namespace

void RDataWindow::deleteAutomaticObjects()
{
    // The titles of the last drawing are automatic annotations, which the
    // deletion of boxes keeps; they go here so that they never pile up.
    QList<RGObject *> automatic, kept;
    for (RGObject *o : qAsConst(gobjects))
        (o->isAutomatic && !o->isBox() ? automatic : kept).append(o);
    // The list is replaced before the deletion, so gobjects at no time holds a pointer to a
    // deleted object. The kept objects stay in their order.
    gobjects = kept;
    qDeleteAll(automatic);
}

void RDataWindow::draw(QPainter *painter, RPostScriptWriter *writer, RWindow *)
{
    // With a writer or a fixed layout the graphics objects are drawn here in two groups, 0 before
    // the data and 1 after them; for a plain screen painter this method leaves them out.
    const bool screen = painter && !fixedLayout;
    const bool objects = writer || fixedLayout;
    QRect future;
    if (screen) {
        // A quarter of a centimetre is added on each side: at 40 pixels per cm, 10 pixels. draw
        // stores the rectangle in boundingRect as its last step.
        const int margin = static_cast<int>(0.25 * xPixelsPerCm);
        future = plotRect.adjusted(-margin, -margin, margin, margin);
    }
    // The old objects must go before anything is drawn, since drawDecorations puts new titles and
    // legends into the same list.
    deleteGraphicsObjects(-2);
    deleteAutomaticObjects();
    if (writer) {
        writer->beginGroup(QStringLiteral("DataWindow"), true);
        beginPostScript(writer);
    }
    if (estimator.count < 1) {
        if (screen)
            drawNoDataHints(painter);
    } else {
        if (objects)
            drawGraphicsObjects(painter, writer, 0);
        {
            // The enclosing block ends this clip before drawData starts, which sets clips of its
            // own, and before the decorations, part of which lie outside the plot.
            RClipGuard guard(this, painter, true);
            if (painter)
                drawWindowBackground(painter, writer, backgroundColor);
            // Map layers 0 and 1 lie under the data, and are left out in a gridded mode and for
            // windowType 1. Layers 2 to 6 follow over the data in drawDecorations.
            if (geographicMap() && !isGriddedMode(currentPlotMode()) && windowType != 1) {
                for (int g = 0; g <= 1; ++g)
                    drawMapLayerGroup(painter, writer, g, false);
            }
            drawFrame(painter, writer);
        }
        if (screen)
            drawn = true;
        drawData(painter, writer);
        drawDecorations(painter, writer);
        // The frame is drawn a second time because data and decorations may have covered parts of
        // the first one.
        drawFrame(painter, writer);
        drawGriddingMessage(painter);
        if (objects)
            drawGraphicsObjects(painter, writer, 1);
    }
    if (writer)
        writer->endGroup(QStringLiteral("DataWindow"), true);
    if (screen)
        boundingRect = future;
}

void RDataWindow::drawFrame(QPainter *painter, RPostScriptWriter *writer)
{
    if (geographicMap())
        drawMapFrame(painter, writer, axisColor, sizeClass(), drawGrid, true, -1.0);
    else
        drawFrameOutline(painter, writer, axisColor, sizeClass());
}

// Returns false when the progress tracker reports an abort. Station profiles run without a tracker
// and return true.
bool RDataWindow::drawData(QPainter *painter, RPostScriptWriter *writer)
{
    const int n = estimator.count;
    const int mode = currentPlotMode();
    const bool hasZ = hasAxisVar(2);
    const bool gridded = hasZ && n > 0 && isGriddedMode(mode);
    double *x = estimator.x.get(), *y = estimator.y.get(), *values = estimator.value.get();

    // This comes before the station branch, so that positions are stored for that scope too.
    if (painter && !fixedLayout)
        storeScreenPositions(gridded);
    // The palette has to be adjusted before any point or field is coloured with it.
    if (palette.autoAdjustNonLinearity())
        adjustPaletteToHistogram();

    if (windowScope == STATION) {
        drawStationProfiles(painter, writer);
        return true;
    }

    RSection *bathymetry = bathymetrySection();
    const bool netCdf = collection && collection->netCdfReader();
    const bool depthMask = windowScope == SURFACE && hasZ && geographicMap() && !netCdf;
    RAntialiasingGuard smooth(painter, false);

    // The count must match the level.step() calls below. A gridded field steps only for its data
    // marks, a z plot with marks once for the marks and once for the values, and the other plots
    // once. A new layer that steps has to be counted here.
    int steps = 1;
    if (gridded)
        steps = dataMarkOn ? 1 : 0;
    else if (hasZ && dataMarkOn && mode != Arrows)
        steps = 2;
    DrawingProgress level(progress, steps);
    RProgress *tracker = level.tracker();
    const std::unique_ptr<bool[]> use = useFlags(estimator);
    const float *u = estimator.arrowU.get(), *v = estimator.arrowV.get();

    if (gridded) {
        const QPolygonF clip = filterPolygonClip(netCdf);
        drawGriddedField(painter, writer, clip.isEmpty() ? nullptr : &clip);
        // The underlays follow the field here, so that bathymetry and depth mask cover it, and the
        // marks go on top of both. In the branch without a grid they come before all points.
        drawDataUnderlays(painter, writer, bathymetry, depthMask);
        if (dataMarkOn) {
            drawDataMarks(painter, writer, n, x, y, values, use.get(), dataMarkSize,
                          dataMarkColor, -1.0, true, true, tracker, true);
            level.step();
        }
    } else {
        RClipGuard guard(this, painter, true);
        drawDataUnderlays(painter, writer, bathymetry, depthMask);
        if (!hasZ) {
            if (mode == Arrows)
                drawVectors(painter, writer, n, x, y, values, use.get(), u, v, arrowScale,
                            arrowColor, arrowLineWidth, arrowLineStyle, true, tracker);
            else
                drawDataMarks(painter, writer, n, x, y, values, use.get(), symbolSize,
                              symbolColor, -1.0, true, false, tracker, true);
            level.step();
        } else {
            // The marks are painted first, so that the values lie over them. Arrows go without
            // marks, in line with the step count above.
            if (dataMarkOn && mode != Arrows) {
                drawDataMarks(painter, writer, n, x, y, values, use.get(), dataMarkSize,
                              dataMarkColor, -1.0, true, false, tracker, true);
                // After an abort the values are not drawn; end remembers the abort, so the method
                // returns false.
                if (level.step())
                    return !level.end();
            }
            drawScatteredValues(painter, writer, mode, use.get(), tracker);
            level.step();
        }
    }
    return !level.end();
}

// Hands the histogram of the z field to the palette; without one the palette stays as it is. The
// bins point at the histogram's own counts, so it must live until the call returns. position and
// width have to be supplied, but are not used afterwards.
void RDataWindow::adjustPaletteToHistogram()
{
    const RHistogram *h = fieldSet.field(2);
    if (!h)
        return;
    RColorPalette::HistogramBins bins;
    bins.binCount = h->binCount;
    bins.firstEdge = h->firstEdge;
    bins.binWidth = h->binWidth;
    bins.counts = h->counts.get();
    int position = 0, width = 0;
    palette.autoAdjustRange(palette.rangeMin(), palette.rangeMax(), &bins, &position, &width);
}

RSection *RDataWindow::bathymetrySection() const
{
    RSection *section = view ? view->section() : nullptr;
    const HUXVariable *xVar = variableOfAxis(0);
    // The derived kind can be read only from an RDrvdVariable. A failed cast gives a null pointer,
    // which the test below turns into "no bathymetry".
    const RDrvdVariable *xDerived =
        xVar && xVar->isDerived() ? dynamic_cast<const RDrvdVariable *>(xVar) : nullptr;
    const bool bathymetry = windowScope == SECTION && section && section->isDefined()
                            && xDerived && xDerived->kind() == DRVDVART::SECTION_COORDINATE;
    return bathymetry ? section : nullptr;
}

// Gives the station filter's polygon in plot coordinates, for cutting the gridded field. It is
// empty unless the window is a SURFACE map without netCDF data and the filter has an active
// polygon of three or more points.
QPolygonF RDataWindow::filterPolygonClip(bool netCdf) const
{
    QPolygonF clipPolygon;
    RStationFilter *filter = view ? view->stationFilter() : nullptr;
    if (windowScope == SURFACE && geographicMap() && !netCdf && filter
        && filter->polygonActive() && filter->polygon().size() > 2) {
        clipPolygon = filter->polygon();
        // The corners are projected in a copy, so the filter keeps its polygon in unprojected
        // coordinates.
        for (QPointF &p : clipPolygon) {
            double px = p.x(), py = p.y();
            projector->project(px, py);
            p = QPointF(px, py);
        }
    }
    return clipPolygon;
}

void RDataWindow::drawGriddedField(QPainter *painter, RPostScriptWriter *writer,
                                   const QPolygonF *clip)
{
    if (!estimator.gridValid || !estimator.estimate)
        return;
    // The error limit for the shading is maxDistance when bad estimates are hidden; otherwise 1e10
    // in effect sets no limit.
    const float limit = hideBadEstimates ? static_cast<float>(maxDistance) : 1e10f;
    if (drawShaded && !hasFilledContours())
        drawShadedField(painter, writer, estimator.xNodes.get(), estimator.nx,
                        estimator.yNodes.get(), estimator.ny, estimator.estimate.get(),
                        estimator.error.get(), limit, clip);
    if (drawContours) {
        // Automatic levels have to be made before the contours that use them are drawn.
        if (autoCreateContours)
            createAutoContours(1, 0, -1, -1, nullptr);
        RWindow::drawContours(painter, writer, estimator.xNodes.get(), estimator.nx,
                              estimator.yNodes.get(), estimator.ny, estimator.estimate.get(),
                              contourLevels, clip, &estimator, maxDistance);
        // This must follow the contours, as it covers the areas of bad estimates, lines included,
        // with the background colour. A negative backgroundColor is replaced by colour 15.
        if (hideBadEstimates)
            drawErasedField(painter, writer, estimator.xNodes.get(), estimator.nx,
                            estimator.yNodes.get(), estimator.ny, estimator.error.get(),
                            static_cast<float>(maxDistance),
                            backgroundColor >= 0 ? backgroundColor : 15, clip);
    }
}

void RDataWindow::drawDataUnderlays(QPainter *painter, RPostScriptWriter *writer,
                                    RSection *bathymetry, bool depthMask)
{
    if (bathymetry)
        bathymetry->drawBathymetry(painter, writer, this);
    if (depthMask)
        drawSurfaceDepthMask(painter, writer, 7);
}

void RDataWindow::drawScatteredValues(QPainter *painter, RPostScriptWriter *writer, int mode,
                                      const bool *use, RProgress *tracker)
{
    const int n = estimator.count;
    double *x = estimator.x.get(), *y = estimator.y.get(), *values = estimator.value.get();
    switch (mode) {
    case Arrows:
        drawVectors(painter, writer, n, x, y, values, use, estimator.arrowU.get(),
                    estimator.arrowV.get(), arrowScale, arrowColor, arrowLineWidth,
                    arrowLineStyle, true, tracker);
        break;
    case Numbers:
        drawDataNumbers(painter, writer, n, x, y, values, use, symbolSize * 5, -2,
                        axisVarSignificantDigits(2), true, tracker);
        break;
    // The factor 10 also appears in addUnitDotLegend, so the legend's dot keeps to the scale of
    // the plotted ones; change both together. A symbolSize of 0.5 gives 5 here.
    case SizedDots:
        drawSizedDots(painter, writer, n, x, y, values, use, symbolSize * 10, symbolColor,
                      dataMarkColor, lineWidth, true, tracker);
        break;
    default:
        drawDataMarks(painter, writer, n, x, y, values, use, symbolSize, -2, -1.0, true, false,
                      tracker, true);
        break;
    }
}

// Stores the pixel of each point. -32768 stays for a point that is not finite, lies outside the
// plot or, on a gridded plot, has no value. With rangeX0 10, 20 pixels per unit and plotLeft 100,
// x = 15 gives pixel 200.
void RDataWindow::storeScreenPositions(bool gridded)
{
    const int n = std::min(estimator.count, static_cast<int>(buffers.x.size()));
    std::fill(buffers.x.begin(), buffers.x.end(), static_cast<qint16>(-32768));
    std::fill(buffers.y.begin(), buffers.y.end(), static_cast<qint16>(-32768));
    for (int i = 0; i < n; ++i) {
        if (gridded && estimator.value[i] == DrawingMissing)
            continue;
        const double fx = (estimator.x[i] - rangeX0) * xPixelsPerUnit + plotLeft;
        // Pixels count downwards from plotTop to plotBottom, so yPixelsPerUnit has to be negative
        // for values that grow upwards.
        const double fy = (estimator.y[i] - rangeY0) * yPixelsPerUnit + plotBottom;
        if (!std::isfinite(fx) || !std::isfinite(fy))
            continue;
        // The clamp must precede the cast, since converting a double beyond the int range is
        // undefined. Pixels within 10000 also fit into qint16.
        const int px = static_cast<int>(std::clamp(fx, -10000.0, 10000.0));
        const int py = static_cast<int>(std::clamp(fy, -10000.0, 10000.0));
        // One pixel beyond the right and the bottom edge still counts as inside.
        if (px >= plotLeft && px <= plotRight + 1 && py >= plotTop && py <= plotBottom + 1) {
            buffers.x[i] = static_cast<qint16>(px);
            buffers.y[i] = static_cast<qint16>(py);
        }
    }
}

void RDataWindow::drawStationProfiles(QPainter *painter, RPostScriptWriter *writer)
{
    RClipGuard guard(this, painter, true);
    const int groups = buffers.groupSize();
    // The loop runs backwards, so that the first station is painted last and lies on top of the
    // others.
    for (int i = groups - 1; i >= 0; --i) {
        RDataWindowView::ProfileStyle style;
        if (view)
            style = view->pickedStationStyle(i);
        // Group i runs from its entry in firstPoint to just before the entry of the next group,
        // and the last one to the end of the points. With two groups starting at 0 and 40 and 100
        // points in all, group 1 covers points 40 to 99 and m is 60.
        const int first = std::max(0, buffers.firstPoint.value(i, 0));
        const int last = i + 1 < groups ? buffers.firstPoint.value(i + 1, estimator.count)
                                        : estimator.count;
        const int m = std::min(last, estimator.count) - first;
        if (m < 1)
            continue;
        RAntialiasingGuard smooth(painter, m < 250);
        double *x = estimator.x.get() + first, *y = estimator.y.get() + first;
        // The error arrays are shifted by the same offset as x and y, so that equal indices mean
        // the same point; without errors the pointers stay null.
        const float *xe = estimator.xError ? estimator.xError.get() + first : nullptr;
        const float *ye = estimator.yError ? estimator.yError.get() + first : nullptr;
        drawErrorBars(painter, writer, m, x, y, xe, ye, style.lineColor, 1, 0);
        drawCurve(painter, writer, x, y, m, DrawingMissing, -1, 0, -1, style.lineColor, lineWidth,
                  style.lineStyle);
        drawSymbols(painter, writer, x, y, m, style.symbolType, symbolSize,
                    style.symbolLineColor, style.symbolLineWidth, style.lineStyle,
                    style.fillColor);
    }
}

// An automatic title: an annotation of the canvas window at the data
// window's point (x, y), in front of the window's objects.
RAnnotation *RDataWindow::addTitle(QPainter *painter, const QString &text, double x, double y,
                                   double size, double angle, int alignment, int color,
                                   int axisCode)
{
    // A window without an owner is its own canvas, and its coordinates then need no conversion.
    RWindow *canvas = owner ? owner : this;
    double px = x, py = y;
    if (canvas != this)
        canvas->transformPointsFrom(this, &px, &py, 1, false);
    auto *title = new RAnnotation(canvas, text, px, py, angle, size, true, false, false);
    title->alignment = RTextAlignment(alignment);
    title->textColor = color;
    title->labelIndex = axisCode;
    // The flag lets deleteAutomaticObjects find the title at the next drawing. That call deletes
    // it, so the returned pointer must not be kept beyond it.
    title->isAutomatic = true;
    gobjects.prepend(title);
    // Without a painter the title is just listed here; draw reaches the listed objects through
    // drawGraphicsObjects once the decorations are done.
    if (painter) {
        title->draw(painter, nullptr, this);
        addDirtyRect(title->boundingRect, 0, true);
    }
    return title;
}

void RDataWindow::drawDecorations(QPainter *painter, RPostScriptWriter *writer)
{
    QString stamp = QCoreApplication::applicationName();
    if (plotMode == DivaGridding)
        stamp += QStringLiteral(" / DIVA");
    drawWindowStamp(painter, writer, stamp, -1, 0);

    if (geographicMap()) {
        // The map layers are cut to the plot. The clip has to come off again before the colour bar
        // and its title are drawn.
        setPainterClip(painter, -1, -1);
        for (int g = 2; g <= 6; ++g)
            drawMapLayerGroup(painter, writer, g, true);
        resetPainterClip(painter);
    } else {
        if (isopycnalsOn && isTSPlot())
            drawIsopycnals(painter, writer);
        // The axes share the time reference: the y axis of a non-time
        // variable keeps the one of the x axis.
        RDateTime reference(0, 1, 1, 0, 0, 0.0);
        // The x axis has to come first, because its call may change the reference that the y axis
        // then takes over.
        drawXAxisWithTitle(painter, writer, &reference);
        drawYAxisWithTitle(painter, writer, &reference);
    }

    drawColorBarWithTitle(painter, writer);
    updateLegend();

    const int mode = currentPlotMode();
    if (mode == SizedDots && unitDot)
        addUnitDotLegend();
    if (mode == Arrows && unitArrow)
        addUnitArrowLegend();
}

void RDataWindow::drawXAxisWithTitle(QPainter *painter, RPostScriptWriter *writer,
                                     RDateTime *reference)
{
    const bool screen = painter && !fixedLayout;
    double x0, x1, y0, y1;
    getAxisRange(&x0, &x1, &y0, &y1);
    int kind = axisKind(0, reference);
    // Tic mode 2 puts the axis line at y1, the other modes at y0.
    const double xLine = ticMode[0] == 2 ? y1 : y0;
    const QString none;
    double e = drawXAxis(painter, writer, xLine, &kind, &none, &none, ticSpacing[0],
                         longTicSpacing[0], -1, axisColor, drawGrid, reference, ticMode[0]);
    // The screen stores how far the labels reach, in cm, and drawing without a painter takes that
    // value over, so its title keeps the same distance. -1e10 means that none is stored. With
    // xLine 0, an extent of 1.2 and 50 y units per cm, the title lies at -60.
    if (screen)
        xLabelExtent = e;
    else if (!painter && xLabelExtent != -1e10)
        e = xLabelExtent;
    RSection *section = view ? view->section() : nullptr;
    const bool sectionAxis = axisVariable[0].id == RVarSpec::SectionCoordinateId && section
                             && section->coordinate() != RSection::Distance;
    const QString xTitle = axisTitle(0);
    if (ticMode[0] != 0 && autoLabel && !isDateOrTimeKind(kind) && !sectionAxis
        && !xTitle.isEmpty())
        addTitle(painter, xTitle, 0.5 * (x0 + x1), xLine - e * yUnitsPerCm,
                 1.2 * RWindow::fontSize(), 0.0, ticMode[0] == 2 ? 2 : 1, axisColor, 0);
}

void RDataWindow::drawYAxisWithTitle(QPainter *painter, RPostScriptWriter *writer,
                                     RDateTime *reference)
{
    const bool screen = painter && !fixedLayout;
    double x0, x1, y0, y1;
    getAxisRange(&x0, &x1, &y0, &y1);
    int kind = axisKind(1, reference);
    // As for the x axis, tic mode 2 moves the line to the other side, here to x1.
    const double yLine = ticMode[1] == 2 ? x1 : x0;
    const QString none;
    double e = drawYAxis(painter, writer, yLine, &kind, &none, ticSpacing[1], longTicSpacing[1],
                         -1, axisColor, drawGrid, reference, ticMode[1], false);
    if (screen)
        yLabelExtent = e;
    else if (!painter && yLabelExtent != -1e10)
        e = yLabelExtent;
    // Without a known extent the title goes 1 cm from the axis line; -1e10 as a distance would put
    // it far off the page.
    if (e == -1e10)
        e = 1.0;
    const QString yTitle = axisTitle(1);
    if (ticMode[1] != 0 && autoLabel && !isDateOrTimeKind(kind) && !yTitle.isEmpty())
        addTitle(painter, yTitle, yLine - e * xUnitsPerCm, 0.5 * (y0 + y1),
                 1.2 * RWindow::fontSize(), 90.0, ticMode[1] == 2 ? 1 : 2, axisColor, 1);
}

void RDataWindow::drawColorBarWithTitle(QPainter *painter, RPostScriptWriter *writer)
{
    const double f = RWindow::fontSize();
    // The bar is made anew at each drawing, even when it will not be shown, because titleAnchor is
    // asked for the place of the z title in that case too.
    delete colorBar;
    colorBar = new RColorBar(this, ticMode[2], windowType == 1);
    const int mode = currentPlotMode();
    const bool hasZ = hasAxisVar(2);
    // The labels the bar draws grow the dirty rectangle; collected apart,
    // they give the area the bar covers.
    const QRect beforeBar = dirtyRect;
    dirtyRect = QRect();
    bool barDrawn = false;
    // Numbers and sized dots go without a bar, and arrows get one only with arrowColor -2.
    if (hasZ && ticMode[2] != 0 && mode != Numbers && mode != SizedDots
        && (mode != Arrows || arrowColor == -2)) {
        const bool gridded = isGriddedMode(mode) && estimator.count > 0;
        // Filled contours get a bar of their classes and a shaded field the plain bar. A gridded
        // field with neither gets none, while scattered values do not depend on drawShaded.
        if (gridded && hasFilledContours()) {
            colorBar->drawClasses(painter, writer, &contourLevels, 1.05 * f, axisColor);
            barDrawn = true;
        } else if (!gridded || drawShaded) {
            colorBar->draw(painter, writer, 1.05 * f, axisColor, longTicSpacing[2]);
            barDrawn = true;
        }
    }
    const QString zTitle = axisTitle(2);
    // The title does not depend on the bar: in Numbers mode, for example, it is drawn although the
    // bar is left out.
    if (autoLabel && windowScope != STATION && hasZ && !zTitle.isEmpty()) {
        RTextAlignment alignment;
        double tx = 0.0, ty = 0.0;
        colorBar->titleAnchor(&alignment, &tx, &ty);
        addTitle(painter, zTitle, tx, ty, 1.3 * f, 0.0, alignment.code(), 0, 2);
    }
    if (painter && !fixedLayout) {
        // The texts grew the dirty rectangle with a margin of their own; the
        // area is what the bar's pixels cover.
        const int m = int(0.1 * xPixelsPerCm);
        // At 40 pixels per cm, 4 pixels are taken off each side. An empty rectangle is not
        // adjusted, as the result would have negative sizes.
        const QRect texts = dirtyRect.isEmpty() ? QRect() : dirtyRect.adjusted(m, m, -m, -m);
        // Without a bar the area is empty, even if a title was drawn.
        colorBarArea = barDrawn ? texts.united(colorBar->deviceRect()) : QRect();
        colorBarArea &= QRect(0, 0, layoutWidth, layoutHeight);
    }
    // The rectangle set aside above is joined with what bar and title added; without this, the
    // areas touched before the bar would be lost.
    dirtyRect = dirtyRect.isEmpty() ? beforeBar : beforeBar.united(dirtyRect);
}

void RDataWindow::addUnitDotLegend()
{
    const double f = RWindow::fontSize();
    const double d = symbolSize * 10;
    // The shortest form has just the digits needed to read the same number back, so 2.5 appears as
    // "2.5" without trailing zeros.
    const QString maximum =
        QString::number(palette.rangeMax(), 'g', QLocale::FloatingPointShortest);
    const QString text = QStringLiteral("%1 [%2]").arg(maximum, axisUnits(2));
    // unitDot serves as a template: place, background and frame come from it, while size, colours
    // and text follow the present plot. The text grows with the dot: for f = 12, a d of 4.5 gives
    // 12 and a d of 9 gives 24.
    auto *dot = new RUnitDot(owner ? owner : this, unitDot->anchorX, unitDot->anchorY, d,
                             symbolColor, dataMarkColor, text, 31, f * d / 4.5,
                             unitDot->bckgrdColor, unitDot->frameColor, unitDot->frameWidth, true,
                             false, true);
    gobjects.prepend(dot);
}

void RDataWindow::addUnitArrowLegend()
{
    double length = 1.0, points = RWindow::fontSize();
    int arrow = 0, text = 0, background = -1, frame = 0, width = 0;
    unitArrow->getProperties(&length, &arrow, &text, &points, &background, &frame, &width);
    QString units;
    // The id is looked up among the iso-surface variables in SURFACE scope and among those of the
    // collection otherwise. If nothing is found, the units stay empty.
    if (arrowXVarId >= 0) {
        if (windowScope == SURFACE) {
            RIsoSurface *set = view ? view->isoSurface() : nullptr;
            if (RIsoSurfaceVar *iso = set ? set->variable(arrowXVarId) : nullptr)
                units = iso->units(false);
        } else if (HUXVariable *var = collection ? collection->variable(arrowXVarId) : nullptr) {
            units = var->units(false);
        }
    }
    const QString scale = QString::number(arrowScale, 'g', QLocale::FloatingPointShortest);
    // An arrowScale of 10 with units cm/s gives the text "10 cm/s".
    auto *box = new RUnitArrow(owner ? owner : this, unitArrow->anchorX, unitArrow->anchorY,
                               length, scale + QLatin1Char(' ') + units, arrow, points,
                               background, frame, width, true, false, true);
    gobjects.prepend(box);
}

void RDataWindow::drawGriddingMessage(QPainter *painter)
{
    // On screen only: the page the user prints shows the field, the screen
    // also says when it is not the one the window's mode asks for.
    if (!painter || m_griddingMessage.isEmpty() || !isGriddedMode(currentPlotMode()))
        return;
    // The lines are laid out in device pixels but drawText takes data coordinates, so each
    // position is mapped back.
    const QTransform toData = toDevice.inverted();
    const double size = 0.7 * RWindow::fontSize();
    // One sentence a line, black on white, from the top left corner of the
    // plot, kept inside the frame.
    QStringList lines;
    // Splitting removes the full stop from each sentence but the last, so it is put back where it
    // is absent.
    for (const QString &part : m_griddingMessage.split(QStringLiteral(". "), Qt::SkipEmptyParts))
        lines << (part.endsWith(QLatin1Char('.')) ? part : part + QLatin1Char('.'));
    RClipGuard guard(this, painter, true);
    const QPointF corner = plotRect.topLeft();
    for (int i = 0; i < lines.size(); ++i) {
        // Line i lies 0.35 + 0.45 * i cm below the corner, so 0.35, 0.80 and 1.25 cm for three
        // lines. The absolute value makes them run downwards whatever the sign of yPixelsPerCm.
        const QPointF at = toData.map(corner + QPointF(0.15 * xPixelsPerCm,
                                                       (0.35 + 0.45 * i) * std::abs(yPixelsPerCm)));
        drawText(painter, nullptr, lines[i], at.x(), at.y(), 0.0, size, RTextAlignment(8), 0, 15,
                 -1, -1, 0);
    }
}

void RDataWindow::drawNoDataHints(QPainter *painter)
{
    if (!painter)
        return;
    const double f = RWindow::fontSize();
    // An offset in cm that follows the font size: 12 gives 0.3, so two lines set above and below
    // the centre are 0.6 cm apart.
    const double d = 0.025 * f;
    double x0, x1, y0, y1;
    getAxisRange(&x0, &x1, &y0, &y1);
    const double xc = 0.5 * (x0 + x1), yc = 0.5 * (y0 + y1);
    // drawOutline also sets drawn although there are no points, which is why the methods for the
    // current station test the point count as well.
    drawOutline(painter, QPixmap(), 7, 1, 7);
    auto text = [&](const QString &t, double y, double size, int alignment, int color) {
        drawText(painter, nullptr, t, xc, y, 0.0, size, RTextAlignment(alignment), color, -1, -1,
                 -1, 0);
    };
    RSection *section = view ? view->section() : nullptr;
    if (windowScope == STATION) {
        text(QStringLiteral("Press '+' to add the data of"), yc + d * yUnitsPerCm, f, 0, 8);
        text(QStringLiteral("the current station to the plot."), yc - d * yUnitsPerCm, f, 0, 8);
    } else if (windowScope == SECTION && !(section && section->isDefined())) {
        text(QStringLiteral("Define a section using"), yc + d * yUnitsPerCm, f, 2, 8);
        text(QStringLiteral("Manage Section > Define Section"), yc, f, 0, 8);
        text(QStringLiteral("to add data to the plot."), yc - d * yUnitsPerCm, f, 1, 8);
    } else {
        text(QStringLiteral("No Data"), yc, 1.75 * f, 0, 7);
    }
}

// Draws the window as a labelled frame, for a window without data and for layout pictures. A
// labelColor of -2 picks 7 for an overlay and 8 otherwise; other negative values leave out the
// window's number and scope.
void RDataWindow::drawOutline(QPainter *painter, const QPixmap &image, int frameColor,
                              int frameWidth, int labelColor)
{
    if (!painter)
        return;
    const double f = RWindow::fontSize();
    const double g = 1.1 * f;
    double left, right, bottom, top;
    getDataRange(&left, &right, &bottom, &top, true);
    const double dx = 0.1 * xUnitsPerCm, dy = 0.1 * yUnitsPerCm;
    const bool overlay = windowType == 1;
    {
        RClipGuard guard(this, painter, false);
        if (!image.isNull())
            painter->drawPixmap(plotRect, image);
        drawBackgroundRect(painter, nullptr, true, frameColor, frameWidth);
        auto text = [&](const QString &t, double x, double y, double angle, double size,
                        int alignment, int color, double fill) {
            drawText(painter, nullptr, t, x, y, angle, size, RTextAlignment(alignment), color,
                     fill, -1, -1, 0);
        };
        // The marks show which way the axis grows: "<<" in front of the title for a reversed axis,
        // ">>" behind it otherwise.
        const QString xTitle = reversedAxis[0] ? QStringLiteral("<< ") + axisTitle(0)
                                               : axisTitle(0) + QStringLiteral(" >>");
        text(xTitle, 0.5 * (left + right), bottom - dy, 0.0, f, 1, frameColor, -1);
        const QString yTitle = reversedAxis[1] ? QStringLiteral("<< ") + axisTitle(1)
                                               : axisTitle(1) + QStringLiteral(" >>");
        text(yTitle, left - dx, 0.5 * (bottom + top), 90.0, f, 2, frameColor, -1);
        const QString zTitle = axisTitle(2);
        if (overlay)
            text(zTitle, left, top + dy, 0.0, f, 6, frameColor, -1);
        else
            text(zTitle, right, top + dy, 0.0, f, 4, frameColor, -1);
        const int color = labelColor == -2 ? (overlay ? 7 : 8) : labelColor;
        if (color >= 0) {
            const int id = view ? view->windowId(this) : 0;
            // Overlays carry their label and z title on the left and other windows on the right,
            // so the texts stay apart when one lies over the other.
            const double lx = overlay ? left + dx : right - dx;
            const int code = overlay ? 5 : 3;
            text(QStringLiteral("Window %1").arg(id), lx, top - dy, 0.0, g, code, color, 30);
            // windowScope is the index, so the names must follow the order of the scope values
            // from STATION to SURFACE. A scope outside that range gives an empty text.
            static const char *const names[] = {"STATION", "SCATTER", "SECTION", "SURFACE"};
            const QString scope = windowScope >= STATION && windowScope <= SURFACE
                                      ? QLatin1String(names[windowScope])
                                      : QString();
            text(scope, lx, top - dy + lineOffsetY(g), 0.0, g, code, color, 30);
        }
    }
    addDirtyRect(outerRect(), 0, false);
    drawn = true;
    restored = false;
}

void RDataWindow::drawLayoutPicture(QPainter *painter, const QPixmap &picture)
{
    // Black and bold as the map's outline; the label in the colour of the
    // window's kind (normal or overlay).
    drawOutline(painter, picture, 0, 2, -2);
}

// Gives the current point in x and y and, outside SURFACE scope, the station's curve in xs and ys,
// all in plot coordinates. DrawingMissing marks an unknown coordinate. drawCurrentStation ignores
// the returned flag and goes by the outputs, so these have to be usable on each failing path too.
bool RDataWindow::currentStationPoints(double *x, double *y, bool *isBottle,
                                       std::vector<double> *xs, std::vector<double> *ys)
{
    *x = *y = DrawingMissing;
    *isBottle = false;
    xs->clear();
    ys->clear();
    if (!drawn || estimator.count < 1 || !view)
        return false;
    if (windowScope == SURFACE) {
        RIsoSurfaceVar *ix = axisIsoSurface(0), *iy = axisIsoSurface(1);
        const int position = view->currentStationIndex();
        if (!ix || !iy || position < 0)
            return false;
        *x = ix->value(position);
        *y = iy->value(position);
    } else {
        HUXVariable *vx = variableOfAxis(0), *vy = variableOfAxis(1);
        const int station = view->currentStation();
        if (!vx || !vy || !collection || station < 0)
            return false;
        RStation buffer(collection, 10000);
        buffer.setSampleFilter(sampleFilter);
        if (buffer.readData(station) != HUX::NoErr)
            return false;
        const int m = buffer.sampleCount();
        const double *px = buffer.varValues(vx, true);
        if (!px || m < 1)
            return false;
        // The x values are copied before varValues is called again, so they do not depend on how
        // long the returned pointer stays valid.
        xs->assign(px, px + m);
        const double *py = buffer.varValues(vy, true);
        if (!py)
            return false;
        ys->assign(py, py + m);
        *isBottle = buffer.typeCode() == QLatin1String("B");
        const int sample = view->currentSample();
        // The sample is taken before the curve is adjusted and projected, because x and y go
        // through both steps on their own below; otherwise they would be projected twice.
        if (sample >= 0 && sample < m) {
            *x = (*xs)[sample];
            *y = (*ys)[sample];
        }
        // Longitudes have to be fitted to the map's range first, as the projection replaces them
        // with plot coordinates.
        if (const RGeographicMap *map = geographicMap())
            adjustLongitudes(map->lonMin(), map->lonMax(), xs->data(), m, 2);
        if (projector) {
            for (int i = 0; i < m; ++i)
                projector->project((*xs)[i], (*ys)[i]);
        }
    }
    // A missing coordinate must skip these steps: once changed, it would no longer equal
    // DrawingMissing and would pass for a known point.
    if (*x != DrawingMissing && *y != DrawingMissing) {
        if (const RGeographicMap *map = geographicMap())
            adjustLongitudes(map->lonMin(), map->lonMax(), x, 1, 2);
        if (projector)
            projector->project(*x, *y);
    }
    return true;
}

void RDataWindow::drawCurrentStation(QPainter *painter, QSize deviceSize)
{
    if (!painter || !drawn || estimator.count < 1)
        return;
    double x, y;
    bool bottle = false;
    std::vector<double> xs, ys;
    currentStationPoints(&x, &y, &bottle, &xs, &ys);
    // xs can be filled while ys is empty, when the y values could not be had; the smaller length
    // is then 0 and no curve is drawn.
    const int m = static_cast<int>(std::min(xs.size(), ys.size()));
    const bool known = x != DrawingMissing && y != DrawingMissing;
    if (!known && m == 0)
        return;
    // The saver has to live until the end of the method, so that the window's state is kept aside
    // while it draws for deviceSize.
    RWindowStateSaver saver(this, deviceSize.width(), deviceSize.height(), 1.0, false);
    painter->save();
    if (!visibleRegion.isEmpty())
        painter->setClipRegion(visibleRegion);
    else
        setPainterClip(painter, -1, -1);
    const int c = highlightColor();
    if (m > 0) {
        // Styles 0 and 2 ask for a curve of width 1, styles 1 and 2 for symbol 0 on bottle data,
        // and -1 is passed for a part that is not wanted. Style 2 on a bottle station thus gets
        // both.
        const int width = highlightStyle == 0 || highlightStyle == 2 ? 1 : -1;
        const int symbol = bottle && (highlightStyle == 1 || highlightStyle == 2) ? 0 : -1;
        drawCurve(painter, nullptr, xs.data(), ys.data(), m, DrawingMissing, symbol, 0.95, c, c, width,
                  0);
    }
    if (known) {
        RWindow *canvas = owner ? owner : this;
        drawCrossMark(painter, x, y, canvas->palette.colorAt(c), highlightPenWidth());
    }
    // Pairs with the save above and takes the clip off again; a return between the two would leave
    // it set.
    painter->restore();
}

// Returns the window's rectangle with 15% added on the left and below: 400 by 200 pixels gain 60
// on the left and 30 at the bottom. As a side effect dirtyRect is set anew.
QRect RDataWindow::outerRect()
{
    setDirtyRect(true);
    QRect r = dirtyRect;
    // Both amounts are worked out before an edge moves, since moving the left edge changes the
    // width.
    const int w = static_cast<int>(0.15 * r.width()), h = static_cast<int>(0.15 * r.height());
    r.setLeft(r.left() - w);
    r.setBottom(r.bottom() + h);
    return r;
}
