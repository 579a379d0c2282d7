/*
 * Lists the graphics objects of one window in a table and lets the user reorder, copy, edit,
 * delete and export them. The operations act at once on the window's own list, and table row i
 * stands for list index i, so each change to the list is followed by a refill of the table.
 * getTableSelections turns the table's selection into m_selectedCount and m_currentRow, which the
 * buttons and the single-object operations rely on. Clones taken at opening make Cancel possible:
 * reject puts them into the window if m_changeCount shows a change, and accept deletes them.
 */
#include "dlggobjectmanager.h"

#include "fileutils.h"
#include "rannotation.h"
#include "rdatawindow.h"
#include "rdrawingstyles.h"
#include "rgobjectexportdialog.h"
#include "rgobjectid.h"
#include "rgraphicsfile.h"
#include "rlegend.h"
#include "rpath.h"
#include "rsymbol.h"
#include "rsymbolset.h"
#include "runitarrow.h"
#include "runitdot.h"
#include "rview.h"
#include "rwindow.h"
#include "textutils.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The table's texts of one object: its kind and a short description.
void objectTexts(RGObject *o, QString *type, QString *value)
{
    // Cleared first, so a type without a case below, or an object whose class does not match its
    // type, gives empty texts.
    type->clear();
    value->clear();
    switch (o->type) {
    case RGObject::Annotation:
        if (auto *a = dynamic_cast<RAnnotation *>(o)) {
            *type = QStringLiteral("Annotation");
            *value = textCodesToUnicode(a->text);
        }
        break;
    case RGObject::Symbol:
        if (auto *s = dynamic_cast<RSymbol *>(o)) {
            int symbolType, fill, border, borderWidth, borderStyle;
            double size, x, y;
            s->getProperties(&symbolType, &size, &fill, &border, &borderWidth, &borderStyle, &x,
                             &y);
            *type = QStringLiteral("Symbol");
            *value = QStringLiteral("%1 @ %2 / %3").arg(symbolTypeName(symbolType)).arg(x).arg(y);
        }
        break;
    // All four codes are handled as RPath, and the name shown follows isClosed(), not the type
    // code.
    case 10:
    case RGObject::Polyline:
    case RGObject::Polygon:
    case 13:
        if (auto *p = dynamic_cast<RPath *>(o)) {
            *type = p->isClosed() ? QStringLiteral("Polygon") : QStringLiteral("Polyline");
            // The shorter list sets the count, so neither is read past its end: with 5 x and 4 y
            // values n is 4 and the last point shown is index 3. A single point appears as both
            // first and last.
            const int n = std::min(p->x.size(), p->y.size());
            if (n > 0)
                *value = QStringLiteral("1: %1 / %2 ... %3: %4 / %5")
                             .arg(p->x[0])
                             .arg(p->y[0])
                             .arg(n)
                             .arg(p->x[n - 1])
                             .arg(p->y[n - 1]);
        }
        break;
    case RGObject::GraphicsFile:
        if (auto *g = dynamic_cast<RGraphicsFile *>(o)) {
            if (g->isCdt) {
                *type = QStringLiteral("CDT File");
            } else {
                int kind = g->drawKind;
                // A drawKind of 0 makes checkGisFile run first. The name then follows drawKind as
                // that call leaves it, not the value handed back through kind.
                if (kind == 0) {
                    QStringList fields;
                    int count = 0;
                    g->checkGisFile(&kind, &fields, &count);
                    kind = g->drawKind;
                }
                switch (kind) {
                case 5: *type = QStringLiteral("Shapefile - points"); break;
                case 11: *type = QStringLiteral("Shapefile - polylines"); break;
                case 12: *type = QStringLiteral("Shapefile - polygons"); break;
                case 30: *type = QStringLiteral("Shapefile - point sets"); break;
                default: *type = QStringLiteral("Shapefile"); break;
                }
            }
            QString folder, baseName, suffix;
            splitFilePath(g->fileName, folder, baseName, suffix);
            *value = baseName;
        }
        break;
    case RGObject::SymbolSet:
        if (auto *s = dynamic_cast<RSymbolSet *>(o)) {
            *type = QStringLiteral("Symbol Set");
            *value = QStringLiteral("%1 - %2").arg(s->text, symbolTypeName(s->symbolType));
        }
        break;
    case RGObject::Legend:
        if (auto *l = dynamic_cast<RLegend *>(o)) {
            *type = QStringLiteral("Legend");
            *value = QStringLiteral("%1 symbol sets").arg(l->entries.size());
        }
        break;
    case RGObject::UnitArrow:
        if (auto *u = dynamic_cast<RUnitArrow *>(o)) {
            *type = QStringLiteral("Unit Arrow");
            *value = u->label;
        }
        break;
    default: break;
    }
    // Applied after the switch so that it covers every kind; an automatic legend reads
    // "auto-Legend".
    if (o->isAutomatic)
        type->prepend(QStringLiteral("auto-"));
}

