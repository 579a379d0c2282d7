/*
 * Draws point symbols (dots, squares, diamonds, triangles and line crosses) at data positions, on
 * a painter, as PostScript or both. drawSymbols checks its input and picks a paint method by
 * symbol type, while the PostScript side calls a procedure named in the symbol table. The paint
 * methods turn the size into whole pixels once, then convert the points one by one and skip
 * missing ones. Long runs of dots go to a dot layer, with direct painting as the fallback. Station
 * marks are projected first and may then be split into runs of one colour.
 */
#include "rwindow.h"

#include "rantialiasingguard.h"
#include "rdotlayer.h"
#include "rdrawingstyles.h"
#include "rpostscriptwriter.h"
#include "rprojector.h"

#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QPolygon>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

constexpr double SymbolsMissing = -1e10;
// From this many dots of one colour on, the dot layer paints them.
constexpr int DotLayerRun = 64;

bool isPresent(double x, double y)
{
    return x != SymbolsMissing && y != SymbolsMissing;
}

// A symbol length in whole pixels, truncated. Pixels are clamped to
// -10000..10000, so no symbol needs to reach further than across that
// span; a size read from a document cannot overflow the conversion.
int pixelLength(double length)
{
    return static_cast<int>(std::min(std::max(length, 0.0), 20000.0));
}

// At least one pixel, so that a small symbol still shows its shape.
int atLeastOne(double length)
{
    return std::max(1, pixelLength(length));
}

// Colours of station groups, taken by group id modulo the table size.
constexpr int GroupColors[16] = {4, 1, 3, 6, 8, 0, 12, 2, 9, 14, 5, 13, 10, 11, 7, 4};

// The remainder keeps the sign of the id in C++, hence the added 16: -3 leads to entry 13 and
// colour 11, 17 leads to entry 1 and colour 1. Ids 0 and 15 share colour 4.
int groupColor(int id)
{
    // Ids below -1 must not index before the table.
    return GroupColors[((id % 16) + 16) % 16];
}

} // namespace

void RWindow::drawDotSymbols(QPainter *painter, const double *x, const double *y, int n,
                             double size, double lineColor, int lineWidth, int lineStyle,
                             double fillColor)
{
    if (!painter || !x || !y || n <= 0)
        return;
    // Set even when a dot layer is used, since a dot the layer refuses is painted directly with
    // this pen and brush.
    setBrushAndPenByIndex(painter, &palette, fillColor, lineColor, lineWidth, lineStyle);
    const int d = dotDiameter(size);
    // Long runs of dots filled in one colour go through the dot layer.
    std::unique_ptr<RDotLayer> layer;
    if (n >= DotLayerRun && isDotFillOnly(fillColor, lineColor, lineWidth))
        layer = dotLayer(painter, d);
    const QRgb rgb = palette.colorAt(fillColor).rgba();
    for (int k = 0; k < n; ++k) {
        if (!isPresent(x[k], y[k]))
            continue;
        const int px = toPixelX(x[k]);
        const int py = toPixelY(y[k]);
        if (!layer || !layer->add(px, py, rgb))
            paintDotShape(painter, px, py, d);
    }
}

// Size 2 at 40 pixels per cm gives 6.4, so 6. Unlike the other symbols a dot may come out as 0,
// which paintDotShape draws as a single point.
int RWindow::dotDiameter(double size) const
{
    return pixelLength(0.08 * size * xPixelsPerCm);
}

// Uses the painter's current pen and brush. A point is drawn with the pen alone, so the tiniest
// dots depend on setBrushAndPen giving a fill without a line a pen of its own colour.
void RWindow::paintDotShape(QPainter *painter, int px, int py, int d)
{
    if (d < 2)
        painter->drawPoint(px, py);
    else if (d < 4)
        painter->drawRect(px - d / 2, py - d / 2, d, d);
    else
        painter->drawEllipse(px - d / 2, py - d / 2, d, d);
}

bool RWindow::isDotFillOnly(double fillColor, double lineColor, int lineWidth)
{
    // What setBrushAndPenByIndex makes of the colours: a fill outlined in
    // its own colour, unless a line of another colour is asked for.
    return fillColor > -1 && !(lineColor > -1 && RDrawingStyles::lineWidth(lineWidth));
}

std::unique_ptr<RDotLayer> RWindow::dotLayer(QPainter *painter, int d)
{
    // The callback captures d by value because the layer outlives this call.
    auto layer = std::make_unique<RDotLayer>(painter, d + 2, [d](QPainter *p, int px, int py) {
        paintDotShape(p, px, py, d);
    });
    if (!layer->isActive())
        layer.reset();
    return layer;
}

