// The Sea-Bird CNV reader against a bare parse of the same file, in one run
// and one folder:
//
//   Cnv/BareParse  read the lines of a CNV file of one cast of 1,000,000
//       scans of 12 columns with C streams, split each at the blanks and
//       strtod every field into column arrays, then split the cast at its
//       deepest scan and average both halves into 1 dbar bins;
//   Cnv/Reader  the same file through RSeabirdFileReader as an import drives
//       it (header pass, data pass, one station buffer per station), with the
//       turning-point split and 1 dbar bins on.
//
// The reader case times a bare parse itself, right before each of its passes,
// so that it carries its ratio when chosen alone by --benchmark_filter:
// "ratio" is the fastest reader pass over the fastest parse (the goal is 3 or
// less). A busy machine only ever slows a pass down, and the two alternate,
// so the best of each is what the code itself takes. The file is made once
// per run in a temporary folder below TIDESCOPE_BENCH_DIR (default: the
// system's temporary folder).

#include "benchstations.h"
#include "benchtiming.h"

#include "huxvariableset.h"
#include "importformats.h"
#include "rimporter.h"
#include "rimporthost.h"
#include "rimportstation.h"
#include "rmessagelog.h"
#include "rseabirdfilereader.h"

#include <benchmark/benchmark.h>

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
#include <vector>

