// The point-wise layers of data windows (curves, vectors, data marks, value
// numbers, sized dots, error bars), the map frame labels and the page grid
// of the layout editor.
#include "rwindow.h"

#include "geodesy.h"
#include "plothelpers.h"
#include "rantialiasingguard.h"
#include "rclipguard.h"
#include "rdotlayer.h"
#include "rdrawingstyles.h"
#include "rgeographicmap.h"
#include "rpostscriptwriter.h"
#include "rprogress.h"
#include "rprojector.h"

#include <QByteArray>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr double CurvesMissing = -1e10;
constexpr int DrawingDataTask = 12;
constexpr int PointsPerStep = 100000;
constexpr int MarkBatchPoints = 1000000;
// From this many data marks on, those coloured by value go through the dot
// layer.
constexpr int MarkLayerPoints = 64;
constexpr double CurvesPi = 3.14159265358979323846;

// Arrays of single precision hold the missing value rounded to float.
bool isMissing(float v)
{
    return v == static_cast<float>(CurvesMissing);
}

bool hasValue(const double *values, int i)
{
    return values && values[i] != CurvesMissing;
}

bool takes(const bool *flags, int i, bool select)
{
    const bool flagged = flags && flags[i];
    return flagged == select;
}

Qt::PenStyle curvesPenStyleOf(int styleIndex)
{
    const RLineStyleEntry *style = RDrawingStyles::lineStyle(styleIndex);
    return style ? style->penStyle : Qt::SolidLine;
}

// Progress over one loop of points: a level only for long runs, a step at
// every 100000th point (the first included), closed when the loop is left
// however it ends.
class PointProgress
{
public:
    PointProgress(RProgress *progress, int n)
    {
        if (progress && n > PointsPerStep) {
            m_progress = progress;
            m_depth = progress->begin(DrawingDataTask, n / PointsPerStep, 1.0);
        }
    }
    ~PointProgress()
    {
        if (m_progress)
            m_progress->end(m_depth);
    }
    PointProgress(const PointProgress &) = delete;
    PointProgress &operator=(const PointProgress &) = delete;

    // True when the user cancelled at this point.
    bool cancelledAt(int i)
    {
        return m_progress && i % PointsPerStep == 0 && m_progress->step(true);
    }

private:
    RProgress *m_progress = nullptr;
    int m_depth = 0;
};

// The lines of the data marks in PostScript, gathered and written in large
// pieces: a million marks written line by line through the formatting
// functions took seconds. The text is what "%d %d d" gives.
class MarkText
{
public:
    explicit MarkText(RPostScriptWriter *writer) : m_writer(writer)
    {
        if (m_writer)
            m_text.reserve(MarkTextBytes + 64);
    }
    ~MarkText() { flush(); }
    MarkText(const MarkText &) = delete;
    MarkText &operator=(const MarkText &) = delete;

    void append(const QByteArray &line)
    {
        m_text += line;
        flushIfFull();
    }
    void appendMark(int x, int y)
    {
        char line[32];
        char *at = std::to_chars(line, line + 12, x).ptr;
        *at++ = ' ';
        at = std::to_chars(at, at + 12, y).ptr;
        *at++ = ' ';
        *at++ = 'd';
        *at++ = '\n';
        m_text.append(line, int(at - line));
        flushIfFull();
    }
    void flush()
    {
        if (m_writer && !m_text.isEmpty())
            m_writer->writeBytes(m_text);
        m_text.clear();
    }

private:
    static constexpr int MarkTextBytes = 1 << 16;
    void flushIfFull()
    {
        if (m_text.size() >= MarkTextBytes)
            flush();
    }
    RPostScriptWriter *m_writer = nullptr;
    QByteArray m_text;
};

} // namespace

