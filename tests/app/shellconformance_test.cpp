// The shell as its user meets it at the edges of its life cycle: the first
// start unpacks the installation's relief archive, closing a collection
// empties the menus that listed its windows and variables, and a dock
// selection that names the stored variable again changes nothing, and a
// view read again from its file has its dock tables built anew; the
// pointer in a dock is over no window of the canvas.

#include "docksfixture.h"
#include "viewwindow.h"

#include "rcanvas.h"
#include "rdockwidget.h"
#include "risosurface.h"

#include "rcollectionmanager.h"
#include "rview.h"

#include <QAction>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>

namespace shellconformance_test {

namespace {

using viewwindow::ViewWindowTest;
using windowhome::WindowHomeTest;
using windowhome::readFile;
using windowhome::writeFile;

class FirstRunTest : public WindowHomeTest
{
protected:
    // The relief package as the installation ships it: a zip archive,
    // made by the zip program, that holds the package's own folder.
    bool makeReliefArchive()
    {
        const QString zip = QStandardPaths::findExecutable(QStringLiteral("zip"));
        if (zip.isEmpty())
            return false;
        const QString staging = root.filePath(QStringLiteral("staging"));
        writeFile(staging + QStringLiteral("/ETOPO1_2min/relief.txt"), "relief from the archive\n");
        QDir().mkpath(install + QStringLiteral("temp"));
        QProcess process;
        process.setWorkingDirectory(staging);
        process.start(zip, {QStringLiteral("-qr"), install + QStringLiteral("temp/ETOPO1_2min.zip"),
                            QStringLiteral("ETOPO1_2min")});
        return process.waitForFinished(30000) && process.exitCode() == 0;
    }
};

TEST_F(FirstRunTest, TheReliefArchiveIsUnpackedOnceIntoTheUserCoastFolder)
{
    if (!makeReliefArchive())
        GTEST_SKIP() << "the zip program is not installed";
    const QString unpacked = userDir() + QStringLiteral("coast/ETOPO1_2min/relief.txt");
    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(readFile(unpacked), QByteArray("relief from the archive\n"));
    delete w;

    // A later first-run copy (a new version) leaves a package in place.
    writeFile(unpacked, "kept\n");
    setSetting(QStringLiteral("Setup"), QStringLiteral("InstallCopyVersion"),
               QStringLiteral("5.2.0"));
    w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(readFile(unpacked), QByteArray("kept\n"));
}

TEST_F(FirstRunTest, WithoutTheArchiveTheStartGoesOn)
{
    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(QFileInfo::exists(userDir() + QStringLiteral("coast/ETOPO1_2min")));
    EXPECT_TRUE(QFileInfo(userDir() + QStringLiteral("coast")).isDir());
}

class ShellWindowTest : public ViewWindowTest
{
};

TEST_F(ShellWindowTest, ClosingTheCollectionEmptiesTheWindowAndFlagMenus)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    view->setCurrentSelection(3, 0, false);
    w->setDockSelection(1, 1);
    AppStatus::instance().setStatus(AppStatus::Ready);
    w->setMenuWinPr();
    w->setMenuAssignQF();
    ASSERT_FALSE(w->menu(23)->actions().isEmpty());
    ASSERT_FALSE(w->menu(10)->actions().isEmpty());

    ASSERT_TRUE(w->collectionManager()->closeCollection(true, true));
    EXPECT_TRUE(w->menu(23)->actions().isEmpty());
    EXPECT_TRUE(w->menu(10)->actions().isEmpty()) << "no flag targets of a closed collection";
}

TEST_F(ShellWindowTest, RepeatingTheStoredDockSelectionChangesNothing)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    w->currentView()->setCurrentSelection(3, 0, false);
    AppStatus::instance().setStatus(AppStatus::Ready);
    w->setDockSelection(1, 1);
    QAction *editData = w->action(390);
    ASSERT_TRUE(editData->isEnabled());