void RWindow::drawSymbols(QPainter *painter, RPostScriptWriter *writer, const double *x,
                          const double *y, int n, int type, double size, double lineColor,
                          int lineWidth, int lineStyle, double fillColor)
{
    // Written as !(size > 0) so that a NaN size is turned away along with zero and negative ones.
    if (type < 0 || !(size > 0) || !x || !y || n <= 0)
        return;
    if (painter && type < RDrawingStyles::SymbolTypeCount) {
        if (type == 0)
            drawDotSymbols(painter, x, y, n, size, lineColor, lineWidth, lineStyle, fillColor);
        else if (type <= 4)
            paintShapeSymbols(painter, x, y, n, type, size, lineColor, lineWidth, lineStyle,
                              fillColor);
        else if (lineColor > -1)
            paintCrossSymbols(painter, x, y, n, type, size, lineColor, lineWidth, lineStyle);
    }
    if (writer)
        writePsSymbols(writer, x, y, n, type, size, lineColor, lineWidth, lineStyle, fillColor);
}

// Types 1 to 4: squares, diamonds and triangles up and down.
void RWindow::paintShapeSymbols(QPainter *painter, const double *x, const double *y, int n,
                                int type, double size, double lineColor, int lineWidth,
                                int lineStyle, double fillColor)
{
    const double s = size * xPixelsPerCm;
    // Squares stay crisp; the slanted shapes keep the painter's
    // antialiasing.
    RAntialiasingGuard antialiasing;
    if (type == 1)
        antialiasing.arm(painter, false);
    setBrushAndPenByIndex(painter, &palette, fillColor, lineColor, lineWidth, lineStyle);
    // Distances from the centre: w sideways, h up and down for squares and diamonds, a to the tip
    // and b to the base of a triangle. With s = 110 a triangle gets w 5, a 6 and b 4.
    int w = 0, h = 0, a = 0, b = 0;
    if (type == 1) {
        w = h = atLeastOne(0.038 * s);
    } else if (type == 2) {
        w = atLeastOne(0.045 * s);
        h = atLeastOne(0.052 * s);
    } else {
        w = atLeastOne(0.05 * s);
        a = atLeastOne(0.06 * s);
        b = atLeastOne(0.04 * s);
    }
    for (int k = 0; k < n; ++k) {
        if (!isPresent(x[k], y[k]))
            continue;
        const int px = toPixelX(x[k]);
        const int py = toPixelY(y[k]);
        QPolygon shape;
        // Pixel rows count downwards, so py - a lies above the point: type 3 points up and the
        // default, type 4, points down.
        switch (type) {
        case 1:
            shape << QPoint(px - w, py + h) << QPoint(px + w, py + h)
                  << QPoint(px + w, py - h) << QPoint(px - w, py - h)
                  << QPoint(px - w, py + h);
            break;
        case 2:
            shape << QPoint(px, py + h) << QPoint(px + w, py) << QPoint(px, py - h)
                  << QPoint(px - w, py) << QPoint(px, py + h);
            break;
        case 3:
            shape << QPoint(px - w, py + b) << QPoint(px + w, py + b)
                  << QPoint(px, py - a) << QPoint(px - w, py + b);
            break;
        default:
            shape << QPoint(px - w, py - b) << QPoint(px + w, py - b)
                  << QPoint(px, py + a) << QPoint(px - w, py - b);
            break;
        }
        painter->drawPolygon(shape);
    }
}

// Types 5 to 7: line crosses of eight arms (5), slanted arms (6) or upright
// arms (7).
void RWindow::paintCrossSymbols(QPainter *painter, const double *x, const double *y, int n,
                                int type, double size, double lineColor, int lineWidth,
                                int lineStyle)
{
    const double s = size * xPixelsPerCm;
    RAntialiasingGuard antialiasing;
    if (type == 7)
        antialiasing.arm(painter, false);
    const RLineStyleEntry *style = RDrawingStyles::lineStyle(lineStyle);
    painter->setPen(QPen(palette.colorAt(lineColor), penWidthPixels(lineWidth),
                         style ? style->penStyle : Qt::SolidLine, Qt::SquareCap,
                         Qt::BevelJoin));
    painter->setBrush(Qt::NoBrush);
    // l is the length of an upright arm, d the step along both axes of a slanted one. With s = 210
    // type 5 gets l 10 and d 7; a slanted arm then reaches about 9.9 pixels, so all eight look
    // nearly equal.
    const int l = atLeastOne(0.05 * s);
    const int d = atLeastOne((type == 5 ? 0.038 : 0.04) * s);
    for (int k = 0; k < n; ++k) {
        if (!isPresent(x[k], y[k]))
            continue;
        const QPoint p(toPixelX(x[k]), toPixelY(y[k]));
        if (type != 6) {
            painter->drawLine(p, p + QPoint(l, 0));
            painter->drawLine(p, p + QPoint(-l, 0));
            painter->drawLine(p, p + QPoint(0, l));
            painter->drawLine(p, p + QPoint(0, -l));
        }
        if (type != 7) {
            painter->drawLine(p, p + QPoint(d, d));
            painter->drawLine(p, p + QPoint(-d, d));
            painter->drawLine(p, p + QPoint(d, -d));
            painter->drawLine(p, p + QPoint(-d, -d));
        }
    }
}

