#ifndef DLGVARPROPERTIES_H
#define DLGVARPROPERTIES_H

#include "rdialog.h"

#include <QStringList>

class HUXVariable;
class QComboBox;
class QLineEdit;
class QSpinBox;

// Edits the properties of one variable: label, units, value type with its
// byte length (when the type may change), significant digits, quality-flag
// scheme and error variable. OK writes them into the variable and the
// chosen error variable's index (-1 for none) into the caller's int;
// Cancel leaves both as they were.
class DlgVarProperties : public RDialog
{
    Q_OBJECT

public:
    DlgVarProperties(QWidget *parent, const QStringList &errorVarCandidates, HUXVariable *var,
                     bool typeEditable, int *errorVarOut);

    QLineEdit *labelEdit() const { return m_label; }
    QLineEdit *unitsEdit() const { return m_units; }
    QComboBox *valueTypeBox() const { return m_valueType; }
    QSpinBox *byteLengthBox() const { return m_byteLength; }
    QSpinBox *digitsBox() const { return m_digits; }
    QComboBox *qualityFlagBox() const { return m_qfScheme; }
    QComboBox *errorVariableBox() const { return m_errorVar; }

public slots:
    void accept() override;

private:
    void updateByteLength();

    HUXVariable *m_var;
    int *m_errorVarOut;
    QLineEdit *m_label = nullptr;
    QLineEdit *m_units = nullptr;
    QComboBox *m_valueType = nullptr;
    QSpinBox *m_byteLength = nullptr;
    QSpinBox *m_digits = nullptr;
    QComboBox *m_qfScheme = nullptr;
    QComboBox *m_errorVar = nullptr;
};

#endif
