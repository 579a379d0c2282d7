// The view, window, map and station commands on an offscreen main window
// with a 20-station collection: the predefined layouts load into the
// current view or open a new one, window-layout mode enters, accepts and
// cancels with the view's history as it should, new windows are placed
// and copied, "Close This View" and "Close Other Views" save what they are
// told to, the map and pick-list commands mark the view as their results
// say, samples are added and deleted only after asking, and the 3-D viewer
// is started on the scene of a depth section window and its failure logged.

#include "viewwindow.h"

#include "../views/modaldriver.h"

#include "dlggocdtfile.h"
#include "rgeographicmap.h"
#include "rgraphicsfile.h"
#include "rkeyvariables.h"
#include "rprogress.h"
#include "rsettingsfile.h"
#include "rsection.h"
#include "rstationfilter.h"
#include "rviewdoc.h"
#include "rviewhistory.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>

#include <cmath>

namespace vieweffects_test {

namespace {

using namespace viewwindow;

using ViewEffectsTest = ViewWindowTest;

// Fills the sizes and offsets in the order width, x, height, y, the order getNominalPlacement
// takes them. When the view has no window n the outputs keep their values and null comes back, so
// callers assert the result before they read the numbers. Windows are numbered from 1 here.
RDataWindow *placement(RView *view, int n, double *width, double *x, double *height, double *y)
{
    RDataWindow *w = view->dataWindow(n);
    if (w)
        w->getNominalPlacement(width, x, height, y);
    return w;
}

// The layouts are loaded one after another into the same view, so each case also shows that a
// layout replaces the windows of the one before: 82 leaves six station windows, and 85 then leaves
// six scatter windows, not twelve.
TEST_F(ViewEffectsTest, LayoutsLoadIntoTheViewOrOpenANewOne)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    // id is the menu command, windows the number of data windows expected afterwards, and scope
    // the kind they must all have. A scope of -1 skips the count by kind, for the layout that has
    // no data window.
    struct Case
    {
        int id;
        int windows;
        int scope;
    };
    const Case cases[] = {
        {79, 0, -1},
        {80, 1, RDataWindow::STATION},
        {82, 6, RDataWindow::STATION},
        {85, 6, RDataWindow::SCATTER},
        {86, 1, RDataWindow::SECTION},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        // The pointer is taken before the command, so the comparison after it shows that the view
        // object itself was kept and not closed and made anew under the same tab.
        RView *view = w->currentView();
        w->dispatchAction(c.id);
        EXPECT_EQ(w->currentView(), view);
        EXPECT_EQ(w->viewTabBar()->count(), 1);
        EXPECT_EQ(view->dataWindowCount(), c.windows);
        if (c.scope >= 0) {
            EXPECT_EQ(view->windowCount(c.scope), c.windows);
        }
        EXPECT_TRUE(view->isModified());
    }

    // From the tab button's menu the same entry opens a view of its own.
    RView *first = w->currentView();
    // The request applies to one command only. Layout 85 went into the current view in the loop
    // above; with the request set it opens a second tab, and the request reads 0 again afterwards,
    // so a later layout command would load in place.
    w->setNewViewRequest(1);
    w->dispatchAction(85);
    EXPECT_EQ(w->viewTabBar()->count(), 2);
    ASSERT_NE(w->currentView(), first);
    EXPECT_EQ(w->currentView()->windowCount(RDataWindow::SCATTER), 6);
    // The new view's key comes from the layout that was loaded, and the new view has become the
    // current one.
    EXPECT_EQ(w->collectionManager()->currentViewKey(), QStringLiteral("SixScatterWin"));
    EXPECT_EQ(w->newViewRequest(), 0);
}

// Enters layout mode with 57 and accepts with 366 without touching a window. Everything the mode
// takes over, namely status, label, tool tip, buttons, markers and pixmaps, must be back
// afterwards, and neither the history nor the modified flag may show a trace.
TEST_F(ViewEffectsTest, WindowLayoutModeEntersOnceAndAcceptsWithoutChangeUnrecorded)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    w->dispatchAction(81);
    RView *view = w->currentView();
    ASSERT_EQ(view->dataWindowCount(), 2);
    // Loading the layout marked the view as modified. Saving clears that mark, without which the
    // check after accepting could not tell an unchanged view from one changed earlier.
    ASSERT_TRUE(view->save(view->viewFilePath(), false));
    // A text that can be recognised stands in the label before the mode starts, so that its return
    // on accepting shows the old label was kept and put back.
    w->setStatusBarLabel(0, QStringLiteral("before"), QString());
    const int undoSteps = view->history()->undoCount();

    w->dispatchAction(57);
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::LayoutEditing));
    EXPECT_EQ(w->statusBarLabel(0)->text(), QStringLiteral("Layout:     R-MSE-CLICK menu ..."));
    EXPECT_EQ(w->toolButton(RMainWindow::GridButton)->toolTip(),
              QStringLiteral("Accepts (left-click) or discards (right-click) modifications."));
    for (int b : {RMainWindow::PlusButton, RMainWindow::UndoButton, RMainWindow::RedoButton,
                  RMainWindow::SaveButton})
        EXPECT_TRUE(w->toolButton(b)->isHidden()) << b;
    EXPECT_FALSE(w->canvas()->markersVisible());
    // One pixmap for each of the two data windows, under its number, and one under "M", which
    // makes three.
    EXPECT_EQ(w->layoutPixmaps().keys().size(), 3);
    for (const char *key : {"M", "1", "2"})
        EXPECT_TRUE(w->layoutPixmaps().contains(QLatin1String(key))) << key;

    // A second start changes nothing: the saved status stays that of before.
    int status = -1;
    QString text = QStringLiteral("untouched");
    w->beginWindowLayout(view, &status, &text);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(text, QStringLiteral("untouched"));

    w->dispatchAction(366);
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Ready));
    EXPECT_EQ(w->statusBarLabel(0)->text(), QStringLiteral("before"));
    // Accepting without a change adds no undo step, so the user never has to undo something that
    // did nothing.
    EXPECT_EQ(view->history()->undoCount(), undoSteps);
    EXPECT_FALSE(view->isModified());
    EXPECT_TRUE(w->layoutPixmaps().isEmpty());
    EXPECT_TRUE(w->canvas()->markersVisible());
    EXPECT_EQ(w->toolButton(RMainWindow::GridButton)->toolTip(),
              QStringLiteral("Switches to window layout mode."));
    for (int b : {RMainWindow::PlusButton, RMainWindow::UndoButton, RMainWindow::RedoButton,
                  RMainWindow::SaveButton})
        EXPECT_FALSE(w->toolButton(b)->isHidden()) << b;
}

