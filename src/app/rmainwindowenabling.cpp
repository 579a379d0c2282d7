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

// LayoutEditing is not part of the mask: idle tests it separately, so that rules can tell an
// editor mode from running work.
constexpr int BusyMask = AppStatus::Zooming | AppStatus::Working | AppStatus::Inspecting
                         | AppStatus::GettingPoints | AppStatus::Printing;

// Both meta variables must exist, and the comment of the primary variable must carry both the P01
// and the P06 marker. One marker alone, or no primary variable, gives false. A null collection is
// accepted and gives false too.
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

// Null means that isActionAvailable() decides. The pointer is file-wide, so every main window in
// the process shares the same check.
RMainWindow::AvailabilityCheck availabilityCheck = nullptr;

// Whether the current station is in the pick list of the view's map window.
bool currentStationPicked(RView *view)
{
    RMapWindow *map = view ? view->mapWindow() : nullptr;
    // indexOf() gives -1 for a station that is not in the list and its position otherwise, so 0
    // already counts as picked.
    return map && map->pickList().indexOf(view->currentStation()) >= 0;
}

} // namespace

// Nothing is re-evaluated here: a new check shows its effect when the actions next pass through
// applyAvailability(). Passing null puts isActionAvailable() back in charge.
void RMainWindow::setAvailabilityCheck(AvailabilityCheck check)
{
    availabilityCheck = check;
}

// Works as a veto after the enabling rules: an unavailable command is switched off and its tip
// replaced, while an available one keeps the enabled state the caller has just set. Call it after
// setEnabled() and after setStatusTip(), as either would otherwise undo the veto.
void RMainWindow::applyAvailability(QAction *a)
{
    if (!a)
        return;
    // The id travels in the action's data. An action without data reads as id 0, and the check is
    // then asked about 0.
    const int id = a->data().toInt();
    if (availabilityCheck ? availabilityCheck(id) : isActionAvailable(id)) {
        // A command that has become available gets its own tip back.
        if (a->statusTip() == QLatin1String(NotAvailableText))
            a->setStatusTip(fixedStatusTip(id));
        return;
    }
    // The text set below doubles as the mark of a vetoed command: the branch above recognises it
    // by comparing the tip and then restores the fixed one.
    a->setEnabled(false);
    a->setStatusTip(QString::fromLatin1(NotAvailableText));
}

// The common way to switch a numbered action, so that availability has the last word over the
// rules. An id for which action() gives null is passed over silently.
void RMainWindow::setActionEnabled(int id, bool enabled)
{
    if (QAction *a = action(id)) {
        a->setEnabled(enabled);
        applyAvailability(a);
    }
}

// Visibility bypasses the availability check: an unavailable command may stay visible but
// disabled.
void RMainWindow::setActionVisible(int id, bool visible)
{
    if (QAction *a = action(id))
        a->setVisible(visible);
}

// Kind 0 stands for a meta variable, kind 1 for a data variable and a negative kind for no choice,
// as updateVariableActions() reads them. An unchanged selection costs nothing.
void RMainWindow::setDockSelection(int index, int kind)
{
    if (index == m_dockVarIndex && kind == m_dockVarKind)
        return;
    // Both members must be stored before the update, which reads them instead of taking arguments.
    m_dockVarIndex = index;
    m_dockVarKind = kind;
    updateVariableActions();
}

