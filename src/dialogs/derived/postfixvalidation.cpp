/*
 * Checks a postfix text by building a temporary macro from it and telling the outcome in a message
 * box.
 */
#include "postfixvalidation.h"

#include "dialoghelpers.h"
#include "huxerror.h"
#include "rmacro.h"

#include <QMessageBox>
#include <QStringList>

bool validatePostfixExpression(QWidget *parent, const QString &title, const QString &text,
                               bool quietIfValid)
{
    // An empty text fails without any message.
    if (text.isEmpty())
        return false;
    int status = HUX::NoErr;
    QString message;
    // The constructor reports through status and message; the object itself is not needed again.
    RMacro check(QString(), QString(), QString(), text, 2, QStringList(), &status, &message);
    if (status == HUX::MacroErr) {
        showMessageBox(parent, title, QObject::tr("Invalid Postfix Expression."), message,
                       QMessageBox::Warning);
        return false;
    }
    if (!quietIfValid)
        showMessageBox(parent, title, QObject::tr("Valid Postfix Expression."), QString(),
                       QMessageBox::Information);
    return true;
}
