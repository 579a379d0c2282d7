// Stand-in until the density placement lands: evenly spaced nodes.
#include "gridnodes.h"

#include <cmath>

double adaptiveGridPositions(const double *, int, double min, double max, double scalePercent,
                             double *positions, double *scales, int nPositions)
{
    const double s = std::fabs(max - min) * scalePercent * 0.01;
    for (int k = 0; k < nPositions; ++k) {
        positions[k] = min + (max - min) * k / (nPositions - 1);
        scales[k] = s;
    }
    return s;
}

float stretchedCoordinate(double x, int n, const double *nodes, const float *stretchedNodes,
                          const double *nodeScales, double referenceScale)
{
    if (n < 2)
        return float(x);
    const bool ascending = nodes[n - 1] > nodes[0];
    const int lo = ascending ? 0 : n - 1;
    const int hi = ascending ? n - 1 : 0;
    if (x < nodes[lo])
        return float(stretchedNodes[lo] + (x - nodes[lo]) * referenceScale / nodeScales[lo]);
    if (x >= nodes[hi])
        return float(stretchedNodes[hi] + (x - nodes[hi]) * referenceScale / nodeScales[hi]);
    for (int k = 1; k < n; ++k) {
        const int a = ascending ? k - 1 : n - k;
        const int b = ascending ? k : n - k - 1;
        if (x < nodes[b] || k == n - 1)
            return float(stretchedNodes[a] + float(stretchedNodes[b] - stretchedNodes[a]) *
                                                  (x - nodes[a]) / (nodes[b] - nodes[a]));
    }
    return float(x);
}
