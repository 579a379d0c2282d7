#ifndef RWINDOW_H
#define RWINDOW_H

#include "huxstatus.h"
#include "rcolorpalette.h"
#include "rtextalignment.h"

#include <QList>
#include <QMap>
#include <QTransform>
#include <QPoint>
#include <QPolygon>
#include <QPolygonF>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPaintDevice;
class QPainter;
class QPixmap;
class RBox;
class RContourLabel;
class RContourLevel;
class RContourTracer;
class RDotLayer;
class RDateTime;
class REstimator;
class RGeographicMap;
class RGObject;
class RLegend;
class RPolyline;
class RPostScriptWriter;
class RProgress;
class RProjector;
class RUnitArrow;
class RUnitDot;
struct RGObjectId;
struct RTextBox;

// The common base of every drawable region: the canvas window of a view (the
// whole page), the station map, the data windows and the small stand-alone
// plots drawn straight into a widget or an image. It holds what a drawing
// routine needs to turn a data value into a device pixel and into a
// PostScript coordinate: the placement on the page in centimetres, the axis
// transform, the device scale, the pixel plot rectangle and the matrix
// derived from them; beside the geometry the window's palette, its label
// font rules, tick settings, graphics objects with the legend boxes and
// scratch buffers for the drawing routines.
//
// Units: page geometry in cm, origin at the lower left of the device, y up.
// Axis units are values after the axis transform (data values on linear
// axes, log10 on logarithmic ones, 0..1 on stretched ones, projected
// coordinates on maps). Device pixels have their origin at the upper left,
// y down. A window's PostScript coordinates are whole hundredths of a cm
// from the lower left corner of its axis rectangle. Every conversion of a
// double to a pixel or PostScript integer truncates toward zero; pixels are
// clamped to -10000..10000.
//
// The fields are public as the drawing routines of many files read them;
// change them only through the setters, which keep the transforms in step.
class RWindow
{
public:
    // Canvas of a given pixel size: placement and axes cover the page, so
    // its axis units are centimetres.
    RWindow(RWindow *owner, int deviceWidth, int deviceHeight);
    // Linear axes with the given ranges, placed at (x, y) with the given
    // size in cm on a paint device (none: 0 x 0).
    RWindow(RWindow *owner, double xMin, double xMax, double width, double x, double yMin,
            double yMax, double height, double y, QPaintDevice *device);
    // The same on the painter's device.
    RWindow(RWindow *owner, double xMin, double xMax, double width, double x, double yMin,
            double yMax, double height, double y, QPainter *painter);
    // Canvas covering a paint device.
    RWindow(RWindow *owner, QPaintDevice *device);
    // Map window: the map is installed and the effective placement derived
    // from the nominal one by the map layout.
    RWindow(RWindow *owner, RProjector *map, double width, double x, double height, double y,
            QPaintDevice *device);
    ~RWindow();
    RWindow(const RWindow &) = delete;
    RWindow &operator=(const RWindow &) = delete;

    // Placement and range.
    bool setNominalPlacement(double width, double x, double height, double y);
    int setPlacement(double width, double x, double height, double y, bool nominal);
    void getPlacement(double *width, double *x, double *height, double *y) const;
    void getNominalPlacement(double *width, double *x, double *height, double *y) const;
    bool hasSamePlacement(const RWindow *other, double tolerance) const;
    bool setAxisRanges(double xMin, double xMax, double yMin, double yMax, int xType, int yType);
    bool setRange(double xMin, double xMax, double yMin, double yMax);
    bool setProjectedRange(double x0, double x1, double y0, double y1);
    bool setMapProjector(RProjector *map);
    void updateMapPlacement();
    // The width in centimetres that the latitude labels of a rectangular
    // map of the given size take left of its axis rectangle; 0 for other
    // maps.
    double latitudeLabelRoom(double width, double height) const;
    void getAxisRange(double *x0, double *x1, double *y0, double *y1) const;
    void getDataRange(double *x0, double *x1, double *y0, double *y1, bool toFrame) const;
    void axisValueRange(int axis, double *lo, double *hi) const;
    // The projector when it is a geographic map (axis type 100), else none.
    RGeographicMap *geographicMap() const;
    bool isMap() const;

