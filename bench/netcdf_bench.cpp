// A netCDF file read as a collection against a plain read of the same
// variables with the netCDF library, in one run and one folder:
//
//   NetCdf/PlainRead  nc_get_var of every variable the collection serves
//       (PRES, TEMP, PSAL, TEMP_QC, LONGITUDE, LATITUDE, JULD and z) of a
//       netCDF-4 file of 100,000 profiles of 20 levels;
//   NetCdf/Collection  the same file opened as a collection (the automatic
//       set-up of its layout included), then every station loaded through
//       the collection's station object with the values of every numeric
//       data variable and the flags of every data variable.
//
// Both sum every value of the file once: the plain read what it read, the
// collection the samples of the profile variables and, of the columns that
// repeat one value of the file per sample (position, time, depth) or
// number the samples, the first sample.
//
// The collection case times a plain read itself, right before each of its
// passes, so that it carries its ratio when chosen alone by
// --benchmark_filter: "ratio" is the fastest collection pass over the
// fastest plain read (the goal is 3 or less). A busy machine only ever slows
// a pass down, and the two alternate, so the best of each is what the code
// itself takes. The file is made once per run with the netCDF C library in
// a temporary folder below TIDESCOPE_BENCH_DIR (default: the system's
// temporary folder).

#include "allformats.h"
#include "allreaders.h"
#include "benchstations.h"
#include "benchtiming.h"
#include "huxvariable.h"
#include "importformats.h"
#include "ncguardedopen.h"
#include "pcollection.h"
#include "rcollection.h"
#include "rimporter.h"
#include "rstation.h"

#include <benchmark/benchmark.h>
#include <netcdf.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <tuple>
#include <vector>

