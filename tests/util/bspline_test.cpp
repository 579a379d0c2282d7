/*
 * Checks B-spline and NURBS evaluation in three ways: against closed forms such as a Bezier
 * segment and a circle, against properties of the basis functions, and against scipy. Tests of
 * whole curves fill a Curve through evaluate(), which samples the parameter range at evenly spaced
 * points, both ends included. The others pass hand-written knot vectors straight to NURBSBasisFuns
 * and NURBSCurveEvalPoint, or call NURBSCurveEvalXYPoints with their own buffers. The scipy test
 * needs Python and is skipped when the modules are absent.
 */
#include "bspline.h"

#include "testsupport.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace bspline_test {

namespace {

struct Curve
{
    std::vector<double> x, y;
};

// The control point count is taken from px alone, so py must be at least as long. Both outputs
// start as NaN: a point the evaluator fails to write then fails the near and range checks, because
// comparisons with NaN are false.
Curve evaluate(const std::vector<double> &px, const std::vector<double> &py, int count, int degree)
{
    Curve c;
    c.x.assign(count, std::nan(""));
    c.y.assign(count, std::nan(""));
    NURBSCurveEvalXYPoints(c.x.data(), c.y.data(), count, px.data(), py.data(),
                           int(px.size()), degree);
    return c;
}

// Writes a Python list literal. Seventeen significant digits bring a double back unchanged, so
// scipy works on the same control points as the C++ code and the tolerance has to cover evaluation
// differences alone.
QString pyList(const std::vector<double> &v)
{
    QStringList parts;
    for (double d : v)
        parts << QString::number(d, 'g', 17);
    return QStringLiteral("[") + parts.join(QLatin1Char(',')) + QStringLiteral("]");
}

} // namespace

// Four control points of degree 3 are one cubic Bezier segment.
TEST(BSplineTest, FourPointsOfDegreeThreeAreABezierSegment)
{
    const std::vector<double> px = {0.0, 1.0, 3.0, 4.0};
    const std::vector<double> py = {0.0, 2.0, 2.5, -1.0};
    const int count = 11;
    const Curve c = evaluate(px, py, count, 3);
    for (int k = 0; k < count; ++k) {
        const double u = k / double(count - 1);
        // The four Bernstein polynomials of degree 3. At u = 0.5 they are 1/8, 3/8, 3/8, 1/8,
        // which gives x = 0.375 + 1.125 + 0.5 = 2 and y = 0.75 + 0.9375 - 0.125 = 1.5625.
        const double a = (1 - u) * (1 - u) * (1 - u), b = 3 * u * (1 - u) * (1 - u),
                     cc = 3 * u * u * (1 - u), d = u * u * u;
        EXPECT_NEAR(c.x[k], a * px[0] + b * px[1] + cc * px[2] + d * px[3], 1e-12) << k;
        EXPECT_NEAR(c.y[k], a * py[0] + b * py[1] + cc * py[2] + d * py[3], 1e-12) << k;
    }
    // The first output must equal the first control point bit for bit; the last one may differ by
    // a few units in the last place.
    EXPECT_EQ(c.x.front(), px.front());
    EXPECT_EQ(c.y.front(), py.front());
    EXPECT_DOUBLE_EQ(c.x.back(), px.back());
    EXPECT_DOUBLE_EQ(c.y.back(), py.back());
}

TEST(BSplineTest, TwoOutputPointsAreTheEndPoints)
{
    const std::vector<double> px = {1.0, 2.0, 5.0, 7.0, 8.0, 3.0};
    const std::vector<double> py = {-1.0, 4.0, 4.0, 0.0, 2.0, 9.0};
    // Two is the smallest output count the evaluator accepts; the samples then fall at parameters
    // 0 and 1, where a clamped curve meets its first and last control points.
    const Curve c = evaluate(px, py, 2, 3);
    EXPECT_DOUBLE_EQ(c.x[0], 1.0);
    EXPECT_DOUBLE_EQ(c.y[0], -1.0);
    EXPECT_DOUBLE_EQ(c.x[1], 3.0);
    EXPECT_DOUBLE_EQ(c.y[1], 9.0);
}

TEST(BSplineTest, CollinearControlPointsGiveAStraightCurve)
{
    std::vector<double> px, py;
    // The points lie on y = 3 - 2x at uneven distances. Basis functions that are non-negative and
    // sum to one keep the curve on that line and x within 0 to 7.5, whatever the spacing.
    for (double t : {0.0, 0.5, 2.0, 2.5, 4.0, 7.0, 7.5})
        px.push_back(t), py.push_back(3.0 - 2.0 * t);
    const Curve c = evaluate(px, py, 40, 3);
    for (int k = 0; k < 40; ++k) {
        EXPECT_NEAR(c.y[k], 3.0 - 2.0 * c.x[k], 1e-12) << k;
        EXPECT_GE(c.x[k], 0.0);
        EXPECT_LE(c.x[k], 7.5 + 1e-12);
    }
}

