#ifndef DLGLOGCOMMENT_H
#define DLGLOGCOMMENT_H

#include "rdialog.h"

class QLineEdit;
class QPushButton;

// Asks for one line of free text for the collection's log file.
class DlgLogComment : public RDialog
{
    Q_OBJECT

public:
    explicit DlgLogComment(QWidget *parent = nullptr);

    // The line exactly as typed when accepted, an empty text otherwise.
    QString execForComment();

    QLineEdit *line() const { return lineEdit; }

private:
    QLineEdit *lineEdit = nullptr;
    QPushButton *buttonOk = nullptr;
    QPushButton *buttonCancel = nullptr;
};

#endif
