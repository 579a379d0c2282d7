#ifndef DLGCOLLPROPERTIES_H
#define DLGCOLLPROPERTIES_H

#include "rdialog.h"

#include <QVector>

class HUXVariableSet;
class QComboBox;
class QLabel;
class QPushButton;

// Shows and edits the collection-wide properties of a variable set: data
// field, data type and primary variable. The rows of the station and sample
// quality-flag schemes are filled and written back like the others but
// always hidden. Not editable, every combo box is disabled and the dialog
// only shows.
//
// A value the combo box does not offer (a data field of 9) shows the first
// row and stays as it is unless the user picks a row.
class DlgCollProperties : public RDialog
{
    Q_OBJECT

public:
    DlgCollProperties(QWidget *parent, HUXVariableSet *set, bool editable);

    // What the last OK changed.
    bool propertiesChanged() const { return m_propertiesChanged; }
    bool primaryVariableChanged() const { return m_primaryVariableChanged; }

    QComboBox *fieldBox() const { return cbField; }
    QComboBox *typeBox() const { return cbType; }
    QComboBox *primaryBox() const { return cbPrimVar; }
    QComboBox *stationSchemeBox() const { return cbStatQF; }
    QComboBox *sampleSchemeBox() const { return cbSmplQF; }

public slots:
    void accept() override;

private:
    void buildForm();
    // The value of the box's current row; the original value only for a
    // box without rows. A value no row stands for shows, and is read back
    // as, row 0.
    static int chosenValue(const QComboBox *box, const QVector<int> &values, int original);

    QLabel *tlField = nullptr;
    QComboBox *cbField = nullptr;
    QLabel *tlType = nullptr;
    QComboBox *cbType = nullptr;
    QLabel *tlPrimVar = nullptr;
    QComboBox *cbPrimVar = nullptr;
    QLabel *tlStatQF = nullptr;
    QComboBox *cbStatQF = nullptr;
    QLabel *tlSmplQF = nullptr;
    QComboBox *cbSmplQF = nullptr;
    QPushButton *helpButton = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;

    HUXVariableSet *m_set;
    QVector<int> m_fields, m_types, m_stationSchemes, m_sampleSchemes;
    bool m_propertiesChanged = false;
    bool m_primaryVariableChanged = false;
};

#endif
