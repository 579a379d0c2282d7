/*
 * Edits the definition of an aggregated variable: its name fields, a mode and a list of
 * contributing variables, each with a conversion, a factor and an offset. The constructor copies
 * the caller's definition into four parallel row lists, the buttons change those lists, and
 * accept() alone writes back through the caller's pointers. A row operation has to change all four
 * lists alike, then call fillTable() and after it updateEnable(). In the caller's vectors the mode
 * follows the last conversion id, and all factors come before all offsets.
 */
#include "dlgaggregatedvar.h"

#include "derivedformparts.h"
#include "dialoghelpers.h"
#include "dlgselectitem.h"
#include "huxvariable.h"
#include "rcollection.h"
#include "rconversion.h"
#include "textutils.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

using DerivedForm::makeButton;

// Translates a stored conversion id into its position in aggregationConversions, which the table
// and the conversion dialog work with. Gives -1 for an id that is not in the list.
int conversionIndex(int id)
{
    for (int i = 0; i < aggregationConversions.count(); ++i) {
        if (aggregationConversions.at(i).id == id)
            return i;
    }
    return -1;
}

} // namespace

// The pointers are dereferenced here and again in accept(), so they must be valid and outlive the
// dialog. Parameters and members share their names; inside this body the names mean the
// parameters.
DlgAggregatedVar::DlgAggregatedVar(QWidget *parent, const QString &title, RCollection *collection,
                                   QString *label, QString *units, int *digits, QVector<int> *varIds,
                                   QVector<int> *convIds, QVector<double> *coefficients, int restricted)
    : RDialog(parent),
      collection(collection),
      label(label),
      units(units),
      digits(digits),
      varIds(varIds),
      convIds(convIds),
      coefficients(coefficients),
      restricted(restricted)
{
    // Creates the widgets that the connections and the initial values below rely on.
    buildForm();
    connect(pbAdd, &QPushButton::clicked, this, &DlgAggregatedVar::processAdd);
    connect(pbDelete, &QPushButton::clicked, this, &DlgAggregatedVar::processDelete);
    connect(pbConversion, &QPushButton::clicked, this, &DlgAggregatedVar::processConversion);
    connect(topButton, &QPushButton::clicked, this, &DlgAggregatedVar::processTop);
    connect(upButton, &QPushButton::clicked, this, &DlgAggregatedVar::processUp);
    connect(downButton, &QPushButton::clicked, this, &DlgAggregatedVar::processDown);
    connect(bottomButton, &QPushButton::clicked, this, &DlgAggregatedVar::processBottom);
    connect(okButton, &QPushButton::clicked, this, &DlgAggregatedVar::accept);
    connect(cancelButton, &QPushButton::clicked, this, &DlgAggregatedVar::reject);
    connect(tblInpVars, &QTableWidget::itemSelectionChanged, this, &DlgAggregatedVar::updateEnable);
    setWindowTitle(title);
    setHelpButton(helpButton, QStringLiteral("IDH_AggregatedVariable"));

    // Short vectors (a damaged definition) give identity rows.
    const int n = varIds->size();
    // With two variables convIds holds {c0, c1, mode} and coefficients {f0, f1, o0, o1}, so the
    // offset of row 1 is at 2 + 1 = 3. value() supplies the default for an entry beyond the end.
    for (int i = 0; i < n; ++i) {
        rowVarIds << varIds->at(i);
        rowConvIds << convIds->value(i, RConversion::Identity);
        rowFactors << coefficients->value(i, 1.0);
        rowOffsets << coefficients->value(n + i, 0.0);
    }
    cbMode->addItems({QStringLiteral("Exclusive"), QStringLiteral("Average"), QStringLiteral("Median")});
    // The mode is entry n, right after the conversion ids. It is limited to 0..2, the positions of
    // the three items; without variables the first item stays selected.
    if (n > 0)
        cbMode->setCurrentIndex(qBound(0, convIds->value(n, 0), 2));
    leLabel->setText(*label);
    leUnits->setText(*units);
    // The spin box keeps Qt's default range of 0 to 99, so a digit count outside it is limited and
    // goes back to the caller in that form.
    sbDigits->setValue(*digits);
    // In this case the set of variables, their order and the mode are fixed, while names, units,
    // digits and conversions remain editable. The hidden mode box still holds its value, and
    // accept() still writes it.
    if (restricted == 1) {
        for (QWidget *w : std::initializer_list<QWidget *>{tlMode, cbMode, pbAdd, pbDelete, topButton, upButton,
                                                           downButton, bottomButton})
            w->hide();
    }
    // updateEnable() reads the selection from the table, so the table is filled first.
    fillTable();
    updateEnable();
}

