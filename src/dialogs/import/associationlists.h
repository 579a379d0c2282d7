#ifndef ASSOCIATIONLISTS_H
#define ASSOCIATIONLISTS_H

// The two lists of the association dialogs: sources on the left, targets on
// the right, each entry marked in its first character ("*" associated with
// a source, "+" a default value only, a blank nothing).

#include <QChar>
#include <QString>

class HUXVariable;
class QListWidget;

namespace associationlists {

// "  %1: %2": the number right-aligned in four characters, the display
// label with its formatting codes.
QString sourceEntry(int number, const HUXVariable &variable);
// "  %1" with the display label.
QString targetEntry(const HUXVariable &variable);
void setMarker(QListWidget *list, int row, QChar marker);
// The lists' font: the dialog font at 8 points.
void setListFont(QListWidget *list);
// Selects the row and scrolls it into view without reporting it.
void showRow(QListWidget *list, int row);

} // namespace associationlists

#endif
