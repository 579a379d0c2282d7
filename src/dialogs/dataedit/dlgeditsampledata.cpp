/*
 * Copies one sample of a station into per-variable arrays, lets the buttons change those copies
 * and, on OK, hands the changed rows back to the station. Row i of the model, entry i of each
 * array and variable i of the collection belong together, so none of them may be reordered alone.
 * An edit takes the current row, asks the user, updates the copies, marks the row, records an
 * action with its detail and refills the table. Storing and writing come before logging, and a
 * failure there leaves copies and records in place. Searching moves the current row, and with it
 * the target of the edit buttons.
 */
#include "dlgeditsampledata.h"

#include "collectionformats.h"
#include "dataeditsupport.h"
#include "dlgselectitem.h"
#include "huxerror.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "rsearchbox.h"
#include "rstation.h"
#include "rview.h"
#include "scales.h"
#include "widgetfillers.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace dataedit;

namespace {

// Label, value, error value and flag, in this order. fillTable() addresses columns 1 to 3 by
// number, so a new column has to be added there too.
constexpr int SampleDataColumns = 4;

} // namespace

// The arrays get one entry per variable even when the sample index is unusable, so row indices
// stay valid in them and the table can still be shown.
DlgEditSampleData::DlgEditSampleData(QWidget *parent, RStation *station, RCollection *collection, RView *view)
    : RDialog(parent), m_station(station), m_collection(collection), m_view(view)
{
    // This has to come first, because the model, the visibility settings and the connections below
    // all need the widgets it creates.
    buildForm();
    // Without a view both indices become -1. The range test then finds no sample, and accept()
    // later closes the dialog as a cancel.
    m_stationIndex = view ? view->currentStation() : -1;
    m_sample = view ? view->currentSample() : -1;
    const int samples = station ? station->sampleCount() : 0;
    // Without a sample of the station there is nothing to read or store.
    const bool inside = station && m_sample >= 0 && m_sample < samples;
    m_variableCount = collection ? collection->variableCount() : 0;
    m_primaryIndex = collection ? collection->primaryVarIndex() : 0;
    HUXVariable *primary = collection ? collection->primaryVariable() : nullptr;
    m_primaryLabel = displayLabel(primary);
    m_primaryDigits = primary ? primary->significantDigits(0) : 0;
    setWindowTitle(tr("Edit Sample Data - %1 / %2").arg(m_sample + 1).arg(samples));

    const int n = m_variableCount;
    // A variable for which the station returns no array keeps the missing value rather than a zero
    // that would look like data.
    m_values.fill(HUX::MissingValue, n);
    m_errors.fill(HUX::MissingValue, n);
    m_flags.fill(0, n);
    m_changed.fill(0, n);
    m_errorChanged.fill(0, n);
    m_hadErrors.fill(0, n);
    m_model = new QStandardItemModel(n, SampleDataColumns, this);
    m_model->setHorizontalHeaderLabels({tr("Variable"), tr("Value"), tr("Error Value"), tr("QF")});
    for (int i = 0; i < n; ++i) {
        HUXVariable *v = collection->variable(i);
        // The empty text is appended before the null check, so that m_texts stays aligned with the
        // variable index after a null variable.
        m_texts << QString();
        if (!v)
            continue;
        if (v->isNumeric()) {
            if (const double *p = inside ? station->varValues(v, false) : nullptr)
                m_values[i] = p[m_sample];
            // m_hadErrors remembers that the station had an error array for this variable.
            // storeAndWrite() uses it to avoid adding error values to a variable that had none and
            // got none.
            if (const double *e = inside ? station->errorValues(v) : nullptr) {
                m_errors[i] = e[m_sample];
                m_hadErrors[i] = 1;
            }
        } else if (inside) {
            m_texts[i] = station->valueText(v, m_sample, nullptr, false, -1);
        }
        const quint8 *f = inside ? station->qualityFlags(v) : nullptr;
        // Without stored flags the variable derives one from a number: a numeric variable passes
        // its value, an empty text passes the missing value still held in m_values, and a filled
        // text passes 0.0 because it has no number of its own.
        m_flags[i] = f ? f[m_sample]
                       : static_cast<quint8>(v->qualityFlagForValue(v->isNumeric() || m_texts.at(i).isEmpty()
                                                                        ? m_values.at(i)
                                                                        : 0.0));
        // Rows of null variables never get items, which is why fillTable() and performSearch()
        // test for a null item.
        auto *item = new QStandardItem(displayLabel(v));
        item->setEditable(false);
        m_model->setItem(i, 0, item);
        for (int c = 1; c < SampleDataColumns; ++c) {
            auto *cell = new QStandardItem;
            cell->setEditable(false);
            m_model->setItem(i, c, cell);
        }
    }
    tbl->setModel(m_model);
    tbl->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    tbl->horizontalHeader()->setHighlightSections(false);
    tbl->verticalHeader()->setHighlightSections(false);
    tbl->horizontalHeader()->setMinimumSectionSize(0);
    tbl->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbl->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbl->setWordWrap(false);
    scaleTableRowHeights(tbl, 75);

    // The collection's format decides whether error values can be edited. When it does not keep
    // them, both buttons are hidden and storeAndWrite() leaves error values alone.
    m_errorsEditable = collection && describeCollectionFormat(collection->formatCode()).has(CollectionFormat::ErrorValues);
    cerrButton->setVisible(m_errorsEditable);
    delErrButton->setVisible(m_errorsEditable);
    fillTable();
    updateEditControls();
    setHelpButton(helpButton, QStringLiteral("IDH_EditData"));

    connect(searchBox, &RSearchBox::searchTextChanged, this, &DlgEditSampleData::performSearch);
    connect(searchBox, &RSearchBox::nextMatchClicked, this, &DlgEditSampleData::findNextMatch);
    connect(searchBox, &RSearchBox::previousMatchClicked, this, &DlgEditSampleData::findPreviousMatch);
    connect(cvalButton, &QPushButton::clicked, this, &DlgEditSampleData::valChange);
    connect(cerrButton, &QPushButton::clicked, this, &DlgEditSampleData::errorValChange);
    connect(deleteButton, &QPushButton::clicked, this, &DlgEditSampleData::processDelete);
    connect(delErrButton, &QPushButton::clicked, this, &DlgEditSampleData::processErrorDelete);
    connect(cqfButton, &QPushButton::clicked, this, &DlgEditSampleData::qfChange);
    connect(okButton, &QPushButton::clicked, this, &DlgEditSampleData::accept);
    connect(cancelButton, &QPushButton::clicked, this, &DlgEditSampleData::reject);
    // These two connections must follow setModel(), which gives the view a new selection model; a
    // connection to an earlier one would not see the changes.
    connect(tbl->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DlgEditSampleData::updateEditControls);
    // The current index can move without a change of selection, and currentRow() reads the current
    // index, so both signals are needed.
    connect(tbl->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &DlgEditSampleData::updateEditControls);
}

