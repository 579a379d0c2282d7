/*
 * Builds the settings form from the values behind the caller's pointers and turns the chosen rows
 * back into stored ids on OK. The constructor creates the combo boxes first, then fills them,
 * because the fillers need existing boxes. Except for the vertical coordinate, whose row number is
 * the value itself, a row is translated through the id list its filler returned. The pointers have
 * to outlive the dialog, since accept() writes through them.
 */
#include "dlgcalculatorsettings.h"

#include "drvdvartypes.h"
#include "widgetfillers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DlgCalculatorSettings::DlgCalculatorSettings(QWidget *parent, int *verticalCoordinate,
                                             int *salinityInputType, int *carbonInputPair,
                                             int *equilibriumConstants, int *inputPhScale,
                                             int *outputPhScale)
    : RDialog(parent),
      m_verticalCoordinate(verticalCoordinate),
      m_salinityInputType(salinityInputType),
      m_carbonInputPair(carbonInputPair),
      m_equilibriumConstants(equilibriumConstants),
      m_inputPhScale(inputPhScale),
      m_outputPhScale(outputPhScale)
{
    setObjectName(QStringLiteral("DlgCalculatorSettings"));
    setWindowTitle(tr("Calculator Settings"));
    resize(318, 255);

    auto *grid = new QGridLayout;
    // Takes the address of the member pointer because the box does not exist until this call
    // creates it.
    auto addRow = [&](int row, const char *labelName, const QString &text, QComboBox **combo,
                      const char *comboName) {
        *combo = new QComboBox(this);
        (*combo)->setObjectName(QLatin1String(comboName));
        auto *label = new QLabel(text, this);
        label->setObjectName(QLatin1String(labelName));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The ampersand in a label text makes an Alt shortcut, which moves the focus to the buddy
        // box.
        label->setBuddy(*combo);
        grid->addWidget(label, row, 0);
        grid->addWidget(*combo, row, 1);
    };
    addRow(0, "tlPress", tr("&Vertical coordinate:"), &cbCoord, "cbCoord");
    addRow(1, "tlSalinity", tr("Salinity (Input):"), &cbSalinity, "cbSalinity");
    addRow(2, "tlConstants", tr("&Equilibrium constants:"), &cbConstants, "cbConstants");
    addRow(3, "tlInpType", tr("&Carbon input pair:"), &cbInputVars, "cbInputVars");
    addRow(4, "tlInpPHS", tr("pH Scale (Input):"), &cbInpPHS, "cbInpPHS");
    addRow(5, "tlPHS", tr("p&H Scale (Output):"), &cbPHS, "cbPHS");
    cbInputVars->setMinimumWidth(150);

    pbOK = new QPushButton(tr("OK"), this);
    pbOK->setObjectName(QStringLiteral("pbOK"));
    pbOK->setDefault(true);
    pbCancel = new QPushButton(tr("Cancel"), this);
    pbCancel->setObjectName(QStringLiteral("pbCancel"));
    pbCancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(pbOK);
    buttons->addWidget(pbCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
    connect(pbOK, &QPushButton::clicked, this, &DlgCalculatorSettings::accept);
    connect(pbCancel, &QPushButton::clicked, this, &DlgCalculatorSettings::reject);
    // Each call places the second widget directly after the first, so the chain has to be built
    // from front to back.
    setTabOrder(cbCoord, cbSalinity);
    setTabOrder(cbSalinity, cbConstants);
    setTabOrder(cbConstants, cbInputVars);
    setTabOrder(cbInputVars, cbInpPHS);
    setTabOrder(cbInpPHS, cbPHS);
    setTabOrder(cbPHS, pbOK);
    setTabOrder(pbOK, pbCancel);

    // Only an editable box has a line edit; without this call lineEdit() below would return null.
    cbCoord->setEditable(true);
    cbCoord->addItem(tr("Pressure [dbar]"));
    cbCoord->addItem(tr("Depth [m]"));
    // A stored 5 becomes 1 here, while a negative value merely shows row 0 and stays stored until
    // OK.
    if (*m_verticalCoordinate >= 2)
        *m_verticalCoordinate = 1;
    cbCoord->setCurrentIndex(*m_verticalCoordinate < 0 ? 0 : *m_verticalCoordinate);
    cbCoord->lineEdit()->selectAll();

    // The position in each returned list is the combo row, which is how accept() finds the id.
    m_salinityIds = fillSalinityCombo(cbSalinity, *m_salinityInputType);
    m_pairIds = fillCarbonInputPairCombo(cbInputVars, DRVDVART::CO2_ANYP, *m_carbonInputPair);
    m_constantIds = fillCarbonConstantsCombo(cbConstants, *m_equilibriumConstants);
    m_phScaleIds = fillPhScaleCombo(cbInpPHS, *m_inputPhScale);
    // The returned list is dropped: m_phScaleIds serves both pH boxes, so the filler has to give
    // the same order for each.
    fillPhScaleCombo(cbPHS, *m_outputPhScale);
}

// A box without a current row has index -1, for which value() returns the given fallback: 3 for
// the constants, as in the calculator's own defaults, and 0 elsewhere.
void DlgCalculatorSettings::accept()
{
    // The editable box keeps its item index whatever is typed into it.
    *m_verticalCoordinate = qMax(0, cbCoord->currentIndex());
    *m_salinityInputType = m_salinityIds.value(cbSalinity->currentIndex(), 0);
    *m_carbonInputPair = m_pairIds.value(cbInputVars->currentIndex(), 0);
    *m_equilibriumConstants = m_constantIds.value(cbConstants->currentIndex(), 3);
    *m_inputPhScale = m_phScaleIds.value(cbInpPHS->currentIndex(), 0);
    *m_outputPhScale = m_phScaleIds.value(cbPHS->currentIndex(), 0);
    // Closing comes last, so the caller finds the new values in place when exec() returns.
    RDialog::accept();
}
