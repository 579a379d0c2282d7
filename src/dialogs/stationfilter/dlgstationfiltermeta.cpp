// The Meta Data and Availability pages of the station filter: value ranges
// of numeric meta variables, wildcard patterns of text meta variables, and
// the data variables a station must hold. Both pages edit working copies
// that OK writes back.

#include "dlgstationfilter.h"

#include "huxvariable.h"
#include "rcollection.h"
#include "rsearchbox.h"
#include "rstationfilter.h"
#include "textutils.h"
#include "valuetype.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>

namespace {

// Marks an open side of a range: an upper bound of 1e10 or more, or a lower bound of -1e10 or
// less, is no limit. A range from 5 upward is held as 5 to 1e10.
constexpr double MetaOpen = 1e10;

// Only METABASIC asks the variable itself, so together with isTextMetaKind() a METABASIC variable
// lands in exactly one of the two lists.
bool isNumericMetaKind(const HUXVariable *v)
{
    switch (v->varType()) {
    case HUXVariable::METAACCESSIONNUMBER:
    case HUXVariable::METAPRIMVARMIN:
    case HUXVariable::METAPRIMVARMAX:
    case HUXVariable::METABOTDEPTH:
    case HUXVariable::METAEDMOCODE:
        return true;
    case HUXVariable::METABASIC:
        return v->isNumeric();
    default:
        return false;
    }
}

bool isTextMetaKind(const HUXVariable *v)
{
    return !v->isNumeric()
           && (v->varType() == HUXVariable::METABASIC || v->varType() >= HUXVariable::METABASIC + 16);
}

double metaNumberOr(const QLineEdit *edit, double fallback)
{
    bool ok = false;
    const double value = edit->text().trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : fallback;
}

QString comboRowText(const HUXVariable *v, bool marked)
{
    return textCodesToUnicode((marked ? QStringLiteral("* ") : QStringLiteral("  "))
                              + v->displayLabel(false, false));
}

} // namespace

// Gives null for an index out of range and passes on a null entry if the list holds one, so
// callers test the result.
HUXVariable *DlgStationFilter::metaVariableAt(int index) const
{
    return index >= 0 && index < metaVariables.size() ? metaVariables[index] : nullptr;
}

// --- Meta Data page ----------------------------------------------------------

void DlgStationFilter::prepareMetaDataPage()
{
    // The pages own deep copies, so edits leave the criteria untouched until writeMetaFilters().
    // Without criteria both lists start empty.
    if (criteria) {
        for (const RMetaVarRange *r : criteria->metaVarRanges())
            rangeFilters << new RMetaVarRange(*r);
        for (const RMetaVarWildcards *w : criteria->metaVarWildcards())
            wildcardFilters << new RMetaVarWildcards(*w);
    }
    connect(ui.relaxMVRange, &QPushButton::clicked, this, &DlgStationFilter::relaxMvRangeFilters);
    connect(ui.relaxMVRegExp, &QPushButton::clicked, this, &DlgStationFilter::relaxMvStringFilters);
    connectWildcardEdit(true);
    // Each list is built before its first row is selected, since the selection looks the row up in
    // the ids that the build fills. With no fitting variable the fields stay blank.
    updateNumericMvList();
    selectNumericMv(0);
    updateTextMvList();
    selectTextMv(0);
    ui.gbNumMV->setEnabled(!numericMvIds.isEmpty());
    ui.gbStringMV->setEnabled(!textMvIds.isEmpty());
}

// Clearing, filling or setting the combo emits currentIndexChanged and would re-enter
// selectNumericMv(), so code that changes the combo switches the slot off first. The unique
// connection keeps repeated calls with true from stacking up.
void DlgStationFilter::connectNumericCombo(bool on)
{
    if (on)
        connect(ui.cbNumMV, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &DlgStationFilter::selectNumericMv, Qt::UniqueConnection);
    else
        disconnect(ui.cbNumMV, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                   &DlgStationFilter::selectNumericMv);
}

void DlgStationFilter::connectTextCombo(bool on)
{
    if (on)
        connect(ui.cbStringMV, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &DlgStationFilter::selectTextMv, Qt::UniqueConnection);
    else
        disconnect(ui.cbStringMV, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                   &DlgStationFilter::selectTextMv);
}

