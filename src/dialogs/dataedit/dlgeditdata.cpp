/*
 * Edits one variable of one station in a table of four columns: primary value, value, error value
 * and quality flag. The constructor copies the station's arrays, and the table model reads its
 * cells from these copies through a callback, so an edit changes a copy, calls record() and then
 * repaints with fillTable(). getTableSelections() turns the table's selection into the counts and
 * the current row that the edit methods start from, so it runs after a selection change and again
 * after an edit. accept() takes the recorded actions as the sign that something changed; it stores
 * and writes first and logs last.
 */
#include "dlgeditdata.h"

#include "collectionformats.h"
#include "dataeditsupport.h"
#include "dlgselectitem.h"
#include "huxerror.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "rcanvas.h"
#include "rcollection.h"
#include "rstation.h"
#include "rview.h"
#include "rviewhost.h"
#include "scales.h"
#include "textutils.h"
#include "typedvalues.h"

#include <QAbstractTableModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>

using namespace dataedit;

namespace {

constexpr int Columns = 4;
// One bit per column, 15 for four columns; selectedRows() compares its collected bits with this
// mask.
constexpr int AllColumns = (1 << Columns) - 1;

// The cells of the table, made from the dialog's working copies when they
// are shown; a station of 100,000 samples costs no item per cell.
class SampleTableModel : public QAbstractTableModel
{
public:
    using CellText = std::function<QString(int row, int column)>;

    SampleTableModel(QObject *parent, int rows, QStringList headers, CellText cell)
        : QAbstractTableModel(parent), m_rows(rows), m_headers(std::move(headers)), m_cell(std::move(cell))
    {
    }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // Cells have no children in a flat table, so a valid parent has no rows.
        return parent.isValid() ? 0 : m_rows;
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : Columns;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only the display text is answered; alignment, font and colours stay with the view's
        // defaults.
        if (role != Qt::DisplayRole || !index.isValid())
            return QVariant();
        return m_cell(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // value() gives an empty string for a section past the list. Vertical headers fall through
        // to the base class, which numbers the rows from 1.
        if (role == Qt::DisplayRole && orientation == Qt::Horizontal)
            return m_headers.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }
    // Announces new texts, not a new shape: the row count is fixed at construction, so the working
    // copies must keep their length.
    void refresh()
    {
        // With no rows the lower corner would be row -1, so nothing is sent.
        if (m_rows > 0)
            emit dataChanged(index(0, 0), index(m_rows - 1, Columns - 1), {Qt::DisplayRole});
    }

private:
    int m_rows;
    QStringList m_headers;
    // Called whenever a cell is painted, with row and column inside the table; it reads the
    // dialog's copies, so the model holds no texts of its own.
    CellText m_cell;
};

} // namespace

