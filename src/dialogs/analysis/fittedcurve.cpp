/*
 * Selects the points in or near the visible range and turns them into a straight line or a curve
 * on nodes. visibleCurvePoints() fills two lists that match by index, and fitCurve() relies on
 * that pairing because it takes the point count from the first list alone. The line is described
 * by its two ends, while the other types first get node positions and then a value at each node.
 */
#include "fittedcurve.h"

#include "gridnodes.h"
#include "interpolation.h"

namespace {

constexpr double Missing = -1e10;
constexpr double Widening = 0.025;

} // namespace

void visibleCurvePoints(int n, const double *independent, const double *dependent, double loI,
                        double hiI, double loD, double hiD, std::vector<double> *usedI,
                        std::vector<double> *usedD)
{
    usedI->clear();
    usedD->clear();
    const double spanI = hiI - loI, spanD = hiD - loD;
    // The negated test also rejects a NaN span, and it guards the divisions below. The lists are
    // already cleared, so the caller gets no points.
    if (!(spanI > 0.0) || !(spanD > 0.0))
        return;
    usedI->reserve(n);
    usedD->reserve(n);
    for (int i = 0; i < n; ++i) {
        const double u = (independent[i] - loI) / spanI;
        const double v = (dependent[i] - loD) / spanD;
        // With a range of 0 to 200, values between -5 and 205 pass. A NaN fails the comparisons
        // and drops its point.
        if (u > -Widening && u < 1.0 + Widening && v > -Widening && v < 1.0 + Widening) {
            usedI->push_back(independent[i]);
            usedD->push_back(dependent[i]);
        }
    }
}

FittedCurve fitCurve(int type, const std::vector<double> &usedI, const std::vector<double> &usedD,
                     double loI, double hiI, int nodes, int scalePermille)
{
    FittedCurve curve;
    const int m = static_cast<int>(usedI.size());
    if (type == FittedCurve::LeastSquaresLine) {
        double xMean, yMean, varSlope, varIntercept, covariance, chi2;
        curve.count = leastSquaresLine(m, usedI.data(), usedD.data(), &xMean, &yMean,
                                       &curve.slope, &curve.intercept, &varSlope, &varIntercept,
                                       &covariance, &curve.correlation, &curve.rms, &chi2);
        // Two ends are enough for a line: slope 2 and intercept 1 over 0 to 10 give (0, 1) and
        // (10, 21).
        curve.x = {loI, hiI};
        curve.y = {curve.slope * loI + curve.intercept, curve.slope * hiI + curve.intercept};
        return curve;
    }
    // A single node would make the even spacing below divide by zero; the curve returned here is
    // empty.
    if (nodes < 2 || !(hiI > loI))
        return curve;
    curve.x.assign(nodes, Missing);
    curve.y.assign(nodes, Missing);
    curve.lengths.assign(nodes, 0.0);
    // An alias, so widths written through it land in the returned curve.
    std::vector<double> &widths = curve.lengths;
    // A scale of 50 permille becomes 5 percent; the piece-wise linear type ignores the scale and
    // uses 10.
    const double percent = type == FittedCurve::MovingAverage ? scalePermille * 0.1 : 10.0;
    if (m < 1) {
        // Without points the nodes are spread evenly and keep no value.
        for (int i = 0; i < nodes; ++i)
            curve.x[i] = loI + (hiI - loI) * i / (nodes - 1);
        return curve;
    }
    // Has to precede both branches, which work on the node positions set here.
    adaptiveGridPositions(usedI.data(), m, loI, hiI, percent, curve.x.data(), widths.data(), nodes);
    if (type == FittedCurve::PiecewiseLinear) {
        std::vector<double> quality(nodes);
        double xMin, xMax;
        int first, last;
        interpolateProfile(m, usedI.data(), usedD.data(), Missing, nodes, curve.x.data(),
                           curve.y.data(), quality.data(), &xMin, &xMax, &first, &last);
    } else {
        movingAverage(m, usedI.data(), usedD.data(), Missing, nodes, curve.x.data(),
                      curve.y.data(), widths.data());
    }
    return curve;
}
