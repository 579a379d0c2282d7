#ifndef DLGDUPLICATERESULTS_H
#define DLGDUPLICATERESULTS_H

#include "rdialog.h"

class QCheckBox;
class QLabel;
class QPushButton;

// The outcome of a duplicate search and what to do next: view the list
// file, and (only when the opener passes a flag for it) inspect and edit
// the duplicates. OK writes the flags.
class DlgDuplicateResults : public RDialog
{
    Q_OBJECT

public:
    DlgDuplicateResults(QWidget *parent, const QString &text, bool *viewList, bool *inspect);

    QLabel *textLabel() const { return TextLabel1; }
    QCheckBox *viewBox() const { return CheckBox1; }
    QCheckBox *inspectBox() const { return CheckBox2; }
    QPushButton *okButton() const { return PBOK; }

public slots:
    void accept() override;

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
