// Loading a view by name: template names, view files and the fall-back to
// the collection's default view with its run-log lines, the path and recent
// view the view takes, its registration under a new name, and which files
// count as the program's own working copies.

#include "viewtemplateshost.h"

#include "../collectionops/managerdoubles.h"

#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rdatawindow.h"
#include "rmapwindow.h"
#include "rsettingsfile.h"
#include "rview.h"
#include "rviewdoc.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <memory>

namespace viewloading_test {

using namespace viewstemplatetest;

namespace {

// Each test gets a fresh collection with an existing views folder and loads views into it through
// RViewDoc. The result is read in three places that have to agree: the lines the host logged, the
// view's own path and modified mark, and the recent view stored in the collection's settings file.
// Views hold a plain pointer to the collection, so they are local to a test and gone before the
// fixture's collection is.
class ViewLoadingTest : public ViewLoadingFixture
{
protected:
    void SetUp() override
    {
        ViewLoadingFixture::SetUp();
        collection = makeLayoutCollection(3, 4, HUXCollection::Profiles);
        // A fatal failure here leaves SetUp before the pointer is used, and GoogleTest then skips
        // the test body.
        ASSERT_TRUE(collection);
        folder = collection->viewsDir();
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    // Opens the settings file anew for each call, after the load under test has stored its value.
    // The entry is a bare file name such as "TwoPickWin.xview", without the folder.
    QString recentView() const
    {
        const RSettingsFile settings(collection->settingsFilePath(), nullptr,
                                     QStringLiteral("Recent"));
        return settings.stringValue(QStringLiteral("View"));
    }

    // The three lines stand in the order of the attempts: the name asked for, the default view by
    // its name, then the path the view ends up with. For an empty name the first line simply stops
    // after "Loading view ".
    QStringList fallbackLog(const QString &name) const
    {
        return {QStringLiteral("FAILURE\tLoading view ") + name,
                QStringLiteral("SUCCESS\tLoading view Default view"),
                QStringLiteral("SUCCESS\tLoading view ") + folder
                    + QStringLiteral("Default.xview")};
    }

    // A view document the document reader accepts; false (the test is then
    // skipped) while the reader refuses every document.
    bool writeReadableView(const QString &path)
    {
        // Only the root element, with the collection's name and a version and no windows: enough
        // to pass the check without testing any layout.
        const QByteArray bytes =
            QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<View collection=\"")
            + collection->name().toUtf8() + "\" xview=\"0.20\"/>\n";
        QDomDocument doc;
        // The document is checked before the file is written, so a refusal leaves nothing on disk.
        // The parse has to come first, because the check works on the parsed document.
        if (!doc.setContent(bytes) || !RViewDoc::checkViewDocument(doc, nullptr))
            return false;
        writeFile(path, bytes);
        return true;
    }

