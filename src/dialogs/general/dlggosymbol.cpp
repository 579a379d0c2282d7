/*
 * Lays out the symbol dialog, shows the values of one RSymbol and writes the edited ones back. The
 * constructor hands each value to a small field helper, which accept() later asks for the new
 * value and, for the style controls, whether it changed. Choosing another owner or coordinate
 * window converts the position fields at once, but the symbol's properties are set only in
 * accept(). When no symbol is found m_symbol stays null, and the slots then do nothing except let
 * accept() reject.
 */
#include "dlggosymbol.h"

#include "gobjectformparts.h"
#include "rsymbol.h"
#include "rview.h"
#include "rwindow.h"
#include "scales.h"
#include "widgetfillers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace GObjectDialogFrame;
using namespace GObjectForm;

void Ui::DlgGOSymbol::setupUi(QDialog *dialog)
{
    dialog->setWindowTitle(QObject::tr("Symbol - Properties"));
    auto *layout = new QVBoxLayout(dialog);

    layout->addWidget(positionGroup(dialog, "LEXPos", "LEYPos", &LEXPos, &LEYPos));

    auto *symbol = new QGroupBox(QObject::tr("Symbol"), dialog);
    auto *symbolForm = new QFormLayout(symbol);
    // The controls are created before the rows because buddyLabel() needs the control that the
    // label's shortcut leads to.
    CBType = named<QComboBox>(symbol, "CBType");
    BackgroundColor = named<QComboBox>(symbol, "BackgroundColor");
    symbolSize = spinBox(symbol, "symbolSize", 1, 999, QObject::tr("  [.1 mm]"));
    FrameColor = named<QComboBox>(symbol, "FrameColor");
    FrameWidth = named<QComboBox>(symbol, "FrameWidth");
    symbolForm->addRow(buddyLabel(QObject::tr("&Type:"), CBType, symbol), CBType);
    symbolForm->addRow(buddyLabel(QObject::tr("&Fill color:"), BackgroundColor, symbol),
                       BackgroundColor);
    symbolForm->addRow(buddyLabel(QObject::tr("&Size:"), symbolSize, symbol), symbolSize);
    symbolForm->addRow(buddyLabel(QObject::tr("Border color:"), FrameColor, symbol), FrameColor);
    symbolForm->addRow(buddyLabel(QObject::tr("Border &width:"), FrameWidth, symbol), FrameWidth);
    layout->addWidget(symbol);

    layout->addWidget(ownershipGroup(dialog, QObject::tr("&Owner:"), QObject::tr("&Coordinates:"),
                                     &ownerCB, &coordsCB));
    addFlagBoxes(layout, dialog, "CheckBox1", "clipVwp", "CheckBox3", &CheckBox1, &clipVwp,
                 &CheckBox3);
    layout->addLayout(okCancelRow(dialog, "PushButton5", "PushButton6", &PushButton5,
                                  &PushButton6));
}

