// Enabling of the actions by the application status: one rule set, run at
// every status change and whenever the window under the pointer changes.

#include "rmainwindow.h"

#include "huxcruiseinfo.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "rcanvas.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rcollectionmanager.h"
#include "rgobject.h"
#include "rkeyvariables.h"
#include "rmapwindow.h"
#include "rncvarcache.h"
#include "rnetcdffilereader.h"
#include "rsection.h"
#include "rstation.h"
#include "rstationfilter.h"
#include "rview.h"
#include "rviewhistory.h"
#include "textutils.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>

namespace {

// The section coordinate as an axis variable.
constexpr int SectionCoordinate = 200000;
// Value types of text meta and data variables.
constexpr int TextValue = 10;
constexpr int IndexedTextValue = 12;
// Format codes.
constexpr int NetCdfFormat = 1;
constexpr int GenericFormat = 100;
constexpr int CF5Format = 101;
constexpr int CF6Format = 102;
// Graphics-object type codes the rules tell apart.
constexpr int SymbolSetType = 30;
constexpr int LegendType = 40;
constexpr int UnitArrowType = 42;
// Meta-variable types that mark a SeaDataNet collection.
constexpr int MetaLocalCdiId = 2016;
constexpr int MetaEdmoCode = 2017;

constexpr int BusyMask = AppStatus::Zooming | AppStatus::Working | AppStatus::Inspecting
                         | AppStatus::GettingPoints | AppStatus::Printing;

// The inputs of the rules, gathered once per evaluation.
struct Inputs
{
    int S = 0;
    bool ready = false;
    bool layout = false;
    bool busy = false;
    bool idle = false;
    RCollection *collection = nullptr;
    bool open = false;
    int fmt = 0;
    bool native = false;
    bool cf6 = false;
    bool writable = false;
    int w = RCanvas::NoCurrentWindow;
    RView *view = nullptr;
    int nDW = 0;
    RWindow *win = nullptr;
    RDataWindow *dw = nullptr;
    RMapWindow *map = nullptr;
    bool content = false;
    bool loaded = false;
    int nValid = 0;
    bool stations = false;
};

bool isSdnCollection(RCollection *collection)
{
    if (!collection || collection->metaIndexOfType(MetaLocalCdiId) < 0
        || collection->metaIndexOfType(MetaEdmoCode) < 0)
        return false;
    const HUXVariable *primary = collection->primaryVariable();
    if (!primary)
        return false;
    const QString comment = primary->comment();
    return comment.contains(QLatin1String("SDN:P01::"))
           && comment.contains(QLatin1String("SDN:P06::"));
}

RMainWindow::AvailabilityCheck availabilityCheck = nullptr;

// Whether the current station is in the pick list of the view's map window.
bool currentStationPicked(RView *view)
{
    RMapWindow *map = view ? view->mapWindow() : nullptr;
    return map && map->pickList().indexOf(view->currentStation()) >= 0;
}

} // namespace

void RMainWindow::setAvailabilityCheck(AvailabilityCheck check)
{
    availabilityCheck = check;
}

void RMainWindow::applyAvailability(QAction *a)
{
    if (!a)
        return;
    const int id = a->data().toInt();
    if (availabilityCheck ? availabilityCheck(id) : isActionAvailable(id)) {
        // A command that has become available gets its own tip back.
        if (a->statusTip() == QLatin1String(NotAvailableText))
            a->setStatusTip(fixedStatusTip(id));
        return;
    }
    a->setEnabled(false);
    a->setStatusTip(QString::fromLatin1(NotAvailableText));
}

void RMainWindow::setActionEnabled(int id, bool enabled)
{
    if (QAction *a = action(id)) {
        a->setEnabled(enabled);
        applyAvailability(a);
    }
}

void RMainWindow::setActionVisible(int id, bool visible)
{
    if (QAction *a = action(id))
        a->setVisible(visible);
}

void RMainWindow::setDockSelection(int index, int kind)
{
    m_dockVarIndex = index;
    m_dockVarKind = kind;
    updateVariableActions();
}

