#ifndef RMAPWINDOW_H
#define RMAPWINDOW_H

#include "rgazetteerhost.h"
#include "rgobject.h"
#include "rpicklist.h"
#include "rsection.h"
#include "rsectionowner.h"
#include "rstationmap.h"
#include "rstationpointlist.h"
#include "rwindow.h"

#include "huxdomain.h"

#include <QBitArray>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QVector>

#include <memory>

class QPaintDevice;
class QPainter;
class QPixmap;
class HUXCruiseInfo;
class RCollection;
class RCollectionInventory;
class RGazetteer;
class RGeographicMap;
class RHistogram;
class RMapPackageSet;
class RPostScriptWriter;
class RProgress;
class RStationFilter;
class RDrvdVariableSet;
class RView;
class RWindowField;
class WindowFieldSet;

// Window 0 of every view: the station map. It lists which of the
// collection's stations it shows and where their marks were drawn (so that
// clicks, labels and redraws need no new projection), keeps the picked
// stations and the section, the station-symbol, label and frame settings
// and the chosen map package, and draws in one pass the background, the map
// layers, the station marks, the section, the picked stations, the frame and
// the window stamp, on a painter and optionally into PostScript.
//
// The station positions come from the inventory's packed tables, never from
// full station records. A drawing with bit 0 of the redraw levels set runs
// the station selection anew and lists the stations; one without it draws
// the listed stations again.
//
// The view, the canvas and the dialogs that the map window works with are
// reached through the view pointer and the hooks below; while the map window
// stands alone (no view), the station filter is the one handed to
// setStationFilter and the current station is kept here.
class RMapWindow : public QObject,
                   public RWindow,
                   public RGObject,
                   public RStationMap,
                   public RSectionOwner,
                   public RGazetteerHost
{
    Q_OBJECT

public:
    static const QString AutomaticResolution; // "(automatic)"

    // Station symbol colour that colours each station by its cruise.
    static constexpr int ColorByCruise = -2;
    // Full drawings of more than this many chunks report progress.
    static constexpr int MinChunk = 1000;
    static constexpr int MaxChunk = 99000;
    // Cruises larger than this are not highlighted; at most this many of a
    // cruise's stations are examined for the highlight.
    static constexpr int MaxHighlightCruise = 1000000;
    static constexpr int MaxHighlightPositions = 10000;
    // From this many matches on one spot a number is asked for instead of
    // showing the table of matches.
    static constexpr int MaxPickerMatches = 500;

    RMapWindow(RView *view, RCollection *collection, RProgress *progress, RGeographicMap *map,
               double width, double x, double height, double y, QPaintDevice *device);
    ~RMapWindow() override;
    RMapWindow(const RMapWindow &) = delete;
    RMapWindow &operator=(const RMapWindow &) = delete;

    void init(RCollection *collection);

    // Settings.
    void setAnnotationStyle(int style, double fontSize);
    void getAnnotationStyle(int *style, double *fontSize) const;
    void setAxisSettings(bool createLabels, bool drawGrid, int colour);
    void getAxisSettings(bool *createLabels, bool *drawGrid, int *colour) const;
    void setBackgroundColor(int colour);
    void getBackgroundColor(int *colour) const;
    void setSymbol(int type, int colour, double size, double smallSize);
    void getSymbol(int *type, int *colour, double *size, double *smallSize) const;
    bool isDefaultAnnotationStyle() const;
    bool isDefaultAxisSettings() const;
    bool isDefaultSymbol() const;

    static void setHighlightColor(int colour);
    static int highlightColor();

    // Slashes and backslashes are dropped; true when the name changed.
    bool setResolutionName(QString name);
    const QString &resolutionName() const { return m_resolutionName; }
    // The package set the resolution is chosen from; not owned, may be
    // null (the main window's set once there is one).
    void setMapPackageSet(RMapPackageSet *set) { m_packageSet = set; }

    HUXDomain domain() const;
    // 0 for a span of 400 or more, 1 from 30, 2 from 2.5, 3 from 0.5, 4
    // below; 0 for any axis but 0 (longitude) and 1 (latitude).
    int domainSizeClass(int axis) const;
    bool setDomain(double lonMin, double lonMax, double latMin, double latMax, bool recentre);
    // Level 0 also lists the stations anew at the next drawing.
    void markForRedraw(int level);
    bool needsStationListing() const { return m_redrawLevels.testBit(0); }

    // Stand-ins for the view while none exists: the station selection (not
    // owned; null selects every station with a position) and the current
    // station with its sample.
    void setStationFilter(RStationFilter *filter) { m_stationFilter = filter; }
    RStationFilter *stationFilter() const { return m_stationFilter; }
    int currentStation() const;
    int currentSample() const;
    void setCurrentSelection(int station, int sample);

    // Drawing; either the painter or the writer may be null.
    void draw(QPainter *painter, RPostScriptWriter *writer);
    void drawContents(QPainter *painter, RPostScriptWriter *writer);
    void drawStations(QPainter *painter, RPostScriptWriter *writer);
    void drawSectionAndPicks(QPainter *painter, RPostScriptWriter *writer);
    void refreshOverlays(QPainter *painter, QPixmap *preview) override;

    // The view's gazetteer over this map (not owned; none without one): it
    // forgets its markers' saved image whenever the map's does.
    void setGazetteer(RGazetteer *gazetteer) { m_gazetteer = gazetteer; }
    RGazetteer *gazetteer() const { return m_gazetteer; }
    // RGazetteerHost
    RWindow *gazetteerWindow() override { return this; }
    void restoreMapBackground(QPainter *painter) override;

    // RGObject
    void wrapToDomain(const RGeographicMap *map, int mode) override;
    void drawPreview(QPixmap *scratch, RWindow *w) override;
    bool moveToWindow(RWindow *w) override;
    RGObject *clone(RWindow *w) const override;
    RGObject *cloneForWindow(RWindow *w) const override;
    void draw(QPainter *p, RPostScriptWriter *ps, RWindow *w) override;
    void resetSavedArea() override;
    void writeText(FILE *f, RWindow *refWindow) override;
    bool moveBy(int dx, int dy, RWindow *w) override;

    // Stations and selection.
    void pickStationAt(QPoint devicePoint, bool allAtPoint);
    // Marks on the painter (the canvas painter): every station of the
    // cruise, or one station; an empty label, no cruise or an unreadable
    // station erases the earlier marks only.
    // The live marker of the current station on the canvas widget (device
    // size of the widget); only while the window's image is on the canvas.
    void drawCurrentStationMarker(QPainter *painter, QSize deviceSize);
    // One station just imported, as a symbol of the map's station symbol
    // (at least 1.0 in size) at the longitude moved to the map's side of
    // the date line; the painter is the canvas back buffer's.
    void drawImportedStation(QPainter *painter, QSize deviceSize, double longitude,
                             double latitude);
    void highlightStations(QPainter *painter, const QString &cruiseLabel,
                           const HUXCruiseInfo *cruise);
    void markStation(QPainter *painter, int stationId);

    // The choices of the window-data copy dialog.
    struct CopyOptions
    {
        bool projected = false;
        int separator = 0; // 0 tab, 1 ";", 2 ",", 3 space, 4 "/"
        bool labels = true;
        bool metadata = false;
    };
    // The listed stations as text for the clipboard; 0 when the dialog was
    // cancelled, else the text's length.
    int copyStationListToClipboard();
    QString stationListText(const CopyOptions &options);

    // Statistics of the shown stations.
    WindowFieldSet *positionFieldSet(double *lonMin, double *lonMax, double *latMin,
                                     double *latMax);
    RHistogram *timeHistogram();
    RHistogram *dayOfYearHistogram();
    void computeStatistics();
    void clearStatistics();

    RStationPointList &stationPoints() { return m_stationPoints; }
    const RStationPointList &stationPoints() const { return m_stationPoints; }
    // The domain of the stations with a position that pass the map's
    // station filter (every one without a filter); empty when none does.
    HUXDomain validStationDomain();
    RPickList &pickList() { return m_pickList; }
    RSection &section() { return m_section; }
    RView *view() const { return m_view; }
    RProgress *progress() const { return m_progress; }

    // The colour index of a cruise's stations when colouring by cruise.
    static int cruiseColor(int cruiseId);
    // Stations per chunk of marks for a collection of n stations.
    static int chunkSize(int n);

    // RStationMap
    RCollection *collection() const override { return m_collection; }
    RWindow *mapWindow() const override { return const_cast<RMapWindow *>(this); }
    const RStationPointList *listedStations() const override { return &m_stationPoints; }
    double stationSymbolSize() const override { return m_symbolSize; }
    int annotationStyle() const override { return m_annotationStyle; }
    double annotationFontSize() const override { return m_annotationFontSize; }
    bool hasStationWindows() const override;
    void markDataWindowsForRedraw(int level, int scope, int varId) override;
    void updateDataWindows(int scope) override;

    // RSectionOwner
    void sectionMapRange(double *x0, double *x1, double *y0, double *y1) const override;
    int sectionProjectionKind() const override;
    double sectionPlaceWidth() const override { return placeWidth; }
    double sectionPlaceHeight() const override { return placeHeight; }
    QString sectionViewsDir() const override;
    QString sectionCollectionName() const override;
    QString installationFolder() const override;
    QString runSectionSaveDialog(const QString &title, const QString &filter,
                                 const QString &folder, const QString &proposedPath,
                                 const QStringList &places) override;
    void updateViewStatus() override;
    void sectionStationsCleared() override;
    RWindow *sectionMapWindow() const override { return mapWindow(); }
    HUXCollection *sectionCollection() const override;
    QVector<int> sectionShownStations() const override;
    RDrvdVariableSet *sectionDerivedVariables() const override;
    void sectionCoordinateVariableChanged() override;

signals:
    void infoMsg(QString msg);

protected:
    // Dialog hooks. Picks one of several stations drawn on one spot (list
    // entries); false when none was chosen.
    virtual bool chooseAmongStations(const QVector<int> &entries, int *chosen);
    // The window-data copy dialog; false when cancelled.
    virtual bool askCopyOptions(CopyOptions *options, bool mapIsLinear);
    // A full drawing listed none of the collection's stations; outsideDomain
    // of them pass the station filter but lie outside the map's domain.
    virtual void noValidStationFound(int outsideDomain);

public:
    // While held, a drawing that lists no station gives no hint: the frames
    // of an animation are empty where the period holds no station.
    void setStationHintHeld(bool held) { m_stationHintHeld = held; }

private:
    bool onScreen(QPainter *painter) const { return painter && !fixedLayout; }
    // Saves the window's image from the device when that is a pixmap.
    void saveWindowImage();
    void drawListedStations(QPainter *painter, RPostScriptWriter *writer);
    void listStations(QPainter *painter, RPostScriptWriter *writer);
    // The station filter's test of one station of the inventory, with what
    // it needs looked up once for a run over the stations.
    class StationTest
    {
    public:
        StationTest(RStationFilter *filter, RCollectionInventory *inventory);
        bool operator()(int i, double lon, double lat) const;

    private:
        RStationFilter *m_filter = nullptr;
        const QByteArray *m_flags = nullptr;
        bool m_defaultFilter = true;
        bool m_inverting = false;
        const int *m_days = nullptr;
        const quint16 *m_times = nullptr;
        const int *m_cruiseIds = nullptr;
        const QVector<QBitArray> *m_availability = nullptr;
    };
    void drawChunk(QPainter *painter, RPostScriptWriter *writer, double *x, double *y, int n,
                   int cruiseId);
    void chooseCurrentStation();
    // The map's longitude limits, for moving station longitudes into them.
    const double *longitudeDomain();
    void drawHighlightMarks(QPainter *painter, double *x, double *y, int n, double size);

    RView *m_view = nullptr;
    RCollection *m_collection = nullptr;
    RProgress *m_progress = nullptr;
    QPaintDevice *m_device = nullptr;
    RStationPointList m_stationPoints;
    RPickList m_pickList;
    RSection m_section;
    std::unique_ptr<RWindowField> m_fieldWindow;
    std::unique_ptr<WindowFieldSet> m_positionFieldSet;
    std::unique_ptr<RHistogram> m_timeHistogram;
    std::unique_ptr<RHistogram> m_dayOfYearHistogram;
    double m_lonMin = 0, m_lonMax = 0, m_latMin = 0, m_latMax = 0;
    double m_lonDomain[2] = {0, 0};
    QString m_resolutionName;
    int m_backgroundColor = -1;
    int m_axisColor = 0;
    bool m_createLabels = true;
    bool m_drawGrid = true;
    int m_symbolType = 0;
    int m_symbolColor = 1;
    double m_symbolSize = 0.7;
    double m_smallSymbolSize = 0.2;
    int m_annotationStyle = 0;
    double m_annotationFontSize = 10.0;
    QBitArray m_redrawLevels;

    RMapPackageSet *m_packageSet = nullptr;
    RStationFilter *m_stationFilter = nullptr;
    int m_currentStation = -1;
    int m_currentSample = -1;
    RGazetteer *m_gazetteer = nullptr;
    bool m_stationHintHeld = false;

    static int s_highlightColor;
};

#endif
