// The common dialogs as the main window's commands show them: the import
// summary with its Details and Undo, the station-replace question, the
// export commands' variable picker, the derived variables' parameter
// pickers, the axis-variable choice of a data window, and a generated list
// file chosen for an import. Every dialog is answered by a ModalDriver.

#include "windowhome.h"

#include "filesizelimit.h"

#include "../views/modaldriver.h"
#include "../views/viewscollection.h"

#include "allformats.h"
#include "allkinds.h"
#include "allreaders.h"
#include "drvdvartypes.h"
#include "huxvariable.h"
#include "rcanvas.h"
#include "rdatawindow.h"
#include "rdrvdvariable.h"
#include "rfilereader.h"
#include "rsettingsfile.h"
#include "rview.h"
#include "rviewhistory.h"
#include "textutils.h"
#include "dlgassociatemetavars.h"
#include "dlgconfirmation.h"
#include "dlgexportfileproperties.h"
#include "dlgfileviewer.h"
#include "dlgimportoptions.h"
#include "dlglistfilegenerator.h"
#include "dlgmsgboxwithdetails.h"
#include "dlgselectaxisvar.h"
#include "dlgaggregatedvar.h"
#include "dlgselectitem.h"
#include "dlgselectitems.h"
#include "importformats.h"
#include "importdialogs.h"
#include "rassociationeditors.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rspreadsheetdialogs.h"
#include "rviewhost.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>

#include <QDirIterator>
#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include <unistd.h>

namespace commondialogs_test {

namespace {

using modaltest::ModalDriver;
using windowhome::readFile;

// The interactive association of an import into the open collection with
// the program's own dialogs, as the program installs them; the options
// dialog asks for the check for stations already in the collection.
void installAssociationDialogs()
{
    RAssociationEditors editors;
    editors.meta = [](RImporter *importer, RFileReader *reader, HUXVariableSet *target,
                      QList<RImportVariable *> &offered, RAssociationEditors::MetaMap &meta) {
        DlgAssociateMetaVars dialog(nullptr, importer, reader, reader->importVariables(), target,
                                    &offered, &meta);
        return dialog.exec() == QDialog::Accepted;
    };
    editors.options = [](RImporter *importer, RFileReader *reader, HUXVariableSet *target,
                         const RAssociationEditors::MetaMap &meta, QList<RImportVariable *> &offered,
                         RAssociationEditors::DataMap &data, bool *checkExisting, bool sdn) {
        DlgImportOptions dialog(nullptr, importer, reader->importVariables(), target, meta, &offered,
                                &data, checkExisting, sdn);
        return dialog.exec() == QDialog::Accepted;
    };
    setAssociationEditors(editors);
}

class CommonDialogsTest : public windowhome::WindowHomeTest
{
protected:
    static void SetUpTestSuite()
    {
        registerAllCollectionFormats();
        registerAllDerivedKinds();
        registerAllReaders();
    }

    void TearDown() override
    {
        setAssociationEditors(RAssociationEditors());
        setSpreadSheetDialogs(RSpreadSheetDialogs());
        if (RMainWindow *w = RMainWindow::existingInstance()) {
            w->setQuiet(true);
            if (w->collectionManager() && w->collectionManager()->isCollectionOpen())
                w->collectionManager()->closeCollection(false, true);
        }
        windowhome::WindowHomeTest::TearDown();
    }

