#include "dlgoutlieraction.h"

#include "batchactionbuttons.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

DlgOutlierAction::DlgOutlierAction(QWidget *parent, const HUXQualityFlagSet &scheme, int *choice,
                                   char *flag, int *action, int *x, int *y, const QString &info)
    : RDialog(parent), m_scheme(scheme), m_choice(choice), m_flag(flag), m_action(action), m_x(x),
      m_y(y)
{
    setObjectName(QStringLiteral("DlgOutlierAction"));
    setWindowTitle(tr("Outlier Action"));
    resize(414, 206);
    tlInfo = new QLabel(info, this);
    tlInfo->setObjectName(QStringLiteral("tlInfo"));
    tlInfo->setWordWrap(true);
    tlInfo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    rbSetQF = new QRadioButton(tr("Flag as"), this);
    rbSetQF->setObjectName(QStringLiteral("rbSetQF"));
    cbQF = new QComboBox(this);
    cbQF->setObjectName(QStringLiteral("cbQF"));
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

    batchactions::Buttons b = batchactions::makeButtons(this);
    PBApply = b.apply;
    PBApplyToAll = b.applyToAll;
    PBKeep = b.keep;
    PBCancel = b.cancel;
    connect(PBApply, &QPushButton::clicked, this, &DlgOutlierAction::processApply);
    connect(PBApplyToAll, &QPushButton::clicked, this, &DlgOutlierAction::processApplyToAll);
    connect(PBKeep, &QPushButton::clicked, this, &DlgOutlierAction::processKeep);
    connect(PBCancel, &QPushButton::clicked, this, &DlgOutlierAction::reject);

    auto *flagRow = new QHBoxLayout;
    flagRow->addWidget(rbSetQF);
    flagRow->addWidget(cbQF, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tlInfo);
    layout->addLayout(flagRow);
    layout->addWidget(rbDelete);
    layout->addStretch();
    layout->addLayout(b.row);
    if (m_x && m_y)
        move(*m_x, *m_y);
}

QPushButton *DlgOutlierAction::button(const char *name) const
{
    return findChild<QPushButton *>(QLatin1String(name));
}

void DlgOutlierAction::processApply()
{
    finish(Apply);
}

void DlgOutlierAction::processApplyToAll()
{
    finish(ApplyToAll);
}

void DlgOutlierAction::processKeep()
{
    finish(Keep);
}

void DlgOutlierAction::reject()
{
    finish(Cancel);
}

void DlgOutlierAction::finish(int action)
{
    if (m_choice) {
        if (rbDelete->isChecked())
            *m_choice = DeleteValue;
        else if (rbSetQF->isChecked())
            *m_choice = SetFlag;
    }
    // No selection gives the scheme's default flag.
    if (m_flag)
        *m_flag = m_scheme.flagCode(cbQF->currentIndex());
    if (m_x && m_y) {
        *m_x = x();
        *m_y = y();
    }
    if (m_action)
        *m_action = action;
    QDialog::accept();
}
