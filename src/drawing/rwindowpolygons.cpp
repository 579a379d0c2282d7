#include "rwindow.h"

#include "rantialiasingguard.h"
#include "rclipguard.h"
#include "rdrawingstyles.h"
#include "rpostscriptwriter.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

// The edge arrays of a field share the window's 1500-entry scratch
// capacity, so a field may not have more cells per axis than that allows.
constexpr int MaxFieldCells = RWindow::BufferPoints - 1;

bool fieldSizeFits(int nx, int ny)
{
    return nx >= 2 && ny >= 2 && nx <= MaxFieldCells && ny <= MaxFieldCells;
}

// Cell edges halfway between neighbouring centres, the outer ones half a
// spacing beyond the first and last centre. Kept in single precision like
// the scratch buffer they stand for, so that screen and PostScript agree
// on where an edge falls.
std::vector<float> cellEdges(const double *centres, int n)
{
    std::vector<float> edges(static_cast<std::size_t>(n) + 1);
    edges[0] = static_cast<float>(centres[0] - (centres[1] - centres[0]) / 2);
    for (int k = 1; k < n; ++k)
        edges[k] = static_cast<float>((centres[k - 1] + centres[k]) / 2);
    edges[n] = static_cast<float>(centres[n - 1] + (centres[n - 1] - centres[n - 2]) / 2);
    return edges;
}

// The step between two PostScript coordinates. Coordinates far outside the
// page saturate at the ends of int, and so does a step between them, rather
// than wrapping round to the other side.
int step(int to, int from)
{
    const long long d = static_cast<long long>(to) - from;
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, d)));
}

Qt::PenStyle polygonsPenStyleOf(int styleIndex)
{
    const RLineStyleEntry *style = RDrawingStyles::lineStyle(styleIndex);
    return style ? style->penStyle : Qt::SolidLine;
}

// The row edges as the "/yg" array that every column of a field refers to.
void writeRowEdges(RWindow *window, RPostScriptWriter *writer, const std::vector<float> &edges)
{
    const int last = static_cast<int>(edges.size()) - 1;
    writer->printf("/yg [\n%d\n", window->toPsY(edges[0]));
    for (int k = 1; k < last; ++k)
        writer->printf("%d\n", window->toPsY(edges[k]));
    writer->printf("%d\n] def\n\n", window->toPsY(edges[last]));
}

} // namespace

void RWindow::drawPolygon(QPainter *painter, RPostScriptWriter *writer, QPolygonF polygon,
                          double fillColor, double lineColor, int lineWidth, int lineStyle)
{
    const int n = polygon.size();
    if (n < 2)
        return;
    const bool fill = fillColor > -1;
    const bool outline = lineColor > -1 && lineWidth >= 0;

    if (painter) {
        QPolygonF device = toDevice.map(polygon);
        if (fill) {
            const QColor color = palette.colorAt(fillColor);
            painter->setBrush(color);
            painter->setPen(QPen(color));
            painter->drawPolygon(device, Qt::OddEvenFill);
        }
        if (outline) {
            // A closed outline drawn as a polyline would end in two caps at
            // its first corner; running on over the first side once more
            // gives that corner a join like all the others.
            if (polygon.first() == polygon.last())
                device.append(device[1]);
            QPen pen(palette.colorAt(lineColor), penWidthPixels(lineWidth),
                     polygonsPenStyleOf(lineStyle), Qt::RoundCap, Qt::RoundJoin);
            painter->setPen(pen);
            painter->drawPolyline(device);
        }
    }

    if (writer) {
        writer->beginGroup("Polygon", true);
        if (clippedToFrame)
            writeClipPath(writer, nullptr);
        int lastX = toPsX(polygon[0].x());
        int lastY = toPsY(polygon[0].y());
        writer->printf("np\n%d %d M\n", lastX, lastY);
        for (int k = 1; k < n; ++k) {
            const int x = toPsX(polygon[k].x());
            const int y = toPsY(polygon[k].y());
            if (x != lastX || y != lastY || k == n - 1)
                writer->printf("%d %d R\n", step(x, lastX), step(y, lastY));
            lastX = x;
            lastY = y;
        }
        if (fill) {
            writer->setColor(palette.colorAt(fillColor));
            writer->write("Fill\n");
        }
        if (outline && lineStyle >= 0) {
            writePsLineWidth(writer, lineWidth);
            writePsLineStyle(writer, lineStyle);
            writer->setColor(palette.colorAt(lineColor));
            writer->write("stroke\n");
        }
        writer->endGroup("Polygon", true);
    }
}