    RMainWindow *shownWindow()
    {
        RMainWindow *w = RMainWindow::instance();
        if (!w)
            return nullptr;
        w->show();
        w->releaseCollectionLayout(nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return w;
    }

    // The view tests' collection of 18 stations, open read-write.
    RMainWindow *windowWithCollection()
    {
        const QString path = root.filePath(QStringLiteral("data/Stations.hux"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!viewstest::makeViewsCollection(path, 18))
            return nullptr;
        RMainWindow *w = shownWindow();
        if (!w
            || !w->collectionManager()->openCollection(path, QString(), RCollectionManager::ReadWriteAccess))
            return nullptr;
        QApplication::processEvents();
        return w->currentView() ? w : nullptr;
    }

    // A copy of the sample spreadsheet of the source tree.
    QString sampleSheet()
    {
        const QString sheet = root.filePath(QStringLiteral("sheets/wod_1934_osd.txt"));
        QDir().mkpath(QFileInfo(sheet).absolutePath());
        if (!QFileInfo::exists(sheet)) {
            EXPECT_TRUE(QFile::copy(
                QStringLiteral(TIDESCOPE_SOURCE_DIR "/data/samples/wod_1934_osd.txt"), sheet));
        }
        return sheet;
    }

    // The sample sheet imported without questions into a new collection,
    // left open; its station count (0 when none was made).
    static int importSampleSheetQuietly(RMainWindow *w, const QString &sheet)
    {
        w->setQuiet(true);
        w->doDataImport(ImportAction::Spreadsheet, QStringList{sheet});
        return w->currentCollection() ? w->currentCollection()->stationCount() : 0;
    }
};

// The summary of an import into a new collection: the log behind Details
// reaches the viewer; Undo, Escape and the window's close button take the
// new collection back, OK keeps it.
TEST_F(CommonDialogsTest, ImportSummaryOpensItsLogAndUndoEscapeOrCloseUndo)
{
    const QString out = root.filePath(QStringLiteral("viewer.args"));
    setSetting(QStringLiteral("Program Commands"), QStringLiteral("ViewerCommand"),
               recordingProgram(QStringLiteral("viewer"), out));
    RMainWindow *w = shownWindow();
    ASSERT_NE(w, nullptr);
    w->setQuiet(false);
    const QString sheet = sampleSheet();

    enum Way { UndoButton, EscapeKey, CloseWindow, OkButton };
    struct Case
    {
        const char *name;
        Way way;
        bool undone;
    };
    // Each undone import takes its new collection away again, so that the
    // next one makes it anew.
    const Case cases[] = {{"Undo", UndoButton, true},
                          {"Escape", EscapeKey, true},
                          {"close", CloseWindow, true},
                          {"OK", OkButton, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ModalDriver driver;
        QString text;
        QStringList viewed;
        bool undoShown = false;
        QByteArray log;
        driver.expect<DlgMsgBoxWithDetails>([&](DlgMsgBoxWithDetails *box) {
            text = box->message()->text();
            undoShown = box->undoButton() && box->undoButton()->isVisible();
            EXPECT_TRUE(box->detailsButton()->isVisible());
            QTest::mouseClick(box->detailsButton(), Qt::LeftButton);
            viewed = recordedArguments(out);
            log = readFile(viewed.value(0));
            QFile::remove(out);
            switch (c.way) {
            case UndoButton:
                QTest::mouseClick(box->undoButton(), Qt::LeftButton);
                break;
            case EscapeKey:
                QTest::keyClick(box, Qt::Key_Escape);
                break;
            case CloseWindow:
                box->close();
                break;
            case OkButton:
                QTest::mouseClick(box->buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
                break;
            }
        });
        w->doDataImport(ImportAction::Spreadsheet, QStringList{sheet});
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0);
        EXPECT_TRUE(text.contains(QStringLiteral("stations imported"))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("\n\nClick 'Details' for further information.")));
        EXPECT_TRUE(undoShown);
        ASSERT_EQ(viewed.size(), 1);
        EXPECT_TRUE(viewed.first().contains(QStringLiteral("/misc/import_log_"))) << viewed.first().toStdString();
        EXPECT_TRUE(log.contains("File Import End")) << log.constData();
        if (c.undone) {
            EXPECT_EQ(w->currentCollection(), nullptr);
        } else {
            ASSERT_NE(w->currentCollection(), nullptr);
            EXPECT_GT(w->currentCollection()->stationCount(), 10);
            w->collectionManager()->closeCollection(false, true);
        }
    }
}

// On a machine without a viewer of the settings and without a desktop
// session (a fresh machine), Details shows the log in a window of the
// program, and the box itself gives the first reason a file was refused.
TEST_F(CommonDialogsTest, WithoutAViewerDetailsShowsTheLogInTheProgramAndTheBoxGivesTheReason)
{
    const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP");
    const QByteArray session = qgetenv("DESKTOP_SESSION");
    qunsetenv("XDG_CURRENT_DESKTOP");
    qunsetenv("DESKTOP_SESSION");
    RMainWindow *w = shownWindow();
    ASSERT_NE(w, nullptr);
    w->setQuiet(false);
    // A Sea-Bird file whose header lines end before any column entry.
    const QString cast = root.filePath(QStringLiteral("casts/broken.cnv"));
    windowhome::writeFile(cast, "* Sea-Bird SBE 9 Data File:\n*END*\n 1.0 2.0\n");

    ModalDriver driver;
    QString text;
    QString shown;
    QString viewerTitle;
    driver.expect<DlgMsgBoxWithDetails>([&](DlgMsgBoxWithDetails *box) {
        text = box->message()->text();
        // The viewer comes up modal over the box: read and closed from a
        // timer, as a user would read and close it.
        QTimer::singleShot(100, [&] {
            if (auto *viewer = qobject_cast<DlgFileViewer *>(QApplication::activeModalWidget())) {
                shown = viewer->browser()->toPlainText();
                viewerTitle = viewer->windowTitle();
                viewer->reject();
            }
        });
        QTest::mouseClick(box->detailsButton(), Qt::LeftButton);
        box->accept();
    });
    w->doDataImport(ImportAction::Seabird, QStringList{cast});
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    EXPECT_TRUE(text.startsWith(QStringLiteral("None of the selected files can be imported.\n\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("broken.cnv"))) << "the reason names the file: " << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("ERROR:"))) << text.toStdString();
    EXPECT_TRUE(viewerTitle.startsWith(QStringLiteral("analysis_log_"))) << viewerTitle.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("broken.cnv"))) << shown.toStdString();
    const QString reason = text.section(QStringLiteral("\n\n"), 1, 1);
    EXPECT_TRUE(shown.contains(reason)) << "the box's reason is the log's: " << reason.toStdString();
    if (!desktop.isEmpty())
        qputenv("XDG_CURRENT_DESKTOP", desktop);
    if (!session.isEmpty())
        qputenv("DESKTOP_SESSION", session);
}

// A command file run from the window (File > Execute Batch File) that
// fails tells the window's user: a box at the end of the run lists each
// failed line with its reason, and the status line says the run failed. A
// run that goes through shows no box.
TEST_F(CommonDialogsTest, ACommandFileRunFromTheWindowListsItsFailuresInABox)
{
    RMainWindow *w = shownWindow();
    ASSERT_NE(w, nullptr);
    w->setQuiet(false);
    const QString missing = root.filePath(QStringLiteral("nowhere/none.hux"));
    const QString failing = root.filePath(QStringLiteral("cmd/failing.cmd"));
    windowhome::writeFile(failing, QStringLiteral("# a comment\nopen_collection %1\n").arg(missing).toUtf8());
    const QString fine = root.filePath(QStringLiteral("cmd/fine.cmd"));
    windowhome::writeFile(fine, "# nothing to do\n");

    ModalDriver driver;
    QString title, text, details;
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        title = box->windowTitle();
        text = box->text();
        details = box->informativeText();
        box->accept();
    });
    w->onProcessCommandFile(failing);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    EXPECT_EQ(title, QStringLiteral("Command File"));
    EXPECT_TRUE(text.contains(QStringLiteral("failing.cmd"))) << text.toStdString();
    EXPECT_TRUE(details.contains(QStringLiteral("line 2: open_collection failed"))) << details.toStdString();
    EXPECT_TRUE(w->statusBarLabel(0)->text().contains(QStringLiteral("failed"))) << w->statusBarLabel(0)->text().toStdString();

    ModalDriver quiet;
    w->onProcessCommandFile(fine);
    QTest::qWait(50);
    EXPECT_EQ(quiet.unexpected(), 0) << "a run without problems shows no box";
    EXPECT_FALSE(w->statusBarLabel(0)->text().contains(QStringLiteral("failed")));
}

// An import into the open collection that the disk refuses (the file size
// limit of a full disk): the window says why in a message box naming the
// file and the system's reason, and the collection is as it was.
TEST_F(CommonDialogsTest, AnImportTheDiskRefusesSaysWhyAndLeavesTheCollection)
{
    RMainWindow *w = shownWindow();
    ASSERT_NE(w, nullptr);
    const QString sheet = sampleSheet();
    const int stations = importSampleSheetQuietly(w, sheet);
    ASSERT_GT(stations, 1);
    const QString data = w->currentCollection()->dataDirectory() + QStringLiteral("data");
    const QString metadata = w->currentCollection()->dataDirectory() + QStringLiteral("metadata");
    const QByteArray dataBefore = readFile(data);
    const QByteArray metadataBefore = readFile(metadata);
    ASSERT_FALSE(dataBefore.isEmpty());
    w->setQuiet(false);
    installAssociationDialogs();

    ModalDriver driver;
    driver.expect<DlgAssociateMetaVars>([](DlgAssociateMetaVars *d) { d->accept(); });
    driver.expect<DlgImportOptions>([](DlgImportOptions *d) { d->accept(); });
    QString text;
    driver.expect<DlgMsgBoxWithDetails>([&](DlgMsgBoxWithDetails *box) {
        text = box->message()->text();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    {
        const testsupport::FileSizeLimit limit(static_cast<rlim_t>(dataBefore.size() + 100));
        ASSERT_TRUE(limit.isSet());
        w->doDataImport(ImportAction::Spreadsheet, QStringList{sheet});
    }
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    EXPECT_TRUE(text.startsWith(QStringLiteral("The import failed: %1").arg(data))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("File too large"))) << text.toStdString();
    ASSERT_NE(w->currentCollection(), nullptr);
    EXPECT_EQ(w->currentCollection()->stationCount(), stations);
    w->collectionManager()->closeCollection(false, true);
    EXPECT_EQ(readFile(data), dataBefore);
    EXPECT_EQ(readFile(metadata), metadataBefore);
}

// An import of the same file into the collection it made: "Yes to All"
// asks once and replaces every station; a closed question fails only its
// station: the run goes on, and the next matching station asks again.
TEST_F(CommonDialogsTest, StationReplaceAsksOnceForYesToAllAndClosingFailsOneStation)
{
    RMainWindow *w = shownWindow();
    ASSERT_NE(w, nullptr);
    const QString sheet = sampleSheet();
    const int stations = importSampleSheetQuietly(w, sheet);
    ASSERT_GT(stations, 1);
    w->setQuiet(false);
    installAssociationDialogs();

    struct Case
    {
        const char *name;
        bool closeQuestion;
    };
    for (const Case &c : {Case{"yes to all", false}, Case{"closed", true}}) {
        SCOPED_TRACE(c.name);
        ModalDriver driver;
        driver.expect<DlgAssociateMetaVars>([](DlgAssociateMetaVars *d) { d->accept(); });
        driver.expect<DlgImportOptions>([](DlgImportOptions *d) {
            d->checkExistingBox()->setChecked(true);
            d->accept();
        });
        QString title, question;
        int questions = 0;
        // Closed: every station asks, and each closed question fails it.
        for (int i = 0; i < (c.closeQuestion ? stations : 1); ++i) {
            driver.expect<DlgConfirmation>([&](DlgConfirmation *d) {
                ++questions;
                title = d->windowTitle();
                question = d->text()->toPlainText();
                if (c.closeQuestion)
                    d->close();
                else
                    QTest::mouseClick(d->yesToAllButton(), Qt::LeftButton);
            });
        }
        QString summary;
        driver.expect<DlgMsgBoxWithDetails>([&](DlgMsgBoxWithDetails *box) {
            summary = box->message()->text();
            QTest::mouseClick(box->buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        w->doDataImport(ImportAction::Spreadsheet, QStringList{sheet});
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0);
        EXPECT_EQ(questions, c.closeQuestion ? stations : 1);
        EXPECT_EQ(title, QStringLiteral("Confirm Station Replace"));
        EXPECT_TRUE(question.contains(QStringLiteral("already in collection!\nReplace it?")))
            << question.toStdString();
        if (!c.closeQuestion) {
            EXPECT_TRUE(summary.contains(QStringLiteral("%1 stations").arg(stations)))
                << summary.toStdString();
        }
        ASSERT_NE(w->currentCollection(), nullptr);
        EXPECT_EQ(w->currentCollection()->stationCount(), stations) << "replaced or kept, not added";
    }
}

// A Sea-Bird cast imported with the sample collection open: the box after
// an analysis with problems says that the data go into the open collection,
// and they do: the collection gains the cast's stations and no collection
// is made anywhere.
TEST_F(CommonDialogsTest, AnImportIntoTheOpenCollectionAnnouncesThatCollectionAndGoesThere)
{
    RMainWindow *w = shownWindow();
    ASSERT_NE(w, nullptr);
    const QString sheet = sampleSheet();
    w->setQuiet(true);
    w->doDataImport(ImportAction::Spreadsheet, QStringList{sheet});
    RCollection *open = w->currentCollection();
    ASSERT_NE(open, nullptr);
    const QString name = open->name();
    const QString suffix = QFileInfo(open->path()).suffix();
    const auto collectionFiles = [&] {
        QStringList found;
        QDirIterator it(root.path(), QStringList{QStringLiteral("*.") + suffix}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        found.sort();
        return found;
    };
    w->setQuiet(false);
    installAssociationDialogs();

    const QString cast = root.filePath(QStringLiteral("casts/sbe9_seasave530a_sta0860.cnv"));
    QDir().mkpath(QFileInfo(cast).absolutePath());
    ASSERT_TRUE(QFile::copy(
        QStringLiteral(TIDESCOPE_SOURCE_DIR "/tests/data/import/seabird/sbe9_seasave530a_sta0860.cnv"),
        cast));
    const int before = open->stationCount();
    const QStringList collectionsBefore = collectionFiles();

    ModalDriver driver;
    QString announcement;
    driver.expect<DlgMsgBoxWithDetails>([&](DlgMsgBoxWithDetails *box) {
        announcement = box->message()->text();
        box->accept();
    });
    driver.expect<DlgAssociateMetaVars>([](DlgAssociateMetaVars *d) { d->accept(); });
    bool associated = false;
    QStringList preassociated;
    driver.expect<DlgImportOptions>([&](DlgImportOptions *d) {
        for (int t = 0; t < d->targetList()->count(); ++t) {
            if (d->targetList()->item(t)->text().startsWith(QLatin1Char('*')))
                preassociated << d->targetList()->item(t)->text().mid(1).trimmed();
        }
        // The collection's depth fed by the cast's pressure, as a user
        // would tie them.
        for (int t = 0; t < d->targetList()->count(); ++t) {
            if (!d->targetList()->item(t)->text().contains(QStringLiteral("Depth [m]")))
                continue;
            for (int s = 0; s < d->sourceList()->count(); ++s) {
                if (!d->sourceList()->item(s)->text().contains(QStringLiteral("Pressure")))
                    continue;
                d->sourceList()->setCurrentRow(s);
                d->targetList()->setCurrentRow(t);
                QTest::mouseClick(d->button(QStringLiteral("Associate")), Qt::LeftButton);
                associated = d->okButton()->isEnabled();
                break;
            }
            break;
        }
        QTest::mouseClick(d->okButton(), Qt::LeftButton);
    });
    QString summary;
    // OK keeps the import (Escape, as Undo, would take it back).
    driver.expect<DlgMsgBoxWithDetails>([&](DlgMsgBoxWithDetails *box) {
        summary = box->message()->text();
        box->accept();
    });
    w->doDataImport(ImportAction::Seabird, QStringList{cast});
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    EXPECT_TRUE(associated);
    // The cast's "Salinity [PSU]" is the collection's "Salinity [psu]" but
    // for the case of its units; pressure and ITS-68 temperature are not
    // the collection's depth and temperature.
    EXPECT_EQ(preassociated, QStringList{QStringLiteral("Salinity [psu]")});
    EXPECT_TRUE(announcement.startsWith(
        QStringLiteral("Analysis of import files finished. HUX is about to import the data into "
                       "the open collection %1 in:")
            .arg(name)))
        << announcement.toStdString();
    EXPECT_FALSE(announcement.contains(QStringLiteral("newly created"))) << announcement.toStdString();
    EXPECT_TRUE(announcement.contains(QStringLiteral("Problems were encountered during analysis.")))
        << announcement.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("1 station imported from"))) << summary.toStdString();
    ASSERT_EQ(w->currentCollection(), open);
    EXPECT_EQ(open->stationCount(), before + 1) << "the cast went into the open collection";
    EXPECT_EQ(collectionFiles(), collectionsBefore) << "no collection was made";
}

// "Browse File" of the meta-variable association, as the program builds
// the dialog for an import into the open collection: the import file goes
// to the viewer of the settings, and Cancel then abandons the import.
TEST_F(CommonDialogsTest, BrowseFileOfTheMetaAssociationShowsTheImportFile)
{
    const QString out = root.filePath(QStringLiteral("viewer.args"));
    setSetting(QStringLiteral("Program Commands"), QStringLiteral("ViewerCommand"),
               recordingProgram(QStringLiteral("viewer"), out));
    RMainWindow *w = shownWindow();
    ASSERT_NE(w, nullptr);
    w->setQuiet(true);
    w->doDataImport(ImportAction::Spreadsheet, QStringList{sampleSheet()});
    RCollection *open = w->currentCollection();
    ASSERT_NE(open, nullptr);
    const int before = open->stationCount();
    w->setQuiet(false);
    installImportDialogs();

    const QString cast = root.filePath(QStringLiteral("casts/sbe9_seasave530a_sta0860.cnv"));
    QDir().mkpath(QFileInfo(cast).absolutePath());
    ASSERT_TRUE(QFile::copy(
        QStringLiteral(TIDESCOPE_SOURCE_DIR "/tests/data/import/seabird/sbe9_seasave530a_sta0860.cnv"),
        cast));

    ModalDriver driver;
    driver.expect<DlgMsgBoxWithDetails>([](DlgMsgBoxWithDetails *box) { box->accept(); });
    QStringList viewed;
    QWidget *parent = nullptr;
    driver.expect<DlgAssociateMetaVars>([&](DlgAssociateMetaVars *d) {
        parent = d->parentWidget();
        QTest::mouseClick(d->button(QStringLiteral("Browse File")), Qt::LeftButton);
        viewed = recordedArguments(out);
        QTest::mouseClick(d->button(QStringLiteral("Cancel")), Qt::LeftButton);
    });
    w->doDataImport(ImportAction::Seabird, QStringList{cast});
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(parent, w);
    EXPECT_EQ(viewed, QStringList{cast});
    ASSERT_EQ(w->currentCollection(), open);
    EXPECT_EQ(open->stationCount(), before) << "the cancelled import wrote nothing";
}

// The collection manager's result box with a log: Details opens the log
// in the viewer.
TEST_F(CommonDialogsTest, AManagerMessageWithALogOffersItAsDetails)
{
    const QString out = root.filePath(QStringLiteral("viewer.args"));
    setSetting(QStringLiteral("Program Commands"), QStringLiteral("ViewerCommand"),
               recordingProgram(QStringLiteral("viewer"), out));
    RMainWindow *w = shownWindow();
    ASSERT_NE(w, nullptr);
    w->setQuiet(false);
    const QString log = root.filePath(QStringLiteral("session/missing_conversions.log"));
    windowhome::writeFile(log, "'Nitrate [ppt]'  not used\n");

    ModalDriver driver;
    QString text, title;
    QStringList viewed;
    bool undo = true;
    driver.expect<DlgMsgBoxWithDetails>([&](DlgMsgBoxWithDetails *box) {
        title = box->windowTitle();
        text = box->message()->text();
        undo = box->undoButton() != nullptr;
        QTest::mouseClick(box->detailsButton(), Qt::LeftButton);
        viewed = recordedArguments(out);
        box->accept();
    });
    static_cast<RCollectionManagerHost *>(w)->showMessageWithDetailsFile(
        QStringLiteral("P35 Aggregated Export"), QStringLiteral("Missing conversions encountered."), log);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    EXPECT_EQ(title, QStringLiteral("P35 Aggregated Export"));
    EXPECT_EQ(text, QStringLiteral("Missing conversions encountered.\n\nClick 'Details' for further information."));
    EXPECT_FALSE(undo);
    EXPECT_EQ(viewed, QStringList{log});

    // A quiet run shows nothing.
    w->setQuiet(true);
    static_cast<RCollectionManagerHost *>(w)->showMessageWithDetailsFile(QStringLiteral("t"),
                                                                         QStringLiteral("x"), log);
    EXPECT_EQ(driver.unexpected(), 0);
}

// The netCDF export from the menu asks for its data variables: a rejected
// picker writes nothing, a chosen subset is what the file holds besides the
// primary variable.
TEST_F(CommonDialogsTest, ExportAsksForTheVariablesAndWritesTheChosenOnes)
{
    const QString ncdump = QStandardPaths::findExecutable(QStringLiteral("ncdump"));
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
    w->setQuiet(false);

    struct Case
    {
        const char *name;
        bool accept;
    };
    for (const Case &c : {Case{"rejected", false}, Case{"subset", true}}) {
        SCOPED_TRACE(c.name);
        const QString target = exports + QString::fromLatin1(c.name) + QStringLiteral(".nc");
        ModalDriver driver;
        driver.expect<QFileDialog>([&](QFileDialog *dialog) {
            dialog->selectFile(target);
            static_cast<QDialog *>(dialog)->accept();
        });
        QString title;
        QStringList items;
        int preselected = 0;
        QString chosenLabel, leftLabel;
        driver.expect<DlgSelectItems>([&](DlgSelectItems *d) {
            title = d->windowTitle();
            for (int r = 0; r < d->list()->count(); ++r)
                items << d->list()->item(r)->text();
            preselected = d->list()->selectedItems().size();
            if (!c.accept) {
                d->reject();
                return;
            }
            // Only the last variable; the primary variable goes in anyway.
            d->list()->clearSelection();
            d->list()->item(d->list()->count() - 1)->setSelected(true);
            chosenLabel = items.last();
            leftLabel = items.value(items.size() - 2);
            d->accept();
        });
        QString report;
        if (c.accept) {
            // The file properties come after the variables; their start
            // values stand.
            driver.expect<DlgExportFileProperties>(
                [](DlgExportFileProperties *d) { d->accept(); });
            driver.expect<QMessageBox>([&](QMessageBox *box) {
                report = box->text();
                box->accept();
            });
        }
        w->action(156)->trigger();
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0);
        EXPECT_EQ(title, QStringLiteral("Select Data Variables for Export"));
        ASSERT_GE(items.size(), 3) << items.join('|').toStdString();
        EXPECT_EQ(preselected, items.size()) << "every data variable is preselected";
        if (!c.accept) {
            EXPECT_FALSE(QFileInfo::exists(target));
            continue;
        }
        ASSERT_TRUE(QFileInfo::exists(target));
        EXPECT_TRUE(report.contains(QStringLiteral("station(s) exported"))) << report.toStdString();
        if (ncdump.isEmpty())
            continue;
        QProcess p;
        p.start(ncdump, {QStringLiteral("-h"), target});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString header = QString::fromUtf8(p.readAllStandardOutput());
        // The picker numbers the labels ("   3: Salinity"); the long names
        // are the labels without number and units.
        auto longName = [](QString label) {
            label.remove(QRegularExpression(QStringLiteral("^\\s*\\d+: ")));
            return QStringLiteral(":long_name = \"%1\"").arg(label.section(QStringLiteral(" ["), 0, 0));
        };
        EXPECT_TRUE(header.contains(longName(chosenLabel))) << chosenLabel.toStdString() << "\n" << header.toStdString();
        EXPECT_FALSE(header.contains(longName(leftLabel))) << header.toStdString();
    }
}

// The derived variables' parameter choices: a meta variable from the
// single picker, the members of an aggregation from the multiple one, the
// one variable of a conversion; cancelling defines nothing.
TEST_F(CommonDialogsTest, DerivedVariableChoicesGoThroughThePickers)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    w->setQuiet(false);

    {
        ModalDriver driver;
        driver.expect<DlgSelectItem>([](DlgSelectItem *d) { d->reject(); });
        EXPECT_EQ(w->defineDerivedVariable(RDrvdVariable::catalogueEntry(DRVDVART::METAVARVALUE)), nullptr);
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0) << "a cancelled choice explains nothing";
    }
    {
        ModalDriver driver;
        QString title, chosen;
        int count = 0;
        driver.expect<DlgSelectItem>([&](DlgSelectItem *d) {
            title = d->windowTitle();
            count = d->list()->count();
            if (count < 2) {
                d->reject();
                return;
            }
            d->list()->setCurrentRow(count - 1);
            chosen = d->list()->item(count - 1)->text();
            d->accept();
        });
        std::unique_ptr<RDrvdVariable> var(
            w->defineDerivedVariable(RDrvdVariable::catalogueEntry(DRVDVART::METAVARVALUE)));
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0);
        EXPECT_EQ(title, QStringLiteral("Select a Meta Variable"));
        ASSERT_GE(count, 2) << "every meta variable is offered";
        ASSERT_NE(var, nullptr);
        EXPECT_EQ(var->intParams().size(), 1);
        EXPECT_EQ(var->displayLabel(), chosen);
    }

