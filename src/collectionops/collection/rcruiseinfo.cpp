#include "rcruiseinfo.h"

#include "collectionformats.h"
#include "rcollection.h"
#include "rcollectioninventory.h"

RCruiseInfo::RCruiseInfo(RCollectionInventory *inventory)
    : HUXCruiseInfo(inventory), m_inventory(inventory)
{
}

RCruiseInfo::~RCruiseInfo() = default;

QString RCruiseInfo::availabilityText() const
{
    const RCollection *c = m_inventory ? m_inventory->collection() : nullptr;
    if (c && describeCollectionFormat(c->formatCode()).has(CollectionFormat::ExternalStrings))
        return QStringLiteral("unavailable");
    return HUXCruiseInfo::availabilityText();
}

bool RCruiseInfo::fillFromNetCdf(QString *)
{
    // The counts, positions and times come from the collection's netCDF
    // reader, which no back end keeps yet: the cruise cannot be filled.
    return false;
}
