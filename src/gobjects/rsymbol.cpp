#include "rsymbol.h"

#include "geodesy.h"
#include "gobtext.h"
#include "rclipguard.h"
#include "rprojector.h"
#include "rwindow.h"
#include "scales.h"

#include <QPainter>

#include <algorithm>

RSymbol::RSymbol(RWindow *window, double ax, double ay, int type_, double size, int fill,
                 int border, int borderW, int borderT, bool order, bool c, bool m)
    : RGObject(window, Symbol, order, c, m), symbolType(type_), x(ax), y(ay), symbolSize(size),
      fillColor(fill), borderColor(border), borderWidth(borderW), borderType(borderT)
{
}

RSymbol::~RSymbol() = default;

int RSymbol::markerPixels(const RWindow *w, double size)
{
    // Sizes set through the properties are not bounded: a marker is never
    // wider than the largest device a window draws on.
    const double pixels = size * 0.11 * w->xPixelsPerCm;
    if (!(pixels > 0))
        return 0;
    return int(roundDecimals(std::min(pixels, 20000.0), 0));
}

void RSymbol::draw(QPainter *p, RPostScriptWriter *ps, RWindow *)
{
    RWindow *w = window;
    if (!w)
        return;
    RClipGuard guard(w, p, clip);
    double px = x, py = y;
    double lon0, lon1;
    if (GobDraw::mapRange(w, &lon0, &lon1))
        adjustLongitudes(lon0, lon1, &px, 1, 2);
    if (w->projector)
        w->projector->project(px, py);
    GobDraw::beginGroup(ps, "Symbol", w, clip);
    w->drawSymbols(p, ps, &px, &py, 1, symbolType, symbolSize, borderColor, borderWidth,
                   borderType, fillColor);
    GobDraw::endGroup(ps, "Symbol");
    const int s = markerPixels(w, symbolSize);
    const QRect square(w->toPixelX(px) - s / 2, w->toPixelY(py) - s / 2, s, s);
    updateBoundingRect(square, 0.05 * w->xPixelsPerCm, false);
}

void RSymbol::drawPreview(QPixmap *scratch, RWindow *w)
{
    QPainter *p = beginPreview(scratch);
    draw(p, nullptr, w);
    delete p;
    if (window)
        saveArea(scratch, QPolygon(boundingRect, true),
                 window->penWidthPixels(borderWidth) / 2 + 2, true, false);
}

bool RSymbol::moveToWindow(RWindow *w)
{
    if (!w || w == window)
        return false;
    w->transformPointsFrom(window, &x, &y, 1, true);
    window = w;
    return true;
}

RGObject *RSymbol::clone(RWindow *w) const
{
    return new RSymbol(w ? w : window, x, y, symbolType, symbolSize, fillColor, borderColor,
                       borderWidth, 0, iOrder, clip, movable);
}

RGObject *RSymbol::cloneForWindow(RWindow *w) const
{
    auto *c = static_cast<RSymbol *>(clone(w));
    c->movable = true;
    if (window) {
        c->x += 0.5 * window->xUnitsPerCm;
        c->y += 0.5 * window->yUnitsPerCm;
    }
    return c;
}

void RSymbol::writeText(FILE *f, RWindow *refWindow)
{
    if (!f)
        return;
    double wx = x;
    if (window && window->geographicMap() && wx < 0)
        wx += 360.0;
    std::fprintf(f,
                 ":SINGLESYMBOL\ncoordinates=%d\nclip=%d\niOrder=%d\nisFixed=%d\nx=%g\ny=%g\n"
                 "symbolNo=%d\nsymbolSize=%g\nFillColor=%d\nBorderColor=%d\nBorderWidth=%d\n",
                 GobText::coordinatesValue(window, refWindow), int(clip), int(iOrder),
                 int(!movable), wx, y, symbolType + 1, symbolSize, fillColor, borderColor,
                 borderWidth);
}

bool RSymbol::moveBy(int dx, int dy, RWindow *)
{
    return moveAnchorBy(dx, dy, &x, &y);
}

void RSymbol::getProperties(int *t, double *size, int *fill, int *border, int *borderW,
                            int *borderT, double *ax, double *ay) const
{
    *t = symbolType;
    *size = symbolSize;
    *fill = fillColor;
    *border = borderColor;
    *borderW = borderWidth;
    *borderT = borderType;
    *ax = x;
    *ay = y;
}

void RSymbol::setProperties(int t, double size, int fill, int border, int borderW, int borderT,
                            double ax, double ay)
{
    symbolType = t;
    symbolSize = size;
    fillColor = fill;
    borderColor = border;
    borderWidth = borderW;
    borderType = borderT;
    x = ax;
    y = ay;
}
