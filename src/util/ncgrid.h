#ifndef NCGRID_H
#define NCGRID_H

// Regular longitude/latitude grid files (bathymetry and topography with the
// variables "lon", "lat" and "Height"), the valid range, packing and unit
// conversion of values read from a file, and strings out of character arrays.

#include "ncvarinfo.h"

#include <QString>
#include <QStringList>
#include <cstddef>

struct NcLonLatGrid
{
    int ncid = -1;
    // 0 while open and complete; the status of nc_open when opening failed;
    // -1 when not open (a later step failed and the file was closed again).
    int status = -1;
    int lonDimId = -1, latDimId = -1;
    int lonVarId = -1, latVarId = -1, heightVarId = -1;
    int lonType = 0, latType = 0, heightType = 0;
    size_t lonCount = 0, latCount = 0;
    double lonFirst = 0, lonLast = 0, lonSpan = 0, lonInverseSpan = 0;
    double latFirst = 0, latLast = 0, latSpan = 0, latInverseSpan = 0;
    double scaleFactor = 1.0;
    double addOffset = 0.0;
};

NcLonLatGrid &initLonLatGrid(NcLonLatGrid &grid);
// The netCDF status of the first failing step; 0 when the grid is open.
// NC_ENOTNC without opening for a classic file whose header is damaged.
int openLonLatGrid(NcLonLatGrid &grid, const QString &path);
void closeLonLatGrid(NcLonLatGrid &grid);
// The grid value at the node at or below the position; 1e10 outside the grid,
// for a missing value or a grid that is not open.
double ncGridValue(NcLonLatGrid &grid, double lon, double lat);
// The value from the first file of the list that opens; -1e10 when none does.
double gridValueFromFiles(const QStringList &files, double lon, double lat);
// The value of the first listed grid that opens and holds the position;
// 1e10 when no grid has a value there, -1e10 when none opens. Only readable
// local files are opened: a URL (which netCDF would fetch over the network)
// or a name that is not a local file counts as a grid that does not open.
double gridHeightAt(const QStringList &files, double lon, double lat);
// True for a path that names a readable local file and not a remote source.
bool isLocalGridFile(const QString &path);

// Applies valid range, scale, offset and unit conversion in place; the
// number of values that are valid afterwards.
int applyValidRangeAndScale(const NcVarInfo &info, int n, double *values);

// String index of a character array of strings of length L, trimmed, in the
// output buffer of at least L + 1 bytes; none without data or for L < 1.
char *fixedLengthString(const char *data, int length, int index, char *out);

#endif
