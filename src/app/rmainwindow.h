#ifndef RMAINWINDOW_H
#define RMAINWINDOW_H

#include "appstatus.h"
#include "rcollectionmanagerhost.h"
#include "rdivahost.h"
#include "rstringpairlist.h"
#include "rviewhost.h"

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QHash>
#include <QMainWindow>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QHBoxLayout;
class QKeyEvent;
class QMenu;
class QUrl;
class QLabel;
class QPushButton;
class QScrollArea;
class QTabBar;
class QVBoxLayout;
class Animation;
class RCanvas;
class RCollectionManager;
class RDivaManager;
class RDockWidget;
class RDownloader;
class RImportHost;
class RImporterFactory;
class RMainWindowAnalysisHost;
class RMessageLog;
class QIODevice;
class QPainter;
class RMapPackageSet;
class RProgress;
class RSettingsFile;
class RStation;
class RViewServiceImpl;
class RPointGetter;

// The main window: one per process, the hub of the program. It owns the
// collection manager, the DIVA manager, the main settings store, the status
// bar with the progress tracker and the canvas in its scroll area, finds
// the program's folders at start and keeps the run log. The views reach it
// as their RViewHost, the collection manager as its RCollectionManagerHost.
class RFlagPrompt;
// Derived-variable definition (rmainwindowderived.cpp).
class RDrvdVariable;
struct DrvdVarInfo;

