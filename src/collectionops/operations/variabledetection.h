#ifndef VARIABLEDETECTION_H
#define VARIABLEDETECTION_H

// The rules by which a collection recognises its pressure, depth and time
// variables from their labels and units, and the import types of the
// collection template names of command files. The collection combines them
// with its remembered key-variable associations.

#include <QString>

namespace variabledetection {

// Time kinds: -1 none, 1 chronological Julian date, 2 years, 3 day of year,
// 4 day of month, 6 days, 7 hours, 8 minutes, 9 seconds, 10 milliseconds
// since a reference. timeText is the label, or "time" for the primary
// variable of a time series. Every test ignores case.
int timeKindOf(const QString &timeText, const QString &label, const QString &units);

bool isPressureLabel(const QString &label, const QString &units);
bool isDepthLabel(const QString &label, const QString &units);

// "ARGOPROFILES" 2, "GTSPP" 9 ...; -1 for any other text (case-sensitive).
int importTypeOfName(const QString &name);

} // namespace variabledetection

#endif