void DlgStationFilter::connectWildcardEdit(bool on)
{
    if (on)
        connect(ui.leStringMV, &QLineEdit::textChanged, this,
                &DlgStationFilter::onMvStringFilterTextChanged, Qt::UniqueConnection);
    else
        disconnect(ui.leStringMV, &QLineEdit::textChanged, this,
                   &DlgStationFilter::onMvStringFilterTextChanged);
}

void DlgStationFilter::markMetaDataPage()
{
    markPage(MetaDataPage);
}

// Rebuilds the combo and numericMvIds in step, so that a combo row leads to an index in
// metaVariables: if only variables 1 and 3 are numeric, the ids are {1, 3} and row 1 means
// variable 3. The range fields end up blank.
void DlgStationFilter::updateNumericMvList()
{
    connectNumericCombo(false);
    numericMvIds.clear();
    ui.cbNumMV->clear();
    ui.rangeLower->clear();
    ui.rangeUpper->clear();
    for (int i = 0; i < metaVariables.size(); ++i) {
        const HUXVariable *v = metaVariables[i];
        if (!v || !isNumericMetaKind(v))
            continue;
        numericMvIds << i;
        ui.cbNumMV->addItem(comboRowText(v, RStationFilter::findMetaVarRange(i, rangeFilters) >= 0));
    }
    if (!numericMvIds.isEmpty())
        ui.tlNumMV->setText(countOfTotalText(rangeFilters.size(), numericMvIds.size(),
                                             QStringLiteral("variable(s) range filtering")));
    ui.relaxMVRange->setEnabled(!rangeFilters.isEmpty());
    markMetaDataPage();
    connectNumericCombo(true);
}

void DlgStationFilter::updateTextMvList()
{
    // The edit's slot is silenced along with the combo's, so that clearing the field isn't taken
    // for typing by the user.
    connectTextCombo(false);
    connectWildcardEdit(false);
    textMvIds.clear();
    ui.cbStringMV->clear();
    ui.leStringMV->clear();
    for (int i = 0; i < metaVariables.size(); ++i) {
        const HUXVariable *v = metaVariables[i];
        if (!v || !isTextMetaKind(v))
            continue;
        textMvIds << i;
        ui.cbStringMV->addItem(
            comboRowText(v, RStationFilter::findMetaVarWildcards(i, wildcardFilters) >= 0));
    }
    if (!textMvIds.isEmpty())
        ui.tlStringMV->setText(countOfTotalText(wildcardFilters.size(), textMvIds.size(),
                                                QStringLiteral("variable(s) wildcard filtering")));
    ui.relaxMVRegExp->setEnabled(!wildcardFilters.isEmpty());
    markMetaDataPage();
    connectWildcardEdit(true);
    connectTextCombo(true);
}

// Leaving a row is what commits it: the old row's fields go into rangeFilters, the marks are
// rebuilt if that changed something, and only then is the new row shown. Selecting the current row
// again commits nothing.
void DlgStationFilter::selectNumericMv(int row)
{
    if (row != currentNumericRow) {
        if (currentNumericRow >= 0 && currentNumericRow < numericMvIds.size()) {
            const int index = numericMvIds[currentNumericRow];
            // Both bounds must be read before updateNumericMvList() runs, as it clears the fields.
            const double minimum = metaNumberOr(ui.rangeLower, -MetaOpen);
            const double maximum = metaNumberOr(ui.rangeUpper, MetaOpen);
            // Putting a range again moves it to the end: the list keeps the
            // filters in the order of their last commit.
            bool changed = false;
            // One limited side is enough for a filter: 10 and a blank field give 10 to 1e10. With
            // both sides open, as with two blank fields, the filter is removed.
            if (minimum > -MetaOpen || maximum < MetaOpen)
                changed = RStationFilter::setMetaVarRange(rangeFilters, collection, index,
                                                          minimum, maximum);
            else
                changed = RStationFilter::removeMetaVarRange(index, rangeFilters);
            if (changed)
                updateNumericMvList();
        }
        currentNumericRow = row;
        showNumericRange();
    }
    // A rebuild leaves the combo at its first row and its slot connected, so the row is set here
    // with the slot off again.
    connectNumericCombo(false);
    ui.cbNumMV->setCurrentIndex(row);
    connectNumericCombo(true);
}

