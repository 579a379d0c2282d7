#include "rcolorbar.h"

#include "axisticks.h"
#include "plothelpers.h"
#include "rantialiasingguard.h"
#include "rclipguard.h"
#include "rcontourlevel.h"
#include "rgeographicmap.h"
#include "rmappackage.h"
#include "rpostscriptwriter.h"
#include "rwindow.h"

#include <QList>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

constexpr int CellCount = 199;
// Tick marks reach this share of the thickness into the bar.
constexpr double TickShare = 0.2;
// Ten cells beyond the ends lie well outside the palette's tolerance, so the
// tips show the below- and above-range colours.
constexpr double TipValueCells = 10;
constexpr double TipLengthCells = 3;

const char *const BarGroup = "ColorBar";
const char *const MapBarGroup = "MapColorBar";

// Palette indices of the automatic layer shades.
constexpr int BathymetryFirst = RColorPalette::BathymetryStart;
constexpr int BathymetryLast = RColorPalette::BathymetryEnd;
constexpr int LandWithTopography = RColorPalette::LandStart;
constexpr int TopographyFirst = RColorPalette::LandEnd;
constexpr int TopographyLast = RColorPalette::LandStart + 1;

QString valueLabel(double v)
{
    return QString::number(v, 'g', 6);
}

// The number a depth layer's name carries before its last character; none
// for a name such as "Backgrd".
// The lowest pixel row the window has drawn into; a window that has drawn
// nothing yet counts from its axis rectangle.
int drawnBottom(const RWindow &win)
{
    return win.dirtyRect.isValid() ? win.dirtyRect.bottom() : win.plotBottom;
}

bool layerDepthOf(const QString &name, int *depth)
{
    if (name.size() < 2)
        return false;
    bool ok = false;
    *depth = name.left(name.size() - 1).toInt(&ok);
    return ok;
}

} // namespace

RColorBar::RColorBar(RWindow *window, int orientation, double x, double y, double length,
                     double thickness)
    : m_window(window), m_orientation(orientation),
      m_horizontal(orientation == Below || orientation == Above), m_x(x), m_y(y),
      m_length(length), m_thickness(thickness)
{
}

RColorBar::RColorBar(RWindow *window, int orientation, bool titleAtLeft)
    : m_window(window), m_titleAtLeft(titleAtLeft), m_orientation(orientation),
      m_horizontal(orientation == Below || orientation == Above)
{
    if (!hasGeometry())
        return;
    double w, x0, h, y0;
    m_window->getPlacement(&w, &x0, &h, &y0);
    const RWindow &win = *m_window;
    m_thickness = std::max(0.35 / w, 0.03) * w;
    switch (orientation) {
    case Right: {
        const double right =
            (win.plotRight - win.plotLeft) / win.xPixelsPerUnit + win.rangeX0;
        m_x = (right - win.rangeX0) / win.xUnitsPerCm + win.placeX + win.fontSize() / 28.35;
        m_y = y0;
        m_length = h;
        break;
    }
    case Below:
        // Hangs below everything the window has drawn so far.
        m_x = x0 + 0.1 * w;
        m_length = 0.8 * w;
        m_y = y0 + (drawnBottom(win) - win.plotBottom) / (win.yPixelsPerUnit * win.yUnitsPerCm) -
              m_thickness;
        break;
    case Left:
        m_x = x0 - 3.0;
        m_y = y0;
        m_length = h;
        break;
    case Above:
        m_x = x0 + 1.0;
        m_y = y0 + h;
        m_length = w - 2.0;
        break;
    default:
        break;
    }
}

QRect RColorBar::deviceRect() const
{
    if (!hasGeometry() || m_length <= 0 || m_thickness <= 0)
        return QRect();
    const double tip = TipLengthCells * m_length / CellCount;
    const QRectF cells(m_window->toDevice.map(at(-tip, 0)),
                       m_window->toDevice.map(at(m_length + tip, m_thickness)));
    return cells.normalized().toAlignedRect();
}

bool RColorBar::hasGeometry() const
{
    return m_window && m_orientation >= Right && m_orientation <= Above;
}

QPointF RColorBar::at(double along, double across) const
{
    const double cmX = m_horizontal ? m_x + along : m_x + across;
    const double cmY = m_horizontal ? m_y + across : m_y + along;
    return QPointF((cmX - m_window->placeX) * m_window->xUnitsPerCm + m_window->rangeX0,
                   (cmY - m_window->placeY) * m_window->yUnitsPerCm + m_window->rangeY0);
}