// Push buttons in a QDialog are auto-default unless told otherwise, and would take the Enter key
// when focused. Turning that off leaves Enter to the OK button. The object name is what button()
// searches for.
QPushButton *makeButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The form comes first, as the later steps use its widgets. The opening state is saved before the
// user can change anything, and the model is filled before the table shows it.
DlgGObjectManager::DlgGObjectManager(QWidget *parent, RView *view, int windowId)
    : RDialog(parent), m_view(view), m_windowId(windowId)
{
    buildForm();
    m_window = m_view ? m_view->window(windowId, false) : nullptr;
    // Takes the id the view reports for the window found, since processEdit and processExport
    // address the window by m_windowId later.
    if (m_window)
        m_windowId = m_view->windowId(m_window);
    saveWindowState();

    setWindowTitle(RView::windowName(m_window ? m_windowId : -1, true) +
                   QStringLiteral(" Graphics Objects"));
    m_table->installEventFilter(this);

    // The table may have more rows than there are objects. Code that walks the rows therefore
    // stops at the object count, and the rows beyond it stay blank.
    m_model = new QStandardItemModel(std::max(objectCount(), int(MinimumTableRows)), 2);
    m_model->setHorizontalHeaderLabels({QStringLiteral("Type"), QStringLiteral("Value")});
    m_selection = new QItemSelectionModel(m_model);
    fillTable();
    m_table->setModel(m_model);
    // Has to follow setModel, which installs a selection model of its own and would replace this
    // one.
    m_table->setSelectionModel(m_selection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->resizeColumnToContents(0);

    // Called once by hand, since no selection signal has arrived yet, to set the count label and
    // the button states.
    getTableSelections();
    connect(m_selection, &QItemSelectionModel::selectionChanged, this,
            &DlgGObjectManager::getTableSelections);
}

DlgGObjectManager::~DlgGObjectManager()
{
    // The table goes with the dialog; the model and the selection are ours.
    m_table->setModel(nullptr);
    // The selection model refers to the model, so it goes first.
    delete m_selection;
    delete m_model;
    // Copies still held here (a dialog destroyed without closing) are not
    // handed anywhere.
    dropSavedCopies();
}

// Runs before the model and the selection exist, so it only creates widgets and connects button
// clicks; the selection signal is connected at the end of the constructor.
void DlgGObjectManager::buildForm()
{
    resize(635, 401);
    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    outer->addLayout(top);

    auto *groupBox1 = new QGroupBox(this);
    groupBox1->setObjectName(QStringLiteral("groupBox1"));
    auto *left = new QVBoxLayout(groupBox1);
    m_table = new QTableView(groupBox1);
    m_table->setObjectName(QStringLiteral("table"));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Lets Tab move on to the next control instead of from cell to cell.
    m_table->setTabKeyNavigation(false);
    QFont small = m_table->font();
    small.setPointSize(8);
    m_table->setFont(small);
    left->addWidget(m_table);
    m_countLabel = new QLabel(groupBox1);
    m_countLabel->setObjectName(QStringLiteral("textLabel1"));
    left->addWidget(m_countLabel);
    auto *selectionRow = new QHBoxLayout;
    auto *selectAllButton = makeButton(QStringLiteral("selectAllButton"), QStringLiteral("Select All"), groupBox1);
    auto *nonAuto = makeButton(QStringLiteral("pbSelectAllNonAuto"), QStringLiteral("Select All Non-Auto"), groupBox1);
    auto *invertButton = makeButton(QStringLiteral("invertButton"), QStringLiteral("Invert Selection"), groupBox1);
    selectionRow->addWidget(selectAllButton);
    selectionRow->addWidget(nonAuto);
    selectionRow->addWidget(invertButton);
    left->addLayout(selectionRow);
    top->addWidget(groupBox1, 1);

    auto *right = new QVBoxLayout;
    m_editButton = makeButton(QStringLiteral("editButton"), QStringLiteral("Edit"), this);
    m_exportButton = makeButton(QStringLiteral("exportButton"), QStringLiteral("Export"), this);
    m_copyButton = makeButton(QStringLiteral("copyButton"), QStringLiteral("Copy"), this);
    m_deleteButton = makeButton(QStringLiteral("deleteButton"), QStringLiteral("Delete"), this);
    m_topButton = makeButton(QStringLiteral("topButton"), QStringLiteral("Foreground"), this);
    m_upButton = makeButton(QStringLiteral("upButton"), QStringLiteral("Up"), this);
    m_downButton = makeButton(QStringLiteral("downButton"), QStringLiteral("Down"), this);
    m_bottomButton = makeButton(QStringLiteral("bottomButton"), QStringLiteral("Background"), this);
    for (QPushButton *b : {m_editButton, m_exportButton, m_copyButton, m_deleteButton})
        right->addWidget(b);
    right->addSpacing(20);
    for (QPushButton *b : {m_topButton, m_upButton, m_downButton, m_bottomButton})
        right->addWidget(b);
    right->addStretch();
    top->addLayout(right);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line);

    auto *bottom = new QHBoxLayout;
    auto *helpButton = makeButton(QStringLiteral("helpButton"), QStringLiteral("Help"), this);
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    // The one default button: Enter reaches it because the others are made without auto-default.
    m_okButton->setDefault(true);
    auto *cancelButton = makeButton(QStringLiteral("cancelButton"), QStringLiteral("Cancel"), this);
    bottom->addWidget(helpButton);
    bottom->addStretch();
    bottom->addWidget(m_okButton);
    bottom->addWidget(cancelButton);
    outer->addLayout(bottom);

    setHelpButton(helpButton, QStringLiteral("IDH_ManageGOs"));
    connect(m_deleteButton, &QPushButton::clicked, this, &DlgGObjectManager::processDelete);
    connect(invertButton, &QPushButton::clicked, this, &DlgGObjectManager::invertSelection);
    connect(selectAllButton, &QPushButton::clicked, this, &DlgGObjectManager::selectAll);
    connect(nonAuto, &QPushButton::clicked, this, &DlgGObjectManager::selectAllNonAuto);
    connect(m_editButton, &QPushButton::clicked, this, &DlgGObjectManager::processEdit);
    connect(m_downButton, &QPushButton::clicked, this, &DlgGObjectManager::processDown);
    connect(m_upButton, &QPushButton::clicked, this, &DlgGObjectManager::processUp);
    connect(m_exportButton, &QPushButton::clicked, this, &DlgGObjectManager::processExport);
    connect(m_topButton, &QPushButton::clicked, this, &DlgGObjectManager::processTop);
    connect(m_bottomButton, &QPushButton::clicked, this, &DlgGObjectManager::processBottom);
    connect(m_copyButton, &QPushButton::clicked, this, &DlgGObjectManager::processCopy);
    connect(m_okButton, &QPushButton::clicked, this, &DlgGObjectManager::accept);
    connect(cancelButton, &QPushButton::clicked, this, &DlgGObjectManager::reject);
}