TEST(BSplineTest, BasisFunctionsOfFivePointsSumToOne)
{
    // The knots of five control points of degree 3.
    const double U[] = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    for (double u : {0.0, 0.1, 0.3, 0.49, 0.5, 0.7, 0.99}) {
        // The span is the index i with U[i] <= u < U[i + 1]: U[3] = 0 and U[4] = 0.5 give 3 below
        // the interior knot, and 0.5 itself already belongs to span 4.
        const int span = u < 0.5 ? 3 : 4;
        double N[4];
        // Fills degree + 1 values; N[j] belongs to control point span - 3 + j, and the remaining
        // basis functions are zero in this span.
        NURBSBasisFuns(u, U, N, span, 3);
        double sum = 0.0;
        for (double v : N) {
            EXPECT_GE(v, -1e-15);
            sum += v;
        }
        EXPECT_NEAR(sum, 1.0, 1e-14) << u;
    }
    // At the interior knot u = 0.5 the basis function of control point 4
    // starts: N = (1/4, 1/2, 1/4, 0) for control points 1 to 4.
    double N[4];
    NURBSBasisFuns(0.5, U, N, 4, 3);
    EXPECT_NEAR(N[0], 0.25, 1e-15);
    EXPECT_NEAR(N[1], 0.5, 1e-15);
    EXPECT_NEAR(N[2], 0.25, 1e-15);
    EXPECT_NEAR(N[3], 0.0, 1e-15);
}

TEST(BSplineTest, WeightsPullTheCurve)
{
    // A quadratic rational Bezier with the middle weight 1/sqrt(2) is a
    // quarter circle.
    const double U[] = {0, 0, 0, 1, 1, 1};
    const double px[] = {1, 1, 0}, py[] = {0, 1, 1};
    const double W[] = {1, std::sqrt(0.5), 1};
    for (double u : {0.0, 0.2, 0.5, 0.8, 1.0}) {
        double x = 0, y = 0;
        // The argument before the degree is the index of the last control point, not the number of
        // points: 2 for three points. At u = 0.5 the weighted basis values are 0.25, 0.35355 and
        // 0.25, so x = y = 0.60355 / 0.85355 = 0.7071, which lies on the unit circle.
        NURBSCurveEvalPoint(&x, &y, u, U, px, py, W, 2, 2);
        EXPECT_NEAR(x * x + y * y, 1.0, 1e-12) << u;
    }
}

TEST(BSplineTest, InvalidArgumentsWriteNothing)
{
    const double px[] = {0.0, 1.0, 2.0};
    const double py[] = {0.0, 1.0, 0.0};
    struct Case
    {
        // In order: a degree equal to the number of points, one far above it, output counts of 1
        // and 0, a negative degree, and no control points.
        int nPts, count, degree;
    } cases[] = {{3, 5, 3}, {3, 5, 10}, {3, 1, 2}, {3, 0, 2}, {3, 5, -1}, {0, 5, 0}};
    for (const Case &c : cases) {
        // -7 is not a value the control points can produce, so a single stray write shows up. Five
        // elements hold the largest count among the cases.
        double x[5] = {-7, -7, -7, -7, -7}, y[5] = {-7, -7, -7, -7, -7};
        NURBSCurveEvalXYPoints(x, y, c.count, px, py, c.nPts, c.degree);
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(x[k], -7.0) << c.nPts << " " << c.count << " " << c.degree;
            EXPECT_EQ(y[k], -7.0);
        }
    }
}

TEST(BSplineTest, DegreeZeroStepsThroughTheControlPoints)
{
    const double px[] = {1.0, 2.0, 3.0};
    const double py[] = {5.0, 6.0, 7.0};
    double x[5], y[5];
    NURBSCurveEvalXYPoints(x, y, 5, px, py, 3, 0);
    // Three points of degree 0 have the knots 0, 1/3, 2/3, 1. The samples 0, 0.25, 0.5, 0.75, 1
    // fall in spans 1, 1, 2, 3, 3; the end parameter counts towards the last span.
    const double ex[] = {1.0, 1.0, 2.0, 3.0, 3.0};
    for (int k = 0; k < 5; ++k) {
        EXPECT_DOUBLE_EQ(x[k], ex[k]) << k;
        EXPECT_DOUBLE_EQ(y[k], ex[k] + 4.0) << k;
    }
}

