// The main window's ocean calculator and macro editor actions: one modeless
// calculator per window that does not hold up the window's tool buttons, and
// the macro editor's first question, including a macro file that cannot be
// read.

#include "windowhome.h"

#include "../views/modaldriver.h"

#include "dlgcalculatorutil.h"
#include "dlgmacroeditor.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace calculatoractions_test {

namespace {

using modaltest::ModalDriver;

class CalculatorActions : public windowhome::WindowHomeTest
{
protected:
    RMainWindow *shownWindow()
    {
        RMainWindow *w = RMainWindow::instance();
        if (!w)
            return nullptr;
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return w;
    }
};

TEST_F(CalculatorActions, OneCalculatorPerWindow)
{
    RMainWindow *w = shownWindow();
    ASSERT_NE(w, nullptr);
    const int dialogs = w->openDialogCount();
    w->dispatchAction(185);
    QList<DlgCalculatorUtil *> found = w->findChildren<DlgCalculatorUtil *>();
    ASSERT_EQ(found.size(), 1);
    DlgCalculatorUtil *calculator = found.first();
    EXPECT_TRUE(calculator->isVisible());
    EXPECT_EQ(w->openDialogCount(), dialogs);
    calculator->closeButton()->click();
    EXPECT_FALSE(calculator->isVisible());
    w->dispatchAction(185);
    EXPECT_EQ(w->findChildren<DlgCalculatorUtil *>(), found);
    EXPECT_TRUE(calculator->isVisible());
    // A calculator that is gone is made anew, and its settings were kept.
    delete calculator;
    w->dispatchAction(185);
    found = w->findChildren<DlgCalculatorUtil *>();
    ASSERT_EQ(found.size(), 1);
    const RSettingsFile s(w->settingsFilePath(-1), nullptr, QStringLiteral("Ocean Calculator"));
    EXPECT_TRUE(s.keys().contains(QStringLiteral("FunctionID")));
    delete found.first();
}

TEST_F(CalculatorActions, MacroEditorAsksWhatToEdit)
{
    RMainWindow *w = shownWindow();
    ASSERT_NE(w, nullptr);
    ModalDriver driver;
    QString title;
    driver.expect<QMessageBox>([](QMessageBox *box) {
        for (QAbstractButton *b : box->buttons())
            if (b->text() == QStringLiteral("Create new macro"))
                b->click();
    });
    driver.expect<DlgMacroEditor>([&](DlgMacroEditor *editor) {
        title = editor->windowTitle();
        editor->reject();
    });
    w->dispatchAction(417);
    EXPECT_EQ(title, QStringLiteral("Macro Editor - NewMacro.mac[*]"));

    // An existing file that is no macro: a warning, no editor.
    const QString bad = root.filePath(QStringLiteral("bad.mac"));
    windowhome::writeFile(bad, "no macro\n");
    QString warning;
    driver.expect<QMessageBox>([](QMessageBox *box) {
        for (QAbstractButton *b : box->buttons())
            if (b->text() == QStringLiteral("Edit existing macro"))
                b->click();
    });
    driver.expect<QFileDialog>([&](QFileDialog *dialog) {
        dialog->selectFile(bad);
        static_cast<QDialog *>(dialog)->accept();
    });
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        warning = box->windowTitle() + QLatin1Char('|') + box->text();
        box->accept();
    });
    w->dispatchAction(417);
    EXPECT_TRUE(warning.startsWith(QStringLiteral("Macro Editor|The macro file %1 cannot be read.").arg(bad)))
        << warning.toStdString();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
}

} // namespace

} // namespace calculatoractions_test
