#ifndef RDATAWINDOW_H
#define RDATAWINDOW_H

#include "huxsamplefilter.h"
#include "huxstatus.h"
#include "rdivajobwindow.h"
#include "rcontourlevel.h"
#include "restimator.h"
#include "rfieldwindow.h"
#include "rgobject.h"
#include "rvarspec.h"
#include "rwindow.h"
#include "rwindowdatabuffer.h"
#include "windowfieldset.h"

#include <QBitArray>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QRegion>
#include <QString>
#include <QVector>

#include <vector>

class QPaintDevice;
class RCollection;
class RAnnotation;
class RColorBar;
class RDateTime;
class HUXVariable;
class RDataWindowView;
class RDivaManager;
class HUXVariable;
class RIsoSurface;
class RIsoSurfaceVar;
class RIsoStationList;
class RPath;
struct RWindowDataCopy;
class RProgress;
class RSection;
class RStation;
class QPoint;

// One plot of a view: samples of the collection against two axis
// variables, optionally coloured by a third, as dots, sized dots, numbers,
// arrows or a gridded field. The scope decides which samples it shows.
//
// The work is redone in five stages, each with a bit in layerFlags: 0 load
// the samples, 1 histograms and ranges, 2 grid set-up, 3 gridding, 4
// repaint. A setter that changes something sets the bits from the first
// stage it invalidates and drops the saved screen area, so that the window
// counts as unpainted. The setters return 0 when nothing changed.
//
// The fields are public as the loading, gridding and drawing code and the
// view's document reader read them; change settings through the setters.
class RDataWindow : public QObject, public RWindow, public RGObject, public RDivaJobWindow
{
    Q_OBJECT

public:
    enum WindowScope { STATION = 0, SCATTER = 1, SECTION = 2, SURFACE = 3, AnyScope = 4 };
    Q_ENUM(WindowScope)

    enum PlotMode {
        ColoredDots = 0,
        QuickGridding = 1,
        WeightedGridding = 2,
        Numbers = 4,
        Arrows = 6,
        DivaGridding = 7,
        SizedDots = 8
    };
    enum { LayerCount = 5 };
    // The estimator's methods of the gridded plot modes.
    enum GriddingMethod { QuickMethod = 0, WeightedMethod = 1, DivaMethod = 2 };

    // The window of the view's "new window" operations. A yVarId of -1
    // takes the collection's primary variable (isosurface variable 1 in a
    // SURFACE window); ids are of kind 2 in SURFACE windows, else kind 1.
    RDataWindow(RDataWindowView *view, RCollection *collection, RProgress *progress,
                QPaintDevice *device, WindowScope scope, double width, double x, double height,
                double y, int xVarId, bool xReversed, int yVarId, bool yReversed, int zVarId,
                bool zReversed);
    // The window of the document readers, a STATION window; the reader
    // applies the remaining settings afterwards.
    RDataWindow(RDataWindowView *view, RCollection *collection, RProgress *progress,
                QPaintDevice *device, double width, double x, double height, double y,
                RVarSpec xVar, RVarSpec yVar, RVarSpec zVar, bool xReversed, bool yReversed,
                bool zReversed);
    // A copy of another window of the same view, moved by (dx, dy) cm (not
    // moved for an overlay), without graphics objects.
    RDataWindow(const RDataWindow *source, RProgress *progress, bool overlay, double dx,
                double dy);
    ~RDataWindow() override;
    RDataWindow(const RDataWindow &) = delete;
    RDataWindow &operator=(const RDataWindow &) = delete;

    void setDefaults(RCollection *collection, WindowScope scope);
    void copySettings(const RDataWindow *source, bool overlay, double dx, double dy);

