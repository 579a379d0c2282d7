#include "rdatawindow.h"

#include "huxvariable.h"
#include "rcollection.h"
#include "rcolorbar.h"
#include "rdatawindowview.h"
#include "risosurface.h"
#include "risosurfacevar.h"
#include "rpath.h"
#include "rprojector.h"
#include "scales.h"

#include <QPainter>
#include <QPixmap>

int RDataWindow::s_highlightColor = 12;
double RDataWindow::defaultDivaBathymetryValue = -1e10;

namespace {

RWindow *canvasOf(RDataWindowView *view)
{
    return view ? view->canvasWindow() : nullptr;
}

// An unset axis or an id that is not the data window's own.
bool validAxis(int axis)
{
    return axis >= 0 && axis < 3;
}

} // namespace

// --- The histograms' view of the axes ---

bool RDataWindow::FieldWindow::isLinear() const
{
    return !m_window->projector || m_window->projector->isLinear();
}

bool RDataWindow::FieldWindow::unproject(double &x, double &y) const
{
    return !m_window->projector || m_window->projector->unproject(x, y);
}

void RDataWindow::FieldWindow::getAxisRange(double *x0, double *x1, double *y0, double *y1) const
{
    m_window->getAxisRange(x0, x1, y0, y1);
}

void RDataWindow::FieldWindow::plotSize(double *width, double *height) const
{
    *width = m_window->placeWidth;
    *height = m_window->placeHeight;
}

// --- Construction ---

RDataWindow::RDataWindow(RDataWindowView *view, RCollection *collection, RProgress *progress,
                         QPaintDevice *device, WindowScope scope, double width, double x,
                         double height, double y, int xVarId, bool xReversed, int yVarId,
                         bool yReversed, int zVarId, bool zReversed)
    : QObject(nullptr),
      RWindow(canvasOf(view), -1e10, 1e10, width, x, -1e10, 1e10, height, y, device),
      RGObject(static_cast<RWindow *>(this), RGObject::DataWindow, false, false, false),
      view(view),
      divaManager(view ? view->divaManager() : nullptr),
      windowScope(scope),
      fieldWindow(this),
      layerFlags(LayerCount, true),
      progress(progress)
{
    setDefaults(collection, scope);
    if (yVarId == -1) {
        if (scope == SURFACE) {
            yVarId = 1;
            yReversed = false;
        } else {
            yVarId = collection ? collection->primaryVarIndex() : RVarSpec::NoId;
        }
    }
    const int kind = scope == SURFACE ? RVarSpec::IsoSurfaceKind : RVarSpec::VariableKind;
    setAxisVar(0, RVarSpec(xVarId, kind), xReversed);
    setAxisVar(1, RVarSpec(yVarId, kind), yReversed);
    setAxisVar(2, RVarSpec(zVarId, kind), zReversed);
}

RDataWindow::RDataWindow(RDataWindowView *view, RCollection *collection, RProgress *progress,
                         QPaintDevice *device, double width, double x, double height, double y,
                         RVarSpec xVar, RVarSpec yVar, RVarSpec zVar, bool xReversed,
                         bool yReversed, bool zReversed)
    : QObject(nullptr),
      RWindow(canvasOf(view), -1e10, 1e10, width, x, -1e10, 1e10, height, y, device),
      RGObject(static_cast<RWindow *>(this), RGObject::DataWindow, false, false, false),
      view(view),
      divaManager(view ? view->divaManager() : nullptr),
      fieldWindow(this),
      layerFlags(LayerCount, true),
      progress(progress)
{
    setDefaults(collection, STATION);
    setAxisVar(0, xVar, xReversed);
    setAxisVar(1, yVar, yReversed);
    setAxisVar(2, zVar, zReversed);
}

