// What the commands of the View menu, the window layouts, the map window,
// the data windows and the station editing do.

#include "rmainwindow.h"

#include "dialoghelpers.h"
#include "dlgmapstatistics.h"
#include "dlgorderedvarlist.h"
#include "dlgpicklisteditor.h"
#include "dlgsetgazetteer.h"
#include "dlgstatnameselect.h"
#include "dlgstatnumberselect.h"
#include "huxvariable.h"
#include "rcanvas.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rdockwidget.h"
#include "missingvalues.h"
#include "rmapwindow.h"
#include "rprogress.h"
#include "rsettingsfile.h"
#include "rstation.h"
#include "rview.h"
#include "rviewdoc.h"
#include "rviewhistory.h"
#include "rwindow.h"
#include "textutils.h"

#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QProcess>
#include <QTabBar>

namespace {

// The first of the predefined window layouts; the ids follow the view
// templates in their order.
constexpr int FirstLayoutId = 79;
// Both bounds belong to the range, which makes 21 ids. The distance from FirstLayoutId is the
// index of the template: 79 is template 0 and 99 is template 20.
constexpr int LastLayoutId = 99;
// Statuses in which "Cancel" stops the running work instead of a layout
// edit: zooming, working, inspecting and getting points.
constexpr int AbortableMask = AppStatus::Zooming | AppStatus::Working | AppStatus::Inspecting
                              | AppStatus::GettingPoints;
// Size and placement of a new window made without a window to copy, in
// centimetres; each further one lies a little further along.
constexpr double NewWindowSide = 12.0;
constexpr double NewWindowX = 13.3;
constexpr double NewWindowY = 5.3;
// With two data windows present the next one is shifted by 0.5 in both directions, to 13.8 and
// 5.8, so that new windows do not cover each other completely.
constexpr double NewWindowStep = 0.25;

const char *const EffectsViewRecentGroup = "Recent";

// An empty folder comes back empty, so that a file name appended to it stays relative.
QString effectsViewWithSeparator(const QString &folder)
{
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder
                                                                  : folder + QLatin1Char('/');
}

} // namespace

// Tries its own commands first, then the range of layout ids, then the map and the station groups.
// False means that none of them took the id; a command of this switch that finds no view or canvas
// still counts as handled.
bool RMainWindow::runWindowEffect(int id)
{
    RView *view = currentView();
    switch (id) {
    case 57:
        if (view) {
            // The two members receive the status and its text from before the layout mode.
            // acceptWindowLayout and cancelWindowLayout hand them to endWindowLayout to leave the
            // mode again.
            beginWindowLayout(view, &m_layoutSavedStatus, &m_layoutSavedText);
            redrawCanvas(true, 0);
        }
        break;
    case 51:
        if (view)
            view->editStationFilter();
        break;
    case 52:
    case 64:
    case 65:
        filterWindowSamples(id);
        break;
    case 342:
        if (m_canvas)
            m_canvas->startMoveWindow();
        break;
    case 343:
        deleteCurrentWindow();
        break;
    case 344:
    case 345:
        createNewWindow(id == 345);
        break;
    case 400:
        startPatchDefinition();
        break;
    case 271:
    case 272:
    case 273:
    case 274:
        // The flag is set only after a reported change, because it decides later whether
        // acceptWindowLayout records a change and whether cancelWindowLayout reads the old view
        // back.
        if (view && m_canvas && view->reorderWindows(m_canvas->currentWindow(), id)) {
            redrawCanvas(true, 0);
            m_layoutChanged = true;
        }
        break;
    case 366:
        acceptWindowLayout();
        break;
    case 380:
        // Command files have no dialogs to answer. The view has recorded the
        // edit; the flag lets a "Cancel" of the layout mode take it back with
        // the rest.
        if (!m_quiet && view && m_canvas && m_canvas->editCurrentWindow() != 0) {
            m_layoutChanged = true;
            redrawCanvas(true, 1);
        }
        break;
    case 367:
        cancelWindowLayout();
        break;
    case 500:
        closeThisView();
        break;
    case 501:
        closeOtherViews();
        break;
    case 502:
    case UndoAllChanges:
        reloadView();
        break;
    case 419:
        redrawCurrentWindow();
        break;
    case 162:
        showDepthcube();
        break;
    case 251:
    case 252:
    case 253:
        loadGraphicsFile(id);
        break;
    default:
        if (id >= FirstLayoutId && id <= LastLayoutId) {
            applyViewTemplate(id);
            break;
        }
        return runMapEffect(id) || runStationEffect(id);
    }
    return true;
}

