#ifndef DLGOUTLIERACTION_H
#define DLGOUTLIERACTION_H

#include "dlgbatchaction.h"

#include "huxqualityflagset.h"

class QComboBox;
class QRadioButton;

// What to do with one outlier: flag the value with a flag of the scheme
// (choice 1) or delete it (choice 2), applied to this outlier (action 2),
// to all remaining ones (3), or not at all (1 Keep, 0 Cancel). Every way
// out ends Accepted: the action code carries the answer, and the choice,
// the flag and the dialog's position are stored each time.
class DlgOutlierAction : public DlgBatchAction
{
    Q_OBJECT

public:
    enum Choice { NoChoice = 0, SetFlag = 1, DeleteValue = 2 };

    DlgOutlierAction(QWidget *parent, const HUXQualityFlagSet &scheme, int *choice, char *flag,
                     int *action, int *x, int *y, const QString &info);

    QRadioButton *flagButton() const { return rbSetQF; }
    QRadioButton *deleteButton() const { return rbDelete; }
    QComboBox *flagBox() const { return cbQF; }

protected:
    void storeChoices() override;

private:
    QRadioButton *rbSetQF = nullptr;
    QComboBox *cbQF = nullptr;
    QRadioButton *rbDelete = nullptr;
    HUXQualityFlagSet m_scheme;
    int *m_choice;
    char *m_flag;
};

#endif
