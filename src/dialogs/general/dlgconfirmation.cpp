/*
 * Asks a question with four buttons and hands the outcome back through an int that belongs to the
 * caller. Each button's slot passes its code to answer, which writes it and closes the dialog. The
 * int must stay valid until the dialog has closed; null is allowed when the answer is not wanted.
 */
#include "dlgconfirmation.h"

#include <QFont>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

DlgConfirmation::DlgConfirmation(QWidget *parent, const QString &title, const QString &question,
                                 int *answer)
    : RDialog(parent), m_answer(answer)
{
    resize(511, 225);
    setWindowTitle(QStringLiteral("DlgConfirmation"));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    TextEdit1 = new QTextEdit(this);
    TextEdit1->setObjectName(QStringLiteral("TextEdit1"));
    QFont font = TextEdit1->document()->defaultFont();
    font.setPointSize(13);
    TextEdit1->document()->setDefaultFont(font);
    layout->addWidget(TextEdit1);
    layout->addItem(new QSpacerItem(20, 7, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto *row = new QHBoxLayout;
    auto makeButton = [this, row](const char *name, const QString &text) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(QLatin1String(name));
        // No button is default or auto default, so no answer is preselected for the Enter key.
        button->setAutoDefault(false);
        button->setDefault(false);
        row->addWidget(button);
        return button;
    };
    PBYes = makeButton("PBYes", QStringLiteral("Yes"));
    PBYesToAll = makeButton("PBYesToAll", QStringLiteral("Yes to All"));
    PBNo = makeButton("PBNo", QStringLiteral("No"));
    PBNoToAll = makeButton("PBNoToAll", QStringLiteral("No to All"));
    layout->addLayout(row);
    setTabOrder(PBYes, PBYesToAll);
    setTabOrder(PBYesToAll, PBNo);
    setTabOrder(PBNo, PBNoToAll);
    setTabOrder(PBNoToAll, TextEdit1);
    connect(PBYes, &QPushButton::clicked, this, &DlgConfirmation::processYes);
    connect(PBYesToAll, &QPushButton::clicked, this, &DlgConfirmation::processYesToAll);
    connect(PBNo, &QPushButton::clicked, this, &DlgConfirmation::processNo);
    connect(PBNoToAll, &QPushButton::clicked, this, &DlgConfirmation::processNoToAll);

    setWindowTitle(title);
    // Inserted as plain text, so angle brackets in an object's name show as typed. The field is
    // then disabled, which leaves the question readable but not editable.
    TextEdit1->insertPlainText(question);
    TextEdit1->setEnabled(false);
}

void DlgConfirmation::answer(int code)
{
    // The code is written before the dialog closes, because the caller reads it as soon as exec
    // returns.
    if (m_answer)
        *m_answer = code;
    RDialog::accept();
}

void DlgConfirmation::processYes() { answer(Yes); }
void DlgConfirmation::processYesToAll() { answer(YesToAll); }
void DlgConfirmation::processNo() { answer(No); }
void DlgConfirmation::processNoToAll() { answer(NoToAll); }

void DlgConfirmation::reject()
{
    // A value the caller put in beforehand does not survive a cancelled question: Aborted replaces
    // it.
    if (m_answer)
        *m_answer = Aborted;
    RDialog::reject();
}
