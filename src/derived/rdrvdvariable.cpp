#include "rdrvdvariable.h"

RDrvdVariable::RDrvdVariable(const QString &label, const QString &units, int significantDigits, int kind)
    : HUXVariable(label, units, significantDigits, 0, HUXVariable::DERIVED, HUXVariable::DOUBLE, 8),
      m_kind(kind)
{
}

HUXVariable *RDrvdVariable::clone() const
{
    return new RDrvdVariable(*this);
}

bool RDrvdVariable::isDerived() const
{
    return true;
}
