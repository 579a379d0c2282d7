/*
 * Adds a choice between keeping one station and merging the group to the shared batch form. The
 * constructor preselects from the opener's choice and ends with finishForm; storeChoices is then
 * called by the base class on every way out, Cancel included.
 */
#include "dlgduplicateaction.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>

DlgDuplicateAction::DlgDuplicateAction(QWidget *parent, int maxStation, int *choice, int *keep,
                                       int *action, int *x, int *y, const QString &info)
    : DlgBatchAction(parent, QStringLiteral("DlgDuplicateAction"), tr("Duplicate Station Action"),
                     action, x, y, info),
      m_choice(choice), m_keep(keep)
{
    // Both radio buttons are children of the dialog, which makes them exclude each other.
    rbKeep = new QRadioButton(tr("Keep no."), this);
    rbKeep->setObjectName(QStringLiteral("rbKeep"));
    spinBox = new QSpinBox(this);
    spinBox->setObjectName(QStringLiteral("spinBox"));
    spinBox->setRange(1, 9999);
    // Replaces the upper limit just set: 3 stations allow 1 to 3, and 0 still gives the valid
    // range 1 to 1.
    spinBox->setMaximum(std::max(1, maxStation));
    spinBox->setValue(1);
    tlOthers = new QLabel(tr(", delete all others."), this);
    tlOthers->setObjectName(QStringLiteral("tlOthers"));
    rbMerge = new QRadioButton(tr("Merge all stations in group."), this);
    rbMerge->setObjectName(QStringLiteral("rbMerge"));
    if (m_choice && *m_choice == KeepOne)
        rbKeep->setChecked(true);
    else if (m_choice && *m_choice == MergeAll)
        rbMerge->setChecked(true);

    auto *keepRow = new QHBoxLayout;
    keepRow->addWidget(rbKeep);
    keepRow->addWidget(spinBox);
    keepRow->addWidget(tlOthers);
    keepRow->addStretch();
    finishForm(keepRow, rbMerge);
}

void DlgDuplicateAction::storeChoices()
{
    // With neither button checked, the opener's choice stays unchanged.
    if (m_choice) {
        if (rbMerge->isChecked())
            *m_choice = MergeAll;
        else if (rbKeep->isChecked())
            *m_choice = KeepOne;
    }
    if (m_keep)
        *m_keep = spinBox->value();
}
