// Per-sample cost of the seawater formulas the derived variables spend
// most time in, next to python3-gsw's vectorised calls on the same arrays
// in the same run:
//   Seawater/SA_from_SP   Absolute Salinity from the atlas (1,000,000 samples)
//   Seawater/CT_from_t    Conservative Temperature
//   Seawater/rho          in-situ density (48-term here, 75-term in gsw)
//   Seawater/Nsquared     buoyancy frequency of 10,000 profiles of 100 levels
// Seawater/Reference, run last, times python3-gsw and prints both costs
// and their ratio (aim: at most 1).

#include <benchmark/benchmark.h>

#include "absolutesalinity.h"
#include "rteos10.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Profiles = 10000;
constexpr int Levels = 100;
constexpr int Samples = Profiles * Levels;
// Odd, so that the median is a pass that was really timed. The Python script gets the same number.
constexpr int Passes = 5;

// Profiles spread over the world ocean: 100 levels from the surface to
// 5000 dbar, temperature falling and salinity varying with depth.
struct Data
{
    // Level i of profile j is at index j * Levels + i in every array, so a profile is one
    // contiguous run. BM_Nsquared and the reshape in the Python script both rely on this.
    std::vector<double> SP, t, p, lon, lat, SA, CT;
    Data()
    {
        // The installed atlas when there is one, else the project's copy.
        const QByteArray installed = installedGswDataPath();
        const QByteArray project = QFile::encodeName(QStringLiteral(TIDESCOPE_SOURCE_DIR "/data/teos10/gsw_data_v3_0"));
        // The path is a stem without extension; the atlas counts as installed when the stem plus
        // ".bin" exists. The path has to be set before the first gsw_sa_from_sp call below.
        setGswDataPath(QFile::exists(QFile::decodeName(installed + ".bin")) ? installed.constData() : project.constData());
        // The fixed seed repeats the same samples in every run. All values come from one
        // generator, so adding or moving a draw changes everything after it.
        std::mt19937 gen(20260101u);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        SP.resize(Samples), t.resize(Samples), p.resize(Samples), lon.resize(Samples), lat.resize(Samples);
        for (int j = 0; j < Profiles; ++j) {
            const double plon = 360.0 * u(gen) - 180.0, plat = 150.0 * u(gen) - 75.0;
            const double sst = 28.0 * u(gen), sss = 33.0 + 4.0 * u(gen);
            for (int i = 0; i < Levels; ++i) {
                const int k = j * Levels + i;
                // The random part stays below 10 while the step is 50, so pressure always rises,
                // by 40 to 60 dbar per level. nsquared divides by that difference and needs it to
                // be non-zero.
                p[k] = 50.0 * i + 10.0 * u(gen);
                // Decays from the surface value towards 1 degree: with sst = 28, the temperature
                // at 700 dbar is 1 + 27 * 0.37, about 10.9, plus the noise.
                t[k] = 1.0 + (sst - 1.0) * std::exp(-p[k] / 700.0) + 0.05 * u(gen);
                SP[k] = 34.7 + (sss - 34.7) * std::exp(-p[k] / 400.0) + 0.01 * u(gen);
                lon[k] = plon;
                lat[k] = plat;
            }
        }
        RTeos10 teos;
        SA.resize(Samples), CT.resize(Samples);
        for (int k = 0; k < Samples; ++k) {
            SA[k] = teos.gsw_sa_from_sp(SP[k], p[k], lon[k], lat[k]);
            // -1e10 is a marker and not a computed result, so the exact comparison works. It must
            // be replaced before the next line, which takes SA as input.
            if (SA[k] == -1e10)
                SA[k] = teos.gsw_sr_from_sp(SP[k]); // south of the atlas
            CT[k] = teos.gsw_ct_from_t(SA[k], t[k], p[k]);
        }
    }
};

// The first case to run pays for building the samples, but outside its timing, since each case
// calls this before timeCase.
const Data &data()
{
    static const Data d;
    return d;
}

// Cost per sample of each case that has run, filled by timeCase and read by printSummary. The keys
// must match the names in printSummary and those the Python script prints.
std::map<std::string, double> ourNs;

