#ifndef NCREADING_H
#define NCREADING_H

// Small routines every netCDF reader shares: attributes as numbers or texts,
// single values and typed buffers as doubles with fill values mapped to
// -1e10, the built-in names of the x, y, z and time dimensions, and the
// display names of variables.

#include "ncvarinfo.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <type_traits>

// A text of a netCDF file (attribute, char variable, name): UTF-8 when its
// bytes are valid UTF-8, else Windows-1252. A length of -1 reads up to the
// first zero byte.
QString ncText(const char *bytes, int length = -1);
// First value of a numeric attribute; -1e10 when absent or not numeric.
double ncAttributeValue(int ncid, int varid, const char *name);
// The values of an attribute as texts (a text attribute gives one, simplified).
QStringList ncAttributeStrings(int ncid, int varid, const char *name);
QString ncAttributeText(int ncid, int varid, const char *name);
// Every global attribute, keyed by its lower-cased name.
void ncGlobalAttributes(int ncid, QHash<QString, QString> &out);
// The variable's "_FillValue" as a double.
bool ncFillValue(int ncid, int varid, double *fill);
// One value; -1e10 for netCDF's default fill value of the type or a failed read.
double ncReadValue(int ncid, int varid, int type, const size_t *index);
// Element index of a typed buffer; -1e10 for the fill value (a fill of -1e10
// means there is none).
double ncBufferValue(int index, const void *buffer, int count, int type, double fill);
int ncTypeSize(int type);
int ncDefaultDecimals(int type);
// The one digit after the point of a C or Fortran format; -1 when none.
// Cuts the text after that digit.
int formatDecimals(char *format);
// Built-in dimension names of axis 'x', 'y', 'z' or 't'.
QStringList knownDimNames(char axis);

namespace NcReadingDetail {
inline bool nameIs(const char *name, const QByteArray &wanted)
{
    return name && wanted == name;
}
inline bool nameIs(const QString &name, const QByteArray &wanted)
{
    return name == QLatin1String(wanted);
}
} // namespace NcReadingDetail

// Index of the dimension record (or pointer to one) named "STRING" followed
// by the length; -1 when none.
template <class List>
int findStringDimension(int length, const List &dimensions)
{
    const QByteArray wanted = "STRING" + QByteArray::number(length);
    int index = 0;
    for (const auto &entry : dimensions) {
        if constexpr (std::is_pointer<std::decay_t<decltype(entry)>>::value) {
            if (entry && NcReadingDetail::nameIs(entry->name, wanted))
                return index;
        } else {
            if (NcReadingDetail::nameIs(entry.name, wanted))
                return index;
        }
        ++index;
    }
    return -1;
}

// Display names: the long name for the export's generic names ("var...",
// "metavar..."), else the name; with units; and the secondary description.
QString ncVariableName(const NcVarInfo &info);
// The same from the zero-terminated texts of any netCDF reader's records (a
// generic name without long name keeps its name).
QString ncVariableName(const char *name, const char *longName);
QString ncVariableLabel(const char *name, const char *longName, const char *units);
QString ncVariableDescription(const char *name, const char *longName, const char *comment,
                              const char *conventions);
QString ncVariableLabel(const NcVarInfo &info);
QString ncVariableDescription(const NcVarInfo &info);
// True when the variables do not lie on the same dimensions (a text variable
// b may have one more, its string length).
bool ncDimensionsDiffer(const NcVarInfo &a, const NcVarInfo &b);

#endif
