/*
 * Builds the meta and data variable lists of a new collection from a reader's columns, changing
 * the caller's lists while the user works. A data row is one number shared by the variable list,
 * the list widget, the association map and the error-variable references, so a change of rows has
 * to reach all of them; meta rows have no such references. The constructor fills the lists,
 * guesses the associations and clones the backups. The slots then change rows and finish through
 * selectMetaRow or selectDataRow, which set the selections and from those the button states. OK
 * discards the backups, Cancel puts them in place of the edited variables.
 */
#include "dlgimportvareditor.h"

#include "dlgvarproperties.h"
#include "errorvariablerefs.h"
#include "huxvariable.h"
#include "rconversion.h"
#include "rfilereader.h"
#include "rimportvariable.h"
#include "rmetavartemplates.h"
#include "rviewhost.h"
#include "textutils.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using VarEditorV = HUXVariable;

// Collections made from spreadsheet files are of the CF6 format.
constexpr int NewCollectionFormat = 102;

QPushButton *varEditorPushButton(const QString &text, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // A push button in a dialog is auto-default unless told otherwise, and would then take the
    // Enter key meant for OK whenever it has the focus.
    button->setAutoDefault(false);
    return button;
}

QListWidget *listWidget(const char *name, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    QFont font = list->font();
    font.setPointSize(8);
    list->setFont(font);
    return list;
}

