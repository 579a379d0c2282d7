/*
 * Lays out the symbol-set dialog and moves the values of one RSymbolSet into its controls and
 * back. The constructor shows the legend text, the symbol and line styles and the flags; accept()
 * reads the set again, overlays the edited values and writes them in one go if at least one
 * differs. Both rely on the same shifts and scales, so a conversion changed in one must be changed
 * in the other. A set that cannot be found leaves m_set null, with OK disabled and accept()
 * rejecting.
 */
#include "dlggosymbolset.h"

#include "gobjectformparts.h"
#include "rsymbolset.h"
#include "rview.h"
#include "rwindow.h"
#include "widgetfillers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace GObjectDialogFrame;
using namespace GObjectForm;

void Ui::DlgGOSymbolSet::setupUi(QDialog *dialog)
{
    dialog->setWindowTitle(QObject::tr("Symbol Set - Properties"));
    auto *layout = new QVBoxLayout(dialog);

    LegendText = named<QLineEdit>(dialog, "LegendText");
    auto *legendRow = new QHBoxLayout;
    legendRow->addWidget(buddyLabel(QObject::tr("&Legend:"), LegendText, dialog));
    // The stretch of 1 gives the spare width of the row to the text field, not to its label.
    legendRow->addWidget(LegendText, 1);
    layout->addLayout(legendRow);

    auto *groups = new QHBoxLayout;
    auto *symbol = new QGroupBox(QObject::tr("Symbol"), dialog);
    auto *symbolForm = new QFormLayout(symbol);
    // As the labels need their buddies, the five controls exist before the first row is added; the
    // order of the addRow() calls alone sets the order on screen.
    SymbolTypeCB = named<QComboBox>(symbol, "SymbolTypeCB");
    FillColor = named<QComboBox>(symbol, "FillColor");
    symbolSize = spinBox(symbol, "symbolSize", 1, 999, QObject::tr("  [.1 mm]"));
    BorderColor = named<QComboBox>(symbol, "BorderColor");
    BorderWidth = named<QComboBox>(symbol, "BorderWidth");
    symbolForm->addRow(buddyLabel(QObject::tr("&Type:"), SymbolTypeCB, symbol), SymbolTypeCB);
    symbolForm->addRow(buddyLabel(QObject::tr("&Fill color:"), FillColor, symbol), FillColor);
    symbolForm->addRow(buddyLabel(QObject::tr("&Size:"), symbolSize, symbol), symbolSize);
    symbolForm->addRow(buddyLabel(QObject::tr("Border color:"), BorderColor, symbol), BorderColor);
    symbolForm->addRow(buddyLabel(QObject::tr("Border &width:"), BorderWidth, symbol), BorderWidth);
    groups->addWidget(symbol);

    groups->addWidget(lineGroup(dialog, QObject::tr("Line"), "LineWidthCB", "LineTypeCB",
                                "LineColor", &LineWidthCB, &LineTypeCB, &LineColor, true));
    layout->addLayout(groups);

    layout->addLayout(flagGrid(dialog, "CheckBox1", "clipVwp", "CheckBox3", "CheckBox4",
                               QObject::tr("Add to legends"), &CheckBox1, &clipVwp, &CheckBox3,
                               &CheckBox4));

    layout->addLayout(okCancelRow(dialog, "PBOK", "PBCancel", &PBOK, &PBCancel));
}