double RColorBar::labelSize(double fontSize) const
{
    return std::max(0.9 * fontSize, 5.5);
}

RTextAlignment RColorBar::labelAlignment() const
{
    // Vertical bars carry their labels to the right, horizontal ones below.
    return RTextAlignment(m_horizontal ? 1 : 8);
}

void RColorBar::drawLabel(QPainter *painter, RPostScriptWriter *writer, const QString &text,
                          double along, double across, double size, double color)
{
    const QPointF p = at(along, across);
    m_window->drawText(painter, writer, text, p.x(), p.y(), 0, size, labelAlignment(), color, -1,
                       -1, -1, 0);
}

void RColorBar::draw(QPainter *painter, RPostScriptWriter *writer, double fontSize,
                     double lineColor, double ticSpacing)
{
    if (!hasGeometry())
        return;
    RAntialiasingGuard crisp(painter, false);
    // The bar stands outside the axis rectangle; with the frame clip left in
    // place neither the screen nor PostScript would show it.
    RClipGuard unclipped(m_window, painter, false);
    if (writer)
        writer->beginGroup(BarGroup, false);
    drawCells(painter, writer, lineColor);
    drawTicks(painter, writer, fontSize, lineColor, ticSpacing);
    if (writer)
        writer->endGroup(BarGroup, false);
}

void RColorBar::drawCells(QPainter *painter, RPostScriptWriter *writer, double lineColor)
{
    const RColorPalette &palette = m_window->palette;
    const double min = palette.rangeMin(), max = palette.rangeMax();
    const double d = m_length / CellCount;
    const double dv = (max - min) / CellCount;
    for (int i = 0; i < CellCount; ++i) {
        const double c = palette.valueToIndex(min + i * dv);
        const QPointF a = at(i * d, 0), b = at((i + 1) * d, m_thickness);
        m_window->drawRectangle(painter, writer, a.x(), a.y(), b.x(), b.y(), c, c, 0, 0);
    }

    const double middle = m_thickness / 2;
    const double tip = TipLengthCells * d;
    QPolygonF low, high;
    low << at(0, 0) << at(-tip, middle) << at(0, m_thickness);
    high << at(m_length, m_thickness) << at(m_length + tip, middle) << at(m_length, 0);
    m_window->drawPolygon(painter, writer, low, palette.valueToIndex(min - TipValueCells * dv),
                          -1, -1, 0);
    m_window->drawPolygon(painter, writer, high,
                          palette.valueToIndex(max + TipValueCells * dv), -1, -1, 0);

    QPolygonF outline = low + high;
    outline << low.first();
    m_window->drawPolygon(painter, writer, outline, -1, lineColor, 0, 0);
}

void RColorBar::drawTicks(QPainter *painter, RPostScriptWriter *writer, double fontSize,
                          double lineColor, double ticSpacing)
{
    const RColorPalette &palette = m_window->palette;
    const double min = palette.rangeMin(), max = palette.rangeMax();
    const double span = max - min;
    // A palette without a usable range has no value to put a tick at; a
    // reversed one is ticked like any other.
    if (span == 0 || !std::isfinite(span))
        return;

    double s = ticSpacing;
    if (s == 1e10) {
        double first, minor, major;
        int firstIndex, lastIndex;
        axisTicks(min, max, m_length, -2, first, minor, major, firstIndex, lastIndex);
        s = major;
        if (m_horizontal && span / s < 6)
            s = adjustTickSpacing(min, max, s / 2, m_length, 1.0);
    }
    QList<double> values;
    tickValues(values, min, max, s, 0);

    const double size = labelSize(fontSize);
    const double mark = TickShare * m_thickness;
    for (const double v : values) {
        const double f = (v - min) / span;
        const double p = f * m_length;
        if (f >= 0 && f <= 1) {
            const QPointF a0 = at(p, 0), a1 = at(p, mark);
            const QPointF b0 = at(p, m_thickness), b1 = at(p, m_thickness - mark);
            m_window->drawLine(painter, writer, a0.x(), a0.y(), a1.x(), a1.y(), lineColor, 1, 0);
            m_window->drawLine(painter, writer, b0.x(), b0.y(), b1.x(), b1.y(), lineColor, 1, 0);
        }
        drawLabel(painter, writer, valueLabel(v), p,
                  m_horizontal ? -0.1 * m_thickness : 1.1 * m_thickness, size, lineColor);
    }
}

