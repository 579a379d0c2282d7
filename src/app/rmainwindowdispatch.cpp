// The one entry of every command: the dispatcher keyed by action id. Menu
// actions, keys, tool buttons and command files all arrive here; the
// effects of the fixed ids are in rmainwindoweffects*.cpp.

#include "rmainwindow.h"

#include "dialoghelpers.h"
#include "dlgconfirmation.h"
#include "dlgmsgboxwithdetails.h"
#include "dlgncemulation.h"
#include "dlgselectncemulation.h"
#include "importformats.h"
#include "rcanvas.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rimporter.h"
#include "rimportfiledialogs.h"
#include "rimporthost.h"
#include "rmapwindow.h"
#include "rsettingsfile.h"
#include "rview.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>

#include <algorithm>
#include <iterator>

namespace {

// The fixed ids whose commands are built, ascending.
const int BuiltIds[] = {
    1,   2,   3,   4,   5,   8,   10,  11,                            // File
    21,  22,  23,  24,  26,  27,  29,  30,  31,  32,  33,  36,  37,  39,  40,  41, // Collection
    53,                                                               // good coverage criteria
    58,  59,  60,  62,  63,                                           // views, settings, run log
    121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133,      // Import (134, GOCD, has no reader)
    153, 154, 155, 156, 157, 158, 159, 160, 161, 165, 166, 167, 168,  // Export
    185,                                                              // ocean calculator
    186, 188, 189,                                                    // Tools
    201, 202, 203, 204, 205, 206, 207, 208, 209, 210,                 // Help
    241, 242, 243, 244, 245, 246, 247, 249,                           // add graphics objects
    261, 262, 263, 264, 265, 266, 267, 268, 269, 270,                 // graphics-object commands
    296, 297,                                                         // section contents as objects
    370, 371,                                                         // information tables
    386, 388, 395, 396,                                               // window contents as objects
    400,                                                              // define patch
    410,                                                              // list-file generator
    417,                                                              // macro editor
    418,                                                              // palette editor
    420, 421,                                                         // dock tables
    430, 431, 432, 433, 434, 435, 436, 437, 438, 439,                 // quality flags
};

// The view, window, map and station commands that are built, ascending.
const int BuiltViewIds[] = {
    51,  52,                                                          // station and sample filters
    57,  64,  65,  79,  80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,  91,  92,  93,
    94,  95,  96,  97,  98,  99,  162, 181, 182, 183, 221, 222, 223, 224, 251, 252, 253, 271, 272, 273, 274, 291,
    292, 293, 294, 295, 311, 312, 313, 314, 336, 337, 338, 339, 341, 342, 343, 344, 345, 346, 349, 350, 352, 356, 357,
    358, 359, 366, 367, 372, 380, 381, 384, 391, 392, 393, 398, 402, 406, 414, 415, 419,
    500, 501, 502, 800,
};

// The dynamic blocks whose commands are built.
struct IdBlock
{
    int first;
    int last;
};
const IdBlock BuiltBlocks[] = {
    {600, 619}, // recent files
    {700, 750}, // window properties
    {801, 820}, // undo steps
    {830, 849}, // redo steps
    {510, 539}, // go to view
    {440, 489}, // quality flags of the samples a window shows
    {330, 332}, // axis variables of the current data window
};

// What the importer asks of the main window while it runs: folders, the
// progress tracker, and the file dialogs and boxes of an interactive run.
// Quiet runs (command files) show nothing and take the default answers.
class WindowImportHost : public RImportHost, public RImportFileDialogs
{
public:
    explicit WindowImportHost(RMainWindow *window) : m_window(window) {}

    // RImportHost
    QString sessionDir() const override { return m_window->sessionDir(); }
    QString settingsFilePath() const override { return m_window->settingsFilePath(); }
    QString userFolder() const override { return m_window->userFolder(); }
    QString installationFolder() const override { return m_window->installationFolder(); }
    RProgress *progress() const override { return m_window->progress(); }
    void setVariableIdentificationTitle(const QString &title) override
    {
        m_window->setIdentificationTitle(title);
    }
    // The netCDF set-up dialogs; quiet runs set the layout up without asking.
    bool selectNetCdfEmulation(const QString &dir, const QStringList &views, QString &file) override
    {
        return !m_window->isQuiet() && chooseNetCdfEmulation(m_window, dir, views, file);
    }
    bool runNetCdfEmulationWizard(RCollection *collection, RImporter *importer) override
    {
        return runNetCdfSetupWizard(m_window, collection, importer,
                                    [this](const QString &path) { return m_window->spawnViewer(path, false); });
    }
    bool hasNetCdfEmulationWizard() const override { return !m_window->isQuiet(); }
    void setStatusFieldText(int field, const QString &text) override
    {
        m_window->setStatusBarLabel(field, text, QString());
    }
    void refreshCurrentStation() override { m_window->refreshCurrentStation(); }
    void drawImportedStation(double longitude, double latitude) override
    {
        m_window->drawImportedStation(longitude, latitude);
    }

