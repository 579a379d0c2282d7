/*
 * Links netCDF variables on the left to meta variables on the right, keeping each link as an
 * association in the reader under the target row's index. Making a row current in one list runs
 * lbSource or lbTarget, which moves the other list to the linked partner and decides which buttons
 * are enabled. The button slots then change associations for the current rows and end with
 * refreshMarks, which reads the associations back, redraws the marks and enables or disables Next.
 * Source rows reach their variable through m_sources, while target rows equal meta variable
 * indexes.
 */
#include "dlgncepage2.h"

#include "dialoghelpers.h"
#include "dlglinearconversion.h"
#include "dlgncemulation.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "ncreading.h"
#include "rconversion.h"
#include "rdatetime.h"
#include "rimporter.h"
#include "rimportvariable.h"
#include "rnetcdffilereader.h"
#include "rvarassociation.h"
#include "textutils.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include <cmath>

namespace {

using V = HUXVariable;

QFrame *page2MakeLine(QWidget *parent, const char *name, int y)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setGeometry(10, y, 771, 20);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QPushButton *page2MakeButton(QWidget *parent, const QString &text, const char *name, int y)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(380, y, 110, 30);
    b->setAutoDefault(false);
    return b;
}

// Relies on the type constants from METADAY to METASECOND forming one unbroken range; a type
// placed between them would count as a date or time part.
bool isDateOrTimePart(int type)
{
    return type >= V::METADAY && type <= V::METASECOND;
}

// Reference date for associations that copy a value unchanged or hold only a default;
// processConvert builds its own from the source units.
const RDateTime YearZero(0, 1, 1, 0, 0, 0);

// Overwrites the first character only. Both lists start their labels with two blanks, so "  1: x"
// becomes "* 1: x" and the second blank keeps the mark apart from the text.
void setMark(QListWidget *list, int row, QChar mark)
{
    QListWidgetItem *item = list->item(row);
    QString text = item->text();
    if (text.isEmpty())
        text = mark;
    else
        text[0] = mark;
    item->setText(text);
}

} // namespace

DlgNcePage2::DlgNcePage2(DlgNcEmulation *wizard)
    : QWidget(wizard), m_wizard(wizard), m_collection(wizard->collection()),
      m_importer(wizard->importer()), m_reader(wizard->reader())
{
    setGeometry(0, 0, 794, 470);
    (new QLabel(tr("<b>Associate Meta Variables (Step 2 of 4)</b>"), this))->setGeometry(10, 10, 631, 22);
    page2MakeLine(this, "line", 30);
    page2MakeLine(this, "line2", 450);
    (new QLabel(tr("NetCDF variables"), this))->setGeometry(10, 52, 350, 22);
    m_srcList = new QListWidget(this);
    m_srcList->setObjectName(QStringLiteral("srcvarList"));
    m_srcList->setGeometry(10, 80, 351, 335);
    m_srcLabel = new QLabel(this);
    m_srcLabel->setObjectName(QStringLiteral("srcLabel"));
    m_srcLabel->setGeometry(10, 420, 351, 22);
    (new QLabel(tr("Meta variables"), this))->setGeometry(510, 52, 270, 22);
    m_trgList = new QListWidget(this);
    m_trgList->setObjectName(QStringLiteral("trgvarList"));
    m_trgList->setGeometry(510, 80, 270, 335);
    m_trgLabel = new QLabel(this);
    m_trgLabel->setObjectName(QStringLiteral("trgLabel"));
    m_trgLabel->setGeometry(510, 420, 270, 22);
    m_assoc = page2MakeButton(this, tr("Associate"), "assocButton", 110);
    m_convert = page2MakeButton(this, tr("Convert"), "convertButton", 150);
    m_setDefault = page2MakeButton(this, tr("Set Default"), "setDefaultButton", 190);
    m_undo = page2MakeButton(this, tr("Undo"), "undoButton", 230);
    m_add = page2MakeButton(this, tr(">>"), "pbAddMV", 360);

    connect(m_assoc, &QPushButton::clicked, this, &DlgNcePage2::processAssociate);
    connect(m_convert, &QPushButton::clicked, this, &DlgNcePage2::processConvert);
    connect(m_setDefault, &QPushButton::clicked, this, &DlgNcePage2::processDefault);
    connect(m_undo, &QPushButton::clicked, this, &DlgNcePage2::processUndo);
    connect(m_add, &QPushButton::clicked, this, &DlgNcePage2::processAddMV);

    if (m_reader) {
        const QList<RNcVariable *> &vars = m_reader->variables();
        for (int k = 0; k < vars.size(); ++k) {
            const RNcVariable *v = vars.at(k);
            if (!v->isUsable)
                continue;
            m_sources.append(k);
            // The number shown is one above the index kept in m_sources: variable index 4 is
            // listed as 5.
            m_srcList->addItem(QStringLiteral("  %1: %2; var=%3")
                                   .arg(k + 1)
                                   .arg(ncVariableLabel(v->name, v->long_name, v->units), ncText(v->name)));
        }
    }
    // refreshMarks walks the target rows and reads the guessed associations, so it has to follow
    // both steps. The list signals are connected last, so nothing done while building the page
    // reaches lbSource or lbTarget.
    fillTargetList();
    if (m_reader && m_importer)
        m_reader->guessMetaAssociations(m_importer->variableSet());
    refreshMarks();
    setButtons(false, false, false, false, false);
    connectLists(true, true);
}