    // As a graphics object: a window is never cloned, moved or written as
    // graphics-object text.
    void wrapToDomain(const RGeographicMap *map, int mode) override;
    void drawPreview(QPixmap *scratch, RWindow *w) override;
    bool moveToWindow(RWindow *w) override;
    RGObject *clone(RWindow *w) const override;
    RGObject *cloneForWindow(RWindow *w) const override;
    void draw(QPainter *p, RPostScriptWriter *ps, RWindow *w) override;
    // Also forgets that the window was painted.
    void resetSavedArea() override;
    void writeText(FILE *f, RWindow *refWindow) override;
    bool moveBy(int dx, int dy, RWindow *w) override;

    // Layer flags: markForRedraw(k) sets bits k..4 and, for k <= 3 (also
    // -1, which sets none), drops the saved area; clearRedrawFlags(k)
    // clears bits 0..k.
    void markForRedraw(int layer);
    void clearRedrawFlags(int layer) override;
    bool needsLayer(int layer) const;

    // Settings queries.
    void getArrows(int *xVarId, int *yVarId, double *scale, int *color, int *lineWidth,
                   int *lineStyle) const;
    void getArrowVariables(int *xVarId, int *yVarId) const;
    void getAxisFrameSettings(bool *autoLabel, bool *drawGrid, int *axisColor) const;
    void getBackgroundAndHighlight(int *background, int *highlight) const;
    void getBadEstimateHiding(bool *hide, double *maxDistance) const;
    void getDataMark(bool *on, int *color, double *size) const;
    void getDivaSettings(double *signalToNoise, int *nonNegativity, QString *bathymetryFile,
                         double *bathymetryValue, int *useSectionPolygon) const override;
    void getGriddingSettings(bool *drawShaded, bool *autoScaleLengths, bool *isopycnic,
                             double *scaleX, double *scaleY) const;
    void getIsopycnals(bool *draw, double *refPressure, int *color, int *lineWidth,
                       int *lineStyle) const;
    void getLineStyle(int *color, int *width, int *style) const;
    void getSymbol(int *type, int *color, double *size, double *smallSize) const;
    void getOutlierFilter(bool *on, double *p1, double *p2, double *p3) const;

    // Settings changes.
    int setWindowMode(WindowScope scope);
    int setWindowType(int type);
    int setPlotMode(int mode);
    int setSampleFilter(const HUXSampleFilter &filter);
    int setOutlierFilter(bool on, double p1, double p2, double p3);
    int setArrows(int xVarId, int yVarId, double scale, int color, int lineWidth, int lineStyle);
    int setAxisFrameSettings(bool autoLabel, bool drawGrid, int axisColor);
    int setBackgroundAndHighlight(int background, int highlight);
    int setLineStyle(int color, int width, int style);
    int setSymbol(int type, int color, double size, double smallSize);
    int setDataMark(bool on, int color, double size);
    int setBadEstimateHiding(bool hide, double maxDistance);
    int setIsopycnals(bool draw, double refPressure, int color, int lineWidth, int lineStyle);
    // With a map the window shares it; none leaves the levels alone.
    int setContours(const QMap<double, RContourLevel> *levels, bool draw, bool autoCreate);
    int setDivaSettings(double signalToNoise, int nonNegativity, const QString &bathymetryFile,
                        double bathymetryValue, int useSectionPolygon);
    // 1 for a new shading flag, + 2 when the grid must be set up anew.
    int setGriddingSettings(bool drawShaded, bool autoScaleLengths, bool isopycnic,
                            double scaleX, double scaleY);
    // The number of changes: the variable and the reversed flag count one
    // each.
    int setAxisVar(int axis, qint64 varSpec, bool reversed);
    int setAxisVar(int axis, RVarSpec varSpec, bool reversed)
    {
        return setAxisVar(axis, varSpec.toInt64(), reversed);
    }
    // Class-wide; colours outside 0..31 are ignored.
    static void setHighlightColor(int color);
    static int highlightColor();

