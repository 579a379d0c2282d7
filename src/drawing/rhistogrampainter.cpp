#include "rhistogrampainter.h"

#include "appstatus.h"
#include "planegeometry.h"
#include "rantialiasingguard.h"
#include "rcolorbar.h"
#include "rcolorpalette.h"
#include "rhistogram.h"
#include "rhistogram2d.h"
#include "rpostscriptwriter.h"
#include "rprojector.h"
#include "rwindow.h"
#include "rwindowfield.h"
#include "scales.h"
#include "statistics.h"

#include <QPainter>
#include <QPolygonF>
#include <QRectF>

#include <vector>

namespace {

const QString StampText = QStringLiteral("Tidescope");
const QString CountTitle = QStringLiteral("Count");

// The drawing window behind a histogram's window interface, when there is
// one: only a drawing window has tick settings, axis types and a map.
RWindow *drawingWindowOf(const RFieldWindow *field)
{
    const auto *adapter = dynamic_cast<const RWindowField *>(field);
    return adapter ? adapter->window() : nullptr;
}

// The caller's painter comes back as it was handed over: the frame clip and
// the pens set here belong to the temporary window.
class PainterStateGuard
{
public:
    explicit PainterStateGuard(QPainter *painter) : m_painter(painter)
    {
        if (m_painter)
            m_painter->save();
    }
    ~PainterStateGuard()
    {
        if (m_painter)
            m_painter->restore();
    }
    PainterStateGuard(const PainterStateGuard &) = delete;
    PainterStateGuard &operator=(const PainterStateGuard &) = delete;

private:
    QPainter *m_painter;
};

// The page area of a drawing, recorded only on the screen: while a page is
// printed or written the window's pixels are those of the page itself.
void recordPageRect(QRect &pageRect, const RWindow &window)
{
    if (AppStatus::instance().masked(AppStatus::PrintingOrWriting))
        return;
    RPostScriptWriter page;
    page.pageRect(pageRect, QRectF(window.dirtyRect), window.layoutHeight, window.xPixelsPerCm,
                  window.yPixelsPerCm, true);
}

// The centres of the tiles of a 2-D histogram, their quality for the shaded
// field (empty tiles are beyond the quality limit and stay unpainted) and
// the counts of the filled ones.
void histogramTiles(const RHistogram2D &h, std::vector<double> *xc, std::vector<double> *yc,
                    std::vector<float> *quality, std::vector<double> *filled)
{
    const int tiles = h.nx * h.ny;
    xc->resize(h.nx);
    yc->resize(h.ny);
    for (int i = 0; i < h.nx; ++i)
        (*xc)[i] = (i + 0.5) * h.dx + h.x0;
    for (int j = 0; j < h.ny; ++j)
        (*yc)[j] = (j + 0.5) * h.dy + h.y0;
    quality->resize(tiles);
    for (int k = 0; k < tiles; ++k) {
        (*quality)[k] = h.counts[k] == 0 ? 1.0f : 0.0f;
        if (h.counts[k] != 0)
            filled->push_back(h.counts[k]);
    }
}

// The axes of a 2-D histogram that is no map, with the source window's tick
// settings, and the frame drawn over them.
void drawHistogram2DAxes(RWindow &window, const RWindow *source, RHistogram2D &h,
                         QPainter *painter, RPostScriptWriter *writer, double px0, double py0)
{
    int mode;
    double minor = 1e10, major = 1e10;
    if (source)
        source->getTicSettings(0, &mode, &minor, &major);
    int labelKind = -1;
    const QString noTitle;
    window.drawXAxis(painter, writer, py0, &labelKind, &h.xTitle, &noTitle, minor, major, -1, 0,
                     true, nullptr, 1);
    minor = major = 1e10;
    if (source)
        source->getTicSettings(1, &mode, &minor, &major);
    labelKind = -1;
    window.drawYAxis(painter, writer, px0, &labelKind, &h.yTitle, minor, major, -1, 0, true,
                     nullptr, 1, false);
    window.drawFrameOutline(painter, writer, 0, 2);
}

} // namespace

