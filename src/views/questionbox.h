#ifndef QUESTIONBOX_H
#define QUESTIONBOX_H

#include "xmlhelpers.h"

#include <QMessageBox>

// The Yes/No question of askYesNo (xmlhelpers.h) as a message box, shown
// with an arrow cursor whatever cursor the application shows at the time;
// the default button is that of yesNoDefaultAnswer: Cancel when offered,
// else No, unless askYesNoCancel names another.
YesNoAnswer questionBox(QWidget *parent, const QString &title, const QString &text, bool withCancel);

// Makes questionBox the function that puts askYesNo's questions; called once
// the application object exists.
void installQuestionBox();

// The button of an answer, for code that works with message-box buttons.
QMessageBox::StandardButton standardButton(YesNoAnswer answer);

#endif
