// The menu bar, its menus and the dynamic submenus.

#include "rmainwindow.h"

#include "fileutils.h"
#include "huxvariable.h"
#include "rcanvas.h"
#include "rcollection.h"
#include "rmenu.h"
#include "rview.h"
#include "textutils.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>

namespace {

// Menu entries: an action id, a separator, or a submenu by menu id.
constexpr int Separator = 0;
// Splits the entry numbers in two: 0 is a separator, values below 1000 are action ids and the rest
// are submenus. Menu 26 is entered as 1026 and taken back to 26 by addMenuEntries(). An action id
// of 1000 or more could therefore not stand in the table.
constexpr int SubmenuBase = 1000;
constexpr int sub(int menuId)
{
    return SubmenuBase + menuId;
}

// One row for each menu. The id is also the index into m_menuTable, so it must be below MenuCount
// and must not occur twice: createMenu() deletes the menu that held the id before.
struct MenuDefinition
{
    int id;
    const char *title;
    // Menus marked true join the menu bar in the order of the table.
    bool menuBar;
    // Left empty for menus that are filled by their own methods, such as the recent files.
    QList<int> entries;
};

const QVector<MenuDefinition> &menuDefinitions()
{
    const int S = Separator;
    // Built at the first call and kept, so the returned reference stays valid. A submenu may stand
    // under several parents: 23 is in both the View and the Canvas menu, and both show the same
    // QMenu, so filling it once serves both.
    static const QVector<MenuDefinition> table = {
        {0, "&File", true, {1, 2, 8, 3, S, 4, S, 5, S, sub(26), S, 10}},
        {1, "&Collection", true,
         {21, 40, 22, 23, 24, S, 27, 29, S, 30, 31, 32, 33, S, 41, S, 26, 53, S, sub(25)}},
        {2, "&View", true,
         {sub(27), sub(28), S, 51, S, 54, 55, S, sub(23), S, 57, sub(22), S, 62, 58, 59, S, 63,
          S, 60}},
        {3, "&Import", true, {129, 125, S, sub(50), 126, 133, 124, sub(51), 127, 128, sub(52)}},
        {4, "E&xport", true, {sub(11), 165, 166, S, 160, 161, S, 155}},
        {5, "&Tools", true,
         {182, S, 183, 181, S, sub(13), 180, S, sub(35), S, 417, 418, S, 410, 186, S, 185}},
        {6, "&Help", true, {201, 206, 207, S, 208, 209, 202, 205, S, 204, 210, S, 203}},
        {7, "Canvas", false,
         {419, 5, S, 341, sub(14), S, sub(40), sub(44), 270, S, sub(23), S, 57, sub(22), S,
          sub(27), sub(28), S, 62, 58, 59}},
        {30, "Map", false,
         {419, 5, 11, S, 336, S, 358, 357, S, 359, 356, 381, S, sub(34), S, 51, S, sub(33),
          sub(32), S, sub(31), S, 380}},
        {31, "Extras", false,
         {414, 382, S, 415, S, sub(40), sub(44), 270, S, sub(43), S, sub(20)}},
        {8, "Data Window", false,
         {419, 5, 11, S, 336, 339, S, 358, 357, S, 273, 274, S, 338, 337, S, 330, 331, 332, S,
          sub(9), S, sub(12), 380}},
        {9, "Extras", false,
         {414, 382, S, 391, 384, S, 394, S, 400, 406, S, sub(40), sub(44), 270, S, sub(42), S,
          sub(20)}},
        {41, "", false, {262, 263, 264, S, 268, 266, 267, 269, S, 265, 270, S, 261}},
        {21, "Window Layout", false,
         {342, 343, S, 344, 345, S, 273, 274, S, 380, S, 330, 331, 332, S, 366, 367}},
        {36, "View Tabs", false, {502, S, 62, 58, S, 500, 501, S, sub(37)}},
        {60, "", false, {51, S, 371, S, 389, S, 420, S, 61}},
        {61, "", false, {sub(34), S, 372, S, 431}},
        {70, "", false, {54, S, 370, S, 402, S, 421, S, 56}},
        {71, "", false, {390, 397, S, sub(10)}},
        {72, "", false, {398}},
        {73, "", false, {352, S, 392, 393, S, 430}},
        {80, "", false, {sub(12), 55}},
        {10, "&Assign Quality Flag", false, {}},
        {11, "Station Data", false, {153, 154, 156, sub(57), S, 159, 167}},
        {12, "Sample Filter", false, {64, 65, S, 52}},
        {13, "Find Outliers", false, {187, 190}},
        {14, "Sample Filter All Windows", false, {64, 65}},
        {20, "Animation", false, {311, 312, 314, 313}},
        {22, "Layout Templates", false, {}},
        {23, "Window Properties", false, {}},
        {25, "Properties", false, {35, 34, 25, 36, 37, S, 39, S, 38}},
        {26, "&Recent Files", false, {}},
        {27, "Undo", false, {}},
        {28, "Redo", false, {}},
        {32, "Manage Section", false, {292, 293, 291, S, 295, S, 294}},
        {33, "Manage Pick List", false, {221, 222, 223, 224}},
        {34, "Current Station by", false, {350, 346, 349}},
        {35, "Other Collection", false, {188, 189}},
        {37, "Goto View", false, {}},
        {40, "Add Graphics Object", false, {241, 244, 242, 246, 245, 243, 247, 249}},
        {42, "Export as Graphics Object", false, {388, 386, 296, 297}},
        {43, "Export as Graphics Object", false, {396, 395, 296}},
        {44, "Add Graphics Object from File", false, {251, 252, 253}},
        {50, "Argo Formats", false, {121, 122}},
        {51, "NOAA NCEI Formats", false, {123, 132}},
        {52, "WHP Formats", false, {130, 131}},
        {57, "WHP Exchange File", false, {157, 158}},
    };
    return table;
}

// Application states in which the recent files cannot be opened.
constexpr int RecentFilesBlocked = AppStatus::Zooming | AppStatus::LayoutEditing
                                   | AppStatus::Working | AppStatus::Inspecting
                                   | AppStatus::GettingPoints | AppStatus::Printing;

} // namespace

