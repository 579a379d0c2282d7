// A data window whose values cannot be held, on an offscreen main window
// with the 20-station collection: the inventory is made to promise more
// samples than a window can load, and the redraw tells the user so in a
// warning box (none in batch mode), leaving the window blank.

#include "viewwindow.h"

#include "../views/modaldriver.h"

#include "huxcollectioninventory.h"
#include "pcollectioninventory.h"
#include "rcollectioninventory.h"
#include "rdatawindow.h"

#include <QMessageBox>

namespace loadfailure_test {

namespace {

using namespace viewwindow;

using LoadFailureTest = ViewWindowTest;

// More than a window holds, as the first station's sample count.
constexpr int HugeSampleCount = 150000000;

TEST_F(LoadFailureTest, TooManyValuesWarnAndLeaveTheWindowBlank)
{
    for (bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "batch mode" : "interactive");
        RMainWindow *w = openWindow(quiet);
        ASSERT_NE(w, nullptr);
        RView *view = w->currentView();
        RDataWindow *window = addScatterWindow(w);
        ASSERT_NE(window, nullptr);
        ASSERT_GT(window->estimator.count, 0);

        const QVector<int> ids = listed(w).stationIds;
        ASSERT_TRUE(ids.contains(0));
        long long expected = 0;
        for (int id : ids)
            expected += id == 0 ? HugeSampleCount : samplesOf(id);
        PCollectionInventory *record = w->currentCollection()->inventory()->record();
        ASSERT_NE(record, nullptr);
        const int kept = record->sampleCounts[0];
        record->sampleCounts[0] = HugeSampleCount;

        modaltest::ModalDriver driver;
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        if (!quiet)
            driver.expect<QMessageBox>([&](QMessageBox *box) {
                title = box->windowTitle();
                text = box->text();
                icon = box->icon();
                box->accept();
            });
        window->markForRedraw(0);
        view->updateView(-1, true);
        QApplication::processEvents();
        record->sampleCounts[0] = kept;

        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0);
        if (!quiet) {
            EXPECT_EQ(title, QStringLiteral("Data Window"));
            EXPECT_EQ(text, QStringLiteral("Out of memory!\n\nFailed to load %1 data values. "
                                           "Window will remain blank.")
                                .arg(expected));
            EXPECT_EQ(icon, QMessageBox::Warning);
        }
        EXPECT_EQ(window->estimator.count, 0);
    }
}

} // namespace

} // namespace loadfailure_test
