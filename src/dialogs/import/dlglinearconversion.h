#ifndef DLGLINEARCONVERSION_H
#define DLGLINEARCONVERSION_H

#include "rdialog.h"

class QLineEdit;

// Asks for factor a and offset b of a conversion Y = a * X + b of source
// values X into target values Y. It edits the caller's two numbers, which
// change only when the dialog is accepted.
class DlgLinearConversion : public RDialog
{
    Q_OBJECT

public:
    DlgLinearConversion(QWidget *parent, const QString &title, double *a, double *b);

    QLineEdit *factorEdit() const { return m_factorEdit; }
    QLineEdit *offsetEdit() const { return m_offsetEdit; }

public slots:
    // Both texts must be finite numbers; otherwise the dialog ends as cancelled and
    // the caller keeps its values.
    void accept() override;

private:
    double *m_a;
    double *m_b;
    QLineEdit *m_factorEdit = nullptr;
    QLineEdit *m_offsetEdit = nullptr;
};

// Makes this dialog the linear-conversion editor of the conversion choosers
// (askConversionFactors); called once at start-up.
void installLinearConversionDialog();

#endif
