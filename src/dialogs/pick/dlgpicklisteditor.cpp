/*
 * Edits a private copy of the current map's pick list, shown as a table whose row numbers equal
 * the list positions. Each edit follows one path: it changes the copy, raises the change counter
 * and calls fillTable, which rebuilds all rows and updates the buttons. Since the rebuild replaces
 * the items, the edit and move slots select their row again afterwards. Nothing reaches the map
 * until accept assigns the copy back to it.
 */
#include "dlgpicklisteditor.h"

#include "dlgpickedstateditor.h"
#include "huxerror.h"
#include "pickdialogsupport.h"
#include "rcollection.h"
#include "rmapwindow.h"
#include "rstation.h"
#include "rsymbolwidget.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int StationSampleRoom = 1000;

// Auto-default is off so that Enter isn't drawn to whichever of these buttons has the focus; OK is
// the default button.
QPushButton *makeButton(QWidget *parent, const char *text, const char *name)
{
    auto *b = new QPushButton(QLatin1String(text), parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// Stacks the buttons in a box. They were created as children of the dialog, so they are moved into
// the group first.
QGroupBox *buttonGroup(QWidget *parent, const char *name, std::initializer_list<QPushButton *> buttons)
{
    auto *group = new QGroupBox(parent);
    group->setObjectName(QLatin1String(name));
    auto *layout = new QVBoxLayout(group);
    for (QPushButton *b : buttons) {
        b->setParent(group);
        layout->addWidget(b);
    }
    return group;
}

} // namespace

DlgPickListEditor::DlgPickListEditor(QWidget *parent, RCollection *collection)
    : RDialog(parent)
{
    buildForm();
    // The dialog reads headers into a station object of its own. Without a collection it stays
    // null, and fillTable leaves the cruise and station cells empty.
    if (collection)
        m_station = std::make_unique<RStation>(collection, StationSampleRoom);
    // The list is copied, while the palette is only pointed to and must outlive the symbol widgets
    // that are given it.
    if (RMapWindow *map = currentMapWindow()) {
        m_palette = &map->palette;
        m_pickList = map->pickList();
    }
    fillTable();
    processEnableControls();

    setHelpButton(helpButton, QStringLiteral("IDH_PickListEditor"));
    // Connected after the first fillTable, which sets the button states itself.
    connect(tbl, &QTableWidget::itemSelectionChanged, this,
            &DlgPickListEditor::processEnableControls);
    connect(buttonEdit, &QPushButton::clicked, this, &DlgPickListEditor::processEdit);
    connect(buttonRemove, &QPushButton::clicked, this, &DlgPickListEditor::processRemove);
    connect(buttonClear, &QPushButton::clicked, this, &DlgPickListEditor::processClear);
    connect(buttonTop, &QPushButton::clicked, this, &DlgPickListEditor::processMoveOnTop);
    connect(buttonUp, &QPushButton::clicked, this, &DlgPickListEditor::processMoveUp);
    connect(buttonDown, &QPushButton::clicked, this, &DlgPickListEditor::processMoveDown);
    connect(buttonBottom, &QPushButton::clicked, this, &DlgPickListEditor::processMoveToBottom);
    connect(buttonOk, &QPushButton::clicked, this, &DlgPickListEditor::accept);
    connect(buttonCancel, &QPushButton::clicked, this, &DlgPickListEditor::reject);
    buttonAdd->setToolTip(QStringLiteral("The 'Add Station' functionality is not yet implemented!"));
    buttonAdd->setEnabled(false);
}

// Deletes the symbol frames while the table that holds them still exists; the base class destroys
// the child widgets only later.
DlgPickListEditor::~DlgPickListEditor()
{
    clearTable();
}

void DlgPickListEditor::buildForm()
{
    setObjectName(QStringLiteral("DlgPickListEditor"));
    setWindowTitle(QStringLiteral("Pick List Editor"));
    resize(573, 425);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    tbl = new QTableWidget(0, 4, this);
    tbl->setObjectName(QStringLiteral("tbl"));
    tbl->setHorizontalHeaderLabels({QStringLiteral("Symbol"), QStringLiteral("Station ID"),
                                    QStringLiteral("Cruise"), QStringLiteral("Station")});
    // Several rows can be selected for Remove; the other row actions need exactly one.
    tbl->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tbl->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbl->setShowGrid(true);
    tbl->setGridStyle(Qt::SolidLine);
    // Sorting must stay off: the slots use a table row directly as an index into the pick list.
    tbl->setSortingEnabled(false);
    tbl->setAlternatingRowColors(false);
    tbl->setTabKeyNavigation(false);
    QFont font = tbl->font();
    font.setPointSize(8);
    tbl->setFont(font);
    top->addWidget(tbl);

    auto *side = new QVBoxLayout;
    buttonAdd = makeButton(this, "Add", "buttonAdd");
    buttonEdit = makeButton(this, "Edit", "buttonEdit");
    buttonRemove = makeButton(this, "Remove", "buttonRemove");
    buttonClear = makeButton(this, "Remove All", "buttonClear");
    buttonTop = makeButton(this, "Foreground", "buttonTop");
    buttonUp = makeButton(this, "Up", "buttonUp");
    buttonDown = makeButton(this, "Down", "buttonDown");
    buttonBottom = makeButton(this, "Background", "buttonBottom");
    side->addWidget(buttonGroup(this, "groupBoxAdd", {buttonAdd}));
    side->addWidget(buttonGroup(this, "groupBoxEdit", {buttonEdit, buttonRemove, buttonClear}));
    side->addWidget(
        buttonGroup(this, "groupBoxMove", {buttonTop, buttonUp, buttonDown, buttonBottom}));
    side->addStretch();
    top->addLayout(side);
    layout->addLayout(top);

    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    layout->addWidget(rule);

    auto *bottom = new QHBoxLayout;
    helpButton = makeButton(this, "Help", "helpButton");
    buttonOk = new QPushButton(QStringLiteral("OK"), this);
    buttonOk->setObjectName(QStringLiteral("buttonOk"));
    buttonOk->setDefault(true);
    buttonCancel = makeButton(this, "Cancel", "buttonCancel");
    bottom->addWidget(helpButton);
    bottom->addStretch();
    bottom->addWidget(buttonOk);
    bottom->addWidget(buttonCancel);
    layout->addLayout(bottom);
}

// Deletes each symbol through its frame, which takes the symbol widget with it. The pointer list
// is emptied at once, as a second call would otherwise delete the same frames again.
void DlgPickListEditor::clearTable()
{
    for (RSymbolWidget *symbol : m_symbols)
        delete symbol->parentWidget();
    m_symbols.clear();
    if (tbl)
        tbl->clearContents();
}

// Rebuilds the whole table from the working copy, which loses the selection; callers that want a
// row selected set it afterwards.
void DlgPickListEditor::fillTable()
{
    // Has to precede the change of the row count: the table owns its cell widgets, and dropping
    // rows first could leave pointers to deleted symbols in m_symbols.
    clearTable();
    const int n = m_pickList.count();
    tbl->setRowCount(n);
    tbl->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < n; ++i) {
        const int id = m_pickList.stationId(i);
        // A header that cannot be read leaves cruise and station empty
        // rather than showing the station read before it.
        const bool read = m_station && m_station->readHeader(id) == HUX::NoErr;
        // The first text is empty because the symbol widget covers that cell. Its item is still
        // needed, as selectedRow and selectedCount ask it whether the row is selected.
        const QString texts[4] = {QString(), QString::number(id + 1),
                                  read ? m_station->roleValueText(0, nullptr, -1) : QString(),
                                  read ? m_station->stationTypeLabel() : QString()};
        for (int c = 0; c < 4; ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            item->setTextAlignment(Qt::AlignCenter);
            // Leaves out the editable flag: texts can't be typed over in the table.
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            tbl->setItem(i, c, item);
        }
        int type = 0, fill = 0, width = 0, border = 0, lineColor = 0, lineStyle = 0;
        // The alignment isn't shown in the table, so it isn't asked for.
        m_pickList.getEntry(i, &type, &fill, &width, &border, &lineColor, &lineStyle, nullptr);
        auto *frame = new QFrame;
        frame->setGeometry(0, 0, 55, 25);
        // A negative type is drawn as type 0; the entry in the list keeps its own value.
        auto *symbol = new RSymbolWidget(frame, m_palette, 3.5, fill, type < 0 ? 0 : type, width,
                                         border, 0);
        tbl->setCellWidget(i, 0, frame);
        m_symbols.append(symbol);
    }
    tbl->resizeRowsToContents();
    tbl->horizontalHeader()->setStretchLastSection(true);
    processEnableControls();
}

