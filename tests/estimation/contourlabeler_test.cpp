#include "rcontourlabeler.h"

#include "planegeometry.h"
#include "rcontourtracer.h"
#include "restimator.h"
#include "rpointprojection.h"
#include "textextent.h"

#include <gtest/gtest.h>

#include <QPolygonF>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace contourlabeler_test {

namespace {

constexpr double Pi = 3.14159265358979323846;

// Node coordinates and values in rows, node (i, j) at j * nx + i.
struct Grid {
    std::vector<double> x, y, z;
    int nx() const { return int(x.size()); }
    int ny() const { return int(y.size()); }
};

Grid gridOf(int nx, int ny, double x0, double dx, double y0, double dy,
            const std::function<double(double, double)> &f)
{
    Grid g;
    for (int i = 0; i < nx; ++i)
        g.x.push_back(x0 + i * dx);
    for (int j = 0; j < ny; ++j)
        g.y.push_back(y0 + j * dy);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            g.z.push_back(f(g.x[size_t(i)], g.y[size_t(j)]));
    return g;
}

RContourLevel levelOf(double value, int labelCount = 1, int lineWidth = 0, double lineColor = 0)
{
    return RContourLevel(value, lineColor, 0, lineWidth, labelCount, 0, 10, -1);
}

// Tracers of several levels on one grid; each tracer nudges the grid in
// place, so they are traced one after the other, as the drawing does.
struct Field {
    Grid grid;
    std::vector<std::unique_ptr<RContourTracer>> tracers;

