#include "rdrvdcollectionservices.h"

namespace {

const RDrvdCollectionServices *&installed()
{
    static const RDrvdCollectionServices *services = nullptr;
    return services;
}

} // namespace

const RDrvdCollectionServices *RDrvdCollectionServices::instance()
{
    return installed();
}

void RDrvdCollectionServices::install(const RDrvdCollectionServices *services)
{
    installed() = services;
}