void RWindow::drawCurve(QPainter *painter, RPostScriptWriter *writer, double *x, double *y, int n,
                        double missing, int symbolType, double symbolSize, double symbolFill,
                        double lineColor, int widthIndex, int styleIndex)
{
    if (!x || !y)
        n = 0;
    if (writer) {
        writer->beginGroup("Curve", true);
        if (clippedToFrame)
            writeClipPath(writer, nullptr);
    }

    if (widthIndex >= 0 && lineColor > -1 && n >= 2) {
        const auto valid = [&](int i) { return x[i] != missing && y[i] != missing; };
        if (writer) {
            writePsLineWidth(writer, widthIndex);
            writePsLineStyle(writer, styleIndex);
            writer->setColor(palette.colorAt(lineColor));
            writer->write("np\n");
            bool first = true;
            for (int i = 0; i < n; ++i) {
                if (!valid(i))
                    continue;
                writer->printf(first ? "%d %d M\n" : "%d %d L\n", toPsX(x[i]), toPsY(y[i]));
                first = false;
            }
            writer->write("stroke\n");
        }
        if (painter) {
            QPolygon line;
            line.reserve(n);
            for (int i = 0; i < n; ++i)
                if (valid(i))
                    line << QPoint(toPixelX(x[i]), toPixelY(y[i]));
            if (line.size() >= 2) {
                painter->setPen(QPen(palette.colorAt(lineColor), penWidthPixels(widthIndex),
                                     curvesPenStyleOf(styleIndex), Qt::RoundCap, Qt::RoundJoin));
                painter->setBrush(Qt::NoBrush);
                painter->drawPolyline(line);
            }
        }
    }

    if (symbolType >= 0 && symbolType <= 7 && symbolSize > 0 && n > 0) {
        // Symbol outlines one step thinner than the line keep the line
        // visible through them.
        const int symbolWidth = widthIndex > 0 ? widthIndex - 1 : widthIndex;
        drawSymbols(painter, writer, x, y, n, symbolType, symbolSize, lineColor, symbolWidth, 0,
                    symbolFill);
    }

    if (writer)
        writer->endGroup("Curve", true);
}

void RWindow::drawVectors(QPainter *painter, RPostScriptWriter *writer, int n, double *x,
                          double *y, double *values, const bool *flags, const float *u,
                          const float *v, double scale, double color, int widthIndex,
                          int styleIndex, bool select, RProgress *progress)
{
    if (!x || !y || !u || !v || n <= 0 || !(scale != 0))
        return;
    RAntialiasingGuard antialiasing(painter, true);
    const RGeographicMap *map = geographicMap();
    PointProgress steps(progress, n);
    for (int i = 0; i < n; ++i) {
        if (steps.cancelledAt(i))
            break;
        if (!isInsidePlot(x[i], y[i]) || isMissing(u[i]) || isMissing(v[i]) ||
            !takes(flags, i, select))
            continue;
        if (color == -2 && !hasValue(values, i))
            continue;
        const double du = u[i] / scale;
        const double dv = v[i] / scale;
        const double length = std::sqrt(du * du + dv * dv);
        double dx = du, dy = dv;
        if (map) {
            double lon = x[i], lat = y[i];
            if (!map->unproject(lon, lat))
                continue;
            const auto projectedStep = [&](double toLon, double toLat) {
                double px = toLon, py = toLat;
                if (!map->project(px, py))
                    return 1e-6;
                return std::max(1e-6, std::hypot(px - x[i], py - y[i]));
            };
            const double dLon = projectedStep(lon + 0.1, lat);
            const double dLat = projectedStep(lon, lat + 0.1);
            double tx, ty;
            if (dLat < dLon) {
                tx = lon + dLat / dLon * 0.1 * du;
                ty = lat + 0.1 * dv;
            } else {
                tx = lon + 0.1 * du;
                ty = lat + dLon / dLat * 0.1 * dv;
            }
            if (!map->project(tx, ty))
                continue;
            dx = tx - x[i];
            dy = ty - y[i];
        }
        const double angle = directionAngle(0, 0, dx, dy, 1000, 1000);
        const double arrowColor = color == -2 ? palette.valueToIndex(values[i]) : color;
        drawArrows(painter, writer, &x[i], &y[i], 1, &length, &angle, 1.0, arrowColor,
                   widthIndex, styleIndex);
    }
}