// Deletes window 2 in layout mode twice, first ending with cancel (367) and then with accept
// (366). Cancel must come first: it brings the view back to six windows and adds no undo step, so
// the accept round starts from the same state and can be measured against the same undoSteps.
TEST_F(ViewEffectsTest, CancelRestoresADeletedWindowAcceptKeepsTheDeletion)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    w->dispatchAction(82);
    RView *view = w->currentView();
    ASSERT_EQ(view->dataWindowCount(), 6);
    ASSERT_TRUE(view->save(view->viewFilePath(), false));
    const int undoSteps = view->history()->undoCount();

    for (const int end : {367, 366}) {
        SCOPED_TRACE(end);
        // Counted anew in each round. It is 6 both times, because the cancelled deletion of the
        // first round has been taken back by then.
        const int before = view->dataWindowCount();
        w->dispatchAction(57);
        // The delete command works on the canvas's current window, which therefore has to be set
        // before each dispatch.
        w->canvas()->setCurrentWindow(2);
        w->dispatchAction(343);
        EXPECT_EQ(view->dataWindowCount(), before - 1);
        // The remaining pixmaps keep their keys while the mode lasts. If they were renumbered at
        // once, window 3 would have moved to key "2" and this key would still be there.
        EXPECT_FALSE(w->layoutPixmaps().contains(QStringLiteral("2")));
        EXPECT_TRUE(w->layoutChanged());
        w->dispatchAction(end);
        EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Ready));
        // Both ends return to Ready, but only accepting leaves the view modified, with exactly one
        // more undo step for the whole layout session.
        if (end == 367) {
            EXPECT_EQ(view->dataWindowCount(), before);
            EXPECT_FALSE(view->isModified());
            EXPECT_EQ(view->history()->undoCount(), undoSteps);
            EXPECT_FALSE(w->layoutChanged());
        } else {
            EXPECT_EQ(view->dataWindowCount(), before - 1);
            EXPECT_TRUE(view->isModified());
            EXPECT_EQ(view->history()->undoCount(), undoSteps + 1);
            EXPECT_EQ(view->history()->undoLabels().last(), QStringLiteral("Change Window Layout"));
        }
    }

    // Not a data window: nothing is deleted.
    w->dispatchAction(57);
    // 0 is the map, -1 the canvas and 99 lies past the last window.
    for (int id : {0, -1, 99}) {
        w->canvas()->setCurrentWindow(id);
        w->dispatchAction(343);
    }
    // Five are left of the six after the one accepted deletion. The count is read before the mode
    // is cancelled, since cancelling would restore a wrongly deleted window and hide it.
    EXPECT_EQ(view->dataWindowCount(), 5);
    w->dispatchAction(367);
}

// The cancel command has two meanings, chosen by the application status. In the four busy states
// listed it only raises the abort flag of the progress object and leaves the status alone, so that
// the running operation can end itself.
TEST_F(ViewEffectsTest, CancelWhileWorkingAbortsInsteadOfEndingTheLayout)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    for (int status : {int(AppStatus::Working), int(AppStatus::Zooming),
                       int(AppStatus::Inspecting), int(AppStatus::GettingPoints)}) {
        SCOPED_TRACE(status);
        // The flag stays set from the round before, so it has to be lowered here for each status
        // to prove that it raises the flag on its own.
        w->progress()->setAborted(false);
        AppStatus::instance().setStatus(status);
        w->dispatchAction(367);
        EXPECT_TRUE(w->progress()->isAborted());
        EXPECT_EQ(AppStatus::instance().status(), status);
    }
    // The status belongs to a shared instance and not to this window, so it is put back to Ready
    // rather than left busy for whatever runs next.
    w->progress()->setAborted(false);
    AppStatus::instance().setStatus(AppStatus::Ready);
}

// What the new-window command (344) does depends on the canvas's current window: -1 gives a window
// of standard size at a shifted standard place, a data window's number gives a copy of that
// window.
TEST_F(ViewEffectsTest, NewWindowsArePlacedAlongOrCopyTheCurrentOne)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    w->dispatchAction(80);
    RView *view = w->currentView();
    ASSERT_EQ(view->dataWindowCount(), 1);
    w->dispatchAction(57);

    // With the canvas current: 12 x 12 cm at (13.3, 5.3), 0.25 cm further
    // for each window already there.
    for (int n = 1; n <= 2; ++n) {
        // Set in each round, because the current window decides between the standard placement and
        // a copy.
        w->canvas()->setCurrentWindow(-1);
        w->dispatchAction(344);
        ASSERT_EQ(view->dataWindowCount(), n + 1);
        double width = 0, x = 0, height = 0, y = 0;
        ASSERT_TRUE(placement(view, n + 1, &width, &x, &height, &y));
        EXPECT_DOUBLE_EQ(width, 12.0);
        EXPECT_DOUBLE_EQ(height, 12.0);
        // n windows exist before the command. With one there the new window is at (13.55, 5.55),
        // with two at (13.8, 5.8), so windows made in a row do not cover each other completely.
        EXPECT_NEAR(x, 13.3 + 0.25 * n, 1e-9);
        EXPECT_NEAR(y, 5.3 + 0.25 * n, 1e-9);
    }

    // With a data window current: its copy, 1 cm further right and down.
    double width = 0, x = 0, height = 0, y = 0;
    RDataWindow *source = placement(view, 1, &width, &x, &height, &y);
    ASSERT_TRUE(source);
    w->canvas()->setCurrentWindow(1);
    w->dispatchAction(344);
    // One window from the layout, two placed from the canvas and this copy make four. New windows
    // take the next free number, so the copy is number 4.
    ASSERT_EQ(view->dataWindowCount(), 4);
    double cw = 0, cx = 0, ch = 0, cy = 0;
    RDataWindow *copy = placement(view, 4, &cw, &cx, &ch, &cy);
    ASSERT_TRUE(copy);
    EXPECT_DOUBLE_EQ(cw, width);
    EXPECT_DOUBLE_EQ(ch, height);
    EXPECT_NEAR(cx, x + 1.0, 1e-9);
    // Only the distance is checked, so the test does not depend on which way the y coordinate
    // counts.
    EXPECT_NEAR(std::abs(cy - y), 1.0, 1e-9);
    EXPECT_EQ(copy->windowScope, source->windowScope);
    // The copy must show the same variables on all three axes, not just have the same size and
    // scope.
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_EQ(copy->axisVarSpec(axis).id, source->axisVarSpec(axis).id) << axis;
    EXPECT_TRUE(w->layoutChanged());
    w->dispatchAction(366);
    EXPECT_EQ(view->dataWindowCount(), 4);
}