// The mouse zooms are left to the canvas, while the domain commands change the view at once and
// redraw only if it reports success. False lets runMapEffect go on with its own commands.
bool RMainWindow::runMapZoomEffect(int id)
{
    RView *view = currentView();
    switch (id) {
    case 336:
        if (m_canvas)
            m_canvas->startZoom();
        break;
    case 339:
        if (m_canvas)
            m_canvas->startZZoom();
        break;
    case 357:
    case 358:
        if (m_canvas)
            m_canvas->zoomAtMouse(id == 358);
        break;
    case 356:
        if (view && view->setFullMapDomain(true, true))
            redrawCanvas(true, 1);
        break;
    case 359:
        if (view && view->setValidMapDomain(true))
            redrawCanvas(true, 1);
        break;
    case 381:
        if (view && view->setGlobalMapDomain())
            redrawCanvas(true, 1);
        break;
    default:
        return false;
    }
    return true;
}

// The zoom commands are tried first. For some ids the answer comes from another group and is
// passed on as it is: the range dialogs, and the statistics while a window other than the map is
// current.
bool RMainWindow::runMapEffect(int id)
{
    if (runMapZoomEffect(id))
        return true;
    RView *view = currentView();
    switch (id) {
    case 291:
    case 292:
    case 293:
    case 294:
    case 295:
        if (view)
            view->sectionCommand(id);
        break;
    case 221:
    case 222:
    case 223:
        if (view)
            redrawCanvas(true, view->pickListCommand(id));
        break;
    case 311:
    case 312:
        if (view)
            animateTime(view, id == 311 ? 1 : 2);
        break;
    case 314:
        if (view)
            animateRange(view);
        break;
    case 313:
        if (view)
            animateIsoSurface(view);
        break;
    case 402:
        if (!m_quiet && view)
            editVariableDisplayOrder(view);
        break;
    case 415:
        if (!m_quiet && view && view->mapWindow())
            chooseMapGazetteer();
        break;
    case 414:
        // The statistics of the data windows have a dialog of their own.
        if (m_canvas && m_canvas->currentWindow() != 0)
            return runAnalysisEffect(id);
        // Reached with the map as the current window, or without a canvas.
        if (!m_quiet && view && view->mapWindow())
            showMapStatistics(view);
        break;
    case 346:
    case 349:
    case 350:
        if (!m_quiet && view && view->mapWindow())
            findStation(view, id);
        break;
    case 224:
        // Command files have no dialogs to answer.
        if (!m_quiet && view && view->mapWindow())
            editPickList(view);
        break;
    case 338:
    case 341:
        // Command 341 passes -1, the number that stands for the whole canvas, and 338 the current
        // window. With no window current both therefore do the same. A result of 0 needs no
        // redraw.
        if (view && m_canvas
            && view->setFullRanges(id == 341 ? -1 : m_canvas->currentWindow()) != 0)
            redrawCanvas(true, 1);
        break;
    case 337:
    case 406:
        return runRangeDialogs(id);
    case 330:
    case 331:
    case 332:
        if (view && m_canvas && view->editAxisVariable(id, m_canvas->currentWindow())) {
            // The window is updated for its changed axis before the canvas is drawn, so that the
            // drawing does not start from the state before the change.
            view->updateView(m_canvas->currentWindow(), true);
            redrawCanvas(true, 1);
        }
        break;
    default:
        return false;
    }
    return true;
}

