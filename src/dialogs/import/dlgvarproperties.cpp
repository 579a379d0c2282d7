#include "dlgvarproperties.h"

#include "huxqualityflagset.h"
#include "huxvariable.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMetaEnum>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

struct ValueTypeEntry
{
    int type;
    const char *name;
};

const ValueTypeEntry ValueTypes[] = {
    {HUXVariable::FLOAT, "FLOAT"},
    {HUXVariable::DOUBLE, "DOUBLE"},
    {HUXVariable::BYTE, "BYTE"},
    {HUXVariable::SIGNED_BYTE, "SIGNED_BYTE"},
    {HUXVariable::SHORT, "SHORT"},
    {HUXVariable::UNSIGNED_SHORT, "UNSIGNED_SHORT"},
    {HUXVariable::INTEGER, "INTEGER"},
    {HUXVariable::UNSIGNED_INTEGER, "UNSIGNED_INTEGER"},
    {HUXVariable::TEXT, "TEXT"},
    {HUXVariable::INDEXED_TEXT, "INDEXED_TEXT"},
};

// Text values are stored in fields of a fixed length.
constexpr int LongestText = 4096;

} // namespace

DlgVarProperties::DlgVarProperties(QWidget *parent, const QStringList &errorVarCandidates,
                                   HUXVariable *var, bool typeEditable, int *errorVarOut)
    : RDialog(parent), m_var(var), m_errorVarOut(errorVarOut)
{
    setObjectName(QStringLiteral("DlgVarProperties"));
    setWindowTitle(tr("Variable Properties"));
    m_label = new QLineEdit(this);
    m_label->setObjectName(QStringLiteral("leLabel"));
    m_units = new QLineEdit(this);
    m_units->setObjectName(QStringLiteral("leUnits"));
    m_valueType = new QComboBox(this);
    m_valueType->setObjectName(QStringLiteral("cbValueType"));
    for (const ValueTypeEntry &e : ValueTypes)
        m_valueType->addItem(QString::fromLatin1(e.name), e.type);
    m_byteLength = new QSpinBox(this);
    m_byteLength->setObjectName(QStringLiteral("sbByteLength"));
    m_byteLength->setRange(1, LongestText);
    m_digits = new QSpinBox(this);
    m_digits->setObjectName(QStringLiteral("sbDigits"));
    m_digits->setRange(1, 16);
    m_qfScheme = new QComboBox(this);
    m_qfScheme->setObjectName(QStringLiteral("cbQualityFlags"));
    const QMetaEnum schemes = QMetaEnum::fromType<HUXQualityFlagSet::QFSetID>();
    for (int i = 0; i < schemes.keyCount(); ++i)
        m_qfScheme->addItem(HUXQualityFlagSet(schemes.value(i)).title(), schemes.value(i));
    m_errorVar = new QComboBox(this);
    m_errorVar->setObjectName(QStringLiteral("cbErrorVariable"));
    m_errorVar->addItem(tr("none"));
    m_errorVar->addItems(errorVarCandidates);

    auto *ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &DlgVarProperties::accept);
    connect(cancel, &QPushButton::clicked, this, &DlgVarProperties::reject);

    auto *form = new QFormLayout;
    form->addRow(tr("&Label:"), m_label);
    form->addRow(tr("&Units:"), m_units);
    form->addRow(tr("&Value type:"), m_valueType);
    form->addRow(tr("&Byte length:"), m_byteLength);
    form->addRow(tr("Significant &digits:"), m_digits);
    form->addRow(tr("&Quality flags:"), m_qfScheme);
    form->addRow(tr("&Error variable:"), m_errorVar);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    if (m_var) {
        m_label->setText(m_var->label());
        m_units->setText(m_var->units());
        const int typeRow = m_valueType->findData(m_var->valueType());
        m_valueType->setCurrentIndex(qMax(0, typeRow));
        m_byteLength->setValue(qMax(1, m_var->byteLength()));
        m_digits->setValue(m_var->significantDigits());
        m_qfScheme->setCurrentIndex(qMax(0, m_qfScheme->findData(m_var->qualityFlagSet()->id())));
        const int e = m_var->errorVariableIndex();
        m_errorVar->setCurrentIndex(e >= 0 && e < errorVarCandidates.size() ? e + 1 : 0);
    }
    m_valueType->setEnabled(typeEditable);
    connect(m_valueType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DlgVarProperties::updateByteLength);
    updateByteLength();
}

void DlgVarProperties::updateByteLength()
{
    // Only text values have a length of their own choosing.
    const int type = m_valueType->currentData().toInt();
    m_byteLength->setEnabled(m_valueType->isEnabled() && type == HUXVariable::TEXT);
    if (type != HUXVariable::TEXT)
        m_byteLength->setValue(HUXVariable::byteLengthFor(type, m_byteLength->value()));
}

void DlgVarProperties::accept()
{
    if (m_var) {
        m_var->setLabel(m_label->text().trimmed());
        m_var->setUnits(m_units->text().trimmed());
        if (m_valueType->isEnabled()) {
            const int type = m_valueType->currentData().toInt();
            m_var->setValueType(type, HUXVariable::byteLengthFor(type, m_byteLength->value()));
        }
        m_var->setSignificantDigits(m_digits->value());
        m_var->setQualityFlagSet(m_qfScheme->currentData().toInt());
        m_var->setErrorVariableIndex(m_errorVar->currentIndex() - 1);
    }
    if (m_errorVarOut)
        *m_errorVarOut = m_errorVar->currentIndex() - 1;
    RDialog::accept();
}
