#include "plotwerk.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <vector>

namespace numerics_test {

namespace {

std::vector<double> numbers(const QByteArray &text)
{
    std::vector<double> v;
    for (const QByteArray &f : text.simplified().split(' '))
        if (!f.isEmpty())
            v.push_back(f.toDouble());
    return v;
}

QString list(const std::vector<float> &v)
{
    QStringList s;
    for (float f : v)
        s << QString::number(double(f), 'g', 9);
    return QLatin1Char('[') + s.join(QLatin1Char(',')) + QLatin1Char(']');
}

// A fixed scatter so the references see exactly the floats we pass.
std::vector<float> scatter(int n, unsigned seed, float lo, float hi)
{
    std::vector<float> v;
    unsigned s = seed;
    for (int k = 0; k < n; ++k) {
        s = s * 1103515245u + 12345u;
        v.push_back(lo + (hi - lo) * float((s >> 8) & 0xFFFF) / 65535.0f);
    }
    return v;
}

} // namespace

TEST(PlotwerkNumerics, WorkedCases)
{
    double c[3] = {1, 0, 1};
    EXPECT_DOUBLE_EQ(PolyVal(2, 2, c), 5);
    EXPECT_DOUBLE_EQ(PolyVal(7, 0, c), 1);

    float start, end, first, tic, ltic;
    AutoScale(0, 7, &start, &end, &first, &tic, &ltic);
    EXPECT_EQ(std::vector<float>({start, end, first, tic, ltic}), std::vector<float>({0, 7, 0, 1, 2}));
    AutoScale(3, 3, &start, &end, &first, &tic, &ltic);
    EXPECT_EQ(std::vector<float>({start, end, first, tic, ltic}), std::vector<float>({2, 4, 2, 0.1f, 0.5f}));
    AutoScale(7, 0, &start, &end, &first, &tic, &ltic);
    EXPECT_EQ(std::vector<float>({start, end, first, tic, ltic}), std::vector<float>({7, 0, 6, -1, -2}));

    struct { double x; int nd; double want; } rounding[] = {
        {2.5, 0, 3}, {-2.5, 0, -3}, {1.2345, 2, 1.23}, {5e9, 0, 5e9}, {0.756, 0, 1}, {0.0456, 2, 0.05}, {0, 3, 0}};
    for (const auto &r : rounding)
        EXPECT_DOUBLE_EQ(roundd(r.x, r.nd), r.want) << r.x;
    // The float rounding leaves values up to 10^nd in magnitude as they are
    // and rounds the others half away from zero; the C library's roundf is
    // still the one-argument function of that name.
    struct { float x; int nd; float want; } floatRounding[] = {
        {0.756f, 0, 0.756f}, {-0.756f, 0, -0.756f}, {1.0f, 0, 1.0f}, {2.5f, 0, 3}, {-2.5f, 0, -3},
        {0.0456f, 2, 0.0456f}, {123.456f, 2, 123.46f}, {3e8f, 2, 3e8f}, {0, 3, 0}};
    for (const auto &r : floatRounding)
        EXPECT_FLOAT_EQ(roundf(r.x, r.nd), r.want) << r.x << " to " << r.nd;
    EXPECT_FLOAT_EQ(::roundf(2.5f), 3.0f);

    EXPECT_FLOAT_EQ(FORTRAN_mod(-7, 3), -1);
    EXPECT_FLOAT_EQ(FORTRAN_mod(7, -3), 1);
    EXPECT_FLOAT_EQ(FORTRAN_mod(0, 3), 0);
    EXPECT_FLOAT_EQ(FORTRAN_mod(5, 0), 0);

    EXPECT_DOUBLE_EQ(angle(0, 0, -1, 0, 1, 1), 180);
    EXPECT_DOUBLE_EQ(angle(0, 0, 0, -1, 1, 1), 270);
    EXPECT_DOUBLE_EQ(angle(0, 0, 0.0005f, 0.0005f, 1, 1), 0);
    EXPECT_NEAR(angle(0, 0, 1, 1, 1, 2), std::atan(2.0) * 180 / M_PI, 1e-9);
    EXPECT_NEAR(calDistance(10, 60, 10, 50), 10 * 111.194929, 1e-3);
    // Along a parallel the track is the length of the arc at that latitude.
    EXPECT_NEAR(calDistance(0, 60, 10, 60), 10 * 111.194929 * 0.5, 1e-2);

    float x, y;
    EXPECT_EQ(FindLineIntersect(0, 0, 1, 1, 0, 1, 1, 2, &x, &y), 0);
    ASSERT_EQ(FindLineIntersect(1, 0, 1, 5, 0, 0, 2, 2, &x, &y), 1);
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_FLOAT_EQ(y, 1);
    ASSERT_EQ(FindRectIntersect(0.5f, 0.5f, 3, 0.5f, 0, 0, 2, 1, &x, &y), 1);
    EXPECT_FLOAT_EQ(x, 2);
    EXPECT_FLOAT_EQ(y, 0.5f);
    EXPECT_EQ(FindRectIntersect(0.2f, 0.2f, 0.8f, 0.6f, 0, 0, 2, 1, &x, &y), 0);
    EXPECT_EQ(ProjectOntoLine(0, 0, 2, 2, 1, 1, 2, 0, &x, &y), 0);
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_FLOAT_EQ(y, 1);
    EXPECT_EQ(ProjectOntoLine(1, 1, 1, 1, 1, 1, 3, 4, &x, &y), 1);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(3.0f, 4.0f));

