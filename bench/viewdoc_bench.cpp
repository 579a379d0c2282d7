// Saving and reloading a view document of 10,000 graphics objects next to
// xmllint parsing the same file, in one run.
//
//   ViewDoc/SaveReload  a SixScatterWin view over a CF6 collection of 200
//       stations (made once per run below TIDESCOPE_BENCH_DIR) whose map
//       and data windows carry 10,000 objects between them: annotations,
//       symbols and paths of ten points, in turn. One pass writes the view
//       with RViewDoc::writeViewFile and reads the file back into a second
//       view with RViewDoc::readViewFile; median of five passes. The saved
//       and the reread view must hold the same number of objects.
//   After the passes "xmllint --noout" parses the saved file five times as
//   an outside process; median of those runs.
//
// "ratio" is ours (save plus reload) over xmllint; the aim is at most 3.
// Beside it the run prints where one more save and reload spends its time:
// building the document, writing the file, parsing it and applying it, and
// what writing the same document through the DOM's own writer takes.

#include "benchcollection.h"
#include "benchgui.h"
#include "benchtiming.h"

#include "huxerror.h"
#include "pcollection.h"
#include "rannotationex.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "rmapwindow.h"
#include "rpath.h"
#include "rsymbol.h"
#include "rtextfont.h"
#include "rview.h"
#include "rviewdoc.h"

#include <benchmark/benchmark.h>

#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int Objects = 10000;
constexpr int LintRuns = 5;

int objectCount(RView &view)
{
    int n = 0;
    for (int id = -1; id <= view.dataWindowCount(); ++id)
        if (RWindow *w = view.window(id))
            n += w->gobjects.size();
    return n;
}

// Objects spread over the map window and the six data windows, each in
// its window's own coordinates.
void addObjects(RView &view)
{
    QList<RWindow *> windows{view.mapWindow()};
    for (RDataWindow *w : view.dataWindows())
        windows << w;
    for (int i = 0; i < Objects; ++i) {
        RWindow *w = windows[i % windows.size()];
        double x0, x1, y0, y1;
        w->getAxisRange(&x0, &x1, &y0, &y1);
        const double fx = (i % 97) / 97.0, fy = (i % 89) / 89.0;
        const double x = x0 + (x1 - x0) * fx, y = y0 + (y1 - y0) * fy;
        RGObject *o = nullptr;
        switch (i % 3) {
        case 0:
            o = new RAnnotationEx(w, QStringLiteral("Label %1").arg(i), x, y, nullptr, 10.0,
                                  (i % 4) * 15.0, RTextAlignment(i % 9), i % 16, -1, -1, -1, 0,
                                  -1, true, true, true);
            break;
        case 1:
            o = new RSymbol(w, x, y, i % 8, 0.3, i % 16, 0, 1, 0, true, true, true);
            break;
        default: {
            double px[10], py[10];
            for (int k = 0; k < 10; ++k) {
                px[k] = x0 + (x1 - x0) * std::min(1.0, fx + 0.01 * k);
                py[k] = y0 + (y1 - y0) * std::min(1.0, fy + 0.005 * k * (k % 2 ? 1 : -1) + 0.05);
            }
            o = new RPath(w, 11, px, py, 10, 10, -1, i % 16, 1, 0, false, -1, 3.0, -1, 3.0, true,
                          true, true);
            break;
        }
        }
        w->gobjects.prepend(o);
    }
}

