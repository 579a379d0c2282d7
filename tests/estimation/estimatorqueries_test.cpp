#include "restimator.h"

#include "missingvalues.h"
#include "rprogress.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace estimatorqueries_test {

namespace {

// Data on [0, 10]^2 with 10 % scale lengths on 11 x 11 nodes: reference
// scales 1, stretched coordinates equal to the data coordinates.
void fillPoints(REstimator &est, const std::vector<std::array<double, 3>> &points)
{
    const int n = int(points.size());
    ASSERT_TRUE(est.allocateData(n, "x", "y", "t", false, false, false, false));
    for (int k = 0; k < n; ++k) {
        est.x[k] = points[size_t(k)][0];
        est.y[k] = points[size_t(k)][1];
        est.value[k] = points[size_t(k)][2];
        est.use[k] = 1;
    }
    est.count = n;
    ASSERT_GT(est.setupGrid(0.0, 10.0, 10.0, 0.0, 10.0, 10.0, 11, 11, false), 0);
}

// A grid whose field is set by hand: estimate i + 10 j, spread 1 + i,
// error 2 + j at node (i, j).
void planeField(REstimator &est, bool descendingY = false)
{
    fillPoints(est, {{5.0, 5.0, 1.0}});
    if (descendingY)
        for (int j = 0; j < est.ny; ++j)
            est.yNodes[j] = 10.0 - j;
    for (int j = 0; j < est.ny; ++j)
        for (int i = 0; i < est.nx; ++i) {
            est.estimate[j * est.nx + i] = i + 10.0 * j;
            est.spread[j * est.nx + i] = 1.0f + i;
            est.error[j * est.nx + i] = 2.0f + j;
        }
    est.gridValid = true;
}

} // namespace

TEST(EstimatorInterpolation, BilinearInsideOnTheLastNodesAndOutside)
{
    for (bool descending : {false, true}) {
        SCOPED_TRACE(descending);
        REstimator est;
        planeField(est, descending);
        const auto yOf = [&](double j) { return descending ? 10.0 - j : j; };
        float error = 0, spread = 0;
        EXPECT_DOUBLE_EQ(est.interpolate(2.25, yOf(3.5), &error, &spread), 2.25 + 35.0);
        EXPECT_FLOAT_EQ(error, 5.5f);
        EXPECT_FLOAT_EQ(spread, 3.25f);
        // The last node of both axes lies in the last cell, not outside.
        EXPECT_DOUBLE_EQ(est.interpolate(10.0, yOf(10.0), &error, &spread), 110.0);
        EXPECT_FLOAT_EQ(error, 12.0f);
        EXPECT_DOUBLE_EQ(est.interpolate(0.0, yOf(0.0)), 0.0);
        EXPECT_DOUBLE_EQ(est.interpolateColumn(10, yOf(9.5), &error), 105.0);
        EXPECT_FLOAT_EQ(error, 11.5f);
        for (const auto &p : {std::pair<double, double>{-0.01, 5.0}, {10.01, 5.0},
                              {5.0, yOf(-0.5)}, {5.0, yOf(10.5)}}) {
            EXPECT_EQ(est.interpolate(p.first, p.second, &error, &spread), HUX::MissingValue);
            EXPECT_EQ(error, 1000.0f);
            EXPECT_EQ(spread, 1000.0f);
        }
        EXPECT_EQ(est.interpolateColumn(11, yOf(5.0)), HUX::MissingValue);
        EXPECT_EQ(est.interpolateColumn(-1, yOf(5.0)), HUX::MissingValue);
    }
}

// A node without an estimate drops out and the other weights are
// renormalised; a cell with nothing valid gives the missing value.
TEST(EstimatorInterpolation, MissingNodesAreLeftOutOfTheWeights)
{
    REstimator est;
    planeField(est);
    est.estimate[3 * est.nx + 2] = HUX::MissingValue;
    float error = 0, spread = 0;
    EXPECT_DOUBLE_EQ(est.interpolateColumn(2, 3.25, &error, &spread), 42.0);
    EXPECT_FLOAT_EQ(error, 6.0f);
    // Column 2 now yields node (2, 4) alone; column 3 is whole.
    EXPECT_DOUBLE_EQ(est.interpolate(2.5, 3.25), 0.5 * 42.0 + 0.5 * 35.5);
    est.estimate[4 * est.nx + 2] = HUX::MissingValue;
    est.estimate[3 * est.nx + 3] = HUX::MissingValue;
    est.estimate[4 * est.nx + 3] = HUX::MissingValue;
    EXPECT_EQ(est.interpolate(2.5, 3.25, &error, &spread), HUX::MissingValue);
    EXPECT_EQ(spread, 1000.0f);
}

