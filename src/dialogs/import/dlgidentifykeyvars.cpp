/*
 * Edits which collection variable fills each key role, using two index lists that point at each
 * other: m_keyAssociation maps a key row to a variable row, to -1 or to NoSuchVariable, and
 * m_varAssociation maps a variable row to one of its key rows or to -1. fill() loads them from a
 * group of the collection's settings file, and the buttons then change only these lists and note
 * the ids of the variables concerned. accept() writes the roles back, has the collection's key
 * variables reload them and removes derived variables that depend on the noted ids. Cancel
 * therefore discards the edits, but not what fill() itself saved.
 */
#include "dlgidentifykeyvars.h"

#include "huxvariable.h"
#include "rcollection.h"
#include "rkeyvariables.h"
#include "rsettingsfile.h"
#include "textutils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Names the settings group both read and written here; with another name, roles already stored
// would no longer be found.
const char *const KeyVariablesGroup = "Key Variables";

QPushButton *keyVarsPushButton(const QString &text, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

QListWidget *listBox(const char *name, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    QFont font = list->font();
    font.setPointSize(8);
    list->setFont(font);
    return list;
}

// Overwrites the first of the two leading blanks, so the label keeps its position. An empty text
// is given one character first, so that there is something to overwrite.
void setMark(QListWidgetItem *item, QChar mark)
{
    QString text = item->text();
    if (text.isEmpty())
        text = QStringLiteral(" ");
    text[0] = mark;
    item->setText(text);
}

} // namespace

DlgIdentifyKeyVars::DlgIdentifyKeyVars(QWidget *parent, RCollection *collection,
                                       bool *derivedRemoved)
    : RDialog(parent), m_collection(collection), m_derivedRemoved(derivedRemoved)
{
    // The order matters: fill() adds rows to the lists made by buildForm(), and updateMarks()
    // reads the associations set by fill(). The signals are connected afterwards, so filling does
    // not trigger the selection slots.
    buildForm();
    fill();
    updateMarks();
    setHelpButton(m_help, QStringLiteral("IDH_IdentifyKeyVars"));

    connect(m_kvListBox, &QListWidget::currentRowChanged, this, &DlgIdentifyKeyVars::kvSelectionUpdate);
    // A click on the row that is already current emits no currentRowChanged; itemClicked lets such
    // a click still select the partner.
    connect(m_kvListBox, &QListWidget::itemClicked, this, &DlgIdentifyKeyVars::kvSelectionUpdate);
    connect(m_cvListBox, &QListWidget::currentRowChanged, this, &DlgIdentifyKeyVars::cvSelectionUpdate);
    connect(m_cvListBox, &QListWidget::itemClicked, this, &DlgIdentifyKeyVars::cvSelectionUpdate);
    connect(m_associate, &QPushButton::clicked, this, &DlgIdentifyKeyVars::processAssociate);
    connect(m_unavailable, &QPushButton::clicked, this, &DlgIdentifyKeyVars::processUnavailable);
    connect(m_undo, &QPushButton::clicked, this, &DlgIdentifyKeyVars::processUndo);
    connect(m_undoAll, &QPushButton::clicked, this, &DlgIdentifyKeyVars::processUndoAll);
    connect(m_ok, &QPushButton::clicked, this, &DlgIdentifyKeyVars::accept);
    connect(m_cancel, &QPushButton::clicked, this, &DlgIdentifyKeyVars::reject);

    // The first rows become current without the two lists following each
    // other: the key row must stay the first even when the first variable
    // carries a role.
    {
        const QSignalBlocker kb(m_kvListBox);
        const QSignalBlocker cb(m_cvListBox);
        if (m_kvListBox->count() > 0)
            m_kvListBox->setCurrentRow(0);
        if (m_cvListBox->count() > 0)
            m_cvListBox->setCurrentRow(0);
    }
    // Needed because the selections above were made with signals blocked.
    updateButtons();
    m_kvListBox->setFocus();
}

