#ifndef RWODTABLES_H
#define RWODTABLES_H

#include <QHash>
#include <QString>
#include <QStringList>

class HUXQualityFlagSet;
class HUXVariableSet;

// The tables that the World Ocean Database readers share for the length of
// one import of the WOD format: the code lists that turn the numeric and
// two-letter codes of a cast into texts, the WOD standard variable set with
// the map of WOD variable codes onto it, the WOD flag scheme and the
// cruise-label choice. loadWodCodeLists builds them when an importer of the
// format is made, freeWodStatics frees them when it is destroyed; outside
// that span every table is absent.
namespace RWodTables {

// The installation's include folder (ending in "/"); the lists are read
// from its "import/" folder.
void loadWodCodeLists(const QString &folder, bool shortCruiseLabels);
void freeWodStatics();
bool isLoaded();

// Each list replaces its content with the file's entries: lines of a key,
// a TAB and a text. Lines that do not split into exactly two parts, and
// (integer lists) lines whose key is not a decimal integer, are skipped; a
// later key replaces an earlier one. The number of entries; 0 and an empty
// list for a file that cannot be read.
int loadCodeList(const QString &path, QHash<QString, QString> *list);
int loadCodeList(const QString &path, QHash<int, QString> *list);

bool shortCruiseLabels();
const QHash<QString, QString> &countries();
const QHash<int, QString> &investigators();
const QHash<int, QString> &instruments();
const QHash<int, QString> &institutes();
const QHash<int, QString> &projects();
const QHash<int, QString> &methods();
const QHash<int, QString> &platforms();
const QHash<int, QString> &depthCorrections();
// WOD variable code -> "label [units]" of the depth-dependent variables.
const QHash<int, QString> &variableNames();
// The label with units a variable code outside the standard list is
// imported under: the variable list's text, else "WOD variable <code>".
QString variableLabel(int wodCode);

// The text of a code in the list, or the code as decimal text.
QString codeText(const QHash<int, QString> &list, qint64 code);

// The position of a WOD variable code in the standard data variable list;
// -1 for a code without one.
int standardPosition(int wodCode);
// The WOD code of a standard data variable position; -1 for none.
int wodCodeOf(int position);
// The number of positions the code table maps onto: variables beyond
// them in a reader's set are its own.
int standardCount();

// A WOD flag digit (0 to 9) as a flag of the target scheme; a digit
// outside the scheme is taken for the WOD default flag.
quint8 convertedFlag(int wodDigit, const HUXQualityFlagSet &target);
// The entries of a multi-valued meta text, in the order read.
QString joinedEntries(const QStringList &entries);

// Null outside a WOD import.
HUXVariableSet *standardVariables();
const HUXQualityFlagSet *flagScheme();

} // namespace RWodTables

#endif
