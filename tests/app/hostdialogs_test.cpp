// What the views and the collection manager ask of the main window, asked
// through the real window over the 20-station collection: the file dialogs
// of Load Section, Load Views, Inherit View Files, the macro editor's Save
// and Save Section As (with the window's sidebar places), the "Save now?"
// question of a netCDF collection opened again, the dialogs' Help buttons
// and F1, the identification that image files carry, and the daily hint
// of a map that lists no station.

#include "viewwindow.h"

#include "../views/modaldriver.h"

#include "dlgcalculatorutil.h"
#include "dlgmacroeditor.h"
#include "dlgncemulation.h"
#include "dlgselectncemulation.h"
#include "questionbox.h"
#include "rdialog.h"
#include "rmacro.h"
#include "rsection.h"
#include "rsettingsfile.h"
#include "xmlhelpers.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace hostdialogs_test {

namespace {

using modaltest::ModalDriver;
using windowhome::readFile;
using windowhome::writeFile;

// A small section file shared by the load and the save test; the copy written by Save Section As
// must start with the same first line.
const char *const SectionText = ">Track\n0 0.04 2\n-40 -10 \n-10 15 \nStation Depths\n";

// Base of all the tests here, SaveNowTest included. The inherited fixture gives them the folders,
// the settings file and the collection; this class adds the window that shows its dialogs and a
// way to compare folder lists.
class HostDialogsTest : public viewwindow::ViewWindowTest
{
protected:
    // The shown window, answering its dialogs (not quiet).
    RMainWindow *shownWindow()
    {
        // EXPECT reports the failure and still lets the pointer be returned; each caller stops on
        // null by its own check.
        RMainWindow *w = openWindow(false);
        EXPECT_NE(w, nullptr);
        return w;
    }

