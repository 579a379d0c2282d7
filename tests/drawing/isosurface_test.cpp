// Isosurface variables over a CF6 collection on disk of many profile
// stations: values at surface values (against numpy.interp), the level rules,
// the level method of bottle casts and gappy profiles, the sample filter,
// the built-in coordinates, ids and labels and the level texts.

#include "binarycollections.h"
#include "testsupport.h"

#include "huxsamplefilter.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "rgeographicmap.h"
#include "risosurface.h"
#include "risosurfacevar.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace isosurface_test {

namespace {

typedef HUXVariable V;
constexpr double Missing = -1e10;

enum Var { Depth = 0, Temperature, Salinity, Oxygen, Nitrate, Silicate };

// Station kinds, by station index i % 5.
enum Kind {
    CtdCurved = 0, // 30 samples, curved temperature falling with depth
    CtdGap,        // linear temperature, the sample at 50 m missing (3 %)
    BottleGap,     // the same data at a bottle station
    CtdGappy,      // linear temperature, 4 of 30 samples missing (13 %)
    Turned         // temperature rising with depth, salinity peak at sample 7
};

struct Profile
{
    QString type;
    double lon = 0, lat = 0;
    int year = 2000;
    std::vector<double> v[6];
    int n() const { return static_cast<int>(v[Depth].size()); }
};

const int StationTotal = 40;
// After the 40 stations of the five kinds: a bottle cast and a CTD profile
// of the same six samples with a 480 m gap between 20 and 500 m.
const int WideGapBottle = StationTotal;
const int WideGapCtd = StationTotal + 1;

Profile wideGapProfile(int i)
{
    Profile p;
    p.type = i == WideGapBottle ? QStringLiteral("B") : QStringLiteral("C");
    p.lon = 12.5;
    p.lat = 40.0;
    for (double d : {0.0, 10.0, 20.0, 500.0, 510.0, 520.0}) {
        p.v[Depth].push_back(d);
        p.v[Temperature].push_back(20.0 - 0.02 * d);
        p.v[Salinity].push_back(35.0);
        p.v[Oxygen].push_back(300.0 - 0.1 * d);
        p.v[Nitrate].push_back(0.1 * d);
        p.v[Silicate].push_back(5.0 + 0.05 * d);
    }
    return p;
}

Profile profileOf(int i)
{
    if (i >= StationTotal)
        return wideGapProfile(i);
    Profile p;
    const int kind = i % 5;
    p.type = kind == BottleGap ? QStringLiteral("B") : QStringLiteral("C");
    p.lon = -170.0 + 7 * i;
    p.lat = -60.0 + 3 * i;
    p.year = 2000 + i % 20;
    const int n = kind == Turned ? 25 : 30;
    for (int k = 0; k < n; ++k) {
        const double d = 10.0 * k + i % 3;
        double t = 0, s = 0;
        switch (kind) {
        case CtdCurved:
            t = 4.0 + 16.0 * std::exp(-d / 70.0) + 0.01 * i;
            s = 34.5 + 0.8 * (1.0 - std::exp(-d / 150.0));
            break;
        case Turned:
            t = 2.0 + 0.03 * d;
            s = 35.0 - 0.01 * std::abs(k - 7);
            break;
        default:
            t = 20.0 - 0.05 * d;
            s = 34.0 + 0.002 * d;
        }
        const bool gap = (kind == CtdGap || kind == BottleGap) ? k == 5
                         : kind == CtdGappy ? (k == 5 || k == 12 || k == 20 || k == 25)
                                            : false;
        const bool edge = kind == Turned && (k == 0 || k == n - 1);
        p.v[Depth].push_back(d);
        p.v[Temperature].push_back(gap ? Missing : t);
        p.v[Salinity].push_back(s);
        p.v[Oxygen].push_back(edge ? Missing : 250.0 - 0.4 * d + 30.0 * std::sin(d / 40.0));
        p.v[Nitrate].push_back(0.1 * d);
        p.v[Silicate].push_back(5.0 + 0.05 * d);
    }
    return p;
}

class StationVector : public RIsoStationList
{
public:
    QVector<int> stations;
    int stationCount() const override { return stations.size(); }
    int stationAt(int position) const override
    {
        return position >= 0 && position < stations.size() ? stations[position] : -1;
    }
};

class IsoSurfaceTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        path = dir->filePath(QStringLiteral("Iso.hux"));
        QList<HUXVariable *> data = {
            binarytest::dataVariable(QStringLiteral("Depth"), V::DOUBLE, 8, QStringLiteral("m")),
            binarytest::dataVariable(QStringLiteral("Temperature"), V::DOUBLE, 8, QStringLiteral("degC")),
            binarytest::dataVariable(QStringLiteral("Salinity"), V::DOUBLE, 8),
            binarytest::dataVariable(QStringLiteral("~$D~#O~_2"), V::DOUBLE, 8, QStringLiteral("umol/kg")),
            binarytest::dataVariable(QStringLiteral("Nitrate"), V::DOUBLE, 8, QStringLiteral("umol/kg")),
            binarytest::dataVariable(QStringLiteral("Silicate"), V::DOUBLE, 8, QStringLiteral("umol/kg"))};
        std::unique_ptr<HUXCollection> c = binarytest::createCollection(
            path, QString(), binarytest::mandatoryMeta(102), data, Depth);
        ASSERT_TRUE(c);
        for (int i = 0; i < StationTotal + 2; ++i) {
            const Profile p = profileOf(i);
            HUXStation s(c.get(), 100);
            s.resetMetaData();
            binarytest::setMetaText(s, *c, V::METACRUISE, QStringLiteral("CR%1").arg(i / 10));
            binarytest::setMetaText(s, *c, V::METASTATION, QStringLiteral("S%1").arg(i));
            binarytest::setMetaText(s, *c, V::METATYPE, p.type);
            binarytest::setMeta(s, V::METALONGITUDE, p.lon);
            binarytest::setMeta(s, V::METALATITUDE, p.lat);
            binarytest::setMeta(s, V::METAYEAR, p.year);
            binarytest::setMeta(s, V::METAMONTH, 6);
            binarytest::setMeta(s, V::METADAY, 15);
            binarytest::setMeta(s, V::METAHOUR, 12);
            binarytest::setMeta(s, V::METAMINUTE, 30);
            const std::vector<quint8> flags(static_cast<size_t>(p.n()), '1');
            for (int var = 0; var < 6; ++var)
                ASSERT_EQ(s.setValues(c->variable(var), p.n(), p.v[var].data(), flags.data()), HUX::NoErr);
            ASSERT_EQ(binarytest::append(s, *c), HUX::NoErr) << i;
        }
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }

    void SetUp() override
    {
        collection = std::make_unique<RCollection>(path, QString());
        ASSERT_EQ(collection->open(3, QString()), HUX::NoErr);
        ASSERT_EQ(collection->stationCount(), StationTotal + 2);
        for (int i = 0; i < StationTotal + 2; ++i)
            list.stations.append(i);
        set = std::make_unique<RIsoSurface>(collection.get(), &list, nullptr);
    }
    void TearDown() override
    {
        set.reset();
        collection.reset();
    }

    // A new variable of the set; its id.
    int addVar(int var, int surface, double value)
    {
        return set->add(new RIsoSurfaceVar(set.get(), var, surface, value), HUX::MissingInt);
    }
    double valueOf(int var, int surface, double surfaceValue, int position)
    {
        RIsoSurfaceVar v(set.get(), var, surface, surfaceValue);
        return v.value(position);
    }

    static QTemporaryDir *dir;
    static QString path;
    std::unique_ptr<RCollection> collection;
    StationVector list;
    std::unique_ptr<RIsoSurface> set;
};

