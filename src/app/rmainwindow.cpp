#include "rmainwindow.h"

#include "huxerror.h"
#include "rdockwidget.h"

#include "rexportprompts.h"

#include "rflagprompt.h"
#include "rmainwindowanalysishost.h"

#include "rdialog.h"

#include "absolutesalinity.h"
#include "exportdialogprompts.h"
#include "fileutils.h"
#include "gswdata.h"
#include "rcanvas.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rdivamanager.h"
#include "rmappackageset.h"
#include "rmapwindow.h"
#include "rprogress.h"
#include "rsection.h"
#include "rsettingsfile.h"
#include "rview.h"
#include "rviewserviceimpl.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>

#include <functional>

namespace {

RMainWindow *theWindow = nullptr;
bool quietStart = false;

const char *const ButtonTips[] = {
    "Opens one or more additional view files (left-click) or a template view (right-click).",
    "Undoes last current view change (left-click) or shows change history and allows undo "
    "(right-click).",
    "Redoes last current view change (left-click) or shows change history and allows redo "
    "(right-click).",
    "Switches to window layout mode.",
    "Saves (left-click) or Saves As (right-click) the current view.",
};
const char *const ButtonIcons[] = {":/black_plus.png", ":/black_undo.png", ":/black_redo.png",
                                   ":/black_grid.png", ":/black_save.png"};

} // namespace

// Outside any namespace, as the resource's own registration function is.
static void registerButtonIcons()
{
    Q_INIT_RESOURCE(icons);
}

const char *const RMainWindow::Version = "5.2.1";
const char *const RMainWindow::InstallationEnvironment = "TIDESCOPE_HOME";

RMainWindow *RMainWindow::instance()
{
    if (theWindow)
        return theWindow;
    theWindow = new RMainWindow;
    if (!theWindow->init()) {
        delete theWindow;
        theWindow = nullptr;
    }
    return theWindow;
}

RMainWindow *RMainWindow::existingInstance()
{
    return theWindow;
}

void RMainWindow::setQuietStart(bool quiet)
{
    quietStart = quiet;
}

