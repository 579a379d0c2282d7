/*
 * Runs the properties dialog of a path object: line, fill, end symbols, flags, owner, coordinates
 * and, in PathNodes mode, a table of nodes. The nodes are edited in working copies, m_x and m_y,
 * beside the texts last put in the table, so that rounding for display never leaks into the path.
 * A change of owner or coordinates first collects typed cells, then converts the copies and shows
 * them again. The path itself is written in accept(), so cancelling needs no undoing of node
 * edits.
 */
#include "dlggopath.h"

#include "gobjectformparts.h"
#include "rpath.h"
#include "rview.h"
#include "rwindow.h"
#include "widgetfillers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using namespace GObjectDialogFrame;
using namespace GObjectForm;

namespace {

QGroupBox *endGroup(const QString &title, QComboBox **type, QSpinBox **size, const char *typeName,
                    const char *sizeName, QWidget *parent)
{
    auto *group = new QGroupBox(title, parent);
    auto *form = new QFormLayout(group);
    *type = named<QComboBox>(group, typeName);
    *size = spinBox(group, sizeName, 1, 999, QObject::tr("  [.1 mm]"));
    form->addRow(QObject::tr("Type:"), *type);
    form->addRow(QObject::tr("Size:"), *size);
    return group;
}

// Turns a symbol code into its combo item. With codes {0, 4, 7}, code 7 gives item 2; a code not
// in the list gives item 0, so the combo still has a valid selection.
int codeIndex(const QVector<int> &codes, int code)
{
    const int i = codes.indexOf(code);
    return i >= 0 ? i : 0;
}

// Fixed notation with six decimals loses digits: 1.23456789 becomes 1.234568. The text therefore
// cannot stand in for the node value, and takeTypedCells() compares texts before it reads a
// number.
QString cellText(double v)
{
    return QString::number(v, 'f', 6);
}

} // namespace

void Ui::DlgGOPath::setupUi(QDialog *dialog)
{
    dialog->setWindowTitle(QObject::tr("Path Object - Properties"));
    auto *layout = new QHBoxLayout(dialog);
    auto *left = new QVBoxLayout;

    left->addWidget(lineGroup(dialog, QObject::tr("Line"), "lineWidthCB", "lineStyleCB",
                              "LineColor", &lineWidthCB, &lineStyleCB, &LineColor, false));

    auto *fill = new QGroupBox(QObject::tr("Fill"), dialog);
    auto *fillLayout = new QVBoxLayout(fill);
    FillColor = named<QComboBox>(fill, "FillColor");
    fillLayout->addWidget(FillColor);
    left->addWidget(fill);

    left->addWidget(endGroup(QObject::tr("Start type"), &cbStartType, &sbStartSize, "cbStartType",
                             "sbStartSize", dialog));
    left->addWidget(endGroup(QObject::tr("End type"), &cbEndType, &sbEndSize, "cbEndType",
                             "sbEndSize", dialog));

    left->addWidget(ownershipGroup(dialog, QObject::tr("&Owner:"), QObject::tr("&Coordinates:"),
                                   &ownerCB, &coordsCB));
    left->addStretch();
    layout->addLayout(left);

    auto *right = new QVBoxLayout;
    auto *nodes = new QGroupBox(QObject::tr("X/Y Nodes"), dialog);
    auto *nodesLayout = new QVBoxLayout(nodes);
    table = named<QTableView>(nodes, "table");
    QFont font = QApplication::font();
    font.setPointSize(8);
    table->setFont(font);
    nodesLayout->addWidget(table);
    right->addWidget(nodes, 1);

    right->addLayout(flagGrid(dialog, "preDataPlot", "clipVwp", "allowDragging", "bezierSmoothing",
                              QObject::tr("Bezier smoothing"), &preDataPlot, &clipVwp,
                              &allowDragging, &bezierSmoothing));

    right->addLayout(okCancelRow(dialog, "PushButton5", "PushButton6", &PushButton5,
                                 &PushButton6));
    layout->addLayout(right, 1);
}

