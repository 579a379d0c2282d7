#ifndef DLGGEOSTROPHYPRMS_H
#define DLGGEOSTROPHYPRMS_H

#include "rdialog.h"

#include <QList>

class QComboBox;
class QLineEdit;
class QPushButton;
class RCollection;

// The parameters of the geostrophic flows along a section: the reference
// level (a variable and its value) and the station pairs left out (closer
// than a distance, or nearer the Equator than a latitude). The opener's
// values change only on OK, and OK waits until all three fields hold
// numbers.
class DlgGeostrophyPrms : public RDialog
{
    Q_OBJECT

public:
    DlgGeostrophyPrms(QWidget *parent, RCollection *collection, int *referenceVar,
                      double *referenceValue, double *distanceTolerance, double *equatorTolerance);

    QComboBox *variableBox() const { return cbVar; }
    QLineEdit *valueEdit() const { return leVal; }
    QLineEdit *distanceEdit() const { return leDistTol; }
    QLineEdit *equatorEdit() const { return leEquTol; }

public slots:
    void accept() override;
    void processCB(int index);

private:
    void buildForm();

    RCollection *collection;
    int *m_referenceVar;
    double *m_referenceValue, *m_distanceTolerance, *m_equatorTolerance;
    QList<int> varIds;
    QComboBox *cbVar = nullptr;
    QLineEdit *leVal = nullptr, *leDistTol = nullptr, *leEquTol = nullptr;
    QPushButton *pbHelp = nullptr, *pbOK = nullptr, *pbCancel = nullptr;
};

#endif
