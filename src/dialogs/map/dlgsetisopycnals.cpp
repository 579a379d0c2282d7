/*
 * Builds the isopycnal dialog and carries its settings from the data window to the controls and
 * back. The constructor reads the window's five settings, fills the controls and then records what
 * they show. On OK, accept compares the controls with both the stored settings and that record, so
 * a value the controls cannot show exactly survives unless the user edits it. Only a real change
 * is written to the window.
 */
#include "dlgsetisopycnals.h"

#include "mapformparts.h"
#include "rdatawindow.h"
#include "widgetfillers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

using MapForm::named;

// Highest colour number the colour combo offers.
constexpr int LastColor = 31;

} // namespace

void Ui::DlgSetIsopycnals::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("DlgSetIsopycnals"));
    dialog->setWindowTitle(QObject::tr("Isopycnal Properties"));
    dialog->resize(310, 254);
    auto *layout = new QVBoxLayout(dialog);
    groupBox1 = named<QGroupBox>(dialog, "groupBox1");
    groupBox1->setTitle(QObject::tr("Properties"));
    auto *grid = new QGridLayout(groupBox1);
    LineEdit1 = named<QLineEdit>(groupBox1, "LineEdit1");
    colorCB = named<QComboBox>(groupBox1, "colorCB");
    widthCB = named<QComboBox>(groupBox1, "widthCB");
    styleCB = named<QComboBox>(groupBox1, "styleCB");
    const QString labels[] = {QObject::tr("Reference &pressure [dbar]"), QObject::tr("Line &color"),
                              QObject::tr("Line &width"), QObject::tr("Line &style")};
    // Runs parallel to labels: entry i of one belongs to entry i of the other, and the loop's
    // bound of 4 must match both.
    QWidget *fields[] = {LineEdit1, colorCB, widthCB, styleCB};
    for (int row = 0; row < 4; ++row) {
        grid->addWidget(fields[row], row, 0);
        auto *label = new QLabel(labels[row], groupBox1);
        label->setBuddy(fields[row]);
        grid->addWidget(label, row, 1);
    }
    cbDoDraw = named<QCheckBox>(groupBox1, "cbDoDraw");
    cbDoDraw->setText(QObject::tr("Draw isopycnals"));
    // Spans both columns of row 4, the first row below the four fields.
    grid->addWidget(cbDoDraw, 4, 0, 1, 2);
    layout->addWidget(groupBox1);
    TextLabel3 = named<QLabel>(dialog, "TextLabel3");
    TextLabel3->setWordWrap(true);
    TextLabel3->setText(QObject::tr(
        "Isopycnals can be drawn if Practical Salinity is on X and Potential Temperature is on "
        "Y, or if Absolute Salinity is on X and Conservative Temperature is on Y."));
    layout->addWidget(TextLabel3);
    layout->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    PBOK = named<QPushButton>(dialog, "PBOK");
    PBOK->setText(QObject::tr("OK"));
    PBOK->setDefault(true);
    PBCancel = named<QPushButton>(dialog, "PBCancel");
    PBCancel->setText(QObject::tr("Cancel"));
    PBCancel->setAutoDefault(false);
    buttons->addWidget(PBOK);
    buttons->addWidget(PBCancel);
    layout->addLayout(buttons);
    QObject::connect(PBOK, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(PBCancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QWidget::setTabOrder(LineEdit1, colorCB);
    QWidget::setTabOrder(colorCB, widthCB);
    QWidget::setTabOrder(widthCB, styleCB);
    QWidget::setTabOrder(styleCB, PBOK);
    QWidget::setTabOrder(PBOK, PBCancel);
}

// The window pointer is kept and used again in accept, so the window must outlive the dialog.
DlgSetIsopycnals::DlgSetIsopycnals(QWidget *parent, RDataWindow *window, QString folder)
    : RDialog(parent), m_window(window)
{
    (void)folder;
    setupUi(this);
    window->getIsopycnals(&m_draw, &m_refPressure, &m_color, &m_lineWidth, &m_lineStyle);
    // Six significant digits can lose part of the value: a stored 2000.123 is shown as 2000.12.
    LineEdit1->setText(QString::number(m_refPressure, 'g', 6));
    LineEdit1->selectAll();
    // accept takes the combo's index as the colour number itself, so the list must start at colour
    // 0 and have no gaps.
    fillColorCombo(colorCB, window->palette, 0, LastColor, false, false, true, m_color);
    fillLineWidthCombo(widthCB, false, m_lineWidth);
    fillLineStyleCombo(styleCB, false, m_lineStyle);
    cbDoDraw->setChecked(m_draw);
    // Must follow the filling of all controls, since this is the state accept takes as untouched.
    m_shownPressure = LineEdit1->text();
    m_shownColor = colorCB->currentIndex();
    m_shownWidth = widthCB->currentIndex();
    m_shownStyle = styleCB->currentIndex();
}

void DlgSetIsopycnals::accept()
{
    int changes = 0;
    double pressure = m_refPressure;
    bool ok = false;
    const double typed = LineEdit1->text().trimmed().toDouble(&ok);
    // The shown text carries six digits: only an edited text can change the
    // stored pressure, and then only to another number.
    if (ok && std::isfinite(typed) && LineEdit1->text() != m_shownPressure
        && typed != m_refPressure) {
        pressure = typed;
        ++changes;
    }
    // Each combo shows its first item for a value it does not offer: only a
    // new choice counts.
    int color = m_color;
    // With a stored colour of 40 the combo shows index 0. Left alone it equals m_shownColor and 40
    // is kept; picking item 5 differs from both and stores 5. Width and style work alike.
    if (colorCB->currentIndex() >= 0 && colorCB->currentIndex() != m_shownColor
        && colorCB->currentIndex() != m_color) {
        color = colorCB->currentIndex();
        ++changes;
    }
    int width = m_lineWidth;
    if (widthCB->currentIndex() >= 0 && widthCB->currentIndex() != m_shownWidth
        && widthCB->currentIndex() != m_lineWidth) {
        width = widthCB->currentIndex();
        ++changes;
    }
    int style = m_lineStyle;
    if (styleCB->currentIndex() >= 0 && styleCB->currentIndex() != m_shownStyle
        && styleCB->currentIndex() != m_lineStyle) {
        style = styleCB->currentIndex();
        ++changes;
    }
    const bool draw = cbDoDraw->isChecked();
    if (draw != m_draw)
        ++changes;
    // The count matters only as zero or not; the window is left untouched in the first case.
    if (changes == 0) {
        QDialog::reject();
        return;
    }
    // All five settings go in together, the unchanged ones with their stored, unrounded values.
    m_window->setIsopycnals(draw, pressure, color, width, style);
    m_window->resetSavedArea();
    QDialog::accept();
}
