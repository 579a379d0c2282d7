// The dispatcher on an offscreen main window in a temporary home, quiet as a
// command file runs it: the recent-file block opens a collection and Close
// closes it, the image export writes PNG and EPS files that outside tools
// accept and reports a target it cannot write, views are saved, the shown
// stations go to a spreadsheet file, an import remembers its folder, the
// help pages reach the browser as one argument, and every id whose command
// is not built only says so.

#include "rmainwindow.h"

#include "../views/canvasevents.h"
#include "../views/modaldriver.h"
#include "../views/viewscollection.h"

#include "allformats.h"
#include "allkinds.h"
#include "allreaders.h"
#include "appstatus.h"
#include "dlghuxversion.h"
#include "dlggoodcovcriteria.h"
#include "dlggridgenerator.h"
#include "dlgmapstatistics.h"
#include "dlglistfilegenerator.h"
#include "dlglogcomment.h"
#include "dlgmsgboxwithdetails.h"
#include "importformats.h"
#include "rcanvas.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rmapwindow.h"
#include "rpath.h"
#include "risostationlist.h"
#include "rsettingsfile.h"
#include "rview.h"
#include "rpixmapwidget.h"
#include "rviewhistory.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace dispatch_test {

namespace {

// Gives an empty string for a file that cannot be opened, the same as for an empty file. Checks
// that look for a text in the result therefore fail on a missing file, while a check that a text
// is absent needs another one beside it to show that the file was there.
QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Creates the folder as well and replaces an existing file. The ASSERT leaves only this function:
// the test is marked as failed, but the caller goes on with its next statement.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// Runs a tool; its exit code, or -1 when it is not installed.
int runTool(const QString &program, const QStringList &arguments, QString *output = nullptr)
{
    // The negative results cannot be mistaken for an exit code, which is 0 to 255 on Unix. Callers
    // look at the output only when the result is 0 or more, so these tests also run on a machine
    // without the outside tools.
    if (QStandardPaths::findExecutable(program).isEmpty())
        return -1;
    QProcess process;
    process.start(program, arguments);
    // Gives up after 60 seconds. The wait also fails at once when the program could not be
    // started, so -2 covers both cases.
    if (!process.waitForFinished(60000))
        return -2;
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    return process.exitCode();
}

// Gives each test a temporary home, an installation folder and a collection of its own. SetUp()
// points the environment there, window() or windowWithCollection() then makes the main window on
// demand, and TearDown() deletes it and puts the environment back. The main window, the
// application status and the environment are shared by the whole process, so whatever a test
// changes in them has to be undone or set anew here.
class DispatchTest : public ::testing::Test
{
protected:
    // The registries belong to the process, so they are filled once for the suite. This runs
    // before the first SetUp(), which already writes a collection.
    static void SetUpTestSuite()
    {
        registerAllCollectionFormats();
        registerAllDerivedKinds();
        registerAllReaders();
    }

    void SetUp() override
    {
        // A fatal failure in SetUp() keeps the test body from running, so the tests can rely on
        // the folder and on the collection made below.
        ASSERT_TRUE(root.isValid());
        // home and install end in a slash, and file names are simply appended to them throughout.
        // Without it, home plus ".config" would name a sibling of the home folder instead of an
        // entry in it.
        home = root.filePath(QStringLiteral("home")) + '/';
        // Blanks and a semicolon in the installation's path: the help pages
        // must still reach the browser as one argument.
        install = root.filePath(QStringLiteral("my install;x")) + '/';
        QDir().mkpath(home);
        writeFile(install + QStringLiteral("bin_l64/hux"), "#!/bin/sh\n");
        QFile::setPermissions(install + QStringLiteral("bin_l64/hux"),
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                  | QFileDevice::WriteOwner);
        ASSERT_TRUE(QFile::copy(QStringLiteral(TIDESCOPE_SOURCE_DIR "/data/postscript/Inkplot4.ps"),
                                install + QStringLiteral("bin_l64/Inkplot4.ps")));
        QDir().mkpath(install + QStringLiteral("coast"));
        QDir().mkpath(install + QStringLiteral("include"));
        // The help page that the browser test opens with command 201. No other page is put into
        // doc, and the same test relies on that when it asks for a missing one.
        writeFile(install + QStringLiteral("doc/huxGuide.htm"), "<html></html>\n");
        // The old values have to be read before the lines below overwrite them. The variables are
        // set before any test body asks for the main window, so the window is created with the
        // test's folders in place.
        savedHome = qgetenv("HOME");
        savedXdg = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(QDir::cleanPath(home)));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral(".config")));
        qputenv(RMainWindow::InstallationEnvironment, QFile::encodeName(install));
        // The status object outlives a single test. Without this reset a test would start with
        // whatever status the one before it left, and the exit command, for one, depends on it.
        AppStatus::instance().setStatus(AppStatus::NoCollection);

        collectionPath = root.filePath(QStringLiteral("data/Stations.hux"));
        QDir().mkpath(QFileInfo(collectionPath).absolutePath());
        // The collection has 18 stations; the station dots test counts on this number when it
        // looks for nPts=18.
        ASSERT_TRUE(viewstest::makeViewsCollection(collectionPath, 18));
    }

    void TearDown() override
    {
        // The window goes first, while the environment still points to the test's folders, so that
        // nothing it does on closing can reach the real home. existingInstance() is used rather
        // than instance() because a test may have made no window, and deleting a null pointer does
        // nothing.
        delete RMainWindow::existingInstance();
        qputenv("HOME", savedHome);
        // qgetenv() gives an empty array for a variable that is not set. Putting an empty value
        // back would leave it set, so it is removed instead.
        if (savedXdg.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", savedXdg);
        qunsetenv(RMainWindow::InstallationEnvironment);
    }

    // The main settings file in the temporary home. Tests write to it before a command to prepare
    // a case and read it afterwards to see what was stored.
    QString settingsPath() const { return home + QStringLiteral(".hux_settings_l64"); }

    // The shown, quiet main window.
    RMainWindow *window()
    {
        // Returns null when there is no window or when it is not exposed in time, so callers
        // assert on the result before they use it. A second call in the same test gives the same
        // window again and makes it quiet again.
        RMainWindow *w = RMainWindow::instance();
        if (!w)
            return nullptr;
        w->show();
        if (!QTest::qWaitForWindowExposed(w))
            return nullptr;
        // Quiet is the starting point of these tests; those that answer a file dialog switch it
        // off themselves. The log comment, About and list-file dialogs open in a quiet window too.
        w->setQuiet(true);
        w->releaseCollectionLayout(nullptr);
        return w;
    }

    // The window with the collection open through the recent-file block.
    RMainWindow *windowWithCollection()
    {
        // Returns null when the collection did not open with a view. A test that expects the
        // opening to be refused has to start from window() and dispatch 600 itself.
        RMainWindow *w = window();
        if (!w)
            return nullptr;
        w->addRecentFile(collectionPath);
        // 600 is the first id of the recent-file block. The path just added stands at index 0 of
        // the list, so 600 opens it; the entry at index 1 has the id 601.
        w->dispatchAction(600);
        QApplication::processEvents();
        if (!w->currentView())
            return nullptr;
        // Kept as a text because tests close the collection and still want to read its settings.
        collectionSettingsPath = w->currentCollection()->settingsFilePath();
        return w;
    }

    QString field(RMainWindow *w, int index) const { return w->statusBarLabel(index)->text(); }

    QString collectionSetting(const QString &key) const
    {
        // The file is opened anew at each call, so the result is what was really saved, not what
        // some object in the program still holds. It depends on collectionSettingsPath: a test
        // that opens the collection without windowWithCollection() has to set that field first.
        const RSettingsFile file(collectionSettingsPath, "UTF-8", QStringLiteral("Recent"));
        return file.stringValue(key);
    }

    // Removes the folder with all its contents when the fixture is destroyed, which is after
    // TearDown() has deleted the window that works in it.
    QTemporaryDir root;
    QString home;
    QString install;
    QString collectionPath;
    QString collectionSettingsPath;
    QByteArray savedHome;
    QByteArray savedXdg;
};

