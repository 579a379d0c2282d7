// Two dialogs over 100,000 stations (CF6, made once per case in the run's
// temporary folder below TIDESCOPE_BENCH_DIR), each against a baseline in
// the same run:
//
//   MapStatistics/Report  the map statistics dialog opened on a map that
//       lists every station: the longitude and latitude histograms, their
//       tile counts, the time and day-of-year histograms, the summary fields
//       and the report (report_ms). Against /usr/bin/python3 with numpy
//       loading the same longitudes, latitudes and decimal years from a CSV
//       file and computing the same figures: mean and std, histogram of
//       either axis, histogram2d, and the histograms of time and day of year
//       (numpy_ms, median of 5 passes in the interpreter). The aim is a
//       ratio of at most 1.
//
//   StationSearch/LastOfCruise  the station search by name finding the
//       last station of one cruise of 100,000 stations (find_ms), against a
//       bare loop of readHeader over the same stations (headers_ms). The
//       aim is a ratio of at most 1.2.
//
// "ratio" is ours over the baseline. Each figure of ours is the median of 5
// passes (of 11 for the search, whose passes alternate with the loop's).

#include "benchcollection.h"
#include "benchgui.h"

#include "dlgmapstatistics.h"
#include "dlgstatnameselect.h"
#include "huxcollectioninventory.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rgeographicmap.h"
#include "rmapwindow.h"
#include "rstation.h"
#include "rtextfont.h"

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int Stations = 100000;
constexpr int Passes = 5;
// The search's figures are short against the machine's noise: more passes.
constexpr int SearchPasses = 11;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <typename F>
double timed(F &&f)
{
    QElapsedTimer timer;
    timer.start();
    f();
    return timer.nsecsElapsed() / 1e9;
}

// Longitude, latitude and decimal year of the listed stations, one line
// each, as the inventory holds them.
bool writeCsv(const QString &path, RCollection &collection, const QVector<int> &ids)
{
    RCollectionInventory *inventory = collection.inventory();
    const int n = ids.size();
    std::vector<double> lon(n), lat(n);
    if (!inventory || !inventory->HUXCollectionInventory::stationLongitudes(lon.data(), n, ids.constData())
        || !inventory->HUXCollectionInventory::stationLatitudes(lat.data(), n, ids.constData()))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text;
    text.reserve(n * 40);
    for (int k = 0; k < n; ++k) {
        char line[96];
        const int length = std::snprintf(line, sizeof line, "%.6f,%.6f,%.6f\n", lon[k], lat[k],
                                         inventory->stationTime(ids[k]));
        text.append(line, length);
    }
    return file.write(text) == text.size();
}

// Seconds of numpy's load and statistics (median of 5); negative when
// python3 with numpy is not there.
double numpySeconds(const QString &csv)
{
    const QString script = QStringLiteral(R"(
import sys, time, numpy as np
runs = []
for _ in range(5):
    t0 = time.perf_counter()
    a = np.loadtxt(sys.argv[1], delimiter=',')
    x, y, t = a[:, 0], a[:, 1], a[:, 2]
    figures = [x.mean(), x.std(ddof=1), y.mean(), y.std(ddof=1)]
    hx = np.histogram(x, bins=50)
    hy = np.histogram(y, bins=50)
    hxy = np.histogram2d(x, y, bins=50)
    ht = np.histogram(t, bins=np.arange(np.floor(t.min()), np.ceil(t.max()) + 0.25, 0.25))
    doy = (t - np.floor(t)) * 366.0
    hd = np.histogram(doy, bins=np.arange(0.0, 366.0 + 26, 26))
    runs.append(time.perf_counter() - t0)
print(sorted(runs)[2], int(hxy[0].sum()))
)");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, csv});
    if (!python.waitForStarted(10000) || !python.waitForFinished(600000) || python.exitCode() != 0) {
        std::fprintf(stderr, "numpy reference failed: %s\n", python.readAllStandardError().constData());
        return -1.0;
    }
    return python.readAllStandardOutput().simplified().split(' ').value(0).toDouble();
}

