// The station and sample filters reached from the main window's menu: the
// modeless station filter over the current view, the sample filter of the
// current data window, and the view's undo steps after OK. Quiet runs open
// nothing.

#include "viewwindow.h"

#include "../views/modaldriver.h"

#include "dlgsamplefilter.h"
#include "dlgstationfilter.h"
#include "rdatawindow.h"
#include "rstationfilter.h"
#include "rviewhistory.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace filters_test {

namespace {

using namespace viewwindow;
using FiltersTest = ViewWindowTest;

DlgStationFilter *shownStationFilter()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<DlgStationFilter *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

TEST_F(FiltersTest, StationFilterOpensModelessOverTheViewAndRecordsOk)
{
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    ASSERT_TRUE(w->action(51)->isEnabled());
    const int undoSteps = view->history()->undoCount();

    w->dispatchAction(51);
    QPointer<DlgStationFilter> d = shownStationFilter();
    ASSERT_FALSE(d.isNull());
    EXPECT_FALSE(d->isModal());
    EXPECT_EQ(d->parentWidget(), w);
    EXPECT_TRUE(d->form().zoomDomain->isEnabled()) << "map interaction";
    d->form().invertCheckBox->setChecked(true);
    d->accept();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
    EXPECT_TRUE(view->stationFilter()->isInverting());
    ASSERT_EQ(view->history()->undoCount(), undoSteps + 1);
    EXPECT_EQ(view->history()->undoLabels().last(), QStringLiteral("Edit Station Filter"));

    w->setQuiet(true);
    w->dispatchAction(51);
    EXPECT_EQ(shownStationFilter(), nullptr);
}

// Customize Settings of the sample filter: OK with a range records the
// window's undo step; Cancel leaves the window's filter and the history.
TEST_F(FiltersTest, SampleFilterOfTheCurrentWindowIsUndoable)
{
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    ASSERT_GE(view->dataWindowCount(), 1);
    w->canvas()->setCurrentWindow(1);
    const int undoSteps = view->history()->undoCount();

    modaltest::ModalDriver driver;
    QString title;
    driver.expect<DlgSampleFilter>([&title](DlgSampleFilter *d) {
        title = d->windowTitle();
        d->cbVariables1->setCurrentIndex(1);
        d->rangeLower->setText(QStringLiteral("6"));
        d->accept();
    });
    w->dispatchAction(RCollectionManager::CustomizeSampleFilter);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    EXPECT_EQ(title, QStringLiteral("Sample Filter - Window 1"));
    EXPECT_TRUE(view->dataWindow(1)->sampleFilter.hasRangeFilter(1));
    ASSERT_EQ(view->history()->undoCount(), undoSteps + 1);
    EXPECT_EQ(view->history()->undoLabels().last(), QStringLiteral("Edit Sample Filter - Window 1"));

    // The redraw forgot the window under the pointer.
    w->canvas()->setCurrentWindow(1);
    driver.expect<DlgSampleFilter>([](DlgSampleFilter *d) {
        d->rangeLower->setText(QStringLiteral("8"));
        d->reject();
    });
    w->dispatchAction(RCollectionManager::CustomizeSampleFilter);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    EXPECT_EQ(view->dataWindow(1)->sampleFilter.valueRange(1).first, 6.0);
    EXPECT_EQ(view->history()->undoCount(), undoSteps + 1);
}

} // namespace

} // namespace filters_test
