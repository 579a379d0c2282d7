#ifndef RIMPORTVARIABLE_H
#define RIMPORTVARIABLE_H

#include "huxvariable.h"

// A column, netCDF variable or field of an import file: an ordinary variable
// that also remembers where its values, flags and error values come from in
// the file (-1 = none), and a fourth index whose meaning the reader gives.
class RImportVariable : public HUXVariable
{
public:
    RImportVariable(const QString &label, const QString &units, int significantDigits,
                    int varType, int valueType, int byteLength, int qfSetId,
                    const QString &comment = QString());
    // From a "label [units]" text.
    RImportVariable(const QString &labelAndUnits, int significantDigits, int varType,
                    int valueType, int byteLength, int qfSetId, const QString &comment = QString());
    explicit RImportVariable(const HUXVariable &variable);
    RImportVariable(const RImportVariable &other);
    ~RImportVariable() override;

    RImportVariable *clone() const override;

    void setSourceColumns(int valueSource, int flagSource, int errorSource, int extraSource);
    int valueSource() const { return m_valueSource; }
    int flagSource() const { return m_flagSource; }
    int errorSource() const { return m_errorSource; }
    int extraSource() const { return m_extraSource; }

private:
    int m_valueSource = -1;
    int m_flagSource = -1;
    int m_errorSource = -1;
    int m_extraSource = -1;
};

#endif
