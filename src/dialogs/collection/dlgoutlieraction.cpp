/*
 * Adds the choice between flagging and deleting to the shared batch-action form. The constructor
 * preselects from the opener's choice and flag and passes the finished widgets to finishForm;
 * storeChoices writes back through the same two pointers, either of which may be null.
 */
#include "dlgoutlieraction.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QRadioButton>

DlgOutlierAction::DlgOutlierAction(QWidget *parent, const HUXQualityFlagSet &scheme, int *choice,
                                   char *flag, int *action, int *x, int *y, const QString &info)
    : DlgBatchAction(parent, QStringLiteral("DlgOutlierAction"), tr("Outlier Action"), action, x, y,
                     info),
      m_scheme(scheme), m_choice(choice), m_flag(flag)
{
    rbSetQF = new QRadioButton(tr("Flag as"), this);
    rbSetQF->setObjectName(QStringLiteral("rbSetQF"));
    cbQF = new QComboBox(this);
    cbQF->setObjectName(QStringLiteral("cbQF"));
    // Items follow the scheme's order, so a list position doubles as the flag index used with
    // findFlag and flagCode.
    for (int i = 0; i < m_scheme.flagCount(); ++i)
        cbQF->addItem(m_scheme.flagTextAt(i));
    // A code outside the scheme leaves no flag selected.
    cbQF->setCurrentIndex(m_flag ? m_scheme.findFlag(*m_flag) : -1);
    rbDelete = new QRadioButton(tr("Delete value"), this);
    rbDelete->setObjectName(QStringLiteral("rbDelete"));
    if (m_choice && *m_choice == SetFlag)
        rbSetQF->setChecked(true);
    else if (m_choice && *m_choice == DeleteValue)
        rbDelete->setChecked(true);

    auto *flagRow = new QHBoxLayout;
    flagRow->addWidget(rbSetQF);
    flagRow->addWidget(cbQF, 1);
    finishForm(flagRow, rbDelete);
}

void DlgOutlierAction::storeChoices()
{
    // With neither button checked, the opener's choice keeps its value, NoChoice for instance.
    if (m_choice) {
        if (rbDelete->isChecked())
            *m_choice = DeleteValue;
        else if (rbSetQF->isChecked())
            *m_choice = SetFlag;
    }
    // No selection gives the scheme's default flag.
    if (m_flag)
        *m_flag = m_scheme.flagCode(cbQF->currentIndex());
}