void RMainWindow::enableActionStatusChanged(AppStatus::ID stat)
{
    const int S = stat;
    if ((S & (AppStatus::Working | AppStatus::Inspecting)) && S == m_lastEnablingStatus)
        return;
    m_lastEnablingStatus = S;
    if ((S & AppStatus::MovingCanvas) || m_actionTable.size() != ActionCount)
        return;

    Inputs in;
    in.S = S;
    in.ready = S & AppStatus::Ready;
    in.layout = S & AppStatus::LayoutEditing;
    in.busy = S & BusyMask;
    in.idle = !in.busy && !in.layout;
    in.collection = currentCollection();
    in.open = m_manager && in.collection && m_manager->isCollectionOpen();
    in.fmt = in.collection ? in.collection->formatCode() : 0;
    in.native = in.open && (in.fmt == GenericFormat || in.fmt == CF5Format || in.fmt == CF6Format);
    in.cf6 = in.fmt == CF6Format;
    in.writable = in.open && in.collection->openMode() == RCollectionManager::ReadWriteAccess
                  && in.collection->accessLockState() == 1;
    in.w = m_canvas ? m_canvas->currentWindow() : RCanvas::NoCurrentWindow;
    in.view = currentView();
    if (in.view) {
        in.nDW = in.view->windowCount(RDataWindow::AnyScope);
        in.win = in.view->window(in.w, true);
        in.map = in.view->mapWindow();
        in.content = in.view->isWindowReady(in.w);
        if (in.w >= 1 && in.w <= in.view->dataWindowCount())
            in.dw = in.view->dataWindow(in.w);
    }
    in.loaded = in.dw && in.dw->buffers.pointSize() != 0;
    in.nValid = in.open && in.map ? in.map->stationPoints().count() : 0;
    in.stations = in.open && in.collection->stationCount() != 0;

    if (in.open && in.collection->openMode() == RCollectionManager::ReadWriteAccess
        && !m_labels.isEmpty()) {
        if (in.collection->accessLockState() == 1)
            setStatusBarLabel(2, QStringLiteral("RW"), QStringLiteral("ReadWrite access"));
        else
            setStatusBarLabel(2, QStringLiteral("R-"),
                              QStringLiteral("ReadOnly access because of other users"));
    }

    const bool ready = in.ready;
    const bool open = in.open;
    const bool readyOpen = ready && open;
    const int w = in.w;
    RCollection *c = in.collection;
    RDataWindow *dw = in.dw;

    // Modes, editors and editing.
    setActionEnabled(367, in.layout
                              || (S & (AppStatus::Zooming | AppStatus::Working
                                       | AppStatus::Inspecting | AppStatus::GettingPoints)));
    setActionEnabled(366, in.layout);
    for (int id : {1, 2, 8, 417, 418, 410, 186, 4, 352})
        setActionEnabled(id, in.idle);
    for (int id : {389, 392, 397})
        setActionEnabled(id, in.idle && in.writable);
    RStation *station = nullptr;
    if (in.open && in.view && in.view->currentStation() >= 0)
        station = c->workingStation();
    setActionEnabled(393, in.idle && in.writable && station && station->sampleCount() >= 2);
    for (int id : {430, 431, 372})
        setActionEnabled(id, in.idle && in.writable && in.cf6);
    updateVariableActions();

    for (int id = 79; id <= 99; ++id)
        setActionEnabled(id, !in.busy && open);
    setActionEnabled(3, readyOpen);
    setActionEnabled(21, readyOpen && in.native);
    setActionEnabled(40, readyOpen && in.native);
    setActionEnabled(270, readyOpen && in.content && in.win && !in.win->gobjects.isEmpty());
    for (int id : {241, 242, 247, 243, 244, 245, 246, 251})
        setActionEnabled(id, readyOpen);
    const bool geographic = in.win && in.win->geographicMap();
    setActionEnabled(252, readyOpen && geographic);
    setActionEnabled(253, readyOpen && geographic);
    for (int id : {371, 51, 52, 53, 54, 55, 57, 58, 62, 59, 401, 402})
        setActionEnabled(id, readyOpen);

    // Collection properties by format.
    for (int id : {35, 34, 25, 38}) {
        setActionVisible(id, in.cf6);
        if (in.cf6)
            setActionEnabled(id, readyOpen && in.writable);
    }
    setActionVisible(39, in.fmt == GenericFormat || in.fmt == CF5Format);
    if (!in.cf6)
        setActionEnabled(39, readyOpen && in.writable
                                 && (in.fmt == GenericFormat || in.fmt == CF5Format));
    const bool netCdfSetup = readyOpen && in.fmt == NetCdfFormat;
    setActionVisible(36, netCdfSetup);
    setActionEnabled(36, netCdfSetup);
    const auto *reader =
        netCdfSetup ? dynamic_cast<RNetCdfFileReader *>(c->netCdfReader()) : nullptr;
    // A local file's reader keeps no cache: only remote sources fill one.
    const bool cache = reader && reader->cache() && reader->cache()->isEnabled();
    setActionVisible(37, cache);
    setActionEnabled(37, cache);

    setActionEnabled(33, readyOpen);
    setActionEnabled(30, readyOpen);
    setActionEnabled(249, readyOpen && w >= 0 && in.content);
    setActionEnabled(5, readyOpen && in.content);
    for (int id : {370, 188, 189})
        setActionEnabled(id, readyOpen && in.native);
    setActionEnabled(32, readyOpen && QFileInfo::exists(c->logFilePath()));
    setActionEnabled(31, readyOpen && c->stationCount() != 0);
    setActionEnabled(41, readyOpen && c->stationCount() != 0);
    setActionEnabled(63, QFileInfo::exists(m_runLogFile));
    const bool redraw = readyOpen && w >= -1;
    setActionEnabled(419, redraw);
    setActionEnabled(337, redraw && w != 0 && in.content);
    setActionEnabled(338, redraw && w >= 1 && in.content);
    setActionEnabled(341, redraw && w == -1 && in.nDW >= 1);
    const bool filters = (w >= 1 && in.content) || (w == -1 && in.nDW >= 1);
    setActionEnabled(64, filters);
    setActionEnabled(65, filters);

    // Texts of the save action, the Redraw tip and the interrupted map.
    if (QAction *save = action(5)) {
        QString kind;
        QString redrawTip;
        if (w >= 1) {
            kind = QStringLiteral("Plot");
            redrawTip = QStringLiteral("Redraw the current plot.");
            setActionEnabled(11, redraw && in.content && geographic);
        } else if (w == 0) {
            kind = QStringLiteral("Map");
            redrawTip = QStringLiteral("Redraw the map.");
            setActionEnabled(11, redraw && in.content);
        } else {
            kind = QStringLiteral("Canvas");
            redrawTip = QStringLiteral("Redraw the canvas.");
            // Over the canvas the interrupted map keeps the state of the last
            // window, but never outlives the collection or a busy state.
            if (!redraw)
                setActionEnabled(11, false);
        }
        save->setText(QStringLiteral("Save %1 As").arg(kind) + QChar(0x2026));
        save->setStatusTip(
            QStringLiteral("Save the %1 in a PNG, GIF, JPG, TIFF or PostScript file.")
                .arg(kind.toLower()));
        applyAvailability(save);
        if (QAction *r = action(419)) {
            r->setStatusTip(redrawTip);
            applyAvailability(r);
        }
    }

    setActionEnabled(22, readyOpen && in.writable);
    setActionEnabled(23, readyOpen && in.writable);
    setActionEnabled(61, readyOpen && in.writable && in.native && in.fmt != GenericFormat);
    setActionEnabled(56, (readyOpen && in.writable && in.native)
                             || (readyOpen && in.fmt == NetCdfFormat));
    const bool axes = (ready || in.layout) && open && w >= 1;
    setActionEnabled(330, axes);
    setActionEnabled(331, axes);

    // Imports: without a collection an import makes one.
    const bool anyImport = (ready && in.writable) || S == AppStatus::NoCollection;
    for (int id : {129, 125, 127, 128})
        setActionEnabled(id, anyImport);
    int field = -1;
    int type = -1;
    if (open)
        c->dataFieldAndType(&field, &type);
    const bool oceanField = field == 0 || field == 1;
    for (int id : {130, 131, 132, 123, 121, 124, 126, 133, 134})
        setActionEnabled(id, open ? ready && in.writable && oceanField && (type == 0 || type == 1)
                                  : anyImport);
    setActionEnabled(122, open ? ready && in.writable && oceanField && (type == 0 || type == 3)
                               : anyImport);

    // Exports and tools on the valid stations.
    const bool valid = ready && in.nValid != 0;
    for (int id : {165, 151, 152, 153, 154, 156, 157, 158, 160, 161, 155, 180, 187, 190})
        setActionEnabled(id, valid);
    setActionEnabled(166, valid && in.cf6);
    const bool sdn = valid && isSdnCollection(c);
    for (int id : {159, 167, 168})
        setActionEnabled(id, sdn);
    const bool sections = valid && !(m_manager && m_manager->isRemoteNetCdfOpen());
    setActionEnabled(292, sections);
    setActionEnabled(293, sections);
    for (int id : {24, 29, 27, 28})
        setActionEnabled(id, valid && in.writable);
    const bool zoom = ready && w >= 0 && in.content;
    for (int id : {381, 336, 358, 357})
        setActionEnabled(id, zoom);
    RSection *section = in.view ? in.view->section() : nullptr;
    const bool track = section && !section->trackPoints().isEmpty();
    for (int id : {294, 291, 295})
        setActionEnabled(id, valid && track);
    const RStationFilter *filter = in.view ? in.view->stationFilter() : nullptr;
    setActionEnabled(395, w == 0 && filter && filter->polygonActive());
    setActionEnabled(396, w == 0);
    for (int id : {359, 356, 350, 349})
        setActionEnabled(id, in.stations);
    setActionVisible(346, in.stations && in.cf6);
    setActionEnabled(346, in.stations && in.cf6);

    bool timeAnimation = false;
    if (open && w >= 0) {
        RCollectionInventory *inventory = c->inventory();
        if (inventory && inventory->isValid()) {
            const HUXCruiseInfo *all = c->HUXCollection::inventory()
                                           ? c->HUXCollection::inventory()->allCruises()
                                           : nullptr;
            timeAnimation = all && all->lastDate() > 0;
        }
    }
    setActionEnabled(311, timeAnimation);
    setActionEnabled(312, timeAnimation);
    setActionEnabled(388, dw && dw->hasAxisVar(2));
    const bool isosurface = dw && dw->windowScope == RDataWindow::SURFACE && dw->isoSurfaceRecord();
    setActionEnabled(313, isosurface);
    setActionEnabled(314, dw && !isosurface);
    // The colour bar's own zoom needs a colour bar.
    setActionEnabled(339, (ready || in.layout) && w >= 1 && in.content && dw && dw->hasAxisVar(2)
                              && dw->colorBar);
    setActionEnabled(26, readyOpen);
    setActionEnabled(
        415,
        ready && w == 0
            && QFileInfo::exists(m_userDir + QStringLiteral("gazetteers/GazetteerGEBCO.gzt")));
    setActionEnabled(380, (ready || in.layout) && w >= 0);
    setActionEnabled(344, in.layout);
    setActionEnabled(342, in.layout && w >= 0);
    setActionEnabled(345, in.layout && w >= 1 && dw && dw->windowType == 0);
    for (int id : {273, 271, 272, 274})
        setActionEnabled(id, w >= 1);

    const bool history = ready && in.view;
    for (QMenu *m : {menu(27), menu(28)})
        if (m)
            for (QAction *a : m->actions())
                if (!a->isSeparator() && a != action(UndoAllChanges)) {
                    a->setEnabled(history);
                    applyAvailability(a);
                }
    setActionEnabled(UndoAllChanges, history && in.view->isModified());

    // The analysis group.
    if (readyOpen) {
        int r1 = -1;
        int r0 = -1;
        if (RKeyVariables *keys = c->keyVariables()) {
            // Only the stored associations: the rules never ask the user.
            const QMap<int, int> roles = keys->associationsByRole();
            r1 = roles.value(RCollection::DepthRole, -1);
            r0 = roles.value(RCollection::PressureRole, -1);
        }
        const bool computed = section && section->isComputed();
        const int x = dw ? dw->axisVarId(0) : -1;
        const int y = dw ? dw->axisVarId(1) : -1;
        const bool vertical = (r1 >= 0 && y == r1) || (r0 >= 0 && y == r0);
        const int plotMode = dw ? dw->currentPlotMode() : -1;
        const int mode = dw ? int(dw->windowScope) : -1;
        setActionEnabled(182, computed);
        setActionEnabled(386, in.loaded && dw->hasGriddedField() && dw->drawContours
                                  && !dw->contourLevels.isEmpty());
        setActionEnabled(296, computed && section->nPoints() != 0
                                  && (!dw || (x == SectionCoordinate && vertical)));
        setActionEnabled(297, computed && dw && x == SectionCoordinate);
        setActionEnabled(400, dw && mode != RDataWindow::SURFACE);
        // Isopycnal lines need a temperature and salinity pair on the axes.
        setActionEnabled(406, dw && dw->isTSPlot());
        const int primary = c->primaryVarIndex();
        const bool estimate1D = in.loaded && mode != RDataWindow::SURFACE && c->variable(x)
                                && c->variable(y) && (x == primary || y == primary);
        setActionEnabled(391, estimate1D);
        if (QAction *a = action(391)) {
            if (estimate1D) {
                const int other = x == primary ? y : x;
                a->setStatusTip(
                    QStringLiteral("Estimates ") + textCodesToUnicode(c->variable(other)->label())
                    + QStringLiteral(" values at user-specified ")
                    + textCodesToUnicode(c->variable(primary)->label())
                    + QStringLiteral(" values, using piece-wise linear least squares."));
            } else
                a->setStatusTip(QStringLiteral("Not available."));
            applyAvailability(a);
        }
        setActionEnabled(384, in.loaded && (plotMode == 2 || plotMode == 7));
        setActionEnabled(183, in.nValid != 0 && (r1 >= 0 || r0 >= 0));
        setActionEnabled(181, in.nValid != 0 && r1 >= 0);
        setActionEnabled(414, w == 0 || in.loaded);
        setActionEnabled(382, in.loaded);
        setActionEnabled(394, in.loaded && (plotMode == 2 || plotMode == 7)
                                  && mode != RDataWindow::STATION && mode != RDataWindow::SURFACE);
        setActionEnabled(162, in.loaded && x == SectionCoordinate && vertical);
        if (m_tabBar)
            setActionEnabled(501, m_tabBar->count() > 1);
    } else {
        for (int id : {414, 382, 182, 386, 296, 297, 400, 406, 391, 384, 183, 181, 394, 162})
            setActionEnabled(id, false);
        if (QAction *a = action(391)) {
            a->setStatusTip(QStringLiteral("Not available."));
            applyAvailability(a);
        }
    }
    setActionEnabled(332,
                     in.view && w >= 1 && (S & (AppStatus::Ready | AppStatus::LayoutEditing))
                         && open && w <= in.nDW && dw && dw->windowScope != RDataWindow::STATION);

    updateGraphicsObjectActions();
    updatePickListActions();
    updateVariableActions();
}