void RMainWindow::editVariableDisplayOrder(RView *view)
{
    // The dialog edits this copy, so a cancelled dialog leaves the order in the view as it was.
    // After acceptance the new order must be in the view before the sample table is rebuilt.
    QList<int> order = view->variableOrder();
    DlgOrderedVarList dialog(this, view->collection(), &order, currentVariable());
    if (dialog.exec() != QDialog::Accepted)
        return;
    view->setVariableOrder(order);
    view->recordChange(QStringLiteral("Change Variable Display Order"));
    if (m_sampleDock)
        m_sampleDock->rebuildTable();
}

void RMainWindow::chooseMapGazetteer()
{
    DlgSetGazetteer dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        redrawCanvas(true, 1);
}

void RMainWindow::showMapStatistics(RView *view)
{
    DlgMapStatistics dialog(this, currentCollection(), view->mapWindow());
    dialog.exec();
}

void RMainWindow::editPickList(RView *view)
{
    DlgPickListEditor dialog(this, view->collection());
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (accepted)
        view->recordChange(QStringLiteral("Edit Pick List"));
    // The working copy has already told the station windows of its edits,
    // also of cancelled ones: they draw the map's list again.
    redrawCanvas(true, accepted ? 1 : 0);
}

// The last group that runWindowEffect asks, so a false from here becomes its own answer.
bool RMainWindow::runStationEffect(int id)
{
    switch (id) {
    case 352:
        selectSampleById();
        break;
    case 392:
        addNewSample();
        break;
    case 393:
        deleteCurrentSample();
        break;
    case 398:
        editInfoValue();
        break;
    case 372:
        browseStationHistory();
        break;
    default:
        return false;
    }
    return true;
}

// --- Window layouts ----------------------------------------------------------------

void RMainWindow::applyViewTemplate(int id)
{
    RView *view = currentView();
    if (!m_manager || !view)
        return;
    // Command 81 takes template 2, counted from FirstLayoutId. The view is named after the
    // template between dollar signs: "Stations" gives "$Stations$".
    const QString templateName = RViewDoc::templateName(id - FirstLayoutId);
    const QString viewName = QStringLiteral("$%1$").arg(templateName);
    // With a request of 1 the template goes to addTemplateView and the current view is left alone.
    // Otherwise the template replaces the contents of the current view.
    if (m_newViewRequest == 1) {
        m_manager->addTemplateView(viewName, templateName, false);
        return;
    }
    // A running zoom or move refers to windows that the load is about to replace, so it has to end
    // first.
    endCanvasInteractions();
    if (!RViewDoc::loadView(view, viewName, false))
        return;
    // As after every load of a view: the docks list the variables and
    // isosurface entries of the view as it is now.
    rebuildDockTables();
    // The loaded windows are fitted to the pixel size of the back buffer before they are drawn.
    // Without a back buffer there is no size to fit them to.
    if (m_canvas && m_canvas->backBuffer())
        view->resizeWindows(m_canvas->backBuffer()->width(), m_canvas->backBuffer()->height());
    redrawCanvas(true, 1);
    updateViewButtons(view);
}

// Ends the layout mode and keeps the edits. The mode ends first, so the saved status and text come
// back even without a view, and the change is recorded only once the layout status, under which
// nothing is recorded, is over.
void RMainWindow::acceptWindowLayout()
{
    RView *view = currentView();
    endWindowLayout(m_layoutSavedStatus, m_layoutSavedText);
    if (!view)
        return;
    // Records "Change Window Layout" and marks the view, only after a change.
    view->windowLayoutChanged(m_layoutChanged);
    redrawCanvas(true, m_layoutChanged ? 1 : 0);
    updateViewButtons(view);
}