// An open side stays blank, which metaNumberOr() reads back as open when the row is left.
void DlgStationFilter::showNumericRange()
{
    ui.rangeLower->clear();
    ui.rangeUpper->clear();
    if (currentNumericRow < 0 || currentNumericRow >= numericMvIds.size())
        return;
    const int index = numericMvIds[currentNumericRow];
    const int k = RStationFilter::findMetaVarRange(index, rangeFilters);
    const HUXVariable *v = metaVariableAt(index);
    if (k < 0 || !v)
        return;
    // The digits serve as the count of decimals and are held to 0 to 17: -1 gives 0, 20 gives 17.
    const int decimals = std::clamp(v->significantDigits(0), 0, 17);
    if (rangeFilters[k]->minimum > -MetaOpen)
        ui.rangeLower->setText(QString::number(rangeFilters[k]->minimum, 'f', decimals));
    if (rangeFilters[k]->maximum < MetaOpen)
        ui.rangeUpper->setText(QString::number(rangeFilters[k]->maximum, 'f', decimals));
}

// The result tells selectTextMv() whether the list needs a rebuild. Empty text removes the filter,
// and a row outside the list stores nothing.
bool DlgStationFilter::storeWildcardFilter(int row, const QString &text, bool caseSensitive)
{
    if (row < 0 || row >= textMvIds.size() || textMvIds[row] < 0)
        return false;
    const int index = textMvIds[row];
    if (text.isEmpty())
        return RStationFilter::removeMetaVarWildcards(index, wildcardFilters);
    const QStringList patterns = text.split(QLatin1String(RStationFilter::ListSeparator));
    return RStationFilter::setMetaVarWildcards(wildcardFilters, collection, index, patterns,
                                               caseSensitive);
}

// Works like selectNumericMv(): the pattern of the row being left is stored first, then the new
// row's pattern is shown.
void DlgStationFilter::selectTextMv(int row)
{
    if (row != currentTextRow) {
        if (currentTextRow >= 0
            && storeWildcardFilter(currentTextRow, ui.leStringMV->text().trimmed(),
                                   ui.cbCase->isChecked()))
            updateTextMvList();
        // Set before the field changes, because the text slot finds its variable through
        // currentTextRow.
        currentTextRow = row;
        ui.leStringMV->clear();
        if (row >= 0 && row < textMvIds.size()) {
            const int k = RStationFilter::findMetaVarWildcards(textMvIds[row], wildcardFilters);
            if (k >= 0) {
                ui.leStringMV->setText(
                    wildcardFilters[k]->patterns.join(QLatin1String(RStationFilter::ListSeparator)));
                // Must follow setText(): the text slot sets the box by its own rule, so a stored
                // pattern without wildcards that ignores case would show as case sensitive if the
                // box were set first.
                ui.cbCase->setChecked(wildcardFilters[k]->caseSensitive == 1);
            }
        }
    }
    connectTextCombo(false);
    ui.cbStringMV->setCurrentIndex(row);
    connectTextCombo(true);
}

// Presets the case box with each edit: checked for plain text, unchecked for a wildcard pattern or
// an empty field. The user can still change the box until the next edit presets it again.
void DlgStationFilter::onMvStringFilterTextChanged(const QString &text)
{
    if (currentTextRow < 0 || currentTextRow >= textMvIds.size())
        return;
    ui.tlMvStrWarning->clear();
    const bool wildcards = RStationFilter::hasWildcardCharacters(text);
    ui.cbCase->setChecked(!text.isEmpty() && !wildcards);
    const HUXVariable *v = metaVariableAt(textMvIds[currentTextRow]);
    // Only plain text for an indexed variable is looked up in the string pool. A text that isn't
    // found raises a warning but can still be stored as a filter.
    if (text.isEmpty() || wildcards || !v || v->valueType() != HUXValueTypes::INDEXED_TEXT)
        return;
    if (collection && collection->poolStringId(text) == -1)
        ui.tlMvStrWarning->setText(QStringLiteral("'%1' not found.").arg(text));
}