// The window number is also the drawing order: the foreground is the last number, the background
// the first. Window 2 of six becomes 6 and then 1, and comparing pointers shows that the same
// object was moved and not copied.
TEST_F(ViewEffectsTest, WindowsMoveToTheForegroundAndBackground)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    w->dispatchAction(82);
    RView *view = w->currentView();
    ASSERT_EQ(view->dataWindowCount(), 6);
    RDataWindow *second = view->dataWindow(2);
    w->canvas()->setCurrentWindow(2);
    w->dispatchAction(273);
    EXPECT_EQ(view->dataWindow(6), second);
    EXPECT_TRUE(w->layoutChanged());
    // The window now has number 6. Addressing it by its old number would move a different one.
    w->canvas()->setCurrentWindow(6);
    w->dispatchAction(274);
    EXPECT_EQ(view->dataWindow(1), second);
}

// Each answer gets a main window of its own, because the answers leave different numbers of views
// behind. A second view is opened first, so that one is left when it closes.
TEST_F(ViewEffectsTest, CloseThisViewSavesClosesOrKeepsAsAnswered)
{
    struct Case
    {
        QMessageBox::StandardButton answer;
        bool closed;
        bool saved;
    };
    const Case cases[] = {
        {QMessageBox::Cancel, false, false},
        {QMessageBox::No, true, false},
        {QMessageBox::Yes, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.answer));
        RMainWindow *w = openWindow(false);
        ASSERT_NE(w, nullptr);
        w->setNewViewRequest(1);
        w->dispatchAction(85);
        ASSERT_EQ(w->viewTabBar()->count(), 2);
        const QString key = w->collectionManager()->currentViewKey();
        RView *view = w->currentView();
        const QString file = view->viewFilePath();
        // With the old file gone, the file's existence after the command means that this command
        // wrote it.
        QFile::remove(file);
        // Unsaved changes are what the question is about, so the view is marked explicitly and
        // does not depend on what loading the layout did.
        view->setModified(true);

        // The command names the tab of the context menu.
        w->setTabCommandIndex(w->viewTabBar()->currentIndex());
        modaltest::ModalDriver driver;
        QString text;
        // The answer is queued before the command is dispatched. The box is modal, so
        // dispatchAction returns only after it was answered, and an answer queued later would come
        // too late.
        driver.expect<QMessageBox>([&](QMessageBox *box) {
            text = box->text();
            box->button(c.answer)->click();
        });
        w->dispatchAction(500);
        EXPECT_EQ(driver.unexpected(), 0);
        EXPECT_TRUE(text.contains(key)) << qPrintable(text);
        // Cancel keeps the view under its key, while No and Yes both remove it. The two differ
        // only in whether the file is written.
        EXPECT_EQ(w->collectionManager()->viewKeys().contains(key), !c.closed);
        EXPECT_EQ(w->viewTabBar()->count(), c.closed ? 1 : 2);
        EXPECT_EQ(QFileInfo::exists(file), c.saved) << qPrintable(file);
        // Closing the tab resets the index to -1, so it cannot point at a tab that is gone. After
        // Cancel the tab still exists and the index stays.
        EXPECT_EQ(w->tabCommandIndex(), c.closed ? -1 : w->viewTabBar()->currentIndex());
        // The window is made quiet before the collection is closed, so that the clean-up does not
        // stop at a question for which no answer is queued.
        w->setQuiet(true);
        w->collectionManager()->closeCollection(true, false);
        delete w;
    }
}