    editData->setEnabled(false);
    w->setDockSelection(1, 1);
    EXPECT_FALSE(editData->isEnabled()) << "the same pair is not evaluated again";
    EXPECT_EQ(w->dockVariableIndex(), 1);
    EXPECT_EQ(w->dockVariableKind(), 1);

    w->setDockSelection(2, 1);
    EXPECT_TRUE(editData->isEnabled()) << "another variable evaluates the rules";
    EXPECT_EQ(w->dockVariableIndex(), 2);
}

// A menu entry released with the mouse has cleared the flag; the choice
// itself brings the canvas's tracking back and sets the flag again.
TEST_F(ShellWindowTest, AChosenEntryRestoresTheCanvasTracking)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    AppStatus::instance().setStatus(AppStatus::Ready);
    w->canvas()->setMouseTracking(false);
    w->setRestoreTracking(false);
    w->action(419)->trigger();
    EXPECT_TRUE(w->canvas()->hasMouseTracking());
    EXPECT_TRUE(w->restoreTracking());
}

class ReloadDocksTest : public dockstest::DocksTest
{
};

// Reload View and Undo All Changes read the view's file again, which can
// bring back variables the docks no longer list.
TEST_F(ReloadDocksTest, ReadingTheViewAgainRebuildsTheDockTables)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    RIsoSurface *iso = view->isoSurface();
    if (!iso || iso->count() < 2)
        GTEST_SKIP() << "the view has fewer than two isosurface variables";
    ASSERT_TRUE(view->save(view->viewFilePath(), true));
    const int rows = iso->count();
    for (int id : {502, 800}) {
        SCOPED_TRACE(id);
        RDockWidget *dock = w->dockWidget(RDockWidget::IsosurfaceDock);
        ASSERT_NE(dock, nullptr);
        ASSERT_EQ(dock->table()->rowCount(), rows);
        // As the isosurface dialog does: change the set, record, rebuild.
        iso->remove(iso->ids().last());
        view->recordChange(QStringLiteral("Edit Isosurface Variable(s)"));
        dock->rebuildTable();
        ASSERT_EQ(dock->table()->rowCount(), rows - 1);

        w->dispatchAction(id);
        iso = view->isoSurface();
        ASSERT_NE(iso, nullptr);
        EXPECT_EQ(view->isoSurfaceVariableCount(), rows);
        EXPECT_EQ(w->dockWidget(RDockWidget::IsosurfaceDock)->table()->rowCount(), rows);
    }
}

// Entering a dock table leaves the canvas: the map's own commands are off
// until the pointer is back over it.
TEST_F(ReloadDocksTest, EnteringADockLeavesTheWindowUnderThePointer)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    AppStatus::instance().setStatus(AppStatus::Ready);
    w->canvas()->setCurrentWindow(0);
    ASSERT_TRUE(w->action(396)->isEnabled()) << "station dots over the map";
    RDockWidget *dock = w->dockWidget(RDockWidget::SampleDock);
    ASSERT_NE(dock, nullptr);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(dock->table(), &enter);
    EXPECT_EQ(w->canvas()->currentWindow(), int(RCanvas::NoCurrentWindow));
    EXPECT_FALSE(w->action(396)->isEnabled());
}

// A finished redraw selects the current station again, read anew: the
// docks show what the collection holds, not what they showed before.
TEST_F(ReloadDocksTest, AFinishedRedrawShowsTheCurrentSampleAgain)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    select(w, 1, 0);
    RDockWidget *dock = w->dockWidget(RDockWidget::SampleDock);
    ASSERT_NE(dock, nullptr);
    QTableWidgetItem *value = dock->table()->item(0, 1);
    ASSERT_NE(value, nullptr);
    const QString shown = value->text();
    ASSERT_FALSE(shown.isEmpty());
    value->setText(QStringLiteral("stale"));
    w->redrawCanvas(true, 0);
    QApplication::processEvents();
    EXPECT_EQ(dock->table()->item(0, 1)->text(), shown);
    EXPECT_EQ(w->currentView()->currentStation(), 1);
    EXPECT_EQ(w->currentView()->currentSample(), 0);
}

} // namespace

} // namespace shellconformance_test