RMainWindow::RMainWindow()
{
    m_quiet = quietStart;
    registerButtonIcons();
    // Dialogs find the main window (and its quiet mode) through their base.
    RDialog::setMainWindow(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(520, 340);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setFocus(Qt::OtherFocusReason);
    m_progress.reset(new RProgress([this](double percent, int task, int depth, bool check) {
        return onProgress(percent, task, depth, check);
    }));
    menuBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(menuBar(), &QMenuBar::customContextMenuRequested, this,
            &RMainWindow::dontShowContextMenu);
    connect(this, &RMainWindow::importRequested, this, &RMainWindow::doDataImport,
            Qt::QueuedConnection);
    connect(this, &RMainWindow::processCommandFileRequested, this,
            &RMainWindow::onProcessCommandFile, Qt::QueuedConnection);
}

RMainWindow::~RMainWindow()
{
    // Children that go later (a point getter still on the canvas) restore
    // the status on their way out; no rule may run on a half-gone window.
    disconnect(&AppStatus::instance(), nullptr, this, nullptr);
    // The calculator tells the window when it goes; it must go while the
    // window can still hear it, not among the children of a half-gone one.
    delete m_calculator;
    endCanvasInteractions();
    RDialog::setMainWindow(nullptr);
    // Views hold pointers into the canvas and the progress tracker, so the
    // collection goes first.
    m_manager.reset();
    m_viewService.reset();
    m_divaManager.reset();
    if (m_settings && m_settings->isModified() && !m_settings->save())
        addSessionLogLine(LogFailure, QStringLiteral("Saving settings %1: %2")
                                          .arg(m_settings->path(), HUX::lastErrorText()));
    m_settings.reset();
    qDeleteAll(m_labels);
    m_labels.clear();
    m_mapPackages.reset();
    m_progress.reset();
    delete m_progressBar;
    freeGswData();
    cleanRunArea();
    if (theWindow == this)
        theWindow = nullptr;
}

// Removes what this run and runs older than a week left in the temporary
// area. The run log stays: after a batch run it is the only record of what
// was opened, so the run folder is kept as long as it holds the log. A
// folder that a live program holds (its lock is taken) is never removed,
// however old: a program may run for weeks.
void RMainWindow::cleanRunArea()
{
    releaseRunFolderLock();
    if (!m_runDir.contains(QLatin1String("HUX_")))
        return;
    const QDir run(m_runDir);
    const QFileInfoList own = run.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &entry : own) {
        if (entry.fileName() == QLatin1String("session.log"))
            continue;
        if (entry.isDir() && !entry.isSymLink())
            removeFolderRecursively(entry.absoluteFilePath());
        else
            QFile::remove(entry.absoluteFilePath());
    }
    QDir().rmdir(m_runDir);

    const QString ownName = QFileInfo(QDir::cleanPath(m_runDir)).fileName();
    const QDateTime now = QDateTime::currentDateTime();
    const QFileInfoList siblings = QFileInfo(QDir::cleanPath(m_runDir)).dir().entryInfoList(
        QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    static const QRegularExpression stamp(
        QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}-[0-9]{2}-[0-9]{2}"));
    for (const QFileInfo &entry : siblings) {
        if (entry.fileName() == ownName || !stamp.match(entry.fileName()).hasMatch()
            || entry.lastModified().daysTo(now) <= RunFolderKeepDays
            || (entry.isDir() && isRunFolderInUse(entry.absoluteFilePath())))
            continue;
        if (entry.isDir() && !entry.isSymLink())
            removeFolderRecursively(entry.absoluteFilePath());
        else
            QFile::remove(entry.absoluteFilePath());
    }
}

bool RMainWindow::init()
{
    setStatus(AppStatus::Working, QString());
    if (!setupFolders())
        return false;
    connect(&AppStatus::instance(), &AppStatus::statusChanged, this,
            qOverload<AppStatus::ID>(&RMainWindow::enableActionStatusChanged),
            Qt::DirectConnection);
    m_runLogFile = m_runDir + QStringLiteral("session.log");
    int canvasWidth = 0;
    int canvasHeight = 0;
    readSettings(&canvasWidth, &canvasHeight);
    createActions();
    createMenus();
    addWindowActions();
    createStatusBarFields();
    if (!m_manager) {
        m_manager.reset(new RCollectionManager(this));
        installAnalysisPrompts();
        m_flagPrompt.reset(new RFlagPrompt(this));
        m_manager->setQualityFlagPrompt(m_flagPrompt.get());
        m_viewService.reset(new RViewServiceImpl(this));
        m_manager->setViewService(m_viewService.get());
        // The exports ask through the export dialogs and choose the
        // variables to export in the item picker; they name the program
        // and read the installed support files.
        RExportPrompts prompts;
        installExportDialogs(&prompts, this, [this] { return currentCollection(); });
        prompts.software = QStringLiteral("Tidescope %1").arg(QLatin1String(Version));
        prompts.installationFolder = m_installDir;
        prompts.selectItems = [this](const QString &title, const QStringList &items,
                                     const QList<int> &ids, QList<int> *selection) {
            return selectExportItems(title, items, ids, selection);
        };
        // The WHP exports ask for the vertical coordinate and the key
        // variables they cannot find by themselves.
        prompts.identifyVariable = identifyVarCallback();
        m_manager->setExportPrompts(prompts);
        // Opening a netCDF file sets its layout up through an importer.
        ensureImportService();
    }
    if (!m_divaManager)
        m_divaManager.reset(new RDivaManager(this, m_settings.get(), QStringLiteral("diva/diva"),
                                             QStringLiteral("diva/generopt")));
    setGswDataPath((m_includeDir + QStringLiteral("teos10/gsw_data_v3_0")).toLatin1().constData());
    m_mapPackages.reset(new RMapPackageSet(m_coastDir, m_userDir + QStringLiteral("coast/")));
    m_settings->reload(QStringLiteral("Setup"));
    m_mapPackages->setSeriesPriority(
        m_settings->stringListValue(QStringLiteral("MapSeriesPriority"), QLatin1Char(',')));
    buildCentralArea(canvasWidth, canvasHeight);
    return true;
}

void RMainWindow::createStatusBarFields()
{
    for (int i = 0; i < StatusBarFieldCount; ++i) {
        auto *label = new QLabel(statusBar());
        label->setFrameStyle(QFrame::StyledPanel);
        label->setAlignment(i >= 2 && i <= 4 ? Qt::AlignHCenter | Qt::AlignVCenter
                                             : Qt::AlignVCenter);
        m_labels.append(label);
    }
}

namespace {

// While the canvas follows the window it takes the size of the part of the
// scroll area that shows it, never less than the smallest canvas.
QSize followedCanvasSize(const QScrollArea *area, const RCanvas *canvas)
{
    const double ratio = canvas->devicePixelRatioF() > 0 ? canvas->devicePixelRatioF() : 1.0;
    const QSize smallest(int(520 / ratio), int(340 / ratio));
    return area->viewport()->size().expandedTo(smallest);
}

class CanvasFollower : public QObject
{
public:
    // redraw(drawView) draws the canvas anew, or returns false while it
    // cannot yet (it is asked again later); drawView is whether any size
    // change since the last drawing wanted the view drawn, as drawsView()
    // said at the change (a view being shown is drawn by its own showing).
    CanvasFollower(QScrollArea *area, RCanvas *canvas, const bool *follows,
                   std::function<bool()> drawsView, std::function<bool(bool)> redraw)
        : QObject(area), m_area(area), m_canvas(canvas), m_follows(follows),
          m_drawsView(std::move(drawsView)), m_redraw(std::move(redraw))
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && *m_follows && m_canvas) {
            // The window's own size moves the canvas both ways; a dock that
            // changes width with the station it shows only shrinks a canvas
            // that no longer fits, so that picks do not lay the view out
            // again (and draw it anew) each time.
            const QSize windowSize = m_area->window()->size();
            QSize wanted = followedCanvasSize(m_area, m_canvas);
            if (m_followed && windowSize == m_windowSize)
                wanted = wanted.boundedTo(m_canvas->size());
            m_windowSize = windowSize;
            m_followed = true;
            if (wanted != m_canvas->size()) {
                m_canvas->resize(wanted);
                // The new back buffer starts blank.
                queueRedraw();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The resize arrives in the middle of Qt's layout of the main window,
    // often from within one of its dock animations. Drawing here would run
    // the progress display's event processing inside that layout: posted
    // layout passes would stop and delete animations still on the stack
    // (a crash in optimised builds). The canvas is drawn once control is
    // back in the event loop, once for any number of size changes.
    void queueRedraw()
    {
        if (!m_redraw)
            return;
        m_drawView = m_drawView || (m_drawsView && m_drawsView());
        postRedraw();
    }

    void postRedraw()
    {
        if (m_redrawQueued)
            return;
        m_redrawQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_redrawQueued = false;
                if (!m_redraw(m_drawView)) {
                    postRedraw();
                    return;
                }
                m_drawView = false;
            },
            Qt::QueuedConnection);
    }

    QScrollArea *m_area;
    QPointer<RCanvas> m_canvas;
    const bool *m_follows;
    std::function<bool()> m_drawsView;
    std::function<bool(bool)> m_redraw;
    QSize m_windowSize;
    bool m_followed = false;
    bool m_redrawQueued = false;
    bool m_drawView = false;
};

} // namespace