    void add(const RContourLevel &level)
    {
        tracers.push_back(std::make_unique<RContourTracer>(grid.x.data(), grid.nx(), grid.y.data(),
                                                           grid.ny(), grid.z.data(), level));
    }
    QVector<const RContourTracer *> list() const
    {
        QVector<const RContourTracer *> out;
        for (const auto &t : tracers)
            out.append(t.get());
        return out;
    }
};

// Two hills of different width on [0, 10]^2: lines of every direction,
// flat and steep stretches, rings inside the grid and rings cut by its
// border.
Field twoHills(int nodes)
{
    Field f;
    const double d = 10.0 / (nodes - 1);
    f.grid = gridOf(nodes, nodes, 0, d, 0, d, [](double x, double y) {
        return std::exp(-((x - 4) * (x - 4) + (y - 5.5) * (y - 5.5)) / 8) +
               0.7 * std::exp(-((x - 7.5) * (x - 7.5) + (y - 2.5) * (y - 2.5)) / 3);
    });
    for (double v : {0.15, 0.3, 0.45, 0.6, 0.75})
        f.add(levelOf(v, 4));
    return f;
}

bool angleUpright(double a) { return (a >= 0 && a <= 90) || (a > 270 && a <= 360); }

// The label's text box in centimetres, centred on its anchor and turned by
// its angle, as the drawing paints it.
std::array<QPointF, 4> labelBox(const RContourLabel &l, double xScale, double yScale)
{
    double w = 0, h = 0;
    estimateTextExtent(QString::asprintf("%g", l.level.value), l.level.fontSize, &w, &h);
    const double c = std::cos(l.angle * Pi / 180), s = std::sin(l.angle * Pi / 180);
    const QPointF centre(l.x * xScale, l.y * yScale);
    std::array<QPointF, 4> box;
    const double corners[4][2] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    for (int k = 0; k < 4; ++k)
        box[size_t(k)] = centre + QPointF(corners[k][0] * c - corners[k][1] * s,
                                          corners[k][0] * s + corners[k][1] * c);
    return box;
}

// Separating-axis test of two convex quadrilaterals.
bool boxesOverlap(const std::array<QPointF, 4> &a, const std::array<QPointF, 4> &b)
{
    for (const auto *box : {&a, &b})
        for (int k = 0; k < 4; ++k) {
            const QPointF e = (*box)[size_t((k + 1) % 4)] - (*box)[size_t(k)];
            const QPointF axis(-e.y(), e.x());
            double minA = 1e300, maxA = -1e300, minB = 1e300, maxB = -1e300;
            for (const QPointF &p : a) {
                const double t = QPointF::dotProduct(p, axis);
                minA = std::min(minA, t);
                maxA = std::max(maxA, t);
            }
            for (const QPointF &p : b) {
                const double t = QPointF::dotProduct(p, axis);
                minB = std::min(minB, t);
                maxB = std::max(maxB, t);
            }
            if (maxA < minB || maxB < minA)
                return false;
        }
    return true;
}

bool isPointOfLevel(const Field &f, const RContourLabel &l)
{
    for (const auto &t : f.tracers) {
        if (t->level().value != l.level.value)
            continue;
        for (const auto &line : t->lines())
            if (line->points().contains(QPointF(l.x, l.y)))
                return true;
    }
    return false;
}

// A cone around (5, 5) with 16 rings 0.2 units apart: at 2 cm a unit less
// than the height of a 10-point label. Every ring's run starts at its
// bottom, so the middles of all runs line up at the top of the cone.
Field denseRings()
{
    const double spacing = 0.2;
    Field f;
    f.grid = gridOf(101, 101, 0, 0.1, 0, 0.1,
                    [](double x, double y) { return 10 - std::hypot(x - 5, y - 5); });
    for (double v = 6; v <= 9.001; v += spacing)
        f.add(levelOf(v, 1));
    return f;
}

TEST(ContourLabelerField, LabelsOfSeveralLevelsKeepApartAndStayUpright)
{
    // 20 cm across the field.
    const double scale = 2.0;
    struct Case {
        const char *name;
        Field field;
        int levels;
    };
    Case cases[] = {{"two hills", twoHills(101), 5}, {"dense rings", denseRings(), 16}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Field &f = c.field;
        RContourLabeler labeler(f.list(), scale, scale, nullptr, nullptr, 3.0);
        const QVector<RContourLabel> labels = labeler.labels();

        ASSERT_GE(labels.size(), c.levels);
        QVector<double> levelsSeen;
        for (const RContourLabel &l : labels) {
            EXPECT_TRUE(angleUpright(l.angle)) << l.angle;
            EXPECT_TRUE(isPointOfLevel(f, l)) << l.x << " " << l.y;
            if (!levelsSeen.contains(l.level.value))
                levelsSeen.append(l.level.value);
        }
        EXPECT_EQ(levelsSeen.size(), c.levels);
        for (int a = 0; a < labels.size(); ++a)
            for (int b = a + 1; b < labels.size(); ++b)
                EXPECT_FALSE(boxesOverlap(labelBox(labels[a], scale, scale), labelBox(labels[b], scale, scale)))
                    << labels[a].level.value << " at " << labels[a].x << "," << labels[a].y << " and "
                    << labels[b].level.value << " at " << labels[b].x << "," << labels[b].y;
    }
}

TEST(ContourLabelerField, LabelsStayInsideTheClipPolygon)
{
    const double scale = 2.0;
    // The left half and a notch out of its top, given closed.
    const QPolygonF clip({{-1, -1}, {5, -1}, {5, 6}, {3, 6}, {3, 11}, {-1, 11}, {-1, -1}});
    Field f = twoHills(101);
    const QVector<RContourLabel> unclipped = RContourLabeler(f.list(), scale, scale, nullptr, nullptr, 3.0).labels();
    int outsideUnclipped = 0;
    for (const RContourLabel &l : unclipped)
        outsideUnclipped += !pointInPolygonRay(clip, l.x, l.y);
    ASSERT_GT(outsideUnclipped, 0);

    const QVector<RContourLabel> labels = RContourLabeler(f.list(), scale, scale, &clip, nullptr, 3.0).labels();
    ASSERT_GT(labels.size(), 0);
    EXPECT_LT(labels.size(), unclipped.size());
    for (const RContourLabel &l : labels)
        EXPECT_TRUE(pointInPolygonRay(clip, l.x, l.y)) << l.x << " " << l.y;

    const QPolygonF elsewhere({{20, 20}, {30, 20}, {30, 30}, {20, 20}});
    EXPECT_TRUE(RContourLabeler(f.list(), scale, scale, &elsewhere, nullptr, 3.0).labels().isEmpty());
}

// Data only on the left third of [0, 10]^2, gridded on 41 x 41 nodes with
// 10 % scales: the error grows away from the data and is 1e10 where no
// datum is within reach.
void leftHandData(REstimator &est)
{
    std::vector<std::array<double, 3>> data;
    for (int a = 0; a <= 12; ++a)
        for (int b = 0; b <= 40; ++b)
            data.push_back({a * 0.25, b * 0.25, std::sin(a * 0.3) + b * 0.01});
    ASSERT_TRUE(est.allocateData(int(data.size()), "x", "y", "t", false, false, false, false));
    for (size_t k = 0; k < data.size(); ++k) {
        est.x[k] = data[k][0];
        est.y[k] = data[k][1];
        est.value[k] = data[k][2];
        est.use[k] = 1;
    }
    est.count = int(data.size());
    ASSERT_GT(est.setupGrid(0.0, 10.0, 10.0, 0.0, 10.0, 10.0, 41, 41, false), 0);
    ASSERT_GT(est.estimateGrid(REstimator::WeightedGridding, 1.0, 1.0, nullptr), 0);
}

double nodeError(const REstimator &est, const RContourLabel &l)
{
    return est.error[est.nearestNode(l.x, l.y)];
}

TEST(ContourLabelerField, LabelsKeepAwayFromPoorEstimates)
{
    REstimator est;
    leftHandData(est);
    ASSERT_FALSE(HasFatalFailure());
    const double limit = 3.0;
    // Nearly horizontal lines across the whole grid, on the estimator's nodes.
    Field f;
    f.grid = gridOf(41, 41, 0, 0.25, 0, 0.25, [](double x, double y) { return y + 0.3 * std::sin(x); });
    for (double v : {2.1, 4.1, 6.1, 8.1})
        f.add(levelOf(v, 3));

    int poorWithout = 0;
    for (const RContourLabel &l : RContourLabeler(f.list(), 2, 2, nullptr, nullptr, limit).labels())
        poorWithout += nodeError(est, l) > limit;
    ASSERT_GT(poorWithout, 0);

    const QVector<RContourLabel> labels = RContourLabeler(f.list(), 2, 2, nullptr, &est, limit).labels();
    ASSERT_GT(labels.size(), 0);
    for (const RContourLabel &l : labels)
        EXPECT_LE(nodeError(est, l), limit) << l.x << " " << l.y;
}

// A line of the level along y = 5 (z = y on rows 4, 5.5 and 7), its visible
// run nx points across the grid.
Field horizontalLine(int nx, const RContourLevel &level, double dx = 1)
{
    Field f;
    f.grid = gridOf(nx, 3, 0, dx, 4, 1.5, [](double, double y) { return y; });
    f.add(level);
    return f;
}

TEST(ContourLabelerCount, LabelsPerRunFollowTheLabelCountAndTheGridSize)
{
    struct Case {
        int nx;         // points of the visible run
        int labelCount; // of the level
        int gridNodes;  // nx of the estimator's grid; 0 for no estimator (250)
        int expected;
    };
    const Case cases[] = {
        {250, 1, 0, 1},  {500, 1, 0, 2},  {499, 1, 0, 1}, {250, 3, 0, 3}, {21, 1, 0, 1},
        {20, 1, 0, 0},   {100, 1, 50, 2}, {100, 3, 50, 6}, {9, 1, 100, 1}, {8, 1, 100, 0},
        {60, 0, 50, 0},  {60, -1, 50, 0},
        // Far more labels asked than the run has points for: every stretch
        // would be shorter than 3 points.
        {60, 2000000000, 50, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "run " << c.nx << " count " << c.labelCount << " grid " << c.gridNodes);
        Field f = horizontalLine(c.nx, levelOf(5, c.labelCount));
        const RPolyline &line = *f.tracers[0]->line(0);
        ASSERT_EQ(line.runCount(), 1);
        ASSERT_EQ(line.runLengths()[0], c.nx);
        REstimator est;
        if (c.gridNodes > 0) {
            ASSERT_TRUE(est.allocateGrid(c.gridNodes, 2));
        }
        RContourLabeler labeler(f.list(), 1, 1, nullptr, c.gridNodes > 0 ? &est : nullptr, 3.0);
        const QVector<RContourLabel> labels = labeler.labels();
        ASSERT_EQ(labels.size(), c.expected);
        // Each label within its own stretch, stretches in order along the run.
        const int first = line.runStarts()[0];
        const int stretch = c.expected > 0 ? c.nx / c.expected : 0;
        for (int k = 0; k < labels.size(); ++k) {
            const QVector<QPointF> &p = line.points();
            const double a = p[first + k * stretch].x(), b = p[first + (k + 1) * stretch - 1].x();
            EXPECT_GE(labels[k].x, std::min(a, b)) << k;
            EXPECT_LE(labels[k].x, std::max(a, b)) << k;
        }
    }
}

TEST(ContourLabelerCount, LevelsWithoutLineOrLabelsGetNone)
{
    struct Case {
        double lineColor;
        int labelCount;
        int expected;
    };
    // The integer part of the colour decides; -2 is the level's own colour.
    const Case cases[] = {{0, 1, 1}, {-1, 1, 0}, {-1.7, 1, 0}, {-0.5, 1, 1}, {-2, 1, 1}, {5, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "colour " << c.lineColor << " count " << c.labelCount);
        Field f = horizontalLine(250, levelOf(5, c.labelCount, 0, c.lineColor));
        EXPECT_EQ(RContourLabeler(f.list(), 1, 1, nullptr, nullptr, 3.0).labels().size(), c.expected);
    }
}

TEST(ContourLabelerOrder, WiderLinesAreLabelledFirst)
{
    // Two levels a hair apart share one place; whichever is labelled first
    // takes the middle of the run, the other moves off it.
    auto placed = [](int widthA, int widthB) {
        Field f = horizontalLine(250, levelOf(5.0, 1, widthA), 0.04);
        f.add(levelOf(5.001, 1, widthB));
        const QVector<RContourLabel> labels = RContourLabeler(f.list(), 1, 1, nullptr, nullptr, 3.0).labels();
        EXPECT_EQ(labels.size(), 2);
        return labels;
    };
    Field alone = horizontalLine(250, levelOf(5.0), 0.04);
    const double middleX = RContourLabeler(alone.list(), 1, 1, nullptr, nullptr, 3.0).labels().at(0).x;

    const QVector<RContourLabel> wideSecond = placed(0, 3);
    ASSERT_EQ(wideSecond.size(), 2);
    EXPECT_EQ(wideSecond[0].level.value, 5.001);
    EXPECT_DOUBLE_EQ(wideSecond[0].x, middleX);
    EXPECT_NE(wideSecond[1].x, middleX);

    const QVector<RContourLabel> wideFirst = placed(3, 0);
    ASSERT_EQ(wideFirst.size(), 2);
    EXPECT_EQ(wideFirst[0].level.value, 5.0);
    EXPECT_DOUBLE_EQ(wideFirst[0].x, middleX);

    // Equal widths: the tracer given later is labelled first.
    const QVector<RContourLabel> equal = placed(1, 1);
    ASSERT_EQ(equal.size(), 2);
    EXPECT_EQ(equal[0].level.value, 5.001);
}

QVector<QPointF> straight(QPointF from, QPointF step, int n)
{
    QVector<QPointF> p;
    for (int k = 0; k < n; ++k)
        p.append(from + k * step);
    return p;
}

TEST(ContourLabelerPlace, AngleFollowsTheScaledLineAndNeverReadsUpsideDown)
{
    struct Case {
        QPointF step;
        double xScale, yScale;
        double expected;
    };
    const double steep = std::atan(3.0) * 180 / Pi;
    const Case cases[] = {
        {{0.1, 0}, 1, 1, 0},       {{-0.1, 0}, 1, 1, 360},     {{0.1, 0.1}, 1, 1, 45},
        {{-0.1, -0.1}, 1, 1, 45},  {{0.1, -0.1}, 1, 1, 315},   {{-0.1, 0.1}, 1, 1, 315},
        {{0, 0.1}, 1, 1, 90},      {{0, -0.1}, 1, 1, 90},      {{0.1, 0.1}, 1, 3, steep},
        {{0.1, -0.1}, 3, 1, 360 - (90 - steep)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step.x() << "," << c.step.y() << " scales "
                                        << c.xScale << "," << c.yScale);
        const QVector<QPointF> p = straight({1, 1}, c.step, 9);
        RContourLabeler labeler({}, c.xScale, c.yScale, nullptr, nullptr, 3.0);
        ASSERT_TRUE(labeler.placeLabel(p.constData(), p.size(), levelOf(1)));
        const double angle = labeler.labels().at(0).angle;
        EXPECT_NEAR(angle, c.expected, 1e-9);
        EXPECT_TRUE(angleUpright(angle));
    }
}

TEST(ContourLabelerPlace, DirectionIsTakenOverAQuarterCentimetre)
{
    // The only candidate is point 1; its neighbours lie 0.2 cm apart, so the
    // chord widens to point 3, which has turned up by 45 degrees.
    const QVector<QPointF> p = {{0, 0}, {0.1, 0}, {0.2, 0}, {0.3, 0.3}, {0.4, 0.3}};
    RContourLabeler labeler({}, 1, 1, nullptr, nullptr, 3.0);
    ASSERT_TRUE(labeler.placeLabel(p.constData(), p.size(), levelOf(1)));
    EXPECT_NEAR(labeler.labels().at(0).angle, 45, 1e-9);
}

TEST(ContourLabelerPlace, PrefersANearlyHorizontalStretchOverTheMiddle)
{
    // 35 points straight up, then 25 to the right: the middle of the
    // stretch is steep, the label goes to the first flat candidate.
    QVector<QPointF> p = straight({0, 0}, {0, 0.5}, 35);
    p += straight({0.5, 17}, {0.5, 0}, 25);
    RContourLabeler labeler({}, 1, 1, nullptr, nullptr, 3.0);
    ASSERT_TRUE(labeler.placeLabel(p.constData(), p.size(), levelOf(1)));
    const RContourLabel l = labeler.labels().at(0);
    EXPECT_EQ(l.x, 0.5);
    EXPECT_EQ(l.y, 17);
    EXPECT_EQ(l.angle, 0);

    // Along one straight stretch the middle candidate wins.
    const QVector<QPointF> line = straight({0, 0}, {1, 0}, 31);
    RContourLabeler middle({}, 1, 1, nullptr, nullptr, 3.0);
    ASSERT_TRUE(middle.placeLabel(line.constData(), line.size(), levelOf(1)));
    EXPECT_EQ(middle.labels().at(0).x, 15);
}

TEST(ContourLabelerPlace, NoLabelOnTopOfAnEarlierOne)
{
    const QVector<QPointF> p = {{0, 0}, {1, 0}, {2, 0}};
    RContourLabeler labeler({}, 1, 1, nullptr, nullptr, 3.0);
    ASSERT_TRUE(labeler.placeLabel(p.constData(), p.size(), levelOf(1)));
    EXPECT_FALSE(labeler.placeLabel(p.constData(), p.size(), levelOf(2)));
    EXPECT_EQ(labeler.labels().size(), 1);
    // Fewer than 3 points: no candidate at all.
    EXPECT_FALSE(labeler.placeLabel(p.constData(), 2, levelOf(3)));
    EXPECT_FALSE(labeler.placeLabel(nullptr, 0, levelOf(3)));
}

TEST(ContourLabelerDegenerate, NothingToLabelGivesNoLabels)
{
    // No tracers, a null tracer, a level above the field (no lines), and a
    // ring around a single node, far shorter than the shortest labelled run.
    EXPECT_TRUE(RContourLabeler({}, 1, 1, nullptr, nullptr, 3.0).labels().isEmpty());
    EXPECT_TRUE(RContourLabeler({nullptr}, 1, 1, nullptr, nullptr, 3.0).labels().isEmpty());

    Field f;
    f.grid = gridOf(5, 5, 0, 1, 0, 1, [](double x, double y) { return x == 2 && y == 2 ? 1.0 : 0.0; });
    f.add(levelOf(5));
    f.add(levelOf(0.5));
    ASSERT_EQ(f.tracers[0]->lineCount(), 0);
    ASSERT_EQ(f.tracers[1]->lineCount(), 1);
    EXPECT_TRUE(RContourLabeler(f.list(), 1, 1, nullptr, nullptr, 3.0).labels().isEmpty());

    // An estimator with data but no grid yet sets no grid size.
    REstimator empty;
    Field line = horizontalLine(250, levelOf(5));
    EXPECT_EQ(RContourLabeler(line.list(), 1, 1, nullptr, &empty, 3.0).labels().size(), 1);
    // A given but empty clip polygon has no inside.
    const QPolygonF none;
    EXPECT_TRUE(RContourLabeler(line.list(), 1, 1, &none, nullptr, 3.0).labels().isEmpty());
}

TEST(ContourLabelerDegenerate, AllEstimatesPoorGiveNoLabels)
{
    Field f = horizontalLine(100, levelOf(5, 3));
    REstimator est;
    ASSERT_TRUE(est.allocateGrid(100, 3));
    est.xMin = 0;
    est.xMax = 99;
    est.yMin = 4;
    est.yMax = 7;
    for (int i = 0; i < est.nx; ++i)
        est.xNodes[i] = i;
    for (int j = 0; j < est.ny; ++j)
        est.yNodes[j] = 4 + 1.5 * j;
    for (int k = 0; k < est.nx * est.ny; ++k)
        est.error[k] = 10.1f;
    EXPECT_TRUE(RContourLabeler(f.list(), 1, 1, nullptr, &est, 10.0).labels().isEmpty());
    // Just within the limit every estimate counts as good.
    EXPECT_EQ(RContourLabeler(f.list(), 1, 1, nullptr, &est, 10.2).labels().size(), 3);
}

// Halves x and adds 1 to y on the way back to data coordinates.
class HalvingProjection : public RPointProjection
{
public:
    bool projects() const override { return true; }
    bool project(double &x, double &y) const override
    {
        x *= 2;
        y -= 1;
        return true;
    }
    bool unproject(double &x, double &y) const override
    {
        x /= 2;
        y += 1;
        return true;
    }
};

std::string annotationOf(const RContourLabel &label, const RPointProjection *projector)
{
    FILE *f = std::tmpfile();
    if (!f)
        return {};
    label.writeAnnotation(f, projector);
    std::rewind(f);
    std::string text;
    char buffer[512];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    std::fclose(f);
    return text;
}

TEST(ContourLabelAnnotation, WritesTheBlockWithTruncatedSizeAndColour)
{
    const RContourLabel label(3.5, -12.25, 315.5, RContourLevel(0.125, 1, 0, 0, 1, 3.9, 10.9, -1));
    EXPECT_EQ(annotationOf(label, nullptr),
              ":ANNOTATION\nText=0.125\ncoordinates=1\nclip=1\niOrder=1\nisFixed=1\nx=3.5\ny=-12.25\n"
              "ptSize=10\nOrientation=315.5\ntextAlign=0\ntextColor=3\nbckgrdColor=-1\nframeColor=-1\n"
              "frameWidth=0\n");

    const HalvingProjection projection;
    const RContourLabel negative(3.5, -12.25, 0, RContourLevel(-2e-7, 1, 0, 0, 1, -1.5, 8, -1));
    EXPECT_EQ(annotationOf(negative, &projection),
              ":ANNOTATION\nText=-2e-07\ncoordinates=1\nclip=1\niOrder=1\nisFixed=1\nx=1.75\ny=-11.25\n"
              "ptSize=8\nOrientation=0\ntextAlign=0\ntextColor=-1\nbckgrdColor=-1\nframeColor=-1\n"
              "frameWidth=0\n");
}

} // namespace

} // namespace contourlabeler_test
