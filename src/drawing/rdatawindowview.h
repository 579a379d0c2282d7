#ifndef RDATAWINDOWVIEW_H
#define RDATAWINDOWVIEW_H

#include <QString>
#include <QVector>

class RDataWindow;
class RDrvdVariableSet;
class RDivaManager;
class RIsoStationList;
class RIsoSurface;
class RProjector;
class RSection;
class RStationFilter;
class RWindow;
struct RWindowDataCopy;

// What a data window asks of the view that owns it. The view lives in a
// layer above the drawing code, so the window sees it only through this
// interface; the view implements it (and tests implement it with a few
// fields).
class RDataWindowView
{
public:
    virtual ~RDataWindowView() = default;

    // The canvas window (the page) that owns every window of the view.
    virtual RWindow *canvasWindow() const = 0;
    virtual RIsoSurface *isoSurface() const = 0;
    virtual RStationFilter *stationFilter() const = 0;
    virtual RDrvdVariableSet *derivedVariables() const = 0;
    // The stations shown on the map, in display order.
    virtual const RIsoStationList *mapStationList() const = 0;
    // The map window's projector; none when there is no map window.
    virtual RProjector *mapProjector() const = 0;

    // The main window's DIVA manager (none without one) and the DIVA
    // defaults of new windows taken from its settings.
    virtual RDivaManager *divaManager() const = 0;
    virtual void divaDefaults(double *signalToNoise, int *nonNegativity, QString *bathymetryFile,
                              int *useSectionPolygon) const = 0;

    // The DIVA "ScaleLengthFactor" of the program's settings; scale lengths
    // of DIVA-gridded windows are multiplied by it / 1.25.
    virtual double divaScaleLengthFactor() const { return 0.75; }

    // markForRedraw(level) on the data windows of the scope (4: any) that
    // use the variable id (0x80000002: any).
    virtual void markDataWindowsForRedraw(int level, int scope, int varId) = 0;
    // An undo step under the label; the view counts as modified.
    virtual void recordChange(const QString &label) = 0;
    virtual void setCurrentSelection(int stationId, int sampleIndex, bool reload) = 0;

    // --- Axes and ranges of the data windows ---
    // The coordinate range of the map window's section; false while the
    // section has no computed coordinates (or there is no section).
    virtual bool sectionCoordinateRange(double *start, double *end) const
    {
        (void)start;
        (void)end;
        return false;
    }
    // --- end of axes and ranges ---

    // --- Data loading of the data windows ---
    // The ids of the stations picked on the map, in pick order.
    virtual QVector<int> pickedStations() const { return {}; }
    // The map window's section; none without one.
    virtual RSection *section() const { return nullptr; }
    // Lets the user choose among the values drawn on one spot (ascending
    // value indices; up to 499 in a table of the samples, more by their
    // place in the list); the chosen place in the list, -1 for none.
    virtual int chooseMatchingSample(RDataWindow *window, const QVector<int> &valueIndexes)
    {
        (void)window;
        return valueIndexes.isEmpty() ? -1 : 0;
    }
    // A message box with one "OK" button (icon 2 warning) as a child of the
    // main window; none in batch mode and without a main window.
    virtual void showMessage(const QString &title, const QString &text, int icon)
    {
        (void)title;
        (void)text;
        (void)icon;
    }
    // --- end of data loading ---

    // --- Drawing of the data windows ---
    // How the profile of a picked station is drawn in STATION windows.
    struct ProfileStyle
    {
        int symbolType = 0;
        int fillColor = 1;
        int symbolLineWidth = 0;
        int symbolLineColor = 0;
        int lineColor = 0;
        int lineStyle = 0;
    };
    // The marker settings of the i-th entry of the map's pick list.
    virtual ProfileStyle pickedStationStyle(int entry) const
    {
        ProfileStyle style;
        style.fillColor = 1 + entry % 16;
        style.lineColor = style.fillColor;
        return style;
    }
    // The window's number in the view.
    virtual int windowId(const RWindow *window) const
    {
        (void)window;
        return 0;
    }
    // The current station (collection index), its position in the map's
    // list and the current sample; -1 when none.
    virtual int currentStation() const { return -1; }
    virtual int currentStationIndex() const { return -1; }
    virtual int currentSample() const { return -1; }
    // --- end of drawing ---

    // --- Clipboard export of the data windows ---
    // The export dialog, as a child of the main window, on the options (the
    // window's start values in, the user's choice out), told whether the
    // window has a gridded field and whether its axis transform is linear;
    // 0 when cancelled. Without a dialog the start values hold.
    virtual int runWindowDataCopyDialog(RWindowDataCopy *options, bool hasGriddedField,
                                        bool linear)
    {
        (void)options;
        (void)hasGriddedField;
        (void)linear;
        return 1;
    }
    // Clears the system clipboard and gives it the text (the view passes it
    // on to its main window).
    virtual void setClipboardText(const QString &text);
    // --- end of clipboard export ---
};

#endif
