// Construct Curve of the window statistics on 200,000 points, next to numpy
// doing the same work on the same points, in one run:
//
//   FittedCurve/Line, /Piecewise, /MovingAverage   the points of a scatter
//       window (10 % of them outside its ranges), 30 nodes, averaging
//       length 80 permille.
//
// Ours is visibleCurvePoints followed by fitCurve (median of the passes).
// The peer, run by /usr/bin/python3, selects the used points with a numpy
// mask and fits them with numpy.polyfit (line) or averages them at the
// same nodes with the same lengths with exponential weights (moving
// average), or fits a straight line to the points around each node after
// one sort (piece-wise linear). The printed ratio is ours over the peer's
// time.

#include "fittedcurve.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int Points = 200000;
constexpr int Nodes = 30;
constexpr int ScalePermille = 80;
constexpr double Lo = 0.0, Hi = 30.0, LoD = 33.0, HiD = 36.0;

struct Cloud
{
    std::vector<double> x, y;
};

const Cloud &cloud()
{
    static const Cloud c = [] {
        Cloud p;
        std::mt19937 gen(11u);
        std::uniform_real_distribution<double> t(-2.0, 32.0);
        std::normal_distribution<double> noise(0.0, 0.2);
        for (int i = 0; i < Points; ++i) {
            const double x = t(gen);
            p.x.push_back(x);
            p.y.push_back(34.0 + 0.05 * x + 0.3 * std::sin(x / 3.0) + noise(gen));
        }
        return p;
    }();
    return c;
}

bool writeDoubles(const QString &path, const std::vector<double> &values)
{
    QFile f(path);
    const qint64 bytes = qint64(values.size() * sizeof(double));
    return f.open(QIODevice::WriteOnly)
           && f.write(reinterpret_cast<const char *>(values.data()), bytes) == bytes;
}

// Seconds of the peer (median of 5); negative when numpy is not there.
double peerSeconds(int type, const FittedCurve &curve)
{
    QTemporaryDir dir;
    const QString xs = dir.filePath(QStringLiteral("x.bin")), ys = dir.filePath(QStringLiteral("y.bin"));
    const QString nodes = dir.filePath(QStringLiteral("n.bin")), lengths = dir.filePath(QStringLiteral("l.bin"));
    if (!writeDoubles(xs, cloud().x) || !writeDoubles(ys, cloud().y)
        || !writeDoubles(nodes, curve.x.empty() ? std::vector<double>{0.0} : curve.x)
        || !writeDoubles(lengths, curve.lengths.empty() ? std::vector<double>{1.0} : curve.lengths))
        return -1.0;
    const QString script = QStringLiteral(R"(
import sys, time, numpy as np
x = np.fromfile(sys.argv[1]); y = np.fromfile(sys.argv[2])
nodes = np.fromfile(sys.argv[3]); lengths = np.fromfile(sys.argv[4])
kind = int(sys.argv[5])
lo, hi, lod, hid = 0.0, 30.0, 33.0, 36.0
runs = []
for _ in range(5):
    t0 = time.perf_counter()
    u = (x - lo) / (hi - lo); v = (y - lod) / (hid - lod)
    m = (u > -0.025) & (u < 1.025) & (v > -0.025) & (v < 1.025)
    ux, uy = x[m], y[m]
    if kind == 2:
        a = 3.0 * np.abs(ux[None, :] - nodes[:, None]) / lengths[:, None]
        w = np.where(a < 20.0, np.exp(-a), 0.0)
        r = (w * uy).sum(axis=1) / w.sum(axis=1)
    elif kind == 1:
        # The same local straight-line fits: the points sorted once, each
        # node fitted over the points within half its spacing to both sides.
        o = np.argsort(ux, kind='stable'); sx, sy = ux[o], uy[o]
        h = np.empty(len(nodes)); h[1:-1] = np.abs(nodes[2:] - nodes[:-2]) / 2
        h[0] = abs(nodes[1] - nodes[0]); h[-1] = abs(nodes[-1] - nodes[-2])
        i0 = np.searchsorted(sx, nodes - h, 'left'); i1 = np.searchsorted(sx, nodes + h, 'right')
        r = [np.polyval(np.polyfit(sx[a:b], sy[a:b], 1), t) for a, b, t in zip(i0, i1, nodes) if b - a > 1]
    else:
        r = np.polyfit(ux, uy, 1)
    runs.append(time.perf_counter() - t0)
print(sorted(runs)[2])
)");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), script, xs, ys, nodes, lengths, QString::number(type)});
    if (!python.waitForStarted(10000) || !python.waitForFinished(600000) || python.exitCode() != 0)
        return -1.0;
    return python.readAllStandardOutput().trimmed().toDouble();
}

void construct(benchmark::State &state)
{
    const int type = static_cast<int>(state.range(0));
    const Cloud &c = cloud();
    std::vector<double> runs;
    FittedCurve curve;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        std::vector<double> ui, ud;
        visibleCurvePoints(Points, c.x.data(), c.y.data(), Lo, Hi, LoD, HiD, &ui, &ud);
        curve = fitCurve(type, ui, ud, Lo, Hi, Nodes, ScalePermille);
        runs.push_back(timer.nsecsElapsed() / 1e9);
        state.SetIterationTime(runs.back());
        benchmark::DoNotOptimize(curve.y.data());
    }
    std::sort(runs.begin(), runs.end());
    const double ours = runs.at(runs.size() / 2);
    const int peerKind = type == FittedCurve::MovingAverage ? 2 : type == FittedCurve::PiecewiseLinear ? 1 : 0;
    const double peer = peerSeconds(peerKind, curve);
    if (peer <= 0) {
        std::printf("Construct Curve type %d on %d points: ours %.2f ms (no numpy peer)\n", type,
                    Points, ours * 1e3);
        return;
    }
    state.counters["peer_ms"] = peer * 1e3;
    state.counters["ratio"] = ours / peer;
    std::printf("Construct Curve type %d on %d points: ours %.2f ms | numpy %.2f ms | ratio %.2f %s\n",
                type, Points, ours * 1e3, peer * 1e3, ours / peer, ours / peer <= 1.0 ? "met" : "MISSED");
}

} // namespace

BENCHMARK(construct)->Name("FittedCurve/Line")->Arg(FittedCurve::LeastSquaresLine)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(construct)->Name("FittedCurve/Piecewise")->Arg(FittedCurve::PiecewiseLinear)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(construct)->Name("FittedCurve/MovingAverage")->Arg(FittedCurve::MovingAverage)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