void RMainWindow::buildCentralArea(int canvasWidth, int canvasHeight)
{
    m_scrollArea = new QScrollArea;
    m_scrollArea->setBackgroundRole(QPalette::Base);
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    m_canvas = new RCanvas(this, m_scrollArea, canvasWidth, canvasHeight, Qt::white);
    m_scrollArea->viewport()->installEventFilter(
        new CanvasFollower(m_scrollArea, m_canvas, &m_canvasFollowsWindow,
                           [this] { return !m_installingView && currentView(); },
                           [this](bool drawView) {
                               // Work that shows progress processes events:
                               // drawing inside it would start a second
                               // drawing into the same buffer (and list the
                               // map's stations twice).
                               if (m_progress && m_progress->depth() > 0)
                                   return false;
                               // A new size changes no status: of the
                               // empty window only the logo is drawn again.
                               if (!currentCollection())
                                   drawLogoPicture();
                               else if (RView *view = currentView()) {
                                   refreshStationDocks(view, true, true);
                                   // A view being shown is drawn once, when
                                   // its docks are in.
                                   if (drawView)
                                       redrawCanvas(true, 0);
                               }
                               return true;
                           }));
    connect(m_canvas, &RCanvas::changedCanvasSize, m_manager.get(),
            &RCollectionManager::onCanvasSizeChanged);

    auto *central = new QWidget;
    m_tabBar = new QTabBar;
    m_tabBar->setTabsClosable(true);
    m_tabBar->setShape(QTabBar::TriangularNorth);
    m_tabBar->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *row = new QHBoxLayout;
    for (int i = 0; i < 5; ++i) {
        auto *button = new QPushButton(QIcon(QLatin1String(ButtonIcons[i])), QString());
        button->setToolTip(QLatin1String(ButtonTips[i]));
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        m_buttons.append(button);
        row->addWidget(button);
    }
    row->addWidget(m_tabBar);
    row->setSpacing(10);
    row->setContentsMargins(10, 0, 0, 0);
    auto *layout = new QVBoxLayout;
    layout->addLayout(row);
    layout->addWidget(m_scrollArea);
    layout->setSpacing(2);
    layout->setContentsMargins(0, 6, 0, 0);
    central->setLayout(layout);
    setCentralWidget(central);
    connect(m_tabBar, &QTabBar::tabBarClicked, this, &RMainWindow::onTabBarClicked);
    connect(m_tabBar, &QTabBar::tabCloseRequested, this, &RMainWindow::onTabCloseRequested);
    // The buttons' clicks and context menus, and the tabs' context menu.
    connectViewControls();
}

