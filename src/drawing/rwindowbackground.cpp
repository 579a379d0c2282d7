// The window frame, the clipping every other layer relies on, the window
// background and outline, straight lines and vector arrows.
#include "rwindow.h"

#include "rclipguard.h"
#include "rdrawingstyles.h"
#include "rgeographicmap.h"
#include "rpostscriptwriter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;
// Points of a projected map's outline.
constexpr int MapOutlinePoints = 361;

// True only when a map is present and it is not plain longitude/latitude, so windows without a map
// and LonLat maps both take the plotRect branches below.
bool isProjectedMap(const RWindow *window)
{
    const RGeographicMap *map = window->geographicMap();
    return map && map->projectionKind() != RGeographicMap::LonLat;
}

// A style index without a table entry falls back to a solid pen.
Qt::PenStyle penStyleOf(int styleIndex)
{
    const RLineStyleEntry *style = RDrawingStyles::lineStyle(styleIndex);
    return style ? style->penStyle : Qt::SolidLine;
}

// One polygon of a clip path; points that land on the integer position
// written last add nothing but noise to the path.
void writeClipPolygon(RPostScriptWriter *writer, const RWindow *window, const QPolygonF &polygon)
{
    if (polygon.isEmpty())
        return;
    int lastX = window->toPsX(polygon.first().x());
    int lastY = window->toPsY(polygon.first().y());
    writer->printf("np %d %d M\n", lastX, lastY);
    for (int i = 1; i < polygon.size(); ++i) {
        const int x = window->toPsX(polygon.at(i).x());
        const int y = window->toPsY(polygon.at(i).y());
        // The comparison is with the last point written, not the last one seen, so small steps add
        // up until they reach a new integer position: x values 10, 10, 10, 11 at the same y give
        // one M and one L.
        if (x == lastX && y == lastY)
            continue;
        writer->printf("%d %d L\n", x, y);
        lastX = x;
        lastY = y;
    }
    // The PostScript clip operator intersects with the clip already in force, and it closes an
    // open polygon itself.
    writer->write("clip\n");
}

} // namespace

// A projected map's frame is its outline; every other frame, that of a
// plain longitude/latitude map too, is the axis rectangle.
int RWindow::framePolygon(QPolygonF *out) const
{
    out->clear();
    if (const RGeographicMap *map = geographicMap()) {
        if (map->projectionKind() != RGeographicMap::LonLat) {
            QVector<QPointF> outline;
            // An outline of fewer than two points falls through to the rectangle, so callers get a
            // usable frame even when the map yields none.
            if (map->outlinePolygon(outline, MapOutlinePoints) >= 2) {
                *out = QPolygonF(outline);
                return out->size();
            }
        }
    }
    *out << QPointF(rangeX0, rangeY0) << QPointF(rangeX1, rangeY0) << QPointF(rangeX1, rangeY1)
         << QPointF(rangeX0, rangeY1) << QPointF(rangeX0, rangeY0);
    // The rectangle counts five points because the first corner is repeated to close it.
    return out->size();
}

void RWindow::framePolygonPixels(QPolygon *out) const
{
    QPolygonF frame;
    framePolygon(&frame);
    out->clear();
    out->reserve(frame.size());
    for (const QPointF &p : frame)
        *out << QPoint(toPixelX(p.x()), toPixelY(p.y()));
}

// Draws the frame if frameWidth is not negative, then limits the painter to the frame's inside.
// The order matters: the frame is stroked with clipping off, since a clip along the same edge
// would cut away the outer half of the line.
void RWindow::setPainterClip(QPainter *painter, int frameColor, int frameWidth)
{
    // Set even without a painter, because drawArrows reads this flag to decide whether its
    // PostScript needs a clip path.
    clippedToFrame = true;
    if (!painter)
        return;
    if (isProjectedMap(this)) {
        QPolygonF frame;
        framePolygon(&frame);
        if (frameWidth >= 0) {
            painter->setClipping(false);
            drawPolygon(painter, nullptr, frame, -1, frameColor, frameWidth, 0);
        }
        QPainterPath path;
        // The frame is in axis units, while the clip path needs device coordinates.
        path.addPolygon(toDevice.map(frame));
        path.closeSubpath();
        // Setting a clip also switches clipping back on, and ReplaceClip drops the earlier region
        // instead of intersecting with it.
        painter->setClipPath(path, Qt::ReplaceClip);
        return;
    }
    if (frameWidth >= 0) {
        QPen pen(palette.colorAt(frameColor));
        pen.setWidth(penWidthPixels(frameWidth));
        pen.setStyle(Qt::SolidLine);
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::BevelJoin);
        painter->setPen(pen);
        // Without this, drawRect would fill the plot area with whatever brush the painter still
        // holds.
        painter->setBrush(Qt::NoBrush);
        painter->setClipping(false);
        painter->drawRect(plotRect);
    }
    painter->setClipRect(plotRect, Qt::ReplaceClip);
}