DlgEditSampleData::~DlgEditSampleData() = default;

void DlgEditSampleData::buildForm()
{
    setObjectName(QStringLiteral("DlgEditSampleData"));
    resize(600, 560);
    auto *group = new QGroupBox(tr("Data"), this);
    group->setObjectName(QStringLiteral("groupBox1"));
    searchBox = new RSearchBox(group);
    searchBox->setObjectName(QStringLiteral("searchBox"));
    tbl = new QTableView(group);
    tbl->setObjectName(QStringLiteral("tbl"));
    QFont font = tbl->font();
    font.setPointSize(8);
    tbl->setFont(font);
    auto *searchRow = new QHBoxLayout;
    searchRow->addStretch();
    searchRow->addWidget(searchBox);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(searchRow);
    groupLayout->addWidget(tbl);

    cvalButton = makeButton(this, "cvalButton", tr("Change Value"));
    cerrButton = makeButton(this, "cerrButton", tr("Change Error Value"));
    deleteButton = makeButton(this, "deleteButton", tr("Delete Value"));
    delErrButton = makeButton(this, "delErrButton", tr("Delete Error Value"));
    cqfButton = makeButton(this, "cqfButton", tr("Change Quality Flag"));
    QVBoxLayout *editColumn = makeEditColumn(cvalButton, cerrButton, deleteButton, delErrButton, cqfButton);
    auto *top = new QHBoxLayout;
    top->addWidget(group);
    top->addLayout(editColumn);

    const ClosingButtons closing = makeClosingButtons(this, "helpButton", "okButton", "cancelButton");
    helpButton = closing.help;
    okButton = closing.ok;
    cancelButton = closing.cancel;
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(closing.line);
    layout->addLayout(closing.row);
}

// Returns null when no child button has that object name.
QPushButton *DlgEditSampleData::button(const char *name) const
{
    return findChild<QPushButton *>(QLatin1String(name));
}