class RMainWindow : public QMainWindow,
                    public RViewHost,
                    public RCollectionManagerHost,
                    public RDivaHost
{
    Q_OBJECT

public:
    // The running program's version; the first-run copy and the stored
    // versions are measured against it.
    static const char *const Version;
    static constexpr int StatusBarFieldCount = 6;
    static constexpr int RecentFileCount = 20;
    // Version difference of a stored text that is no version.
    static constexpr int NoVersion = int(0x80000002u);
    // Environment variable that names the installation folder ahead of the
    // places the program looks at itself.
    static const char *const InstallationEnvironment;
    // Run folders older than this many days are removed at exit.
    static constexpr int RunFolderKeepDays = 7;

    // The single window, made and initialised on the first call; null when
    // the initialisation failed (the next call tries again).
    static RMainWindow *instance();
    // The window when one exists, without making one.
    static RMainWindow *existingInstance();

    RMainWindow();
    ~RMainWindow() override;

    bool init();

    // --- Folders and the main settings file ---
    bool setupFolders();
    bool findInstallationDir(const QString &programDir);
    bool checkInstallationDir(const QString &folder, bool showMessage, const QString &title);
    static int versionNumber(RSettingsFile &settings, const QString &key, QString *text = nullptr);
    // The main settings file of a platform index (0 "_w32", 1 the running
    // program's suffix; -1 means 1).
    QString settingsFilePath(int platformIndex = -1) const;
    QString mainSettingsFilePath() const override { return settingsFilePath(); }
    QString sessionDir() const override { return m_runDir; }
    static int copyMatchingFiles(const QString &sourceDir, const QString &destinationDir,
                                 const QString &nameFilter, bool force);
    void copyInstallationFiles();
    void readSettings(int *canvasWidth, int *canvasHeight);
    // Saves the program's settings; false, with the failure in the run log
    // and (unless quiet) a message, when the file could not be written.
    bool writeSettings();
    int readRecentFiles();
    void addRecentFile(const QString &path) override;
    QStringList recentFiles() const { return m_recentFiles; }
    QString paletteFilePath(const QString &name) const;
    QString gammaNDir() const { return m_includeDir + QStringLiteral("gamma_n/"); }
    QString userMacrosDir() const { return m_userDir + QStringLiteral("macros/"); }
    QString userReferenceDir() const { return m_userDir + QStringLiteral("reference/"); }
    QString dataDir() const;
    QString traceGasHistoryFile(int kind) const;
    QList<QUrl> sidebarUrls();
    void markDialogShown(const QString &key) override;
    bool dialogDue(const QString &key, int minutes) override;
    RSettingsFile *settings() const { return m_settings.get(); }
    QString homeDir() const { return m_homeDir; }
    QString includeDir() const { return m_includeDir; }
    QString coastDir() const { return m_coastDir; }
    QString runLogFile() const { return m_runLogFile; }

    // --- Collection layout ---
    void releaseCollectionLayout(RCollection *collection) override;
    void installView(RCollection *collection, RView *view);
    QMessageBox::StandardButton askSaveViews(const QStringList &viewNames, const QString &title);
    bool askRetryWhileInUse();
    RCollection *currentCollection() const;
    bool isQuiet() const override { return m_quiet; }
    // Quiet runs show no dialogs or message boxes to the views either.
    bool isBatchMode() const override { return m_quiet; }
    int currentVariable() const override { return m_dockVarKind == 1 ? m_dockVarIndex : -1; }
    bool setQuiet(bool quiet) override;
    void activateViewTab(RView *view);
    bool acceptsDroppedFile(const QString &path) const;

    // --- Status and status bar ---
    void setStatus(int status, const QString &text);
    void setStatusBarLabel(int index, const QString &text, const QString &toolTip) override;
    QLabel *statusBarLabel(int index) const override;
    void showAccessMode(int mode, int lockState);
    void updateViewStatus(RView *view) override;
    void restoreStatusBarLabels();
    void clearStatusBarLabels();
    void layoutStatusBar();
    void createProgressBar();
    QProgressBar *progressBar() const { return m_progressBar; }
    void addSessionLogLine(int kind, const QString &text) override;
    static QString statusMessage(int status, const QString &path);
    void reportStatus(HUX::Status status, const QString &title, const QString &path) override;
    QMessageBox::StandardButton question(const QString &title, const QString &text, bool *ask,
                                         QMessageBox::StandardButton defaultAnswer,
                                         bool withCancel);
    bool onProgress(double percent, int task, int depth, bool check);

    // --- What the views ask (RViewHost) ---
    RCanvas *canvas() const override { return m_canvas; }
    RProgress *progress() const override { return m_progress.get(); }
    RDivaManager *divaManager() const override { return m_divaManager.get(); }
    RMapPackageSet *mapPackageSet() const override { return m_mapPackages.get(); }
    QObject *downloaderParent() const override { return const_cast<RMainWindow *>(this); }
    RView *currentView() const override;
    QWidget *dialogParent() const override { return const_cast<RMainWindow *>(this); }
    QString installationFolder() const override { return m_installDir; }
    QString userFolder() const override { return m_userDir; }
    QString utilityFile(const QString &key) const override;
    RCollectionManager *collectionManager() const override { return m_manager.get(); }
    // Sections (rmainwindowsection.cpp).
    int loadSection(RView *view, const QString &path, bool interactive) override;
    bool editSectionProperties(RSection *section, bool *flag) override;
    bool editMapProperties(RView *view, int *page) override;
    // Graphics output (rmainwindowoutputdialogs.cpp).
    bool editPostScriptSettings(bool *portrait, bool *fit, bool *stamp) override;
    bool editImageResolution(int screenDpi, int *dpi, bool *transparent) override;
    // The pickers of matches on one spot (rmainwindowpickers.cpp).
    int chooseMatchingSample(RDataWindow *window, const QVector<int> &points) override;
    int chooseMatchingStation(RMapWindow *map, const QVector<int> &entries) override;
    // The station searches by name, station ID and accession number
    // (rmainwindoweffectsview.cpp).
    void findStation(RView *view, int actionId);
    // The animations over the selection's period (mode 1) and season
    // (mode 2) (rmainwindowanimations.cpp).
    void animateTime(RView *view, int mode);
    void animateRange(RView *view);
    void animateIsoSurface(RView *view);
    // The output file asked for, empty when cancelled; the written file
    // reported and kept as the last image file.
    QString animationFile(RView *view, RCollection *collection);
    void finishAnimation(Animation &animation, RCollection *collection, const QString &path);
    void redrawCanvas(bool redraw, int id) override;
    void updateViewButtons(RView *view) override;
    void enableActionStatusChanged() override;
    // The current station, focus, key context and window status of the views (rmainwindowcurrent.cpp).
    void refreshCurrentStation() override;
    bool hasCurrentStationAndSample(const RView *view) const override;
    void rebuildSampleDock(RView *view) override;
    void takeFocus() override;
    void setKeyContext(int context) override;
    void showWindowDescription(RView *view, int id) override;
    void windowPropertiesChanged(int id) override;
    using RViewHost::getFileName;
    void showMessage(const QString &title, const QString &text, const QString &details,
                     int icon) override;
    bool synchronizeAxisRanges() const override;
    bool getText(const QString &title, const QString &label, QString *text) override;
    bool askYesNo(const QString &title, const QString &text) override;
    // The data window properties dialog (rmainwindowwindowdialogs.cpp).
    bool editDataWindowProperties(RView *view, int index, int *page) override;
    // The window-data copy dialog (rmainwindowbatchedits.cpp).
    bool editWindowDataCopy(RWindowDataCopy *options, bool griddedFieldAvailable,
                            bool xyChoiceDisabled) override;
    // Graphics objects (rmainwindowgobjects.cpp).
    void showCanvasContextMenu(int window, const QList<RGObjectId> &objects, QPoint globalPos,
                               bool shift, bool ctrl) override;
    bool editGraphicsObjectDialog(RView *view, GObjectDialog dialog, const RGObjectId &ref,
                                  bool newMode) override;
    // The symbol-set selection (rmainwindowgobmanager.cpp).
    bool selectSymbolSets(RView *view, int windowId, QList<RSymbolSet *> *sets) override;
    // The station filter of a view, shown modeless (rmainwindowfilters.cpp).
    QDialog *createStationFilterDialog(RView *view, int page) override;
    // The common pickers and the message box with a details file
    // (rmainwindowpickers.cpp).
    bool selectAxisVariable(const QString &title, const QStringList &names, int *index,
                            bool *reversed) override;
    void showMessageWithDetailsFile(const QString &title, const QString &text,
                                    const QString &detailsPath) override;
    // The export commands' variable picker, several at a time; false when
    // rejected.
    bool selectExportItems(const QString &title, const QStringList &items, const QList<int> &ids,
                           QList<int> *selection);

    // --- What the collection manager asks (RCollectionManagerHost) ---
    QString dataFolder() const override { return dataDir(); }
    void showMessage(RCollectionManagerHost::MessageIcon icon, const QString &title, const QString &text,
                     const QString &details) override;
    YesNoAnswer question(const QString &title, const QString &text, bool withCancel) override;
    void setClipboardText(const QString &text) override;
    int getFileName(const QString &title, int mode, const QString &filter,
                    const QString &startFolder, QString &path) override;
    bool confirmOverwrite(const QString &path) override;
    QString askText(const QString &title, const QString &label, bool password,
                    bool *ok) override;
    bool agreeToDataUsage(const QString &title, const QString &html) override;
    // The sample filter dialog over the filter (rmainwindowfilters.cpp).
    bool editSampleFilter(HUXSampleFilter &filter, RCollection *collection, RManagedView *view,
                          const QString &title) override;
    int selectCollectionTemplate(const QStringList &choices, bool *interactive) override;
    bool editNewCollectionSet(SetupStage stage, HUXVariableSet &set) override;
    QStringList tabTexts() const override;
    void appendTab(const QString &text) override;
    bool removeTab(const QString &text) override;
    void renameTab(const QString &oldText, const QString &newText) override;
    void showCurrentView(RManagedView *view, const QString &key) override;
    void updateViewButtons(RManagedView *view) override;
    void addSessionLogLine(LogKind kind, const QString &text) override;
    void setWindowTitle(const QString &title) override;
    void setAccessModeLabel(const QString &text, const QString &toolTip) override;
    void setBusyMessage(const QString &text) override;
    void clearStatusFields() override { clearStatusBarLabels(); }
    int appStatus() const override { return AppStatus::instance().status(); }
    void setAppStatus(int status, const QString &text) override;

    // --- What the DIVA manager asks (RDivaHost) ---
    QString homeFolder() const override { return m_homeDir; }
    QString programFolder() const override { return m_programDir; }
    void showMessageBox(const QString &title, const QString &text, const QString &details,
                        int icon) override;

    // --- Action table, menus and enabling ------------------------------------
    // (rmainwindowactions.cpp, rmainwindowmenus.cpp, rmainwindowenabling.cpp)
    static constexpr int ActionCount = 900;
    static constexpr int MenuCount = 81;
    // The action of an id, null for an empty slot or an id out of range.
    QAction *action(int id) const;
    // The menu of a menu id, null likewise.
    QMenu *menu(int id) const;
    void createActions();
    void createMenus();
    void addWindowActions();
    // Text of the status bar and the status tip of a menu entry whose
    // command is not built yet.
    static const char *const NotAvailableText;
    // First ids of the dynamic blocks.
    enum {
        GotoViewBase = 510,
        GotoViewCount = 30,
        RecentFileBase = 600,
        WinPrBase = 700,
        WinPrCount = 50,
        UndoAllChanges = 800,
        UndoBase = 801,
        UndoCount = 20,
        RedoBase = 830,
        RedoCount = 20,
        AssignQFBase = 432,
        AssignQFWindowBase = 439,
        AssignQFWindowCount = 50
    };
    // Where the pointer was last or who opened the last context menu.
    enum ContextKind { NoContext = 0, CanvasContext = 1, StationDockContext = 2,
                       SampleDockContext = 3, IsosurfaceDockContext = 4 };
    // Makes the action of an id (replacing one the slot holds) with its id
    // as data and its triggered() signal connected to processMenuAction.
    QAction *createAction(int id, const QString &text, const QString &statusTip);
    // The fixed ids in the order of creation, and the status tip each has
    // while its command is available.
    static QList<int> fixedActionIds();
    static QString fixedStatusTip(int id);
    // The test of whether the command of an id is built, isActionAvailable
    // unless replaced (null restores it); tests replace it to see the rules
    // alone.
    using AvailabilityCheck = bool (*)(int id);
    static void setAvailabilityCheck(AvailabilityCheck check);
    void addStationDockActions(QWidget *table);
    void addSampleDockActions(QWidget *table);
    void addIsosurfaceDockActions(QWidget *table);

    QMenu *createMenu(int id, const QString &title);
    void fillLayoutTemplatesMenu();
    // The undo and redo menus from the view's labels, each oldest first.
    void setUndoRedoMenus(const QStringList &redoLabels, const QStringList &undoLabels);
    void updateUndoRedoMenus(const QStringList &redoLabels, const QStringList &undoLabels) override
    {
        setUndoRedoMenus(redoLabels, undoLabels);
    }
    void popupContextMenu(QMenu *menu, const QPoint &globalPos, int kind);
    int contextKind() const { return m_contextKind; }
    void setContextKind(int kind) { m_contextKind = kind; }
    int menuLevelCount() const { return m_menuLevelCount; }
    // Whether canvas mouse tracking returns when the last menu closes.
    bool restoreTracking() const { return m_restoreTracking; }
    void setRestoreTracking(bool restore) { m_restoreTracking = restore; }

    // The variable chosen in a dock: index and kind (0 meta variable, 1
    // data variable, -1 none).
    void setDockSelection(int index, int kind);
    int dockVariableIndex() const { return m_dockVarIndex; }
    int dockVariableKind() const { return m_dockVarKind; }
    void updateGraphicsObjectActions() override;
    void updateVariableActions();
    void updateZVariableAction(int windowId);
    void updatePickListActions();
    void updateDeleteActions();

public slots:
    void setMenuRecentFiles();
    void setMenuGotoViews();
    void setMenuWinPr();
    void setMenuAssignQF();
    void incrementMenuLevelCount();
    void decrementMenuLevelCount();

public:
    // --- end of the action table ---------------------------------------------

    // --- Dispatcher and action effects -----------------------------------------
    // (rmainwindowdispatch.cpp, rmainwindoweffects*.cpp)
    // Performs the command of an action id (fixed or dynamic).
    void dispatchAction(int id);
    // Whether the command of a fixed id is built; an action whose command is
    // not built stays disabled and says so in its status tip.
    static bool isActionAvailable(int id);
    // The browser and text viewer commands of the settings.
    void programCommands(QString &browserCommand, QString &viewerCommand) const;
    // The action id of the command that runs now, or ran last.
    int currentActionId() const { return m_currentActionId; }
    // Set by the view-template tool button just before its template menu
    // pops up; every fixed-id command resets it.
    void setNewViewRequest(int request) { m_newViewRequest = request; }
    int newViewRequest() const { return m_newViewRequest; }
    bool layoutChanged() const { return m_layoutChanged; }
    void setLayoutChanged(bool changed) { m_layoutChanged = changed; }
    // The program's file dialog for the commands: 1 with the choice in path
    // (which proposes a name on the way in), 0 when cancelled. Quiet runs
    // take the proposal of modes 1 and 3 without showing anything and
    // cancel the others; an existing file is then replaced.
    int askFileName(const QString &title, int mode, const QString &filters,
                    const QString &folder, const QString &selectedFilter, QString &path,
                    bool confirmOverwrite);
    // --- end of the dispatcher -------------------------------------------------

    // --- Command files and the command line ------------------------------------
    // (rmainwindowcommands.cpp, rmainwindowcmdline.cpp, rmainwindowdeletematch.cpp)
    // The longest line a command file may hold, also after its variables
    // are replaced.
    static constexpr int MaxCommandLineLength = 255;
    // Runs the command file in quiet mode; false when it cannot be read, a
    // command fails or the user aborts. *quit (may be null) receives whether
    // a "quit" ran and allowQuit lets it end the program.
    bool processCommandFile(QString cmdFilePath, bool *quit, bool allowQuit);
    // The command line as main received it; true when the program is to end
    // now. Port and password are only handed back.
    bool processCommandLine(int argc, char **argv, quint16 *port, QString *password);
    // Whether the last command-file run failed: a batch run that ends the
    // program then exits with a failure code.
    bool commandFileFailed() const { return m_commandFileFailed; }
    // The import action id of an "import_data" format keyword, -1 for none.
    static int importFormatId(const QString &keyword);
    // The variable identification asked by the importer; false at once in
    // quiet mode or without a collection.
    bool identifyVariable(const QString &text, int *index);
    // The view's question which collection variable a label means, in the
    // same dialog under the view's title; false in quiet mode.
    bool identifyVariable(RCollection *collection, const QString &title, const QString &label,
                          int *parameter) override;
    // Reads the match list that follows a "delete_stations_matching" line
    // and deletes the stations that match an entry; false after an error.
    bool deleteStationsMatching(const QString &cmdFilePath, QIODevice &cmdFile,
                                const QString &commandLine, int *lineNumber,
                                RMessageLog &log, RView *view, RCollection *collection);
    // Reads one line of a command file (line end removed): 1 a line, 0 the
    // end of the file, -1 a line longer than MaxCommandLineLength (read
    // whole and dropped).
    static int readCommandFileLine(QIODevice &file, QByteArray *line);
    // Gives the collection manager an importer for data files when nothing
    // else serves it yet; the window's import host of batch runs.
    void ensureImportService();
    RImportHost *batchImportHost() const { return m_batchImportHost.get(); }
    // --- end of command files --------------------------------------------------

    // Key-variable identification of the current collection (rmainwindowkeyvars.cpp).
    void identifyKeyVariables();
    // A new derived variable of the catalogue entry's kind for the current
    // collection, owned by the caller; none when refused (rmainwindowderived.cpp).
    RDrvdVariable *defineDerivedVariable(const DrvdVarInfo &entry);
    // Derived Variables and Isosurface Variables (rmainwindowderiveddialogs.cpp).
    static bool isDerivedDialogAction(int id);
    bool runDerivedDialogEffect(int id);

    // --- Opening files, drag and drop, outside programs ------------------------
    // (rmainwindowopen.cpp)
    // The File Open command: a collection or netCDF file opens as a
    // collection, a text, spreadsheet or listing file as a data file. False
    // when cancelled or of another kind.
    bool openFile();
    // The program's file dialog with the window's sidebar places; 1 when a
    // file was chosen (path then holds it), 0 otherwise and in quiet mode.
    int getFileName(const QString &title, int mode, const QString &filters,
                    const QString &startFolder, QString &path, bool confirmOverwrite,
                    const QString &selectedFilter);
    // The derived-variable parameter prompt of a prompt id; false when
    // cancelled (value unchanged) or when the text is no number (value 0).
    static bool askParameterValue(QWidget *parent, int promptId, const QString &title,
                                  double &value);
    // The "*.nc" grids of the user's bathymetry folder: absolute paths or
    // complete base names.
    QStringList bathymetryGridFiles(bool fullPaths) const;
    // Starts the text viewer on the file (made empty first when missing
    // and create is set); false only when the file is missing.
    bool spawnViewer(const QString &path, bool createWhenMissing) override;
    // Shows a local file (a log, a help page at an anchor) in the program's
    // own viewer window: modal over a modal box that asked for it, else a
    // window that stays beside the main window.
    void showInProgramViewer(const QString &path, const QString &anchor = QString());
    // Opens a local document in the browser of the settings, else the
    // desktop's, else (no desktop to open it) the program's viewer.
    void openLocalDocument(const QString &path, const QString &anchor = QString());
    // spawnViewer, and a warning naming the file when it does not exist.
    void viewFileOrSayMissing(const QString &path, bool createWhenMissing);
    QStringList aboutValues() const override;
    // The address of a help page: 0 the user's guide, 1 getting started,
    // 2 the how-to guide, 3 the guide index.
    QString helpPageUrl(int kind) const;
    // The program's identification, e.g. "Tidescope 5.2.1 - 64 bit (Linux)".
    static void versionString(QString &text, bool withName = true, bool withVersion = true,
                              bool withBitWidth = true, bool withPlatform = true);
    // The empty canvas with the program's logo ("hux_logo.png" of the
    // program folder) in its middle; the status becomes "no collection".
    void drawLogo();
    bool hasDivaManager() const { return m_divaManager != nullptr; }
    void hideDocks();
    void hideStatusBarLabels();
    int tabIndex(const QString &text) const;
    // The address that spawnBrowser hands on for a link, or an empty text
    // when the link is refused: only http, https, file and doi links open
    // (doi:x becomes https://doi.org/x); a text without a scheme is read as
    // a typed address.
    static QString openableLink(const QString &link);
    // Process id of the last browser started; 0 when none or the start failed.
    qint64 browserProcessId() const { return m_browserPid; }

public slots:
    // Opens a link in the browser command of the settings (the link as one
    // argument), else with the desktop's handler; refused links are said so.
    void spawnBrowser(QString url);
    void showCalculatorHelp();
    // Forgets the ocean calculator; the next calculator action makes one.
    void setCalculatorUtil();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

public:
    // --- end of opening files --------------------------------------------------

    // --- File dialogs, help topics and identification asked by the views ------
    // and the collection manager (rmainwindowhostdialogs.cpp)
    bool getFileName(const QString &title, int mode, const QString &filter,
                     QString *path) override;
    bool getSaveFileName(const QString &title, const QString &filter, QString *path) override;
    QStringList getFileNames(const QString &title, const QString &filter,
                             const QString &startFolder) override;
    // The user guide at the topic's anchor, in the browser.
    void showHelpTopic(const QString &topic) override;
    QString programIdentification() const override;
    QStringList fileDialogPlaces() const override;
    // --- end of the views' dialogs ---------------------------------------------

    // --- Downloads, update check and vocabularies ------------------------------
    // (rmainwindowdownload.cpp)
    // Days between automatic update checks.
    static constexpr int UpdateCheckDays = 10;
    // The automatic update check of the start: due more than ten days after
    // the last one that reached the server.
    void checkForUpdates();
    // Fetches the version list: mode 0 the automatic check, 1 the command
    // "Check for Updates"; a negative mode does nothing.
    void startUpdateDownload(int mode);
    // The SeaDataNet P35 vocabulary files brought up to date, then the P35
    // aggregation of the current collection.
    void downloadP35Files();
    // The vocabulary version of "import/P35_vocab.xml" (owl:versionInfo of
    // its skos:Collection); -1 when missing.
    static int localP35Version(const QString &path);
    // Line 2 of the version query's answer as a number; -1 with fewer lines.
    static int remoteP35Version(const QString &path);
    // The version query of the vocabulary server for a vocabulary root.
    static QString p35VersionQueryUrl(const QString &vocabRoot);
    // The product's web site ("URL" of group "Website", by default the
    // application's "URL"), below which the update dialog links the
    // download page.
    QString webSiteUrl();

public slots:
    void onCheckForUpdatesError(RDownloader *dnl, RStringPairList done, QVariant userData,
                                QString url, QString fn, QString errMsg);
    void onCheckForUpdatesFinished(RDownloader *dnl, RStringPairList done, QVariant userData);
    void onDownloadP35FilesError(RDownloader *dnl, RStringPairList done, QVariant userData,
                                 QString url, QString fn, QString errMsg);
    void onDownloadP35FilesFinish(RDownloader *dnl, RStringPairList done, QVariant userData);
    void onDownloadP35FilesStage1Finish(RDownloader *dnl, RStringPairList done,
                                        QVariant userData);

public:
    // --- end of downloads ------------------------------------------------------

    // --- Keys, tool buttons, view tabs and window layout ---------------------
    // (rmainwindowkeys.cpp, rmainwindowtabs.cpp)
    int openDialogCount() const override { return m_openDialogCount; }
    void setOpenDialogCount(int count) override { m_openDialogCount = count; }
    bool canvasMarkersVisible() const override;
    void setCanvasMarkersVisible(bool visible) override;
    // The tab that "Close This View", "Close Other Views" and "Reload View"
    // refer to; -1 when none.
    int tabCommandIndex() const { return m_tabCommandIndex; }
    void setTabCommandIndex(int index) { m_tabCommandIndex = index; }
    // Enters window-layout mode: the status before it and the text of
    // status-bar field 0 are handed out for endWindowLayout.
    void beginWindowLayout(RView *view, int *previousStatus, QString *previousText);
    void endWindowLayout(int status, const QString &text);
    // The pictures of the windows taken when window-layout mode started,
    // by window name ("M", "1", "2", ...).
    const QHash<QString, QPixmap> &layoutPixmaps() const { return m_layoutPixmaps; }
    // Window layout mode's picture (rmainwindowlayout.cpp): the page grid and
    // every window's cached picture in its outline, drawn into the canvas;
    // the canvas asks for it again after it moved or resized a window.
    void drawLayoutPicture(QPainter *painter, RView *view);
    void redrawWindowLayout() override;
    int maxCanvasHeight(bool *shown = nullptr);
    int maxCanvasWidth(bool *dockShown = nullptr);
    void setProgramCommands(const QString &browserCommand, const QString &viewerCommand);
    // The five buttons left of the view tabs: plus, undo, redo, grid, save.
    enum ToolButton { PlusButton = 0, UndoButton, RedoButton, GridButton, SaveButton };
    QPushButton *toolButton(int which) const { return m_buttons.value(which); }
    QTabBar *viewTabBar() const { return m_tabBar; }

public slots:
    void onGridButtonClicked();
    void onGridButtonContextMenuRequested();
    void onPlusButtonClicked();
    void onPlusButtonContextMenuRequested();
    void onUndoButtonClicked();
    void onUndoButtonContextMenuRequested(const QPoint &point);
    void onRedoButtonClicked();
    void onRedoButtonContextMenuRequested(const QPoint &point);
    void onSaveButtonClicked();
    void onSaveButtonContextMenuRequested();
    void onShowTabContextMenu(const QPoint &point);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

public:
    // --- end of keys and tabs ----------------------------------------------

    // --- View, window, map and station commands --------------------------------
    // (rmainwindoweffectsview.cpp)
    // Starts the 3-D viewer "Depthcube" of the program folder on a scene
    // file, detached; false, with a run-log line and a message, when it did
    // not start.
    bool startDepthcube(const QString &scenePath);
    qint64 depthcubeProcessId() const { return m_depthcubePid; }
    // --- end of view commands --------------------------------------------------

    // --- Dock windows and information tables -----------------------------------
    // (rmainwindowdocks.cpp, rinfotables.cpp)
    // The station and sample docks, and the isosurface dock with one or more
    // isosurface variables; nothing without an open collection of stations.
    void createDockWindows(RCollection *collection, int isoVarCount);
    // 0 the station dock, 1 the isosurface dock, any other kind the sample
    // dock; each may be absent.
    RDockWidget *dockWidget(int kind) const;
    // A dock is absent, or the three need more than the dock area's height.
    bool docksTooTall() const;
    int dockAreaHeight() const;
    // Stores the collection's window layout and the station dock's width,
    // then deletes the docks.
    void deleteDockWindows(RCollection *collection);
    void refreshStationDocks(RView *view, bool station, bool samples) override;
    void clearStationDocks() override;
    // The docks that exist build their rows again (after undo and redo).
    void rebuildDockTables();
    void showCruiseInformation();
    void showDataAvailability();
    // The information-table commands of the dispatcher; false for other ids.
    bool runInfoTableEffect(int id);
    // About, log comment and list-file generator; false for other ids.
    bool runGeneralDialogEffect(int id);
    // The ocean calculator (one per window, modeless) and the macro editor.
    void showCalculator();
    void runMacroEditor();
    QDialog *m_calculator = nullptr;
    // drawLogo scrolled the canvas to the logo; the next view shown
    // scrolls back to its top-left corner.
    bool m_logoCentred = false;
    // Window statistics, good coverage criteria, the grid file generator,
    // the point estimations and the geostrophic transports.
    bool runAnalysisEffect(int id);
    void installAnalysisPrompts();
    // Geostrophic Flows: the target collection from the file dialog, then
    // the transports along the map's section.
    void geostrophicTransports();

private:
    QPointer<RDockWidget> m_stationDock;
    QPointer<RDockWidget> m_isoDock;
    QPointer<RDockWidget> m_sampleDock;

public:
    // --- end of dock windows ---------------------------------------------------

signals:
    void importRequested(int importActionID, QStringList importFileList);
    void processCommandFileRequested(QString cmdFilePath);

public slots:
    void doDataImport(int importActionID, QStringList userImportFileList);
    void drawCanvasFinish(RView *view) override;
    void enableActionStatusChanged(AppStatus::ID stat);
    void setSBModeMessage(QString msg);
    void dontShowContextMenu() {}
    void onProcessCommandFile(QString cmdFilePath);
    void onTabBarClicked(int index);
    void onTabCloseRequested(int index);
    // Every action's triggered() signal arrives here with its id as data.
    void processMenuAction();

public:
    // --- Start-up and batch-run reports on the terminal --------------------------
    // (rmainwindowcmdline.cpp, rmainwindowfolders.cpp, rmainwindowcommands.cpp)
    // What the command line asks before the window is made: run, print the
    // options and end, or end with an error (the error and the options).
    enum CommandLineCheck { RunProgram, PrintOptions, PrintVersion, BadCommandLine };
    static CommandLineCheck checkCommandLine(int argc, char **argv, QString *error);
    static QString commandLineOptionsText();
    // Whether the command line asks for a batch run that ends by itself (a
    // command file with -q), which needs no window on a screen.
    static bool isQuietBatchCommandLine(int argc, char **argv);
    // A quiet batch run is quiet from the window's start: nobody is there to
    // answer a box that its set-up shows (its messages go to standard error).
    static void setQuietStart(bool quiet);
    // The file the command line names to open when it does not exist, else
    // empty (a command file's run leaves the named file alone).
    static QString missingCommandLineFile(int argc, char **argv);
    // Whether the opening that the command line asked for failed: the
    // program then ends with a failure code.
    bool commandLineFailed() const { return m_commandLineFailed; }
    // The session log's kind of a warning (beside LogFailure, LogSuccess
    // and LogInfo); such lines also go to standard error.
    static constexpr int LogWarning = 3;
    // A failure or warning of a run: into the session log and onto
    // standard error.
    void reportRunProblem(int kind, const QString &text);
    // Whether the installation has no coastline package; the window then
    // draws its maps without coastlines and says so once.
    bool coastPackageMissing() const { return m_coastPackageMissing; }
    void reportMissingCoastPackage();
    // The lock that tells other runs this run folder is in use, and whether
    // a run folder is held by a live program.
    static bool isRunFolderInUse(const QString &folder);
    static constexpr const char *RunLockName = "run.lock";
    void holdRunFolderLock();
    void releaseRunFolderLock();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildCentralArea(int canvasWidth, int canvasHeight);
    void createStatusBarFields();
    void setViewControlsVisible(bool visible);
    void cleanRunArea();
    void readFontSettings();
    void startProgressDisplay(int task);

    // Central area.
    QScrollArea *m_scrollArea = nullptr;
    RCanvas *m_canvas = nullptr;
    QTabBar *m_tabBar = nullptr;
    QVector<QPushButton *> m_buttons; // plus, undo, redo, grid, save

    // Status bar.
    QVector<QLabel *> m_labels;
    QPointer<QProgressBar> m_progressBar;
    int m_statDockWidth = 200;
    // The canvas size chosen in Settings replaces the window-following one.
    void keepChosenCanvasSize();
    // Canvas that follows the window (no canvas size chosen in Settings):
    // the scroll area sizes it to what the window shows.
    bool m_canvasFollowsWindow = false;

    // Managers.
    std::unique_ptr<RFlagPrompt> m_flagPrompt;
    // Before the manager, which keeps a pointer to it.
    std::unique_ptr<RMainWindowAnalysisHost> m_analysisHost;
    std::unique_ptr<RCollectionManager> m_manager;
    std::unique_ptr<RViewServiceImpl> m_viewService;
    std::unique_ptr<RDivaManager> m_divaManager;
    std::unique_ptr<RSettingsFile> m_settings;

    // Folders (each ending in "/") and files.
    QString m_homeDir;
    QString m_installDir;
    QString m_programDir;
    QString m_runDir;
    QString m_coastDir;
    QString m_includeDir;
    QString m_userDir;
    QString m_docDir;
    QString m_guideFile;
    QString m_runLogFile;
    QString m_etopoFile;
    QString m_gebcoFile;
    QString m_browserCommand;
    QString m_viewerCommand;

    QStringList m_recentFiles;
    std::unique_ptr<RMapPackageSet> m_mapPackages;

    bool m_shown = false;
    bool m_quiet = false;
    bool m_depthcubePresent = false;
    bool m_p01Present = false;

    std::unique_ptr<RProgress> m_progress;

    // The progress display that runs now.
    struct ProgressDisplay
    {
        int savedStatus = AppStatus::NoCollection;
        QString savedText;
        bool inspecting = false;
        int lastTask = 0;
        int lastDepth = 0;
    } m_display;

    // --- Private state of the action table and menus -------------------------
    QVector<QAction *> m_actionTable;
    QVector<QMenu *> m_menuTable;
    int m_menuLevelCount = 0;
    bool m_restoreTracking = false;
    int m_contextKind = NoContext;
    int m_dockVarIndex = -1;
    int m_dockVarKind = -1;
    // The status the rules last ran for; repeated working and inspecting
    // steps do not run them again.
    int m_lastEnablingStatus = 0;
    // A graphics object is selected that may be deleted: Delete and
    // Backspace belong to it.
    bool m_deleteObjectSelected = false;
    QAction *dynamicAction(int id, const QString &text, const QString &statusTip);
    // Keeps an action whose command is not built disabled, with a status
    // tip that says so.
    void applyAvailability(QAction *action);
    void setActionEnabled(int id, bool enabled);
    void setActionVisible(int id, bool visible);
    void addDockActions(QWidget *table, const QList<int> &ids);
    void addMenuEntries(QMenu *menu, const QList<int> &entries);
    // --- end of the action table's state ---------------------------------------

    // --- Private state of the dispatcher ---------------------------------------
    int m_currentActionId = 0;
    int m_newViewRequest = 0;
    bool m_layoutChanged = false;

    // Effects of the fixed ids (rmainwindoweffects*.cpp); each returns
    // false for an id it does not handle.
    bool runFileEffect(int id);
    bool runCollectionEffect(int id);
    // The dialogs of the collection's properties, variables and password
    // (rmainwindowcollectiondialogs.cpp).
    static bool isCollectionDialogAction(int id);
    // The station editors: Edit Data, Edit Sample Data, Edit Metadata.
    static bool isDataEditAction(int id);
    bool runDataEditEffect(int id);
    void editStation(int id);
    bool runCollectionDialogEffect(int id);
    void editCollectionProperties(RCollection *collection);
    void editCollectionVariables(RCollection *collection, bool meta, bool fixedStructure,
                                 int preselectId);
    void changeCollectionPassword(RCollection *collection);
    // The duplicate and outlier searches with their dialogs and the clipboard
    // copy of the current window (rmainwindowbatchedits.cpp).
    static bool isBatchEditAction(int id);
    bool runBatchEditEffect(int id);
    bool runExportEffect(int id);
    bool runHelpEffect(int id);
    bool runViewEffect(int id);
    // General Settings and the refresh by what it changed (rmainwindowsettings.cpp).
    bool runSettingsEffect(int id);
    void applySettingsChanges(int changes);
    friend class RMainWindowSettingsHost;
    // The add and object commands of graphics objects and the exports of
    // window contents as graphics objects (rmainwindowgobjects.cpp).
    bool runGraphicsObjectEffect(int id);
    bool runGobExport(int id);
    // The graphics-object manager (rmainwindowgobmanager.cpp).
    bool runGObjectManagerEffect(int id);
    // The commands behind them.
    void saveCanvasAs();
    void saveInterruptedMap();
    // The folder and suffix of the stored image file of group "Recent", or
    // the collection's folder and ".gif".
    void imageFileStart(const RSettingsFile &recent, QString *folder, QString *suffix) const;
    void importData(int importActionId);
    void exportIsosurfaceData();
    // The spreadsheet file an export writes: proposed in the collection's
    // "ExportDir" (else its folder) as its name + suffix; false when
    // cancelled.
    bool askSpreadsheetExportPath(RCollection *collection, RSettingsFile &recent,
                                  const QString &title, const QString &suffix, QString *path);
    void saveViewAs();
    void sortAndCondenseCollection();
    void deleteCurrentCollection();
    void compareDataAvailability();
    void inheritViewFiles();
    // Station deletion, inventory reports, netCDF cache and conversion to
    // HUXCF6 of the Collection menu (rmainwindowcollectiontools.cpp).
    bool runCollectionToolEffect(int id);
    void deleteCurrentStation();
    void deleteStationSubset();
    void browseInventory();
    void clearNetCdfCache();
    void convertCollectionToCF6();
    // Block commands of the dynamic submenus; false for an id of no block.
    bool runBlockCommand(int id);
    // --- end of the dispatcher's state -----------------------------------------

    // --- Private state of keys, tabs, layout mode and view commands ---------
    int m_openDialogCount = 0;
    int m_tabCommandIndex = -1;
    QHash<QString, QPixmap> m_layoutPixmaps;
    int m_layoutSavedStatus = AppStatus::Ready;
    QString m_layoutSavedText;
    qint64 m_depthcubePid = 0;
    void connectViewControls();
    // Ends a zoom or point collection still running on the canvas: it
    // holds the window it works on, which is about to go.
    void endCanvasInteractions();
    bool runWindowEffect(int id);
    // Set Ranges and Isopycnals of the current data window.
    bool runRangeDialogs(int id);
    bool runMapEffect(int id);
    // The zooms and map domains of runMapEffect; false for other ids.
    bool runMapZoomEffect(int id);
    // The dialogs of runMapEffect (rmainwindoweffectsview.cpp), asked only
    // outside quiet mode.
    void editVariableDisplayOrder(RView *view);
    void chooseMapGazetteer();
    void showMapStatistics(RView *view);
    void editPickList(RView *view);
    bool runStationEffect(int id);
    void applyViewTemplate(int id);
    void closeThisView();
    void closeOtherViews();
    bool saveViewBeforeClosing(RView *view);
    void reloadView();
    void acceptWindowLayout();
    void cancelWindowLayout();
    void createNewWindow(bool overlay);
    void deleteCurrentWindow();
    void filterWindowSamples(int id);
    void redrawCurrentWindow();
    void showDepthcube();
    void loadGraphicsFile(int id);
    void selectSampleById();
    void addNewSample();
    void deleteCurrentSample();
    RStation *readCurrentStation();
    // Info texts and the station history (rmainwindowstationedits.cpp).
    void editInfoValue();
    void browseStationHistory();
    // --- end of their state ------------------------------------------------

    // --- Private state of command files ----------------------------------------
    bool m_commandFileFailed = false;
    // The problems of the command file being run, for the box at its end
    // (none outside a run).
    QStringList *m_runProblems = nullptr;
    // The problems of the last command file run, for onProcessCommandFile.
    QStringList m_lastRunProblems;
    // What batch imports ask of the window, installed for the collection
    // manager when nothing else serves it.
    std::shared_ptr<RImportHost> m_batchImportHost;
    std::shared_ptr<RImporterFactory> m_batchImportService;
    // --- end of command files' state -------------------------------------------

    // --- Private state of start-up and batch-run reports ---------------------------
    bool m_commandLineFailed = false;
    bool m_coastPackageMissing = false;
    bool m_coastPackageReported = false;
    int m_runLockFd = -1; // holds the run folder's lock until the window goes
    // --- end of start-up reports' state ---------------------------------------------

    // --- Private state of opening files and outside programs -------------------
    bool openFileOfKind(const QString &path);
    qint64 m_browserPid = 0;
    // --- end of opening files' state -------------------------------------------

    // --- Private state of downloads ---------------------------------------------
    RDownloader *downloader();
    void connectDownloader(RDownloader *dnl,
                           void (RMainWindow::*finished)(RDownloader *, RStringPairList, QVariant),
                           void (RMainWindow::*failed)(RDownloader *, RStringPairList, QVariant,
                                                       QString, QString, QString));
    void disconnectDownloader(RDownloader *dnl);
    // Receives the downloader's signals for the window. A member, it goes
    // before the window's children, among them the access manager whose
    // replies end a run when they go.
    QObject m_downloadReceiver;
    void runP35Aggregation();
    // --- end of downloads' state -----------------------------------------------

    // --- Patch definition (rmainwindowpatch.cpp) --------------------------------
public slots:
    // Receives the points of "Define Patch": asks for the patch's name and
    // saves the closed polygon in the collection's patches folder; frees
    // the point buffers in every case.
    void definePatch(RPointGetter *getter, double *x, double *y, int nPoints);

private:
    // Starts the point entry of "Define Patch" on the current window.
    void startPatchDefinition();
    // The buffers of the running point entry; definePatch frees them.
    std::unique_ptr<double[]> m_patchX;
    std::unique_ptr<double[]> m_patchY;
    // --- end of patch definition -----------------------------------------------

public:
    // --- Variable identification and the import map of imports and exports ---
    // The callback bound to identifyVariable, which the export prompts and
    // the importer ask; it never asks in quiet mode.
    std::function<bool(const QString &, int &)> identifyVarCallback();
    // The title of the identification dialog; an import names itself there
    // while it runs. An empty title restores the default.
    void setIdentificationTitle(const QString &title);
    QString identificationTitle() const { return m_identificationTitle; }
    // A station an import just wrote, drawn on the current (import) view's
    // map in the canvas back buffer and shown at once.
    void drawImportedStation(double longitude, double latitude);

private:
    QString m_identificationTitle = QStringLiteral("Variable Identification");
    // --- end of variable identification ------------------------------------------

    // --- Steps of processCommandFile (rmainwindowcommands.cpp) ------------------
private:
    // The command file as a regular file of text with LF line ends (path,
    // a converted copy when converted is above 0); false, reported, when it
    // cannot be read.
    bool readableCommandFile(const QString &cmdFilePath, QString *path, int *converted);

    // --- Steps of the action enabling (rmainwindowenabling.cpp) ----------------
private:
    struct EnablingInputs;
    // What the rules look at, gathered once per status change.
    void gatherEnablingInputs(int status, EnablingInputs *in);
    // The access of the open collection in the status bar.
    void showAccessInStatusBar(const EnablingInputs &in);
    // The table of commands and their conditions.
    void applyEnablingRules(const EnablingInputs &in);
    void applyFormatActions(const EnablingInputs &in);
    void updateSaveAndRedrawTexts(const EnablingInputs &in);
    void enableHistoryMenus(const EnablingInputs &in);
    void updateEstimateTip(const EnablingInputs &in);
    // --- end of the action enabling ------------------------------------------------

    // Showing a view: while its docks come in, the canvas is not drawn.
private:
    bool m_installingView = false;

    // The progress display lets events through at most this often: each
    // pass lays out and paints the window, more work than a short task does
    // between two of its reports.
    static constexpr qint64 ProgressEventsIntervalMs = 100;
    QElapsedTimer m_progressEventsClock;
    // The logo on the empty canvas, drawn again on a canvas of a new size
    // (drawLogo also sets the status and title of the empty window).
    void drawLogoPicture();
};

// Shows a message with "  Please wait ..." in the status bar and a wait
// cursor on the canvas for the life of the object.
class RBusyMessage
{
public:
    RBusyMessage(RMainWindow *window, const QString &message, bool inFieldZero);
    ~RBusyMessage();
    RBusyMessage(const RBusyMessage &) = delete;
    RBusyMessage &operator=(const RBusyMessage &) = delete;

private:
    RMainWindow *m_window;
    bool m_inFieldZero;
    QString m_previousText;
};

#endif
