#include "rdatawindow.h"

#include "huxerror.h"
#include "huxvariable.h"
#include "rcollection.h"
#include "rdatawindowview.h"
#include "risosurface.h"
#include "risosurfacevar.h"
#include "rnetcdffilereader.h"
#include "rprojector.h"
#include "statistics.h"

#include <QPoint>

#include <algorithm>
#include <climits>
#include <new>
#include <vector>

namespace {

constexpr double Missing = -1e10;

bool isMissing(double v)
{
    return v == Missing;
}

float single(const double *source, int s)
{
    return static_cast<float>(source ? source[s] : Missing);
}

// Level by level into station-major order; the output is written only
// once the scratch array is there.
template <typename T>
int readMatrix(RCollection *collection, const HUXSampleFilter &filter, int n,
               const int *stationIds, HUXVariable *variable, T *out, int *levels)
{
    if (!variable || !out || !stationIds || n < 1 || !collection)
        return 0;
    auto *reader = dynamic_cast<RNetCdfFileReader *>(collection->netCdfReader());
    // Ragged arrays give every station levels of its own: no matrix.
    if (!reader || reader->raggedMode() != 0)
        return 0;
    int primary = -1, m = 0;
    double constant = Missing;
    reader->getPrimaryVariable(&primary, &m, &constant);
    if (m < 1)
        return 0;
    if (static_cast<long long>(m) * n > REstimator::MaxCapacity)
        return HUX::failCode(0, QStringLiteral("%1 levels of %2 stations exceed the limit of "
                                               "%3 values")
                                    .arg(m)
                                    .arg(n)
                                    .arg(REstimator::MaxCapacity));
    std::vector<double> scratch;
    try {
        scratch.resize(static_cast<size_t>(n));
    } catch (const std::bad_alloc &) {
        return HUX::failCode(0, QStringLiteral("no memory to read %1 stations").arg(n));
    }
    if (levels)
        *levels = m;
    const int id = variable->id();
    const int fileVar = reader->varMap().value(id, static_cast<int>(0x80000002u));
    for (int s = 0; s < m; ++s) {
        reader->readFilteredLevelValues(fileVar, id, s, n, stationIds, scratch.data(), filter);
        for (int j = 0; j < n; ++j)
            out[static_cast<size_t>(j) * m + s] = static_cast<T>(scratch[static_cast<size_t>(j)]);
    }
    return m * n;
}

} // namespace

bool RDataWindow::startDataLoad(int n, int groups, bool xErrors, bool yErrors, bool valueErrors,
                                bool arrows)
{
    estimator.clear();
    buffers.resize(0, 0);
    buffers.squeeze();
    loadedRanges[0] = 1e10;
    loadedRanges[1] = -1e10;
    loadedRanges[2] = 1e10;
    loadedRanges[3] = -1e10;
    // A size the buffers refuse is a load that cannot be held; the
    // estimator is not asked for it.
    if (!buffers.resize(n, groups))
        return false;
    return estimator.allocateData(n, axisTitle(0), axisTitle(1), axisTitle(2), xErrors, yErrors,
                                  valueErrors, arrows);
}

int RDataWindow::addStationValues(int listPosition, int stationIndex, int *valueCount,
                                  const StationValues &values)
{
    if (!valueCount)
        return 0;
    const int first = *valueCount;
    // Room is what both the estimator and the buffers hold; neither may be
    // written past, whatever the caller counted.
    const int room = std::min(estimator.capacity, buffers.pointSize());
    if (listPosition < 0 || listPosition >= buffers.groupSize() || first < 0 || first > room) {
        HUX::failCode(0, QStringLiteral("station at list position %1 with %2 values loaded "
                                        "does not fit a load of %3 stations and %4 values")
                             .arg(listPosition)
                             .arg(first)
                             .arg(buffers.groupSize())
                             .arg(room));
        return 0;
    }
    // The group is recorded even when the station adds nothing, so that
    // its range is empty instead of claiming the values from index 0 on.
    buffers.stationIndex[listPosition] = stationIndex;
    buffers.firstPoint[listPosition] = first;
    if (!values.x || !values.y)
        return 0;

    // Linear axes keep data values as axis units: nothing to project.
    RProjector *transform = projector && !projector->isLinear() ? projector : nullptr;
    int i = first;
    for (int s = 0; s < values.sampleCount; ++s) {
        double xv = values.x[s];
        double yv = values.y[s];
        if (isMissing(xv) || isMissing(yv))
            continue;
        if (i >= room) {
            HUX::failCode(0, QStringLiteral("station at list position %1: values beyond the "
                                            "%2 of the load are left out")
                                 .arg(listPosition)
                                 .arg(room));
            break;
        }
        loadedRanges[0] = std::min(loadedRanges[0], xv);
        loadedRanges[1] = std::max(loadedRanges[1], xv);
        loadedRanges[2] = std::min(loadedRanges[2], yv);
        loadedRanges[3] = std::max(loadedRanges[3], yv);
        if (transform)
            transform->project(xv, yv);
        estimator.x[i] = xv;
        estimator.y[i] = yv;
        estimator.value[i] = values.z ? values.z[s] : Missing;
        if (estimator.xError)
            estimator.xError[i] = single(values.xError, s);
        if (estimator.yError)
            estimator.yError[i] = single(values.yError, s);
        if (estimator.valueError)
            estimator.valueError[i] = single(values.zError, s);
        if (estimator.arrowU)
            estimator.arrowU[i] = single(values.arrowX, s);
        if (estimator.arrowV)
            estimator.arrowV[i] = single(values.arrowY, s);
        estimator.use[i] = 1;
        buffers.sampleIndex[i] = s;
        ++i;
    }
    *valueCount = i;
    return i - first;
}

void RDataWindow::setDataCount(int n, int groups)
{
    // A count beyond the arrays would let every later reader past their
    // ends.
    const int count = std::max(0, std::min(n, estimator.capacity));
    if (count != n)
        HUX::failCode(0, QStringLiteral("a load of %1 values ends with %2 values held")
                             .arg(n)
                             .arg(count));
    estimator.count = count;
    buffers.resize(count, groups);
    buffers.squeeze();
    double lo = -1e10;
    double hi = 1e10;
    if (count > 0 && estimator.value && minMaxOfValues(count, estimator.value.get(), Missing,
                                                       &lo, &hi) == 0) {
        lo = -1e10;
        hi = 1e10;
    }
    loadedRanges[4] = lo;
    loadedRanges[5] = hi;
    clearRedrawFlags(0);
}

int RDataWindow::distanceToNearestPoint(const QPoint &point) const
{
    const int i = buffers.nearest(point.x(), point.y());
    if (i < 0)
        return INT_MAX;
    const int dx = buffers.x[i] - point.x();
    const int dy = buffers.y[i] - point.y();
    return dx * dx + dy * dy;
}

int RDataWindow::readNetCdfMatrix(int n, const int *stationIds, HUXVariable *variable, double *out,
                                  int *levels)
{
    return readMatrix(collection, sampleFilter, n, stationIds, variable, out, levels);
}

int RDataWindow::readNetCdfMatrix(int n, const int *stationIds, HUXVariable *variable, float *out,
                                  int *levels)
{
    return readMatrix(collection, sampleFilter, n, stationIds, variable, out, levels);
}
