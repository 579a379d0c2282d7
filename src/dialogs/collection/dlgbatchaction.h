#ifndef DLGBATCHACTION_H
#define DLGBATCHACTION_H

#include "rdialog.h"

class QLabel;
class QLayout;
class QPushButton;

// What to do with one item a batch edit found, applied to this item
// (action 2), to all remaining ones (3), or not at all (1 Keep, 0 Cancel).
// Every way out ends Accepted: the action code carries the answer, and the
// subclass's choices and the dialog's position are stored each time.
class DlgBatchAction : public RDialog
{
    Q_OBJECT

public:
    enum Action { Cancel = 0, Keep = 1, Apply = 2, ApplyToAll = 3 };

    QLabel *infoLabel() const { return tlInfo; }
    QPushButton *button(const char *name) const;

public slots:
    void processApply();
    void processApplyToAll();
    void processKeep();
    void reject() override;

protected:
    // The dialog of that object name and title with the info line; the
    // subclass makes its choices next and then calls finishForm.
    DlgBatchAction(QWidget *parent, const QString &objectName, const QString &title, int *action,
                   int *x, int *y, const QString &info);
    // Adds the button row and lays out the info line, the two choices and
    // the buttons; moves the dialog to the stored position.
    void finishForm(QLayout *firstChoice, QWidget *secondChoice);
    // Stores the choices made in the dialog.
    virtual void storeChoices() = 0;

private:
    void finish(int action);

    QLabel *tlInfo = nullptr;
    QPushButton *PBApply = nullptr;
    QPushButton *PBApplyToAll = nullptr;
    QPushButton *PBKeep = nullptr;
    QPushButton *PBCancel = nullptr;
    int *m_action;
    int *m_x;
    int *m_y;
};

#endif
