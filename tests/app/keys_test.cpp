// The main window's keys and the controls above the canvas, on an offscreen
// window with a 20-station collection: the navigation keys wrap at both
// ends of the samples and of the listed stations, Ctrl+F, Alt+P and Escape
// go where the pointer and the status say, the tool buttons act only in
// their statuses and never while a dialog is open, and the view tabs switch
// and close views.

#include "viewwindow.h"

#include "rprojector.h"
#include "../gobjects/testgobject.h"
#include "../views/canvasevents.h"
#include "../views/modaldriver.h"

#include "rviewdoc.h"
#include "rviewhistory.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>

#include <functional>

namespace keys_test {

namespace {

using namespace viewwindow;

void press(QWidget *w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(w, &event);
}

void release(QWidget *w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(w, &event);
}

// Records the key releases that reach a widget.
class KeyRecorder : public QObject
{
public:
    QList<int> released;
    QList<Qt::KeyboardModifiers> modifiers;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyRelease) {
            const auto *key = static_cast<QKeyEvent *>(event);
            released << key->key();
            modifiers << key->modifiers();
        }
        return false;
    }
};

// No command id: what the last dispatch was before a key is tried.
constexpr int NoCommand = -5;

using KeysTest = ViewWindowTest;

TEST_F(KeysTest, SampleKeysWrapAtBothEndsAndPageByAnEighth)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    ASSERT_GE(listed(w).indexOfStation(4), 0);

    struct Case
    {
        int station;
        int from;
        int key;
        int to;
    };
    const Case cases[] = {
        {3, 5, Qt::Key_Home, 0},     {3, 5, Qt::Key_End, 9},      {3, 0, Qt::Key_Up, 9},
        {3, 4, Qt::Key_Up, 3},       {3, 9, Qt::Key_Down, 0},     {3, 4, Qt::Key_Down, 5},
        // Ten samples: the step is max(10 / 8, 2) = 2; forty: 5.
        {3, 0, Qt::Key_PageDown, 2}, {3, 8, Qt::Key_PageDown, 0}, {3, 1, Qt::Key_PageUp, 9},
        {4, 0, Qt::Key_PageDown, 5}, {4, 3, Qt::Key_PageUp, 39},  {4, 35, Qt::Key_PageDown, 0},
        // Three samples: the step is 2.
        {0, 2, Qt::Key_PageDown, 0}, {0, 1, Qt::Key_Down, 2},
        // One sample: every move ends on it.
        {SingleSampleStation, -1, Qt::Key_Down, 0}, {SingleSampleStation, 0, Qt::Key_Up, 0},
        {SingleSampleStation, 0, Qt::Key_End, 0}, {SingleSampleStation, 0, Qt::Key_PageDown, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("station %1 from %2 key %3").arg(c.station).arg(c.from)
                         .arg(c.key, 0, 16).toStdString());
        ASSERT_GE(listed(w).indexOfStation(c.station), 0);
        view->setCurrentSelection(c.station, c.from, false);
        ASSERT_EQ(view->currentStation(), c.station);
        press(w, c.key);
        EXPECT_EQ(view->currentStation(), c.station);
        EXPECT_EQ(view->currentSample(), c.to);
    }
}

TEST_F(KeysTest, StationKeysWrapOverTheListedStations)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    const RStationPointList &points = listed(w);
    const int n = points.count();
    ASSERT_EQ(n, StationCount);

    struct Case
    {
        int fromIndex;
        int key;
        int toIndex;
    };
    const Case cases[] = {
        {0, Qt::Key_Left, n - 1}, {n - 1, Qt::Key_Right, 0}, {5, Qt::Key_Right, 6},
        {5, Qt::Key_Left, 4},     {6, Qt::Key_Right, 7},     // onto the one-sample station
        {7, Qt::Key_Right, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("index %1 key %2").arg(c.fromIndex).arg(c.key, 0, 16)
                         .toStdString());
        view->setCurrentSelection(points.stationId(c.fromIndex), 1, false);
        press(w, c.key);
        const int to = points.stationId(c.toIndex);
        EXPECT_EQ(view->currentStation(), to);
        // The station is chosen without a sample: the view keeps the
        // sample index as far as the new station has samples.
        const int from = std::min(1, samplesOf(points.stationId(c.fromIndex)) - 1);
        EXPECT_EQ(view->currentSample(), std::min(from, samplesOf(to) - 1));
    }

    // Without a current station the keys are ordinary keys.
    view->setCurrentSelection(-2, -1, false);
    ASSERT_EQ(view->currentStation(), -1);
    press(w, Qt::Key_Right);
    EXPECT_EQ(view->currentStation(), -1);
}

