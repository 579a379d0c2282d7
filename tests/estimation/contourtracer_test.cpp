#include "rcontourtracer.h"

#include "huxerror.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

constexpr double Missing = -1e10;

// A grid with its node coordinates; values(i, j) gives the node value.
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