RDataWindow::RDataWindow(const RDataWindow *source, RProgress *progress, bool overlay, double dx,
                         double dy)
    : QObject(nullptr),
      RWindow(canvasOf(source->view), source->deviceWidth, source->deviceHeight),
      RGObject(static_cast<RWindow *>(this), RGObject::DataWindow, false, false, false),
      view(source->view),
      divaManager(source->divaManager),
      windowScope(source->windowScope),
      fieldWindow(this),
      layerFlags(LayerCount, true),
      progress(progress)
{
    if (overlay) {
        dx = 0.0;
        dy = 0.0;
    }
    setNominalPlacement(source->nominalWidth, source->nominalX + dx, source->nominalHeight,
                        source->nominalY + dy);
    for (int axis = 0; axis < 3; ++axis) {
        axisVariable[axis] = source->axisVariable[axis];
        reversedAxis[axis] = source->reversedAxis[axis];
    }
    copySettings(source, overlay, dx, dy);
    setPlacement(source->placeWidth, source->placeX + dx, source->placeHeight,
                 source->placeY + dy, false);
    // A copy starts without graphics objects.
    qDeleteAll(gobjects);
    gobjects.clear();
}

RDataWindow::~RDataWindow()
{
    delete colorBar;
    colorBar = nullptr;
    deleteIsopycnicWindows();
}

// --- Settings initialisation and copying ---

void RDataWindow::setDivaDefaults()
{
    double snr = 50.0;
    int nonNegativity = 0;
    QString file;
    int usePolygon = 1;
    if (view)
        view->divaDefaults(&snr, &nonNegativity, &file, &usePolygon);
    setDivaSettings(snr, nonNegativity, file, defaultDivaBathymetryValue, usePolygon);
    // The setter ignores what a window of this kind does not use; defaults
    // are stored in full.
    if (divaBathymetryFile != file || divaBathymetryValue != defaultDivaBathymetryValue ||
        divaUseSectionPolygon != usePolygon) {
        divaBathymetryFile = file;
        divaBathymetryValue = defaultDivaBathymetryValue;
        divaUseSectionPolygon = usePolygon;
        resetSavedArea();
    }
}

void RDataWindow::setDefaults(RCollection *collection, WindowScope scope)
{
    fieldSet.setWindowSettings(&fieldWindow);
    layerFlags.fill(true, LayerCount);
    this->collection = collection;
    setWindowMode(scope);
    setPlotMode(0);

    // Each group that differs from its defaults is overwritten and the
    // window repainted.
    if (backgroundColor != -1 || highlightStyle != 2) {
        backgroundColor = -1;
        highlightStyle = 2;
        resetSavedArea();
    }
    if (!hasDefaultAxisFrame()) {
        autoLabel = true;
        drawGrid = true;
        axisColor = 0;
        resetSavedArea();
    }
    if (windowType != 0) {
        windowType = 0;
        resetSavedArea();
    }
    if (arrowXVarId != -1 || arrowYVarId != -1 || arrowScale != 1.0 || arrowColor != 0 ||
        arrowLineWidth != 1 || arrowLineStyle != 0) {
        arrowXVarId = -1;
        arrowYVarId = -1;
        arrowScale = 1.0;
        arrowColor = 0;
        arrowLineWidth = 1;
        arrowLineStyle = 0;
        resetSavedArea();
    }
    if (isopycnalsOn || isopycnalRefPressure != 0.0 || isopycnalColor != 8 ||
        isopycnalLineWidth != 1 || isopycnalLineStyle != 0) {
        isopycnalsOn = false;
        isopycnalRefPressure = 0.0;
        isopycnalColor = 8;
        isopycnalLineWidth = 1;
        isopycnalLineStyle = 0;
        resetSavedArea();
    }
    if (!hasDefaultLineStyle()) {
        lineColor = 0;
        lineWidth = 1;
        lineStyle = 0;
        resetSavedArea();
    }
    const double size = scope == SCATTER ? 0.8 : 1.8;
    const double smallSize = scope == SCATTER ? 0.3 : 1.0;
    if (symbolType != 0 || symbolColor != 0 || symbolSize != size ||
        symbolSmallSize != smallSize) {
        symbolType = 0;
        symbolColor = 0;
        symbolSize = size;
        symbolSmallSize = smallSize;
        resetSavedArea();
    }
    if (drawContours || autoCreateContours || !contourLevels.isEmpty()) {
        drawContours = false;
        autoCreateContours = false;
        contourLevels.clear();
        resetSavedArea();
    }
    // netCDF files (format code 1) carry dense grids: marks would bury them.
    setDataMark(!(collection && collection->formatCode() == 1), 17, 0.2);
    setGriddingSettings(true, true, false, 2.0, 2.0);
    setDivaDefaults();
    if (hideBadEstimates != true || maxDistance != 3.0) {
        hideBadEstimates = true;
        maxDistance = 3.0;
        resetSavedArea();
    }
    setOutlierFilter(false, 3.0, 1.5, 1.5);
}