TEST_F(KeysTest, ReleasedKeysGoWhereThePointerAndTheStatusSay)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    // A view with data windows to point at.
    w->dispatchAction(81);
    ASSERT_GE(w->currentView()->dataWindowCount(), 1);
    RCanvas *canvas = w->canvas();

    struct Case
    {
        int window;
        int context;
        int key;
        Qt::KeyboardModifiers modifiers;
        int dispatched;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    const Case cases[] = {
        {-1, RMainWindow::CanvasContext, Qt::Key_F, ctrl, 341},
        {1, RMainWindow::CanvasContext, Qt::Key_F, ctrl, 338},
        {1, RMainWindow::CanvasContext, Qt::Key_F, ctrl | Qt::ShiftModifier, 338},
        // Over the map the shortcut of "Full Domain" has Ctrl+F.
        {0, RMainWindow::CanvasContext, Qt::Key_F, ctrl, NoCommand},
        {-1, RMainWindow::CanvasContext, Qt::Key_F, Qt::NoModifier, NoCommand},
        {0, RMainWindow::StationDockContext, Qt::Key_P, alt, 61},
        {0, RMainWindow::SampleDockContext, Qt::Key_P, alt, 56},
        {0, RMainWindow::SampleDockContext, Qt::Key_P, alt | ctrl, 56},
        {1, RMainWindow::CanvasContext, Qt::Key_P, alt, 380},
        {-1, RMainWindow::IsosurfaceDockContext, Qt::Key_P, alt, 380},
        {1, RMainWindow::StationDockContext, Qt::Key_P, Qt::NoModifier, NoCommand},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("window %1 context %2 key %3").arg(c.window).arg(c.context)
                         .arg(c.key, 0, 16).toStdString());
        AppStatus::instance().setStatus(AppStatus::Ready);
        canvas->setCurrentWindow(c.window);
        w->setContextKind(c.context);
        w->dispatchAction(NoCommand);
        release(w, c.key, c.modifiers);
        EXPECT_EQ(w->currentActionId(), c.dispatched);
    }
}

// Alt+P over a graphics object opens the object's properties (261) when it
// is free, or locked but a legend or unit arrow; over another locked object
// it does nothing, whatever dock the pointer passed before.
TEST_F(KeysTest, AltPOverAGraphicsObjectOpensItsPropertiesUnlessLocked)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    RCanvas *canvas = w->canvas();
    RView *view = w->currentView();
    ASSERT_TRUE(canvas && view && view->canvasWindow());
    RWindow *page = view->canvasWindow();
    const double ratio = canvas->pixelRatio();
    const auto widget = [ratio](QPoint device) {
        return QPoint(int(device.x() / ratio), int(device.y() / ratio));
    };
    struct Case
    {
        int type;
        bool movable;
        int dispatched;
    } cases[] = {
        {RGObject::Annotation, true, 261},
        {RGObject::Annotation, false, NoCommand},
        {RGObject::Polyline, false, NoCommand},
        {RGObject::Legend, false, 261},
        {RGObject::UnitArrow, false, 261},
    };
    modaltest::ModalDriver driver;
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1 movable %2").arg(c.type).arg(c.movable).toStdString());
        AppStatus::instance().setStatus(AppStatus::Ready);
        // A rectangle on the page below its windows: it is the first object
        // under the mouse there.
        const QPoint at(page->plotLeft + 20, page->plotBottom - 20);
        const double x = (at.x() - page->plotLeft) / page->xPixelsPerUnit + page->rangeX0;
        const double y = (at.y() - page->plotBottom) / page->yPixelsPerUnit + page->rangeY0;
        auto *o = new TestGObject(page, x, y, 40, 20, false, false, c.movable, c.type);
        page->gobjects.prepend(o);
        view->paintWindows(-1);
        ASSERT_FALSE(o->savedOutlines.isEmpty());
        const QPoint on = widget(o->savedOutlines.first().boundingRect().center());
        canvastest::move(canvas, on + QPoint(200, 200));
        canvastest::move(canvas, on);
        ASSERT_EQ(view->graphicsObject(canvas->firstObjectUnderMouse()), o);
        w->setContextKind(RMainWindow::SampleDockContext);
        w->dispatchAction(NoCommand);
        release(w, Qt::Key_P, Qt::AltModifier);
        EXPECT_EQ(w->currentActionId(), c.dispatched);
        page->gobjects.removeOne(o);
        delete o;
        view->paintWindows(-1);
    }
    EXPECT_EQ(driver.unexpected(), 0);
}

