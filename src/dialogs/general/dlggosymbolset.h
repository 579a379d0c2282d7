#ifndef DLGGOSYMBOLSET_H
#define DLGGOSYMBOLSET_H

#include "gobjectdialogframe.h"
#include "rdialog.h"
#include "rgobjectid.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class RSymbolSet;
class RView;

namespace Ui {

// The controls of the symbol-set dialog, laid out in code.
class DlgGOSymbolSet
{
public:
    void setupUi(QDialog *dialog);

    QLineEdit *LegendText = nullptr;
    QComboBox *SymbolTypeCB = nullptr;
    QComboBox *FillColor = nullptr;
    QSpinBox *symbolSize = nullptr;
    QComboBox *BorderColor = nullptr;
    QComboBox *BorderWidth = nullptr;
    QComboBox *LineWidthCB = nullptr;
    QComboBox *LineTypeCB = nullptr;
    QComboBox *LineColor = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QCheckBox *clipVwp = nullptr;
    QCheckBox *CheckBox3 = nullptr;
    QCheckBox *CheckBox4 = nullptr;
    QPushButton *PBOK = nullptr;
    QPushButton *PBCancel = nullptr;
};

} // namespace Ui

// Edits a symbol set: the symbol at every point, the connecting line, the
// legend text, whether the window's legend lists the set, and the drawing
// flags. The caller lets the window rebuild its legend after acceptance.
class DlgGOSymbolSet : public RDialog, private Ui::DlgGOSymbolSet
{
    Q_OBJECT

public:
    DlgGOSymbolSet(QWidget *parent, RView *view, const RGObjectId &ref, bool isNew);

public slots:
    void accept() override;

private:
    RView *m_view;
    RGObjectId m_ref;
    bool m_isNew;
    RSymbolSet *m_set = nullptr;
    GObjectDialogFrame::ItemChoice m_type, m_borderWidth, m_lineWidth, m_lineType;
    GObjectDialogFrame::SpinField m_size;
    GObjectDialogFrame::ColorChoice m_fillColor, m_borderColor, m_lineColor;
};

#endif