// Gives the topmost selected row, or -1 if there is none. Looking at column 0 is enough because
// the table selects whole rows.
int DlgPickListEditor::selectedRow() const
{
    for (int r = 0; r < tbl->rowCount(); ++r) {
        const QTableWidgetItem *item = tbl->item(r, 0);
        if (item && item->isSelected())
            return r;
    }
    return -1;
}

int DlgPickListEditor::selectedCount() const
{
    int n = 0;
    for (int r = 0; r < tbl->rowCount(); ++r) {
        const QTableWidgetItem *item = tbl->item(r, 0);
        if (item && item->isSelected())
            ++n;
    }
    return n;
}

// Sets the buttons from the number of selected rows, the first of them and the row count. With
// three rows and only row 2 selected, Foreground and Up are on because 2 >= 1, and Down and
// Background are off because 2 < 2 fails. With two rows selected, only Remove and Remove All are
// on.
void DlgPickListEditor::processEnableControls()
{
    const int n = selectedCount(), r = selectedRow(), c = tbl->rowCount();
    buttonEdit->setEnabled(n == 1);
    buttonRemove->setEnabled(n >= 1);
    buttonClear->setEnabled(c > 0);
    buttonTop->setEnabled(n == 1 && r >= 1);
    buttonUp->setEnabled(n == 1 && r >= 1);
    buttonDown->setEnabled(n == 1 && r >= 0 && r < c - 1);
    buttonBottom->setEnabled(n == 1 && r >= 0 && r < c - 1);
}