void RColorBar::drawClasses(QPainter *painter, RPostScriptWriter *writer,
                            const QMap<double, RContourLevel> *levels, double fontSize,
                            double lineColor)
{
    if (!hasGeometry())
        return;
    RAntialiasingGuard crisp(painter, false);
    RClipGuard unclipped(m_window, painter, false);
    const RColorPalette &palette = m_window->palette;
    const double min = palette.rangeMin(), max = palette.rangeMax();
    const double size = labelSize(fontSize);
    if (writer)
        writer->beginGroup(BarGroup, false);

    const auto band = [&](double from, double to, double fill) {
        const QPointF a = at(from * m_length, 0), b = at(to * m_length, m_thickness);
        m_window->drawRectangle(painter, writer, a.x(), a.y(), b.x(), b.y(), fill, lineColor, 0,
                                0);
    };
    double pf = 0;
    double pc = palette.valueToIndex(min);
    if (levels) {
        for (auto it = levels->cbegin(); it != levels->cend(); ++it) {
            const double v = it.key();
            const double k = it.value().fillColor;
            const double f = (v - min) / (max - min);
            // A level without fill neither ends a band nor gets a label.
            if (std::trunc(k) == RContourLevel::NoColor || !(f >= -0.01 && f <= 1.01))
                continue;
            band(pf, f, pc);
            drawLabel(painter, writer, valueLabel(v), f * m_length,
                      m_horizontal ? -0.1 * m_thickness : 1.1 * m_thickness, size, lineColor);
            pf = f;
            pc = std::trunc(k) == RContourLevel::LevelColor ? palette.valueToIndex(v) : k;
        }
    }
    if (pf < 1)
        band(pf, 1, pc);
    band(0, 1, -1);

    if (writer)
        writer->endGroup(BarGroup, false);
}

double RColorBar::layerColor(int groupKind, int indexInGroup, int groupSize,
                             int landTopographyCount, int code, bool colorMode)
{
    if (code != -2)
        return code;
    switch (groupKind) {
    case BathymetryGroup:
        return layerColorIndex(indexInGroup, groupSize, BathymetryFirst, BathymetryLast,
                               colorMode);
    case CoastlineGroup:
        return landTopographyCount > 0 ? LandWithTopography : RColorPalette::LandGrey;
    case TopographyGroup:
        return layerColorIndex(indexInGroup, groupSize, TopographyFirst, TopographyLast, true);
    default:
        return -1;
    }
}

void RColorBar::drawMapLayers(QPainter *painter, RPostScriptWriter *writer, MapLayerSet *layers,
                              bool colorMode, double fontSize, double lineColor)
{
    if (!hasGeometry() || !layers)
        return;
    const int nb = layers->bathymetry.size();
    const int nt = layers->topography.size();
    const int n = nb + nt + (nt > 0 ? 1 : 0);
    if (n == 0)
        return;
    RAntialiasingGuard crisp(painter, false);
    RClipGuard unclipped(m_window, painter, false);
    // Many cells leave little room between their labels.
    const double size = labelSize(fontSize) * (n > 16 ? 0.75 : 1.0);
    if (writer)
        writer->beginGroup(MapBarGroup, false);

    int cell = 0;
    for (const MapLayer &layer : layers->bathymetry) {
        drawLayerCell(painter, writer, cell, n, layer, cell, nb, BathymetryGroup, 0, size,
                      lineColor, colorMode);
        ++cell;
    }
    if (nt > 0) {
        // The land cell stands for the coastline layer at key 0, which the
        // map keeps once the bar has made it.
        if (!layers->coastlines.contains(0))
            layers->coastlines.insert(0, MapLayer());
        const MapLayerGroup &coast = layers->coastlines;
        const int landIndex = static_cast<int>(std::distance(coast.cbegin(), coast.find(0)));
        drawLayerCell(painter, writer, cell++, n, coast.value(0), landIndex, coast.size(),
                      CoastlineGroup, nt, size, lineColor, colorMode);
        int k = 0;
        for (const MapLayer &layer : layers->topography)
            drawLayerCell(painter, writer, cell++, n, layer, k++, nt, TopographyGroup, 0, size,
                          lineColor, colorMode);
    }

    if (writer)
        writer->endGroup(MapBarGroup, false);
}

