/*
 * Lays out the unit-arrow dialog and edits the arrow settings that a window holds. Values are read
 * from those settings, m_settings, and written to them and to the picked object, m_shown, which
 * may be null. So the settings decide what is shown, and the picked object is brought into line
 * with them on acceptance. Without a window or its settings, OK is disabled and accept() rejects.
 */
#include "dlggouarrow.h"

#include "gobjectformparts.h"
#include "runitarrow.h"
#include "rview.h"
#include "rwindow.h"
#include "widgetfillers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace GObjectDialogFrame;
using namespace GObjectForm;

void Ui::DlgGOUArrow::setupUi(QDialog *dialog)
{
    dialog->setWindowTitle(QObject::tr("Unit Arrow - Properties"));
    auto *layout = new QVBoxLayout(dialog);
    auto *group = new QGroupBox(dialog);
    auto *form = new QFormLayout(group);
    TextColor = named<QComboBox>(group, "TextColor");
    BackgroundColor = named<QComboBox>(group, "BackgroundColor");
    fontSize = spinBox(group, "fontSize", 1, 99, QObject::tr(" pt"));
    // The 12 pt here and the 10 mm below stay visible only when the constructor returns early;
    // otherwise the stored values replace them.
    fontSize->setValue(12);
    BorderColor = named<QComboBox>(group, "BorderColor");
    arrowLength = spinBox(group, "arrowLength", 1, 99, QObject::tr(" mm"));
    arrowLength->setValue(10);
    BorderWidth = named<QComboBox>(group, "BorderWidth");
    form->addRow(buddyLabel(QObject::tr("&Text color:"), TextColor, group), TextColor);
    form->addRow(buddyLabel(QObject::tr("&Background:"), BackgroundColor, group), BackgroundColor);
    form->addRow(buddyLabel(QObject::tr("Font &size:"), fontSize, group), fontSize);
    form->addRow(buddyLabel(QObject::tr("&Frame:"), BorderColor, group), BorderColor);
    form->addRow(buddyLabel(QObject::tr("&Arrow length:"), arrowLength, group), arrowLength);
    form->addRow(buddyLabel(QObject::tr("Frame &width:"), BorderWidth, group), BorderWidth);
    layout->addWidget(group);

    addFlagBoxes(layout, dialog, "CheckBox1", "CheckBox2", "CheckBox3", &CheckBox1, &CheckBox2,
                 &CheckBox3);
    layout->addLayout(okCancelRow(dialog, "PBOK", "PBCancel", &PBOK, &PBCancel));
}

DlgGOUArrow::DlgGOUArrow(QWidget *parent, RView *view, const RGObjectId &ref)
    : RDialog(parent), m_view(view), m_ref(ref)
{
    setupUi(this);
    m_owner = view ? view->window(ref.window, true) : nullptr;
    m_settings = m_owner ? m_owner->unitArrow : nullptr;
    if (!m_settings) {
        PBOK->setEnabled(false);
        return;
    }
    // Null if the reference leads to no unit arrow. The dialog still works then, on the window's
    // settings alone.
    m_shown = dynamic_cast<RUnitArrow *>(editedObject(view, ref));
    double length, size;
    int arrowColor, textColor, backgroundColor, frameColor, frameWidth;
    m_settings->getProperties(&length, &arrowColor, &textColor, &size, &backgroundColor,
                              &frameColor, &frameWidth);
    m_box.show(m_owner->palette, TextColor, BackgroundColor, BorderColor, BorderWidth, textColor,
               backgroundColor, frameColor, frameWidth);
    m_fontSize.show(fontSize, size, 1);
    // The length is stored in centimetres and edited in millimetres: 1.5 is shown as 15. The font
    // size needs no scaling.
    m_length.show(arrowLength, length, 10);
    showFlags(m_settings, CheckBox1, CheckBox2, CheckBox3);
}

void DlgGOUArrow::accept()
{
    if (!m_settings) {
        reject();
        return;
    }
    double length, size;
    int arrowColor, textColor, backgroundColor, frameColor, frameWidth;
    // arrowColor is read because getProperties() delivers it, but it is not passed on below.
    m_settings->getProperties(&length, &arrowColor, &textColor, &size, &backgroundColor,
                              &frameColor, &frameWidth);
    Changes changes;
    changes.take(m_length.changed(), m_length.value() / 10.0, &length);
    changes.take(m_fontSize.changed(), m_fontSize.value(), &size);
    m_box.take(&changes, &textColor, &backgroundColor, &frameColor, &frameWidth);
    // Both arrows receive the full set of values, so the picked one also takes over settings that
    // were not edited here. The text colour fills the arrow colour's place too, which means that
    // even a new length alone gives the arrow the text colour.
    if (changes.count() > 0)
        for (RUnitArrow *a : {m_settings, m_shown})
            if (a)
                a->setProperties(length, textColor, textColor, size, backgroundColor, frameColor,
                                 frameWidth);
    // The boxes are compared with the settings only; the picked object then gets a copy of the
    // resulting flags, and only if one of them changed.
    const int flagChanges = storeFlags(m_settings, CheckBox1, CheckBox2, CheckBox3);
    if (m_shown && flagChanges > 0)
        copyFlags(m_settings, m_shown);
    changes += flagChanges;
    // There is no special case for a new object: closing with OK and no edits counts as a
    // rejection.
    if (changes.count() > 0)
        RDialog::accept();
    else
        reject();
}
