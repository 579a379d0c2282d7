// A six-window view exported as a picture at 300 dpi next to Ghostscript
// rendering the view's own EPS at the same resolution, in one run.
//
//   ViewExport/Image300  RView::exportImage of the whole canvas (map window
//       and the six scatter windows of the SixScatterWin layout over a CF6
//       collection of 2,000 stations of 30 samples of four variables, made
//       once per run below TIDESCOPE_BENCH_DIR) into a PNG file at 300 dpi;
//       median of five passes.
//   After the passes the same view is written once with
//   RView::writePostScript, and "gs -r300" (the png16m device, text and
//   graphics antialiased as our painter is, the page cropped to the EPS
//   bounding box) renders that file into a PNG five times as an outside
//   process; median of those runs.
//
// "ratio" is ours over gs; the aim is at most 1.

#include "benchcollection.h"
#include "benchgui.h"
#include "benchtiming.h"

#include "huxerror.h"
#include "pcollection.h"
#include "rcollection.h"
#include "rpostscriptwriter.h"
#include "rtextfont.h"
#include "rview.h"
#include "rviewdoc.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int Stations = 2000;
constexpr int Dpi = 300;
constexpr int GsRuns = 5;

// Seconds of the median gs run over the EPS file, negative when gs could
// not render it; *size gets the picture's size.
double ghostscriptSeconds(const QString &eps, const QString &png, QSize *size)
{
    const QStringList args{QStringLiteral("-q"),
                           QStringLiteral("-dSAFER"),
                           QStringLiteral("-dBATCH"),
                           QStringLiteral("-dNOPAUSE"),
                           QStringLiteral("-dEPSCrop"),
                           QStringLiteral("-dTextAlphaBits=4"),
                           QStringLiteral("-dGraphicsAlphaBits=4"),
                           QStringLiteral("-sDEVICE=png16m"),
                           QStringLiteral("-r%1").arg(Dpi),
                           QStringLiteral("-sOutputFile=") + png,
                           eps};
    std::vector<double> runs;
    for (int i = 0; i < GsRuns; ++i) {
        QFile::remove(png);
        QProcess gs;
        gs.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer timer;
        timer.start();
        gs.start(QStringLiteral("gs"), args);
        if (!gs.waitForStarted(10000) || !gs.waitForFinished(300000) || gs.exitCode() != 0) {
            std::fprintf(stderr, "gs failed: %s\n", gs.readAll().constData());
            return -1.0;
        }
        runs.push_back(timer.nsecsElapsed() / 1e9);
    }
    *size = QImageReader(png).size();
    return bench::median(runs);
}

void imageExport(benchmark::State &state)
{
    QString error;
    const std::unique_ptr<QGuiApplication> app = bench::guiApplication(&error);
    if (!error.isEmpty()) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
    RPostScriptWriter::setPrologPath(
        QDir::cleanPath(QStringLiteral(TIDESCOPE_SOURCE_DIR "/data/postscript/Inkplot4.ps")));
    QTemporaryDir dir(bench::benchFolderTemplate(QStringLiteral("tidescope-viewexport")));
    bench::Shape shape;
    shape.stations = Stations;
    shape.samples = 30;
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
    if (!RViewDoc::createFromTemplate(&view, RViewDoc::SixScatterWin) || view.dataWindowCount() != 6) {
        state.SkipWithError("the six-window template was not made");
        return;
    }
    view.updateView(-1, true);

    const QString png = dir.filePath(QStringLiteral("view.png"));
    std::vector<double> seconds;
    for (auto _ : state) {
        int dpi = Dpi;
        QElapsedTimer timer;
        timer.start();
        const int result = view.exportImage(-1, png, &dpi, false, false);
        const double s = timer.nsecsElapsed() / 1e9;
        if (result != 0) {
            state.SkipWithError("the image export failed");
            return;
        }
        state.SetIterationTime(s);
        seconds.push_back(s);
    }
    const QSize ours = QImageReader(png).size();
    const double oursSeconds = bench::median(seconds);

    const QString eps = dir.filePath(QStringLiteral("view.eps"));
    if (view.writePostScript(eps, -1, false, false, true, false) != 0) {
        state.SkipWithError("the EPS was not written");
        return;
    }
    QSize gsSize;
    const double gs = ghostscriptSeconds(eps, dir.filePath(QStringLiteral("gs.png")), &gsSize);
    state.counters["width"] = ours.width();
    state.counters["height"] = ours.height();
    if (gs > 0) {
        state.counters["gs_ms"] = gs * 1e3;
        state.counters["ratio"] = oursSeconds / gs;
        std::printf("\nView image export at %d dpi: ours %.1f ms (%dx%d PNG) | gs -r%d on its EPS "
                    "(%lld bytes) %.1f ms (%dx%d PNG) | ratio %.2f %s\n",
                    Dpi, oursSeconds * 1e3, ours.width(), ours.height(), Dpi,
                    static_cast<long long>(QFileInfo(eps).size()), gs * 1e3, gsSize.width(),
                    gsSize.height(), oursSeconds / gs, oursSeconds <= gs ? "met" : "MISSED");
    }
}

BENCHMARK(imageExport)
    ->Name("ViewExport/Image300")->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