    // Device, fonts and ticks.
    void setDeviceSize(int width, int height, bool fixedLayout);
    double fontSize() const;
    double fixedFontSize() const { return m_fixedFontSize; }
    int setFixedFontSize(double size);
    double fontScaleFactor() const { return m_fontScaleFactor; }
    int setFontScaleFactor(double factor);
    double boxScaleFactor() const { return m_boxScaleFactor; }
    int setBoxScaleFactor(double factor);
    void getTicSettings(int axis, int *mode, double *spacing, double *longSpacing) const;
    int setTicSettings(int axis, int mode, double spacing, double longSpacing);
    int sizeClass() const;
    int highlightPenWidth() const;

    // Conversions.
    bool isInsidePlot(double x, double y) const;
    void transformPointsFrom(RWindow *source, double *x, double *y, int n,
                             bool adjustLongitudes);
    double lineOffsetY(double points) const;
    void imageSizeForAspect(int n, int *width, int *height) const;
    static QRect scaledRect(QRect r, double f);
    void removeOverlappingLabels(int axis, double fontPoints, double fixedCoordinate,
                                 QList<double> *positions, QStringList *labels, bool rotated);
    // Axis units to a clamped device pixel and to a PostScript coordinate.
    int toPixelX(double u) const;
    int toPixelY(double v) const;
    int toPsX(double u) const;
    int toPsY(double v) const;

    // Graphics objects and legend boxes (rwindowgobjects.cpp).
    void createLegendBoxes();
    RLegend *legendObject(int entries);
    RLegend *updateLegend();
    // Where a box dxCm right of and dyCm above this window's lower left corner is anchored.
    void boxAnchorAt(double dxCm, double dyCm, double *x, double *y);
    void drawGraphicsObjects(QPainter *painter, RPostScriptWriter *writer, int layer);
    void eraseGraphicsObjects(QPainter *painter, int layer, QPixmap *scratch, RWindow *w);
    void preparePreviews(QPixmap *target);
    void resetSavedAreas();
    RGObject *graphicsObjectOfType(int type) const;
    RGObject *pickedGraphicsObject(const RGObjectId &id) const;
    void unitedBoundingRect(QRect *out) const;
    int deleteGraphicsObjects(int which);
    void copyGraphicsObjectsFrom(RWindow *source);
    void bandOutline(double *x, double *y, int n, QPolygon *out, double halfWidth, double *dx,
                     double *dy);
    void collectPicks(QPoint pixel, int windowIndex, int appStatus, int *windowHit,
                      QList<RGObjectId> *picks);
    void collectPickedObjects(QPoint pixel, int layer, int windowIndex,
                              QList<RGObjectId> *picks);
    void addDirtyRect(QRect r, double margin, bool unite);
    void setDirtyRect(bool toFrame);

    // Drawing styles, pens and PostScript set-up (rwindowstyles.cpp).
    static QString lineStyleName(int index);
    static QString lineWidthName(int index);
    int penWidthPixels(int widthIndex) const;
    // With a writer, the status of the PostScript lines: the first write
    // error, if any.
    HUX::Status setLineAttributes(QPainter *painter, RPostScriptWriter *writer, double color,
                                  int widthIndex, int styleIndex);
    HUX::Status setFillColor(QPainter *painter, RPostScriptWriter *writer, double color,
                             bool noPen);
    void setBrushAndPen(QPainter *painter, const RColorPalette *palette, double fill,
                        double line, double widthMm, int styleIndex);
    void setBrushAndPenByIndex(QPainter *painter, const RColorPalette *palette, double fill,
                               double line, int widthIndex, int styleIndex);
    static HUX::Status writePsLineStyle(RPostScriptWriter *writer, int styleIndex);
    static HUX::Status writePsLineWidth(RPostScriptWriter *writer, int widthIndex);
    HUX::Status writePsUserSystem(RPostScriptWriter *writer, bool hundredths);
    HUX::Status beginPostScript(RPostScriptWriter *writer);