QPushButton *DlgGObjectManager::button(const QString &objectName) const
{
    return findChild<QPushButton *>(objectName);
}

// Returns the window's own list, so a change through the reference changes the window. Without a
// window it returns a shared empty list, cleared on each call so that nothing put into it
// survives; callers then need no null test.
QList<RGObject *> &DlgGObjectManager::objects() const
{
    static QList<RGObject *> none;
    none.clear();
    return m_window ? m_window->gobjects : none;
}

int DlgGObjectManager::objectCount() const
{
    return m_window ? m_window->gobjects.size() : 0;
}

QList<RWindow *> DlgGObjectManager::otherWindows() const
{
    QList<RWindow *> windows;
    if (!m_view)
        return windows;
    // Both ends are included: with a dataWindowCount of 2 the ids -1, 0, 1 and 2 are tried. Ids
    // without a window are skipped, and contains keeps a window found under two ids from being
    // listed twice.
    for (int id = -1; id <= m_view->dataWindowCount(); ++id)
        if (RWindow *w = m_view->window(id, true); w && w != m_window && !windows.contains(w))
            windows.append(w);
    return windows;
}

// --- Copies at opening, and putting them back ---

void DlgGObjectManager::saveWindowState()
{
    if (!m_window)
        return;
    for (RGObject *o : qAsConst(m_window->gobjects)) {
        if (!o)
            continue;
        RGObject *copy = o->clone(nullptr);
        // Kept in list order, because restoreWindowState rebuilds the list from these entries. A
        // null copy is recorded too, so that the original can be kept in its place.
        m_opening.append({o, copy, o->isAutomatic});
        // Copies of non-automatic objects are in both lists, those of automatic ones only in
        // m_opening. dropSavedCopies relies on this split to delete each copy once.
        if (copy && !o->isAutomatic)
            m_savedObjects.append(copy);
    }
    // An Edit of a box changes these settings as well (the window keeps
    // them when boxes are deleted), and the rebuilt boxes take them.
    m_savedBoxes.legend = m_window->legend ? m_window->legend->clone(nullptr) : nullptr;
    m_savedBoxes.unitArrow = m_window->unitArrow ? m_window->unitArrow->clone(nullptr) : nullptr;
    m_savedBoxes.unitDot = m_window->unitDot ? m_window->unitDot->clone(nullptr) : nullptr;
    for (RWindow *w : otherWindows())
        m_otherLists.append({w, w->gobjects});
}