namespace {

const int Profiles = 100000;
const int Levels = 20;
const float FillValue = 99999.0f;
const double Goal = 3.0;

struct Setup
{
    std::unique_ptr<QTemporaryDir> dir;
    QString file;
    bool ok = false;
};

bool check(int status)
{
    return status == NC_NOERR;
}

// Writes the file: per profile its position and time, per level pressure,
// temperature, salinity and the temperature's flag; the deepest levels of
// every seventh profile are missing.
bool writeProfiles(const QString &path)
{
    int nc = -1;
    if (!check(nc_create(QFile::encodeName(path).constData(), NC_CLOBBER | NC_NETCDF4, &nc)))
        return false;
    int prof = 0, lev = 0;
    bool ok = check(nc_def_dim(nc, "N_PROF", Profiles, &prof))
              && check(nc_def_dim(nc, "N_LEVELS", Levels, &lev));
    int lon = 0, lat = 0, time = 0, z = 0, pres = 0, temp = 0, psal = 0, qc = 0;
    const int grid[2] = {prof, lev};
    auto text = [&](int var, const char *name, const char *value) {
        return check(nc_put_att_text(nc, var, name, std::strlen(value), value));
    };
    ok = ok && check(nc_def_var(nc, "LONGITUDE", NC_DOUBLE, 1, &prof, &lon))
         && text(lon, "units", "degree_east") && text(lon, "standard_name", "longitude")
         && check(nc_def_var(nc, "LATITUDE", NC_DOUBLE, 1, &prof, &lat))
         && text(lat, "units", "degree_north") && text(lat, "standard_name", "latitude")
         && check(nc_def_var(nc, "JULD", NC_DOUBLE, 1, &prof, &time))
         && text(time, "units", "days since 1950-01-01 00:00:00") && text(time, "standard_name", "time")
         && check(nc_def_var(nc, "z", NC_FLOAT, 1, &lev, &z)) && text(z, "units", "m")
         && text(z, "positive", "down");
    for (auto [id, name, units] : {std::make_tuple(&pres, "PRES", "decibar"),
                                   std::make_tuple(&temp, "TEMP", "degree_Celsius"),
                                   std::make_tuple(&psal, "PSAL", "psu")}) {
        ok = ok && check(nc_def_var(nc, name, NC_FLOAT, 2, grid, id)) && text(*id, "units", units)
             && check(nc_put_att_float(nc, *id, "_FillValue", NC_FLOAT, 1, &FillValue));
    }
    const signed char qcFill = -128;
    ok = ok && check(nc_def_var(nc, "TEMP_QC", NC_BYTE, 2, grid, &qc))
         && check(nc_put_att_schar(nc, qc, "_FillValue", NC_BYTE, 1, &qcFill))
         && check(nc_enddef(nc));

    std::vector<double> position(Profiles);
    for (int p = 0; p < Profiles && ok; ++p)
        position[size_t(p)] = -179.0 + std::fmod(p * 0.0137, 358.0);
    ok = ok && check(nc_put_var_double(nc, lon, position.data()));
    for (int p = 0; p < Profiles; ++p)
        position[size_t(p)] = -70.0 + (p % 1400) * 0.1;
    ok = ok && check(nc_put_var_double(nc, lat, position.data()));
    for (int p = 0; p < Profiles; ++p)
        position[size_t(p)] = 20000.0 + p * 0.05;
    ok = ok && check(nc_put_var_double(nc, time, position.data()));
    std::vector<float> depth(Levels);
    for (int k = 0; k < Levels; ++k)
        depth[size_t(k)] = 10.0f * k + 5.0f;
    ok = ok && check(nc_put_var_float(nc, z, depth.data()));

    const size_t n = size_t(Profiles) * Levels;
    std::vector<float> p(n), t(n), s(n);
    std::vector<signed char> flags(n);
    for (int i = 0; i < Profiles; ++i) {
        for (int k = 0; k < Levels; ++k) {
            const size_t at = size_t(i) * Levels + size_t(k);
            const bool missing = i % 7 == 0 && k >= Levels - 3;
            p[at] = missing ? FillValue : 10.0f * k + 5.0f + (i % 3) * 0.1f;
            t[at] = missing ? FillValue : 20.0f - 0.6f * k + (i % 17) * 0.01f;
            s[at] = missing ? FillValue : 34.5f + 0.01f * k + (i % 13) * 0.001f;
            flags[at] = missing ? qcFill : static_cast<signed char>((i + k) % 5 == 0 ? 3 : 1);
        }
    }
    ok = ok && check(nc_put_var_float(nc, pres, p.data())) && check(nc_put_var_float(nc, temp, t.data()))
         && check(nc_put_var_float(nc, psal, s.data())) && check(nc_put_var_schar(nc, qc, flags.data()));
    return check(nc_close(nc)) && ok;
}

Setup &setup()
{
    static Setup s;
    static bool tried = false;
    if (tried)
        return s;
    tried = true;
    s.dir = std::make_unique<QTemporaryDir>(bench::benchFolderTemplate(QStringLiteral("tidescope-netcdf-bench")));
    if (!s.dir->isValid())
        return s;
    QDir().mkpath(s.dir->filePath(QStringLiteral("user")));
    s.file = s.dir->filePath(QStringLiteral("profiles.nc"));
    s.ok = writeProfiles(s.file);
    registerAllCollectionFormats();
    registerAllReaders();
    return s;
}

// Every value of the variables the collection serves through nc_get_var;
// the sum keeps the reads from being optimised away. Seconds, negative on
// failure.
double plainRead(const QString &path, double *sum)
{
    QElapsedTimer timer;
    timer.start();
    int nc = -1;
    if (!check(nc_open(QFile::encodeName(path).constData(), NC_NOWRITE, &nc)))
        return -1.0;
    std::vector<float> values(size_t(Profiles) * Levels);
    std::vector<signed char> flags(values.size());
    double s = 0.0;
    bool ok = true;
    for (const char *name : {"PRES", "TEMP", "PSAL", "TEMP_QC"}) {
        int var = -1;
        ok = ok && check(nc_inq_varid(nc, name, &var));
        if (std::strcmp(name, "TEMP_QC") == 0) {
            ok = ok && check(nc_get_var_schar(nc, var, flags.data()));
            for (signed char f : flags)
                s += f;
        } else {
            ok = ok && check(nc_get_var_float(nc, var, values.data()));
            for (float v : values)
                s += v == FillValue ? 0.0 : v;
        }
    }
    std::vector<double> perProfile(Profiles);
    for (const char *name : {"LONGITUDE", "LATITUDE", "JULD"}) {
        int var = -1;
        ok = ok && check(nc_inq_varid(nc, name, &var)) && check(nc_get_var_double(nc, var, perProfile.data()));
        for (double v : perProfile)
            s += v;
    }
    int z = -1;
    ok = ok && check(nc_inq_varid(nc, "z", &z)) && check(nc_get_var_float(nc, z, values.data()));
    for (int k = 0; k < Levels; ++k)
        s += values[size_t(k)];
    nc_close(nc);
    *sum = s;
    return ok ? timer.nsecsElapsed() * 1e-9 : -1.0;
}

// Opens the file as a collection and loads every station with all its
// values and flags. Seconds, negative on failure.
double collectionRead(const QString &path, const QString &userFolder, int *stations, double *sum,
                      double *setUpSeconds)
{
    QElapsedTimer timer;
    timer.start();
    RCollection collection(path, userFolder);
    if (collection.open(PCollection::ReadOnly, QString()) != HUX::CollReadOnly)
        return -1.0;
    // The collection owns the importer once the set-up succeeded.
    auto *importer = new RImporter(nullptr, ImportAction::NetCdf, QString());
    QString viewFile;
    bool made = false;
    if (!importer->setupNetCdfEmulation(path, &collection, viewFile, false, &made)) {
        delete importer;
        return -1.0;
    }
    QList<HUXVariable *> profiles;
    QList<HUXVariable *> repeated;
    QList<HUXVariable *> all;
    for (int v = 0; v < collection.variableCount(); ++v) {
        HUXVariable *var = collection.variable(v);
        all << var;
        const QString label = var->label();
        if (!var->isNumeric())
            continue;
        if (label == QLatin1String("PRES") || label == QLatin1String("TEMP")
            || label == QLatin1String("PSAL") || label == QLatin1String("TEMP_QC"))
            profiles << var;
        else
            repeated << var;
    }
    *setUpSeconds = timer.nsecsElapsed() * 1e-9;
    RStation station(&collection, RCollection::WorkingStationCapacity);
    double s = 0.0;
    const int n = collection.stationCount();
    for (int i = 0; i < n; ++i) {
        if (station.readData(i) != HUX::NoErr)
            return -1.0;
        const int samples = station.sampleCount();
        for (HUXVariable *var : profiles) {
            if (const double *values = station.varValues(var, false)) {
                // A sum of its own: the station's calls would otherwise keep
                // the run's sum in memory, and every value would pay for
                // that store, which the plain read's loop does not.
                double profile = 0.0;
                for (int k = 0; k < samples; ++k)
                    profile += values[k] == -1e10 ? 0.0 : values[k];
                s += profile;
            }
        }
        for (HUXVariable *var : repeated) {
            if (const double *values = station.varValues(var, false))
                s += values[0];
        }
        for (HUXVariable *var : all) {
            if (const quint8 *flags = station.qualityFlags(var))
                s += flags[samples - 1];
        }
    }
    *stations = n;
    *sum = s;
    collection.close();
    return timer.nsecsElapsed() * 1e-9;
}

void plainCase(benchmark::State &state)
{
    Setup &s = setup();
    if (!s.ok) {
        state.SkipWithError("cannot write the netCDF file");
        return;
    }
    bench::runTimedPasses(state, "cannot read the netCDF file",
                          [&](double *sum) { return plainRead(s.file, sum); });
}

void collectionCase(benchmark::State &state)
{
    Setup &s = setup();
    if (!s.ok) {
        state.SkipWithError("cannot write the netCDF file");
        return;
    }
    bench::ensureApplication();
    const QString user = s.dir->filePath(QStringLiteral("user")) + QLatin1Char('/');
    const QString sideFolder = s.dir->filePath(QStringLiteral("profiles.Data"));
    double plainSeconds = 1e30;
    double collectionSeconds = 1e30;
    double setUpSeconds = 0.0;
    int stations = 0;
    for (auto _ : state) {
        // Every pass opens the file as for the first time: its side folder
        // is made anew and its netCDF-4 trial run again.
        QDir(sideFolder).removeRecursively();
        clearNcTrialVerdicts();
        double sum = 0.0;
        const double plain = plainRead(s.file, &sum);
        double passSetUp = 0.0;
        const double seconds = collectionRead(s.file, user, &stations, &sum, &passSetUp);
        benchmark::DoNotOptimize(sum);
        if (seconds < 0 || plain < 0) {
            state.SkipWithError("the netCDF file does not read as a collection");
            return;
        }
        plainSeconds = std::min(plainSeconds, plain);
        if (seconds < collectionSeconds) {
            collectionSeconds = seconds;
            setUpSeconds = passSetUp;
        }
        state.SetIterationTime(seconds);
    }
    const double ratio = collectionSeconds / plainSeconds;
    state.counters["stations"] = stations;
    state.counters["ratio"] = ratio;
    state.counters["setup_s"] = setUpSeconds;
    std::printf("NetCdf/Collection: %d stations; collection %.3f s (of which opening and set-up %.3f s), "
                "plain nc_get_var %.3f s, ratio %.2f (goal %.0f)\n",
                stations, collectionSeconds, setUpSeconds, plainSeconds, ratio, Goal);
}

} // namespace

BENCHMARK(plainCase)->Name("NetCdf/PlainRead")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(collectionCase)->Name("NetCdf/Collection")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
