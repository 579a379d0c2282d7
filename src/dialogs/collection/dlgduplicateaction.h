#ifndef DLGDUPLICATEACTION_H
#define DLGDUPLICATEACTION_H

#include "dlgbatchaction.h"

class QLabel;
class QRadioButton;
class QSpinBox;

// What to do with one group of duplicate stations: keep station number N
// of the group and delete the others (choice 1) or merge them all (choice
// 2), applied to this group (action 2), to all remaining groups (3), or
// not at all (1 Keep, 0 Cancel). Every way out ends Accepted: the action
// code carries the answer, and the choice, the number to keep and the
// dialog's position are stored each time.
class DlgDuplicateAction : public DlgBatchAction
{
    Q_OBJECT

public:
    enum Choice { KeepOne = 1, MergeAll = 2 };

    DlgDuplicateAction(QWidget *parent, int maxStation, int *choice, int *keep, int *action,
                       int *x, int *y, const QString &info);

    QRadioButton *keepButton() const { return rbKeep; }
    QRadioButton *mergeButton() const { return rbMerge; }
    QSpinBox *stationBox() const { return spinBox; }

protected:
    void storeChoices() override;

private:
    QRadioButton *rbKeep = nullptr;
    QSpinBox *spinBox = nullptr;
    QLabel *tlOthers = nullptr;
    QRadioButton *rbMerge = nullptr;
    int *m_choice;
    int *m_keep;
};

#endif
