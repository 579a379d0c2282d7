#include "plotwerk.h"
#include "pwtesthost.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace contour_test {

namespace {

struct Field
{
    int nx = 0, ny = 0;
    std::vector<float> x, y, z;
};

Field makeField(int nx, int ny, const std::function<float(float, float)> &f)
{
    Field g;
    g.nx = nx;
    g.ny = ny;
    for (int i = 0; i < nx; ++i)
        g.x.push_back(float(i));
    for (int j = 0; j < ny; ++j)
        g.y.push_back(float(j));
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            g.z.push_back(f(float(i), float(j)));
    return g;
}

ContourLevel plainLevel(float value, int labelDensity = 0)
{
    return ContourLevel{value, 1, 0, 1, labelDensity, 1, 10, 0};
}

using Path = std::vector<std::pair<double, double>>; // x, y

// Paths of one level as the point-list output writes them ("n n", then
// "y x" per point).
std::vector<Path> traceLevel(Field g, float level, const QString &file)
{
    FILE *f = std::fopen(QFile::encodeName(file).constData(), "w");
    CToutpthFormat = 1;
    int nLabels = 0;
    ContourLabel labels[10];
    ContourLine(nullptr, f, g.z.data(), labels, &nLabels, g.x.data(), g.nx, g.y.data(), g.ny, plainLevel(level));
    CToutpthFormat = 0;
    std::fclose(f);
    std::vector<Path> paths;
    f = std::fopen(QFile::encodeName(file).constData(), "r");
    int n, m;
    while (std::fscanf(f, "%d %d", &n, &m) == 2) {
        Path p;
        for (int k = 0; k < n; ++k) {
            double py, px;
            if (std::fscanf(f, "%lf %lf", &py, &px) != 2)
                break;
            p.emplace_back(px, py);
        }
        paths.push_back(p);
    }
    std::fclose(f);
    return paths;
}

bool closed(const Path &p)
{
    return p.size() > 2 && std::hypot(p.front().first - p.back().first, p.front().second - p.back().second) < 1e-5;
}

// The largest distance from a point of a to the nearest point of b, in
// cells, less what printing with 6 significant digits ("%g") may take off
// the coordinates of a.
double farthest(const std::vector<Path> &a, const std::vector<Path> &b)
{
    double worst = 0;
    for (const Path &p : a)
        for (const auto &q : p) {
            double nearest = 1e30;
            for (const Path &r : b)
                for (const auto &s : r)
                    nearest = std::min(nearest, std::hypot(q.first - s.first, q.second - s.second));
            const double printing = 5e-6 * (std::fabs(q.first) + std::fabs(q.second));
            worst = std::max(worst, nearest - printing);
        }
    return worst;
}

// The grid as an ESRI ASCII grid: rows from the top, node (i, j) at the
// centre of cell (i, ny-1-j) of unit size with the lower left corner at
// (-0.5, -0.5).
void writeAsciiGrid(const Field &g, const QString &path)
{
    FILE *f = std::fopen(QFile::encodeName(path).constData(), "w");
    std::fprintf(f, "ncols %d\nnrows %d\nxllcorner -0.5\nyllcorner -0.5\ncellsize 1\nNODATA_value -1e10\n", g.nx,
                 g.ny);
    for (int j = g.ny - 1; j >= 0; --j) {
        for (int i = 0; i < g.nx; ++i)
            std::fprintf(f, "%.9g ", double(g.z[size_t(j * g.nx + i)]));
        std::fputs("\n", f);
    }
    std::fclose(f);
}

// gdal_contour also runs its lines on to the outer edge of the border cells
// and of cells next to no-data; only its points on an edge between two
// valid nodes are crossings of the grid.
std::vector<Path> crossingsOnly(const std::vector<Path> &paths, const Field &g)
{
    const auto valid = [&](int i, int j) {
        return i >= 0 && j >= 0 && i < g.nx && j < g.ny && g.z[size_t(j * g.nx + i)] != xmiss;
    };
    const auto onEdge = [&](double along, double across, bool vertical) {
        const int k = int(std::lround(along));
        if (std::fabs(along - k) > 1e-4)
            return false;
        const int node = int(std::lround(across));
        if (std::fabs(across - node) < 1e-4)
            return vertical ? valid(k, node) : valid(node, k);
        const int lo = int(std::floor(across));
        return vertical ? valid(k, lo) && valid(k, lo + 1) : valid(lo, k) && valid(lo + 1, k);
    };
    std::vector<Path> out;
    for (const Path &p : paths) {
        Path kept;
        for (const auto &q : p)
            if (onEdge(q.first, q.second, true) || onEdge(q.second, q.first, false))
                kept.push_back(q);
        out.push_back(kept);
    }
    return out;
}

} // namespace

