#include "dlglogcomment.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DlgLogComment::DlgLogComment(QWidget *parent) : RDialog(parent)
{
    resize(571, 91);
    setWindowTitle(QStringLiteral("Add Log File Comment"));
    auto *layout = new QVBoxLayout(this);
    auto *layoutComments = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("&Comment:"), this);
    label->setObjectName(QStringLiteral("label"));
    lineEdit = new QLineEdit(this);
    lineEdit->setObjectName(QStringLiteral("lineEdit"));
    label->setBuddy(lineEdit);
    layoutComments->addWidget(label);
    layoutComments->addWidget(lineEdit);
    layout->addLayout(layoutComments);
    auto *layoutButtons = new QHBoxLayout;
    layoutButtons->addItem(new QSpacerItem(371, 25, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttonOk = new QPushButton(QStringLiteral("OK"), this);
    buttonOk->setObjectName(QStringLiteral("buttonOk"));
    buttonOk->setDefault(true);
    buttonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    buttonCancel->setAutoDefault(false);
    layoutButtons->addWidget(buttonOk);
    layoutButtons->addWidget(buttonCancel);
    layout->addLayout(layoutButtons);
    connect(buttonOk, &QPushButton::clicked, this, &DlgLogComment::accept);
    connect(buttonCancel, &QPushButton::clicked, this, &DlgLogComment::reject);
}

QString DlgLogComment::execForComment()
{
    return exec() == QDialog::Accepted ? lineEdit->text() : QString();
}
