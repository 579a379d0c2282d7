/*
 * Edits an association map through two lists: a source row is an index into the offered clones,
 * while a target row leads through m_targetIndices to a meta index, the key of the map. Selecting
 * a row in one list looks up its partner through the map, selects it with signals blocked and
 * enables the buttons that fit the pair. Associate, Convert, Set Default and Undo change the map
 * and then call updateLists(), which works out markers, counts and the state of OK from the map
 * alone. The map has to be filled before the first selection is made, because the selection slots
 * read it.
 */
#include "dlgassociatemetavars.h"

#include "associationlists.h"
#include "dialoghelpers.h"
#include "dlglinearconversion.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "rconversion.h"
#include "rdatetime.h"
#include "rfilereader.h"
#include "rimporter.h"
#include "rimportvariable.h"
#include "rvarassociation.h"
#include "rviewhost.h"
#include "textutils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

using namespace associationlists;

namespace {

using V = HUXVariable;

// The accession number and the range of the primary variable are the
// program's own; no source feeds them.
bool isOffered(int varType)
{
    return varType != V::METAACCESSIONNUMBER && varType != V::METAPRIMVARMIN
           && varType != V::METAPRIMVARMAX;
}

// For these types processConvert() takes metaConversions instead of degMinConversions and first
// tries to guess the conversion from the source label.
bool isDatePart(int varType)
{
    return varType == V::METADAY || varType == V::METAMONTH || varType == V::METAYEAR
           || varType == V::METAMINUTE || varType == V::METAHOUR || varType == V::METASECOND;
}

QPushButton *pushButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    // In a dialog an auto-default button takes over Enter while it has the focus; switched off
    // here, so that pressing Enter still means OK.
    button->setAutoDefault(false);
    return button;
}

// The first row of the first three: cruise, station and type take their
// texts as they are, never through a conversion.
constexpr int FirstConvertibleRow = 3;

} // namespace