    struct Case
    {
        int kind;
        bool several;
        QList<int> rows; // chosen; empty: cancelled
        QVector<int> inputs; // the inputs the variable gets
    };
    const Case cases[] = {
        {DRVDVART::AGGREGATEDVAR, true, {0, 2}, {0, 2}},
        {DRVDVART::AGGREGATEDVAR, true, {}, {}},
        {DRVDVART::CONVERTEDVAR, false, {1}, {1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        ModalDriver driver;
        bool multi = false, bulkShown = false;
        driver.expect<DlgSelectItems>([&](DlgSelectItems *d) {
            multi = d->list()->selectionMode() == QAbstractItemView::ExtendedSelection;
            bulkShown = !d->selectAllButton()->isHidden();
            if (c.rows.isEmpty()) {
                d->reject();
                return;
            }
            for (int r : c.rows) {
                if (QListWidgetItem *item = d->list()->item(r))
                    item->setSelected(true);
            }
            d->accept();
        });
        // The chosen variables reach the aggregation dialog, whose OK
        // makes the variable.
        int rows = -1;
        bool restricted = false;
        if (!c.rows.isEmpty()) {
            driver.expect<DlgAggregatedVar>([&](DlgAggregatedVar *d) {
                rows = d->table()->rowCount();
                restricted = !d->button("pbAdd")->isVisibleTo(d);
                d->accept();
            });
        }
        std::unique_ptr<RDrvdVariable> var(w->defineDerivedVariable(RDrvdVariable::catalogueEntry(c.kind)));
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0);
        EXPECT_EQ(multi, c.several);
        EXPECT_EQ(bulkShown, c.several);
        if (c.rows.isEmpty()) {
            EXPECT_EQ(var, nullptr);
            continue;
        }
        ASSERT_NE(var, nullptr);
        EXPECT_EQ(var->inputIds(), c.inputs);
        EXPECT_EQ(rows, c.rows.size());
        EXPECT_EQ(restricted, !c.several);
    }
}

// Y-Variable from the menu: the window's Y axis takes the chosen variable
// and the reverse flag, recorded as one step; Cancel changes nothing.
TEST_F(CommonDialogsTest, AxisVariableFromTheMenuChangesTheAxisOnlyWhenAccepted)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    ASSERT_GT(view->dataWindowCount(), 0);
    w->canvas()->setCurrentWindow(1);
    w->enableActionStatusChanged();
    ASSERT_TRUE(w->action(331)->isEnabled());
    w->setQuiet(false);
    RDataWindow *window = view->dataWindow(1);
    const RVarSpec before = window->axisVarSpec(1);
    const bool reversedBefore = window->isAxisReversed(1);
    const int steps = view->history()->undoLabels().size();

    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "OK" : "Cancel");
        ModalDriver driver;
        QString prompt, chosen;
        int currentRow = -2;
        driver.expect<DlgSelectAxisVar>([&](DlgSelectAxisVar *d) {
            prompt = d->label()->text();
            currentRow = d->list()->currentRow();
            const int row = currentRow == 0 ? 1 : 0;
            d->list()->setCurrentRow(row);
            chosen = d->list()->item(row)->text();
            d->reverseBox()->setChecked(!reversedBefore);
            if (accept)
                d->accept();
            else
                d->reject();
        });
        w->action(331)->trigger();
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0);
        EXPECT_EQ(prompt, QStringLiteral("&Y-Axis Variable: Window 1")) << "with its mnemonic";
        EXPECT_GE(currentRow, 0) << "the axis' variable is the current row";
        const RVarSpec after = window->axisVarSpec(1);
        if (!accept) {
            EXPECT_EQ(after.id, before.id);
            EXPECT_EQ(window->isAxisReversed(1), reversedBefore);
            EXPECT_EQ(view->history()->undoLabels().size(), steps);
            continue;
        }
        EXPECT_NE(after.id, before.id);
        const HUXVariable *var = w->currentCollection()->variable(after.id);
        ASSERT_NE(var, nullptr);
        EXPECT_EQ(textCodesToUnicode(var->displayLabel()), chosen);
        EXPECT_EQ(window->isAxisReversed(1), !reversedBefore);
        ASSERT_EQ(view->history()->undoLabels().size(), steps + 1);
        EXPECT_EQ(view->history()->undoLabels().last(), QStringLiteral("Edit Y-Axis Variable Window 1"));
    }
}

