// The collection manager's registry of open views and their tabs, and the
// closing and deleting of the current collection.

#include "managerdoubles.h"
#include "opsfixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace managertest;

namespace {

// Checks how the manager keeps its registry of views, picks the current one, and closes or deletes
// a collection. The views, the host and the view service are fakes that write down what they are
// asked to do, so many expectations compare a recorded sequence and not just an end state. The
// registry tests use invented paths and open no collection; the closing tests make a real one in a
// temporary directory. Where a list has to cover one step only, it is cleared just before that
// step.
class ManagerViewsTest : public ::testing::Test
{
protected:
    FakeView *makeView(const QString &name, const QString &folder = QStringLiteral("/v/"))
    {
        return new FakeView(&journal, folder + name + QStringLiteral(".xview"));
    }

    // Declared first and so destroyed last: the views hold its address, and one deleted as late as
    // the manager's destructor could still write to it.
    QStringList journal;
    FakeHost host;
    RCollectionManager manager{&host};
};

// The wanted key is compared with the tabs already there, whatever the folder: the second view
// becomes Profiles_(1), the third Profiles_(2). The document takes the key as its file name but
// keeps its own folder, so c.xview in /other/ ends as /other/Profiles_(2).xview.
TEST_F(ManagerViewsTest, KeysAreMadeUniqueAmongTheTabsAndNameTheDocument)
{
    FakeView *a = makeView(QStringLiteral("a"));
    EXPECT_EQ(manager.addView(a, QStringLiteral("Profiles")), a);
    FakeView *b = makeView(QStringLiteral("b"));
    manager.addView(b, QStringLiteral("Profiles"));
    FakeView *c = makeView(QStringLiteral("c"), QStringLiteral("/other/"));
    manager.addView(c, QStringLiteral("Profiles"));
    EXPECT_EQ(host.tabs, (QStringList{"Profiles", "Profiles_(1)", "Profiles_(2)"}));
    EXPECT_EQ(manager.viewKeys(), host.tabs);
    EXPECT_EQ(c->documentPath(), QStringLiteral("/other/Profiles_(2).xview"));
    EXPECT_EQ(manager.currentView(), c);
    EXPECT_EQ(manager.currentViewKey(), QStringLiteral("Profiles_(2)"));
    // Keys are case-sensitive; an empty name is taken unchanged.
    EXPECT_EQ(manager.makeUniqueViewKey(nullptr, QStringLiteral("profiles")), QStringLiteral("profiles"));
    EXPECT_EQ(manager.makeUniqueViewKey(nullptr, QString()), QString());
}

TEST_F(ManagerViewsTest, AddingClearsTheUnsavedFlagAndModifiedKeysFollowKeyOrder)
{
    FakeView *b = makeView(QStringLiteral("B"));
    FakeView *a = makeView(QStringLiteral("A"));
    FakeView *c = makeView(QStringLiteral("C"));
    b->modified = true;
    manager.addView(b, QStringLiteral("B"));
    manager.addView(a, QStringLiteral("A"));
    manager.addView(c, QStringLiteral("C"));
    EXPECT_FALSE(b->isModified());
    a->modified = b->modified = c->modified = true;
    EXPECT_EQ(manager.modifiedViewKeys(false), (QStringList{"A", "B", "C"}));
    // C was added last and is therefore current; passing true leaves the current view out of the
    // answer.
    EXPECT_EQ(manager.modifiedViewKeys(true), (QStringList{"A", "B"}));
}

TEST_F(ManagerViewsTest, SetCurrentViewOfUnknownKeyChangesNothing)
{
    FakeView *a = makeView(QStringLiteral("A"));
    manager.addView(a, QStringLiteral("A"));
    const int shown = host.shown.size();
    EXPECT_EQ(manager.setCurrentView(QStringLiteral("Z")), nullptr);
    EXPECT_EQ(manager.currentView(), a);
    // The current key again only updates the buttons.
    EXPECT_EQ(manager.setCurrentView(QStringLiteral("A")), a);
    EXPECT_EQ(host.shown.size(), shown);
    // This is the total since the fixture was made, so neither adding A nor asking for the unknown
    // Z has updated the buttons.
    EXPECT_EQ(host.buttonUpdates, 1);
}

TEST_F(ManagerViewsTest, ClosingTheCurrentViewMakesTheSmallestRemainingKeyCurrent)
{
    manager.addView(makeView(QStringLiteral("C")), QStringLiteral("C"));
    manager.addView(makeView(QStringLiteral("A")), QStringLiteral("A"));
    manager.addView(makeView(QStringLiteral("B")), QStringLiteral("B"));
    ASSERT_EQ(manager.currentViewKey(), QStringLiteral("B"));
    EXPECT_TRUE(manager.closeView(QStringLiteral("B")));
    // The smallest key wins, not the first tab: the tabs left are C and A in the order of adding,
    // yet A becomes current.
    EXPECT_EQ(manager.currentViewKey(), QStringLiteral("A"));
    EXPECT_EQ(host.tabs, (QStringList{"C", "A"}));
    EXPECT_TRUE(manager.closeView(QStringLiteral("A")));
    EXPECT_TRUE(manager.closeView(QStringLiteral("C")));
    EXPECT_EQ(manager.currentView(), nullptr);
    EXPECT_TRUE(manager.currentViewKey().isEmpty());
    // Closing a view also deletes it, so a pointer to it must not be used after closeView().
    EXPECT_EQ(journal, (QStringList{"deleted B", "deleted A", "deleted C"}));

    // A tab without a view goes, and the answer is false.
    host.tabs << QStringLiteral("orphan");
    EXPECT_FALSE(manager.closeView(QStringLiteral("orphan")));
    EXPECT_TRUE(host.tabs.isEmpty());
}

TEST_F(ManagerViewsTest, RenameViewKeyFollowsTheDocumentOnlyForItsOwnEntry)
{
    FakeView *a = makeView(QStringLiteral("A"));
    FakeView *b = makeView(QStringLiteral("B"));
    manager.addView(a, QStringLiteral("A"));
    manager.addView(b, QStringLiteral("B"));
    // The new key is taken from the document path, so the path has to change before the rename.
    a->path = QStringLiteral("/v/Saved.xview");
    manager.renameViewKey(a, QStringLiteral("B")); // the entry under B is another view
    EXPECT_EQ(manager.viewKeys(), (QStringList{"A", "B"}));
    manager.renameViewKey(a, QStringLiteral("A"));
    EXPECT_EQ(manager.viewKeys(), (QStringList{"B", "Saved"}));
    // The tab keeps its place and only its text changes, while the registry sorts by key: Saved is
    // first here but last among the keys.
    EXPECT_EQ(host.tabs, (QStringList{"Saved", "B"}));
    EXPECT_EQ(manager.view(QStringLiteral("Saved")), a);
}

TEST_F(ManagerViewsTest, RedrawAllViewsReturnsToTheCurrentViewAndTheQuietFlag)
{
    manager.addView(makeView(QStringLiteral("B")), QStringLiteral("B"));
    manager.addView(makeView(QStringLiteral("A")), QStringLiteral("A"));
    manager.setCurrentView(QStringLiteral("B"));
    host.quiet = false;
    host.shown.clear();
    journal.clear();
    manager.redrawAllViews(2, 1, 4, 7);
    EXPECT_EQ(journal, (QStringList{"redraw A 2 1 4", "redraw B 2 1 4"}));
    // Each view is made current for its redraw, in key order. The third entry is the return to B,
    // which was current before, and it is made even though B was also the last one drawn.
    EXPECT_EQ(host.shown, (QStringList{"A", "B", "B"}));
    EXPECT_EQ(manager.currentViewKey(), QStringLiteral("B"));
    EXPECT_FALSE(host.quiet);

    journal.clear();
    manager.onCanvasSizeChanged(640, 480);
    EXPECT_EQ(journal, (QStringList{"size A 640x480", "size B 640x480"}));
}

// --- Closing and deleting -------------------------------------------------------------

class ManagerCloseTest : public ::testing::Test
{
protected:
    // The view service has to be in place before a test opens the collection; without one the
    // collection opens with no tab, as the last test shows.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = opstest::pathOf(dir.path(), 102);
        ASSERT_TRUE(opstest::makeCollection(path, 102, 12));
        manager.setViewService(&views);
        host.user = dir.path() + QLatin1Char('/');
    }

