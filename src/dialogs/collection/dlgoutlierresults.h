#ifndef DLGOUTLIERRESULTS_H
#define DLGOUTLIERRESULTS_H

#include "rdialog.h"

class QCheckBox;
class QLabel;
class QPushButton;

// The outcome of an outlier check and what to do next: view the list
// file, and (only when the opener enables it) inspect and edit the
// outliers. OK writes both flags.
class DlgOutlierResults : public RDialog
{
    Q_OBJECT

public:
    DlgOutlierResults(QWidget *parent, const QString &text, bool *viewList, bool *inspect,
                      bool inspectEnabled);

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