    // Turns URLs into plain paths in one spelling, since a folder may come with a trailing slash
    // from one source and without it from another: "/a/b/" and "/a/b" both become "/a/b". Paths
    // compared with the result have to go through cleanPath too, or be clean already.
    static QStringList localFiles(const QList<QUrl> &urls)
    {
        QStringList files;
        for (const QUrl &url : urls)
            files << QDir::cleanPath(url.toLocalFile());
        return files;
    }
};

// Records the links the desktop's handler would open.
class HelpLinkRecorder : public QObject
{
    Q_OBJECT

public:
    // Kept in the order of opening; the tests clear it before each step so that its size tells how
    // many pages that step opened.
    QList<QUrl> urls;

public slots:
    // QDesktopServices calls this by the name given to setUrlHandler, so it must remain a slot
    // called open that takes one QUrl.
    void open(const QUrl &url) { urls << url; }
};

TEST_F(HostDialogsTest, LoadSectionAsksForTheFileAndLoadsIt)
{
    RMainWindow *w = shownWindow();
    ASSERT_NE(w, nullptr);
    RSection &section = w->currentView()->mapWindow()->section();
    // An undefined section at the start is what makes isDefined() below a proof of the load.
    ASSERT_FALSE(section.isDefined());
    const QString file = root.filePath(QStringLiteral("data/Track.sec"));
    writeFile(file, SectionText);

    ModalDriver driver;
    QString title;
    driver.expect<QFileDialog>([&](QFileDialog *d) {
        // Title and filters go into one string with a bar between them, so one comparison after
        // the action covers both. The variable lives outside the handler because the dialog is
        // gone by then.
        title = d->windowTitle() + QLatin1Char('|') + d->nameFilters().join(QLatin1Char(';'));
        d->selectFile(file);
        // QFileDialog makes accept() protected while QDialog has it public. The cast gets past
        // that, and since the call is virtual the file dialog's own accept still runs and takes
        // the selected file.
        static_cast<QDialog *>(d)->accept();
    });
    w->dispatchAction(293);
    EXPECT_EQ(title, QStringLiteral("Open Section...|Section Files (*.sec)"));
    EXPECT_TRUE(section.isDefined());
    EXPECT_EQ(section.name(), QStringLiteral("Track"));
    EXPECT_EQ(section.storedFilePath(), file);

    // Cancelled, the section stays as it is.
    driver.expect<QFileDialog>([](QFileDialog *d) { static_cast<QDialog *>(d)->reject(); });
    w->dispatchAction(293);
    // The path of the first load must still stand, so a cancelled dialog neither clears the
    // section nor loads anything.
    EXPECT_EQ(section.storedFilePath(), file);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
}

TEST_F(HostDialogsTest, LoadViewsFromTheMenuAndThePlusButtonAddsTheChosenViews)
{
    RMainWindow *w = shownWindow();
    ASSERT_NE(w, nullptr);
    const QString views = w->currentCollection()->viewsDir();
    struct Case
    {
        const char *name;
        // How the case starts the command, through the menu action or through the plus button's
        // context menu request, so that both go through the same checks.
        std::function<void()> trigger;
    };
    const Case cases[] = {
        {"Second", [w] { w->dispatchAction(59); }},
        {"Third",
         [w] { emit w->toolButton(RMainWindow::PlusButton)->customContextMenuRequested(QPoint(2, 2)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = views + QLatin1String(c.name) + QStringLiteral(".xview");
        // The view to load is a copy of the current one stored under the case's name; that name is
        // later looked for among the tab texts.
        ASSERT_TRUE(w->currentView()->save(file, false));
        // A new driver for each case, so that pending() and unexpected() speak of this case alone.
        ModalDriver driver;
        QString title;
        QStringList places;
        QString folder;
        driver.expect<QFileDialog>([&](QFileDialog *d) {
            title = d->windowTitle() + QLatin1Char('|') + d->nameFilters().join(QLatin1Char(';'));
            folder = d->directory().absolutePath();
            places = localFiles(d->sidebarUrls());
            // This mode lets the user pick several existing files, as the "View(s)" in the title
            // promises.
            EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFiles);
            d->selectFile(file);
            static_cast<QDialog *>(d)->accept();
        });
        c.trigger();
        EXPECT_EQ(title, QStringLiteral("Select View(s)|HUX Views (*.xview *.cfg)"));
        // Compared as QDir objects, for which a trailing slash makes no difference.
        EXPECT_EQ(QDir(folder), QDir(views));
        EXPECT_TRUE(places.contains(QDir::cleanPath(w->userFolder()))) << places.join(' ').toStdString();
        EXPECT_TRUE(w->tabTexts().contains(QLatin1String(c.name))) << w->tabTexts().join(',').toStdString();
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0);
    }
}

TEST_F(HostDialogsTest, InheritViewFilesAsksForTheViewsOfTheOtherCollection)
{
    RMainWindow *w = shownWindow();
    ASSERT_NE(w, nullptr);
    const QString otherPath = root.filePath(QStringLiteral("other/Other.hux"));
    QDir().mkpath(QFileInfo(otherPath).absolutePath());
    ASSERT_TRUE(viewwindow::makeCollection(otherPath));
    QString otherViews;
    {
        // Opened just to learn where this collection keeps its views; the block ends before the
        // window is asked to work with the same file.
        RCollection other(otherPath, w->userFolder(), nullptr);
        otherViews = other.viewsDir();
    }
    // Saving a view there needs the folder, which a collection just made may not have yet.
    QDir().mkpath(otherViews);
    const QString borrowed = otherViews + QStringLiteral("Borrowed.xview");
    ASSERT_TRUE(w->currentView()->save(borrowed, false));
    const QString target = w->currentCollection()->viewsDir() + QStringLiteral("Borrowed.xview");
    // The target must be missing now, or its existence after the command would prove nothing.
    ASSERT_FALSE(QFileInfo::exists(target));

    ModalDriver driver;
    QString second;
    QString told;
    // Three dialogs come one after the other and are answered in this order: the choice of the
    // other collection, the choice among its views, and the closing message.
    driver.expect<QFileDialog>([&](QFileDialog *d) {
        d->selectFile(otherPath);
        static_cast<QDialog *>(d)->accept();
    });
    driver.expect<QFileDialog>([&](QFileDialog *d) {
        // The folder is read before a file is selected, since the test is about where the dialog
        // starts: in the other collection's views folder, not in that of the open one.
        second = d->windowTitle() + QLatin1Char('|') + QDir(d->directory()).absolutePath();
        d->selectFile(borrowed);
        static_cast<QDialog *>(d)->accept();
    });
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        told = box->windowTitle();
        box->accept();
    });
    w->dispatchAction(189);
    EXPECT_EQ(second, QStringLiteral("Select View File(s)|") + QDir(otherViews).absolutePath());
    EXPECT_EQ(told, QStringLiteral("Inherit View Files..."));
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
}