    // Window text and window stamp (rwindowtext.cpp).
    void drawText(QPainter *painter, RPostScriptWriter *writer, const QString &text, double x,
                  double y, double angle, double size, RTextAlignment alignment,
                  double textColor, double fillColor, double frameColor, int frameWidth,
                  int frameStyle, RTextBox *box = nullptr);
    void drawWindowStamp(QPainter *painter, RPostScriptWriter *writer, const QString &text,
                         double size, double color);

    // Window background, clip paths and arrows (rwindowbackground.cpp).
    int framePolygon(QPolygonF *out) const;
    void framePolygonPixels(QPolygon *out) const;
    void setPainterClip(QPainter *painter, int frameColor, int frameWidth);
    void resetPainterClip(QPainter *painter);
    void writeClipPath(RPostScriptWriter *writer, const QPolygonF *extra);
    void drawWindowBackground(QPainter *painter, RPostScriptWriter *writer, double color);
    void drawBackgroundRect(QPainter *painter, RPostScriptWriter *writer, bool toFrame,
                            double color, int widthIndex);
    void drawFrameOutline(QPainter *painter, RPostScriptWriter *writer, double color,
                          int widthIndex);
    void drawLine(QPainter *painter, RPostScriptWriter *writer, double x0, double y0, double x1,
                  double y1, double color, int widthIndex, int styleIndex);
    void drawArrows(QPainter *painter, RPostScriptWriter *writer, const double *x,
                    const double *y, int n, const double *magnitude, const double *angle,
                    double scale, double color, int widthIndex, int styleIndex);
    void drawArrowHead(QPainter *painter, RPostScriptWriter *writer, double x, double y,
                       double length, double angle, double color, int widthIndex,
                       int styleIndex);

    // Polygons, rectangles and shaded fields (rwindowpolygons.cpp).
    void drawPolygon(QPainter *painter, RPostScriptWriter *writer, QPolygonF polygon,
                     double fillColor, double lineColor, int lineWidth, int lineStyle);
    void drawPolygonXY(QPainter *painter, RPostScriptWriter *writer, const double *x,
                       const double *y, int n, double fillColor, double lineColor,
                       int lineWidth, int lineStyle);
    void drawPolygonPoints(QPainter *painter, RPostScriptWriter *writer, const QPointF *points,
                           int n, double fillColor, double lineColor, int lineWidth,
                           int lineStyle);
    void drawRectangle(QPainter *painter, RPostScriptWriter *writer, double x0, double y0,
                       double x1, double y1, double fillColor, double lineColor, int lineWidth,
                       int lineStyle);
    void drawShadedField(QPainter *painter, RPostScriptWriter *writer, const double *xs, int nx,
                         const double *ys, int ny, const double *values, const float *quality,
                         float qualityLimit, const QPolygonF *clipPolygon);
    void drawErasedField(QPainter *painter, RPostScriptWriter *writer, const double *xs, int nx,
                         const double *ys, int ny, const float *quality, float qualityLimit,
                         double color, const QPolygonF *clipPolygon);

