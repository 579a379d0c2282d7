// The "Save now?" question of a changed view on a real screen (ctest runs
// this program under xvfb-run): a netCDF file made by ncgen is opened as
// the collection the way a user opens it the first time (through the
// set-up wizard, whose new layout leaves the view to be saved), and the
// file is opened again, as the program asks when a netCDF file is reopened
// with another view. The box is taken in a screenshot by ImageMagick's
// import, kept as savenow_screenshot.png in the folder the test runs from,
// and answered No; with no view stored, the wizard comes again.

#include "rmainwindow.h"

#include "../../views/modaldriver.h"

#include "appstatus.h"
#include "dlgncemulation.h"
#include "questionbox.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rview.h"
#include "screenhome.h"
#include "screenshots.h"
#include "xmlhelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace savenowscreen_test {

namespace {

// The user's way through the set-up wizard: its proposals taken page by
// page, then Finish.
void finishSetupWizard(DlgNcEmulation *wizard)
{
    for (int page = 0; page < 8 && !wizard->finishButton()->isEnabled(); ++page)
        wizard->nextButton()->click();
    wizard->finishButton()->click();
}

TEST(SaveNowScreen, ReopenedNetCdfAsksToSaveTheChangedView)
{
    if (!screenshots::canTakeScreenshots())
        GTEST_SKIP() << "needs an X server (run under xvfb-run) and ImageMagick's import";

    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const screenhome::ScreenHome env(root);
    ASSERT_TRUE(env.ok);

    const QString nc = root.filePath(QStringLiteral("data/profiles.nc"));
    QDir().mkpath(QFileInfo(nc).absolutePath());
    QProcess ncgen;
    ncgen.start(QStringLiteral("ncgen"),
                {QStringLiteral("-k"), QStringLiteral("nc3"), QStringLiteral("-o"), nc,
                 QStringLiteral(TIDESCOPE_SOURCE_DIR "/tests/data/netcdf/ncbackend_profiles.cdl")});
    if (!ncgen.waitForStarted(10000) || !ncgen.waitForFinished(60000) || ncgen.exitCode() != 0)
        GTEST_SKIP() << "ncgen is not available";

    // As the program's start does.
    const YesNoQuestion previous = setYesNoQuestion(nullptr);
    installQuestionBox();

    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    w->setGeometry(0, 0, 1260, 980);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->setQuiet(false);
    w->ensureImportService();
    {
        modaltest::ModalDriver first;
        first.expect<DlgNcEmulation>(finishSetupWizard);
        ASSERT_TRUE(w->collectionManager()->openCollection(nc, QString(), RCollectionManager::ReadWriteAccess));
        EXPECT_EQ(first.pending(), 0) << "the first opening shows the set-up wizard";
        EXPECT_EQ(first.unexpected(), 0);
    }
    QTest::qWait(300);
    ASSERT_NE(w->currentView(), nullptr);
    EXPECT_TRUE(w->currentView()->isModified()) << "a new layout is a change to save";

    modaltest::ModalDriver driver;
    QString text;
    QImage screen;
    QRect boxArea;
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        text = box->text();
        // Drawn on the screen before it is taken.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
        QTest::qWait(500);
        boxArea = screenshots::globalRect(box);
        screen = screenshots::takeScreenshot(QStringLiteral("savenow_screenshot.png"));
        box->button(QMessageBox::No)->click();
    });
    // Nothing saved, so no stored view offers a layout: the wizard again.
    driver.expect<DlgNcEmulation>(finishSetupWizard);
    ASSERT_TRUE(w->collectionManager()->openCollection(nc, QString(), RCollectionManager::ReadWriteAccess));
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    EXPECT_EQ(text, QStringLiteral("Current view has unsaved changes!  Save now?"));
    ASSERT_FALSE(screen.isNull());
    // The box lies on the screen, over the window, and is not blank.
    ASSERT_TRUE(screen.rect().contains(boxArea)) << boxArea.x() << "," << boxArea.y();
    const QImage shown = screen.copy(boxArea);
    int dark = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            dark += qGray(shown.pixel(x, y)) < 100;
    EXPECT_GT(dark, 50) << "the question's text and buttons are drawn";

    setYesNoQuestion(previous);
    w->setQuiet(true);
    w->collectionManager()->closeCollection(true, false);
    delete w;
}

} // namespace

} // namespace savenowscreen_test
