// Pair stations of geostrophic transport sections: the pair collection's
// layout, and pair stations computed from stations of a collection on disk,
// written to the pair collection and read back.

#include "opsfixture.h"

#include "geostrophy.h"
#include "geostrophypairs.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "rstation.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace opstest;

namespace {

constexpr double M = HUX::MissingValue;
// Levels the tests name by index: 50 is 964 m, 59 is 1490 m, 65 is 1977 m and 74 is 2997 m.
const double *const z = geostrophyStandardDepths;

enum { DepthVar = 0, TemperatureVar = 1, SalinityVar = 2 };

struct Cast
{
    QString label;
    double lon, lat;
    double bottom;
    double scale;           // of the thermocline
    double temperatureEnd;  // temperature only down to here
    int day = 10;
};

class GeostrophyPairs : public ::testing::Test
{
protected:
    // Declared first so that it is destroyed last: both collections are gone before their
    // directory is removed.
    QTemporaryDir dir;
    std::unique_ptr<RCollection> source;
    std::unique_ptr<RCollection> pairs;
    GeostrophyParameters prm;

    QString logPath() const { return dir.filePath(QStringLiteral("pairs.log")); }

    // Writes the casts to a collection on disk, reopens it as source and makes the pair collection
    // from it. It also fills prm, so a test that wants other parameters must set them after this
    // call. A failed assertion ends this function alone, not the test that called it.
    void makeSource(const std::vector<Cast> &casts)
    {
        const QString path = dir.filePath(QStringLiteral("Section.hux"));
        {
            // The writing object lives in this block, so it is gone before source opens the same
            // file.
            std::unique_ptr<HUXCollection> c = binarytest::createCollection(
                path, QString(), binarytest::mandatoryMeta(102), binarytest::profileVariables());
            ASSERT_TRUE(c);
            for (const Cast &cast : casts) {
                HUXStation s(c.get(), 1000);
                s.resetMetaData();
                binarytest::setMetaText(s, *c, V::METACRUISE, QStringLiteral("CR1"));
                binarytest::setMetaText(s, *c, V::METASTATION, cast.label);
                binarytest::setMetaText(s, *c, V::METATYPE, QStringLiteral("C"));
                binarytest::setMeta(s, V::METALONGITUDE, cast.lon);
                binarytest::setMeta(s, V::METALATITUDE, cast.lat);
                binarytest::setMeta(s, V::METAYEAR, 2021);
                binarytest::setMeta(s, V::METAMONTH, 6);
                binarytest::setMeta(s, V::METADAY, cast.day);
                binarytest::setMeta(s, V::METAHOUR, 12);
                binarytest::setMeta(s, V::METAMINUTE, 0);
                QVector<double> depth, t, sal;
                for (double d = 0.0; d <= cast.bottom + 1e-9; d += 20.0) {
                    depth << d;
                    // The surface value is 20.5 and the profile decays towards 1.5, to about 8.5
                    // at d = scale. Casts with different scales therefore differ in density at the
                    // same depth, which is what gives the pair a velocity shear. Below
                    // temperatureEnd the missing value is stored, still with flag '1'.
                    t << (d <= cast.temperatureEnd ? 1.5 + 19.0 * std::exp(-d / cast.scale) : M);
                    sal << 34.7 + 1.1 * std::exp(-d / (cast.scale * 0.7));
                }
                const QVector<quint8> flags(depth.size(), '1');
                ASSERT_EQ(s.setValues(c->variable(DepthVar), depth.size(), depth.constData(),
                                      flags.constData()),
                          HUX::NoErr);
                ASSERT_EQ(s.setValues(c->variable(TemperatureVar), t.size(), t.constData(),
                                      flags.constData()),
                          HUX::NoErr);
                ASSERT_EQ(s.setValues(c->variable(SalinityVar), sal.size(), sal.constData(),
                                      flags.constData()),
                          HUX::NoErr);
                ASSERT_EQ(binarytest::append(s, *c), HUX::NoErr);
            }
        }
        source.reset(new RCollection(path, QString()));
        ASSERT_EQ(source->open(3, QString()), HUX::NoErr);
        const QString pairPath = dir.filePath(QStringLiteral("Section_geo.hux"));
        ASSERT_TRUE(createGeostrophyCollection(pairPath, source.get()));
        pairs.reset(new RCollection(pairPath, QString()));
        ASSERT_EQ(pairs->open(3, QString()), HUX::NoErr);

        prm.depthVar = DepthVar;
        prm.temperatureVar = TemperatureVar;
        prm.salinityVar = SalinityVar;
        prm.referenceVar = DepthVar;
        prm.referenceValue = 2997.0;
        prm.cruise = QStringLiteral("Section_geo");
        prm.logFile = logPath();
    }

