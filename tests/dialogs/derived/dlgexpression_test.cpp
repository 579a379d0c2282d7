// The expression editor: what OK, Validate and "Save As" write back and
// say, the input list and its numbering, and the infix dialog.

#include "derivedfixture.h"

#include "modaldriver.h"

#include "dlgexpression.h"
#include "dlginfixexpression.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>

namespace dlgexpression_test {

using namespace derivedtest;

namespace {

// Exercises the expression editor on fixture fields that it gets by pointer, so a test sets a
// field, lets make() build the dialog, acts on its widgets and reads the same field afterwards.
// Messages are modal boxes, which messageOf answers and turns into a string that can be compared.
// Text fields are written back on acceptance, while the input list is already changed by the add
// and delete actions. Every dialog made here must go before the fixture whose fields it points to.
class DlgExpressionTest : public DerivedTest
{
protected:
    void SetUp() override { open(); }
    std::unique_ptr<DlgExpression> make()
    {
        return std::unique_ptr<DlgExpression>(
            new DlgExpression(nullptr, collection.get(), &label, &units, &digits, &expression, &inputs, &saved));
    }
    QStringList rows(QListWidget *list) const
    {
        QStringList out;
        for (int r = 0; r < list->count(); ++r)
            out << list->item(r)->text();
        return out;
    }

    QString label = QStringLiteral("Expression");
    QString units;
    int digits = 3;
    // A valid expression that differs from the accepted one in the table, so a write-back, or its
    // absence, can be seen.
    QString expression = QStringLiteral("1");
    QVector<int> inputs;
    bool saved = false;
};

// The message box the action shows, as "title|text" without the details
// that follow an empty line; empty when none.
QString messageOf(const std::function<void()> &action, QString *details = nullptr)
{
    QString seen;
    modaltest::ModalDriver driver;
    // The handler has to be registered before the action runs, because the box blocks inside the
    // action until something closes it.
    driver.expect<QMessageBox>([&seen, details](QMessageBox *box) {
        // The text is cut at the first empty line: "Invalid Postfix Expression.", an empty line
        // and a reason become the title, a bar and the first sentence, and the reason goes to
        // details.
        seen = box->windowTitle() + QLatin1Char('|') + box->text().section(QStringLiteral("\n\n"), 0, 0);
        if (details)
            *details = box->text().section(QStringLiteral("\n\n"), 1);
        box->accept();
    });
    action();
    // With no box the handler never fills the string, and callers compare with an empty one to
    // show that nothing was said.
    return seen;
}

TEST_F(DlgExpressionTest, OkChecksLabelExpressionAndPostfixBeforeWritingBack)
{
    // The label is checked first: with both fields empty the message is about the label. "#1 +"
    // lacks an operand and "#1 #2" leaves two values instead of one, while "#1 #2 +" reduces to
    // one. The input list is empty throughout, so the accepted case does not depend on it.
    const struct
    {
        const char *label;
        const char *expression;
        const char *message;
        bool accepted;
    } cases[] = {
        {"", "#1 #2 +", "Information missing|You must enter a label!", false},
        {"", "", "Information missing|You must enter a label!", false},
        {"Sum", "", "Information missing|You must enter an expression!", false},
        {"Sum", "#1 +", "Expression Derived Variable|Invalid Postfix Expression.", false},
        {"Sum", "#1 #2", "Expression Derived Variable|Invalid Postfix Expression.", false},
        {"Sum", "#1 #2 +", "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.label) + " / " + c.expression);
        // An accepted case overwrites this field, so it is set back before the next dialog is
        // built on it.
        expression = QStringLiteral("1");
        auto d = make();
        d->labelEdit()->setText(QLatin1String(c.label));
        d->expressionEdit()->setPlainText(QLatin1String(c.expression));
        QString details;
        EXPECT_EQ(messageOf([&d] { d->accept(); }, &details), QLatin1String(c.message));
        // The expression check says why it failed.
        EXPECT_EQ(details.isEmpty(), QByteArray(c.message).contains("Information") || c.accepted);
        EXPECT_EQ(d->result(), c.accepted ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(expression, c.accepted ? QLatin1String(c.expression) : QStringLiteral("1"));
    }
}

TEST_F(DlgExpressionTest, ValidateSaysSoAndSaveAsAcceptsWithoutChecking)
{
    auto d = make();
    // The label starts out selected, so typing replaces it.
    EXPECT_EQ(d->labelEdit()->selectedText(), QStringLiteral("Expression"));
    d->expressionEdit()->setPlainText(QStringLiteral("#1 #2 +"));
    EXPECT_EQ(messageOf([&d] { d->processValidate(); }), QStringLiteral("Expression Derived Variable|Valid Postfix Expression."));
    d->expressionEdit()->setPlainText(QStringLiteral("#1 +"));
    // The same text that OK refuses in the test above passes here without a message.
    EXPECT_EQ(messageOf([&d] { d->findChild<QPushButton *>(QStringLiteral("saveButton"))->click(); }), QString());
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_TRUE(saved);
    EXPECT_EQ(expression, QStringLiteral("#1 +"));
}

TEST_F(DlgExpressionTest, InputsAreAddedOnceAndRenumberedWhenOneGoes)
{
    auto d = make();
    QListWidget *choices = d->choicesList();
    ASSERT_EQ(choices->count(), 4);
    // Row 1 comes twice; the second time adds nothing.
    for (int row : {1, 2, 1}) {
        choices->setCurrentRow(row);
        d->processAdd();
    }
    // No accept() has run yet: the add action itself has written to the caller's vector.
    EXPECT_EQ(inputs, (QVector<int>{TemperatureId, SalinityId}));
    EXPECT_EQ(rows(d->definedList()), (QStringList{"#1 Temperature [degC]", "#2 Salinity"}));
    d->definedList()->setCurrentRow(0);
    d->processDelete();
    // The number is the place in the list, not an id, so Salinity moves from #2 to #1.
    EXPECT_EQ(rows(d->definedList()), QStringList{"#1 Salinity"});
    EXPECT_EQ(inputs, QVector<int>{SalinityId});
}

TEST_F(DlgExpressionTest, InfixEntryReplacesThePostfixText)
{
    auto d = make();
    modaltest::ModalDriver driver;
    bool emptyDisabled = false;
    driver.expect<DlgInfixExpression>([&emptyDisabled](DlgInfixExpression *infix) {
        // The state is noted inside the handler, since the infix dialog exists only while
        // getInfixExpr() runs.
        emptyDisabled = !infix->okButton()->isEnabled();
        infix->textEditor()->setPlainText(QStringLiteral("(#1 + #2) * 2"));
        // Clicking a disabled button does nothing and would leave the modal dialog open for good,
        // so the other branch closes it.
        if (infix->okButton()->isEnabled())
            infix->okButton()->click();
        else
            infix->reject();
    });
    d->getInfixExpr();
    EXPECT_TRUE(emptyDisabled);
    const QString postfix = d->expressionEdit()->toPlainText();
    EXPECT_NE(postfix, QStringLiteral("1"));
    // The exact spelling is left open. One valid form is "#1 #2 + 2 *", which gives 14 for the
    // inputs 3 and 4.
    EXPECT_TRUE(postfix.contains(QStringLiteral("#1")) && postfix.contains(QStringLiteral("*"))) << postfix.toStdString();
    EXPECT_EQ(messageOf([&d] { d->accept(); }), QString()) << "the converted form compiles";
}

} // namespace

} // namespace dlgexpression_test
