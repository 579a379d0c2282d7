/*
 * Lets the user rearrange a list of variable ids that belongs to the caller. Each edit changes the
 * caller's list first and then goes through changed(), which counts the edit, rebuilds the rows,
 * selects one and refreshes the buttons, so that row i shows entry i of the list. A copy taken in
 * the constructor lets reject() undo everything, and the edit count tells accept() whether
 * anything was done. Reading and writing order files is left to two static functions that need no
 * dialog.
 */
#include "dlgorderedvarlist.h"

#include "dialoghelpers.h"
#include "huxcollectioninventory.h"
#include "huxvariable.h"
#include "interpolation.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "textutils.h"

#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QVBoxLayout>

#include <vector>

namespace {

// Lowest format code for which saving and loading are enabled: a collection with code 100 gets
// both buttons disabled, one with 101 gets them enabled.
constexpr int CF5FormatCode = 101;
const QString FileFilter = QStringLiteral("varorder Files (*.varorder)");

} // namespace

DlgOrderedVarList::DlgOrderedVarList(QWidget *parent, RCollection *collection, QList<int> *order,
                                     int currentVariable)
    : RDialog(parent), m_collection(collection), m_order(order)
{
    buildForm();
    const bool files = m_collection && m_collection->formatCode() >= CF5FormatCode;
    button("pbSave")->setEnabled(files);
    button("pbLoad")->setEnabled(files);
    // Must be copied before the first edit, since reject() puts back exactly this. The order
    // pointer is used unchecked here and until the dialog closes, so it must not be null and must
    // outlive the dialog.
    m_savedOrder = *m_order;
    // updateListBox keeps the list widget silent, so processListBox is called by hand to set
    // m_currentRow and the button states.
    updateListBox();
    processListBox();
    if (currentVariable >= 0) {
        const int row = m_order->indexOf(currentVariable);
        if (row > 0)
            ListBox1->setCurrentRow(row);
    }
}

void DlgOrderedVarList::buildForm()
{
    setObjectName(QStringLiteral("DlgOrderedVarList"));
    setWindowTitle(QStringLiteral("Display Order - Variables"));
    resize(500, 560);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(6);
    outer->setContentsMargins(11, 11, 11, 11);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame3"));
    auto *row = new QHBoxLayout(frame);
    row->setSpacing(6);
    row->setContentsMargins(11, 11, 11, 11);
    ListBox1 = new QListWidget(frame);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    QFont font = ListBox1->font();
    font.setPointSize(8);
    ListBox1->setFont(font);
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setDragEnabled(true);
    ListBox1->setAcceptDrops(false);
    row->addWidget(ListBox1);
    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    const auto make = [&](const char *name, const char *text, bool autoDefault) {
        auto *b = new QPushButton(QString::fromUtf8(text), frame);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(autoDefault);
        return b;
    };
    topButton = make("topButton", "Top", false);
    topButton->setMinimumWidth(100);
    upButton = make("upButton", "Up", false);
    downButton = make("downButton", "Down", false);
    bottomButton = make("bottomButton", "Bottom", false);
    QPushButton *sort = make("pbAvailSort", "Sort by Data\nAvailability", false);
    QPushButton *dflt = make("pbDefaultOrder", "Default Order", false);
    QPushButton *save = make("pbSave", "Save to File", false);
    QPushButton *load = make("pbLoad", "Load from File", false);
    for (QPushButton *b : {topButton, upButton, downButton, bottomButton})
        column->addWidget(b);
    column->addSpacerItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Fixed));
    column->addWidget(sort);
    column->addWidget(dflt);
    column->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    column->addWidget(save);
    column->addWidget(load);
    row->addLayout(column);
    outer->addWidget(frame);
    outer->addSpacerItem(new QSpacerItem(20, 10, QSizePolicy::Fixed, QSizePolicy::Fixed));
    auto *buttons = new QHBoxLayout;
    auto *help = new QPushButton(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("helpButton"));
    help->setAutoDefault(false);
    help->hide();
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setAutoDefault(false);
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);

    connect(topButton, &QPushButton::clicked, this, &DlgOrderedVarList::processTop);
    connect(upButton, &QPushButton::clicked, this, &DlgOrderedVarList::processUp);
    connect(downButton, &QPushButton::clicked, this, &DlgOrderedVarList::processDown);
    connect(bottomButton, &QPushButton::clicked, this, &DlgOrderedVarList::processBottom);
    connect(dflt, &QPushButton::clicked, this, &DlgOrderedVarList::processDefaultOrder);
    connect(sort, &QPushButton::clicked, this, &DlgOrderedVarList::processAvailSort);
    connect(save, &QPushButton::clicked, this, &DlgOrderedVarList::processSave);
    connect(load, &QPushButton::clicked, this, &DlgOrderedVarList::processLoad);
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &DlgOrderedVarList::processListBox);
    connect(ok, &QPushButton::clicked, this, &DlgOrderedVarList::accept);
    connect(cancel, &QPushButton::clicked, this, &DlgOrderedVarList::reject);
    // Neighbours in this array are linked pairwise, so the array order is the order of the Tab
    // key.
    QWidget *order[] = {ListBox1, topButton, upButton, downButton, bottomButton, sort, dflt,
                        ok, cancel, help};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

