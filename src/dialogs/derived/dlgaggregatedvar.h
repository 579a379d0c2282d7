#ifndef DLGAGGREGATEDVAR_H
#define DLGAGGREGATEDVAR_H

#include "rdialog.h"

#include <QList>
#include <QString>
#include <QVector>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class RCollection;

// Defines an aggregated variable (several contributing variables, each
// converted to common units, combined by a mode) or a converted variable
// (one variable in other units; restricted to 1: only label, units, digits
// and the conversion change). The opener's values are written in accept()
// only: n variable ids, n conversion ids and the mode, n factors and n
// offsets.
class DlgAggregatedVar : public RDialog
{
    Q_OBJECT

public:
    DlgAggregatedVar(QWidget *parent, const QString &title, RCollection *collection, QString *label,
                     QString *units, int *digits, QVector<int> *varIds, QVector<int> *convIds,
                     QVector<double> *coefficients, int restricted);

    QTableWidget *table() const { return tblInpVars; }
    QPushButton *button(const char *name) const;
    QComboBox *modeCombo() const { return cbMode; }

public slots:
    void accept() override;
    void processAdd();
    void processDelete();
    void processConversion();
    void processTop();
    void processUp();
    void processDown();
    void processBottom();
    void updateEnable();

private:
    void buildForm();
    // The parts of the form and its tab order.
    QGridLayout *buildNameFields();
    QHBoxLayout *buildInputVariablesRow();
    QHBoxLayout *buildButtonRow();
    void setFormTabOrder();
    void fillTable();
    // Moves the current row to the position, in all four lists alike.
    void moveRow(int to);

    RCollection *collection = nullptr;
    QString *label = nullptr;
    QString *units = nullptr;
    int *digits = nullptr;
    QVector<int> *varIds = nullptr;
    QVector<int> *convIds = nullptr;
    QVector<double> *coefficients = nullptr;
    int restricted = -1;
    QList<int> rowVarIds;
    QList<int> rowConvIds;
    QList<double> rowFactors;
    QList<double> rowOffsets;
    int currentRow = -1;

    QLineEdit *leLabel = nullptr;
    QSpinBox *sbDigits = nullptr;
    QLineEdit *leUnits = nullptr;
    QLabel *tlMode = nullptr;
    QComboBox *cbMode = nullptr;
    QTableWidget *tblInpVars = nullptr;
    QPushButton *pbAdd = nullptr;
    QPushButton *pbDelete = nullptr;
    QPushButton *pbConversion = nullptr;
    QPushButton *topButton = nullptr;
    QPushButton *upButton = nullptr;
    QPushButton *downButton = nullptr;
    QPushButton *bottomButton = nullptr;
    QPushButton *helpButton = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
};

#endif
