/*
 * Collects the old password and a new one typed twice, and returns the old and the new one through
 * pointers owned by the opener. OK leads to checkNewPw, which calls accept only when both new
 * entries agree; accept then stores the texts and closes. The old password is not checked here but
 * handed over as typed. Cancel leaves the opener's strings unchanged.
 */
#include "dlgpassword.h"

#include "dialoghelpers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DlgPassword::DlgPassword(QWidget *parent, QString *oldPassword, QString *newPassword)
    : RDialog(parent), m_oldPassword(oldPassword), m_newPassword(newPassword)
{
    setObjectName(QStringLiteral("DlgPassword"));
    setWindowTitle(tr("Change Collection Password"));
    resize(420, 257);
    auto *grid = new QGridLayout;
    // Creates the edit before its label, because the label needs it as buddy, and stores both in
    // the members passed by address. The echo mode hides the typed characters.
    auto addRow = [&](int row, QLabel **l, const char *labelName, const QString &text, QLineEdit **e,
                      const char *editName) {
        *e = new QLineEdit(this);
        (*e)->setObjectName(QLatin1String(editName));
        (*e)->setEchoMode(QLineEdit::Password);
        *l = new QLabel(text, this);
        (*l)->setObjectName(QLatin1String(labelName));
        (*l)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (*l)->setBuddy(*e);
        grid->addWidget(*l, row, 0);
        grid->addWidget(*e, row, 1);
    };
    addRow(0, &tlOldPsswd, "tlOldPsswd", tr("Old Password:"), &leOldPsswd, "leOldPsswd");
    addRow(1, &tlNewPsswd, "tlNewPsswd", tr("New Password:"), &leNewPsswd, "leNewPsswd");
    addRow(2, &tlRepeatNewPsswd, "tlRepeatNewPsswd", tr("New Password (repeated):"),
           &leRepeatNewPsswd, "leRepeatNewPsswd");
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setText(tr("<p>For a previously unprotected collection leave 'Old Password' empty. "
                      "To remove password protection enter an empty new password.</p>"));
    pbOK = new QPushButton(tr("OK"), this);
    pbOK->setObjectName(QStringLiteral("pbOK"));
    pbCancel = new QPushButton(tr("Cancel"), this);
    pbCancel->setObjectName(QStringLiteral("pbCancel"));
    // OK must go through checkNewPw: connected straight to accept, it would store a new password
    // that differs from its repetition.
    connect(pbOK, &QPushButton::clicked, this, &DlgPassword::checkNewPw);
    connect(pbCancel, &QPushButton::clicked, this, &DlgPassword::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(pbOK);
    buttons->addWidget(pbCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(label);
    layout->addSpacing(10);
    layout->addStretch();
    layout->addLayout(buttons);
}

void DlgPassword::checkNewPw()
{
    // An exact, case-sensitive comparison. Two empty fields are equal as well, which lets the
    // request to remove the protection pass.
    if (leNewPsswd->text() == leRepeatNewPsswd->text()) {
        accept();
        return;
    }
    showMessageBox(this, tr("Change Collection Password"),
                   tr("New password and repeated password are not the same."), QString(),
                   QMessageBox::Warning);
    // Only the repetition is cleared. The dialog stays open with the other two entries kept, so
    // the user can retype just this one.
    leRepeatNewPsswd->clear();
}

// Does not compare the new entries itself and relies on checkNewPw for that. A null pointer drops
// its value.
void DlgPassword::accept()
{
    if (m_oldPassword)
        *m_oldPassword = leOldPsswd->text();
    if (m_newPassword)
        *m_newPassword = leNewPsswd->text();
    RDialog::accept();
}
