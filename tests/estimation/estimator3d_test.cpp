#include "restimator3d.h"

#include "gridnodes.h"
#include "missingvalues.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace estimator3d_test {

namespace {

struct Datum
{
    double x, y, z, value;
};

// Fills the estimator as the collection manager does (solo spread and datum
// weight 1 unless given, every datum used) and sets it up.
void fill(REstimator3D &est, const std::vector<Datum> &data, int nodes, double percent,
          const std::vector<double> &weights = {})
{
    ASSERT_TRUE(est.allocate(nodes, nodes, nodes, int(data.size())));
    est.xMin = est.yMin = est.zMin = 1e10;
    est.xMax = est.yMax = est.zMax = -1e10;
    for (size_t k = 0; k < data.size(); ++k) {
        est.x[k] = data[k].x;
        est.y[k] = data[k].y;
        est.z[k] = data[k].z;
        est.value[k] = data[k].value;
        est.soloSpread[k] = 1.0;
        est.datumWeight[k] = weights.empty() ? 1.0 : weights[k];
        est.use[k] = 1;
        est.xMin = std::min(est.xMin, data[k].x);
        est.xMax = std::max(est.xMax, data[k].x);
        est.yMin = std::min(est.yMin, data[k].y);
        est.yMax = std::max(est.yMax, data[k].y);
        est.zMin = std::min(est.zMin, data[k].z);
        est.zMax = std::max(est.zMax, data[k].z);
    }
    est.count = int(data.size());
    ASSERT_TRUE(est.setup(percent, percent, percent));
}

// A basin of casts: stations over 40 x 40 degrees, samples denser towards
// the surface, a temperature-like field, and no station in the box
// 0..8 E, 40..48 N, so that points there need the wider passes.
std::vector<Datum> basin(int n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> lon(-30.0, 10.0), lat(20.0, 60.0), unit(0.0, 1.0);
    std::vector<Datum> data;
    while (int(data.size()) < n) {
        const double x = lon(gen), y = lat(gen);
        if (x > 0.0 && x < 8.0 && y > 40.0 && y < 48.0)
            continue;
        const double z = 5000.0 * unit(gen) * unit(gen);
        const double t = 2.0 + 20.0 * std::exp(-z / 800.0) + 0.1 * (60.0 - y) + 0.3 * unit(gen);
        data.push_back({x, y, z, t});
    }
    return data;
}

struct Point
{
    float u, v, w;
    double fx, fy, fz;
};

struct Reference
{
    double estimate, spread, distance;
    int count, passes;
};

bool writeDoubles(const QString &path, const std::vector<double> &values)
{
    QFile f(path);
    const qint64 bytes = qint64(values.size() * sizeof(double));
    return f.open(QIODevice::WriteOnly)
           && f.write(reinterpret_cast<const char *>(values.data()), bytes) == bytes;
}

// The numpy reference for every point: [2 i] over every datum in reach
// (d^2 < 10), [2 i + 1] over those of them inside the search box. Empty,
// with the reason in skip, when python3 or numpy is missing.
std::vector<Reference> reference(const REstimator3D &est, const std::vector<Point> &points,
                                 QString *skip)
{
    QTemporaryDir dir;
    std::vector<double> data = {double(est.count), est.xScaleRef, est.yScaleRef, est.zScaleRef};
    for (int k = 0; k < est.count; ++k)
        data.insert(data.end(), {double(est.u[k]), double(est.v[k]), double(est.w[k]), est.value[k],
                                 est.soloSpread[k], est.datumWeight[k], double(est.use[k])});
    std::vector<double> pts = {double(points.size())};
    for (const Point &p : points)
        pts.insert(pts.end(), {double(p.u), double(p.v), double(p.w), p.fx, p.fy, p.fz});
    const QString dataFile = dir.filePath(QStringLiteral("data.bin"));
    const QString pointFile = dir.filePath(QStringLiteral("points.bin"));
    const QString outFile = dir.filePath(QStringLiteral("out.txt"));
    if (!writeDoubles(dataFile, data) || !writeDoubles(pointFile, pts)) {
        *skip = QStringLiteral("cannot write the reference input");
        return {};
    }
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {testsupport::dataPath(QStringLiteral("estimation/estimator3d_reference.py")),
                  dataFile, pointFile, outFile});
    if (!python.waitForStarted(10000)) {
        *skip = QStringLiteral("/usr/bin/python3 is missing");
        return {};
    }
    python.waitForFinished(300000);
    if (python.exitCode() == 3) {
        *skip = QStringLiteral("/usr/bin/python3 has no numpy");
        return {};
    }
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    std::vector<Reference> out;
    QFile f(outFile);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    while (!f.atEnd()) {
        const QList<QByteArray> w = f.readLine().simplified().split(' ');
        if (w.size() == 5)
            out.push_back({w[0].toDouble(), w[1].toDouble(), w[2].toDouble(), w[3].toInt(),
                           w[4].toInt()});
    }
    return out;
}

