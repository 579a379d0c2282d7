#ifndef LISTSEARCH_H
#define LISTSEARCH_H

#include <QList>
#include <QString>

class QLabel;
class QListWidget;
class QVBoxLayout;
class QWidget;
class RSearchBox;

// The incremental search of the pickers: the rows whose text holds the
// search text anywhere, ignoring case, in row order; none for an empty text.
QList<int> matchingRows(const QListWidget *list, const QString &text);

// The match position after a step of +1 or -1 over count matches, wrapping
// at both ends; -1 when there are no matches.
int steppedMatch(int position, int step, int count);

// A search over a picker's list: its matches and the one shown.
class ListSearch
{
public:
    // Searches anew: the first matching row, or -1 without a match.
    int start(const QListWidget *list, const QString &text);
    // The row of the next (+1) or previous (-1) match, wrapping at both
    // ends; -1 without matches.
    int step(int step);
    int count() const { return m_rows.size(); }

private:
    QList<int> m_rows;
    int m_position = -1;
};

// The top of a searchable picker, added to layout: the prompt ("txtLabel")
// and the search box ("searchBox") in a row, at the far right with
// searchAtRight or just after the prompt, and the list ("listWidget",
// 8 pt) below them.
void addSearchableList(QWidget *parent, QVBoxLayout *layout, bool searchAtRight, QLabel **label,
                       RSearchBox **searchBox, QListWidget **list);

#endif