    // Modes and axes. A window without a z variable draws dots whatever its
    // mode, except arrows: the queries below first fall back to mode 0.
    int currentPlotMode();
    int griddingType();
    bool hasGriddedField();
    static bool isGriddedMode(int mode) { return mode == 1 || mode == 2 || mode == 7; }
    bool isSectionCoordinatePlot() const override;
    bool hasDefaultAxisFrame() const;
    bool hasDefaultLineStyle() const;
    bool hasDefaultSymbol() const;
    RIsoSurfaceVar *isoSurfaceRecord() const;
    // How the z values are coloured: 0 not at all (numbers, sized dots,
    // arrows of one colour, no z axis, no colour bar), 1 by the palette,
    // 2 by the filled contour levels of a gridded field.
    int zColorMode();
    // The statistics dialog's fitted curve (data coordinates) as a polyline
    // in front of the window's graphics objects, recorded as one undo step.
    RPath *addFittedCurve(int n, const double *x, const double *y);

    int axisVarId(int axis) const;
    RVarSpec axisVarSpec(int axis) const;
    bool hasAxisVar(int axis) const override;
    bool isAxisReversed(int axis) const;
    // SURFACE windows: isosurface ids 0 and 1; others the fixed longitude
    // and latitude ids or collection variables that are a longitude and a
    // latitude. The kind of x is not compared.
    static bool isLonLatWindow(WindowScope scope, RVarSpec x, int yId,
                               const RCollection *collection);
    bool isLonLatWindow() const override;

    // --- Value buffers (rdatawindowbuffers.cpp) ---
    // The values of one station as its reader gives them, one entry per
    // sample, -1e10 for a missing value; a null array is a missing source.
    struct StationValues
    {
        int sampleCount = 0;
        const double *x = nullptr;
        const double *y = nullptr;
        const double *z = nullptr;
        const double *xError = nullptr;
        const double *yError = nullptr;
        const double *zError = nullptr;
        const double *arrowX = nullptr;
        const double *arrowY = nullptr;
    };
    // Empties the estimator and the buffers, sizes the buffers for n values
    // of the given number of stations and allocates the estimator's arrays;
    // false when those cannot be had (the buffers are sized all the same,
    // unless a size is beyond their limits) and the caller gives up.
    bool startDataLoad(int n, int groups, bool xErrors, bool yErrors, bool valueErrors,
                       bool arrows);
    // Tells the user that n values could not be held (the window stays
    // blank) and records the same as the thread's last error.
    void reportLoadFailure(long long n);
    // Appends the samples of one station whose x and y are present, from
    // value index *valueCount on, and records the station's group at the
    // list position; the number appended. Values that would go beyond the
    // arrays of the load are refused with the detail recorded.
    int addStationValues(int listPosition, int stationIndex, int *valueCount,
                         const StationValues &values);
    // Ends a load with n values of the given number of stations.
    void setDataCount(int n, int groups);
    // Squared pixel distance to the nearest drawn value; 2147483647 when no
    // value is drawn near enough.
    int distanceToNearestPoint(const QPoint &point) const;
    // The values of n stations of a netCDF-backed collection with a fixed
    // number m of levels, read one level of all stations at a time under
    // the window's sample filter: station j's values at out[j x m] ..
    // out[j x m + m - 1] in level order (-1e10 where none). m goes to
    // levels; the result is m x n, 0 (out untouched) when nothing can be
    // read. out must hold m x n values.
    int readNetCdfMatrix(int n, const int *stationIds, HUXVariable *variable, double *out,
                         int *levels);
    int readNetCdfMatrix(int n, const int *stationIds, HUXVariable *variable, float *out,
                         int *levels);

    RWindowDataBuffer buffers{this};

