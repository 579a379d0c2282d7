#ifndef DLGPSSETTINGS_H
#define DLGPSSETTINGS_H

#include "rdialog.h"

class QCheckBox;
class QPushButton;
class QRadioButton;

// The page options of one EPS export: orientation, scaling to the page and
// the collection information printed with the drawing. The three flags
// belong to the opener and are written only by OK; nothing is stored, so
// every export starts from the opener's defaults.
class DlgPSSettings : public RDialog
{
    Q_OBJECT

public:
    DlgPSSettings(QWidget *parent, bool *portrait, bool *fit, bool *showInfo);

    QRadioButton *portraitButton() const { return RadioButton1; }
    QRadioButton *landscapeButton() const { return RadioButton2; }
    QCheckBox *fitBox() const { return CheckBox1; }
    QCheckBox *infoBox() const { return CheckBox3; }
    QPushButton *okButton() const { return PushButton2; }
    QPushButton *cancelButton() const { return PushButton3; }

public slots:
    void accept() override;

private:
    void buildForm();

    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QCheckBox *CheckBox3 = nullptr;
    QPushButton *PushButton1 = nullptr;
    QPushButton *PushButton2 = nullptr;
    QPushButton *PushButton3 = nullptr;

    bool *m_portrait;
    bool *m_fit;
    bool *m_showInfo;
};

#endif
