// The station filter reached from the main window's menu: the modeless
// dialog over the current view, and the view's undo step after OK. Quiet
// runs open nothing.

#include "viewwindow.h"

#include "dlgstationfilter.h"
#include "rstationfilter.h"
#include "rviewhistory.h"

#include <QAction>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>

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

} // namespace
