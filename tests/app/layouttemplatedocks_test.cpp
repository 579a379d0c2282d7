// The predefined window layouts of the View menu, loaded into the current
// view: the view takes the layout, is marked changed, and the docks list
// what the view holds afterwards, as they do after any load of a view.

#include "docksfixture.h"

#include "rdockwidget.h"
#include "risosurface.h"
#include "rviewdoc.h"

#include <QTableWidget>

namespace layouttemplatedocks_test {

namespace {

class LayoutTemplateDocksTest : public dockstest::DocksTest
{
};

TEST_F(LayoutTemplateDocksTest, ALoadedLayoutRebuildsTheDockTables)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    ASSERT_NE(view, nullptr);
    AppStatus::instance().setStatus(AppStatus::Ready);

    // One layout of each family: the map alone, station windows, sections,
    // isosurfaces.
    const struct {
        int id;
        int windows;
    } layouts[] = {{79, 0}, {81, 2}, {86, 1}, {93, 3}};
    for (const auto &layout : layouts) {
        SCOPED_TRACE(layout.id);
        RIsoSurface *iso = view->isoSurface();
        if (!iso || iso->ids().size() < 2)
            GTEST_SKIP() << "the view has fewer than two isosurface entries";
        RDockWidget *dock = w->dockWidget(RDockWidget::IsosurfaceDock);
        ASSERT_NE(dock, nullptr);
        dock->rebuildTable();
        const int before = dock->table()->rowCount();
        ASSERT_EQ(before, iso->ids().size());
        // An entry leaves the view's set while the dock still lists it.
        iso->remove(iso->ids().last());
        view->setModified(false);

        w->dispatchAction(layout.id);
        EXPECT_EQ(view->dataWindowCount(), layout.windows) << "the layout's data windows";
        EXPECT_TRUE(view->isModified()) << "the redraw marks the view";
        iso = view->isoSurface();
        ASSERT_NE(iso, nullptr);
        dock = w->dockWidget(RDockWidget::IsosurfaceDock);
        EXPECT_EQ(dock->table()->rowCount(), iso->ids().size());
        EXPECT_EQ(dock->table()->rowCount(), before - 1);
    }
}

} // namespace

} // namespace layouttemplatedocks_test
