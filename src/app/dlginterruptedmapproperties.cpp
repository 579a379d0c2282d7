/*
 * Shows the caller's values in a form and writes them back when the user presses OK. The
 * constructor copies each value into its widget, and accept() copies the widgets back through the
 * same pointer. The caller's struct must therefore outlive the dialog, and the pointer must not be
 * null, since it is read straight away.
 */
#include "dlginterruptedmapproperties.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

DlgInterruptedMapProperties::DlgInterruptedMapProperties(QWidget *parent, Values *values)
    : QDialog(parent), m_values(values)
{
    setWindowTitle(QStringLiteral("Interrupted Map Properties"));
    auto *form = new QFormLayout;
    m_title = new QLineEdit(values->title, this);
    m_label = new QLineEdit(values->label, this);
    m_copyright = new QLineEdit(values->copyright, this);
    m_fontPercent = new QSpinBox(this);
    // The range must come before the value: a new spin box ends at 99, so a value of 300 set first
    // would be cut to 99. A stored value outside the range is clamped as well, so 5 shows as 10
    // and OK writes 10 back.
    m_fontPercent->setRange(10, 1000);
    m_fontPercent->setSuffix(QStringLiteral(" %"));
    m_fontPercent->setValue(values->fontPercent);
    m_resolution = new QSpinBox(this);
    m_resolution->setRange(10, 2400);
    m_resolution->setSuffix(QStringLiteral(" dpi"));
    m_resolution->setValue(values->resolution);
    m_southCap = new QCheckBox(QStringLiteral("South polar map"), this);
    m_southCap->setChecked(values->southCap);
    m_northCap = new QCheckBox(QStringLiteral("North polar map"), this);
    m_northCap->setChecked(values->northCap);
    m_transparent = new QCheckBox(QStringLiteral("Transparent background"), this);
    // Where transparency is not offered, the box is unchecked and greyed out, whatever the stored
    // value says.
    m_transparent->setChecked(values->transparencyOffered && values->transparent);
    m_transparent->setEnabled(values->transparencyOffered);
    form->addRow(QStringLiteral("Title:"), m_title);
    form->addRow(QStringLiteral("Label:"), m_label);
    form->addRow(QStringLiteral("Copyright:"), m_copyright);
    form->addRow(QStringLiteral("Font size:"), m_fontPercent);
    form->addRow(QStringLiteral("Resolution:"), m_resolution);
    form->addRow(m_southCap);
    form->addRow(m_northCap);
    form->addRow(m_transparent);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept() is virtual, so this connection reaches the override below, which stores the values
    // before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void DlgInterruptedMapProperties::accept()
{
    m_values->title = m_title->text();
    m_values->label = m_label->text();
    m_values->copyright = m_copyright->text();
    m_values->fontPercent = m_fontPercent->value();
    m_values->resolution = m_resolution->value();
    m_values->southCap = m_southCap->isChecked();
    m_values->northCap = m_northCap->isChecked();
    m_values->transparent = m_values->transparencyOffered && m_transparent->isChecked();
    QDialog::accept();
}
