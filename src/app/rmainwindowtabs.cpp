// The five tool buttons left of the view tabs, the tab bar, window-layout
// mode, the canvas size limits and the program commands.

#include "rmainwindow.h"

#include "rcanvas.h"
#include "rcollectionmanager.h"
#include "rmapwindow.h"
#include "rpointgetter.h"
#include "rview.h"
#include "rwindow.h"
#include "rzoomer.h"

#include <QAction>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QWindow>

namespace {

const char *const LayoutGridIcon = ":/dark_grid.png";
const char *const LayoutGridTip = "Accepts (left-click) or discards (right-click) modifications.";
const char *const GridIcon = ":/black_grid.png";
const char *const GridTip = "Switches to window layout mode.";
const char *const LayoutStatusText = "Layout:     R-MSE-CLICK menu ...";

// Tests for exactly Ready, so the buttons and tabs that ask it do nothing during long operations
// and in layout mode.
bool isReady()
{
    return AppStatus::instance().status() == AppStatus::Ready;
}

} // namespace

// Ties the left and right click of each tool button, and the right click of the tab bar, to their
// slots. It should run once per window: a second call would connect everything twice, and each
// click would then act twice.
void RMainWindow::connectViewControls()
{
    // The button constants index this list, so nothing is connected until all five buttons and the
    // tab bar exist.
    if (m_buttons.size() != 5 || !m_tabBar)
        return;
    QPushButton *plus = m_buttons[PlusButton];
    QPushButton *undo = m_buttons[UndoButton];
    QPushButton *redo = m_buttons[RedoButton];
    QPushButton *grid = m_buttons[GridButton];
    QPushButton *save = m_buttons[SaveButton];
    connect(plus, &QPushButton::clicked, this, &RMainWindow::onPlusButtonClicked);
    connect(plus, &QWidget::customContextMenuRequested, this,
            &RMainWindow::onPlusButtonContextMenuRequested);
    connect(undo, &QPushButton::clicked, this, &RMainWindow::onUndoButtonClicked);
    connect(undo, &QWidget::customContextMenuRequested, this,
            &RMainWindow::onUndoButtonContextMenuRequested);
    connect(redo, &QPushButton::clicked, this, &RMainWindow::onRedoButtonClicked);
    connect(redo, &QWidget::customContextMenuRequested, this,
            &RMainWindow::onRedoButtonContextMenuRequested);
    connect(grid, &QPushButton::clicked, this, &RMainWindow::onGridButtonClicked);
    connect(grid, &QWidget::customContextMenuRequested, this,
            &RMainWindow::onGridButtonContextMenuRequested);
    connect(save, &QPushButton::clicked, this, &RMainWindow::onSaveButtonClicked);
    connect(save, &QWidget::customContextMenuRequested, this,
            &RMainWindow::onSaveButtonContextMenuRequested);
    connect(m_tabBar, &QWidget::customContextMenuRequested, this,
            &RMainWindow::onShowTabContextMenu);
}

void RMainWindow::endCanvasInteractions()
{
    if (m_canvas)
        m_canvas->endTools();
}

// --- Tool buttons ------------------------------------------------------------

void RMainWindow::onGridButtonClicked()
{
    if (m_openDialogCount > 0)
        return;
    const int status = AppStatus::instance().status();
    // In layout mode a left click accepts the changes through 366, and a right click discards them
    // through 367. From Ready both clicks send 57, which enters the mode.
    if (status == AppStatus::LayoutEditing)
        dispatchAction(366);
    else if (status == AppStatus::Ready)
        dispatchAction(57);
}

void RMainWindow::onGridButtonContextMenuRequested()
{
    if (m_openDialogCount > 0)
        return;
    const int status = AppStatus::instance().status();
    if (status == AppStatus::LayoutEditing)
        dispatchAction(367);
    else if (status == AppStatus::Ready)
        dispatchAction(57);
}

void RMainWindow::onPlusButtonClicked()
{
    if (m_openDialogCount > 0 || !isReady() || m_buttons.isEmpty())
        return;
    // A template chosen from this menu opens in a view of its own.
    m_newViewRequest = 1;
    // popup returns at once, so the request above has to be set before the menu opens.
    if (QMenu *m = menu(22))
        m->popup(mapToGlobal(m_buttons[PlusButton]->pos() + QPoint(10, 25)));
}

void RMainWindow::onPlusButtonContextMenuRequested()
{
    if (m_openDialogCount > 0 || !isReady() || !m_manager)
        return;
    m_manager->loadViews();
}