QRect RHistogramPainter::paint(RHistogram &h, QPainter *painter, RPostScriptWriter *writer,
                               double xLength, double xOrigin, double yLength, double yOrigin,
                               double fontScale, int lineColor, int fillColor,
                               const RColorPalette *palette)
{
    RAntialiasingGuard antialiasing(painter, false);
    if (!h.counts || h.binCount < 1)
        return QRect();
    PainterStateGuard painterState(painter);

    double countMin, countMax;
    h.countRange(&countMin, &countMax);
    double start, yEnd, firstMajor, yMinor, yMajor;
    niceAxisScale(0, countMax + 1, &start, &yEnd, &firstMajor, &yMinor, &yMajor);
    const double lastEdge = h.lastEdge();
    double xStart, xEnd, xMinor, xMajor;
    niceAxisScale(h.firstEdge, lastEdge, &xStart, &xEnd, &firstMajor, &xMinor, &xMajor);

    RWindow window(nullptr, h.firstEdge, lastEdge, xLength, xOrigin, 0, yEnd, yLength, yOrigin,
                   painter);
    if (palette)
        window.setPalette(*palette);
    window.setFontScaleFactor(fontScale);
    if (writer)
        window.beginPostScript(writer);

    // The outline runs along the tops of the bars, from the base line at the
    // first edge to the base line at the last.
    QPolygonF outline;
    outline.reserve(2 * h.binCount + 3);
    outline << QPointF(h.firstEdge, 0) << QPointF(h.firstEdge, h.counts[0]);
    for (int i = 1; i <= h.binCount; ++i) {
        const double edge = h.firstEdge + i * h.binWidth;
        outline << QPointF(edge, h.counts[i - 1]);
        if (i < h.binCount)
            outline << QPointF(edge, h.counts[i]);
    }
    outline << QPointF(lastEdge, 0) << QPointF(h.firstEdge, 0);
    if (painter)
        window.setPainterClip(painter, -1, -1);
    window.drawPolygon(painter, writer, outline, fillColor, lineColor, 1, 0);

    // On a logarithmic or stretched source axis the bars stay where they
    // are in axis units, but the axis is labelled in data units.
    double axisStart = h.firstEdge;
    const RWindow *source = drawingWindowOf(h.window);
    if (source && source->projector && !source->isMap() && (h.axis == 0 || h.axis == 1)) {
        const int type = source->projector->axisType(h.axis);
        if (type != RProjector::Linear) {
            double x0, x1, y0, y1;
            source->projector->getRange(&x0, &x1, &y0, &y1);
            const double r0 = h.axis == 1 ? y0 : x0;
            const double r1 = h.axis == 1 ? y1 : x1;
            if (window.setAxisRanges(r0, r1, 0, yEnd, type, RProjector::Linear)) {
                int mode;
                source->getTicSettings(h.axis, &mode, &xMinor, &xMajor);
                axisStart = r0;
            }
        }
    }

    int labelKind = -1;
    const QString noTitle;
    window.drawXAxis(painter, writer, 0, &labelKind, &h.title, &noTitle, xMinor, xMajor, -1, 0,
                     false, nullptr, 1);
    labelKind = -1;
    window.drawYAxis(painter, writer, axisStart, &labelKind, &CountTitle, yMinor, yMajor, -1, 0,
                     false, nullptr, 1, false);

    window.drawWindowStamp(painter, writer, StampText, -1, 0);
    window.drawFrameOutline(painter, writer, 0, 2);

    recordPageRect(h.pageRect, window);
    return window.dirtyRect;
}

QRect RHistogramPainter::paint(RHistogram2D &h, QPainter *painter, RPostScriptWriter *writer,
                               double xLength, double xOrigin, double yLength, double yOrigin,
                               double fontScale, const RColorPalette *palette)
{
    RAntialiasingGuard antialiasing(painter, false);
    if (!h.counts || h.nx < 1 || h.ny < 1 || !h.window)
        return QRect();
    PainterStateGuard painterState(painter);

    const int tiles = h.nx * h.ny;
    double countMin, countMax;
    minMaxOfValues(tiles, h.counts.get(), -1e10, &countMin, &countMax);
    countMax += 1;

    std::vector<double> xc, yc, filled;
    std::vector<float> quality;
    histogramTiles(h, &xc, &yc, &quality, &filled);
    RHistogram shares(10, 0, countMax, static_cast<int>(filled.size()), filled.data(), QString(),
                      nullptr);

    // The plot takes the source window's ranges, axis types and shape.
    RWindow *source = drawingWindowOf(h.window);
    RProjector *map = source && source->isMap() ? source->projector : nullptr;
    double px0, px1, py0, py1;
    h.window->getAxisRange(&px0, &px1, &py0, &py1);
    double width = 0, height = 0;
    if (source) {
        double x, y;
        source->getPlacement(&width, &x, &height, &y);
    } else {
        h.window->plotSize(&width, &height);
    }
    double xLen = xLength, xOrg = xOrigin, yLen = yLength, yOrg = yOrigin;
    if (!map && width > 0 && height > 0)
        fitBoxWithAspect(&xLen, &xOrg, &yLen, &yOrg, xLength, xOrigin, yLength, yOrigin,
                         width / height);

    RWindow window(nullptr, px0, px1, xLen, xOrg, py0, py1, yLen, yOrg, painter);
    if (map) {
        window.setMapProjector(map);
    } else {
        const RProjector *axes = source ? source->projector : nullptr;
        window.setAxisRanges(px0, px1, py0, py1, axes ? axes->axisType(0) : RProjector::Linear,
                             axes ? axes->axisType(1) : RProjector::Linear);
    }
    if (palette)
        window.setPalette(*palette);
    if (writer)
        window.beginPostScript(writer);

    window.palette.setRangeAndNonLinearity(0, countMax, -0.1, 1.5);
    const RColorPalette::HistogramBins bins{shares.binCount, shares.firstEdge, shares.binWidth,
                                            shares.counts.get()};
    int position, stretchWidth;
    window.palette.autoAdjustRange(0, countMax, &bins, &position, &stretchWidth);

    window.setFontScaleFactor(fontScale);
    const double a = window.fontSize();
    window.drawFrameOutline(painter, writer, 0, 2);

    window.drawShadedField(painter, writer, xc.data(), h.nx, yc.data(), h.ny, h.counts.get(),
                           quality.data(), 0.5f, nullptr);

    if (map) {
        // The coastlines and the map frame with its graticule belong here;
        // they are drawn once the window can draw coastline tiles and map
        // frames. Until then a map histogram shows its tiles in the frame.
    } else {
        drawHistogram2DAxes(window, source, h, painter, writer, px0, py0);
    }

    window.drawWindowStamp(painter, writer, StampText, -1, 0);
    RColorBar bar(&window, RColorBar::Right, false);
    bar.draw(painter, writer, 1.05 * a, 0, 1e10);
    bar.drawTitle(painter, writer, CountTitle, 1.2 * a, 0);

    recordPageRect(h.pageRect, window);
    return window.dirtyRect;
}