TEST_F(DispatchTest, RecentFileBlockOpensAndCloseCloses)
{
    RMainWindow *w = window();
    ASSERT_NE(w, nullptr);
    const QString other = root.filePath(QStringLiteral("data/Other.hux"));
    ASSERT_TRUE(viewstest::makeViewsCollection(other, 4));
    w->addRecentFile(collectionPath);
    w->addRecentFile(other);
    // The list runs from newest to oldest: Other.hux was added last and has index 0, so
    // Stations.hux has moved to index 1.
    ASSERT_EQ(w->recentFiles().indexOf(collectionPath), 1);

    // A menu entry carries its id as data; a block command keeps the
    // new-view request of the template button.
    QAction entry(QStringLiteral("Stations.hux"), w);
    // 601 is 600 plus the index 1, hence the older entry, Stations.hux. The connected slot finds
    // the id through the action that sent the signal, which is why the test triggers an action
    // instead of calling the slot.
    entry.setData(601);
    QObject::connect(&entry, &QAction::triggered, w, &RMainWindow::processMenuAction);
    // Set before the trigger, so that the checks below can tell whether a command kept the request
    // at 1 or put it back to 0.
    w->setNewViewRequest(1);
    entry.trigger();
    QApplication::processEvents();
    ASSERT_NE(w->currentCollection(), nullptr);
    // Comparing QFileInfo objects compares the files, so two spellings of the same path count as
    // equal. The same is done wherever a collection path is checked.
    EXPECT_EQ(QFileInfo(w->currentCollection()->path()), QFileInfo(collectionPath));
    ASSERT_NE(w->currentView(), nullptr);
    EXPECT_EQ(w->newViewRequest(), 1);
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Ready));

    // An entry past the list opens nothing and keeps the collection.
    w->dispatchAction(619);
    EXPECT_EQ(QFileInfo(w->currentCollection()->path()), QFileInfo(collectionPath));

    // The quality-flag block runs from 432 to 489 without a gap: every id of
    // it, 436 to 439 too, keeps the request.
    for (int id : {432, 435, 436, 437, 438, 439, 440, 489}) {
        SCOPED_TRACE(id);
        w->dispatchAction(id);
        EXPECT_EQ(w->newViewRequest(), 1);
    }

    // A fixed-id command resets the request.
    w->dispatchAction(3);
    EXPECT_FALSE(w->collectionManager()->isCollectionOpen());
    EXPECT_EQ(w->newViewRequest(), 0);
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::NoCollection));
}

TEST_F(DispatchTest, OnlyBuiltCommandsRunTheOthersSaySo)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    const QString notAvailable = QString::fromLatin1(RMainWindow::NotAvailableText);

    // Ids of commands that are not built, of no command, and of blocks
    // whose operations do not exist yet: nothing but the status text.
    for (int id : {28, 120, 135, 151, 490, 890, -5, 5000}) {
        // Names the id in the output of a failure, which in a loop over ids would otherwise not
        // tell which command it was.
        SCOPED_TRACE(id);
        EXPECT_FALSE(RMainWindow::isActionAvailable(id));
        // The field is emptied before each command; otherwise the message of the id before would
        // still stand there and satisfy the check.
        w->setStatusBarLabel(5, QString(), QString());
        w->dispatchAction(id);
        EXPECT_EQ(field(w, 5), notAvailable);
        EXPECT_TRUE(w->collectionManager()->isCollectionOpen());
    }

    // Every built command has an effect behind it. Those that end the
    // program, close or replace the collection, start a browser, a viewer
    // or a download, delete stations, or ask in a box of their own (the other collection,
    // string values, quality flags, the information tables, the key
    // variables, the symbol-set selection, the graphics-object manager, the
    // general settings, the log comment, About, the list-file generator,
    // the ocean calculator, the macro editor, the good coverage criteria,
    // the grid file generator and the statistics) are left to their own
    // tests; so is "Close This View", which closes the collection with its
    // last view.
    const QList<int> elsewhere = {1,   2,   3,   10,  22,  23,  26,  27,  29,  30,  31,  32,  33,  36,  53,  60,
                                  63,  185, 186, 188, 201, 203, 204, 205, 206, 207, 208, 209, 210,
                                  249, 270, 370, 371, 410, 414, 417, 418, 420, 421, 430, 431, 432,
                                  433, 434, 435, 436, 437, 438, 439, 500};
    // All commands run one after the other on the same window, so each starts from the state the
    // earlier ones left. An id that is available but not suited to this, for example because it
    // opens a box or closes the collection, has to be added to the list above.
    for (int id = 1; id <= 502; ++id) {
        if (!RMainWindow::isActionAvailable(id) || elsewhere.contains(id))
            continue;
        SCOPED_TRACE(id);
        w->setStatusBarLabel(5, QString(), QString());
        w->dispatchAction(id);
        QApplication::processEvents();
        EXPECT_NE(field(w, 5), notAvailable);
        // An ASSERT, because the ids that follow need the open collection: the loop stops at the
        // command that closed it, and the trace names its id.
        ASSERT_TRUE(w->collectionManager()->isCollectionOpen());
    }
}

TEST_F(DispatchTest, UndoStepsBackUnmarkedRedoStepsForwardMarked)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    ASSERT_NE(view->history(), nullptr);
    // Three named steps are recorded directly on the view, so the counts below follow from these
    // alone and not from any drawing command.
    for (const char *label : {"first", "second", "third"})
        view->recordChange(QLatin1String(label));
    ASSERT_EQ(view->history()->undoCount(), 3);

    // Back to where the view was saved: not modified, and the redraw after
    // it must not mark it so.
    w->dispatchAction(803);
    EXPECT_EQ(view->history()->undoCount(), 0);
    EXPECT_EQ(view->history()->redoCount(), 3);
    EXPECT_FALSE(view->isModified());
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Ready));

    // Redoes two of the three steps: two can now be undone again and one is left to redo. The view
    // differs from its saved state once more, so it counts as modified.
    w->dispatchAction(831);
    EXPECT_EQ(view->history()->undoCount(), 2);
    EXPECT_TRUE(view->isModified());

    // More steps than recorded change nothing.
    w->dispatchAction(820);
    EXPECT_EQ(view->history()->undoCount(), 2);
    EXPECT_EQ(view->history()->redoCount(), 1);
}

TEST_F(DispatchTest, CollectionFileCommandsTakeTheProposedNames)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    const QString folder = QFileInfo(collectionPath).absolutePath() + '/';

    // The copy is written beside the original, and the original stays the open collection. The
    // steps after this one depend on that, since they act on whatever is open.
    w->dispatchAction(21);
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("copy_of_Stations.hux")).isFile());
    EXPECT_EQ(QFileInfo(w->currentCollection()->path()), QFileInfo(collectionPath));

    w->dispatchAction(40);
    // The name has a variable part after the underscore, so the test counts the matches instead of
    // asking for one exact name.
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("Stations_*.zip")}, QDir::Files).size(), 1);

    // Renaming opens the collection again under its new name.
    w->dispatchAction(22);
    ASSERT_NE(w->currentCollection(), nullptr);
    const QString renamed = folder + QStringLiteral("renamed_Stations.hux");
    EXPECT_EQ(QFileInfo(w->currentCollection()->path()), QFileInfo(renamed));
    EXPECT_FALSE(QFileInfo::exists(collectionPath));

    // A quiet run confirms the delete.
    w->dispatchAction(23);
    EXPECT_FALSE(w->collectionManager()->isCollectionOpen());
    EXPECT_FALSE(QFileInfo::exists(renamed));
    // The copy from the first step is still there, so the delete took the open collection and not
    // everything in the folder.
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("copy_of_Stations.hux")).isFile());
    // A line of the run log has the outcome, a tab and then the text, so the match covers both the
    // result and the file it is about.
    EXPECT_TRUE(readAll(w->runLogFile())
                    .contains(QStringLiteral("SUCCESS\tDeleting collection ") + renamed));
}

