/*
 * Passes four static formatEntry() descriptions to registerCollectionFormat(); the CF5 one carries
 * functions that identify files and make back ends, so building it opens no collection.
 */
#include "allformats.h"

#include "collectionformats.h"
#include "pcf5collection.h"
#include "pcf6collection.h"
#include "pgencollection.h"
#include "pnetcdfcollection.h"

void registerAllCollectionFormats()
{
    registerCollectionFormat(PGenCollection::formatEntry());
    registerCollectionFormat(PCF5Collection::formatEntry());
    registerCollectionFormat(PCF6Collection::formatEntry());
    registerCollectionFormat(PNetCdfCollection::formatEntry());
}
