#include "rcontourtracer.h"

#include "huxerror.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <array>
#include <vector>

namespace contourtracer_test {

namespace {

constexpr double Missing = -1e10;

// Node coordinates and values in rows; at(i, j) is node (i, j).
struct Grid {
    std::vector<double> x, y, z;
    int nx() const { return static_cast<int>(x.size()); }
    int ny() const { return static_cast<int>(y.size()); }
    double &at(int i, int j) { return z[static_cast<size_t>(j) * x.size() + static_cast<size_t>(i)]; }
};

Grid gridOf(int nx, int ny, double x0, double dx, double y0, double dy, const std::function<double(double, double)> &f)
{
    Grid g;
    for (int i = 0; i < nx; ++i)
        g.x.push_back(x0 + i * dx);
    for (int j = 0; j < ny; ++j)
        g.y.push_back(y0 + j * dy);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            g.z.push_back(f(g.x[i], g.y[j]));
    return g;
}

// Rows given top row first, as they are read on paper; x = 0, 1, ... and
// y = 0, 1, ... from the lower left.
Grid gridOfRows(const std::vector<std::vector<double>> &topFirst)
{
    Grid g;
    const int ny = static_cast<int>(topFirst.size());
    const int nx = static_cast<int>(topFirst[0].size());
    for (int i = 0; i < nx; ++i)
        g.x.push_back(i);
    for (int j = 0; j < ny; ++j)
        g.y.push_back(j);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            g.z.push_back(topFirst[static_cast<size_t>(ny - 1 - j)][static_cast<size_t>(i)]);
    return g;
}

RContourLevel levelAt(double value)
{
    return RContourLevel(value, 0, 0, 0, 1, 0, 10, -1);
}

// Twice the signed area: positive for a counter-clockwise ring.
double signedArea2(const QVector<QPointF> &p)
{
    double a = 0;
    for (int k = 0; k + 1 < p.size(); ++k)
        a += p[k].x() * p[k + 1].y() - p[k + 1].x() * p[k].y();
    return a;
}

using Points = std::vector<std::pair<double, double>>;

Points runPoints(const RPolyline &line, int run)
{
    Points out;
    for (int k = 0; k < line.runLengths()[run]; ++k) {
        const QPointF &p = line.points()[line.runStarts()[run] + k];
        out.emplace_back(p.x(), p.y());
    }
    return out;
}

} // namespace

TEST(ContourTracerTest, LevelsOutsideTheValuesGiveTheFrameRingOrNothing)
{
    Grid g = gridOf(3, 3, 0, 1, 0, 1, [](double x, double y) { return x + y; });
    const RContourTracer below(g.x.data(), 3, g.y.data(), 3, g.z.data(), levelAt(-1));
    ASSERT_EQ(below.lineCount(), 1);
    const RPolyline &frame = *below.line(0);
    EXPECT_EQ(frame.runCount(), 0);
    // Half a spacing outside the nodes, corners cut, straight stretches merged.
    const Points expected = {{0, -0.5}, {2, -0.5}, {2.5, 0}, {2.5, 2}, {2, 2.5},
                             {0, 2.5},  {-0.5, 2}, {-0.5, 0}, {0, -0.5}};
    Points got;
    for (const QPointF &p : frame.points())
        got.emplace_back(p.x(), p.y());
    EXPECT_EQ(got, expected);
    EXPECT_DOUBLE_EQ(signedArea2(frame.points()) / 2, 8.5);

    const RContourTracer above(g.x.data(), 3, g.y.data(), 3, g.z.data(), levelAt(4.5));
    EXPECT_EQ(above.lineCount(), 0);
}

TEST(ContourTracerTest, InnerMaximumGivesOneClosedCounterClockwiseRing)
{
    Grid g = gridOfRows({{0, 0, 0, 0, 0}, {0, 2, 4, 2, 0}, {0, 4, 9, 4, 0}, {0, 2, 4, 2, 0}, {0, 0, 0, 0, 0}});
    RContourTracer tracer(g.x.data(), 5, g.y.data(), 5, g.z.data(), levelAt(3));
    ASSERT_EQ(tracer.lineCount(), 1);
    const RPolyline &ring = *tracer.line(0);
    ASSERT_EQ(ring.runCount(), 1);
    EXPECT_EQ(ring.runStarts()[0], 0);
    EXPECT_EQ(ring.runLengths()[0], ring.points().size());
    EXPECT_EQ(ring.points().front(), ring.points().back());
    EXPECT_GT(signedArea2(ring.points()), 0);
    // Each crossing lies where the level interpolates on its edge: on the
    // axes 4 -> 0 a quarter of the way out, beside them 4 -> 2 at the middle.
    for (const QPointF &p : ring.points()) {
        const double dx = std::fabs(p.x() - 2), dy = std::fabs(p.y() - 2);
        const bool onAxis = dx < 1e-12 || dy < 1e-12;
        EXPECT_NEAR(onAxis ? std::max(dx, dy) : std::min(dx, dy), onAxis ? 1.25 : 0.5, 1e-12)
            << p.x() << " " << p.y();
    }

    // Tracing again starts from scratch and gives the same ring.
    const QVector<QPointF> first = ring.points();
    tracer.trace();
    ASSERT_EQ(tracer.lineCount(), 1);
    EXPECT_EQ(tracer.line(0)->points(), first);
}

TEST(ContourTracerTest, RingAtTheBorderStartsOnTheFrameAndHidesItsFrameStretch)
{
    // The high corner is the lower left node.
    Grid g = gridOfRows({{0, 0, 0}, {3, 0, 0}, {6, 3, 0}});
    const RContourTracer tracer(g.x.data(), 3, g.y.data(), 3, g.z.data(), levelAt(1.5));
    ASSERT_EQ(tracer.lineCount(), 1);
    const RPolyline &ring = *tracer.line(0);
    // The first crossing in row order on the frame: below node (0, 0).
    EXPECT_EQ(ring.points().front(), QPointF(0, -0.5));
    EXPECT_EQ(ring.points().front(), ring.points().back());
    ASSERT_EQ(ring.runCount(), 1);
    EXPECT_EQ(runPoints(ring, 0), (Points{{1.5, 0}, {1, 0.5}, {0.5, 1}, {0, 1.5}}));
    for (const QPointF &p : ring.points()) {
        const bool outside = p.x() < 0 || p.y() < 0;
        if (outside) {
            EXPECT_TRUE(p.x() == -0.5 || p.y() == -0.5) << p.x() << " " << p.y();
        }
    }
}

TEST(ContourTracerTest, SaddleCellJoinsByTheLeftFirstCandidateOrder)
{
    // Four crossings in one cell: the tracer turns left first and so keeps
    // the two high nodes apart.
    Grid g = gridOfRows({{0, 1}, {1, 0}});
    const RContourTracer tracer(g.x.data(), 2, g.y.data(), 2, g.z.data(), levelAt(0.5));
    ASSERT_EQ(tracer.lineCount(), 2);
    ASSERT_EQ(tracer.line(0)->runCount(), 1);
    ASSERT_EQ(tracer.line(1)->runCount(), 1);
    EXPECT_EQ(runPoints(*tracer.line(0), 0), (Points{{0.5, 0}, {0, 0.5}}));
    EXPECT_EQ(runPoints(*tracer.line(1), 0), (Points{{0.5, 1}, {1, 0.5}}));
    EXPECT_EQ(tracer.line(1)->points().front(), QPointF(1.5, 1));
}

TEST(ContourTracerTest, EverySaddleCellCutsOffAHighCornerOnTheLeft)
{
    // Random values give saddle cells entered from all four sides. In each,
    // the left-first candidate order joins the two edges at one high corner,
    // and the line passes with that corner on its left.
    std::mt19937 random(17);
    std::uniform_real_distribution<double> value(0.0, 1.0);
    const int n = 14;
    Grid g = gridOf(n, n, 0, 1, 0, 1, [&](double, double) { return value(random); });
    const double L = 0.5;
    auto z = [&](int i, int j) { return g.z[static_cast<size_t>(j * n + i)]; };
    const RContourTracer tracer(g.x.data(), n, g.y.data(), n, g.z.data(), levelAt(L));

    // The two nodes of the edge a crossing lies on.
    auto edgeOf = [&](const QPointF &p) {
        const int i = static_cast<int>(std::floor(p.x())), j = static_cast<int>(std::floor(p.y()));
        return p.y() == j ? std::array<int, 4>{i, j, i + 1, j} : std::array<int, 4>{i, j, i, j + 1};
    };
    int saddleSegments = 0;
    std::set<int> entrySides;
    for (const auto &line : tracer.lines()) {
        for (int r = 0; r < line->runCount(); ++r) {
            for (int k = 0; k + 1 < line->runLengths()[r]; ++k) {
                const QPointF p = line->points()[line->runStarts()[r] + k];
                const QPointF q = line->points()[line->runStarts()[r] + k + 1];
                const std::array<int, 4> a = edgeOf(p), b = edgeOf(q);
                const int ci = std::min({a[0], a[2], b[0], b[2]}), cj = std::min({a[1], a[3], b[1], b[3]});
                const bool s00 = z(ci, cj) > L, s10 = z(ci + 1, cj) > L, s01 = z(ci, cj + 1) > L,
                           s11 = z(ci + 1, cj + 1) > L;
                if (!(s00 == s11 && s10 == s01 && s00 != s10))
                    continue;
                ++saddleSegments;
                entrySides.insert(a[1] == a[3] ? (a[1] == cj ? 0 : 2) : (a[0] == ci ? 3 : 1));
                int corner = -1;
                for (int u : {0, 2})
                    for (int v : {0, 2})
                        if (a[u] == b[v] && a[u + 1] == b[v + 1])
                            corner = u;
                ASSERT_GE(corner, 0) << "segment across the saddle cell " << ci << " " << cj;
                const int hi = a[corner], hj = a[corner + 1];
                EXPECT_GT(z(hi, hj), L);
                EXPECT_GT((q.x() - p.x()) * (hj - p.y()) - (q.y() - p.y()) * (hi - p.x()), 0);
            }
        }
    }
    EXPECT_EQ(entrySides.size(), 4u) << saddleSegments << " saddle segments";
}

TEST(ContourTracerTest, NodesOnTheLevelAreMovedOffItAndRingsStayClosed)
{
    struct NudgeCase {
        const char *name;
        double level;
        double moved;
    };
    const double tiny = std::numeric_limits<double>::denorm_min();
    const NudgeCase cases[] = {
        {"positive level: just below", 4.0, 4.0 * 0.9999999999},
        {"negative level: just above", -4.0, -4.0 * 0.9999999999},
        {"level 0: lowered by the float nearest 1e-10", 0.0, -1.000000082740371e-10},
        // The factor is lost in rounding here; the node still leaves the level.
        {"smallest denormal level", tiny, 0.0},
    };
    for (const NudgeCase &c : cases) {
        SCOPED_TRACE(c.name);
        const double L = c.level;
        const double up = std::fabs(L) + 1;
        // Nodes on the level along a whole row and at the border, so that
        // rings run along and through them.
        Grid g = gridOfRows({{L - up, L, L - up, L}, {L, L + up, L, L + up}, {L - up, L, L + up, L}});
        const RContourTracer tracer(g.x.data(), 4, g.y.data(), 3, g.z.data(), levelAt(L));
        for (double v : g.z) {
            EXPECT_NE(v, L);
            if (std::fabs(v - L) < up / 2) {
                EXPECT_EQ(v, c.moved);
            }
        }
        ASSERT_GT(tracer.lineCount(), 0);
        for (const auto &line : tracer.lines()) {
            EXPECT_EQ(line->points().front(), line->points().back());
            for (const QPointF &p : line->points()) {
                EXPECT_TRUE(p.x() >= -0.5 && p.x() <= 3.5 && p.y() >= -0.5 && p.y() <= 2.5);
                EXPECT_FALSE(std::isnan(p.x()) || std::isnan(p.y()));
            }
        }
    }
}

TEST(ContourTracerTest, MissingAndNanNodesAreEnclosedByInvisibleStretches)
{
    for (double hole : {Missing, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(std::isnan(hole) ? "NaN" : "-1e10");
        Grid g = gridOfRows({{5, 5, 5, 5}, {5, hole, 5, 5}, {5, 5, 5, 5}});
        const RContourTracer tracer(g.x.data(), 4, g.y.data(), 3, g.z.data(), levelAt(1));
        // The frame ring and the ring around the hole, neither of them drawn.
        ASSERT_EQ(tracer.lineCount(), 2);
        EXPECT_EQ(tracer.line(0)->runCount(), 0);
        EXPECT_EQ(tracer.line(1)->runCount(), 0);
        for (const QPointF &p : tracer.line(1)->points()) {
            const double toValidNode = std::min(std::hypot(p.x() - 0, p.y() - 1), std::min(std::hypot(p.x() - 2, p.y() - 1),
                                                std::min(std::hypot(p.x() - 1, p.y() - 0), std::hypot(p.x() - 1, p.y() - 2))));
            EXPECT_LT(toValidNode, 1e-9) << p.x() << " " << p.y();
        }
    }

    // Holes at the corners and along the border of a grid held in an array
    // of its exact size: the sanitizer sees any read outside it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Grid g = gridOfRows({{nan, 3, Missing, 7}, {2, 8, 9, nan}, {Missing, 1, 6, nan}});
    for (double L : {-5.0, 0.5, 2.0, 5.0, 7.5, 20.0}) {
        const RContourTracer tracer(g.x.data(), 4, g.y.data(), 3, g.z.data(), levelAt(L));
        for (const auto &line : tracer.lines())
            for (int k = 0; k < line->runCount(); ++k)
                EXPECT_GE(line->runLengths()[k], 2);
    }
}

TEST(ContourTracerTest, UnusableGridsGiveNoLines)
{
    std::vector<double> x = {0, 1, 2}, y = {0, 1};
    std::vector<double> z = {5, 5, 5, 5, 5, 5};
    EXPECT_EQ(RContourTracer(x.data(), 3, y.data(), 1, z.data(), levelAt(1)).lineCount(), 0);
    EXPECT_EQ(RContourTracer(x.data(), 1, y.data(), 2, z.data(), levelAt(1)).lineCount(), 0);
    EXPECT_EQ(RContourTracer(x.data(), 3, y.data(), 2, nullptr, levelAt(1)).lineCount(), 0);
    EXPECT_EQ(RContourTracer(x.data(), 3, y.data(), 2, z.data(), levelAt(1)).lineCount(), 1);
    RContourTracer fileTracer(1, 0, 0, 0, 1, 0, 10);
    fileTracer.trace();
    EXPECT_EQ(fileTracer.lineCount(), 0);
    EXPECT_EQ(fileTracer.level().fillColor, -1);
}

namespace {

struct ExpectedLine {
    Points points;
    std::vector<std::pair<int, int>> runs;
};

void expectTileLines(const RContourTracer &t)
{
    EXPECT_EQ(t.level().value, 1500.0);
    ASSERT_EQ(t.lineCount(), 2);
    const ExpectedLine expected[] = {
        {{{-40, 10}, {-39, 11}, {-38, 10}, {-40, 10}}, {{0, 3}}},
        {{{120, -60}, {121, -59}, {122, -60}, {123, -59}, {124, -60}}, {{0, 2}, {2, 3}}},
    };
    for (int k = 0; k < 2; ++k) {
        const RPolyline &line = *t.line(k);
        ASSERT_EQ(line.points().size(), static_cast<int>(expected[k].points.size()));
        for (int p = 0; p < line.points().size(); ++p) {
            EXPECT_NEAR(line.points()[p].x(), expected[k].points[p].first, 1e-12);
            EXPECT_NEAR(line.points()[p].y(), expected[k].points[p].second, 1e-12);
        }
        std::vector<std::pair<int, int>> runs;
        for (int r = 0; r < line.runCount(); ++r)
            runs.emplace_back(line.runStarts()[r], line.runLengths()[r]);
        EXPECT_EQ(runs, expected[k].runs);
    }
}

} // namespace

// tile_le.cnt and tile_be.cnt are written by Python's struct module
// (tests/data/contours/make_tiles.py).
TEST(ContourTracerTest, ReadsTileFilesInBothByteOrders)
{
    for (const char *name : {"contours/tile_le.cnt", "contours/tile_be.cnt"}) {
        SCOPED_TRACE(name);
        RContourTracer tracer(0, 0, 0, 0, 1, 0, 10);
        ASSERT_TRUE(tracer.readFile(testsupport::dataPath(name), nullptr));
        expectTileLines(tracer);
        tracer.shiftX(-360);
        EXPECT_NEAR(tracer.line(1)->points()[0].x(), -240, 1e-12);
    }
    RContourTracer tracer(0, 0, 0, 0, 1, 0, 10);
    HUX::clearLastError();
    EXPECT_FALSE(tracer.readFile(testsupport::dataPath("contours/no such tile.cnt"), nullptr));
    EXPECT_FALSE(HUX::lastErrorText().isEmpty());
}

TEST(ContourTracerTest, DamagedTileFilesAreErrorsAtEveryCut)
{
    const QByteArray whole = testsupport::readBytes(testsupport::dataPath("contours/tile_be.cnt"));
    ASSERT_EQ(whole.size(), 196);
    // Every cut of the file fails (its header announces three records) and
    // keeps only lines that were complete before the cut.
    for (int cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        FILE *f = std::tmpfile();
        std::fwrite(whole.constData(), 1, static_cast<size_t>(cut), f);
        std::rewind(f);
        RContourTracer tracer(0, 0, 0, 0, 1, 0, 10);
        HUX::clearLastError();
        EXPECT_FALSE(tracer.readStream(f, nullptr));
        EXPECT_FALSE(HUX::lastErrorText().isEmpty());
        // The first record ends at byte 96.
        EXPECT_EQ(tracer.lineCount(), cut >= 96 ? 1 : 0);
        std::fclose(f);
    }

    struct HeaderCase {
        const char *name;
        int32_t count;
        bool ok;
        int lines;
    };
    const HeaderCase cases[] = {
        {"no records", 0, false, 0},
        {"negative count", -3, false, 0},
        {"count beyond the records", 1000000000, false, 2},
        {"fewer records than the file holds", 1, true, 1},
    };
    for (const HeaderCase &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = whole;
        for (int b = 0; b < 4; ++b)
            bytes[12 + b] = static_cast<char>((static_cast<uint32_t>(c.count) >> (24 - 8 * b)) & 0xff);
        FILE *f = std::tmpfile();
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), f);
        std::rewind(f);
        RContourTracer tracer(0, 0, 0, 0, 1, 0, 10);
        EXPECT_EQ(tracer.readStream(f, nullptr), c.ok);
        EXPECT_EQ(tracer.lineCount(), c.lines);
        std::fclose(f);
    }
}

