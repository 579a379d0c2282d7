#ifndef DRVDPROFILEKINDS_H
#define DRVDPROFILEKINDS_H

// The kinds that need a station's whole water column: dynamic height
// relative to a reference pressure, the Brunt-Vaisala frequency, potential
// vorticity from the stratification, and the Turner angle and density ratio.
// Their seawater properties are the TEOS-10 functions of the variable's
// formula object.

// Cycles per hour in one radian per second, 3600 / (2 pi).
constexpr double CyclesPerHourPerRadianPerSecond = 572.9577951308232;

// Adds the computations of these kinds to the kind table.
void registerProfileKinds();

#endif
