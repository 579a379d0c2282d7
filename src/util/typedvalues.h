#ifndef TYPEDVALUES_H
#define TYPEDVALUES_H

// Per-type rules between stored samples and the doubles the program computes
// with: element sizes, stored missing values, whole-buffer and single-element
// conversions, value texts and a few buffer operations. The value types are
// those of HUXValueTypes (valuetype.h). Buffers are caller-owned, contiguous
// and in the machine's byte order; they need no particular alignment. A
// missing double is exactly -1e10; a NaN counts as a present value.

#include "valuetype.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Element size of a type; TEXT and numbers that are no value type give
// otherSize (the text length the caller passes), UNKNOWN 0.
int valueTypeSize(int type, int otherSize);

// The stored missing value of a type as a double (0 for both text types,
// -1e10 for NCSTRING, UNKNOWN and numbers that are no value type).
double missingValueForType(int type);

// Decimals that show a value at full precision: 7 for FLOAT, 14 for DOUBLE,
// 0 otherwise.
int valueTypeDecimals(int type);

// The type's name ("FLOAT", ..., "TEXT:20" for TEXT of length 20); empty for
// a number that is no value type.
QString valueTypeText(int type, int textLength);

// Writes the stored missing value into n elements (TEXT: n * width zero
// bytes). False, with nothing written, for a type typed buffers cannot hold.
bool fillMissingValues(void *buffer, int type, int width, int n);

// Number of elements that are not the stored missing value (TEXT: whose
// first byte is not zero); 0 for other types.
int countStoredNonMissing(const void *buffer, int type, int width, int n);

// Number of values that are not exactly -1e10.
int countNonMissing(const double *values, int n);

// Number of list entries that differ from the text.
int countNotEqual(const QStringList &list, const QString &text);

// Converts n stored elements of a numeric type (1 to 8) to doubles, the
// stored missing value to -1e10. False, with nothing written, for any other
// type.
bool storedToDoubles(double *out, const void *buffer, int type, int n);

// Converts n doubles into stored elements of a numeric type (1 to 8).
// -1e10 gives the stored missing value; integer types truncate toward zero.
// A value that the type cannot hold (outside its range after truncation, a
// NaN or an infinity; for FLOAT a finite value beyond single precision) is
// stored as the type's missing value rather than wrapped into a different
// value. False, with nothing written, for any other type.
bool doublesToStored(void *buffer, const double *values, int type, int n);
// doublesToStored of one value, for a record of a single element (a
// station's meta value) written for every station read.
bool doubleToStored(void *element, double value, int type);

// One element as a double; -1e10 for none, for the stored missing value, for
// INDEXED_TEXT and for types outside 1 to 10. A TEXT element is read as a
// number the way "%lg" reads it (leading blanks skipped, "." as decimal
// point, anything after the number ignored); the text ends at its first zero
// byte and, when width is given (> 0), at the latest after width bytes.
double storedValueToDouble(const void *element, int type, int width = -1);

// Address of element index (TEXT: index * width bytes in); none for an index
// outside 0..n-1 or a type typed buffers cannot hold.
void *storedElementPointer(void *buffer, int type, int width, int n, int index);
const void *storedElementPointer(const void *buffer, int type, int width, int n, int index);

// Permutes n elements (and their flags, when given) so that new element i is
// old element order[i]. width is the text length for TEXT. For a type typed
// buffers cannot hold the elements stay and the result is false (the flags
// are reordered all the same). An order that does not name positions
// 0..n-1, or a failed allocation, gives false with nothing changed.
bool reorderStoredValues(void *buffer, int type, quint8 *flags, int n, int width,
                         const int *order);

// Text of a value: empty for -1e10; FLOAT and DOUBLE in fixed-point notation
// with the decimals; the integer types truncated toward zero (BYTE and the
// unsigned types as unsigned 32-bit numbers, the others signed); empty for
// other types and for values no integer type can hold.
QString formatTypedValue(double value, int type, int decimals);

#endif