// Three views are open, all modified and all without a file. Yes must write the two that close and
// leave the kept one unwritten, although it has changes too.
TEST_F(ViewEffectsTest, CloseOtherViewsSavesTheChangedOnesWhenAskedAndKeepsTheTabsView)
{
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    QTabBar *tabs = w->viewTabBar();
    w->setNewViewRequest(1);
    w->dispatchAction(85);
    w->setNewViewRequest(1);
    w->dispatchAction(87);
    ASSERT_EQ(tabs->count(), 3);
    QMap<QString, QString> files;
    for (const QString &key : w->collectionManager()->viewKeys()) {
        RView *view = dynamic_cast<RView *>(w->collectionManager()->view(key));
        ASSERT_NE(view, nullptr);
        // The paths are collected now, because two of the view objects no longer exist when the
        // files are checked.
        files[key] = view->viewFilePath();
        QFile::remove(view->viewFilePath());
        view->setModified(true);
    }
    // The first tab is kept, though another view is current.
    const QString kept = tabs->tabText(0);
    ASSERT_NE(w->collectionManager()->currentViewKey(), kept);
    // Tab 0 is the one the command keeps. The current view is another one, so keeping the current
    // view by mistake would fail the checks below.
    w->setTabCommandIndex(0);
    QString text;
    modaltest::ModalDriver driver;
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        text = box->text();
        box->button(QMessageBox::Yes)->click();
    });
    w->dispatchAction(501);
    EXPECT_EQ(driver.unexpected(), 0);
    // Three views less the kept one gives 2. The question lists what would be closed, so the kept
    // view's name must not appear in it.
    EXPECT_TRUE(text.startsWith(QStringLiteral("2 view(s)"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(kept));
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(w->collectionManager()->currentViewKey(), kept);
    // A file is expected for each view except the kept one, which stays open with its changes
    // unsaved.
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        EXPECT_EQ(QFileInfo::exists(it.value()), it.key() != kept) << qPrintable(it.key());
}

TEST_F(ViewEffectsTest, MapAndPickListCommandsMarkTheViewAsTheirResultsSay)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    RMapWindow *map = view->mapWindow();
    ASSERT_TRUE(view->save(view->viewFilePath(), false));
    // Commands 221 and 222 work on the current station, so one has to be selected before the table
    // runs.
    view->setCurrentSelection(listed(w).stationId(3), -1, false);

    struct Case
    {
        int id;
        int picked;
        bool modified;
    };
    // The rows build on each other, since the pick list is never reset between them. The repeated
    // rows check that a command which finds nothing to do leaves the view unmarked: adding the
    // same station twice keeps the count at 1 and marks only the first time.
    const Case cases[] = {
        {221, 1, true},  // add the current station
        {221, 1, false}, // again: nothing changes
        {222, 0, true},  // remove it
        {222, 0, false},
        {221, 1, true},
        {223, 0, true}, // clear
        {223, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        // Cleared before each command, so that the flag tells about this row alone.
        view->setModified(false);
        w->dispatchAction(c.id);
        EXPECT_EQ(map->pickList().count(), c.picked);
        EXPECT_EQ(view->isModified(), c.modified);
    }

    // Global map and the collection's domain in turn: each changes the
    // domain and marks the view.
    for (int id : {381, 356, 381, 359}) {
        SCOPED_TRACE(id);
        view->setModified(false);
        w->dispatchAction(id);
        EXPECT_TRUE(view->isModified());
    }
    // Redraw only looks.
    for (int window : {-1, 0, 1}) {
        view->setModified(false);
        w->canvas()->setCurrentWindow(window);
        w->dispatchAction(419);
        EXPECT_FALSE(view->isModified());
    }
}

// Valid Domain fits the map to the stations the station filter passes
// (stations 5 to 8 at 120 W to 90 W, 20 S to 8 S); with a filter that
// passes none it gives the full domain, as Full Domain does.
TEST_F(ViewEffectsTest, ValidDomainFitsTheFilteredStationsOrFallsBackToTheFullDomain)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    RGeographicMap *map = view->mapWindow()->geographicMap();
    RStationFilter *filter = view->stationFilter();
    ASSERT_TRUE(map && filter);
    struct Range
    {
        double lonMin, lonMax, latMin, latMax;
    };
    // Reads the map's present domain each time it is called, so the same lambda serves before and
    // after a command.
    auto range = [&] {
        Range r{};
        map->getRange(&r.lonMin, &r.lonMax, &r.latMin, &r.latMax);
        return r;
    };
    // Longitudes in the map's convention (0 ... 360 or -180 ... 180).
    auto contains = [](const Range &r, double lon, double lat) {
        if (lon < r.lonMin - 1e-6)
            lon += 360.0;
        return lon >= r.lonMin - 1e-6 && lon <= r.lonMax + 1e-6 && lat >= r.latMin - 1e-6
               && lat <= r.latMax + 1e-6;
    };
    // The full domain is taken before any filter is set. It is the measure for the narrower domain
    // and for the fallback at the end.
    w->dispatchAction(356);
    const Range full = range();
    // Reads the filter's present names first and hands them back unchanged, so that only the index
    // range differs. updateActivityFlags then applies the new range to the stations, and has to
    // run before the map command asks which of them pass.
    auto select = [&](int first, int last) {
        QStringList cruises;
        QString type, firstLabel, lastLabel;
        int a = 0, b = 0;
        filter->getNames(cruises, type, firstLabel, lastLabel, a, b);
        filter->setNames(cruises, type, firstLabel, lastLabel, first, last);
        filter->updateActivityFlags();
    };

    select(5, 8);
    view->setModified(false);
    w->dispatchAction(359);
    EXPECT_TRUE(view->isModified());
    const Range valid = range();
    // Station i lies at longitude -170 + 10i and latitude -40 + 4i, so station 5 is at (-120, -20)
    // and station 8 at (-90, -8).
    for (int i = 5; i <= 8; ++i)
        EXPECT_TRUE(contains(valid, -170.0 + 10 * i, -40.0 + 4 * i)) << i;
    // Stations from both sides of the selection, such as 2 at (-150, -32) and 12 at (-50, 8), must
    // fall outside. A domain that is merely large enough would not pass.
    for (int i : {0, 2, 12, 19})
        EXPECT_FALSE(contains(valid, -170.0 + 10 * i, -40.0 + 4 * i)) << i;
    EXPECT_LT(valid.lonMax - valid.lonMin, (full.lonMax - full.lonMin) / 2);
    // The middle of 120 W and 90 W is -105, which a map counting to 360 gives as 255. Adding 105
    // yields 0 or 360, and the remainder by 360 is 0 for both, so the check holds in either
    // convention. The latitude needs no such step: the middle of -20 and -8 is -14.
    EXPECT_NEAR(std::remainder((valid.lonMin + valid.lonMax) / 2 + 105.0, 360.0), 0.0, 1.0);
    EXPECT_NEAR((valid.latMin + valid.latMax) / 2, -14.0, 1.0);

    // Indices past the last station: none passes.
    select(50, 60);
    w->dispatchAction(359);
    const Range fallback = range();
    // Compared for equality and not nearness, because the fallback must be the same domain that
    // Full Domain gave and not one close to it.
    EXPECT_DOUBLE_EQ(fallback.lonMin, full.lonMin);
    EXPECT_DOUBLE_EQ(fallback.lonMax, full.lonMax);
    EXPECT_DOUBLE_EQ(fallback.latMin, full.latMin);
    EXPECT_DOUBLE_EQ(fallback.latMax, full.latMax);
}