void RMainWindow::setViewControlsVisible(bool visible)
{
    for (QPushButton *button : qAsConst(m_buttons))
        button->setVisible(visible);
    if (m_tabBar)
        m_tabBar->setVisible(visible);
}

void RMainWindow::keepChosenCanvasSize()
{
    if (!m_canvasFollowsWindow || !m_canvas || !m_scrollArea)
        return;
    // The size chosen in Settings holds from now on, also at later starts.
    m_canvasFollowsWindow = false;
    m_settings->reload(QStringLiteral("Geometry"));
    m_settings->setIntValue(QStringLiteral("Canvas-FollowsWindow"), 0);
    m_settings->save();
    const int width = m_settings->intValue(QStringLiteral("Canvas-Width"), 0);
    const int height = m_settings->intValue(QStringLiteral("Canvas-Height"), 0);
    const double ratio = m_canvas->pixelRatio() > 0 ? m_canvas->pixelRatio() : 1.0;
    if (width > 0 && height > 0)
        m_canvas->resize(int(width / ratio), int(height / ratio));
}

void RMainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    m_shown = true;
    layoutStatusBar();
}

void RMainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    layoutStatusBar();
}

void RMainWindow::closeEvent(QCloseEvent *event)
{
    if (m_manager && m_manager->isCollectionOpen() && !m_manager->closeCollection(false, true)) {
        event->ignore();
        return;
    }
    writeSettings();
    // The DIVA run folder of this session and week-old ones of earlier
    // sessions go with the program.
    if (m_divaManager)
        m_divaManager->cleanUp();
    event->accept();
}

// --- Collection layout -----------------------------------------------------

void RMainWindow::installView(RCollection *collection, RView *view)
{
    if (!collection || !view)
        return;
    RSettingsFile file(collection->settingsFilePath(), "UTF-8",
                       QStringLiteral("Window Settings"));
    if (m_canvas)
        m_canvas->setSynchronizeAxisRanges(
            file.intValue(QStringLiteral("SynchronizeAxisRanges"), 1));
    setViewControlsVisible(true);
    createDockWindows(collection, view->isoSurfaceVariableCount());
    file.setGroup(QStringLiteral("Application Window"));
    const QByteArray state = file.bytesValue(QStringLiteral("Status"));
    if (!state.isEmpty())
        restoreState(state);
    // The stored layout may hold the docks hidden; they are always shown.
    for (int kind : {RDockWidget::StationDock, RDockWidget::IsosurfaceDock, RDockWidget::SampleDock}) {
        if (RDockWidget *dock = dockWidget(kind))
            dock->show();
    }
    repaint();
    if (file.isModified())
        file.save();
}

void RMainWindow::releaseCollectionLayout(RCollection *collection)
{
    deleteDockWindows(collection);
    // The window list and the flag targets name the closed collection's
    // windows and variables.
    if (collection) {
        for (int id : {23, 10})
            if (QMenu *m = menu(id))
                m->clear();
    }
    repaint();
    setViewControlsVisible(false);
    // The empty canvas shows the logo; this also sets the status without a
    // collection.
    drawLogo();
    // The first return to the empty window (at start) says what the
    // installation lacks.
    reportMissingCoastPackage();
}