    // Computes the pair of stations i and j, writes it and reads it back into
    // out; the result of the computation.
    bool pair(int i, int j, HUXStation *out)
    {
        // EXPECT is used below because ASSERT can't return from a function with a result. A failed
        // computation returns before the write, so it leaves no station in the pair collection.
        RStation a(source.get(), 10000), b(source.get(), 10000);
        EXPECT_EQ(a.readData(i), HUX::NoErr);
        EXPECT_EQ(b.readData(j), HUX::NoErr);
        HUXStation p(pairs.get(), 1000);
        if (!computeGeostrophy(source.get(), pairs.get(), &a, &b, &p, nullptr, prm))
            return false;
        EXPECT_EQ(p.write(-1, true, true), HUX::NoErr);
        pairs->backEnd()->writeStationCount(-1);
        // Read back by the index p has after the write, so the tests see what the file holds
        // rather than p's own memory.
        EXPECT_EQ(out->readData(p.stationIndex()), HUX::NoErr);
        return true;
    }

    QVector<double> column(HUXStation &s, int var) const
    {
        // A variable without values gives an empty vector; the tests on suppressed velocities
        // accept that as well as a column full of missing values. The values are copied, so
        // columns of different stations can be compared.
        const double *p = s.varValues(pairs->variable(var), false);
        return p ? QVector<double>(p, p + s.sampleCount()) : QVector<double>();
    }

