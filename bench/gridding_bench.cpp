// Gridding of scattered points onto a 200 x 200 grid by the weighted-average
// estimator, on one and on eight threads, next to two outside gridders run
// on the same points and the same grid in the same run: GMT's nearneighbor
// (a sector-search weighted average, the closest kind of method) and GMT's
// surface (splines in tension, for reference). The outside programs are
// timed as whole processes (start, reading the points, gridding, writing
// the grid); the estimator's figure covers the grid set-up (stretching,
// buckets) and the gridding.
//
// The points lie on [0, 199]^2 so that the grid's node spacing is 1. The
// estimator's scale length is 2 % of the range (3.98 spacings); its search
// box reaches 9 / 3.5 scale lengths (10.2 spacings) from a node, which is
// the radius given to nearneighbor.
#include "benchstations.h"
#include "restimator.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int GridNodes = 200;
constexpr double Side = 199.0;
constexpr double ScalePercent = 2.0;
const char *const SearchRadius = "10.23";

struct Points
{
    std::vector<double> x, y, v;
    QString file; // the same points as binary x, y, value triples of doubles
};

QTemporaryDir &runDir()
{
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>(bench::benchFolderTemplate(QStringLiteral("tidescope-gridding")));
    }
    return *dir;
}

const Points &points(int n)
{
    static std::map<int, Points> made;
    auto it = made.find(n);
    if (it != made.end())
        return it->second;
    Points &p = made[n];
    std::mt19937 gen{static_cast<unsigned>(n)};
    std::uniform_real_distribution<double> pos(0.0, Side);
    std::normal_distribution<double> noise(0.0, 0.02);
    p.x.resize(size_t(n));
    p.y.resize(size_t(n));
    p.v.resize(size_t(n));
    std::vector<double> triples(size_t(3) * size_t(n));
    for (size_t k = 0; k < size_t(n); ++k) {
        p.x[k] = pos(gen);
        p.y[k] = pos(gen);
        p.v[k] = std::sin(p.x[k] / 20.0) * std::cos(p.y[k] / 25.0) + 0.01 * p.x[k] + noise(gen);
        triples[3 * k] = p.x[k];
        triples[3 * k + 1] = p.y[k];
        triples[3 * k + 2] = p.v[k];
    }
    p.file = runDir().filePath(QStringLiteral("points%1.bin").arg(n));
    QFile f(p.file);
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(reinterpret_cast<const char *>(triples.data()),
                qint64(triples.size() * sizeof(double))) != qint64(triples.size() * sizeof(double)))
        p.file.clear();
    return p;
}

void weightedGridding(benchmark::State &state)
{
    const int n = int(state.range(0));
    const int threads = int(state.range(1));
    const Points &p = points(n);
    REstimator est;
    if (!est.allocateData(n, "x", "y", "v", false, false, false, false)) {
        state.SkipWithError("no memory for the data");
        return;
    }
    std::copy(p.x.begin(), p.x.end(), est.x.get());
    std::copy(p.y.begin(), p.y.end(), est.y.get());
    std::copy(p.v.begin(), p.v.end(), est.value.get());
    std::fill(est.use.get(), est.use.get() + n, uint8_t(1));
    est.count = n;
    REstimator::setThreadLimit(threads);
    for (auto _ : state) {
        est.setupGrid(0.0, Side, ScalePercent, 0.0, Side, ScalePercent, GridNodes, GridNodes,
                      false);
        if (est.estimateGrid(REstimator::WeightedGridding, 1.0, 1.0, nullptr) == 0) {
            state.SkipWithError("gridding failed");
            break;
        }
        benchmark::DoNotOptimize(est.estimate[GridNodes * GridNodes / 2]);
    }
    REstimator::setThreadLimit(0);
    state.counters["points"] = n;
    state.counters["threads"] = threads;
}

void runGmt(benchmark::State &state, const QStringList &arguments)
{
    const QString gmt = QStandardPaths::findExecutable(QStringLiteral("gmt"));
    const Points &p = points(int(state.range(0)));
    if (gmt.isEmpty() || p.file.isEmpty()) {
        state.SkipWithError("gmt is not installed or the points could not be written");
        return;
    }
    QStringList args = arguments;
    args << p.file << QStringLiteral("-bi3d") << QStringLiteral("-R0/199/0/199")
         << QStringLiteral("-I1") << QStringLiteral("-G") + runDir().filePath("out.nc");
    for (auto _ : state) {
        QProcess process;
        process.setWorkingDirectory(runDir().path());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(gmt, args);
        if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            state.SkipWithError(process.readAll().left(300).constData());
            break;
        }
    }
    state.counters["points"] = double(state.range(0));
}

void gmtNearneighbor(benchmark::State &state)
{
    runGmt(state, {QStringLiteral("nearneighbor"), QStringLiteral("-S") + SearchRadius});
}

void gmtSurface(benchmark::State &state)
{
    runGmt(state, {QStringLiteral("surface")});
}

} // namespace

BENCHMARK(weightedGridding)
    ->ArgsProduct({{10000, 100000, 1000000}, {1, 8}})
    ->ArgNames({"points", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(gmtNearneighbor)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->ArgNames({"points"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(gmtSurface)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->ArgNames({"points"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