void RDataWindow::copySettings(const RDataWindow *source, bool overlay, double dx, double dy)
{
    fieldSet.setWindowSettings(&fieldWindow);
    layerFlags.fill(true, LayerCount);
    collection = source->collection;
    setWindowMode(source->windowScope);
    setWindowType(overlay ? 1 : 0);
    setPlotMode(overlay ? 0 : source->plotMode);
    setArrows(source->arrowXVarId, source->arrowYVarId, source->arrowScale, source->arrowColor,
              source->arrowLineWidth, source->arrowLineStyle);
    setAxisFrameSettings(source->autoLabel, source->drawGrid, source->axisColor);
    for (int axis = 0; axis < 3; ++axis) {
        int mode;
        double spacing, longSpacing;
        source->getTicSettings(axis, &mode, &spacing, &longSpacing);
        if (setTicSettings(axis, mode, spacing, longSpacing))
            resetSavedArea();
    }
    palette = source->palette;
    resetSavedArea();
    const bool sourceContours =
        isGriddedMode(source->plotMode) && source->hasAxisVar(2) && source->drawContours;
    setContours(&source->contourLevels, sourceContours, false);
    setDataMark(source->dataMarkOn, source->dataMarkColor, source->dataMarkSize);
    if (overlay)
        setBackgroundAndHighlight(-1, 2);
    else
        setBackgroundAndHighlight(source->backgroundColor, source->highlightStyle);
    setGriddingSettings(source->drawShaded, source->autoScaleLengths, source->isopycnicGridding,
                        source->scaleLengthX, source->scaleLengthY);
    if (divaSignalToNoise != source->divaSignalToNoise ||
        divaNonNegativity != source->divaNonNegativity ||
        divaBathymetryFile != source->divaBathymetryFile ||
        divaBathymetryValue != source->divaBathymetryValue ||
        divaUseSectionPolygon != source->divaUseSectionPolygon) {
        // Copied in full: the change rule of the setter would drop what a
        // window of this kind does not use.
        setDivaSettings(source->divaSignalToNoise, source->divaNonNegativity,
                        source->divaBathymetryFile, source->divaBathymetryValue,
                        source->divaUseSectionPolygon);
        divaSignalToNoise = source->divaSignalToNoise;
        divaNonNegativity = source->divaNonNegativity;
        divaBathymetryFile = source->divaBathymetryFile;
        divaBathymetryValue = source->divaBathymetryValue;
        divaUseSectionPolygon = source->divaUseSectionPolygon;
        resetSavedArea();
    }
    setBadEstimateHiding(source->hideBadEstimates, source->maxDistance);
    setIsopycnals(source->isopycnalsOn, source->isopycnalRefPressure, source->isopycnalColor,
                  source->isopycnalLineWidth, source->isopycnalLineStyle);
    setLineStyle(source->lineColor, source->lineWidth, source->lineStyle);
    setOutlierFilter(source->outlierFilterOn, source->outlierFilterParams[0],
                     source->outlierFilterParams[1], source->outlierFilterParams[2]);
    setSymbol(source->symbolType, source->symbolColor, source->symbolSize,
              source->symbolSmallSize);
    if (setFixedFontSize(source->fixedFontSize()))
        resetSavedArea();
    if (setFontScaleFactor(source->fontScaleFactor()))
        resetSavedArea();
    setSampleFilter(source->sampleFilter);

    if (!source->isMap()) {
        double x0, x1, y0, y1;
        source->getAxisRange(&x0, &x1, &y0, &y1);
        const int xType = source->projector ? source->projector->axisType(0) : RProjector::Linear;
        const int yType = source->projector ? source->projector->axisType(1) : RProjector::Linear;
        if (setAxisRanges(x0, x1, y0, y1, xType, yType))
            resetSavedArea();
        setPlacement(source->placeWidth, source->placeX + dx, source->placeHeight,
                     source->placeY + dy, false);
    } else if (setMapProjector(source->projector)) {
        resetSavedArea();
    }
    // The source's distributions are those of its ranges, which the copy
    // now shares, unless the source has yet to recompute them: counting a
    // million values again would cost more than the rest of the copy.
    if (!source->needsLayer(1)) {
        fieldSet.copyFrom(source->fieldSet);
    } else {
        double x0, x1, y0, y1;
        getAxisRange(&x0, &x1, &y0, &y1);
        fieldSet.build(source->estimator, x0, x1, y0, y1, palette.rangeMin(), palette.rangeMax());
    }
}

