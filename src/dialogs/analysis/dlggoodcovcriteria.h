#ifndef DLGGOODCOVCRITERIA_H
#define DLGGOODCOVCRITERIA_H

#include "rdialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class RGoodCovCriteria;

// Edits the good-coverage criteria of the current collection: the minimum
// number and share of samples with data and the allowed gap min(a + b Z,
// upper limit). OK without a change ends Rejected; a changed set is saved
// to the collection's settings.
class DlgGoodCovCriteria : public RDialog
{
    Q_OBJECT

public:
    DlgGoodCovCriteria(QWidget *parent, RGoodCovCriteria *criteria);

    QSpinBox *minimumCountBox() const { return spinMinVals; }
    QSpinBox *minimumPercentBox() const { return spinMinPerc; }
    QLineEdit *gapMinimumEdit() const { return editGapMin; }
    QLineEdit *gapSlopeEdit() const { return editGapSlope; }
    QLineEdit *gapMaximumEdit() const { return editGapMax; }
    QLabel *primaryVariableLabel() const { return tlPrimVarSpec; }

public slots:
    void accept() override;
    void dfltSettings();

private:
    void buildForm();

    RGoodCovCriteria *criteria;
    QSpinBox *spinMinVals = nullptr, *spinMinPerc = nullptr;
    QLineEdit *editGapMin = nullptr, *editGapSlope = nullptr, *editGapMax = nullptr;
    QLabel *tlPrimVarSpec = nullptr;
    QPushButton *buttonDfltSettings = nullptr, *buttonHelp = nullptr, *buttonOk = nullptr,
                *buttonCancel = nullptr;
};

#endif
