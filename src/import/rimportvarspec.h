#ifndef RIMPORTVARSPEC_H
#define RIMPORTVARSPEC_H

#include <QString>

// A variable as the spreadsheet readers declare it in their "<MetaVariable>"
// and "<DataVariable>" comment lines.
struct RImportVarSpec
{
    RImportVarSpec(int varType, int valueType, int byteLength, int qfSetId, int significantDigits,
                   const QString &comment, bool primary)
        : varType(varType),
          valueType(valueType),
          byteLength(byteLength),
          qfSetId(qfSetId),
          significantDigits(significantDigits),
          comment(comment),
          primary(primary)
    {
    }

    int varType;
    int valueType;
    int byteLength;
    int qfSetId;
    int significantDigits;
    QString comment;
    bool primary;
};

#endif
