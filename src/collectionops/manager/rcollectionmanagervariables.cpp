// Collection-level commands on variables: the comparison of data
// availability with another collection, the distinct values of a text
// variable over the listed stations, and applying changed variable
// definitions.

#include "rcollectionmanager.h"

#include "huxerror.h"
#include "huxvariable.h"
#include "pcollection.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rcollectionmanagerhost.h"
#include "rlistedstations.h"
#include "rmanagedview.h"

#include <QFile>
#include <QMultiMap>
#include <QTextStream>
#include <QVector>

#include <memory>

namespace {

// Display label -> sample count over the whole collection; a later variable
// of the same label replaces the count.
QMap<QString, int> labelCounts(RCollection &c)
{
    QMap<QString, int> counts;
    // compareDataAvailability calls this only after hasValidInventory has accepted the collection,
    // so the pointer is used without a check.
    const RCollectionInventory *inventory = c.inventory();
    for (int i = 0; i < c.variableCount(); ++i) {
        const HUXVariable *v = c.variable(i);
        if (v)
            counts.insert(v->displayLabel(), inventory->varSampleCount(i));
    }
    return counts;
}

// Takes null as well: the tests run from left to right, so nothing is called on an absent
// collection or inventory.
bool hasValidInventory(RCollection *c)
{
    return c && c->isOpen() && c->inventory() && c->inventory()->isValid();
}

// Writes one report section in the map's key order, which compares character codes, so "Z" comes
// before "a". An empty map gives the line "none", and the blank lines at the end set off the next
// section.
void writeLabelList(QTextStream &out, const QMap<QString, int> &counts)
{
    if (counts.isEmpty())
        out << "none\n";
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        out << it.key() << ';' << it.value() << '\n';
    out << "\n\n";
}

} // namespace

// --- Data availability ---------------------------------------------------------------

