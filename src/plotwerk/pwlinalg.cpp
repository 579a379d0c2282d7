// Dense linear algebra on row-major arrays (Cholesky and LU after Numerical
// Recipes) and B-spline curves (FindSpan, BasisFuns and CurvePoint after The
// NURBS Book).

#include "pwinternal.h"

#include <cmath>
#include <vector>

namespace {

// Factors a symmetric positive definite matrix as L L^T in place. Only the diagonal and upper
// triangle of a are read as input and they survive; L goes into the strict lower triangle and its
// diagonal into diag. For rows (4, 2) and (2, 5), diag becomes (2, 2) and the entry below the
// diagonal 2 / 2 = 1.
template <typename T>
int choleskyDcmp(int n, T *a, T *diag)
{
    for (int i = 0; i < n; ++i) {
        for (int j = i; j < n; ++j) {
            double s = a[i * n + j];
            for (int k = i - 1; k >= 0; --k)
                s -= double(a[i * n + k]) * a[j * n + k];
            if (i == j) {
                // A pivot that is not positive means the matrix is not positive definite; a and
                // diag are then left partly written.
                if (s <= 0.0)
                    return 0;
                diag[i] = T(std::sqrt(s));
            } else {
                a[j * n + i] = T(s / diag[i]);
            }
        }
    }
    return 1;
}

// The inverse of L L^T from the factor: first L^-1 in the lower triangle,
// then (L^-1)^T L^-1 row by row from the last up, mirrored at the end.
template <typename T>
void invertCholDcmp(int n, T *a, T *diag)
{
    // The reciprocals stay in diag on return, and L itself is lost. Continuing with diag (2, 2)
    // and 1 below it, M has 0.5 on its diagonal and -0.25 below, and a ends as rows (0.3125,
    // -0.125) and (-0.125, 0.25).
    for (int i = 0; i < n; ++i)
        diag[i] = T(1.0 / diag[i]);
    // M = L^-1 goes into the strict lower triangle, its diagonal into diag.
    auto m = [&](int row, int col) { return row == col ? double(diag[col]) : double(a[row * n + col]); };
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            double s = 0.0;
            // Column i of M is filled downwards, so m(k, i) is already final here, while row j
            // still holds L from column i on.
            for (int k = i; k < j; ++k)
                s -= double(a[j * n + k]) * m(k, i);
            a[j * n + i] = T(s * diag[j]);
        }
    }
    // The inverse is M^T M; its upper triangle is written from the last row
    // up, which reads only the lower triangle and diag, then mirrored.
    for (int i = n - 1; i >= 0; --i) {
        for (int j = i; j < n; ++j) {
            double s = 0.0;
            for (int k = j; k < n; ++k)
                s += m(k, i) * m(k, j);
            a[i * n + j] = T(s);
        }
    }
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            a[j * n + i] = a[i * n + j];
}

// Crout's LU decomposition with scaled partial pivoting, in place: U on and above the diagonal, L
// below it with an implied unit diagonal. d ends as +1 or -1 for an even or odd number of row
// swaps, so d times the diagonal of U gives the determinant. Rows (1, 2) and (4, 6) become (4, 6)
// and (0.25, 0.5) with d = -1: the determinant is -2.
template <typename T>
int luDcmp(int n, T *a, int *indx, T *d)
{
    std::vector<double> scale(size_t(std::max(n, 0)));
    *d = 1;
    for (int i = 0; i < n; ++i) {
        double big = 0.0;
        for (int j = 0; j < n; ++j)
            big = std::max(big, double(std::fabs(a[i * n + j])));
        // A row of zeros has no scale and makes the matrix singular; a is still unchanged at this
        // point.
        if (big == 0.0)
            return 0;
        scale[i] = 1.0 / big;
    }
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < j; ++i) {
            double sum = a[i * n + j];
            for (int k = 0; k < i; ++k)
                sum -= double(a[i * n + k]) * a[k * n + j];
            a[i * n + j] = T(sum);
        }
        double big = 0.0;
        int imax = j;
        for (int i = j; i < n; ++i) {
            double sum = a[i * n + j];
            for (int k = 0; k < j; ++k)
                sum -= double(a[i * n + k]) * a[k * n + j];
            a[i * n + j] = T(sum);
            // Candidates are compared relative to their row's largest original element, so
            // multiplying a whole row by a constant does not win it the pivot.
            const double dum = scale[i] * std::fabs(sum);
            if (dum >= big) {
                big = dum;
                imax = i;
            }
        }
        if (j != imax) {
            for (int k = 0; k < n; ++k)
                std::swap(a[imax * n + k], a[j * n + k]);
            *d = -*d;
            // Row j is finished, so only the row that moved down needs its scale kept.
            scale[imax] = scale[j];
        }
        indx[j] = imax;
        // A zero pivot is replaced by a tiny one to keep the divisions defined, so a result of 1
        // does not prove the matrix regular.
        if (a[j * n + j] == T(0))
            a[j * n + j] = T(1.0e-20);
        if (j != n - 1) {
            const double dum = 1.0 / a[j * n + j];
            for (int i = j + 1; i < n; ++i)
                a[i * n + j] = T(a[i * n + j] * dum);
        }
    }
    return 1;
}

