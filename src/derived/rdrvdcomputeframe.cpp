#include "rdrvdcomputeframe.h"

#include "rdrvdvariable.h"

double RDrvdComputeFrame::input(int k, int i) const
{
    if (!hasInput(k) || i < 0 || i >= sampleCount)
        return HUX::MissingValue;
    return inputValues[k][i];
}

quint8 RDrvdComputeFrame::worstInputFlag(int i) const
{
    return RDrvdVariable::worstInputFlag(inputSchemes, inputFlags, i);
}

void RDrvdComputeFrame::setComputed(int i, double value)
{
    values[i] = value;
    flags[i] = worstInputFlag(i);
}

RRecordBuffer &RDrvdComputeFrame::workBuffer() const
{
    return variable->workBuffer();
}