// Clamped uniform B-splines of several degrees against
// scipy.interpolate.BSpline on the same knots: zeros and ones of multiplicity
// degree + 1 and the interior knots i / (nPts - degree).
TEST(BSplineTest, AgreesWithScipy)
{
    if (!testsupport::pythonHas({QStringLiteral("numpy"), QStringLiteral("scipy.interpolate")}))
        GTEST_SKIP() << "scipy is not available";
    struct Case
    {
        // nPts - degree is the number of polynomial pieces: {4, 3} and {3, 2} have no interior
        // knot, {11, 9} has one and {30, 3} has 26. Each case needs count >= 2, as both sides
        // divide by count - 1.
        int nPts, degree, count;
    } cases[] = {{4, 3, 20}, {5, 3, 33}, {12, 3, 101}, {7, 2, 49}, {6, 1, 25},
                 {10, 5, 60}, {11, 9, 30}, {3, 2, 7},  {30, 3, 250}, {8, 4, 3}};
    // One python run for every case: each prints its curve after a header line.
    QString script = QStringLiteral(R"(
import numpy as np
from scipy.interpolate import BSpline
def curve(n, k, count, px, py):
    t = [0.0] * (k + 1) + [i / (n - k) for i in range(1, n - k)] + [1.0] * (k + 1)
    c = np.column_stack([px, py])
    u = np.array([j / (count - 1) for j in range(count)])
    print('curve')
    for x, y in BSpline(np.array(t), c, k)(u):
        print(repr(float(x)), repr(float(y)))
)");
    // Filled in the order of the cases, which is also the order of the curve() calls in the
    // script, so index i pairs a result with its Python output below.
    std::vector<Curve> got;
    for (const Case &c : cases) {
        std::vector<double> px, py;
        for (int i = 0; i < c.nPts; ++i) {
            px.push_back(i * 1.5 + std::sin(i * 1.3) * 2.0);
            py.push_back(std::cos(i * 0.7) * 10.0 - i);
        }
        got.push_back(evaluate(px, py, c.count, c.degree));
        script += QStringLiteral("curve(%1, %2, %3, %4, %5)\n")
                      .arg(c.nPts)
                      .arg(c.degree)
                      .arg(c.count)
                      .arg(pyList(px), pyList(py));
    }
    bool ok = false;
    // Trimming removes the final newline; otherwise split() would add an empty last line and the
    // closing line count would not match.
    const QList<QByteArray> lines = testsupport::runPython(script, &ok).trimmed().split('\n');
    ASSERT_TRUE(ok);
    int line = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(QString::asprintf("%d points, degree %d, %d outputs", c.nPts, c.degree,
                                       c.count)
                         .toStdString());
        // These are ASSERTs because a short output would otherwise be indexed past its end.
        ASSERT_LT(line, lines.size());
        ASSERT_EQ(lines[line++], QByteArray("curve"));
        for (int k = 0; k < c.count; ++k) {
            ASSERT_LT(line, lines.size());
            const QList<QByteArray> f = lines[line++].split(' ');
            EXPECT_NEAR(got[i].x[k], f[0].toDouble(), 1e-11) << k;
            EXPECT_NEAR(got[i].y[k], f[1].toDouble(), 1e-11) << k;
        }
    }
    EXPECT_EQ(line, lines.size());
}

TEST(BSplineTest, ParametersRoundedPastTheEndsUseTheEndSpans)
{
    const double U[] = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    const double px[] = {0, 1, 2, 3, 4}, py[] = {4, 3, 5, 1, 2};
    const double W[] = {1, 1, 1, 1, 1};
    double x = 0, y = 0;
    // nextafter gives the first double above 1, just past the last knot, where no span contains
    // the parameter. The evaluator must fall back to the last span and return the last control
    // point (4, 2); -1e-17 below must likewise give the first one (4 is its y).
    NURBSCurveEvalPoint(&x, &y, std::nextafter(1.0, 2.0), U, px, py, W, 4, 3);
    EXPECT_NEAR(x, 4.0, 1e-12);
    EXPECT_NEAR(y, 2.0, 1e-12);
    NURBSCurveEvalPoint(&x, &y, -1e-17, U, px, py, W, 4, 3);
    EXPECT_NEAR(x, 0.0, 1e-12);
    EXPECT_NEAR(y, 4.0, 1e-12);
}

} // namespace bspline_test