QTemporaryDir *IsoSurfaceTest::dir = nullptr;
QString IsoSurfaceTest::path;

// numpy.interp of every station of the kind at every target; missing
// outside the profile, which numpy would extend flat, and -2e10 where a
// sample lies within 0.1 % of the target (that sample's own value is taken
// then, checked on its own below).
std::vector<double> numpyInterp(Kind kind, int surface, int var, bool descending,
                                const std::vector<double> &targets, bool *ok)
{
    QStringList xs, ys;
    for (int i = kind; i < StationTotal; i += 5) {
        const Profile p = profileOf(i);
        xs << testsupport::pythonList(p.v[surface]);
        ys << testsupport::pythonList(p.v[var]);
    }
    const QString script = QStringLiteral(
        "import numpy as np\n"
        "xs = [%1]\nys = [%2]\ntargets = %3\n"
        "for x, y in zip(xs, ys):\n"
        "    x = np.array(x); y = np.array(y)\n"
        "    if %4:\n"
        "        x = x[::-1]; y = y[::-1]\n"
        "    for t in targets:\n"
        "        if any(abs(xi - t) / max(abs(xi), abs(t)) <= 0.001 for xi in x):\n"
        "            print(-2e10)\n"
        "            continue\n"
        "        v = np.interp(t, x, y, left=np.nan, right=np.nan)\n"
        "        print(-1e10 if np.isnan(v) else repr(float(v)))\n")
        .arg(xs.join(QLatin1Char(',')), ys.join(QLatin1Char(',')),
             testsupport::pythonList(targets), descending ? QStringLiteral("True") : QStringLiteral("False"));
    return testsupport::runPythonNumbers(script, ok);
}

} // namespace