// The status decides what the command means. During abortable work it only sets the abort flag,
// and the work itself has to look at it; in the layout mode it brings back the view from before
// the edit; in other statuses it does nothing.
void RMainWindow::cancelWindowLayout()
{
    if (AppStatus::instance().status() & AbortableMask) {
        if (m_progress)
            m_progress->setAborted(true);
        return;
    }
    if (AppStatus::instance().status() != AppStatus::LayoutEditing)
        return;
    RView *view = currentView();
    // Taken before the snapshot is read, since reading can change the mark, and put back at the
    // end. A view with earlier unsaved changes thus stays modified, and a clean one does not
    // become so.
    const bool modified = view && view->isModified();
    // The last snapshot is the view as it was before the layout was edited.
    // It is read while the layout status still holds, so that reading it
    // records nothing.
    if (view && m_layoutChanged && view->history()) {
        endCanvasInteractions();
        // Kept across the reading and set again after it, so that the view still belongs to its
        // own file whatever path the snapshot brings.
        const QString path = view->viewFilePath();
        // QDomDocument objects share their nodes when copied. The deep clone gives the reader a
        // document of its own and leaves the snapshot in the history untouched.
        RViewDoc::readViewDocument(view,
                                   view->history()->currentState().cloneNode(true).toDocument());
        view->setViewFilePath(path);
        if (m_canvas && m_canvas->backBuffer())
            view->resizeWindows(m_canvas->backBuffer()->width(),
                                m_canvas->backBuffer()->height());
    }
    endWindowLayout(m_layoutSavedStatus, m_layoutSavedText);
    // The edits have been taken back, so they must no longer count as a change.
    m_layoutChanged = false;
    if (!view)
        return;
    view->setModified(modified);
    redrawCanvas(true, modified ? 1 : 0);
    updateViewButtons(view);
}

// Works on data windows only. With the map (0), the whole canvas (-1) or a number beyond the last
// window current, nothing happens.
void RMainWindow::deleteCurrentWindow()
{
    RView *view = currentView();
    const int w = m_canvas ? m_canvas->currentWindow() : RCanvas::NoCurrentWindow;
    if (!view || w < 1 || w > view->dataWindowCount())
        return;
    // The pictures are kept under names made from the window number. One left behind could be
    // taken for the picture of a later window with the same number.
    m_layoutPixmaps.remove(RView::windowName(w, false));
    endCanvasInteractions();
    if (view->deleteWindow(w) == 1) {
        // The pointer is over no window of that number any more.
        m_canvas->setCurrentWindow(-1);
        redrawCanvas(true, 0);
        m_layoutChanged = true;
    }
}

// With a data window current, the new window is a copy of it or an overlay on it. Otherwise a
// plain request makes a fresh profile window, and a request for an overlay is refused.
void RMainWindow::createNewWindow(bool overlay)
{
    RView *view = currentView();
    RCollection *collection = currentCollection();
    if (!view || !collection)
        return;
    const int w = m_canvas ? m_canvas->currentWindow() : RCanvas::NoCurrentWindow;
    // Null when the current number names no data window, which leads to the fresh window below.
    RDataWindow *source = view->dataWindow(w);
    // An overlay lies over a window of its own; an overlay of an overlay
    // would have no window beneath it to be drawn over.
    if (overlay && (!source || source->windowType != 0))
        return;
    if (source) {
        auto *copy = new RDataWindow(source, m_progress.get(), overlay, 1.0, 1.0);
        // The number under which the view keeps the copy; the variable choice and the message
        // below refer to the window by it.
        const int number = view->setDataWindow(copy, 0);
        // This condition also does work: the overlay's Z variable is chosen in it, and only then
        // are the contours set up from the source window. The hint appears only if a variable was
        // chosen and no contours came of it. A plain copy stops at the first test.
        if (overlay && copy->hasAxisVar(2)
            && view->selectOverlayVariable(number,
                                           QStringLiteral("Z-Axis Variable of Overlay-Window"))
            && (!copy->setupOverlayContours(source) || !copy->hasOverlayContours()))
            showMessageBox(QStringLiteral("Creating Overlay Window"),
                           QStringLiteral("Please create some contour lines for window %1 via "
                                          "Properties>Contours\nor specify an appropriate "
                                          "display style via Properties > Display Style.")
                               .arg(number),
                           QString(), 1);
    } else {
        // A profile window of the first data variable other than the
        // primary one, against the primary variable.
        const int primary = collection->primaryVarIndex();
        // Stays at the primary variable when the collection has no other numeric data variable, so
        // the window gets a variable for its x-axis in either case.
        int x = primary;
        for (HUXVariable *var : collection->dataVariables(true, true))
            if (var && var->isNumeric() && var->id() != primary) {
                x = var->id();
                break;
            }
        // Counted before the new window is added, so the first window gets no shift.
        const double along = NewWindowStep * view->dataWindowCount();
        view->addDataWindow(nullptr, RDataWindow::STATION, NewWindowSide, NewWindowX + along,
                            NewWindowSide, NewWindowY + along, x, false, -1, true,
                            RVarSpec::NoId, false);
    }
    if (m_canvas && m_canvas->backBuffer())
        view->resizeWindows(m_canvas->backBuffer()->width(), m_canvas->backBuffer()->height());
    redrawCanvas(true, 0);
    m_layoutChanged = true;
}

