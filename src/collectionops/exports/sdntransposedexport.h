#ifndef SDNTRANSPOSEDEXPORT_H
#define SDNTRANSPOSEDEXPORT_H

#include "huxstatus.h"

#include <QList>
#include <QString>
#include <QStringList>

class RCollection;

// The SeaDataNet transposed spreadsheet: UTF-8 text, TAB-separated, no
// quoting, one line per non-empty value of an exported variable in a sample:
//   22 station columns ("Cruise" ... "CDI-record id"), the primary variable
//   and its flag, "Value" and its flag, "Units", and 14 decomposition
//   columns ("P01_conceptid" ... "S21_preflabel").
// The exported variables are the data variables, except the primary one,
// whose P01 code (first code of the comment, "SDN:P01::" code) stands in
// the second field of a line of the decomposition file; that line gives
// the decomposition columns. Flags are the stored flag bytes as characters.
namespace SdnTransposed {

enum { PrimaryColumn = 22, ConceptColumn = 27, ColumnCount = 41 };

// The 41 column names; the primary column holds "***PRIMVAR***".
QStringList columnTemplate();
// The column names with the primary variable's column named.
QStringList columns(RCollection *collection);

// Writes the stations (collection indices, in order) into the file. The
// number of stations written (those that loaded), or -1 with the detail
// recorded: a decomposition file that cannot be read or lacks one of the
// 14 decomposition columns, a file that cannot be written.
int write(RCollection *collection, const QString &path, const QList<int> &stations,
          const QString &decompositionPath);

} // namespace SdnTransposed

#endif