    // Symbols and station marks (rwindowsymbols.cpp).
    // Symbols of one type at every point whose x and y are both present; a
    // negative type or a size of 0 or less draws nothing.
    void drawSymbols(QPainter *painter, RPostScriptWriter *writer, const double *x,
                     const double *y, int n, int type, double size, double lineColor,
                     int lineWidth, int lineStyle, double fillColor);
    // The painter part of symbol type 0, shared with the data marks.
    void drawDotSymbols(QPainter *painter, const double *x, const double *y, int n, double size,
                        double lineColor, int lineWidth, int lineStyle, double fillColor);
    // The dot of drawDotSymbols: its diameter in pixels for a symbol size,
    // its shape at a pixel with the painter's pen and brush, whether the
    // colours make it a fill outlined in its own colour, and the layer that
    // paints many such dots (none where the painter cannot take it).
    int dotDiameter(double size) const;
    static void paintDotShape(QPainter *painter, int px, int py, int d);
    static bool isDotFillOnly(double fillColor, double lineColor, int lineWidth);
    static std::unique_ptr<RDotLayer> dotLayer(QPainter *painter, int d);
    // Map windows only: x and y are longitudes and latitudes, projected in
    // place; a color of -2 colours the stations by their group ids.
    void drawValidStationMarks(QPainter *painter, RPostScriptWriter *writer, int n, double *x,
                               double *y, const int *groupIds, int type, double size,
                               double color, int lineWidth, int lineStyle);
    void drawCrossMark(QPainter *painter, double x, double y, const QColor &color, int penWidth);

    // Contour field, lines and labels (rwindowcontours.cpp).
    // The whole contour layer of a gridded field of nx x ny nodes (rows of
    // nx values, missing nodes -1e10): one tracer per level in key order,
    // filled bands, then the labels, then the lines, which leave the labels
    // free. Nodes equal to a level are moved off it in place. clip further
    // limits the field (axis units); estimator and errorLimit keep labels
    // away from poor estimates.
    void drawContours(QPainter *painter, RPostScriptWriter *writer, const double *x, int nx,
                      const double *y, int ny, double *grid,
                      const QMap<double, RContourLevel> &levels, const QPolygonF *clip,
                      const REstimator *estimator, double errorLimit);
    // Fills every ring of the tracer in the level's fill colour (-2: the
    // colour of the level value). On the screen rings inside rings leave
    // holes; in PostScript each ring is filled on its own.
    void drawContourFieldLevel(QPainter *painter, RPostScriptWriter *writer,
                               const RContourTracer &tracer);
    // Every visible run of every line as an open polyline.
    void drawContourLinesLevel(QPainter *painter, RPostScriptWriter *writer,
                               const RContourTracer &tracer);
    // Draws the labels and takes their boxes out of the painter's clip (and,
    // in PostScript, out of the clip of later strokes), so that the lines
    // drawn next leave gaps at them.
    void drawContourLabels(QPainter *painter, RPostScriptWriter *writer,
                           const QVector<RContourLabel> &labels);

    // Coastline and layer tiles (rwindowcdt.cpp). Map windows only; the
    // caller sets the brush or pen of drawCdtFile and drawCdtTileFiles.
    // The coastline layer of the map's package, filled and/or as lines.
    void drawCdtTiles(QPainter *painter, RPostScriptWriter *writer, bool fill, bool lines);
    // Every record of one CDT file that overlaps the map (a record whose
    // longitudes lie one revolution east is drawn shifted west as well);
    // with a CDI index beside it only the records whose boxes overlap.
    void drawCdtFile(QPainter *painter, RPostScriptWriter *writer, const QString &path,
                     bool filled);
    void drawCdtTileFiles(QPainter *painter, RPostScriptWriter *writer, const QList<int> &tiles,
                          const QString &packageFolder, const QString &fileName, bool filled);
    // One record of count lon/lat pairs, longitudes reduced by lonShift. A
    // filled record must be closed; one that is not is not drawn.
    void drawCdtRecord(QPainter *painter, RPostScriptWriter *writer, const float *lonLat,
                       int count, double lonShift, bool filled);
    // One shaded layer stored per tile as contour line files; a colour of
    // -1 leaves out the fill or the lines.
    void drawCspTiles(QPainter *painter, RPostScriptWriter *writer, const QList<int> &tiles,
                      const QString &packageFolder, const QString &fileName, double fill,
                      double line, int widthIndex, int styleIndex);