bool near(double a, double b, double rel)
{
    return std::fabs(a - b) <= rel * std::max({std::fabs(a), std::fabs(b), 1e-6});
}

// The estimator looks at whole buckets, so it sees every datum of the box
// and some of the sphere's tail beyond it (weights below exp(-9)): its
// count lies between the two references and its estimate agrees with both.
// Spread and distance are plain means over the data counted, which the tail
// moves by more than its weight; they are compared where the point has no
// tail data.
void expectAgreement(const REstimator3D &est, const std::vector<Point> &points)
{
    QString skip;
    const std::vector<Reference> ref = reference(est, points, &skip);
    if (!skip.isEmpty())
        GTEST_SKIP() << skip.toStdString();
    ASSERT_EQ(ref.size(), 2 * points.size());
    int compared = 0, found = 0, whole = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const Point &p = points[i];
        const Reference &sphere = ref[2 * i], &box = ref[2 * i + 1];
        double spread, distance;
        int count;
        const double e = est.estimatePoint(p.u, p.v, p.w, p.fx, p.fy, p.fz, spread, distance, count);
        SCOPED_TRACE(testing::Message() << "point " << i << " (" << p.u << ", " << p.v << ", "
                                        << p.w << ")");
        ASSERT_TRUE(std::isfinite(e) && std::isfinite(spread) && std::isfinite(distance));
        if (sphere.count == 0) {
            EXPECT_EQ(e, HUX::MissingValue);
            EXPECT_EQ(count, 0);
            continue;
        }
        // Where the tail decides whether a further pass is needed the two
        // references search different reaches and bound nothing.
        if (sphere.passes != box.passes)
            continue;
        ++compared;
        found += count > 0;
        EXPECT_GE(count, box.count);
        EXPECT_LE(count, sphere.count);
        if (box.count == 0)
            continue;
        EXPECT_TRUE(near(e, sphere.estimate, 1e-3)) << e << " vs " << sphere.estimate;
        EXPECT_TRUE(near(e, box.estimate, 1e-3)) << e << " vs " << box.estimate;
        // Without tail data both references hold the same data, and so
        // does the estimator.
        if (box.count != sphere.count)
            continue;
        ++whole;
        EXPECT_TRUE(near(distance, sphere.distance, 1e-3)) << distance << " vs " << sphere.distance;
        EXPECT_TRUE(near(spread, sphere.spread, 1e-3)) << spread << " vs " << sphere.spread;
    }
    EXPECT_GE(compared, int(points.size()) * 9 / 10);
    EXPECT_GT(found, compared / 2);
    EXPECT_GE(whole, compared / 10);
}

// Points over the estimator's stretched box and a little beyond, with the
// data of the hole among them, each with the given factors.
std::vector<Point> pointsOver(const REstimator3D &est, int m, unsigned seed, double fx, double fy,
                              double fz)
{
    std::mt19937 gen(seed);
    auto axis = [&](double origin, double width) {
        const double span = width * (REstimator3D::BucketsPerAxis - 1);
        return std::uniform_real_distribution<double>(origin - 0.05 * span, origin + 1.05 * span);
    };
    auto pu = axis(est.bu, est.wu), pv = axis(est.bv, est.wv), pw = axis(est.bw, est.ww);
    std::vector<Point> points;
    for (int i = 0; i < m; ++i)
        points.push_back({float(pu(gen)), float(pv(gen)), float(pw(gen)), fx, fy, fz});
    return points;
}

} // namespace

struct BruteForceCase
{
    const char *name;
    int nodes;
    double percent;
    double fx, fy, fz;
};

void PrintTo(const BruteForceCase &c, std::ostream *os)
{
    *os << c.name;
}

class Estimator3DBruteForce : public testing::TestWithParam<BruteForceCase>
{
};

