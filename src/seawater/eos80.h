#ifndef EOS80_H
#define EOS80_H

// The EOS-80 formulas and, beside them, the depth-pressure conversions of
// TEOS-10.

#include "eos80formulas.h"

// Depth and pressure through the TEOS-10 height of the GSW library.
double depthFromPressureTeos10(double p, double lat);
double pressureFromDepthTeos10(double depth, double lat);
double pressureFromFeetTeos10(double depthFeet, double lat);

#endif