    // --- Drawing (rdatawindowdrawing.cpp) ---
    // The data layer: station profiles, or fields, contours, masks and the
    // points; false when the user aborted.
    bool drawData(QPainter *painter, RPostScriptWriter *writer);
    // Stamp, isopycnals, axes, titles, colour bar and legends.
    void drawDecorations(QPainter *painter, RPostScriptWriter *writer);
    // The frame outline, or the map frame of a map window.
    void drawFrame(QPainter *painter, RPostScriptWriter *writer);
    void drawNoDataHints(QPainter *painter);
    void drawOutline(QPainter *painter, const QPixmap &image, int frameColor, int frameWidth,
                     int labelColor);
    // The window while the window layout is edited: the picture it showed
    // when the editing began (none: an empty outline) scaled into its plot
    // area, outlined, with its axis titles, number and scope.
    void drawLayoutPicture(QPainter *painter, const QPixmap &picture);
    // The highlight of the view's current station and sample.
    void drawCurrentStation(QPainter *painter, QSize deviceSize);
    // The window with its axis labels and titles on the device: the frame of
    // its nominal placement, grown by 15 % to the left and to the bottom.
    QRect outerRect();
    // The current sample's position (-1e10 when none) and the current
    // station's points, in axis units; false when there is nothing.
    bool currentStationPoints(double *x, double *y, bool *isBottle, std::vector<double> *xs,
                              std::vector<double> *ys);
    // The bathymetry of the map package at the depth of the isosurface.
    void drawSurfaceDepthMask(QPainter *painter, RPostScriptWriter *writer, int color);

    // --- Clipboard export and field-outlier scan (rdatawindowexport.cpp) ---
    // Asks the view's export dialog for the options and copies the window's
    // values, or the nodes of its gridded field, as separated text to the
    // clipboard; the number of characters copied, 0 when cancelled.
    int copyDataToClipboard();
    // The text of the export with the given options; what
    // copyDataToClipboard copies.
    QString windowDataText(const RWindowDataCopy &options);
    // Grids the values rejecting outliers and lists every rejected value
    // with its station and quality flag in a tab-separated file; the
    // station list maps the window's station indices (its groups' list
    // positions) to collection station indices. count gets the number of
    // values listed, or the number rejected when the file cannot be
    // written. NoErr, FileOpenErr (no name, or the file cannot be opened)
    // or UserAbort. With the outlier filter off the window's values are all
    // in use again afterwards.
    HUX::Status scanFieldOutliers(const RIsoStationList *stationList, const QString &fileName,
                                  int *count);

    // --- Axes and ranges (rdatawindowaxes.cpp) ---
    // Also the range setter of the settings changes (setAxisRange), which
    // loads the values first.
    //
    // Axis 0 is x, 1 y, 2 z; the palette's value range is the z range. A
    // range is full, to be taken from the data, when its start is -1e10 or
    // 1e10 or its end 1e10.
    static bool isFullRange(double start, double end)
    {
        return start == -1e10 || start == 1e10 || end == 1e10;
    }
    // The first axis showing the axis variable; -1 when none does.
    int axisOfVarSpec(qint64 varSpec) const;
    // Kind 2 axes only: the isosurface variable of the axis, when the
    // view's set holds it.
    RIsoSurfaceVar *axisIsoSurface(int axis) const;
    // The collection variable behind the axis (through the isosurface
    // variable for kind 2); none for unset axes and pseudo variables.
    HUXVariable *variableOfAxis(int axis) const;
    QString axisLabel(int axis) const;
    QString axisUnits(int axis) const;
    // "label [units]"; the bare label without units and in SURFACE windows.
    QString axisTitle(int axis) const;
    int axisVarSignificantDigits(int axis) const;
    // The label kind of the axis labelling; calendar kinds also set the
    // date reference when one is given. -1 without a variable.
    int axisKind(int axis, RDateTime *reference) const;
    int axisKindOfVariable(HUXVariable *var, RDateTime *reference) const;
    static int timeKindToLabelKind(int timeKind);
    bool isDateTimeAxis(int axis) const;

