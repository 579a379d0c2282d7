// The program's own viewer on a real screen (ctest runs this program under
// xvfb-run), as a new user on a machine without a desktop's viewer meets
// it: the log behind the Details button of a refused import, and the user's
// guide from the Help menu. Each is taken in a screenshot by ImageMagick's
// import, kept in the folder the test runs from (details_viewer_screenshot
// .png, help_viewer_screenshot.png).

#include "rmainwindow.h"

#include "../../views/modaldriver.h"

#include "dlgfileviewer.h"
#include "dlgmsgboxwithdetails.h"
#include "importformats.h"
#include "screenhome.h"
#include "screenshots.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>

namespace fileviewerscreen_test {

namespace {

// Pixels of the widget's area that are not the background: text drawn.
int inkedPixels(const QImage &screen, const QWidget *w)
{
    const QRect r = screenshots::globalRect(w).intersected(screen.rect());
    int inked = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            inked += qGray(screen.pixel(x, y)) < 128;
    return inked;
}

class FileViewerScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!screenshots::canTakeScreenshots())
            GTEST_SKIP() << "needs an X server (run under xvfb-run) and ImageMagick's import";
        ASSERT_TRUE(root.isValid());
        env = std::make_unique<screenhome::ScreenHome>(root);
        ASSERT_TRUE(env->ok);
        // The user's documentation, as installed.
        ASSERT_TRUE(QFile::link(QStringLiteral(TIDESCOPE_SOURCE_DIR "/data/doc"), env->install + QStringLiteral("doc")));
        for (const char *name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "BROWSER"})
            qunsetenv(name);
        w = RMainWindow::instance();
        ASSERT_NE(w, nullptr);
        w->setGeometry(0, 0, 1260, 980);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        w->setQuiet(false);
        w->ensureImportService();
    }

    void TearDown() override
    {
        if (w)
            w->setQuiet(true);
    }

    QTemporaryDir root;
    std::unique_ptr<screenhome::ScreenHome> env;
    RMainWindow *w = nullptr;
};

TEST_F(FileViewerScreen, ARefusedImportsDetailsAndTheUsersGuideShowInTheProgramsViewer)
{
    const QString cast = root.filePath(QStringLiteral("casts/broken.cnv"));
    QDir().mkpath(QFileInfo(cast).absolutePath());
    QFile file(cast);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("* Sea-Bird SBE 9 Data File:\n*END*\n 1.0 2.0\n");
    file.close();

    modaltest::ModalDriver driver;
    bool shown = false;
    int inked = 0;
    QString text;
    driver.expect<DlgMsgBoxWithDetails>([&](DlgMsgBoxWithDetails *box) {
        QTimer::singleShot(400, [&] {
            auto *viewer = qobject_cast<DlgFileViewer *>(QApplication::activeModalWidget());
            if (!viewer)
                return;
            shown = viewer->isVisible();
            text = viewer->browser()->toPlainText();
            const QImage screen = screenshots::takeScreenshot(QStringLiteral("details_viewer_screenshot.png"));
            inked = screen.isNull() ? 0 : inkedPixels(screen, viewer->browser());
            viewer->reject();
        });
        QTest::mouseClick(box->detailsButton(), Qt::LeftButton);
        box->accept();
    });
    w->doDataImport(ImportAction::Seabird, QStringList{cast});
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(shown) << "the viewer did not come up";
    EXPECT_TRUE(text.contains(QStringLiteral("broken.cnv"))) << text.toStdString();
    EXPECT_GT(inked, 200) << "the log's text is on the screen";

    // The user's guide from the Help menu, in the same window (the main
    // window is made once per program, with its installation).
    w->dispatchAction(201);
    DlgFileViewer *viewer = nullptr;
    for (int i = 0; i < 100 && !viewer; ++i) {
        QTest::qWait(20);
        const QList<DlgFileViewer *> open = w->findChildren<DlgFileViewer *>();
        viewer = open.isEmpty() ? nullptr : open.last();
    }
    ASSERT_NE(viewer, nullptr) << "Help > User's Guide showed no viewer";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));
    viewer->move(80, 60);
    QTest::qWait(300);
    EXPECT_TRUE(viewer->browser()->toPlainText().contains(QStringLiteral("User's Guide")));
    const QImage screen = screenshots::takeScreenshot(QStringLiteral("help_viewer_screenshot.png"));
    ASSERT_FALSE(screen.isNull());
    EXPECT_GT(inkedPixels(screen, viewer->browser()), 500) << "the guide's text is on the screen";
    viewer->close();
}

} // namespace

} // namespace fileviewerscreen_test
