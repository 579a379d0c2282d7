/*
 * Fills the bathymetry contour that belongs to the z axis isosurface, either from one whole file
 * or from the map package's tiles. It returns without drawing unless the window has a geographic
 * map and the surface is defined on depth or pressure.
 */
#include "fileutils.h"
#include "rclipguard.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "rgeographicmap.h"
#include "risosurfacevar.h"
#include "rmappackage.h"
#include "rvarspec.h"

// The isosurface depth mask of a data window on a map: the sea floor above
// the isosurface, from the map package's bathymetry contour at the surface's
// depth.

void RDataWindow::drawSurfaceDepthMask(QPainter *painter, RPostScriptWriter *writer, int color)
{
    const RIsoSurfaceVar *z = hasAxisVar(2) ? axisIsoSurface(2) : nullptr;
    const RGeographicMap *map = geographicMap();
    if (!z || !map || !collection)
        return;
    const double value = z->surfaceValue();
    if (value == 0.0 || value == -1e10 || value == 1e10)
        return;
    const int surfaceVar = z->surfaceVarId();
    // The range test comes first, so the collection is asked only about ids from 0 up to below
    // LongitudeId.
    if (surfaceVar < 0 || surfaceVar >= RVarSpec::LongitudeId
        || !(collection->isDepthVariable(surfaceVar) || collection->isPressureVariable(surfaceVar)))
        return;
    const QString file = map->bathymetryContourFile(value, 1e10);
    const RMapPackage *package = map->package();
    if (file.isEmpty() || !package)
        return;
    const QList<int> tiles = package->tilesForMap(map);

    // Created after the last early return, so clipping is set up only when drawing may follow.
    RClipGuard guard(this, painter, true);
    setFillColor(painter, writer, color, true);
    setLineAttributes(painter, writer, color, -1, 0);
    if (package->fileType() == RMapPackage::WholeFiles) {
        drawCdtFile(painter, writer, file, true);
    } else if (package->fileType() == RMapPackage::Tiles && !tiles.isEmpty()) {
        QString folder, base, suffix;
        splitFilePath(file, folder, base, suffix);
        // The tile name comes from the contour file's base name: base 500 gives b500.csp.
        drawCspTiles(painter, writer, tiles, map->packageFolder(),
                     QStringLiteral("b") + base + QStringLiteral(".csp"), color, -1.0, 1, 0);
    }
}
