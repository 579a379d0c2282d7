#include "rpath.h"

#include "bspline.h"
#include "directionangle.h"
#include "geodesy.h"
#include "gobtext.h"
#include "plothelpers.h"
#include "rclipguard.h"
#include "rgeographicmap.h"
#include "rmappolyline.h"
#include "rpolyline.h"
#include "rprojector.h"
#include "rwindow.h"
#include "scales.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double MissingLongitude = -1e10;
constexpr int MaxCurvePoints = 1000;

bool isJump(double a, double b) { return a * b > 0 && std::fabs(a - b) > 300; }
bool isCrossing(double a, double b)
{
    return (a * b <= 0 && std::fabs(a - b) < 300) || isJump(a, b);
}

int clampPixel(double v) { return int(std::max(-10000.0, std::min(10000.0, v))); }

} // namespace

RPath::RPath(RWindow *window, int t, const double *px, const double *py, int n, int nStroke,
             double fill, double line, int lineW, int lineT, bool smooth, int startType,
             double startSize, int endType, double endSize, bool order, bool c, bool m)
    : RGObject(window, t, order, c, m), lineColor(line), fillColor(fill), doSmooth(smooth),
      lineType(lineT), lineWidth(lineW), symbolTypeAtStart(startType),
      symbolTypeAtEnd(endType), symbolSizeAtStart(startSize), symbolSizeAtEnd(endSize)
{
    setPoints(px, py, n, nStroke);
}

RPath::RPath(RWindow *window, int t, const float *px, const float *py, int n, int nStroke,
             double fill, double line, int lineW, int lineT, bool smooth, int startType,
             double startSize, int endType, double endSize, bool order, bool c, bool m)
    : RGObject(window, t, order, c, m), lineColor(line), fillColor(fill), doSmooth(smooth),
      lineType(lineT), lineWidth(lineW), symbolTypeAtStart(startType),
      symbolTypeAtEnd(endType), symbolSizeAtStart(startSize), symbolSizeAtEnd(endSize)
{
    QVector<double> dx, dy;
    for (int i = 0; px && py && i < n; ++i) {
        dx.append(double(px[i]));
        dy.append(double(py[i]));
    }
    setPoints(dx.constData(), dy.constData(), dx.size(), nStroke);
}

RPath::RPath(RWindow *window, int t, const double *px, const double *py, int n, int nStroke,
             const QList<RPath *> *templates)
    : RGObject(window, t, true, true, true)
{
    const RPath *model = nullptr;
    if (templates)
        for (const RPath *candidate : *templates)
            if (candidate && candidate->type == t) {
                model = candidate;
                break;
            }
    if (model) {
        model->copyStyleTo(this);
        iOrder = model->iOrder;
        clip = model->clip;
        movable = model->movable;
    }
    setPoints(px, py, n, nStroke);
}

RPath::~RPath() { freeMapPieces(); }

void RPath::copyStyleTo(RPath *other) const
{
    other->doSmooth = doSmooth;
    other->lineColor = lineColor;
    other->fillColor = fillColor;
    other->lineType = lineType;
    other->lineWidth = lineWidth;
    other->symbolTypeAtStart = symbolTypeAtStart;
    other->symbolSizeAtStart = symbolSizeAtStart;
    other->symbolTypeAtEnd = symbolTypeAtEnd;
    other->symbolSizeAtEnd = symbolSizeAtEnd;
}

void RPath::freeMapPieces() { RMapPolyline::freePieces(mapPieces); }

void RPath::clearPoints()
{
    x.clear();
    y.clear();
    strokeX.clear();
    strokeY.clear();
    startSymbolRect = QRect();
    endSymbolRect = QRect();
    freeMapPieces();
}

void RPath::setPoints(const double *px, const double *py, int n, int nStroke)
{
    clearPoints();
    if (n < 0 || !px || !py)
        n = 0;
    nStrokePts = nStroke >= 0 ? std::min(nStroke, n) : n;
    x = QVector<double>(px, px + n);
    y = QVector<double>(py, py + n);
    rebuildStroke();
}

bool RPath::isClosed() const
{
    const int n = x.size();
    return n >= 2 && !differsRelative(x.first(), x.last(), 1e-9)
           && !differsRelative(y.first(), y.last(), 1e-9);
}