// Makes an empty menu owned by the window and puts it in the slot of its id, replacing an earlier
// one. Connections made to the earlier menu go with it, so those set in createMenus() would have
// to be made again.
QMenu *RMainWindow::createMenu(int id, const QString &title)
{
    // The id is used as an index below, so one outside the table gives no menu.
    if (id < 0 || id >= MenuCount)
        return nullptr;
    if (m_menuTable.size() != MenuCount)
        m_menuTable.fill(nullptr, MenuCount);
    auto *m = new RMenu(title, this);
    // Both signals are needed as a pair: they keep the count of open menus that hides and restores
    // the status bar labels.
    connect(m, &QMenu::aboutToShow, this, &RMainWindow::incrementMenuLevelCount);
    connect(m, &QMenu::aboutToHide, this, &RMainWindow::decrementMenuLevelCount);
    // Deleting a null pointer does nothing, so the first menu of an id needs no case of its own.
    delete m_menuTable[id];
    m_menuTable[id] = nullptr;
    m->setAttribute(Qt::WA_MouseTracking);
    m->setStatusTip(QStringLiteral("..."));
    m_menuTable[id] = m;
    return m;
}

// Turns entry numbers into menu contents in the given order. An action or submenu that is not
// found is left out silently, so actions must exist before this runs.
void RMainWindow::addMenuEntries(QMenu *target, const QList<int> &entries)
{
    for (int entry : entries) {
        if (entry == Separator)
            target->addSeparator();
        else if (entry >= SubmenuBase) {
            if (QMenu *submenu = menu(entry - SubmenuBase))
                target->addMenu(submenu);
        } else if (QAction *a = action(entry))
            target->addAction(a);
    }
}

// Builds the menus in two passes, then adds the optional entries and connects the menus that are
// filled on opening. The actions must have been created before.
void RMainWindow::createMenus()
{
    m_menuTable.fill(nullptr, MenuCount);
    const QVector<MenuDefinition> &table = menuDefinitions();
    // All menus first, so that every parent finds its submenus.
    for (const MenuDefinition &def : table) {
        QMenu *m = createMenu(def.id, QString::fromLatin1(def.title));
        if (def.menuBar)
            menuBar()->addMenu(m);
    }
    for (const MenuDefinition &def : table)
        addMenuEntries(menu(def.id), def.entries);
    // Optional commands are not in the fixed table; they are appended after its entries and so
    // stand last in their menus.
    if (m_depthcubePresent) {
        menu(9)->addSeparator();
        menu(9)->addAction(action(162));
    }
    if (m_p01Present)
        menu(11)->addAction(action(168));

    // Filled each time the menu is about to show, so the entries need no upkeep in between.
    connect(menu(26), &QMenu::aboutToShow, this, &RMainWindow::setMenuRecentFiles);
    connect(menu(37), &QMenu::aboutToShow, this, &RMainWindow::setMenuGotoViews);
    // Both check the status and the current view each time they open, so
    // they stay connected for the life of the window.
    connect(menu(23), &QMenu::aboutToShow, this, &RMainWindow::setMenuWinPr);
    connect(menu(10), &QMenu::aboutToShow, this, &RMainWindow::setMenuAssignQF);
    fillLayoutTemplatesMenu();
    // Empty lists give the state before the first change: no steps, just the command that undoes
    // all changes.
    setUndoRedoMenus(QStringList(), QStringList());
}

