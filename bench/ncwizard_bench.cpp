// The netCDF set-up wizard's subset page on a contiguous ragged file of
// 1,000,000 profiles, against a plain read of the positions it draws:
//
//   NcWizard/PlainPositions  nc_get_var of the longitudes and latitudes;
//   NcWizard/SubsetPage  the subset page built from the earlier pages'
//       choices: coordinate roles, the variables loaded, the data domain,
//       thinning to the station limit and the sampled map (the first build,
//       which loads the variables, and the builds after Back and Next).
//
// "ratio" is the page's seconds over the plain read's (the goal is 3 or
// less). The page needs a widget application: run the case on its own
// (--benchmark_filter=NcWizard) when other cases made a plain one first.

#include "allformats.h"
#include "allreaders.h"
#include "benchgui.h"
#include "benchstations.h"
#include "dlgncemulation.h"
#include "dlgncepage4.h"
#include "importformats.h"
#include "importtesthost.h"
#include "pcollection.h"
#include "rcollection.h"
#include "rimporter.h"
#include "rnetcdffilereader.h"

#include <benchmark/benchmark.h>
#include <netcdf.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

const int Profiles = 1000000;
const int PerProfile = 2;
const double Goal = 3.0;

bool check(int status)
{
    return status == NC_NOERR;
}

// Positions along a long float-like track, two samples per profile.
bool writeRagged(const QString &path)
{
    int nc = -1;
    if (!check(nc_create(QFile::encodeName(path).constData(), NC_CLOBBER | NC_NETCDF4, &nc)))
        return false;
    int prof = 0, obs = 0;
    bool ok = check(nc_def_dim(nc, "profile", Profiles, &prof))
              && check(nc_def_dim(nc, "obs", size_t(Profiles) * PerProfile, &obs));
    int rows = 0, lon = 0, lat = 0, time = 0, z = 0, temp = 0;
    auto text = [&](int var, const char *name, const char *value) {
        return check(nc_put_att_text(nc, var, name, std::strlen(value), value));
    };
    ok = ok && check(nc_def_var(nc, "row_size", NC_INT, 1, &prof, &rows))
         && text(rows, "sample_dimension", "obs")
         && check(nc_def_var(nc, "time", NC_DOUBLE, 1, &prof, &time))
         && text(time, "units", "days since 2000-01-01 00:00:00")
         && check(nc_def_var(nc, "lat", NC_FLOAT, 1, &prof, &lat)) && text(lat, "units", "degrees_north")
         && check(nc_def_var(nc, "lon", NC_FLOAT, 1, &prof, &lon)) && text(lon, "units", "degrees_east")
         && check(nc_def_var(nc, "z", NC_FLOAT, 1, &obs, &z)) && text(z, "units", "m") && text(z, "axis", "Z")
         && check(nc_def_var(nc, "temp", NC_FLOAT, 1, &obs, &temp)) && text(temp, "units", "degC")
         && text(NC_GLOBAL, "featureType", "profile") && check(nc_enddef(nc));
    std::vector<int> r(Profiles, PerProfile);
    std::vector<double> t(Profiles);
    std::vector<float> x(Profiles), y(Profiles);
    for (int i = 0; i < Profiles; ++i) {
        t[size_t(i)] = i * 0.01;
        x[size_t(i)] = float(-180.0 + 360.0 * ((int64_t(i) * 7919) % Profiles) / Profiles);
        y[size_t(i)] = float(-70.0 + 140.0 * ((int64_t(i) * 104729) % Profiles) / Profiles);
    }
    std::vector<float> zz(size_t(Profiles) * PerProfile), tt(zz.size());
    for (size_t k = 0; k < zz.size(); ++k) {
        zz[k] = float((k % PerProfile) * 10);
        tt[k] = float(20.0 - (k % PerProfile));
    }
    ok = ok && check(nc_put_var_int(nc, rows, r.data())) && check(nc_put_var_double(nc, time, t.data()))
         && check(nc_put_var_float(nc, lon, x.data())) && check(nc_put_var_float(nc, lat, y.data()))
         && check(nc_put_var_float(nc, z, zz.data())) && check(nc_put_var_float(nc, temp, tt.data()));
    return check(nc_close(nc)) && ok;
}

struct Setup
{
    std::unique_ptr<QTemporaryDir> dir;
    QString file;
    bool ok = false;
};

