#include "rcollectioninventory.h"

#include "rstationfilter.h"

// The cruise-level preselection belongs to the selection criteria; the
// inventory only offers it under its own name to the views.
void RCollectionInventory::applyStationFilter(RStationFilter *filter, bool domainCheck,
                                              bool requiredCheck)
{
    if (filter)
        filter->preselectCruises(this, domainCheck, requiredCheck);
}

QByteArray *RCollectionInventory::cruiseFilterFlags()
{
    return const_cast<QByteArray *>(RStationFilter::cruiseFilterFlags(this));
}

bool RCollectionInventory::isCruiseSelected(const QString &cruiseLabel) const
{
    return RStationFilter::isCruiseSelected(this, cruiseLabel);
}