RCollection *RMainWindow::currentCollection() const
{
    return m_manager ? m_manager->currentCollection() : nullptr;
}

RView *RMainWindow::currentView() const
{
    return m_manager ? dynamic_cast<RView *>(m_manager->currentView()) : nullptr;
}

bool RMainWindow::setQuiet(bool quiet)
{
    const bool previous = m_quiet;
    m_quiet = quiet;
    return previous;
}

void RMainWindow::activateViewTab(RView *view)
{
    if (!view || !m_tabBar)
        return;
    for (int i = 0; i < m_tabBar->count(); ++i)
        if (m_tabBar->tabText(i) == view->viewName())
            m_tabBar->setCurrentIndex(i);
}

QMessageBox::StandardButton RMainWindow::askSaveViews(const QStringList &viewNames,
                                                      const QString &title)
{
    if (viewNames.isEmpty() || m_quiet)
        return QMessageBox::No;
    const QString text =
        QStringLiteral("%1 view(s) have unsaved changes. Save now?\n\n%2\n\nClick 'Yes' or 'No' to "
                       "save or not save the views. Click 'Cancel' to abort closing the "
                       "collection.")
            .arg(viewNames.size())
            .arg(viewNames.join(QStringLiteral(", ")));
    return QMessageBox::question(this, title, text,
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                 QMessageBox::Cancel);
}

bool RMainWindow::askRetryWhileInUse()
{
    if (m_quiet)
        return false;
    return QMessageBox::question(
               this, QStringLiteral("Sorting and Condensing"),
               QStringLiteral("The collection appears to be used by another application and cannot "
                              "be modified.\nPlease close the other application and click Yes to "
                              "retry."))
           == QMessageBox::Yes;
}

// --- Views -------------------------------------------------------------------

void RMainWindow::drawCanvasFinish(RView *view)
{
    // The new picture has no station marker, and what was redrawn may show
    // other values: the current station is selected again, read anew, which
    // also brings the docks up to date.
    if (view && view == currentView())
        refreshCurrentStation();
    updateViewStatus(view);
}

bool RMainWindow::synchronizeAxisRanges() const
{
    return m_canvas && m_canvas->synchronizeAxisRanges() != 0;
}

QStringList RMainWindow::tabTexts() const
{
    QStringList texts;
    if (m_tabBar)
        for (int i = 0; i < m_tabBar->count(); ++i)
            texts << m_tabBar->tabText(i);
    return texts;
}

void RMainWindow::appendTab(const QString &text)
{
    if (m_tabBar)
        m_tabBar->addTab(text);
}

bool RMainWindow::removeTab(const QString &text)
{
    const int index = tabTexts().indexOf(text);
    if (index < 0)
        return false;
    m_tabBar->removeTab(index);
    return true;
}

void RMainWindow::renameTab(const QString &oldText, const QString &newText)
{
    const int index = tabTexts().indexOf(oldText);
    if (index >= 0)
        m_tabBar->setTabText(index, newText);
}

void RMainWindow::showCurrentView(RManagedView *managed, const QString &key)
{
    const int index = tabTexts().indexOf(key);
    if (index >= 0)
        m_tabBar->setCurrentIndex(index);
    RView *view = dynamic_cast<RView *>(managed);
    if (!view)
        return;
    // The canvas's buffers take only the size the window ends with, not
    // each one a dock on its way in gives it.
    struct BufferHold
    {
        RCanvas *canvas;
        explicit BufferHold(RCanvas *c) : canvas(c)
        {
            if (canvas)
                canvas->holdBufferResize(true);
        }
        ~BufferHold()
        {
            if (canvas)
                canvas->holdBufferResize(false);
        }
        BufferHold(const BufferHold &) = delete;
        BufferHold &operator=(const BufferHold &) = delete;
    } bufferHold(m_canvas);
    {
        // Each dock shown lays the window out and resizes the canvas; the
        // view is drawn below, once, on the canvas of the final size.
        const QScopedValueRollback<bool> installing(m_installingView, true);
        installView(currentCollection(), view);
        // The window is laid out with the docks now, not from the events the
        // drawing's progress lets through: the canvas would change size
        // after the view was drawn on it, and the view be drawn twice.
        if (layout())
            layout()->activate();
    }
    // A view shown anew fits the canvas to what the window shows of it now
    // (the docks may have come or gone since the window was sized).
    if (m_canvasFollowsWindow && m_canvas && m_scrollArea) {
        const QSize wanted = followedCanvasSize(m_scrollArea, m_canvas);
        if (wanted != m_canvas->size())
            m_canvas->resize(wanted);
    }
    // The logo scrolled the canvas to its middle; a view starts at its
    // top-left corner, where its windows are.
    if (m_logoCentred && m_canvas) {
        m_canvas->centerOn(0, 0);
        m_logoCentred = false;
    }
    if (m_canvas && m_canvas->backBuffer()) {
        view->resizeWindows(m_canvas->backBuffer()->width(), m_canvas->backBuffer()->height());
        view->updateView(-1, true);
    }
    updateViewStatus(view);
}