    // RImportFileDialogs
    bool isQuiet() const override { return m_window->isQuiet(); }
    QStringList chooseImportFiles(const QString &title, const QString &startFolder,
                                  const QString &filter) override
    {
        const QList<QUrl> places = m_window->sidebarUrls();
        return openFilesDialog(m_window, title, startFolder, filter, QString(), &places);
    }
    bool chooseNewCollectionPath(const QString &title, const QString &filter,
                                 const QString &startFolder, QString &path) override
    {
        return m_window->askFileName(title, SaveProposedFileMode, filter, startFolder, QString(),
                                     path, false)
               == 1;
    }
    void showBusyMessage(const QString &text) override { m_window->setBusyMessage(text); }
    void hideBusyMessage() override { m_window->setBusyMessage(QString()); }
    void warning(const QString &title, const QString &text) override
    {
        showMessageBox(m_window, title, text, QString(), QMessageBox::Warning);
    }
    bool messageWithDetails(const QString &title, const QString &text, const QString &detailsPath,
                            bool undoButton) override
    {
        if (m_window->isQuiet())
            return false;
        // Undo, Escape and closing all end the box Rejected; that is a
        // request to undo only where Undo was offered.
        DlgMsgBoxWithDetails box(m_window, title, text, detailsPath, undoButton);
        return box.exec() == QDialog::Rejected && undoButton;
    }
    ReplaceAnswer confirmStationReplace(const QString &title, const QString &text) override
    {
        if (m_window->isQuiet())
            return ReplaceNo;
        int answer = DlgConfirmation::Aborted;
        DlgConfirmation box(m_window, title, text, &answer);
        box.exec();
        switch (answer) {
        case DlgConfirmation::Yes:
            return ReplaceYes;
        case DlgConfirmation::YesToAll:
            return ReplaceYesToAll;
        case DlgConfirmation::No:
            return ReplaceNo;
        case DlgConfirmation::NoToAll:
            return ReplaceNoToAll;
        default:
            return ReplaceClosed;
        }
    }
    YesNoAnswer question(const QString &title, const QString &text, bool withCancel) override
    {
        const QMessageBox::StandardButton answer =
            m_window->question(title, text, nullptr, QMessageBox::Yes, withCancel);
        return answer == QMessageBox::Yes ? YesNoAnswer::Yes
               : answer == QMessageBox::No ? YesNoAnswer::No
                                           : YesNoAnswer::Cancel;
    }

private:
    RMainWindow *m_window;
};

} // namespace

void RMainWindow::drawImportedStation(double longitude, double latitude)
{
    RView *view = currentView();
    RMapWindow *map = view ? view->mapWindow() : nullptr;
    QPixmap *buffer = m_canvas ? m_canvas->backBuffer() : nullptr;
    if (!map || !buffer || buffer->isNull())
        return;
    // The canvas may hold its painter on the buffer; a second one could
    // not begin.
    QPainter *active = m_canvas->painter();
    if (active && active->isActive() && active->device() == buffer) {
        map->drawImportedStation(active, m_canvas->size(), longitude, latitude);
    } else {
        QPainter painter(buffer);
        map->drawImportedStation(&painter, m_canvas->size(), longitude, latitude);
    }
    m_canvas->update();
}

bool RMainWindow::isActionAvailable(int id)
{
    if (isCollectionDialogAction(id) || isDataEditAction(id) || isDerivedDialogAction(id))
        return true;
    if (isBatchEditAction(id))
        return true;
    if (std::binary_search(std::begin(BuiltIds), std::end(BuiltIds), id))
        return true;
    if (std::binary_search(std::begin(BuiltViewIds), std::end(BuiltViewIds), id))
        return true;
    return std::any_of(std::begin(BuiltBlocks), std::end(BuiltBlocks),
                       [id](const IdBlock &b) { return id >= b.first && id <= b.last; });
}

void RMainWindow::programCommands(QString &browserCommand, QString &viewerCommand) const
{
    browserCommand = m_browserCommand;
    viewerCommand = m_viewerCommand;
}

void RMainWindow::processMenuAction()
{
    restoreStatusBarLabels();
    // A menu that closes after the choice turns the tracking on again too.
    m_restoreTracking = true;
    if (m_canvas)
        m_canvas->setMouseTracking(true);
    if (const auto *a = qobject_cast<QAction *>(sender()))
        dispatchAction(a->data().toInt());
}

void RMainWindow::dispatchAction(int id)
{
    m_currentActionId = id;
    setFocus(Qt::OtherFocusReason);

    // The dynamic blocks end here, without the common end of the fixed ids.
    if (runBlockCommand(id))
        return;

    const bool done = isActionAvailable(id)
                      && (runFileEffect(id) || runCollectionEffect(id) || runExportEffect(id)
                          || runHelpEffect(id) || runViewEffect(id) || runSettingsEffect(id)
                          || runWindowEffect(id)
                          || runGraphicsObjectEffect(id) || runInfoTableEffect(id)
                          || runGObjectManagerEffect(id) || runGeneralDialogEffect(id)
                          || runAnalysisEffect(id));
    if (!done)
        setSBModeMessage(QString::fromLatin1(NotAvailableText));

    // Common end of every fixed-id command.
    m_newViewRequest = 0;
    setFocus(Qt::OtherFocusReason);
}