TEST_F(IsoSurfaceTest, CtdProfilesInterpolateBetweenNeighbouringSamplesAsNumpyDoes)
{
    struct Case
    {
        int var;
        int surface;
        bool descending; // the surface variable falls along the profile
        std::vector<double> targets;
    } const cases[] = {
        {Temperature, Depth, false, {15.5, 77.7, 123.4, 287.6, -5.0, 400.0}},
        {Oxygen, Depth, false, {3.3, 141.9, 266.6}},
        {Salinity, Temperature, true, {17.25, 9.8, 6.15, 2.0, 30.0}},
        {Depth, Temperature, true, {12.34, 7.77}},
    };
    for (const Case &c : cases) {
        bool ok = false;
        const std::vector<double> expected = numpyInterp(CtdCurved, c.surface, c.var, c.descending, c.targets, &ok);
        ASSERT_TRUE(ok);
        ASSERT_EQ(expected.size(), c.targets.size() * StationTotal / 5);
        size_t e = 0;
        int compared = 0;
        for (int i = CtdCurved; i < StationTotal; i += 5) {
            for (double t : c.targets) {
                SCOPED_TRACE(testing::Message() << "var " << c.var << " @ " << c.surface << "=" << t
                                                << " station " << i);
                const double want = expected[e++];
                if (want == -2e10)
                    continue;
                ++compared;
                const double got = valueOf(c.var, c.surface, t, i);
                if (want == Missing)
                    EXPECT_EQ(got, Missing);
                else
                    EXPECT_NEAR(got, want, 1e-9 * std::max(1.0, std::fabs(want)));
            }
        }
        EXPECT_GT(compared, static_cast<int>(expected.size()) * 3 / 4);
    }
}

TEST_F(IsoSurfaceTest, SurfaceValueWithinATenthOfAPercentTakesTheSampleItself)
{
    for (int i = CtdCurved; i < StationTotal; i += 5) {
        const Profile p = profileOf(i);
        for (int k : {3, 11, 22}) {
            const double depth = p.v[Depth][k];
            // 0.09 % off: the sample's own value, not the interpolation
            // toward the next sample that the curved profile would give.
            EXPECT_EQ(valueOf(Temperature, Depth, depth * 1.0009, i), p.v[Temperature][k]) << i;
            const double beyond = valueOf(Temperature, Depth, depth * 1.0011, i);
            EXPECT_NE(beyond, p.v[Temperature][k]) << i;
            EXPECT_LT(beyond, p.v[Temperature][k]) << i;
        }
    }
}

