#include "ncexport.h"

#include "platform.h"
#include "valuetype.h"

#include <netcdf.h>

int ncTypeForValueType(int valueType)
{
    switch (valueType) {
    case HUXValueTypes::FLOAT:
        return NC_FLOAT;
    case HUXValueTypes::DOUBLE:
        return NC_DOUBLE;
    case HUXValueTypes::BYTE:
        return NC_UBYTE;
    case HUXValueTypes::SHORT:
        return NC_SHORT;
    case HUXValueTypes::UNSIGNED_SHORT:
        return NC_USHORT;
    case HUXValueTypes::UNSIGNED_INTEGER:
        return NC_UINT;
    case HUXValueTypes::SIGNED_BYTE:
        return NC_BYTE;
    case HUXValueTypes::TEXT:
    case HUXValueTypes::INDEXED_TEXT:
        return NC_CHAR;
    default:
        return NC_INT;
    }
}

int putTextAttribute(int ncid, int varid, const QString &name, const QString &value)
{
    const QByteArray encodedName = Platform::toLocal8Bit(name);
    const QByteArray encodedValue = Platform::toLocal8Bit(value);
    return nc_put_att_text(ncid, varid, encodedName.constData(), static_cast<size_t>(encodedValue.size()),
                           encodedValue.constData());
}
