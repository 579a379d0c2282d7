// Undo and redo from the dispatcher put the dock tables together again:
// a step back can bring back an isosurface variable that the dock no
// longer lists.

#include "docksfixture.h"

#include "rdockwidget.h"
#include "risosurface.h"
#include "rview.h"

#include <QTableWidget>

namespace undodocks_test {

namespace {

class UndoDocksTest : public dockstest::DocksTest
{
};

TEST_F(UndoDocksTest, UndoAndRedoRebuildTheIsosurfaceDock)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    RIsoSurface *iso = view->isoSurface();
    if (!iso || iso->count() < 2)
        GTEST_SKIP() << "the view has fewer than two isosurface variables";
    RDockWidget *dock = w->dockWidget(RDockWidget::IsosurfaceDock);
    ASSERT_NE(dock, nullptr);
    const int rows = dock->table()->rowCount();
    ASSERT_GT(rows, 1);

    // As the isosurface dialog does: change the set, record, rebuild.
    iso->remove(iso->ids().last());
    view->recordChange(QStringLiteral("Edit Isosurface Variable(s)"));
    dock->rebuildTable();
    ASSERT_EQ(dock->table()->rowCount(), rows - 1);

    w->dispatchAction(801);
    EXPECT_EQ(view->isoSurfaceVariableCount(), rows);
    EXPECT_EQ(w->dockWidget(RDockWidget::IsosurfaceDock)->table()->rowCount(), rows);

    w->dispatchAction(830);
    EXPECT_EQ(view->isoSurfaceVariableCount(), rows - 1);
    EXPECT_EQ(w->dockWidget(RDockWidget::IsosurfaceDock)->table()->rowCount(), rows - 1);
}

} // namespace

} // namespace undodocks_test
