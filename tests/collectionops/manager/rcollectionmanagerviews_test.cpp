// The collection manager's view commands: loading views into tabs,
// building a layout from the current view, saving the current view under
// its own or another name, inheriting the views of another collection and
// the sample-filter actions of a window.

#include "managerdoubles.h"
#include "opsfixture.h"

#include "fileutils.h"
#include "huxvariable.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace managertest;

namespace {

class ManagerViewCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = opstest::pathOf(dir.path(), 102);
        ASSERT_TRUE(opstest::makeCollection(path, 102, 8));
        host.user = dir.path() + QLatin1Char('/');
        manager.setViewService(&views);
        QCoreApplication::setApplicationName(QStringLiteral("Tidescope"));
        ASSERT_TRUE(manager.openCollection(path, QStringLiteral("First"), 3));
        viewsFolder = manager.currentCollection()->viewsDir();
        host.quiet = false;
    }

    int count(const QString &prefix) const
    {
        int n = 0;
        for (const QString &line : views.journal)
            n += line.startsWith(prefix);
        return n;
    }

    QTemporaryDir dir;
    QString path;
    QString viewsFolder;
    FakeHost host;
    FakeViewService views;
    RCollectionManager manager{&host};
};

TEST_F(ManagerViewCommandsTest, LoadingViewsGivesOneUniqueTabPerFile)
{
    const QString a = viewsFolder + QStringLiteral("a.xview");
    host.fileLists.push_back({a});
    host.fileLists.push_back({a, viewsFolder + QStringLiteral("b.cfg")});
    manager.loadViews();
    manager.loadViews();
    EXPECT_EQ(host.tabs, (QStringList{"First", "a", "a_(1)", "b"}));
    EXPECT_EQ(manager.currentViewKey(), QStringLiteral("b"));
    EXPECT_EQ(views.requested, (QStringList{"First", a, a, viewsFolder + "b.cfg"}));
    ASSERT_EQ(host.count(QStringLiteral("files")), 2);
    EXPECT_EQ(host.events.back().title, QStringLiteral("Select View(s)"));
    EXPECT_EQ(host.events.back().text, QStringLiteral("HUX Views (*.xview *.cfg)|") + viewsFolder);

    // A cancelled dialog changes nothing; in quiet mode there is none.
    manager.loadViews();
    EXPECT_EQ(host.tabs.size(), 4);
    host.quiet = true;
    host.fileLists.push_back({a});
    manager.loadViews();
    EXPECT_EQ(host.tabs.size(), 4);
    EXPECT_EQ(host.count(QStringLiteral("files")), 3);
}

TEST_F(ManagerViewCommandsTest, FilesNamedLikeALayoutAreBuiltFromTheCurrentView)
{
    views.templateIds.insert(QStringLiteral("TwoPickWin"), 2);
    host.fileLists.push_back({viewsFolder + QStringLiteral("TwoPickWin.xview")});
    manager.loadViews();
    EXPECT_EQ(views.requested.last(), QStringLiteral("template 2 of First"));
    EXPECT_EQ(manager.currentViewKey(), QStringLiteral("TwoPickWin"));
}

TEST_F(ManagerViewCommandsTest, TemplateViewsComeFromTheCurrentViewUnlessAFileIsAsked)
{
    views.templateIds.insert(QStringLiteral("$SixPickWin$"), 3);
    RManagedView *made = manager.addTemplateView(QStringLiteral("$SixPickWin$"),
                                                 QStringLiteral("SixPickWin"), false);
    EXPECT_EQ(made, manager.currentView());
    EXPECT_EQ(views.requested.last(), QStringLiteral("template 3 of First"));
    EXPECT_EQ(manager.currentViewKey(), QStringLiteral("SixPickWin"));

    manager.addTemplateView(QStringLiteral("$SixPickWin$"), QStringLiteral("SixPickWin"), true);
    EXPECT_EQ(views.requested.last(), QStringLiteral("$SixPickWin$"));
    EXPECT_EQ(manager.currentViewKey(), QStringLiteral("SixPickWin_(1)"));

    // An unknown name is a view file.
    manager.addTemplateView(QStringLiteral("Other.xview"), QStringLiteral("Other"), false);
    EXPECT_EQ(views.requested.last(), QStringLiteral("Other.xview"));
}