// The inputs of the rules, gathered once per evaluation.
struct RMainWindow::EnablingInputs
{
    // The raw status bits, kept for rules that need a combination the flags below do not offer.
    int S = 0;
    bool ready = false;
    bool layout = false;
    bool busy = false;
    // Neither busy nor in layout editing. It does not imply an open collection.
    bool idle = false;
    // May be set although nothing is open, so rules must test open or readyOpen before they use
    // it.
    RCollection *collection = nullptr;
    bool open = false;
    bool readyOpen = false;
    int fmt = 0;
    bool native = false;
    bool cf6 = false;
    bool writable = false;
    // Window under the pointer: -1 is the canvas, 0 the map and 1 upwards the data windows.
    int w = RCanvas::NoCurrentWindow;
    RView *view = nullptr;
    int nDW = 0;
    RWindow *win = nullptr;
    // Null over the map, over the canvas and for a number beyond the view's data windows. Rules
    // have to test it, or a flag that implies it such as loaded.
    RDataWindow *dw = nullptr;
    RMapWindow *map = nullptr;
    bool content = false;
    // Implies a data window, so a rule that has tested loaded may use dw.
    bool loaded = false;
    // Number of station points on the map, 0 without an open collection or a map window.
    int nValid = 0;
    bool stations = false;
    // Derived once for the rules that share them.
    bool twoSamples = false;
    bool windowObjects = false;
    bool geographic = false;
    bool collectionLog = false;
    bool runLog = false;
    bool redraw = false;
    bool filters = false;
    bool anyImport = false;
    bool oceanField = false;
    // -1 until an open collection reports its type, so it matches none of the types the import
    // rules accept.
    int dataType = -1;
    bool valid = false;
    bool sdn = false;
    bool remoteNetCdf = false;
    bool zoom = false;
    RSection *section = nullptr;
    bool track = false;
    bool polygon = false;
    bool timeAnimation = false;
    bool colourAxis = false;
    bool colorBar = false;
    int zColorMode = 0;
    bool isosurface = false;
    bool gazetteer = false;
    bool plainWindow = false;
    bool history = false;
    // The analysis group, where a collection is open and ready.
    int depthRole = -1;
    // Like depthRole, -1 when no variable is associated. Since -1 is also the value for a missing
    // axis, compare with an axis only after testing for >= 0.
    int pressureRole = -1;
    bool computed = false;
    int x = -1;
    bool vertical = false;
    int plotMode = -1;
    int mode = -1;
    bool contours = false;
    bool estimate1D = false;
};

// Runs the whole evaluation for a new status: the inputs are gathered first, then the rules and
// texts read them, and the updates that depend on objects, pick list and dock selection come last.
void RMainWindow::enableActionStatusChanged(AppStatus::ID stat)
{
    const int S = stat;
    // Long work can report the same status again and again, so a repeat is dropped while Working
    // or Inspecting is set. In other states a repeat must pass, because the window under the
    // pointer may have changed without a new status.
    if ((S & (AppStatus::Working | AppStatus::Inspecting)) && S == m_lastEnablingStatus)
        return;
    m_lastEnablingStatus = S;
    // While the canvas is moved the actions keep their state. An incomplete action table also ends
    // the run here, with the status already remembered.
    if ((S & AppStatus::MovingCanvas) || m_actionTable.size() != ActionCount)
        return;

    // Fresh for each run: gatherEnablingInputs() may return early and then relies on the defaults
    // for the rest.
    EnablingInputs in;
    gatherEnablingInputs(S, &in);
    showAccessInStatusBar(in);
    applyEnablingRules(in);
    applyFormatActions(in);
    updateSaveAndRedrawTexts(in);
    enableHistoryMenus(in);
    updateEstimateTip(in);
    if (in.readyOpen && m_tabBar)
        setActionEnabled(501, m_tabBar->count() > 1);

    // These must follow the rule table. They set some of its actions again, such as 270, 380 and
    // 382, this time with the graphics object under the mouse in mind, and the last setting
    // counts.
    updateGraphicsObjectActions();
    updatePickListActions();
    updateVariableActions();
}

