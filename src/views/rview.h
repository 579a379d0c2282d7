#ifndef RVIEW_H
#define RVIEW_H

#include "rdatawindow.h"
#include "rdatawindowview.h"
#include "rgobjectid.h"
#include "rmanagedview.h"
#include "rmaptilehost.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;
class QPixmap;
class HUXDomain;
class RCanvas;
class RCollection;
class RDrvdVariableSet;
class RGazetteer;
class RGeographicMap;
class RGObject;
class RPointGetter;
class RSymbolSet;
class RIsoSurface;
class RMapTileDownload;
class RMapWindow;
class RProgress;
class RStationPointList;
class RStationFilter;
class RViewHistory;
class RViewHost;
class RWindow;

// The current view of a collection: the canvas window (the page, id -1), the
// station map window (id 0) and the data windows (ids 1..n in list order,
// which is also their drawing order), with the view's derived variables,
// isosurface variables, station filter and variable display order, the
// current station and sample, and the change history.
//
// The view paints its windows in two stages: each window and graphics
// object without an up-to-date image draws a preview of itself into the
// preview pixmap and keeps what it covers as its saved image; composing then
// builds the canvas back buffer from the saved images in drawing order. The
// back buffer, its painter and the preview pixmap are the canvas widget's;
// without a canvas (batch drawing, tests) the view keeps a surface of its
// own of the size last given to onCanvasSizeChanged.
class RView : public QObject,
              public RManagedView,
              public RDataWindowView,
              public RMapTileHost
{
    Q_OBJECT

public:
    // The window id of a window that is not part of the view.
    static constexpr int NoWindow = static_cast<int>(0x80000002u);
    // The variable id that stands for any variable.
    static constexpr int AnyVariable = static_cast<int>(0x80000002u);
    // netCDF-backed collections show at most this many stations of their
    // file at once: the view subsets the file to its map.
    static constexpr int MaxNetCdfMapStations = 300000;
    // Window actions of the dispatcher: one level up or down the drawing
    // order, or to its top or bottom.
    enum { MoveUp = 271, MoveDown = 272, MoveToForeground = 273, MoveToBackground = 274 };

    // A view of the collection loaded from the view name (a template name
    // between dollar signs such as "$FullScreenMap$", a view document or a
    // legacy view file; empty: the collection's own choice). The host may be
    // null.
    RView(RViewHost *host, RCollection *collection, const QString &viewName);
    // A new view of the same collection built from a template while the
    // source view is open: map projection, map placement and symbol,
    // section, derived variables, variable order, isosurface variables,
    // station filter and current selection are taken from the source.
    RView(RView *source, int templateId);
    // A view with the canvas window only, to be filled by the caller (the
    // view documents, the template builder, tests).
    RView(RViewHost *host, RCollection *collection);
    ~RView() override;
    RView(const RView &) = delete;
    RView &operator=(const RView &) = delete;

    // Empties the view as the destructor does but leaves it usable.
    void clear();

    // --- Windows ---
    RWindow *window(int id, bool nullIfInvalid = true) const;
    int windowId(const RWindow *w) const override;
    static QString windowName(int id, bool longForm);
    int overlayPartner(int id) const;
    QList<int> windowsToDraw(int id) const;

    RWindow *canvasWindow() const override { return m_canvasWindow; }
    void setCanvasWindow(RWindow *window);
    RMapWindow *mapWindow() const { return m_mapWindow; }
    void setMapWindow(RMapWindow *mapWindow);
    // A map window on the view's page with the geographic map (owned by the
    // view from now on); the old map window is deleted.
    RMapWindow *createMapWindow(RGeographicMap *map, double width, double x, double height,
                                double y);
    // The data window with the 1-based number, none outside 1..n.
    RDataWindow *dataWindow(int number) const;
    const QList<RDataWindow *> &dataWindows() const { return m_dataWindows; }
    int dataWindowCount() const { return m_dataWindows.size(); }
    RDataWindow *addDataWindow(RGeographicMap *mapProjector, RDataWindow::WindowScope scope,
                               double width, double x, double height, double y, int xVarId,
                               bool xReversed, int yVarId, bool yReversed, int zVarId,
                               bool zReversed);
    // Takes the window (owned from now on).
    int setDataWindow(RDataWindow *window, int id);
    int deleteWindow(int id);
    int deleteDataWindows();
    int windowCount(int scope) const;
    // Moves data window id, with its overlay partner, in the drawing order
    // by one of the window actions above; true when the order changed.
    bool reorderWindows(int id, int action);
    QRect windowsRect(int id) const;
    // The same with everything the windows draw beyond their rectangles
    // (labels, titles, colour bars, stamps and objects), found by drawing
    // them once at the canvas's size.
    QRect drawnWindowsArea(int id);
    bool isWindowReady(int id) const;
    RGObject *graphicsObject(const RGObjectId &ref) const;
    // The paint device that new windows are created on (the canvas back
    // buffer or the view's own surface).
    QPaintDevice *paintDevice() const;

    // --- Collection, variables, selection ---
    RCollection *collection() const { return m_collection; }
    RViewHost *host() const { return m_host; }
    RProgress *progress() const { return m_progress; }
    RCanvas *canvas() const;
    void setCollection(RCollection *newCollection);
    QList<int> collectionVariableIds() const;
    const QList<int> &variableOrder() const { return m_variableOrder; }
    void setVariableOrder(const QList<int> &order) { m_variableOrder = order; }
    int syncVariableOrder();
    void resetVariableOrder();

    void setCurrentSelection(int stationId, int sampleIndex, bool reload) override;
    int currentStation() const override { return m_currentStation; }
    int currentSample() const override { return m_currentSample; }
    int currentStationIndex() const override;
    // True while setCurrentSelection runs: it refreshes the docks and the
    // marker itself, so the host's re-selection has nothing to add then.
    bool isChangingSelection() const { return m_changingSelection; }
    int pickLabelAlignment() const { return m_pickLabelAlignment; }
    void setPickLabelAlignment(int alignment) { m_pickLabelAlignment = alignment; }

    void mapDomainChanged(double xRatio, double yRatio, bool clearPickList);
    int validateDataWindowAxes(int scope);
    void updateDataWindows(int scope);
    int clearAxisVariable(qint64 varSpec);
    void markDataWindowsForRedraw(int level, int scope, int varId) override;
    int setAxisRange(qint64 axisSpec, double min, double max, int id, bool flag);

    QString viewFilePath() const { return m_viewFilePath; }
    void setViewFilePath(const QString &path) { m_viewFilePath = path; }
    QString viewFileSuffix() const;

    RDrvdVariableSet *derivedVariables() const override { return m_derivedVariables; }
    void setDerivedVariables(RDrvdVariableSet *set);
    RIsoSurface *isoSurface() const override { return m_isoSurface; }
    void setIsoSurfaceSet(RIsoSurface *set);
    int isoSurfaceVariableCount() const;
    RStationFilter *stationFilter() const override { return m_stationFilter; }
    void setStationFilter(RStationFilter *filter);

    RGazetteer *gazetteer() const { return m_gazetteer; }
    void setGazetteer(const QString &path);
    void removeGazetteer(const QStringList *places);

    // --- Drawing and composing (rviewdrawing.cpp) ---
    // One paint runs at a time in the program, whichever view asks: a paint
    // or a composing asked for while a paint runs (by an event that the
    // progress display lets through: a tile download ending, a view being
    // closed or shown, a resize) waits and runs once the running paint is
    // over, never inside it.
    void updateView(int id, bool redraw);
    void paintWindows(int id) override;
    void composeCanvas(int id);
    // Whether the view is painting, or waiting for its turn inside the
    // running paint of the program.
    bool isPainting() const override { return m_paintFrames > 0; }
    // Whether any view of the program is painting.
    static bool isAnyViewPainting();
    // Every window takes the new device size and forgets its saved images;
    // the number of data windows.
    int resizeWindows(int newWidth, int newHeight);
    // The scatter windows among the ids that need their data again read the
    // map's listed stations in one pass, each station read once.
    void loadScatterWindows(const QList<int> &ids);
    // The back buffer, its painter and the preview pixmap (the canvas's, or
    // the view's own surface).
    QPixmap *backBuffer() const;
    QPainter *canvasPainter() const;
    QPixmap *previewPixmap() const;

    // --- RManagedView ---
    QString documentPath() const override { return m_viewFilePath; }
    void setDocumentPath(const QString &path) override { m_viewFilePath = path; }
    QString viewName() const override;
    bool isModified() const override { return m_modified; }
    void setModified(bool modified) override;
    RDrvdVariableSet *derivedVariableSet() const override { return m_derivedVariables; }
    const RListedStations *listedStations() const override;
    bool windowSamples(int window, QVector<int> *stations, QVector<QVector<int>> *samples) const override;
    void markForRedraw(int mapLayer, int level, int scope, qint64 variableSpec) override;
    void onStationEdited(HUXStation *station, int stationIndex, int sampleIndex) override;
    void onMetadataEdited(int stationIndex, HUXStation *metadata) override;
    void onQualityFlagsChanged(int variableId) override;
    void onDerivedVariablesChanged() override;

    // --- RDataWindowView ---
    const RIsoStationList *mapStationList() const override;
    RProjector *mapProjector() const override;
    RDivaManager *divaManager() const override;
    void divaDefaults(double *signalToNoise, int *nonNegativity, QString *bathymetryFile,
                      int *useSectionPolygon) const override;
    double divaScaleLengthFactor() const override;
    bool sectionCoordinateRange(double *start, double *end) const override;
    QVector<int> pickedStations() const override;
    RSection *section() const override;
    // Up to 499 matches go to the host's picker, more to a number box.
    int chooseMatchingSample(RDataWindow *window, const QVector<int> &valueIndexes) override;
    ProfileStyle pickedStationStyle(int entry) const override;
    void showMessage(const QString &title, const QString &text, int icon) override;
    void setClipboardText(const QString &text) override;
    int runWindowDataCopyDialog(RWindowDataCopy *options, bool hasGriddedField,
                                bool linear) override;

    // --- RMapTileHost ---
    RMapWindow *tileMapWindow() override { return m_mapWindow; }
    RMapPackageSet *tileMapPackageSet() override;
    QObject *tileDownloaderParent() override;
    void setTileBusyMessage(const QString &text) override;
    void reportTileFailure(const QString &text) override;

    // --- Change history (rviewhistory.cpp) ---
    void resetHistory(bool truncated);
    void recordChange(const QString &label) override;
    void undo(int steps);
    void redo(int steps);
    bool save(const QString &path, bool makeRecent);
    RViewHistory *history() const { return m_history.get(); }
    // --- end of change history ---

    // --- Graphics-object files (rviewgobimport.cpp) ---
    // Reads a graphics-object file into the window with that id; the number
    // of objects added, -1 when the file was refused.
    int importGob(const QString &path, int windowId);

    // --- Annotation placeholders (rviewplaceholders.cpp) ---
    // The displayed form of an annotation text: every placeholder such as
    // "=date()" or "=collectionName()", in any letter case, replaced by its
    // value. Inserted values are never expanded again.
    QString expandPlaceholders(const QString &text) const;

    // --- Ranges, domains, axis variables and properties (rviewcommands.cpp) ---
    // Axis actions of the dispatcher.
    enum { EditXVariable = 330, EditYVariable = 331, EditZVariable = 332 };
    // End of a rubber-band zoom in the map or a data window; rect in the
    // window's axis units. With synchronize every window showing a zoomed
    // variable takes the range. True when the view zoomed.
    bool zoomWindow(RWindow *window, const QRectF &rect, bool synchronize);
    // End of a zoom on a data window's colour bar: the Z range becomes the
    // rectangle's vertical extent.
    bool zZoomWindow(RWindow *window, const QRectF &rect);
    // Data window id (-1 all, 0 none) back to the full ranges of its
    // variables; the number of axis changes.
    int setFullRanges(int id);
    bool setFullMapDomain(bool useCollectionDomain, bool record);
    // The collection's stations with a margin around them, as the first
    // map of a view shows them.
    bool setStationsMapDomain(bool record);
    // Opens a map range narrower than a few degrees (the stations of one
    // position, or of a small bay) to that span around its middle, so that
    // the map shows where they are.
    static void widenToMapContext(double *lonMin, double *lonMax, double *latMin,
                                  double *latMax);
    // The domain of the stations that pass the map's station filter; the
    // full domain when none does.
    bool setValidMapDomain(bool record);
    bool setGlobalMapDomain();
    // The global domain without recording and with the map's image kept.
    bool setGlobalDomain();
    bool editAxisVariable(int actionId, int id);
    bool selectAxisVariable(int id, int axis, const QString &title);
    // The Z variable of the overlay window id, chosen by the user among the
    // variables an axis of that window may show ("(none)" is no choice for
    // an overlay); true when one was chosen, also when it is the window's
    // own.
    bool selectOverlayVariable(int id, const QString &title);
    // Data window (id >= 1) or map (0) properties; whether accepted.
    int editWindowProperties(int id);
    void windowLayoutChanged(bool changed);
    void resetAllSavedAreas();
    // The page a dialog starts on, kept in group "Recent" of the
    // collection's settings file.
    int recentDialogPage(const QString &key) const;
    void setRecentDialogPage(const QString &key, int page) const;
    // --- end of ranges and properties ---

    // --- Selection and pointer information (rviewselection.cpp) ---
    // Pick-list and section actions of the dispatcher.
    enum {
        AddToPickList = 221,
        RemoveFromPickList = 222,
        ClearPickList = 223,
        RemoveSection = 291,
        DefineSection = 292,
        LoadSection = 293,
        SectionProperties = 294,
        SaveSectionAs = 295
    };
    void editStationFilter();
    int pickListCommand(int actionId);
    // Double-click: adds the current station with its label on the side of
    // the click.
    bool addCurrentStationToPickList(QPoint widgetPoint);
    // A click near a station: the label side of the next station added.
    void setPickLabelAlignment(QPoint clickPoint);
    int sectionCommand(int actionId);
    void sectionChanged(bool record, bool redrawSectionWindows, bool redrawMap);
    // The status-bar text for the pointer at a device position over a
    // window with the graphics objects under it.
    QString positionInfo(QPoint devicePoint, int window,
                         const QList<RGObjectId> &objects) const;
    // Mouse release in a data window: the window of the overlay pair with
    // the nearest plotted point selects the sample there.
    void pickSampleAt(QPoint devicePoint, bool shift, int id);
    void pickSampleAt(QPoint devicePoint, bool shift);
    bool identifyVariable(const QString &label, int *parameter);

public slots:
    void finishSetStationFilterSettings(int result);

public:
    // --- end of selection ---

    // --- PostScript output (rviewpostscript.cpp) ---
    // Writes window id (-1 the whole canvas, 0 the map, n data window n with
    // its overlay partner) as an EPS file; 0 on success, else the writer's
    // error code (also when the file could not be finished).
    int writePostScript(const QString &path, int id, bool portrait, bool fit,
                        bool includeMapRect, bool stamp);
    // --- end of PostScript output ---

    // --- Image export (rviewimage.cpp) ---
    // Writes window id (-1 the canvas, 0 the map, n data window n with its
    // overlay partner) as a picture file of the suffix's format, or as EPS
    // for "eps". *dpi below 1 (or askResolution) lets the host edit it
    // first. 0 when the file was written; -1 when cancelled; else the
    // failure (the writer's error code for EPS, 1 for an image that could
    // not be made or written).
    int exportImage(int windowId, const QString &fileName, int *dpi, bool askResolution,
                    bool transparent);
    // Writes the station map (windowId 0) or a map-projected data window
    // (n >= 1) as an interrupted world map, an image or an EPS file of the
    // suffix. False when the window cannot be drawn so or the file was not
    // written; a negative windowId writes nothing and gives false.
    bool exportInterruptedMap(int windowId, const QString &fileName, const QString &title,
                              const QString &label, const QString &copyright, double fontFactor,
                              bool southCap, bool northCap, bool transparent, int resolution);
    // --- end of image export ---

    // --- Isosurface values (rviewisoexport.cpp) ---
    // Writes the values of the isosurface set for the listed stations (entry
    // i has the values of position i) as a UTF-8 spreadsheet file: station
    // metadata, a dummy variable and one column per isosurface variable.
    // The number of station lines written; 0 when the file could not be
    // written. A cancel keeps the lines written so far.
    int exportIsosurfaceValues(const QString &fileName, const RStationPointList &stations);
    // --- end of isosurface values ---

    // --- Window data (rviewwindowdata.cpp) ---
    // Writes the X, Y, Z data of data window windowId (all of them for a
    // negative id) into <user folder>/<mode's folder>/<string ID>/: mode
    // 160 "export", 161 "reference" (the difference-from-reference data),
    // 162 "depthcube" (the 3-D viewer's input). The string ID is one plain
    // folder name: asked for interactively in modes 160 and 161, the view's
    // name in batch and "<view name>_win<id>" in mode 162. Earlier files of
    // such an export in the folder are deleted first (after a question
    // unless batch); no other file is touched. *resultPath receives the
    // written "ExportID.txt" (mode 162: the scene file ".dcv" of a depth
    // section window when it was written), empty when nothing was exported.
    void exportWindowData(QString *resultPath, int mode, int windowId, bool batch);
    // The folder name of the string ID, or empty when it is not one plain
    // folder name (empty, ".", "..", a separator, a control character).
    static QString windowDataFolderName(const QString &stringId);
    // --- end of window data ---

    // --- Graphics objects (rviewgobjects.cpp) ---
    // The dispatcher's actions that add an object to a window and the
    // object commands of the canvas's context menu.
    enum {
        AddAnnotation = 241,
        AddLine = 242,
        AddRectangle = 243,
        AddEllipse = 244,
        AddPolyline = 245,
        AddPolygon = 246,
        AddSymbol = 247,
        AddSymbolSet = 249,
        ObjectProperties = 261,
        ExportObject = 262,
        CopyObject = 263,
        DeleteObject = 264,
        DeleteAllObjects = 265,
        MoveObjectUp = 266,
        MoveObjectDown = 267,
        MoveObjectToForeground = 268,
        MoveObjectToBackground = 269
    };
    // The most points of a polyline or polygon entered with the mouse.
    static constexpr int MaxEnteredPoints = 5000;
    // Starts the tool that collects the new object's points in the window
    // (a point getter or a zoomer on the canvas) for actions 241 to 247, or
    // runs the symbol-set selection for 249. False when nothing started
    // (another action, no such window, no canvas, a tool already running).
    bool startAddGraphicsObject(int windowId, int actionId);
    // Puts the first set into the window and lets the user style it; the
    // others take its style. The list is emptied (its sets are owned by the
    // window or deleted); true when the sets were added.
    bool addSymbolSets(int windowId, QList<RSymbolSet *> &sets);
    // A coastline-format file or a vector file drawn in the window; true
    // when the user kept it.
    bool addCoastlineFile(const QString &path, int windowId);
    bool addShapefile(const QString &path, int windowId);
    // Opens the property dialog of the object for its type; true when it
    // was accepted.
    bool editGraphicsObject(const RGObjectId &ref);
    // One of the object commands 261 to 269 on the object; 1 when it
    // changed the view (the caller redraws), 0 when it did nothing.
    int graphicsObjectCommand(const RGObjectId &ref, int actionId);
    // Moves the object by (dx, dy) device pixels; false when it did not
    // move.
    bool moveGraphicsObject(const RGObjectId &ref, int dx, int dy);
public slots:
    // The results of the tools started by startAddGraphicsObject.
    void addAnnotation(RPointGetter *getter, double *x, double *y, int nPoints);
    void addLine(RPointGetter *getter, double *x, double *y, int nPoints);
    void addPolyline(RPointGetter *getter, double *x, double *y, int nPoints);
    void addPolygon(RPointGetter *getter, double *x, double *y, int nPoints);
    void addSymbol(RPointGetter *getter, double *x, double *y, int nPoints);
    void addRectangle(RWindow *window, QRectF rect);
    void addEllipse(RWindow *window, QRectF rect);

public:
    // --- end of graphics objects ---

public slots:
    void onCanvasSizeChanged(int newWidth, int newHeight) override;

signals:
    void paintToCanvasFinished(RView *view);

private:
    void init(RViewHost *host, RCollection *collection);
    // One pass of paintWindows.
    void paintWindowsOnce(int id);
    // Draws the windows of id (rviewimage.cpp) with their graphics objects
    // into a painter of the given size, as the image export does, and
    // returns their rectangles at that size; step is asked after each part
    // and ends the drawing when it returns false. The screen's state of the
    // windows is kept.
    QRect drawWindows(QPainter *painter, int windowId, int width, int height,
                      const std::function<bool()> &step);
    // The steps of exportImage (rviewimage.cpp): the PostScript export
    // with its settings asked (-1 when cancelled), the resolution asked
    // (false when cancelled), and the windows painted into the pixmap with
    // the progress shown, giving their rectangle.
    int exportPostScriptImage(int windowId, const QString &fileName);
    bool askImageResolution(int screenDpi, bool opaqueFormat, int *wanted, bool *transparent);
    QRect paintExportImage(QPixmap *pixmap, int windowId);
    // Fits the map to the domain (the window's aspect kept); true when the
    // domain changed, recorded as "Set Full Map Domain" when asked.
    bool setMapDomain(const HUXDomain &domain, bool record);
    // A netCDF-backed collection's reader cuts its station subset to the
    // map's range; true when the stations took other indices.
    bool fitNetCdfSubsetToMap();
    // Deletes what clear() deletes; the destructor also deletes the rest.
    void teardown();
    void computeClipRegions();
    void ensureSurface() const;
    // The canvas widget's side of drawing (rviewcanvas.cpp): repaint (the
    // rectangle, empty: all) and the refresh of the objects under the mouse.
    void updateCanvasWidget(RCanvas *canvas, const QRect &rect = QRect());
    void refreshObjectsUnderMouse(RCanvas *canvas);
    void clearCanvasPixmap(RCanvas *canvas);
    static QPixmap *canvasBackBuffer(RCanvas *canvas);
    static QPainter *canvasWidgetPainter(RCanvas *canvas);
    static QPixmap *canvasPreviewPixmap(RCanvas *canvas);
    // Re-reads the view from the history's present state (rviewhistory.cpp).
    void restoreFromHistory();
    // The object of a window's list (part -1 the whole object); none
    // outside the view or the list.
    RGObject *objectAt(const RGObjectId &ref) const;
    // Puts a new object at the front of its window, lets the user accept it
    // in its dialog and records it; a rejected object is deleted.
    bool commitNewObject(RGObject *object, int windowId);
    // The end of a point getter's entry: focus, canvas and the points.
    void finishPointEntry();
    int windowIdOfObjectOwner(const RWindow *window) const;
    // The steps of exportWindowData (rviewwindowdata.cpp): the string ID
    // (false when the user cancels), the emptied export folder (empty when
    // it cannot be had) and the files of data window n.
    bool askWindowDataStringId(int mode, int windowId, bool batch, QString *stringId);
    QString windowDataExportFolder(const QString &user, const QString &folderName,
                                   const QString &stringId, bool batch);
    void writeWindowDataFiles(const QString &folder, int mode, int n, const QString &user,
                              QString *resultPath);

    QString m_viewFilePath;
    bool m_modified = false;
    RCollection *m_collection = nullptr;
    RDrvdVariableSet *m_derivedVariables = nullptr;
    RIsoSurface *m_isoSurface = nullptr;
    RStationFilter *m_stationFilter = nullptr;
    QList<int> m_variableOrder;
    RWindow *m_canvasWindow = nullptr;
    RMapWindow *m_mapWindow = nullptr;
    // Geographic maps of deleted map windows that data windows may still
    // project with; deleted with the view.
    QList<RGeographicMap *> m_retiredMaps;
    QList<RDataWindow *> m_dataWindows;
    RGazetteer *m_gazetteer = nullptr;
    int m_currentStation = -1;
    int m_currentSample = -1;
    bool m_changingSelection = false;
    int m_pickLabelAlignment = 5;
    std::unique_ptr<RViewHistory> m_history;
    RViewHost *m_host = nullptr;
    RProgress *m_progress = nullptr;
    // The paint of the view asked for while a paint ran (NoPaintAsked when
    // none), run when the running one ends; the view's frames on the stack
    // that paint or run the asked paints.
    static constexpr int NoPaintAsked = -1000;
    int m_paintAsked = NoPaintAsked;
    int m_paintFrames = 0;
    // Asks for a paint of window id after the running one.
    void askPaintAfterwards(int id);
    // Runs the paints asked for meanwhile, of every view, a few rounds at
    // most.
    static void runAskedPaints();
    // One paint pass with the canvas's buffers kept at their size.
    void paintPass(int id);
    void composeNow(int id);
    std::unique_ptr<RMapTileDownload> m_tiles;
    // The coordinate arrays of a running point getter (room for the
    // closing point of a polygon).
    std::vector<double> m_entryX, m_entryY;

    // The view's own surface while there is no canvas.
    struct Surface;
    mutable std::unique_ptr<Surface> m_surface;
};

#endif