void DlgIdentifyKeyVars::buildForm()
{
    setObjectName(QStringLiteral("DlgIdentifyKeyVars"));
    setWindowTitle(tr("Identify Key Variables"));
    resize(700, 520);

    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("GroupBox3"));
    m_kvListBox = listBox("kvListBox", frame);
    m_cvListBox = listBox("cvListBox", frame);
    auto *keysLabel = new QLabel(tr("&Key variables"), frame);
    keysLabel->setObjectName(QStringLiteral("TextLabel2_2"));
    // The buddy makes the mnemonic of the label move the focus to the list.
    keysLabel->setBuddy(m_kvListBox);
    auto *varsLabel = new QLabel(tr("&Collection variables"), frame);
    varsLabel->setObjectName(QStringLiteral("TextLabel1_2"));
    varsLabel->setBuddy(m_cvListBox);

    m_associate = keyVarsPushButton(tr("Associate"), "PB_Associate", frame);
    m_associate->setMinimumWidth(100);
    m_unavailable = keyVarsPushButton(tr("Not Available"), "PB_Unavailable", frame);
    m_undo = keyVarsPushButton(tr("Undo"), "PB_Undo", frame);
    m_undoAll = keyVarsPushButton(tr("Undo All"), "PB_UndoAll", frame);
    m_help = keyVarsPushButton(tr("Help"), "buttonHelp", this);
    m_ok = new QPushButton(tr("OK"), this);
    m_ok->setObjectName(QStringLiteral("PB_OK"));
    m_ok->setDefault(true);
    m_cancel = keyVarsPushButton(tr("Cancel"), "PB_Cancel", this);

    auto *keys = new QVBoxLayout;
    keys->addWidget(keysLabel);
    keys->addWidget(m_kvListBox);
    auto *actions = new QVBoxLayout;
    actions->addWidget(m_associate);
    actions->addWidget(m_unavailable);
    actions->addStretch();
    actions->addWidget(m_undo);
    actions->addWidget(m_undoAll);
    auto *vars = new QVBoxLayout;
    vars->addWidget(varsLabel);
    vars->addWidget(m_cvListBox);
    auto *lists = new QHBoxLayout(frame);
    lists->addLayout(keys);
    lists->addLayout(actions);
    lists->addLayout(vars);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_help);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
}

// Reads the roles from the settings file, not from the collection's object, and turns stored
// variable ids into list rows. Without a collection both lists stay empty.
void DlgIdentifyKeyVars::fill()
{
    if (!m_collection)
        return;
    // Brings the file up to date with the roles held in memory before it is read below.
    if (RKeyVariables *own = m_collection->keyVariables())
        own->save();

    const QString group = QString::fromLatin1(KeyVariablesGroup);
    RSettingsFile settings(m_collection->settingsFilePath(), nullptr, group);
    if (!settings.hasGroup(group) || settings.keyCount() == 0) {
        // A collection that never stored its roles gets every persistent
        // role unassociated, so that the list has something to offer.
        RKeyVariables fresh(m_collection);
        fresh.resetAll();
        fresh.save();
        // The settings were read before the fresh roles were saved, so they have to be read again.
        settings.reload(group);
    }

    const QList<HUXVariable *> vars = m_collection->dataVariables(true, false);
    m_varAssociation.fill(-1, vars.size());
    for (const HUXVariable *v : vars) {
        // Filled in step with the list, so that the row of a variable is also its position here.
        m_collectionVarIds.append(v->id());
        m_cvListBox->addItem(QStringLiteral("  ") + textCodesToUnicode(v->displayLabel(false, true)));
    }

    m_keyNames = settings.keys();
    m_keyAssociation.fill(-1, m_keyNames.size());
    for (int k = 0; k < m_keyNames.size(); ++k) {
        m_kvListBox->addItem(QStringLiteral("  ") + textCodesToUnicode(m_keyNames.at(k)));
        const int v = settings.intValue(m_keyNames.at(k), RKeyVariables::NotAssociated);
        // The file holds variable ids, not rows: with ids 10, 20 and 30 in the list, a stored 20
        // gives row 1. An id that is not in the list gives -1, and the key shows as unassociated.
        const int row = v >= 0 ? m_collectionVarIds.indexOf(v) : -1;
        if (row >= 0) {
            m_keyAssociation[k] = row;
            // If several keys name the same variable, the last of them stays here, while each key
            // keeps its own entry in m_keyAssociation.
            m_varAssociation[row] = k;
        } else if (v == RKeyVariables::NoSuchVariable) {
            // The code relies on this constant being negative and different from -1, so that it is
            // taken neither for a row nor for an unassociated key.
            m_keyAssociation[k] = RKeyVariables::NoSuchVariable;
        }
    }
}

