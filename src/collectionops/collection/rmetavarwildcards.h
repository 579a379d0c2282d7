#ifndef RMETAVARWILDCARDS_H
#define RMETAVARWILDCARDS_H

#include <QList>
#include <QRegExp>
#include <QStringList>

// Wildcard patterns of one text meta variable in the station selection
// criteria. A pattern of an indexed-text variable without wildcard
// characters is kept as its string-pool id, so that testing it needs no text;
// every other pattern as a wildcard expression matched against the whole
// text. poolIds and expressions run parallel to patterns: an id of -2 marks
// a pattern tested by its expression, an empty expression one tested by id.
struct RMetaVarWildcards
{
    int metaIndex = 0;
    bool indexedText = false;
    QStringList patterns;
    int caseSensitive = 0;
    QList<int> poolIds;
    QList<QRegExp> expressions;
    bool allExact = true;

    // The prepared lists follow from the other three.
    bool operator==(const RMetaVarWildcards &other) const
    {
        return metaIndex == other.metaIndex && patterns == other.patterns
               && caseSensitive == other.caseSensitive;
    }
    bool operator!=(const RMetaVarWildcards &other) const { return !(*this == other); }
};

#endif
