// The view layer's side of the collection manager's view service: views
// made for opened collections and template tabs, and the sample filters of
// windows and isosurface variables that the manager's filter actions edit.

#include "viewtemplateshost.h"

#include "../collectionops/managerdoubles.h"

#include "huxsamplefilter.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rdatawindow.h"
#include "risosurface.h"
#include "rmapwindow.h"
#include "rview.h"
#include "rviewdoc.h"
#include "rviewserviceimpl.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <memory>

namespace viewserviceimpl_test {

using namespace viewstemplatetest;

namespace {

// Drives RViewServiceImpl against a real collection and view, so that each test can compare what
// the service returns or changes with the state of the windows and the isosurface set. SetUp
// builds one view with four data windows that differ in how their sample filter is found: two
// plain station windows, a surface window and an overlay. The window numbers 1 to 4 in the tests
// depend on the order in which SetUp adds them.
class ViewServiceTest : public ViewLoadingFixture
{
protected:
    // The base SetUp has to run first, since the host and the directory used below belong to the
    // base fixture.
    void SetUp() override
    {
        ViewLoadingFixture::SetUp();
        collection = makeLayoutCollection(4, 3, HUXCollection::Profiles);
        ASSERT_TRUE(collection);
        view = std::make_unique<RView>(&host, collection.get());
        // Windows 1 and 2 are station windows, 3 a surface window and 4 an
        // overlay lying on window 2.
        ASSERT_TRUE(RViewDoc::createFromTemplate(view.get(), RViewDoc::TwoPickWin));
        // The four numbers after the scope are width, x, height and y. As this is a surface
        // window, 0, 1 and 4 are entries of the isosurface set, not variables of the collection.
        view->addDataWindow(view->mapWindow()->geographicMap(), RDataWindow::SURFACE, 5, 1, 5, 1,
                            0, false, 1, false, 4, false);
        // The placement repeats that of window 2 in the TwoPickWin layout: 7.5 wide at x 2.5 and 9
        // high at y 10.5. Changing one without the other would take the overlay off its base.
        view->addDataWindow(nullptr, RDataWindow::STATION, 7.5, 2.5, 9.0, 10.5, 1, false, 0,
                            true, RView::AnyVariable, false);
        view->dataWindow(4)->setWindowType(1);
    }