// The passes on the estimator's stretched coordinates against the numpy
// reference that looks at every datum: two nodes per axis as the 3-D point
// estimation allocates, and six nodes that stretch the denser upper ocean.
TEST_P(Estimator3DBruteForce, AgreesWithNumpyOverEveryDatum)
{
    const BruteForceCase c = GetParam();
    REstimator3D est;
    fill(est, basin(10000, 11), c.nodes, c.percent);
    ASSERT_EQ(est.bucketedCount, est.count);
    std::vector<Point> points = pointsOver(est, 250, 5, c.fx, c.fy, c.fz);
    // The middle of the station gap, at a few depths: only the later
    // passes reach data there.
    for (double z : {100.0, 1000.0, 3000.0}) {
        const float uvw[3] = {
            stretchedCoordinate(4.0, est.nx, est.xNodes.get(), est.uNodes.get(), est.xScales.get(),
                                est.xScaleRef),
            stretchedCoordinate(44.0, est.ny, est.yNodes.get(), est.vNodes.get(), est.yScales.get(),
                                est.yScaleRef),
            stretchedCoordinate(z, est.nz, est.zNodes.get(), est.wNodes.get(), est.zScales.get(),
                                est.zScaleRef)};
        points.push_back({uvw[0], uvw[1], uvw[2], c.fx, c.fy, c.fz});
    }
    expectAgreement(est, points);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Estimator3DBruteForce,
    testing::Values(BruteForceCase{"TwoNodes", 2, 5.0, 1.0, 1.0, 1.0},
                    BruteForceCase{"SixNodesStretched", 6, 4.0, 1.0, 1.0, 1.0},
                    BruteForceCase{"UnequalFactors", 2, 5.0, 0.6, 1.5, 2.0}),
    [](const testing::TestParamInfo<BruteForceCase> &info) { return std::string(info.param.name); });

// All samples at one depth (a surface survey): the depth axis has no
// extent. It adds no distance, every datum sits in the first bucket layer,
// and that one depth is inside the range; no coordinate, estimate or
// distance turns into NaN.
TEST(Estimator3D, FlatDepthAxisAddsNoDistance)
{
    std::vector<Datum> data = basin(3000, 3);
    for (Datum &d : data)
        d.z = 50.0;
    REstimator3D est;
    fill(est, data, 2, 5.0);
    EXPECT_TRUE(est.flatAxis(2));
    EXPECT_FALSE(est.flatAxis(0));
    EXPECT_EQ(est.bucketedCount, est.count);
    for (int k = 0; k < est.count; ++k)
        ASSERT_TRUE(std::isfinite(est.u[k]) && std::isfinite(est.v[k]) && est.w[k] == 0.0f) << k;
    for (int b = REstimator3D::BucketsPerAxis * REstimator3D::BucketsPerAxis;
         b < REstimator3D::BucketsPerAxis * REstimator3D::BucketsPerAxis * REstimator3D::BucketsPerAxis; ++b)
        ASSERT_EQ(est.bucketCount[b], 0) << "bucket " << b << " lies beyond the first layer";

    double spread, distance;
    int count;
    const double e = est.estimateAt(-10.0, 40.0, 50.0, 1.0, 1.0, 1.0, spread, distance, count);
    EXPECT_NE(e, HUX::MissingValue);
    EXPECT_GT(count, 1);
    EXPECT_TRUE(std::isfinite(e) && std::isfinite(spread) && std::isfinite(distance));
    EXPECT_EQ(est.estimateAt(-10.0, 40.0, 50.5, 1.0, 1.0, 1.0, spread, distance, count),
              HUX::MissingValue);
    EXPECT_EQ(count, 0);

    // What the estimator finds at any depth of the flat axis is the numpy
    // reference's, which measures no distance along it.
    expectAgreement(est, pointsOver(est, 150, 9, 1.0, 1.0, 1.0));
}

// One cast (every datum at one position): both horizontal axes are flat and
// the estimate depends on depth alone.
TEST(Estimator3D, SingleCastHasFlatHorizontalAxes)
{
    std::vector<Datum> data;
    for (int k = 0; k <= 100; ++k)
        data.push_back({-20.0, 35.0, 10.0 * k, 20.0 - 0.01 * k});
    REstimator3D est;
    fill(est, data, 2, 10.0);
    EXPECT_TRUE(est.flatAxis(0) && est.flatAxis(1));
    EXPECT_EQ(est.bucketedCount, est.count);
    double spread, distance;
    int count;
    const double here = est.estimateAt(-20.0, 35.0, 500.0, 1.0, 1.0, 1.0, spread, distance, count);
    const double away = est.estimateAt(50.0, -10.0, 500.0, 1.0, 1.0, 1.0, spread, distance, count);
    EXPECT_NEAR(here, 19.5, 1e-9); // the line 20 - z / 1000, symmetric about the point
    EXPECT_EQ(here, away);
    EXPECT_TRUE(std::isfinite(distance));
}

