#ifndef RVARASSOCIATION_H
#define RVARASSOCIATION_H

#include "rdatetime.h"

#include <QString>

class RImportVariable;

// How a collection variable gets its values during an import: from an import
// variable (the source; the reader owns it) with a conversion, or from a
// constant text. Conversion codes are those of the import dialogs' table:
// 0 identity, 1 linear (value x factor + offset), 52 ISO 8601 date-time
// texts, 75 and 76 latitude and longitude in degrees and minutes, and the
// date and time codes, some of which count from the reference date.
class RVarAssociation
{
public:
    enum {
        Identity = 0,
        Linear = 1,
        IsoDateTime = 52,
        LatitudeDegreesMinutes = 75,
        LongitudeDegreesMinutes = 76,
        // Conversions through key variables, after the station is read.
        PressureToDepth = 101,
        DepthToPressure = 102,
        PotentialToInSitu = 103
    };

    // A constant.
    explicit RVarAssociation(const QString &constant);
    // A source; ISO 8601 time sources and positions in "deg min" units get
    // their own conversion whatever is passed.
    RVarAssociation(RImportVariable *source, int conversion, double factor, double offset,
                    const RDateTime &reference, const QString &text);

    // A new record with the same source and conversion but no text, or the
    // same constant.
    RVarAssociation *clone() const;
    // The constant text and its value (the missing value when it is no
    // number); the source, if any, stays.
    void setDefaultValue(const QString &constant);
    // The first source index (the column or netCDF variable id) of the
    // source; -1 for a constant.
    int sourceIndex() const;

    RImportVariable *source;
    QString text;
    double value;
    int conversion;
    double factor;
    double offset;
    RDateTime reference;
    // Filled and cleared per station by the association operations.
    QString stationText;
};

#endif
