// Drawing the station map of 100,000 stations (CF6, made once per run in the
// run's temporary folder below TIDESCOPE_BENCH_DIR) over the global
// coastline package, on a 1920 x 1080 pixmap, in one run:
//
//   MapWindow/Redraw  the whole map window with the station listing: the
//       layers of the package (filled land, lakes, rivers, borders), the
//       station selection and the marks in chunks, the coastline over them,
//       the frame and graticule (full_ms); the same map drawn again from
//       the listed stations (quick_ms). Against two baselines in the same
//       run: the package's layers alone (layers_ms), and 100,000 plain
//       QPainter points on the same pixmap (points_ms).
//
// The package is the one scripts/make_coast_package.py builds into the build
// tree's coast/ folder (TIDESCOPE_COAST_DIR chooses another); the case is
// skipped without it. The aim is a full redraw under 0.5 s. Each figure is
// the median of 5 passes.

#include "benchcollection.h"
#include "benchgui.h"
#include "benchstations.h"

#include "pcollection.h"
#include "rcollection.h"
#include "rgeographicmap.h"
#include "rmappackageset.h"
#include "rmapwindow.h"
#include "rtextfont.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int Stations = 100000;
constexpr int Passes = 5;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QString coastFolder()
{
    const QByteArray chosen = qgetenv("TIDESCOPE_COAST_DIR");
    QString folder = chosen.isEmpty() ? QStringLiteral(TIDESCOPE_BINARY_DIR "/coast")
                                      : QString::fromLocal8Bit(chosen);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

template <typename F>
double timed(F &&f)
{
    QElapsedTimer timer;
    timer.start();
    f();
    return timer.nsecsElapsed() / 1e9;
}

void BM_MapWindowRedraw(benchmark::State &state)
{
    QString error;
    const std::unique_ptr<QGuiApplication> app = bench::guiApplication(&error);
    if (!error.isEmpty()) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    const QString coast = coastFolder();
    if (!QFileInfo(coast + QStringLiteral("Terrafine/Terrafine.settings")).isFile()) {
        state.SkipWithError("no coastline package; run scripts/make_coast_package.py");
        return;
    }
    QTemporaryDir dir(bench::benchFolderTemplate(QStringLiteral("tidescope-mapwindow-bench")));
    const std::unique_ptr<RCollection> made = bench::positionCollection(dir.path(), Stations, &error);
    if (!made) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    RCollection &collection = *made;

    RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
    RMapPackageSet set(coast, QString());
    RGeographicMap map(0, 360, -90, 90);
    map.setAutoLayerFlags(true, true, true, false, true, true);
    QPixmap pixmap(1920, 1080);
    RMapWindow window(nullptr, &collection, nullptr, &map, 44.0, 2.0, 22.0, 1.5, &pixmap);
    window.setMapPackageSet(&set);
    window.setResolutionName(QStringLiteral("Terrafine"));
    window.setBackgroundColor(7);
    window.setDomain(0, 360, -90, 90, false);

    // The plain baseline: the same number of points, spread over the map.
    std::mt19937 random(17122026);
    std::uniform_real_distribution<double> px(0, 1920), py(0, 1080);
    std::vector<QPointF> points;
    points.reserve(Stations);
    for (int i = 0; i < Stations; ++i)
        points.emplace_back(px(random), py(random));

    double fullSeconds = 0, quickSeconds = 0, layerSeconds = 0, pointSeconds = 0;
    int listed = 0;
    for (auto _ : state) {
        std::vector<double> full, quick, layers, plain;
        for (int pass = 0; pass < Passes; ++pass) {
            pixmap.fill(Qt::white);
            full.push_back(timed([&] {
                window.markForRedraw(0);
                QPainter painter(&pixmap);
                window.draw(&painter, nullptr);
            }));
            listed = window.stationPoints().count();
            pixmap.fill(Qt::white);
            quick.push_back(timed([&] {
                window.markForRedraw(1);
                QPainter painter(&pixmap);
                window.draw(&painter, nullptr);
            }));
            pixmap.fill(Qt::white);
            layers.push_back(timed([&] {
                QPainter painter(&pixmap);
                window.drawMapLayers(&painter, nullptr, false);
            }));
            pixmap.fill(Qt::white);
            plain.push_back(timed([&] {
                QPainter painter(&pixmap);
                painter.setPen(Qt::black);
                painter.drawPoints(points.data(), int(points.size()));
            }));
        }
        fullSeconds = median(full);
        quickSeconds = median(quick);
        layerSeconds = median(layers);
        pointSeconds = median(plain);
        state.SetIterationTime(fullSeconds);
    }
    // The writer's stations lie on a 0.1-degree grid from 90 S; nearly all
    // of them lie on the map.
    if (listed < Stations * 9 / 10) {
        state.SkipWithError("the map did not list the stations");
        return;
    }
    state.counters["listed"] = listed;
    state.counters["full_ms"] = fullSeconds * 1e3;
    state.counters["quick_ms"] = quickSeconds * 1e3;
    state.counters["layers_ms"] = layerSeconds * 1e3;
    state.counters["points_ms"] = pointSeconds * 1e3;
    std::printf("MapWindow/Redraw: %d stations listed; full redraw %.1f ms, from the listed "
                "stations %.1f ms; the package's layers alone %.1f ms, %d plain points %.1f ms "
                "(aim under 500 ms: %s)\n",
                listed, fullSeconds * 1e3, quickSeconds * 1e3, layerSeconds * 1e3, Stations,
                pointSeconds * 1e3, fullSeconds < 0.5 ? "met" : "MISSED");
}

} // namespace

BENCHMARK(BM_MapWindowRedraw)
    ->Name("MapWindow/Redraw")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
