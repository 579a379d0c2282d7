#include "rdatawindow.h"

#include "huxerror.h"
#include "huxvariable.h"
#include "rcollection.h"
#include "rdatawindowview.h"
#include "risostationlist.h"
#include "rprogress.h"
#include "rsection.h"
#include "rstation.h"

#include <QPoint>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr int LoadingTask = 23;

// The loaded values of an estimator and a data buffer, swapped out of the
// window while a load runs so that a cancelled load can hand them back.
struct LoadedValues
{
    REstimator estimator;
    RWindowDataBuffer buffers;
    double dataRange[6] = {-1e10, 1e10, -1e10, 1e10, -1e10, 1e10};
};

void swapData(REstimator &a, REstimator &b)
{
    std::swap(a.xTitle, b.xTitle);
    std::swap(a.yTitle, b.yTitle);
    std::swap(a.title, b.title);
    std::swap(a.xDigits, b.xDigits);
    std::swap(a.yDigits, b.yDigits);
    std::swap(a.valueDigits, b.valueDigits);
    std::swap(a.capacity, b.capacity);
    std::swap(a.count, b.count);
    std::swap(a.x, b.x);
    std::swap(a.y, b.y);
    std::swap(a.value, b.value);
    std::swap(a.xError, b.xError);
    std::swap(a.yError, b.yError);
    std::swap(a.valueError, b.valueError);
    std::swap(a.arrowU, b.arrowU);
    std::swap(a.arrowV, b.arrowV);
    std::swap(a.use, b.use);
    std::swap(a.u, b.u);
    std::swap(a.v, b.v);
}

void swapBuffers(RWindowDataBuffer &a, RWindowDataBuffer &b)
{
    a.x.swap(b.x);
    a.y.swap(b.y);
    a.sampleIndex.swap(b.sampleIndex);
    a.stationIndex.swap(b.stationIndex);
    a.firstPoint.swap(b.firstPoint);
}

QVector<int> listedStations(const RDataWindowView *view)
{
    QVector<int> ids;
    const RIsoStationList *list = view ? view->mapStationList() : nullptr;
    if (!list)
        return ids;
    const int n = list->stationCount();
    ids.reserve(n);
    for (int k = 0; k < n; ++k)
        ids.append(list->stationAt(k));
    return ids;
}

// The values of a variable at the station copied out, as the station's
// next look-up may reuse its buffers; empty when the station has none.
std::vector<double> copyValues(const double *values, int n)
{
    if (!values || n < 1)
        return {};
    return std::vector<double>(values, values + n);
}

const double *dataOf(const std::vector<double> &v)
{
    return v.empty() ? nullptr : v.data();
}

} // namespace

QVector<int> RDataWindow::stationList() const
{
    switch (windowScope) {
    case STATION:
        return view ? view->pickedStations() : QVector<int>();
    case SECTION: {
        RSection *section = view ? view->section() : nullptr;
        if (!section || !section->isComputed())
            return {};
        return section->stationIds(listedStations(view));
    }
    default:
        return listedStations(view);
    }
}

int RDataWindow::expectedValueCount() const
{
    if (windowScope == SURFACE)
        return listedStations(view).size();
    if (windowScope == SECTION) {
        RSection *section = view ? view->section() : nullptr;
        return section && section->isComputed() ? section->sampleCount() : 0;
    }
    if (!collection)
        return 0;
    // The headers carry each station's sample count; nothing else is read.
    HUXStation header(collection, 100);
    long long n = 0;
    for (int id : stationList()) {
        if (id >= 0 && header.readHeader(id) == HUX::NoErr)
            n += std::max(0, header.sampleCount());
    }
    return static_cast<int>(std::min<long long>(n, REstimator::MaxCapacity + 1LL));
}

int RDataWindow::loadStation(RStation *station, int sampleCount, int listPosition,
                             int stationIndex, int *valueCount, HUXVariable *x, HUXVariable *y,
                             HUXVariable *z, HUXVariable *arrowX, HUXVariable *arrowY)
{
    if (!station || !valueCount)
        return 0;
    const int n = std::min(sampleCount, station->sampleCount());
    auto values = [&](HUXVariable *var) {
        return copyValues(var ? station->varValues(var, true) : nullptr, n);
    };
    // Errors come from the variable's error variable, else from the error
    // values stored with its samples.
    auto errors = [&](HUXVariable *var) {
        if (!var)
            return std::vector<double>();
        const int index = var->errorVariableIndex();
        HUXVariable *errorVar = index != -1 && collection ? collection->variable(index) : nullptr;
        if (errorVar)
            return values(errorVar);
        return copyValues(station->errorValues(var), n);
    };
    const std::vector<double> zs = values(z), xs = values(x), ys = values(y);
    const std::vector<double> us = values(arrowX), vs = values(arrowY);
    const std::vector<double> xe = errors(x), ye = errors(y), ze = errors(z);
    StationValues v;
    v.sampleCount = n;
    v.x = dataOf(xs);
    v.y = dataOf(ys);
    v.z = dataOf(zs);
    v.xError = dataOf(xe);
    v.yError = dataOf(ye);
    v.zError = dataOf(ze);
    v.arrowX = dataOf(us);
    v.arrowY = dataOf(vs);
    return addStationValues(listPosition, stationIndex, valueCount, v);
}

