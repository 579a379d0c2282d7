/*
 * Shows a list of matches in a table and hands back the index of the one picked. The constructor
 * builds only the form; startTable then creates the model, setRow fills it and finishTable selects
 * a row and sets the size, in that order. Table row and position in the match list have to agree
 * throughout, since accept translates one into the other.
 */
#include "dlgmatchpicker.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

// Keeps a pointer into the caller's vector and no copy, so the vector must stay alive and
// unchanged while the dialog is in use. The result is written only on acceptance.
DlgMatchPicker::DlgMatchPicker(QWidget *parent, const QVector<int> &matches, int *result)
    : RDialog(parent), count(matches.size()), indices(matches.constData()), chosen(result)
{
    buildForm();
    connect(table, &QTableView::doubleClicked, this, &DlgMatchPicker::accept);
}

DlgMatchPicker::~DlgMatchPicker()
{
    // The view outlives this body as a child widget, so it is detached first. The selection model
    // is a child of the model and has to go before it, or it would be deleted twice.
    table->setModel(nullptr);
    delete selectionModel;
    delete model;
}

void DlgMatchPicker::buildForm()
{
    setObjectName(QStringLiteral("DlgStdTableView"));
    setWindowTitle(QStringLiteral("multiSmplSelect"));
    resize(584, 415);
    verticalLayout_2 = new QVBoxLayout(this);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(6);
    verticalLayout_2->setContentsMargins(11, 11, 11, 11);
    auto *inner = new QVBoxLayout;
    table = new QTableView(this);
    table->setObjectName(QStringLiteral("table"));
    // Tab then leaves the table for OK and does not walk through the cells.
    table->setTabKeyNavigation(false);
    QFont font = table->font();
    font.setPointSize(8);
    table->setFont(font);
    inner->addWidget(table);
    auto *row = new QHBoxLayout;
    row->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    PB_OK = new QPushButton(QStringLiteral("OK"), this);
    PB_OK->setObjectName(QStringLiteral("PB_OK"));
    PB_OK->setDefault(true);
    PB_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    PB_Cancel->setObjectName(QStringLiteral("PB_Cancel"));
    PB_Cancel->setAutoDefault(false);
    row->addWidget(PB_OK);
    row->addWidget(PB_Cancel);
    inner->addLayout(row);
    verticalLayout_2->addLayout(inner);
    connect(PB_OK, &QPushButton::clicked, this, &DlgMatchPicker::accept);
    connect(PB_Cancel, &QPushButton::clicked, this, &DlgMatchPicker::reject);
    setTabOrder(table, PB_OK);
    setTabOrder(PB_OK, PB_Cancel);
}

void DlgMatchPicker::startTable(const QString &titlePattern, const QStringList &headers)
{
    // The pattern's %1 receives the number of matches.
    setWindowTitle(titlePattern.arg(count));
    model = new QStandardItemModel(count, headers.size(), this);
    selectionModel = new QItemSelectionModel(model);
    // setModel installs a selection model of its own, so ours can only be put in afterwards.
    table->setModel(model);
    table->setSelectionModel(selectionModel);
    for (int c = 0; c < headers.size(); ++c)
        model->setHeaderData(c, Qt::Horizontal, headers[c]);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
}

// Cells beyond the headers are dropped, and missing ones leave the cell empty. The model takes
// ownership of the items.
void DlgMatchPicker::setRow(int row, const QStringList &cells)
{
    for (int c = 0; c < cells.size() && c < model->columnCount(); ++c)
        model->setItem(row, c, new QStandardItem(cells[c]));
}

void DlgMatchPicker::finishTable(QWidget *parent)
{
    table->horizontalHeader()->setStretchLastSection(true);
    // The last match is preselected and made current, so pressing OK at once returns it: with 5
    // matches that is row 4.
    if (count > 0) {
        const QModelIndex last = model->index(count - 1, 0);
        table->setCurrentIndex(last);
        selectionModel->select(last, QItemSelectionModel::ClearAndSelect
                                         | QItemSelectionModel::Rows);
        table->scrollTo(last, QAbstractItemView::PositionAtCenter);
    }
    int width = table->verticalHeader()->width();
    for (int c = 0; c < model->columnCount(); ++c)
        width += table->columnWidth(c);
    const QMargins margins = verticalLayout_2->contentsMargins();
    width += margins.left() + margins.right();
    // Shrinks the dialog to the columns if they fit within the parent: 30 for the row header,
    // three columns of 100 and margins of 22 make 352. Otherwise the width stays and the columns
    // adapt to their contents.
    if (parent && width < parent->width())
        resize(width, height());
    else
        table->resizeColumnsToContents();
}

// Maps the current row to the caller's index: with matches 7, 12 and 30, row 1 gives 12. With no
// current row, as in an empty table, the dialog is rejected and the result stays untouched.
void DlgMatchPicker::accept()
{
    const int row = table->currentIndex().row();
    if (row >= 0 && row < count) {
        *chosen = indices[row];
        RDialog::accept();
    } else {
        RDialog::reject();
    }
}