DlgAssociateMetaVars::DlgAssociateMetaVars(QWidget *parent, RImporter *importer, RFileReader *reader,
                                           const QList<RImportVariable *> &importVariables,
                                           HUXVariableSet *target, QList<RImportVariable *> *offered,
                                           AssociationMap *associations)
    : RDialog(parent), m_importer(importer), m_reader(reader), m_offered(offered), m_map(associations)
{
    resize(700, 400);
    setWindowTitle(tr("Meta Variable Association"));
    m_sourceList = new QListWidget(this);
    m_targetList = new QListWidget(this);
    setListFont(m_sourceList);
    setListFont(m_targetList);
    m_associate = pushButton(tr("Associate"), this);
    m_convert = pushButton(tr("Convert"), this);
    m_setDefault = pushButton(tr("Set Default"), this);
    m_undo = pushButton(tr("Undo"), this);
    auto *help = pushButton(tr("Help"), this);
    m_browse = new QPushButton(tr("Browse File"), this);
    m_ok = new QPushButton(tr("OK"), this);
    m_ok->setDefault(true);
    auto *cancel = pushButton(tr("Cancel"), this);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    m_sourceCount = new QLabel(splitter);
    m_targetCount = new QLabel(splitter);

    auto *sourceColumn = new QVBoxLayout;
    sourceColumn->addWidget(new QLabel(tr("Source Variables"), this));
    sourceColumn->addWidget(m_sourceList);
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    for (QPushButton *b : {m_associate, m_convert, m_setDefault, m_undo})
        middle->addWidget(b);
    middle->addStretch();
    auto *targetColumn = new QVBoxLayout;
    targetColumn->addWidget(new QLabel(tr("Target Meta Variables"), this));
    targetColumn->addWidget(m_targetList);
    auto *lists = new QHBoxLayout;
    lists->addLayout(sourceColumn, 1);
    lists->addLayout(middle);
    lists->addLayout(targetColumn, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addWidget(m_browse);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addWidget(splitter);
    layout->addLayout(buttons);
    setHelpButton(help, QStringLiteral("IDH_AssociateMetaVars"));

    connect(m_browse, &QPushButton::clicked, this, &DlgAssociateMetaVars::onBrowseFile);
    connect(m_associate, &QPushButton::clicked, this, &DlgAssociateMetaVars::processAssociate);
    connect(m_undo, &QPushButton::clicked, this, &DlgAssociateMetaVars::processUndo);
    connect(m_convert, &QPushButton::clicked, this, &DlgAssociateMetaVars::processConvert);
    connect(m_setDefault, &QPushButton::clicked, this, &DlgAssociateMetaVars::processSetDefault);
    connect(m_ok, &QPushButton::clicked, this, &DlgAssociateMetaVars::accept);
    connect(cancel, &QPushButton::clicked, this, &DlgAssociateMetaVars::reject);
    connect(m_sourceList, &QListWidget::currentRowChanged, this, &DlgAssociateMetaVars::lbSource);
    connect(m_targetList, &QListWidget::currentRowChanged, this, &DlgAssociateMetaVars::lbTarget);

    // Holds until a selection slot runs. Without any source row the selection at the end of the
    // constructor is skipped, and the buttons stay disabled until a target is chosen.
    setButtons(false, false, false, false);

    if (target)
        m_targetMeta = target->metaVariables();
    for (int i = 0; i < m_targetMeta.size(); ++i) {
        const HUXVariable *v = m_targetMeta.at(i);
        if (!isOffered(v->varType()))
            continue;
        m_targetList->addItem(targetEntry(*v));
        // Skipped types make rows and meta indices differ: if index 1 is not offered, rows 0, 1
        // and 2 stand for indices 0, 2 and 3.
        m_targetIndices.append(i);
    }
    // The number is the place in the file, so it names the column the user
    // sees in the file also where a column is not offered.
    for (int i = 0; i < importVariables.size(); ++i) {
        const RImportVariable *v = importVariables.at(i);
        if (!isOffered(v->varType()))
            continue;
        m_sourceList->addItem(sourceEntry(i + 1, *v));
        // Appended in step with the list rows, so that row r of the source list is
        // m_offered->at(r). This holds only if the caller's list comes in empty.
        if (m_offered)
            m_offered->append(v->clone());
    }
    // Gets the clones, not importVariables: rows are found later by comparing the source pointer
    // of a record with the pointers in m_offered.
    if (m_map && m_offered)
        RFileReader::associateMetaVariables(m_targetMeta, *m_offered, *m_map);

    updateLists();
    // Emits currentRowChanged, so lbSource() selects the matching target and sets the buttons; it
    // needs the map as filled above.
    if (m_sourceList->count() > 0)
        m_sourceList->setCurrentRow(0);
}

// Compares the displayed, and so the translated, text. The first match wins; an unknown text gives
// null.
QPushButton *DlgAssociateMetaVars::button(const QString &text) const
{
    for (QPushButton *b : findChildren<QPushButton *>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

// Goes from row to meta index to record to the position of the record's source in m_offered. The
// result is -1 for a row out of range, a target without a record, a record that holds only a
// default text, and a source that is not among the offered clones.
int DlgAssociateMetaVars::sourceRowOfTarget(int targetRow) const
{
    if (!m_map || !m_offered || targetRow < 0 || targetRow >= m_targetIndices.size())
        return -1;
    // value() gives null for a missing key and, unlike operator[], does not insert one.
    const RVarAssociation *record = m_map->value(m_targetIndices.at(targetRow));
    if (!record || !record->source)
        return -1;
    return m_offered->indexOf(record->source);
}

// Searches the targets in list order and returns the first one fed by the source, although there
// may be more: a date column that feeds rows 4, 5 and 6 gives 4. Callers that need all targets
// have to walk the map, as processUndo() does.
int DlgAssociateMetaVars::targetRowOfSource(int sourceRow) const
{
    if (!m_map || !m_offered || sourceRow < 0 || sourceRow >= m_offered->size())
        return -1;
    const RImportVariable *source = m_offered->at(sourceRow);
    for (int t = 0; t < m_targetIndices.size(); ++t) {
        const RVarAssociation *record = m_map->value(m_targetIndices.at(t));
        if (record && record->source == source)
            return t;
    }
    return -1;
}

RImportVariable *DlgAssociateMetaVars::currentSource() const
{
    const int row = m_sourceList->currentRow();
    if (!m_offered || row < 0 || row >= m_offered->size())
        return nullptr;
    return m_offered->at(row);
}

// Returns the key into the map, not the row; -1 means that no target is current.
int DlgAssociateMetaVars::currentTargetIndex() const
{
    const int row = m_targetList->currentRow();
    return row >= 0 && row < m_targetIndices.size() ? m_targetIndices.at(row) : -1;
}

void DlgAssociateMetaVars::setButtons(bool associate, bool undo, bool convert, bool setDefault)
{
    m_associate->setEnabled(associate);
    m_undo->setEnabled(undo);
    m_convert->setEnabled(convert);
    m_setDefault->setEnabled(setDefault);
}

// A source already in use pulls the target selection to its first target and leaves only Undo
// enabled. For an unused source the current target decides: it must have no source of its own,
// though a default text does not stand in the way.
void DlgAssociateMetaVars::lbSource(int row)
{
    const QSignalBlocker blocker(m_targetList);
    const int t = targetRowOfSource(row);
    if (t >= 0) {
        m_targetList->setCurrentRow(t);
        setButtons(false, true, false, false);
        return;
    }
    const int c = m_targetList->currentRow();
    if (c < 0) {
        setButtons(false, false, false, false);
        return;
    }
    // With an unused source and a target without a source, target row 2 enables Associate only,
    // target row 5 also Convert.
    const bool free = sourceRowOfTarget(c) < 0 && row >= 0;
    setButtons(free, false, free && c >= FirstConvertibleRow, false);
}

// Mirror of lbSource(), except that Set Default is available for every valid target row, whether
// or not a source feeds it.
void DlgAssociateMetaVars::lbTarget(int row)
{
    // Without the block lbSource() would run on the new source row and jump to the first target of
    // that source, moving the selection off the row just chosen when one source feeds several
    // targets.
    const QSignalBlocker blocker(m_sourceList);
    const int s = sourceRowOfTarget(row);
    if (s >= 0) {
        m_sourceList->setCurrentRow(s);
        setButtons(false, true, false, row >= 0);
        return;
    }
    const int c = m_sourceList->currentRow();
    if (c < 0) {
        setButtons(false, false, false, row >= 0);
        return;
    }
    const bool free = targetRowOfSource(c) < 0 && row >= 0;
    setButtons(free, false, free && row >= FirstConvertibleRow, row >= 0);
}

void DlgAssociateMetaVars::processAssociate()
{
    RImportVariable *source = currentSource();
    const int index = currentTargetIndex();
    if (!source || index < 0 || !m_map)
        return;
    // Factor 1 and offset 0 go with the identity conversion.
    RFileReader::storeAssociation(
        index, new RVarAssociation(source, RConversion::Identity, 1.0, 0.0, RDateTime(), QString()), *m_map);
    updateLists();
    // Set by hand, because the selection has not changed and no selection slot will run.
    setButtons(false, true, false, false);
}

// Chooses a conversion by target type, guessing it from the source label where possible and asking
// the user otherwise. The map is not touched before the last step, so backing out of either dialog
// leaves the associations as they were.
void DlgAssociateMetaVars::processConvert()
{
    RImportVariable *source = currentSource();
    const int index = currentTargetIndex();
    if (!source || index < 0 || !m_map)
        return;
    const QString sourceEntryText = m_sourceList->currentItem()->text();
    // Cuts off marker and number: "*    7: Depth [m]" becomes "Depth [m]". Only the first ": "
    // counts, so a label with a colon of its own stays whole.
    const int colon = sourceEntryText.indexOf(QLatin1String(": "));
    const QString sourceText = colon >= 0 ? sourceEntryText.mid(colon + 2) : sourceEntryText;
    // Drops the marker and the blank after it.
    const QString targetText = m_targetList->currentItem()->text().mid(2);
    const int type = m_targetMeta.at(index)->varType();

    const RConversionList *list = &degMinConversions;
    // A negative index means not yet decided. A target that is neither a date part nor a position
    // gets no guess and goes straight to the question.
    int k = -1;
    if (isDatePart(type)) {
        list = &metaConversions;
        k = guessConversion(sourceText, *list);
    } else if (type == V::METALONGITUDE || type == V::METALATITUDE) {
        k = guessDegMinConversion(sourceText, *list);
    }
    if (k < 0)
        k = askConversion(this, sourceText, targetText, *list, m_lastConversion);
    if (k < 0 || k >= list->count())
        return;

    const RConversion &c = list->at(k);
    // Copies, so that the linear dialog can change the numbers without altering the shared
    // conversion list.
    double factor = c.factor;
    double offset = c.offset;
    // The reference date is read from the units in the source label; a label that starts with
    // time_ISO8601 gets a fixed reference instead.
    const QString units = sourceText.startsWith(QLatin1String("time_ISO8601"))
                              ? QStringLiteral("years since 0000-01-01")
                              : unitsPart(sourceText);
    const RDateTime reference(units.toLatin1().constData());
    if (c.id == RConversion::GeneralLinear) {
        DlgLinearConversion dialog(this, tr("Conversion %1 -> %2").arg(sourceText, targetText), &factor,
                                   &offset);
        if (dialog.exec() != QDialog::Accepted) {
            m_lastConversion = 0;
            return;
        }
    }
    // A date source may end up feeding several targets through one shared record, which is why
    // processSetDefault() and processUndo() check for other keys.
    RFileReader::spreadDateTimeAssociation(
        index, new RVarAssociation(source, c.id, factor, offset, reference, QString()), *m_map);
    updateLists();
    setButtons(false, true, false, false);
    m_lastConversion = k;
}

void DlgAssociateMetaVars::processSetDefault()
{
    const int index = currentTargetIndex();
    if (index < 0 || !m_map)
        return;
    const int type = m_targetMeta.at(index)->varType();
    RVarAssociation *record = m_map->value(index);
    // The dialog starts from the target's own text; only if that is empty does the importer supply
    // a value for the type.
    QString text = record ? record->text : QString();
    if (text.isEmpty() && m_importer)
        text = m_importer->defaultMetaValue(type);
    if (!askDefaultMetaValue(this, type, text))
        return;
    if (record) {
        // A record that also feeds other meta variables (one date column
        // for year, month and day) keeps its text there: this variable gets
        // a record of its own.
        const QList<int> holders = m_map->keys(record);
        if (holders.size() > 1) {
            record = record->clone();
            // insert() replaces the record under this key only. If year, month and day share a
            // record and month gets a default, year and day still hold the old one, so it is not
            // orphaned.
            m_map->insert(index, record);
        }
        record->setDefaultValue(text);
    } else {
        m_map->insert(index, new RVarAssociation(text));
    }
    // Also re-evaluates OK, since a default text is enough for longitude or latitude.
    updateLists();
}

// Starts from the current source, not the current target: every target fed by that source loses
// it.
void DlgAssociateMetaVars::processUndo()
{
    const RImportVariable *source = currentSource();
    if (!source || !m_map)
        return;
    // Keys are collected first because dropping an association removes entries from the map, which
    // must not happen while iterating over it. If keys 4, 5 and 6 share a record, dropping 4 takes
    // the others along, and the contains() test then skips 5 and 6.
    QList<int> keys;
    for (auto it = m_map->cbegin(); it != m_map->cend(); ++it) {
        if (it.value() && it.value()->source == source)
            keys.append(it.key());
    }
    // A record shared by several keys goes once, with all its keys.
    for (int key : qAsConst(keys)) {
        if (m_map->contains(key))
            RFileReader::dropAssociation(key, *m_map);
    }
    updateLists();
    const int t = m_targetList->currentRow();
    setButtons(true, false, t >= FirstConvertibleRow, true);
}

// The file goes to the main window's text viewer, as every other file the
// program shows; a missing file is not made.
void DlgAssociateMetaVars::onBrowseFile()
{
    RViewHost *host = RDialog::mainWindow();
    if (!host || !m_reader)
        return;
    host->spawnViewer(m_reader->sourcePath(), false);
}

// Recomputes everything from the map, so it has to follow each change of the map.
void DlgAssociateMetaVars::updateLists()
{
    int used = 0;
    for (int s = 0; s < m_sourceList->count(); ++s) {
        const bool feeds = targetRowOfSource(s) >= 0;
        setMarker(m_sourceList, s, feeds ? QLatin1Char('*') : QLatin1Char(' '));
        // Counts sources, while the second loop counts targets: one date column feeding year,
        // month and day adds 1 here and 3 there.
        used += feeds ? 1 : 0;
    }
    m_sourceCount->setText(countOfTotalText(used, m_sourceList->count(), tr("variables used")));

    int associated = 0;
    bool positionsFed = true;
    for (int t = 0; t < m_targetIndices.size(); ++t) {
        const RVarAssociation *record = m_map ? m_map->value(m_targetIndices.at(t)) : nullptr;
        QChar marker = QLatin1Char(' ');
        if (record && record->source) {
            marker = QLatin1Char('*');
            ++associated;
        } else if (record && !record->text.isEmpty()) {
            marker = QLatin1Char('+');
        } else {
            const int type = m_targetMeta.at(m_targetIndices.at(t))->varType();
            // OK is disabled while an offered longitude or latitude has neither a source nor a
            // default text. A target list without positions does not hold it back.
            if (type == V::METALONGITUDE || type == V::METALATITUDE)
                positionsFed = false;
        }
        setMarker(m_targetList, t, marker);
    }
    m_ok->setEnabled(positionsFed);
    m_targetCount->setText(
        countOfTotalText(associated, m_targetIndices.size(), tr("variables associated")));
}
