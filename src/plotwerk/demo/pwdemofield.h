#ifndef PWDEMOFIELD_H
#define PWDEMOFIELD_H

#include "plotwerk.h"

// Draws the field page (a shaded and contoured analytic field) into the
// memory bitmap and the PostScript file (either may be missing). With a
// range (x1, x2, y1, y2 in field units) the viewport shows that part of the
// field, framed with labelled axes.
void drawFieldPage(PWFILE ps, const float *range = nullptr);

// Paints the bitmap white outside the viewport of the current user system:
// what a zoomed drawing spilled there goes before frames and labels come.
void clearOutsideViewport();

#endif
