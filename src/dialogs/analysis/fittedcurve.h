#ifndef FITTEDCURVE_H
#define FITTEDCURVE_H

#include <vector>

// A curve through the visible points of a data window, in the (independent,
// dependent) order of its orientation: a least-squares line, a piece-wise
// linear least-squares curve or a moving average on adaptive nodes.
struct FittedCurve
{
    enum Type { LeastSquaresLine = 0, PiecewiseLinear = 1, MovingAverage = 2 };

    // The nodes; the dependent value is -1e10 where a node has none.
    std::vector<double> x, y;
    // The averaging length of each node (types 1 and 2).
    std::vector<double> lengths;
    // The line's slope, intercept, rms of the residuals, correlation and
    // the number of points it used (all 0 when it could not be fitted).
    double slope = 0.0, intercept = 0.0, rms = 0.0, correlation = 0.0;
    int count = 0;
};

// The points whose both values lie strictly inside their ranges widened by
// 2.5 % on each side, in their order.
void visibleCurvePoints(int n, const double *independent, const double *dependent, double loI,
                        double hiI, double loD, double hiD, std::vector<double> *usedI,
                        std::vector<double> *usedD);

// The curve of the type through the used points over [loI, hiI]; nodes is
// the node count of types 1 and 2, scalePermille the averaging length of
// type 2 in permille of the range.
FittedCurve fitCurve(int type, const std::vector<double> &usedI, const std::vector<double> &usedD,
                     double loI, double hiI, int nodes, int scalePermille);

#endif
