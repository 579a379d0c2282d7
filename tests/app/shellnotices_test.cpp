// Notices of the main window's commands as the user sees them: the
// citation notice of Help, the report of a window-data copy.

#include "appwindowfixture.h"

#include "../views/modaldriver.h"

#include "dlgwindowdatacopy.h"
#include "rcanvas.h"
#include "rview.h"

#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>

namespace shellnotices_test {

namespace {

using apptest::AppWindowTest;

class ShellNoticesTest : public AppWindowTest
{
};

TEST_F(ShellNoticesTest, CitationNoticeAsksToCiteAndGivesOneCitationLine)
{
    RMainWindow *w = window();
    ASSERT_NE(w, nullptr);
    w->setQuiet(false);
    modaltest::ModalDriver driver;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        box->accept();
    });
    w->dispatchAction(202);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    EXPECT_EQ(title, QStringLiteral("HUX Reference"));
    EXPECT_EQ(icon, QMessageBox::Information);
    const QString request =
        QStringLiteral("If you use Tidescope for your scientific work, please cite HUX as follows:\n \n");
    ASSERT_TRUE(text.startsWith(request)) << text.toStdString();
    const QString citation = text.mid(request.size());
    EXPECT_FALSE(citation.contains(QLatin1Char('\n'))) << citation.toStdString();
    EXPECT_TRUE(citation.contains(QLatin1String("Tidescope"))) << citation.toStdString();
    EXPECT_TRUE(citation.contains(QLatin1String("2020"))) << citation.toStdString();
    EXPECT_TRUE(citation.contains(QCoreApplication::organizationDomain())) << citation.toStdString();
    w->setQuiet(true);
}

TEST_F(ShellNoticesTest, DataWindowCopyReportsTheCopyAndACancelSaysNothing)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->currentView()->dataWindow(1), nullptr);
    w->canvas()->setCurrentWindow(1);
    w->setQuiet(false);
    QApplication::clipboard()->clear();
    modaltest::ModalDriver driver;
    driver.expect<DlgWindowDataCopy>([](DlgWindowDataCopy *d) { d->okButton()->click(); });
    QString title;
    QString text;
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        title = box->windowTitle();
        text = box->text();
        box->accept();
    });
    w->dispatchAction(382);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_FALSE(QApplication::clipboard()->text().isEmpty());
    EXPECT_EQ(title, QStringLiteral("Copying data to clipboard"));
    EXPECT_EQ(text, QStringLiteral("X, Y, Z data of window copied to clipboard."));

    driver.expect<DlgWindowDataCopy>([](DlgWindowDataCopy *d) { d->reject(); });
    w->dispatchAction(382);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    w->setQuiet(true);
}

} // namespace

} // namespace shellnotices_test
