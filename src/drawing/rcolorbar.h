#ifndef RCOLORBAR_H
#define RCOLORBAR_H

#include "rtextalignment.h"

#include <QMap>
#include <QPointF>
#include <QRect>
#include <QString>

class QPainter;
class RContourLevel;
class RGeographicMap;
class RPostScriptWriter;
class RWindow;

// The colour key of a window: a strip beside its axis rectangle that shows
// which colour stands for which value, with tick marks, value labels and a
// title. Three forms share the geometry: the continuous bar of the palette's
// value scale with arrow tips in the below- and above-range colours, the
// class bar of the bands between filled contour levels, and the bar of a
// station map's bathymetry and topography layers.
//
// The geometry is in page centimetres: (x, y) is the lower-left corner,
// length runs along the values (up for vertical bars, right for horizontal
// ones) and thickness across them. Every drawing call converts it to the
// window's axis units, so a bar may stand anywhere on the page, also outside
// the axis rectangle; the drawing forms therefore lift the window's frame
// clip for their duration.
class RColorBar
{
public:
    // Where the bar stands relative to the axis rectangle.
    enum Orientation { NoBar = 0, Right = 1, Below = 2, Left = 3, Above = 4 };

    // What the map-layer bar reads of one map layer: its name (for depth
    // layers the depth followed by one character, "6500m"), its line and
    // fill colour codes (-1 none, -2 the group's automatic shade) and its
    // line style and width indices.
    struct MapLayer {
        QString name = QStringLiteral("World");
        int lineColor = -1;
        int fillColor = -2;
        int lineStyle = 0;
        int lineWidth = 0;
    };
    // One layer group in ascending key order: bathymetry keys are minus the
    // depth (the deepest layer first), topography keys the height.
    using MapLayerGroup = QMap<int, MapLayer>;
    // The three groups of a map package that the bar shows. The bar may add
    // the land layer under key 0 of the coastline group.
    struct MapLayerSet {
        MapLayerGroup bathymetry;
        MapLayerGroup coastlines;
        MapLayerGroup topography;
    };
    // Group kinds of a map package, as the automatic shades tell them apart.
    enum LayerGroupKind { BathymetryGroup = 1, CoastlineGroup = 3, TopographyGroup = 5 };

    // A bar of explicit geometry; the title goes to the right.
    RColorBar(RWindow *window, int orientation, double x, double y, double length,
              double thickness);
    // A bar placed beside the window by its orientation; any orientation
    // other than 1..4 gives no geometry and draws nothing.
    RColorBar(RWindow *window, int orientation, bool titleAtLeft);

    // Continuous bar in 199 cells; ticSpacing 1e10 chooses the spacing.
    void draw(QPainter *painter, RPostScriptWriter *writer, double fontSize, double lineColor,
              double ticSpacing);
    // Class bar of the bands between the levels (none: one band).
    void drawClasses(QPainter *painter, RPostScriptWriter *writer,
                     const QMap<double, RContourLevel> *levels, double fontSize,
                     double lineColor);
    // Map-layer bar: one cell per bathymetry layer, the land cell and one
    // cell per topography layer. Without layers nothing is drawn.
    void drawMapLayers(QPainter *painter, RPostScriptWriter *writer, MapLayerSet *layers,
                       bool colorMode, double fontSize, double lineColor);
    // The same bar over the layer groups of the map's package; a land layer
    // the bar makes stays in the map's coastline group. Without a map or a
    // package nothing is drawn.
    void drawMapLayers(QPainter *painter, RPostScriptWriter *writer, RGeographicMap *map,
                       bool colorMode, double fontSize, double lineColor);
    // One cell of the map-layer bar: cell index of count, the layer at
    // indexInGroup of a group of groupSize layers of the given kind.
    void drawLayerCell(QPainter *painter, RPostScriptWriter *writer, int index, int count,
                       const MapLayer &layer, int indexInGroup, int groupSize, int groupKind,
                       int landTopographyCount, double labelSize, double lineColor,
                       bool colorMode);
    void drawTitle(QPainter *painter, RPostScriptWriter *writer, const QString &title,
                   double fontSize, double color);

    // Where the title goes, in axis units, and how it is aligned there.
    void titleAnchor(RTextAlignment *alignment, double *x, double *y) const;
    void geometry(int *horizontal, double *x, double *y, double *length,
                  double *thickness) const;
    // The device pixels of the cells and the arrow tips; empty without
    // geometry.
    QRect deviceRect() const;

    // Palette index of a layer's colour code: the code itself unless it is
    // -2, which gives the automatic shade of the layer in its group.
    static double layerColor(int groupKind, int indexInGroup, int groupSize,
                             int landTopographyCount, int code, bool colorMode);

    RWindow *window() const { return m_window; }
    int orientation() const { return m_orientation; }
    bool isHorizontal() const { return m_horizontal; }
    bool titleAtLeft() const { return m_titleAtLeft; }

private:
    bool hasGeometry() const;
    // The point at a position along the bar and a distance across it from
    // its left (vertical) or bottom (horizontal) side, both cm, in axis
    // units of the window.
    QPointF at(double along, double across) const;
    double labelSize(double fontSize) const;
    RTextAlignment labelAlignment() const;
    void drawLabel(QPainter *painter, RPostScriptWriter *writer, const QString &text,
                   double along, double across, double size, double color);
    void drawCells(QPainter *painter, RPostScriptWriter *writer, double lineColor);
    void drawTicks(QPainter *painter, RPostScriptWriter *writer, double fontSize,
                   double lineColor, double ticSpacing);

    RWindow *m_window = nullptr;
    bool m_titleAtLeft = false;
    int m_orientation = NoBar;
    bool m_horizontal = false;
    double m_x = 0, m_y = 0, m_length = 0, m_thickness = 0;
};

#endif
