// The netCDF export of 100,000 stations (CF6, 50 samples of 8 FLOAT
// variables with flags, made in a temporary folder) next to a plain
// nc_put_var of the same arrays, in one run:
//
//   NcExport/Collection  RCollection::exportNetCdf of every station with the
//       data flags (the header pass, the station loads, the file with its
//       attributes and side file; median of its passes).
//   The reference reads every variable of the exported file into memory
//   (not timed), then times a new netCDF-4 file with the same dimensions,
//   variables, chunk lengths, shuffle and deflate level filled by one
//   nc_put_var per variable (median of 3).
//
// It prints both figures and the ratio (ours over the plain writes; the aim
// is at most 2).

#include "benchstations.h"

#include "pcollection.h"
#include "rcollection.h"

#include <benchmark/benchmark.h>
#include <netcdf.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int Stations = 100000;
constexpr int Samples = 50;
constexpr int Variables = 8;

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

double median(std::vector<double> runs)
{
    std::sort(runs.begin(), runs.end());
    return runs.at(runs.size() / 2);
}

void exportStations(benchmark::State &state)
{
    QTemporaryDir dir(bench::benchFolderTemplate(QStringLiteral("tidescope-ncexport-bench")));
    bench::Shape shape;
    shape.stations = Stations;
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
    std::vector<int> ids(Stations);
    for (int i = 0; i < Stations; ++i)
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
                                           ids.data(), Stations, QStringLiteral("bench"), QString(),
                                           QString(), &error);
        runs.push_back(timer.nsecsElapsed() / 1e9);
        state.SetIterationTime(runs.back());
        if (written != Stations) {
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
    state.counters["plain_ms"] = reference * 1e3;
    state.counters["ratio"] = ours / reference;
    std::printf("\nnetCDF export of %d stations (%d samples x %d FLOAT, flags): ours %.1f ms"
                " | nc_put_var of the same arrays %.1f ms | ratio %.2f %s\n",
                Stations, Samples, Variables, ours * 1e3, reference * 1e3, ours / reference,
                ours / reference <= 2.0 ? "met" : "MISSED");
}

} // namespace

BENCHMARK(exportStations)->Name("NcExport/Collection")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