TEST(EstimatorQueries, NearestNode)
{
    REstimator est;
    planeField(est);
    EXPECT_EQ(est.nearestNode(2.4, 7.6), 8 * 11 + 2);
    // Half-way between nodes the first one wins.
    EXPECT_EQ(est.nearestNode(2.5, 0.5), 0 * 11 + 2);
    EXPECT_EQ(est.nearestNode(10.0, 10.0), 120);
    EXPECT_EQ(est.nearestNode(10.001, 5.0), HUX::MissingInt);
    EXPECT_EQ(est.nearestNode(5.0, -0.001), HUX::MissingInt);
    REstimator empty;
    EXPECT_EQ(empty.nearestNode(0.0, 0.0), HUX::MissingInt);
}

TEST(EstimatorQueries, NearbyDatumSearchesItsBucketThenTheRingAround)
{
    REstimator est;
    fillPoints(est, {{3.0, 3.0, 1.0}, {3.2, 3.0, 2.0}, {3.0, 3.2, 3.0}, {8.0, 8.0, 4.0},
                     {8.0, 8.0, 5.0}});
    EXPECT_EQ(est.findNearbyDatum(3.05, 3.0, 10.0, 10.0), 0);
    EXPECT_EQ(est.findNearbyDatum(3.15, 3.0, 10.0, 10.0), 1);
    // Limits 0 accept only a datum at the point itself.
    EXPECT_EQ(est.findNearbyDatum(3.0, 3.2, 0.0, 0.0), 2);
    EXPECT_EQ(est.findNearbyDatum(3.0, 3.19, 0.0, 0.0), -1);
    EXPECT_EQ(est.findNearbyDatum(3.0, 3.19, 0.0, 0.02), 2);
    // Of two data at one place the first is kept.
    EXPECT_EQ(est.findNearbyDatum(8.0, 8.0, 0.0, 0.0), 3);
    // An unused datum is passed over, also when it is the only one around.
    est.use[3] = 0;
    EXPECT_EQ(est.findNearbyDatum(8.0, 8.0, 0.0, 0.0), 4);
    est.use[4] = 0;
    EXPECT_EQ(est.findNearbyDatum(8.0, 8.0, 10.0, 10.0), -1);
    // Bucket width is 15 / 39 here; a datum two buckets away is not found,
    // one bucket away is.
    EXPECT_EQ(est.findNearbyDatum(3.0, 3.0 + 2.5 * 15.0 / 39.0, 10.0, 10.0), -1);
    EXPECT_EQ(est.findNearbyDatum(3.0, 3.0 + 0.9 * 15.0 / 39.0, 10.0, 10.0), 2);
}

TEST(EstimatorQueries, EstimateAtMatchesTheGriddedNodes)
{
    REstimator est;
    std::mt19937 gen(4);
    std::uniform_real_distribution<double> pos(0.0, 10.0);
    std::vector<std::array<double, 3>> points;
    for (int k = 0; k < 400; ++k) {
        const double x = pos(gen), y = pos(gen);
        points.push_back({x, y, x * y});
    }
    fillPoints(est, points);
    ASSERT_GT(est.estimateGrid(REstimator::WeightedGridding, 1.0, 1.0, nullptr), 0);
    for (int node : {0, 17, 60, 120}) {
        double spread = 0, error = 0;
        int n = 0;
        const double e = est.estimateAt(est.xNodes[node % 11], est.yNodes[node / 11], 1.0, 1.0,
                                        spread, error, n);
        EXPECT_EQ(e, est.estimate[node]) << node;
        EXPECT_EQ(float(spread), est.spread[node]);
        EXPECT_EQ(float(error), est.error[node]);
        EXPECT_GT(n, 0);
    }
}