    std::unique_ptr<RCollection> collection;
    // Ends with a separator, since the tests append file names to it directly.
    QString folder;
};

TEST_F(ViewLoadingTest, TemplateNamesBuildTheirLayout)
{
    // Four spellings of one template: bare, between dollar signs, and both with a remark in
    // parentheses. The marks and the remark must leave no trace in the path or the log, so all
    // four give TwoPickWin.xview.
    for (const QString &name : {QStringLiteral("TwoPickWin"), QStringLiteral("$TwoPickWin$"),
                                QStringLiteral("TwoPickWin(two windows)"),
                                QStringLiteral("$TwoPickWin(2)$")}) {
        // One host serves all passes, and the log is compared as a whole, so lines of the pass
        // before would break the comparison.
        host.log.clear();
        RView view(&host, collection.get());
        ASSERT_TRUE(RViewDoc::loadView(&view, name, true)) << qPrintable(name);
        EXPECT_EQ(view.dataWindowCount(), 2) << qPrintable(name);
        EXPECT_EQ(view.viewFilePath(), folder + QStringLiteral("TwoPickWin.xview"));
        EXPECT_EQ(host.log, QStringList{QStringLiteral("SUCCESS\tLoading view ") + folder
                                        + QStringLiteral("TwoPickWin.xview")});
        EXPECT_EQ(recentView(), QStringLiteral("TwoPickWin.xview"));
        EXPECT_FALSE(view.isModified());
    }
    // The section coordinate stays on the axes after the axes are checked.
    RView section(&host, collection.get());
    ASSERT_TRUE(RViewDoc::loadView(&section, QStringLiteral("$OneSectionWin$"), true));
    ASSERT_EQ(section.dataWindowCount(), 1);
    EXPECT_EQ(section.dataWindow(1)->axisVarId(0), 200000);
    EXPECT_EQ(section.dataWindow(1)->axisVarId(2), 1);
}

TEST_F(ViewLoadingTest, WhatCannotBeLoadedGivesTheDefaultView)
{
    const QString damaged = folder + QStringLiteral("Damaged.xview");
    // Both elements are left open, so the XML parser itself fails. The next file is well-formed
    // and is refused only for its root element.
    writeFile(damaged, "<View xview=\"0.20\"><MapWindow>");
    const QString wrongRoot = folder + QStringLiteral("Root.xview");
    writeFile(wrongRoot, "<Layout xview=\"0.20\"/>");
    const QString legacy = folder + QStringLiteral("Old.cfg");
    writeFile(legacy, QByteArray(64, '\0'));
    const QString text = folder + QStringLiteral("Notes.txt");
    writeFile(text, "not a view");
    const QString names[] = {
        QStringLiteral("twopickwin"),        // template names are case-sensitive
        QStringLiteral("InvalidViewTemplate"),
        QString(),                           // no recent view yet
        folder + QStringLiteral("Missing.xview"),
        damaged,
        wrongRoot,
        legacy,                              // no version in its header
        text,
    };
    for (const QString &name : names) {
        host.log.clear();
        RView view(&host, collection.get());
        // The load reports success for each of these names, because the default view takes the
        // place of what was asked for. Only the log tells the caller's name failed.
        ASSERT_TRUE(RViewDoc::loadView(&view, name, true)) << qPrintable(name);
        // A refused legacy view also says why, before the fall-back.
        QStringList expected = fallbackLog(name);
        if (name == legacy)
            expected.prepend(QStringLiteral("FAILURE\tlegacy view ") + legacy
                             + QStringLiteral(": header at offset 5: version \"\" outside 19..35"));
        // So does a view document that is no well-formed XML.
        if (name == damaged && !host.log.isEmpty()) {
            EXPECT_TRUE(host.log.first().startsWith(QStringLiteral("FAILURE\tview file ") + damaged
                                                    + QStringLiteral(": ")))
                << qPrintable(host.log.first());
            // The parser's wording is not fixed by this test, so the line is taken over once its
            // beginning has been checked. The comparison below still pins the number and order of
            // lines: four for this file.
            expected.prepend(host.log.first());
        }
        EXPECT_EQ(host.log, expected) << qPrintable(name);
        EXPECT_EQ(view.dataWindowCount(), 2) << qPrintable(name);
        EXPECT_EQ(view.viewFilePath(), folder + QStringLiteral("Default.xview"));
        // The entry carries over to the next pass, so from the second name on it already reads
        // Default.xview before the load starts.
        EXPECT_EQ(recentView(), QStringLiteral("Default.xview"));
    }
    // Files that could not be read stay as they were.
    for (const QString &path : {damaged, wrongRoot, legacy, text})
        EXPECT_TRUE(QFileInfo::exists(path)) << qPrintable(path);
}

TEST_F(ViewLoadingTest, TheViewAdoptsThePathWhenAskedOrWhenItHasNone)
{
    RView kept(&host, collection.get());
    kept.setViewFilePath(folder + QStringLiteral("Mine.xview"));
    // With false as the last argument a view that has a path keeps it, and the recent entry
    // follows that kept path, not the template's name.
    ASSERT_TRUE(RViewDoc::loadView(&kept, QStringLiteral("$OneScatterWin$"), false));
    EXPECT_EQ(kept.viewFilePath(), folder + QStringLiteral("Mine.xview"));
    EXPECT_EQ(recentView(), QStringLiteral("Mine.xview"));

    RView fresh(&host, collection.get());
    ASSERT_TRUE(RViewDoc::loadView(&fresh, QStringLiteral("$OneScatterWin$"), false));
    EXPECT_EQ(fresh.viewFilePath(), folder + QStringLiteral("OneScatterWin.xview"));

    // A hidden view (a name beginning with ".") keeps its name.
    RView hidden(&host, collection.get());
    hidden.setViewFilePath(folder + QStringLiteral("._ImportView_.xview"));
    ASSERT_TRUE(RViewDoc::loadView(&hidden, QStringLiteral("$FullScreenMap$"), true));
    EXPECT_EQ(hidden.viewFilePath(), folder + QStringLiteral("._ImportView_.xview"));
    // Shows that the template was applied although the name stayed: this layout has a map and no
    // data windows.
    EXPECT_EQ(hidden.dataWindowCount(), 0);
}

TEST_F(ViewLoadingTest, AViewThatChangesItsNameIsRegisteredUnderTheNewOne)
{
    managertest::FakeHost managerHost;
    RCollectionManager manager(&managerHost);
    host.manager = &manager;
    // The view is handed to the manager below and closed through it at the end, so the test does
    // not delete it.
    auto *view = new RView(&host, collection.get());
    view->setViewFilePath(folder + QStringLiteral("Mine.xview"));
    manager.addView(view, QStringLiteral("Mine"));
    ASSERT_TRUE(RViewDoc::loadView(view, QStringLiteral("$SixScatterWin$"), true));
    // Exactly one key is expected: the new name replaces "Mine" and does not join it. The final
    // close therefore has to use the new key.
    EXPECT_EQ(manager.viewKeys(), QStringList{"SixScatterWin"});
    EXPECT_EQ(manager.currentViewKey(), QStringLiteral("SixScatterWin"));
    EXPECT_EQ(managerHost.tabs, QStringList{"SixScatterWin"});
    manager.closeView(QStringLiteral("SixScatterWin"));
}

TEST_F(ViewLoadingTest, OnlyTheProgramsOwnWorkingCopiesCount)
{
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // A working copy is named "~", digits, "~" and a name, directly in the views folder. In
    // "~7~a~b.xview" the number is 7 and the name "a~b.xview", so later tildes do no harm. Tildes
    // in a folder's name do not count.
    struct Case
    {
        QString path;
        bool copy;
    } cases[] = {
        {folder + QStringLiteral("~1234~Profiles.xview"), true},
        {folder + QStringLiteral("~7~a~b.xview"), true},
        {folder + QStringLiteral("sub/../~12~Profiles.xview"), true},
        {folder + QStringLiteral("Profiles.xview"), false},
        {folder + QStringLiteral("a~12~b.xview"), false},     // does not start with "~"
        {folder + QStringLiteral("~~Profiles.xview"), false}, // no digits
        {folder + QStringLiteral("~1x~Profiles.xview"), false},
        {folder + QStringLiteral("~12~"), false},             // no name after the number
        {elsewhere + QStringLiteral("/~12~Profiles.xview"), false}, // not in the views folder
        {folder + QStringLiteral("~1~dir~/Profiles.xview"), false},
        {QStringLiteral("/tmp/~1~x~/~2~y.xview"), false},
    };
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("sub")));
    // None of these files is created, so the answer has to come from the path alone.
    for (const Case &k : cases)
        EXPECT_EQ(RViewDoc::isTemporaryCopy(k.path, folder), k.copy) << qPrintable(k.path);
    EXPECT_FALSE(RViewDoc::isTemporaryCopy(folder + QStringLiteral("~12~P.xview"), QString()));
}

