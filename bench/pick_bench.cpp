// Picking the station nearest a click, against a plain loop, in one run:
//
//   Pick/NearestStation  RStationPointList::nearest over 100,000 stations
//       drawn on a 1920 x 1080 map (16-bit device positions, the last drawn
//       wins a tie, nothing 5000 pixels or more away), then the station id
//       of the entry; against a plain loop over the same positions held as
//       QPoint (32-bit) with the same rule. Both answer 1000 clicks, partly
//       off the map, and must pick the same entries.
//
// "ratio" is list seconds over plain seconds; the aim is under 1 ms per
// search. Each figure is the median of 15 passes.

#include "rstationpointlist.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QPoint>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr int Stations = 100000;
constexpr int Clicks = 1000;
constexpr int Passes = 15;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int plainNearest(const std::vector<QPoint> &points, int x, int y)
{
    int best = 100000000;
    int found = -1;
    for (int i = int(points.size()) - 1; i >= 0; --i) {
        const int dx = std::abs(points[i].x() - x);
        const int dy = std::abs(points[i].y() - y);
        if (dx >= 5000 || dy >= 5000)
            continue;
        const int score = dx * dx + dy * dy;
        if (score < best) {
            best = score;
            found = i;
        }
    }
    return found;
}

void BM_PickNearestStation(benchmark::State &state)
{
    std::mt19937 random(17122026);
    std::uniform_real_distribution<double> px(0, 1920), py(0, 1080);
    RStationPointList list(Stations);
    std::vector<QPoint> plain;
    plain.reserve(Stations);
    for (int i = 0; i < Stations; ++i) {
        const double x = px(random), y = py(random);
        if (!list.append(x, y, 2 * i)) {
            state.SkipWithError("the station list refused a station");
            return;
        }
        plain.emplace_back(list.x.last(), list.y.last());
    }
    std::uniform_int_distribution<int> cx(-200, 2120), cy(-200, 1280);
    std::vector<QPoint> clicks;
    for (int k = 0; k < Clicks; ++k)
        clicks.emplace_back(cx(random), cy(random));

    double listSeconds = 0, plainSeconds = 0;
    long long listSum = 0, plainSum = 0;
    for (auto _ : state) {
        std::vector<double> lt, pt;
        for (int pass = 0; pass < Passes; ++pass) {
            listSum = plainSum = 0;
            QElapsedTimer timer;
            timer.start();
            for (const QPoint &c : clicks)
                listSum += list.stationId(list.nearest(c.x(), c.y()));
            lt.push_back(timer.nsecsElapsed() / 1e9);
            timer.restart();
            for (const QPoint &c : clicks) {
                const int i = plainNearest(plain, c.x(), c.y());
                plainSum += i < 0 ? -1 : 2 * i;
            }
            pt.push_back(timer.nsecsElapsed() / 1e9);
        }
        benchmark::DoNotOptimize(listSum);
        benchmark::DoNotOptimize(plainSum);
        listSeconds = median(lt);
        plainSeconds = median(pt);
        state.SetIterationTime(listSeconds);
    }
    if (listSum != plainSum) {
        state.SkipWithError("the list and the plain loop pick different stations");
        return;
    }
    const double listMs = listSeconds * 1e3 / Clicks;
    const double plainMs = plainSeconds * 1e3 / Clicks;
    const double ratio = plainSeconds > 0 ? listSeconds / plainSeconds : 0.0;
    state.counters["search_ms"] = listMs;
    state.counters["plain_ms"] = plainMs;
    state.counters["ratio"] = ratio;
    std::printf("Pick/NearestStation: %d stations, %d clicks; list %.4f ms per search, plain loop "
                "%.4f ms, ratio %.2f (aim under 1 ms: %s)\n",
                Stations, Clicks, listMs, plainMs, ratio, listMs < 1.0 ? "met" : "MISSED");
}

} // namespace

BENCHMARK(BM_PickNearestStation)
    ->Name("Pick/NearestStation")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