TEST_F(DispatchTest, ExitOnlyWhenReadyOrWithoutCollection)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    QPointer<RMainWindow> guard(w);
    // In both states the command must do nothing: the window stays visible and the collection
    // open, which also lets the loop and the last part go on with the same window.
    for (int status : {int(AppStatus::LayoutEditing), int(AppStatus::Working)}) {
        AppStatus::instance().setStatus(AppStatus::ID(status));
        w->dispatchAction(10);
        EXPECT_TRUE(w->isVisible()) << status;
        EXPECT_TRUE(w->collectionManager()->isCollectionOpen()) << status;
    }
    AppStatus::instance().setStatus(AppStatus::Ready);
    w->dispatchAction(10);
    // Exit hides the window but does not delete it, so it can still be asked here; TearDown()
    // deletes it.
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->collectionManager()->isCollectionOpen());
}

TEST_F(DispatchTest, SaveCanvasAsWritesTheMapAsPngAndEps)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    const QString images = root.filePath(QStringLiteral("images")) + '/';
    const QString viewName = w->currentView()->viewName();

    // One export: the suffix chooses the format, the window chooses between a single plot and the
    // whole canvas, and the name is what is put after the view's name.
    struct Case
    {
        const char *suffix;
        int window;
        const char *name; // after the view name
    };
    // Window 0 is the map and adds "_0", while -1 is the whole canvas and adds nothing. The three
    // targets differ, so no round can pass because of a file left by an earlier one.
    const Case cases[] = {{"png", 0, "_0"}, {"eps", 0, "_0"}, {"png", -1, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.suffix);
        // The last image file gives the folder and the format.
        const QString previous = images + QStringLiteral("previous.") + QLatin1String(c.suffix);
        writeFile(previous, "x");
        {
            // In a quiet run nobody picks a file, so the target comes from this entry. With
            // images/previous.eps stored, window 0 is written to images/, the view's name and then
            // "_0.eps". The store is saved before the command, which would otherwise not find the
            // entry in the file.
            RSettingsFile recent(w->currentCollection()->settingsFilePath(), "UTF-8",
                                 QStringLiteral("Recent"));
            recent.setValue(QStringLiteral("ImageFile"), previous);
            recent.save();
        }
        w->canvas()->setCurrentWindow(c.window);
        w->dispatchAction(5);

        const QString expected =
            images + viewName + QLatin1String(c.name) + '.' + QLatin1String(c.suffix);
        // The size is 0 for a missing file as well as for an empty one, so one check covers both.
        ASSERT_TRUE(QFileInfo(expected).size() > 0) << expected.toStdString();
        EXPECT_EQ(collectionSetting(QStringLiteral("ImageFile")), expected);
        EXPECT_TRUE(readAll(w->runLogFile())
                        .contains(QStringLiteral("SUCCESS\tImage written to file ") + expected));
        RSettingsFile settings(settingsPath(), "UTF-8", QStringLiteral("Printing"));
        // The resolution goes to the main settings file, not to the collection's. The default of
        // -1 makes a missing entry fail the check.
        EXPECT_EQ(settings.intValue(QStringLiteral("ImageDPI"), -1), 300);

        QString out;
        if (QLatin1String(c.suffix) == QLatin1String("png")) {
            // The format string asks for type, width and height separated by blanks, for example
            // "PNG 800 600", which is why three parts are expected.
            const int rc = runTool(QStringLiteral("identify"),
                                   {QStringLiteral("-format"), QStringLiteral("%m %w %h"), expected},
                                   &out);
            if (rc >= 0) {
                EXPECT_EQ(rc, 0) << out.toStdString();
                const QStringList parts = out.split(' ');
                ASSERT_EQ(parts.size(), 3) << out.toStdString();
                EXPECT_EQ(parts.at(0), QStringLiteral("PNG"));
                EXPECT_GT(parts.at(1).toInt(), 100);
                EXPECT_GT(parts.at(2).toInt(), 50);
            }
        } else {
            // The header is checked even without an interpreter. Ghostscript then runs the whole
            // file on a device that draws nothing, so an error in the PostScript shows up in the
            // exit code and no output file is left behind.
            EXPECT_TRUE(readAll(expected).startsWith(QStringLiteral("%!PS-Adobe-3.0 EPSF")));
            const int rc = runTool(QStringLiteral("gs"),
                                   {QStringLiteral("-q"), QStringLiteral("-dSAFER"),
                                    QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
                                    QStringLiteral("-sDEVICE=nullpage"), expected},
                                   &out);
            if (rc >= 0) {
                EXPECT_EQ(rc, 0) << out.toStdString();
            }
        }
    }
}

TEST_F(DispatchTest, SaveCanvasAsProposesTheViewNameAndWritesNothingWhenCancelled)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    // The dialog has to open here so that its proposal can be read.
    w->setQuiet(false);
    const QString viewName = w->currentView()->viewName();
    const QString folder = QFileInfo(collectionPath).absolutePath();
    ASSERT_GE(w->currentView()->dataWindowCount(), 0);

    struct Case
    {
        int window;
        const char *title;
        const char *name;
    };
    // Unlike the test before it, this one stores no ImageFile. The proposal therefore shows the
    // defaults: the collection's own folder and the GIF format.
    const Case cases[] = {{-1, "Save Canvas as Image", ""}, {0, "Save Plot as Image", "_0"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        w->canvas()->setCurrentWindow(c.window);
        // A new driver for each case, so that pending() and unexpected() count this round alone.
        modaltest::ModalDriver driver;
        QString title, filter, proposed;
        // The values are copied out while the dialog exists; after dispatchAction() it can no
        // longer be asked. Rejecting it is the cancel that the last checks of the test depend on.
        driver.expect<QFileDialog>([&](QFileDialog *dialog) {
            title = dialog->windowTitle();
            filter = dialog->selectedNameFilter();
            proposed = dialog->selectedFiles().value(0);
            dialog->reject();
        });
        w->dispatchAction(5);
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0);
        EXPECT_EQ(title, QLatin1String(c.title));
        EXPECT_TRUE(filter.startsWith(QLatin1String("GIF"))) << filter.toStdString();
        EXPECT_EQ(proposed, folder + '/' + viewName + QLatin1String(c.name) + QStringLiteral(".gif"));
    }
    // The proposal alone must leave no trace: no entry for the next save to start from, and no
    // image in the folder that was proposed.
    EXPECT_TRUE(collectionSetting(QStringLiteral("ImageFile")).isEmpty());
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.gif")}, QDir::Files).isEmpty());
    w->setQuiet(true);
}