void RWindow::drawPolygonXY(QPainter *painter, RPostScriptWriter *writer, const double *x,
                            const double *y, int n, double fillColor, double lineColor,
                            int lineWidth, int lineStyle)
{
    if (!x || !y || n < 2)
        return;
    QPolygonF polygon;
    polygon.reserve(n);
    for (int k = 0; k < n; ++k)
        polygon.append(QPointF(x[k], y[k]));
    drawPolygon(painter, writer, polygon, fillColor, lineColor, lineWidth, lineStyle);
}

void RWindow::drawPolygonPoints(QPainter *painter, RPostScriptWriter *writer,
                                const QPointF *points, int n, double fillColor,
                                double lineColor, int lineWidth, int lineStyle)
{
    if (!points || n < 2)
        return;
    QPolygonF polygon;
    polygon.reserve(n);
    for (int k = 0; k < n; ++k)
        polygon.append(points[k]);
    drawPolygon(painter, writer, polygon, fillColor, lineColor, lineWidth, lineStyle);
}

void RWindow::drawRectangle(QPainter *painter, RPostScriptWriter *writer, double x0, double y0,
                            double x1, double y1, double fillColor, double lineColor,
                            int lineWidth, int lineStyle)
{
    if (painter) {
        const QRectF rect =
            QRectF(toDevice.map(QPointF(x0, y0)), toDevice.map(QPointF(x1, y1))).normalized();
        if (fillColor > -1) {
            const QColor color = palette.colorAt(fillColor);
            painter->setBrush(color);
            painter->setPen(QPen(color));
            painter->drawRect(rect);
        }
        if (lineColor > -1 && lineWidth > -1) {
            painter->setBrush(Qt::NoBrush);
            painter->setPen(QPen(palette.colorAt(lineColor), penWidthPixels(lineWidth),
                                 polygonsPenStyleOf(lineStyle), Qt::RoundCap, Qt::RoundJoin));
            painter->drawRect(rect);
        }
    }
    if (writer) {
        QPolygonF polygon;
        polygon << QPointF(x0, y0) << QPointF(x1, y0) << QPointF(x1, y1) << QPointF(x0, y1)
                << QPointF(x0, y0);
        drawPolygon(nullptr, writer, polygon, fillColor, lineColor, lineWidth, lineStyle);
    }
}