TEST_F(KeysTest, EscapeEndsOnlyTheCanvasModes)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    KeyRecorder recorder;
    w->canvas()->installEventFilter(&recorder);
    for (int status : {int(AppStatus::Zooming), int(AppStatus::GettingPoints),
                       int(AppStatus::Ready), int(AppStatus::LayoutEditing),
                       int(AppStatus::Working)}) {
        SCOPED_TRACE(status);
        recorder.released.clear();
        recorder.modifiers.clear();
        AppStatus::instance().setStatus(status);
        release(w, Qt::Key_Escape, Qt::ShiftModifier);
        if (status == AppStatus::Zooming || status == AppStatus::GettingPoints) {
            ASSERT_EQ(recorder.released, QList<int>{Qt::Key_Escape});
            EXPECT_EQ(recorder.modifiers.first(), Qt::NoModifier);
        } else {
            EXPECT_TRUE(recorder.released.isEmpty());
        }
    }
    w->canvas()->removeEventFilter(&recorder);
    AppStatus::instance().setStatus(AppStatus::Ready);
}

// --- Tool buttons ---------------------------------------------------------------

// Every tool button shows its picture, and the ones that change with the
// view's state show the picture of that state: the red diskette for a
// changed view, grey arrows when there is nothing to undo or redo, the
// dark grid in layout mode.
TEST_F(KeysTest, ToolButtonsShowThePicturesOfTheirStates)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    auto shows = [&](int button, const char *resource) {
        const QIcon icon = w->toolButton(button)->icon();
        const QImage picture{QString::fromLatin1(resource)};
        if (picture.isNull() || icon.isNull())
            return false;
        const QSize size = picture.size();
        return icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied)
               == picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    EXPECT_TRUE(shows(RMainWindow::PlusButton, ":/black_plus.png"));
    EXPECT_TRUE(shows(RMainWindow::GridButton, ":/black_grid.png"));
    view->setModified(false);
    w->updateViewButtons(view);
    EXPECT_TRUE(shows(RMainWindow::SaveButton, ":/black_save.png"));
    EXPECT_TRUE(shows(RMainWindow::UndoButton, ":/gray_undo.png"));
    EXPECT_TRUE(shows(RMainWindow::RedoButton, ":/gray_redo.png"));
    // A change of the view: something to undo, and to save.
    w->dispatchAction(381);
    ASSERT_TRUE(view->isModified());
    w->updateViewButtons(view);
    EXPECT_TRUE(shows(RMainWindow::SaveButton, ":/red_save.png"));
    EXPECT_TRUE(shows(RMainWindow::UndoButton, ":/black_undo.png"));
    w->dispatchAction(57);
    ASSERT_EQ(AppStatus::instance().status(), int(AppStatus::LayoutEditing));
    EXPECT_TRUE(shows(RMainWindow::GridButton, ":/dark_grid.png"));
    w->dispatchAction(367);
    EXPECT_TRUE(shows(RMainWindow::GridButton, ":/black_grid.png"));
}

TEST_F(KeysTest, GridAndSaveButtonsActOnlyInTheirStatuses)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    QPushButton *grid = w->toolButton(RMainWindow::GridButton);
    QPushButton *save = w->toolButton(RMainWindow::SaveButton);
    ASSERT_TRUE(grid && save);

    struct Case
    {
        int status;
        QPushButton *button;
        bool rightClick;
        int dialogs;
        int dispatched;
    };
    const int L = AppStatus::LayoutEditing;
    const int R = AppStatus::Ready;
    const int W = AppStatus::Working;
    const Case cases[] = {
        {L, grid, false, 0, 366}, {L, grid, true, 0, 367}, {R, grid, false, 0, 57},
        {R, grid, true, 0, 57},   {W, grid, false, 0, NoCommand}, {W, grid, true, 0, NoCommand},
        {R, grid, false, 1, NoCommand}, {L, grid, true, 1, NoCommand},
        {R, save, false, 0, 58},  {R, save, true, 0, 62},   {L, save, false, 0, NoCommand},
        {R, save, false, 1, NoCommand}, {R, save, true, 1, NoCommand},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("status %1 %2 %3 dialogs %4")
                         .arg(c.status)
                         .arg(c.button == grid ? "grid" : "save")
                         .arg(c.rightClick ? "right" : "left")
                         .arg(c.dialogs)
                         .toStdString());
        // A layout edit is left as it was entered, before the next case.
        if (AppStatus::instance().status() == L)
            w->dispatchAction(367);
        if (c.status == L)
            w->dispatchAction(57);
        else
            AppStatus::instance().setStatus(c.status);
        ASSERT_EQ(AppStatus::instance().status(), c.status);
        w->setOpenDialogCount(c.dialogs);
        w->dispatchAction(NoCommand);
        if (c.rightClick)
            emit c.button->customContextMenuRequested(QPoint(2, 2));
        else
            c.button->click();
        EXPECT_EQ(w->currentActionId(), c.dispatched);
        w->setOpenDialogCount(0);
    }
    if (AppStatus::instance().status() == L)
        w->dispatchAction(367);
}

