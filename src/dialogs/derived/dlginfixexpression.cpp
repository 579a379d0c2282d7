/*
 * Converts what the user types from infix to postfix and hands the result back through the
 * opener's string. Each edit repeats the conversion to set the state of the OK button, and
 * accepting converts once more before it writes, so a cancelled dialog leaves the string as it
 * was.
 */
#include "dlginfixexpression.h"

#include "rinfixexpression.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

DlgInfixExpression::DlgInfixExpression(QWidget *parent, QString *result) : RDialog(parent), result(result)
{
    setWindowTitle(QStringLiteral("Infix Expression"));
    resize(600, 269);
    auto *title = new QLabel(QStringLiteral("Expression in Infix Notation"), this);
    title->setObjectName(QStringLiteral("tlTitle"));
    textEdit = new QTextEdit(this);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    textEdit->setAcceptRichText(false);
    pbOK = new QPushButton(QStringLiteral("OK"), this);
    pbOK->setObjectName(QStringLiteral("pbOK"));
    // The editor starts empty and no textChanged has arrived yet, so the button has to be disabled
    // by hand.
    pbOK->setEnabled(false);
    pbCancel = new QPushButton(QStringLiteral("Cancel"), this);
    pbCancel->setObjectName(QStringLiteral("pbCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(pbOK);
    buttons->addWidget(pbCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(textEdit);
    layout->addLayout(buttons);
    connect(pbOK, &QPushButton::clicked, this, &DlgInfixExpression::accept);
    connect(pbCancel, &QPushButton::clicked, this, &DlgInfixExpression::reject);
    connect(textEdit, &QTextEdit::textChanged, this, &DlgInfixExpression::onExprChanged);
}

void DlgInfixExpression::onExprChanged()
{
    pbOK->setEnabled(!RInfixExpression::toPostfix(textEdit->toPlainText()).isEmpty());
}

void DlgInfixExpression::accept()
{
    // An empty result means that the text did not convert, the same test that onExprChanged uses.
    const QString postfix = RInfixExpression::toPostfix(textEdit->toPlainText());
    // The Return key reaches accept with OK disabled.
    if (postfix.isEmpty())
        return;
    *result = postfix;
    QDialog::accept();
}
