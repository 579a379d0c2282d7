// The duplicate search over 100,000 stations (CF6, made in a temporary
// folder) next to scipy's cKDTree.query_pairs with the maximum norm on the
// same positions and times divided by the tolerances, in one run:
//
//   Duplicates/Scattered  stations at random positions and times, every
//       hundredth repeating an earlier one within tolerance.
//   Duplicates/Repeating  the benchmark writer's grid, where every station
//       repeats three others exactly.
//
// Each times RCollection::findDuplicateStations over every station (the
// pairing on the inventory's positions and times, the header reads of the
// near pairs and the list file; median of its passes), then has
// /usr/bin/python3 build the tree (periodic in longitude, as the search's
// longitudes are on the circle), query the pairs closer than one tolerance
// unit and write them to a text file, a line a pair (median of 5 passes),
// and prints both figures, the group and pair counts and the ratio (ours
// over the tree's; the aim is at most 2). The groups that the tree's pairs
// give when taken as the search takes them (each station not yet taken
// with the later ones near it) are counted outside the timing: they match
// ours when both find the same pairs.

#include "benchcollection.h"

#include "huxcollectioninventory.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "metavartemplates.h"
#include "pcollectioninventory.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rlistedstations.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int Stations = 100000;
constexpr double LonTol = 0.05;
constexpr double LatTol = 0.05;
constexpr double TimeTolHours = 12.0;

class Everything : public RListedStations
{
public:
    explicit Everything(int n) : m_n(n) {}
    int count() const override { return m_n; }
    int stationIndex(int position) const override { return position; }
    int sampleCount(int) const override { return 1; }

private:
    int m_n;
};

// Stations at random positions and times (fixed seed), of which every
// hundredth repeats an earlier one a fraction of a tolerance away: the
// collection a real merge of sources gives.
std::unique_ptr<RCollection> scatteredCollection(const QString &folder, QString *error)
{
    const QString path = bench::collectionPath(bench::CF6, folder);
    QDir().mkpath(folder);
    {
        QList<HUXVariable *> meta = createMandatoryMetaVariablesFor(102);
        QList<HUXVariable *> data = {new HUXVariable(QStringLiteral("Depth"), QString(), 3, 0,
                                                     HUXVariable::BASIC, HUXVariable::FLOAT, 4)};
        HUXCollection c(path, QString());
        const HUX::Status created =
            c.create(meta, data, 0, HUXCollection::Ocean, HUXCollection::Profiles, 0, 0);
        deleteVariables(meta);
        deleteVariables(data);
        if (created != HUX::NoErr || c.open(PCollection::ReadWrite, QString()) != HUX::NoErr) {
            *error = QStringLiteral("cannot create the collection");
            return nullptr;
        }
        HUXVariable *cruise = c.metaVariableByType(HUXVariable::METACRUISE);
        HUXVariable *label = c.metaVariableByType(HUXVariable::METASTATION);
        std::mt19937 random(20261218u);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        struct Place { double lon, lat; int year, month, day, hour, minute; };
        std::vector<Place> places;
        places.reserve(Stations);
        HUXStation s(&c, 100);
        const double depth = 10.0;
        const quint8 flag = '0';
        for (int i = 0; i < Stations; ++i) {
            Place p;
            if (i % 100 == 99) {
                p = places.at(size_t(unit(random) * (i - 1)));
                p.lon = std::fmod(p.lon + LonTol * 0.3, 360.0);
                p.lat += LatTol * 0.3;
            } else {
                p = Place{unit(random) * 360.0, unit(random) * 160.0 - 80.0,
                          1990 + int(unit(random) * 30), 1 + int(unit(random) * 12),
                          1 + int(unit(random) * 28), int(unit(random) * 24),
                          int(unit(random) * 60)};
            }
            places.push_back(p);
            s.resetMetaData();
            s.setTextValue(cruise, 0, QStringLiteral("CR%1").arg(i / 1000), '0');
            s.setTextValue(label, 0, QString::number(i), '0');
            s.setMetaValueByType(HUXVariable::METALONGITUDE, p.lon, '0');
            s.setMetaValueByType(HUXVariable::METALATITUDE, p.lat, '0');
            s.setMetaValueByType(HUXVariable::METAYEAR, p.year, '0');
            s.setMetaValueByType(HUXVariable::METAMONTH, p.month, '0');
            s.setMetaValueByType(HUXVariable::METADAY, p.day, '0');
            s.setMetaValueByType(HUXVariable::METAHOUR, p.hour, '0');
            s.setMetaValueByType(HUXVariable::METAMINUTE, p.minute, '0');
            s.setValues(c.variable(0), 1, &depth, &flag);
            if (s.write(-1, false, true) != HUX::NoErr) {
                *error = QStringLiteral("cannot store station %1").arg(i);
                return nullptr;
            }
        }
        c.close();
    }
    auto collection = std::make_unique<RCollection>(path, QString());
    if (collection->open(PCollection::ReadOnly, QString()) == HUX::CollOpenErr) {
        *error = QStringLiteral("cannot open the collection");
        return nullptr;
    }
    collection->updateInventory(false, false);
    if (!collection->inventory() || collection->stationCount() != Stations) {
        *error = QStringLiteral("no inventory");
        return nullptr;
    }
    return collection;
}

