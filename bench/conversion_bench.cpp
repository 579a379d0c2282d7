// The conversion of a 100,000-station CF5 collection (10 samples of 10
// FLOAT variables each) to CF6 in its place, next to `cp -r` of the same
// collection's folder in the same run: "ratio" is the conversion's seconds
// over the copy's (1 is as fast as copying the files; the aim is within 5),
// both the means over the iterations. The conversion flushes its new files
// to the disk before they take their names, so it is also set next to the
// copy followed by `sync` ("cp_sync_s", "ratio_sync"), the copy made as
// durable. The collection is written once; every iteration converts a
// fresh copy, itself flushed before the conversion starts so that the
// conversion's time holds no flush of the copy.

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

bool flushAll()
{
    return QProcess::execute(QStringLiteral("sync"), QStringList()) == 0;
}

// cp -r, and with sync the flush of everything written after it; the
// folder it replaces is removed and flushed away first.
bool copyFolder(const QString &from, const QString &to, double *seconds, bool sync = false)
{
    QDir(to).removeRecursively();
    if (sync && !flushAll())
        return false;
    QElapsedTimer timer;
    timer.start();
    int rc = QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), from, to});
    if (rc == 0 && sync)
        rc = flushAll() ? 0 : 1;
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
    double syncedCopySeconds = 0.0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        double seconds = 0.0;
        double synced = 0.0;
        double workSeconds = 0.0;
        // The plain counterparts, then the copy the conversion works on,
        // flushed.
        if (!copyFolder(source, dir.filePath(QStringLiteral("plain")), &seconds)
            || !copyFolder(source, dir.filePath(QStringLiteral("synced")), &synced, true)
            || !copyFolder(source, work, &workSeconds, true)) {
            state.SkipWithError("cp failed");
            return;
        }
        copySeconds += seconds;
        syncedCopySeconds += synced;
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
        syncedCopySeconds /= runs;
    }
    state.counters["convert_s"] = convertSeconds;
    state.counters["cp_s"] = copySeconds;
    state.counters["cp_sync_s"] = syncedCopySeconds;
    state.counters["ratio"] = copySeconds > 0 ? convertSeconds / copySeconds : 0.0;
    state.counters["ratio_sync"] = syncedCopySeconds > 0 ? convertSeconds / syncedCopySeconds : 0.0;
    state.counters["goal"] = 5.0;
}

} // namespace

BENCHMARK(ConvertCF5ToCF6)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