// Fills a default-constructed structure. The order matters, as later fields are built from earlier
// ones, and the analysis group at the end is filled for a ready, open collection and otherwise
// keeps its defaults.
void RMainWindow::gatherEnablingInputs(int S, EnablingInputs *inputs)
{
    EnablingInputs &in = *inputs;
    in.S = S;
    // Ready is tested as a bit here, so it may be combined with others.
    // updateGraphicsObjectActions() is stricter and wants the status to equal Ready.
    in.ready = S & AppStatus::Ready;
    in.layout = S & AppStatus::LayoutEditing;
    in.busy = S & BusyMask;
    in.idle = !in.busy && !in.layout;
    in.collection = currentCollection();
    RCollection *c = in.collection;
    // Includes the null test of the collection, which is why the code below may use c as soon as
    // open is true.
    in.open = m_manager && c && m_manager->isCollectionOpen();
    in.readyOpen = in.ready && in.open;
    in.fmt = c ? c->formatCode() : 0;
    in.native = in.open && (in.fmt == GenericFormat || in.fmt == CF5Format || in.fmt == CF6Format);
    in.cf6 = in.fmt == CF6Format;
    // Opening for read and write is not enough: the lock state must be 1 as well. Otherwise the
    // status bar shows R- and the editing rules stay off.
    in.writable = in.open && c->openMode() == RCollectionManager::ReadWriteAccess
                  && c->accessLockState() == 1;
    in.w = m_canvas ? m_canvas->currentWindow() : RCanvas::NoCurrentWindow;
    in.view = currentView();
    if (in.view) {
        in.nDW = in.view->windowCount(RDataWindow::AnyScope);
        in.win = in.view->window(in.w, true);
        in.map = in.view->mapWindow();
        in.content = in.view->isWindowReady(in.w);
        // Data windows count from 1, so with three of them the numbers 1 to 3 are valid, while 0
        // is the map and 4 leaves dw null.
        if (in.w >= 1 && in.w <= in.view->dataWindowCount())
            in.dw = in.view->dataWindow(in.w);
    }
    RDataWindow *dw = in.dw;
    const int w = in.w;
    in.loaded = dw && dw->buffers.pointSize() != 0;
    in.nValid = in.open && in.map ? in.map->stationPoints().count() : 0;
    in.stations = in.open && c->stationCount() != 0;

    // The working station is fetched when the view has a current station, marked by a number >= 0.
    // Without one the sample count is never asked for and twoSamples stays false.
    RStation *station = in.open && in.view && in.view->currentStation() >= 0 ? c->workingStation()
                                                                            : nullptr;
    in.twoSamples = station && station->sampleCount() >= 2;
    in.windowObjects = in.content && in.win && !in.win->gobjects.isEmpty();
    in.geographic = in.win && in.win->geographicMap();
    in.collectionLog = in.readyOpen && QFileInfo::exists(c->logFilePath());
    in.runLog = QFileInfo::exists(m_runLogFile);
    // Canvas, map and data windows can all be redrawn; a number below -1 means that there is no
    // target.
    in.redraw = in.readyOpen && w >= -1;
    // Over a data window its content must be ready. Over the canvas one data window is enough, and
    // over the map the filter commands are off.
    in.filters = (w >= 1 && in.content) || (w == -1 && in.nDW >= 1);

    // Imports: without a collection an import makes one.
    in.anyImport = (in.ready && in.writable) || S == AppStatus::NoCollection;
    // The start value -1 matters: with no open collection the call is skipped and oceanField
    // becomes false.
    int field = -1;
    if (in.open)
        c->dataFieldAndType(&field, &in.dataType);
    // Field codes 0 and 1 are the ones the data imports accept for an open collection.
    in.oceanField = field == 0 || field == 1;

    in.valid = in.ready && in.nValid != 0;
    // nValid is nonzero for an open collection alone, so c is not null when the test runs.
    in.sdn = in.valid && isSdnCollection(c);
    in.remoteNetCdf = m_manager && m_manager->isRemoteNetCdfOpen();
    // Unlike the plot commands this covers the map too, as w may be 0.
    in.zoom = in.ready && w >= 0 && in.content;
    in.section = in.view ? in.view->section() : nullptr;
    in.track = in.section && !in.section->trackPoints().isEmpty();
    const RStationFilter *filter = in.view ? in.view->stationFilter() : nullptr;
    in.polygon = filter && filter->polygonActive();
    if (in.open && w >= 0) {
        RCollectionInventory *inventory = c->inventory();
        if (inventory && inventory->isValid()) {
            // RCollection has an inventory() of its own that hides the one of the base class. The
            // qualified name reaches the HUXCollection version, which knows the cruises and their
            // dates; dropping it would call the function used two lines above.
            const HUXCruiseInfo *all = c->HUXCollection::inventory()
                                           ? c->HUXCollection::inventory()->allCruises()
                                           : nullptr;
            // Animation over time needs at least one dated station: a last date of 0 or less
            // counts as no date.
            in.timeAnimation = all && all->lastDate() > 0;
        }
    }
    in.colourAxis = dw && dw->hasAxisVar(2);
    in.colorBar = dw && dw->colorBar;
    in.zColorMode = dw ? dw->zColorMode() : 0;
    // windowScope is tested first, so a window of another scope is not asked for an isosurface
    // record.
    in.isosurface = dw && dw->windowScope == RDataWindow::SURFACE && dw->isoSurfaceRecord();
    // Looks at the disk, but thanks to the order of the tests just for the map window in the ready
    // state.
    in.gazetteer = in.ready && w == 0
                   && QFileInfo::exists(m_userDir + QStringLiteral("gazetteers/GazetteerGEBCO.gzt"));
    in.plainWindow = dw && dw->windowType == 0;
    in.history = in.ready && in.view;

    // From here on c is used without further tests, which readyOpen permits. The fields below stay
    // at -1 or false.
    if (!in.readyOpen)
        return;
    if (RKeyVariables *keys = c->keyVariables()) {
        // Only the stored associations: the rules never ask the user.
        const QMap<int, int> roles = keys->associationsByRole();
        in.depthRole = roles.value(RCollection::DepthRole, -1);
        in.pressureRole = roles.value(RCollection::PressureRole, -1);
    }
    in.computed = in.section && in.section->isComputed();
    // Variable ids of the X and Y axes, -1 without a data window.
    in.x = dw ? dw->axisVarId(0) : -1;
    const int y = dw ? dw->axisVarId(1) : -1;
    // The tests for >= 0 are needed: over the map y is -1, and with no pressure variable
    // associated pressureRole is -1 too, so a bare comparison would call the map a vertical plot.
    in.vertical = (in.depthRole >= 0 && y == in.depthRole)
                  || (in.pressureRole >= 0 && y == in.pressureRole);
    in.plotMode = dw ? dw->currentPlotMode() : -1;
    in.mode = dw ? int(dw->windowScope) : -1;
    // loaded comes first because it guarantees dw.
    in.contours = in.loaded && dw->hasGriddedField() && dw->drawContours
                  && !dw->contourLevels.isEmpty();
    const int primary = c->primaryVarIndex();
    // Both axes must be real variables of the collection, and one of them the primary variable.
    // updateEstimateTip() relies on this when it reads their labels.
    in.estimate1D = in.loaded && in.mode != RDataWindow::SURFACE && c->variable(in.x)
                    && c->variable(y) && (in.x == primary || y == primary);
}

