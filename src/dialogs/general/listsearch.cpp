#include "listsearch.h"

#include <QListWidget>

QList<int> matchingRows(const QListWidget *list, const QString &text)
{
    QList<int> rows;
    if (!list || text.isEmpty())
        return rows;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->text().contains(text, Qt::CaseInsensitive))
            rows << row;
    }
    return rows;
}

int steppedMatch(int position, int step, int count)
{
    if (count <= 0)
        return -1;
    int next = position + step;
    if (next >= count)
        next = 0;
    else if (next < 0)
        next = count - 1;
    return next;
}