void RMainWindow::updatePickListActions()
{
    RView *view = currentView();
    RMapWindow *map = view ? view->mapWindow() : nullptr;
    if (AppStatus::instance().is(AppStatus::Ready) && map) {
        const RPickList &list = map->pickList();
        const bool picked = currentStationPicked(view);
        setActionEnabled(221, !picked);
        setActionEnabled(223, list.count() != 0);
        setActionEnabled(222, picked);
    } else {
        for (int id : {221, 223, 222})
            setActionEnabled(id, false);
    }
    updateDeleteActions();
}

void RMainWindow::updateGraphicsObjectActions()
{
    const int S = AppStatus::instance().status();
    RView *view = currentView();
    const int w = m_canvas ? m_canvas->currentWindow() : RCanvas::NoCurrentWindow;
    // The canvas's current graphics object: the first one under the mouse.
    const RGObjectId selected = m_canvas ? m_canvas->firstObjectUnderMouse() : RGObjectId::none();
    const int windowId = selected.isNone() ? w : selected.window;

    const RGObject *object = (S == AppStatus::Ready && view && !selected.isNone())
                                 ? view->graphicsObject(selected)
                                 : nullptr;
    bool copyObject = false;
    bool objectProperties = false;
    bool deleteObject = false;
    if (object) {
        const int k = object->type;
        const bool locked = !object->movable;
        copyObject = k != SymbolSetType && k != LegendType && k != UnitArrowType;
        objectProperties = !locked || k == LegendType || k == UnitArrowType;
        deleteObject = !locked;
        setActionEnabled(262, k != LegendType && k != UnitArrowType);
    } else
        setActionEnabled(262, false);
    setActionEnabled(263, copyObject);
    for (int id : {264, 268, 266, 267, 269})
        setActionEnabled(id, deleteObject);
    setActionEnabled(261, objectProperties);

    RWindow *win = view ? view->window(windowId, true) : nullptr;
    setActionEnabled(270, S == AppStatus::Ready && view && view->isWindowReady(windowId) && win
                              && !win->gobjects.isEmpty());

    bool copy = false;
    if (!copyObject && S == AppStatus::Ready && view) {
        if (windowId == 0)
            copy = true;
        else if (windowId >= 1 && windowId <= view->windowCount(RDataWindow::AnyScope)) {
            RDataWindow *dw = view->dataWindow(windowId);
            copy = dw && dw->buffers.pointSize() != 0;
        }
    }
    setActionEnabled(382, copy);
    setActionEnabled(380, !objectProperties
                              && (S & (AppStatus::Ready | AppStatus::LayoutEditing))
                              && windowId >= 0);
    m_deleteObjectSelected = deleteObject;
    updateDeleteActions();
}