// --- View tabs -------------------------------------------------------------------

void RMainWindow::closeThisView()
{
    if (!m_manager || !m_tabBar || m_tabBar->count() < 1)
        return;
    if (m_tabBar->count() == 1) {
        // The last view goes with the collection, whose closing offers the
        // unsaved views for saving as "Close" does.
        m_manager->closeCollection(false, true);
        return;
    }
    // The tab on which the command was given. An index outside the tabs, such as -1, means the
    // current view. The text of a tab is also the key under which the manager knows its view.
    const QString key = m_tabCommandIndex >= 0 && m_tabCommandIndex < m_tabBar->count()
                            ? m_tabBar->tabText(m_tabCommandIndex)
                            : m_manager->currentViewKey();
    // The question is about the view that closes, which the context menu
    // need not have made current.
    RView *view = dynamic_cast<RView *>(m_manager->view(key));
    // A null result, from a missing view or one of another type, raises no question and goes
    // straight on to closing.
    if (view && view->isModified()) {
        const QMessageBox::StandardButton answer =
            askSaveViews(QStringList{key}, QStringLiteral("Closing view..."));
        // Cancel keeps the view open and Yes saves it first; any other answer closes it and drops
        // its changes.
        if (answer == QMessageBox::Cancel)
            return;
        // A view that could not be saved stays open with its changes.
        if (answer == QMessageBox::Yes && !saveViewBeforeClosing(view))
            return;
    }
    endCanvasInteractions();
    m_manager->closeView(key);
    // The tabs have moved: a later command must not take an old index.
    m_tabCommandIndex = -1;
}

// One question covers all other modified views, and Cancel closes none of them. After Yes the
// views are saved one by one, so a single failure keeps only that view open.
void RMainWindow::closeOtherViews()
{
    if (!m_manager || !m_tabBar)
        return;
    const QString kept = m_tabCommandIndex >= 0 && m_tabCommandIndex < m_tabBar->count()
                             ? m_tabBar->tabText(m_tabCommandIndex)
                             : m_manager->currentViewKey();
    QStringList modified = m_manager->modifiedViewKeys(false);
    // The kept view stays open with its changes, so there is no need to ask about it.
    modified.removeAll(kept);
    const QMessageBox::StandardButton answer =
        askSaveViews(modified, QStringLiteral("Closing views..."));
    if (answer == QMessageBox::Cancel)
        return;
    endCanvasInteractions();
    // Runs from the last tab to the first, because closing a tab moves those behind it forward.
    // With tabs A, B and C and B kept, it closes C at 2, passes B at 1 and closes A at 0; counting
    // upwards would skip tabs.
    for (int i = m_tabBar->count() - 1; i >= 0; --i) {
        const QString key = m_tabBar->tabText(i);
        if (key == kept)
            continue;
        if (answer == QMessageBox::Yes && modified.contains(key)) {
            RView *view = dynamic_cast<RView *>(m_manager->view(key));
            if (view && !saveViewBeforeClosing(view))
                continue; // kept open rather than closed unsaved
        }
        m_manager->closeView(key);
    }
    // Closing views can make another one current, so the kept view is selected once the loop is
    // done.
    m_manager->setCurrentView(kept);
    m_tabCommandIndex = -1;
}

