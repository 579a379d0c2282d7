#ifndef DLGAGREE_H
#define DLGAGREE_H

#include "rdialog.h"

class QPushButton;
class QTextEdit;

// Shows a collection's data usage agreement (rich text). Only "I Agree"
// accepts; Cancel and closing the window count as refusal.
class DlgAgree : public RDialog
{
    Q_OBJECT

public:
    DlgAgree(QWidget *parent, const QString &title, const QString &html);

    QTextEdit *text() const { return textEdit; }
    QPushButton *agreeButton() const { return pbAgree; }

private:
    QTextEdit *textEdit = nullptr;
    QPushButton *pbAgree = nullptr;
    QPushButton *pbCancel = nullptr;
};

#endif
