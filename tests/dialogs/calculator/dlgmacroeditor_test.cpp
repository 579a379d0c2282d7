// The macro editor: a new macro, the input list, checking, saving (also to
// a file that cannot be written), the closing question, and a macro file
// that cannot be read.

#include "modaldriver.h"

#include "dlgmacroeditor.h"
#include "rdialog.h"
#include "rmacro.h"
#include "rviewhost.h"
#include "testsupport.h"
#include "qstringprinter.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <ostream>

namespace dlgmacroeditor_test {

namespace {

// Answers the save dialog with the path it holds (empty: cancelled).
class Host : public RViewHost
{
public:
    // The host is registered for exactly its own lifetime; the destructor takes the pointer back
    // so that no dialog finds a destroyed host.
    Host() { RDialog::setMainWindow(this); }
    ~Host() override { RDialog::setMainWindow(nullptr); }
    // The path comes in as the proposal and goes out as the answer. The request is logged as
    // "title|filter|proposal" before the answer overwrites it, so a cancelled request is logged
    // too, and then the caller's path stays unchanged.
    bool getSaveFileName(const QString &title, const QString &filter, QString *path) override
    {
        asked << (title + QLatin1Char('|') + filter + QLatin1Char('|') + *path);
        if (answer.isEmpty())
            return false;
        *path = answer;
        return true;
    }
    // Starts empty, so a test that never sets it has its save dialogs cancelled.
    QString answer;
    QStringList asked;
};

// The title and text of the next message box, answered with OK.
void expectBox(modaltest::ModalDriver &driver, QString *seen)
{
    // Has to be called before the code that opens the box. The string behind the pointer is
    // written only when the box appears and must still exist then.
    driver.expect<QMessageBox>([seen](QMessageBox *box) {
        *seen = box->windowTitle() + QLatin1Char('|') + box->text();
        box->accept();
    });
}

// Editors are locals of the test bodies, so they are gone before the host and the driver are
// destroyed.
class MacroEditor : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    Host host;
    modaltest::ModalDriver driver;
};

TEST_F(MacroEditor, NewMacroAndItsInputs)
{
    // With true as last argument the editor starts a new macro, and the path is only a proposed
    // name for which no file exists yet.
    DlgMacroEditor d(nullptr, path(QStringLiteral("NewMacro.mac")), true);
    // The [*] is Qt's placeholder for the modified mark. windowTitle() returns it as it stands, so
    // the text is the same for changed and unchanged macros and isWindowModified() has to be asked
    // separately.
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Macro Editor - NewMacro.mac[*]"));
    EXPECT_FALSE(d.isWindowModified());
    EXPECT_EQ(d.labelEdit()->text(), QStringLiteral("New Macro"));
    EXPECT_EQ(d.digitsBox()->value(), 2);
    EXPECT_EQ(d.expressionEdit()->toPlainText().trimmed(), QStringLiteral("1"));
    EXPECT_FALSE(d.addButton()->isEnabled());
    EXPECT_FALSE(d.deleteButton()->isEnabled());

    // Text in the field for a new input enables the add button but does not count as a change;
    // only adding the input marks the macro as modified.
    d.newLabelEdit()->setText(QStringLiteral("Temperature"));
    EXPECT_TRUE(d.addButton()->isEnabled());
    EXPECT_FALSE(d.isWindowModified());
    d.addButton()->click();
    EXPECT_TRUE(d.isWindowModified());
    EXPECT_EQ(d.newLabelEdit()->text(), QString());
    EXPECT_FALSE(d.addButton()->isEnabled());
    // Surrounding blanks are dropped, so this becomes "#2 Salinity".
    d.newLabelEdit()->setText(QStringLiteral("  Salinity "));
    d.addButton()->click();
    ASSERT_EQ(d.definedList()->count(), 2);
    EXPECT_EQ(d.definedList()->item(1)->text(), QStringLiteral("#2 Salinity"));
    d.definedList()->setCurrentRow(0);
    EXPECT_TRUE(d.deleteButton()->isEnabled());
    // The number is the position in the list plus one and does not belong to the label: with
    // Temperature gone from row 0, Salinity moves from #2 to #1.
    d.deleteButton()->click();
    ASSERT_EQ(d.definedList()->count(), 1);
    EXPECT_EQ(d.definedList()->item(0)->text(), QStringLiteral("#1 Salinity"));
    EXPECT_EQ(driver.unexpected(), 0);
}

TEST_F(MacroEditor, ChecksBeforeSaving)
{
    DlgMacroEditor d(nullptr, path(QStringLiteral("NewMacro.mac")), true);
    struct Case
    {
        const char *label;
        const char *expression;
        // Expected start of "title|text" as expectBox records it, so text that follows in the
        // message is not compared.
        const char *warning;
    };
    // Each row breaks one rule and keeps the other field usable. "1 2" pushes two operands with no
    // operator to join them, which leaves two values instead of one result.
    const Case cases[] = {
        {"", "1", "Macro|You must enter a label!"},
        {"T2", "", "Macro|You must enter an expression!"},
        {"T2", "1 2", "Macro|Syntax error in expression!\n\n"},
    };
    for (const Case &c : cases) {
        d.labelEdit()->setText(QLatin1String(c.label));
        d.expressionEdit()->setPlainText(QLatin1String(c.expression));
        QString seen;
        expectBox(driver, &seen);
        EXPECT_FALSE(d.processSave());
        EXPECT_TRUE(seen.startsWith(QLatin1String(c.warning))) << seen.toStdString();
    }
    // The checks come before the save dialog: the host was never asked for a path and nothing was
    // written.
    EXPECT_TRUE(host.asked.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("NewMacro.mac"))));

    QString seen;
    // Valid postfix: two operands, then the operator that takes both. No input has been defined in
    // this editor, so the check is about the form of the expression.
    d.expressionEdit()->setPlainText(QStringLiteral("#1 #2 +"));
    expectBox(driver, &seen);
    EXPECT_TRUE(d.processValidate(false));
    EXPECT_EQ(seen, QStringLiteral("Macro Derived Variable|Valid Postfix Expression."));
    // Here "+" finds only one operand.
    d.expressionEdit()->setPlainText(QStringLiteral("#1 +"));
    expectBox(driver, &seen);
    EXPECT_FALSE(d.processValidate(false));
    EXPECT_TRUE(seen.startsWith(QStringLiteral("Macro Derived Variable|Invalid Postfix Expression.\n\n")))
        << seen.toStdString();
    EXPECT_EQ(driver.unexpected(), 0);
}

