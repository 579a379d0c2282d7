#ifndef DLGRESOLUTION_H
#define DLGRESOLUTION_H

#include "rdialog.h"

class QCheckBox;
class QPushButton;
class QSpinBox;

// Asks for the resolution of an image file written from the canvas, one of
// its windows or a drawn page, and, where the opener offers it, for a
// transparent background. The opener owns both values; they change only
// when the dialog is accepted.
class DlgResolution : public RDialog
{
    Q_OBJECT

public:
    static constexpr int DefaultResolution = 300;
    static constexpr int MinimumResolution = 10;
    static constexpr int MaximumResolution = 499;

    // transparent may be null: the opener then offers no transparency and
    // the check box stays disabled and unchecked.
    DlgResolution(QWidget *parent, int screenResolution, int *resolution, bool *transparent);

    QSpinBox *spinBox() const { return SpinBox1; }
    QCheckBox *transparencyBox() const { return cbTransparency; }
    QPushButton *screenResolutionButton() const { return pbUseScreenRes; }

public slots:
    void useScreenRes();
    void accept() override;

private:
    void buildForm();

    int *m_resolution;
    int m_screenResolution;
    bool *m_transparent;

    QSpinBox *SpinBox1 = nullptr;
    QPushButton *pbUseScreenRes = nullptr;
    QCheckBox *cbTransparency = nullptr;
    QPushButton *PushButton1 = nullptr;
    QPushButton *PushButton2 = nullptr;
};

#endif
