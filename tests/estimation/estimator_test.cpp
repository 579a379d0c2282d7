#include "restimator.h"

#include "missingvalues.h"
#include "rprogress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <array>
#include <random>
#include <vector>

namespace estimator_test {

namespace {

double smoothField(double x, double y)
{
    return std::sin(x) * std::cos(y) + 0.1 * x;
}

// n points scattered uniformly over [0, side] x [0, side] with the smooth
// field as values; a fixed seed keeps every run on the same points.
void fillScattered(REstimator &est, int n, double side, unsigned seed = 7)
{
    ASSERT_TRUE(est.allocateData(n, "x", "y", "f", false, false, false, false));
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> pos(0.0, side);
    for (int k = 0; k < n; ++k) {
        est.x[k] = pos(gen);
        est.y[k] = pos(gen);
        est.value[k] = smoothField(est.x[k], est.y[k]);
        est.use[k] = 1;
    }
    est.count = n;
}

// Restores the thread count a test changed.
struct ThreadLimit
{
    explicit ThreadLimit(int limit) { REstimator::setThreadLimit(limit); }
    ~ThreadLimit() { REstimator::setThreadLimit(0); }
};

bool sameField(const REstimator &a, const REstimator &b)
{
    const size_t n = size_t(a.nx) * a.ny;
    return a.nx == b.nx && a.ny == b.ny &&
           std::memcmp(a.estimate.get(), b.estimate.get(), n * sizeof(double)) == 0 &&
           std::memcmp(a.spread.get(), b.spread.get(), n * sizeof(float)) == 0 &&
           std::memcmp(a.error.get(), b.error.get(), n * sizeof(float)) == 0;
}

} // namespace

// The weighted average with weights exp(-r / L), L = a * ref / 3.5 (ref the
// scale length), smooths a field f to about f + 1.5 L^2 (f_xx + f_yy): the
// first moments of the weights cancel away from the edges, the second moment
// per axis is 3 L^2. For f = sin x cos y + 0.1 x the Laplacian is
// -2 sin x cos y, so the smoothing bias is at most 3 L^2. With 6000 points on
// [0, 6]^2 and 10 % scale lengths (ref 0.6, L 0.171, 3 L^2 = 0.088) about
// 200 data carry each estimate, whose scatter adds about 0.01 (1 sigma) to
// the bias. Interior nodes (more than two scale lengths from the edge) must
// therefore lie within 3 L^2 + 0.03 of f everywhere, and once the predicted
// bias is added back the RMS residual must drop to a fraction of the RMS
// bias (a kernel of another width leaves a residual of the bias's size).
TEST(EstimatorGridding, SmoothFieldIsReproducedWithinTheSmoothingOfItsScaleLengths)
{
    REstimator est;
    fillScattered(est, 8000, 6.0);
    ASSERT_EQ(est.setupGrid(0.0, 6.0, 10.0, 0.0, 6.0, 10.0, 61, 61, false), 8000);
    ASSERT_GT(est.estimateGrid(REstimator::WeightedGridding, 1.0, 1.0, nullptr), 0);
    ASSERT_TRUE(est.gridValid);

    const double ref = 0.6, L = ref / 3.5;
    double maxErr = 0.0, sumBias2 = 0.0, sumResid2 = 0.0, sumErr2 = 0.0;
    int nodes = 0;
    for (int j = 0; j < est.ny; ++j) {
        for (int i = 0; i < est.nx; ++i) {
            const double x = est.xNodes[i], y = est.yNodes[j];
            if (x < 2 * ref || x > 6 - 2 * ref || y < 2 * ref || y > 6 - 2 * ref)
                continue;
            const double e = est.estimate[j * est.nx + i];
            const double f = smoothField(x, y);
            const double bias = 1.5 * L * L * (-2.0 * std::sin(x) * std::cos(y));
            maxErr = std::max(maxErr, std::fabs(e - f));
            sumBias2 += bias * bias;
            sumResid2 += (e - f - bias) * (e - f - bias);
            sumErr2 += (e - f) * (e - f);
            ++nodes;
        }
    }
    ASSERT_GT(nodes, 1000);
    const double rmsBias = std::sqrt(sumBias2 / nodes), rmsResid = std::sqrt(sumResid2 / nodes);
    EXPECT_LT(maxErr, 3 * L * L + 0.03);
    EXPECT_GT(std::sqrt(sumErr2 / nodes), 0.5 * rmsBias);
    EXPECT_LT(rmsResid, 0.35 * rmsBias);
}

// Each node is computed by one thread from read-only data, so the split over
// threads must not change a bit. The odd row count leaves the threads
// unequal shares; the three-row grid leaves most of eight threads without a
// row. The field starts as NaN so that a row nobody computed shows.
TEST(EstimatorGridding, OneTwoFourAndEightThreadsGiveTheSameBits)
{
    struct Case
    {
        int nx, ny;
    };
    for (const Case c : {Case{73, 57}, Case{40, 3}}) {
        SCOPED_TRACE(c.ny);
        REstimator single;
        fillScattered(single, 3000, 6.0, 11);
        ASSERT_GT(single.setupGrid(0.0, 6.0, 5.0, 0.0, 6.0, 5.0, c.nx, c.ny, false), 2900);
        {
            ThreadLimit limit(1);
            EXPECT_EQ(single.estimateGrid(REstimator::WeightedGridding, 1.0, 1.0, nullptr),
                      c.nx * c.ny);
        }
        // The public row path searches the bucket index list, gridding its
        // packed copy: both must add the same data in the same order.
        REstimator rows(single);
        for (int j = 0; j < rows.ny; ++j)
            EXPECT_EQ(rows.estimateRow(j, 1.0, 1.0), c.nx);
        EXPECT_TRUE(sameField(single, rows));

        for (int threads : {2, 4, 8}) {
            SCOPED_TRACE(threads);
            REstimator est(single);
            std::fill(est.estimate.get(), est.estimate.get() + c.nx * c.ny,
                      std::numeric_limits<double>::quiet_NaN());
            ThreadLimit limit(threads);
            const int mainRows = (c.ny + threads - 1) / threads;
            EXPECT_EQ(est.estimateGrid(REstimator::WeightedGridding, 1.0, 1.0, nullptr),
                      c.nx * mainRows);
            EXPECT_EQ(est.lastGriddingRows(), c.ny);
            EXPECT_TRUE(est.gridValid);
            EXPECT_TRUE(sameField(single, est));
        }
    }
}

TEST(EstimatorGridding, ThreadCountStaysWithinOneToSixteen)
{
    for (const auto &c : {std::pair<int, int>{1, 1}, {8, 8}, {16, 16}, {40, 16}}) {
        ThreadLimit limit(c.first);
        EXPECT_EQ(REstimator::griddingThreadCount(), c.second) << c.first;
    }
    const int ideal = REstimator::griddingThreadCount();
    EXPECT_GE(ideal, 1);
    EXPECT_LE(ideal, 16);
}

// A tracker whose user cancels at the third progress step.
struct CancellingProgress
{
    int steps = 0;
    int cancelAt = 3;
    RProgress progress{[this](double, int, int, bool checkAbort) {
        return checkAbort && ++steps >= cancelAt;
    }};
};

// The cancel comes a few rows into a 400-row gridding: the workers must
// stop within a row or so each and be joined, and the field of the gridding
// before must still be there, whole, not a mix of old and new rows.
TEST(EstimatorGridding, CancelStopsTheWorkersAndKeepsThePreviousField)
{
    ThreadLimit limit(4);
    REstimator est;
    fillScattered(est, 4000, 6.0, 3);
    ASSERT_GT(est.setupGrid(0.0, 6.0, 5.0, 0.0, 6.0, 5.0, 200, 400, false), 3900);
    ASSERT_GT(est.estimateGrid(REstimator::WeightedGridding, 1.0, 1.0, nullptr), 0);
    const REstimator before(est);

    CancellingProgress user;
    EXPECT_EQ(est.estimateGrid(REstimator::WeightedGridding, 0.7, 0.7, &user.progress), 0);
    EXPECT_EQ(user.steps, 3);
    EXPECT_EQ(user.progress.depth(), 0);
    EXPECT_TRUE(sameField(est, before));
    EXPECT_TRUE(est.gridValid);
    // The calling thread steps after every 2 of its rows (400 nodes), so at
    // the third step about 28 rows are done over four threads. Workers that
    // ran on would reach 400.
    EXPECT_LT(est.lastGriddingRows(), 100);

    // The same gridding without the cancel does change the field, and a
    // tracker that is never cancelled changes nothing in it.
    EXPECT_GT(est.estimateGrid(REstimator::WeightedGridding, 0.7, 0.7, nullptr), 0);
    EXPECT_EQ(est.lastGriddingRows(), 400);
    EXPECT_FALSE(sameField(est, before));
    const REstimator untracked(est);
    CancellingProgress patient;
    patient.cancelAt = 1000000;
    EXPECT_GT(est.estimateGrid(REstimator::WeightedGridding, 0.7, 0.7, &patient.progress), 0);
    EXPECT_GT(patient.steps, 10);
    EXPECT_EQ(patient.progress.depth(), 0);
    EXPECT_TRUE(sameField(est, untracked));
}

TEST(EstimatorQuickGridding, CancelKeepsThePreviousField)
{
    REstimator est;
    fillScattered(est, 60000, 6.0, 5);
    ASSERT_GT(est.setupGrid(0.0, 6.0, 5.0, 0.0, 6.0, 5.0, 50, 50, false), 0);
    ASSERT_GT(est.estimateGrid(REstimator::WeightedGridding, 1.0, 1.0, nullptr), 0);
    const REstimator before(est);
    CancellingProgress user;
    user.cancelAt = 2; // the data loop steps at datum 0, 20000 and 40000
    EXPECT_EQ(est.estimateGrid(REstimator::QuickGridding, 1.0, 1.0, &user.progress), 0);
    EXPECT_EQ(user.progress.depth(), 0);
    EXPECT_TRUE(sameField(est, before));
    EXPECT_TRUE(est.gridValid);
}

TEST(EstimatorSetup, AbsurdSizesAreRefusedBeforeAnyAllocation)
{
    REstimator est;
    for (int n : {0, -5, std::numeric_limits<int>::max(), REstimator::MaxCapacity + 1}) {
        EXPECT_FALSE(est.allocateData(n, "x", "y", "t", true, true, true, true)) << n;
        EXPECT_EQ(est.capacity, 0);
        EXPECT_FALSE(est.x);
    }
    EXPECT_FALSE(est.allocateGrid(std::numeric_limits<int>::max(), std::numeric_limits<int>::max()));

    fillScattered(est, 50, 6.0);
    struct Case
    {
        int nx, ny;
    };
    for (const Case c : {Case{1000000, 1000000}, Case{REstimator::MaxNodesPerAxis + 1, 2},
                         Case{5000, 5000}, Case{std::numeric_limits<int>::max(), 3}}) {
        EXPECT_EQ(est.setupGrid(0.0, 6.0, 5.0, 0.0, 6.0, 5.0, c.nx, c.ny, false), 0) << c.nx;
        EXPECT_EQ(est.nx, 0);
        EXPECT_FALSE(est.estimate);
        EXPECT_EQ(est.estimateGrid(REstimator::WeightedGridding, 1.0, 1.0, nullptr), 0);
    }
    // A count set beyond the arrays is held to the capacity.
    est.count = 1000000;
    EXPECT_EQ(est.setupGrid(0.0, 6.0, 5.0, 0.0, 6.0, 5.0, 20, 20, false), 50);
    EXPECT_GT(est.estimateGrid(REstimator::WeightedGridding, 1.0, 1.0, nullptr), 0);
}

TEST(EstimatorSetup, DegenerateRangesAndScalesGiveNoGrid)
{
    REstimator est;
    fillScattered(est, 50, 6.0);
    EXPECT_EQ(est.setupGrid(3.0, 3.0, 5.0, 0.0, 6.0, 5.0, 20, 20, false), 0);
    EXPECT_EQ(est.setupGrid(0.0, 6.0, 0.0, 0.0, 6.0, 5.0, 20, 20, false), 0);
    EXPECT_EQ(est.setupGrid(0.0, 6.0, 5.0, 0.0, std::nan(""), 5.0, 20, 20, true), 0);
    EXPECT_EQ(est.nx, 0);
    REstimator empty;
    EXPECT_EQ(empty.setupGrid(0.0, 6.0, 5.0, 0.0, 6.0, 5.0, 20, 20, false), 0);
}

// Nodes, scale lengths, stretched nodes and bucket geometry of a regular grid
// with a descending y axis and node counts below 2.
TEST(EstimatorSetup, RegularGridNodesScalesAndBuckets)
{
    REstimator est(4, "x", "y", "t", false, false, false, false);
    const double xs[] = {1.0, 9.0, 5.0, 1000.0}, ys[] = {10.0, 90.0, 50.0, 50.0};
    for (int k = 0; k < 4; ++k) {
        est.x[k] = xs[k];
        est.y[k] = ys[k];
        est.value[k] = k;
        est.use[k] = 1;
    }
    est.count = 4;
    est.gridValid = true;
    // The datum at x = 1000 lies far beyond the bucket margin.
    EXPECT_EQ(est.setupGrid(0.0, 10.0, 5.0, 100.0, 0.0, 20.0, 1, 0, false), 3);
    EXPECT_FALSE(est.gridValid);
    ASSERT_EQ(est.nx, 2);
    ASSERT_EQ(est.ny, 2);
    EXPECT_EQ(est.xNodes[1], 10.0);
    EXPECT_EQ(est.yNodes[0], 100.0);
    EXPECT_EQ(est.yNodes[1], 0.0);
    EXPECT_DOUBLE_EQ(est.xScales[0], 0.5);
    EXPECT_DOUBLE_EQ(est.yScales[1], 20.0);
    EXPECT_DOUBLE_EQ(est.xScaleMax, 0.5);
    EXPECT_DOUBLE_EQ(est.yScaleMax, 20.0);
    EXPECT_DOUBLE_EQ(est.xScaleRef, 0.5);
    EXPECT_FLOAT_EQ(est.uNodes[1], 10.0f);
    EXPECT_FLOAT_EQ(est.vNodes[1], -100.0f);
    EXPECT_FLOAT_EQ(est.u[0], 1.0f);
    EXPECT_FLOAT_EQ(est.v[0], -90.0f);
    EXPECT_EQ(est.nbx, 40);
    EXPECT_DOUBLE_EQ(est.bu, -1.25);
    EXPECT_DOUBLE_EQ(est.wu, 12.5 / 39);
    // The margin takes the sign of the descending stretched axis.
    EXPECT_DOUBLE_EQ(est.bv, 50.0);
    EXPECT_DOUBLE_EQ(est.wv, -200.0 / 39);
    int listed = 0;
    for (int b = 0; b < est.nbx * est.nby; ++b)
        listed += est.bucketCount[b];
    EXPECT_EQ(listed, 3);
}

TEST(EstimatorSetup, AdaptiveGridSpansTheRangeOnEitherAxisDirection)
{
    REstimator est;
    fillScattered(est, 500, 6.0);
    ASSERT_GT(est.setupGrid(0.0, 6.0, 5.0, 6.0, 0.0, 5.0, 12, 9, true), 0);
    EXPECT_TRUE(est.adaptiveGrid);
    EXPECT_DOUBLE_EQ(est.xNodes[0], 0.0);
    EXPECT_DOUBLE_EQ(est.xNodes[11], 6.0);
    EXPECT_DOUBLE_EQ(est.yNodes[0], 6.0);
    EXPECT_DOUBLE_EQ(est.yNodes[8], 0.0);
    for (int j = 1; j < 9; ++j)
        EXPECT_LT(est.yNodes[j], est.yNodes[j - 1]);
    EXPECT_GT(est.estimateGrid(REstimator::WeightedGridding, 1.0, 1.0, nullptr), 0);
}

namespace {

// Data on [0, 10]^2 with 10 % scale lengths: reference scale 1, stretched
// coordinates equal to the data coordinates.
void fillPoints(REstimator &est, const std::vector<std::array<double, 4>> &points)
{
    const int n = int(points.size());
    ASSERT_TRUE(est.allocateData(n, "x", "y", "t", false, false, false, false));
    for (int k = 0; k < n; ++k) {
        est.x[k] = points[size_t(k)][0];
        est.y[k] = points[size_t(k)][1];
        est.value[k] = points[size_t(k)][2];
        est.use[k] = uint8_t(points[size_t(k)][3]);
    }
    est.count = n;
    ASSERT_GT(est.setupGrid(0.0, 10.0, 10.0, 0.0, 10.0, 10.0, 11, 11, false), 0);
}

} // namespace

// Weights exp(-d) with d = 3.5 r / (a ref); the table's linear interpolation
// is within 0.13 % of exp.
TEST(EstimatorPointEstimate, WeightsSpreadAndErrorOfTheDataInReach)
{
    REstimator est;
    fillPoints(est, {{5.0, 5.0, 2.0, 1}, {5.5, 5.0, 4.0, 1}, {5.0, 5.0, 100.0, 0},
                     {5.2, 5.0, HUX::MissingValue, 1}});
    double spread = 0.0, error = 0.0;
    int n = 0;
    const double wB = std::exp(-1.75);
    double e = est.estimateAt(5.0, 5.0, 1.0, 1.0, spread, error, n);
    EXPECT_EQ(n, 2);
    EXPECT_NEAR(e, (2.0 + 4.0 * wB) / (1.0 + wB), 2e-3);
    EXPECT_NEAR(spread, std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(error, 1.3 * std::sqrt(2.7 * wB * wB * 0.25 / (1.0 + wB * wB)), 2e-3);

    // a = 2 doubles the reach along x only.
    const double wB2 = std::exp(-0.875);
    e = est.estimateAt(5.0, 5.0, 2.0, 1.0, spread, error, n);
    EXPECT_NEAR(e, (2.0 + 4.0 * wB2) / (1.0 + wB2), 2e-3);

    // One datum in reach: its value, spread 1 and the error of its distance.
    e = est.estimateAt(6.5, 5.5, 1.0, 1.0, spread, error, n);
    EXPECT_EQ(n, 2);
    REstimator one;
    fillPoints(one, {{5.5, 5.0, 4.0, 1}, {5.0, 5.0, 2.0, 0}});
    e = one.estimateAt(6.5, 5.5, 1.0, 1.0, spread, error, n);
    EXPECT_EQ(n, 1);
    EXPECT_DOUBLE_EQ(e, 4.0);
    EXPECT_EQ(spread, 1.0);
    EXPECT_NEAR(error, 1.3 * std::sqrt(2.7 * 1.25), 1e-6);

    // Nothing within the search box.
    e = one.estimateAt(0.0, 0.0, 1.0, 1.0, spread, error, n);
    EXPECT_EQ(e, HUX::MissingValue);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(spread, 1e10);
    EXPECT_EQ(error, 1e10);
}

TEST(EstimatorPointEstimate, EqualValuesHaveSpreadZeroNotNaN)
{
    REstimator est;
    std::vector<std::array<double, 4>> points;
    // Seven times 0.1 give a variance a little below zero in doubles.
    for (int k = 0; k < 7; ++k)
        points.push_back({4.0 + 0.3 * k, 5.0, 0.1, 1});
    fillPoints(est, points);
    double spread = -1.0, error = 0.0;
    int n = 0;
    EXPECT_NEAR(est.estimateAt(5.0, 5.0, 1.0, 1.0, spread, error, n), 0.1, 1e-15);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(spread, 0.0);
}

// One datum at (2.5, 2.5): with 10 % scales on 1-unit node spacing the
// node reach is 2, so a 5 x 5 block of nodes gets its value. A second datum
// at (3, 2) is weighted (2 - |dx| 1.5)^2 + (2 - |dy| 1.5)^2 per node.
TEST(EstimatorQuickGridding, BlockWeightsAndEmptyNodes)
{
    REstimator est;
    fillPoints(est, {{2.5, 2.5, 3.0, 1}, {3.0, 2.0, 5.0, 1}, {8.0, 8.0, 50.0, 0}});
    EXPECT_EQ(est.estimateGrid(REstimator::QuickGridding, 1.0, 1.0, nullptr), 30);
    EXPECT_TRUE(est.gridValid);
    const auto node = [&](int i, int j) { return j * est.nx + i; };
    EXPECT_DOUBLE_EQ(est.estimate[node(3, 2)], (3.0 * 3.125 + 5.0 * 8.0) / 11.125);
    EXPECT_DOUBLE_EQ(est.estimate[node(0, 0)], 3.0);
    EXPECT_EQ(est.spread[node(3, 2)], 1.0f);
    EXPECT_EQ(est.error[node(3, 2)], 0.0f);
    // (8, 8) has only the unused datum near it.
    EXPECT_EQ(est.estimate[node(8, 8)], 0.0);
    EXPECT_EQ(est.spread[node(8, 8)], 1e10f);
    EXPECT_EQ(est.error[node(8, 8)], 1e10f);
    EXPECT_EQ(est.estimateGrid(7, 1.0, 1.0, nullptr), 0);
    EXPECT_FALSE(est.gridValid);
}

// A datum beyond the bucket margin is held to the grid's edge by quick
// gridding but never reaches a weighted estimate.
TEST(EstimatorQuickGridding, DatumOutsideTheBucketsCountsOnlyForQuickGridding)
{
    REstimator est;
    fillPoints(est, {{5.0, 5.0, 1.0, 1}, {40.0, 5.0, 9.0, 1}});
    EXPECT_EQ(est.bucketedCount, 1);
    ASSERT_GT(est.estimateGrid(REstimator::QuickGridding, 1.0, 1.0, nullptr), 0);
    EXPECT_GT(est.estimate[5 * est.nx + 10], 1.0);
    ASSERT_GT(est.estimateGrid(REstimator::WeightedGridding, 1.0, 1.0, nullptr), 0);
    EXPECT_DOUBLE_EQ(est.estimate[5 * est.nx + 6], 1.0);
}

TEST(EstimatorCopy, CopiesEveryArrayDeeply)
{
    REstimator est(30, "x", "y", "t", true, false, true, true);
    std::mt19937 gen(1);
    for (int k = 0; k < 30; ++k) {
        est.x[k] = gen() % 10;
        est.y[k] = gen() % 10;
        est.value[k] = k;
        est.use[k] = 1;
        est.xError[k] = 0.5f;
        est.valueError[k] = 0.25f * k;
        est.arrowU[k] = 1.0f;
        est.arrowV[k] = -1.0f;
    }
    est.count = 30;
    ASSERT_GT(est.setupGrid(0.0, 10.0, 20.0, 0.0, 10.0, 20.0, 15, 12, false), 0);
    ASSERT_GT(est.estimateGrid(REstimator::WeightedGridding, 1.0, 1.0, nullptr), 0);
    REstimator copy(est);
    EXPECT_EQ(copy.capacity, 30);
    EXPECT_EQ(copy.count, 30);
    EXPECT_EQ(copy.bucketedCount, est.bucketedCount);
    EXPECT_TRUE(copy.gridValid);
    EXPECT_TRUE(sameField(copy, est));
    EXPECT_FALSE(copy.yError);
    ASSERT_TRUE(copy.valueError && copy.arrowV);
    EXPECT_EQ(copy.valueError[29], 0.25f * 29);
    EXPECT_EQ(copy.xTitle, QStringLiteral("x"));
    est.value[3] = 1000.0;
    est.xNodes[2] = -1.0;
    EXPECT_EQ(copy.value[3], 3.0);
    // The copy grids on its own buckets and gets the original's field.
    const REstimator first(copy);
    ASSERT_GT(copy.estimateGrid(REstimator::WeightedGridding, 1.0, 1.0, nullptr), 0);
    EXPECT_TRUE(sameField(copy, first));
}

// The grid taken from another estimator: kept axes get its nodes with scaled
// scale lengths, the other axis is built from this estimator's data.
TEST(EstimatorSetup, GridFromAnotherEstimator)
{
    REstimator other;
    fillScattered(other, 200, 6.0);
    ASSERT_GT(other.setupGrid(0.0, 6.0, 5.0, 0.0, 6.0, 5.0, 31, 21, false), 0);
    REstimator est;
    fillScattered(est, 100, 8.0, 9);
    ASSERT_GT(est.setupGridFrom(other, 2.0, 3.0, false, 0.0, 8.0, 4.0, true, 0, 0, 0), 0);
    ASSERT_EQ(est.nx, 31);
    ASSERT_EQ(est.ny, 21);
    EXPECT_EQ(est.xNodes[30], 6.0);
    EXPECT_DOUBLE_EQ(est.xScales[0], 2.0 * other.xScales[0]);
    EXPECT_DOUBLE_EQ(est.xScaleMax, 2.0 * other.xScaleMax);
    EXPECT_EQ(est.yNodes[20], 8.0);
    EXPECT_DOUBLE_EQ(est.yScales[0], 8.0 * 12.0 * 0.01);
    EXPECT_FALSE(est.adaptiveGrid);
    EXPECT_GT(est.estimateGrid(REstimator::WeightedGridding, 1.0, 1.0, nullptr), 0);
}

// The file readers fill data after the grid exists and sort again; the
// index list must follow a count that grew since the buckets were made.
TEST(EstimatorSetup, BucketsFollowACountThatGrewAfterSetUp)
{
    REstimator est;
    fillScattered(est, 400, 6.0);
    est.count = 100;
    ASSERT_EQ(est.setupGrid(0.0, 6.0, 5.0, 0.0, 6.0, 5.0, 20, 20, false), 100);
    est.count = 400;
    est.transformCoordinates();
    est.sortIntoBuckets();
    EXPECT_EQ(est.bucketedCount, 400);
    std::vector<int> seen(400, 0);
    for (int p = 0; p < est.bucketedCount; ++p)
        ++seen[size_t(est.bucketIndex[p])];
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 400);
    const REstimator copy(est);
    EXPECT_EQ(copy.bucketIndex[399], est.bucketIndex[399]);
}

// A search box that ends exactly on the far edge of the bucket grid: with 16
// buckets of width 1 from -2.5 and reach 9 (a = 3.5 at reference scale 1),
// the box around (4.5, 4.5) ends at bucket 16 exactly, one past the last,
// and must be held to bucket 15 on both axes.
TEST(EstimatorPointEstimate, ASearchBoxEndingOnTheLastBucketStaysInsideTheBuckets)
{
    REstimator est;
    fillPoints(est, {{4.5, 4.5, 1.0, 1}, {10.0, 10.0, 3.0, 1}, {12.0, 4.5, 5.0, 1}});
    double spreadWide = 0.0, errorWide = 0.0;
    int nWide = 0;
    const double wide = est.estimateAt(4.5, 4.5, 3.5, 3.5, spreadWide, errorWide, nWide);
    ASSERT_EQ(nWide, 3);

    ASSERT_TRUE(est.setupBuckets(16, 16));
    est.sortIntoBuckets();
    ASSERT_EQ(est.bu, -2.5);
    ASSERT_EQ(est.wu, 1.0);
    ASSERT_EQ(est.bv, -2.5);
    ASSERT_EQ(est.wv, 1.0);
    ASSERT_EQ(est.bucketedCount, 3);
    double spread = 0.0, error = 0.0;
    int n = 0;
    const double e = est.estimateAt(4.5, 4.5, 3.5, 3.5, spread, error, n);
    EXPECT_EQ(n, 3);
    EXPECT_NEAR(e, wide, 1e-12);
    EXPECT_NEAR(spread, spreadWide, 1e-12);
    EXPECT_NEAR(error, errorWide, 1e-9);
    // The weighted grid searches the same boxes from its packed copy.
    EXPECT_GT(est.estimateGrid(REstimator::WeightedGridding, 3.5, 3.5, nullptr), 0);
}

} // namespace estimator_test