void RPath::normalizeMapLongitudes(double *lon, int n)
{
    if (n <= 0)
        return;
    bool crossing = false;
    for (int i = 0; i + 1 < n && !crossing; ++i)
        crossing = isCrossing(lon[i], lon[i + 1]);

    const auto smallest = [&]() {
        double s = 1e300;
        for (int i = 0; i < n; ++i)
            if (lon[i] != MissingLongitude)
                s = std::min(s, lon[i]);
        return s;
    };
    const auto shiftAll = [&](double d) {
        for (int i = 0; i < n; ++i)
            if (lon[i] != MissingLongitude)
                lon[i] += d;
    };
    double s = smallest();
    if (s < -360) {
        shiftAll(360);
        s = smallest();
    }
    if (s > 360 && s < 1e300)
        shiftAll(-360);

    if (!crossing) {
        wrapLongitudesTo360(lon, n);
        return;
    }
    int r = 0;
    bool pending = false;
    for (int i = 0; i + 1 < n; ++i) {
        if (lon[i] == MissingLongitude || lon[i + 1] == MissingLongitude
            || !isJump(lon[i], lon[i + 1]))
            continue;
        if (lon[i] > lon[i + 1]) {
            for (int k = r; k <= i; ++k)
                lon[k] -= 360;
            pending = false;
        } else {
            pending = true;
        }
        r = i + 1;
    }
    if (pending)
        for (int k = r; k < n; ++k)
            lon[k] -= 360;
}

void RPath::rebuildStroke()
{
    const int n = x.size();
    const int m = std::min(5 * n, MaxCurvePoints);
    const bool onMap = window && window->geographicMap();
    if (onMap)
        normalizeMapLongitudes(x.data(), n);
    if (!doSmooth || n < 4) {
        strokeX = x;
        strokeY = y;
    } else {
        nStrokePts = -1;
        strokeX.resize(m);
        strokeY.resize(m);
        NURBSCurveEvalXYPoints(strokeX.data(), strokeY.data(), m, x.constData(), y.constData(),
                               n, 3);
    }
    if (onMap) {
        freeMapPieces();
        QVector<double> lon = strokeX, lat = strokeY;
        if (!lon.isEmpty())
            mapPieces = RMapPolyline::split(lon.data(), lat.data(), lon.size(), nStrokePts);
    }
}

QList<QPolygon> RPath::deviceOutlines() const
{
    QList<QPolygon> outlines;
    RWindow *w = window;
    if (!w)
        return outlines;
    if (w->geographicMap()) {
        QList<QPolygonF> pieces;
        for (const RPolyline *piece : mapPieces)
            pieces.append(QPolygonF(piece->points()));
        return RMapPolyline::toDevicePolygons(pieces, w, clip);
    }
    QPolygon device;
    for (int i = 0; i < strokeX.size(); ++i) {
        double u = strokeX[i], v = strokeY[i];
        if (w->projector && !w->projector->project(u, v))
            continue;
        device.append(QPoint(w->toPixelX(u), w->toPixelY(v)));
    }
    outlines.append(device);
    return outlines;
}

void RPath::draw(QPainter *p, RPostScriptWriter *ps, RWindow *)
{
    RWindow *w = window;
    if (!w)
        return;
    RClipGuard guard(w, p, clip);
    boundingRect = QRect();
    GobDraw::beginGroup(ps, "PathObject", w, clip);
    const double fill = isClosed() ? double(int(fillColor)) : -1.0;
    const double margin = 0.1 * w->xPixelsPerCm;
    if (!w->geographicMap()) {
        QVector<double> px = strokeX, py = strokeY;
        for (int i = 0; i < px.size() && w->projector; ++i)
            w->projector->project(px[i], py[i]);
        w->drawPolygonXY(p, ps, px.constData(), py.constData(), px.size(), fill, lineColor,
                         lineWidth, lineType);
        QPolygon device;
        for (int i = 0; i < px.size(); ++i)
            device.append(QPoint(w->toPixelX(px[i]), w->toPixelY(py[i])));
        setBoundingRect(device, margin, false);
    } else {
        QList<QPolygonF> areas, lines;
        for (const RPolyline *piece : mapPieces) {
            areas.append(QPolygonF(piece->points()));
            const QVector<QPointF> &pts = piece->points();
            for (int k = 0; k < piece->runStarts().size(); ++k) {
                const int first = piece->runStarts()[k];
                const int count = k < piece->runLengths().size() ? piece->runLengths()[k] : 0;
                if (first >= 0 && count >= 2 && first + count <= pts.size())
                    lines.append(QPolygonF(pts.mid(first, count)));
            }
        }
        if (fill > -1)
            w->drawMapPolygons(p, ps, areas, -1, -1, 0, fill);
        w->drawMapPolygons(p, ps, lines, lineColor, lineWidth, lineType, -1);
        for (const QPolygon &device : RMapPolyline::toDevicePolygons(areas, w, clip))
            setBoundingRect(device, margin, true);
    }
    if (symbolTypeAtStart != NoSymbol || symbolTypeAtEnd != NoSymbol) {
        drawEndSymbol(p, ps, true);
        drawEndSymbol(p, ps, false);
    }
    GobDraw::endGroup(ps, "PathObject");
}

