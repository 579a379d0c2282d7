// Collection input and output against plain C streams, in one run and one
// folder. Every case times its plain counterpart itself, right after it and
// in the same folder, so that a case chosen alone by --benchmark_filter
// still carries its ratio:
//
//   Write/<format>/write_through_off|on  100,000 stations of 50 samples of
//       10 FLOAT variables with flags, as an import writes them (the import
//       log entry and close included; the texts and values are made up
//       outside the timed region, as the plain write makes none), against
//       a plain fwrite of as many bytes as the collection's files then hold
//       (with write-through off the collection hands its blocks to a second
//       thread that writes them, while the plain side is one thread);
//   Read/<format>  values and flags of every variable of every station
//       through HUXStation (the open is reported apart as open_ms), against
//       a plain fread of the files that hold the station records and data;
//   Rewrite/<format>  every station read, one flag changed and stored again
//       in its own place without write-through (the stores of each commit
//       through one store journal that makes their blocks and records one
//       step), against a plain read and write back of the
//       files that hold the station records and data;
//   OpenWithCache/<format>  the open of a 1,000,000-station collection
//       whose inventory cache a first open has made, against a plain fread
//       of the cache file.
//
// "ratio" is plain seconds over collection seconds (the collection's share
// of the plain throughput; 1 is as fast as plain); "goal" is the ratio the
// case should reach. Each case runs five rounds of its own transfer
// followed by the plain one. The seconds shown are the medians of the
// rounds; the ratio is the median of the rounds' own ratios, each taken of
// two transfers made one right after the other: on a shared machine whose
// speed swings by half for seconds at a time, medians of the two sides
// taken apart could come from a fast and a slow spell, and three rounds
// left the ratios of one run a tenth apart.
// The collections to read and open are made once per run, by the write case
// when it ran, else on first use. TIDESCOPE_BENCH_DIR chooses the parent of
// the run's temporary folder (default: the system's temporary folder).

#include "benchstations.h"

#include "huxcollection.h"
#include "huxerror.h"
#include "huxcollectioninventory.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "ncguardedopen.h"
#include "pcollection.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using bench::Format;

QTemporaryDir *runDir = nullptr;

QString runFolder(const QString &name)
{
    return runDir->filePath(name);
}

// Folders of the collections made once per run, by format name.
QMap<QString, QString> readCollections;
QMap<QString, QString> openCollections;

struct Summary
{
    std::string name;
    double seconds;
    double mbPerSecond;
    double plainSeconds;
    double plainMbPerSecond;
    double ratio;
    double goal;
    double limitSeconds; // 0 for none
};
std::vector<Summary> summaries;

double median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// Rounds of a case: its own transfer, then the plain one, measured alike.
constexpr int Rounds = 5;

struct RoundTimes
{
    std::vector<double> own;
    std::vector<double> plain;
    void add(double ownSeconds, double plainSeconds)
    {
        own.push_back(ownSeconds);
        plain.push_back(plainSeconds);
    }
    double ownMedian() const { return median(own); }
    double plainMedian() const { return median(plain); }
    // The median of the rounds' ratios, plain over own.
    double ratioMedian() const
    {
        std::vector<double> ratios;
        for (size_t k = 0; k < own.size() && k < plain.size(); ++k)
            if (own[k] > 0)
                ratios.push_back(plain[k] / own[k]);
        return median(ratios);
    }
};

void report(benchmark::State &state, const std::string &name, const RoundTimes &t, qint64 bytes, double goal,
            double limitSeconds = 0.0)
{
    const double seconds = t.ownMedian();
    const double plainSeconds = t.plainMedian();
    const double ratio = t.ratioMedian();
    const double mb = bytes / 1e6;
    state.SetBytesProcessed(bytes * static_cast<qint64>(state.iterations()));
    state.counters["seconds"] = seconds;
    state.counters["MB/s"] = seconds > 0 ? mb / seconds : 0.0;
    state.counters["plain_s"] = plainSeconds;
    state.counters["plain_MB/s"] = plainSeconds > 0 ? mb / plainSeconds : 0.0;
    state.counters["ratio"] = ratio;
    state.counters["goal"] = goal;
    summaries.push_back({name, seconds, seconds > 0 ? mb / seconds : 0.0, plainSeconds,
                         plainSeconds > 0 ? mb / plainSeconds : 0.0, ratio, goal, limitSeconds});
}

