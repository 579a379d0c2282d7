/*
 * Turns control points into curve samples: NURBSCurveEvalXYPoints builds knots and unit weights
 * once, then NURBSCurveEvalPoint locates the knot span of each parameter and blends degree + 1
 * points. NURBSBasisFuns supplies the blending values and relies on its caller for a span that
 * matches u. No state outlives a call.
 */
#include "bspline.h"

#include <cstddef>
#include <vector>

namespace {

// Size of the work arrays of the recurrence; bounds the degree.
constexpr int MaxOrder = 10;

} // namespace

void NURBSBasisFuns(double u, const double *U, double *N, int span, int degree)
{
    if (degree < 0 || degree >= MaxOrder)
        return;
    double left[MaxOrder];
    double right[MaxOrder];
    N[0] = 1.0;
    for (int j = 1; j <= degree; ++j) {
        left[j] = u - U[span + 1 - j];
        right[j] = U[span + j] - u;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            // The divisor equals the knot difference U[span + r + 1] - U[span + 1 - j + r], which
            // is above zero as long as the span itself is not empty.
            const double temp = N[r] / (right[r + 1] + left[j - r]);
            N[r] = saved + right[r + 1] * temp;
            // Carries the other share of the old N[r], overwritten just above, into the next
            // entry.
            saved = left[j - r] * temp;
        }
        N[j] = saved;
    }
}

void NURBSCurveEvalPoint(double *cx, double *cy, double u, const double *U, const double *px,
                         const double *py, const double *W, int n, int degree)
{
    if (degree < 0 || degree >= MaxOrder)
        return;
    int span;
    // A parameter at (or, by rounding, beyond) either end belongs to the end
    // span; the bisection below would not end for it.
    if (u >= U[n + 1]) {
        span = n;
    } else if (u < U[degree]) {
        span = degree;
    } else {
        int low = degree;
        int high = n + 1;
        int mid = (low + high) / 2;
        // The search keeps U[low] <= u < U[high], so it closes on a span that is not empty.
        while (u < U[mid] || u >= U[mid + 1]) {
            if (u >= U[mid])
                low = mid;
            else
                high = mid;
            mid = (low + high) / 2;
        }
        span = mid;
    }

    double N[MaxOrder];
    NURBSBasisFuns(u, U, N, span, degree);
    double sx = 0.0, sy = 0.0, sw = 0.0;
    for (int j = 0; j <= degree; ++j) {
        // Degree 3 in span 5 blends control points 2 to 5.
        const int i = span - degree + j;
        const double w = N[j] * W[i];
        sx += w * px[i];
        sy += w * py[i];
        sw += w;
    }
    *cx = sx / sw;
    *cy = sy / sw;
}

void NURBSCurveEvalXYPoints(double *outX, double *outY, int count, const double *px,
                            const double *py, int nPts, int degree)
{
    if (degree < 0 || degree >= MaxOrder || nPts <= degree || count < 2)
        return;
    std::vector<double> U(static_cast<size_t>(nPts + degree + 1));
    for (int i = 0; i <= degree; ++i)
        U[i] = 0.0;
    // Five points of degree 3 give a step of 0.5 and the knots 0 0 0 0 0.5 1 1 1 1.
    const double knotStep = 1.0 / (nPts - degree);
    double knot = 0.0;
    for (int i = degree + 1; i < nPts; ++i) {
        knot += knotStep;
        U[i] = knot;
    }
    for (int i = nPts; i <= nPts + degree; ++i)
        U[i] = 1.0;
    const std::vector<double> W(static_cast<size_t>(nPts), 1.0);

    const double step = 1.0 / (count - 1);
    for (int k = 0; k < count; ++k)
        NURBSCurveEvalPoint(&outX[k], &outY[k], k * step, U.data(), px, py, W.data(), nPts - 1,
                            degree);
}