DlgGOSymbol::DlgGOSymbol(QWidget *parent, RView *view, const RGObjectId &ref, bool isNew,
                         bool fixedPosition, bool noDragging)
    : RDialog(parent), m_view(view), m_ref(ref), m_isNew(isNew), m_fixedPosition(fixedPosition)
{
    setupUi(this);
    // activated() fires only on a choice by the user, so filling the combos further down does not
    // start a conversion.
    connect(coordsCB, QOverload<int>::of(&QComboBox::activated), this,
            &DlgGOSymbol::processCoordSysChange);
    connect(ownerCB, QOverload<int>::of(&QComboBox::activated), this,
            &DlgGOSymbol::processOwnerChange);

    RWindow *owner = view ? view->window(ref.window, true) : nullptr;
    // The cast also gives null when the reference leads to an object of another type, which ends
    // in the same disabled dialog as a missing window.
    m_symbol = owner ? dynamic_cast<RSymbol *>(editedObject(view, ref)) : nullptr;
    if (!m_symbol) {
        PushButton5->setEnabled(false);
        return;
    }
    const RSymbol *s = m_symbol;
    m_x.show(LEXPos, s->x);
    m_y.show(LEYPos, s->y);
    if (fixedPosition) {
        LEXPos->clear();
        LEYPos->clear();
        LEXPos->setEnabled(false);
        LEYPos->setEnabled(false);
    } else {
        LEXPos->selectAll();
    }
    fillSymbolCombo(CBType, false, 0);
    m_type.show(CBType, s->symbolType);
    // The spin box counts tenths of a millimetre: a symbolSize of 2.5 is shown as 25, and accept()
    // divides by 10 again.
    m_size.show(symbolSize, s->symbolSize, 10);
    const int lastColor = lastColorIndex(owner->palette);
    m_fillColor.fill(BackgroundColor, owner->palette, 0, lastColor, true, s->fillColor);
    m_borderColor.fill(FrameColor, owner->palette, 0, lastColor, false, s->borderColor);
    fillLineWidthCombo(FrameWidth, true, 0);
    // Items are shifted by one against the stored width: -1 selects item 0 and width 0 selects
    // item 1. accept() subtracts the one again.
    m_borderWidth.show(FrameWidth, s->borderWidth + 1);
    showFlags(s, CheckBox1, clipVwp, CheckBox3);
    if (noDragging)
        CheckBox3->setEnabled(false);
    m_ownership.open(view, m_symbol, ref.window, ownerCB, coordsCB);
    if (fixedPosition) {
        ownerCB->setEnabled(false);
        coordsCB->setEnabled(false);
    }
}

void DlgGOSymbol::processCoordSysChange(int iSel)
{
    // These are read only after chooseCoordinates() has returned true; the tests before it keep a
    // fixed position from being converted.
    RWindow *from, *to;
    if (m_symbol && !m_fixedPosition && m_ownership.chooseCoordinates(iSel, &from, &to))
        convertPosition(&m_x, &m_y, from, to);
}

void DlgGOSymbol::processOwnerChange(int iSel)
{
    RWindow *from, *to;
    if (!m_symbol || m_fixedPosition || !m_ownership.chooseOwner(iSel, &from, &to))
        return;
    // The colour lists depend on the owner's palette, so they are refilled for the new owner
    // before the position is converted.
    if (RWindow *owner = m_ownership.owner()) {
        const int lastColor = lastColorIndex(owner->palette);
        m_fillColor.refill(owner->palette, 0, lastColor);
        m_borderColor.refill(owner->palette, 0, lastColor);
    }
    convertPosition(&m_x, &m_y, from, to);
}

void DlgGOSymbol::accept()
{
    if (!m_symbol) {
        reject();
        return;
    }
    RSymbol *s = m_symbol;
    int type, fillColor, borderColor, borderWidth, borderType;
    double size, x, y;
    // The current values are the starting point, because setProperties() takes the full set.
    // borderType has no control here and passes through as it was read.
    s->getProperties(&type, &size, &fillColor, &borderColor, &borderWidth, &borderType, &x, &y);
    Changes changes;
    if (!m_fixedPosition) {
        // The relative tolerance of 1e-9 keeps rounding between the number and its field from
        // counting as a move.
        changes.take(differsRelative(m_x.value(), x, 1e-9), m_x.value(), &x);
        changes.take(differsRelative(m_y.value(), y, 1e-9), m_y.value(), &y);
    }
    changes.take(m_type.changed(), m_type.item(), &type);
    changes.take(m_size.changed(), m_size.value() / 10.0, &size);
    changes.take(m_borderColor.changed(), m_borderColor.code(), &borderColor);
    changes.take(m_fillColor.changed(), m_fillColor.code(), &fillColor);
    changes.take(m_borderWidth.changed(), m_borderWidth.item() - 1, &borderWidth);
    if (changes.count() > 0)
        s->setProperties(type, size, fillColor, borderColor, borderWidth, borderType, x, y);
    // Flags are stored separately and counted after the test above, so a change of flags alone
    // does not call setProperties().
    changes += storeFlags(s, CheckBox1, clipVwp, CheckBox3);
    bool moved = false;
    if (!m_fixedPosition)
        changes += m_ownership.store(s, &moved);
    // A new symbol is accepted even when nothing was edited, since rejecting it would report a
    // cancelled dialog.
    if (changes.count() > 0 || m_isNew)
        RDialog::accept();
    else
        reject();
}