TEST_F(HostDialogsTest, MacroEditorSaveWritesTheMacroWhereChosen)
{
    RMainWindow *w = shownWindow();
    ASSERT_NE(w, nullptr);
    const QString target = root.filePath(QStringLiteral("macros/Sum.mac"));
    QDir().mkpath(QFileInfo(target).absolutePath());

    ModalDriver driver;
    QString title;
    // The choice is found by its text, so a changed caption leaves the box unanswered.
    driver.expect<QMessageBox>([](QMessageBox *box) {
        for (QAbstractButton *b : box->buttons())
            if (b->text() == QStringLiteral("Create new macro"))
                b->click();
    });
    // Fills in the label, one input variable and the expression, then leaves the save to a timer.
    // The handler has to return first, because the driver answers one dialog at a time and the
    // save dialog is the next one it expects.
    driver.expect<DlgMacroEditor>([](DlgMacroEditor *editor) {
        editor->labelEdit()->setText(QStringLiteral("Sum"));
        editor->newLabelEdit()->setText(QStringLiteral("Temperature"));
        editor->addButton()->click();
        editor->expressionEdit()->setPlainText(QStringLiteral("#1 273.15 +"));
        // Clicked from the editor's own loop, so that the save dialog is
        // seen here as the next modal dialog.
        QTimer::singleShot(0, editor->saveButton(), &QPushButton::click);
        // An editor left open when no save dialog came is closed, so that
        // the test fails instead of waiting.
        QTimer::singleShot(5000, editor, [editor] { editor->done(QDialog::Rejected); });
    });
    driver.expect<QFileDialog>([&](QFileDialog *d) {
        title = d->windowTitle();
        d->selectFile(target);
        static_cast<QDialog *>(d)->accept();
    });
    // Once the file is saved the editor is the front modal dialog again, so it needs a second
    // expectation that closes it; dispatchAction returns after that.
    driver.expect<DlgMacroEditor>([](DlgMacroEditor *editor) { editor->closeButton()->click(); });
    w->dispatchAction(417);
    EXPECT_EQ(title, QStringLiteral("Save HUX macro"));
    RMacro macro;
    // The file is read back with the program's own reader, which checks the written format as well
    // as the content.
    ASSERT_EQ(macro.readFile(target), HUX::NoErr) << qPrintable(HUX::lastErrorText());
    EXPECT_EQ(macro.label(), QStringLiteral("Sum"));
    EXPECT_EQ(macro.expression().trimmed(), QStringLiteral("#1 273.15 +"));
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
}

TEST_F(HostDialogsTest, SaveSectionAsShowsTheWindowsSidebarPlaces)
{
    RMainWindow *w = shownWindow();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    const QString file = root.filePath(QStringLiteral("data/Track.sec"));
    writeFile(file, SectionText);
    // A section must be loaded before it can be saved; here it is loaded directly, without the
    // file dialog, so that the driver sees just the save dialog. A result of 0 means that nothing
    // was loaded.
    ASSERT_NE(w->loadSection(view, file, false), 0);
    const QString extra = root.filePath(QStringLiteral("extra place"));
    QDir().mkpath(extra);
    {
        // Written and saved after the window was opened: the extra place must still appear in the
        // dialog, so the window can't rely on settings it read at its start.
        RSettingsFile settings(settingsPath(), "UTF-8", QStringLiteral("Setup"));
        settings.setValue(QStringLiteral("ExtraSidebarURL1"), extra);
        settings.save();
    }
    const QString target = root.filePath(QStringLiteral("data/Copy.sec"));

    ModalDriver driver;
    QString title;
    QStringList places;
    driver.expect<QFileDialog>([&](QFileDialog *d) {
        title = d->windowTitle() + QLatin1Char('|') + d->nameFilters().join(QLatin1Char(';'));
        places = localFiles(d->sidebarUrls());
        EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
        d->selectFile(target);
        static_cast<QDialog *>(d)->accept();
    });
    w->dispatchAction(295);
    EXPECT_EQ(title, QStringLiteral("Save Section...|HUX Sections (*.sec)"));
    // The whole list has to agree with the window's own, order included; the three checks that
    // follow make sure that this list isn't merely the same but holds the expected folders.
    EXPECT_EQ(places, localFiles(w->sidebarUrls()));
    EXPECT_TRUE(places.contains(QDir::cleanPath(w->userFolder())));
    EXPECT_TRUE(places.contains(QDir::cleanPath(extra)));
    EXPECT_TRUE(places.contains(QFileInfo(collectionPath).absolutePath()));
    EXPECT_TRUE(readFile(target).startsWith(">Track\n")) << readFile(target).toStdString();
    // Saving under a new name also moves the section to the new file, as a Save As does: its
    // stored path is now the copy's, no longer Track.sec.
    EXPECT_EQ(view->mapWindow()->section().storedFilePath(), target);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
}

