/*
 * Times contour tracing and contour export on one synthetic grid, and runs the gdal_contour
 * program on the same data for comparison. The grid is built in memory on first use and shared by
 * the cases; for GDAL it is written as ASCII text, then turned into a GeoTIFF. The in-process
 * cases call the tracer and exporter directly, while the GDAL cases start a child process in each
 * iteration. Grid and GeoTIFF sit in function statics, so they are made before timing and kept
 * when the library calls a case again with another iteration count.
 */
#include <benchmark/benchmark.h>

#include "rcontourtracer.h"
#include "rgobexports.h"

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

// Contour tracing of a 1000 x 1000 grid at ten levels, next to gdal_contour
// (gdal-bin) tracing the same grid at the same levels in the same run. The
// grid reaches gdal_contour as a double-precision GeoTIFF made once by
// gdal_translate, and its lines go to an in-memory layer, so its figure is
// process start, reading 8 MB and tracing; BM_GdalContourStartup (a 2 x 2
// grid) gives the start-up share to subtract.
namespace {

constexpr int GridSize = 1000;

// z holds GridSize * GridSize values row by row with x running fastest: the value at column i and
// row j is z[j * GridSize + i]. The tracer, the exporter and asciiGrid all receive it in this
// layout.
struct BenchGrid {
    std::vector<double> x, y, z;
    std::vector<double> levels;
};

BenchGrid &benchGrid()
{
    static BenchGrid g = [] {
        BenchGrid b;
        for (int i = 0; i < GridSize; ++i) {
            b.x.push_back(i * 0.01);
            b.y.push_back(i * 0.01);
        }
        // The outer loop must run over y to give the row order described above; swapping the loops
        // would transpose the field.
        for (int j = 0; j < GridSize; ++j)
            for (int i = 0; i < GridSize; ++i) {
                const double x = b.x[i], y = b.y[j];
                b.z.push_back(std::sin(3.1 * x) * std::cos(2.3 * y) + 0.4 * std::sin(0.7 * (x + y)) + 0.05 * x);
            }
        // Ten evenly spaced levels from -0.95 to 0.94 (-0.95 + 9 * 0.21).
        for (int k = 0; k < 10; ++k)
            b.levels.push_back(-0.95 + k * 0.21);
        return b;
    }();
    return g;
}

QByteArray asciiGrid(const std::vector<double> &z, int nx, int ny, double cell)
{
    // The header gives the corner of the lower left cell, while the grid's values belong to cell
    // centres. Half a cell is therefore subtracted: with a cell of 0.01 the corner is -0.005 and
    // the first centre falls on 0, as in benchGrid. Seventeen significant digits let each double
    // survive the trip through text.
    QByteArray text = "ncols " + QByteArray::number(nx) + "\nnrows " + QByteArray::number(ny)
        + "\nxllcorner " + QByteArray::number(-cell / 2, 'g', 17) + "\nyllcorner "
        + QByteArray::number(-cell / 2, 'g', 17) + "\ncellsize " + QByteArray::number(cell, 'g', 17) + "\n";
    // The ASCII grid format lists the northernmost row first, so the rows are written from the
    // last to the first.
    for (int j = ny - 1; j >= 0; --j) {
        for (int i = 0; i < nx; ++i) {
            text += QByteArray::number(z[static_cast<size_t>(j) * nx + i], 'g', 17);
            text += i + 1 < nx ? ' ' : '\n';
        }
    }
    return text;
}

bool haveGdal()
{
    return !QStandardPaths::findExecutable(QStringLiteral("gdal_contour")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("gdal_translate")).isEmpty();
}

// A GeoTIFF of the grid in a folder that lives as long as the program.
QString geoTiff(const std::vector<double> &z, int nx, int ny, const QString &name)
{
    // One folder serves all calls, so name has to tell different grids apart; a second call with
    // the same name writes the same two files again.
    static QTemporaryDir dir;
    const QString asc = dir.filePath(name + QStringLiteral(".asc"));
    const QString tif = dir.filePath(name + QStringLiteral(".tif"));
    QFile f(asc);
    if (!f.open(QIODevice::WriteOnly) || f.write(asciiGrid(z, nx, ny, 0.01)) < 0)
        return QString();
    // Closing flushes Qt's write buffer, so the child process finds the complete file.
    f.close();
    // AAIGRID_DATATYPE makes the reader parse the text as doubles; with -ot alone, values could
    // already have been rounded to single precision before they were widened.
    const int rc = QProcess::execute(QStringLiteral("gdal_translate"),
                                     {QStringLiteral("-q"), QStringLiteral("--config"),
                                      QStringLiteral("AAIGRID_DATATYPE"), QStringLiteral("Float64"),
                                      QStringLiteral("-ot"), QStringLiteral("Float64"), asc, tif});
    return rc == 0 ? tif : QString();
}

void runGdalContour(benchmark::State &state, const QString &tif, const std::vector<double> &levels)
{
    QStringList args = {QStringLiteral("-q"), QStringLiteral("-f"), QStringLiteral("Memory"),
                        QStringLiteral("-fl")};
    // The arguments are put together before the loop, so formatting the levels is not timed.
    for (double l : levels)
        args << QString::number(l, 'g', 17);
    args << tif << QStringLiteral("lines");
    for (auto _ : state) {
        // execute waits for the process to end, and returns a negative value when it cannot start
        // or crashes, so one test covers these cases and a nonzero exit code.
        if (QProcess::execute(QStringLiteral("gdal_contour"), args) != 0) {
            state.SkipWithError("gdal_contour failed");
            return;
        }
    }
}

} // namespace