    // Resets axes whose variable no longer exists to the scope's defaults;
    // 1 when one was reset.
    int validateAxisVariables();
    // Re-binds to another collection, matching the axis variables and the
    // sample filter's criteria by label and units.
    bool setCollection(RCollection *collection);
    // Full ranges from the loaded values, else the variables' value ranges
    // (or the section's coordinate range); nothing before loading.
    void resolveFullRanges();
    // The full range the dialogs show; true when it had to be widened.
    bool axisFullRange(int axis, double *lo, double *hi) const;
    void resetAxisRange(int axis);
    // Ranges and histograms after a load; false before the values are
    // loaded.
    bool updateStatistics();
    // Keeps a scale length (per cent of the axis span) at its size in data
    // units when the span changes; false when it stays as it is.
    static bool rescaleScaleLength(double oldStart, double oldEnd, double newStart,
                                   double newEnd, double *length);
    // Sets the range (either order; an end at -1e10 or 1e10 means full) of
    // every axis that shows the axis variable; the number of axes changed.
    int setAxisRange(qint64 varSpec, double a, double b, bool adjustScaleLengths);
    int setAxisRange(RVarSpec varSpec, double a, double b, bool adjustScaleLengths)
    {
        return setAxisRange(varSpec.toInt64(), a, b, adjustScaleLengths);
    }
    // Joins the full data range of the axis into the entry of its variable
    // (ascending, first value taken as it is); with niceLimits the joined
    // entry is rounded outward as setAxisRange rounds a full range. False
    // when the axis has no variable or no loaded values.
    bool collectFullRange(int axis, QMap<RVarSpec, QPair<double, double>> *ranges,
                          bool niceLimits) const;

    // --- Contour levels, isopycnals and isopycnic gridding
    //     (rdatawindowcontours.cpp) ---
    // True when a level is filled.
    bool hasFilledContours() const;
    // Replaces the levels (the window's own when none are given) by levels
    // made from the z histogram: peak levels around a marked peak, minor
    // and major levels over the palette range; the number made.
    int createAutoContours(int labelCount, double lineColor, double fontSize, double fillColor,
                           QMap<double, RContourLevel> *levels);
    // Contour lines at the minor steps of the z range for a new overlay of
    // the source window; false when the z range is unknown.
    bool setupOverlayContours(const RDataWindow *source);
    // True when the window draws contour lines that show over another
    // window: a gridded plot mode, contours switched on and at least one
    // level.
    bool hasOverlayContours() const;
    // Potential or conservative temperature against the matching salinity.
    bool isTSPlot() const;
    // Lines of equal potential density (at the isopycnal reference
    // pressure) over a T-S window.
    void drawIsopycnals(QPainter *painter, RPostScriptWriter *writer);
    // The density anomaly of the isopycnals on their 25 x 25 grid and their
    // levels; the number of levels, 0 when the window draws none.
    int isopycnalField(REstimator *grid, QMap<double, RContourLevel> *levels) const;
    bool isopycnicGriddingVariable(WindowScope scope, int *id) const;
    // The field of isopycnic gridding from the two gridded auxiliary
    // windows, which are deleted afterwards.
    void composeIsopycnicField();

