#ifndef DRVDTEOS10KINDS_H
#define DRVDTEOS10KINDS_H

// The kinds that compute seawater properties after TEOS-10 sample by sample
// (TEOS_ABSSAL to TEOS_SPICINESS2, without the Turner angle and the
// stability ratio, which need the whole profile). Their auxiliary object is
// an RTeos10 formula object; the kinds that convert between Practical and
// Absolute Salinity read the Absolute Salinity atlas and compute nothing
// while it cannot be loaded.

// Adds the computations of these kinds to the kind table.
void registerTeos10Kinds();

#endif
