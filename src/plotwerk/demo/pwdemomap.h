#ifndef PWDEMOMAP_H
#define PWDEMOMAP_H

#include "plotwerk.h"

// Draws the map page for one projection (0..6) into the memory bitmap and
// the open PostScript file; coastFile may be empty.
void drawMapPage(PWFILE ps, int projection, const char *coastFile);

#endif
