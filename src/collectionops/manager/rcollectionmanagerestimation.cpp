// Gathering the samples of the listed stations as the data points of a
// three-dimensional estimation.

#include "rcollectionmanager.h"

#include "missingvalues.h"
#include "rcollection.h"
#include "rcollectionmanagerhost.h"
#include "restimationpointset.h"
#include "rlistedstations.h"
#include "rprogress.h"
#include "rprojectorinterface.h"
#include "rstation.h"

#include <algorithm>

namespace {

constexpr int EstimationTask = 15;
constexpr int StationsPerStep = 500;

} // namespace

int RCollectionManager::gatherEstimationSamples(REstimationPointSet &points,
                                                const RListedStations *stations,
                                                const RProjectorInterface *projector, int zVariable,
                                                int valueVariable)
{
    RCollection *c = m_collection.get();
    const HUXVariable *zVar = c ? c->variable(zVariable) : nullptr;
    const HUXVariable *valueVar = c ? c->variable(valueVariable) : nullptr;
    if (!zVar || !valueVar || !stations)
        return 0;

    double xMin = 1e10, xMax = -1e10, yMin = 1e10, yMax = -1e10, zMin = 1e10, zMax = -1e10;
    const int n = stations->count();
    RProgress *progress = m_progress;
    const int depth = progress && n > StationsPerStep ? progress->begin(EstimationTask, n / StationsPerStep) : 0;

    const int capacity = points.capacity();
    int count = 0;
    int dropped = 0;
    bool aborted = false;
    RStation station(c, RCollection::WorkingStationCapacity);
    for (int k = 0; k < n; ++k) {
        if (depth && k > 0 && k % StationsPerStep == 0 && progress->step(true)) {
            aborted = true;
            break;
        }
        const int index = stations->stationIndex(k);
        if (index < 0 || station.readData(index) != HUX::NoErr)
            continue;
        const double *z = station.varValues(zVar, false);
        const double *values = station.varValues(valueVar, false);
        double x = station.longitude(projector);
        double y = station.latitude();
        if (HUX::isMissing(x) || HUX::isMissing(y) || (projector && !projector->project(x, y)))
            continue;
        xMin = std::min(xMin, x);
        xMax = std::max(xMax, x);
        yMin = std::min(yMin, y);
        yMax = std::max(yMax, y);
        if (!z || !values)
            continue;
        for (int s = 0; s < station.sampleCount(); ++s) {
            if (HUX::isMissing(z[s]) || HUX::isMissing(values[s]))
                continue;
            if (count >= capacity) {
                ++dropped;
                continue;
            }
            const size_t i = static_cast<size_t>(count++);
            points.x[i] = x;
            points.y[i] = y;
            points.z[i] = z[s];
            points.value[i] = values[s];
            points.factor1[i] = 1.0;
            points.factor2[i] = 1.0;
            points.used[i] = 1;
            zMin = std::min(zMin, z[s]);
            zMax = std::max(zMax, z[s]);
        }
    }
    if (depth)
        progress->end(depth);
    if (aborted)
        count = 0;
    // Samples beyond the point set's room are lost to the estimation: say so.
    if (dropped > 0)
        m_host->addSessionLogLine(RCollectionManagerHost::LogInfo,
                                  QStringLiteral("3D point estimation: %1 samples dropped beyond the "
                                                 "capacity of %2 points")
                                      .arg(dropped)
                                      .arg(capacity));
    points.count = points.usedCount = count;
    const double bounds[6] = {xMin, xMax, yMin, yMax, zMax, zMin};
    std::copy(std::begin(bounds), std::end(bounds), std::begin(points.bounds));
    return count;
}