// Loads the selected entry into local variables, lets the station editor change them and stores
// them again only on OK. After Cancel neither the copy nor the change counter has moved.
void DlgPickListEditor::processEdit()
{
    const int r = selectedRow();
    if (r < 0)
        return;
    int type = 0, fill = 0, width = 0, border = 0, lineColor = 0, lineStyle = 0;
    RTextAlignment alignment;
    m_pickList.getEntry(r, &type, &fill, &width, &border, &lineColor, &lineStyle, &alignment);
    DlgPickedStatEditor editor(this, m_pickList.stationId(r) + 1, &type, &fill, &width, &border,
                               &lineColor, &lineStyle, &alignment);
    if (editor.exec() == QDialog::Accepted) {
        m_pickList.setEntry(r, type, fill, width, border, lineColor, lineStyle, alignment.code());
        ++m_changes;
        fillTable();
        tbl->setCurrentCell(r, 0);
    }
    tbl->setFocus();
}

void DlgPickListEditor::processRemove()
{
    // Runs from the bottom up so that a removal doesn't shift the rows still to be visited.
    // Removing rows 1 and 3 from the top down would take the wrong entry second, as row 3 would by
    // then be at position 2.
    for (int r = tbl->rowCount() - 1; r >= 0; --r) {
        const QTableWidgetItem *item = tbl->item(r, 0);
        if (item && item->isSelected())
            m_pickList.removeAt(r);
    }
    ++m_changes;
    fillTable();
    tbl->setFocus();
}

void DlgPickListEditor::processClear()
{
    m_pickList.clear();
    ++m_changes;
    fillTable();
}

// The position counts in the list after the removal. Moving 1 to 2 in A, B, C first leaves A, C
// and then inserts B at 2, giving A, C, B. The range of both numbers is checked by the callers,
// not here.
void DlgPickListEditor::moveEntry(int from, int to)
{
    int type = 0, fill = 0, width = 0, border = 0, lineColor = 0, lineStyle = 0;
    RTextAlignment alignment;
    // All attributes and the id must be fetched before removeAt, since the entry is gone from the
    // list afterwards.
    m_pickList.getEntry(from, &type, &fill, &width, &border, &lineColor, &lineStyle, &alignment);
    const int id = m_pickList.stationId(from);
    m_pickList.removeAt(from);
    m_pickList.insertAt(to, id, type, fill, width, border, lineColor, lineStyle,
                        alignment.code());
    ++m_changes;
    fillTable();
    tbl->setCurrentCell(to, 0);
    tbl->setFocus();
}

void DlgPickListEditor::processMoveOnTop()
{
    const int r = selectedRow();
    if (r >= 0)
        moveEntry(r, 0);
}

void DlgPickListEditor::processMoveUp()
{
    const int r = selectedRow();
    if (r >= 1)
        moveEntry(r, r - 1);
}

void DlgPickListEditor::processMoveDown()
{
    const int r = selectedRow();
    if (r >= 0 && r < m_pickList.count() - 1)
        moveEntry(r, r + 1);
}

// The last index before the removal equals the count after it, so the entry is appended: with four
// entries the target is 3, and three remain when it is inserted.
void DlgPickListEditor::processMoveToBottom()
{
    const int r = selectedRow();
    if (r >= 0)
        moveEntry(r, m_pickList.count() - 1);
}

// The counter records edits, not differences: moving an entry up and down again counts two, and OK
// still writes the list. The map is looked up anew, so the copy goes to the map window that is
// current at this moment.
void DlgPickListEditor::accept()
{
    RMapWindow *map = currentMapWindow();
    if (m_changes == 0 || !map) {
        RDialog::reject();
        return;
    }
    map->pickList() = m_pickList;
    RDialog::accept();
}