bool RMainWindow::runBlockCommand(int id)
{
    const bool inBlock = (id >= 600 && id <= 619) || (id >= 700 && id <= 750)
                         || (id >= 801 && id <= 820) || (id >= 830 && id <= 849)
                         || (id >= 432 && id <= 489) || (id >= 510 && id <= 539);
    if (!inBlock)
        return false;
    if (!isActionAvailable(id)) {
        setSBModeMessage(QString::fromLatin1(NotAvailableText));
        return true;
    }

    RView *view = currentView();
    if (id >= 432 && id <= 489) {
        // The flag menu of the dock's current data variable; the whole
        // block is its own, 436 to 439 included.
        runCollectionEffect(id);
    } else if (id >= 600 && id <= 619) {
        const QString path = m_recentFiles.value(id - 600);
        if (!path.isEmpty() && m_manager)
            m_manager->openCollection(path, QString(), RCollectionManager::ReadWriteAccess);
    } else if (id >= 700 && id <= 750) {
        if (view && view->editWindowProperties(id - 700)) {
            m_layoutChanged = true;
            redrawCanvas(true, 1);
        }
    } else if (id >= 801 && id <= 820) {
        if (view) {
            setStatus(AppStatus::Working, QString());
            view->undo(id - 800);
            setStatus(AppStatus::Ready, QString());
            rebuildDockTables();
            redrawCanvas(true, 0);
        }
    } else if (id >= 830 && id <= 849) {
        if (view) {
            setStatus(AppStatus::Working, QString());
            view->redo(id - 829);
            setStatus(AppStatus::Ready, QString());
            rebuildDockTables();
            redrawCanvas(true, 1);
        }
    } else if (id >= 510 && id <= 539) {
        if (m_manager && m_tabBar && id - 510 < m_tabBar->count())
            m_manager->setCurrentView(m_tabBar->tabText(id - 510));
    }
    return true;
}

int RMainWindow::askFileName(const QString &title, int mode, const QString &filters,
                             const QString &folder, const QString &selectedFilter, QString &path,
                             bool confirmOverwrite)
{
    if (m_quiet) {
        // Nobody can choose: the proposal is the choice where there is one.
        if ((mode != OpenProposedFileMode && mode != SaveProposedFileMode) || path.isEmpty())
            return 0;
        if (QFileInfo(path).isRelative() && !folder.isEmpty())
            path = QDir(folder).filePath(path);
        if (mode == OpenProposedFileMode && !QFileInfo(path).isFile())
            return 0;
        return 1;
    }
    return getFileName(title, mode, filters, folder, path, confirmOverwrite, selectedFilter);
}

void RMainWindow::importData(int importActionId)
{
    doDataImport(importActionId, QStringList());
}

void RMainWindow::doDataImport(int importActionID, QStringList userImportFileList)
{
    if (!m_manager)
        return;
    WindowImportHost host(this);
    RImporter importer(&host, importActionID, QString());
    importer.setFileDialogs(&host);
    importer.setCollectionManager(m_manager.get());
    // The key-variable conversions of the stations (potential to in-situ
    // temperature) ask for the variables they need; the dialog carries the
    // import's title until the run ends.
    importer.setVariablePrompt(identifyVarCallback());
    struct TitleReset
    {
        RMainWindow *window;
        ~TitleReset() { window->setIdentificationTitle(QString()); }
    } titleReset{this};

    // The import folder is remembered per collection, or in the main
    // settings file while none is open.
    const RCollection *collection = currentCollection();
    const QString store = collection ? collection->settingsFilePath() : settingsFilePath();
    const QString fallback =
        collection ? QFileInfo(collection->path()).absolutePath() + QLatin1Char('/') : m_userDir;
    QString folder = importer.rememberedImportFolder(store, fallback);

    QStringList files;
    if (!userImportFileList.isEmpty()) {
        for (const QString &path : qAsConst(userImportFileList))
            files << QFileInfo(path).absoluteFilePath();
        folder = QFileInfo(files.first()).absolutePath();
    } else if (m_quiet) {
        // A quiet run has nobody to choose files; the command files name
        // theirs.
        addSessionLogLine(LogInfo, QStringLiteral("Import: no files chosen in a quiet run"));
        return;
    } else if (!importer.selectImportFiles(files, folder)) {
        return;
    }

    importer.importFiles(files);
    if (QFileInfo(folder).isDir()) {
        importer.rememberImportFolder(store, folder);
        if (!collection && m_settings)
            m_settings->reload();
    }
}
