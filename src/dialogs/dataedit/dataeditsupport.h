#ifndef DATAEDITSUPPORT_H
#define DATAEDITSUPPORT_H

#include "closingbuttons.h"
#include "huxerror.h"

#include <QString>
#include <QStringList>

class HUXVariable;
class RCollection;
class RStation;
class QFrame;
class QHBoxLayout;
class QPushButton;
class QTableView;
class QVBoxLayout;
class QWidget;

// What the station editors share: the action keywords of their history
// lines, the number formats of their cells and detail lines, the parts of
// their forms, and the way a store that failed is told.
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

// The column of edit buttons beside a table: value and error value
// changes, their deletes, then the flag change, in groups.
QVBoxLayout *makeEditColumn(QPushButton *change, QPushButton *changeError, QPushButton *remove,
                            QPushButton *removeError, QPushButton *changeFlag);

// The widths of the four columns of a value table (name or primary value,
// value, error value, flag) to fill its width; the error column is hidden
// when error values cannot be edited.
void setValueColumnWidths(QTableView *table, bool errorsEditable);

// A store that failed: a warning box over the dialog, or, while a command
// file runs, a failure line in the run log.
void reportFailure(QWidget *dialog, const QString &title, const QString &text);

// Writes the edited station back at its index when the stores before it
// gave NoErr (status). On a failure the station object is read again from
// the collection, so that a second OK starts from what is stored (the write
// may have sorted the samples), and the failure is told with the library's
// detail. True when the station was stored.
bool writeOrRestore(QWidget *dialog, RStation *station, int index, HUX::Status status,
                    const QString &failureText);

// One history line per edit, in the order the edits were made.
void logEdits(RCollection *collection, RStation *station, const QStringList &actions,
              const QStringList &details);

} // namespace dataedit

#endif