TEST_F(ManagerViewCommandsTest, SaveAsANewNameMovesTheKeyAndTab)
{
    manager.currentView()->setModified(true);
    host.status = 2;
    QString target = viewsFolder + QStringLiteral("Renamed");
    EXPECT_TRUE(manager.saveCurrentView(target));
    EXPECT_EQ(target, viewsFolder + QStringLiteral("Renamed.xview"));
    EXPECT_EQ(views.journal.last(), QStringLiteral("write ") + target + QStringLiteral(" 1"));
    EXPECT_FALSE(manager.currentView()->isModified());
    EXPECT_EQ(manager.currentViewKey(), QStringLiteral("Renamed"));
    EXPECT_EQ(host.tabs, QStringList{"Renamed"});
    EXPECT_EQ(manager.viewKeys(), QStringList{"Renamed"});
    EXPECT_EQ(host.status, 2);
}

TEST_F(ManagerViewCommandsTest, AFailedSaveKeepsTheChangesKeyAndTab)
{
    manager.currentView()->setModified(true);
    views.failWrites = true;
    host.quiet = false;
    QString target = viewsFolder + QStringLiteral("Renamed.xview");
    EXPECT_FALSE(manager.saveCurrentView(target));
    EXPECT_TRUE(manager.currentView()->isModified());
    EXPECT_EQ(manager.currentViewKey(), QStringLiteral("First"));
    EXPECT_EQ(host.tabs, QStringList{"First"});
    EXPECT_EQ(host.count(QStringLiteral("message")), 1);
}

TEST_F(ManagerViewCommandsTest, SavingUnderTheNameOfAnotherOpenViewKeepsBothViews)
{
    host.fileLists.push_back({viewsFolder + QStringLiteral("Other.xview")});
    manager.loadViews();
    RManagedView *other = manager.view(QStringLiteral("Other"));
    ASSERT_TRUE(manager.setCurrentView(QStringLiteral("First")));
    QString target = viewsFolder + QStringLiteral("Other.xview");
    EXPECT_TRUE(manager.saveCurrentView(target));
    EXPECT_EQ(manager.view(QStringLiteral("Other")), other);
    EXPECT_EQ(manager.currentViewKey(), QStringLiteral("First"));
    EXPECT_EQ(host.tabs, (QStringList{"First", "Other"}));
    EXPECT_EQ(count(QStringLiteral("deleted")), 0);
}

TEST_F(ManagerViewCommandsTest, InheritingCountsOnlyTheViewsWritten)
{
    const QString otherPath = opstest::pathOf(dir.path(), 102, QStringLiteral("Other"));
    ASSERT_TRUE(opstest::makeCollection(otherPath, 102, 3));
    RCollection probe(otherPath, QString());
    ASSERT_EQ(probe.open(1, QString()), HUX::CollReadOnly);
    const QString otherViews = probe.viewsDir();
    probe.close();

    host.quiet = false;
    host.fileLists.push_back(
        {otherViews + "p.xview", otherViews + "q.xview", otherViews + "r.xview"});
    views.refusedFiles = QStringList{"q.xview"};
    EXPECT_EQ(manager.inheritViews(otherPath), 2);
    EXPECT_EQ(count(QStringLiteral("inherit ")), 3);
    EXPECT_EQ(views.journal.last(),
              QStringLiteral("inherit r.xview from %1 into %2")
                  .arg(QFileInfo(otherPath).fileName(), QFileInfo(path).fileName()));
    ASSERT_EQ(host.count(QStringLiteral("message")), 1);
    const Event &message = host.events.back();
    EXPECT_EQ(message.title, QStringLiteral("Inherit View Files..."));
    EXPECT_EQ(message.text, QStringLiteral("2 of 3 selected view files inherited from|")
                                + shortenPath(otherPath, 90, true));
    const Event &dialog = host.events[host.events.size() - 2];
    EXPECT_EQ(dialog.title, QStringLiteral("Select View File(s)"));
    EXPECT_EQ(dialog.text, QStringLiteral("HUX Views (*.xview)|") + otherViews);
    // The written views are not opened.
    EXPECT_EQ(host.tabs, QStringList{"First"});

    views.refusedFiles.clear();
    host.fileLists.push_back({otherViews + "p.xview"});
    EXPECT_EQ(manager.inheritViews(otherPath), 1);
    EXPECT_EQ(host.events.back().text.section(QLatin1Char('|'), 0, 0),
              QStringLiteral("All 1 selected view files inherited from"));
}

