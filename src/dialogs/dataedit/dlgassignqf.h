#ifndef DLGASSIGNQF_H
#define DLGASSIGNQF_H

#include "rdialog.h"

class HUXQualityFlagSet;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

// Picks a new quality flag of a scheme and, where the opener offers it, a
// condition on the present flags: every sample, samples whose flag equals a
// chosen flag, or those whose flag differs. Only collects the choice; the
// opener applies it. Rows are positions in the scheme's flag order.
class DlgAssignQF : public RDialog
{
    Q_OBJECT

public:
    // conditionMode may be null: then it is not written.
    DlgAssignQF(QWidget *parent, const QString &prompt, const HUXQualityFlagSet *scheme, int preselectedRow,
                int *flagRow, int *conditionMode, int *comparisonRow, bool withCondition);

    QListWidget *flagList() const { return lwFlags; }
    QComboBox *logicCombo() const { return cbLogic; }
    QComboBox *valueCombo() const { return cbValue; }
    QPushButton *ok() const { return okButton; }
    QLabel *promptLabel() const { return tlVarName; }
    QLabel *conditionLabel() const { return tlSmplSpec; }

public slots:
    void accept() override;
    void enableCB(int choice);
    void enableOKButton();

private:
    QLabel *tlNewQF = nullptr;
    QLabel *tlVarName = nullptr;
    QListWidget *lwFlags = nullptr;
    QLabel *tlSmplSpec = nullptr;
    QComboBox *cbLogic = nullptr;
    QComboBox *cbValue = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
    int *m_flagRow;
    int *m_conditionMode;
    int *m_comparisonRow;
};

#endif
