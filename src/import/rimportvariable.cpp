/*
 * Adds four source indices to an ordinary variable and carries them through copying and clone().
 * The constructors other than the copy constructor leave them at -1, so setSourceColumns() has to
 * follow before they say anything about the file.
 */
#include "rimportvariable.h"

RImportVariable::RImportVariable(const QString &label, const QString &units,
                                 int significantDigits, int varType, int valueType,
                                 int byteLength, int qfSetId, const QString &comment)
    : HUXVariable(label, units, significantDigits, qfSetId, varType, valueType, byteLength)
{
    setComment(comment);
}

// The base takes qfSetId last here but fourth in the constructor above; both are plain ints, so a
// swapped order would still compile.
RImportVariable::RImportVariable(const QString &labelAndUnits, int significantDigits,
                                 int varType, int valueType, int byteLength, int qfSetId,
                                 const QString &comment)
    : HUXVariable(labelAndUnits, significantDigits, varType, valueType, byteLength, qfSetId)
{
    setComment(comment);
}

RImportVariable::RImportVariable(const HUXVariable &variable) : HUXVariable(variable) {}

// Each index must be listed here: one left out would fall back to -1 in every copy, clone()
// included.
RImportVariable::RImportVariable(const RImportVariable &other)
    : HUXVariable(other),
      m_valueSource(other.m_valueSource),
      m_flagSource(other.m_flagSource),
      m_errorSource(other.m_errorSource),
      m_extraSource(other.m_extraSource)
{
}

RImportVariable::~RImportVariable() = default;

RImportVariable *RImportVariable::clone() const
{
    return new RImportVariable(*this);
}

void RImportVariable::setSourceColumns(int valueSource, int flagSource, int errorSource,
                                       int extraSource)
{
    m_valueSource = valueSource;
    m_flagSource = flagSource;
    m_errorSource = errorSource;
    m_extraSource = extraSource;
}
