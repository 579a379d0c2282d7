/*
 * Shows the caller's variable list as rows and changes that list directly, so edits are in place
 * before OK. Row i of the list box stands for entry i of m_variables; after a change fillList
 * rebuilds the rows and processListBox works out m_currentRow and the button states.
 * m_definedCount marks where the stored variables end, and m_level records how deep the changes
 * go. The constructor clones the entries into m_backups; accept drops the clones and reports
 * m_level, while reject rebuilds a changed list from them.
 */
#include "dlgvarlisteditor.h"

#include "dlgselectitems.h"
#include "dlgselectradiobutton.h"
#include "dlgvarproperties.h"
#include "errorvariablerefs.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rsettingsfile.h"
#include "rviewhost.h"
#include "textutils.h"

#include <QFileInfo>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMetaEnum>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// A descriptor line: label; units; value type; byte length; digits; error
// variable; scheme; kind; comment.
constexpr int DescriptorFields = 9;

QString rowText(const HUXVariable *v)
{
    return textCodesToUnicode(v->displayLabel(false, true));
}

void logLine(int kind, const QString &text)
{
    if (RViewHost *host = RDialog::mainWindow())
        host->addSessionLogLine(kind, text);
}

// The variable of one descriptor line, or null (with the reason) when the
// line cannot make one.
HUXVariable *variableOfLine(const QString &line, int defaultVarType, QString *reason)
{
    // Empty parts are kept so that a blank field does not shift the later ones: with no units the
    // value type is still field 2. Nine fields are the minimum; longer lines pass.
    const QStringList f = line.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    if (f.size() < DescriptorFields) {
        *reason = QStringLiteral("%1 fields, %2 expected").arg(f.size()).arg(DescriptorFields);
        return nullptr;
    }
    bool ok = false;
    const int valueType = HUXVariable::valueTypeFromName(f.at(2).trimmed(), &ok);
    if (!ok) {
        *reason = QStringLiteral("unknown value type \"%1\"").arg(f.at(2));
        return nullptr;
    }
    const QMetaEnum schemes = QMetaEnum::fromType<HUXQualityFlagSet::QFSetID>();
    const int scheme = schemes.keyToValue(f.at(6).trimmed().toLatin1().constData(), &ok);
    if (!ok || scheme < 0) {
        *reason = QStringLiteral("unknown quality-flag scheme \"%1\"").arg(f.at(6));
        return nullptr;
    }
    bool lengthOk = false;
    bool digitsOk = false;
    const int length = f.at(3).trimmed().toInt(&lengthOk);
    const int digits = f.at(4).trimmed().toInt(&digitsOk);
    if (!lengthOk || length < 1 || !digitsOk || digits < 0) {
        *reason = QStringLiteral("byte length \"%1\" or digits \"%2\" unusable").arg(f.at(3), f.at(4));
        return nullptr;
    }
    int varType = HUXVariable::varTypeFromName(f.at(7).trimmed(), &ok);
    if (!ok)
        varType = defaultVarType;
    // Field 5, the error variable, is not read, so a link in the descriptor is not carried over.
    // The caller owns the returned variable.
    auto *v = new HUXVariable(f.at(0), f.at(1), digits, scheme, varType, valueType, length);
    v->setComment(f.at(8));
    return v;
}

} // namespace

DlgVarListEditor::DlgVarListEditor(QWidget *mainWindow, RCollection *collection,
                                   const QString &title, int *changeLevel,
                                   QList<HUXVariable *> *variables, int definedCount,
                                   bool fixedStructure, int preselectId, bool showSelectEmpty)
    : RDialog(mainWindow),
      m_mainWindow(mainWindow),
      m_collection(collection),
      m_variables(variables),
      m_definedCount(definedCount),
      m_fixedStructure(fixedStructure),
      m_callerLevel(changeLevel)
{
    // A null list counts as empty. A negative count or one above the list size makes every entry a
    // stored one: with 10 entries, -1 and 12 both become 10.
    const int n = m_variables ? m_variables->size() : 0;
    if (m_definedCount < 0 || m_definedCount > n)
        m_definedCount = n;
    buildForm();
    setWindowTitle(title);

    int preselectRow = -1;
    for (int i = 0; i < n; ++i) {
        HUXVariable *v = m_variables->at(i);
        // With a free structure the ids are reset to the rows at opening, so preselectId then
        // names a row; with a fixed structure the ids stay and it is matched against them.
        if (!m_fixedStructure)
            v->setId(i);
        if (preselectId >= 0 && v->id() == preselectId)
            preselectRow = i;
        // Cloned after the renumbering, so entries put back by Cancel carry the new ids.
        m_backups.append(v->clone());
    }
    // The first entry decides for the whole list, and an empty list counts as data variables. The
    // result picks the kind of new variables and the descriptor section that addFromCollectionFile
    // reads.
    m_metaList = n > 0 && m_variables->first()->isMetaVariable();
    fillList();
    processListBox();
    if (preselectRow >= 0)
        selectRow(preselectRow);
    newButton->setEnabled(!m_fixedStructure);
    pbSelectEmpty->setVisible(showSelectEmpty);
}

