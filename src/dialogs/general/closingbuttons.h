#ifndef CLOSINGBUTTONS_H
#define CLOSINGBUTTONS_H

class QFrame;
class QHBoxLayout;
class QPushButton;
class QString;
class QWidget;

// A push button with its object name that is no auto default.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &text);

// The closing part of a dialog's form: a sunken line and, below it, Help on
// the left and OK (the default button) and Cancel on the right, the buttons
// named as given.
struct ClosingButtons
{
    QFrame *line;
    QPushButton *help;
    QPushButton *ok;
    QPushButton *cancel;
    QHBoxLayout *row;
};
ClosingButtons makeClosingButtons(QWidget *dialog, const char *helpName, const char *okName,
                                  const char *cancelName);

#endif