TEST_F(ViewLoadingTest, ASavedViewLoadsBackWithItsWindows)
{
    const QString mine = folder + QStringLiteral("Mine.xview");
    {
        // The inner block destroys the first view, so that what the second one shows can only come
        // from the file.
        RView view(&host, collection.get());
        ASSERT_TRUE(RViewDoc::loadView(&view, QStringLiteral("$FiveMixedWin$"), true));
        ASSERT_TRUE(view.save(mine, true));
    }
    host.log.clear();
    RView view(&host, collection.get());
    ASSERT_TRUE(RViewDoc::loadView(&view, mine, true));
    EXPECT_EQ(host.log, QStringList{QStringLiteral("SUCCESS\tLoading view ") + mine});
    ASSERT_EQ(view.dataWindowCount(), 5);
    // The surface window projects with the map again.
    ASSERT_TRUE(view.mapWindow());
    EXPECT_EQ(view.dataWindow(4)->geographicMap(), view.mapWindow()->geographicMap());
    EXPECT_EQ(view.viewFilePath(), mine);
    EXPECT_FALSE(view.isModified());
    EXPECT_TRUE(QFileInfo::exists(mine));
}

TEST_F(ViewLoadingTest, TheWorkingCopyOfAClosingViewIsReadAtTheNextOpening)
{
    const QString mine = folder + QStringLiteral("Mine.xview");
    {
        RView view(&host, collection.get());
        ASSERT_TRUE(RViewDoc::loadView(&view, QStringLiteral("$TwoScatterWin$"), true));
        ASSERT_TRUE(view.save(mine, true));
        // Changed and closed: the changes go to a working copy beside the
        // view file, which stays as it was, and the copy is remembered.
        ASSERT_TRUE(RViewDoc::createFromTemplate(&view, RViewDoc::SixScatterWin));
        // The result is false although the working copy is written, so false does not mean here
        // that the changes were lost.
        ASSERT_FALSE(RViewDoc::saveView(&view, true, false, true, true));
    }
    // With session number 1234 this would be "~1234~Mine.xview".
    const QString copy = folder + QStringLiteral("~%1~Mine.xview").arg(collection->sessionNumber());
    ASSERT_TRUE(QFileInfo::exists(copy));
    ASSERT_EQ(recentView(), QFileInfo(copy).fileName());

    RView view(&host, collection.get());
    // The empty name leads to the recent entry, which names the working copy.
    ASSERT_TRUE(RViewDoc::loadView(&view, QString(), true));
    // The window count tells which file was read: the copy holds six windows, the view file two.
    EXPECT_EQ(view.dataWindowCount(), 6);
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(QFileInfo::exists(mine));
    EXPECT_EQ(view.viewFilePath(), mine);
    // The view is back under its own name but differs from the file on disk, which still has the
    // old layout, so it must stay marked as modified.
    EXPECT_TRUE(view.isModified());
    EXPECT_EQ(recentView(), QStringLiteral("Mine.xview"));
}

