// Station selection against a plain loop, in one run, over one collection of
// 100,000 stations (CF6, made once per run in the run's temporary folder):
//
//   StationFilter/DomainAndPeriod  the station map's road: the activity
//       flags, the cruise-level preselection, then RStationFilter::test for
//       every station on the inventory's packed positions, days and times;
//       against a plain loop over the same inventory arrays that compares
//       the same rectangle and period inline. Both count the stations they
//       select, and the counts must agree.
//
// "ratio" is filter seconds over plain seconds (1 is as fast as plain; the
// aim is at most 3). Each figure is the median of 15 passes. The figure of
// RStationFilter::acceptsStation, which reads every station's header, is
// reported beside them as header_ms.

#include "benchcollection.h"
#include "benchstations.h"

#include "calendar.h"
#include "huxcollectioninventory.h"
#include "pcollection.h"
#include "pcollectioninventory.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rprojectorinterface.h"
#include "rstationfilter.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int Stations = 100000;
constexpr int Passes = 15;

// The map's projector as far as the selection asks: a 0..360 range.
class WorldProjector : public RProjectorInterface
{
public:
    int axisType(int) const override { return GeographicMap; }
    void getRange(double *x0, double *x1, double *y0, double *y1) const override
    {
        *x0 = 0;
        *x1 = 360;
        *y0 = -90;
        *y1 = 90;
    }
    bool isInside(double x, double y, double tolerance) const override
    {
        return x >= -tolerance && x <= 360 + tolerance && y >= -90 - tolerance && y <= 90 + tolerance;
    }
    bool project(double &, double &) const override { return true; }
    bool unproject(double &, double &) const override { return true; }
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The selected rectangle and period.
// Off the 0.1-degree grid of the positions, so that float and packed
// positions fall on the same side.
constexpr double LonMin = 30.05, LonMax = 200.05, LatMin = -40.05, LatMax = 60.05;

struct Arrays
{
    const uint32_t *lons;
    const int32_t *lats;
    const int *days;
    const quint16 *times;
    const int *cruiseIds;
    const QVector<QBitArray> *availability;
};

int filterPass(RStationFilter &f, RCollectionInventory *inventory, const Arrays &a)
{
    f.updateActivityFlags();
    f.preselectCruises(inventory, true, false);
    const QByteArray *flags = RStationFilter::cruiseFilterFlags(inventory);
    const char *cruiseFlags = flags ? flags->constData() : nullptr;
    int selected = 0;
    for (int i = 0; i < Stations; ++i) {
        if (a.lons[i] == PCollectionInventory::UnknownLongitude || a.lats[i] == PCollectionInventory::UnknownLatitude)
            continue;
        const quint8 flag = cruiseFlags ? static_cast<quint8>(cruiseFlags[a.cruiseIds[i]]) : 1;
        if (f.test(i, a.lons[i] * 1e-7, a.lats[i] * 1e-7, a.days[i], static_cast<qint16>(a.times[i]),
                   a.availability, &flag))
            ++selected;
    }
    return selected;
}

int plainPass(const Arrays &a, double start, double end)
{
    int selected = 0;
    for (int i = 0; i < Stations; ++i) {
        if (a.lons[i] == PCollectionInventory::UnknownLongitude || a.lats[i] == PCollectionInventory::UnknownLatitude)
            continue;
        const double lon = a.lons[i] * 1e-7;
        const double lat = a.lats[i] * 1e-7;
        if (lon < LonMin || lon > LonMax || lat < LatMin || lat > LatMax)
            continue;
        if (a.days[i] == PCollectionInventory::UnknownDay)
            continue;
        const double t = a.days[i] + (a.times[i] == PCollectionInventory::UnknownTime ? 0.0 : a.times[i] / 14400.0);
        if (t >= start && t <= end)
            ++selected;
    }
    return selected;
}

void BM_StationFilterDomainAndPeriod(benchmark::State &state)
{
    QTemporaryDir dir(bench::benchFolderTemplate(QStringLiteral("tidescope-filter-bench")));
    QString error;
    const std::unique_ptr<RCollection> made = bench::positionCollection(dir.path(), Stations, &error);
    if (!made) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    RCollection &collection = *made;
    RCollectionInventory *inventory = collection.inventory();
    PCollectionInventory *record = inventory->record();
    const Arrays a{record->longitudes, record->latitudes, inventory->stationDays(),
                   inventory->stationTimesOfDay(), inventory->stationCruiseIds(),
                   inventory->availabilityBits()};

    WorldProjector projector;
    RStationFilter f(&collection, &projector);
    f.setDomain(LonMin, LonMax, LatMin, LatMax);
    f.setPeriod(2005, 1, 1, 0, 0, 2014, 12, 31, 23, 59);
    const double start = absoluteDay(2005, 1, 1);
    const double end = absoluteDay(2014, 12, 31) + (23 * 3600 + 59 * 60 + 59.9999) / 86400.0;

    double filterSeconds = 0, plainSeconds = 0, headerSeconds = 0;
    int filterCount = 0, plainCount = 0;
    for (auto _ : state) {
        std::vector<double> ft, pt;
        for (int pass = 0; pass < Passes; ++pass) {
            QElapsedTimer timer;
            timer.start();
            filterCount = filterPass(f, inventory, a);
            ft.push_back(timer.nsecsElapsed() / 1e9);
            timer.restart();
            plainCount = plainPass(a, start, end);
            pt.push_back(timer.nsecsElapsed() / 1e9);
        }
        benchmark::DoNotOptimize(filterCount);
        benchmark::DoNotOptimize(plainCount);
        filterSeconds = median(ft);
        plainSeconds = median(pt);
        state.SetIterationTime(filterSeconds);

        QElapsedTimer timer;
        timer.start();
        int headerCount = 0;
        for (int i = 0; i < Stations; ++i)
            headerCount += f.acceptsStation(i, true, nullptr);
        headerSeconds = timer.nsecsElapsed() / 1e9;
        if (headerCount != plainCount) {
            state.SkipWithError("acceptsStation selects other stations than the plain loop");
            return;
        }
    }
    if (filterCount != plainCount || plainCount == 0) {
        state.SkipWithError("the filter and the plain loop select different stations");
        return;
    }
    const double ratio = plainSeconds > 0 ? filterSeconds / plainSeconds : 0.0;
    state.counters["selected"] = filterCount;
    state.counters["filter_ms"] = filterSeconds * 1e3;
    state.counters["plain_ms"] = plainSeconds * 1e3;
    state.counters["ratio"] = ratio;
    state.counters["header_ms"] = headerSeconds * 1e3;
    std::printf("StationFilter/DomainAndPeriod: %d of %d stations; filter %.3f ms, plain loop %.3f ms, "
                "ratio %.2f (aim at most 3: %s); with header reads %.1f ms\n",
                filterCount, Stations, filterSeconds * 1e3, plainSeconds * 1e3, ratio,
                ratio <= 3.0 ? "met" : "MISSED", headerSeconds * 1e3);
}

} // namespace

BENCHMARK(BM_StationFilterDomainAndPeriod)
    ->Name("StationFilter/DomainAndPeriod")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
