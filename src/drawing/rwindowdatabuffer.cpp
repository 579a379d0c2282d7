#include "rwindowdatabuffer.h"

#include "huxerror.h"

#include <algorithm>
#include <new>

RWindowDataBuffer::RWindowDataBuffer(RDataWindow *owner, int points, int groups) : owner(owner)
{
    reserve(points, groups);
}

bool RWindowDataBuffer::checkSizes(int points, int groups)
{
    if (points < 0 || groups < 0 || points > MaxPoints || groups > MaxGroups) {
        HUX::failCode(0, QStringLiteral("value buffers of %1 values and %2 stations are beyond "
                                        "the limits of %3 and %4")
                             .arg(points)
                             .arg(groups)
                             .arg(MaxPoints)
                             .arg(MaxGroups));
        return false;
    }
    return true;
}

bool RWindowDataBuffer::reserve(int points, int groups)
{
    if (!checkSizes(points, groups))
        return false;
    try {
        x.reserve(points);
        y.reserve(points);
        sampleIndex.reserve(points);
        stationIndex.reserve(groups);
        firstPoint.reserve(groups);
    } catch (const std::bad_alloc &) {
        // Capacity already raised on some vectors does no harm: the sizes
        // are unchanged.
        HUX::failCode(0, QStringLiteral("no memory for the value buffers of %1 values")
                             .arg(points));
        return false;
    }
    return true;
}

bool RWindowDataBuffer::resize(int points, int groups)
{
    if (!reserve(points, groups))
        return false;
    // With the capacity in place the resizes below do not allocate.
    x.resize(points);
    y.resize(points);
    sampleIndex.resize(points);
    // New entries are value-initialised, so new groups start at 0.
    stationIndex.resize(groups);
    firstPoint.resize(groups);
    return true;
}

void RWindowDataBuffer::squeeze()
{
    x.squeeze();
    y.squeeze();
    sampleIndex.squeeze();
    stationIndex.squeeze();
    firstPoint.squeeze();
}

int RWindowDataBuffer::pointCount(int group) const
{
    const int groups = firstPoint.size();
    if (group < 0 || group >= groups || firstPoint[group] == -1)
        return 0;
    int end = sampleIndex.size();
    for (int g = group + 1; g < groups; ++g) {
        if (firstPoint[g] != -1) {
            end = firstPoint[g];
            break;
        }
    }
    // A later group that was never recorded still starts at 0; a count
    // below 0 would send its readers backwards.
    return std::max(0, end - firstPoint[group]);
}

int RWindowDataBuffer::stationIdOfPoint(int index) const
{
    for (int g = firstPoint.size() - 1; g >= 0; --g) {
        const int first = firstPoint[g];
        if (first != -1 && first <= index)
            return stationIndex[g];
    }
    return -1;
}
