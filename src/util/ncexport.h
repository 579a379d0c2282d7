#ifndef NCEXPORT_H
#define NCEXPORT_H

// Pieces of the netCDF export that depend only on value types: the netCDF
// type a value type is written as, and text attributes.

#include <QString>

// The netCDF type code for a ValueType of HUXValueTypes.
int ncTypeForValueType(int valueType);

// Writes a text attribute (name and value in the local 8-bit encoding) of a
// variable, or a global one with NC_GLOBAL; the netCDF status.
int putTextAttribute(int ncid, int varid, const QString &name, const QString &value);

#endif
