/*
 * Checks matrix factorisation and inversion, polynomial fitting, evaluation and root finding, and
 * a root search that runs in steps, using small cases solved by hand and numpy as a reference.
 * Matrices are flat arrays stored row by row, and polynomial coefficients run from the constant
 * term upwards, the reverse of numpy's order. The factorisation works in place and its two outputs
 * feed the inversion, so those calls must come in that order. The stepwise search never calls the
 * function itself: the caller evaluates it between steps and keeps the state object alive.
 */
#include "linearalgebra.h"

#include "missingvalues.h"
#include "platform.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <functional>
#include <vector>

namespace linearalgebra_test {

namespace {

// It plays two parts here: the polynomial fit skips pairs that contain it, and polynomialRoot
// returns it when it finds no root.
const double M = HUX::MissingValue;

using testsupport::pythonList;
using testsupport::runPythonNumbers;

TEST(Cholesky, TwoByTwoExamples)
{
    // The factor L has the rows (2, 0) and (1, 2). Its diagonal goes to p, and the part below the
    // diagonal goes into the lower triangle of a.
    double a[4] = {4, 2, 2, 5};
    double p[2];
    ASSERT_EQ(LACholeskyDcmp(2, a, p), 1);
    EXPECT_DOUBLE_EQ(p[0], 2);
    EXPECT_DOUBLE_EQ(p[1], 2);
    EXPECT_DOUBLE_EQ(a[2], 1); // L[1][0]
    // Needs the a and p left by a successful factorisation and replaces a with the full inverse,
    // both triangles. The determinant is 16, so the inverse is (5, -2; -2, 4) / 16.
    LAInvertCholDcmp(2, a, p);
    EXPECT_DOUBLE_EQ(a[0], 0.3125);
    EXPECT_DOUBLE_EQ(a[1], -0.125);
    EXPECT_DOUBLE_EQ(a[2], -0.125);
    EXPECT_DOUBLE_EQ(a[3], 0.25);

    double b[4] = {4, 2, 2, 3};
    ASSERT_EQ(LACholeskyDcmp(2, b, p), 1);
    EXPECT_DOUBLE_EQ(p[1], std::sqrt(2.0));
    LAInvertCholDcmp(2, b, p);
    EXPECT_DOUBLE_EQ(b[0], 0.375);
    EXPECT_DOUBLE_EQ(b[1], -0.25);
    EXPECT_DOUBLE_EQ(b[3], 0.5);

    // The second pivot would be 1 - 2² = -3, which has no real square root, so the factorisation
    // reports 0.
    double indefinite[4] = {1, 2, 2, 1};
    EXPECT_EQ(LACholeskyDcmp(2, indefinite, p), 0);
    // NaN fails every comparison, so a pivot test written as "not positive" catches it, while one
    // written as "less than or equal to zero" would let it pass.
    double nan[1] = {std::nan("")};
    EXPECT_EQ(LACholeskyDcmp(1, nan, p), 0);
    // An empty matrix counts as factorised, and the null pointers must not be read.
    EXPECT_EQ(LACholeskyDcmp(0, nullptr, nullptr), 1);
}

TEST(Cholesky, InverseAgreesWithNumpyAndReadsOnlyTheUpperTriangle)
{
    if (!testsupport::pythonHas({QStringLiteral("numpy")}))
        GTEST_SKIP() << "numpy is not available";
    const int n = 6;
    // A symmetric positive definite matrix: B^T B + n I from a fixed sequence.
    Platform::Random random(21);
    std::vector<double> B(n * n), A(n * n, 0.0);
    for (double &v : B)
        v = random.next() / 32767.0 - 0.5;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            for (int k = 0; k < n; ++k)
                A[i * n + j] += B[k * n + i] * B[k * n + j];
            // B^T B alone may be close to singular. Adding n to the diagonal lifts all eigenvalues
            // to at least 6, which keeps the pivots far from zero and makes a tolerance of 1e-13
            // reasonable.
            if (i == j)
                A[i * n + j] += n;
        }
    // The script prints the inverse first and the factor L after it, so L[i][j] is found at n * n
    // + i * n + j in ref.
    const QString script = QStringLiteral(
                               "import numpy as np\n"
                               "a = np.array(%1).reshape(%2, %2)\n"
                               "L = np.linalg.cholesky(a)\n"
                               "print(' '.join(repr(float(v)) for v in list(np.linalg.inv(a).ravel()) + list(L.ravel())))\n")
                               .arg(pythonList(A))
                               .arg(n);
    bool ok = false;
    const std::vector<double> ref = runPythonNumbers(script, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(ref.size(), static_cast<size_t>(2 * n * n));

    // The routines overwrite their matrix; A stays intact for the product check at the end.
    std::vector<double> work = A;
    // Garbage below the diagonal must not matter.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < i; ++j)
            work[i * n + j] = 1e6 * (i + j);
    std::vector<double> p(n);
    ASSERT_EQ(LACholeskyDcmp(n, work.data(), p.data()), 1);
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(p[i], ref[n * n + i * n + i], 1e-13);
        for (int j = 0; j < i; ++j)
            EXPECT_NEAR(work[i * n + j], ref[n * n + i * n + j], 1e-13) << i << "," << j;
    }
    // From here on the whole of work is compared, so the inversion must also have replaced the
    // factor in the lower triangle.
    LAInvertCholDcmp(n, work.data(), p.data());
    for (int i = 0; i < n * n; ++i)
        EXPECT_NEAR(work[i], ref[i], 1e-13) << i;
    // And it is the inverse.
    std::vector<double> column(n), product(n);
    // A times column c of the inverse must give column c of the identity matrix. This check does
    // not depend on numpy's inverse.
    for (int c = 0; c < n; ++c) {
        for (int r = 0; r < n; ++r)
            column[r] = work[r * n + c];
        LAMVMultiply(n, n, A.data(), column.data(), product.data());
        for (int r = 0; r < n; ++r)
            EXPECT_NEAR(product[r], r == c ? 1.0 : 0.0, 1e-13);
    }
}

TEST(LAMVMultiply, RectangularMatrix)
{
    // Row by row, the products are 1 - 3 and 4 - 6. x needs as many entries as the matrix has
    // columns, y as many as it has rows.
    const double a[6] = {1, 2, 3, 4, 5, 6}; // 2 x 3
    const double x[3] = {1, 0, -1};
    double y[2];
    LAMVMultiply(2, 3, a, x, y);
    EXPECT_EQ(y[0], -2);
    EXPECT_EQ(y[1], -2);
}

TEST(PolynomialFit, ExactLineIgnoringMissingPairs)
{
    // The third pair lacks its x and the last its y. What remains is (0, 1), (1, 3) and (2, 5),
    // which lie on 1 + 2x.
    const double x[] = {0, 1, M, 2, 7};
    const double y[] = {1, 3, 50, 5, M};
    double c[2] = {0, 0};
    ASSERT_EQ(polynomialFit(1, c, 5, x, y, nullptr), 1);
    EXPECT_NEAR(c[0], 1, 1e-12);
    EXPECT_NEAR(c[1], 2, 1e-12);
}

TEST(PolynomialFit, TooFewDistinctPointsLeavesCoefficients)
{
    const double x[] = {0, 1, 1};
    const double y[] = {1, 3, 3};
    // A parabola needs three distinct abscissae, and here there are two. The values 7, 8 and 9
    // must survive, so a caller's coefficients are not touched when the fit returns 0.
    double c[3] = {7, 8, 9};
    EXPECT_EQ(polynomialFit(2, c, 3, x, y, nullptr), 0);
    EXPECT_EQ(c[0], 7);
    EXPECT_EQ(c[1], 8);
    EXPECT_EQ(c[2], 9);
    EXPECT_EQ(polynomialFit(0, c, 0, x, y, nullptr), 0);
    EXPECT_EQ(polynomialFit(-1, c, 3, x, y, nullptr), 0);
}

TEST(PolynomialFit, SingularSystemsGiveNoCoefficients)
{
    // All x alike: the normal equations are singular, although rounding
    // leaves their last pivot a tiny positive number (a line of slope 16
    // came out of this before).
    const struct
    {
        // The last case differs from the others: its x take two values, 3.7 and 5.9, enough for a
        // line but one too few for degree 2.
        int degree;
        std::vector<double> x;
    } cases[] = {
        {1, {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1}},
        {1, {37.3, 37.3, 37.3, 37.3}},
        {2, {3.7, 3.7, 5.9, 5.9, 3.7, 5.9}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "degree " << c.degree << " x0 " << c.x[0]);
        // The y values differ even where x is the same, so the system stays singular without the
        // data being trivially constant.
        std::vector<double> y;
        for (size_t i = 0; i < c.x.size(); ++i)
            y.push_back(1.0 + 0.37 * double(i));
        double coeffs[3] = {7, 8, 9};
        EXPECT_EQ(polynomialFit(c.degree, coeffs, static_cast<int>(c.x.size()), c.x.data(), y.data(), nullptr), 0);
        EXPECT_EQ(coeffs[0], 7);
        EXPECT_EQ(coeffs[1], 8);
    }
}

TEST(PolynomialFit, AgreesWithNumpyPolyfit)
{
    if (!testsupport::pythonHas({QStringLiteral("numpy")}))
        GTEST_SKIP() << "numpy is not available";
    Platform::Random random(4);
    std::vector<double> x, y, sig;
    for (int i = 0; i < 30; ++i) {
        x.push_back(-2.0 + i * 0.15 + random.next() / 32767.0 * 0.1);
        // The data follow a cubic plus noise, so degrees 0 to 2 cannot describe them well. They
        // must still reproduce numpy's least-squares answer.
        y.push_back(0.5 - 1.2 * x.back() + 0.3 * x.back() * x.back() * x.back()
                    + (random.next() / 32767.0 - 0.5));
        sig.push_back(0.1 + random.next() / 32767.0);
    }
    x[3] = M;
    y[20] = M;
    for (int degree = 0; degree <= 3; ++degree) {
        for (bool weighted : {false, true}) {
            SCOPED_TRACE(testing::Message() << "degree " << degree << (weighted ? " weighted" : ""));
            // polyfit applies w to the residuals before squaring, hence 1 / s. It returns the
            // highest power first, and p[::-1] turns the list round to match c.
            const QString script =
                QStringLiteral(
                    "import numpy as np\n"
                    "x = np.array(%1); y = np.array(%2); s = np.array(%3)\n"
                    "keep = (x != -1e10) & (y != -1e10)\n"
                    "w = 1 / s[keep] if %5 else None\n"
                    "p = np.polyfit(x[keep], y[keep], %4, w=w)\n"
                    "print(' '.join(repr(float(v)) for v in p[::-1]))\n")
                    .arg(pythonList(x), pythonList(y), pythonList(sig))
                    .arg(degree)
                    .arg(weighted ? QStringLiteral("True") : QStringLiteral("False"));
            bool ok = false;
            const std::vector<double> ref = runPythonNumbers(script, &ok);
            ASSERT_TRUE(ok);
            ASSERT_EQ(ref.size(), static_cast<size_t>(degree + 1));
            std::vector<double> c(degree + 1, 0.0);
            ASSERT_EQ(polynomialFit(degree, c.data(), static_cast<int>(x.size()), x.data(), y.data(),
                                    weighted ? sig.data() : nullptr),
                      1);
            // The tolerance grows with the size of the coefficient, while the added 1 keeps it
            // from shrinking to nothing for coefficients near zero.
            for (int i = 0; i <= degree; ++i)
                EXPECT_NEAR(c[i], ref[i], 1e-9 * (1 + std::fabs(ref[i]))) << "c" << i;
        }
    }
}

TEST(PolynomialValue, Horner)
{
    // The subscript is the power of x. The degree argument decides how many entries are used:
    // degree 0 ignores x and gives 1, and degree 1 at x = 2 gives 1 - 4 = -3.
    const double c[] = {1, -2, 0.5, 3};
    EXPECT_EQ(polynomialValue(0, c, 123), 1);
    EXPECT_DOUBLE_EQ(polynomialValue(1, c, 2), -3);
    // 1 - 2x + 0.5x² + 3x³: numpy.polyval([3, 0.5, -2, 1], x) gives -5.0 at
    // -1.5 and 0.8739999999999998 at 0.7.
    EXPECT_DOUBLE_EQ(polynomialValue(3, c, -1.5), -5.0);
    EXPECT_DOUBLE_EQ(polynomialValue(3, c, 0.7), 0.8739999999999998);
}

TEST(PolynomialRoot, NewtonFromNearbyStart)
{
    const double square[] = {-2, 0, 1};
    // The start decides which of the two roots is reached: 1 leads to the positive one, -3 to the
    // negative one.
    EXPECT_NEAR(polynomialRoot(2, square, 1), std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(polynomialRoot(2, square, -3), -std::sqrt(2.0), 1e-9);
    // x³ - x - 2: the real root from numpy.roots([1, 0, -1, -2]).
    const double cubic[] = {-2, -1, 0, 1};
    EXPECT_NEAR(polynomialRoot(3, cubic, 1.5), 1.5213797068045682, 1e-9);
    // A start on the root is returned unchanged.
    EXPECT_EQ(polynomialRoot(2, square, std::sqrt(2.0)), std::sqrt(2.0));
}

TEST(PolynomialRoot, EndsWithoutARoot)
{
    // x² + 1 has no real root: Newton wanders for ever without a limit.
    const double noRoot[] = {1, 0, 1};
    EXPECT_EQ(polynomialRoot(2, noRoot, 0.5), M);
    // The derivative of x² - 1 vanishes at 0.
    const double flat[] = {-1, 0, 1};
    // A Newton step divides by the derivative, which is 0 here, so the result is the marker even
    // though roots exist at -1 and 1.
    EXPECT_EQ(polynomialRoot(2, flat, 0), M);
    const double constant[] = {3};
    EXPECT_EQ(polynomialRoot(0, constant, 1), M);
    // Coefficients so large that |p| never drops below 1e-8 in doubles: the
    // iteration still stops, on the root to machine precision.
    const double steep[] = {-2e12, 0, 1e12};
    // Doubles near 2e12 lie about 2.4e-4 apart, so the residual at the closest x cannot be
    // expected to fall below 1e-8.
    EXPECT_NEAR(polynomialRoot(2, steep, 1), std::sqrt(2.0), 1e-12);
}

// State 1 asks for another function value, 2 means that a root was found, 3 that the limit was
// reached without a sign change, and 4 that it was reached with the root already bracketed.
struct SearchResult {
    int state;
    double x;
    int evaluations;
};

// Drives one search to its end. The first call, on a fresh state, delivers the first x; after that
// f must hold the function value at the x last handed out before the next call. The limit of 10000
// stops a search that never finishes, which then shows up as state 1.
SearchResult search(const std::function<double(double)> &fn, double lo, double hi, double tol,
                    int maxIter)
{
    RootSearchState s;
    double x = 0, f = 0;
    int evaluations = 0;
    int state = rootSearchStep(&s, lo, hi, tol, &x, &f, maxIter);
    while (state == 1 && evaluations < 10000) {
        f = fn(x);
        ++evaluations;
        state = rootSearchStep(&s, lo, hi, tol, &x, &f, maxIter);
    }
    return {state, x, evaluations};
}

TEST(RootSearchStep, BracketedLinearFunctionConvergesAfterOneSecantStep)
{
    // The end values are -1.3 and 2.7, so the secant meets zero at 6 + 4 * 1.3 / 4 = 7.3, exactly
    // on the root of a straight line.
    const SearchResult r = search([](double x) { return x - 7.3; }, 6, 10, 1e-12, 100);
    EXPECT_EQ(r.state, 2);
    EXPECT_NEAR(r.x, 7.3, 1e-12);
    EXPECT_EQ(r.evaluations, 3); // 6, 10 and the secant point
}

TEST(RootSearchStep, NoSignChangeEndsAtTheLimit)
{
    const SearchResult r = search([](double x) { return x * x + 1; }, -1, 1, 1e-12, 100);
    EXPECT_EQ(r.state, 3);
    EXPECT_LE(r.evaluations, 100);
    // A negative limit must still end the search, here within 20 evaluations.
    const SearchResult negative = search([](double x) { return x * x + 1; }, -1, 1, 1e-12, -20);
    EXPECT_EQ(negative.state, 3);
    EXPECT_LE(negative.evaluations, 20);
}

TEST(RootSearchStep, FindsRootsInsideTheInterval)
{
    // The third case passes its ends in reverse, 10 before 0, so the order of lo and hi must not
    // matter.
    const struct {
        std::function<double(double)> fn;
        double lo, hi, root;
    } cases[] = {
        {[](double x) { return std::cos(x); }, 0, 3, M_PI / 2},
        {[](double x) { return std::exp(x) - 5; }, -10, 10, std::log(5.0)},
        {[](double x) { return x * x * x - x - 2; }, 10, 0, 1.5213797068045682},
        // Both ends positive: the halving grid finds the sign change at 0.5.
        {[](double x) { return (x - 0.3) * (x - 0.6); }, 0, 1, 0.3},
        // The first sign change appears at 1/16, on the first probe of the
        // fourth pass; its bracket starts again at the lower end.
        {[](double x) { return (x - 0.05) * (x - 0.1); }, 0, 1, 0.05},
    };
    for (const auto &c : cases) {
        const SearchResult r = search(c.fn, c.lo, c.hi, 1e-13, 200);
        EXPECT_EQ(r.state, 2) << c.root;
        EXPECT_NEAR(r.x, c.root, 1e-9) << c.root;
    }
}

TEST(RootSearchStep, LimitInsideBracketGivesFour)
{
    // The function is almost a step from -1 to 1, so the ends bracket the root at once, but secant
    // steps close in slowly. With tolerance 0 and six evaluations the limit comes first.
    const SearchResult r = search([](double x) { return std::tanh(50 * (x - 0.3)); }, 0, 1, 0, 6);
    EXPECT_EQ(r.state, 4);
}

TEST(RootSearchStep, InterleavedSearchesKeepTheirOwnState)
{
    // Each search has its own state, x and f. If the routine kept anything between calls outside
    // the state object, the alternating calls would mix up the two brackets.
    RootSearchState s1, s2;
    double x1 = 0, f1 = 0, x2 = 0, f2 = 0;
    int st1 = rootSearchStep(&s1, 0, 3, 1e-13, &x1, &f1, 100);
    int st2 = rootSearchStep(&s2, 0, 10, 1e-13, &x2, &f2, 100);
    // Bounds the loop, so that a search that never ends fails the state checks below instead of
    // hanging the test.
    int guard = 0;
    while ((st1 == 1 || st2 == 1) && ++guard < 500) {
        if (st1 == 1) {
            f1 = std::cos(x1);
            st1 = rootSearchStep(&s1, 0, 3, 1e-13, &x1, &f1, 100);
        }
        if (st2 == 1) {
            f2 = x2 * x2 - 10;
            st2 = rootSearchStep(&s2, 0, 10, 1e-13, &x2, &f2, 100);
        }
    }
    EXPECT_EQ(st1, 2);
    EXPECT_EQ(st2, 2);
    EXPECT_NEAR(x1, M_PI / 2, 1e-9);
    EXPECT_NEAR(x2, std::sqrt(10.0), 1e-9);
    // A finished search keeps answering with its result.
    EXPECT_EQ(rootSearchStep(&s1, 0, 3, 1e-13, &x1, &f1, 100), 2);
}

} // namespace

} // namespace linearalgebra_test
