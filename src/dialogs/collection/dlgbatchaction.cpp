/*
 * Runs the common part of a per-item question: the constructor makes the info line, the subclass
 * adds its choices, and finishForm adds buttons and layout. Each button, like Escape or closing
 * the window through reject, ends in finish, which hands the results to the opener's variables.
 */
#include "dlgbatchaction.h"

#include "batchactionbuttons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DlgBatchAction::DlgBatchAction(QWidget *parent, const QString &objectName, const QString &title,
                               int *action, int *x, int *y, const QString &info)
    : RDialog(parent), m_action(action), m_x(x), m_y(y)
{
    setObjectName(objectName);
    setWindowTitle(title);
    resize(414, 206);
    tlInfo = new QLabel(info, this);
    tlInfo->setObjectName(QStringLiteral("tlInfo"));
    tlInfo->setWordWrap(true);
    tlInfo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// Call it once, at the end of the subclass constructor: the buttons are created after the choices
// and so follow them in the tab order.
void DlgBatchAction::finishForm(QLayout *firstChoice, QWidget *secondChoice)
{
    batchactions::Buttons b = batchactions::makeButtons(this);
    PBApply = b.apply;
    PBApplyToAll = b.applyToAll;
    PBKeep = b.keep;
    PBCancel = b.cancel;
    connect(PBApply, &QPushButton::clicked, this, &DlgBatchAction::processApply);
    connect(PBApplyToAll, &QPushButton::clicked, this, &DlgBatchAction::processApplyToAll);
    connect(PBKeep, &QPushButton::clicked, this, &DlgBatchAction::processKeep);
    connect(PBCancel, &QPushButton::clicked, this, &DlgBatchAction::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tlInfo);
    layout->addLayout(firstChoice);
    layout->addWidget(secondChoice);
    layout->addStretch();
    layout->addLayout(b.row);
    if (m_x && m_y)
        move(*m_x, *m_y);
}

QPushButton *DlgBatchAction::button(const char *name) const
{
    return findChild<QPushButton *>(QLatin1String(name));
}

void DlgBatchAction::processApply()
{
    finish(Apply);
}

void DlgBatchAction::processApplyToAll()
{
    finish(ApplyToAll);
}

void DlgBatchAction::processKeep()
{
    finish(Keep);
}

void DlgBatchAction::reject()
{
    finish(Cancel);
}

void DlgBatchAction::finish(int action)
{
    storeChoices();
    // The position is kept only when both pointers are given; x() and y() match what move() takes,
    // so the next dialog opens in the same place.
    if (m_x && m_y) {
        *m_x = x();
        *m_y = y();
    }
    if (m_action)
        *m_action = action;
    QDialog::accept();
}
