#include "dlggosymbol.h"

#include "gobjectformparts.h"
#include "rsymbol.h"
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

#include <algorithm>

using namespace GObjectDialogFrame;
using namespace GObjectForm;

void Ui::DlgGOSymbol::setupUi(QDialog *dialog)
{
    dialog->setWindowTitle(QObject::tr("Symbol - Properties"));
    auto *layout = new QVBoxLayout(dialog);

    auto *position = new QGroupBox(QObject::tr("Position"), dialog);
    auto *positionForm = new QFormLayout(position);
    LEXPos = named<QLineEdit>(position, "LEXPos");
    LEYPos = named<QLineEdit>(position, "LEYPos");
    positionForm->addRow(buddyLabel(QObject::tr("&X:"), LEXPos, position), LEXPos);
    positionForm->addRow(buddyLabel(QObject::tr("&Y:"), LEYPos, position), LEYPos);
    layout->addWidget(position);

    auto *symbol = new QGroupBox(QObject::tr("Symbol"), dialog);
    auto *symbolForm = new QFormLayout(symbol);
    CBType = named<QComboBox>(symbol, "CBType");
    BackgroundColor = named<QComboBox>(symbol, "BackgroundColor");
    symbolSize = spinBox(symbol, "symbolSize", 1, 999, QObject::tr("  [.1 mm]"));
    FrameColor = named<QComboBox>(symbol, "FrameColor");
    FrameWidth = named<QComboBox>(symbol, "FrameWidth");
    symbolForm->addRow(buddyLabel(QObject::tr("&Type:"), CBType, symbol), CBType);
    symbolForm->addRow(buddyLabel(QObject::tr("&Fill color:"), BackgroundColor, symbol),
                       BackgroundColor);
    symbolForm->addRow(buddyLabel(QObject::tr("&Size:"), symbolSize, symbol), symbolSize);
    symbolForm->addRow(buddyLabel(QObject::tr("Border color:"), FrameColor, symbol), FrameColor);
    symbolForm->addRow(buddyLabel(QObject::tr("Border &width:"), FrameWidth, symbol), FrameWidth);
    layout->addWidget(symbol);

    auto *ownership = new QGroupBox(QObject::tr("Ownership"), dialog);
    auto *ownershipForm = new QFormLayout(ownership);
    ownerCB = named<QComboBox>(ownership, "ownerCB");
    coordsCB = named<QComboBox>(ownership, "coordsCB");
    ownershipForm->addRow(buddyLabel(QObject::tr("&Owner:"), ownerCB, ownership), ownerCB);
    ownershipForm->addRow(buddyLabel(QObject::tr("&Coordinates:"), coordsCB, ownership), coordsCB);
    layout->addWidget(ownership);

    CheckBox1 = checkBox(dialog, "CheckBox1", QObject::tr("Pre-data plot"));
    clipVwp = checkBox(dialog, "clipVwp", QObject::tr("Clip to window"));
    CheckBox3 = checkBox(dialog, "CheckBox3", QObject::tr("Allow dragging"));
    layout->addWidget(CheckBox1);
    layout->addWidget(clipVwp);
    layout->addWidget(CheckBox3);

    PushButton5 = button(dialog, "PushButton5", QObject::tr("OK"), true);
    PushButton6 = button(dialog, "PushButton6", QObject::tr("Cancel"), false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(PushButton5);
    buttons->addWidget(PushButton6);
    layout->addLayout(buttons);

    QObject::connect(PushButton5, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(PushButton6, &QPushButton::clicked, dialog, &QDialog::reject);
}

DlgGOSymbol::DlgGOSymbol(QWidget *parent, RView *view, const RGObjectId &ref, bool isNew,
                         bool fixedPosition, bool noDragging)
    : RDialog(parent), m_view(view), m_ref(ref), m_isNew(isNew), m_fixedPosition(fixedPosition)
{
    setupUi(this);
    connect(coordsCB, QOverload<int>::of(&QComboBox::activated), this,
            &DlgGOSymbol::processCoordSysChange);
    connect(ownerCB, QOverload<int>::of(&QComboBox::activated), this,
            &DlgGOSymbol::processOwnerChange);

    RWindow *owner = view ? view->window(ref.window, true) : nullptr;
    m_symbol = owner ? dynamic_cast<RSymbol *>(editedObject(view, ref)) : nullptr;
    if (!m_symbol) {
        PushButton5->setEnabled(false);
        return;
    }
    const RSymbol *s = m_symbol;
    m_x.show(LEXPos, s->x);
    m_y.show(LEYPos, s->y);
    if (fixedPosition) {
        LEXPos->clear();
        LEYPos->clear();
        LEXPos->setEnabled(false);
        LEYPos->setEnabled(false);
    } else {
        LEXPos->selectAll();
    }
    fillSymbolCombo(CBType, false, 0);
    m_type.show(CBType, s->symbolType);
    m_size.show(symbolSize, s->symbolSize, 10);
    const int lastColor = std::max(0, owner->palette.colorCount() - 1);
    m_fillColor.fill(BackgroundColor, owner->palette, 0, lastColor, true, s->fillColor);
    m_borderColor.fill(FrameColor, owner->palette, 0, lastColor, false, s->borderColor);
    fillLineWidthCombo(FrameWidth, true, 0);
    m_borderWidth.show(FrameWidth, s->borderWidth + 1);
    showFlags(s, CheckBox1, clipVwp, CheckBox3);
    if (noDragging)
        CheckBox3->setEnabled(false);
    m_ownership.open(view, m_symbol, ref.window, ownerCB, coordsCB);
    if (fixedPosition) {
        ownerCB->setEnabled(false);
        coordsCB->setEnabled(false);
    }
}

void DlgGOSymbol::convertPosition(RWindow *from, RWindow *to)
{
    double x = m_x.value(), y = m_y.value();
    if (from && to)
        to->transformPointsFrom(from, &x, &y, 1, true);
    m_x.show(x);
    m_y.show(y);
}

void DlgGOSymbol::processCoordSysChange(int iSel)
{
    RWindow *from, *to;
    if (m_symbol && !m_fixedPosition && m_ownership.chooseCoordinates(iSel, &from, &to))
        convertPosition(from, to);
}

void DlgGOSymbol::processOwnerChange(int iSel)
{
    RWindow *from, *to;
    if (!m_symbol || m_fixedPosition || !m_ownership.chooseOwner(iSel, &from, &to))
        return;
    if (RWindow *owner = m_ownership.owner()) {
        const int lastColor = std::max(0, owner->palette.colorCount() - 1);
        m_fillColor.refill(owner->palette, 0, lastColor);
        m_borderColor.refill(owner->palette, 0, lastColor);
    }
    convertPosition(from, to);
}

void DlgGOSymbol::accept()
{
    if (!m_symbol) {
        reject();
        return;
    }
    RSymbol *s = m_symbol;
    int type, fillColor, borderColor, borderWidth, borderType;
    double size, x, y;
    s->getProperties(&type, &size, &fillColor, &borderColor, &borderWidth, &borderType, &x, &y);
    int changes = 0;
    if (!m_fixedPosition) {
        if (m_x.value() != x) {
            x = m_x.value();
            ++changes;
        }
        if (m_y.value() != y) {
            y = m_y.value();
            ++changes;
        }
    }
    if (m_type.changed()) {
        type = m_type.item();
        ++changes;
    }
    if (m_size.changed()) {
        size = m_size.value() / 10.0;
        ++changes;
    }
    if (m_borderColor.changed()) {
        borderColor = m_borderColor.code();
        ++changes;
    }
    if (m_fillColor.changed()) {
        fillColor = m_fillColor.code();
        ++changes;
    }
    if (m_borderWidth.changed()) {
        borderWidth = m_borderWidth.item() - 1;
        ++changes;
    }
    if (changes > 0)
        s->setProperties(type, size, fillColor, borderColor, borderWidth, borderType, x, y);
    changes += storeFlags(s, CheckBox1, clipVwp, CheckBox3);
    bool moved = false;
    if (!m_fixedPosition)
        changes += m_ownership.store(s, &moved);
    if (changes > 0 || m_isNew)
        RDialog::accept();
    else
        reject();
}