void RMainWindow::onUndoButtonClicked()
{
    if (m_openDialogCount > 0 || !isReady())
        return;
    QMenu *m = menu(27);
    const QList<QAction *> entries = m ? m->actions() : QList<QAction *>();
    // A click runs the first entry of the menu, with the action number taken from the entry's
    // data. An empty menu or a disabled entry does nothing. The redo button works the same way
    // with the last entry of its menu.
    if (!entries.isEmpty() && entries.first()->isEnabled())
        dispatchAction(entries.first()->data().toInt());
}

void RMainWindow::onUndoButtonContextMenuRequested(const QPoint &point)
{
    if (m_openDialogCount > 0 || !isReady() || m_buttons.isEmpty())
        return;
    // The point comes in the button's coordinates, so the button has to map it to the screen.
    if (QMenu *m = menu(27))
        m->popup(m_buttons[UndoButton]->mapToGlobal(point));
}

void RMainWindow::onRedoButtonClicked()
{
    if (m_openDialogCount > 0 || !isReady())
        return;
    QMenu *m = menu(28);
    const QList<QAction *> entries = m ? m->actions() : QList<QAction *>();
    if (!entries.isEmpty() && entries.last()->isEnabled())
        dispatchAction(entries.last()->data().toInt());
}

void RMainWindow::onRedoButtonContextMenuRequested(const QPoint &point)
{
    if (m_openDialogCount > 0 || !isReady() || m_buttons.isEmpty())
        return;
    if (QMenu *m = menu(28))
        m->popup(m_buttons[RedoButton]->mapToGlobal(point));
}

void RMainWindow::onSaveButtonClicked()
{
    if (m_openDialogCount > 0 || !isReady())
        return;
    dispatchAction(58);
}

void RMainWindow::onSaveButtonContextMenuRequested()
{
    if (m_openDialogCount > 0 || !isReady())
        return;
    dispatchAction(62);
}

// --- View tabs -----------------------------------------------------------------

void RMainWindow::onTabBarClicked(int index)
{
    // A click beside the tabs arrives with a negative index. Views are found by the tab's text, so
    // that text must be the view's name.
    if (m_openDialogCount > 0 || !isReady() || !m_manager || index < 0
        || index >= m_tabBar->count())
        return;
    m_manager->setCurrentView(m_tabBar->tabText(index));
}

void RMainWindow::onTabCloseRequested(int index)
{
    if (m_openDialogCount > 0 || !isReady() || !m_manager || index < 0
        || index >= m_tabBar->count())
        return;
    if (m_tabBar->count() == 1) {
        // The last view goes with the collection; its unsaved changes are
        // offered for saving as when the collection is closed.
        m_manager->closeCollection(false, true);
        return;
    }
    // The tab's view is made current and its index stored before the command is sent, so that the
    // command finds both in place.
    m_manager->setCurrentView(m_tabBar->tabText(index));
    m_tabCommandIndex = index;
    dispatchAction(500);
}

void RMainWindow::onShowTabContextMenu(const QPoint &point)
{
    if (m_openDialogCount > 0 || !isReady() || !m_tabBar)
        return;
    // This is -1 if the click missed every tab, and the menu opens all the same.
    m_tabCommandIndex = m_tabBar->tabAt(point);
    if (QMenu *m = menu(36))
        m->popup(m_tabBar->mapToGlobal(point));
}

// --- Window-layout mode ----------------------------------------------------------

bool RMainWindow::canvasMarkersVisible() const
{
    return m_canvas && m_canvas->markersVisible();
}

void RMainWindow::setCanvasMarkersVisible(bool visible)
{
    if (!m_canvas)
        return;
    m_canvas->setMarkersVisible(visible);
    m_canvas->update();
}