// The parts are created first and then stacked, with the table row taking the spare height. The
// widgets have the dialog as parent; the layouts get theirs when they are added.
void DlgAggregatedVar::buildForm()
{
    resize(550, 520);
    QGridLayout *grid = buildNameFields();
    auto *tlVars = new QLabel(QStringLiteral("Contributing variables"), this);
    tlVars->setObjectName(QStringLiteral("tlVars"));
    QHBoxLayout *row = buildInputVariablesRow();
    QHBoxLayout *bottom = buildButtonRow();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addWidget(tlVars);
    layout->addLayout(row, 1);
    layout->addSpacing(8);
    layout->addLayout(bottom);
    // Must come last, as it links widgets made by all three builders.
    setFormTabOrder();
}

// Captions are in grid rows 0 and 2 with their fields directly below in rows 1 and 3. The first
// column takes the extra width.
QGridLayout *DlgAggregatedVar::buildNameFields()
{
    auto *grid = new QGridLayout;
    auto *tlLabel = new QLabel(QStringLiteral("Label"), this);
    tlLabel->setObjectName(QStringLiteral("tlLabel"));
    auto *tlDigits = new QLabel(QStringLiteral("Digits"), this);
    tlDigits->setObjectName(QStringLiteral("tlDigits"));
    auto *tlUnits = new QLabel(QStringLiteral("Units"), this);
    tlUnits->setObjectName(QStringLiteral("tlUnits"));
    tlMode = new QLabel(QStringLiteral("Mode"), this);
    tlMode->setObjectName(QStringLiteral("tlMode"));
    leLabel = new QLineEdit(this);
    leLabel->setObjectName(QStringLiteral("leLabel"));
    sbDigits = new QSpinBox(this);
    sbDigits->setObjectName(QStringLiteral("sbDigits"));
    leUnits = new QLineEdit(this);
    leUnits->setObjectName(QStringLiteral("leUnits"));
    cbMode = new QComboBox(this);
    cbMode->setObjectName(QStringLiteral("cbMode"));
    grid->addWidget(tlLabel, 0, 0);
    grid->addWidget(tlDigits, 0, 1);
    grid->addWidget(leLabel, 1, 0);
    grid->addWidget(sbDigits, 1, 1);
    grid->addWidget(tlUnits, 2, 0);
    grid->addWidget(tlMode, 2, 1);
    grid->addWidget(leUnits, 3, 0);
    grid->addWidget(cbMode, 3, 1);
    grid->setColumnStretch(0, 1);
    return grid;
}

// The table of the contributing variables with the buttons that edit it.
QHBoxLayout *DlgAggregatedVar::buildInputVariablesRow()
{
    tblInpVars = new QTableWidget(this);
    tblInpVars->setObjectName(QStringLiteral("tblInpVars"));
    tblInpVars->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Selecting a single whole row lets one number, currentRow, describe the selection for all the
    // buttons.
    tblInpVars->setSelectionMode(QAbstractItemView::SingleSelection);
    tblInpVars->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblInpVars->setAlternatingRowColors(true);
    tblInpVars->setShowGrid(false);
    tblInpVars->setWordWrap(false);
    tblInpVars->setDropIndicatorShown(false);
    tblInpVars->horizontalHeader()->setStretchLastSection(true);
    tblInpVars->verticalHeader()->hide();
    QFont tableFont = font();
    tableFont.setPointSize(8);
    tblInpVars->setFont(tableFont);

    pbAdd = makeButton(this, "pbAdd", QStringLiteral("Add"));
    pbDelete = makeButton(this, "pbDelete", QStringLiteral("Delete"));
    // Auto-default, so Return triggers this button while it has the focus; otherwise Return goes
    // to OK, the default button.
    pbConversion = makeButton(this, "pbConversion", QStringLiteral("Conversion"), true);
    topButton = makeButton(this, "topButton", QStringLiteral("Top"));
    topButton->setMinimumWidth(100);
    upButton = makeButton(this, "upButton", QStringLiteral("Up"));
    downButton = makeButton(this, "downButton", QStringLiteral("Down"));
    bottomButton = makeButton(this, "bottomButton", QStringLiteral("Bottom"));
    auto *column = new QVBoxLayout;
    column->addWidget(pbAdd);
    column->addWidget(pbDelete);
    column->addWidget(pbConversion);
    column->addSpacing(12);
    column->addWidget(topButton);
    column->addWidget(upButton);
    column->addWidget(downButton);
    column->addWidget(bottomButton);
    column->addStretch();
    auto *row = new QHBoxLayout;
    row->addWidget(tblInpVars, 1);
    row->addLayout(column);
    return row;
}

