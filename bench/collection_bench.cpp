// Collection input and output: 100,000 stations of 50 samples of 10 data
// variables with flags, written to a new CF6 and a new CF5 collection,
// opened again and read station by station (every value as doubles, every
// flag), next to a plain sequential fwrite and fread of as many bytes as the
// collection files hold. Each runs once; the "vs_plain" counter is the
// throughput relative to the plain run of the same direction, "vs_files"
// relative to a plain read of the CF6 collection files themselves. The read
// times cover the station loop; "open_ms" is the open before it.

#include <benchmark/benchmark.h>

#include "allformats.h"
#include "huxcollection.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "metavartemplates.h"
#include "pcollection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVector>

#include <cstdio>
#include <memory>

namespace {

const bool formatsRegistered = [] {
    registerAllCollectionFormats();
    return true;
}();


constexpr int Stations = 100000;
constexpr int Samples = 50;
constexpr int Variables = 10;

struct Run
{
    QTemporaryDir dir;
    qint64 bytes[2] = {0, 0}; // collection file bytes: CF6, CF5
    double plainWrite = 0.0;  // bytes per second
    double plainRead = 0.0;
    double plainFiles = 0.0; // the CF6 collection files themselves
};

Run &run()
{
    static Run r;
    return r;
}

QString collectionPath(bool cf5)
{
    return run().dir.filePath(cf5 ? QStringLiteral("cf5.hux") : QStringLiteral("cf6.hux"));
}

qint64 collectionBytes(bool cf5)
{
    const QString data = run().dir.filePath(cf5 ? QStringLiteral("cf5.Data/") : QStringLiteral("cf6.Data/"));
    return QFileInfo(data + QStringLiteral("metadata")).size() + QFileInfo(data + QStringLiteral("data")).size();
}

void writeCollection(benchmark::State &state, bool cf5)
{
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(collectionPath(cf5));
        QDir(run().dir.filePath(cf5 ? QStringLiteral("cf5.Data") : QStringLiteral("cf6.Data"))).removeRecursively();
        const int format = cf5 ? 101 : 102;
        QList<HUXVariable *> meta = createMandatoryMetaVariablesFor(format);
        QList<HUXVariable *> data;
        for (int v = 0; v < Variables; ++v)
            data << new HUXVariable(QStringLiteral("V%1").arg(v), QString(), 3, 0, HUXVariable::BASIC,
                                    HUXVariable::FLOAT, 4);
        HUXCollection c(collectionPath(cf5), cf5 ? QLatin1String(HUXCollection::CF5Hint) : QString());
        c.create(meta, data, 0, HUXCollection::Ocean, HUXCollection::Profiles, 0, 0);
        deleteVariables(meta);
        deleteVariables(data);
        if (c.open(3, QString()) != HUX::NoErr) {
            state.SkipWithError("cannot create the collection");
            return;
        }
        QVector<double> values(Samples);
        QVector<quint8> flags(Samples, '0');
        HUXStation s(&c, 100);
        state.ResumeTiming();

        c.backEnd()->setWriteThrough(false);
        for (int i = 0; i < Stations; ++i) {
            s.resetMetaData();
            s.setTextValue(c.metaVariableByType(HUXVariable::METACRUISE), 0, QStringLiteral("CR%1").arg(i / 1000), '0');
            s.setTextValue(c.metaVariableByType(HUXVariable::METASTATION), 0, QString::number(i), '0');
            s.setMetaValueByType(HUXVariable::METALONGITUDE, (i % 3600) * 0.1, '0');
            s.setMetaValueByType(HUXVariable::METALATITUDE, (i % 1800) * 0.1 - 90.0, '0');
            s.setMetaValueByType(HUXVariable::METAYEAR, 2000 + i % 20, '0');
            s.setMetaValueByType(HUXVariable::METAMONTH, 1 + i % 12, '0');
            s.setMetaValueByType(HUXVariable::METADAY, 1 + i % 28, '0');
            for (int v = 0; v < Variables; ++v) {
                for (int k = 0; k < Samples; ++k)
                    values[k] = v * 100.0 + k + i * 1e-3;
                s.setValues(c.variable(v), Samples, values.constData(), flags.constData());
            }
            if (s.write(-1, false, true) != HUX::NoErr) {
                state.SkipWithError("cannot store a station");
                return;
            }
        }
        c.backEnd()->logImportedFiles({QStringLiteral("bench")}, QString());
        c.close();
    }
    const qint64 bytes = collectionBytes(cf5);
    run().bytes[cf5 ? 1 : 0] = bytes;
    state.SetBytesProcessed(bytes);
    state.counters["stations/s"] = benchmark::Counter(Stations, benchmark::Counter::kIsRate);
    state.counters["MB/s"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsRate);
    if (run().plainWrite > 0)
        state.counters["vs_plain"] =
            benchmark::Counter(bytes / run().plainWrite, benchmark::Counter::kIsRate);
}