    // --- Data loading and sample selection (rdatawindowloading.cpp) ---
    // Loads the values of the window's scope anew; the number of values
    // loaded, 0 on failure, cancel or nothing to load. A cancelled load
    // keeps the values loaded before and leaves the reload pending.
    int loadData();
    // Appends the values of the first sampleCount samples of a read
    // station; the number appended.
    int loadStation(RStation *station, int sampleCount, int listPosition, int stationIndex,
                    int *valueCount, HUXVariable *x, HUXVariable *y, HUXVariable *z,
                    HUXVariable *arrowX, HUXVariable *arrowY);
    // netCDF-backed collections: the values of all stations read a level of
    // all stations at a time, m levels each, missing x or y left out as the
    // station loop leaves them; stationIndexes gives each list position's
    // station index (none: the position). The number loaded; -1 when the
    // collection cannot be read that way (nothing changed then).
    int loadNetCdfValues(int stationCount, const int *stationIds, HUXVariable *x, HUXVariable *y,
                         HUXVariable *z, HUXVariable *arrowX, HUXVariable *arrowY,
                         const int *stationIndexes = nullptr);
    // Number of loaded values inside the current x and y axis ranges (ends
    // included, either direction).
    int countInsideAxisRanges() const;
    // Raw range of the loaded values of axis 0, 1 or 2 in data coordinates;
    // -1e10 and 1e10 when nothing is loaded, the axis has no variable or
    // the axis is not 0..2.
    void dataRange(int axis, double *min, double *max) const;
    // The data range with equal ends widened and, with nice, rounded
    // outward (1% of the span for the section coordinate, whole minor
    // ticks of the nice axis scale for others); true when both ends are set.
    bool dataRangeOfAxis(int axis, double *min, double *max, bool nice) const;
    // Look-ups in an isosurface set's map of variables: the variable of an
    // id (none when absent) and the id of a variable (-1 when absent).
    static RIsoSurfaceVar *isoSurfaceVariable(const RIsoSurface *set, int id);
    static int isoSurfaceVariableId(const RIsoSurface *set, const RIsoSurfaceVar *variable);
    // "%1|%2" of the sample filter in force: the isosurface set's for
    // SURFACE windows, else the window's own.
    QString sampleFilterStateText() const;
    int expectedValueCount() const;
    // The stations of the scope, in load order (ids; -1 for a section
    // position beyond the map's stations).
    QVector<int> stationList() const;
    // Makes the station and sample of the value drawn nearest to the point
    // current in the view.
    void selectSampleAt(const QPoint &point, bool several);

    // --- DIVA gridding jobs (rdatawindowdiva.cpp) ---
    REstimator *divaEstimator() override { return &estimator; }
    bool divaValueRange(double *min, double *max) const override;
    void divaPlotSize(double *widthCm, double *heightCm) const override;
    int divaYVariableKind() const override;
    QVector<QPointF> divaSectionPolygon() const override;
    bool divaUnproject(double &x, double &y) const override;
    int divaSurfaceValue(double *value) const override;
    bool divaGeographicRanges(double *lonRange, double *latRange) const override;
    bool divaLonLat(double x, double y, double *lon, double *lat) const override;
    // Whether DIVA gridding can run for this window; otherwise why not, in
    // words for the user (the window then grids by weighted average).
    bool divaAvailable(QString *why) const;
    // The message of the last gridding that could not be done the way the
    // window's mode asks (DIVA programs missing, a DIVA job that failed);
    // empty when the last gridding went as asked.
    QString griddingMessage() const { return m_griddingMessage; }
    // Runs the DIVA job of this window through its manager after
    // updateLayers asked for it. On failure the window keeps the field it
    // had, reports the reason in griddingMessage() and false.
    bool runDivaJob();
    // Takes the outcome of this window's job of a DIVA run: true when its
    // field is in; otherwise the gridding message says why the weighted
    // field stays.
    bool finishDivaJob(bool ok, const QString &detail);

    // --- Layer update and gridding (rdatawindowlayers.cpp) ---
    // Brings the flagged layers up to date before drawing: loading,
    // histograms, grid set-up and gridding. The auxiliary windows of
    // isopycnic gridding are handed out when they were built (the window
    // keeps owning them). True when the field still needs the DIVA
    // programs or the isopycnic composition.
    bool updateLayers(RDataWindow **first, RDataWindow **second);
    // The two auxiliary windows of isopycnic gridding of a SECTION window
    // against the section coordinate; false when they cannot be had.
    bool buildIsopycnicWindows();
    void deleteIsopycnicWindows();
    // The gridded field at n points (-1e10 where there is none); the
    // number of values found.
    int fieldValuesAt(int n, const double *x, const double *y, double *out) const;
    // Joins the axis's histogram range (or the section's coordinate range)
    // into the axis variable's running value range.
    void updateVariableRange(int axis);
    // Takes the window off the screen: the objects below it, its own saved
    // area, the objects above it.
    void eraseFromScreen(QPainter *painter, QPixmap *scratch);
    // The first derived density variable (neutral density, else TEOS-10
    // potential density); the missing integer when there is none.
    int densityVariableId() const;
    QRect erasedFrame;

