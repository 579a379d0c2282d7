#ifndef RVIEWHOST_H
#define RVIEWHOST_H

#include <QPoint>
#include <QString>
#include <QStringList>

class QLabel;
class QObject;
class QWidget;
class RCanvas;
class RCollectionManager;
class RDivaManager;
class RGObjectId;
class RMapPackageSet;
class RProgress;
class RView;
template <typename T> class QList;

// What a view, its canvas and its tools ask of the main window. The main
// window lives in the layer above the views, so they see it only through
// this interface; tests implement it with a few fields. Every member has a
// harmless default, so that a view also works without a main window (batch
// drawing, tests).
class RViewHost
{
public:
    virtual ~RViewHost() = default;

    // --- What the view is drawn with ---
    // The canvas widget the current view paints into; none without one.
    virtual RCanvas *canvas() const { return nullptr; }
    virtual RProgress *progress() const { return nullptr; }
    virtual RDivaManager *divaManager() const { return nullptr; }
    virtual RMapPackageSet *mapPackageSet() const { return nullptr; }
    // The parent of the process-wide downloader.
    virtual QObject *downloaderParent() const { return nullptr; }
    // The view shown on the canvas now; none without one.
    virtual RView *currentView() const { return nullptr; }
    // The widget that owns dialogs and message boxes.
    virtual QWidget *dialogParent() const { return nullptr; }
    // The installation folder and the user folder, each with a trailing
    // separator; empty when unknown.
    virtual QString installationFolder() const { return QString(); }
    virtual QString userFolder() const { return QString(); }
    // True when the program runs a command file without a window: no
    // dialog or message box is shown then.
    virtual bool isBatchMode() const { return false; }
    // The manager that keeps the open views under their names; none
    // without one (a view renamed by loading is then registered nowhere).
    virtual RCollectionManager *collectionManager() const { return nullptr; }

    // --- Refreshes after the view changed ---
    // The canvas repaint that the view's composing started is complete.
    virtual void drawCanvasFinish(RView *view) { (void)view; }
    // Redraws the current view into the canvas (true and 0x80000002 from
    // the canvas).
    virtual void redrawCanvas(bool redraw, int id)
    {
        (void)redraw;
        (void)id;
    }
    // Save, undo and redo buttons from the view's modified flag and history.
    virtual void updateViewButtons(RView *view) { (void)view; }
    // The undo and redo menus ("Undo: " / "Redo: " + label).
    virtual void updateUndoRedoMenus(const QStringList &redoLabels,
                                     const QStringList &undoLabels)
    {
        (void)redoLabels;
        (void)undoLabels;
    }
    // Status-bar fields of the view (stations shown, name, section, filter).
    virtual void updateViewStatus(RView *view) { (void)view; }
    virtual void updateGraphicsObjectActions() {}
    // Re-enables the actions for the current status and window.
    virtual void enableActionStatusChanged() {}
    // Re-selects the view's current station and sample (markers, docks).
    virtual void refreshCurrentStation() {}
    // True when the view has a current station and a current sample.
    virtual bool hasCurrentStationAndSample(const RView *view) const
    {
        (void)view;
        return false;
    }
    // The station and sample docks: the station dock shows the current
    // station (none: forget it), the sample docks the current sample.
    virtual void refreshStationDocks(RView *view, bool station, bool samples)
    {
        (void)view;
        (void)station;
        (void)samples;
    }
    virtual void clearStationDocks() {}

    // --- Status bar, keys, focus ---
    // Label 0 mode text, 1 position read-out, 3 window description; none past
    // the end.
    virtual QLabel *statusBarLabel(int index) const
    {
        (void)index;
        return nullptr;
    }
    virtual void setStatusBarLabel(int index, const QString &text, const QString &toolTip)
    {
        (void)index;
        (void)text;
        (void)toolTip;
    }
    // 1 while the mouse is over the canvas (keys go to its actions), 0 else.
    virtual void setKeyContext(int context) { (void)context; }
    virtual void takeFocus() {}
    // The canvas context menu for the window under the mouse and the objects
    // there.
    virtual void showCanvasContextMenu(int window, const QList<RGObjectId> &objects,
                                       QPoint globalPos, bool shift, bool ctrl)
    {
        (void)window;
        (void)objects;
        (void)globalPos;
        (void)shift;
        (void)ctrl;
    }
    // Window-layout editing: the layout is drawn again into the canvas
    // painter and marked as changed.
    virtual void redrawWindowLayout() {}

    // --- Run log and questions ---
    // A line of the run log: kind 0 "FAILURE", 1 "SUCCESS", 2 "INFO".
    virtual void addSessionLogLine(int kind, const QString &text)
    {
        (void)kind;
        (void)text;
    }
    // The program's file dialog (modes 0 and 1 choose an existing file,
    // 2 and 3 a file to save); 1 with the chosen path in path, 0 when
    // cancelled.
    virtual int getFileName(const QString &title, int mode, const QString &filter,
                            const QString &startPath, QString &path)
    {
        (void)title;
        (void)mode;
        (void)filter;
        (void)startPath;
        (void)path;
        return 0;
    }
    // A message box with one "OK" button (icon 2 warning); none in batch
    // mode.
    virtual void showMessage(const QString &title, const QString &text, const QString &details,
                             int icon)
    {
        (void)title;
        (void)text;
        (void)details;
        (void)icon;
    }
};

#endif