// Saves under the view's own path. After false the caller must leave the view open, because the
// message has just told the user that it stays so.
bool RMainWindow::saveViewBeforeClosing(RView *view)
{
    if (view->save(view->viewFilePath(), true))
        return true;
    showMessageBox(QStringLiteral("Save View"),
                   QStringLiteral("The view could not be saved and stays open:\n%1")
                       .arg(QDir::toNativeSeparators(view->viewFilePath())),
                   QString(), 2);
    return false;
}

// Reads the view again from its file, which drops the changes made since the last save.
void RMainWindow::reloadView()
{
    RView *view = currentView();
    if (!view)
        return;
    endCanvasInteractions();
    // The status covers the load, so that commands that look at it, such as the one that closes
    // the main window, see that work is going on.
    setStatus(AppStatus::Working, QString());
    RViewDoc::loadView(view, view->viewFilePath(), true);
    setStatus(AppStatus::Ready, QString());
    // The file may list other variables than the docks show.
    rebuildDockTables();
    if (m_canvas && m_canvas->backBuffer())
        view->resizeWindows(m_canvas->backBuffer()->width(), m_canvas->backBuffer()->height());
    redrawCanvas(true, 0);
    updateViewButtons(view);
}

// --- Data windows ---------------------------------------------------------------

void RMainWindow::filterWindowSamples(int id)
{
    RView *view = currentView();
    if (!view || !m_manager || !m_canvas)
        return;
    const int w = m_canvas->currentWindow();
    bool changed = false;
    if (w == -1) {
        // The call stands before the ||, so that editSampleFilter runs for each data window even
        // after an earlier one has reported a change. The other way round the filter would stop
        // being applied at the first change.
        for (int n = 1; n <= view->dataWindowCount(); ++n)
            changed = m_manager->editSampleFilter(n, id) || changed;
    } else if (w >= 1 && w <= view->dataWindowCount()) {
        changed = m_manager->editSampleFilter(w, id);
    }
    // One redraw serves all windows. With the map current neither branch above runs, and nothing
    // is drawn.
    if (changed)
        redrawCanvas(true, 1);
}

// The saved areas are reset first, so that the redraw does not rest on them: all of them for -1,
// the map's for 0, otherwise those of one data window.
void RMainWindow::redrawCurrentWindow()
{
    RView *view = currentView();
    if (!view || !m_canvas)
        return;
    const int w = m_canvas->currentWindow();
    if (w == -1)
        view->resetAllSavedAreas();
    else if (w == 0 && view->mapWindow())
        view->mapWindow()->resetSavedArea();
    else if (RDataWindow *data = view->dataWindow(w))
        data->resetSavedArea();
    redrawCanvas(true, 0);
}

void RMainWindow::showDepthcube()
{
    RView *view = currentView();
    if (!view || !m_canvas)
        return;
    // Starts empty, so that an export that names no scene fails the test for ".dcv" below and
    // starts no viewer.
    QString scene;
    view->exportWindowData(&scene, 162, m_canvas->currentWindow(), m_quiet);
    // Only a depth section window has a scene to show; a quiet run only
    // writes the files.
    if (m_quiet || !scene.endsWith(QLatin1String(".dcv")) || !QFileInfo(scene).isFile())
        return;
    startDepthcube(scene);
}

