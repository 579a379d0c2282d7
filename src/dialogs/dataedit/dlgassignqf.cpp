/*
 * Offers the flags of a scheme in a list, with an optional condition on the flag a sample has now.
 * A selection change enables OK, and the condition box shows or hides the comparison flag. accept
 * returns row numbers, not flag codes, so the caller must translate them with the same scheme.
 */
#include "dlgassignqf.h"

#include "huxqualityflagset.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// A null scheme leaves both flag lists empty, and each of the three result pointers may be null.
DlgAssignQF::DlgAssignQF(QWidget *parent, const QString &prompt, const HUXQualityFlagSet *scheme,
                         int preselectedRow, int *flagRow, int *conditionMode, int *comparisonRow,
                         bool withCondition)
    : RDialog(parent), m_flagRow(flagRow), m_conditionMode(conditionMode), m_comparisonRow(comparisonRow)
{
    setObjectName(QStringLiteral("DlgAssignQF"));
    setWindowTitle(tr("Assign Quality Flags"));
    resize(340, 370);
    tlNewQF = new QLabel(tr("Select new quality flag for"), this);
    tlNewQF->setObjectName(QStringLiteral("tlNewQF"));
    tlVarName = new QLabel(this);
    tlVarName->setObjectName(QStringLiteral("tlVarName"));
    lwFlags = new QListWidget(this);
    lwFlags->setObjectName(QStringLiteral("lwFlags"));
    QFont font = lwFlags->font();
    font.setPointSize(8);
    lwFlags->setFont(font);
    tlSmplSpec = new QLabel(tr("Assign to samples with ..."), this);
    tlSmplSpec->setObjectName(QStringLiteral("tlSmplSpec"));
    cbLogic = new QComboBox(this);
    cbLogic->setObjectName(QStringLiteral("cbLogic"));
    cbValue = new QComboBox(this);
    cbValue->setObjectName(QStringLiteral("cbValue"));
    okButton = new QPushButton(tr("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setDefault(true);
    cancelButton = new QPushButton(tr("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setAutoDefault(false);

    auto *conditionRow = new QHBoxLayout;
    conditionRow->addWidget(cbLogic);
    conditionRow->addWidget(cbValue);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tlNewQF);
    layout->addWidget(tlVarName);
    layout->addSpacing(6);
    layout->addWidget(lwFlags);
    layout->addStretch();
    layout->addWidget(tlSmplSpec);
    layout->addLayout(conditionRow);
    layout->addStretch();
    layout->addLayout(buttons);

    tlVarName->setText(prompt);
    if (scheme) {
        lwFlags->addItems(scheme->flagDescriptions());
        cbValue->addItems(scheme->flagCodes());
    }
    // A row outside the list, such as -1, selects nothing.
    if (preselectedRow >= 0 && preselectedRow < lwFlags->count())
        lwFlags->setCurrentRow(preselectedRow);
    // The row is returned as the condition mode: 0 any, 1 equal, 2 not equal. enableCB relies on
    // "any" being row 0.
    cbLogic->addItems({tr("any QF value"), tr("QF value equal"), tr("QF value not equal")});

    // Connected after the preselection, which therefore does not count as the user's choice.
    connect(lwFlags, &QListWidget::itemSelectionChanged, this, &DlgAssignQF::enableOKButton);
    // A double click bypasses the OK button, so it accepts the preselected row even while that
    // button is disabled.
    connect(lwFlags, &QListWidget::doubleClicked, this, &DlgAssignQF::accept);
    connect(cbLogic, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DlgAssignQF::enableCB);
    connect(okButton, &QPushButton::clicked, this, &DlgAssignQF::accept);
    connect(cancelButton, &QPushButton::clicked, this, &DlgAssignQF::reject);
    // Row 0 is already current after the items were added, so no signal reaches enableCB and the
    // comparison box has to be hidden by hand.
    cbLogic->setCurrentIndex(0);
    cbValue->hide();
    // The preselected flag alone is no choice yet.
    okButton->setEnabled(false);
    // The hidden condition box stays on row 0, so accept reports "any QF value" to a caller that
    // asked for no condition.
    if (!withCondition) {
        tlSmplSpec->hide();
        cbLogic->hide();
        cbValue->hide();
    }
}

// Only the equal and not equal rows need a flag to compare with.
void DlgAssignQF::enableCB(int choice)
{
    cbValue->setVisible(choice >= 1);
}

void DlgAssignQF::enableOKButton()
{
    okButton->setEnabled(true);
}

// The comparison row is stored in every mode but has meaning only with modes 1 and 2. It is -1
// when there was no scheme to fill the box.
void DlgAssignQF::accept()
{
    if (m_flagRow)
        *m_flagRow = lwFlags->currentRow();
    if (m_comparisonRow)
        *m_comparisonRow = cbValue->currentIndex();
    if (m_conditionMode)
        *m_conditionMode = cbLogic->currentIndex();
    RDialog::accept();
}