// Takes a copy, as sorting would otherwise reorder the caller's values. The vector must not be
// empty; for an even count the upper of the two middle values is returned.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Times a pass over all samples Passes times and keeps the median.
template <typename Pass>
void timeCase(benchmark::State &state, const char *name, Pass pass)
{
    double seconds = 0;
    for (auto _ : state) {
        std::vector<double> runs;
        for (int i = 0; i < Passes; ++i) {
            QElapsedTimer timer;
            timer.start();
            // Each pass returns the sum of its results; using it here keeps the compiler from
            // removing the loop.
            benchmark::DoNotOptimize(pass());
            runs.push_back(timer.nsecsElapsed() / 1e9);
        }
        seconds = median(runs);
        // With UseManualTime this is the time reported, so the table shows the median pass and not
        // the total of all five.
        state.SetIterationTime(seconds);
    }
    // A pass of 0.05 s over 1,000,000 samples gives 50 ns. Nsquared is divided by the samples too,
    // though a profile has only 99 intervals; the script divides by the same count, so the ratio
    // holds.
    ourNs[name] = seconds / Samples * 1e9;
    state.counters["ns_per_sample"] = ourNs[name];
}

void BM_SAFromSP(benchmark::State &state)
{
    const Data &d = data();
    RTeos10 teos;
    timeCase(state, "SA_from_SP", [&] {
        double sum = 0;
        // Samples outside the atlas add their -1e10 marker to the sum, which does not matter
        // because the sum is never interpreted.
        for (int k = 0; k < Samples; ++k)
            sum += teos.gsw_sa_from_sp(d.SP[k], d.p[k], d.lon[k], d.lat[k]);
        return sum;
    });
}

void BM_CTFromT(benchmark::State &state)
{
    const Data &d = data();
    RTeos10 teos;
    timeCase(state, "CT_from_t", [&] {
        double sum = 0;
        for (int k = 0; k < Samples; ++k)
            sum += teos.gsw_ct_from_t(d.SA[k], d.t[k], d.p[k]);
        return sum;
    });
}

void BM_Rho(benchmark::State &state)
{
    const Data &d = data();
    RTeos10 teos;
    timeCase(state, "rho", [&] {
        double sum = 0;
        for (int k = 0; k < Samples; ++k)
            sum += teos.gsw_rho(d.SA[k], d.CT[k], d.p[k]);
        return sum;
    });
}

// N^2 between neighbouring levels, from density, expansion and contraction
// at the mid-point and the gravity of the two levels, as the buoyancy
// frequency kind computes it.
double nsquared(const RTeos10 &teos, const double *SA, const double *CT, const double *p, double lat, int n, double *n2)
{
    double sum = 0;
    // Gravity is carried over from one interval to the next, so it is computed once per level and
    // not twice. This reads p[0], so n must be at least 1.
    double gPrev = teos.gsw_grav(lat, p[0]);
    // n levels give n - 1 values, and n2 needs room for that many. A single level writes nothing
    // and returns 0.
    for (int i = 0; i + 1 < n; ++i) {
        const double gNext = teos.gsw_grav(lat, p[i + 1]);
        const double g = 0.5 * (gPrev + gNext);
        double alpha, beta;
        const double rho = teos.gsw_rho_alpha_beta(0.5 * (SA[i] + SA[i + 1]), 0.5 * (CT[i] + CT[i + 1]),
                                                   0.5 * (p[i] + p[i + 1]), alpha, beta);
        // The factor 1e4 turns dbar into Pa. The result is positive when salinity and temperature
        // make the water denser downwards, and negative where the layering is unstable.
        n2[i] = g * g * rho * (beta * (SA[i + 1] - SA[i]) - alpha * (CT[i + 1] - CT[i])) / ((p[i + 1] - p[i]) * 1e4);
        sum += n2[i];
        gPrev = gNext;
    }
    return sum;
}

void BM_Nsquared(benchmark::State &state)
{
    const Data &d = data();
    RTeos10 teos;
    // One buffer serves all profiles, each overwriting the one before; only the sum leaves the
    // pass.
    std::vector<double> n2(Levels);
    timeCase(state, "Nsquared", [&] {
        double sum = 0;
        for (int j = 0; j < Profiles; ++j) {
            // First sample of profile j. Its latitude stands for the whole profile, as all levels
            // share one position.
            const int k = j * Levels;
            sum += nsquared(teos, &d.SA[k], &d.CT[k], &d.p[k], d.lat[k], Levels, n2.data());
        }
        return sum;
    });
}

bool writeArray(const QString &path, const std::vector<double> &v)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly)
        && f.write(reinterpret_cast<const char *>(v.data()), qint64(v.size() * sizeof(double))) == qint64(v.size() * sizeof(double));
}