void RWindow::drawDataMarks(QPainter *painter, RPostScriptWriter *writer, int n, double *x,
                            double *y, double *values, const bool *flags, double dotSize,
                            double fillColor, double lineColor, bool select, bool validOnly,
                            RProgress *progress, bool clip)
{
    if (!x || !y)
        n = 0;
    const bool byValue = fillColor == -2;
    const bool filled = fillColor > -1;
    const auto visible = [&](int i) {
        if (x[i] == CurvesMissing || y[i] == CurvesMissing || !takes(flags, i, select))
            return false;
        double dataX = x[i], dataY = y[i];
        return projector && projector->unproject(dataX, dataY) &&
               projector->isInside(dataX, dataY, 0.0, 0.0);
    };

    if (writer) {
        writer->beginGroup("DataMarks", true);
        if (clip)
            writeClipPath(writer, nullptr);
        writer->setColor(palette.colorAt(fillColor));
        writer->printf("/d { %5.3f dotr } bind def /fill? true def 0.01 smul setlinewidth\n",
                       1.15 * dotSize);
    }

    {
        RClipGuard guard(this, painter, clip);
        const bool painting = painter && n > 0;
        const size_t capacity = painting ? size_t(std::min(n, MarkBatchPoints)) : 0;
        std::vector<double> batchX(capacity), batchY(capacity);
        size_t batched = 0;
        const auto flush = [&] {
            if (batched > 0 && filled)
                drawDotSymbols(painter, batchX.data(), batchY.data(), int(batched), dotSize,
                               lineColor, 0, 0, fillColor);
            batched = 0;
        };

        // Dots in the colours of their values: the layer takes those it can,
        // the others are painted one by one after what it holds.
        std::unique_ptr<RDotLayer> layer;
        const int diameter = dotDiameter(dotSize);
        if (painting && byValue && n >= MarkLayerPoints && isDotFillOnly(0, lineColor, 0))
            layer = dotLayer(painter, diameter);
        // PostScript dots take whole palette entries; a run of one entry
        // needs its colour once, and each entry's line is made once.
        int writtenEntry = -1;
        std::vector<QByteArray> entryLines(writer && byValue ? RColorPalette::MaxColors : 0);
        MarkText text(writer);

        PointProgress steps(progress, n);
        for (int i = 0; i < n; ++i) {
            if (steps.cancelledAt(i))
                break;
            if (!visible(i))
                continue;
            const bool valid = hasValue(values, i);
            if (byValue) {
                if (!valid)
                    continue;
                const double index = palette.valueToIndex(values[i]);
                if (painting) {
                    const int px = toPixelX(x[i]), py = toPixelY(y[i]);
                    const QColor color = palette.colorAt(index);
                    if (!layer || !layer->add(px, py, color.rgba())) {
                        if (layer)
                            layer->flush();
                        drawDotSymbols(painter, &x[i], &y[i], 1, dotSize, lineColor, 0, 0, index);
                    }
                }
                if (writer) {
                    const int entry = static_cast<int>(index);
                    if (entry != writtenEntry) {
                        if (entry >= 0 && entry < int(entryLines.size())) {
                            QByteArray &line = entryLines[size_t(entry)];
                            if (line.isEmpty())
                                line = RPostScriptWriter::colorLine(palette.colorAt(entry));
                            text.append(line);
                        } else {
                            text.append(RPostScriptWriter::colorLine(palette.colorAt(entry)));
                        }
                    }
                    writtenEntry = entry;
                    text.appendMark(toPsX(x[i]), toPsY(y[i]));
                }
                continue;
            }
            if (validOnly && !valid)
                continue;
            if (painting) {
                batchX[batched] = x[i];
                batchY[batched] = y[i];
                if (++batched == capacity)
                    flush();
            }
            if (writer && filled)
                text.appendMark(toPsX(x[i]), toPsY(y[i]));
        }
        text.flush();
        if (painting)
            flush();
    }

    if (writer) {
        writer->write("0 setgray thin_line /fill? false def\n");
        writer->endGroup("DataMarks", true);
    }
}

void RWindow::drawDataNumbers(QPainter *painter, RPostScriptWriter *writer, int n, double *x,
                              double *y, double *values, const bool *flags, double fontSize,
                              double color, int decimals, bool select, RProgress *progress)
{
    if (!x || !y || !values)
        n = 0;
    if (writer) {
        writer->beginGroup("DataNumbers", true);
        if (clippedToFrame)
            writeClipPath(writer, nullptr);
    }
    PointProgress steps(progress, n);
    for (int i = 0; i < n; ++i) {
        if (steps.cancelledAt(i))
            break;
        if (!isInsidePlot(x[i], y[i]) || !hasValue(values, i) || !takes(flags, i, select))
            continue;
        const QString text = QStringLiteral("%1").arg(values[i], 0, 'f', decimals);
        const double textColor = color == -2 ? palette.valueToIndex(values[i]) : color;
        drawText(painter, writer, text, x[i], y[i], 0, fontSize, RTextAlignment(0), textColor, -1,
                 -1, -1, 0);
    }
    if (writer)
        writer->endGroup("DataNumbers", true);
}