// With TIDESCOPE_BENCH_KEEP set, a case's collection stays in the run
// folder (as "<case>-kept") for scripts/compare-outputs.sh to compare
// between two builds; the run folder is then not removed.
bool keepCollections()
{
    return qEnvironmentVariableIsSet("TIDESCOPE_BENCH_KEEP");
}

void dropCaseFolder(const QString &folder)
{
    if (keepCollections() && QDir().rename(folder, folder + QStringLiteral("-kept")))
        return;
    QDir(folder).removeRecursively();
}

void writeCase(benchmark::State &state, std::string name, const Format *format, bool writeThrough)
{
    const QString folder =
        runFolder(QStringLiteral("write-%1-%2").arg(QLatin1String(format->name)).arg(writeThrough ? 1 : 0));
    RoundTimes t;
    qint64 bytes = 0;
    for (auto _ : state) {
        const bench::WriteResult w = bench::writeStations(*format, folder, bench::Shape(), writeThrough);
        if (!w.ok) {
            state.SkipWithError(w.error.toUtf8().constData());
            return;
        }
        state.SetIterationTime(w.seconds);
        bytes = bench::folderBytes(folder);
        const QString plainPath = QDir(folder).filePath(QStringLiteral("plain"));
        const double plain = bench::plainWrite(plainPath, bytes);
        QFile::remove(plainPath);
        if (plain < 0) {
            state.SkipWithError("cannot write the plain file");
            return;
        }
        t.add(w.seconds, plain);
    }
    const double seconds = t.ownMedian();
    report(state, name, t, bytes, writeThrough ? 0.1 : 1.0 / 3.0);
    state.counters["stations/s"] = seconds > 0 ? bench::Shape().stations / seconds : 0.0;
    if (!writeThrough && !readCollections.contains(QLatin1String(format->name))) {
        const QString kept = runFolder(QStringLiteral("read-%1").arg(QLatin1String(format->name)));
        if (QDir().rename(folder, kept))
            readCollections.insert(QLatin1String(format->name), kept);
    }
    dropCaseFolder(folder);
}

QString readCollection(const Format *format, QString *error)
{
    const QString name = QLatin1String(format->name);
    if (!readCollections.contains(name)) {
        const QString folder = runFolder(QStringLiteral("read-%1").arg(name));
        const bench::WriteResult w = bench::writeStations(*format, folder, bench::Shape(), false);
        if (!w.ok) {
            *error = w.error;
            return QString();
        }
        readCollections.insert(name, folder);
    }
    return readCollections.value(name);
}

void readCase(benchmark::State &state, std::string name, const Format *format)
{
    QString error;
    const QString folder = readCollection(format, &error);
    if (folder.isEmpty()) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    // The first open after writing may still build the inventory; the
    // program's reads come later.
    if (!bench::readStations(*format, folder, 0).ok) {
        state.SkipWithError("cannot open the collection");
        return;
    }
    RoundTimes t;
    std::vector<double> open;
    double checksum = 0.0;
    qint64 bytes = 0;
    for (auto _ : state) {
        const bench::ReadResult r = bench::readStations(*format, folder);
        if (!r.ok) {
            state.SkipWithError(r.error.toUtf8().constData());
            return;
        }
        state.SetIterationTime(r.readSeconds);
        const double plain = bench::plainRead(bench::stationFiles(*format, folder), &bytes);
        if (plain < 0) {
            state.SkipWithError("cannot read the station files plainly");
            return;
        }
        t.add(r.readSeconds, plain);
        open.push_back(r.openSeconds);
        checksum += r.checksum;
    }
    benchmark::DoNotOptimize(checksum);
    const double seconds = t.ownMedian();
    report(state, name, t, bytes, 0.5);
    state.counters["stations/s"] = seconds > 0 ? bench::Shape().stations / seconds : 0.0;
    state.counters["open_ms"] = median(open) * 1e3;
}