TEST_F(DispatchTest, ExecuteBatchFileAsksInTheCommandFilesFolder)
{
    RMainWindow *w = window();
    ASSERT_NE(w, nullptr);
    w->setQuiet(false);
    modaltest::ModalDriver driver;
    QString title, folder;
    driver.expect<QFileDialog>([&](QFileDialog *dialog) {
        title = dialog->windowTitle();
        // absolutePath() has no slash at its end, so the expected folder goes through cleanPath()
        // below before the two are compared.
        folder = dialog->directory().absolutePath();
        dialog->reject();
    });
    w->dispatchAction(4);
    EXPECT_EQ(driver.pending(), 0);
    // The title ends in the single ellipsis character U+2026, not in three dots.
    EXPECT_EQ(title, QStringLiteral("Select HUX Command File") + QChar(0x2026));
    EXPECT_EQ(folder, QDir::cleanPath(w->userFolder() + QStringLiteral("cmd_files")));
    w->setQuiet(true);
}

TEST_F(DispatchTest, AnUnwritableImageTargetIsReportedNotSuccess)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    const QString images = root.filePath(QStringLiteral("images")) + '/';
    const QString viewName = w->currentView()->viewName();
    for (const char *suffix : {"png", "eps"}) {
        SCOPED_TRACE(suffix);
        w->canvas()->setCurrentWindow(0);
        const QString previous = images + QStringLiteral("previous.") + QLatin1String(suffix);
        writeFile(previous, "x");
        {
            RSettingsFile recent(w->currentCollection()->settingsFilePath(), "UTF-8",
                                 QStringLiteral("Recent"));
            recent.setValue(QStringLiteral("ImageFile"), previous);
            recent.save();
        }
        // A folder where the image file should go: nothing can be written.
        const QString target = images + viewName + QStringLiteral("_0.") + QLatin1String(suffix);
        // A folder under the target's name blocks the write for every user. Taking away write
        // permission would not stop a run as root.
        ASSERT_TRUE(QDir().mkpath(target));
        w->dispatchAction(5);

        EXPECT_TRUE(QFileInfo(target).isDir());
        // The entry keeps its old value, so the next save still starts from a file name that
        // worked and not from the one that failed.
        EXPECT_EQ(collectionSetting(QStringLiteral("ImageFile")), previous);
        const QString log = readAll(w->runLogFile());
        // The log grows over both rounds, but the target with its suffix is part of the text, so
        // the entry for the PNG file cannot satisfy the check for the EPS file.
        EXPECT_FALSE(log.contains(QStringLiteral("SUCCESS\tImage written to file ") + target));
        EXPECT_TRUE(log.contains(QStringLiteral("FAILURE\tSave Plot as Image: ") + target))
            << log.toStdString();
    }
}

// The interrupted map of the station map in quiet mode: the stored texts
// and switches are taken as they stand, the image is written and the
// settings are stored back; a folder in the file's place fails.
TEST_F(DispatchTest, SaveAsInterruptedMapWritesTheMapAndStoresItsSettings)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    const QString images = root.filePath(QStringLiteral("images")) + '/';
    const QString viewName = w->currentView()->viewName();
    const QString previous = images + QStringLiteral("previous.png");
    writeFile(previous, "x");
    {
        RSettingsFile recent(w->currentCollection()->settingsFilePath(), "UTF-8",
                             QStringLiteral("Recent"));
        recent.setValue(QStringLiteral("ImageFile"), previous);
        // The title and one switch are given values unlike the defaults, so that finding them
        // again after the export shows they were kept and not replaced.
        recent.setValue(QStringLiteral("InterruptedMapTitle"), QStringLiteral("Casts of 1934"));
        recent.setIntValue(QStringLiteral("InterruptedMapDoSouthPolar"), 0);
        recent.save();
    }
    w->canvas()->setCurrentWindow(0);
    const QString expected = images + QStringLiteral("InterruptedMap_") + viewName
                             + QStringLiteral("_0.png");
    w->dispatchAction(11);
    ASSERT_GT(QFileInfo(expected).size(), 0) << expected.toStdString();
    EXPECT_EQ(collectionSetting(QStringLiteral("ImageFile")), expected);
    EXPECT_EQ(collectionSetting(QStringLiteral("InterruptedMapTitle")),
              QStringLiteral("Casts of 1934"));
    EXPECT_EQ(collectionSetting(QStringLiteral("InterruptedMapDoSouthPolar")), QStringLiteral("0"));
    // Nothing was stored for this switch before the command, so the "1" is the default, written
    // back together with the values that were set above.
    EXPECT_EQ(collectionSetting(QStringLiteral("InterruptedMapDoNorthPolar")), QStringLiteral("1"));
    QString out;
    const int rc = runTool(QStringLiteral("identify"),
                           {QStringLiteral("-format"), QStringLiteral("%m %w %h"), expected}, &out);
    if (rc >= 0) {
        EXPECT_EQ(rc, 0) << out.toStdString();
        EXPECT_TRUE(out.startsWith(QStringLiteral("PNG "))) << out.toStdString();
    }

    // The same name taken by a folder: reported, and nothing is stored.
    QFile::remove(expected);
    // The image of the first run had to be removed first, because a folder cannot be made where a
    // file of that name exists.
    ASSERT_TRUE(QDir().mkpath(expected));
    w->dispatchAction(11);
    EXPECT_TRUE(QFileInfo(expected).isDir());
    EXPECT_TRUE(readAll(w->runLogFile())
                    .contains(QStringLiteral("FAILURE\tSave as Interrupted Map Image: ") + expected));
}

TEST_F(DispatchTest, SaveViewAndSaveViewAsWriteTheViewDocument)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    const QString path = view->viewFilePath();
    ASSERT_FALSE(path.isEmpty());
    // With the old file gone and the view marked as modified, the checks after the command can
    // only pass if it really wrote the file and cleared the mark.
    QFile::remove(path);
    view->setModified(true);

    w->dispatchAction(58);
    ASSERT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    EXPECT_FALSE(w->currentView()->isModified());
    QString out;
    // With --noout the tool prints no document and only parses it, so exit code 0 means that the
    // view file is well-formed XML.
    const int rc = runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path}, &out);
    if (rc >= 0) {
        EXPECT_EQ(rc, 0) << out.toStdString();
    }

    // A legacy view file is saved as a view document beside it.
    const QString legacy = QFileInfo(path).absolutePath() + QStringLiteral("/Legacy.cfg");
    const QString document = QFileInfo(path).absolutePath() + QStringLiteral("/Legacy.xview");
    // Only the path is changed; no Legacy.cfg is on the disk. The save has to turn the suffix into
    // .xview, and the last check shows that it did not create the legacy file along the way.
    w->currentView()->setViewFilePath(legacy);
    w->dispatchAction(62);
    EXPECT_TRUE(QFileInfo(document).isFile());
    EXPECT_FALSE(QFileInfo::exists(legacy));
}