// Leaves the label alone when the collection is closed, was not opened for read and write, or
// there are no labels yet.
void RMainWindow::showAccessInStatusBar(const EnablingInputs &in)
{
    if (!in.open || in.collection->openMode() != RCollectionManager::ReadWriteAccess
        || m_labels.isEmpty())
        return;
    if (in.collection->accessLockState() == 1)
        setStatusBarLabel(2, QStringLiteral("RW"), QStringLiteral("ReadWrite access"));
    else
        setStatusBarLabel(2, QStringLiteral("R-"),
                          QStringLiteral("ReadOnly access because of other users"));
}

// Each command's condition, by its action id: one row per condition, in
// the menus' order.
void RMainWindow::applyEnablingRules(const EnablingInputs &in)
{
    using I = EnablingInputs;
    // The condition is a plain function pointer, so its lambda cannot capture anything. Whatever a
    // rule needs must therefore be a field of EnablingInputs, filled in gatherEnablingInputs().
    struct Rule
    {
        std::vector<int> ids;
        bool (*when)(const I &);
    };
    // Built at the first call and kept, so nothing in the table may depend on the current state;
    // that enters through the argument of when. Should an id stand in two rows, the later row
    // wins.
    static const std::vector<Rule> rules = {
        // Modes, editors and editing.
        {{367}, [](const I &i) {
             // Not the same as BusyMask: printing is left out and layout editing is added.
             return i.layout
                    || (i.S & (AppStatus::Zooming | AppStatus::Working | AppStatus::Inspecting
                               | AppStatus::GettingPoints));
         }},
        {{366, 344}, [](const I &i) { return i.layout; }},
        {{1, 2, 8, 417, 418, 410, 186, 4, 352}, [](const I &i) { return i.idle; }},
        {{389, 392, 397}, [](const I &i) { return i.idle && i.writable; }},
        {{393}, [](const I &i) { return i.idle && i.writable && i.twoSamples; }},
        {{430, 431, 372}, [](const I &i) { return i.idle && i.writable && i.cf6; }},
        {{79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99},
         [](const I &i) { return !i.busy && i.open; }},

        // The open collection, its windows and views.
        {{3, 241, 242, 247, 243, 244, 245, 246, 251, 371, 51, 52, 53, 54, 55, 57, 58, 62, 59, 401,
          402, 33, 30, 26},
         [](const I &i) { return i.readyOpen; }},
        {{21, 40, 370, 188, 189}, [](const I &i) { return i.readyOpen && i.native; }},
        {{270}, [](const I &i) { return i.readyOpen && i.windowObjects; }},
        {{252, 253}, [](const I &i) { return i.readyOpen && i.geographic; }},
        {{249}, [](const I &i) { return i.readyOpen && i.w >= 0 && i.content; }},
        {{5}, [](const I &i) { return i.readyOpen && i.content; }},
        {{32}, [](const I &i) { return i.collectionLog; }},
        {{31, 41}, [](const I &i) { return i.readyOpen && i.stations; }},
        {{63}, [](const I &i) { return i.runLog; }},
        {{419}, [](const I &i) { return i.redraw; }},
        {{337}, [](const I &i) { return i.redraw && i.w != 0 && i.content; }},
        {{338}, [](const I &i) { return i.redraw && i.w >= 1 && i.content; }},
        {{341}, [](const I &i) { return i.redraw && i.w == -1 && i.nDW >= 1; }},
        {{64, 65}, [](const I &i) { return i.filters; }},
        {{22, 23}, [](const I &i) { return i.readyOpen && i.writable; }},
        {{61}, [](const I &i) {
             // Leaves the two CF formats: native also covers GenericFormat, which is excluded
             // here.
             return i.readyOpen && i.writable && i.native && i.fmt != GenericFormat;
         }},
        {{56}, [](const I &i) {
             // A native collection must be writable, whereas a netCDF one qualifies without write
             // access.
             return (i.readyOpen && i.writable && i.native) || (i.readyOpen && i.fmt == NetCdfFormat);
         }},
        {{330, 331}, [](const I &i) { return (i.ready || i.layout) && i.open && i.w >= 1; }},

        // Imports.
        {{129, 125, 127, 128}, [](const I &i) { return i.anyImport; }},
        {{130, 131, 132, 123, 121, 124, 126, 133, 134}, [](const I &i) {
             // With a collection open, its field and type must suit the import. With none open,
             // writable is false and anyImport comes down to the status being exactly
             // NoCollection, as the import then makes the collection.
             return i.open ? i.ready && i.writable && i.oceanField
                                 && (i.dataType == 0 || i.dataType == 1)
                           : i.anyImport;
         }},
        {{122}, [](const I &i) {
             // Differs from the row above in the second type: data type 0 enables both rows, type
             // 1 just the one above and type 3 just this one.
             return i.open ? i.ready && i.writable && i.oceanField
                                 && (i.dataType == 0 || i.dataType == 3)
                           : i.anyImport;
         }},

        // Exports and tools on the valid stations.
        {{165, 151, 152, 153, 154, 156, 157, 158, 160, 161, 155, 180, 187, 190},
         [](const I &i) { return i.valid; }},
        {{166}, [](const I &i) { return i.valid && i.cf6; }},
        {{159, 167, 168}, [](const I &i) { return i.sdn; }},
        {{292, 293}, [](const I &i) { return i.valid && !i.remoteNetCdf; }},
        {{24, 29, 27, 28}, [](const I &i) { return i.valid && i.writable; }},
        {{381, 336, 358, 357}, [](const I &i) { return i.zoom; }},
        {{294, 291, 295}, [](const I &i) { return i.valid && i.track; }},
        {{395}, [](const I &i) { return i.w == 0 && i.polygon; }},
        {{396}, [](const I &i) { return i.w == 0; }},
        {{359, 356, 350, 349}, [](const I &i) { return i.stations; }},
        {{346}, [](const I &i) { return i.stations && i.cf6; }},

        // Windows.
        {{311, 312}, [](const I &i) { return i.timeAnimation; }},
        {{388}, [](const I &i) { return i.colourAxis; }},
        {{313}, [](const I &i) { return i.isosurface; }},
        {{314}, [](const I &i) { return i.dw && !i.isosurface; }},
        // The zoom works on the colour bar the window shows: numbers, sized
        // dots or a bar switched off colour nothing by Z.
        {{339}, [](const I &i) {
             return (i.ready || i.layout) && i.w >= 1 && i.content && i.colorBar
                    && (i.zColorMode == 1 || i.zColorMode == 2);
         }},
        {{415}, [](const I &i) { return i.gazetteer; }},
        {{380}, [](const I &i) { return (i.ready || i.layout) && i.w >= 0; }},
        {{342}, [](const I &i) { return i.layout && i.w >= 0; }},
        {{345}, [](const I &i) { return i.layout && i.w >= 1 && i.plainWindow; }},
        {{273, 271, 272, 274}, [](const I &i) { return i.w >= 1; }},
        {{332}, [](const I &i) {
             // The same condition as in updateZVariableAction(), so change both together.
             return i.view && i.w >= 1 && (i.S & (AppStatus::Ready | AppStatus::LayoutEditing))
                    && i.open && i.w <= i.nDW && i.dw && i.dw->windowScope != RDataWindow::STATION;
         }},
        {{UndoAllChanges}, [](const I &i) { return i.history && i.view->isModified(); }},

        // The analysis group, on an open collection only.
        {{182}, [](const I &i) { return i.readyOpen && i.computed; }},
        {{386}, [](const I &i) { return i.readyOpen && i.contours; }},
        {{296}, [](const I &i) {
             // Testing computed first guarantees the section. Over the map or canvas a computed
             // section with points is enough; over a data window the plot must also show the
             // section, with its coordinate on X and depth or pressure on Y.
             return i.readyOpen && i.computed && i.section->nPoints() != 0
                    && (!i.dw || (i.x == SectionCoordinate && i.vertical));
         }},
        {{297}, [](const I &i) {
             return i.readyOpen && i.computed && i.dw && i.x == SectionCoordinate;
         }},
        {{400}, [](const I &i) { return i.readyOpen && i.dw && i.mode != RDataWindow::SURFACE; }},
        // Isopycnal lines need a temperature and salinity pair on the axes.
        {{406}, [](const I &i) { return i.readyOpen && i.dw && i.dw->isTSPlot(); }},
        {{391}, [](const I &i) { return i.readyOpen && i.estimate1D; }},
        {{384}, [](const I &i) {
             return i.readyOpen && i.loaded && (i.plotMode == 2 || i.plotMode == 7);
         }},
        {{183}, [](const I &i) {
             // Depth or pressure will do here, while the next row insists on depth.
             return i.readyOpen && i.nValid != 0 && (i.depthRole >= 0 || i.pressureRole >= 0);
         }},
        {{181}, [](const I &i) { return i.readyOpen && i.nValid != 0 && i.depthRole >= 0; }},
        {{414}, [](const I &i) { return i.readyOpen && (i.w == 0 || i.loaded); }},
        {{382}, [](const I &i) { return i.readyOpen && i.loaded; }},
        {{394}, [](const I &i) {
             return i.readyOpen && i.loaded && (i.plotMode == 2 || i.plotMode == 7)
                    && i.mode != RDataWindow::STATION && i.mode != RDataWindow::SURFACE;
         }},
        {{162}, [](const I &i) {
             return i.readyOpen && i.loaded && i.x == SectionCoordinate && i.vertical;
         }},
    };
    // False results are applied as well, since this is what switches an action off when its
    // condition ends.
    for (const Rule &rule : rules) {
        const bool enabled = rule.when(in);
        for (int id : rule.ids)
            setActionEnabled(id, enabled);
    }
}