QPushButton *DlgOrderedVarList::button(const char *name) const
{
    return findChild<QPushButton *>(QLatin1String(name));
}

void DlgOrderedVarList::updateListBox()
{
    // Holds back the widget's signals while the rows are rebuilt, so that processListBox cannot
    // run on a half-filled list. The blocking ends with this function, and callers refresh the
    // buttons afterwards.
    const QSignalBlocker quiet(ListBox1);
    ListBox1->clear();
    // An id without a variable still gets a row, showing its number. Leaving it out would shift
    // the rows against m_order, and the move functions use the row as an index into that list.
    for (int id : *m_order) {
        const HUXVariable *v = m_collection ? m_collection->variable(id) : nullptr;
        ListBox1->addItem(v ? textCodesToUnicode(v->displayLabel(false, true)) : QString::number(id));
    }
}

// m_currentRow is -1 when no row is current, which disables all four move buttons. In a list of
// five, row 0 allows only Down and Bottom, row 4 only Top and Up, and the rows between allow all
// four.
void DlgOrderedVarList::processListBox()
{
    m_currentRow = ListBox1->currentRow();
    const int n = m_order->size();
    const bool current = m_currentRow >= 0;
    topButton->setEnabled(m_currentRow >= 1);
    upButton->setEnabled(current && m_currentRow >= 1);
    downButton->setEnabled(current && m_currentRow < n - 1);
    bottomButton->setEnabled(current && m_currentRow < n - 1);
}

// Every function that edits m_order ends here. Rebuilding the rows loses the current one, so the
// selection comes after it. A newRow outside the list, such as -1 or 0 in an empty list, selects
// nothing.
void DlgOrderedVarList::changed(int newRow)
{
    ++m_changeCount;
    updateListBox();
    if (newRow >= 0 && newRow < ListBox1->count()) {
        ListBox1->setCurrentRow(newRow);
        ListBox1->scrollToItem(ListBox1->item(newRow));
    }
    // Needed even after setCurrentRow, because no selection signal arrives when nothing was
    // selected and the buttons would keep their old state.
    processListBox();
}

// The entries above move down by one and keep their order: [4, 7, 9] with r = 2 becomes [9, 4, 7].
// The range check repeats the rule behind the button states, as the slot can also be called
// directly.
void DlgOrderedVarList::processTop()
{
    const int r = m_currentRow;
    if (r < 1 || r >= m_order->size())
        return;
    m_order->move(r, 0);
    changed(0);
}

void DlgOrderedVarList::processUp()
{
    const int r = m_currentRow;
    if (r < 1 || r >= m_order->size())
        return;
    m_order->swapItemsAt(r - 1, r);
    // Selecting the new position keeps the moved variable current, so repeated clicks carry it
    // further.
    changed(r - 1);
}

void DlgOrderedVarList::processDown()
{
    const int r = m_currentRow;
    // The last row is excluded because the swap below reaches r + 1.
    if (r < 0 || r >= m_order->size() - 1)
        return;
    m_order->swapItemsAt(r, r + 1);
    changed(r + 1);
}

// The mirror of processTop: [4, 7, 9] with r = 0 becomes [7, 9, 4].
void DlgOrderedVarList::processBottom()
{
    const int r = m_currentRow;
    const int n = m_order->size();
    if (r < 0 || r >= n - 1)
        return;
    m_order->move(r, n - 1);
    changed(n - 1);
}

void DlgOrderedVarList::processDefaultOrder()
{
    if (!m_collection)
        return;
    *m_order = m_collection->variableIds(true, true);
    // Counts as an edit even when the list already had this order, so OK then ends Accepted.
    changed(0);
}