namespace {

const int Scans = 1000000;
const int Columns = 12;
// The deepest scan: 60 % down, the rest up.
const int Deepest = 600000;
const double BinSize = 1.0;
const double Goal = 3.0;

struct Setup
{
    std::unique_ptr<QTemporaryDir> dir;
    QString file;
    qint64 bytes = 0;
    bool ok = false;
};

const char *const columnEntries[Columns] = {
    "scan: Scan Count",
    "prDM: Pressure, Digiquartz [db]",
    "t090C: Temperature [ITS-90, deg C]",
    "c0S/m: Conductivity [S/m]",
    "sal00: Salinity, Practical [PSU]",
    "sbeox0V: Oxygen raw, SBE 43 [V]",
    "flECO-AFL: Fluorescence, WET Labs ECO-AFL/FL [mg/m^3]",
    "par: PAR/Irradiance, Biospherical/Licor",
    "sigma-t00: Density [sigma-t, kg/m^3 ]",
    "svCM: Sound Velocity [Chen-Millero, m/s]",
    "timeS: Time, Elapsed [seconds]",
    "flag: flag",
};

bool writeCnv(const QString &path)
{
    FILE *f = std::fopen(QFile::encodeName(path).constData(), "w");
    if (!f)
        return false;
    std::fputs("* Sea-Bird SBE 9 Data File:\n* NMEA Latitude = 54 30.00 N\n* NMEA Longitude = 010 15.00 E\n"
               "* NMEA UTC (Time) = Jun 07 2021 10:20:30\n** Station: B1\n",
               f);
    std::fprintf(f, "# nquan = %d\n# nvalues = %d\n", Columns, Scans);
    for (int c = 0; c < Columns; ++c)
        std::fprintf(f, "# name %d = %s\n", c, columnEntries[c]);
    std::fputs("# bad_flag = -9.990e-29\n*END*\n", f);
    for (int i = 0; i < Scans; ++i) {
        const double down = i <= Deepest ? double(i) / Deepest : double(Scans - 1 - i) / (Scans - 1 - Deepest);
        const double p = 2000.0 * down + 0.01 * std::sin(i * 0.37);
        const double t = 2.0 + 18.0 * std::exp(-p / 300.0);
        std::fprintf(f,
                     "%11d %10.3f %10.4f %10.6f %10.4f %10.4f %10.4f %11.4e %10.4f %10.2f %10.3f %11.4e\n",
                     i + 1, p, t, 3.0 + t * 0.1, 34.5 + p * 0.0004, 2.5 - p * 0.0003, 0.1 + std::exp(-p / 50.0),
                     1000.0 * std::exp(-p / 20.0), 24.0 + p * 0.002, 1480.0 + t * 2.0, i / 24.0, 0.0);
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
    s.dir = std::make_unique<QTemporaryDir>(bench::benchFolderTemplate(QStringLiteral("tidescope-cnv-bench")));
    if (!s.dir->isValid())
        return s;
    QDir().mkpath(s.dir->filePath(QStringLiteral("session")));
    s.file = s.dir->filePath(QStringLiteral("cast.cnv"));
    s.ok = writeCnv(s.file);
    s.bytes = QFileInfo(s.file).size();
    return s;
}

// The bins of one part of the cast, the way the reader makes them: whole
// multiples of the bin size, each from half a bin below its centre to half
// a bin above; the sum of the means.
double binMeans(const std::vector<std::vector<double>> &cols, int first, int count)
{
    const std::vector<double> &p = cols[1];
    double lo = 1e300, hi = -1e300, steps = 0.0;
    for (int i = first; i < first + count; ++i) {
        lo = std::min(lo, p[size_t(i)]);
        hi = std::max(hi, p[size_t(i)]);
        if (i > first)
            steps += std::fabs(p[size_t(i)] - p[size_t(i - 1)]);
    }
    if (count < 2 || !(BinSize > steps / (count - 1)))
        return 0.0;
    const double h = BinSize / 2;
    const double lowest = std::ceil((lo - h) / BinSize) * BinSize;
    const int bins = int(std::floor((std::floor((hi + h) / BinSize) * BinSize - lowest) / BinSize + 1.5));
    std::vector<int> bin(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        bin[size_t(i)] = int((p[size_t(first + i)] - (lowest - h)) / BinSize);
    double total = 0.0;
    std::vector<double> sums(static_cast<size_t>(bins));
    std::vector<int> counts(static_cast<size_t>(bins));
    for (int c = 0; c < Columns - 1; ++c) {
        std::fill(sums.begin(), sums.end(), 0.0);
        std::fill(counts.begin(), counts.end(), 0);
        for (int i = 0; i < count; ++i) {
            const int b = bin[size_t(i)];
            if (b >= 0 && b < bins) {
                sums[size_t(b)] += cols[size_t(c)][size_t(first + i)];
                ++counts[size_t(b)];
            }
        }
        for (int b = 0; b < bins; ++b)
            total += counts[size_t(b)] ? sums[size_t(b)] / counts[size_t(b)] : 0.0;
    }
    return total;
}

// Seconds, negative on failure.
double bareParse(const QString &path, double *sum)
{
    QElapsedTimer t;
    t.start();
    FILE *f = std::fopen(QFile::encodeName(path).constData(), "r");
    if (!f)
        return -1.0;
    char *line = nullptr;
    size_t capacity = 0;
    std::vector<std::vector<double>> cols(Columns);
    for (auto &c : cols)
        c.reserve(Scans);
    bool data = false;
    while (getline(&line, &capacity, f) >= 0) {
        if (!data) {
            data = std::strncmp(line, "*END*", 5) == 0;
            continue;
        }
        char *p = line;
        for (int c = 0; c < Columns; ++c) {
            char *end = nullptr;
            const double v = std::strtod(p, &end);
            if (end == p)
                break;
            cols[size_t(c)].push_back(v);
            p = end;
        }
    }
    std::free(line);
    std::fclose(f);
    const int n = int(cols[1].size());
    if (n == 0)
        return -1.0;
    const int m = int(std::max_element(cols[1].begin(), cols[1].end()) - cols[1].begin());
    *sum += binMeans(cols, 0, m + 1) + binMeans(cols, m, n - m);
    return t.nsecsElapsed() * 1e-9;
}

class BenchImportHost : public RImportHost
{
public:
    explicit BenchImportHost(const QString &folder) : m_folder(folder) {}
    QString sessionDir() const override { return m_folder + QStringLiteral("session/"); }
    QString settingsFilePath() const override { return QString(); }
    QString userFolder() const override { return m_folder; }
    QString installationFolder() const override { return m_folder; }
    RProgress *progress() const override { return nullptr; }
    void setVariableIdentificationTitle(const QString &) override {}
    bool selectNetCdfEmulation(const QString &, const QStringList &, QString &) override { return false; }
    bool runNetCdfEmulationWizard(RCollection *, RImporter *) override { return false; }

private:
    QString m_folder;
};

// The stations' samples, or -1 on failure; seconds in *seconds.
int readThroughReader(const QString &folder, const QString &path, double *seconds, double *sum)
{
    BenchImportHost host(folder);
    RImporter importer(&host, ImportAction::Seabird, QStringLiteral("bench"));
    QElapsedTimer t;
    t.start();
    RSeabirdFileReader reader(&importer, path, QString(), BinSize, true);
    RMessageLog log;
    if (!reader.readHeader(&log, true, true, true, nullptr))
        return -1;
    HUXVariableSet *set = reader.targetVariableSet();
    if (!reader.associateWithVariableSet(set) || !reader.associateVariables(set))
        return -1;
    RImportStation station(set);
    station.clear(reader.dataAssociations().keys());
    if (!reader.startReading())
        return -1;
    int samples = 0;
    while (!reader.atEnd()) {
        const int n = reader.readNextStation(&station, &log);
        samples += n;
        for (int c : station.activeColumns())
            for (double v : station.column(c).values)
                *sum += v;
    }
    reader.close(&log);
    *seconds = t.nsecsElapsed() * 1e-9;
    return samples;
}

void parseCase(benchmark::State &state)
{
    Setup &s = setup();
    if (!s.ok) {
        state.SkipWithError("cannot write the CNV file");
        return;
    }
    if (!bench::runTimedPasses(state, "cannot read the CNV file", [&](double *sum) { return bareParse(s.file, sum); }))
        return;
    state.counters["MB/s"] =
        benchmark::Counter(double(s.bytes) * 1e-6 * state.iterations(), benchmark::Counter::kIsRate);
}

void readerCase(benchmark::State &state)
{
    Setup &s = setup();
    if (!s.ok) {
        state.SkipWithError("cannot write the CNV file");
        return;
    }
    bench::ensureApplication();
    const QString folder = s.dir->path() + QLatin1Char('/');
    double parseSeconds = 1e30;
    double readerSeconds = 1e30;
    int samples = 0;
    for (auto _ : state) {
        double sum = 0.0;
        parseSeconds = std::min(parseSeconds, bareParse(s.file, &sum));
        double seconds = 0.0;
        samples = readThroughReader(folder, s.file, &seconds, &sum);
        benchmark::DoNotOptimize(sum);
        if (samples < 0) {
            state.SkipWithError("the reader did not read the file");
            return;
        }
        readerSeconds = std::min(readerSeconds, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["samples"] = samples;
    state.counters["parse_s"] = parseSeconds;
    state.counters["ratio"] = readerSeconds / parseSeconds;
    state.counters["goal"] = Goal;
    // Two stations of 2,000 bins of 1 dbar.
    if (samples < 3990 || samples > 4010)
        state.SkipWithError("the reader did not bin the two halves of the cast");
}

const bool registered = [] {
    benchmark::RegisterBenchmark("Cnv/BareParse", parseCase)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Cnv/Reader", readerCase)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
