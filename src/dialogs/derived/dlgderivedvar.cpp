/*
 * Edits a collection's derived variables in place and undoes the changes on cancel. The
 * constructor copies the present variables with their ids, then fills a tree of categories and
 * kinds and a list of what is defined. Adding, deleting and loading from a view file change the
 * collection at once, set modified and refill the list. After changes, accept() only has the axes
 * of the data windows left to check, while reject() puts the copies back under their old ids. The
 * tree's pointer-keyed maps and the list's row-to-id table must be rebuilt together with their
 * widgets.
 */
#include "dlgderivedvar.h"

#include "derivedformparts.h"
#include "drvdvartypes.h"
#include "fileutils.h"
#include "huxvariable.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "rderivedvarhost.h"
#include "rdrvdvariable.h"
#include "rsettingsfile.h"
#include "rview.h"
#include "rviewdoc.h"
#include "textutils.h"

#include <QDomDocument>
#include <QFile>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace DRVDVART;

namespace {

const QString RecentGroup = QStringLiteral("Recent");
const QString GroupKey = QStringLiteral("DerivedVarGroup");
// Has to equal a category key letter for letter; a name that matches no key leaves every group
// closed.
const QString DefaultGroup = QStringLiteral("Physical Properties (TEOS-10)");

// The kinds the edit flow handles.
bool isEditableKind(int kind)
{
    // Besides the kinds listed, the default branch accepts three inclusive ranges, so the result
    // depends on the order of the constants: a kind inserted between CO2_ANYP and PCO2_FCO2
    // becomes editable without a change here.
    switch (kind) {
    case POTTEMP:
    case POTDENSITY:
    case DYNHEIGHT:
    case RATIO:
    case INTEGRAL:
    case MACRO:
    case EXPRESSION:
    case SPECIFICVOLANOM:
    case TEOS_POTTEMP:
    case TEOS_POTDENSITY:
    case TEOS_SPECIFICVOLANOM:
    case AGGREGATEDVAR:
    case CONVERTEDVAR:
        return true;
    default:
        return (kind >= PH_TCO2TALK && kind <= CO3_TCO2TALK)
               || (kind >= FCO2_TCO2TALK && kind <= REVELLEFAC_TCO2TALK)
               || (kind >= CO2_ANYP && kind <= PCO2_FCO2);
    }
}

using DerivedForm::makeButton;

} // namespace

DlgDerivedVar::DlgDerivedVar(QWidget *parent, RDerivedVarHost *host, RCollection *collection,
                             RView *view)
    : RDialog(parent), host(host), collection(collection), view(view)
{
    buildForm();
    for (RDrvdVariable *v : collection->derivedVariables()) {
        // A copy is kept because the original can be removed from the collection while the dialog
        // is open. savedIds holds its id at the same index.
        savedVariables.append(new RDrvdVariable(*v));
        savedIds.append(v->id());
    }
    // The tree opens at the category the destructor stored, or at DefaultGroup if the setting is
    // absent.
    const RSettingsFile settings(collection->settingsFilePath(), nullptr, RecentGroup);
    fillChoicesTree(settings.stringValue(GroupKey, DefaultGroup));
    fillDefinedList();

    connect(deleteButton, &QPushButton::clicked, this, &DlgDerivedVar::processDelete);
    connect(addButton, &QPushButton::clicked, this, &DlgDerivedVar::processAddClicked);
    connect(editButton, &QPushButton::clicked, this, &DlgDerivedVar::processEdit);
    connect(pbLoadFromView, &QPushButton::clicked, this, &DlgDerivedVar::processLoadFromView);
    connect(okButton, &QPushButton::clicked, this, &DlgDerivedVar::accept);
    connect(cancelButton, &QPushButton::clicked, this, &DlgDerivedVar::reject);
    connect(definedList, &QListWidget::doubleClicked, this, &DlgDerivedVar::processEdit);
    connect(definedList, &QListWidget::currentRowChanged, this, &DlgDerivedVar::processLBDefined);
    connect(choicesTree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item, int) { processAdd(item); });
    connect(choicesTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item, QTreeWidgetItem *) { processCIChoices(item); });
    // Needed besides currentItemChanged: fillDefinedList() turns Add off but leaves the tree's
    // current item, and clicking that same item again changes no current item. This signal turns
    // Add on again.
    connect(choicesTree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item, int) { processCIChoices(item); });
}

DlgDerivedVar::~DlgDerivedVar()
{
    // The copies stay with the dialog, as reject() hands the collection fresh ones, so they are
    // freed here after OK and Cancel alike.
    qDeleteAll(savedVariables);
    // Child widgets are destroyed by the base class after this body, so the tree can still be
    // read.
    QTreeWidgetItem *current = choicesTree->currentItem();
    // A category heading has kind -1 and is not stored; the earlier setting then stays.
    if (current && itemKind.value(current, -1) != -1) {
        RSettingsFile settings(collection->settingsFilePath(), nullptr, RecentGroup);
        settings.setGroup(RecentGroup);
        settings.setValue(GroupKey, itemGroup.value(current));
    }
}

