#ifndef SPREADSHEETFORMAT_H
#define SPREADSHEETFORMAT_H

// The pieces of the spreadsheet exchange format ("HUX Spreadsheet V4.6.4")
// that both of its writers share: the header lines, the variable lines, the
// metadata part of the column header and of a data row, and the texts of
// single fields. Lines are returned without their line end.
//
// A file reads, top to bottom:
//   //<Encoding>UTF-8</Encoding>          header lines (spreadsheetHeaderLines)
//   //<Version>HUX Spreadsheet V4.6.4</Version> ...
//   //
//   //<MetaVariable>label="..." var_type="..." ...</MetaVariable>
//   //
//   //<DataVariable>label="..." value_type="..." ...</DataVariable>
//   //
//   Cruise<TAB>Station<TAB>...             column header line
//   rows of each station, then its //<History>...</History> lines
// Fields are separated by the caller's separator (a TAB) and never quoted.

#include <QList>
#include <QString>
#include <QStringList>

class HUXCollection;
class HUXQualityFlagSet;
class HUXStation;
class HUXVariable;

namespace spreadsheet {

// The separator a caller gives, a TAB where it gives none.
inline QString separatorText(const char *separator)
{
    return separator ? QString::fromUtf8(separator) : QStringLiteral("\t");
}

extern const char *const Version;         // "HUX Spreadsheet V4.6.4"
extern const char *const StationListVersion; // "HUX Spreadsheet V4.6"

// The header lines from "Encoding" to "MissingValueIndicators" (the last
// only when missingText is not empty).
QStringList headerLines(const HUXCollection &c, const QString &version, const QString &software,
                        const QString &missingText);

// Enumerator keys as the format writes them.
QString qfSetKey(int qfSetId);
QString dataFieldKey(int field);
QString dataTypeKey(int type);

// The scheme a data variable's flags are written in: a derived variable
// takes the primary variable's.
int effectiveQfSetId(const HUXCollection &c, const HUXVariable &v);

// The meta variables that get a "MetaVariable" line: all below the
// mandatory count and the selected ones, never the date, time, accession
// number and primary range kinds.
QList<HUXVariable *> declaredMetaVariables(const HUXCollection &c, const QList<int> &selection);
QString metaVariableLine(const HUXVariable &v);
// label: the column label (the time kind name for a converted time).
QString dataVariableLine(const HUXCollection &c, const HUXVariable &v, const QString &label);

// The number of fields of the metadata part (N, or 2N + 1 with flags).
int metaColumnCount(bool isoDates, bool withFlags, int extraCount);

// The selected extra meta variables, in collection order.
QList<HUXVariable *> selectedExtraMetaVariables(const HUXCollection &c, const QList<int> *ids);

// Metadata part of the column header line; empty without a collection.
QString metaHeader(const HUXCollection *c, bool isoDates, bool withFlags, const QString &separator,
                   const QList<int> *extraIds);
// Metadata part of a row of the loaded station. lonMode 1 writes
// longitudes above 180 as negative; not full gives only the separators.
QString metaText(const HUXStation &s, const HUXCollection *c, int lonMode, bool isoDates, int dateFormat,
                 bool withFlags, bool full, const QString &separator, const QList<int> *extraIds);

// Fields are never quoted, so a separator or a line end inside a text
// would shift the columns or split the row: they are written as blanks.
QString fieldText(QString text, const QString &separator);

// A flag byte as its one-character field.
QString flagText(quint8 flag);

// A converted primary time value in the data date format (0 ISO text,
// 1 chronological Julian date, 2 decimal year) from its calendar parts.
QString convertedTimeText(int dateFormat, int year, int month, int day, int hour, int minute,
                          double seconds);

} // namespace spreadsheet

#endif
