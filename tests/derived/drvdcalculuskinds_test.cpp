// The derivative, integral and interpolated-variable kinds on stations
// written to an in-memory collection and read back, against numpy where its
// method is the kind's (np.gradient of evenly spaced samples, trapezoid sums
// and np.interp over the same levels).

#include "seawaterkindfixture.h"

#include "drvdcalculuskinds.h"
#include "rdrvdcollectionservices.h"

#include <QMap>

#include <cmath>

namespace drvdcalculuskinds_test {

namespace {

using namespace DRVDVART;

constexpr double M = HUX::MissingValue;

// Answers the coverage test as told and records what it was asked.
class CoverageServices : public RDrvdCollectionServices
{
public:
    bool answer = true;
    mutable int calls = 0;
    mutable double start = 0.0, end = 0.0;
    mutable std::vector<double> primaries, values;

    int varForRole(HUXCollection *, int) const override { return HUX::MissingInt; }
    QMap<QString, int> textValues(HUXCollection *, int, bool) const override { return {}; }
    QList<int> variableIds(HUXCollection *) const override { return {}; }
    double cruiseNumber(HUXCollection *, HUXStation *) const override { return M; }
    bool hasGoodCoverage(HUXCollection *, int n, const double *p, const double *v, double s,
                         double e) const override
    {
        ++calls;
        start = s;
        end = e;
        primaries.assign(p, p + n);
        values.assign(v, v + n);
        return answer;
    }
};

class CalculusKinds : public SeawaterKindTest
{
protected:
    CoverageServices services;
    const RDrvdCollectionServices *previous = nullptr;

    void SetUp() override
    {
        SeawaterKindTest::SetUp();
        registerCalculusKinds();
        previous = RDrvdCollectionServices::instance();
        RDrvdCollectionServices::install(&services);
    }
    void TearDown() override
    {
        RDrvdCollectionServices::install(previous);
        for (int kind : {DERIVATIVE, DERIVATIVE2, INTEGRAL, INTERPOLATEDVAR})
            unregisterDrvdKind(kind);
        SeawaterKindTest::TearDown();
    }

    // x in the depth column (the primary variable), y in the temperature
    // column.
    int station(const std::vector<double> &x, const std::vector<double> &y,
                const QString &type = QStringLiteral("C"))
    {
        StationColumns s;
        s.vertical = x;
        s.temperature = y;
        s.type = type;
        return writeStation(s);
    }

    KindResult run(int kind, int stationIndex, const QVector<int> &intParams = {},
                   const QVector<double> &doubleParams = {})
    {
        auto var = make(kind, {VerticalVar, TemperatureVar}, intParams, doubleParams);
        return compute(*var, stationIndex);
    }

