#ifndef GOBJECTDIALOGFRAME_H
#define GOBJECTDIALOGFRAME_H

// What the property dialogs of graphics objects share: their controls
// remember what they showed at opening, so that OK writes only what the
// user changed. An untouched control never writes: a font size of 120 pt
// shown as 99 stays 120, a position shown with six digits keeps all of its
// own, and an untouched OK on an existing object ends rejected.

#include "rviewhost.h"

#include <QString>
#include <QVector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class RColorPalette;
class RGObject;
struct RGObjectId;
class RView;
class RWindow;

namespace GObjectDialogFrame {

// What OK writes and how many attributes that is: take() puts a control's
// value into the attribute it stands for when the control changed.
class Changes
{
public:
    template <typename T, typename U> void take(bool changed, const U &value, T *attribute)
    {
        if (changed) {
            *attribute = value;
            ++m_count;
        }
    }
    Changes &operator+=(int count)
    {
        m_count += count;
        return *this;
    }
    int count() const { return m_count; }

private:
    int m_count = 0;
};

// A colour combo box with the codes of its items (-1 for "(none)", else the
// colour index) and the code it showed when it was filled.
class ColorChoice
{
public:
    void fill(QComboBox *combo, const RColorPalette &palette, int first, int last, bool withNone,
              int current);
    // Fills again from another window's colours, keeping the selected code.
    void refill(const RColorPalette &palette, int first, int last);
    int code() const;
    bool changed() const { return code() != m_shown; }
    QComboBox *combo() const { return m_combo; }

private:
    QComboBox *m_combo = nullptr;
    QVector<int> m_codes;
    int m_shown = 0;
    bool m_withNone = false;
};

// The last colour index of a window's palette, for colour combos that
// offer all of it.
int lastColorIndex(const RColorPalette &palette);

// A number in a line edit ('g', 6 digits). The exact value stays behind the
// shown text: value() is the typed number only when the text was edited and
// reads as a finite number.
class NumberField
{
public:
    void show(QLineEdit *edit, double value);
    void show(double value);
    double value() const;
    bool edited() const;

private:
    QLineEdit *m_edit = nullptr;
    QString m_text;
    double m_value = 0;
};

// An integer spin box showing a stored double times a scale, truncated and
// held to the box's range; changed only when the user moved it.
class SpinField
{
public:
    void show(QSpinBox *spin, double value, double scale);
    bool changed() const;
    int value() const;

private:
    QSpinBox *m_spin = nullptr;
    int m_shown = 0;
};

// A combo box whose item stands for the value; changed only when another
// item is current now.
class ItemChoice
{
public:
    void show(QComboBox *combo, int item);
    bool changed() const;
    int item() const;

private:
    QComboBox *m_combo = nullptr;
    int m_shown = 0;
};

// The box of a text (annotation, legend, unit arrow): text colour, and
// background and frame colour with "(none)", out of the first 32 colours,
// and the frame width (the first item, "(none)", stands for -1).
class BoxStyle
{
public:
    void show(const RColorPalette &palette, QComboBox *text, QComboBox *background,
              QComboBox *frame, QComboBox *width, int textColor, int backgroundColor,
              int frameColor, int frameWidth);
    // Fills the colours again from another window's palette.
    void refill(const RColorPalette &palette);
    void take(Changes *changes, int *textColor, int *backgroundColor, int *frameColor,
              int *frameWidth) const;

private:
    ColorChoice m_text, m_background, m_frame;
    ItemChoice m_width;
};

// The object a dialog edits: the window's object at the identifier's index,
// whichever of its parts was picked (the manager names objects without a
// part); none when there is no such object.
RGObject *editedObject(const RView *view, const RGObjectId &ref);

// Whether the dialog would find what it edits: an object of its kind, or
// for the legend and the unit arrow the window's settings object.
bool canEdit(const RView *view, const RGObjectId &ref, RViewHost::GObjectDialog dialog);

// The three drawing flags: "Pre-data plot" (checked: not post-data), "Clip to
// window" and "Allow dragging"; a null box is left out.
void showFlags(const RGObject *o, QCheckBox *preData, QCheckBox *clip, QCheckBox *dragging);
int storeFlags(RGObject *o, const QCheckBox *preData, const QCheckBox *clip,
               const QCheckBox *dragging);

// The drawing flags of one object copied to another.
void copyFlags(const RGObject *from, RGObject *to);

// A text number for a table cell or line edit: finite numbers only.
bool readNumber(const QString &text, double *value);

// The Ownership group: the owner window and the coordinate window of an
// object, chosen in ownerCB and coordsCB.
class Ownership
{
public:
    void open(RView *view, RGObject *object, int ownerId, QComboBox *ownerCB, QComboBox *coordsCB);
    int ownerId() const { return m_ownerId; }
    int coordinateId() const { return m_coordId; }
    RWindow *owner() const;
    RWindow *coordinateWindow() const;
    // The user chose coordinates item iSel: false when the coordinate window
    // stays; otherwise the windows to convert positions from and to.
    bool chooseCoordinates(int iSel, RWindow **from, RWindow **to);
    // The user chose owner item iSel: false when the owner stays; otherwise
    // the coordinate windows to convert from and to, and coordsCB anew.
    bool chooseOwner(int iSel, RWindow **from, RWindow **to);
    // Sets the chosen coordinate window on the object and moves it to the
    // end of the chosen owner's list; the number of changes. *moved tells
    // whether the owner changed.
    int store(RGObject *object, bool *moved) const;

private:
    RView *m_view = nullptr;
    QComboBox *m_ownerCB = nullptr;
    QComboBox *m_coordsCB = nullptr;
    int m_openingOwnerId = -1;
    int m_ownerId = -1;
    int m_openingCoordId = -1;
    int m_coordId = -1;
};

// Shows the position in x and y converted from one window's coordinates to
// another's; unconverted when either window is missing.
void convertPosition(NumberField *x, NumberField *y, RWindow *from, RWindow *to);

} // namespace GObjectDialogFrame

#endif
