#ifndef LISTSEARCH_H
#define LISTSEARCH_H

#include <QList>
#include <QString>

class QListWidget;

// The incremental search of the pickers: the rows whose text holds the
// search text anywhere, ignoring case, in row order; none for an empty text.
QList<int> matchingRows(const QListWidget *list, const QString &text);

// The match position after a step of +1 or -1 over count matches, wrapping
// at both ends; -1 when there are no matches.
int steppedMatch(int position, int step, int count);

#endif