// Called by reject only when there is a window, which it uses without a test. Afterwards the
// window owns the copies and this dialog holds none.
void DlgGObjectManager::restoreWindowState()
{
    // Objects an Edit moved to another window go back to this one (as
    // their copies below); whatever else those windows hold stays.
    for (const auto &entry : qAsConst(m_otherLists)) {
        RWindow *w = entry.first;
        QList<RGObject *> arrived;
        // Compares pointers: if the other window held A and B at opening and now holds A, B and C,
        // then C has arrived.
        for (RGObject *o : qAsConst(w->gobjects))
            if (!entry.second.contains(o))
                arrived.append(o);
        if (arrived.isEmpty())
            continue;
        // Taken out of the list before the legend is updated, and deleted only after that, so the
        // legend is not rebuilt from objects about to go.
        for (RGObject *o : qAsConst(arrived))
            w->gobjects.removeOne(o);
        w->updateLegend();
        qDeleteAll(arrived);
        w->resetSavedAreas();
    }

    // The list as at opening: each copy in its place, and an object that
    // gave no copy stays as long as it is still there.
    QList<RGObject *> restored, leaving = m_window->gobjects;
    for (const SavedEntry &e : qAsConst(m_opening)) {
        if (e.copy) {
            restored.append(e.copy);
        } else if (leaving.contains(e.original)) {
            restored.append(e.original);
            leaving.removeOne(e.original);
        }
    }
    // Cleared without deleting, since the copies now belong to the window. Left here, they would
    // be deleted by the destructor's call to dropSavedCopies.
    m_savedObjects.clear();
    m_opening.clear();
    m_window->gobjects = restored;

    // Replaces one of the window's boxes by its saved clone. Box is the slot's own class, needed
    // because the clones are held as plain RGObject pointers. Without a saved clone the slot keeps
    // what it has, and clearing saved passes the ownership on.
    auto putBack = [](auto *&slot, RGObject *&saved) {
        using Box = std::remove_reference_t<decltype(*slot)>;
        if (!saved)
            return;
        delete slot;
        slot = static_cast<Box *>(saved);
        saved = nullptr;
    };
    putBack(m_window->legend, m_savedBoxes.legend);
    putBack(m_window->unitArrow, m_savedBoxes.unitArrow);
    putBack(m_window->unitDot, m_savedBoxes.unitDot);

    // The legend lists the restored sets before the replaced ones go, so
    // that none of them is looked up in a legend any more.
    m_window->updateLegend();
    qDeleteAll(leaving);
    m_window->updateLegend();
    m_window->resetSavedAreas();
}

// --- The table ---