// Command 338 is used with a data window current and 341 with the canvas current. A range command
// may mark the view only when a range really changed.
TEST_F(ViewEffectsTest, FullRangesMarkOnlyAfterAChange)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    w->dispatchAction(84);
    RView *view = w->currentView();
    ASSERT_EQ(view->dataWindowCount(), 2);
    RDataWindow *first = view->dataWindow(1);
    const RVarSpec x = first->axisVarSpec(0);
    // Forces the first window's x axis to the narrow range 0 to 1, so that the command below has
    // something to widen.
    view->setAxisRange(x.toInt64(), 0.0, 1.0, 1, true);
    view->setModified(false);
    w->canvas()->setCurrentWindow(1);
    w->dispatchAction(338);
    EXPECT_TRUE(view->isModified());
    double lo = 0, hi = 0;
    first->axisValueRange(0, &lo, &hi);
    // The exact full range depends on the data, so it is enough that the range is no longer 0 to
    // 1. The values are printed if it still is.
    EXPECT_FALSE(lo == 0.0 && hi == 1.0) << lo << " " << hi;
    // Once full, a second time changes nothing and marks nothing.
    w->canvas()->setCurrentWindow(-1);
    // The first call brings whatever is not yet full to its full range and may mark the view. The
    // flag is cleared after it, so only the second call is judged.
    w->dispatchAction(341);
    view->setModified(false);
    w->dispatchAction(341);
    EXPECT_FALSE(view->isModified());
}