TEST_F(MacroEditor, SavesWhereChosenAndSaysWhenItCannot)
{
    DlgMacroEditor d(nullptr, path(QStringLiteral("NewMacro.mac")), true);
    d.labelEdit()->setText(QStringLiteral("Sum"));
    d.unitsEdit()->setText(QStringLiteral("degC"));
    d.newLabelEdit()->setText(QStringLiteral("Temperature"));
    d.addButton()->click();
    d.expressionEdit()->setPlainText(QStringLiteral("#1 273.15 +"));

    // A file that cannot be written: the warning names it, the path stays
    // and so does the modified mark.
    const QString unwritable = path(QStringLiteral("missing/folder/sum.mac"));
    // The folders in this path are never created, so opening the file fails whatever rights the
    // user running the test has.
    host.answer = unwritable;
    QString seen;
    expectBox(driver, &seen);
    EXPECT_FALSE(d.processSave());
    EXPECT_TRUE(seen.startsWith(QStringLiteral("Macro|The macro could not be written to %1.").arg(unwritable)))
        << seen.toStdString();
    EXPECT_EQ(d.filePath(), path(QStringLiteral("NewMacro.mac")));
    EXPECT_TRUE(d.isWindowModified());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Macro Editor - NewMacro.mac[*]"));

    host.answer = path(QStringLiteral("sum.mac"));
    // The same editor saves again after the failure with its contents unchanged; only the host's
    // answer differs.
    EXPECT_TRUE(d.processSave());
    // The failed write stored no path: the proposal is still the first name.
    EXPECT_EQ(host.asked.last().toStdString(),
              (QStringLiteral("Save HUX macro|HUX Macro Files (*.mac)|") + path(QStringLiteral("NewMacro.mac")))
                  .toStdString());
    EXPECT_EQ(d.filePath(), host.answer);
    EXPECT_FALSE(d.isWindowModified());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Macro Editor - sum.mac[*]"));
    // The file is read with RMacro directly, so the check does not depend on how the editor would
    // show it.
    RMacro back;
    ASSERT_EQ(back.readFile(host.answer), HUX::NoErr);
    EXPECT_EQ(back.label(), QStringLiteral("Sum"));
    EXPECT_EQ(back.units(), QStringLiteral("degC"));
    EXPECT_EQ(back.inputNames(), QStringList{QStringLiteral("Temperature")});
    EXPECT_EQ(back.expression().trimmed(), QStringLiteral("#1 273.15 +"));

    // Opened again, the file shows as saved.
    DlgMacroEditor again(nullptr, host.answer, false);
    EXPECT_EQ(again.readStatus(), HUX::NoErr);
    EXPECT_EQ(again.labelEdit()->text(), QStringLiteral("Sum"));
    EXPECT_EQ(again.definedList()->item(0)->text(), QStringLiteral("#1 Temperature"));
    EXPECT_FALSE(again.isWindowModified());
    EXPECT_EQ(driver.unexpected(), 0);
}

