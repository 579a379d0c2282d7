#ifndef DRVDTIMEKINDS_H
#define DRVDTIMEKINDS_H

#include <QVector>

// The kinds that turn station metadata or a time variable into plottable
// numbers: the station's date and time, the same quantities sample by sample
// from a time variable, the station's position and identity, and numbers
// for text values.

// The value of a date kind (TIME, DAYOFYEAR, ... or their time-variable
// twins) for one date and time; every part is a double, -1e10 when missing.
// TIME reads its unit and reference date from intParams[1] to [4].
double derivedTimeValue(double year, double month, double day, double hour, double minute,
                        double second, int kind, const QVector<int> &intParams);

// Adds the computations of these kinds to the kind table.
void registerTimePositionKinds();

#endif
