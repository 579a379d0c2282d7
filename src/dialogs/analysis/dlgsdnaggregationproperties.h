#ifndef DLGSDNAGGREGATIONPROPERTIES_H
#define DLGSDNAGGREGATIONPROPERTIES_H

#include "rdialog.h"

class QCheckBox;
class QPushButton;
class QRadioButton;

// The two options of the P35 aggregation: Best-Of or Use-All, and whether
// per-sample infos are made. Every opening starts from Best-Of without
// infos; the opener's flags change only on OK.
class DlgSdnAggregationProperties : public RDialog
{
    Q_OBJECT

public:
    DlgSdnAggregationProperties(QWidget *parent, bool *bestOf, bool *createInfos);

    QRadioButton *bestOfButton() const { return rbBestOf; }
    QRadioButton *useAllButton() const { return rbUseAll; }
    QCheckBox *createInfosBox() const { return cbCreateInfos; }

public slots:
    void accept() override;

private:
    void buildForm();

    bool *m_bestOf, *m_createInfos;
    QRadioButton *rbBestOf = nullptr, *rbUseAll = nullptr;
    QCheckBox *cbCreateInfos = nullptr;
    QPushButton *okButton = nullptr, *cancelButton = nullptr;
};

#endif