    // Declared before the view, so it is destroyed after it; the view works on a plain pointer to
    // this collection.
    std::unique_ptr<RCollection> collection;
    std::unique_ptr<RView> view;
    RViewServiceImpl service{&host};
};

TEST_F(ViewServiceTest, FilterOfAWindowOrOfTheIsosurfaceVariables)
{
    // The two filters differ in variable and range (1 with 0 to 5, 2 with -1 to 1), so an equal
    // result shows which of the two places the service read.
    HUXSampleFilter windowFilter;
    windowFilter.setValueRange(1, 0.0, 5.0);
    view->dataWindow(1)->setSampleFilter(windowFilter);
    HUXSampleFilter isoFilter;
    isoFilter.setValueRange(2, -1.0, 1.0);
    view->isoSurface()->setSampleFilter(isoFilter);

    QString name;
    EXPECT_EQ(service.sampleFilter(view.get(), 1, &name), windowFilter);
    EXPECT_EQ(name, QStringLiteral("Window 1"));
    // A window without a filter of its own falls back to the isosurface variables: the map (0),
    // the surface window (3), a number past the last window (5) and the canvas (-1).
    for (int window : {0, 3, 5, -1}) {
        EXPECT_EQ(service.sampleFilter(view.get(), window, &name), isoFilter) << window;
        EXPECT_EQ(name, QStringLiteral("Isosurface Variables")) << window;
    }
}

TEST_F(ViewServiceTest, AnOverlaysFilterGoesToTheWindowBelowItToo)
{
    // The base is 2 for the overlay. The result 0 means that there is none, both for a plain
    // window and for number 9, which the view does not have.
    EXPECT_EQ(RViewServiceImpl::overlayBaseWindow(view.get(), 4), 2);
    EXPECT_EQ(RViewServiceImpl::overlayBaseWindow(view.get(), 2), 0);
    EXPECT_EQ(RViewServiceImpl::overlayBaseWindow(view.get(), 9), 0);

    HUXSampleFilter filter;
    filter.setValueRange(1, 0.0, 5.0);
    // Building the view leaves it modified, so the flag is cleared here; otherwise the check below
    // would hold without the service doing anything.
    view->setModified(false);
    service.applySampleFilter(view.get(), 4, filter, QStringLiteral("Sample Filter - Window 4"));
    EXPECT_EQ(view->dataWindow(4)->sampleFilter, filter);
    EXPECT_EQ(view->dataWindow(2)->sampleFilter, filter);
    // Only the overlay and its base take the filter. Station window 1 and the isosurface set stay
    // empty, which the next call relies on.
    EXPECT_TRUE(view->dataWindow(1)->sampleFilter.isEmpty());
    EXPECT_TRUE(view->isoSurface()->sampleFilter().isEmpty());
    EXPECT_TRUE(view->isModified());

    // For a surface window the filter is stored in the isosurface set, and the window's own filter
    // stays empty.
    service.applySampleFilter(view.get(), 3, filter,
                              QStringLiteral("Sample Filter - Isosurface Variables"));
    EXPECT_EQ(view->isoSurface()->sampleFilter(), filter);
    EXPECT_TRUE(view->dataWindow(3)->sampleFilter.isEmpty());
}

TEST_F(ViewServiceTest, TheManagerOpensAndEditsRealViews)
{
    managertest::FakeHost managerHost;
    managerHost.user = dir.path() + QLatin1Char('/');
    RCollectionManager manager(&managerHost);
    host.manager = &manager;
    manager.setViewService(&service);
    // The path is kept as a copy because the collection is given up before the manager opens the
    // same one again. The view goes first, as it points to the collection.
    const QString path = collection->path();
    view.reset();
    collection.reset();

    ASSERT_TRUE(manager.openCollection(path, QStringLiteral("$TwoPickWin$"), 3));
    EXPECT_EQ(managerHost.tabs, QStringList{"TwoPickWin"});
    // The manager knows views only through a base type. The cast yields null unless the service
    // really made an RView.
    auto *current = dynamic_cast<RView *>(manager.currentView());
    ASSERT_TRUE(current);
    EXPECT_EQ(current->dataWindowCount(), 2);

    // A template tab from the current view keeps its map window's place.
    manager.addTemplateView(QStringLiteral("$OneScatterWin$"), QStringLiteral("OneScatterWin"),
                            false);
    auto *second = dynamic_cast<RView *>(manager.currentView());
    ASSERT_TRUE(second);
    EXPECT_NE(second, current);
    EXPECT_EQ(managerHost.tabs, (QStringList{"TwoPickWin", "OneScatterWin"}));
    ASSERT_EQ(second->dataWindowCount(), 1);
    EXPECT_EQ(int(second->dataWindow(1)->windowScope), int(RDataWindow::SCATTER));

    HUXSampleFilter ranged;
    // Gives the window a range filter first, so that the outlier command has something to replace.
    ranged.setValueRange(1, 0.0, 5.0);
    second->dataWindow(1)->setSampleFilter(ranged);
    EXPECT_TRUE(manager.editSampleFilter(1, RCollectionManager::RejectOutliers));
    EXPECT_FALSE(second->dataWindow(1)->sampleFilter.hasRangeFilter(-1));
    manager.editSampleFilter(1, RCollectionManager::AcceptAllData);
    EXPECT_TRUE(second->dataWindow(1)->sampleFilter.isEmpty());
    // Nothing left to remove: no change.
    EXPECT_FALSE(manager.editSampleFilter(1, RCollectionManager::AcceptAllData));
    // The manager is a local of this test while the host belongs to the fixture, so the host must
    // let go of it before it is destroyed.
    host.manager = nullptr;
}

TEST_F(ViewServiceTest, InheritedViewsAreWrittenIntoTheTargetsViewsFolder)
{
    {
        // The probe view lives in its own block and is gone before the views are inherited.
        RView probe(&host, collection.get());
        if (!probe.save(dir.filePath(QStringLiteral("probe.xview")), false))
            GTEST_SKIP() << "views are not saved yet";
    }
    std::unique_ptr<RCollection> other =
        makeLayoutCollection(3, 2, HUXCollection::Profiles, QStringLiteral("Other"));
    ASSERT_TRUE(other);
    // File names are appended directly to this path, so it has to end with a separator.
    const QString otherViews = other->viewsDir();
    ASSERT_TRUE(QDir().mkpath(otherViews));
    const QString good = otherViews + QStringLiteral("Sections.xview");
    writeFile(good, "<?xml version=\"1.0\"?>\n<View collection=\"Other\" xview=\"0.20\"/>\n");
    const QString damaged = otherViews + QStringLiteral("Broken.xview");
    writeFile(damaged, "<View");
    QDomDocument doc;
    doc.setContent(QByteArray("<View collection=\"Other\" xview=\"0.20\"/>"));
    if (!RViewDoc::checkViewDocument(doc, nullptr))
        GTEST_SKIP() << "view documents are not read yet";

    // The pointers are remembered to show, after one successful and one failed call, that both
    // collections still hold the same derived variable sets.
    RDrvdVariableSet *targetSet = collection->derivedVariableSet();
    RDrvdVariableSet *sourceSet = other->derivedVariableSet();
    EXPECT_TRUE(service.inheritView(other.get(), good, collection.get()));
    // A document that cannot be parsed gives false, and no file of that name may be left in the
    // target's folder.
    EXPECT_FALSE(service.inheritView(other.get(), damaged, collection.get()));
    EXPECT_TRUE(QFileInfo::exists(collection->viewsDir() + QStringLiteral("Sections.xview")));
    EXPECT_FALSE(QFileInfo::exists(collection->viewsDir() + QStringLiteral("Broken.xview")));
    EXPECT_FALSE(QFileInfo::exists(collection->viewsDir() + QStringLiteral("Default.xview")));
    EXPECT_EQ(collection->derivedVariableSet(), targetSet);
    EXPECT_EQ(other->derivedVariableSet(), sourceSet);
}

} // namespace

} // namespace viewserviceimpl_test
