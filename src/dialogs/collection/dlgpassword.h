#ifndef DLGPASSWORD_H
#define DLGPASSWORD_H

#include "rdialog.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the old collection password and a new one typed twice. Only the
// two new entries are compared; whether the old one is right the collection
// decides when the change is made. OK hands both texts back untrimmed.
class DlgPassword : public RDialog
{
    Q_OBJECT

public:
    DlgPassword(QWidget *parent, QString *oldPassword, QString *newPassword);

    QLineEdit *oldEdit() const { return leOldPsswd; }
    QLineEdit *newEdit() const { return leNewPsswd; }
    QLineEdit *repeatEdit() const { return leRepeatNewPsswd; }
    QPushButton *okButton() const { return pbOK; }

public slots:
    void accept() override;
    void checkNewPw();

private:
    QLabel *tlOldPsswd = nullptr;
    QLineEdit *leOldPsswd = nullptr;
    QLabel *tlNewPsswd = nullptr;
    QLineEdit *leNewPsswd = nullptr;
    QLabel *tlRepeatNewPsswd = nullptr;
    QLineEdit *leRepeatNewPsswd = nullptr;
    QLabel *label = nullptr;
    QPushButton *pbOK = nullptr;
    QPushButton *pbCancel = nullptr;
    QString *m_oldPassword;
    QString *m_newPassword;
};

#endif
