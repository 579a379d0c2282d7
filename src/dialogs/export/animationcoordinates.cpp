#include "animationcoordinates.h"

#include "rcollection.h"
#include "rnetcdfsource.h"

#include <algorithm>

namespace AnimationCoordinates {

namespace {

// The netCDF variable behind a collection variable; -1 when there is none
// (derived variables, constant or missing data variables).
int netCdfVariable(RNetCdfSource *source, int variableId)
{
    if (variableId < 0)
        return -1;
    const int k = source->mappedVariable(variableId);
    return k == RNetCdfSource::NoVariable || k < 0 ? -1 : k;
}

} // namespace

bool framesOf(const RCollection *collection, int variableId, int ofVariableId, Frames *out)
{
    RNetCdfSource *source = collection ? collection->netCdfReader() : nullptr;
    if (!source || !out)
        return false;
    const int k = netCdfVariable(source, variableId);
    const int of = ofVariableId == -1 ? -1 : netCdfVariable(source, ofVariableId);
    if (k < 0 || (ofVariableId != -1 && of < 0))
        return false;
    RNetCdfSource::CoordinateSubset subset;
    if (!source->coordinateSubset(k, of, &subset) || subset.values.isEmpty())
        return false;

    // The subset's indices may name more values than the file holds: the
    // values are read only inside the array, and a stride below 1 counts
    // as 1 so that the indices move on.
    const int64_t n = subset.values.size();
    const int64_t first = subset.first;
    if (first < 0 || first >= n)
        return false;
    const int64_t stride = std::max<int64_t>(subset.stride, 1);
    const int64_t last = std::min<int64_t>(subset.last, n - 1);
    const int64_t next = std::clamp<int64_t>(std::min(first + stride, last), 0, n - 1);
    out->start = subset.values[first];
    out->step = subset.values[next] - out->start;
    out->count = first > last ? 0 : static_cast<int>(std::min<int64_t>((last - first) / stride + 1, 99999));
    return true;
}

} // namespace AnimationCoordinates
