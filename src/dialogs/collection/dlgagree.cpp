/*
 * Builds a read-only rich text view above a button row and turns the two buttons into the dialog's
 * accepted or rejected result. The constructor does all the work and stores no answer, so the
 * caller learns it from the dialog result alone.
 */
#include "dlgagree.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

DlgAgree::DlgAgree(QWidget *parent, const QString &title, const QString &html) : RDialog(parent)
{
    setObjectName(QStringLiteral("DlgAgree"));
    resize(600, 450);
    setWindowTitle(title);
    textEdit = new QTextEdit(this);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    textEdit->setReadOnly(true);
    textEdit->setHtml(html);
    pbAgree = new QPushButton(tr("I Agree"), this);
    pbAgree->setObjectName(QStringLiteral("pbAgree"));
    pbCancel = new QPushButton(tr("Cancel"), this);
    pbCancel->setObjectName(QStringLiteral("pbCancel"));
    connect(pbAgree, &QPushButton::clicked, this, &DlgAgree::accept);
    connect(pbCancel, &QPushButton::clicked, this, &DlgAgree::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(pbAgree);
    buttons->addWidget(pbCancel);
    // Built on the dialog itself, this layout takes ownership of the button row added to it below.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(textEdit);
    layout->addLayout(buttons);
}