    QTemporaryDir dir;
    QString path;
    FakeHost host;
    FakeViewService views;
    RCollectionManager manager{&host};
};

TEST_F(ManagerCloseTest, NonSilentCloseAsksForTheOtherModifiedViewsAndClosesInKeyOrder)
{
    ASSERT_TRUE(manager.openCollection(path, QStringLiteral("B"), 3));
    EXPECT_EQ(host.status, 2);
    auto *a = new FakeView(&views.journal, QStringLiteral("/v/A.xview"));
    auto *c = new FakeView(&views.journal, QStringLiteral("/v/C.xview"));
    manager.addView(a, QStringLiteral("A"));
    manager.addView(c, QStringLiteral("C"));
    manager.setCurrentView(QStringLiteral("B"));
    a->modified = c->modified = true;
    views.journal.clear();

    host.quiet = false;
    // Cancel has to leave all three tabs and the open collection as they were. The journal is not
    // cleared before the second attempt, so its single save of B also shows that the cancelled
    // close saved nothing.
    host.answers = {YesNoAnswer::Cancel};
    EXPECT_FALSE(manager.closeCollection(false, true));
    EXPECT_TRUE(manager.isCollectionOpen());
    ASSERT_EQ(host.count("question"), 1);
    EXPECT_EQ(host.events.back().title, QStringLiteral("Closing collection..."));
    EXPECT_EQ(host.events.back().text,
              QStringLiteral("2 view(s) have unsaved changes. Save now?\n\nA, C\n\nClick 'Yes' or 'No' "
                             "to save or not save the views. Click 'Cancel' to abort closing the "
                             "collection."));
    EXPECT_EQ(host.tabs.size(), 3);

    host.answers = {YesNoAnswer::Yes};
    EXPECT_TRUE(manager.closeCollection(false, true));
    // The current view is saved first. Then the views go in key order, and each of the modified
    // ones, A and C, is saved just before it is deleted.
    EXPECT_EQ(views.journal, (QStringList{"save B 1011", "save A 0000", "deleted A", "deleted B",
                                          "save C 0000", "deleted C"}));
    EXPECT_FALSE(manager.isCollectionOpen());
    EXPECT_EQ(manager.currentCollection(), nullptr);
    EXPECT_TRUE(host.tabs.isEmpty());
    EXPECT_EQ(host.status, 1);
    // The lock entry went with the collection.
    EXPECT_FALSE(HUXCollection::isInUse(path));
}