DlgGOPath::DlgGOPath(QWidget *parent, RView *view, const RGObjectId &ref, bool isNew,
                     int editMode)
    : RDialog(parent), m_view(view), m_ref(ref), m_isNew(isNew), m_editMode(editMode)
{
    setupUi(this);
    resize(620, 480);
    // activated is emitted for a choice by the user, not for an index set in code, so filling the
    // combos below does not start a conversion. The connections are made before the path is known,
    // hence the m_path tests in both slots.
    connect(coordsCB, QOverload<int>::of(&QComboBox::activated), this,
            &DlgGOPath::processCoordSysChange);
    connect(ownerCB, QOverload<int>::of(&QComboBox::activated), this,
            &DlgGOPath::processOwnerChange);

    RWindow *owner = view ? view->window(ref.window, true) : nullptr;
    m_path = owner ? dynamic_cast<RPath *>(editedObject(view, ref)) : nullptr;
    if (!m_path) {
        PushButton5->setEnabled(false);
        return;
    }
    const RPath *p = m_path;
    m_fillColor.fill(FillColor, owner->palette, 0, 176, true, int(p->fillColor));
    m_lineColor.fill(LineColor, owner->palette, 0, 176, false, int(p->lineColor));
    fillLineWidthCombo(lineWidthCB, true, 0);
    m_lineWidth.show(lineWidthCB, p->lineWidth + 1);
    fillLineStyleCombo(lineStyleCB, false, 0);
    m_lineStyle.show(lineStyleCB, p->lineType);

    m_endCodes = fillPathEndCombo(cbStartType, p->symbolTypeAtStart);
    m_startType.show(cbStartType, codeIndex(m_endCodes, p->symbolTypeAtStart));
    fillPathEndCombo(cbEndType, p->symbolTypeAtEnd);
    m_endType.show(cbEndType, codeIndex(m_endCodes, p->symbolTypeAtEnd));
    // The factor 10 turns the stored size into the spin box's tenths: 2.5 shows as 25, and
    // accept() divides by 10 to get 2.5 back.
    m_startSize.show(sbStartSize, p->symbolSizeAtStart, 10);
    m_endSize.show(sbEndSize, p->symbolSizeAtEnd, 10);

    if (m_editMode == PathNodes) {
        // Only complete pairs count as nodes; if x has 5 values and y has 4, the table shows 4
        // nodes.
        m_nodes = std::min(p->x.size(), p->y.size());
        m_x = p->x.mid(0, m_nodes);
        m_y = p->y.mid(0, m_nodes);
        FillColor->setEnabled(p->isClosed());
        // A short path is padded to 10 rows. Rows from m_nodes on are blank, and takeTypedCells()
        // does not read them.
        m_model = std::make_unique<QStandardItemModel>(std::max(m_nodes, 10), 2);
        m_model->setHorizontalHeaderLabels({tr("X"), tr("Y")});
        showNodes();
        table->setModel(m_model.get());
        table->setEditTriggers(QAbstractItemView::DoubleClicked);
        table->horizontalHeader()->setStretchLastSection(true);
        table->resizeRowsToContents();
    } else {
        // In the other modes no model is made. The null m_model then makes takeTypedCells() and
        // convertNodes() return at once.
        for (QWidget *w : std::initializer_list<QWidget *>{table, clipVwp, allowDragging,
                                                          bezierSmoothing, ownerCB, coordsCB})
            w->setEnabled(false);
        if (m_editMode == LineLayer)
            FillColor->setEnabled(false);
    }
    showFlags(p, preDataPlot, clipVwp, allowDragging);
    bezierSmoothing->setChecked(p->doSmooth);
    m_ownership.open(view, m_path, ref.window, ownerCB, coordsCB);
}

// Members are destroyed before the base class deletes the child widgets, so the table outlives
// m_model and has to let go of it here.
DlgGOPath::~DlgGOPath()
{
    // The view goes before its model.
    if (table)
        table->setModel(nullptr);
}

// Records each text in m_shownX and m_shownY as it goes into the table. Both must be renewed
// together, or takeTypedCells() would take an untouched cell for a typed one.
void DlgGOPath::showNodes()
{
    m_shownX.clear();
    m_shownY.clear();
    for (int i = 0; i < m_nodes; ++i) {
        m_shownX.append(cellText(m_x[i]));
        m_shownY.append(cellText(m_y[i]));
        // The model owns its items, and setting a new one deletes the item that was in the cell.
        m_model->setItem(i, 0, new QStandardItem(m_shownX[i]));
        m_model->setItem(i, 1, new QStandardItem(m_shownY[i]));
    }
}

// Brings edited cells into m_x and m_y. A node of 1.23456789 shown as 1.234568 keeps its full
// value if left alone; typing 1.5 over it stores 1.5, and text that is no number leaves the old
// value. Calling it twice does no harm, since the same text gives the same value.
void DlgGOPath::takeTypedCells()
{
    if (!m_model)
        return;
    const auto take = [&](int row, int column, const QString &shown, double *value) {
        const QStandardItem *item = m_model->item(row, column);
        const QString text = item ? item->text() : QString();
        double typed;
        // A cell that still shows what we put there stands for the exact
        // node value behind it.
        if (text != shown && readNumber(text, &typed))
            *value = typed;
    };
    for (int i = 0; i < m_nodes; ++i) {
        take(i, 0, m_shownX[i], &m_x[i]);
        take(i, 1, m_shownY[i], &m_y[i]);
    }
}

