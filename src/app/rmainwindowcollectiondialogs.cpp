// The dialogs that define a collection: its general properties, its meta
// and data variables, its password, and those of a new collection (template
// choice, variable editors, properties), and the data usage agreement.

#include "rmainwindow.h"

#include "dlgagree.h"
#include "dlgcollproperties.h"
#include "dlgpassword.h"
#include "dlgselectcollectiontemplate.h"
#include "dlgvarlisteditor.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "pcollection.h"
#include "rcanvas.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rdockwidget.h"
#include "rkeyvariables.h"

#include <QMessageBox>

#include <algorithm>
#include <iterator>

namespace {

// General, Data Variables, Meta Variables, Change Password and the
// Properties of a meta (61) and of a data variable (56), ascending.
const int CollectionDialogIds[] = {25, 34, 35, 38, 56, 61};

} // namespace

bool RMainWindow::isCollectionDialogAction(int id)
{
    // Works only while CollectionDialogIds stays in ascending order.
    return std::binary_search(std::begin(CollectionDialogIds), std::end(CollectionDialogIds), id);
}

// True means the id belongs to this group, even when the dialog is skipped because there is no
// collection or manager or the run is quiet.
bool RMainWindow::runCollectionDialogEffect(int id)
{
    if (!isCollectionDialogAction(id))
        return false;
    RCollection *collection = currentCollection();
    if (!collection || !m_manager || m_quiet)
        return true;
    switch (id) {
    case 35:
        editCollectionProperties(collection);
        break;
    case 34:
        editCollectionVariables(collection, true, false, 0);
        break;
    case 61:
        // The dock's index counts only if the dock's variable is of the same kind. With kind 1 and
        // index 7, action 61 passes -1 and action 56 passes 7.
        editCollectionVariables(collection, true, true, m_dockVarKind == 0 ? m_dockVarIndex : -1);
        break;
    case 25:
        editCollectionVariables(collection, false, false, 0);
        break;
    case 56:
        editCollectionVariables(collection, false, true, m_dockVarKind == 1 ? m_dockVarIndex : -1);
        break;
    case 38:
        changeCollectionPassword(collection);
        break;
    default:
        break;
    }
    return true;
}

void RMainWindow::editCollectionProperties(RCollection *collection)
{
    // The dialog edits this local set; the collection changes only through the manager's call at
    // the end.
    HUXVariableSet set = collection->variableSet();
    const bool editable = collection->openMode() == 3
                          && (collection->formatCode() == PCollection::CF5Format
                              || collection->formatCode() == PCollection::CF6Format);
    DlgCollProperties dialog(this, &set, editable);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!dialog.propertiesChanged() && !dialog.primaryVariableChanged())
        return;
    // The two null lists mean that no variables are handed over, only the field, the type and the
    // primary variable.
    m_manager->changeCollectionVariables(nullptr, nullptr, set.dataField(), set.dataType(),
                                         set.primaryVarIndex(), dialog.primaryVariableChanged());
    redrawCanvas(true, 1);
}