// --- The window as a graphics object ---

void RDataWindow::wrapToDomain(const RGeographicMap *, int) {}

void RDataWindow::drawPreview(QPixmap *scratch, RWindow *w)
{
    QPainter *p = beginPreview(scratch);
    if (!p)
        return;
    draw(p, nullptr, w);
    delete p;
    // What the window covers with its labels is its saved image, put back
    // when the canvas is composed.
    if (!boundingRect.isEmpty()) {
        // The colour bar stands outside the axis rectangle, beside the labels.
        const QRect covered = boundingRect.united(outerRect()).united(colorBarArea)
                              & QRect(0, 0, deviceWidth, deviceHeight);
        saveRectArea(scratch, covered, 2, false, true);
    }
}

bool RDataWindow::moveToWindow(RWindow *)
{
    return false;
}

RGObject *RDataWindow::clone(RWindow *) const
{
    return nullptr;
}

RGObject *RDataWindow::cloneForWindow(RWindow *) const
{
    return nullptr;
}

void RDataWindow::resetSavedArea()
{
    RGObject::resetSavedArea();
    drawn = false;
}

void RDataWindow::writeText(FILE *, RWindow *) {}

bool RDataWindow::moveBy(int, int, RWindow *)
{
    return false;
}

// --- Layer flags ---

void RDataWindow::markForRedraw(int layer)
{
    for (int k = qMax(layer, 0); layer >= 0 && k < LayerCount; ++k)
        layerFlags.setBit(k);
    if (layer <= 3)
        resetSavedArea();
}

void RDataWindow::clearRedrawFlags(int layer)
{
    for (int k = 0; k <= layer && k < LayerCount; ++k)
        layerFlags.clearBit(k);
}

bool RDataWindow::needsLayer(int layer) const
{
    return layer >= 0 && layer < layerFlags.size() && layerFlags.testBit(layer);
}

// --- Settings queries ---

void RDataWindow::getArrows(int *xVarId, int *yVarId, double *scale, int *color, int *width,
                            int *style) const
{
    *xVarId = arrowXVarId;
    *yVarId = arrowYVarId;
    *scale = arrowScale;
    *color = arrowColor;
    *width = arrowLineWidth;
    *style = arrowLineStyle;
}

void RDataWindow::getArrowVariables(int *xVarId, int *yVarId) const
{
    *xVarId = arrowXVarId;
    *yVarId = arrowYVarId;
}

void RDataWindow::getAxisFrameSettings(bool *label, bool *grid, int *color) const
{
    *label = autoLabel;
    *grid = drawGrid;
    *color = axisColor;
}

void RDataWindow::getBackgroundAndHighlight(int *background, int *highlight) const
{
    *background = backgroundColor;
    *highlight = highlightStyle;
}

void RDataWindow::getBadEstimateHiding(bool *hide, double *distance) const
{
    *hide = hideBadEstimates;
    *distance = maxDistance;
}

void RDataWindow::getDataMark(bool *on, int *color, double *size) const
{
    *on = dataMarkOn;
    *color = dataMarkColor;
    *size = dataMarkSize;
}

