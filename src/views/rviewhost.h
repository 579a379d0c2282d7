#ifndef RVIEWHOST_H
#define RVIEWHOST_H

#include <QClipboard>
#include <QGuiApplication>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVector>

class QDialog;
class QLabel;
class QObject;
class QWidget;
class RCanvas;
class RCollection;
class RCollectionManager;
class RDataWindow;
class RDivaManager;
struct RGObjectId;
class RMapPackageSet;
class RMapWindow;
class RProgress;
class RSection;
class RSymbolSet;
class RView;
struct RWindowDataCopy;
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
    // The data variable the data-edit commands work on; -1 when none.
    virtual int currentVariable() const { return -1; }
    // The widget that owns dialogs and message boxes.
    virtual QWidget *dialogParent() const { return nullptr; }
    // The installation folder and the user folder, each with a trailing
    // separator; empty when unknown.
    virtual QString installationFolder() const { return QString(); }
    virtual QString userFolder() const { return QString(); }
    // The program's main settings file; empty when there is none.
    virtual QString mainSettingsFilePath() const { return QString(); }
    // The path that a utility-file setting ("Gebco1File", "Etopo2File")
    // holds; empty when unset or unknown.
    virtual QString utilityFile(const QString &key) const
    {
        (void)key;
        return QString();
    }
    // The program run's temporary folder (the run folder), with a trailing
    // separator; empty when there is none.
    virtual QString sessionDir() const { return QString(); }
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
    // The view's variables changed (a new section coordinate): the current
    // sample's dock lays out its rows again.
    virtual void rebuildSampleDock(RView *view) { (void)view; }

    // --- Status bar, keys, focus ---
    // A busy message with "  Please wait ..." in the status bar and a wait
    // cursor; an empty text ends it.
    virtual void setBusyMessage(const QString &text) { (void)text; }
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
    // Status-bar label 3: the description of data window id (>= 1); other
    // ids clear it.
    virtual void showWindowDescription(RView *view, int id)
    {
        (void)view;
        (void)id;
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
    // The save-file dialog with overwrite confirmation, proposing *path;
    // false when cancelled (and without a main window).
    virtual bool getSaveFileName(const QString &title, const QString &filter, QString *path)
    {
        (void)title;
        (void)filter;
        (void)path;
        return false;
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

    // Opens the file in the text viewer (made empty first when missing and
    // create is set); false when the file is missing.
    virtual bool spawnViewer(const QString &path, bool createWhenMissing)
    {
        (void)path;
        (void)createWhenMissing;
        return false;
    }
    // The values of the About table in its row order: version, TEOS-10
    // version, user folder, browser, viewer, user, host, settings file,
    // installation folder and run folder.
    virtual QStringList aboutValues() const { return QStringList(); }

    // --- Exports ---
    // Clears the system clipboard and gives it the text.
    virtual void setClipboardText(const QString &text)
    {
        if (QClipboard *clipboard = QGuiApplication::clipboard()) {
            clipboard->clear();
            clipboard->setText(text);
        }
    }
    // The window-data copy dialog on the options (start values in, the
    // choice out), told whether a gridded field can be offered and whether
    // the X/Y choice is fixed to the original values; false when cancelled.
    // Without a dialog the start values hold.
    virtual bool editWindowDataCopy(RWindowDataCopy *options, bool griddedFieldAvailable,
                                    bool xyChoiceDisabled)
    {
        (void)options;
        (void)griddedFieldAvailable;
        (void)xyChoiceDisabled;
        return true;
    }
    // The program identification text (name, version, platform and build).
    virtual QString programIdentification() const { return QStringLiteral("Tidescope"); }
    // The PostScript page options of an EPS export, edited from the start
    // values; false when cancelled. Without a dialog the start values hold.
    virtual bool editPostScriptSettings(bool *portrait, bool *fit, bool *stamp)
    {
        (void)portrait;
        (void)fit;
        (void)stamp;
        return true;
    }
    // The resolution of an image export (and its transparency, when offered)
    // edited from the start values; false when cancelled. Without a dialog
    // the start values hold.
    virtual bool editImageResolution(int screenDpi, int *dpi, bool *transparent)
    {
        (void)screenDpi;
        (void)dpi;
        (void)transparent;
        return true;
    }

    // --- Open dialogs ---
    // The canvas's live markers (current station, pointer marks); hiding
    // them also updates the canvas.
    virtual bool canvasMarkersVisible() const { return false; }
    virtual void setCanvasMarkersVisible(bool visible) { (void)visible; }
    // How many dialogs are open; the tool buttons wait while it is above 0.
    virtual int openDialogCount() const { return 0; }
    virtual void setOpenDialogCount(int count) { (void)count; }
    // The help page of a topic ("IDH_" keys).
    virtual void showHelpTopic(const QString &topic) { (void)topic; }
    // Hints shown at most once in a while: whether more than the minutes
    // have passed since the hint of the key was last shown, and the record
    // of a show. Without a main window no hint is due.
    virtual bool dialogDue(const QString &key, int minutes)
    {
        (void)key;
        (void)minutes;
        return false;
    }
    virtual void markDialogShown(const QString &key) { (void)key; }
    // Whether the canvas applies an axis range to every window that shows
    // the variable (the canvas option the zooms and full ranges follow).
    virtual bool synchronizeAxisRanges() const { return false; }
    // Something a window's actions depend on changed (its properties).
    virtual void windowPropertiesChanged(int id) { (void)id; }
    // The side-bar folders of file dialogs.
    virtual QStringList fileDialogPlaces() const { return QStringList(); }
    // The program's file dialog: mode 0 or 1 opens an existing file, 2 or 3
    // saves; path comes in as the proposal and goes out as the choice.
    // False when cancelled.
    virtual bool getFileName(const QString &title, int mode, const QString &filter,
                             QString *path)
    {
        (void)title;
        (void)mode;
        (void)filter;
        (void)path;
        return false;
    }

    // --- The dialogs the view's commands open ---
    // Each modal one answers whether it was accepted; page is the page to
    // start on and comes back as the page shown last. Without a main window
    // every one counts as cancelled.
    // Data window index (0-based) of the view's list.
    virtual bool editDataWindowProperties(RView *view, int index, int *page)
    {
        (void)view;
        (void)index;
        (void)page;
        return false;
    }
    virtual bool editMapProperties(RView *view, int *page)
    {
        (void)view;
        (void)page;
        return false;
    }
    // The axis-variable choice: index in and out (-1 none), and the
    // reverse-range flag.
    virtual bool selectAxisVariable(const QString &title, const QStringList &names, int *index,
                                    bool *reversed)
    {
        (void)title;
        (void)names;
        (void)index;
        (void)reversed;
        return false;
    }
    // Which collection variable a label means (parameter in and out).
    virtual bool identifyVariable(RCollection *collection, const QString &title,
                                  const QString &label, int *parameter)
    {
        (void)collection;
        (void)title;
        (void)label;
        (void)parameter;
        return false;
    }
    // The choice among matches drawn on one screen position: point indices
    // of a data window's buffer, or indices into the map's list of shown
    // stations. The chosen match, -1 for none.
    virtual int chooseMatchingSample(RDataWindow *window, const QVector<int> &points)
    {
        (void)window;
        (void)points;
        return -1;
    }
    virtual int chooseMatchingStation(RMapWindow *map, const QVector<int> &entries)
    {
        (void)map;
        (void)entries;
        return -1;
    }
    virtual bool editSectionProperties(RSection *section, bool *flag)
    {
        (void)section;
        (void)flag;
        return false;
    }
    // Defines the view's section on the map (empty path, interactive) or
    // reads it from a section file: 0 nothing done, 2 done but nothing to
    // record, else done.
    virtual int loadSection(RView *view, const QString &path, bool interactive)
    {
        (void)view;
        (void)path;
        (void)interactive;
        return 0;
    }
    // The modeless station-filter dialog for the view, not yet shown and
    // deleting itself when closed; its finished(int) result is page x 10 +
    // 1 when accepted, page x 10 when rejected. None without a main window.
    // A line of text from the user (text holds the proposal); false when
    // cancelled.
    virtual bool getText(const QString &title, const QString &label, QString *text)
    {
        (void)title;
        (void)label;
        (void)text;
        return false;
    }
    // A Yes/No question with Yes as the default answer; true for Yes.
    virtual bool askYesNo(const QString &title, const QString &text)
    {
        (void)title;
        (void)text;
        return false;
    }
    // The property dialogs of graphics objects, by the object they edit.
    enum GObjectDialog {
        AnnotationDialog,     // type 1
        SymbolDialog,         // type 5
        SymbolSetDialog,      // types 6 and 30
        LineDialog,           // paths in line mode (types 10, 11, 13, 14)
        PolygonDialog,        // paths in polygon mode (type 12)
        GraphicsFileDialog,   // a coastline-format file (type 15)
        LegendDialog,         // type 40
        UnitArrowDialog,      // type 42
        // The style of a vector file's layer, on a stand-in object: a point
        // layer's symbol (position and owner fixed), a line layer's and a
        // polygon layer's path.
        FileSymbolDialog,
        FileLineDialog,
        FilePolygonDialog
    };
    // The property dialog of the object the reference names, in its "new"
    // mode (a just-made object) or its "edit" mode; true when accepted.
    // Until the dialogs exist the object keeps the values it starts with,
    // which counts as accepted.
    virtual bool editGraphicsObjectDialog(RView *view, GObjectDialog dialog,
                                          const RGObjectId &ref, bool newMode)
    {
        (void)view;
        (void)dialog;
        (void)ref;
        (void)newMode;
        return true;
    }
    // The symbol-set selection: new sets for the window go into sets (the
    // caller owns them); false when cancelled. None without a main window.
    virtual bool selectSymbolSets(RView *view, int windowId, QList<RSymbolSet *> *sets)
    {
        (void)view;
        (void)windowId;
        (void)sets;
        return false;
    }
    virtual QDialog *createStationFilterDialog(RView *view, int page)
    {
        (void)view;
        (void)page;
        return nullptr;
    }
};

// A busy message of host (none when null) for as long as it lives: a long
// set-up says what it does until it ends, whichever way it ends.
class RHostBusyMessage
{
public:
    RHostBusyMessage(RViewHost *host, const QString &text) : m_host(host)
    {
        if (m_host)
            m_host->setBusyMessage(text);
    }
    ~RHostBusyMessage()
    {
        if (m_host)
            m_host->setBusyMessage(QString());
    }
    RHostBusyMessage(const RHostBusyMessage &) = delete;
    RHostBusyMessage &operator=(const RHostBusyMessage &) = delete;

private:
    RViewHost *m_host;
};

#endif
