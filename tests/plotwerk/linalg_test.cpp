/*
 * Checks the matrix routines and the spline functions in two ways: on small cases solved by hand,
 * and against numpy and scipy run in a Python process. The Python scripts print one matrix, vector
 * or coordinate list per line, and numbers() turns each line into doubles for the comparison.
 * Where the Python module is not available the reference test is skipped, so only the hand-worked
 * cases run then.
 */
#include "plotwerk.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <vector>

namespace linalg_test {

namespace {

std::vector<double> numbers(const QByteArray &line)
{
    std::vector<double> v;
    // Repeated spaces leave empty pieces, which are dropped. Text that is no number becomes 0 and
    // shows up only as a wrong value later.
    for (const QByteArray &f : line.trimmed().split(' '))
        if (!f.isEmpty())
            v.push_back(f.toDouble());
    return v;
}

} // namespace

TEST(PlotwerkLinearAlgebra, WorkedCases)
{
    double a[4] = {4, 2, 2, 3}, diag[2];
    // The factor of {4, 2, 2, 3} has 2 and sqrt(3 - 1 * 1) on its diagonal, kept in diag, and 2 /
    // 2 = 1 below it, kept in a[2].
    ASSERT_EQ(LACholeskyDcmp(2, a, diag), 1);
    EXPECT_DOUBLE_EQ(diag[0], 2);
    EXPECT_DOUBLE_EQ(diag[1], std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(a[2], 1);
    LAInvertCholDcmp(2, a, diag);
    // The determinant is 4 * 3 - 2 * 2 = 8, so the inverse is {3, -2, -2, 4} / 8. Both
    // off-diagonal places are checked, so the whole matrix must be filled in.
    const double inverse[4] = {0.375, -0.25, -0.25, 0.5};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(a[i], inverse[i], 1e-15) << i;
    // The second pivot would be 1 - 2 * 2 = -3, which has no real square root.
    double notPositive[4] = {1, 2, 2, 1};
    EXPECT_EQ(LACholeskyDcmp(2, notPositive, diag), 0);
    double zeroRow[4] = {1, 2, 0, 0};
    int indx[2];
    double d;
    EXPECT_EQ(LALUDcmp(2, zeroRow, indx, &d), 0);
    // The zero in the first pivot place forces a row exchange: indx[0] names row 1 and the sign d
    // turns to -1.
    double swap[4] = {0, 1, 1, 0};
    ASSERT_EQ(LALUDcmp(2, swap, indx, &d), 1);
    EXPECT_EQ(d, -1);
    EXPECT_EQ(indx[0], 1);
}

// Reference: numpy.linalg (inv, solve, cholesky) and matrix products on
// random matrices made by numpy itself.
TEST(PlotwerkLinearAlgebra, AgreesWithNumpy)
{
    if (!testsupport::pythonHas({QStringLiteral("numpy")}))
        GTEST_SKIP() << "no numpy";
    bool ok = false;
    const QByteArray out = testsupport::runPython(QStringLiteral(
        "import numpy as np\n"
        "r = np.random.default_rng(41)\n"
        "n = 7\n"
        "g = r.normal(size=(n, n)); s = g @ g.T + n * np.eye(n)\n"
        "a = r.normal(size=(n, n)); b = r.normal(size=n); m = r.normal(size=(n, 3))\n"
        "p = lambda v: print(' '.join('%.17g' % x for x in np.ravel(v)))\n"
        "p(s); p(np.linalg.inv(s)); p(np.linalg.cholesky(s))\n"
        "p(a); p(b); p(np.linalg.solve(a, b)); p(m); p(a @ m); p(a @ b)\n"), &ok);
    ASSERT_TRUE(ok);
    const QList<QByteArray> lines = out.trimmed().split('\n');
    // The nine lines are read by position below, so their order must match the order of the p()
    // calls in the script.
    ASSERT_EQ(lines.size(), 9);
    const int n = 7;
    std::vector<double> s = numbers(lines[0]), inv = numbers(lines[1]), chol = numbers(lines[2]);
    std::vector<double> a = numbers(lines[3]), b = numbers(lines[4]), x = numbers(lines[5]);
    std::vector<double> m = numbers(lines[6]), am = numbers(lines[7]), ab = numbers(lines[8]);

    // The factorisation overwrites its input, so it works on a copy. The inversion then needs f
    // and diag from the same call.
    std::vector<double> f = s, diag(n);
    ASSERT_EQ(LACholeskyDcmp(n, f.data(), diag.data()), 1);
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(diag[i], chol[i * n + i], 1e-12);
        // Only the part below the diagonal is compared, as the diagonal is returned apart.
        for (int j = 0; j < i; ++j)
            EXPECT_NEAR(f[i * n + j], chol[i * n + j], 1e-12);
    }
    LAInvertCholDcmp(n, f.data(), diag.data());
    for (int i = 0; i < n * n; ++i)
        EXPECT_NEAR(f[i], inv[i], 1e-12) << i;

    std::vector<float> ff(s.begin(), s.end()), fdiag(n);
    ASSERT_EQ(LACholeskyDcmpF(n, ff.data(), fdiag.data()), 1);
    LAInvertCholDcmpF(n, ff.data(), fdiag.data());
    for (int i = 0; i < n * n; ++i)
        EXPECT_NEAR(ff[i], inv[i], 1e-5) << i;

    // indx carries the row exchanges from LALUDcmp to LALUSolve, and sol enters as the right-hand
    // side and leaves as the solution.
    std::vector<double> lu = a, sol = b;
    std::vector<int> indx(n);
    double d;
    ASSERT_EQ(LALUDcmp(n, lu.data(), indx.data(), &d), 1);
    LALUSolve(n, lu.data(), indx.data(), sol.data());
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(sol[i], x[i], 1e-11) << i;
    std::vector<float> luf(a.begin(), a.end()), solf(b.begin(), b.end());
    float df;
    ASSERT_EQ(LALUDcmpF(n, luf.data(), indx.data(), &df), 1);
    LALUSolveF(n, luf.data(), indx.data(), solf.data());
    // The tolerance grows with the solution, from 1e-4 near 0 to 4e-4 at 3.
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(solf[i], x[i], 1e-4 * (1 + std::fabs(x[i]))) << i;

    std::vector<double> c(n * 3), y(n);
    LAMMMultiply(n, n, a.data(), 3, m.data(), c.data());
    LAMVMultiply(n, n, a.data(), b.data(), y.data());
    for (int i = 0; i < n * 3; ++i)
        EXPECT_NEAR(c[i], am[i], 1e-12);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(y[i], ab[i], 1e-12);
}

TEST(PlotwerkSplines, SpansAndBasis)
{
    const float knots[9] = {0, 0, 0, 0, 0.5f, 1, 1, 1, 1}; // 5 control points, degree 3
    // The end of the range belongs to the last span that is not empty, 4, while an inner knot such
    // as 0.5 belongs to the span it starts. The argument 4 is the last control point's index.
    EXPECT_EQ(NURBSFindSpan(1.0f, knots, 4, 3), 4);
    EXPECT_EQ(NURBSFindSpan(0.0f, knots, 4, 3), 3);
    EXPECT_EQ(NURBSFindSpan(0.25f, knots, 4, 3), 3);
    EXPECT_EQ(NURBSFindSpan(0.5f, knots, 4, 3), 4);
    // Adding 0.05f builds up rounding, so the loop may miss 1.0 itself.
    for (float u = 0; u <= 1.0f; u += 0.05f) {
        float N[4];
        NURBSBasisFuns(u, knots, N, NURBSFindSpan(u, knots, 4, 3), 3);
        EXPECT_NEAR(N[0] + N[1] + N[2] + N[3], 1.0f, 1e-6) << u;
    }
    const float x[5] = {0, 1, 2, 3, 4}, y[5] = {1, 3, -1, 2, 5};
    float ox[2], oy[2];
    // With two points only the curve's ends are evaluated, and a clamped curve starts and ends on
    // its outer control points.
    NURBSCurveEvalXYPoints(x, y, 5, 3, ox, oy, 2);
    EXPECT_FLOAT_EQ(ox[0], 0);
    EXPECT_FLOAT_EQ(oy[0], 1);
    EXPECT_FLOAT_EQ(ox[1], 4);
    EXPECT_FLOAT_EQ(oy[1], 5);
}

// Reference: scipy.interpolate.BSpline with the same clamped uniform knots
// and unit weights (a non-rational curve).
TEST(PlotwerkSplines, CurvePointsAgreeWithScipyBSpline)
{
    if (!testsupport::pythonHas({QStringLiteral("scipy")}))
        GTEST_SKIP() << "no scipy";
    const int n = 9, p = 3, count = 41;
    // The script repeats these control points, the degree and the 41 parameters, so a change here
    // must be made there too.
    const float cx[n] = {0, 1, 2.5f, 3, 4, 6, 7, 7.5f, 9}, cy[n] = {0, 2, -1, 3, 0.5f, 2, -2, 1, 0};
    bool ok = false;
    const QByteArray out = testsupport::runPython(QStringLiteral(
        "import numpy as np\n"
        "from scipy.interpolate import BSpline\n"
        "n, p = 9, 3\n"
        "cx = np.array([0, 1, 2.5, 3, 4, 6, 7, 7.5, 9.0]); cy = np.array([0, 2, -1, 3, 0.5, 2, -2, 1, 0.0])\n"
        "t = np.concatenate([np.zeros(p + 1), np.arange(1, n - p) / (n - p), np.ones(p + 1)])\n"
        "u = np.linspace(0, 1, 41)\n"
        "print(' '.join('%.9g' % v for v in BSpline(t, cx, p)(u)))\n"
        "print(' '.join('%.9g' % v for v in BSpline(t, cy, p)(u)))\n"), &ok);
    ASSERT_TRUE(ok);
    const QList<QByteArray> lines = out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    const std::vector<double> rx = numbers(lines[0]), ry = numbers(lines[1]);
    float ox[count], oy[count];
    NURBSCurveEvalXYPoints(cx, cy, n, p, ox, oy, count);
    for (int k = 0; k < count; ++k) {
        EXPECT_NEAR(ox[k], rx[k], 1e-5) << k;
        EXPECT_NEAR(oy[k], ry[k], 1e-5) << k;
    }
}

} // namespace linalg_test
