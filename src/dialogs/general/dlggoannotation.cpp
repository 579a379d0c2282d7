/*
 * Shows one text annotation in a form and writes the edits back when the dialog is accepted.
 * setupUi creates the controls and has to run first, since the constructor then looks the
 * annotation up and loads its values into them. Until accept runs, the two window slots work only
 * on the field values, not on the annotation. accept reads the stored properties, replaces those
 * that were changed and writes the whole set back in one call, followed by the flags and the
 * ownership. A null m_annotation means there is nothing to edit, and both slots and accept test
 * for it.
 */
#include "dlggoannotation.h"

#include "gobjectformparts.h"
#include "rannotation.h"
#include "rview.h"
#include "rwindow.h"
#include "scales.h"
#include "widgetfillers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace GObjectDialogFrame;
using namespace GObjectForm;

// Parents every control to the dialog or to one of its group boxes, so Qt deletes them with the
// dialog. The member pointers only refer to them.
void Ui::DlgGOAnnotation::setupUi(QDialog *dialog)
{
    dialog->setWindowTitle(QObject::tr("Annotation - Properties"));
    auto *layout = new QVBoxLayout(dialog);

    LineEdit1 = named<QLineEdit>(dialog, "LineEdit1");
    auto *textRow = new QHBoxLayout;
    textRow->addWidget(buddyLabel(QObject::tr("T&ext:"), LineEdit1, dialog));
    textRow->addWidget(LineEdit1, 1);
    layout->addLayout(textRow);

    auto *top = new QHBoxLayout;
    top->addWidget(positionGroup(dialog, "LEXPos", "LEYPos", &LEXPos, &LEYPos));

    auto *alignment = new QGroupBox(QObject::tr("Alignment"), dialog);
    auto *alignmentForm = new QFormLayout(alignment);
    CBXAlign = named<QComboBox>(alignment, "CBXAlign");
    CBYAlign = named<QComboBox>(alignment, "CBYAlign");
    alignmentForm->addRow(buddyLabel(QObject::tr("&X:"), CBXAlign, alignment), CBXAlign);
    alignmentForm->addRow(buddyLabel(QObject::tr("&Y:"), CBYAlign, alignment), CBYAlign);
    top->addWidget(alignment);
    layout->addLayout(top);

    auto *properties = new QGroupBox(QObject::tr("Properties"), dialog);
    auto *grid = new QGridLayout(properties);
    TextColor = named<QComboBox>(properties, "TextColor");
    BackgroundColor = named<QComboBox>(properties, "BackgroundColor");
    fontSize = spinBox(properties, "fontSize", 1, 99, QObject::tr(" pt"));
    // Stays visible only when no annotation is found; otherwise the constructor shows the stored
    // size.
    fontSize->setValue(12);
    FrameColor = named<QComboBox>(properties, "FrameColor");
    orientationSP = named<QSpinBox>(properties, "orientationSP");
    // A QSpinBox starts with the range 0 to 99 and clamps values to its range, so negative angles
    // need this before a value is loaded.
    orientationSP->setRange(-180, 180);
    orientationSP->setSingleStep(5);
    orientationSP->setSuffix(QObject::tr(" \u00b0"));
    FrameWidth = named<QComboBox>(properties, "FrameWidth");
    grid->addWidget(buddyLabel(QObject::tr("&Text color:"), TextColor, properties), 0, 0);
    grid->addWidget(TextColor, 0, 1);
    grid->addWidget(buddyLabel(QObject::tr("&Background:"), BackgroundColor, properties), 1, 0);
    grid->addWidget(BackgroundColor, 1, 1);
    grid->addWidget(buddyLabel(QObject::tr("Font &size:"), fontSize, properties), 2, 0);
    grid->addWidget(fontSize, 2, 1);
    grid->addWidget(buddyLabel(QObject::tr("&Frame color:"), FrameColor, properties), 0, 2);
    grid->addWidget(FrameColor, 0, 3);
    grid->addWidget(buddyLabel(QObject::tr("&Orientation:"), orientationSP, properties), 1, 2);
    grid->addWidget(orientationSP, 1, 3);
    grid->addWidget(buddyLabel(QObject::tr("Frame &width:"), FrameWidth, properties), 2, 2);
    grid->addWidget(FrameWidth, 2, 3);
    layout->addWidget(properties);

    layout->addWidget(ownershipGroup(dialog, QObject::tr("Ow&ner:"), QObject::tr("Coordin&ates:"),
                                     &ownerCB, &coordsCB));

    // The flags at the left, the buttons at the bottom right beside them.
    auto *bottom = new QHBoxLayout;
    auto *flags = new QVBoxLayout;
    addFlagBoxes(flags, dialog, "CheckBox1", "clipVwp", "CheckBox3", &CheckBox1, &clipVwp,
                 &CheckBox3);
    // Has to come before the addWidget calls below, because it sets the two button pointers they
    // use.
    okCancelButtons(dialog, "PushButton5", "PushButton6", &PushButton5, &PushButton6);
    bottom->addLayout(flags);
    bottom->addStretch();
    bottom->addWidget(PushButton5, 0, Qt::AlignBottom);
    bottom->addWidget(PushButton6, 0, Qt::AlignBottom);
    layout->addLayout(bottom);
}

