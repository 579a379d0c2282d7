// The netCDF export of 100,000 and of 1,000,000 stations (CF6, 50 samples
// of 8 FLOAT variables with flags, made in a temporary folder) end to end,
// next to python3-netCDF4 and to a plain nc_put_var writing the same file,
// in one run:
//
//   NcExport/Collection/<stations>  RCollection::exportNetCdf of every
//       station with the data flags (the header pass, the station loads,
//       the file with its attributes and side file; median of its passes).
//   The peers read every variable of the exported file into memory (not
//   timed), then time a new netCDF-4 file with the same dimensions,
//   variables, attributes, chunk lengths, shuffle and deflate level, one
//   whole-variable write each: /usr/bin/python3 with netCDF4 (median of 3,
//   run in a child process) and nc_put_var of the C library (median of 3).
//
// It prints the three figures and the ratios; the aim is at most 1.5 times
// python3-netCDF4 ("met" or "MISSED"). Without python3-netCDF4 only the
// nc_put_var ratio is given.

#include "benchstations.h"

#include "pcollection.h"
#include "rcollection.h"

#include <benchmark/benchmark.h>
#include <netcdf.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int Samples = 50;
constexpr int Variables = 8;
constexpr double Aim = 1.5;

struct Variable
{
    char name[NC_MAX_NAME + 1];
    nc_type type = NC_NAT;
    int ndims = 0;
    int dims[NC_MAX_VAR_DIMS];
    size_t chunks[NC_MAX_VAR_DIMS];
    int shuffle = 0, deflate = 0, level = 0;
    std::vector<unsigned char> values;
};

struct Layout
{
    std::vector<std::pair<std::string, size_t>> dims;
    std::vector<Variable> vars;
};

bool readLayout(const QString &path, Layout *layout)
{
    int ncid = -1;
    if (nc_open(QFile::encodeName(path).constData(), NC_NOWRITE, &ncid) != NC_NOERR)
        return false;
    int ndims = 0, nvars = 0;
    bool ok = nc_inq_ndims(ncid, &ndims) == NC_NOERR && nc_inq_nvars(ncid, &nvars) == NC_NOERR;
    for (int d = 0; ok && d < ndims; ++d) {
        char name[NC_MAX_NAME + 1];
        size_t length = 0;
        ok = nc_inq_dim(ncid, d, name, &length) == NC_NOERR;
        layout->dims.emplace_back(name, length);
    }
    for (int v = 0; ok && v < nvars; ++v) {
        Variable var;
        ok = nc_inq_var(ncid, v, var.name, &var.type, &var.ndims, var.dims, nullptr) == NC_NOERR
             && nc_inq_var_chunking(ncid, v, nullptr, var.chunks) == NC_NOERR
             && nc_inq_var_deflate(ncid, v, &var.shuffle, &var.deflate, &var.level) == NC_NOERR;
        size_t size = 0, count = 1;
        ok = ok && nc_inq_type(ncid, var.type, nullptr, &size) == NC_NOERR;
        for (int i = 0; ok && i < var.ndims; ++i)
            count *= layout->dims.at(static_cast<size_t>(var.dims[i])).second;
        var.values.resize(count * size);
        ok = ok && nc_get_var(ncid, v, var.values.data()) == NC_NOERR;
        layout->vars.push_back(std::move(var));
    }
    nc_close(ncid);
    return ok;
}

// Seconds to write the layout's arrays into a new file; negative on failure.
double plainWrite(const Layout &layout, const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    int ncid = -1;
    if (nc_create(QFile::encodeName(path).constData(), NC_NETCDF4 | NC_CLOBBER, &ncid) != NC_NOERR)
        return -1.0;
    bool ok = true;
    std::vector<int> dimIds;
    for (const auto &d : layout.dims) {
        int id = -1;
        ok = ok && nc_def_dim(ncid, d.first.c_str(), d.second, &id) == NC_NOERR;
        dimIds.push_back(id);
    }
    std::vector<int> varIds;
    for (const Variable &v : layout.vars) {
        int dims[NC_MAX_VAR_DIMS];
        for (int i = 0; i < v.ndims; ++i)
            dims[i] = dimIds.at(static_cast<size_t>(v.dims[i]));
        int id = -1;
        ok = ok && nc_def_var(ncid, v.name, v.type, v.ndims, dims, &id) == NC_NOERR
             && nc_def_var_chunking(ncid, id, NC_CHUNKED, v.chunks) == NC_NOERR
             && nc_def_var_deflate(ncid, id, v.shuffle, v.deflate, v.level) == NC_NOERR;
        varIds.push_back(id);
    }
    ok = ok && nc_enddef(ncid) == NC_NOERR;
    for (size_t i = 0; ok && i < layout.vars.size(); ++i)
        ok = nc_put_var(ncid, varIds[i], layout.vars[i].values.data()) == NC_NOERR;
    ok = nc_close(ncid) == NC_NOERR && ok;
    return ok ? timer.nsecsElapsed() / 1e9 : -1.0;
}

