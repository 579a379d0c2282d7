/*
 * Lets the user edit one variable's properties and writes them into it on OK. The constructor
 * fills the controls and remembers the first row of each combo box; a new data type then runs
 * enableControls and newDataType, which adjust the other controls. accept compares each control
 * with the variable and sets only what differs, adding up a change level for the caller. Until
 * then the variable is untouched, so Cancel has nothing to undo and leaves the caller's level as
 * it was.
 */
#include "dlgvarproperties.h"

#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "textutils.h"
#include "typedvalues.h"
#include "widgetfillers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int MaxDecimals = 12;
constexpr int MaxByteLength = 9999;
// The length a new text variable is proposed.
constexpr int DefaultTextLength = 21;

QLabel *buddyLabel(QWidget *parent, const char *name, const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A mnemonic such as the "&L" in "&Label:" moves the focus to the buddy, so the control has to
    // exist before its label is made.
    label->setBuddy(buddy);
    return label;
}

} // namespace

DlgVarProperties::DlgVarProperties(QWidget *parent, QStringList errorVarChoices, HUXVariable *var,
                                   bool editable, int *changeLevel)
    : RDialog(parent), m_var(var), m_editable(editable), m_changeLevel(changeLevel)
{
    buildForm();
    // Without a variable the form stays empty and the data type signals are not connected; accept
    // then just closes the dialog.
    if (!m_var)
        return;
    setWindowTitle(tr("Properties - %1").arg(textCodesToUnicode(m_var->label(false))));
    leName->setText(m_var->label(false));
    leName->selectAll();
    leUnits->setText(m_var->units(false));
    leComment->setText(m_var->comment());
    sbDigits->setValue(m_var->significantDigits(0));

    cbErrorVar->addItem(tr("(none)"));
    for (const QString &choice : qAsConst(errorVarChoices))
        cbErrorVar->addItem(textCodesToUnicode(choice));
    // Row 0 is "(none)", so index -1 gives row 0 and index 4 gives row 5. An index beyond the
    // choices also shows as "(none)"; m_initialErrorRow lets accept tell that from a choice the
    // user made.
    const int errorRow = m_var->errorVariableIndex() + 1;
    m_initialErrorRow = errorRow >= 0 && errorRow < cbErrorVar->count() ? errorRow : 0;
    cbErrorVar->setCurrentIndex(m_initialErrorRow);

    m_valueTypes = fillValueTypeCombo(cbDataType, m_var->valueType());
    // The first rows are kept because accept and currentValueType treat an untouched combo box as
    // "leave the variable's own value", whatever the row shows.
    m_initialTypeRow = cbDataType->currentIndex();
    const HUXQualityFlagSet *scheme = m_var->qualityFlagSet();
    m_qfSetIds = fillQualityFlagSchemeCombo(cbQFSchema, scheme ? scheme->id() : -1);
    m_initialQFRow = cbQFSchema->currentIndex();
    sbByteLen->setValue(m_var->byteLength());

    setHelpButton(helpButton, QStringLiteral("IDH_VarProperties"));
    // Connected only now, so that filling the controls resets nothing.
    connect(cbDataType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DlgVarProperties::enableControls);
    connect(cbDataType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DlgVarProperties::newDataType);
    enableControls();
}