void BM_MapStatisticsReport(benchmark::State &state)
{
    QString error;
    const std::unique_ptr<QApplication> app = bench::widgetApplication(&error);
    if (!error.isEmpty()) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    QTemporaryDir dir(bench::benchFolderTemplate(QStringLiteral("tidescope-mapstatistics-bench")));
    const std::unique_ptr<RCollection> made = bench::positionCollection(dir.path(), Stations, &error);
    if (!made) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    RCollection &collection = *made;
    RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
    RGeographicMap map(0, 360, -90, 90);
    QPixmap pixmap(1920, 1080);
    RMapWindow window(nullptr, &collection, nullptr, &map, 44.0, 2.0, 22.0, 1.5, &pixmap);
    window.setDomain(0, 360, -90, 90, false);
    {
        QPainter painter(&pixmap);
        window.markForRedraw(0);
        window.draw(&painter, nullptr);
    }
    const int listed = window.stationPoints().count();
    if (listed < Stations * 9 / 10) {
        state.SkipWithError("the map did not list the stations");
        return;
    }
    const QString csv = dir.filePath(QStringLiteral("stations.csv"));
    if (!writeCsv(csv, collection, window.stationPoints().stationIds)) {
        state.SkipWithError("cannot write the stations' CSV file");
        return;
    }

    double ours = 0;
    int reportLength = 0;
    for (auto _ : state) {
        std::vector<double> runs;
        for (int pass = 0; pass < Passes; ++pass) {
            window.clearStatistics();
            runs.push_back(timed([&] {
                DlgMapStatistics dialog(nullptr, &collection, &window);
                reportLength = dialog.report().size();
            }));
        }
        ours = median(runs);
        state.SetIterationTime(ours);
    }
    const double numpy = numpySeconds(csv);
    if (numpy <= 0) {
        state.SkipWithError("python3 with numpy is not there");
        return;
    }
    const double ratio = ours / numpy;
    state.counters["listed"] = listed;
    state.counters["report_ms"] = ours * 1e3;
    state.counters["numpy_ms"] = numpy * 1e3;
    state.counters["ratio"] = ratio;
    std::printf("MapStatistics/Report: %d stations listed, report of %d characters in %.1f ms; "
                "numpy load and statistics %.1f ms; ratio %.2f (aim at most 1: %s)\n",
                listed, reportLength, ours * 1e3, numpy * 1e3, ratio, ratio <= 1.0 ? "met" : "MISSED");
}

void BM_StationSearchLastOfCruise(benchmark::State &state)
{
    QString error;
    const std::unique_ptr<QApplication> app = bench::widgetApplication(&error);
    if (!error.isEmpty()) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    QTemporaryDir dir(bench::benchFolderTemplate(QStringLiteral("tidescope-stationsearch-bench")));
    bench::Shape shape;
    shape.stations = Stations;
    shape.samples = 1;
    shape.variables = 1;
    shape.stationsPerCruise = Stations;
    const std::unique_ptr<RCollection> made = bench::writtenCollection(dir.path(), shape, &error);
    if (!made) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    RCollection &collection = *made;
    collection.updateInventory(false, false);
    RStation *station = collection.workingStation();
    if (!collection.inventory() || !station) {
        state.SkipWithError("no inventory");
        return;
    }
    const int last = Stations - 1;

    double find = 0, headers = 0;
    int found = -1;
    long long read = 0;
    for (auto _ : state) {
        std::vector<double> f, h;
        for (int pass = 0; pass < SearchPasses; ++pass) {
            int id = last;
            DlgStatNameSelect dialog(nullptr, &collection, nullptr, nullptr, &id);
            if (dialog.cruiseCombo()->currentText() != QStringLiteral("CR0")) {
                state.SkipWithError("the dialog did not show the cruise");
                return;
            }
            id = -1;
            f.push_back(timed([&] { dialog.accept(); }));
            found = id;
            h.push_back(timed([&] {
                read = 0;
                for (int i = 0; i <= last; ++i)
                    read += station->readHeader(i) == HUX::NoErr;
            }));
        }
        find = median(f);
        headers = median(h);
        state.SetIterationTime(find);
    }
    if (found != last || read != Stations) {
        state.SkipWithError("the search did not find the last station");
        return;
    }
    const double ratio = headers > 0 ? find / headers : 0.0;
    state.counters["find_ms"] = find * 1e3;
    state.counters["headers_ms"] = headers * 1e3;
    state.counters["ratio"] = ratio;
    std::printf("StationSearch/LastOfCruise: %d stations of one cruise; found the last in %.1f ms, "
                "bare readHeader loop %.1f ms; ratio %.2f (aim at most 1.2: %s)\n",
                Stations, find * 1e3, headers * 1e3, ratio, ratio <= 1.2 ? "met" : "MISSED");
}

} // namespace

BENCHMARK(BM_MapStatisticsReport)
    ->Name("MapStatistics/Report")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StationSearchLastOfCruise)
    ->Name("StationSearch/LastOfCruise")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