// --- "Save now?" of a netCDF collection opened again ---------------------------

class SaveNowTest : public HostDialogsTest
{
protected:
    // The question function is shared by the whole process, not held by a window. The one in place
    // is therefore kept here and put back in TearDown; otherwise the tests that run afterwards
    // would get a message box for their questions.
    void SetUp() override
    {
        HostDialogsTest::SetUp();
        // The program puts the views' questions in a box from its start on.
        previousQuestion = setYesNoQuestion(nullptr);
        installQuestionBox();
    }
    void TearDown() override
    {
        // Put back before the base class takes its own set-up down, the reverse of the order in
        // SetUp.
        setYesNoQuestion(previousQuestion);
        HostDialogsTest::TearDown();
    }

    // A netCDF file of profiles made by ncgen; empty when ncgen is missing.
    QString makeNetCdf()
    {
        const QString nc = root.filePath(QStringLiteral("data/profiles.nc"));
        QProcess ncgen;
        // Asks ncgen for the classic netCDF format and builds the file from the text description
        // in the source tree, so no binary file has to be kept with the tests.
        ncgen.start(QStringLiteral("ncgen"),
                    {QStringLiteral("-k"), QStringLiteral("nc3"), QStringLiteral("-o"), nc,
                     QStringLiteral(TIDESCOPE_SOURCE_DIR "/tests/data/netcdf/ncbackend_profiles.cdl")});
        // A missing program, a run over the time limits and a failed conversion all end in an
        // empty path, on which the callers skip their test instead of failing it.
        if (!ncgen.waitForStarted(10000) || !ncgen.waitForFinished(60000) || ncgen.exitCode() != 0)
            return QString();
        return nc;
    }

    // The user's way through the set-up wizard: its proposals taken page
    // by page, then Finish.
    static void finishWizard(DlgNcEmulation *wizard)
    {
        // Presses Next until Finish can be used, with no press at all if it already can. The limit
        // of eight ends the loop even when a page refuses to move on.
        for (int page = 0; page < 8 && !wizard->finishButton()->isEnabled(); ++page)
            wizard->nextButton()->click();
        wizard->finishButton()->click();
    }

    // The window with the netCDF file open as its collection, as a user
    // opens it the first time: no view has been stored for it yet, so the
    // set-up wizard comes, and the layout it made leaves the view to be
    // saved.
    RMainWindow *windowWithChangedNetCdfView(const QString &nc)
    {
        RMainWindow *w = shownWindow();
        if (!w)
            return nullptr;
        w->ensureImportService();
        // This driver lives as long as the helper does, so its expectation is settled before the
        // caller sets up a driver of its own.
        ModalDriver driver;
        driver.expect<DlgNcEmulation>(finishWizard);
        const bool opened =
            w->collectionManager()->openCollection(nc, QString(), RCollectionManager::ReadWriteAccess);
        // Checked before the early return below, so that a failed opening also tells whether the
        // wizard came.
        EXPECT_EQ(driver.pending(), 0) << "the set-up wizard is shown";
        EXPECT_EQ(driver.unexpected(), 0);
        if (!opened || !w->currentView())
            return nullptr;
        // Lets work queued by the opening finish before the view is asked whether it is modified.
        QApplication::processEvents();
        EXPECT_TRUE(w->currentView()->isModified()) << "a new layout is a change to save";
        return w;
    }

    // The function that was in place before the test, held from SetUp to TearDown.
    YesNoQuestion previousQuestion = nullptr;
};