TEST_F(ManagerCloseTest, QuietCloseSavesNoOtherViewAndAViewKeyWithADotIsNotRemembered)
{
    ASSERT_TRUE(manager.openCollection(path, QStringLiteral(".hidden"), 3));
    auto *a = new FakeView(&views.journal, QStringLiteral("/v/A.xview"));
    manager.addView(a, QStringLiteral("A"));
    manager.setCurrentView(QStringLiteral(".hidden"));
    a->modified = true;
    views.journal.clear();
    host.status = 16; // working: the close leaves the status alone
    EXPECT_TRUE(manager.closeCollection(false, true));
    EXPECT_EQ(host.count("question"), 0);
    // The third digit is 0, where the save of view B in the test before had 1: the current view is
    // still saved but, its key having a dot, not remembered.
    EXPECT_EQ(views.journal.first(), QStringLiteral("save .hidden 1001"));
    EXPECT_FALSE(views.journal.contains(QStringLiteral("save A 0000")));
    EXPECT_EQ(host.status, 16);
    // Nothing to close.
    EXPECT_TRUE(manager.closeCollection(false, true));
}

TEST_F(ManagerCloseTest, DeleteRemovesTheFilesAndTheSideFolder)
{
    EXPECT_EQ(manager.deleteCollection(), HUX::NoErr); // no collection
    ASSERT_TRUE(manager.openCollection(path, QString(), 3));
    // Has to be read before the deletion, after which there is no current collection to ask.
    const QString side = manager.currentCollection()->dataDirectory();
    ASSERT_TRUE(QFileInfo::exists(side + QStringLiteral("metadata")));
    manager.currentView()->setModified(true);
    views.journal.clear();
    EXPECT_EQ(manager.deleteCollection(), HUX::NoErr);
    EXPECT_EQ(manager.currentCollection(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(side));
    // The view was not remembered (closing without remembering).
    EXPECT_EQ(views.journal.first(), QStringLiteral("save Default 1001"));
}

// No view service is set, which is why this test does without the closing fixture. The missing
// view is only logged, ahead of the success line, and does not stop the opening.
TEST(ManagerWithoutViewsTest, OpensWithoutAViewSaysSoAndStillCloses)
{
    QTemporaryDir dir;
    const QString path = opstest::pathOf(dir.path(), 102);
    ASSERT_TRUE(opstest::makeCollection(path, 102, 3));
    FakeHost host;
    RCollectionManager manager(&host);
    ASSERT_TRUE(manager.openCollection(path, QString(), 3));
    EXPECT_TRUE(manager.isCollectionOpen());
    EXPECT_TRUE(host.tabs.isEmpty());
    const QString display = QDir::toNativeSeparators(path);
    EXPECT_EQ(host.log, (QStringList{"INFO\tno view for " + display, "SUCCESS\tOpening " + display}));
    EXPECT_TRUE(manager.closeCollection(true, true));
    EXPECT_FALSE(HUXCollection::isInUse(path));
}

} // namespace