DlgVarListEditor::~DlgVarListEditor()
{
    // The caller may have changed the list since; the rows must not look at it.
    disconnect(ListBox1, nullptr, this, nullptr);
    releaseBackups();
}

void DlgVarListEditor::buildForm()
{
    setObjectName(QStringLiteral("DlgVarListEditor"));
    setWindowTitle(QStringLiteral("Form1"));
    resize(500, 520);

    Frame3 = new QFrame(this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Frame3->setFrameShape(QFrame::StyledPanel);
    Frame3->setFrameShadow(QFrame::Raised);
    ListBox1 = new QListWidget(Frame3);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    QFont font = ListBox1->font();
    font.setPointSize(8);
    ListBox1->setFont(font);
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);

    // The object name is what button() searches for. With autoDefault off, Enter goes to the
    // default button, OK, even while one of these has the focus.
    auto makeButton = [this](QPushButton **button, const char *name, const QString &text) {
        *button = new QPushButton(text, Frame3);
        (*button)->setObjectName(QLatin1String(name));
        (*button)->setAutoDefault(false);
    };
    makeButton(&topButton, "topButton", tr("Top"));
    makeButton(&upButton, "upButton", tr("Up"));
    makeButton(&downButton, "downButton", tr("Down"));
    makeButton(&bottomButton, "bottomButton", tr("Bottom"));
    makeButton(&newButton, "newButton", tr("New"));
    makeButton(&editButton, "editButton", tr("Edit"));
    makeButton(&deleteButton, "deleteButton", tr("Delete"));
    makeButton(&pbSelectEmpty, "pbSelectEmpty", tr("Select Empty\nVariables"));

    auto *column = new QVBoxLayout;
    column->addWidget(topButton);
    column->addWidget(upButton);
    column->addWidget(downButton);
    column->addWidget(bottomButton);
    column->addSpacing(16);
    column->addWidget(newButton);
    column->addSpacing(16);
    column->addWidget(editButton);
    column->addWidget(deleteButton);
    column->addStretch();
    column->addWidget(pbSelectEmpty);
    auto *row = new QHBoxLayout;
    row->addWidget(ListBox1, 1);
    row->addLayout(column);
    tlDefined = new QLabel(Frame3);
    tlDefined->setObjectName(QStringLiteral("tlDefined"));
    tlSelected = new QLabel(Frame3);
    tlSelected->setObjectName(QStringLiteral("tlSelected"));
    auto *frameLayout = new QVBoxLayout(Frame3);
    frameLayout->addLayout(row);
    frameLayout->addWidget(tlDefined);
    frameLayout->addWidget(tlSelected);

    helpButton = new QPushButton(tr("Help"), this);
    helpButton->setObjectName(QStringLiteral("helpButton"));
    helpButton->setAutoDefault(false);
    okButton = new QPushButton(tr("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setDefault(true);
    cancelButton = new QPushButton(tr("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(helpButton);
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame3, 1);
    layout->addLayout(buttons);

    setHelpButton(helpButton, QStringLiteral("IDH_VarListEditor"));
    connect(topButton, &QPushButton::clicked, this, &DlgVarListEditor::processTop);
    connect(upButton, &QPushButton::clicked, this, &DlgVarListEditor::processUp);
    connect(downButton, &QPushButton::clicked, this, &DlgVarListEditor::processDown);
    connect(bottomButton, &QPushButton::clicked, this, &DlgVarListEditor::processBottom);
    connect(newButton, &QPushButton::clicked, this, &DlgVarListEditor::processNew);
    connect(editButton, &QPushButton::clicked, this, &DlgVarListEditor::processEdit);
    connect(deleteButton, &QPushButton::clicked, this, &DlgVarListEditor::processDelete);
    connect(pbSelectEmpty, &QPushButton::clicked, this, &DlgVarListEditor::processSelectEmpty);
    connect(okButton, &QPushButton::clicked, this, &DlgVarListEditor::accept);
    connect(cancelButton, &QPushButton::clicked, this, &DlgVarListEditor::reject);

    setTabOrder(ListBox1, topButton);
    setTabOrder(topButton, upButton);
    setTabOrder(upButton, downButton);
    setTabOrder(downButton, bottomButton);
    setTabOrder(bottomButton, newButton);
    setTabOrder(newButton, editButton);
    setTabOrder(editButton, deleteButton);
    setTabOrder(deleteButton, okButton);
    setTabOrder(okButton, cancelButton);
    setTabOrder(cancelButton, helpButton);
}

QPushButton *DlgVarListEditor::button(const char *objectName) const
{
    return findChild<QPushButton *>(QLatin1String(objectName));
}

void DlgVarListEditor::fillList()
{
    // clear() can change the selection while rows and m_variables do not match, and processListBox
    // reads both. With the signal off, m_currentRow and m_selectedCount keep their old values, so
    // callers must run processListBox or selectRow afterwards.
    disconnect(ListBox1, &QListWidget::itemSelectionChanged, this,
               &DlgVarListEditor::processListBox);
    ListBox1->clear();
    if (m_variables) {
        for (const HUXVariable *v : qAsConst(*m_variables))
            ListBox1->addItem(rowText(v));
    }
    tlDefined->setText(tr("%1 variables defined").arg(ListBox1->count()));
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &DlgVarListEditor::processListBox);
}

void DlgVarListEditor::selectRow(int row)
{
    if (row < 0 || row >= ListBox1->count())
        return;
    ListBox1->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    ListBox1->scrollToItem(ListBox1->item(row));
    processListBox();
}

void DlgVarListEditor::processListBox()
{
    const int n = ListBox1->count();
    m_selectedCount = 0;
    m_currentRow = -1;
    bool mandatory = false;
    bool primary = false;
    // Stays -1 for a meta list, whose ids count meta variables and could equal the primary index
    // by chance.
    const int primaryIndex = m_collection && !m_metaList ? m_collection->primaryVarIndex() : -1;
    for (int i = 0; i < n; ++i) {
        if (!ListBox1->item(i)->isSelected())
            continue;
        ++m_selectedCount;
        // Ends on the last selected row: with rows 2 and 5 selected it is 5 and m_selectedCount is
        // 2. With nothing selected it stays -1.
        m_currentRow = i;
        const HUXVariable *v = m_variables->at(i);
        mandatory = mandatory || v->isMandatoryMetaVariable();
        primary = primary || (primaryIndex >= 0 && v->id() == primaryIndex);
    }
    tlSelected->setText(tr("%1 variables selected").arg(m_selectedCount));

    const bool single = m_selectedCount == 1;
    const bool movable = single && !m_metaList && !m_fixedStructure && !mandatory;
    topButton->setEnabled(movable && m_currentRow >= 1);
    upButton->setEnabled(movable && m_currentRow >= 1);
    downButton->setEnabled(movable && m_currentRow < n - 1);
    bottomButton->setEnabled(movable && m_currentRow < n - 1);
    // The single test must come first, because m_currentRow is -1 with nothing selected and at()
    // needs a valid index.
    editButton->setEnabled(single
                           && m_variables->at(m_currentRow)->varType()
                                  != HUXVariable::METAACCESSIONNUMBER);
    // One mandatory or primary entry in the selection blocks deletion of all the selected rows.
    // processDelete relies on this and does not test for such entries itself.
    deleteButton->setEnabled(!m_fixedStructure && !mandatory && !primary && m_selectedCount > 0);
}

void DlgVarListEditor::moveCurrent(int to)
{
    // The slots pass their target unchecked. Up on row 0 gives -1, as does Bottom without stored
    // variables, and both end here with nothing changed.
    const int from = m_currentRow;
    const int n = m_variables ? m_variables->size() : 0;
    // Only stored variables move, and only among themselves.
    if (from < 0 || from >= m_definedCount || to < 0 || to >= m_definedCount || to == from
        || m_definedCount > n)
        return;
    m_variables->move(from, to);
    // Every reference keeps naming the variable it named.
    ErrorVariableRefs::rewrite(m_variables, [from, to](int r) {
        // r is a position before the move. Moving 1 to 3 maps 1 to 3, 2 to 1 and 3 to 2; moving 3
        // to 1 maps 3 to 1, 1 to 2 and 2 to 3. Positions outside that span, and negative values,
        // come back unchanged.
        if (r == from)
            return to;
        if (from < to && r > from && r <= to)
            return r - 1;
        if (from > to && r >= to && r < from)
            return r + 1;
        return r;
    });
    // refreshList adds one more, so a move leaves the level at 3 whatever it was before.
    m_level = 2;
    refreshList(to);
}

void DlgVarListEditor::processTop()
{
    moveCurrent(0);
}

void DlgVarListEditor::processUp()
{
    moveCurrent(m_currentRow - 1);
}

void DlgVarListEditor::processDown()
{
    moveCurrent(m_currentRow + 1);
}

void DlgVarListEditor::processBottom()
{
    moveCurrent(m_definedCount - 1);
}

void DlgVarListEditor::refreshList(int newPos)
{
    // Counts as a change: even a call that only redraws raises the level, and Cancel then rebuilds
    // the list from the backups.
    ++m_level;
    fillList();
    selectRow(newPos);
    processListBox();
}

void DlgVarListEditor::processDelete()
{
    if (!m_variables || m_fixedStructure)
        return;
    // Runs from the bottom up because takeAt shifts the entries below: with rows 2 and 4 selected,
    // 4 goes first and row 2 is still entry 2. The list box keeps its old rows until fillList, so
    // the selection stays readable during the loop.
    for (int i = ListBox1->count() - 1; i >= 0; --i) {
        if (!ListBox1->item(i)->isSelected() || i >= m_variables->size())
            continue;
        delete m_variables->takeAt(i);
        if (i < m_definedCount)
            --m_definedCount;
        m_level = std::max(m_level, 2);
        renumberAfterDelete(m_variables, i);
    }
    fillList();
    processListBox();
}

bool DlgVarListEditor::processEdit()
{
    const int row = m_currentRow;
    if (!m_variables || row < 0 || row >= m_variables->size()
        || m_variables->at(row)->varType() == HUXVariable::METAACCESSIONNUMBER)
        return false;
    // Only stored variables are offered as error variable. They keep the list's order because the
    // dialog turns the chosen row back into an index, allowing for its own leading "(none)" row.
    QStringList choices;
    for (int i = 0; i < m_definedCount; ++i)
        choices << m_variables->at(i)->displayLabel(false, false);
    int level = 0;
    DlgVarProperties dialog(this, choices, m_variables->at(row), !m_fixedStructure, &level);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    fillList();
    selectRow(row);
    processListBox();
    // The dialog reports 3 when descriptive and storage properties both changed, which counts as 2
    // here. A lower result does not take the level down: 1 after a deletion leaves it at 2.
    m_level = std::max(m_level, std::min(level, 2));
    return true;
}

int DlgVarListEditor::defaultVarType() const
{
    return m_metaList ? HUXVariable::METABASIC : HUXVariable::BASIC;
}

void DlgVarListEditor::processNew()
{
    if (!m_variables || m_fixedStructure)
        return;
    int choice = 0;
    DlgSelectRadioButton ask(this, tr("New Variable(s)"),
                             {tr("Define manually"), tr("Select from another collection")}, &choice,
                             400, 200);
    if (ask.exec() != QDialog::Accepted)
        return;

    if (choice == 0) {
        // A new stored variable goes behind the stored ones.
        auto *v = new HUXVariable(QStringLiteral("New Variable"), QStringLiteral("unknown units"), 2,
                                  HUXQualityFlagSet::HUX, defaultVarType(), HUXVariable::FLOAT, 4);
        // Inserting at the border shifts derived entries only, so the indices of stored variables
        // hold. With 5 stored out of 7, the new one becomes row 5 and the derived ones move to 6
        // and 7.
        const int row = m_definedCount;
        m_variables->insert(row, v);
        ++m_definedCount;
        // processEdit works on m_currentRow, so the new row must be in the list box and selected
        // before it is called.
        fillList();
        selectRow(row);
        const int levelBefore = m_level;
        // False means the properties were not accepted. The new variable is then taken out again,
        // and the fillList below removes its row.
        if (!processEdit()) {
            delete m_variables->takeAt(row);
            --m_definedCount;
            m_level = levelBefore;
        } else {
            m_level = std::max(m_level, 2);
        }
        fillList();
        processListBox();
        return;
    }

    const QString folder = m_collection ? m_collection->directory() : QString();
    QString path;
    RViewHost *host = RDialog::mainWindow();
    if (!host
        || host->getFileName(tr("Open ..."), 0, QStringLiteral("Collection Files (*.hux)"), folder,
                             path)
               == 0
        || path.isEmpty())
        return;
    addFromCollectionFile(path);
}

int DlgVarListEditor::addFromCollectionFile(const QString &path)
{
    if (!m_variables || m_fixedStructure || !QFileInfo(path).isFile())
        return 0;
    RSettingsFile descriptor(path, nullptr, QStringLiteral("General"));
    int count = descriptor.intValue(
        m_metaList ? QStringLiteral("NumberOfMetaVariables") : QStringLiteral("NumberOfVariables"), -1);
    descriptor.setGroup(m_metaList ? QStringLiteral("Meta Variables") : QStringLiteral("Variables"));
    // The count of a damaged descriptor may name entries it does not hold.
    count = std::min(count, descriptor.keyCount());

    QStringList lines;
    QStringList items;
    QList<int> ids;
    for (int k = 1; k <= count; ++k) {
        // Keys count from 1 and are padded to four digits: k = 7 reads "0007". A count of 0 or
        // less runs no pass.
        const QString line = descriptor.stringValue(QStringLiteral("%1").arg(k, 4, 10, QLatin1Char('0')));
        // Kept even when the line is not offered, so that id k - 1 always indexes lines. If the
        // second of three lines is unusable, items has two entries and ids holds 0 and 2.
        lines << line;
        QString reason;
        std::unique_ptr<HUXVariable> probe(variableOfLine(line, defaultVarType(), &reason));
        if (!probe) {
            logLine(2, QStringLiteral("%1: variable %2 not offered: %3").arg(path).arg(k).arg(reason));
            continue;
        }
        items << labelWithoutTypeSuffix(labelWithUnits(probe->label(false), probe->units(false)));
        ids << k - 1;
    }

    QList<int> picked;
    DlgSelectItems picker(this, tr("Select New Variable(s)"), items, ids, &picked, -1);
    if (picker.exec() != QDialog::Accepted || picked.isEmpty())
        return 0;
    int added = 0;
    for (int id : qAsConst(picked)) {
        QString reason;
        HUXVariable *v = variableOfLine(lines.value(id), defaultVarType(), &reason);
        if (!v)
            continue;
        // Each pick goes in at the border and pushes it on, so the order of picked is kept: with 5
        // stored variables, three picks land at 5, 6 and 7.
        m_variables->insert(m_definedCount, v);
        ++m_definedCount;
        ++added;
    }
    if (added > 0)
        m_level = std::max(m_level, 2);
    fillList();
    processListBox();
    return added;
}

void DlgVarListEditor::processSelectEmpty()
{
    RCollectionInventory *inventory = m_collection ? m_collection->inventory() : nullptr;
    if (!inventory || !m_variables)
        return;
    const int primary = m_collection->primaryVarIndex();
    disconnect(ListBox1, &QListWidget::itemSelectionChanged, this,
               &DlgVarListEditor::processListBox);
    for (int i = 0; i < ListBox1->count(); ++i) {
        // By the variable's stored index, which moves in this editor do
        // not change; new variables hold nothing yet.
        const int id = m_variables->at(i)->id();
        // The primary variable is left out, since with it in the selection Delete would be
        // disabled. Rows that fail the test are deselected, so the result replaces the user's
        // selection.
        const bool empty = i < m_definedCount && id != primary
                           && (id < 0 || inventory->varSampleCount(id) == 0);
        ListBox1->item(i)->setSelected(empty);
    }
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &DlgVarListEditor::processListBox);
    processListBox();
}

void DlgVarListEditor::releaseBackups()
{
    qDeleteAll(m_backups);
    // Cleared so that a second call, such as the destructor's after OK or Cancel, does not delete
    // the clones twice.
    m_backups.clear();
}

void DlgVarListEditor::accept()
{
    releaseBackups();
    if (m_callerLevel)
        *m_callerLevel = m_level;
    RDialog::accept();
}

void DlgVarListEditor::reject()
{
    // At level 0 the entries stay the same objects. Otherwise every one is replaced, derived ones
    // included, and pointers to entries taken before the dialog opened are no longer valid.
    if (m_level != 0 && m_variables) {
        qDeleteAll(*m_variables);
        m_variables->clear();
        // Cloned once more, because releaseBackups deletes the backups just below.
        for (const HUXVariable *b : qAsConst(m_backups))
            m_variables->append(b->clone());
    }
    releaseBackups();
    if (m_callerLevel)
        *m_callerLevel = 0;
    RDialog::reject();
}