// Enters layout mode and hands the status and text from before to the caller, who can pass them to
// endWindowLayout. If the mode is already on, it returns without touching either, so values saved
// earlier are not overwritten with those of the layout mode.
void RMainWindow::beginWindowLayout(RView *view, int *previousStatus, QString *previousText)
{
    AppStatus &status = AppStatus::instance();
    if (status.status() == AppStatus::LayoutEditing)
        return;
    if (m_buttons.size() == 5) {
        m_buttons[GridButton]->setIcon(QIcon(QLatin1String(LayoutGridIcon)));
        m_buttons[GridButton]->setToolTip(QLatin1String(LayoutGridTip));
        for (int b : {PlusButton, UndoButton, RedoButton, SaveButton})
            m_buttons[b]->hide();
    }
    // Both are read before setStatus below replaces them.
    if (previousStatus)
        *previousStatus = status.status();
    if (previousText)
        *previousText = statusBarLabel(0) ? statusBarLabel(0)->text() : QString();
    setStatus(AppStatus::LayoutEditing, QLatin1String(LayoutStatusText));

    // What each window shows now in its plot area, for drawing it there
    // while it is moved or resized; taken before the canvas is cleared.
    QPixmap *buffer = m_canvas ? m_canvas->backBuffer() : nullptr;
    // The map has id 0 and the data windows start at 1, so two data windows give the ids 0, 1 and
    // 2. Without a view or a buffer the count is -1 and the loop does not run at all.
    const int count = view && buffer ? view->windowCount(RDataWindow::AnyScope) : -1;
    for (int id = 0; id <= count; ++id) {
        const RWindow *w = id == 0 ? static_cast<const RWindow *>(view->mapWindow())
                                   : static_cast<const RWindow *>(view->dataWindow(id));
        if (!w)
            continue;
        // The plot area is cut to the buffer. One that lies wholly outside gets an empty pixmap,
        // because QPixmap::copy takes an empty rectangle to mean the whole picture.
        const QRect area = w->plotRect.intersected(buffer->rect());
        m_layoutPixmaps.insert(RView::windowName(id, false),
                               area.isEmpty() ? QPixmap() : buffer->copy(area));
    }

    m_layoutChanged = false;
    if (m_canvas) {
        m_canvas->setMarkersVisible(false);
        m_canvas->update();
        m_canvas->clearPixmap();
    }
    setStatusBarLabel(0, QLatin1String(LayoutStatusText), QString());

}

void RMainWindow::endWindowLayout(int status, const QString &text)
{
    setStatus(status, text);
    // setStatus puts the default text in place of an empty one; this line then sets field 0 to
    // exactly the text that was passed.
    setStatusBarLabel(0, text, QString());
    if (m_canvas) {
        m_canvas->setMarkersVisible(true);
        m_canvas->update();
        m_canvas->clearPixmap();
    }
    if (m_buttons.size() == 5) {
        m_buttons[GridButton]->setIcon(QIcon(QLatin1String(GridIcon)));
        m_buttons[GridButton]->setToolTip(QLatin1String(GridTip));
        for (int b : {PlusButton, UndoButton, RedoButton, SaveButton})
            m_buttons[b]->show();
    }
    // The pictures are needed only while windows are moved, and the next beginWindowLayout takes
    // new ones.
    m_layoutPixmaps.clear();
}

// --- Canvas size limits and program commands --------------------------------------

int RMainWindow::maxCanvasHeight(bool *shown)
{
    // There is no window handle before the native window has been created; the primary screen
    // stands in then.
    QScreen *screen = windowHandle() ? windowHandle()->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    int height = screen ? screen->availableGeometry().height() : 0;
    // The minimum of 18 reserves room for a bar that has no real height yet. With 1040 available,
    // a status bar of 22, a menu bar of 20, a title bar of 30 and tabs of 24, 1040 - 24 - 22 - 30
    // - 26 leaves 938.
    height -= std::max(statusBar()->height() + 2, 18);
    height -= std::max(menuBar()->height() + 2, 18);
    height -= geometry().top() - frameGeometry().top();
    if (m_tabBar)
        height -= std::max(m_tabBar->height() + 2, 18);
    if (shown)
        *shown = m_shown;
    // Converted from logical to device pixels: 938 at a ratio of 1.5 gives 1407.
    return int(height * devicePixelRatioF());
}

int RMainWindow::maxCanvasWidth(bool *dockShown)
{
    QScreen *screen = windowHandle() ? windowHandle()->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QDockWidget *dock = findChild<QDockWidget *>(QStringLiteral("CurrStation"));
    const bool counted = m_shown && dock;
    // Before the window is shown, or without the dock, 200 is assumed. The width is also kept in
    // the window, so calling this method changes state.
    m_statDockWidth = counted ? dock->width() : 200;
    if (dockShown)
        *dockShown = counted;
    const int frame = geometry().left() - frameGeometry().left();
    // The frame counts for both sides. A screen of 1920 with a frame of 8 and a dock of 250 leaves
    // 1654, which is 2481 device pixels at a ratio of 1.5.
    const int width = (screen ? screen->geometry().width() : 0) - 2 * frame - m_statDockWidth;
    return int(width * devicePixelRatioF());
}

void RMainWindow::setProgramCommands(const QString &browserCommand, const QString &viewerCommand)
{
    m_browserCommand = browserCommand;
    m_viewerCommand = viewerCommand;
}