// Seconds of python3-netCDF4 writing the layout, attributes and values of
// the file anew (median of 3); negative when python3 or netCDF4 is missing.
double pythonWrite(const QString &source, const QString &target)
{
    const QString script = QStringLiteral(R"(
import sys, time, netCDF4
src = netCDF4.Dataset(sys.argv[1])
src.set_auto_maskandscale(False)
src.set_auto_chartostring(False)
dims = [(d.name, len(d)) for d in src.dimensions.values()]
globs = {k: src.getncattr(k) for k in src.ncattrs()}
vs = []
for v in src.variables.values():
    f = v.filters()
    attrs = {k: v.getncattr(k) for k in v.ncattrs() if k != '_FillValue'}
    fill = v.getncattr('_FillValue') if '_FillValue' in v.ncattrs() else None
    vs.append((v.name, v.datatype, v.dimensions, v.chunking(), f['shuffle'], f['complevel'], fill, attrs, v[...]))
src.close()
runs = []
for _ in range(3):
    t0 = time.perf_counter()
    out = netCDF4.Dataset(sys.argv[2], 'w', format='NETCDF4')
    for name, n in dims:
        out.createDimension(name, n)
    made = []
    for name, dtype, dd, chunks, shuffle, level, fill, attrs, values in vs:
        w = out.createVariable(name, dtype, dd, zlib=level > 0, complevel=level, shuffle=shuffle,
                               chunksizes=chunks, fill_value=fill)
        w.set_auto_maskandscale(False)
        w.set_auto_chartostring(False)
        w.setncatts(attrs)
        made.append((w, values))
    out.setncatts(globs)
    for w, values in made:
        w[...] = values
    out.close()
    runs.append(time.perf_counter() - t0)
print(sorted(runs)[1])
)");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, source, target});
    if (!python.waitForStarted(10000) || !python.waitForFinished(1800000) || python.exitStatus() != QProcess::NormalExit
        || python.exitCode() != 0) {
        std::fprintf(stderr, "python3-netCDF4 peer failed: %s\n", python.readAllStandardError().constData());
        return -1.0;
    }
    return python.readAllStandardOutput().trimmed().toDouble();
}

double median(std::vector<double> runs)
{
    std::sort(runs.begin(), runs.end());
    return runs.at(runs.size() / 2);
}

void exportStations(benchmark::State &state)
{
    const int stations = static_cast<int>(state.range(0));
    QTemporaryDir dir(bench::benchFolderTemplate(QStringLiteral("tidescope-ncexport-bench")));
    bench::Shape shape;
    shape.stations = stations;
    shape.samples = Samples;
    shape.variables = Variables;
    const QString folder = dir.filePath(QStringLiteral("collection"));
    const bench::WriteResult w = bench::writeStations(bench::CF6, folder, shape, false);
    if (!w.ok) {
        state.SkipWithError(w.error.toLocal8Bit().constData());
        return;
    }
    RCollection c(bench::collectionPath(bench::CF6, folder), QString());
    if (c.open(PCollection::ReadOnly, QString()) == HUX::CollOpenErr) {
        state.SkipWithError("cannot open the collection");
        return;
    }
    std::vector<int> ids(stations);
    for (int i = 0; i < stations; ++i)
        ids[static_cast<size_t>(i)] = i;
    QList<int> data;
    for (int v = 0; v < Variables; ++v)
        data << v;

    const QString file = dir.filePath(QStringLiteral("export.nc"));
    std::vector<double> runs;
    for (auto _ : state) {
        QString error;
        QElapsedTimer timer;
        timer.start();
        const int written = c.exportNetCdf(file, 0, nullptr, false, true, false, false, {}, data,
                                           ids.data(), stations, QStringLiteral("bench"), QString(),
                                           QString(), &error);
        runs.push_back(timer.nsecsElapsed() / 1e9);
        state.SetIterationTime(runs.back());
        if (written != stations) {
            state.SkipWithError(error.toLocal8Bit().constData());
            return;
        }
    }
    const double ours = median(runs);

    Layout layout;
    if (!readLayout(file, &layout)) {
        state.SkipWithError("cannot read the export back");
        return;
    }
    std::vector<double> plain;
    for (int i = 0; i < 3; ++i)
        plain.push_back(plainWrite(layout, dir.filePath(QStringLiteral("plain.nc"))));
    const double reference = median(plain);
    if (reference <= 0.0) {
        state.SkipWithError("the plain writes failed");
        return;
    }
    QFile::remove(dir.filePath(QStringLiteral("plain.nc")));
    const double python = pythonWrite(file, dir.filePath(QStringLiteral("python.nc")));
    state.counters["plain_ms"] = reference * 1e3;
    state.counters["plain_ratio"] = ours / reference;
    std::printf("\nnetCDF export of %d stations (%d samples x %d FLOAT, flags): ours %.1f ms"
                " | nc_put_var of the same arrays %.1f ms, ratio %.2f",
                stations, Samples, Variables, ours * 1e3, reference * 1e3, ours / reference);
    if (python > 0.0) {
        state.counters["python_ms"] = python * 1e3;
        state.counters["ratio"] = ours / python;
        std::printf(" | python3-netCDF4 %.1f ms, ratio %.2f %s (aim at most %.1f)\n", python * 1e3,
                    ours / python, ours / python <= Aim ? "met" : "MISSED", Aim);
    } else {
        std::printf(" | python3-netCDF4 not available\n");
    }
}

} // namespace

BENCHMARK(exportStations)
    ->Name("NcExport/Collection")
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
