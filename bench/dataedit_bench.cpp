// The station data editor on one station of 100,000 samples, against the
// storage calls that make the same change:
//
//   DataEdit/StoreAndLog  setValues of every value deleted, write (sorted,
//       validated) and the 5,000 "DELETEDATA" history lines of twenty
//       samples each;
//   DataEdit/DeleteAll  in DlgEditData: Select All, Delete Value(s) with
//       the question answered Yes, and OK, which stores, writes and logs
//       the same.
//
// "ratio" is the dialog's seconds over the storage calls' (the goal is 3 or
// less); "open_s" is the dialog's construction, which the ratio leaves out.
// Between passes the station gets its values back, untimed. The dialog
// needs a widget application: run the cases on their own
// (--benchmark_filter=DataEdit) when other cases made a plain one first.

#include "benchgui.h"
#include "benchstations.h"
#include "dlgeditdata.h"
#include "huxvariable.h"
#include "rcollection.h"
#include "rstation.h"
#include "rview.h"
#include "rviewhost.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVector>

#include <cstdio>
#include <memory>

namespace {

// Samples must stay a multiple of ItemsPerLine: storeAndLog keeps a history line only once it is
// full, and dialogDelete expects exactly Samples / ItemsPerLine actions, here 5,000.
const int Samples = 100000;
const int ItemsPerLine = 20;
const double Goal = 3.0;

// Registers itself as the dialogs' main window for as long as it lives and clears the pointer on
// destruction, so none is left to a dead host. Its current variable, 1, is the one the storage
// case deletes.
class EditHost : public RViewHost
{
public:
    EditHost() { RDialog::setMainWindow(this); }
    ~EditHost() override { RDialog::setMainWindow(nullptr); }
    int currentVariable() const override { return 1; }
};

// The collection on disk and a copy of the values and flags that restore puts back. ok turns true
// only after everything has been written and read back, so the cases check it before they use the
// rest.
struct Setup
{
    std::unique_ptr<QTemporaryDir> dir;
    QString path;
    QVector<double> values;
    QVector<quint8> flags;
    bool ok = false;
};

Setup &setup()
{
    // Runs once for both cases. Each early return leaves ok false, and since the result is static,
    // a failure is kept and not tried again.
    static Setup s = [] {
        Setup r;
        r.dir.reset(new QTemporaryDir);
        bench::Shape shape;
        shape.stations = 1;
        shape.samples = Samples;
        shape.variables = 2;
        const bench::WriteResult w = bench::writeStations(bench::CF6, r.dir->path(), shape, false);
        r.path = r.dir->path() + QLatin1Char('/') + QLatin1String(bench::CF6.file);
        if (!w.ok)
            return r;
        RCollection c(r.path, QString());
        if (c.open(3, QString()) != HUX::NoErr)
            return r;
        RStation s(&c, RCollection::WorkingStationCapacity);
        if (s.readData(0) != HUX::NoErr || s.sampleCount() != Samples)
            return r;
        const double *v = s.varValues(c.variable(1), false);
        const quint8 *f = s.qualityFlags(c.variable(1));
        if (!v || !f)
            return r;
        // Copied into vectors, because the station and its collection end with this lambda.
        r.values = QVector<double>(v, v + Samples);
        r.flags = QVector<quint8>(f, f + Samples);
        r.ok = true;
        return r;
    }();
    return s;
}

// Puts the original values and flags back into station 0 and stores them. Without it the next pass
// would delete values that are already gone. The chain stops at the first step that fails, so
// nothing is written after a failed read or setValues.
bool restore(RCollection &c, const Setup &s)
{
    RStation station(&c, RCollection::WorkingStationCapacity);
    return station.readData(0) == HUX::NoErr
           && station.setValues(c.variable(1), Samples, s.values.constData(), s.flags.constData()) == HUX::NoErr
           && station.write(0, true, true) == HUX::NoErr;
}

// setValues, write and the history lines of the deletion.
double storeAndLog(RCollection &c, const Setup &s, double *sum)
{
    RStation station(&c, RCollection::WorkingStationCapacity);
    if (station.readData(0) != HUX::NoErr)
        return -1.0;
    HUXVariable *var = c.variable(1);
    const QString head = var->displayLabel(false, false) + QStringLiteral(" @ ")
                         + c.primaryVariable()->displayLabel(false, false) + QStringLiteral(" = {");
    const double *primary = station.varValues(c.primaryVariable(), false);
    // A copy taken before the clock starts, so that the lines are built from an array that does
    // not depend on the station's buffers.
    const QVector<double> p(primary, primary + Samples);
    QElapsedTimer timer;
    timer.start();
    QStringList lines;
    QString line;
    int items = 0;
    for (int k = 0; k < Samples; ++k) {
        // A line starts with the head, and further items follow after a space, giving "label @
        // primary = {p:v p:v ...}" with twenty pairs. Building this text is timed, as it belongs
        // to the work being compared.
        line += items == 0 ? head : QStringLiteral(" ");
        line += QString::number(p[k], 'g', 6) + QLatin1Char(':') + QString::number(s.values[k], 'g', 6);
        if (++items == ItemsPerLine) {
            lines << line + QLatin1Char('}');
            line.clear();
            items = 0;
        }
    }
    const QVector<double> none(Samples, -1e10);
    const QVector<quint8> missing(Samples, static_cast<quint8>(var->missingValueQualityFlag()));
    // The history is logged only after the values have been stored, so a failed write leaves no
    // record of a deletion.
    if (station.setValues(var, Samples, none.constData(), missing.constData()) != HUX::NoErr
        || station.write(0, true, true) != HUX::NoErr)
        return -1.0;
    for (const QString &l : qAsConst(lines))
        c.logStationEdit(QStringLiteral("DELETEDATA"), l, &station, QString());
    *sum += lines.size();
    return timer.nsecsElapsed() * 1e-9;
}

// Select All, Delete Value(s), OK.
double dialogDelete(RCollection &c, double *sum, double *openSeconds)
{
    // Declared first and so destroyed last: the view and the dialog are gone before the host they
    // depend on.
    EditHost host;
    RView view(&host, &c);
    view.setCurrentSelection(0, 0, true);
    RStation station(&c, RCollection::WorkingStationCapacity);
    if (station.readData(0) != HUX::NoErr)
        return -1.0;
    QElapsedTimer timer;
    timer.start();
    // Construction is timed by itself; the timer starts again below, which keeps it out of the
    // returned seconds.
    DlgEditData d(nullptr, &station, &c, &view);
    *openSeconds = timer.nsecsElapsed() * 1e-9;
    // The question is answered as soon as it shows.
    QTimer answer;
    // An interval of 0 fires each time the event loop has no other events waiting. processDelete
    // does not return until the question is answered, so the timeout has to come from the event
    // loop that the message box runs.
    answer.setInterval(0);
    QObject::connect(&answer, &QTimer::timeout, [&answer] {
        // The cast gives null while no message box is the active modal widget, and the timer then
        // simply tries again. It is stopped before the click so that the box is answered once.
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            answer.stop();
            box->button(QMessageBox::Yes)->click();
        }
    });
    answer.start();
    timer.start();
    d.selectAll();
    d.processDelete();
    d.accept();
    const double seconds = timer.nsecsElapsed() * 1e-9;
    // The time counts only if the dialog was accepted and recorded all 5,000 actions; a dialog
    // that did less would look faster than it is.
    if (d.result() != QDialog::Accepted || d.actions().size() != Samples / ItemsPerLine)
        return -1.0;
    *sum += d.actions().size();
    return seconds;
}