TEST_F(KeysTest, PlusButtonShowsTheTemplatesForANewViewOnlyWhenReady)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    QPushButton *plus = w->toolButton(RMainWindow::PlusButton);
    QMenu *templates = w->menu(22);
    ASSERT_TRUE(plus && templates);

    for (int status : {int(AppStatus::Working), int(AppStatus::Zooming)}) {
        AppStatus::instance().setStatus(status);
        plus->click();
        EXPECT_FALSE(templates->isVisible());
        EXPECT_EQ(w->newViewRequest(), 0);
    }
    AppStatus::instance().setStatus(AppStatus::Ready);
    w->setOpenDialogCount(1);
    plus->click();
    EXPECT_FALSE(templates->isVisible());
    w->setOpenDialogCount(0);

    plus->click();
    EXPECT_TRUE(templates->isVisible());
    EXPECT_EQ(w->newViewRequest(), 1);
    // The template chosen then opens as a view of its own.
    QAction *sixScatter = w->action(85);
    ASSERT_NE(sixScatter, nullptr);
    templates->hide();
    sixScatter->setEnabled(true);
    sixScatter->trigger();
    QApplication::processEvents();
    EXPECT_EQ(w->viewTabBar()->count(), 2);
    ASSERT_NE(w->currentView(), nullptr);
    EXPECT_EQ(w->currentView()->dataWindowCount(), 6);
    EXPECT_EQ(w->newViewRequest(), 0);
}

TEST_F(KeysTest, UndoAndRedoButtonsTakeTheFirstAndLastEntries)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    QPushButton *undo = w->toolButton(RMainWindow::UndoButton);
    QPushButton *redo = w->toolButton(RMainWindow::RedoButton);
    AppStatus::instance().setStatus(AppStatus::Ready);

    // Nothing to undo and nothing changed: "Undo All Changes" is off.
    ASSERT_FALSE(view->isModified());
    w->enableActionStatusChanged();
    w->dispatchAction(NoCommand);
    undo->click();
    EXPECT_EQ(w->currentActionId(), NoCommand);

    // A change without an undo step: the first entry undoes all changes.
    view->setModified(true);
    w->enableActionStatusChanged();
    undo->click();
    EXPECT_EQ(w->currentActionId(), int(RMainWindow::UndoAllChanges));

    view->recordChange(QStringLiteral("first"));
    view->recordChange(QStringLiteral("second"));
    w->enableActionStatusChanged();
    undo->click();
    EXPECT_EQ(w->currentActionId(), int(RMainWindow::UndoBase));
    EXPECT_EQ(view->history()->undoCount(), 1);
    undo->click();
    EXPECT_EQ(view->history()->redoCount(), 2);
    w->enableActionStatusChanged();
    redo->click();
    EXPECT_EQ(w->currentActionId(), int(RMainWindow::RedoBase));
    EXPECT_EQ(view->history()->redoCount(), 1);

    // Not while working or with a dialog open.
    AppStatus::instance().setStatus(AppStatus::Working);
    w->dispatchAction(NoCommand);
    undo->click();
    redo->click();
    AppStatus::instance().setStatus(AppStatus::Ready);
    w->setOpenDialogCount(1);
    undo->click();
    redo->click();
    EXPECT_EQ(w->currentActionId(), NoCommand);
    EXPECT_EQ(view->history()->redoCount(), 1);
}

// --- View tabs --------------------------------------------------------------------

