#ifndef DLGINFIXEXPRESSION_H
#define DLGINFIXEXPRESSION_H

#include "rdialog.h"

class QPushButton;
class QTextEdit;

// Takes an expression in infix notation and gives its postfix form to the
// opener; OK is enabled only while the text converts.
class DlgInfixExpression : public RDialog
{
    Q_OBJECT

public:
    DlgInfixExpression(QWidget *parent, QString *result);

    QTextEdit *textEditor() const { return textEdit; }
    QPushButton *okButton() const { return pbOK; }

public slots:
    void accept() override;
    void onExprChanged();

private:
    QString *result = nullptr;
    QTextEdit *textEdit = nullptr;
    QPushButton *pbOK = nullptr;
    QPushButton *pbCancel = nullptr;
};

#endif