    // The histograms' view of the window's axes.
    class FieldWindow : public RFieldWindow
    {
    public:
        explicit FieldWindow(const RWindow *w) : m_window(w) {}
        bool isLinear() const override;
        bool unproject(double &x, double &y) const override;
        void getAxisRange(double *x0, double *x1, double *y0, double *y1) const override;
        void plotSize(double *width, double *height) const override;

    private:
        const RWindow *m_window;
    };

    // Fields, in the order the companion code thinks of them.
    RDataWindowView *view = nullptr; // not owned
    RCollection *collection = nullptr; // not owned
    RDivaManager *divaManager = nullptr; // not owned
    QString m_griddingMessage;
    void drawGriddingMessage(QPainter *painter);
    WindowScope windowScope = STATION;
    int windowType = 0; // 0 normal, 1 overlay
    int plotMode = 0;
    RColorBar *colorBar = nullptr; // owned
    RVarSpec axisVariable[3];
    bool reversedAxis[3] = {false, false, false};
    REstimator estimator;
    FieldWindow fieldWindow;
    WindowFieldSet fieldSet;
    // (value buffers: see their section)
    double loadedRanges[6] = {-1e10, -1e10, -1e10, -1e10, -1e10, -1e10};
    bool autoLabel = true;
    bool drawGrid = true;
    int axisColor = 0;
    double yLabelExtent = -1e10;
    double xLabelExtent = -1e10;
    int symbolType = 0;
    int symbolColor = 0;
    double symbolSize = 1.8;
    double symbolSmallSize = 1.0;
    int lineColor = 0;
    int lineWidth = 1;
    int lineStyle = 0;
    bool dataMarkOn = true;
    int dataMarkColor = 17;
    double dataMarkSize = 0.2;
    bool drawShaded = true;
    bool autoScaleLengths = true;
    double scaleLengthX = 2.0;
    double scaleLengthY = 2.0;
    bool isopycnicGridding = false;
    RDataWindow *isopycnicWindows[2] = {nullptr, nullptr}; // owned while they exist
    double divaSignalToNoise = 50.0;
    int divaNonNegativity = 0;
    QString divaBathymetryFile;
    double divaBathymetryValue = -1e10;
    int divaUseSectionPolygon = 1;
    bool hideBadEstimates = true;
    double maxDistance = 3.0;
    bool outlierFilterOn = false;
    double outlierFilterParams[3] = {3.0, 1.5, 1.5};
    bool drawContours = false; // hides RWindow::drawContours: call that one qualified
    bool autoCreateContours = false;
    QMap<double, RContourLevel> contourLevels;
    int arrowXVarId = -1;
    int arrowYVarId = -1;
    int arrowColor = 0; // -2 colours each arrow by its z value
    double arrowScale = 1.0;
    int arrowLineWidth = 1;
    int arrowLineStyle = 0;
    bool isopycnalsOn = false; // the "draw_isopycnal" setting
    double isopycnalRefPressure = 0.0;
    int isopycnalColor = 8;
    int isopycnalLineWidth = 1;
    int isopycnalLineStyle = 0;
    int backgroundColor = -1;
    int highlightStyle = 2;
    HUXSampleFilter sampleFilter;
    QBitArray layerFlags;
    QRegion visibleRegion;
    RProgress *progress = nullptr; // not owned