// One hit anywhere in the text is enough and case is ignored, so "LONGITUDE (deg)" passes for the
// part "longitude".
bool containsAny(const QString &text, std::initializer_list<const char *> parts)
{
    for (const char *p : parts) {
        if (text.contains(QLatin1String(p), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

// A null variable gives an empty text. The result is more than display text: the primary variable
// is remembered and found again by it.
QString DlgImportVarEditor::fullLabel(const HUXVariable *var)
{
    return var ? var->displayLabel(false, false) : QString();
}

// Both list pointers must be valid and outlive the dialog, which deletes variables it takes out of
// them. The reader and primaryIndex may be null: there are then no columns to offer, or no index
// to read and write back.
DlgImportVarEditor::DlgImportVarEditor(QWidget *parent, RFileReader *reader,
                                       QList<HUXVariable *> *metaVars, QList<HUXVariable *> *dataVars,
                                       int *primaryIndex)
    : RDialog(parent), m_reader(reader), m_metaVars(metaVars), m_dataVars(dataVars),
      m_primaryIndex(primaryIndex), m_mandatoryCount(RMetaVarTemplates::mandatoryCount(NewCollectionFormat))
{
    // Comes first, since the code below writes straight into the list widgets and the combo box.
    buildForm();
    if (m_reader)
        m_columns = m_reader->importVariables();

    // An index outside the data list leaves the remembered label empty. The label must be set
    // before the combo box is filled, because the filling selects by it.
    const int p = m_primaryIndex ? *m_primaryIndex : -1;
    if (p >= 0 && p < m_dataVars->size())
        m_primaryLabel = fullLabel(m_dataVars->at(p));
    fillPrimaryVarCombo();

    // Items are added in the order of the lists, so a widget row can be used as an index into
    // m_columns, m_metaVars or m_dataVars.
    for (const RImportVariable *c : qAsConst(m_columns))
        m_ivList->addItem(textCodesToUnicode(fullLabel(c)));
    for (const HUXVariable *v : qAsConst(*m_metaVars))
        m_mvList->addItem(textCodesToUnicode(fullLabel(v)));
    for (const HUXVariable *v : qAsConst(*m_dataVars))
        m_dvList->addItem(textCodesToUnicode(fullLabel(v)));

    updateButtons();
    associateMetaVariables();
    associateDataVariables();
    // Clones are needed because the variables themselves are edited in place; a copy of the
    // pointers would follow each edit and leave Cancel nothing to restore.
    for (const HUXVariable *v : qAsConst(*m_metaVars))
        m_metaBackup.append(v->clone());
    for (const HUXVariable *v : qAsConst(*m_dataVars))
        m_dataBackup.append(v->clone());
}

DlgImportVarEditor::~DlgImportVarEditor()
{
    // Finds something to delete just when the dialog is destroyed without accept or reject, as
    // both leave the backup lists empty.
    dropBackups();
}

// The lists are cleared after the deletion so that a second call, from the destructor after
// accept, does not delete the same variables twice.
void DlgImportVarEditor::dropBackups()
{
    qDeleteAll(m_metaBackup);
    m_metaBackup.clear();
    qDeleteAll(m_dataBackup);
    m_dataBackup.clear();
}

// The groups are made left to right and top to bottom: the order of making
// is the tab order.
void DlgImportVarEditor::buildForm()
{
    setObjectName(QStringLiteral("DlgImportVarEditor"));
    setWindowTitle(tr("Metadata and Data Variables"));
    resize(800, 700);

    auto *importBox = new QGroupBox(tr("Import Variables"), this);
    importBox->setObjectName(QStringLiteral("groupBox_3"));
    m_ivList = listWidget("ivList", importBox);
    (new QVBoxLayout(importBox))->addWidget(m_ivList);
    QGroupBox *metaBox = buildMetaVariablesGroup();
    QGroupBox *dataBox = buildDataVariablesGroup();

    auto *rightSide = new QVBoxLayout;
    rightSide->addWidget(metaBox, 3);
    rightSide->addWidget(dataBox, 4);
    auto *groups = new QHBoxLayout;
    // The stretch factors 1 and 2 share out the width: about a third for the columns, the rest for
    // the two variable groups stacked on the right.
    groups->addWidget(importBox, 1);
    groups->addLayout(rightSide, 2);
    // The row is made after the groups to keep the tab order, and before setHelpButton and
    // connectControls, which use its buttons.
    QHBoxLayout *buttons = buildButtonRow();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(buttons);

    setHelpButton(m_buttonHelp, QStringLiteral("IDH_FileAsVarTemplate"));
    m_pbNewMetaVar->setEnabled(true);
    m_pbNewDataVar->setEnabled(true);
    connectControls();
}

QGroupBox *DlgImportVarEditor::buildMetaVariablesGroup()
{
    auto *metaBox = new QGroupBox(tr("Metadata Variables"), this);
    metaBox->setObjectName(QStringLiteral("groupBox"));
    m_mvList = listWidget("mvList", metaBox);
    m_pbAddMetaVar = varEditorPushButton(tr(">>"), "pbAddMetaVar", metaBox);
    m_pbRemoveMetaVar = varEditorPushButton(tr("<<"), "pbRemoveMetaVar", metaBox);
    m_pbNewMetaVar = varEditorPushButton(tr("New"), "pbNewMetaVar", metaBox);
    m_pbEditMetaVar = varEditorPushButton(tr("Edit"), "pbEditMetaVar", metaBox);
    auto *metaGrid = new QGridLayout(metaBox);
    metaGrid->addWidget(m_pbAddMetaVar, 1, 0);
    metaGrid->addWidget(m_pbRemoveMetaVar, 2, 0);
    // The list spans rows 0 to 4 of the middle column, which lets the buttons at rows 1 and 2 sit
    // beside it without setting its height.
    metaGrid->addWidget(m_mvList, 0, 1, 5, 1);
    metaGrid->addWidget(m_pbNewMetaVar, 1, 2);
    metaGrid->addWidget(m_pbEditMetaVar, 2, 2);
    return metaBox;
}

QGroupBox *DlgImportVarEditor::buildDataVariablesGroup()
{
    auto *dataBox = new QGroupBox(tr("Data Variables"), this);
    dataBox->setObjectName(QStringLiteral("groupBox_2"));
    m_dvList = listWidget("dvList", dataBox);
    m_pbAddDataVar = varEditorPushButton(tr(">>"), "pbAddDataVar", dataBox);
    m_pbRemoveDataVar = varEditorPushButton(tr("<<"), "pbRemoveDataVar", dataBox);
    m_pbNewDataVar = varEditorPushButton(tr("New"), "pbNewDataVar", dataBox);
    m_pbEditDataVar = varEditorPushButton(tr("Edit"), "pbEditDataVar", dataBox);
    m_pbDataVarTop = varEditorPushButton(tr("Top"), "pbDataVarTop", dataBox);
    m_pbDataVarUp = varEditorPushButton(tr("Up"), "pbDataVarUp", dataBox);
    m_pbDataVarDown = varEditorPushButton(tr("Down"), "pbDataVarDown", dataBox);
    m_pbDataVarBottom = varEditorPushButton(tr("Bottom"), "pbDataVarBottom", dataBox);
    m_cbPrimVar = new QComboBox(dataBox);
    m_cbPrimVar->setObjectName(QStringLiteral("cbPrimVar"));
    auto *primLabel = new QLabel(tr("Primary Variable:"), dataBox);
    primLabel->setMaximumWidth(160);
    // The inner layouts are made without a parent; dataLayout takes ownership of them when they
    // are added to it.
    auto *left = new QVBoxLayout;
    left->addStretch();
    left->addWidget(m_pbAddDataVar);
    left->addWidget(m_pbRemoveDataVar);
    left->addStretch();
    auto *right = new QVBoxLayout;
    for (QPushButton *b : {m_pbNewDataVar, m_pbEditDataVar})
        right->addWidget(b);
    right->addStretch();
    for (QPushButton *b : {m_pbDataVarTop, m_pbDataVarUp, m_pbDataVarDown, m_pbDataVarBottom})
        right->addWidget(b);
    auto *dataRow = new QHBoxLayout;
    dataRow->addLayout(left);
    dataRow->addWidget(m_dvList);
    dataRow->addLayout(right);
    auto *primRow = new QHBoxLayout;
    primRow->addWidget(primLabel);
    primRow->addWidget(m_cbPrimVar, 1);
    auto *dataLayout = new QVBoxLayout(dataBox);
    dataLayout->addLayout(dataRow);
    dataLayout->addLayout(primRow);
    return dataBox;
}

QHBoxLayout *DlgImportVarEditor::buildButtonRow()
{
    m_buttonHelp = varEditorPushButton(tr("Help"), "buttonHelp", this);
    m_pbBrowseFile = varEditorPushButton(tr("Browse File"), "pbBrowseFile", this);
    m_okButton = new QPushButton(tr("OK"), this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    // Enter anywhere in the form means OK, as the other buttons have auto-default switched off.
    m_okButton->setDefault(true);
    m_cancelButton = varEditorPushButton(tr("Cancel"), "cancelButton", this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_buttonHelp);
    buttons->addWidget(m_pbBrowseFile);
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    return buttons;
}

void DlgImportVarEditor::connectControls()
{
    // The selection slots set the current row of all three lists. They listen to itemClicked,
    // which setCurrentRow does not emit, so one slot does not set off another.
    connect(m_ivList, &QListWidget::itemClicked, this, &DlgImportVarEditor::clickedImportVarItem);
    connect(m_mvList, &QListWidget::itemClicked, this, &DlgImportVarEditor::clickedMetaVarItem);
    connect(m_dvList, &QListWidget::itemClicked, this, &DlgImportVarEditor::clickedDataVarItem);
    connect(m_pbAddMetaVar, &QPushButton::clicked, this, &DlgImportVarEditor::processAddMetaVar);
    connect(m_pbRemoveMetaVar, &QPushButton::clicked, this, &DlgImportVarEditor::processDeleteMetaVar);
    connect(m_pbNewMetaVar, &QPushButton::clicked, this, &DlgImportVarEditor::processNewMetaVar);
    connect(m_pbEditMetaVar, &QPushButton::clicked, this, &DlgImportVarEditor::processEditMetaVar);
    connect(m_pbAddDataVar, &QPushButton::clicked, this, &DlgImportVarEditor::processAddDataVar);
    connect(m_pbRemoveDataVar, &QPushButton::clicked, this, &DlgImportVarEditor::processDeleteDataVar);
    connect(m_pbNewDataVar, &QPushButton::clicked, this, &DlgImportVarEditor::processNewDataVar);
    connect(m_pbEditDataVar, &QPushButton::clicked, this, &DlgImportVarEditor::processEditDataVar);
    connect(m_pbDataVarTop, &QPushButton::clicked, this, &DlgImportVarEditor::processTop);
    connect(m_pbDataVarUp, &QPushButton::clicked, this, &DlgImportVarEditor::processUp);
    connect(m_pbDataVarDown, &QPushButton::clicked, this, &DlgImportVarEditor::processDown);
    connect(m_pbDataVarBottom, &QPushButton::clicked, this, &DlgImportVarEditor::processBottom);
    // The activated signal comes from a choice by the user and not from clear or setCurrentIndex.
    // Refilling the combo box therefore leaves the remembered primary label alone.
    connect(m_cbPrimVar, QOverload<int>::of(&QComboBox::activated), this,
            &DlgImportVarEditor::onPrimaryVarActivated);
    connect(m_pbBrowseFile, &QPushButton::clicked, this, &DlgImportVarEditor::onBrowseFile);
    connect(m_okButton, &QPushButton::clicked, this, &DlgImportVarEditor::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &DlgImportVarEditor::reject);
}

// --- Associations -----------------------------------------------------------

int DlgImportVarEditor::metaColumnFallback(const QString &metaText) const
{
    // Static, so the templates are built on the first call and shared by all later ones.
    static const RMetaVarTemplates templates(RMetaVarTemplates::Mandatory | RMetaVarTemplates::Optional
                                             | RMetaVarTemplates::Formats);
    const bool year = metaText == QLatin1String("Year");
    const bool hour = metaText == QLatin1String("Hour");
    // All tests run on one column before the next is looked at. The leftmost free column that
    // passes any of them wins, even if a later one has exactly the wanted name.
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_metaAssociation.contains(c))
            continue;
        const QString colText = fullLabel(m_columns.at(c));
        const bool since = isSinceUnit(colText);
        if (!since && colText.compare(metaText, Qt::CaseInsensitive) == 0)
            return c;
        if (metaText == QLatin1String("Longitude [degrees_east]")
            && containsAny(colText, {"degree_e", "degrees_e", "longitude"}))
            return c;
        if (metaText == QLatin1String("Latitude [degrees_north]")
            && containsAny(colText, {"degree_n", "degrees_n", "latitude"}))
            return c;
        // Not limited by the since test: a column with a since unit, barred from the name
        // comparisons for Year, can still feed it when guessConversion knows a conversion.
        if (year && guessConversion(colText, metaConversions) >= 0)
            return c;
        if ((year || hour) && !since) {
            for (int t : templates.indicesOfType(year ? VarEditorV::METAYEAR : VarEditorV::METAHOUR)) {
                const QString name = templates.at(t).label;
                // The check for an empty name is essential, because every text starts with the
                // empty string and the first free column would be taken. A template label "Year"
                // would accept a column headed "YEAR of cast".
                if (!name.isEmpty() && colText.startsWith(name, Qt::CaseInsensitive))
                    return c;
            }
        }
    }
    return -1;
}

void DlgImportVarEditor::associateMetaVariables()
{
    // For each meta variable an equal text in any column comes before the looser rules of
    // metaColumnFallback. A column holds one row in the map, so a later exact match takes over a
    // column that was given away before.
    for (int m = 0; m < m_metaVars->size(); ++m) {
        const QString metaText = textCodesToUnicode(fullLabel(m_metaVars->at(m)));
        int exact = -1;
        for (int c = 0; c < m_columns.size() && exact < 0; ++c) {
            if (textCodesToUnicode(fullLabel(m_columns.at(c))) == metaText)
                exact = c;
        }
        const int c = exact >= 0 ? exact : metaColumnFallback(metaText);
        if (c >= 0)
            m_metaAssociation.insert(c, m);
    }
}

void DlgImportVarEditor::associateDataVariables()
{
    // Label and units must both be equal, with no looser second try. The first such column is
    // taken; a variable without one simply stays unassociated.
    for (int d = 0; d < m_dataVars->size(); ++d) {
        const HUXVariable *v = m_dataVars->at(d);
        for (int c = 0; c < m_columns.size(); ++c) {
            const RImportVariable *col = m_columns.at(c);
            if (col->label(false) == v->label(false) && col->units(false) == v->units(false)) {
                m_dataAssociation.insert(c, d);
                break;
            }
        }
    }
}

int DlgImportVarEditor::columnOfRow(const QMap<int, int> &association, int row)
{
    // The map leads from column to row, so the way back is a search through its values. The result
    // is -1 for a variable with no column, such as one made with New.
    for (auto it = association.cbegin(); it != association.cend(); ++it) {
        if (it.value() == row)
            return it.key();
    }
    return -1;
}

void DlgImportVarEditor::dropRow(QMap<int, int> &association, int row)
{
    // Removes the row and closes the gap in the numbering. With columns 0, 3 and 5 on rows 0, 1
    // and 2, dropping row 1 leaves column 0 on row 0 and column 5 on row 1.
    for (auto it = association.begin(); it != association.end();) {
        if (it.value() == row) {
            // erase already returns the next entry; going on to the increment below would skip it.
            it = association.erase(it);
            continue;
        }
        if (it.value() > row)
            --it.value();
        ++it;
    }
}

// --- Selection ----------------------------------------------------------------

void DlgImportVarEditor::updateButtons()
{
    const int iv = m_ivList->currentRow();
    const int mv = m_mvList->currentRow();
    const int dv = m_dvList->currentRow();
    // A column can be added when it is selected and neither list shows a partner for it, that is,
    // when it has not been used yet.
    const bool freeColumn = iv >= 0 && mv == -1 && dv == -1;
    m_pbAddMetaVar->setEnabled(freeColumn);
    m_pbAddDataVar->setEnabled(freeColumn);
    m_pbRemoveMetaVar->setEnabled(mv >= m_mandatoryCount || (mv >= 0 && iv >= 0));
    // With a column selected the button gives the variable back to it and reads "<<"; with no
    // column there is nowhere to go back to and it reads "Delete".
    m_pbRemoveMetaVar->setText(mv >= 0 && iv == -1 ? tr("Delete") : tr("<<"));
    // The last mandatory row is the one processEditMetaVar refuses to edit.
    m_pbEditMetaVar->setEnabled(mv >= 0 && mv != m_mandatoryCount - 1);
    m_pbRemoveDataVar->setEnabled(dv >= 0);
    m_pbRemoveDataVar->setText(dv >= 0 && iv == -1 ? tr("Delete") : tr("<<"));
    m_pbEditDataVar->setEnabled(dv >= 0);
    // Row 0 cannot go up and the last row cannot go down. Of four rows, 1 to 3 allow Top and Up, 0
    // to 2 allow Down and Bottom.
    m_pbDataVarTop->setEnabled(dv >= 1);
    m_pbDataVarUp->setEnabled(dv >= 1);
    m_pbDataVarDown->setEnabled(dv >= 0 && dv + 1 < m_dvList->count());
    m_pbDataVarBottom->setEnabled(dv >= 0 && dv + 1 < m_dvList->count());
}

void DlgImportVarEditor::clickedImportVarItem(QListWidgetItem *item)
{
    const int iv = m_ivList->row(item);
    m_ivList->setCurrentRow(iv);
    // A column without a partner gives -1, which clears the selection in that list. This is what
    // makes updateButtons see a free column and enable the ">>" buttons.
    m_dvList->setCurrentRow(m_dataAssociation.value(iv, -1));
    m_mvList->setCurrentRow(m_metaAssociation.value(iv, -1));
    updateButtons();
}

void DlgImportVarEditor::clickedDataVarItem(QListWidgetItem *item)
{
    selectDataRow(m_dvList->row(item));
}

void DlgImportVarEditor::clickedMetaVarItem(QListWidgetItem *item)
{
    selectMetaRow(m_mvList->row(item));
}

// Selects a data row together with its column and clears the meta list; row -1 clears all three.
// The association map must already have its new numbering, and updateButtons comes last because it
// reads the current rows.
void DlgImportVarEditor::selectDataRow(int row)
{
    m_dvList->setCurrentRow(row);
    m_ivList->setCurrentRow(row >= 0 ? columnOfRow(m_dataAssociation, row) : -1);
    m_mvList->setCurrentRow(-1);
    updateButtons();
}

// The counterpart of selectDataRow for meta rows. The edit and delete slots take the row they work
// on from the selection made here.
void DlgImportVarEditor::selectMetaRow(int row)
{
    m_mvList->setCurrentRow(row);
    m_ivList->setCurrentRow(row >= 0 ? columnOfRow(m_metaAssociation, row) : -1);
    m_dvList->setCurrentRow(-1);
    updateButtons();
}

// --- Adding and removing ----------------------------------------------------

void DlgImportVarEditor::processAddMetaVar()
{
    const int iv = m_ivList->currentRow();
    // The same condition as for the enabled button, checked again because the slot is public and
    // can be called without it.
    if (iv < 0 || iv >= m_columns.size() || m_mvList->currentRow() != -1 || m_dvList->currentRow() != -1)
        return;
    RImportVariable *column = m_columns.at(iv);
    // The type is changed before cloning, so that the column and the new variable both carry a
    // meta type. Types from METADRVD upwards are kept.
    if (column->varType() < VarEditorV::METADRVD)
        column->setVarType(VarEditorV::METABASIC);
    // The list gets a variable of its own, which can be edited and deleted without touching the
    // reader's column.
    HUXVariable *var = column->clone();
    m_metaVars->append(var);
    const int row = m_metaVars->size() - 1;
    m_metaAssociation.insert(iv, row);
    m_mvList->addItem(fullLabel(var));
    selectMetaRow(row);
}

void DlgImportVarEditor::processAddDataVar()
{
    const int iv = m_ivList->currentRow();
    if (iv < 0 || iv >= m_columns.size() || m_mvList->currentRow() != -1 || m_dvList->currentRow() != -1)
        return;
    RImportVariable *column = m_columns.at(iv);
    // The reverse of processAddMetaVar: a type from METADRVD upwards becomes BASIC before the
    // clone is made, other types are kept.
    if (column->varType() >= VarEditorV::METADRVD)
        column->setVarType(VarEditorV::BASIC);
    HUXVariable *var = column->clone();
    m_dataVars->append(var);
    const int row = m_dataVars->size() - 1;
    m_dataAssociation.insert(iv, row);
    m_dvList->addItem(fullLabel(var));
    selectDataRow(row);
    fillPrimaryVarCombo();
}

void DlgImportVarEditor::processDeleteMetaVar()
{
    const int mv = m_mvList->currentRow();
    // The mandatory variables fill the front rows and stay: with a count of 3, row 2 is refused
    // and row 3 can go.
    if (mv < m_mandatoryCount || mv >= m_metaVars->size())
        return;
    delete m_metaVars->takeAt(mv);
    // Every column of the removed variable is free again, not only the
    // selected one: a stale entry would name the row that moves up.
    dropRow(m_metaAssociation, mv);
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete m_mvList->takeItem(mv);
    selectMetaRow(mv < m_mvList->count() ? mv : -1);
}

void DlgImportVarEditor::processDeleteDataVar()
{
    const int dv = m_dvList->currentRow();
    if (dv < 0 || dv >= m_dataVars->size())
        return;
    const int iv = m_ivList->currentRow();
    delete m_dataVars->takeAt(dv);
    // A variable without a column leaves iv at -1, and then there is no column type to set.
    if (iv >= 0 && iv < m_columns.size())
        m_columns.at(iv)->setVarType(VarEditorV::METABASIC);
    dropRow(m_dataAssociation, dv);
    delete m_dvList->takeItem(dv);
    // Error-variable references are rows of the data list and have to follow the removal. This
    // call comes after the entry is gone, whereas the move slots renumber before the list changes.
    renumberAfterDelete(m_dataVars, dv);
    // The next variable has moved up into row dv and is selected. After deleting row 2 of three,
    // two rows remain, 2 < 2 fails and the selection is cleared.
    selectDataRow(dv < m_dvList->count() ? dv : -1);
    fillPrimaryVarCombo();
}

void DlgImportVarEditor::processNewMetaVar()
{
    auto *var = new HUXVariable(QStringLiteral("New Variable"), QStringLiteral("unknown units"), 2, 0,
                                VarEditorV::METABASIC, VarEditorV::FLOAT, 4);
    m_metaVars->append(var);
    m_mvList->addItem(var->label());
    // The new row has to be current before the editor opens, as both the editing and the removal
    // after a Cancel work on the current row.
    selectMetaRow(m_metaVars->size() - 1);
    if (!processEditMetaVar())
        processDeleteMetaVar();
}

void DlgImportVarEditor::processNewDataVar()
{
    auto *var = new HUXVariable(QStringLiteral("New Variable"), QStringLiteral("unknown units"), 2, 0,
                                VarEditorV::BASIC, VarEditorV::FLOAT, 4);
    m_dataVars->append(var);
    m_dvList->addItem(var->label());
    // The new variable has no column, so this also clears the column selection. If the editor is
    // cancelled, processDeleteDataVar then leaves the column types unchanged.
    selectDataRow(m_dataVars->size() - 1);
    if (!editDataVar())
        processDeleteDataVar();
    fillPrimaryVarCombo();
}

// --- Editing ------------------------------------------------------------------

bool DlgImportVarEditor::processEditMetaVar()
{
    // False is returned only when the user cancels the properties dialog, which tells
    // processNewMetaVar to remove its new variable. Having nothing to edit counts as true.
    const int mv = m_mvList->currentRow();
    // The accession number is the program's own and keeps its definition.
    if (mv < 0 || mv >= m_metaVars->size() || mv == m_mandatoryCount - 1)
        return true;
    int errorVar = -1;
    DlgVarProperties dialog(this, QStringList(), m_metaVars->at(mv), true, &errorVar);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    m_mvList->item(mv)->setText(fullLabel(m_metaVars->at(mv)));
    return true;
}

bool DlgImportVarEditor::editDataVar()
{
    const int dv = m_dvList->currentRow();
    if (dv < 0 || dv >= m_dataVars->size())
        return true;
    // The labels are in the order of the data list and include the edited variable, so a position
    // among them is also a data row.
    QStringList candidates;
    for (const HUXVariable *v : qAsConst(*m_dataVars))
        candidates << fullLabel(v);
    int errorVar = -1;
    DlgVarProperties dialog(this, candidates, m_dataVars->at(dv), true, &errorVar);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    m_dvList->item(dv)->setText(fullLabel(m_dataVars->at(dv)));
    return true;
}

void DlgImportVarEditor::processEditDataVar()
{
    editDataVar();
    // An edit can change the label, so the choices are made anew; after a Cancel this just
    // rebuilds the same entries.
    fillPrimaryVarCombo();
}

// --- Order ----------------------------------------------------------------------

void DlgImportVarEditor::moveDataRow(int from, int to)
{
    m_dataVars->move(from, to);
    // The item is taken out before it is inserted, so the target row counts in the shortened list,
    // and the item ends up exactly at that row, as with QList::move.
    m_dvList->insertItem(to, m_dvList->takeItem(from));
    // Moving row 3 to 1 turns 3 into 1, 1 into 2 and 2 into 3; moving row 0 to 2 turns 0 into 2, 1
    // into 0 and 2 into 1. The else branches make sure that a row is changed once.
    for (auto it = m_dataAssociation.begin(); it != m_dataAssociation.end(); ++it) {
        int &r = it.value();
        if (r == from)
            r = to;
        else if (from < to && r > from && r <= to)
            --r;
        else if (from > to && r >= to && r < from)
            ++r;
    }
    selectDataRow(to);
    fillPrimaryVarCombo();
}

void DlgImportVarEditor::processTop()
{
    const int dv = m_dvList->currentRow();
    if (dv < 1 || dv >= m_dataVars->size())
        return;
    // The error-variable references are renumbered while the list still has its old order, and
    // moveDataRow then reorders it. The other three move slots keep the same sequence.
    renumberAfterMoveToTop(m_dataVars, dv);
    moveDataRow(dv, 0);
}

void DlgImportVarEditor::processUp()
{
    const int dv = m_dvList->currentRow();
    if (dv < 1 || dv >= m_dataVars->size())
        return;
    renumberAfterMoveUp(m_dataVars, dv);
    moveDataRow(dv, dv - 1);
}

void DlgImportVarEditor::processDown()
{
    const int dv = m_dvList->currentRow();
    // The last row has nowhere to go; the test also covers an empty list.
    if (dv < 0 || dv + 1 >= m_dataVars->size())
        return;
    renumberAfterMoveDown(m_dataVars, dv);
    moveDataRow(dv, dv + 1);
}

void DlgImportVarEditor::processBottom()
{
    const int dv = m_dvList->currentRow();
    if (dv < 0 || dv + 1 >= m_dataVars->size())
        return;
    renumberAfterMoveToBottom(m_dataVars, dv);
    moveDataRow(dv, m_dataVars->size() - 1);
}

// --- Primary variable, file, end ----------------------------------------------

void DlgImportVarEditor::fillPrimaryVarCombo()
{
    m_cbPrimVar->clear();
    // If no label matches the remembered one, the first variable is shown as primary.
    int current = 0;
    for (int i = 0; i < m_dataVars->size(); ++i) {
        const QString text = fullLabel(m_dataVars->at(i));
        // The text is added just as fullLabel gives it, without textCodesToUnicode.
        // onPrimaryVarActivated stores this text and accept compares it with fullLabel, so
        // converting it here would break the match for labels with formatting codes.
        m_cbPrimVar->addItem(text);
        if (text == m_primaryLabel)
            current = i;
    }
    if (m_cbPrimVar->count() > 0)
        m_cbPrimVar->setCurrentIndex(current);
}

void DlgImportVarEditor::onPrimaryVarActivated(int index)
{
    // The label is remembered instead of the index, so the choice survives reordering and deleting
    // other variables.
    m_primaryLabel = m_cbPrimVar->itemText(index);
}

// The file goes to the text viewer the user configured, as every other
// file the program shows; a missing file is not made.
void DlgImportVarEditor::onBrowseFile()
{
    RViewHost *host = RDialog::mainWindow();
    if (!host || !m_reader)
        return;
    host->spawnViewer(m_reader->sourcePath(), false);
}

void DlgImportVarEditor::accept()
{
    int primary = -1;
    for (int i = 0; i < m_dataVars->size() && primary < 0; ++i) {
        if (fullLabel(m_dataVars->at(i)) == m_primaryLabel)
            primary = i;
    }
    // The chosen variable is gone or renamed: the variable the combo box
    // shows is the one the user saw as primary.
    if (primary < 0)
        primary = m_cbPrimVar->currentIndex();
    // Catches the index -1 of an empty combo box.
    if (primary < 0 || primary >= m_dataVars->size())
        primary = 0;
    // From here on the edits are final, since nothing is left to restore them from.
    dropBackups();
    if (m_dataVars->size() < 2) {
        // The new front entry moves every error-variable reference by one.
        for (HUXVariable *v : qAsConst(*m_dataVars)) {
            // A negative index means that there is no error variable and must stay negative; an
            // index of 0 becomes 1.
            if (v->errorVariableIndex() >= 0)
                v->setErrorVariableIndex(v->errorVariableIndex() + 1);
        }
        // With a single variable "Oxygen" the list becomes "Dummy", "Oxygen" and row 0, the dummy,
        // is the primary variable whatever was chosen before.
        m_dataVars->prepend(new HUXVariable(QStringLiteral("Dummy"), QString(), 2, 0, VarEditorV::BASIC, VarEditorV::FLOAT, 4));
        primary = 0;
    }
    if (m_primaryIndex)
        *m_primaryIndex = primary;
    RDialog::accept();
}

void DlgImportVarEditor::reject()
{
    // The edited variables are destroyed and their clones take over, so a pointer to a single
    // variable kept from before the dialog is no longer valid after a Cancel.
    qDeleteAll(*m_metaVars);
    *m_metaVars = m_metaBackup;
    // Cleared without deleting, because the clones now belong to the caller's list and the
    // destructor must not find them here.
    m_metaBackup.clear();
    qDeleteAll(*m_dataVars);
    *m_dataVars = m_dataBackup;
    m_dataBackup.clear();
    // The variable types ">>" and "<<" gave the reader's columns stay: a
    // Cancel here ends the reading of the file's header.
    RDialog::reject();
}