// A null variable counts as not numeric, so valueText() falls back to its empty text entry.
bool DlgEditSampleData::isNumeric(int row) const
{
    const HUXVariable *v = m_collection ? m_collection->variable(row) : nullptr;
    return v && v->isNumeric();
}

QString DlgEditSampleData::valueText(int row) const
{
    return isNumeric(row) ? generalText(m_values.at(row)) : m_texts.at(row);
}

// Formats the primary variable's value with its own number of decimals, for example 12.34 as
// "12.3" with one digit; a negative count is taken as 0. It reads the working copy, so an edited
// primary value appears in later prompts. value() returns the missing value when the index is out
// of range.
QString DlgEditSampleData::primaryFixed() const
{
    const double p = m_values.value(m_primaryIndex, HUX::MissingValue);
    return QString::number(p, 'f', qMax(0, m_primaryDigits));
}

// The general number format of the same value, used in the details of deletions and flag changes,
// while changeRow() uses the fixed form.
QString DlgEditSampleData::primaryGeneral() const
{
    return generalNumber(m_values.value(m_primaryIndex, HUX::MissingValue));
}

// Gives -1 when there is no current cell. Each edit slot tests for that before it indexes the
// arrays.
int DlgEditSampleData::currentRow() const
{
    const QModelIndex current = tbl->selectionModel()->currentIndex();
    return current.isValid() && current.row() < m_variableCount ? current.row() : -1;
}

// Rewrites the cells from the arrays after each edit. The table is display only, so nothing is
// ever read back from it except by the search.
void DlgEditSampleData::fillTable()
{
    for (int i = 0; i < m_variableCount; ++i) {
        if (!m_model->item(i, 1))
            continue;
        m_model->item(i, 1)->setText(valueText(i));
        m_model->item(i, 2)->setText(HUX::isMissing(m_errors.at(i)) ? QString() : generalNumber(m_errors.at(i)));
        m_model->item(i, 3)->setText(flagText(m_flags.at(i)));
    }
}

// Both lists grow together: entry k of m_details describes entry k of m_actions. accept() also
// takes an empty m_actions as the sign that nothing was edited.
void DlgEditSampleData::record(const char *action, const QString &detail)
{
    m_actions << QLatin1String(action);
    m_details << detail;
}

void DlgEditSampleData::updateEditControls()
{
    const int r = currentRow();
    const bool valid = r >= 0;
    cvalButton->setEnabled(valid);
    deleteButton->setEnabled(valid);
    cqfButton->setEnabled(valid);
    // An error value belongs to a number, so a text variable or a missing value disables both
    // error buttons.
    const bool errors = valid && m_errorsEditable && isNumeric(r) && !HUX::isMissing(m_values.at(r));
    cerrButton->setEnabled(errors);
    delErrButton->setEnabled(errors);
}

void DlgEditSampleData::valChange()
{
    changeRow(false);
}

// The numeric test matters here: for a text variable changeRow(true) would take the text branch
// and overwrite the value itself.
void DlgEditSampleData::errorValChange()
{
    const int r = currentRow();
    if (r >= 0 && isNumeric(r))
        changeRow(true);
}

// Shared by value and error edits. Cancelling, an unreadable number or an unchanged answer returns
// before anything is marked or recorded.
void DlgEditSampleData::changeRow(bool error)
{
    const int r = currentRow();
    if (r < 0)
        return;
    HUXVariable *v = m_collection->variable(r);
    const bool numeric = isNumeric(r);
    // The old text is taken before the copy is overwritten, because the history detail needs both
    // old and new.
    const QString oldText = error ? generalText(m_errors.at(r)) : valueText(r);
    const QString label = displayLabel(v);
    const QString primary = primaryFixed();
    const QString prompt = QStringLiteral("%1 @ %2 = %3:\t\t\t").arg(label, m_primaryLabel, primary);
    bool ok = false;
    const QString answer = QInputDialog::getText(this, error ? tr("Enter new error value") : tr("Enter new data value"),
                                                 prompt, QLineEdit::Normal, oldText, &ok);
    if (!ok)
        return;
    if (numeric) {
        bool isNumber = false;
        const double value = answer.trimmed().toDouble(&isNumber);
        // The reference selects the array once, so the comparison and the assignment below cannot
        // refer to different ones.
        double &slot = error ? m_errors[r] : m_values[r];
        if (!isNumber || !differsRelative(value, slot, 1e-9))
            return;
        slot = value;
    } else {
        if (answer == m_texts.at(r))
            return;
        m_texts[r] = answer;
    }
    // Set for error edits as well, because storeAndWrite() skips rows without this mark and would
    // not get as far as m_errorChanged.
    m_changed[r] = 1;
    // A new value gets the variable's default flag, since the old flag judged the old value. A new
    // error value leaves the flag as it is.
    if (error)
        m_errorChanged[r] = 1;
    else
        m_flags[r] = static_cast<quint8>(v->defaultQualityFlag());
    // A detail reads like "Salinity @ Depth = {10.0:34.5} -> 34.7". Passing all strings to one
    // arg() call fills the places in a single pass, so a text value that contains "%2" is kept
    // literally.
    record(error ? EditErrorDataAction : EditDataAction,
           QStringLiteral("%1 @ %2 = {%3:%4} -> %5").arg(label, m_primaryLabel, primary, oldText, answer));
    fillTable();
}