Setup &setup()
{
    static Setup s;
    static bool tried = false;
    if (tried)
        return s;
    tried = true;
    s.dir = std::make_unique<QTemporaryDir>(bench::benchFolderTemplate(QStringLiteral("tidescope-ncwizard-bench")));
    if (!s.dir->isValid())
        return s;
    s.file = s.dir->filePath(QStringLiteral("ragged.nc"));
    s.ok = writeRagged(s.file);
    registerAllCollectionFormats();
    registerAllReaders();
    return s;
}

double plainPositions(const QString &path, double *sum)
{
    QElapsedTimer timer;
    timer.start();
    int nc = -1;
    if (!check(nc_open(QFile::encodeName(path).constData(), NC_NOWRITE, &nc)))
        return -1.0;
    std::vector<double> values(Profiles);
    bool ok = true;
    double s = 0.0;
    for (const char *name : {"lon", "lat"}) {
        int var = -1;
        ok = ok && check(nc_inq_varid(nc, name, &var)) && check(nc_get_var_double(nc, var, values.data()));
        for (double v : values)
            s += v;
    }
    nc_close(nc);
    *sum = s;
    return ok ? timer.nsecsElapsed() * 1e-9 : -1.0;
}

class BenchHost : public ImportTestHost
{
public:
    bool runNetCdfEmulationWizard(RCollection *collection, RImporter *importer) override
    {
        DlgNcEmulation wizard(nullptr, collection, importer);
        wizard.nextButton()->click();
        wizard.nextButton()->click();
        QElapsedTimer timer;
        for (int pass = 0; pass < passes; ++pass) {
            timer.start();
            wizard.nextButton()->click();
            const double seconds = timer.nsecsElapsed() * 1e-9;
            if (!wizard.page4())
                return false;
            if (pass == 0)
                first = seconds;
            else
                best = std::min(best, seconds);
            stations = wizard.reader()->stationCount(nullptr, nullptr);
            drawn = wizard.page4()->drawnPositions();
            wizard.backButton()->click();
        }
        return false;
    }
    int passes = 4;
    double first = -1.0;
    double best = 1e30;
    int stations = 0;
    int drawn = 0;
};

void plainCase(benchmark::State &state)
{
    Setup &s = setup();
    if (!s.ok) {
        state.SkipWithError("cannot write the netCDF file");
        return;
    }
    double sum = 0.0;
    for (auto _ : state) {
        const double seconds = plainPositions(s.file, &sum);
        if (seconds < 0) {
            state.SkipWithError("cannot read the netCDF file");
            return;
        }
        state.SetIterationTime(seconds);
    }
    benchmark::DoNotOptimize(sum);
}

void pageCase(benchmark::State &state)
{
    Setup &s = setup();
    if (!s.ok) {
        state.SkipWithError("cannot write the netCDF file");
        return;
    }
    QString appError;
    const std::unique_ptr<QApplication> app = bench::widgetApplication(&appError);
    if (!appError.isEmpty()) {
        state.SkipWithError((appError + QStringLiteral("; run NcWizard alone")).toUtf8().constData());
        return;
    }
    double plain = 1e30;
    BenchHost host;
    host.session = s.dir->path();
    for (auto _ : state) {
        double sum = 0.0;
        plain = std::min(plain, plainPositions(s.file, &sum));
        benchmark::DoNotOptimize(sum);
        RCollection collection(s.file, s.dir->path() + QLatin1Char('/'));
        if (collection.open(PCollection::ReadOnly, QString()) != HUX::CollReadOnly) {
            state.SkipWithError("cannot open the file as a collection");
            return;
        }
        auto *importer = new RImporter(&host, ImportAction::NetCdf, QString());
        QString viewFile;
        bool made = false;
        importer->setupNetCdfEmulation(s.file, &collection, viewFile, false, &made);
        delete importer;
        if (host.first < 0) {
            state.SkipWithError("the wizard did not reach its subset page");
            return;
        }
        state.SetIterationTime(host.best);
    }
    state.counters["first_s"] = host.first;
    state.counters["page_s"] = host.best;
    state.counters["plain_s"] = plain;
    state.counters["ratio"] = host.best / plain;
    state.counters["ratio_first"] = host.first / plain;
    state.counters["stations"] = host.stations;
    state.counters["drawn"] = host.drawn;
    std::printf("NcWizard/SubsetPage: %d profiles, %d stations counted, %d positions drawn; page %.3f s "
                "(first build %.3f s), plain nc_get_var of the positions %.3f s, ratio %.2f (first %.2f; goal %.0f)\n",
                Profiles, host.stations, host.drawn, host.best, host.first, plain, host.best / plain,
                host.first / plain, Goal);
}

} // namespace

BENCHMARK(plainCase)->Name("NcWizard/PlainPositions")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(pageCase)->Name("NcWizard/SubsetPage")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