TEST_F(ManagerViewCommandsTest, InheritingFromNothingReadableWritesNothing)
{
    host.quiet = false;
    EXPECT_EQ(manager.inheritViews(dir.filePath(QStringLiteral("Missing.hux"))), 0);
    EXPECT_EQ(host.count(QStringLiteral("files")), 0);
    // Nothing chosen: no message.
    const QString otherPath = opstest::pathOf(dir.path(), 102, QStringLiteral("Other"));
    ASSERT_TRUE(opstest::makeCollection(otherPath, 102, 3));
    EXPECT_EQ(manager.inheritViews(otherPath), 0);
    EXPECT_EQ(host.count(QStringLiteral("message")), 0);
}

TEST_F(ManagerViewCommandsTest, SampleFilterActions)
{
    const int v = 1; // a data variable of the fixture
    views.filter.setValueRange(v, 0.0, 10.0);
    views.filter.setWildcards(v, {QStringLiteral("A*")});

    // Accept All Data removes every criterion.
    EXPECT_TRUE(manager.editSampleFilter(2, RCollectionManager::AcceptAllData));
    EXPECT_TRUE(views.applied.isEmpty());
    EXPECT_EQ(views.journal.last(), QStringLiteral("filter 2 Sample Filter - Window 2"));

    // Reject Outliers drops the ranges and patterns as well.
    EXPECT_TRUE(manager.editSampleFilter(0, RCollectionManager::RejectOutliers));
    EXPECT_FALSE(views.applied.hasRangeFilter(-1));
    EXPECT_FALSE(views.applied.hasWildcardFilter(-1));
    EXPECT_EQ(views.journal.last(),
              QStringLiteral("filter 0 Sample Filter - Isosurface Variables"));

    // Nothing to remove, a cancelled dialog or an unknown action: no change.
    views.filter = HUXSampleFilter();
    const int applied = count(QStringLiteral("filter "));
    EXPECT_FALSE(manager.editSampleFilter(1, RCollectionManager::AcceptAllData));
    EXPECT_FALSE(manager.editSampleFilter(1, RCollectionManager::CustomizeSampleFilter));
    EXPECT_FALSE(manager.editSampleFilter(1, 66));
    EXPECT_EQ(count(QStringLiteral("filter ")), applied);
    EXPECT_EQ(host.events.back().title, QStringLiteral("Sample Filter - Window 1"));

    // An accepted dialog counts as a change and its filter is applied.
    host.acceptFilterDialog = true;
    host.dialogFilter.setValueRange(v, -1.0, 1.0);
    EXPECT_TRUE(manager.editSampleFilter(1, RCollectionManager::CustomizeSampleFilter));
    EXPECT_TRUE(views.applied.hasRangeFilter(v));

    // No dialog in quiet mode.
    host.quiet = true;
    const int dialogs = host.count(QStringLiteral("samplefilter"));
    EXPECT_FALSE(manager.editSampleFilter(1, RCollectionManager::CustomizeSampleFilter));
    EXPECT_EQ(host.count(QStringLiteral("samplefilter")), dialogs);
}

} // namespace