// Builds the new order in three parts: variables with samples, largest count first, then the ids
// from variableIds(false, true), then variables without samples. With sample counts 5, 0 and 9 for
// variables 0, 1 and 2 the keys are -5, 0 and -9, so the result is 2, 0, the middle part, 1.
void DlgOrderedVarList::processAvailSort()
{
    if (!m_collection)
        return;
    const int m = m_collection->variableCount();
    const RCollectionInventory *inventory = m_collection->inventory();
    std::vector<double> keys(size_t(std::max(0, m)), 0.0);
    std::vector<int> index(keys.size(), 0);
    // Counts are negated so that an ascending sort puts the largest first. Without an inventory
    // all keys are 0 and the first part stays empty.
    for (int i = 0; i < m; ++i)
        keys[size_t(i)] = inventory ? -double(inventory->varSampleCount(i)) : 0.0;
    if (m > 0)
        indexSort(m, keys.data(), index.data());
    QList<int> order;
    // The sort result is a list of positions, so index[k] is the variable in place k and its key
    // is looked up through it.
    for (int k = 0; k < m; ++k) {
        if (keys[size_t(index[size_t(k)])] < 0)
            order << index[size_t(k)];
    }
    order << m_collection->variableIds(false, true);
    // A count of 0 negated is -0.0, which compares equal to 0 and is not below it, so such a
    // variable is taken here and not in the first loop.
    for (int k = 0; k < m; ++k) {
        if (keys[size_t(index[size_t(k)])] == 0)
            order << index[size_t(k)];
    }
    *m_order = order;
    changed(0);
}

// Each id ends with a newline, the last one too: [12, 3] becomes "12\n3\n". An empty list gives
// empty contents.
QByteArray DlgOrderedVarList::fileContents(const QList<int> &list)
{
    QByteArray bytes;
    for (int id : list)
        bytes += QByteArray::number(id) + '\n';
    return bytes;
}

QList<int> DlgOrderedVarList::orderFromFile(const QByteArray &contents, const QList<int> &list)
{
    // Only the start of a line has to be a number, so text after it is ignored. Leading white
    // space and a sign are accepted.
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?\\d+)"));
    QList<int> rest = list;
    QList<int> order;
    for (const QByteArray &raw : contents.split('\n')) {
        const QString line = QString::fromLatin1(raw.left(255));
        if (line.trimmed().isEmpty())
            continue;
        const QRegularExpressionMatch m = leading.match(line);
        bool ok = false;
        // toInt also reports failure for a number too large for an int, which ends the reading
        // like a line without a number.
        const int id = m.hasMatch() ? m.captured(1).toInt(&ok) : 0;
        if (!ok)
            break;
        if (rest.removeOne(id))
            order << id;
    }
    return order + rest;
}

void DlgOrderedVarList::processSave()
{
    if (!m_collection)
        return;
    QString path = QStringLiteral("default.varorder");
    if (runFileDialog(QStringLiteral("Save Variable Order ..."), SaveProposedFileMode, FileFilter,
                      this, m_collection->miscDir(), path, true, QString())
        != 1)
        return;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a file that
    // already exists is not left half written.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(fileContents(*m_order));
        file.commit();
    }
}

void DlgOrderedVarList::processLoad()
{
    if (!m_collection)
        return;
    QString path;
    if (runFileDialog(QStringLiteral("Load Variable Order ..."), OpenFileMode, FileFilter, this,
                      m_collection->miscDir(), path, false, QString())
        != 1)
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // The id is remembered rather than the row, because the same row may hold another variable
    // after loading. orderFromFile drops no ids, so indexOf finds it again.
    const int currentId = m_currentRow >= 0 ? m_order->value(m_currentRow, -1) : -1;
    *m_order = orderFromFile(file.read(1024 * 1024), *m_order);
    changed(currentId >= 0 ? m_order->indexOf(currentId) : -1);
}

// The count records edits, not differences: Up followed by Down restores the order but still ends
// Accepted.
void DlgOrderedVarList::accept()
{
    if (m_changeCount == 0) {
        // Goes straight to the base class, since without an edit there is no order to restore.
        RDialog::reject();
        return;
    }
    RDialog::accept();
}

// Restores the list before the dialog closes, so the caller never sees the abandoned order once
// exec returns.
void DlgOrderedVarList::reject()
{
    *m_order = m_savedOrder;
    RDialog::reject();
}