TEST(ContourTracerTest, WritesPolygonsOfWholeRingsAndPolylinesOfRuns)
{
    Grid g = gridOfRows({{0, 0, 0}, {3, 0, 0}, {6, 3, 0}});
    const RContourLevel level(1.5, 4, 1, 2, 1, 0, 10, 20);
    const RContourTracer tracer(g.x.data(), 3, g.y.data(), 3, g.z.data(), level);
    char *buffer = nullptr;
    size_t size = 0;
    FILE *f = open_memstream(&buffer, &size);
    tracer.writePolygons(f, nullptr, nullptr);
    tracer.writeLines(f, nullptr, nullptr);
    std::fclose(f);
    const QString text = QString::fromLatin1(buffer, static_cast<int>(size));
    std::free(buffer);
    const int ringPoints = tracer.line(0)->points().size();
    EXPECT_TRUE(text.startsWith(":POLYGON\n"));
    EXPECT_TRUE(text.contains(QStringLiteral("LineColor=4\nLineType=1\nLineWidth=0\nFillColor=20\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("nPts=%1\nnStrokePts=%1\n").arg(ringPoints)));
    EXPECT_TRUE(text.contains(QStringLiteral(":POLYLINE\ncoordinates=1\nclip=1\niOrder=1\nisFixed=1\ndoSmooth=0\n"
                                             "LineColor=4\nLineType=1\nLineWidth=2\nFillColor=-1\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("nPts=4\nnStrokePts=4\n1.5 0\n1 0.5\n0.5 1\n0 1.5\n")));
}

// Agreement with gdal_contour (gdal-bin), the field's standard contouring
// tool, on analytic grids. The grid goes to it as an ASCII grid whose cell
// centres are our nodes. gdal_contour knows no frame: its lines end at the
// raster edge half a cell outside the nodes and near missing cells inside
// cells, so the comparison takes those of its vertices that lie on an edge
// between two valid nodes (where every crossing of ours lies), and counts its
// closed and open lines against our visible runs.
namespace {

bool haveGdalContour()
{
    return !QStandardPaths::findExecutable(QStringLiteral("gdal_contour")).isEmpty();
}

bool validNode(const Grid &g, int i, int j)
{
    const double v = g.z[static_cast<size_t>(j) * g.x.size() + static_cast<size_t>(i)];
    return !std::isnan(v) && v != Missing;
}

void writeAsciiGrid(const Grid &g, const QString &path)
{
    const double cell = g.x[1] - g.x[0];
    QByteArray text;
    text += QByteArray("ncols ") + QByteArray::number(g.nx()) + "\nnrows " + QByteArray::number(g.ny()) + "\n";
    text += "xllcorner " + QByteArray::number(g.x[0] - cell / 2, 'g', 17) + "\n";
    text += "yllcorner " + QByteArray::number(g.y[0] - cell / 2, 'g', 17) + "\n";
    text += "cellsize " + QByteArray::number(cell, 'g', 17) + "\nNODATA_value -9999\n";
    for (int j = g.ny() - 1; j >= 0; --j) {
        for (int i = 0; i < g.nx(); ++i) {
            text += validNode(g, i, j) ? QByteArray::number(g.z[static_cast<size_t>(j * g.nx() + i)], 'g', 17)
                                       : QByteArray("-9999");
            text += i + 1 < g.nx() ? " " : "\n";
        }
    }
    ASSERT_TRUE(testsupport::writeBytes(path, text));
}

struct TracedLine {
    Points points;
    bool closed = false;
};

// gdal_contour's lines of each level, read from its GeoJSON output.
std::map<double, std::vector<TracedLine>> gdalLines(const Grid &g, const std::vector<double> &levels)
{
    QTemporaryDir dir;
    const QString asc = dir.filePath(QStringLiteral("grid.asc"));
    const QString out = dir.filePath(QStringLiteral("lines.geojson"));
    writeAsciiGrid(g, asc);
    // Without the option the ASCII grid reader keeps the values in single
    // precision, which moves crossings by about 1e-7 of a value step.
    QStringList args = {QStringLiteral("--config"), QStringLiteral("AAIGRID_DATATYPE"), QStringLiteral("Float64"),
                        QStringLiteral("-q"), QStringLiteral("-a"), QStringLiteral("ELEV"), QStringLiteral("-f"),
                        QStringLiteral("GeoJSON"), QStringLiteral("-fl")};
    for (double l : levels)
        args << QString::number(l, 'g', 17);
    args << asc << out;
    QProcess p;
    p.start(QStringLiteral("gdal_contour"), args);
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QJsonDocument doc = QJsonDocument::fromJson(testsupport::readBytes(out));
    std::map<double, std::vector<TracedLine>> lines;
    for (const QJsonValue feature : doc.object().value(QStringLiteral("features")).toArray()) {
        const QJsonObject f = feature.toObject();
        const double level = f.value(QStringLiteral("properties")).toObject().value(QStringLiteral("ELEV")).toDouble();
        TracedLine line;
        for (const QJsonValue c : f.value(QStringLiteral("geometry")).toObject().value(QStringLiteral("coordinates")).toArray())
            line.points.emplace_back(c.toArray().at(0).toDouble(), c.toArray().at(1).toDouble());
        line.closed = line.points.size() > 2 && line.points.front() == line.points.back();
        lines[level].push_back(line);
    }
    return lines;
}

// Our visible runs as lines; the two runs of a ring that meet at its start
// point are one line.
std::vector<TracedLine> ourLines(const RContourTracer &t)
{
    std::vector<TracedLine> out;
    for (const auto &line : t.lines()) {
        const int runs = line->runCount();
        const int n = line->points().size();
        const bool ringClosed = n > 2 && line->points().front() == line->points().back();
        const bool wraps = ringClosed && runs >= 2 && line->runStarts()[0] == 0
            && line->runStarts()[runs - 1] + line->runLengths()[runs - 1] == n;
        for (int r = wraps ? 1 : 0; r < runs; ++r) {
            TracedLine l;
            l.points = runPoints(*line, r);
            if (wraps && r == runs - 1) {
                const Points head = runPoints(*line, 0);
                l.points.insert(l.points.end(), head.begin() + 1, head.end());
            }
            l.closed = ringClosed && runs == 1 && line->runStarts()[0] == 0 && line->runLengths()[0] == n;
            out.push_back(l);
        }
    }
    return out;
}

// The vertex lies on an edge between two valid nodes, within tol.
bool onValidEdge(const Grid &g, double px, double py, double tol)
{
    for (int i = 0; i < g.nx(); ++i) {
        if (std::fabs(px - g.x[i]) > tol)
            continue;
        for (int j = 0; j + 1 < g.ny(); ++j)
            if (py > g.y[j] + tol && py < g.y[j + 1] - tol)
                return validNode(g, i, j) && validNode(g, i, j + 1);
    }
    for (int j = 0; j < g.ny(); ++j) {
        if (std::fabs(py - g.y[j]) > tol)
            continue;
        for (int i = 0; i + 1 < g.nx(); ++i)
            if (px > g.x[i] + tol && px < g.x[i + 1] - tol)
                return validNode(g, i, j) && validNode(g, i + 1, j);
    }
    return false;
}

// Cells with a crossing on all four edges, and among them (high) those whose
// centre average lies above the level: there gdal_contour joins the two high
// corners, while the left-first order of our tracer keeps them apart.
int saddleCells(const Grid &g, double level, int &high)
{
    int count = 0;
    high = 0;
    auto z = [&](int i, int j) { return g.z[static_cast<size_t>(j * g.nx() + i)]; };
    for (int j = 0; j + 1 < g.ny(); ++j) {
        for (int i = 0; i + 1 < g.nx(); ++i) {
            if (!validNode(g, i, j) || !validNode(g, i + 1, j) || !validNode(g, i, j + 1) || !validNode(g, i + 1, j + 1))
                continue;
            const bool a = z(i, j) > level, b = z(i + 1, j) > level, c = z(i, j + 1) > level, d = z(i + 1, j + 1) > level;
            if (a == d && b == c && a != b) {
                ++count;
                if ((z(i, j) + z(i + 1, j) + z(i, j + 1) + z(i + 1, j + 1)) / 4 > level)
                    ++high;
            }
        }
    }
    return count;
}

Points sortedVertices(const std::vector<TracedLine> &lines, const std::function<bool(double, double)> &keep)
{
    Points out;
    for (const TracedLine &l : lines)
        for (size_t k = 0; k < l.points.size(); ++k)
            if (!(l.closed && k + 1 == l.points.size()) && keep(l.points[k].first, l.points[k].second))
                out.push_back(l.points[k]);
    std::sort(out.begin(), out.end());
    return out;
}

struct LineCounts {
    int closed = 0;
    int open = 0;
};

// Within one cell spacing of a missing node in x and in y: in the cells
// around a missing node gdal_contour splits cells into quarters and may
// break a line that we draw through, so lines there take no part in the
// counts (their crossings are still compared).
bool nearMissing(const Grid &g, double px, double py)
{
    const double cell = g.x[1] - g.x[0];
    for (int j = 0; j < g.ny(); ++j)
        for (int i = 0; i < g.nx(); ++i)
            if (!validNode(g, i, j) && std::fabs(px - g.x[i]) <= cell * 1.000001
                && std::fabs(py - g.y[j]) <= cell * 1.000001)
                return true;
    return false;
}

LineCounts countLines(const Grid &g, const std::vector<TracedLine> &lines,
                      const std::function<bool(double, double)> &keep)
{
    LineCounts c;
    for (const TracedLine &l : lines) {
        int kept = 0;
        bool near = false;
        for (const auto &p : l.points) {
            kept += keep(p.first, p.second) ? 1 : 0;
            near = near || nearMissing(g, p.first, p.second);
        }
        // A single crossing between two hidden stretches is not drawn by us.
        if (kept < 2 || near)
            continue;
        ++(l.closed ? c.closed : c.open);
    }
    return c;
}

void expectAgreesWithGdal(const Grid &grid, const std::vector<double> &levels, int *saddles = nullptr)
{
    const double cell = grid.x[1] - grid.x[0];
    const double tol = 1e-6 * cell;
    const std::map<double, std::vector<TracedLine>> theirs = gdalLines(grid, levels);
    auto keep = [&](double x, double y) { return onValidEdge(grid, x, y, tol); };
    int totalLines = 0;
    for (double level : levels) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        Grid g = grid;
        const RContourTracer tracer(g.x.data(), g.nx(), g.y.data(), g.ny(), g.z.data(), levelAt(level));
        const std::vector<TracedLine> ours = ourLines(tracer);
        const auto it = theirs.find(level);
        const std::vector<TracedLine> gdal = it == theirs.end() ? std::vector<TracedLine>() : it->second;

        const Points a = sortedVertices(ours, [](double, double) { return true; });
        const Points b = sortedVertices(gdal, keep);
        ASSERT_EQ(a.size(), b.size());
        std::vector<bool> matched(b.size(), false);
        double worst = 0;
        for (const auto &p : a) {
            size_t best = b.size();
            double bestDistance = 1e300;
            for (size_t k = 0; k < b.size(); ++k) {
                const double d = std::hypot(p.first - b[k].first, p.second - b[k].second);
                if (!matched[k] && d < bestDistance) {
                    bestDistance = d;
                    best = k;
                }
            }
            ASSERT_LT(best, b.size());
            matched[best] = true;
            worst = std::max(worst, bestDistance);
        }
        EXPECT_LE(worst, tol);

        int highSaddles = 0;
        const int fourCrossings = saddleCells(grid, level, highSaddles);
        if (saddles)
            *saddles += fourCrossings;
        if (highSaddles == 0) {
            const LineCounts mine = countLines(grid, ours, [](double, double) { return true; });
            const LineCounts other = countLines(grid, gdal, keep);
            EXPECT_EQ(mine.closed, other.closed);
            EXPECT_EQ(mine.open, other.open);
            totalLines += mine.closed + mine.open;
        }
    }
    EXPECT_GT(totalLines, 0);
}

} // namespace

TEST(ContourTracerGdalTest, ConeAgreesWithGdalContour)
{
    if (!haveGdalContour())
        GTEST_SKIP() << "gdal_contour (gdal-bin) is not installed";
    // The apex lies between nodes; the lower levels reach the border.
    const Grid g = gridOf(41, 31, -3.1, 0.25, 1.7, 0.25,
                          [](double x, double y) { return 10 - 2 * std::hypot(x + 0.37, y - 5.13); });
    expectAgreesWithGdal(g, {0.3, 2.7, 5.1, 8.9, 9.7});
}

TEST(ContourTracerGdalTest, SaddleAgreesWithGdalContour)
{
    if (!haveGdalContour())
        GTEST_SKIP() << "gdal_contour (gdal-bin) is not installed";
    const Grid g = gridOf(30, 26, -2.9, 0.2, -2.6, 0.2, [](double x, double y) { return (x - 0.113) * (y + 0.271); });
    // At 0.0004 the cell around the saddle point has four crossings; its
    // centre lies below the level, so both tools keep the high corners apart.
    int saddles = 0;
    expectAgreesWithGdal(g, {-1.7, -0.31, -0.0137, 0.0004, 0.0113, 0.27, 2.2}, &saddles);
    EXPECT_EQ(saddles, 1);
}

TEST(ContourTracerGdalTest, FieldWithHolesAndMissingCellsAgreesWithGdalContour)
{
    if (!haveGdalContour())
        GTEST_SKIP() << "gdal_contour (gdal-bin) is not installed";
    Grid g = gridOf(50, 40, 0.05, 0.3, -4.4, 0.3,
                    [](double x, double y) { return std::sin(1.3 * x) * std::cos(0.9 * y) + 0.05 * x - 0.02 * y; });
    // Isolated missing nodes, a block of them, a stretch of the border and
    // a NaN, which counts as missing.
    for (auto ij : {std::make_pair(7, 9), std::make_pair(30, 20), std::make_pair(44, 5)})
        g.at(ij.first, ij.second) = Missing;
    for (int j = 25; j < 29; ++j)
        for (int i = 12; i < 15; ++i)
            g.at(i, j) = Missing;
    for (int i = 20; i < 27; ++i)
        g.at(i, 0) = Missing;
    g.at(38, 33) = std::numeric_limits<double>::quiet_NaN();
    // Not 1.1: node (27, 6) lies 6e-7 above it, and gdal_contour moves node
    // values that close to a level off it by its own fixed step.
    expectAgreesWithGdal(g, {-0.8, -0.25, 0.33, 0.71, 1.13});
}

} // namespace contourtracer_test
