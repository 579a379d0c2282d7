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
#include <vector>

namespace {

// Stations asked of a netCDF source at once for the inventory.
constexpr int SummaryRun = 4096;

} // namespace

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
    // The source tells the stations a run at a time.
    const int run = std::min(n, SummaryRun);
    std::vector<int> counts(static_cast<size_t>(std::max(run, 0)));
    std::vector<double> lons(counts.size()), lats(counts.size()), dayTimes(counts.size());
    for (int first = 0; first < n; first += run) {
        const int m = std::min(run, n - first);
        std::fill_n(counts.begin(), m, 0);
        std::fill_n(lons.begin(), m, HUX::MissingValue);
        std::fill_n(lats.begin(), m, HUX::MissingValue);
        std::fill_n(dayTimes.begin(), m, HUX::MissingValue);
        if (source->stationSummaries(first, m, counts.data(), lons.data(), lats.data(), dayTimes.data()) < m)
            return false;
        for (int j = 0; j < m; ++j) {
            const int count = counts[static_cast<size_t>(j)];
            const double dayTime = dayTimes[static_cast<size_t>(j)];
            r->setStation(first + j, count, lons[static_cast<size_t>(j)], lats[static_cast<size_t>(j)], dayTime);
            samples += std::max(count, 0);
            if (!HUX::isMissing(dayTime) && std::isfinite(dayTime) && std::fabs(dayTime) < 2.0e9) {
                const int32_t day = static_cast<int32_t>(std::trunc(dayTime));
                r->firstDate = std::min(r->firstDate, day);
                r->lastDate = std::max(r->lastDate, day);
            }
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
