/*
 * Stores which samples of each variable are wanted, as three independent maps keyed by variable
 * index: accepted flags, value range and text patterns. Except for the matching of a text against
 * patterns, the filter only keeps criteria; applying them is left to its users. The setters drop
 * an entry that accepts everything, so the presence of a key means a real restriction, and
 * isEmpty, operator== and stateText can rely on that.
 */
#include "huxsamplefilter.h"

#include <QMap>
#include <QRegExp>

class PSampleFilter
{
public:
    // Bit k tells whether the flag code with character value k is accepted; for code '1' that is
    // bit 49.
    QMap<int, QBitArray> quality;
    QMap<int, HUXSampleFilter::Range> range;
    QMap<int, QStringList> wildcard;
};

namespace {

// Enough for the codes 0 to 127, which covers ASCII.
constexpr int FlagBits = 128;
constexpr double Unbounded = 1e10;

} // namespace

QBitArray HUXSampleFilter::allFlags()
{
    return QBitArray(FlagBits, true);
}

HUXSampleFilter::Range HUXSampleFilter::fullRange()
{
    return Range(-Unbounded, Unbounded);
}

// d is created here and never becomes null: the class declares its copy operations, so it has no
// implicit move that could empty it.
HUXSampleFilter::HUXSampleFilter() : d(new PSampleFilter) {}

HUXSampleFilter::HUXSampleFilter(const HUXSampleFilter &other) : d(new PSampleFilter(*other.d)) {}

HUXSampleFilter &HUXSampleFilter::operator=(const HUXSampleFilter &other)
{
    // Copies the maps into the existing private object instead of replacing it, so d keeps its
    // address.
    if (this != &other)
        *d = *other.d;
    return *this;
}

// Defined here because unique_ptr needs the complete PSampleFilter to delete it, and the header
// only declares that class.
HUXSampleFilter::~HUXSampleFilter() = default;

bool HUXSampleFilter::operator==(const HUXSampleFilter &other) const
{
    return d->quality == other.d->quality && d->range == other.d->range
        && d->wildcard == other.d->wildcard;
}

bool HUXSampleFilter::isEmpty() const
{
    return d->quality.isEmpty() && d->range.isEmpty() && d->wildcard.isEmpty();
}

bool HUXSampleFilter::hasQualityFilter(int varId) const
{
    return varId == -1 ? !d->quality.isEmpty() : d->quality.contains(varId);
}

bool HUXSampleFilter::hasRangeFilter(int varId) const
{
    return varId == -1 ? !d->range.isEmpty() : d->range.contains(varId);
}

bool HUXSampleFilter::hasWildcardFilter(int varId) const
{
    return varId == -1 ? !d->wildcard.isEmpty() : d->wildcard.contains(varId);
}

QBitArray HUXSampleFilter::acceptedFlags(int varId) const
{
    return d->quality.value(varId, allFlags());
}

HUXSampleFilter::Range HUXSampleFilter::valueRange(int varId) const
{
    return d->range.value(varId, fullRange());
}

QStringList HUXSampleFilter::wildcards(int varId) const
{
    return d->wildcard.value(varId);
}

QList<int> HUXSampleFilter::qualityFilterVars() const
{
    return d->quality.keys();
}

QList<int> HUXSampleFilter::rangeFilterVars() const
{
    return d->range.keys();
}

QList<int> HUXSampleFilter::wildcardFilterVars() const
{
    return d->wildcard.keys();
}

bool HUXSampleFilter::setAcceptedFlags(int varId, const QBitArray &flags)
{
    // True when no bit is cleared, which includes an array of length zero; either one removes the
    // restriction.
    if (flags.count(false) == 0)
        return d->quality.remove(varId) > 0;
    // Compared before the insert, since acceptedFlags reads the entry that is about to be
    // overwritten. With no entry the comparison is against all flags.
    const bool changed = acceptedFlags(varId) != flags;
    d->quality.insert(varId, flags);
    return changed;
}

bool HUXSampleFilter::setValueRange(int varId, const Range &range)
{
    // Only the exact pair of both limits counts as no filter. A half-open choice such as 0 to 1e10
    // is stored as an entry.
    if (range == fullRange())
        return d->range.remove(varId) > 0;
    const Range before = valueRange(varId);
    const bool changed = before.first != range.first || before.second != range.second;
    d->range.insert(varId, range);
    return changed;
}

bool HUXSampleFilter::setValueRange(int varId, double minimum, double maximum)
{
    return setValueRange(varId, Range(minimum, maximum));
}

bool HUXSampleFilter::setWildcards(int varId, const QStringList &patterns)
{
    if (patterns.isEmpty())
        return d->wildcard.remove(varId) > 0;
    const bool changed = wildcards(varId) != patterns;
    d->wildcard.insert(varId, patterns);
    return changed;
}

// Entries of the other filter replace those of the same variable and kind; they are not
// intersected. Variables the other filter does not name keep their criteria.
bool HUXSampleFilter::merge(const HUXSampleFilter &other)
{
    if (other.isEmpty())
        return false;
    // Copies first: merging a filter into itself must not walk maps that the
    // setters change.
    const PSampleFilter source = *other.d;
    bool changed = false;
    // The setter must stand on the right of |=, which always evaluates it. With || the entries
    // after the first change would be skipped.
    for (auto it = source.quality.constBegin(); it != source.quality.constEnd(); ++it)
        changed |= setAcceptedFlags(it.key(), it.value());
    for (auto it = source.range.constBegin(); it != source.range.constEnd(); ++it)
        changed |= setValueRange(it.key(), it.value());
    for (auto it = source.wildcard.constBegin(); it != source.wildcard.constEnd(); ++it)
        changed |= setWildcards(it.key(), it.value());
    return changed;
}

bool HUXSampleFilter::clear()
{
    const bool had = !isEmpty();
    d->quality.clear();
    d->range.clear();
    d->wildcard.clear();
    return had;
}

bool HUXSampleFilter::clearRangeFilters()
{
    const bool had = !d->range.isEmpty();
    d->range.clear();
    return had;
}

bool HUXSampleFilter::clearWildcardFilters()
{
    const bool had = !d->wildcard.isEmpty();
    d->wildcard.clear();
    return had;
}

QString HUXSampleFilter::stateText() const
{
    // A quality filter alone gives "Q|-", a range or pattern alone "-|R" and an empty filter
    // "-|-".
    return QStringLiteral("%1|%2")
        .arg(d->quality.isEmpty() ? QLatin1Char('-') : QLatin1Char('Q'))
        .arg(d->range.isEmpty() && d->wildcard.isEmpty() ? QLatin1Char('-') : QLatin1Char('R'));
}

// An empty pattern list matches nothing, the reverse of a variable without an entry, so ask
// hasWildcardFilter first. The pattern "A1*" matches "A16" but not "xA16", because the whole text
// must fit.
bool HUXSampleFilter::matchesWildcards(const QString &text, const QStringList &patterns)
{
    for (const QString &pattern : patterns) {
        const QRegExp re(pattern, Qt::CaseSensitive, QRegExp::Wildcard);
        if (re.exactMatch(text))
            return true;
    }
    return false;
}