void RDataWindow::getDivaSettings(double *signalToNoise, int *nonNegativity,
                                  QString *bathymetryFile, double *bathymetryValue,
                                  int *useSectionPolygon) const
{
    *signalToNoise = divaSignalToNoise;
    *nonNegativity = divaNonNegativity;
    *bathymetryFile = divaBathymetryFile;
    *bathymetryValue = divaBathymetryValue;
    *useSectionPolygon = divaUseSectionPolygon;
}

void RDataWindow::getGriddingSettings(bool *shaded, bool *autoScale, bool *isopycnic,
                                      double *scaleX, double *scaleY) const
{
    *shaded = drawShaded;
    *autoScale = autoScaleLengths;
    *isopycnic = isopycnicGridding;
    *scaleX = scaleLengthX;
    *scaleY = scaleLengthY;
}

void RDataWindow::getIsopycnals(bool *draw, double *refPressure, int *color, int *width,
                                int *style) const
{
    *draw = isopycnalsOn;
    *refPressure = isopycnalRefPressure;
    *color = isopycnalColor;
    *width = isopycnalLineWidth;
    *style = isopycnalLineStyle;
}

void RDataWindow::getLineStyle(int *color, int *width, int *style) const
{
    *color = lineColor;
    *width = lineWidth;
    *style = lineStyle;
}

void RDataWindow::getSymbol(int *type, int *color, double *size, double *smallSize) const
{
    *type = symbolType;
    *color = symbolColor;
    *size = symbolSize;
    *smallSize = symbolSmallSize;
}

void RDataWindow::getOutlierFilter(bool *on, double *p1, double *p2, double *p3) const
{
    *on = outlierFilterOn;
    *p1 = outlierFilterParams[0];
    *p2 = outlierFilterParams[1];
    *p3 = outlierFilterParams[2];
}

// --- Settings changes ---

int RDataWindow::setWindowMode(WindowScope scope)
{
    if (scope == windowScope)
        return 0;
    windowScope = scope;
    markForRedraw(0);
    return 1;
}

int RDataWindow::setWindowType(int type)
{
    if (type == windowType)
        return 0;
    windowType = type;
    resetSavedArea();
    return 1;
}

int RDataWindow::setPlotMode(int mode)
{
    if (mode == plotMode)
        return 0;
    // Arrows load their own component values.
    if (plotMode == Arrows || mode == Arrows)
        markForRedraw(0);
    int old = plotMode;
    if (!hasAxisVar(2) && old != Arrows)
        old = ColoredDots;
    if (isGriddedMode(old))
        estimator.freeGrid();
    plotMode = mode;
    markForRedraw(2);
    return 1;
}

int RDataWindow::setSampleFilter(const HUXSampleFilter &filter)
{
    if (filter == sampleFilter)
        return 0;
    sampleFilter = filter;
    markForRedraw(0);
    return 1;
}

int RDataWindow::setOutlierFilter(bool on, double p1, double p2, double p3)
{
    if (on == outlierFilterOn && p1 == outlierFilterParams[0] && p2 == outlierFilterParams[1] &&
        p3 == outlierFilterParams[2])
        return 0;
    outlierFilterOn = on;
    outlierFilterParams[0] = p1;
    outlierFilterParams[1] = p2;
    outlierFilterParams[2] = p3;
    markForRedraw(0);
    return 1;
}

int RDataWindow::setArrows(int xVarId, int yVarId, double scale, int color, int width, int style)
{
    if (xVarId == arrowXVarId && yVarId == arrowYVarId && scale == arrowScale &&
        color == arrowColor && width == arrowLineWidth && style == arrowLineStyle)
        return 0;
    arrowXVarId = xVarId;
    arrowYVarId = yVarId;
    arrowScale = scale;
    arrowColor = color;
    arrowLineWidth = width;
    arrowLineStyle = style;
    resetSavedArea();
    return 1;
}

