#ifndef DLGLINEARCONVERSION_H
#define DLGLINEARCONVERSION_H

#include "rdialog.h"

class QLineEdit;

// Asks for factor a and offset b of a conversion Y = a * X + b of source
// values X into target values Y. It edits the caller's two numbers, which
// OK overwrites.
class DlgLinearConversion : public RDialog
{
    Q_OBJECT

public:
    DlgLinearConversion(QWidget *parent, const QString &title, double *a, double *b);

    QLineEdit *factorEdit() const { return m_factorEdit; }
    QLineEdit *offsetEdit() const { return m_offsetEdit; }

public slots:
    // Writes both texts to the caller's numbers (0 for a text that is no
    // finite number); the dialog ends as accepted only when both were.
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
