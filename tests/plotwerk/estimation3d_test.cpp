/*
 * Checks the three-dimensional field estimation from two sides: the exported spreadsheet against
 * exact lines of text, and the estimates against a brute-force numpy computation. Both tests hold
 * their set in a guard object, fill its arrays directly and then call the library. The numerical
 * test has to allocate first, then fill in data and axis limits, then generate the grid, and only
 * then estimate. Its reference takes the scaled coordinates and inverse scales that the set holds
 * afterwards, so it checks the estimation itself and not the scaling.
 */
#include "plotwerk.h"
#include "pwtesthost.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <vector>

namespace estimation3d_test {

namespace {

// Nine significant digits are enough to restore a float exactly, so numpy sees the same values.
// {0.5, 2} becomes "[0.5,2]", which Python reads as a list.
QString list(const float *v, int n)
{
    QStringList s;
    for (int k = 0; k < n; ++k)
        s << QString::number(double(v[k]), 'g', 9);
    return QLatin1Char('[') + s.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Ties the set's memory to the scope, because a failing ASSERT returns from the test early and
// would skip a D3FreeSet at its end.
struct Set3
{
    D3Set s;
    // Zeroed first, so the destructor finds defined contents even when no allocation took place.
    Set3() { std::memset(&s, 0, sizeof s); }
    ~Set3() { D3FreeSet(&s); }
};

} // namespace

TEST(PlotwerkEstimation3d, SpreadsheetOfTheField)
{
    Set3 set;
    ASSERT_EQ(D3AllocSet(&set.s, 2, 3, 0, 0), 1);
    // Zero depth levels were asked for, yet the axis gets one, which makes the set a single layer.
    EXPECT_EQ(set.s.zAxis.n, 1);
    D3FreeSet(&set.s);
    ASSERT_EQ(D3AllocSet(&set.s, 2, 3, 4, 0), 1);
    const float xg[2] = {-10, 5}, yg[3] = {40, 41, 42}, zg[4] = {0, 10, 20, 50};
    std::memcpy(set.s.xAxis.grid, xg, sizeof xg);
    std::memcpy(set.s.yAxis.grid, yg, sizeof yg);
    std::memcpy(set.s.zAxis.grid, zg, sizeof zg);
    // The cells run with x fastest, then y, then z: cell = ix + 2 * (iy + 3 * iz). Cell 5 is
    // therefore node (1, 2, 0).
    for (int c = 0; c < 24; ++c) {
        set.s.estimate[c] = 1.5f + c;
        set.s.relativeError[c] = c == 5 ? 1e10f : 0.25f;
    }
    std::strcpy(set.s.title, "Temperature [deg C]");
    std::strcpy(set.s.ztitle, "Depth [m]");
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("field.txt"));
    D3WriteFieldHUX(QFile::encodeName(name).constData(), "M123", "06/01/2024", &set.s);
    const QList<QByteArray> lines = fileBytes(name).split('\n');
    ASSERT_EQ(lines.size(), 26); // header, 24 rows, the empty rest after the last line end
    EXPECT_EQ(lines[0], QByteArray("Cruise\tStation\tType\tmon/day/yr\tLon (\xb0" "E)\tLat (\xb0" "N)\tBot. Depth "
                                   "[m]\tDepth [m]\tTemperature [deg C]\tError Temperature  [rel. units]"));
    EXPECT_EQ(lines[1], QByteArray("M123\t1\tB\t06/01/2024\t350\t40\t0\t-0\t1.5\t0.25"));
    // One level deeper is six cells further: cell 6 holds 1.5 + 6 = 7.5.
    EXPECT_EQ(lines[2], QByteArray("M123\t1\tB\t06/01/2024\t350\t40\t0\t-10\t7.5\t0.25"));
    EXPECT_EQ(lines[5], QByteArray("M123\t2\tB\t06/01/2024\t5\t40\t0\t-0\t2.5\t0.25"));
    // Node (1, 2, 0) had no data near: its two cells stay empty.
    EXPECT_EQ(lines[21], QByteArray("M123\t6\tB\t06/01/2024\t5\t42\t0\t-0\t\t"));
    EXPECT_EQ(lines[21].split('\t').size(), 10);
}

// Reference: numpy over all points with the same passes as the
// two-dimensional estimator, in three dimensions.
TEST(PlotwerkEstimation3d, AgreesWithNumpy)
{
    if (!testsupport::pythonHas({QStringLiteral("numpy")}))
        GTEST_SKIP() << "no numpy";
    Set3 set;
    const int n = 300;
    ASSERT_EQ(D3AllocSet(&set.s, 6, 5, 4, n), 1);
    // A fixed seed gives the same points in each run; the unsigned product may wrap, which is well
    // defined.
    unsigned s = 5;
    const auto next = [&s] {
        s = s * 1103515245u + 12345u;
        return float((s >> 8) & 0xFFFF) / 65535.0f;
    };
    for (int k = 0; k < n; ++k) {
        set.s.x[k] = 20 * next() - 10;
        set.s.y[k] = 10 * next() + 40;
        // The product of two numbers in 0..1 crowds the points towards small depths and leaves the
        // deep levels sparse.
        set.s.z[k] = 500 * next() * next();
        set.s.value[k] = 10 + 0.1f * set.s.x[k] - 0.01f * set.s.z[k] + next();
        set.s.error[k] = 0.1f + next();
        set.s.weight[k] = 1 / set.s.error[k];
        set.s.valid[k] = 1;
    }
    set.s.nData = n;
    set.s.xAxis.min = -10;
    set.s.xAxis.max = 10;
    set.s.yAxis.min = 40;
    set.s.yAxis.max = 50;
    set.s.zAxis.min = 0;
    set.s.zAxis.max = 500;
    ASSERT_EQ(D3GenerateGrid(&set.s, 15, 15, 15), 1);
    // The script pairs the arrays by index over n points, so none may have been dropped by the
    // grid generation.
    ASSERT_EQ(set.s.nData, n);
    D3EstimateField(&set.s);
    bool ok = false;
    const D3Set &d = set.s;
    // The script starts with twice the inverse scales and halves them after each pass, so the
    // reach doubles, for three passes at most. Weights come from a table of exp(-d2) in steps of
    // 0.1: d2 = 0.25 gives m = 2 and f = 0.5, the mean of 0.81873 and 0.74082.
    const QByteArray out = testsupport::runPython(
        QStringLiteral(
            "import numpy as np\n"
            "xs=np.array(%1); ys=np.array(%2); zs=np.array(%3); v=np.array(%4); e=np.array(%5)\n"
            "gx=np.array(%6); gy=np.array(%7); gz=np.array(%8); I=np.array([%9])\n"
            "E=np.round(np.exp(-np.arange(101)/10.0),5); E[99]=E[100]=0.00005\n"
            "for z in gz:\n"
            " for y in gy:\n"
            "  for x in gx:\n"
            "    r=2*I\n"
            "    for p in range(3):\n"
            "        dx=np.abs(x-xs); dy=np.abs(y-ys); dz=np.abs(z-zs)\n"
            "        d2=(dx*r[0])**2+(dy*r[1])**2+(dz*r[2])**2; u=d2<10\n"
            "        m=np.floor(10*d2[u]).astype(int); f=10*d2[u]-m; w=E[m]*(1-f)+E[m+1]*f\n"
            "        W=w.sum(); nn=u.sum(); r=r/2\n"
            "        if W>=0.1 and nn>=2: break\n"
            "    print('%.9g' % ((w*v[u]/e[u]).sum()/(w/e[u]).sum() if nn else 0))\n")
            .arg(list(d.xs, n), list(d.ys, n), list(d.zs, n), list(d.value, n), list(d.error, n),
                 list(d.xAxis.scaled, 6), list(d.yAxis.scaled, 5), list(d.zAxis.scaled, 4))
            .arg(QStringLiteral("%1,%2,%3")
                     .arg(double(d.xAxis.invMaxScale), 0, 'g', 9)
                     .arg(double(d.yAxis.invMaxScale), 0, 'g', 9)
                     .arg(double(d.zAxis.invMaxScale), 0, 'g', 9)),
        &ok);
    ASSERT_TRUE(ok);
    const QList<QByteArray> ref = out.trimmed().split('\n');
    // 6 * 5 * 4 nodes, printed with x innermost, which is the order of the estimate array.
    ASSERT_EQ(ref.size(), 120);
    for (int c = 0; c < 120; ++c)
        EXPECT_NEAR(d.estimate[c], ref[c].toDouble(), 1e-5) << c;
}

} // namespace estimation3d_test
