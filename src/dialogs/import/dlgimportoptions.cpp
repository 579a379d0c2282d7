/*
 * Lets the user pick the import mode and decide which source variable, conversion or default value
 * feeds each target variable. The associations live in the caller's map: the key is a target row,
 * which is also the index in m_targets, and a record points at one of the copies in the caller's
 * list of offered variables or holds a default text. The slots change that map directly and then
 * call updateLists, which derives markers, counts, selection flags and buttons from it. A target
 * may have several records, of which the newest leads. Mode and check flag, by contrast, are
 * stored only in accept.
 */
#include "dlgimportoptions.h"

#include "associationlists.h"
#include "dialoghelpers.h"
#include "dlgidentifyvar.h"
#include "dlglinearconversion.h"
#include "dlgmatchingcriteria.h"
#include "huxcollection.h"
#include "huxcollectioninventory.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "importformats.h"
#include "rcollection.h"
#include "rconversion.h"
#include "rdatetime.h"
#include "rfilereader.h"
#include "rimporter.h"
#include "rimportvariable.h"
#include "rkeyvariables.h"
#include "rvarassociation.h"
#include "textutils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <memory>

using namespace associationlists;

namespace {

// The integer of a key variable that stays unidentified.
constexpr int MissingInteger = int(0x80000002);

// The roles conversion 103 needs, in the order they are asked for.
constexpr int KeyRolesOfInSituTemperature[] = {1, 3, 4};

// Buttons in a QDialog are auto-default unless told otherwise, and one with the focus would take
// the Enter key. Switching this off leaves Enter to OK.
QPushButton *importOptionsPushButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    return button;
}

// Removes every entry of the record and deletes it once.
void dropRecord(DlgImportOptions::DataMap &map, RVarAssociation *record)
{
    // A record may stand under several keys, so all its entries go before the delete; one left
    // behind would point at freed memory. Since erase already returns the next position, the
    // iterator advances only when nothing was erased.
    for (auto it = map.begin(); it != map.end();) {
        if (it.value() == record)
            it = map.erase(it);
        else
            ++it;
    }
    delete record;
}

} // namespace

// The order of the calls matters. Signals are connected before the mode is set, so that a change
// of mode already runs processImportMode, and the lists must be filled before the automatic
// association, which reads m_targets and the offered copies.
DlgImportOptions::DlgImportOptions(QWidget *parent, RImporter *importer,
                                   const QList<RImportVariable *> &importVariables, HUXVariableSet *target,
                                   const MetaMap &metaAssociations, QList<RImportVariable *> *offered,
                                   DataMap *dataAssociations, bool *checkExisting, bool sdnIdentified)
    : RDialog(parent),
      m_importer(importer),
      m_collection(importer ? importer->collection() : nullptr),
      m_sdnIdentified(sdnIdentified),
      m_flag(checkExisting),
      m_offered(offered),
      m_map(dataAssociations)
{
    buildForm();
    connectControls();
    setUpImportMode();
    fillVariableLists(importVariables, target, metaAssociations);
    associateByLabelAndUnits();
    updateLists();
    if (m_sourceList->count() > 0 && m_targetList->count() > 0) {
        // Selecting the source row runs newSrcVarSelected, which also shows its target if it has
        // one. Target row 0 is taken only when no pair came up, because selecting it would move
        // away from the pair just shown.
        m_sourceList->setCurrentRow(0);
        if (!m_pairSelected)
            m_targetList->setCurrentRow(0);
    }
}