    static double defaultDivaBathymetryValue;

private:
    void resetAxisToFull(int axis);
    // Axes and ranges (rdatawindowaxes.cpp).
    bool loadedRange(int axis, double *lo, double *hi) const;
    bool variableRange(int axis, double *lo, double *hi) const;
    bool resolvedRange(int axis, double *start, double *end) const;
    bool dataFullRange(int axis, double *start, double *end) const;
    void setDivaDefaults();
    void estimateScaleLengths(double x0, double x1, double y0, double y1);
    // The steps of updateLayers (rdatawindowlayers.cpp): every axis back
    // to the data, the estimation grid of the axis ranges and the gridded
    // field of the window's method.
    void resetAxesToData();
    void setUpEstimationGrid(double x0, double x1, double y0, double y1, int method, bool gridded,
                             bool adaptive);
    void estimateGriddedField(double x0, double x1, double y0, double y1, int method);
    // The steps of loadData (rdatawindowloading.cpp): the load emptied
    // after a cancel (0), the netCDF fast path (-1 where it does not
    // serve), the axes whose error values are loaded, and the station loop
    // (the values loaded, -1 for a cancel).
    int discardCancelledLoad();
    int loadNetCdfStations(const QVector<int> &stations, HUXVariable *const vars[3],
                           HUXVariable *arrowX, HUXVariable *arrowY);
    void axesWithErrorValues(const QVector<int> &stations, HUXVariable *const vars[3],
                             bool wantErrors[3]) const;
    int loadStationsInTurn(const QVector<int> &stations, const QVector<int> &listed,
                           HUXVariable *const vars[3], HUXVariable *arrowX, HUXVariable *arrowY);
    double profileGapFactor(double y0, double y1) const;
    // Drawing helpers (rdatawindowdrawing.cpp, rdatawindowmaps.cpp).
    void deleteAutomaticObjects();
    void storeScreenPositions(bool gridded);
    void drawStationProfiles(QPainter *painter, RPostScriptWriter *writer);
    // The steps of drawData: the palette fitted to the value histogram, the
    // section whose bathymetry goes under the data (none when it does not),
    // the station filter's polygon on the map as the clip of a field (empty
    // when there is none), the gridded field, what lies under the data and
    // the values of scattered data in the window's plot mode.
    void adjustPaletteToHistogram();
    RSection *bathymetrySection() const;
    QPolygonF filterPolygonClip(bool netCdf) const;
    void drawGriddedField(QPainter *painter, RPostScriptWriter *writer, const QPolygonF *clip);
    void drawDataUnderlays(QPainter *painter, RPostScriptWriter *writer, RSection *bathymetry,
                           bool depthMask);
    void drawScatteredValues(QPainter *painter, RPostScriptWriter *writer, int mode,
                             const bool *use, RProgress *tracker);
    // The steps of drawDecorations: each axis of a plot with its title, the
    // colour bar with the title of the values, and the unit dot and unit
    // arrow legends of the plot modes that show them.
    void drawXAxisWithTitle(QPainter *painter, RPostScriptWriter *writer, RDateTime *reference);
    void drawYAxisWithTitle(QPainter *painter, RPostScriptWriter *writer, RDateTime *reference);
    void drawColorBarWithTitle(QPainter *painter, RPostScriptWriter *writer);
    void addUnitDotLegend();
    void addUnitArrowLegend();
    RAnnotation *addTitle(QPainter *painter, const QString &text, double x, double y,
                          double size, double angle, int alignment, int color, int axisCode);
    // SURFACE windows: one value per listed station from the isosurface
    // variables of the axes; -1 for a cancel.
    int loadSurfaceValues(const QVector<int> &listed);

    // STATION windows: a load that shows a station the last load did not
    // widens the axes to the loaded values (ranges resolved from the first
    // station would keep later ones out of sight).
    void growRangesForNewStations(const QVector<int> &stations);
    QVector<int> m_rangeStations;
    bool m_rangeStationsKnown = false;

    static int s_highlightColor;
};

#endif
