#ifndef NCVARINFO_H
#define NCVARINFO_H

#include "rdatetime.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <cstddef>
#include <cstdint>

class HUXVariable;

// The record that describes one netCDF variable, filled by the netCDF
// readers from the file's attributes and by the netCDF export from a
// collection variable. Texts are zero-terminated local 8-bit strings of at
// most 255 bytes; every copy into them goes through setText.
struct NcVarInfo
{
    static constexpr int TextSize = 256;
    static constexpr int MaxDims = 50;

    // The name is cut to 255 bytes, the dimension ids to MaxDims.
    NcVarInfo(const QString &name, const QVector<int> &dimIds, HUXVariable *owner = nullptr, int kind = 0);
    NcVarInfo(const char *name, const QVector<int> &dimIds, HUXVariable *owner = nullptr, int kind = 0);

    // Bounded copies into the text fields (cut to 255 bytes).
    template <size_t N>
    static void setText(char (&field)[N], const char *text)
    {
        copyText(field, N, text);
    }
    template <size_t N>
    static void setText(char (&field)[N], const QString &text)
    {
        copyText(field, N, text);
    }
    static void copyText(char *field, size_t size, const char *text);
    static void copyText(char *field, size_t size, const QString &text);

    char name[TextSize];
    char long_name[TextSize];
    char units[TextSize];
    char standard_name[TextSize];
    char conventions[TextSize];
    char comment[TextSize];
    char ancillary_variables[TextSize];
    char sample_dimension[TextSize];
    char axis[2];     // first character of "axis", lower case
    char positive[2]; // first character of "positive", lower case
    int type = 0;     // netCDF type code
    int varId = -1;
    int64_t readerWord = 0; // state of the netCDF reader
    int ndims = 0;
    int dimids[MaxDims];
    int tag = 0; // set by the export (text length); the reader compares it with 1
    int cDecimals = -1;
    int fortranDecimals = -1;
    int readerInt = 0; // state of the netCDF reader
    double missingValue = -1e10;
    double fillValue = -1e10;
    double validMin = -1e10;
    double validMax = -1e10;
    double scaleFactor = 1.0;
    double addOffset = 0.0;
    double conversionFactor = 1.0;
    double conversionOffset = 0.0;
    double *values = nullptr; // allocated by the record's user
    RDateTime reference;      // reference date of a time variable
    int readerId = -1;        // state of the netCDF reader
    int qfSetId = 0;          // quality-flag scheme, set by the export
    uint8_t readerFlag = 0;   // state of the netCDF reader
    size_t readerIndex = static_cast<size_t>(-1); // state of the netCDF reader
    size_t readerCount = 0;
    int readerVarId = -1;
    size_t readerLength = 0;
    HUXVariable *owner = nullptr; // the collection variable the export made the record for
    int kind = 0; // export: 0 data values, 1 quality flags, 2 errors, 3 sample info texts

private:
    void init(const QVector<int> &dimIds, HUXVariable *owner, int kind);
};

#endif