static void BM_ContourTraceGrid(benchmark::State &state)
{
    BenchGrid &g = benchGrid();
    int64_t points = 0;
    for (auto _ : state) {
        for (double level : g.levels) {
            RContourTracer tracer(g.x.data(), GridSize, g.y.data(), GridSize, g.z.data(),
                                  RContourLevel(level, 0, 0, 0, 1, 0, 10, -1));
            for (const auto &line : tracer.lines())
                points += line->points().size();
        }
    }
    // points adds up over all iterations; kAvgIterations divides it by their number, so the
    // counter shows the points of one pass over the ten levels.
    state.counters["points"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ContourTraceGrid)->Unit(benchmark::kMillisecond);

static void BM_GdalContourGrid(benchmark::State &state)
{
    if (!haveGdal()) {
        state.SkipWithError("gdal_contour or gdal_translate (gdal-bin) is not installed");
        return;
    }
    BenchGrid &g = benchGrid();
    static const QString tif = geoTiff(g.z, GridSize, GridSize, QStringLiteral("grid"));
    if (tif.isEmpty()) {
        state.SkipWithError("gdal_translate failed");
        return;
    }
    runGdalContour(state, tif, g.levels);
}
// The work happens in a child process, whose CPU time is not counted for this one, so wall-clock
// time is what has to be reported.
BENCHMARK(BM_GdalContourGrid)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_GdalContourStartup(benchmark::State &state)
{
    if (!haveGdal()) {
        state.SkipWithError("gdal_contour or gdal_translate (gdal-bin) is not installed");
        return;
    }
    // Rows 0 1 and 1 0: the smallest grid with a cell to trace. Five of the ten levels, 0.10 to
    // 0.94, lie within its range, so very little tracing adds to the start-up time.
    static const QString tif = geoTiff({0, 1, 1, 0}, 2, 2, QStringLiteral("tiny"));
    if (tif.isEmpty()) {
        state.SkipWithError("gdal_translate failed");
        return;
    }
    runGdalContour(state, tif, benchGrid().levels);
}
BENCHMARK(BM_GdalContourStartup)->Unit(benchmark::kMillisecond)->UseRealTime();

// The contour export of the same grid and levels as a graphics-object file
// (fills of every second level, lines, labels), next to gdal_contour writing
// its lines to a GeoJSON file: both read nothing from disk but write text.
static void BM_ContourExportGob(benchmark::State &state)
{
    BenchGrid &g = benchGrid();
    QMap<double, RContourLevel> levels;
    // Even positions get 5 as last argument and odd ones -1, so levels 0, 2, 4, 6 and 8 differ
    // from the others in that setting alone.
    for (size_t k = 0; k < g.levels.size(); ++k)
        levels.insert(g.levels[k], RContourLevel(g.levels[k], 1, 0, 1, 1, 0, 10, k % 2 ? -1 : 5));
    static QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("contours.gob")));
    for (auto _ : state) {
        // Opening, writing and closing are all timed; mode "w" empties the file, so passes do not
        // add to each other's output.
        FILE *f = std::fopen(path.constData(), "w");
        if (!f) {
            state.SkipWithError("cannot write the graphics-object file");
            return;
        }
        std::fputs("%GOB1.04 graphics objects\n\n", f);
        benchmark::DoNotOptimize(GobExports::writeContourField(
            f, g.x.data(), GridSize, g.y.data(), GridSize, g.z.data(), levels, nullptr, nullptr,
            1.0, 1.0, nullptr, nullptr, 3.0));
        std::fclose(f);
    }
}
BENCHMARK(BM_ContourExportGob)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_GdalContourToGeoJson(benchmark::State &state)
{
    if (!haveGdal()) {
        state.SkipWithError("gdal_contour or gdal_translate (gdal-bin) is not installed");
        return;
    }
    BenchGrid &g = benchGrid();
    static const QString tif = geoTiff(g.z, GridSize, GridSize, QStringLiteral("grid"));
    static QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("lines.geojson"));
    QStringList args = {QStringLiteral("-q"), QStringLiteral("-f"), QStringLiteral("GeoJSON"),
                        QStringLiteral("-fl")};
    for (double l : g.levels)
        args << QString::number(l, 'g', 17);
    args << tif << out;
    for (auto _ : state) {
        // The previous pass's output is removed so that each pass creates the file anew; the
        // removal is part of the measured time.
        QFile::remove(out);
        if (tif.isEmpty() || QProcess::execute(QStringLiteral("gdal_contour"), args) != 0) {
            state.SkipWithError("gdal_contour failed");
            return;
        }
    }
}
BENCHMARK(BM_GdalContourToGeoJson)->Unit(benchmark::kMillisecond)->UseRealTime();