TEST_F(IsoSurfaceTest, BottleCastsAndGappyProfilesBridgeMissingSamplesThroughTheLevels)
{
    // At 50 m (plus i % 3) the temperature sample is missing. Direct
    // interpolation needs both neighbours and finds none; the level method
    // interpolates the linear profile across the gap. Salinity at 14.2 degC
    // (116 m) lies in the gap at 120 m of the gappy profile, whose salinity
    // is complete: it is the variable's missing share that chooses the
    // method, so the gappy CTD profile interpolates directly there and
    // finds no value.
    struct Case
    {
        Kind kind;
        bool bridged;
        bool salinityAt142;
    } const cases[] = {{CtdGap, false, true}, {BottleGap, true, true}, {CtdGappy, true, false}};
    for (const Case &c : cases) {
        for (int i = c.kind; i < StationTotal; i += 5) {
            SCOPED_TRACE(testing::Message() << "kind " << c.kind << " station " << i);
            const double gap = 50.0 + i % 3 + 1.5;
            const double got = valueOf(Temperature, Depth, gap, i);
            if (c.bridged)
                EXPECT_NEAR(got, 20.0 - 0.05 * gap, 1e-9);
            else
                EXPECT_EQ(got, Missing);
            // Away from the gap every method gives the straight line.
            EXPECT_NEAR(valueOf(Temperature, Depth, 101.3, i), 20.0 - 0.05 * 101.3, 1e-9);
            const double salinity = valueOf(Salinity, Temperature, 14.2, i);
            if (c.salinityAt142)
                EXPECT_NEAR(salinity, 34.0 + 0.002 * (20.0 - 14.2) / 0.05, 1e-9);
            else
                EXPECT_EQ(salinity, Missing);
            // Outside the profile there is no value by any method.
            EXPECT_EQ(valueOf(Temperature, Depth, 320.0, i), Missing);
        }
    }
}

TEST_F(IsoSurfaceTest, TheLevelMethodLeavesWideGapsEmpty)
{
    // 480 m without a sample is far more than the collection's good-coverage
    // gap near 260 m allows: the bottle cast has no value there, while direct
    // interpolation of the CTD profile bridges any gap.
    EXPECT_EQ(valueOf(Temperature, Depth, 260, WideGapBottle), Missing);
    EXPECT_NEAR(valueOf(Temperature, Depth, 260, WideGapCtd), 20.0 - 0.02 * 260, 1e-9);
    for (double d : {5.0, 15.0, 505.0, 515.0}) {
        EXPECT_NEAR(valueOf(Temperature, Depth, d, WideGapBottle), 20.0 - 0.02 * d, 1e-9) << d;
        EXPECT_NEAR(valueOf(Oxygen, Depth, d, WideGapBottle), 300.0 - 0.1 * d, 1e-9) << d;
    }
}