TEST_F(SaveNowTest, ReopeningAskAndSavesTheChangedViewWhereChosen)
{
    const QString nc = makeNetCdf();
    if (nc.isEmpty())
        GTEST_SKIP() << "ncgen is not available";
    RMainWindow *w = windowWithChangedNetCdfView(nc);
    ASSERT_NE(w, nullptr);
    // Read after the netCDF file was opened, so this is the views folder of that collection and
    // not the one of the 20-station collection.
    const QString views = w->currentCollection()->viewsDir();
    const QString saved = views + QStringLiteral("Changed.xview");

    ModalDriver driver;
    QString question;
    QString dialog;
    // The order of the expectations is the order in which the program must ask: save or not, then
    // where, and after that the layout for the file opened again. The stored view has to exist by
    // the third dialog, which is why the save comes first.
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        question = box->windowTitle() + QLatin1Char('|') + box->text();
        box->button(QMessageBox::Yes)->click();
    });
    driver.expect<QFileDialog>([&](QFileDialog *d) {
        dialog = d->windowTitle() + QLatin1Char('|') + d->nameFilters().join(QLatin1Char(';'));
        d->selectFile(saved);
        static_cast<QDialog *>(d)->accept();
    });
    // The file opened again takes its layout from a stored view: the one
    // just saved is offered, and the user picks it.
    QStringList offered;
    driver.expect<DlgSelectNcEmulation>([&](DlgSelectNcEmulation *d) {
        for (int row = 0; row < d->listWidget()->count(); ++row)
            offered << d->listWidget()->item(row)->text();
        d->oldButton()->click();
        // If the saved view were not offered, indexOf would give -1 and no row would be current;
        // the check on the offered names below then prints what the list did hold.
        d->listWidget()->setCurrentRow(offered.indexOf(QStringLiteral("Changed.xview")));
        d->okButton()->click();
    });
    // Opening the collection that is already open is enough to bring the question, as its view
    // still has changes.
    ASSERT_TRUE(w->collectionManager()->openCollection(nc, QString(), RCollectionManager::ReadWriteAccess));
    const QString title = QStringLiteral("Save View As") + QChar(0x2026);
    EXPECT_EQ(question, title + QStringLiteral("|Current view has unsaved changes!  Save now?"));
    EXPECT_EQ(dialog, title + QStringLiteral("|HUX Views (*.xview)"));
    EXPECT_TRUE(readFile(saved).contains("<")) << "the view document is written";
    EXPECT_TRUE(offered.contains(QStringLiteral("Changed.xview"))) << offered.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    // The collection shows the chosen view, with nothing left to save.
    ASSERT_NE(w->currentView(), nullptr);
    // Compares the file name alone, so a different spelling of the folder doesn't matter.
    EXPECT_EQ(QFileInfo(w->currentView()->viewFilePath()).fileName(), QStringLiteral("Changed.xview"));
    EXPECT_FALSE(w->currentView()->isModified());
}

TEST_F(SaveNowTest, QuietRunIsNotAsked)
{
    const QString nc = makeNetCdf();
    if (nc.isEmpty())
        GTEST_SKIP() << "ncgen is not available";
    RMainWindow *w = windowWithChangedNetCdfView(nc);
    ASSERT_NE(w, nullptr);
    // Made quiet after the helper has run, since the helper needs a window that shows the set-up
    // wizard.
    w->setQuiet(true);
    // No expectation is given, so whatever dialog comes up counts as unexpected.
    ModalDriver driver;
    ASSERT_TRUE(w->collectionManager()->openCollection(nc, QString(), RCollectionManager::ReadWriteAccess));
    // Gives a dialog that would be opened from the event loop time to appear before the count is
    // read.
    QTest::qWait(50);
    EXPECT_EQ(driver.unexpected(), 0);
}

// --- Help buttons and F1 ---------------------------------------------------------

