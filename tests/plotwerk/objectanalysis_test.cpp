/*
 * Checks the object analysis functions on small sets: axis grids, weighted local estimates, the
 * optimal interpolation built on them, the exchange files, outlier removal and packing. Most sets
 * come from makeSet, which brings a new set through its setup calls in the order they need; after
 * that, estimates are asked for in the scaled coordinates xs and ys, not in x and y. The numpy
 * test hands the same scaled points and first guesses to a Python script, so that the two sides
 * differ in the arithmetic alone. The file tests pass one base name between writers and loaders,
 * each of which deals with its own extension.
 */
#include "plotwerk.h"
#include "pwtesthost.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <vector>

namespace objectanalysis_test {

namespace {

// Parallel arrays: index k in all four is one point. makeSet takes the count from x and reads the
// other three up to it, so they must be at least as long.
struct Points
{
    std::vector<float> x, y, value, error;
};

// Makes n points from a fixed seed, so equal n gives equal positions and errors on every call.
// shift enters the values alone, which lets a test compare two sets that differ by a constant.
Points scatter(int n, float shift = 0)
{
    Points p;
    unsigned s = 17;
    // A linear congruential generator; the unsigned product wraps, which is defined. Bits 8 to 23
    // of the state are divided by 65535, so the result runs from 0 to 1 with both ends possible.
    const auto next = [&s] {
        s = s * 1103515245u + 12345u;
        return float((s >> 8) & 0xFFFF) / 65535.0f;
    };
    for (int k = 0; k < n; ++k) {
        const float x = 10 * next(), y = 10 * next() * next(); // crowded towards y = 0
        p.x.push_back(x);
        p.y.push_back(y);
        p.value.push_back(std::sin(x / 2) + 0.3f * y + 0.05f * next() + shift);
        // Between 0.01 and 0.11, so not 0: makeSet divides by it to get the weight.
        p.error.push_back(0.01f + 0.1f * next());
    }
    return p;
}

// A set over [0, 10] x [0, 10] with the axes following the data.
std::unique_ptr<OASet, void (*)(OASet *)> makeSet(const Points &p)
{
    // The deleter lets the arrays go while the struct still exists and then deletes the struct. As
    // it belongs to the pointer, it also runs when an ASSERT leaves a test early.
    std::unique_ptr<OASet, void (*)(OASet *)> set(new OASet, [](OASet *s) {
        OAFreeSet(s);
        delete s;
    });
    const int n = int(p.x.size());
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so do not
    // compile in a function that returns one.
    EXPECT_EQ(OAAllocSet(set.get(), 10, 10, 30, n), 1);
    for (int k = 0; k < n; ++k) {
        set->x[k] = p.x[size_t(k)];
        set->y[k] = p.y[size_t(k)];
        set->value[k] = p.value[size_t(k)];
        set->error[k] = p.error[size_t(k)];
        // The inverse of the error: 0.1 gives a weight of 10. The Python reference divides by e in
        // the same way.
        set->weight[k] = 1 / p.error[size_t(k)];
        set->valid[k] = 1;
    }
    set->nData = n;
    // Copies, so that p keeps the match between its four arrays whatever order the call leaves its
    // input in.
    std::vector<float> xs(p.x), ys(p.y);
    OASetupAxisGrid(xs.data(), n, 0, 10, 10, set->xGrid, set->xScale, set->nx);
    OASetupAxisGrid(ys.data(), n, 0, 10, 10, set->yGrid, set->yScale, set->ny);
    // The order matters: the transformation works from the grids and scales filled just above.
    // After the sort, index k of the set need not be index k of p, so the tests read coordinates
    // back from the set.
    OAScaleTransformation(set.get());
    OAInitializeTiles(set.get());
    OASortDataPoints(set.get());
    return set;
}

// Writes the floats as a Python list, [1,2.5] for two of them and [] for none. Nine significant
// digits are enough to bring a float back unchanged.
QString list(const float *v, int n)
{
    QStringList s;
    for (int k = 0; k < n; ++k)
        s << QString::number(double(v[k]), 'g', 9);
    return QLatin1Char('[') + s.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Splits at any run of white space. Empty text gives an empty vector, and a piece that is no
// number gives 0, so callers that index the result rely on the line having its full number of
// fields.
std::vector<double> numbers(const QByteArray &text)
{
    std::vector<double> v;
    for (const QByteArray &f : text.simplified().split(' '))
        if (!f.isEmpty())
            v.push_back(f.toDouble());
    return v;
}

} // namespace

TEST(PlotwerkObjectAnalysis, SetsAxesAndSinglePoints)
{
    OASet set;
    // 200 nodes go to the longer side and the other follows in proportion: 200 * 10 / 15 = 133.3,
    // cut to 133.
    ASSERT_EQ(OAAllocSet(&set, 15, 10, 200, 5), 1);
    EXPECT_EQ(set.nx, 200);
    EXPECT_EQ(set.ny, 133);
    OAFreeSet(&set);
    EXPECT_EQ(set.xGrid, nullptr);

    // Uniform data: nodes close to equally spaced, scales close to equal.
    std::vector<float> uniform;
    // 1000 values from 0 to 9.99, so 11 nodes over 0 to 10 should lie about 1 apart.
    for (int k = 0; k < 1000; ++k)
        uniform.push_back(k * 0.01f);
    float grid[11], scale[11];
    const double largest = OASetupAxisGrid(uniform.data(), 1000, 0, 10, 10, grid, scale, 11);
    for (int k = 0; k < 11; ++k) {
        EXPECT_NEAR(grid[k], k, 0.05) << k;
        EXPECT_NEAR(scale[k], 1.0, 0.02) << k;
    }
    EXPECT_NEAR(largest, 1.0, 0.02);
    // Data crowded at the low end: nodes crowd there, scales grow at most
    // six-fold.
    std::vector<float> crowded;
    // The cube pushes the points down: half of them lie below 10 * 0.5^3 = 1.25.
    for (int k = 0; k < 1000; ++k)
        crowded.push_back(10.0f * (k / 1000.0f) * (k / 1000.0f) * (k / 1000.0f));
    OASetupAxisGrid(crowded.data(), 1000, 0, 10, 10, grid, scale, 11);
    EXPECT_LT(grid[1], 0.7f); // equal spacing would put it at 1
    float mn, mx;
    mimaex(11, scale, xmiss, &mn, &mx);
    // The factor 1.0001 leaves room for float rounding at the limit of six. The lower bound of 2
    // below makes sure that the scales do vary, as equal ones would also meet the limit.
    EXPECT_LE(mx / mn, 6.0f * 1.0001f);
    EXPECT_GT(mx / mn, 2.0f);

    // Beyond the last node the last interval's slope continues.
    float g[3] = {0, 1, 3}, t[3] = {0, 2, 4}, s[3] = {1, 1, 2};
    // 0.5 is halfway between nodes 0 and 1, so halfway from 0 to 2. For 5 the last slope is (4 -
    // 2) / (3 - 1) = 1, giving 4 + 2 = 6; for -1 the first slope of 2 gives -2.
    EXPECT_DOUBLE_EQ(OATransformCoord(0.5f, 3, g, t, s, 2), 1);
    EXPECT_DOUBLE_EQ(OATransformCoord(5, 3, g, t, s, 2), 6);
    EXPECT_DOUBLE_EQ(OATransformCoord(-1, 3, g, t, s, 2), -2);

    // One point: its value, its error as spread, its squared distance.
    Points one;
    one.x = {5};
    one.y = {5};
    one.value = {3.5f};
    one.error = {0.2f};
    auto single = makeSet(one);
    float spread, relativeError;
    int count;
    const float xs = single->xs[0], ys = single->ys[0];
    EXPECT_DOUBLE_EQ(OAEstimateValueT(xs, ys, 1, 1, &spread, &relativeError, &count, single.get()), 3.5);
    EXPECT_EQ(count, 1);
    EXPECT_FLOAT_EQ(spread, 0.2f);
    EXPECT_FLOAT_EQ(relativeError, 0);
    // Half the largest x scale away, so the squared scaled distance is 0.5 * 0.5 = 0.25.
    const float away = xs + 0.5f * single->xMaxScale;
    OAEstimateValueT(away, ys, 1, 1, &spread, &relativeError, &count, single.get());
    EXPECT_NEAR(relativeError, 0.25f, 1e-5);
    // With no point in reach the estimate is 0, which could be a real value too; the count of 0
    // and the 1e10 in spread and relative error tell the two apart.
    EXPECT_EQ(OAEstimateValueT(xs + 100 * single->xMaxScale, ys, 1, 1, &spread, &relativeError, &count,
                               single.get()),
              0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(spread, 1e10f);
    EXPECT_EQ(relativeError, 1e10f);
}

// Reference: numpy over all points (no tiles) with the same passes and the
// weight table exp(-k/10) to five decimals; numpy.linalg.solve for the
// optimal interpolation on the same first guesses.
TEST(PlotwerkObjectAnalysis, AgreesWithNumpy)
{
    if (!testsupport::pythonHas({QStringLiteral("numpy")}))
        GTEST_SKIP() << "no numpy";
    const Points p = scatter(150);
    auto set = makeSet(p);
    const int n = set->nData;
    ASSERT_EQ(n, 150);
    std::vector<float> qx, qy, fg(static_cast<size_t>(n));
    for (int k = 0; k < 25; ++k) {
        // A 5 by 5 pattern: k % 5 is the column and k / 5, an integer division, the row. The
        // offsets put x at 0.06 to 0.86 and y at 0.12 to 0.92 of the scaled range, so no query
        // lies on the edge.
        qx.push_back(set->xScaled[0] + (set->xScaled[set->nx - 1] - set->xScaled[0]) * (k % 5 + 0.3f) / 5);
        qy.push_back(set->yScaled[0] + (set->yScaled[set->ny - 1] - set->yScaled[0]) * (k / 5 + 0.6f) / 5);
    }
    float spread, relativeError;
    int count;
    // The first guess at each data point uses length factors of 2, twice those of the estimates
    // compared below. The interpolation then works on what the guess leaves over.
    for (int k = 0; k < n; ++k)
        fg[size_t(k)] = float(OAEstimateValueT(set->xs[k], set->ys[k], 2, 2, &spread, &relativeError, &count, set.get()));
    std::vector<float> qfg;
    // The same guess at the query points; the script adds its interpolated residuals to these.
    for (size_t q = 0; q < qx.size(); ++q)
        qfg.push_back(float(OAEstimateValueT(qx[q], qy[q], 2, 2, &spread, &relativeError, &count, set.get())));
    // The first arg call fills %1 to %6 in one go, the later ones each take the lowest marker
    // left, so their order is fixed. Python formats such as %.9g stay as they are, since no digit
    // follows the percent sign.
    bool ok = false;
    // est makes up to three passes, each doubling the reach, and stops once the weights sum to 0.1
    // with two points. At factor 1 a point one scale length away has d2 = 4, then 1, then 0.25.
    // Weights are interpolated in the table: d2 = 1.23 gives m = 12 and f = 0.3, so 0.7 * E[12] +
    // 0.3 * E[13]. As d2 stays below 10, m + 1 reaches 100 at most, the table's last index. The
    // second half solves for the residuals divided by their standard deviation, with the errors,
    // at least 0.02, on the diagonal.
    const QByteArray out = testsupport::runPython(
        QStringLiteral(
            "import numpy as np\n"
            "xs=np.array(%1); ys=np.array(%2); v=np.array(%3); e=np.array(%4); qx=np.array(%5); qy=np.array(%6)\n"
            "ix=%7; iy=%8; X=1/ix; Y=1/iy; fg=np.array(%9); qfg=np.array(%10)\n"
            "E=np.round(np.exp(-np.arange(101)/10.0),5); E[99]=E[100]=0.00005\n"
            "def est(x,y,lx,ly):\n"
            "    rx=2*ix/lx; ry=2*iy/ly\n"
            "    for p in range(3):\n"
            "        dx=np.abs(x-xs); dy=np.abs(y-ys); d2=(dx*rx)**2+(dy*ry)**2; u=d2<10\n"
            "        m=np.floor(10*d2[u]).astype(int); f=10*d2[u]-m; w=E[m]*(1-f)+E[m+1]*f\n"
            "        W=w.sum(); n=u.sum(); rx/=2; ry/=2\n"
            "        if W>=0.1 and n>=2: break\n"
            "    if n==0: return (0,1e10,1e10,0)\n"
            "    a=(w*v[u]/e[u]).sum()/(w/e[u]).sum(); re=((dx[u]*ix)**2+(dy[u]*iy)**2).sum()/n\n"
            "    s=np.std(v[u],ddof=1) if n>=2 else e[u].sum()\n"
            "    return (a,s,re,n)\n"
            "for x,y in zip(qx,qy): print('%.9g %.9g %.9g %d' % est(x,y,1,1))\n"
            "r=v-fg; sig=np.std(r,ddof=1)\n"
            "C=np.exp(-((xs[:,None]-xs[None,:])/X)**2-((ys[:,None]-ys[None,:])/Y)**2)\n"
            "C+=np.diag(np.maximum(e,0.02)/sig)\n"
            "b=np.linalg.solve(C,r/sig)\n"
            "c=np.exp(-((qx[:,None]-xs[None,:])/X)**2-((qy[:,None]-ys[None,:])/Y)**2)\n"
            "print(' '.join('%.9g'%t for t in qfg+sig*(c@b)))\n"
            "print('%.9g'%sig)\n")
            .arg(list(set->xs, n), list(set->ys, n), list(set->value, n), list(set->error, n),
                 list(qx.data(), 25), list(qy.data(), 25))
            .arg(double(set->xInvMaxScale), 0, 'g', 9)
            .arg(double(set->yInvMaxScale), 0, 'g', 9)
            .arg(list(fg.data(), n), list(qfg.data(), 25)),
        &ok);
    ASSERT_TRUE(ok);
    const QList<QByteArray> lines = out.trimmed().split('\n');
    // 25 lines of estimates, one line with the 25 interpolated values and one with sigma. The
    // assertion keeps the indexing below within bounds.
    ASSERT_EQ(lines.size(), 27);
    for (int q = 0; q < 25; ++q) {
        // The four fields are value, spread, mean squared scaled distance and number of points.
        const std::vector<double> ref = numbers(lines[q]);
        const double e = OAEstimateValueT(qx[size_t(q)], qy[size_t(q)], 1, 1, &spread, &relativeError, &count, set.get());
        EXPECT_NEAR(e, ref[0], 1e-5) << q;
        EXPECT_NEAR(spread, ref[1], 1e-5) << q;
        EXPECT_NEAR(relativeError, ref[2], 1e-5) << q;
        EXPECT_EQ(count, int(ref[3])) << q;
    }
    // C is the full n by n matrix, 22500 floats for 150 points. OAObjectASetup fills C, b and
    // sigma, and every OAObjectAEstimateT call needs the three from the setup of the same set.
    std::vector<float> C(static_cast<size_t>(n * n)), b(static_cast<size_t>(n));
    float sigma = 0;
    ASSERT_EQ(OAObjectASetup(set.get(), 0, C.data(), b.data(), &sigma), 1);
    EXPECT_NEAR(sigma, numbers(lines[26])[0], 1e-5);
    const std::vector<double> oi = numbers(lines[25]);
    std::vector<float> ours;
    for (int q = 0; q < 25; ++q) {
        float error, rel;
        ours.push_back(OAObjectAEstimateT(qx[size_t(q)], qy[size_t(q)], 1, 1, &error, &rel, set.get(), C.data(),
                                          b.data(), sigma, 1));
        EXPECT_NEAR(ours.back(), oi[size_t(q)], 1e-4) << q;
        EXPECT_GT(error, 0);
        // Data can only lower the error below sigma, the spread of the residuals; 1.0001 allows
        // for rounding.
        EXPECT_LE(error, sigma * 1.0001f);
    }
    // Right at a data point the error is well below sigma.
    float error, rel;
    OAObjectAEstimateT(set->xs[0], set->ys[0], 1, 1, &error, &rel, set.get(), C.data(), b.data(), sigma, 1);
    EXPECT_LT(error, 0.7f * sigma);

    // Adding a constant to every value moves every estimate by it.
    auto shifted = makeSet(scatter(150, 5));
    // This overwrites C, b and sigma, so from here on set can no longer be estimated; its results
    // live on in ours. The old query points still fit because both sets have the same positions.
    ASSERT_EQ(OAObjectASetup(shifted.get(), 0, C.data(), b.data(), &sigma), 1);
    for (int q = 0; q < 25; ++q)
        EXPECT_NEAR(OAObjectAEstimateT(qx[size_t(q)], qy[size_t(q)], 1, 1, &error, &rel, shifted.get(), C.data(),
                                       b.data(), sigma, 0),
                    ours[size_t(q)] + 5, 1e-3)
            << q;
}

// Files in the main program's layout (its writer puts -1 as every scale
// length, right-aligned keys before " =" in the layout) load; ours
// round-trip.
TEST(PlotwerkObjectAnalysis, ExchangeFiles)
{
    QTemporaryDir dir;
    // A base name without extension: OALoadSet finds the layout in .oal, the grid in .oag and the
    // data in .oai.
    const QByteArray base = QFile::encodeName(dir.filePath(QStringLiteral("set")));
    QByteArray layout = "   title =Silicate at 200 m\n  xtitle =Longitude\n  ytitle =Latitude\n";
    const char *keys[24] = {"xmin", "xmax", "xstart", "xtic", "xltic", "ymin", "ymax", "ystart", "ytic", "yltic",
                            "sxmin", "sxmax", "sxstart", "sxtic", "sxltic", "symin", "symax", "systart", "sytic",
                            "syltic", "xslen", "xof", "yslen", "yof"};
    const double values[24] = {-30, 10, -30, 5, 10, 40, 60, 40, 2.5, 5, 0.5, 1, 0.5, 0.05, 0.1,
                               0.5, 1, 0.5, 0.05, 0.1, 15, 2.5, 10, 2.5};
    // Keys are right-aligned to eight places and values have two decimals, as in "    xmin =
    // -30.00".
    for (int k = 0; k < 24; ++k)
        layout += QByteArray(QString::asprintf("%8s =%9.2f\n", keys[k], values[k]).toLatin1());
    ASSERT_TRUE(testsupport::writeBytes(QFile::decodeName(base + ".oal"), layout));
    ASSERT_TRUE(testsupport::writeBytes(QFile::decodeName(base + ".oag"),
                                        "3 2\n\n-30 -1\n-10 -1\n10 -1\n\n40 -1\n60 -1\n\n1 3  1 2 1.00 10000 1\n"));
    // The last line has no line end: it is read all the same.
    ASSERT_TRUE(testsupport::writeBytes(QFile::decodeName(base + ".oai"),
                                        "-20 45 12.5 0.1\r\n0 50 -1e10 0.2\r\n5 55 14 0.5"));
    // The braces null the pointers. That matters because OALoadSet releases the arrays a set
    // already holds, so they must be null or valid on entry.
    OASet set{};
    ASSERT_EQ(OALoadSet(base.constData(), &set), 1);
    EXPECT_STREQ(set.title, "Silicate at 200 m");
    EXPECT_STREQ(set.ytitle, "Latitude");
    EXPECT_FLOAT_EQ(set.xmin, -30);
    EXPECT_FLOAT_EQ(set.ymax, 60);
    EXPECT_FLOAT_EQ(set.xof, 2.5f);
    EXPECT_EQ(set.nx, 3);
    EXPECT_EQ(set.ny, 2);
    EXPECT_FLOAT_EQ(set.xGrid[1], -10);
    EXPECT_FLOAT_EQ(set.xScale[0], 3); // 7.5 % of the 40 degrees
    // The y axis spans 60 - 40 = 20 degrees, and 7.5 % of that is 1.5.
    EXPECT_FLOAT_EQ(set.yScale[1], 1.5f);
    EXPECT_EQ(set.nData, 3);
    // The point with the value -1e10 is loaded and counted but marked invalid, hence three points
    // and two valid ones.
    int valid = 0;
    for (int k = 0; k < set.nData; ++k)
        valid += set.valid[k];
    EXPECT_EQ(valid, 2);

    // Round trip of ours: layout offsets written (and so read back) 1 cm
    // larger, scales kept, the field's second list into the spread (and the
    // relative errors alike).
    const QByteArray out = QFile::encodeName(dir.filePath(QStringLiteral("ours")));
    // One float for each of the 3 * 2 nodes; the set takes the arrays over.
    set.estimate = static_cast<float *>(std::calloc(6, sizeof(float)));
    set.relativeError = static_cast<float *>(std::calloc(6, sizeof(float)));
    for (int k = 0; k < 6; ++k) {
        set.estimate[k] = 10 + k;
        // Node 4 gets the 1e10 that an estimate without data yields, to see that it survives being
        // written as text.
        set.relativeError[k] = k == 4 ? 1e10f : 0.1f * k;
    }
    set.xScale[2] = 4.5f;
    // Mind the return values: the writers and OALoadField give 0 on success, OAAllocSet and
    // OALoadSet give 1.
    ASSERT_EQ(OAWriteLayout(out.constData(), &set), 0);
    ASSERT_EQ(OAWriteGrid(out.constData(), &set), 0);
    ASSERT_EQ(OAWriteData(out.constData(), &set, 1), 0);
    ASSERT_EQ(OAWriteField(out.constData(), &set), 0);
    const QByteArray oal = fileBytes(QFile::decodeName(out + ".oal"));
    EXPECT_TRUE(oal.contains("\n     xof =     3.50\n")) << oal.constData();
    EXPECT_TRUE(oal.contains(QString::asprintf("\n     yof =%9.2f\n", double(set.yof) + 1.0).toLatin1()))
        << oal.constData();
    OASet back{};
    ASSERT_EQ(OALoadSet(out.constData(), &back), 1);
    // Loading does not take the added 1 off again, so it piles up with each round trip: 2.5, 3.5,
    // 4.5.
    EXPECT_FLOAT_EQ(back.xof, 3.5f);
    EXPECT_FLOAT_EQ(back.yof, set.yof + 1.0f);
    EXPECT_FLOAT_EQ(back.xScale[2], 4.5f);
    EXPECT_EQ(back.nData, 3);
    ASSERT_EQ(OALoadField(out.constData(), &back), 0);
    EXPECT_FLOAT_EQ(back.estimate[5], 15);
    ASSERT_NE(back.spread, nullptr);
    EXPECT_FLOAT_EQ(back.spread[3], 0.3f);
    EXPECT_FLOAT_EQ(back.spread[4], 1e10f);
    EXPECT_FLOAT_EQ(back.relativeError[3], 0.3f);
    EXPECT_FLOAT_EQ(back.relativeError[4], 1e10f);
    // The outlier test weighs the loaded estimates by the loaded spread:
    // with a spread of 0.1 a point 1.5 away from its field is one.
    for (int k = 0; k < 6; ++k) {
        back.estimate[k] = 12.5f;
        back.spread[k] = 0.1f;
    }
    // 14 lies 1.5 from the field, far over the limit of 3 * 0.1 = 0.3, while 12.5 lies right on
    // it. The missing point is not counted, so the result is 1.
    EXPECT_EQ(OARemoveOutliers(&back, 3, -1e6f, 1e6f, -1e6f, 1e6f), 1);
    for (int k = 0; k < back.nData; ++k) {
        // Points are told apart by value, so the check does not depend on the order in which they
        // were loaded.
        if (back.value[k] != xmiss) {
            EXPECT_EQ(back.valid[k], back.value[k] == 12.5f ? 1 : 0) << back.value[k];
        }
    }
    OAFreeSet(&back);
    // back has just been freed, so the load starts from an emptied set. It fails with 0, and
    // OAFreeSet must still cope with what it leaves.
    EXPECT_EQ(OALoadSet(QFile::encodeName(dir.filePath(QStringLiteral("none"))).constData(), &back), 0);
    OAFreeSet(&back);
    OAFreeSet(&set);
}

// Loading a set again without freeing it lets the arrays of the first
// load go: no memory of it stays unreachable.
TEST(PlotwerkObjectAnalysis, LoadingAgainReleasesTheEarlierArrays)
{
    QTemporaryDir dir;
    const QByteArray base = QFile::encodeName(dir.filePath(QStringLiteral("again")));
    OASet set{};
    ASSERT_EQ(OAAllocSet(&set, 1, 1, 3, 3), 1);
    for (int k = 0; k < 3; ++k) {
        set.xGrid[k] = set.yGrid[k] = float(k);
        set.xScale[k] = set.yScale[k] = 1;
        set.x[k] = set.y[k] = float(k);
        set.value[k] = float(10 + k);
        set.error[k] = 0.5f;
        set.valid[k] = 1;
    }
    set.nData = 3;
    set.xmax = set.ymax = 2;
    ASSERT_EQ(OAWriteLayout(base.constData(), &set), 0);
    ASSERT_EQ(OAWriteGrid(base.constData(), &set), 0);
    ASSERT_EQ(OAWriteData(base.constData(), &set, 1), 0);
    ASSERT_EQ(OAWriteField(base.constData(), &set), 0);
#ifdef __SANITIZE_ADDRESS__
    // Leaks from earlier tests would be blamed on the loop below, so the test is skipped if there
    // are some. This form of the check reports without ending the process and can be repeated.
    if (__lsan_do_recoverable_leak_check() != 0)
        GTEST_SKIP() << "leaks found before this test";
#endif
    // Round 0 replaces the arrays from OAAllocSet, the later rounds those of the load before.
    // Without the address sanitizer only the loaded values are checked.
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(OALoadSet(base.constData(), &set), 1) << round;
        ASSERT_EQ(OALoadField(base.constData(), &set), 0) << round;
        EXPECT_EQ(set.nData, 3);
        EXPECT_FLOAT_EQ(set.value[2], 12);
    }
#ifdef __SANITIZE_ADDRESS__
    // The arrays of the last load are still reachable through set and do not count as leaked, so
    // the check can come before OAFreeSet.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
    OAFreeSet(&set);
}

TEST(PlotwerkObjectAnalysis, ClosePointsOutliersAndPacking)
{
    TestHost host;
    const Points p = scatter(60);
    auto set = makeSet(p);
    const int n = set->nData;
    // Right beside a point it is found; a tenth of a scale away with a
    // tolerance of a hundredth it is not.
    const int k = 7;
    // The search takes the plain coordinates x and y, unlike the estimates, and returns the index
    // of the point.
    EXPECT_EQ(OAFindVeryClosePoint(set->x[k], set->y[k], 0.01f, 0.01f, set.get()), k);
    const float off = set->x[k] + 0.1f * set->xScale[0];
    const int near = OAFindVeryClosePoint(off, set->y[k], 0.5f, 0.5f, set.get());
    // Another point may also lie within the tolerance of 0.5, so the test asks only that one is
    // found, not which.
    EXPECT_GE(near, 0);

    // A flat field of 0 with spread 1: a point of value 5 is an outlier at
    // factor 3, the others (|value| < 3.5) not at factor 4.
    const size_t cells = size_t(set->nx) * size_t(set->ny);
    std::fill(set->estimate, set->estimate + cells, 0.0f);
    std::fill(set->spread, set->spread + cells, 1.0f);
    set->value[3] = 5;
    EXPECT_EQ(OARemoveOutliers(set.get(), 4, 0, 10, 0, 10), 1);
    EXPECT_EQ(set->valid[3], 0);
    set->value[4] = xmiss;
    // Kept before packing: with points 3 and 4 gone, the old point 5 moves down to index 3, which
    // also shows that the order is kept.
    const float x5 = set->x[5];
    EXPECT_EQ(OAPackData(set.get()), 2);
    EXPECT_EQ(set->nData, n - 2);
    EXPECT_EQ(set->x[3], x5);

    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("marks.ps"));
    FILE *f = std::fopen(QFile::encodeName(name).constData(), "w");
    OAMarkDataPos(hdcMem, f, set.get(), 0.2f, 1, 1);
    // Closed before reading, or the last marks could still sit in the stream's buffer.
    std::fclose(f);
    const QByteArray ps = fileBytes(name);
    // Each mark is one line ending in " d", so the count is that of the packed points, 60 - 2 =
    // 58.
    EXPECT_EQ(ps.count(" d\n"), n - 2);
    EXPECT_TRUE(ps.startsWith("\n%%PS-OBJECT: DataPointMarks begin\n"));
    EXPECT_TRUE(ps.contains("/d { 0.200 dotr } bind def /fill? true def very_thin_line\n"));
    EXPECT_GT(host.countNonWhite(), 0);
}

} // namespace objectanalysis_test