// The rebuild also blanks the range fields, so bounds typed before aren't committed again at the
// next row change.
void DlgStationFilter::relaxMvRangeFilters()
{
    qDeleteAll(rangeFilters);
    rangeFilters.clear();
    updateNumericMvList();
}

void DlgStationFilter::relaxMvStringFilters()
{
    qDeleteAll(wildcardFilters);
    wildcardFilters.clear();
    updateTextMvList();
}

// Rewrites each list in the criteria that differs from its working copy and returns how many were
// written. Text still in the fields counts only once selectNumericMv() or selectTextMv() has
// committed it.
int DlgStationFilter::writeMetaFilters()
{
    if (!criteria)
        return 0;
    int changes = 0;
    const QList<RMetaVarRange *> &ranges = criteria->metaVarRanges();
    // The sizes are compared first because std::equal() takes its length from the first list
    // alone. The comparison goes in list order, so the same ranges in another order count as a
    // change.
    const bool rangesDiffer =
        ranges.size() != rangeFilters.size()
        || !std::equal(ranges.begin(), ranges.end(), rangeFilters.begin(),
                       [](const RMetaVarRange *a, const RMetaVarRange *b) {
                           return a->metaIndex == b->metaIndex && a->minimum == b->minimum
                                  && a->maximum == b->maximum;
                       });
    if (rangesDiffer) {
        ++changes;
        criteria->clearMetaVarRanges();
        for (const RMetaVarRange *r : rangeFilters)
            criteria->setMetaVarRange(r->metaIndex, r->minimum, r->maximum);
    }
    const QList<RMetaVarWildcards *> &wildcards = criteria->metaVarWildcards();
    const bool wildcardsDiffer =
        wildcards.size() != wildcardFilters.size()
        || !std::equal(wildcards.begin(), wildcards.end(), wildcardFilters.begin(),
                       [](const RMetaVarWildcards *a, const RMetaVarWildcards *b) {
                           return *a == *b;
                       });
    if (wildcardsDiffer) {
        ++changes;
        criteria->clearMetaVarWildcards();
        for (const RMetaVarWildcards *w : wildcardFilters)
            criteria->setMetaVarWildcards(w->metaIndex, w->patterns, w->caseSensitive == 1);
    }
    return changes;
}

// --- Availability page -------------------------------------------------------

void DlgStationFilter::prepareAvailabilityPage()
{
    connect(ui.relaxAvail, &QPushButton::clicked, this, &DlgStationFilter::relaxAvailability);
    connect(ui.searchBox, &RSearchBox::searchTextChanged, this,
            &DlgStationFilter::performAvailabilitySearch);
    connect(ui.searchBox, &RSearchBox::nextMatchClicked, this,
            &DlgStationFilter::findNextAvailabilityMatch);
    connect(ui.searchBox, &RSearchBox::previousMatchClicked, this,
            &DlgStationFilter::findPreviousAvailabilityMatch);
    if (criteria) {
        useOrLogic = criteria->orLogic();
        requiredRows = criteria->requiredVars();
    }
    (useOrLogic ? ui.rbOR : ui.rbAND)->setChecked(true);
    // The rows must exist before they can be marked. updateAvailabilityList() raises
    // requiredTouched, which is lowered again below so that opening the dialog isn't taken for an
    // edit.
    fillRequiredVarList();
    updateAvailabilityList();
    requiredTouched = false;
    // Requirements held as an expression can't be edited as a list, so the page is disabled then;
    // writeRequiredVars() leaves them alone as well.
    const bool expression = criteria && !criteria->requiredVarExpression().isEmpty();
    ui.SelCritAvailability->setEnabled(collection && collection->formatCode() >= 100 && !expression);
}

// Adds a row even for a null variable, so that the row number equals the variable index in
// requiredRows. The first of the two leading spaces is the place of the mark.
void DlgStationFilter::fillRequiredVarList()
{
    ui.requiredVarList->clear();
    const int n = collection ? collection->variableCount() : 0;
    for (int i = 0; i < n; ++i) {
        const HUXVariable *v = collection->variable(i);
        ui.requiredVarList->addItem(
            QStringLiteral("  %1").arg(v ? v->displayLabel(false, true) : QString()));
    }
}

