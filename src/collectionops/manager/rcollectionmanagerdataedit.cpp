// What follows an accepted edit of a station in the data editors: the
// inventory and the views catch up with the stored station.

#include "rcollectionmanager.h"

#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rmanagedview.h"
#include "rstation.h"

void RCollectionManager::refreshAfterDataEdit(HUXStation *before, int stationIndex, int sampleIndex)
{
    RCollection *c = m_collection.get();
    if (!c || stationIndex < 0)
        return;
    RStation after(c, RCollection::WorkingStationCapacity);
    if (after.readData(stationIndex) == HUX::NoErr)
        if (RCollectionInventory *inventory = c->inventory()) {
            // Deleted or added values change the station's sample counts
            // and the variables it holds; a station stored anew elsewhere
            // is the store's to account for.
            if (before && before->stationIndex() == stationIndex)
                inventory->updateStationData(&after, stationIndex, before);
            inventory->updateStationMetadata(&after, stationIndex, before);
        }
    if (m_currentView)
        m_currentView->onStationEdited(&after, stationIndex,
                                       sampleIndex >= 0 ? sampleIndex : m_currentView->currentSample());
}

void RCollectionManager::refreshAfterMetaDataEdit(int stationIndex, HUXStation *before, bool cruiseRenamed)
{
    RCollection *c = m_collection.get();
    if (!c || stationIndex < 0)
        return;
    RStation after(c, RCollection::HeaderStationCapacity);
    if (after.readHeader(stationIndex) == HUX::NoErr)
        if (RCollectionInventory *inventory = c->inventory())
            inventory->updateStationMetadata(&after, stationIndex, before, cruiseRenamed);
    if (m_currentView)
        m_currentView->onMetadataEdited(stationIndex, &after);
}
