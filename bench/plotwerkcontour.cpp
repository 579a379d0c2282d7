// The drawing library's contour lines of a 1000 x 1000 grid at ten levels,
// written as PostScript to /dev/null, next to gdal_contour (gdal-bin)
// tracing the same grid at the same levels into an in-memory layer. The
// grid reaches gdal_contour as a GeoTIFF made once by gdal_translate, so
// its figure holds process start and reading 4 MB as well;
// BM_GdalContourStartupPw (a 2 x 2 grid) gives that share.

#include "plotwerk.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Both axes use this one count, so the grid is always square: 1,000,000 values in z and
// coordinates 0 to 999 on x and y.
constexpr int GridSize = 1000;

// x holds the column positions and y the row positions. z is stored row by row, so the value at
// x[i], y[j] is z[j * GridSize + i]; gridTiff reads it in the same order.
struct FieldGrid
{
    std::vector<float> x, y, z;
    std::vector<ContourLevel> levels;
};

// The first call builds the grid and later calls return the same object. The cases fetch it before
// their timed loop, so the building is not measured.
FieldGrid &fieldGrid()
{
    static FieldGrid g = [] {
        FieldGrid b;
        for (int i = 0; i < GridSize; ++i) {
            b.x.push_back(float(i));
            b.y.push_back(float(i));
        }
        for (int j = 0; j < GridSize; ++j)
            for (int i = 0; i < GridSize; ++i) {
                const double x = i * 0.01, y = j * 0.01;
                b.z.push_back(float(std::sin(3.1 * x) * std::cos(2.3 * y) + 0.4 * std::sin(0.7 * (x + y)) + 0.05 * x));
            }
        // Ten levels 0.21 apart, from -0.95 (k = 0) to 0.94 (k = 9).
        for (int k = 0; k < 10; ++k)
            b.levels.push_back(ContourLevel{float(-0.95 + k * 0.21), 1, 0, 1, 0, 1, 10, 0});
        return b;
    }();
    return g;
}

// Writes z as an ASCII grid and converts it to a GeoTIFF. An empty result means failure, which
// runGdal turns into a skipped case. Each grid needs its own name, as all of them share one
// folder.
QString gridTiff(const std::vector<float> &z, int nx, int ny, const QString &name)
{
    // Static, so that the files outlive the call and are there for every later gdal_contour run.
    static QTemporaryDir dir;
    const QString asc = dir.filePath(name + QStringLiteral(".asc"));
    const QString tif = dir.filePath(name + QStringLiteral(".tif"));
    FILE *f = std::fopen(QFile::encodeName(asc).constData(), "w");
    if (!f)
        return QString();
    // With cells of size 1, a corner at -0.5 puts the cell centres on 0, 1, 2 and so on, the same
    // positions as in x and y.
    std::fprintf(f, "ncols %d\nnrows %d\nxllcorner -0.5\nyllcorner -0.5\ncellsize 1\n", nx, ny);
    // The format lists the northernmost row first, so j runs downwards. Nine significant digits
    // are enough to restore each float exactly.
    for (int j = ny - 1; j >= 0; --j)
        for (int i = 0; i < nx; ++i)
            std::fprintf(f, "%.9g%c", double(z[size_t(j) * size_t(nx) + size_t(i)]), i + 1 < nx ? ' ' : '\n');
    std::fclose(f);
    const int rc = QProcess::execute(QStringLiteral("gdal_translate"),
                                     {QStringLiteral("-q"), QStringLiteral("-ot"), QStringLiteral("Float32"), asc, tif});
    return rc == 0 ? tif : QString();
}

void runGdal(benchmark::State &state, const QString &tif, const std::vector<ContourLevel> &levels)
{
    if (tif.isEmpty()) {
        state.SkipWithError("gdal_translate or gdal_contour (gdal-bin) is not available");
        return;
    }
    QStringList args = {QStringLiteral("-q"), QStringLiteral("-f"), QStringLiteral("Memory"), QStringLiteral("-fl")};
    for (const ContourLevel &l : levels)
        args << QString::number(double(l.value), 'g', 9);
    args << tif << QStringLiteral("lines");
    // Every iteration starts a new process and waits for its end. Leaving the loop early is
    // allowed only after SkipWithError.
    for (auto _ : state)
        if (QProcess::execute(QStringLiteral("gdal_contour"), args) != 0) {
            state.SkipWithError("gdal_contour failed");
            return;
        }
}

bool haveGdal()
{
    return !QStandardPaths::findExecutable(QStringLiteral("gdal_contour")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("gdal_translate")).isEmpty();
}

void BM_PlotwerkContourField(benchmark::State &state)
{
    FieldGrid &g = fieldGrid();
    initPlotwerk(nullptr);
    SetupUsrSys(0, GridSize - 1, 20, 0, 0, GridSize - 1, 20, 0);
    FILE *sink = std::fopen("/dev/null", "w");
    for (auto _ : state)
        ContourField(g.z.data(), g.x.data(), GridSize, g.y.data(), GridSize, g.levels.data(), int(g.levels.size()),
                     nullptr, sink);
    std::fclose(sink);
    freePlotwerk();
}

void BM_GdalContourFieldPw(benchmark::State &state)
{
    FieldGrid &g = fieldGrid();
    // Static because the benchmark library may call this function several times while it settles
    // the iteration count; the conversion runs just once.
    static const QString tif = haveGdal() ? gridTiff(g.z, GridSize, GridSize, QStringLiteral("field")) : QString();
    runGdal(state, tif, g.levels);
}

void BM_GdalContourStartupPw(benchmark::State &state)
{
    // The levels are those of the large grid, so the two command lines differ only in the input
    // file.
    static const QString tif = haveGdal() ? gridTiff({0, 1, 1, 0}, 2, 2, QStringLiteral("tiny")) : QString();
    runGdal(state, tif, fieldGrid().levels);
}

} // namespace

BENCHMARK(BM_PlotwerkContourField)->Unit(benchmark::kMillisecond);
// The work happens in a child process, which the CPU time of this thread does not show, so wall
// time has to decide.
BENCHMARK(BM_GdalContourFieldPw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GdalContourStartupPw)->Unit(benchmark::kMillisecond)->UseRealTime();