int RDataWindow::loadData()
{
    if (!collection)
        return 0;
    HUXVariable *vars[3] = {nullptr, nullptr, nullptr};
    for (int a = 0; a < 3; ++a) {
        if (axisVariable[a].kind == 1)
            vars[a] = collection->variable(axisVariable[a].id);
    }
    const QVector<int> stations = stationList();
    const QVector<int> listed = listedStations(view);

    // The values loaded so far stay aside until this load has finished.
    LoadedValues previous;
    swapData(previous.estimator, estimator);
    swapBuffers(previous.buffers, buffers);
    std::copy(dataRange, dataRange + 6, previous.dataRange);
    auto restorePrevious = [&]() {
        estimator.clear();
        swapData(previous.estimator, estimator);
        swapBuffers(previous.buffers, buffers);
        std::copy(previous.dataRange, previous.dataRange + 6, dataRange);
    };

    const int n = expectedValueCount();
    if (n < 1 || windowScope == SURFACE) {
        startDataLoad(0, 0, false, false, false, false);
        return 0;
    }

    bool wantErrors[3] = {false, false, false};
    {
        std::vector<int> ids(stations.begin(), stations.end());
        const QBitArray withErrors =
            collection->varsWithErrorValues(ids.data(), static_cast<int>(ids.size()));
        for (int a = 0; a < 3; ++a) {
            HUXVariable *var = vars[a];
            if (!var)
                continue;
            const int index = var->id();
            wantErrors[a] = var->errorVariableIndex() != -1 ||
                            (index >= 0 && index < withErrors.size() && withErrors.testBit(index));
        }
    }
    const bool arrows = plotMode == Arrows;
    if (!startDataLoad(n, stations.size(), wantErrors[0], wantErrors[1], wantErrors[2],
                       arrows)) {
        HUX::failCode(0, QStringLiteral("Out of memory!\n\nFailed to load %1 data values. "
                                        "Window will remain blank.")
                             .arg(n));
        return 0;
    }
    HUXVariable *arrowX = arrowXVarId >= 0 ? collection->variable(arrowXVarId) : nullptr;
    HUXVariable *arrowY = arrowYVarId >= 0 ? collection->variable(arrowYVarId) : nullptr;

    RStation station(collection, 10000);
    station.setSampleFilter(sampleFilter);
    const int count = stations.size();
    int depth = -1;
    if (progress && count > 2000)
        depth = progress->begin(LoadingTask, count / 1000);
    bool cancelled = false;
    int valueCount = 0;
    for (int k = 0; k < count; ++k) {
        if (depth >= 0 && k % 1000 == 0) {
            // The tracker's answer is true for a cancel.
            if (progress->step(true) || progress->isAborted()) {
                cancelled = true;
                break;
            }
        }
        int id = stations[k];
        int stationIndex = k;
        if (windowScope == STATION) {
            stationIndex = listed.indexOf(id);
        } else if (windowScope == SECTION) {
            RSection *section = view->section();
            stationIndex = section->stationPositions().value(k, -1);
            id = stationIndex >= 0 && stationIndex < listed.size() ? listed[stationIndex] : -1;
        }
        if (id < 0 || station.readData(id) != HUX::NoErr) {
            // Nothing of the station, but its group starts where it would.
            StationValues none;
            addStationValues(k, stationIndex, &valueCount, none);
            continue;
        }
        loadStation(&station, station.sampleCount(), k, stationIndex, &valueCount, vars[0],
                    vars[1], vars[2], arrowX, arrowY);
    }
    if (depth >= 0)
        progress->end(depth);
    if (cancelled) {
        restorePrevious();
        return 0;
    }
    setDataCount(valueCount, count);
    return valueCount;
}

void RDataWindow::selectSampleAt(const QPoint &point, bool several)
{
    int v = buffers.nearest(point.x(), point.y());
    if (v < 0 || !view)
        return;
    if (several) {
        QVector<int> matching;
        for (int i = 0; i < buffers.x.size(); ++i) {
            if (buffers.x[i] == buffers.x[v] && buffers.y[i] == buffers.y[v])
                matching.append(i);
        }
        if (matching.size() > 1) {
            const int choice = view->chooseMatchingSample(matching);
            if (choice < 0 || choice >= matching.size())
                return;
            v = matching[choice];
        }
    }
    if (v >= buffers.sampleIndex.size())
        return;
    const int stationIndex = buffers.stationIdOfPoint(v);
    const QVector<int> listed = listedStations(view);
    const int id = stationIndex >= 0 && stationIndex < listed.size() ? listed[stationIndex] : -1;
    view->setCurrentSelection(id, buffers.sampleIndex[v], false);
}