TEST(PlotwerkContour, CrossedEdgesAndHostGrid)
{
    TestHost host;
    // Level equal to a value other than 0: the tracer scales it, the grid
    // it was handed changes, the field's grid does not.
    float g[4] = {0, 1, 1, 0};
    int count = 0;
    EdgeCrossing *list = CTsetgs(g, 1, 2, 2, &count);
    EXPECT_FLOAT_EQ(g[1], 0.99999f);
    EXPECT_EQ(count, 0);
    std::free(list);

    // At level 0 zeros count as just below it: the ramp -1 0 1 is crossed
    // once, between 0 and 1, and the crossing sits on the zero node.
    float ramp[3] = {-1, 0, 1};
    list = CTsetgs(ramp, 0, 3, 1, &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(list[0].i, 1);
    EXPECT_EQ(list[0].kind, 1);
    std::free(list);

    // No edge touching a missing node is crossed.
    float holes[6] = {-1, 1, -1, xmiss, 1, -1};
    list = CTsetgs(holes, 0, 3, 2, &count);
    EXPECT_EQ(count, 3);
    for (int k = 0; k < count; ++k)
        EXPECT_FALSE(list[k].j == 0 && list[k].i == 0 && list[k].kind == 2);
    std::free(list);

    Field f = makeField(5, 5, [](float x, float y) { return 4 - std::fabs(x - 2) - std::fabs(y - 2); });
    const std::vector<float> before = f.z;
    ContourLevel level = plainLevel(3, 1);
    level.lineColor = -1;
    ContourField(f.z.data(), f.x.data(), 5, f.y.data(), 5, &level, 1, hdcMem, nullptr);
    EXPECT_EQ(f.z, before);
    EXPECT_EQ(level.lineColor, -1);
    EXPECT_GT(host.countNonWhite(), 0);
}

TEST(PlotwerkContour, PathShapes)
{
    TestHost host;
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("paths.txt"));
    // A saddle: two open paths that keep the high corners apart.
    Field saddle = makeField(2, 2, [](float x, float y) { return x == y ? 0.0f : 1.0f; });
    std::vector<Path> paths = traceLevel(saddle, 0.5f, out);
    ASSERT_EQ(paths.size(), 2u);
    for (const Path &p : paths) {
        ASSERT_EQ(p.size(), 2u);
        EXPECT_FALSE(closed(p));
    }
    // One peak: one closed path whose last point repeats its first.
    Field peak = makeField(5, 5, [](float x, float y) { return x == 2 && y == 2 ? 1.0f : 0.0f; });
    paths = traceLevel(peak, 0.5f, out);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].size(), 5u);
    EXPECT_TRUE(closed(paths[0]));
    // A long path is written in parts of 1001 points that join.
    Field ramp = makeField(2, 2500, [](float x, float y) { return x - 0.5f + 0.0001f * y; });
    paths = traceLevel(ramp, 0, out);
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[0].size(), 1001u);
    EXPECT_EQ(paths[1].size(), 1001u);
    EXPECT_EQ(paths[2].size(), 500u);
    EXPECT_EQ(paths[1].front(), paths[0].back());
    EXPECT_EQ(paths[2].front(), paths[1].back());
}

