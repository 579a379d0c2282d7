#ifndef RCRUISEINFO_H
#define RCRUISEINFO_H

#include "huxcruiseinfo.h"

#include <QString>

class RCollectionInventory;

// A cruise record of the application's inventory. The one cruise of a
// netCDF-backed collection is filled from the collection's netCDF reader
// and has no availability text.
class RCruiseInfo : public HUXCruiseInfo
{
public:
    explicit RCruiseInfo(RCollectionInventory *inventory);
    ~RCruiseInfo() override;

    QString availabilityText() const override;

    // Fills the record from the netCDF reader and gives the cruise label
    // (the file's name); false when the collection has no reader.
    bool fillFromNetCdf(QString *label);

    RCollectionInventory *inventory() const { return m_inventory; }

private:
    RCollectionInventory *m_inventory;
};

#endif
