#ifndef DLGGOLEGEND_H
#define DLGGOLEGEND_H

#include "gobjectdialogframe.h"
#include "rdialog.h"
#include "rgobjectid.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class RLegend;
class RView;
class RWindow;

namespace Ui {

// The controls of the legend dialog, laid out in code.
class DlgGOLegend
{
public:
    void setupUi(QDialog *dialog);

    QLineEdit *leXPos = nullptr;
    QLineEdit *leYPos = nullptr;
    QComboBox *TextColor = nullptr;
    QComboBox *BackgroundColor = nullptr;
    QSpinBox *textSize = nullptr;
    QComboBox *BorderColor = nullptr;
    QComboBox *BorderWidth = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QCheckBox *CheckBox3 = nullptr;
    QPushButton *PBOK = nullptr;
    QPushButton *PBCancel = nullptr;
};

} // namespace Ui

// Edits a window's legend: position, font size, colours, frame and the
// drawing flags. Every change goes to the window's legend settings and to
// the legend in its list, so that a legend made again keeps it.
class DlgGOLegend : public RDialog, private Ui::DlgGOLegend
{
    Q_OBJECT

public:
    DlgGOLegend(QWidget *parent, RView *view, const RGObjectId &ref);

public slots:
    void accept() override;

private:
    RView *m_view;
    RGObjectId m_ref;
    RWindow *m_owner = nullptr;
    RLegend *m_settings = nullptr;
    GObjectDialogFrame::NumberField m_x, m_y;
    GObjectDialogFrame::SpinField m_fontSize;
    GObjectDialogFrame::BoxStyle m_box;
};

#endif