    // Map clip path, frame and graticule (rwindowmapframe.cpp). Map windows
    // only.
    // The checkered frame with labels and optionally the graticule; nothing
    // for a frame colour below 0; fontSize 0 or below takes fontSize().
    void drawMapFrame(QPainter *painter, RPostScriptWriter *writer, double frameColor,
                      int frameWidth, bool grid, bool labels, double fontSize);
    // The outline of a projected map (nothing for projection kind 0).
    void drawMapClipPath(QPainter *painter, RPostScriptWriter *writer, double lineColor,
                         int lineWidth, int lineStyle, double fillColor);
    // One meridian or parallel of n points across the map.
    void drawMeridian(QPainter *painter, RPostScriptWriter *writer, double longitude, int n,
                      double lineColor, int lineWidth, int lineStyle);
    void drawParallel(QPainter *painter, RPostScriptWriter *writer, double latitude, int n,
                      double lineColor, int lineWidth, int lineStyle);

    // Map layers and map polygons (rwindowmaplayers.cpp).
    // All layer groups of the map's package in their drawing order; false,
    // and nothing drawn, for a window that is no map. colorMode goes to the
    // automatic layer colours.
    bool drawMapLayers(QPainter *painter, RPostScriptWriter *writer, bool colorMode);
    void drawMapLayerGroup(QPainter *painter, RPostScriptWriter *writer, int group,
                           bool colorMode);
    // Longitude/latitude polygons, with a copy one revolution west where
    // that overlaps a map reaching west of 0.
    void drawMapPolygons(QPainter *painter, RPostScriptWriter *writer,
                         const QList<QPolygonF> &polygons, double lineColor, int lineWidth,
                         int lineStyle, double fillColor);
    // Every visible run of an already projected polyline as an open line.
    void drawPolylineParts(QPainter *painter, RPostScriptWriter *writer,
                           const RPolyline &polyline, double lineColor, int lineWidth,
                           int lineStyle);

    // Curves, data marks, data numbers, sized dots and labels (rwindowcurves.cpp).
    // The point layers take a flag per point and a select switch: a point is
    // drawn when its flag is set and select is on, or its flag is clear and
    // select is off (no flags: every flag clear). A colour of -2 colours each
    // point by its value. With a progress tracker, runs over more than
    // 100000 points report every 100000 points and stop when cancelled.
    // Points whose x or y equals missing are left out of the line, but the
    // symbols are drawn at all n points.
    void drawCurve(QPainter *painter, RPostScriptWriter *writer, double *x, double *y, int n,
                   double missing, int symbolType, double symbolSize, double symbolFill,
                   double lineColor, int widthIndex, int styleIndex);
    // u and v in data units; scale in data units per cm of arrow.
    void drawVectors(QPainter *painter, RPostScriptWriter *writer, int n, double *x, double *y,
                     double *values, const bool *flags, const float *u, const float *v,
                     double scale, double color, int widthIndex, int styleIndex, bool select,
                     RProgress *progress);
    void drawDataMarks(QPainter *painter, RPostScriptWriter *writer, int n, double *x, double *y,
                       double *values, const bool *flags, double dotSize, double fillColor,
                       double lineColor, bool select, bool validOnly, RProgress *progress,
                       bool clip);
    void drawDataNumbers(QPainter *painter, RPostScriptWriter *writer, int n, double *x,
                         double *y, double *values, const bool *flags, double fontSize,
                         double color, int decimals, bool select, RProgress *progress);
    // The dot size grows with the square root of the value over the upper
    // end of the palette range.
    void drawSizedDots(QPainter *painter, RPostScriptWriter *writer, int n, double *x, double *y,
                       double *values, const bool *flags, double size, double fillColor,
                       double lineColor, int widthIndex, bool select, RProgress *progress);
    // Painter only; the errors are half-lengths in axis units.
    void drawErrorBars(QPainter *painter, RPostScriptWriter *writer, int n, double *x, double *y,
                       const float *xError, const float *yError, double color, int widthIndex,
                       int styleIndex);
    // Map windows only: the label of a parallel or a meridian at (lon, lat).
    void drawLatitudeLabel(QPainter *painter, RPostScriptWriter *writer, double lon, double lat,
                           RTextAlignment alignment, double color, double fontSize);
    void drawLongitudeLabel(QPainter *painter, RPostScriptWriter *writer, double lon, double lat,
                            RTextAlignment alignment, double color, double fontSize);
    // The half-centimetre grid of the page behind an edited layout.
    void drawPageGrid(QPainter *painter, int color);

