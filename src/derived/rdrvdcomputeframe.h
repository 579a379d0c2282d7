#ifndef RDRVDCOMPUTEFRAME_H
#define RDRVDCOMPUTEFRAME_H

#include "missingvalues.h"

#include <QVector>
#include <QtGlobal>

class HUXQualityFlagSet;
class HUXStation;
class HUXVariable;
class RDrvdVariable;
class RRecordBuffer;

// What one computation of a derived variable for one station works on: the
// gathered inputs (five parallel lists, one entry per input id, in the order
// of the input ids), the station's output arrays and the station values every
// kind may read. The computation of a kind reads it, writes values and flags
// of the samples it computes and returns how many it computed.
//
// Input k at sample i is inputValues[k][i]; an unset input id gives null
// entries. The error-value list stays aligned with the others (a null entry
// for an unset id), so inputErrors[k] always belongs to input k; it is
// filled for DATAERRORVAR only, the one kind that reads it.
struct RDrvdComputeFrame
{
    RDrvdVariable *variable = nullptr;
    HUXStation *station = nullptr;
    // The filter choice for inputs and output: the station's sample filter
    // applied (true) or not.
    bool filtered = true;
    int sampleCount = 0;

    QVector<HUXVariable *> inputVariables;
    QVector<const double *> inputValues;
    QVector<const double *> inputErrors;
    QVector<const quint8 *> inputFlags;
    QVector<HUXQualityFlagSet *> inputSchemes;
    // The collection's primary variable at the same samples, for the tests
    // of good coverage; null when it has none.
    const double *primaryValues = nullptr;

    // n values, all -1e10, and n flags, all '1', when the computation starts;
    // a sample the computation does not write keeps both.
    double *values = nullptr;
    quint8 *flags = nullptr;

    // intParams[0], the missing integer without integer parameters; for the
    // kinds with a pressure input 1 means input 0 holds pressure in dbar,
    // anything else depth in m.
    int verticalFlag = HUX::MissingInt;
    // The station position (meta roles 3 and 4), 0 when the station has none.
    double longitude = 0.0;
    double latitude = 0.0;

    int inputCount() const { return inputValues.size(); }
    // Input k at sample i; -1e10 for an input without values or out of range.
    double input(int k, int i) const;
    bool hasInput(int k) const { return k >= 0 && k < inputValues.size() && inputValues[k]; }
    // The worst generic flag of all inputs at sample i (127 when none has
    // flags), as the standard flag of a computed sample.
    quint8 worstInputFlag(int i) const;
    // Stores a computed sample: the value with the standard flag.
    void setComputed(int i, double value);
    // The variable's scratch records.
    RRecordBuffer &workBuffer() const;
};

#endif