// Solves for one right-hand side with the output of luDcmp, overwriting b with the solution; a and
// indx are unchanged and serve further calls. With the factors (4, 6), (0.25, 0.5) and indx (1,
// 1), b = (5, 16) becomes (16, 1) going forward and (1, 2) going back.
template <typename T>
void luSolve(int n, const T *a, const int *indx, T *b)
{
    int ii = -1;
    for (int i = 0; i < n; ++i) {
        const int ip = indx[i];
        double sum = b[ip];
        // The row swaps are replayed one at a time, in the order the factorisation made them.
        b[ip] = b[i];
        if (ii >= 0) {
            for (int j = ii; j < i; ++j)
                sum -= double(a[i * n + j]) * b[j];
        } else if (sum != 0.0) {
            // ii marks the first nonzero element of b; the sums before it would only add zeros.
            ii = i;
        }
        b[i] = T(sum);
    }
    for (int i = n - 1; i >= 0; --i) {
        double sum = b[i];
        for (int j = i + 1; j < n; ++j)
            sum -= double(a[i * n + j]) * b[j];
        b[i] = T(sum / a[i * n + i]);
    }
}

// c must not overlap a or b, which are still read after its first elements are written.
template <typename T>
void mmMultiply(int rows, int cols, const T *a, int colsB, const T *b, T *c)
{
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < colsB; ++j) {
            double s = 0.0;
            for (int k = 0; k < cols; ++k)
                s += double(a[i * cols + k]) * b[k * colsB + j];
            c[i * colsB + j] = T(s);
        }
}

template <typename T>
void mvMultiply(int rows, int cols, const T *a, const T *x, T *y)
{
    for (int i = 0; i < rows; ++i) {
        double s = 0.0;
        for (int k = 0; k < cols; ++k)
            s += double(a[i * cols + k]) * x[k];
        y[i] = T(s);
    }
}

} // namespace

