#ifndef DLGCHECKRESULTS_H
#define DLGCHECKRESULTS_H

#include "rdialog.h"

class QCheckBox;
class QLabel;
class QPushButton;

// The outcome of a check over the collection and what to do next: view
// the list file, and (only when the opener enables it) inspect and edit
// what was found. OK writes the flags; an option that is disabled leaves
// the opener's flag as it is.
class DlgCheckResults : public RDialog
{
    Q_OBJECT

public:
    QLabel *textLabel() const { return TextLabel1; }
    QCheckBox *viewBox() const { return CheckBox1; }
    QCheckBox *inspectBox() const { return CheckBox2; }
    QPushButton *okButton() const { return PBOK; }

public slots:
    void accept() override;

protected:
    // The dialog of that object name and title, with the texts of its two
    // options.
    DlgCheckResults(QWidget *parent, const QString &objectName, const QString &title,
                    const QString &viewText, const QString &inspectText, const QString &text,
                    bool *viewList, bool *inspect, bool inspectEnabled);

private:
    QLabel *TextLabel1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QPushButton *PBOK = nullptr;
    QPushButton *pbCancel = nullptr;
    bool *m_viewList;
    bool *m_inspect;
};

#endif
