#include "dlggoannotation.h"

#include "gobjectformparts.h"
#include "rannotation.h"
#include "rview.h"
#include "rwindow.h"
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
    auto *position = new QGroupBox(QObject::tr("Position"), dialog);
    auto *positionForm = new QFormLayout(position);
    LEXPos = named<QLineEdit>(position, "LEXPos");
    LEYPos = named<QLineEdit>(position, "LEYPos");
    positionForm->addRow(buddyLabel(QObject::tr("&X:"), LEXPos, position), LEXPos);
    positionForm->addRow(buddyLabel(QObject::tr("&Y:"), LEYPos, position), LEYPos);
    top->addWidget(position);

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
    fontSize = named<QSpinBox>(properties, "fontSize");
    fontSize->setRange(1, 99);
    fontSize->setSuffix(QObject::tr(" pt"));
    fontSize->setValue(12);
    FrameColor = named<QComboBox>(properties, "FrameColor");
    orientationSP = named<QSpinBox>(properties, "orientationSP");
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

    auto *ownership = new QGroupBox(QObject::tr("Ownership"), dialog);
    auto *ownershipForm = new QFormLayout(ownership);
    ownerCB = named<QComboBox>(ownership, "ownerCB");
    coordsCB = named<QComboBox>(ownership, "coordsCB");
    ownershipForm->addRow(buddyLabel(QObject::tr("Ow&ner:"), ownerCB, ownership), ownerCB);
    ownershipForm->addRow(buddyLabel(QObject::tr("Coordin&ates:"), coordsCB, ownership), coordsCB);
    layout->addWidget(ownership);

    auto *bottom = new QHBoxLayout;
    CheckBox1 = named<QCheckBox>(dialog, "CheckBox1");
    CheckBox1->setText(QObject::tr("Pre-data plot"));
    clipVwp = named<QCheckBox>(dialog, "clipVwp");
    clipVwp->setText(QObject::tr("Clip to window"));
    CheckBox3 = named<QCheckBox>(dialog, "CheckBox3");
    CheckBox3->setText(QObject::tr("Allow dragging"));
    PushButton5 = named<QPushButton>(dialog, "PushButton5");
    PushButton5->setText(QObject::tr("OK"));
    PushButton5->setDefault(true);
    PushButton6 = named<QPushButton>(dialog, "PushButton6");
    PushButton6->setText(QObject::tr("Cancel"));
    PushButton6->setAutoDefault(false);
    auto *flags = new QVBoxLayout;
    flags->addWidget(CheckBox1);
    flags->addWidget(clipVwp);
    flags->addWidget(CheckBox3);
    bottom->addLayout(flags);
    bottom->addStretch();
    bottom->addWidget(PushButton5, 0, Qt::AlignBottom);
    bottom->addWidget(PushButton6, 0, Qt::AlignBottom);
    layout->addLayout(bottom);

    QObject::connect(PushButton5, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(PushButton6, &QPushButton::clicked, dialog, &QDialog::reject);
}

DlgGOAnnotation::DlgGOAnnotation(QWidget *parent, RView *view, const RGObjectId &ref, bool isNew)
    : RDialog(parent), m_view(view), m_ref(ref), m_isNew(isNew)
{
    setupUi(this);
    connect(coordsCB, QOverload<int>::of(&QComboBox::activated), this,
            &DlgGOAnnotation::processCoordSysChange);
    connect(ownerCB, QOverload<int>::of(&QComboBox::activated), this,
            &DlgGOAnnotation::processOwnerChange);

    RWindow *owner = view ? view->window(ref.window, true) : nullptr;
    m_annotation = owner ? dynamic_cast<RAnnotation *>(editedObject(view, ref)) : nullptr;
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
    m_textColor.fill(TextColor, owner->palette, 0, 31, false, a->textColor);
    m_backgroundColor.fill(BackgroundColor, owner->palette, 0, 31, true, a->bckgrdColor);
    m_frameColor.fill(FrameColor, owner->palette, 0, 31, true, a->frameColor);
    fillLineWidthCombo(FrameWidth, true, 0);
    m_frameWidth.show(FrameWidth, a->frameWidth + 1);
    a->alignment.fillHorizontalCombo(CBXAlign);
    a->alignment.fillVerticalCombo(CBYAlign);
    m_xAlign.show(CBXAlign, CBXAlign->currentIndex());
    m_yAlign.show(CBYAlign, CBYAlign->currentIndex());
    showFlags(a, CheckBox1, clipVwp, CheckBox3);
    m_ownership.open(view, m_annotation, ref.window, ownerCB, coordsCB);
}

void DlgGOAnnotation::convertPosition(RWindow *from, RWindow *to)
{
    double x = m_x.value(), y = m_y.value();
    if (from && to)
        to->transformPointsFrom(from, &x, &y, 1, true);
    m_x.show(x);
    m_y.show(y);
}

void DlgGOAnnotation::processCoordSysChange(int iSel)
{
    RWindow *from, *to;
    if (m_annotation && m_ownership.chooseCoordinates(iSel, &from, &to))
        convertPosition(from, to);
}

void DlgGOAnnotation::processOwnerChange(int iSel)
{
    RWindow *from, *to;
    if (!m_annotation || !m_ownership.chooseOwner(iSel, &from, &to))
        return;
    if (RWindow *owner = m_ownership.owner()) {
        m_textColor.refill(owner->palette, 0, 31);
        m_backgroundColor.refill(owner->palette, 0, 31);
        m_frameColor.refill(owner->palette, 0, 31);
    }
    convertPosition(from, to);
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
    a->getProperties(&text, &x, &y, &ptSize, &orientation, &align, &textColor, &bckgrdColor,
                     &frameColor, &frameWidth, &frameLineType, &labelIndex);
    int changes = 0;
    if (LineEdit1->text() != text) {
        text = LineEdit1->text();
        ++changes;
    }
    // Exact comparisons: the value behind an untouched field is the stored
    // one or its conversion, and any edit the user made is meant.
    if (m_x.value() != x) {
        x = m_x.value();
        ++changes;
    }
    if (m_y.value() != y) {
        y = m_y.value();
        ++changes;
    }
    if (m_xAlign.changed() || m_yAlign.changed()) {
        RTextAlignment alignment(align);
        if (alignment.setFromHV(m_xAlign.item(), m_yAlign.item())) {
            align = alignment.code();
            ++changes;
        }
    }
    if (m_fontSize.changed()) {
        ptSize = m_fontSize.value();
        ++changes;
    }
    if (m_orientation.changed()) {
        orientation = m_orientation.value();
        ++changes;
    }
    if (m_textColor.changed()) {
        textColor = m_textColor.code();
        ++changes;
    }
    if (m_backgroundColor.changed()) {
        bckgrdColor = m_backgroundColor.code();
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
        a->setProperties(text, x, y, ptSize, orientation, align, textColor, bckgrdColor,
                         frameColor, frameWidth, frameLineType, labelIndex);
    changes += storeFlags(a, CheckBox1, clipVwp, CheckBox3);
    bool moved = false;
    changes += m_ownership.store(a, &moved);
    if (changes > 0 || m_isNew || moved)
        RDialog::accept();
    else
        reject();
}