void RWindow::drawSizedDots(QPainter *painter, RPostScriptWriter *writer, int n, double *x,
                            double *y, double *values, const bool *flags, double size,
                            double fillColor, double lineColor, int widthIndex, bool select,
                            RProgress *progress)
{
    if (!x || !y || !values)
        n = 0;
    if (writer) {
        writer->beginGroup("DataSizedDots", true);
        if (clippedToFrame)
            writeClipPath(writer, nullptr);
        writePsLineWidth(writer, widthIndex);
    }
    const double rangeEnd = palette.rangeMax();
    // As on the screen, "no colour" neither fills nor outlines a dot.
    const bool filled = fillColor > -1;
    const bool outlined = widthIndex >= 0 && lineColor > -1;
    PointProgress steps(progress, n);
    for (int i = 0; i < n; ++i) {
        if (steps.cancelledAt(i))
            break;
        if (!isInsidePlot(x[i], y[i]) || !hasValue(values, i) || !(values[i] > 0) ||
            !takes(flags, i, select))
            continue;
        const double r = std::sqrt(std::fabs(values[i] / rangeEnd)) * size;
        // A range ending at 0 gives no scale: such dots would be unbounded.
        if (!(r > 0) || !std::isfinite(r))
            continue;
        if (painter)
            drawDotSymbols(painter, &x[i], &y[i], 1, r, lineColor, widthIndex, 0, fillColor);
        if (writer) {
            const int px = toPsX(x[i]), py = toPsY(y[i]);
            if (filled) {
                writer->setColor(palette.colorAt(fillColor));
                writer->printf("/fill? true def\n%d %d %g dotr\n", px, py, 1.15 * r);
            }
            if (outlined) {
                writer->setColor(palette.colorAt(lineColor));
                writer->printf("/fill? false def\n%d %d %g dotr\n", px, py, 1.15 * r);
            }
        }
    }
    if (writer)
        writer->endGroup("DataSizedDots", true);
}

