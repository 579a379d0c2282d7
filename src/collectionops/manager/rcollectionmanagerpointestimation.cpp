// Point estimation runs: values at the positions a point file lists, from
// the current data window's profile (1-D), from its gridded field with the
// field's gradients (2-D), or from the samples of the stations shown in the
// map (3-D); each writes its estimates next to the point file.

#include "rcollectionmanager.h"

#include "analysisrunfiles.h"
#include "eos80.h"
#include "fileutils.h"
#include "geodesy.h"
#include "huxvariable.h"
#include "interpolation.h"
#include "missingvalues.h"
#include "ranalysishost.h"
#include "rcollection.h"
#include "rcollectionmanagerhost.h"
#include "restimationpointset.h"
#include "restimator3d.h"
#include "rlistedstations.h"
#include "rprogress.h"
#include "rprojectorinterface.h"
#include "textfiles.h"
#include "textutils.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

constexpr int EstimationTask = 15;
// Counts lines read, not points written, so that the steps agree with the number derived from the
// file's line count.
constexpr int PointsPerStep = 500;
constexpr int PointLineSize = 255;
constexpr double LargeDataSet = 15000000.0;
constexpr int ShownPathLength = 90;

const QString EstimateTag = QStringLiteral("_est");

// For messages only; files are opened by their full path.
QString shownPath(const QString &path)
{
    return shortenPath(path, ShownPathLength, true);
}

// The point file chosen in the file dialog (mode 1, any file, from the
// collection's misc folder); empty when cancelled or in quiet mode.
QString choosePointFile(RCollectionManagerHost *host, RCollection *c, const QString &title)
{
    QString path;
    // Quiet mode gives the same empty path as a cancelled dialog, so the estimation runs end there
    // without a result file.
    if (host->isQuiet()
        || host->getFileName(title, 1, QStringLiteral("All Files (*)"), c->miscDir(), path) == 0)
        return QString();
    return path;
}

// Every number that "%lg" reads at the start of a line, in file order.
std::vector<double> readCoordinates(const QString &path)
{
    // Lines that do not start with a number are passed over: "Depth" is skipped and "12.5 m" gives
    // 12.5. A file that cannot be opened gives an empty list, just like one without numbers.
    std::vector<double> values;
    FILE *in = std::fopen(QFile::encodeName(path).constData(), "r");
    if (!in)
        return values;
    char line[PointLineSize];
    while (readLineInto(in, line, PointLineSize)) {
        double v;
        if (std::sscanf(line, "%lg", &v) == 1)
            values.push_back(v);
    }
    std::fclose(in);
    return values;
}

// Gives UTF-8 bytes, whatever the locale. The temporary array lives until the end of the full
// expression, so its constData() may be passed straight to fprintf but must not be stored.
QByteArray local(const QString &text)
{
    return text.toUtf8();
}

} // namespace

// --- 1-D --------------------------------------------------------------------