QHBoxLayout *DlgAggregatedVar::buildButtonRow()
{
    helpButton = makeButton(this, "helpButton", QStringLiteral("Help"));
    okButton = makeButton(this, "okButton", QStringLiteral("OK"), true);
    okButton->setDefault(true);
    cancelButton = makeButton(this, "cancelButton", QStringLiteral("Cancel"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(helpButton);
    bottom->addStretch();
    bottom->addWidget(okButton);
    bottom->addWidget(cancelButton);
    return bottom;
}

// Each call starts from the widget that ended the one before, which makes a single chain. The
// order of the calls matters: a new widget has to be linked in between its two neighbours.
void DlgAggregatedVar::setFormTabOrder()
{
    setTabOrder(leLabel, leUnits);
    setTabOrder(leUnits, sbDigits);
    setTabOrder(sbDigits, cbMode);
    setTabOrder(cbMode, tblInpVars);
    setTabOrder(tblInpVars, pbAdd);
    setTabOrder(pbAdd, pbDelete);
    setTabOrder(pbDelete, pbConversion);
    setTabOrder(pbConversion, topButton);
    setTabOrder(topButton, upButton);
    setTabOrder(upButton, downButton);
    setTabOrder(downButton, bottomButton);
    setTabOrder(bottomButton, helpButton);
    setTabOrder(helpButton, cancelButton);
    setTabOrder(cancelButton, okButton);
}

// Returns null when no child button has that object name.
QPushButton *DlgAggregatedVar::button(const char *name) const
{
    return findChild<QPushButton *>(QLatin1String(name));
}

// Rebuilds the whole table from the row lists. Signals are blocked so that updateEnable() does not
// run on a half-filled table, which is why callers have to call it themselves afterwards.
void DlgAggregatedVar::fillTable()
{
    tblInpVars->blockSignals(true);
    tblInpVars->clear();
    // The old row number may no longer fit the lists. Callers therefore finish using currentRow
    // before they call fillTable().
    currentRow = -1;
    tblInpVars->setColumnCount(2);
    tblInpVars->setRowCount(rowVarIds.size());
    tblInpVars->setHorizontalHeaderLabels({QStringLiteral("Variable"), QStringLiteral("Conversion")});
    // The header items exist only once the labels are set, so the alignment has to follow.
    for (int c = 0; c < 2; ++c)
        tblInpVars->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int i = 0; i < rowVarIds.size(); ++i) {
        const HUXVariable *v = collection->variable(rowVarIds.at(i));
        // A variable the collection does not find keeps its row with a blank name, so table rows
        // and list entries still match.
        const QString name = v ? textCodesToUnicode(v->displayLabel(false, false)) : QString();
        // The trailing spaces are measured by resizeColumnsToContents() and leave a gap before the
        // conversion column.
        tblInpVars->setItem(i, 0, new QTableWidgetItem(name + QStringLiteral("   ")));
        // An id outside the known conversions gives an empty cell; the id itself stays in
        // rowConvIds.
        const int at = conversionIndex(rowConvIds.at(i));
        tblInpVars->setItem(i, 1, new QTableWidgetItem(at >= 0 ? aggregationConversions.at(at).name : QString()));
    }
    tblInpVars->resizeRowsToContents();
    tblInpVars->resizeColumnsToContents();
    tblInpVars->blockSignals(false);
}

void DlgAggregatedVar::updateEnable()
{
    currentRow = tblInpVars->currentRow();
    // A table can have a current row while nothing is selected. Without this test the buttons
    // would act on a row that is not highlighted.
    if (tblInpVars->selectedItems().isEmpty())
        currentRow = -1;
    const bool selected = currentRow != -1;
    // With a single row last is 0, so Delete and Conversion are enabled for it but none of the
    // four move buttons.
    const int last = rowVarIds.size() - 1;
    pbDelete->setEnabled(selected);
    pbConversion->setEnabled(selected);
    topButton->setEnabled(selected && currentRow > 0);
    upButton->setEnabled(selected && currentRow > 0);
    downButton->setEnabled(selected && currentRow < last);
    bottomButton->setEnabled(selected && currentRow < last);
}

// Asks for a variable and then for its conversion. The lists are touched only after both dialogs
// are accepted, so cancelling either one adds nothing.
void DlgAggregatedVar::processAdd()
{
    const QList<int> ids = collection->variableIds(true, true);
    int index = -1;
    DlgSelectItem choose(this, QStringLiteral("Aggregated Variable: Add Variable"), QStringLiteral("Select a variable"),
                         collection->variableLabels(true, true, true, true), &index, 440, 520);
    if (choose.exec() != QDialog::Accepted || index < 0 || index >= ids.size())
        return;
    const HUXVariable *v = collection->variable(ids.at(index));
    if (!v)
        return;
    double factor = 1.0, offset = 0.0;
    // Starts with the first conversion, factor 1 and offset 0. The result is a position in
    // aggregationConversions; a negative one means that the user gave up.
    const int at = askConversionFactors(this, textCodesToUnicode(v->units(false)), textCodesToUnicode(leUnits->text()),
                                        aggregationConversions, 0, factor, offset);
    if (at < 0)
        return;
    rowVarIds << v->id();
    rowConvIds << aggregationConversions.at(at).id;
    rowFactors << factor;
    rowOffsets << offset;
    // The first variable provides the defaults. Label and units are filled only when empty, for
    // example with "Aggregated Temperature", but the digits are replaced in any case.
    if (rowVarIds.size() == 1) {
        if (leLabel->text().isEmpty())
            leLabel->setText(QStringLiteral("Aggregated %1").arg(v->label(false)));
        if (leUnits->text().isEmpty())
            leUnits->setText(v->units(false));
        sbDigits->setValue(v->significantDigits());
    }
    fillTable();
    updateEnable();
}

void DlgAggregatedVar::processConversion()
{
    if (currentRow < 0 || currentRow >= rowVarIds.size())
        return;
    const HUXVariable *v = collection->variable(rowVarIds.at(currentRow));
    const QString from = v ? textCodesToUnicode(v->units(false)) : QString();
    // Local copies, so that a cancelled dialog leaves the row's numbers as they were.
    double factor = rowFactors.at(currentRow), offset = rowOffsets.at(currentRow);
    // A conversion id that is not in the list gives -1, which qMax() turns into 0, so the dialog
    // starts at the first conversion.
    const int at = askConversionFactors(this, from, textCodesToUnicode(leUnits->text()), aggregationConversions,
                                        qMax(0, conversionIndex(rowConvIds.at(currentRow))), factor, offset);
    if (at < 0)
        return;
    // Stores the id and not the position, as the caller's definition does.
    rowConvIds[currentRow] = aggregationConversions.at(at).id;
    rowFactors[currentRow] = factor;
    rowOffsets[currentRow] = offset;
    fillTable();
    updateEnable();
}

// The same position is removed from all four lists; leaving one out would pair the later variables
// with the wrong factors or offsets.
void DlgAggregatedVar::processDelete()
{
    if (currentRow < 0 || currentRow >= rowVarIds.size())
        return;
    rowVarIds.removeAt(currentRow);
    rowConvIds.removeAt(currentRow);
    rowFactors.removeAt(currentRow);
    rowOffsets.removeAt(currentRow);
    fillTable();
    updateEnable();
}

// Takes the selected row out and inserts it at the target, shifting the rows between: moving row 3
// to 0 turns A B C D into D A B C. An invalid source or target is ignored, so the callers can pass
// a plain offset without checking it.
void DlgAggregatedVar::moveRow(int to)
{
    const int from = currentRow;
    if (from < 0 || from >= rowVarIds.size() || to < 0 || to >= rowVarIds.size())
        return;
    rowVarIds.move(from, to);
    rowConvIds.move(from, to);
    rowFactors.move(from, to);
    rowOffsets.move(from, to);
    fillTable();
    // fillTable() has reset currentRow, so the moved row is selected at its new place. Repeated
    // clicks on Up or Down then keep moving the same variable.
    tblInpVars->setCurrentCell(to, 0);
    tblInpVars->scrollToItem(tblInpVars->item(to, 0));
    updateEnable();
}

void DlgAggregatedVar::processTop()
{
    moveRow(0);
}

// On the first row the target is -1, which moveRow() rejects.
void DlgAggregatedVar::processUp()
{
    moveRow(currentRow - 1);
}

void DlgAggregatedVar::processDown()
{
    moveRow(currentRow + 1);
}

void DlgAggregatedVar::processBottom()
{
    moveRow(rowVarIds.size() - 1);
}

// Writes the row lists back in the layout the constructor reads. Cancelling does not come through
// here, so it leaves the caller's data unchanged.
void DlgAggregatedVar::accept()
{
    varIds->clear();
    convIds->clear();
    coefficients->clear();
    // Without contributing variables the dialog ends as rejected. The three vectors are then
    // empty, while label, units and digits keep the caller's values.
    if (rowVarIds.isEmpty()) {
        QDialog::reject();
        return;
    }
    *label = leLabel->text();
    *units = leUnits->text();
    *digits = sbDigits->value();
    for (int i = 0; i < rowVarIds.size(); ++i) {
        varIds->append(rowVarIds.at(i));
        convIds->append(rowConvIds.at(i));
    }
    // All factors go in before the first offset. Joining the two loops would give f0, o0, f1, o1,
    // and the constructor would read the offset of row 0 as the factor of row 1.
    for (double f : qAsConst(rowFactors))
        coefficients->append(f);
    for (double o : qAsConst(rowOffsets))
        coefficients->append(o);
    // Appended after the ids so that it lands at index n, where the constructor looks for the
    // mode.
    convIds->append(cbMode->currentIndex());
    QDialog::accept();
}