TEST_F(HostDialogsTest, HelpButtonAndF1OpenTheGuideAtTheDialogsTopic)
{
    // The page needs no content, because the recorder takes the link and nothing shows it. The
    // file has to exist, though: the last part of the test removes it and gets a message instead.
    writeFile(install + QStringLiteral("doc/guide.htm"), "<html></html>\n");
    setSetting(QStringLiteral("Program Commands"), QStringLiteral("BrowserCommand"), QString());
    RMainWindow *w = shownWindow();
    ASSERT_NE(w, nullptr);
    w->currentView()->setCurrentSelection(2, 0, true);
    HelpLinkRecorder recorder;
    // From here on every file link of the process goes to this local recorder, so the handler must
    // be unset before the recorder is destroyed at the end of the test.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    const QString guide = QUrl::fromLocalFile(install + QStringLiteral("doc/guide.htm")).toString();

    struct Case
    {
        int action;
        const char *topic;
    };
    const Case cases[] = {
        {35, "IDH_CreateCollections"}, {25, "IDH_VarListEditor"}, {54, "IDH_DerivedVarOverview"},
        {270, "IDH_ManageGOs"},        {26, "IDH_IdentifyKeyVars"}, {389, "IDH_EditMetadata"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        recorder.urls.clear();
        ModalDriver driver;
        QString topic;
        // Written for the base class RDialog, so that one handler serves the different dialogs of
        // all the cases.
        driver.expect<RDialog>([&](RDialog *d) {
            topic = d->helpTopic();
            QAbstractButton *help = nullptr;
            for (QAbstractButton *b : d->findChildren<QAbstractButton *>())
                if (b->isVisible() && b->text().remove(QLatin1Char('&')) == QStringLiteral("Help"))
                    help = b;
            ASSERT_NE(help, nullptr);
            help->click();
            // The help key reaches the button of the active dialog.
            QApplication::setActiveWindow(d);
            // The key goes to the widget that has the focus, as a real key press would, and to the
            // dialog itself if there is none.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, Qt::Key_F1);
            // A shortcut clicks its button animated, a moment later.
            QTest::qWait(300);
            d->reject();
        });
        w->dispatchAction(c.action);
        EXPECT_EQ(topic, QLatin1String(c.topic));
        const QUrl expected(guide + QLatin1Char('#') + QLatin1String(c.topic));
        // Two equal links are expected, the first from the click and the second from F1. One link
        // would mean that one of the two ways did nothing.
        EXPECT_EQ(recorder.urls, (QList<QUrl>{expected, expected}));
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0);
    }

    // The ocean calculator, modeless and of its own kind, goes the same way.
    recorder.urls.clear();
    // No expectation is needed here: the action returns while the calculator stays open, and it is
    // then found among the window's children.
    w->dispatchAction(185);
    const QList<DlgCalculatorUtil *> calculators = w->findChildren<DlgCalculatorUtil *>();
    ASSERT_EQ(calculators.size(), 1);
    calculators.first()->helpButton()->click();
    EXPECT_EQ(recorder.urls, QList<QUrl>{QUrl(guide + QStringLiteral("#IDH_HUXCALCULATORUTIL"))});
    delete calculators.first();

    // Without the guide installed the user is told so and nothing opens.
    QFile::remove(install + QStringLiteral("doc/guide.htm"));
    recorder.urls.clear();
    ModalDriver driver;
    QString told;
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        told = box->text();
        box->accept();
    });
    w->showHelpTopic(QStringLiteral("IDH_EditData"));
    // Unset as soon as the last page was asked for and ahead of the checks, so the handler never
    // outlives the recorder it points to.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_TRUE(told.startsWith(QStringLiteral("The help file was not found."))) << told.toStdString();
    EXPECT_TRUE(recorder.urls.isEmpty());
    EXPECT_EQ(driver.unexpected(), 0);
}

// --- Identification of image files ----------------------------------------------