void DlgVarProperties::buildForm()
{
    setObjectName(QStringLiteral("DlgVarProperties"));
    setWindowTitle(tr("Variables Properties"));
    resize(500, 350);

    leName = new QLineEdit(this);
    leName->setObjectName(QStringLiteral("leName"));
    leUnits = new QLineEdit(this);
    leUnits->setObjectName(QStringLiteral("leUnits"));
    leComment = new QLineEdit(this);
    leComment->setObjectName(QStringLiteral("leComment"));
    cbErrorVar = new QComboBox(this);
    cbErrorVar->setObjectName(QStringLiteral("cbErrorVar"));
    sbDigits = new QSpinBox(this);
    sbDigits->setObjectName(QStringLiteral("sbDigits"));
    sbDigits->setRange(0, MaxDecimals);
    cbQFSchema = new QComboBox(this);
    cbQFSchema->setObjectName(QStringLiteral("cbQFSchema"));
    cbDataType = new QComboBox(this);
    cbDataType->setObjectName(QStringLiteral("cbDataType"));
    sbByteLen = new QSpinBox(this);
    sbByteLen->setObjectName(QStringLiteral("sbByteLen"));
    // The minimum of 1 means that no variable can be given a length of 0 here.
    sbByteLen->setRange(1, MaxByteLength);
    sbByteLen->setSingleStep(1);

    tlLabel = buddyLabel(this, "tlLabel", tr("&Label:"), leName);
    tlUnits = buddyLabel(this, "tlUnits", tr("&Units:"), leUnits);
    tlComment = buddyLabel(this, "tlComment", tr("&Comment:"), leComment);
    tlErrorVar = buddyLabel(this, "tlErrorVar", tr("&Error Variable:"), cbErrorVar);
    tlDigits = buddyLabel(this, "tlDigits", tr("&Decimal Places:"), sbDigits);
    tlQFSchema = buddyLabel(this, "tlQFSchema", tr("&QF Scheme:"), cbQFSchema);
    tlDataType = buddyLabel(this, "tlDataType", tr("Data &Type:"), cbDataType);
    tlByteLen = buddyLabel(this, "tlByteLen", tr("&Byte Length:"), sbByteLen);

    auto *grid = new QGridLayout;
    grid->addWidget(tlLabel, 0, 0);
    grid->addWidget(leName, 0, 2, 1, 2);
    grid->addWidget(tlUnits, 1, 0);
    grid->addWidget(leUnits, 1, 2, 1, 2);
    grid->addWidget(tlComment, 2, 0);
    grid->addWidget(leComment, 2, 2, 1, 2);
    grid->addWidget(tlErrorVar, 3, 0);
    grid->addWidget(cbErrorVar, 3, 2, 1, 2);
    grid->addWidget(tlDigits, 4, 0);
    grid->addWidget(sbDigits, 4, 2);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 4, 3);
    // A gap between the descriptive and the storage rows.
    auto *gap = new QLabel(this);
    gap->setObjectName(QStringLiteral("label"));
    gap->setMaximumHeight(14);
    grid->addWidget(gap, 5, 0);
    grid->addWidget(tlQFSchema, 6, 0);
    grid->addWidget(cbQFSchema, 6, 2, 1, 2);
    grid->addWidget(tlDataType, 7, 0);
    grid->addWidget(cbDataType, 7, 2, 1, 2);
    grid->addWidget(tlByteLen, 8, 0);
    grid->addWidget(sbByteLen, 8, 2);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 8, 3);

    helpButton = new QPushButton(tr("Help"), this);
    helpButton->setObjectName(QStringLiteral("helpButton"));
    helpButton->setAutoDefault(false);
    okButton = new QPushButton(tr("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setDefault(true);
    cancelButton = new QPushButton(tr("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setAutoDefault(false);
    connect(okButton, &QPushButton::clicked, this, &DlgVarProperties::accept);
    connect(cancelButton, &QPushButton::clicked, this, &DlgVarProperties::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(helpButton);
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));
    layout->addStretch();
    layout->addLayout(buttons);

    setTabOrder(leName, leUnits);
    setTabOrder(leUnits, leComment);
    setTabOrder(leComment, cbErrorVar);
    setTabOrder(cbErrorVar, sbDigits);
    setTabOrder(sbDigits, cbQFSchema);
    setTabOrder(cbQFSchema, cbDataType);
    setTabOrder(cbDataType, sbByteLen);
    setTabOrder(sbByteLen, okButton);
    setTabOrder(okButton, cancelButton);
    // Help is created before OK and Cancel but comes last in the tab order.
    setTabOrder(cancelButton, helpButton);
}

int DlgVarProperties::currentValueType() const
{
    const int row = cbDataType->currentIndex();
    // While the first row is selected the variable's own type counts, not the entry in
    // m_valueTypes, so opening the dialog and pressing OK does not change the type. A row without
    // an entry gives FLOAT.
    if (row == m_initialTypeRow && m_var)
        return m_var->valueType();
    return m_valueTypes.value(row, HUXVariable::FLOAT);
}

void DlgVarProperties::enableControls()
{
    const int type = currentValueType();
    // Meta and derived variables cannot be given an error variable. Unlike the three storage
    // controls below, this one does not depend on m_editable.
    cbErrorVar->setEnabled(m_var && !m_var->isMetaVariable() && !m_var->isDerived());
    sbDigits->setEnabled(type != HUXVariable::TEXT);
    cbDataType->setEnabled(m_editable);
    cbQFSchema->setEnabled(m_editable);
    // Only text has a length of the user's choosing; for other types newDataType sets the box from
    // the type.
    sbByteLen->setEnabled(m_editable && type == HUXVariable::TEXT);
}

void DlgVarProperties::newDataType()
{
    const int type = currentValueType();
    // Overwrites what the user entered before, because length and digits belong to the previous
    // type. FLOAT and DOUBLE start with 2 decimal places, the other types with 0. setValue also
    // works on a disabled box, so the length follows the type even when it cannot be edited.
    sbByteLen->setValue(valueTypeSize(type, DefaultTextLength));
    sbDigits->setValue(type == HUXVariable::FLOAT || type == HUXVariable::DOUBLE ? 2 : 0);
}

void DlgVarProperties::accept()
{
    if (!m_var) {
        RDialog::accept();
        return;
    }
    bool descriptive = false;
    bool storage = false;

    // An empty label keeps the old one.
    const QString label = leName->text().trimmed();
    if (!label.isEmpty() && label != m_var->label(false)) {
        m_var->setLabel(label);
        descriptive = true;
    }
    // Unlike the label, units and comment may be emptied, and that clears the stored text.
    const QString units = leUnits->text().trimmed();
    if (units != m_var->units(false)) {
        m_var->setUnits(units);
        descriptive = true;
    }
    const QString comment = leComment->text().trimmed();
    if (comment != m_var->comment()) {
        m_var->setComment(comment);
        descriptive = true;
    }
    // Both tests are needed. With 5 choices and a stored index of 7 the box shows "(none)"; left
    // alone, the row is unchanged and 7 survives. Picking row 3 stores index 2, as row 0 is not a
    // variable.
    if (cbErrorVar->currentIndex() != m_initialErrorRow
        && cbErrorVar->currentIndex() - 1 != m_var->errorVariableIndex()) {
        m_var->setErrorVariableIndex(cbErrorVar->currentIndex() - 1);
        descriptive = true;
    }
    if (sbDigits->value() != m_var->significantDigits(0)) {
        m_var->setSignificantDigits(sbDigits->value());
        descriptive = true;
    }

    const HUXQualityFlagSet *scheme = m_var->qualityFlagSet();
    const int schemeId = scheme ? scheme->id() : -1;
    if (cbQFSchema->currentIndex() != m_initialQFRow) {
        // A row without an id falls back to the present scheme and so changes nothing.
        const int picked = m_qfSetIds.value(cbQFSchema->currentIndex(), schemeId);
        if (picked != schemeId) {
            m_var->setQualityFlagSet(picked);
            storage = true;
        }
    }
    const int type = currentValueType();
    const int length = sbByteLen->value();
    if (type != m_var->valueType() || length != m_var->byteLength()) {
        // Read before setValueType overwrites them, so that the outcome can be compared with the
        // old state and not with what was asked for.
        const int oldType = m_var->valueType();
        const int oldLength = m_var->byteLength();
        m_var->setValueType(type, length);
        // A length the type normalises away is no change.
        storage = storage || m_var->valueType() != oldType || m_var->byteLength() != oldLength;
    }

    if (m_changeLevel)
        *m_changeLevel = (descriptive ? 1 : 0) + (storage ? 2 : 0);
    RDialog::accept();
}