// The stored number of samples goes from 10 to 10 after No, to 9 after Yes and to 8 in the quiet
// run.
TEST_F(ViewEffectsTest, DeletingASampleAlwaysAsksFirst)
{
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    const int station = 3;
    const int before = storedSamples(w, station);
    ASSERT_EQ(before, 10);
    view->setCurrentSelection(station, 4, false);

    // The collection's primary variable is a plain one: the question comes
    // all the same, and No keeps the sample.
    QStringList texts;
    modaltest::ModalDriver driver;
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        // Texts are appended to a list, so the comparison also shows that the question came
        // exactly once.
        texts << box->windowTitle() + QLatin1Char('|') + box->text();
        box->button(QMessageBox::No)->click();
    });
    w->dispatchAction(393);
    EXPECT_EQ(texts, QStringList{"Delete Sample|Really want to delete current sample?"});
    EXPECT_EQ(storedSamples(w, station), before);

    // No left the selection on sample 4, so the same command can be sent again without selecting
    // anew.
    driver.expect<QMessageBox>([&](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
    w->dispatchAction(393);
    EXPECT_EQ(storedSamples(w, station), before - 1);
    EXPECT_EQ(driver.unexpected(), 0);

    // A quiet run takes Yes.
    w->setQuiet(true);
    // A sample is selected explicitly again, as the one selected before has just been deleted.
    view->setCurrentSelection(station, 0, false);
    w->dispatchAction(393);
    EXPECT_EQ(storedSamples(w, station), before - 2);
}

// Both commands take their number from an input dialog: 392 a depth for a new sample, 352 the ID
// of the sample to select. The driver types the value and accepts, just as a user would.
TEST_F(ViewEffectsTest, NewSamplesAndSampleIdsComeFromTheInputs)
{
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    const int station = 0;
    ASSERT_EQ(storedSamples(w, station), 3);
    view->setCurrentSelection(station, 0, false);

    // Shared by both dialogs. Each handler overwrites it, so it is compared right after the
    // command that fills it.
    QString label;
    modaltest::ModalDriver driver;
    driver.expect<QInputDialog>([&](QInputDialog *input) {
        label = input->windowTitle() + QLatin1Char('|') + input->labelText();
        input->setDoubleValue(15.0);
        input->accept();
    });
    w->dispatchAction(392);
    EXPECT_EQ(label, QStringLiteral("New Sample|Enter Depth value"));
    // The station had three samples and has four now, counted in the stored station and not in the
    // view.
    EXPECT_EQ(storedSamples(w, station), 4);

    driver.expect<QInputDialog>([&](QInputDialog *input) {
        label = input->windowTitle() + QLatin1Char('|') + input->labelText();
        input->setIntValue(2);
        input->accept();
    });
    w->dispatchAction(352);
    EXPECT_EQ(label, QStringLiteral("Select Sample by ID|Sample ID:"));
    EXPECT_EQ(view->currentSample(), 2);
    // Cancelled: the selection stays.
    driver.expect<QInputDialog>([&](QInputDialog *input) { input->reject(); });
    w->dispatchAction(352);
    EXPECT_EQ(view->currentSample(), 2);
    EXPECT_EQ(driver.unexpected(), 0);
}

// Edit Info Value changes the info text of the current sample of the dock's
// variable, or, when asked to, every sample of the station with the same
// text; each change is a line of the station's history, which Browse
// Station History hands to the text viewer.
TEST_F(ViewEffectsTest, InfoValuesChangeOneOrEveryInstanceAndTheHistoryShowsThem)
{
    // The text viewer is replaced by a small program that writes its arguments to this file, which
    // lets the end of the test see what Browse Station History starts without a real viewer.
    const QString record = root.filePath(QStringLiteral("viewer.args"));
    const QString viewer = recordingProgram(QStringLiteral("viewer"), record);
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    w->setProgramCommands(QString(), viewer);
    RView *view = w->currentView();
    RCollection *c = w->currentCollection();
    // Not const, because an edit can move the station to another number. The lambdas below capture
    // it by reference and so follow the move.
    int station = 3;
    HUXVariable *temperature = c->variable(1);
    HUXVariable *depth = c->primaryVariable();
    ASSERT_TRUE(temperature && depth);
    ASSERT_EQ(temperature->label(), QStringLiteral("Temperature"));
    // The edit command takes its variable from the dock, so Temperature has to be selected there.
    w->setDockSelection(1, 1);
    // Reads the station from the collection on each call, so it sees what was stored and not what
    // a view still holds. The first eight infos are joined with bars: "||||spike|||" has text at
    // sample 4 only. A failed read is reported with EXPECT, since ASSERT cannot be used in a
    // function that returns a value.
    auto infos = [&] {
        RStation s(c, 100);
        EXPECT_EQ(s.readData(station), HUX::NoErr);
        QStringList out = s.sampleInfos(temperature);
        return out.mid(0, 8).join(QLatin1Char('|')).toStdString();
    };
    auto depthText = [&](int sample) {
        RStation s(c, 100);
        EXPECT_EQ(s.readData(station), HUX::NoErr);
        return s.valueText(depth, sample);
    };
    // Standard strings are printed readably when a comparison fails.
    auto text = [](const QString &t) { return t.toStdString(); };

    // answer: the new text, or null for Cancel; options: 0 no question
    // expected, 1 this instance, 2 all instances, -1 Cancel.
    struct Edit
    {
        int sample;
        const char *answer;
        int options;
        const char *infos; // samples 0 to 7 afterwards
    };
    // The rows build on each other. Filling an empty info asks nothing, so the first three rows
    // put "spike" on samples 4, 6 and 2. "bad" for this instance then changes sample 4 alone, and
    // "checked" for all instances changes 6 together with 2, but not 4, whose text differs by now.
    // The last row shows that the question depends on replacing an existing text and not on its
    // being shared: "bad" occurs once and is still asked about.
    const Edit edits[] = {
        {4, "spike", 0, "||||spike|||"},
        {6, "spike", 0, "||||spike||spike|"},
        {2, "spike", 0, "||spike||spike||spike|"},
        {4, "bad", 1, "||spike||bad||spike|"},
        {6, "checked", 2, "||checked||bad||checked|"},
        {2, nullptr, 0, "||checked||bad||checked|"},    // cancelled
        {2, "checked", 0, "||checked||bad||checked|"},  // unchanged: no question
        {4, "worse", -1, "||checked||bad||checked|"},   // options cancelled
    };
    modaltest::ModalDriver driver;
    for (const Edit &e : edits) {
        SCOPED_TRACE(QStringLiteral("sample %1 -> %2").arg(e.sample).arg(QLatin1String(e.answer)).toStdString());
        view->setCurrentSelection(station, e.sample, false);
        RStation before(c, 100);
        ASSERT_EQ(before.readData(station), HUX::NoErr);
        // The old text is read before the command, because both prompts quote it and it may be
        // gone afterwards.
        const QString old = before.sampleInfo(temperature, e.sample);
        QString prompt, options;
        driver.expect<QInputDialog>([&](QInputDialog *input) {
            // The input field is recorded together with the prompt, before anything is typed, to
            // show that editing starts from the old text.
            prompt = input->windowTitle() + QLatin1Char('|') + input->labelText() + QLatin1Char('|')
                     + input->textValue();
            if (!e.answer) {
                input->reject();
                return;
            }
            input->setTextValue(QLatin1String(e.answer));
            input->accept();
        });
        // The second dialog is queued only for rows that should ask. If it fails to come,
        // pending() below stays above 0; if it comes unasked, unexpected() counts it.
        if (e.options != 0)
            driver.expect<QInputDialog>([&](QInputDialog *input) {
                options = input->windowTitle() + QLatin1Char('|') + input->labelText();
                if (e.options < 0) {
                    input->reject();
                    return;
                }
                input->setTextValue(e.options == 1 ? QStringLiteral("Modify current instance")
                                                   : QStringLiteral("Modify all instances"));
                input->accept();
            });
        w->dispatchAction(398);
        // A station that grows is stored anew at the end of the collection.
        station = view->currentStation();
        ASSERT_GE(station, 0);
        RStation after(c, 100);
        ASSERT_EQ(after.readData(station), HUX::NoErr);
        // The label S3 shows that the number still leads to the station the edits began with, even
        // if it has moved.
        EXPECT_EQ(text(after.metaValueTextByType(HUXVariable::METASTATION)), "S3");
        EXPECT_EQ(driver.pending(), 0);
        // The old text is used twice: in the label after the equals sign and, after the bar, as
        // the initial content of the field.
        EXPECT_EQ(text(prompt), text(QStringLiteral("Enter new info value|Info Temperature @ %1 = %2:\t\t\t|%2")
                                         .arg(depthText(e.sample), old)));
        if (e.options != 0) {
            EXPECT_EQ(text(options), text(QStringLiteral("Edit Options|INFO: %1").arg(old)));
        }
        EXPECT_EQ(infos(), e.infos);
    }
    EXPECT_EQ(driver.unexpected(), 0);

    // The history of the station: the five edits that were written.
    view->setCurrentSelection(station, 0, false);
    w->dispatchAction(372);
    const QStringList arguments = recordedArguments(record);
    ASSERT_EQ(arguments.size(), 1);
    EXPECT_EQ(QFileInfo(arguments[0]).fileName(), QStringLiteral("history_from_%1.txt").arg(c->name()));
    const QString history = QString::fromUtf8(windowhome::readFile(arguments[0]));
    // Rows one to five changed something. The two cancelled rows and the one with the same text
    // must leave no line, and the change of all instances counts as one line although it touched
    // two samples.
    EXPECT_EQ(history.count(QStringLiteral("EDITINFO")), 5) << qPrintable(history);
    // A change of one instance names the depth of its sample and the old and new text, while a
    // change of all instances says "all" in place of a depth.
    const QString one = QStringLiteral("Temperature [degC] @ Depth [m] = {%1:spike} -> bad").arg(depthText(4));
    EXPECT_TRUE(history.contains(one)) << qPrintable(history);
    EXPECT_TRUE(history.contains(QStringLiteral("all spike -> checked"))) << qPrintable(history);
    EXPECT_FALSE(history.contains(QStringLiteral("worse")));
}

TEST_F(ViewEffectsTest, AGobFileComesFromTheRememberedFolderIntoTheCurrentWindow)
{
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    RCollection *collection = w->currentCollection();
    const QString settings = collection->settingsFilePath();
    const QString folder = root.filePath(QStringLiteral("objects"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString gob = folder + QStringLiteral("/version3.gob");
    ASSERT_TRUE(QFile::copy(testsupport::dataPath("gobjects/version3.gob"), gob));
    // Saved so that the modified flag at the end can only come from the added objects.
    ASSERT_TRUE(view->save(view->viewFilePath(), false));
    // Window 0 is the map, which is why the objects are counted there.
    w->canvas()->setCurrentWindow(0);
    const int before = view->mapWindow()->gobjects.size();

    // Cancelled, chosen, cancelled again: the file's folder is remembered
    // only once a file was added, and the next dialog starts there.
    struct Step
    {
        bool choose;
        QString startFolder;
    };
    // The second step still expects the collection's own folder, which shows that the first,
    // cancelled dialog left no trace. The third expects the folder of the file chosen in the
    // second.
    const Step steps[] = {{false, collection->gobjectsDir()}, {true, collection->gobjectsDir()},
                          {false, folder}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.choose);
        QString title, start;
        modaltest::ModalDriver driver;
        driver.expect<QFileDialog>([&](QFileDialog *dialog) {
            title = dialog->windowTitle();
            start = dialog->directory().absolutePath();
            if (!step.choose) {
                dialog->reject();
                return;
            }
            dialog->selectFile(gob);
            // QFileDialog declares accept() as protected, while in QDialog it is public. The cast
            // allows the call, and as the function is virtual the file dialog's own version still
            // runs.
            static_cast<QDialog *>(dialog)->accept();
        });
        w->dispatchAction(251);
        EXPECT_EQ(driver.unexpected(), 0);
        EXPECT_EQ(title, QStringLiteral("Load Graphics File..."));
        EXPECT_EQ(start, QDir::cleanPath(step.startFolder));
    }
    // The file holds four objects, and of the three dialogs only one was accepted, so they are
    // added once.
    EXPECT_EQ(view->mapWindow()->gobjects.size(), before + 4);
    EXPECT_TRUE(view->isModified());
    // Opened only after the steps, so that it reads what the commands wrote. The folder is stored
    // with a slash at its end.
    const RSettingsFile recent(settings, "UTF-8", QStringLiteral("Recent"));
    EXPECT_EQ(recent.stringValue(QStringLiteral("GObjectDir")), folder + QLatin1Char('/'));
}

// A shapefile made by ogr2ogr goes into the current window as one vector-file
// object; its folder is remembered under its own key.
TEST_F(ViewEffectsTest, AShapefileIsDrawnInTheCurrentWindowAndItsFolderRemembered)
{
    // The shapefile is made during the test by an outside tool, so a machine without it skips the
    // test and does not fail it.
    if (QStandardPaths::findExecutable(QStringLiteral("ogr2ogr")).isEmpty())
        GTEST_SKIP() << "ogr2ogr (gdal-bin) is not installed";
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    const QString folder = root.filePath(QStringLiteral("shapes"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString json = folder + QStringLiteral("/track.geojson");
    {
        // The inner block closes the file at its end, which writes it out completely before
        // ogr2ogr reads it.
        QFile f(json);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\","
                "\"properties\":{\"name\":\"a\"},\"geometry\":{\"type\":\"LineString\","
                "\"coordinates\":[[-30,10],[0,20],[20,-5]]}}]}");
    }
    const QString shp = folder + QStringLiteral("/track.shp");
    // execute waits for the program to end and returns its exit code, so the shapefile is complete
    // when the dialog selects it.
    ASSERT_EQ(QProcess::execute(QStringLiteral("ogr2ogr"),
                                {QStringLiteral("-q"), QStringLiteral("-f"),
                                 QStringLiteral("ESRI Shapefile"), shp, json}),
              0);
    w->canvas()->setCurrentWindow(0);
    const int before = view->mapWindow()->gobjects.size();
    QString filter;
    modaltest::ModalDriver driver;
    driver.expect<QFileDialog>([&](QFileDialog *dialog) {
        filter = dialog->nameFilters().join(QLatin1Char(';'));
        dialog->selectFile(shp);
        static_cast<QDialog *>(dialog)->accept();
    });
    // The new object's style, taken as offered.
    QString title;
    // This dialog opens within the same command, after the file was chosen, so both answers are
    // queued before the dispatch.
    driver.expect<DlgGOCdtfile>([&](DlgGOCdtfile *dialog) {
        title = dialog->windowTitle();
        dialog->accept();
    });
    w->dispatchAction(253);
    EXPECT_EQ(title, QStringLiteral("Shapefile Object - Properties"));
    EXPECT_EQ(driver.unexpected(), 0);
    EXPECT_EQ(filter, QStringLiteral("Shapefiles (*.shp)"));
    ASSERT_EQ(view->mapWindow()->gobjects.size(), before + 1);
    // The new object stands first in the window's list, not last.
    auto *file = dynamic_cast<RGraphicsFile *>(view->mapWindow()->gobjects.first());
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(file->isCdt);
    EXPECT_EQ(QFileInfo(file->fileName).fileName(), QStringLiteral("track.shp"));
    EXPECT_EQ(view->history()->undoLabels().last(),
              QStringLiteral("Add Graphics Objects from Shapefile"));
    const RSettingsFile recent(w->currentCollection()->settingsFilePath(), "UTF-8",
                               QStringLiteral("Recent"));
    EXPECT_EQ(recent.stringValue(QStringLiteral("OGRDir")), folder + QLatin1Char('/'));
    // The folder of graphics files stays unset, so loading a shapefile does not change where the
    // other dialog starts.
    EXPECT_TRUE(recent.stringValue(QStringLiteral("GObjectDir")).isEmpty());
}

// A point shapefile is drawn with the markers its new object starts with: a
// line width chosen in the dialog the program opens on adding it leaves
// those markers as they were.
TEST_F(ViewEffectsTest, AStyleChosenForANewPointShapefileKeepsItsMarkers)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ogr2ogr")).isEmpty())
        GTEST_SKIP() << "ogr2ogr (gdal-bin) is not installed";
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    const QString folder = root.filePath(QStringLiteral("points"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString json = folder + QStringLiteral("/moorings.geojson");
    {
        QFile f(json);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Two point features without any line, so that markers are all there is to draw.
        f.write("{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\","
                "\"properties\":{\"name\":\"a\"},\"geometry\":{\"type\":\"Point\","
                "\"coordinates\":[-30,10]}},{\"type\":\"Feature\",\"properties\":{\"name\":"
                "\"b\"},\"geometry\":{\"type\":\"Point\",\"coordinates\":[20,-5]}}]}");
    }
    const QString shp = folder + QStringLiteral("/moorings.shp");
    ASSERT_EQ(QProcess::execute(QStringLiteral("ogr2ogr"),
                                {QStringLiteral("-q"), QStringLiteral("-f"),
                                 QStringLiteral("ESRI Shapefile"), shp, json}),
              0);
    w->canvas()->setCurrentWindow(0);
    modaltest::ModalDriver driver;
    driver.expect<QFileDialog>([&](QFileDialog *dialog) {
        dialog->selectFile(shp);
        static_cast<QDialog *>(dialog)->accept();
    });
    // Stays 0 if the dialog has no such box. The check after the command then stops the test with
    // a clear cause before the width is compared.
    int widthItems = 0;
    driver.expect<DlgGOCdtfile>([&](DlgGOCdtfile *dialog) {
        auto *width = dialog->findChild<QComboBox *>(QStringLiteral("lineWidthCB"));
        if (width) {
            widthItems = width->count();
            // The last entry is taken because it differs from the first as soon as there are two,
            // whatever widths the box offers.
            width->setCurrentIndex(width->count() - 1);
        }
        dialog->accept();
    });
    w->dispatchAction(253);
    EXPECT_EQ(driver.unexpected(), 0);
    ASSERT_GT(widthItems, 1);
    auto *file = dynamic_cast<RGraphicsFile *>(view->mapWindow()->gobjects.first());
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(file->isCdt);
    int symbolType, borderColor, borderWidth, borderType, lineWidth, lineType;
    double symbolSize, fillColor, lineColor;
    file->getProperties(&symbolType, &symbolSize, &fillColor, &borderColor, &borderWidth,
                        &borderType, &lineColor, &lineWidth, &lineType);
    // The width stored is the index in the box less one. With five entries the last has index 4
    // and gives width 3, which is the count less two.
    EXPECT_EQ(lineWidth, widthItems - 2);
    // Symbol -1 would draw no marker at all.
    EXPECT_EQ(symbolType, 0);
    EXPECT_EQ(symbolSize, 1.0);
}

// Adds to the view window fixture the one thing the 3-D viewer needs: a data window of section
// scope. Both tests build it through the same helper and make it current before they start the
// viewer.
class DepthcubeTest : public ViewWindowTest
{
protected:
    // A depth section window on a section across the stations; its number.
    int addSectionWindow(RMainWindow *w)
    {
        RView *view = w->currentView();
        RSection &section = view->mapWindow()->section();
        const double lon[] = {-175.0, -100.0, 25.0};
        const double lat[] = {-45.0, -20.0, 40.0};
        // The track is set before the window is added, because the window's x axis is the
        // coordinate along this section, here the distance.
        section.setTrack(lon, lat, 3);
        section.setProperties(QString(), QStringLiteral("track"), RSection::Distance,
                              RSection::NoBathymetry, 0, 0.02);
        w->currentCollection()->keyVariables()->setRoleAssociation(1, 0);
        view->addDataWindow(nullptr, RDataWindow::SECTION, 9.0, 1.0, 9.0, 23.0,
                            RVarSpec::SectionCoordinateId, false, 0, true, 1, false);
        view->updateView(-1, true);
        // A new window gets the last number, so the count is also its number. After a layout with
        // two windows this is 3.
        return view->dataWindowCount();
    }
};

TEST_F(DepthcubeTest, TheViewerGetsTheSceneOfADepthSectionAsOneArgument)
{
    const QString record = root.filePath(QStringLiteral("depthcube.args"));
    const QString standIn = recordingProgram(QStringLiteral("standin"), record);
    // The recording program is put where the application looks for its viewer, so the command
    // starts it in the viewer's place.
    ASSERT_TRUE(QFile::copy(standIn, install + QStringLiteral("bin_l64/Depthcube")));
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    // Two scatter windows and the section window after them.
    w->dispatchAction(81);
    const int section = addSectionWindow(w);
    ASSERT_EQ(section, 3);

    // A scatter window has no scene: nothing starts.
    w->canvas()->setCurrentWindow(1);
    w->dispatchAction(162);
    // A process number of 0 means that nothing was started. It is checked before the section
    // window is used, as a later start sets it.
    EXPECT_EQ(w->depthcubeProcessId(), 0);

    w->canvas()->setCurrentWindow(section);
    w->dispatchAction(162);
    const QStringList arguments = recordedArguments(record);
    // The viewer gets the path of the scene file, named after the window's number, and the option
    // -x. The file must already exist, since the viewer opens it on starting.
    ASSERT_EQ(arguments.size(), 2);
    EXPECT_TRUE(arguments[0].endsWith(QStringLiteral("/win%1.dcv").arg(section)))
        << qPrintable(arguments[0]);
    EXPECT_TRUE(QFileInfo(arguments[0]).isFile());
    EXPECT_EQ(arguments[1], QStringLiteral("-x"));
    EXPECT_GT(w->depthcubeProcessId(), 0);

    // A quiet run writes the scene and starts nothing.
    QFile::remove(record);
    w->setQuiet(true);
    w->dispatchAction(162);
    EXPECT_TRUE(recordedArguments(record, 500).isEmpty());
}

TEST_F(DepthcubeTest, AFailedStartIsLoggedAndToldNotTakenForAStart)
{
    // A viewer file that cannot be run.
    windowhome::writeFile(install + QStringLiteral("bin_l64/Depthcube"), "not a program\n");
    // The file exists, so looking for it succeeds, but without the right to execute it the start
    // itself fails. That is the case this test is after.
    QFile::setPermissions(install + QStringLiteral("bin_l64/Depthcube"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    const int n = addSectionWindow(w);
    w->canvas()->setCurrentWindow(n);
    QString message;
    modaltest::ModalDriver driver;
    // Outside a quiet run the failure is told in a message box, which has to be answered before
    // dispatchAction can return.
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        message = box->text();
        box->accept();
    });
    w->dispatchAction(162);
    EXPECT_EQ(driver.unexpected(), 0);
    EXPECT_TRUE(message.contains(QStringLiteral("Depthcube"))) << qPrintable(message);
    EXPECT_EQ(w->depthcubeProcessId(), 0);
    // The log is read after the command has returned. Its entry has the word FAILURE and the text
    // separated by a tab.
    const QString log = QString::fromUtf8(windowhome::readFile(w->runLogFile()));
    EXPECT_TRUE(log.contains(QStringLiteral("FAILURE\tStarting the 3-D viewer")))
        << qPrintable(log);
    // A scene path with a blank and a quote is still one argument.
    w->setQuiet(true);
    EXPECT_FALSE(w->startDepthcube(root.filePath(QStringLiteral("a b'c.dcv"))));
}

} // namespace

} // namespace vieweffects_test
