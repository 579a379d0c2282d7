// The box averaging run: the statistics of the samples inside each box of a
// box definition file, for each variable the user picks, over the stations
// of the current view's map.

#include "rcollectionmanager.h"

#include "analysisrunfiles.h"
#include "fileutils.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "ranalysishost.h"
#include "rcollection.h"
#include "rcollectionmanagerhost.h"
#include "rkeyvariables.h"
#include "rprogress.h"
#include "textfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

constexpr int BoxAveragingTask = 4;
constexpr int LinesPerStep = 1000;
// Runs of at most this many box-variable combinations list their samples.
constexpr int MaxListedRun = 5000;
constexpr int LineBufferSize = 200;
constexpr double RejectionThreshold = 3.0;

// Empties the sample folder of the sample files of earlier runs ("#" line
// "_" label ".dat"), or makes it; nothing else in it is touched.
bool prepareSampleFolder(const QString &folder)
{
    // Without this clearing, a run with fewer boxes or other variables would leave sample files of
    // an earlier run among its own.
    QDir dir(folder);
    if (!dir.exists())
        return QDir().mkpath(folder);
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("#*.dat")},
                                                  QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &f : files)
        QFile::remove(f.filePath());
    return true;
}

// Both branches must write the same ten tab-separated columns: three for the box centre, three for
// the mean position, then mean value, standard deviation, used count and rejected count.
void writeBoxLine(FILE *out, const BoxAverageRecord &box, int used)
{
    if (used != 0) {
        std::fprintf(out, "%g\t%g\t%g\t%g\t%g\t%g\t%g\t%g\t%d\t%d\n", box.centreLongitude,
                     box.centreLatitude, box.centreVertical, box.meanLongitude, box.meanLatitude,
                     box.meanVertical, box.meanValue, box.standardDeviation, box.usedCount,
                     box.rejectedCount);
    } else {
        // An empty box marks its mean depth with -1, the other means with
        // the missing value; readers of the result files go by that mark.
        std::fprintf(out, "%g\t%g\t%g\t%g\t%g\t-1\t%g\t%g\t0\t0\n", box.centreLongitude,
                     box.centreLatitude, box.centreVertical, HUX::MissingValue, HUX::MissingValue,
                     HUX::MissingValue, 1e10);
    }
}

} // namespace

