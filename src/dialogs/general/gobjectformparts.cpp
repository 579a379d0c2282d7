/*
 * Builds the recurring controls of graphics object dialogs: single widgets, titled groups, flag
 * boxes and the OK and Cancel buttons. The larger builders create their widgets through the small
 * ones or named(), arrange them, and hand them back through pointer arguments, which are written
 * unconditionally and so must not be null. Combos and edits are left without values here. Groups
 * receive their parent at once, whereas flagGrid() and okCancelRow() return layouts that the
 * caller still has to insert.
 */
#include "gobjectformparts.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace GObjectForm {

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &text)
{
    auto *box = named<QCheckBox>(parent, name);
    box->setText(text);
    return box;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text, bool isDefault)
{
    auto *b = named<QPushButton>(parent, name);
    b->setText(text);
    b->setDefault(isDefault);
    // Qt makes push buttons in a dialog auto-default, and such a button takes over the Enter key
    // when it gets the focus. Turning this off for the others leaves Enter to the default button.
    b->setAutoDefault(isDefault);
    return b;
}

QSpinBox *spinBox(QWidget *parent, const char *name, int minimum, int maximum,
                  const QString &suffix)
{
    auto *spin = named<QSpinBox>(parent, name);
    // SpinField::show() clamps to this range, so the range has to be in place before a value is
    // shown.
    spin->setRange(minimum, maximum);
    spin->setSuffix(suffix);
    return spin;
}

QGroupBox *positionGroup(QWidget *parent, const char *xName, const char *yName, QLineEdit **x,
                         QLineEdit **y)
{
    auto *group = new QGroupBox(QObject::tr("Position"), parent);
    auto *form = new QFormLayout(group);
    *x = named<QLineEdit>(group, xName);
    *y = named<QLineEdit>(group, yName);
    // The edit is created before its row because buddyLabel() takes it as an argument; the
    // ampersand marks the X as the label's shortcut key.
    form->addRow(buddyLabel(QObject::tr("&X:"), *x, group), *x);
    form->addRow(buddyLabel(QObject::tr("&Y:"), *y, group), *y);
    return group;
}

// The object names are fixed here, while positionGroup() takes them from its caller.
// Ownership::open() fills both combos.
QGroupBox *ownershipGroup(QWidget *parent, const QString &ownerText, const QString &coordsText,
                          QComboBox **owner, QComboBox **coords)
{
    auto *group = new QGroupBox(QObject::tr("Ownership"), parent);
    auto *form = new QFormLayout(group);
    *owner = named<QComboBox>(group, "ownerCB");
    *coords = named<QComboBox>(group, "coordsCB");
    form->addRow(buddyLabel(ownerText, *owner, group), *owner);
    form->addRow(buddyLabel(coordsText, *coords, group), *coords);
    return group;
}

QGroupBox *lineGroup(QWidget *parent, const QString &title, const char *widthName,
                     const char *styleName, const char *colorName, QComboBox **width,
                     QComboBox **style, QComboBox **color, bool stretch)
{
    auto *group = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(group);
    *width = named<QComboBox>(group, widthName);
    *style = named<QComboBox>(group, styleName);
    *color = named<QComboBox>(group, colorName);
    layout->addWidget(*width);
    layout->addWidget(*style);
    layout->addWidget(*color);
    // The stretch takes up spare height below the combos, so they stay together at the top when
    // the group is made taller.
    if (stretch)
        layout->addStretch();
    return group;
}

// Appends to a layout the caller already has. The three boxes come back in the order in which
// showFlags() and storeFlags() expect them.
void addFlagBoxes(QBoxLayout *layout, QWidget *parent, const char *preDataName,
                  const char *clipName, const char *draggingName, QCheckBox **preData,
                  QCheckBox **clip, QCheckBox **dragging)
{
    *preData = checkBox(parent, preDataName, QObject::tr("Pre-data plot"));
    *clip = checkBox(parent, clipName, QObject::tr("Clip to window"));
    *dragging = checkBox(parent, draggingName, QObject::tr("Allow dragging"));
    layout->addWidget(*preData);
    layout->addWidget(*clip);
    layout->addWidget(*dragging);
}

QGridLayout *flagGrid(QWidget *parent, const char *preDataName, const char *clipName,
                      const char *draggingName, const char *fourthName, const QString &fourthText,
                      QCheckBox **preData, QCheckBox **clip, QCheckBox **dragging,
                      QCheckBox **fourth)
{
    *preData = checkBox(parent, preDataName, QObject::tr("Pre-data plot"));
    *clip = checkBox(parent, clipName, QObject::tr("Clip to window"));
    *dragging = checkBox(parent, draggingName, QObject::tr("Allow dragging"));
    *fourth = checkBox(parent, fourthName, fourthText);
    // The boxes were created column by column, so by default Tab runs down the first column and
    // then the second.
    auto *grid = new QGridLayout;
    grid->addWidget(*preData, 0, 0);
    grid->addWidget(*clip, 1, 0);
    grid->addWidget(*dragging, 0, 1);
    grid->addWidget(*fourth, 1, 1);
    return grid;
}

void okCancelButtons(QDialog *dialog, const char *okName, const char *cancelName,
                     QPushButton **ok, QPushButton **cancel)
{
    *ok = button(dialog, okName, QObject::tr("OK"), true);
    *cancel = button(dialog, cancelName, QObject::tr("Cancel"), false);
    // accept() and reject() are virtual, so a click runs the override of a derived dialog, where
    // checks or storing can take place before it closes.
    QObject::connect(*ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(*cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

QHBoxLayout *okCancelRow(QDialog *dialog, const char *okName, const char *cancelName,
                         QPushButton **ok, QPushButton **cancel)
{
    okCancelButtons(dialog, okName, cancelName, ok, cancel);
    auto *row = new QHBoxLayout;
    // The leading stretch pushes both buttons to the end of the row. They already belong to the
    // dialog, but get their place only once the row is in its layout.
    row->addStretch();
    row->addWidget(*ok);
    row->addWidget(*cancel);
    return row;
}

} // namespace GObjectForm