// Brings marks, selection and count in line with requiredRows. The mark replaces the first
// character, so the text doesn't grow with repeated calls.
void DlgStationFilter::updateAvailabilityList()
{
    int required = 0;
    for (int row = 0; row < ui.requiredVarList->count(); ++row) {
        QListWidgetItem *item = ui.requiredVarList->item(row);
        const bool on = requiredRows.contains(row);
        QString text = item->text();
        if (text.isEmpty())
            text = QStringLiteral(" ");
        text[0] = on ? QLatin1Char('*') : QLatin1Char(' ');
        item->setText(text);
        item->setSelected(on);
        required += on ? 1 : 0;
    }
    ui.textLabel1->setText(countOfTotalText(required, ui.requiredVarList->count(),
                                            QStringLiteral("variables selected")));
    ui.relaxAvail->setEnabled(required > 0);
    requiredTouched = true;
    markPage(AvailabilityPage);
}

// Takes the whole selection, not the pressed item, because one press can change many rows of an
// extended selection.
void DlgStationFilter::onRequiredVarPressed(QListWidgetItem *item)
{
    (void)item;
    requiredRows.clear();
    for (int row = 0; row < ui.requiredVarList->count(); ++row)
        if (ui.requiredVarList->item(row)->isSelected())
            requiredRows << row;
    updateAvailabilityList();
}

void DlgStationFilter::relaxAvailability()
{
    requiredRows.clear();
    updateAvailabilityList();
}

// The row text includes the mark, so a search for * finds the required rows. An empty search has
// no matches.
void DlgStationFilter::performAvailabilitySearch(const QString &searchString)
{
    searchMatches.clear();
    currentMatch = -1;
    if (searchString.isEmpty()) {
        updateAvailabilityList();
    } else {
        for (int row = 0; row < ui.requiredVarList->count(); ++row)
            if (ui.requiredVarList->item(row)->text().contains(searchString, Qt::CaseInsensitive))
                searchMatches << row;
    }
    ui.searchBox->setMatchCount(searchMatches.size());
    if (!searchMatches.isEmpty()) {
        currentMatch = 0;
        showMatch();
    }
}

void DlgStationFilter::showMatch()
{
    const int row = searchMatches.value(currentMatch, -1);
    if (row < 0)
        return;
    // The current row moves without touching the selection, which holds
    // the required variables.
    ui.requiredVarList->setCurrentRow(row, QItemSelectionModel::NoUpdate);
    ui.requiredVarList->scrollToItem(ui.requiredVarList->item(row));
}

void DlgStationFilter::findNextAvailabilityMatch()
{
    if (searchMatches.isEmpty())
        return;
    currentMatch = (currentMatch + 1) % searchMatches.size();
    showMatch();
}

void DlgStationFilter::findPreviousAvailabilityMatch()
{
    if (searchMatches.isEmpty())
        return;
    // The size is added because % keeps the sign in C++: from match 0 of 3, (0 - 1 + 3) % 3 gives
    // 2, whereas -1 % 3 would give -1.
    currentMatch = (currentMatch - 1 + searchMatches.size()) % searchMatches.size();
    showMatch();
}

// Returns 0 if nothing is written, otherwise 1 for the rewrite plus 1 if setRequiredVars() returns
// true. The selection in the list decides, not requiredRows.
int DlgStationFilter::writeRequiredVars()
{
    if (!criteria || !criteria->requiredVarExpression().isEmpty())
        return 0;
    const bool orLogic = ui.rbOR->isChecked();
    if (!requiredTouched && orLogic == useOrLogic)
        return 0;
    // A list refreshed after opening rewrites the required variables and
    // counts as a change, whatever the final selection is.
    useOrLogic = orLogic;
    criteria->clearRequiredVars();
    int changes = 1;
    QList<int> selected;
    // Keeps the row numbers within the collection's variables; without a collection the selection
    // handed over is empty.
    const int n = std::min(ui.requiredVarList->count(), collection ? collection->variableCount() : 0);
    for (int row = 0; row < n; ++row)
        if (ui.requiredVarList->item(row)->isSelected())
            selected << row;
    if (criteria->setRequiredVars(selected, orLogic))
        ++changes;
    return changes;
}
