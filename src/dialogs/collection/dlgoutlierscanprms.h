#ifndef DLGOUTLIERSCANPRMS_H
#define DLGOUTLIERSCANPRMS_H

#include "rdialog.h"

#include <QList>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class RCollection;

// The parameters of a range check or a spike check (action id 190): the
// variable to scan, for the range check the value range and whether values
// outside (0) or inside (1) it are outliers, and the range of the primary
// variable within which samples are scanned. An empty bound field is an
// open limit; a field that holds no number keeps the dialog open with a
// warning that names it. The spike check has no value range and ignores
// its hidden fields.
class DlgOutlierScanPrms : public RDialog
{
    Q_OBJECT

public:
    static constexpr int SpikeCheckId = 190;
    static constexpr int RangeCheckId = 187;

    DlgOutlierScanPrms(QWidget *parent, RCollection *collection, int actionId, int *varId,
                       int *rangeAction, double *rangeMin, double *rangeMax, double *sampleMin,
                       double *sampleMax);

    QListWidget *variableList() const { return ListBox1; }
    QLineEdit *rangeMinEdit() const { return LineEdit1; }
    QLineEdit *rangeMaxEdit() const { return LineEdit2; }
    QComboBox *actionBox() const { return comboBox1; }
    QLineEdit *sampleMinEdit() const { return leRangeMin; }
    QLineEdit *sampleMaxEdit() const { return leRangeMax; }
    QLabel *sampleRangeLabel() const { return tlSmplRange; }
    QPushButton *okButton() const { return PBOK; }
    QList<int> rowIds() const { return m_rowIds; }

public slots:
    void accept() override;
    void processLB(int currentRow);

private:
    void buildForm();

    QGroupBox *GroupBox1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QLabel *TextLabel2_2 = nullptr;
    QLineEdit *LineEdit1 = nullptr;
    QLabel *TextLabel1 = nullptr;
    QLineEdit *LineEdit2 = nullptr;
    QLabel *TextLabel2_2_2 = nullptr;
    QComboBox *comboBox1 = nullptr;
    QGroupBox *gbSampleRange = nullptr;
    QLabel *tlSmplRange = nullptr;
    QLineEdit *leRangeMin = nullptr;
    QLabel *tlSmplRange_2 = nullptr;
    QLineEdit *leRangeMax = nullptr;
    QPushButton *PBOK = nullptr;
    QPushButton *PBCancel = nullptr;

    RCollection *m_collection;
    bool m_spikes;
    int *m_varId;
    int *m_rangeAction;
    double *m_rangeMin;
    double *m_rangeMax;
    double *m_sampleMin;
    double *m_sampleMax;
    QList<int> m_rowIds;
};

#endif