// Collection properties by format: the commands of other formats are not
// shown.
void RMainWindow::applyFormatActions(const EnablingInputs &in)
{
    // For other formats the actions are just hidden and their enabled state is left as it was.
    for (int id : {35, 34, 25, 38}) {
        setActionVisible(id, in.cf6);
        if (in.cf6)
            setActionEnabled(id, in.readyOpen && in.writable);
    }
    setActionVisible(39, in.fmt == GenericFormat || in.fmt == CF5Format);
    if (!in.cf6)
        setActionEnabled(39, in.readyOpen && in.writable
                                 && (in.fmt == GenericFormat || in.fmt == CF5Format));
    // Includes open, so the collection can be used below without another null test.
    const bool netCdfSetup = in.readyOpen && in.fmt == NetCdfFormat;
    setActionVisible(36, netCdfSetup);
    setActionEnabled(36, netCdfSetup);
    // The cast gives null for a reader of another class, and the cache actions are then hidden and
    // disabled like those for a reader without a cache.
    const auto *reader = netCdfSetup
                             ? dynamic_cast<RNetCdfFileReader *>(in.collection->netCdfReader())
                             : nullptr;
    // A local file's reader keeps no cache: only remote sources fill one.
    const bool cache = reader && reader->cache() && reader->cache()->isEnabled();
    setActionVisible(37, cache);
    setActionEnabled(37, cache);
    setActionVisible(346, in.stations && in.cf6);
}