// Runs one pass over the box definition file for each picked variable and writes one result file
// per pass, with a line for each box that could be read. All choices are made before any output:
// without a collection, a map, a depth variable, a box file or a picked variable the method
// returns having written no results.
void RCollectionManager::boxAverages()
{
    RCollection *c = m_collection.get();
    RAnalysisHost *analysis = m_analysisHost;
    const RAnalysisMap *map = analysis ? analysis->currentMap() : nullptr;
    if (!c || !map || !c->keyVariables())
        return;
    const int depthVar = c->keyVariables()->varForRole(RCollection::DepthRole, VariablePrompt());
    if (depthVar == HUX::MissingInt || depthVar < 0)
        return;

    QString boxPath;
    if (m_host->isQuiet()
        || m_host->getFileName(QStringLiteral("Select HUX Box Definition File ..."), 0,
                               QStringLiteral("HUX Box Definition Files (*)"),
                               QDir::toNativeSeparators(c->miscDir()), boxPath)
               == 0)
        return;
    boxPath = QDir::toNativeSeparators(boxPath);
    // The boxes are read from readPath(), while the result names are built from boxPath, so the
    // results land beside the file the user chose.
    AnalysisInputFile input;
    if (!input.prepare(boxPath, analysis->sessionDir()))
        return;
    const QByteArray readPath = QFile::encodeName(input.readPath());
    const int lines = countLinesInFile(readPath.constData());
    if (lines <= 0)
        return;

    // Labels and ids are requested with the same leading flags because the selection dialog takes
    // them as matching lists.
    const QList<int> ids = c->variableIds(true, true);
    const QStringList labels = c->variableLabels(true, true, false, true);
    QList<int> picked;
    if (!analysis->selectItems(QStringLiteral("Select Variables for Box-Averaging"), labels, ids,
                               &picked)
        || picked.isEmpty())
        return;

    // The size counts box-variable combinations. 1200 lines and 3 variables give 3600: progress
    // starts with 3 steps, and the samples are listed because 3600 is within MaxListedRun.
    const int runSize = lines * picked.size();
    RProgress *progress = m_progress;
    // A depth of 0 means that no progress was started; step() and end() are called only when it is
    // not 0.
    const int depth = progress && runSize > LinesPerStep
                          ? progress->begin(BoxAveragingTask, runSize / LinesPerStep, 1.0)
                          : 0;
    const bool listSamples = runSize <= MaxListedRun;
    const QString sampleFolder = QDir(c->miscDir()).filePath(QStringLiteral("boxaveraging")) + QLatin1Char('/');
    if (listSamples)
        prepareSampleFolder(sampleFolder);

    const QString title = RProgress::taskName(BoxAveragingTask);
    const RListedStations *stations = map->stations();
    int linesRead = 0;
    QStringList unwritable;
    for (int varId : picked) {
        const HUXVariable *var = c->variable(varId);
        if (!var)
            continue;
        // Opened anew for each variable, since every pass reads the boxes from the first line.
        FILE *in = std::fopen(readPath.constData(), "r");
        if (!in)
            continue;
        const QString label = var->label(false);
        const QString resultPath = taggedResultPath(boxPath, QLatin1Char('_') + label + QStringLiteral("_est"));
        FILE *out = createResultFile(resultPath);
        if (!out) {
            std::fclose(in);
            unwritable.append(QDir::toNativeSeparators(resultPath));
            continue;
        }
        char line[LineBufferSize];
        int lineNumber = 0;
        for (;;) {
            // linesRead runs on across the variables, so the steps cover the whole run. The break
            // leaves only this line loop; the next variable then meets the same count and asks
            // step() again before reading its first line.
            if (depth && linesRead > 0 && linesRead % LinesPerStep == 0 && progress->step(true))
                break;
            if (!readLineInto(in, line, LineBufferSize))
                break;
            ++linesRead;
            ++lineNumber;
            BoxAverageRecord box;
            // Lines that do not start with six numbers, such as headings or blank lines, are
            // skipped and leave no line in the result. Text after the sixth number is ignored.
            if (std::sscanf(line, "%lg %lg %lg %lg %lg %lg", &box.centreLongitude,
                            &box.centreLatitude, &box.centreVertical, &box.longitudeWidth,
                            &box.latitudeWidth, &box.verticalWidth)
                != 6)
                continue;
            box.valueVariable = varId;
            box.verticalVariable = depthVar;
            QString sampleFile;
            if (listSamples) {
                QString name = QStringLiteral("#%1_%2.dat").arg(lineNumber).arg(label);
                sampleFile = sampleFolder + makeValidFileName(name);
            }
            const int used = c->boxAverage(stations, map->projector(), box, RejectionThreshold, sampleFile);
            writeBoxLine(out, box, used);
        }
        std::fclose(in);
        // Output is buffered, so a full disk may show only when the file is closed; such a file is
        // reported with those that could not be created.
        if (std::fclose(out) != 0)
            unwritable.append(QDir::toNativeSeparators(resultPath));
    }
    // Released only after the last pass, because each variable opens readPath again.
    input.release();
    if (depth)
        progress->end(depth);

    if (!unwritable.isEmpty())
        warn(title, QStringLiteral("Could not write the box averages to:"), unwritable.join(QLatin1Char('\n')));
    if (m_host->isQuiet())
        return;
    QString text = QStringLiteral("Box averages written to directory\n  ")
                   + QDir::toNativeSeparators(QFileInfo(boxPath).path());
    if (listSamples)
        text += QStringLiteral("\n\nFiles with individual sample data can be found in:\n  ")
                + QDir::toNativeSeparators(sampleFolder);
    m_host->showMessage(RCollectionManagerHost::Information, title, text, QString());
}