// python3-gsw on the same arrays: the median of Passes vectorised calls,
// in ns per sample.
std::map<std::string, double> pythonNs()
{
    // Stays empty on every early return, and printSummary then reports python3-gsw as not
    // available.
    std::map<std::string, double> result;
    // Local, so the arrays, 8 MB each, are deleted on return; the function therefore waits for
    // Python to finish.
    QTemporaryDir dir;
    const Data &d = data();
    // The names serve as file names and must be the same as the keys the script loads.
    const std::pair<const char *, const std::vector<double> *> arrays[] = {
        {"SP", &d.SP}, {"t", &d.t}, {"p", &d.p}, {"lon", &d.lon}, {"lat", &d.lat}, {"SA", &d.SA}, {"CT", &d.CT}};
    for (const auto &a : arrays)
        if (!writeArray(dir.filePath(QString::fromLatin1(a.first)), *a.second))
            return result;
    // The three arg calls below fill %1 to %3, so the script must not contain another percent sign
    // followed by a digit. shape() turns the flat array into levels by profiles, hence axis=0 for
    // Nsquared.
    const QString script = QStringLiteral(R"(
import sys, time, numpy as np, gsw
d = sys.argv[1]
a = {k: np.fromfile(d + '/' + k) for k in ('SP', 't', 'p', 'lon', 'lat', 'SA', 'CT')}
P, L = %1, %2
def cost(f):
    runs = []
    for _ in range(%3):
        t0 = time.perf_counter(); f(); runs.append(time.perf_counter() - t0)
    return sorted(runs)[len(runs) // 2] / a['SP'].size * 1e9
shape = lambda k: a[k].reshape(P, L).T
print('SA_from_SP', cost(lambda: gsw.SA_from_SP(a['SP'], a['p'], a['lon'], a['lat'])))
print('CT_from_t', cost(lambda: gsw.CT_from_t(a['SA'], a['t'], a['p'])))
print('rho', cost(lambda: gsw.rho(a['SA'], a['CT'], a['p'])))
SA2, CT2, p2, lat2 = shape('SA'), shape('CT'), shape('p'), shape('lat')
print('Nsquared', cost(lambda: gsw.Nsquared(SA2, CT2, p2, lat2, axis=0)))
)")
                               .arg(Profiles)
                               .arg(Levels)
                               .arg(Passes);
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, dir.path()});
    // Allows 10 seconds for the start and 10 minutes for the run. The exit code comes last, as it
    // means something only once the process has finished; a missing gsw module shows up there.
    if (!python.waitForStarted(10000) || !python.waitForFinished(600000) || python.exitCode() != 0) {
        std::fprintf(stderr, "python3-gsw reference failed: %s\n", python.readAllStandardError().constData());
        return result;
    }
    // Each useful line is a name and a number. The empty piece after the last newline has one
    // field and is passed over.
    for (const QByteArray &line : python.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() == 2)
            result[f[0].toStdString()] = f[1].toDouble();
    }
    return result;
}

void printSummary()
{
    // Nothing to compare when a filter left out all the formula cases, so Python is not started.
    if (ourNs.empty())
        return;
    const std::map<std::string, double> reference = pythonNs();
    std::printf("\nSeawater formulas, ns per sample over %d samples (ratio = ours / python3-gsw; aim at most 1)\n",
                Samples);
    // Listed here to print in the order of the cases, where the map would sort by name. Cases that
    // did not run are left out.
    for (const char *name : {"SA_from_SP", "CT_from_t", "rho", "Nsquared"}) {
        const auto ours = ourNs.find(name);
        if (ours == ourNs.end())
            continue;
        const auto theirs = reference.find(name);
        if (theirs == reference.end() || theirs->second <= 0) {
            std::printf("%-12s %8.1f ns | python3-gsw not available\n", name, ours->second);
            continue;
        }
        const double ratio = ours->second / theirs->second;
        std::printf("%-12s %8.1f ns | python3-gsw %8.1f ns | ratio %5.2f %s\n", name, ours->second, theirs->second,
                    ratio, ratio <= 1.0 ? "met" : "MISSED");
    }
}

// Depends on running after the other cases, since it prints what they left in ourNs. Its own
// reported time is mostly that of the Python process.
void BM_Reference(benchmark::State &state)
{
    for (auto _ : state)
        printSummary();
}

} // namespace

// One iteration is enough, because timeCase repeats the pass itself.
BENCHMARK(BM_SAFromSP)->Name("Seawater/SA_from_SP")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CTFromT)->Name("Seawater/CT_from_t")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rho)->Name("Seawater/rho")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Nsquared)->Name("Seawater/Nsquared")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
// Last: python3-gsw on the same arrays, and the comparison.
BENCHMARK(BM_Reference)->Name("Seawater/Reference")->Iterations(1)->Unit(benchmark::kMillisecond);