TEST_F(DispatchTest, StationListsOfTheShownStationsReadBack)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    const QString exports = root.filePath(QStringLiteral("exports")) + '/';
    QDir().mkpath(exports);
    {
        // The quiet exports below take their folder from this entry, which keeps the files inside
        // the test's temporary folder.
        RSettingsFile recent(w->currentCollection()->settingsFilePath(), "UTF-8",
                             QStringLiteral("Recent"));
        recent.setValue(QStringLiteral("ExportDir"), exports);
        recent.save();
    }
    // The list belongs to the view, so the pointer is good only while the collection is open. What
    // is needed after closing has to be copied out before.
    const RIsoStationList *shown = w->currentView()->mapStationList();
    ASSERT_NE(shown, nullptr);
    ASSERT_GT(shown->stationCount(), 0);

    // Station metadata only: one row per shown station.
    w->dispatchAction(165);
    const QString list = exports + QStringLiteral("metadata_from_Stations.txt");
    const QStringList lines = readAll(list).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty()) << list.toStdString();
    int rows = 0;
    QStringList labels;
    // Lines that start with two slashes are comments of the file and are not counted. The column
    // header is counted, so 18 shown stations give 19 rows.
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("//")))
            continue;
        ++rows;
        // The fourth column holds the station label. The header's own text lands in the list too,
        // which does no harm because the list is only searched for labels.
        labels << line.section('\t', 3, 3);
    }
    EXPECT_EQ(rows, shown->stationCount() + 1) << "column header and one row per station";
    for (int i = 0; i < shown->stationCount(); ++i)
        EXPECT_TRUE(labels.contains(QStringLiteral("S%1").arg(shown->stationAt(i))))
            << shown->stationAt(i);
    EXPECT_EQ(QDir(collectionSetting(QStringLiteral("ExportDir"))), QDir(exports));

    // The data of the same stations: the program's own importer reads the
    // file into a collection of its own with the same stations.
    w->dispatchAction(153);
    const QString data = exports + QStringLiteral("data_from_Stations.txt");
    ASSERT_TRUE(QFileInfo(data).size() > 0);
    // Taken before command 3 closes the collection and with it the view that owns the list.
    const int stations = shown->stationCount();
    w->dispatchAction(3);
    // With no collection open the import makes a new one. The last check compares the paths, since
    // the same station count would also be found if the old collection had simply been opened
    // again.
    w->doDataImport(ImportAction::Spreadsheet, QStringList{data});
    ASSERT_NE(w->currentCollection(), nullptr) << readAll(w->runLogFile()).toStdString();
    EXPECT_EQ(w->currentCollection()->stationCount(), stations);
    EXPECT_NE(QFileInfo(w->currentCollection()->path()), QFileInfo(collectionPath));
}

// The manager's export commands through the menu ids: netCDF and the
// station history of the shown stations land in the export folder.
TEST_F(DispatchTest, ExportCommandsWriteTheShownStations)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    const QString exports = root.filePath(QStringLiteral("exports")) + '/';
    QDir().mkpath(exports);
    {
        RSettingsFile recent(w->currentCollection()->settingsFilePath(), "UTF-8",
                             QStringLiteral("Recent"));
        recent.setValue(QStringLiteral("ExportDir"), exports);
        recent.save();
    }
    const RIsoStationList *shown = w->currentView()->mapStationList();
    ASSERT_NE(shown, nullptr);
    ASSERT_GT(shown->stationCount(), 0);

    w->dispatchAction(156);
    // The file's name is left open: the test asks for exactly one netCDF file in a folder that was
    // empty before.
    const QStringList written = QDir(exports).entryList({QStringLiteral("*.nc")}, QDir::Files);
    ASSERT_EQ(written.size(), 1) << readAll(w->runLogFile()).toStdString();
    const QString ncdump = QStandardPaths::findExecutable(QStringLiteral("ncdump"));
    if (!ncdump.isEmpty()) {
        QProcess p;
        // The option -h prints the header without the data, which is enough to compare the
        // N_STATIONS dimension with the number of shown stations.
        p.start(ncdump, {QStringLiteral("-h"), exports + written.first()});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput())
                        .contains(QStringLiteral("N_STATIONS = %1").arg(shown->stationCount())));
    }

    // The isosurface values of the shown stations: a line per station, read
    // again by the program's own importer into a collection of as many.
    const int stations = shown->stationCount();
    // The count is saved first, because it is needed again after the collection has been closed
    // for the import.
    w->dispatchAction(155);
    const QString iso = exports + QStringLiteral("Stations_isosurface_data.txt");
    const QStringList lines = readAll(iso).split('\n', Qt::SkipEmptyParts);
    // Two lines come on top of the stations, so 18 stations give 20 lines. The column header is
    // the second of them, index 1, and the values start after it.
    ASSERT_EQ(lines.size(), stations + 2) << readAll(w->runLogFile()).toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("\tDummy Var\tLongitude\tLatitude")));
    w->dispatchAction(3);
    w->doDataImport(ImportAction::Spreadsheet, QStringList{iso});
    ASSERT_NE(w->currentCollection(), nullptr) << readAll(w->runLogFile()).toStdString();
    EXPECT_EQ(w->currentCollection()->stationCount(), stations);
}

// The window data of the view in a quiet run: the string ID is the view's
// name, under the user folder's "export" and "reference".
TEST_F(DispatchTest, WindowDataGoesUnderTheUserFolder)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    ASSERT_GT(w->currentView()->dataWindowCount(), 0);
    // The base name loses only the last suffix, so a view file "A.b.xview" gives "A.b". A view
    // without a file gives an empty name, and the folder is then called Default.
    const QString name = QFileInfo(w->currentView()->viewFilePath()).completeBaseName();
    const QString id = name.isEmpty() ? QStringLiteral("Default") : name;
    for (int mode : {160, 161}) {
        w->dispatchAction(mode);
        // userFolder() already ends in a slash, as its use with "cmd_files" in this file shows;
        // the doubled slash makes no difference to the file system.
        const QString folder = w->userFolder() + (mode == 160 ? "/export/" : "/reference/") + id;
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/ExportID.txt")))
            << readAll(w->runLogFile()).toStdString();
        // The first data window's file. It can be expected because the test made sure above that
        // the view has at least one data window.
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/win1.oai")));
    }
}

TEST_F(DispatchTest, ImportRemembersItsFolderWhereTheCollectionIs)
{
    RMainWindow *w = window();
    ASSERT_NE(w, nullptr);
    const QString sheets = root.filePath(QStringLiteral("sheets")) + '/';
    const QString sheet = sheets + QStringLiteral("wod_1934_osd.txt");
    QDir().mkpath(sheets);
    // The sample is copied, so that its folder is a temporary one that can be told apart from
    // other folders in the settings.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TIDESCOPE_SOURCE_DIR "/data/samples/wod_1934_osd.txt"),
                            sheet));

    // The menu command in a quiet run has nobody to choose files.
    w->dispatchAction(ImportAction::Spreadsheet);
    EXPECT_FALSE(w->collectionManager()->isCollectionOpen());
    EXPECT_TRUE(readAll(w->runLogFile()).contains(QStringLiteral("INFO\tImport: no files chosen")));

    // Without a collection the folder goes to the main settings file.
    w->doDataImport(ImportAction::Spreadsheet, QStringList{sheet});
    ASSERT_NE(w->currentCollection(), nullptr);
    EXPECT_GT(w->currentCollection()->stationCount(), 10);
    // Read from the disk by a separate object. The check after it asks the window's own settings
    // object, since the two could differ if the window went on using values it had loaded earlier.
    RSettingsFile main(settingsPath(), nullptr, QStringLiteral("Recent"));
    EXPECT_EQ(QDir(main.stringValue(QStringLiteral("Spreadsheet_ImportDir"))), QDir(sheets));
    w->settings()->setGroup(QStringLiteral("Recent"));
    EXPECT_EQ(QDir(w->settings()->stringValue(QStringLiteral("Spreadsheet_ImportDir"))),
              QDir(sheets))
        << "the window's own store sees the change";

    // With a collection open, the collection's settings file keeps it.
    w->dispatchAction(3);
    w->addRecentFile(collectionPath);
    w->dispatchAction(600);
    ASSERT_NE(w->currentCollection(), nullptr);
    // This collection was opened without windowWithCollection(), so the path that
    // collectionSetting() reads has to be set here.
    collectionSettingsPath = w->currentCollection()->settingsFilePath();
    const QString other = root.filePath(QStringLiteral("other")) + '/';
    QDir().mkpath(other);
    ASSERT_TRUE(QFile::copy(sheet, other + QStringLiteral("second.txt")));
    w->doDataImport(ImportAction::Spreadsheet, QStringList{other + QStringLiteral("second.txt")});
    EXPECT_EQ(QDir(collectionSetting(QStringLiteral("Spreadsheet_ImportDir"))), QDir(other));
    RSettingsFile mainAgain(settingsPath(), nullptr, QStringLiteral("Recent"));
    // The main file still names the first folder: an import into an open collection changes the
    // collection's entry and leaves the program's alone.
    EXPECT_EQ(QDir(mainAgain.stringValue(QStringLiteral("Spreadsheet_ImportDir"))), QDir(sheets));
}

