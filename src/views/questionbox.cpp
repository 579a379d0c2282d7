/*
 * Shows a question as a modal QMessageBox and translates between its buttons and YesNoAnswer;
 * installQuestionBox hands questionBox to setYesNoQuestion, which makes it the function behind
 * askYesNo.
 */
#include "questionbox.h"

#include <QApplication>
#include <QCursor>

YesNoAnswer questionBox(QWidget *parent, const QString &title, const QString &text, bool withCancel)
{
    // Pushed onto Qt's cursor stack and popped right after the box closes; each push needs its one
    // restore.
    QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel)
        buttons |= QMessageBox::Cancel;
    const QMessageBox::StandardButton button =
        QMessageBox::question(parent, title, text, buttons, standardButton(yesNoDefaultAnswer(withCancel)));
    QApplication::restoreOverrideCursor();
    switch (button) {
    case QMessageBox::Yes:
        return YesNoAnswer::Yes;
    case QMessageBox::No:
        return YesNoAnswer::No;
    default:
        // A box closed without a button counts as Cancel where Cancel is
        // offered, else as No.
        return withCancel ? YesNoAnswer::Cancel : YesNoAnswer::No;
    }
}

void installQuestionBox()
{
    setYesNoQuestion(&questionBox);
}

QMessageBox::StandardButton standardButton(YesNoAnswer answer)
{
    switch (answer) {
    case YesNoAnswer::Yes:
        return QMessageBox::Yes;
    case YesNoAnswer::No:
        return QMessageBox::No;
    case YesNoAnswer::Cancel:
        break;
    }
    // Reached for Cancel, and for a value outside the enumeration.
    return QMessageBox::Cancel;
}
