// The enabling rules: which commands the application status and the
// collection leave enabled, the visibility by collection format, the
// texts that follow the window under the pointer, repeated and canvas-move
// statuses, and commands that are not built yet staying disabled.

#include "appwindowfixture.h"

#include "rcanvas.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "rmapwindow.h"
#include "rstationfilter.h"
#include "rview.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QSet>
#include <QStatusBar>

namespace enabling_test {

namespace {

using apptest::AppWindowTest;

const QChar Ellipsis(0x2026);

bool allAvailable(int)
{
    return true;
}

QSet<int> range(int first, int last)
{
    QSet<int> ids;
    for (int id = first; id <= last; ++id)
        ids.insert(id);
    return ids;
}

// The commands that no rule touches.
QSet<int> alwaysEnabled()
{
    return QSet<int>{10, 60, 185, 224, 265, 500, 502} | range(201, 210);
}

// Sets the application status, so that the rules and the partial updates
// they run read the same status; an unchanged status is evaluated anew.
void applyStatus(RMainWindow *w, int status)
{
    if (AppStatus::instance().status() != status)
        AppStatus::instance().setStatus(status);
    else
        w->enableActionStatusChanged(status);
}

// Compares the enabled fixed actions with the expected set, leaving out
// those whose state depends on what the test does not fix.
void expectEnabled(RMainWindow *w, const QSet<int> &expected, const QSet<int> &ignored)
{
    for (int id : RMainWindow::fixedActionIds()) {
        if (ignored.contains(id) || !w->action(id)->isVisible())
            continue;
        EXPECT_EQ(w->action(id)->isEnabled(), expected.contains(id)) << "action " << id;
    }
}

TEST_F(AppWindowTest, WithoutACollectionOnlyStartingCommandsAreEnabled)
{
    RMainWindow::setAvailabilityCheck(allAvailable);
    RMainWindow *w = window();
    ASSERT_NE(w, nullptr);
    applyStatus(w, AppStatus::NoCollection);
    // An import makes a collection, so every import is offered.
    QSet<int> expected = {1,   2,   8,   4,   417, 418, 410, 186, 352, 129, 125, 127,
                          128, 130, 131, 132, 123, 121, 124, 126, 133, 134, 122, 501};
    expected |= alwaysEnabled();
    if (QFileInfo::exists(w->runLogFile()))
        expected.insert(63);
    expectEnabled(w, expected, {});
    for (int id : {35, 34, 25, 38, 39, 36, 37, 346})
        EXPECT_FALSE(w->action(id)->isVisible()) << id;
}

TEST_F(AppWindowTest, ReadyWithAWritableCollection)
{
    RMainWindow::setAvailabilityCheck(allAvailable);
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    ASSERT_EQ(AppStatus::instance().status(), int(AppStatus::Ready));
    ASSERT_FALSE(view->isModified());
    // The pointer is nowhere over the canvas.
    w->canvas()->setCurrentWindow(RCanvas::NoCurrentWindow);
    applyStatus(w, AppStatus::Ready);

    QSet<int> expected = {
        1,   2,   8,   417, 418, 410, 186, 4,   352, 389, 392, 397, 430, 431, 372, 3,
        21,  40,  241, 242, 247, 243, 244, 245, 246, 251, 371, 51,  52,  53,  54,  55,
        57,  58,  62,  59,  401, 402, 35,  34,  25,  38,  33,  30,  5,   370, 188, 189,
        31,  41,  63,  22,  23,  61,  56,  129, 125, 127, 128, 165, 151, 152, 153, 154,
        156, 157, 158, 160, 161, 155, 180, 187, 190, 166, 292, 293, 24,  29,  27,  28,
        359, 356, 350, 349, 346, 26,  221};
    expected |= range(79, 99);
    expected |= alwaysEnabled();
    // The typed imports follow the collection's data field and type, the
    // sample deletion the current station, the log browser the log file,
    // the gridding tools the key variables; they have tables of their own.
    const QSet<int> typed = {130, 131, 132, 123, 121, 124, 126, 133, 134, 122};
    expectEnabled(w, expected, typed | QSet<int>{393, 32, 183, 181});

    int field = -1;
    int type = -1;
    w->currentCollection()->dataFieldAndType(&field, &type);
    const bool ocean = field == 0 || field == 1;
    for (int id : typed)
        EXPECT_EQ(w->action(id)->isEnabled(),
                  ocean && (id == 122 ? (type == 0 || type == 3) : (type == 0 || type == 1)))
            << id;
    EXPECT_EQ(w->action(32)->isEnabled(),
              QFileInfo::exists(w->currentCollection()->logFilePath()));

    // A HUXCF6 collection shows its own properties and no conversion.
    for (int id : {35, 34, 25, 38, 346})
        EXPECT_TRUE(w->action(id)->isVisible()) << id;
    for (int id : {39, 36, 37})
        EXPECT_FALSE(w->action(id)->isVisible()) << id;
    EXPECT_EQ(w->statusBarLabel(2)->text(), QStringLiteral("RW"));
}

TEST_F(AppWindowTest, ReadOnlyCollectionOffersNoEditingOrImport)
{
    RMainWindow::setAvailabilityCheck(allAvailable);
    RMainWindow *w = windowWithCollection(RCollectionManager::ReadOnlyAccess);
    ASSERT_NE(w, nullptr);
    applyStatus(w, AppStatus::Ready);
    for (int id : {389, 392, 397, 393, 430, 431, 372, 22, 23, 24, 27, 28, 29, 35, 34, 25, 38,
                   61, 129, 125, 127, 128, 130, 131, 132, 123, 121, 124, 126, 133, 134, 122})
        EXPECT_FALSE(w->action(id)->isEnabled()) << id;
    // Looking and exporting stay.
    for (int id : {3, 21, 51, 153, 154, 165})
        EXPECT_TRUE(w->action(id)->isEnabled()) << id;
}

TEST_F(AppWindowTest, WorkingLeavesCancelAndTheStationLookups)
{
    RMainWindow::setAvailabilityCheck(allAvailable);
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    w->canvas()->setCurrentWindow(RCanvas::NoCurrentWindow);
    applyStatus(w, AppStatus::Working);
    QSet<int> expected = {367, 63, 359, 356, 350, 349, 346};
    expected |= alwaysEnabled();
    expectEnabled(w, expected, {501});
}

TEST_F(AppWindowTest, RepeatedWorkingAndCanvasMovesLeaveTheActionsAlone)
{
    RMainWindow::setAvailabilityCheck(allAvailable);
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    QAction *open = w->action(2);

    applyStatus(w, AppStatus::Working);
    ASSERT_FALSE(open->isEnabled());
    // A progress step that sets the same status again runs no rules.
    open->setEnabled(true);
    w->enableActionStatusChanged(AppStatus::Working);
    EXPECT_TRUE(open->isEnabled());
    applyStatus(w, AppStatus::Ready);
    EXPECT_TRUE(open->isEnabled());
    EXPECT_TRUE(w->action(3)->isEnabled());

    // Moving the canvas keeps the state from before.
    w->action(3)->setEnabled(false);
    applyStatus(w, AppStatus::MovingCanvas);
    EXPECT_FALSE(w->action(3)->isEnabled());
    EXPECT_TRUE(open->isEnabled());
    // A repeated Ready evaluates again.
    applyStatus(w, AppStatus::Ready);
    w->action(3)->setEnabled(false);
    applyStatus(w, AppStatus::Ready);
    EXPECT_TRUE(w->action(3)->isEnabled());
}

TEST_F(AppWindowTest, TheWindowUnderThePointerRelabelsAndEnables)
{
    RMainWindow::setAvailabilityCheck(allAvailable);
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    RCanvas *canvas = w->canvas();
    struct Case
    {
        int window;
        const char *saveText;
        const char *saveTip;
        const char *redrawTip;
    };
    const Case cases[] = {
        {0, "Save Map As", "Save the map in a PNG, GIF, JPG, TIFF or PostScript file.",
         "Redraw the map."},
        {-1, "Save Canvas As", "Save the canvas in a PNG, GIF, JPG, TIFF or PostScript file.",
         "Redraw the canvas."},
        {1, "Save Plot As", "Save the plot in a PNG, GIF, JPG, TIFF or PostScript file.",
         "Redraw the current plot."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        if (c.window > view->dataWindowCount())
            continue;
        canvas->setCurrentWindow(c.window);
        EXPECT_EQ(w->action(5)->text(), QLatin1String(c.saveText) + Ellipsis);
        EXPECT_EQ(w->action(5)->statusTip(), QLatin1String(c.saveTip));
        EXPECT_EQ(w->action(419)->statusTip(), QLatin1String(c.redrawTip));
        EXPECT_TRUE(w->action(419)->isEnabled());
        EXPECT_EQ(w->action(396)->isEnabled(), c.window == 0) << "station dots: map only";
        EXPECT_EQ(w->action(338)->isEnabled(), c.window >= 1 && view->isWindowReady(c.window));
        EXPECT_EQ(w->action(341)->isEnabled(), c.window == -1 && view->dataWindowCount() >= 1);
        EXPECT_EQ(w->action(64)->isEnabled(), w->action(65)->isEnabled());
        EXPECT_EQ(w->action(380)->isEnabled(), c.window >= 0) << "window properties";
        EXPECT_EQ(w->action(330)->isEnabled(), c.window >= 1);
    }
    // Statistics over the map needs no loaded data.
    canvas->setCurrentWindow(0);
    EXPECT_TRUE(w->action(414)->isEnabled());
    // The selection polygon can be exported once the station filter uses one.
    EXPECT_FALSE(w->action(395)->isEnabled());
    // A triangle in the middle of the map, in its projected coordinates.
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    view->mapWindow()->getAxisRange(&x0, &x1, &y0, &y1);
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, dx = (x1 - x0) / 4, dy = (y1 - y0) / 4;
    const double x[] = {cx - dx, cx + dx, cx, cx - dx};
    const double y[] = {cy - dy, cy - dy, cy + dy, cy + dy};
    ASSERT_NE(view->stationFilter(), nullptr);
    ASSERT_GT(view->stationFilter()->setPolygon(x, y, 4), 0);
    view->stationFilter()->updateActivityFlags();
    applyStatus(w, AppStatus::Ready);
    EXPECT_TRUE(w->action(395)->isEnabled());
    EXPECT_EQ(w->action(11)->isEnabled(), view->isWindowReady(0));

    // Layout mode: Delete goes to the data window under the pointer.
    AppStatus::instance().setStatus(AppStatus::LayoutEditing);
    EXPECT_TRUE(w->action(366)->isEnabled());
    EXPECT_TRUE(w->action(367)->isEnabled());
    EXPECT_TRUE(w->action(344)->isEnabled());
    EXPECT_FALSE(w->action(343)->isEnabled()) << "the map is no data window";
    EXPECT_FALSE(w->action(222)->isEnabled());
    if (view->dataWindowCount() >= 1) {
        canvas->setCurrentWindow(1);
        EXPECT_TRUE(w->action(343)->isEnabled());
        EXPECT_TRUE(w->action(342)->isEnabled());
    }
    AppStatus::instance().setStatus(AppStatus::Ready);
    EXPECT_FALSE(w->action(343)->isEnabled());
}

TEST_F(AppWindowTest, PickListKeysFollowTheCurrentStation)
{
    RMainWindow::setAvailabilityCheck(allAvailable);
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    view->setCurrentSelection(view->mapWindow()->stationPoints().stationId(0), 0, false);
    ASSERT_GE(view->currentStation(), 0);
    w->updatePickListActions();
    EXPECT_TRUE(w->action(221)->isEnabled());
    EXPECT_FALSE(w->action(222)->isEnabled());
    EXPECT_FALSE(w->action(223)->isEnabled());

    ASSERT_GT(view->pickListCommand(RView::AddToPickList), 0);
    w->updatePickListActions();
    EXPECT_FALSE(w->action(221)->isEnabled());
    EXPECT_TRUE(w->action(222)->isEnabled()) << "Delete removes the picked station";
    EXPECT_TRUE(w->action(223)->isEnabled());
    EXPECT_FALSE(w->action(264)->isEnabled());
    EXPECT_FALSE(w->action(343)->isEnabled());
}

// Z-Zoom zooms the colour bar of the window under the pointer: it is offered
// while the window colours its marks by Z, and not when the same Z variable
// is written out as numbers, drawn as sized dots or the bar is switched off.
TEST_F(AppWindowTest, ZZoomNeedsAWindowColouredByZ)
{
    RMainWindow::setAvailabilityCheck(allAvailable);
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    RDataWindow *dw = view->addDataWindow(nullptr, RDataWindow::SCATTER, 10.0, 3.0, 8.0, 3.0, 1, false,
                                          0, true, 2, false);
    ASSERT_NE(dw, nullptr);
    const int id = view->dataWindowCount();
    ASSERT_EQ(view->dataWindow(id), dw);
    struct Case
    {
        int plotMode;
        int colourBarTicks;
        bool zoom;
    };
    const Case cases[] = {{RDataWindow::ColoredDots, 1, true},
                          {RDataWindow::Numbers, 1, false},
                          {RDataWindow::SizedDots, 1, false},
                          {RDataWindow::ColoredDots, 0, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.plotMode * 10 + c.colourBarTicks);
        dw->setPlotMode(c.plotMode);
        int ticks = 1;
        double spacing = 0, longSpacing = 0;
        dw->getTicSettings(2, &ticks, &spacing, &longSpacing);
        dw->setTicSettings(2, c.colourBarTicks, spacing, longSpacing);
        view->updateView(-1, true);
        QApplication::processEvents();
        ASSERT_TRUE(view->isWindowReady(id));
        w->canvas()->setCurrentWindow(0);
        w->canvas()->setCurrentWindow(id);
        applyStatus(w, AppStatus::Ready);
        EXPECT_EQ(w->action(339)->isEnabled(), c.zoom);
        EXPECT_TRUE(w->action(388)->isEnabled()) << "sample dots only need the Z variable";
    }
}

TEST_F(AppWindowTest, CommandsNotBuiltStayDisabledAndSaySo)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    const QString notYet = QString::fromLatin1(RMainWindow::NotAvailableText);
    for (int status :
         {int(AppStatus::NoCollection), int(AppStatus::Ready), int(AppStatus::Working)}) {
        applyStatus(w, status);
        for (int id : RMainWindow::fixedActionIds()) {
            SCOPED_TRACE(id);
            QAction *a = w->action(id);
            if (RMainWindow::isActionAvailable(id)) {
                EXPECT_NE(a->statusTip(), notYet);
            } else {
                EXPECT_FALSE(a->isEnabled());
                EXPECT_EQ(a->statusTip(), notYet);
            }
        }
    }
    // Once a command is built its own tip comes back.
    RMainWindow::setAvailabilityCheck(allAvailable);
    applyStatus(w, AppStatus::Ready);
    EXPECT_EQ(w->action(3)->statusTip(),
              QStringLiteral("Closes the current collection or netCDF file."));
    EXPECT_TRUE(w->action(3)->isEnabled());
    EXPECT_EQ(w->action(28)->statusTip(),
              QStringLiteral("Deletes empty stations (no data for variable 2 and following) from "
                             "the collection."));
    // The hovered entry shows the tip in the status bar.
    RMainWindow::setAvailabilityCheck(nullptr);
    applyStatus(w, AppStatus::NoCollection);
    QAction *exitAction = w->action(10);
    if (!RMainWindow::isActionAvailable(10)) {
        exitAction->showStatusText(w);
        EXPECT_EQ(w->statusBar()->currentMessage(), notYet);
    }
}

} // namespace

} // namespace enabling_test
