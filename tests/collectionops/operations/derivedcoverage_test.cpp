// What the derivative, integral and interpolation kinds ask of the
// application's collection, computed through the station's value cache on a
// CF6 collection of ocean profiles on disk: the good-coverage test with the
// collection's default criteria (more than 4 values, no gap as wide as the
// allowed gap), and the level spacing of resampled profiles.

#include "../../collection/support/binarycollections.h"

#include "allkinds.h"
#include "drvdvartypes.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "rdrvdvariable.h"
#include "rdrvdvariableset.h"
#include "rstation.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace DRVDVART;
using binarytest::V;

constexpr double M = HUX::MissingValue;

struct Profile
{
    std::vector<double> depth, temperature;
};

void writeCollection(const QString &path, const std::vector<Profile> &profiles)
{
    std::unique_ptr<HUXCollection> c = binarytest::createCollection(
        path, QString(), binarytest::mandatoryMeta(102), binarytest::profileVariables());
    ASSERT_TRUE(c);
    for (const Profile &p : profiles) {
        HUXStation s(c.get(), 100);
        s.resetMetaData();
        binarytest::setMetaText(s, *c, V::METATYPE, QStringLiteral("C"));
        binarytest::setMeta(s, V::METALONGITUDE, 10.0);
        binarytest::setMeta(s, V::METALATITUDE, 20.0);
        const int n = int(p.depth.size());
        const std::vector<quint8> flags(size_t(n), '1');
        ASSERT_EQ(s.setValues(c->variable(0), n, p.depth.data(), flags.data()), HUX::NoErr);
        ASSERT_EQ(s.setValues(c->variable(1), n, p.temperature.data(), flags.data()),
                  HUX::NoErr);
        ASSERT_EQ(binarytest::append(s, *c), HUX::NoErr);
    }
}

RDrvdVariable *addVariable(RCollection &c, int kind, const QVector<double> &doubles = {})
{
    int status = -1;
    QString message;
    auto *v = new RDrvdVariable(&status, &message, &c, QStringLiteral("v"), QString(), kind, 3,
                                {0, 1}, {}, doubles);
    EXPECT_EQ(status, HUX::NoErr) << qPrintable(message);
    c.addDerivedVariable(v, HUX::MissingInt);
    return v;
}

TEST(DerivedCoverage, KindsComputeOnlyProfilesWithGoodCoverage)
{
    registerAllDerivedKinds();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Coverage.hux"));
    const std::vector<Profile> profiles = {
        // Ten values with one gap of a sample: good coverage.
        {{0, 10, 20, 30, 40, 50, 60, 70, 80, 90}, {9, 8, 7, 6, 5, M, 3, 2, 1, 0}},
        // Four values: too few.
        {{0, 10, 20, 30}, {9, 8, 7, 6}},
        // A gap of 360 m where about 290 m are allowed.
        {{0, 10, 20, 30, 40, 400, 410, 420, 430, 440}, {9, 8, 7, 6, 5, M, 3, 2, 1, 0}},
    };
    writeCollection(path, profiles);
    RCollection c(path, QString());
    ASSERT_EQ(c.open(3, QString()), HUX::NoErr);
    RDrvdVariableSet set;
    c.setDerivedVariableSet(&set);
    RDrvdVariable *filled = addVariable(c, INTERPOLATEDVAR);
    RDrvdVariable *slope = addVariable(c, DERIVATIVE);

    const bool good[] = {true, false, false};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        RStation s(&c, 1000);
        ASSERT_EQ(s.readData(i), HUX::NoErr);
        const double *v = s.varValues(filled, false);
        ASSERT_TRUE(v);
        EXPECT_EQ(v[0] == M, !good[i]);
        if (i == 0) {
            EXPECT_NEAR(v[5], 4.0, 1e-9);
        }
        const double *d = s.varValues(slope, true);
        ASSERT_TRUE(d);
        EXPECT_EQ(d[1] == M, !good[i]);
        if (i == 0) {
            EXPECT_NEAR(d[1], -0.1, 1e-9);
        }
    }
    c.setDerivedVariableSet(nullptr);
}

TEST(DerivedCoverage, OceanProfilesAreResampledOnWideningLevels)
{
    if (!testsupport::pythonHas({QStringLiteral("numpy")}))
        GTEST_SKIP() << "numpy is not installed";
    registerAllDerivedKinds();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Levels.hux"));
    Profile p;
    p.depth = {3, 9, 17, 30, 52, 75, 110, 160, 240, 330, 450, 600};
    for (double d : p.depth)
        p.temperature.push_back(2.0 + 0.013 * d);
    writeCollection(path, {p});
    // The 100 levels grow apart by 1.04 from one to the next, the third
    // level at the first sample and the third from last at the last one; y
    // is a straight line, so its estimates there are exact, and the integral
    // from 40 m is the trapezoid sum read at the samples with np.interp.
    bool ok = false;
    const std::vector<double> ref = testsupport::runPythonNumbers(
        QStringLiteral("import numpy as np\nx = np.array(%1)\n"
                       "g = np.concatenate(([0.0], np.cumsum(1.04 ** np.arange(99))))\n"
                       "X = (g - g[2]) * (x.max() - x.min()) / (g[97] - g[2]) + x.min()\n"
                       "Y = 2.0 + 0.013 * X\n"
                       "I = np.concatenate(([0.0], np.cumsum((Y[1:] + Y[:-1]) / 2 * np.diff(X))))\n"
                       "I = I - np.interp(40.0, X, I)\n"
                       "print(' '.join(repr(float(v)) for v in np.interp(x, X, I)))\n")
            .arg(testsupport::pythonList(p.depth)),
        &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(ref.size(), p.depth.size());

    RCollection c(path, QString());
    ASSERT_EQ(c.open(3, QString()), HUX::NoErr);
    RDrvdVariableSet set;
    c.setDerivedVariableSet(&set);
    RDrvdVariable *integral = addVariable(c, INTEGRAL, {40.0});
    RStation s(&c, 1000);
    ASSERT_EQ(s.readData(0), HUX::NoErr);
    const double *v = s.varValues(integral, true);
    ASSERT_TRUE(v);
    for (size_t i = 0; i < p.depth.size(); ++i)
        EXPECT_NEAR(v[i], ref[i], 1e-5 * std::fabs(ref.back())) << i;
    c.setDerivedVariableSet(nullptr);
}

} // namespace