DlgGOSymbolSet::DlgGOSymbolSet(QWidget *parent, RView *view, const RGObjectId &ref, bool isNew)
    : RDialog(parent), m_view(view), m_ref(ref), m_isNew(isNew)
{
    setupUi(this);
    RWindow *owner = view ? view->window(ref.window, true) : nullptr;
    // A null result covers a missing view, a missing window and an object that is not a symbol
    // set. The controls then stay unfilled.
    m_set = owner ? dynamic_cast<RSymbolSet *>(editedObject(view, ref)) : nullptr;
    if (!m_set) {
        PBOK->setEnabled(false);
        return;
    }
    const RSymbolSet *s = m_set;
    LegendText->setText(s->text);
    // With the text selected, typing replaces the old legend entry at once.
    LegendText->selectAll();
    fillSymbolCombo(SymbolTypeCB, false, 0);
    m_type.show(SymbolTypeCB, s->symbolType);
    // Shown in tenths of a millimetre, so a size of 3 appears as 30.
    m_size.show(symbolSize, s->symbolSize, 10);
    fillLineWidthCombo(BorderWidth, true, 0);
    // Border and line width are both shown one item higher than stored: -1 becomes item 0, 2
    // becomes item 3. The line type below has no such shift.
    m_borderWidth.show(BorderWidth, s->borderWidth + 1);
    fillLineWidthCombo(LineWidthCB, true, 0);
    m_lineWidth.show(LineWidthCB, s->lineWidth + 1);
    fillLineStyleCombo(LineTypeCB, false, 0);
    m_lineType.show(LineTypeCB, s->lineType);
    const int lastColor = lastColorIndex(owner->palette);
    m_fillColor.fill(FillColor, owner->palette, 0, lastColor, true, s->fillColor);
    m_borderColor.fill(BorderColor, owner->palette, 0, lastColor, false, s->borderColor);
    // The line colour is offered with 31 as its last index, whereas the two symbol colours run up
    // to lastColor.
    m_lineColor.fill(LineColor, owner->palette, 0, 31, false, s->lineColor);
    showFlags(s, CheckBox1, clipVwp, CheckBox3);
    CheckBox4->setChecked(s->addToLegends);
}

void DlgGOSymbolSet::accept()
{
    if (!m_set) {
        reject();
        return;
    }
    RSymbolSet *s = m_set;
    bool addToLegends = s->addToLegends;
    QString text = s->text;
    int type, fillColor, borderColor, borderWidth, borderType, lineColor, lineWidth, lineType;
    double size;
    // Values without a control, such as borderType, have to be read here so that the setters below
    // can hand them back unchanged.
    s->getSymbolProperties(&type, &size, &fillColor, &borderColor, &borderWidth, &borderType);
    s->getLineProperties(&lineColor, &lineWidth, &lineType);
    Changes changes;
    // Each take() works on the local copies; the set itself is not touched until all the fields
    // have been compared.
    changes.take(CheckBox4->isChecked() != addToLegends, CheckBox4->isChecked(), &addToLegends);
    changes.take(LegendText->text() != text, LegendText->text(), &text);
    changes.take(m_type.changed(), m_type.item(), &type);
    changes.take(m_size.changed(), m_size.value() / 10.0, &size);
    changes.take(m_borderColor.changed(), m_borderColor.code(), &borderColor);
    changes.take(m_fillColor.changed(), m_fillColor.code(), &fillColor);
    changes.take(m_lineColor.changed(), m_lineColor.code(), &lineColor);
    changes.take(m_lineType.changed(), m_lineType.item(), &lineType);
    // The minus one undoes the shift from the constructor: item 0 is stored as -1, item 3 as 2.
    changes.take(m_borderWidth.changed(), m_borderWidth.item() - 1, &borderWidth);
    changes.take(m_lineWidth.changed(), m_lineWidth.item() - 1, &lineWidth);
    // One difference is enough to write the whole group, with the unedited values going back as
    // they were read.
    if (changes.count() > 0) {
        s->addToLegends = addToLegends;
        s->text = text;
        s->setLineProperties(lineColor, lineWidth, lineType);
        s->setSymbolProperties(type, size, fillColor, borderColor, borderWidth, borderType);
    }
    changes += storeFlags(s, CheckBox1, clipVwp, CheckBox3);
    // Changed flags alone also lead to acceptance, and so does a new set left exactly as it was
    // shown.
    if (changes.count() > 0 || m_isNew)
        RDialog::accept();
    else
        reject();
}
