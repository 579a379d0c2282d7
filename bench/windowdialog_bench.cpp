// Opening and cancelling the data window properties dialog on a window of
// 1,000,000 points, next to copying that window's point arrays alone, in
// one run, over a CF6 collection of 20,000 stations of 50 samples made once
// per run in a temporary folder below TIDESCOPE_BENCH_DIR:
//
//   WindowDialog/CopyPointArrays  the baseline: the window's x, y and z
//       arrays copied into new arrays;
//   WindowDialog/OpenCancel  DlgWinProperties built over the window, shown,
//       and cancelled; the window must neither reload nor re-grid (its
//       reload flag stays clear and its point count stays).
//
// "ratio" is dialog seconds over copy seconds (the aim is at most 3). Each
// figure is the median of five passes.

#include "benchcollection.h"
#include "benchgui.h"
#include "benchtiming.h"

#include "dlgwinproperties.h"
#include "huxerror.h"
#include "pcollection.h"
#include "rcollection.h"
#include "rgeographicmap.h"
#include "rmapwindow.h"
#include "rview.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int Stations = 20000;
constexpr int Samples = 50;
constexpr int Passes = 5;

struct Figures
{
    double copy = 0, dialog = 0;
    int points = 0;
    bool reloaded = false;
};
Figures figures;

void windowDialog(benchmark::State &state, bool dialog)
{
    QString error;
    const std::unique_ptr<QApplication> app = bench::widgetApplication(&error);
    if (!error.isEmpty()) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    QTemporaryDir dir(bench::benchFolderTemplate(QStringLiteral("tidescope-windowdialog")));
    bench::Shape shape;
    shape.stations = Stations;
    shape.samples = Samples;
    shape.variables = 4;
    const std::unique_ptr<RCollection> opened =
        bench::writtenCollection(dir.filePath(QStringLiteral("c")), shape, &error);
    if (!opened) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    RCollection &collection = *opened;
    RView view(nullptr, &collection);
    view.onCanvasSizeChanged(1200, 900);
    view.createMapWindow(new RGeographicMap(-180, 180, -90, 90), 12, 1, 8, 1);
    view.paintWindows(0);
    RDataWindow *w = view.addDataWindow(nullptr, RDataWindow::SCATTER, 10, 14, 8, 1, 1, false, 0,
                                        true, 2, false);
    // Drawn once, as a window on the screen is.
    view.updateView(-1, true);
    const int n = w->estimator.count;

    std::vector<double> seconds;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (dialog) {
            int page = 0;
            DlgWinProperties::Setup setup;
            DlgWinProperties d(nullptr, &view, 0, &page, setup);
            d.show();
            QCoreApplication::processEvents();
            d.reject();
        } else {
            std::unique_ptr<double[]> x(new double[n]), y(new double[n]), z(new double[n]);
            std::memcpy(x.get(), w->estimator.x.get(), sizeof(double) * n);
            std::memcpy(y.get(), w->estimator.y.get(), sizeof(double) * n);
            std::memcpy(z.get(), w->estimator.value.get(), sizeof(double) * n);
            benchmark::DoNotOptimize(z[n / 2]);
        }
        const double s = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(s);
        seconds.push_back(s);
    }
    figures.points = n;
    if (dialog) {
        figures.dialog = bench::median(seconds);
        figures.reloaded = w->needsLayer(0) || w->estimator.count != n;
    } else {
        figures.copy = bench::median(seconds);
    }
    state.counters["points"] = double(n);
    if (figures.copy > 0 && figures.dialog > 0) {
        std::printf("\nWindow dialog on %d points: copy %.4f s, open and cancel %.4f s, ratio "
                    "%.2f%s\n",
                    figures.points, figures.copy, figures.dialog, figures.dialog / figures.copy,
                    figures.reloaded ? " (the window was RELOADED)" : "");
    }
}

BENCHMARK_CAPTURE(windowDialog, CopyPointArrays, false)
    ->Name("WindowDialog/CopyPointArrays")->Iterations(Passes)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(windowDialog, OpenCancel, true)
    ->Name("WindowDialog/OpenCancel")->Iterations(Passes)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