    // Window axes (rwindowaxes.cpp).
    // The horizontal axis at the data value y: axis line, ticks, optional
    // grid lines, up to three label rows, the title below (above for tick
    // mode 2) and a title over the plot. fontPoints 0 or below takes
    // fontSize(); spacings 1e10 are automatic. Returns the extent of the
    // labels and the title beside the axis in cm.
    double drawXAxis(QPainter *painter, RPostScriptWriter *writer, double y, int *labelKind,
                     const QString *title, const QString *topTitle, double minorSpacing,
                     double majorSpacing, double fontPoints, double color, bool grid,
                     const RDateTime *reference, int tickMode);
    // The vertical axis at the data value x, labels upright or turned by 90
    // degrees. Returns the title's distance from the axis in cm, or -1e10
    // without a painter (text widths are then only estimated).
    double drawYAxis(QPainter *painter, RPostScriptWriter *writer, double x, int *labelKind,
                     const QString *title, double minorSpacing, double majorSpacing,
                     double fontPoints, double color, bool grid, const RDateTime *reference,
                     int tickMode, bool rotatedLabels);

    // Field histograms (rwindowfield.cpp).
    // Copies the whole palette (name, value range, stretch, colours and the
    // auto-adjust flag) into the window's own.
    void setPalette(const RColorPalette &source);

