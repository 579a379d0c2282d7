// The ocean calculator's sweep: 100,000 combinations of Conservative
// Temperature (100 pressures x 100 temperatures x 10 salinities at one
// position) evaluated and put on the clipboard as its tab-separated table,
// next to python3-gsw's vectorised SA_from_SP and CT_from_t on the same
// combinations plus numpy's formatting of the same table ('%.9g', tabs) in
// the same run:
//   Calculator/CTSweep      the calculator's Evaluate, clipboard included
//   Calculator/Reference    times python3-gsw + numpy, prints both and their
//                           ratio (aim: at most 2)

#include <benchmark/benchmark.h>

#include "absolutesalinity.h"
#include "benchgui.h"
#include "benchtiming.h"
#include "dlgcalculatorutil.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// 100 pressures x 100 temperatures x 10 salinities. The sweep's table is checked against this
// number, so it must change together with Inputs and the arrays in the Python script.
constexpr int Combinations = 100000;
constexpr int ConservativeTemperature = 28;
// Ranges read start:step:end, both ends included: 0:50:4950 gives 4950 / 50 + 1 = 100 values,
// 34:0.1:34.9 gives 10. The last two are single values, the longitude and latitude that the script
// passes to SA_from_SP.
const char *const Inputs[] = {"0:50:4950", "0:0.3:29.7", "34:0.1:34.9", "-30", "40"};

// Median seconds of the sweep, negative until one has succeeded. The reference case reads it, so
// the sweep has to run earlier in the same process.
double g_oursSeconds = -1;

void useAtlas()
{
    const QByteArray installed = installedGswDataPath();
    const QByteArray project = QFile::encodeName(QStringLiteral(TIDESCOPE_SOURCE_DIR "/data/teos10/gsw_data_v3_0"));
    // The data path is a stem without its extension; ".bin" is added just to test whether the
    // installed copy exists.
    setGswDataPath(QFile::exists(QFile::decodeName(installed + ".bin")) ? installed.constData() : project.constData());
}

void BM_CalculatorCTSweep(benchmark::State &state)
{
    QString error;
    auto app = bench::widgetApplication(&error);
    if (!error.isEmpty()) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    useAtlas();
    QTemporaryDir dir;
    std::vector<double> runs;
    {
        // The settings go to a temporary folder, declared outside this block so that it outlives
        // the dialog.
        DlgCalculatorUtil calculator(nullptr, dir.filePath(QStringLiteral("settings")));
        calculator.functionList()->setCurrentRow(calculator.rowOfFunction(ConservativeTemperature));
        for (int i = 0; i < 5; ++i)
            calculator.inputEdit(i)->setText(QLatin1String(Inputs[i]));
        const bool ok = bench::runTimedPasses(state, "the sweep gave no table", [&](double *sum) {
            // Without this, a table left by the previous pass could satisfy the line count below
            // even if the click produced nothing.
            QApplication::clipboard()->clear();
            QElapsedTimer timer;
            timer.start();
            calculator.evaluateButton()->click();
            // Taken before the clipboard is read back, so fetching and counting the text stay
            // outside the measured time.
            const double seconds = timer.nsecsElapsed() / 1e9;
            const QString text = QApplication::clipboard()->text();
            // A full table has 100,001 line breaks, one more than the combinations; another count
            // makes the pass fail with a negative time.
            if (text.count(QLatin1Char('\n')) != Combinations + 1)
                return -1.0;
            *sum += text.size();
            runs.push_back(seconds);
            return seconds;
        });
        if (!ok)
            return;
    }
    g_oursSeconds = bench::median(runs);
    state.counters["combinations"] = Combinations;
}

// Median of five sweeps timed inside the script, so interpreter start and imports don't count.
// Returns -1 when Python can't start, runs over five minutes or exits with an error, as a failed
// import or assert makes it do.
double pythonSeconds()
{
    const QString script = QStringLiteral(R"(
import io, time, numpy as np, gsw
p = np.arange(100) * 50.0
t = np.arange(100) * 0.3
s = 34 + np.arange(10) * 0.1
S, T, P = np.meshgrid(s, t, p, indexing='ij')  # the first input changes fastest
P, T, S = P.ravel(), T.ravel(), S.ravel()
def sweep():
    SA = gsw.SA_from_SP(S, P, -30, 40)
    CT = gsw.CT_from_t(SA, T, P)
    n = np.arange(1, CT.size + 1)
    table = np.column_stack([n, P, T, S, np.full(CT.size, -30.0), np.full(CT.size, 40.0), CT])
    out = io.StringIO()
    np.savetxt(out, table, fmt='%.9g', delimiter='\t')
    return out.getvalue()
runs = []
for _ in range(5):
    t0 = time.perf_counter(); text = sweep(); runs.append(time.perf_counter() - t0)
assert text.count('\n') == P.size
print(sorted(runs)[len(runs) // 2])
)");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script});
    if (!python.waitForStarted(10000) || !python.waitForFinished(300000) || python.exitCode() != 0) {
        std::fprintf(stderr, "python3-gsw reference failed: %s\n", python.readAllStandardError().constData());
        return -1;
    }
    // Output that is no number converts to 0, which the caller treats like a failure.
    return python.readAllStandardOutput().trimmed().toDouble();
}

void BM_CalculatorReference(benchmark::State &state)
{
    for (auto _ : state) {
        // The sweep was filtered out or failed, so there is nothing to compare and Python isn't
        // started.
        if (g_oursSeconds < 0)
            continue;
        const double theirs = pythonSeconds();
        if (theirs <= 0) {
            std::printf("\nCalculator CT sweep: %.3f s | python3-gsw not available\n", g_oursSeconds);
            continue;
        }
        // Above 1 the calculator is slower: 0.30 s against 0.20 s gives 1.50, which meets the aim.
        const double ratio = g_oursSeconds / theirs;
        std::printf("\nCalculator CT sweep of %d combinations to clipboard text: %.3f s | python3-gsw + numpy "
                    "%.3f s | ratio %.2f %s (aim at most 2)\n",
                    Combinations, g_oursSeconds, theirs, ratio, ratio <= 2.0 ? "met" : "MISSED");
    }
}

} // namespace

// Registered ahead of the reference case, which needs its result.
BENCHMARK(BM_CalculatorCTSweep)->Name("Calculator/CTSweep")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalculatorReference)->Name("Calculator/Reference")->Iterations(1);