int RDataWindow::setAxisFrameSettings(bool label, bool grid, int color)
{
    if (label == autoLabel && grid == drawGrid && color == axisColor)
        return 0;
    autoLabel = label;
    drawGrid = grid;
    axisColor = color;
    resetSavedArea();
    return 1;
}

int RDataWindow::setBackgroundAndHighlight(int background, int highlight)
{
    if (background == backgroundColor && highlight == highlightStyle)
        return 0;
    backgroundColor = background;
    highlightStyle = highlight;
    resetSavedArea();
    return 1;
}

int RDataWindow::setLineStyle(int color, int width, int style)
{
    if (color == lineColor && width == lineWidth && style == lineStyle)
        return 0;
    lineColor = color;
    lineWidth = width;
    lineStyle = style;
    resetSavedArea();
    return 1;
}

int RDataWindow::setSymbol(int type, int color, double size, double smallSize)
{
    if (type == symbolType && color == symbolColor && size == symbolSize &&
        smallSize == symbolSmallSize)
        return 0;
    symbolType = type;
    symbolColor = color;
    symbolSize = size;
    symbolSmallSize = smallSize;
    resetSavedArea();
    return 1;
}

int RDataWindow::setDataMark(bool on, int color, double size)
{
    if (on == dataMarkOn && color == dataMarkColor && !differsRelative(size, dataMarkSize, 1e-9))
        return 0;
    dataMarkOn = on;
    dataMarkColor = color;
    dataMarkSize = size;
    resetSavedArea();
    return 1;
}

int RDataWindow::setBadEstimateHiding(bool hide, double distance)
{
    if (hide == hideBadEstimates && distance == maxDistance)
        return 0;
    hideBadEstimates = hide;
    maxDistance = distance;
    resetSavedArea();
    return 1;
}

int RDataWindow::setIsopycnals(bool draw, double refPressure, int color, int width, int style)
{
    if (draw == isopycnalsOn && refPressure == isopycnalRefPressure &&
        color == isopycnalColor && width == isopycnalLineWidth && style == isopycnalLineStyle)
        return 0;
    isopycnalsOn = draw;
    isopycnalRefPressure = refPressure;
    isopycnalColor = color;
    isopycnalLineWidth = width;
    isopycnalLineStyle = style;
    resetSavedArea();
    return 1;
}

namespace {

bool sameLevels(const QMap<double, RContourLevel> &a, const QMap<double, RContourLevel> &b)
{
    if (a.size() != b.size())
        return false;
    for (auto i = a.cbegin(), j = b.cbegin(); i != a.cend(); ++i, ++j) {
        const RContourLevel &p = i.value();
        const RContourLevel &q = j.value();
        if (p.value != q.value || p.fontSize != q.fontSize || p.labelCount != q.labelCount ||
            p.labelColor != q.labelColor || p.lineColor != q.lineColor ||
            p.lineStyle != q.lineStyle || p.lineWidth != q.lineWidth ||
            p.fillColor != q.fillColor)
            return false;
    }
    return true;
}

} // namespace

int RDataWindow::setContours(const QMap<double, RContourLevel> *levels, bool draw,
                             bool autoCreate)
{
    if (draw == drawContours && autoCreate == autoCreateContours &&
        (!levels || sameLevels(*levels, contourLevels)))
        return 0;
    drawContours = draw;
    autoCreateContours = autoCreate;
    if (levels && levels != &contourLevels)
        contourLevels = *levels;
    resetSavedArea();
    return 1;
}

int RDataWindow::setDivaSettings(double signalToNoise, int nonNegativity,
                                 const QString &bathymetryFile, double bathymetryValue,
                                 int useSectionPolygon)
{
    bool same = signalToNoise == divaSignalToNoise && nonNegativity == divaNonNegativity;
    // The bathymetry applies to map jobs, the section polygon to section
    // jobs only.
    if (same && isLonLatWindow())
        same = bathymetryFile == divaBathymetryFile && bathymetryValue == divaBathymetryValue;
    if (same && isSectionCoordinatePlot())
        same = useSectionPolygon == divaUseSectionPolygon;
    if (same)
        return 0;
    divaSignalToNoise = signalToNoise;
    divaNonNegativity = nonNegativity;
    divaBathymetryFile = bathymetryFile;
    divaBathymetryValue = bathymetryValue;
    divaUseSectionPolygon = useSectionPolygon;
    if (currentPlotMode() == DivaGridding)
        markForRedraw(3);
    return 1;
}