void DlgDerivedVar::buildForm()
{
    setWindowTitle(QStringLiteral("Derived Variables"));
    resize(700, 500);
    QFont listFont = font();
    listFont.setPointSize(8);

    auto *defined = new QGroupBox(QStringLiteral("Already Defined"), this);
    defined->setObjectName(QStringLiteral("GroupBox1"));
    definedList = new QListWidget(defined);
    definedList->setObjectName(QStringLiteral("definedList"));
    definedList->setFont(listFont);
    deleteButton = makeButton(defined, "deleteButton", QStringLiteral("Delete"), false);
    editButton = makeButton(defined, "editButton", QStringLiteral("Edit"), false);
    auto *definedButtons = new QHBoxLayout;
    definedButtons->addStretch();
    definedButtons->addWidget(deleteButton);
    definedButtons->addWidget(editButton);
    auto *definedLayout = new QVBoxLayout(defined);
    definedLayout->addWidget(definedList);
    definedLayout->addLayout(definedButtons);

    auto *choices = new QGroupBox(QStringLiteral("Choices"), this);
    choices->setObjectName(QStringLiteral("GroupBox1_2"));
    choicesTree = new QTreeWidget(choices);
    choicesTree->setObjectName(QStringLiteral("choicesTree"));
    choicesTree->setColumnCount(1);
    choicesTree->setHeaderHidden(true);
    choicesTree->setIndentation(10);
    choicesTree->setFont(listFont);
    pbLoadFromView = makeButton(choices, "pbLoadFromView", QStringLiteral("Load from View File"), false);
    addButton = makeButton(choices, "addButton", QStringLiteral("Add"), false);
    auto *choiceButtons = new QHBoxLayout;
    choiceButtons->addWidget(pbLoadFromView);
    choiceButtons->addStretch();
    choiceButtons->addWidget(addButton);
    auto *choicesLayout = new QVBoxLayout(choices);
    choicesLayout->addWidget(choicesTree);
    choicesLayout->addLayout(choiceButtons);

    auto *boxes = new QHBoxLayout;
    boxes->addWidget(defined);
    boxes->addWidget(choices);

    helpButton = makeButton(this, "helpButton", QStringLiteral("Help"), false);
    okButton = makeButton(this, "okButton", QStringLiteral("OK"), true);
    okButton->setDefault(true);
    cancelButton = makeButton(this, "cancelButton", QStringLiteral("Cancel"), false);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(helpButton);
    bottom->addStretch();
    bottom->addWidget(okButton);
    bottom->addWidget(cancelButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addItem(new QSpacerItem(20, 6, QSizePolicy::Minimum, QSizePolicy::Fixed));
    layout->addLayout(bottom);
    setHelpButton(helpButton, QStringLiteral("IDH_DerivedVarOverview"));
}

QPushButton *DlgDerivedVar::button(const char *name) const
{
    // Looks inside the group boxes too and gives null for an unknown name.
    return findChild<QPushButton *>(QLatin1String(name));
}

void DlgDerivedVar::fillChoicesTree(const QString &expandGroup)
{
    groupKinds = collection->derivedVariableCategories();
    // clear() deletes the items, so the maps keyed by their addresses are emptied with it and hold
    // no dangling keys.
    choicesTree->clear();
    itemGroup.clear();
    itemKind.clear();
    QTreeWidgetItem *expanded = nullptr;
    for (auto g = groupKinds.cbegin(); g != groupKinds.cend(); ++g) {
        auto *group = new QTreeWidgetItem(QStringList(g.key()));
        itemGroup.insert(group, g.key());
        // The kind -1 marks a heading: Add stays off for it, and processAdd() ignores it.
        itemKind.insert(group, -1);
        for (int kind : g.value()) {
            auto *child = new QTreeWidgetItem(group, QStringList(textCodesToUnicode(
                                                         RDrvdVariable::catalogueEntry(kind).label)));
            itemGroup.insert(child, g.key());
            itemKind.insert(child, kind);
        }
        // The group has to be in the tree before setExpanded(), which has no effect on an item
        // without a view.
        choicesTree->addTopLevelItem(group);
        if (g.key() == expandGroup) {
            group->setExpanded(true);
            expanded = group;
        }
    }
    // Scrolls after the loop, when the groups below are in place too; the pointer is null if no
    // key matched.
    if (expanded)
        choicesTree->scrollToItem(expanded);
}

void DlgDerivedVar::fillDefinedList()
{
    choicesTree->clearSelection();
    // Signals are blocked so that clearing and refilling do not call processLBDefined() while
    // definedIds still belongs to the old rows.
    definedList->blockSignals(true);
    definedList->clear();
    definedList->addItems(collection->variableLabels(false, true, false, false));
    definedList->blockSignals(false);
    // A row number is used directly as an index into definedIds, so this call must give the same
    // variables in the same order as variableLabels() above.
    definedIds = collection->variableIds(false, true);
    // With signals blocked, nothing else resets the buttons. They stay off until the user picks an
    // item again.
    deleteButton->setEnabled(false);
    addButton->setEnabled(false);
    editButton->setEnabled(false);
}

void DlgDerivedVar::processCIChoices(QTreeWidgetItem *item)
{
    // The item can be null, for instance when the tree is cleared and has no current item.
    addButton->setEnabled(item && itemKind.value(item, -1) != -1);
}

void DlgDerivedVar::processLBDefined(int row)
{
    deleteButton->setEnabled(false);
    editButton->setEnabled(false);
    // The row is -1 when the list has no current item; both buttons then stay off.
    if (row < 0 || row >= definedIds.size())
        return;
    const HUXVariable *v = collection->variable(definedIds.at(row));
    const auto *d = v && v->isDerived() ? dynamic_cast<const RDrvdVariable *>(v) : nullptr;
    // A missing variable, or one that is not an RDrvdVariable, counts as kind -1.
    const int kind = d ? d->kind() : -1;
    // processDelete() tests the kind again, so the section coordinate stays even if it is called
    // without the button.
    deleteButton->setEnabled(kind != SECTION_COORDINATE);
    editButton->setEnabled(isEditableKind(kind));
}

void DlgDerivedVar::processAdd(QTreeWidgetItem *item)
{
    const int kind = item ? itemKind.value(item, -1) : -1;
    if (kind == -1)
        return;
    // The host makes the variable; null means there is none to add, and the list and modified stay
    // as they are.
    RDrvdVariable *v = host->newDerivedVar(RDrvdVariable::catalogueEntry(kind));
    if (!v)
        return;
    // MissingInt stands where reject() passes a saved id. On -1 the collection has not taken the
    // variable, so it is deleted here; otherwise it must not be.
    if (collection->addDerivedVariable(v, HUX::MissingInt) == -1) {
        delete v;
        return;
    }
    modified = true;
    fillDefinedList();
}

void DlgDerivedVar::processAddClicked()
{
    // Uses the current item, not the selection, because fillDefinedList() clears the selection
    // after each addition.
    processAdd(choicesTree->currentItem());
}

void DlgDerivedVar::processDelete()
{
    const int row = definedList->currentRow();
    if (row < 0 || row >= definedIds.size())
        return;
    const RDrvdVariable *v = collection->derivedVariable(definedIds.at(row));
    if (!v || v->kind() == SECTION_COORDINATE)
        return;
    // Only a positive result counts as a change; otherwise the list keeps its current row and
    // modified is not set.
    if (collection->removeDerivedVariable(definedIds.at(row)) > 0) {
        modified = true;
        fillDefinedList();
    }
}

void DlgDerivedVar::processLoadFromView()
{
    QString folder, name;
    // The file dialog starts from the view's own file.
    splitFilePath(view->viewFilePath(), folder, name);
    QString path = folder + name;
    if (!host->getFileName(QStringLiteral("Load from View ..."), RDerivedVarHost::OpenExistingMode,
                           QStringLiteral("HUX Views (*.xview)"), folder, path))
        return;
    QFile file(path);
    QDomDocument doc;
    QString why;
    int line = 0;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        host->addLogLine(0, QStringLiteral("The view file %1 could not be read: %2").arg(path, file.errorString()));
        return;
    }
    if (!doc.setContent(&file, &why, &line) || doc.isNull()) {
        host->addLogLine(0, QStringLiteral("The view file %1 could not be read: %2 (line %3)")
                                .arg(path, why)
                                .arg(line));
        return;
    }
    const QDomElement root = doc.documentElement();
    // Definitions of a collection with another name are not taken over; the present ones stay.
    if (root.attribute(QStringLiteral("collection")) != collection->name())
        return;
    // View files keep the definitions in one element below the root.
    QDomElement definitions = root.firstChildElement(QStringLiteral("DerivedVariables"));
    // Without that element, the definitions are looked for directly below the root.
    if (definitions.isNull())
        definitions = root;
    // Comes after every check, so a cancelled choice, an unreadable file or another collection's
    // view leaves the present definitions alone. Those loaded replace the old ones and are not
    // merged with them.
    collection->removeDerivedVariable(-1);
    RViewDoc::readDerivedVariables(view, definitions, false);
    modified = true;
    fillDefinedList();
}

void DlgDerivedVar::accept()
{
    // With nothing changed, OK closes with the Rejected result. It calls QDialog::reject()
    // directly, because the dialog's own reject() would remove and rebuild the variables for no
    // gain.
    if (!modified) {
        QDialog::reject();
        return;
    }
    // A window's axis may still use a variable that was deleted or replaced here, so the axes are
    // checked before the dialog closes.
    for (RDataWindow *w : view->dataWindows())
        w->validateAxisVariables();
    QDialog::accept();
}

// Also reached by Escape and by closing the window, and it restores the saved state whether or not
// anything changed.
void DlgDerivedVar::reject()
{
    collection->removeDerivedVariable(-1);
    // Each variable returns under its old id, so that references by id still fit: saved ids 5 and
    // 8 come back as 5 and 8, not renumbered. The collection gets new copies, because the
    // destructor deletes the saved ones.
    for (int i = 0; i < savedVariables.size(); ++i)
        collection->addDerivedVariable(new RDrvdVariable(*savedVariables.at(i)), savedIds.at(i));
    QDialog::reject();
}
