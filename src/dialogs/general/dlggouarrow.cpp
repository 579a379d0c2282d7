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
#include <QHBoxLayout>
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

    CheckBox1 = checkBox(dialog, "CheckBox1", QObject::tr("Pre-data plot"));
    CheckBox2 = checkBox(dialog, "CheckBox2", QObject::tr("Clip to window"));
    CheckBox3 = checkBox(dialog, "CheckBox3", QObject::tr("Allow dragging"));
    layout->addWidget(CheckBox1);
    layout->addWidget(CheckBox2);
    layout->addWidget(CheckBox3);

    PBOK = button(dialog, "PBOK", QObject::tr("OK"), true);
    PBCancel = button(dialog, "PBCancel", QObject::tr("Cancel"), false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(PBOK);
    buttons->addWidget(PBCancel);
    layout->addLayout(buttons);

    QObject::connect(PBOK, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(PBCancel, &QPushButton::clicked, dialog, &QDialog::reject);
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
    m_shown = dynamic_cast<RUnitArrow *>(editedObject(view, ref));
    double length, size;
    int arrowColor, textColor, backgroundColor, frameColor, frameWidth;
    m_settings->getProperties(&length, &arrowColor, &textColor, &size, &backgroundColor,
                              &frameColor, &frameWidth);
    m_textColor.fill(TextColor, m_owner->palette, 0, 31, false, textColor);
    m_backgroundColor.fill(BackgroundColor, m_owner->palette, 0, 31, true, backgroundColor);
    m_frameColor.fill(BorderColor, m_owner->palette, 0, 31, true, frameColor);
    fillLineWidthCombo(BorderWidth, true, 0);
    m_frameWidth.show(BorderWidth, frameWidth + 1);
    m_fontSize.show(fontSize, size, 1);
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
    m_settings->getProperties(&length, &arrowColor, &textColor, &size, &backgroundColor,
                              &frameColor, &frameWidth);
    int changes = 0;
    if (m_length.changed()) {
        length = m_length.value() / 10.0;
        ++changes;
    }
    if (m_fontSize.changed()) {
        size = m_fontSize.value();
        ++changes;
    }
    if (m_textColor.changed()) {
        textColor = m_textColor.code();
        ++changes;
    }
    if (m_backgroundColor.changed()) {
        backgroundColor = m_backgroundColor.code();
        ++changes;
    }
    if (m_frameColor.changed()) {
        frameColor = m_frameColor.code();
        ++changes;
    }
    if (m_frameWidth.changed()) {
        frameWidth = m_frameWidth.item() - 1;
        ++changes;
    }
    if (changes > 0)
        for (RUnitArrow *a : {m_settings, m_shown})
            if (a)
                a->setProperties(length, textColor, textColor, size, backgroundColor, frameColor,
                                 frameWidth);
    const int flagChanges = storeFlags(m_settings, CheckBox1, CheckBox2, CheckBox3);
    if (m_shown && flagChanges > 0) {
        m_shown->iOrder = m_settings->iOrder;
        m_shown->clip = m_settings->clip;
        m_shown->movable = m_settings->movable;
    }
    changes += flagChanges;
    if (changes > 0)
        RDialog::accept();
    else
        reject();
}