TEST_F(IsoSurfaceTest, FirstLastMinimumAndMaximumFollowTheLevelRules)
{
    bool ok = false;
    // Oxygen of the curved stations has its extremes inside the profile.
    QStringList ox, temp;
    for (int i = CtdCurved; i < StationTotal; i += 5) {
        ox << testsupport::pythonList(profileOf(i).v[Oxygen]);
        temp << testsupport::pythonList(profileOf(i).v[Temperature]);
    }
    const std::vector<double> extremes = testsupport::runPythonNumbers(
        QStringLiteral("import numpy as np\n"
                       "for o, t in zip([%1], [%2]):\n"
                       "    o = np.array(o); t = np.array(t)\n"
                       "    print(repr(float(t[np.argmin(o)])), repr(float(t[np.argmax(o)])), np.argmin(o), np.argmax(o))\n")
            .arg(ox.join(QLatin1Char(',')), temp.join(QLatin1Char(','))),
        &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(extremes.size(), 4u * StationTotal / 5);
    for (int i = CtdCurved, e = 0; i < StationTotal; i += 5, e += 4) {
        ASSERT_GT(extremes[e + 2], 0);
        ASSERT_GT(extremes[e + 3], 0);
        EXPECT_EQ(valueOf(Temperature, Oxygen, HUX::MinimumValue, i), extremes[e]) << i;
        EXPECT_EQ(valueOf(Temperature, Oxygen, HUX::MaximumValue, i), extremes[e + 1]) << i;
        // Temperature falls with depth: its maximum is the first sample,
        // its minimum the last, and neither gives a value.
        EXPECT_EQ(valueOf(Salinity, Temperature, HUX::MaximumValue, i), Missing) << i;
        EXPECT_EQ(valueOf(Salinity, Temperature, HUX::MinimumValue, i), Missing) << i;
    }

    for (int i = Turned; i < StationTotal; i += 5) {
        const Profile p = profileOf(i);
        const int n = p.n();
        SCOPED_TRACE(i);
        // Oxygen is missing at both ends: first and last are the next ones in.
        EXPECT_EQ(valueOf(Oxygen, Depth, HUX::MissingValue, i), p.v[Oxygen][1]);
        EXPECT_EQ(valueOf(Oxygen, Depth, HUX::LastValue, i), p.v[Oxygen][n - 2]);
        EXPECT_EQ(valueOf(Temperature, Depth, HUX::MissingValue, i), p.v[Temperature][0]);
        EXPECT_EQ(valueOf(Temperature, Depth, HUX::LastValue, i), p.v[Temperature][n - 1]);
        // Temperature rises with depth: its minimum lies at the first sample.
        EXPECT_EQ(valueOf(Salinity, Temperature, HUX::MinimumValue, i), Missing);
        EXPECT_EQ(valueOf(Salinity, Temperature, HUX::MaximumValue, i), Missing);
        // The salinity peak at sample 7 is inside.
        EXPECT_EQ(valueOf(Temperature, Salinity, HUX::MaximumValue, i), p.v[Temperature][7]);
        EXPECT_EQ(valueOf(Temperature, Salinity, HUX::MinimumValue, i), Missing);
    }
}

TEST_F(IsoSurfaceTest, SampleFilterDropsValuesAndClearsTheCaches)
{
    const int last = addVar(Temperature, Depth, HUX::LastValue);
    RIsoSurfaceVar *v = set->variable(last);
    const int station = CtdCurved + 5;
    const Profile p = profileOf(station);
    EXPECT_EQ(v->value(station), p.v[Temperature].back());

    HUXSampleFilter filter;
    filter.setValueRange(Temperature, 8.0, 30.0);
    EXPECT_EQ(set->setSampleFilter(filter), 1);
    EXPECT_EQ(set->setSampleFilter(filter), 0);
    EXPECT_TRUE(set->sampleFilter() == filter);
    double expected = Missing;
    for (double t : p.v[Temperature])
        if (t >= 8.0 && t <= 30.0)
            expected = t;
    ASSERT_NE(expected, p.v[Temperature].back());
    EXPECT_EQ(v->value(station), expected);
    // Other stations of the list read under the filter too.
    EXPECT_GE(v->value(station + 5), 8.0);

    EXPECT_EQ(set->setSampleFilter(HUXSampleFilter()), 1);
    EXPECT_EQ(v->value(station), p.v[Temperature].back());
}

TEST_F(IsoSurfaceTest, BuiltInCoordinatesComeFromTheInventory)
{
    const RGeographicMap pacific(0, 360, -90, 90);
    const RGeographicMap atlantic(-180, 180, -90, 90);
    for (const RGeographicMap *map : {&pacific, &atlantic}) {
        set->setMap(map);
        set->update(-1);
        for (int i = 0; i < StationTotal; i += 3) {
            const Profile p = profileOf(i);
            double lon = p.lon;
            if (map == &pacific && lon < 0)
                lon += 360;
            EXPECT_NEAR(set->variable(0)->value(i), lon, 1e-4) << i;
        }
    }

    QVector<int> stations;
    for (int i = StationTotal - 1; i >= 0; --i)
        stations.append(i);
    // The map lists the stations anew (a filter, another range): a cached
    // value is its station's, never that of the position's new station.
    for (int pos = 0; pos < StationTotal; ++pos)
        set->variable(1)->value(pos);
    list.stations = stations;
    for (int pos = 0; pos < StationTotal; pos += 7)
        EXPECT_NEAR(set->variable(1)->value(pos), profileOf(stations[pos]).lat, 1e-4) << pos;
    set->update(-1);
    EXPECT_EQ(set->computeMetaValues(stations.size(), stations.constData()), 4 * StationTotal);
    for (int pos = 0; pos < StationTotal; ++pos) {
        const int i = stations[pos];
        const Profile p = profileOf(i);
        const QDate date(p.year, 6, 15);
        const double decimalYear = p.year + (date.dayOfYear() - 1 + 12.5 / 24.0) / date.daysInYear();
        SCOPED_TRACE(i);
        EXPECT_NEAR(set->variable(1)->value(pos), p.lat, 1e-4);
        EXPECT_NEAR(set->variable(2)->value(pos), decimalYear, 1e-5);
        EXPECT_EQ(set->variable(3)->value(pos), date.dayOfYear());
    }
    // The bulk fill writes no further than the cache.
    QVector<int> many(3 * StationTotal, 0);
    EXPECT_EQ(set->computeMetaValues(many.size(), many.constData()), 4 * list.stations.size());

    EXPECT_EQ(set->variable(2)->units(false), QStringLiteral("years since 0000-01-01"));
    EXPECT_EQ(set->variable(0)->valueText(0, -1).count(QLatin1Char('.')), 1);
    EXPECT_TRUE(set->variable(3)->valueText(0, -1).indexOf(QLatin1Char('.')) < 0);
}

TEST_F(IsoSurfaceTest, NewSetsHoldTheBuiltInsAndUpToFourVariablesOnThePrimary)
{
    EXPECT_EQ(set->ids(), (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(set->resetWithDefaults(), 8);
    EXPECT_EQ(set->ids(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(set->ids(true, false), (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(set->ids(false, true), (QList<int>{4, 5, 6, 7}));
    EXPECT_EQ(set->labels(false),
              (QStringList{QStringLiteral("Longitude"), QStringLiteral("Latitude"),
                           QStringLiteral("Time [yr]"), QStringLiteral("Day of Year"),
                           QStringLiteral("Temperature @ Depth=first"),
                           QStringLiteral("Salinity @ Depth=first"),
                           QString::fromUtf8("\u0394O2 @ Depth=first"),
                           QStringLiteral("Nitrate @ Depth=first")}));
    EXPECT_EQ(set->labels(true)[6], QStringLiteral("DO2 @ Depth=first"));
    EXPECT_EQ(set->variable(4)->units(false), QStringLiteral("degC"));

    // Labels of numbers carry the surface variable's digits.
    EXPECT_EQ(RIsoSurfaceVar::labelFor(collection.get(), Temperature, Depth, 100, false),
              QStringLiteral("Temperature @ Depth=100.000"));
    EXPECT_EQ(RIsoSurfaceVar::labelFor(collection.get(), Temperature, Salinity, HUX::MaximumValue, false),
              QStringLiteral("Temperature @ Salinity=maximum"));
    EXPECT_EQ(RIsoSurfaceVar::labelFor(collection.get(), 77, Depth, 100, false), QString());
}

TEST_F(IsoSurfaceTest, AddRemoveUpdateAndRemoveInvalidKeepTheIdsConsistent)
{
    const int a = addVar(Temperature, Depth, 100);
    const int b = addVar(Salinity, Depth, 100);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 5);
    EXPECT_EQ(set->remove(a), 1);
    EXPECT_EQ(set->remove(a), 0);
    // The smallest free id is used again; a given id replaces its entry.
    EXPECT_EQ(addVar(Oxygen, Depth, 10), 4);
    EXPECT_EQ(set->add(new RIsoSurfaceVar(set.get(), Nitrate, Depth, 10), 4), 4);
    EXPECT_EQ(set->variable(4)->varId(), Nitrate);
    EXPECT_EQ(set->add(new RIsoSurfaceVar(set.get(), Nitrate, Depth, 20), 9), 9);

    EXPECT_EQ(set->update(42), 0);
    EXPECT_EQ(set->update(4), 1);
    EXPECT_EQ(set->update(-1), set->count());

    // Variables the collection does not have go; the built-ins stay.
    set->add(new RIsoSurfaceVar(set.get(), 77, Depth, 10), HUX::MissingInt);
    set->add(new RIsoSurfaceVar(set.get(), Temperature, 78, 10), HUX::MissingInt);
    EXPECT_EQ(set->count(), 9);
    EXPECT_EQ(set->removeInvalid(), 2);
    EXPECT_EQ(set->ids(), (QList<int>{0, 1, 2, 3, 4, 5, 9}));
    EXPECT_EQ(set->remove(-1), 7);
    EXPECT_EQ(set->count(), 0);
    EXPECT_EQ(set->reset(), 4);
}

TEST_F(IsoSurfaceTest, CachedValuesStayUntilInvalidated)
{
    const int id = addVar(Temperature, Depth, 100);
    RIsoSurfaceVar *v = set->variable(id);
    ASSERT_TRUE(v->hasCache());
    EXPECT_EQ(v->cacheSize(), StationTotal + 2);
    const double before = v->value(2);
    EXPECT_NE(before, Missing);
    v->cacheData()[2] = 99.0;
    EXPECT_EQ(v->value(2), 99.0);
    set->invalidateStation(2);
    EXPECT_EQ(v->value(2), before);

    set->computeStation(7);
    EXPECT_NE(v->cacheData()[7], 1e10);
    const QList<int> other{0};
    set->computeStation(8, &other);
    EXPECT_EQ(v->cacheData()[8], 1e10);

    EXPECT_EQ(v->valueText(2, 2), QStringLiteral("%1").arg(before, 0, 'f', 2));
    EXPECT_EQ(v->valueText(2, -1), QStringLiteral("%1").arg(before, 0, 'f', 3));
    EXPECT_EQ(v->value(StationTotal + 2), Missing);

    // An empty station list has no values and nothing to compute.
    list.stations.clear();
    set->update(-1);
    EXPECT_EQ(v->value(0), Missing);
    EXPECT_EQ(v->valueText(0, 2), QString());
    EXPECT_FALSE(v->hasCache());
}

TEST(IsoSurfaceLevels, TextsRoundTripAndUnknownTextsMeanFirst)
{
    struct Case
    {
        double value;
        int digits;
        const char *text;
        double back;
    } const cases[] = {
        {-1e10, 2, "first", -1e10},
        {1e10, 2, "last", 1e10},
        {2e10, 2, "minimum", 2e10},
        {3e10, 0, "maximum", 3e10},
        {26.8, 2, "26.80", 26.8},
        {1000, 0, "1000", 1000},
        {-0.125, 3, "-0.125", -0.125},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(RIsoSurfaceVar::isoLevelText(c.value, c.digits), QLatin1String(c.text));
        EXPECT_EQ(RIsoSurfaceVar::isoLevelFromText(QLatin1String(c.text)), c.back) << c.text;
    }
    for (const char *text : {"Minimum", "LAST", "", "deep", "12m"})
        EXPECT_EQ(RIsoSurfaceVar::isoLevelFromText(QLatin1String(text)), -1e10) << text;
}

TEST(IsoSurfaceRange, ExtendsOutwardAndWidensDegenerateRanges)
{
    RIsoSurfaceVar v;
    v.extendRange(5, 2, false);
    EXPECT_EQ(v.rangeMin(), 2);
    EXPECT_EQ(v.rangeMax(), 5);
    v.extendRange(3, 4, false);
    EXPECT_EQ(v.rangeMin(), 2);
    EXPECT_EQ(v.rangeMax(), 5);
    v.extendRange(1, 7.3, true);
    EXPECT_EQ(v.rangeMin(), 1);
    EXPECT_EQ(v.rangeMax(), 7.5);

    RIsoSurfaceVar flat;
    flat.extendRange(10, 10, false);
    EXPECT_LT(flat.rangeMin(), 10);
    EXPECT_GT(flat.rangeMax(), 10);
    flat.clearCache();
    EXPECT_EQ(flat.rangeMin(), -1e10);
    EXPECT_EQ(flat.rangeMax(), 1e10);
}

} // namespace isosurface_test
