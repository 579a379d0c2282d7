#include "rdatawindow.h"

// The map parts of a data window's drawing: the layer groups, the map frame
// and the depth mask of isosurfaces.

void RDataWindow::drawWindowMapLayerGroup(QPainter *, RPostScriptWriter *, int, bool) {}

void RDataWindow::drawWindowMapFrame(QPainter *painter, RPostScriptWriter *writer)
{
    drawFrameOutline(painter, writer, axisColor, sizeClass());
}

void RDataWindow::drawSurfaceDepthMask(QPainter *, RPostScriptWriter *, int) {}