void RPath::drawEndSymbol(QPainter *p, RPostScriptWriter *ps, bool atStart)
{
    const int kind = atStart ? symbolTypeAtStart : symbolTypeAtEnd;
    const double size = atStart ? symbolSizeAtStart : symbolSizeAtEnd;
    QRect &rect = atStart ? startSymbolRect : endSymbolRect;
    RWindow *w = window;
    const int n = strokeX.size();
    if (kind == NoSymbol || n < 2)
        return;
    double x0 = atStart ? strokeX[0] : strokeX[n - 1];
    double y0 = atStart ? strokeY[0] : strokeY[n - 1];
    double x1 = atStart ? strokeX[1] : strokeX[n - 2];
    double y1 = atStart ? strokeY[1] : strokeY[n - 2];
    double lon0, lon1;
    if (GobDraw::mapRange(w, &lon0, &lon1)) {
        adjustLongitudes(lon0, lon1, &x0, 1, 2);
        adjustLongitudes(lon0, lon1, &x1, 1, 2);
    }
    if (w->projector) {
        w->projector->project(x0, y0);
        w->projector->project(x1, y1);
    }
    const double angle = directionAngle(x1, y1, x0, y0, 1.0 / w->xUnitsPerCm,
                                        1.0 / w->yUnitsPerCm);
    const int margin = w->penWidthPixels(lineWidth) / 2 + 2;
    // As the markers: never more than the largest device, never a cast of a
    // value out of range.
    const double reach = size * 0.1 * w->xPixelsPerCm;
    int r = int((reach > 0 ? std::min(reach, 20000.0) : 0.0) + margin);
    switch (kind) {
    case FilledDot:
    case OpenDot: {
        const int border = std::max(-1, std::min(2, lineWidth - 1));
        w->drawSymbols(p, ps, &x0, &y0, 1, 0, size, lineColor, border, 0,
                       kind == FilledDot ? lineColor : -1);
        break;
    }
    case ArrowHead:
        w->drawArrowHead(p, ps, x0, y0, size * 0.1, angle, lineColor, lineWidth, lineType);
        r *= 2;
        break;
    case CrossBar: {
        const double b = (90.0 - angle) * M_PI / 180.0;
        const double dX = -0.05 * size * std::cos(b) * w->xUnitsPerCm;
        const double dY = 0.05 * size * std::sin(b) * w->yUnitsPerCm;
        w->drawLine(p, ps, x0 - dX, y0 - dY, x0 + dX, y0 + dY, lineColor, lineWidth, lineType);
        break;
    }
    default:
        return;
    }
    const int px = w->toPixelX(x0), py = w->toPixelY(y0);
    rect = QRect(px - r / 2 - 1, py - r / 2 - 1, r, r);
    updateBoundingRect(rect, 0, true);
}

void RPath::drawPreview(QPixmap *scratch, RWindow *w)
{
    QPainter *p = beginPreview(scratch);
    draw(p, nullptr, w);
    delete p;
    if (!window)
        return;
    const int band = window->penWidthPixels(lineWidth) / 2 + 2;
    const bool filled = isClosed() && fillColor > -1;
    for (QPolygon outline : deviceOutlines()) {
        for (QPoint &pt : outline)
            pt = QPoint(clampPixel(pt.x()), clampPixel(pt.y()));
        if (filled)
            saveArea(scratch, outline, 2, true, false);
        else
            saveLineArea(scratch, outline, band, true, false);
    }
    for (const QRect &r : {startSymbolRect, endSymbolRect})
        if (r.isValid())
            saveRectArea(scratch, r, 2, false, false);
}

bool RPath::moveToWindow(RWindow *w)
{
    if (!w || w == window)
        return false;
    w->transformPointsFrom(window, x.data(), y.data(), x.size(), true);
    window = w;
    rebuildStroke();
    return true;
}