// "*" stands for associated, "-" for a role declared not available and a blank for undecided. Has
// to follow each change of the two index lists.
void DlgIdentifyKeyVars::updateMarks()
{
    for (int k = 0; k < m_kvListBox->count(); ++k) {
        const int a = m_keyAssociation.value(k, -1);
        setMark(m_kvListBox->item(k), a >= 0 ? QLatin1Char('*')
                                            : a == RKeyVariables::NoSuchVariable ? QLatin1Char('-')
                                                                                 : QLatin1Char(' '));
    }
    for (int c = 0; c < m_cvListBox->count(); ++c)
        setMark(m_cvListBox->item(c), m_varAssociation.value(c, -1) >= 0 ? QLatin1Char('*') : QLatin1Char(' '));
}

void DlgIdentifyKeyVars::updateButtons()
{
    const int k = m_kvListBox->currentRow();
    const int c = m_cvListBox->currentRow();
    if (k < 0 || k >= m_keyAssociation.size()) {
        for (QPushButton *b : {m_associate, m_unavailable, m_undo, m_undoAll})
            b->setEnabled(false);
        return;
    }
    const int a = m_keyAssociation.at(k);
    // Asks only that the key has no variable yet; the variable may already fill another role, and
    // a key marked not available can be associated directly.
    m_associate->setEnabled(c >= 0 && a < 0);
    m_unavailable->setEnabled(a != RKeyVariables::NoSuchVariable);
    // Undo works on a matching pair: if the key belongs to variable row 5 while row 3 is current,
    // it stays disabled. A key marked not available needs no variable row.
    m_undo->setEnabled(a == RKeyVariables::NoSuchVariable || (c >= 0 && a == c));
    m_undoAll->setEnabled(std::any_of(m_keyAssociation.cbegin(), m_keyAssociation.cend(),
                                      [](int v) { return v != -1; }));
}

// Moves the variable selection without running cvSelectionUpdate(). That slot would select the one
// key noted for the variable and so pull the selection off the key just chosen when two keys share
// the variable. The connection restored here must match the one made in the constructor.
void DlgIdentifyKeyVars::setCurrentVariableRow(int c)
{
    disconnect(m_cvListBox, &QListWidget::currentRowChanged, this, &DlgIdentifyKeyVars::cvSelectionUpdate);
    m_cvListBox->setCurrentRow(c);
    connect(m_cvListBox, &QListWidget::currentRowChanged, this, &DlgIdentifyKeyVars::cvSelectionUpdate);
}

// Same technique in the other direction, so that kvSelectionUpdate() does not run in the middle of
// cvSelectionUpdate().
void DlgIdentifyKeyVars::setCurrentKeyRow(int k)
{
    disconnect(m_kvListBox, &QListWidget::currentRowChanged, this, &DlgIdentifyKeyVars::kvSelectionUpdate);
    m_kvListBox->setCurrentRow(k);
    connect(m_kvListBox, &QListWidget::currentRowChanged, this, &DlgIdentifyKeyVars::kvSelectionUpdate);
}

// A key without a variable leaves the variable selection alone, so the user can choose the two
// halves of a new pair one after the other.
void DlgIdentifyKeyVars::kvSelectionUpdate()
{
    const int k = m_kvListBox->currentRow();
    if (k >= 0 && m_keyAssociation.value(k, -1) >= 0)
        setCurrentVariableRow(m_keyAssociation.at(k));
    updateButtons();
}

void DlgIdentifyKeyVars::cvSelectionUpdate()
{
    const int c = m_cvListBox->currentRow();
    if (c >= 0) {
        const int k = m_kvListBox->currentRow();
        // Takes the highlight off a key that already has a variable. clearSelection() does not
        // change the current row, so updateButtons() still judges that key.
        if (k >= 0 && m_keyAssociation.value(k, -1) >= 0)
            m_kvListBox->clearSelection();
        if (m_varAssociation.value(c, -1) >= 0)
            setCurrentKeyRow(m_varAssociation.at(c));
    }
    updateButtons();
}

void DlgIdentifyKeyVars::processAssociate()
{
    const int k = m_kvListBox->currentRow();
    const int c = m_cvListBox->currentRow();
    if (k >= 0 && c >= 0 && k < m_keyAssociation.size() && c < m_varAssociation.size()
        && m_keyAssociation.at(k) < 0) {
        m_keyAssociation[k] = c;
        // Points to the latest key; an earlier key on the same variable keeps its association.
        m_varAssociation[c] = k;
        m_changedVarIds.append(m_collectionVarIds.at(c));
        updateMarks();
    }
    updateButtons();
}