int RDataWindow::setGriddingSettings(bool shaded, bool autoScale, bool isopycnic, double scaleX,
                                     double scaleY)
{
    deleteIsopycnicWindows();
    int result = 0;
    if (shaded != drawShaded) {
        drawShaded = shaded;
        resetSavedArea();
        result = 1;
    }
    const double x = roundDecimals(scaleX, 2);
    const double y = roundDecimals(scaleY, 2);
    if (autoScale == autoScaleLengths && isopycnic == isopycnicGridding &&
        (autoScale ||
         (x == roundDecimals(scaleLengthX, 2) && y == roundDecimals(scaleLengthY, 2))))
        return result;
    autoScaleLengths = autoScale;
    scaleLengthX = x;
    scaleLengthY = y;
    isopycnicGridding = isopycnic;
    markForRedraw(2);
    return result + 2;
}

void RDataWindow::resetAxisToFull(int axis)
{
    double x0, x1, y0, y1;
    getAxisRange(&x0, &x1, &y0, &y1);
    if (axis == 0)
        setRange(-1e10, 1e10, y0, y1);
    else if (axis == 1)
        setRange(x0, x1, -1e10, 1e10);
    else if (axis == 2)
        palette.setValueRange(-1e10, 1e10);
}

int RDataWindow::setAxisVar(int axis, qint64 packed, bool reversed)
{
    if (!validAxis(axis))
        return 0;
    const RVarSpec varSpec = RVarSpec::fromInt64(packed);
    int changes = 0;
    if (varSpec != axisVariable[axis]) {
        if (axis < 2) {
            const RVarSpec x = axis == 0 ? varSpec : axisVariable[0];
            const int yId = axis == 1 ? varSpec.id : axisVariable[1].id;
            if (!isLonLatWindow(windowScope, x, yId, collection)) {
                double x0, x1, y0, y1;
                getAxisRange(&x0, &x1, &y0, &y1);
                setAxisRanges(x0, x1, y0, y1, RProjector::Linear, RProjector::Linear);
            }
            resetSavedArea();
            resetAxisToFull(axis);
            fieldSet.resetRanges();
        } else {
            resetSavedArea();
            resetAxisToFull(2);
            fieldSet.resetRanges();
            if (drawContours || autoCreateContours) {
                drawContours = false;
                autoCreateContours = false;
                resetSavedArea();
            }
        }
        axisVariable[axis] = varSpec;
        markForRedraw(0);
        ++changes;
    }
    if (reversed != reversedAxis[axis]) {
        reversedAxis[axis] = reversed;
        resetAxisToFull(axis);
        markForRedraw(0);
        ++changes;
    }
    if (changes && axis < 2 && isLonLatWindow()) {
        RProjector *map = view ? view->mapProjector() : nullptr;
        setMapProjector(map && map->axisType(0) == RProjector::GeographicMap ? map : nullptr);
    }
    return changes;
}

void RDataWindow::setHighlightColor(int color)
{
    if (color >= 0 && color < 32)
        s_highlightColor = color;
}

int RDataWindow::highlightColor()
{
    return s_highlightColor;
}

// --- Modes and axes ---

int RDataWindow::currentPlotMode()
{
    if (!hasAxisVar(2) && plotMode != Arrows)
        plotMode = ColoredDots;
    return plotMode;
}

int RDataWindow::griddingType()
{
    switch (currentPlotMode()) {
    case QuickGridding:
        return 0;
    case WeightedGridding:
        return 1;
    case DivaGridding:
        return 2;
    default:
        return -1;
    }
}

bool RDataWindow::hasGriddedField()
{
    return isGriddedMode(currentPlotMode());
}

bool RDataWindow::isSectionCoordinatePlot() const
{
    return windowScope == SECTION && axisVariable[0].id == RVarSpec::SectionCoordinateId;
}

