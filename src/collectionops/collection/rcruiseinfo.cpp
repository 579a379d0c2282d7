#include "rcruiseinfo.h"

#include "collectionformats.h"
#include "missingvalues.h"
#include "pcruiseinfo.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rnetcdfsource.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdint>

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

bool RCruiseInfo::fillFromNetCdf(QString *label)
{
    RCollection *c = m_inventory ? m_inventory->collection() : nullptr;
    RNetCdfSource *source = c ? c->netCdfReader() : nullptr;
    if (!source)
        return false;
    const int n = c->stationCount();
    PCruiseInfo *r = record();
    r->initAllStations(n, 0);
    int64_t samples = 0;
    for (int i = 0; i < n; ++i) {
        int count = 0;
        double lon = HUX::MissingValue, lat = HUX::MissingValue, dayTime = HUX::MissingValue;
        if (!source->stationSummary(i, &count, &lon, &lat, &dayTime))
            return false;
        r->setStation(i, count, lon, lat, dayTime);
        samples += std::max(count, 0);
        if (!HUX::isMissing(dayTime) && std::isfinite(dayTime) && std::fabs(dayTime) < 2.0e9) {
            const int32_t day = static_cast<int32_t>(std::trunc(dayTime));
            r->firstDate = std::min(r->firstDate, day);
            r->lastDate = std::max(r->lastDate, day);
        }
    }
    // Every variable of a netCDF-backed collection counts as given at every
    // sample: the file tells no more without reading all values.
    const int32_t total = static_cast<int32_t>(std::min<int64_t>(samples, INT32_MAX));
    r->sampleCount = total;
    r->varCounts.fill(total);
    if (label)
        *label = QFileInfo(c->path()).fileName();
    return true;
}