namespace {

RColorBar::MapLayerGroup barLayers(const RMapLayerGroup &group)
{
    RColorBar::MapLayerGroup layers;
    for (auto it = group.layers.cbegin(); it != group.layers.cend(); ++it) {
        const RMapLayer &l = it.value();
        RColorBar::MapLayer layer;
        layer.name = l.name;
        layer.lineColor = l.lineColor;
        layer.fillColor = l.fillColor;
        layer.lineStyle = l.lineStyle;
        layer.lineWidth = l.lineWidth;
        layers.insert(it.key(), layer);
    }
    return layers;
}

} // namespace

void RColorBar::drawMapLayers(QPainter *painter, RPostScriptWriter *writer, RGeographicMap *map,
                              bool colorMode, double fontSize, double lineColor)
{
    RMapPackage *package = map ? map->package() : nullptr;
    if (!package)
        return;
    MapLayerSet layers;
    layers.bathymetry = barLayers(package->group(RMapPackage::OceanBathymetry));
    layers.coastlines = barLayers(package->group(RMapPackage::Coastlines));
    layers.topography = barLayers(package->group(RMapPackage::LandTopography));
    RMapLayerGroup &coast = package->group(RMapPackage::Coastlines);
    const bool hadLand = coast.layers.contains(0);
    drawMapLayers(painter, writer, &layers, colorMode, fontSize, lineColor);
    // The land cell's layer is the map's from now on, as the layer
    // dialogs then show and the drawing uses it.
    if (!hadLand && layers.coastlines.contains(0)) {
        const MapLayer &land = layers.coastlines.value(0);
        coast.insertLayer(0, RMapLayer(land.name, land.lineColor, land.fillColor,
                                       land.lineStyle, land.lineWidth));
    }
}

void RColorBar::drawLayerCell(QPainter *painter, RPostScriptWriter *writer, int index, int count,
                              const MapLayer &layer, int indexInGroup, int groupSize,
                              int groupKind, int landTopographyCount, double labelSize,
                              double lineColor, bool colorMode)
{
    if (!hasGeometry() || count <= 0)
        return;
    const double c = m_length / count;
    const double start = index * c;
    const double fill = layerColor(groupKind, indexInGroup, groupSize, landTopographyCount,
                                   layer.fillColor, colorMode);
    const double line = layerColor(groupKind, indexInGroup, groupSize, landTopographyCount,
                                   layer.lineColor, colorMode);
    const QPointF a = at(start, 0), b = at(start + c, m_thickness);
    m_window->drawRectangle(painter, writer, a.x(), a.y(), b.x(), b.y(), fill, lineColor, 0, 0);
    if (line > -1) {
        const QPointF p0 = at(start, -TickShare * m_thickness);
        const QPointF p1 = at(start, (1 + TickShare) * m_thickness);
        m_window->drawLine(painter, writer, p0.x(), p0.y(), p1.x(), p1.y(), line,
                           layer.lineWidth, layer.lineStyle);
    }
    int depth = 0;
    if (layerDepthOf(layer.name, &depth))
        drawLabel(painter, writer, QStringLiteral("%1 m").arg(depth), start,
                  m_horizontal ? -0.2 * m_thickness : 1.2 * m_thickness, labelSize, lineColor);
}

void RColorBar::titleAnchor(RTextAlignment *alignment, double *x, double *y) const
{
    if (!m_window)
        return;
    const RWindow &win = *m_window;
    if (m_orientation == Below) {
        alignment->setCode(1);
        *x = at(m_length / 2, 0).x();
        // The dirty rectangle already holds the bar's labels by now.
        *y = (drawnBottom(win) - 0.175 * win.yPixelsPerCm - win.plotBottom) /
                 win.yPixelsPerUnit +
             win.rangeY0;
        return;
    }
    alignment->setCode(m_titleAtLeft ? 6 : 4);
    *x = m_titleAtLeft ? win.rangeX0 : win.rangeX1;
    *y = win.rangeY1 + 0.2 * win.yUnitsPerCm;
}

void RColorBar::drawTitle(QPainter *painter, RPostScriptWriter *writer, const QString &title,
                          double fontSize, double color)
{
    if (!m_window)
        return;
    RTextAlignment alignment;
    double x = 0, y = 0;
    titleAnchor(&alignment, &x, &y);
    m_window->drawText(painter, writer, title, x, y, 0, fontSize, alignment, color, -1, -1, -1,
                       0);
}

void RColorBar::geometry(int *horizontal, double *x, double *y, double *length,
                         double *thickness) const
{
    *horizontal = m_horizontal ? 1 : 0;
    *x = m_x;
    *y = m_y;
    *length = m_length;
    *thickness = m_thickness;
}