// The order matters: the form comes first because later steps use its widgets, the flags and
// m_numeric come before copyStationValues(), the labels before the table headers, and the
// connections last.
DlgEditData::DlgEditData(QWidget *parent, RStation *station, RCollection *collection, RView *view)
    : RDialog(parent), m_station(station), m_collection(collection), m_view(view)
{
    buildForm();
    if (RViewHost *host = mainWindow())
        m_variable = collection ? collection->variable(host->currentVariable()) : nullptr;
    m_primary = collection ? collection->primaryVariable() : nullptr;
    m_stationIndex = view ? view->currentStation() : -1;
    m_startSample = view ? view->currentSample() : -1;
    m_sampleCount = station ? qMax(0, station->sampleCount()) : 0;
    // Without a variable the dialog counts as numeric, so that m_values and m_errors are filled
    // and the table has something to read.
    m_numeric = !m_variable || m_variable->isNumeric();
    if (m_variable) {
        m_missingFlag = static_cast<quint8>(m_variable->missingValueQualityFlag());
        m_defaultFlag = static_cast<quint8>(m_variable->defaultQualityFlag());
    }
    m_primaryDigits = m_primary ? m_primary->significantDigits(0) : 0;
    // Needs the sample count, m_numeric and the missing flag set above, since it sizes and fills
    // the copies with them.
    copyStationValues();

    // The raw labels go into the records of deletions and flag changes; the converted ones are for
    // the title, the headers and the prompts.
    m_rawLabel = rawLabel(m_variable);
    m_rawPrimaryLabel = rawLabel(m_primary);
    m_label = textCodesToUnicode(m_rawLabel);
    m_primaryLabel = textCodesToUnicode(m_rawPrimaryLabel);
    setWindowTitle(tr("Edit Data - ") + m_label);

    // The canvas keeps painting, so that the sample picked here shows there.
    resumeCanvasMarkers();
    if (RCanvas *canvas = view ? view->canvas() : nullptr)
        canvas->update();

    setUpSampleTable();
    const int n = m_sampleCount;
    // Must be settled before getTableSelections() below, which enables the two error buttons by
    // it.
    m_errorsEditable = m_variable && m_numeric && collection
                       && describeCollectionFormat(collection->formatCode()).has(CollectionFormat::ErrorValues);
    cerrButton->setVisible(m_errorsEditable);
    delErrButton->setVisible(m_errorsEditable);
    fillTable();
    // Called by hand because the start sample was selected before the selection signal was
    // connected.
    getTableSelections();
    // NoUpdate moves only the current cell, for the keyboard, and leaves the selected row as it
    // is.
    if (m_startSample >= 0 && m_startSample < n)
        m_selection->setCurrentIndex(m_model->index(m_startSample, 1), QItemSelectionModel::NoUpdate);
    setHelpButton(helpButton, QStringLiteral("IDH_EditData"));
    connectButtons();
}

// The working copies of the station's primary values, values, errors and
// flags, which the dialog edits until OK.
void DlgEditData::copyStationValues()
{
    const int n = m_sampleCount;
    // Each array is first filled to n entries and then overwritten if the station has data, so the
    // rows can be indexed even when the station returns null. The arrays behind the pointers must
    // hold at least n entries.
    m_primaryValues.fill(HUX::MissingValue, n);
    if (const double *p = m_station && m_primary ? m_station->varValues(m_primary, false) : nullptr)
        std::copy(p, p + n, m_primaryValues.begin());
    // Samples without stored flags start with the variable's missing value flag.
    m_flags.fill(m_missingFlag, n);
    if (const quint8 *f = m_station && m_variable ? m_station->qualityFlags(m_variable) : nullptr)
        std::copy(f, f + n, m_flags.begin());
    if (m_numeric) {
        m_values.fill(HUX::MissingValue, n);
        if (const double *v =
                m_station && m_variable ? m_station->varValues(m_variable, false) : nullptr)
            std::copy(v, v + n, m_values.begin());
        m_errors.fill(HUX::MissingValue, n);
        if (const double *e =
                m_station && m_variable ? m_station->errorValues(m_variable) : nullptr) {
            std::copy(e, e + n, m_errors.begin());
            // Remembered for storeAndWrite(), which otherwise stores error values only after an
            // edit of them.
            m_hadErrors = true;
        }
    } else {
        // Text variables fill only m_texts; m_values and m_errors stay empty, so code that indexes
        // those must check m_numeric first.
        m_texts.reserve(n);
        for (int i = 0; i < n; ++i)
            m_texts << m_station->valueText(m_variable, i, nullptr, false, -1);
    }
}