TEST_F(DispatchTest, AnImportStartsInTheRememberedFolderAndRemembersTheChosenOne)
{
    RMainWindow *w = window();
    ASSERT_NE(w, nullptr);
    w->setQuiet(false);
    const QString remembered = root.filePath(QStringLiteral("sheets"));
    const QString chosen = root.filePath(QStringLiteral("elsewhere"));
    const QString sheet = chosen + QStringLiteral("/wod_1934_osd.txt");
    QDir().mkpath(remembered);
    QDir().mkpath(chosen);
    ASSERT_TRUE(QFile::copy(QStringLiteral(TIDESCOPE_SOURCE_DIR "/data/samples/wod_1934_osd.txt"),
                            sheet));
    {
        // Saved after the window was made, so the dialog can only start in this folder if the
        // command sees the change in the file.
        RSettingsFile settings(settingsPath(), nullptr, QStringLiteral("Recent"));
        settings.setValue(QStringLiteral("Spreadsheet_ImportDir"), remembered);
        settings.save();
    }

    modaltest::ModalDriver driver;
    QString startFolder;
    driver.expect<QFileDialog>([&](QFileDialog *dialog) {
        startFolder = dialog->directory().absolutePath();
        dialog->selectFile(sheet);
        // accept() is protected in QFileDialog but public in QDialog, so the call goes through the
        // base class. It is virtual, and the file dialog's own version still runs.
        static_cast<QDialog *>(dialog)->accept();
    });
    // The summary: OK keeps the import.
    QString summary;
    bool undoOffered = false;
    // The second dialog of the same command, which comes up after the file has been chosen and
    // read. Both expectations have to be in place before the dispatch, because the command returns
    // only when both dialogs are closed.
    driver.expect<DlgMsgBoxWithDetails>([&](DlgMsgBoxWithDetails *box) {
        summary = box->message()->text();
        undoOffered = box->undoButton() != nullptr;
        QTest::mouseClick(box->buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    w->dispatchAction(ImportAction::Spreadsheet);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    EXPECT_EQ(startFolder, remembered);
    EXPECT_TRUE(summary.contains(QStringLiteral("stations imported"))) << summary.toStdString();
    EXPECT_TRUE(undoOffered);
    ASSERT_NE(w->currentCollection(), nullptr);
    EXPECT_GT(w->currentCollection()->stationCount(), 10);
    RSettingsFile settings(settingsPath(), nullptr, QStringLiteral("Recent"));
    // The entry has moved from the folder the dialog started in to the one the file was taken
    // from.
    EXPECT_EQ(QDir(settings.stringValue(QStringLiteral("Spreadsheet_ImportDir"))), QDir(chosen));
    w->setQuiet(true);
}

TEST_F(DispatchTest, HelpPagesReachTheBrowserAsOneArgument)
{
    // The browser: a script that writes its arguments, one a line.
    const QString argsFile = root.filePath(QStringLiteral("browser-args.txt"));
    const QString browser = root.filePath(QStringLiteral("browser.sh"));
    // The script prints the number of arguments first and then each argument on its own line.
    // QString::arg() replaces the %1 and leaves the %s for the shell's printf alone.
    writeFile(browser, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1'\n")
                           .arg(argsFile)
                           .toUtf8());
    QFile::setPermissions(browser, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    {
        RSettingsFile settings(settingsPath(), "UTF-8", QStringLiteral("Program Commands"));
        settings.setValue(QStringLiteral("BrowserCommand"), browser);
        settings.save();
    }
    RMainWindow *w = window();
    ASSERT_NE(w, nullptr);

    // A page that is missing starts nothing.
    w->dispatchAction(206);
    QTest::qWait(200);
    EXPECT_FALSE(QFileInfo::exists(argsFile));

    w->dispatchAction(201);
    QElapsedTimer timer;
    timer.start();
    // The browser is a separate process, and the command does not wait for it, so the test looks
    // for its file for up to 10 seconds.
    while (!QFileInfo::exists(argsFile) && timer.elapsed() < 10000)
        QTest::qWait(20);
    // The shell creates the file before printf has filled it; the short wait keeps the test from
    // reading it half written.
    QTest::qWait(100);
    const QStringList args = readAll(argsFile).split('\n', Qt::SkipEmptyParts);
    // One line for the count and one for the page. Had the path been split at its blank, the count
    // would be 2 and there would be three lines.
    ASSERT_EQ(args.size(), 2) << readAll(argsFile).toStdString();
    EXPECT_EQ(args.at(0), QStringLiteral("1"));
    const QUrl url(args.at(1));
    EXPECT_EQ(url.scheme(), QStringLiteral("file"));
    // toLocalFile() undoes the percent encoding, so the blank and the semicolon can be compared
    // with the plain path.
    EXPECT_EQ(url.toLocalFile(), install + QStringLiteral("doc/huxGuide.htm"));
}

TEST_F(DispatchTest, QuietOpeningRefusesAnAgreementThatIsDue)
{
    {
        // The collection is opened directly, without the main window, to learn its data directory
        // and put the agreement file there. The block ends before the window is made, so this
        // object is closed and gone when the program opens the same files.
        auto collection = std::make_unique<RCollection>(collectionPath, QString(), nullptr);
        const HUX::Status opened =
            collection->open(RCollectionManager::ReadOnlyAccess, QString());
        // Read-only access was asked for, so the status that reports a read-only collection counts
        // as success too.
        ASSERT_TRUE(opened == HUX::NoErr || opened == HUX::CollReadOnly) << int(opened);
        writeFile(collection->dataDirectory() + QStringLiteral(".agreement"),
                  "[Agreement]\nText = Cite us.\n");
        collection->close();
    }
    RMainWindow *w = window();
    ASSERT_NE(w, nullptr);
    w->addRecentFile(collectionPath);
    // Dispatched by hand, since windowWithCollection() would return null when the opening is
    // refused.
    w->dispatchAction(600);
    EXPECT_FALSE(w->collectionManager()->isCollectionOpen());
    EXPECT_TRUE(readAll(w->runLogFile()).contains(QStringLiteral("data usage agreement")))
        << readAll(w->runLogFile()).toStdString();
}

// Graphics objects from the menu: a line drawn with two clicks on the map,
// copied and deleted through the object under the mouse, the graphics-object
// context menu over it, and a quiet annotation that gets no text.
TEST_F(DispatchTest, GraphicsObjectsAreAddedAndChangedThroughTheObjectUnderTheMouse)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    RCanvas *canvas = w->canvas();
    ASSERT_TRUE(view && canvas && view->mapWindow());
    // The map is drawn first, because the plot rectangle read below is used to place the mouse.
    view->updateView(-1, true);
    RMapWindow *map = view->mapWindow();
    // All later counts are relative to this one, so objects the view may already have do not
    // matter.
    const int before = map->gobjects.size();
    const QPoint c = map->plotRect.center();
    const double ratio = canvas->pixelRatio();
    // The plot rectangle is in device pixels and mouse events are in widget coordinates. At a
    // pixel ratio of 2 the device point (300, 200) becomes (150, 100).
    const auto widget = [ratio](QPoint device) {
        return QPoint(int(device.x() / ratio), int(device.y() / ratio));
    };
    // Moving the mouse over the map makes it the current window, which the commands below act on.
    canvastest::move(canvas, widget(c));
    ASSERT_EQ(canvas->currentWindow(), 0);

    w->dispatchAction(RView::AddLine);
    ASSERT_EQ(AppStatus::instance().status(), int(AppStatus::GettingPoints));
    canvastest::click(canvas, widget(c));
    canvastest::click(canvas, widget(c + QPoint(60, 0)));
    canvastest::runDeferredDeletes();
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Ready));
    ASSERT_EQ(map->gobjects.size(), before + 1);
    // The new object is found at the front of the list, not at its end.
    ASSERT_EQ(map->gobjects.first()->type, int(RGObject::Polyline));
    EXPECT_EQ(view->history()->undoLabels().last(), QStringLiteral("Add Graphics Object"));

    // The line is the object under the mouse now.
    canvastest::move(canvas, widget(c + QPoint(30, 0)));
    ASSERT_FALSE(canvas->firstObjectUnderMouse().isNone());
    EXPECT_EQ(canvas->firstObjectUnderMouse().window, 0);
    w->dispatchAction(RView::CopyObject);
    EXPECT_EQ(map->gobjects.size(), before + 2);
    EXPECT_TRUE(view->isModified());

    w->showCanvasContextMenu(0, {canvas->firstObjectUnderMouse()}, canvas->mapToGlobal(QPoint()),
                             false, false);
    // The call returns while the menu is still showing, so its visibility can be checked here. It
    // is hidden afterwards so that it does not take the mouse events that follow.
    ASSERT_NE(w->menu(41), nullptr);
    EXPECT_TRUE(w->menu(41)->isVisible()) << "the graphics-object menu over an object";
    w->menu(41)->hide();
    EXPECT_TRUE(w->action(RView::DeleteObject)->isEnabled());

    // The mouse is moved again because the delete works on the object under it. The line and its
    // copy make two; one is deleted, so one more than at the start remains.
    canvastest::move(canvas, widget(c + QPoint(30, 0)));
    w->dispatchAction(RView::DeleteObject);
    EXPECT_EQ(map->gobjects.size(), before + 1);

    // Quiet, an annotation gets no text and is not kept.
    canvastest::move(canvas, widget(c + QPoint(0, 30)));
    w->dispatchAction(RView::AddAnnotation);
    canvastest::click(canvas, widget(c + QPoint(0, 30)));
    canvastest::runDeferredDeletes();
    EXPECT_EQ(map->gobjects.size(), before + 1);
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Ready));
}

