#ifndef RDRVDVARIABLE_H
#define RDRVDVARIABLE_H

#include "drvdvartypes.h"
#include "huxvariable.h"

// A variable whose values are computed per station rather than stored. For
// now it carries its kind only; the computation comes with the formula
// library.
class RDrvdVariable : public HUXVariable
{
public:
    RDrvdVariable(const QString &label, const QString &units, int significantDigits, int kind);
    RDrvdVariable(const RDrvdVariable &other) = default;

    HUXVariable *clone() const override;
    bool isDerived() const override;

    int kind() const { return m_kind; }

private:
    int m_kind;
};

#endif