void RWindow::drawShadedField(QPainter *painter, RPostScriptWriter *writer, const double *xs,
                              int nx, const double *ys, int ny, const double *values,
                              const float *quality, float qualityLimit,
                              const QPolygonF *clipPolygon)
{
    // The sizes are checked before anything is allocated or indexed from
    // them; a field beyond the scratch capacity is not drawn at all.
    if (!values || !xs || !ys || !fieldSizeFits(nx, ny))
        return;
    const std::vector<float> xEdges = cellEdges(xs, nx);
    const std::vector<float> yEdges = cellEdges(ys, ny);
    // A NaN quality fails this test and so counts as beyond the limit.
    const auto painted = [&](std::size_t cell) {
        return !quality || quality[cell] <= qualityLimit;
    };
    const auto colorIndex = [&](std::size_t cell) {
        return static_cast<int>(palette.valueToIndex(values[cell]));
    };

    if (painter) {
        RAntialiasingGuard antialiasing(painter, false);
        RClipGuard clip(this, painter, true, clipPolygon);
        std::vector<int> xPix(xEdges.size()), yPix(yEdges.size());
        for (std::size_t k = 0; k < xEdges.size(); ++k)
            xPix[k] = toPixelX(xEdges[k]);
        for (std::size_t k = 0; k < yEdges.size(); ++k)
            yPix[k] = toPixelY(yEdges[k]);
        painter->setPen(Qt::NoPen);
        int brushColor = -1;
        for (int j = 0; j < ny; ++j) {
            for (int i = 0; i < nx; ++i) {
                const std::size_t cell = static_cast<std::size_t>(j) * nx + i;
                if (!painted(cell))
                    continue;
                const int c = colorIndex(cell);
                if (c != brushColor) {
                    brushColor = c;
                    painter->setBrush(palette.color(c));
                }
                // One pixel wider than the cell, so neighbours overlap and
                // no seam shows between them.
                painter->drawRect(QRect(xPix[i], yPix[j + 1], xPix[i + 1] + 1 - xPix[i],
                                        yPix[j] - yPix[j + 1]));
            }
        }
    }

    if (writer) {
        writer->beginGroup("ShadedField", true);
        writeClipPath(writer, clipPolygon);
        writeRowEdges(this, writer, yEdges);
        int written = -1;
        for (int i = 0; i < nx; ++i) {
            writer->printf("/xll %d def /xur %d def 0\n", toPsX(xEdges[i]), toPsX(xEdges[i + 1]));
            for (int j = 0; j < ny; ++j) {
                const std::size_t cell = static_cast<std::size_t>(j) * nx + i;
                if (!painted(cell)) {
                    writer->write("j\n");
                    continue;
                }
                const int c = colorIndex(cell);
                if (c != written) {
                    writer->printf("%d G\n", c);
                    written = c;
                } else {
                    writer->write("g\n");
                }
            }
            writer->write("pop\n");
        }
        writer->endGroup("ShadedField", true);
    }
}

void RWindow::drawErasedField(QPainter *painter, RPostScriptWriter *writer, const double *xs,
                              int nx, const double *ys, int ny, const float *quality,
                              float qualityLimit, double color, const QPolygonF *clipPolygon)
{
    if (!quality || !xs || !ys || !fieldSizeFits(nx, ny))
        return;
    const std::vector<float> xEdges = cellEdges(xs, nx);
    const std::vector<float> yEdges = cellEdges(ys, ny);
    // Only a quality plainly above the limit erases; NaN is left alone.
    const auto erased = [&](std::size_t cell) { return quality[cell] > qualityLimit; };

    if (painter) {
        RClipGuard clip(this, painter, true, clipPolygon);
        std::vector<int> xPix(xEdges.size()), yPix(yEdges.size());
        for (std::size_t k = 0; k < xEdges.size(); ++k)
            xPix[k] = toPixelX(xEdges[k]);
        for (std::size_t k = 0; k < yEdges.size(); ++k)
            yPix[k] = toPixelY(yEdges[k]);
        painter->setBrush(palette.colorAt(color));
        painter->setPen(Qt::NoPen);
        for (int j = 0; j < ny; ++j) {
            for (int i = 0; i < nx; ++i) {
                if (erased(static_cast<std::size_t>(j) * nx + i))
                    painter->drawRect(QRect(xPix[i], yPix[j + 1], xPix[i + 1] + 1 - xPix[i],
                                            yPix[j] - yPix[j + 1]));
            }
        }
    }

    if (writer) {
        writer->beginGroup("ErasedField", true);
        writeClipPath(writer, clipPolygon);
        writer->setColor(palette.colorAt(color));
        writer->write("thin_line\n\n");
        writeRowEdges(this, writer, yEdges);
        for (int i = 0; i < nx; ++i) {
            writer->printf("/xll %d def /xur %d def\n", toPsX(xEdges[i]), toPsX(xEdges[i + 1]));
            for (int j = 0; j < ny; ++j) {
                if (erased(static_cast<std::size_t>(j) * nx + i))
                    writer->printf("%d E\n", j);
            }
        }
        writer->endGroup("ErasedField", true);
    }
}