void DlgEditSampleData::processDelete()
{
    const int r = currentRow();
    if (r < 0)
        return;
    HUXVariable *v = m_collection->variable(r);
    const QString label = displayLabel(v);
    if (QMessageBox::question(this, windowTitle(), tr("Really want to delete %1 value?").arg(label),
                              QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // Read before the copy is cleared, otherwise the history would lose the deleted value.
    const QString oldText = valueText(r);
    if (isNumeric(r))
        m_values[r] = HUX::MissingValue;
    else
        m_texts[r].clear();
    // The flag changes together with the value, so that the sample is stored with the scheme's
    // code for missing data.
    m_flags[r] = static_cast<quint8>(v->missingValueQualityFlag());
    m_changed[r] = 1;
    record(DeleteDataAction, QStringLiteral("%1 @ %2 = {%3:%4}").arg(label, m_primaryLabel, primaryGeneral(), oldText));
    fillTable();
}

// Only the error value becomes missing; the value and its flag are kept. Both marks are needed for
// storeAndWrite() to pass the missing error value on, even when the station had no error array.
void DlgEditSampleData::processErrorDelete()
{
    const int r = currentRow();
    if (r < 0 || !isNumeric(r))
        return;
    const QString label = displayLabel(m_collection->variable(r));
    if (QMessageBox::question(this, windowTitle(), tr("Really want to delete %1 error value?").arg(label),
                              QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    const QString oldText = generalText(m_errors.at(r));
    m_errors[r] = HUX::MissingValue;
    m_changed[r] = 1;
    m_errorChanged[r] = 1;
    record(DeleteErrorDataAction,
           QStringLiteral("%1 @ %2 = {%3:%4}").arg(label, m_primaryLabel, primaryGeneral(), oldText));
    fillTable();
}

void DlgEditSampleData::qfChange()
{
    const int r = currentRow();
    if (r < 0)
        return;
    HUXVariable *v = m_collection->variable(r);
    // Without a flag scheme there are no codes to choose from, so the slot ends silently.
    const HUXQualityFlagSet *scheme = v ? v->qualityFlagSet() : nullptr;
    if (!scheme)
        return;
    // The index goes into the dialog as the position of the current flag and comes out as the
    // chosen one. It is a position in the scheme's list, not the stored code, hence flagCode()
    // below.
    int index = scheme->flagIndex(static_cast<char>(m_flags.at(r)));
    {
        DlgSelectItem dialog(this, tr("Edit Quality Flag"), tr("Select new quality flag"), scheme->flagDescriptions(),
                             &index, 440, 520);
        if (dialog.exec() != QDialog::Accepted || index < 0)
            return;
    }
    const quint8 code = static_cast<quint8>(scheme->flagCode(index));
    // Recorded before m_flags is overwritten, because the detail quotes the old flag from there.
    record(EditFlagsAction, QStringLiteral("%1 @ %2 = {%3:%4} -> %5")
                                .arg(displayLabel(v), m_primaryLabel, primaryGeneral(), flagText(m_flags.at(r)),
                                     flagText(code)));
    m_flags[r] = code;
    m_changed[r] = 1;
    fillTable();
}

// Collects the matching rows in table order, ignoring case, and selects the first. The two match
// lists run in parallel, giving row and column of each hit.
void DlgEditSampleData::performSearch(const QString &searchString)
{
    m_matchRows.clear();
    m_matchColumns.clear();
    m_currentMatch = -1;
    if (!searchString.isEmpty()) {
        for (int r = 0; r < m_model->rowCount(); ++r) {
            for (int c = 0; c < SampleDataColumns; ++c) {
                const QStandardItem *item = m_model->item(r, c);
                if (item && item->text().contains(searchString, Qt::CaseInsensitive)) {
                    m_matchRows << r;
                    m_matchColumns << c;
                    // One hit per row is enough, since whole rows are selected: a text found in
                    // both the label and the value counts once.
                    break;
                }
            }
        }
    } else {
        // An emptied search field returns the selection to the first row, if there is one.
        tbl->clearSelection();
        if (m_model->rowCount() > 0)
            tbl->selectionModel()->setCurrentIndex(m_model->index(0, 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Reported for zero hits as well, so the search box does not keep the count of the previous
    // search.
    searchBox->setMatchCount(m_matchRows.size());
    if (!m_matchRows.isEmpty()) {
        m_currentMatch = 0;
        selectMatch(m_matchRows.at(0), m_matchColumns.at(0));
    }
}

void DlgEditSampleData::findNextMatch()
{
    if (m_matchRows.isEmpty())
        return;
    // Wraps at the end: with three matches, index 2 goes to 3 % 3 = 0. The empty test above also
    // prevents a division by zero.
    m_currentMatch = (m_currentMatch + 1) % m_matchRows.size();
    selectMatch(m_matchRows.at(m_currentMatch), m_matchColumns.at(m_currentMatch));
}

void DlgEditSampleData::findPreviousMatch()
{
    if (m_matchRows.isEmpty())
        return;
    // Wraps at the start: with three matches, index 0 goes to 2.
    m_currentMatch = m_currentMatch <= 0 ? m_matchRows.size() - 1 : m_currentMatch - 1;
    selectMatch(m_matchRows.at(m_currentMatch), m_matchColumns.at(m_currentMatch));
}

// The column decides only which cell becomes current; the Rows flag extends the selection to the
// whole row.
void DlgEditSampleData::selectMatch(int row, int column)
{
    tbl->clearSelection();
    if (row >= 0)
        tbl->selectionModel()->setCurrentIndex(m_model->index(row, column),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Puts the marked rows into the station in variable order and stops at the first status that is
// not NoErr. The result tells accept() whether it may log and close.
bool DlgEditSampleData::storeAndWrite()
{
    HUX::Status status = HUX::NoErr;
    for (int i = 0; i < m_variableCount && status == HUX::NoErr; ++i) {
        if (!m_changed.at(i))
            continue;
        HUXVariable *v = m_collection->variable(i);
        if (isNumeric(i)) {
            status = m_station->setValue(v, m_sample, m_values.at(i), m_flags.at(i));
            // Error values only where the format keeps them and the
            // variable had them or they were edited.
            if (status == HUX::NoErr && m_errorsEditable && (m_hadErrors.at(i) || m_errorChanged.at(i)))
                status = m_station->setErrorValue(v, m_sample, m_errors.at(i));
        } else {
            status = m_station->setTextValue(v, m_sample, m_texts.at(i), m_flags.at(i), false);
        }
    }
    // The loop's status is handed over even when a store failed, so success and failure end in the
    // same call.
    return writeOrRestore(this, m_station, m_stationIndex, status,
                          tr("The sample could not be stored; the edits are kept."));
}

void DlgEditSampleData::accept()
{
    // Nothing edited, or no usable sample: the dialog closes as cancelled, without writing or
    // logging.
    if (m_actions.isEmpty() || !m_station || !m_collection || m_sample < 0
        || m_sample >= m_station->sampleCount()) {
        reject();
        return;
    }
    // The arrays, marks and records are untouched here, so OK can be pressed again after a
    // failure.
    if (!storeAndWrite())
        return;
    // Logged only after the write succeeded, so the history does not report a change that was not
    // written.
    logEdits(m_collection, m_station, m_actions, m_details);
    RDialog::accept();
}

// Called from both the resize and the show handler; whether error values are editable influences
// the widths.
void DlgEditSampleData::adjustColumnWidths()
{
    setValueColumnWidths(tbl, m_errorsEditable);
}

void DlgEditSampleData::resizeEvent(QResizeEvent *event)
{
    RDialog::resizeEvent(event);
    adjustColumnWidths();
}

void DlgEditSampleData::showEvent(QShowEvent *event)
{
    RDialog::showEvent(event);
    adjustColumnWidths();
}