extern "C" {

// The double and float exports share one template each; sums are accumulated in double in both.
int LACholeskyDcmp(int n, double *a, double *diag) { return choleskyDcmp(n, a, diag); }
int LACholeskyDcmpF(int n, float *a, float *diag) { return choleskyDcmp(n, a, diag); }
void LAInvertCholDcmp(int n, double *a, double *diag) { invertCholDcmp(n, a, diag); }
void LAInvertCholDcmpF(int n, float *a, float *diag) { invertCholDcmp(n, a, diag); }
int LALUDcmp(int n, double *a, int *indx, double *d) { return luDcmp(n, a, indx, d); }
int LALUDcmpF(int n, float *a, int *indx, float *d) { return luDcmp(n, a, indx, d); }
void LALUSolve(int n, const double *lu, const int *indx, double *b) { luSolve(n, lu, indx, b); }
void LALUSolveF(int n, const float *lu, const int *indx, float *b) { luSolve(n, lu, indx, b); }
void LAMMMultiply(int r, int k, const double *a, int c, const double *b, double *out) { mmMultiply(r, k, a, c, b, out); }
void LAMMMultiplyF(int r, int k, const float *a, int c, const float *b, float *out) { mmMultiply(r, k, a, c, b, out); }
void LAMVMultiply(int r, int c, const double *a, const double *x, double *y) { mvMultiply(r, c, a, x, y); }
void LAMVMultiplyF(int r, int c, const float *a, const float *x, float *y) { mvMultiply(r, c, a, x, y); }

int NURBSFindSpan(float u, const float *knots, int n, int p)
{
    // The intervals are half open, so the end of the curve would match none and the search would
    // not finish.
    if (u >= knots[n + 1])
        return n;
    if (u <= knots[p])
        return p;
    int low = p, high = n + 1;
    int mid = (low + high) / 2;
    while (u < knots[mid] || u >= knots[mid + 1]) {
        if (u < knots[mid])
            high = mid;
        else
            low = mid;
        mid = (low + high) / 2;
    }
    return mid;
}

// Builds the nonzero basis functions degree by degree in N, where saved carries the term shared
// with the next function. For the knots above, u = 0.25 and span 2, N goes from (0.5, 0.5) to
// (0.25, 0.625, 0.125), which sums to 1.
void NURBSBasisFuns(float u, const float *knots, float *N, int span, int p)
{
    float left[11], right[11];
    p = std::min(p, 10);
    N[0] = 1.0f;
    for (int j = 1; j <= p; ++j) {
        left[j] = u - knots[span + 1 - j];
        right[j] = knots[span + j] - u;
        float saved = 0.0f;
        for (int r = 0; r < j; ++r) {
            const float t = N[r] / (right[r + 1] + left[j - r]);
            N[r] = saved + right[r + 1] * t;
            saved = left[j - r] * t;
        }
        N[j] = saved;
    }
}

void NURBSCurveEvalPoint(float u, float *point, const float *knots, const float *P, const float *w, int n, int p)
{
    const int s = NURBSFindSpan(u, knots, n, p);
    float N[11];
    NURBSBasisFuns(u, knots, N, s, p);
    double x = 0, y = 0, sw = 0;
    for (int j = 0; j <= p; ++j) {
        // Only the p + 1 control points ending at index s influence this span.
        const int i = s - p + j;
        const double f = double(N[j]) * w[i];
        x += f * P[2 * i];
        y += f * P[2 * i + 1];
        sw += f;
    }
    point[0] = float(x / sw);
    point[1] = float(y / sw);
}

void NURBSCurveEvalXYPoints(const float *x, const float *y, int n, int p, float *outX, float *outY, int count)
{
    if (count < 2 || n <= p)
        return;
    // n control points: knots 0..n+p, of which p+1 zeros and p+1 ones.
    std::vector<float> knots(size_t(n + p + 1)), weights(size_t(n), 1.0f), points(size_t(2 * n));
    for (int k = 0; k <= p; ++k) {
        knots[k] = 0.0f;
        knots[n + k] = 1.0f;
    }
    // Interior knots are evenly spaced: n = 4 and p = 2 give the single knot 0.5.
    for (int k = 1; k <= n - p - 1; ++k)
        knots[p + k] = float(k) / float(n - p);
    for (int i = 0; i < n; ++i) {
        points[2 * i] = x[i];
        points[2 * i + 1] = y[i];
    }
    const float step = 1.0f / float(count - 1);
    for (int k = 0; k < count; ++k) {
        float pt[2];
        // The cap stops rounding in k * step from passing the last knot.
        NURBSCurveEvalPoint(std::min(1.0f, k * step), pt, knots.data(), points.data(), weights.data(), n - 1, p);
        outX[k] = pt[0];
        outY[k] = pt[1];
    }
}

void NURBSCurveDraw(HDC hdc, PWFILE file, const float *x, const float *y, int n, int p, int mode)
{
    if (!UTwrk)
        return;
    // Ten samples per control point, capped so that the x values stay within the first half of
    // UTwrk and the y values start behind them.
    const int count = std::min(10 * n, int(PWPathPoints));
    NURBSCurveEvalXYPoints(x, y, n, p, UTwrk, UTwrk + PWPathPoints, count);
    DrawPoly(hdc, file, UTwrk, UTwrk + PWPathPoints, count, 0, mode);
}

} // extern "C"