// A lone datum: the first two passes find it with too little company, the
// third ends the search; its solo spread stands for the spread and its
// value is the estimate.
TEST(Estimator3D, LoneDatumGivesItsValueAndSoloSpread)
{
    REstimator3D est;
    fill(est, {{0.0, 0.0, 0.0, 1.0}, {10.0, 10.0, 1000.0, 7.5}}, 2, 5.0);
    est.soloSpread[1] = 0.25;
    ASSERT_TRUE(est.setup(5.0, 5.0, 5.0));
    double spread, distance;
    int count;
    EXPECT_EQ(est.estimateAt(9.8, 9.9, 990.0, 1.0, 1.0, 1.0, spread, distance, count), 7.5);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(spread, 0.25);
    const double r2 = (0.2 * 0.2 + 0.1 * 0.1) / 0.25 + 10.0 * 10.0 / 2500.0; // scales 0.5, 0.5, 50
    EXPECT_NEAR(distance, r2, 1e-5);
}

// The z range bounds the points, both ends included; x and y do not.
TEST(Estimator3D, DepthRangeBoundsThePoints)
{
    REstimator3D est;
    fill(est, basin(2000, 4), 2, 5.0);
    struct Case
    {
        double z;
        bool inside;
    } cases[] = {{est.zMin, true}, {est.zMax, true}, {est.zMin - 1e-6, false},
                 {est.zMax + 1e-3, false}, {std::nan(""), false}};
    for (const Case &c : cases) {
        double spread, distance;
        int count;
        const double e = est.estimateAt(-10.0, 40.0, c.z, 1.0, 1.0, 1.0, spread, distance, count);
        EXPECT_EQ(e != HUX::MissingValue, c.inside) << c.z;
        if (!c.inside) {
            EXPECT_TRUE(count == 0 && spread == 1e10 && distance == 1e10) << c.z;
        }
    }
    // A point whose search box lies beyond the bucket grid searches the
    // edge buckets only and finds nothing there.
    double spread, distance;
    int count;
    EXPECT_EQ(est.estimateAt(170.0, 40.0, est.zMin, 1.0, 1.0, 1.0, spread, distance, count),
              HUX::MissingValue);
    EXPECT_EQ(count, 0);
}

// Unused data take no part; datum weights scale the average but not the
// count; data with weight 0 alone give no estimate instead of 0 / 0.
TEST(Estimator3D, UseFlagsAndDatumWeights)
{
    const std::vector<Datum> data = {{0.0, 0.0, 0.0, 0.0}, {1.0, 1.0, 100.0, 0.0},
                                     {0.5, 0.5, 50.0, 10.0}, {0.5, 0.5, 50.0, 20.0},
                                     {0.5, 0.5, 50.0, 99.0}};
    REstimator3D est;
    fill(est, data, 2, 200.0, {1.0, 1.0, 1.0, 3.0, 1.0});
    est.use[4] = 0;
    est.use[0] = est.use[1] = 0;
    ASSERT_TRUE(est.setup(200.0, 200.0, 200.0));
    double spread, distance;
    int count;
    EXPECT_DOUBLE_EQ(est.estimateAt(0.5, 0.5, 50.0, 1.0, 1.0, 1.0, spread, distance, count), 17.5);
    EXPECT_EQ(count, 2);
    EXPECT_NEAR(spread, std::sqrt(50.0), 1e-12);

    est.datumWeight[2] = est.datumWeight[3] = 0.0;
    ASSERT_TRUE(est.setup(200.0, 200.0, 200.0));
    EXPECT_EQ(est.estimateAt(0.5, 0.5, 50.0, 1.0, 1.0, 1.0, spread, distance, count),
              HUX::MissingValue);
    EXPECT_EQ(count, 0);
}

TEST(Estimator3D, AllocationLimits)
{
    REstimator3D est;
    EXPECT_FALSE(est.allocate(2, 2, 2, -1));
    EXPECT_FALSE(est.allocate(2, REstimator3D::MaxNodesPerAxis + 1, 2, 10));
    EXPECT_FALSE(est.setup(5.0, 5.0, 5.0));
    ASSERT_TRUE(est.allocate(0, -3, 2, 10));
    EXPECT_EQ(est.nx, 1);
    EXPECT_EQ(est.ny, 1);
    EXPECT_EQ(est.capacity, 10);
    EXPECT_DOUBLE_EQ(est.weightTable[10], std::exp(-1.0));
    // A count beyond the capacity is held to it.
    est.count = 1000;
    for (int k = 0; k < 10; ++k) {
        est.x[k] = k;
        est.y[k] = k;
        est.z[k] = 10.0 * k;
        est.value[k] = k;
        est.soloSpread[k] = est.datumWeight[k] = 1.0;
        est.use[k] = 1;
    }
    est.xMax = est.yMax = 9.0;
    est.zMax = 90.0;
    ASSERT_TRUE(est.setup(20.0, 20.0, 20.0));
    EXPECT_EQ(est.bucketedCount, 10);
    est.clear();
    EXPECT_EQ(est.capacity, 0);
    EXPECT_FALSE(est.x);
}

} // namespace estimator3d_test
