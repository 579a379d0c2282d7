#ifndef DLGGOUARROW_H
#define DLGGOUARROW_H

#include "gobjectdialogframe.h"
#include "rdialog.h"
#include "rgobjectid.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class RUnitArrow;
class RView;
class RWindow;

namespace Ui {

// The controls of the unit-arrow dialog, laid out in code.
class DlgGOUArrow
{
public:
    void setupUi(QDialog *dialog);

    QComboBox *TextColor = nullptr;
    QComboBox *BackgroundColor = nullptr;
    QSpinBox *fontSize = nullptr;
    QComboBox *BorderColor = nullptr;
    QSpinBox *arrowLength = nullptr;
    QComboBox *BorderWidth = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QCheckBox *CheckBox3 = nullptr;
    QPushButton *PBOK = nullptr;
    QPushButton *PBCancel = nullptr;
};

} // namespace Ui

// Edits a window's unit arrow: arrow length, font size, colours (the arrow
// takes the text colour), frame and the drawing flags, in the window's
// unit-arrow settings and in the picked object.
class DlgGOUArrow : public RDialog, private Ui::DlgGOUArrow
{
    Q_OBJECT

public:
    DlgGOUArrow(QWidget *parent, RView *view, const RGObjectId &ref);

public slots:
    void accept() override;

private:
    RView *m_view;
    RGObjectId m_ref;
    RWindow *m_owner = nullptr;
    RUnitArrow *m_settings = nullptr;
    RUnitArrow *m_shown = nullptr;
    GObjectDialogFrame::SpinField m_fontSize, m_length;
    GObjectDialogFrame::BoxStyle m_box;
};

#endif