TEST_F(HostDialogsTest, ImageFilesSayWhichProgramMadeThem)
{
    // Opened quiet, so the export runs without dialogs and the test needs no driver.
    RMainWindow *w = openWindow(true);
    ASSERT_NE(w, nullptr);
    // The export proposes the folder and kind of the last image file.
    const QString folder = root.filePath(QStringLiteral("images/"));
    // The content is no image and needn't be; what the export takes from this entry is the folder
    // and the ending of the name.
    writeFile(folder + QStringLiteral("last.png"), "x");
    {
        // This entry belongs to the collection's own settings file, not to the program's. It must
        // be saved before the first export reads it.
        RSettingsFile recent(w->currentCollection()->settingsFilePath(), "UTF-8",
                             QStringLiteral("Recent"));
        recent.setValue(QStringLiteral("ImageFile"), folder + QStringLiteral("last.png"));
        recent.save();
    }
    // The C locale gives English month names whatever language the machine is set to.
    const QString expected =
        QStringLiteral("Created by Tidescope %1 - 64 bit (Linux) on %2")
            .arg(QLatin1String(RMainWindow::Version),
                 QLocale::c().toString(QDate::currentDate(), QStringLiteral("d. MMM yyyy")));
    const QString view = w->currentView()->viewName();
    struct Case
    {
        int window;
        QString file;
    };
    // Window -1 stands for the whole canvas and gives the view's name alone; window 0 adds its
    // index. A view called "A" gives A.png and A_0.png.
    const Case cases[] = {{-1, view + QStringLiteral(".png")},
                          {0, view + QStringLiteral("_0.png")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        // The current window decides what the action exports, and with it the file name.
        w->canvas()->setCurrentWindow(c.window);
        w->dispatchAction(5);
        QImageReader reader(folder + c.file);
        ASSERT_TRUE(reader.canRead()) << (folder + c.file).toStdString();
        EXPECT_EQ(reader.text(QStringLiteral("Description")), expected);
    }
}

// --- The daily hint of a map without stations ------------------------------------

TEST_F(HostDialogsTest, MapWithoutStationsGivesTheHintOnceADay)
{
    RMainWindow *w = shownWindow();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    RMapWindow *map = view->mapWindow();
    // Stations must be listed at first, or the empty list after the move would prove nothing.
    ASSERT_GT(listed(w).count(), 0);

    // The map moved to where no station lies, drawn again; then nothing
    // changed but the hint's record.
    struct Step
    {
        const char *what;
        bool quiet;
        int daysSinceShown; // the record set back that far; -1: kept
        bool shown;
    };
    // The steps build on each other through the record in the settings file. The second has -1 and
    // leaves the record alone, so it is the hint shown in the first step that keeps it silent.
    const Step steps[] = {
        {"last shown a year ago", false, 365, true},
        {"again the same day", false, -1, false},
        {"quiet run, a day later", true, 2, false},
        {"a day later", false, 2, true},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        // Sets the record back before the map moves: 2 writes the time of two days ago. A negative
        // value leaves what the step before has written.
        if (s.daysSinceShown >= 0) {
            RSettingsFile record(settingsPath(), "UTF-8", QStringLiteral("Recent DlgShows"));
            record.setValue(QStringLiteral("MsgNoValidStation"),
                            QDateTime::currentDateTime().addDays(-s.daysSinceShown).toString(Qt::ISODate));
            record.save();
        }
        w->setQuiet(s.quiet);
        ModalDriver driver;
        QString hint;
        // An expectation is made just for the steps that should show the hint; in the others a
        // hint would be counted as unexpected.
        if (s.shown)
            driver.expect<QMessageBox>([&](QMessageBox *box) {
                hint = box->windowTitle() + QLatin1Char('|') + box->text();
                box->accept();
            });
        ASSERT_TRUE(map->setDomain(100.0, 140.0, -80.0, -60.0, false));
        view->updateView(-1, true);
        // Lets a hint that is raised from the event loop come up, and be answered, before anything
        // is checked.
        QTest::qWait(20);
        // Holds in the silent steps too, which shows that they are silent because of the record or
        // the quiet run and not because stations were found.
        EXPECT_EQ(listed(w).count(), 0);
        if (s.shown) {
            EXPECT_EQ(hint, QStringLiteral("No valid station found.|No station lies in the zoomed map area, "
                                           "although the station filter keeps 20 stations.<br>Choose a "
                                           "larger map domain using options from the <b>map popup "
                                           "menu</b>, for example <b>Full Domain</b>."));
        }
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0);
        // Opened anew after the step, so it holds what the window has written to the file and not
        // the values set above.
        const RSettingsFile record(settingsPath(), "UTF-8", QStringLiteral("Recent DlgShows"));
        const QDateTime last = QDateTime::fromString(record.stringValue(QStringLiteral("MsgNoValidStation")),
                                                     Qt::ISODate);
        // Only a hint shown is recorded.
        const bool fresh = s.shown || s.daysSinceShown < 0;
        // A day has 86400 seconds. In the quiet step the record was set two days back, 172800
        // seconds, and must stay that old, since a hint that was held back must not use up the
        // day's turn. After the second step it is still the fresh time from the first.
        EXPECT_EQ(last.secsTo(QDateTime::currentDateTime()) < 86400, fresh);
        // Back to the stations for the next step.
        ASSERT_TRUE(map->setDomain(-180.0, 180.0, -90.0, 90.0, false));
        // Fills the station list again, so the next step once more goes from listed stations to
        // none.
        view->updateView(-1, true);
        ASSERT_GT(listed(w).count(), 0);
    }
}

} // namespace

} // namespace hostdialogs_test

#include "hostdialogs_test.moc"