// Leaves m_annotation null when there is no view, the window is not found or the referenced object
// is not an annotation.
DlgGOAnnotation::DlgGOAnnotation(QWidget *parent, RView *view, const RGObjectId &ref, bool isNew)
    : RDialog(parent), m_view(view), m_ref(ref), m_isNew(isNew)
{
    setupUi(this);
    // QComboBox emits activated only for a choice made by the user, so filling the combos from
    // code does not run these slots. QOverload picks the int version of the signal.
    connect(coordsCB, QOverload<int>::of(&QComboBox::activated), this,
            &DlgGOAnnotation::processCoordSysChange);
    connect(ownerCB, QOverload<int>::of(&QComboBox::activated), this,
            &DlgGOAnnotation::processOwnerChange);

    RWindow *owner = view ? view->window(ref.window, true) : nullptr;
    m_annotation = owner ? dynamic_cast<RAnnotation *>(editedObject(view, ref)) : nullptr;
    // The remaining controls stay as setupUi left them, and PushButton5 is disabled because there
    // is nothing to store.
    if (!m_annotation) {
        PushButton5->setEnabled(false);
        return;
    }
    const RAnnotation *a = m_annotation;
    LineEdit1->setText(a->text);
    LineEdit1->selectAll();
    m_x.show(LEXPos, a->x);
    m_y.show(LEYPos, a->y);
    m_fontSize.show(fontSize, a->ptSize, 1);
    m_orientation.show(orientationSP, a->orientation, 1);
    // The colours are shown against the owner window's palette, which is why processOwnerChange
    // refills the lists when the owner changes.
    m_box.show(owner->palette, TextColor, BackgroundColor, FrameColor, FrameWidth, a->textColor,
               a->bckgrdColor, a->frameColor, a->frameWidth);
    // Both combos are filled before m_xAlign and m_yAlign are set up, because those take the
    // current index as their starting entry.
    a->alignment.fillHorizontalCombo(CBXAlign);
    a->alignment.fillVerticalCombo(CBYAlign);
    m_xAlign.show(CBXAlign, CBXAlign->currentIndex());
    m_yAlign.show(CBYAlign, CBYAlign->currentIndex());
    showFlags(a, CheckBox1, clipVwp, CheckBox3);
    m_ownership.open(view, m_annotation, ref.window, ownerCB, coordsCB);
}

// Converts the position held in m_x and m_y from the old coordinate window to the new one. The two
// window pointers are uninitialised and may be read only after chooseCoordinates has returned
// true.
void DlgGOAnnotation::processCoordSysChange(int iSel)
{
    RWindow *from, *to;
    if (m_annotation && m_ownership.chooseCoordinates(iSel, &from, &to))
        convertPosition(&m_x, &m_y, from, to);
}

// Works like processCoordSysChange, but a new owner also brings another palette. Without an owner
// the colour lists stay as they are.
void DlgGOAnnotation::processOwnerChange(int iSel)
{
    RWindow *from, *to;
    if (!m_annotation || !m_ownership.chooseOwner(iSel, &from, &to))
        return;
    if (RWindow *owner = m_ownership.owner())
        m_box.refill(owner->palette);
    convertPosition(&m_x, &m_y, from, to);
}

void DlgGOAnnotation::accept()
{
    if (!m_annotation || LineEdit1->text().isEmpty()) {
        reject();
        return;
    }
    RAnnotation *a = m_annotation;
    QString text;
    double x, y, ptSize, orientation;
    int align, textColor, bckgrdColor, frameColor, frameWidth, frameLineType, labelIndex;
    // Reads the complete set, since setProperties takes all twelve values. frameLineType and
    // labelIndex have no control here and pass through unchanged.
    a->getProperties(&text, &x, &y, &ptSize, &orientation, &align, &textColor, &bckgrdColor,
                     &frameColor, &frameWidth, &frameLineType, &labelIndex);
    Changes changes;
    changes.take(LineEdit1->text() != text, LineEdit1->text(), &text);
    // The value behind an untouched field is the stored one or its
    // conversion; a typed position within a relative 1e-9 is the same.
    changes.take(differsRelative(m_x.value(), x, 1e-9), m_x.value(), &x);
    // With a stored 1000, an entry of 1000.0000005 (relative 5e-10) counts as equal, while
    // 1000.00001 (1e-8) is written.
    changes.take(differsRelative(m_y.value(), y, 1e-9), m_y.value(), &y);
    // Both directions share one stored code, so a change in either combo rebuilds it from both. If
    // setFromHV returns false, the stored code is kept.
    if (m_xAlign.changed() || m_yAlign.changed()) {
        RTextAlignment alignment(align);
        if (alignment.setFromHV(m_xAlign.item(), m_yAlign.item()))
            changes.take(true, alignment.code(), &align);
    }
    changes.take(m_fontSize.changed(), m_fontSize.value(), &ptSize);
    changes.take(m_orientation.changed(), m_orientation.value(), &orientation);
    m_box.take(&changes, &textColor, &bckgrdColor, &frameColor, &frameWidth);
    // Tested before flags and ownership are counted, so a change to those alone does not rewrite
    // the properties.
    if (changes.count() > 0)
        a->setProperties(text, x, y, ptSize, orientation, align, textColor, bckgrdColor,
                         frameColor, frameWidth, frameLineType, labelIndex);
    changes += storeFlags(a, CheckBox1, clipVwp, CheckBox3);
    bool moved = false;
    changes += m_ownership.store(a, &moved);
    // A move is reported apart from the count, so a dialog that only moved the annotation is still
    // accepted. A new annotation is accepted even when none of its values was touched.
    if (changes.count() > 0 || m_isNew || moved)
        RDialog::accept();
    else
        reject();
}
