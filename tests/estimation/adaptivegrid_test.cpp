// Nodes placed by data density and the weighted-average gridding on them,
// against a reference computed with numpy step by step: the
// bin counts of the normalised values, the cubic least-squares density
// (raised to 5 % of the largest count, its ratio held at 6), the nodes
// where its scaled integral reaches 0, 1, ..., N - 1, the scale lengths
// base * largest density / density at the node; then the stretched axes,
// the 40 x 40 buckets and the exp(-d) weights of the table at every node.
// The data crowd towards x = 0 and towards y = 5, so the scale lengths vary
// along both axes (from 1 to 2.6 in x, from 0.75 to 3.2 in y); an estimator
// that spaced its nodes evenly, used one scale length or stretched the
// wrong way would miss these numbers by far more than the tolerance.
//
// The reference: tests/data/estimation/adaptivegrid_reference.py (python3
// with numpy, run once; its numbers are below):
//   data: t = (k + 0.5) / 300, x = 10 t^3, y = 5 sqrt(0.98 frac(0.618... k) + 0.01),
//         value = sin(0.7 x) + 0.2 y, k = 0 .. 299
//   grid: x 0 .. 10 with 10 %, y 0 .. 5 with 15 %, 12 x 7 nodes, adaptive.

#include "gridnodes.h"
#include "restimator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace adaptivegrid_test {

namespace {

constexpr int DataCount = 300;
constexpr int Nx = 12;
constexpr int Ny = 7;

const double RefXNodes[] = {0.0, 0.5187315693911022, 1.1326579933421599, 1.8708276262429093, 2.7570178728260855, 3.7774280742854, 4.857874775937281, 5.916471010858042, 6.924258395681214, 7.89893193909336, 8.888207052559167, 10.0};
const double RefXScales[] = {1.0, 1.1718235345025445, 1.3993872696035996, 1.6891400566161274, 2.00398073279586, 2.2242126332413847, 2.2514245997246123, 2.1549006474470045, 2.0556969964156675, 2.025863053092425, 2.1325523259209636, 2.6240313974771046};
const double RefYNodes[] = {0.0, 1.5220999391424626, 2.476563413537092, 3.2293300092372808, 3.8762344966178492, 4.458854162393036, 5.0};
const double RefYScales[] = {3.218428233726269, 1.6023742216344594, 1.1830534016081522, 0.9849025459598071, 0.8701536145514321, 0.7974344285536772, 0.7500000000000001};
// Row j, column i: the estimate at node (x i, y j).
const double RefEstimates[Ny][Nx] = {
    {0.36393878528, 0.543811398244, 0.855239767171, 1.09501679601, 1.04204973825, 0.650261871147, 0.133924181787, -0.243718858276, -0.486248274341, -0.335040298207, 0.042995436834, 0.383080455054},
    {0.420765155077, 0.620086526134, 0.945287083058, 1.182622817, 1.13613569799, 0.747011755044, 0.18829514455, -0.254398959181, -0.447020119921, -0.26922568346, 0.180584358109, 0.54031868487},
    {0.586261429321, 0.770572211502, 1.08321243478, 1.31769336947, 1.27629007759, 0.903244703767, 0.347633777696, -0.112858885536, -0.286682878607, -0.109501816716, 0.324922790776, 0.666727849296},
    {0.740028617898, 0.919312408455, 1.2238826458, 1.46028624988, 1.42059784011, 1.0491628649, 0.503460402222, 0.0393296675617, -0.143271687722, 0.0425173326374, 0.442122163887, 0.724335620453},
    {0.867307835643, 1.04866974313, 1.35512818307, 1.58899505321, 1.54924647288, 1.1774635606, 0.630021832008, 0.163439289967, -0.00795428856078, 0.168565983722, 0.60456006422, 0.941748563021},
    {0.975344744265, 1.15623525603, 1.46511953769, 1.70272378064, 1.66350113905, 1.28965718125, 0.733459346421, 0.262190856112, 0.0850155219559, 0.285038178169, 0.723660315557, 1.17595262903},
    {1.04691382406, 1.2238705039, 1.53454540621, 1.74479402499, 1.72394337467, 1.36295528846, 0.799278395738, 0.309621015257, 0.182460711571, 0.371488578343, 0.817886715469, 1.10478002198}};

void fillData(REstimator &est)
{
    ASSERT_TRUE(est.allocateData(DataCount, "x", "y", "f", false, false, false, false));
    for (int k = 0; k < DataCount; ++k) {
        const double t = (k + 0.5) / DataCount;
        est.x[k] = 10.0 * (t * t * t);
        est.y[k] = 5.0 * std::sqrt(std::fmod(k * 0.6180339887498949, 1.0) * 0.98 + 0.01);
        est.value[k] = std::sin(0.7 * est.x[k]) + 0.2 * est.y[k];
        est.use[k] = 1;
    }
    est.count = DataCount;
}

void expectClose(const double *got, const double *want, int n, double tolerance, const char *what)
{
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(got[i], want[i], tolerance * std::max(1.0, std::fabs(want[i]))) << what << " " << i;
}

// The root search may stop where the integral is within 1e-8 of its
// target, so a node may lie some 1e-8 off the exact root; the reference
// polishes its roots to rounding.
constexpr double NodeTolerance = 1e-7;

TEST(AdaptiveGrid, NodesAndScaleLengthsFollowTheDataDensity)
{
    REstimator est;
    fillData(est);
    ASSERT_GT(est.setupGrid(0.0, 10.0, 10.0, 0.0, 5.0, 15.0, Nx, Ny, true), 0);
    ASSERT_EQ(est.nx, Nx);
    ASSERT_EQ(est.ny, Ny);
    expectClose(est.xNodes.get(), RefXNodes, Nx, NodeTolerance, "x node");
    expectClose(est.xScales.get(), RefXScales, Nx, NodeTolerance, "x scale");
    expectClose(est.yNodes.get(), RefYNodes, Ny, NodeTolerance, "y node");
    expectClose(est.yScales.get(), RefYScales, Ny, NodeTolerance, "y scale");
    EXPECT_NEAR(est.xScaleMax, RefXScales[Nx - 1], NodeTolerance);
    EXPECT_NEAR(est.yScaleMax, RefYScales[0], NodeTolerance);

    // The placement alone, as the curve fits of the statistics use it.
    double x[DataCount];
    for (int k = 0; k < DataCount; ++k)
        x[k] = est.x[k];
    double positions[Nx], scales[Nx];
    EXPECT_NEAR(adaptiveGridPositions(x, DataCount, 0.0, 10.0, 10.0, positions, scales, Nx),
                RefXScales[Nx - 1], NodeTolerance);
    expectClose(positions, RefXNodes, Nx, NodeTolerance, "position");
    expectClose(scales, RefXScales, Nx, NodeTolerance, "scale");
}

TEST(AdaptiveGrid, WeightedGriddingOnVaryingScaleLengths)
{
    REstimator est;
    fillData(est);
    ASSERT_GT(est.setupGrid(0.0, 10.0, 10.0, 0.0, 5.0, 15.0, Nx, Ny, true), 0);
    ASSERT_GT(est.estimateGrid(REstimator::WeightedGridding, 1.0, 1.0, nullptr), 0);
    for (int j = 0; j < Ny; ++j) {
        for (int i = 0; i < Nx; ++i)
            EXPECT_NEAR(est.estimate[size_t(j) * Nx + i], RefEstimates[j][i], 1e-7) << "node " << i << ", " << j;
    }
}

} // namespace

} // namespace adaptivegrid_test