// One save and reload again, phase by phase.
void printPhases(RView &view, RCollection &collection, const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    const QDomDocument doc = RViewDoc::writeViewDocument(&view);
    const double build = timer.nsecsElapsed() / 1e6;
    timer.restart();
    if (!RViewDoc::writeViewFile(&view, path))
        return;
    const double write = timer.nsecsElapsed() / 1e6;
    timer.restart();
    {
        QFile dom(path + QStringLiteral(".dom"));
        if (!dom.open(QIODevice::WriteOnly))
            return;
        QTextStream stream(&dom);
        stream.setCodec("UTF-8");
        doc.save(stream, 0, QDomNode::EncodingFromDocument);
    }
    const double domWrite = timer.nsecsElapsed() / 1e6;
    QFile::remove(path + QStringLiteral(".dom"));
    timer.restart();
    QFile file(path);
    QDomDocument parsed;
    if (!file.open(QIODevice::ReadOnly) || !parsed.setContent(&file))
        return;
    const double parse = timer.nsecsElapsed() / 1e6;

    RView copy(nullptr, &collection);
    copy.onCanvasSizeChanged(1200, 900);
    timer.restart();
    RViewDoc::readViewDocument(&copy, parsed);
    const double apply = timer.nsecsElapsed() / 1e6;
    std::printf("\nView document phases: build the document %.1f ms | save (build and write) %.1f "
                "ms | parse %.1f ms | apply %.1f ms | the DOM's own writer on the built document "
                "%.1f ms\n",
                build, write, parse, apply, domWrite);
}

double xmllintSeconds(const QString &path)
{
    std::vector<double> runs;
    for (int i = 0; i < LintRuns; ++i) {
        QProcess lint;
        lint.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer timer;
        timer.start();
        lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
        if (!lint.waitForStarted(10000) || !lint.waitForFinished(300000) || lint.exitCode() != 0) {
            std::fprintf(stderr, "xmllint failed: %s\n", lint.readAll().constData());
            return -1.0;
        }
        runs.push_back(timer.nsecsElapsed() / 1e9);
    }
    return bench::median(runs);
}

void saveReload(benchmark::State &state)
{
    QString error;
    const std::unique_ptr<QGuiApplication> app = bench::guiApplication(&error);
    if (!error.isEmpty()) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
    QTemporaryDir dir(bench::benchFolderTemplate(QStringLiteral("tidescope-viewdoc")));
    bench::Shape shape;
    shape.stations = 200;
    shape.samples = 10;
    shape.variables = 4;
    const std::unique_ptr<RCollection> opened =
        bench::writtenCollection(dir.filePath(QStringLiteral("c")), shape, &error);
    if (!opened) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    RCollection &collection = *opened;
    RView view(nullptr, &collection);
    view.onCanvasSizeChanged(1200, 900);
    if (!RViewDoc::createFromTemplate(&view, RViewDoc::SixScatterWin) || !view.mapWindow()) {
        state.SkipWithError("the six-window template was not made");
        return;
    }
    addObjects(view);
    const int made = objectCount(view);

    const QString path = dir.filePath(QStringLiteral("objects.xview"));
    std::vector<double> seconds;
    int reread = -1;
    for (auto _ : state) {
        RView copy(nullptr, &collection);
        copy.onCanvasSizeChanged(1200, 900);
        QElapsedTimer timer;
        timer.start();
        const bool ok = RViewDoc::writeViewFile(&view, path) && RViewDoc::readViewFile(&copy, path);
        const double s = timer.nsecsElapsed() / 1e9;
        if (!ok) {
            state.SkipWithError("save or reload failed");
            return;
        }
        state.SetIterationTime(s);
        seconds.push_back(s);
        reread = objectCount(copy);
    }
    const double ours = bench::median(seconds);
    printPhases(view, collection, path);
    const double lint = xmllintSeconds(path);
    state.counters["objects"] = made;
    state.counters["bytes"] = double(QFileInfo(path).size());
    if (lint > 0) {
        state.counters["xmllint_ms"] = lint * 1e3;
        state.counters["ratio"] = ours / lint;
        std::printf("\nView document of %d objects (%lld bytes): save + reload %.1f ms (%d objects "
                    "read back %s) | xmllint --noout %.1f ms | ratio %.2f %s\n",
                    made, static_cast<long long>(QFileInfo(path).size()), ours * 1e3, reread,
                    reread == made ? "(same)" : "(DIFFER)", lint * 1e3, ours / lint,
                    ours / lint <= 3.0 ? "met" : "MISSED");
    }
}

BENCHMARK(saveReload)
    ->Name("ViewDoc/SaveReload")->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
