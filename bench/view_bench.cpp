// The view's one pass over the stations for its scatter windows against
// each window reading the stations on its own, in one run, over a CF6
// collection of 20,000 stations of 30 samples of four variables made once
// per run in a temporary folder below TIDESCOPE_BENCH_DIR:
//
//   View/SeparateLoads  the baseline: four scatter windows, each loading its
//       values with RDataWindow::loadData (four passes over the stations);
//   View/JointLoad  the same four windows loaded by RView::loadScatterWindows
//       (one pass, each station read once); both must load the same values.
//
// "ratio" is separate seconds over joint seconds (4 would be the whole
// saving of three passes). Each figure is the median of five passes.

#include "benchcollection.h"
#include "benchgui.h"
#include "benchtiming.h"

#include "huxerror.h"
#include "missingvalues.h"
#include "pcollection.h"
#include "rcollection.h"
#include "rgeographicmap.h"
#include "rmapwindow.h"
#include "rview.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int Stations = 20000;
constexpr int Passes = 5;

struct Figures
{
    double separate = 0, joint = 0;
    qint64 separateValues = -1, jointValues = -1;
};
Figures figures;

void viewLoads(benchmark::State &state, bool joint)
{
    QString error;
    const std::unique_ptr<QGuiApplication> app = bench::guiApplication(&error);
    if (!error.isEmpty()) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    QTemporaryDir dir(bench::benchFolderTemplate(QStringLiteral("tidescope-view")));
    bench::Shape shape;
    shape.stations = Stations;
    shape.samples = 30;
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
    view.paintWindows(0); // lists the stations
    const int pairs[4][2] = {{1, 0}, {2, 0}, {3, 0}, {1, 2}};
    for (int k = 0; k < 4; ++k)
        view.addDataWindow(nullptr, RDataWindow::SCATTER, 5, 14 + k % 2 * 6, 5, 1 + k / 2 * 6,
                           pairs[k][0], false, pairs[k][1], false, HUX::MissingInt, false);
    const QList<int> ids{1, 2, 3, 4};

    std::vector<double> seconds;
    qint64 values = 0;
    for (auto _ : state) {
        for (RDataWindow *w : view.dataWindows())
            w->markForRedraw(0);
        QElapsedTimer timer;
        timer.start();
        if (joint) {
            view.loadScatterWindows(ids);
        } else {
            for (RDataWindow *w : view.dataWindows())
                w->loadData();
        }
        const double s = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(s);
        seconds.push_back(s);
        values = 0;
        for (RDataWindow *w : view.dataWindows())
            values += w->estimator.count;
    }
    if (joint) {
        figures.joint = bench::median(seconds);
        figures.jointValues = values;
    } else {
        figures.separate = bench::median(seconds);
        figures.separateValues = values;
    }
    state.counters["values"] = double(values);
    if (figures.separate > 0 && figures.joint > 0) {
        std::printf("\nView scatter loading: separate %.3f s, joint %.3f s, ratio %.2f; values "
                    "%lld / %lld %s\n",
                    figures.separate, figures.joint, figures.separate / figures.joint,
                    static_cast<long long>(figures.separateValues),
                    static_cast<long long>(figures.jointValues),
                    figures.separateValues == figures.jointValues ? "(same)" : "(DIFFER)");
    }
}

BENCHMARK_CAPTURE(viewLoads, SeparateLoads, false)
    ->Name("View/SeparateLoads")->Iterations(Passes)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(viewLoads, JointLoad, true)
    ->Name("View/JointLoad")->Iterations(Passes)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