void RCollectionManager::estimate1D()
{
    // Takes one axis of the window as the coordinate and the other as the value, sorts the
    // window's data by coordinate and interpolates at the coordinates read from the point file.
    RCollection *c = m_collection.get();
    const RAnalysisDataWindow *window = m_analysisHost ? m_analysisHost->currentDataWindow() : nullptr;
    if (!c || !window)
        return;
    // The x axis is the coordinate when it shows the primary variable; in every other case the y
    // axis is taken.
    const bool xIsCoordinate = window->axisVarId(0) == c->primaryVarIndex();
    const int coordinateAxis = xIsCoordinate ? 0 : 1;
    const HUXVariable *primary = c->primaryVariable();
    const QString primaryLabel = primary ? textCodesToUnicode(primary->label(false)) : QString();
    const QString pointPath = choosePointFile(
        m_host, c, QStringLiteral("Select File with %1 Coordinates...").arg(primaryLabel));
    if (pointPath.isEmpty())
        return;
    AnalysisInputFile input;
    if (!input.prepare(pointPath, m_analysisHost->sessionDir()))
        return;
    const std::vector<double> targets = readCoordinates(input.readPath());
    // The targets are in memory by now, so the input can go. The result path further down is built
    // from pointPath, the file the user chose, and not from the path read here.
    input.release();

    QVector<double> xs, ys;
    window->dataPoints(&xs, &ys);
    const QVector<double> &coordinate = xIsCoordinate ? xs : ys;
    const QVector<double> &value = xIsCoordinate ? ys : xs;
    // The profile routine walks its data in coordinate order.
    const int n = std::min(coordinate.size(), value.size());
    // Sorting positions instead of the values keeps each coordinate with its value: coordinates
    // 30, 10, 20 give the order 1, 2, 0. The stable sort leaves equal coordinates in the order the
    // window delivered them.
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return coordinate[a] < coordinate[b]; });
    std::vector<double> dataX, dataY;
    for (int i : order) {
        dataX.push_back(coordinate[i]);
        dataY.push_back(value[i]);
    }
    const int m = static_cast<int>(targets.size());
    std::vector<double> estimates(targets.size(), HUX::MissingValue), quality(targets.size());
    double xMin = 0.0, xMax = 0.0;
    // These starting values stand for "no estimates": if the interpolation is skipped, the test in
    // the output loop becomes i >= -2 && i <= -1, which no row meets, and each target is written
    // with an empty value.
    int first = -1, last = -2;
    // Without data or targets there is nothing to point the routine at; the result file is still
    // written.
    if (n > 0 && m > 0)
        interpolateProfile(n, dataX.data(), dataY.data(), HUX::MissingValue, m, targets.data(),
                           estimates.data(), quality.data(), &xMin, &xMax, &first, &last);

    const QString resultPath = taggedResultPath(pointPath, EstimateTag);
    FILE *out = createResultFile(resultPath);
    if (!out) {
        warn(QStringLiteral("1D Estimation..."), QStringLiteral("Could not create file:"),
             QDir::toNativeSeparators(resultPath));
        return;
    }
    // The coordinate comes first whichever axis it is on; 1 - coordinateAxis is the other one of
    // axes 0 and 1.
    std::fprintf(out, "%s\t%s\n", local(window->axisTitle(coordinateAxis)).constData(),
                 local(window->axisTitle(1 - coordinateAxis)).constData());
    for (int i = 0; i < m; ++i) {
        // One row beyond each end of the range first to last also gets its estimate. With first =
        // 2 and last = 5, rows 1 to 6 show a value and the others stay blank, so each target keeps
        // its line.
        if (i >= first - 1 && i <= last + 1)
            std::fprintf(out, "%g\t%g\n", targets[size_t(i)], estimates[size_t(i)]);
        else
            std::fprintf(out, "%g\t\n", targets[size_t(i)]);
    }
    // Buffered output may reach the disk only at the close, so a full disk can first show here.
    const bool written = std::fclose(out) == 0;
    if (!written) {
        warn(QStringLiteral("1D Estimation..."), QStringLiteral("Could not write file:"),
             QDir::toNativeSeparators(resultPath));
        return;
    }
    if (!m_host->isQuiet())
        m_host->showMessage(RCollectionManagerHost::Information, QStringLiteral("1D Estimation..."),
                            QStringLiteral("Estimates written to file:\n\n%1").arg(shownPath(resultPath)),
                            QString());
}

// --- 2-D --------------------------------------------------------------------

namespace {

// x and y are projected plot coordinates, both missing if the projection failed. text is the input
// line, repeated in the result so that further columns of the point file survive.
struct FieldPoint
{
    double x, y;
    QString text;
};

// The lines of a 2-D point file as TAB-separated text: a first line with a
// TAB keeps its TABs, any other file has its lines simplified and its blanks
// made TABs.
QStringList tabbedLines(const QString &path)
{
    QStringList lines;
    FILE *in = std::fopen(QFile::encodeName(path).constData(), "r");
    if (!in)
        return lines;
    char buffer[PointLineSize];
    // Decided by the first line and then applied to the whole file.
    bool tabs = false;
    bool firstLine = true;
    while (readLineInto(in, buffer, PointLineSize)) {
        removeNewline(buffer);
        QString line = QString::fromUtf8(buffer);
        if (firstLine) {
            // The separators are tried in this order, so a TAB wins even if the line also has
            // blanks. Any other match just ends the search: commas are not made TABs, as they may
            // be decimal commas.
            for (QChar sep : QStringLiteral("\t ,;/")) {
                if (line.contains(sep)) {
                    tabs = sep == QLatin1Char('\t');
                    break;
                }
            }
            firstLine = false;
        }
        // "10.5   20.1" becomes "10.5", a TAB and "20.1"; simplified() also drops blanks at both
        // ends, which would otherwise yield empty fields.
        if (!tabs)
            line = line.simplified().replace(QLatin1Char(' '), QLatin1Char('\t'));
        lines.append(line);
    }
    std::fclose(in);
    return lines;
}

// With 10 on one side and 12 on the other the result is 0.4 per millimetre. A missing neighbour
// makes the gradient missing rather than one-sided.
double gradient(double minus, double plus)
{
    if (HUX::isMissing(minus) || HUX::isMissing(plus))
        return HUX::MissingValue;
    // 2 x 2.5 mm between the two values: change per millimetre of plot.
    return (plus - minus) / 5.0;
}

} // namespace