// Texts of the save action, the Redraw tip and the interrupted map, by the
// window under the pointer.
void RMainWindow::updateSaveAndRedrawTexts(const EnablingInputs &in)
{
    QAction *save = action(5);
    if (!save)
        return;
    QString kind;
    QString redrawTip;
    if (in.w >= 1) {
        kind = QStringLiteral("Plot");
        redrawTip = QStringLiteral("Redraw the current plot.");
        // A data window qualifies when it shows a geographic map; the map window below needs no
        // such test.
        setActionEnabled(11, in.redraw && in.content && in.geographic);
    } else if (in.w == 0) {
        kind = QStringLiteral("Map");
        redrawTip = QStringLiteral("Redraw the map.");
        setActionEnabled(11, in.redraw && in.content);
    } else {
        kind = QStringLiteral("Canvas");
        redrawTip = QStringLiteral("Redraw the canvas.");
        // Over the canvas the interrupted map keeps the state of the last
        // window, but never outlives the collection or a busy state.
        if (!in.redraw)
            setActionEnabled(11, false);
    }
    // The character is an ellipsis, so over a data window the text reads "Save Plot As…" and the
    // tip says "Save the plot in a PNG, ...".
    save->setText(QStringLiteral("Save %1 As").arg(kind) + QChar(0x2026));
    save->setStatusTip(
        QStringLiteral("Save the %1 in a PNG, GIF, JPG, TIFF or PostScript file.").arg(kind.toLower()));
    // Setting the tip has overwritten the notice of an unavailable command, so the check has to
    // run again. The Redraw action below needs the same.
    applyAvailability(save);
    if (QAction *r = action(419)) {
        r->setStatusTip(redrawTip);
        applyAvailability(r);
    }
}

