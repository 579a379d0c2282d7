#include "ncgrid.h"

#include "ncclassicextent.h"
#include "ncguardedopen.h"
#include "ncreading.h"
#include "textutils.h"

#include <QFile>
#include <QFileInfo>
#include <netcdf.h>
#include <cmath>
#include <cstring>

namespace {

constexpr double Missing = -1e10;
constexpr double NoValue = 1e10;

// The node index of a position along one axis: truncated toward zero, so
// that less than one cell beyond an end node still maps to it; -1 outside.
long nodeIndex(double position, double first, double inverseSpan, size_t count)
{
    const double d = (position - first) * inverseSpan * (static_cast<double>(count) - 1.0);
    if (!(d > -1.0 && d < static_cast<double>(count)))
        return -1;
    return static_cast<long>(d);
}

double gridValue(const NcLonLatGrid &grid, double lon, double lat)
{
    if (grid.status != 0)
        return NoValue;
    double x = lon;
    if (x > grid.lonLast)
        x -= 360.0;
    else if (x < grid.lonFirst)
        x += 360.0;
    const long i = nodeIndex(x, grid.lonFirst, grid.lonInverseSpan, grid.lonCount);
    const long j = nodeIndex(lat, grid.latFirst, grid.latInverseSpan, grid.latCount);
    if (i < 0 || j < 0)
        return NoValue;
    const size_t index[2] = {static_cast<size_t>(j), static_cast<size_t>(i)};
    const double v = ncReadValue(grid.ncid, grid.heightVarId, grid.heightType, index);
    if (v == Missing)
        return NoValue;
    return v * grid.scaleFactor + grid.addOffset;
}

// First and last value of a coordinate variable.
int coordinateEnds(int ncid, int varid, size_t count, double *first, double *last)
{
    if (count == 0)
        return NC_EINVALCOORDS;
    size_t index = 0;
    int status = nc_get_var1_double(ncid, varid, &index, first);
    if (status != NC_NOERR)
        return status;
    index = count - 1;
    return nc_get_var1_double(ncid, varid, &index, last);
}

} // namespace

NcLonLatGrid &initLonLatGrid(NcLonLatGrid &grid)
{
    grid.status = -1;
    return grid;
}

void closeLonLatGrid(NcLonLatGrid &grid)
{
    if (grid.status == 0) {
        nc_close(grid.ncid);
        grid.status = -1;
    }
}

int openLonLatGrid(NcLonLatGrid &grid, const QString &path)
{
    closeLonLatGrid(grid);
    grid = NcLonLatGrid();
    // A damaged classic header can make the netCDF library divide by zero
    // or allocate for a bogus count while it opens the file: such a file is
    // refused before the library sees it.
    if (!ncClassicHeaderSafe(path)) {
        grid.status = NC_ENOTNC;
        return NC_ENOTNC;
    }
    int status = ncOpenGuarded(path, &grid.ncid);
    grid.status = status;
    if (status != NC_NOERR)
        return status;

    const int ncid = grid.ncid;
    auto step = [&](int result) {
        status = result;
        return result == NC_NOERR;
    };
    nc_type lonType = NC_NAT, latType = NC_NAT, heightType = NC_NAT;
    const bool ok = step(nc_inq_dimid(ncid, "lon", &grid.lonDimId))
        && step(nc_inq_dimlen(ncid, grid.lonDimId, &grid.lonCount))
        && step(nc_inq_dimid(ncid, "lat", &grid.latDimId))
        && step(nc_inq_dimlen(ncid, grid.latDimId, &grid.latCount))
        && step(nc_inq_varid(ncid, "lon", &grid.lonVarId))
        && step(nc_inq_vartype(ncid, grid.lonVarId, &lonType))
        && step(coordinateEnds(ncid, grid.lonVarId, grid.lonCount, &grid.lonFirst, &grid.lonLast))
        && step(nc_inq_varid(ncid, "lat", &grid.latVarId))
        && step(nc_inq_vartype(ncid, grid.latVarId, &latType))
        && step(coordinateEnds(ncid, grid.latVarId, grid.latCount, &grid.latFirst, &grid.latLast))
        && step(nc_inq_varid(ncid, "Height", &grid.heightVarId))
        && step(nc_inq_vartype(ncid, grid.heightVarId, &heightType));
    if (!ok) {
        nc_close(ncid);
        grid.status = -1;
        return status;
    }
    grid.lonType = lonType;
    grid.latType = latType;
    grid.heightType = heightType;
    const double scale = ncAttributeValue(ncid, grid.heightVarId, "scale_factor");
    const double offset = ncAttributeValue(ncid, grid.heightVarId, "add_offset");
    grid.scaleFactor = scale == Missing ? 1.0 : scale;
    grid.addOffset = offset == Missing ? 0.0 : offset;
    grid.lonSpan = grid.lonLast - grid.lonFirst;
    grid.lonInverseSpan = 1.0 / grid.lonSpan;
    grid.latSpan = grid.latLast - grid.latFirst;
    grid.latInverseSpan = 1.0 / grid.latSpan;
    grid.status = 0;
    return 0;
}

double ncGridValue(NcLonLatGrid &grid, double lon, double lat)
{
    return gridValue(grid, lon, lat);
}

double gridValueFromFiles(const QStringList &files, double lon, double lat)
{
    NcLonLatGrid grid;
    initLonLatGrid(grid);
    for (const QString &file : files) {
        if (!file.isEmpty() && openLonLatGrid(grid, file) == 0)
            break;
    }
    if (grid.status != 0)
        return Missing;
    const double value = gridValue(grid, lon, lat);
    closeLonLatGrid(grid);
    return value;
}

bool isLocalGridFile(const QString &path)
{
    // netCDF takes "scheme://...", a leading "[key=value]" and a "#mode=..."
    // fragment as a remote or special source.
    if (path.isEmpty() || path.contains(QLatin1String("://")) || path.startsWith(QLatin1Char('['))
        || path.contains(QLatin1Char('#')))
        return false;
    const QFileInfo info(path);
    return info.isFile() && info.isReadable();
}

double gridHeightAt(const QStringList &files, double lon, double lat)
{
    bool opened = false;
    for (const QString &file : files) {
        if (!isLocalGridFile(file))
            continue;
        NcLonLatGrid grid;
        initLonLatGrid(grid);
        if (openLonLatGrid(grid, QFileInfo(file).absoluteFilePath()) != 0)
            continue;
        opened = true;
        const double value = gridValue(grid, lon, lat);
        closeLonLatGrid(grid);
        if (value != NoValue)
            return value;
    }
    return opened ? NoValue : Missing;
}

int applyValidRangeAndScale(const NcVarInfo &info, int n, double *values)
{
    if (!values)
        return 0;
    int valid = 0;
    for (int k = 0; k < n; ++k) {
        double &v = values[k];
        if ((info.validMin != Missing && v < info.validMin) || (info.validMax != Missing && v > info.validMax))
            v = Missing;
        if (v == Missing)
            continue;
        v = v * info.scaleFactor + info.addOffset;
        if (v == Missing)
            continue;
        v = v * info.conversionFactor + info.conversionOffset;
        ++valid;
    }
    return valid;
}

char *fixedLengthString(const char *data, int length, int index, char *out)
{
    if (!data || !out || length < 1 || index < 0)
        return nullptr;
    std::memcpy(out, data + static_cast<size_t>(length) * static_cast<size_t>(index), static_cast<size_t>(length));
    out[length] = 0;
    return trimCString(out);
}
