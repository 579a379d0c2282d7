/*
 * Loads the properties of a variable set into combo boxes and writes back on OK what differs. The
 * constructor builds the form, fills the boxes and keeps, for each property box, the list of
 * values its rows stand for. accept turns the current rows back into values through those lists,
 * compares them with the set and records what kind of change was made. The set is used by pointer
 * throughout, so it must outlive the dialog's use.
 */
#include "dlgcollproperties.h"

#include "huxvariable.h"
#include "huxvariableset.h"
#include "textutils.h"
#include "widgetfillers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DlgCollProperties::DlgCollProperties(QWidget *parent, HUXVariableSet *set, bool editable)
    : RDialog(parent), m_set(set)
{
    // The widgets must exist before anything below fills or disables them. Without a set the form
    // stays as built, with empty boxes, and accept only closes it.
    buildForm();
    setHelpButton(helpButton, QStringLiteral("IDH_CreateCollections"));
    if (!m_set)
        return;
    m_fields = fillDataFieldCombo(cbField, m_set->dataField());
    m_types = fillDataTypeCombo(cbType, m_set->dataType());
    m_stationSchemes = fillQualityFlagSchemeCombo(cbStatQF, m_set->stationQFSetId());
    m_sampleSchemes = fillQualityFlagSchemeCombo(cbSmplQF, m_set->sampleQFSetId());

    const int n = m_set->variableCount();
    // A choice needs at least two variables. With fewer the box stays empty, which accept
    // recognises by its row count and then leaves the primary index alone.
    if (n >= 2) {
        for (const QString &label : variableLabels(m_set->variables()))
            cbPrimVar->addItem(textCodesToUnicode(label));
        // Rows follow the order of the variables, so a row number is itself the variable index. An
        // index outside 0 to n - 1 selects row 0: with n = 5, index 3 selects row 3, but -1 or 5
        // selects row 0.
        cbPrimVar->setCurrentIndex(m_set->primaryVarIndex() >= 0 && m_set->primaryVarIndex() < n
                                       ? m_set->primaryVarIndex()
                                       : 0);
    }
    cbField->setEnabled(editable);
    cbType->setEnabled(editable);
    cbStatQF->setEnabled(editable);
    cbSmplQF->setEnabled(editable);
    cbPrimVar->setEnabled(editable && n >= 2);
    // The schemes are the collection's, not the user's to change here.
    for (QWidget *w : {static_cast<QWidget *>(cbStatQF), static_cast<QWidget *>(tlStatQF),
                       static_cast<QWidget *>(cbSmplQF), static_cast<QWidget *>(tlSmplQF)})
        w->hide();
}

void DlgCollProperties::buildForm()
{
    setObjectName(QStringLiteral("DlgCollProperties"));
    setWindowTitle(tr("Collection Properties"));
    resize(329, 188);
    auto *grid = new QGridLayout;
    // Makes one label and box pair and stores both through the given member pointers. The buddy
    // link lets the letter marked with & in the label move the focus to the box.
    auto addRow = [&](int row, QLabel **label, const char *labelName, const QString &text,
                      QComboBox **box, const char *boxName) {
        *box = new QComboBox(this);
        (*box)->setObjectName(QLatin1String(boxName));
        *label = new QLabel(text, this);
        (*label)->setObjectName(QLatin1String(labelName));
        (*label)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (*label)->setBuddy(*box);
        grid->addWidget(*label, row, 0);
        grid->addWidget(*box, row, 1);
    };
    addRow(0, &tlField, "tlField", tr("Data &Field:"), &cbField, "cbField");
    addRow(1, &tlType, "tlType", tr("Data &Type:"), &cbType, "cbType");
    addRow(2, &tlPrimVar, "tlPrimVar", tr("&Primary Variable:"), &cbPrimVar, "cbPrimVar");
    addRow(3, &tlStatQF, "tlStatQF", tr("&Station QF Schema:"), &cbStatQF, "cbStatQF");
    addRow(4, &tlSmplQF, "tlSmplQF", tr("S&ample QF Schema:"), &cbSmplQF, "cbSmplQF");
    grid->setColumnStretch(1, 1);

    helpButton = new QPushButton(tr("Help"), this);
    helpButton->setObjectName(QStringLiteral("helpButton"));
    helpButton->setAutoDefault(false);
    okButton = new QPushButton(tr("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    cancelButton = new QPushButton(tr("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setAutoDefault(false);
    connect(okButton, &QPushButton::clicked, this, &DlgCollProperties::accept);
    connect(cancelButton, &QPushButton::clicked, this, &DlgCollProperties::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(helpButton);
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);

    // Each call puts its second widget right after its first, so the chain has to run from front
    // to back. It moves Help, which is created before OK, to the end; hidden boxes are skipped
    // when tabbing.
    setTabOrder(cbField, cbType);
    setTabOrder(cbType, cbPrimVar);
    setTabOrder(cbPrimVar, cbStatQF);
    setTabOrder(cbStatQF, cbSmplQF);
    setTabOrder(cbSmplQF, okButton);
    setTabOrder(okButton, cancelButton);
    setTabOrder(cancelButton, helpButton);
}

// An empty box has current index -1, which is outside the list, so value() returns the original.
// With values {4, 7}, row 1 gives 7 and index -1 gives the original.
int DlgCollProperties::chosenValue(const QComboBox *box, const QVector<int> &values,
                                   int original)
{
    return values.value(box->currentIndex(), original);
}

void DlgCollProperties::accept()
{
    // Both results are cleared first so that they describe this OK only, not an earlier one.
    m_propertiesChanged = false;
    m_primaryVariableChanged = false;
    if (m_set) {
        const int field = chosenValue(cbField, m_fields, m_set->dataField());
        const int type = chosenValue(cbType, m_types, m_set->dataType());
        const int station =
            chosenValue(cbStatQF, m_stationSchemes, m_set->stationQFSetId());
        const int sample = chosenValue(cbSmplQF, m_sampleSchemes, m_set->sampleQFSetId());
        // The comparison must come before the setters, which would otherwise make old and new
        // equal. One difference is enough to write all four values.
        m_propertiesChanged = field != m_set->dataField() || type != m_set->dataType()
                              || station != m_set->stationQFSetId()
                              || sample != m_set->sampleQFSetId();
        if (m_propertiesChanged) {
            m_set->setDataField(field);
            m_set->setDataType(type);
            m_set->setStationQFSetId(station);
            m_set->setSampleQFSetId(sample);
        }
        if (cbPrimVar->count() > 0 && cbPrimVar->currentIndex() != m_set->primaryVarIndex()) {
            m_primaryVariableChanged = true;
            m_set->setPrimaryVarIndex(cbPrimVar->currentIndex());
        }
    }
    RDialog::accept();
}
