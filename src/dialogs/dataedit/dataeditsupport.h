#ifndef DATAEDITSUPPORT_H
#define DATAEDITSUPPORT_H

#include <QString>

class HUXVariable;
class QWidget;

// What the station editors share: the action keywords of their history
// lines, the number formats of their cells and detail lines, and the way a
// store that failed is told.
namespace dataedit {

constexpr const char *EditDataAction = "EDITDATA";
constexpr const char *EditErrorDataAction = "EDITERRORDATA";
constexpr const char *DeleteDataAction = "DELETEDATA";
constexpr const char *DeleteErrorDataAction = "DELETEERRORDATA";
constexpr const char *EditFlagsAction = "EDITFLAGS";
constexpr const char *EditMetaDataAction = "EDITMETADATA";

// Items per history line of a batch edit.
constexpr int ItemsPerLine = 20;

// Six significant digits as printf's %g; the missing value as an empty text.
QString generalText(double value);
// Six significant digits, the missing value written as the number.
QString generalNumber(double value);
// Fixed point with the given decimals; the missing value as an empty text.
QString fixedText(double value, int decimals);
// The flag byte as its one Latin-1 character.
QString flagText(quint8 flag);
// The first byte of a cell's text in the local 8-bit code page.
quint8 flagOfText(const QString &text);
// The label and units of a variable with the markup as stored, and its
// display form.
QString rawLabel(const HUXVariable *var);
QString displayLabel(const HUXVariable *var);

// A store that failed: a warning box over the dialog, or, while a command
// file runs, a failure line in the run log.
void reportFailure(QWidget *dialog, const QString &title, const QString &text);

} // namespace dataedit

#endif