    static std::vector<double> evenly(int n, double from, double step)
    {
        std::vector<double> x;
        for (int i = 0; i < n; ++i)
            x.push_back(from + step * i);
        return x;
    }
};

void expectNoFlags(const KindResult &r)
{
    for (quint8 f : r.flags)
        EXPECT_EQ(f, '1');
}

TEST_F(CalculusKinds, DerivativeOfStraightLineIsItsSlopeEverywhere)
{
    const std::vector<double> x = evenly(12, 10.0, 5.0);
    std::vector<double> y;
    for (double v : x)
        y.push_back(2.0 * v);
    const KindResult r = run(DERIVATIVE, station(x, y));
    ASSERT_EQ(r.count, 12);
    for (double v : r.values)
        EXPECT_NEAR(v, 2.0, 1e-12);
    expectNoFlags(r);
}

TEST_F(CalculusKinds, DirectDerivativesMatchNumpyGradientOnEvenSpacing)
{
    if (!testsupport::pythonHas({QStringLiteral("numpy")}))
        GTEST_SKIP() << "numpy is not installed";
    const std::vector<double> x = evenly(40, 0.0, 25.0);
    std::vector<double> y;
    for (double v : x)
        y.push_back(4.0 + 20.0 * std::exp(-v / 300.0) + std::sin(v / 90.0));
    // On even spacing the mean of the neighbouring slopes is numpy's central
    // difference, and the end values its one-sided differences; the second
    // derivative is the gradient of the slopes between the samples.
    bool ok = false;
    const std::vector<double> ref = testsupport::runPythonNumbers(
        QStringLiteral("import numpy as np\nx = np.array(%1); y = np.array(%2)\n"
                       "d = np.gradient(y, x)\n"
                       "s = np.diff(y) / np.diff(x)\n"
                       "d2 = np.diff(s) / 25.0\n"
                       "print(' '.join(repr(float(v)) for v in d))\n"
                       "print(' '.join(repr(float(v)) for v in d2))\n")
            .arg(testsupport::pythonList(x), testsupport::pythonList(y)),
        &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(ref.size(), size_t(40 + 38));
    const int s = station(x, y);
    const KindResult d = run(DERIVATIVE, s), d2 = run(DERIVATIVE2, s);
    ASSERT_EQ(d.count, 40);
    ASSERT_EQ(d2.count, 38);
    for (size_t i = 0; i < 40; ++i)
        EXPECT_NEAR(d.values[i], ref[i], 1e-12) << i;
    EXPECT_EQ(d2.values[0], M);
    EXPECT_EQ(d2.values[39], M);
    for (size_t i = 1; i + 1 < 40; ++i)
        EXPECT_NEAR(d2.values[i], ref[40 + i - 1], 1e-12) << i;
}

TEST_F(CalculusKinds, DirectDerivativeAtAGapTakesTheOtherSlope)
{
    std::vector<double> x = evenly(30, 0.0, 10.0), y;
    for (double v : x)
        y.push_back(v < 145.0 ? v : 3.0 * v - 290.0);
    y[15] = M; // 1 of 30 missing: direct method
    const KindResult r = run(DERIVATIVE, station(x, y));
    EXPECT_EQ(r.count, 29);
    // Sample 14's right-hand neighbour lacks y: the left-hand slope.
    EXPECT_NEAR(r.values[14], 1.0, 1e-12);
    EXPECT_EQ(r.values[15], M);
    EXPECT_NEAR(r.values[16], 3.0, 1e-12);
    // Coinciding abscissae give no slope.
    std::vector<double> x2 = evenly(30, 0.0, 10.0);
    x2[21] = x2[20];
    const std::vector<double> y2 = x2;
    const KindResult r2 = run(DERIVATIVE, station(x2, y2));
    EXPECT_NEAR(r2.values[20], 1.0, 1e-12);
    EXPECT_NEAR(r2.values[21], 1.0, 1e-12);
}

TEST_F(CalculusKinds, SecondDerivativeOfParabolaOnUnevenSpacing)
{
    std::vector<double> x, y;
    for (int i = 0; i < 25; ++i) {
        x.push_back(3.0 * i + 0.4 * i * i);
        y.push_back(x.back() * x.back());
    }
    const KindResult r = run(DERIVATIVE2, station(x, y));
    EXPECT_EQ(r.count, 23);
    EXPECT_EQ(r.values.front(), M);
    EXPECT_EQ(r.values.back(), M);
    for (size_t i = 1; i + 1 < x.size(); ++i)
        EXPECT_NEAR(r.values[i], 2.0, 1e-9) << i;
    expectNoFlags(r);
    // A single sample has no derivative.
    EXPECT_EQ(run(DERIVATIVE, station({5.0}, {1.0})).count, 0);
}

TEST_F(CalculusKinds, MethodFollowsMissingShareAndStationType)
{
    // Direct differences leave a sample without y empty; the resampled
    // profile gives every sample inside the levels a value and counts all.
    struct Case
    {
        const char *name;
        int n;
        QString type;
        std::vector<int> missing;
        bool resampled;
    } cases[] = {
        {"CTD, 1 of 20 missing (5 %)", 20, QStringLiteral("C"), {7}, false},
        {"CTD, 2 of 20 missing (10 %)", 20, QStringLiteral("C"), {7, 12}, true},
        {"bottle, 1 of 20 missing", 20, QStringLiteral("B"), {7}, true},
        {"bottle, 119 of 120 present", 120, QStringLiteral("B"), {60}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> x = evenly(c.n, 0.0, 10.0), y;
        for (double v : x)
            y.push_back(0.5 * v + 3.0);
        for (int i : c.missing)
            y[size_t(i)] = M;
        const KindResult r = run(DERIVATIVE, station(x, y, c.type));
        const int at = c.missing.front();
        if (c.resampled) {
            EXPECT_EQ(r.count, c.n);
            EXPECT_NEAR(r.values[size_t(at)], 0.5, 1e-9);
        } else {
            EXPECT_EQ(r.count, c.n - int(c.missing.size()));
            EXPECT_EQ(r.values[size_t(at)], M);
        }
        for (int i = 0; i < c.n; ++i) {
            if (r.values[size_t(i)] != M) {
                EXPECT_NEAR(r.values[size_t(i)], 0.5, 1e-9) << i;
            }
        }
    }
}

TEST_F(CalculusKinds, ResampledSecondDerivativeOfStraightLineIsZero)
{
    std::vector<double> x = evenly(20, 0.0, 10.0), y;
    for (double v : x)
        y.push_back(0.5 * v + 3.0);
    const KindResult r = run(DERIVATIVE2, station(x, y, QStringLiteral("B")));
    EXPECT_EQ(r.count, 20);
    for (double v : r.values)
        EXPECT_NEAR(v, 0.0, 1e-9);
}

TEST_F(CalculusKinds, IntegralOfOneIsTheDistanceFromTheStart)
{
    const std::vector<double> x{10, 20, 45, 80, 130, 200, 300, 420, 600, 800};
    const std::vector<double> y(x.size(), 1.0);
    const int s = station(x, y);
    const KindResult r = run(INTEGRAL, s, {}, {0.0});
    ASSERT_EQ(r.count, int(x.size()));
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR(r.values[i], x[i], 1e-9 * x[i]) << i;
    expectNoFlags(r);
    // From a start inside the data the first samples get negative values.
    const KindResult inside = run(INTEGRAL, s, {}, {100.0});
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR(inside.values[i], x[i] - 100.0, 1e-9 * x.back()) << i;
}

TEST_F(CalculusKinds, IntegralMatchesNumpyTrapezoidsOverTheLevels)
{
    if (!testsupport::pythonHas({QStringLiteral("numpy")}))
        GTEST_SKIP() << "numpy is not installed";
    // y is a straight line, so the local estimates at the levels are exact
    // and the reference needs no estimator of its own: the 100 levels of the
    // geometric spacing (the third level is the first sample, the third
    // from last the last one), trapezoid sums, np.interp at the start and at
    // the samples.
    const std::vector<double> x{3, 9, 17, 30, 52, 75, 110, 160, 240, 330, 450, 600};
    std::vector<double> y;
    for (double v : x)
        y.push_back(2.0 + 0.013 * v);
    bool ok = false;
    const std::vector<double> ref = testsupport::runPythonNumbers(
        QStringLiteral("import numpy as np\nx = np.array(%1)\nx0 = 40.0\n"
                       "g = np.concatenate(([0.0], np.cumsum(np.ones(99))))\n"
                       "X = (g - g[2]) * (x.max() - x.min()) / (g[97] - g[2]) + x.min()\n"
                       "Y = 2.0 + 0.013 * X\n"
                       "I = np.concatenate(([0.0], np.cumsum((Y[1:] + Y[:-1]) / 2 * np.diff(X))))\n"
                       "I = I - np.interp(x0, X, I)\n"
                       "print(' '.join(repr(float(v)) for v in np.interp(x, X, I)))\n")
            .arg(testsupport::pythonList(x)),
        &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(ref.size(), x.size());
    const KindResult r = run(INTEGRAL, station(x, y), {}, {40.0});
    ASSERT_EQ(r.count, int(x.size()));
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR(r.values[i], ref[i], 1e-9 * std::fabs(ref.back())) << i;
}

TEST_F(CalculusKinds, IntegralWithoutStartInsideOrEstimates)
{
    const std::vector<double> x = evenly(10, 0.0, 50.0);
    const std::vector<double> y(x.size(), 1.0);
    const int s = station(x, y);
    // A start at or beyond the deepest sample: nothing, count 0.
    for (double x0 : {450.0, 600.0}) {
        const KindResult r = run(INTEGRAL, s, {}, {x0});
        EXPECT_EQ(r.count, 0) << x0;
        for (double v : r.values)
            EXPECT_EQ(v, M);
    }
    // One value of y gives no estimates at the levels: the sum ends there
    // instead of adding -1e10, and no value is written.
    std::vector<double> lone(x.size(), M);
    lone[3] = 7.0;
    const KindResult r = run(INTEGRAL, station(x, lone), {}, {0.0});
    EXPECT_EQ(r.count, int(x.size()));
    for (double v : r.values)
        EXPECT_EQ(v, M);
}

TEST_F(CalculusKinds, PoorCoverageLeavesEveryKindEmpty)
{
    const std::vector<double> x{5, 10, 20, 40, 80, 160, 320};
    const std::vector<double> y{1, 2, 3, 4, 5, 6, 7};
    const int s = station(x, y);
    services.answer = false;
    for (int kind : {DERIVATIVE, DERIVATIVE2, INTEGRAL, INTERPOLATEDVAR}) {
        const KindResult r = run(kind, s);
        EXPECT_EQ(r.count, 0) << kind;
        for (double v : r.values)
            EXPECT_EQ(v, M);
    }
    // The test sees y with the primary values; the integral tests from its
    // start when the data begin below it.
    EXPECT_EQ(services.primaries, x);
    EXPECT_EQ(services.values, y);
    services.calls = 0;
    run(INTEGRAL, s, {}, {0.0});
    EXPECT_EQ(services.calls, 1);
    EXPECT_EQ(services.start, 0.0);
    EXPECT_EQ(services.end, M);
    run(INTEGRAL, s, {}, {7.0});
    EXPECT_EQ(services.start, M);
}

TEST_F(CalculusKinds, InterpolatedVariableFillsGapsInsideTheData)
{
    std::vector<double> x = evenly(12, 0.0, 10.0), y;
    for (double v : x)
        y.push_back(5.0 - 0.2 * v);
    y[0] = M;  // above the first present value
    y[5] = M;  // a gap
    y[6] = M;
    y[11] = M; // below the last present value
    x[8] = M;  // no abscissa
    const std::vector<double> stored = y;
    // y[8] keeps its value although its x is missing.
    const KindResult r = run(INTERPOLATEDVAR, station(x, stored));
    EXPECT_TRUE(r.values[0] == M);
    EXPECT_TRUE(r.values[11] == M);
    EXPECT_NEAR(r.values[5], 5.0 - 0.2 * 50.0, 1e-9);
    EXPECT_NEAR(r.values[6], 5.0 - 0.2 * 60.0, 1e-9);
    for (int i : {1, 2, 3, 4, 7, 8, 9, 10})
        EXPECT_EQ(r.values[size_t(i)], stored[size_t(i)]) << i;
    EXPECT_EQ(r.count, 10);
    expectNoFlags(r);
}

TEST_F(CalculusKinds, InterpolationInfoTextsWithEscapedLinks)
{
    std::vector<double> x = evenly(8, 0.0, 10.0), y;
    for (double v : x)
        y.push_back(1.0 + v);
    y[4] = M;
    y[7] = M;
    const int s = station(x, y);
    {
        HUXStation st(c(), 100);
        ASSERT_EQ(st.readData(s), HUX::NoErr);
        HUXVariable *t = c()->variable(TemperatureVar);
        ASSERT_EQ(st.setSampleInfo(t, 3, QStringLiteral("lf:infos/a\"b<c>&d.html")), HUX::NoErr);
        ASSERT_EQ(st.setSampleInfo(t, 5, QStringLiteral("http://x/lf:infos/y.html")), HUX::NoErr);
        ASSERT_EQ(st.write(s, false, true), HUX::NoErr);
    }
    auto var = make(INTERPOLATEDVAR, {VerticalVar, TemperatureVar}, {1});
    var->setId(32000);
    // The texts land on the station the kind computes for.
    HUXStation st(c(), 100);
    ASSERT_EQ(st.readData(s), HUX::NoErr);
    RDrvdComputeFrame frame;
    frame.variable = var.get();
    frame.station = &st;
    frame.filtered = false;
    const int n = var->gatherInputs(&st, false, &frame);
    ASSERT_EQ(n, 8);
    std::vector<double> values(8, M);
    std::vector<quint8> flags(8, '1');
    frame.sampleCount = n;
    frame.values = values.data();
    frame.flags = flags.data();
    EXPECT_EQ(drvdKindEntry(INTERPOLATEDVAR).compute(frame), 7);
    const QStringList infos = st.sampleInfos(var.get());
    ASSERT_EQ(infos.size(), 8);
    EXPECT_EQ(infos[3], QStringLiteral("<p><b>Original Value</b> <a "
                                       "href=\"a&quot;b&lt;c&gt;&amp;d.html\">&#x1F6C8;</a></p>"));
    EXPECT_EQ(infos[0], QStringLiteral("<p><b>Original Value</b></p>"));
    EXPECT_EQ(infos[4],
              QStringLiteral("<p><b>Linear least-squares estimate</b></p>"
                             "<p>Closest LOW: 30 (-10) <a "
                             "href=\"a&quot;b&lt;c&gt;&amp;d.html\">&#x1F6C8;</a></p>"
                             "<p>Closest HIGH: 50 (10) <a href=\"http://x/y.html\">&#x1F6C8;</a></p>"));
    // Below the last present value: no value and an empty text.
    EXPECT_EQ(values[7], M);
    EXPECT_EQ(infos[7], QString());
}

} // namespace

} // namespace drvdcalculuskinds_test