void DlgGObjectManager::fillTable()
{
    // Writes only the rows that have an object, up to the model's row count. Callers that add
    // objects must therefore raise the row count first, and callers that shorten the list must
    // blank the rows left over.
    const QList<RGObject *> &list = objects();
    for (int i = 0; i < list.size() && i < m_model->rowCount(); ++i) {
        QString type, value;
        if (list[i])
            objectTexts(list[i], &type, &value);
        m_model->setData(m_model->index(i, 0), type, Qt::EditRole);
        m_model->setData(m_model->index(i, 1), value, Qt::EditRole);
    }
}

// Counts selected rows that hold an object and takes the topmost as m_currentRow, or -1 if there
// is none. With rows 2 and 5 selected the count is 2 and the current row 2. This is not the
// table's own current index.
void DlgGObjectManager::getTableSelections()
{
    const int n = objectCount();
    m_selectedCount = 0;
    m_currentRow = -1;
    for (int i = 0; i < n && i < m_model->rowCount(); ++i) {
        if (!m_selection->isSelected(m_model->index(i, 0)))
            continue;
        if (m_currentRow < 0)
            m_currentRow = i;
        ++m_selectedCount;
    }
    // Removes a selection that lies only on blank rows below the objects. The signal this causes
    // calls the method once more, but by then there is nothing left to clear.
    if (m_selectedCount == 0)
        m_table->clearSelection();
    else if (m_selectedCount == 1)
        m_table->scrollTo(m_model->index(m_currentRow, 1));
    m_countLabel->setText(
        n > 0 ? countOfTotalText(m_selectedCount, n, QStringLiteral("graphics objects selected"))
              : QString());
    updateButtons();
}

// Works from the values getTableSelections has just set. With several rows selected, k is the type
// of the topmost one, while a is true only for a single automatic object.
void DlgGObjectManager::updateButtons()
{
    const QList<RGObject *> &list = objects();
    const int s = m_selectedCount, r = m_currentRow, n = list.size();
    const RGObject *current = r >= 0 && r < n ? list[r] : nullptr;
    const int k = current ? current->type : 0;
    const bool a = s == 1 && current && current->isAutomatic;
    const bool box = k == RGObject::Legend || k == RGObject::UnitArrow;
    // Of the automatic objects, only a legend or a unit arrow can be edited.
    m_editButton->setEnabled(s == 1 && (!a || box));
    // Moving needs a single object with room in that direction: of three rows, row 0 can only go
    // down and row 2 only up. Automatic objects are not moved.
    m_topButton->setEnabled(s == 1 && r >= 1 && !a);
    m_upButton->setEnabled(s == 1 && r >= 1 && !a);
    m_downButton->setEnabled(s == 1 && r < n - 1 && !a);
    m_bottomButton->setEnabled(s == 1 && r < n - 1 && !a);
    // Automatic objects within a larger selection do not disable the button, because processDelete
    // skips them.
    m_deleteButton->setEnabled(s >= 1 && k != RGObject::Legend && !a);
    m_exportButton->setEnabled(s >= 1 && !(s == 1 && box));
    m_copyButton->setEnabled(s == 1 && k != RGObject::SymbolSet && !box);
}

// --- Selection ---

void DlgGObjectManager::beginSelectionChange()
{
    // Keeps getTableSelections from running for every row while a selection is being built. Each
    // call needs its endSelectionChange, and the pairs must not nest: two ends in a row would
    // connect the slot twice.
    disconnect(m_selection, &QItemSelectionModel::selectionChanged, this,
               &DlgGObjectManager::getTableSelections);
}

// Runs getTableSelections once for the whole change, whose signals went unheard while the slot was
// disconnected.
void DlgGObjectManager::endSelectionChange()
{
    connect(m_selection, &QItemSelectionModel::selectionChanged, this,
            &DlgGObjectManager::getTableSelections);
    getTableSelections();
}

// Selects both cells by hand, because the table's row-wise behaviour applies to user input and not
// to calls on the selection model.
void DlgGObjectManager::setRowSelected(int row, bool selected)
{
    const auto command = selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
    m_selection->select(m_model->index(row, 0), command);
    m_selection->select(m_model->index(row, 1), command);
}

