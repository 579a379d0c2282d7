/*
 * Shows a modal form for a factor and an offset and edits two numbers that belong to the caller.
 * installLinearConversionDialog passes editLinearConversion to setLinearConversionEditor; that
 * function builds the dialog on the stack and turns its result into a bool. The constructor shows
 * the current numbers, and accept() parses the texts and writes them back.
 */
#include "dlglinearconversion.h"

#include "dialoghelpers.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Returns true only when the dialog ends accepted. On false the two numbers may still have
// changed, because a failed parse writes them before it rejects.
bool editLinearConversion(QWidget *parent, const QString &title, double *factor, double *offset)
{
    DlgLinearConversion dialog(parent, title, factor, offset);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

// Both pointers must be non-null and stay valid until the dialog ends: they are read here without
// a check and written in accept().
DlgLinearConversion::DlgLinearConversion(QWidget *parent, const QString &title, double *a, double *b)
    : RDialog(parent), m_a(a), m_b(b)
{
    resize(411, 152);
    auto *group = new QGroupBox(this);
    auto *row = new QHBoxLayout(group);
    auto *yLabel = new QLabel(tr("Y ="), group);
    yLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_factorEdit = new QLineEdit(group);
    auto *xLabel = new QLabel(tr("* X "), group);
    auto *plusLabel = new QLabel(tr("+"), group);
    plusLabel->setAlignment(Qt::AlignCenter);
    m_offsetEdit = new QLineEdit(group);
    row->addWidget(yLabel);
    row->addWidget(m_factorEdit);
    row->addWidget(xLabel);
    row->addWidget(plusLabel);
    row->addWidget(m_offsetEdit);

    auto *ok = new QPushButton(tr("OK"), this);
    ok->setDefault(true);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &DlgLinearConversion::accept);
    connect(cancel, &QPushButton::clicked, this, &DlgLinearConversion::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    setWindowTitle(title);
    m_factorEdit->setText(QString::number(*m_a, 'g', 6));
    m_factorEdit->selectAll();
    m_offsetEdit->setText(QString::number(*m_b, 'g', 6));
}

void DlgLinearConversion::accept()
{
    bool factorOk = false;
    bool offsetOk = false;
    const double a = m_factorEdit->text().toDouble(&factorOk);
    const double b = m_offsetEdit->text().toDouble(&offsetOk);
    // Qt reads "inf" and "nan" as numbers; such a factor would destroy every
    // converted value, so they count as no number.
    factorOk = factorOk && std::isfinite(a);
    offsetOk = offsetOk && std::isfinite(b);
    // Every caller drops the conversion of a dialog that ends cancelled, so
    // the two numbers are written back whatever was typed.
    *m_a = factorOk ? a : 0.0;
    *m_b = offsetOk ? b : 0.0;
    // With factor "2" and an empty offset the caller gets 2 and 0 and the dialog ends rejected,
    // since an empty text is no number.
    if (factorOk && offsetOk)
        RDialog::accept();
    else
        reject();
}

void installLinearConversionDialog()
{
    setLinearConversionEditor(&editLinearConversion);
}