// Reads the files in 64 KiB pieces and writes each piece back where it was.
double plainRewrite(const QStringList &files, qint64 *bytes)
{
    std::vector<char> buffer(1 << 16);
    qint64 total = 0;
    QElapsedTimer timer;
    timer.start();
    for (const QString &path : files) {
        FILE *f = std::fopen(QFile::encodeName(path).constData(), "rb+");
        if (!f)
            return -1.0;
        qint64 at = 0;
        size_t n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) {
            if (fseeko(f, static_cast<off_t>(at), SEEK_SET) != 0
                || std::fwrite(buffer.data(), 1, n, f) != n || std::fflush(f) != 0) {
                std::fclose(f);
                return -1.0;
            }
            at += static_cast<qint64>(n);
            total += static_cast<qint64>(n);
        }
        std::fclose(f);
    }
    *bytes = total;
    return timer.nsecsElapsed() / 1e9;
}

void rewriteCase(benchmark::State &state, std::string name, const Format *format)
{
    const QString folder = runFolder(QStringLiteral("rewrite-%1").arg(QLatin1String(format->name)));
    bench::Shape shape;
    shape.stations = 20000;
    const bench::WriteResult w = bench::writeStations(*format, folder, shape, false);
    if (!w.ok) {
        state.SkipWithError(w.error.toUtf8().constData());
        return;
    }
    RoundTimes t;
    qint64 bytes = 0;
    for (auto _ : state) {
        HUXCollection c(bench::collectionPath(*format, folder), QString());
        const HUX::Status opened = c.open(PCollection::ReadWrite, QString());
        // The generic format keeps no access lock to take.
        if (opened != HUX::NoErr || (!c.setExclusiveAccess(true) && format != &bench::Generic)) {
            state.SkipWithError(qPrintable(QStringLiteral("cannot open the collection for writing (%1): %2")
                                               .arg(int(opened))
                                               .arg(HUX::lastErrorText())));
            return;
        }
        HUXVariable *var = c.variable(0);
        HUXStation s(&c, 100);
        QElapsedTimer timer;
        timer.start();
        // As a run over a whole collection stores: without write-through,
        // the stores made durable together at each commit and at the end.
        c.backEnd()->setWriteThrough(false);
        for (int i = 0; i < c.stationCount(); ++i) {
            quint8 *flags = s.readData(i) == HUX::NoErr ? s.qualityFlags(var) : nullptr;
            if (!flags) {
                state.SkipWithError("cannot read a station");
                return;
            }
            flags[0] = flags[0] == '1' ? '3' : '1';
            if (s.write(i, false, false) != HUX::NoErr) {
                state.SkipWithError("cannot store a station in its place");
                return;
            }
        }
        c.backEnd()->setWriteThrough(true);
        const double own = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(own);
        c.setExclusiveAccess(false);
        c.close();
        const double plain = plainRewrite(bench::stationFiles(*format, folder), &bytes);
        if (plain < 0) {
            state.SkipWithError("cannot rewrite the station files plainly");
            return;
        }
        t.add(own, plain);
    }
    const double seconds = t.ownMedian();
    report(state, name, t, bytes, 0.1);
    state.counters["stations/s"] = seconds > 0 ? shape.stations / seconds : 0.0;
    dropCaseFolder(folder);
}

// A collection of 1,000,000 stations of one sample of one variable, opened
// once so that its inventory cache exists.
QString openCollection(const Format *format, QString *error)
{
    const QString name = QLatin1String(format->name);
    if (!openCollections.contains(name)) {
        const QString folder = runFolder(QStringLiteral("open-%1").arg(name));
        bench::Shape shape;
        shape.stations = 1000000;
        shape.samples = 1;
        shape.variables = 1;
        const bench::WriteResult w = bench::writeStations(*format, folder, shape, false);
        if (!w.ok) {
            *error = w.error;
            return QString();
        }
        // A read-write session builds the inventory and keeps it as the cache
        // at close; read-only sessions never write it.
        HUXCollection first(bench::collectionPath(*format, folder), QString());
        if (first.open(PCollection::ReadWrite, QString()) != HUX::NoErr || !first.inventory()
            || first.stationCount() != shape.stations) {
            *error = QStringLiteral("cannot open the collection of a million stations");
            return QString();
        }
        const QString cache = first.inventoryFilePath();
        first.close();
        if (!QFileInfo::exists(cache)) {
            *error = QStringLiteral("no inventory cache after a read-write session");
            return QString();
        }
        openCollections.insert(name, folder);
    }
    return openCollections.value(name);
}