// Help and Cancel are kept in no member and are therefore dealt with at the end of this method;
// the other controls get their connections in connectControls.
void DlgImportOptions::buildForm()
{
    resize(700, 620);
    setWindowTitle(tr("Import Options"));

    auto *modeGroup = new QGroupBox(tr("Import Mode"), this);
    m_mode = new QComboBox(modeGroup);
    m_checkExisting = new QCheckBox(tr("Check for existing stations"), modeGroup);
    m_editCriteria = importOptionsPushButton(tr("Edit Matching Criteria..."), modeGroup);
    auto *modeRow = new QHBoxLayout(modeGroup);
    modeRow->addWidget(m_mode);
    modeRow->addWidget(m_checkExisting);
    modeRow->addWidget(m_editCriteria);
    modeRow->addStretch();

    auto *associationGroup = new QGroupBox(tr("Data Variable Association"), this);
    m_sourceList = new QListWidget(associationGroup);
    m_targetList = new QListWidget(associationGroup);
    setListFont(m_sourceList);
    setListFont(m_targetList);
    auto *sourceLabel = new QLabel(tr("&Source Variables"), associationGroup);
    sourceLabel->setBuddy(m_sourceList);
    auto *targetLabel = new QLabel(tr("&Target Data Variables"), associationGroup);
    targetLabel->setBuddy(m_targetList);
    m_associate = importOptionsPushButton(tr("Associate"), associationGroup);
    m_convert = importOptionsPushButton(tr("Convert"), associationGroup);
    m_setDefault = importOptionsPushButton(tr("Set Default"), associationGroup);
    m_undo = importOptionsPushButton(tr("Undo"), associationGroup);
    m_undoAll = importOptionsPushButton(tr("Undo All"), associationGroup);
    m_sourceCount = new QLabel(associationGroup);
    m_targetCount = new QLabel(associationGroup);
    auto *sourceColumn = new QVBoxLayout;
    sourceColumn->addWidget(sourceLabel);
    sourceColumn->addWidget(m_sourceList);
    sourceColumn->addWidget(m_sourceCount);
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    for (QPushButton *b : {m_associate, m_convert, m_setDefault, m_undo, m_undoAll})
        middle->addWidget(b);
    middle->addStretch();
    auto *targetColumn = new QVBoxLayout;
    targetColumn->addWidget(targetLabel);
    targetColumn->addWidget(m_targetList);
    targetColumn->addWidget(m_targetCount);
    auto *lists = new QHBoxLayout(associationGroup);
    // Both list columns get stretch 1 and share the extra width equally, while the button column
    // between them keeps its size.
    lists->addLayout(sourceColumn, 1);
    lists->addLayout(middle);
    lists->addLayout(targetColumn, 1);

    auto *help = importOptionsPushButton(tr("Help"), this);
    m_ok = new QPushButton(tr("OK"), this);
    m_ok->setDefault(true);
    auto *cancel = importOptionsPushButton(tr("Cancel"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(modeGroup);
    layout->addWidget(associationGroup, 1);
    layout->addLayout(buttons);
    setHelpButton(help, QStringLiteral("IDH_ImportOptions"));
    connect(cancel, &QPushButton::clicked, this, &DlgImportOptions::reject);
}

void DlgImportOptions::connectControls()
{
    connect(m_associate, &QPushButton::clicked, this, &DlgImportOptions::processAssociate);
    connect(m_convert, &QPushButton::clicked, this, &DlgImportOptions::processConvert);
    connect(m_undo, &QPushButton::clicked, this, &DlgImportOptions::processUndo);
    connect(m_undoAll, &QPushButton::clicked, this, &DlgImportOptions::processUndoAll);
    connect(m_setDefault, &QPushButton::clicked, this, &DlgImportOptions::processSetDefault);
    connect(m_sourceList, &QListWidget::currentRowChanged, this, &DlgImportOptions::newSrcVarSelected);
    connect(m_targetList, &QListWidget::currentRowChanged, this, &DlgImportOptions::newTrgVarSelected);
    connect(m_mode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DlgImportOptions::processImportMode);
    connect(m_checkExisting, &QCheckBox::stateChanged, this,
            &DlgImportOptions::enableUpdateMatchingCriteriaButton);
    connect(m_editCriteria, &QPushButton::clicked, this, &DlgImportOptions::processEditMatchingCriteria);
    connect(m_ok, &QPushButton::clicked, this, &DlgImportOptions::accept);
}

void DlgImportOptions::setUpImportMode()
{
    // Merging and updating need stations to work on, and stations that are
    // identified the SeaDataNet way are only ever replaced.
    QStringList modes{tr("Add / Replace Station Data")};
    if (m_collection && m_collection->stationCount() > 0 && !m_sdnIdentified)
        modes << tr("Merge Data (selected variables)") << tr("Update Data (selected variables)");
    m_mode->clear();
    m_mode->addItems(modes);
    // The combo index is the importer's mode number, and accept writes it back as such, so the
    // order of the entries is fixed. A stored mode 2 with only one entry on offer fails 2 < 1 and
    // leaves the first entry selected.
    const int mode = m_importer ? m_importer->importMode() : 0;
    if (mode >= 0 && mode < m_mode->count())
        m_mode->setCurrentIndex(mode);

    const bool flag = m_flag && *m_flag;
    m_checkExisting->setChecked(flag);
    m_editCriteria->setEnabled(flag);
}

// The source variables not associated with meta variables, offered as
// copies, and the target collection's variables.
void DlgImportOptions::fillVariableLists(const QList<RImportVariable *> &importVariables,
                                         HUXVariableSet *target, const MetaMap &metaAssociations)
{
    if (target) {
        m_targets = target->variables();
        m_primaryIndex = target->primaryVarIndex();
    }
    // Meta sources are recognised by display label and not by pointer, so each import variable
    // that shares such a label is left out, duplicates included.
    QSet<QString> usedLabels;
    for (const RVarAssociation *record : metaAssociations) {
        if (record && record->source)
            usedLabels.insert(record->source->displayLabel(false, false));
    }
    for (const RImportVariable *v : importVariables) {
        if (usedLabels.contains(v->displayLabel(false, false)) || !m_offered)
            continue;
        // The copy is appended first, so the size passed to sourceEntry counts from 1. Row r of
        // the list stands for element r of the offered variables, which holds only if the caller's
        // list comes in empty. Records point at these copies, so they must live as long as the map
        // is used.
        m_offered->append(v->clone());
        m_sourceList->addItem(sourceEntry(m_offered->size(), *v));
    }
    for (const HUXVariable *v : qAsConst(m_targets))
        m_targetList->addItem(targetEntry(*v));
}

void DlgImportOptions::associateByLabelAndUnits()
{
    if (!m_map || !m_offered)
        return;
    RFileReader::associateByLabelAndUnits(m_targets, *m_offered, *m_map);
    // Time values of another collection are already ISO 8601 numbers
    // and are copied as they are.
    if (m_importer && m_importer->importActionId() == ImportAction::Collection) {
        // Only the first target with this label is treated; the loop ends there whether or not a
        // source was found for it. Factor and offset are reset with the conversion, so that
        // nothing of a conversion set by the matching remains.
        for (int t = 0; t < m_targets.size(); ++t) {
            if (m_targets.at(t)->label().compare(QLatin1String("time_ISO8601"), Qt::CaseInsensitive) != 0)
                continue;
            if (RVarAssociation *record = m_map->value(t)) {
                record->conversion = RConversion::Identity;
                record->factor = 1.0;
                record->offset = 0.0;
            }
            break;
        }
    }
}

// Searches nested children as well, since most buttons sit inside the group boxes. The comparison
// uses the shown text, so the caller has to pass the translated string; null means no button has
// it.
QPushButton *DlgImportOptions::button(const QString &text) const
{
    for (QPushButton *b : findChildren<QPushButton *>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

// Turns a source row into its variable and gives null for -1 or a row beyond the end. The slots
// use that null as their test for a valid source selection.
RImportVariable *DlgImportOptions::offeredSource(int row) const
{
    if (!m_offered || row < 0 || row >= m_offered->size())
        return nullptr;
    return m_offered->at(row);
}

QList<int> DlgImportOptions::sourceRowsOfTarget(int targetRow) const
{
    // A default value has no source and adds no row, so a target fed only by a default gives an
    // empty list. The others keep the map's order, newest first.
    QList<int> rows;
    if (!m_map || !m_offered)
        return rows;
    const QList<RVarAssociation *> records = m_map->values(targetRow);
    for (const RVarAssociation *record : records) {
        if (!record || !record->source)
            continue;
        const int row = m_offered->indexOf(record->source);
        if (row >= 0)
            rows.append(row);
    }
    return rows;
}

// The newest source stands for the target when it has several; -1 also covers a target with just a
// default value.
int DlgImportOptions::sourceRowOfTarget(int targetRow) const
{
    const QList<int> rows = sourceRowsOfTarget(targetRow);
    return rows.isEmpty() ? -1 : rows.first();
}

int DlgImportOptions::targetRowOfSource(int sourceRow) const
{
    const RImportVariable *source = offeredSource(sourceRow);
    if (!source || !m_map)
        return -1;
    // The map is keyed by target, so finding a source means going through all targets. If a source
    // feeds several, the lowest target row is returned.
    for (int t = 0; t < m_targets.size(); ++t) {
        const QList<RVarAssociation *> records = m_map->values(t);
        for (const RVarAssociation *record : records) {
            if (record && record->source == source)
                return t;
        }
    }
    return -1;
}

// Brings the whole display in line with the map and has to run after every change to it. The
// selection is carried over in m_sourceRow and m_targetRow.
void DlgImportOptions::updateLists()
{
    // Without the blockers a change of current row in here would run the selection slots while the
    // flags are only half updated.
    const QSignalBlocker sourceBlocker(m_sourceList);
    const QSignalBlocker targetBlocker(m_targetList);

    int used = 0;
    for (int s = 0; s < m_sourceList->count(); ++s) {
        const bool feeds = targetRowOfSource(s) >= 0;
        setMarker(m_sourceList, s, feeds ? QLatin1Char('*') : QLatin1Char(' '));
        used += feeds ? 1 : 0;
    }
    m_sourceCount->setText(countOfTotalText(used, m_sourceList->count(), tr("variables used")));
    showRow(m_sourceList, m_sourceRow);

    int associated = 0;
    int defaults = 0;
    // Starts as true when there is no valid primary index, as nothing must be fed then. With
    // primary index 3 and five targets it starts as false and turns true only if target 3 has a
    // record, be it a source or a default value. OK depends on it.
    bool primaryFed = m_primaryIndex < 0 || m_primaryIndex >= m_targets.size();
    for (int t = 0; t < m_targetList->count(); ++t) {
        // Only the newest record decides the marker, so a target with two sources counts once.
        // Four targets marked * and one marked + among twelve are shown as 5 of 12.
        const RVarAssociation *first = m_map ? m_map->value(t) : nullptr;
        QChar marker = QLatin1Char(' ');
        if (first && !first->text.isEmpty()) {
            marker = QLatin1Char('+');
            ++defaults;
        } else if (first) {
            marker = QLatin1Char('*');
            ++associated;
        }
        if (first && t == m_primaryIndex)
            primaryFed = true;
        setMarker(m_targetList, t, marker);
    }
    m_ok->setEnabled(primaryFed);
    m_targetCount->setText(
        countOfTotalText(associated + defaults, m_targetList->count(), tr("variables associated")));
    showRow(m_targetList, m_targetRow);

    // From here on the target leads: if it has a source, that row replaces the former source
    // selection. As insertRecord puts the new record first, the pair just associated is the one
    // shown.
    m_targetRow = m_targetList->currentRow();
    const int s = m_targetRow >= 0 ? sourceRowOfTarget(m_targetRow) : -1;
    if (s >= 0) {
        m_pairSelected = m_targetAssociated = true;
        m_sourceRow = s;
        showRow(m_sourceList, s);
    } else {
        m_pairSelected = m_targetAssociated = false;
    }
    // Worked out on its own because the selected source may feed a target other than the selected
    // one.
    m_sourceAssociated = m_sourceRow >= 0 && targetRowOfSource(m_sourceRow) >= 0;
    m_bothSelected = m_sourceRow >= 0 && m_targetRow >= 0;
    updateButtons();
}

void DlgImportOptions::updateButtons()
{
    // Only the source has to be free. The target may already have a source, which is how a second
    // one is added to it; Set Default is disabled in that case, because m_targetAssociated is set.
    const bool free = m_bothSelected && !m_sourceAssociated;
    m_associate->setEnabled(free);
    m_convert->setEnabled(free);
    m_setDefault->setEnabled(m_targetRow >= 0 && !m_pairSelected && !m_targetAssociated);
    m_undo->setEnabled(m_pairSelected);
    m_undoAll->setEnabled(true);
}

void DlgImportOptions::newSrcVarSelected()
{
    const QSignalBlocker sourceBlocker(m_sourceList);
    const QSignalBlocker targetBlocker(m_targetList);
    // Here the source leads. If it feeds a target, that target is selected too; if it is free, the
    // target selection stays, so that source and target can be picked one after the other.
    m_sourceRow = m_sourceList->currentRow();
    const int t = m_sourceRow >= 0 ? targetRowOfSource(m_sourceRow) : -1;
    m_pairSelected = m_sourceAssociated = t >= 0;
    if (t >= 0) {
        m_targetRow = t;
        showRow(m_targetList, t);
    }
    m_bothSelected = m_sourceRow >= 0 && m_targetRow >= 0;
    m_targetAssociated = m_targetRow >= 0 && sourceRowOfTarget(m_targetRow) >= 0;
    updateButtons();
}

void DlgImportOptions::newTrgVarSelected()
{
    const QSignalBlocker sourceBlocker(m_sourceList);
    const QSignalBlocker targetBlocker(m_targetList);
    // The mirror image of newSrcVarSelected. Of several sources the newest is selected, while a
    // target without a source leaves the source selection alone and so makes the two available for
    // Associate.
    m_targetRow = m_targetList->currentRow();
    const int s = m_targetRow >= 0 ? sourceRowOfTarget(m_targetRow) : -1;
    m_pairSelected = m_targetAssociated = s >= 0;
    if (s >= 0) {
        m_sourceRow = s;
        showRow(m_sourceList, s);
    }
    m_bothSelected = m_sourceRow >= 0 && m_targetRow >= 0;
    m_sourceAssociated = m_sourceRow >= 0 && targetRowOfSource(m_sourceRow) >= 0;
    updateButtons();
}

// Puts the record under the selected target beside those already there. Neither the map nor the
// target row is tested here, so callers must have done so.
void DlgImportOptions::insertRecord(RVarAssociation *record)
{
    // The newest record of a key comes first.
    m_map->insert(m_targetRow, record);
    updateLists();
    updateButtons();
}

void DlgImportOptions::processAssociate()
{
    RImportVariable *source = offeredSource(m_sourceRow);
    if (!source || !m_map || m_targetRow < 0 || m_targetRow >= m_targets.size())
        return;
    insertRecord(new RVarAssociation(source, RConversion::Identity, 1.0, 0.0, RDateTime(), QString()));
}

bool DlgImportOptions::keyVariablesIdentified()
{
    // The roles are kept for an RCollection only; with any other kind of collection the answer is
    // no and the conversion is not set up.
    auto *collection = dynamic_cast<RCollection *>(m_collection);
    if (!collection)
        return false;
    // A collection opened without its companions still has its stored key
    // variables; answers given here are saved with them.
    std::unique_ptr<RKeyVariables> own;
    RKeyVariables *keys = collection->keyVariables();
    if (!keys) {
        own = std::make_unique<RKeyVariables>(collection);
        keys = own.get();
    }
    // Passed along with each role so that varForRole can put the question to the user through
    // identifyKeyVariable, which writes the variable's id into index.
    const VariablePrompt prompt = [this](const QString &roleName, int &index) {
        return identifyKeyVariable(roleName, &index);
    };
    // Ends at the first role that stays open: if role 3 gets no variable, role 4 is not asked for.
    for (int role : KeyRolesOfInSituTemperature) {
        if (keys->varForRole(role, prompt) == MissingInteger)
            return false;
    }
    return true;
}

void DlgImportOptions::processConvert()
{
    RImportVariable *source = offeredSource(m_sourceRow);
    if (!source || !m_map || m_targetRow < 0 || m_targetRow >= m_targets.size())
        return;
    const QString sourceText = textCodesToUnicode(source->displayLabel(false, false));
    const QString targetText = textCodesToUnicode(m_targets.at(m_targetRow)->displayLabel(false, false));
    const RConversionList &list = importConversions;
    const int k = askConversion(this, sourceText, targetText, list, -1);
    // No valid entry was chosen; the map has not been touched up to here.
    if (k < 0 || k >= list.count())
        return;
    const RConversion &c = list.at(k);
    // Asked before a record is made, so that a missing key variable leaves the associations as
    // they are.
    if (c.id == RConversion::PotentialToInSituTemperature && !keyVariablesIdentified())
        return;
    // Local copies, because the dialog below changes them while the table of conversions is shared
    // and constant.
    double factor = c.factor;
    double offset = c.offset;
    // The last entry of the table is the one whose factor and offset the user types in, so further
    // conversions have to be inserted before it. With ten entries this is k == 9.
    if (k == list.count() - 1) {
        DlgLinearConversion dialog(this, sourceText + QStringLiteral(" >> ") + targetText, &factor, &offset);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    insertRecord(new RVarAssociation(source, c.id, factor, offset, RDateTime(), QString()));
}

// The int goes both ways: its value on entry can preselect a variable, and it holds the answer
// afterwards. Cancel and Not Available both return false and differ only in the value left there,
// -1 or -2.
bool DlgImportOptions::identifyKeyVariable(const QString &roleName, int *index)
{
    auto *collection = dynamic_cast<RCollection *>(m_collection);
    if (!collection)
        return false;
    DlgIdentifyVar dialog(this, collection, tr("Setting up Conversion"), roleName, index);
    return dialog.exec() == QDialog::Accepted;
}

void DlgImportOptions::processSetDefault()
{
    if (!m_map || m_targetRow < 0 || m_targetRow >= m_targets.size())
        return;
    RVarAssociation *old = m_map->value(m_targetRow);
    // The text is copied before dropRecord deletes the record, and serves as the proposal in the
    // input box.
    const QString proposed = old ? old->text : QString();
    // The old record goes before the question: a default is set anew or
    // not at all, so Cancel leaves the target without one.
    if (old)
        dropRecord(*m_map, old);
    bool ok = false;
    const QString text = QInputDialog::getText(
        this, tr("Import Settings..."),
        tr("Default Value ") + textCodesToUnicode(m_targets.at(m_targetRow)->displayLabel(false, false)),
        QLineEdit::Normal, proposed, &ok);
    // Cancel and an empty input both give an empty text, so only ok tells them apart. The lists
    // are updated even so, because the old record may be gone by now.
    if (!ok) {
        updateLists();
        updateButtons();
        return;
    }
    insertRecord(new RVarAssociation(text));
}

void DlgImportOptions::processUndo()
{
    if (!m_map || m_targetRow < 0)
        return;
    const RImportVariable *source = offeredSource(m_sourceRow);
    // The loop runs over a copy of the records, since dropRecord erases from the map itself.
    // Default values and the record of the selected source go, other sources stay: with A and B
    // feeding the target and B selected, A remains and the target keeps its marker.
    const QList<RVarAssociation *> records = m_map->values(m_targetRow);
    for (RVarAssociation *record : records) {
        if (record && (!record->source || record->source == source))
            dropRecord(*m_map, record);
    }
    updateLists();
    updateButtons();
}

void DlgImportOptions::processUndoAll()
{
    if (m_map) {
        const QList<RVarAssociation *> records = m_map->values();
        // A record under keys 2 and 5 appears twice in values(), and the set makes sure it is
        // deleted once. The map is cleared before the deletion, so it holds no pointer to a
        // deleted record.
        const QSet<RVarAssociation *> distinct(records.cbegin(), records.cend());
        m_map->clear();
        qDeleteAll(distinct);
    }
    updateLists();
    updateButtons();
}

void DlgImportOptions::processImportMode(int index)
{
    // Any mode but the first works on existing stations, so the check is switched on and locked.
    // Going back to the first mode unlocks the box but leaves the tick as it stands.
    if (index != 0) {
        m_checkExisting->setChecked(true);
        m_checkExisting->setEnabled(false);
    } else {
        m_checkExisting->setEnabled(true);
    }
}

void DlgImportOptions::enableUpdateMatchingCriteriaButton(int state)
{
    // The signal carries a Qt::CheckState as an int, in which Checked is 2 and not 1, so the state
    // must not be compared with true.
    m_editCriteria->setEnabled(state == Qt::Checked && !m_sdnIdentified);
}

void DlgImportOptions::processEditMatchingCriteria()
{
    if (!m_collection)
        return;
    // Stays empty if the inventory or its cruise map is missing; the dialog opens all the same.
    QStringList cruises;
    if (const HUXCollectionInventory *inventory = m_collection->inventory()) {
        if (const auto *map = inventory->cruiseMap())
            cruises = map->keys();
    }
    // The mode is read from the combo box because the importer learns of it only in accept. In the
    // first mode the dialog gets no matcher.
    RSampleMatcher *matcher = m_importer && m_mode->currentIndex() != 0 ? m_importer->sampleMatcher() : nullptr;
    const HUXVariable *primary = m_collection->primaryVariable();
    const QString primaryLabel = primary ? primary->displayLabel(true, false) : QString();
    DlgMatchingCriteria dialog(this, m_collection, matcher, cruises, primaryLabel);
    dialog.exec();
}

void DlgImportOptions::accept()
{
    // Both settings are written before the base class closes the dialog, so the caller finds them
    // in place when exec returns.
    const int mode = m_mode->currentIndex();
    if (m_flag)
        *m_flag = m_checkExisting->isChecked();
    if (m_importer)
        m_importer->setImportMode(mode);
    RDialog::accept();
}
