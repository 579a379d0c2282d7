// The Argo multi-profile netCDF import against the netCDF library reading
// the same variables, in one run and one folder:
//
//   Argo/NcGetVar  nc_get_var of each variable the import reads (the
//       positions, times, cycle numbers, platform numbers, data modes and
//       directions, and the pressures, temperatures and salinities with
//       their adjusted values, errors and flags), whole, into memory;
//   Argo/Quiet  the quiet import of that file into a new CF6 collection
//       through RImporter::importFiles (the collection is created, written
//       and closed in the timed part, and removed afterwards).
//
// The file has 20,000 profiles of 70 levels (TIDESCOPE_BENCH_ARGO_PROFILES
// asks for another number), made once per run from the real delayed-mode
// profile file of tests/data by bench/make_argo_profiles.py with python3's
// netCDF4 (the case is skipped without it). bench/read_argo_profiles.py
// reads the same variables with python3-netCDF4, for a comparison of whole
// processes. The import case times the library's read itself, right
// before each of its passes, so that it carries its ratio when chosen alone:
// "ratio" is the fastest import pass over the fastest read.

#include "allreaders.h"
#include "importformats.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rimporter.h"

#include "benchimport.h"
#include "benchstations.h"
#include "benchtiming.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <netcdf.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

const int Profiles = [] {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("TIDESCOPE_BENCH_ARGO_PROFILES", &ok);
    return ok && n > 0 ? n : 20000;
}();

// The variables the import reads, as the reader finds them in a core file.
const char *const Variables[] = {
    "LONGITUDE",     "LATITUDE",         "JULD_LOCATION",       "CYCLE_NUMBER",  "PLATFORM_NUMBER",
    "DATA_MODE",     "DIRECTION",        "PRES",                "PRES_QC",       "PRES_ADJUSTED",
    "PRES_ADJUSTED_QC", "PRES_ADJUSTED_ERROR", "TEMP",          "TEMP_QC",       "TEMP_ADJUSTED",
    "TEMP_ADJUSTED_QC", "TEMP_ADJUSTED_ERROR", "PSAL",          "PSAL_QC",       "PSAL_ADJUSTED",
    "PSAL_ADJUSTED_QC", "PSAL_ADJUSTED_ERROR"};

struct Setup
{
    std::unique_ptr<QTemporaryDir> dir;
    QString file;
    QString error;
    bool ok = false;
};

Setup &setup()
{
    static Setup s;
    static bool tried = false;
    if (tried)
        return s;
    tried = true;
    s.dir = std::make_unique<QTemporaryDir>(bench::benchFolderTemplate(QStringLiteral("tidescope-argo-bench")));
    if (!s.dir->isValid()) {
        s.error = QStringLiteral("cannot make the bench folder");
        return s;
    }
    for (const char *sub : {"in", "session", "user"})
        QDir().mkpath(s.dir->filePath(QLatin1String(sub)));
    s.file = s.dir->filePath(QStringLiteral("in/R_multi_prof.nc"));
    const QString source = QStringLiteral(TIDESCOPE_SOURCE_DIR);
    QProcess make;
    make.start(QStringLiteral("/usr/bin/python3"),
               {source + QStringLiteral("/bench/make_argo_profiles.py"),
                source + QStringLiteral("/tests/data/formats/argo/D2900313_000.nc"), s.file,
                QString::number(Profiles)});
    if (!make.waitForFinished(300000) || make.exitStatus() != QProcess::NormalExit || make.exitCode() != 0) {
        s.error = QStringLiteral("cannot make the Argo file (python3 with netCDF4): ")
                  + QString::fromLocal8Bit(make.readAllStandardError()).trimmed();
        return s;
    }
    registerAllReaders();
    s.ok = true;
    return s;
}

// Every variable of the list read whole. Seconds, negative on failure.
double ncRead(const QString &path, double *sum)
{
    QElapsedTimer t;
    t.start();
    int ncid = -1;
    if (nc_open(QFile::encodeName(path).constData(), NC_NOWRITE, &ncid) != NC_NOERR)
        return -1.0;
    std::vector<char> bytes;
    bool ok = true;
    for (const char *name : Variables) {
        int id = -1;
        nc_type type = NC_NAT;
        int dims = 0;
        int dimIds[NC_MAX_VAR_DIMS] = {};
        if (nc_inq_varid(ncid, name, &id) != NC_NOERR || nc_inq_var(ncid, id, nullptr, &type, &dims, dimIds, nullptr)
            != NC_NOERR) {
            ok = false;
            break;
        }
        size_t values = 1;
        for (int d = 0; d < dims; ++d) {
            size_t length = 0;
            nc_inq_dimlen(ncid, dimIds[d], &length);
            values *= length;
        }
        size_t size = 0;
        nc_inq_type(ncid, type, nullptr, &size);
        bytes.resize(values * size);
        if (nc_get_var(ncid, id, bytes.data()) != NC_NOERR) {
            ok = false;
            break;
        }
        *sum += bytes.empty() ? 0 : bytes[bytes.size() / 2];
    }
    nc_close(ncid);
    return ok ? t.nsecsElapsed() * 1e-9 : -1.0;
}

void readCase(benchmark::State &state)
{
    Setup &s = setup();
    if (!s.ok) {
        state.SkipWithError(s.error.toUtf8().constData());
        return;
    }
    bench::runTimedPasses(state, "cannot read the Argo file", [&](double *sum) { return ncRead(s.file, sum); });
}

void importCase(benchmark::State &state)
{
    Setup &s = setup();
    if (!s.ok) {
        state.SkipWithError(s.error.toUtf8().constData());
        return;
    }
    bench::ensureApplication();
    const QString folder = s.dir->path() + QLatin1Char('/');
    const bench::ImportRounds r = bench::runImportRounds(
        state, folder, folder, ImportAction::ArgoProfile, QStringList{s.file},
        [&](double *sum) { return ncRead(s.file, sum); },
        [&] { bench::removeAllBut(folder + QStringLiteral("in"), QFileInfo(s.file).fileName()); });
    state.counters["stations"] = r.stations;
    state.counters["read_s"] = r.parseSeconds;
    state.counters["ratio"] = r.importSeconds / r.parseSeconds;
    if (r.stations != Profiles)
        state.SkipWithError("the import did not write every profile");
}

const bool registered = [] {
    benchmark::RegisterBenchmark("Argo/NcGetVar", readCase)
        ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Argo/Quiet", importCase)
        ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