void readCollection(benchmark::State &state, bool cf5)
{
    double sum = 0.0;
    qint64 flagged = 0;
    double openSeconds = 0.0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        HUXCollection c(collectionPath(cf5), QString());
        if (c.open(1, QString()) == HUX::CollOpenErr || c.stationCount() != Stations) {
            state.SkipWithError("cannot open the collection");
            return;
        }
        openSeconds = timer.nsecsElapsed() / 1e9;
        timer.restart();
        HUXStation s(&c, 100);
        QVector<HUXVariable *> vars;
        for (int v = 0; v < Variables; ++v)
            vars << c.variable(v);
        for (int i = 0; i < Stations; ++i) {
            if (s.readData(i) != HUX::NoErr) {
                state.SkipWithError("cannot read a station");
                return;
            }
            for (HUXVariable *var : vars) {
                const double *v = s.varValues(var, false);
                const quint8 *f = s.qualityFlags(var);
                if (!v || !f) {
                    state.SkipWithError("station without values");
                    return;
                }
                sum += v[Samples - 1];
                flagged += f[0];
            }
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(flagged);
    const qint64 bytes = collectionBytes(cf5);
    state.SetBytesProcessed(bytes);
    state.counters["stations/s"] = benchmark::Counter(Stations, benchmark::Counter::kIsRate);
    state.counters["MB/s"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsRate);
    state.counters["open_ms"] = openSeconds * 1e3;
    if (run().plainRead > 0)
        state.counters["vs_plain"] = benchmark::Counter(bytes / run().plainRead, benchmark::Counter::kIsRate);
    if (!cf5 && run().plainFiles > 0)
        state.counters["vs_files"] = benchmark::Counter(bytes / run().plainFiles, benchmark::Counter::kIsRate);
}

// Plain sequential transfer of as many bytes as the CF6 collection files
// hold, in 64 KiB pieces through C streams.
void plainTransfer(benchmark::State &state, bool write)
{
    const QString path = run().dir.filePath(QStringLiteral("plain"));
    const qint64 bytes = run().bytes[0] > 0 ? run().bytes[0] : qint64(Stations) * 2700;
    std::vector<char> buffer(1 << 16, 'x');
    double seconds = 0.0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        FILE *f = std::fopen(QFile::encodeName(path).constData(), write ? "wb" : "rb");
        if (!f) {
            state.SkipWithError("cannot open the plain file");
            return;
        }
        qint64 left = bytes;
        while (left > 0) {
            const size_t n = static_cast<size_t>(std::min<qint64>(left, buffer.size()));
            const size_t done = write ? std::fwrite(buffer.data(), 1, n, f) : std::fread(buffer.data(), 1, n, f);
            if (done != n) {
                state.SkipWithError("short transfer");
                break;
            }
            left -= static_cast<qint64>(n);
        }
        std::fclose(f);
        seconds = timer.nsecsElapsed() / 1e9;
        benchmark::DoNotOptimize(buffer.data());
    }
    (write ? run().plainWrite : run().plainRead) = seconds > 0 ? bytes / seconds : 0.0;
    state.SetBytesProcessed(bytes);
    state.counters["MB/s"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsRate);
}

// The CF6 collection files read plainly in 64 KiB pieces: their pages lie in
// the cache as the collection wrote them, in pieces of a station each.
void plainReadOfCollectionFiles(benchmark::State &state)
{
    const QString data = run().dir.filePath(QStringLiteral("cf6.Data/"));
    std::vector<char> buffer(1 << 16);
    qint64 bytes = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        bytes = 0;
        for (const char *name : {"metadata", "data"}) {
            FILE *f = std::fopen(QFile::encodeName(data + QLatin1String(name)).constData(), "rb");
            if (!f) {
                state.SkipWithError("no collection files");
                return;
            }
            size_t n;
            while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0)
                bytes += static_cast<qint64>(n);
            std::fclose(f);
        }
        seconds = timer.nsecsElapsed() / 1e9;
        benchmark::DoNotOptimize(buffer.data());
    }
    run().plainFiles = seconds > 0 ? bytes / seconds : 0.0;
    state.SetBytesProcessed(bytes);
    state.counters["MB/s"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsRate);
}

// The plain runs follow the CF6 write, so that they move as many bytes, and
// precede the reads they are compared with.
void BM_CollectionWriteCF6(benchmark::State &state) { writeCollection(state, false); }
void BM_PlainWrite(benchmark::State &state) { plainTransfer(state, true); }
void BM_PlainRead(benchmark::State &state) { plainTransfer(state, false); }
void BM_PlainReadCollectionFiles(benchmark::State &state) { plainReadOfCollectionFiles(state); }
void BM_CollectionReadCF6(benchmark::State &state) { readCollection(state, false); }
void BM_CollectionWriteCF5(benchmark::State &state) { writeCollection(state, true); }
void BM_CollectionReadCF5(benchmark::State &state) { readCollection(state, true); }

BENCHMARK(BM_CollectionWriteCF6)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadCollectionFiles)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectionReadCF6)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectionWriteCF5)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectionReadCF5)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