// The test divides the distance from the field by the field's spread: a
// datum equal to the field stays, any other datum in a region of spread 0
// goes, and the factor is compared strictly.
TEST(EstimatorRejection, DistanceFromTheFieldInUnitsOfItsSpread)
{
    REstimator est;
    fillPoints(est, {{2.5, 2.5, 10.0}, {2.5, 2.5, 11.0}, {6.5, 6.5, 20.0}, {6.5, 6.5, 23.0},
                     {6.5, 6.5, 21.5}, {8.0, 8.0, 1.0}, {12.0, 5.0, 100.0}});
    for (int j = 0; j < est.ny; ++j)
        for (int i = 0; i < est.nx; ++i) {
            const bool upper = i >= 5;
            est.estimate[j * est.nx + i] = upper ? 20.0 : 10.0;
            est.spread[j * est.nx + i] = upper ? 2.0f : 0.0f;
        }
    EXPECT_EQ(est.rejectOutliers(1.5, 0.0, 10.0, 0.0, 10.0), 0); // no valid grid yet
    est.gridValid = true;
    // (8, 8): |20 - 1| / 2 = 9.5; (6.5, 6.5) with 23: exactly 1.5, kept;
    // (2.5, 2.5) with 11 in a spread of 0. The datum at x = 12 is outside.
    EXPECT_EQ(est.rejectOutliers(1.5, 0.0, 10.0, 0.0, 10.0), 2);
    const int kept[] = {1, 0, 1, 1, 1, 0, 1};
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(est.use[k], kept[k]) << k;
    // Only data inside the given window are tested.
    est.value[0] = 500.0;
    EXPECT_EQ(est.rejectOutliers(1.5, 5.0, 10.0, 5.0, 10.0), 0);
    EXPECT_EQ(est.rejectOutliers(1.5, 0.0, 10.0, 0.0, 10.0), 1);
    // A cell with a node the gridding left empty cannot judge its data.
    est.estimate[6 * est.nx + 6] = HUX::MissingValue;
    est.value[2] = 900.0;
    EXPECT_EQ(est.rejectOutliers(1.5, 0.0, 10.0, 0.0, 10.0), 0);
}

// A smooth field with three spikes: regridding with rejection takes out the
// spikes and no more than a few of the good data, and the field without the
// spikes comes back.
TEST(EstimatorRejection, GriddingWithRejectionRemovesSpikes)
{
    REstimator est;
    std::mt19937 gen(8);
    std::uniform_real_distribution<double> pos(0.0, 10.0);
    std::normal_distribution<double> noise(0.0, 0.05);
    std::vector<std::array<double, 3>> points;
    for (int k = 0; k < 3000; ++k) {
        const double x = pos(gen), y = pos(gen);
        points.push_back({x, y, std::sin(0.5 * x) + 0.1 * y + noise(gen)});
    }
    const int spikes[] = {100, 1000, 2000};
    for (int k : spikes)
        points[size_t(k)][2] += 5.0;
    fillPoints(est, points);
    REstimator clean(est);
    for (int k : spikes)
        clean.use[k] = 0;
    ASSERT_GT(clean.estimateGrid(REstimator::WeightedGridding, 1.0, 1.0, nullptr), 0);

    const int rejected = est.estimateGridRejectingOutliers(0.0, 10.0, 0.0, 10.0, 1.0, 1.0, nullptr);
    for (int k : spikes)
        EXPECT_EQ(est.use[k], 0) << k;
    EXPECT_GE(rejected, 3);
    EXPECT_LT(rejected, 3000 / 10);
    double worst = 0.0;
    for (int node = 0; node < est.nx * est.ny; ++node)
        worst = std::max(worst, std::fabs(est.estimate[node] - clean.estimate[node]));
    EXPECT_LT(worst, 0.05);
}

TEST(EstimatorRejection, CancelAfterTheFirstGriddingRejectsNothing)
{
    REstimator est;
    fillPoints(est, {{2.0, 2.0, 1.0}, {2.1, 2.0, 1.1}, {2.0, 2.1, 90.0}});
    int calls = 0;
    RProgress progress([&](double, int, int, bool checkAbort) { return checkAbort && ++calls; });
    const int outer = progress.begin(REstimator::GriddingTask, 10);
    EXPECT_EQ(est.estimateGridRejectingOutliers(0.0, 10.0, 0.0, 10.0, 1.0, 1.0, &progress), 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(est.use[2], 1);
    progress.end(outer);
}

} // namespace estimatorqueries_test