// Each list slot turns off the other list's signal while it moves that list's current row;
// otherwise the two slots would call each other. The unique connection type lets a list that is
// still connected be passed again without its slot running twice per change.
void DlgNcePage2::connectLists(bool source, bool target)
{
    if (source)
        connect(m_srcList, &QListWidget::currentRowChanged, this, &DlgNcePage2::lbSource,
                Qt::UniqueConnection);
    else
        disconnect(m_srcList, &QListWidget::currentRowChanged, this, &DlgNcePage2::lbSource);
    if (target)
        connect(m_trgList, &QListWidget::currentRowChanged, this, &DlgNcePage2::lbTarget,
                Qt::UniqueConnection);
    else
        disconnect(m_trgList, &QListWidget::currentRowChanged, this, &DlgNcePage2::lbTarget);
}

void DlgNcePage2::fillTargetList()
{
    m_trgList->clear();
    const HUXVariableSet *set = m_importer ? m_importer->variableSet() : nullptr;
    if (!set)
        return;
    // Row i must stay meta variable i, since the row number is used directly as the association
    // index. The two leading blanks leave room for the mark, so marks are gone after a refill
    // until refreshMarks runs.
    for (int i = 0; i < set->metaVariableCount(); ++i)
        m_trgList->addItem(QStringLiteral("  %1").arg(set->metaVariable(i)->displayLabel(true)));
}

void DlgNcePage2::refreshMarks()
{
    int starred = 0;
    for (int row = 0; row < m_srcList->count(); ++row) {
        const bool on = targetRowOfSource(row) >= 0;
        setMark(m_srcList, row, on ? QLatin1Char('*') : QLatin1Char(' '));
        starred += on ? 1 : 0;
    }
    m_srcLabel->setText(countOfTotalText(starred, m_srcList->count(), tr("variables used")));

    int counted = 0;
    bool lonSet = false;
    bool latSet = false;
    const HUXVariableSet *set = m_importer ? m_importer->variableSet() : nullptr;
    for (int row = 0; row < m_trgList->count(); ++row) {
        // A star means the row is fed by a netCDF variable, a plus that it has only a default
        // text. Both satisfy the position check for Next, but only stars are counted in the label:
        // longitude from a variable and latitude from a default give a count of one and still
        // enable Next.
        const RVarAssociation *a = m_reader ? m_reader->association(row) : nullptr;
        QChar mark = QLatin1Char(' ');
        if (a && a->source) {
            mark = QLatin1Char('*');
            ++counted;
        } else if (a && !a->text.isEmpty()) {
            mark = QLatin1Char('+');
        }
        setMark(m_trgList, row, mark);
        const int type = set && row < set->metaVariableCount() ? set->metaVariable(row)->varType() : 0;
        if (mark != QLatin1Char(' ') && type == V::METALONGITUDE)
            lonSet = true;
        if (mark != QLatin1Char(' ') && type == V::METALATITUDE)
            latSet = true;
    }
    m_trgLabel->setText(countOfTotalText(counted, m_trgList->count(), tr("variables associated")));
    m_wizard->nextButton()->setEnabled(lonSet && latSet);
}

void DlgNcePage2::setButtons(bool associate, bool convert, bool setDefault, bool undo, bool add)
{
    m_assoc->setEnabled(associate);
    m_convert->setEnabled(convert);
    m_setDefault->setEnabled(setDefault);
    m_undo->setEnabled(undo);
    m_add->setEnabled(add);
}

