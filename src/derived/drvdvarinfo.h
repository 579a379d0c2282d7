#ifndef DRVDVARINFO_H
#define DRVDVARINFO_H

#include "missingvalues.h"

#include <QString>
#include <QVector>

// One entry of the derived-variable catalogue: what a new variable of the
// kind starts with and which inputs it gathers. The inputs come in this
// order: pressure (when needsPressure), temperature (needsTemperature),
// salinity (needsSalinity), then the input of keyRole (when set); kind-
// specific inputs follow.
struct DrvdVarInfo
{
    QString label;             // with the label formatting codes ("~$", "~_", ...)
    QString units;             // empty when taken from the inputs or none
    int inputCount = 0;
    int significantDigits = 0;
    int needsPressure = 0;     // pressure key variable (role 0), else depth (role 1)
    int needsTemperature = 0;  // role 2 (role 3 for INSITUTEMP)
    int needsSalinity = 0;     // role 4
    int auxFlag = 0;           // carried and copied; nothing depends on it
    double auxValue1 = 0.0;    // carried and copied; nothing depends on it
    double auxValue2 = 0.0;    // carried and copied; nothing depends on it
    int kind = -1;             // -1 in the empty entry
    int keyRole = HUX::MissingInt;

    bool isEmpty() const { return kind == -1; }
    // A kind with a pressure input leads its integer parameters with the
    // vertical flag: 1 when that input holds pressure (dbar), 0 when it
    // holds depth (m), which the kind converts first.
    void prependVerticalFlag(bool pressureInput, QVector<int> *intParams) const
    {
        if (needsPressure)
            intParams->prepend(pressureInput ? 1 : 0);
    }
};

#endif
