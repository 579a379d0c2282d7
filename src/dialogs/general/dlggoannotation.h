#ifndef DLGGOANNOTATION_H
#define DLGGOANNOTATION_H

#include "gobjectdialogframe.h"
#include "rdialog.h"
#include "rgobjectid.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class RAnnotation;
class RView;
class RWindow;

namespace Ui {

// The controls of the annotation dialog, laid out in code.
class DlgGOAnnotation
{
public:
    void setupUi(QDialog *dialog);

    QLineEdit *LineEdit1 = nullptr;
    QLineEdit *LEXPos = nullptr;
    QLineEdit *LEYPos = nullptr;
    QComboBox *CBXAlign = nullptr;
    QComboBox *CBYAlign = nullptr;
    QComboBox *TextColor = nullptr;
    QComboBox *BackgroundColor = nullptr;
    QSpinBox *fontSize = nullptr;
    QComboBox *FrameColor = nullptr;
    QSpinBox *orientationSP = nullptr;
    QComboBox *FrameWidth = nullptr;
    QComboBox *ownerCB = nullptr;
    QComboBox *coordsCB = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QCheckBox *clipVwp = nullptr;
    QCheckBox *CheckBox3 = nullptr;
    QPushButton *PushButton5 = nullptr;
    QPushButton *PushButton6 = nullptr;
};

} // namespace Ui

// Edits a text annotation of a window: text, position, alignment, colours,
// font size, orientation, frame, owner and coordinate window and the
// drawing flags. Accepted means the annotation changed, moved to another
// window or is new; an empty text is refused (rejected, nothing written).
class DlgGOAnnotation : public RDialog, private Ui::DlgGOAnnotation
{
    Q_OBJECT

public:
    DlgGOAnnotation(QWidget *parent, RView *view, const RGObjectId &ref, bool isNew);

public slots:
    void accept() override;
    void processCoordSysChange(int iSel);
    void processOwnerChange(int iSel);

private:
    RView *m_view;
    RGObjectId m_ref;
    bool m_isNew;
    RAnnotation *m_annotation = nullptr;
    GObjectDialogFrame::NumberField m_x, m_y;
    GObjectDialogFrame::SpinField m_fontSize, m_orientation;
    GObjectDialogFrame::ItemChoice m_xAlign, m_yAlign;
    GObjectDialogFrame::BoxStyle m_box;
    GObjectDialogFrame::Ownership m_ownership;
};

#endif
