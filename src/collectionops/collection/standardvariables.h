#ifndef STANDARDVARIABLES_H
#define STANDARDVARIABLES_H

#include <QList>

class HUXVariable;

// Import types: 0 template file, 1 manual, 2 Argo profile, 3 Argo profile with
// intermediate variables, 4 Argo trajectory, 5 depth-based Argo-style
// profile, 6 GOCD, 7 GOSUD, 8 GOSUD netCDF, 9 GTSPP, 10 Medatlas profile,
// 11 Medatlas time series, 12 NODC SD2, 13 WOCE ADCP, 14 WOCE current meter,
// 15 WOCE sea level, 16 WOCE subsurface float, 17 WOCE surface velocity,
// 18 WHP bottle, 19 WHP CTD, 20 World Ocean Database. Every other value
// counts as a type without a list of its own.

// The data variables a new collection of the import type gets and that the
// readers of those formats offer for association, in their fixed order: new
// BASIC variables with id -1 that the caller owns. Type 0 gives an empty
// list, a type without a list of its own the three default variables.
QList<HUXVariable *> standardDataVariables(int importType);

#endif