void RMainWindow::enableHistoryMenus(const EnablingInputs &in)
{
    // Covers what the two menus hold at this moment, whether or not it has an id in the action
    // table. UndoAllChanges is left out because its rule also requires a modified view.
    for (QMenu *m : {menu(27), menu(28)})
        if (m)
            for (QAction *a : m->actions())
                if (!a->isSeparator() && a != action(UndoAllChanges)) {
                    a->setEnabled(in.history);
                    applyAvailability(a);
                }
}

// The tip of the one-dimensional estimate names the variables it works on.
void RMainWindow::updateEstimateTip(const EnablingInputs &in)
{
    QAction *a = action(391);
    if (!a)
        return;
    if (in.readyOpen && in.estimate1D) {
        RCollection *c = in.collection;
        const int primary = c->primaryVarIndex();
        const int y = in.dw->axisVarId(1);
        // With X = 3, Y = 7 and primary variable 3, other is 7: the tip offers estimates of
        // variable 7 at given values of variable 3. With the axes exchanged the result is the
        // same.
        const int other = in.x == primary ? y : in.x;
        a->setStatusTip(QStringLiteral("Estimates ") + textCodesToUnicode(c->variable(other)->label())
                        + QStringLiteral(" values at user-specified ")
                        + textCodesToUnicode(c->variable(primary)->label())
                        + QStringLiteral(" values, using piece-wise linear least squares."));
    } else {
        a->setStatusTip(QStringLiteral("Not available."));
    }
    applyAvailability(a);
}

// Needs the ready state and a map window, since the pick list belongs to the map. 222 is only
// provisional here: updateDeleteActions() at the end settles it.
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

