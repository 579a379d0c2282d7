// The statistics command of the real main window, for the map and for a
// data window: while the dialog sets up the histograms the status bar says
// so, and the message is gone when the dialog shows.

#include "viewwindow.h"

#include "../views/modaldriver.h"

#include "dlgmapstatistics.h"
#include "dlgstatistics.h"
#include "rcanvas.h"
#include "rdatawindow.h"
#include "rview.h"

#include <QStatusBar>

#include <gtest/gtest.h>

namespace mapstatistics_busy_test {

namespace {

using namespace viewwindow;
using modaltest::ModalDriver;

using MapStatisticsBusyTest = ViewWindowTest;

// Opens the statistics of the current window (action 414) as Dialog, closed
// at once: the status bar said the histograms were being set up, and said
// nothing more once the dialog was up.
template <class Dialog>
void expectSettingUpShownUntilTheDialogIsUp(RMainWindow *w)
{
    QStringList messages;
    // The window outlives the test: the watcher goes with it.
    const QMetaObject::Connection watch = QObject::connect(
        w->statusBar(), &QStatusBar::messageChanged, [&messages](const QString &text) { messages << text; });
    QString shownWhileOpen = QStringLiteral("(not opened)");
    ModalDriver driver;
    driver.expect<Dialog>([&](Dialog *d) {
        shownWhileOpen = w->statusBar()->currentMessage();
        d->reject();
    });
    w->dispatchAction(414);
    QObject::disconnect(watch);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    EXPECT_TRUE(messages.contains(QStringLiteral("Setting up histograms.  Please wait ...")))
        << qPrintable(messages.join('|'));
    EXPECT_TRUE(shownWhileOpen.isEmpty()) << qPrintable(shownWhileOpen);
}

TEST_F(MapStatisticsBusyTest, SettingUpTheHistogramsIsShownUntilTheDialogIsUp)
{
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    w->canvas()->setCurrentWindow(0);
    expectSettingUpShownUntilTheDialogIsUp<DlgMapStatistics>(w);
}

TEST_F(MapStatisticsBusyTest, AWindowsStatisticsSayTheyAreSettingUpTheHistogramsToo)
{
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    // Temperature against depth of every station on the map.
    RDataWindow *window = view->addDataWindow(nullptr, RDataWindow::SCATTER, 6, 1, 8, 1, 1, false, 0,
                                              true, HUX::MissingInt, false);
    ASSERT_NE(window, nullptr);
    view->paintWindows(0);
    window->markForRedraw(0);
    view->updateView(-1, true);
    ASSERT_GE(window->estimator.count, 1);
    w->canvas()->setCurrentWindow(view->windowCount(RDataWindow::AnyScope));
    expectSettingUpShownUntilTheDialogIsUp<DlgStatistics>(w);
}

} // namespace

} // namespace mapstatistics_busy_test