    float sx[5] = {0, 1, 1, 0, 0}, sy[5] = {0, 0, 1, 1, 0};
    EXPECT_EQ(MyPtInPolygon(sx, sy, 5, 0.5f, 0.5f), 1);
    EXPECT_EQ(MyPtInPolygon(sx, sy, 5, 1.5f, 0.5f), 0);
    EXPECT_EQ(MyPtInPolygon(sx, sy, 5, 0.5f, 1.0f), 1);
    EXPECT_FLOAT_EQ(sy[2], 1.000001f); // the vertex level with the point moved
    int ix[5] = {0, 10, 10, 0, 0}, iy[5] = {0, 0, 10, 10, 0};
    EXPECT_EQ(MyPtInPolygonI(ix, iy, 5, 5, 5), 1);
    PWRect r{0, 0, 10, 5};
    EXPECT_EQ(MyPtInRect(&r, 10, 5), 1);
    EXPECT_EQ(MyPtInRect(&r, 11, 5), 0);

    struct { float v; int want; } decimals[] = {{0.05f, 4}, {0.5f, 3}, {5, 2}, {50, 1}, {500, 0}};
    for (const auto &d : decimals)
        EXPECT_EQ(dfltNDecimals(d.v, 0.1f, 1, 10, 100), d.want) << d.v;

    float edges[5] = {0, 1, 2, 3, 4}, down[5] = {4, 3, 2, 1, 0};
    struct { float v; int up, down; } bins[] = {{-0.1f, -1, -1}, {0, 0, 3}, {2.5f, 2, 1}, {4, 3, 0}, {4.1f, -1, -1}};
    for (const auto &b : bins) {
        EXPECT_EQ(FindBin(edges, 5, b.v), b.up) << b.v;
        EXPECT_EQ(FindBin(down, 5, b.v), b.down) << b.v;
    }

    float v[6] = {3, xmiss, -2, 7, xmiss, 1}, mn, mx;
    mimaex(6, v, xmiss, &mn, &mx);
    EXPECT_EQ(std::make_pair(mn, mx), std::make_pair(-2.0f, 7.0f));
    mimaex(1, &v[1], xmiss, &mn, &mx);
    EXPECT_EQ(std::make_pair(mn, mx), std::make_pair(1e10f, -1e10f));
    int index[6];
    float w[6] = {5, 1, 4, 1.5f, 9, 2};
    indexx(6, w, index);
    EXPECT_EQ(std::vector<int>(index, index + 6), std::vector<int>({1, 3, 5, 2, 0, 4}));

