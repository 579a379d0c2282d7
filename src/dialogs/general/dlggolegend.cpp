#include "dlggolegend.h"

#include "gobjectformparts.h"
#include "rlegend.h"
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

void Ui::DlgGOLegend::setupUi(QDialog *dialog)
{
    dialog->setWindowTitle(QObject::tr("Legends - Properties"));
    auto *layout = new QVBoxLayout(dialog);

    auto *position = new QGroupBox(QObject::tr("Position"), dialog);
    auto *positionForm = new QFormLayout(position);
    leXPos = named<QLineEdit>(position, "leXPos");
    leYPos = named<QLineEdit>(position, "leYPos");
    positionForm->addRow(buddyLabel(QObject::tr("&X:"), leXPos, position), leXPos);
    positionForm->addRow(buddyLabel(QObject::tr("&Y:"), leYPos, position), leYPos);
    layout->addWidget(position);

    auto *properties = new QGroupBox(QObject::tr("Properties"), dialog);
    auto *form = new QFormLayout(properties);
    TextColor = named<QComboBox>(properties, "TextColor");
    BackgroundColor = named<QComboBox>(properties, "BackgroundColor");
    textSize = spinBox(properties, "textSize", 1, 99, QObject::tr(" pt"));
    BorderColor = named<QComboBox>(properties, "BorderColor");
    BorderWidth = named<QComboBox>(properties, "BorderWidth");
    form->addRow(buddyLabel(QObject::tr("&Text color:"), TextColor, properties), TextColor);
    form->addRow(buddyLabel(QObject::tr("&Background:"), BackgroundColor, properties),
                 BackgroundColor);
    form->addRow(buddyLabel(QObject::tr("Font &size:"), textSize, properties), textSize);
    form->addRow(buddyLabel(QObject::tr("&Frame:"), BorderColor, properties), BorderColor);
    form->addRow(buddyLabel(QObject::tr("Frame &width:"), BorderWidth, properties), BorderWidth);
    layout->addWidget(properties);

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

DlgGOLegend::DlgGOLegend(QWidget *parent, RView *view, const RGObjectId &ref)
    : RDialog(parent), m_view(view), m_ref(ref)
{
    setupUi(this);
    m_owner = view ? view->window(ref.window, true) : nullptr;
    m_settings = m_owner ? m_owner->legend : nullptr;
    if (!m_settings) {
        PBOK->setEnabled(false);
        return;
    }
    double fontSize;
    int textColor, backgroundColor, frameColor, frameWidth;
    m_settings->getStyle(&fontSize, &textColor, &backgroundColor, &frameColor, &frameWidth);
    m_textColor.fill(TextColor, m_owner->palette, 0, 31, false, textColor);
    m_backgroundColor.fill(BackgroundColor, m_owner->palette, 0, 31, true, backgroundColor);
    m_frameColor.fill(BorderColor, m_owner->palette, 0, 31, true, frameColor);
    fillLineWidthCombo(BorderWidth, true, 0);
    m_frameWidth.show(BorderWidth, frameWidth + 1);
    m_fontSize.show(textSize, fontSize, 1);
    m_x.show(leXPos, m_settings->anchorX);
    m_y.show(leYPos, m_settings->anchorY);
    showFlags(m_settings, CheckBox1, CheckBox2, CheckBox3);
}

void DlgGOLegend::accept()
{
    if (!m_settings) {
        reject();
        return;
    }
    auto *shown = dynamic_cast<RLegend *>(m_owner->graphicsObjectOfType(40));
    double fontSize;
    int textColor, backgroundColor, frameColor, frameWidth;
    m_settings->getStyle(&fontSize, &textColor, &backgroundColor, &frameColor, &frameWidth);
    int changes = 0;
    if (m_fontSize.changed()) {
        fontSize = m_fontSize.value();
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
    if (changes > 0) {
        m_settings->setStyle(fontSize, textColor, backgroundColor, frameColor, frameWidth);
        if (shown)
            shown->setStyle(fontSize, textColor, backgroundColor, frameColor, frameWidth);
    }
    const double x = m_x.value(), y = m_y.value();
    if (x != m_settings->anchorX || y != m_settings->anchorY) {
        for (RLegend *l : {m_settings, shown})
            if (l) {
                l->anchorX = x;
                l->anchorY = y;
                l->resetSavedArea();
            }
        ++changes;
    }
    const int flagChanges = storeFlags(m_settings, CheckBox1, CheckBox2, CheckBox3);
    if (shown && flagChanges > 0) {
        shown->iOrder = m_settings->iOrder;
        shown->clip = m_settings->clip;
        shown->movable = m_settings->movable;
    }
    changes += flagChanges;
    if (changes > 0)
        RDialog::accept();
    else
        reject();
}
