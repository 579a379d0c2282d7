#ifndef HUXSAMPLEFILTER_H
#define HUXSAMPLEFILTER_H

#include <QBitArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

class PSampleFilter;

// Per-variable selection of samples: accepted quality flags, an accepted
// value range and wildcard patterns for texts. Variables are named by their
// index in the collection. An entry that would accept everything is never
// kept, so an empty filter accepts every sample.
class HUXSampleFilter
{
public:
    typedef QPair<double, double> Range;

    HUXSampleFilter();
    HUXSampleFilter(const HUXSampleFilter &other);
    HUXSampleFilter &operator=(const HUXSampleFilter &other);
    ~HUXSampleFilter();

    bool operator==(const HUXSampleFilter &other) const;
    bool operator!=(const HUXSampleFilter &other) const { return !(*this == other); }

    bool isEmpty() const;
    // With -1: whether the filter has any entry of that kind.
    bool hasQualityFilter(int varId) const;
    bool hasRangeFilter(int varId) const;
    bool hasWildcardFilter(int varId) const;

    QBitArray acceptedFlags(int varId) const;
    Range valueRange(int varId) const;
    QStringList wildcards(int varId) const;

    QList<int> qualityFilterVars() const;
    QList<int> rangeFilterVars() const;
    QList<int> wildcardFilterVars() const;

    // Each returns true when the variable's effective criterion changed.
    bool setAcceptedFlags(int varId, const QBitArray &flags);
    bool setValueRange(int varId, const Range &range);
    bool setValueRange(int varId, double minimum, double maximum);
    bool setWildcards(int varId, const QStringList &patterns);

    bool merge(const HUXSampleFilter &other);
    bool clear();
    bool clearRangeFilters();
    bool clearWildcardFilters();

    // "Q|R", with "-" for a missing kind ("R" stands for ranges or patterns).
    QString stateText() const;

    // True when one of the patterns (case-sensitive wildcards: *, ?, [set])
    // matches the whole text.
    static bool matchesWildcards(const QString &text, const QStringList &patterns);

    // The bits that accept every flag code, and the range that accepts every
    // value.
    static QBitArray allFlags();
    static Range fullRange();

private:
    std::unique_ptr<PSampleFilter> d;
};

#endif
