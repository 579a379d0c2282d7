/*
 * Builds two blocks of controls that dialogs append to their own layout, giving the new widgets
 * back through the pointer arguments. The widgets are children of the dialog or of its group box,
 * so Qt deletes them with the dialog and callers must not. Each call adds at the end of the
 * layout, so the order of calls is the order down the form.
 */
#include "animationformparts.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace AnimationForm {

void addStyleGroup(QDialog *dialog, QVBoxLayout *layout, QCheckBox **autoZRange, QCheckBox **autoZCMap)
{
    auto *style = new QGroupBox(QStringLiteral("Style"), dialog);
    style->setObjectName(QStringLiteral("groupBoxStyle"));
    auto *styleLayout = new QVBoxLayout(style);
    *autoZRange = new QCheckBox(QStringLiteral("Adjust Z value range"), style);
    (*autoZRange)->setObjectName(QStringLiteral("autoZRange"));
    *autoZCMap = new QCheckBox(QStringLiteral("Adjust Z color mapping"), style);
    (*autoZCMap)->setObjectName(QStringLiteral("autoZCMap"));
    styleLayout->addWidget(*autoZRange);
    styleLayout->addWidget(*autoZCMap);
    layout->addWidget(style);
}

void addOkCancelRow(QDialog *dialog, QVBoxLayout *layout, QPushButton **ok, QPushButton **cancel)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    *ok = new QPushButton(QStringLiteral("OK"), dialog);
    (*ok)->setObjectName(QStringLiteral("okButton"));
    (*ok)->setDefault(true);
    *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    (*cancel)->setObjectName(QStringLiteral("cancelButton"));
    (*cancel)->setAutoDefault(false);
    buttons->addWidget(*ok);
    buttons->addWidget(*cancel);
    layout->addLayout(buttons);
    // Both slots are virtual, so a dialog that overrides accept, such as DlgAnimHeaderTime, gets
    // its own version called.
    QObject::connect(*ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(*cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

} // namespace AnimationForm