void RMainWindow::fillLayoutTemplatesMenu()
{
    QMenu *m = menu(22);
    if (!m)
        return;
    // Allows repeated filling. QMenu::clear() deletes just the actions the menu itself owns, such
    // as its separators.
    m->clear();
    const int S = Separator;
    addMenuEntries(m, {79, S, 80, 81, 82, S, 83, 84, 85, S, 86, 87, 88, 89, 90, S, 91, 92, 93,
                       94, 95, 96, S, 98, 97, S, 99});
}

void RMainWindow::setMenuRecentFiles()
{
    QMenu *m = menu(26);
    if (!m)
        return;
    // The list is read anew at each opening, before the old entries are dropped.
    readRecentFiles();
    m->clear();
    // Any one of the blocking states is enough to disable the entries; they are still listed.
    const bool enabled = !(AppStatus::instance().status() & RecentFilesBlocked);
    const int n = qMin(m_recentFiles.size(), int(RecentFileCount));
    for (int i = 0; i < n; ++i) {
        const QString shown = shortenPath(m_recentFiles.at(i), 90, true);
        // The action id carries the position in the list. A skipped entry does not shift the later
        // ones: without the second, the menu shows 1 and 3, and 3 still opens the third file.
        QAction *a = action(RecentFileBase + i);
        if (shown.isEmpty() || !a)
            continue;
        // The ampersand makes the first digit of the number the key that picks the entry.
        a->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
        a->setEnabled(enabled);
        applyAvailability(a);
        m->addAction(a);
    }
}

void RMainWindow::setMenuGotoViews()
{
    QMenu *m = menu(37);
    if (!m)
        return;
    m->clear();
    // Comes after the clearing, so the menu is empty while the program is busy or when there is no
    // other view to go to.
    if (AppStatus::instance().status() != AppStatus::Ready || !m_tabBar || m_tabBar->count() < 2)
        return;
    const int n = qMin(m_tabBar->count(), int(GotoViewCount));
    for (int i = 0; i < n; ++i) {
        const QString text = m_tabBar->tabText(i);
        // The id stands for the position of the tab, so text and tip are set anew at each opening
        // to follow renamed or moved tabs.
        QAction *a = dynamicAction(GotoViewBase + i, QString(), QString());
        a->setText(text);
        a->setStatusTip(QStringLiteral("Selects view %1").arg(text));
        applyAvailability(a);
        m->addAction(a);
    }
}

void RMainWindow::setMenuWinPr()
{
    QMenu *m = menu(23);
    if (!m)
        return;
    m->clear();
    if (AppStatus::instance().status() != AppStatus::Ready)
        return;
    const QString tip = QStringLiteral("Changes properties of the selected window.");
    // The offset from WinPrBase is the window id: 0 for the map, then 1 upwards for the data
    // windows, as elsewhere in the main window.
    m->addAction(dynamicAction(WinPrBase, QStringLiteral("Map") + QChar(0x2026), tip));
    const RView *view = currentView();
    // Capped by the number of ids set aside for this menu; further windows get no entry here.
    const int n = view ? qMin(view->dataWindowCount(), int(WinPrCount)) : 0;
    for (int k = 1; k <= n; ++k)
        m->addAction(dynamicAction(WinPrBase + k,
                                   QStringLiteral("Window %1").arg(k) + QChar(0x2026), tip));
}

void RMainWindow::setMenuAssignQF()
{
    QMenu *m = menu(10);
    RCollection *collection = currentCollection();
    // The index comes from the dock's variable and must be checked against the current collection
    // before it is used. Assigning flags is offered in the Ready state alone.
    if (!m || m_dockVarKind != 1 || !collection || m_dockVarIndex < 0
        || m_dockVarIndex >= collection->variableCount()
        || AppStatus::instance().status() != AppStatus::Ready)
        return;
    HUXVariable *var = collection->variable(m_dockVarIndex);
    if (!var)
        return;
    m->clear();
    const QString label = textCodesToUnicode(var->label());
    const QString lead = QStringLiteral("Assign quality flag value to ");
    // Captures by reference, which is sound because it is called only within this method. The
    // entries are added from the narrowest scope to the widest, from one sample to the whole
    // collection.
    auto add = [&](int id, const QString &text, const QString &tip) {
        QAction *a = dynamicAction(id, text + QChar(0x2026), QString());
        a->setStatusTip(lead + tip);
        applyAvailability(a);
        m->addAction(a);
    };
    add(432, QStringLiteral("Current Sample"), QStringLiteral("current %1 value.").arg(label));
    add(433, QStringLiteral("All Samples of Current Station"),
        QStringLiteral("all %1 values of current station.").arg(label));
    if (const RView *view = currentView()) {
        const int n = qMin(view->dataWindowCount(), int(AssignQFWindowCount));
        for (int k = 1; k <= n; ++k) {
            const RDataWindow *dw = view->dataWindow(k);
            // A window is offered only when the variable is on its axis 0 or 1. If that holds for
            // window 2 alone, there is one entry with the id AssignQFWindowBase + 2, so the id
            // still names the window.
            if (!dw || (dw->axisVarId(0) != m_dockVarIndex && dw->axisVarId(1) != m_dockVarIndex))
                continue;
            add(AssignQFWindowBase + k, QStringLiteral("All Samples in Window %1").arg(k),
                QStringLiteral("all %1 values shown in data window %2.").arg(label).arg(k));
        }
    }
    add(434, QStringLiteral("All Samples of Valid Stations"),
        QStringLiteral("all %1 values of all valid stations.").arg(label));
    add(435, QStringLiteral("All Samples in Collection"),
        QStringLiteral("all %1 values in collection.").arg(label));
}