void RWindow::drawErrorBars(QPainter *painter, RPostScriptWriter *, int n, double *x, double *y,
                            const float *xError, const float *yError, double color,
                            int widthIndex, int styleIndex)
{
    if (!painter || !x || !y || (!xError && !yError) || n < 2)
        return;
    painter->setPen(QPen(palette.colorAt(color), penWidthPixels(widthIndex),
                         curvesPenStyleOf(styleIndex), Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    for (int i = 0; i < n; ++i) {
        if (x[i] == CurvesMissing || y[i] == CurvesMissing)
            continue;
        if (xError && !isMissing(xError[i])) {
            const double e = xError[i];
            const int py = toPixelY(y[i]);
            painter->drawLine(toPixelX(x[i] - e), py, toPixelX(x[i] + e), py);
        }
        if (yError && !isMissing(yError[i])) {
            const double e = yError[i];
            const int px = toPixelX(x[i]);
            painter->drawLine(px, toPixelY(y[i] - e), px, toPixelY(y[i] + e));
        }
    }
}

namespace {

// How far a frame label stands off its anchor, in pixels: a share of the
// window size within 0.03..0.1 cm, and a quarter more.
double labelOffsetPixels(const RWindow &w)
{
    const double cm =
        std::max(0.03, std::min(0.1, 0.00325 * (w.placeWidth + w.placeHeight)));
    return w.xPixelsPerCm * cm * 1.25;
}

} // namespace

void RWindow::drawLatitudeLabel(QPainter *painter, RPostScriptWriter *writer, double lon,
                                double lat, RTextAlignment alignment, double color,
                                double fontSize)
{
    const RGeographicMap *map = geographicMap();
    if (!map)
        return;
    const double size = fontSize > 0 ? fontSize : this->fontSize();
    double px = lon, py = lat;
    double qx = lon + 0.01 * (map->lonMax() - map->lonMin()), qy = lat;
    map->project(px, py);
    map->project(qx, qy);
    double angle = directionAngle(px, py, qx, qy, 1, 1);
    // A parallel running right to left would put the text upside down.
    if (angle > 90 && angle < 270) {
        angle += 180;
        if (alignment.code() == 7)
            alignment.setCode(8);
        else if (alignment.code() == 8)
            alignment.setCode(7);
    }
    if (angle > 360)
        angle -= 360;

    double ax = px, ay = py;
    if (alignment.code() == 7 || alignment.code() == 8) {
        const double d = labelOffsetPixels(*this) * (alignment.code() == 8 ? -1 : 1);
        const double theta = angle * CurvesPi / 180.0;
        ax = px - std::trunc(std::cos(theta) * d) / xPixelsPerUnit;
        ay = py + std::trunc(std::sin(theta) * d) / yPixelsPerUnit;
    }

    if (painter)
        drawText(painter, nullptr, latitudeLabel(lat, false, 3), ax, ay, angle, size, alignment,
                 color, -1, -1, -1, 0);
    if (writer) {
        writer->setColor(palette.colorAt(color));
        writer->printf("/lorg %d def %g SetMyFont\n", alignment.code(), size);
        writer->printf("/labl [(%s)] def\n%g  %d %d rotlabl\n",
                       latitudeLabel(lat, true, 3).toLatin1().constData(), angle, toPsX(ax),
                       toPsY(ay));
    }
}

void RWindow::drawLongitudeLabel(QPainter *painter, RPostScriptWriter *writer, double lon,
                                 double lat, RTextAlignment alignment, double color,
                                 double fontSize)
{
    const RGeographicMap *map = geographicMap();
    if (!map)
        return;
    const double size = fontSize > 0 ? fontSize : this->fontSize();
    const double delta = 0.01 * (map->lonMax() - map->lonMin());
    double px = lon - delta, py = lat;
    double qx = lon + delta, qy = lat;
    map->project(px, py);
    map->project(qx, qy);
    double angle = directionAngle(px, py, qx, qy, 1, 1);
    // Where the parallel runs right to left on the page (the top of a polar
    // map, 180 degrees), the text is turned round so that it reads upright;
    // exchanging bottom and top keeps it on the same side of the parallel.
    if (angle > 90 && angle < 270) {
        angle += 180;
        if (alignment.code() == 1)
            alignment.setCode(2);
        else if (alignment.code() == 2)
            alignment.setCode(1);
    }
    if (angle > 360)
        angle -= 360;

    double ax = lon, ay = lat;
    map->project(ax, ay);
    if (alignment.code() == 1 || alignment.code() == 2) {
        const double d = labelOffsetPixels(*this) * (alignment.code() == 2 ? -1 : 1);
        const double theta = angle * CurvesPi / 180.0;
        ax += std::trunc(std::sin(theta) * d) / xPixelsPerUnit;
        ay += std::trunc(std::cos(theta) * d) / yPixelsPerUnit;
    }

    if (painter)
        drawText(painter, nullptr, longitudeLabel(lon, false, 3, true), ax, ay, angle, size,
                 alignment, color, -1, -1, -1, 0);
    if (writer) {
        writer->setColor(palette.colorAt(color));
        writer->printf("/lorg %d def %g SetMyFont\n", alignment.code(), size);
        writer->printf("/labl [(%s)] def\n%g  %d %d rotlabl\n",
                       longitudeLabel(lon, true, 3, true).toLatin1().constData(), angle,
                       toPsX(ax), toPsY(ay));
    }
}

void RWindow::drawPageGrid(QPainter *painter, int color)
{
    if (!painter)
        return;
    RClipGuard guard(this, painter, false);
    RAntialiasingGuard antialiasing(painter, false);
    // A canvas of the layout size has page centimetres for axis units.
    RWindow page(this, layoutWidth, layoutHeight);
    const double width = page.placeWidth;
    const double height = page.placeHeight;

    painter->setPen(QPen(palette.colorAt(color), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(Qt::NoBrush);
    // Counted in half centimetres, so that no rounding drift drops the last
    // line.
    for (int k = 1; 0.5 * k <= height; ++k) {
        const int py = page.toPixelY(0.5 * k);
        painter->drawLine(page.toPixelX(0), py, page.toPixelX(width), py);
    }
    for (int k = 1; 0.5 * k <= width; ++k) {
        const int px = page.toPixelX(0.5 * k);
        painter->drawLine(px, page.toPixelY(0), px, page.toPixelY(height));
    }

    page.palette = palette;
    for (int cm = 1; cm <= height; ++cm)
        page.drawText(painter, nullptr, QStringLiteral("%1").arg(double(cm), 0, 'g'), 0.75, cm,
                      0, 8, RTextAlignment(0), color, 15, -1, -1, 0);
    for (int cm = 1; cm <= width; ++cm)
        page.drawText(painter, nullptr, QStringLiteral("%1").arg(double(cm), 0, 'g'), cm, 0.75,
                      0, 8, RTextAlignment(0), color, 15, -1, -1, 0);
}
