/*
 * Works on a copy of the view's isosurface variables, held in four parallel lists with one
 * position per row of the list box. Adding, updating, deleting and the two sync buttons change
 * these lists alone, set the modified flag and rebuild the list box. Only accept touches the view:
 * it matches rows to the live set by id, removes, replaces or adds variables, and marks the
 * affected windows for redraw. An id of -1 stands for a row added in the dialog. The four lists
 * must grow and shrink together, or rows and values come apart.
 */
#include "dlgisovar.h"

#include "derivedformparts.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "pcollection.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "risosurface.h"
#include "risosurfacevar.h"
#include "rvarspec.h"
#include "rview.h"
#include "textutils.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

using DerivedForm::makeButton;

// The surface value a text names: a level keyword or a finite number;
// false for anything else.
qint64 isoSpec(int id)
{
    // Axes are addressed by a spec that carries the kind with the id, so a bare id must not be
    // passed to the axis calls.
    return RVarSpec(id, RVarSpec::IsoSurfaceKind).toInt64();
}

} // namespace

// The view is dereferenced in the initializer list and must not be null, while its isosurface set
// may be.
DlgIsoVar::DlgIsoVar(QWidget *parent, RCollection *collection, RView *view)
    : RDialog(parent), view(view), collection(collection), isoSurface(view->isoSurface())
{
    buildForm();
    // Without a set the lists start empty, and accept() later ends as a rejection.
    if (isoSurface) {
        for (int id : isoSurface->ids()) {
            const RIsoSurfaceVar *v = isoSurface->variable(id);
            entryIds << id;
            entryVarIds << v->varId();
            entrySurfIds << v->surfaceVarId();
            entryValues << v->surfaceValue();
        }
    }

    const QList<int> numeric = collection->numericVarIds();
    const QList<int> ids = collection->variableIds(true, true);
    const QList<HUXVariable *> vars = collection->dataVariables(true, true);
    cbVar->clear();
    cbSurf->clear();
    // Position i must mean the same variable in both lists, which is why both were asked for with
    // the same flags.
    for (int i = 0; i < vars.size() && i < ids.size(); ++i) {
        const HUXVariable *v = vars.at(i);
        if (!v->isNumeric())
            continue;
        const QString text = textCodesToUnicode(v->displayLabel(false, true));
        if (numeric.contains(ids.at(i))) {
            cbVar->addItem(text);
            varChoiceIds << ids.at(i);
        }
        // Latitude and longitude cannot be chosen as a surface, so the two combo boxes may differ
        // in length. Each therefore has its own id list, in which the combo index is the position.
        if (!v->isLatitude() && !v->isLongitude()) {
            cbSurf->addItem(text);
            surfChoiceIds << ids.at(i);
        }
    }
    // The last entry is offered as a starting point for the next one. With no entries, missing ids
    // are passed to reach the defaults in setEditControls.
    if (!entryIds.isEmpty())
        setEditControls(entryVarIds.last(), entrySurfIds.last(), entryValues.last());
    else
        setEditControls(HUX::MissingInt, HUX::MissingInt, HUX::MissingValue);
    fillDefinedList();

    setHelpButton(pbHelp, QStringLiteral("IDH_UseIsoVars"));
    connect(pbUpdate, &QPushButton::clicked, this, &DlgIsoVar::processAdd);
    connect(listDefined, &QListWidget::itemSelectionChanged, this, &DlgIsoVar::processAlready);
    connect(pbDelete, &QPushButton::clicked, this, &DlgIsoVar::processDelete);
    connect(pbEdit, &QPushButton::clicked, this, &DlgIsoVar::processEdit);
    connect(pbVSync, &QPushButton::clicked, this, &DlgIsoVar::processVSync);
    connect(pbSSync, &QPushButton::clicked, this, &DlgIsoVar::processSSync);
    connect(pbOK, &QPushButton::clicked, this, &DlgIsoVar::accept);
    connect(pbCancel, &QPushButton::clicked, this, &DlgIsoVar::reject);
}

DlgIsoVar::~DlgIsoVar() = default;

