/*
 * Fills a read-only table from column lists in the constructor and then moves a highlighted row
 * over it. A search walks the same column data, not the table items, and records one cell per
 * matching row in two parallel lists; next and previous step a shared position through them, and a
 * click on the table clears the search. These all highlight through selectCell. Column widths are
 * set again on each resize, and the copy button builds its text afresh from the column data.
 */
#include "dlgstddisplaytable.h"

#include "dialoghelpers.h"
#include "rsearchbox.h"
#include "rviewhost.h"
#include "widgetfillers.h"

#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

DlgStdDisplayTable::DlgStdDisplayTable(QWidget *parent, const QString &title,
                                       const QStringList *headers,
                                       const QList<QStringList> &columns, const QList<int> &widths,
                                       const QStringList *toolTips, int width, int height,
                                       int selectedRow)
    : RDialog(parent), m_width(width), m_height(height), m_selectedRow(selectedRow),
      m_columns(columns), m_widths(widths), m_headers(headers)
{
    resize(461, 477);
    setWindowTitle(QStringLiteral("Dialog"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addStretch();
    searchBox = new RSearchBox(this);
    searchBox->setObjectName(QStringLiteral("searchBox"));
    top->addWidget(searchBox);
    layout->addLayout(top);
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("table"));
    QFont font = m_table->font();
    font.setPointSize(8);
    m_table->setFont(font);
    // Without focus the table leaves the keyboard to the search box and the buttons.
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setAutoFillBackground(true);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setTabKeyNavigation(false);
    m_table->setDropIndicatorShown(false);
    m_table->setAlternatingRowColors(true);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(m_table);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    saveButton = new QPushButton(QStringLiteral("Clipboard Copy"), this);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    saveButton->setAutoDefault(false);
    closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setDefault(true);
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    connect(closeButton, &QPushButton::clicked, this, &DlgStdDisplayTable::accept);

    connect(saveButton, &QPushButton::clicked, this, &DlgStdDisplayTable::processSave);
    connect(m_table, &QTableWidget::clicked, this, &DlgStdDisplayTable::processClick);
    connect(searchBox, &RSearchBox::searchTextChanged, this, &DlgStdDisplayTable::performSearch);
    connect(searchBox, &RSearchBox::nextMatchClicked, this, &DlgStdDisplayTable::findNextMatch);
    connect(searchBox, &RSearchBox::previousMatchClicked, this,
            &DlgStdDisplayTable::findPreviousMatch);

    setWindowTitle(title);
    m_table->setWordWrap(false);
    const int rows = rowCount();
    m_table->setColumnCount(m_columns.size());
    m_table->setRowCount(rows);
    // The headers are read again by clipboardText, so their pointer is kept; the tool tips are
    // read only here. value() gives an empty text where a list is shorter than the columns.
    if (m_headers) {
        for (int c = 0; c < m_columns.size(); ++c) {
            auto *item = new QTableWidgetItem(m_headers->value(c));
            if (toolTips)
                item->setToolTip(toolTips->value(c));
            m_table->setHorizontalHeaderItem(c, item);
        }
    }
    for (int c = 0; c < m_columns.size(); ++c) {
        for (int r = 0; r < rows; ++r) {
            auto *item = new QTableWidgetItem(cellText(r, c));
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_table->setItem(r, c, item);
        }
    }
    scaleTableRowHeights(m_table, 80);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (m_width > 0 && m_height > 0)
        resize(m_width, m_height);
    // The last column takes what is left of the width, whatever its percentage yields in
    // resizeEvent.
    m_table->horizontalHeader()->setStretchLastSection(true);
    if (m_selectedRow >= 0)
        selectCell(m_selectedRow, 0);
}

int DlgStdDisplayTable::rowCount() const
{
    return m_columns.isEmpty() ? 0 : m_columns.first().size();
}

QString DlgStdDisplayTable::cellText(int row, int column) const
{
    // value() answers an index outside the list with an empty entry, so columns shorter than the
    // first read as empty cells.
    return m_columns.value(column).value(row);
}

// Multiplies before dividing, so the integer division cuts only once: 50 percent at a width of 461
// gives 50 * 411 / 103 = 199. Below a width of 225 the result no longer shrinks: 50 percent stays
// at 50 * 175 / 103 = 84.
int DlgStdDisplayTable::columnWidth(int percent, int dialogWidth)
{
    return percent * std::max(dialogWidth - 50, 175) / 103;
}

// A cell that does not exist, such as one in row -1 when no row was preselected, leaves the table
// without a selection.
void DlgStdDisplayTable::selectCell(int row, int column)
{
    m_table->clearSelection();
    if (QTableWidgetItem *item = m_table->item(row, column)) {
        m_table->scrollToItem(item);
        m_table->setCurrentItem(item);
        m_table->selectRow(row);
    }
}

// Rebuilds the match lists in row order and jumps to the first match. An empty text matches
// nothing and goes back to the row given at construction.
void DlgStdDisplayTable::performSearch(const QString &text)
{
    m_matchRows.clear();
    m_matchColumns.clear();
    m_matchPosition = -1;
    if (!text.isEmpty()) {
        const int rows = rowCount();
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < m_columns.size(); ++c) {
                if (cellText(r, c).contains(text, Qt::CaseInsensitive)) {
                    m_matchRows << r;
                    m_matchColumns << c;
                    // One entry per row: stepping moves from row to row, and the count given to
                    // the search box is one of rows, not of cells.
                    break;
                }
            }
        }
    } else {
        selectCell(m_selectedRow, 0);
    }
    searchBox->setMatchCount(m_matchRows.size());
    if (!m_matchRows.isEmpty()) {
        m_matchPosition = 0;
        selectCell(m_matchRows.first(), m_matchColumns.first());
    }
}