// Works on the object under the mouse when there is one and on the window otherwise. It also
// leaves m_deleteObjectSelected for updateDeleteActions(), which has to run afterwards.
void RMainWindow::updateGraphicsObjectActions()
{
    const int S = AppStatus::instance().status();
    RView *view = currentView();
    const int w = m_canvas ? m_canvas->currentWindow() : RCanvas::NoCurrentWindow;
    // The canvas's current graphics object: the first one under the mouse.
    const RGObjectId selected = m_canvas ? m_canvas->firstObjectUnderMouse() : RGObjectId::none();
    // An object brings its own window id, which takes precedence over the canvas's current window.
    const int windowId = selected.isNone() ? w : selected.window;

    // The status must equal Ready; with a further bit set no object is looked up and the object
    // actions go off.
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
        // Legends and unit arrows keep their properties even when locked. A locked legend thus has
        // properties but cannot be copied or deleted, and a locked symbol set has none of the
        // three, though 262 stays on for it.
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

    // An object that can be copied takes precedence, so copying from the window is then off.
    // Otherwise the map qualifies as it is, and a data window once it has points.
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
    // Gives way to the object's properties, so that the two property commands are not enabled
    // together.
    setActionEnabled(380, !objectProperties
                              && (S & (AppStatus::Ready | AppStatus::LayoutEditing))
                              && windowId >= 0);
    m_deleteObjectSelected = deleteObject;
    updateDeleteActions();
}

// Lets one target at a time be deleted, in this order: the graphics object under the mouse, the
// window in layout editing, the current station in the pick list. Both callers end with it, as it
// overrides what they set for 222.
void RMainWindow::updateDeleteActions()
{
    const int S = AppStatus::instance().status();
    // The flag dates from the last run of updateGraphicsObjectActions(), so a change of the pick
    // list alone does not look for the object again.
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

// Uses the selection stored by setDockSelection(), and so can run on a status change as well as on
// a new choice in a dock.
void RMainWindow::updateVariableActions()
{
    const int S = AppStatus::instance().status();
    RCollection *c = currentCollection();
    const bool open = m_manager && c && m_manager->isCollectionOpen();
    // Ready is not required: zooming and getting points do not block these actions, although they
    // count as busy in the rule table.
    const bool ok = !(S & (AppStatus::LayoutEditing | AppStatus::Working | AppStatus::Inspecting
                           | AppStatus::Printing))
                    && open;
    auto isText = [](const HUXVariable *var) {
        return var && (var->valueType() == TextValue || var->valueType() == IndexedTextValue);
    };
    if (m_dockVarKind == 0) {
        setActionEnabled(420, ok && isText(c->metaVariable(m_dockVarIndex)));
    } else if (m_dockVarKind == 1) {
        // Null when the state forbids access, which turns off everything below that depends on the
        // variable.
        HUXVariable *var = ok ? c->variable(m_dockVarIndex) : nullptr;
        setActionEnabled(421, ok && isText(var));
        const bool readWrite
            = ok && c->effectiveAccessMode() == RCollectionManager::ReadWriteAccess;
        RView *view = currentView();
        RStation* station
            = ok && view && view->currentStation() >= 0 ? c->workingStation() : nullptr;
        // The current station must have values of the primary variable, whichever variable is
        // chosen in the dock.
        const bool values = station && c->primaryVariable()
                            && station->varValues(c->primaryVariable(), false);
        const bool edit = ok && var && values && readWrite;
        setActionEnabled(390, edit);
        // edit implies a station, so the sample count can be read. It also has to be positive for
        // the chosen variable, and the format must be CF6.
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

// Applies the table's rule for 332 to a given window instead of the one under the pointer. Map and
// canvas ids fail the test for >= 1 and disable the action.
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
    // A managed view of another class, or null, gives null: the buttons then keep their icons, and
    // updateViewStatus() is still called with null.
    RView *view = dynamic_cast<RView *>(managed);
    // The buttons: plus, undo, redo, grid, save.
    if (view && m_buttons.size() == 5) {
        const RViewHistory *history = view->history();
        const int undoSteps = history ? history->undoCount() : 0;
        const int redoSteps = history ? history->redoCount() : 0;
        m_buttons[4]->setIcon(QIcon(view->isModified() ? QStringLiteral(":/red_save.png")
                                                       : QStringLiteral(":/black_save.png")));
        // A modified view shows undo as possible even with an empty history, whereas redo depends
        // on the history alone.
        m_buttons[1]->setIcon(QIcon(undoSteps > 0 || view->isModified()
                                        ? QStringLiteral(":/black_undo.png")
                                        : QStringLiteral(":/gray_undo.png")));
        m_buttons[2]->setIcon(QIcon(redoSteps > 0 ? QStringLiteral(":/black_redo.png")
                                                  : QStringLiteral(":/gray_redo.png")));
    }
    updateViewStatus(view);
}