bool RCollectionManager::compareDataAvailability(const QString &otherPath, const QString &reportPath)
{
    RCollection *self = m_collection.get();
    if (!hasValidInventory(self))
        return false;
    // Both maps serve as work lists: a label filed in inBoth is taken out of each, and what
    // remains after the loop goes into the THIS-only and OTHER-only sections.
    QMap<QString, int> mine = labelCounts(*self);

    // The other collection is only read, with an empty password: a protected
    // one does not open and is not compared.
    RCollection other(otherPath, m_host->userFolder(), nullptr);
    const HUX::Status opened = other.open(PCollection::ReadOnly, QString());
    // CollReadOnly also stands for an opened collection; as nothing is written to it, the
    // comparison goes on.
    if (opened != HUX::NoErr && opened != HUX::CollReadOnly)
        return false;
    if (!hasValidInventory(&other))
        return false;
    QMap<QString, int> theirs = labelCounts(other);

    // Filed by OTHER minus THIS; among equal keys the later variable first.
    QMultiMap<int, QString> inBoth;
    QMap<QString, int> withoutData;
    // The loop runs over the variables and not over the map, because the order of insertion
    // decides the order of rows with equal differences.
    for (int i = 0; i < self->variableCount(); ++i) {
        const HUXVariable *v = self->variable(i);
        if (!v)
            continue;
        const QString label = v->displayLabel();
        // No longer there for a second variable whose label has been filed already, which keeps a
        // label from getting two rows in inBoth.
        if (!mine.contains(label))
            continue;
        const int c = mine.value(label);
        if (c < 0)
            continue;
        // Filed in addition: the label also goes into inBoth below or stays in mine, so it shows
        // up in two sections of the report.
        if (c == 0)
            withoutData.insert(label, 0);
        if (theirs.contains(label) && theirs.value(label) >= 0) {
            // The key is OTHER minus THIS, while the printed difference is THIS minus OTHER. With
            // 100 samples here and 80 there the key is -20 and the row ends in "100;20". Ascending
            // keys thus put the largest surplus of THIS at the top and its largest deficit at the
            // bottom.
            const int o = theirs.value(label);
            inBoth.insert(o - c, QStringLiteral("%1;%2;%3").arg(label).arg(c).arg(c - o));
            mine.remove(label);
            theirs.remove(label);
        }
    }

    // Opened only after both inventories were read, since Truncate empties an existing report:
    // when the other collection cannot be compared, the old report stays as it was.
    QFile file(reportPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream out(&file);
    // Has to come before the first output; without it the stream would encode labels in the
    // locale's codec, which may lack some of their characters.
    out.setCodec("UTF-8");
    out << "**Data Availability Comparison Between\n\n"
        << "THIS:  " << self->path() << '\n'
        << "OTHER: " << otherPath << "\n\n\n";
    out << "**Total Sample Counts\n\n"
        << "THIS:  " << self->inventory()->sampleCount(-1) << '\n'
        << "OTHER: " << other.inventory()->sampleCount(-1) << "\n\n\n";
    out << "**Variables in THIS and in OTHER (sorted by differences).\n"
        << ";THIS count;difference to OTHER\n";
    for (auto it = inBoth.constBegin(); it != inBoth.constEnd(); ++it)
        out << it.value() << '\n';
    out << "\n\n";
    out << "**Variables in THIS but not in OTHER (sorted alphabetically).\n;THIS count\n";
    writeLabelList(out, mine);
    out << "**Variables in OTHER but not in THIS (sorted alphabetically).\n;OTHER count\n";
    writeLabelList(out, theirs);
    out << "**Variables in THIS without data (sorted alphabetically).\n;THIS count\n";
    writeLabelList(out, withoutData);
    // The stream buffers its text, so a write error such as a full disk may appear only here; the
    // status is therefore read after the flush.
    out.flush();
    const bool written = out.status() == QTextStream::Ok && file.error() == QFile::NoError;
    file.close();
    other.close();
    // Closing writes out what the file itself still holds back, so its error is asked for a second
    // time.
    return written && file.error() == QFile::NoError;
}

// --- Distinct text values ---------------------------------------------------------------

void RCollectionManager::collectStringValues(qint64 variableSpec)
{
    // Counts the distinct texts, states their number in a question and, on Yes, copies the list.
    // An id that names no variable is no error: the question then shows an empty label and 0
    // values.
    RCollection *c = m_collection.get();
    if (!c || !c->isOpen())
        return;
    // The low 32 bits hold the variable's index and the high 32 bits its kind: 4294967299 is
    // 4294967296 + 3, which gives kind 1 and id 3.
    const int id = static_cast<int>(variableSpec & 0xffffffff);
    const int kind = static_cast<int>(variableSpec >> 32);

    // The map's stations; a view without a map stands for all of them.
    QVector<int> stations;
    const RListedStations *listed = m_currentView ? m_currentView->listedStations() : nullptr;
    if (listed) {
        for (int i = 0; i < listed->count(); ++i) {
            // Entries with a negative index are left out, so stations can end up empty although
            // the map lists something.
            const int index = listed->stationIndex(i);
            if (index >= 0)
                stations.append(index);
        }
    }
    // A null subset asks for the whole collection. A map without usable stations must not be taken
    // for that, so none skips the counting altogether. The pointer looks into stations, which must
    // not change from here on.
    const int *subset = listed ? stations.constData() : nullptr;
    const bool none = listed && stations.isEmpty();

    QMap<QString, int> counts;
    QString label;
    // Kind 0 is a metadata variable, whose id is checked against the list because QList::at needs
    // a valid index; kind 1 is a collection variable. With another kind, label and counts stay
    // empty.
    if (kind == 0) {
        const QList<HUXVariable *> meta = c->metaVariables();
        const HUXVariable *v = id >= 0 && id < meta.size() ? meta.at(id) : nullptr;
        if (v) {
            label = v->displayLabel();
            if (!none
                && (v->valueType() == HUXVariable::TEXT || v->valueType() == HUXVariable::INDEXED_TEXT))
                c->metaTextValueCounts(&counts, id, subset, stations.size());
        }
    } else if (kind == 1) {
        if (const HUXVariable *v = c->variable(id)) {
            label = v->displayLabel();
            if (!none)
                counts = c->textValueCounts(id, subset, stations.size());
        }
    }
    // Empty text does not count as a value; it is dropped before the size goes into the message,
    // so the number and the copied list agree.
    counts.remove(QString());

    const QString first = QStringLiteral("%1: %2 unique string values found.\n").arg(label).arg(counts.size());
    // Asked also in quiet mode: the answer decides what reaches the clipboard.
    const YesNoAnswer answer = m_host->question(
        QStringLiteral("String Values"), first + QStringLiteral("\nCopy values and counts to the clipboard?"),
        true);
    if (answer != YesNoAnswer::Yes)
        return;
    QString text = first + QStringLiteral("\nValues\tCounts\n\n");
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        text += QStringLiteral("%1\t%2\n").arg(it.key()).arg(it.value());
    m_host->setClipboardText(text);
}

// --- Changed variable definitions ----------------------------------------------------

bool RCollectionManager::changeCollectionVariables(const QList<HUXVariable *> *meta,
                                                   const QList<HUXVariable *> *data, int dataField,
                                                   int dataType, int primaryIndex, bool rewrite)
{
    RCollection *c = m_collection.get();
    if (!c)
        return false;
    // A netCDF collection is never rewritten: the request is dropped before the confirmation, so
    // the user is not asked and the collection stays open.
    const bool netCdf = c->formatCode() == PCollection::NetCdfFormat;
    if (netCdf) {
        rewrite = false;
    } else if (rewrite) {
        if (ask(QStringLiteral("Confirm Change of Variables"),
                QStringLiteral("Really want to change the collection variables and re-write the collection?"),
                YesNoAnswer::Yes, false)
            != YesNoAnswer::Yes)
            return false;
        // Done while the old definitions still hold and the view still exists, as the collection
        // is closed and opened again further down.
        saveCurrentViewWorkingCopy();
    }

    const HUX::Status status = c->changeVariables(meta, data, dataField, dataType, primaryIndex, rewrite);
    if (status != HUX::NoErr) {
        if (!m_host->isQuiet())
            m_host->reportStatus(status, QStringLiteral("Collection conversion"), c->path());
        return false;
    }
    // Without a rewrite the change counts as unsaved work of the view, hence the modified flag.
    if (netCdf) {
        if (m_currentView)
            m_currentView->setModified(true);
        return true;
    }
    if (!rewrite)
        return false;
    const QString path = c->path();
    // The collection was open with the password the user gave; the reopened
    // one takes the same.
    const QString password = m_collectionPassword;
    // Path and password were copied beforehand because closing may discard the collection and the
    // stored password; c must not be used after this call.
    closeCollection(true, true);
    return openCollection(path, QString(), PCollection::ReadWrite, &password);
}