void DlgIsoVar::buildForm()
{
    setWindowTitle(QStringLiteral("Isosurface Variables"));
    resize(555, 377);
    auto *groupNew = new QGroupBox(QStringLiteral("New"), this);
    groupNew->setObjectName(QStringLiteral("GroupBox1"));
    cbVar = new QComboBox(groupNew);
    cbVar->setObjectName(QStringLiteral("cbVar"));
    cbVar->setMaximumWidth(400);
    auto *at = new QLabel(QStringLiteral("@"), groupNew);
    at->setObjectName(QStringLiteral("TextLabel1"));
    at->setAlignment(Qt::AlignCenter);
    cbSurf = new QComboBox(groupNew);
    cbSurf->setObjectName(QStringLiteral("cbSurf"));
    cbSurf->setMaximumWidth(400);
    auto *equals = new QLabel(QStringLiteral("="), groupNew);
    equals->setObjectName(QStringLiteral("TextLabel1_2"));
    equals->setAlignment(Qt::AlignCenter);
    cbSurfValue = new QComboBox(groupNew);
    cbSurfValue->setObjectName(QStringLiteral("cbSurfValue"));
    cbSurfValue->setEditable(true);
    // A typed level is used but not appended to the drop-down, which keeps offering just the
    // keywords.
    cbSurfValue->setInsertPolicy(QComboBox::NoInsert);
    cbSurfValue->addItems({QString(), QStringLiteral("first"), QStringLiteral("last"), QStringLiteral("minimum"),
                           QStringLiteral("maximum")});
    pbUpdate = makeButton(groupNew, "pbUpdate", QStringLiteral("Add"));
    auto *grid = new QGridLayout(groupNew);
    grid->addWidget(cbVar, 0, 0);
    grid->addWidget(at, 0, 1);
    grid->addWidget(cbSurf, 0, 2);
    grid->addWidget(equals, 0, 3);
    grid->addWidget(cbSurfValue, 0, 4);
    grid->addWidget(pbUpdate, 1, 4);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    auto *groupDefined = new QGroupBox(QStringLiteral("Already Defined"), this);
    groupDefined->setObjectName(QStringLiteral("GroupBox2"));
    listDefined = new QListWidget(groupDefined);
    listDefined->setObjectName(QStringLiteral("listDefined"));
    // Several rows can be deleted at once; editing and syncing need exactly one, which
    // processAlready checks.
    listDefined->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listDefined->setMaximumWidth(1200);
    QFont listFont = font();
    listFont.setPointSize(8);
    listDefined->setFont(listFont);
    pbDelete = makeButton(groupDefined, "pbDelete", QStringLiteral("Delete"));
    pbEdit = makeButton(groupDefined, "pbEdit", QStringLiteral("Edit"));
    pbVSync = makeButton(groupDefined, "pbVSync", QStringLiteral("V-Sync"));
    pbSSync = makeButton(groupDefined, "pbSSync", QStringLiteral("S-Sync"));
    auto *definedButtons = new QHBoxLayout;
    definedButtons->addWidget(pbDelete);
    definedButtons->addWidget(pbEdit);
    definedButtons->addStretch();
    definedButtons->addWidget(pbVSync);
    definedButtons->addWidget(pbSSync);
    auto *definedLayout = new QVBoxLayout(groupDefined);
    definedLayout->addWidget(listDefined);
    definedLayout->addLayout(definedButtons);

    pbHelp = makeButton(this, "pbHelp", QStringLiteral("Help"));
    pbOK = new QPushButton(QStringLiteral("OK"), this);
    pbOK->setObjectName(QStringLiteral("pbOK"));
    pbOK->setDefault(true);
    pbCancel = makeButton(this, "pbCancel", QStringLiteral("Cancel"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(pbHelp);
    bottom->addStretch();
    bottom->addWidget(pbOK);
    bottom->addWidget(pbCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(groupNew);
    layout->addWidget(groupDefined, 1);
    layout->addSpacing(6);
    layout->addLayout(bottom);

    const QList<QWidget *> order = {cbVar, cbSurf, cbSurfValue, pbUpdate, listDefined, pbDelete,
                                    pbEdit, pbVSync, pbSSync, pbOK, pbCancel, pbHelp};
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

QComboBox *DlgIsoVar::combo(const char *name) const
{
    return findChild<QComboBox *>(QLatin1String(name));
}

QPushButton *DlgIsoVar::button(const char *name) const
{
    return findChild<QPushButton *>(QLatin1String(name));
}

int DlgIsoVar::fixedCount() const
{
    // Rows below this number are the built-in ones. The class constant stands in when there is no
    // set to ask.
    return isoSurface ? isoSurface->builtInCount() : RIsoSurface::BuiltInCount;
}

void DlgIsoVar::setEditControls(int varId, int surfaceVarId, double value)
{
    // Both ids must be among the choices. If either is not found (-1), the combo boxes cannot show
    // the entry and the defaults below are used instead.
    const int v = varChoiceIds.indexOf(varId);
    const int s = surfChoiceIds.indexOf(surfaceVarId);
    if (v >= 0 && s >= 0) {
        cbVar->setCurrentIndex(v);
        cbSurf->setCurrentIndex(s);
        const HUXVariable *surface = collection->variable(surfaceVarId);
        cbSurfValue->setEditText(RIsoSurfaceVar::isoLevelText(value, surface ? surface->significantDigits(0) : 0));
        return;
    }
    const bool netCdf = collection->formatCode() == PCollection::NetCdfFormat;
    // Outside netCDF the second variable is preferred: with 5 choices qMin(4, 1) gives 1, with a
    // single one qMin(0, 1) gives 0. With none it gives -1, no selection, and processAdd then
    // returns without adding.
    cbVar->setCurrentIndex(netCdf ? 0 : qMin(cbVar->count() - 1, 1));
    cbSurf->setCurrentIndex(0);
    cbSurfValue->setEditText(QStringLiteral("first"));
}

void DlgIsoVar::fillDefinedList()
{
    pbDelete->setEnabled(false);
    pbEdit->setEnabled(false);
    pbVSync->setEnabled(false);
    pbSSync->setEnabled(false);
    // Signals stay blocked so that the rebuild cannot run processAlready on a half-filled list.
    // Its work is done by hand here: the buttons are disabled above and selectedRow is reset
    // below.
    listDefined->blockSignals(true);
    listDefined->clear();
    for (int i = 0; i < entryIds.size(); ++i)
        listDefined->addItem(textCodesToUnicode(RIsoSurfaceVar::labelFor(
            collection, entryVarIds.at(i), entrySurfIds.at(i), entryValues.at(i), false)));
    listDefined->blockSignals(false);
    selectedRow = -1;
}

void DlgIsoVar::processAlready()
{
    QList<int> rows;
    for (int r = 0; r < listDefined->count(); ++r) {
        if (listDefined->item(r)->isSelected())
            rows << r;
    }
    // Anything but exactly one selected row counts as no row, which the edit and sync slots
    // refuse.
    selectedRow = rows.size() == 1 ? rows.first() : -1;
    const int fixed = fixedCount();
    // A single built-in row cannot be deleted, but a mixed selection may hold some, as
    // processDelete passes over them. With 3 built-in rows, selecting row 2 alone disables the
    // button; selecting rows 2 and 4 enables it, and only row 4 goes.
    pbDelete->setEnabled(!rows.isEmpty() && (rows.size() > 1 || rows.first() >= fixed));
    pbEdit->setEnabled(selectedRow >= fixed);
    pbVSync->setEnabled(selectedRow >= 0);
    pbSSync->setEnabled(selectedRow >= 0);
    // Moving the selection away from the row being edited ends the edit, so that the next click
    // appends a row and does not overwrite the old one.
    if (editRow >= 0 && selectedRow != editRow) {
        editRow = -1;
        pbUpdate->setText(QStringLiteral("Add"));
    }
}

void DlgIsoVar::processAdd()
{
    // The level keywords are in lower case, so a typed "First" is brought to the same form.
    const QString text = cbSurfValue->currentText().toLower();
    if (cbVar->currentIndex() < 0 || cbSurf->currentIndex() < 0)
        return;
    // A text that is no number and no level keyword stands for "first".
    const double value = RIsoSurfaceVar::isoLevelFromText(text);
    const int varId = varChoiceIds.value(cbVar->currentIndex());
    const int surfaceId = surfChoiceIds.value(cbSurf->currentIndex());
    // Without a valid row under edit the values become a new row. Otherwise they overwrite the row
    // but leave its id alone, so that accept() replaces the variable under the id it already has.
    if (editRow < 0 || editRow >= entryIds.size()) {
        entryIds << -1;
        entryVarIds << varId;
        entrySurfIds << surfaceId;
        entryValues << value;
    } else {
        entryVarIds[editRow] = varId;
        entrySurfIds[editRow] = surfaceId;
        entryValues[editRow] = value;
        pbUpdate->setText(QStringLiteral("Add"));
        editRow = -1;
    }
    fillDefinedList();
    modified = true;
}

void DlgIsoVar::processDelete()
{
    const int fixed = fixedCount();
    // Going from the bottom up keeps the rows still to be visited in place: with rows 4 and 6
    // selected, 6 goes first and 4 is still row 4. The list box is rebuilt only afterwards, so its
    // selection stays readable throughout.
    for (int r = listDefined->count() - 1; r >= fixed; --r) {
        if (!listDefined->item(r)->isSelected())
            continue;
        entryIds.removeAt(r);
        entryVarIds.removeAt(r);
        entrySurfIds.removeAt(r);
        entryValues.removeAt(r);
    }
    modified = true;
    fillDefinedList();
}

void DlgIsoVar::processEdit()
{
    if (selectedRow < 0 || selectedRow >= entryIds.size())
        return;
    // This only loads the controls and remembers the row; the entry changes when processAdd runs
    // with editRow set.
    editRow = selectedRow;
    setEditControls(entryVarIds.at(editRow), entrySurfIds.at(editRow), entryValues.at(editRow));
    pbUpdate->setText(QStringLiteral("Update"));
}

void DlgIsoVar::processVSync()
{
    if (selectedRow < 0 || selectedRow >= entryIds.size())
        return;
    const int varId = entryVarIds.at(selectedRow);
    // The selected row may be a built-in one and serves as the source, but only the rows after the
    // built-in ones are overwritten. Their surfaces stay as they are.
    for (int r = fixedCount(); r < entryIds.size(); ++r)
        entryVarIds[r] = varId;
    modified = true;
    fillDefinedList();
}

void DlgIsoVar::processSSync()
{
    if (selectedRow < 0 || selectedRow >= entryIds.size())
        return;
    const int surfaceId = entrySurfIds.at(selectedRow);
    const double value = entryValues.at(selectedRow);
    // Surface and value are copied as a pair, because a level has a meaning only on its own
    // surface.
    for (int r = fixedCount(); r < entryIds.size(); ++r) {
        entrySurfIds[r] = surfaceId;
        entryValues[r] = value;
    }
    modified = true;
    fillDefinedList();
}

void DlgIsoVar::accept()
{
    // Pressing OK with nothing touched ends as a rejection, so the opener sees that there is
    // nothing to update.
    if (!modified || !isoSurface) {
        QDialog::reject();
        return;
    }
    QList<int> changed;
    // Builds a variable from a row and hands it to the set under the given id. The id that add
    // returns is the one to use afterwards, which matters for new rows, as they come with
    // HUX::MissingInt.
    auto replace = [this](int id, int row) {
        auto *v = new RIsoSurfaceVar;
        v->setup(isoSurface, entryVarIds.at(row), entrySurfIds.at(row), entryValues.at(row));
        return isoSurface->add(v, id);
    };
    // The ids are copied first because the loop removes from the set and adds to it.
    const QList<int> ids = isoSurface->ids();
    for (int i = fixedCount(); i < ids.size(); ++i) {
        const int id = ids.at(i);
        const int row = entryIds.indexOf(id);
        if (row < 0) {
            isoSurface->remove(id);
        } else {
            // v belongs to the set, so it is read in full before the remove below. An entry whose
            // three values all match is left alone and does not count as changed.
            const RIsoSurfaceVar *v = isoSurface->variable(id);
            if (v->varId() == entryVarIds.at(row) && v->surfaceVarId() == entrySurfIds.at(row)
                && v->surfaceValue() == entryValues.at(row))
                continue;
            isoSurface->remove(id);
            replace(id, row);
        }
        changed << id;
        view->clearAxisVariable(isoSpec(id));
    }
    // Rows that came from the set were settled above, so only those with id -1 are left to add.
    for (int row = 0; row < entryIds.size(); ++row) {
        if (entryIds.at(row) != -1)
            continue;
        const int id = replace(HUX::MissingInt, row);
        changed << id;
        view->clearAxisVariable(isoSpec(id));
    }
    // Touched entries end the dialog accepted even when they came back to
    // what the set holds; only the axes of a changed set need a check.
    if (!changed.isEmpty())
        view->validateDataWindowAxes(RDataWindow::SURFACE);
    // Only surface windows that show a changed variable, on an axis or as an arrow component, are
    // redrawn. Axes are compared by spec, arrows by bare id, and one hit is enough.
    for (RDataWindow *w : view->dataWindows()) {
        if (w->windowScope != RDataWindow::SURFACE)
            continue;
        int arrowX = HUX::MissingInt, arrowY = HUX::MissingInt;
        w->getArrowVariables(&arrowX, &arrowY);
        for (int id : qAsConst(changed)) {
            if (w->axisOfVarSpec(isoSpec(id)) != -1 || arrowX == id || arrowY == id) {
                w->markForRedraw(0);
                break;
            }
        }
    }
    QDialog::accept();
}