// "Station Dots" writes the map's stations as a graphics-object file named
// after the collection, starts in and remembers the program's folder of such
// exports (not the collection's), and keeps the older file when the new one
// cannot be written.
TEST_F(DispatchTest, StationDotsGoToAGraphicsObjectFileAndAFailedWriteKeepsTheOldOne)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    w->currentView()->updateView(-1, true);
    RCollection *collection = w->currentCollection();
    const QString collectionFolder = root.path() + QStringLiteral("/kept-by-collection");
    const QString folder = root.path() + QStringLiteral("/kept-by-program");
    ASSERT_TRUE(QDir().mkpath(collectionFolder));
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        // The two settings files name different folders, so the place where the export turns up
        // tells which of the two entries was used.
        RSettingsFile own(collectionSettingsPath, "UTF-8", QStringLiteral("Recent"));
        own.setValue(QStringLiteral("GObjectDir"), collectionFolder);
        own.save();
        RSettingsFile main(settingsPath(), "UTF-8", QStringLiteral("Recent"));
        main.setValue(QStringLiteral("GObjectDir"), folder);
        main.save();
    }
    const QString path = QDir(folder).filePath(collection->name() + QStringLiteral("_Station_Dots.gob"));
    w->dispatchAction(396);
    const QString text = readAll(path);
    ASSERT_TRUE(text.startsWith(QStringLiteral("%GOB1.04 graphics objects\n\n:SYMBOLSET\nText=station dots\n")))
        << "the program's folder is the start: " << text.left(200).toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(collectionFolder).filePath(QFileInfo(path).fileName())));
    // One point for each of the 18 stations of the collection that SetUp() makes.
    EXPECT_TRUE(text.contains(QStringLiteral("\nnPts=18\n")));

    // The folder is stored program-wide: with no folder of its own left, the
    // next export comes back to it, and the collection's key is not touched.
    QDir(folder).removeRecursively();
    w->dispatchAction(396);
    // The stored folder has just been removed, so the export has to go to the collection's own
    // graphics-object folder.
    const QString fallback =
        QDir(collection->gobjectsDir()).filePath(QFileInfo(path).fileName());
    ASSERT_TRUE(QFileInfo::exists(fallback)) << "the collection's graphics-object folder";
    const RSettingsFile main(settingsPath(), "UTF-8", QStringLiteral("Recent"));
    EXPECT_EQ(QDir(main.stringValue(QStringLiteral("GObjectDir"))).absolutePath(),
              QDir(collection->gobjectsDir()).absolutePath());
    // The collection's entry still has the value written at the start, although the export has
    // just stored a folder: that one went to the main settings file.
    EXPECT_EQ(collectionSetting(QStringLiteral("GObjectDir")), collectionFolder);
    const QString written = fallback;
    // A folder where the new file is written first: nothing can be written.
    const QString older = readAll(written);
    // The new text is first written to a file with this suffix. A folder of the same name makes
    // that first step fail, and the finished file must then be untouched.
    ASSERT_TRUE(QDir().mkpath(written + QStringLiteral(".part~")));
    w->dispatchAction(396);
    EXPECT_EQ(readAll(written), older) << "the older file stays";
    EXPECT_TRUE(readAll(w->runLogFile()).contains(QStringLiteral("Export Station Dots")))
        << readAll(w->runLogFile()).toStdString();
}

} // namespace

namespace {

// Reads the last line of a collection log with Debian's python: the ISO
// time, user@host as getpass and socket name them, the keyword and the
// comment; prints the comment's repr on success.
const char *const LogLineScript = R"(import datetime, getpass, socket, sys
lines = open(sys.argv[1], encoding='utf-8', newline='').read().split('\n')
assert lines[-1] == '', 'the log line ends with a line end'
stamp, who, action, comment = lines[-2].split('\t', 3)
datetime.datetime.fromisoformat(stamp)
assert who == getpass.getuser() + '@' + socket.gethostname(), who
assert action == 'USERCOMMENT', action
print(repr(comment))
)";

} // namespace