// Rebuilds both menus from lists whose last label is the next step. The next redo ends up at the
// bottom of its menu and the next undo at the top, and these two carry the standard keys.
void RMainWindow::setUndoRedoMenus(const QStringList &redoLabels, const QStringList &undoLabels)
{
    QMenu *redo = menu(28);
    QMenu *undo = menu(27);
    if (!redo || !undo)
        return;
    redo->clear();
    // Of a list that is too long, the labels at the front are dropped, being the furthest steps.
    // With the labels A, B and C, A gets RedoBase + 2 and is shown first, and C gets RedoBase and
    // is shown last.
    const int nRedo = qMin(redoLabels.size(), int(RedoCount));
    // The last label is the next step to redo and gets the Redo key.
    for (int i = redoLabels.size() - nRedo, id = RedoBase + nRedo - 1; i < redoLabels.size();
         ++i, --id) {
        const QString text = QStringLiteral("Redo: ") + redoLabels.at(i);
        QAction *a = dynamicAction(id, QString(), QString());
        a->setText(text);
        // The offset from RedoBase tells how many other steps are redone along with the chosen
        // one; for the next step it is 0 and the tip needs no addition.
        a->setStatusTip(id == RedoBase ? text : text + QStringLiteral(" and all Redo below."));
        if (id == RedoBase)
            a->setShortcut(QKeySequence::Redo);
        applyAvailability(a);
        redo->addAction(a);
    }

    undo->clear();
    const int nUndo = qMin(undoLabels.size(), int(UndoCount));
    for (int k = 0; k < nUndo; ++k) {
        const int id = UndoBase + k;
        // Reads the list from its end: A, B and C appear as C, B and A with the ids UndoBase,
        // UndoBase + 1 and UndoBase + 2.
        const QString text = QStringLiteral("Undo: ") + undoLabels.at(undoLabels.size() - 1 - k);
        QAction *a = dynamicAction(id, QString(), QString());
        a->setText(text);
        a->setStatusTip(id == UndoBase ? text : text + QStringLiteral(" and all Undo above."));
        if (id == UndoBase)
            a->setShortcut(QKeySequence::Undo);
        applyAvailability(a);
        undo->addAction(a);
    }
    // With no steps listed, the separator would have nothing above it.
    if (nUndo > 0)
        undo->addSeparator();
    if (QAction *all = action(UndoAllChanges))
        undo->addAction(all);
    enableActionStatusChanged();
}

void RMainWindow::popupContextMenu(QMenu *m, const QPoint &globalPos, int kind)
{
    // Set before the menu opens, because popup() returns at once and does not wait for a choice.
    // The value outlasts the menu: the Alt+P handler reads it to choose which properties command
    // to run.
    m_contextKind = kind;
    if (m)
        m->popup(globalPos);
}

// Each menu and submenu that opens adds one level. Opening File and then Recent Files counts 1 and
// 2; closing both counts back to 0, where decrementMenuLevelCount() restores the labels and the
// tracking once.
void RMainWindow::incrementMenuLevelCount()
{
    // Tested before the count is raised, so the labels are hidden for the first level only.
    if (m_menuLevelCount == 0)
        for (QLabel *label : qAsConst(m_labels))
            label->hide();
    statusBar()->clearMessage();
    // Tracking comes back at the end only if this is still set.
    m_restoreTracking = true;
    if (m_canvas)
        m_canvas->setMouseTracking(false);
    ++m_menuLevelCount;
}

void RMainWindow::decrementMenuLevelCount()
{
    // A hide without a matching show is ignored, which keeps the count from going below zero.
    if (m_menuLevelCount <= 0)
        return;
    // While an outer menu is still open, labels and tracking stay off.
    if (--m_menuLevelCount > 0)
        return;
    restoreStatusBarLabels();
    if (m_restoreTracking && m_canvas)
        m_canvas->setMouseTracking(true);
}
