#ifndef DLGGOSYMBOL_H
#define DLGGOSYMBOL_H

#include "gobjectdialogframe.h"
#include "rdialog.h"
#include "rgobjectid.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class RSymbol;
class RView;
class RWindow;

namespace Ui {

// The controls of the symbol dialog, laid out in code.
class DlgGOSymbol
{
public:
    void setupUi(QDialog *dialog);

    QLineEdit *LEXPos = nullptr;
    QLineEdit *LEYPos = nullptr;
    QComboBox *CBType = nullptr;
    QComboBox *BackgroundColor = nullptr;
    QSpinBox *symbolSize = nullptr;
    QComboBox *FrameColor = nullptr;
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

// Edits a single symbol: type, size, fill and border, position, owner and
// coordinate window and the drawing flags. With fixedPosition (the stand-in
// of a vector file's point layer) position and ownership cannot change;
// noDragging disables "Allow dragging".
class DlgGOSymbol : public RDialog, private Ui::DlgGOSymbol
{
    Q_OBJECT

public:
    DlgGOSymbol(QWidget *parent, RView *view, const RGObjectId &ref, bool isNew,
                bool fixedPosition, bool noDragging);

public slots:
    void accept() override;
    void processCoordSysChange(int iSel);
    void processOwnerChange(int iSel);

private:
    RView *m_view;
    RGObjectId m_ref;
    bool m_isNew;
    bool m_fixedPosition;
    RSymbol *m_symbol = nullptr;
    GObjectDialogFrame::NumberField m_x, m_y;
    GObjectDialogFrame::ItemChoice m_type, m_borderWidth;
    GObjectDialogFrame::SpinField m_size;
    GObjectDialogFrame::ColorChoice m_fillColor, m_borderColor;
    GObjectDialogFrame::Ownership m_ownership;
};

#endif