// Fills all points first and outlines them in a second pass, so here an outline lies over
// neighbouring fills too, while paintShapeSymbols finishes one symbol before the next. The writer
// must not be null.
void RWindow::writePsSymbols(RPostScriptWriter *writer, const double *x, const double *y, int n,
                             int type, double size, double lineColor, int lineWidth,
                             int lineStyle, double fillColor)
{
    writer->beginGroup("Symbols", true);
    if (clippedToFrame)
        writeClipPath(writer, nullptr);
    const RSymbolTypeEntry *entry =
        RDrawingStyles::symbolType(std::min(type, RDrawingStyles::SymbolTypeCount - 1));
    const char *procedure = entry ? entry->psName : "";
    const double psSize = 1.14 * size;
    const auto writePoints = [&] {
        for (int k = 0; k < n; ++k) {
            if (!isPresent(x[k], y[k]))
                continue;
            writer->printf("%d %d %g %s\n", toPsX(x[k]), toPsY(y[k]), psSize, procedure);
        }
    };
    if (type <= 4 && fillColor > -1) {
        writer->write("/fill? true def 0.01 smul setlinewidth\n");
        writer->setColor(palette.colorAt(fillColor));
        writePoints();
    }
    if (lineColor > -1 && lineWidth >= 0) {
        writer->write("/fill? false def\n");
        writer->setColor(palette.colorAt(lineColor));
        writePsLineWidth(writer, lineWidth);
        writePsLineStyle(writer, lineStyle);
        writePoints();
    }
    writer->endGroup("Symbols", true);
}

void RWindow::drawValidStationMarks(QPainter *painter, RPostScriptWriter *writer, int n,
                                    double *x, double *y, const int *groupIds, int type,
                                    double size, double color, int lineWidth, int lineStyle)
{
    if (!isMap() || !projector || !x || !y || n <= 0)
        return;
    if (writer)
        writer->beginGroup("Valid Station Marks", false);
    // Overwrites the caller's x and y with projected coordinates, so the same arrays must not be
    // passed in again as longitude and latitude.
    projector->project(n, x, y);

    // Only -2 together with group ids selects colours by group. Any other negative colour, and -2
    // without ids, becomes 0.
    if (color != -2 || !groupIds) {
        const double c = std::max(0.0, color);
        drawSymbols(painter, writer, x, y, n, type, size, c, lineWidth, lineStyle, c);
    } else {
        // A run ends where the id changes after a real id, so stations
        // without a group (-1) join the run that follows them.
        int start = 0;
        int previousColor = 0;
        // k runs up to n so that the last run is drawn as well. Ids -1, -1, 2, 2, 5 give two runs:
        // points 0 to 3 in colour 3 and point 4 in colour 0.
        for (int k = 1; k <= n; ++k) {
            const int last = groupIds[k - 1];
            if (k < n && (groupIds[k] == last || last == -1))
                continue;
            // Ungrouped stations at the end have no run to join and take the colour before them:
            // ids 2, -1 are both drawn in colour 3. Without any group at all that colour is 0.
            const int c = (k < n || last >= 0) ? groupColor(last) : previousColor;
            drawSymbols(painter, writer, x + start, y + start, k - start, type, size, c,
                        lineWidth, lineStyle, c);
            previousColor = c;
            start = k;
        }
    }

    if (writer)
        writer->endGroup("Valid Station Marks", false);
}

void RWindow::drawCrossMark(QPainter *painter, double x, double y, const QColor &color,
                            int penWidth)
{
    if (!painter)
        return;
    const int px = toPixelX(x);
    const int py = toPixelY(y);
    const int l = static_cast<int>(0.3 * xPixelsPerCm);
    painter->setPen(QPen(color, penWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->drawLine(px, py + l, px, py - l - 1);
    painter->drawLine(px + l, py, px - l - 1, py);
    // Drawn last, so the disc covers the crossing. At 45 pixels per cm l is 13 and d is 5.
    const int d = std::max(0, static_cast<int>(0.125 * xPixelsPerCm));
    painter->setBrush(color);
    painter->drawEllipse(px - d / 2, py - d / 2, d, d);
}
