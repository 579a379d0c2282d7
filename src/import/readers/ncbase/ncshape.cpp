/*
 * Collects a variable's dimension names and lengths from netCDF as parallel lists, then describes
 * or multiplies them. The ok flag is set only after every query has succeeded, so a failure yields
 * an empty shape with ok false.
 */
#include "ncshape.h"

#include <netcdf.h>

#include <limits>
#include <vector>

QString NcShape::text() const
{
    QStringList parts;
    for (int i = 0; i < names.size(); ++i)
        parts << QStringLiteral("%1 = %2").arg(names.at(i)).arg(lengths.value(i));
    return QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// For (time = 1, z = 25), leaving out "time" gives 25; a name not present gives the full product.
quint64 NcShape::lengthBeside(const QString &name) const
{
    quint64 product = 1;
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i) == name)
            continue;
        if (__builtin_mul_overflow(product, lengths.value(i), &product))
            return std::numeric_limits<quint64>::max();
    }
    return product;
}

NcShape ncVariableShape(int ncid, int varid)
{
    NcShape shape;
    int count = 0;
    if (ncid < 0 || varid < 0 || nc_inq_varndims(ncid, varid, &count) != NC_NOERR || count < 0
        || count > NC_MAX_VAR_DIMS)
        return shape;
    // The extra element keeps the vector non-empty for a scalar.
    std::vector<int> dims(static_cast<size_t>(count) + 1);
    if (count > 0 && nc_inq_vardimid(ncid, varid, dims.data()) != NC_NOERR)
        return shape;
    for (int i = 0; i < count; ++i) {
        char name[NC_MAX_NAME + 1] = {};
        size_t length = 0;
        // Returning a fresh shape discards dimensions already appended.
        if (nc_inq_dim(ncid, dims[static_cast<size_t>(i)], name, &length) != NC_NOERR)
            return NcShape();
        shape.names << QString::fromUtf8(name);
        shape.lengths << static_cast<quint64>(length);
    }
    shape.ok = true;
    return shape;
}
