#include "rdatawindow.h"

// The isosurface depth mask of a data window on a map: the sea floor above
// the isosurface, from the map package's bathymetry layer at the surface's
// depth. Drawn once the map package knows its bathymetry layers.

void RDataWindow::drawSurfaceDepthMask(QPainter *, RPostScriptWriter *, int) {}