    // Fields, in the order the drawing code thinks of them.
    RWindow *owner = nullptr;
    RProjector *projector = nullptr;
    RColorPalette palette;
    double deviceWidthCm = 0, deviceHeightCm = 0;
    int layoutWidth = 1000, layoutHeight = 800;
    int deviceWidth = 0, deviceHeight = 0;
    bool fixedLayout = false;
    bool clippedToFrame = false;
    bool drawn = false;
    double placeX = 0, placeY = 0, placeWidth = 1, placeHeight = 1;
    double nominalX = 0, nominalY = 0, nominalWidth = 1, nominalHeight = 1;
    double rangeX0 = 0, rangeX1 = 1, rangeY0 = 0, rangeY1 = 1;
    int plotLeft = 0, plotRight = 0, plotBottom = 0, plotTop = 0;
    QRect plotRect;
    double xPixelsPerCm = 1, xPixelsPerUnit = 1, xPsUnitsPerUnit = 1, xUnitsPerCm = 1;
    double yPixelsPerCm = 1, yPixelsPerUnit = -1, yPsUnitsPerUnit = 1, yUnitsPerCm = 1;
    QTransform toDevice; // axis units to device pixels
    int ticMode[3] = {1, 1, 1};
    double ticSpacing[3] = {1e10, 1e10, 1e10};
    double longTicSpacing[3] = {1e10, 1e10, 1e10};
    QList<RGObject *> gobjects; // owned
    QRect dirtyRect;
    // Device pixels a data window's colour bar covers with its cells,
    // labels and title; empty when none was drawn. It lies outside the axis
    // rectangle, so the window's saved image must take it.
    QRect colorBarArea;
    RLegend *legend = nullptr;  // owned templates, never drawn
    RUnitArrow *unitArrow = nullptr;
    RUnitDot *unitDot = nullptr;
    // Scratch buffers of the drawing routines, 1500 entries each.
    static constexpr int BufferPoints = 1500;
    std::vector<QPoint> pointBuffer;
    std::vector<int> intBuffer;       // 1500 pairs
    std::vector<double> doubleBuffer; // 1500 pairs

private:
    // The other steps of drawSymbols: the painter's filled shapes (types 1
    // to 4) and line crosses (types 5 to 7), and the PostScript of any type.
    void paintShapeSymbols(QPainter *painter, const double *x, const double *y, int n, int type,
                           double size, double lineColor, int lineWidth, int lineStyle,
                           double fillColor);
    void paintCrossSymbols(QPainter *painter, const double *x, const double *y, int n, int type,
                           double size, double lineColor, int lineWidth, int lineStyle);
    void writePsSymbols(RPostScriptWriter *writer, const double *x, const double *y, int n,
                        int type, double size, double lineColor, int lineWidth, int lineStyle,
                        double fillColor);
    // The parts of the map frame (rwindowmapframe.cpp); t is the width of
    // the frame band in device pixels.
    void drawRectangularMapFrame(QPainter *painter, RPostScriptWriter *writer,
                                 double frameColor, double t, double lonFirst, double lonStep,
                                 double latFirst, double latStep, double fontSize);
    void drawProjectedMapFrame(QPainter *painter, RPostScriptWriter *writer, double frameColor,
                               int frameWidth, double t, double lonFirst, double lonStep,
                               double latFirst, double latStep, double fontSize);
    void drawFrameLongitudeSegment(QPainter *painter, RPostScriptWriter *writer, double lonA,
                                   double lonB, double t, double lineColor, double fillColor);
    void drawFrameLatitudeSegment(QPainter *painter, RPostScriptWriter *writer, double latA,
                                  double latB, double t, double lineColor, double fillColor);
    void drawFrameBandAlongParallel(QPainter *painter, RPostScriptWriter *writer,
                                    double latitude, double lonA, double lonB, double t,
                                    double lineColor, double fillColor);
    void drawFrameBandAlongMeridian(QPainter *painter, RPostScriptWriter *writer,
                                    double longitude, double latA, double latB, double t,
                                    double lineColor, double fillColor);
    void drawFrameBand(QPainter *painter, RPostScriptWriter *writer, const double *lon,
                       const double *lat, double t, double lineColor, double fillColor);
    void drawFrameBoxesLongitude(QPainter *painter, RPostScriptWriter *writer, double lonA,
                                 double lonB, double t, int colorIndex);
    void drawFrameBoxesLatitude(QPainter *painter, RPostScriptWriter *writer, double latA,
                                double latB, double t, int colorIndex);
    // The parts of a coastline record (rwindowcdt.cpp).
    void drawDevicePath(QPainter *painter, const double *xy, int count, bool filled);
    void writeCdtPath(RPostScriptWriter *writer, const float *lonLat, int count,
                      double lonShift, bool filled);

    void initFields();
    void updateTransforms();
    void adoptProjectedRange();
    void createPointBuffers();
    void placeTemplateBox(RBox *box, double cmX, double cmY);

    double m_fixedFontSize = -1;
    double m_fontScaleFactor = 1.0;
    double m_boxScaleFactor = 1.0;
};

// Switches a window and its graphics objects to another device size for one
// drawing (an image, a printer page) and restores the screen layout, the
// box scale, the dirty rectangle and every object's saved area afterwards.
class RWindowStateSaver
{
public:
    // boxScale -1 scales the boxes with the device: deviceFontScale(new
    // width / old width) times the old factor.
    RWindowStateSaver(RWindow *window, int width, int height, double boxScale, bool fixedLayout);
    ~RWindowStateSaver();
    RWindowStateSaver(const RWindowStateSaver &) = delete;
    RWindowStateSaver &operator=(const RWindowStateSaver &) = delete;

private:
    struct ObjectState;
    RWindow *m_window;
    int m_width, m_height;
    bool m_fixedLayout;
    double m_boxScale;
    QRect m_dirtyRect;
    QRect m_colorBarArea;
    QList<ObjectState> *m_objects;
};

#endif