// A list saved by the list-file generator from a dropped tree with
// non-ASCII names is expanded by the import's file choice into the files
// the generator collected, and each is imported.
TEST_F(CommonDialogsTest, AGeneratedListFileImportsTheFilesItCollected)
{
    const QString tree = root.filePath(QStringLiteral("tree"));
    const QString sample = sampleSheet();
    const QStringList names = {QString::fromUtf8("s\xc3\xbc" "d/wod_\xc3\xa9t\xc3\xa9.txt"),
                               QString::fromUtf8("\xe6\xb5\xb7/deep/Wod 2.TXT")};
    for (const QString &name : names) {
        QDir().mkpath(QFileInfo(tree + '/' + name).absolutePath());
        ASSERT_TRUE(QFile::copy(sample, tree + '/' + name));
    }
    windowhome::writeFile(tree + QStringLiteral("/notes.dat"), "not listed\n");
    ASSERT_EQ(symlink(QFile::encodeName(tree).constData(),
                      QFile::encodeName(tree + QStringLiteral("/loop")).constData()),
              0);

    RMainWindow *w = shownWindow();
    ASSERT_NE(w, nullptr);
    w->setQuiet(true);
    w->doDataImport(ImportAction::Spreadsheet, QStringList{sample});
    ASSERT_NE(w->currentCollection(), nullptr);
    const int perFile = w->currentCollection()->stationCount();
    w->collectionManager()->closeCollection(false, true);
    w->setQuiet(false);

    const QString list = root.filePath(QStringLiteral("lists/files.lst"));
    QDir().mkpath(QFileInfo(list).absolutePath());
    QStringList collected;
    {
        DlgListFileGenerator generator(w);
        generator.endFilter()->setText(QStringLiteral(".txt"));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(tree)});
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        static_cast<QObject &>(generator).event(&drop);
        collected = generator.editor()->toPlainText().split('\n', Qt::SkipEmptyParts);
        ModalDriver driver;
        driver.expect<QFileDialog>([&](QFileDialog *dialog) {
            dialog->selectFile(list);
            static_cast<QDialog *>(dialog)->accept();
        });
        generator.processWriteToFile();
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0);
    }
    collected.sort();
    QStringList expected;
    for (const QString &name : names)
        expected << tree + '/' + name;
    expected.sort();
    ASSERT_EQ(collected, expected);
    ASSERT_TRUE(QFileInfo::exists(list));

    ModalDriver driver;
    driver.expect<QFileDialog>([&](QFileDialog *dialog) {
        dialog->selectFile(list);
        static_cast<QDialog *>(dialog)->accept();
    });
    // The listed files lie in different folders: the new collection's
    // place is asked.
    const QString made = root.filePath(QStringLiteral("made/Listed.hux"));
    QDir().mkpath(QFileInfo(made).absolutePath());
    QString saveTitle;
    driver.expect<QFileDialog>([&](QFileDialog *dialog) {
        saveTitle = dialog->windowTitle();
        dialog->selectFile(made);
        static_cast<QDialog *>(dialog)->accept();
    });
    QString summary;
    driver.expect<DlgMsgBoxWithDetails>([&](DlgMsgBoxWithDetails *box) {
        summary = box->message()->text();
        box->accept();
    });
    w->dispatchAction(ImportAction::Spreadsheet);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    EXPECT_EQ(saveTitle, QStringLiteral("Save New Collection"));
    ASSERT_NE(w->currentCollection(), nullptr);
    EXPECT_EQ(QFileInfo(w->currentCollection()->path()), QFileInfo(made));
    EXPECT_EQ(w->currentCollection()->stationCount(), 2 * perFile) << summary.toStdString();
    for (const QString &name : names)
        EXPECT_TRUE(summary.contains(QFileInfo(name).fileName())) << summary.toStdString();
    EXPECT_FALSE(summary.contains(QStringLiteral(".lst")));
}

} // namespace

} // namespace commondialogs_test
