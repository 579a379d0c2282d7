// Grid nodes placed by data density and the stretched axis they define.
#include "gridnodes.h"

#include "linearalgebra.h"
#include "missingvalues.h"
#include "statistics.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Node u of the scaled integral I(u) = k, for I increasing from u0 on. Newton
// finds it in a few steps; where it does not end inside [u0, 1] bisection
// takes over, so a node never leaves the axis or falls behind its
// predecessor.
double integralRoot(const double *integral, double k, double u0)
{
    double c[5];
    std::copy(integral, integral + 5, c);
    c[0] -= k;
    const double u = polynomialRoot(4, c, u0);
    if (u != HUX::MissingValue && u >= u0 && u <= 1.0)
        return u;
    double lo = u0, hi = 1.0;
    for (int step = 0; step < 200 && hi - lo > 1e-15; ++step) {
        const double mid = 0.5 * (lo + hi);
        const double f = polynomialValue(4, c, mid);
        if (std::fabs(f) <= 1e-8)
            return mid;
        (f < 0.0 ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

} // namespace

double adaptiveGridPositions(const double *values, int n, double min, double max,
                             double scalePercent, double *positions, double *scales,
                             int nPositions)
{
    if (nPositions < 2)
        return 0.0;
    const int bins = 10;
    const double span = max - min;
    if (!(span != 0.0) || !std::isfinite(span)) {
        // A range without extent has one place for every node and no scale
        // to spread them by; the values are not divided by the empty span.
        for (int k = 0; k < nPositions; ++k) {
            positions[k] = min;
            scales[k] = 0.0;
        }
        return 0.0;
    }
    std::vector<double> u(static_cast<size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i)
        u[static_cast<size_t>(i)] = (values[i] - min) / span;
    double centres[bins], counts[bins];
    int first = -1, last = -1;
    histogramCounts(u.data(), n, 0.0, 1.0, bins, centres, counts, &first, &last);

    // A cubic needs four bins to rest on; with fewer the normal equations are
    // singular and only rounding would decide whether the fit "succeeds".
    double p[4] = {1.0, 0.0, 0.0, 0.0};
    if (first >= 0 && last - first + 1 >= 4) {
        double fit[4];
        if (polynomialFit(3, fit, last - first + 1, centres + first, counts + first, nullptr))
            std::copy(fit, fit + 4, p);
    }

    const double largestCount = *std::max_element(counts, counts + bins);
    double pmin = 0.0, pmax = 0.0;
    for (int j = 0; j <= 12; ++j) {
        const double v = polynomialValue(3, p, (j - 1) * 0.1);
        pmin = j == 0 ? v : std::min(pmin, v);
        pmax = j == 0 ? v : std::max(pmax, v);
    }
    const double floor = 0.05 * largestCount;
    if (pmin < floor) {
        p[0] += floor - pmin;
        pmax += floor - pmin;
        pmin = floor;
    }
    if (pmax / pmin > 6.0) {
        const double f = 5.0 * pmin / (pmax - pmin);
        p[0] = (1.0 - f) * pmin + f * p[0];
        for (int j = 1; j < 4; ++j)
            p[j] *= f;
    }

    double integral[5] = {0.0, p[0], p[1] / 2.0, p[2] / 3.0, p[3] / 4.0};
    const double total = polynomialValue(4, integral, 1.0);
    if (!(total > 0.0) || !std::isfinite(total)) {
        // Only a density that is nowhere positive gets here; even spacing
        // is then the one placement that makes sense.
        std::fill(p, p + 4, 0.0);
        p[0] = 1.0;
        std::fill(integral, integral + 5, 0.0);
        integral[1] = nPositions - 1;
    } else {
        for (double &c : integral)
            c *= (nPositions - 1) / total;
    }

    std::vector<double> node(static_cast<size_t>(nPositions));
    node[0] = 0.0;
    node[static_cast<size_t>(nPositions - 1)] = 1.0;
    for (int k = 1; k < nPositions - 1; ++k)
        node[static_cast<size_t>(k)] = integralRoot(integral, k, node[static_cast<size_t>(k - 1)]);

    std::vector<double> density(static_cast<size_t>(nPositions));
    double peak = 0.0;
    for (int k = 0; k < nPositions; ++k) {
        density[static_cast<size_t>(k)] = polynomialValue(3, p, node[static_cast<size_t>(k)]);
        peak = std::max(peak, density[static_cast<size_t>(k)]);
    }
    const double base = std::fabs(span) * scalePercent * 0.01 * peak;
    double largest = 0.0;
    for (int k = 0; k < nPositions; ++k) {
        scales[k] = base / density[static_cast<size_t>(k)];
        positions[k] = min + span * node[static_cast<size_t>(k)];
        largest = std::max(largest, scales[k]);
    }
    return largest;
}

float stretchedCoordinate(double x, int n, const double *nodes, const float *stretchedNodes,
                          const double *nodeScales, double referenceScale)
{
    if (n < 1)
        return 0.0f;
    auto extrapolate = [&](int k) {
        return static_cast<float>(stretchedNodes[k]
                                  + (x - nodes[k]) * referenceScale / nodeScales[k]);
    };
    auto between = [&](int k0, int k1) {
        const float ds = stretchedNodes[k1] - stretchedNodes[k0];
        return static_cast<float>(stretchedNodes[k0]
                                  + ds * (x - nodes[k0]) / (nodes[k1] - nodes[k0]));
    };
    if (nodes[n - 1] > nodes[0]) {
        if (x < nodes[0])
            return extrapolate(0);
        if (x >= nodes[n - 1])
            return extrapolate(n - 1);
        int k = 1;
        while (nodes[k] <= x)
            ++k;
        return between(k - 1, k);
    }
    if (x < nodes[n - 1])
        return extrapolate(n - 1);
    if (x >= nodes[0])
        return extrapolate(0);
    int k = n - 2;
    while (x >= nodes[k])
        --k;
    return between(k, k + 1);
}