// Counterpart of setPainterClip: the clip widens to the whole layout rectangle, and the flag is
// cleared with or without a painter.
void RWindow::resetPainterClip(QPainter *painter)
{
    if (painter)
        painter->setClipRect(0, 0, layoutWidth, layoutHeight, Qt::ReplaceClip);
    clippedToFrame = false;
}

// With extra given, output is limited to the overlap of the frame and that polygon, because the
// second clip narrows the first.
void RWindow::writeClipPath(RPostScriptWriter *writer, const QPolygonF *extra)
{
    if (!writer)
        return;
    writer->beginGroup("ClipPath", false);
    QPolygonF frame;
    framePolygon(&frame);
    writeClipPolygon(writer, this, frame);
    if (extra)
        writeClipPolygon(writer, this, *extra);
    writer->endGroup("ClipPath", false);
}

void RWindow::drawWindowBackground(QPainter *painter, RPostScriptWriter *writer, double color)
{
    if (color < 0)
        return;
    // A rectangle fill would spill past a curved map outline, so the colour goes to the map's own
    // path.
    if (isProjectedMap(this)) {
        drawMapClipPath(painter, writer, -1, -1, 0, color);
        return;
    }
    const QColor fill = palette.colorAt(color);
    if (painter)
        painter->fillRect(plotRect, QBrush(fill, Qt::SolidPattern));
    if (writer) {
        writer->beginGroup("WindowBackground", true);
        writer->setColor(fill);
        // The corners are PostScript names, not numbers, so xmin, xmax, ymin and ymax must be
        // defined earlier in the output.
        writer->writeLine(QStringLiteral("np xmin ymin M xmax ymin L\n"
                                         "xmax ymax L xmin ymax L xmin ymin L fill"));
        writer->endGroup("WindowBackground", true);
    }
}

void RWindow::drawBackgroundRect(QPainter *painter, RPostScriptWriter *writer, bool toFrame,
                                 double color, int widthIndex)
{
    RClipGuard guard(this, painter, false);
    double x0, x1, y0, y1;
    getDataRange(&x0, &x1, &y0, &y1, toFrame);
    QPolygonF outline;
    outline << QPointF(x0, y1) << QPointF(x0, y0) << QPointF(x1, y0) << QPointF(x1, y1)
            << QPointF(x0, y1);
    drawPolygon(painter, writer, outline, -1, color, widthIndex, 0);
}

void RWindow::drawFrameOutline(QPainter *painter, RPostScriptWriter *writer, double color,
                               int widthIndex)
{
    RClipGuard guard(this, painter, false);
    QPolygonF frame;
    framePolygon(&frame);
    drawPolygon(painter, writer, frame, -1, color, widthIndex, 0);
}

// Takes axis units and goes through drawPolygon as a two-point polygon. The axis lines, ticks and
// grid lines are drawn through here too.
void RWindow::drawLine(QPainter *painter, RPostScriptWriter *writer, double x0, double y0,
                       double x1, double y1, double color, int widthIndex, int styleIndex)
{
    QPolygonF line;
    line << QPointF(x0, y0) << QPointF(x1, y1);
    drawPolygon(painter, writer, line, -1, color, widthIndex, styleIndex);
}