void openCase(benchmark::State &state, std::string name, const Format *format)
{
    QString error;
    const QString folder = openCollection(format, &error);
    if (folder.isEmpty()) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    QString cache;
    {
        HUXCollection probe(bench::collectionPath(*format, folder), QString());
        cache = probe.inventoryFilePath();
    }
    if (cache.isEmpty() || !QFileInfo::exists(cache)) {
        state.SkipWithError("the first open left no inventory cache");
        return;
    }
    RoundTimes t;
    qint64 bytes = 0;
    for (auto _ : state) {
        const QDateTime before = QFileInfo(cache).lastModified();
        QElapsedTimer timer;
        timer.start();
        auto c = std::make_unique<HUXCollection>(bench::collectionPath(*format, folder), QString());
        const HUX::Status opened = c->open(PCollection::ReadOnly, QString());
        const double s = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(s);
        if (opened == HUX::CollOpenErr || !c->inventory() || c->inventory()->cruiseCount() < 1) {
            state.SkipWithError("cannot open the collection with its inventory");
            return;
        }
        c.reset();
        if (!QFileInfo::exists(cache) || QFileInfo(cache).lastModified() != before) {
            state.SkipWithError("the open rebuilt the inventory instead of loading its cache");
            return;
        }
        const double plain = bench::plainRead({cache}, &bytes);
        if (plain < 0) {
            state.SkipWithError("cannot read the cache file plainly");
            return;
        }
        t.add(s, plain);
    }
    const double seconds = t.ownMedian();
    report(state, name, t, bytes, 1.0 / 3.0, 0.3);
    state.counters["open_ms"] = seconds * 1e3;
}

void registerCases()
{
    for (const Format *f : {&bench::CF6, &bench::CF5, &bench::Generic}) {
        for (bool through : {false, true}) {
            const std::string name = std::string("Write/") + f->name
                                     + (through ? "/write_through_on" : "/write_through_off");
            benchmark::RegisterBenchmark(name.c_str(), writeCase, name, f, through)
                ->Iterations(Rounds)->UseManualTime()->Unit(benchmark::kMillisecond);
        }
    }
    for (const Format *f : {&bench::CF6, &bench::CF5, &bench::Generic}) {
        const std::string name = std::string("Read/") + f->name;
        benchmark::RegisterBenchmark(name.c_str(), readCase, name, f)
            ->Iterations(Rounds)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    for (const Format *f : {&bench::CF6, &bench::CF5, &bench::Generic}) {
        const std::string name = std::string("Rewrite/") + f->name;
        benchmark::RegisterBenchmark(name.c_str(), rewriteCase, name, f)
            ->Iterations(Rounds)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    for (const Format *f : {&bench::CF6, &bench::CF5}) {
        const std::string name = std::string("OpenWithCache/") + f->name;
        benchmark::RegisterBenchmark(name.c_str(), openCase, name, f)
            ->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
}

void printSummary()
{
    if (summaries.empty())
        return;
    std::printf("\nSummary (seconds: medians of the rounds; ratio = plain seconds / collection seconds, the median\n"
                "of the rounds' ratios; goal = least ratio)\n");
    for (const Summary &s : summaries) {
        const bool met = s.ratio >= s.goal
                         && (s.limitSeconds <= 0 || s.seconds < s.limitSeconds);
        std::printf("%-36s %8.3f s %9.1f MB/s | plain %8.3f s %9.1f MB/s | ratio to plain %6.3f"
                    " (goal %.3f%s) %s\n",
                    s.name.c_str(), s.seconds, s.mbPerSecond, s.plainSeconds, s.plainMbPerSecond,
                    s.ratio, s.goal,
                    s.limitSeconds > 0 ? ", under 0.300 s" : "", met ? "met" : "MISSED");
    }
}

} // namespace

int main(int argc, char **argv)
{
    // As the program starts (its main): the helper that tries netCDF-4
    // files is forked while the process is small.
    ncStartTrialHelper();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QTemporaryDir dir(bench::benchFolderTemplate(QStringLiteral("tidescope-bench")));
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    runDir = &dir;
    if (keepCollections()) {
        dir.setAutoRemove(false);
        std::fprintf(stderr, "the collections stay in %s\n", qPrintable(dir.path()));
    }
    registerCases();
    benchmark::RunSpecifiedBenchmarks();
    printSummary();
    benchmark::Shutdown();
    // The plain application goes while Qt's own globals still stand: left
    // to the exit handlers it would be destroyed after them.
    bench::dropPlainApplication();
    runDir = nullptr;
    return 0;
}