bool RDataWindow::hasDefaultAxisFrame() const
{
    return drawGrid && autoLabel && axisColor == 0;
}

bool RDataWindow::hasDefaultLineStyle() const
{
    return lineColor == 0 && lineWidth == 1 && lineStyle == 0;
}

bool RDataWindow::hasDefaultSymbol() const
{
    return symbolColor == 0 && symbolSize == 1.8 && symbolSmallSize == 1.0 && symbolType == 0;
}

RIsoSurfaceVar *RDataWindow::isoSurfaceRecord() const
{
    RIsoSurface *set = view ? view->isoSurface() : nullptr;
    if (windowScope != SURFACE || !set)
        return nullptr;
    if (plotMode == Arrows)
        return set->variable(arrowXVarId);
    const auto isoVar = [&](int axis) -> RIsoSurfaceVar * {
        return axisVariable[axis].kind == RVarSpec::IsoSurfaceKind
                   ? set->variable(axisVariable[axis].id)
                   : nullptr;
    };
    if (RIsoSurfaceVar *z = isoVar(2))
        return z;
    RIsoSurfaceVar *x = isoVar(0);
    RIsoSurfaceVar *y = isoVar(1);
    if (x && y && x->surfaceVarId() == y->surfaceVarId())
        return x;
    return nullptr;
}

int RDataWindow::zColorMode()
{
    const int mode = currentPlotMode();
    int colorBarTicks = 1;
    double spacing = 0, longSpacing = 0;
    getTicSettings(2, &colorBarTicks, &spacing, &longSpacing);
    if (mode == Numbers || mode == SizedDots || (mode == Arrows && arrowColor != -2) ||
        !hasAxisVar(2) || colorBarTicks == 0)
        return 0;
    if (!isGriddedMode(mode))
        return 1;
    if (hasFilledContours())
        return 2;
    return drawShaded ? 1 : 0;
}

RPath *RDataWindow::addFittedCurve(int n, const double *x, const double *y)
{
    if (n < 1 || !x || !y)
        return nullptr;
    std::vector<double> px(x, x + n), py(y, y + n);
    // Paths on a map keep longitudes and latitudes, the curve comes in the
    // map's plane.
    if (projector && projector->axisType(0) == RProjector::GeographicMap)
        projector->unproject(n, px.data(), py.data());
    auto *curve = new RPath(this, RGObject::Polyline, px.data(), py.data(), n, -1, -1.0, 12.0, 3,
                            0, false, RPath::NoSymbol, 3.0, RPath::NoSymbol, 3.0, true, true,
                            false);
    gobjects.prepend(curve);
    resetSavedAreas();
    if (view)
        view->recordChange(QStringLiteral("Draw Fitted Curve"));
    return curve;
}

int RDataWindow::axisVarId(int axis) const
{
    return validAxis(axis) ? axisVariable[axis].id : static_cast<int>(RVarSpec::NoId);
}

RVarSpec RDataWindow::axisVarSpec(int axis) const
{
    return validAxis(axis) ? axisVariable[axis] : RVarSpec::none();
}

bool RDataWindow::hasAxisVar(int axis) const
{
    return validAxis(axis) && !axisVariable[axis].isNone();
}

bool RDataWindow::isAxisReversed(int axis) const
{
    return validAxis(axis) && reversedAxis[axis];
}

bool RDataWindow::isLonLatWindow(WindowScope scope, RVarSpec x, int yId,
                                 const RCollection *collection)
{
    if (scope == SURFACE)
        return x.id == 0 && yId == 1;
    if (x.id == RVarSpec::LongitudeId && yId == RVarSpec::LatitudeId)
        return true;
    if (!collection)
        return false;
    const HUXVariable *xv = collection->variable(x.id);
    const HUXVariable *yv = collection->variable(yId);
    return xv && yv && xv->isLongitude() && yv->isLatitude();
}

bool RDataWindow::isLonLatWindow() const
{
    return isLonLatWindow(windowScope, axisVariable[0], axisVariable[1].id, collection);
}