// Draws each arrow centred on its point. Magnitude times scale is the length in centimetres, and
// the angle is in degrees from the x axis towards the y axis. Null arrays are accepted only when n
// is not positive.
void RWindow::drawArrows(QPainter *painter, RPostScriptWriter *writer, const double *x,
                         const double *y, int n, const double *magnitude, const double *angle,
                         double scale, double color, int widthIndex, int styleIndex)
{
    if (n > 0 && (!x || !y || !magnitude || !angle))
        return;
    // An arrow of 0.05 cm or less would be a dot with a smudge for a head.
    const double minMagnitude = 0.05 / scale;
    // The absolute value keeps negative magnitudes, which point the opposite way. With scale 0.5
    // the limit is 0.1, and a magnitude of exactly 0.1 is skipped.
    const auto skipped = [&](int i) { return std::fabs(magnitude[i]) <= minMagnitude; };

    if (painter) {
        const int p = (widthIndex >= 0 && widthIndex < RDrawingStyles::LineWidthCount)
                          ? penWidthPixels(widthIndex)
                          : 1;
        QPen pen(palette.colorAt(color));
        pen.setWidth(p);
        pen.setStyle(penStyleOf(styleIndex));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        const auto pixel = [this](double u, double v) { return QPoint(toPixelX(u), toPixelY(v)); };
        for (int i = 0; i < n; ++i) {
            if (skipped(i))
                continue;
            const double theta = angle[i] * Pi / 180.0;
            // Half the length in centimetres: magnitude 4 at scale 0.5 gives 1, so the shaft
            // reaches 1 cm to either side of the point.
            const double h = magnitude[i] * 0.5 * scale;
            // Each axis is converted by its own factor, which keeps the angle true on the page
            // when the x and y scales differ.
            const double dx = std::cos(theta) * h * xUnitsPerCm;
            const double dy = std::sin(theta) * h * yUnitsPerCm;
            const QPoint tail = pixel(x[i] - dx, y[i] - dy);
            const QPoint head = pixel(x[i] + dx, y[i] + dy);
            painter->drawLine(tail, head);

            // Short shafts get relatively larger heads so they stay readable.
            const QPoint shaft = head - tail;
            const double length2 = double(shaft.x()) * shaft.x() + double(shaft.y()) * shaft.y();
            // c is 1 for shafts of about 7 pen widths or more and rises to 10 for shorter ones. A
            // pen of 2 pixels and a shaft of 10 give 50 * 4 / 100 = 2. A shaft whose ends round to
            // the same pixel takes 10 directly, avoiding a division by zero.
            const double c =
                length2 > 0 ? std::clamp(50.0 * p * p / length2, 1.0, 10.0) : 10.0;
            // The head widens only once c exceeds 2.5, up to four times at c = 10.
            const double b = std::max(1.0, 0.4 * c);
            // The barbs start 20% of the way from the centre to the tip at c = 1, but only 2% at c
            // = 10, where the head covers nearly the whole front half.
            const double bx = x[i] + 0.2 * dx / c;
            const double by = y[i] + 0.2 * dy / c;
            const double ex = -std::sin(theta) * h * xUnitsPerCm * 0.2 * b;
            const double ey = std::cos(theta) * h * yUnitsPerCm * 0.2 * b;
            const QPoint barbs[3] = {pixel(bx + ex, by + ey), head, pixel(bx - ex, by - ey)};
            painter->drawPolyline(barbs, 3);
        }
    }

    if (writer) {
        writer->beginGroup("Arrows", true);
        // The painter's clip has no effect on PostScript, so the frame has to be written here as
        // well.
        if (clippedToFrame)
            writeClipPath(writer, nullptr);
        writePsLineStyle(writer, styleIndex);
        writePsLineWidth(writer, widthIndex);
        writer->setColor(palette.colorAt(color));
        for (int i = 0; i < n; ++i) {
            if (skipped(i))
                continue;
            // The head's shape is left to the PostScript arrow procedure, so the pixel-based
            // sizing above does not apply to this output.
            writer->printf("%g %g %d %d arrow\n", magnitude[i] * scale, angle[i], toPsX(x[i]),
                           toPsY(y[i]));
        }
        writer->endGroup("Arrows", true);
    }
}

// The tip lies at (x, y) and the two barbs run back from it against the angle. Length is in
// centimetres along the axis of the arrow: 2 puts the barb ends 2 cm behind the tip and 0.7 cm to
// either side.
void RWindow::drawArrowHead(QPainter *painter, RPostScriptWriter *writer, double x, double y,
                            double length, double angle, double color, int widthIndex,
                            int styleIndex)
{
    const double theta = angle * Pi / 180.0;
    const double backX = x - std::cos(theta) * length * xUnitsPerCm;
    const double backY = y - std::sin(theta) * length * yUnitsPerCm;
    const double px = std::sin(theta) * 0.35 * length * xUnitsPerCm;
    const double py = -std::cos(theta) * 0.35 * length * yUnitsPerCm;
    drawLine(painter, writer, x, y, backX + px, backY + py, color, widthIndex, styleIndex);
    drawLine(painter, writer, x, y, backX - px, backY - py, color, widthIndex, styleIndex);
}