void RMainWindow::updateViewButtons(RView *view)
{
    updateViewButtons(static_cast<RManagedView *>(view));
}

void RMainWindow::enableActionStatusChanged()
{
    enableActionStatusChanged(AppStatus::instance().status());
}

// --- Boxes and prompts --------------------------------------------------------

void RMainWindow::showMessage(const QString &title, const QString &text, const QString &details,
                              int icon)
{
    showMessageBox(title, text, details, icon);
}

void RMainWindow::showMessage(RCollectionManagerHost::MessageIcon icon, const QString &title, const QString &text,
                              const QString &details)
{
    showMessageBox(title, text, details, icon);
}

void RMainWindow::showMessageBox(const QString &title, const QString &text,
                                 const QString &details, int icon)
{
    if (m_quiet)
        return;
    QMessageBox box(icon == 3   ? QMessageBox::Critical
                    : icon == 2 ? QMessageBox::Warning
                                : QMessageBox::Information,
                    title, text, QMessageBox::Ok, this);
    if (!details.isEmpty())
        box.setInformativeText(details);
    box.exec();
}

void RMainWindow::setClipboardText(const QString &text)
{
    if (QClipboard *clipboard = QApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(text);
    }
}

YesNoAnswer RMainWindow::question(const QString &title, const QString &text, bool withCancel)
{
    const QMessageBox::StandardButton answer = question(
        title, text, nullptr, withCancel ? QMessageBox::Cancel : QMessageBox::No, withCancel);
    return answer == QMessageBox::Yes ? YesNoAnswer::Yes
           : answer == QMessageBox::No ? YesNoAnswer::No
                                       : YesNoAnswer::Cancel;
}

int RMainWindow::getFileName(const QString &title, int mode, const QString &filter,
                             const QString &startFolder, QString &path)
{
    // The manager confirms replacing an existing file itself.
    return askFileName(title, mode, filter, startFolder, QString(), path, false);
}

bool RMainWindow::confirmOverwrite(const QString &path)
{
    if (!QFileInfo::exists(path))
        return true;
    return question(QStringLiteral("File exists"),
                    QStringLiteral("%1\nalready exists. Replace it?")
                        .arg(QDir::toNativeSeparators(path)),
                    false)
           == YesNoAnswer::Yes;
}

bool RMainWindow::getText(const QString &title, const QString &label, QString *text)
{
    // Nobody answers in a quiet run.
    if (m_quiet)
        return false;
    bool ok = false;
    const QString answer = QInputDialog::getText(this, title, label, QLineEdit::Normal, *text, &ok);
    if (ok)
        *text = answer;
    return ok;
}

bool RMainWindow::askYesNo(const QString &title, const QString &text)
{
    // A quiet run takes the default answer, Yes.
    return m_quiet || question(title, text, false) == YesNoAnswer::Yes;
}

QString RMainWindow::askText(const QString &title, const QString &label, bool password, bool *ok)
{
    return QInputDialog::getText(this, title, label,
                                 password ? QLineEdit::Password : QLineEdit::Normal, QString(), ok);
}

// agreeToDataUsage, selectCollectionTemplate and editNewCollectionSet are
// in rmainwindowcollectiondialogs.cpp.

void RMainWindow::setWindowTitle(const QString &title)
{
    QMainWindow::setWindowTitle(title);
}

void RMainWindow::setAccessModeLabel(const QString &text, const QString &toolTip)
{
    setStatusBarLabel(2, text, toolTip);
}
