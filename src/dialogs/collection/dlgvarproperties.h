#ifndef DLGVARPROPERTIES_H
#define DLGVARPROPERTIES_H

#include "rdialog.h"

#include <QStringList>
#include <QVector>

class HUXVariable;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// Edits one variable in place: label, units, comment, error variable and
// decimal places (its descriptive properties), and quality-flag scheme,
// value type and byte length (how it is stored). OK writes what differs into
// the variable and tells the caller how deep the change goes through its
// change level: 1 for descriptive changes, plus 2 for storage changes, so
// 0 to 3. Cancel leaves variable and level untouched.
//
// The error-variable choices name the data variables by index. A control
// that could not show the variable's value (an error-variable index beyond
// the choices, a scheme or value type the combo boxes do not offer) shows
// its first row; the value is replaced only when the user picks a row.
class DlgVarProperties : public RDialog
{
    Q_OBJECT

public:
    DlgVarProperties(QWidget *parent, QStringList errorVarChoices, HUXVariable *var, bool editable,
                     int *changeLevel);

    QLineEdit *labelEdit() const { return leName; }
    QLineEdit *unitsEdit() const { return leUnits; }
    QLineEdit *commentEdit() const { return leComment; }
    QComboBox *errorVariableBox() const { return cbErrorVar; }
    QSpinBox *digitsBox() const { return sbDigits; }
    QComboBox *qualityFlagBox() const { return cbQFSchema; }
    QComboBox *valueTypeBox() const { return cbDataType; }
    QSpinBox *byteLengthBox() const { return sbByteLen; }

public slots:
    void accept() override;
    void enableControls();
    void newDataType();

private:
    void buildForm();
    int currentValueType() const;

    QLabel *tlLabel = nullptr;
    QLineEdit *leName = nullptr;
    QLabel *tlUnits = nullptr;
    QLineEdit *leUnits = nullptr;
    QLabel *tlComment = nullptr;
    QLineEdit *leComment = nullptr;
    QLabel *tlErrorVar = nullptr;
    QComboBox *cbErrorVar = nullptr;
    QLabel *tlDigits = nullptr;
    QSpinBox *sbDigits = nullptr;
    QLabel *tlQFSchema = nullptr;
    QComboBox *cbQFSchema = nullptr;
    QLabel *tlDataType = nullptr;
    QComboBox *cbDataType = nullptr;
    QLabel *tlByteLen = nullptr;
    QSpinBox *sbByteLen = nullptr;
    QPushButton *helpButton = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;

    HUXVariable *m_var;
    bool m_editable;
    int *m_changeLevel;
    QVector<int> m_qfSetIds;
    QVector<int> m_valueTypes;
    // The rows shown at start, to tell a pick from a value the box lacks.
    int m_initialErrorRow = 0;
    int m_initialQFRow = 0;
    int m_initialTypeRow = 0;
};

#endif
