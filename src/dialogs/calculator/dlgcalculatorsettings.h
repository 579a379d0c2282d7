#ifndef DLGCALCULATORSETTINGS_H
#define DLGCALCULATORSETTINGS_H

#include "rdialog.h"

#include <QVector>

class QComboBox;
class QLabel;
class QPushButton;

// The six settings of the ocean calculator, edited through pointers to the
// calculator's own members: vertical coordinate, salinity input, carbonate
// constants, carbon input pair and the pH scales of pH input and results.
// Only OK writes them back; a vertical coordinate beyond "Depth [m]" is
// brought back to it at once, even when the dialog is then cancelled.
class DlgCalculatorSettings : public RDialog
{
    Q_OBJECT

public:
    DlgCalculatorSettings(QWidget *parent, int *verticalCoordinate, int *salinityInputType,
                          int *carbonInputPair, int *equilibriumConstants, int *inputPhScale,
                          int *outputPhScale);

    QComboBox *coordinateCombo() const { return cbCoord; }
    QComboBox *salinityCombo() const { return cbSalinity; }
    QComboBox *constantsCombo() const { return cbConstants; }
    QComboBox *inputPairCombo() const { return cbInputVars; }
    QComboBox *inputPhScaleCombo() const { return cbInpPHS; }
    QComboBox *outputPhScaleCombo() const { return cbPHS; }
    QPushButton *okButton() const { return pbOK; }
    QPushButton *cancelButton() const { return pbCancel; }

public slots:
    void accept() override;

private:
    int *m_verticalCoordinate;
    int *m_salinityInputType;
    int *m_carbonInputPair;
    int *m_equilibriumConstants;
    int *m_inputPhScale;
    int *m_outputPhScale;

    QVector<int> m_salinityIds;
    QVector<int> m_pairIds;
    QVector<int> m_constantIds;
    QVector<int> m_phScaleIds;

    QComboBox *cbCoord = nullptr;
    QComboBox *cbSalinity = nullptr;
    QComboBox *cbConstants = nullptr;
    QComboBox *cbInputVars = nullptr;
    QComboBox *cbInpPHS = nullptr;
    QComboBox *cbPHS = nullptr;
    QPushButton *pbOK = nullptr;
    QPushButton *pbCancel = nullptr;
};

#endif