// Looks up the gridded field at each point and at four neighbours around it in a single call, then
// writes the value and two gradients behind the original line.
void RCollectionManager::estimate2D()
{
    RCollection *c = m_collection.get();
    const RAnalysisDataWindow *window = m_analysisHost ? m_analysisHost->currentDataWindow() : nullptr;
    if (!c || !window || !window->projector())
        return;
    const RProjectorInterface *projector = window->projector();
    const bool geographic = projector->axisType(0) == RProjectorInterface::GeographicMap;
    const QString pointPath = choosePointFile(m_host, c, QStringLiteral("Select File with X/Y Coordinates..."));
    if (pointPath.isEmpty())
        return;
    AnalysisInputFile input;
    if (!input.prepare(pointPath, m_analysisHost->sessionDir()))
        return;
    m_host->setBusyMessage(QStringLiteral("Performing 2D Estimation."));
    const QStringList lines = tabbedLines(input.readPath());
    input.release();

    double lonMin = -180.0, lonMax = 180.0;
    if (geographic)
        window->mapLongitudeRange(&lonMin, &lonMax);
    QString header;
    bool haveHeader = false;
    std::vector<FieldPoint> points;
    for (const QString &line : lines) {
        // Empty parts are kept, so a line with a blank first column fails as a point instead of
        // having its second column read as x.
        const QStringList fields = line.split(QLatin1Char('\t'), Qt::KeepEmptyParts);
        // Both coordinates must be there for a line to count as a point.
        if (fields.size() < 2)
            continue;
        bool okX = false, okY = false;
        double x = QString(fields[0]).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&okX);
        double y = QString(fields[1]).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&okY);
        if (!okX || !okY) {
            // The first line with two fields that are not both numbers becomes the header of the
            // result; later ones of that kind are dropped.
            if (!haveHeader) {
                header = line;
                haveHeader = true;
            }
            continue;
        }
        // The longitude is brought into the map's range before projecting, since project replaces
        // x and y by plot coordinates.
        if (geographic)
            adjustLongitudes(lonMin, lonMax, &x, 1, 2);
        // A point that cannot be projected stays in the list, so its line still appears in the
        // result, with missing estimates.
        if (!projector->project(x, y))
            x = y = HUX::MissingValue;
        points.push_back({x, y, line});
    }

    // A quarter of a centimetre, 2.5 mm, in axis units: 4 units per cm give a step of 1. The
    // divisor 5.0 in gradient() is twice this distance, so the two have to change together.
    const double dx = 0.25 * window->unitsPerCm(0);
    const double dy = 0.25 * window->unitsPerCm(1);
    const int n = static_cast<int>(points.size());
    // Five blocks of n positions each: the points themselves, then shifted to -x, +x, -y and +y.
    // Entry set * n + i belongs to point i, so with n = 3 point 1 is found at 1, 4, 7, 10 and 13.
    // Values start as missing for positions the field does not fill.
    std::vector<double> px(size_t(5 * n)), py(size_t(5 * n)), values(size_t(5 * n), HUX::MissingValue);
    const double offX[5] = {0.0, -dx, dx, 0.0, 0.0};
    const double offY[5] = {0.0, 0.0, 0.0, -dy, dy};
    for (int set = 0; set < 5; ++set) {
        for (int i = 0; i < n; ++i) {
            px[size_t(set * n + i)] = points[size_t(i)].x + offX[set];
            py[size_t(set * n + i)] = points[size_t(i)].y + offY[set];
        }
    }
    if (n > 0)
        window->fieldValuesAt(px.data(), py.data(), 5 * n, values.data());

    const QString resultPath = taggedResultPath(pointPath, EstimateTag);
    FILE *out = createResultFile(resultPath);
    if (!out) {
        // The busy message was set above, so each way out from here has to clear it.
        m_host->setBusyMessage(QString());
        warn(QStringLiteral("2D Estimation..."), QStringLiteral("Could not create file:"),
             QDir::toNativeSeparators(resultPath));
        return;
    }
    // A header from the point file names all of its columns, which keeps the titles in line with
    // the repeated text. Without one, the two axis titles stand in.
    if (haveHeader)
        std::fprintf(out, "%s\t", local(header).constData());
    else
        std::fprintf(out, "%s\t%s\t", local(window->axisTitle(0)).constData(),
                     local(window->axisTitle(1)).constData());
    const QString label = window->axisLabel(2), units = window->axisUnits(2);
    // The "Dummy" title belongs to the constant 0 written in each row; dropping one without the
    // other would shift the columns.
    std::fprintf(out, "Dummy\t%s\t%s\t%s\n", local(window->axisTitle(2)).constData(),
                 local(QStringLiteral("grd~_x(%1) [%2 / mm]").arg(label, units)).constData(),
                 local(QStringLiteral("grd~_y(%1) [%2 / mm]").arg(label, units)).constData());

    bool hide = false;
    double maxDistance = 0.0;
    window->getBadEstimateHiding(&hide, &maxDistance);
    for (int i = 0; i < n; ++i) {
        const FieldPoint &p = points[size_t(i)];
        double distance = 0.0;
        // The missing mark is tested first, so the window is not asked for the node nearest to a
        // point without a position.
        const bool onGrid = !HUX::isMissing(p.x) && window->nearestNodeDistance(p.x, p.y, &distance);
        double v[5];
        for (int set = 0; set < 5; ++set)
            v[set] = values[size_t(set * n + i)];
        // A point off the grid, or too far from a node when hiding is on, loses its neighbours'
        // values too, so both gradients come out as missing with the estimate.
        if (!onGrid || (hide && distance > maxDistance))
            std::fill(v, v + 5, HUX::MissingValue);
        // Values 1 and 2 are the -x and +x neighbours, 3 and 4 the -y and +y ones, as laid out in
        // offX and offY.
        std::fprintf(out, "%s\t0\t%.8g\t%.8g\t%.8g\n", local(p.text).constData(), v[0],
                     gradient(v[1], v[2]), gradient(v[3], v[4]));
    }
    const bool written = std::fclose(out) == 0;
    m_host->setBusyMessage(QString());
    if (!written) {
        warn(QStringLiteral("2D Estimation..."), QStringLiteral("Could not write file:"),
             QDir::toNativeSeparators(resultPath));
        return;
    }
    if (!m_host->isQuiet())
        m_host->showMessage(RCollectionManagerHost::Information, QStringLiteral("2D Estimation..."),
                            QStringLiteral("Estimates written to file:\n\n%1").arg(shownPath(resultPath)),
                            QString());
}

