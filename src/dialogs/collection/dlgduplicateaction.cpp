#include "dlgduplicateaction.h"

#include "batchactionbuttons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

DlgDuplicateAction::DlgDuplicateAction(QWidget *parent, int maxStation, int *choice, int *keep,
                                       int *action, int *x, int *y, const QString &info)
    : RDialog(parent), m_choice(choice), m_keep(keep), m_action(action), m_x(x), m_y(y)
{
    setObjectName(QStringLiteral("DlgDuplicateAction"));
    setWindowTitle(tr("Duplicate Station Action"));
    resize(414, 206);
    tlInfo = new QLabel(info, this);
    tlInfo->setObjectName(QStringLiteral("tlInfo"));
    tlInfo->setWordWrap(true);
    tlInfo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    rbKeep = new QRadioButton(tr("Keep no."), this);
    rbKeep->setObjectName(QStringLiteral("rbKeep"));
    spinBox = new QSpinBox(this);
    spinBox->setObjectName(QStringLiteral("spinBox"));
    spinBox->setRange(1, 9999);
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

    batchactions::Buttons b = batchactions::makeButtons(this);
    PBApply = b.apply;
    PBApplyToAll = b.applyToAll;
    PBKeep = b.keep;
    PBCancel = b.cancel;
    connect(PBApply, &QPushButton::clicked, this, &DlgDuplicateAction::processApply);
    connect(PBApplyToAll, &QPushButton::clicked, this, &DlgDuplicateAction::processApplyToAll);
    connect(PBKeep, &QPushButton::clicked, this, &DlgDuplicateAction::processKeep);
    connect(PBCancel, &QPushButton::clicked, this, &DlgDuplicateAction::reject);

    auto *keepRow = new QHBoxLayout;
    keepRow->addWidget(rbKeep);
    keepRow->addWidget(spinBox);
    keepRow->addWidget(tlOthers);
    keepRow->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tlInfo);
    layout->addLayout(keepRow);
    layout->addWidget(rbMerge);
    layout->addStretch();
    layout->addLayout(b.row);
    if (m_x && m_y)
        move(*m_x, *m_y);
}

QPushButton *DlgDuplicateAction::button(const char *name) const
{
    return findChild<QPushButton *>(QLatin1String(name));
}

void DlgDuplicateAction::processApply()
{
    finish(Apply);
}

void DlgDuplicateAction::processApplyToAll()
{
    finish(ApplyToAll);
}

void DlgDuplicateAction::processKeep()
{
    finish(Keep);
}

void DlgDuplicateAction::reject()
{
    finish(Cancel);
}

void DlgDuplicateAction::finish(int action)
{
    if (m_choice) {
        if (rbMerge->isChecked())
            *m_choice = MergeAll;
        else if (rbKeep->isChecked())
            *m_choice = KeepOne;
    }
    if (m_keep)
        *m_keep = spinBox->value();
    if (m_x && m_y) {
        *m_x = x();
        *m_y = y();
    }
    if (m_action)
        *m_action = action;
    QDialog::accept();
}