    int32_t words[4] = {0, 0, 0, 0};
    initf1(words, 1, 2, 7);
    initi1(words, 3, 2, 9);
    EXPECT_EQ(std::vector<int32_t>(words, words + 4), std::vector<int32_t>({0, 7, 7, 0}));
    char text[32];
    SetStrRandom(text);
    EXPECT_GE(atoi(text), 0);
    EXPECT_LE(atoi(text), 32767);
}

TEST(PlotwerkNumerics, StraightLines)
{
    float x[4] = {0, 1, 2, 3}, y[4] = {1, 3, 5, 7}, sig[4] = {1, 1, 1, 1};
    float xm, ym, b, a, vb, va, cv, r, chi2;
    ASSERT_EQ(linreg(3, x, y, sig, &xm, &ym, &b, &a, &vb, &va, &cv, &r, &chi2), 0);
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_FLOAT_EQ(b, 2);
    EXPECT_FLOAT_EQ(chi2, 0);
    EXPECT_FLOAT_EQ(xm, 1);
    EXPECT_EQ(linreg(1, x, y, sig, &xm, &ym, &b, &a, &vb, &va, &cv, &r, &chi2), 1);
    float same[3] = {2, 2, 2};
    EXPECT_EQ(linreg(3, same, y, sig, &xm, &ym, &b, &a, &vb, &va, &cv, &r, &chi2), 1);

    float xt[3] = {0.5f, 1.5f, 2.5f}, yt[3], dist[3], xmin, xmax;
    int first, last;
    ASSERT_EQ(linest(4, x, y, xmiss, 3, xt, yt, dist, &xmin, &xmax, &first, &last), 0);
    EXPECT_NEAR(yt[0], 2, 1e-5);
    EXPECT_NEAR(yt[1], 4, 1e-5);
    EXPECT_NEAR(yt[2], 6, 1e-5);
    EXPECT_EQ(std::make_pair(first, last), std::make_pair(0, 2));
    EXPECT_EQ(std::make_pair(xmin, xmax), std::make_pair(0.0f, 3.0f));
    // Missing points are skipped and one usable point is too few.
    float gx[3] = {0, xmiss, 2}, gy[3] = {1, 3, xmiss};
    EXPECT_EQ(linest(3, gx, gy, xmiss, 3, xt, yt, dist, &xmin, &xmax, &first, &last), 1);
    EXPECT_EQ(yt[1], xmiss);
    EXPECT_EQ(dist[1], -xmiss);
}

TEST(PlotwerkNumerics, RootSearch)
{
    const auto run = [](double (*f)(double), double x0, double x1, std::vector<double> *trials) {
        int status = 0;
        double x = 0, fx = 0;
        IterateTowardsZero(&status, x0, x1, 1e-12, &x, &fx, 100);
        while (status == 1) {
            trials->push_back(x);
            fx = f(x);
            IterateTowardsZero(&status, x0, x1, 1e-12, &x, &fx, 100);
        }
        trials->push_back(x);
        return status;
    };
    std::vector<double> trials;
    EXPECT_EQ(run([](double x) { return x * x - 2; }, 0, 2, &trials), 2);
    EXPECT_NEAR(trials.back(), std::sqrt(2.0), 1e-12);
    ASSERT_GE(trials.size(), 4u);
    EXPECT_DOUBLE_EQ(trials[2], 1);
    EXPECT_DOUBLE_EQ(trials[3], 4.0 / 3.0);
    trials.clear();
    EXPECT_EQ(run([](double x) { return x * x + 1; }, 0, 2, &trials), 3);
    // The scan tries the midpoints of ever finer halvings.
    EXPECT_DOUBLE_EQ(trials[2], 1);
    EXPECT_DOUBLE_EQ(trials[3], 0.5);
    EXPECT_DOUBLE_EQ(trials[4], 1.5);
}