TEST_F(DispatchTest, LogCommentGoesToTheCollectionLogAsTyped)
{
    // The interpreter is optional. Without it the loop still checks that exactly one line was
    // added, and only the look at the fields of that line is left out.
    const QString python = QStringLiteral("/usr/bin/python3");
    const bool havePython = QFileInfo(python).isExecutable();

    // Without a collection no dialog opens.
    {
        RMainWindow *w = window();
        ASSERT_NE(w, nullptr);
        modaltest::ModalDriver driver;
        w->dispatchAction(33);
        // A dialog that came up late would be counted as unexpected, so the event loop runs for a
        // moment before the check.
        QTest::qWait(50);
        EXPECT_EQ(driver.unexpected(), 0);
    }

    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    const QString log = w->currentCollection()->logFilePath();
    const QString script = root.filePath(QStringLiteral("logline.py"));
    writeFile(script, LogLineScript);

    // One entry into the dialog: ok chooses the button, and written says whether the log must
    // grow. Blanks alone count as a comment, while an empty line does not, even with OK.
    struct Case
    {
        const char *what;
        const char *typed;
        bool ok;
        bool written;
    };
    const Case cases[] = {
        {"a comment", "Cast 12: winch stopped at 800 m", true, true},
        {"blanks only", "   ", true, true},
        {"a tab and outer blanks", " CTD\tbottle ", true, true},
        {"non-ASCII", "\xc3\x85lesund \xe2\x80\x93 calm", true, true},
        {"an empty line", "", true, false},
        {"cancelled", "not this", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = readAll(log);
        const QString typed = QString::fromUtf8(c.typed);
        modaltest::ModalDriver driver;
        QString title;
        bool parentless = false;
        driver.expect<DlgLogComment>([&](DlgLogComment *d) {
            title = d->windowTitle();
            parentless = d->parentWidget() == nullptr;
            d->line()->setText(typed);
            QTest::mouseClick(d->findChild<QPushButton *>(c.ok ? QStringLiteral("buttonOk")
                                                               : QStringLiteral("buttonCancel")),
                              Qt::LeftButton);
        });
        w->dispatchAction(33);
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0);
        EXPECT_EQ(title, QStringLiteral("Add Log File Comment"));
        EXPECT_TRUE(parentless);
        const QString after = readAll(log);
        if (!c.written) {
            EXPECT_EQ(after, before);
            continue;
        }
        // The old content must still be there unchanged at the start, so whatever follows it is
        // what this round added.
        ASSERT_TRUE(after.startsWith(before));
        EXPECT_EQ(after.mid(before.size()).count('\n'), 1) << "one line";
        if (!havePython)
            continue;
        QProcess q;
        q.start(python, {script, log});
        ASSERT_TRUE(q.waitForFinished(30000));
        ASSERT_EQ(q.exitCode(), 0) << q.readAllStandardError().toStdString();
        // Python's repr shows a tab as a backslash and a t, so the expected text is changed in the
        // same way. The outer blanks of " CTD\tbottle " stand inside the quotes, so trimming the
        // printed line removes only its line end.
        QString expected = typed;
        expected.replace('\t', QStringLiteral("\\t"));
        const QString printed = QString::fromUtf8(q.readAllStandardOutput()).trimmed();
        EXPECT_EQ(printed, QStringLiteral("'%1'").arg(expected)) << printed.toStdString();
    }
}

TEST_F(DispatchTest, AboutShowsTheWindowsFolderAndCommands)
{
    {
        // Both commands are stored before the window is made, so that the box has known values to
        // show.
        RSettingsFile settings(settingsPath(), "UTF-8", QStringLiteral("Program Commands"));
        settings.setValue(QStringLiteral("BrowserCommand"), QStringLiteral("/opt/web/browse"));
        settings.setValue(QStringLiteral("ViewerCommand"), QStringLiteral("/opt/text/view"));
        settings.save();
    }
    RMainWindow *w = window();
    ASSERT_NE(w, nullptr);
    modaltest::ModalDriver driver;
    QStringList labels, values;
    QWidget *parent = nullptr;
    QString logoFile;
    bool fixed = false;
    driver.expect<DlgHUXVersion>([&](DlgHUXVersion *d) {
        parent = d->parentWidget();
        // Equal minimum and maximum sizes mean that the user cannot resize the box.
        fixed = d->minimumSize() == d->maximumSize();
        for (int row = 0; row < d->table()->rowCount(); ++row) {
            labels << d->table()->item(row, 0)->text();
            values << d->table()->item(row, 1)->text();
        }
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("pbClose")), Qt::LeftButton);
    });
    w->dispatchAction(203);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    EXPECT_EQ(parent, w);
    EXPECT_TRUE(fixed);
    // The row count is asserted first because the checks below take the rows by index.
    ASSERT_EQ(values.size(), 10);
    EXPECT_EQ(labels.at(2), QStringLiteral("User Directory"));
    EXPECT_EQ(values.at(2), w->userFolder());
    EXPECT_EQ(values.at(3), QStringLiteral("/opt/web/browse"));
    EXPECT_EQ(values.at(4), QStringLiteral("/opt/text/view"));
    EXPECT_EQ(values.at(7), w->settingsFilePath());
    EXPECT_EQ(values.at(8), w->installationFolder());
    EXPECT_EQ(values.at(9), w->sessionDir());
    EXPECT_TRUE(values.at(0).contains(QStringLiteral(" - 64 bit"))) << values.at(0).toStdString();
}

// Without commands of the settings (a fresh machine) the Browser and Viewer
// rows say what opens pages and logs instead of standing empty, and the
// band above the rows is not empty.
TEST_F(DispatchTest, TheAboutBoxSaysWhatOpensPagesWithoutCommandsOfTheSettings)
{
    RMainWindow *w = window();
    ASSERT_NE(w, nullptr);
    modaltest::ModalDriver driver;
    QStringList values;
    bool band = false;
    driver.expect<DlgHUXVersion>([&](DlgHUXVersion *d) {
        for (int row = 0; row < d->table()->rowCount(); ++row)
            values << d->table()->item(row, 1)->text();
        // The band may show either a picture or a title. A picture counts only if it is not null,
        // and a title only if it has the program's name in it.
        band = (d->logo()->pixmap() && !d->logo()->pixmap()->isNull())
               || (d->title() && d->title()->text().contains(QCoreApplication::applicationName()));
        d->accept();
    });
    w->dispatchAction(203);
    EXPECT_EQ(driver.pending(), 0);
    // Nothing was stored before the window was made, and the temporary home is new for each test,
    // so rows 3 and 4 show what stands there without a setting.
    ASSERT_EQ(values.size(), 10);
    EXPECT_TRUE(values.at(3).contains(QStringLiteral("the program's own viewer"))) << values.at(3).toStdString();
    EXPECT_TRUE(values.at(4).contains(QStringLiteral("the program's own viewer"))) << values.at(4).toStdString();
    EXPECT_TRUE(band);
}

TEST_F(DispatchTest, ListFileGeneratorStartsAtTheUserFolder)
{
    RMainWindow *w = window();
    ASSERT_NE(w, nullptr);
    modaltest::ModalDriver driver;
    QWidget *parent = nullptr;
    QString location, title;
    driver.expect<DlgListFileGenerator>([&](DlgListFileGenerator *d) {
        parent = d->parentWidget();
        title = d->windowTitle();
        // Read before the click on Close, while the dialog still exists.
        location = d->saveLocation();
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("buttonClose")),
                          Qt::LeftButton);
    });
    w->dispatchAction(410);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    EXPECT_EQ(parent, w);
    EXPECT_EQ(title, QStringLiteral("List File Generator"));
    EXPECT_EQ(location, w->userFolder());
    EXPECT_FALSE(location.isEmpty());
}

TEST_F(DispatchTest, AnalysisCommandsOpenTheirDialogs)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    w->setQuiet(false);
    modaltest::ModalDriver driver;
    QString coverageTitle, gridTitle;
    // The handlers are registered in the order in which the two commands below open their dialogs.
    // Both reject, so neither dialog is carried through.
    driver.expect<DlgGoodCovCriteria>([&](DlgGoodCovCriteria *d) {
        coverageTitle = d->windowTitle();
        d->reject();
    });
    driver.expect<DlgGridGenerator>([&](DlgGridGenerator *d) {
        gridTitle = d->windowTitle();
        d->reject();
    });
    w->dispatchAction(53);
    w->dispatchAction(186);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    EXPECT_EQ(coverageTitle, QStringLiteral("Good Coverage Criteria"));
    EXPECT_EQ(gridTitle, QStringLiteral("Grid File Generator"));

    // With the map current the same command opens the map's statistics.
    w->canvas()->setCurrentWindow(0);
    bool mapStatistics = false;
    driver.expect<DlgMapStatistics>([&](DlgMapStatistics *d) {
        mapStatistics = true;
        d->reject();
    });
    w->dispatchAction(414);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    EXPECT_TRUE(mapStatistics);
}

} // namespace dispatch_test
