// The conversion of a 100,000-station CF5 collection (10 samples of 10
// FLOAT variables each) to CF6 in its place, next to `cp -r` of the same
// collection's folder in the same run: "ratio" is the conversion's seconds
// over the copy's (1 is as fast as copying the files; the aim is within 5),
// both the means over the iterations. The collection is written once; every
// iteration converts a fresh copy.

#include "benchstations.h"

#include "huxerror.h"
#include "pcollection.h"
#include "rcollection.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

bool copyFolder(const QString &from, const QString &to, double *seconds)
{
    QDir(to).removeRecursively();
    QElapsedTimer timer;
    timer.start();
    const int rc = QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), from, to});
    *seconds = timer.nsecsElapsed() / 1e9;
    return rc == 0;
}

void ConvertCF5ToCF6(benchmark::State &state)
{
    QTemporaryDir dir(bench::benchFolderTemplate(QStringLiteral("conversion")));
    const QString source = dir.filePath(QStringLiteral("source"));
    bench::Shape shape;
    shape.stations = 100000;
    shape.samples = 10;
    shape.variables = 10;
    const bench::WriteResult written = bench::writeStations(bench::CF5, source, shape, false);
    if (!written.ok) {
        state.SkipWithError(qPrintable(written.error));
        return;
    }
    const QString work = dir.filePath(QStringLiteral("work"));
    double convertSeconds = 0.0;
    double copySeconds = 0.0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        double seconds = 0.0;
        double workSeconds = 0.0;
        // The plain counterpart, then the copy the conversion works on.
        if (!copyFolder(source, dir.filePath(QStringLiteral("plain")), &seconds)
            || !copyFolder(source, work, &workSeconds)) {
            state.SkipWithError("cp failed");
            return;
        }
        copySeconds += seconds;
        auto c = std::make_unique<RCollection>(bench::collectionPath(bench::CF5, work), QString());
        if (c->open(PCollection::ReadWrite, QString()) != HUX::NoErr) {
            state.SkipWithError("cannot open the CF5 copy");
            return;
        }
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        const HUX::Status status = c->convertToCF6();
        c.reset();
        convertSeconds += timer.nsecsElapsed() / 1e9;
        ++runs;
        if (status != HUX::NoErr) {
            state.SkipWithError(qPrintable(HUX::lastErrorText()));
            return;
        }
    }
    if (runs > 0) {
        convertSeconds /= runs;
        copySeconds /= runs;
    }
    state.counters["convert_s"] = convertSeconds;
    state.counters["cp_s"] = copySeconds;
    state.counters["ratio"] = copySeconds > 0 ? convertSeconds / copySeconds : 0.0;
    state.counters["goal"] = 5.0;
}

} // namespace

BENCHMARK(ConvertCF5ToCF6)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