// References: numpy.polyfit with w = 1/sig (weights on the residuals),
// numpy.linalg.lstsq for the plane, numpy.histogram for the bins.
TEST(PlotwerkNumerics, AgreesWithNumpy)
{
    if (!testsupport::pythonHas({QStringLiteral("numpy")}))
        GTEST_SKIP() << "no numpy";
    std::vector<float> x = scatter(40, 7, -2, 3), y = scatter(40, 11, -1, 1), sig = scatter(40, 13, 0.5f, 2);
    std::vector<float> z;
    for (size_t k = 0; k < x.size(); ++k)
        z.push_back(2 - 0.5f * x[k] + 0.25f * x[k] * x[k] * x[k] + y[k]);
    bool ok = false;
    const QByteArray out = testsupport::runPython(
        QStringLiteral("import numpy as np\n"
                       "x=np.array(%1,dtype=np.float64); y=np.array(%2); s=np.array(%3); z=np.array(%4)\n"
                       "print(' '.join('%.17g'%v for v in np.polyfit(x, z, 3, w=1/s)[::-1]))\n"
                       "A=np.column_stack([x, y, np.ones_like(x)])\n"
                       "print(' '.join('%.17g'%v for v in np.linalg.lstsq(A, z, rcond=None)[0]))\n"
                       "print(' '.join('%d'%v for v in np.histogram(z, bins=7, range=(-1.5, 8))[0]))\n")
            .arg(list(x), list(y), list(sig), list(z)),
        &ok);
    ASSERT_TRUE(ok);
    const QList<QByteArray> lines = out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3);

    double c[4];
    ASSERT_EQ(PolyFit(40, x.data(), z.data(), sig.data(), 3, c), 1);
    const std::vector<double> poly = numbers(lines[0]);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(c[k], poly[size_t(k)], 1e-7) << k; // normal equations square the condition

    float a, b, cc;
    ASSERT_EQ(PlaneFit(40, x.data(), y.data(), z.data(), &a, &b, &cc), 1);
    const std::vector<double> plane = numbers(lines[1]);
    EXPECT_NEAR(a, plane[0], 1e-5);
    EXPECT_NEAR(b, plane[1], 1e-5);
    EXPECT_NEAR(cc, plane[2], 1e-5);

    float centre[7], count[7];
    BinCount(z.data(), 40, -1.5f, 8, 7, centre, count);
    const std::vector<double> hist = numbers(lines[2]);
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(count[k], hist[size_t(k)]) << k;
    EXPECT_FLOAT_EQ(centre[0], -1.5f + 9.5f / 14);
}

TEST(PlotwerkNumerics, DegenerateFits)
{
    // All points at one x: the plane falls back to the line in y.
    float x[4] = {1, 1, 1, 1}, y[4] = {0, 1, 2, 3}, z[4] = {1, 4, 7, 10};
    float a, b, c;
    ASSERT_EQ(PlaneFit(4, x, y, z, &a, &b, &c), 1);
    EXPECT_FLOAT_EQ(a, 0);
    EXPECT_NEAR(b, 3, 1e-5);
    EXPECT_NEAR(c, 1, 1e-5);
    double coeff[3] = {9, 9, 9};
    float sig[4] = {1, 1, 1, 1};
    EXPECT_EQ(PolyFit(4, x, z, sig, 2, coeff), 0);
    EXPECT_EQ(coeff[0], 9);
    // A zero of 2 + x - x^2 ... rising from 0: x^2 - 2 by Newton from 1.
    double p[3] = {-2, 0, 1};
    EXPECT_NEAR(PolyZero(1, 2, p), std::sqrt(2.0), 1e-8);
}

} // namespace numerics_test
