// The spreadsheet import against the bare parse of the same file, in one
// run and one folder:
//
//   Import/BareParse  read the lines of a spreadsheet file of 10,000
//       stations of 100 samples of 8 variables (1,000,000 data lines), split
//       each at the TAB and strtod every field;
//   Import/Quiet  the quiet import of that file into a new CF6 collection
//       through RImporter::importFiles, as a command file runs it with no
//       collection open (the collection is created, written and closed in
//       the timed part, and removed afterwards).
//
// The import case times a bare parse itself, right before each of its passes,
// so that it carries its ratio when chosen alone by --benchmark_filter:
// "ratio" is the fastest import pass over the fastest parse (the goal is 3 or
// less). A busy machine only ever slows a pass down, and the two alternate,
// so the best of each is what the code itself takes. The file is made once
// per run in a temporary folder below TIDESCOPE_BENCH_DIR (default: the
// system's temporary folder).

#include "allreaders.h"
#include "importformats.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rcollectionmanagerhost.h"
#include "rimporter.h"
#include "rimporthost.h"

#include "benchstations.h"
#include "benchimport.h"
#include "benchtiming.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

const int Stations = 10000;
const int Samples = 100;
const double Goal = 3.0;

// The folder of the run and the file, made on first use.
struct Setup
{
    std::unique_ptr<QTemporaryDir> dir;
    QString file;
    qint64 bytes = 0;
    bool ok = false;
};

// Writes the file with plain C streams: one line per sample, the station's
// metadata repeated on every line.
bool writeSheet(const QString &path)
{
    FILE *f = std::fopen(QFile::encodeName(path).constData(), "w");
    if (!f)
        return false;
    std::fputs("Cruise\tStation\tType\tyyyy-mm-ddThh:mm:ss.sss\tLongitude [degrees_east]\t"
               "Latitude [degrees_north]\tDepth [m]\tTemperature [degC]\tSalinity [psu]\t"
               "Oxygen [umol/kg]\tNitrate [umol/kg]\tPhosphate [umol/kg]\tSilicate [umol/kg]\t"
               "Chlorophyll [mg/m^3]\n",
               f);
    for (int s = 0; s < Stations; ++s) {
        const double lon = -179.0 + std::fmod(s * 0.037, 358.0);
        const double lat = -70.0 + (s % 1400) * 0.1;
        for (int k = 0; k < Samples; ++k) {
            const double depth = 5.0 * k + 0.5;
            std::fprintf(f,
                         "C%d\tS%d\tB\t20%02d-%02d-%02dT%02d:%02d:00.000\t%.4f\t%.4f\t%.1f\t%.3f\t%.4f\t%.2f"
                         "\t%.3f\t%.3f\t%.2f\t%.4f\n",
                         s / 100, s, s % 20, 1 + s % 12, 1 + s % 28, s % 24, (7 * s) % 60, lon, lat,
                         depth, 20.0 - 0.15 * k + (s % 17) * 0.011, 34.5 + 0.004 * k + (s % 13) * 0.001,
                         250.0 - k * 1.3 + (s % 7), 0.2 * k + (s % 5) * 0.01, 0.015 * k + (s % 3) * 0.001,
                         0.5 * k + (s % 11) * 0.1, k < 20 ? 0.3 + 0.01 * (s % 9) : 0.0123);
        }
    }
    return std::fclose(f) == 0;
}

Setup &setup()
{
    static Setup s;
    static bool tried = false;
    if (tried)
        return s;
    tried = true;
    s.dir = std::make_unique<QTemporaryDir>(bench::benchFolderTemplate(QStringLiteral("tidescope-import-bench")));
    if (!s.dir->isValid())
        return s;
    QDir().mkpath(s.dir->filePath(QStringLiteral("in")));
    QDir().mkpath(s.dir->filePath(QStringLiteral("session")));
    QDir().mkpath(s.dir->filePath(QStringLiteral("user")));
    s.file = s.dir->filePath(QStringLiteral("in/stations.txt"));
    s.ok = writeSheet(s.file);
    s.bytes = QFileInfo(s.file).size();
    registerAllReaders();
    return s;
}

// Every line split at TAB and every field through strtod; the sum keeps the
// loop from being optimised away. Seconds, negative on failure.
double bareParse(const QString &path, double *sum)
{
    QElapsedTimer t;
    t.start();
    FILE *f = std::fopen(QFile::encodeName(path).constData(), "r");
    if (!f)
        return -1.0;
    char *line = nullptr;
    size_t capacity = 0;
    double s = 0.0;
    ssize_t n = 0;
    while ((n = getline(&line, &capacity, f)) >= 0) {
        char *p = line;
        for (;;) {
            char *tab = std::strchr(p, '\t');
            if (tab)
                *tab = '\0';
            s += std::strtod(p, nullptr);
            if (!tab)
                break;
            p = tab + 1;
        }
    }
    std::free(line);
    std::fclose(f);
    *sum = s;
    return t.nsecsElapsed() * 1e-9;
}

using bench::QuietImportHost;
using bench::QuietManagerHost;

void removeCollection(const QString &folder)
{
    bench::removeAllBut(folder, QStringLiteral("stations.txt"));
}

void parseCase(benchmark::State &state)
{
    Setup &s = setup();
    if (!s.ok) {
        state.SkipWithError("cannot write the spreadsheet file");
        return;
    }
    if (!bench::runTimedPasses(state, "cannot read the spreadsheet file",
                               [&](double *sum) { return bareParse(s.file, sum); }))
        return;
    state.counters["MB/s"] = benchmark::Counter(double(s.bytes) * 1e-6 * state.iterations(),
                                                benchmark::Counter::kIsRate);
}

void importCase(benchmark::State &state)
{
    Setup &s = setup();
    if (!s.ok) {
        state.SkipWithError("cannot write the spreadsheet file");
        return;
    }
    bench::ensureApplication();
    const QString folder = s.dir->path() + QLatin1Char('/');
    const bench::ImportRounds r = bench::runImportRounds(
        state, folder, folder, ImportAction::Spreadsheet, QStringList{s.file},
        [&](double *sum) { return bareParse(s.file, sum); },
        [&] { removeCollection(folder + QStringLiteral("in")); });
    state.counters["stations"] = r.stations;
    state.counters["parse_s"] = r.parseSeconds;
    state.counters["ratio"] = r.importSeconds / r.parseSeconds;
    state.counters["goal"] = Goal;
    if (r.stations != Stations)
        state.SkipWithError("the import did not write every station");
}

const bool registered = [] {
    benchmark::RegisterBenchmark("Import/BareParse", parseCase)
        ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Import/Quiet", importCase)
        ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