// Searches the target rows from the top, so the first one wins when a variable feeds several rows.
int DlgNcePage2::targetRowOfSource(int sourceRow) const
{
    if (!m_reader || sourceRow < 0 || sourceRow >= m_sources.size())
        return -1;
    const int var = m_sources.at(sourceRow);
    for (int row = 0; row < m_trgList->count(); ++row)
        if (m_reader->associatedSourceVar(row) == var)
            return row;
    return -1;
}

// Also gives -1 when the row is fed by a variable that is not in the source list, because only
// usable variables have an entry in m_sources.
int DlgNcePage2::sourceRowOfTarget(int targetRow) const
{
    if (!m_reader || targetRow < 0)
        return -1;
    const int var = m_reader->associatedSourceVar(targetRow);
    return var >= 0 ? m_sources.indexOf(var) : -1;
}

void DlgNcePage2::lbSource(int row)
{
    connectLists(true, false);
    const bool current = row >= 0;
    const int target = targetRowOfSource(row);
    const int targetRow = m_trgList->currentRow();
    // A source that is already linked pulls its target into view and can only be undone.
    if (current && target >= 0) {
        m_trgList->setCurrentRow(target);
        setButtons(false, false, false, true, false);
    } else if (targetRow >= 0) {
        // Associate needs a target without a listed source, and Convert also a target row of 3 or
        // more: with row 2 current only Associate is offered, with row 3 both. Adding a new meta
        // variable needs no target, so it depends on the source row alone.
        const bool free = sourceRowOfTarget(targetRow) < 0;
        setButtons(current && free, current && free && targetRow >= 3, false, false, current);
    } else {
        setButtons(false, false, false, false, current);
    }
    connectLists(true, true);
}

void DlgNcePage2::lbTarget(int row)
{
    connectLists(false, true);
    const int source = sourceRowOfTarget(row);
    const int sourceRow = m_srcList->currentRow();
    bool associate = false;
    bool undo = false;
    bool convert = false;
    if (row >= 0 && source >= 0) {
        m_srcList->setCurrentRow(source);
        undo = true;
    } else if (row >= 0 && sourceRow >= 0) {
        // The target is known to have no listed source at this point, so only the source is
        // checked. One that already feeds another row is not offered for a second link.
        const bool free = targetRowOfSource(sourceRow) < 0;
        associate = free;
        convert = free && row >= 3;
    }
    setButtons(associate, convert, row >= 0, undo, false);
    connectLists(true, true);
}

// Callers must have checked that the reader exists and that sourceRow lies within m_sources;
// neither is tested here. When the reader yields no import variable, the association stays as it
// was.
void DlgNcePage2::associateIdentity(int sourceRow, int targetIndex)
{
    RImportVariable *iv = m_reader->importVariable(m_sources.at(sourceRow));
    if (!iv)
        return;
    iv->setVarType(V::METABASIC);
    m_reader->setAssociation(targetIndex, new RVarAssociation(iv, RVarAssociation::Identity, 1.0, 0.0,
                                                              YearZero, QString()));
}

void DlgNcePage2::processAssociate()
{
    const int sourceRow = m_srcList->currentRow();
    const int targetRow = m_trgList->currentRow();
    if (!m_reader || sourceRow < 0 || sourceRow >= m_sources.size() || targetRow < 0)
        return;
    associateIdentity(sourceRow, targetRow);
    setButtons(false, false, false, true, false);
    refreshMarks();
}

// Appends a meta variable that takes its label, units and number format from the source, then
// links the source to it unchanged.
void DlgNcePage2::processAddMV()
{
    const int sourceRow = m_srcList->currentRow();
    HUXVariableSet *set = m_importer ? m_importer->variableSet() : nullptr;
    if (!m_reader || !set || sourceRow < 0 || sourceRow >= m_sources.size())
        return;
    RImportVariable *iv = m_reader->importVariable(m_sources.at(sourceRow));
    if (!iv)
        return;
    iv->setVarType(V::METABASIC);
    // Taken before the append, so it is the index of the new entry: with 9 meta variables it is 9,
    // which is also the last row once the list has been refilled.
    const int index = set->metaVariableCount();
    set->appendMetaVariable(new HUXVariable(iv->label(), iv->units(), V::METABASIC,
                                            iv->significantDigits(), iv->valueType(),
                                            iv->byteLength(), 0));
    // Refilling clears the target list and changes its current row, which would run lbTarget
    // before the new association exists. Both signals stay off until it does.
    connectLists(false, false);
    fillTargetList();
    m_trgList->setCurrentRow(m_trgList->count() - 1);
    associateIdentity(sourceRow, index);
    connectLists(true, true);
    setButtons(false, false, false, true, false);
    refreshMarks();
}

