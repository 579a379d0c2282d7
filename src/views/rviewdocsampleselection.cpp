/*
 * Turns a view's sample filter into a "SampleSelectionCriteria" element and back. The writer adds
 * quality entries for groups of variables, then one range entry per filtered variable, so a
 * variable with both filters appears in two entries. The reader resolves each entry's ids against
 * the view's collection and collects both kinds of filter in one fresh HUXSampleFilter. Quality
 * filters are stored as rejected codes with a scheme id, which lets the reader convert them when a
 * variable has another scheme.
 */
#include "rviewdoc.h"

#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "rcollection.h"
#include "rview.h"
#include "xmlhelpers.h"

#include <QBitArray>

namespace {

// Joins the patterns on writing and splits them on reading, so after a change here several stored
// patterns would read back as one.
const char *const PatternSeparator = " || ";

// Falls back to HUX when the collection, the variable or its flag set is missing, so callers need
// no null checks.
int schemeOf(const HUXCollection *collection, int varId)
{
    const HUXVariable *var = collection ? collection->variable(varId) : nullptr;
    const HUXQualityFlagSet *scheme = var ? var->qualityFlagSet() : nullptr;
    return scheme ? scheme->id() : HUXQualityFlagSet::HUX;
}

QString joinedIds(const QList<int> &ids)
{
    QStringList parts;
    for (int id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

// One entry per group of variables that share a scheme and the accepted
// flags; the text lists the codes (as numbers) that are not accepted.
void writeQualityEntries(const HUXCollection *collection, const HUXSampleFilter &filter,
                         QDomDocument &doc, QDomElement &criteria)
{
    // Works on a copy that shrinks: each pass takes the first id and the others that match it. If
    // 3 and 8 are filtered alike and 5 differs, the list 3, 5, 8 gives the entries "8,3" and "5".
    QList<int> pending = filter.qualityFilterVars();
    while (!pending.isEmpty()) {
        const int first = pending.takeFirst();
        const int schemeId = schemeOf(collection, first);
        const QBitArray accepted = filter.acceptedFlags(first);
        QList<int> ids;
        // Runs backwards because removeAt(i) moves only the later items, which have been visited.
        for (int i = pending.size() - 1; i >= 0; --i) {
            const int id = pending.at(i);
            if (schemeOf(collection, id) == schemeId && filter.acceptedFlags(id) == accepted) {
                ids.append(id);
                pending.removeAt(i);
            }
        }
        ids.append(first);

        const HUXQualityFlagSet scheme(schemeId);
        QStringList codes;
        for (int f = 0; f < scheme.flagCount(); ++f) {
            // Where char is signed, a code above 127 is negative; the cast gives its bit number,
            // such as 233 instead of -23.
            const int code = static_cast<unsigned char>(scheme.flagCode(f));
            if (code < accepted.size() && !accepted.testBit(code))
                codes << QString::number(code);
        }
        QDomElement entry = doc.createElement(QStringLiteral("SampleSelectionEntry"));
        entry.setAttribute(QStringLiteral("var_ids"), joinedIds(ids));
        QDomElement quality = doc.createElement(QStringLiteral("QualityFilter"));
        quality.setAttribute(QStringLiteral("schema_id"), schemeId);
        // The text is empty when all codes of the scheme are accepted; readQualityFilter skips
        // such an element.
        quality.appendChild(doc.createTextNode(codes.join(QLatin1Char(','))));
        entry.appendChild(quality);
        criteria.appendChild(entry);
    }
}

void writeRangeEntries(const RCollection *collection, const HUXSampleFilter &filter,
                       QDomDocument &doc, QDomElement &criteria)
{
    if (!collection)
        return;
    for (const HUXVariable *var : collection->dataVariables(true, true)) {
        const int id = var->id();
        if (id == RVarSpec::SectionCoordinateId)
            continue;
        const bool range = filter.hasRangeFilter(id);
        const bool patterns = filter.hasWildcardFilter(id);
        if (!range && !patterns)
            continue;
        QDomElement entry = doc.createElement(QStringLiteral("SampleSelectionEntry"));
        entry.setAttribute(QStringLiteral("var_ids"), id);
        QDomElement r = doc.createElement(QStringLiteral("RangeFilter"));
        if (range && var->isNumeric()) {
            const HUXSampleFilter::Range limits = filter.valueRange(id);
            r.setAttribute(QStringLiteral("min_value"), QString::number(limits.first, 'g', 6));
            r.setAttribute(QStringLiteral("max_value"), QString::number(limits.second, 'g', 6));
        }
        if (patterns && !var->isNumeric())
            r.setAttribute(QStringLiteral("wildcard_expression"),
                           filter.wildcards(id).join(QLatin1String(PatternSeparator)));
        entry.appendChild(r);
        criteria.appendChild(entry);
    }
}

// The listed codes that fit a flag bit set; other items are no codes.
QList<int> listedCodes(const QString &text)
{
    QList<int> codes;
    for (const QString &part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const int code = part.trimmed().toInt(&ok);
        // The bound keeps each code within one byte, as it is cast to char later: "66, x,300"
        // yields just 66.
        if (ok && code >= 0 && code < 256)
            codes << code;
    }
    return codes;
}

void readQualityFilter(const HUXCollection *collection, const QDomElement &quality,
                       const QList<int> &ids, HUXSampleFilter *filter)
{
    if (quality.isNull())
        return;
    bool ok = false;
    const int documentScheme = quality.attribute(QStringLiteral("schema_id")).trimmed().toInt(&ok);
    const QString text = quality.text();
    // Codes mean nothing without their scheme, and blank text lists none; either way the filter is
    // left as it is.
    if (!ok || text.trimmed().isEmpty())
        return;
    const QList<int> codes = listedCodes(text);
    const HUXQualityFlagSet fromScheme(documentScheme);
    for (int id : ids) {
        const int varScheme = schemeOf(collection, id);
        const HUXQualityFlagSet own(varScheme);
        // Starts from all flags accepted and clears the rejected ones, the reverse of
        // writeQualityEntries. Each variable needs its own set because the conversion depends on
        // its scheme.
        QBitArray accepted = HUXSampleFilter::allFlags();
        for (int listed : codes) {
            char code = static_cast<char>(listed);
            if (documentScheme != varScheme)
                code = fromScheme.convertFlag(code, varScheme);
            const int bit = static_cast<unsigned char>(code);
            // A code that the variable's own scheme lacks, converted or not, is ignored. The size
            // check keeps clearBit within the array.
            if (own.findFlag(code) != -1 && bit < accepted.size())
                accepted.clearBit(bit);
        }
        filter->setAcceptedFlags(id, accepted);
    }
}

void readRangeFilter(const HUXCollection *collection, const QDomElement &r,
                     const QList<int> &ids, HUXSampleFilter *filter)
{
    if (r.isNull())
        return;
    // The defaults double as "no limit": with min_value 5 alone the range is 5 to 1e10, and with
    // neither attribute no range is set below.
    const double minimum = doubleAttribute(r, QStringLiteral("min_value"), -1e10);
    const double maximum = doubleAttribute(r, QStringLiteral("max_value"), 1e10);
    const QStringList patterns =
        stringAttribute(r, QStringLiteral("wildcard_expression"), QString())
            .split(QLatin1String(PatternSeparator), Qt::SkipEmptyParts);
    for (int id : ids) {
        const HUXVariable *var = collection ? collection->variable(id) : nullptr;
        if (!var)
            continue;
        if (var->isNumeric()) {
            if (minimum != -1e10 || maximum != 1e10)
                filter->setValueRange(id, minimum, maximum);
        } else if (!patterns.isEmpty()) {
            filter->setWildcards(id, patterns);
        }
    }
}

} // namespace

void RViewDoc::writeSampleSelection(RView *view, const HUXSampleFilter &filter,
                                    QDomDocument &doc, QDomElement &parent)
{
    if (!filter.hasQualityFilter(-1) && !filter.hasRangeFilter(-1) &&
        !filter.hasWildcardFilter(-1))
        return;
    const RCollection *collection = view ? view->collection() : nullptr;
    QDomElement criteria = doc.createElement(QStringLiteral("SampleSelectionCriteria"));
    writeQualityEntries(collection, filter, doc, criteria);
    writeRangeEntries(collection, filter, doc, criteria);
    // There may be no entry, since writeRangeEntries skips the section coordinate and does nothing
    // without a collection; the parent then gets no empty element.
    if (criteria.hasChildNodes())
        parent.appendChild(criteria);
}

HUXSampleFilter RViewDoc::readSampleSelection(RView *view, int version,
                                              const QDomElement &parent, bool *found)
{
    // Every version stores the criteria alike; the version only decides
    // where the caller looks for them.
    (void)version;
    HUXSampleFilter filter;
    QDomElement criteria = parent.firstChildElement(QStringLiteral("SampleSelectionCriteria"));
    if (criteria.isNull())
        criteria = parent.firstChildElement(QStringLiteral("SampleSectionCriteria"));
    // True also for criteria without usable entries, so the caller can tell an empty selection
    // from a missing one.
    if (found)
        *found = !criteria.isNull();
    if (criteria.isNull())
        return filter;
    RCollection *collection = view ? view->collection() : nullptr;
    QString entryName = QStringLiteral("SampleSelectionEntry");
    // One entry name is chosen for the whole element: "Sample" children count only when there is
    // no "SampleSelectionEntry".
    if (criteria.firstChildElement(entryName).isNull())
        entryName = QStringLiteral("Sample");
    for (QDomElement entry = criteria.firstChildElement(entryName); !entry.isNull();
         entry = entry.nextSiblingElement(entryName)) {
        const QList<int> ids = readVarIds(entry, collection);
        if (ids.isEmpty())
            continue;
        // An absent child is a null element, which both read functions ignore, so an entry may
        // hold either filter or both.
        readQualityFilter(collection, entry.firstChildElement(QStringLiteral("QualityFilter")),
                          ids, &filter);
        readRangeFilter(collection, entry.firstChildElement(QStringLiteral("RangeFilter")), ids,
                        &filter);
    }
    return filter;
}

// Ids unknown to the collection are dropped, and without a collection the list is empty. A var_id
// other than -1 takes precedence: var_ids is not consulted even when that variable does not exist.
QList<int> RViewDoc::readVarIds(const QDomElement &e, HUXCollection *collection)
{
    QList<int> ids;
    if (!collection)
        return ids;
    const int single = intAttribute(e, QStringLiteral("var_id"), -1);
    if (single != -1) {
        if (collection->variable(single))
            ids << single;
        return ids;
    }
    for (const QString &part :
         stringAttribute(e, QStringLiteral("var_ids"), QString()).split(QLatin1Char(','))) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok && collection->variable(id))
            ids << id;
    }
    return ids;
}
