/*
 * Keeps no cruise selection: filters are ignored, the flags are null and no cruise is selected.
 */
#include "rcollectioninventory.h"

void RCollectionInventory::applyStationFilter(RStationFilter *, bool, bool) {}

QByteArray *RCollectionInventory::cruiseFilterFlags()
{
    return nullptr;
}

bool RCollectionInventory::isCruiseSelected(const QString &) const
{
    return false;
}