void RMainWindow::updateDeleteActions()
{
    const int S = AppStatus::instance().status();
    if (m_deleteObjectSelected) {
        setActionEnabled(222, false);
        setActionEnabled(343, false);
        return;
    }
    const int w = m_canvas ? m_canvas->currentWindow() : RCanvas::NoCurrentWindow;
    if (S == AppStatus::LayoutEditing) {
        setActionEnabled(343, w >= 1);
        setActionEnabled(222, false);
        return;
    }
    setActionEnabled(343, false);
    setActionEnabled(222, S == AppStatus::Ready && currentStationPicked(currentView()));
}

void RMainWindow::updateVariableActions()
{
    const int S = AppStatus::instance().status();
    RCollection *c = currentCollection();
    const bool open = m_manager && c && m_manager->isCollectionOpen();
    const bool ok = !(S & (AppStatus::LayoutEditing | AppStatus::Working | AppStatus::Inspecting
                           | AppStatus::Printing))
                    && open;
    auto isText = [](const HUXVariable *var) {
        return var && (var->valueType() == TextValue || var->valueType() == IndexedTextValue);
    };
    if (m_dockVarKind == 0) {
        setActionEnabled(420, ok && isText(c->metaVariable(m_dockVarIndex)));
    } else if (m_dockVarKind == 1) {
        HUXVariable *var = ok ? c->variable(m_dockVarIndex) : nullptr;
        setActionEnabled(421, ok && isText(var));
        const bool readWrite
            = ok && c->effectiveAccessMode() == RCollectionManager::ReadWriteAccess;
        RView *view = currentView();
        RStation* station
            = ok && view && view->currentStation() >= 0 ? c->workingStation() : nullptr;
        const bool values = station && c->primaryVariable()
                            && station->varValues(c->primaryVariable(), false);
        const bool edit = ok && var && values && readWrite;
        setActionEnabled(390, edit);
        setActionEnabled(398, edit && c->formatCode() == CF6Format
                                  && station->varSampleCount(m_dockVarIndex) > 0);
        if (QMenu *m = menu(10))
            m->setEnabled(edit);
    } else if (m_dockVarKind < 0) {
        // Nothing is chosen in a dock: nothing to act on.
        for (int id : {420, 421, 390, 398})
            setActionEnabled(id, false);
        if (QMenu *m = menu(10))
            m->setEnabled(false);
    }
}