TEST_F(KeysTest, TabClicksSwitchViewsOnlyWhenReadyWithoutDialogs)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    QTabBar *tabs = w->viewTabBar();
    const QString first = tabs->tabText(0);
    w->setNewViewRequest(1);
    w->dispatchAction(84);
    ASSERT_EQ(tabs->count(), 2);
    const QString second = w->collectionManager()->currentViewKey();
    ASSERT_NE(second, first);
    const int firstIndex = tabs->tabText(0) == first ? 0 : 1;

    AppStatus::instance().setStatus(AppStatus::Working);
    w->onTabBarClicked(firstIndex);
    EXPECT_EQ(w->collectionManager()->currentViewKey(), second);
    AppStatus::instance().setStatus(AppStatus::Ready);
    w->setOpenDialogCount(1);
    w->onTabBarClicked(firstIndex);
    EXPECT_EQ(w->collectionManager()->currentViewKey(), second);
    w->setOpenDialogCount(0);
    w->onTabBarClicked(firstIndex);
    EXPECT_EQ(w->collectionManager()->currentViewKey(), first);

    // The tab menu outside a tab still opens, for no tab.
    w->setTabCommandIndex(0);
    w->onShowTabContextMenu(
        QPoint(tabs->tabRect(tabs->count() - 1).right() + 50, tabs->height() / 2));
    EXPECT_EQ(w->tabCommandIndex(), -1);
    ASSERT_NE(w->menu(36), nullptr);
    EXPECT_TRUE(w->menu(36)->isVisible());
    w->menu(36)->hide();
    w->onShowTabContextMenu(tabs->tabRect(1).center());
    EXPECT_EQ(w->tabCommandIndex(), 1);
    w->menu(36)->hide();
}

TEST_F(KeysTest, ClosingATabAsksAboutItsChangesAndKeepsItOnCancel)
{
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    QTabBar *tabs = w->viewTabBar();
    w->setNewViewRequest(1);
    w->dispatchAction(84);
    ASSERT_EQ(tabs->count(), 2);
    const int index = tabs->currentIndex();
    const QString key = tabs->tabText(index);
    RView *view = w->currentView();
    view->setModified(true);

    // Cancel keeps the view; No closes it unsaved.
    QStringList titles;
    modaltest::ModalDriver driver;
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        titles << box->windowTitle();
        box->button(QMessageBox::Cancel)->click();
    });
    w->onTabCloseRequested(index);
    EXPECT_EQ(tabs->count(), 2);
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        titles << box->windowTitle();
        box->button(QMessageBox::No)->click();
    });
    w->onTabCloseRequested(index);
    EXPECT_EQ(titles, (QStringList{"Closing view...", "Closing view..."}));
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_FALSE(w->collectionManager()->viewKeys().contains(key));
    EXPECT_EQ(driver.unexpected(), 0);
    EXPECT_TRUE(w->collectionManager()->isCollectionOpen());
}

// The last view goes with the collection, and its changes are kept as
// "Close" keeps them: the collection opens again with the changed view.
TEST_F(KeysTest, ClosingTheOnlyTabClosesTheCollectionAsCloseDoes)
{
    struct Road
    {
        const char *name;
        std::function<void(RMainWindow *)> close;
    };
    const Road roads[] = {
        {"tab close button", [](RMainWindow *w) { w->onTabCloseRequested(0); }},
        {"Close This View", [](RMainWindow *w) { w->dispatchAction(500); }},
        {"Close", [](RMainWindow *w) { w->dispatchAction(3); }},
    };
    int n = 0;
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        // A collection of its own each time, without an earlier working copy.
        collectionPath = root.filePath(QStringLiteral("road%1/Stations.hux").arg(++n));
        QDir().mkpath(QFileInfo(collectionPath).absolutePath());
        ASSERT_TRUE(makeCollection(collectionPath));
        RMainWindow *w = openWindow();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->viewTabBar()->count(), 1);
        // A changed layout: six scatter windows in the one view.
        w->dispatchAction(85);
        ASSERT_EQ(w->currentView()->dataWindowCount(), 6);
        ASSERT_TRUE(w->currentView()->isModified());
        AppStatus::instance().setStatus(AppStatus::Ready);
        road.close(w);
        EXPECT_FALSE(w->collectionManager()->isCollectionOpen());
        ASSERT_TRUE(w->collectionManager()->openCollection(collectionPath, QString(),
                                                           RCollectionManager::ReadWriteAccess));
        ASSERT_NE(w->currentView(), nullptr);
        EXPECT_EQ(w->currentView()->dataWindowCount(), 6);
        w->collectionManager()->closeCollection(true, false);
        delete w;
    }
}

} // namespace

} // namespace keys_test
