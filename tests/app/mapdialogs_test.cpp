// Set Ranges, Isopycnals and the station map properties through the main
// window's commands on the 20-station collection: what each records in the
// view's history and when the isopycnal command is offered.

#include "viewwindow.h"

#include "../views/modaldriver.h"

#include "dlgaxisranges.h"
#include "dlgmapproperties.h"
#include "dlgsetisopycnals.h"
#include "rcanvas.h"
#include "rdatawindow.h"
#include "rviewhistory.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>

namespace mapdialogs_test {

namespace {

using namespace viewwindow;
using modaltest::ModalDriver;

using MapDialogsTest = ViewWindowTest;

TEST_F(MapDialogsTest, SetRangesRecordsOneStepOnlyAfterAChange)
{
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    w->dispatchAction(84);
    RView *view = w->currentView();
    ASSERT_GE(view->dataWindowCount(), 2);
    w->canvas()->setCurrentWindow(2);
    const int steps = view->history()->undoCount();
    {
        // An untouched OK is no step.
        ModalDriver driver;
        driver.expect<DlgAxisRanges>([](DlgAxisRanges *d) { d->accept(); });
        w->dispatchAction(337);
        EXPECT_EQ(driver.pending(), 0);
    }
    EXPECT_EQ(view->history()->undoCount(), steps);
    double lo = 0, hi = 0;
    view->dataWindow(2)->axisFullRange(0, &lo, &hi);
    {
        ModalDriver driver;
        driver.expect<DlgAxisRanges>([&](DlgAxisRanges *d) {
            d->leXMax->setText(QString::number(lo + (hi - lo) / 2, 'g', 12));
            d->accept();
        });
        w->dispatchAction(337);
        EXPECT_EQ(driver.pending(), 0);
    }
    EXPECT_EQ(view->history()->undoCount(), steps + 1);
    ASSERT_FALSE(view->history()->undoLabels().isEmpty());
    EXPECT_EQ(view->history()->undoLabels().first(), QStringLiteral("Edit Axis Ranges Window 2"));
}

// The windows of the layout show no potential temperature on Y: no
// isopycnal lines can be drawn, and the command is not offered.
TEST_F(MapDialogsTest, IsopycnalsAreOfferedOnlyForTSWindows)
{
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    w->dispatchAction(84);
    w->canvas()->setCurrentWindow(1);
    w->enableActionStatusChanged();
    QAction *isopycnals = w->action(406);
    ASSERT_NE(isopycnals, nullptr);
    EXPECT_FALSE(w->currentView()->dataWindow(1)->isTSPlot());
    EXPECT_FALSE(isopycnals->isEnabled());
}

// An accepted isopycnal edit is a step of the view, so that it can be
// undone and is saved with the view; on the station map nothing opens.
TEST_F(MapDialogsTest, IsopycnalEditsAreRecorded)
{
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    w->dispatchAction(84);
    RView *view = w->currentView();
    const int steps = view->history()->undoCount();
    {
        ModalDriver driver;
        w->canvas()->setCurrentWindow(0);
        w->dispatchAction(406);
        EXPECT_EQ(driver.unexpected(), 0);
    }
    w->canvas()->setCurrentWindow(1);
    {
        ModalDriver driver;
        driver.expect<DlgSetIsopycnals>([](DlgSetIsopycnals *d) { d->accept(); });
        w->dispatchAction(406);
        EXPECT_EQ(driver.pending(), 0);
    }
    EXPECT_EQ(view->history()->undoCount(), steps);
    view->setModified(false);
    {
        ModalDriver driver;
        driver.expect<DlgSetIsopycnals>([](DlgSetIsopycnals *d) {
            d->cbDoDraw->setChecked(!d->cbDoDraw->isChecked());
            d->accept();
        });
        w->dispatchAction(406);
        EXPECT_EQ(driver.pending(), 0);
    }
    ASSERT_EQ(view->history()->undoCount(), steps + 1);
    EXPECT_EQ(view->history()->undoLabels().first(), QStringLiteral("Edit Isopycnals Window 1"));
    EXPECT_TRUE(view->isModified());
}

TEST_F(MapDialogsTest, MapPropertiesRecordTheirStep)
{
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    const int steps = view->history()->undoCount();
    {
        ModalDriver driver;
        driver.expect<DlgMapProperties>([](DlgMapProperties *d) {
            d->SpinBox1->setValue(d->SpinBox1->value() + 5);
            d->reject();
        });
        w->dispatchAction(700);
        EXPECT_EQ(driver.pending(), 0);
    }
    EXPECT_EQ(view->history()->undoCount(), steps);
    {
        ModalDriver driver;
        driver.expect<DlgMapProperties>([](DlgMapProperties *d) {
            d->SpinBox1->setValue(d->SpinBox1->value() + 5);
            d->accept();
        });
        w->dispatchAction(700);
        EXPECT_EQ(driver.pending(), 0);
    }
    ASSERT_EQ(view->history()->undoCount(), steps + 1);
    EXPECT_EQ(view->history()->undoLabels().first(), QStringLiteral("Edit Map Properties"));
}

} // namespace

} // namespace mapdialogs_test
