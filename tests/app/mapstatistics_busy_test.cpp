// The map statistics command of the real main window: while the dialog sets
// up the map's histograms the status bar says so, and the message is gone
// when the dialog shows.

#include "viewwindow.h"

#include "../views/modaldriver.h"

#include "dlgmapstatistics.h"

#include <QStatusBar>

#include <gtest/gtest.h>

namespace mapstatistics_busy_test {

namespace {

using namespace viewwindow;
using modaltest::ModalDriver;

using MapStatisticsBusyTest = ViewWindowTest;

TEST_F(MapStatisticsBusyTest, SettingUpTheHistogramsIsShownUntilTheDialogIsUp)
{
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    w->canvas()->setCurrentWindow(0);
    QStringList messages;
    // The window outlives the test: the watcher goes with it.
    const QMetaObject::Connection watch = QObject::connect(
        w->statusBar(), &QStatusBar::messageChanged, [&messages](const QString &text) { messages << text; });
    QString shownWhileOpen = QStringLiteral("(not opened)");
    ModalDriver driver;
    driver.expect<DlgMapStatistics>([&](DlgMapStatistics *d) {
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

} // namespace

} // namespace mapstatistics_busy_test