// A row outside the list, such as -1, leaves nothing selected.
void DlgGObjectManager::selectRow(int row)
{
    beginSelectionChange();
    m_selection->clearSelection();
    if (row >= 0 && row < objectCount())
        setRowSelected(row, true);
    endSelectionChange();
}

void DlgGObjectManager::selectAll()
{
    beginSelectionChange();
    m_selection->clearSelection();
    for (int i = 0; i < objectCount(); ++i)
        setRowSelected(i, true);
    endSelectionChange();
}

void DlgGObjectManager::selectAllNonAuto()
{
    beginSelectionChange();
    m_selection->clearSelection();
    const QList<RGObject *> &list = objects();
    for (int i = 0; i < list.size(); ++i)
        setRowSelected(i, !list[i]->isAutomatic);
    endSelectionChange();
}

void DlgGObjectManager::invertSelection()
{
    beginSelectionChange();
    // Each row's state is read just before that row is written and no row affects another, so one
    // pass without a copy is enough.
    for (int i = 0; i < objectCount(); ++i)
        setRowSelected(i, !m_selection->isSelected(m_model->index(i, 0)));
    endSelectionChange();
}

// Handles the two select-all keys before the table sees them. Returning true stops the table's own
// select-all, which would include the blank rows as well.
bool DlgGObjectManager::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::SelectAll)) {
            selectAll();
            return true;
        }
        if (key->key() == Qt::Key_A &&
            (key->modifiers() & ~Qt::KeypadModifier) == (Qt::ShiftModifier | Qt::ControlModifier)) {
            selectAllNonAuto();
            return true;
        }
    }
    return RDialog::eventFilter(watched, event);
}

// --- Operations on the list ---

void DlgGObjectManager::finishChange(int row)
{
    // Common end of the operations that leave one row selected. The list and the row count have to
    // be final by now. Selecting the row also updates m_currentRow, so pressing Up or Down again
    // carries the same object further.
    fillTable();
    selectRow(row);
    ++m_changeCount;
}

// Index 0 is the foreground end of the list. The objects in between keep their order: with A, B,
// C, D and row 2 the result is C, A, B, D.
void DlgGObjectManager::processTop()
{
    QList<RGObject *> &list = objects();
    const int r = m_currentRow;
    // Covers no selection (-1) as well as the first row, which has nowhere to go.
    if (r < 1 || r >= list.size())
        return;
    list.move(r, 0);
    finishChange(0);
}

void DlgGObjectManager::processUp()
{
    QList<RGObject *> &list = objects();
    const int r = m_currentRow;
    if (r < 1 || r >= list.size())
        return;
    list.swapItemsAt(r - 1, r);
    finishChange(r - 1);
}

void DlgGObjectManager::processDown()
{
    QList<RGObject *> &list = objects();
    const int r = m_currentRow;
    if (r < 0 || r >= list.size() - 1)
        return;
    list.swapItemsAt(r, r + 1);
    finishChange(r + 1);
}

// Counterpart of processTop: with A, B, C, D and row 1 the result is A, C, D, B.
void DlgGObjectManager::processBottom()
{
    QList<RGObject *> &list = objects();
    const int r = m_currentRow;
    if (r < 0 || r >= list.size() - 1)
        return;
    list.move(r, list.size() - 1);
    finishChange(list.size() - 1);
}

// The copy goes to the front of the window's list, which owns it from then on. On Cancel it has no
// entry in m_opening, so restoreWindowState deletes it.
void DlgGObjectManager::processCopy()
{
    QList<RGObject *> &list = objects();
    const int r = m_currentRow;
    if (r < 0 || r >= list.size())
        return;
    RGObject *copy = list[r]->cloneForWindow(nullptr);
    if (!copy)
        return;
    list.prepend(copy);
    // Has to precede finishChange, because fillTable stops at the row count and would leave out
    // the last object.
    m_model->setRowCount(std::max(list.size(), int(MinimumTableRows)));
    finishChange(0);
}