// The scaled coordinates the search compares, one double triple a station.
bool writeScaled(const RCollectionInventory &inv, const QString &path)
{
    const int *days = inv.stationDays();
    const quint16 *times = inv.stationTimesOfDay();
    const unsigned int *lons = inv.stationLongitudes();
    const int *lats = inv.stationLatitudes();
    if (!days || !lons || !lats)
        return false;
    const double dt = std::max(TimeTolHours / 24.0, 0.00007);
    std::vector<double> xyz;
    xyz.reserve(size_t(Stations) * 3);
    for (int i = 0; i < Stations; ++i) {
        double t = days[i] == PCollectionInventory::UnknownDay ? -1e10 : double(days[i]);
        if (days[i] != PCollectionInventory::UnknownDay && times
            && times[i] != PCollectionInventory::UnknownTime)
            t += times[i] / 14400.0;
        xyz.push_back(lons[i] * 1e-7 / LonTol);
        xyz.push_back(lats[i] * 1e-7 / LatTol);
        xyz.push_back(t / dt);
    }
    QFile f(path);
    const qint64 bytes = qint64(xyz.size() * sizeof(double));
    return f.open(QIODevice::WriteOnly)
           && f.write(reinterpret_cast<const char *>(xyz.data()), bytes) == bytes;
}

// What the reference gives: seconds of the tree's build, pair query and
// written list (median of 5; negative when python3 with scipy is not
// there), its pair count and the groups its pairs make.
struct TreeResult
{
    double seconds = -1.0;
    long long pairs = 0;
    long long groups = 0;
    long long duplicates = 0;
};

TreeResult treeSeconds(const RCollectionInventory &inv, const QString &folder)
{
    const QString path = folder + QStringLiteral("/scaled.bin");
    if (!writeScaled(inv, path))
        return {};
    const QString script = QStringLiteral(R"(
import sys, time, numpy as np
from scipy.spatial import cKDTree
x = np.fromfile(sys.argv[1]).reshape(-1, 3)
period = float(sys.argv[3])
x[:, 0] %= period
runs = []
for _ in range(5):
    t0 = time.perf_counter()
    pairs = cKDTree(x, boxsize=[period, 0.0, 0.0]).query_pairs(1.0 - 1e-12, p=np.inf, output_type='ndarray')
    with open(sys.argv[2], 'w') as out:
        out.write(''.join(['%d\t%d\n' % (i, j) for i, j in pairs.tolist()]))
    runs.append(time.perf_counter() - t0)
done = bytearray(len(x))
groups = duplicates = 0
current = -1
for i, j in sorted(pairs.tolist()):
    if i != current:
        current, started = i, False
    if done[i] or done[j]:
        continue
    if not started:
        groups, started = groups + 1, True
    done[j] = 1
    duplicates += 1
print(sorted(runs)[2], len(pairs), groups, duplicates)
)");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), script, path, folder + QStringLiteral("/pairs.txt"),
                  QString::number(360.0 / LonTol, 'g', 17)});
    if (!python.waitForStarted(10000) || !python.waitForFinished(600000) || python.exitCode() != 0) {
        std::fprintf(stderr, "cKDTree reference failed: %s\n", python.readAllStandardError().constData());
        return {};
    }
    const QList<QByteArray> f = python.readAllStandardOutput().simplified().split(' ');
    TreeResult r;
    r.seconds = f.value(0).toDouble();
    r.pairs = f.value(1).toLongLong();
    r.groups = f.value(2).toLongLong();
    r.duplicates = f.value(3).toLongLong();
    return r;
}

void identify(benchmark::State &state, bool scattered)
{
    QTemporaryDir dir;
    QString error;
    std::unique_ptr<RCollection> c = scattered ? scatteredCollection(dir.path(), &error)
                                               : bench::positionCollection(dir.path(), Stations, &error);
    if (!c) {
        state.SkipWithError(error.toLocal8Bit().constData());
        return;
    }
    const Everything all(Stations);
    const QString list = dir.filePath(QStringLiteral("duplicates.txt"));
    std::vector<double> runs;
    int groups = 0, duplicates = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const HUX::Status status =
            c->findDuplicateStations({}, {}, TimeTolHours, LonTol, LatTol, &all, list, &duplicates, &groups);
        runs.push_back(timer.nsecsElapsed() / 1e9);
        state.SetIterationTime(runs.back());
        if (status != HUX::NoErr) {
            state.SkipWithError("the search failed");
            return;
        }
    }
    std::sort(runs.begin(), runs.end());
    const double ours = runs.at(runs.size() / 2);
    const TreeResult tree = treeSeconds(*c->inventory(), dir.path());
    state.counters["groups"] = groups;
    state.counters["duplicates"] = duplicates;
    state.counters["tree_pairs"] = double(tree.pairs);
    if (tree.seconds > 0) {
        const double ratio = ours / tree.seconds;
        state.counters["tree_ms"] = tree.seconds * 1e3;
        state.counters["ratio"] = ratio;
        std::printf("\nDuplicate search over %d %s stations: ours %.1f ms (%d groups, %d duplicates)"
                    " | cKDTree.query_pairs and its list %.1f ms (%lld pairs: %lld groups, %lld duplicates%s)"
                    " | ratio %.2f %s\n",
                    Stations, scattered ? "scattered" : "repeating", ours * 1e3, groups, duplicates,
                    tree.seconds * 1e3, tree.pairs, tree.groups, tree.duplicates,
                    tree.groups == groups && tree.duplicates == duplicates ? ", the same" : ", DIFFERENT",
                    ratio, ratio <= 2.0 ? "met" : "MISSED");
    }
    c.reset();
}

void scattered(benchmark::State &state)
{
    identify(state, true);
}

// The writer's grid of positions and dates: every station repeats three
// others exactly, so three quarters of them go into the list.
void repeating(benchmark::State &state)
{
    identify(state, false);
}

} // namespace

BENCHMARK(scattered)->Name("Duplicates/Scattered")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(repeating)->Name("Duplicates/Repeating")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