// The best time of all passes so far, in seconds. 1e30 means not measured yet, and any real time
// replaces it through std::min.
struct Figures
{
    double plain = 1e30;
    double dialog = 1e30;
    double open = 1e30;
};

Figures &figures()
{
    static Figures f;
    return f;
}

void storeCase(benchmark::State &state)
{
    Setup &s = setup();
    RCollection c(s.path, QString());
    if (!s.ok || c.open(3, QString()) != HUX::NoErr) {
        state.SkipWithError("cannot make the collection");
        return;
    }
    double sum = 0.0;
    for (auto _ : state) {
        const double seconds = storeAndLog(c, s, &sum);
        // restore runs after the clock has been read and only when the pass succeeded; its time
        // never reaches SetIterationTime.
        if (seconds < 0 || !restore(c, s)) {
            state.SkipWithError("the station was not stored");
            return;
        }
        figures().plain = std::min(figures().plain, seconds);
        state.SetIterationTime(seconds);
    }
    benchmark::DoNotOptimize(sum);
    state.counters["lines"] = Samples / ItemsPerLine;
}

void dialogCase(benchmark::State &state)
{
    Setup &s = setup();
    QString appError;
    // Held for the whole case, since widgets need a living application; the collection and dialogs
    // made below are destroyed before it.
    const std::unique_ptr<QApplication> app = bench::widgetApplication(&appError);
    if (!appError.isEmpty()) {
        state.SkipWithError((appError + QStringLiteral("; run DataEdit alone")).toUtf8().constData());
        return;
    }
    RCollection c(s.path, QString());
    if (!s.ok || c.open(3, QString()) != HUX::NoErr) {
        state.SkipWithError("cannot make the collection");
        return;
    }
    double sum = 0.0;
    for (auto _ : state) {
        double open = 0.0;
        const double seconds = dialogDelete(c, &sum, &open);
        if (seconds < 0 || !restore(c, s)) {
            state.SkipWithError("the dialog did not store the deletion");
            return;
        }
        figures().dialog = std::min(figures().dialog, seconds);
        figures().open = std::min(figures().open, open);
        state.SetIterationTime(seconds);
    }
    benchmark::DoNotOptimize(sum);
    const Figures &f = figures();
    state.counters["dialog_s"] = f.dialog;
    state.counters["open_s"] = f.open;
    // The ratio needs the storage case's figure from the same run. If DeleteAll runs alone, plain
    // is still 1e30, and only the dialog's own times are reported.
    if (f.plain < 1e30) {
        state.counters["plain_s"] = f.plain;
        state.counters["ratio"] = f.dialog / f.plain;
        std::printf("DataEdit: %d samples, %d history lines; dialog %.3f s (construction %.3f s), "
                    "setValues + write + logStationEdit %.3f s, ratio %.2f (goal %.0f)\n",
                    Samples, Samples / ItemsPerLine, f.dialog, f.open, f.plain, f.dialog / f.plain, Goal);
    }
}

} // namespace

// Cases run in the order they are registered, so the storage case comes first and its figure is
// ready for the dialog's ratio. Manual time makes the library use the seconds passed to
// SetIterationTime, which leave out restoring the station.
BENCHMARK(storeCase)->Name("DataEdit/StoreAndLog")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(dialogCase)->Name("DataEdit/DeleteAll")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