    QStringList logLines() const
    {
        QFile f(logPath());
        // A log that can't be opened counts as no warnings, so an empty list covers both a missing
        // and an empty file.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Also the index of the first added variable of the pair collection: n() is the velocity, n()
    // + 1 and n() + 2 its north and east components, n() + 3 the area.
    int n() const { return source->variableCount(); }
    double distance(HUXStation &s) const
    {
        return s.metaValue(pairs->metaVariable(pairs->metaVariableCount() - 1));
    }
};

TEST_F(GeostrophyPairs, PairCollectionLayout)
{
    // One shallow cast is enough, as no pair is computed; 1e9 puts temperatureEnd below the
    // bottom, so no temperature is missing.
    makeSource({{QStringLiteral("S1"), 10.0, -30.0, 100.0, 700.0, 1e9}});
    // makeSource may have returned early and left pairs null, which the lines below would
    // dereference.
    ASSERT_TRUE(pairs);
    ASSERT_EQ(pairs->variableCount(), source->variableCount() + 4);
    for (int v = 0; v < source->variableCount(); ++v)
        EXPECT_EQ(pairs->variable(v)->label(), source->variable(v)->label());
    const char *labels[] = {"Geostr. Vel.", "Geostr. Vel. (north comp.)",
                            "Geostr. Vel. (east comp.)", "Area"};
    const char *units[] = {"cm s~^-~^1", "cm s~^-~^1", "cm s~^-~^1", "10~^6 m~^2"};
    for (int k = 0; k < 4; ++k) {
        const HUXVariable *v = pairs->variable(n() + k);
        EXPECT_EQ(v->label(), QLatin1String(labels[k]));
        EXPECT_EQ(v->units(), QLatin1String(units[k]));
        EXPECT_EQ(v->significantDigits(), 2);
        EXPECT_EQ(v->valueType(), int(HUXVariable::FLOAT));
    }
    const HUXVariable *d = pairs->metaVariable(pairs->metaVariableCount() - 1);
    EXPECT_EQ(d->label(), QStringLiteral("Distance"));
    EXPECT_EQ(d->units(), QStringLiteral("km"));
    EXPECT_EQ(d->significantDigits(), 1);
    EXPECT_EQ(d->varType(), int(HUXVariable::METABASIC));
    int field = 0, type = 0;
    pairs->dataFieldAndType(&field, &type);
    EXPECT_EQ(field, int(HUXCollection::Ocean));
    EXPECT_EQ(type, int(HUXCollection::Profiles));
    EXPECT_EQ(pairs->primaryVariable()->label(), source->primaryVariable()->label());
}

TEST_F(GeostrophyPairs, EqualDepthsGiveHalfWeightsAndFullWidth)
{
    makeSource({{QStringLiteral("S1"), 10.0, -30.0, 3000.0, 700.0, 1e9, 10},
                {QStringLiteral("S2"), 10.5, -30.0, 3000.0, 780.0, 1e9, 20}});
    HUXStation p(pairs.get(), 1000);
    ASSERT_TRUE(pair(0, 1, &p));
    const int kD = 74; // 2997 m, the last standard depth above 3000 m
    ASSERT_EQ(p.sampleCount(), kD + 1);
    const QVector<double> depth = column(p, DepthVar);
    for (int l = 0; l <= kD; ++l)
        EXPECT_DOUBLE_EQ(depth[l], z[l]);

    EXPECT_EQ(p.metaValueTextByType(HUXVariable::METASTATION), QStringLiteral("S1->S2:90 degrees"));
    EXPECT_EQ(p.metaValueTextByType(HUXVariable::METACRUISE), QStringLiteral("Section_geo"));
    EXPECT_NEAR(p.longitude(), 10.25, 1e-6);
    EXPECT_NEAR(p.latitude(), -30.0, 1e-6);
    EXPECT_EQ(p.metaValueByType(HUXVariable::METADAY), 15.0);
    // 111.194929 km is one degree on a sphere of radius 6371 km; half a degree of longitude at 30
    // degrees latitude is about 48.15 km.
    const double L = 0.5 * 111.194929 * std::cos(30.0 * M_PI / 180.0);
    EXPECT_NEAR(distance(p), L, 0.05);
    EXPECT_NEAR(p.metaValueByType(HUXVariable::METABOTDEPTH), z[kD - 1] + 10.0, 1e-3);

    // The plain mean of both stations' temperatures.
    const QVector<double> t = column(p, TemperatureVar);
    // 500 m isn't a standard depth, so the values of the levels around it, 37 and 38, are
    // interpolated linearly. The two casts give 10.80 and 11.51 there, with a mean of about 11.15.
    const double t500 = (1.5 + 19.0 * std::exp(-500.0 / 700.0) + 1.5 + 19.0 * std::exp(-500.0 / 780.0)) / 2;
    EXPECT_NEAR(t[37] + (t[38] - t[37]) * (500 - z[37]) / (z[38] - z[37]), t500, 0.02);

    double area = 0.0;
    for (double a : column(p, n() + 3))
        area += a;
    // Kilometres times metres over 1000 gives 10^6 m^2, the unit of the area variable. At full
    // width the sum is a rectangle, about 48.15 / 1000 * 2997 = 144.3.
    EXPECT_NEAR(area, L / 1000.0 * z[kD], 1e-3);

    const QVector<double> v = column(p, n()), north = column(p, n() + 1), east = column(p, n() + 2);
    ASSERT_EQ(v.size(), kD + 1);
    EXPECT_NEAR(v[kD], 0.0, 1e-5);
    EXPECT_GT(std::fabs(v[0]), 10.0);
    for (int l = 0; l <= kD; ++l) {
        // The pair runs due east, so a velocity across it has a north component alone.
        EXPECT_NEAR(north[l], v[l], 1e-4);
        EXPECT_NEAR(east[l], 0.0, 1e-4);
    }
    EXPECT_TRUE(logLines().isEmpty());

    // Swapped, the velocity turns round.
    HUXStation q(pairs.get(), 1000);
    ASSERT_TRUE(pair(1, 0, &q));
    EXPECT_EQ(q.metaValueTextByType(HUXVariable::METASTATION), QStringLiteral("S2->S1:270 degrees"));
    const QVector<double> w = column(q, n());
    ASSERT_EQ(w.size(), kD + 1);
    for (int l = 0; l <= kD; ++l)
        EXPECT_NEAR(w[l], -v[l], 1e-3 * std::fabs(v[0]));
}

TEST_F(GeostrophyPairs, ShallowerStationIsExtrapolatedAndNarrowed)
{
    makeSource({{QStringLiteral("A"), 10.0, -30.0, 3000.0, 700.0, 1e9},
                {QStringLiteral("B"), 10.5, -30.0, 2000.0, 780.0, 1e9}});
    HUXStation p(pairs.get(), 1000);
    ASSERT_TRUE(pair(0, 1, &p));
    const int kD = 74, kS = 65; // 2997 m and 1977 m
    ASSERT_EQ(p.sampleCount(), kD + 1);
    // At the deeper station's bottom the pair holds its value alone.
    const QVector<double> t = column(p, TemperatureVar);
    // A alone gives about 1.76 here, while the mean with B's formula would be about 1.84, well
    // outside the tolerance.
    EXPECT_NEAR(t[kD], 1.5 + 19.0 * std::exp(-z[kD] / 700.0), 0.01);
    double area = 0.0;
    for (double a : column(p, n() + 3))
        area += a;
    const double L = distance(p);
    // Full width counts down to 1977 m; from there the pair narrows to nothing at 2997 m, a
    // triangle that counts half. The sum equals full width over 1977 + 1020 / 2 = 2487 m.
    EXPECT_NEAR(area, L / 1000.0 * (z[kS] + (z[kD] - z[kS]) / 2.0), 1e-3);
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], QStringLiteral("Warning: Pair 'A->B:90 degrees'. Extrapolated from 1977 m to 2997 m"));
    EXPECT_EQ(column(p, n()).size(), kD + 1);
}