// The table of the samples on the working copies, the start sample
// selected.
void DlgEditData::setUpSampleTable()
{
    const int n = m_sampleCount;
    const QStringList headers = {m_primaryLabel, m_label, tr("Errors %1").arg(m_label), tr("QF")};
    // The column numbers here must match the order of the headers: 0 primary value, 1 value, 2
    // error value, 3 flag. Missing numbers show as empty cells. The callback reads the members at
    // each call, so an edit needs only a repaint.
    auto *model = new SampleTableModel(this, n, headers, [this](int row, int column) -> QString {
        switch (column) {
        case 0:
            return HUX::isMissing(m_primaryValues.at(row))
                       ? QString()
                       : generalNumber(roundDecimals(m_primaryValues.at(row), m_primaryDigits));
        case 1:
            return valueText(row);
        case 2:
            return m_numeric && !HUX::isMissing(m_errors.at(row)) ? generalNumber(m_errors.at(row)) : QString();
        default:
            return flagText(m_flags.at(row));
        }
    });
    m_model = model;
    tbl->setModel(m_model);
    m_selection = tbl->selectionModel();
    tbl->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    tbl->horizontalHeader()->setHighlightSections(false);
    tbl->verticalHeader()->setHighlightSections(false);
    tbl->horizontalHeader()->setMinimumSectionSize(0);
    // Cells are not edited in place; changes go through the buttons, which also record them.
    tbl->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbl->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbl->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Three quarters of the usual row height, as one default: setting the
    // rows one by one costs seconds on a long station.
    tbl->verticalHeader()->setMinimumSectionSize(1);
    // Integer arithmetic rounds down: a default of 30 gives 30 * 75 / 100 = 22. The lower bound of
    // 1 keeps rows from vanishing.
    tbl->verticalHeader()->setDefaultSectionSize(qMax(1, tbl->verticalHeader()->defaultSectionSize() * 75 / 100));
    tbl->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // m_startSample is -1 without a view, and then no row is selected at opening.
    if (m_startSample >= 0 && m_startSample < n)
        m_selection->select(m_model->index(m_startSample, 0),
                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Runs after the table is set up, because m_selection exists only once the view has its model.
void DlgEditData::connectButtons()
{
    connect(selectAllButton, &QPushButton::pressed, this, &DlgEditData::selectAll);
    connect(invertButton, &QPushButton::pressed, this, &DlgEditData::invertSelection);
    connect(cvalButton, &QPushButton::clicked, this, &DlgEditData::valChange);
    connect(cerrButton, &QPushButton::clicked, this, &DlgEditData::errorValChange);
    connect(deleteButton, &QPushButton::clicked, this, &DlgEditData::processDelete);
    connect(delErrButton, &QPushButton::clicked, this, &DlgEditData::processErrorDelete);
    connect(cqfButton, &QPushButton::clicked, this, &DlgEditData::qfChange);
    connect(okButton, &QPushButton::clicked, this, &DlgEditData::accept);
    connect(cancelButton, &QPushButton::clicked, this, &DlgEditData::reject);
    // selectAll() and invertSelection() take this same connection off and put it back, so a change
    // of its signal, slot or receiver must be made there too.
    connect(m_selection, &QItemSelectionModel::selectionChanged, this, &DlgEditData::getTableSelections);
}

DlgEditData::~DlgEditData() = default;

void DlgEditData::buildForm()
{
    setObjectName(QStringLiteral("DlgEditData"));
    resize(600, 560);
    auto *group = new QGroupBox(tr("Data"), this);
    group->setObjectName(QStringLiteral("groupBox1"));
    tbl = new QTableView(group);
    tbl->setObjectName(QStringLiteral("tbl"));
    QFont font = tbl->font();
    font.setPointSize(8);
    tbl->setFont(font);
    // Lets the Tab key leave the table for the next widget instead of walking through the cells.
    tbl->setTabKeyNavigation(false);
    textLabel1 = new QLabel(group);
    textLabel1->setObjectName(QStringLiteral("textLabel1"));
    selectAllButton = makeButton(group, "selectAllButton", tr("Select All"));
    invertButton = makeButton(group, "invertButton", tr("Invert Selection"));
    auto *selectionRow = new QHBoxLayout;
    selectionRow->addWidget(selectAllButton);
    selectionRow->addStretch();
    selectionRow->addWidget(invertButton);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(tbl);
    groupLayout->addWidget(textLabel1);
    groupLayout->addLayout(selectionRow);

    cvalButton = makeButton(this, "cvalButton", tr("Change Value"));
    cerrButton = makeButton(this, "cerrButton", tr("Change Error Value"));
    deleteButton = makeButton(this, "deleteButton", tr("Delete Value(s)"));
    delErrButton = makeButton(this, "delErrButton", tr("Delete Error Value(s)"));
    cqfButton = makeButton(this, "cqfButton", tr("Change Quality Flag(s)"));
    QVBoxLayout *editColumn = makeEditColumn(cvalButton, cerrButton, deleteButton, delErrButton, cqfButton);

    const ClosingButtons closing = makeClosingButtons(this, "helpButton", "okButton", "cancelButton");
    helpButton = closing.help;
    okButton = closing.ok;
    cancelButton = closing.cancel;

    auto *grid = new QGridLayout(this);
    grid->addWidget(group, 0, 0);
    grid->addLayout(editColumn, 0, 1);
    grid->addWidget(closing.line, 1, 0, 1, 2);
    grid->addLayout(closing.row, 2, 0, 1, 2);
}

// Looks the button up by the object name given in buildForm(); the result is null for a name that
// no button has.
QPushButton *DlgEditData::button(const char *name) const
{
    return findChild<QPushButton *>(QLatin1String(name));
}

QString DlgEditData::valueText(int row) const
{
    return m_numeric ? generalText(m_values.at(row)) : m_texts.at(row);
}

// An empty text counts as no value, just as the missing value does for numbers.
bool DlgEditData::hasValue(int row) const
{
    return m_numeric ? !HUX::isMissing(m_values.at(row)) : !m_texts.at(row).isEmpty();
}

QString DlgEditData::primaryGeneral(int row) const
{
    return generalNumber(m_primaryValues.at(row));
}

void DlgEditData::fillTable()
{
    // The cast holds because setUpSampleTable() is the only place that sets m_model, and it must
    // have run before.
    static_cast<SampleTableModel *>(m_model)->refresh();
}

// The two lists grow together: entry i of m_details belongs to entry i of m_actions. A first entry
// also makes accept() store the station.
void DlgEditData::record(const char *action, const QString &detail)
{
    m_actions << QLatin1String(action);
    m_details << detail;
}

QVector<int> DlgEditData::selectedRows() const
{
    // A row counts when all its cells are selected, whatever ranges hold them.
    QVector<quint8> columns(m_sampleCount, 0);
    // A selection may come as several ranges that split a row. A range over columns 0 and 1 gives
    // bits 3, another over 2 and 3 gives 12, and together they make 15, a full row; either one
    // alone does not count.
    const QItemSelection selection = m_selection->selection();
    for (const QItemSelectionRange &range : selection) {
        quint8 bits = 0;
        // The range is clipped to the table, so the shift and the index into columns stay in
        // bounds.
        for (int c = qMax(0, range.left()); c <= qMin(Columns - 1, range.right()); ++c)
            bits |= static_cast<quint8>(1u << c);
        for (int r = qMax(0, range.top()); r <= qMin(m_sampleCount - 1, range.bottom()); ++r)
            columns[r] |= bits;
    }
    QVector<int> rows;
    for (int r = 0; r < m_sampleCount; ++r)
        if (columns.at(r) == AllColumns)
            rows << r;
    return rows;
}

// Recomputes all selection state from scratch, since edits change the value and error counts
// without changing the selection.
void DlgEditData::getTableSelections()
{
    m_selectedCount = 0;
    m_selectedValueCount = 0;
    m_selectedErrorCount = 0;
    m_currentRow = -1;
    const QVector<int> rows = selectedRows();
    for (int r : rows) {
        ++m_selectedCount;
        // The current row is the first selected one, as the rows come in ascending order; it stays
        // -1 when none is selected.
        if (m_currentRow < 0)
            m_currentRow = r;
        if (hasValue(r))
            ++m_selectedValueCount;
        if (m_numeric && !HUX::isMissing(m_errors.at(r)))
            ++m_selectedErrorCount;
    }
    // Cells are selected but no complete row: the leftovers are cleared. Once the signal is
    // connected, this calls the method again, and that call finds nothing selected and ends the
    // recursion.
    if (m_selectedCount == 0 && m_selection->hasSelection())
        m_selection->clearSelection();
    else if (m_selectedCount == 1)
        tbl->scrollTo(m_model->index(m_currentRow, 1));

    textLabel1->setText(countOfTotalText(m_selectedCount, m_sampleCount, tr("samples selected")));
    // Counted on the working copies, so deleting the last value also turns off the error buttons
    // until a value is entered again.
    const int stationValues = m_numeric ? countNonMissing(m_values.constData(), m_sampleCount)
                                        : countNotEqual(m_texts, QString());
    const bool one = m_selectedCount == 1;
    const bool some = m_selectedCount > 0;
    // A new value or error value needs exactly one sample; deleting and flagging take one or more.
    cvalButton->setEnabled(one);
    deleteButton->setEnabled(some);
    cqfButton->setEnabled(some);
    cerrButton->setEnabled(m_errorsEditable && stationValues > 0 && one);
    delErrButton->setEnabled(m_errorsEditable && stationValues > 0 && some);
    // Moves the view to the picked sample, so the plots follow the table while the dialog is open.
    if (one && m_view)
        m_view->setCurrentSelection(m_stationIndex, m_currentRow, false);
}

void DlgEditData::selectAll()
{
    // With the handler detached it runs once, through the call below, and it also runs when
    // everything was selected already and no signal would come.
    disconnect(m_selection, &QItemSelectionModel::selectionChanged, this, &DlgEditData::getTableSelections);
    if (m_sampleCount > 0)
        m_selection->select(QItemSelection(m_model->index(0, 0), m_model->index(m_sampleCount - 1, Columns - 1)),
                            QItemSelectionModel::Select);
    connect(m_selection, &QItemSelectionModel::selectionChanged, this, &DlgEditData::getTableSelections);
    getTableSelections();
}

void DlgEditData::invertSelection()
{
    disconnect(m_selection, &QItemSelectionModel::selectionChanged, this, &DlgEditData::getTableSelections);
    // Runs of rows to select, as ranges, so that a long station takes one
    // selection change.
    QItemSelection inverted;
    int start = -1;
    // Runs one step past the last row, where select is false, so that a run reaching the end is
    // closed too. With 6 samples and rows 2 and 3 selected, rows 0 to 1 are added at r = 2 and
    // rows 4 to 5 at r = 6.
    for (int r = 0; r <= m_sampleCount; ++r) {
        const bool select = r < m_sampleCount && !m_selection->isSelected(m_model->index(r, 1));
        if (select && start < 0)
            start = r;
        if (!select && start >= 0) {
            inverted.select(m_model->index(start, 0), m_model->index(r - 1, Columns - 1));
            start = -1;
        }
    }
    // ClearAndSelect replaces the old selection in one step; an empty result just clears it.
    m_selection->select(inverted, QItemSelectionModel::ClearAndSelect);
    connect(m_selection, &QItemSelectionModel::selectionChanged, this, &DlgEditData::getTableSelections);
    getTableSelections();
}

void DlgEditData::valChange()
{
    changeSample(false);
}

void DlgEditData::errorValChange()
{
    // m_errors is empty for a text variable, so changeSample() must not index it then.
    if (m_numeric)
        changeSample(true);
}

// Shared by the value and the error button. It edits the copy of the one selected sample and
// records old and new text.
void DlgEditData::changeSample(bool error)
{
    const int r = m_currentRow;
    if (m_selectedCount != 1 || r < 0 || r >= m_sampleCount)
        return;
    const QString primaryText = fixedText(m_primaryValues.at(r), m_primaryDigits);
    // Taken before the copy is overwritten, for it is both the preset of the input box and the old
    // value in the record.
    const QString oldText = error ? generalText(m_errors.at(r)) : valueText(r);
    const QString prompt = error ? tr("Error %1 @ %2 = %3:\t\t\t").arg(m_label, m_primaryLabel, primaryText)
                                 : tr("%1 @ %2 = %3:").arg(m_label, m_primaryLabel, primaryText);
    bool ok = false;
    const QString answer = QInputDialog::getText(this, error ? tr("Enter new error value") : tr("Enter new data value"),
                                                 prompt, QLineEdit::Normal, oldText, &ok);
    if (!ok)
        return;
    if (m_numeric) {
        bool isNumber = false;
        const double v = answer.trimmed().toDouble(&isNumber);
        // A reference into the working copy, so the assignment below changes the table's data
        // directly.
        double &slot = error ? m_errors[r] : m_values[r];
        // Input that is no number, or that equals the old value within the relative tolerance,
        // ends here: no change, no record, and the flag stays as it was.
        if (!isNumber || !differsRelative(v, slot, 1e-9))
            return;
        slot = v;
    } else {
        if (answer == m_texts.at(r))
            return;
        m_texts[r] = answer;
    }
    // A new value makes the old flag obsolete, so the sample gets the default flag; a new error
    // value leaves the flag alone.
    if (error)
        m_errorsChanged = true;
    else
        m_flags[r] = m_defaultFlag;
    // With labels T and P, a change from 3.5 to 3.6 at primary value 10 is recorded as "T @ P =
    // {10:3.5} -> 3.6".
    record(error ? EditErrorDataAction : EditDataAction,
           QStringLiteral("%1 @ %2 = {%3:%4} -> %5").arg(m_label, m_primaryLabel, primaryText, oldText, answer));
    fillTable();
    getTableSelections();
}

void DlgEditData::processDelete()
{
    deleteSamples(false);
}

void DlgEditData::processErrorDelete()
{
    if (m_numeric)
        deleteSamples(true);
}

// Clears the values or error values of the selected rows after a confirmation, and records what
// was there, several samples to a line.
void DlgEditData::deleteSamples(bool error)
{
    if (m_selectedCount == 0)
        return;
    const QString question = error ? tr("Really want to delete %1 error values?").arg(m_selectedErrorCount)
                                   : tr("Really want to delete %1 values?").arg(m_selectedValueCount);
    if (QMessageBox::question(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    const char *action = error ? DeleteErrorDataAction : DeleteDataAction;
    const QString head = m_rawLabel + QStringLiteral(" @ ") + m_rawPrimaryLabel + QStringLiteral(" = {");
    QString line;
    int items = 0;
    // The row list is built once, before the loop changes anything. Each old value is added to the
    // line before its slot is cleared, since it is gone from the copy afterwards.
    for (int r : selectedRows()) {
        line += items == 0 ? head : QStringLiteral(" ");
        line += primaryGeneral(r) + QLatin1Char(':');
        if (error) {
            line += generalNumber(m_errors.at(r));
            // Deleting an error value leaves the sample's value and flag untouched.
            m_errors[r] = HUX::MissingValue;
            m_errorsChanged = true;
        } else {
            line += m_numeric ? generalNumber(m_values.at(r)) : m_texts.at(r);
            // A deleted value takes the variable's missing value flag along, so value and flag
            // stay consistent.
            m_flags[r] = m_missingFlag;
            if (m_numeric)
                m_values[r] = HUX::MissingValue;
            else
                m_texts[r].clear();
        }
        // Full lines are recorded at once and a new one begins with the head. If ItemsPerLine were
        // 3, 7 rows would give lines of 3, 3 and 1, the last recorded after the loop.
        if (++items == ItemsPerLine) {
            record(action, line + QLatin1Char('}'));
            line.clear();
            items = 0;
        }
    }
    if (items > 0)
        record(action, line + QLatin1Char('}'));
    fillTable();
    getTableSelections();
}

void DlgEditData::qfChange()
{
    const HUXQualityFlagSet *scheme = m_variable ? m_variable->qualityFlagSet() : nullptr;
    if (!scheme || m_selectedCount == 0)
        return;
    // Preselects the sample's own flag when one is selected; for several, whose flags may differ,
    // the scheme's default flag.
    int index = m_selectedCount == 1 ? scheme->flagIndex(static_cast<char>(m_flags.at(m_currentRow)))
                                     : scheme->findFlag(scheme->defaultFlag(false));
    {
        DlgSelectItem dialog(this, tr("Edit Quality Flags"), tr("Select new quality flag for %1 samples").arg(m_selectedCount),
                             scheme->flagDescriptions(), &index, 440, 520);
        // A negative index means that no flag is chosen, and scheme->flagCode() must not be asked
        // for it.
        if (dialog.exec() != QDialog::Accepted || index < 0)
            return;
    }
    // The dialog returns a position in the scheme's list; the copies hold the flag's code.
    const quint8 code = static_cast<quint8>(scheme->flagCode(index));
    const QString head = m_rawLabel + QStringLiteral(" @ ") + m_rawPrimaryLabel + QStringLiteral(" = {");
    const QString tail = QStringLiteral("} -> ") + flagText(code);
    QString line;
    int items = 0;
    for (int r : selectedRows()) {
        line += items == 0 ? head : QStringLiteral(" ");
        // The old flag is read before the next line replaces it. The new one is the same for all
        // rows and stands once, in the tail.
        line += primaryGeneral(r) + QLatin1Char(':') + flagText(m_flags.at(r));
        m_flags[r] = code;
        if (++items == ItemsPerLine) {
            record(EditFlagsAction, line + tail);
            line.clear();
            items = 0;
        }
    }
    if (items > 0)
        record(EditFlagsAction, line + tail);
    fillTable();
    getTableSelections();
}

bool DlgEditData::storeAndWrite()
{
    // Hands the copies to the station; the first failure is carried in status to writeOrRestore(),
    // and error values are not tried after failed values.
    HUX::Status status = HUX::NoErr;
    if (m_numeric) {
        status = m_station->setValues(m_variable, m_sampleCount, m_values.constData(), m_flags.constData());
        // Error values only where the format keeps them and the station had
        // them or they were edited: no station gains an empty error store.
        if (status == HUX::NoErr && m_errorsEditable && (m_hadErrors || m_errorsChanged))
            status = m_station->setErrorValues(m_variable, m_sampleCount, m_errors.constData());
    } else {
        status = m_station->setTextValues(m_variable, m_sampleCount, m_texts, m_flags.constData());
    }
    return writeOrRestore(this, m_station, m_stationIndex, status,
                          tr("The station could not be stored; the edits are kept."));
}

void DlgEditData::accept()
{
    // With no record there is nothing to store, so OK closes like Cancel and the opener sees a
    // rejected dialog.
    if (m_actions.isEmpty() || !m_station || !m_variable || !m_collection) {
        reject();
        return;
    }
    // A failure leaves the dialog open with copies and records intact, so OK can be tried again.
    if (!storeAndWrite())
        return;
    // Logged only after the write succeeded, so the log names no change that did not reach the
    // station.
    logEdits(m_collection, m_station, m_actions, m_details);
    RDialog::accept();
}

void DlgEditData::adjustColumnWidths()
{
    setValueColumnWidths(tbl, m_errorsEditable);
}

void DlgEditData::resizeEvent(QResizeEvent *event)
{
    RDialog::resizeEvent(event);
    adjustColumnWidths();
}

// The table has its final size only once it is shown, so the widths are set here as well as on
// resizing.
void DlgEditData::showEvent(QShowEvent *event)
{
    RDialog::showEvent(event);
    adjustColumnWidths();
}