// --- 3-D --------------------------------------------------------------------

namespace {

// Hands the gathered points to the estimator.
void loadEstimator(REstimator3D &est, const REstimationPointSet &points)
{
    // Limited to what the estimator has room for, so that its arrays are not overrun.
    const int n = std::min(points.count, est.capacity);
    for (int i = 0; i < n; ++i) {
        const size_t k = size_t(i);
        est.x[i] = points.x[k];
        est.y[i] = points.y[k];
        est.z[i] = points.z[k];
        est.value[i] = points.value[k];
        est.soloSpread[i] = points.factor1[k];
        est.datumWeight[i] = points.factor2[k];
        est.use[i] = points.used[k];
    }
    est.count = n;
    est.xMin = points.bounds[0];
    est.xMax = points.bounds[1];
    est.yMin = points.bounds[2];
    est.yMax = points.bounds[3];
    // In bounds the vertical pair is stored the other way round from x and y: the maximum at 4,
    // the minimum at 5.
    est.zMax = points.bounds[4];
    est.zMin = points.bounds[5];
}

// 5.0 still gives "0", 15.0 still gives "4", and larger distances give "8". The "!poor estimate"
// remark in writePointEstimates starts at the same 5.0.
const char *qualityFlag(double distance)
{
    if (distance <= 5.0)
        return "0";
    return distance <= 15.0 ? "4" : "8";
}

// One output line per point line with three numbers: the estimate at the
// projected point, or the mark of a point outside the map's range x0, x1,
// y0, y1. With a progress level, steps every 500 lines read; false when
// that reports a cancel.
bool writePointEstimates(FILE *in, FILE *out, const REstimator3D &est,
                         const RProjectorInterface *projector, const double range[4],
                         bool toPressure, RProgress *progress, int *written)
{
    // Two ranges are in play: the projector's, in degrees, places the longitude, while range holds
    // projected limits and decides whether the point lies on the map.
    double mapLonMin, mapLonMax, mapLatMin, mapLatMax;
    projector->getRange(&mapLonMin, &mapLonMax, &mapLatMin, &mapLatMax);
    char line[PointLineSize];
    int linesRead = 0;
    while (readLineInto(in, line, PointLineSize)) {
        ++linesRead;
        // On a cancel the lines written so far stay in the file and in the count.
        if (progress && linesRead % PointsPerStep == 0 && progress->step(true))
            return false;
        // With TABs made blanks, one split serves files of either kind.
        replaceInCString(line, "\t", " ", PointLineSize);
        char *fields[10];
        const int nf = splitCString(line, " ", fields, 10);
        double lon, lat, z;
        // Headings and incomplete lines fail here and leave no line in the output.
        if (nf < 3 || std::sscanf(fields[0], "%lg", &lon) != 1
            || std::sscanf(fields[1], "%lg", &lat) != 1 || std::sscanf(fields[2], "%lg", &z) != 1)
            continue;
        // On a map that starts at 0 or above, -30 becomes 330.
        if (mapLonMin >= 0.0 && lon < 0.0)
            lon += 360.0;
        adjustLongitudes(mapLonMin, mapLonMax, &lon, 1, 2);
        double x = lon, y = lat;
        const bool projected = projector->project(x, y);
        // Position within the map as a fraction: x = 10 in a range from -20 to 20 gives 0.75. The
        // edges 0 and 1 count as inside, and the negated tests below also reject a result that is
        // not a number, as a range of zero width can give.
        const double nx = (x - range[0]) / (range[1] - range[0]);
        const double ny = (y - range[2]) / (range[3] - range[2]);
        if (!projected || !(nx >= 0.0 && nx <= 1.0) || !(ny >= 0.0 && ny <= 1.0)) {
            // Has the same columns as an estimate, with -1.e10 for value and distance, flag 1 and
            // no data used, so readers of the table find each column in its place.
            std::fprintf(out, "%s\t%s\t%s\t-1.e10\t1\t-1.e10\t0\t!outside map domain", fields[0],
                         fields[1], fields[2]);
        } else {
            // The samples are placed by pressure in this case, so the depth from the file is
            // converted to match. The output repeats fields[2] and therefore still shows the
            // depth.
            if (toPressure)
                z = pressureFromDepthTeos10(z, lat);
            double spread, distance;
            int used;
            const double e = est.estimateAt(x, y, z, 1.0, 1.0, 1.0, spread, distance, used);
            std::fprintf(out, "%s\t%s\t%s\t%g\t%s\t%g\t%d", fields[0], fields[1], fields[2], e,
                         qualityFlag(distance), distance, used);
            if (distance > 5.0)
                std::fputs("\t!poor estimate", out);
        }
        std::fputc('\n', out);
        // Points outside the map count too, since they also have a line in the result.
        ++*written;
    }
    return true;
}

} // namespace

