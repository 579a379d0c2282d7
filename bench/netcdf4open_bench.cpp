// The cost of the trial open that guards the program against netCDF-4
// files which crash the HDF5 library (the trial helper, started as the
// program starts it, opens and walks the file first), per file, on a real
// netCDF-4 file (WOD cast 8015632 of tests/data/import/wod, made with
// nccopy -k nc4):
//
//   NetCdf4Open/Plain    nc_open, the header walked as a reader asks for
//       it (dimensions, variables, attributes), nc_close;
//   NetCdf4Open/Guarded  the same after ncOpenGuarded, with the verdict of
//       the file forgotten before every pass so that each pays the trial.
//
// The guarded case times plain passes itself, right before it, so that it
// carries its ratio when chosen alone by --benchmark_filter: "ratio" is
// guarded seconds over plain seconds per file.

#include "benchtiming.h"
#include "ncguardedopen.h"

#include <benchmark/benchmark.h>
#include <netcdf.h>

#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <vector>

namespace {

QString netCdf4BenchFile()
{
    return QStringLiteral(TIDESCOPE_SOURCE_DIR "/tests/data/import/wod/wod_008015632O_nc4.nc");
}

// What a reader asks of the header after the open; the number of names
// and values seen, so that nothing is optimised away.
double walkNetCdf4BenchHeader(int ncid)
{
    int ndims = 0, nvars = 0, ngatts = 0, unlimited = -1;
    if (nc_inq(ncid, &ndims, &nvars, &ngatts, &unlimited) != NC_NOERR)
        return -1;
    double seen = 0;
    for (int v = -1; v < nvars; ++v) {
        int natts = 0;
        if (v < 0)
            natts = ngatts;
        else if (nc_inq_varnatts(ncid, v, &natts) != NC_NOERR)
            return -1;
        for (int a = 0; a < natts; ++a) {
            char name[NC_MAX_NAME + 1] = {};
            size_t length = 0;
            if (nc_inq_attname(ncid, v, a, name) == NC_NOERR && nc_inq_attlen(ncid, v, name, &length) == NC_NOERR)
                seen += double(length);
        }
    }
    return seen;
}

// Seconds of one open, walk and close; negative when it failed.
double timedNetCdf4Open(bool guarded, double *sum)
{
    const QString file = netCdf4BenchFile();
    QElapsedTimer timer;
    timer.start();
    int ncid = -1;
    if (guarded)
        clearNcTrialVerdicts();
    const int status = guarded ? ncOpenGuarded(file, &ncid)
                               : nc_open(QFile::encodeName(file).constData(), NC_NOWRITE, &ncid);
    if (status != NC_NOERR)
        return -1;
    const double seen = walkNetCdf4BenchHeader(ncid);
    nc_close(ncid);
    if (seen < 0)
        return -1;
    *sum += seen;
    return double(timer.nsecsElapsed()) * 1e-9;
}

void NetCdf4OpenPlain(benchmark::State &state)
{
    bench::runTimedPasses(state, "the netCDF-4 file did not open",
                          [](double *sum) { return timedNetCdf4Open(false, sum); });
}

void NetCdf4OpenGuarded(benchmark::State &state)
{
    std::vector<double> plain;
    double sum = 0;
    for (int i = 0; i < 25; ++i) {
        const double s = timedNetCdf4Open(false, &sum);
        if (s < 0) {
            state.SkipWithError("the netCDF-4 file did not open");
            return;
        }
        plain.push_back(s);
    }
    std::vector<double> guarded;
    for (auto _ : state) {
        const double s = timedNetCdf4Open(true, &sum);
        if (s < 0) {
            state.SkipWithError("the guarded open failed");
            return;
        }
        guarded.push_back(s);
        state.SetIterationTime(s);
    }
    benchmark::DoNotOptimize(sum);
    if (!guarded.empty()) {
        const double p = bench::median(plain);
        const double g = bench::median(guarded);
        state.counters["plain_ms"] = p * 1e3;
        state.counters["guarded_ms"] = g * 1e3;
        state.counters["ratio"] = p > 0 ? g / p : 0;
    }
}

} // namespace

BENCHMARK(NetCdf4OpenPlain)->Name("NetCdf4Open/Plain")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(NetCdf4OpenGuarded)->Name("NetCdf4Open/Guarded")->UseManualTime()->Unit(benchmark::kMillisecond);
