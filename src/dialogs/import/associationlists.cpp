/*
 * Builds entries with a two-character indent whose first character is reserved for a marker, then
 * overwrites just that character, so the label never has to be rebuilt.
 */
#include "associationlists.h"

#include "huxvariable.h"

#include <QListWidget>
#include <QSignalBlocker>

namespace associationlists {

QString sourceEntry(int number, const HUXVariable &variable)
{
    // The label goes in last, so a "%1" inside it is not taken for a placeholder.
    return QStringLiteral("  %1: %2").arg(number, 4).arg(variable.displayLabel(false, false));
}

QString targetEntry(const HUXVariable &variable)
{
    return QStringLiteral("  %1").arg(variable.displayLabel(false, false));
}

void setMarker(QListWidget *list, int row, QChar marker)
{
    QListWidgetItem *item = list->item(row);
    if (!item)
        return;
    QString text = item->text();
    if (text.isEmpty())
        text = QString(marker);
    else
        text[0] = marker;
    item->setText(text);
}

void setListFont(QListWidget *list)
{
    QFont font = list->font();
    font.setPointSize(8);
    list->setFont(font);
}

void showRow(QListWidget *list, int row)
{
    if (row < 0 || row >= list->count())
        return;
    // Keeps currentRowChanged from reaching the slots connected to the list.
    const QSignalBlocker blocker(list);
    list->setCurrentRow(row);
    list->scrollToItem(list->item(row));
}

} // namespace associationlists