// Edits the object in the window itself, addressed by window id and list index. If
// editGraphicsObject returns false, the table and the change count stay as they are.
void DlgGObjectManager::processEdit()
{
    const int r = m_currentRow;
    if (!m_view || r < 0 || r >= objectCount())
        return;
    const int before = objectCount();
    if (!m_view->editGraphicsObject(RGObjectId(m_windowId, r, 0)))
        return;
    // The dialog may have moved the object to another window: rows past
    // the new end are emptied.
    const int n = objectCount();
    // Going from 5 objects to 4 blanks row 4, which fillTable no longer reaches.
    for (int i = n; i < before && i < m_model->rowCount(); ++i) {
        m_model->setData(m_model->index(i, 0), QString(), Qt::EditRole);
        m_model->setData(m_model->index(i, 1), QString(), Qt::EditRole);
    }
    m_model->setRowCount(std::max(n, int(MinimumTableRows)));
    // Stays on the same row, or on the new last one if the edited object was last and has left. An
    // emptied list gives -1, which selects nothing.
    finishChange(std::min(r, n - 1));
}

void DlgGObjectManager::processDelete()
{
    QList<RGObject *> &list = objects();
    const int n = list.size();
    // Goes from the bottom up because the selection still uses the old row numbers. With rows 1
    // and 3 selected, deleting 3 first leaves row 1 valid, whereas deleting 1 first would shift
    // the other object to index 2. Without a window the list is empty and the loop does not run.
    for (int i = n - 1; i >= 0; --i) {
        if (!m_selection->isSelected(m_model->index(i, 0)) || list[i]->isAutomatic)
            continue;
        // Through the window, which keeps the box settings and lets a
        // deleted set leave the legend.
        m_window->deleteGraphicsObjects(i);
        ++m_changeCount;
    }
    // Read from the list again, as automatic objects in the selection were skipped.
    const int left = list.size();
    for (int i = left; i < n; ++i) {
        m_model->setData(m_model->index(i, 0), QString(), Qt::EditRole);
        m_model->setData(m_model->index(i, 1), QString(), Qt::EditRole);
    }
    m_model->setRowCount(std::max(left, int(MinimumTableRows)));
    // finishChange is not used here: the deletions are already counted one by one, and no row is
    // to be selected afterwards.
    beginSelectionChange();
    m_selection->clearSelection();
    fillTable();
    endSelectionChange();
}

// Collects the selected objects in list order. They stay in the window, and the change count is
// not raised, so exporting alone does not make OK report a change.
void DlgGObjectManager::processExport()
{
    const QList<RGObject *> &list = objects();
    QList<RGObject *> chosen;
    for (int i = 0; i < list.size(); ++i)
        if (m_selection->isSelected(m_model->index(i, 0)))
            chosen.append(list[i]);
    if (chosen.isEmpty() || !m_view)
        return;
    // Joins the view name and the window name: for names V and W the path is V_W.gob.
    QString path = m_view->viewName() + QLatin1Char('_') +
                   RView::windowName(m_windowId, true) + QStringLiteral(".gob");
    exportGraphicsObjects(chosen, m_view->collection(), path, m_window, this);
}

// --- Closing ---

void DlgGObjectManager::dropSavedCopies()
{
    // Deletes the non-automatic copies here and the automatic ones through m_opening below.
    // Without the automatic test the former would be deleted twice.
    qDeleteAll(m_savedObjects);
    m_savedObjects.clear();
    for (const SavedEntry &e : qAsConst(m_opening))
        if (e.copy && e.automatic)
            delete e.copy;
    m_opening.clear();
    delete m_savedBoxes.legend;
    delete m_savedBoxes.unitArrow;
    delete m_savedBoxes.unitDot;
    // Resets the box pointers, so that the destructor's call after a normal close finds nothing
    // left to delete.
    m_savedBoxes = SavedBoxes();
}

// The changes are already in the window, so only the opening copies have to go. Without a change
// the dialog ends as Rejected, which tells the caller that nothing happened.
void DlgGObjectManager::accept()
{
    dropSavedCopies();
    if (m_changeCount > 0 && m_window) {
        m_window->updateLegend();
        done(Accepted);
    } else {
        done(Rejected);
    }
}

// Also runs when the dialog is closed by its title bar or Esc, as QDialog routes both to reject.
void DlgGObjectManager::reject()
{
    if (m_changeCount > 0 && m_window) {
        // Replaces the window's objects by their copies, so pointers to the previous objects are
        // no longer valid after this. Without a change the originals stay and the copies are
        // deleted instead.
        restoreWindowState();
        m_changeCount = 0;
    } else {
        dropSavedCopies();
    }
    QDialog::reject();
}