// Reference: gdal_contour of GDAL 3.6 on the same grid written as an ESRI
// ASCII grid with -1e10 as its no-data value (its crossings carry a relative
// offset of 1e-6 of a cell).
TEST(PlotwerkContour, AgreesWithGdalContour)
{
    if (!QFile::exists(QStringLiteral("/usr/bin/gdal_contour")) || !testsupport::pythonHas({}))
        GTEST_SKIP() << "no gdal_contour";
    TestHost host;
    QTemporaryDir dir;
    struct Case
    {
        const char *name;
        Field field;
        float level;
        bool negated; // gdal_contour sees -z at -level
    };
    Field holed = makeField(21, 17, [](float x, float y) { return std::hypot(x - 10, y - 8); });
    for (int j = 6; j <= 7; ++j)
        for (int i = 14; i <= 15; ++i)
            holed.z[size_t(j * 21 + i)] = xmiss;
    const Case cases[] = {
        {"cone", makeField(21, 17, [](float x, float y) { return std::hypot(x - 10, y - 8); }), 5.5f, false},
        {"cone near the border", makeField(21, 17, [](float x, float y) { return std::hypot(x - 10, y - 8); }), 9.2f, false},
        {"saddle", makeField(11, 11, [](float x, float y) { return (x - 5.3f) * (y - 4.7f); }), 2.5f, false},
        {"saddle below", makeField(11, 11, [](float x, float y) { return (x - 5.3f) * (y - 4.7f); }), -3, false},
        {"ramp with zeros", makeField(11, 6, [](float x, float) { return x - 5; }), 0, false},
        // gdal_contour counts values equal to the level as just above it,
        // we count zeros as just below 0: on -z the two rules meet.
        {"steps with zeros", makeField(9, 9, [](float x, float y) { return std::floor((x + y) / 4) - 1; }), 0, true},
        {"cone with a hole", holed, 5.5f, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString grid = dir.filePath(QStringLiteral("grid.asc"));
        Field seen = c.field;
        if (c.negated)
            for (float &v : seen.z)
                v = v == xmiss ? v : -v;
        writeAsciiGrid(seen, grid);
        bool ok = false;
        const QByteArray text = testsupport::runPython(
            QStringLiteral("import json, subprocess\n"
                           "subprocess.run(['/usr/bin/gdal_contour', '-q', '-fl', '%1', '-f', 'GeoJSON', '%2', '%3'],"
                           " check=True)\n"
                           "for f in json.load(open('%3'))['features']:\n"
                           "    print(' '.join('%.9g %.9g' % tuple(p) for p in f['geometry']['coordinates']))\n")
                .arg(double(c.negated ? -c.level : c.level), 0, 'g', 9)
                .arg(grid, dir.filePath(QStringLiteral("out%1.json").arg(&c - cases))),
            &ok);
        ASSERT_TRUE(ok);
        std::vector<Path> reference;
        for (const QByteArray &line : text.trimmed().split('\n')) {
            const QList<QByteArray> v = line.simplified().split(' ');
            Path p;
            for (int k = 0; k + 1 < v.size(); k += 2)
                p.emplace_back(v[k].toDouble(), v[k + 1].toDouble());
            if (!p.empty())
                reference.push_back(p);
        }
        const std::vector<Path> ours = traceLevel(c.field, c.level, dir.filePath(QStringLiteral("ours.txt")));
        const auto rings = [](const std::vector<Path> &paths) {
            int n = 0;
            for (const Path &p : paths)
                n += closed(p);
            return n;
        };
        EXPECT_EQ(ours.size(), reference.size());
        EXPECT_EQ(rings(ours), rings(reference));
        EXPECT_LE(farthest(ours, reference), 1e-5);
        EXPECT_LE(farthest(crossingsOnly(reference, c.field), ours), 1e-5);
    }
}

TEST(PlotwerkContour, LabelsRepeatInBothOutputs)
{
    TestHost host;
    QTemporaryDir dir;
    Field cone = makeField(41, 41, [](float x, float y) { return std::hypot(x - 20, y - 20); });
    SetupUsrSys(0, 40, 10, 2, 0, 40, 10, 2);
    ContourLevel levels[2] = {plainLevel(8, 2), plainLevel(15, 1)};
    QByteArray files[2];
    for (int run = 0; run < 2; ++run) {
        const QString name = dir.filePath(QStringLiteral("run%1.ps").arg(run));
        FILE *f = std::fopen(QFile::encodeName(name).constData(), "w");
        ContourField(cone.z.data(), cone.x.data(), 41, cone.y.data(), 41, levels, 2, run ? nullptr : hdcMem, f);
        std::fclose(f);
        files[run] = fileBytes(name);
    }
    // The screen run collected the labels, the file-only run placed them
    // itself: both at the same places.
    const int labels = files[0].count("rotatedText");
    EXPECT_GE(labels, 3);
    EXPECT_EQ(files[0], files[1]);
    EXPECT_TRUE(files[0].contains("\n%%PS-OBJECT: ContourLines begin\n"));
    EXPECT_TRUE(files[0].contains("%%PS-OBJECT: ContourLabels end\n"));
    // Upright text: no label angle between 90 and 270.
    for (const QByteArray &line : files[0].split('\n'))
        if (line.endsWith("rotatedText")) {
            const double a = line.split(' ')[1].toDouble();
            EXPECT_TRUE(a <= 90 || a >= 270) << line.constData();
        }
}

TEST(PlotwerkContour, ShadedAndErasedCells)
{
    TestHost host;
    QTemporaryDir dir;
    SetupUsrSys(0, 3, 10, 2, 0, 2, 10, 2);
    Field f = makeField(4, 3, [](float x, float y) { return x + y; });
    f.z[5] = xmiss;
    const QString name = dir.filePath(QStringLiteral("cells.ps"));
    FILE *file = std::fopen(QFile::encodeName(name).constData(), "w");
    ShadeField(f.z.data(), 0, 0, f.x.data(), 4, f.y.data(), 3, 1, 1, 0, 5, hdcMem, file);
    EraseField(f.z.data(), 3, f.x.data(), 4, f.y.data(), 3, 5, nullptr, file);
    std::fclose(file);
    const QByteArray ps = fileBytes(name);
    // Column 1 holds the missing node in row 1: shading does not treat it
    // apart, it gets the colour of its value (below the scale), and every
    // cell of the column is painted.
    EXPECT_TRUE(ps.contains("/xll 0.500000 def /xur 1.500000 def 0\n"));
    const int at = ps.indexOf("/xll 0.500000 def /xur 1.500000 def 0\n");
    const QList<QByteArray> column = ps.mid(at).split('\n');
    EXPECT_EQ(column[1], QByteArray::number(CMapCalColor(1.0f)) + " G");
    EXPECT_EQ(column[2], QByteArray::number(CMapCalColor(xmiss)) + " G");
    EXPECT_EQ(column[3], QByteArray::number(CMapCalColor(3.0f)) + " G");
    EXPECT_EQ(column[4], QByteArray("pop"));
    EXPECT_FALSE(ps.contains("\nj\n"));
    EXPECT_TRUE(ps.contains("/yg [\n0\n0.5\n1.5\n2\n] def"));
    // Erased: the nodes above 3 (4, 4 and 5), not those equal to it.
    EXPECT_EQ(ps.count(" E\n"), 3);

    // Grids the path buffers cannot hold are refused.
    std::vector<float> wide(1500 * 2, 1.0f), wx(1500), wy(2);
    for (int i = 0; i < 1500; ++i)
        wx[size_t(i)] = float(i);
    wy[1] = 1;
    file = std::fopen(QFile::encodeName(name).constData(), "w");
    ShadeField(wide.data(), 0, 0, wx.data(), 1500, wy.data(), 2, 1, 1, 0, 5, hdcMem, file);
    EraseField(wide.data(), 0, wx.data(), 1500, wy.data(), 2, 5, hdcMem, file);
    std::fclose(file);
    EXPECT_TRUE(fileBytes(name).isEmpty());
}

} // namespace contour_test