// Moves the working nodes from one window's coordinates to another's. Typed cells are collected
// first because they are in the old coordinates; after the conversion showNodes() would overwrite
// them. With either window null the values stay as they are and just the display is renewed.
void DlgGOPath::convertNodes(RWindow *from, RWindow *to)
{
    if (!m_model)
        return;
    takeTypedCells();
    if (from && to && m_nodes > 0)
        to->transformPointsFrom(from, m_x.data(), m_y.data(), m_nodes, true);
    showNodes();
}

void DlgGOPath::processCoordSysChange(int iSel)
{
    RWindow *from, *to;
    if (m_path && m_ownership.chooseCoordinates(iSel, &from, &to))
        convertNodes(from, to);
}

void DlgGOPath::processOwnerChange(int iSel)
{
    RWindow *from, *to;
    // from and to have no values until chooseOwner() has run, so they are used only after it
    // reports success.
    if (!m_path || !m_ownership.chooseOwner(iSel, &from, &to))
        return;
    if (RWindow *owner = m_ownership.owner()) {
        // The colour lists were built from the previous owner's palette and are rebuilt for the
        // new one.
        m_fillColor.refill(owner->palette, 0, 176);
        m_lineColor.refill(owner->palette, 0, 176);
    }
    convertNodes(from, to);
}

void DlgGOPath::accept()
{
    if (!m_path) {
        reject();
        return;
    }
    RPath *p = m_path;
    bool doSmooth;
    double lineColor, fillColor;
    int lineWidth, lineType;
    p->getStyle(&doSmooth, &lineColor, &fillColor, &lineWidth, &lineType);
    int changes = 0;
    Changes style;
    style.take(bezierSmoothing->isChecked() != doSmooth, bezierSmoothing->isChecked(), &doSmooth);
    style.take(m_lineColor.changed(), m_lineColor.code(), &lineColor);
    // The mode test keeps a line layer's stored fill colour whatever the field reports; its combo
    // is disabled in that mode.
    style.take(m_editMode != LineLayer && m_fillColor.changed(), m_fillColor.code(), &fillColor);
    style.take(m_lineWidth.changed(), m_lineWidth.item() - 1, &lineWidth);
    style.take(m_lineStyle.changed(), m_lineStyle.item(), &lineType);
    if (style.count() > 0)
        p->setStyle(doSmooth, lineColor, fillColor, lineWidth, lineType);
    changes += style.count();

    // The four end values are written by one call and count as one change. Those not edited go
    // back as getEndSymbols() returned them, including a type code the combo could not show.
    if (m_startType.changed() || m_endType.changed() || m_startSize.changed() ||
        m_endSize.changed()) {
        int startType, endType;
        double startSize, endSize;
        p->getEndSymbols(&startType, &startSize, &endType, &endSize);
        // An item outside the code list gives -1 instead of reading past its end.
        const auto code = [this](const ItemChoice &c) { return m_endCodes.value(c.item(), -1); };
        if (m_startType.changed())
            startType = code(m_startType);
        if (m_endType.changed())
            endType = code(m_endType);
        if (m_startSize.changed())
            startSize = m_startSize.value() / 10.0;
        if (m_endSize.changed())
            endSize = m_endSize.value() / 10.0;
        p->setEndSymbols(startType, startSize, endType, endSize);
        ++changes;
    }
    changes += storeFlags(p, preDataPlot, clipVwp, allowDragging);

    if (m_editMode == PathNodes) {
        takeTypedCells();
        // The path's arrays are measured again, so the loop stays inside them even if they are now
        // shorter than the working copies.
        const int n = std::min({m_nodes, int(p->x.size()), int(p->y.size())});
        for (int i = 0; i < n; ++i) {
            // Exact comparison works here because untouched nodes still hold the very numbers
            // copied at opening. Each coordinate counts by itself: moving a node from (1, 2) to
            // (3, 4) adds 2.
            if (p->x[i] != m_x[i]) {
                p->x[i] = m_x[i];
                ++changes;
            }
            if (p->y[i] != m_y[i]) {
                p->y[i] = m_y[i];
                ++changes;
            }
        }
    }
    bool moved = false;
    changes += m_ownership.store(p, &moved);
    if (changes == 0 && !m_isNew) {
        reject();
        return;
    }
    // Runs once, after style, ends, nodes and ownership are all stored, so the stroke is computed
    // from the final path. A new path gets here even with no change.
    p->computeStroke();
    RDialog::accept();
}
