/*
 * Runs the properties dialog of a window's legend, which can exist twice: as the settings held by
 * the window and as the object in its list. The constructor fills the controls from the settings
 * alone; accept() compares against the settings and writes each change to both, so the two stay in
 * step. Style, position and flags are handled one after the other and add to one change count,
 * which decides between Accepted and Rejected.
 */
#include "dlggolegend.h"

#include "gobjectformparts.h"
#include "rlegend.h"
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

void Ui::DlgGOLegend::setupUi(QDialog *dialog)
{
    dialog->setWindowTitle(QObject::tr("Legends - Properties"));
    auto *layout = new QVBoxLayout(dialog);

    layout->addWidget(positionGroup(dialog, "leXPos", "leYPos", &leXPos, &leYPos));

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

    addFlagBoxes(layout, dialog, "CheckBox1", "CheckBox2", "CheckBox3", &CheckBox1, &CheckBox2,
                 &CheckBox3);
    layout->addLayout(okCancelRow(dialog, "PBOK", "PBCancel", &PBOK, &PBCancel));
}

DlgGOLegend::DlgGOLegend(QWidget *parent, RView *view, const RGObjectId &ref)
    : RDialog(parent), m_view(view), m_ref(ref)
{
    setupUi(this);
    m_owner = view ? view->window(ref.window, true) : nullptr;
    m_settings = m_owner ? m_owner->legend : nullptr;
    // Without a window or legend settings the controls stay empty, and m_settings remains null as
    // the mark that accept() tests.
    if (!m_settings) {
        PBOK->setEnabled(false);
        return;
    }
    double fontSize;
    int textColor, backgroundColor, frameColor, frameWidth;
    m_settings->getStyle(&fontSize, &textColor, &backgroundColor, &frameColor, &frameWidth);
    m_box.show(m_owner->palette, TextColor, BackgroundColor, BorderColor, BorderWidth, textColor,
               backgroundColor, frameColor, frameWidth);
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
    // Null when the window's list gives no such legend; the settings are then edited alone, so
    // every use of shown is guarded.
    auto *shown = dynamic_cast<RLegend *>(m_owner->graphicsObjectOfType(40));
    double fontSize;
    int textColor, backgroundColor, frameColor, frameWidth;
    // The style is based on the settings, not on the listed legend. If just the font size changes,
    // the listed legend still receives all five values from here.
    m_settings->getStyle(&fontSize, &textColor, &backgroundColor, &frameColor, &frameWidth);
    Changes changes;
    changes.take(m_fontSize.changed(), m_fontSize.value(), &fontSize);
    m_box.take(&changes, &textColor, &backgroundColor, &frameColor, &frameWidth);
    if (changes.count() > 0) {
        m_settings->setStyle(fontSize, textColor, backgroundColor, frameColor, frameWidth);
        if (shown)
            shown->setStyle(fontSize, textColor, backgroundColor, frameColor, frameWidth);
    }
    // A position typed within a relative 1e-4 of the stored one is the
    // same place on the page.
    const double x = m_x.value(), y = m_y.value();
    // With 5.0 stored, typing 5.0003 differs by a relative 6e-5 and is ignored, while 5.002
    // differs by 4e-4 and moves the legend. One differing coordinate is enough to write both.
    if (differsRelative(x, m_settings->anchorX, 1e-4) || differsRelative(y, m_settings->anchorY, 1e-4)) {
        for (RLegend *l : {m_settings, shown})
            if (l) {
                l->anchorX = x;
                l->anchorY = y;
                l->resetSavedArea();
            }
        // A move counts once, even if both coordinates differ.
        changes += 1;
    }
    const int flagChanges = storeFlags(m_settings, CheckBox1, CheckBox2, CheckBox3);
    // The settings already hold the new flags here, so copying them brings the listed legend in
    // line without counting the same changes twice.
    if (shown && flagChanges > 0)
        copyFlags(m_settings, shown);
    changes += flagChanges;
    if (changes.count() > 0)
        RDialog::accept();
    else
        reject();
}