void DlgStdDisplayTable::findNextMatch()
{
    if (m_matchRows.isEmpty())
        return;
    // Wraps at the end: with three matches position 2 is followed by 0.
    m_matchPosition = (m_matchPosition + 1) % m_matchRows.size();
    selectCell(m_matchRows.at(m_matchPosition), m_matchColumns.at(m_matchPosition));
}

void DlgStdDisplayTable::findPreviousMatch()
{
    if (m_matchRows.isEmpty())
        return;
    // Wraps at the start: with three matches position 0 steps back to 2.
    m_matchPosition = m_matchPosition <= 0 ? m_matchRows.size() - 1 : m_matchPosition - 1;
    selectCell(m_matchRows.at(m_matchPosition), m_matchColumns.at(m_matchPosition));
}

void DlgStdDisplayTable::processClick(const QModelIndex &index)
{
    // Cleared first, so that the clicked row is selected last and stays, whatever clearing the
    // search selects.
    searchBox->clearClicked();
    selectCell(index.row(), index.column());
}

QString DlgStdDisplayTable::clipboardText() const
{
    QString text;
    if (m_headers) {
        // The leading tab leaves the place of the row numbers free, so the titles stand over their
        // columns when pasted.
        for (int c = 0; c < m_columns.size(); ++c)
            text += QLatin1Char('\t') + m_headers->value(c);
        text += QLatin1Char('\n');
    }
    const int rows = rowCount();
    for (int r = 0; r < rows; ++r) {
        // Numbers count from 1 and are padded to four characters, so the first row starts with
        // three blanks before its 1.
        text += QStringLiteral("%1:").arg(r + 1, 4);
        for (int c = 0; c < m_columns.size(); ++c)
            text += QLatin1Char('\t') + cellText(r, c);
        text += QLatin1Char('\n');
    }
    return text;
}

void DlgStdDisplayTable::processSave()
{
    if (QClipboard *clipboard = QApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(clipboardText());
    }
    showMessageBox(this, QStringLiteral("Copying to Clipboard"),
                   QStringLiteral("Table copied to clipboard"), QString(),
                   QMessageBox::Information);
}

void DlgStdDisplayTable::resizeEvent(QResizeEvent *event)
{
    RDialog::resizeEvent(event);
    // A hidden dialog gets its resize event when it is shown, so the sizes set in the constructor
    // lead here once the table is filled.
    const int width = event->size().width();
    for (int c = 0; c < m_widths.size() && c < m_table->columnCount(); ++c)
        m_table->setColumnWidth(c, columnWidth(m_widths.at(c), width));
    const int rows = m_table->rowCount();
    if (m_selectedRow < 0 || rows == 0 || m_table->rowHeight(0) <= 0)
        return;
    // Scrolls towards the preselected row, but no further than the start of the last page: with
    // 100 rows of height 20 and a dialog height of 477, 23 rows count as visible, and a
    // preselected row 95 gives row 77.
    const int visible = event->size().height() / m_table->rowHeight(0);
    const int top = std::max(std::min(m_selectedRow, rows - visible), 0);
    if (QTableWidgetItem *item = m_table->item(top, 0))
        m_table->scrollToItem(item);
}