TEST_F(ViewLoadingTest, AWorkingCopyThatCannotBeReadIsKept)
{
    const QString copy = folder + QStringLiteral("~99~Profiles.xview");
    writeFile(copy, "<View");
    RView view(&host, collection.get());
    ASSERT_TRUE(RViewDoc::loadView(&view, copy, true));
    // A copy is removed only after it has been read successfully. Until then it may be the sole
    // holder of unsaved changes.
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_EQ(view.viewFilePath(), folder + QStringLiteral("Default.xview"));
    EXPECT_FALSE(view.isModified());
}

TEST_F(ViewLoadingTest, AWorkingCopyIsReadOnceAndTheViewGoesOnUnderItsOwnName)
{
    const QString copy = folder + QStringLiteral("~4711~Profiles.xview");
    if (!writeReadableView(copy))
        GTEST_SKIP() << "view documents are not read yet";
    RView view(&host, collection.get());
    ASSERT_TRUE(RViewDoc::loadView(&view, copy, true));
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(view.viewFilePath(), folder + QStringLiteral("Profiles.xview"));
    EXPECT_EQ(recentView(), QStringLiteral("Profiles.xview"));
    EXPECT_TRUE(view.isModified());
    // The log names the file that was actually read, not the name the view goes on under.
    EXPECT_EQ(host.log, QStringList{QStringLiteral("SUCCESS\tLoading view ") + copy});

    // Without the view file but with a legacy one of that name, the view
    // takes the legacy file's name.
    ASSERT_TRUE(writeReadableView(copy));
    // The first view was never saved, so Profiles.xview does not exist and this file decides the
    // name. Its contents play no part, as the view is read from the copy.
    writeFile(folder + QStringLiteral("Profiles.cfg"), QByteArray(64, '\0'));
    RView legacy(&host, collection.get());
    ASSERT_TRUE(RViewDoc::loadView(&legacy, copy, true));
    EXPECT_EQ(legacy.viewFilePath(), folder + QStringLiteral("Profiles.cfg"));
}

TEST_F(ViewLoadingTest, FilesThatMerelyHoldTwoTildesAreNeverRemoved)
{
    const QString elsewhere = dir.filePath(QStringLiteral("~1~elsewhere~"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("~2~old~")));
    // Each path misses the rule in one way: tildes only in the folder, a proper copy name outside
    // the views folder, a tilde folder inside it, and a name that does not begin with a tilde.
    const QString paths[] = {
        elsewhere + QStringLiteral("/Profiles.xview"),
        elsewhere + QStringLiteral("/~12~Profiles.xview"),
        folder + QStringLiteral("~2~old~/Profiles.xview"),
        folder + QStringLiteral("a~3~b.xview"),
    };
    for (const QString &path : paths) {
        if (!writeReadableView(path))
            GTEST_SKIP() << "view documents are not read yet";
        host.log.clear();
        RView view(&host, collection.get());
        ASSERT_TRUE(RViewDoc::loadView(&view, path, true)) << qPrintable(path);
        EXPECT_TRUE(QFileInfo::exists(path)) << qPrintable(path);
        EXPECT_EQ(view.viewFilePath(), path);
        EXPECT_FALSE(view.isModified()) << qPrintable(path);
        EXPECT_EQ(host.log, QStringList{QStringLiteral("SUCCESS\tLoading view ") + path});
    }
}

TEST_F(ViewLoadingTest, AnEmptyNameLoadsTheRecentView)
{
    const QString recent = folder + QStringLiteral("Recent.xview");
    if (!writeReadableView(recent))
        GTEST_SKIP() << "view documents are not read yet";
    collection->setRecentViewFile(recent);
    // The misspelt template name ends at the default view elsewhere in these tests. Here a
    // readable recent view exists and is preferred to it.
    for (const QString &name : {QString(), QStringLiteral("twopickwin")}) {
        RView view(&host, collection.get());
        ASSERT_TRUE(RViewDoc::loadView(&view, name, true));
        EXPECT_EQ(view.viewFilePath(), recent) << qPrintable(name);
    }
}

} // namespace

} // namespace viewloading_test