bool RMainWindow::startDepthcube(const QString &scenePath)
{
    // Appending the name directly relies on m_programDir ending in a separator.
    const QString program = m_programDir + QStringLiteral("Depthcube");
    qint64 pid = 0;
    // The scene path is one argument of its own; no shell sees it.
    if (QProcess::startDetached(program, QStringList{scenePath, QStringLiteral("-x")}, QString(),
                                &pid)) {
        // A detached process goes on running after this program ends, so only its id is kept. The
        // member is 0 after a failed start.
        m_depthcubePid = pid;
        return true;
    }
    m_depthcubePid = 0;
    addSessionLogLine(LogFailure, QStringLiteral("Starting the 3-D viewer %1 on %2")
                                      .arg(QDir::toNativeSeparators(program),
                                           QDir::toNativeSeparators(scenePath)));
    showMessageBox(QStringLiteral("3D View"),
                   QStringLiteral("The 3-D viewer could not be started:\n%1")
                       .arg(QDir::toNativeSeparators(program)),
                   QString(), 2);
    return false;
}

// --- Graphics-object files -------------------------------------------------------

void RMainWindow::loadGraphicsFile(int id)
{
    RView *view = currentView();
    RCollection *collection = currentCollection();
    if (!view || !collection || !m_canvas)
        return;
    // 251 graphics-object files, 252 coastline-format files, 253 vector
    // files, each from the folder it was last taken from.
    struct Kind
    {
        const char *key;
        const char *filter;
    };
    const Kind kind = id == 252   ? Kind{"CdtDir", "CDT Files (*.cdt)"}
                      : id == 253 ? Kind{"OGRDir", "Shapefiles (*.shp)"}
                                  : Kind{"GObjectDir", "Graphics Object Files (*.gob)"};
    // Only a default: a folder remembered under the key of this kind takes precedence. Coastline
    // files start in the installed "coast" folder if there is one, the other kinds in the
    // collection's folder for graphics objects.
    QString start = collection->gobjectsDir();
    if (id == 252 && QFileInfo(m_installDir + QStringLiteral("coast")).isDir())
        start = m_installDir + QStringLiteral("coast");
    RSettingsFile recent(collection->settingsFilePath(), "UTF-8", QLatin1String(EffectsViewRecentGroup));
    const QString folder = effectsViewWithSeparator(recent.stringValue(QLatin1String(kind.key), start));
    QString path;
    if (askFileName(QStringLiteral("Load Graphics File..."), OpenFileMode,
                    QLatin1String(kind.filter), folder, QString(), path, false)
        != 1)
        return;
    // Read after the file dialog and used for whichever loader the id selects. importGob answers
    // with a number, of which only more than 0 counts as success.
    const int window = m_canvas->currentWindow();
    const bool added = id == 252   ? view->addCoastlineFile(path, window)
                       : id == 253 ? view->addShapefile(path, window)
                                   : view->importGob(path, window) > 0;
    // A file that added nothing neither changes the remembered folder nor causes a redraw.
    if (!added)
        return;
    // Only the folder is kept, with its separator: "/geo/coast.cdt" leaves "/geo/".
    recent.setValue(QLatin1String(kind.key), QFileInfo(path).absolutePath() + QLatin1Char('/'));
    recent.save();
    redrawCanvas(true, 1);
    updateGraphicsObjectActions();
}

// --- Stations and samples --------------------------------------------------------

RStation *RMainWindow::readCurrentStation()
{
    RView *view = currentView();
    RCollection *collection = currentCollection();
    // The collection has one working station for its users to share, so it may hold another
    // station than the one current in this view.
    RStation *station = collection ? collection->workingStation() : nullptr;
    if (!view || !station || view->currentStation() < 0)
        return nullptr;
    // Data is read only if the working station holds another station; with station 7 loaded and
    // current, the call returns at once.
    if (station->stationIndex() != view->currentStation()
        && station->readData(view->currentStation()) != HUX::NoErr) {
        // Emptied after a failed read, so that no partly read values stay behind in the shared
        // object.
        station->clear();
        return nullptr;
    }
    return station;
}