// Edits the meta or the data variables. With a fixed structure, used for the properties of one
// variable, the data list also includes the derived variables. The level set by the editor steers
// what follows: 0 stores nothing, 1 refreshes the docks and the canvas, and a higher level is
// passed on to the manager as a larger change.
void RMainWindow::editCollectionVariables(RCollection *collection, bool meta, bool fixedStructure,
                                          int preselectId)
{
    // The editor works on copies; the collection takes them over only
    // through the change of its variables.
    QList<HUXVariable *> list;
    // The number of stored variables at the head of the list; -1 means that the whole list is
    // stored.
    int defined = -1;
    if (meta) {
        list = cloneVariables(collection->metaVariables());
    } else {
        const QList<HUXVariable *> stored = collection->dataVariables(true, false);
        defined = stored.size();
        // The stored variables have to come first, since the list is later cut at their count:
        // with 12 stored and 3 derived ones, 15 are shown and the first 12 go to the manager.
        list = cloneVariables(fixedStructure ? collection->dataVariables(true, true) : stored);
    }
    const QString title = meta ? QStringLiteral("Meta Variables") : QStringLiteral("Data Variables");
    int level = 0;
    {
        DlgVarListEditor editor(this, collection, title, &level, &list, defined, fixedStructure,
                                preselectId, !meta && !fixedStructure);
        // Cancelling sets the level to 0 instead of returning, so that the clones are still
        // deleted at the end.
        if (editor.exec() != QDialog::Accepted)
            level = 0;
    }
    const bool netCdf = collection->formatCode() == PCollection::NetCdfFormat;
    // Changes to the meta variables of a netCDF collection are not passed on.
    if (level != 0 && !(meta && netCdf)) {
        int field = 0;
        int type = 0;
        collection->dataFieldAndType(&field, &type);
        // Derived variables only show in the list; they are not stored.
        QList<HUXVariable *> stored = list.mid(0, defined < 0 ? list.size() : defined);
        // Only the edited kind is passed, the other is null. The stored list shares its pointers
        // with list, which still owns the clones, so they must not be deleted through both. From
        // here on the code asks the manager for the collection instead of using the old pointer.
        const bool rewritten = m_manager->changeCollectionVariables(
            meta ? &stored : nullptr, meta ? nullptr : &stored, field, type, -1, level > 1);
        // The collection was opened again: data variables moved or deleted
        // leave key-variable associations that name old indices.
        RCollection *reopened = m_manager->currentCollection();
        if (rewritten && !meta && !fixedStructure && level > 1 && reopened
            && reopened->keyVariables()) {
            reopened->keyVariables()->resetAll();
            reopened->keyVariables()->save();
        }
        if (level == 1) {
            // Covers the docks of all three kinds and skips those that do not exist.
            for (int kind : {0, 1, 2}) {
                if (RDockWidget *dock = dockWidget(kind))
                    dock->rebuildTable();
            }
            redrawCanvas(true, 1);
        }
    }
    // Every path through the method ends here, as the clones belong to it whether or not they were
    // stored.
    deleteVariables(list);
}

void RMainWindow::changeCollectionPassword(RCollection *collection)
{
    QString oldPassword;
    QString newPassword;
    DlgPassword dialog(this, &oldPassword, &newPassword);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The new password comes first here, the reverse of the dialog's order; both are strings, so
    // the compiler would not notice a swap.
    const bool changed = collection->changePassword(newPassword, oldPassword);
    showMessageBox(QStringLiteral("Change Collection Password"),
                   changed ? QStringLiteral("Success: Collection password was changed.")
                           : QStringLiteral("Failure: Collection password was not changed."),
                   QString(), changed ? 1 : 2);
}

// --- A new collection (asked by the collection manager) ---------------------------

bool RMainWindow::agreeToDataUsage(const QString &title, const QString &html)
{
    // Nobody can agree in a quiet run.
    if (m_quiet)
        return false;
    DlgAgree dialog(this, title, html);
    return dialog.exec() == QDialog::Accepted;
}

// Returns the index of the chosen template, or -1 when the dialog is cancelled or the run is
// quiet; a quiet run leaves the interactive flag as it was.
int RMainWindow::selectCollectionTemplate(const QStringList &choices, bool *interactive)
{
    if (m_quiet)
        return -1;
    int index = 0;
    DlgSelectCollectionTemplate dialog(this, choices, &index, interactive);
    return dialog.exec() == QDialog::Accepted ? index : -1;
}

// A quiet run accepts the set unchanged and returns true, while the agreement and the template
// choice above refuse in that case.
bool RMainWindow::editNewCollectionSet(SetupStage stage, HUXVariableSet &set)
{
    if (m_quiet)
        return true;
    if (stage == CollectionProperties) {
        DlgCollProperties dialog(this, &set, true);
        return dialog.exec() == QDialog::Accepted;
    }
    const bool meta = stage == MetaVariables;
    int level = 0;
    // No collection exists yet, so null is passed, and the editor works directly on the lists of
    // the set instead of on clones. The level is required by the editor but not used here.
    DlgVarListEditor editor(this, nullptr,
                            meta ? QStringLiteral("Meta Variables") : QStringLiteral("Data Variables"),
                            &level, meta ? set.metaVariableList() : set.variableList(), -1, false,
                            -1, false);
    return editor.exec() == QDialog::Accepted;
}
