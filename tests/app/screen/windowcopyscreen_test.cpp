// Clipboard Copy of a data window through the main window on a real X
// server (ctest runs this program under xvfb-run): the copy dialog is
// answered with the ";" separator, and xclip, another X client, reads the
// text back from the X clipboard while this program serves it.

#include "rmainwindow.h"

#include "../../dialogs/collection/batcheditfixture.h"
#include "../../views/modaldriver.h"

#include "appstatus.h"
#include "dlgwindowdatacopy.h"
#include "rcanvas.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rdatawindow.h"
#include "rview.h"
#include "rwindowdatacopy.h"
#include "screenhome.h"
#include "screenshots.h"

#include <QMessageBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace windowcopyscreen_test {

namespace {

TEST(WindowCopyScreen, XclipReadsTheSemicolonSeparatedWindowData)
{
    if (!screenshots::onXScreen())
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    const QString xclip = QStandardPaths::findExecutable(QStringLiteral("xclip"));
    if (xclip.isEmpty())
        GTEST_SKIP() << "xclip is not installed";

    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const screenhome::ScreenHome env(root);
    ASSERT_TRUE(env.ok);

    const QString path = root.filePath(QStringLiteral("data/Copy.hux"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(batchtest::makeBatchCollection(path, 102));
    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    w->setGeometry(0, 0, 1260, 980);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    ASSERT_TRUE(w->collectionManager()->openCollection(path, QString(),
                                                       RCollectionManager::ReadWriteAccess));
    QTest::qWait(300);
    RView *view = w->currentView();
    ASSERT_NE(view, nullptr);
    w->setQuiet(false);
    // Temperature against depth, coloured by salinity.
    RDataWindow *window = view->addDataWindow(nullptr, RDataWindow::SCATTER, 9.0, 1.0, 9.0, 1.5,
                                              1, false, 0, false, 2, false);
    ASSERT_NE(window, nullptr);
    view->updateView(-1, true);
    ASSERT_GT(window->estimator.count, 0);
    const int id = view->dataWindows().indexOf(window) + 1;
    w->canvas()->setCurrentWindow(id);
    ASSERT_EQ(w->canvas()->currentWindow(), id);

    modaltest::ModalDriver driver;
    driver.expect<DlgWindowDataCopy>([](DlgWindowDataCopy *d) {
        EXPECT_FALSE(d->xyBox()->isEnabled()) << "linear axes";
        d->separatorBox()->setCurrentIndex(1);
        d->okButton()->click();
    });
    // The copy is reported in a box of its own.
    QString told;
    driver.expect<QMessageBox>([&told](QMessageBox *box) {
        told = box->text();
        box->accept();
    });
    w->dispatchAction(382);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    EXPECT_EQ(told, QStringLiteral("X, Y, Z data of window copied to clipboard."));

    RWindowDataCopy semicolon;
    semicolon.separatorIndex = 1;
    const QString expected = window->windowDataText(semicolon);
    ASSERT_TRUE(expected.startsWith(window->estimator.xTitle + ';' + window->estimator.yTitle + ';'))
        << expected.left(80).toStdString();
    EXPECT_EQ(expected.count('\n'), window->estimator.count + 1);
    QString error;
    const QByteArray read = screenshots::readClipboardWithXclip(xclip, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(QString::fromUtf8(read), expected);
    // Every value row has the three columns.
    for (const QString &line : QString::fromUtf8(read).split('\n', Qt::SkipEmptyParts))
        EXPECT_EQ(line.count(';'), 2) << line.toStdString();

    w->setQuiet(true);
    w->collectionManager()->closeCollection(true, false);
    delete w;
}

} // namespace

} // namespace windowcopyscreen_test