void RMainWindow::selectSampleById()
{
    RView *view = currentView();
    RStation *station = readCurrentStation();
    // Nobody answers in a quiet run.
    if (m_quiet || !view || !station)
        return;
    bool ok = false;
    // Sample ids count from 0, so 12 samples allow 0 to 11. The two std::max calls keep the
    // numbers valid: without samples the range is 0 to 0, and without a current sample 0 is
    // proposed.
    const int sample =
        QInputDialog::getInt(this, QStringLiteral("Select Sample by ID"),
                             QStringLiteral("Sample ID:"), std::max(view->currentSample(), 0), 0,
                             std::max(station->sampleCount() - 1, 0), 1, &ok);
    // Choosing the current sample again changes nothing, so no new selection is set.
    if (ok && sample != view->currentSample())
        view->setCurrentSelection(view->currentStation(), sample, false);
}

void RMainWindow::addNewSample()
{
    RCollection *collection = currentCollection();
    RStation *station = readCurrentStation();
    const HUXVariable *primary = collection ? collection->primaryVariable() : nullptr;
    if (m_quiet || !station || !primary || !m_manager)
        return;
    bool ok = false;
    // The entry is limited by HUX::MissingValue and HUX::LastValue, and has as many decimals as
    // the primary variable has significant digits.
    const double value = QInputDialog::getDouble(
        this, QStringLiteral("New Sample"),
        QStringLiteral("Enter %1 value").arg(textCodesToUnicode(primary->label())),
        0.0, HUX::MissingValue, HUX::LastValue, primary->significantDigits(), &ok);
    if (!ok)
        return;
    const int sample = station->insertSample(value, 0, true);
    // A negative index means that no sample was inserted, and then no edit is reported. Otherwise
    // the manager learns the station and the index of the new sample.
    if (sample >= 0)
        m_manager->onStationEdited(station, station->stationIndex(), sample);
}

void RMainWindow::deleteCurrentSample()
{
    RView *view = currentView();
    RStation *station = readCurrentStation();
    if (!view || !station || !m_manager || view->currentSample() < 0)
        return;
    // Deleting removes the sample's values of every variable from the
    // collection, so it is always confirmed, whatever the primary variable.
    if (question(QStringLiteral("Delete Sample"),
                 QStringLiteral("Really want to delete current sample?"), nullptr,
                 QMessageBox::Yes, false)
        != QMessageBox::Yes)
        return;
    // The index returned is passed on as the sample to go on with; a negative one reports no edit.
    const int next = station->deleteSample(view->currentSample());
    if (next >= 0)
        m_manager->onStationEdited(station, station->stationIndex(), next);
}

// Command 349 searches by name, 346 by accession and 350 by station id. Each dialog starts from
// the current station and writes its choice into the same variable. The view must have a map
// window, which runMapEffect checks before the call.
void RMainWindow::findStation(RView *view, int actionId)
{
    RMapWindow *map = view->mapWindow();
    int station = view->currentStation();
    bool accepted = false;
    if (actionId == 349) {
        DlgStatNameSelect dialog(this, view->collection(), map, view->stationFilter(), &station);
        accepted = dialog.exec() == QDialog::Accepted;
    } else {
        DlgStatNumberSelect dialog(this, view->collection(), view->stationFilter(), &station,
                                   actionId == 346 ? DlgStatNumberSelect::AccessionMode
                                                   : DlgStatNumberSelect::StationIdMode);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    // An accepted station is selected only if it is among the points of the map. After a cancelled
    // dialog, or for a station the map does not show, the current station is refreshed instead.
    if (accepted && station >= 0 && map->stationPoints().indexOfStation(station) >= 0)
        view->setCurrentSelection(station, -1, false);
    else
        refreshCurrentStation();
    // Only the name search is given the map window, and the canvas is drawn again after it whether
    // or not a station was accepted.
    if (actionId == 349)
        redrawCanvas(true, 0);
}
