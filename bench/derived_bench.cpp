// One sample-wise derived variable computed for every sample of a
// 100,000-station CF6 collection, next to the plain read of its input in the
// same run:
//
//   Derived/converted_vs_plain  each station loaded through RStation; the
//       plain pass asks for the values of the input variable, the derived
//       pass for the values of a conversion (a x v + b) of it, which the
//       station's cache computes through the kind table. The figures are
//       the seconds of each pass ("plain_s", "derived_s") and their ratio
//       ("ratio" = plain / derived; 1 is as fast as the plain read).
//
// The conversion is the family's own when one is registered for
// CONVERTEDVAR, else a stand-in registered here. The collection (20 samples
// of 2 FLOAT variables per station) is made once per run in a temporary
// folder below TIDESCOPE_BENCH_DIR (default: the system's temporary folder).

#include "benchstations.h"

#include "drvdkinds.h"
#include "missingvalues.h"
#include "pcollection.h"
#include "rcollection.h"
#include "rdrvdcomputeframe.h"
#include "rdrvdvariable.h"
#include "rdrvdvariableset.h"
#include "rstation.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <memory>

namespace {

const bench::Shape DerivedShape{100000, 20, 2};

int convert(RDrvdComputeFrame &f)
{
    const double a = f.variable->doubleParam(0, 1.0);
    const double b = f.variable->doubleParam(1, 0.0);
    int n = 0;
    for (int i = 0; i < f.sampleCount; ++i) {
        const double v = f.input(0, i);
        if (HUX::isMissing(v))
            continue;
        f.setComputed(i, a * v + b);
        ++n;
    }
    return n;
}

QString collectionFolder(QString *error)
{
    static std::unique_ptr<QTemporaryDir> dir;
    static QString made;
    if (!made.isEmpty())
        return made;
    dir = std::make_unique<QTemporaryDir>(bench::benchFolderTemplate(QStringLiteral("tidescope-derived")));
    const QString folder = dir->filePath(QStringLiteral("derived"));
    const bench::WriteResult written = bench::writeStations(bench::CF6, folder, DerivedShape, false);
    if (!written.ok) {
        *error = written.error;
        return QString();
    }
    made = folder;
    return made;
}

// Seconds of one pass over every station asking for the variable's values.
double pass(RCollection &c, const HUXVariable *var, double *checksum)
{
    RStation s(&c, RCollection::WorkingStationCapacity);
    QElapsedTimer timer;
    timer.start();
    const int n = c.stationCount();
    for (int i = 0; i < n; ++i) {
        if (s.readData(i) != HUX::NoErr)
            return -1.0;
        const double *v = s.varValues(var, false);
        const int samples = s.sampleCount();
        if (!v || samples < 1)
            return -1.0;
        *checksum += v[0] + v[samples - 1];
    }
    return timer.nsecsElapsed() / 1e9;
}

void convertedVsPlain(benchmark::State &state)
{
    QString error;
    const QString folder = collectionFolder(&error);
    if (folder.isEmpty()) {
        state.SkipWithError(qPrintable(QStringLiteral("cannot make the collection: ") + error));
        return;
    }
    const bool own = !hasDrvdKindComputation(DRVDVART::CONVERTEDVAR);
    if (own) {
        DrvdKindEntry e;
        e.kind = DRVDVART::CONVERTEDVAR;
        e.compute = convert;
        registerDrvdKind(e);
    }
    RCollection c(bench::collectionPath(bench::CF6, folder), QString());
    if (c.open(PCollection::ReadOnly, QString()) == HUX::CollOpenErr) {
        state.SkipWithError("cannot open the collection");
        return;
    }
    RDrvdVariableSet set;
    c.setDerivedVariableSet(&set);
    int status = -1;
    QString message;
    auto *converted = new RDrvdVariable(&status, &message, &c, QStringLiteral("Converted"),
                                        QString(), DRVDVART::CONVERTEDVAR, 3, {1}, {},
                                        {1.8, 32.0});
    c.addDerivedVariable(converted, HUX::MissingInt);
    const HUXVariable *input = c.variable(1);

    double plainSeconds = 0.0, derivedSeconds = 0.0, checksum = 0.0;
    for (auto _ : state) {
        const double plain = pass(c, input, &checksum);
        const double derived = pass(c, converted, &checksum);
        if (plain < 0 || derived < 0) {
            state.SkipWithError("a station could not be read");
            break;
        }
        plainSeconds += plain;
        derivedSeconds += derived;
        state.SetIterationTime(derived);
    }
    const double n = static_cast<double>(state.iterations());
    if (n > 0) {
        state.counters["plain_s"] = plainSeconds / n;
        state.counters["derived_s"] = derivedSeconds / n;
        state.counters["ratio"] = derivedSeconds > 0 ? plainSeconds / derivedSeconds : 0.0;
        state.counters["samples"] = static_cast<double>(DerivedShape.stations) * DerivedShape.samples;
    }
    benchmark::DoNotOptimize(checksum);
    c.setDerivedVariableSet(nullptr);
    if (own)
        unregisterDrvdKind(DRVDVART::CONVERTEDVAR);
}

BENCHMARK(convertedVsPlain)
    ->Name("Derived/converted_vs_plain")
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