RGObject *RPath::clone(RWindow *w) const
{
    auto *c = new RPath(w ? w : window, type, x.constData(), y.constData(), x.size(),
                        nStrokePts, fillColor, lineColor, lineWidth, lineType, doSmooth,
                        symbolTypeAtStart, symbolSizeAtStart, symbolTypeAtEnd, symbolSizeAtEnd,
                        iOrder, clip, movable);
    return c;
}

RGObject *RPath::cloneForWindow(RWindow *w) const
{
    QVector<double> cx = x, cy = y;
    if (window)
        for (int i = 0; i < cx.size(); ++i) {
            cx[i] += 0.5 * window->xUnitsPerCm;
            cy[i] += 0.5 * window->yUnitsPerCm;
        }
    return new RPath(w ? w : window, type, cx.constData(), cy.constData(), cx.size(), nStrokePts,
                     fillColor, lineColor, lineWidth, lineType, doSmooth, symbolTypeAtStart,
                     symbolSizeAtStart, symbolTypeAtEnd, symbolSizeAtEnd, iOrder, clip, true);
}

void RPath::writeText(FILE *f, RWindow *refWindow)
{
    if (!f)
        return;
    std::fprintf(f, "%s\n", type == Polygon ? ":POLYGON" : ":POLYLINE");
    std::fprintf(f,
                 "coordinates=%d\nclip=%d\niOrder=%d\nisFixed=%d\ndoSmooth=%d\nLineColor=%g\n"
                 "LineType=%d\nLineWidth=%d\nFillColor=%g\nSymbolTypeAtStart=%d\n"
                 "SymbolSizeAtStart=%g\nSymbolTypeAtEnd=%d\nSymbolSizeAtEnd=%g\nnPts=%d\n"
                 "nStrokePts=%d\n",
                 GobText::coordinatesValue(window, refWindow), int(clip), int(iOrder),
                 int(!movable), int(doSmooth), lineColor, lineType, lineWidth, fillColor,
                 symbolTypeAtStart, symbolSizeAtStart, symbolTypeAtEnd, symbolSizeAtEnd,
                 int(x.size()), nStrokePts);
    for (int i = 0; i < x.size(); ++i)
        std::fprintf(f, "%g %g\n", x[i], y[i]);
}

bool RPath::moveBy(int dx, int dy, RWindow *)
{
    RWindow *w = window;
    if (!movable || (dx == 0 && dy == 0) || !w)
        return false;
    const double ddx = dx / w->xPixelsPerUnit;
    const double ddy = dy / w->yPixelsPerUnit;
    QVector<double> cx = x, cy = y;
    double lon0, lon1;
    const bool onMap = GobDraw::mapRange(w, &lon0, &lon1);
    if (onMap)
        adjustLongitudes(lon0, lon1, cx.data(), cx.size(), 2);
    for (int i = 0; i < cx.size(); ++i) {
        if (w->projector && !w->projector->project(cx[i], cy[i]))
            return false;
        cx[i] += ddx;
        cy[i] += ddy;
        if (w->projector && !w->projector->unproject(cx[i], cy[i]))
            return false;
        if (onMap && !w->projector->isInside(cx[i], cy[i], 0.0, 0.0))
            return false;
    }
    x = cx;
    y = cy;
    rebuildStroke();
    return true;
}

void RPath::getStyle(bool *smooth, double *line, double *fill, int *lineW, int *lineT) const
{
    *smooth = doSmooth;
    *line = lineColor;
    *fill = fillColor;
    *lineW = lineWidth;
    *lineT = lineType;
}

void RPath::setStyle(bool smooth, double line, double fill, int lineW, int lineT)
{
    doSmooth = smooth;
    lineColor = line;
    fillColor = fill;
    lineWidth = lineW;
    lineType = lineT;
}

void RPath::getEndSymbols(int *startType, double *startSize, int *endType,
                          double *endSize) const
{
    *startType = symbolTypeAtStart;
    *startSize = symbolSizeAtStart;
    *endType = symbolTypeAtEnd;
    *endSize = symbolSizeAtEnd;
}

void RPath::setEndSymbols(int startType, double startSize, int endType, double endSize)
{
    symbolTypeAtStart = startType;
    symbolSizeAtStart = startSize;
    symbolTypeAtEnd = endType;
    symbolSizeAtEnd = endSize;
}
