#include "rdrvdvariable.h"

#include "huxcollection.h"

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

int RDrvdVariable::compute(HUXStation *, bool)
{
    return 0;
}

int RDrvdVariable::inputId(int i) const
{
    return i >= 0 && i < m_inputIds.size() ? m_inputIds.at(i) : -1;
}

void RDrvdVariable::setInputId(int i, int id)
{
    if (i < 0)
        return;
    if (i >= m_inputIds.size())
        m_inputIds.resize(i + 1);
    m_inputIds[i] = id;
}

int RDrvdVariable::addInputId(int id)
{
    const int at = m_inputIds.indexOf(id);
    if (at >= 0)
        return at;
    m_inputIds.append(id);
    return m_inputIds.size() - 1;
}

HUXVariable *RDrvdVariable::inputVariable(int i) const
{
    const int id = inputId(i);
    if (!m_collection || id < 0)
        return nullptr;
    return m_collection->variable(id);
}

bool RDrvdVariable::isSampleWise() const
{
    switch (m_kind) {
    case DRVDVART::DYNHEIGHT:
    case DRVDVART::BVFREQU:
    case DRVDVART::DERIVATIVE:
    case DRVDVART::INTEGRAL:
    case DRVDVART::DERIVATIVE2:
    case DRVDVART::TEOS_TURNERANGLE:
    case DRVDVART::TEOS_STABILITYRATIO:
        return false;
    default:
        return true;
    }
}