TEST_F(GeostrophyPairs, CloseStationsKeepMeansButNoVelocities)
{
    // A degree of latitude is 111.194929 km, so the stations lie 4.9 km apart. At 30 degrees south
    // the warning can't come from the equatorial band, which leaves the distance as its cause.
    const double dLat = 4.9 / 111.194929;
    makeSource({{QStringLiteral("A"), 10.0, -30.0, 1000.0, 700.0, 1e9},
                {QStringLiteral("B"), 10.0, -30.0 + dLat, 1000.0, 780.0, 1e9}});
    HUXStation p(pairs.get(), 1000);
    ASSERT_TRUE(pair(0, 1, &p));
    EXPECT_NEAR(distance(p), 4.9, 0.01);
    EXPECT_TRUE(column(p, n()).isEmpty() || column(p, n()).count(M) == p.sampleCount());
    EXPECT_FALSE(column(p, n() + 3).isEmpty());
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], QStringLiteral("Warning: Pair 'A->B:180 degrees'. Geostrophic velocities not "
                                       "calculated because positions too close or in equatorial band."));
}

TEST_F(GeostrophyPairs, MissingTemperatureCutsTheVelocities)
{
    makeSource({{QStringLiteral("A"), 10.0, -30.0, 3000.0, 700.0, 1e9},
                {QStringLiteral("B"), 10.5, -30.0, 3000.0, 780.0, 1000.0}});
    HUXStation p(pairs.get(), 1000);
    // Reference 2997 m lies below B's last temperature: no velocities.
    ASSERT_TRUE(pair(0, 1, &p));
    EXPECT_TRUE(column(p, n()).isEmpty() || column(p, n()).count(M) == p.sampleCount());
    QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral(
        "Warning: Pair 'A->B:90 degrees'. Geostrophic velocities not calculated because")));

    // Reference 500 m: velocities down to the last level with both
    // temperatures (964 m), none below.
    prm.referenceValue = 500.0;
    HUXStation q(pairs.get(), 1000);
    ASSERT_TRUE(pair(0, 1, &q));
    const QVector<double> v = column(q, n());
    ASSERT_EQ(v.size(), 75);
    // Levels 0 to 50 must hold velocities and 51 to 74 must not. Two truth values are compared, so
    // a missing value higher up fails as well.
    for (int l = 0; l < 75; ++l)
        EXPECT_EQ(v[l] == M, l > 50) << l;
    // Both pairs write to the same log, so a count still at 1 means that the second pair added no
    // warning.
    EXPECT_EQ(logLines().size(), 1);
}

TEST_F(GeostrophyPairs, ReferenceBelowBothStationsIsTheDeepestLevel)
{
    makeSource({{QStringLiteral("A"), 10.0, -30.0, 1500.0, 700.0, 1e9},
                {QStringLiteral("B"), 10.5, -30.0, 1500.0, 780.0, 1e9}});
    // Set after makeSource, which would put 2997 back.
    prm.referenceValue = 5000.0;
    HUXStation p(pairs.get(), 1000);
    ASSERT_TRUE(pair(0, 1, &p));
    const QVector<double> v = column(p, n());
    ASSERT_EQ(v.size(), 60); // 1490 m is level 59
    // The reference falls back to the deepest level of the pair, so the velocity is zero there and
    // not at 5000 m.
    EXPECT_NEAR(v.back(), 0.0, 1e-5);
    EXPECT_GT(std::fabs(v.front()), 1.0);
}

TEST_F(GeostrophyPairs, StationWithoutDepthsGivesNoPair)
{
    makeSource({{QStringLiteral("A"), 10.0, -30.0, 1500.0, 700.0, 1e9},
                {QStringLiteral("B"), 10.5, -30.0, 1500.0, 780.0, 1e9}});
    prm.depthVar = 5; // no such variable
    HUXStation p(pairs.get(), 1000);
    EXPECT_FALSE(pair(0, 1, &p));
}

} // namespace
