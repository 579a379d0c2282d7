#ifndef PWDEMOMAP_H
#define PWDEMOMAP_H

#include "plotwerk.h"

// Draws the map page for one projection (0..6) into the memory bitmap and
// the open PostScript file; coastFile may be empty. With a range (x1, x2,
// y1, y2 in the projection's plane) the map's viewport shows that part;
// depths (from, to in km) give the colour bar's range (0 to 6 without).
void drawMapPage(PWFILE ps, int projection, const char *coastFile, const float *range = nullptr,
                 const float *depths = nullptr);

#endif
