// Dropping a tree of 100,000 files on the list-file generator next to
// find(1) walking the same tree with the same filters, in one run.
//
//   ListFile/Drop  a tree (made once per run below TIDESCOPE_BENCH_DIR) of
//       100 folders of 1,000 files each, in two levels, with names of mixed
//       case and three endings. One pass drops the top folder on a fresh
//       DlgListFileGenerator through its drop handler (a synthesised
//       QDropEvent) with the filters "ctd" / ".cnv", case insensitive, and
//       ends when the list is in the editor; median of five passes.
//   After the passes "find <tree> -type f -iname 'ctd*.cnv'" runs five times
//   as an outside process; median of those runs. Both must list the same
//   files.
//
// "ratio" is ours over find; the aim is at most 2. Beside it the run prints
// what the walk alone (collectFiles) takes and what filling the editor
// takes.

#include "benchgui.h"
#include "benchstations.h"
#include "benchtiming.h"

#include "dlglistfilegenerator.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int Folders = 100;
constexpr int FilesPerFolder = 1000;
constexpr int FindRuns = 5;

// 10 groups of 10 folders, 1,000 files each; about half of the names (501
// of every 1,000) pass "ctd" / ".cnv" ignoring case, the others fail on the
// start or the end.
bool makeTree(const QString &root, QString *error)
{
    static const char *const starts[] = {"ctd_", "CTD_", "Ctd-", "btl_"};
    static const char *const ends[] = {".cnv", ".CNV", ".txt"};
    for (int g = 0; g < Folders / 10; ++g) {
        for (int f = 0; f < 10; ++f) {
            const QString folder = QStringLiteral("%1/group%2/cast%3").arg(root).arg(g).arg(f);
            if (!QDir().mkpath(folder)) {
                *error = QStringLiteral("cannot make ") + folder;
                return false;
            }
            for (int i = 0; i < FilesPerFolder; ++i) {
                const QString name = QStringLiteral("%1/%2%3_%4%5")
                                         .arg(folder, QLatin1String(starts[i % 4]))
                                         .arg(g * 10 + f, 3, 10, QLatin1Char('0'))
                                         .arg(i, 4, 10, QLatin1Char('0'))
                                         .arg(QLatin1String(ends[(i / 4) % 3]));
                QFile file(name);
                if (!file.open(QIODevice::WriteOnly)) {
                    *error = file.errorString();
                    return false;
                }
            }
        }
    }
    return true;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

double findSeconds(const QString &root, QStringList *found)
{
    std::vector<double> runs;
    for (int i = 0; i < FindRuns; ++i) {
        QProcess find;
        QElapsedTimer timer;
        timer.start();
        find.start(QStringLiteral("find"), {root, QStringLiteral("-type"), QStringLiteral("f"),
                                            QStringLiteral("-iname"), QStringLiteral("ctd*.cnv")});
        if (!find.waitForStarted(10000) || !find.waitForFinished(300000) || find.exitCode() != 0) {
            std::fprintf(stderr, "find failed: %s\n", find.readAllStandardError().constData());
            return -1.0;
        }
        const QByteArray out = find.readAllStandardOutput();
        runs.push_back(timer.nsecsElapsed() / 1e9);
        *found = QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    return bench::median(runs);
}

void drop(benchmark::State &state)
{
    QString appError;
    const std::unique_ptr<QApplication> app = bench::widgetApplication(&appError);
    if (!appError.isEmpty()) {
        state.SkipWithError(appError.toUtf8().constData());
        return;
    }

    QTemporaryDir dir(bench::benchFolderTemplate(QStringLiteral("tidescope-listfile")));
    const QString root = dir.filePath(QStringLiteral("tree"));
    QString error;
    if (!makeTree(root, &error)) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }

    std::vector<double> seconds;
    QStringList listed;
    for (auto _ : state) {
        DlgListFileGenerator dialog(nullptr);
        dialog.startFilter()->setText(QStringLiteral("ctd"));
        dialog.endFilter()->setText(QStringLiteral(".cnv"));
        dialog.caseBox()->setChecked(false);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(root)});
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QElapsedTimer timer;
        timer.start();
        static_cast<QObject &>(dialog).event(&event);
        const double s = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(s);
        seconds.push_back(s);
        listed = dialog.editor()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    const double ours = bench::median(seconds);

    // The walk alone and the editor alone, once more.
    QElapsedTimer timer;
    timer.start();
    QStringList walked;
    DlgListFileGenerator::collectFiles(root, walked, QStringLiteral("ctd"), QStringLiteral(".cnv"),
                                       Qt::CaseInsensitive);
    const double walk = timer.nsecsElapsed() / 1e6;
    double fill = 0.0;
    {
        QPlainTextEdit editor;
        timer.restart();
        editor.appendPlainText(walked.join(QLatin1Char('\n')));
        fill = timer.nsecsElapsed() / 1e6;
    }

    QStringList found;
    const double outside = findSeconds(root, &found);
    const bool same = sorted(listed) == sorted(found);
    state.counters["files"] = Folders * FilesPerFolder;
    state.counters["listed"] = listed.size();
    if (outside > 0) {
        state.counters["find_ms"] = outside * 1e3;
        state.counters["ratio"] = ours / outside;
        std::printf("\nList-file drop of %d files: the walk %.1f ms | filling the editor %.1f ms\n",
                    Folders * FilesPerFolder, walk, fill);
        std::printf("List-file drop of %d files: drop %.1f ms (%d listed, %s find) | find -type f "
                    "-iname %.1f ms (%d) | ratio %.2f %s\n",
                    Folders * FilesPerFolder, ours * 1e3, int(listed.size()),
                    same ? "same as" : "DIFFER from", outside * 1e3, int(found.size()),
                    ours / outside, ours / outside <= 2.0 ? "met" : "MISSED");
    }
}

BENCHMARK(drop)->Name("ListFile/Drop")->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