void DlgNcePage2::processConvert()
{
    const int sourceRow = m_srcList->currentRow();
    const int targetRow = m_trgList->currentRow();
    const HUXVariableSet *set = m_importer ? m_importer->variableSet() : nullptr;
    if (!m_reader || !set || sourceRow < 0 || sourceRow >= m_sources.size() || targetRow < 0
        || targetRow >= set->metaVariableCount())
        return;
    RImportVariable *iv = m_reader->importVariable(m_sources.at(sourceRow));
    if (!iv)
        return;
    iv->setVarType(V::METABASIC);
    const QString sourceText = labelWithUnits(iv->label(), iv->units());
    // Drops the mark and the blank after it, leaving the plain label for the dialog title.
    const QString targetText = m_trgList->item(targetRow)->text().mid(2);
    const int type = set->metaVariable(targetRow)->varType();
    // Only date and time targets have their conversion guessed from the source text. Other
    // targets, and guesses outside the table, use entry 1.
    int k = isDateOrTimePart(type) ? guessConversion(sourceText, metaConversions) : -1;
    if (k < 0 || k >= metaConversions.count())
        k = 1;
    const RConversion &c = metaConversions.at(k);
    double factor = c.factor;
    double offset = c.offset;
    // The reference date is read from the units part of the source label, so it depends on the
    // text of those units.
    const RDateTime reference(unitsPart(sourceText).toLatin1().constData());
    // Only the general linear conversion asks for factor and offset, starting from the table's
    // values. Cancelling returns before any association is changed.
    if (c.id == RConversion::GeneralLinear) {
        DlgLinearConversion dialog(this, tr("Conversion %1 -> %2").arg(sourceText, targetText), &factor,
                                   &offset);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    // Receives the reader's whole association map besides the target row, so more rows than the
    // current one may change; refreshMarks redraws them all.
    RFileReader::spreadDateTimeAssociation(
        targetRow, new RVarAssociation(iv, c.id, factor, offset, reference, QString()),
        m_reader->associations());
    setButtons(false, false, false, true, false);
    refreshMarks();
}

void DlgNcePage2::processDefault()
{
    const int targetRow = m_trgList->currentRow();
    const HUXVariableSet *set = m_importer ? m_importer->variableSet() : nullptr;
    if (!m_reader || !set || targetRow < 0 || targetRow >= set->metaVariableCount())
        return;
    const int type = set->metaVariable(targetRow)->varType();
    const RVarAssociation *old = m_reader->association(targetRow);
    // The dialog starts with the row's own default text if there is one, else with the importer's
    // default for this type.
    QString text = old ? old->text : QString();
    if (text.isEmpty())
        text = m_importer->defaultMetaValue(type);
    if (!askDefaultMetaValue(this, type, text))
        return;
    text = text.trimmed();
    // A position that is no number would give every station a missing
    // position; the row keeps what it had.
    if (!text.isEmpty() && (type == V::METALONGITUDE || type == V::METALATITUDE)) {
        bool ok = false;
        const double x = text.toDouble(&ok);
        if (!ok || !std::isfinite(x)) {
            showMessageBox(this, tr("Default Settings"),
                           tr("The default %1 \"%2\" is no number.")
                               .arg(type == V::METALONGITUDE ? tr("longitude") : tr("latitude"), text),
                           QString(), QMessageBox::Warning);
            return;
        }
    }
    // Removed before the text is looked at, so confirming an empty text clears the row, whether it
    // held a default or a link to a variable.
    m_reader->removeAssociation(targetRow);
    if (!text.isEmpty()) {
        // The null source together with a non-empty text is how refreshMarks recognises a default.
        auto *a = new RVarAssociation(nullptr, RVarAssociation::Identity, 1.0, 0.0, YearZero, QString());
        a->setDefaultValue(text);
        m_reader->setAssociation(targetRow, a);
    }
    refreshMarks();
}

void DlgNcePage2::processUndo()
{
    const int targetRow = m_trgList->currentRow();
    if (!m_reader || targetRow < 0)
        return;
    m_reader->removeAssociation(targetRow);
    // The target row stays current and is unlinked now, so it can be associated again at once;
    // Convert keeps its limit of row 3 and above.
    setButtons(true, targetRow >= 3, true, false, false);
    refreshMarks();
}
