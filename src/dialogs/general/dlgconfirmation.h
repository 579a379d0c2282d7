#ifndef DLGCONFIRMATION_H
#define DLGCONFIRMATION_H

#include "rdialog.h"

class QPushButton;
class QTextEdit;

// A yes/no question that may recur for many objects in one run: "Yes",
// "Yes to All", "No" and "No to All" give the answers 1, 2, 0 and 3 with
// result Accepted; Escape or closing the window gives -1, Rejected.
class DlgConfirmation : public RDialog
{
    Q_OBJECT

public:
    enum Answer { No = 0, Yes = 1, YesToAll = 2, NoToAll = 3, Aborted = -1 };

    DlgConfirmation(QWidget *parent, const QString &title, const QString &question, int *answer);

    QTextEdit *text() const { return TextEdit1; }
    QPushButton *yesButton() const { return PBYes; }
    QPushButton *yesToAllButton() const { return PBYesToAll; }
    QPushButton *noButton() const { return PBNo; }
    QPushButton *noToAllButton() const { return PBNoToAll; }

public slots:
    void processYes();
    void processYesToAll();
    void processNo();
    void processNoToAll();
    void reject() override;

private:
    void answer(int code);

    QTextEdit *TextEdit1 = nullptr;
    QPushButton *PBYes = nullptr;
    QPushButton *PBYesToAll = nullptr;
    QPushButton *PBNo = nullptr;
    QPushButton *PBNoToAll = nullptr;
    int *m_answer;
};

#endif
