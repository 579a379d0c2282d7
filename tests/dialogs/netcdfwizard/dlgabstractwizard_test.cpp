// The step-by-step dialog base: which buttons are enabled and default on
// which page, and that Next builds a page afresh while Back deletes it.

#include "dlgabstractwizard.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace dlgabstractwizard_test {

namespace {

// Pages that remember the shared value they were built from; page 1
// disables Next when told to.
class CountingWizard : public DlgAbstractWizard
{
public:
    // initPages() builds page 0 through the virtual createPage(), so it has to run here and not in
    // the base constructor, where the call would not reach this class. By now m_blocks, shared and
    // created are initialised too, and createPage() uses all three.
    CountingWizard(int pages, bool page1BlocksNext)
        : DlgAbstractWizard(nullptr, 500, 300), m_blocks(page1BlocksNext)
    {
        initPages(pages);
    }

    // The page's text freezes the value of shared at the moment of building, which lets a test
    // tell a rebuilt page from one that was kept.
    QWidget *createPage(int index) override
    {
        ++created;
        auto *page = new QLineEdit(QString::number(shared), this);
        page->setObjectName(QStringLiteral("page%1").arg(index));
        // Next is switched off while the page is still being built, so the test of a blocking page
        // holds only if the wizard does not enable Next again after createPage() returns.
        if (index == 1 && m_blocks)
            nextButton()->setEnabled(false);
        return page;
    }

    int shared = 0;
    int created = 0;

private:
    bool m_blocks;
};

// Filled by position, so the field order gives the braces in the tests their meaning: {true,
// false, true, false, true} is a last page, with Back and Finish enabled and Finish the default.
struct Buttons
{
    bool back, next, finish, nextDefault, finishDefault;
};

void expectButtons(const CountingWizard &w, const Buttons &b, const char *where)
{
    SCOPED_TRACE(where);
    EXPECT_EQ(w.backButton()->isEnabled(), b.back);
    EXPECT_EQ(w.nextButton()->isEnabled(), b.next);
    EXPECT_EQ(w.finishButton()->isEnabled(), b.finish);
    EXPECT_EQ(w.nextButton()->isDefault(), b.nextDefault);
    EXPECT_EQ(w.finishButton()->isDefault(), b.finishDefault);
    // Both flags matter: an autoDefault button in a QDialog becomes the default once it has the
    // focus, and Enter would then press Help, Cancel or Back.
    for (QPushButton *never : {w.helpButton(), w.cancelButton(), w.backButton()}) {
        EXPECT_FALSE(never->isDefault()) << never->objectName().toStdString();
        EXPECT_FALSE(never->autoDefault()) << never->objectName().toStdString();
    }
}

} // namespace

TEST(WizardBase, ButtonRowGeometryAndNames)
{
    CountingWizard w(1, false);
    // The buttons are 75 wide and 85 apart, counted from the right edge: Cancel spans 415 to 490
    // in the 500 wide dialog, Finish starts at 330, Next at 245 and Back at 160. Help alone is
    // placed from the left.
    struct Row
    {
        QPushButton *button;
        const char *name;
        const char *text;
        int left;
    } rows[] = {
        {w.helpButton(), "helpButton", "Help", 10},
        {w.cancelButton(), "cancelButton", "Cancel", 500 - 85},
        {w.finishButton(), "finishButton", "Finish", 500 - 170},
        {w.nextButton(), "nextButton", "Next >", 500 - 255},
        {w.backButton(), "backButton", "< Back", 500 - 340},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(r.button->objectName(), QLatin1String(r.name));
        EXPECT_EQ(r.button->text(), QLatin1String(r.text));
        EXPECT_EQ(r.button->geometry(), QRect(r.left, 300 - 36, 75, 26)) << r.name;
    }
}

TEST(WizardBase, OnePageWizardCanOnlyFinish)
{
    CountingWizard w(1, false);
    expectButtons(w, {false, false, true, false, true}, "single page");
    EXPECT_EQ(w.pages().size(), 1);
}

TEST(WizardBase, ButtonsFollowThePagePosition)
{
    CountingWizard w(3, false);
    expectButtons(w, {false, true, false, true, false}, "page 0");
    w.nextButton()->click();
    expectButtons(w, {true, true, false, true, false}, "page 1");
    w.nextButton()->click();
    expectButtons(w, {true, false, true, false, true}, "last page");
    EXPECT_EQ(w.pages().size(), 3);
    // Next on the last page (reached by a direct call) builds nothing more.
    w.nextButtonClicked();
    EXPECT_EQ(w.pages().size(), 3);
    w.backButton()->click();
    expectButtons(w, {true, true, false, true, false}, "back on page 1");
    w.backButton()->click();
    expectButtons(w, {false, true, false, true, false}, "back on page 0");
    // The slot is called directly because Back is disabled on page 0 and click() on a disabled
    // button does nothing.
    w.backButtonClicked();
    EXPECT_EQ(w.pages().size(), 1) << "page 0 is never taken off";
}

TEST(WizardBase, BackDeletesThePageAndNextBuildsItFromTheSharedState)
{
    CountingWizard w(3, false);
    w.show();
    // Page 0 was already built with 0 in the constructor, so this value reaches the pages built
    // from now on.
    w.shared = 1;
    w.nextButton()->click();
    // The QPointer turns null when the page is destroyed. No event loop runs between the click on
    // Back and the check, so a page merely scheduled with deleteLater() would still be there and
    // fail it.
    QPointer<QWidget> first = w.currentPage();
    ASSERT_TRUE(first);
    EXPECT_EQ(qobject_cast<QLineEdit *>(first.data())->text(), QStringLiteral("1"));
    EXPECT_TRUE(w.pages().at(0)->isHidden()) << "the page left is hidden but kept";
    w.backButton()->click();
    EXPECT_TRUE(first.isNull()) << "Back deletes the page it leaves";
    EXPECT_FALSE(w.pages().at(0)->isHidden());
    w.shared = 2;
    w.nextButton()->click();
    EXPECT_EQ(qobject_cast<QLineEdit *>(w.currentPage())->text(), QStringLiteral("2"));
    // Three builds: page 0 in the constructor, page 1, and page 1 again after Back.
    EXPECT_EQ(w.created, 3);
}

TEST(WizardBase, PageThatBlocksNextKeepsItOffOnlyWhileShown)
{
    CountingWizard w(3, true);
    w.nextButton()->click();
    EXPECT_FALSE(w.nextButton()->isEnabled()) << "page 1 disabled Next";
    w.backButton()->click();
    EXPECT_TRUE(w.nextButton()->isEnabled()) << "Back enables Next again";
}

TEST(WizardBase, EnterTriggersTheDefaultButton)
{
    CountingWizard w(2, false);
    // QDialog passes Return on to its default button only while that button is visible, so the
    // wizard must be shown.
    w.show();
    QTest::keyClick(w.currentPage(), Qt::Key_Return);
    EXPECT_EQ(w.pages().size(), 2) << "Enter pressed Next";
    QTest::keyClick(w.currentPage(), Qt::Key_Return);
    EXPECT_EQ(w.result(), QDialog::Accepted) << "Enter on the last page pressed Finish";
}

TEST(WizardBase, CancelRejectsAndFinishAccepts)
{
    CountingWizard a(2, false);
    a.cancelButton()->click();
    EXPECT_EQ(a.result(), QDialog::Rejected);
    // A single page is needed here, since Finish is disabled on the first of two pages and the
    // click would have no effect.
    CountingWizard b(1, false);
    b.finishButton()->click();
    EXPECT_EQ(b.result(), QDialog::Accepted);
}

} // namespace dlgabstractwizard_test
