#ifndef GOBJECTFORMPARTS_H
#define GOBJECTFORMPARTS_H

// Small pieces the forms of this folder's dialogs are built from: the
// graphics-object property dialogs and the pickers.

#include <QLabel>
#include <QString>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDialog;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace GObjectForm {

template <typename T> T *named(QWidget *parent, const char *name)
{
    auto *w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

inline QLabel *buddyLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &text);
QPushButton *button(QWidget *parent, const char *name, const QString &text, bool isDefault);
QSpinBox *spinBox(QWidget *parent, const char *name, int minimum, int maximum,
                  const QString &suffix);

// The "Position" group: two line edits under "&X:" and "&Y:".
QGroupBox *positionGroup(QWidget *parent, const char *xName, const char *yName, QLineEdit **x,
                         QLineEdit **y);

// The "Ownership" group: the owner and coordinate-window combo boxes
// ("ownerCB", "coordsCB") under the given labels.
QGroupBox *ownershipGroup(QWidget *parent, const QString &ownerText, const QString &coordsText,
                          QComboBox **owner, QComboBox **coords);

// A group of the line width, style and colour combo boxes, one above the
// other; with stretch they keep to the top of the group.
QGroupBox *lineGroup(QWidget *parent, const QString &title, const char *widthName,
                     const char *styleName, const char *colorName, QComboBox **width,
                     QComboBox **style, QComboBox **color, bool stretch);

// The three drawing-flag boxes "Pre-data plot", "Clip to window" and
// "Allow dragging", added to layout in that order.
void addFlagBoxes(QBoxLayout *layout, QWidget *parent, const char *preDataName,
                  const char *clipName, const char *draggingName, QCheckBox **preData,
                  QCheckBox **clip, QCheckBox **dragging);

// The same three boxes and a fourth of the dialog's own in a grid of two
// columns: pre-data and clipping at the left, dragging and the fourth at
// the right.
QGridLayout *flagGrid(QWidget *parent, const char *preDataName, const char *clipName,
                      const char *draggingName, const char *fourthName, const QString &fourthText,
                      QCheckBox **preData, QCheckBox **clip, QCheckBox **dragging,
                      QCheckBox **fourth);

// OK (the default button) and Cancel, wired to the dialog's accept() and
// reject().
void okCancelButtons(QDialog *dialog, const char *okName, const char *cancelName,
                     QPushButton **ok, QPushButton **cancel);
// The same two buttons at the right of a row of their own.
QHBoxLayout *okCancelRow(QDialog *dialog, const char *okName, const char *cancelName,
                         QPushButton **ok, QPushButton **cancel);

} // namespace GObjectForm

#endif