// Gathers the samples of the map's stations, loads them into an estimator and writes an estimate
// for each usable line of the point file. Unlike the other two runs, it reads the point file while
// estimating, so the input stays prepared until the end.
void RCollectionManager::estimate3DPoints()
{
    const QString title = QStringLiteral("3D Point Estimation");
    RCollection *c = m_collection.get();
    const RAnalysisMap *map = m_analysisHost ? m_analysisHost->currentMap() : nullptr;
    if (!c || !map || !map->stations() || !map->projector() || !c->keyVariables())
        return;
    const RListedStations *stations = map->stations();
    const RProjectorInterface *projector = map->projector();
    // Sizes both the estimator and the point set below, so a negative count is raised to 0.
    const int totalSamples = std::max(0, stations->sampleCount(-1));
    if (totalSamples > LargeDataSet
        && ask(title, QStringLiteral("The dataset is very large!\n\nContinue?"), YesNoAnswer::Yes, true)
               != YesNoAnswer::Yes)
        return;
    double x0, x1, y0, y1;
    map->getDataRange(&x0, &x1, &y0, &y1);

    // Depth is preferred, as the point file lists depths. Pressure is the fallback and makes
    // writePointEstimates convert each depth; with neither variable the run ends.
    int verticalVar = c->keyVariables()->varForRole(RCollection::DepthRole, VariablePrompt());
    bool toPressure = false;
    if (verticalVar == HUX::MissingInt || verticalVar < 0) {
        verticalVar = c->keyVariables()->varForRole(RCollection::PressureRole, VariablePrompt());
        toPressure = true;
    }
    if (verticalVar == HUX::MissingInt || verticalVar < 0)
        return;

    const QString pointPath = choosePointFile(m_host, c, QStringLiteral("Select File with Lon/Lat/Depth Coordinates ..."));
    if (pointPath.isEmpty())
        return;
    AnalysisInputFile input;
    if (!input.prepare(pointPath, m_analysisHost->sessionDir()))
        return;
    const QByteArray readPath = QFile::encodeName(input.readPath());
    const int lineCount = countLinesInFile(readPath.constData());
    if (lineCount <= 0)
        return;
    FILE *in = std::fopen(readPath.constData(), "r");
    if (!in)
        return;
    const QString resultPath = taggedResultPath(pointPath, EstimateTag);
    FILE *out = createResultFile(resultPath);
    // The input stream is already open here, so this return has to close it.
    if (!out) {
        std::fclose(in);
        warn(title, QStringLiteral("Could not create file:"), QDir::toNativeSeparators(resultPath));
        return;
    }

    // Nothing is preselected: the user picks the variable to estimate.
    int variableId = -1;
    double lonScale = 50.0, latScale = 50.0, depthScale = 50.0;
    RProgress *progress = m_progress;
    // Progress levels as returned by begin. 0 means the level was not started, and the clean-up
    // below ends only those that were.
    int depth = 0, lineDepth = 0;
    int written = 0;
    // A rejected dialog, a failed allocation, no data and a cancel end the
    // estimation early; the count message then tells how far it got.
    REstimator3D est;
    // Called on the spot: a return inside leaves just this block, so the files, progress levels
    // and estimator are cleaned up below however far the run got.
    [&] {
        if (!m_host->isQuiet()
            && !m_analysisHost->editD3Params(c->dataVariables(true, true), &variableId, &lonScale,
                                             &latScale, &depthScale))
            return;
        if (progress)
            depth = progress->begin(EstimationTask, 2, 1.0);
        if (!est.allocate(2, 2, 2, totalSamples))
            return;
        REstimationPointSet points(totalSamples);
        const int gathered = gatherEstimationSamples(points, stations, projector, verticalVar, variableId);
        if (gathered <= 0 || (progress && progress->isAborted()))
            return;
        loadEstimator(est, points);
        // depth can be non-zero only when progress exists, which makes the call valid without a
        // further test.
        if (depth && progress->step(true))
            return;
        // 1750 lines give 3 steps. Files of 500 lines or fewer get no level of their own;
        // lineDepth then stays 0 and the writer is passed no progress, so it neither steps nor
        // checks for a cancel.
        if (lineCount > PointsPerStep && progress)
            lineDepth = progress->begin(EstimationTask, lineCount / PointsPerStep, 1.0);

        // Per mille to percent of the ranges; the depth scale in percent of
        // the vertical range, which data on a single level do not have.
        const double zRange = std::fabs(est.zMax - est.zMin);
        // A depth scale of 50 over a range of 1000 gives 5 percent. A range of zero would divide
        // by zero, so 100 percent is used instead. The default horizontal scales of 50 per mille
        // likewise become 5 percent.
        const double zPercent = zRange > 0.0 ? depthScale * 100.0 / zRange : 100.0;
        if (!est.setup(lonScale * 0.1, latScale * 0.1, zPercent))
            return;

        const HUXVariable *var = c->variable(variableId);
        // The header is written only after the setup has succeeded, so a run that ends earlier
        // leaves an empty result file.
        std::fprintf(out, "Longitude\tLatitude\tDepth\t%s\tQF\tNormalized Distance\tNumber of data used\n",
                     local(var ? var->displayLabel(false, false) : QString()).constData());
        const double range[4] = {x0, x1, y0, y1};
        writePointEstimates(in, out, est, projector, range, toPressure, lineDepth ? progress : nullptr,
                            &written);
    }();

    std::fclose(in);
    const bool closed = std::fclose(out) == 0;
    // The inner level is ended before the one it was started in.
    if (lineDepth)
        progress->end(lineDepth);
    if (depth)
        progress->end(depth);
    est.clear();
    input.release();
    if (!closed) {
        warn(title, QStringLiteral("Could not write file:"), QDir::toNativeSeparators(resultPath));
        return;
    }
    if (!m_host->isQuiet())
        m_host->showMessage(RCollectionManagerHost::Information, title,
                            QStringLiteral("%1 estimates written to file:\n\n%2")
                                .arg(written)
                                .arg(shownPath(resultPath)),
                            QString());
}
