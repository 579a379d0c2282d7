#ifndef DLGSELECTRADIOBUTTON_H
#define DLGSELECTRADIOBUTTON_H

#include "rdialog.h"

#include <QList>
#include <QStringList>

class QGroupBox;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;

// Chooses one of a few labelled options shown as radio buttons. OK writes
// the index of the checked option to the caller's choice; Cancel leaves it.
class DlgSelectRadioButton : public RDialog
{
    Q_OBJECT

public:
    DlgSelectRadioButton(QWidget *parent, const QString &title, const QStringList &labels,
                         int *choice, int width, int height);

    const QList<QRadioButton *> &buttons() const { return m_buttons; }

public slots:
    void accept() override;
    void reject() override;

private:
    void deleteButtons();

    QGroupBox *groupBox = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
    int *m_choice;
    int m_optionCount;
    QList<QRadioButton *> m_buttons;
    QWidget *m_container = nullptr;
};

#endif