// Lowest key row that uses the variable row, or -1 if none does.
int DlgIdentifyKeyVars::firstKeyRowOf(int c) const
{
    return m_keyAssociation.indexOf(c);
}

// Expects c to be the variable row that key k holds. The key is cleared first, since the search
// would otherwise find it again. If keys 1 and 4 share variable 2, undoing key 1 leaves 4 for the
// variable, and undoing key 4 as well leaves -1.
void DlgIdentifyKeyVars::undoAssociation(int k, int c)
{
    m_keyAssociation[k] = -1;
    m_varAssociation[c] = firstKeyRowOf(c);
    m_changedVarIds.append(m_collectionVarIds.at(c));
}

void DlgIdentifyKeyVars::processUndo()
{
    const int k = m_kvListBox->currentRow();
    const int c = m_cvListBox->currentRow();
    if (k >= 0 && k < m_keyAssociation.size()) {
        const int a = m_keyAssociation.at(k);
        // No variable is involved in this case, so no id is noted as changed.
        if (a == RKeyVariables::NoSuchVariable)
            m_keyAssociation[k] = -1;
        else if (c >= 0 && a == c)
            undoAssociation(k, c);
    }
    updateMarks();
    updateButtons();
}

void DlgIdentifyKeyVars::processUnavailable()
{
    const int k = m_kvListBox->currentRow();
    if (k >= 0 && k < m_keyAssociation.size()) {
        const int a = m_keyAssociation.at(k);
        if (a >= 0) {
            setCurrentVariableRow(a);
            // Has to come before the mark is set, because it resets the key to -1. Noting the id
            // here makes accept() treat the released variable as changed.
            undoAssociation(k, a);
        }
        m_keyAssociation[k] = RKeyVariables::NoSuchVariable;
    }
    updateMarks();
    updateButtons();
}

void DlgIdentifyKeyVars::processUndoAll()
{
    // The ids must be gathered before the lists are cleared, as the associations cannot be told
    // afterwards. Keys marked not available are reset too, but add no id.
    for (int c = 0; c < m_varAssociation.size(); ++c) {
        if (m_varAssociation.at(c) >= 0)
            m_changedVarIds.append(m_collectionVarIds.at(c));
    }
    m_varAssociation.fill(-1);
    m_keyAssociation.fill(-1);
    updateMarks();
    updateButtons();
}

QList<int> DlgIdentifyKeyVars::variablesToRefresh() const
{
    // A derived variable built on a role's variable may rest on the role:
    // every variable whose association was made or undone, also one that
    // ends where it began, loses the derived variables built on it.
    QList<int> ids;
    // Keeps the order of first appearance and drops repeats: 7, 3, 7 gives 7, 3.
    for (int id : m_changedVarIds) {
        if (!ids.contains(id))
            ids.append(id);
    }
    return ids;
}

void DlgIdentifyKeyVars::accept()
{
    if (m_collection) {
        const QString group = QString::fromLatin1(KeyVariablesGroup);
        RSettingsFile settings(m_collection->settingsFilePath(), nullptr, group);
        settings.setGroup(group);
        for (int k = 0; k < m_keyNames.size(); ++k) {
            const int a = m_keyAssociation.at(k);
            // Reverses the lookup in fill(): row 1 of ids 10, 20 and 30 is stored as 20. Negative
            // values are no rows and are written as they are.
            settings.setIntValue(m_keyNames.at(k), a >= 0 ? m_collectionVarIds.at(a) : a);
        }
        settings.save();
        // Comes after save(), since it takes over the roles from the file just written, and before
        // the derived variables are removed.
        if (RKeyVariables *own = m_collection->keyVariables())
            own->load();
        const QList<int> changed = variablesToRefresh();
        // An empty list would ask the collection to drop every derived
        // variable.
        const int removed = changed.isEmpty() ? 0 : m_collection->removeDependentDerivedVariables(changed);
        // Tells the caller whether any derived variable really went, not merely whether a role was
        // changed.
        if (m_derivedRemoved)
            *m_derivedRemoved = removed > 0;
    } else if (m_derivedRemoved) {
        *m_derivedRemoved = false;
    }
    RDialog::accept();
}
