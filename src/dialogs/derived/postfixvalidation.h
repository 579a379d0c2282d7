#ifndef POSTFIXVALIDATION_H
#define POSTFIXVALIDATION_H

// The check behind the Validate buttons of the expression and macro
// editors: whether a postfix expression compiles, told in a message box
// under the editor's title.

#include <QString>

class QWidget;

// False for an empty text and for one that does not compile (after a
// warning with the compiler's message); a valid expression is confirmed
// unless quietIfValid.
bool validatePostfixExpression(QWidget *parent, const QString &title, const QString &text,
                               bool quietIfValid);

#endif
