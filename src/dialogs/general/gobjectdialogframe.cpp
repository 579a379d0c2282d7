/*
 * Connects the controls of property dialogs with the attributes they edit. The field classes share
 * one pattern: show() or fill() puts a value into a control and remembers what it then displays,
 * and changed() or edited() compares against that. BoxStyle combines such fields and writes the
 * changed ones through Changes, while storeFlags() compares its boxes with the object itself.
 * Ownership must be opened first; its choose methods then return the window pair that
 * convertPosition() takes, and store() compares the final choice with the ids from open().
 */
#include "gobjectdialogframe.h"

#include "rdatawindow.h"
#include "rgobject.h"
#include "rgobjectid.h"
#include "rannotation.h"
#include "rgraphicsfile.h"
#include "rpath.h"
#include "rsymbol.h"
#include "rsymbolset.h"
#include "rview.h"
#include "rwindow.h"
#include "widgetfillers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

namespace GObjectDialogFrame {

void ColorChoice::fill(QComboBox *combo, const RColorPalette &palette, int first, int last,
                       bool withNone, int current)
{
    m_combo = combo;
    m_withNone = withNone;
    m_codes = fillColorCombo(combo, palette, first, last, withNone, false, true, current);
    // Read back from the combo instead of copied from current, so whatever the combo ends up
    // showing counts as unchanged.
    m_shown = code();
}

void ColorChoice::refill(const RColorPalette &palette, int first, int last)
{
    // Must be read before the fill, because the old items and the old m_codes belong together by
    // index. m_shown is not renewed, so a colour chosen earlier still counts as changed.
    const int selected = code();
    m_codes = fillColorCombo(m_combo, palette, first, last, m_withNone, false, true, selected);
}

int ColorChoice::code() const
{
    const int i = m_combo ? m_combo->currentIndex() : -1;
    // Without a combo or a current item the remembered code is the answer, which makes changed()
    // false.
    return i >= 0 && i < m_codes.size() ? m_codes[i] : m_shown;
}

int lastColorIndex(const RColorPalette &palette)
{
    // An empty palette gives 0 and not -1, the code of "(none)"; 32 colours give 31.
    return std::max(0, palette.colorCount() - 1);
}

void NumberField::show(QLineEdit *edit, double value)
{
    m_edit = edit;
    show(value);
}

// Writes to m_edit, so the two-argument show() has to come first. 1234567 appears as 1.23457e+06,
// while value() still returns 1234567 until the text differs.
void NumberField::show(double value)
{
    m_value = value;
    m_text = QString::number(value, 'g', 6);
    m_edit->setText(m_text);
}

bool NumberField::edited() const
{
    // Compares texts, so typing a digit and deleting it again is no edit.
    return m_edit && m_edit->text() != m_text;
}

double NumberField::value() const
{
    double typed;
    // typed is read only after readNumber() succeeded; empty or unreadable text falls back to the
    // stored value.
    return edited() && readNumber(m_edit->text(), &typed) ? typed : m_value;
}

void SpinField::show(QSpinBox *spin, double value, double scale)
{
    m_spin = spin;
    // A hair above the product keeps sizes such as 2.3 mm (22.999... tenths
    // in binary) at their written value.
    const double shown = std::trunc(value * scale + (value >= 0 ? 1e-9 : -1e-9));
    // With a maximum of 99, a stored 120 becomes 99. NaN fails the comparison inside std::max,
    // which then keeps the minimum, so the cast to int gets a number in range.
    const double bounded = std::min<double>(spin->maximum(), std::max<double>(spin->minimum(), shown));
    spin->setValue(int(std::isfinite(bounded) ? bounded : spin->minimum()));
    // The baseline is the number the box accepted, not the product, so a value outside the range
    // does not look changed.
    m_shown = spin->value();
}

bool SpinField::changed() const
{
    return m_spin && m_spin->value() != m_shown;
}

int SpinField::value() const
{
    return m_spin ? m_spin->value() : m_shown;
}

void ItemChoice::show(QComboBox *combo, int item)
{
    m_combo = combo;
    // An item out of range leaves the combo as it is, and its current item becomes the baseline.
    if (item >= 0 && item < combo->count())
        combo->setCurrentIndex(item);
    m_shown = combo->currentIndex();
}

bool ItemChoice::changed() const
{
    return m_combo && m_combo->currentIndex() != m_shown;
}

int ItemChoice::item() const
{
    return m_combo ? m_combo->currentIndex() : m_shown;
}

void BoxStyle::show(const RColorPalette &palette, QComboBox *text, QComboBox *background,
                    QComboBox *frame, QComboBox *width, int textColor, int backgroundColor,
                    int frameColor, int frameWidth)
{
    m_text.fill(text, palette, 0, 31, false, textColor);
    m_background.fill(background, palette, 0, 31, true, backgroundColor);
    m_frame.fill(frame, palette, 0, 31, true, frameColor);
    // The items must exist before m_width.show(), which ignores an index beyond them. Widths are
    // shifted by one: -1 selects item 0 and 2 selects item 3; take() subtracts the one again.
    fillLineWidthCombo(width, true, 0);
    m_width.show(width, frameWidth + 1);
}

void BoxStyle::refill(const RColorPalette &palette)
{
    m_text.refill(palette, 0, 31);
    m_background.refill(palette, 0, 31);
    m_frame.refill(palette, 0, 31);
}

void BoxStyle::take(Changes *changes, int *textColor, int *backgroundColor, int *frameColor,
                    int *frameWidth) const
{
    changes->take(m_text.changed(), m_text.code(), textColor);
    changes->take(m_background.changed(), m_background.code(), backgroundColor);
    changes->take(m_frame.changed(), m_frame.code(), frameColor);
    changes->take(m_width.changed(), m_width.item() - 1, frameWidth);
}

RGObject *editedObject(const RView *view, const RGObjectId &ref)
{
    const RWindow *w = view ? view->window(ref.window, true) : nullptr;
    // value() returns null for an index outside the list.
    return w ? w->gobjects.value(ref.object) : nullptr;
}

// dynamic_cast of a null object is null, so a missing window or object ends as false.
bool canEdit(const RView *view, const RGObjectId &ref, RViewHost::GObjectDialog dialog)
{
    const RWindow *w = view ? view->window(ref.window, true) : nullptr;
    const RGObject *o = editedObject(view, ref);
    switch (dialog) {
    case RViewHost::LegendDialog: return w && w->legend;
    case RViewHost::UnitArrowDialog: return w && w->unitArrow;
    case RViewHost::AnnotationDialog: return dynamic_cast<const RAnnotation *>(o);
    case RViewHost::SymbolDialog:
    case RViewHost::FileSymbolDialog: return dynamic_cast<const RSymbol *>(o);
    case RViewHost::SymbolSetDialog: return dynamic_cast<const RSymbolSet *>(o);
    case RViewHost::LineDialog:
    case RViewHost::PolygonDialog:
    case RViewHost::FileLineDialog:
    case RViewHost::FilePolygonDialog: return dynamic_cast<const RPath *>(o);
    case RViewHost::GraphicsFileDialog: return dynamic_cast<const RGraphicsFile *>(o);
    }
    return false;
}

void showFlags(const RGObject *o, QCheckBox *preData, QCheckBox *clip, QCheckBox *dragging)
{
    if (preData)
        preData->setChecked(!o->iOrder);
    if (clip)
        clip->setChecked(o->clip);
    if (dragging)
        dragging->setChecked(o->movable);
}

int storeFlags(RGObject *o, const QCheckBox *preData, const QCheckBox *clip,
               const QCheckBox *dragging)
{
    int changes = 0;
    if (dragging && dragging->isChecked() != o->movable) {
        o->movable = dragging->isChecked();
        ++changes;
    }
    if (clip && clip->isChecked() != o->clip) {
        o->clip = clip->isChecked();
        ++changes;
    }
    // The box shows the inverse of iOrder, so equality means a change: with iOrder true, a newly
    // checked box equals it and iOrder becomes false.
    if (preData && preData->isChecked() == o->iOrder) {
        o->iOrder = !preData->isChecked();
        ++changes;
    }
    return changes;
}

void copyFlags(const RGObject *from, RGObject *to)
{
    to->iOrder = from->iOrder;
    to->clip = from->clip;
    to->movable = from->movable;
}

bool readNumber(const QString &text, double *value)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // Qt reads "inf" and "nan" as numbers; no position can be either.
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

void Ownership::open(RView *view, RGObject *object, int ownerId, QComboBox *ownerCB,
                     QComboBox *coordsCB)
{
    m_view = view;
    m_ownerCB = ownerCB;
    m_coordsCB = coordsCB;
    // The opening ids stay fixed as the reference for store(), while m_ownerId and m_coordId
    // follow each choice.
    m_openingOwnerId = m_ownerId = ownerId;
    m_openingCoordId = m_coordId = view->windowId(object->window);
    fillWindowListCombo(ownerCB, ownerId, view->windowCount(RDataWindow::AnyScope));
    fillWindowCombo(coordsCB, ownerId, m_coordId);
}

RWindow *Ownership::owner() const
{
    return m_view->window(m_ownerId, false);
}

RWindow *Ownership::coordinateWindow() const
{
    return m_view->window(m_coordId, false);
}

bool Ownership::chooseCoordinates(int iSel, RWindow **from, RWindow **to)
{
    // Item 0 means window id -1, other items the owner. If the owner is itself -1, both give -1
    // and nothing changes.
    const int id = iSel == 0 ? -1 : m_ownerId;
    if (id == m_coordId)
        return false;
    *from = coordinateWindow();
    // coordinateWindow() looks up m_coordId, so *from has to be fetched before this assignment and
    // *to after it.
    m_coordId = id;
    *to = coordinateWindow();
    return true;
}

bool Ownership::chooseOwner(int iSel, RWindow **from, RWindow **to)
{
    // Owner items are window ids plus one: item 3 is window 2. A new owner also becomes the
    // coordinate window, even when -1 was chosen there before.
    const int id = iSel - 1;
    if (id == m_ownerId)
        return false;
    *from = coordinateWindow();
    m_ownerId = id;
    m_coordId = id;
    *to = coordinateWindow();
    fillWindowCombo(m_coordsCB, m_ownerId, m_coordId);
    return true;
}

int Ownership::store(RGObject *object, bool *moved) const
{
    int changes = 0;
    // Only the final state of the combos counts: choosing another window and then returning to the
    // first adds no change.
    const int ownerId = m_ownerCB->currentIndex() - 1;
    const int coordId = m_coordsCB->currentIndex() <= 0 ? -1 : ownerId;
    if (coordId != m_openingCoordId) {
        object->window = m_view->window(coordId, false);
        ++changes;
    }
    *moved = false;
    RWindow *from = m_view->window(m_openingOwnerId, true);
    RWindow *to = m_view->window(ownerId, true);
    if (ownerId != m_openingOwnerId && from && to) {
        // Later objects in the old list move up one index, so an RGObjectId taken for one of them
        // before the move no longer finds it.
        from->gobjects.removeAll(object);
        to->gobjects.append(object);
        *moved = true;
        ++changes;
    }
    return changes;
}

// Starts from the typed numbers where they are readable. show() makes the result the new baseline,
// so edited() is false afterwards and an earlier typed number lives on in the stored value.
void convertPosition(NumberField *x, NumberField *y, RWindow *from, RWindow *to)
{
    double vx = x->value(), vy = y->value();
    if (from && to)
        to->transformPointsFrom(from, &vx, &vy, 1, true);
    x->show(vx);
    y->show(vy);
}

} // namespace GObjectDialogFrame