void RMainWindow::updateZVariableAction(int windowId)
{
    const int S = AppStatus::instance().status();
    RView *view = currentView();
    RDataWindow *dw = view && windowId >= 1 ? view->dataWindow(windowId) : nullptr;
    setActionEnabled(332,
                     view && windowId >= 1 && (S & (AppStatus::Ready | AppStatus::LayoutEditing))
                         && m_manager && m_manager->isCollectionOpen()
                         && windowId <= view->windowCount(RDataWindow::AnyScope) && dw
                         && dw->windowScope != RDataWindow::STATION);
}

void RMainWindow::updateViewButtons(RManagedView *managed)
{
    RView *view = dynamic_cast<RView *>(managed);
    // The buttons: plus, undo, redo, grid, save.
    if (view && m_buttons.size() == 5) {
        const RViewHistory *history = view->history();
        const int undoSteps = history ? history->undoCount() : 0;
        const int redoSteps = history ? history->redoCount() : 0;
        m_buttons[4]->setIcon(QIcon(view->isModified() ? QStringLiteral(":/red_save.png")
                                                       : QStringLiteral(":/black_save.png")));
        m_buttons[1]->setIcon(QIcon(undoSteps > 0 || view->isModified()
                                        ? QStringLiteral(":/black_undo.png")
                                        : QStringLiteral(":/gray_undo.png")));
        m_buttons[2]->setIcon(QIcon(redoSteps > 0 ? QStringLiteral(":/black_redo.png")
                                                  : QStringLiteral(":/gray_redo.png")));
    }
    updateViewStatus(view);
}