TEST_F(MacroEditor, ClosingAsksAboutChanges)
{
    DlgMacroEditor d(nullptr, path(QStringLiteral("m.mac")), true);
    d.show();
    // Nothing has been changed, so the editor closes without a question, and no answer is queued
    // for one.
    d.closeButton()->click();
    EXPECT_FALSE(d.isVisible());

    d.show();
    d.unitsEdit()->setText(QStringLiteral("x"));
    // Yes, then the save dialog cancelled: the editor stays open.
    QString question;
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        question = box->windowTitle() + QLatin1Char('|') + box->text();
        // The proposed label and expression of a new macro pass the checks, so Yes gets as far as
        // the save dialog, which the host cancels because its answer is empty.
        box->button(QMessageBox::Yes)->click();
    });
    d.closeButton()->click();
    EXPECT_EQ(question, QStringLiteral("Save Macro|Do you want to save your changes?"));
    EXPECT_TRUE(d.isVisible());
    // The cancelled save left the change in place, so closing asks again. Cancel keeps the editor
    // open as well.
    driver.expect<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::Cancel)->click(); });
    d.closeButton()->click();
    EXPECT_TRUE(d.isVisible());
    // No gives up the change and closes; the check below confirms that no file was written.
    driver.expect<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::No)->click(); });
    d.closeButton()->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("m.mac"))));
    // No queued answer is left over, so the question did come up all three times.
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
}

TEST_F(MacroEditor, UnreadableFileOpensNoEditor)
{
    ASSERT_TRUE(testsupport::writeBytes(path(QStringLiteral("bad.mac")), "no macro here\n"));
    // A file without macro content and a file that does not exist have to give the same message.
    for (const QString &name : {QStringLiteral("bad.mac"), QStringLiteral("absent.mac")}) {
        QString seen;
        expectBox(driver, &seen);
        // No answer is queued for an editor window, only for the message box, so edit() has to
        // return after the message without opening one.
        DlgMacroEditor::edit(nullptr, path(name), false);
        EXPECT_TRUE(seen.startsWith(QStringLiteral("Macro Editor|The macro file %1 cannot be read.").arg(path(name))))
            << seen.toStdString();
    }
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
}

} // namespace

} // namespace dlgmacroeditor_test
